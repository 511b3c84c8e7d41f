// The brightness/contrast panel IMAGE_CONTROL_1 of the digital image window:
// one camera's paint brightness and contrast raised or lowered, every image
// window redrawn after each button.
#include "viewer/picture_controls.h"

#include "imaging/settings.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "viewer/image_window.h"
#include "viewer/services.h"

#include <QWidget>

#include <algorithm>

namespace kv {

// The camera whose values the open panel's buttons change, counted from 1. OpenImageControlPanel
// sets it before it creates the dialog.
int32_t ImageControlCamera = 1;
// Null while no panel is open. Closing by code, by the Close message and by Destroy each clear it,
// so it does not point at a destroyed dialog.
Dialog* ImageControlHandle = nullptr;

namespace {

constexpr int kLabel = 1952;
constexpr int kBrightUp = 1950, kBrightDown = 1951, kContrastUp = 1953, kContrastDown = 1954, kDefault = 2040;
constexpr int32_t kPaintLimit = 1000;

// A camera never drawn yet still holds the "not set" mark; a step starts
// from the neutral paint value, not from the mark.
constexpr int32_t kNotSet = 9999;
// Without the test for the mark, 9999 - 10 would be clamped to 1000 and the first step down would
// jump to full brightness. With it the step starts at 0 and gives -10. Near the end of the range
// 995 + 10 stops at 1000.
int32_t ImageControlPanelStepped(int32_t value, int by) {
  if (value == kNotSet) value = 0;
  return std::clamp(value + by, -kPaintLimit, kPaintLimit);
}

}  // namespace

const DialogTemplate& ImageControl1Template() {
  static const DialogTemplate t{"IMAGE_CONTROL_1",
                                "",
                                40,
                                82,
                                {
                                    {Ctl::Static, kLabel, "", 2, 2, 36, 9, false, false, false, true},
                                    {Ctl::Button, kBrightUp, "Bright +", 2, 13, 36, 12},
                                    {Ctl::Button, kBrightDown, "Bright -", 2, 26, 36, 12},
                                    {Ctl::Button, kContrastUp, "Cont.+", 2, 39, 36, 12},
                                    {Ctl::Button, kContrastDown, "Cont.-", 2, 52, 36, 12},
                                    {Ctl::Button, kDefault, "Default", 2, 65, 36, 12},
                                }};
  return t;
}

// The first four cameras have consecutive ids, 40174 giving 1 and 40177 giving 4; cameras 5 and 6
// have separate ones. 0 means the command belongs to no camera.
int ImageControlCameraOfCommand(int id) {
  if (id >= 40174 && id <= 40177) return id - 40173;
  if (id == 40183) return 5;
  if (id == 40197) return 6;
  return 0;
}

// True says that the id is one of the panel's buttons, not that a value changed: a camera outside
// 1 to 6 also returns true, with nothing written. The range test must stay ahead of the array
// accesses, which use camera - 1.
bool ApplyImageControlButton(int id, int camera) {
  if (id != kBrightUp && id != kBrightDown && id != kContrastUp && id != kContrastDown && id != kDefault) return false;
  if (camera < 1 || camera > 6) return true;
  int32_t& brightness = CameraBrightness[size_t(camera - 1)];
  int32_t& contrast = CameraContrast[size_t(camera - 1)];
  switch (id) {
    case kBrightUp: brightness = ImageControlPanelStepped(brightness, 10); break;
    case kBrightDown: brightness = ImageControlPanelStepped(brightness, -10); break;
    case kContrastUp: contrast = ImageControlPanelStepped(contrast, 10); break;
    case kContrastDown: contrast = ImageControlPanelStepped(contrast, -10); break;
    default:
      // "Default" sets 10 and 100, which differs from the neutral 0 that steps take for a camera
      // not yet set.
      brightness = 10;
      contrast = 100;
      break;
  }
  return true;
}

void PlaceImageControlPanel() {
  if (!ImageControlHandle || !ImageWindowHandle) return;
  // At the image window's left edge, 40 pixels below its top.
  const Rect r = WindowRectOf(ImageWindowHandle);
  ImageControlHandle->Move(r.left, r.top + 40);
}

bool ImageControl1DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      const Rect r = WindowRectOf(ImageWindowHandle);
      // Moves dlg itself instead of calling PlaceImageControlPanel, because ImageControlHandle is
      // assigned after CreateModelessDialog has returned.
      if (ImageWindowHandle) dlg.Move(r.left, r.top + 40);
      return true;
    }
    case DlgMsg::Command:
      if (!ApplyImageControlButton(id, ImageControlCamera)) return true;
      StepOrRefreshImages(-1, 0, CurrentImage);
      return true;
    case DlgMsg::Close:
      // Compared with this dialog first, so that a message for an older panel cannot clear the
      // handle of a newer one.
      if (ImageControlHandle == &dlg) ImageControlHandle = nullptr;
      DestroyDialog(&dlg);
      return true;
    case DlgMsg::Destroy:
      if (ImageControlHandle == &dlg) ImageControlHandle = nullptr;
      return true;
    default: return false;
  }
}

void CloseImageControlPanel() {
  if (!ImageControlHandle) return;
  Dialog* d = ImageControlHandle;
  // Cleared before the destruction, so code reached from DestroyDialog already finds no open
  // panel.
  ImageControlHandle = nullptr;
  DestroyDialog(d);
}

int OpenImageControlPanel(int camera) {
  // One panel at a time: the open one goes first.
  CloseImageControlPanel();
  ImageControlCamera = camera;
  ImageControlHandle = CreateModelessDialog(ImageWindowHandle, ImageControl1Template(), ImageControl1DlgProc);
  // On failure the old panel is already gone and ImageControlCamera keeps the new number.
  if (!ImageControlHandle) return 1;
  ImageControlHandle->SetText(kLabel, Format("%d", camera));
  if (ImageWindowHandle) ImageWindowHandle->update();
  return 0;
}

}  // namespace kv
