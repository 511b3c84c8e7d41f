// The image exports along the marked records: the GPS-named thumbnails and
// the front pictures by road and milepoint, over a small set made here
// (image-distance table, camera logs, pictures on disk), with their dialogs.
#include "imagetools/custom_export.h"
#include "imagetools/export_walk.h"
#include "imagetools/gps_export.h"
#include "imagetools/image_library.h"
#include "imagetools/settings.h"
#include "imaging/image_lib.h"
#include "platform/script.h"
#include "platform/text.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"
#include "viewer/location_status.h"

#include <QImage>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace kv;

namespace {

namespace fs = std::filesystem;

// The tests write frames as plain numbers counted from 1000, and SetUp puts the set's folder and
// log under a literal "1" and "001", so neither constant can change without those.
constexpr int32_t kFirstFrame = 1000;
constexpr int32_t kImagetoolsExportSet = 1;

// Splits at line feeds and drops one carriage return before each. Text after the last line feed is
// not returned, so an unterminated last line shows up as one line too few.
std::vector<std::string> ImagetoolsExportLines(const std::string& path) {
  std::vector<std::string> out;
  std::string text = kvtest::ReadFile(path), line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

// Counts lines, not occurrences: a line holding the text twice still adds 1.
int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// The exports work on program-wide tables and settings, so the fixture sets them before each test
// and puts the call table back after it. A test first sets the logs, records, marks and choices,
// then runs an export, then reads the report, the lists and the messages.
class ImageExportTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The paths are joined by plain concatenation, here and in the tests, so each has to end in a
    // slash.
    DataPath = SetPath = dir_.path() + "DATA/";
    fs::create_directories(DataPath + "1");
    exportFolder_ = dir_.path() + "out/";
    ExportPath = exportFolder_;
    PathMode = 0;
    MetricUnits = 0;
    ReportOptions.sensorReportUnchkUseMileDistanceChkUseMPRef = 0;
    ReportOptions.sensorReportStartEndDistanceColumnsCheckBox = 1;
    ImageToolOptions = {};
    // 264 ft is 3168 inches or 0.05 mile, which is why neighbouring steps in the expected names
    // differ by 0.050.
    ImageToolOptions.customImageExportDistanceFeet = 264.0;
    // Smaller than the 160 by 120 pictures that Log writes, so a scaled thumbnail can be told from
    // a plain copy.
    for (auto& s : ImageExportSettings.thumbnails) s = {40, 30};
    LinescanFlipped = {0, 0};
    GpsTable.clear();
    GpsCount = 0;
    CountyTable.clear();
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    for (auto& f : CameraImageFolder) f = DataPath;
    RoadSectionCount = 0;
    // Taken before selectSet is replaced below; in the other order TearDown would put the
    // replacement back.
    saved_ = ImageExportCalls;
    // Loads nothing: it accepts the one set and makes it current. For another set it returns 1 and
    // leaves CurrentSet alone, which the test of a failing set relies on.
    ImageExportCalls.selectSet = [](int32_t set, int32_t) {
      if (set != kImagetoolsExportSet) return 1;
      CurrentSet = set;
      return 0;
    };
    ImgClearCache();
    // One frame every 11 ft: 264 ft is 24 frames.
    Distances(132, 400);
    // The set's image log under the one data path.
    kvtest::WriteFile(DataPath + "1/log_road.001", "");
  }
  void TearDown() override {
    ImageExportCalls = saved_;
    ImageDistanceCount = 0;
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), {});
    RoadSectionCount = 0;
    CurrentSet = 0;
    ScriptedTest::TearDown();
  }

  // The image-distance table: frames from kFirstFrame, spacing inches apart.
  static void Distances(int32_t spacing, int32_t frames, int32_t breakAfter = -1) {
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), {});
    int32_t n = 0;
    for (int32_t i = 0; i < frames; ++i) {
      ImageDistanceTable[size_t(n++)] = {kFirstFrame + i, i * spacing};
      if (i == breakAfter) ImageDistanceTable[size_t(n++)] = {-1, -1};
    }
    ImageDistanceCount = n;
    // Cleared with the table, so that nothing looked up in the former one carries over.
    SetLookupResults = {};
  }
  // A camera log of the frames, with a small picture of each on disk.
  void Log(int log, const std::vector<int32_t>& frames, bool pictures = true) {
    ImageLogTable& t = ImageLogTables[size_t(log)];
    t.entries.clear();
    for (int32_t f : frames) {
      t.entries.push_back({f});
      if (!pictures) continue;
      const std::string path = ImageFilePath(log, kImagetoolsExportSet, f);
      fs::create_directories(fs::path(path).parent_path());
      QImage img(160, 120, QImage::Format_RGB32);
      // Red follows the frame and green the log, so that pictures of nearby frames differ when
      // files are compared: frame 1000 has red 232, frame 1024 has red 0. Frames 256 apart in one
      // log look the same.
      img.fill(QColor(f % 256, 40 * log % 256, 90));
      Bitmap b;
      ImgCreateBitmap(b, 160, 120, 24);
      b.pixels = img;
      // A failed assertion leaves only this helper, with count still at its former value; the
      // calling test goes on.
      ASSERT_EQ(ImgSaveFile(path, b, 10), kImgSuccess);
    }
    t.count = int32_t(t.entries.size());
  }
  // The end is included when a step lands on it. The step must be above 0, or the loop does not
  // advance.
  static std::vector<int32_t> Every(int32_t from, int32_t to, int32_t step = 1) {
    std::vector<int32_t> v;
    for (int32_t f = from; f <= to; f += step) v.push_back(f);
    return v;
  }
  // A record of the set from start to end image, svyFeet long, posts from 1.0 up.
  static RoadSectionRecord& Record(int i, int32_t start, int32_t end, int32_t svyInches, const char* road = "US_75") {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = {};
    SetTextMember(r.Road, road);
    r.Set = kImagetoolsExportSet;
    r.StartImage = start;
    r.EndImage = end;
    // Surveyed length in inches: 12000 is 1000 ft.
    r.Svy = svyInches;
    // The two pairs of posts differ, 1 to 2 and 5 to 6, so the milepoint in a file name tells
    // which pair the export used.
    r.FDiPost = 1.0f;
    r.TDiPost = 2.0f;
    r.FRfPost = 5.0f;
    r.TRfPost = 6.0f;
    r.DD = 'N';
    r.D = 'E';
    r.LN = 1;
    r.Co = 57;
    // The count only grows here; SetUp brings it back to 0, so records of an earlier test do not
    // count.
    RoadSectionCount = std::max(RoadSectionCount, i + 1);
    return r;
  }
  // Both ends belong to the range and count from 0, while the report's "DB line" counts from 1.
  static void Mark(int first, int last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
  }
  std::vector<std::string> Report() const { return ImagetoolsExportLines(exportFolder_ + "exportim.rep"); }
  std::vector<std::string> Listed(const std::string& road) const {
    return ImagetoolsExportLines(exportFolder_ + road + "/file_order.txt");
  }
  // Clears the choices of all seven cameras first, because they are globals that outlast a test.
  // The keep-full-size choices are not touched.
  static void ChooseOnly(std::initializer_list<int> cameras, bool textA = false, bool textB = false) {
    for (int c = 1; c <= 7; ++c) ThumbnailCameraChoice(c) = 0;
    for (int c : cameras) ThumbnailCameraChoice(c) = 1;
    ThumbnailTextChoice('A') = textA ? 1 : 0;
    ThumbnailTextChoice('B') = textB ? 1 : 0;
  }

  kvtest::TempDir dir_;
  std::string exportFolder_;
  ImageExportCallTable saved_{};
  // Copies the table when the fixture is built, before SetUp clears it, and covers the table only:
  // GpsCount has to be reset separately.
  kvtest::Restore<std::vector<GpsEntry>> gps_{GpsTable};
};

