/*
 * Runs the export, import, printing and totalling of marked road-section fields against files in a
 * temporary folder, then checks the bytes, the records and the messages. The fixture fills twelve
 * records with known values. Tests then change the marked fields, column widths, record range and
 * option flags, all of them globals that the called functions read. Dialog answers are queued in
 * the script before the call that consumes them, so their order must match the order of the
 * dialogs. Message texts are read back afterwards from the script's list, which grows until it is
 * cleared.
 */
#include "shell/folders.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "platform/script.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "shell/partial_read.h"
#include "test_util.h"

#include <cstdlib>

using namespace kv;

namespace {

// Record i has NumID1 100 + i and Road "RD" + i, so a cell in a file or message can be traced to
// its record. Expected texts below depend on these values and on the default widths 5 and 6.
class FieldExport : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The copies must be taken before the first assignment further down, or TearDown would put the
    // test's own values back.
    savedOptions_ = RoadDbOptions;
    savedWidths_ = ColumnWidths;
    savedMarked_ = MarkedFieldList;
    savedCount_ = MarkedFieldCount;
    savedData_ = DataPath;
    savedProgram_ = ProgramFolder;
    savedPrinter_ = PrinterData;
    InitFieldCaptions();
    DataPath = dir_.path();
    ProgramFolder = dir_.path();
    // Expected figures are in feet and miles unless a test switches the units itself, and such a
    // test sets this back to 0.
    MetricUnits = 0;
    RoadSectionCount = 12;
    for (int i = 0; i < 12; ++i) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      // Clears whatever an earlier test left in the slot, since only a few members are filled
      // below.
      r = {};
      r.NumID1 = 100 + i;
      SetTextMember(r.Road, "RD" + std::to_string(i));
      // Lengths are stored in inches. 5280 * 12 = 63360 makes each record one mile long, so two
      // records total 10560 feet or 2.000 miles.
      r.Len = 5280 * 12;
      r.Svy = 5280 * 12;
    }
    CurrentRecord = SelectionEndRecord = 0;
    ExportFromRecord = 0;
    // The range is zero-based and includes both ends, so 0 to 11 covers the twelve records.
    ExportToRecord = 11;
    auto& o = FieldExportOptions;
    o.delimiter = ',';
    o.leading = o.trailing = o.includeLineNum = o.exportFieldTitles = 0;
    // With both flags on an exported line ends in \r\r\n: the return flag gives \r and the new
    // line flag gives \r\n. The import also accepts a plain \r\n under these flags.
    o.returnChr = o.newlineChr = 1;
    o.ignoreRutIfConcrete = o.ignoreFaultsIfAsphalt = 0;
    // Field 0 is NumID1 and field 8 is Road. With widths 5 and 6, record 9 becomes "  109,   RD9".
    Mark({0, 8});
    ColumnWidths[0] = 5;
    ColumnWidths[8] = 6;
  }
  void TearDown() override {
    for (int i = 0; i < 12; ++i) RoadSectionTable[size_t(i)] = {};
    RoadSectionCount = 0;
    RoadDbOptions = savedOptions_;
    ColumnWidths = savedWidths_;
    MarkedFieldList = savedMarked_;
    MarkedFieldCount = savedCount_;
    DataPath = savedData_;
    ProgramFolder = savedProgram_;
    PrinterData = savedPrinter_;
    RoadSectionsChanged = 0;
    ScriptedTest::TearDown();
  }
  // The order of the list is the column order. Only the count limits the list: entries past it
  // keep their old values and must not be read.
  static void Mark(std::initializer_list<int> fields) {
    MarkedFieldCount = 0;
    for (int f : fields) MarkedFieldList[size_t(MarkedFieldCount++)] = f;
  }
  std::string Export() {
    std::string path = dir_.path() + "out.txt";
    script::Push("FILE " + path);
    // A non-fatal check is needed here because googletest's ASSERT macros work only in functions
    // that return void.
    EXPECT_EQ(ExportFieldDataTxt(), 0);
    return kvtest::ReadFile(path);
  }
  // Hands back the status unchecked because tests expect both results: 1 when the file is refused
  // as a whole, 0 when lines were read, even if the import stopped partway. A test of a partial
  // import must therefore look at the messages too.
  int Import(const std::string& bytes) {
    std::string path = dir_.path() + "in.txt";
    kvtest::WriteFile(path, bytes);
    script::Push("FILE " + path);
    return ImportFieldDataTxt();
  }

  kvtest::TempDir dir_;
  RoadDbSettings savedOptions_;
  std::array<uint8_t, kFieldCount> savedWidths_;
  std::array<int32_t, 1000> savedMarked_;
  int32_t savedCount_ = 0;
  std::string savedData_, savedProgram_;
  PrinterLayout savedPrinter_;
};

}  // namespace

