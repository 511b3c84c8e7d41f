/*
 * Checks the conversion between frame numbers and time-code text, the small question and entry
 * dialogs, and the search for the record that holds an image. Much of the tested code hands back
 * its results in globals, so the tests read those as well as the return values. Dialog tests queue
 * script lines before opening a dialog, since the call returns only once it has closed.
 */
#include "roaddb/list_rows.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "test_util.h"

using namespace kv;

// At 30 frames a second an hour is 108000 frames and a minute 1800, so 01:02:03:04 is 108000 +
// 3600 + 90 + 4 = 111694. Hours do not wrap at 24 or 100, and a negative frame shows its sign in
// the last pair.
TEST(TimeCode, FormatsFramesAsHoursMinutesSecondsFrames) {
  struct Case { int32_t frame; const char* text; };
  const Case cases[] = {
      {0, "00:00:00:00"},       {29, "00:00:00:29"},     {30, "00:00:01:00"},
      {1800, "00:01:00:00"},    {108000, "01:00:00:00"}, {216000, "02:00:00:00"},
      {10800000, "100:00:00:00"}, {-1, "00:00:00:-01"},  {111694, "01:02:03:04"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTimeCode(c.frame), 0);
    EXPECT_EQ(TimeCodeText, c.text) << c.frame;
  }
}

// Pairs are read at offsets 0, 3, 6 and 9 whatever the separators are, and a pair that is no
// number or is absent counts as 0. "1:2:3:4" thus gives 1 hour, 0 minutes and 4 seconds: 108000 +
// 120.
TEST(TimeCode, ParsesTwoCharacterPairsWithoutValidation) {
  EXPECT_EQ(ParseTimeCode("01:02:03:04"), 111694);
  EXPECT_EQ(ParseTimeCode("1:2:3:4"), 108120);  // pairs "1:", ":3", "4" and nothing
  EXPECT_EQ(ParseTimeCode("00:01"), 1800);
  EXPECT_EQ(ParseTimeCode(""), 0);
  EXPECT_EQ(ParseTimeCode("ab:cd:ef:gh"), 0);
}

// 0 means valid. Hours must be below 4, and all three colons must be present: "00:00:00:" passes
// with an empty frame pair, "00:00:00" does not. Letters pass, as only the values read from the
// pairs are checked.
TEST(TimeCode, ValidatesRangesAndSeparators) {
  struct Case { const char* text; int result; };
  const Case cases[] = {
      {"03:59:59:29", 0}, {"04:00:00:00", 1}, {"00:00:00:30", 1}, {"00-00-00-00", 1},
      {"00:60:00:00", 1}, {"00:00:60:00", 1}, {"ab:cd:ef:gh", 0}, {"00:00:00", 1}, {"00:00:00:", 0},
      {"00:00", 1},       {"-1:00:00:00", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateTimeCode(c.text), c.result) << c.text;
}

class SmallDialogs : public kvtest::ScriptedTest {};

TEST_F(SmallDialogs, YesNoAnswers) {
  struct Case { const char* line; int32_t answer; };
  // Yes is 0, no is 1, and both cancelling and closing give -1, so a caller must not treat the
  // answer as a plain true or false.
  const Case cases[] = {{"PRESS 1", 0}, {"PRESS 7", 1}, {"PRESS 2", -1}, {"CLOSE", -1}};
  for (const Case& c : cases) {
    script::Push(c.line);
    EXPECT_EQ(AskYesNo(nullptr, "Load Previous DB?", "roads.sec"), c.answer) << c.line;
  }
  EXPECT_EQ(DbErrorText, "Load Previous DB?");
  EXPECT_EQ(DialogLine2, "roads.sec");
}

TEST_F(SmallDialogs, YesNoShowsBothLines) {
  DbErrorText = "Distress Not Saved.";
  DialogLine2 = "SAVE CHANGES?";
  std::string first, second;
  static std::string* f = &first;
  static std::string* s = &second;
  RunModalDialog(nullptr, YesNoTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    bool r = YesNoDlgProc(d, m, id, code);
    if (m == DlgMsg::Init) {
      *f = d.GetText(1262);
      *s = d.GetText(1267);
    }
    return r;
  });
  EXPECT_EQ(first, "Distress Not Saved.");
  EXPECT_EQ(second, "SAVE CHANGES?");
  EXPECT_EQ(YesNoAnswer, 0);  // no script line: YES, the default button
}

