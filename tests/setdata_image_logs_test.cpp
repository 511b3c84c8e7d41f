// The camera image logs: finding an image, loading and sorting the logs,
// their sorted caches and the picture naming rule.
#include "shell/folders.h"
#include "shell/settings.h"
#include "platform/binary.h"
#include "platform/dialog.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "test_util.h"
#include "viewer/services.h"

#include <filesystem>
#include <thread>

using namespace kv;

namespace {

// A minimal panel for the log code to report into. The template is a function static, so the
// returned reference stays valid after the call, and its status line is the control that Line()
// reads back.
const DialogTemplate& SetdataImageLogsPanelTemplate() {
  static const DialogTemplate t{"DIGITIZE_TEST", "", 200, 60,
                                {{Ctl::Static, kPanelStatusLine, "", 2, 2, 190, 10},
                                 {Ctl::Edit, kPanelSkipField, "0", 2, 20, 40, 12}}};
  return t;
}
bool PanelProc(Dialog&, DlgMsg, int, int) { return false; }

// One log record as a test writes it. Only the image number is required, so {{300}, {200}} gives
// two records whose other values are zero.
struct LogRecord {
  int32_t image, a = 0, b = 0, c = 0, d = 0;
};

// Builds a raw log file image of 80 bytes per record, little-endian: set at offset 0, image at 4,
// a and b at 8 and 12, c and d at 56 and 60. Bytes that are not written stay zero. The loader is
// tested against this layout, so an offset changed here must match the one it reads.
std::string LogBytes(const std::vector<LogRecord>& records, int32_t set) {
  std::string bytes(records.size() * 80, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < records.size(); ++i) {
    uint8_t* r = p + i * 80;
    le::PutI32(r, 0, set);
    le::PutI32(r, 4, records[i].image);
    le::PutI32(r, 8, records[i].a);
    le::PutI32(r, 12, records[i].b);
    le::PutI32(r, 48, 3);
    le::PutI32(r, 52, 1);
    le::PutI32(r, 56, records[i].c);
    le::PutI32(r, 60, records[i].d);
  }
  return bytes;
}

// Reads a sorted cache as a bare run of 4-byte little-endian image numbers, with no header and no
// other values. The i + 4 bound drops an incomplete number at the end.
std::vector<int32_t> CacheImages(const std::string& path) {
  const std::string bytes = kvtest::ReadFile(path);
  std::vector<int32_t> out;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(le::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()), i));
  return out;
}

// Fills a log table directly, without files. The images must be given in ascending order, because
// nothing here sorts them as loading does.
void SetdataImageLogsSetLog(int log, std::initializer_list<int32_t> images) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  t.entries.clear();
  for (int32_t i : images) t.entries.push_back({i});
  // The count is held apart from the vector and has to be kept in step with it.
  t.count = int32_t(t.entries.size());
  // The search starts from the hint left by the previous lookup, so it is reset to make each test
  // independent of earlier ones.
  LogFindHints[size_t(log)] = 0;
}

// Gives each test a panel, a temporary data folder and known values in the global settings. The
// log tables, paths and options are globals, so whatever a test changes must be put back in
// TearDown or by the test itself, as is done with CurrentSet.
class ImageLogs : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    panel = CreateModelessDialog(nullptr, SetdataImageLogsPanelTemplate(), PanelProc);
    // The log functions write their messages to the panel in this global, so it must be set before
    // a test can check Line().
    DigitizePanelHandle = panel;
    savedPathMode = PathMode;
    savedDataPath = DataPath;
    // In this mode the logs are looked for under DataPath, in a folder named after the set. The
    // tests that take folders from TARVEN32.INI switch to mode 1.
    PathMode = 0;
    DataPath = dir.path();
    // Matches no real set, so the first load in a test is not skipped as already done.
    ImageLogPathSet = -1;
    SetDataOptions.roadwayImagesOffsetFeet = 0;
    QuietSetLoad = 1;
    std::filesystem::create_directories(dir.path() + "12");
  }
  void TearDown() override {
    // The global is cleared before the dialog is destroyed, so that nothing handled by Pump can
    // reach the panel through a stale pointer.
    DigitizePanelHandle = nullptr;
    DestroyDialog(panel);
    Pump();
    PathMode = savedPathMode;
    DataPath = savedDataPath;
    ImageLogPathSet = -1;
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    ImageLogPaths = {};
    CameraImageFolder = {};
    ImageDistanceCount = 0;
    QuietSetLoad = 0;
    SetDataOptions.roadwayImagesOffsetFeet = 0;
    ScriptedTest::TearDown();
  }
  std::string Line() const { return panel->GetText(kPanelStatusLine); }
  // The path of a log of set 12: the set number is the folder name and, padded to three digits,
  // the extension, as in 12/log_2.012.
  std::string LogPath(const char* base) const { return dir.path() + "12/" + base + ".012"; }

  kvtest::TempDir dir;
  Dialog* panel = nullptr;
  int32_t savedPathMode = 0;
  std::string savedDataPath;
};

