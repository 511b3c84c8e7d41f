// The delimited-field reader, the road-section file reader and writer.
#include "shell/status_window.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "shell/settings.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/sec_file.h"
#include "test_util.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace kv;

namespace {

// The name is appended straight to KV_TEST_DATA, so that macro has to carry its own trailing
// separator.
std::string Fixture(const char* name) { return std::string(KV_TEST_DATA) + name; }

// The fields of a line: the texts between its "!" (the first and last "!"
// frame the line).
int FieldCount(const std::string& line) {
  // A line of n fields holds n + 1 marks: "!a!b!" has three marks and gives 2. A text without any
  // "!" gives -1, and an empty field between two marks still counts.
  return int(std::count(line.begin(), line.end(), '!')) - 1;
}

// Splits at "\n" only, so a "\r" before it stays at the end of the line. A last line without a
// newline is added too, while a final newline adds no empty line: "a\nb" and "a\nb\n" both give
// two lines, and an empty text gives none.
std::vector<std::string> RoaddbSecFileLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A 39-field line (blank-to-van layout) with the record number, road and set.
std::string VanLine(int number, const std::string& road = "IH 35") {
  // The four pieces hold 11, 9, 9 and 10 fields, together 39. Road is the ninth, which is field 8
  // counted from zero, the number the filter tests use. The line ends with "!" and without a
  // newline, so callers add the line end they want to test.
  std::string line = "!" + std::to_string(number) + "!0!0!!!!1!2!" + road + "!A!B!";
  line += "1.000000!2.000000!1.000000!2.000000!I!0!0!0!0!";
  line += "0.000000000000!0.000000000000!0.000000000000!0.000000000000!0!0!0!0!0!";
  line += "5280!1!N!12!0!1!0!A!0.000000!!";
  return line;
}

// The loader and writer work on one global record table and on global error, filter and unit
// settings. The fixture therefore clears them before and after each test, so that no test sees
// records or an error text left by the one before.
class SecFileTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    ScriptedTest::TearDown();
  }
  static void Reset() {
    // The loop reads RoadSectionCount, so it has to run before the count is set to 0. At least 64
    // records are cleared because some tests fill records first and set or lower the count later.
    // A test that leaves records beyond both limits must clear them itself.
    for (int32_t i = 0; i < std::max<int32_t>(RoadSectionCount, 64); ++i) RoadSectionTable[size_t(i)] = {};
    RoadSectionCount = 0;
    RecordFilterCount = 0;
    DbErrorLevel = 0;
    DbErrorText.clear();
    MetricUnits = 0;
  }
  // The loader takes its path from the global FileDialogPath, as if it had been picked in the file
  // dialog. The position is the record after which a file is inserted when the table already holds
  // records. A result of 0 does not mean that every line was loaded: a bad line or a full table
  // also returns 0 and shows only in DbErrorLevel and DbErrorText.
  static int Load(const std::string& path, int32_t position = 0, int filters = kLoadWithoutFilters) {
    FileDialogPath = path;
    return LoadRoadSectionFile(position, filters);
  }
  kvtest::TempDir dir;
};

}  // namespace

TEST(DelimitedReader, FieldsAndHowTheyEnd) {
  struct Case {
    const char* input;
    int keepLeading;
    std::vector<std::pair<int, std::string>> expected;
  };
  // The code tells what ended the field: 0 the delimiter, 1 a carriage return, 2 a newline, 3 the
  // end of the data. With "\r\n" the carriage return ends "x" and the newline then ends an empty
  // field of its own. Blanks around a field are trimmed, those inside it stay, and control
  // characters such as tab are dropped.
  const Case cases[] = {
      {"!a!b\n", 0, {{0, ""}, {0, "a"}, {2, "b"}, {3, ""}}},
      {"  two  words \t!", 0, {{0, "two  words"}}},
      {"  lead!", 1, {{0, "  lead"}}},
      {"x\r\ny", 0, {{1, "x"}, {2, ""}, {3, "y"}}},
      {"a\x1a" "b!", 0, {{3, "a"}}},  // Ctrl-Z ends the file
      {"a\tb\x01" "c,", 0, {{3, "abc,"}}},
  };
  for (const Case& c : cases) {
    std::string storage = c.input;
    // One buffer serves all expected fields of a case, since each call goes on from the position
    // where the last one stopped.
    DelimitedBuffer buf{storage};
    for (const auto& [code, text] : c.expected) {
      EXPECT_EQ(ReadDelimitedField(buf, '!', c.keepLeading), code) << c.input;
      EXPECT_EQ(FieldToken, text) << c.input;
    }
  }
}

// The same reader on an open file with another delimiter. The blanks around "2" are trimmed, "x"
// ends at the newline with code 2, and one more read at the end of the file gives 3 instead of
// repeating the last field.
TEST(DelimitedReader, CommaDelimiterAndOpenFiles) {
  kvtest::TempDir dir;
  kvtest::WriteFile(dir.path() + "t.csv", "1, 2 ,x\n");
  FILE* f = OpenFile(dir.path() + "t.csv", "ra");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadDelimitedField(f, ',', 0), 0);
  EXPECT_EQ(FieldToken, "1");
  EXPECT_EQ(ReadDelimitedField(f, ',', 0), 0);
  EXPECT_EQ(FieldToken, "2");
  EXPECT_EQ(ReadDelimitedField(f, ',', 0), 2);
  EXPECT_EQ(FieldToken, "x");
  EXPECT_EQ(ReadDelimitedField(f, ',', 0), 3);
  std::fclose(f);
}

