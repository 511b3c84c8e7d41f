// The imaging layer: pictures in memory (bitmaps), their files, pixel work
// and painting. JPEG files go through TurboJPEG (decoded at the smallest
// DCT scale that still covers the place they are painted into); BMP, GIF
// and PNG through QImage; pixels and painting through QImage and QPainter.
//
// A Bitmap always reports its picture's own size (width, height), whatever
// scale its pixels were decoded at. Work that must see every pixel (saving,
// trimming, copying a rectangle, flips, remaps, filters, histograms) first
// decodes the picture again at full size. Paint attributes (brightness,
// contrast, colour) belong to the bitmap record and stay through a free and
// the next load; docs/architecture.md gives their scales.
#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace kv {
class PrinterContext;
}

namespace kv {

// The paint attributes of an empty bitmap record.
inline constexpr int32_t kNeutralBrightness = 0;  // -1000 .. 1000
inline constexpr int32_t kNeutralContrast = 0;    // -1000 .. 1000
inline constexpr int32_t kNeutralColor = 100;     // 0 (grey) .. 100 (as shot) .. 1000

struct Bitmap {
  int32_t width = 0, height = 0;  // the picture's own size in pixels
  int32_t bitsPerPixel = 0;       // 24 for colour pictures, 8 for grey ones
  int32_t layout = 0;             // rows top-down (the only layout made here)
  int32_t orientation = 1;        // 1: top-left; 4, 5, 7, 8 would exchange width and height
  QImage pixels;                  // RGB32, possibly at a reduced decoding scale
  std::string path;               // the file loaded, for a full-size decode
  int32_t paintBrightness = kNeutralBrightness;
  int32_t paintContrast = kNeutralContrast;
  int32_t paintColor = kNeutralColor;
  // The pixels already stretched over a tile of this size by a neutral
  // paint, made ahead by a decoding worker; used only while the pixels are
  // the ones it was made from (their cache key).
  QImage fitted;
  qint64 fittedFrom = 0;
  // The pixels were stretched up to the picture's size from a smaller
  // decode whose file could not be read again: no picture file is written
  // from them.
  bool stretched = false;

