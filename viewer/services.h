// Image viewer windows: what the rest of the program calls.
//
// What the folder holds, in detail:
// the digital image window `ZEL319WClass` with its off-screen image
// (`image_window.h`), the control panel DIGITIZE_CONTROL with its step
// requests and buttons in one dispatch place (`digitize_panel.cpp`), the
// synchronised stepping `StepSynchronizedImages` (`stepping.cpp`; its drawing
// and follow-ups go through `DisplayDriverCalls`), the play buttons and play
// keys as plain functions (`play_buttons.h`: press, latched press, release,
// `DigitizePanelKeyProc`; timers 4 and 5; the other keys go to the distress
// hot keys through `PanelKeyCalls`) with their round Qt buttons DIGITALplus
// and DIGITALminus and the key control's filter (`play_widgets.cpp`), the
// panel's option dialogs DIGITIZE_CONTROL_1, DIGITIZE_CONTROL_2 and
// ID_DIGITIZE_AUTO with `StartAutoDigitize` (`digitize_options.cpp`), the
// entry dialogs ID_ENTER_FEET (the program's one number and short-text entry),
// ID_ENTER_VTR_FIND and ID_IMAGE_SETTINGS (`entry_dialogs.h`); the image width
// and height calibrations `ImageCalibrations`: their one text form,
// "allcalib.txt", storing, deleting, the camera check and the markers as plain
// functions (`calibrations.h`), their drawing into the image window, the name
// box and ID_DISTRESS_CALIBRATE (`calibration_views.cpp`), the .cf5 file
// (`cf5_file.h`); the image window's measuring clicks as plain functions of
// the pointer (`image_measure.h`; what they call of the measuring calibrations
// and wizards goes through `MeasureCalls`, `measure_services.h`, and what they
// draw through `MeasureDrawing`); the roadway location calibration: its text
// file (read with LF or CR LF, saved through `SafeFileWriter`), loading with
// the camera check, the overlay, the two wizards CALIBRATE_IMAGE_LOCATION and
// CALIBRATE_IMAGE_LOCATION_NO_LINESCAN with the distance entry
// ID_ENTER_DISTANCE_OFFSET and command 40338 (`location_calibration.h`), and
// the location of a clicked point (distance ahead, offset, bearing, position,
// milepoint) as a pure function with its box ROADWAY_IMAGE_MILEPOINT_LAT_LON
// (`point_location.h`); the line-scan marks and readings hung on
// `LinescanGestures`: lane edges by Ctrl-click, the crack zone, the crack
// display cycle, the location wizard's line-scan point, the time-code box and
// the crack class boxes' highlighting, stretching by their edges and Delete
// (`linescan_marks.h`, their outside calls through `LinescanMarkCalls`; the
// boxes' tables in `crack_boxes.h`, their hit tests, drawing and class files
// crack/'s); the line-scan window with its menu, keys and wheel as step
// requests, the magnifier with its trail repair and the one order of
// precedence of the pointer gestures over the picture, whose later gestures
// hang on `LinescanGestures` (`linescan_window.cpp`), its brightness panel
// IMAGE_CONTROL_1, zoom-out, thumbnails and time-code dialogs
// (`linescan_dialogs.cpp`), the back view with its Ctrl-drag zoom and the
// crack window beside the line scan (`back_crack_windows.cpp`), their shared
// frame with the off-screen image, the saved rectangles and the panel's camera
// buttons 1964 and 1965 (`picture_windows.h`, `picture_frame.h`); the
// opposite-direction window is a surface only; the location search
// `GoToLocation` over a pure record match and the agency searches
// `GoToMilepointInRecordA`/`B` (`location_search.h`, which also holds
// `LocationSwitches`, the profile and build switches the search and dialogs
// run under, replaceable in tests), the six location dialogs
// DIGITIZE_ENTER_LOCATION1 to 4, _GALDREN and _CORSALT in one procedure with
// `EnterLocation` choosing among them (`location_dialogs.h`), the one
// conversion of a pointer row into the image under it
// `MapDistressToLinescan` (`linescan_cursor.h`; the distress features drawn
// over the line scan and their trace files are distress/'s), what the viewer
// calls of the windows above it (`windows.h`), texts written onto the image and
// line-scan pictures (`window_text.cpp`), the county table of "counties.txt"
// (read at every load of a road-section file) and the location status lines of
// a record (`location_status.h`); the sign-height calibrations: their file,
// the wizard's Done, the measurement, the overlay as lines and the mouse
// editing as plain functions (`sign_height.h`), the wizard
// CALIBRATE_IMAGE_SIGN_HEIGHT, the result box ROADWAY_IMAGE_SIGN_HEIGHT, the
// overlay painted into the image window's off-screen image and the commands
// 40029, 40030, 40031 and 40346 (`sign_height_wizard.cpp`); the digital image
// window's brightness/contrast panel IMAGE_CONTROL_1
// (`image_control_panel.cpp`) and the refresh-folder chooser
// ID_DISTRESS_REFRESH of command 40017 (`refresh_folders.cpp`), both in
// `picture_controls.h`; display-set stepping of command 40263 on timer 15
// with its entry ID_ENTER_DISPLAY_SET (`display_set.h`); the measuring calls
// put together (`measure_calls.cpp`); the opposite-direction calls, which
// find nothing while this edition reads no opposite-direction data, beside
// the opposite set's image range (`opposite_direction.cpp`)
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/view_state.h"

