// The Print button of the image control panel: the page settings, the
// printer, and the page of the camera pictures on show.
#include "imagetools/export_walk.h"
#include "imagetools/image_library.h"
#include "imagetools/image_print.h"
#include "imagetools/image_print_dialog.h"
#include "imagetools/services.h"
#include "imagetools/settings.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "viewer/image_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QPainter>

#include <algorithm>

namespace kv {

namespace {

// Ties an edit control to its caption and, through a pointer to member, to the setting it edits,
// so one loop can fill the dialog and another can read it back.
struct Field {
  int id;
  const char* label;
  int32_t ImagePrintSet::*value;
};
// The order here is the order of the rows in the dialog. ImagePrintTemplate counts four rows, so a
// new entry needs its loop and the positions below it changed too.
constexpr Field kInchFields[] = {
    {kImagePrintLeftEdit, "Left Margin (inches)", &ImagePrintSet::leftMarginInDots},
    {kImagePrintTopEdit, "Top Margin (inches)", &ImagePrintSet::topMarginInDots},
    {kImagePrintWidthEdit, "Image Width (inches)", &ImagePrintSet::imageWidth},
    {kImagePrintHeightEdit, "Image Height (inches)", &ImagePrintSet::imageHeight},
};

}  // namespace

ImagePrintLocation ImagePrintCurrentLocation() {
  ImagePrintLocation p;
  p.distance = StatusTexts.distance;
  p.milepoint = StatusTexts.milepoint;
  p.latitude = StatusTexts.latitude;
  p.longitude = StatusTexts.longitude;
  p.heading = StatusTexts.heading;
  p.gradeCrossSlope = StatusTexts.gradeCrossSlope;
  // The search answers 0 when it succeeds and leaves the record number in FoundRecord; -1 makes
  // each field below keep its blank text.
  const int32_t record = FindRecordBySetImage(CurrentImage, CurrentSet) == 0 ? FoundRecord : -1;
  const int count = std::clamp(StatusPanelFieldCount, 0, 10);
  for (int i = 0; i < count; ++i) {
    const int field = StatusPanelFields[size_t(i)];
    // A field number out of range gets an empty caption but still takes its place, so the fields
    // after it stay in their columns.
    const std::string caption = field >= 0 && field < kFieldCount ? FieldCaptions[size_t(field)] : std::string();
    std::string text = " ";
    if (record >= 0 && record < RoadSectionCount && field >= 0 && field < kFieldCount) {
      FormatRecordField(field, record);
      // The formatted text arrives in the shared FieldText, so it is copied before the next field
      // is formatted.
      text = FieldText;
    }
    p.fields.emplace_back(caption, text);
  }
  return p;
}

namespace {

// One camera: its picture at the current entry of its log, loaded, given the
// camera's brightness and contrast, painted into its tile of the window and
// printed into its page rectangle. A picture that does not load leaves both
// blank.
void PrintCamera(PrinterContext& printer, const ImagePrintRect& page, const ImagePrintRect& tile,
                 QPainter* window, const QRect& client) {
  // Cameras count from 1, the logs and tables from 0: camera 6 uses index 5.
  const int k = page.camera;
  const int32_t image = LogImageAt(k - 1, ClampLogIndex(k - 1, CurrentLogIndexes[size_t(k - 1)]));
  Bitmap& b = ImageWorkBitmap;
  // No cover size is passed, so a JPEG is not decoded at a reduced scale before it is printed.
  if (LoadBitmapFile(FindPathNoCase(ImageFilePath(k - 1, CurrentSet, image)), b) != 1) {
    FreeBitmap(b);
    return;
  }
  // The work bitmap is shared by the cameras and keeps its paint values when freed, so those of
  // the previous camera may still be set. Both are adjusted before anything is painted.
  if (GetPaintBrightness(b) != CameraBrightness[size_t(k - 1)]) SetPaintBrightness(b, CameraBrightness[size_t(k - 1)]);
  if (GetPaintContrast(b) != CameraContrast[size_t(k - 1)]) SetPaintContrast(b, CameraContrast[size_t(k - 1)]);
  // Without a window to paint on, the picture is still printed.
  if (window) PaintBitmap(*window, b, QRect(tile.x, tile.y, tile.width, tile.height), &client);
  PrintBitmap(printer, b, page.x, page.y, page.width, page.height);
  FreeBitmap(b);
}

void SetImageWindowsOnTop(bool on) {
  if (ImageWindowHandle) SetWindowTopmost(ImageWindowHandle, on);
  if (WindowHandle panel = PositionPanelWindow()) SetWindowTopmost(panel, on);
}

}  // namespace

const DialogTemplate& ImagePrintTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_PRINT", "Print Image", 190, 132, {}};
    d.controls.push_back({Ctl::Static, -1, "Printer Dots per Inch", 8, 10, 100, 9});
    d.controls.push_back({Ctl::Edit, kImagePrintDpiEdit, "", 120, 8, 60, 13});
    for (int i = 0; i < 4; ++i) {
      // The rows start at 26, 42, 58 and 74; the last edit box ends at 87, above the check box at
      // 92.
      const int y = 26 + 16 * i;
      d.controls.push_back({Ctl::Static, -1, kInchFields[i].label, 8, y + 2, 100, 9});
      d.controls.push_back({Ctl::Edit, kInchFields[i].id, "", 120, y, 60, 13});
    }
    d.controls.push_back({Ctl::CheckBox, kImagePrintLocationBox, "Print Location Data", 8, 92, 120, 10});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 36, 112, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 104, 112, 50, 14});
    return d;
  }();
  return t;
}

