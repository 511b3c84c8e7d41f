// The play buttons and play keys of the control panel. A press steps once
// at once (a step request of the panel's button channel) and starts the
// main-window timer of its direction; each tick of timer 4 or 5 then sends
// one step request of the message channel, refused by the panel wherever a
// request would be. Release, Space or the position status panel (at a
// road's end or the distance target) stop it.
#include "viewer/play_buttons.h"

#include "imaging/services.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <algorithm>

namespace kv {

std::array<int32_t, 2> PlaybackStopFlags{};

int32_t PanelKeyCtrlFlag = 0;
PanelKeyCallTable DefaultPanelKeyCalls() { return {above::DistressHotKey, above::DrawDistressOverlay}; }
PanelKeyCallTable PanelKeyCalls = DefaultPanelKeyCalls();
bool (*DisplayImagesSetProfile)() = [] { return AgencyProfileHas("DisplayImagesSet"); };
int32_t DisplaySetChosen = 0;
int32_t DisplaySetCancelled = 0;

namespace {

constexpr int kVkPlus = 187;   // the plus/equals key
constexpr int kVkMinus = 189;  // the minus key

WindowHandle PlayButtonsPanelWindow() { return DigitizePanelHandle ? DigitizePanelHandle->Window() : nullptr; }

// A play timer of the main window through the program's timer procedure,
// asked for again while the user says Retry: false after Cancel.
bool StartPlayTimer(int id, int ms) {
  if (!TimerProcPointer) return true;  // no program to tick (tools)
  return StartMainWindowTimer(id, ms);
}

void FocusKeyControl() {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelKeyControl))
    DigitizePanelHandle->FocusControl(kPanelKeyControl);
}

// Play starting closes the popup of a distress button's picture; the next
// showing of that button shows the same picture again.
void CloseButtonPicture() {
  if (!ButtonImagePopup) return;
  CloseButtonImagePopup();
  ButtonImageReshow = 1;
  ButtonImagePopupShown = 0;
  ButtonImagePopupPath.clear();
}

bool DecreasingRecord() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return false;
  return ToUpperAscii(RoadSectionTable[size_t(CurrentRecord)].DD) == 'D';
}

// The interval of keyboard play as the options file may hold it, kept
// within the limits the play keys keep.
int KeyPlayInterval() { return std::clamp<int>(PlaybackState.intervalMs, kPlayIntervalMinMs, kPlayIntervalMaxMs); }

// The display set of the agency profile: the drive and set chosen become
// the one data path and the camera folders. False when it was cancelled.
bool ChooseDisplaySet() {
  ShowMessage(MainWindowHandle, "NOTE: Make sure only one image display button is ON (1 2 or 5 )");
  RunModalDialog(PlayButtonsPanelWindow(), DisplayImagesSetTemplate(), DisplayImagesSetDlgProc);
  if (DisplaySetCancelled == 1) return false;
  DisplaySetChosen = 1;
  const std::string& drive = ViewerOptions.displaySetFolderSet;
  const std::string root = NativePath(Format("%c:\\", drive.empty() ? 'C' : drive[0]));
  CurrentSet = ViewerOptions.displaySetSet;
  PathMode = 0;
  DataPath = root;
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera7})
    CameraImageFolder[size_t(log)] = root;
  LoadImageLogs(CurrentSet, 0);
  return true;
}

// The distress database window's last record becomes its first shown and
// marked row and is cut.
void CutLastDistressRecord() {
  if (DistressWindowOpen != 1 || ImageWindowOpenFlags.lineScan == 1) return;
  above::CutLastDistressRow();
}

// Space: stops keyboard play, or starts it in the last direction.
bool PlayKeySpace() {
  if (PlaybackSteps.playing == 1) {
    KillTimer(MainWindowHandle, kForwardPlayTimer);
    KillTimer(MainWindowHandle, kBackPlayTimer);
    PlaybackSteps.playing = 0;
    LinescanThumbnailFirst = 0;
    DisplayDriverCalls.switchOffCorrectionSaving();
    return true;
  }
  const bool back = PlaybackSteps.direction == 1;
  DigitizePanelStepRequest(back ? kStepBackRequest : kStepForwardRequest, true);
  if (!StartPlayTimer(back ? kBackPlayTimer : kForwardPlayTimer, KeyPlayInterval())) return false;
  PlaybackSteps.playing = 1;
  LinescanThumbnailFirst = 1;
  return true;
}

// "+" and "-" while playing: faster or slower by 25 ms.
bool ChangePlaySpeed(int delta) {
  KillTimer(MainWindowHandle, kForwardPlayTimer);
  PlaybackState.intervalMs = std::clamp(KeyPlayInterval() + delta, kPlayIntervalMinMs, kPlayIntervalMaxMs);
  return StartPlayTimer(PlaybackSteps.direction == 1 ? kBackPlayTimer : kForwardPlayTimer, PlaybackState.intervalMs);
}

}  // namespace

bool PlayButtonPlaysForward(int request, int32_t decreasingSwitch) {
  const bool plus = request == kStepForwardRequest;
  return decreasingSwitch != 0 && DecreasingRecord() ? !plus : plus;
}

