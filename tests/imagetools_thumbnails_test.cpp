// The line-scan thumbnails beside the marked records' line-scan pictures,
// over a small set made here (a camera-7 log and its pictures on disk), with
// their size dialog and "thumbnail.rep".
#include "imagetools/export_walk.h"
#include "imagetools/linescan_thumbnails.h"
#include "imagetools/services.h"
#include "imagetools/settings.h"
#include "imaging/image_lib.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "test_util.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

namespace fs = std::filesystem;

// The only set the replaced selectSet accepts; another number, such as 8, acts as a set that will
// not load. The expected texts and paths contain it as "set 3" and "3/0/003...", so they change
// with it.
constexpr int32_t kImagetoolsThumbnailsSet = 3;

// Blank lines inside the text are kept and a last line without its newline still counts: "a\nb"
// gives two lines, "a\n" one and an empty text none. The size checks on the report rest on this.
std::vector<std::string> ImagetoolsThumbnailsLines(const std::string& text) {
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

// A test fills the camera-7 log with Log and the marked records with Record, then Run starts the
// job and plays its timer by hand. Log, records, settings and call table are globals, so SetUp
// brings them to a known state before each test.
class LinescanThumbnailTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The trailing slash is needed, as the tests join file names straight onto DataPath.
    DataPath = SetPath = dir_.path() + "DATA/";
    fs::create_directories(DataPath);
    PathMode = 0;
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    for (auto& f : CameraImageFolder) f = DataPath;
    LogFindHints.fill(-1);
    RoadSectionCount = 0;
    CurrentSet = 0;
    // Two unequal sides that do not share the 2 to 1 shape of the pictures, so swapped sides or a
    // kept aspect ratio would show.
    ImageExportSettings.linescanThumbnailWidth = 37;
    ImageExportSettings.linescanThumbnailHeight = 23;
    ThumbnailJobStop = 0;
    // Must come before selectSet is replaced, or TearDown would put the replacement back instead
    // of the real calls.
    saved_ = ImageExportCalls;
    // Returns 0 for a loaded set and 1 for a refused one. It changes CurrentSet as a real load
    // would, so a test that finds 0 afterwards knows the job itself put it back.
    ImageExportCalls.selectSet = [](int32_t set, int32_t) {
      if (set != kImagetoolsThumbnailsSet) return 1;
      CurrentSet = set;
      return 0;
    };
    ImgClearCache();
  }
  void TearDown() override {
    // A test may end with the job still running, as the command test does, and its timer must not
    // reach the next test.
    KillTimer(MainWindowHandle, kThumbnailTimer);
    ImageExportCalls = saved_;
    RoadSectionCount = 0;
    CurrentSet = 0;
    PathMode = 0;
    ScriptedTest::TearDown();
  }
  // The camera-7 log of the frames; pictures of 200 x 100 on disk for those
  // given in pictured (all when empty).
  static void Log(const std::vector<int32_t>& frames, bool pictures = true) {
    ImageLogTable& t = ImageLogTables[size_t(kLogCamera7)];
    t.entries.clear();
    for (int32_t f : frames) {
      t.entries.push_back({f});
      // With pictures false the log lists every frame but nothing is written to disk, which is how
      // the missing-picture test gets its errors.
      if (!pictures) continue;
      const std::string path = ImageFilePath(kLogCamera7, kImagetoolsThumbnailsSet, f);
      fs::create_directories(fs::path(path).parent_path());
      QImage img(200, 100, QImage::Format_RGB32);
      // The red value tells the frames apart: frame 990 gets 990 - 3 * 256 = 222.
      img.fill(QColor(f % 256, 120, 60));
      Bitmap b;
      ImgCreateBitmap(b, 200, 100, 24);
      b.pixels = img;
      // A fatal assertion leaves only the function it stands in, so after a failed save the count
      // below stays unset and the calling test still goes on.
      ASSERT_EQ(ImgSaveFile(path, b, 10), kImgSuccess);
    }
    t.count = int32_t(t.entries.size());
  }
  static void Record(int i, int32_t set, int32_t start, int32_t end) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // The table is global and SetUp resets only its count, so fields left by an earlier test are
    // cleared here.
    r = {};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    // The count only grows, so records can be filled in any order. A skipped index would still be
    // counted, with whatever it held before.
    RoadSectionCount = std::max(RoadSectionCount, i + 1);
  }
  // Starts the job over the records and runs its ticks to its end.
  static void Run(int32_t first, int32_t last) {
    // Both ends are zero-based indexes and belong to the range; the report counts from one, so
    // index 0 appears there as rec=1.
    CurrentRecord = first;
    SelectionEndRecord = last;
    ASSERT_EQ(BeginLinescanThumbnails(), 0);
    for (int ticks = 0; TimerRunning(MainWindowHandle, kThumbnailTimer); ++ticks) {
      // The job ends by stopping its own timer. The limit turns a job that never does so into a
      // failure instead of a hang.
      ASSERT_LT(ticks, 100);
      LinescanThumbnailStep();
    }
  }
  // Checks only that the path exists, so a folder with the thumbnail's name counts as well.
  static bool HasThumbnail(int32_t frame) { return fs::exists(LinescanThumbnailPath(kImagetoolsThumbnailsSet, frame)); }
  std::vector<std::string> Report() const { return ImagetoolsThumbnailsLines(kvtest::ReadFile(DataPath + "thumbnail.rep")); }

  kvtest::TempDir dir_;
  ImageExportCallTable saved_{};
};

