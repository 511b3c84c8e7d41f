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
// (`iri_graph_export.cpp`); the van's transverse profiles, read and
// measured by the sensor processing (`sensors/transverse_profile.h`,
// `sensors/rut_measure.h`), laid out as the display profile
// (`transverse_display.cpp`: `LoadInoTransverseProfile`); the window INOGraphWClass with its options
// ID_SENSOR_GRAPHS_INO, the pager ID_GRAPH_PAGE_INO and the saved profile
// (`transverse_window.h`; app/ sends it 40255 and 40259); the four
// transverse profile reports that the program's save dialogs call
// (`transverse_reports.h`: raw rutting, volumes, distance between ruts,
// ruts at the centre-lane offset; app/ sends 40273, 40285, 40288, 40289
// inside an error log); the text batch of command 40348 and timer 34
// (`transverse_text_batch.h`: B.txt beside the camera 1 images), which
// walks the images as the IRI graph export does (`image_text_walk.h`); the
// profile lasers (`laser_index.h`: their raw files, index files and scan;
// `clearance_dropoff.h`: the clearance ahead of an image and the drop-off
// cross-section at it; `macrotexture.h`: texture profiles, their depths and
// range averages), their three windows with page dialogs following the
// images (`profile_windows.h`; app/ sends 40283, 40322, 40328) and the
// clearance report and features list (`clearance_report.h`; 40326, 40327);
// 3D transverse grayscale graph of 40278 (`grayscale_graph.h`: the ring of
// 200 profiles following the images, the grid and its triangles; the
// OpenGL window 3DINOGraphWClass, `grayscale_window.cpp`); the 360-degree
// view (`view360.h`, window Pano360WClass) and the 3D pavement camera view
// (`camera3d.h`, window 3DCameraWClass), which the image control panel's
// buttons, switched off in this edition, open;
// the profiler certification of Ctrl+T: the Tex-1001-S .PRO files
// (`texas_profile.h`), the base files and 200-ft high-passed test sections
// with the ten runs saved (`cert_sections.h`), the statistics
// (`cert_compare.h`) and the comparison window TXGraphWClass with its
// control dialog (`cert_window.h`), on the chart windows' one design
// (`chart_window.h`)
#pragma once

#include "platform/window.h"
#include "shell/view_state.h"
#include "viewer/windows.h"

namespace kv {

// The charting library: opened at start-up (non-zero on failure), closed at exit.
int OpenChartSession();
void CloseChartSession();

int Spin3DTransverseGraph();   // timer 17
int Auto360Rotate();           // timer 22
int ConvertIriGraphsStep();    // timer 33
int ConvertInoGraphsToTxtStep();  // timer 34
// 1 while the 360-degree view turns by itself.
extern int AutoRotating360;

}  // namespace kv

#include <cstdint>

namespace kv {

// Writes the profiler-certification base files (Ctrl+T in the main list, and
// its main-menu item), cuts their test sections and opens the comparison
// window (graphs/cert_sections.h, graphs/cert_window.h).
int StartTexasBaseFiles();
// The comparison window: 1 while it is open; its close (the window's close
// box, and the last of the main window's closing of its data windows).
extern int32_t CertGraphWindowOpen;
int CloseCertGraphWindow();
// The main window's closing: while the window is open, its rectangle is
// kept, the section files removed and the chart freed.
void StoreCertGraphAtExit();
// Removes the test section files; frees the window's chart.
int DeleteCertTempFiles();
int ReleaseCertGraphChart();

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
// The sensor data graph: its series, data of a stretch, the stretch shown
// and the image it was last built for (its open flag GraphWindowOpen is in
// shell/view_state.h).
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
// 40106 copy, 40162 the gyro window, 40347 the IRI graph text export,
// 40348 the transverse profile text batch.
// True when the command was one of them.
bool SensorGraphMenuCommand(int id);
// The main window's closing: frees the charts of the open graph windows
// and keeps their rectangles.
void FreeGraphChartsAtExit();
// Closes the gyro window when it is open.
int CloseGyroGraphWindow();
// The transverse profile window: open flag and a command to it (90 draws
// the profile of the current image, 96 the one at InoProfileIndex).
extern int32_t InoGraphWindowOpen;
int InoGraphCommand(int command);
// Its window while it is open, else null.
WindowHandle InoGraphWindowHandle();
// Opens the window (skipDialog 0 asks its options first): 0 open, 1 not.
int OpenTransverseProfileWindow(int skipDialog);
// Creates the window's pager (the "<<" and ">>" dialog) when it has none.
int OpenTransverseProfilePager();
// Frees the window's chart (the main window's closing).
int CloseInoGraphChart();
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
// Each: 0 when the report ran (also when a question was cancelled), 1 when
// it did not start (file not created, offset refused, field dialog
// cancelled or its range reversed).
// The vertical clearance report to VerticalClearanceReportPath.
int WriteVerticalClearanceReport();
}  // namespace kv

