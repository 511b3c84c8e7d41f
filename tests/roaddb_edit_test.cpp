// The record editor of the main list (ID_EDITRS, ID_EDITRS_WID0), the
// field find (ID_EDITRS_FIND) with its test per field kind, and the help
// call of the editor.
#include "shell/folders.h"
#include "app/record_list.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "platform/help.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/record_edit.h"
#include "setdata/services.h"
#include "test_util.h"

#include <functional>
#include <vector>

using namespace kv;

namespace {

// Width on screen of each column in these tests. It is separate from ColumnWidths, the character
// widths that the editor changes.
constexpr int kColumnPixels = 10;
constexpr int kRowPixels = 10;

// The list as the editor sees it: column k from x = 10k, rows 10 pixels
// high with the header on top.
class EditTest : public kvtest::ScriptedTest {
 protected:
  // Replaces the column layout that drawing the list would produce, so that X and Y below can turn
  // a field and a record into a point. Widths and edges are globals and are saved first.
  void SetUp() override {
    ScriptedTest::SetUp();
    savedWidths_ = ColumnWidths;
    savedEdges_ = ColumnEdges;
    InitFieldCaptions();
    ColumnWidths.fill(8);
    for (int k = 0; k <= 793; ++k) ColumnEdges[size_t(k)] = k * kColumnPixels;
    ColumnEdges[794] = -2;
    RecordListRowHeight = kRowPixels;
    TopRecord = 0;
    LastVisibleRecord = 20;
    MetricUnits = 0;
    CurrentSet = 0;
    RoadSectionsChanged = 0;
    MarkedFieldCount = 0;
    HiddenFieldSelection = 0;
    FindFromText.clear();
    FindToText.clear();
    Records(5);
  }
  void TearDown() override {
    ColumnWidths = savedWidths_;
    ColumnEdges = savedEdges_;
    // Some tests rename captions, so the standard ones are built again.
    InitFieldCaptions();
    Records(0);
    MetricUnits = 0;
    ScriptedTest::TearDown();
  }
  static void Records(int32_t n) {
    // Clears 40 slots whatever n is, so that nothing from a longer list of an earlier test or case
    // is left behind the new end. The selection goes back to record 0.
    for (int32_t i = 0; i < 40; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = n;
    CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = 0;
  }
  // The point of a cell: the field's column and the row of the record.
  static int X(int field) { return field * kColumnPixels + 3; }
  // Row 0 is the header, hence the + 1, and the + 2 puts the point inside the row. With TopRecord
  // 0, record 3 is at (3 + 1) * 10 + 2 = 42.
  static int Y(int32_t record) { return (record - TopRecord + 1) * kRowPixels + 2; }

 private:
  std::array<uint8_t, kFieldCount> savedWidths_{};
  std::array<int32_t, 795> savedEdges_{};
};

TEST_F(EditTest, OpensOnTheFieldAndRecordUnderThePoint) {
  RoadSectionTable[3].NumID1 = 4711;
  script::Push("PRESS 1");
  EXPECT_EQ(EditCurrentRecord(nullptr, X(0), Y(3)), 0);
  EXPECT_EQ(EditFieldDialogTexts.value, "4711");
  // The dialog counts records from 1, so index 3 is shown as 4.
  EXPECT_EQ(EditFieldDialogTexts.firstRecord, "4");
  EXPECT_EQ(EditFieldDialogTexts.lastRecord, "4");
  EXPECT_EQ(EditFieldDialogTexts.step, "0.000000");
  EXPECT_EQ(EditFieldDialogTexts.width, "8");
  EXPECT_EQ(EditFieldDialogTexts.count, "1");
  EXPECT_EQ(EditFieldDialogTexts.caption, "NumID1");
  EXPECT_EQ(RoadSectionsChanged, 0) << "the value shown unchanged is not entered again";
}

TEST_F(EditTest, HeaderLineMeansTheFirstShownRecord) {
  TopRecord = 2;
  SetTextMember(RoadSectionTable[2].Road, "FM 1960");
  script::Push("PRESS 1");
  // y = 4 lies within the ten pixels of the header, and the editor takes the record at TopRecord,
  // here 2.
  EXPECT_EQ(EditCurrentRecord(nullptr, X(8), 4), 0);
  EXPECT_EQ(EditFieldDialogTexts.value, "FM 1960");
}

TEST_F(EditTest, NoDialogOutsideTheColumnsOrBelowTheRecords) {
  EXPECT_EQ(EditCurrentRecord(nullptr, -5, Y(0)), 1);
  // x = 7945 is right of the last column, which ends at 7940.
  EXPECT_EQ(EditCurrentRecord(nullptr, 794 * kColumnPixels + 5, Y(0)), 1);
  // Five records fill indexes 0 to 4, so the row of index 5 is empty.
  EXPECT_EQ(EditCurrentRecord(nullptr, X(0), Y(5)), 1);
  RoadSectionCount = 0;
  EXPECT_EQ(EditCurrentRecord(nullptr, X(0), 4), 1);
  // Each refused point returns 1 without a word to the user; no script line was pushed, as no
  // dialog opens.
  EXPECT_TRUE(script::Messages().empty());
}

// Each case sets a width and a number of columns, starting at the clicked field. Widths are held
// between 0 and 25, and a text that is no number counts as 0. A count of 0 still changes the
// clicked column, and a count that runs too far stops at field 999: 300 columns from 791 would
// reach 1090.
TEST_F(EditTest, WidthAndCountAreClamped) {
  struct Case {
    const char* width;
    const char* count;
    int field;
    int widthAfter;
    int lastChanged;  // fields field..lastChanged get widthAfter
  };
  const Case cases[] = {
      {"30", "1", 10, 25, 10},  {"-3", "1", 10, 0, 10},    {"12", "3", 20, 12, 22},
      {"7", "5000", 100, 7, 999}, {"9", "300", 791, 9, 999}, {"6", "0", 50, 6, 50},
      {"x", "1", 60, 0, 60},
  };
  for (const Case& c : cases) {
    // The previous case changed widths, and all columns outside the range are compared with 8.
    ColumnWidths.fill(8);
    script::Push(std::string("SET 105 ") + c.width);
    script::Push(std::string("SET 116 ") + c.count);
    script::Push("PRESS 1");
    ASSERT_EQ(EditCurrentRecord(nullptr, X(c.field), Y(0)), 0) << c.field;
    for (int f = 0; f < kFieldCount; ++f) {
      int want = f >= c.field && f <= c.lastChanged ? c.widthAfter : 8;
      ASSERT_EQ(ColumnWidths[size_t(f)], want) << "width " << c.width << " count " << c.count << " field " << f;
    }
  }
}

TEST_F(EditTest, CaptionKeepsItsPercentSigns) {
  // The dialog doubles percent signs for display and halves them again on OK. Both directions are
  // needed: without the halving, opening and closing the dialog would add a percent sign each
  // time.
  FieldCaptions[76] = "IRI 5%";
  script::Push("PRESS 1");
  EditCurrentRecord(nullptr, X(76), Y(0));
  EXPECT_EQ(EditFieldDialogTexts.caption, "IRI 5%%") << "shown with the percent doubled";
  EXPECT_EQ(FieldCaptions[76], "IRI 5%");

  script::Push("SET 106 100%%");
  script::Push("PRESS 1");
  EditCurrentRecord(nullptr, X(76), Y(0));
  EXPECT_EQ(FieldCaptions[76], "100%");

  // Nothing follows the control number, so the caption box is emptied.
  script::Push("SET 106 ");
  script::Push("PRESS 1");
  EditCurrentRecord(nullptr, X(76), Y(0));
  EXPECT_EQ(FieldCaptions[76], "100%") << "an empty caption keeps the old one";
}

TEST_F(EditTest, CancelKeepsWidthsAndCaption) {
  ColumnWidths[9] = 200;  // stored hidden
  // With OK these two lines would give width 3 and the caption "Other"; Cancel drops both.
  script::Push("SET 105 3");
  script::Push("SET 106 Other");
  script::Push("PRESS 2");
  EXPECT_EQ(EditCurrentRecord(nullptr, X(9), Y(0)), 0);
  EXPECT_EQ(ColumnWidths[9], 200);
  EXPECT_EQ(FieldCaptions[9], "From");
}

// The value, record and step boxes show the clicked record's value, its
// number and no step, and take no input: whatever a run puts into them, OK
// changes no record and says nothing, while the width set beside them
// still applies.
TEST_F(EditTest, OkChangesNoRecord) {
  // The template is checked as well as the outcome below, because the script can put text into a
  // box that a user cannot type in.
  for (const ControlDef& c : EditrsTemplate().controls) {
    if (c.id == kEditValueId || c.id == kEditFirstRecordId || c.id == kEditLastRecordId || c.id == kEditStepId) {
      EXPECT_TRUE(c.readOnly) << c.id;
    }
  }
  struct Case {
    int field;
    int32_t record;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {8, 2, {"SET 109 MAIN ST"}},                                  // a text typed
      {0, 1, {"SET 109 5", "SET 112 2", "SET 113 4", "SET 115 2"}},  // a value over a range with a step
      {13, 0, {"SET 113 3"}},                                       // the shown value to other records
      {0, 0, {"SET 109 77", "SET 112 3", "SET 113 2"}},             // a range that is none
      {0, 0, {"SET 109 77", "SET 112 1", "SET 113 6"}},             // past the last record
      {13, 1, {"SET 105 10"}},                                      // the width alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    Records(5);
    for (int i = 0; i < 5; ++i) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      // The first two fields hold a different value in every record, so a value copied from one
      // record to another would be noticed.
      r.NumID1 = 10 + i;
      r.FDiPost = 1.23456f + float(i);
      SetTextMember(r.Road, "US 50", 24);
    }
    RoadSectionsChanged = 0;
    script::ClearMessages();
    for (const std::string& line : c.lines) script::Push(line);
    script::Push("PRESS 1");
    EXPECT_EQ(EditCurrentRecord(nullptr, X(c.field), Y(c.record)), 0);
    for (int i = 0; i < 5; ++i) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      EXPECT_EQ(r.NumID1, 10 + i) << i;
      // Compared exactly on purpose: if the shown text were entered again, any rounding in it
      // would alter the stored number.
      EXPECT_EQ(r.FDiPost, 1.23456f + float(i)) << i;
      EXPECT_EQ(TextOf(r.Road), "US 50") << i;
    }
    EXPECT_EQ(RoadSectionsChanged, 0);
    EXPECT_TRUE(script::Messages().empty());
  }
  // Set by the last case, the only one that touches the width box.
  EXPECT_EQ(ColumnWidths[13], 10);
}

