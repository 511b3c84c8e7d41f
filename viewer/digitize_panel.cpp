// The control panel DIGITIZE_CONTROL: every request to move the
// synchronised image windows passes it. It refuses a request while a
// section message is pending, the distance target is reached or a stop flag
// is set, crosses into the next or previous record where the position
// status panel marked a boundary, and otherwise steps. It also switches the
// cameras on and off, opens the location search, prints the pictures,
// toggles the zoomed view and jumps to the opposite direction of travel.
#include "viewer/services.h"

#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/shell_dialogs.h"
#include "viewer/image_window.h"
#include "viewer/play_buttons.h"
#include "viewer/location_search.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <QCursor>

namespace kv {

ImageWindowFlags ImageWindowOpenFlags;
Dialog* DigitizePanelHandle = nullptr;

PlaybackValues PlaybackSteps;
int32_t LastStepDirection = 0;
int32_t ShowCalibrationLines = 0;
int32_t DigitizePanelOpen = 0;
int32_t VtrControlMode = 0;
int32_t PanelStepBusy = 0;
PointerPosition LocationPointer;
DigitizePanelCompanionCalls DigitizePanelCompanions{CreateLinescanWindow, CreateBackViewWindow,
                                                    ClosePanelPictureWindows};

namespace {

// The camera buttons: camera 5, 1, 2 in the first row, 6, 3, 4 in the
// second, 7, the 360-degree camera and the opposite direction in the third.
struct CameraButton {
  int id;
  int camera;
};
constexpr CameraButton kCameraButtons[] = {{1963, 5}, {1888, 1}, {1889, 2}, {1964, 6}, {1890, 3},
                                           {1891, 4}, {1965, 7}, {1966, 8}, {1967, 9}};
// Controls that the panel holds for commands nothing gives in this build.
constexpr int kHiddenControls[] = {1702, 1012, 1024, 1270, 1703, 1233, 1234, 1250, 1251, 1034, 1035};
constexpr int kKeyControl = 1;

bool DigitizePanelShown(int camera) { return CameraShown[size_t(camera - 1)] == 1; }

void SetButton(Dialog& dlg, int id, int camera, bool on) {
  dlg.SetText(id, on ? std::string(1, char('0' + camera)) : std::string(" "));
}

int32_t FoundOrSecond(int i) { return i < 0 ? 1 : i; }

bool OpenImageWindowIfClosed() {
  if (ImageWindowOpenFlags.digitalImage == 1) return true;
  if (CreateImageWindow() != 0) return false;
  ImageWindowOpenFlags.digitalImage = 1;
  return true;
}

// Cameras 1, 2 and 5 of the digital image window.
void ToggleRoadwayCamera(Dialog& dlg, int id, int camera) {
  OpenImageWindowIfClosed();
  const bool on = !DigitizePanelShown(camera);
  SetButton(dlg, id, camera, on);
  CameraShown[size_t(camera - 1)] = on ? 1 : 0;
  if (on) CurrentLogIndexes[size_t(camera - 1)] = FoundOrSecond(FindImageInLog(camera - 1, CurrentImage, 0));
  StepOrRefreshImages(-1, 0, CurrentImage);
  MatchCalibrationToCameras();
  if (camera != 5) ClearLocationCalibration();
}

void ToggleZoom(Dialog& dlg) {
  if (ImageZoomJustMarked == 1) {
    ImageZoomJustMarked = 0;
    dlg.SetText(1702, "Zoom Out");
  } else if (ImageZoomRect.x + ImageZoomRect.y + ImageZoomRect.width + ImageZoomRect.height == 0) {
    ShowMessage(MainWindowHandle,
                "Mark a region on the image to zoom. To mark a region on the image\n"
                "hold down the SHIFT key as you press the left mouse button at \n"
                "the top-left corner of the region to zoom and drag the mouse cursor\n"
                "to the bottom-right corner of the region. Release mouse button and\n"
                "SHIFT key when done.");
  } else {
    ImageZoomShown = ImageZoomShown == 0 ? 1 : 0;
    dlg.SetText(1702, ImageZoomShown == 1 ? "Zoom Out" : "Zoom In");
  }
  StepOrRefreshImages(-1, 0, CurrentImage);
}

// The same milepoint of the same road in the opposite direction of travel.
void ChangeDirection() {
  if (SkipPanelRecordMark() != 0) return;
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return;
  SetOppositeDirectionRequest(RoadSectionTable[size_t(CurrentRecord)], CurrentMilepoint, BuildLocationSwitches());
  if (FindRecordAtLocation() >= 0) {
    LocationRaiseWindows = 0;
    GoToLocation();
  }
}

void Find() {
  const QPoint at = QCursor::pos();
  LocationPointer = {at.x(), at.y(), 1};
  EnterLocation();
}

void Digitize() {
  if (ImageWindowOpenFlags.digitalImage != 1) return;
  if (VtrControlMode == 0) {
    StepOrRefreshImages(-1, 0, CurrentImage);
    return;
  }
  // The automatic digitizing: no video recorder is driven by this build.
  OpenDigitizeAutoDialog(DigitizePanelHandle ? DigitizePanelHandle->Window() : nullptr);
}

// The one place where the panel's buttons are handled.
bool PanelCommand(Dialog& dlg, int id) {
  switch (id) {
    case kStepForwardRequest:
    case kStepBackRequest: DigitizePanelStepRequest(id, true); return true;
    case 1711: Find(); return true;
    case 1948: ChangeDirection(); return true;
    case 2049: above::PrintCameraImages(); return true;
    case 1888: ToggleRoadwayCamera(dlg, id, 1); return true;
    case 1889: ToggleRoadwayCamera(dlg, id, 2); return true;
    case 1963: ToggleRoadwayCamera(dlg, id, 5); return true;
    case 1890:
    case 1891: OpenImageWindowIfClosed(); return true;
    // Cameras 6 and 7 live in the back-view and line-scan windows.
    case 1964:
    case 1965: return PanelPictureCameraButton(dlg, id);
    case kPanel360Button: Panel360Button(dlg); return true;
    case kPanel3DButton: Panel3DButton(dlg); return true;
    case 1967: return true;
    case 1702: ToggleZoom(dlg); return true;
    case 1012: Digitize(); return true;
    case 1024: SetRefreshImageLogPaths(); return true;
    case 1270: OpenDigitizeLayoutDialogs(dlg.Window()); return true;
    case 1703: RunLrsTestRequest(); return true;
    case 1233: dlg.SetText(1234, "0"); return true;
    case 1250:
    case 1251: return true;
    default: return false;
  }
}

void InitPanel(Dialog& dlg) {
  dlg.SetEditLimit(kPanelSkipField, 19);
  dlg.SetText(1034, ViewerOptions.imageControlPanelGetImagesFromTextField);
  dlg.SetText(1035, ViewerOptions.imageControlPanelTextField1035);
  dlg.SetText(kPanelSkipField, Format("%d", ViewerOptions.imageControlPanelSkipDistanceFeetField2203));
  dlg.SetText(1234, "0");
  VtrControlMode = 0;
  // The operator steps the pictures with the panel: windows opening later
  // keep off it as off the pictures.
  SetCoverWorth(dlg.Window(), CoverWorth::Watched);
  const SavedRect& r = ViewerOptions.imageControlPanelRect;
  // The panel keeps the size of its layout; only its place is restored.
  if (r.width > 0 && r.height > 0) dlg.PlaceOpening(r.x, r.y, false);
  for (int id : kHiddenControls) dlg.ShowControl(id, false);
  InstallPlayControls(dlg);
  dlg.FocusControl(kKeyControl);
  for (const CameraButton& b : {kCameraButtons[0], kCameraButtons[1], kCameraButtons[2], kCameraButtons[3]})
    SetButton(dlg, b.id, b.camera, DigitizePanelShown(b.camera));
  CameraShown[2] = CameraShown[3] = 0;
  dlg.SetText(1890, " ");
  dlg.SetText(1891, " ");
  // The line scan alone needs no digital image window.
  bool roadway = false;
  for (int c = 0; c < 5; ++c) roadway = roadway || CameraShown[size_t(c)] == 1;
  if (roadway) OpenImageWindowIfClosed();
  if (DigitizePanelShown(6) && DigitizePanelCompanions.createBackViewWindow) DigitizePanelCompanions.createBackViewWindow();
  SetButton(dlg, 1965, 7, DigitizePanelShown(7));
  for (int id : {1966, 1967}) dlg.SetText(id, " ");
  InitPanelViewButtons(dlg);
  // The windows opened show the picture on show at once, not white until
  // the first step; the line scan's first draw must not move the image.
  const int32_t image = CurrentImage;
  if (DigitizePanelShown(7)) {
    const int32_t i = FindImageInLinescanLog(image, -1);
    CurrentLogIndexes[kLogCamera7] = i < 0 ? 0 : i;
  }
  if (DigitizePanelCompanions.createLinescanWindow) DigitizePanelCompanions.createLinescanWindow();
  CurrentImage = image;
  if (CurrentSet > 0 && (roadway || DigitizePanelShown(6) || DigitizePanelShown(7))) DisplayImagesAtImage(image, -1, CurrentSet, 1);
}

void ClosePanel(Dialog& dlg) {
  dlg.ShowNormal();
  const Rect r = dlg.WindowRect();
  ViewerOptions.imageControlPanelRect = {r.width, r.height, r.left, r.top};
  ViewerOptions.imageControlPanelTextField1035 = dlg.GetText(1035, 99);
  ViewerOptions.imageControlPanelGetImagesFromTextField = dlg.GetText(1034, 99);
  ViewerOptions.imageControlPanelSkipDistanceFeetField2203 = ParseInt32(dlg.GetText(kPanelSkipField, 19));
  CloseImageWindow();
  for (Dialog* d : OpenModelessDialogs())
    if (d != &dlg && d->Name() == "DisplayVideoTC") d->CloseBox();
  DigitizePanelHandle = nullptr;
  DigitizePanelOpen = 0;
  DestroyDialog(&dlg);
  if (DigitizePanelCompanions.closeCompanionWindows) DigitizePanelCompanions.closeCompanionWindows();
}

// The request table: what differs between the forward and back requests
// and between a button press and a message.
void StepRequest(bool forward, bool fromButton) {
  // 1. The deferred full line-scan picture of the last step is not wanted.
  if (DigitizePanelShown(7)) KillTimer(MainWindowHandle, 26);
  // 2. Stepping never writes over a survey picture: every saving option of
  // the colour correction and every shifted save ends here.
  DisplayDriverCalls.switchOffCorrectionSaving();
  ImageShiftSaveFlags = {0, 0, 0};
  // 3.
  if (!fromButton) PlaybackStopFlags[forward ? 1 : 0] = 0;
  // 4.
  PlaybackSteps.direction = forward ? 0 : 1;
  LastStepDirection = forward ? 0 : -1;
  // 5. Refused requests do nothing more.
  if (SectionMessageState != 0 || DistanceTargetReached == 1) return;
  if (forward && PlaybackStopFlags[0] != 0) return;
  if (!forward && !fromButton && PlaybackStopFlags[1] != 0) return;
  // 6.
  if (fromButton && ImageZoomJustMarked == 1) {
    ImageZoomJustMarked = 0;
    if (DigitizePanelHandle && DigitizePanelHandle->HasControl(1702)) DigitizePanelHandle->SetText(1702, "Zoom Out");
  }
  // 7.
  const RecordBoundaryMarkValues& marks = LinescanWindowStep == 1 ? LinescanStepMarks : RecordBoundaryMarks;
  const BoundaryMark& mark = forward ? marks.forward : marks.back;
  if (mark.mark == 1) {
    const int neighbour = forward && !DigitizePanelShown(7) ? 0 : -1;
    DisplayImagesAtImage(mark.image, neighbour, mark.set, 1);
  } else if (mark.mark == 2) {
    StepOrRefreshImages(-1, 0, CurrentImage);
  } else {
    StepOrRefreshImages(forward ? 0 : 1, 0, CurrentImage);
  }
  // 8.
  if (fromButton) PlaybackSteps.steps = {0, 0};
  else ++PlaybackSteps.steps[forward ? 0 : 1];
  above::DrawActiveDistressLegend();
  if (SectionMessageState == 1) {
    ShowMessage(nullptr, SectionMessageText);
    SectionMessageState = 2;
  }
  if (ShowCalibrationLines == 1) DrawCurrentCalibration();
}

}  // namespace

const DialogTemplate& DigitizeControlTemplate() {
  static const DialogTemplate t{"DIGITIZE_CONTROL",
                                "Digitized Image Control",
                                290,
                                118,
                                {
                                    {Ctl::Button, kStepForwardRequest, ">>", 4, 4, 22, 20},
                                    {Ctl::Button, kStepBackRequest, "<<", 30, 4, 22, 20},
                                    {Ctl::Static, -1, "Skip", 74, 9, 18, 9},
                                    {Ctl::Edit, kPanelSkipField, "0", 94, 7, 34, 12},
                                    {Ctl::Static, -1, "feet", 130, 9, 18, 9},
                                    {Ctl::Button, 1711, "Find", 152, 6, 34, 14},
                                    {Ctl::Button, 1948, "Change Dir.", 190, 6, 52, 14},
                                    {Ctl::Button, 2049, "Print", 246, 6, 40, 14},
                                    {Ctl::Button, 1963, "", 4, 32, 10, 10},
                                    {Ctl::Button, 1888, "", 16, 32, 10, 10},
                                    {Ctl::Button, 1889, "", 28, 32, 10, 10},
                                    {Ctl::Button, 1964, "", 4, 44, 10, 10},
                                    {Ctl::Button, 1890, "", 16, 44, 10, 10},
                                    {Ctl::Button, 1891, "", 28, 44, 10, 10},
                                    {Ctl::Button, 1965, "", 4, 56, 10, 10},
                                    {Ctl::Button, 1966, "", 16, 56, 10, 10},
                                    {Ctl::Button, 1967, "", 28, 56, 10, 10},
                                    {Ctl::Button, 1702, "Zoom", 44, 32, 34, 14},
                                    {Ctl::Button, 1012, "Digitize", 82, 32, 40, 14},
                                    {Ctl::Button, 1024, "Save", 126, 32, 34, 14},
                                    {Ctl::Button, 1270, "Layout", 164, 32, 36, 14},
                                    {Ctl::Button, 1703, "Test", 204, 32, 34, 14},
                                    {Ctl::Button, 1233, "c", 242, 32, 12, 14},
                                    {Ctl::Edit, 1234, "0", 256, 33, 30, 12},
                                    {Ctl::Button, 1250, "Del", 44, 50, 24, 14},
                                    {Ctl::Button, 1251, "Del", 72, 50, 24, 14},
                                    {Ctl::Edit, 1034, "", 100, 51, 90, 12},
                                    {Ctl::Edit, 1035, "", 196, 51, 90, 12},
                                    // The key control: no size of its own,
                                    // it only takes the keyboard focus.
                                    {Ctl::Edit, kKeyControl, "", 92, 31, 0, 0},
                                    {Ctl::Edit, kPanelStatusLine, "", 4, 72, 282, 14},
                                }};
  return t;
}

bool DigitizeControlDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: InitPanel(dlg); return true;
    case DlgMsg::Close: ClosePanel(dlg); return true;
    case DlgMsg::Command:
      if (code != kNotifyClicked) return false;
      return PanelCommand(dlg, id);
    default: return false;
  }
}

int DigitizePanelStepRequest(int request, bool fromButton) {
  if (request != kStepForwardRequest && request != kStepBackRequest) return 0;
  const int32_t busy = PanelStepBusy;
  PanelStepBusy = 2;
  StepRequest(request == kStepForwardRequest, fromButton);
  PanelStepBusy = busy;
  return 0;
}

int SendPanelStepRequest(int request) { return DigitizePanelStepRequest(request, false); }

int OpenDigitizePanel() {
  if (DigitizePanelHandle) return 0;
  // The panel's procedure reports to the message line from its opening on.
  DigitizePanelHandle = CreateModelessDialog(MainWindowHandle, DigitizeControlTemplate(), DigitizeControlDlgProc);
  DigitizePanelOpen = DigitizePanelHandle ? 1 : 0;
  return DigitizePanelHandle ? 0 : 1;
}

}  // namespace kv
