// The line-scan pavement strip (camera 7): the picture at the current
// position stitched with the next one, its composite for the magnifier, the
// captions, the record progress bar and the overlays; the opposite-direction
// view turned by half a turn; the stacked and the filtered views.
#include "imaging/linescan.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "imaging/windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/view_state.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace kv {

std::array<Bitmap, 2> LinescanBitmap;
Bitmap OppositeNeighbourBitmap;
std::array<LinescanCompositeSlot, 2> LinescanComposite;
int32_t LinescanRenderBusy = 0;
std::array<int32_t, 2> LinescanImageRange{};
int32_t LinescanThumbnailFirst = 0;
int32_t LinescanQuickDrawn = 0;
int32_t ExactImageShown = 0;
int (*LinescanLoadFile)(const std::string&, Bitmap&, int, int) = ImgLoadFile;

namespace {
LinescanOverlayCallTable InstalledOverlayCalls;
}  // namespace
LinescanOverlayCallTable LinescanOverlayCalls;

LinescanOverlayCallTable DefaultLinescanOverlayCalls() { return InstalledOverlayCalls; }
void InstallLinescanOverlayCalls(const LinescanOverlayCallTable& calls) {
  InstalledOverlayCalls = calls;
  LinescanOverlayCalls = calls;
}

