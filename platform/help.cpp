#include "platform/help.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/script.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace kv {

std::string HelpHtmlPath(const std::string& fileName) {
  std::string path = fileName.find('/') == std::string::npos ? CurrentFolder() + fileName : fileName;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".html";
}

bool ShowHelp(WindowHandle owner, const std::string& fileName) {
  std::string html = FindPathNoCase(HelpHtmlPath(fileName));
  if (!FileExists(html)) {
    size_t slash = html.rfind('/');
    std::string name = slash == std::string::npos ? html : html.substr(slash + 1);
    ShowMessage(owner, "NOTE: No help file installed (" + name + ")");
    return false;
  }
  // The page goes to the desktop's browser; where none can be started the
  // person is told where the page is, to open it by hand.
  bool shown;
  if (script::Unattended()) {
    script::Note("HELP " + html);
    shown = BrowserCanStart();
  } else {
    shown = BrowserCanStart() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(html.c_str())));
  }
  if (!shown) ShowMessage(owner, "No web browser could be started for the help. Open " + html + " in one.");
  return shown;
}

bool BrowserCanStart() {
  // What Qt hands a page to on Linux: xdg-open, else the browser named by
  // DEFAULT_BROWSER or BROWSER.
  for (const char* name : {"DEFAULT_BROWSER", "BROWSER"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

std::string InstalledGuidePath() {
  const QString guide = QCoreApplication::applicationDirPath() + "/../share/korvane/guide/index.html";
  return QDir::cleanPath(guide).toStdString();
}

}  // namespace kv
