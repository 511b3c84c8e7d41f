// Graphs and profile views: what the rest of the program calls.
//
// What the folder holds, in detail:
// the graphs and profile views. Built: the chart layer every chart window
// draws through (`chart.h`: one `Chart` interface with the operations, codes
// and calling order of the charts, documented there; `MakeQtChart` over Qt
// Charts, whose series are reduced to the plot's pixel columns and drawn as
// polylines over the plot, rendering into its window, an off-screen image or
// the printer of `platform/printer.h` at 90 % of the page's limiting side with
// its texts in points; `MakeRecordingChart`, which keeps the calls for tests;
// windows make their charts through `MakeChart`); the sensor data graph
// (`sensor_graph.h`: the series from the index files in channel slots 0 to 3
// and the page data, `sensor_graph_data.cpp`; the window GraphWClass with its
// options dialog ID_SENSOR_GRAPHS, the pager ID_GRAPH_PAGE and the empty gyro
// window GraphGyroWClass, `sensor_graph_window.cpp`; the main window's
// commands 40100, 40105, 40106, 40162, 40347, the following of each image
// display `FollowSensorGraph` and the charts freed at exit,
// `sensor_graph_commands.cpp`); the IRI graph text export of timer 33
// (`iri_graph_export.cpp`); the rest still stand-ins
#pragma once

namespace kv {

// The charting library: opened at start-up (non-zero on failure), closed at exit.
int OpenChartSession();
void CloseChartSession();
// The laser-rut library: 1 when it could not be initialised.
int InitInoSystem();
void ReleaseInoSystem();

int Spin3DTransverseGraph();   // timer 17
int Auto360Rotate();           // timer 22
int ConvertIriGraphsStep();    // timer 33
int ConvertInoGraphsToTxtStep();  // timer 34
// 1 while the 360-degree view turns by itself.
extern int AutoRotating360;

}  // namespace kv

namespace kv {

// Writes the profiler-certification base files (Ctrl+T in the main list).
int StartTexasBaseFiles();

}  // namespace kv

#include <cstdint>

namespace kv {

// Profile indexes of a set, built during set selection.
int BuildDropoffIndex(int32_t set);
int BuildVerticalIndex(int32_t set);
int BuildMacrotextureImageIndex(int32_t set);
// The 3D camera options of a set, and the 3D camera image line count.
int Read3DCameraOptions(int32_t set);
extern int32_t Camera3DLineCount;
// Lets the per-set loaders of the graphs show their messages again: each
// loader that says a thing once per set selection sets its flag here.
int ResetGraphMessageLimits();
extern int32_t GraphSetMessagesShown;
// The sensor data graph: open flag, series, data of a stretch, the stretch
// shown and the image it was last built for.
extern int32_t GraphWindowOpen;
int BuildSensorGraphSeries();
int BuildSensorGraphData(int32_t image, int32_t record, int32_t endImage);
extern int32_t GraphStartImage;
extern int32_t GraphEndImage;
extern int32_t GraphLastImage;
// Sends a command to the sensor graph window (90 redraw, 91 print, 92 copy).
int SensorGraphCommand(int command);
// After an image display: while the graph is open and the image on show
// differs from the one last graphed, the page from it (record: the one
// holding it, -1 none) is built and drawn.
int FollowSensorGraph(int32_t record);
// The main window's sensor graph commands: 40100 open/close, 40105 print,
// 40106 copy, 40162 the gyro window, 40347 the IRI graph text export.
// True when the command was one of them.
bool SensorGraphMenuCommand(int id);
// The main window's closing: frees the charts of the open graph windows
// and keeps their rectangles.
void FreeGraphChartsAtExit();
// Closes the gyro window when it is open.
int CloseGyroGraphWindow();
// The transverse profile window: open flag, the profile record of an image,
// the record it shows, and a command to it (90 reload).
extern int32_t InoGraphWindowOpen;
int32_t FindInoRecordForImage(int32_t image);
extern int32_t InoGraphRecord;
int InoGraphCommand(int command);
// Closes the sensor data graph when it is open.
int CloseSensorGraphWindow();
// The mean, minimum and maximum macrotexture (millimetres) of a set's
// images from start to end; the minimum reads 999999 and the maximum 0 when
// the range holds no value.
int ComputeMacrotextureForRange(int32_t set, int32_t startImage, int32_t endImage, double& mean, double& minimum,
                                double& maximum);

}  // namespace kv

#include <cstdint>
#include <string>

// Profile and transverse reports that the report dialogs name.
namespace kv {
int WriteTexasProfileFile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path, int32_t record);
int SaveTransverseProfile(const std::string& path);
int ReportInoRawRutting(const std::string& path);
int ReportInoVolumes(const std::string& path);
int ReportRutDistance(const std::string& path);
int ReportRutAtOffset(const std::string& path);
// The vertical clearance report to VerticalClearanceReportPath.
int WriteVerticalClearanceReport();
}  // namespace kv

namespace kv {

// Draws the 3D pavement-surface picture of the current image in its window.
int ShowSurfaceImage3D(int, int, int);

}  // namespace kv

#include <cstdint>

namespace kv {
// The image index of a set's transverse-profile file: loaded from its index
// file (rebuild 0) or built again from the profile file (rebuild 1), into
// InoImageCount entries; 0 on success, 1 when the profile file is needed and
// missing (the index is then empty).
// (FindInoRecordForImage above looks an image up in it.)
int LoadInoImageIndex(int32_t set, int32_t rebuild);
extern int32_t InoImageCount;
// LoadInoTransverseProfile reads the profile of an image (or the first one
// after it) and leaves its rut depths in InoProfileRut: 0 read, non-zero
// when there is no profile or no file.
struct InoProfileRutValues {
  float left = -9.0f, right = -9.0f;  // inches; -9 for a side without a result
  int32_t image = 0;                  // the image of the profile read
};
extern InoProfileRutValues InoProfileRut;
int LoadInoTransverseProfile(int32_t set, int32_t image, int32_t flagA, int32_t flagB);
}  // namespace kv

namespace kv {
// The zeroing threshold of the profiler-certification profile export, 0..100.
extern int32_t TexasProfileZeroThreshold;
}  // namespace kv
