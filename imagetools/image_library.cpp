/*
 * Forwards the bitmap work of the image tools to the imaging layer, one call each, and keeps no
 * state of its own. Load, save, resize and flip compare the result with kImgSuccess and answer 1
 * or 0. The other calls hand the imaging layer's value back unchanged, so it must not be read by
 * that 1 or 0 rule.
 */
#include "imagetools/image_library.h"

#include "imaging/image_lib.h"

namespace kv {

int LoadBitmapFile(const std::string& path, Bitmap& bitmap, int coverWidth, int coverHeight) {
  return ImgLoadFile(path, bitmap, coverWidth, coverHeight) == kImgSuccess ? 1 : 0;
}

int SaveBitmapJpeg(const std::string& path, Bitmap& bitmap, int qualityFactor) {
  return ImgSaveFile24(path, bitmap, qualityFactor) == kImgSuccess ? 1 : 0;
}

int ResizeBitmap(Bitmap& bitmap, int32_t width, int32_t height) {
  return ImgResizeBitmap(bitmap, width, height) == kImgSuccess ? 1 : 0;
}

int FlipBitmap(Bitmap& bitmap) { return ImgFlipBitmap(bitmap) == kImgSuccess ? 1 : 0; }

// The raw result of the imaging layer, not turned into 1 or 0 as for FlipBitmap.
int FreeBitmap(Bitmap& bitmap) { return ImgFreeBitmap(bitmap); }

int32_t GetPaintBrightness(const Bitmap& bitmap) { return ImgGetPaintBrightness(bitmap); }
int SetPaintBrightness(Bitmap& bitmap, int32_t value) { return ImgSetPaintBrightness(bitmap, value); }
int32_t GetPaintContrast(const Bitmap& bitmap) { return ImgGetPaintContrast(bitmap); }
int SetPaintContrast(Bitmap& bitmap, int32_t value) { return ImgSetPaintContrast(bitmap, value); }

int PaintBitmap(QPainter& painter, const Bitmap& bitmap, const QRect& target, const QRect* clip) {
  return ImgPaint(painter, bitmap, nullptr, target, clip);
}

int PrintBitmap(PrinterContext& printer, Bitmap& bitmap, int x, int y, int width, int height) {
  return ImgPrintBitmap(printer, bitmap, x, y, width, height);
}

}  // namespace kv
