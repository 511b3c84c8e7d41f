// The rear view (camera 6) whole and zoomed, the crack picture beside a
// line-scan picture, the key command that opens the crack view, and the
// magnifier glasses of the line-scan windows.
#include "imaging/linescan.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/view_state.h"

#include <QPainter>

namespace kv {

// Each rear draw fills this through LoadRear and frees it after painting. RearViewPaintedNeutral
// reads its paint fields between draws.
Bitmap RearViewBitmap;
Bitmap CrackViewBitmap;
// RenderRearViewZoomed writes its cut width and height back here, so a region once narrowed stays
// so until it is set again.
RearZoomValues RearViewZoomRect;
std::array<LinescanMagnifierValues, 2> LinescanMagnifierState;

namespace {

// Marks a camera's brightness or contrast as not chosen: the bitmap then keeps the value it
// already has.
constexpr int kNotSet = 9999;

// The rear view's paint values: its brightness stays the picture's own while
// the roadway colour correction is open.
void RearPaintValues(Bitmap& b) {
  // The camera arrays count from 0, so [5] is camera 6. The setter runs only when the value
  // differs.
  if (RoadwayCorrectionOpen != 1 && CameraBrightness[5] != kNotSet && ImgGetPaintBrightness(b) != CameraBrightness[5])
    ImgSetPaintBrightness(b, CameraBrightness[5]);
  // Contrast does not depend on RoadwayCorrectionOpen, so a chosen contrast applies even while
  // that window is open.
  if (CameraContrast[5] != kNotSet && ImgGetPaintContrast(b) != CameraContrast[5])
    ImgSetPaintContrast(b, CameraContrast[5]);
}

// Loads the camera-6 picture of an entry into RearViewBitmap, the load
// result in the camera-6 status; the path, or empty for an entry not in the log.
std::string LoadRear(int32_t index, const QImage* client) {
  const ImageLogTable& log = ImageLogTables[kLogCamera6];
  // Callers judge the load by CameraLoadStatus[5], not by the returned path, so it must be set
  // here too. CameraImagePath[5] keeps its earlier value.
  if (index < 0 || index >= log.count) {
    ImgFreeBitmap(RearViewBitmap);
    CameraLoadStatus[5] = kImgNoFile;
    return std::string();
  }
  const std::string path = FindPathNoCase(ImageFilePath(kLogCamera6, CurrentSet, log.entries[size_t(index)].image));
  // Stored before the load, so it names the file tried even when loading fails.
  CameraImagePath[5] = path;
  CameraLoadStatus[5] = LinescanLoadFile(path, RearViewBitmap, client ? client->width() : 0,
                                         client ? client->height() : 0);
  return path;
}

// Gives nullptr for a missing and for a null image alike, so callers need one test before they
// open a QPainter, which cannot begin on a null image.
QImage* Client(PictureWindow w) {
  QImage* img = windows::PictureWindowImage(w);
  return img && !img->isNull() ? img : nullptr;
}

// The glass magnifies the composite of the same slot, not the window's pixels. The result is 0 in
// every case; only m.on tells whether a glass was made.
int CreateGlass(int slot, PictureWindow window) {
  QImage* client = Client(window);
  if (!client) return 0;
  LinescanMagnifierValues& m = LinescanMagnifierState[size_t(slot)];
  const int w = client->width(), h = client->height();
  m.size = LinescanMagnifierSize(w, h);
  if (ImgStartMagnifier(m.glass, LinescanComposite[size_t(slot)].bitmap, QRect(0, 0, w, h), m.size, m.size, 230,
                        0x00808080) != kImgSuccess)
    return 0;
  // A deep copy, so later painting into the window image does not change it.
  m.snapshot = client->copy();
  m.on = 1;
  return 0;
}

int DestroyGlass(int slot, PictureWindow window) {
  LinescanMagnifierValues& m = LinescanMagnifierState[size_t(slot)];
  // A second call, or one without a glass, ends here and presents nothing.
  if (m.on != 1) return 0;
  m.snapshot = QImage();
  ImgStopMagnifier(m.glass);
  m.on = 0;
  windows::PresentPictureWindow(window);
  return 0;
}

// Changes visibility only: m.on, the snapshot and the glass stay until DestroyGlass.
int ShowGlass(int slot, PictureWindow window, int shown) {
  ImgShowMagnifier(LinescanMagnifierState[size_t(slot)].glass, shown ? 1 : 0);
  windows::PresentPictureWindow(window);
  return 0;
}

int MoveGlass(int slot, PictureWindow window, int x, int y) {
  ImgMoveMagnifier(LinescanMagnifierState[size_t(slot)].glass, x, y);
  windows::PresentPictureWindow(window);
  return 0;
}

}  // namespace

// Runs RearPaintValues on a scratch bitmap holding only the three paint fields, so the answer
// follows the same rules as the draw while RearViewBitmap stays unchanged.
bool RearViewPaintedNeutral() {
  Bitmap b;
  b.paintBrightness = RearViewBitmap.paintBrightness;
  b.paintContrast = RearViewBitmap.paintContrast;
  b.paintColor = RearViewBitmap.paintColor;
  RearPaintValues(b);
  return RearViewCorrectionOpen != 1 && b.paintBrightness == kNeutralBrightness &&
         b.paintContrast == kNeutralContrast && b.paintColor == kNeutralColor;
}

int RenderRearViewImage(int32_t index) {
  const ImageLogTable& log = ImageLogTables[kLogCamera6];
  // Set before the load, so CurrentImage moves on even when the picture cannot be loaded; the
  // zoomed draw leaves it alone.
  if (index >= 0 && index < log.count) CurrentImage = log.entries[size_t(index)].image;
  QImage* client = Client(PictureWindow::BackView);
  const std::string path = LoadRear(index, client);
  Bitmap& b = RearViewBitmap;
  // A failed load leaves the window's previous picture in place and presents nothing.
  if (CameraLoadStatus[5] < 0) return 0;
  RearPaintValues(b);
  if (RearViewCorrectionOpen == 1 && ContainsNoCase(path, RearViewCorrectedPath, int(path.size())) != 0)
    ApplyRearViewColorCorrection(path);
  if (client) {
    QPainter p(client);
    ImgPaint(p, b, nullptr, QRect(0, 0, client->width(), client->height()));
  }
  ImgFreeBitmap(b);
  windows::PresentPictureWindow(PictureWindow::BackView);
  return 0;
}

int RenderRearViewZoomed(int32_t index) {
  RearZoomValues& z = RearViewZoomRect;
  // Keeps the corner and shortens the side: x 0.75 with width 0.5 reaches 1.25, so width becomes
  // 0.25.
  if (z.x + z.width > 1.0) z.width = 1.0 - z.x;
  if (z.y + z.height > 1.0) z.height = 1.0 - z.y;
  QImage* client = Client(PictureWindow::BackView);
  LoadRear(index, client);
  Bitmap& b = RearViewBitmap;
  if (CameraLoadStatus[5] < 0) return 0;
  RearPaintValues(b);
  // Fractions apply to the size of the bitmap as loaded and are truncated: with b.width 1000, x
  // 0.75 and width 0.25 give left 750 and 250 columns.
  const int left = int(b.width * z.x), top = int(b.height * z.y);
  const QRect source(left, top, int(b.width * z.width), int(b.height * z.height));
  // A region narrower than one pixel truncates to an empty rectangle and is not painted, but the
  // bitmap is still freed.
  if (client && !source.isEmpty()) {
    QPainter p(client);
    ImgPaint(p, b, &source, QRect(0, 0, client->width(), client->height()));
  }
  ImgFreeBitmap(b);
  windows::PresentPictureWindow(PictureWindow::BackView);
  return 0;
}

int RenderLinescanCrackImage(int32_t index) {
  QImage* client = Client(PictureWindow::Crack);
  if (!client) return 0;
  const int w = client->width(), h = client->height();
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  Bitmap& b = CrackViewBitmap;
  // An index outside the log keeps this value and so ends in the "NA" branch, like a file that
  // fails to load.
  int r = kImgNoFile;
  if (index >= 0 && index < log.count) {
    const std::string picture = ImageFilePath(kLogCamera7, CurrentSet, log.entries[size_t(index)].image);
    // The log holds no crack names: the name is derived from the line-scan picture's path, then
    // looked up whatever its case.
    r = LinescanLoadFile(FindPathNoCase(LinescanCrackPath(picture)), b, w, h);
  }
  QPainter p(client);
  if (r == kImgSuccess) {
    // A flipped set's crack picture is turned like its line-scan picture.
    if (LinescanFlipped[0] == 1) ImgFlipBitmapAsDecoded(b);
    // The crack picture shares camera 7's settings, index [6], with no test for an open correction
    // window.
    if (CameraBrightness[6] != kNotSet && ImgGetPaintBrightness(b) != CameraBrightness[6])
      ImgSetPaintBrightness(b, CameraBrightness[6]);
    if (CameraContrast[6] != kNotSet && ImgGetPaintContrast(b) != CameraContrast[6])
      ImgSetPaintContrast(b, CameraContrast[6]);
    ImgPaint(p, b, nullptr, QRect(0, 0, w, h));
    ImgFreeBitmap(b);
  } else {
    // Covers the crack picture of an earlier entry, which would otherwise stay on show.
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    const QFontMetrics m(p.font());
    p.setPen(Qt::black);
    // The text starts at the window's middle rather than being centred on it: in a 400 x 300
    // window its top left corner is (200, 150).
    p.drawText(QRect(w / 2, h / 2, m.horizontalAdvance("NA") + 2, m.height()), Qt::AlignLeft | Qt::AlignTop, "NA");
  }
  // The painter lives as long as the function, so it is ended by hand before the image is
  // presented.
  p.end();
  windows::PresentPictureWindow(PictureWindow::Crack);
  return 0;
}

int RedrawLinescanImage() {
  if (CameraShown[6] != 1) {
    ShowMessage(MainWindowHandle, "ERROR. Open Linescan Image First", "");
    return 0;
  }
  // The window comes before the draw, because RenderLinescanCrackImage returns at once without a
  // window image.
  if (ImageWindowOpenFlags.crack != 1) windows::CreateCrackWindow();
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7]);
  return 0;
}

