// The camera image logs of the current set: where each camera's log and
// pictures live, the in-memory tables sorted by image number with their
// sorted cache files, the finders and the picture naming rule.
#include "setdata/services.h"

#include "roaddb/database_sets.h"

#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "shell/view_state.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/raw_layout.h"
#include "setdata/settings.h"

#include <algorithm>
#include <sys/stat.h>

namespace kv {

// One table per log, indexed by the kLog constants. Loading keeps count equal to entries.size(),
// and the finders rely on count, so code that fills or clears entries must set count with it.
std::array<ImageLogTable, kImageLogCount> ImageLogTables;
// The entry each camera stands on. Loading puts it at 0, and LoadImageLogs then moves it to the
// place on show when the set is the one on show.
std::array<int32_t, kImageLogCount> CurrentLogIndexes{};
// Where the last search of each log ended. Loading does not reset it, so a hint can be larger than
// a newly loaded table; FindImageInLog checks its range before use.
std::array<int32_t, kImageLogCount> LogFindHints{};
// The set number is appended to the folder with no separator between them, so each folder has to
// bring its own.
std::array<std::string, kImageLogCount> CameraImageFolder;
// An empty path means the camera has no log in the set; the path builders clear a path before they
// look for a new one.
std::array<std::string, kImageLogCount> ImageLogPaths;
// Element 0 belongs to the current set, element 1 to the opposite-direction set.
std::array<int32_t, 2> LinescanFlipped{};
// The set whose paths are in place, -1 before the first. GetImageLogPaths does nothing while it
// matches.
int32_t ImageLogPathSet = -1;
// While this is 1, ShowLogMessage drops its text. Save the old value and put it back, so that
// nested holders do not release each other.
int32_t LogMessagesHeld = 0;

namespace {

// One log record. The image number lies at byte 4, and ReadLog takes four more values at 8, 12, 56
// and 60.
constexpr int kRecordBytes = 80;
constexpr int kRecordsPerRead = 1000;
constexpr int kCacheWordsPerRead = 20000;

// Per log: the base name of its file and the camera character of its pictures.
struct LogName {
  const char* base;
  char camera;
};
// The row order is the log index. Rows 6 and 8 share a base name and camera character, yet each
// has its own folder, path and table.
constexpr LogName kLogNames[kImageLogCount] = {
    {"log_road", '1'}, {"log_2", '2'}, {"log_3", '3'}, {"log_4", '4'}, {"log_5", '5'},
    {"log_6", '6'},    {"log_7", '7'}, {"log_8", '8'}, {"log_7", '7'}, {"log_C", 'C'},
};

// Set 7 with the first row gives the folder followed by "7/log_road.007".
std::string LogPathIn(const std::string& folder, int32_t set, int log) {
  return Format("%s%d/%s.%03d", folder.c_str(), set, kLogNames[log].base, set);
}

// Only the marker's presence counts; nothing is read from it.
bool FlipMarkerExists(const std::string& folder, int32_t set) {
  FILE* f = OpenFile(Format("%s%d/flip_linescan.%03d", folder.c_str(), set, set), "ra");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool EndsWithNoCase(const std::string& text, std::string_view tail) {
  // Without this test the index below would wrap around for a text shorter than the tail.
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (ToLowerAscii(text[text.size() - tail.size() + i]) != ToLowerAscii(tail[i])) return false;
  return true;
}

bool FileTime(const std::string& path, int64_t& timeNs, int64_t& size) {
  struct stat st{};
  if (::stat(FindPathNoCase(path).c_str(), &st) != 0) return false;
  // Nanoseconds keep the order of two files written within the same second, which the age test in
  // ReadValidCache depends on.
  timeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  size = int64_t(st.st_size);
  return true;
}

// The cameras whose logs this build reads, with their message number.
struct LoadedCamera {
  int log;
  int number;
};
// Camera 8 is not listed because LoadImageLogs loads it under a condition of its own. Logs 3, 4
// and C get paths, but their tables stay empty.
constexpr LoadedCamera kLoadedCameras[] = {{kLogCamera1, 1}, {kLogCamera2, 2}, {kLogCamera5, 5},
                                           {kLogCamera6, 6}, {kLogCamera7, 7}};

// Reads the sorted cache into the table; true when it may stand for the log.
bool ReadValidCache(int log, const std::string& cachePath, int32_t lastSetImage) {
  // The entries are appended, so the caller must have emptied the table. On false the table may be
  // partly filled; ReadLog clears it again.
  ImageLogTable& t = ImageLogTables[size_t(log)];
  FILE* cache = OpenFile(cachePath, "r");
  if (!cache) return false;
  std::vector<uint8_t> buf(size_t(kCacheWordsPerRead) * 4);
  while (int32_t(t.entries.size()) < ImageLogCapacity) {
    // The last read is cut to the room left, so the table cannot grow past ImageLogCapacity.
    const size_t want = std::min<size_t>(kCacheWordsPerRead, size_t(ImageLogCapacity) - t.entries.size());
    const size_t got = std::fread(buf.data(), 4, want, cache);
    // The cache holds image numbers only, so a table read from it has 0 in the other four fields,
    // unlike one filled by ReadLog.
    for (size_t i = 0; i < got; ++i) t.entries.push_back({le::GetI32(buf.data(), i * 4), 0, 0, 0, 0});
    if (got < want) break;
  }
  std::fclose(cache);
  t.count = int32_t(t.entries.size());

  const std::string& logPath = ImageLogPaths[size_t(log)];
  FILE* f = OpenFile(logPath, "r");
  if (!f) return true;  // the pictures may have outlived their log
  uint8_t last[kRecordBytes];
  // A log shorter than one record makes the seek fail, and the cache is then refused.
  const bool lastRead = std::fseek(f, -kRecordBytes, SEEK_END) == 0 && std::fread(last, 1, kRecordBytes, f) == size_t(kRecordBytes);
  std::fclose(f);
  if (!lastRead || t.count == 0) return false;
  // A cache older than its log, or of another length, is stale whatever its last entry says.
  int64_t logTime = 0, logSize = 0, cacheTime = 0, cacheSize = 0;
  if (!FileTime(logPath, logTime, logSize) || !FileTime(cachePath, cacheTime, cacheSize)) return false;
  // Counted as ReadLog counts: a partial record at the end is ignored and the capacity is the
  // limit. A log of 8050 bytes has 100 records, so the cache must hold exactly 100 entries.
  const int64_t records = std::min<int64_t>(logSize / kRecordBytes, ImageLogCapacity);
  if (cacheTime < logTime || records != t.count) return false;
  const int32_t lastLogImage = le::GetI32(last, 4);
  const int32_t lastCacheImage = t.entries.back().image;
  // The log is in recording order and the cache is sorted, so the two last images agree only when
  // the log ends with its highest image.
  if (lastLogImage == lastCacheImage) return true;
  // When they differ, one of them must reach the end of the set. With a last set image of 5000, a
  // log ending at 4990 and a cache ending at 5010 pass; 4980 and 4990 do not, and the log is read
  // again. An unknown end (0) refuses the cache.
  return lastSetImage > 0 && (lastLogImage >= lastSetImage || lastCacheImage >= lastSetImage);
}

// Fills the table in the order of the file; the caller sorts it. A log that cannot be opened
// leaves the table empty.
void ReadLog(int log, int number, int32_t set) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  t.entries.clear();
  t.count = 0;
  const std::string& path = ImageLogPaths[size_t(log)];
  // A camera without a log is no error here.
  if (path.empty()) return;
  FILE* f = OpenFile(path, "r");
  if (!f) {
    ShowLogMessage(Format("Error opening log file %s", path.c_str()));
    return;
  }
  if (QuietSetLoad != 1) ShowProgress(Format("Creating Image %d Log file Set=%d ", number, set));
  std::vector<uint8_t> buf(size_t(kRecordsPerRead) * kRecordBytes);
  bool full = false;
  while (!full) {
    const size_t got = std::fread(buf.data(), kRecordBytes, kRecordsPerRead, f);
    for (size_t i = 0; i < got; ++i) {
      const uint8_t* r = buf.data() + i * kRecordBytes;
      // Tested before each append, so a log of exactly the capacity gives no warning. The time
      // code in the message is that of the first record left out.
      if (int32_t(t.entries.size()) >= ImageLogCapacity) {
        ShowLogMessage(Format("Warning. Image%d[] memory full at %s", number, TimeCodeOf(le::GetI32(r, 4)).c_str()));
        full = true;
        break;
      }
      // Negative values of these two fields are stored as 0.
      const int32_t c = le::GetI32(r, 56), d = le::GetI32(r, 60);
      t.entries.push_back({le::GetI32(r, 4), le::GetI32(r, 8), le::GetI32(r, 12), c > 0 ? c : 0, d > 0 ? d : 0});
    }
    // A short read is the end of the file; fread counts whole records, so a partial one at the end
    // is dropped.
    if (got < size_t(kRecordsPerRead)) break;
  }
  std::fclose(f);
  t.count = int32_t(t.entries.size());
}

// Expects a sorted table, since ReadValidCache's result is used without sorting. Each entry takes
// 4 bytes, its image number.
void WriteCache(int log, const std::string& cachePath) {
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  std::string bytes(size_t(t.count) * 4, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int32_t i = 0; i < t.count; ++i) le::PutI32(p, size_t(i) * 4, t.entries[size_t(i)].image);
  SafeFileWriter out(cachePath);
  if (out.ok()) out.Write(bytes);
  // A failure is only reported; the sorted table in memory stays in use.
  if (!out.ok() || !out.Commit()) ShowLogMessage(Format("Error opening log file %s to save", cachePath.c_str()));
}

void LoadCameraLog(int log, int number, int32_t set, int32_t lastSetImage) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  const std::string& path = ImageLogPaths[size_t(log)];
  // Empty when the path is too short or does not contain the base name. Only the short path brings
  // up the message box; the other case simply goes without a cache.
  const std::string cachePath = SortedCachePath(log, path);
  if (cachePath.empty() && int(path.size()) < (log == kLogCamera1 ? 9 : 6))
    ShowMessage(MainWindowHandle, Format("ERROR. Invalid file name %s for Image %d", path.c_str(), number), "");
  t.entries.clear();
  t.count = 0;
  CurrentLogIndexes[size_t(log)] = 0;
  // A table from the cache is already sorted, so neither the log nor the sort is needed.
  if (!cachePath.empty() && ReadValidCache(log, cachePath, lastSetImage)) return;
  ReadLog(log, number, set);
  CurrentLogIndexes[size_t(log)] = 0;
  // A table of one entry needs no order and gets no cache file, so such a log is read afresh at
  // each load.
  if (t.count > 1) {
    SortImageLogTable(log);
    if (!cachePath.empty()) WriteCache(log, cachePath);
  }
}

}  // namespace

