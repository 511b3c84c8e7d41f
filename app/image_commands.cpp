/*
 * Turns a command id of the main window into a dialog, a window toggle or a panel update for the
 * image windows. ImageCommand is the entry point and returns whether the id was taken; ids it does
 * not list go on to CalibrationCommand, whose result becomes its own. The helpers above it share
 * the position status panel through PositionStatusPanelOpen and PositionStatusPanel, and a changed
 * field choice is drawn at once when that panel is open. A command refused for a closed window or
 * a bad value still counts as taken.
 */
#include "app/image_commands.h"

#include "app/main_window.h"
#include "app/position_panel.h"
#include "app/record_list.h"
#include "app/shift_save_dialog.h"
#include "imaging/color_correction.h"
#include "imaging/services.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/calibrations.h"
#include "viewer/settings.h"
#include "viewer/sign_height.h"
#include "platform/window.h"
#include "viewer/entry_dialogs.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/picture_controls.h"
#include "viewer/services.h"

#include <algorithm>

namespace kv {

namespace {

void OpenPositionPanel() {
  if (PositionStatusPanelOpen == 1) return;
  PositionStatusPanel = CreateModelessDialog(MainWindowHandle, DisplayVideoTcTemplate(), DisplayVideoTcDlgProc);
  // The open flag is set only after the dialog exists, so a failed creation leaves the panel
  // closed and the command can be tried again.
  if (!PositionStatusPanel) return;
  PositionStatusPanelOpen = 1;
  // FindRecordBySetImage returns 0 when it finds the record and leaves it in FoundRecord. The list
  // stays as it is only when that record is both the shown one and the selection's end: with 12
  // found, 12 shown and the selection ending at 15, it moves.
  if (FindRecordBySetImage(CurrentImage, CurrentSet) == 0 &&
      !(FoundRecord == ShownImageRecord && FoundRecord == SelectionEndRecord)) {
    TopRecord = SelectionAnchorRecord = CurrentRecord = SelectionEndRecord = ShownImageRecord = FoundRecord;
    RepaintRecordList();
  }
  // Comes after the record change, so the panel's first values belong to the record just selected.
  UpdatePositionStatus(PositionStatusPanel);
}

// The roadway cameras' offset: Cancel leaves it as it was.
void EnterRoadwayOffset() {
  // NumberEntryValue carries the present offset into the dialog and the typed one back out.
  NumberEntryValue = SetDataOptions.roadwayImagesOffsetFeet;
  NumberEntryPrompt = "Enter feet:";
  if (RunModalDialog(MainWindowHandle, EnterFeetTemplate(), EnterFeetDlgProc) != 1) return;
  const double feet = NumberEntryValue;
  // Both limits are accepted. A value outside them is refused before anything is stored, and the
  // dialog does not reopen.
  if (feet < -1000 || feet > 1000) {
    ShowMessage(MainWindowHandle, Format("ERROR. Invalid distance (%.0lf). Try again", feet));
    return;
  }
  SetDataOptions.roadwayImagesOffsetFeet = feet;
  // The menu shows whole feet while the option keeps the fraction: 12.6 is stored as typed and
  // shown as 13.
  SetMenuItemText(MainWindowHandle, 40033, Format("Roadway Images Offset (feet) %.0lf ", feet));
}

// The marked fields become the fields of the position status panel; with a
// sensor summary among them the operator chooses whether the panel shows
// the sensor values of each image.
void SelectStatusFields() {
  // Marks beyond the panel's capacity are dropped, and a negative count becomes 0.
  const int n = std::clamp(MarkedFieldCount, 0, int32_t(StatusPanelFields.size()));
  bool sensor = false;
  for (int k = 0; k < n; ++k) {
    StatusPanelFields[size_t(k)] = MarkedFieldList[size_t(k)];
    sensor = sensor || (MarkedFieldList[size_t(k)] >= 68 && MarkedFieldList[size_t(k)] <= 124);
  }
  if (sensor) {
    const int32_t answer = AskYesNo(MainWindowHandle, "Display Individual Sensor", "Results for each Image ?");
    if (answer == -1) return;
    // AskYesNo returns 0 for Yes, which is why 0 turns the per-image values on.
    ShowSensorPerImage.fill(answer == 0 ? 1 : 0);
  }
  StatusPanelFieldCount = n;
  if (PositionStatusPanelOpen == 1) UpdatePositionStatus(PositionStatusPanel);
}

void SaveShiftedImages() {
  if (ImageShiftFraction + ImageShiftFraction2 + ImageShiftFraction5 == 0) {
    ShowMessage(MainWindowHandle, "ERROR. No images have been shifted up or down. Nothing to save.", "");
    return;
  }
  RunModalDialog(MainWindowHandle, EnterImageSaveShiftedTemplate(), EnterImageSaveShiftedDlgProc);
  StartShiftSave();
  RenderCameraImages(CurrentLogIndexes[0], CurrentLogIndexes[1], CurrentLogIndexes[2], CurrentLogIndexes[3],
                     CurrentLogIndexes[4], CurrentLogIndexes[5]);
}

// The colour-correction windows open only over their picture window.
void ToggleCorrectionWindow(int id) {
  // An id other than 40305 and 40306 is treated as the rear view, so the caller must pass only the
  // three correction commands.
  const ImageWindowFlags& f = ImageWindowOpenFlags;
  if (id == 40305) {
    if (f.digitalImage == 1) ToggleRoadwayColorCorrection();
    else ShowMessage(MainWindowHandle, "ERROR. Image Window must be Open", "");
  } else if (id == 40306) {
    if (f.lineScan != 1) {
      ShowMessage(MainWindowHandle, "ERROR. Linescan Image Window must be Open", "");
    } else if (f.oppositeDirection == 1) {
      ShowMessage(MainWindowHandle, "ERROR. Linescan Opposite Direction Window Must be Closed", "");
    } else {
      if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField))
        DigitizePanelHandle->SetText(kPanelSkipField, Format("%ld", 0L));
      ToggleLinescanColorCorrection();
    }
  } else if (f.backView == 1) {
    ToggleRearViewColorCorrection();
  } else {
    ShowMessage(MainWindowHandle, "ERROR. Back View Image Window must be Open", "");
  }
}

}  // namespace

