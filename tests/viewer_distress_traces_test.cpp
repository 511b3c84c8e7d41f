// The trace files of traced distress features, the length of a trace and
// the image under a pointer row of the line-scan window.
#include "distress/distress_traces.h"
#include "distress/linescan_distress.h"
#include "distress/overlay.h"
#include "distress/recorder.h"
#include "distress/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <filesystem>

using namespace kv;

namespace {

// Exercises the files that keep the drawn trace of a distress record, the length of a trace in
// feet, and the mapping of a pointer row to an image number. The file tests work on globals:
// Record fills slot 0 of DistressTable, Points fills DistressTracePoints, and saving, loading and
// deleting then take record index 0. The record supplies the folder and file name, the points
// supply the content. The fixture turns SetPath to a temporary folder and puts the changed
// settings back. The pointer tests build a view by hand, except the last, which sets up the image
// log itself.
constexpr int kTraced = 5, kUntraced = 6;
// The literal "3" in SetUp and in Folder() stands for this number, so a change here has to be made
// there too.
constexpr int32_t kViewerDistressTracesSet = 3;

// Keeps copies of the globals its tests overwrite. DistressTraceLength and DistressTable[0] are
// not among them, so a test that depends on either gives it a value first.
class TraceFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    setPath_ = SetPath;
    set_ = CurrentSet;
    size_ = DistressCalibrationSize;
    rules_ = DistressTypeRules;
    count_ = DistressCount;
    SetPath = dir_.path();
    CurrentSet = kViewerDistressTracesSet;
    // With ten feet along each axis, a step of 0.3 by 0.4 in point coordinates is 3 by 4 feet,
    // which gives the round length of 5 feet used below.
    DistressCalibrationSize = {10.0, 10.0};
    // The flags are cleared before type 5 is set, so type 6 counts as untraced whatever rules were
    // loaded before.
    DistressTypeRules.TraceFeature = {};
    DistressTypeRules.TraceFeature[kTraced] = 1;
    // Just the set's own folder is made here. The traces folder and the minute folder below it are
    // left for SaveDistressTrace to create.
    std::filesystem::create_directories(dir_.path() + "3");
    DistressTracePoints.count = 0;
  }
  void TearDown() override {
    SetPath = setPath_;
    CurrentSet = set_;
    DistressCalibrationSize = size_;
    DistressTypeRules = rules_;
    DistressCount = count_;
    DistressTracePoints.count = 0;
    ScriptedTest::TearDown();
  }
  // Refills slot 0 from an empty record, so nothing carries over from an earlier test, and returns
  // a reference into the table: a change that SaveDistressTrace makes to the record is visible
  // through it.
  static DistressRecord& Record(int type, float x1, float y1, float x2, float y2, int32_t start, int32_t end) {
    DistressRecord& r = DistressTable[0];
    r = DistressRecord{};
    r.Type = int8_t(type);
    r.StartX = x1, r.StartY = y1, r.EndX = x2, r.EndY = y2;
    r.StartImage = start, r.EndImage = end;
    DistressCount = 1;
    return r;
  }
  // Replaces the drawn trace. An empty list leaves a count of 0, which stands for nothing drawn;
  // there is no bound check, so a list must fit the buffer.
  static void Points(std::initializer_list<std::tuple<double, double, int32_t>> points) {
    DistressTracePoints.count = 0;
    for (auto [x, y, image] : points) {
      const size_t i = size_t(DistressTracePoints.count++);
      DistressTracePoints.x[i] = x;
      DistressTracePoints.y[i] = y;
      DistressTracePoints.image[i] = image;
    }
  }
  // The caller appends the minute folder, which is the start image divided by 1800: 54000 gives
  // "30", 3600 gives "2" and 100 gives "0".
  std::string Folder() const { return dir_.path() + "3/Distress_Traces_3/"; }

  kvtest::TempDir dir_;
  std::string setPath_;
  int32_t set_ = 0, count_ = 0;
  CalibrationArea size_;
  DistressRuleTable rules_;
};

