// The custom image report over the sets of a small database made here: the
// image-distance and GPS tables, camera-1 and line-scan pictures on disk,
// a set selection and a display that only record, and the ticks run by hand.
#include "app/main_window.h"
#include "imagetools/custom_image_report.h"
#include "imagetools/services.h"
#include "imaging/image_lib.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QImage>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace kv;

namespace {

namespace fs = std::filesystem;

const char* const kHeader = "   ImageFileName,    Latitude,   Longitude,       LOCID,MilePnt";

// A last line without a newline is kept, and a newline at the very end adds no empty line, so the
// sizes compared below are header plus pictures.
std::vector<std::string> ImagetoolsCustomImageReportLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// Filled by the replaced selectSet, refused sets included; SetUp empties it.
std::vector<int32_t> ImagetoolsCustomImageReportSelected;
std::vector<std::array<int32_t, 3>> Displayed;  // image, neighbour, set

class CustomImageReportTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The data lies one folder below dir_, which keeps the pictures and Errors.txt out of what
    // Written() lists.
    DataPath = SetPath = dir_.path() + "DATA/";
    fs::create_directories(DataPath);
    for (auto& f : CameraImageFolder) f = DataPath;
    RoadSectionCount = 0;
    DatabaseSetTableCount = 0;
    ImagetoolsCustomImageReportSelected.clear();
    Displayed.clear();
    saved_ = CustomImageReportCalls;
    // Set 9 is recorded but refused, and CurrentSet then stays as it was; any other set becomes
    // current, as the run expects of a successful selection.
    CustomImageReportCalls.selectSet = [](int32_t set, int32_t) {
      ImagetoolsCustomImageReportSelected.push_back(set);
      if (set == 9) return 1;  // a set whose data cannot be loaded
      CurrentSet = set;
      return 0;
    };
    CustomImageReportCalls.displayImages = [](int32_t image, int neighbour, int32_t set, int) {
      Displayed.push_back({image, neighbour, set});
      return 0;
    };
    // Frames 900 .. 1300, 132 inches apart; GPS fixes at 900 and 1300.
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), {});
    ImageDistanceCount = 0;
    // Distances add up from frame 900, so frame 1000 stands at 13200 inches. At 132 inches a
    // frame, 480 frames make a mile.
    for (int32_t f = 900; f <= 1300; ++f) ImageDistanceTable[size_t(ImageDistanceCount++)] = {f, (f - 900) * 132};
    GpsTable.assign(2, {});
    // 400 frames span 0.4 degrees both ways, so each frame adds 0.001: frame 1002 lies at 38.502
    // and -121.498.
    GpsTable[0] = {900, 38.4, -121.6, 0.0f, ""};
    GpsTable[1] = {1300, 38.8, -121.2, 0.0f, ""};
    GpsCount = 2;
    SetLookupResults = {};
    CustomImageReportPath = dir_.path() + "images.txt";
    StartErrorLog();
    ImgClearCache();
  }
  void TearDown() override {
    // The timer goes first so that no tick finds the run half cleared. The file is closed before
    // ImageReportRun is reset, since the reset would lose its handle; a test may end with the run
    // still open.
    KillTimer(MainWindowHandle, kCustomImageReportTimer);
    CustomImageReportCalls = saved_;
    if (ImageReportRun.file) std::fclose(ImageReportRun.file);
    ImageReportRun = {};
    RoadSectionCount = 0;
    DatabaseSetTableCount = 0;
    ImageDistanceCount = 0;
    GpsTable.clear();
    GpsCount = 0;
    CurrentSet = 0;
    ScriptedTest::TearDown();
  }
  // Puts a small grey picture where the report looks for that log, set and frame. The ASSERT
  // leaves only this helper, not the test that called it.
  static void Picture(int log, int32_t set, int32_t frame) {
    const std::string path = ImageFilePath(log, set, frame);
    fs::create_directories(fs::path(path).parent_path());
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(QColor(90, 90, 90));
    Bitmap b;
    ImgCreateBitmap(b, 64, 32, 24);
    b.pixels = img;
    ASSERT_EQ(ImgSaveFile(path, b, 10), kImgSuccess);
  }
  // The old record is cleared first, so nothing from an earlier test remains. The two pairs of
  // posts differ, 1 to 2 and 7 to 8, so the mileposts from 1.000 in the reports show which pair
  // was used. The count only grows, so records may be filled in any order.
  static void Record(int i, int32_t set, int32_t start, int32_t end, const char* locid) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = {};
    SetTextMember(r.TxtID1, locid);
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.FDiPost = 1.0f;
    r.TDiPost = 2.0f;
    r.FRfPost = 7.0f;
    r.TRfPost = 8.0f;
    r.DD = 'I';
    RoadSectionCount = std::max(RoadSectionCount, i + 1);
  }
  static void Sets(std::initializer_list<int32_t> sets) {
    DatabaseSetTableCount = 0;
    for (int32_t s : sets) DatabaseSetTable[size_t(DatabaseSetTableCount++)] = s;
  }
  // Starts the report and runs its ticks to its end.
  static void Run() {
    StartCustomImageReport();
    for (int ticks = 0; TimerRunning(MainWindowHandle, kCustomImageReportTimer); ++ticks) {
      ASSERT_LT(ticks, 10000);
      CustomImageReportStep();
    }
  }
  std::vector<std::string> File(int32_t set) const {
    return ImagetoolsCustomImageReportLines(kvtest::ReadFile(CustomImageReportFileName(CustomImageReportPath, set)));
  }
  // Only files directly in the temporary folder count; the DATA folder is skipped.
  std::set<std::string> Written() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
  }

  kvtest::TempDir dir_;
  CustomImageReportCallTable saved_{};
  kvtest::Restore<std::vector<GpsEntry>> gps_{GpsTable};
};

