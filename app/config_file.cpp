/*
 * Finds data folders in the main configuration file and switches the program to them. Entries are
 * found by character search, not by parsing: SeekToken moves the file just past a section, a key
 * and an equals sign, then ReadConfigValue takes the rest of the line and ConfigValueFolder makes
 * a folder of it. Set lookups hand the folder back to the caller, while the district and
 * first-entry readers write the shared DataPath and RoadSectionDbName. PathMode, chosen in the
 * path dialog, decides whether image logs are looked up in this file or under DataPath.
 */
#include "app/config_file.h"

#include "app/folders.h"
#include "app/location_db.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "app/settings.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/database_sets.h"
#include "roaddb/filters.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "tables/services.h"
#include "viewer/services.h"

namespace kv {

int32_t WhichPathCancelled = 0;
int32_t ProjectVariant = 0;

namespace {

// Ctrl-Z is the old DOS end-of-text mark: SeekToken gives up there and ReadConfigValue ends its
// value.
constexpr int kCtrlZ = 26;
constexpr size_t kValueLimit = 451;

// Closes the file when the reader leaves, whichever way.
struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// The three searches of a set or district entry: section, key, "=". The
// value is read after them; an empty string and a message on failure.
bool SeekEntry(FILE* f, std::string_view section, const std::string& key, const std::string& sectionMissing,
               const std::string& keyMissing, std::string& message) {
  // Each search goes on from where the last one stopped, so the order must stay section, key,
  // equals sign.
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

// Keeps the characters from "(" to "z", drops blanks at both ends and keeps
// blanks between kept characters.
std::string KeepEntryCharacters(const std::string& text) {
  std::string out;
  bool pendingBlank = false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ') {
      if (!out.empty()) pendingBlank = true;
    } else if (u >= 40 && u <= 122) {
      // A blank is written only once a kept character follows, which drops trailing blanks and
      // shrinks a run of blanks to one: " A   B " gives "A B".
      if (pendingBlank) out += ' ';
      pendingBlank = false;
      out += c;
    }
  }
  return out;
}

}  // namespace

// Slides a window as long as the token over the file, ignoring case. Returns 0 with the file just
// after the match, 3 for an empty token or when the text ends first, and -1 on a read error.
int SeekToken(FILE* file, std::string_view token) {
  if (token.empty()) return 3;
  const std::string wanted = ToUpperAscii(token);
  std::string window;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) return std::ferror(file) ? -1 : 3;
    if (c == kCtrlZ) return 3;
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
    // Characters past the limit are still read but dropped, so the file ends up after this line
    // and not in its middle.
    if (value.size() < kValueLimit) value += char(c);
  }
  return value;
}

// Cuts the value at the first semicolon and adds a separator if none is there: "D:\roads;north"
// gives "D:\roads\".
std::string ConfigValueFolder(const std::string& value) {
  std::string folder = value.substr(0, value.find(';'));
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

// The data folder's file wins over the program folder's. On failure triedPath names the last place
// tried; on success the caller must close the file.
FILE* OpenMainConfig(std::string& triedPath) {
  for (const std::string* folder : {&DataPath, &ProgramFolder}) {
    triedPath = *folder + kMainConfigFileName;
    if (FILE* f = OpenFile(triedPath, "ra")) return f;
  }
  return nullptr;
}

void ShowPanelStatus(const std::string& text) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelStatusLine))
    DigitizePanelHandle->SetText(kPanelStatusLine, text);
}

// Returns 0 with the folder in out, or 1 with out untouched. Keys have at least three digits, so
// set 7 is looked up as "007".
int FindSetFolderInMainConfig(int32_t set, std::string_view section, std::string& out) {
  std::string tried;
  FileCloser file{OpenMainConfig(tried)};
  if (!file.f) {
    ShowPanelStatus(tried);
    return 1;
  }
  const std::string sectionText(section);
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
  // Set 0 counts as success but leaves out as it was.
  if (set == 0) return 0;
  if (PathMode == 1) return FindSetFolderInMainConfig(set, section, out);
  // For set 12 this is "12/log_road.012" under DataPath; any one log, road or camera 1 to 7, is
  // enough.
  const std::string road = Format("%s%d/log_road.%03d", DataPath.c_str(), set, set);
  bool found = FileExists(FindPathNoCase(road));
  for (int camera = 1; camera <= 7 && !found; ++camera)
    found = FileExists(FindPathNoCase(Format("%s%d/log_%d.%03d", DataPath.c_str(), set, camera, set)));
  if (!found) {
    ShowPanelStatus(Format("ERROR. Cant find image log files in %s for set %d", DataPath.c_str(), set));
    return 1;
  }
  // The caller gets the data folder itself, not the set's subfolder.
  out = DataPath;
  return 0;
}

