/*
 * Points the program at a road database named in the main configuration file. OpenDistrictDatabase
 * finds a district's folder there, loads its table and drops what belonged to the previous one,
 * while ReadFirstDataRoadEntry only sets the name and folder and loads nothing. Both work through
 * the shared DataPath and RoadSectionDbName, which later loads and saves build on. The path dialog
 * is separate: it sets PathMode and reports a cancel to the command that ran it.
 */
#include "app/district_config.h"

#include "app/location_db.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/config_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "viewer/services.h"

namespace kv {

// Cleared each time the dialog opens and set by its CANCEL button; the Data/Image Path command
// then returns without resetting the set or redrawing images.
int32_t WhichPathCancelled = 0;

namespace {

constexpr int kCtrlZ = 26;

// Closes the file when the reader leaves, whichever way.
struct FileCloser {
  FILE* f;
  ~FileCloser() {
    // The holder may be built around a failed open, and fclose must not be given null.
    if (f) std::fclose(f);
  }
};

// Keeps the characters from "(" to "z", drops blanks at both ends and keeps
// blanks between kept characters.
std::string KeepEntryCharacters(const std::string& text) {
  std::string out;
  // A blank is only remembered until a kept character follows, so trailing blanks vanish and a run
  // shrinks to one: "  A   B " gives "A B".
  bool pendingBlank = false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ') {
      if (!out.empty()) pendingBlank = true;
    } else if (u >= 40 && u <= 122) {
      if (pendingBlank) out += ' ';
      pendingBlank = false;
      out += c;
    }
  }
  return out;
}

}  // namespace

int OpenDistrictDatabase(int32_t district) {
  std::string tried;
  std::string folder;
  {
    // The inner block closes the configuration file before the filter question and the load begin.
    // Up to its end no shared state has changed, so a failed lookup leaves the loaded database in
    // place.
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
  DataPath = folder;
  RoadSectionDbName = Format("DIST%d.SEC", district);
  if (AskRecordFilters() == -1) {
    DataPath = previousPath;
    RoadSectionDbName = previousName;
    return 1;
  }
  FileDialogPath = DataPath + RoadSectionDbName;
  // Emptying the table before loading at record 0 makes this a replacement; paste keeps the count
  // and so adds to the records.
  TopRecord = CurrentRecord = SelectionEndRecord = RoadSectionCount = 0;
  LoadRoadSectionFile(0, kLoadWithFilters);
  // From here the old table is gone, so even a failed load goes on to refresh the menu, sets and
  // windows; the result is kept for the return value.
  const bool failed = DbErrorLevel > 0;
  if (failed) ShowMessage(MainWindowHandle, SecLoadText());
  MarkFilteredDatabaseName();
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

// Returns 1 when neither folder has the file, 4 when the section is missing, and otherwise 0, even
// if no entry was found and the name and folder stay unchanged.
int ReadFirstDataRoadEntry() {
  std::string tried;
  FILE* f = nullptr;
  // The program folder's file wins; the data folder is tried only when that one does not open.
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
    // An entry on the last line still counts, since the line is searched for "=" again after the
    // loop.
    if (line.find('=') != std::string::npos || std::feof(f)) break;
  }
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return 0;
  // Only the first "=" splits the line: "A.SEC = C:\ROADS" gives the name "A.SEC" and the value
  // "C:\ROADS".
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
      // Any other nonzero mode becomes 1, so a stored 3 selects the second button and stays 1 even
      // after CANCEL.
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