void ShowLogMessage(const std::string& text) {
  if (LogMessagesHeld == 1) return;
  ShowPanelStatus(text);
}

std::string SortedCachePath(int log, const std::string& logPath) {
  const std::string_view base = kLogNames[log].base;
  // One character more than the base name: "log_road" has 8, "log_2" has 5.
  if (int(logPath.size()) < (log == kLogCamera1 ? 9 : 6)) return "";
  std::string out;
  bool found = false;
  for (char c : logPath) {
    out += c;
    // The test runs after each character, so the 'b' lands directly behind the base name in any
    // letter case: "7/log_road.007" becomes "7/log_roadb.007".
    if (EndsWithNoCase(out, base)) {
      out += 'b';
      found = true;
    }
  }
  return found ? out : "";
}

// Pictures lie in subfolders of 1800 image numbers each, by whole division: image 4000 is in
// folder 2. The file name is the set number, the time code without its colons and the camera
// character.
std::string ImageFilePath(int log, int32_t set, int32_t image) {
  std::string digits;
  for (char c : TimeCodeOf(image))
    if (c != ':') digits += c;
  const char camera = kLogNames[log].camera;
  return Format("%s%d/%d/%03d%s%c.%s", CameraImageFolder[size_t(log)].c_str(), set, image / 1800, set, digits.c_str(),
                camera, camera == 'C' ? "3dc" : "jpg");
}