// --- Finding a camera's frame.

TEST_F(ImageExportTest, FindFrameAtOrAfterGivesTheFrameOrTheNextWithinTheLog) {
  Log(kLogCamera2, {1010, 1020, 1030}, false);
  const struct {
    int32_t wanted, frame;
  } cases[] = {{1009, 0}, {1010, 1010}, {1011, 1020}, {1020, 1020}, {1029, 1030}, {1030, 1030}, {1031, 0}};
  for (const auto& c : cases) EXPECT_EQ(FindFrameAtOrAfter(kLogCamera2, c.wanted), c.frame) << c.wanted;
  EXPECT_EQ(FindFrameAtOrAfter(kLogCamera5, 1010), 0) << "an empty log";
}

// --- The walk along a record.

TEST_F(ImageExportTest, StepsFallEvery264FeetAndAStepExactlyAtTheSurveyedLengthIsWritten) {
  Log(kLogCamera1, Every(1000, 1399));
  const struct {
    int32_t svyInches;
    std::vector<std::string> milepoints;
  } cases[] = {
      {12000, {"1.000", "1.050", "1.100", "1.150"}},  // 1000 ft: 0, 264, 528, 792
      {9504, {"1.000", "1.050", "1.100", "1.150"}},   // the last step exactly at Svy
      {9503, {"1.000", "1.050", "1.100"}},
  };
  for (const auto& c : cases) {
    // The folder's whole content is compared below, so files of the case before must be gone.
    fs::remove_all(exportFolder_);
    Record(0, 1000, 1399, c.svyInches);
    Mark(0, 0);
    RunCustomImageExport();
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(exportFolder_)) written.insert(e.path().filename().string());
    std::set<std::string> expected{"exportim.rep"};
    for (const std::string& mp : c.milepoints) expected.insert(CustomExportFileName("US_75", ParseDouble(mp), 'N'));
    // Comparing whole sets also catches a file too many. The report is among them because it is
    // created even when it stays empty.
    EXPECT_EQ(written, expected) << c.svyInches;
    // Each copy is the camera-1 picture of its step's frame: 1000, 1024, 1048, 1072.
    EXPECT_EQ(kvtest::ReadFile(exportFolder_ + CustomExportFileName("US_75", 1.05, 'N')),
              kvtest::ReadFile(ImageFilePath(kLogCamera1, kImagetoolsExportSet, 1024)));
    EXPECT_TRUE(Report().empty());
    EXPECT_TRUE(script::Messages().empty());
  }
}