TEST(DelimitedReader, LongFieldKeepsFirst999AndTheLastCharacter) {
  // The field has 999 + 500 + 1 = 1500 characters. The token comes out with 1000: the 999 "a" and
  // then the "z", so the 500 "b" leave no trace. The whole field is still consumed, because the
  // call returns 0 for the "!" behind it.
  std::string storage = std::string(999, 'a') + std::string(500, 'b') + "z!";
  DelimitedBuffer buf{storage};
  EXPECT_EQ(ReadDelimitedField(buf, '!', 0), 0);
  ASSERT_EQ(FieldToken.size(), 1000u);
  EXPECT_EQ(FieldToken.substr(0, 999), std::string(999, 'a'));
  EXPECT_EQ(FieldToken.back(), 'z');
}

// Files in memory and open files are read by two readers; every field of
// the same bytes must come out alike from both, whatever the delimiter.
TEST(DelimitedReader, MemoryAndOpenFileReadTheSameFields) {
  kvtest::TempDir dir;
  // These inputs put blanks, control characters and line ends around the places where trimming and
  // the length limit meet, for example 998 characters followed by two blanks. The text with zero
  // bytes is given its length, since it would otherwise end at the first of them.
  std::vector<std::string> inputs = {
      "!a!b\n",
      "  two  words \t!x  \r\n\r\n!y!",
      " \x01 lead\x1f ing ! trail \x02 !",
      "a\x1a" "b!",
      std::string(998, 'a') + "  b" + std::string(30, 'c') + "!" + std::string(999, 'd') + " e!",
      std::string(1200, 'f') + "\n" + std::string(997, 'g') + "    h   i!",
      std::string("a\0b\0\0c", 7) + "\r" + "d e\xff\xfe!\xe9!",
  };
  // Bytes drawn from a small alphabet of the characters that matter, with
  // runs long enough to cross the field limit now and then.
  uint32_t seed = 7;
  const char alphabet[] = {'a', 'b', ' ', ' ', '!', ',', '\t', '\r', '\n', '\x01', '\x1a', '\0', '\xf0'};
  for (int n = 0; n < 40; ++n) {
    std::string text;
    while (text.size() < 3000) {
      // The unsigned arithmetic wraps at 32 bits by definition, and the seed is fixed, so every
      // run tests the same texts and a failure can be repeated.
      seed = seed * 1664525u + 1013904223u;
      // The choice uses higher bits of the seed, because the lowest bits of such a generator
      // repeat after a few steps. The blank stands in the alphabet twice and so comes up twice as
      // often as the other characters.
      const char c = alphabet[(seed >> 8) % sizeof alphabet];
      // About one draw in eight becomes a run of 0 to 1099 equal characters, enough to pass the
      // 1000 characters a token can hold. The others add one character, and so does each Ctrl-Z.
      const size_t run = (seed >> 20) % 8 == 0 ? (seed >> 12) % 1100 : 1;
      text.append(c == '\x1a' ? 1 : run, c);
    }
    inputs.push_back(text);
  }
  const std::string path = dir.path() + "fields.txt";
  // The carriage return, the zero byte and the blank are characters the reader otherwise treats in
  // a special way, so using them as delimiters checks that both readers decide in the same order
  // which meaning wins.
  for (const char delimiter : {'!', ',', '\r', '\0', ' '}) {
    for (int keepLeading = 0; keepLeading <= 1; ++keepLeading) {
      for (const std::string& input : inputs) {
        kvtest::WriteFile(path, input);
        FILE* f = OpenFile(path, "ra");
        ASSERT_NE(f, nullptr);
        DelimitedBuffer buf{input};
        for (int field = 0;; ++field) {
          const int fromFile = ReadDelimitedField(f, delimiter, keepLeading);
          // Both readers leave their text in the one global FieldToken, so the file's token must
          // be copied before the memory reader overwrites it.
          const std::string fileToken = FieldToken;
          const int fromMemory = ReadDelimitedField(buf, delimiter, keepLeading);
          ASSERT_EQ(fromMemory, fromFile) << "field " << field << " delimiter " << int(delimiter);
          ASSERT_EQ(FieldToken, fileToken) << "field " << field << " delimiter " << int(delimiter);
          // The end code alone does not end the loop, because a Ctrl-Z in the middle gives it as
          // well. Only when the buffer's position has also reached the end of the input has
          // everything been compared.
          if (fromFile == kFieldAtEnd && buf.pos >= input.size()) break;
          if (fromFile == kFieldAtEnd) continue;  // Ctrl-Z: both read on past it
        }
        std::fclose(f);
      }
    }
  }
}

TEST(DelimitedReader, ReadErrorIsReportedAtTheEndOfWhatWasRead) {
  std::string storage = "a!";
  // The third member marks the buffer as the content of a read that failed. What was read is still
  // delivered, so "a" comes out normally, and only the next call gives -1 in place of the usual
  // end code 3.
  DelimitedBuffer buf{storage, 0, true};
  EXPECT_EQ(ReadDelimitedField(buf, '!', 0), 0);
  EXPECT_EQ(ReadDelimitedField(buf, '!', 0), -1);
}

// Loading and saving must give back the same bytes. That can hold only for a file whose values are
// already in the form the writer produces, since the loader and writer adjust some members, such
// as LW and the century; a changed fixture has to keep to that form.
TEST_F(SecFileTest, FullFileRoundTripKeepsEveryByte) {
  const std::string original = kvtest::ReadFile(Fixture("roads_full.sec"));
  ASSERT_EQ(Load(Fixture("roads_full.sec")), 0);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(RoadSectionCount, 2);
  const std::string out = dir.path() + "out.sec";
  // The range runs from the first record up to, but not including, the last argument, so 0 and
  // RoadSectionCount write the whole table.
  WriteRoadSectionFile(out, 0, RoadSectionCount, kSecFull);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(kvtest::ReadFile(out), original);
}

