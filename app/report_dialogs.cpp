/*
 * Asks the user for a file and hands the path to the module that reads or writes it. Two helpers
 * carry nearly every dialog: KindA passes the path to a callback and returns 0 even on cancel,
 * while KindB returns the answer or nothing, which its callers turn into 1. Both go through
 * RunDialog, which refills one shared request each time. Many paths travel in globals such as
 * FileDialogPath, so the global must be set before a reader or writer without a path argument is
 * called. InstallReportDialogs publishes the dialogs that other modules open through a table of
 * function pointers.
 */
#include "app/report_dialogs.h"

#include "app/main_window.h"

#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "graphs/services.h"
#include "imagetools/services.h"
#include "maps/services.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "shell/db_messages.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/small_dialogs.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <functional>
#include <optional>

namespace kv {

namespace {

constexpr const char* kInvalidFileName = "ERROR. Invalid File Name";

// Save asks before overwriting; OpenExisting demands a file that is there; Open demands neither,
// so a missing name gets through to the reader.
enum class Kind { Save, Open, OpenExisting };

// Runs the shared dialog; the file type entry is "description" or
// "description (pattern)".
std::optional<FileDialogAnswer> RunDialog(WindowHandle owner, const std::string& title, const std::string& entry,
                                          const std::string& pattern, const std::string& proposed, Kind kind) {
  // The request is a global used by every dialog here, so it starts from defaults and no field of
  // the previous dialog carries over.
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.title = title;
  std::string name = entry;
  // Only a closing pattern is cut off: "Text Files (*.txt)" has " (" at 10 and becomes "Text
  // Files", while an entry that does not end in ")" stays whole.
  size_t paren = name.rfind(" (");
  if (paren != std::string::npos && !name.empty() && name.back() == ')') name.resize(paren);
  SharedFileDialog.filterName = name;
  SharedFileDialog.filterPattern = pattern;
  SharedFileDialog.initialPath = proposed;
  SharedFileDialog.defaultExtension = "txt";
  // The open dialogs of report files take the save options: the file need
  // not exist, its reader reports a missing one.
  SharedFileDialog.save = kind == Kind::Save;
  SharedFileDialog.overwritePrompt = kind == Kind::Save;
  SharedFileDialog.mustExist = kind == Kind::OpenExisting;
  return RunFileDialog(owner, SharedFileDialog);
}

// A proposed name reset on every call, the writer called with the path.
int KindA(WindowHandle owner, const char* wildcard, const char* title, const char* entry,
          const std::function<void(const std::string&)>& writer) {
  FileDialogPath = DataPath + wildcard;
  auto answer = RunDialog(owner, title, entry, wildcard, FileDialogPath, Kind::Save);
  if (!answer) return 0;
  FileDialogPath = CutAtSecondDot(answer->path);
  // The writer runs before KindA returns, which is why the callers' lambdas may capture their
  // arguments by reference. An empty title skips the writer and still returns 0.
  if (!CutAtSecondDot(answer->title).empty()) writer(FileDialogPath);
  return 0;
}

// "*.TXT" in the data folder and "Text Files (*.txt)"; the chosen path
// (cut when asked) or nothing when cancelled.
std::optional<FileDialogAnswer> KindB(WindowHandle owner, const char* title, Kind kind, bool cut,
                                      const std::string& proposed = std::string(),
                                      const char* entry = "Text Files (*.txt)", const char* pattern = "*.txt") {
  // An empty proposal, such as a calibration path that was never set, falls back to the data
  // folder.
  std::string start = proposed.empty() ? DataPath + "*.TXT" : proposed;
  auto answer = RunDialog(owner, title, entry, pattern, start, kind);
  // An accepted dialog without a title counts as cancelled, so callers have a single case to test.
  if (!answer || answer->title.empty()) return std::nullopt;
  // Path and title are cut alike, so the two keep naming the same file for callers that store
  // both.
  if (cut) {
    answer->path = CutAtSecondDot(answer->path);
    answer->title = CutAtSecondDot(answer->title);
  }
  return answer;
}

// Tells the user and returns true when the path has at most one character. Callers test it before
// they store the path, so a refused name leaves the earlier globals as they were.
bool InvalidName(WindowHandle owner, const std::string& path) {
  if (path.size() > 1) return false;
  ShowMessage(owner, kInvalidFileName);
  return true;
}

}  // namespace

// Writers called by the dialog

int SaveProfileErdDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage, int32_t record) {
  return KindA(owner, "*.erd", "SAVE PROFILE IN .ERD FILE", "Config Files (*.erd)", [&](const std::string& p) {
    // Set inside the callback, so a cancelled dialog leaves the mode untouched; it has to precede
    // the export call.
    ErdRideNumberMode = 0;
    ExportErdProfile(set, startImage, endImage, p, record);
  });
}

