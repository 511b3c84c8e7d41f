// The file dialogs of the program's reports, exports and calibration files.
// Each proposes a file in the data folder, runs the shared file dialog,
// checks what its command needs and then calls the writer or reader of the
// module that owns the file, or leaves the chosen path in a global for it.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

// Chosen paths kept for the modules that use them.
extern std::string GpsPointReportPath;
extern std::string FunctionKeyCsvPath;
extern std::string GpsShapeFilePath, GpsShapeTextPath;
extern std::string CustomSensorReportPath;
extern std::string CustomImageReportPath;
extern std::string VerticalClearanceReportPath;

// Dialogs whose writer is called with the chosen path; each returns 0
// (SaveTex1001ProfileDialog 1 when the record cannot give a profile).
int SaveProfileErdDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record);
int SaveTex1001ProfileDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record);
int SaveTransverseProfileDialog(WindowHandle owner);
int SaveTransverseRuttingDialog(WindowHandle owner);
int SaveTransverseVolumesDialog(WindowHandle owner);
int SaveRutDistanceDialog(WindowHandle owner);
int SaveRutAtOffsetDialog(WindowHandle owner);

// Dialogs that return 1 when cancelled (or refused) and 0 otherwise.
int SaveSensorReportsDialog(WindowHandle owner);   // creates FileDialogPath empty
int SaveDistressReportDialog(WindowHandle owner);  // path in FileDialogPath
int CreateGpsShapeFileDialog(WindowHandle owner);
int SaveRoadwayCalibrationDialog(WindowHandle owner);
int ReadLocationMeasurementsConfigDialog(WindowHandle owner);
int MapHorizontalCurvatureDialog(WindowHandle owner);
int MapVerticalCurvatureDialog(WindowHandle owner);
int CreateGpsPointReportDialog(WindowHandle owner);
int SaveSignHeightCalibrationsDialog(WindowHandle owner);
int OpenSignHeightConfigDialog(WindowHandle owner);
int SaveFunctionKeyDataDialog(WindowHandle owner);
// Of commands that this edition greys.
int SaveHorizontalCurvatureDialog(WindowHandle owner);
int SaveVerticalCurvatureDialog(WindowHandle owner);
int CreateCustomSensorReport(WindowHandle owner);
int CreateCustomImageReportDialog(WindowHandle owner);
int CreateOverheadVerticalReportDialog(WindowHandle owner);
int CreateDbFromTextFileDialog(WindowHandle owner);

// Opens a shape file as a map layer; 1 when the name is no shape file.
int ImportShapeFileDialog(WindowHandle owner);
// The custom export files of the agency; 1 when cancelled.
int CreateCustomExportFiles(WindowHandle owner);
// One road-section file per set of the database ("<set>.sec" in the data
// folder), when the analysis option asks for it. Returns 0.
int WritePerSetSecFiles(int enabled);

// The shape and text file names of a chosen path (its name's extension
// replaced by "SHP" and "TXT", or those appended).
void ShapeFileNames(const std::string& path, std::string& shape, std::string& text);

}  // namespace kv