TEST_F(TraceFiles, ATraceIsSavedUnderItsMinuteWithTheBoxInItsName) {
  Record(kTraced, 0.125f, 0.25f, 0.875f, 0.75f, 54000, 54003);
  Points({{0.1, 0.1, 54000}, {0.4, 0.5, 54000}});
  ASSERT_EQ(SaveDistressTrace(0), 0);
  // Each box value is written times 10000 in five digits: 0.125, 0.25, 0.875 and 0.75 become
  // 01250, 02500, 08750 and 07500. These fractions are exact in a float, so no rounding enters the
  // name.
  const std::string path = Folder() + "30/01250025000875007500.dis";
  ASSERT_TRUE(FileExists(path));
  // The header, then the points as x and y times 100000 and the image.
  std::string want(32 + 2 * 12, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(want.data());
  // Header fields: the point count at 0, the start image at 4, the length in thousandths of a foot
  // at 8 (5 feet is 5000) and the end image at 12. Bytes 16 to 31 stay zero, and the points begin
  // at 32.
  le::PutI32(p, 0, 2);
  le::PutI32(p, 4, 54000);
  le::PutI32(p, 8, 5000);
  le::PutI32(p, 12, 54003);
  le::PutI32(p, 32, 10000);
  le::PutI32(p, 36, 10000);
  le::PutI32(p, 40, 54000);
  le::PutI32(p, 44, 40000);
  le::PutI32(p, 48, 50000);
  le::PutI32(p, 52, 54000);
  // Compares the whole file, so the unused header bytes must be zero and nothing may follow the
  // second point at byte 56.
  EXPECT_EQ(kvtest::ReadFile(path), want);
  EXPECT_TRUE(script::Messages().empty());

  // Loaded back as it was drawn.
  DistressTracePoints.count = 0;
  // Cleared so that the 5.0 expected below has to come out of the file.
  DistressTraceLength = 0;
  EXPECT_EQ(LoadDistressTrace(0), 0);
  ASSERT_EQ(DistressTracePoints.count, 2);
  EXPECT_DOUBLE_EQ(DistressTracePoints.x[1], 0.4);
  EXPECT_DOUBLE_EQ(DistressTracePoints.y[1], 0.5);
  EXPECT_EQ(DistressTracePoints.image[1], 54000);
  EXPECT_DOUBLE_EQ(DistressTraceLength, 5.0);

  // Deleting the record removes its file only.
  EXPECT_EQ(DeleteDistressTrace(0), 0);
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(FolderExists(Folder() + "30"));
}

// The overlay reads the trace of every stored traced feature it draws; the
// trace the operator draws for the feature being rated stays what the
// recorder takes, and a stored trace is never taken for a new feature.
TEST_F(TraceFiles, AStoredTraceTheOverlayDrawsIsNotTheTraceBeingDrawn) {
  Record(kTraced, 0.125f, 0.25f, 0.875f, 0.75f, 54000, 54003);
  Points({{0.1, 0.1, 54000}, {0.4, 0.5, 54000}});  // 5 ft
  ASSERT_EQ(SaveDistressTrace(0), 0);
  // Nothing drawn: the overlay's reading leaves nothing for the recorder.
  Points({});
  DistressTraceLength = 0.0;
  LoadTraceOfRecord(0);
  // Read after the overlay's load on purpose: had LoadTraceOfRecord filled the drawing buffer,
  // this would show 2 points and 5 feet.
  DistressRecorderInputs in = CurrentRecorderInputs();
  EXPECT_EQ(in.traceCount, 0);
  EXPECT_DOUBLE_EQ(in.traceFeet, 0.0);
  // A trace drawn: the overlay's reading keeps it.
  Points({{0.2, 0.2, 54001}, {0.2, 0.5, 54001}});  // 3 ft
  // Measures the points just set, so it has to follow Points: 0.3 of ten feet along y is 3 feet.
  DistressTraceLength = TraceLengthFeet();
  LoadTraceOfRecord(0);
  in = CurrentRecorderInputs();
  EXPECT_EQ(in.traceCount, 2);
  EXPECT_DOUBLE_EQ(in.traceFeet, 3.0);
  ASSERT_EQ(DistressTracePoints.count, 2);
  EXPECT_EQ(DistressTracePoints.image[1], 54001);
  EXPECT_DOUBLE_EQ(DistressTracePoints.y[1], 0.5);
  // The overlay draws the stored trace from its own buffer.
  ASSERT_EQ(DistressShownTrace.count, 2);
  // The stored and the drawn trace differ in coordinates, images and length, so a mix-up of the
  // two buffers cannot pass unseen.
  EXPECT_DOUBLE_EQ(DistressShownTrace.x[1], 0.4);
  EXPECT_EQ(DistressShownTrace.image[1], 54000);
  EXPECT_DOUBLE_EQ(DistressShownTraceLength, 5.0);
}

TEST_F(TraceFiles, ValuesOfTenOrMoreAreCappedInTheRecordAndTheName) {
  DistressRecord& r = Record(kTraced, 12.5f, 0.5f, 1.0f, 0.5f, 100, 100);
  // The older name has four digits a value and stops at 9998, so both 12.5 and 1.0 come out as
  // 9998. It is asked for before the save, while StartX still holds 12.5.
  EXPECT_EQ(DistressTraceFileName(r, true), "9998500099985000.dis");
  Points({{0.5, 0.5, 100}});
  ASSERT_EQ(SaveDistressTrace(0), 0);
  // Saving writes the cap into the record itself, so that the name built from the record later
  // still leads to the file.
  EXPECT_EQ(r.StartX, 9.9999f);
  // The float nearest 9.9999 lies just below it, so times 10000 it is slightly under 99999 and its
  // whole part is 99998. The end value 1.0 fits the five digits and is written as 10000.
  EXPECT_EQ(DistressTraceFileName(r, false), "99998050001000005000.dis");
  EXPECT_TRUE(FileExists(Folder() + "0/99998050001000005000.dis"));
}

TEST_F(TraceFiles, AnOlderFileIsReadWhenTheCurrentOneIsMissing) {
  Record(kTraced, 0.25f, 0.5f, 1.0f, 0.75f, 3600, 3601);
  // The test writes the old file by hand, so it also has to make the minute folder: 3600 / 1800 is
  // 2.
  std::filesystem::create_directories(Folder() + "2");
  // An older point is 8 bytes, x and y without an image, after the same 32-byte header.
  std::string bytes(32 + 2 * 8, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data());
  le::PutI32(p, 0, 2);
  // The points lie 2 feet apart on each axis, about 2.83 feet, so the 2.5 expected below can come
  // from the header alone.
  le::PutI32(p, 8, 2500);
  le::PutI32(p, 32, 10000);
  le::PutI32(p, 36, 20000);
  le::PutI32(p, 40, 30000);
  le::PutI32(p, 44, 40000);
  kvtest::WriteFile(Folder() + "2/2500500099987500.dis", bytes);
  LoadDistressTrace(0);
  ASSERT_EQ(DistressTracePoints.count, 2);
  EXPECT_DOUBLE_EQ(DistressTracePoints.x[1], 0.3);
  // The older points have no image: they take the record's start image,
  // so that their length counts.
  EXPECT_EQ(DistressTracePoints.image[0], 3600);
  EXPECT_EQ(DistressTracePoints.image[1], 3600);
  EXPECT_DOUBLE_EQ(DistressTraceLength, 2.5);
  EXPECT_GT(TraceLengthFeet(), 0.0);
  // Deleting has to look for the older name too, as no file with the current name exists here.
  DeleteDistressTrace(0);
  EXPECT_FALSE(FileExists(Folder() + "2/2500500099987500.dis"));
}

TEST_F(TraceFiles, TheHeaderNeverGivesMorePointsThanTheBufferOrTheFileHolds) {
  DistressTraceBuffer trace;
  double feet = 0;
  struct Case {
    int32_t claimed;
    int32_t held;
    // The count taken is the claimed one limited by what is there: 20000 stops at the 10000 places
    // of the buffer, -5 becomes 0, and 5 claimed with 3 held gives 3.
    int32_t want;
  } cases[] = {{20000, 20000, 10000}, {-5, 3, 0}, {5, 3, 3}, {2, 2, 2}};
  for (const Case& c : cases) {
    // Sized by the points held, not by those claimed, so that the two can disagree.
    std::string bytes(32 + size_t(c.held) * 12, '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data());
    le::PutI32(p, 0, c.claimed);
    for (int32_t i = 0; i < c.held; ++i) le::PutI32(p, 32 + size_t(i) * 12 + 8, 7);
    ASSERT_TRUE(DecodeDistressTrace(bytes, false, 1, trace, feet));
    EXPECT_EQ(trace.count, c.want) << c.claimed << " claimed, " << c.held << " held";
  }
  // One byte short of a header. The count also has to drop to 0 instead of keeping the 2 of the
  // last case.
  EXPECT_FALSE(DecodeDistressTrace(std::string(31, '\0'), false, 1, trace, feet));
  EXPECT_EQ(trace.count, 0);
}

TEST_F(TraceFiles, NoFileLeavesAnEmptyBufferAndTheLength) {
  Record(kTraced, 0.1f, 0.1f, 0.2f, 0.2f, 10, 10);
  Points({{0.1, 0.1, 10}});
  DistressTraceLength = 3.5;
  // A missing file still returns 0, so the return value does not tell a caller whether a trace was
  // found; the emptied buffer does.
  EXPECT_EQ(LoadDistressTrace(0), 0);
  EXPECT_EQ(DistressTracePoints.count, 0);
  EXPECT_DOUBLE_EQ(DistressTraceLength, 3.5);
}

TEST_F(TraceFiles, DeletingAnUntracedRecordLeavesTheFolders) {
  Record(kUntraced, 0.125f, 0.25f, 0.875f, 0.75f, 54000, 54000);
  std::filesystem::create_directories(Folder() + "30");
  // This is the very name a traced record with this box would have, so the record's type alone
  // keeps the file from being deleted.
  const std::string path = Folder() + "30/01250025000875007500.dis";
  kvtest::WriteFile(path, std::string(32, '\0'));
  EXPECT_EQ(DeleteDistressTrace(0), 0);
  EXPECT_TRUE(FileExists(path));
}

TEST_F(TraceFiles, AFolderOrFileThatCannotBeMadeIsReportedAndKeepsTheEarlierTrace) {
  Record(kTraced, 0.125f, 0.25f, 0.875f, 0.75f, 54000, 54000);
  Points({{0.1, 0.1, 54000}, {0.2, 0.2, 54000}});
  // A file where the traces folder belongs.
  kvtest::WriteFile(dir_.path() + "3/Distress_Traces_3", "x");
  EXPECT_EQ(SaveDistressTrace(0), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR; Cant Create "), std::string::npos);
  EXPECT_NE(script::Messages()[0].find("Distress_Traces_3 Folder "), std::string::npos);
  script::ClearMessages();
  // The plain file has to go before the next save can make a folder of that name.
  std::filesystem::remove(dir_.path() + "3/Distress_Traces_3");

  // An earlier trace stays whole when the new one cannot be written.
  ASSERT_EQ(SaveDistressTrace(0), 0);
  const std::string path = Folder() + "30/01250025000875007500.dis";
  const std::string earlier = kvtest::ReadFile(path);
  // Without write permission no new entry can be made in the folder, though the existing file
  // could still be overwritten in place. The failure expected below therefore relies on the save
  // making a new file first.
  std::filesystem::permissions(Folder() + "30", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // One point instead of two, under the same record and so the same name: a replaced file would
  // differ from the earlier bytes.
  Points({{0.5, 0.5, 54000}});
  // An account with full rights can write in spite of the permissions; the probe finds that out,
  // and the check is then left out.
  const bool writable = [&] {
    FILE* f = std::fopen((Folder() + "30/probe").c_str(), "wb");
    if (f) std::fclose(f);
    return f != nullptr;
  }();
  if (!writable) {
    EXPECT_EQ(SaveDistressTrace(0), 1);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_NE(script::Messages()[0].find("01250025000875007500.dis"), std::string::npos);
    EXPECT_EQ(kvtest::ReadFile(path), earlier);
  }
  // Write permission is given back so that the temporary folder can be emptied.
  std::filesystem::permissions(Folder() + "30", std::filesystem::perms::owner_all);
}

// Runs without the fixture, so it keeps and restores the calibration size itself.
TEST(TraceLength, PiecesOfOneImageAddUp) {
  CalibrationArea kept = DistressCalibrationSize;
  DistressCalibrationSize = {10.0, 10.0};
  DistressTraceBuffer t;
  auto set = [&](std::initializer_list<std::tuple<double, double, int32_t>> points) {
    t.count = 0;
    for (auto [x, y, image] : points) {
      t.x[size_t(t.count)] = x;
      t.y[size_t(t.count)] = y;
      t.image[size_t(t.count)] = image;
      ++t.count;
    }
  };
  set({{0.1, 0.1, 7}, {0.4, 0.5, 7}});
  EXPECT_NEAR(TraceLengthOver(t, 10, 10), 5.0, 1e-9);
  std::string bytes = EncodeDistressTrace(t, TraceLengthOver(t, 10, 10), 7, 7);
  EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()), 8), 5000);
  set({{0.1, 0.1, 7}, {0.4, 0.5, 8}});
  // The two points lie on different images, and such a step adds nothing.
  EXPECT_EQ(TraceLengthOver(t, 10, 10), 0.0);
  set({{0.1, 0.1, 7}});
  EXPECT_EQ(TraceLengthOver(t, 10, 10), 0.0);
  set({{0.1, 0.1, 7}, {0.4, 0.5, 7}, {0.4, 0.9, 9}, {0.4, 0.1, 9}});
  // 5 feet on image 7 and 8 feet on image 9 make 13; the step between the images is left out.
  EXPECT_NEAR(TraceLengthOver(t, 10, 10), 13.0, 1e-9);
  DistressCalibrationSize = kept;
}

// --- The image under a pointer row.

LinescanCursorView Plain() {
  LinescanCursorView v;
  v.clientHeight = 298;
  v.shownImage = 1000;
  v.skipPositionImage = 1000;
  // The shown entry, the next one and the one after it, ten images apart.
  v.entryImages = {1000, 1010, 1020};
  return v;
}

// The image number falls from top to bottom while the fraction rises: row 0 gives 1010 and 0, row
// 298 gives 1000 and 1. One row below the top already leaves 1010 for 1009.
TEST(LinescanCursor, OnePictureRunsFromTheNextEntryAtTheTopToTheShownImage) {
  struct Case {
    int y;
    int32_t image;
    double fraction;
  } cases[] = {{0, 1010, 0.0}, {150, 1005, 150.0 / 298}, {298, 1000, 1.0}, {1, 1009, 1.0 / 298}};
  for (const Case& c : cases) {
    // Starts outside the range from 0 to 1, so a fraction that was not written shows up.
    double f = -1;
    EXPECT_EQ(MapLinescanPointer(Plain(), PackPointer(20, c.y), f), c.image) << c.y;
    EXPECT_NEAR(f, c.fraction, 1e-12) << c.y;
  }
  double f = -1;
  EXPECT_EQ(MapLinescanPointer(Plain(), PackPointer(20, 150), f), 1005);
  EXPECT_NEAR(f, 0.50336, 1e-5);
  // A captured pointer above the window arrives as a large row: the top.
  EXPECT_EQ(MapLinescanPointer(Plain(), PackPointer(20, -7), f), 1010);
  EXPECT_EQ(f, 0.0);
  // Without skip and jump the shares play no part.
  LinescanCursorView v = Plain();
  v.currentShare = 0.3;
  v.nextShare = 0.7;
  EXPECT_EQ(MapLinescanPointer(v, PackPointer(20, 150), f), 1005);
}

TEST(LinescanCursor, StitchedPicturesGiveTheShareOfTheirPicture) {
  LinescanCursorView v = Plain();
  // A skip distance other than 0 turns stitching on, and the shares then count.
  v.skip = 5;
  v.currentShare = 0.75;
  v.nextShare = 0.25;
  v.skipPositionImage = 1003;
  double f = -1;
  // At the top over the next picture: 1 minus the next share.
  EXPECT_EQ(MapLinescanPointer(v, PackPointer(0, 0), f), 1003 + 2 + 7);
  EXPECT_DOUBLE_EQ(f, 0.75);
  // Low in the current picture's part: floored at 0 when above its share,
  // else the share of the row within it.
  EXPECT_EQ(MapLinescanPointer(v, PackPointer(0, 290), f), 1003 + 0);
  // The next picture takes the top quarter, so its share is taken off the row's fraction: 0.973 -
  // 0.25 is about 0.723.
  EXPECT_NEAR(f, 290.0 / 298 - 0.25, 1e-12);
  v.currentShare = 0.1;
  v.nextShare = 0.9;
  v.skipPositionImage = 1000;
  EXPECT_LT(MapLinescanPointer(v, PackPointer(0, 296), f), 1010);
  EXPECT_NEAR(f, 296.0 / 298 - 0.9, 1e-12);
  v.currentShare = 0.75;
  v.nextShare = 0.25;
  v.skipPositionImage = 1000;
  EXPECT_LT(MapLinescanPointer(v, PackPointer(0, 40), f), 1010);
  // 40 / 298 is about 0.134, less than the share of 0.25; the difference would be negative and is
  // held at 0.
  EXPECT_EQ(f, 0.0);
  // The jump flag stitches as the skip distance does.
  v.skip = 0;
  v.jumpFlag = 1;
  v.skipPositionImage = 1003;
  EXPECT_EQ(MapLinescanPointer(v, PackPointer(0, 0), f), 1012);
  EXPECT_DOUBLE_EQ(f, 0.75);
}

TEST(LinescanCursor, TheLastEntriesOfTheLogStayWithinThePicture) {
  ImageLogTable kept = ImageLogTables[kLogCamera7];
  const int32_t keptIndex = CurrentLogIndexes[kLogCamera7];
  const int32_t keptJump = LinescanJumpFlag;
  ImageLogTable& log = ImageLogTables[kLogCamera7];
  log.entries.assign(4, {});
  log.entries[0].image = 100, log.entries[1].image = 110, log.entries[2].image = 120, log.entries[3].image = 130;
  // Entry 130 is there to be noticed: a lookup that goes by the vector's size and not by the count
  // would return it.
  log.count = 3;  // the fourth entry lies past the count
  LinescanJumpFlag = 0;
  SetLinescanDrawingSize(400, 298);
  double f = -1;
  CurrentLogIndexes[kLogCamera7] = 2;  // the last entry
  EXPECT_EQ(MapDistressToLinescan(nullptr, PackPointer(0, 0), f), 120);
  // The next entry, 120, still counts, but the one after it does not. Stitching at the same index
  // is tried next, and it too has to stay at 120.
  CurrentLogIndexes[kLogCamera7] = 1;  // the next-to-last
  EXPECT_EQ(MapDistressToLinescan(nullptr, PackPointer(0, 0), f), 120);
  LinescanJumpFlag = 1;
  const std::array<double, 2> shares = LinescanStitchFraction;
  const int32_t skipImage = SkipPositionImage;
  LinescanStitchFraction = {0.5, 0.5};
  SkipPositionImage = 115;
  EXPECT_EQ(MapDistressToLinescan(nullptr, PackPointer(0, 0), f), 120);
  LinescanStitchFraction = shares;
  SkipPositionImage = skipImage;
  SetLinescanDrawingSize(0, 0);
  ImageLogTables[kLogCamera7] = kept;
  CurrentLogIndexes[kLogCamera7] = keptIndex;
  LinescanJumpFlag = keptJump;
}

}  // namespace