namespace {

constexpr int kLinescanTimer = 26;      // the full picture after the thumbnail
constexpr int kLinescanTimerMs = 1200;
constexpr int kRaterIdleTimer = 19;     // asks for the distress operator again
constexpr int kRaterIdleTimerMs = 300000;
constexpr int kLinescanNotSet = 9999;           // a paint value never set

// A timer of the main window, asked for again while the user says Retry.
void StartMainTimer(int id, int ms) { StartMainWindowTimer(id, ms); }

// Text with its top-left corner at (x, y) on a transparent background.
void TextAt(QPainter& p, int x, int y, const std::string& text, const QColor& colour) {
  const QString t = QString::fromStdString(text);
  const QFontMetrics m(p.font());
  p.setPen(colour);
  p.drawText(QRect(x, y, m.horizontalAdvance(t) + 2, m.height()), Qt::AlignLeft | Qt::AlignTop, t);
}

void SetPaintValues(Bitmap& b, int32_t brightness, int32_t contrast) {
  if (brightness != kLinescanNotSet && ImgGetPaintBrightness(b) != brightness) ImgSetPaintBrightness(b, brightness);
  if (contrast != kLinescanNotSet && ImgGetPaintContrast(b) != contrast) ImgSetPaintContrast(b, contrast);
}

int ThumbnailMode() { return windows::LinescanThumbnailMode(); }

// The skip distance in the image control panel (0 without one).
int32_t PanelSkip() {
  if (!DigitizePanelHandle || !DigitizePanelHandle->HasControl(kPanelSkipField)) return 0;
  return ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
}

// Whether a draw asked for quickly may show the thumbnail first: only when
// the full picture follows it (no timer draws it while the distress input
// window is open).
int DeferredFullPictureWanted() { return LinescanThumbnailFirst == 1 && DistressInputOpen == 0 ? 1 : 0; }

// Loads a line-scan picture by the thumbnail rules; the result of the last
// attempt (1 loaded). loadedPath and thumbnail tell what was loaded.
int LoadByThumbnailRules(Bitmap& b, const std::string& picture, int coverW, int coverH, std::string& loadedPath,
                         bool& thumbnail, int thumbnailFirst) {
  int result = kImgNoFile;
  thumbnail = false;
  for (char kind : LinescanLoadOrder(ThumbnailMode(), thumbnailFirst)) {
    const std::string path = FindPathNoCase(kind == 'T' ? LinescanThumbnailPath(picture) : picture);
    result = LinescanLoadFile(path, b, coverW, coverH);
    if (result >= 0) {
      loadedPath = path;
      thumbnail = kind == 'T';
      return result;
    }
  }
  return result;
}

// The line-scan window's paint values on a loaded picture (attributes
// only: where they are set among the preparation's steps changes no pixel).
void SetLinescanPaintValues(Bitmap& b) {
  SetPaintValues(b, CameraBrightness[6], CameraContrast[6]);
  if (ImgGetPaintColor(b) != LinescanColor[0]) ImgSetPaintColor(b, LinescanColor[0]);
}

// A line-scan picture as prepared (flipped, paint values, sharpened) and
// painted whole into the window, kept so that drawing the same decoded
// pixels again with the same settings neither sharpens nor stretches them
// again. A step makes it ahead on a decoding worker, beside the cameras.
struct PreparedLinescan {
  qint64 from = 0;  // cache key of the decoded pixels it was made from
  bool flipped = false;
  int32_t brightness = 0, contrast = 0, color = 0;
  Bitmap picture;
  QImage painted;  // the whole picture as painted into a window of its size
  uint64_t used = 0;  // when it was last asked for: the older one makes way
  bool Matches(const Bitmap& loaded, bool flip) const {
    return from != 0 && from == loaded.pixels.cacheKey() && flipped == flip && brightness == loaded.paintBrightness &&
           contrast == loaded.paintContrast && color == loaded.paintColor;
  }
  // Whether b is this picture as prepared, with its paint values.
  bool Holds(const Bitmap& b) const {
    return from != 0 && b.pixels.cacheKey() == picture.pixels.cacheKey() &&
           b.paintBrightness == picture.paintBrightness && b.paintContrast == picture.paintContrast &&
           b.paintColor == picture.paintColor;
  }
};
// The pictures of the step's place and the next one, which a window between
// them shows parts of.
std::array<PreparedLinescan, 2> g_prepared;
uint64_t g_preparedUses = 0;

// The kept picture prepared from the loaded pixels, or nullptr.
PreparedLinescan* FindPrepared(const Bitmap& loaded, bool flip) {
  for (PreparedLinescan& p : g_prepared)
    if (p.Matches(loaded, flip)) {
      p.used = ++g_preparedUses;
      return &p;
    }
  return nullptr;
}

// The kept picture whose pixels b shares, or nullptr.
PreparedLinescan* PreparedHolding(const Bitmap& b) {
  for (PreparedLinescan& p : g_prepared)
    if (p.Holds(b)) return &p;
  return nullptr;
}

// Where a newly prepared picture is kept: in place of the one asked for
// least recently.
PreparedLinescan& KeepPrepared(PreparedLinescan made) {
  PreparedLinescan& slot = g_prepared[0].used <= g_prepared[1].used ? g_prepared[0] : g_prepared[1];
  slot = std::move(made);
  slot.used = ++g_preparedUses;
  return slot;
}

// Flips and sharpens a loaded picture whose paint values are set, as kept
// in g_prepared (its painted window only when size is given).
PreparedLinescan PrepareLoaded(Bitmap& b, bool flip, const QSize& size) {
  PreparedLinescan p;
  p.from = b.pixels.cacheKey();
  p.flipped = flip;
  p.brightness = b.paintBrightness;
  p.contrast = b.paintContrast;
  p.color = b.paintColor;
  if (flip) ImgFlipBitmapAsDecoded(b);
  ImgFilterBitmapAsDecoded(b, 500);
  p.picture = b;
  if (!size.isEmpty()) p.painted = ImgPaintedPixels(b, nullptr, size);
  return p;
}

// The line-scan window's preparation of a loaded picture.
void PrepareLinescanPicture(Bitmap& b, const std::string& path) {
  SetLinescanPaintValues(b);
  const bool flip = LinescanFlipped[0] == 1;
  if (LinescanCorrectionOpen == 1 && ContainsNoCase(path, LinescanCorrectedPath, int(path.size())) != 0) {
    if (flip) ImgFlipBitmapAsDecoded(b);
    ApplyLinescanColorCorrection(path, 0);
    ImgFilterBitmapAsDecoded(b, 500);
    return;
  }
  if (const PreparedLinescan* kept = FindPrepared(b, flip)) {
    b = kept->picture;
    return;
  }
  KeepPrepared(PrepareLoaded(b, flip, QSize()));
}

// Paints a prepared line-scan picture whole into the window: as painted
// ahead when it is a kept picture and the window has that size.
void PaintWholeLinescan(QPainter& p, const Bitmap& b, int w, int h) {
  if (PreparedLinescan* kept = PreparedHolding(b)) {
    if (kept->painted.isNull() || kept->painted.size() != QSize(w, h))
      kept->painted = ImgPaintedPixels(b, nullptr, QSize(w, h));
    if (!kept->painted.isNull()) {
      p.drawImage(QPoint(0, 0), kept->painted);
      return;
    }
  }
  ImgPaint(p, b, nullptr, QRect(0, 0, w, h));
}

// The window between picture i (current, H rows high) and the next at
// share f: the top rows of i below, the bottom rows of the next above; a
// picture that did not load is empty and paints nothing.
void PaintStitched(QPainter& p, const Bitmap& current, const Bitmap& next, int H, double f, int w, int h) {
  if (!current.Empty()) {
    const StitchRows rows = LinescanStitchRows(H, H, h, f);
    const QRect source(0, 0, current.width, rows.currentTo);
    ImgPaint(p, current, &source, QRect(0, rows.windowFrom, w, h - rows.windowFrom));
  }
  if (!next.Empty()) {
    const int nextH = next.height;
    const StitchRows rows = LinescanStitchRows(H, nextH, h, f);
    const QRect source(0, rows.nextFrom, next.width, nextH - rows.nextFrom);
    ImgPaint(p, next, &source, QRect(0, 0, w, rows.nextWindowTo));
  }
}

// Whether PaintStitched of both pictures paints every pixel of the window:
// each part that has rows in the window has rows of its picture to show.
bool StitchedCoversWindow(const Bitmap& current, const Bitmap& next, int H, double f, int h) {
  if (current.Empty() || next.Empty() || current.width <= 0 || next.width <= 0) return false;
  const StitchRows a = LinescanStitchRows(H, H, h, f), b = LinescanStitchRows(H, next.height, h, f);
  return a.windowFrom == b.nextWindowTo && (a.windowFrom >= h || a.currentTo > 0) &&
         (b.nextWindowTo <= 0 || next.height - b.nextFrom > 0);
}

// The composite of the stitched window at picture size: the top rows of i
// in its lower share f, the bottom rows of the next above. held is set
// when picture i loaded.
void ComposeStitched(LinescanCompositeSlot& composite, const Bitmap& current, const Bitmap& next, int H, double f) {
  if (!current.Empty()) {
    const StitchRows rows = LinescanStitchRows(H, H, 0, f);
    ImgCreateBitmapLike(composite.bitmap, current);
    ImgFillBitmap(composite.bitmap, 0);
    ImgCombineAsDecoded(composite.bitmap, 0, int(H * (1.0 - f)), current.width, rows.currentTo, current, 0, 0, 800);
    composite.held = 1;
  }
  if (!next.Empty() && composite.held == 1) {
    const int nextH = next.height;
    const StitchRows rows = LinescanStitchRows(H, nextH, 0, f);
    ImgCombineAsDecoded(composite.bitmap, 0, 0, next.width, int(nextH * (1.0 - f)), next, 0, rows.nextFrom, 800);
  }
}

// The place on show when the line scan draws the picture of `range` (its
// image and the next picture's) with `place` on show before: a new picture
// makes its own image the place; the picture on show drawn again (its
// full-size picture after the thumbnail, the window moved or sized, new
// brightness, the glass put away, a roadway camera's step inside it) keeps
// the place it holds, which may lie after its image.
int32_t LinescanPlaceOf(const std::array<int32_t, 2>& range, int32_t place) {
  const bool again = LinescanImageRange[0] == range[0] && LinescanImageRange[1] == range[1];
  const bool holds = place >= range[0] && (place < range[1] || place == range[0]);
  return again && holds ? place : range[0];
}

void TakeLinescanPlace(const std::array<int32_t, 2>& range) { CurrentImage = LinescanPlaceOf(range, CurrentImage); }

// The caption of a window between two pictures: the position, then the
// picture's own image.
std::string StitchedCaption(int32_t position, int32_t image) {
  return Format("%s (%s)", TimeCodeOf(position).c_str(), TimeCodeOf(image).c_str());
}

// The caption along the bottom of the line-scan window: black over a white
// shadow, on whatever the window shows there.
void DrawCaption(QPainter& p, int h, const std::string& caption) {
  TextAt(p, 1, h - 19, caption, Qt::white);
  TextAt(p, 0, h - 18, caption, Qt::black);
}

// What a painter's pixels depend on besides what it paints: the image's
// size, format, pixel ratio and resolution (which sets the font's size).
struct WindowKind {
  QSize size;
  QImage::Format format = QImage::Format_Invalid;
  qreal ratio = 1.0;
  int dotsX = 0, dotsY = 0;
  static WindowKind Of(const QImage& img) {
    return {img.size(), img.format(), img.devicePixelRatio(), img.dotsPerMeterX(), img.dotsPerMeterY()};
  }
  bool operator==(const WindowKind&) const = default;
  // A blank image of this kind, reusing spare's pixels when it is of this
  // kind and nothing else holds them.
  QImage Make(QImage spare) const {
    if (!spare.isNull() && spare.isDetached() && Of(spare) == *this && spare.colorSpace() == QColorSpace())
      return spare;
    QImage img(size, format);
    if (img.isNull()) return img;
    img.setDevicePixelRatio(ratio);
    img.setDotsPerMeterX(dotsX);
    img.setDotsPerMeterY(dotsY);
    return img;
  }
};

// A stitched window (the two pictures' parts and the caption over them)
// and its composite, made ahead on a decoding worker from two prepared
// pictures: a draw whose pictures are those (their pixels and paint
// values), at the same share, caption and window, takes them as they are.
struct StitchedLinescan {
  qint64 current = 0, next = 0;  // cache keys of the prepared pixels
  std::array<int32_t, 3> currentPaint{}, nextPaint{};
  double f = 0.0;
  std::string caption;
  WindowKind kind;
  QImage window;
  LinescanCompositeSlot composite;
  bool Matches(const Bitmap& c, const Bitmap& n, double share, const std::string& text, const QImage& client) const {
    return current != 0 && c.pixels.cacheKey() == current && n.pixels.cacheKey() == next &&
           currentPaint == std::array<int32_t, 3>{c.paintBrightness, c.paintContrast, c.paintColor} &&
           nextPaint == std::array<int32_t, 3>{n.paintBrightness, n.paintContrast, n.paintColor} && f == share &&
           caption == text && kind == WindowKind::Of(client) && client.colorSpace() == QColorSpace() &&
           WindowKind::Of(window) == kind;
  }
};
StitchedLinescan g_stitched;

// Paints the stitched window into an image of the client's kind, as the
// draw paints it into the client.
StitchedLinescan MakeStitched(const Bitmap& current, const Bitmap& next, double f, const std::string& caption,
                              const WindowKind& kind, QImage spare) {
  StitchedLinescan s;
  s.window = kind.Make(std::move(spare));
  if (s.window.isNull()) return s;
  {
    QPainter p(&s.window);
    PaintStitched(p, current, next, current.height, f, kind.size.width(), kind.size.height());
    p.setBackgroundMode(Qt::TransparentMode);
    DrawCaption(p, kind.size.height(), caption);
  }
  ComposeStitched(s.composite, current, next, current.height, f);
  s.current = current.pixels.cacheKey();
  s.next = next.pixels.cacheKey();
  s.currentPaint = {current.paintBrightness, current.paintContrast, current.paintColor};
  s.nextPaint = {next.paintBrightness, next.paintContrast, next.paintColor};
  s.f = f;
  s.caption = caption;
  s.kind = kind;
  return s;
}

// The fields ImgCreateBitmapLike and the combines set, taken from a
// composite made ahead; the others stay as they are.
void AdoptComposite(Bitmap& target, const Bitmap& made) {
  target.pixels = made.pixels;
  target.path = made.path;
  target.stretched = made.stretched;
  target.width = made.width;
  target.height = made.height;
  target.bitsPerPixel = made.bitsPerPixel;
  target.layout = made.layout;
  target.orientation = made.orientation;
}

// The opposite-direction window's: turned by half a turn, slot 8's paint
// values, no colour correction.
void PrepareOppositePicture(Bitmap& b) {
  if (LinescanFlipped[1] == 0) ImgFlipBitmapAsDecoded(b);
  ImgReverseBitmapAsDecoded(b);
  SetPaintValues(b, CameraBrightness[7], CameraContrast[7]);
  if (ImgGetPaintColor(b) != LinescanColor[1]) ImgSetPaintColor(b, LinescanColor[1]);
  ImgFilterBitmapAsDecoded(b, 500);
}

int FreeComposite(int slot) {
  LinescanCompositeSlot& c = LinescanComposite[size_t(slot)];
  if (c.held == 1) ImgFreeBitmap(c.bitmap);
  c.held = 0;
  return 0;
}

bool Exchanged(const Bitmap& b) {
  return b.orientation == 4 || b.orientation == 5 || b.orientation == 7 || b.orientation == 8;
}

// The stepping filter texts over a window.
void StepFilterTexts(QPainter& p, const QColor* only) {
  const char* text = DistressStepFilter[0] == 1 ? "No Distress Only" : DistressStepFilter[1] == 1 ? "Distress Only" : nullptr;
  if (!text) return;
  if (only) {
    TextAt(p, 90, 0, text, *only);
  } else {
    TextAt(p, 91, 1, text, Qt::white);
    TextAt(p, 90, 0, text, Qt::black);
  }
}

// The record progress bar on row 0 (blue) and row 1 (white) of an image.
void ProgressBar(QImage& img, double share) {
  const int x = int(img.width() * share);
  if (x <= 0) return;
  QPainter p(&img);
  p.fillRect(0, 0, x, 1, QColor(0, 0, 255));
  p.fillRect(0, 1, x, 1, QColor(255, 255, 255));
}

}  // namespace

