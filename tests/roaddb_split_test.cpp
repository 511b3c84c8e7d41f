// The split of road-section records: by distance through the image data,
// by posts without it, numbering, records of set 0 and failed lookups.
#include "shell/error_log.h"
#include "shell/folders.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/split.h"
#include "rating/services.h"
#include "setdata/services.h"
#include "test_util.h"

#include <array>
#include <cmath>
#include <vector>

using namespace kv;

namespace {

// Not 0, because the split cuts records of set 0 by posts rather than by image distance. The
// deactivation message checked further down also quotes this number.
constexpr int32_t kRoaddbSplitSet = 5;

// One image per foot: image n lies n x 12 inches from the start of the set.
void LinearImageData(int32_t first, int32_t last) {
  // Grows the table before it is indexed and never shrinks it. Entries beyond the new count stay
  // as an earlier call left them, so ImageDistanceCount alone marks the end.
  if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
  int32_t n = 0;
  for (int32_t image = first; image <= last; ++image) ImageDistanceTable[size_t(n++)] = {image, image * 12};
  ImageDistanceCount = n;
  SetLookupResults = SetLookupResultValues{};
}

// Gives each test the same start: set 5, images 0 to 20000, an interval of 330 ft, replacing and
// numbering on, and an empty record table. Tests change these globals afterwards, and TearDown
// puts back the data path and empties the tables.
class SplitTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    savedData_ = DataPath;
    // The split writes its temp.tmp under DataPath, so the path points to a temporary folder while
    // a test runs.
    DataPath = dir_.path();
    MetricUnits = 0;
    CurrentSet = kRoaddbSplitSet;
    LinearImageData(0, 20000);
    SplitInterval = 330;
    SplitReplace = 1;
    SplitNumberPieces = 1;
    Clear();
  }
  void TearDown() override {
    Clear();
    CurrentSet = 0;
    ImageDistanceCount = 0;
    DataPath = savedData_;
    ScriptedTest::TearDown();
  }
  static void Clear() {
    for (int32_t i = 0; i < 60; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
  }
  // A record of set kRoaddbSplitSet from image `start`, `feet` long, increasing posts from `fromMiles`.
  static RoadSectionRecord Surveyed(int32_t start, int32_t feet, double fromMiles = 0) {
    // Lengths are kept in inches and posts in miles. Surveyed(1000, 1000) gives images 1000 to
    // 2000, Svy and Len 12000, and posts 0 to about 0.189. One image per foot matches
    // LinearImageData, so an image difference equals feet.
    RoadSectionRecord r;
    r.Set = kRoaddbSplitSet;
    r.StartImage = start;
    r.EndImage = start + feet;
    r.Svy = feet * 12;
    r.Len = feet * 12;
    r.DD = 'I';
    r.FRfPost = r.FDiPost = float(fromMiles);
    r.TRfPost = r.TDiPost = float(fromMiles + feet / 5280.0);
    SetTextMember(r.Road, "SH 6");
    SetTextMember(r.From, "START");
    SetTextMember(r.To, "END");
    return r;
  }
  // Selects all the loaded records. Slots past the new count are not cleared, so a test that loads
  // again and wants them blank calls Clear first.
  static void Load(std::vector<RoadSectionRecord> recs) {
    for (size_t i = 0; i < recs.size(); ++i) RoadSectionTable[i] = recs[i];
    RoadSectionCount = int32_t(recs.size());
    CurrentRecord = 0;
    SelectionEndRecord = RoadSectionCount - 1;
  }
  // Runs the command with "By interval" checked and the interval typed.
  static void RunSplit(double feet, const char* noteAnswer = nullptr) {
    // The script lines have to be queued before the command starts, in the order the dialogs use
    // them. The note on set 0 appears after the split dialog is accepted, so its answer goes last.
    script::Push("CHECK 1684 1");
    script::Push("SET 1685 " + Format("%.1lf", feet));
    script::Push("PRESS 1");
    if (noteAnswer) script::Push(noteAnswer);
    SplitRecordsCommand();
  }
  static double Feet(int32_t i) { return RoadSectionTable[size_t(i)].Svy / 12.0; }

  kvtest::TempDir dir_;
  std::string savedData_;
};

