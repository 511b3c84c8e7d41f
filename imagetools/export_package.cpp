/*
 * Copies pictures, image logs, set data and a runnable viewer into an export folder for the
 * records from CurrentRecord to SelectionEndRecord. A run probes the folder and starts the report,
 * then goes record by record: it loads the record's set when that differs from CurrentSet,
 * resolves the camera folders and copies the frames the set's image logs list. This order matters,
 * because the log tables and camera folders are globals that describe one set at a time. Set data,
 * the road-section file and the package follow after the record loop. PackageRun carries the error
 * state, which decides the closing message.
 */
#include "imagetools/export_package.h"

#include "imagetools/export_walk.h"
#include "imagetools/settings.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace kv {

namespace {

constexpr int kExportPackageFolderEdit = 2053;
// The boxes of cameras 1 to 6.
constexpr std::array<int, 6> kCameraBoxes = {2054, 2055, 2056, 2057, 2058, 2059};
constexpr std::array<const char*, 6> kCameraBoxTexts = {
    "Export Image 1 Front Perspective", "Export Image 2 Right Shoulder", "Export Image 3 Left Wheel Path",
    "Export Image 4 Right Wheel Path",  "Export Image 5 Left Shoulder",  "Export Image 6 Back Perspective"};

// The cameras the export copies, in the order it copies them.
struct ExportCamera {
  int camera;               // 1, 2, 5, 6
  int log;                  // its ImageLog
  // IsFrameInList and NextFrameInLog are asked about this log, while the picture path and the log
  // file's name come from log and logBase; the two logs may differ within a row.
  int testLog;              // the log whose frames it copies
  const char* section;      // its section of TARVEN32.INI
  const char* logBase;      // its image log's base name
};
// Camera 1 has to stay first: FindCameraFolders hands its folder to a later camera whose own
// section has no entry for the set.
constexpr std::array<ExportCamera, 4> kCameras = {{
    {1, kLogCamera1, kLogCamera1, "[IMAGELOG_ROADWAY]", "log_road"},
    {2, kLogCamera2, kLogCamera2, "[IMAGELOG_RIGHT_SHOULDER]", "log_2"},
    {5, kLogCamera5, kLogCamera5, "[IMAGELOG_LEFT_SHOULDER]", "log_5"},
    {6, kLogCamera6, kLogCamera5, "[IMAGELOG_ROADWAY_BACK]", "log_6"},
}};

// The set files copied, in this order; suffix: the set's three digits after the name.
struct SetFile {
  const char* base;
  bool suffix;
};
// For set 7 the row {"gyro", true} gives gyro.007, while {"dunmark.cfg", false} stays dunmark.cfg.
constexpr std::array<SetFile, 35> kSetFiles = {{
    {"distress", true},    {"distress_marks", true}, {"events", true},    {"events1", true},
    {"faulting", true},    {"faultinl", true},       {"functkey", true},  {"funkeyxp", true},
    {"gpsdis", true},      {"gpsdop", true},         {"gyro", true},      {"gyroms", true},
    {"heading", true},     {"imagedis", true},       {"imageino", true},  {"image7_opp_dir", true},
    {"irilwp", true},      {"irirwp", true},         {"hrindx", true},    {"lanenum", true},
    {"options.set", false}, {"dunmark.cfg", false},  {"rutlwp", true},    {"rutrwp", true},
    {"rutcen", true},      {"samples", true},        {"texlwp", true},    {"texrwp", true},
    {"texcen", true},      {"rqilwp", true},         {"rqirwp", true},    {"vanspeed", true},
    {"gyro2", true},       {"3d_camera.opt", false}, {"3d_camera.cal", false},
}};

// The data files of the viewer package besides the program, when the
// program folder has them.
constexpr std::array<const char*, 5> kPackageFiles = {"korvane_vo.html", "geocalc.dat", "adinit.dat", "conus.las",
                                                      "conus.los"};

// Limits the list of sets whose data files are copied; records of further sets still get their
// pictures.
constexpr int kMostSets = 100;
// Compared with > after a whole record, so the run stops at 501 or more failures without a success
// between them.
constexpr int kMostFailures = 500;
constexpr int kTraceFolders = 150;

// /proc/self/exe is Linux's link to the running executable. If it cannot be read the result is
// empty, and CopyViewerProgram then copies neither program nor libraries.
std::string RunningProgramPath() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// An empty end matches every text, so in ExportRoadSectionFileName a blank road that follows
// another road counts as taken.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoreCaseAscii(text.substr(text.size() - end.size()), end);
}