std::string LinescanLoadOrder(int mode, int thumbnailFirst) {
  if (mode == 1) return "FT";
  if (mode == 0) return thumbnailFirst == 1 ? "TF" : "FT";
  return "T";
}

std::string LinescanThumbnailPath(const std::string& picturePath) {
  if (picturePath.size() < 4) return picturePath + "t.jpg";
  return picturePath.substr(0, picturePath.size() - 4) + "t.jpg";
}

std::string LinescanCrackPath(const std::string& picturePath) {
  if (picturePath.size() < 4) return picturePath + "c.jpg";
  return picturePath.substr(0, picturePath.size() - 4) + "c.jpg";
}

StitchRows LinescanStitchRows(int H, int nextH, int h, double f) {
  StitchRows r;
  r.currentFrom = 0;
  r.currentTo = int(H * f);
  r.windowFrom = int(h * (1.0 - f));
  r.nextFrom = int(nextH * f);
  r.nextWindowTo = int(h * (1.0 - f));
  return r;
}

void LinescanStackSlice(int h, int count, int k, int& top, int& bottom) {
  const int s = h / count + 1;
  top = std::max(0, h - s * (k + 1));
  bottom = h - s * k;
}

QColor OppositeCaptionColour(const QImage& client) {
  if (client.isNull()) return QColor(200, 200, 200);
  const int row = std::clamp(client.height() - 18, 0, client.height() - 1);
  int64_t sum = 0;
  for (int x = 0; x < 100 && x < client.width(); ++x) {
    const QRgb p = client.pixel(x, row);
    // The colour values are summed in the order 0x00BBGGRR.
    sum += (int64_t(qBlue(p)) << 16) | (int64_t(qGreen(p)) << 8) | int64_t(qRed(p));
  }
  const int64_t mean = sum / 100;
  return mean / 65536 < 120 ? QColor(200, 200, 200) : QColor(10, 10, 10);
}