// An exact match returns its own index whatever the direction. Otherwise -1 asks for the nearest
// entry below the image and 0 for the nearest above. With 100, 130 and 160 loaded, image 145 gives
// index 1 for -1 and index 2 for 0.
TEST_F(ImageLogs, FinderTakesTheImageOrItsNeighbourWithin300Frames) {
  struct Case {
    int32_t image;
    int neighbour;
    int expected;
    // The message shows the image as a time at 30 frames a second: 500 is 16 seconds and 20
    // frames, hence 00:00:16:20.
    const char* message;  // the panel line afterwards ("" none)
  } cases[] = {
      {130, 0, 1, ""},
      {145, -1, 1, ""},
      {145, 0, 2, ""},
      {40, 0, 0, ""},  // 60 frames before the first entry
      {100, -1, 0, ""},
      {160, 0, 2, ""},
      {500, 0, -1, "Error. Cant find image 6 00:00:16:20 in roadway log file"},
  };
  for (const Case& c : cases) {
    SetdataImageLogsSetLog(kLogCamera6, {100, 130, 160});
    ImageLogPaths[kLogCamera6] = "/x/12/log_6.012";
    // Cleared for each case, so a message left by the previous one cannot pass for a new one.
    panel->SetText(kPanelStatusLine, "");
    EXPECT_EQ(FindImageInRearLog(c.image, c.neighbour), c.expected) << c.image << " " << c.neighbour;
    EXPECT_EQ(Line(), c.message) << c.image;
  }
  // 301 frames before the first entry: nothing, silently.
  SetdataImageLogsSetLog(kLogCamera6, {400, 500});
  panel->SetText(kPanelStatusLine, "");
  EXPECT_EQ(FindImageInRearLog(99, 0), -1);
  EXPECT_EQ(Line(), "");
  // The limit is inclusive: image 100 lies exactly 300 frames before 400 and is accepted, while 99
  // lies 301 before it and is refused.
  EXPECT_EQ(FindImageInRearLog(100, 0), 0);
}

// A refused lookup still moves the hint to the neighbour it considered: index 1 (image 900) when
// looking up from 500, index 0 (image 100) when looking down.
TEST_F(ImageLogs, AFarNeighbourFailsButBecomesTheNextStart) {
  SetdataImageLogsSetLog(kLogCamera6, {100, 900, 1000});
  EXPECT_EQ(FindImageInRearLog(500, 0), -1);  // 400 frames from either neighbour
  EXPECT_EQ(LogFindHints[kLogCamera6], 1);
  EXPECT_EQ(FindImageInRearLog(500, -1), -1);
  EXPECT_EQ(LogFindHints[kLogCamera6], 0);
  EXPECT_EQ(Line(), "");
}

// Entries of zero or less are passed over in both directions. Looking up image 0 therefore skips
// the two zeros and gives index 3, and looking down from 50 falls back to the first positive
// entry, also index 3.
TEST_F(ImageLogs, ZeroAndNegativeImagesNeverMatchNorCountAsBelow) {
  SetdataImageLogsSetLog(kLogCamera6, {-5, 0, 0, 100, 130});
  EXPECT_EQ(FindImageInRearLog(0, 0), 3);     // 0 is not found as an image
  EXPECT_EQ(FindImageInRearLog(50, -1), 3);   // nothing positive lies below 50
  EXPECT_EQ(FindImageInRearLog(115, -1), 3);
  EXPECT_EQ(FindImageInRearLog(115, 0), 4);
}

