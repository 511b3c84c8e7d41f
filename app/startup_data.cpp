#include "app/startup_data.h"

#include "app/batch.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "app/location.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/position_panel.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "imagetools/services.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/filters.h"
#include "roaddb/list_rows.h"
#include "roaddb/pick_lists.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

namespace {

void DropDatabase() {
  RoadSectionDbName.clear();
  CurrentSet = 0;
  DistressCurrentSet = 0;
  SampleTableSet = 0;
  SignsLoadedSet = 0;
}

// Escape at the start's filter question: no record loaded, which the status
// line says once the start is done.
bool StartupFiltersCancelled = false;

// The database of the last run: asked for when its name is a real one. The
// result says whether the record filters were set up for the load.
int OfferPreviousDatabase() {
  if (RoadSectionDbName.size() > 3) {
    if (AskLoadPreviousDb() == 0) {
      DropDatabase();
      return kLoadWithoutFilters;
    }
    if (AskYesNo(MainWindowHandle, "Load Previous DB?", RoadSectionDbName) != 0) {
      DropDatabase();
      return kLoadWithoutFilters;
    }
    if (AskRecordFilters() == -1) {
      DropDatabase();
      StartupFiltersCancelled = true;
      return kLoadWithoutFilters;
    }
    return kLoadWithFilters;
  }
  return kLoadWithoutFilters;
}

void LoadStartupDatabase(int filters) {
  FileDialogPath = DataPath + RoadSectionDbName;
  LoadRoadSectionFile(SelectionEndRecord, filters);
  // A database kept only in part is said in a box, naming the file, the
  // line and the records loaded.
  if (DbErrorLevel == 1) ShowMessage(MainWindowHandle, SecLoadText());
  if (filters == kLoadWithFilters) MarkFilteredDatabaseName();
  if (BatchState == 1 && RoadSectionCount == 0) {
    RefuseRequestLine(Format("ERROR. Zero records loaded from road section database %s%s. Batch job aborted.",
                             DataPath.c_str(), RoadSectionDbName.c_str()));
    BatchState = 0;
    NoteBatchRequestRefused();
    EndFailedBatch();
    if (BatchAskedToClose()) return;  // the run ends here
  }
  CollectDatabaseSets();
  SetMenuItemText(MainWindowHandle, 101,
                  Format("Open Road Section File %s%s", DataPath.c_str(), RoadSectionDbName.c_str()));
  QuietSetLoad = 1;
  const int failed = SelectSet(CurrentSet, 0);
  QuietSetLoad = 0;
  SetMenuItemText(MainWindowHandle, 40006, Format("Set Number %d ", failed == 0 ? CurrentSet : 0));
  SetMenuItemText(MainWindowHandle, 40033,
                  Format("Roadway Images Offset (feet) %.0lf ", SetDataOptions.roadwayImagesOffsetFeet));
  RunDatabaseLoadHook();
}

// The set-up files of the table windows, each from the data folder, each
// only when not loaded yet.
void LoadSetupFiles() {
  if (DistressConfigRead == 0) LoadDistressConfig(DataPath + RoadDbOptions.lastDistressConfigurationFile);
  if (SignConfigLoaded == 0) LoadSignsConfig(DataPath + RoadDbOptions.lastSignItemConfigurationFile);
  if (SensorWindowConfigLoaded == 0) ReadSensorWindowConfig(DataPath + RoadDbOptions.lastSensorConfigurationFile);
}

void SetPanelText(int id, const char* text) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(id)) DigitizePanelHandle->SetText(id, text);
}

// The images of the last location, else of the first record that can show one.
void ShowLastLocation() {
  if (FindRecordAtLocation() >= 0) {
    LocationRaiseWindows = 0;
    GoToLocation();
    return;
  }
  // The list stays where the last run left it; the record shown becomes current.
  const int32_t keep = KeepListPosition;
  KeepListPosition = 1;
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set > 0 && DisplayImagesAtImage(rec.StartImage, 0, rec.Set, 1) == 0) break;
  }
  KeepListPosition = keep;
}

}  // namespace

int LoadStartupData() {
  ColumnEdges[0] = -2;
  ListFontIndex = 1;
  SelectListFont(1);
  BatchState = 0;

  int filters = kLoadWithoutFilters;
  // A refused request that ends the run ends it before any question.
  if (ReadBatchRequest() == 0) {
    if (BatchAskedToClose()) return 0;
    filters = OfferPreviousDatabase();
  } else {
    LockRequestDatabase();
  }
  if (!RoadSectionDbName.empty()) LoadStartupDatabase(filters);
  if (BatchAskedToClose()) return 0;

  DistressColumnWidths.fill(8);
  SamplesColumnWidths.fill(8);
  PciColumnWidths.fill(8);
  SignColumnWidths.fill(8);
  FreeDistressSlots();
  LoadSetupFiles();
  PaintRecordList();

  if (BatchState == 1) StartBatchRun();
  if (BatchAskedToClose()) return 0;

  MenuRefresh();

  if (ReopenFlags.imageControlPanel == 1 || AlwaysOpenImageWindowAtStart() == 1) MainWindowCommand(40003);
  if (ReopenFlags.positionStatusPanel == 1) MainWindowCommand(190);

  if (CameraShown[6] == 1) SetPanelText(1965, "7");
  if (ImageWindowOpenFlags.oppositeDirection != 0) {
    if (CameraShown[6] == 1) SetPanelText(1967, "9");
    else ImageWindowOpenFlags.oppositeDirection = 0;
  }
  if (ImageWindowOpenFlags.camera3d != 0) {
    if (CameraShown[6] == 1) SetPanelText(1968, "C");
    else ImageWindowOpenFlags.camera3d = 0;
  }

  OnTopState = OnTopState == 0 ? 1 : 0;
  MainWindowCommand(40137);

  ShowLastLocation();
  // The trip counters count from the place the position came back to, not
  // from the places the start passed through on its way there.
  TripCounters = TripCounterValues{};
  if (PositionStatusPanelOpen == 1 && PositionStatusPanel) UpdatePositionStatus(PositionStatusPanel);
  ListDistricts();

  const std::pair<int32_t, int> tables[] = {
      {ReopenFlags.distressInputDialog, 40047}, {ReopenFlags.distressDatabaseWindow, 40048},
      {ReopenFlags.samplesWindow, 40064},       {ReopenFlags.pCIPCRDeductWindow, 40096},
      {ReopenFlags.signsDatabaseWindow, 40012}, {ReopenFlags.signInputPanel, 40009},
  };
  for (const auto& [flag, command] : tables)
    if (flag > 0) MainWindowCommand(command);
  if (StartupFiltersCancelled)
    ShowMainStatus("No records loaded: \"Use Filters ?\" was cancelled. File > \"Open Road Section File\" loads the database");
  StartupFiltersCancelled = false;
  return 0;
}

}  // namespace kv