int PlayButtonPress(int request, bool ctrl) {
  if (request != kStepForwardRequest && request != kStepBackRequest) return 0;
  if (request == kStepForwardRequest && DisplayImagesSetProfile && DisplayImagesSetProfile() && DisplaySetChosen == 0 &&
      !ChooseDisplaySet())
    return 0;
  LinescanThumbnailFirst = 1;
  ExactImageShown = 0;
  const bool forward = PlayButtonPlaysForward(request, StartDecreasingAtRecordEnd());
  KillTimer(MainWindowHandle, forward ? kBackPlayTimer : kForwardPlayTimer);
  if (!forward) ImageShiftSaveFlags = {0, 0, 0};
  PlaybackStopFlags[forward ? 1 : 0] = 0;
  if (SectionMessageState == 2) SectionMessageState = 0;
  PlaybackSteps.direction = forward ? 0 : 1;
  PlaybackSteps.buttonHeld = 1;
  ShowCalibrationLines = ctrl ? 1 : 0;
  const int32_t& stop = PlaybackStopFlags[forward ? 0 : 1];
  // Forward steps before the popup closes, back after.
  if (!forward) CloseButtonPicture();
  if (stop == 0) {
    LinescanJumpFlag = 0;
    DigitizePanelStepRequest(forward ? kStepForwardRequest : kStepBackRequest, true);
  }
  if (forward) CloseButtonPicture();
  if (SectionMessageState == 0 && stop == 0 &&
      !StartPlayTimer(forward ? kForwardPlayTimer : kBackPlayTimer, kPlayButtonIntervalMs))
    return 0;
  FocusKeyControl();
  VideoDevicePlaying = 0;
  return 0;
}

int PlayButtonLatchedPress(int request) {
  if (request != kStepForwardRequest && request != kStepBackRequest) return 0;
  const bool forward = PlayButtonPlaysForward(request, StartDecreasingAtRecordEnd());
  KillTimer(MainWindowHandle, forward ? kBackPlayTimer : kForwardPlayTimer);
  PlaybackStopFlags[forward ? 1 : 0] = 0;
  PlaybackSteps.direction = forward ? 0 : 1;
  PlaybackSteps.buttonHeld = 1;
  CloseButtonPicture();
  if (PlaybackStopFlags[forward ? 0 : 1] == 0) {
    // Forward steps at once; back makes its first step at the first tick.
    LinescanJumpFlag = 0;
    if (forward) DigitizePanelStepRequest(kStepForwardRequest, true);
    if (!StartPlayTimer(forward ? kForwardPlayTimer : kBackPlayTimer, kPlayButtonIntervalMs)) return 0;
  }
  FocusKeyControl();
  VideoDevicePlaying = 0;
  return 0;
}

int PlayButtonRelease(int request) {
  if (request != kStepForwardRequest && request != kStepBackRequest) return 0;
  LinescanThumbnailFirst = 0;
  if (StartDecreasingAtRecordEnd() != 0 && DecreasingRecord()) {
    KillTimer(MainWindowHandle, kForwardPlayTimer);
    KillTimer(MainWindowHandle, kBackPlayTimer);
  } else {
    KillTimer(MainWindowHandle, request == kStepForwardRequest ? kForwardPlayTimer : kBackPlayTimer);
  }
  PlaybackSteps.buttonHeld = 0;
  DisplayDriverCalls.showPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 0);
  return 0;
}

bool DigitizePanelKeyProc(int key) {
  switch (key) {
    case 0: return true;  // a key without a code of its own
    case kVkControl: PanelKeyCtrlFlag = 1; return true;
    case kVkDelete: CutLastDistressRecord(); return true;
    case kVkSpace: return PlayKeySpace();
    case kVkPlus:
    case kVkMinus:
      if (PlaybackSteps.playing == 1 && !ChangePlaySpeed(key == kVkPlus ? -kPlayIntervalStepMs : kPlayIntervalStepMs))
        return false;
      break;
    default: break;
  }
  const int32_t ctrl = PanelKeyCtrlFlag;
  PanelKeyCtrlFlag = 0;
  PanelKeyCalls.hotKey(key, ctrl);
  PanelKeyCalls.drawOverlay(CurrentImage, CurrentImage, DistressCurrentSet);
  return true;
}

// --- DISPLAY_IMAGES_SET: the drive and the set of the display set.

const DialogTemplate& DisplayImagesSetTemplate() {
  static const DialogTemplate t{"DISPLAY_IMAGES_SET",
                                "Display Images",
                                150,
                                52,
                                {
                                    {Ctl::Static, -1, "Drive", 8, 10, 30, 9},
                                    {Ctl::Edit, 2730, "", 44, 8, 20, 12},
                                    {Ctl::Static, -1, "Set", 8, 28, 30, 9},
                                    {Ctl::Edit, 2731, "", 44, 26, 40, 12},
                                    {Ctl::DefaultButton, kIdOk, "OK", 96, 8, 46, 14},
                                    {Ctl::Button, kIdCancel, "Cancel", 96, 26, 46, 14},
                                }};
  return t;
}

bool DisplayImagesSetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    DisplaySetCancelled = 0;
    dlg.SetEditLimit(2730, 1);
    dlg.SetText(2730, ViewerOptions.displaySetFolderSet.substr(0, 1));
    dlg.SetText(2731, Format("%d", ViewerOptions.displaySetSet));
    return true;
  }
  if (msg != DlgMsg::Command || code != kNotifyClicked) return false;
  if (id == kIdOk) {
    const std::string drive = dlg.GetText(2730, 1);
    ViewerOptions.displaySetFolderSet = drive.empty() ? std::string() : drive + ":";
    ViewerOptions.displaySetSet = ParseInt32(dlg.GetText(2731, 10));
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    DisplaySetCancelled = 1;
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

}  // namespace kv
