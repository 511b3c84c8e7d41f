// The distress field texts and their parse, the cell editor with its
// Unhide list driven by control id, and the print configuration file.
#include "distress/cell_edit.h"
#include "distress/field_text.h"
#include "distress/print_config.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "distress/field_export.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/settings.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// Checks the distress field texts, the cell editor, the print configuration file and the export,
// print and import of marked columns, on a small table of global state. The base fixture fills six
// like records, an image distance table and fresh type rules, and a derived fixture adds one road
// section for the rows that join the two. Texts travel through the global DistressFieldText, and
// line formats are built from the global FieldExportOptions, so a test sets these before it calls
// the code that reads them. Dialog steps are queued as script lines before the dialog runs, and
// messages are read back afterwards.
class DistressFieldTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The tables are globals that outlive a test, so copies are taken here, ahead of the first
    // change below. A further global that a test alters needs its own copy or reset.
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    options_ = DistressOptions;
    fieldNames_ = DistressFieldNames;
    printer_ = PrinterData;
    delimiter_ = FieldExportOptions.delimiter;
    DistressTypeNames = {};
    DistressTypeNames[1] = "Alligator";
    DistressTypeNames[3] = "Block Crack";
    DistressTypeNames[4] = "Longitudinal Crack";
    DistressTypeRules = DistressRuleTable{};
    // The inner index is a pavement class counted from 0, while a record's Pavement counts from 1.
    // Type 3 is thus allowed for Pavement 1 and refused for Pavement 2, which the name parse test
    // relies on.
    DistressTypeRules.PavementAllowed[3] = {1, 0, 0, 0, 0};  // asphalt only
    DistressTypeRules.PavementAllowed[4] = {1, 1, 1, 1, 1};
    DistressColumnWidths.fill(8);
    DistressMarkedFieldCount = 0;
    MetricUnits = 0;
    // The table gets its full capacity first, so the loop can write by index. Entry k pairs image
    // k with k * 120 inches, so images 1800 and 1900 lie 12000 inches apart.
    ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
    for (int32_t k = 0; k <= 3000; ++k) ImageDistanceTable[size_t(k)] = {k, k * 120};  // 10 feet an image
    // Images 0 to 3000 make 3001 entries; the count has to match the loop above, since the rest of
    // the table is blank.
    ImageDistanceCount = 3001;
    SetLookupResults = SetLookupResultValues{};
    for (int i = 0; i < 6; ++i) {
      DistressRecord r;
      r.Type = 1;
      r.Set = 5;
      // Record i starts at image 100 + 10 * i and ends five images later, so record 2 runs from
      // 120 to 125. Later tests count on these numbers, on Set 5 and on Width 11.
      r.StartImage = 100 + 10 * i;
      r.EndImage = 105 + 10 * i;
      r.Width = 11;
      r.Length = 60;
      r.Pavement = 1;
      DistressTable[size_t(i)] = r;
    }
    DistressCount = 6;
    DistressChanged = 0;
  }
  // Puts back the saved copies and empties the records and counts that SetUp filled. The base
  // TearDown runs last, mirroring SetUp, where the base part runs first.
  void TearDown() override {
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressOptions = options_;
    DistressFieldNames = fieldNames_;
    PrinterData = printer_;
    FieldExportOptions.delimiter = delimiter_;
    for (int i = 0; i < 6; ++i) DistressTable[size_t(i)] = DistressRecord{};
    DistressCount = 0;
    DistressChanged = 0;
    ImageDistanceCount = 0;
    MetricUnits = 0;
    ScriptedTest::TearDown();
  }
  // FormatDistressField leaves its text in a global and returns a hint, so the text is copied out
  // here before another call can replace it.
  static std::string Text(int column, int32_t record) {
    FormatDistressField(column, record);
    return DistressFieldText;
  }
  // The text goes in through the same global that formatting writes, so it must be set before the
  // parse. A hint of -1 puts no pavement limit on a name; 2 limits it to types allowed on class 1.
  static void Parse(int column, int32_t record, const std::string& text, double increment = 0, int hint = -1) {
    DistressFieldText = text;
    ParseDistressField(column, record, increment, hint);
  }

  // Copies of the globals, filled in SetUp and written back in TearDown.
  std::array<std::string, kDistressTypes> names_;
  DistressRuleTable rules_;
  DistressSettings options_;
  std::array<std::string, kDistressColumns> fieldNames_;
  PrinterLayout printer_;
  int32_t delimiter_ = 0;
};