int LinescanMagnifierSize(int w, int h) {
  // For 1000 x 500 the side is 200; for 150 x 500 it is cut from 200 to 150.
  int size = int(0.4 * h);
  if (size > w) size = w;
  return size;
}

// Slot and window must stay paired, 0 with LineScan and 1 with Opposite, since the slot also picks
// the composite.
int CreateLinescanMagnifier() { return CreateGlass(0, PictureWindow::LineScan); }
int DestroyLinescanMagnifier() { return DestroyGlass(0, PictureWindow::LineScan); }
int StartStopLinescanMagnifier(int shown) { return ShowGlass(0, PictureWindow::LineScan, shown); }
int MoveLinescanMagnifier(int x, int y) { return MoveGlass(0, PictureWindow::LineScan, x, y); }
// Hands the glass the composite as it now stands; unlike showing or moving, this does not present
// the window.
int UpdateLinescanMagnifierBitmap() {
  ImgUpdateMagnifier(LinescanMagnifierState[0].glass, LinescanComposite[0].bitmap, 1);
  return 0;
}
int CreateOppositeMagnifier() { return CreateGlass(1, PictureWindow::Opposite); }
int DestroyOppositeMagnifier() { return DestroyGlass(1, PictureWindow::Opposite); }
int StartStopOppositeMagnifier(int shown) { return ShowGlass(1, PictureWindow::Opposite, shown); }
int MoveOppositeMagnifier(int x, int y) { return MoveGlass(1, PictureWindow::Opposite, x, y); }
int UpdateOppositeMagnifierBitmap() {
  ImgUpdateMagnifier(LinescanMagnifierState[1].glass, LinescanComposite[1].bitmap, 1);
  return 0;
}

}  // namespace kv