// An empty table gives 0, which is then not a valid entry, so callers must check count first, as
// LogImageAt does.
int32_t ClampLogIndex(int log, int32_t index) {
  const int32_t count = ImageLogTables[size_t(log)].count;
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

bool LinescanLeadsStepping() {
  return CameraShown[6] == 1 && ImageLogTables[kLogCamera7].count > 0 && ImageWindowOpenFlags.lineScan == 1 &&
         CameraShown[2] != 1 && CameraShown[3] != 1;
}

// Returns 0 for an empty table; an index outside the table gives the image at the nearer end.
int32_t LogImageAt(int log, int32_t index) {
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  if (t.count <= 0) return 0;
  return t.entries[size_t(ClampLogIndex(log, index))].image;
}

int CompareLogImageAscending(const ImageLogEntry& a, const ImageLogEntry& b) {
  // Compared rather than subtracted, as the difference of two image numbers could overflow.
  return a.image < b.image ? -1 : (a.image > b.image ? 1 : 0);
}
int CompareLogImageDescending(const ImageLogEntry& a, const ImageLogEntry& b) {
  return -CompareLogImageAscending(a, b);
}

// The sort is stable, so records with the same image number keep their order in the log. The
// opposite-direction log runs from high to low.
void SortImageLogTable(int log) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  const bool descending = log == kLogOpposite;
  std::stable_sort(t.entries.begin(), t.entries.begin() + t.count, [descending](const auto& a, const auto& b) {
    return descending ? CompareLogImageDescending(a, b) < 0 : CompareLogImageAscending(a, b) < 0;
  });
}