TEST_F(SecFileTest, FullFileFillsEveryMember) {
  ASSERT_EQ(Load(Fixture("roads_full.sec")), 0);
  const RoadSectionRecord& a = RoadSectionTable[0];
  EXPECT_EQ(a.NumID1, 101);
  EXPECT_EQ(a.NumID3, -3);
  EXPECT_EQ(TextOf(a.TxtID1), "ID-A");
  EXPECT_EQ(TextOf(a.Road), "US 50");
  EXPECT_EQ(a.Co, 12);
  EXPECT_FLOAT_EQ(a.FDiPost, 10.125f);
  EXPECT_EQ(a.EndOffset, 1200);
  EXPECT_DOUBLE_EQ(a.StartLon, -1.570796326795);
  // Lengths are in feet in the file and in inches in the record. Len comes from 132 whole feet,
  // 132 * 12 = 1584. Svy comes from 132.083333 * 12 = 1584.999996, which plain truncation would
  // turn into 1584 and lose an inch.
  EXPECT_EQ(a.Len, 1584);
  EXPECT_EQ(a.Svy, 1585);  // 132.083333 feet: the whole inch is kept
  EXPECT_EQ(a.LW, 12);
  EXPECT_EQ(TextOf(a.Comments), "Resurfaced 2004 +curb");
  EXPECT_EQ(a.Set, 1);
  EXPECT_EQ(a.EndImage, 5400);
  EXPECT_EQ(a.SurveyYear, 9);
  EXPECT_EQ(a.Flags[kCenturyFlag], 20);
  EXPECT_EQ(a.Flags[2], -1);
  EXPECT_EQ(a.Flags[16], 5);
  EXPECT_EQ(a.IriRight, 102);
  // The count is above 2147483647, the largest signed 32-bit value, so the member and the parsing
  // of its field must both be unsigned.
  EXPECT_EQ(a.FaultCount, 3000000000u);
  EXPECT_EQ(a.Fault2High, 500);
  EXPECT_FLOAT_EQ(a.Pcr, 78.5f);
  EXPECT_FLOAT_EQ(a.Pci, 81.0f);
  EXPECT_EQ(a.ExtL[0], 1200);
  EXPECT_EQ(a.DistressGroups[0][kGroupPntL], 10);
  EXPECT_EQ(a.DistressGroups[1][kGroupKind], 1);
  EXPECT_EQ(a.ExtH[1], 28800);
  EXPECT_EQ(a.ExtS[49], 7);
  EXPECT_EQ(a.DistressGroups[49][kGroupDenS], 120);
  EXPECT_EQ(a.LengSam, 600);
  EXPECT_FLOAT_EQ(a.RideValues[8], 9.5f);
  EXPECT_EQ(a.RatingModelPavement, 3);
  EXPECT_EQ(TextOf(a.RatingComment), "manual check");
  EXPECT_EQ(a.RatingLocked, 1);
  EXPECT_EQ(a.RatingLockDate[5], 45);
  EXPECT_EQ(a.SpareBytes6[2], 1);
  EXPECT_EQ(a.IriTenths[2], 9);
  EXPECT_EQ(a.RemainingLifeClass, 3);
  const RoadSectionRecord& b = RoadSectionTable[1];
  EXPECT_EQ(b.DD, 'D');
  EXPECT_EQ(b.P, 'C');
  EXPECT_EQ(b.StartOffset, -240);
  EXPECT_EQ(b.Svy, 63359);
  EXPECT_EQ(b.Flags[0], 127);
  EXPECT_EQ(b.Flags[1], -127);
  EXPECT_EQ(b.Flags[kCenturyFlag], 19);
  EXPECT_EQ(b.Flags[18], -5);
  EXPECT_EQ(b.RatingModelPavement, 999);
  EXPECT_EQ(b.RatingSplit, 1);
  // The result is left in the global FieldText and must be checked before another field is
  // formatted. The year 1998 needs the century flag, 19, as well as the two-digit year, and the
  // hour 24 is shown as it stands, without a carry into the next day.
  FormatRecordField(44, 1);
  EXPECT_EQ(FieldText, "12/31/1998 24:59");
}

// Some values do not survive a save and load unchanged, and this test fixes how each one changes.
// Len 100 inches becomes 8 whole feet and comes back as 96, Alt 12.6 comes back as 13, LW 4 as 12,
// a faulting joint slope of 3 as 24 and a century of 0 as 19.
TEST_F(SecFileTest, MembersChangedByTheFileAsTheFormatDefines) {
  RoadSectionCount = 1;
  RoadSectionRecord& r = RoadSectionTable[0];
  r.Len = 100;
  r.Svy = 100;
  r.Alt = 12.6f;
  r.Flags[kBpl14Flag] = 9;
  r.SpareBytes15[3] = 4;
  r.FaultingJointSlope = 3;
  r.LW = 4;
  r.Flags[kCenturyFlag] = 0;
  SetTextMember(r.Road, "  padded  ");
  const std::string out = dir.path() + "m.sec";
  WriteRoadSectionFile(out, 0, 1, kSecFull);
  EXPECT_EQ(r.DD, 0);  // writing changes no record: the defaults go into the file only
  EXPECT_EQ(r.D, 0);
  EXPECT_EQ(r.P, 0);
  // Only the count goes back to 0, and the record keeps its old content. The zeros expected below
  // for the flag and the spare byte, which were 9 and 4, therefore have to come from the load.
  RoadSectionCount = 0;
  ASSERT_EQ(Load(out), 0);
  ASSERT_EQ(RoadSectionCount, 1);
  const RoadSectionRecord& back = RoadSectionTable[0];
  EXPECT_EQ(back.Len, 96);    // whole feet in the file
  EXPECT_EQ(back.Svy, 100);   // 8.333333 feet gives the 100 inches back
  EXPECT_FLOAT_EQ(back.Alt, 13.0f);
  EXPECT_EQ(back.Flags[kBpl14Flag], 0);
  EXPECT_EQ(back.SpareBytes15[3], 0);
  EXPECT_EQ(back.FaultingJointSlope, 24);
  EXPECT_EQ(back.LW, 12);
  EXPECT_EQ(back.Flags[kCenturyFlag], 19);
  EXPECT_EQ(TextOf(back.Road), "padded");
  EXPECT_EQ(back.DD, 'I');
  EXPECT_EQ(back.D, 'N');
  EXPECT_EQ(back.P, 'A');
}