TEST_F(ImageLogs, AnImageFarBelowTheFirstPictureIsNotFound) {
  // The gap from the largest picture number to an image far below zero does
  // not fit 32 bits; it is still far more than 300 frames.
  SetdataImageLogsSetLog(kLogCamera6, {INT32_MAX});
  // INT32_MAX minus -5 is 2147483652, which would wrap in 32 bits and could look like a small gap.
  // The second value is INT32_MIN, written as a subtraction because 2147483648 does not fit an int
  // literal.
  for (int32_t image : {-5, -2147483647 - 1}) EXPECT_EQ(FindImageInRearLog(image, 0), -1) << image;
  SetdataImageLogsSetLog(kLogCamera6, {100, INT32_MAX});
  EXPECT_EQ(FindImageInRearLog(200, 0), -1);
  EXPECT_EQ(FindImageInRearLog(200, -1), 0);
}

TEST_F(ImageLogs, HintsOutsideTheTableAreClamped) {
  // With three entries the valid hints are 0 to 2, so 3 is the first one past the end. A bad hint
  // must neither index outside the table nor change the result.
  for (int32_t hint : {-1, -7, 3, 150000, INT32_MAX}) {
    SetdataImageLogsSetLog(kLogCamera6, {100, 130, 160});
    LogFindHints[kLogCamera6] = hint;
    EXPECT_EQ(FindImageInRearLog(130, 0), 1) << hint;
    EXPECT_EQ(LogFindHints[kLogCamera6], 1);
  }
}

TEST_F(ImageLogs, EmptyTablesReportAndFail) {
  // The fixture does not restore CurrentSet, so the test saves it here and puts it back at the
  // end. The checks between are EXPECTs, which do not leave the function early.
  const int32_t set = CurrentSet;
  CurrentSet = 12;
  SetdataImageLogsSetLog(kLogCamera3, {});
  ImageLogPaths[kLogCamera3] = "/x/12/log_3.012";
  EXPECT_EQ(FindImageInSurfaceLog3(100, 0), -1);
  EXPECT_EQ(Line(), "Error. Zero records loaded from /x/12/log_3.012 3");
  EXPECT_EQ(FindImageInOppositeLog(100, 0), -1);
  // No path was set for this log, so the name is empty and two spaces remain before the camera
  // number.
  EXPECT_EQ(Line(), "Error. Zero records loaded from  9");
  // With no set current (the database's load abandoned at "Use Filters ?")
  // no log was looked for: the display's note, not an error about a log.
  CurrentSet = 0;
  ImageLogPaths[kLogCamera7].clear();
  SetdataImageLogsSetLog(kLogCamera7, {});
  EXPECT_EQ(FindImageInLinescanLog(100, 0), -1);
  EXPECT_EQ(Line(), "Set Number 0  ");
  CurrentSet = set;
}

TEST_F(ImageLogs, RoadwayCamerasLookTheOffsetFurther) {
  ImageDistanceCount = 0;
  // Images 100 to 200 lie 12 inches apart, so one foot of offset equals one frame.
  for (int32_t i = 100; i <= 200; ++i) ImageDistanceTable[size_t(ImageDistanceCount++)] = {i, (i - 100) * 12};
  SetLookupResults = SetLookupResultValues{};
  SetdataImageLogsSetLog(kLogCamera1, {100, 110, 130, 195});
  SetdataImageLogsSetLog(kLogCamera6, {100, 110, 130, 195});
  SetDataOptions.roadwayImagesOffsetFeet = 10;  // 120 inches: ten frames
  // Image 100 is at 0 inches, and 120 inches further is image 110, which is index 1 in the log.
  EXPECT_EQ(FindImageInRoadwayLog(100, 0), 1);
  EXPECT_EQ(FindImageInRearLog(100, 0), 0);  // the rear view is not shifted
  // Nothing lies 120 inches after 195: the image itself is looked up.
  EXPECT_EQ(FindImageInRoadwayLog(195, 0), 3);
}