#include <array>
#include <string>

#include <cstdint>

namespace kv {

// 1 while the digital image window shows its video overlay.
extern int32_t VideoOverlayShown;
// Set and clear the overlay flag (the arguments of the clear are not used).
void SetVideoOverlayShown();
void ClearVideoOverlayShown();

}  // namespace kv

namespace kv {

// The stored image calibrations kept in "allcalib.txt" of the data folder.
int SaveAllCalibrations();  // 0, or 1 when the write failed (said in a box)
void LoadAllCalibrations();
// Makes the stored slot equal to the current calibration the current stored slot.
void FindStoredCalibration();
// A width calibration still being recorded at shut-down ends as a cancel does.
void EndCalibrationRecording();

}  // namespace kv

namespace kv {

// The roadway location and sign-height measurement calibrations named in the
// settings; quiet 1 (start-up) asks nothing and shows no message.
int LoadLocationCalibration(int quiet);
int LoadSignHeightCalibrations(int quiet);
// 2 while the image control panel works on a step request, else 0.
extern int32_t PanelStepBusy;
// Display-set stepping (viewer/display_set.h): the entry that starts it on
// timer 15 (0 started, 1 not) and the step of timer 15.
int EnterDisplaySet();
int ShowDisplaySetStatus();

}  // namespace kv

namespace kv {

// The step requests of the image control panel. SendPanelStepRequest is
// the message channel (the play timers, the image and line-scan windows);
// a press of the panel's own ">>" and "<<" is the button channel.
inline constexpr int kStepForwardRequest = 1029;
inline constexpr int kStepBackRequest = 1032;
int SendPanelStepRequest(int request);
// 1 while the line-scan window's own keys or wheel ask for a step: the line
// scan then leads (it goes to its next picture and the other cameras follow
// it); every other step moves the roadway cameras one picture, and the line
// scan shows its picture that holds their place.
extern int32_t LinescanWindowStep;

}  // namespace kv

namespace kv {

// Set by Escape: display-set stepping stops; the automatic digitising ends.
extern int DisplaySetStop;
extern int AutoDigitizing;

}  // namespace kv

namespace kv {

// The location search: finds the first record matching LocationRequest,
// makes it current and shows its images; 4 when a record matched, 7 when
// none did.
int GoToLocation();
// 1 while a request of another program is located: the milepoint is then
// always in miles.
extern int32_t LrsRequestActive;
// 1 makes the location search bring the program's windows to the top.
extern int32_t LocationRaiseWindows;
// The milepoint range of the record to find, low end first.
extern double LocationRangeLow;
extern double LocationRangeHigh;

}  // namespace kv

namespace kv {

// The opposite-direction sync points of the set (loaded by set selection).
int LoadSyncPoints(int32_t set);
// After a record was found for an image: when the opposite-direction window
// is open and the found record changed, loads the opposite record's set.
int SelectOppositeSet(int32_t image);
// The two location status lines of SelectionEndRecord at an image
// (LocationStatusLine1 and 2, viewer/location_status.h), which the chart
// and profile windows show; the record argument is not used.
int FormatLocationStatus(int32_t record, int32_t image);
// The county table from "counties.txt" of the data folder, the program
// folder or "c:": 0 read, 1 none found (the table stays empty).
int LoadCounties();
// Writes a line of text straight onto the digital image window (window 0)
// or the line-scan window (window 1), at x 10 and half its client height.
int WriteTextOnImageWindow(int window, const std::string& text);

}  // namespace kv

// Writes the sign height calibrations to SignHeightCalibrationPath.
namespace kv {
int SaveSignHeightCalibrations();
}  // namespace kv