TEST_F(SecFileTest, ThreeLineLayoutsHave810And39And71Fields) {
  ASSERT_EQ(Load(Fixture("roads_full.sec")), 0);
  struct Case {
    int mode;
    int fields;
  };
  for (Case c : {Case{kSecFull, 810}, Case{kSecBlankToVan, 39}, Case{kSecPopulatedToVan, 71}}) {
    const std::string out = dir.path() + "mode" + std::to_string(c.mode) + ".sec";
    WriteRoadSectionFile(out, 0, RoadSectionCount, c.mode);
    std::vector<std::string> lines = RoaddbSecFileLines(kvtest::ReadFile(out));
    ASSERT_EQ(lines.size(), 2u) << c.mode;
    for (const std::string& line : lines) EXPECT_EQ(FieldCount(line), c.fields) << c.mode;
  }
  // The blank-to-van layout writes the comments without "+" and "-"; the
  // records in the table keep theirs.
  EXPECT_EQ(TextOf(RoadSectionTable[0].Comments), "Resurfaced 2004 +curb");
  // The name is built from the mode number, so "mode1.sec" is the blank-to-van file only as long
  // as kSecBlankToVan is 1.
  EXPECT_NE(kvtest::ReadFile(dir.path() + "mode1.sec").find("!Resurfaced 2004 curb!"), std::string::npos);
}

TEST_F(SecFileTest, PopulatedToVanReadsBack) {
  ASSERT_EQ(Load(Fixture("roads_full.sec")), 0);
  const std::string out = dir.path() + "pop.sec";
  WriteRoadSectionFile(out, 0, 1, kSecPopulatedToVan);
  // The table still holds the full record here. Without the reset, an IriLeft left in memory could
  // be taken for one read from the file, whose 71-field line does not carry it.
  Reset();
  ASSERT_EQ(Load(out), 0);
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(RoadSectionTable[0].EndImage, 5400);
  EXPECT_EQ(RoadSectionTable[0].Flags[kCenturyFlag], 20);
  EXPECT_EQ(RoadSectionTable[0].IriLeft, 0);
  EXPECT_EQ(RoadSectionTable[0].FaultingJointSlope, 24);
}

// A 39-field line ends long before the last members, and those come out as zero. The faulting
// joint slope is an exception and gets 24. LW is raised to 12 when the file gives 3, while the 14
// of the last record stays.
TEST_F(SecFileTest, BlankVanFileLoadsWithLaterMembersZero) {
  ASSERT_EQ(Load(Fixture("van_blank.sec")), 0);
  ASSERT_EQ(RoadSectionCount, 3);
  const RoadSectionRecord& r = RoadSectionTable[0];
  EXPECT_EQ(r.LW, 12);  // 3 feet is read as 12
  EXPECT_EQ(RoadSectionTable[1].LW, 12);
  EXPECT_EQ(RoadSectionTable[2].LW, 14);
  EXPECT_EQ(TextOf(r.Comments), "+new -old");
  EXPECT_EQ(r.Svy, 0);
  EXPECT_EQ(r.Set, 0);
  EXPECT_EQ(r.Flags[kCenturyFlag], 0);  // the century field is not in the line
  EXPECT_EQ(r.FaultingJointSlope, 24);
}

TEST_F(SecFileTest, LineEndsAndEmptyLines) {
  struct Case {
    const char* name;
    int32_t records;
  };
  for (Case c : {Case{"roads_crlf.sec", 3}, Case{"roads_no_final_newline.sec", 2}}) {
    Reset();
    ASSERT_EQ(Load(Fixture(c.name)), 0) << c.name;
    EXPECT_EQ(DbErrorLevel, 0) << c.name << ": " << DbErrorText;
    ASSERT_EQ(RoadSectionCount, c.records) << c.name;
    // In these files the last record's number equals the record count. An empty line taken for a
    // record, or a last line lost for want of a newline, would therefore show here.
    EXPECT_EQ(RoadSectionTable[size_t(c.records - 1)].NumID1, c.records) << c.name;
  }
}

// A line with a field count that is not accepted ends the load. The records before it stay,
// nothing after it is read, and the message gives the count found and the number of the line. The
// load itself still returns 0.
TEST_F(SecFileTest, WrongFieldCountStopsWithTheRecordNumber) {
  ASSERT_EQ(Load(Fixture("roads_bad_count.sec")), 0);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (50) in this file. Rec:3");
  EXPECT_EQ(RoadSectionCount, 2);

  Reset();
  const std::string path = dir.path() + "first.sec";
  // Makes a 50-field line from a 39-field one: taking off the last "!" leaves 39 marks, and 11 + 1
  // more make 51, which frame 50 fields. The good second line must not be loaded either, so the
  // count stays 0.
  kvtest::WriteFile(path, VanLine(1).substr(0, VanLine(1).size() - 1) + std::string(11, '!') + "!\n" + VanLine(2) + "\n");
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (50) in this file. Rec:1");
  EXPECT_EQ(RoadSectionCount, 0);
}

// A raw "!" or newline inside a text would add a field or break the line, and the loader would
// stop at the wrong field count. In the file "!" becomes "|" and the newline is left out, for the
// one-character DD as for the texts, so the third record still loads.
TEST_F(SecFileTest, ExclamationMarkInATextStillLoadsEveryRecord) {
  RoadSectionCount = 3;
  for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)].NumID1 = i + 1;
  SetTextMember(RoadSectionTable[1].Comments, "Bump! Slow!");
  SetTextMember(RoadSectionTable[1].Road, "Line\nEnd");
  RoadSectionTable[1].DD = '!';
  const std::string out = dir.path() + "bang.sec";
  WriteRoadSectionFile(out, 0, 3, kSecFull);
  Reset();
  ASSERT_EQ(Load(out), 0);
  EXPECT_EQ(DbErrorLevel, 0) << DbErrorText;
  ASSERT_EQ(RoadSectionCount, 3);
  EXPECT_EQ(TextOf(RoadSectionTable[1].Comments), "Bump| Slow|");
  EXPECT_EQ(TextOf(RoadSectionTable[1].Road), "LineEnd");
  EXPECT_EQ(RoadSectionTable[1].DD, '|');
  EXPECT_EQ(RoadSectionTable[2].NumID1, 3);
}