std::function<void()> PrepareLinescanAhead(int32_t place) {
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  const int32_t index = CurrentLogIndexes[kLogCamera7];
  // Only the default loader (a test watching the loads sees them all on the
  // GUI thread), and never while the colour correction works on the picture.
  if (index < 0 || index >= log.count || ImageWindowOpenFlags.lineScan != 1 || CameraShown[6] != 1 ||
      LinescanLoadFile != ImgLoadFile || LinescanCorrectionOpen == 1)
    return {};
  const QImage* client = windows::PictureWindowImage(PictureWindow::LineScan);
  if (!client || client->isNull()) return {};
  const QSize size = client->size();
  const WindowKind kind = WindowKind::Of(*client);
  // The share of the next picture the step's draw shows, as it reads it,
  // and the caption it writes then.
  const bool hasNext = index + 1 < log.count;
  double f = LinescanStitchFraction[0];
  const double g = LinescanStitchFraction[1];
  if (!(f > 0.0 && f <= 1.0) || !hasNext) f = 1.0;
  const bool stitched = f != 1.0 && g > 0;
  const int32_t image = log.entries[size_t(index)].image;
  // The position the draw takes: the place it finds on show, kept where it
  // lies in the picture drawn again.
  const int32_t position = LinescanPlaceOf({image, hasNext ? log.entries[size_t(index) + 1].image : image}, place);
  const std::string caption =
      stitched ? StitchedCaption(PanelSkip() == 0 && ExactImageShown == 0 ? position : SkipPositionImage, image) : "";
  // The files a step's draw tries, in its order (a step draws thumbnail
  // first; the worker looks each up only when the one before did not
  // load), its paint values and flip.
  auto pathsOf = [&](int32_t entry) {
    const std::string picture = ImageFilePath(kLogCamera7, CurrentSet, log.entries[size_t(entry)].image);
    std::vector<std::string> paths;
    for (char kind : LinescanLoadOrder(ThumbnailMode(), DistressInputOpen == 0 ? 1 : 0))
      paths.push_back(kind == 'T' ? LinescanThumbnailPath(picture) : picture);
    return paths;
  };
  const std::vector<std::string> paths = pathsOf(index);
  const std::vector<std::string> nextPaths = stitched ? pathsOf(index + 1) : std::vector<std::string>();
  Bitmap b;
  b.paintBrightness = LinescanBitmap[0].paintBrightness;
  b.paintContrast = LinescanBitmap[0].paintContrast;
  b.paintColor = LinescanBitmap[0].paintColor;
  SetLinescanPaintValues(b);
  const bool flip = LinescanFlipped[0] == 1;
  return [paths, nextPaths, b, flip, size, kind, f, stitched, caption]() {
    // The GUI thread waits for the batch: it reads what is kept only after.
    // A picture loaded and prepared as the draw does it (the whole window
    // painted only where the draw paints it whole); empty when none loaded.
    auto prepare = [&](const std::vector<std::string>& tried, const QSize& whole) {
      Bitmap loaded = b;
      for (const std::string& path : tried) {
        if (ImgLoadFile(FindPathNoCase(path), loaded, size.width(), size.height()) < 0) continue;
        PreparedLinescan* kept = FindPrepared(loaded, flip);
        if (!kept) kept = &KeepPrepared(PrepareLoaded(loaded, flip, whole));
        else if (!whole.isEmpty() && kept->painted.size() != whole)
          kept->painted = ImgPaintedPixels(kept->picture, nullptr, whole);
        return kept->picture;
      }
      return Bitmap();
    };
    const Bitmap current = prepare(paths, stitched ? QSize() : size);
    if (!stitched || current.Empty()) return;
    const Bitmap next = prepare(nextPaths, QSize());
    if (next.Empty() || !StitchedCoversWindow(current, next, current.height, f, size.height())) return;
    g_stitched = MakeStitched(current, next, f, caption, kind, std::move(g_stitched.window));
  };
}

