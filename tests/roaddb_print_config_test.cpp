/*
 * Checks that the road section list's print settings survive being written to a one-line file of
 * blank-separated tokens and read back, and that the reader copes with foreign, damaged and short
 * files. The tokens have no names, so their order alone says what each one means. Writer and
 * reader both work on process-wide settings, which the fixture copies before a test and puts back
 * after it. Most reader tests first plant a known value, so that a refused token can be told from
 * an accepted one.
 */
#include "shell/printing.h"
#include "shell/settings.h"
#include "platform/script.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "roaddb/settings.h"
#include "test_util.h"

using namespace kv;

namespace {

class RoadPrintConfig : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    options_ = RoadDbOptions;
    printer_ = PrinterData;
    widths_ = ColumnWidths;
    marked_ = MarkedFieldList;
    count_ = MarkedFieldCount;
  }
  void TearDown() override {
    RoadDbOptions = options_;
    PrinterData = printer_;
    ColumnWidths = widths_;
    MarkedFieldList = marked_;
    MarkedFieldCount = count_;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  RoadDbSettings options_;
  PrinterLayout printer_;
  std::array<uint8_t, kFieldCount> widths_;
  std::array<int32_t, 1000> marked_;
  int32_t count_ = 0;
};

}  // namespace

TEST_F(RoadPrintConfig, TextTokens) {
  struct Case { std::string text, token, back; };
  // A text has to stay one token, so blanks, tabs and the non-ASCII byte become '*', and an empty
  // text becomes a lone '*' to hold its place. The way back loses something: '*' turns into a
  // blank, and a token starting with '*' reads as empty, which is why " lead" does not return.
  const Case cases[] = {
      {"Road Section List", "Road*Section*List", "Road Section List"},
      {"", "*", ""},
      {" lead", "*lead", ""},
      {"caf\xE9", "caf*", "caf "},
      {"a\tb", "a*b", "a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigTextToken(c.text), c.token);
    EXPECT_EQ(ConfigTextFromToken(c.token), c.back);
  }
}

TEST_F(RoadPrintConfig, RoundTripRestoresEverything) {
  auto& o = FieldExportOptions;
  o.delimiter = ';';
  o.leading = 1; o.trailing = 0; o.returnChr = 1; o.newlineChr = 1;
  o.includeLineNum = 1; o.ignoreRutIfConcrete = 1; o.ignoreFaultsIfAsphalt = 0; o.exportFieldTitles = 1;
  PrinterData = {-57, 200, 100, 101, 102, 3, 1, "Road Section List", ""};
  // 7 and 1000 share no factor, so the list holds each number from 0 to 999 once, in a mixed
  // order: entry 143 is 1001 % 1000 = 1. A reader that put entries in the wrong place would be
  // noticed.
  for (int i = 0; i < 1000; ++i) MarkedFieldList[size_t(i)] = (i * 7) % 1000;
  MarkedFieldCount = 17;
  for (int i = 0; i < kFieldCount; ++i) ColumnWidths[size_t(i)] = uint8_t(i % 256);
  std::string path = dir_.path() + "list.cf3";
  EXPECT_EQ(WriteRoadPrintConfig(path), 0);
  std::string bytes = kvtest::ReadFile(path);
  // The delimiter is written as its character code, 59 for ';', since the character itself could
  // break up the tokens. The position 0 given to rfind makes this a test of how the file starts.
  EXPECT_EQ(bytes.rfind("printcfgroad 59 1 0 1 1 -57 1 1 200 100 101 102 3 Road*Section*List * 0 7 14 ", 0), 0u);
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "1 0 1 ");

  auto savedMarked = MarkedFieldList;
  auto savedWidths = ColumnWidths;
  // Clearing everything between writing and reading means that the values checked below can only
  // come from the file.
  RoadDbOptions = {};
  PrinterData = {};
  MarkedFieldList.fill(0);
  MarkedFieldCount = 0;
  ColumnWidths.fill(0);
  EXPECT_EQ(ReadRoadPrintConfig(path), 0);
  EXPECT_EQ(o.delimiter, ';');
  EXPECT_EQ(o.leading, 1);
  EXPECT_EQ(o.includeLineNum, 1);
  EXPECT_EQ(o.ignoreRutIfConcrete, 1);
  EXPECT_EQ(o.exportFieldTitles, 1);
  EXPECT_EQ(PrinterData.fontHeight, -57);
  EXPECT_EQ(PrinterData.bottomMargin, 102);
  EXPECT_EQ(PrinterData.pageNumber, 3);
  EXPECT_EQ(PrinterData.title, "Road Section List");
  EXPECT_EQ(PrinterData.foot, "");
  EXPECT_EQ(MarkedFieldList, savedMarked);
  EXPECT_EQ(MarkedFieldCount, 17);
  EXPECT_EQ(ColumnWidths, savedWidths);
}