// Checks the current record before any dialog opens and returns 1 with a message when it is
// refused. Once the checks pass the result is 0, even if the user then cancels, because KindA does
// not report that.
int app::SaveTex1001ProfileDialog(WindowHandle owner, int32_t set, int32_t startImage, int32_t endImage,
                             int32_t record) {
  if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(CurrentRecord)];
    // Only the first character counts, and in either case: "k6" passes as K, an empty field does
    // not.
    char c = ToUpperAscii(r.TxtID3[0]);
    if (c != 'K' && c != 'R' && c != 'L' && c != 'A' && c != 'X') {
      ShowMessage(owner, "ERROR. TextId3 Field must have a K or R or L or A or X");
      return 1;
    }
    std::string_view from = TextOf(r.From);
    // Just the presence of a sign is tested, not the whole format in the message: "0123A+05.300"
    // passes because of its "+".
    if (from.find('+') == std::string_view::npos && from.find('-') == std::string_view::npos) {
      ShowMessage(owner, "ERROR. Format of FROM field must be ####$ +-##.### ie 0123A+05.300");
      return 1;
    }
  } else {
    ShowMessage(owner, "ERROR. TextId3 Field must have a K or R or L or A or X");
    return 1;
  }
  KindA(owner, "*.PRO", "SAVE PROFILE IN TEXAS DOT Tex-1001-S FORMAT .PRO", "Config Files (*.PRO)",
        [&](const std::string& p) { WriteTexasProfileFile(set, startImage, endImage, p, record); });
  return 0;
}

int SaveTransverseProfileDialog(WindowHandle owner) {
  return KindA(owner, "*.txt", "SAVE TRANSVERSE PROFILE TO FILE (.TXT)", "Save Transverse Profile Graph Data",
               [](const std::string& p) { SaveTransverseProfile(p); });
}
int SaveTransverseRuttingDialog(WindowHandle owner) {
  return KindA(owner, "*.txt", "SAVE TRANSVERSE PROFILE RUTTING TO FILE (.TXT)",
               "Save Transverse Profile Rutting Report", [](const std::string& p) { ReportInoRawRutting(p); });
}
int SaveTransverseVolumesDialog(WindowHandle owner) {
  return KindA(owner, "*.txt", "SAVE TRANSVERSE PROFILE VOLUMES TO FILE (.TXT)",
               "Save Transverse Profile Volumes Report", [](const std::string& p) { ReportInoVolumes(p); });
}
int SaveRutDistanceDialog(WindowHandle owner) {
  return KindA(owner, "*.txt", "SAVE DISTANCE BETWEEN LEFT/RIGHT RUTS REPORT TO FILE (.TXT)",
               "Save Distance Between Left/Right Ruts Report", [](const std::string& p) { ReportRutDistance(p); });
}
int SaveRutAtOffsetDialog(WindowHandle owner) {
  return KindA(owner, "*.txt", "SAVE RUT GIVEN OFFSET DISTANCE FROM CENTERLANE (.TXT)",
               "Save Rut Given Offset Distance From Centerlane", [](const std::string& p) { ReportRutAtOffset(p); });
}

// Paths kept for the caller or its module

