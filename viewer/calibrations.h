// The image width and height calibrations of the digital image window: the
// current one (slot 0 of ImageCalibrations) and up to 49 stored ones, their
// text form (shared by "allcalib.txt" and the .cf5 file), the file
// "allcalib.txt", the markers of the stored calibrations at the window's
// edges, picking and deleting them, and the down-view image size.
//
// The records and every rule on them are plain functions here; drawing into
// the window's off-screen image and the two small dialogs are in
// calibration_views.cpp.
#pragma once

#include "platform/dialog.h"
#include "viewer/settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace kv {

inline constexpr int kCalibrationSlots = 50;
inline constexpr size_t kCalibrationLabelCapacity = 60;  // the label keeps at most 59 characters
inline constexpr const char* kAllCalibrationsFile = "allcalib.txt";

// The calibration state beside the records.
struct ImageCalibrationValues {
  int32_t suspendedKind = 0;  // slot 0's kind while the shown cameras differ from its flags
  int32_t whiteLines = 0;     // 1: the lines are drawn white, else black
  int32_t nameBoxOpen = 0;    // the name box IMAGE_CALIB_NAME is open
  int32_t nameBoxX = 0, nameBoxY = 0;  // the client pixel it was opened at
  int32_t widthMode = 0;   // the window's width calibration: 0 none, 2 first line, 1 second line
  int32_t heightMode = 0;  // the same for a height calibration
};
extern ImageCalibrationValues CalibrationState;
// 1 while neither calibration mode of the image window runs.
bool OutsideCalibrationModes();

// --- The text form of one calibration: the 13 integers from kind to the
// client height "%d ", the first length "%lf ", the first line "%d " each,
// the second length and line alike, then the label with "*" for every
// blank ("* " when empty). The run-time fields are not part of it.
std::string CalibrationText(const ImageCalibrationRecord& r);
// Reads one calibration from tokens[pos...] into r and moves pos past it:
// false (r and pos unchanged) when the tokens end first or a number is not
// one. The label keeps at most 59 characters; a lone "*" is empty.
bool ReadCalibrationText(const std::vector<std::string_view>& tokens, size_t& pos, ImageCalibrationRecord& r);
// The label as written: blanks as "*", empty as "*".
std::string CalibrationLabelToken(const std::string& label);
std::string CalibrationLabelOfToken(std::string_view token);

// Equal calibrations: kind, the eleven integers from the camera flags to the
// client height, both lengths and all points (not the integer after kind,
// not the label).
bool SameCalibration(const ImageCalibrationRecord& a, const ImageCalibrationRecord& b);
// Copies the text-form fields and the label (not the run-time fields).
void CopyCalibrationFields(const ImageCalibrationRecord& from, ImageCalibrationRecord& to);

// --- "allcalib.txt" in the data folder: "allcalib " and the text form of
// every slot 0-49 whose kind is above 0, on one line; removed when there is
// none. Slot 0 is written as the calibration it stands for: the first
// stored one while a recording runs, itself with its kind while suspended. Saved through the safe writer: 0 done, 1 not written.
int SaveAllCalibrations(const std::string& path);
// Reads it into slots 0, 1, 2 ... in file order; nothing when it cannot be
// opened or its first token does not begin with "allcalib" (any case).
// Records past the 50 slots are ignored with one error-log line. Returns the
// number of records read, -1 when nothing was read.
int LoadAllCalibrations(const std::string& path);

// The options file's calls. The reader reads "allcalib.txt" of the data
// folder and keeps where it read it; the writer writes the calibrations
// back there only, whatever folder is the data folder by then, and only
// when they changed since they were read or last written (before any read,
// into the data folder). A failed write is said in a message box; the
// calibrations then stay changed. 0, or 1 when the write failed.
int SaveAllCalibrations();
void LoadAllCalibrations();
// Forgets where the options reader read them, as before any read.
void ForgetCalibrationsFile();

// --- The records.
// When slot 0 holds a calibration that no stored slot equals, it is stored
// in the first free slot (nothing when all 49 are used).
void FindStoredCalibration();
// Slot i into slot 0.
void CopyStoredCalibration(int i);
// The number of stored slots (the first kind 0 from slot 1 ends them).
int StoredCalibrationCount();
// Suspends slot 0 while the shown cameras 1-5 differ from its flags and
// resumes it when they match again.
void MatchCalibrationCameras();
// 1 when slot 0 cannot be used (made with camera 3 or 4: slot 1 becomes
// current), else 0 after the control panel's camera buttons brought the
// shown cameras in line with slot 0.
int CheckCalibrationVersion();
// Command 40191 (asks first) and command 40252.
void DeleteAllCalibrations();
void DeleteCurrentCalibration();