TEST_F(SecFileTest, FieldEnteredWithExclamationMarkSavesAndLoadsWhole) {
  RoadSectionCount = 2;
  RoadSectionTable[1].NumID1 = 2;
  FieldText = "Danger! Curve";
  // Takes the entered text from the global FieldText and stores it in field 20, the comments, of
  // record 0.
  ParseRecordField(20, 0);
  const std::string out = dir.path() + "entered.sec";
  WriteRoadSectionFile(out, 0, 2, kSecFull);
  Reset();
  ASSERT_EQ(Load(out), 0);
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(TextOf(RoadSectionTable[0].Comments), "Danger| Curve");
  // The fixture's reset leaves this flag alone, so the test clears it to keep an entered field
  // from counting as an unsaved change later.
  RoadSectionsChanged = 0;
}

// Inserting ten records after record 4 leaves 0 to 4 in place, puts the new ones at 5 to 14 and
// moves the old records from 5 on up by ten. Position 5 then holds number 1, and position 15 holds
// 1005, the old record 5.
TEST_F(SecFileTest, InsertionAfterARecordPutsTheNewRecordsThere) {
  RoadSectionCount = 20;
  for (int i = 0; i < 20; ++i) RoadSectionTable[size_t(i)].NumID1 = 1000 + i;
  std::string file;
  for (int i = 0; i < 10; ++i) file += VanLine(i + 1) + "\n";
  const std::string path = dir.path() + "ten.sec";
  kvtest::WriteFile(path, file);
  ASSERT_EQ(Load(path, 4), 0);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(RoadSectionCount, 30);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(RoadSectionTable[size_t(i)].NumID1, 1000 + i);
  for (int i = 5; i <= 14; ++i) EXPECT_EQ(RoadSectionTable[size_t(i)].NumID1, i - 4);
  for (int i = 15; i < 30; ++i) EXPECT_EQ(RoadSectionTable[size_t(i)].NumID1, 1000 + i - 10);
}

// Only the two good lines before the bad one are inserted, and room is made for just those: record
// 200 moves from position 1 to 3, with no blank records left between.
TEST_F(SecFileTest, InsertionOfAFileWithABadLineInsertsTheLinesBeforeIt) {
  RoadSectionCount = 2;
  RoadSectionTable[0].NumID1 = 100;
  RoadSectionTable[1].NumID1 = 200;
  ASSERT_EQ(Load(Fixture("roads_bad_count.sec"), 0), 0);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (50) in this file. Rec:3");
  ASSERT_EQ(RoadSectionCount, 4);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 1);
  EXPECT_EQ(RoadSectionTable[2].NumID1, 2);
  EXPECT_EQ(RoadSectionTable[3].NumID1, 200);
}

// A plain load stops at 31998 records and keeps them. The 32001 lines of the file are more than
// that, so the load ends with the table full and not at the end of the file.
TEST_F(SecFileTest, LoadingPastCapacityKeepsWhatWasLoaded) {
  std::string file;
  const std::string line = VanLine(7) + "\n";
  file.reserve(line.size() * 32001);
  for (int i = 0; i < 32001; ++i) file += line;
  const std::string path = dir.path() + "big.sec";
  kvtest::WriteFile(path, file);
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Road Section Memory Full. Loaded=31998 recs");
  EXPECT_EQ(RoadSectionCount, 31998);
  EXPECT_EQ(RoadSectionTable[31997].NumID1, 7);

  // Inserting into the full table changes nothing.
  const std::string small = dir.path() + "small.sec";
  kvtest::WriteFile(small, VanLine(8) + "\n" + VanLine(9) + "\n");
  ASSERT_EQ(Load(small, 5), 0);
  EXPECT_EQ(DbErrorText, "ERROR. Road Section memory full.");
  EXPECT_EQ(RoadSectionCount, 31998);

  // An insertion larger than the room takes the first records that fit.
  RoadSectionCount = 31996;
  ASSERT_EQ(Load(small, 31995), 0);
  EXPECT_EQ(DbErrorText, "ERROR. Road Section memory full.");
  EXPECT_EQ(RoadSectionCount, 31997);
  EXPECT_EQ(RoadSectionTable[31996].NumID1, 8);
  // The count is now below the highest record filled, so the fixture's reset would miss record
  // 31997. The table is cleared here in full before the count is dropped.
  for (int32_t i = 0; i < 32000; ++i) RoadSectionTable[size_t(i)] = {};
  RoadSectionCount = 0;
  CloseProgress();
}

// A file that cannot be opened is the case where the load returns 1, with error level 2. A load
// that starts and then stops at a bad line returns 0 with level 1.
TEST_F(SecFileTest, MissingFileCannotBeOpened) {
  EXPECT_EQ(Load(dir.path() + "none.sec"), 1);
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + dir.path() + "none.sec");
}

TEST_F(SecFileTest, FileNameIsFoundIgnoringCase) {
  kvtest::WriteFile(dir.path() + "ROADS.SEC", VanLine(1) + "\n");
  EXPECT_EQ(Load(dir.path() + "roads.sec"), 0);
  EXPECT_EQ(RoadSectionCount, 1);
}