// One run of the export.
struct PackageRun {
  std::string folder;  // ends in "/"
  // Stays false when the report file could not be opened; Report then drops its lines and the
  // export goes on.
  bool reportOpen = false;
  // Set for missing camera folders that have a fallback as well as for real failures; EndRun then
  // points to the report instead of announcing the copy.
  bool errors = false;
  int32_t failures = 0;  // picture copy failures since the last copy that worked
  std::vector<int32_t> sets;

  std::string ReportPath() const { return folder + "exportim.rep"; }
  void Report(std::string_view line) const {
    if (reportOpen) AppendExportLine(ReportPath(), line);
  }
};

// Creates the folders of the frames when they are not there; the folders
// made are kept, so that the frames of one minute folder ask once.
class FolderMaker {
 public:
  void Make(const std::string& folder) {
    if (made_.count(folder) != 0) return;
    // A failed attempt is not remembered, so the next frame below that folder tries again.
    if (MakeFolder(folder)) made_.insert(folder);
  }

 private:
  std::unordered_set<std::string> made_;
};

// The camera folders of the record's set: false when camera 1's cannot be
// found (the record's pictures and logs are passed over).
bool FindCameraFolders(PackageRun& run, int32_t set, const std::array<bool, 4>& chosen) {
  for (size_t c = 0; c < kCameras.size(); ++c) {
    if (!chosen[c]) continue;
    const ExportCamera& cam = kCameras[c];
    // A reference into the global table: what is stored here is the base folder
    // ExportRecordPictures works with.
    std::string& folder = CameraImageFolder[size_t(cam.log)];
    if (PathMode != 1) {
      folder = DataPath;
      continue;
    }
    if (FindImageLogPath(set, cam.section, folder) == 0) continue;
    run.errors = true;
    if (cam.camera == 1) {
      run.Report(Format("ERROR. Cant find set %d in %s", set, cam.section));
      return false;
    }
    run.Report(Format("WARNING. Cant find set %d in %s tried using [IMAGELOG_ROADWAY]", set, cam.section));
    // With camera 1 chosen, its folder was set earlier in this loop, since its row comes first.
    folder = CameraImageFolder[kLogCamera1];
  }
  return true;
}

// The first frame after the given one that the log lists; none: past every frame.
int64_t NextFrameInLog(int log, int64_t frame) {
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  // The count is capped by the table's real size and a negative one becomes 0, so the search stays
  // inside entries. The entries must rise by image. With images 10, 11 and 15, frame 11 gives 15
  // and frame 15 gives INT64_MAX.
  const size_t count = std::min(t.entries.size(), size_t(std::max(t.count, 0)));
  const auto end = t.entries.begin() + std::ptrdiff_t(count);
  const auto it = std::upper_bound(t.entries.begin(), end, frame,
                                   [](int64_t wanted, const ImageLogEntry& e) { return wanted < e.image; });
  return it == end ? INT64_MAX : it->image;
}

