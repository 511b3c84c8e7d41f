#include "platform/help.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/script.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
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
  if (script::Unattended()) {
    script::Note("HELP " + html);
    return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(html.c_str())));
}

std::string InstalledGuidePath() {
  const QString guide = QCoreApplication::applicationDirPath() + "/../share/korvane/guide/index.html";
  return QDir::cleanPath(guide).toStdString();
}

}  // namespace kv