int FreeLinescanComposite() { return FreeComposite(0); }
int FreeOppositeLinescanComposite() { return FreeComposite(1); }

int RenderLinescanImage(int32_t index, int fullSize) {
  // 1.
  KillTimer(MainWindowHandle, kLinescanTimer);
  CameraLoadStatus[6] = -1;
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  // An index past the log has no picture either.
  if (index < 0 || index >= log.count || ImageWindowOpenFlags.lineScan != 1 || CameraShown[6] != 1) return 0;
  QImage* client = windows::PictureWindowImage(PictureWindow::LineScan);
  if (!client || client->isNull()) return 0;
  // 2. At the last entry of the log there is no next picture: the entry is
  // shown alone.
  LinescanRenderBusy = 1;
  const bool hasNext = index + 1 < log.count;
  const int32_t image = log.entries[size_t(index)].image;
  const std::array<int32_t, 2> range{image, hasNext ? log.entries[size_t(index) + 1].image : image};
  TakeLinescanPlace(range);
  LinescanImageRange = range;
  // 3.
  if (PanelSkip() == 0 && ExactImageShown == 0) SkipPositionImage = CurrentImage;
  double f = LinescanStitchFraction[0];
  double g = LinescanStitchFraction[1];
  if (!(f > 0.0 && f <= 1.0) || !hasNext) {
    f = 1.0;
    g = 0.0;
  }
  const int w = client->width(), h = client->height();
  const int coverW = fullSize ? 0 : w, coverH = fullSize ? 0 : h;
  const bool thumbnailFirst = DeferredFullPictureWanted() == 1;

  // 4., 5. Picture i.
  Bitmap& b = LinescanBitmap[0];
  LinescanCompositeSlot& composite = LinescanComposite[0];
  std::string loaded;
  bool thumbnail = false;
  bool failed = false;
  int H = 0;
  {
    QPainter p(client);
    const int r = LoadByThumbnailRules(b, ImageFilePath(kLogCamera7, CurrentSet, image), coverW, coverH, loaded,
                                       thumbnail, thumbnailFirst ? 1 : 0);
    if (r >= 0 && thumbnail && ThumbnailMode() == 0 && thumbnailFirst)
      StartMainTimer(kLinescanTimer, kLinescanTimerMs);
    FreeComposite(0);
    // Between two pictures, both are prepared first and then painted.
    Bitmap current, next;
    if (r < 0) {
      failed = true;
    } else {
      CameraImagePath[6] = loaded;
      PrepareLinescanPicture(b, loaded);
      H = b.height;
      if (f == 1.0) {
        PaintWholeLinescan(p, b, w, h);
        // The composite shares the prepared pixels (a write to either
        // makes its own copy then); b lets go of them below.
        composite.bitmap = b;
        composite.held = 1;
      } else {
        current = b;
      }
      ImgFreeBitmap(b);
    }
    // 6. Picture i+1.
    if (g > 0 && f != 1.0) {
      const int32_t following = log.entries[size_t(index) + 1].image;
      const int r2 = LoadByThumbnailRules(b, ImageFilePath(kLogCamera7, CurrentSet, following), coverW, coverH,
                                          loaded, thumbnail, thumbnailFirst ? 1 : 0);
      if (r2 < 0) {
        failed = true;
      } else {
        CameraImagePath[6] = loaded;
        PrepareLinescanPicture(b, loaded);
        next = b;
        ImgFreeBitmap(b);
      }
    }
    const std::string caption = f == 1.0 ? TimeCodeOf(image) : StitchedCaption(SkipPositionImage, image);
    bool captioned = false;
    if (f != 1.0) {
      // As made ahead by a decoding worker (taken in place of the window's
      // pixels, which the next one made ahead may reuse), or painted here.
      if (!failed && g_stitched.Matches(current, next, f, caption, *client)) {
        p.end();
        client->swap(g_stitched.window);
        g_stitched.current = 0;
        p.begin(client);
        AdoptComposite(composite.bitmap, g_stitched.composite.bitmap);
        composite.held = 1;
        captioned = true;
      } else {
        PaintStitched(p, current, next, H, f, w, h);
        ComposeStitched(composite, current, next, H, f);
      }
    }
    // 7.
    p.setBackgroundMode(Qt::TransparentMode);
    if (failed) {
      CameraLoadStatus[6] = -1;
      TextAt(p, w / 2 + 4, h / 2 - 4, "NA", Qt::white);
      TextAt(p, w / 2, h / 2, "NA", Qt::black);
    } else {
      CameraLoadStatus[6] = 0;
      if (!captioned) DrawCaption(p, h, caption);
    }
    // 8.
    if (DistressWindowOpen == 1) StepFilterTexts(p, nullptr);
  }
  // 9. How far the image lies into the record that holds the position.
  const bool recordHolds = FindRecordBySetImage(SkipPositionImage, CurrentSet) == 0 && FoundRecord >= 0 &&
                           FoundRecord < RoadSectionCount;
  if (recordHolds) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(FoundRecord)];
    if (rec.EndImage > rec.StartImage) {
      const double share = std::clamp(double(CurrentImage - rec.StartImage) / double(rec.EndImage - rec.StartImage),
                                      0.0, 1.0);
      ProgressBar(*client, share);
      if (CameraShown[0] == 1 || CameraShown[1] == 1 || CameraShown[4] == 1 || CameraShown[5] == 1) {
        if (QImage* roadway = windows::ImageWindowImage()) {
          ProgressBar(*roadway, share);
          windows::PresentImageWindow();
        }
      }
    }
  }
  // 10. The overlays paint the window themselves.
  windows::PresentPictureWindow(PictureWindow::LineScan);
  const LinescanOverlayCallTable& call = LinescanOverlayCalls;
  if (DistressWindowOpen == 1 && recordHolds && call.drawDistressOverlay)
    call.drawDistressOverlay(CurrentImage, CurrentImage, DistressCurrentSet);
  if (CrackOverlayHidden[0] == 0 && recordHolds && call.drawCrackPixels) call.drawCrackPixels(index);
  if (CrackOverlayHidden[1] == 0) {
    if (call.loadCrackClassFiles) call.loadCrackClassFiles(index);
    if (call.drawCrackClasses) call.drawCrackClasses(index, f);
  }
  // 11. While the crack run's options are open, its zone is outlined.
  if (AutoCrackOptionsOpen == 1) {
    if (QImage* again = windows::PictureWindowImage(PictureWindow::LineScan)) {
      QPainter p(again);
      QPen pen(QColor(255, 0, 200));
      pen.setWidth(1);
      pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      const int x1 = int(w * AutoCrackSettings.firstZone), x2 = int(w * AutoCrackSettings.secondZone);
      // The outline runs along columns x1 and x2 and rows 2 and h - 2.
      p.drawRect(QRect(x1, 2, x2 - x1, h - 4));
    }
  }
  // 12.
  LinescanRenderBusy = 0;
  if (DistressInputOpen == 1) StartMainTimer(kRaterIdleTimer, kRaterIdleTimerMs);
  windows::PresentPictureWindow(PictureWindow::LineScan);
  return 0;
}