TEST_F(EditTest, ImageFieldOfAnotherSetNeedsItsDistanceData) {
  // Field 42 shows the start image as a time code. The record is of set 7 while set 3 is loaded,
  // so the editor first has to switch sets.
  RoadSectionTable[1].Set = 7;
  CurrentSet = 3;
  // The set cannot be loaded here: the message, and no dialog.
  EXPECT_EQ(EditCurrentRecord(nullptr, X(42), Y(1)), 1);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_EQ(script::Messages().back(), "|ERROR. Cant load distance data for set 7");
  // The failed switch leaves no set loaded, which is why 3 is put back before the second half.
  EXPECT_EQ(CurrentSet, 0);

  // Other fields do not load the set.
  script::ClearMessages();
  CurrentSet = 3;
  script::Push("PRESS 1");
  EXPECT_EQ(EditCurrentRecord(nullptr, X(41), Y(1)), 0);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(CurrentSet, 3);
}

TEST_F(EditTest, UnhideGivesAHiddenFieldWidthEight) {
  ColumnWidths[4] = 0;
  ColumnWidths[9] = 0;
  // The lines are taken in the order in which the nested dialogs ask: Unhide opens the list over
  // the editor, the next two answer the list, and the last answers the editor again.
  script::Push("PRESS 108");  // Unhide, inside the edit dialog
  script::Push("SELECT 107 1");
  script::Push("PRESS 1");  // OK of the hidden list
  script::Push("PRESS 1");  // OK of the editor
  EditCurrentRecord(nullptr, X(0), Y(0));
  EXPECT_EQ(HiddenFieldCount, 2);
  EXPECT_EQ(HiddenFieldList[0], 4);
  EXPECT_EQ(HiddenFieldList[1], 9);
  EXPECT_EQ(ColumnWidths[9], 8);
  EXPECT_EQ(ColumnWidths[4], 0);
  EXPECT_EQ(HiddenFieldSelection, 1);
}