TEST_F(FieldExport, CellsAreCutOrRightAligned) {
  SetTextMember(RoadSectionTable[0].TxtID1, "12.5");
  SetTextMember(RoadSectionTable[0].Road, "ABCD");
  // "12.5" is padded on the left to five characters, giving " 12.5". "ABCD" loses its end at width
  // 3 and becomes "ABC".
  ColumnWidths[3] = 5;
  ColumnWidths[8] = 3;
  Mark({3, 8});
  ExportToRecord = 0;
  EXPECT_EQ(Export(), " 12.5,ABC\r\r\n");
  ColumnWidths[8] = 0;  // a hidden column gives an empty cell
  EXPECT_EQ(Export(), " 12.5,\r\r\n");
}

TEST_F(FieldExport, LinesFollowTheDelimiterAndFlags) {
  // The line number counts exported lines, not records: records 9 and 10 are numbered 1 and 2, in
  // a five-character cell followed by the delimiter.
  ExportFromRecord = 9;
  ExportToRecord = 10;
  struct Case { int leading, trailing, ret, nl, line; const char* text; };
  const Case cases[] = {
      {0, 0, 1, 1, 0, "  109,   RD9\r\r\n  110,  RD10\r\r\n"},
      {1, 1, 1, 0, 0, ",  109,   RD9,\r,  110,  RD10,\r"},
      {0, 0, 0, 1, 1, "    1,  109,   RD9\r\n    2,  110,  RD10\r\n"},
      {1, 0, 1, 1, 1, ",    1,  109,   RD9\r\r\n,    2,  110,  RD10\r\r\n"},
  };
  for (const Case& c : cases) {
    auto& o = FieldExportOptions;
    o.leading = c.leading;
    o.trailing = c.trailing;
    o.returnChr = c.ret;
    o.newlineChr = c.nl;
    o.includeLineNum = c.line;
    // The five flags are printed on failure, as the loop gives no other hint of which case failed.
    EXPECT_EQ(Export(), c.text) << c.leading << c.trailing << c.ret << c.nl << c.line;
  }
}

TEST_F(FieldExport, TitleLine) {
  ExportFromRecord = ExportToRecord = 0;
  FieldExportOptions.exportFieldTitles = 1;
  FieldExportOptions.includeLineNum = 1;
  FieldExportOptions.delimiter = ';';
  std::string text = Export();
  // Builds the expected caption by the same rule as data cells: cut at the end when too long,
  // padded on the left when too short.
  auto fit = [](std::string t, size_t w) { return t.size() >= w ? t.substr(0, w) : std::string(w - t.size(), ' ') + t; };
  // Only the text before the first \r is compared, which leaves the data line out. The line number
  // column gets the title " Line", five characters like its numbers.
  EXPECT_EQ(text.substr(0, text.find('\r')), " Line;" + fit(FieldCaptions[0], 5) + ";" + fit(FieldCaptions[8], 6));
}