TEST_F(CustomImageReportTest, TheSetGoesBeforeTheLastPointOfTheFilesOwnName) {
  const struct {
    const char *name, *file;
  } cases[] = {
      {"/d/images.txt", "/d/images_005.txt"},
      {"/d/report", "/d/report_005.txt"},
      {"/d/v1.2/report", "/d/v1.2/report_005.txt"},
      {"/d/v1.2/a.b.csv", "/d/v1.2/a.b_005.csv"},
      {"C:\\v1.2\\report", "C:\\v1.2\\report_005.txt"},
  };
  // A point in a folder name does not count, with slashes or backslashes: in /d/v1.2/report the
  // set goes at the end, and .txt is added for want of an extension. Of a.b.csv only the last
  // point matters. The set is padded to three digits.
  for (const auto& c : cases) EXPECT_EQ(CustomImageReportFileName(c.name, 5), c.file) << c.name;
}

TEST_F(CustomImageReportTest, SetsZeroFiveAndSixGiveTheFilesOfFiveAndSix) {
  Record(0, 0, 1000, 1010, "NOSET");
  Record(1, 5, 1000, 1002, "SEC-1");
  Record(2, 6, 1100, 1100, "SEC-2");
  Sets({0, 5, 6});
  for (int32_t f = 1000; f <= 1002; ++f) Picture(kLogCamera1, 5, f);
  // The line-scan picture of frame 1002 gets a line of its own after the camera-1 picture, with
  // the same position and milepost; only the last digit of the name differs, 7 for 1.
  Picture(kLogCamera7, 5, 1002);
  Picture(kLogCamera1, 6, 1100);
  Run();
  EXPECT_EQ(Written(), (std::set<std::string>{"images_005.txt", "images_006.txt"}));
  // Set 0 is in the table and has a record, but it is never selected and gets no file.
  EXPECT_EQ(ImagetoolsCustomImageReportSelected, (std::vector<int32_t>{5, 6}));
  // 1002 lies 264 inches on: 0.0042 mi; GPS a quarter of the way between the fixes.
  EXPECT_EQ(File(5), (std::vector<std::string>{
                         kHeader,
                         "005000033101.jpg, +38.5000000,-121.5000000,       SEC-1,  1.000",
                         "005000033111.jpg, +38.5010000,-121.4990000,       SEC-1,  1.002",
                         "005000033121.jpg, +38.5020000,-121.4980000,       SEC-1,  1.004",
                         "005000033127.jpg, +38.5020000,-121.4980000,       SEC-1,  1.004",
                     }));
  // Frame 1100 is halfway between the fixes. The milepost starts again at 1.000, since it counts
  // from the start of each record.
  EXPECT_EQ(File(6), (std::vector<std::string>{kHeader, "006000036201.jpg, +38.6000000,-121.4000000,       SEC-2,  1.000"}));
  EXPECT_EQ(ErrorLogCount, 0);
  EXPECT_TRUE(script::Messages().empty());
  // Record 0 has no set, so the display goes to the start image of record 1.
  EXPECT_EQ(Displayed, (std::vector<std::array<int32_t, 3>>{{1000, -1, 5}})) << "back at the first record with a set";
}