TEST_F(SecFileTest, WriterRangesAndFailures) {
  const std::string out = dir.path() + "w.sec";
  WriteRoadSectionFile(out, 0, 10, kSecFull);  // nothing loaded: no file at all
  EXPECT_FALSE(FileExists(out));
  EXPECT_EQ(DbErrorLevel, 0);

  RoadSectionCount = 3;
  // Both ends are cut to the table: -4 becomes 0 and 99 becomes 3, so three lines are written.
  WriteRoadSectionFile(out, -4, 99, kSecBlankToVan);  // limited to the loaded records
  EXPECT_EQ(RoaddbSecFileLines(kvtest::ReadFile(out)).size(), 3u);
  WriteRoadSectionFile(out, 2, 2, kSecFull);  // an empty range: an empty file
  EXPECT_EQ(kvtest::ReadFile(out), "");

  const std::string bad = dir.path() + "no/such/folder/w.sec";
  WriteRoadSectionFile(bad, 0, 3, kSecFull);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open road section file " + bad + ".");

  // A read-only file is refused with the same message and stays as it was.
  kvtest::WriteFile(out, "kept\n");
  ::chmod(out.c_str(), 0444);
  // Replacing a file by renaming a new one over it needs write permission only for the folder, so
  // the mode of the file itself would not stop that. The checks below therefore cover both the
  // content and the read-only mode.
  WriteRoadSectionFile(out, 0, 3, kSecFull);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open road section file " + out + ".");
  EXPECT_EQ(kvtest::ReadFile(out), "kept\n");
  EXPECT_TRUE(IsReadOnlyFile(out));
  ::chmod(out.c_str(), 0644);
}

// Filters set up for one load keep out records of that load only.
TEST_F(SecFileTest, FiltersApplyOnlyToTheLoadTheyWereSetUpFor) {
  std::string file = VanLine(1, "US 50") + "\n" + VanLine(2, "SR 7") + "\n" + VanLine(3, "BUS 50") + "\n";
  const std::string path = dir.path() + "f.sec";
  kvtest::WriteFile(path, file);
  // Field 8 is the road. The text "us 5" is found in "US 50" and inside "BUS 50" but not in "SR
  // 7", so the filter looks for a part of the text and ignores case: two records accepted, one
  // rejected.
  RecordFilterTable.fields[0] = 8;
  RecordFilterTable.from[0] = "us 5";
  RecordFilterTable.to[0] = "";
  RecordFilterCount = 1;

  ASSERT_EQ(Load(path, 0, kLoadWithFilters), 0);
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(FilterAcceptCount, 2);
  EXPECT_EQ(FilterRejectCount, 1);

  // A later paste or import with the same filters still in the table keeps every record.
  ASSERT_EQ(Load(path, 1), 0);
  EXPECT_EQ(RoadSectionCount, 5);
  EXPECT_EQ(FilterAcceptCount + FilterRejectCount, 0);
}

// The file has one matching and one other record, yet the counters end at 2 and 2. An insertion
// reads the file twice, and the filter counts in both passes, whereas the load into an empty table
// above counts each record once.
TEST_F(SecFileTest, FilteredInsertionCountsBothPasses) {
  RoadSectionCount = 1;
  std::string file = VanLine(1, "US 50") + "\n" + VanLine(2, "SR 7") + "\n";
  const std::string path = dir.path() + "f2.sec";
  kvtest::WriteFile(path, file);
  RecordFilterTable.fields[0] = 8;
  RecordFilterTable.from[0] = "SR";
  RecordFilterCount = 1;
  ASSERT_EQ(Load(path, 0, kLoadWithFilters), 0);
  EXPECT_EQ(RoadSectionCount, 2);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 2);
  EXPECT_EQ(FilterAcceptCount, 2);
  EXPECT_EQ(FilterRejectCount, 2);
}

TEST_F(SecFileTest, PieceFormReplacesNumberTextsPostsLengthAndImages) {
  RoadSectionCount = 2;
  RoadSectionRecord& r = RoadSectionTable[0];
  r.NumID1 = 5;
  r.Set = 1;
  SetTextMember(r.From, "old from");
  PieceFromText = "piece from";
  PieceToText = "piece to";
  PieceLengthFeet = 77;
  FormatSecRecord(0, kSecFull, 1, 1800, 3600, 528.4, 1, 42, 1.5, 1.6, 2.5, 2.6);
  // SecLine is a global that the next FormatSecRecord call overwrites, so the line is copied
  // first. It already ends with its newline, so the two copies can be joined into a file as they
  // are.
  std::string line = SecLine;
  RoadSectionTable[1].Set = 0;
  FormatSecRecord(1, kSecFull, 1, 0, 0, 528.4, 0, 42, 0, 0, 0, 0);
  std::string noSet = SecLine;
  const std::string path = dir.path() + "piece.sec";
  kvtest::WriteFile(path, line + noSet);
  Reset();
  ASSERT_EQ(Load(path), 0);
  const RoadSectionRecord& p = RoadSectionTable[0];
  EXPECT_EQ(p.NumID1, 42);
  EXPECT_EQ(TextOf(p.From), "piece from");
  EXPECT_EQ(TextOf(p.To), "piece to");
  EXPECT_FLOAT_EQ(p.TRfPost, 1.6f);
  EXPECT_FLOAT_EQ(p.FDiPost, 2.5f);
  EXPECT_EQ(p.Len, 528 * 12);
  // 528.4 feet are 6340.8 inches. The part inch is dropped and not rounded up, while Len keeps
  // whole feet only, 528 * 12 = 6336.
  EXPECT_EQ(p.Svy, 6340);  // 528.4 feet
  EXPECT_EQ(p.StartImage, 1800);
  EXPECT_EQ(p.EndImage, 3600);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 0);    // not renumbered
  EXPECT_EQ(RoadSectionTable[1].Len, 77 * 12);  // no set: the whole-feet length
  // These globals are not part of the fixture's reset, so the test puts them back before other
  // tests format a piece.
  PieceFromText.clear();
  PieceToText.clear();
  PieceLengthFeet = 0;
}

