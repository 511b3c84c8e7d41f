#include "app/set_selection.h"

#include "shell/config_file.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "app/main_window.h"
#include "app/position_panel.h"
#include "app/record_list.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "sensors/services.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/services.h"

#include <functional>

namespace kv {

SavedPositionValues SavedPosition;
std::function<void(const std::string&)> SetSelectionTrace;

namespace {

void Trace(const std::string& step) {
  if (SetSelectionTrace) SetSelectionTrace(step);
}

// The folder that holds the set's folder: the current set's folder is
// SetPath; another set's is resolved as a selection would resolve it.
std::string FolderOfSet(int32_t set) {
  if (set == CurrentSet) return SetPath;
  if (PathMode != 1) return DataPath;
  std::string folder = SetPath;
  FindSetFolderInMainConfig(set, "[SENSOR_DATA]", folder);
  return folder;
}

// The save prompt of one unsaved per-set table. False when the user
// cancelled, or when the save that a Yes runs (into the table's own set's
// folder) left the table unsaved: the set then stays with its edits, and
// notSaved is told.
bool OfferSave(int32_t& changed, WindowHandle owner, const char* question, int32_t tableSet, const char* base,
               int (*save)(WindowHandle, const std::string&), const std::function<void()>& notSaved) {
  if (changed == 0) return true;
  const int32_t answer = AskYesNo(owner, question, "SAVE CHANGES?");
  if (answer == -1) return false;
  if (answer == 0 && tableSet > 0) {
    const std::string path = Format("%s%d/%s.%03d", FolderOfSet(tableSet).c_str(), tableSet, base, tableSet);
    Trace(std::string(base) + " save " + path);
    save(owner, path);
    if (changed != 0) {
      notSaved();
      return false;
    }
  }
  return true;
}

}  // namespace

std::string MissingSetPathMessage(int32_t set) {
  return Format(
      "ERROR: Cant find path for set %d in [SENSOR_DATA] in Tarven32.INI. Make sure Data/Image Path menu under "
      "Options is set correctly",
      set);
}

namespace app {
int SelectSet(int32_t s, int32_t noRefresh) {
  if (s == 0) {
    CurrentSet = 0;
    return 1;
  }
  // The previous set's unsaved tables go into the previous set's folder
  // while SetPath still names it; Cancel leaves everything as it is.
  if (LaneMarksChanged != 0) {
    Trace("SaveLaneMarks");
    SaveLaneMarks(CurrentSet);
  }
  if (!OfferSave(DistressChanged, DistressWindow, "Distress Data Not Saved.", DistressCurrentSet, "distress",
                 SaveDistressFileAndMarks,
                 [s] { SayDistressNotSaved(DistressWindow, Format("Set %d not loaded", s)); }))
    return 1;
  if (OfferSampleSave(SamplesWindow, "Sample Data Not Saved.") == -1) return 1;
  // The signs are asked before the set changes, so that Cancel keeps the
  // table and the set together.
  if (!ConfirmSignsSetChange()) return 1;

  DmiWarningCount = 0;
  ResetGraphMessageLimits();
  const std::string previousSetPath = SetPath;
  if (PathMode != 1) {
    SetPath = DataPath;
  } else if (FindSetFolderInMainConfig(s, "[SENSOR_DATA]", SetPath) != 0) {
    const std::string message = MissingSetPathMessage(s);
    ShowPanelStatus(message);
    AppendErrorLog(message);
  }

  Trace("LoadImageDistanceData");
  if (LoadImageDistanceData(s) != 0) {
    // The previous set stays current, and so does its folder.
    SetPath = previousSetPath;
    return 1;
  }
  CurrentSet = s;

  Trace("LoadGpsData");
  LoadGpsData(s);
  Trace("LoadVehicleSpeed");
  LoadVehicleSpeed(s);
  Trace("LoadGpsDop");
  LoadGpsDop(s);
  Trace("ReadMapObjectsFile");
  ReadMapObjectsFile(s);
  Trace("LoadGyroData");
  LoadGyroData(s);
  Trace("LoadImageLogs");
  LoadImageLogs(s, 0);
  OppositeDirectionState.set = -1;
  Trace("FindSetImageRange");
  FindSetImageRange(s);
  Trace("LoadStatusIriLwp");
  LoadStatusIriLwp(s);
  Trace("LoadStatusIriRwp");
  LoadStatusIriRwp(s);
  Trace("LoadStatusFaultLwp");
  LoadStatusFaultLwp(s);
  Trace("LoadStatusFaultRwp");
  LoadStatusFaultRwp(s);
  Trace("LoadStatusTexture");
  LoadStatusTexture(s);
  Trace("LoadSyncPoints");
  LoadSyncPoints(s);
  Trace("BuildDropoffIndex");
  BuildDropoffIndex(s);
  Trace("BuildVerticalIndex");
  BuildVerticalIndex(s);
  Trace("BuildMacrotextureImageIndex");
  BuildMacrotextureImageIndex(s);
  Camera3DLineCount = 0;
  if (SetVanOptions.Camera3d != 0) {
    Trace("Read3DCameraOptions");
    Read3DCameraOptions(s);
  }

  // Distress: the answer was given above; the table now takes the new set.
  DistressChanged = 0;
  Trace("LoadDistressSet");
  LoadDistressSet(s);
  if (DistressWindowOpen == 1) {
    RedrawDistressList();
    InvalidateDistressWindow();
  }
  SamplesChanged = 0;
  Trace("LoadSetSamples");
  LoadSetSamples(s);
  if (SamplesWindowOpen == 1) {
    PaintSamplesList();
    InvalidateSamplesWindow();
  }
  Trace("PromptLoadSignsSet");
  PromptLoadSignsSet(CurrentSet);
  Trace("ReloadFunctionKeySet");
  ReloadFunctionKeySet(CurrentSet);  // records the table's set when it loaded
  if (FunctionKeyWindowOpen == 1) {
    RedrawFunctionKeyList();
    InvalidateFunctionKeyWindow();
  }
  Trace("ReloadNoIriSet");
  ReloadNoIriSet(CurrentSet);
  NoIriWindowSet = CurrentSet;
  if (NoIriWindowOpen == 1) {
    PaintNoIriList();
    InvalidateNoIriWindow();
  }

  SetMenuItemText(MainWindowHandle, 40006, Format("Set Number %d ", CurrentSet));
  if (PositionStatusPanelOpen == 1 && noRefresh == 0) UpdatePositionStatus(PositionStatusPanel);

  if (GraphWindowOpen == 1) {
    BuildSensorGraphSeries();
    FollowSensorGraph(FoundRecord);
  }
  if (InoGraphWindowOpen == 1) {
    LoadInoImageIndex(CurrentSet, 0);
    InoProfileIndex = FindInoRecordForImage(CurrentImage);
    // The location of the profile's image, which the window draws.
    const bool found = InoProfileIndex >= 0 && InoProfileIndex < int32_t(InoImageIndex.size());
    FormatLocationStatus(SelectionEndRecord, found ? InoImageIndex[size_t(InoProfileIndex)] : CurrentImage);
    InoGraphCommand(90);
  }
  if (noRefresh == 0) {
    RepaintRecordList();
  }
  return 0;
}
}  // namespace app

namespace app {
int SavePosition() {
  SavedPosition = {CurrentSet, CurrentRecord, CurrentImage, PlaceOnShow};
  return 0;
}
}  // namespace app

namespace app {
int RestorePosition() {
  const ShownPlace& shown = SavedPosition.shown;
  int32_t record = SavedPosition.record;
  if (shown.set == SavedPosition.set && shown.image == SavedPosition.image && shown.record >= 0 &&
      shown.record < RoadSectionCount)
    record = shown.record;
  PlaceOnShow = shown;
  CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = FoundRecord = record;
  if (CurrentSet != SavedPosition.set) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    const int failed = SelectSet(SavedPosition.set, 1);
    QuietSetLoad = quiet;
    if (failed != 0) return 0;
  }
  if (ImageWindowOpenFlags.digitalImage == 1 || ImageWindowOpenFlags.lineScan == 1)
    DisplayImagesAtImage(SavedPosition.image, 0, CurrentSet, 0);
  RepaintRecordList();
  return 0;
}
}  // namespace app

}  // namespace kv