TEST_F(CustomImageReportTest, GapsGiveNoLineAndAnImageOfTwoRecordsTakesTheFirst) {
  Record(0, 5, 1000, 1003, "FIRST");
  Record(1, 5, 1002, 1004, "SECOND");
  Record(2, 5, 1007, 1007, "THIRD");
  Sets({5});
  // Frames 1005 and 1006 have pictures too, so it is the lack of a record that keeps them out of
  // the file.
  for (int32_t f = 1000; f <= 1007; ++f) Picture(kLogCamera1, 5, f);
  // Frame 1003 belongs to both records and the lower index wins. Frame 1004 is only in the second,
  // 1005 in none, and set 6 has no record at all.
  EXPECT_EQ(FindRecordOfFrame(5, 1003), 0);
  EXPECT_EQ(FindRecordOfFrame(5, 1004), 1);
  EXPECT_EQ(FindRecordOfFrame(5, 1005), -1);
  EXPECT_EQ(FindRecordOfFrame(6, 1003), -1);
  Run();
  const std::vector<std::string> lines = File(5);
  ASSERT_EQ(lines.size(), 7u);  // 1000 .. 1004 and 1007
  EXPECT_EQ(lines[3].substr(0, 16), "005000033121.jpg");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 20), "       FIRST,  1.004");
  EXPECT_EQ(lines[5].substr(lines[5].size() - 20), "      SECOND,  1.004");
  EXPECT_EQ(lines[6].substr(0, 16), "005000033171.jpg");
}

TEST_F(CustomImageReportTest, PicturesWithoutDistanceOrPositionGoToTheErrorLog) {
  Record(0, 5, 1190, 1400, "LONG");  // the distances end at 1300
  Record(1, 9, 1000, 1000, "LOST");
  Sets({5, 9});
  GpsTable[1] = {1150, 38.65, -121.35, 0.0f, ""};  // positions up to 99 frames after the last fix
  // Frame 1200 is 50 past the last fix and gets its line. Frame 1260 is 110 past it and has no
  // position. Frame 1301 lies beyond the last distance.
  for (int32_t f : {1200, 1260, 1301}) Picture(kLogCamera1, 5, f);
  Run();
  const std::vector<std::string> lines = File(5);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 16), "005000040001.jpg");
  const std::string log = kvtest::ReadFile(DataPath + "Errors.txt");
  EXPECT_NE(log.find("ERROR. Cant Find GPS data for 00:00:42:00 Set: 5 Rec:1\r\n"), std::string::npos);
  EXPECT_NE(log.find("ERROR. Cant Calculate Distance Between 00:00:39:20 and 00:00:43:11 Set: 5 Rec:1\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("ERROR. Cant Load Image Distance Data for Set 9\r\n"), std::string::npos);
  // Frame 1301 has no position either but is logged once, for its distance. The frames of the
  // record without a picture are not logged.
  EXPECT_EQ(ErrorLogCount, 3);
  // The selection of set 9 failed, so no file was opened for it.
  EXPECT_FALSE(fs::exists(CustomImageReportFileName(CustomImageReportPath, 9)));
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|WARNING. Errors found. Read " + DataPath +
                                                         "Errors.txt for details."});
}