// The pictures and logs of one record. The walk goes from frame to frame
// of the widened range (at least once), passing over the frames no chosen
// camera's log lists, where nothing would be copied: a range of a damaged
// record, however long, costs no more than the pictures in it.
void ExportRecordPictures(PackageRun& run, const RoadSectionRecord& rec, int32_t margin,
                          const std::array<bool, 4>& chosen, FolderMaker& folders) {
  const int32_t set = rec.Set;
  // 64-bit sums keep the margin from overflowing near the int32 limits. Images 100 to 200 with
  // margin 15 give 85 to 215.
  const int64_t first = int64_t(rec.StartImage) - margin, last = int64_t(rec.EndImage) + margin;
  std::array<bool, 4> logDue{};
  const std::string setFolder = Format("%s%d/", run.folder.c_str(), set);
  // The test f == first lets a record whose end lies before its start run once. NextFrameInLog
  // returns a frame above f, so f rises with every pass and the loop ends.
  for (int64_t f = first; f == first || f <= last;) {
    const int32_t frame = int32_t(std::clamp<int64_t>(f, INT32_MIN, INT32_MAX));
    folders.Make(setFolder);
    // The parent is made before the child. 1800 frames share a folder: frame 3700 of set 12
    // belongs to 12/2/.
    folders.Make(Format("%s%d/", setFolder.c_str(), frame / 1800));
    int64_t next = INT64_MAX;
    for (size_t c = 0; c < kCameras.size(); ++c) {
      if (!chosen[c]) continue;
      // Asked before the list test, because a camera that lacks this frame may still list the next
      // one to visit.
      next = std::min(next, NextFrameInLog(kCameras[c].testLog, f));
      if (IsFrameInList(kCameras[c].testLog, frame) == 0) continue;
      logDue[c] = true;
      const std::string& base = CameraImageFolder[size_t(kCameras[c].log)];
      const std::string source = ImageFilePath(kCameras[c].log, set, frame);
      // Cutting the base folder off the source keeps the layout: base /data/ and source
      // /data/12/2/x.jpg give 12/2/x.jpg below the export folder. The min keeps substr from
      // throwing when the source is shorter than the base.
      const std::string target = run.folder + source.substr(std::min(base.size(), source.size()));
      const int code = CopyFileNoReplace(source, target);
      // A picture already there (EEXIST) is no failure, but it does not reset the count either.
      // Failures on frames added by the margin pass in silence; those inside the record's own
      // range are reported and counted.
      if (code == 0) {
        run.failures = 0;
      } else if (code != EEXIST && frame >= rec.StartImage && frame <= rec.EndImage) {
        run.Report(Format("ERROR. Cant copy %s to %s Error Code=%d", source.c_str(), target.c_str(), code));
        run.errors = true;
        ++run.failures;
      }
    }
    // No chosen camera lists a later frame, or no camera is chosen at all.
    if (next == INT64_MAX) break;
    f = next;
  }
  // A log goes along when the walk met a listed frame for its camera. It is copied with
  // replacement, so a repeated export refreshes it, while pictures already there are kept. Set 12
  // of camera 1 gives 12/log_road.012 and 12/log_roadb.012.
  for (size_t c = 0; c < kCameras.size(); ++c) {
    if (!logDue[c]) continue;
    const std::string& base = CameraImageFolder[size_t(kCameras[c].log)];
    for (const char* b : {"", "b"}) {
      const std::string name = Format("%d/%s%s.%03d", set, kCameras[c].logBase, b, set);
      CopyFileReplace(base + name, run.folder + name);
    }
  }
}

// The data files and distress traces of one set.
void ExportSetData(const PackageRun& run, int32_t set) {
  std::string dataFolder = DataPath;
  // Outside path mode 1 DataPath is used as it is. When the lookup fails this set is skipped and
  // the caller goes on with the next.
  if (PathMode == 1 && FindImageLogPath(set, "[SENSOR_DATA]", dataFolder) != 0) {
    run.Report(Format("ERROR. Cant find set %d in [SENSOR_DATA]", set));
    return;
  }
  const std::string from = Format("%s%d/", dataFolder.c_str(), set);
  const std::string to = Format("%s%d/", run.folder.c_str(), set);
  MakeFolder(to);
  // The copy results are not looked at: a file the set lacks is passed over, and one already in
  // the export folder is kept.
  for (const SetFile& f : kSetFiles) {
    const std::string name = f.suffix ? Format("%s.%03d", f.base, set) : std::string(f.base);
    CopyFileNoReplace(from + name, to + name);
  }
  const std::string traces = Format("Distress_Traces_%d/", set);
  const std::string traceFolder = FindPathNoCase(Format("%sDistress_Traces_%d", from.c_str(), set)) + "/";
  if (!FolderExists(traceFolder)) return;
  MakeFolder(to + traces);
  for (int n = 0; n < kTraceFolders; ++n) {
    const std::string sub = FindPathNoCase(Format("%s%d", traceFolder.c_str(), n));
    std::error_code ec;
    std::filesystem::directory_iterator it(sub, ec), end;
    // A number without a readable folder is skipped, so the numbering may have gaps.
    if (ec) continue;
    const std::string target = Format("%s%s%d/", to.c_str(), traces.c_str(), n);
    // The target folder is made at the first .dis file, so a subfolder without one leaves no empty
    // folder behind.
    bool made = false;
    // On an error increment turns the iterator into the end iterator, which ends the loop.
    for (; it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!EndsWithIgnoringCase(name, ".dis") || !it->is_regular_file(ec)) continue;
      if (!made) made = MakeFolder(target);
      CopyFileNoReplace(it->path().string(), target + name);
    }
  }
}

