/*
 * Finds the folder of a set by searching the main configuration file for a section, a key and "=",
 * then reading the rest of that line. The searches share one file position, so their order matters
 * and the value must be read straight after them. Each lookup opens the file anew and closes it on
 * return, so no position carries over. Failures go to the panel's status line and leave the
 * caller's output unchanged.
 */
#include "shell/config_file.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"

namespace kv {

int32_t ProjectVariant = 0;

namespace {

constexpr int kCtrlZ = 26;
constexpr size_t kValueLimit = 451;

// Closes the file when the reader leaves, whichever way.
struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

}  // namespace

// The three searches of a set or district entry: section, key, "=". The
// value is read after them; an empty string and a message on failure.
bool SeekEntry(FILE* f, std::string_view section, const std::string& key, const std::string& sectionMissing,
               const std::string& keyMissing, std::string& message) {
  // Each search starts where the one before it stopped, so a key standing ahead of its section is
  // not found.
  if (SeekToken(f, section) != 0) {
    message = sectionMissing;
    return false;
  }
  if (SeekToken(f, key) != 0) {
    message = keyMissing;
    return false;
  }
  if (SeekToken(f, "=") != 0) {
    message = Format("ERROR. Can not find = in %s", key.c_str());
    return false;
  }
  return true;
}



int SeekToken(FILE* file, std::string_view token) {
  if (token.empty()) return 3;
  const std::string wanted = ToUpperAscii(token);
  std::string window;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) return std::ferror(file) ? -1 : 3;
    if (c == kCtrlZ) return 3;
    // The window slides by one character, so overlapping starts are not lost: for "[AB]" in
    // "[[AB]" it holds "[[AB", drops the first bracket, takes "]" and matches.
    if (window.size() == wanted.size()) window.erase(0, 1);
    window += ToUpperAscii(char(c));
    if (window == wanted) return 0;
  }
}

std::string ReadConfigValue(FILE* file) {
  std::string value;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF || c == '\n' || c == '\r' || c == kCtrlZ) break;
    if (value.empty() && c == ' ') continue;
    // Characters past the limit are still read, so the file ends up after the line end and not
    // inside a long value.
    if (value.size() < kValueLimit) value += char(c);
  }
  return value;
}

std::string ConfigValueFolder(const std::string& value) {
  // Without a ";" the whole value is taken. "d:\sets;old" gives "d:\sets\", and an empty value
  // gives a lone backslash.
  std::string folder = value.substr(0, value.find(';'));
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

FILE* OpenMainConfig(std::string& triedPath) {
  for (const std::string* folder : {&DataPath, &ProgramFolder}) {
    triedPath = *folder + kMainConfigFileName;
    if (FILE* f = OpenFile(triedPath, "ra")) return f;
  }
  return nullptr;
}

void ShowPanelStatus(const std::string& text) {
  if (Program.showPanelStatus) Program.showPanelStatus(text);
}

int FindSetFolderInMainConfig(int32_t set, std::string_view section, std::string& out) {
  std::string tried;
  FileCloser file{OpenMainConfig(tried)};
  if (!file.f) {
    ShowPanelStatus(tried);
    return 1;
  }
  const std::string sectionText(section);
  // Set 7 is searched as "007".
  const std::string key = Format("%03d", set);
  std::string message;
  if (!SeekEntry(file.f, section, key, Format("ERROR. Can not find %s in TARVEN32.INI", sectionText.c_str()),
                 Format("ERROR. Can not find set %s in %s. File TARVEN32.INI", key.c_str(), sectionText.c_str()),
                 message)) {
    ShowPanelStatus(message);
    return 1;
  }
  out = WithTrailingSeparator(NativePath(ConfigValueFolder(ReadConfigValue(file.f))));
  return 0;
}

// Weak so that a loader library carrying a copy of its own links beside
// this one; the shell's own readers call FindSetFolderInMainConfig.
int FindSetPathInIni(int32_t set, std::string_view section, std::string& out) {
  return FindSetFolderInMainConfig(set, section, out);
}

int FindImageLogPath(int32_t set, std::string_view section, std::string& out) {
  if (set == 0) return 0;
  if (PathMode == 1) return FindSetFolderInMainConfig(set, section, out);
  // For set 12 this tries "12/log_road.012" under the data folder, then "12/log_1.012" to
  // "12/log_7.012" until one exists. The section plays no part in this mode.
  const std::string road = Format("%s%d/log_road.%03d", DataPath.c_str(), set, set);
  bool found = FileExists(FindPathNoCase(road));
  for (int camera = 1; camera <= 7 && !found; ++camera)
    found = FileExists(FindPathNoCase(Format("%s%d/log_%d.%03d", DataPath.c_str(), set, camera, set)));
  if (!found) {
    ShowPanelStatus(Format("ERROR. Cant find image log files in %s for set %d", DataPath.c_str(), set));
    return 1;
  }
  // The result is the data folder itself, without the set's own subfolder.
  out = DataPath;
  return 0;
}

}  // namespace kv