// A thumbnail is written only when the step's frame differs from the one written last. The step at
// 1.100 finds 1050 again and gives nothing, so 1100 is listed under 1.150. Record 2 then begins
// with 1100, already written, and adds only 1150.
TEST_F(ImageExportTest, AFrameSharedByTwoStepsOrTwoNeighbouringRecordsIsWrittenOnce) {
  // Steps at 1000, 1024, 1048, 1072 of record 1 find 1000, 1050, 1050, 1100;
  // record 2 starts at 1100.
  Log(kLogCamera1, {1000, 1050, 1100, 1150, 1200});
  Record(0, 1000, 1100, 12000);
  Record(1, 1100, 1200, 3168);  // steps at 1100 and 1124 (frame 1150)
  Mark(0, 1);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  const std::vector<std::string> listed = Listed("US-75");
  // Counted from the list and not from the folder: both records have the same road, posts and
  // letters, so the entries for 1050 and 1150 carry the same name.
  ASSERT_EQ(listed.size(), 4u);  // 1000, 1050, 1100 (once for both records), 1150
  EXPECT_NE(listed[0].find("_1.000_N_E_1_1.jpg"), std::string::npos) << listed[0];
  EXPECT_NE(listed[1].find("_1.050_N_E_1_1.jpg"), std::string::npos) << listed[1];
  EXPECT_NE(listed[2].find("_1.150_N_E_1_1.jpg"), std::string::npos) << listed[2];
  EXPECT_NE(listed[3].find("_1.050_N_E_1_1.jpg"), std::string::npos) << "record 2's second step" << listed[3];
  for (const std::string& name : listed) EXPECT_TRUE(fs::exists(exportFolder_ + "US-75/" + name)) << name;
  EXPECT_TRUE(Report().empty());
}

// The check for a repeated frame must take the set into account: both records show frame 1000, and
// comparing frame numbers alone would lose the second picture.
TEST_F(ImageExportTest, TheSameFrameNumberOfAnotherSetIsAnotherPictureAndIsWritten) {
  Log(kLogCamera1, {1000, 1100});
  Record(0, 1000, 1000, 0);
  Record(1, 1000, 1000, 0).Set = 2;
  // Accepts every set and loads no tables, so both sets are walked with the same camera log.
  ImageExportCalls.selectSet = [](int32_t set, int32_t) {
    CurrentSet = set;
    return 0;
  };
  // Both sets show frame 1000 (the pictures of set 2 lie in its own folder).
  const std::string other = ImageFilePath(kLogCamera1, 2, 1000);
  fs::create_directories(fs::path(other).parent_path());
  fs::copy_file(ImageFilePath(kLogCamera1, kImagetoolsExportSet, 1000), other);
  // A road of its own gives set 2 a folder and a list of its own, so the two pictures are counted
  // apart.
  SetTextMember(RoadSectionTable[1].Road, "SR_7");
  Mark(0, 1);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(Listed("US-75").size(), 1u);
  EXPECT_EQ(Listed("SR-7").size(), 1u);
}

// Camera 2's log begins at 1030, so both of its lookups give 0, and each step adds a line for it.
// Camera 1 still writes both steps, since one camera's failure does not end the step for the
// others.
TEST_F(ImageExportTest, AStepOutsideACamerasLogIsReportedAndTheOtherCamerasAreWritten) {
  Log(kLogCamera1, Every(1000, 1100));
  Log(kLogCamera2, Every(1030, 1100));  // begins after the first step
  Record(0, 1000, 1100, 3168);          // steps at 1000 and 1024
  Mark(0, 0);
  ChooseOnly({1, 2});
  RunGpsNamedThumbnailExport();
  const std::vector<std::string> report = Report();
  // The result lands in the global TimeCodeText, so each expected line has to be compared before
  // the next call replaces it.
  FormatTimeCode(1000);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "ERROR 1. DB line 1. Cant find image2 for 1 " + TimeCodeText + ". Road US_75 N");
  FormatTimeCode(1024);
  EXPECT_EQ(report[1], "ERROR 1. DB line 1. Cant find image2 for 1 " + TimeCodeText + ". Road US_75 N");
  const std::vector<std::string> listed = Listed("US-75");
  ASSERT_EQ(listed.size(), 2u);
  // The last six characters hold the camera number and the extension, so this shows that both
  // files are camera 1's.
  for (const std::string& name : listed) EXPECT_EQ(name.substr(name.size() - 6), "_1.jpg");
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERRORS FOUND. File " + exportFolder_ + "EXPORTIM.REP contains error report");
}