TEST_F(FieldExport, CancelledSaveWritesNothing) {
  // FILE without a path answers the file dialog with Cancel, and the export reports that as 1.
  script::Push("FILE");
  EXPECT_EQ(ExportFieldDataTxt(), 1);
  // No FILE answer is queued for the reversed range, because it is refused with a message before a
  // file name is needed.
  ExportFromRecord = 5;
  ExportToRecord = 3;
  EXPECT_EQ(ExportFieldDataTxt(), 1);
  EXPECT_EQ(script::Messages().back(), "|Invalid number of records");
}

TEST_F(FieldExport, RoundTripsWithEachDelimiterAndFlag) {
  struct Case { char delimiter; int leading, trailing, nl; };
  const Case cases[] = {
      {',', 0, 0, 1}, {',', 1, 0, 1}, {',', 0, 1, 1}, {',', 1, 1, 0},
      {';', 1, 1, 1}, {'|', 0, 1, 0}, {'\t', 1, 0, 1}, {'/', 1, 1, 1},
  };
  for (const Case& c : cases) {
    auto& o = FieldExportOptions;
    o.delimiter = c.delimiter;
    o.leading = c.leading;
    o.trailing = c.trailing;
    // The return character stays on in each case because the import refuses to run without it.
    // Only the new line flag varies, so lines end in \r\r\n or in \r alone.
    o.returnChr = 1;
    o.newlineChr = c.nl;
    // The same range says which records are written and where the import stores the lines, so it
    // must not change between the two calls.
    ExportFromRecord = 2;
    ExportToRecord = 5;
    std::string bytes = Export();
    for (int i = 2; i <= 5; ++i) {
      // Wiping the two fields proves that the values found afterwards came from the file and were
      // not simply left in the table.
      RoadSectionTable[size_t(i)].NumID1 = 0;
      SetTextMember(RoadSectionTable[size_t(i)].Road, "");
    }
    std::string path = dir_.path() + "out.txt";
    script::Push("FILE " + path);
    // The delimiter is printed as a number so that a tab can be recognised in the failure text.
    ASSERT_EQ(ImportFieldDataTxt(), 0) << int(c.delimiter) << c.leading << c.trailing << c.nl << bytes;
    for (int i = 2; i <= 5; ++i) {
      EXPECT_EQ(RoadSectionTable[size_t(i)].NumID1, 100 + i) << int(c.delimiter) << " " << bytes;
      // The file holds "   RD2" in a six-character cell, so equality also shows that the import
      // drops the padding.
      EXPECT_EQ(TextOf(RoadSectionTable[size_t(i)].Road), "RD" + std::to_string(i)) << bytes;
    }
    // The streamed part is evaluated only when the check fails, so back() is not called on an
    // empty list.
    EXPECT_TRUE(script::Messages().empty()) << script::Messages().back();
  }
}

TEST_F(FieldExport, ImportFillsOnlyTheLinesGiven) {
  ExportFromRecord = 3;
  ExportToRecord = 7;
  // Line n goes to record ExportFromRecord + n - 1, here records 3, 4 and 5. Records 6 and 7 are
  // in the range but have no line, so they keep 106 and 107.
  ASSERT_EQ(Import("1,A\r\n2,B\r\n3,C\r\n"), 0);
  EXPECT_EQ(RoadSectionTable[3].NumID1, 1);
  EXPECT_EQ(TextOf(RoadSectionTable[5].Road), "C");
  EXPECT_EQ(RoadSectionTable[6].NumID1, 106);
  EXPECT_EQ(RoadSectionTable[7].NumID1, 107);
  // A last line without a line end is stored too.
  FieldExportOptions.newlineChr = 0;
  ASSERT_EQ(Import("7,X\r8,Y"), 0);
  EXPECT_EQ(RoadSectionTable[4].NumID1, 8);
  EXPECT_TRUE(script::Messages().empty());
}

