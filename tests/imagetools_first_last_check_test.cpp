// The first and last image check over the marked records, with a recording
// display in place of the image windows: what each display showed and which
// cameras loaded decide the lines of "noimage.rep".
#include "app/main_window.h"
#include "imagetools/first_last_check.h"
#include "imaging/services.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

namespace fs = std::filesystem;

// Comparable as a whole, so a test can check the calls, their order and their arguments with one
// vector.
struct DisplayCall {
  int32_t image;
  int neighbour;
  int32_t set;
  int mode;
  friend bool operator==(const DisplayCall&, const DisplayCall&) = default;
};

std::vector<DisplayCall> ImagetoolsFirstLastCheckCalls;
// What the display does for an image: its result, the image it leaves on
// show and the load result of each camera 1 to 7.
struct ImagetoolsFirstLastCheckShown {
  int result = 0;
  int32_t onShow = 0;  // 0: the image asked for
  std::array<int32_t, 7> status{1, 1, 1, 1, 1, 1, 1};
};
// While this is empty, the display uses the defaults above; SetUp and TearDown empty it, so no
// lambda outlives the locals it captures by reference.
std::function<ImagetoolsFirstLastCheckShown(int32_t image, int32_t set)> Display;

// Each call is recorded, failing ones too. On a failure it returns before setting CurrentImage and
// CameraLoadStatus, so both keep the values of the display before.
int RecordingDisplay(int32_t image, int neighbour, int32_t set, int mode) {
  ImagetoolsFirstLastCheckCalls.push_back({image, neighbour, set, mode});
  const ImagetoolsFirstLastCheckShown s = Display ? Display(image, set) : ImagetoolsFirstLastCheckShown{};
  if (s.result != 0) return s.result;
  CurrentImage = s.onShow != 0 ? s.onShow : image;
  CameraLoadStatus = s.status;
  return 0;
}

class FirstLastCheckTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    RoadSectionDbName = "ROADS.sec";
    RoadSectionCount = 0;
    ImagetoolsFirstLastCheckCalls.clear();
    Display = nullptr;
    savedShown_ = CameraShown;
    // Index 0 is camera 1, so cameras 3, 4 and 8 are hidden.
    CameraShown = {1, 1, 0, 0, 1, 1, 1, 0};
    savedWindows_ = ImageWindowOpenFlags;
    ImageWindowOpenFlags.digitalImage = ImageWindowOpenFlags.lineScan = ImageWindowOpenFlags.backView = 1;
    saved_ = FirstLastCheckCalls;
    // From here on the check runs without image windows; the test reads the calls and the report.
    FirstLastCheckCalls.displayImages = &RecordingDisplay;
  }
  void TearDown() override {
    FirstLastCheckCalls = saved_;
    CameraShown = savedShown_;
    ImageWindowOpenFlags = savedWindows_;
    Display = nullptr;
    RoadSectionCount = 0;
    ScriptedTest::TearDown();
  }
  static void Record(int i, int32_t set, int32_t start, int32_t end) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = {};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    RoadSectionCount = std::max(RoadSectionCount, i + 1);
  }
  static void Mark(int first, int last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
  }
  std::string Report() const { return kvtest::ReadFile(NoImageReportPath()); }
  // The records are given as the report counts them, from 1, so Mark(0, 3) goes with FirstLine(1,
  // 4).
  std::string FirstLine(int from, int to) const {
    return "  Checking First/Last Image for Records " + std::to_string(from) + " to " + std::to_string(to) +
           " of DB=" + DataPath + "ROADS.sec\n";
  }

  kvtest::TempDir dir_;
  FirstLastCheckCallTable saved_{};
  std::array<int32_t, 8> savedShown_{};
  ImageWindowFlags savedWindows_{};
};

