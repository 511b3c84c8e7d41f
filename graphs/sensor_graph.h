// The sensor data graph: its series, the chart data of one page of road,
// the window "Sensor Data Graph" with its pager, and the gyro window.
//
// Data. BuildSensorGraphSeries (graphs/services.h) loads the series chosen
// in the graph options from the current set's index files: graph series n
// is always channel slot n. BuildSensorGraphData fills the chart data of the
// page from one image to another: up to four series of at most 2000 points
// in SensorGraphData.y (series s at point i is y[s + i * series count]), the
// point labels of the distance axis, the axis title with the page's
// milepoints and length, and the title with the record's location.
//
// Window. SensorGraphCommand(90) draws the data (DrawSensorGraph), 91
// prints the chart, 92 copies it. The pager ID_GRAPH_PAGE pages through
// CurrentRecord (">>" 1558, "<<" 1559), wrapping at its ends.
#pragma once

#include "graphs/image_text_walk.h"
#include "platform/dialog.h"
#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The kinds of graph series, in the codes the graph keeps.
enum SensorGraphKind : int32_t {
  kGraphNone = -1,
  kGraphIriLwp = 0,
  kGraphIriRwp = 1,
  kGraphRutLwp = 2,
  kGraphRutRwp = 3,
  kGraphRutCen = 4,
  kGraphHri = 5,
  kGraphTextureLwp = 6,
  kGraphTextureRwp = 7,
  kGraphTextureCen = 8,
  kGraphFaultsLwp = 9,
  kGraphFaultsRwp = 10,
  kGraphFaultsCen = 11,
  kGraphFaulting = 12,
  kGraphHeading = 13,
  kGraphGrade = 14,
  kGraphCrossSlope = 15,
  kGraphRqiLwp = 16,
  kGraphRqiRwp = 17,
};

inline constexpr int kGraphSlots = 4;
inline constexpr int kGraphMaxPoints = 2000;
// in/mi to m/km.
inline constexpr double kGraphIriMetric = 0.015782828282828284;

struct SensorGraphSlotValues {
  std::array<int32_t, kGraphSlots> kind{-1, -1, -1, -1};
  std::array<int32_t, kGraphSlots> metric{};
  std::array<std::string, kGraphSlots> label;  // at most 19 characters
  int32_t count = 0;             // series 0..4
  int32_t points = 0;            // points per series, at most 2000
  int32_t referenceSlot = -1;    // the last loaded slot with samples, faulting excluded
  int32_t hiddenReference = 0;   // 1: slot 0 is the hidden rut-centre reference
  int32_t faultingCount = 0;
};
extern SensorGraphSlotValues SensorGraphSlots;

struct SensorGraphArrays {
  std::array<double, kGraphSlots * kGraphMaxPoints> y{};
  std::array<std::string, kGraphMaxPoints> labels;  // at most 9 characters each
  std::string title;      // the record's location
  std::string axisTitle;  // the page's milepoints and length
  // The page's reference range (sample indexes of the first series' slot)
  // and the start index the aligned series follow.
  int32_t rangeStart = 0, rangeEnd = 0;
  // Held values per slot, kept between builds: the gyro series and the
  // texture series of the bit-layout vans.
  std::array<double, kGraphSlots> heldGyro{};
  std::array<double, kGraphSlots> heldTexture{};
};
extern SensorGraphArrays SensorGraphData;

// The sample after an image in a channel slot: 0 with the value of the
// first sample i whose image and whose successor's image both lie above
// image, and index i - 1; 1 when not found (an empty slot, the image before
// the slot's first sample, or nothing above it). The scan starts at hint - 2.
int FindChannelSampleAfterImage(int32_t image, int32_t hint, int slot, double& value, int32_t& index);

// The fills of one series (0 done, 1 failed).
int FillFirstGraphSeries(int slot, int series, double factor, int32_t firstImage, int32_t lastImage);
int FillAlignedGraphSeries(int slot, int series, double factor, int32_t startIndex);
int FillMatchedGraphSeries(int referenceSlot, int series, double factor, int32_t firstImage, int32_t lastImage,
                           int slot);
int FillHeldGraphSeries(int referenceSlot, int series, int32_t firstImage, int32_t lastImage, int slot);
int FillHeldScaledGraphSeries(int referenceSlot, int series, double factor, int32_t firstImage, int32_t lastImage,
                              int slot);

// --- The window.

// Whether the window's data came in and where the page lies: the page is
// GraphStartImage .. GraphEndImage (graphs/services.h).
WindowHandle SensorGraphWindowHandle();
class Chart;
Chart* SensorGraphChart();
WindowHandle GyroGraphWindowHandle();
extern int32_t GyroGraphWindowOpen;
// Set when the graph was closed to open the transverse profile view: the
// next opening skips its options dialog once.
extern int32_t SensorGraphReopen;

// Command 40100: closes an open graph, then opens it at SelectionEndRecord
// (options dialog, series, window, first page, pager). 0 opened.
int SensorGraphOpenCommand();
// The opening up to the window (no data drawn yet): 0 when the window was made.
int OpenSensorGraphWindow();
int DrawSensorGraph();
int PrintSensorGraph();
int CopySensorGraph();
// Frees the chart of each window that is open (the main window's shut-down).
void FreeSensorGraphChart();
void FreeGyroGraphChart();
// Keeps the rectangles of the open graph windows in the settings.
void StoreGraphWindowRects();
// Command 40162: the gyro window when it is not open. 0 opened.
int OpenGyroGraphWindow();
// Closes the gyro window when it is open.
int CloseGyroGraphWindow();

// The options dialog ID_SENSOR_GRAPHS and the pager ID_GRAPH_PAGE.
const DialogTemplate& SensorGraphsTemplate();
bool SensorGraphsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& GraphPageTemplate();
bool GraphPageDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
Dialog* GraphPagerDialog();
// The pager's buttons as plain steps: the next and the previous page of
// CurrentRecord (wrapping at its ends).
void GraphPageForward();
void GraphPageBack();

// --- The IRI graph text export (command 40347, timer 33).

// The refusals and the question of command 40347; on Yes the job starts.
int IriGraphTextCommand();
// Starts the job at CurrentRecord: 0 started (timer 33 may run), 1 not.
int ConvertIriGraphToText();
// Writes the page on show as the text file of image.
int WriteIriGraphText(int32_t image);
// The text file of an image: beside the camera-1 JPEG, "A.txt" for "1.jpg".
std::string IriGraphTextPath(int32_t set, int32_t image);
// The job's state.
struct IriGraphTextJobValues : ImageTextWalk {
  int32_t files = 0;
  int32_t statusOpenedHere = 0;
};
extern IriGraphTextJobValues IriGraphTextJob;

}  // namespace kv