TEST_F(LinescanThumbnailTest, TheRangeWidenedBy20FramesTakesTheEntriesAroundIt) {
  // 1000 - 20 = 980 falls between 975 and 990, and 1100 + 20 = 1120 between 1110 and 1125. 950 and
  // 1140 lie one entry further out and show that the range stops there.
  Log({950, 975, 990, 1050, 1110, 1125, 1140});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1100);
  Run(0, 0);
  // From the entry at or below 980 to the one at or above 1120.
  for (int32_t f : {975, 990, 1050, 1110, 1125}) EXPECT_TRUE(HasThumbnail(f)) << f;
  for (int32_t f : {950, 1140}) EXPECT_FALSE(HasThumbnail(f)) << f;
  EXPECT_EQ(LinescanThumbnailPath(kImagetoolsThumbnailsSet, 1050).substr(DataPath.size()), "3/0/003000035007t.jpg");
  // Each of exactly the size asked, the picture resized, not cut.
  QImage thumb(QString::fromStdString(LinescanThumbnailPath(kImagetoolsThumbnailsSet, 990)));
  ASSERT_FALSE(thumb.isNull());
  EXPECT_EQ(thumb.width(), 37);
  EXPECT_EQ(thumb.height(), 23);
  // The pixel is the middle of 37 x 23, and the tolerance of 8 allows for the loss in JPEG
  // compression.
  EXPECT_NEAR(qRed(thumb.pixel(18, 11)), 990 % 256, 8);
  EXPECT_TRUE(Report().empty());
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(CurrentSet, 0) << "the next display loads its set anew";
}

TEST_F(LinescanThumbnailTest, AnExistingThumbnailIsOverwrittenAtTheNewSize) {
  Log({1000, 1010});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1010);
  Run(0, 0);
  // The second run meets the files of the first. 4999 and 1 are the largest and smallest sides the
  // dialog accepts, and far from the shape of the source.
  ImageExportSettings.linescanThumbnailWidth = 4999;
  ImageExportSettings.linescanThumbnailHeight = 1;
  Run(0, 0);
  QImage thumb(QString::fromStdString(LinescanThumbnailPath(kImagetoolsThumbnailsSet, 1010)));
  EXPECT_EQ(thumb.size(), QSize(4999, 1));
}

TEST_F(LinescanThumbnailTest, NoEntryNearTheWidenedStartGivesOneLineAndTheJobGoesOn) {
  Log({1000, 1010, 1020, 1400, 1410, 1440});
  Record(0, kImagetoolsThumbnailsSet, 690, 1020);   // 670: the first entry lies 330 frames on
  // Widened to 1400 and 1440, both of them in the log, so this record succeeds between two that
  // fail.
  Record(1, kImagetoolsThumbnailsSet, 1420, 1420);
  Record(2, kImagetoolsThumbnailsSet, 1700, 1800);  // 1680 lies after the last entry
  Run(0, 2);
  const std::vector<std::string> report = Report();
  ASSERT_EQ(report.size(), 2u);
  // The time is that of the widened start at 30 frames a second: 690 - 20 = 670, which is 22
  // seconds and 10 frames.
  EXPECT_EQ(report[0], "ERROR. Cant find Linescan Image for Start Image 00:00:22:10 set 3 rec=1. Try Renaming Image ");
  EXPECT_EQ(report[1], "ERROR. Cant find Linescan Image for Start Image 00:00:56:00 set 3 rec=3. Try Renaming Image ");
  // These frames lie inside the first record's widened range of 670 to 1040, yet a record whose
  // start is not found is passed over whole.
  for (int32_t f : {1000, 1010, 1020}) EXPECT_FALSE(HasThumbnail(f)) << f;
  for (int32_t f : {1400, 1410, 1440}) EXPECT_TRUE(HasThumbnail(f)) << f;
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Warning 2. See file " + DataPath + "Thumbnail.rep for messages"});
}