int GetImageLogPaths(int32_t set) {
  // 0 means the paths already stand and 2 that they were built now. LoadImageLogs takes 0 as a
  // reason to skip loading, so the two values must stay distinct.
  if (set == ImageLogPathSet) return 0;
  auto& folder = CameraImageFolder;
  auto& path = ImageLogPaths;
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera8}) path[size_t(log)].clear();
  if (FindImageLogPath(set, "[IMAGELOG_ROADWAY]", folder[kLogCamera1]) != 0) {
    ShowLogMessage(Format("Error finding set %d in [IMAGELOG_ROADWAY] in Tarven32.INI", set));
  } else {
    path[kLogCamera1] = LogPathIn(folder[kLogCamera1], set, kLogCamera1);
    // The roadway folder is the default for these cameras; the sections looked up below replace it
    // where the set has them.
    for (int log : {kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera8}) {
      folder[size_t(log)] = folder[kLogCamera1];
      path[size_t(log)] = LogPathIn(folder[size_t(log)], set, log);
    }
  }
  const std::pair<const char*, int> own[] = {
      {"[IMAGELOG_RIGHT_SHOULDER]", kLogCamera2}, {"[IMAGELOG_LEFT_SHOULDER]", kLogCamera5},
      {"[IMAGELOG_ROADWAY_BACK]", kLogCamera6}};
  // A section that is not found keeps the default path, without a message.
  for (const auto& [section, log] : own)
    if (FindImageLogPath(set, section, folder[size_t(log)]) == 0) path[size_t(log)] = LogPathIn(folder[size_t(log)], set, log);

  for (int log : {kLogCamera3, kLogCamera4, kLogCamera7, kLogCameraC}) path[size_t(log)].clear();
  if (FindImageLogPath(set, "[IMAGELOG_SURFACE]", folder[kLogCamera3]) != 0) {
    ShowLogMessage(Format("Error finding set %d in [IMAGELOG_SURFACE] in Tarven32.INI", set));
  } else {
    path[kLogCamera3] = LogPathIn(folder[kLogCamera3], set, kLogCamera3);
    for (int log : {kLogCamera4, kLogCamera7}) {
      folder[size_t(log)] = folder[kLogCamera3];
      path[size_t(log)] = LogPathIn(folder[size_t(log)], set, log);
    }
    LinescanFlipped[0] = FlipMarkerExists(folder[kLogCamera7], set) ? 1 : 0;
    folder[kLogCameraC] = folder[kLogCamera3];
    path[kLogCameraC] = LogPathIn(folder[kLogCameraC], set, kLogCameraC);
  }
  // This and the next lookup must follow the defaults set above, or the defaults would overwrite
  // the camera's own folder.
  if (FindImageLogPath(set, "[IMAGELOG_ROADWAY_360]", folder[kLogCamera8]) == 0)
    path[kLogCamera8] = LogPathIn(folder[kLogCamera8], set, kLogCamera8);
  if (FindImageLogPath(set, "[IMAGELOG_SURFACE_3D]", folder[kLogCameraC]) == 0)
    path[kLogCameraC] = LogPathIn(folder[kLogCameraC], set, kLogCameraC);
  // Recorded even when a section was missing, so the same set is not searched for, or complained
  // about, again until another set takes its place.
  ImageLogPathSet = set;
  return 2;
}