// --- Recording a width calibration (command 40028): two horizontal lines
// dragged with the right button, each with its real length, then a name.
inline constexpr const char* kCalibratingWidthText = "Calibrating Width. Draw First Horizontal Line";
inline constexpr const char* kFirstWidthPrompt = "Enter Width for First Horizontal Line (feet):";
inline constexpr const char* kSecondWidthPrompt = "Enter Width for Second Horizontal Line (feet):";
inline constexpr const char* kCalibrationNamePrompt = "Enter Calibration Name:";
inline constexpr const char* kInvalidCalibrationText = "ERROR. Invalid Calibration. Try Again";
// A drag shorter than this many pixels draws no line; a line's length is
// above 0 and at most the limit, in feet.
inline constexpr int kMinCalibrationLinePixels = 4;
inline constexpr double kMaxCalibrationLineFeet = 500.0;
// Starts the width mode at its first line with slot 0 cleared (kind 0, A.x
// and C.x -1): false, and nothing changes, while a calibration mode runs or
// signHeightWizardOpen.
bool StartWidthCalibration(bool signHeightWizardOpen);
// A line's typed length that a calibration can rest on.
bool UsableCalibrationLength(double feet);
// Ends the recording with slot 0 as it stands: the client size W x H, the
// shown cameras 1 to 5 and the label are taken, the lines exchanged when
// the second lies above the first; a record whose lines are out of order
// (or a zero client size) is refused (false), else it becomes a width
// calibration, is stored when new, and shown. The width mode ends.
bool FinishWidthCalibration(const std::string& label, int W, int H);
// A refused or cancelled recording: the width mode ends and slot 0 is slot 1
// again.
void AbandonWidthCalibration();
// At shut-down a recording still running ends as a cancel does, slot 0
// from slot 1, without the camera check (nothing is shown any more).
void EndCalibrationRecording();

// --- Measuring with a calibration at the client size W x H: a width
// calibration gives the real length of the horizontal line from x1 to x2 at
// row y1, a height calibration that of the vertical line from y1 to y2 at
// column x1. Feet per pixel are interpolated linearly between the two lines
// of the calibration (by row or by column; beyond them extrapolated), the
// pixels first brought to the calibration's client size. Nothing is
// measured without a calibration, with other cameras shown than it was made
// with, or where its pixel width (height) comes to 0 or less.
struct CalibrationMeasurement {
  bool measured = false;
  double feet = 0.0;
};
CalibrationMeasurement MeasureWithCalibration(const ImageCalibrationRecord& r, const std::array<int32_t, 8>& shown,
                                              int x1, int y1, int x2, int y2, int W, int H);
// "Width=%.1lfft" (kind 1) or "Height=%.1lfft" (kind 2), or "...mt" in
// metres under metric units, as a sign height is shown.
std::string CalibrationMeasurementText(int kind, double feet);

// What the records ask of the windows; tests replace them with recorders.
struct CalibrationWindowCalls {
  void (*pressPanelButton)(int id) = nullptr;  // a camera button of the control panel
  void (*repaintImageWindow)() = nullptr;      // draws the image window again
};
extern CalibrationWindowCalls CalibrationCalls;

// --- The markers of the stored calibrations at a client size W x H.
struct MarkerRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Where slot r's marker lies: a width calibration at the left or right edge
// beside its longer line, a height calibration at the bottom under it.
MarkerRect CalibrationMarkerRect(const ImageCalibrationRecord& r, int W, int H);
// Whether pixel (dx, dy) of the 6 x 6 block of the marker is white.
bool MarkerPixelWhite(const ImageCalibrationRecord& r, int W, int dx, int dy);
// The first stored slot whose marker rectangle holds (x, y), edges
// included; 0 when none.
int CalibrationMarkerAt(int x, int y);
// A right press at (x, y): picks the stored calibration under it (the
// window's repaint follows). True when one was picked.
bool SelectCalibrationMarkerAt(int x, int y);
// A slot's quadrilateral A-B, C-D, D-B, A-C scaled to the client size,
// converted toward zero: four lines as x1, y1, x2, y2.
std::vector<std::array<int, 4>> CalibrationQuadrilateral(const ImageCalibrationRecord& r, int W, int H);

// --- Windows (calibration_views.cpp).
// Draws the markers into the window's off-screen image and sets their
// rectangles (after every drawing of the cameras).
int DrawAllCalibrations();
// Draws slot 0's quadrilateral into the off-screen image and shows it.
int DrawCurrentCalibration();
// What the window's paint adds over its off-screen image: slot 0's lines
// while they are shown or slot 0 measures.
void PaintCurrentCalibration(QPainter& p, int W, int H);
// On every mouse move over the image window: the name box over a marker.
void ShowCalibrationNameAt(int x, int y);
void CloseCalibrationNameBox();
const DialogTemplate& ImageCalibNameTemplate();  // IMAGE_CALIB_NAME
bool ImageCalibNameDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// ID_DISTRESS_CALIBRATE: the down-view image size (command 40264).
const DialogTemplate& DistressCalibrateTemplate();
bool DistressCalibrateDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
int EnterDistressCalibrationSize(WindowHandle owner);
// The entry box ID_ENTER_FEET over the image window with prompt: 0 with
// the typed text (at most 28 characters) and its number, 1 cancelled.
int EnterCalibrationEntry(const std::string& prompt, std::string& text, double& value);
// Measures the line from (x1, y1) to (x2, y2) with slot 0 at the window's
// client size, draws it and shows the value in the measure result box: 0
// shown, 1 nothing measured.
int ShowCalibrationMeasurement(int x1, int y1, int x2, int y2);
// Command 40028: the width calibration starts over the open image window.
void StartWidthCalibrationCommand();
// The main window's commands of the calibrations and the measuring
// dialogs: true when id was one. The image calibration file has no command
// of its own on the survey machines: here it is opened with 40401 and saved
// with 40402.
inline constexpr int kOpenImageCalibrationCommand = 40401;
inline constexpr int kSaveImageCalibrationCommand = 40402;
bool CalibrationCommand(int id);

}  // namespace kv