// Tries every count from 0 to 820, so the neighbours of each accepted count are shown to be
// refused. Of these counts the writer's three layouts produce 39, 71 and 810; the others are
// accepted for reading.
TEST(SecFieldCounts, AcceptedLengths) {
  for (int n = 0; n <= 820; ++n) {
    bool expected = n == 39 || n == 43 || n == 71 || n == 106 || n == 111 || n == 761 || n == 763 ||
                    n == 772 || n == 773 || n == 778 || n == 790 || n == 793 || n == 810;
    EXPECT_EQ(IsAcceptedSecFieldCount(n), expected) << n;
  }
}

// A record of the widest values (every number at its full width, the
// doubles with hundreds of digits) writes the longest line there is: the
// whole line is written, and read back and written again it is the same.
TEST_F(SecFileTest, TheWidestRecordIsWrittenWholeAndReadsBackTheSame) {
  RoadSectionRecord& r = RoadSectionTable[0];
  // INT32_MIN is the longest a 32-bit number can be when written, 11 characters with its sign.
  // Going through pointers lets one loop fill members that lie scattered over the record.
  for (int32_t* v : {&r.NumID1, &r.NumID2, &r.NumID3, &r.StartRef, &r.StartOffset, &r.EndRef, &r.EndOffset,
                     &r.FSta, &r.FSta100, &r.TSta, &r.TSta100, &r.Set, &r.StartImage, &r.EndImage, &r.FiNu,
                     &r.FileRec, &r.IriLeft, &r.IriRight, &r.Hri, &r.IriLow, &r.IriMed, &r.IriHigh, &r.RutLeft,
                     &r.RutRight, &r.RutCenter, &r.RutStdLeft, &r.RutStdRight, &r.RutStdCenter, &r.RutLow,
                     &r.RutMed, &r.RutHigh, &r.FaultAvg, &r.FaultLow, &r.FaultMed, &r.FaultHigh, &r.Fault2Avg,
                     &r.Fault2Low, &r.Fault2Med, &r.Fault2High, &r.TexLeft, &r.TexRight, &r.TexCenter,
                     &r.TexLow, &r.TexMed, &r.TexHigh, &r.NumSam, &r.LengSam, &r.RatingModelPavement})
    *v = INT32_MIN;
  for (float* v : {&r.FRfPost, &r.TRfPost, &r.FDiPost, &r.TDiPost, &r.Alt, &r.Slab, &r.DmiCalibration,
                   &r.Heading, &r.Grade, &r.CrossSlope, &r.PsiLwp, &r.PsiRwp, &r.PsiAvg, &r.Pcr, &r.Pci,
                   &r.ConditionRating})
    *v = -3e38f;
  r.RideValues.fill(-3e38f);
  r.FaultCount = r.Fault2Count = UINT32_MAX;
  // Slopes of 0 and 3 come back from a load as 24, which would make the second file differ.
  // INT32_MAX keeps clear of those small values.
  r.FaultingJointSlope = INT32_MAX;
  for (size_t k = 0; k < r.ExtL.size(); ++k) r.ExtL[k] = r.ExtM[k] = r.ExtH[k] = r.ExtS[k] = INT32_MIN;
  for (auto& g : r.DistressGroups) g.fill(200);
  // Written with 12 decimals, -1e300 takes a sign, 301 digits, the point and 12 decimals, 315
  // characters for each of the four positions. A fixed buffer sized for ordinary coordinates would
  // cut it.
  r.StartLat = r.StartLon = r.EndLat = r.EndLon = -1e300;
  // 12 and the century 20 below are values the loader leaves as they are. A smaller LW or a
  // century of 0 would be changed on reading, and the two files could not be equal.
  r.LW = 12;
  r.Flags[kCenturyFlag] = 20;
  SetTextMember(r.Comments, std::string(40, 'c'));
  SetTextMember(r.RatingComment, std::string(30, 'r'));
  RoadSectionCount = 1;
  FormatSecRecord(0, kSecFull);
  const std::string line = SecLine;
  EXPECT_GT(line.size(), 7000u);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(FieldCount(line.substr(0, line.size() - 1)), 810);
  EXPECT_NE(line.find("!-2147483648!-2147483648!-2147483648!"), std::string::npos);
  const std::string latitude = FormatFixed(-1e300, 12);
  EXPECT_GT(latitude.size(), 300u);
  EXPECT_NE(line.find("!" + latitude + "!" + latitude + "!"), std::string::npos);

  const std::string path = dir.path() + "wide.sec";
  kvtest::WriteFile(path, line);
  Reset();
  ASSERT_EQ(Load(path), 0);
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(RoadSectionTable[0].ExtS[5], INT32_MIN);
  const std::string again = dir.path() + "again.sec";
  WriteRoadSectionFile(again, 0, 1, kSecFull);
  // The first line came from FormatSecRecord and this one from the records loaded from it, so a
  // number cut or changed by either the writing or the reading shows as a difference.
  EXPECT_EQ(kvtest::ReadFile(again), line);
}