// These checks run before anything is stored: each returns 1 with exactly one message and leaves
// record 0 at 100. Two fields need one delimiter, plus one for a leading and one for a trailing
// delimiter.
TEST_F(FieldExport, ImportChecksRefuseBadFiles) {
  struct Case { int leading, trailing, ret, nl; const char* bytes; const char* message; };
  const Case cases[] = {
      {0, 0, 0, 1, "1,A\r\n", "Error|Error. Records must end with a return character"},
      {1, 0, 1, 1, "1,A\r\n", "Error|Error. There is no leading delimiter"},
      {0, 0, 1, 1, "1,A\n", "Error|Error. Each record must have a return character"},
      {0, 0, 1, 1, "1,A\r", "Error|Error. There is no new line character"},
      {0, 1, 1, 1, "1,A\r\n", "Error|Error. There is no trailing delimiter"},
      {0, 0, 1, 1, "1,A,B\r\n", "Error|Error. Invalid number of delimiters. Expected 1. Got 2."},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    auto& o = FieldExportOptions;
    o.leading = c.leading;
    o.trailing = c.trailing;
    o.returnChr = c.ret;
    o.newlineChr = c.nl;
    std::string path = dir_.path() + "bad.txt";
    kvtest::WriteFile(path, c.bytes);
    // With the return flag off the import refuses before it asks for a file. An answer queued then
    // would stay behind and be taken by the next case.
    if (c.ret) script::Push("FILE " + path);
    EXPECT_EQ(ImportFieldDataTxt(), 1) << c.message;
    ASSERT_EQ(script::Messages().size(), 1u) << c.message;
    EXPECT_EQ(script::Messages()[0], c.message);
    EXPECT_EQ(RoadSectionTable[0].NumID1, 100);
  }
  // Trailing with N delimiters for N fields passes.
  FieldExportOptions.leading = 0;
  // The return flag is still 1 from the last case, which this import relies on.
  FieldExportOptions.trailing = 1;
  FieldExportOptions.newlineChr = 1;
  script::ClearMessages();
  EXPECT_EQ(Import("5,E,\r\n"), 0);
  EXPECT_EQ(RoadSectionTable[0].NumID1, 5);
}

TEST_F(FieldExport, ImportStopsAtALineWithTheWrongFieldCount) {
  ExportFromRecord = 0;
  // A good first line gets the file past the checks that return 1, so the short second line is
  // found only while storing. Record 0 keeps its new value and the call still returns 0.
  ASSERT_EQ(Import("1,A\r\n2\r\n3,C\r\n"), 0);
  EXPECT_EQ(RoadSectionTable[0].NumID1, 1);
  EXPECT_EQ(RoadSectionTable[2].NumID1, 102);  // not reached
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "Error|Error. Expected 2 fields. Got 1.");
  script::ClearMessages();
  // A short line at the end of the file without a line end gets its own message, so both paths are
  // covered.
  ASSERT_EQ(Import("1,A\r\n2"), 0);
  EXPECT_EQ(script::Messages().at(0), "Error|Last Rec Error. Expected 2 fields. Got 1.");
}

// A line that holds what no exported line holds stops the import there and
// is said with the file and line; no value of it is stored.
TEST_F(FieldExport, ImportStopsAtADamagedLine) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    int trailing;
    // A std::string and not a C string, because one case holds a NUL in the middle and the bytes
    // after it must reach the file.
    std::string bytes;
  };
  // The literal after \x1a is split because the B would otherwise be read as another hex digit.
  const Case cases[] = {
      {"a NUL", 0, std::string("1,A\r\n2,B\0X\r\n3,C\r\n"s)},
      {"a Ctrl-Z", 0, "1,A\r\n2,\x1a" "B\r\n3,C\r\n"},
      {"a control byte", 0, "1,A\r\n2,B\x01\r\n3,C\r\n"},
      {"text after the trailing delimiter", 1, "1,A,\r\n2,B,X\r\n3,C,\r\n"},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    // NumID1 alone is reset, as Road of record 1 must still be "RD1" after every case.
    for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)].NumID1 = 100 + i;
    FieldExportOptions.trailing = c.trailing;
    ASSERT_EQ(Import(c.bytes), 0) << c.what;
    EXPECT_EQ(RoadSectionTable[0].NumID1, 1) << c.what;
    EXPECT_EQ(RoadSectionTable[1].NumID1, 101) << c.what;
    EXPECT_EQ(TextOf(RoadSectionTable[1].Road), "RD1") << c.what;
    EXPECT_EQ(RoadSectionTable[2].NumID1, 102) << c.what;
    ASSERT_EQ(script::Messages().size(), 1u) << c.what;
    EXPECT_EQ(script::Messages()[0], "Error|ERROR. A data line holds characters that are not part of this file. Line:2")
        << c.what;
    const std::string path = dir_.path() + "in.txt";
    EXPECT_NE(ReadInPartText(path).find(path + " was read only in part: line 2 "), std::string::npos)
        << c.what << ": " << ReadInPartText(path);
  }
  // A whole file read again is whole.
  FieldExportOptions.trailing = 0;
  script::ClearMessages();
  // Import writes to the same in.txt again, so this shows that a complete read removes the mark
  // kept for that path.
  ASSERT_EQ(Import("1,A\r\n2,B\r\n"), 0);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 2);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_FALSE(WasReadInPart(dir_.path() + "in.txt"));
}