TEST_F(DistressFieldTest, TextsOfTheColumns) {
  DistressRecord& r = DistressTable[0];
  r.StartLat = 38.5f;
  r.StartLon = -121.25f;
  r.Operator = 200;
  r.StartX = 0.125f;
  r.Severity = 3;
  r.StartImDis = 1800;
  // Worked values: Width 11 inches is 0.92 feet, shown as 0.9, and Length 60 inches is 5.0. Image
  // 100 at 30 frames a second is 3 seconds and 10 frames, and Diff is 105 - 100. StartX 0.125 is
  // exact in binary, so 0.13 pins a tie that rounds up. Column 22 is one past the last column, 21,
  // and gives an empty text.
  struct Case {
    int column;
    std::string want;
  } cases[] = {
      {kColName, "Alligator"}, {kColSeverity, "Severe"},      {kColPavement, "A"},          {kColWidth, "0.9"},
      {kColLength, "5.0"},     {kColSet, "5"},                {kColStartImage, "00:00:03:10"},
      {kColStartImDis, "00:01:00:00"},                        {kColDiff, "5"},              {kColStartLat, "+38.5000000"},
      {kColStartLon, "-121.2500000"},                         {kColOperator, "200"},        {kColStartX, "0.13"},
      {22, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.column, 0), c.want) << c.column;
  // The return value is the record's pavement code for the Name column and -1 for Set. It is the
  // same kind of number that ParseDistressField takes as its hint.
  EXPECT_EQ(FormatDistressField(kColName, 0), 1);  // the pavement hint
  EXPECT_EQ(FormatDistressField(kColSet, 0), -1);
  MetricUnits = 1;
  // 11 inches are 0.279 m, rounded to 0.3.
  EXPECT_EQ(Text(kColWidth, 0), "0.3");
}

TEST_F(DistressFieldTest, ParsesOfTheColumns) {
  // Texts match without regard to case and by part: "crack" finds "Block Crack" at type 3 ahead of
  // type 4, and "rw" finds RWP. Width 1.99 feet is 23.88 inches and is cut to 23, not rounded to
  // 24.
  struct Case {
    const char* what;
    int column;
    const char* text;
    int hint;
    std::function<bool(const DistressRecord&)> check;
  } cases[] = {
      {"sev gives Severe", kColSeverity, "sev", -1, [](const DistressRecord& r) { return r.Severity == 3; }},
      {"x leaves the severity", kColSeverity, "x", -1, [](const DistressRecord& r) { return r.Severity == 0; }},
      {"q in Pvmt gives A", kColPavement, "q", -1, [](const DistressRecord& r) { return r.Pavement == 1; }},
      {"o in Pvmt gives O", kColPavement, "o", -1, [](const DistressRecord& r) { return r.Pavement == 2; }},
      {"a name part matches the first type", kColName, "crack", -1, [](const DistressRecord& r) { return r.Type == 3; }},
      {"on pavement O only types allowed on class 1", kColName, "crack", 2,
       [](const DistressRecord& r) { return r.Type == 4; }},
      {"a name matching nothing leaves the type", kColName, "pothole", -1, [](const DistressRecord& r) { return r.Type == 1; }},
      {"feet to inches, cut", kColWidth, "1.99", -1, [](const DistressRecord& r) { return r.Width == 23; }},
      {"an empty text changes nothing", kColWidth, "", -1, [](const DistressRecord& r) { return r.Width == 11; }},
      {"a time code without colons is left", kColStartImage, "00-01-00-00", -1,
       [](const DistressRecord& r) { return r.StartImage == 100; }},
      {"the operator byte takes 200", kColOperator, "200", -1, [](const DistressRecord& r) { return r.Operator == 200; }},
      {"an operator above 255 is ignored", kColOperator, "256", -1, [](const DistressRecord& r) { return r.Operator == 0; }},
      {"Diff is not editable", kColDiff, "99", -1, [](const DistressRecord& r) { return r.EndImage == 105; }},
      {"Seal yes", kColSeal, "Y", -1, [](const DistressRecord& r) { return r.Seal == 1; }},
      {"Location RWP", kColLocation, "rw", -1, [](const DistressRecord& r) { return r.Location == 3; }},
  };
  for (const Case& c : cases) {
    // The parse writes straight into the table, so the record is kept and put back, and one case
    // cannot change the start of the next.
    const DistressRecord kept = DistressTable[0];
    Parse(c.column, 0, c.text, 0, c.hint);
    EXPECT_TRUE(c.check(DistressTable[0])) << c.what;
    DistressTable[0] = kept;
  }
  MetricUnits = 1;
  Parse(kColWidth, 0, "0.3");
  EXPECT_EQ(DistressTable[0].Width, 11);  // 0.3 m = 11.81 inches
}