// At the second step camera 2 finds 1070, past End-Image 1060, and the whole record stops there
// without a report line. Camera 1 has frame 1024 within the record, yet writes nothing for that
// step. By length alone four steps would fit.
TEST_F(ImageExportTest, AFrameBeyondTheRecordsEndImageEndsTheRecordForAllCameras) {
  Log(kLogCamera1, Every(1000, 1100));
  Log(kLogCamera2, {1000, 1070});  // the second step's frame lies past End-Image
  Record(0, 1000, 1060, 12000);
  Mark(0, 0);
  ChooseOnly({1, 2});
  RunGpsNamedThumbnailExport();
  const std::vector<std::string> listed = Listed("US-75");
  ASSERT_EQ(listed.size(), 2u) << "the first step of both cameras only";
  EXPECT_TRUE(Report().empty());
}

TEST_F(ImageExportTest, ABreakGivesTheNoteAndAStepPastTheTableTheError2Line) {
  Log(kLogCamera1, Every(1000, 1399));
  Record(0, 1000, 1399, 12000);
  Mark(0, 0);
  // A break after frame 1030: the steps to 528 and 792 ft lie past it, each
  // measured from the start image (a line carries the milepoint of the
  // step before, as the walk has it then).
  Distances(132, 400, 30);
  RunCustomImageExport();
  std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // rfind from position 0 compared with 0 is a test for "starts with"; the time code that
    // follows is left open.
    EXPECT_EQ(report[i].rfind("NOTE. System was deactivated inside DB line 1. 1 ", 0), 0u) << report[i];
    EXPECT_NE(report[i].find(i == 0 ? ". Road US_75 MP=  1.050 N. Mile post may be incorrect."
                                    : ". Road US_75 MP=  1.100 N. Mile post may be incorrect."),
              std::string::npos)
        << report[i];
  }
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERRORS FOUND. File " + exportFolder_ + "EXPORTIM.REP contains error report");

  // The table ends at frame 1039: the steps to 528 and 792 ft find no image
  // and the walk stays at frame 1024.
  script::ClearMessages();
  fs::remove_all(exportFolder_);
  // Frame 1039 lies at 39 * 132 = 5148 inches. The step at 3168 is still found at 1024, while
  // those at 6336 and 9504 are past the end.
  Distances(132, 40);
  RunCustomImageExport();
  report = Report();
  FormatTimeCode(1024);
  EXPECT_EQ(report, (std::vector<std::string>{
                        "ERROR 2. DB line 1. Cant find image for 1 " + TimeCodeText + ". Road US_75 MP=  1.050 N",
                        "ERROR 2. DB line 1. Cant find image for 1 " + TimeCodeText + ". Road US_75 MP=  1.100 N"}));
  // The frame of the last step found is copied again under each milepoint.
  EXPECT_EQ(kvtest::ReadFile(exportFolder_ + CustomExportFileName("US_75", 1.1, 'N')),
            kvtest::ReadFile(ImageFilePath(kLogCamera1, kImagetoolsExportSet, 1024)));
  ASSERT_EQ(script::Messages().size(), 1u);
}