// A number field that holds no number of its kind stops the import at its
// line, said with the line: no value of that line is stored (the leading
// digits of "1.018e3" were taken for 1).
TEST_F(FieldExport, ImportStopsAtAFieldThatIsNoNumber) {
  // An exponent, a blank inside the digits, plain letters, and a value above 2147483647, the top
  // of a 32-bit integer. Typing into a field is more lenient: ParseRecordField takes -42 from
  // "-42abc".
  for (const char* field : {"1.018e3", "10 18", "abc", "99999999999"}) {
    script::ClearMessages();
    for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)].NumID1 = 100 + i;
    FieldExportOptions.trailing = 0;
    ASSERT_EQ(Import(std::string("1,A\r\n") + field + ",B\r\n3,C\r\n"), 0) << field;
    EXPECT_EQ(RoadSectionTable[0].NumID1, 1) << field;
    EXPECT_EQ(RoadSectionTable[1].NumID1, 101) << field;
    EXPECT_EQ(TextOf(RoadSectionTable[1].Road), "RD1") << field;
    EXPECT_EQ(RoadSectionTable[2].NumID1, 102) << field;
    ASSERT_EQ(script::Messages().size(), 1u) << field;
    EXPECT_EQ(script::Messages()[0], "Error|ERROR. A data field that must be a number is not one in this file. Line:2")
        << field;
    const std::string path = dir_.path() + "in.txt";
    EXPECT_NE(ReadInPartText(path).find(path + " was read only in part: line 2 "), std::string::npos)
        << field << ": " << ReadInPartText(path);
  }
  // Numbers as the export writes them, blanks around them too, are numbers.
  script::ClearMessages();
  ASSERT_EQ(Import("1,A\r\n 7 ,B\r\n-3,C\r\n"), 0);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 7);
  EXPECT_EQ(RoadSectionTable[2].NumID1, -3);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(FieldExport, FilterZeroesRutOfConcreteAndFaultsOfAsphalt) {
  RoadSectionTable[0].P = 'C';
  RoadSectionTable[1].P = 'A';
  FieldExportOptions.ignoreRutIfConcrete = 1;
  FieldExportOptions.ignoreFaultsIfAsphalt = 1;
  struct Case { int field; int32_t record; bool zeroed; };
  // Fields 79 and 97 are cleared for concrete and fields 99 and 110 for asphalt. The false rows
  // show that the other surface type and an unrelated field are left alone.
  const Case cases[] = {{79, 0, true}, {97, 0, true}, {79, 1, false}, {99, 1, true}, {110, 1, true}, {99, 0, false}, {8, 0, false}};
  for (const Case& c : cases) {
    // The filter works on the text that formatting leaves in FieldText, so this call must come
    // first. Field 79 has two decimals, so an untouched zero reads "0.00" and differs from the
    // filter's "0.0".
    FormatRecordField(c.field, c.record);
    std::string before = FieldText;
    FieldExportFilter(c.field, c.record);
    EXPECT_EQ(FieldText, c.zeroed ? std::string("0.0") : before) << c.field << " " << c.record;
  }
}