TEST_F(ImageLogs, LoadingSortsCopiesValuesAndWritesTheCache) {
  kvtest::WriteFile(LogPath("log_road"),
                    LogBytes({{160, 1, 2, 3, 4}, {100, 5, 6, -7, 8}, {0}, {130, 9, 10, 11, -12}}, 12));
  kvtest::WriteFile(LogPath("log_2"), LogBytes({{300}, {200}}, 12));
  kvtest::WriteFile(LogPath("log_5"), LogBytes({{77}}, 12));
  // The roadway records are written out of order, with a zero image and two negative values among
  // them, so that one load shows the sorting and the treatment of values.
  EXPECT_EQ(LoadImageLogs(12, 0), 0);
  const ImageLogTable& t = ImageLogTables[kLogCamera1];
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(t.entries[0], (ImageLogEntry{0, 0, 0, 0, 0}));
  // A negative c or d is stored as zero: -7 becomes 0 here and -12 in the next entry, while the
  // positive values are kept.
  EXPECT_EQ(t.entries[1], (ImageLogEntry{100, 5, 6, 0, 8}));
  EXPECT_EQ(t.entries[2], (ImageLogEntry{130, 9, 10, 11, 0}));
  EXPECT_EQ(t.entries[3], (ImageLogEntry{160, 1, 2, 3, 4}));
  EXPECT_EQ(CacheImages(dir.path() + "12/log_roadb.012"), (std::vector<int32_t>{0, 100, 130, 160}));
  EXPECT_EQ(CacheImages(dir.path() + "12/log_2b.012"), (std::vector<int32_t>{200, 300}));
  // One record: read, never cached.
  EXPECT_EQ(ImageLogTables[kLogCamera5].count, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "12/log_5b.012"));
  // Camera 6 and 7 have no log file; cameras 3, 4 and 8 are not read.
  EXPECT_EQ(ImageLogTables[kLogCamera6].count, 0);
  EXPECT_EQ(ImageLogTables[kLogCamera3].count, 0);
  EXPECT_EQ(Line(), "Error opening log file " + LogPath("log_7"));
  // The path is filled in although no such log file was written.
  EXPECT_EQ(ImageLogPaths[kLogCameraC], LogPath("log_C"));

  // The same set again reads nothing.
  std::filesystem::remove(LogPath("log_road"));
  // ImageLogPathSet still names set 12, so the tables are kept as they are. The values of the
  // deleted log, checked below, prove that nothing was read again.
  EXPECT_EQ(LoadImageLogs(12, 0), 0);
  EXPECT_EQ(ImageLogTables[kLogCamera1].count, 4);
  EXPECT_EQ(ImageLogTables[kLogCamera1].entries[1].valueA, 5);

  // Forced again: the cache stands for a log that is gone (image numbers only).
  ImageLogPathSet = 0;
  EXPECT_EQ(LoadImageLogs(12, 0), 0);
  EXPECT_EQ(ImageLogTables[kLogCamera1].count, 4);
  EXPECT_EQ(ImageLogTables[kLogCamera1].entries[1], (ImageLogEntry{100, 0, 0, 0, 0}));
}

TEST_F(ImageLogs, The360CamerasLogComesWithTheSetThatHasOne) {
  // Set 12 has camera 8's log, set 13 none: its table is emptied, and the
  // missing file is no error.
  std::filesystem::create_directories(dir.path() + "13");
  kvtest::WriteFile(LogPath("log_road"), LogBytes({{100}, {130}}, 12));
  kvtest::WriteFile(LogPath("log_8"), LogBytes({{115}, {100}, {130}}, 12));
  kvtest::WriteFile(dir.path() + "13/log_road.013", LogBytes({{200}, {230}}, 13));
  EXPECT_EQ(LoadImageLogs(12, 0), 0);
  // A reference to the global table, so the checks after the second load see its new contents.
  const ImageLogTable& t = ImageLogTables[kLogCamera8];
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.entries[0].image, 100);
  EXPECT_EQ(t.entries[2].image, 130);
  EXPECT_EQ(FindImageIn360Log(115, -1), 1);
  EXPECT_EQ(LoadImageLogs(13, 0), 0);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(Line().find("log_8"), std::string::npos) << Line();
}