// Builds the paths anew at every call and returns 0 either way; a failure shows only as an empty
// path.
int GetOppositeLogPaths(int32_t set) {
  ImageLogPaths[kLogOpposite].clear();
  if (FindImageLogPath(set, "[IMAGELOG_SURFACE]", CameraImageFolder[kLogOpposite]) != 0) {
    ShowLogMessage(Format("Error finding opp set %d in [IMAGELOG_SURFACE] in Tarven32.INI", set));
    return 0;
  }
  ImageLogPaths[kLogOpposite] = LogPathIn(CameraImageFolder[kLogOpposite], set, kLogOpposite);
  LinescanFlipped[1] = FlipMarkerExists(CameraImageFolder[kLogOpposite], set) ? 1 : 0;
  return 0;
}

// Puts five logs in one given folder. A following LoadImageLogs needs a nonzero pathsReady, or it
// builds the set's usual paths over these.
int SetImageLogPathsIn(int32_t set, const std::string& folder) {
  for (int log : {kLogCamera1, kLogCamera2, kLogCamera5, kLogCamera6, kLogCamera7}) {
    CameraImageFolder[size_t(log)] = folder;
    ImageLogPaths[size_t(log)] = LogPathIn(folder, set, log);
  }
  for (int log : {kLogCamera3, kLogCamera4, kLogCamera8, kLogCameraC}) ImageLogPaths[size_t(log)].clear();
  LinescanFlipped[0] = FlipMarkerExists(folder, set) ? 1 : 0;
  ImageLogPathSet = 0;  // the set's own paths are built again when a set is next selected
  return 0;
}