// The editor over the distress list's model, as the dialog applies it.
CellEditTexts Typed(const CellEditTexts& start, std::function<void(CellEditTexts&)> change) {
  // The change is made on a copy because ApplyCellEdit takes both the texts as first shown and the
  // texts as left by the user.
  CellEditTexts t = start;
  change(t);
  return t;
}

TEST_F(DistressFieldTest, TheEditorWritesValuesAndSeries) {
  const CellEditModel& m = DistressCellEditModel();
  // Value 100, step 10, on Set for records 3 to 5.
  CellEditTexts start = StartCellEdit(m, kColSet, 2);
  // Record index 2 shows as 3: the From and To texts count records from 1, while the table and
  // StartCellEdit count from 0.
  EXPECT_EQ(start.from, "3");
  EXPECT_EQ(start.to, "3");
  EXPECT_EQ(start.value, "5");
  EXPECT_EQ(start.width, "8");
  EXPECT_EQ(start.columns, "1");
  EXPECT_EQ(start.step, "0.000000");
  ApplyCellEdit(m, kColSet, start, Typed(start, [](CellEditTexts& t) {
                  t.value = "100";
                  t.to = "5";
                  t.step = "10";
                }),
                -1);
  // The series adds the step once per record after the first: 100, 100 + 10, 100 + 20. Index 5 is
  // record 6, outside the range 3 to 5, and keeps its 5.
  EXPECT_EQ(DistressTable[2].Set, 100);
  EXPECT_EQ(DistressTable[3].Set, 110);
  EXPECT_EQ(DistressTable[4].Set, 120);
  EXPECT_EQ(DistressTable[5].Set, 5);
  EXPECT_EQ(DistressChanged, 1);

  // 00:01:00:00 with step 30 on Start Image for records 1 to 3; the length
  // follows unless the type traces its feature.
  DistressTypeRules.TraceFeature[2] = 1;
  // Only the middle record gets the tracing type 2, so the same edit shows both outcomes: records
  // 1 and 3 get a new length and record 2 keeps its own.
  DistressTable[1].Type = 2;
  // A common end image makes the new lengths easy to derive: (1900 - start image) * 120 inches.
  for (int i = 0; i < 3; ++i) DistressTable[size_t(i)].EndImage = 1900;
  start = StartCellEdit(m, kColStartImage, 0);
  ApplyCellEdit(m, kColStartImage, start, Typed(start, [](CellEditTexts& t) {
                  t.value = "00:01:00:00";
                  t.to = "3";
                  t.step = "30";
                }),
                -1);
  EXPECT_EQ(DistressTable[0].StartImage, 1800);
  EXPECT_EQ(DistressTable[1].StartImage, 1830);
  EXPECT_EQ(DistressTable[2].StartImage, 1860);
  // The start is now 1800, which leaves 100 images of 120 inches, or 12000. Record 3 starts at
  // 1860 and gets 40 * 120 = 4800.
  EXPECT_EQ(DistressTable[0].Length, 100 * 120);
  EXPECT_EQ(DistressTable[1].Length, 60);  // traced: kept
  EXPECT_EQ(DistressTable[2].Length, 40 * 120);

  // An untouched OK on a Width of 11 inches keeps 11 (the text shows 0.9).
  start = StartCellEdit(m, kColWidth, 4);
  // Passing the same texts twice stands for an OK with no edit. Parsing 0.9 feet again would give
  // 10.8 inches, cut to 10, so an unchanged value must not be written back.
  ApplyCellEdit(m, kColWidth, start, start, -1);
  EXPECT_EQ(DistressTable[4].Width, 11);
  // A range past the table ends at its last record; from below 1 starts at 1.
  start = StartCellEdit(m, kColWidth, 4);
  ApplyCellEdit(m, kColWidth, start, Typed(start, [](CellEditTexts& t) {
                  t.value = "2";
                  t.from = "-4";
                  t.to = "99";
                }),
                -1);
  // The range -4 to 99 is clamped to records 1 to 6, and 2 feet become 24 inches in all six.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(DistressTable[size_t(i)].Width, 24) << i;
}

