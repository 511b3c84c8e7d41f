// Rated distress features: the file line, the writer, the reader with its
// field counts, insertion and capacity, the down-view completion and the
// load filters.
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace kv;

namespace {

// Twenty-one fields between 22 marks. Type, severity, location, seal, pavement and operator are
// written as the value plus 48, so type 5 is 53 and operator 7 is 55; the other numbers are
// written as they are.
const char* const kPartLine =
    "!53!49!50!48!24!120!3!1800!1830!0.000000!0.000000!0.000000!0.000000!49!55!0.100000!0.200000!0.300000!"
    "0.400000!1805!1825!\r\n";

// This must stay the record that kPartLine spells out, so a change to one needs the same change in
// the other. Fields not set here keep their defaults, which the line shows as four zeros.
DistressRecord PartRecord() {
  DistressRecord r;
  r.Type = 5;
  r.Severity = 1;
  r.Location = 2;
  r.Seal = 0;
  r.Width = 24;
  r.Length = 120;
  r.Set = 3;
  r.StartImage = 1800;
  r.EndImage = 1830;
  r.Pavement = 1;
  r.Operator = 7;
  r.StartX = 0.1f;
  r.StartY = 0.2f;
  r.EndX = 0.3f;
  r.EndY = 0.4f;
  r.StartImDis = 1805;
  r.EndImDis = 1825;
  return r;
}

// A record told apart by its start image.
DistressRecord Numbered(int32_t n) {
  DistressRecord r = PartRecord();
  r.StartImage = n;
  return r;
}

class DistressFile : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // The count alone decides how much of the table is in use. Old records stay in the rows beyond
    // it, so a test must not read past DistressCount.
    DistressCount = 0;
    DistressFilterCount = 0;
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    metric_ = MetricUnits;
    calibration_ = DistressCalibrationSize;
    file_ = dir_.path() + "distress.003";
  }
  void TearDown() override {
    DistressCount = 0;
    DistressFilterCount = 0;
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    MetricUnits = metric_;
    DistressCalibrationSize = calibration_;
    // One test fills the distance table; with its count back at 0, later tests again complete
    // their records without it.
    ImageDistanceCount = 0;
    ScriptedTest::TearDown();
  }
  // The rows are written directly, so neither the filters nor the completion of the down-view
  // images run on them.
  static void Fill(const std::vector<DistressRecord>& records) {
    DistressCount = int32_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) DistressTable[i] = records[i];
  }
  static std::string Lines(const std::vector<DistressRecord>& records) {
    std::string s;
    for (const DistressRecord& r : records) s += DistressFileLine(r);
    return s;
  }
  std::vector<int32_t> StartImages() const {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < DistressCount; ++i) v.push_back(DistressTable[size_t(i)].StartImage);
    return v;
  }

  kvtest::TempDir dir_;
  std::string file_;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
  int32_t metric_ = 0;
  CalibrationArea calibration_;
};

TEST_F(DistressFile, LineOfARecordAndBack) {
  EXPECT_EQ(DistressFileLine(PartRecord()), kPartLine);
  Fill({PartRecord()});
  SaveDistressFile(file_, 0, 1);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(kvtest::ReadFile(file_), kPartLine);
  DistressCount = 0;
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(DistressCount, 1);
  // Whole-record equality holds because six decimals are enough to get the same floats back for
  // values such as 0.1f.
  EXPECT_TRUE(DistressTable[0] == PartRecord());
}

TEST_F(DistressFile, ByteFieldsOutsideTheirTablesAreKeptButNameNothing) {
  DistressRecord r = PartRecord();
  r.Operator = 200;
  r.Type = 60;
  r.Severity = -3;
  r.Location = 9;
  r.Seal = 2;
  r.Pavement = 6;
  // Adding 48 turns 60 into 108, -3 into 45, 9 into 57 and 2 into 50. The writer does not hold the
  // values to the name tables, so nothing is lost on the way to the file.
  const std::string line = DistressFileLine(r);
  EXPECT_EQ(line.substr(0, 14), "!108!45!57!50!");
  EXPECT_NE(line.find("!54!-8!"), std::string::npos);  // pavement 6, operator 200 as a signed byte
  kvtest::WriteFile(file_, line);
  LoadDistressFile(0, file_, kDistressLoadAll);
  ASSERT_EQ(DistressCount, 1);
  const DistressRecord& back = DistressTable[0];
  EXPECT_TRUE(back == r);
  // 200 + 48 = 248 is written as -8; reading takes the 48 off again and gets -56, whose low byte
  // is 200.
  EXPECT_EQ(int(back.Operator), 200);
  EXPECT_EQ(DistressFileLine(back), line);
  // Type 60 lies past the 50 names and rules. The name lookups answer with an empty string and the
  // measure kind with 2, instead of indexing beyond their tables.
  EXPECT_EQ(DistressTypeName(back.Type), "");
  EXPECT_STREQ(DistressSeverityName(back.Severity), "");
  EXPECT_STREQ(DistressLocationName(back.Location), "");
  EXPECT_STREQ(DistressSealName(back.Seal), "");
  EXPECT_STREQ(PavementTypeName(back.Pavement), "");
  EXPECT_EQ(DistressMeasureKind(back.Type), 2);
  EXPECT_STREQ(DistressSeverityName(3), "Severe");
  EXPECT_STREQ(PavementTypeName(0), "-");
}