// The two exports have different limits: 2000 errors for the thumbnails, with an abort line added
// to the report, and 200 for the copies by road and milepoint, without such a line.
TEST_F(ImageExportTest, MoreErrorsThanTheLimitAbortTheRunWithTheWarning) {
  // Thumbnails: every step a new frame whose IRI text is missing; the
  // 2001st failed copy adds the abort line and ends the run.
  Distances(60, 2200);
  Log(kLogCamera1, Every(1000, 3199), false);
  ImageToolOptions.customImageExportDistanceFeet = 5.1;  // 61 inches: a new frame every step
  // At 61 inches a step, 132000 inches give over 2100 steps, so the limit is passed inside record
  // 1. Record 2 is marked to show that the abort ends the run and not just the record.
  Record(0, 1000, 3199, 2200 * 60);
  Record(1, 1000, 3199, 2200 * 60);
  Mark(0, 1);
  // No camera is chosen, only text A, so each step tries one copy and adds at most one error.
  ChooseOnly({}, true);
  RunGpsNamedThumbnailExport();
  std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 2002u);
  EXPECT_EQ(CountContaining(report, "ERROR. Cant copy "), 2001);
  EXPECT_NE(report[0].find("Error Code=2"), std::string::npos) << report[0];
  EXPECT_EQ(report.back(), "TOO MANY ERRORS. OPERATION ABORTED AT RECORD 1");
  ASSERT_EQ(script::Messages().size(), 1u) << "no ERRORS FOUND after the count went back to 0";
  EXPECT_EQ(script::Messages()[0], "|WARNING. Too many errors. Aborting task. Read " + exportFolder_ + "EXPORTIM.REP file");

  // The road-and-milepoint copies: no front picture at any step; the 201st
  // error ends the run.
  script::ClearMessages();
  // The interval is still 5.1 ft, so the 201st step is at about 12200 inches, far inside the
  // record; the errors come from the empty log and not from the end of the table.
  Distances(3168, 300);
  Log(kLogCamera1, {}, false);
  Record(0, 1000, 1299, 299 * 3168);
  Mark(0, 1);
  RunCustomImageExport();
  report = Report();
  // The folder still holds the 2002 lines of the run before, so a count of 201 also shows that a
  // run starts its report afresh.
  EXPECT_EQ(report.size(), 201u);
  EXPECT_EQ(CountContaining(report, "ERROR 1. DB line 1. Cant find image for 1 "), 201);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Too many errors. Aborting task. Read " + exportFolder_ + "EXPORTIM.REP file");
}

// Here the lookup succeeds and the opening fails, which gives a line with the picture's path in
// place of the "Cant find image" one. A length of 0 still has its first step, so there is exactly
// one error.
TEST_F(ImageExportTest, APictureThatCannotBeReadIsReportedAndCounted) {
  Log(kLogCamera1, Every(1000, 1100), false);  // the log lists pictures that are not there
  Record(0, 1000, 1100, 0);
  Mark(0, 0);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0], "ERROR. DB Line 1. Cant open " + ImageFilePath(kLogCamera1, kImagetoolsExportSet, 1000) + " ");
  ASSERT_EQ(script::Messages().size(), 1u) << "the run does not end looking like a success";
  EXPECT_NE(script::Messages()[0].find("ERRORS FOUND"), std::string::npos);
}

// A record with set 0 is passed over without a line, and a set that fails to load gives ERROR 5.
// The run goes on past both, and no road folder is made for them.
TEST_F(ImageExportTest, ARecordWithoutASetOrWhoseSetFailsToLoad) {
  Log(kLogCamera1, Every(1000, 1100));
  Record(0, 1000, 1100, 0).Set = 0;
  Record(1, 1000, 1100, 0).Set = 9;  // the stand-in selection fails it
  Mark(0, 1);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(Report(), std::vector<std::string>{"ERROR 5. Cant load data for set 9 "});
  EXPECT_FALSE(fs::exists(exportFolder_ + "US-75"));
  EXPECT_EQ(CurrentSet, 0);
}

// Both records belong to the same set and each gives its own line: the failure is reported per
// record, not once per set.
TEST_F(ImageExportTest, ASetWithoutImageLogsUnderOneDataPathIsError4ForTheCustomExport) {
  fs::remove(DataPath + "1/log_road.001");
  Log(kLogCamera1, Every(1000, 1100));
  Record(0, 1000, 1100, 0);
  Record(1, 1000, 1100, 0);
  Mark(0, 1);
  RunCustomImageExport();
  EXPECT_EQ(Report(), (std::vector<std::string>{"ERROR 4. Cant find set 1 in [IMAGELOG_ROADWAY]",
                                                "ERROR 4. Cant find set 1 in [IMAGELOG_ROADWAY]"}));
}

// --- What the thumbnails are.

