// The tiled roadway and pavement cameras 1 to 5 of the digital image window.
#include "imaging/services.h"

#include "imaging/linescan.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/files.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/nocase.h"
#include "shell/shell_dialogs.h"
#include "shell/view_state.h"

#include <QPainter>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace kv {

std::array<int32_t, 7> CameraLoadStatus{-1, -1, -1, -1, -1, -1, -1};
std::array<std::string, 7> CameraImagePath;
Bitmap ImageWorkBitmap;
std::array<int32_t, 3> ShiftSavedFrame{0, 0, 0};
int32_t SectionSkipCount = 0;
std::string ShiftSaveMessage;

namespace {

// The pictures saved shifted since the flags were last set, per camera 1, 2, 5:
// saving one of them again would shift an already shifted picture.
std::array<std::set<std::string>, 3> g_shiftSavedPaths;

int ShiftSlot(int camera) { return camera == 1 ? 0 : camera == 2 ? 1 : 2; }
double& ShiftOf(int camera) {
  return camera == 1 ? ImageShiftFraction : camera == 2 ? ImageShiftFraction2 : ImageShiftFraction5;
}
QRect Box(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
constexpr int Bit(int camera) { return 1 << (camera - 1); }

// The camera steps' captions at (x, y), default font, opaque background.
void CameraTilingTextAt(QPainter& p, int x, int y, const QString& text, bool opaque) {
  const QFontMetrics m(p.font());
  const QRect r(x, y, m.horizontalAdvance(text), m.height());
  if (opaque) p.fillRect(r, Qt::white);
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
}

// Saves the shifted picture of a roadway camera over its file; the text
// written at (1, 10) says how it went.
void SaveShifted(QPainter& p, int camera, const std::string& path) {
  const int slot = ShiftSlot(camera);
  if (ImageShiftSaveFlags[size_t(slot)] != 1 || ShiftSavedFrame[size_t(slot)] == CurrentImage) return;
  if (g_shiftSavedPaths[size_t(slot)].count(path)) return;
  Bitmap& work = ImageWorkBitmap;
  const int w = work.width, h = work.height;
  const double f = ShiftOf(camera);
  int ys = 0, yt = 0;
  if (f > 0) ys = int(h * f);
  if (f < 0) yt = int(-h * f);
  const bool exchanged = work.orientation == 4 || work.orientation == 5 || work.orientation == 7 || work.orientation == 8;
  const int cw = exchanged ? h : w, ch = exchanged ? w : h;
  Bitmap canvas;
  bool ok = !work.Empty() && ImgCreateBitmap(canvas, w, h, work.bitsPerPixel, work.orientation) == kImgSuccess;
  ok = ok && ImgFillBitmap(canvas, 0x00FFFFFF) == kImgSuccess;
  ok = ok && ImgCopyBitmapRect(canvas, 0, yt, cw, ch, work, 0, ys, 2560) == kImgSuccess;
  ok = ok && ImgSaveFile24(path, canvas, 100) == kImgSuccess;
  ImgFreeBitmap(canvas);
  if (ok) {
    ShiftSavedFrame[size_t(slot)] = CurrentImage;
    g_shiftSavedPaths[size_t(slot)].insert(path);
  }
  ShiftSaveMessage = ok ? kShiftSavedText : kShiftNotSavedText;
  CameraTilingTextAt(p, 1, 10, QString::fromStdString(ShiftSaveMessage), true);
}

// One camera's picture into its tile; path is the file of its picture at
// index, as found for the decoding ahead; paintedAhead is the cache key of
// the pixels whose stretch the decoding worker already wrote into the tile
// (0 none): a paint that would only copy that stretch is then not repeated.
void DrawCamera(QPainter& p, const CameraTile& tile, int32_t index, const std::string& picturePath,
                bool singleCamera, bool saveRow, qint64 paintedAhead) {
  const int k = tile.camera;
  const int log = k - 1;  // cameras 1 to 5 are logs 0 to 4
  const int32_t n = LogImageAt(log, index);
  CurrentImage = n;
  CameraImagePath[size_t(k - 1)] = picturePath;
  const std::string& path = CameraImagePath[size_t(k - 1)];
  CameraLoadStatus[size_t(k - 1)] = ImgLoadFile(path, ImageWorkBitmap, tile.rect.width(), tile.rect.height());
  Bitmap& b = ImageWorkBitmap;
  const bool roadway = k == 1 || k == 2 || k == 5;
  QRect source(0, 0, b.width, b.height);
  QRect target = tile.rect;
  if (roadway) {
    const double f = ShiftOf(k);
    if (f > 0) {
      source.setTop(int(b.height * f));
      target.setBottom(int(double(tile.rect.y() + tile.rect.height()) * (1.0 - f)) - 1);
    } else if (f < 0) {
      source.setBottom(int(b.height * (1.0 + f)) - 1);
      target.setTop(int(double(tile.rect.height()) * -f));
    }
  }
  if (RoadwayCorrectionOpen != 1 || (!roadway && !singleCamera)) {
    if (ImgGetPaintBrightness(b) != CameraBrightness[size_t(k - 1)])
      ImgSetPaintBrightness(b, CameraBrightness[size_t(k - 1)]);
  }
  if (ImgGetPaintContrast(b) != CameraContrast[size_t(k - 1)]) ImgSetPaintContrast(b, CameraContrast[size_t(k - 1)]);
  if (roadway && RoadwayCorrectionOpen == 1) {
    const std::string& corrected = RoadwayCorrectedPath[size_t(ShiftSlot(k))];
    if (ContainsNoCase(path, corrected, int(corrected.size())) != 0)
      ApplyRoadwayColorCorrection(k == 1, CameraImagePath[0], k == 2, CameraImagePath[1], k == 5, CameraImagePath[4], 0,
                                  CameraImagePath[5]);
  }
  const QRect client(0, 0, p.device()->width(), p.device()->height());
  const bool painted = paintedAhead != 0 && b.pixels.cacheKey() == paintedAhead && target == tile.rect &&
                       client.contains(target) &&
                       ImgPaintStretchesWhole(b, roadway ? &source : nullptr, target);
  if (!painted) ImgPaint(p, b, roadway ? &source : nullptr, target, &client);
  if (roadway && saveRow) SaveShifted(p, k, path);
  ImgFreeBitmap(b);
}

// Whether the camera's picture is painted unshifted, uncorrected and with
// neutral paint settings, so that its worker can stretch it into the tile.
bool PaintedWholeAndNeutral(int camera) {
  const bool roadway = camera == 1 || camera == 2 || camera == 5;
  if (roadway && (ShiftOf(camera) != 0.0 || RoadwayCorrectionOpen == 1)) return false;
  return CameraBrightness[size_t(camera - 1)] == kNeutralBrightness &&
         CameraContrast[size_t(camera - 1)] == kNeutralContrast && ImgGetPaintColor(ImageWorkBitmap) == kNeutralColor;
}

}  // namespace

void StartShiftSave() {
  for (auto& s : g_shiftSavedPaths) s.clear();
  ShiftSavedFrame = {0, 0, 0};
}

std::vector<CameraTile> CameraTileLayout(const std::array<bool, 5>& shown, int W, int H, bool lsv) {
  int mask = 0;
  for (int c = 1; c <= 5; ++c)
    if (shown[size_t(c - 1)]) mask |= Bit(c);
  const int half = H / 2;
  // The bottom row of the down views.
  auto bottom = [&](std::vector<CameraTile> top, int t) {
    if (lsv) {
      top.push_back({3, Box(0, t, W, H)});
    } else {
      top.push_back({3, Box(0, t, W / 2, H)});
      top.push_back({4, Box(W / 2, t, W, H)});
    }
    return top;
  };
  const int down = Bit(3) | Bit(4);
  switch (mask) {
    case Bit(1): return {{1, Box(0, 0, W, H)}};
    case Bit(2): return {{2, Box(0, 0, W, H)}};
    case Bit(3): return {{3, Box(0, 0, W, H)}};
    case Bit(4):
      if (lsv) return {};
      return {{4, Box(0, 0, W, H)}};
    case Bit(5): return {{5, Box(0, 0, W, H)}};
    case Bit(1) | Bit(2): return {{1, Box(0, 0, W / 2, H)}, {2, Box(W / 2, 0, W, H)}};
    case Bit(2) | Bit(5): return {{5, Box(0, 0, W / 2, H)}, {2, Box(W / 2, 0, W, H)}};
    case Bit(1) | Bit(5): return {{5, Box(0, 0, W / 2, H)}, {1, Box(W / 2, 0, W, H)}};
    case down: return bottom({}, 0);
    case Bit(1) | down: return bottom({{1, Box(0, 0, W, half)}}, half);
    case Bit(2) | down: return bottom({{2, Box(0, 0, W, half)}}, half);
    case Bit(5) | down: return bottom({{5, Box(0, 0, W, half)}}, half);
    case Bit(1) | Bit(2) | down: return bottom({{1, Box(0, 0, W / 2, half)}, {2, Box(W / 2, 0, W, half)}}, half);
    case Bit(1) | Bit(5) | down: return bottom({{5, Box(0, 0, W / 2, half)}, {1, Box(W / 2, 0, W, half)}}, half);
    case Bit(2) | Bit(5) | down: return bottom({{5, Box(0, 0, W / 2, half)}, {2, Box(W / 2, 0, W, half)}}, half);
    case Bit(1) | Bit(2) | Bit(5):
      return {{5, Box(0, 0, W / 3, H)}, {1, Box(W / 3, 0, 2 * (W / 3), H)}, {2, Box(2 * (W / 3), 0, W, H)}};
    case Bit(1) | Bit(2) | Bit(5) | down:
      return bottom({{5, Box(0, 0, W / 3, half)},
                     {1, Box(W / 3, 0, 2 * (W / 3), half)},
                     {2, Box(2 * (W / 3), 0, W, half)}},
                    half);
    default: return {};
  }
}

bool NaMarkPosition(int camera, const std::array<bool, 5>& shown, int W, int H, bool lsv, QPoint& at,
                    QRect& fillFirst) {
  const bool s1 = shown[0], s2 = shown[1], s3 = shown[2], s4 = shown[3], s5 = shown[4];
  fillFirst = QRect();
  int y = int(H * 0.5);
  if ((camera == 1 || camera == 2 || camera == 5) && (s3 || s4)) y = int(H * 0.25);
  if ((camera == 3 || camera == 4) && (s1 || s2 || s5)) y = int(H * 0.75);
  double fx = 0.5;
  switch (camera) {
    case 1: fx = s2 && s5 ? 0.5 : s5 ? 0.75 : s2 ? 0.25 : 0.5; break;
    case 2: fx = s1 && s5 ? 0.83 : (s1 || s5) ? 0.75 : 0.5; break;
    case 5: fx = s1 && s2 ? 0.16 : (s1 || s2) ? 0.25 : 0.5; break;
    case 3:
    case 4: {
      const bool other = camera == 3 ? s4 : s3;
      if (!other) {
        at = QPoint(W / 2, y);
        return true;
      }
      if (lsv) return false;
      fillFirst = camera == 3 ? Box(0, H / 2, W / 2, H) : Box(W / 2, H / 2, W, H);
      at = QPoint(int(W * (camera == 3 ? 0.25 : 0.7)), y);
      return true;
    }
    default: return false;
  }
  at = QPoint(int(W * fx), y);
  return true;
}

int SectionBarLength(int32_t image, int32_t start, int32_t end, int width) {
  if (end - start <= 0) return -1;
  double f = double(image - start) / double(end - start);
  if (f < 0) f = 0;
  if (f > 1) f = 1;
  return int(width * f);
}

namespace {

// The image a draw of the cameras leaves on show: that of the first of
// cameras 3, 4, 1, 2 and 5 shown at its third entry or later; none when no
// camera stands there.
std::optional<int32_t> ShownCameraPlace(const std::array<bool, 5>& shown, const std::array<int32_t, 6>& index) {
  for (int c : {3, 4, 1, 2, 5})
    if (shown[size_t(c - 1)] && index[size_t(c - 1)] >= 2 && ImageLogTables[size_t(c - 1)].count > 0)
      return LogImageAt(c - 1, index[size_t(c - 1)]);
  return std::nullopt;
}

// The same once the tiles are drawn: where no camera stands there, the
// image of the last tile drawn, as each tile's draw makes its image the one
// on show.
int32_t PlaceOfTiles(const std::array<bool, 5>& shown, const std::array<int32_t, 6>& index,
                     const std::vector<CameraTile>& tiles) {
  if (const std::optional<int32_t> place = ShownCameraPlace(shown, index)) return *place;
  if (tiles.empty()) return CurrentImage;
  const int camera = tiles.back().camera;
  return LogImageAt(camera - 1, index[size_t(camera - 1)]);
}

}  // namespace

int RenderCameraImages(int32_t index1, int32_t index2, int32_t index3, int32_t index4, int32_t index5,
                       int32_t index6) {
  // 1. The pause after a road-section message.
  if (SectionMessageState > 0) {
    ++SectionSkipCount;
    if (SectionSkipCount < 4) return 0;
    SectionMessageState = 0;
  }
  SectionSkipCount = 0;
  // 2.
  std::array<bool, 5> shown{};
  bool any = false;
  for (int c = 0; c < 5; ++c) {
    shown[size_t(c)] = CameraShown[size_t(c)] == 1;
    any = any || shown[size_t(c)];
  }
  if (!any) {
    windows::ShowImageWindow(false);
    return 0;
  }
  windows::ShowImageWindow(true);
  // 3., 4.
  for (int c = 0; c < 6; ++c) CameraLoadStatus[size_t(c)] = -1;
  for (int c = 0; c < 6; ++c)
    if (CameraBrightness[size_t(c)] == 9999) CameraBrightness[size_t(c)] = ImgGetPaintBrightness(ImageWorkBitmap);
  for (int c = 0; c < 6; ++c)
    if (CameraContrast[size_t(c)] == 9999) CameraContrast[size_t(c)] = ImgGetPaintContrast(ImageWorkBitmap);
  // 5. Indexes within their logs (a negative one stands for entry 0).
  std::array<int32_t, 6> index = {index1, index2, index3, index4, index5, index6};
  for (int c = 0; c < 6; ++c) index[size_t(c)] = ClampLogIndex(c, index[size_t(c)]);
  // The save flags were cleared since the last render: a new choice begins.
  for (int slot = 0; slot < 3; ++slot)
    if (ImageShiftSaveFlags[size_t(slot)] == 0) g_shiftSavedPaths[size_t(slot)].clear();
  // 6.
  const int32_t camera6 = CameraShown[5];
  CameraShown[5] = 0;

  QImage* canvas = windows::ImageWindowImage();
  const int W = canvas ? canvas->width() : 0, H = canvas ? canvas->height() : 0;
  const bool lsv = SetVanOptions.Linescan != 0;
  // 7. The tiles of the shown cameras, their pictures decoded side by side first.
  const std::vector<CameraTile> tiles = CameraTileLayout(shown, W, H, lsv);
  if (canvas && !tiles.empty()) {
    std::vector<ImgDecodeRequest> ahead;
    // The tiles of pictures painted whole and neutral are written by the
    // workers that stretch them, straight into the window's image; each
    // worker looks its picture's file up itself.
    uchar* const rows = canvas->bits();
    std::vector<std::string> paths(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      const CameraTile& t = tiles[i];
      const int32_t n = LogImageAt(t.camera - 1, index[size_t(t.camera - 1)]);
      ImgDecodeRequest r{ImageFilePath(t.camera - 1, CurrentSet, n), t.rect.width(), t.rect.height(),
                         PaintedWholeAndNeutral(t.camera)};
      r.found = &paths[i];
      if (r.fit && canvas->format() == QImage::Format_RGB32 && canvas->rect().contains(t.rect)) {
        r.paintRows = rows;
        r.paintBytesPerLine = canvas->bytesPerLine();
        r.paintAt = t.rect.topLeft();
      }
      ahead.push_back(std::move(r));
    }
    // The rear view and the line scan, drawn after the tiles, are decoded
    // (and the line scan prepared) in the same batch.
    std::vector<std::function<void()>> besides;
    if (std::function<void()> linescan = PrepareLinescanAhead(PlaceOfTiles(shown, index, tiles)))
      besides.push_back(std::move(linescan));
    std::vector<ImgDecodeRequest> all = ahead;
    std::string rearPath;  // its draw looks it up again
    if (camera6 == 1 && LinescanLoadFile == ImgLoadFile) {
      const ImageLogTable& rear = ImageLogTables[kLogCamera6];
      const QImage* client = windows::PictureWindowImage(PictureWindow::BackView);
      if (index6 >= 0 && index6 < rear.count && client && !client->isNull()) {
        all.push_back({ImageFilePath(kLogCamera6, CurrentSet, rear.entries[size_t(index6)].image), client->width(),
                       client->height(), RearViewPaintedNeutral()});
        all.back().found = &rearPath;
      }
    }
    const std::vector<qint64> painted = ImgDecodeAhead(all, besides);
    QPainter p(canvas);
    int mask = 0;
    for (const CameraTile& t : tiles) mask |= Bit(t.camera);
    const bool saveRow = mask == (Bit(1) | Bit(2)) || mask == (Bit(1) | Bit(5)) || mask == (Bit(1) | Bit(2) | Bit(5));
    for (size_t i = 0; i < tiles.size(); ++i)
      DrawCamera(p, tiles[i], index[size_t(tiles[i].camera - 1)], paths[i], tiles.size() == 1, saveRow,
                 painted[i]);
    // Captions of rows 1, 2 and 1, 2, 3, 4.
    const bool captionRow = mask == (Bit(1) | Bit(2)) || (mask & ~Bit(4)) == (Bit(1) | Bit(2) | Bit(3));
    if (captionRow && (UseCameraOverlayFlag() == 1 || DistressInputOpen == 1 || DistressWindowOpen == 1)) {
      const QPoint places[4] = {{0, 0}, {W / 2, 0}, {0, H / 2}, {W / 2, H / 2}};
      for (const CameraTile& t : tiles)
        CameraTilingTextAt(p, places[t.camera - 1].x(), places[t.camera - 1].y(),
               QString::fromStdString(TimeCodeOf(LogImageAt(t.camera - 1, index[size_t(t.camera - 1)]))), true);
    }
  }
  // 8.
  if (const std::optional<int32_t> place = ShownCameraPlace(shown, index)) CurrentImage = *place;
  // 9.
  windows::DrawAllCalibrations();
  // 10.-13. "NA" marks and the section position bar.
  if (canvas) {
    QPainter p(canvas);
    for (int c : {1, 2, 3, 4, 5}) {
      if (!shown[size_t(c - 1)]) continue;
      if (CameraLoadStatus[size_t(c - 1)] == 1 && index[size_t(c - 1)] >= 2) continue;
      QPoint at;
      QRect fill;
      if (NaMarkPosition(c, shown, W, H, lsv, at, fill)) {
        if (!fill.isNull()) p.fillRect(fill, Qt::white);
        CameraTilingTextAt(p, at.x(), at.y(), "NA", false);
      }
      CameraLoadStatus[size_t(c - 1)] = -1;
    }
    if (CameraShown[6] != 1 && FindRecordBySetImage(CurrentImage, CurrentSet) == 0) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(FoundRecord)];
      const int x = SectionBarLength(CurrentImage, r.StartImage, r.EndImage, W);
      if (x > 0) {
        p.fillRect(0, 0, x, 1, QColor(0, 0, 255));
        p.fillRect(0, 1, x, 1, QColor(255, 255, 255));
      }
    }
  }
  // 14.-17.
  CameraShown[5] = camera6;
  if (camera6 == 1) RenderRearViewImage(index6);
  windows::DrawStartedItems();
  if (LocationWizardOpen == 1) windows::ShowImagePointLocation(0, 0, 0);
  if (SignHeightRedrawPending == 1 && !windows::SignHeightMeasureRunning()) windows::DrawSignHeightCalibrations(0);
  windows::PresentImageWindow();
  return 0;
}

}  // namespace kv