TEST_F(DistressFile, OlderFieldCountsAndLineEnds) {
  // 21, 19, 14 and 13 fields: the same order cut short.
  std::string full = kPartLine;
  auto cut = [&full](int fields) {
    size_t at = 0;
    // The loop goes past fields + 1 marks, since a line opens with one and each field ends with
    // one. cut(13) thus keeps 14 marks, up to the end of the four zeros.
    for (int i = 0; i <= fields; ++i) at = full.find('!', at) + 1;
    return full.substr(0, at) + "\r\n";
  };
  // All four lengths stand in one file because the field count is judged for each line, not once
  // for the whole file.
  kvtest::WriteFile(file_, cut(21) + cut(19) + cut(14) + cut(13));
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(DistressCount, 4);
  EXPECT_TRUE(DistressTable[0] == PartRecord());
  EXPECT_EQ(DistressTable[1].EndY, 0.4f);
  EXPECT_EQ(DistressTable[1].StartImDis, 1800);  // completed from the start image: no box height
  EXPECT_EQ(DistressTable[2].Pavement, 1);
  EXPECT_EQ(DistressTable[2].Operator, 0);
  // Thirteen fields stop before pavement and operator, so both come back as 0 and not as a missing
  // code with 48 taken off.
  const DistressRecord& last = DistressTable[3];
  EXPECT_EQ(last.Pavement, 0);
  EXPECT_STREQ(PavementTypeName(last.Pavement), "-");
  EXPECT_EQ(last.Operator, 0);
  EXPECT_EQ(last.StartX + last.StartY + last.EndX + last.EndY, 0.0f);
  EXPECT_EQ(last.StartImDis, 1800);
  EXPECT_EQ(last.EndImDis, 1830);

  // LF only, empty lines and a last line without its end read alike.
  const std::vector<DistressRecord> three = {Numbered(1), Numbered(2), Numbered(3)};
  std::string crlf = Lines(three), lf, gaps = "\r\n";
  for (char c : crlf)
    if (c != '\r') lf += c;
  for (const DistressRecord& r : three) gaps += DistressFileLine(r) + "\r\n\n";
  // Only the CR LF of the last line is cut; its field count is still complete, so the record is
  // accepted.
  std::string open = crlf.substr(0, crlf.size() - 2);
  for (const std::string& text : {crlf, lf, gaps, open}) {
    kvtest::WriteFile(file_, text);
    // Loading adds to the table, so without this the second text would be inserted among the
    // records of the first.
    DistressCount = 0;
    LoadDistressFile(0, file_, kDistressLoadAll);
    EXPECT_EQ(DbErrorLevel, 0) << DbErrorText;
    EXPECT_EQ(StartImages(), (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST_F(DistressFile, BadFieldCountStopsWithTheCountPlusOne) {
  // The search begins at size - 4, just before the closing mark that precedes CR LF, and so finds
  // the mark in front of 1825. Keeping the text up to it leaves 20 fields and 21 marks.
  std::string twenty = std::string(kPartLine).substr(0, std::string(kPartLine).rfind('!', std::string(kPartLine).size() - 4) + 1) + "\r\n";
  ASSERT_EQ(std::count(twenty.begin(), twenty.end(), '!'), 21);
  kvtest::WriteFile(file_, DistressFileLine(Numbered(1)) + DistressFileLine(Numbered(2)) + twenty +
                               DistressFileLine(Numbered(4)));
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (21) in this file");
  // Records read before the bad line stay and the good line after it is not read, so an error
  // level of 1 can go with a partly loaded file.
  EXPECT_EQ(StartImages(), (std::vector<int32_t>{1, 2}));
  // A partial last line of another count is dropped without a message.
  kvtest::WriteFile(file_, DistressFileLine(Numbered(1)) + "!53!49!50");
  DistressCount = 0;
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(DistressCount, 1);
  // A file that is not there.
  LoadDistressFile(0, dir_.path() + "distress.999", kDistressLoadAll);
  // Level 2 is for a file that could not be opened; level 1 above was for one that opened but
  // stopped at a bad line.
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + dir_.path() + "distress.999");
}

TEST_F(DistressFile, InsertsAfterARowAndStopsAtTheCapacity) {
  std::vector<DistressRecord> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(Numbered(i));
  Fill(ten);
  kvtest::WriteFile(file_, Lines({Numbered(100), Numbered(101), Numbered(102)}));
  // The row is counted from 0: the three records follow row 4 in file order, and rows 5 to 9 move
  // up by three.
  LoadDistressFile(4, file_, kDistressLoadAll);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(StartImages(), (std::vector<int32_t>{0, 1, 2, 3, 4, 100, 101, 102, 5, 6, 7, 8, 9}));
  // A row beyond the table inserts after the last record.
  LoadDistressFile(500, file_, kDistressLoadAll);
  EXPECT_EQ(DistressCount, 16);
  EXPECT_EQ(DistressTable[15].StartImage, 102);

  // 7 short of the capacity and 10 passing records: 7 go in after row 0.
  std::vector<DistressRecord> tenNew;
  for (int i = 0; i < 10; ++i) tenNew.push_back(Numbered(200 + i));
  kvtest::WriteFile(file_, Lines(tenNew));
  DistressCount = DistressRecordCapacity - 7;
  // Old rows are marked -1 and the last one -2, so that the check at the end can tell whether the
  // tail was moved up or overwritten.
  for (int32_t i = 0; i < DistressCount; ++i) DistressTable[size_t(i)].StartImage = -1;
  const int32_t lastOld = DistressCount - 1;
  DistressTable[size_t(lastOld)].StartImage = -2;
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DistressCount, DistressRecordCapacity);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Distress features Memory Full. Loaded=51997 recs");
  // Records 200 to 206 fill rows 1 to 7, while 207 to 209 find no room. The load takes what fits
  // and then reports, instead of refusing the whole file.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(DistressTable[size_t(1 + i)].StartImage, 200 + i);
  EXPECT_EQ(DistressTable[size_t(DistressRecordCapacity - 1)].StartImage, -2);  // the last old record moved up
  // A full table takes nothing more.
  LoadDistressFile(0, file_, kDistressLoadAll);
  EXPECT_EQ(DistressCount, DistressRecordCapacity);
  EXPECT_EQ(DbErrorText, "ERROR. Distress features memory full.");
  DistressCount = 0;
}

TEST_F(DistressFile, EmptyTableTruncatesAndFailedSavesSaySo) {
  kvtest::WriteFile(file_, kPartLine);
  DistressCount = 0;
  // Saving an empty table must still write the file, or records removed in memory would come back
  // from it at the next load.
  SaveDistressFile(file_, 0, 0);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(kvtest::ReadFile(file_), "");
  // Only records from..to-1, the range held to the table.
  Fill({Numbered(1), Numbered(2), Numbered(3)});
  SaveDistressFile(file_, -4, 99);
  EXPECT_EQ(kvtest::ReadFile(file_), Lines({Numbered(1), Numbered(2), Numbered(3)}));
  SaveDistressFile(file_, 1, 2);
  EXPECT_EQ(kvtest::ReadFile(file_), Lines({Numbered(2)}));
  const std::string blocked = dir_.path() + "nowhere/distress.003";
  SaveDistressFile(blocked, 0, 3);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant save distress data file " + blocked + ". Its folder is not there.");
  // A read-only file is refused, said as such, and keeps its records.
  ::chmod(file_.c_str(), 0444);
  SaveDistressFile(file_, 0, 3);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant save distress data file " + file_ + ". Make sure is not Read Only.");
  // The file still holds the one record of the previous save, so the refusal came before anything
  // was truncated.
  EXPECT_EQ(kvtest::ReadFile(file_), Lines({Numbered(2)}));
  EXPECT_TRUE(IsReadOnlyFile(file_));
  ::chmod(file_.c_str(), 0644);
}

TEST_F(DistressFile, DownViewImagesAreCompletedFromTheBox) {
  // Image k of the set lies (k - 1000) x 132 inches along; the down view is 22 ft high.
  ImageDistanceTable.assign(size_t(ImageDistanceCapacity), ImageDistanceEntry{});
  for (int32_t k = 0; k <= 100; ++k) ImageDistanceTable[size_t(k)] = {1000 + k, k * 132};
  ImageDistanceCount = 101;
  GpsCount = 0;
  DistressCalibrationSize = {12.0, 22.0};
  DistressTypeRules.RequiresLength[0] = 'y';
  DistressTypeRules.RequiresLength[1] = 'N';

  struct Case {
    int8_t type;
    float startY, endY;
    int32_t startImage, endImage;
    int32_t startImDis, endImDis;
  };
  // The view height of 22 ft is 264 inches, or two images. Image 1010 lies at 1320 inches: a Y of
  // 1.0 gives 1584, image 1012, and the middle 0.5 gives 1452, image 1011. From 1099 the end would
  // need row 101, while the table stops at row 100.
  const Case cases[] = {
      {0, 0.0f, 0.0f, 1010, 1020, 1010, 1020},  // no box: the record's own images
      {0, 0.0f, 1.0f, 1010, 1020, 1010, 1012},  // a length: from the bottom edge to the top
      {1, 1.0f, 0.0f, 1010, 1020, 1011, 1011},  // otherwise both at the middle
      {0, 0.0f, 1.0f, 1099, 1105, 1099, 1105},  // beyond the table: the record's end image
      {60, 0.0f, 1.0f, 1010, 1020, 1011, 1011}, // an unknown type is no length type
  };
  for (const Case& c : cases) {
    DistressRecord r;
    r.Type = c.type;
    r.StartY = c.startY;
    r.EndY = c.endY;
    r.StartImage = c.startImage;
    r.EndImage = c.endImage;
    // The store call takes only a row number; the record itself travels in this global, and its
    // down-view images are completed on the way into the table.
    DistressStagingRecord = r;
    StoreStagingDistressRecord(0);
    EXPECT_EQ(DistressTable[0].StartImDis, c.startImDis) << int(c.type) << " " << c.startY;
    EXPECT_EQ(DistressTable[0].EndImDis, c.endImDis) << int(c.type) << " " << c.startY;
  }
  // Images already stored stay.
  DistressRecord r = PartRecord();
  DistressStagingRecord = r;
  StoreStagingDistressRecord(0);
  EXPECT_EQ(DistressTable[0].StartImDis, 1805);
}

TEST_F(DistressFile, FiltersAcceptByColumn) {
  DistressTypeNames[0] = "Long Crack";
  DistressTypeNames[1] = "CRACK seal";
  DistressTypeNames[2] = "Pothole";
  struct Case {
    int column;
    const char* from;
    const char* to;
    void (*set)(DistressRecord&);
    int metric;
    bool passes;
  };
  // The name filter finds its text anywhere in the name, ignoring case; a type or severity without
  // a name cannot match. Number columns take a range with both ends included: 00:01:00:00 is image
  // 1800 and 00:02:00:00 is 3600. Stored inches are converted before the comparison, so a width of
  // 24 is 2 ft or about 0.61 m, and a length of 120 is 10 ft.
  const Case cases[] = {
      {kColName, "crack", "", [](DistressRecord& r) { r.Type = 0; }, 0, true},
      {kColName, "crack", "", [](DistressRecord& r) { r.Type = 1; }, 0, true},
      {kColName, "crack", "", [](DistressRecord& r) { r.Type = 2; }, 0, false},
      {kColName, "crack", "", [](DistressRecord& r) { r.Type = 70; }, 0, false},
      {kColSeverity, "hi", "", [](DistressRecord& r) { r.Severity = 2; }, 0, true},
      {kColSeverity, "hi", "", [](DistressRecord& r) { r.Severity = 9; }, 0, false},
      {kColPavement, "-", "", [](DistressRecord& r) { r.Pavement = 0; }, 0, true},
      {kColStartImage, "00:01:00:00", "00:02:00:00", [](DistressRecord& r) { r.StartImage = 1799; }, 0, false},
      {kColStartImage, "00:01:00:00", "00:02:00:00", [](DistressRecord& r) { r.StartImage = 1800; }, 0, true},
      {kColStartImage, "00:01:00:00", "00:02:00:00", [](DistressRecord& r) { r.StartImage = 3600; }, 0, true},
      {kColStartImage, "00:01:00:00", "00:02:00:00", [](DistressRecord& r) { r.StartImage = 3601; }, 0, false},
      {kColWidth, "1.5", "2.5", [](DistressRecord& r) { r.Width = 24; }, 0, true},   // 2 ft
      {kColWidth, "1.5", "2.5", [](DistressRecord& r) { r.Width = 24; }, 1, false},  // 0.61 m
      {kColWidth, "0.6", "0.62", [](DistressRecord& r) { r.Width = 24; }, 1, true},
      {kColLength, "9", "11", [](DistressRecord& r) { r.Length = 120; }, 0, true},
      {kColOperator, "150", "255", [](DistressRecord& r) { r.Operator = 200; }, 0, true},
      {kColDiff, "30", "30", [](DistressRecord& r) { r.StartImage = 1800; }, 0, true},
      {kColEndY, "0.35", "0.45", [](DistressRecord&) {}, 0, true},
      {kColSet, "4", "9", [](DistressRecord&) {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(DistressColumnCaptions[size_t(c.column)]) + " " + c.from);
    DistressRecord r = PartRecord();
    c.set(r);
    MetricUnits = c.metric;
    DistressFilterCount = 1;
    RecordFilterTable.fields[0] = c.column;
    RecordFilterTable.from[0] = c.from;
    RecordFilterTable.to[0] = c.to;
    // The function answers 0 for a record that passes, so the result is turned round before it is
    // compared.
    EXPECT_EQ(DistressRecordFailsFilters(r) == 0, c.passes);
  }
  // Every filter must accept; none set accepts everything.
  DistressFilterCount = 2;
  RecordFilterTable.fields[0] = kColName;
  RecordFilterTable.from[0] = "crack";
  RecordFilterTable.fields[1] = kColSet;
  RecordFilterTable.from[1] = "1";
  RecordFilterTable.to[1] = "2";
  DistressRecord r = PartRecord();
  r.Type = 0;
  // The name matches, but set 3 lies outside 1 to 2, and one refusal is enough to fail the record.
  EXPECT_EQ(DistressRecordFailsFilters(r), 1);
  // The filter entries are still in their table; the count alone decides whether they are used.
  DistressFilterCount = 0;
  EXPECT_EQ(DistressRecordFailsFilters(r), 0);
}

TEST_F(DistressFile, LoadFiltersDoNotDropAPaste) {
  DistressTypeNames[0] = "Long Crack";
  DistressTypeNames[2] = "Pothole";
  std::vector<DistressRecord> mixed = {Numbered(1), Numbered(2), Numbered(3)};
  mixed[0].Type = 0;
  mixed[1].Type = 2;
  mixed[2].Type = 0;
  kvtest::WriteFile(file_, Lines(mixed));
  script::Push("PRESS 1");            // Use Filters ? YES
  script::Push("PRESS 1");            // the first column, "Name"
  script::Push("SET 1264 crack");
  script::Push("PRESS 1");
  script::Push("PRESS 7");            // Use more Filters ? NO
  ASSERT_EQ(AskDistressFilters(), 0);
  EXPECT_EQ(DistressFilterCount, 1);
  LoadDistressFile(0, file_, kDistressLoadFiltered);
  EXPECT_EQ(StartImages(), (std::vector<int32_t>{1, 3}));
  // The paste that follows takes every record of its file.
  LoadDistressFile(1, file_, kDistressLoadAll);
  // The filter is still set, as nothing has put its count back to 0. The load mode passed in
  // decides whether it applies, so the Pothole record 2 comes in this time.
  EXPECT_EQ(StartImages(), (std::vector<int32_t>{1, 3, 1, 2, 3}));
}

TEST_F(DistressFile, FilterQuestionsRefuseBadEntries) {
  script::Push("PRESS 1");                  // YES
  script::Push("SELECT 1263 8");            // Start Image
  script::Push("PRESS 1");
  script::Push("SET 1264 00:01:00:00");
  script::Push("SET 1265 1:2");
  script::Push("PRESS 1");
  script::Push("ANSWER OK");                // the invalid entry
  script::Push("PRESS 1");                  // more: YES
  script::Push("SELECT 1263 8");
  script::Push("PRESS 1");
  script::Push("SET 1264 00:01:00:00");
  script::Push("SET 1265 00:02:00:00");
  script::Push("PRESS 1");
  script::Push("PRESS 2");                  // more: Cancel abandons the load
  EXPECT_EQ(AskDistressFilters(), -1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid data 00:01:00:00, 1:2");
  // The refused entry took no place, so the valid one sits in entry 0. Filters entered before
  // Cancel remain set, and a caller must go by the -1 rather than by the count.
  EXPECT_EQ(DistressFilterCount, 1);
  EXPECT_EQ(RecordFilterTable.fields[0], kColStartImage);
  EXPECT_EQ(RecordFilterTable.to[0], "00:02:00:00");
  // NO at the first question: no filters.
  script::Push("PRESS 7");
  EXPECT_EQ(AskDistressFilters(), 0);
  // NO also drops the filter left from the cancelled round, which takes the count from 1 to 0.
  EXPECT_EQ(DistressFilterCount, 0);
}

}  // namespace