int app::SaveSensorReportsDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE SENSOR REPORTS (.TXT)", Kind::Save, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  // Nothing is written before the commit. Failing to open or to commit returns 1, the same as a
  // cancel, although FileDialogPath already holds the new path.
  SafeFileWriter empty(FileDialogPath);
  return empty.ok() && empty.Commit() ? 0 : 1;
}

// Writes nothing itself; on 0 the caller finds the path in FileDialogPath and must use it before
// another dialog replaces it.
int app::SaveDistressReportDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE DISTRESS REPORT(.TXT)", Kind::Save, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  return 0;
}

int app::CreateGpsShapeFileDialog(WindowHandle owner) {
  auto a = KindB(owner, "CREATE GPS SHAPE FILE(.SHP)", Kind::Save, true, DataPath + "*.SHP", "Shape Files (*.shp)",
                 "*.shp");
  if (!a) return 1;
  // Both output names are derived from the one chosen path and must be in place first, since the
  // shape file call takes no arguments.
  ShapeFileNames(a->path, GpsShapeFilePath, GpsShapeTextPath);
  CreateShapeFileForRecords();
  return 0;
}

int app::SaveRoadwayCalibrationDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE ROADWAY CALIBRATION:", Kind::Save, false);
  if (!a) return 1;
  // Path and title are stored together after the check, so they change as a pair or not at all. No
  // calibration is written here.
  if (InvalidName(owner, a->path)) return 1;
  LocationCalibrationPath = a->path;
  LocationCalibrationName = a->title;
  return 0;
}

// Proposes the last calibration file used, whether it was saved or read. The status line appears
// only if marks exist after loading.
int ReadLocationMeasurementsConfigDialog(WindowHandle owner) {
  auto a = KindB(owner, "READ LOCATION MEASUREMENTS CONFIGURATION VALUES", Kind::Open, false,
                 LocationCalibrationPath);
  if (!a) return 1;
  LocationCalibrationPath = a->path;
  LocationCalibrationName = a->title;
  LoadLocationCalibration(0);
  // The marks show only on the roadway picture, which may not be open.
  if (LocationMarkCount > 0)
    ShowMainStatus(Format("Location calibration %s loaded: a click on the roadway picture gives the point's milepoint "
                          "and position",
                          a->title.c_str()));
  return 0;
}

int MapHorizontalCurvatureDialog(WindowHandle owner) {
  auto a = KindB(owner, "MAP HORIZONTAL CURVATURE REPORT(.TXT)", Kind::Open, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  // Takes no path, so the report to draw is whatever FileDialogPath names at this moment.
  MapHorizontalCurvatureReport();
  return 0;
}

int MapVerticalCurvatureDialog(WindowHandle owner) {
  auto a = KindB(owner, "MAP VERTICAL CURVATURE REPORT(.TXT)", Kind::Open, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  MapVerticalCurvatureReport();
  return 0;
}

int CreateGpsPointReportDialog(WindowHandle owner) {
  auto a = KindB(owner, "CREATE GPS-POINT REPORT FILE", Kind::Save, false);
  // The order matters: a cancelled answer is empty and must not be dereferenced by the name check.
  if (!a || InvalidName(owner, a->path)) return 1;
  GpsPointReportPath = a->path;
  WriteGpsPointReport();
  return 0;
}

int app::SaveSignHeightCalibrationsDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE SIGN HEIGHT CALIBRATIONS:", Kind::Save, false);
  if (!a || InvalidName(owner, a->path)) return 1;
  SignHeightCalibrationPath = a->path;
  SignHeightCalibrationName = a->title;
  // Unlike most dialogs here this one passes the writer's failure on: any result other than 0
  // becomes 1.
  return SaveSignHeightCalibrations() == 0 ? 0 : 1;
}

// Shares its path and name globals with the save dialog above, so a file just saved is the one
// proposed here. The result is 0 once a file is chosen, whatever the load returns.
int app::OpenSignHeightConfigDialog(WindowHandle owner) {
  auto a = KindB(owner, "OPEN SIGN HEIGHT MEASUREMENTS CONFIGURATION VALUES", Kind::Open, false,
                 SignHeightCalibrationPath);
  if (!a) return 1;
  SignHeightCalibrationPath = a->path;
  SignHeightCalibrationName = a->title;
  LoadSignHeightCalibrations(0);
  return 0;
}

int SaveFunctionKeyDataDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE FUNCTION KEY DATA:", Kind::Save, false);
  if (!a || InvalidName(owner, a->path)) return 1;
  FunctionKeyCsvPath = a->path;
  SaveFunctionKeyCsv();
  return 0;
}

