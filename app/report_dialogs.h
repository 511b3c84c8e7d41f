// The file dialogs of the program's reports, exports and calibration files.
// Each proposes a file in the data folder, runs the shared file dialog,
// checks what its command needs and then calls the writer or reader of the
// module that owns the file, or leaves the chosen path in a global for it
// (shell/report_dialogs.h). The dialogs that a subsystem opens from its own
// commands are put in behind shell/report_dialogs.h (InstallReportDialogs).
#pragma once

#include "platform/window.h"
#include "shell/report_dialogs.h"

#include <cstdint>
#include <string>

namespace kv {

// Dialogs whose writer is called with the chosen path; each returns 0.
int SaveProfileErdDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record);
int SaveTransverseProfileDialog(WindowHandle owner);
int SaveTransverseRuttingDialog(WindowHandle owner);
int SaveTransverseVolumesDialog(WindowHandle owner);
int SaveRutDistanceDialog(WindowHandle owner);
int SaveRutAtOffsetDialog(WindowHandle owner);

// Dialogs that return 1 when cancelled (or refused) and 0 otherwise.
int ReadLocationMeasurementsConfigDialog(WindowHandle owner);
int MapHorizontalCurvatureDialog(WindowHandle owner);
int MapVerticalCurvatureDialog(WindowHandle owner);
int CreateGpsPointReportDialog(WindowHandle owner);
int SaveFunctionKeyDataDialog(WindowHandle owner);
// Of commands that this edition greys.
int CreateOverheadVerticalReportDialog(WindowHandle owner);
int CreateDbFromTextFileDialog(WindowHandle owner);

// The custom export files of the agency; 1 when cancelled.
int CreateCustomExportFiles(WindowHandle owner);

// Puts the dialogs of shell/report_dialogs.h in.
void InstallReportDialogs();

namespace app {
// The dialogs behind shell/report_dialogs.h (see there).
int SaveTex1001ProfileDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record);
int SaveSensorReportsDialog(WindowHandle owner);
int SaveDistressReportDialog(WindowHandle owner);
int CreateGpsShapeFileDialog(WindowHandle owner);
int SaveRoadwayCalibrationDialog(WindowHandle owner);
int SaveSignHeightCalibrationsDialog(WindowHandle owner);
int OpenSignHeightConfigDialog(WindowHandle owner);
int SaveHorizontalCurvatureDialog(WindowHandle owner);
int SaveVerticalCurvatureDialog(WindowHandle owner);
int CreateCustomSensorReport(WindowHandle owner);
int CreateCustomImageReportDialog(WindowHandle owner);
int ImportShapeFileDialog(WindowHandle owner);
}  // namespace app

}  // namespace kv