TEST_F(DistressFieldTest, WidthsTitlesAndUnhideThroughTheDialogs) {
  const CellEditModel& m = DistressCellEditModel();
  DistressFieldNames[kColLength] = "Length";
  // Width 0 for 3 columns from column 4 hides Width, Length and Pvmt.
  script::Push("SET 1398 0");
  // Control 1398 takes the width, 1399 the number of columns, 1401 the title and 1402 the value.
  // PRESS 1 is OK and PRESS 2 is Cancel. The lines are queued before the call because the dialog
  // takes its input from them while it runs.
  script::Push("SET 1399 3");
  script::Push("SET 1401 Wide");
  script::Push("PRESS 1");
  EXPECT_EQ(RunCellEditDialog(nullptr, m, kColWidth, 0), 1);
  EXPECT_EQ(DistressColumnWidths[kColWidth], 0);
  EXPECT_EQ(DistressColumnWidths[kColLength], 0);
  EXPECT_EQ(DistressColumnWidths[kColPavement], 0);
  EXPECT_EQ(DistressColumnWidths[kColSet], 8);
  EXPECT_EQ(DistressFieldNames[kColWidth], "Wide");
  // The list is in column order, and the SELECT lines below pick from it by position.
  EXPECT_EQ(HiddenColumns(m), (std::vector<int>{kColWidth, kColLength, kColPavement}));

  // Unhide on Length brings it back at its natural width; the edit
  // dialog's Cancel keeps what Unhide did and nothing else.
  script::Push("PRESS 1400");
  // This line and the next go to the Unhide list that PRESS 1400 opens; what follows returns to
  // the edit dialog. Positions count from 0, so 1 picks Length from Width, Length, Pvmt.
  script::Push("SELECT 1406 1");
  script::Push("PRESS 1");
  script::Push("SET 1401 Other");
  script::Push("SET 1402 77");
  script::Push("SET 1398 3");
  script::Push("PRESS 2");
  // 0 reports the Cancel. The title, value and width typed after the Unhide are dropped, while the
  // width that Unhide set stays.
  EXPECT_EQ(RunCellEditDialog(nullptr, m, kColSet, 0), 0);
  EXPECT_EQ(DistressColumnWidths[kColLength], 8);
  EXPECT_EQ(DistressColumnWidths[kColSet], 8);
  EXPECT_EQ(DistressTable[0].Set, 5);
  EXPECT_NE(DistressFieldNames[kColSet], "Other");
  // Unhide of an image column gives 12; OK without a choice changes nothing.
  DistressColumnWidths[kColEndImDis] = 0;
  script::Push("PRESS 1400");
  script::Push("PRESS 1");
  script::Push("PRESS 1400");
  // Length is visible again by now, so the hidden columns are Width, Pvmt and the end image
  // column, and position 2 is the last of them.
  script::Push("SELECT 1406 2");
  script::Push("PRESS 1");
  script::Push("PRESS 2");
  RunCellEditDialog(nullptr, m, kColSet, 0);
  EXPECT_EQ(DistressColumnWidths[kColEndImDis], 12);
  EXPECT_EQ(DistressColumnWidths[kColWidth], 0);
}

