// The lane marks of a set and its file, the lane edges of an image, and the
// lane-edge lines with the wheel-path band ticks.
#include "distress/lane_marks.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <sys/stat.h>

#include <filesystem>

using namespace kv;

namespace {

// Checks how lane marks are read, looked up, changed and saved, and how the edges they give become
// overlay lines. The marks live in the global LaneMarkTable, while LaneMarksSet names the set they
// belong to and LaneMarksChanged tells whether they still need writing. The fixture clears these
// three around each test and puts back the paths and settings it replaced. A test fills the table
// directly or through a set's file in a temporary folder, then looks at the table, the file or the
// shared CurrentLaneEdges.
class LaneMarks : public kvtest::ScriptedTest {
 protected:
  // With PathMode 0 and both paths on the temporary folder, the files of set 1 and set 2 lie in
  // its subfolders "1" and "2". These are made here because saving marks into a folder that does
  // not exist fails.
  void SetUp() override {
    ScriptedTest::SetUp();
    dataPath_ = DataPath;
    setPath_ = SetPath;
    pathMode_ = PathMode;
    currentSet_ = CurrentSet;
    options_ = DistressOptions;
    folder7_ = CameraImageFolder[kLogCamera7];
    DataPath = SetPath = dir_.path();
    PathMode = 0;
    for (const char* set : {"1", "2"}) std::filesystem::create_directories(dir_.path() + set);
    LaneMarkTable.clear();
    LaneMarksSet = 0;
    LaneMarksChanged = 0;
    CurrentSet = 1;
  }
  void TearDown() override {
    DataPath = dataPath_;
    SetPath = setPath_;
    PathMode = pathMode_;
    CurrentSet = currentSet_;
    DistressOptions = options_;
    CameraImageFolder[kLogCamera7] = folder7_;
    LaneMarkTable.clear();
    LaneMarksSet = 0;
    LaneMarksChanged = 0;
    CurrentLaneEdges = LaneEdges{};
    ScriptedTest::TearDown();
  }
  // Set 2 gives "2/distress_marks.002": the folder takes the plain number, the extension three
  // digits.
  std::string MarksFile(int set) const { return dir_.path() + Format("%d/distress_marks.%03d", set, set); }
  // The lookup leaves its result in CurrentLaneEdges. The comparison is made in float because the
  // marks hold floats, and 0.1f widened to double is not 0.1.
  static void ExpectEdges(int32_t image, double left, double right) {
    LaneEdgesForImage(image);
    EXPECT_FLOAT_EQ(float(CurrentLaneEdges.left), float(left)) << image;
    EXPECT_FLOAT_EQ(float(CurrentLaneEdges.right), float(right)) << image;
  }

  kvtest::TempDir dir_;
  std::string dataPath_, setPath_, folder7_;
  int32_t pathMode_ = 0, currentSet_ = 0;
  DistressSettings options_;
};

TEST_F(LaneMarks, FileIsReadSortedAndWrittenBackInImageOrder) {
  // The marks stand in descending order with bare line feeds, so both the sorting on load and the
  // CR LF and six decimals of the save show up below.
  kvtest::WriteFile(MarksFile(1), "300 0.1 0.9\n100 0.2 0.8\n");
  LaneMarksChanged = 0;
  LoadLaneMarks(1);
  ASSERT_EQ(LaneMarkTable.size(), 2u);
  EXPECT_EQ(LaneMarkTable[0], (LaneMarkRecord{100, 0.2f, 0.8f}));
  EXPECT_EQ(LaneMarkTable[1], (LaneMarkRecord{300, 0.1f, 0.9f}));
  EXPECT_EQ(LaneMarksChanged, 0);
  // Loading leaves the flag at 0, so it is raised by hand to show that a successful save clears
  // it.
  LaneMarksChanged = 1;
  SaveLaneMarks(1);
  EXPECT_EQ(LaneMarksChanged, 0);
  EXPECT_EQ(kvtest::ReadFile(MarksFile(1)), "100 0.200000 0.800000\r\n300 0.100000 0.900000\r\n");
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(LaneMarks, LinesThatAreNoMarkArePassedOver) {
  // The first line has too few numbers, the third no image number, the fourth an image one above
  // the int32 range and the fifth a nan. An extra fourth number is ignored, so mark 7 stays. The
  // \x1a character ends the text, which keeps mark 8 and drops mark 9. The literal is split after
  // \x1a because the digit 9 would otherwise be read as part of the hex escape.
  const std::vector<LaneMarkRecord> marks =
      ParseLaneMarks("5 0.1\r\n7 0.2 0.8 9\r\nx 1 2\r\n2147483648 0.1 0.9\r\n-4 nan 0.5\r\n\r\n8 0.3 0.7\x1a" "9 0 1\r\n");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0], (LaneMarkRecord{7, 0.2f, 0.8f}));
  EXPECT_EQ(marks[1], (LaneMarkRecord{8, 0.3f, 0.7f}));
  // A missing file empties the table.
  LaneMarkTable = marks;
  LoadLaneMarks(2);
  EXPECT_TRUE(LaneMarkTable.empty());
}