int LoadImageLogs(int32_t set, int pathsReady) {
  if (pathsReady == 0 && GetImageLogPaths(set) == 0) return 0;
  // All tables are emptied before any path is tested, so a set without logs does not go on showing
  // the previous set's pictures. The opposite-direction log has its own loader.
  for (int log = 0; log < kImageLogCount; ++log) {
    if (log == kLogOpposite) continue;
    ImageLogTables[size_t(log)].entries.clear();
    ImageLogTables[size_t(log)].count = 0;
    CurrentLogIndexes[size_t(log)] = 0;
  }
  bool any = false;
  for (int log = kLogCamera1; log <= kLogCamera8; ++log) any = any || !ImageLogPaths[size_t(log)].empty();
  if (!any) {
    if (PathMode == 0) ShowLogMessage(Format("ERROR> Can't find data and images in %s ", DataPath.c_str()));
    else ShowLogMessage(Format("ERROR> Can't find path for set %d in TARVEN32.INI ", set));
    return 0;
  }
  // Must come before the logs are loaded: SetLastImage, read next, helps decide whether a cache is
  // accepted.
  FindSetImageRange(set);
  const int32_t lastSetImage = SetLastImage;
  for (const LoadedCamera& c : kLoadedCameras) LoadCameraLog(c.log, c.number, set, lastSetImage);
  // The 360-degree camera's log comes with the set whenever the set has
  // one: the map's 360 points need it while the 360 view is off too.
  const std::string& log360 = ImageLogPaths[kLogCamera8];
  // A missing 360 log file passes without a message. Here the log itself must exist; a cache alone
  // is not enough.
  if (!log360.empty() && FileExists(log360)) LoadCameraLog(kLogCamera8, 8, set, lastSetImage);
  // A job that walked other sets and comes back to the set on show finds
  // every camera on the picture of the place on show, not on the survey's
  // first: a redraw or the next step goes on from there.
  if (set == PlaceOnShow.set) {
    // A camera without a picture near the place is normal here, so the search messages are held
    // and that camera goes to entry 0.
    const int32_t held = LogMessagesHeld;
    LogMessagesHeld = 1;
    for (const LoadedCamera& c : kLoadedCameras) {
      if (ImageLogTables[size_t(c.log)].count <= 0) continue;
      const int32_t i = FindImageInLog(c.log, PlaceOnShow.image, -1);
      CurrentLogIndexes[size_t(c.log)] = i < 0 ? 0 : i;
    }
    LogMessagesHeld = held;
  }
  if (StatusWindowOpen == 1) CloseProgress();
  return 0;
}

// Returns 0 when the table has entries and 1 when it has none. Newly built paths force a reload,
// because the table may belong to another set.
int Load360CameraLog(int32_t set) {
  if (GetImageLogPaths(set) == 0 && ImageLogTables[kLogCamera8].count > 0) return 0;
  if (ImageLogPaths[kLogCamera8].empty()) return 1;
  FindSetImageRange(set);
  LoadCameraLog(kLogCamera8, 8, set, SetLastImage);
  return ImageLogTables[kLogCamera8].count > 0 ? 0 : 1;
}

int LoadOppositeDirectionLog(int32_t set) {
  GetOppositeLogPaths(set);
  ImageLogTables[kLogOpposite].entries.clear();
  ImageLogTables[kLogOpposite].count = 0;
  CurrentLogIndexes[kLogOpposite] = 0;
  // The hook may be unset, so it is tested before the call.
  if (DisplayWindows.findOppositeSetImageRange) DisplayWindows.findOppositeSetImageRange(set);
  // The opposite-direction log is not read in this build.
  SortImageLogTable(kLogOpposite);
  if (StatusWindowOpen == 1) CloseProgress();
  return 0;
}