TEST_F(EditTest, HiddenListWithoutSelectionChangesNothing) {
  ColumnWidths[4] = 0;
  // -1 means that no line is selected, so OK has no field to unhide.
  HiddenFieldSelection = -1;
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsWid0Template(), EditrsWid0DlgProc);
  EXPECT_EQ(ColumnWidths[4], 0);

  // Cancel changes nothing either; a double click chooses.
  script::Push("SELECT 107 0");
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EditrsWid0Template(), EditrsWid0DlgProc);
  EXPECT_EQ(ColumnWidths[4], 0);
  script::Push("SELECT 107 0");
  script::Push("DBLCLK 107");
  RunModalDialog(nullptr, EditrsWid0Template(), EditrsWid0DlgProc);
  EXPECT_EQ(ColumnWidths[4], 8);
}

TEST_F(EditTest, HiddenDistressFieldsNameTheirType) {
  std::string saved = DistressTypeNames[1];
  // The distress fields start at 130 with 13 for each type. Field 144 is 130 + 13 * 1 + 1 and so
  // takes the name of type 1, while 131 belongs to type 0.
  DistressTypeNames[1] = "Rutting";
  EXPECT_EQ(HiddenFieldLine(8), "Road");
  EXPECT_EQ(HiddenFieldLine(131), "DisFeat1 " + FieldCaptions[131]);
  EXPECT_EQ(HiddenFieldLine(143 + 1), "Rutting" + FieldCaptions[144]);
  DistressTypeNames[1] = saved;
}