// A road-section file read only in part (a line of another field count, or
// lines that do not fit the table) is kept whole beside it by the save that
// replaces it, and the error log says which file and line.
TEST_F(SecFileTest, AFileReadInPartIsKeptWholeByTheNextSave) {
  const std::string savedData = DataPath;
  // Points the data folder at the temporary one before the error log is started. The checks below
  // read Errors.txt from there.
  DataPath = dir.path();
  StartErrorLog();
  const std::string path = dir.path() + "roads.sec";
  std::string original;
  for (int i = 1; i <= 38; ++i) {
    std::string line = VanLine(i);
    if (i == 10) line = line.substr(0, line.size() - 1) + std::string(11, '!') + "!";  // 50 fields
    original += line + "\r\n";
  }
  kvtest::WriteFile(path, original);
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(RoadSectionCount, 9);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (50) in this file. Rec:10");
  EXPECT_TRUE(WasReadInPart(path));
  const std::string log = kvtest::ReadFile(dir.path() + "Errors.txt");
  EXPECT_NE(log.find(path + " was read only in part: line 10 "), std::string::npos) << log;
  WriteRoadSectionFile(path, 0, RoadSectionCount, kSecFull);
  EXPECT_EQ(DbErrorLevel, 0) << DbErrorText;
  EXPECT_EQ(kvtest::ReadFile(path + ".unread"), original);
  EXPECT_NE(kvtest::ReadFile(dir.path() + "Errors.txt").find("the whole file is kept as " + path + ".unread"),
            std::string::npos);
  // The file holds the nine records now and loads whole; its next save
  // keeps no further copy.
  Reset();
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(RoadSectionCount, 9);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_FALSE(WasReadInPart(path));
  WriteRoadSectionFile(path, 0, RoadSectionCount, kSecFull);
  // ".unread" still exists from the first save, so a second copy would need another name, and the
  // check looks for that one.
  EXPECT_FALSE(FileExists(path + ".unread2"));

  // Lines that do not fit the table: the insertion takes what fits.
  Reset();
  const std::string more = dir.path() + "more.sec";
  const std::string three = VanLine(1) + "\r\n" + VanLine(2) + "\r\n" + VanLine(3) + "\r\n";
  kvtest::WriteFile(more, three);
  // The count alone makes the table look nearly full, without filling it. An insertion stops three
  // below the capacity, so from five below it two of the three lines go in, and the file counts as
  // read in part.
  RoadSectionCount = RoadSectionCapacity - 5;
  ASSERT_EQ(Load(more, 0), 0);
  EXPECT_EQ(RoadSectionCount, RoadSectionCapacity - 3);
  EXPECT_EQ(DbErrorText, "ERROR. Road Section memory full.");
  EXPECT_TRUE(WasReadInPart(more));
  WriteRoadSectionFile(more, 0, 2, kSecFull);
  EXPECT_EQ(kvtest::ReadFile(more + ".unread"), three);
  // The inserted records are at 1 and 2, inside the 64 that the fixture clears in any case, so the
  // count can be dropped without a loop over the whole table.
  RoadSectionCount = 0;
  DataPath = savedData;
}

// An operator loaded the database, a batch saved its results into the file
// since, and then the operator saves: the save asks first, No keeps the
// batch's file and the operator's changes unsaved, Yes overwrites. A save
// over the file as it was loaded, or as this program last saved it, asks
// nothing.
TEST_F(SecFileTest, ASaveOverAFileAnotherRunSavedSinceItWasLoadedAsksFirst) {
  const std::string dataPath = DataPath, name = RoadSectionDbName;
  DataPath = dir.path();
  RoadSectionDbName = "db.sec";
  const std::string path = dir.path() + "db.sec";
  kvtest::WriteFile(path, VanLine(1) + "\n" + VanLine(2) + "\n");
  ASSERT_EQ(Load(path), 0);
  ASSERT_EQ(RoadSectionCount, 2);
  std::snprintf(RoadSectionTable[0].Road.data(), RoadSectionTable[0].Road.size(), "FM 1");  // the operator's change
  RoadSectionsChanged = 1;
  const std::string question = "|" + path + " was changed by another run since it was loaded. Overwrite it?";
  // The batch's save: a new file in place of the one loaded.
  const std::string batch = VanLine(1, "US 50") + "\n" + VanLine(2, "US 50") + "\n";
  {
    // "US 50" is as long as "IH 35", so the batch's file has the same size as the one loaded. The
    // save cannot find this change by comparing sizes.
    SafeFileWriter w(path);
    w.Write(batch);
    ASSERT_TRUE(w.Commit());
  }
  script::ClearMessages();
  // Scripted answers are used up in the order they are pushed: first the path for the file dialog,
  // then the reply to the question.
  script::Push("FILE " + path);
  script::Push("ANSWER NO");
  // The save returns 0 after No as well as after Yes. Whether anything was written shows only in
  // the file and in RoadSectionsChanged, which stays 1 after No so that the changes still count as
  // unsaved.
  EXPECT_EQ(SaveRoadSectionFile(nullptr), 0);
  EXPECT_TRUE(script::Empty());
  EXPECT_EQ(script::Messages(), std::vector<std::string>{question});
  EXPECT_EQ(kvtest::ReadFile(path), batch);
  EXPECT_EQ(RoadSectionsChanged, 1);
  // Yes overwrites it with the table.
  script::ClearMessages();
  script::Push("FILE " + path);
  script::Push("ANSWER YES");
  EXPECT_EQ(SaveRoadSectionFile(nullptr), 0);
  EXPECT_TRUE(script::Empty());
  EXPECT_EQ(script::Messages(), std::vector<std::string>{question});
  EXPECT_NE(kvtest::ReadFile(path).find("FM 1"), std::string::npos);
  EXPECT_EQ(RoadSectionsChanged, 0);
  // The file is now the table's: the next save asks nothing, and neither
  // does a save of a table loaded from a file nobody changed.
  for (bool reload : {false, true}) {
    if (reload) {
      RoadSectionCount = 0;
      ASSERT_EQ(Load(path), 0);
    }
    RoadSectionsChanged = 1;
    script::ClearMessages();
    script::Push("FILE " + path);
    EXPECT_EQ(SaveRoadSectionFile(nullptr), 0);
    EXPECT_TRUE(script::Messages().empty()) << reload;
    EXPECT_EQ(RoadSectionsChanged, 0);
  }
  // A file changed in place (same inode, another size) asks as well.
  {
    // Appending keeps the same file and makes it longer, the opposite of the batch's save above,
    // which put a new file of equal size in its place. Both kinds of change must raise the
    // question.
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs(VanLine(3).c_str(), f);
    std::fputs("\n", f);
    std::fclose(f);
  }
  script::ClearMessages();
  script::Push("FILE " + path);
  script::Push("ANSWER NO");
  SaveRoadSectionFile(nullptr);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{question});
  DataPath = dataPath;
  RoadSectionDbName = name;
}
