// The calibrations on the screen: the markers and lines drawn into the
// digital image window, the name box IMAGE_CALIB_NAME, the down-view size
// dialog ID_DISTRESS_CALIBRATE and the main window's calibration commands.
#include "platform/message_box.h"
#include "roaddb/calibration_dialogs.h"
#include "platform/text.h"
#include "shell/hooks.h"
#include "viewer/calibrations.h"
#include "viewer/entry_dialogs.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"

#include <QImage>
#include <QPainter>

namespace kv {

namespace {

// Null while no name box exists. Both the Destroy message and CloseCalibrationNameBox clear it
// together with nameBoxOpen, so the pointer and the flag must change as a pair.
Dialog* g_nameBox = nullptr;

// Pen width 0 gives a one-pixel line at any scale. The colour follows the half of the marker last
// clicked, which SelectCalibrationMarkerAt keeps in whiteLines. A record with a zero client size
// yields no lines, so nothing is drawn.
void DrawQuadrilateral(QPainter& p, const ImageCalibrationRecord& r, int W, int H) {
  p.setPen(QPen(CalibrationState.whiteLines == 1 ? Qt::white : Qt::black, 0));
  for (const auto& l : CalibrationQuadrilateral(r, W, H)) p.drawLine(l[0], l[1], l[2], l[3]);
}

}  // namespace

// Draws the 6 by 6 markers of the stored calibrations straight into the image and ends at the
// first slot of kind 0. Slot 0, the current calibration, gets no marker.
int DrawAllCalibrations() {
  QImage* img = ImageWindowImage();
  if (!img) return 0;
  const int W = img->width(), H = img->height();
  for (int i = 1; i < kCalibrationSlots && ImageCalibrations[size_t(i)].kind != 0; ++i) {
    ImageCalibrationRecord& r = ImageCalibrations[size_t(i)];
    const MarkerRect m = CalibrationMarkerRect(r, W, H);
    // CalibrationMarkerAt tests clicks and hovering against this box, so a marker answers at the
    // place where it was last drawn.
    r.markerBox = {m.left, m.top, m.right, m.bottom};
    for (int dy = 0; dy < 6; ++dy)
      for (int dx = 0; dx < 6; ++dx) {
        const int x = m.left + dx, y = m.top + dy;
        // A marker can hang over the edge, or lie far outside when a record scales badly; setPixel
        // needs coordinates inside the image.
        if (x < 0 || y < 0 || x >= W || y >= H) continue;
        // The colours show what a click will choose. For a width marker at the left edge, rows 0
        // to 2 are white, as is column 5, and a click in those rows selects white lines; the rest
        // is black and selects black ones.
        img->setPixel(x, y, MarkerPixelWhite(r, W, dx, dy) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      }
  }
  return 0;
}

// Draws through the caller's painter and leaves the image's pixels alone. Kind is 0 while the
// shown cameras differ from the calibration's, which hides the lines until they match again.
void PaintCurrentCalibration(QPainter& p, int W, int H) {
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  if (r.kind <= 0) return;
  if (ShowCalibrationLines != 1 && r.armed != 1) return;
  DrawQuadrilateral(p, r, W, H);
}

// Unlike PaintCurrentCalibration, this draws into the image itself and asks neither
// ShowCalibrationLines nor armed.
int DrawCurrentCalibration() {
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  if (r.kind <= 0) return 0;
  QImage* img = ImageWindowImage();
  if (!img) return 0;
  {
    // The inner block ends the painter before the image is presented.
    QPainter p(img);
    DrawQuadrilateral(p, r, img->width(), img->height());
  }
  PresentImageWindow();
  return 0;
}

// --- The name box.

const DialogTemplate& ImageCalibNameTemplate() {
  static const DialogTemplate t{"IMAGE_CALIB_NAME", "", 120, 14, {{Ctl::Static, 2211, "", 2, 2, 116, 10}}};
  return t;
}

bool ImageCalibNameDlgProc(Dialog& dlg, DlgMsg msg, int, int) {
  if (msg == DlgMsg::Close) {
    CloseCalibrationNameBox();
    return true;
  }
  // Only the box now remembered may clear the state; a late Destroy from another one must not.
  if (msg == DlgMsg::Destroy && g_nameBox == &dlg) {
    g_nameBox = nullptr;
    CalibrationState.nameBoxOpen = 0;
  }
  return false;
}

void CloseCalibrationNameBox() {
  if (g_nameBox) DestroyDialog(g_nameBox);
  g_nameBox = nullptr;
  CalibrationState.nameBoxOpen = 0;
}

// Opens the box on reaching a marker whose calibration has a name and closes it once the point is
// off the markers. An open box is neither moved nor renamed meanwhile.
void ShowCalibrationNameAt(int x, int y) {
  const int i = CalibrationMarkerAt(x, y);
  if (i == 0) {
    if (CalibrationState.nameBoxOpen == 1) CloseCalibrationNameBox();
    return;
  }
  const ImageCalibrationRecord& r = ImageCalibrations[size_t(i)];
  if (CalibrationState.nameBoxOpen == 1 || r.name.empty()) return;
  g_nameBox = CreateModelessDialog(MainWindowHandle, ImageCalibNameTemplate(), ImageCalibNameDlgProc);
  if (!g_nameBox) return;
  CalibrationState.nameBoxOpen = 1;
  CalibrationState.nameBoxX = x;
  CalibrationState.nameBoxY = y;
  g_nameBox->SetText(2211, r.name);
  // The point is relative to the image window, so its corner is added, and 20 more downwards: a
  // window at 100, 50 and a point at 30, 40 give 130, 110.
  const Rect w = WindowRectOf(ImageWindowHandle);
  g_nameBox->Move(w.left + x, w.top + y + 20);
}

// --- The down-view image size.

const DialogTemplate& DistressCalibrateTemplate() {
  static const DialogTemplate t{"ID_DISTRESS_CALIBRATE",
                                "Down View Image Size",
                                170,
                                70,
                                {
                                    {Ctl::Static, -1, "Width (feet):", 8, 10, 70, 10},
                                    {Ctl::Edit, 2352, "", 84, 8, 70, 12},
                                    {Ctl::Static, -1, "Height (feet):", 8, 28, 70, 10},
                                    {Ctl::Edit, 2353, "", 84, 26, 70, 12},
                                    {Ctl::DefaultButton, 1, "OK", 30, 48, 46, 14},
                                    {Ctl::Button, 2, "Cancel", 94, 48, 46, 14},
                                }};
  return t;
}

bool DistressCalibrateDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Shown with two decimals, and OK reads the text back: a width of 12.346 left untouched is
      // stored as 12.35.
      dlg.SetText(2352, Format("%.2lf", DistressCalibrationSize.width));
      dlg.SetText(2353, Format("%.2lf", DistressCalibrationSize.height));
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        const double width = ParseDouble(dlg.GetText(2352, 11));
        // Both limits are inclusive. Width is checked and stored before height is looked at, so 12
        // and 2 store the width 12, report the height and keep the old one.
        if (width < 5 || width > 20) {
          ShowMessage(dlg.Window(), Format("ERROR. Invalid Width %.2lf", width), "");
        } else {
          DistressCalibrationSize.width = width;
          const double height = ParseDouble(dlg.GetText(2353, 11));
          if (height < 3 || height > 105) ShowMessage(dlg.Window(), Format("ERROR. Invalid HEIGTH %.2lf", height), "");
          else DistressCalibrationSize.height = height;
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int EnterDistressCalibrationSize(WindowHandle owner) {
  return RunModalDialog(owner, DistressCalibrateTemplate(), DistressCalibrateDlgProc);
}

// --- Recording a width calibration and measuring with slot 0.

int EnterCalibrationEntry(const std::string& prompt, std::string& text, double& value) {
  // EnterFeetLabel carries the prompt in and the typed label out. Unless the dialog ends with 1,
  // text and value stay as the caller had them.
  EnterFeetLabel = prompt;
  EnterFeetValue = 0.0;
  const WindowHandle owner = ImageWindowHandle ? ImageWindowHandle : MainWindowHandle;
  if (RunModalDialog(owner, EnterFeetTemplate(), EnterFeetDlgProc) != 1) return 1;
  text = EnterFeetLabel;
  value = EnterFeetValue;
  return 0;
}

// Returns 1, with nothing drawn or stored, when slot 0 can't measure: no kind, other cameras shown
// or an unusable size.
int ShowCalibrationMeasurement(int x1, int y1, int x2, int y2) {
  const ImageCalibrationRecord& r = ImageCalibrations[0];
  const CalibrationMeasurement m = MeasureWithCalibration(r, CameraShown, x1, y1, x2, y2, ImageWindowClientWidth(),
                                                          ImageWindowClientHeight());
  if (!m.measured) return 1;
  // The line measured: along the press row, or down the press column.
  if (MeasureDrawing.drawLine) {
    // Only the distance along one axis counts, so the line is drawn straight from the press point.
    // For a width, with lines of 400 and 600 pixels both 10 feet long, a press halfway between
    // them spans 500 pixels, and a 250-pixel drag gives 5 feet.
    if (r.kind == 1) MeasureDrawing.drawLine(x1, y1, x2, y1);
    else MeasureDrawing.drawLine(x1, y1, x1, y2);
  }
  (r.kind == 1 ? ImageMeasuredLengths.horizontal : ImageMeasuredLengths.vertical) = m.feet;
  // The stored length stays in feet; only this text turns to metres when MetricUnits is 1.
  ShowSignHeightResultBox(x2, y2, CalibrationMeasurementText(r.kind, m.feet));
  return 0;
}

void StartWidthCalibrationCommand() {
  if (ImageWindowOpenFlags.digitalImage != 1 || !ImageWindowHandle) {
    ShowMessage(MainWindowHandle, "ERROR. Open Image Window First", "");
    return;
  }
  // Refused without a message while a calibration is being recorded or the sign-height wizard is
  // open. Once accepted, slot 0 has kind 0 until the recording ends.
  if (!StartWidthCalibration(MeasureWizards.signHeightOpen == 1)) return;
  if (MeasureDrawing.writeInstruction) MeasureDrawing.writeInstruction(kCalibratingWidthText);
}

// True means the id belongs here, even if the command was refused or cancelled; false leaves it to
// the caller.
bool CalibrationCommand(int id) {
  switch (id) {
    case 40028: StartWidthCalibrationCommand(); return true;
    case 40191: DeleteAllCalibrations(); return true;
    case 40252: DeleteCurrentCalibration(); return true;
    case 40264: EnterDistressCalibrationSize(MainWindowHandle); return true;
    case 40119: FindImageByTimeCode(MainWindowHandle); return true;
    case 40016:
      // The video source's settings, over the open image window only.
      if (ImageWindowOpenFlags.digitalImage == 1)
        RunModalDialog(ImageWindowHandle, ImageSettingsTemplate(), ImageSettingsDlgProc);
      return true;
    case kOpenImageCalibrationCommand: LoadImageCalibrationDialog(MainWindowHandle); return true;
    case kSaveImageCalibrationCommand: SaveImageCalibrationDialog(MainWindowHandle); return true;
    default: return false;
  }
}

}  // namespace kv