TEST_F(EditTest, HelpButtonWithoutAHelpFile) {
  kvtest::TempDir dir;
  std::string saved = ProgramFolder;
  // The temporary folder is empty, so no help page can be found there, whatever is installed on
  // the machine.
  ProgramFolder = dir.path();
  script::Push("PRESS 114");
  // Help does not close the editor, so the script still has to cancel it.
  script::Push("PRESS 2");
  EditCurrentRecord(nullptr, X(0), Y(0));
  ProgramFolder = saved;
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|NOTE: No help file installed (kvr.html)");
}

TEST(Help, HtmlFileOfTheSameStem) {
  // The extension is replaced if there is one and added if not. The dot in the folder kv.d must
  // not be taken for the start of an extension.
  EXPECT_EQ(HelpHtmlPath("/opt/kv/kvr.hlp"), "/opt/kv/kvr.html");
  EXPECT_EQ(HelpHtmlPath("/opt/kv.d/korvane_vo"), "/opt/kv.d/korvane_vo.html");
  kvtest::TempDir dir;
  // Written in upper case and asked for in lower case below.
  kvtest::WriteFile(dir.path() + "KVR.html", kvtest::ReadFile(std::string(KV_TEST_DATA) + "edit/kvr.html"));
  script::ClearMessages();
  // A desktop whose browser can start (BROWSER names one), and one where
  // none can (no BROWSER, no xdg-open on the PATH).
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* browser = std::getenv("BROWSER");
  // Copied, because the text getenv points to may no longer be valid once setenv has changed the
  // variable. Later the pointer is only tested for null, which tells an unset variable from an
  // empty one.
  const std::string keptBrowser = browser ? browser : "";
  ::setenv("BROWSER", "true", 1);
  // Found whatever the case of its name; unattended it is only noted.
  EXPECT_TRUE(ShowHelp(nullptr, dir.path() + "kvr.hlp"));
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_FALSE(ShowHelp(nullptr, dir.path() + "missing.hlp"));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|NOTE: No help file installed (missing.html)");
  script::ClearMessages();
  // No browser: the message names the page to open by hand.
  ::unsetenv("BROWSER");
  ::setenv("PATH", dir.path().c_str(), 1);
  // The page exists this time, so the failure is about starting a browser. PATH now names only the
  // temporary folder, which holds no program.
  EXPECT_FALSE(ShowHelp(nullptr, dir.path() + "kvr.hlp"));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|No web browser could be started for the help. Open " + dir.path() + "KVR.html in one.");
  script::ClearMessages();
  ::setenv("PATH", path.c_str(), 1);
  // An unset variable has to be unset again; setting it to an empty text would not be the same for
  // later tests.
  if (browser) ::setenv("BROWSER", keptBrowser.c_str(), 1);
  else ::unsetenv("BROWSER");
}