// At 330 ft, three cuts would leave 10 ft of the 1000, so the last piece takes them and becomes
// 340. At 300 ft the remaining 100 ft stand as a piece of their own. An interval longer than the
// record leaves it whole.
TEST_F(SplitTest, DistanceRuleLeavesNoPieceUnder25Feet) {
  struct Case {
    double interval;
    std::vector<double> pieces;
  };
  const std::vector<Case> cases = {
      {330, {330, 330, 340}},
      {300, {300, 300, 300, 100}},
      {2000, {1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    Clear();
    Load({Surveyed(1000, 1000)});
    RunSplit(c.interval);
    ASSERT_EQ(RoadSectionCount, int32_t(c.pieces.size()));
    // Walks the expected boundaries: each piece must start at the image where the one before it
    // ended, so at 330 ft they fall at 1000, 1330, 1660 and 2000.
    int32_t image = 1000;
    for (size_t k = 0; k < c.pieces.size(); ++k) {
      const RoadSectionRecord& r = RoadSectionTable[k];
      EXPECT_NEAR(Feet(int32_t(k)), c.pieces[k], 0.1);
      EXPECT_EQ(r.StartImage, image);
      image += int32_t(c.pieces[k]);
      EXPECT_EQ(r.EndImage, image);
      EXPECT_EQ(r.NumID1, int32_t(k) + 1);
      EXPECT_EQ(r.Set, kRoaddbSplitSet);
    }
    EXPECT_EQ(TextOf(RoadSectionTable[0].From), "START");
    EXPECT_EQ(TextOf(RoadSectionTable[c.pieces.size() - 1].To), "END");
    if (c.pieces.size() > 1) {
      EXPECT_EQ(TextOf(RoadSectionTable[0].To), "");  // " " is read back as empty
      // The parent's posts start at 0, so the second piece starts one interval along in miles, for
      // example 330 / 5280 = 0.0625.
      EXPECT_NEAR(RoadSectionTable[1].FDiPost, c.interval / 5280.0, 1e-5);
    }
  }
}

TEST_F(SplitTest, PiecesFollowTheRecordsWithoutReplace) {
  SplitReplace = 0;
  Load({Surveyed(1000, 1000), Surveyed(3000, 600)});
  // Load selected both records; only the first is to be split. Its two 500 ft pieces go in
  // directly behind it and push the second record from slot 1 to slot 3.
  CurrentRecord = SelectionEndRecord = 0;
  script::Push("CHECK 1686 0");
  RunSplit(500);
  ASSERT_EQ(RoadSectionCount, 4);
  EXPECT_EQ(RoadSectionTable[0].EndImage, 2000);  // the parent stays
  EXPECT_EQ(RoadSectionTable[1].EndImage, 1500);
  EXPECT_EQ(RoadSectionTable[2].StartImage, 1500);
  EXPECT_EQ(RoadSectionTable[3].StartImage, 3000);
}

// 2640 ft is half a mile. The first piece does not stop at 1.75 but runs on to the whole mile at
// 2.0; from there the cuts fall every half mile, at 2.5 and 3.0.
TEST_F(SplitTest, PostRuleCutsToTheNextWholeMile) {
  RoadSectionRecord r = Surveyed(0, 0);
  r.Set = 0;
  r.StartImage = r.EndImage = 0;
  r.Svy = 0;
  r.FRfPost = r.FDiPost = 1.25f;
  r.TRfPost = r.TDiPost = 3.0f;
  Load({r});
  RunSplit(2640, "ANSWER OK");  // with the note on records of set 0
  ASSERT_EQ(RoadSectionCount, 3);
  const double from[] = {1.25, 2.0, 2.5}, to[] = {2.0, 2.5, 3.0};
  for (int k = 0; k < 3; ++k) {
    const RoadSectionRecord& p = RoadSectionTable[size_t(k)];
    EXPECT_NEAR(p.FDiPost, from[k], 1e-5);
    EXPECT_NEAR(p.TDiPost, to[k], 1e-5);
    EXPECT_NEAR(p.TRfPost, to[k], 1e-5);
    EXPECT_EQ(p.StartImage, 0);
    // Without image data the images and Svy stay 0, and only Len follows from the posts: 0.75 mile
    // gives 3960 ft for the first piece, 0.5 mile gives 2640 ft for the others.
    EXPECT_EQ(p.Svy, 0);
    EXPECT_NEAR(p.Len / 12.0, (to[k] - from[k]) * 5280, 1.0);
  }
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), "START");
  EXPECT_EQ(TextOf(RoadSectionTable[2].To), "END");
}

