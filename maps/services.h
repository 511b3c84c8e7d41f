// GPS and maps: what the rest of the program calls.
//
// What the folder holds, in detail:
// GPS and maps. Built: the map layer in place of the mapping library
// (`map_layer.h`, whose header states the scale, the projection, the handles
// and the refresh values: documents with their objects and shape-file layers;
// `map_document.h` what a document holds; `map_renderer.h` the one QPainter
// renderer of the window's off-screen picture and of a printed page, which
// draws only what lies in view; the document file "MAP1.BMM" and the saved
// layers in `map_files.cpp`; shape files read whole with shapelib in
// `map_shapes.cpp`), the map window MapWClass with its zoom palette
// ID_GPS_GRAPHICAL_MENU, its zoom, pan, rectangle zoom, measure, pick, record
// label and the marker `ShowPositionOnMap` (`map_window.h`: the logic as plain
// functions over `MapWindow`, the overlay painted over the picture;
// `map_window_qt.cpp` the Qt window; its rules as pure functions in
// `map_rules.h`); the road-section records on the map (`record_lines.h`: the
// lines of a marked record along its set's GPS track, one per pair of fixes,
// named "%03d %07ld %07ld", the scan started at the record's first fix found
// by bisection while the GPS table rises; a record without a loadable set as
// two black points; the current set's object table, kept sorted by start
// image, and the per-set object files "maphobj.<set>" in the set's folder, a
// table with deletions written back before another table is read or a walk
// ends; the mapping walk on timer 13 and the delete walk on timer 14 of the
// map window, one record a tick; cut and the map's close deleting in one pass
// over the records on the map; delete and highlight touch only objects that
// still bear their line's name; the record colours and their switch); the
// shape-file layers, up to ten in the colours of their positions, with their
// list window GPS_SHAPE_FILES (`shape_layers.h`); the arc shape file of the
// marked records cut into segments (`shape_export.h`); the GPS point report
// of the marked records (`gps_point_report.h`); the map print on one page
// under three titles with the road-name labels, its ".c14" file and its
// dialog ID_PRINTER_MAP (`map_print.h`); the GPS points with their file,
// list window and dialogs (`gps_points.h`); the 360-degree points, the
// severity lines, the curvature reports and the sign walk
// (`map_overlays.h`); the gaps of the GPS files filled by dead reckoning
// from the gyro (`gps_gaps.h`) and the check against surveyed reference
// positions (`gps_reference.h`). What the window asks of the map's other jobs goes
// through `map_jobs.h`
#pragma once

namespace kv {

// The map layer, started at start-up (1 on failure, said in a message; the
// start-up goes on) and stopped at exit.
int OpenMapLibrary();
void CloseMapLibrary();

int MapRecordsStep();           // timer 13
int DeleteRecordsFromMapStep(); // timer 14
// Main window command 40308 "Map Records": the marked records drawn on the
// map, one a tick of timer 13 of the map window (nothing while it is closed
// or a walk of the map's records runs).
void MapRecordsCommand();
// Main window command 40309 "Delete Records From Map": asked first, then the
// marked records' lines deleted, one record a tick of timer 14 (nothing while
// a walk runs).
void DeleteRecordsFromMapCommand();
// Main window commands 40312 and 40250: record colour 1 or 2 from the colour
// chooser (Cancel keeps the colour); 40249 flips the colour switch and names
// the menu item after it.
int ChooseRecordColour(int which);
int ToggleMapColourSwitch();
int BlinkSelectedGpsPoint();    // timer 23
int BlinkSelected360Point();    // timer 24
int MapSignRecordsStep();       // timer 31
// Arms timer 31 (10 ms) on the map window: 0, or 1 when the map window is
// not open.
int StartSignMapping();

}  // namespace kv

namespace kv {

// Set by Escape: the map record drawing and deletion stop at their next step.
extern int MapJobStop;

}  // namespace kv

#include "platform/window.h"
#include "shell/view_state.h"

#include <cstdint>

namespace kv {

// The set's map objects, loaded during set selection.
int ReadMapObjectsFile(int32_t set);
// Moves the red marker of the open map window to the position (degrees):
// nothing when either coordinate lies within 0.001 of 0; a marker outside
// the view pans it one step. The third argument is not used.
int ShowPositionOnMap(double longitude, double latitude, int pan);
// Draws the open map window's map again.
int RedrawMapIfOpen();
// Draws the selected lines of the Sensor Severity window on the open map.
int MapSeverityLines();
// Closes the map window when it is open, with its document and palette.
int CloseMapWindow();
// Takes the lines of records first to last off the map (while it is open),
// in one pass: the records on the map only, each of their sets made current
// quietly; then the current set is 0, so that the next display loads it again.
int DeleteRecordsFromMap(int32_t first, int32_t last);
// Main window command 40146 "Create Map": the map window with its zoom
// palette (maps/map_window.h); nothing when it is open already.
void CreateMapCommand();
// Greys the items of the main menu (of menuWindow) that wait for the map
// window while it is closed, and enables those that are built while it is open.
void RefreshMapMenuItems(WindowHandle menuWindow);
// At program end, before the settings are saved: records the open map
// window's rectangle and closes its document.
void StoreMapWindowAtExit();

}  // namespace kv

#include <string>

// Map files that the save, load and report dialogs name.
namespace kv {
// The map print configuration (.c14) from and to MapPrintConfig (map_print.h).
int WritePrintConfigMap(const std::string& path);
int ReadPrintConfigMap(const std::string& path);
int AddShapeFileLayer(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath);
// The shape file GpsShapeFilePath and its text file GpsShapeTextPath.
int CreateShapeFileForRecords();
// Draws the curvature report at FileDialogPath on the map.
int MapHorizontalCurvatureReport();
int MapVerticalCurvatureReport();
// The GPS point report to GpsPointReportPath (gps_point_report.h).
int WriteGpsPointReport();
}  // namespace kv

namespace kv {

// The map's 360-degree points of the record on show (map_overlays.h; their
// flags in shell/view_state.h). Select360PointForImage makes the point of
// the 360-degree view's picture the one that blinks.
int Map360PointsOfRecord();
int Select360PointForImage(int32_t image);

}  // namespace kv

// The image GPS files (command 40336, greyed): not written in this
// edition; 0.
namespace kv {
int WriteImageGpsFiles();
}  // namespace kv
