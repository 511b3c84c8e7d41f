// Image rendering: what the rest of the program calls.
//
// What the folder holds, in detail:
// the imaging layer (`image_lib.h`, below) and the camera tiling
// `RenderCameraImages` (`camera_tiling.cpp`); the line-scan strip stitched
// from two pictures with its composite, thumbnails, captions, progress bar and
// overlays, the opposite-direction, stacked and filtered views
// (`linescan.cpp`, its seams for tests in `linescan.h`); the rear view, its
// zoom, the crack picture, the Ctrl-C command and the magnifier glasses
// (`rear_crack.cpp`); the zoomed view with its crop temp.jpg
// (`camera_zoom.cpp`, the pieces of a region in `camera_zoom.h`); the colour
// correction's pipeline, its three windows laid out from their control ids and
// the saving switch-off (`color_correction.h`,
// `color_correction_windows.cpp`); the distress button pictures
// (`button_pictures.h`): their files under "Distress_Buttons_Images" found
// whatever their case, the topmost frameless popup `ButtonJpgWClass` under its
// button with its placement as a pure function of the three rectangles,
// `DrawPictureFileInWindow` stretching a picture onto a push button
// (`button_pictures.cpp`), the dialogs ID_DISTRESS_BUTTON_IMAGE_SAVE and
// ID_ENTER_JPG_COMMENT with the storing, cut and change of a picture, commands
// 40266 to 40268 (`button_picture_dialogs.cpp`; a copy or text file that
// cannot be written is said and leaves nothing half-written)
#pragma once

#include "shell/view_state.h"

#include <cstdint>

namespace kv {

// Draws the pictures of cameras 1 to 5 at the given log entries tiled into
// the digital image window's off-screen image and shows it; camera 6 goes to
// the back-view window. Saves the shifted picture of each camera flagged in
// ImageShiftSaveFlags (once per frame while the flags stay set). Always 0.
int RenderCameraImages(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int32_t log6);

}  // namespace kv

namespace kv {

// Draws the line-scan picture of camera-7 log entry logIndex, stitched with
// the next entry's by LinescanStitchFraction, into the line-scan window and
// keeps what it drew as the window's composite. fullSize 1 decodes the
// pictures at their own size (the draw before a magnifier glass); 0 at the
// window's. Always 0.
int RenderLinescanImage(int32_t logIndex, int fullSize = 0);
// The same for the opposite-direction window: entry logIndex of the
// opposite log stitched by the fraction d (-1 < d < 1) with the entry before
// (d > 0) or after (d < 0); captionKind 0 "S", 1 "MP", other none. Always 0.
int RenderLinescanOppositeImage(int32_t logIndex, double syncFraction, int captionKind);
// 1 after a quick thumbnail drawing, until the full image is drawn.
extern int32_t LinescanQuickDrawn;

}  // namespace kv

namespace kv {

// Ctrl then C in the main window: "ERROR. Open Linescan Image First" while
// camera 7 is off, else opens the crack window when it is not open and
// draws the current line-scan entry again.
int RedrawLinescanImage();

}  // namespace kv

namespace kv {

// Switches off every "SAVING" option of the colour-correction windows.
int SwitchOffCorrectionSaving();

}  // namespace kv

// --- The popup that shows a distress button's picture enlarged.
#include "platform/window.h"

#include <array>
#include <string>

namespace kv {

// The popup window, nullptr while it is closed; 1 after it was shown again;
// the path of the picture it shows (empty for none).
extern WindowHandle ButtonImagePopup;
extern int32_t ButtonImagePopupShown;
extern std::string ButtonImagePopupPath;
// Sends the popup its close message when it is open. 0.
int CloseButtonImagePopup();

// 1 makes the next showing of a button's pictures show the current one
// again instead of the next.
extern int32_t ButtonImageReshow;
// The picture buttons of the input window (type index 0..49): the button
// whose picture is on show (-1 none); the type name and picture path that
// the last showing prepared for the popup (the popup takes the path over).
extern int32_t CurrentDistressButton;
extern std::string DistressButtonLabel;
extern std::string DistressButtonPicturePath;

// What the popup writes over the picture: the two comment lines of the
// picture on show and their colour (red below 0: black). The distress input
// window fills them from each picture's text file; the comment dialog edits
// them.
extern std::array<std::string, 2> ButtonImageComment;
extern std::array<int32_t, 3> ButtonImageTextColor;
// Shows the popup (made at its saved rectangle when it does not exist)
// under the current distress button with DistressButtonPicturePath and the
// captions. 0; 1 when the popup cannot be made.
int ShowButtonImagePopup();
// Puts a picture file onto a push button as its image, stretched to the
// button's outer size less 10 each way, with caption (empty for none) at
// (1, 1), which also becomes the button's accessible name and tool tip.
// 1 drawn; 0 when the file does not decode or the window is not a button.
int DrawPictureFileInWindow(WindowHandle button, const std::string& path, const std::string& caption);
// The main window's commands of the button pictures: the button dialog
// then the storing of a picture, the cut of the picture on show and the
// change of its comments. 0.
int ProgramButtonImageCommand();
int ProgramButtonImage(int index);
int CutButtonImage();
int ChangeButtonImageComment();
// At the program's end the open popup's rectangle is kept. 0.
int StoreButtonImagePopupAtExit();

}  // namespace kv

// --- Button pictures kept as numbered JPEGs, one folder per button under a
// folder of the data folder ("Distress_Buttons_Images", "Signs_Buttons_Images").
#include "platform/common_dialogs.h"
#include "platform/dialog.h"

