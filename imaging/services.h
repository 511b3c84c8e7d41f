// Image rendering: what the rest of the program calls.
#pragma once

#include <cstdint>

namespace kv {

// Draws the pictures of cameras 1 to 5 at the given log entries tiled into
// the digital image window's off-screen image and shows it; camera 6 goes to
// the back-view window. Saves the shifted picture of each camera flagged in
// ImageShiftSaveFlags (once per frame while the flags stay set). Always 0.
int RenderCameraImages(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int32_t log6);

}  // namespace kv

namespace kv {

// Draws the line-scan image of a log entry into the line-scan window (thumb
// 1: a quick thumbnail drawing, followed by timer 26 for the full image).
int RenderLinescanImage(int32_t logIndex, int thumb);
// The same for the opposite-direction line-scan window.
int RenderLinescanOppositeImage(int32_t logIndex, double syncFraction, int thumb);
// 1 after a quick thumbnail drawing, until the full image is drawn.
extern int32_t LinescanQuickDrawn;

}  // namespace kv

namespace kv {

// Draws the current line-scan image again (Ctrl+C in the main list).
int RedrawLinescanImage();

}  // namespace kv

namespace kv {

// Set by the display driver before a line-scan draw: the thumbnail is
// drawn first, and the picture at exactly the image is shown.
extern int32_t LinescanThumbnailFirst;
extern int32_t ExactImageShown;
// Switches off every "SAVING" option of the colour-correction windows.
int SwitchOffCorrectionSaving();

}  // namespace kv

// --- Camera tiling.
#include "imaging/image_lib.h"

#include <array>
#include <string>
#include <vector>

namespace kv {

// The result of each camera's last picture load (cameras 1 to 7): 1 loaded,
// -1 not loaded or no usable image.
extern std::array<int32_t, 7> CameraLoadStatus;
// The picture last drawn per camera 1 to 7.
extern std::array<std::string, 7> CameraImagePath;
// The one bitmap every roadway picture is loaded into, painted from and freed.
extern Bitmap ImageWorkBitmap;
// The frame whose shifted picture was saved last, cameras 1, 2 and 5.
extern std::array<int32_t, 3> ShiftSavedFrame;
// Render requests ignored since a section message was raised.
extern int32_t SectionSkipCount;
// A new choice of shifted pictures to save (the save-shifted command): every
// frame may be saved once again.
void StartShiftSave();

// One tile of the window: the camera (1 to 5) and its rectangle.
struct CameraTile {
  int camera = 0;
  QRect rect;
  friend bool operator==(const CameraTile&, const CameraTile&) = default;
};
// The tiles, in drawing order, for the cameras shown among 1 to 5 in a
// window of W x H; empty for a combination without a layout. On a line-scan
// van camera 3 spans its row and camera 4 is left out.
std::vector<CameraTile> CameraTileLayout(const std::array<bool, 5>& shown, int width, int height, bool linescanVan);
// Where the "NA" mark of a camera goes; false when it gets none. fillFirst
// is set to the rectangle filled before the mark (cameras 3 and 4 side by side).
bool NaMarkPosition(int camera, const std::array<bool, 5>& shown, int width, int height, bool linescanVan,
                    QPoint& at, QRect& fillFirst);
// The length of the section position bar: trunc(W x f) with f the share of
// the image within [start, end] clamped to 0..1; -1 for an empty range.
int SectionBarLength(int32_t image, int32_t start, int32_t end, int width);

// Texts the shifted save writes at (1, 10) of the window.
inline constexpr const char* kShiftSavedText = "Shifted Image has been saved ";
inline constexpr const char* kShiftNotSavedText = "ERROR. Shifted Image could not be saved ";
// The text the last shifted save wrote.
extern std::string ShiftSaveMessage;

}  // namespace kv

// --- What the tiling asks of the renderers still to come (colour
// correction, rear view) and of the other subsystems' overlays.
namespace kv {

// The roadway colour-correction window: open flag and, per camera 1, 2 and
// 5, the picture it saved last.
extern int32_t RoadwayCorrectionOpen;
extern std::array<std::string, 3> RoadwayCorrectedPath;
int ApplyRoadwayColorCorrection(int on1, const std::string& path1, int on2, const std::string& path2, int on5,
                                const std::string& path5, int on6, const std::string& path6);
// Draws entry index of camera 6 in the back-view window.
int RenderRearViewImage(int32_t index);

}  // namespace kv

namespace kv {

// Draws the marked zoom region of cameras 1 to 5 into the image window.
int RenderCameraImagesZoomed(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int mode);

}  // namespace kv
