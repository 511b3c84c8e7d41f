// The mouse over the distress list: marking by clicks, the column toggles,
// the cell editor, and with follow on the images of the clicked record.
#include "distress/cell_edit.h"
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/settings.h"

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

DistressListClickCallTable DefaultDistressListClickCalls() {
  DistressListClickCallTable t;
  t.displayImages = DisplayImagesAtImage;
  t.drawOverlay = DrawDistressOverlay;
  return t;
}

DistressListClickCallTable DistressListClickCalls = DefaultDistressListClickCalls();

namespace {

// A sample that ran past its stop distance must be ended before the list
// moves the images.
bool RefusedBySample() {
  if (StopReached != 1) return false;
  ShowMessage(MainWindowHandle, "NOTE: Sample Length Reached. End Sample First");
  return true;
}

void ResetImageSourceFields() {
  Dialog* panel = DigitizePanelHandle;
  if (!panel) return;
  if (panel->HasControl(1034)) panel->SetText(1034, ViewerOptions.firstImageText1034);
  if (panel->HasControl(1035)) panel->SetText(1035, ViewerOptions.firstImageText1035);
}

}  // namespace

int DistressListLeftDown(int x, int y, bool shift, bool ctrl) {
  if (RefusedBySample()) return 1;
  const bool follow = DistressList().LeftDown(x, y, shift, ctrl);
  if (!follow || DistressFollowOff != 0 || DistressMarkedTo < 0 || DistressMarkedTo >= DistressCount) return 0;
  const DistressRecord& r = DistressTable[size_t(DistressMarkedTo)];
  const DistressListClickCallTable& call = DistressListClickCalls;
  // CameraShown is indexed from camera 1: the line-scan camera 7 is entry 6.
  if (CameraShown[6] == 1) {
    SkipNextDistressFollow = 1;
    call.displayImages(r.StartImage, 0, r.Set, 0);
  } else if (ImageWindowOpenFlags.digitalImage == 1) {
    ResetImageSourceFields();
    SkipNextDistressFollow = 1;
    call.displayImages(r.StartImage, 0, r.Set, 1);
    call.drawOverlay(CurrentImage, CurrentImage, DistressCurrentSet);
  }
  return 0;
}

int DistressListRightDown(WindowHandle window, int x, int y) {
  if (RefusedBySample()) return 1;
  RecordListWindow& list = DistressList();
  const int32_t r = list.RowAtY(y);
  if (r < DistressCount) list.MarkOnly(r);
  SelectedDistressRecord = DistressMarkedFrom;
  list.DropHiddenMarkedFields();
  EditDistressCell(window, x, y);
  return 0;
}

}  // namespace kv