// Returns the index of the image, or of a neighbour at most 300 image numbers away, or -1. It
// walks from the hint first, since successive searches tend to lie close together, then from the
// start. Both passes need image numbers in ascending order and skip entries of 0 or less.
int FindImageInLog(int log, int32_t image, int neighbour) {
  static constexpr int kMessageNumber[kImageLogCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  const int number = kMessageNumber[log];
  if (t.count <= 0) {
    // No set current (no database, or its load abandoned at a question):
    // no log was looked for, so there is none to miss; the display's own
    // note says so.
    if (CurrentSet <= 0) ShowLogMessage("Set Number 0  ");
    else ShowLogMessage(Format("Error. Zero records loaded from %s %d", ImageLogPaths[size_t(log)].c_str(), number));
    return -1;
  }
  int32_t a = image;
  if (log == kLogCamera1 || log == kLogCamera2 || log == kLogCamera5) {
    // Feet become whole inches, the unit of the distance table: 10.5 feet gives 126. Only a plain
    // result of 0 is used; at a break or the end of the table the search keeps the unshifted
    // image.
    const auto inches = int32_t(SetDataOptions.roadwayImagesOffsetFeet * 12.0);
    if (inches != 0 && FindImageAtOffset(a, inches) == 0) a = SetLookupResults.OffsetImageResult;
  }
  int32_t& hint = LogFindHints[size_t(log)];
  // A neighbour of -1 takes the entry below, any other value the one above. Between entries 1000
  // and 1400, image 1050 finds the lower one, 50 away, but gets -1 for the upper one, 350 away.
  // The hint moves in both cases.
  const auto choose = [&](int32_t below, int32_t above) {
    const int32_t k = neighbour == -1 ? below : above;
    hint = k;
    const int64_t diff = int64_t(t.entries[size_t(k)].image) - a;
    return (diff <= 300 && diff >= -300) ? k : -1;
  };
  // First pass from the hint; a hint outside the table starts at the top.
  int32_t start = hint < 0 || hint >= t.count ? t.count : hint;
  int32_t below = -1;
  // With a hint outside the table this loop does not run at all, and the second pass does the
  // whole search.
  for (int32_t i = start; i < t.count; ++i) {
    const int32_t e = t.entries[size_t(i)].image;
    if (e <= 0) continue;
    if (e == a) {
      hint = i;
      return i;
    }
    if (e < a) {
      below = i;
      continue;
    }
    // Without a lower entry the image lies before the hint, so the search starts over from the
    // beginning.
    if (below >= 0) return choose(below, i);
    break;
  }
  // Second pass from the start.
  below = -1;
  for (int32_t i = 0; i < t.count; ++i) {
    const int32_t e = t.entries[size_t(i)].image;
    if (e <= 0) continue;
    if (e == a) {
      hint = i;
      return i;
    }
    if (e < a) {
      below = i;
      continue;
    }
    // With no lower entry, the first picture is the only candidate, whatever neighbour asks for.
    // If it is 1200, image 950 gets it at a gap of 250, while image 850 gets -1.
    if (below >= 0) return choose(below, i);
    // The first picture already lies after the image.
    hint = 0;
    // The image may lie anywhere, far below zero too: the gap in 64 bits.
    return (int64_t(e) - a <= 300) ? i : -1;
  }
  // Reached when every usable entry lies below the image, so an image past the last picture is a
  // miss however near it is. A neighbour refused for its distance returns earlier, without a
  // message.
  if (log == kLogCamera7)
    ShowLogMessage(Format("Error. Cant find image 7 %s in linescan log file 7", TimeCodeOf(a).c_str()));
  else
    ShowLogMessage(Format("Error. Cant find image %d %s in roadway log file", number, TimeCodeOf(a).c_str()));
  hint = 0;
  return -1;
}

int FindImageInRoadwayLog(int32_t image, int neighbour) { return FindImageInLog(kLogCamera1, image, neighbour); }
int FindImageInRightShoulderLog(int32_t image, int neighbour) { return FindImageInLog(kLogCamera2, image, neighbour); }
int FindImageInSurfaceLog3(int32_t image, int neighbour) { return FindImageInLog(kLogCamera3, image, neighbour); }
int FindImageInSurfaceLog4(int32_t image, int neighbour) { return FindImageInLog(kLogCamera4, image, neighbour); }
int FindImageInLeftShoulderLog(int32_t image, int neighbour) { return FindImageInLog(kLogCamera5, image, neighbour); }
int FindImageInRearLog(int32_t image, int neighbour) { return FindImageInLog(kLogCamera6, image, neighbour); }
int FindImageInLinescanLog(int32_t image, int neighbour) { return FindImageInLog(kLogCamera7, image, neighbour); }
int FindImageIn360Log(int32_t image, int neighbour) { return FindImageInLog(kLogCamera8, image, neighbour); }
int FindImageInOppositeLog(int32_t image, int neighbour) { return FindImageInLog(kLogOpposite, image, neighbour); }

// This and the two hooks below have no effect and return 0.
int SendVideoControlCommand(int) { return 0; }
int DigitizerHookA() { return 0; }
int DigitizerHookB() { return 0; }

}  // namespace kv