// The program, its libraries' folder and the data files of the package:
// true when the program is in the package afterwards (copied now or before).
bool CopyViewerProgram(const std::string& package) {
  namespace fs = std::filesystem;
  // The hook may be null or give an empty path; both leave copied false, while the data files at
  // the end are still tried.
  const std::string program = ImagesAndDataExportCalls.programPath ? ImagesAndDataExportCalls.programPath() : "";
  bool copied = false;
  if (!program.empty()) {
    const std::string target = package + "korvane";
    const int code = CopyFileNoReplace(program, target);
    copied = code == 0 || code == EEXIST;
    std::error_code ec;
    // Gives the copy the source's mode, execute bit included, so that it can be started. A program
    // that was already in place keeps its own mode.
    if (code == 0) fs::permissions(target, fs::status(program, ec).permissions(), ec);
    // The libraries beside the program, when it has a folder of them.
    const fs::path libs = fs::path(program).parent_path() / "lib";
    if (copied && fs::is_directory(libs, ec)) {
      for (auto it = fs::recursive_directory_iterator(libs, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        // The path relative to libs keeps the subfolders: lib/a/b.so beside the program becomes
        // lib/a/b.so in the package.
        const fs::path dest = fs::path(package) / "lib" / fs::relative(it->path(), libs, ec);
        if (it->is_directory(ec)) {
          fs::create_directories(dest, ec);
        } else if (it->is_regular_file(ec)) {
          fs::create_directories(dest.parent_path(), ec);
          if (CopyFileNoReplace(it->path().string(), dest.string()) == 0)
            fs::permissions(dest, it->status(ec).permissions(), ec);
        }
      }
    }
  }
  for (const char* name : kPackageFiles) CopyFileNoReplace(ProgramFolder + name, package + name);
  return copied;
}

// The package's options file: the settings as they are, without the data
// folder and the database name; one already there is kept.
void WritePackageOptions(const std::string& package) {
  const std::string target = package + "option32.dat";
  if (FileExists(target)) return;
  const std::string dataPath = DataPath, dbName = RoadSectionDbName;
  // SaveOptions writes the live settings, so both values are blanked around the call and put back
  // after it. A return added in between would leave the running program without its data folder
  // and database name.
  DataPath = " ";
  RoadSectionDbName = " ";
  SaveOptions(target);
  DataPath = dataPath;
  RoadSectionDbName = dbName;
}

// Errors outrank both copy messages, and the error text uses neither secName nor browser. That
// lets the failed set load pass an empty name and false.
void EndRun(const PackageRun& run, const std::string& secName, bool browser) {
  CloseProgress();
  const std::string package = run.folder + std::string(kViewerPackageFolder) + "/";
  if (run.errors)
    ShowMessage(MainWindowHandle, Format("ERRORS FOUND. File %sEXPORTIM.REP contains error report", run.folder.c_str()));
  else if (browser)
    ShowMessage(MainWindowHandle, Format("Images and Data Copied to %s  Road Section File Name:%s  \n KORVANE browser "
                                         "copied from %s",
                                         run.folder.c_str(), secName.c_str(), package.c_str()));
  else
    ShowMessage(MainWindowHandle, Format("Images and Data Copied to %s  Road Section File Name:%s  \n WARNING: Did not "
                                         "find KORVANE browser from %s",
                                         run.folder.c_str(), secName.c_str(), package.c_str()));
}

}  // namespace

ImagesAndDataExportCallTable DefaultImagesAndDataExportCalls() { return {AgencyProfile, &RunningProgramPath}; }
// The run reads profile and programPath from this table, so a replacement must be in place before
// it starts.
ImagesAndDataExportCallTable ImagesAndDataExportCalls = DefaultImagesAndDataExportCalls();

// Returns a reference, so the dialog reads and writes the stored option itself. A number outside 1
// to 7 ends at camera 8's option.
int32_t& ImageExportCameraChoice(int camera) {
  ImageToolSettings& o = ImageToolOptions;
  switch (camera) {
    case 1: return o.imageExportExportImage1FrontPerspective;
    case 2: return o.imageExportExportImage2RightShoulder;
    case 3: return o.imageExportExportImage3LeftWheelPath;
    case 4: return o.imageExportExportImage4RightWheelPath;
    case 5: return o.imageExportExportImage5LeftShoulder;
    case 6: return o.imageExportExportImage6BackPerspective;
    case 7: return o.imageExportLinescanImagesCheckBox2060;
    default: return o.imageExport360degreeImagesCheckBox2061;
  }
}