TEST_F(ImageLogs, ACacheIsUsedOnlyWhileItMatchesItsLog) {
  const std::string log = LogPath("log_road");
  const std::string cache = dir.path() + "12/log_roadb.012";
  auto load = [] {
    // Forgets the loaded set, without which a repeated load of set 12 would return at once and
    // test nothing.
    ImageLogPathSet = 0;
    LoadImageLogs(12, 0);
    return ImageLogTables[kLogCamera1].entries[0].valueA;  // 0 when restored from the cache
  };
  // The last record of the log is its highest image, as the van writes them.
  kvtest::WriteFile(log, LogBytes({{100, 7}, {200, 7}}, 12));
  EXPECT_EQ(load(), 7);  // read and cached
  EXPECT_EQ(load(), 0);  // from the cache

  // The log grew: another count, rebuilt.
  kvtest::WriteFile(log, LogBytes({{200, 8}, {100, 8}, {300, 8}}, 12));
  // The cache is made newer than the log, so its age cannot cause the rebuild; only the count, 2
  // against 3, can. Setting the times explicitly also avoids depending on the resolution of file
  // times.
  std::filesystem::last_write_time(cache, std::filesystem::last_write_time(log) + std::chrono::seconds(5));
  EXPECT_EQ(load(), 8);
  EXPECT_EQ(CacheImages(cache), (std::vector<int32_t>{100, 200, 300}));

  // The log was rewritten after the cache with the same count and last image.
  kvtest::WriteFile(log, LogBytes({{150, 9}, {100, 9}, {300, 9}}, 12));
  // Count and last image both agree now, so the older cache time is the only thing that gives the
  // change away.
  std::filesystem::last_write_time(cache, std::filesystem::last_write_time(log) - std::chrono::seconds(5));
  EXPECT_EQ(load(), 9);
  EXPECT_EQ(CacheImages(cache), (std::vector<int32_t>{100, 150, 300}));
  EXPECT_EQ(load(), 0);

  // A cache with another last image than the log is rebuilt.
  std::string bytes = kvtest::ReadFile(cache);
  // Offset 8 is the third number, so the last image changes from 300 to 299 while count and age
  // still fit.
  le::PutI32(reinterpret_cast<uint8_t*>(bytes.data()), 8, 299);
  kvtest::WriteFile(cache, bytes);
  std::filesystem::last_write_time(cache, std::filesystem::last_write_time(log) + std::chrono::seconds(5));
  EXPECT_EQ(load(), 9);
}

// Each section maps a three-digit set number to a base folder, to which the set folder and log
// name are added. Cameras 1 and 5 share the roadway section. The 360 and 3d folders are never
// created, yet their paths are filled in.
TEST_F(ImageLogs, PathsFromTheMainConfigurationPerSet) {
  PathMode = 1;
  std::filesystem::create_directories(dir.path() + "road/12");
  std::filesystem::create_directories(dir.path() + "right/12");
  kvtest::WriteFile(dir.path() + "TARVEN32.INI",
                    "[IMAGELOG_ROADWAY]\r\n012=" + dir.path() + "road\r\n"
                    "[IMAGELOG_RIGHT_SHOULDER]\r\n012=" + dir.path() + "right\r\n"
                    "[IMAGELOG_ROADWAY_360]\r\n012=" + dir.path() + "360\r\n"
                    "[IMAGELOG_SURFACE_3D]\r\n012=" + dir.path() + "3d\r\n"
                    // Last: the token search would otherwise find set 12 of a later section.
                    "[IMAGELOG_SURFACE]\r\n013=" + dir.path() + "x\r\n");
  EXPECT_EQ(GetImageLogPaths(12), 2);
  EXPECT_EQ(ImageLogPaths[kLogCamera1], dir.path() + "road/12/log_road.012");
  EXPECT_EQ(ImageLogPaths[kLogCamera2], dir.path() + "right/12/log_2.012");
  EXPECT_EQ(ImageLogPaths[kLogCamera5], dir.path() + "road/12/log_5.012");
  // The surface section lists only set 013, so this path stays empty and the panel names the
  // section.
  EXPECT_EQ(ImageLogPaths[kLogCamera7], "");
  EXPECT_EQ(ImageLogPaths[kLogCamera8], dir.path() + "360/12/log_8.012");
  EXPECT_EQ(ImageLogPaths[kLogCameraC], dir.path() + "3d/12/log_C.012");
  EXPECT_EQ(Line(), "Error finding set 12 in [IMAGELOG_SURFACE] in Tarven32.INI");
  EXPECT_EQ(GetImageLogPaths(12), 0);
}