TEST_F(ImageExportTest, ThumbnailsHaveTheirCamerasSizesOrTheirOwnAndTheLineScanIsFlipped) {
  Log(kLogCamera1, {1000});
  Log(kLogCamera7, {1000});
  // The line-scan picture: its top row white, the rest black.
  {
    Bitmap b;
    ImgCreateBitmap(b, 160, 120, 24);
    b.pixels.fill(Qt::black);
    for (int x = 0; x < 160; ++x)
      for (int y = 0; y < 20; ++y) b.pixels.setPixel(x, y, qRgb(255, 255, 255));
    // Replaces the plain picture that Log wrote. The white band is 20 of 120 rows, about 17 of the
    // thumbnail's 100, so after the flip row 2 is dark and row 97 white.
    ASSERT_EQ(ImgSaveFile(ImageFilePath(kLogCamera7, kImagetoolsExportSet, 1000), b, 2), kImgSuccess);
  }
  ImageExportSettings.thumbnails[0] = {64, 20};
  ImageExportSettings.thumbnails[6] = {50, 100};
  LinescanFlipped[0] = 1;
  Record(0, 1000, 1000, 0);
  Mark(0, 0);
  ChooseOnly({1, 7});
  for (int keep : {0, 1}) {
    // The list grows from run to run, so without this the second round would read the names of the
    // first.
    fs::remove_all(exportFolder_);
    KeepFullSizeChoice(1) = keep;
    RunGpsNamedThumbnailExport();
    const std::vector<std::string> listed = Listed("US-75");
    ASSERT_EQ(listed.size(), 2u);
    QImage front(QString::fromStdString(exportFolder_ + "US-75/" + listed[0]));
    EXPECT_EQ(front.size(), keep ? QSize(160, 120) : QSize(64, 20));
    QImage scan(QString::fromStdString(exportFolder_ + "US-75/" + listed[1]));
    ASSERT_EQ(scan.size(), QSize(50, 100));
    EXPECT_LT(qGray(scan.pixel(25, 2)), 60) << "flipped: the white band at the bottom";
    EXPECT_GT(qGray(scan.pixel(25, 97)), 200);
  }
}

// The second run adds the thumbnail's name to the existing list, while a text whose copy is
// already there is neither copied nor listed, hence four entries and not six.
TEST_F(ImageExportTest, ARunAgainListsTheThumbnailsAgainButNotTheTextsAlreadyCopied) {
  Log(kLogCamera1, {1000});
  std::string stem = ImageFilePath(kLogCamera1, kImagetoolsExportSet, 1000);
  // Cuts the last five characters of camera 1's path, so that the texts lie beside the picture
  // under the same stem with A.txt or B.txt.
  stem.resize(stem.size() - 5);
  kvtest::WriteFile(stem + "A.txt", "iri\r\n");
  kvtest::WriteFile(stem + "B.txt", "ino\r\n");
  Record(0, 1000, 1000, 0);
  Mark(0, 0);
  ChooseOnly({1}, true, true);
  RunGpsNamedThumbnailExport();
  RunGpsNamedThumbnailExport();
  const std::vector<std::string> listed = Listed("US-75");
  ASSERT_EQ(listed.size(), 4u);
  // With an empty GPS table the position is written as zeros, and county 57, absent from the
  // county table, appears as its number.
  const std::string base = "+0.0000000_+0.0000000_57_US-75_1.000_N_E_1";
  EXPECT_EQ(listed, (std::vector<std::string>{base + "_1.jpg", base + "_A.txt", base + "_B.txt", base + "_1.jpg"}));
  EXPECT_EQ(kvtest::ReadFile(exportFolder_ + "US-75/" + base + "_B.txt"), "ino\r\n");
  EXPECT_TRUE(Report().empty());
}

// --- Names.

TEST_F(ImageExportTest, NamesCarryPositionCountyRoadMilepointAndTheRecordsLetters) {
  CountyTable = {{31, "Cedar_Hollow"}, {40, "Up/Down:..x"}};
  EXPECT_EQ(ThumbnailFileStem(35.5, -93.25, ExportCountyText(57), ExportRoadText("US_75"), 1.234, 'N', 'E', 1) +
                "_1.jpg",
            "+35.5000000_-93.2500000_57_US-75_1.234_N_E_1_1.jpg");
  EXPECT_EQ(ExportCountyText(31), "Cedar-Hollow");
  EXPECT_EQ(ExportCountyText(40), "Up-Down--x");
  const struct {
    const char* road;
    double milepoint;
    const char* name;
  } custom[] = {
      {"SR 7_A", 5.5, "           SR 7_A  5.500 N.jpg"},
      {"ABCDEFGHIJKLMNOPQRST", 12.25, "ABCDEFGHIJKLMNOPQ 12.250 N.jpg"},
      {"../../x", 1.0, "            ----x  1.000 N.jpg"},
      {"C:\\a/b\tc", 1.0, "         C--a-b-c  1.000 N.jpg"},
  };
  for (const auto& c : custom) EXPECT_EQ(CustomExportFileName(c.road, c.milepoint, 'N'), c.name) << c.road;
  const struct {
    const char* road;
    const char* text;
  } roads[] = {{"US_75", "US-75"}, {"..", "-"}, {"../up", "--up"}, {"a\\b:c/d", "a-b-c-d"}, {"x\ry", "x-y"},
               {"St. Mary's", "St. Mary's"}, {"a...b", "a-.b"}};
  for (const auto& c : roads) EXPECT_EQ(ExportRoadText(c.road), c.text) << c.road;
}