TEST_F(SplitTest, PostRuleKeepsShortRecordsWhole) {
  // Within interval + 100 ft the record stays one piece.
  RoadSectionRecord r = Surveyed(0, 0);
  r.Set = 0;
  r.FDiPost = r.FRfPost = 2.0f;
  // 420 ft is longer than the interval of 330 but below the limit of 430, so this length tells the
  // tolerance apart from a plain comparison with the interval.
  r.TDiPost = r.TRfPost = float(2.0 + 420 / 5280.0);
  Load({r});
  RunSplit(330, "ANSWER OK");  // with the note on records of set 0
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(TextOf(RoadSectionTable[0].From), "START");
  EXPECT_EQ(TextOf(RoadSectionTable[0].To), "END");
}

TEST_F(SplitTest, DecreasingPostsRunHighToLow) {
  RoadSectionRecord r = Surveyed(0, 0);
  r.Set = 0;
  r.DD = 'D';
  r.FDiPost = r.FRfPost = 3.0f;
  r.TDiPost = r.TRfPost = 1.5f;
  Load({r});
  RunSplit(2640, "ANSWER OK");  // with the note on records of set 0
  ASSERT_EQ(RoadSectionCount, 3);
  EXPECT_NEAR(RoadSectionTable[0].FDiPost, 3.0, 1e-5);
  EXPECT_NEAR(RoadSectionTable[0].TDiPost, 2.5, 1e-5);
  EXPECT_NEAR(RoadSectionTable[2].TDiPost, 1.5, 1e-5);
}

// The record is two miles long, far above the 1000 ft interval, so a single record afterwards
// shows that the cancel stopped the split.
TEST_F(SplitTest, CancelOnTheSetZeroNoteSplitsNothing) {
  RoadSectionRecord r = Surveyed(0, 0);
  r.Set = 0;
  r.FDiPost = 1.0f;
  r.TDiPost = 3.0f;
  Load({r});
  RunSplit(1000, "ANSWER CANCEL");  // with the note on records of set 0
  EXPECT_EQ(RoadSectionCount, 1);
  EXPECT_NEAR(RoadSectionTable[0].TDiPost, 3.0, 1e-6);
}

// A negative distance counts as a cancelled split, and the interval is set to 100 instead of
// keeping the typed value or the earlier 330.
TEST_F(SplitTest, InvalidDistanceEndsWithoutSplitting) {
  Load({Surveyed(1000, 1000)});
  script::Push("CHECK 1684 1");
  script::Push("SET 1685 -5");
  script::Push("PRESS 1");
  SplitRecordsCommand();
  EXPECT_EQ(SplitCancelled, 1);
  EXPECT_DOUBLE_EQ(SplitInterval, 100);
  EXPECT_EQ(RoadSectionCount, 1);
}

TEST_F(SplitTest, FailedLookupLeavesTheRecordWhole) {
  // The image data ends 500 ft into the second record.
  LinearImageData(0, 3500);
  RoadSectionRecord second = Surveyed(3000, 1000);
  second.IriLeft = 123;
  SetTextMember(second.Comments, "KEEP");
  Load({Surveyed(1000, 1000), second, Surveyed(6000, 10)});
  RoadSectionTable[2].Set = 0;  // cut by posts: one piece
  RunSplit(330, "ANSWER OK");  // with the note on records of set 0
  // Three pieces of the first record, the second one whole, and the set 0 record as one piece. The
  // kept record therefore moves to slot 3.
  ASSERT_EQ(RoadSectionCount, 3 + 1 + 1);
  EXPECT_EQ(RoadSectionTable[2].EndImage, 1000 + 1000);
  const RoadSectionRecord& kept = RoadSectionTable[3];
  EXPECT_EQ(kept.StartImage, 3000);
  EXPECT_EQ(kept.EndImage, 4000);
  EXPECT_EQ(kept.Svy, 12000);
  EXPECT_EQ(kept.IriLeft, 123);
  EXPECT_EQ(TextOf(kept.Comments), "KEEP");
  EXPECT_EQ(TextOf(kept.From), "START");
  EXPECT_EQ(TextOf(kept.To), "END");
  EXPECT_EQ(RoadSectionTable[4].Set, 0);
  EXPECT_EQ(ErrorLogCount, 1);
}