// ---- Find ----

TEST_F(EditTest, FindTextContainsIgnoringCase) {
  Records(4);
  SetTextMember(RoadSectionTable[0].Road, "MAIN ST");
  SetTextMember(RoadSectionTable[1].Road, "Elm");
  SetTextMember(RoadSectionTable[2].Road, "MAIN ST");
  SetTextMember(RoadSectionTable[3].Road, "Old Main");
  // Record 0 matches too, but the search begins behind the current record. Record 3 shows that the
  // text may stand anywhere in the field and in any case.
  FindFromText = "main";
  FindToText = "zzz";  // not used for texts
  FindRecordFieldValue(8);
  EXPECT_EQ(CurrentRecord, 2) << "the search starts after the current record";
  EXPECT_EQ(SelectionEndRecord, 2);
  EXPECT_EQ(SelectionAnchorRecord, 2);
  FindRecordFieldValue(8);
  EXPECT_EQ(CurrentRecord, 3);
  FindRecordFieldValue(8);
  EXPECT_EQ(CurrentRecord, 3) << "no wrap-around";
  EXPECT_TRUE(script::Messages().empty());
}

// One record and one find range: passes or not.
struct FindCase {
  // The number of the field, which also decides how the two texts are read.
  int field;
  const char* from;
  const char* to;
  int metric;
  // Sets only the members the case depends on; the rest of the record is blank.
  std::function<void(RoadSectionRecord&)> fill;
  int passes;
};

