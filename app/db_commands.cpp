#include "app/db_commands.h"
#include "graphs/services.h"
#include "app/district_config.h"

#include "shell/build_switches.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "tables/services.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/config_file.h"
#include "imagetools/services.h"
#include "maps/services.h"
#include "reports/services.h"
#include "shell/batch_log.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/db_analysis.h"
#include "roaddb/merge_fill.h"
#include "roaddb/split.h"
#include "roaddb/database_sets.h"
#include "roaddb/field_export.h"
#include "roaddb/record_edit.h"
#include "roaddb/sort.h"
#include "platform/help.h"
#include "app/report_dialogs.h"
#include "reports/resurvey_check.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "sensors/services.h"

#include <algorithm>
#include <cmath>
#include "viewer/entry_dialogs.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "tables/services.h"

namespace kv {

int32_t RestoreSet = 0;

namespace {

int SaveTable() { return SaveRoadSectionFile(MainWindowHandle); }

void RestoreTheSet() {
  if (CurrentSet != RestoreSet) SelectSet(RestoreSet, 1);
}

// Writes the marked records to "temp.tmp" of the data folder; false (with
// the file removed and a message shown) when that failed.
bool WriteTransferFile() {
  std::string path = DataPath + "temp.tmp";
  WriteRoadSectionFile(path, CurrentRecord, SelectionEndRecord + 1, kSecFull);
  if (DbErrorLevel != 0) {
    RemoveFile(path);
    ShowMessage(MainWindowHandle, "ERROR. Can't save records");
    return false;
  }
  return true;
}

}  // namespace

int AskSaveChanges(const char* text, int (*save)(), const int32_t& changed) {
  int32_t answer = AskYesNo(MainWindowHandle, text, "SAVE CHANGES?");
  if (answer == -1) return -1;
  if (answer == 0) {
    save();
    // A save that was cancelled in its file dialog, or that failed, leaves
    // the changes unsaved: going on would lose them.
    if (changed) return -1;
  }
  return 0;
}

void CloseDataWindows() {
  // The data windows of the database in this order: the sensor data graph,
  // the distress input and database, the samples, the PCI deduct points,
  // the gyro graph, the event keys, the No-IRI sections, the GPS map and the
  // profile comparison graph.
  CloseSensorGraphWindow();
  CloseDistressInputDialog();
  CloseDistressDatabaseWindow();
  CloseSamplesWindow();
  ClosePciTablesWindow();
  CloseGyroGraphWindow();
  CloseFunctionKeyDatabaseWindow();
  CloseNoIriWindow();
  CloseMapWindow();
  CloseCertGraphWindow();
}

namespace app {
void TableChanged(bool collectSets) {
  RoadSectionsChanged = 1;
  if (collectSets) CollectDatabaseSets();
  RepaintRecordList();
}
}  // namespace app

void DatabaseReset() {
  RoadSectionsChanged = 0;
  RestoreTheSet();
  SetMenuItemText(MainWindowHandle, 40006, Format("Set Number %d ", CurrentSet));
  RunDatabaseLoadHook();
  // The position panel announces the sections of the new table afresh. Its
  // section tracking is these two: the flag of an end of section already
  // announced belongs to the start and end messages of the other panel
  // (UseAltPositionStatus), which this edition leaves out.
  AnnouncedRecord = -2;
  SectionMessageState = 0;
  RepaintRecordList();
}

namespace app {
bool DatabaseCommand(int id) {
  WindowHandle w = MainWindowHandle;
  switch (id) {
    case 101:
      RestoreSet = CurrentSet;
      CloseDataWindows();
      if (RoadSectionsChanged && AskSaveChanges("DB Changes Not Saved.", SaveTable, RoadSectionsChanged) == -1)
        return true;
      InitSecFileDialog(w);
      OpenRoadSectionFileCommand(w);
      DatabaseReset();
      return true;
    case 102:
      SaveRoadSectionFile(w);
      return true;
    case 120: {
      // Only records read in change the table: a cancelled or refused
      // import leaves it as it was saved.
      const int32_t before = RoadSectionCount;
      ImportRoadSectionFile(w);
      if (RoadSectionCount != before) RoadSectionsChanged = 1;
      RepaintRecordList();
      RunDatabaseLoadHook();
      return true;
    }
    case 121: ExportRecordRange(w); return true;
    case 40027: ExportBlankRecordsToVan(w); return true;
    case 40195: ExportPopulatedRecordsToVan(w); return true;
    case 143: {  // copy
      if (RoadSectionCount <= 0) {
        ShowMainStatus("No records to copy");
        return true;
      }
      const int32_t copied = SelectionEndRecord - CurrentRecord + 1;
      if (!WriteTransferFile()) return true;
      SelectionEndRecord = CurrentRecord;
      CollectDatabaseSets();
      RepaintRecordList();
      ShowMainStatus(copied == 1 ? std::string("1 record copied: Paste Records puts it in")
                                 : Format("%d records copied: Paste Records puts them in", int(copied)));
      return true;
    }
    case 141:  // cut: the records go only when they were saved to the transfer file
      if (RoadSectionCount <= 0) return true;
      if (!WriteTransferFile()) return true;
      // Their lines leave the map before the records leave the table.
      DeleteRecordsFromMap(CurrentRecord, SelectionEndRecord);
      DeleteSelectedRecords();
      TableChanged(true);
      return true;
    case 140: {  // paste
      FileDialogPath = DataPath + "temp.tmp";
      const int32_t before = RoadSectionCount;
      LoadRoadSectionFile(SelectionEndRecord, kLoadWithoutFilters);
      if (DbErrorLevel > 0 && DbErrorLevel != 2) ShowMessage(w, SecLoadText());
      // Nothing copied, nothing pasted: the table stays as it was.
      if (RoadSectionCount != before) TableChanged(true);
      else RepaintRecordList();
      return true;
    }
    case 40036: {  // Goto
      NumberEntryValue = SelectionEndRecord + 1;
      NumberEntryPrompt = "Enter record:";
      RunModalDialog(DigitizePanelHandle ? DigitizePanelHandle->Window() : w, EnterFeetTemplate(), EnterFeetDlgProc);
      // The number is cut to a whole record only once it is known to be one:
      // a typed 1e10 does not fit a record number.
      const double typed = std::trunc(NumberEntryValue);
      if (typed >= 1 && typed <= RoadSectionCount) {
        const int32_t r = int32_t(typed) - 1;
        if (!(TopRecord <= r && r < LastVisibleRecord)) TopRecord = r;
        CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = FoundRecord = ShownImageRecord = r;
        // The distress input relabels its buttons for the record.
        PavementRecheck = 1;
        if (ImageWindowOpenFlags.digitalImage == 1 || ImageWindowOpenFlags.lineScan == 1) {
          const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
          DisplayImagesAtImage(rec.StartImage, 0, rec.Set, 0);
        }
        RepaintRecordList();
      } else {
        ShowMessage(w, Format("ERROR. Record %.0lf out of range.", NumberEntryValue));
      }
      return true;
    }
    case 40004: {
      const int32_t marked = MarkedFieldCount;
      MarkedFieldCount = 0;
      RepaintRecordList();
      ShowMainStatus(marked == 0 ? std::string("No fields were marked")
                                 : Format("%d marked fields unmarked", int(marked)));
      return true;
    }
    case 40037: {  // Mark Records
      FromText = "1";
      ToText = Format("%d", RoadSectionCount);
      FromToTitle = "Mark Records:";
      RunModalDialog(w, EnterFromToTemplate(), EnterFromToDlgProc);
      if (FromToAnswer == -1) return true;
      int32_t a = ParseInt32(FromText), b = ParseInt32(ToText);
      if (a < 1 || a > RoadSectionCount || b < 1 || b > RoadSectionCount) {
        ShowMessage(w, Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
        return true;
      }
      CurrentRecord = (a < b ? a : b) - 1;
      SelectionEndRecord = (a < b ? b : a) - 1;
      RepaintRecordList();
      return true;
    }
    case 40007: ExportMarkedFieldsCommand(w); RepaintRecordList(); return true;
    case 40261:
      if (FindSetsMissingImagedis().empty()) ShowMainStatus("Every set of the database has its Imagedis file");
      else ReportMissingImagedis();
      return true;
    case 40008:
      // The import marks the table changed when it read values in.
      ImportMarkedFieldsCommand(w);
      RepaintRecordList();
      return true;
    case 40035: PrintMarkedFieldsCommand(w); return true;
    case 40045: SaveRoadPrintConfigDialog(w); return true;
    case 40044: LoadRoadPrintConfigDialog(w); RepaintRecordList(); return true;
    case 40114: SaveDbConfigDialog(w); return true;
    case 40111: LoadSensorRawConfigDialog(w); return true;  // the raw-file layout (.c10)
    case 40112: SaveSensorRawConfigDialog(w); return true;
    case 40107:  // Print Reports
      StartErrorLog();
      PrintSensorReport();
      ShowErrorLogWarning();
      return true;
    case 40161:  // Save Reports
      StartErrorLog();
      BatchState = 0;
      SaveSensorReport();
      ShowErrorLogWarning();
      return true;
    // The transverse profile reports, each through its save dialog.
    case 40273:
    case 40285:
    case 40288:
    case 40289:
      StartErrorLog();
      if (id == 40273) SaveTransverseRuttingDialog(w);
      else if (id == 40285) SaveTransverseVolumesDialog(w);
      else if (id == 40288) SaveRutDistanceDialog(w);
      else SaveRutAtOffsetDialog(w);
      ShowErrorLogWarning();
      return true;
    case 40109: LoadSensorReportConfigDialog(w); RepaintRecordList(); return true;  // sensor report layout (.cf9)
    case 40110: SaveSensorReportConfigDialog(w); return true;
    case 40130: {  // "Create ERD file" of the record at the selection's end
      StartErrorLog();
      const RoadSectionRecord& r = RoadSectionTable[size_t(std::clamp(SelectionEndRecord, 0, RoadSectionCapacity - 1))];
      const int32_t set = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount ? r.Set : 0;
      const int32_t quiet = QuietSetLoad;
      QuietSetLoad = 1;
      const int selected = SelectSet(set, 0);
      QuietSetLoad = quiet;
      if (selected != 0) {
        ShowMessage(w, Format("ERROR. Invalid Set Number %d.", set));
      } else if (ShowSensorErdFileDialog() == 0) {
        SaveProfileErdDialog(w, CurrentSet, r.StartImage, r.EndImage, SelectionEndRecord);
      }
      ShowErrorLogWarning();
      return true;
    }
    case 40115: LoadDbConfigDialog(w); RepaintRecordList(); return true;
    case 40126: ShowFieldTotals(); return true;
    case 40166:
      if (ClearExportCancelFlag() == 1) return true;
      StartErrorLog();
      CreateCustomExportFiles(w);
      ShowErrorLogWarning();
      return true;
    case 144:  // Find
      if (MarkedFieldCount < 1) {
        ShowMessage(w, "Nothing to find. Mark fields first.");
        return true;
      }
      RunModalDialog(w, EditrsFindTemplate(), EditrsFindDlgProc);
      RepaintRecordList();
      return true;
    case 40122:  // Sort DB Records
      if (MarkedFieldCount < 1) {
        ShowMessage(w, "Nothing to sort by. Mark field first.");
        return true;
      }
      SortMarkedRecords();
      RepaintRecordList();
      return true;
    case 40118: {  // help: the program folder's own help page, else the guide installed with the program
      const std::string own = ProgramFolder + "korvane_vo.hlp";
      const bool ownShown = FileExists(FindPathNoCase(HelpHtmlPath(own)));
      ShowHelp(w, ownShown || !FileExists(InstalledGuidePath()) ? own : InstalledGuidePath());
      return true;
    }
    case 40006: {  // Set Number
      RestoreSet = CurrentSet;
      CollectDatabaseSets();
      RunModalDialog(w, SetsRsTemplate(), SetsRsDlgProc);
      if (SetsRsCancelled) return true;
      const int32_t set = ChosenSet;
      const bool r = RebuildDistanceOption != 0, a = AllSetsOption != 0, x = RebuildJpgsOption != 0;
      if (!r && !a && !x) {
        if (SelectSet(set, 0) != 0) ShowMessage(w, Format("ERROR. Cant load distance data for set %d ", set));
      } else if (r && !a && !x) {
        if (SelectSet(set, 0) != 0) {
          ShowMessage(w, Format("ERROR. Cant load distance data for set %d ", set));
          RebuildDistanceOption = 0;
        }
      } else if (x && !r && !a) {
        ExplodeImageContainers(set);
        SelectSet(set, 1);
        RebuildJpgsOption = 0;
        RestoreTheSet();
      } else if (r && a && !x) {
        for (int32_t i = 0; i < DatabaseSetTableCount; ++i) SelectSet(DatabaseSetTable[size_t(i)], 1);
        RebuildDistanceOption = AllSetsOption = 0;
        RestoreTheSet();
      } else if (a && x) {
        for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
          ExplodeImageContainers(DatabaseSetTable[size_t(i)]);
          SelectSet(DatabaseSetTable[size_t(i)], 1);
        }
        RebuildDistanceOption = AllSetsOption = RebuildJpgsOption = 0;
        RestoreTheSet();
      }
      // All sets alone, or rebuild with the containers of one set: nothing.
      SetMenuItemText(w, 40006, Format("Set Number %d ", CurrentSet));
      RepaintRecordList();
      return true;
    }
    case 40269: {  // Data/Image Path
      RunModalDialog(w, WhichPathTemplate(), WhichPathDlgProc);
      if (WhichPathCancelled) return true;
      CurrentSet = 0;
      if (RoadSectionCount > 0) {
        const RoadSectionRecord& rec = RoadSectionTable[size_t(SelectionEndRecord)];
        DisplayImagesAtImage(rec.StartImage, 0, rec.Set, 1);
      }
      return true;
    }
    case 40127:  // split: only with records
      if (RoadSectionCount > 0) SplitRecordsCommand();
      return true;
    case 40128:  // analysis: only with records
      if (RoadSectionCount > 0) DbAnalysisCommand();
      return true;
    case 40164: FillFromSecFileDialog(w); return true;
    case 40165: MergeRoadSectionsCommand(w); return true;
    case 40262:
      RecordListRefreshHook();
      RepaintRecordList();
      return true;
    case 40241:
      RestoreSet = CurrentSet;
      StartErrorLog();
      ShowNotSupported();
      ShowErrorLogWarning();
      RestoreTheSet();
      return true;
    default:
      return false;
  }
}
}  // namespace app

}  // namespace kv