// Unlike AskYesNo there is no third answer: closing the dialog counts as no, which is 1.
TEST_F(SmallDialogs, AreYouSureEscapeMeansNo) {
  script::Push("CLOSE");
  EXPECT_EQ(AskAreYouSure(nullptr, "Delete Record"), 1);
  script::Push("PRESS 1");
  EXPECT_EQ(AskAreYouSure(nullptr, "Delete Record"), 0);
}

TEST_F(SmallDialogs, FromToShowsTheCallersTextsAndCutsAnswersTo23) {
  FromText = "hr:mn:sc:fr";
  ToText = "";
  FromToTitle = "Field: Start-Image";
  std::string shownFrom;
  static std::string* shown = &shownFrom;
  script::Push("SET 1265 123456789012345678901234567890");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterFromToTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    if (m == DlgMsg::Init) {
      bool r = EnterFromToDlgProc(d, m, id, code);
      *shown = d.GetText(1264);
      // Init already sets the answer to -1, and only accepting the dialog turns it into 0.
      EXPECT_EQ(FromToAnswer, -1);
      return r;
    }
    return EnterFromToDlgProc(d, m, id, code);
  });
  EXPECT_EQ(shownFrom, "hr:mn:sc:fr");
  EXPECT_EQ(FromToAnswer, 0);
  EXPECT_EQ(FromText, "hr:mn:sc:fr");
  EXPECT_EQ(ToText, "12345678901234567890123");

  // The run before left 0 in FromToAnswer, so -1 here shows that a cancel does not keep an old
  // answer.
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EnterFromToTemplate(), EnterFromToDlgProc);
  EXPECT_EQ(FromToAnswer, -1);
}

// The same template serves both from-to procedures; the procedure passed in decides which globals
// are filled. The decimal one must leave FromText alone, while the single entry writes to it and
// cuts 26 letters to 23.
TEST_F(SmallDialogs, DecimalAndSingleEntriesUseTheirOwnTexts) {
  FromText = "keep";
  DecimalFromText = "1.5";
  DecimalToText = "2.5";
  script::Push("SET 1264 0.25");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterFromToTemplate(), EnterDecimalFromToDlgProc);
  EXPECT_EQ(DecimalFromText, "0.25");
  EXPECT_EQ(DecimalToText, "2.5");
  EXPECT_EQ(FromText, "keep");

  script::Push("SET 1264 abcdefghijklmnopqrstuvwxyz");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EnterFromTo1Template(), EnterFromTo1DlgProc);
  EXPECT_EQ(FromText, "abcdefghijklmnopqrstuvw");
  EXPECT_EQ(FromToAnswer, 0);
}

// A record holds its images up to its end image, and its end image too
// where no record of the set goes on from there: the next record of the
// set starting there takes it, a gap after it or the table's end leaves it
// to the record that ends there.
TEST(RecordOfImage, HoldsItsEndImageWhereNoRecordGoesOn) {
  RoadSectionCount = 5;
  // Each row is set, start image and end image.
  const int32_t ranges[5][3] = {{7, 1000, 2000}, {7, 2000, 3000}, {7, 3100, 3200}, {8, 3200, 3300}, {7, 4000, 4100}};
  for (int r = 0; r < 5; ++r) {
    RoadSectionTable[size_t(r)] = RoadSectionRecord{};
    RoadSectionTable[size_t(r)].Set = ranges[r][0];
    RoadSectionTable[size_t(r)].StartImage = ranges[r][1];
    RoadSectionTable[size_t(r)].EndImage = ranges[r][2];
  }
  struct Case {
    int32_t image, set, record;
  } cases[] = {
      {1000, 7, 0}, {1999, 7, 0}, {2000, 7, 1},  // the next record starts at the end image
      {3000, 7, 1},                              // a gap follows record 1
      {3200, 7, 2},                              // record 3 starts there, but in another set
      {3200, 8, 3}, {3300, 8, 3}, {4100, 7, 4},  // the table's last record
      {3050, 7, -1}, {999, 7, -1}, {3000, 8, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image * 10 + c.set);
    // FoundRecord is set to different records beforehand, because the result must not depend on
    // where the last search ended. A failed search returns 1 and leaves -1.
    for (int32_t from : {-1, 0, 2, 4}) {
      FoundRecord = from;
      EXPECT_EQ(FindRecordBySetImage(c.image, c.set), c.record < 0 ? 1 : 0);
      EXPECT_EQ(FoundRecord, c.record);
    }
    // RecordHoldsImage must agree with the search for each record, so at most one record holds an
    // image of a set.
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(RecordHoldsImage(r, c.image, c.set), r == c.record);
  }
  // This test has no fixture to clean up after it, so it empties the shared table itself.
  for (int r = 0; r < 5; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  FoundRecord = -1;
}
