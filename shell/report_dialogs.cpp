/*
 * Forwards a subsystem's request for a report, export or calibration dialog to the function the
 * program put in ProgramReportDialogs, and passes its answer back. The calls that take just an
 * owner go through Run; the profile call carries record numbers and looks its pointer up itself.
 * The path strings start empty and are shared state, kept here for other modules to fill and read.
 */
#include "shell/report_dialogs.h"

namespace kv {

std::string GpsPointReportPath;
std::string FunctionKeyCsvPath;
std::string GpsShapeFilePath, GpsShapeTextPath;
std::string CustomSensorReportPath;
std::string CustomImageReportPath;
std::string VerticalClearanceReportPath;

// All pointers start null, so a call made before the program installs its dialogs takes the
// cancelled answer.
ReportDialogCalls ProgramReportDialogs;

// Cuts at the first dot of the file name, not the last: "/a.b/run.v2.csv" gives "/a.b/run.SHP" and
// "/a.b/run.TXT". The search starts after the last slash, so dots in folder names don't count.
void ShapeFileNames(const std::string& path, std::string& shape, std::string& text) {
  size_t slash = path.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.find('.', start);
  std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  shape = stem + ".SHP";
  text = stem + ".TXT";
}

namespace {

// A dialog the program has not put in answers as cancelled.
int Run(int (*dialog)(WindowHandle), WindowHandle owner) { return dialog ? dialog(owner) : 1; }

}  // namespace

int SaveTex1001ProfileDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record) {
  // Cancelled, this dialog answers 0 as well.
  const auto dialog = ProgramReportDialogs.saveTex1001Profile;
  // Run's answer of 1 would mean here that the record can't give a profile.
  return dialog ? dialog(owner, set, startImage, endImage, record) : 0;
}
int SaveSensorReportsDialog(WindowHandle owner) { return Run(ProgramReportDialogs.saveSensorReports, owner); }
int SaveDistressReportDialog(WindowHandle owner) { return Run(ProgramReportDialogs.saveDistressReport, owner); }
int CreateGpsShapeFileDialog(WindowHandle owner) { return Run(ProgramReportDialogs.createGpsShapeFile, owner); }
int SaveRoadwayCalibrationDialog(WindowHandle owner) { return Run(ProgramReportDialogs.saveRoadwayCalibration, owner); }
int SaveSignHeightCalibrationsDialog(WindowHandle owner) {
  return Run(ProgramReportDialogs.saveSignHeightCalibrations, owner);
}
int OpenSignHeightConfigDialog(WindowHandle owner) { return Run(ProgramReportDialogs.openSignHeightConfig, owner); }
int SaveHorizontalCurvatureDialog(WindowHandle owner) { return Run(ProgramReportDialogs.saveHorizontalCurvature, owner); }
int SaveVerticalCurvatureDialog(WindowHandle owner) { return Run(ProgramReportDialogs.saveVerticalCurvature, owner); }
int CreateCustomSensorReport(WindowHandle owner) { return Run(ProgramReportDialogs.createCustomSensorReport, owner); }
int CreateCustomImageReportDialog(WindowHandle owner) { return Run(ProgramReportDialogs.createCustomImageReport, owner); }
int ImportShapeFileDialog(WindowHandle owner) { return Run(ProgramReportDialogs.importShapeFile, owner); }

}  // namespace kv