// What the image display driver and the image logs ask of the rest of the
// viewer (the measuring wizards, the opposite-direction and 360-degree
// windows, the play buttons).
namespace kv {

// Closes the location-calibration wizards (either kind) when open.
int CloseLocationCalibrationWizards();
// The opposite set's image at a milepoint of the opposite record: 0 found
// (OppositeDirectionState.image), 1 not.
int FindOppositeDistance(int32_t oppositeRecord, double milepoint);
// Sets the sync offset and fraction for the image; the caption kind 0-2.
int FindSyncPoint(int32_t image, int32_t record);
// Marks the opposite-direction window "NA".
int MarkOppositeWindowNA();
// The image range of the opposite set's records: the lowest Start-Image
// and the highest End-Image over the records of the set (both 0 when it has
// none).
int FindOppositeSetImageRange(int32_t set);
extern int32_t OppositeSetFirstImage;
extern int32_t OppositeSetLastImage;
// While the panel shows the 360-degree view: gives it the camera-8 picture
// nearest the image within the shown record's images (a frame of margin at
// each end), unless that picture is on show. 0, 1 when there is none.
int FindClose360Image(int32_t image, int neighbour);
// The entry of a camera-8 log nearest the image among those from low to
// high, -1 none.
struct ImageLogTable;
int32_t Nearest360Entry(const ImageLogTable& log, int32_t image, int32_t low, int32_t high);
// The panel's 360-degree button (1966, "8" while shown) and 3D camera
// button (1968, "C"), switched off in this edition; tests turn them on here
// (-1 the edition's switch, 0 off, 1 on).
inline constexpr int kPanel360Button = 1966;
inline constexpr int kPanel3DButton = 1968;
struct PanelViewSwitchValues {
  int32_t view360 = -1;
  int32_t camera3d = -1;
};
extern PanelViewSwitchValues PanelViewSwitchOverride;
bool Panel360Enabled();
bool Panel3DEnabled();
int Panel360Button(Dialog& dlg);
int Panel3DButton(Dialog& dlg);
// At the panel's creation: the 3D camera window, "C" when it is shown.
int InitPanelViewButtons(Dialog& dlg);

}  // namespace kv

// --- The digital image window as the renderers see it.
#include <QImage>

namespace kv {

// The window's persistent off-screen image at its client size, into which
// the renderers paint; nullptr while the window does not exist. The window
// shows it on every paint.
QImage* ImageWindowImage();
// Shows or hides the window (a render with no roadway camera hides it).
void ShowImageWindow(bool shown);
// Shows what the off-screen image now holds.
void PresentImageWindow();
// Overlays of the measuring share drawn over the image window.
int DrawAllCalibrations();
int ShowImagePointLocation(int x, int y, int mode);
// When the image on show is not the one at which the roadway point was
// pressed: the pressed and the dragged point become 0 and the point box closes.
void ForgetClickedPointAway(int32_t imageOnShow);
int DrawSignHeightCalibrations(int mode);
// The open location-calibration wizard (LocationWizardOpen) and a
// sign-height measurement ended (SignHeightRedrawPending) are flagged in
// shell/view_state.h.
// 1 while a right-button sign-height measurement runs: the overlay is then
// drawn by the measurement, not after the cameras.
bool SignHeightMeasureRunning();

}  // namespace kv

// --- The control panel DIGITIZE_CONTROL: its message line, its Skip field,
// its step requests and camera buttons.
namespace kv {

const DialogTemplate& DigitizeControlTemplate();
bool DigitizeControlDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Creates the panel when it is not open (main-window command 40003); the
// panel opens the image window when a camera 1 to 5 is shown.
int OpenDigitizePanel();
// StepSynchronizedImages(direction): every caller passes 0, 0 and
// CurrentImage after the direction, and only the direction counts. 0.
int StepOrRefreshImages(int direction, int skip, int32_t image);
// The brightness/contrast panel IMAGE_CONTROL_1 of a camera.
int OpenImageControlPanel(int camera);

}  // namespace kv

// --- The zoom region the digital image window marks (ImageZoomRect) is
// kept in imaging/windows.h, where the zoomed view paints it.

// --- The picture windows of the line scan, the opposite direction, the back
// view and the crack view, as the renderers see them.
#include "imaging/windows.h"

