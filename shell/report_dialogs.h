// The file dialogs of the reports, exports and calibration files that a
// subsystem opens from its own commands, and the paths they choose.
//
// The dialogs belong to the program (app/report_dialogs.h), which puts
// them in at start-up (InstallReportDialogs, from InstallProgramHooks); a
// subsystem calls the plain functions below. A dialog not put in shows
// nothing and answers as cancelled.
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

// The shape and text file names of a chosen path (its name's extension
// replaced by "SHP" and "TXT", or those appended).
void ShapeFileNames(const std::string& path, std::string& shape, std::string& text);

struct ReportDialogCalls {
  int (*saveTex1001Profile)(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage,
                            int32_t record) = nullptr;
  int (*saveSensorReports)(WindowHandle owner) = nullptr;
  int (*saveDistressReport)(WindowHandle owner) = nullptr;
  int (*createGpsShapeFile)(WindowHandle owner) = nullptr;
  int (*saveRoadwayCalibration)(WindowHandle owner) = nullptr;
  int (*saveSignHeightCalibrations)(WindowHandle owner) = nullptr;
  int (*openSignHeightConfig)(WindowHandle owner) = nullptr;
  int (*saveHorizontalCurvature)(WindowHandle owner) = nullptr;
  int (*saveVerticalCurvature)(WindowHandle owner) = nullptr;
  int (*createCustomSensorReport)(WindowHandle owner) = nullptr;
  int (*createCustomImageReport)(WindowHandle owner) = nullptr;
  int (*importShapeFile)(WindowHandle owner) = nullptr;
};
extern ReportDialogCalls ProgramReportDialogs;

// The profile of the current record to a Tex-1001-S ".PRO" file: 1 when
// the record cannot give a profile, else 0.
int SaveTex1001ProfileDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record);
// Each returns 1 when cancelled (or refused) and 0 otherwise.
int SaveSensorReportsDialog(WindowHandle owner);   // creates FileDialogPath empty
int SaveDistressReportDialog(WindowHandle owner);  // path in FileDialogPath
int CreateGpsShapeFileDialog(WindowHandle owner);
int SaveRoadwayCalibrationDialog(WindowHandle owner);
int SaveSignHeightCalibrationsDialog(WindowHandle owner);
int OpenSignHeightConfigDialog(WindowHandle owner);
// Of commands that this edition greys.
int SaveHorizontalCurvatureDialog(WindowHandle owner);
int SaveVerticalCurvatureDialog(WindowHandle owner);
int CreateCustomSensorReport(WindowHandle owner);
int CreateCustomImageReportDialog(WindowHandle owner);
// Opens a shape file as a map layer; 1 when the name is no shape file.
int ImportShapeFileDialog(WindowHandle owner);

}  // namespace kv