bool ImageCommand(int id) {
  switch (id) {
    case 40003:
      OpenDigitizePanel();
      // Command 190 would raise a panel that is already open, so it is sent only when the panel is
      // closed.
      if (PositionStatusPanelOpen == 0) MainWindowCommand(190);
      return true;
    case 190:  // brought to the front when open
      if (PositionStatusPanelOpen == 1 && PositionStatusPanel) {
        BringWindowToFront(PositionStatusPanel->Window());
        ShowMainStatus("Image Data is open: brought to the front");
      } else {
        OpenPositionPanel();
      }
      return true;
    case 40252: {
      // Counts the calibrations with a positive kind, leaving out entry 0. The deletion is
      // detected by comparing counts: 3 before and 2 after means one went, 3 and 3 means none did.
      auto stored = [] {
        return std::count_if(ImageCalibrations.begin() + 1, ImageCalibrations.end(),
                             [](const ImageCalibrationRecord& c) { return c.kind > 0; });
      };
      const auto before = stored();
      CalibrationCommand(id);
      ShowMainStatus(stored() < before ? "Current calibration deleted"
                                       : "Nothing deleted: the calibration on show is not a stored one");
      return true;
    }
    case 40028: {
      // Read before CalibrationCommand runs, because starting the calibration can itself change
      // these modes.
      const bool idle = OutsideCalibrationModes() && MeasureWizards.signHeightOpen == 0;
      CalibrationCommand(id);
      if (ImageWindowOpenFlags.digitalImage != 1) return true;
      ShowMainStatus(idle ? "Width calibration: drag the first horizontal line with the right button"
                          : "Width calibration not started: a calibration is in progress");
      return true;
    }
    case 40346:  // asks first
      // On two lines, so that the question shows whole.
      if (AskYesNo(MainWindowHandle, "Clear all sign height", "calibrations?") != 0) return true;
      SignHeightCommand(id);
      ShowMainStatus("Sign height calibrations cleared");
      return true;
    case 40005:
      SelectStatusFields();
      ShowMainStatus(StatusPanelFieldCount == 0
                         ? std::string("No fields marked: Image Data shows no record fields")
                         : Format("Image Data shows the %d marked fields", int(StatusPanelFieldCount)));
      return true;
    case 40033: EnterRoadwayOffset(); return true;
    case 40316: SaveShiftedImages(); return true;
    case 40305:
    case 40306:
    case 40342: ToggleCorrectionWindow(id); return true;
    case 40017: OpenRefreshFolders(); return true;
    case 40266: ProgramButtonImageCommand(); return true;
    case 40267: CutButtonImage(); return true;
    case 40268: ChangeButtonImageComment(); return true;
    case kLocationCalibrateCommand: StartLocationCalibration(); return true;
    case kLocationCalibrationOpenCommand: ReadLocationMeasurementsConfigDialog(MainWindowHandle); return true;
    default: return CalibrationCommand(id);
  }
}

}  // namespace kv