TEST_F(LaneMarks, EdgesOfAnImageComeFromItsMarkOrTheNextOne) {
  LaneMarkTable = {{100, 0.1f, 0.9f}, {200, 0.2f, 0.7f}};
  ExpectEdges(100, 0.1, 0.9);
  ExpectEdges(150, 0.2, 0.7);
  ExpectEdges(200, 0.2, 0.7);
  // Image 50 gets the full width 0 to 1 although mark 100 follows it: the next mark serves only
  // images that lie after the first one. Image 250 has no mark after it.
  ExpectEdges(50, 0.0, 1.0);
  ExpectEdges(250, 0.0, 1.0);
}

TEST_F(LaneMarks, SettingAnEdgeReplacesTheImagesMarkAndRemovesItsWhiteLines) {
  CameraImageFolder[kLogCamera7] = dir_.path() + "cam7/";
  const std::string picture = ImageFilePath(kLogCamera7, 1, 3605);
  // The white-line file is the picture's name with its four-character extension replaced by
  // "w.txt". The assertion below pins the camera digit before it, so the test cannot pass by
  // looking at some other file.
  const std::string whiteLines = picture.substr(0, picture.size() - 4) + "w.txt";
  ASSERT_EQ(whiteLines.substr(whiteLines.size() - 6), "7w.txt");
  std::filesystem::create_directories(std::filesystem::path(whiteLines).parent_path());
  kvtest::WriteFile(whiteLines, "white lines");
  SetLaneMarksForImage(3605, 0.1, 0.9);
  // The lower image is set second, so the table order checked below comes from sorting and not
  // from the order of the calls.
  SetLaneMarksForImage(1000, 0.3, 0.6);
  EXPECT_FALSE(FileExists(whiteLines));
  EXPECT_EQ(LaneMarksChanged, 1);
  LaneMarksChanged = 0;
  SetLaneMarksForImage(3605, 0.15, 0.85);
  EXPECT_EQ(LaneMarksChanged, 1);
  ASSERT_EQ(LaneMarkTable.size(), 2u);
  EXPECT_EQ(LaneMarkTable[0], (LaneMarkRecord{1000, 0.3f, 0.6f}));
  EXPECT_EQ(LaneMarkTable[1], (LaneMarkRecord{3605, 0.15f, 0.85f}));
}

TEST_F(LaneMarks, AFullTableTakesNoMoreMarks) {
  std::string text;
  // This makes one line more than fits, counting down from the capacity to 0. The limit applies in
  // file order before sorting, so it is image 0, on the last line, that drops out.
  for (int i = 0; i <= kLaneMarkCapacity; ++i) text += Format("%d 0.1 0.9\n", kLaneMarkCapacity - i);
  EXPECT_EQ(int32_t(ParseLaneMarks(text).size()), kLaneMarkCapacity);
  kvtest::WriteFile(MarksFile(1), text);
  LoadLaneMarks(1);
  ASSERT_EQ(int32_t(LaneMarkTable.size()), kLaneMarkCapacity);
  EXPECT_EQ(LaneMarkTable.front().image, 1);  // mark 0 was the one left over
  // Image -5 would sort to the front, so a front that is still 1 shows that the full table refused
  // it without pushing another mark out.
  SetLaneMarksForImage(-5, 0.2, 0.8);
  EXPECT_EQ(int32_t(LaneMarkTable.size()), kLaneMarkCapacity);
  EXPECT_EQ(LaneMarkTable.front().image, 1);
  SetLaneMarksForImage(7, 0.25, 0.75);  // an existing mark still changes
  EXPECT_EQ(LaneMarkTable[6], (LaneMarkRecord{7, 0.25f, 0.75f}));
}