int RenderLinescanOppositeImage(int32_t index, double d, int kind) {
  const ImageLogTable& log = ImageLogTables[kLogOpposite];
  if (index < 0 || index >= log.count || ImageWindowOpenFlags.oppositeDirection != 1 ||
      OppositeDirectionState.windowOpen != 1)
    return 0;
  QImage* client = windows::PictureWindowImage(PictureWindow::Opposite);
  if (!client || client->isNull()) return 0;
  if (!(d > -1.0 && d < 1.0)) d = 0.0;
  const int w = client->width(), h = client->height();
  const int32_t set = OppositeDirectionState.set;
  const int32_t image = log.entries[size_t(index)].image;
  Bitmap& b = LinescanBitmap[1];
  LinescanCompositeSlot& composite = LinescanComposite[1];
  std::string loaded;
  bool thumbnail = false;
  QPainter p(client);
  FreeComposite(1);
  int H = 0, W = 0;
  if (LoadByThumbnailRules(b, ImageFilePath(kLogOpposite, set, image), w, h, loaded, thumbnail, DeferredFullPictureWanted()) >= 0) {
    PrepareOppositePicture(b);
    W = b.width;
    H = b.height;
    if (Exchanged(b)) std::swap(W, H);
    ImgCreateBitmapLike(composite.bitmap, b);
    ImgFillBitmap(composite.bitmap, 0x00FFFFFF);
    composite.held = 1;
    if (d > 0) {
      const int from = int(H * d), to = int(h * (1.0 - d));
      const QRect source(0, from, W, H - from);
      ImgPaint(p, b, &source, QRect(0, 0, w, to));
      ImgCombineAsDecoded(composite.bitmap, 0, 0, W, H - from, b, 0, from, 2560);
    } else if (d < 0) {
      const int rows = int(H * (1.0 + d)), top = int(h * -d);
      const QRect source(0, 0, W, rows);
      ImgPaint(p, b, &source, QRect(0, top, w, h - top));
      ImgCombineAsDecoded(composite.bitmap, 0, int(H * -d), W, rows, b, 0, 0, 2560);
    } else {
      ImgPaint(p, b, nullptr, QRect(0, 0, w, h));
      ImgCombineAsDecoded(composite.bitmap, 0, 0, W, H, b, 0, 0, 2560);
    }
    ImgFreeBitmap(b);
  }
  // The neighbour: the entry before for d > 0, the one after for d < 0.
  const int32_t neighbour = d > 0 ? index - 1 : index + 1;
  if (d != 0 && neighbour >= 0 && neighbour < log.count) {
    Bitmap& n = OppositeNeighbourBitmap;
    if (LoadByThumbnailRules(n, ImageFilePath(kLogOpposite, set, log.entries[size_t(neighbour)].image), w, h, loaded,
                             thumbnail, DeferredFullPictureWanted()) >= 0) {
      PrepareOppositePicture(n);
      int nW = n.width, nH = n.height;
      if (Exchanged(n)) std::swap(nW, nH);
      if (d > 0) {
        const int rows = int(nH * d), top = int(h * (1.0 - d));
        const QRect source(0, 0, nW, rows);
        ImgPaint(p, n, &source, QRect(0, top, w, h - top));
        if (composite.held == 1) ImgCombineAsDecoded(composite.bitmap, 0, int(H * (1.0 - d)), nW, rows, n, 0, 0, 2560);
      } else {
        const int from = int(nH * (1.0 + d)), to = int(h * -d);
        const QRect source(0, from, nW, nH - from);
        ImgPaint(p, n, &source, QRect(0, 0, w, to));
        if (composite.held == 1) ImgCombineAsDecoded(composite.bitmap, 0, 0, nW, nH - from, n, 0, from, 2560);
      }
      ImgFreeBitmap(n);
    }
  }
  // The caption in a colour that stands out from the rows it is written on.
  const QColor colour = OppositeCaptionColour(*client);
  const std::string code = TimeCodeOf(image);
  const std::string caption = kind == 0   ? Format("%d %s S", set, code.c_str())
                              : kind == 1 ? Format("%d %s MP", set, code.c_str())
                                          : Format("%d %s", set, code.c_str());
  p.setBackgroundMode(Qt::TransparentMode);
  TextAt(p, 0, h - 18, caption, colour);
  if (DistressWindowOpen == 1) StepFilterTexts(p, &colour);
  p.end();
  windows::PresentPictureWindow(PictureWindow::Opposite);
  return 0;
}

