#include "imagetools/log_rebuild.h"

#include "imagetools/enter_set_dialog.h"
#include "imagetools/folder_names.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// What tells the rebuilds of the cameras apart.
struct RebuildCamera {
  int log;                   // the camera's log (kLogCamera1 ...)
  const char* base;          // the log's base name
  const char* section;       // where TARVEN32.INI names the set's folder
  const char* otherSection;  // tried when the first does not hold the set
  const char* progress;      // (set, time code)
  const char* writeFailure;
  const char* notFound;      // (set)
};

constexpr RebuildCamera kRoadway{kLogCamera1,
                                 "log_road",
                                 "[IMAGELOG_ROADWAY]",
                                 nullptr,
                                 "Creating Log_Road for set %d image=%s",
                                 "ERROR. Cant save data to imagelog file",
                                 "ERROR. Cant find set %d in [IMAGELOG_ROADWAY]"};
constexpr RebuildCamera kRightShoulder{kLogCamera2,
                                       "log_2",
                                       "[IMAGELOG_RIGHT_SHOULDER]",
                                       nullptr,
                                       "Creating Log_2 (ShoulderView) for set %d image=%s",
                                       "ERROR. Cant save data to Log_2 file",
                                       "ERROR. Cant find set %d in [IMAGELOG_RIGHT_SHOULDER]"};
constexpr RebuildCamera kLeftShoulder{kLogCamera5,
                                      "log_5",
                                      "[IMAGELOG_LEFT_SHOULDER]",
                                      "[IMAGELOG_ROADWAY]",
                                      "Creating Log_5(Left Shoulder View for set %d image=%s",
                                      "ERROR. Cant save data to log_5 file",
                                      "ERROR. Cant find set %d in [IMAGELOG_LEFT_SHOULDER] or [IMAGELOG_ROADWAY] "};
constexpr RebuildCamera kRearView{kLogCamera6,
                                  "log_6",
                                  "[IMAGELOG_ROADWAY_BACK]",
                                  "[IMAGELOG_ROADWAY]",
                                  "Creating Log_6 (Back View) for set %d image=%s",
                                  "ERROR. Cant save data to log_6 file",
                                  "ERROR. Cant find set %d in [IMAGELOG_ROADWAY_BACK] or [IMAGELOG_ROADWAY] "};
constexpr RebuildCamera kLinescan{kLogCamera7,
                                  "log_7",
                                  "[IMAGELOG_SURFACE]",
                                  nullptr,
                                  "Creating Log_7 (Down View LS) for set %d image=%s",
                                  "ERROR. Cant save data to log_7 file",
                                  "ERROR. Cant find set %d in [IMAGELOG_SURFACE]"};

const RebuildCamera* CameraOf(int camera) {
  for (const RebuildCamera* c : {&kRoadway, &kRightShoulder, &kLeftShoulder, &kRearView, &kLinescan})
    if (c->log == camera - 1) return c;
  return nullptr;
}

std::string ProgressText(const RebuildCamera& c, int32_t set, int32_t image) {
  if (image == 0 || image % 300 != 0) return "";
  return Format(c.progress, set, TimeCodeOf(image).c_str());
}

// The folder of the set's pictures and log for the camera; false when the
// main configuration file does not name one (the message shown).
bool CameraFolder(const RebuildCamera& c, int32_t set, std::string& folder) {
  if (PathMode == 0) {
    folder = DataPath;
    return true;
  }
  if (FindImageLogPath(set, c.section, folder) == 0) return true;
  if (c.otherSection && FindImageLogPath(set, c.otherSection, folder) == 0) return true;
  ShowMessage(MainWindowHandle, Format(c.notFound, set));
  return false;
}

// A picture is a regular file that opens: a FIFO or a device named like a
// picture is none, and its open must not wait for a writer.
bool CanOpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

// Probes every image number of the set and writes a record for each picture
// that opens; false after a failed write (the message shown).
bool ProbePictures(const RebuildCamera& c, int32_t set, SafeFileWriter& out) {
  FolderNames names;
  for (int32_t first = 0; first <= kRebuildLastImage; first += 1800) {
    const int32_t last = std::min(first + 1799, kRebuildLastImage);
    // The minute's folder is read once; its pictures are then looked up by
    // name, found whatever the case of their names on disk.
    const std::string firstPath = ImageFilePath(c.log, set, first);
    const size_t slash = firstPath.rfind('/');
    const std::string folder = FindPathNoCase(firstPath.substr(0, slash));
    names.Load(folder);
    std::string name = firstPath.substr(slash + 1);
    // The name holds the time code's eight digits after the set's three:
    // within a minute only the seconds and the frames change.
    const bool fixedName = name.size() == 16;
    for (int32_t n = first; n <= last; ++n) {
      if (n % 300 == 0) {
        const std::string line = ProgressText(c, set, n);
        if (!line.empty()) ShowProgress(line);
      }
      if (names.empty()) continue;
      if (fixedName) {
        const int32_t seconds = (n % 1800) / 30, frames = n % 30;
        name[7] = char('0' + seconds / 10);
        name[8] = char('0' + seconds % 10);
        name[9] = char('0' + frames / 10);
        name[10] = char('0' + frames % 10);
      } else {
        const std::string path = ImageFilePath(c.log, set, n);
        name = path.substr(path.rfind('/') + 1);
      }
      const std::string* onDisk = names.Find(name);
      if (!onDisk || !CanOpenForReading(folder + "/" + *onDisk)) continue;
      out.Write(ImageToolLogRecord(set, n));
      if (!out.ok()) {
        ShowMessage(MainWindowHandle, c.writeFailure);
        return false;
      }
    }
  }
  return true;
}