TEST_F(CustomImageReportTest, EscapeClosesTheFileAtTheNextTick) {
  Record(0, 5, 1000, 1100, "SEC-1");
  Sets({5});
  Picture(kLogCamera1, 5, 1000);
  StartCustomImageReport();
  // The first step writes the line of frame 1000; the stop flag then takes effect at the next
  // tick, far from the end of the record at 1100.
  CustomImageReportStep();
  CustomImageReportStop = 1;
  CustomImageReportStep();
  EXPECT_EQ(ImageReportRun.file, nullptr);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kCustomImageReportTimer));
  EXPECT_EQ(File(5).size(), 2u) << "what was written is in the file";
  // A stopped run also brings the display back, and does so once.
  EXPECT_EQ(Displayed.size(), 1u);
}

TEST_F(CustomImageReportTest, OnlySetZeroIsRefused) {
  Record(0, 0, 1000, 1010, "NOSET");
  Sets({0});
  StartCustomImageReport();
  // The refusal comes from the start itself, before a timer runs or a file is made.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. No sets loaded in database"});
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kCustomImageReportTimer));
  EXPECT_TRUE(Written().empty());
}

TEST_F(CustomImageReportTest, AFirstFileThatCannotBeOpenedEndsTheRun) {
  Record(0, 5, 1000, 1010, "SEC-1");
  Sets({5, 6});
  // The folder no/such does not exist, so opening the file of set 5 fails. That happens within the
  // start, and no timer is left to go on to set 6.
  CustomImageReportPath = dir_.path() + "no/such/images.txt";
  StartCustomImageReport();
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kCustomImageReportTimer));
  EXPECT_NE(kvtest::ReadFile(DataPath + "Errors.txt")
                .find("ERROR. Cant Open Target File " + dir_.path() + "no/such/images_005.txt for Set 5"),
            std::string::npos);
}

TEST_F(CustomImageReportTest, TheCommandStartsTheLogAndAsksTheName) {
  Record(0, 5, 1000, 1000, "SEC-1");
  Sets({5});
  Picture(kLogCamera1, 5, 1000);
  // An entry from before the command, so that a count of 0 afterwards proves the log was started
  // anew.
  AppendErrorLog("an old problem");
  // The answer has to be queued before the command, which asks for the file name while it runs.
  script::Push("FILE " + dir_.path() + "chosen.txt");
  MainWindowCommand(40292);
  EXPECT_EQ(CustomImageReportPath, dir_.path() + "chosen.txt");
  EXPECT_EQ(ErrorLogCount, 0);
  for (int ticks = 0; TimerRunning(MainWindowHandle, kCustomImageReportTimer) && ticks < 100; ++ticks)
    CustomImageReportStep();
  EXPECT_EQ(ImagetoolsCustomImageReportLines(kvtest::ReadFile(dir_.path() + "chosen_005.txt")).size(), 2u);
}

// The run's steps follow one another at once: its timer has no interval.
TEST_F(CustomImageReportTest, ItsStepsFollowOneAnotherWithoutWaiting) {
  Record(0, 5, 1000, 1003, "SEC-1");
  Sets({5});
  Picture(kLogCamera1, 5, 1000);
  StartCustomImageReport();
  int steps = 0;
  for (; TimerRunning(MainWindowHandle, kCustomImageReportTimer) && steps < 100; ++steps) {
    // Checked before every step, because a step could set the timer again with another interval.
    EXPECT_EQ(TimerInterval(MainWindowHandle, kCustomImageReportTimer), 0);
    CustomImageReportStep();
  }
  // With a single step the loop would have seen only the timer as first started, and nothing
  // between two steps.
  EXPECT_GT(steps, 1);
}

}  // namespace