int RenderLinescanStack(int32_t first, int count) {
  if (first < 0) first = 0;
  CameraLoadStatus[6] = -1;
  if (ImageWindowOpenFlags.lineScan != 1 || CameraShown[6] != 1) return 0;
  QImage* client = windows::PictureWindowImage(PictureWindow::LineScan);
  if (!client || client->isNull()) return 0;
  count = std::clamp(count, 1, 999);
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  const int w = client->width(), h = client->height();
  Bitmap& b = LinescanBitmap[0];
  QPainter p(client);
  for (int k = 0; k < count && first + k < log.count; ++k) {
    int top = 0, bottom = 0;
    LinescanStackSlice(h, count, k, top, bottom);
    if (bottom <= 0) break;
    const std::string path = FindPathNoCase(ImageFilePath(kLogCamera7, CurrentSet, log.entries[size_t(first + k)].image));
    const int r = LinescanLoadFile(path, b, w, bottom - top);
    CameraLoadStatus[6] = r;
    if (r != kImgSuccess) continue;
    if (LinescanFlipped[0] == 1) ImgFlipBitmapAsDecoded(b);
    SetPaintValues(b, CameraBrightness[6], CameraContrast[6]);
    ImgPaint(p, b, nullptr, QRect(0, top, w, bottom - top));
    ImgFreeBitmap(b);
  }
  if (first < log.count) {
    const QString code = QString::fromStdString(TimeCodeOf(log.entries[size_t(first)].image));
    const QFontMetrics m(p.font());
    const QRect r(0, 0, m.horizontalAdvance(code) + 2, m.height());
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, code);
  }
  p.end();
  windows::PresentPictureWindow(PictureWindow::LineScan);
  return 0;
}