TEST_F(LinescanThumbnailTest, NoEntryNearTheWidenedEndRunsToTheLogsLastEntry) {
  Log({1000, 1010, 1020});
  // The start, 980, also lies before the first entry, but only 20 frames off, and is accepted. The
  // end, 1520, has no entry at or after it; it is reported and the last entry, 1020, is used.
  Record(0, kImagetoolsThumbnailsSet, 1000, 1500);
  Run(0, 0);
  ASSERT_EQ(Report().size(), 1u);
  EXPECT_EQ(Report()[0], "ERROR. Cant find Linescan Image for End Image 00:00:50:20 set 3 rec=1. Try Renaming Image ");
  for (int32_t f : {1000, 1010, 1020}) EXPECT_TRUE(HasThumbnail(f)) << f;
}

TEST_F(LinescanThumbnailTest, MissingPicturesAreReportedAndThe2001stEndsTheJob) {
  std::vector<int32_t> frames;
  // 2100 entries, 1000 to 3099. The first record widens to 1000 to 3020, which is 2021 missing
  // pictures, so the error limit is reached before the record ends.
  for (int32_t f = 1000; f < 3100; ++f) frames.push_back(f);
  Log(frames, false);
  Record(0, kImagetoolsThumbnailsSet, 1020, 3000);  // 2001 frames and more: all missing
  Record(1, kImagetoolsThumbnailsSet, 1020, 1030);
  Run(0, 1);
  const std::vector<std::string> report = Report();
  // 2001 error lines, for frames 1000 to 3000, and the closing line. The second record adds
  // nothing, since the job stops inside the first.
  ASSERT_EQ(report.size(), 2002u);
  EXPECT_EQ(report[0], "ERROR. DB Line 1. Cant open " + ImageFilePath(kLogCamera7, kImagetoolsThumbnailsSet, 1000) + " ");
  EXPECT_EQ(report[2000], "ERROR. DB Line 1. Cant open " + ImageFilePath(kLogCamera7, kImagetoolsThumbnailsSet, 3000) + " ");
  EXPECT_EQ(report[2001], "TOO MANY ERRORS. OPERATION ABORTED AT RECORD 1");
  // The text says "Warning 1" after an abort. A job that runs through its records says "Warning
  // 2", even for a single error, so the number is no error count.
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Warning 1. See file " + DataPath + "Thumbnail.rep for messages"});
  EXPECT_EQ(CurrentSet, 0);
}

TEST_F(LinescanThumbnailTest, AThumbnailThatCannotBeWrittenIsReported) {
  // 1030 is exactly the widened end, 1010 + 20, which leaves the failed write as the only line in
  // the report.
  Log({1000, 1010, 1030});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1010);
  fs::create_directories(LinescanThumbnailPath(kImagetoolsThumbnailsSet, 1010));  // a folder in its place
  Run(0, 0);
  ASSERT_EQ(Report().size(), 1u);
  EXPECT_EQ(Report()[0], "ERROR. DB Line 1. Cant create thumbnail " + LinescanThumbnailPath(kImagetoolsThumbnailsSet, 1010) + " ");
  EXPECT_TRUE(HasThumbnail(1000));
}

TEST_F(LinescanThumbnailTest, RecordsWithoutASetEmptyTheReportAndEndSilently) {
  // The old line shows that starting the job empties the report even when no record can be worked
  // on.
  kvtest::WriteFile(DataPath + "thumbnail.rep", "an old line\n");
  Log({1000, 1010});
  Record(0, 0, 1000, 1010);
  Record(1, -2, 1000, 1010);
  Record(2, 8, 1000, 1010);  // a set that cannot be loaded
  Run(0, 2);
  EXPECT_EQ(kvtest::ReadFile(DataPath + "thumbnail.rep"), "");
  EXPECT_FALSE(HasThumbnail(1000));
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(LinescanThumbnailTest, ARecordWhoseFolderIsNotFoundIsPassedOver) {
  // Per-set folders without a main configuration file: the folder left from
  // another set must not receive this set's thumbnails.
  PathMode = 1;
  // The camera folders still hold DataPath from SetUp, so a job that did not skip the record would
  // have somewhere to write.
  Log({1000, 1010});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1010);
  Run(0, 0);
  ASSERT_EQ(Report().size(), 1u);
  EXPECT_EQ(Report()[0], "ERROR. Cant find set 3 in [IMAGELOG_SURFACE]");
  EXPECT_FALSE(HasThumbnail(1000));
  EXPECT_FALSE(HasThumbnail(1010));
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Warning 2. See file " + DataPath + "Thumbnail.rep for messages"});
}