// Greyed in this edition

int app::SaveHorizontalCurvatureDialog(WindowHandle owner) {
  // Leaves the cut path in FileDialogPath for the caller; no report is produced here.
  auto a = KindB(owner, "SAVE HORIZONTAL CURVATURE REPORT(.TXT)", Kind::Save, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  return 0;
}

int app::SaveVerticalCurvatureDialog(WindowHandle owner) {
  auto a = KindB(owner, "SAVE VERTICAL CURVATURE REPORT(.TXT)", Kind::Save, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  return 0;
}

int app::CreateCustomSensorReport(WindowHandle owner) {
  // Profiles that are not asked for a variant get the plain sensor report, number 1.
  int32_t variant = 1;
  if (AgencyProfileHas("Ambrel")) {
    variant = CustomSensorReportVariant();
    // Declining the variant question ends the command before a file is asked for.
    if (variant <= 0) return 1;
  }
  auto a = KindB(owner, "CREATE CUSTOM SENSOR REPORT", Kind::Save, true);
  if (!a) return 1;
  CustomSensorReportPath = a->path;
  // 1 is the sensor report, 2 the faulting report, and 3 or more the raw sensor report.
  if (variant == 1) ReportCustomSensor();
  else if (variant == 2) ReportCustomFaulting();
  else ReportCustomRawSensor();
  return 0;
}

int app::CreateCustomImageReportDialog(WindowHandle owner) {
  auto a = KindB(owner, "CREATE CUSTOM IMAGE REPORT", Kind::Save, false);
  if (!a || InvalidName(owner, a->path)) return 1;
  CustomImageReportPath = a->path;
  // The path global must be set by now, because the start call receives nothing.
  StartCustomImageReport();
  return 0;
}

int CreateOverheadVerticalReportDialog(WindowHandle owner) {
  auto a = KindB(owner, "CREATE OVERHEAD VERTICAL MEASUREMENTS REPORT", Kind::Save, false);
  if (!a || InvalidName(owner, a->path)) return 1;
  VerticalClearanceReportPath = a->path;
  WriteVerticalClearanceReport();
  return 0;
}

// Makes the folder of the chosen text file the data folder, so later dialogs that propose DataPath
// start there. Database errors are shown but the result is still 0.
int CreateDbFromTextFileDialog(WindowHandle owner) {
  auto a = KindB(owner, "CREATE ROAD SECTIONS FILE FROM EXTERNAL TEXT FILE", Kind::OpenExisting, true,
                 CurrentFolder() + "*.txt");
  if (!a) return 1;
  FileDialogPath = a->path;
  PrepareTextDbImport();
  size_t slash = a->path.find_last_of('/');
  // The slash is kept because names are appended directly: "/data/roads.txt" has its last slash at
  // 5 and gives "/data/". A path without a slash gives an empty folder.
  DataPath = slash == std::string::npos ? std::string() : a->path.substr(0, slash + 1);
  SetPath = DataPath;
  RoadSectionDbName = a->title;
  if (DbErrorLevel > 0) ShowMessage(owner, DbErrorText);
  return 0;
}

// Other procedures

int app::ImportShapeFileDialog(WindowHandle owner) {
  // A reference, not a copy: the assignment after the dialog updates the stored name itself, so
  // the next import proposes the file chosen last.
  std::string& name = ConfigFileName("shp");
  if (name.empty()) name = "*.shp";
  FileDialogPath = DataPath + name;
  auto a = RunDialog(owner, "IMPORT SHAPE FILE. (.shp)", "Shape Files (*.shp)", "*.shp", FileDialogPath,
                     Kind::OpenExisting);
  if (!a) return 1;
  name = a->title;
  FileDialogPath = a->path;
  const std::string& p = a->path;
  if (p.size() >= 3 && EqualsIgnoreCaseAscii(std::string_view(p).substr(p.size() - 3), "SHP")) {
    // The companion files sit beside the shape file under the same base name: "/gis/roads.shp"
    // gives "/gis/roads.shx" for the index and "/gis/roads.dbf" for the table.
    std::string index = p.substr(0, p.size() - 1) + "x";
    std::string table = p.substr(0, p.size() - 3) + "dbf";
    AddShapeFileLayer(p, index, table);
    return 0;
  }
  ShowMessage(owner, Format("Error. Invalid Shape file name %s", p.c_str()));
  return 1;
}

int CreateCustomExportFiles(WindowHandle owner) {
  // Unsaved sign changes are settled before any export. An answer of -1 abandons the command, 0
  // saves first, and anything else goes on without saving.
  if (SignsDirty == 1) {
    int32_t answer = AskYesNo(owner, "Signs DB Changes Not Saved.", "SAVE CHANGES?");
    if (answer == -1) return 1;
    if (answer == 0) {
      // After Load All each set's records go into their own set's file.
      SaveSignsTable(owner);
      if (SignsDirty == 1) return 1;  // the write failed: nothing is lost
    }
    // Also reached when the user declines to save, so the same changes do not raise the question
    // again.
    SignsDirty = 0;
  }
  // These profiles export at once, with no variant question and no file dialog, so FileDialogPath
  // is not set for them.
  if (AgencyProfileHas("Tollark") || AgencyProfileHas("HOLVERADE_PILOT")) {
    WriteAgencyExportA();
    return 0;
  }
  // The first matching word decides and the function returns from inside the loop; only a profile
  // matching none of them reaches the file dialog below.
  for (const char* word : {"Wendrith", "Ambrel", "Sorvik", "Galdren", "T04Kelpie07", "Delvoria", "Corsalt", "Carrow DOT"}) {
    if (AgencyProfileHas(word)) {
      // The variant question picks one of the agency writers; none in this edition.
      if (AgencyExportVariant() == 0) return 0;
      WriteAgencyExportA();
      return 0;
    }
  }
  auto a = KindB(owner, "CREATE CUSTOM EXPORT FILES", Kind::Save, true);
  if (!a) return 1;
  FileDialogPath = a->path;
  WriteAgencyExportA();
  return 0;
}

// Has to run before a subsystem opens one of these dialogs through ProgramReportDialogs. A new
// dialog in that table needs its own assignment here.
void InstallReportDialogs() {
  ProgramReportDialogs.saveTex1001Profile = app::SaveTex1001ProfileDialog;
  ProgramReportDialogs.saveSensorReports = app::SaveSensorReportsDialog;
  ProgramReportDialogs.saveDistressReport = app::SaveDistressReportDialog;
  ProgramReportDialogs.createGpsShapeFile = app::CreateGpsShapeFileDialog;
  ProgramReportDialogs.saveRoadwayCalibration = app::SaveRoadwayCalibrationDialog;
  ProgramReportDialogs.saveSignHeightCalibrations = app::SaveSignHeightCalibrationsDialog;
  ProgramReportDialogs.openSignHeightConfig = app::OpenSignHeightConfigDialog;
  ProgramReportDialogs.saveHorizontalCurvature = app::SaveHorizontalCurvatureDialog;
  ProgramReportDialogs.saveVerticalCurvature = app::SaveVerticalCurvatureDialog;
  ProgramReportDialogs.createCustomSensorReport = app::CreateCustomSensorReport;
  ProgramReportDialogs.createCustomImageReport = app::CreateCustomImageReportDialog;
  ProgramReportDialogs.importShapeFile = app::ImportShapeFileDialog;
}

}  // namespace kv