TEST_F(EditTest, FindTestPerFieldKind) {
  // Century and year are stored apart: 20 and 9 make 2009, so 1909 must differ by the century
  // alone.
  auto date = [](int century, int year, int month, int day, int hour) {
    return [=](RoadSectionRecord& r) {
      r.Flags[kCenturyFlag] = int8_t(century);
      r.SurveyYear = int8_t(year);
      r.SurveyMonth = int8_t(month);
      r.SurveyDay = int8_t(day);
      r.SurveyHour = int8_t(hour);
    };
  };
  // Limits belong to the range. Time codes count 30 images a second: 00:10:00:00 is 600 * 30 =
  // 18000 and 00:20:00:00 is 36000, so 36001 fails. Lengths are stored in inches: 1.5 miles is 1.5
  // * 63360 = 95040, and 95041 fails. 1200 inches pass as 100 feet, or as 30.48 metres when metric
  // is 1. Field 13 converts its post to kilometres, while field 11 compares the stored number in
  // both unit systems.
  const std::vector<FindCase> cases = {
      // characters: the first character of from, ignoring case
      {15, "d", "", 0, [](RoadSectionRecord& r) { r.DD = 'D'; }, 1},
      {15, "Dx", "", 0, [](RoadSectionRecord& r) { r.DD = 'I'; }, 0},
      {39, "a", "", 0, [](RoadSectionRecord& r) { r.P = 'A'; }, 1},
      {20, "PATCH", "", 0, [](RoadSectionRecord& r) { SetTextMember(r.Comments, "patched joint"); }, 1},
      {3, "x", "", 0, [](RoadSectionRecord& r) { SetTextMember(r.TxtID1, "SEC-1"); }, 0},
      // dates: the day, whatever the time; the century counts
      {44, "03/15/2009", "", 0, date(20, 9, 3, 15, 14), 1},
      {44, "03/15/2009 23:59", "", 0, date(20, 9, 3, 15, 2), 1},
      {44, "03/15/1909", "", 0, date(20, 9, 3, 15, 14), 0},
      {44, "03/16/2009", "", 0, date(20, 9, 3, 15, 14), 0},
      // time codes
      {42, "00:10:00:00", "00:20:00:00", 0, [](RoadSectionRecord& r) { r.StartImage = 18000; }, 1},
      {42, "00:10:00:00", "00:20:00:00", 0, [](RoadSectionRecord& r) { r.StartImage = 36000; }, 1},
      {42, "00:10:00:00", "00:20:00:00", 0, [](RoadSectionRecord& r) { r.StartImage = 36001; }, 0},
      {43, "00:00:01:00", "00:00:01:29", 0, [](RoadSectionRecord& r) { r.EndImage = 59; }, 1},
      // integers
      {0, "10", "20", 0, [](RoadSectionRecord& r) { r.NumID1 = 20; }, 1},
      {0, "10", "20", 0, [](RoadSectionRecord& r) { r.NumID1 = 21; }, 0},
      {0, "10.9", "20.9", 0, [](RoadSectionRecord& r) { r.NumID1 = 10; }, 1},
      {6, "3", "3", 0, [](RoadSectionRecord& r) { r.Di = 3; }, 1},
      {49, "-2", "-1", 0, [](RoadSectionRecord& r) { r.Flags[1] = -1; }, 1},
      {70, "84", "84", 0, [](RoadSectionRecord& r) { r.IriLeft = 85; r.IriRight = 84; }, 1},
      {70, "85", "85", 0, [](RoadSectionRecord& r) { r.IriLeft = 85; r.IriRight = 84; }, 0},
      {101, "4000000000", "4000000000", 0, [](RoadSectionRecord& r) { r.FaultCount = 5; }, 0},
      // lengths in both units
      {17, "0", "1.5", 0, [](RoadSectionRecord& r) { r.StartOffset = 95040; }, 1},
      {17, "0", "1.5", 0, [](RoadSectionRecord& r) { r.StartOffset = 95041; }, 0},
      {17, "1.6", "1.61", 1, [](RoadSectionRecord& r) { r.StartOffset = 63360; }, 1},
      {30, "99.9", "100.1", 0, [](RoadSectionRecord& r) { r.Len = 1200; }, 1},
      {30, "99.9", "100.1", 1, [](RoadSectionRecord& r) { r.Len = 1200; }, 0},
      {30, "30.4", "30.5", 1, [](RoadSectionRecord& r) { r.Len = 1200; }, 1},
      {32, "1", "1", 0, [](RoadSectionRecord& r) { r.Svy = 1212; r.Len = 1200; }, 1},
      {35, "12", "12", 0, [](RoadSectionRecord& r) { r.LW = 12; }, 1},
      {35, "3.6", "3.7", 1, [](RoadSectionRecord& r) { r.LW = 12; }, 1},
      {35, "12", "12", 1, [](RoadSectionRecord& r) { r.LW = 12; }, 0},
      {13, "1.6", "1.61", 1, [](RoadSectionRecord& r) { r.FDiPost = 1.0f; }, 1},
      {11, "1.6", "1.61", 1, [](RoadSectionRecord& r) { r.FRfPost = 1.0f; }, 0},
      {25, "30", "31", 1, [](RoadSectionRecord& r) { r.Alt = 100; }, 1},
      // other numbers
      {21, "38.49", "38.51", 0, [](RoadSectionRecord& r) { r.StartLat = 38.5 / 57.29577951308232; }, 1},
      {72, "1.5", "1.6", 0, [](RoadSectionRecord& r) { r.IriLeft = 100; }, 1},
      {79, "0.25", "0.25", 0, [](RoadSectionRecord& r) { r.RutLeft = 250; }, 1},
      {87, "6.3", "6.4", 0, [](RoadSectionRecord& r) { r.RutLeft = 250; }, 1},
      {76, "12.5", "12.5", 0, [](RoadSectionRecord& r) { r.IriLow = 1250; }, 1},
      {129, "80", "90", 0, [](RoadSectionRecord& r) { r.Pci = 85.5f; }, 1},
      {782, "0", "100", 0, [](RoadSectionRecord& r) { r.Svy = 0; r.LengSam = 0; }, 0},
      {782, "50", "50", 0, [](RoadSectionRecord& r) { r.Svy = 1200; r.LengSam = 600; }, 1},
      {800, "0", "100", 0, [](RoadSectionRecord&) {}, 0},
      // distress: unit label of the stored kind, extents in the type's unit, bytes
      {130, "a(s", "", 0, [](RoadSectionRecord& r) { r.DistressGroups[0][kGroupKind] = 1; }, 1},
      {130, "L(mt", "", 1, [](RoadSectionRecord& r) { r.DistressGroups[0][kGroupKind] = 0; }, 1},
      {130, "L", "", 0, [](RoadSectionRecord& r) { r.DistressGroups[0][kGroupKind] = 7; }, 0},
      {132, "3", "4", 0, [](RoadSectionRecord& r) { r.DistressGroups[0][kGroupDenL] = 4; }, 1},
  };
  // Integer fields drop the fraction of the typed limits, so "10.9" lets 10 pass, and an average
  // is cut as well: 85 and 84 give 84. Field 32 is the difference in percent, 1212 against 1200
  // being 1. Field 782 is a share, 600 of 1200 being 50; with a survey length of 0 there is no
  // share and the record fails even a range of 0 to 100.
  for (const FindCase& c : cases) {
    // Blanks record 1 again, so no case sees what an earlier one filled in.
    Records(2);
    c.fill(RoadSectionTable[1]);
    MetricUnits = c.metric;
    FindFromText = c.from;
    FindToText = c.to;
    // The record is tested directly, without the search loop. For the distress unit field, "a(s"
    // matches the start of the label in any case, and a stored kind of 7 has no label that could
    // match.
    EXPECT_EQ(RecordPassesFind(c.field, 1), c.passes)
        << "field " << c.field << " from " << c.from << " to " << c.to << " metric " << c.metric;
  }
}

