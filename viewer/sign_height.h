// The sign-height calibrations of the roadway pictures: a sign of known
// height recorded at two places, far from the van and near it, from which a
// vertical drag over another sign is turned into its height.
//
// Everything here is plain logic over the table of calibrations, the shown
// cameras and the image window's client size (passed in, so tests need no
// window): the calibration file, the wizard's Done, the measurement, the
// overlay as a list of lines, and the mouse editing (select, pick up, move,
// delete). The wizard, the result box and the painting are in
// sign_height_wizard.cpp.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One calibration, in the client pixels of the image window at the time it
// was made. Stored in the file as 27 values (SignHeightValuesOf).
struct SignHeightCalibrationRecord {
  std::array<int32_t, 7> cameraFlags{};  // cameras 1 to 7 shown (1) or not (0) then
  int32_t calWidth = 0, calHeight = 0;   // the client size then; calWidth 0: deleted
  int32_t knownHeightIn = 0;             // the sign's real height, inches
  int32_t farMidX = 0, farPixelHeight = 0;
  int32_t nearMidX = 0, nearPixelHeight = 0;
  int32_t farFootX = 0, farFootY = 0;    // where the post meets the ground, far
  int32_t nearFootX = 0, nearFootY = 0;  // and near
  int32_t farX0 = 0, farY0 = 0, farX1 = 0, farY1 = 0;      // the far sign line, each pair ordered
  int32_t nearX0 = 0, nearY0 = 0, nearX1 = 0, nearY1 = 0;  // the near sign line
};

inline constexpr int kSignHeightCalibrationSlots = 20;
inline constexpr int kSignHeightStoredValues = 27;
using SignHeightStoredLine = std::array<int32_t, kSignHeightStoredValues>;
// The 27 values of a file line, value 0 always 0.
SignHeightStoredLine SignHeightValuesOf(const SignHeightCalibrationRecord& r);
SignHeightCalibrationRecord SignHeightRecordOf(const SignHeightStoredLine& v);

inline constexpr const char* kSignHeightFileToken = "KorvaneII_Sign_Height_Measurements_Calibrations";

// --- The table and its state, alive for the whole run.
extern std::array<SignHeightCalibrationRecord, kSignHeightCalibrationSlots> SignHeightCalibrations;
extern int32_t SignHeightCount;                // 0 to 20
extern int32_t CurrentSignHeightCalibration;   // the selected calibration
extern int32_t SignHeightSelectedColour;       // 0 blue, 1 green, 2 red
extern int32_t SignHeightChanged;              // 1: changed since the last save
extern int32_t SignHeightAddedCount;           // added since the wizard opened
extern double SignHeightResult;                // the last measured height, feet

// 0 when, for each of cameras 1, 2 and 5, the camera is shown exactly when
// calibration i was made with it; else 1 (also for an index outside the table).
int IsSignHeightCalibrationUnusable(int i);
bool SignHeightCamerasMatch(const SignHeightCalibrationRecord& r, const std::array<int32_t, 8>& shown);

// A stored pixel of calibration r at the present client size, toward zero.
int ScaleSignHeightX(const SignHeightCalibrationRecord& r, int px, int clientWidth);
int ScaleSignHeightY(const SignHeightCalibrationRecord& r, int py, int clientHeight);

// --- The file.
// The text written: the token, then one line per calibration whose calWidth
// and calHeight are above 0, each value with "%d ", lines ended CR LF.
std::string FormatSignHeightCalibrationFile();
struct SignHeightFileContents {
  int status = 0;  // 0 read, 2 no first token, 3 not a calibration file, 4 a camera mismatch
  std::vector<SignHeightCalibrationRecord> records;  // at most 20
  std::string cameraMessage;                         // status 4: the message shown
  bool overflow = false;  // more than 20 calibrations: the first 20 were kept
};
SignHeightFileContents ParseSignHeightCalibrationFile(std::string_view bytes, const std::array<int32_t, 8>& shown);
// Reads SignHeightCalibrationPath; silent 1 shows only a camera mismatch.
// 1 when no file is named, else 0.
int LoadSignHeightCalibrations(int silent);
// Writes the table to SignHeightCalibrationPath: 0 written (changed := 0);
// 1 when the file could not be made whole, which is said and leaves the
// changes unsaved (the old file stays).
int SaveSignHeightCalibrations();
// Empties the table; changed := 1 unless keepModified is 1; the image
// windows are drawn again.
int ResetSignHeightCalibrations(int keepModified);
void ClearSignHeightTable(int keepModified);