const DialogTemplate& ImageExportTemplate() {
  // Built on the first call and shared afterwards. The box rows are 14 apart, from y 42 for camera
  // 1 to 112 for camera 6, which keeps them clear of the buttons at 128.
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_EXPORT", "Export Images", 230, 150, {}};
    d.controls.push_back({Ctl::Static, -1, "Enter path (i.e. /home/user/export/)", 10, 8, 210, 9});
    d.controls.push_back({Ctl::Edit, kExportPackageFolderEdit, "", 10, 20, 210, 13});
    for (size_t i = 0; i < kCameraBoxes.size(); ++i)
      d.controls.push_back({Ctl::CheckBox, kCameraBoxes[i], kCameraBoxTexts[i], 10, 42 + int(i) * 14, 210, 10});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 50, 128, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 130, 128, 50, 14});
    return d;
  }();
  return t;
}

bool ImageExportDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kExportPackageFolderEdit, ExportPath);
      for (size_t i = 0; i < kCameraBoxes.size(); ++i)
        dlg.SetCheck(kCameraBoxes[i], ImageExportCameraChoice(int(i) + 1) == 1);
      // Cleared on opening, because AskImageExportSettings tests the flag after the dialog and
      // would otherwise see an earlier Cancel.
      ImageExportDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        ExportPath = dlg.GetText(kExportPackageFolderEdit, 99);
        // This loop stores the ticks of cameras 3 and 4 too, so the zeroing has to come after it.
        for (size_t i = 0; i < kCameraBoxes.size(); ++i)
          ImageExportCameraChoice(int(i) + 1) = dlg.IsChecked(kCameraBoxes[i]) ? 1 : 0;
        // Cameras 3 and 4 and the choices without a box are not exported.
        ImageExportCameraChoice(3) = ImageExportCameraChoice(4) = 0;
        ImageExportCameraChoice(7) = ImageExportCameraChoice(8) = 0;
        ImageToolSettings& o = ImageToolOptions;
        o.imageExport3DCameraFilesCheckBox2062 = o.imageExportSensorIndexFilesCheckBox2063 = 0;
        o.imageExportOptionCheckBox2064 = o.imageExportOptionCheckBox2065 = o.imageExportOptionCheckBox2066 = 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // Neither the folder nor the choices have been written at this point, so Cancel keeps the
        // stored settings.
        ImageExportDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

int32_t ExportFrameMargin(std::string_view profile) {
  return ContainsNoCase("Corsalt", profile, 7) == 0 ? 500 : 15;
}

// Roads "SR 5", "I-90" and "sr 5" first join to "SR 5_I-90", the third being taken already. The
// clean-up then turns the space and the joining underscore into dashes, which gives SR-5-I-90.SEC.
std::string ExportRoadSectionFileName(const std::vector<std::string>& roads) {
  std::vector<std::string_view> taken;
  bool anyTaken = false;
  std::string name;
  for (const std::string& road : roads) {
    const bool already =
        anyTaken && std::any_of(taken.begin(), taken.end(), [&](std::string_view t) { return EndsWithIgnoringCase(t, road); });
    if (!already) {
      if (!name.empty() && !road.empty()) name += '_';
      name += road;
      anyTaken = true;
      // The views point into roads, which outlives them.
      if (taken.size() < 10) taken.push_back(road);
    }
    // Tested after appending, so a road is never cut in the middle and the name may pass 20
    // characters.
    if (name.size() > 20) break;
  }
  if (name.empty()) return "Test.sec";
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < '0' || u >= 128 || (u > 'Z' && u < 'a') || u > 'z') c = '-';
  }
  return name + ".SEC";
}

int IsFrameInList(int log, int32_t frame) {
  // A log number outside the table answers 0 instead of indexing past its end.
  if (log < 0 || log >= kImageLogCount) return 0;
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  const size_t count = std::min(t.entries.size(), size_t(std::max(t.count, 0)));
  const auto end = t.entries.begin() + std::ptrdiff_t(count);
  const auto it = std::lower_bound(t.entries.begin(), end, frame,
                                   [](const ImageLogEntry& e, int32_t wanted) { return e.image < wanted; });
  return it != end && it->image == frame ? 1 : 0;
}

