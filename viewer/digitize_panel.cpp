// The control panel DIGITIZE_CONTROL as far as the image display uses it:
// the message line every loader and display writes to, the Skip field the
// display reads, and the digital image window it opens.
#include "viewer/services.h"

#include "imaging/services.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/image_window.h"
#include "viewer/settings.h"

namespace kv {

const DialogTemplate& DigitizeControlTemplate() {
  static const DialogTemplate t{"DIGITIZE_CONTROL", "Image Control", 260, 44,
                                {
                                    {Ctl::Static, -1, "Skip", 4, 6, 20, 9},
                                    {Ctl::Edit, kPanelSkipField, "0", 26, 4, 40, 12},
                                    {Ctl::Static, -1, "ft", 68, 6, 12, 9},
                                    {Ctl::Button, 1964, " ", 90, 4, 10, 10},
                                    {Ctl::Button, 1965, " ", 102, 4, 10, 10},
                                    {Ctl::Static, kPanelStatusLine, "", 4, 22, 252, 18},
                                }};
  return t;
}

bool DigitizeControlDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      dlg.SetEditLimit(kPanelSkipField, 19);
      bool roadway = false;
      for (int c = 0; c < 5; ++c) roadway = roadway || CameraShown[size_t(c)] == 1;
      if (roadway && ImageWindowOpenFlags.digitalImage == 0 && CreateImageWindow() == 0)
        ImageWindowOpenFlags.digitalImage = 1;
      OpenPanelPictureWindows(dlg);
      return true;
    }
    case DlgMsg::Command: return PanelPictureCameraButton(dlg, id);
    case DlgMsg::Close:
      DigitizePanelHandle = nullptr;
      CloseLinescanWindow();
      DestroyDialog(&dlg);
      return true;
    default:
      return false;
  }
}

int OpenDigitizePanel() {
  if (DigitizePanelHandle) return 0;
  // The panel's procedure reports to the message line from its opening on.
  DigitizePanelHandle = CreateModelessDialog(MainWindowHandle, DigitizeControlTemplate(), DigitizeControlDlgProc);
  return DigitizePanelHandle ? 0 : 1;
}

int StepOrRefreshImages(int direction, int, int32_t) {
  if (direction != -1) return SendPanelStepRequest(direction);
  RenderCameraImages(CurrentLogIndexes[0], CurrentLogIndexes[1], CurrentLogIndexes[2], CurrentLogIndexes[3],
                     CurrentLogIndexes[4], CurrentLogIndexes[5]);
  return 0;
}

}  // namespace kv