int OpenDistrictDatabase(int32_t district) {
  std::string tried;
  std::string folder;
  {
    // The inner block closes the configuration file before the database is loaded.
    FileCloser file{OpenMainConfig(tried)};
    if (!file.f) {
      ShowPanelStatus(tried);
      return 1;
    }
    const std::string key = Format("District%d", district);
    std::string message;
    if (!SeekEntry(file.f, "[DATA_ROAD]", key, "ERROR. Can not find [DATA_ROAD] in TARVEN32.INI",
                   Format("ERROR. Can not find %s in [DATA_ROAD]. File TARVEN32.INI", key.c_str()), message)) {
      ShowPanelStatus(message);
      return 1;
    }
    folder = WithTrailingSeparator(NativePath(ConfigValueFolder(ReadConfigValue(file.f))));
  }
  // The district's database replaces the loaded one as the Open command
  // loads it. Cancelling the filters keeps the loaded table, and with it the
  // folder and name it is saved under.
  const std::string previousPath = DataPath, previousName = RoadSectionDbName;
  // The filter question is asked with the new folder and name already in place, so cancelling must
  // put both back.
  DataPath = folder;
  RoadSectionDbName = Format("DIST%d.SEC", district);
  if (AskRecordFilters() == -1) {
    DataPath = previousPath;
    RoadSectionDbName = previousName;
    return 1;
  }
  FileDialogPath = DataPath + RoadSectionDbName;
  TopRecord = CurrentRecord = SelectionEndRecord = RoadSectionCount = 0;
  LoadRoadSectionFile(0, kLoadWithFilters);
  // A failed load still runs the steps below, as the previous table is already given up; only the
  // return value differs.
  const bool failed = DbErrorLevel > 0;
  if (failed) ShowMessage(MainWindowHandle, DbErrorText);
  // Done after the load, since FileDialogPath is built from the real file name. The menu text then
  // shows the folder followed by "*".
  if (RecordFiltersUsed == 1) RoadSectionDbName = "*";
  SetMenuItemText(MainWindowHandle, 101,
                  Format("Open Road Section File %s%s", DataPath.c_str(), RoadSectionDbName.c_str()));
  CollectDatabaseSets();
  RoadSectionsChanged = 0;
  // The next image display loads its set again.
  CurrentSet = 0;
  ImageDistanceCount = 0;
  // Windows that show the data of a set of the previous database.
  CloseSensorGraphWindow();
  CloseDistressInputDialog();
  CloseDistressDatabaseWindow();
  CloseSamplesWindow();
  ClosePciTablesWindow();
  CloseMapWindow();
  RepaintRecordList();
  return failed ? 1 : 0;
}

int ReadFirstDataRoadEntry() {
  std::string tried;
  FILE* f = nullptr;
  // The program folder comes first here, the reverse of OpenMainConfig.
  for (const std::string* folder : {&ProgramFolder, &DataPath}) {
    tried = *folder + kMainConfigFileName;
    if ((f = OpenFile(tried, "ra"))) break;
  }
  if (!f) return 1;
  FileCloser file{f};
  if (SeekToken(f, "[DATA_ROAD]") != 0) {
    ShowPanelStatus("ERROR. Can not find [DATA_ROAD] in TARVEN32.INI");
    return 4;
  }
  // The first line of the section that holds an entry.
  std::string line;
  for (;;) {
    line = ReadConfigValue(f);
    // The equals sign is tested before the end of the file, so a last line without a line break
    // still counts.
    if (line.find('=') != std::string::npos || std::feof(f)) break;
  }
  const size_t eq = line.find('=');
  // A section without an entry is no error: 0 is returned and the folder and name stay as they
  // were.
  if (eq == std::string::npos) return 0;
  // The entry's name is the database and its value the folder: "ROADS.SEC = D:\data" sets
  // RoadSectionDbName to "ROADS.SEC".
  const std::string name = KeepEntryCharacters(line.substr(0, eq));
  const std::string value = KeepEntryCharacters(line.substr(eq + 1));
  RoadSectionDbName = name;
  DataPath = WithTrailingSeparator(NativePath(ConfigValueFolder(value)));
  return 0;
}

const DialogTemplate& WhichPathTemplate() {
  static const DialogTemplate t{"ID_WHICH_PATH",
                                "Data/Image Path",
                                120,
                                70,
                                {
                                    {Ctl::Radio, 2364, "Use Database Path", 12, 8, 100, 12, true},
                                    {Ctl::Radio, 2365, "Use Tarven32.ini Path", 12, 24, 100, 12},
                                    {Ctl::DefaultButton, 1, "OK", 12, 48, 40, 14},
                                    {Ctl::Button, 2, "CANCEL", 66, 48, 40, 14},
                                }};
  return t;
}

bool WhichPathDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      WhichPathCancelled = 0;
      // Any other nonzero mode becomes 1, so that it matches one of the two radio buttons.
      if (PathMode != 0) PathMode = 1;
      dlg.CheckRadio(2364, 2365, PathMode == 0 ? 2364 : 2365);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        PathMode = dlg.IsChecked(2365) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // Cancel leaves the radio choice unread; the flag tells this apart from OK after the
        // dialog has closed.
        WhichPathCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