// The road also names the folder, so ".." or a leading slash in it must not lead out of the export
// folder. The records use different frames, 1000 and 1001, or the second would be dropped as a
// repeat.
TEST_F(ImageExportTest, ARoadThatNamesAnotherFolderStaysInsideTheExportFolder) {
  Log(kLogCamera1, {1000, 1001});
  Record(0, 1000, 1000, 0, "../../escape");
  Record(1, 1001, 1001, 0, "/tmp/x");
  Mark(0, 1);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(Listed("----escape").size(), 1u);
  EXPECT_EQ(Listed("-tmp-x").size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.path() + "escape"));
  // Where "../../escape" would lead from the export folder. The first parent_path only takes off
  // the trailing slash, so two calls go up one level.
  EXPECT_FALSE(fs::exists(fs::path(dir_.path()).parent_path().parent_path() / "escape"));
  for (const auto& e : fs::directory_iterator(exportFolder_))
    EXPECT_TRUE(e.path().filename() == "exportim.rep" || e.is_directory()) << e.path();
  EXPECT_TRUE(Report().empty());
}

TEST_F(ImageExportTest, APositionFromTheGpsTableAndTheReferencePostsWhenAsked) {
  Log(kLogCamera1, {1000});
  GpsTable.assign(size_t(GpsCapacity), {});
  // Both neighbours of frame 1000 have the same position, so the expected name does not depend on
  // how a position between them is found.
  GpsTable[0] = {990, 35.5, -93.25, 0.0f, ""};
  GpsTable[1] = {1010, 35.5, -93.25, 0.0f, ""};
  GpsCount = 2;
  Record(0, 1000, 1000, 0);
  Mark(0, 0);
  ChooseOnly({1});
  // With these two options turned round, the milepoint comes from the reference posts: 5.000 in
  // place of 1.000.
  ReportOptions.sensorReportUnchkUseMileDistanceChkUseMPRef = 1;
  ReportOptions.sensorReportStartEndDistanceColumnsCheckBox = 0;
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(Listed("US-75"), std::vector<std::string>{"+35.5000000_-93.2500000_57_US-75_5.000_N_E_1_1.jpg"});
  GpsCount = 0;
}

// --- The dialogs.

TEST_F(ImageExportTest, TheDialogKeepsTheValuesItAcceptsAndRefusesTheOthers) {
  const struct {
    int control;
    const char* text;
    bool accepted;
    const char* message;
  } cases[] = {
      {2420, "0", false, "ERROR. Invalid Width 1"},    {2421, "5000", false, "ERROR. Invalid Height 1"},
      {2432, "1", true, ""},                           {2433, "4999", true, ""},
      {2435, "5", false, "ERROR. Invalid Interval Distance"},
      {2435, "6000", false, "ERROR. Invalid Interval Distance"},
      {2435, "5.1", true, ""},
  };
  for (const auto& c : cases) {
    for (auto& s : ImageExportSettings.thumbnails) s = {100, 100};
    ImageToolOptions.customImageExportDistanceFeet = 264.0;
    script::ClearMessages();
    // The script lines are queued before the dialog opens, since RunModalDialog returns only once
    // it has closed.
    script::Push(Format("SET %d %s", c.control, c.text));
    script::Push("PRESS 1");
    RunModalDialog(nullptr, ImageExportCustom1Template(), ImageExportCustom1DlgProc);
    EXPECT_EQ(ImageExportDialogCancelled, c.accepted ? 0 : 1) << c.control << " " << c.text;
    if (c.accepted) {
      EXPECT_TRUE(script::Messages().empty()) << c.text;
    } else {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], std::string("|") + c.message);
    }
    const double value = c.control == 2435 ? ImageToolOptions.customImageExportDistanceFeet
                         : c.control % 2 == 0
                             ? ImageExportSettings.thumbnails[size_t((c.control - 2420) / 2)].width
                             : ImageExportSettings.thumbnails[size_t((c.control - 2420) / 2)].height;
    const double old = c.control == 2435 ? 264.0 : 100.0;
    EXPECT_EQ(value, c.accepted ? ParseDouble(c.text) : old) << c.control << " " << c.text;
  }
  // In metric units the interval is shown and typed in metres.
  MetricUnits = 1;
  const struct {
    const char* metres;
    bool accepted;
  } metric[] = {{"2", true}, {"1.5", false}};
  // 2 m is 6.56166 ft and is stored in feet. 1.5 m is about 4.92 ft and is refused, so the limits
  // are applied after the conversion.
  for (const auto& c : metric) {
    ImageToolOptions.customImageExportDistanceFeet = 264.0;
    script::ClearMessages();
    script::Push(Format("SET 2435 %s", c.metres));
    script::Push("PRESS 1");
    RunModalDialog(nullptr, ImageExportCustom1Template(), ImageExportCustom1DlgProc);
    EXPECT_EQ(ImageExportDialogCancelled, c.accepted ? 0 : 1) << c.metres;
    const double expected = c.accepted ? 2 * 3.28083 : 264.0;
    EXPECT_NEAR(ImageToolOptions.customImageExportDistanceFeet, expected, 1e-9);
  }
  MetricUnits = 0;
}

