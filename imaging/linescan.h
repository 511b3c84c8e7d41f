// The line-scan renderers' own seams: which picture files a draw tries, the
// overlays it calls, and the pieces of its geometry and captions, so that
// tests can watch them without a screen.
#pragma once

#include "imaging/image_lib.h"

#include <QColor>
#include <QImage>

#include <array>
#include <functional>

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The picture bitmaps of the line-scan [0] and opposite-direction [1]
// windows, and the opposite window's neighbouring picture.
extern std::array<Bitmap, 2> LinescanBitmap;
extern Bitmap OppositeNeighbourBitmap;
extern Bitmap RearViewBitmap;
extern Bitmap CrackViewBitmap;

// Every picture load of the line-scan, rear and crack renderers goes
// through this (ImgLoadFile unless a test watches the loads).
extern int (*LinescanLoadFile)(const std::string& path, Bitmap& bitmap, int coverWidth, int coverHeight);

// The files a line-scan draw tries, in order, for the thumbnail mode and the
// thumbnail-first flag: 'F' the full picture, 'T' the thumbnail.
std::string LinescanLoadOrder(int mode, int thumbnailFirst);
// The thumbnail ("...7t.jpg") and crack ("...7c.jpg") names of a line-scan
// picture "...7.jpg".
std::string LinescanThumbnailPath(const std::string& picturePath);
std::string LinescanCrackPath(const std::string& picturePath);

// The overlays of the folders above (distress/, crack/) drawn over the
// line-scan window, in one table so that a test can stand recorders in their
// place. The program installs their functions at start-up
// (InstallLinescanOverlayCalls, from InstallCameraWindows); the default is
// what it installed, and an overlay not filled in is not drawn.
struct LinescanOverlayCallTable {
  int (*drawDistressOverlay)(int32_t firstImage, int32_t lastImage, int32_t set) = nullptr;
  int (*drawCrackPixels)(int32_t logIndex) = nullptr;
  int (*loadCrackClassFiles)(int32_t logIndex) = nullptr;
  int (*drawCrackClasses)(int32_t logIndex, double f) = nullptr;
};
extern LinescanOverlayCallTable LinescanOverlayCalls;
LinescanOverlayCallTable DefaultLinescanOverlayCalls();
void InstallLinescanOverlayCalls(const LinescanOverlayCallTable& calls);

// Work for a decoding worker beside the cameras of a step: the line-scan
// picture at the current camera-7 entry loaded, flipped, sharpened and
// painted for the window as the step's draw will do it, so that the draw
// only copies it; between two pictures, the next one too, and the window
// (both parts and the caption) and the composite made whole, which the
// draw then takes as they are. `place` is the image the draw will find on
// show (CurrentImage once the step's cameras are drawn), which the caption
// names where the picture drawn again holds it. Empty when the draw would
// not use it.
std::function<void()> PrepareLinescanAhead(int32_t place);

// Whether the rear view's next draw paints its picture whole and neutral
// (its paint values and no colour correction), so that a decoding worker
// may stretch it over the window ahead.
bool RearViewPaintedNeutral();

// The rows of a stitched draw: the lower share f of a window (or picture) of
// height h holds the top of picture i, the upper 1 - f the bottom of i+1.
struct StitchRows {
  int currentFrom = 0, currentTo = 0;  // rows of picture i shown: 0 .. floor(H f)
  int windowFrom = 0;                  // where they start in the window: floor(h (1 - f))
  int nextFrom = 0;                    // rows of picture i+1 shown: floor(H' f) .. H'
  int nextWindowTo = 0;                // they fill window rows 0 .. floor(h (1 - f))
};
StitchRows LinescanStitchRows(int pictureHeight, int nextPictureHeight, int windowHeight, double f);
// The slice of picture k (0 the bottom one) of a stack of count in a window
// of height h: rows top .. bottom.
void LinescanStackSlice(int windowHeight, int count, int k, int& top, int& bottom);
// The caption colour of the opposite-direction window over the rows just
// drawn: the mean 0x00BBGGRR value of pixels x 0..99 on row bottom - 18,
// light grey when that mean / 65536 is below 120, else near black.
QColor OppositeCaptionColour(const QImage& client);

}  // namespace kv