#include <array>
#include <string>

namespace kv {
// Redraws the clearance (93), drop-off (94) or macrotexture (95) window.
int ProfileViewCommand(int command);
// After an image display: the open clearance and drop-off windows reload
// their data at the image on show (record: the one holding it, -1 none;
// they need one), the macrotexture window always; each is redrawn.
int FollowProfileViews(int32_t record);
// The main window's commands 40283 (clearance window), 40322 (drop-off
// window), 40328 (macrotexture window) and 40327 (the features list):
// true when the command was one of them.
bool ProfileViewMenuCommand(int id);
// The features list of the vertical clearance: its options, the list file
// and the modeless list (0, or 1 when cancelled).
int OpenVerticalFeaturesList();
int CloseVerticalFeaturesList();
// The main window's closing: the profile windows' charts freed, their
// rectangles kept.
void FreeProfileViewCharts();
}  // namespace kv

namespace kv {

// Draws the 3D pavement-surface picture of the line-scan frame on show in
// its window while the panel's 3D view is shown: 0, or 1 when the frame has
// no height file ("NA").
int ShowSurfaceImage3D(int image, int, int);
// The 3D pavement camera window: created by the panel (0 created), shown or
// hidden by its 3D button (graphs/camera3d.h).
int Create3DCameraWindow();
int Show3DCameraWindow(bool on);
int Destroy3DCameraWindow();

// The profile views open (ProfileViewOpenFlags and its kView... indexes)
// are declared in viewer/windows.h.
// The 3D transverse grayscale graph of the selected record at the image on
// show: opened by the Sensor menu (40278), kept on the image by the
// position refresh; always 0 (graphs/grayscale_graph.h).
int Refresh3DRutGraph();
// Closes the graph as its close box does (the 360-degree view takes its place).
int CloseGrayscaleGraphForView360();
// The main window's closing: the open graph's rectangle into the options.
int KeepGrayscaleGraphRect();

class Dialog;
// The 360-degree view (graphs/view360.h): the panel shows it (0 shown) and
// hides it with its 360 button, and gives it the nearest camera-8 picture.
int Show360ViewWindow();
int Close360ViewWindow();
int View360Shown();
int Load360ImageTexture(const std::string& path);
// 1 while the view holds a picture.
int Texture360Loaded();
// The info dialog below the view and its two lines (kView360InfoImage,
// kView360InfoFile, viewer/windows.h).
Dialog* View360InfoDialog();

}  // namespace kv

#include <cstdint>

#include <array>
#include <string>
#include <vector>

#include "sensors/transverse_profile.h"

namespace kv {
// The van's transverse profiles are read and measured below, by the sensor
// processing (sensors/transverse_profile.h, with the shared results of the
// last profile read). Loads a profile as MeasureInoTransverseProfile does;
// display 1 also builds TransverseDisplayProfile in the window's unit.
int LoadInoTransverseProfile(int32_t set, int32_t image, int32_t index, int32_t display);
// The display profile: left half 0..639, right 640..1279, in inches or
// millimetres (the window's unit), lifted by 1.0 in or 25.4 mm.
extern std::array<double, 1280> TransverseDisplayProfile;
// The rut depths of the last drawn profile as "%.2f" inches, or "NA".
extern std::array<std::string, 2> InoRutTexts;
}  // namespace kv