// A click on a keep-full-size box is stored at once, so Cancel does not undo it.
TEST_F(ImageExportTest, KeepFullSizeClicksSurviveCancelAndTheWheelPathCamerasComeBackUnticked) {
  KeepFullSizeChoice(2) = 0;
  KeepFullSizeChoice(5) = 1;
  ThumbnailCameraChoice(3) = ThumbnailCameraChoice(4) = 1;
  script::Push("CHECK 2446 1");  // camera 2
  script::Push("CHECK 2449 0");  // camera 5
  script::Push("PRESS 2");
  RunModalDialog(nullptr, ImageExportCustom1Template(), ImageExportCustom1DlgProc);
  EXPECT_EQ(ImageExportDialogCancelled, 1);
  EXPECT_EQ(KeepFullSizeChoice(2), 1);
  EXPECT_EQ(KeepFullSizeChoice(5), 0);

  // A run clears the wheel-path cameras' choices; the dialog shows them so.
  Log(kLogCamera1, {1000});
  Record(0, 1000, 1000, 0);
  Mark(0, 0);
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(ThumbnailCameraChoice(3), 0);
  EXPECT_EQ(ThumbnailCameraChoice(4), 0);
  script::Push("PRESS 1");
  bool shown3 = true, shown4 = true;
  struct Probe {
    static bool Proc(Dialog& dlg, DlgMsg msg, int id, int code) {
      // The dialog's own procedure must run first: it sets the boxes at Init, and only then can
      // they be read.
      const bool handled = ImageExportCustom1DlgProc(dlg, msg, id, code);
      if (msg == DlgMsg::Init) {
        auto* flags = static_cast<std::pair<bool*, bool*>*>(dlg.userData);
        *flags->first = dlg.IsChecked(2438);
        *flags->second = dlg.IsChecked(2439);
      }
      return handled;
    }
  };
  // Probe is a local struct and cannot see the test's variables, so they travel through userData.
  // Both start as true, so a probe that never ran would fail the test.
  std::pair<bool*, bool*> flags{&shown3, &shown4};
  RunModalDialog(nullptr, ImageExportCustom1Template(), &Probe::Proc, &flags);
  EXPECT_FALSE(shown3);
  EXPECT_FALSE(shown4);
}

// Cancel has to stop the command before anything is created. On OK the typed folder becomes
// ExportPath with a slash added, so that names can be appended to it.
TEST_F(ImageExportTest, TheCustomDialogStoresTheFolderAndCancelStopsTheCommand) {
  ExportPath = "old";
  script::Push("SET 2434 " + exportFolder_ + "typed");
  script::Push("PRESS 2");
  ExportImagesCustom();
  EXPECT_EQ(ImageExportDialogCancelled, 1);
  EXPECT_FALSE(fs::exists(exportFolder_));
  Log(kLogCamera1, Every(1000, 1100));
  Record(0, 1000, 1100, 0);
  Mark(0, 0);
  script::Push("SET 2434 " + exportFolder_ + "typed");
  script::Push("PRESS 1");
  ExportImagesCustom();
  EXPECT_EQ(ExportPath, exportFolder_ + "typed/");
  EXPECT_TRUE(fs::exists(exportFolder_ + "typed/" + CustomExportFileName("US_75", 1.0, 'N')));
}

// Checking that the folder takes files must not overwrite or delete a test.txt that is already
// there.
TEST_F(ImageExportTest, AFolderThatTakesNoFilesIsRefusedAndAProbeNameInUseIsLeftAlone) {
  fs::create_directories(exportFolder_);
  kvtest::WriteFile(exportFolder_ + "test.txt", "the user's own");
  Log(kLogCamera1, {1000});
  Record(0, 1000, 1000, 0);
  Mark(0, 0);
  ChooseOnly({1});
  RunGpsNamedThumbnailExport();
  EXPECT_EQ(kvtest::ReadFile(exportFolder_ + "test.txt"), "the user's own");
  EXPECT_EQ(Listed("US-75").size(), 1u);

  // A plain file stands where a folder is needed, so nothing can be created below it. The error
  // code is left out of the comparison.
  const std::string file = dir_.path() + "plain";
  kvtest::WriteFile(file, "x");
  ExportPath = file + "/inside/";
  RunGpsNamedThumbnailExport();
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0].rfind("|ERROR. Cant find path " + file + "/inside/ ERROR CODE=", 0), 0u)
      << script::Messages()[0];
}

}  // namespace
