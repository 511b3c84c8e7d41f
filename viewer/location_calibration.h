// The roadway location calibration: its text file, loading and saving, the
// camera check, the overlay it draws on the digital image window, and the
// two wizards that record it (with and without the line scan) with their
// distance entry box.
//
// The records are LocationCalibration and LocationMarkCount
// (viewer/measure_services.h); the image window's clicks record the marks,
// lane lines and centre line (viewer/image_measure.cpp); what is here works
// on them as plain functions, the dialogs through their control ids.
#pragma once

#include "platform/dialog.h"
#include "viewer/measure_services.h"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kLocationCalibrationToken = "KorvaneII_Location_Measurements_Calibrations";
inline constexpr int kLocationCalibrateCommand = 40338;
inline constexpr int kLocationCalibrationOpenCommand = 40339;

// --- The file.

// The twelve lines of the file (CR LF ends) for the calibration as it
// stands; the camera flags are written as they are.
std::string FormatLocationCalibrationFile(const LocationCalibrationValues& c);
// Reads the text of a file (LF or CR LF) into c, which the caller cleared
// first; the result is the number of rows loaded, 0 when the text is not
// complete. bad token: false when the first token is not the file's.
struct LocationFileParse {
  bool tokenRight = false;
  int32_t rows = 0;
};
LocationFileParse ParseLocationCalibrationFile(std::string_view text, LocationCalibrationValues& c);

// Empties the calibration (rows -1, count 0, flags and size 0, lane lines
// without width at -1, no centre line).
int ClearLocationCalibration();
// The lane lines: the upper (smaller start row) first, each drawn from left
// to right.
void NormaliseLaneLines(LocationCalibrationValues& c);
// 0 when no calibration is loaded or the shown cameras 1 to 5 are those it
// was made with; else the calibration is cleared, message says what it
// needs and the result is 1.
int CheckLocationCalibrationCameras(std::string& message);
// Writes the calibration to LocationCalibrationPath, the shown cameras'
// flags set first: 0 written, 1 not.
int SaveLocationCalibration();
// With marks: asks for the file (the roadway calibration save dialog) and
// saves; 1 when cancelled or failed. Without marks 0 and nothing happens.
int SaveLocationCalibrationAs();
// The save after a mark or the centre line was moved: a failure is said.
int SaveMovedLocationCalibration();
// LoadLocationCalibration(silent) is in viewer/services.h.

// A scaled pixel or a distance as a whole number: toward zero, held to
// plus or minus a billion (a file's numbers are not trusted to stay small).
int32_t TruncToInt32(double v);

// --- The overlay, in client pixels of a window of the given size.

struct OverlayLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool red = false;
};
struct OverlayText {
  int x = 0, y = 0;
  std::string text;
};
struct LocationOverlay {
  std::vector<std::pair<int, int>> crosses;  // red, eight pixels
  int lowestCross = 999999, highestCross = 0;  // smallest and largest row of the crosses
  std::vector<OverlayLine> lines;
  std::vector<OverlayText> texts;
};
LocationOverlay ComputeLocationOverlay(const LocationCalibrationValues& c, int32_t count, int W, int H);
// Draws the overlay on the image window.
void DrawLocationOverlay();

// --- The wizards.

// The command: the choice box, the checks and the wizard.
int StartLocationCalibration();
// The two wizards and the distance entry.
const DialogTemplate& CalibrateImageLocationTemplate();
const DialogTemplate& CalibrateImageLocationNoLinescanTemplate();
const DialogTemplate& EnterDistanceOffsetTemplate();
bool CalibrateImageLocationDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool CalibrateImageLocationNoLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterDistanceOffsetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The open wizard (either kind), or none.
Dialog* LocationWizardDialog();
// Opens a wizard (line scan 1 or 0) unless it is open; 0 opened or open.
int OpenLocationWizard(int linescan);
// The typed distance of mark step (1 to 6): empty when it is taken, else
// the refusal.
std::string RefuseTypedDistance(double feet, int step);
// The entry box for the mark of the plain wizard's step: 0 with the
// distance, 1 cancelled or refused.
int EnterDistanceOffset(double& feet);
// The last distance the entry box took.
extern double LastTypedDistance;

// Fills the location entries of the measuring calls (viewer/measure_calls.cpp
// calls it while making the table).
void InstallLocationMeasureCalls(MeasureServiceCalls& c);

}  // namespace kv
