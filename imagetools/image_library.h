// The imaging calls of the image tools: load, resize, flip, paint, print,
// save and free camera pictures in a bitmap record of the imaging layer
// (imaging/image_lib.h). The tools pass the record and never look inside;
// only the load and save results are tested (1 done, anything else failed).
#pragma once

#include "imaging/services.h"

#include <cstdint>
#include <string>

class QPainter;
class QRect;

namespace kv {

class PrinterContext;

// The quality factor of every JPEG the image tools write (the survey
// machines' scale: smaller keeps more detail; 10 is libjpeg quality 97).
inline constexpr int kImageToolsQualityFactor = 10;

// Reads a picture file into the bitmap: 1 when read. coverWidth and
// coverHeight, when above 0, are the size the picture is about to be
// resized to: a JPEG is then decoded at the smallest scale still covering it.
int LoadBitmapFile(const std::string& path, Bitmap& bitmap, int coverWidth = 0, int coverHeight = 0);
// Writes the bitmap as a 24-bit JPEG with the quality factor: 1 when written.
int SaveBitmapJpeg(const std::string& path, Bitmap& bitmap, int qualityFactor = kImageToolsQualityFactor);
// The picture becomes exactly width x height pixels, its aspect not kept.
int ResizeBitmap(Bitmap& bitmap, int32_t width, int32_t height);
// Turns the picture top to bottom, as the line-scan window turns the
// pictures of a set marked flipped.
int FlipBitmap(Bitmap& bitmap);
// Releases the pixels of a load; the paint brightness and contrast stay.
int FreeBitmap(Bitmap& bitmap);
int32_t GetPaintBrightness(const Bitmap& bitmap);
int SetPaintBrightness(Bitmap& bitmap, int32_t value);
int32_t GetPaintContrast(const Bitmap& bitmap);
int SetPaintContrast(Bitmap& bitmap, int32_t value);
// Paints the whole picture stretched into target with the bitmap's paint
// brightness and contrast, within clip when given.
int PaintBitmap(QPainter& painter, const Bitmap& bitmap, const QRect& target, const QRect* clip = nullptr);
// Prints the picture scaled into (x, y, width, height), printer dots, of the
// page in progress; the caller starts and ends the document and the page.
int PrintBitmap(PrinterContext& printer, Bitmap& bitmap, int x, int y, int width, int height);

}  // namespace kv