// Fixes the two displays of a record: the start image with neighbour 0, then the end image with
// -1, so that a search goes backwards from the end.
TEST_F(FirstLastCheckTest, EveryPictureLoadingLeavesOnlyTheFirstLineAndNoMessage) {
  Record(0, 4, 1800, 1950);
  Mark(0, 0);
  CheckFirstLastImages();
  EXPECT_EQ(Report(), FirstLine(1, 1));
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(ImagetoolsFirstLastCheckCalls, (std::vector<DisplayCall>{{1800, 0, 4, 0}, {1950, -1, 4, 0}}));
}

// The line appears only when the image on show lies more than 100 frames after the one asked for:
// 1901 is reported for 1800 and 1900 is not. An earlier image, 1700, gives no line. At 30 frames a
// second 1901 is 63 seconds and 11 frames, 00:01:03:11.
TEST_F(FirstLastCheckTest, AFirstImageShownFarLaterNamesTheImageOnShow) {
  const struct {
    int32_t onShow;
    bool reported;
  } cases[] = {{1950, true}, {1901, true}, {1900, false}, {1700, false}};
  for (const auto& c : cases) {
    Record(0, 4, 1800, 2100);
    Mark(0, 0);
    Display = [&](int32_t image, int32_t) { return ImagetoolsFirstLastCheckShown{0, image == 1800 ? c.onShow : 0}; };
    script::ClearMessages();
    CheckFirstLastImages();
    const std::string line = "    1 First Image 00:01:00:00 End=00:01:10:00. Rec=    1 Set=4 Closest=" +
                             std::string(c.onShow == 1950 ? "00:01:05:00" : "00:01:03:11") + "\n";
    EXPECT_EQ(Report(), FirstLine(1, 1) + (c.reported ? line : "")) << c.onShow;
    EXPECT_EQ(script::Messages().size(), c.reported ? 1u : 0u) << c.onShow;
  }
}

// All seven cameras fail, yet only 1, 2, 5, 6 and 7 give lines, numbered without gaps. A line
// needs both the camera shown and its window open, so closing the remaining windows leaves only
// the heading.
TEST_F(FirstLastCheckTest, OnlyShownCamerasAreReported) {
  Record(0, 4, 1800, 1950);
  Mark(0, 0);
  // Every camera fails at the end image; cameras 3, 4 and 8 are not shown.
  Display = [](int32_t image, int32_t) {
    ImagetoolsFirstLastCheckShown s;
    if (image == 1950) s.status = {-1, -1, -1, -1, -1, -1, -1};
    return s;
  };
  CheckFirstLastImages();
  EXPECT_EQ(Report(), FirstLine(1, 1) +
                          "    1 Last  Perspec. Image 00:01:05:00 Not found. Rec=    1 Set=4\n"
                          "    2 Last  Shoulder Image 00:01:05:00 Not found. Rec=    1 Set=4\n"
                          "    3 Last  Lf.Shldr Image 00:01:05:00 Not found. Rec=    1 Set=4\n"
                          "    4 Last  BackView Image 00:01:05:00 Not found. Rec=    1 Set=4\n"
                          "    5 Last Surface Image 00:01:05:00 Not found. Rec=    1 Set=4\n");
  CameraShown[5] = 0;  // the rear view window closed
  CheckFirstLastImages();
  EXPECT_EQ(Report().find("BackView"), std::string::npos);
  // Closed windows draw nothing: their cameras are not reported.
  ImageWindowOpenFlags.digitalImage = ImageWindowOpenFlags.lineScan = 0;
  CheckFirstLastImages();
  EXPECT_EQ(Report(), FirstLine(1, 1));
}

// Neither record reaches the display, yet the heading still names the marked range, 1 to 2.
TEST_F(FirstLastCheckTest, RecordsWithoutASetOrStartImageGiveNoLineButCountInTheRange) {
  Record(0, 0, 1800, 1950);
  Record(1, 4, 0, 1950);
  Mark(0, 1);
  CheckFirstLastImages();
  EXPECT_EQ(Report(), FirstLine(1, 2));
  EXPECT_TRUE(ImagetoolsFirstLastCheckCalls.empty());
  EXPECT_TRUE(script::Messages().empty());
}