// With no rater open both halves inherit the parent's rating of 6.5; with one open both start at
// 0. RatingSplit is set on both halves either way.
TEST_F(SplitTest, AnOpenRaterRatesBothHalvesAnew) {
  for (const int32_t open : {0, 1}) {
    Load({Surveyed(1000, 1000)});
    RoadSectionTable[0].ConditionRating = 6.5f;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentImage = 1500;
    RaterOpen = open;
    ASSERT_EQ(SplitRecordAtImage(), 0);
    RaterOpen = 0;
    ASSERT_EQ(RoadSectionCount, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(RoadSectionTable[size_t(i)].RatingSplit, 1);
      EXPECT_FLOAT_EQ(RoadSectionTable[size_t(i)].ConditionRating, open ? 0.0f : 6.5f) << open;
    }
  }
}

// With the recompute on, the sensor results of both halves are computed
// anew, through the sensor update the program puts in, in batch mode.
TEST_F(SplitTest, TheRecomputeUpdatesTheSensorResultsOfBothHalves) {
  ASSERT_NE(SplitSensorUpdate, nullptr);  // put in by the program at start-up
  // Static, so that the replacement below can reach it without a capture. It outlives a run of the
  // test, hence the clear.
  static std::vector<std::array<int32_t, 3>> calls;
  calls.clear();
  const auto kept = SplitSensorUpdate;
  SplitSensorUpdate = [](int batch) {
    calls.push_back({batch, CurrentRecord, SelectionEndRecord});
    return 0;
  };
  for (const int32_t recompute : {0, 1}) {
    Load({Surveyed(100, 100), Surveyed(1000, 1000)});
    // Splits the second record, so the halves land in slots 1 and 2 and a wrong selection would
    // show up in the recorded call.
    CurrentRecord = SelectionEndRecord = 1;
    CurrentImage = 1500;
    SplitAtImageRecompute = recompute;
    // EXPECT rather than ASSERT: a failure must not leave the test before the real sensor update
    // is put back below.
    EXPECT_EQ(SplitRecordAtImage(), 0);
    EXPECT_EQ(RoadSectionCount, 3);
  }
  SplitAtImageRecompute = 0;
  SplitSensorUpdate = kept;
  // One call in all: none with the recompute off, and with it on a single one in batch mode whose
  // selection spans both halves.
  EXPECT_EQ(calls, (std::vector<std::array<int32_t, 3>>{{1, 1, 2}}));
}

TEST_F(SplitTest, BreakInTheDataIsReportedAsDeactivation) {
  LinearImageData(0, 1400);
  // The entry -1, -1 marks a break between images 1400 and 1401. The record's first 600 ft piece
  // would run from 1000 to 1600 and so cross it.
  ImageDistanceTable[size_t(ImageDistanceCount++)] = {-1, -1};
  for (int32_t image = 1401; image <= 3000; ++image) ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, image * 12};
  Load({Surveyed(1000, 1000)});
  SplitReplace = 0;
  script::Push("CHECK 1686 0");
  RunSplit(600);
  EXPECT_EQ(RoadSectionCount, 1);  // nothing added, the parent unchanged
  EXPECT_EQ(RoadSectionTable[0].EndImage, 2000);
  bool reported = false;
  for (const std::string& m : script::Messages())
    if (m.find("There is a deactivation in this database record 1. Set 5.") != std::string::npos) reported = true;
  EXPECT_TRUE(reported);
}

TEST_F(SplitTest, TempFileHoldsOneFullLinePerPiece) {
  Load({Surveyed(1000, 1000)});
  SplitNumberPieces = 0;
  // Called without the dialog, so the globals alone decide: the 330 ft interval from SetUp gives
  // three pieces, each ended by a newline in the file.
  ASSERT_EQ(SplitRecordsByInterval(), 0);
  const std::string text = kvtest::ReadFile(DataPath + "temp.tmp");
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(text.find("!1!0!0!"), std::string::npos);  // no numbers without the box
}

TEST_F(SplitTest, DialogShowsTheSavedSettings) {
  SplitInterval = 250;
  script::Push("PRESS 2");
  RunModalDialog(nullptr, SplitDbRecTemplate(), [](Dialog& dlg, DlgMsg msg, int id, int code) {
    // The dialog's own procedure runs first, because the controls hold the saved settings only
    // after it has handled Init.
    const bool handled = SplitDbRecDlgProc(dlg, msg, id, code);
    if (msg == DlgMsg::Init) {
      EXPECT_EQ(dlg.GetText(1685), "250.0");
      EXPECT_EQ(dlg.GetText(1691), "NumID1");
      EXPECT_TRUE(dlg.IsChecked(1686));
    }
    return handled;
  });
  EXPECT_EQ(SplitCancelled, 1);
}

}  // namespace
