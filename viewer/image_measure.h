// The digital image window's measuring clicks: measuring a point with the
// roadway location calibration and correcting its marks, the clicks of the
// three calibration wizards, measuring a sign height with a right-button
// drag, moving or deleting a sign-height reference column, the right press
// that picks a stored image calibration, the two right-button drags that
// record a width calibration, and measuring with the current one.
//
// Each handler is a plain function of the pointer, the modifier keys and the
// client size; what it asks of the calibrations goes through MeasureCalls
// (viewer/measure_services.h) and what it draws through MeasureDrawing, so
// that tests drive it with coordinates and recorders.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct PointerEvent {
  int x = 0, y = 0;
  bool shift = false, ctrl = false;
  int W = 0, H = 0;  // the client size
};

// What the handlers draw on the image window.
struct MeasureDrawCalls {
  void (*redrawAll)() = nullptr;  // every image window at the current image
  void (*writeText)(int x, int y, const std::string& text) = nullptr;  // transparent
  void (*drawCross)(int x, int y, int arm) = nullptr;                  // red
  void (*drawLine)(int x1, int y1, int x2, int y2) = nullptr;
  void (*drawTick)(int x, int y) = nullptr;  // red, 4 pixels above and below
  // The reference scale lines across the client area (-1 for none).
  void (*drawScaleLines)(int row, int column) = nullptr;
  void (*captureMouse)(bool on) = nullptr;
  void (*message)(const std::string& text) = nullptr;  // main window, empty caption
  int (*drawCurrentCalibration)() = nullptr;
  bool (*selectCalibrationMarkerAt)(int x, int y) = nullptr;
  // What to draw next, black on a white box at the bottom left corner, clear
  // of the texts the window writes from its top (the started sign items).
  void (*writeInstruction)(const std::string& text) = nullptr;
};
extern MeasureDrawCalls MeasureDrawing;

// --- State of the clicks.
struct LocationPointValues {
  int32_t pickedMark = -1;    // -1 none, else 0 to 5
  int32_t pickedCentre = -1;  // -1 none, 1 picked
  int32_t clickedX = 0, clickedY = 0;  // 0, 0: no point held
  int32_t dragX = 0, dragY = 0;
};
extern LocationPointValues LocationPointState;
// The press points of lane lines 1 and 2 during a wizard (-1 none).
extern std::array<std::array<int32_t, 2>, 2> LaneLineStart;
// The image at which the line-scan wizard set its last mark (0 none).
extern int32_t LinescanMarkImage;
struct SignHeightPressValues {
  int32_t x = 0, y = 0;     // 0, 0: no press
  int32_t direction = -1;   // -1 no press, 0 undecided, 1 vertical, 2 horizontal
  int32_t dragX = 0, dragY = 0;
};
extern SignHeightPressValues SignHeightPress;
// The right-button drag of a width calibration's line (held 1 from the
// press to the release).
struct CalibrationLineDragValues {
  int32_t held = 0;
  int32_t x = 0, y = 0;
};
extern CalibrationLineDragValues CalibrationLineDrag;
struct SignHeightReferenceDragValues {
  int32_t dragging = 0;
  int32_t x = 0, y = 0;
  int32_t index = 0, column = 0;  // column 1 or 2
};
extern SignHeightReferenceDragValues SignHeightReferenceDrag;
struct SignHeightWizardPointValues {
  std::array<int32_t, 2> aStart{}, aEnd{}, bStart{}, bEnd{}, point4{}, point5{};
};
extern SignHeightWizardPointValues SignHeightWizardPoints;
// The first point of "sign_lat_lon.txt" (agency profile T04Kelpie07).
extern std::array<double, 2> AgencyReferencePoint;
// Reads it from the data folder: (0, 0) when the file is missing or its
// first line does not start with four numbers.
void ReadAgencyReferencePoint();

// The lane width field of the plain wizard and of the line-scan wizard; the
// mark text fields of marks 1 to 6 (each followed by its unit field).
inline constexpr std::array<int, 6> kMarkTextFields = {2647, 2649, 2651, 2653, 2655, 2659};
inline constexpr int kLane1WidthField = 2672;
inline constexpr int kLane2WidthField = 2675;
inline constexpr int kLinescanDistanceField = 2641;
inline constexpr double kFeetPerMetre = 3.28083;

// 1 while one of the three wizards is open.
bool MeasureWizardOpen();
// The handlers, in the window's mouse order. The left press and release
// return true when the message ends here; a move returns true when a wizard
// or a held measurement took it.
bool MeasureLeftDown(const PointerEvent& e);
bool MeasureMouseMove(const PointerEvent& e);
bool MeasureLeftUp(const PointerEvent& e);
void MeasureRightDown(const PointerEvent& e);
void MeasureRightUp(const PointerEvent& e);
// The window's size changed: the wizards that would not fit close and a
// width calibration being recorded is given up.
void MeasureWindowResized();
// Back to no press and no pick (tests, and a window closed mid-drag).
void ResetMeasureState();

}  // namespace kv