int RunImagesAndDataExport() {
  PackageRun run;
  run.folder = ImageExportFolder(ExportPath);
  if (run.folder.empty()) return 0;
  ExportPath = WithTrailingSeparator(ExportPath);
  MakePathFolders(run.folder);
  // Tried before copying starts, so that an unwritable folder gives one message instead of a
  // failure for each picture.
  if (const int code = ProbeExportFolder(run.folder); code != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant find path %s. ERROR CODE=%d", run.folder.c_str(), code));
    return 0;
  }
  // Opening the file once shows whether a report can be written; later lines reopen it by name. A
  // failure here is shown, but the export goes on without a report.
  if (FILE* f = OpenFile(run.ReportPath(), "wa")) {
    std::fclose(f);
    run.reportOpen = true;
  } else {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open file %sexportim.rep", run.folder.c_str()));
  }

  std::array<bool, 4> chosen{};
  for (size_t c = 0; c < kCameras.size(); ++c) chosen[c] = ImageExportCameraChoice(kCameras[c].camera) == 1;
  const int32_t margin = ExportFrameMargin(ImagesAndDataExportCalls.profile);
  // Both ends are clamped to the table, because the loops index it directly. Without records the
  // last index is below the first and the loops do not run.
  const int32_t firstRecord = std::max(CurrentRecord, 0);
  const int32_t lastRecord = std::min(SelectionEndRecord, RoadSectionCount - 1);
  FolderMaker folders;
  for (int32_t r = firstRecord; r <= lastRecord; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    const int32_t set = rec.Set;
    // Noted before the set is loaded, so a set whose camera folder is missing still gets its data
    // files copied.
    if (set >= 1 && int(run.sets.size()) < kMostSets && std::find(run.sets.begin(), run.sets.end(), set) == run.sets.end())
      run.sets.push_back(set);
    const std::string progress = Format("Copying Images/Data for Rec %d Set=%d", r + 1, set);
    ShowProgress(progress);
    if (set < 1) continue;
    // IsFrameInList reads the tables of the loaded set, so that set must be the record's.
    // Neighbouring records of one set share a single load.
    if (set != CurrentSet) {
      QuietSetLoad = 1;
      const int failed = ImageExportCalls.selectSet(set, 1);
      if (failed != 0) {
        // The set in hand is loaded again, so that its folders and tables are in place.
        ImageExportCalls.selectSet(CurrentSet, 1);
        QuietSetLoad = 0;
        AnnouncedRecord = -2;
        SectionMessageState = 0;
        run.Report(Format("ERROR. Cant find load data for set %d ", set));
        run.errors = true;
        // The run ends before set data, road-section file and package are written; the pictures of
        // earlier records stay in the folder.
        EndRun(run, "", false);
        return 1;
      }
      QuietSetLoad = 0;
    }
    if (!FindCameraFolders(run, set, chosen)) continue;
    ShowProgress(progress, "TO " + run.folder);
    ExportRecordPictures(run, rec, margin, chosen, folders);
    // Leaves just the record loop: data of the sets met so far, the road-section file and the
    // package are still written.
    if (run.failures > kMostFailures) {
      run.Report("TOO MANY ERRORS. ABORT");
      run.errors = true;
      break;
    }
  }

  for (int32_t set : run.sets) ExportSetData(run, set);

  std::vector<std::string> roads;
  // Taken from the whole range, including records the loop above passed over.
  for (int32_t r = firstRecord; r <= lastRecord; ++r) roads.emplace_back(TextOf(RoadSectionTable[size_t(r)].Road));
  const std::string secName = ExportRoadSectionFileName(roads);
  WriteRoadSectionFile(run.folder + secName, CurrentRecord, SelectionEndRecord + 1, kSecFull);
  if (DbErrorLevel == 1) ShowMessage(MainWindowHandle, DbErrorText);

  const std::string package = run.folder + std::string(kViewerPackageFolder) + "/";
  // The folder has to exist before the program and the options file are written into it.
  MakeFolder(package);
  const bool browser = CopyViewerProgram(package);
  WritePackageOptions(package);
  EndRun(run, secName, browser);
  return 0;
}

int ExportImagesAndData() {
  // A cancelled dialog and an empty folder give 0, the same as a finished export.
  if (!AskImageExportSettings(ImageExportTemplate(), ImageExportDlgProc)) return 0;
  return RunImagesAndDataExport();
}

}  // namespace kv
