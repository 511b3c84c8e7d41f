#include "app/hooks.h"

#include "app/camera_windows.h"
#include "app/config_files.h"
#include "app/db_commands.h"
#include "app/first_image.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "reports/services.h"
#include "reports/severity_window.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/set_tables.h"
#include "setdata/services.h"
#include "app/location.h"
#include "app/main_menu.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "app/report_dialogs.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "app/view_notices.h"
#include "app/viewer_windows.h"
#include "roaddb/db_analysis.h"
#include "distress/linescan_distress.h"
#include "roaddb/split.h"
#include "sensors/services.h"
#include "sensors/van_options.h"
#include "distress/services.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "platform/file_dialog_folder.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/services.h"

namespace kv {

namespace {

// The message line of the image control panel, where the readers of the
// main configuration file and set selection report.
void ShowControlPanelStatus(const std::string& text) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelStatusLine))
    DigitizePanelHandle->SetText(kPanelStatusLine, text);
}

// The record of a displayed image becomes current and the list follows it.
int ShowImageRecordInList(int32_t r) {
  if (r == ShownImageRecord && r == SelectionEndRecord) return 0;
  CurrentRecord = SelectionEndRecord = ShownImageRecord = r;
  // The list scrolls only when the record leaves it: stepping through the
  // records shown keeps the list where the operator has it.
  if (KeepListPosition == 0 && (r < TopRecord || r >= LastVisibleRecord)) TopRecord = r;
  app::RepaintRecordList();
  return 0;
}

int ShowPickedRecordInList(int32_t r) {
  if (r == ShownImageRecord && r == SelectionEndRecord) return 0;
  CurrentRecord = SelectionEndRecord = ShownImageRecord = r;
  if (r < TopRecord || r > LastVisibleRecord) TopRecord = r;
  app::RepaintRecordList();
  return 0;
}

int UpdateOpenPositionPanel() {
  if (PositionStatusPanelOpen != 1 || !PositionStatusPanel) {
    RefreshDistressInputPosition();  // the input window and the sensor graph follow without the panel too
    FollowSensorGraph(FoundRecord >= 0 && FoundRecord < RoadSectionCount ? FoundRecord : -1);
    // The map follows the image without the panel too: the position the
    // panel would look up is looked up for it.
    return InterpolateGpsAtImage(CurrentImage, SetLookupResults.GpsIndex) == 0 ? 0 : 1;
  }
  UpdatePositionStatus(PositionStatusPanel);
  return 0;
}

int32_t LastImageDistanceImage() {
  return ImageDistanceCount > 0 ? ImageDistanceTable[size_t(ImageDistanceCount - 1)].image : 0;
}

WindowHandle OpenPositionPanelWindow() {
  return PositionStatusPanelOpen == 1 && PositionStatusPanel ? PositionStatusPanel->Window() : nullptr;
}

}  // namespace

void InstallProgramHooks() {
  Program.selectSet = app::SelectSet;
  Program.savePosition = app::SavePosition;
  Program.restorePosition = app::RestorePosition;
  Program.paintRecordList = app::PaintRecordList;
  Program.repaintRecordList = app::RepaintRecordList;
  Program.menuRefresh = app::MenuRefresh;
  Program.databaseCommand = app::DatabaseCommand;
  Program.tableChanged = app::TableChanged;
  Program.showRecordFirstImage = app::ShowRecordFirstImage;
  Program.loadOptions = app::LoadOptions;
  Program.saveOptions = app::SaveOptions;
  Program.findRecordAtLocation = app::FindRecordAtLocation;
  Program.notifyLocationCaller = app::NotifyLocationCaller;
  Program.writeLrsAnswerFile = app::WriteLrsAnswerFile;
  Program.showPanelStatus = ShowControlPanelStatus;
  Program.showMainStatus = ShowMainStatus;
  Program.showPickedRecord = ShowPickedRecordInList;
  Program.showImageRecord = ShowImageRecordInList;
  Program.updatePositionPanel = UpdateOpenPositionPanel;
  Program.positionPanelWindow = OpenPositionPanelWindow;
  Program.sendLrsTestRequest = SendLrsTestRequest;
  TimerProcPointer = MainTimerProc;
  InstallCameraWindows();
  InstallLinescanDistressGestures();
  InstallViewNotices();
  InstallViewerWindows();
  InstallConfigFiles();
  InstallReportDialogs();
  DistressDensityReport = ReportDistressDensitiesOver100;
  SensorLimitsReport = ReportSensorOutsideLimits;
  SplitSensorUpdate = UpdateDbSensorResults;
  SetVanOptionsReader = LoadSetVanOptions;
  SetTables = {.distanceBetweenImages = DistanceBetweenImages,
               .findImageAtOffset = FindImageAtOffset,
               .computeMilepointAtDistance = ComputeMilepointAtDistance,
               .interpolateGpsAtImage = InterpolateGpsAtImage,
               .lastDistanceImage = LastImageDistanceImage,
               .displayImagesAtImage = DisplayImagesAtImage};
  SeverityMapRedraw = RedrawMapIfOpen;
  SeverityLinesOnMap = MapSeverityLines;
  StartMarkedSignMapping = StartSignMapping;
  SampleEndAnalysis = RunDistressAnalysis;
  DistressWindowFollow = {FollowEventKeyInDistressWindow, FollowSampleInDistressWindow,
                          FollowNoIriSectionInDistressWindow};
  // A file dialog that proposes a name without a folder ("*.sec") opens in
  // the data folder, or the program folder while there is none.
  SetFileDialogFolder([] { return DataPath.empty() ? ProgramFolder : DataPath; });
}

}  // namespace kv