namespace kv {

// The window's persistent off-screen image at its client size, into which
// the renderers paint; nullptr while the window does not exist. The window
// shows it on every paint.
QImage* PictureWindowImage(PictureWindow window);
// Shows what the off-screen image now holds.
void PresentPictureWindow(PictureWindow window);
// The opposite-direction window is not built: its renderer paints into this
// surface while it holds pixels (tests give it a size).
extern QImage OppositeWindowSurface;
// Create the window at its saved rectangle when it does not exist and set
// its open flag: 0 when it exists, 1 when it could not be made.
int CreateLinescanWindow();
int CreateBackViewWindow();
// The line-scan window; nullptr while it does not exist.
extern WindowHandle LinescanWindowHandle;
int CreateCrackWindow();
// The close box of each (the back view's also clears camera 6).
void CloseLinescanWindow();
void CloseBackViewWindow();
void CloseCrackWindow();
// What is hidden of the line-scan window's crack overlays
// (CrackOverlayHidden) is kept in imaging/windows.h.
// The crack zone marked on the line scan for automatic crack detection:
// state 0 off, 1 armed (the auto-crack options), 2 pressed; the pressed
// point and the released column in client pixels.
struct CrackZoneValues {
  int32_t state = 0;
  int32_t pressedX = 0, pressedY = 0, releasedX = 0;
};
extern CrackZoneValues CrackZoneMarking;
// Where the cycle of the crack results shown stands (0 to 3).
extern int32_t CrackDisplayCycle;
// The control panel's camera buttons 1964 (camera 6) and 1965 (camera 7):
// true when id was one of them.
bool PanelPictureCameraButton(Dialog& panel, int id);
// What the panel's closing does for these windows: the line-scan window
// (and the crack view with it) closes; 0.
int ClosePanelPictureWindows();

}  // namespace kv

// --- Stepping through the survey: the control panel's step requests and
// the synchronised stepping of every camera log.
namespace kv {

// Continuous play as the step requests leave it: direction 0 forward, 1
// back; the forward [0] and back [1] step counters; keyboard play and a
// held play button.
struct PlaybackValues {
  int32_t direction = 0;
  std::array<int32_t, 2> steps{};
  int32_t playing = 0;     // keyboard play (Space) runs
  int32_t buttonHeld = 0;  // a play button is held: the steps leave the map marker
};
extern PlaybackValues PlaybackSteps;
// 0 after a forward request, -1 after a back request.
extern int32_t LastStepDirection;
// 1: every step ends by drawing the lines of the current image calibration.
extern int32_t ShowCalibrationLines;
// 1 while the panel exists; its rectangle and the folders of its fields.
extern int32_t DigitizePanelOpen;
// 0 repaints on the hidden Digitize button; 1 would drive video recorders.
extern int32_t VtrControlMode;
// The mouse pointer at the last Find (screen coordinates) and whether it
// could be read.
struct PointerPosition {
  int32_t x = 0, y = 0;
  int32_t valid = 0;
};
extern PointerPosition LocationPointer;

// The panel's step request: forward (1029) or back (1032), from a button
// press (fromButton) or from a timer, the image window or the line-scan
// window. 0.
int DigitizePanelStepRequest(int request, bool fromButton);
// Moves every shown camera log one picture (direction 0 forward, 1 back) or
// by the panel's skip distance, or only redraws (-1), and brings everything
// that follows the position in step. 0.
int StepSynchronizedImages(int direction);
// Points the logs of cameras 1 and 2 at the refresh folder of field 1035. 0.
int SetRefreshImageLogPaths();
// The logs of cameras 1 and 2 pointed at the panel's refresh-folder field,
// whatever the overlay shows: the panel's Save button while the overlay
// shows, and the refresh-folder chooser on every choice.
int PointLogsAtRefreshFolder();
// The refresh folder made of a field's text: the first comma becomes a
// path separator and ends the text, a separator is appended; empty stays
// empty.
std::string RefreshFolderOfText(std::string text);

// Companions of the control panel that other viewer windows provide: null
// entries are skipped.
struct DigitizePanelCompanionCalls {
  int (*createLinescanWindow)() = nullptr;
  int (*createBackViewWindow)() = nullptr;
  int (*closeCompanionWindows)() = nullptr;  // line-scan, opposite-direction and sync-point windows
};
extern DigitizePanelCompanionCalls DigitizePanelCompanions;

// Services of the measuring share and the location search that the panel
// calls.
int EnterLocation();
int MatchCalibrationToCameras();
int ClearLocationCalibration();
int DrawCurrentCalibration();

}  // namespace kv

namespace kv {

// The image under a pointer of the line-scan window (pointer packed as a
// mouse message: x low 16 bits, y high 16 bits) and the pointer's position
// within that picture as a fraction of its height.
int32_t MapDistressToLinescan(WindowHandle window, uint32_t pointer, double& fraction);

}  // namespace kv