TEST_F(EditTest, FindExtentsInTheTypesUnit) {
  // The distress configuration is not loaded here: every type is counted,
  // so an extent compares as stored, in both unit systems.
  ASSERT_EQ(DistressMeasureKind(2), 2);
  Records(2);
  RoadSectionTable[1].ExtM[2] = 120;
  FindFromText = "120";
  FindToText = "120";
  // Type 2 starts at 130 + 13 * 2 = 156, and its ExtM is the field 4 further on, 160.
  const int extM = 130 + 13 * 2 + 4;
  EXPECT_EQ(RecordPassesFind(extM, 1), 1);
  MetricUnits = 1;
  // The same range passes in metric units, which shows that a counted extent is not converted.
  EXPECT_EQ(RecordPassesFind(extM, 1), 1);
  FindFromText = "121";
  FindToText = "130";
  EXPECT_EQ(RecordPassesFind(extM, 1), 0);
}

TEST_F(EditTest, FindFromTheLastRecordFindsNothing) {
  Records(3);
  for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)].NumID1 = 5;
  // All three records match, but none comes after the last one and the search does not go back to
  // the start.
  CurrentRecord = SelectionEndRecord = 2;
  FindFromText = "5";
  FindToText = "5";
  FindRecordFieldValue(0);
  EXPECT_EQ(CurrentRecord, 2);
  EXPECT_EQ(SelectionEndRecord, 2);
}