// --- The wizard's Done: the two lines and points drawn at steps 2 to 5 and
// the typed known height become calibration [count]. 0 added; 1 refused with
// its message (the step data stay).
int AddSignHeightCalibration(int clientWidth, int clientHeight, std::string_view heightText);
void RemoveLastSignHeightCalibration();
// The typed known height: 0 with the inches when it lies from 4 to 500.
int ReadKnownSignHeight(std::string_view text, int32_t& inches);

// --- Measuring.
struct SignHeightMeasurement {
  bool measured = false;
  double feet = 0.0;
};
// The height of a vertical line from (px, py) to (x, y) by calibration k at
// the client size; nothing measured when k is not a usable calibration of
// the table or its two sign lines give no pixel height at the column.
SignHeightMeasurement MeasureSignHeight(int k, int px, int py, int x, int y, int clientWidth, int clientHeight);
// "Sign Height=%.1lfft", or "...mt" in metres under metric units.
std::string SignHeightText(double feet);

// --- The overlay as lines in client pixels.
struct SignHeightOverlayLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;  // 0 blue, 1 green, 2 red
  bool dashed = false;
};
// selectedOnly 1: only the selected calibration; else every usable one
// (which remembers the selected one's colour).
std::vector<SignHeightOverlayLine> SignHeightOverlay(int selectedOnly, int clientWidth, int clientHeight);

// --- Editing with the mouse.
// A right click released less than 6 pixels from its press selects the first
// usable calibration with a sign line less than 6 pixels from x: 1 when the
// selection changed.
int SelectSignHeightCalibrationAt(int pressX, int x, int pressY, int y, int clientWidth);
// The first usable calibration with a sign line less than 2 pixels from x:
// 0 with its index and part (1 far, 2 near), 1 when none.
int FindSignHeightCalibrationLineAt(int x, int clientWidth, int& index, int& part);
// The line slid to column x along the lines joining the tops and the bottoms.
void MoveSignHeightCalibrationLine(int index, int part, int x, int clientWidth);
// Offers the first usable calibration with a sign line less than 2 pixels
// from x for deletion: 1 after a deletion, else 0.
int DeleteSignHeightCalibrationAt(int x, int clientWidth);

// --- What the image window's clicks call (MeasureCalls), at the window's
// present client size.
int ShowSignHeight(int x, int y);
int FindSignHeightReferenceAt(int x, int y, int& index, int& column);
int SelectSignHeightByClick(int pressX, int x, int pressY, int y);
int DeleteSignHeightNearPointer(int x);
// 1 while a right-button measurement runs (the overlay is then not drawn
// after the cameras).
bool SignHeightMeasureRunning();

// --- The wizard CALIBRATE_IMAGE_SIGN_HEIGHT and the result box
// ROADWAY_IMAGE_SIGN_HEIGHT.
const DialogTemplate& CalibrateImageSignHeightTemplate();
const DialogTemplate& RoadwayImageSignHeightTemplate();
bool CalibrateImageSignHeightDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RoadwayImageSignHeightDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
int OpenSignHeightWizard();
int CloseSignHeightWizard();
Dialog* SignHeightWizardDialog();
// The result box at client point (x, y) with its text; destroying it says
// whether it was shown.
void ShowSignHeightResultBox(int x, int y, const std::string& text);
bool DestroySignHeightResultBox();
Dialog* SignHeightResultBox();
// The wizard rectangle, remembered when it closes.
struct SignHeightWizardRect {
  int left = 400, top = 50, width = 600, height = 400;
};
extern SignHeightWizardRect SignHeightWizardPlace;
// The main window's commands 40029, 40030, 40031 and 40346: true when id is one.
bool SignHeightCommand(int id);

}  // namespace kv