TEST_F(RoadPrintConfig, KeywordIsCheckedIgnoringCase) {
  std::string path = dir_.path() + "x.cf3";
  struct Case { const char* keyword; bool accepted; };
  // The shorter "cfgroad" is enough. The empty keyword makes the line start with a blank and is
  // refused like a foreign one.
  const Case cases[] = {{"PRINTCFGROAD", true}, {"cfgroad", true}, {"printcfgdist22", false}, {"optionstatusXP", false}, {"", false}};
  for (const Case& c : cases) {
    PrinterData.leftMargin = 1;
    kvtest::WriteFile(path, std::string(c.keyword) + " 44 0 0 1 1 -57 1 0 222 ");
    script::ClearMessages();
    ReadRoadPrintConfig(path);
    EXPECT_EQ(PrinterData.leftMargin, c.accepted ? 222 : 1) << c.keyword;
    if (c.accepted) EXPECT_TRUE(script::Messages().empty());
    else EXPECT_EQ(script::Messages().at(0), "|Invalid Print Configuration File");
  }
  script::ClearMessages();
  ReadRoadPrintConfig(dir_.path() + "missing.cf3");  // no file: nothing changes, nothing said
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RoadPrintConfig, ReaderBoundsTextsCountsAndFieldNumbers) {
  std::string path = dir_.path() + "bad.cf3";
  std::string s = "printcfgroad 44 0 0 1 1 -57 1 0 1 2 3 4 1 " + std::string(5000, 'T') + " foot ";
  // Entries 1 and 2 are out of range, yet their tokens are still used up, so the later numbers
  // stay in step. The 9 planted below shows which entries were left alone.
  for (int i = 0; i < 1000; ++i) s += (i == 1 ? "1000 " : i == 2 ? "-4 " : "5 ");
  s += "5000 ";  // the count
  kvtest::WriteFile(path, s);
  MarkedFieldList.fill(9);
  MarkedFieldCount = 3;
  ReadRoadPrintConfig(path);
  EXPECT_EQ(PrinterData.title.size(), kPrinterTextLimit);
  EXPECT_EQ(PrinterData.foot, "foot");
  EXPECT_EQ(MarkedFieldList[0], 5);
  EXPECT_EQ(MarkedFieldList[1], 9);  // outside the catalogue: refused
  EXPECT_EQ(MarkedFieldList[2], 9);
  EXPECT_EQ(MarkedFieldCount, 3);    // above 1000: refused
}

TEST_F(RoadPrintConfig, ShortFileKeepsTheRest) {
  std::string path = dir_.path() + "short.cf3";
  // The "x" stands where trailing belongs and ends the reading. The delimiter and leading before
  // it are kept, while the 1 meant for returnChr is not taken.
  kvtest::WriteFile(path, "printcfgroad 44 1 x 1 1");
  FieldExportOptions.trailing = 0;
  FieldExportOptions.returnChr = 0;
  ReadRoadPrintConfig(path);
  EXPECT_EQ(FieldExportOptions.delimiter, 44);
  EXPECT_EQ(FieldExportOptions.leading, 1);
  EXPECT_EQ(FieldExportOptions.trailing, 0);
  EXPECT_EQ(FieldExportOptions.returnChr, 0);  // after the damaged value
}