TEST_F(DistressFieldTest, ThePrintConfigurationRoundTrips) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "marks.cf6";
  FieldExportOptions.delimiter = ',';
  PrinterData.title = "Distress of US 50";
  PrinterData.foot = "";
  DistressMarkedFields = {};
  // A marked list is a row of column numbers; only the first DistressMarkedFieldCount entries
  // count.
  DistressMarkedFields[0] = kColName;
  DistressMarkedFields[1] = kColSeverity;
  DistressMarkedFieldCount = 2;
  DistressColumnWidths[kColName] = 12;
  DistressFieldNames[kColSet] = "Set No";
  ASSERT_EQ(SaveDistressPrintConfig(path), 0);
  const std::string text = kvtest::ReadFile(path);
  // The file opens with the keyword and then the delimiter as its character code, 44 for a comma.
  EXPECT_EQ(text.rfind("printcfgdist22 44 ", 0), 0u);
  // Spaces separate the tokens, so a space inside a text is saved as an asterisk. An empty text,
  // such as the foot here, is saved as a lone asterisk so that its place is not lost.
  EXPECT_NE(text.find(" Distress*of*US*50 * "), std::string::npos);
  EXPECT_NE(text.find(" 60 "), std::string::npos);  // width 12 + 48
  EXPECT_NE(text.find(" Set*No "), std::string::npos);
  EXPECT_EQ(text.back(), ' ');

  const auto names = DistressFieldNames;
  // What was saved is overwritten in memory first, so the values checked after the load must have
  // come from the file.
  PrinterData.title = "x";
  DistressMarkedFieldCount = 0;
  DistressColumnWidths.fill(3);
  DistressFieldNames = {};
  DistressPrintConfigLoaded = 0;
  ASSERT_EQ(LoadDistressPrintConfig(path), 0);
  EXPECT_EQ(DistressPrintConfigLoaded, 1);
  EXPECT_EQ(PrinterData.title, "Distress of US 50");
  EXPECT_EQ(PrinterData.foot, "");
  EXPECT_EQ(DistressMarkedFieldCount, 2);
  EXPECT_EQ(DistressMarkedFields[1], kColSeverity);
  EXPECT_EQ(DistressColumnWidths[kColName], 12);
  EXPECT_EQ(DistressColumnWidths[kColSet], 8);
  EXPECT_EQ(DistressFieldNames, names);
  EXPECT_TRUE(script::Messages().empty());
}

// Builds a configuration text in file order: keyword, delimiter code, layout numbers, title, an
// empty foot, marked list, count, widths and titles. Only the count gets a space added here, so
// marked, widths and titles must each arrive with a closing space, as Repeat gives them.
std::string Layout(const char* keyword, int n, const std::string& marked, int count, const std::string& widths,
                   const std::string& titles) {
  std::string s = std::string(keyword) + " 44 0 0 1 1 120 1 0 10 10 10 10 1 Title * ";
  s += marked;
  s += std::to_string(count) + " ";
  s += widths;
  s += titles;
  (void)n;
  return s;
}

// Puts a space after the last token too, so the results can be joined directly.
std::string Repeat(const std::string& token, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += token + " ";
  return s;
}

TEST_F(DistressFieldTest, PrintConfigurationLayoutsAndFaults) {
  kvtest::TempDir dir;
  const std::string path = dir.path() + "old.cf6";
  // The older layout of 20: the last two columns keep theirs.
  DistressColumnWidths[20] = 5;
  DistressFieldNames[21] = "EndImDis";
  // The marked list is padded with zeros to the full 20 places, and the count of 2 tells how many
  // are real. A stored width of 58 loads as 58 - 48 = 10.
  kvtest::WriteFile(path, Layout("PRINTCFGDIST", 20, "7 8 " + Repeat("0", 18), 2, Repeat("58", 20), Repeat("T", 20)));
  LoadDistressPrintConfig(path);
  EXPECT_EQ(DistressMarkedFieldCount, 2);
  EXPECT_EQ(DistressMarkedFields[1], 8);
  EXPECT_EQ(DistressColumnWidths[0], 10);
  EXPECT_EQ(DistressColumnWidths[20], 5);
  EXPECT_EQ(DistressFieldNames[0], "T");
  EXPECT_EQ(DistressFieldNames[21], "EndImDis");

  // Widths all 48 load as 8; a marked entry outside the columns is dropped.
  kvtest::WriteFile(path, Layout("printcfgdist22", 22, "7 40 9 " + Repeat("0", 19), 3, Repeat("48", 22), Repeat("*", 22)));
  LoadDistressPrintConfig(path);
  // A stored 48 stands for width 0, so this file would hide the whole list; the load gives each
  // column 8 instead.
  for (int c = 0; c < kDistressColumns; ++c) EXPECT_EQ(DistressColumnWidths[size_t(c)], 8) << c;
  // Column 40 lies outside 0 to 21. Dropping it lowers the count from 3 to 2 and moves 9 up into
  // the second place.
  EXPECT_EQ(DistressMarkedFieldCount, 2);
  EXPECT_EQ(DistressMarkedFields[0], 7);
  EXPECT_EQ(DistressMarkedFields[1], 9);
  EXPECT_EQ(DistressFieldNames[3], "");

  // Another keyword: the message, nothing read, and still counted as loaded.
  DistressPrintConfigLoaded = 0;
  kvtest::WriteFile(path, "printcfgroad 44 0");
  LoadDistressPrintConfig(path);
  EXPECT_EQ(DistressPrintConfigLoaded, 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Invalid Print Configuration File " + path});
  // The 2 is left from the load before, which shows that the refused file did not touch the marks.
  EXPECT_EQ(DistressMarkedFieldCount, 2);
}

}  // namespace

