// GPS and maps: what the rest of the program calls.
#pragma once

namespace kv {

// The mapping library, started with "geocalc.dat" of the program folder;
// 1 on failure (start-up goes on).
int OpenMapLibrary();
void CloseMapLibrary();

int MapRecordsStep();           // timer 13
int DeleteRecordsFromMapStep(); // timer 14
int BlinkSelectedGpsPoint();    // timer 23
int BlinkSelected360Point();    // timer 24
int MapSignRecordsStep();       // timer 31

}  // namespace kv

namespace kv {

// Set by Escape: the map record drawing and deletion stop at their next step.
extern int MapJobStop;

}  // namespace kv

#include <cstdint>

namespace kv {

// The set's map objects, loaded during set selection.
int ReadMapObjectsFile(int32_t set);
// Puts the vehicle marker at the position (degrees) and pans to it.
int ShowPositionOnMap(double longitude, double latitude, int pan);
int RedrawMapIfOpen();
// Draws the selected lines of the Sensor Severity window on the open map.
int MapSeverityLines();
// Closes the map window when it is open.
int CloseMapWindow();

}  // namespace kv

#include <string>

// Map files that the save, load and report dialogs name.
namespace kv {
int WritePrintConfigMap(const std::string& path);
int ReadPrintConfigMap(const std::string& path);
int AddShapeFileLayer(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath);
// The shape file GpsShapeFilePath and its text file GpsShapeTextPath.
int CreateShapeFileForRecords();
// Draws the curvature report at FileDialogPath on the map.
int MapHorizontalCurvatureReport();
int MapVerticalCurvatureReport();
// The GPS point report to GpsPointReportPath.
int WriteGpsPointReport();
}  // namespace kv

namespace kv {

// The map's 360-degree points of the current record: the option (1 shown)
// and the record drawn last (-1 forces a redraw).
extern int32_t Map360PointsShown;
extern int32_t Map360Record;
int Map360PointsOfRecord();

}  // namespace kv