// The problem number runs on across records. Record 2 gives one line for each of its two displays
// and does not end the run; record 4 has no problem and no line.
TEST_F(FirstLastCheckTest, ARunOverSeveralRecordsNumbersItsProblemsThrough) {
  Record(0, 4, 1800, 1950);
  Record(1, 9, 3000, 3100);  // its set cannot be loaded
  Record(2, 4, 2000, 2300);
  Record(3, 4, 2400, 2500);
  Mark(0, 3);
  Display = [](int32_t image, int32_t set) {
    ImagetoolsFirstLastCheckShown s;
    if (set == 9) s.result = 1;
    if (image == 1800) s.status = {1, -1, 1, 1, 1, 1, -1};
    // 160 frames after the image asked for, so over the limit of 100: 2160 is 72 seconds, written
    // as 00:01:12:00.
    if (image == 2000) s.onShow = 2160;
    if (image == 2300) s.status = {-1, 1, 1, 1, 1, 1, 1};
    return s;
  };
  CheckFirstLastImages();
  EXPECT_EQ(Report(), FirstLine(1, 4) +
                          "    1 First Shoulder Image 00:01:00:00 Not found. Rec=    1 Set=4\n"
                          "    2 First Pavement Surface Image 00:01:00:00 Not found. Rec=    1 Set=4\n"
                          "    3 First Image 00:01:40:00 Not found. Rec=    2 Set=9 Check Sensor/Distance Data.\n"
                          "    4 End   Image 00:01:43:10 Not found. Rec=    2 Set=9 Check Sensor/Distance Data.\n"
                          "    5 First Image 00:01:06:20 End=00:01:16:20. Rec=    3 Set=4 Closest=00:01:12:00\n"
                          "    6 Last  Perspec. Image 00:01:16:20 Not found. Rec=    3 Set=4\n");
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Errors Found. Open " + DataPath + "noimage.rep to see results"});
}

// The report is created before the first display, so a folder that does not exist stops the check
// with one message and no image changes on screen.
TEST_F(FirstLastCheckTest, AReportThatCannotBeCreatedIsSaidAndNothingIsShown) {
  DataPath = dir_.path() + "no/such/";
  Record(0, 4, 1800, 1950);
  Mark(0, 0);
  CheckFirstLastImages();
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Cant create file " + DataPath + "noimage.rep"});
  EXPECT_TRUE(ImagetoolsFirstLastCheckCalls.empty());
}

// The first display already sets both marks to record 0. The check still reaches record 1, so it
// must take the range before it shows anything. The fifth call comes from the command, not from
// the check.
TEST_F(FirstLastCheckTest, TheCommandShowsTheLastEndImageAgainAfterARange) {
  Record(0, 4, 1800, 1950);
  Record(1, 4, 2000, 2100);
  Mark(0, 1);
  // A display makes its record current, as a record selection does.
  Display = [](int32_t image, int32_t) {
    CurrentRecord = SelectionEndRecord = image >= 2000 ? 1 : 0;
    return ImagetoolsFirstLastCheckShown{};
  };
  MainWindowCommand(40187);
  EXPECT_EQ(Report(), FirstLine(1, 2));
  ASSERT_EQ(ImagetoolsFirstLastCheckCalls.size(), 5u);
  EXPECT_EQ(ImagetoolsFirstLastCheckCalls[3], (DisplayCall{2100, -1, 4, 0}));
  EXPECT_EQ(ImagetoolsFirstLastCheckCalls[4], (DisplayCall{2100, -1, 4, 0})) << "the last end image once more";
  // One record marked: nothing after the check.
  ImagetoolsFirstLastCheckCalls.clear();
  // Marked again because the run before left record 1 current. The two calls are the record's
  // start and end images.
  Mark(0, 0);
  MainWindowCommand(40187);
  EXPECT_EQ(ImagetoolsFirstLastCheckCalls.size(), 2u);
}

}  // namespace
