// The lane mark of the line-scan window: Ctrl with the left button sets the
// lane edge nearest the press on the picture on show (the right edge in the
// window's right half, else the left one), the other edge staying as it is.
#include "viewer/picture_windows.h"

#include "distress/services.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <QImage>

namespace kv {

void LinescanLaneMark(int x, int) {
  int32_t skip = 0;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField))
    skip = ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
  if (skip != 0) {
    ShowMessage(MainWindowHandle, "WARNING. Must have 0 in Skip Box to change lane marking location");
    return;
  }
  const QImage* client = PictureWindowImage(PictureWindow::LineScan);
  if (!client || client->width() <= 0) return;
  const int w = client->width();
  const int32_t image = LinescanImageRange[0];
  // The edges the picture on show has now, whatever picture was looked up last.
  LaneEdgesForImage(image);
  const double at = double(x) / double(w);
  if (x >= w / 2) SetLaneMarksForImage(image, CurrentLaneEdges.left, at);
  else SetLaneMarksForImage(image, at, CurrentLaneEdges.right);
  LinescanThumbnailFirst = 1;
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7]);
  LinescanThumbnailFirst = 0;
}

}  // namespace kv