  bool Empty() const { return pixels.isNull(); }
  // True when the pixels hold the picture at its own size.
  bool FullSize() const { return !Empty() && pixels.width() == width && pixels.height() == height; }
};

// The largest side of a picture, in pixels, that the program makes or reads,
// and the largest picture: the largest a survey camera writes (64
// megapixels). Every loader reads a picture's declared size first and
// refuses a larger one before it allocates anything for its pixels.
inline constexpr int32_t kImgMaxSide = 30000;
inline constexpr int64_t kImgMaxPixels = int64_t(64) * 1024 * 1024;
inline bool ImgSidesAccepted(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kImgMaxSide && height <= kImgMaxSide && width * height <= kImgMaxPixels;
}

// Results of the loaders.
inline constexpr int kImgSuccess = 1;
inline constexpr int kImgNoFile = -1;   // the file does not open
inline constexpr int kImgBadFile = -2;  // not a picture this layer reads
inline constexpr int kImgNoBitmap = -3; // an empty bitmap where a picture is needed
inline constexpr int kImgWriteFailed = -4;

// Loads a picture file. coverWidth and coverHeight, when above 0, are the
// size it will be painted at: a JPEG is then decoded at the smallest scale
// whose pixels still cover that size (full size without them). 1 loaded,
// negative on failure (the bitmap is then empty).
int ImgLoadFile(const std::string& path, Bitmap& bitmap, int coverWidth = 0, int coverHeight = 0);
// Writes the bitmap as a 24-bit JPEG through a safe writer. qualityFactor
// is the survey machines' factor: smaller keeps more detail (2 best, 255
// smallest file); see ImgJpegQuality. 1 written, negative on failure; a
// bitmap whose full-size pixels could only be stretched from a smaller
// decode (see Bitmap::stretched) is not written.
int ImgSaveFile(const std::string& path, Bitmap& bitmap, int qualityFactor);
int ImgSaveFile24(const std::string& path, Bitmap& bitmap, int qualityFactor);
// The libjpeg quality (1-100) of a quality factor.
int ImgJpegQuality(int qualityFactor);

int ImgCreateBitmap(Bitmap& bitmap, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t orientation = 1);
int ImgFillBitmap(Bitmap& bitmap, uint32_t colour);  // 0x00BBGGRR
int ImgCopyBitmap(Bitmap& target, const Bitmap& source);
// Places the rectangle (sx, sy, width, height) of source at (x, y) of target,
// clipped to both. Combine code 2560 (and every other code) copies the
// source pixels over the target's.
int ImgCopyBitmapRect(Bitmap& target, int x, int y, int width, int height, Bitmap& source, int sx, int sy,
                      int code);
int ImgCombine(Bitmap& target, int x, int y, int width, int height, Bitmap& source, int sx, int sy, int code);
int ImgTrimBitmap(Bitmap& bitmap, int x, int y, int width, int height);
int ImgFlipBitmap(Bitmap& bitmap);     // top-bottom
int ImgReverseBitmap(Bitmap& bitmap);  // left-right
// Empties the pixels; the paint attributes stay.
int ImgFreeBitmap(Bitmap& bitmap);
// Makes the picture exactly width x height pixels (its aspect not kept),
// smoothly. Pixels decoded at a reduced scale that still cover the new size
// are resized as they are; smaller ones are decoded again at full size
// first. 1 resized, negative with an empty bitmap or a size outside
// 1 .. kImgMaxSide.
int ImgResizeBitmap(Bitmap& bitmap, int32_t width, int32_t height);
// Prints the whole picture, at its own size and with the bitmap's paint
// brightness, contrast and colour, scaled into the rectangle (x, y, width,
// height) of the printer's current page, in printer dots. 1 printed, 0 not
// (an empty bitmap, an empty rectangle, a printer without a painter).
int ImgPrintBitmap(PrinterContext& printer, Bitmap& bitmap, int x, int y, int width, int height);

// Paints the bitmap, or its source rectangle (picture coordinates), stretched
// into target, within clip when given, with the bitmap's paint attributes.
// An empty bitmap paints nothing. 1 painted, 0 not.
int ImgPaint(QPainter& painter, const Bitmap& bitmap, const QRect* source, const QRect& target,
             const QRect* clip = nullptr);

int32_t ImgGetPaintBrightness(const Bitmap& bitmap);
int ImgSetPaintBrightness(Bitmap& bitmap, int32_t value);
int32_t ImgGetPaintContrast(const Bitmap& bitmap);
int ImgSetPaintContrast(Bitmap& bitmap, int32_t value);
int32_t ImgGetPaintColor(const Bitmap& bitmap);
int ImgSetPaintColor(Bitmap& bitmap, int32_t value);

using ImgTable = std::array<int32_t, 256>;
using ImgHistogram = std::array<uint32_t, 256>;
// Channels: 1 red, 2 green, 3 blue; the remap also takes 0 for all three.
int ImgGetHistogram(Bitmap& bitmap, ImgHistogram& histogram, int channel);
int ImgRemapIntensity(Bitmap& bitmap, const ImgTable& table, int channel);
// Fills the entries between 0 and 255 on the straight line between the
// values the table holds at 0 and at 255.
int ImgBuildLinearTable(ImgTable& table);
// The curve through (x, y) points given in ascending x: straight between
// neighbouring points, flat before the first and after the last; values
// clamped to 0..255.
int ImgBuildPointTable(ImgTable& table, const std::vector<std::array<int32_t, 2>>& points);
// Pixel changes on the paint scales: amount -1000 .. 1000.
int ImgChangeBrightness(Bitmap& bitmap, int32_t amount);
int ImgChangeContrast(Bitmap& bitmap, int32_t amount);
// Filter 500: sharpening (3 x 3, centre 5, edge neighbours -1).
int ImgFilterBitmap(Bitmap& bitmap, int filter);
// Filter 515: smoothing (3 x 3 average) blended in by strength percent.
int ImgFilterBitmapEx(Bitmap& bitmap, int strength, int filter);

// The brightness / contrast / colour mapping of the paint attributes and
// the pixel changes: a table per channel value.
ImgTable ImgAttributeTable(int32_t brightness, int32_t contrast);

// --- Work at the decoded scale. A picture loaded for a window of a given
// size keeps its reduced pixels through these, so that a window-sized draw
// never decodes at full size; at the size it is painted the picture looks as
// the full-size work would make it.
// A blank (black) bitmap of like's picture size, bits, layout and
// orientation, its pixels at like's decoded scale.
int ImgCreateBitmapLike(Bitmap& target, const Bitmap& like);
// Top-bottom and left-right flips of the pixels as decoded.
int ImgFlipBitmapAsDecoded(Bitmap& bitmap);
int ImgReverseBitmapAsDecoded(Bitmap& bitmap);
// Filter 500 (sharpening) or 515 (smoothing by strength percent) on the
// pixels as decoded.
int ImgFilterBitmapAsDecoded(Bitmap& bitmap, int filter, int strength = 100);
// Places the rectangle (sx, sy, width, height) of source at (x, y) of target,
// all in picture coordinates, each mapped to its bitmap's own pixels (the
// source's rows stretched when the two scales differ); clipped to both.
int ImgCombineAsDecoded(Bitmap& target, int x, int y, int width, int height, const Bitmap& source, int sx, int sy,
                        int code);

// --- The magnifier glass: a square over a window area that shows the
// bitmap covering that area enlarged. zoom is in percent of the bitmap's
// picture pixels (230: each picture pixel 2.3 screen pixels wide), so a
// bitmap decoded at full size is shown at picture resolution.
struct ImgMagnifier {
  int32_t started = 0;
  int32_t shown = 0;
  QImage pixels;               // the bitmap's pixels when the glass started
  double pixelsPerPicture = 1;  // decoded pixels per picture pixel
  QRect area;                   // the window area the bitmap covers
  int32_t width = 0, height = 0, zoom = 100;
  uint32_t border = 0;          // 0x00BBGGRR
  QPoint at;                    // the glass centre in window pixels
};
// 1 started; negative with an empty bitmap, an empty area or no size.
int ImgStartMagnifier(ImgMagnifier& glass, const Bitmap& bitmap, const QRect& area, int width, int height, int zoom,
                      uint32_t border);
int ImgStopMagnifier(ImgMagnifier& glass);
int ImgShowMagnifier(ImgMagnifier& glass, int shown);
int ImgMoveMagnifier(ImgMagnifier& glass, int x, int y);
int ImgUpdateMagnifier(ImgMagnifier& glass, const Bitmap& bitmap, int repaint);
// Paints the glass over the window when it is started and shown.
void ImgPaintMagnifier(QPainter& painter, const ImgMagnifier& glass);
// The picture rectangle (in decoded pixels) the glass shows: for tests.
QRect ImgMagnifierSource(const ImgMagnifier& glass);

// --- Decoding ahead. A small cache of decoded pictures keyed by path, file
// size, file time and scale; a load finds its picture there when the file
// is unchanged, and every write of this layer drops the file's entries.
struct ImgDecodeRequest {
  std::string path;
  int coverWidth = 0, coverHeight = 0;
  // The picture will be painted whole and neutral into a tile of the cover
  // size: the worker stretches it there too, and ImgPaint then only copies.
  bool fit = false;
  // With fit: the rows of an RGB32 image (bytesPerLine apart) whose tile at
  // paintAt, of the cover size and within the image, the worker writes the
  // stretch into (then instead of keeping a stretched copy in the cache);
  // nothing else may touch the image meanwhile.
  uchar* paintRows = nullptr;
  qsizetype paintBytesPerLine = 0;
  QPoint paintAt = {};
  // When given, path is the name as written: the worker looks the file up
  // ignoring case (FindPathNoCase), writes the path found here and decodes
  // that file.
  std::string* found = nullptr;
};
// Decodes the pictures in parallel (one TurboJPEG handle per worker) into
// the cache; loads that follow find them there. Per request: the cache key
// of the pixels whose stretch was written into paintRows, 0 when none was.
// The jobs besides run in the same batch, on workers of their own.
std::vector<qint64> ImgDecodeAhead(const std::vector<ImgDecodeRequest>& requests,
                                   const std::vector<std::function<void()>>& besides = {});
// The pixels ImgPaint draws at the top-left of a target of this size (by a
// painter that at most moves), for work that paints ahead off the GUI
// thread; a null image when ImgPaint leaves the stretch to the painter (a
// neutral part of a picture, or a picture too large to stretch ahead).
QImage ImgPaintedPixels(const Bitmap& bitmap, const QRect* source, const QSize& size);
// Whether ImgPaint of the bitmap (whole, neutral) into target only copies the
// stretch made ahead: the pixels it shows are then those of the stretch.
bool ImgPaintCopiesStretch(const Bitmap& bitmap, const QRect* source, const QRect& target);
// Whether ImgPaint of the bitmap into target (by a painter that at most
// moves) paints the same pixels as the stretch a decoding worker writes
// into a tile of target's size: the whole picture, neutral, RGB32.
bool ImgPaintStretchesWhole(const Bitmap& bitmap, const QRect* source, const QRect& target);
// Runs the jobs side by side on the workers that decode ahead, one worker
// each, and returns when all are done. The workers live for the whole run
// (started when first needed, as many as the largest batch) and keep their
// TurboJPEG handles, so a display starts no thread.
void ImgRunSideBySide(const std::vector<std::function<void()>>& jobs);
// Drops the cache entries of a file (call after writing a picture file by
// other means than ImgSaveFile).
void ImgForgetFile(const std::string& path);
void ImgClearCache();
// Decodes done since the start (cache hits do not count): for tests.
int64_t ImgDecodeCount();

}  // namespace kv
