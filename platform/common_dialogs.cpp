/*
 * Asks the user for a file or a colour, through the Qt dialogs or, in an unattended run, through
 * lines of the script. A file request first gets its start path, then an answer from one of the
 * two sources, and both answers end in the same step that adds a missing extension and splits off
 * the title. Texts are Windows-1252 inside the program and are converted at the border to Qt and
 * to the script. An empty optional means that nothing was chosen, and the callers must test for
 * it.
 */
#include "platform/common_dialogs.h"
#include "platform/file_dialog_folder.h"

#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"

#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace kv {
namespace {

// The dot is looked for in the title and not in the whole path, so a dotted folder does not count:
// "/a.b/road" with the extension "txt" gives "/a.b/road.txt" and the title "road.txt".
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

// After the swap the parameter holds the former function, so the caller gets it back and can
// restore it later.
std::function<std::string()> SetFileDialogFolder(std::function<std::string()> folder) {
  std::swap(g_folder, folder);
  return folder;
}

// A proposed path that has a '/' is kept whole. Otherwise the folder is put before it with no
// separator added, so the folder function must return a text that ends in '/'.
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
    // An empty FILE line reaches Finish as an empty path and so counts as a cancel.
    return Finish(Utf8ToCp1252(line->rest), r);
  }
  const std::unique_ptr<QFileDialog> dialog(MakeFileDialog(owner, r));
  QString chosen;
  if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) chosen = dialog->selectedFiles().first();
  return Finish(Utf8ToCp1252(chosen.toStdString()), r);
}

QFileDialog* MakeFileDialog(WindowHandle owner, const FileDialogRequest& r) {
  const QString filter = QString::fromStdString(Cp1252ToUtf8(FileDialogFilterText(r)));
  const QString title = QString::fromStdString(Cp1252ToUtf8(r.title));
  const QFileInfo start(QString::fromStdString(Cp1252ToUtf8(FileDialogStartPath(r))));
  auto* dialog = new QFileDialog(owner, title);
  dialog->setNameFilters(filter.split(QStringLiteral(";;")));
  dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (r.save && !r.overwritePrompt) dialog->setOption(QFileDialog::DontConfirmOverwrite);
  // A start path that is a folder is opened with no name proposed; any other is split into its
  // folder and the name to select.
  if (start.isDir()) {
    dialog->setDirectory(start.absoluteFilePath());
  } else {
    if (!start.path().isEmpty()) dialog->setDirectory(start.absolutePath());
    dialog->selectFile(start.fileName());
  }
  dialog->setViewMode(QFileDialog::Detail);
  // The size, type and date columns take the width of their texts, the
  // name the rest; the dialog opens wide enough for all four with a name of
  // some 40 characters.
  auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  // The list is looked up by the object name Qt gives it in its own dialog. Where there is none,
  // the dialog goes back without the column and width work.
  if (!list) return dialog;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  const QFontMetrics metrics(list->font());
  const QLocale locale;
  const QString widest[] = {
      QString(40, QLatin1Char('M')).left(40),
      locale.toString(1023.99, 'f', 2) + QStringLiteral(" bytes KiB"),
      QStringLiteral("Folder File Alias"),
      locale.toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat),
  };
  int wanted = 0;
  // The limit of 4 keeps the index within the sample texts even when the header has more columns.
  for (int column = 0; column < std::min<int>(header->count(), 4); ++column)
    wanted += std::max(metrics.horizontalAdvance(widest[column]), header->sectionSizeHint(column)) +
              3 * metrics.averageCharWidth();
  // Laid out at its own size first; then wider by what the list lacks.
  dialog->resize(dialog->sizeHint().expandedTo(QSize(0, 420)));
  // The dialog is not shown yet, so the layout is applied by hand; without this the viewport width
  // read next would not be the laid out one. With 700 wanted and 520 there, the dialog grows by
  // 180.
  if (dialog->layout()) dialog->layout()->activate();
  const int lacking = wanted - list->viewport()->width();
  if (lacking > 0) dialog->resize(dialog->width() + lacking, dialog->height());
  return dialog;
}

// MakeFileDialog splits this text again at ";;", so a description or pattern must not contain that
// pair.
std::string FileDialogFilterText(const FileDialogRequest& r) {
  std::string text = r.filterName + " (" + (r.filterPattern.empty() ? "*" : r.filterPattern) + ")";
  for (const auto& [name, pattern] : r.moreFilters) text += ";;" + name + " (" + pattern + ")";
  return text;
}

std::optional<uint32_t> RunColorDialog(WindowHandle owner, uint32_t initial) {
  if (script::Unattended()) {
    script::Note("COLORDIALOG");
    auto line = script::TakeIf({"COLOR"});
    // "COLOR CANCEL" has a single argument and so ends here as a cancel.
    if (!line || line->args.size() < 3) return std::nullopt;
    return MakeRgb(ParseInt32(line->args[0]), ParseInt32(line->args[1]), ParseInt32(line->args[2]));
  }
  QColor c = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), owner);
  if (!c.isValid()) return std::nullopt;
  return MakeRgb(c.red(), c.green(), c.blue());
}

}  // namespace kv