int RenderLinescanFiltered(int32_t index) {
  if (index < 0) index = 0;
  CameraLoadStatus[6] = -1;
  if (ImageWindowOpenFlags.lineScan != 1 || CameraShown[6] != 1) return 0;
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  QImage* client = windows::PictureWindowImage(PictureWindow::LineScan);
  if (!client || client->isNull() || index >= log.count) return 0;
  const int w = client->width(), h = client->height();
  TakeLinescanPlace({log.entries[size_t(index)].image,
                     index + 1 < log.count ? log.entries[size_t(index) + 1].image : log.entries[size_t(index)].image});
  Bitmap& b = LinescanBitmap[0];
  const int r = LinescanLoadFile(FindPathNoCase(ImageFilePath(kLogCamera7, CurrentSet, CurrentImage)), b, w, h);
  CameraLoadStatus[6] = r;
  if (r != kImgSuccess) return 0;
  if (LinescanFlipped[0] == 1) ImgFlipBitmapAsDecoded(b);
  SetPaintValues(b, CameraBrightness[6], CameraContrast[6]);
  ImgFilterBitmapAsDecoded(b, 515, 30);
  {
    QPainter p(client);
    ImgPaint(p, b, nullptr, QRect(0, 0, w, h));
  }
  ImgFreeBitmap(b);
  windows::PresentPictureWindow(PictureWindow::LineScan);
  return 0;
}

}  // namespace kv