int Rebuild(const RebuildCamera& c, int allCameras) {
  // The set: asked for unless the all-cameras command runs a camera after the first.
  if (allCameras == 0 || c.log == kLogCamera1) {
    if (AskSetNumber(MainWindowHandle, CurrentRecordSet()) != 0) return 0;
  }
  if (RebuildSet == 0) RebuildSet = CurrentRecordSet();
  const int32_t set = RebuildSet;
  if (set < 1) return 0;
  // The folder. A set the configuration file does not place is not
  // rebuilt: the folder left from another set could hold another log.
  std::string folder;
  if (!CameraFolder(c, set, folder)) return 0;
  CameraImageFolder[size_t(c.log)] = folder;
  const std::string logPath = FindPathNoCase(Format("%s%d/%s.%03d", folder.c_str(), set, c.base, set));
  // One camera alone asks before it replaces a log.
  if (allCameras == 0) {
    if (FILE* f = OpenFile(logPath, "ra")) {
      std::fclose(f);
      if (AskAreYouSure(MainWindowHandle, "Overwrite file:", Format("%s.%03d", c.base, set)) != 0) return 0;
    }
  }
  if (FileExists(logPath) && IsReadOnlyFile(logPath)) {
    ShowMessage(MainWindowHandle,
                Format("ERROR. File %s is READ ONLY. Change Attribute and try again", logPath.c_str()));
    return 0;
  }
  // The new log is written beside the old one and replaces it at the end,
  // so a failed rebuild leaves the old log as it was.
  SafeFileWriter out(logPath);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Create File:%s. Check Path and try again", logPath.c_str()));
    return 0;
  }
  const std::string cache = SortedCachePath(c.log, logPath);
  if (!cache.empty()) RemoveFile(FindPathNoCase(cache));
  if (ProbePictures(c, set, out) && !out.Commit()) ShowMessage(MainWindowHandle, c.writeFailure);
  CloseProgress();
  return 0;
}

}  // namespace

std::string RebuildProgressText(int camera, int32_t set, int32_t image) {
  const RebuildCamera* c = CameraOf(camera);
  return c ? ProgressText(*c, set, image) : "";
}

std::string ImageToolLogRecord(int32_t set, int32_t image, int32_t length) {
  std::string bytes(size_t(kImageLogRecordBytes), '\0');
  auto* r = reinterpret_cast<uint8_t*>(bytes.data());
  le::PutI32(r, 0, set);
  le::PutI32(r, 4, image);
  le::PutI32(r, 12, length);
  le::PutI32(r, 48, 3);
  le::PutI32(r, 52, 1);
  return bytes;
}

int RebuildRoadwayImageLog(int allCameras) { return Rebuild(kRoadway, allCameras); }
int RebuildRightShoulderImageLog(int allCameras) { return Rebuild(kRightShoulder, allCameras); }
int RebuildLeftWheelPathImageLog(int) { return 0; }
int RebuildRightWheelPathImageLog(int) { return 0; }
int RebuildLeftShoulderImageLog(int allCameras) { return Rebuild(kLeftShoulder, allCameras); }
int RebuildRearViewImageLog(int allCameras) { return Rebuild(kRearView, allCameras); }
int RebuildLinescanImageLog(int allCameras) { return Rebuild(kLinescan, allCameras); }
int RebuildPanoramaImageLog(int) { return 0; }

bool ImageLogRebuildCommand(int id) {
  static constexpr struct {
    int id;
    int (*rebuild)(int);
  } kCommands[] = {
      {40188, RebuildRoadwayImageLog},       {40242, RebuildRightShoulderImageLog},
      {40193, RebuildLeftWheelPathImageLog}, {40194, RebuildRightWheelPathImageLog},
      {40196, RebuildLeftShoulderImageLog},  {40253, RebuildRearViewImageLog},
      {40284, RebuildLinescanImageLog},      {40296, RebuildPanoramaImageLog},
  };
  const int32_t restore = CurrentSet;
  if (id == 40240) {
    ImageLogPathSet = 0;
    // Camera 1 asks for the set; a cancelled prompt rebuilds no camera.
    DialogCancelled = 0;
    for (const auto& c : kCommands) {
      c.rebuild(1);
      if (DialogCancelled != 0) break;
    }
    ImageLogPathSet = 0;
    SelectSet(restore, 1);
    return true;
  }
  for (const auto& c : kCommands) {
    if (c.id != id) continue;
    ImageLogPathSet = 0;
    c.rebuild(0);
    SelectSet(restore, 1);
    return true;
  }
  return false;
}

}  // namespace kv