TEST_F(FieldExport, ListingCarriesLineNumbersAndTotalsInBothUnits) {
  Mark({8, 30, 31});
  ColumnWidths[30] = 8;
  ColumnWidths[31] = 8;
  ExportFromRecord = 9;
  ExportToRecord = 10;
  FieldExportOptions.includeLineNum = 1;
  std::string path = dir_.path() + "export.tmp";
  ASSERT_EQ(WriteFieldTotalsReport(path), 0);
  std::string text = kvtest::ReadFile(path);
  EXPECT_EQ(text.substr(0, 5), "   10");  // the record's own number
  EXPECT_NE(text.find("\r     Total:      Len = 10560.0 feet  2.000 miles \r     Total:      Svy = 10560.0 feet  2.000 miles \r"),
            std::string::npos);
  EXPECT_EQ(PrintColumnTitles.substr(0, 6), " Line,");
  MetricUnits = 1;
  ASSERT_EQ(WriteFieldTotalsReport(path), 0);
  text = kvtest::ReadFile(path);
  // 10560 feet are 3218.7 meters, or 3.219 kilometers.
  EXPECT_NE(text.find("     Total:      Len = 3218.7 meters  3.219 kilometers \r"), std::string::npos) << text;
  MetricUnits = 0;
}

TEST_F(FieldExport, TotalsOfOneField) {
  CurrentRecord = 0;
  // Both ends count, so each average is over two records.
  SelectionEndRecord = 1;
  struct Case { std::vector<int> marked; int metric; const char* message; };
  const Case cases[] = {
      {{31}, 0, "|Field:Svy  Total=10560 ft  2.000 mi   Avg.=5280.00 ft"},
      {{31}, 1, "|Field:Svy  Total=3219 mt  3.219 km   Avg.=1609.35 mt"},
      {{8, 0}, 0, "|Field:NumID1  Total=201.00  Avg.=100.50"},
      {{8}, 0, "|Total and Average not implemented for Field:Road"},
      {{}, 0, "|No Fields Marked"},
  };
  // The last marked field is the one totalled: {8, 0} reports NumID1 with 100 + 101 = 201. The
  // metric average of 1609.35 fits a factor of 0.304801, as 5280 * 0.304801 = 1609.349, while
  // 0.3048 would give 1609.34.
  for (const Case& c : cases) {
    MarkedFieldCount = 0;
    for (int f : c.marked) MarkedFieldList[size_t(MarkedFieldCount++)] = f;
    MetricUnits = c.metric;
    script::ClearMessages();
    EXPECT_EQ(ShowFieldTotals(), 0);
    std::string expected = c.message;
    // The caption is taken from the table in place of the literal name. The empty test must come
    // first, as back() is undefined on an empty vector.
    if (!c.marked.empty() && c.marked.back() == 0)
      expected = "|Field:" + FieldCaptions[0] + "  Total=201.00  Avg.=100.50";
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_EQ(script::Messages()[0], expected);
  }
  MetricUnits = 0;
  // Western longitudes have a negative total, which is still a total.
  RoadSectionTable[0].StartLon = -1.5;
  RoadSectionTable[1].StartLon = -1.0;
  Mark({22});
  script::ClearMessages();
  ShowFieldTotals();
  EXPECT_EQ(script::Messages().at(0), "|Field:" + FieldCaptions[22] + "  Total=-2.50  Avg.=-1.25");
}