// Edits ImagePrintSettings directly: Init fills the controls from it, OK writes them back, and
// Cancel leaves the lengths and the location choice alone. True means the message was handled.
bool ImagePrintDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  ImagePrintSet& s = ImagePrintSettings;
  switch (msg) {
    case DlgMsg::Init:
      // Must come before the lengths are shown, since they are divided by it.
      if (s.printerDotsPerInch <= 0) s.printerDotsPerInch = 600;
      dlg.SetText(kImagePrintDpiEdit, std::to_string(s.printerDotsPerInch));
      for (const Field& f : kInchFields) dlg.SetText(f.id, ImagePrintInchesText(s.*f.value, s.printerDotsPerInch));
      dlg.SetCheck(kImagePrintLocationBox, s.printLocationData == 1);
      // Cleared on opening because only Cancel sets it; PrintCameraImages reads this flag and not
      // the dialog's result.
      ImageExportDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Read first, as the lengths are converted with the new resolution: an entry of 1.5
        // becomes 900 dots at 600 but 450 at 300.
        s.printerDotsPerInch = ParseInt32(dlg.GetText(kImagePrintDpiEdit, 4));
        for (const Field& f : kInchFields)
          s.*f.value = ImagePrintInchesToDots(dlg.GetText(f.id, 4), s.printerDotsPerInch);
        s.printLocationData = dlg.IsChecked(kImagePrintLocationBox) ? 1 : 0;
        // A title from an earlier print does not carry over.
        s.title.clear();
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        ImageExportDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

// Runs the whole print: settings, printer choice, then one document of one page. The result is 0
// on every path, so it tells the caller nothing about success.
int PrintCameraImages() {
  if (ImageWindowOpenFlags.digitalImage != 1) return 0;
  std::array<bool, 6> shown{};
  bool any = false;
  // The inner assignment stores the camera's flag, and the same value is gathered into any.
  for (int c = 0; c < 6; ++c) any |= shown[size_t(c)] = CameraShown[size_t(c)] == 1;
  if (!any) return 0;
  RunModalDialog(DigitizePanelHandle ? DigitizePanelHandle->Window() : MainWindowHandle, ImagePrintTemplate(),
                 ImagePrintDlgProc);
  if (ImageExportDialogCancelled == 1) return 0;
  ImagePrintSet& s = ImagePrintSettings;
  // The clamp below does not cover the resolution, and the font height is derived from it, so an
  // entry of 0 ends the print here.
  if (s.printerDotsPerInch <= 0) return 0;
  ClampImagePrintSettings(s);
  // The print dialog must not open behind the image windows.
  SetImageWindowsOnTop(false);
  std::unique_ptr<PrinterContext> printer = ChoosePrinter(nullptr, false, DataPath);
  // Done before the printer is tested, so that a cancelled choice also puts the windows back on
  // top.
  if (OnTopState == 0) SetImageWindowsOnTop(true);
  if (!printer) return 0;
  if (!printer->StartDocument("Print Images")) return 0;
  if (!printer->StartPage()) {
    // The document is already started at this point and has to be given up.
    printer->AbortDocument();
    return 0;
  }
  QImage* canvas = ImageWindowImage();
  const QRect client = canvas ? canvas->rect() : QRect();
  std::unique_ptr<QPainter> window;
  if (canvas && !client.isEmpty()) window = std::make_unique<QPainter>(canvas);
  // Each page rectangle's tile: the same share of the window's client area.
  const std::vector<ImagePrintRect> tiles = ImagePrintLayout(shown, 0, 0, client.width(), client.height());
  // Holds references to the locals here, which is sound because PrintImagePage calls it before
  // returning. The tile is found by camera number, and both layouts come from the same flags, so
  // their cameras match.
  const ImagePrintCamera camera = [&](const ImagePrintRect& page) {
    ImagePrintRect tile{};
    for (const ImagePrintRect& t : tiles)
      if (t.camera == page.camera) tile = t;
    PrintCamera(*printer, page, tile, window.get(), client);
  };
  // The location is collected as an argument, so the record search and field formatting are done
  // before the first picture is drawn.
  PrintImagePage(*printer, s, shown, camera, ImagePrintCurrentLocation());
  // The painter must finish with the canvas before the window shows it.
  window.reset();
  if (canvas) PresentImageWindow();
  printer->EndPage();
  printer->EndDocument();
  return 0;
}

}  // namespace kv