TEST_F(LaneMarks, MarksThatCannotBeWrittenAreSaidAndStayChanged) {
  LoadLaneMarks(1);
  SetLaneMarksForImage(100, 0.1, 0.9);
  std::filesystem::remove_all(dir_.path() + "1");
  SaveLaneMarks(1);
  // The flag must survive a failed write, or the next save would have no sign that these marks are
  // still unwritten.
  EXPECT_EQ(LaneMarksChanged, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Can't write " + MarksFile(1));
  // Once the folder is back the next save writes them.
  std::filesystem::create_directories(dir_.path() + "1");
  SaveLaneMarks(1);
  EXPECT_EQ(LaneMarksChanged, 0);
  EXPECT_EQ(kvtest::ReadFile(MarksFile(1)), "100 0.100000 0.900000\r\n");
}

TEST_F(LaneMarks, MarksGoToTheSetTheyWereReadFor) {
  kvtest::WriteFile(MarksFile(2), "50 0.3 0.7\r\n");
  LoadLaneMarks(1);
  SetLaneMarksForImage(100, 0.1, 0.9);
  // The caller has another set on show (and its folder as SetPath).
  CurrentSet = 2;
  SetPath = dir_.path() + "elsewhere/";
  // The argument names set 2, but the marks held were read for set 1 and go to that set's file.
  // File 2 keeps its short "0.3 0.7" text, which a rewrite would have turned into six decimals.
  SaveLaneMarks(2);
  EXPECT_EQ(LaneMarksChanged, 0);
  EXPECT_EQ(kvtest::ReadFile(MarksFile(1)), "100 0.100000 0.900000\r\n");
  EXPECT_EQ(kvtest::ReadFile(MarksFile(2)), "50 0.3 0.7\r\n");
  // The edges of set 2's images are not looked up in set 1's marks.
  ExpectEdges(100, 0.0, 1.0);
  CurrentSet = 1;
  ExpectEdges(100, 0.1, 0.9);
  // A mark of the set on show: the marks held are saved, the set's own read.
  SetLaneMarksForImage(150, 0.2, 0.8);
  CurrentSet = 2;
  SetLaneMarksForImage(60, 0.2, 0.8);
  EXPECT_EQ(LaneMarksSet, 2);
  EXPECT_EQ(kvtest::ReadFile(MarksFile(1)), "100 0.100000 0.900000\r\n150 0.200000 0.800000\r\n");
  // The same rule the other way round: the table now holds set 2's marks, so they go to file 2
  // although set 1 is asked for.
  SaveLaneMarks(1);
  EXPECT_EQ(kvtest::ReadFile(MarksFile(2)), "50 0.300000 0.700000\r\n60 0.200000 0.800000\r\n");
}

// ---------------------------------------------------------------------------
// The ticks and lines

void ExpectFractions(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST_F(LaneMarks, BandTicksOfTheLineScanWindow) {
  // The bands take 9 feet, three of 3 feet. The lane is 0.8 x 12 = 9.6 feet, which leaves a margin
  // of 0.3 feet on either side: 0.1 + 0.3 / 12 = 0.125, then steps of 3 / 12.
  ExpectFractions(LinescanBandTicks(0.1, 0.9, 12.0), {0.125, 0.375, 0.625, 0.875});
  // From the right edge when the left one is 0.02 or less.
  ExpectFractions(LinescanBandTicks(0.0, 0.8, 12.0), {0.775, 0.525, 0.275, 0.025});
  // A left edge of exactly 0.02 still counts from the right: 0.78 x 12 = 9.36 feet, margin 0.18,
  // so 0.8 - 0.015 = 0.785.
  ExpectFractions(LinescanBandTicks(0.02, 0.8, 12.0), {0.785, 0.535, 0.285, 0.035});
  // A lane narrower than the bands: no margin tick, and no tick beyond the other edge.
  ExpectFractions(LinescanBandTicks(0.1, 0.6, 12.0), {0.35});
  ExpectFractions(LinescanBandTicks(0.0, 0.5, 12.0), {0.25});
  // An uncalibrated width gives no ticks.
  EXPECT_TRUE(LinescanBandTicks(0.1, 0.9, 0.0).empty());
}

TEST_F(LaneMarks, BandTicksOfTheImageWindow) {
  ExpectFractions(ImageWindowBandTicks(12.0), {1.5 / 12, 4.5 / 12, 7.5 / 12, 10.5 / 12});
  // At 8 feet the margin would be negative and becomes 0. The last tick, 9 / 8, lies past the edge
  // and is kept, unlike in the line-scan window. A width of 0 counts as 12 feet.
  ExpectFractions(ImageWindowBandTicks(8.0), {0.0, 3.0 / 8, 6.0 / 8, 9.0 / 8});
  ExpectFractions(ImageWindowBandTicks(0.0), ImageWindowBandTicks(12.0));
}

struct Stroke {
  int x1, y1, x2, y2;
};

// Items are compared in order, so the sequence in which lines and ticks are appended matters too.
// The size is asserted first to keep the indexing within the items.
void ExpectStrokes(const std::vector<OverlayItem>& items, const std::vector<Stroke>& want, uint32_t colour) {
  ASSERT_EQ(items.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(items[i].kind, OverlayItem::kLine) << i;
    EXPECT_EQ(items[i].x1, want[i].x1) << i;
    EXPECT_EQ(items[i].y1, want[i].y1) << i;
    EXPECT_EQ(items[i].x2, want[i].x2) << i;
    EXPECT_EQ(items[i].y2, want[i].y2) << i;
    EXPECT_TRUE(items[i].dashed) << i;
    EXPECT_EQ(items[i].colour, colour) << i;
  }
}

TEST_F(LaneMarks, LinesAndTicksOverTheLineScanWindow) {
  OverlayView view;
  view.linescanExists = true;
  view.linescanWidth = 1024;
  view.linescanHeight = 500;
  view.imageWidth = 640;
  view.imageHeight = 480;
  view.calibratedWidth = 16.0;  // a lane of 12 feet between the edges
  LaneMarkTable = {{100, 0.125f, 0.875f}, {200, -0.5f, 0.9f}};
  std::vector<OverlayItem> image, linescan;
  WheelPathLinesOn = 0;
  BuildLaneEdgeLines(view, 100, 12.0, image, linescan);
  EXPECT_TRUE(linescan.empty());
  WheelPathLinesOn = 1;
  BuildLaneEdgeLines(view, 100, 12.0, image, linescan);
  EXPECT_TRUE(image.empty());
  // The edges are 0.125 x 1024 = 128 and, one pixel short of 0.875 x 1024, 895. The margin is 1.5
  // of 16 feet, so the first tick is at (0.125 + 0.09375) x 1024 = 224 and the others follow 192
  // pixels apart. A tick is a tenth of the height, at top and bottom.
  std::vector<Stroke> want = {{128, 0, 128, 500}, {895, 0, 895, 500}};
  for (int x : {224, 416, 608, 800}) {
    want.push_back({x, 0, x, 50});
    want.push_back({x, 450, x, 500});
  }
  ExpectStrokes(linescan, want, 0x0000FF);
  // Without a calibrated width the edges only.
  linescan.clear();
  view.calibratedWidth = 0.0;
  BuildLaneEdgeLines(view, 100, 12.0, image, linescan);
  ExpectStrokes(linescan, {{128, 0, 128, 500}, {895, 0, 895, 500}}, 0x0000FF);
  // An edge below 0: nothing.
  linescan.clear();
  BuildLaneEdgeLines(view, 200, 12.0, image, linescan);
  EXPECT_TRUE(linescan.empty());
  // Without the line-scan window, the image window's ticks from "LW".
  view.linescanExists = false;
  // With 8 feet the ticks stand at 0, 3/8, 6/8 and 9/8 of 640 pixels. The last one, 720, is still
  // listed although it lies beyond the image width.
  BuildLaneEdgeLines(view, 100, 8.0, image, linescan);
  EXPECT_TRUE(linescan.empty());
  ExpectStrokes(image,
                {{0, 0, 0, 48}, {0, 432, 0, 480}, {240, 0, 240, 48}, {240, 432, 240, 480}, {480, 0, 480, 48},
                 {480, 432, 480, 480}, {720, 0, 720, 48}, {720, 432, 720, 480}},
                0x000000);
}

}  // namespace