TEST_F(LinescanThumbnailTest, EscapeEndsTheJobAfterTheRecordOfTheNextTick) {
  Log({1000, 1010, 1040, 1300, 1310});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1010);
  Record(1, kImagetoolsThumbnailsSet, 1300, 1310);
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  ASSERT_EQ(BeginLinescanThumbnails(), 0);
  ThumbnailJobStop = 1;
  // One tick does a whole record. The stop flag is acted on after it, so record 0 gets its
  // thumbnails and record 1 is never begun.
  LinescanThumbnailStep();
  EXPECT_TRUE(HasThumbnail(1010));
  EXPECT_FALSE(HasThumbnail(1310));
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kThumbnailTimer));
}

TEST_F(LinescanThumbnailTest, TheSizeDialogTakesEachSideFrom1To4999) {
  const struct {
    const char *width, *height;
    int32_t storedWidth, storedHeight;
    std::vector<std::string> messages;
  } cases[] = {
      {"4999", "1", 4999, 1, {}},
      {"0", "600", 37, 600, {"|ERROR. Invalid Width"}},
      {"300", "5000", 300, 23, {"|ERROR. Invalid Height"}},
      {"5000", "0", 37, 23, {"|ERROR. Invalid Width", "|ERROR. Invalid Height"}},
  };
  for (const auto& c : cases) {
    // Reset for each case, because a refused side must keep its earlier value while a good one is
    // stored: "0" and "600" leave 37 and 600.
    ImageExportSettings.linescanThumbnailWidth = 37;
    ImageExportSettings.linescanThumbnailHeight = 23;
    script::ClearMessages();
    script::Push(Format("SET 2471 %s", c.width));
    script::Push(Format("SET 2472 %s", c.height));
    script::Push("PRESS 1");
    RunModalDialog(nullptr, ImageExportCustom3Template(), ImageExportCustom3DlgProc);
    EXPECT_EQ(ImageExportSettings.linescanThumbnailWidth, c.storedWidth) << c.width;
    EXPECT_EQ(ImageExportSettings.linescanThumbnailHeight, c.storedHeight) << c.height;
    EXPECT_EQ(script::Messages(), c.messages) << c.width << " " << c.height;
    // One bad side is enough to count the dialog as cancelled, although the other side has been
    // stored.
    EXPECT_EQ(ImageExportDialogCancelled, c.messages.empty() ? 0 : 1);
  }
}

TEST_F(LinescanThumbnailTest, TheCommandAsksTheSizeAndConfirmation) {
  Log({1000});
  Record(0, kImagetoolsThumbnailsSet, 1000, 1000);
  CurrentRecord = SelectionEndRecord = 0;
  kvtest::WriteFile(DataPath + "thumbnail.rep", "kept\n");
  // Cancel in the size dialog, then No to the question: nothing starts.
  script::Push("PRESS 2");
  StartLinescanThumbnails();
  script::Push("PRESS 1");
  script::Push("PRESS 2");  // ID_AREYOUSURE: No
  StartLinescanThumbnails();
  // Starting the job empties the report, so the kept line proves that neither refusal got that
  // far.
  EXPECT_EQ(kvtest::ReadFile(DataPath + "thumbnail.rep"), "kept\n");
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kThumbnailTimer));
  script::Push("PRESS 1");
  script::Push("PRESS 1");  // Yes
  StartLinescanThumbnails();
  EXPECT_TRUE(TimerRunning(MainWindowHandle, kThumbnailTimer));
  EXPECT_EQ(kvtest::ReadFile(DataPath + "thumbnail.rep"), "");
}

}  // namespace

// The job's steps follow one another at once: its timer has no interval.
TEST_F(LinescanThumbnailTest, ItsStepsFollowOneAnotherWithoutWaiting) {
  Record(0, kImagetoolsThumbnailsSet, 1000, 1010);
  Record(1, kImagetoolsThumbnailsSet, 1011, 1020);
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  ASSERT_EQ(BeginLinescanThumbnails(), 0);
  int steps = 0;
  // The interval can only be read while the timer exists, so it is checked before each step; the
  // check after the loop makes sure this happened at least once.
  for (; TimerRunning(MainWindowHandle, kThumbnailTimer) && steps < 100; ++steps) {
    EXPECT_EQ(TimerInterval(MainWindowHandle, kThumbnailTimer), 0);
    LinescanThumbnailStep();
  }
  EXPECT_GT(steps, 0);
}