TEST_F(ImageLogs, WithoutARoadwayFolderCameraOneIsReportedByName) {
  PathMode = 1;
  kvtest::WriteFile(dir.path() + "TARVEN32.INI",
                    "[IMAGELOG_RIGHT_SHOULDER]\r\n012=" + dir.path() + "right\r\n");
  // Queued before the load, which raises a message box that needs an answer.
  script::Push("ANSWER OK");
  LoadImageLogs(12, 0);
  ASSERT_FALSE(script::Messages().empty());
  // The two spaces surround the empty file name.
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid file name  for Image 1");
  EXPECT_EQ(ImageLogPaths[kLogCamera2], dir.path() + "right/12/log_2.012");
  EXPECT_EQ(ImageLogPaths[kLogCamera1], "");
}

TEST_F(ImageLogs, PictureNamesAndCachePaths) {
  CameraImageFolder[kLogCamera1] = "/cam/";
  CameraImageFolder[kLogCameraC] = "/3d/";
  // Image 123456 at 30 frames a second is 1 hour, 8 minutes, 35 seconds and 6 frames. The folder
  // is the whole minute count, 123456 / 1800 = 68. The name joins set 012, time 01 08 35 06 and
  // camera 1; the set folder is not padded.
  EXPECT_EQ(ImageFilePath(kLogCamera1, 12, 123456), "/cam/12/68/012010835061.jpg");
  EXPECT_EQ(ImageFilePath(kLogCameraC, 12, 123456), "/3d/12/68/01201083506C.3dc");
  EXPECT_EQ(ImageFilePath(kLogCamera1, 1, 1800), "/cam/1/1/001000100001.jpg");
  struct Case {
    int log;
    const char* path;
    const char* cache;
  } cases[] = {
      {kLogCamera1, "/d/12/log_road.012", "/d/12/log_roadb.012"},
      {kLogCamera2, "/d/12/LOG_2.012", "/d/12/LOG_2b.012"},
      {kLogCamera1, "log_road", ""},  // fewer than 9 characters
      {kLogCamera5, "/a/b/c/d.012", ""},  // no base name
      {kLogCamera5, "", ""},
  };
  // The cache name puts a b before the extension and keeps the case of the log's name. An unusable
  // path gives an empty string.
  for (const Case& c : cases) EXPECT_EQ(SortedCachePath(c.log, c.path), c.cache) << c.path;
}

// An index below zero becomes 0 and one past the end becomes the last, so 3 gives 2 in a log of
// three. An empty log also gives 0, which is not a valid entry there, so callers must check the
// count before indexing.
TEST_F(ImageLogs, IndexesAreClampedToTheirLog) {
  SetdataImageLogsSetLog(kLogCamera4, {10, 20, 30});
  SetdataImageLogsSetLog(kLogCamera6, {});
  struct Case {
    int log;
    int32_t index, clamped;
  } cases[] = {{kLogCamera4, -1, 0}, {kLogCamera4, 1, 1}, {kLogCamera4, 3, 2},
               {kLogCamera4, 1000000, 2}, {kLogCamera6, 5, 0}, {kLogCamera6, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ClampLogIndex(c.log, c.index), c.clamped);
  EXPECT_EQ(LogImageAt(kLogCamera4, 99), 30);
  // For an empty log the image is reported as 0 instead of reading an entry.
  EXPECT_EQ(LogImageAt(kLogCamera6, 0), 0);
}

}  // namespace