// --- Export, import and print of the marked columns.

namespace {

// Adds to the base fixture one road section, two marked road fields and two marked distress
// columns, the least that a joined row needs.
class DistressExportTest : public DistressFieldTest {
 protected:
  void SetUp() override {
    DistressFieldTest::SetUp();
    InitFieldCaptions();
    markedRoad_ = MarkedFieldList;
    markedRoadCount_ = MarkedFieldCount;
    widths_ = ColumnWidths;
    // The order of these five flags must match the order in which TearDown writes them back. The
    // delimiter is not among them, as the base fixture saves it.
    flags_ = {FieldExportOptions.leading, FieldExportOptions.trailing, FieldExportOptions.returnChr,
              FieldExportOptions.newlineChr, FieldExportOptions.includeLineNum};
    RoadSectionRecord s;
    SetTextMember(s.Road, "US 50");
    s.FSta = 12;
    // The section covers images 100 to 200 of Set 5, and a distress record belongs to it when both
    // its set and its reference image fit.
    s.Set = 5;
    s.StartImage = 100;
    s.EndImage = 200;
    s.FRfPost = s.FDiPost = 10.0f;
    s.TRfPost = s.TDiPost = 11.0f;
    s.DD = 'I';
    RoadSectionTable[0] = s;
    RoadSectionCount = 1;
    ReferencePostMode = 1;
    CurrentSet = 5;
    // Image 150 is 50 images into the section, which at 10 feet an image gives the distance of 500
    // feet in the printed row.
    DistressTable[0].StartImage = 150;
    DistressTable[1].Set = 9;  // in no road section
    // With 18 characters this name is longer than the column width of 8, so the print test can see
    // it cut.
    DistressTypeNames[1] = "Longitudinal Crack";
    MarkedFieldList[0] = 8;   // Road
    MarkedFieldList[1] = 26;  // FSta
    MarkedFieldCount = 2;
    DistressMarkedFields[0] = kColName;
    DistressMarkedFields[1] = kColSet;
    DistressMarkedFieldCount = 2;
    SetFormat(',', false, false, false, true, false);
  }
  void TearDown() override {
    MarkedFieldList = markedRoad_;
    MarkedFieldCount = markedRoadCount_;
    ColumnWidths = widths_;
    auto& o = FieldExportOptions;
    o.leading = flags_[0];
    o.trailing = flags_[1];
    o.returnChr = flags_[2];
    o.newlineChr = flags_[3];
    o.includeLineNum = flags_[4];
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentSet = 0;
    // The base part comes last, because it restores what this fixture's own SetUp changed on top
    // of it, such as the type names and the delimiter.
    DistressFieldTest::TearDown();
  }
  // Writes the global options that CurrentDistressLineFormat reads, so a test must call this
  // before it takes a format; one taken earlier keeps the old settings.
  static void SetFormat(char d, bool leading, bool trailing, bool ret, bool newline, bool lineNum) {
    auto& o = FieldExportOptions;
    o.delimiter = uint8_t(d);
    o.leading = leading;
    o.trailing = trailing;
    o.returnChr = ret;
    o.newlineChr = newline;
    o.includeLineNum = lineNum;
  }

