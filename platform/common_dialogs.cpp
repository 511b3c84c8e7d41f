#include "platform/common_dialogs.h"
#include "platform/file_dialog_folder.h"

#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"

#include <QColorDialog>
#include <QFileDialog>

namespace kv {
namespace {

std::optional<FileDialogAnswer> Finish(std::string path, const FileDialogRequest& r) {
  if (path.empty()) return std::nullopt;
  size_t slash = path.find_last_of('/');
  std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
  if (title.find('.') == std::string::npos && !r.defaultExtension.empty()) {
    path += "." + r.defaultExtension;
    title += "." + r.defaultExtension;
  }
  return FileDialogAnswer{path, title};
}

std::function<std::string()> g_folder;

}  // namespace

std::function<std::string()> SetFileDialogFolder(std::function<std::string()> folder) {
  std::swap(g_folder, folder);
  return folder;
}

std::string FileDialogStartPath(const FileDialogRequest& r) {
  if (r.initialPath.find('/') != std::string::npos || !g_folder) return r.initialPath;
  const std::string folder = g_folder();
  return folder.empty() ? r.initialPath : folder + r.initialPath;
}

std::optional<FileDialogAnswer> RunFileDialog(WindowHandle owner, const FileDialogRequest& r) {
  const std::string start = FileDialogStartPath(r);
  if (script::Unattended()) {
    // The name the dialog proposes follows the title, so that a script can
    // tell which file a save would replace.
    script::Note("FILEDIALOG " + r.title + "|" + start);
    auto line = script::TakeIf({"FILE"});
    if (!line) return std::nullopt;
    if (line->rest == "=") {
      // The name proposed, taken as it stands. A pattern such as "*" names
      // no file: the dialog would wait for a name, so nothing is chosen.
      const size_t slash = start.find_last_of('/');
      const std::string name = slash == std::string::npos ? start : start.substr(slash + 1);
      if (name.empty() || name.find_first_of("*?") != std::string::npos) return std::nullopt;
      return Finish(start, r);
    }
    return Finish(Utf8ToCp1252(line->rest), r);
  }
  const QString filter = QString::fromStdString(Cp1252ToUtf8(FileDialogFilterText(r)));
  QString title = QString::fromStdString(Cp1252ToUtf8(r.title));
  const QString startPath = QString::fromStdString(Cp1252ToUtf8(start));
  QString chosen;
  if (r.save) {
    QFileDialog::Options opts;
    if (!r.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    chosen = QFileDialog::getSaveFileName(owner, title, startPath, filter, nullptr, opts);
  } else {
    chosen = QFileDialog::getOpenFileName(owner, title, startPath, filter);
  }
  return Finish(Utf8ToCp1252(chosen.toStdString()), r);
}

std::string FileDialogFilterText(const FileDialogRequest& r) {
  std::string text = r.filterName + " (" + (r.filterPattern.empty() ? "*" : r.filterPattern) + ")";
  for (const auto& [name, pattern] : r.moreFilters) text += ";;" + name + " (" + pattern + ")";
  return text;
}

std::optional<uint32_t> RunColorDialog(WindowHandle owner, uint32_t initial) {
  if (script::Unattended()) {
    script::Note("COLORDIALOG");
    auto line = script::TakeIf({"COLOR"});
    if (!line || line->args.size() < 3) return std::nullopt;
    return MakeRgb(ParseInt32(line->args[0]), ParseInt32(line->args[1]), ParseInt32(line->args[2]));
  }
  QColor c = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), owner);
  if (!c.isValid()) return std::nullopt;
  return MakeRgb(c.red(), c.green(), c.blue());
}

}  // namespace kv