namespace kv {

// The folder "<data><root>/Button<index + 1>/" and its picture "<n>.jpg",
// each the existing entry whatever the case of its name (the spelling given
// where none exists).
std::string ButtonPictureFolderIn(const std::string& root, int index);
std::string ButtonPictureFileIn(const std::string& root, int index, int picture);
// Whether picture n of the button opens.
bool ButtonPictureFileOpens(const std::string& root, int index, int picture);
// The lowest number 1..99 whose picture does not open (0 when all do), and
// the lowest whose picture opens (0 when none does).
int FreeButtonPictureNumberIn(const std::string& root, int index);
int FirstButtonPictureNumberIn(const std::string& root, int index);
// Makes the root folder and the button's folder when missing.
void MakeButtonPictureFolder(const std::string& root, int index);
// The file a picture source stands for: 1..7 the picture that camera shows,
// 8 the zoom crop "temp.jpg" of the data folder, 9 the chosen file. A source
// that cannot be used gives the refusal to show instead of a path; 0 gives
// neither. cameraOneNotShown, when not empty, is said for camera 1 not on
// show in place of the other cameras' text.
struct ButtonPictureSourceFile {
  std::string path;
  std::string refusal;
};
ButtonPictureSourceFile ResolveButtonPictureSource(int source, const std::string& chosen,
                                                   const std::string& cameraOneNotShown);
// Copies a picture byte for byte (an existing file is replaced); a copy
// that cannot be made whole is said, naming the file, and leaves no part.
bool CopyButtonPictureFile(const std::string& from, const std::string& to);
// The open-file dialog of a chosen picture: JPG, BMP, GIF and all files.
FileDialogRequest ButtonPictureOpenRequest();
// The dialog that chooses a button and a picture source: the button number
// field, the boxes of sources 1..8 (cameras 1 to 7, the zoom crop) and the
// box of a chosen file, with OK and Cancel.
struct ButtonPictureDialogIds {
  int number = 0;
  std::array<int, 8> sources{};
  int chosenFile = 0;
};
DialogTemplate ButtonPictureSaveTemplate(const std::string& name, const std::string& caption,
                                         const std::string& numberLabel, const ButtonPictureDialogIds& ids);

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

// Paints the region ImageZoomRect of the tiled cameras 1 to 5 at the given
// log entries enlarged over the whole image window; a region within one
// picture is also saved as "temp.jpg" in the data folder. mode is not used.
// Always 0.
int RenderCameraImagesZoomed(int32_t log1, int32_t log2, int32_t log3, int32_t log4, int32_t log5, int mode);

}  // namespace kv

// --- The line scan: composites, stacked and filtered views, the magnifier,
// the rear and crack views.
namespace kv {

// The composite of each window (0 line scan, 1 opposite direction): what the
// last draw painted, at picture resolution or the window's decoding scale.
struct LinescanCompositeSlot {
  Bitmap bitmap;
  int32_t held = 0;  // 1 while it holds pixels
};
extern std::array<LinescanCompositeSlot, 2> LinescanComposite;
int FreeLinescanComposite();
int FreeOppositeLinescanComposite();
// 1 while RenderLinescanImage runs: the stepping starts no line-scan draw.
extern int32_t LinescanRenderBusy;
// The image numbers of the current line-scan entry and of the entry after it.
extern std::array<int32_t, 2> LinescanImageRange;
// The zoom-out view: count (1 to 999) full pictures from entry first stacked
// upwards; and the filtered (smoothed) view of an entry. Both 0.
int RenderLinescanStack(int32_t first, int count);
int RenderLinescanFiltered(int32_t index);

// One magnifier glass per window (0 line scan, 1 opposite direction).
struct LinescanMagnifierValues {
  int32_t on = 0;
  int32_t size = 0;  // the side of the square glass in pixels
  QImage snapshot;   // the client area when the glass was made
  ImgMagnifier glass;
};
extern std::array<LinescanMagnifierValues, 2> LinescanMagnifierState;
// The glass side for a client area: 0.4 of the height, at most the width.
int LinescanMagnifierSize(int clientWidth, int clientHeight);
int CreateLinescanMagnifier();
int DestroyLinescanMagnifier();
int StartStopLinescanMagnifier(int shown);
int MoveLinescanMagnifier(int x, int y);
int UpdateLinescanMagnifierBitmap();
int CreateOppositeMagnifier();
int DestroyOppositeMagnifier();
int StartStopOppositeMagnifier(int shown);
int MoveOppositeMagnifier(int x, int y);
int UpdateOppositeMagnifierBitmap();

// The rear view's zoomed part as fractions of the picture; the back-view
// window sets it before RenderRearViewZoomed, which cuts it to the picture.
struct RearZoomValues {
  double x = 0, y = 0, width = 0, height = 0;
};
extern RearZoomValues RearViewZoomRect;
int RenderRearViewZoomed(int32_t index);
// The crack picture ("...7c.jpg") of camera-7 entry index in the crack window.
int RenderLinescanCrackImage(int32_t index);

}  // namespace kv

// --- What the line scan and the rear view ask of the colour correction.
namespace kv {

// The line-scan and rear-view colour-correction windows: open flags and the
// picture each corrected last.
extern int32_t LinescanCorrectionOpen;
extern std::string LinescanCorrectedPath;
int ApplyLinescanColorCorrection(const std::string& path, int pictureKind);
extern int32_t RearViewCorrectionOpen;
extern std::string RearViewCorrectedPath;
int ApplyRearViewColorCorrection(const std::string& path);

}  // namespace kv