  std::array<int32_t, 1000> markedRoad_;
  int32_t markedRoadCount_ = 0;
  std::array<uint8_t, kFieldCount> widths_;
  std::array<int32_t, 5> flags_{};
};

}  // namespace

TEST_F(DistressExportTest, RowsJoinEachRecordWithItsRoadSection) {
  // The result is the index of the road section, or -1 when none fits.
  EXPECT_EQ(DistressRoadSection(0), 0);
  EXPECT_EQ(DistressRoadSection(1), -1);
  DistressTable[2].StartImDis = 250;  // the down view's image is the reference
  // Record 2 has Set 5 and start image 120, which lies inside the section, so the -1 can come only
  // from image 250.
  EXPECT_EQ(DistressRoadSection(2), -1);
  const DistressLineFormat f = CurrentDistressLineFormat();
  std::string text = DistressExportRow(0, f) + DistressExportRow(1, f);
  EXPECT_EQ(text, kvtest::ReadFile(std::string(KV_TEST_DATA) + "distress_export.txt"));
  // No road field marked: distance and milepoint still lead; both flags
  // end a row in CR CR LF.
  MarkedFieldCount = 0;
  SetFormat(';', true, true, true, true, false);
  // The leading flag gives the first semicolon and the trailing flag the one after 9. Record 1 has
  // no road section, so distance and milepoint both read NA.
  EXPECT_EQ(DistressExportRow(1, CurrentDistressLineFormat()), ";NA;NA;Longitudinal Crack;9;\r\r\n");
}

TEST_F(DistressExportTest, AnExportNeedsMoreThanOneRecordAndMarkedColumns) {
  DetailRangeFirst = DetailRangeLast = 2;
  EXPECT_EQ(ExportDistressFields(), 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Invalid number of records"});
  script::ClearMessages();
  // The range is still a single record, yet the message that follows is about the marks, so the
  // command checks these before the range.
  DistressMarkedFieldCount = 0;
  ExportDistressCommand();
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|No Fields Marked"});
}

TEST_F(DistressExportTest, PrintRowsFitTheirWidthsAndTheTitlesStop) {
  kvtest::TempDir dir;
  ColumnWidths[8] = 6;
  ColumnWidths[26] = 4;
  DistressFieldNames[kColName] = "Name";
  DistressFieldNames[kColSet] = "Set";
  SetFormat(',', false, false, false, false, true);
  const DistressLineFormat f = CurrentDistressLineFormat();
  // The places are 5, 6, 4, 9, 8 and 3 characters wide. Texts are set to the right of their place,
  // and a longer one loses its end: "Longitudinal Crack" becomes "Longitud".
  EXPECT_EQ(DistressPrintTitleLine(f), " Line,  Road,FSta,  Dis(ft),    Name,Set");
  // The second argument is the printed line number. The row ends in a carriage return although
  // both line end flags are off, and the title line has no line end.
  EXPECT_EQ(DistressPrintRow(0, 1, f), "    1, US 50,  12,      500,Longitud,  5\r");
  EXPECT_EQ(DistressPrintRow(1, 2, f), "    2,    NA,  NA,        0,Longitud,  9\r");
  // A single record prints.
  DetailRangeFirst = DetailRangeLast = 0;
  ASSERT_EQ(PrintDistressFields(dir.path() + "export.tmp"), 0);
  EXPECT_EQ(kvtest::ReadFile(dir.path() + "export.tmp"), "    1, US 50,  12,      500,Longitud,  5\r");
  EXPECT_TRUE(script::Messages().empty());
  // Titles stop once the line has grown past 170 characters.
  for (int c = 0; c < kDistressColumns; ++c) {
    DistressMarkedFields[size_t(c)] = c;
    DistressFieldNames[size_t(c)] = "T" + std::to_string(c);
  }
  DistressMarkedFieldCount = kDistressColumns;
  const std::string line = DistressPrintTitleLine(f);
  // The length is tested between titles, so the line may pass 170 by the last title added, and the
  // remaining columns, T21 among them, are left out.
  EXPECT_GT(line.size(), 170u);
  EXPECT_LT(line.size(), 190u);
  EXPECT_EQ(line.find("T21"), std::string::npos);
}

TEST_F(DistressExportTest, ImportFillsOneRecordPerLine) {
  DistressMarkedFields[0] = kColSet;
  DistressMarkedFields[1] = kColOperator;
  DistressMarkedFields[2] = kColWidth;
  DistressMarkedFieldCount = 3;
  DistressLineFormat f;
  f.returnChr = f.newlineChr = true;
  // Records 1 to 2 take two lines, so the third is ignored without a message. Width 1.5 feet is
  // stored as 18 inches.
  EXPECT_EQ(ImportDistressText("7,200,1.5\r\n8,201,2.5\r\n9,202,3\r\n", 1, 2, f), 0);
  EXPECT_EQ(DistressTable[1].Set, 7);
  EXPECT_EQ(DistressTable[1].Operator, 200);
  EXPECT_EQ(DistressTable[1].Width, 18);
  EXPECT_EQ(DistressTable[2].Set, 8);
  EXPECT_EQ(DistressTable[3].Set, 5);  // past the range
  EXPECT_TRUE(script::Messages().empty());

  // LF CR pairs and empty lines are passed over; a short line stops.
  EXPECT_EQ(ImportDistressText("1,2,3\n\r\r\n4,5\r\n6,7,8\r\n", 0, 5, f), 0);
  EXPECT_EQ(DistressTable[0].Set, 1);
  EXPECT_EQ(DistressTable[1].Set, 4);  // stored before the stop
  // The 8 comes from the import above; the line "6,7,8" after the short one is not reached.
  EXPECT_EQ(DistressTable[2].Set, 8);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"Error|Error. Expected 3 fields. Got 2."});
  script::ClearMessages();

  // Leading: each line starts with the delimiter.
  f.leading = true;
  // The format lists delimiter, leading, trailing, return and new line, in that order. A blank
  // before the first delimiter is accepted.
  EXPECT_EQ(ImportDistressText(" ;11;12;13\r\n;21;22;23\r\n", 3, 4, DistressLineFormat{';', true, false, true, true}), 0);
  EXPECT_EQ(DistressTable[3].Set, 11);
  EXPECT_EQ(DistressTable[4].Set, 21);
  EXPECT_EQ(DistressTable[4].Operator, 22);
  // A last line without its line end is still taken and checked.
  f.leading = false;
  // Both lines pass the file check, so record 3 is filled before the unfinished last line is
  // reported, under its own wording.
  EXPECT_EQ(ImportDistressText("31,32,33\r\n41,42", 3, 4, f), 0);
  EXPECT_EQ(DistressTable[3].Set, 31);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"Error|Last Rec Error. Expected 3 fields. Got 2."});
}