TEST_F(EditTest, FindWithoutFromTextDoesNothing) {
  Records(3);
  FindFromText.clear();
  // Blank records hold 0 in this field. If the empty text were read as 0, the range 0 to 0 would
  // match and the search would move to record 1.
  FindToText = "0";
  FindRecordFieldValue(0);
  EXPECT_EQ(CurrentRecord, 0);
}

TEST_F(EditTest, FindScrollsToARecordOutOfView) {
  Records(30);
  RoadSectionTable[25].NumID1 = 9;
  TopRecord = 0;
  LastVisibleRecord = 10;
  FindFromText = "9";
  FindToText = "9";
  FindRecordFieldValue(0);
  EXPECT_EQ(CurrentRecord, 25);
  // Record 25 is below the last visible one, 10, so the list scrolls until it is the top row.
  EXPECT_EQ(TopRecord, 25);

  RoadSectionTable[27].NumID1 = 9;
  // Set by hand because no drawing takes place here. With 25 on top and 29 as the last row, record
  // 27 is already in view.
  LastVisibleRecord = 29;
  FindRecordFieldValue(0);
  EXPECT_EQ(CurrentRecord, 27);
  EXPECT_EQ(TopRecord, 25) << "a record in view leaves the list where it is";
}

TEST_F(EditTest, FindDialogSearchesTheLastMarkedField) {
  Records(4);
  RoadSectionTable[3].NumID2 = 77;
  // A decoy in the first marked field. Searching that field would stop at record 1, while the last
  // marked field, 1, has its match at record 3.
  RoadSectionTable[1].NumID1 = 77;
  MarkedFieldList[0] = 0;
  MarkedFieldList[1] = 1;
  MarkedFieldCount = 2;
  script::Push("SET 160 70");
  script::Push("SET 161 80");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsFindTemplate(), EditrsFindDlgProc);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(FindFromText, "70");
  EXPECT_EQ(FindToText, "80");

  // The texts stay for the next find; Cancel searches nothing.
  CurrentRecord = 0;
  script::Push("PRESS 2");
  RunModalDialog(nullptr, EditrsFindTemplate(), EditrsFindDlgProc);
  EXPECT_EQ(CurrentRecord, 0);
  // Nothing is typed this time; the range 70 to 80 kept from the first dialog finds record 3
  // again.
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsFindTemplate(), EditrsFindDlgProc);
  EXPECT_EQ(CurrentRecord, 3);
}

TEST_F(EditTest, FindTextsAreCutTo23Characters) {
  Records(2);
  MarkedFieldList[0] = 20;
  MarkedFieldCount = 1;
  script::Push("SET 160 abcdefghijklmnopqrstuvwxyz");
  script::Push("PRESS 1");
  RunModalDialog(nullptr, EditrsFindTemplate(), EditrsFindDlgProc);
  // Of the 26 letters the first 23 remain, up to w.
  EXPECT_EQ(FindFromText, "abcdefghijklmnopqrstuvw");
}

}  // namespace