TEST_F(FieldExport, DialogTakesTheMarkedRangeAndClampsAndSwaps) {
  CurrentRecord = 2;
  SelectionEndRecord = 6;
  ExportFromRecord = 0;
  ExportToRecord = 0;
  // Typed record numbers start at 1. 99999 is limited to the last record, index 11, and 3 becomes
  // index 2. As the start now lies after the end, the two are swapped to 2 and 11.
  script::Push("SET 1063 99999");
  script::Push("SET 1064 3");
  // The value is " ;x", and its first character that is not a blank becomes the delimiter. A value
  // of blanks alone, as further down, makes the delimiter a blank.
  script::Push("SET 1066  ;x");
  script::Push("CHECK 1069 1");
  script::Push("CHECK 1887 1");
  script::Push("PRESS 1");
  RunImpExpFieldsDialog(nullptr);
  EXPECT_EQ(DialogCancelFlag, 0);
  EXPECT_EQ(ExportFromRecord, 2);  // 3 - 1, swapped below the clamped 11
  EXPECT_EQ(ExportToRecord, 11);
  EXPECT_EQ(FieldExportOptions.delimiter, ';');
  EXPECT_EQ(FieldExportOptions.leading, 1);
  EXPECT_EQ(FieldExportOptions.exportFieldTitles, 1);

  CurrentRecord = SelectionEndRecord = 0;
  script::Push("SET 1066  ");
  script::Push("PRESS 2");
  RunImpExpFieldsDialog(nullptr);
  // Cancel is told by -1 in the flag, while the delimiter typed before it is kept.
  EXPECT_EQ(DialogCancelFlag, -1);
  EXPECT_EQ(FieldExportOptions.delimiter, ' ');
}

TEST_F(FieldExport, CommandsRefuseWithoutMarkedFieldsAndStopOnCancel) {
  MarkedFieldCount = 0;
  EXPECT_EQ(ExportMarkedFieldsCommand(nullptr), 1);
  EXPECT_EQ(ImportMarkedFieldsCommand(nullptr), 1);
  EXPECT_EQ(PrintMarkedFieldsCommand(nullptr), 1);
  EXPECT_EQ(script::Messages().size(), 3u);
  EXPECT_EQ(script::Messages()[0], "|No Fields Marked");
  // With a field marked, the commands get as far as their options dialog, where PRESS 2 cancels
  // them.
  Mark({0});
  script::Push("PRESS 2");
  EXPECT_EQ(ExportMarkedFieldsCommand(nullptr), 1);  // no file dialog after Cancel
  script::Push("PRESS 2");
  EXPECT_EQ(ImportMarkedFieldsCommand(nullptr), 1);
  EXPECT_EQ(RoadSectionsChanged, 0);
}

TEST_F(FieldExport, PrintedListingOfTheDatabaseInAPdf) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  Mark({8, 30});
  ColumnWidths[30] = 8;
  std::string pdf = dir_.path() + "listing.pdf";
  PrinterData = {};
  PrinterData.fontHeight = -57;
  PrinterData.pageNumber = 1;
  // The answers serve three dialogs in turn: the record range, the page settings up to the second
  // PRESS 1, and the printer. A change in that order breaks the test.
  script::Push("PRESS 1");  // the range: every record
  script::Push("SET 1290 200");
  script::Push("SET 1291 100");
  script::Push("SET 1292 100");
  script::Push("SET 1293 100");
  script::Push("SET 1295 ROAD SECTION LISTING");
  script::Push("SET 1303 Sample Survey");
  script::Push("CHECK 1296 1");
  script::Push("PRESS 1");
  script::Push("PRINTER " + pdf);
  ASSERT_EQ(PrintMarkedFieldsCommand(nullptr), 0);
  EXPECT_FALSE(kvtest::ReadFile(dir_.path() + "export.tmp").size());  // the print file is removed
  std::string txt = dir_.path() + "listing.txt";
  // The quotes keep a path with blanks together in the shell, and -layout keeps the columns in
  // place.
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::string text = kvtest::ReadFile(txt);
  EXPECT_NE(text.find("ROAD SECTION LISTING"), std::string::npos);
  // RD11 is the last record, so its presence shows that the listing ran to the end of the range.
  EXPECT_NE(text.find("RD11"), std::string::npos);
  EXPECT_NE(text.find("Total:"), std::string::npos);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Sample Survey"), std::string::npos);
}