TEST_F(DistressExportTest, ImportChecksTheFileFirst) {
  DistressMarkedFields[0] = kColSet;
  DistressMarkedFields[1] = kColOperator;
  DistressMarkedFields[2] = kColWidth;
  DistressMarkedFieldCount = 3;
  // The first case is refused for its format alone: the data does hold a return character, but the
  // flag for it is off. The last case has three marked columns, so two delimiters are expected and
  // the fourth value makes three.
  struct Case {
    DistressLineFormat f;
    const char* data;
    const char* message;
  } cases[] = {
      {{',', false, false, false, true}, "1,2,3\r\n", "Error. Records must end with a return character"},
      {{',', true, false, true, true}, "1,2,3\r\n", "Error. There is no leading delimiter"},
      {{',', false, false, true, true}, "1,2,3\n", "Error. Each record must have a return character"},
      {{',', false, false, true, true}, "1,2,3\r", "Error. There is no new line character"},
      {{',', false, true, true, true}, "1,2,3\r\n", "Error. There is no trailing delimiter"},
      {{',', false, false, true, true}, "1,2,3,4\r\n", "Error. Invalid number of delimiters. Expected 2. Got 3."},
  };
  for (const Case& c : cases) {
    // Messages add up, so they are cleared for each case to compare a list of exactly one.
    script::ClearMessages();
    EXPECT_EQ(ImportDistressText(c.data, 0, 5, c.f), 1) << c.message;
    EXPECT_EQ(script::Messages(), std::vector<std::string>{std::string("Error|") + c.message});
  }
  // The data would have put 1 here; the 5 shows that a refused file writes nothing to the record.
  EXPECT_EQ(DistressTable[0].Set, 5);
}
