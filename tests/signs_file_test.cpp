// The sign inventory file "signinv.NNN": a full line and back byte for
// byte, the older field counts, angles in degrees, the road section's
// fields, sequences and new records, the table's limits and the filters.
#include "signs/config.h"
#include "signs/records.h"

#include "roaddb/filters.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// The 67 fields of one line after its leading "!", each with its "!".
const std::vector<std::string> kFields = {
    "4", "Stop Ahead", "W3-1", "STOP AHEAD", "49", "50", "51", "30", "36", "48", "49", "50", "51", "52", "53",
    "54", "60", "79", "87", "53", "62", "89", "48", "48", "49", "48", "48", "50", "left side", "84", "36",
    "96", "1", "1800", "1800", "12.500000", "120", "12.750000", "-30", "0", "3.250000", "3.500000",
    "0.523598775598", "-1.704498967012", "0.523700000000", "-1.704400000000", "512.500000", "W3-1", "1001",
    "12.500000", "0.250000", "0.000000", "49", "50", "88", "0", "100001", "0", "FM-9", "60", "79", "N",
    "1805", "1810", "0", "0", "0"};

// Checks reading and writing of the sign inventory file and the table it fills. LineOf builds a
// line from the sample fields, putting "7" for those past the last, and the tests vary the field
// count, single values or the line end before loading. LoadSignsFile adds to SignTable behind a
// given record and reports through DbErrorLevel and DbErrorText, while SaveSignsFile writes a
// range of the table back. Road values on a written line come from the road section that holds the
// image unless the per-set mode is on, and active filters decide which lines stay.
std::string LineOf(size_t count, std::string_view end = "\r\n") {
  std::string s = "!";
  for (size_t i = 0; i < count; ++i) s += (i < kFields.size() ? kFields[i] : std::string("7")) + "!";
  return s + std::string(end);
}

class SignFile : public ::testing::Test {
 protected:
  // Sets up one road section, set 1 from image 1700 to 2000, that agrees with the road fields of
  // the sample line; without it a saved line could not match the loaded one.
  void SetUp() override {
    SignCount = 0;
    SignFilterCount = 0;
    RoadSectionCount = 1;
    FoundRecord = -1;
    RoadSectionRecord& road = RoadSectionTable[0];
    road = RoadSectionRecord{};
    road.Set = 1;
    road.StartImage = 1700;
    road.EndImage = 2000;
    SetTextMember(road.Road, "FM-9");
    road.Di = 12;
    road.Co = 31;
    road.D = 'N';
    SignAttributeLists = {};
    path_ = dir_.path() + "signinv.001";
  }
  // The table, the filters and the road section are global, so they are emptied for the next test.
  void TearDown() override {
    SignCount = 0;
    SignFilterCount = 0;
    RoadSectionCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    SignAttributeLists = {};
  }
  // Writes the text to path_ and loads it behind record after; markNew at 1 makes the records new
  // ones with their own ID.
  void Load(const std::string& text, int32_t after = 0, int markNew = 0) {
    kvtest::WriteFile(path_, text);
    LoadSignsFile(after, path_, markNew);
  }

  kvtest::TempDir dir_;
  std::string path_;
};

// Small values carry an offset of 48 in the file, so "49" is colour 1, while width and height are
// plain numbers. The date "60", "79", "87" gives 12, 31 and 39, the last counted from 1970, so
// 12/31/2009.
TEST_F(SignFile, FullLineComesBackByteForByte) {
  const std::string line = LineOf(67);
  Load(line + line);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(SignCount, 2);
  const SignRecord& r = SignTable[0];
  EXPECT_EQ(r.Number, 4);
  EXPECT_EQ(TextOf(r.Name), "Stop Ahead");
  EXPECT_EQ(r.FgnColor, 1);
  EXPECT_EQ(r.TxtColor, 3);
  EXPECT_EQ(r.Width, 30);
  EXPECT_EQ(r.Height, 36);
  EXPECT_EQ(r.Reflectivity, 6);
  EXPECT_EQ(r.InstDate, (std::array<uint8_t, 3>{12, 31, 39}));
  EXPECT_EQ(r.SurveyDate, (std::array<uint8_t, 3>{5, 14, 41}));
  EXPECT_EQ(r.Other6, 2);
  EXPECT_EQ(TextOf(r.Comments), "left side");
  EXPECT_EQ(r.SignHeight, 96);
  EXPECT_EQ(r.RefEndOffset, -30);
  EXPECT_FLOAT_EQ(r.PostEnd, 3.5f);
  EXPECT_DOUBLE_EQ(r.LatitudeStart, 0.523598775598);
  EXPECT_EQ(TextOf(r.MUTCD), "W3-1");
  EXPECT_EQ(r.RaDate, (std::array<uint8_t, 3>{1, 2, 40}));
  EXPECT_EQ(r.ID, 100001);
  EXPECT_EQ(TextOf(r.Road), "FM-9");
  EXPECT_EQ(r.Di, 12);
  EXPECT_EQ(r.Co, 31);
  EXPECT_EQ(r.Dir, 'N');
  EXPECT_EQ(r.Image4, 1810);

  const std::string saved = dir_.path() + "back.001";
  SaveSignsFile(saved, 0, SignCount, 0);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(kvtest::ReadFile(saved), line + line);
  // A save of changes writes only records with Mode above 0.
  SignTable[1].Mode = 3;
  // The range from -5 to 99 reaches past both ends of a table of two and is held to the records
  // there are.
  SaveSignsFile(saved, -5, 99, 1);
  EXPECT_EQ(kvtest::ReadFile(saved), SignFileLine(SignTable[1]));
}

// A line may have 35, 47, 59, 62, 64 or 67 fields; 34, 66 and 68 are refused. Fields that a
// shorter line does not have stay at zero or empty: the altitude needs 47 fields, the road 59, the
// direction 62 and the fourth image 64.
TEST_F(SignFile, OlderFieldCountsAreAcceptedAndOthersRefused) {
  struct Case {
    size_t fields;
    bool accepted;
  };
  for (const Case c : {Case{35, true}, Case{47, true}, Case{59, true}, Case{62, true}, Case{64, true},
                       Case{67, true}, Case{66, false}, Case{68, false}, Case{34, false}}) {
    SCOPED_TRACE(c.fields);
    SignCount = 0;
    // Each line end the reader knows; an empty line between is passed over.
    Load(LineOf(c.fields, "\n") + "\r\n" + LineOf(c.fields, "\r"));
    if (c.accepted) {
      EXPECT_EQ(DbErrorLevel, 0);
      ASSERT_EQ(SignCount, 2);
      const SignRecord& r = SignTable[1];
      EXPECT_EQ(r.EndImage, 1800);
      EXPECT_EQ(r.Altitude, c.fields >= 47 ? 512.5f : 0.0f);
      EXPECT_EQ(TextOf(r.Road), c.fields >= 59 ? "FM-9" : "");
      EXPECT_EQ(r.Dir, c.fields >= 62 ? 'N' : 0);
      EXPECT_EQ(r.Image4, c.fields >= 64 ? 1810 : 0);
    } else {
      EXPECT_EQ(DbErrorLevel, 1);
      // The number in the message is one above the count of fields, so a line of 34 fields is
      // reported as 35.
      EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (" + std::to_string(c.fields + 1) + ") in this file");
      EXPECT_EQ(SignCount, 0);
    }
  }
  // A last line without a line end still counts.
  SignCount = 0;
  Load(LineOf(35) + LineOf(35, ""));
  EXPECT_EQ(SignCount, 2);
}

// The 35-field line follows a full one, so anything kept from the line before would show up in the
// fields it lacks.
TEST_F(SignFile, ShortLineAfterAFullOneTakesNothingOfIt) {
  Load(LineOf(67) + LineOf(35));
  ASSERT_EQ(SignCount, 2);
  const SignRecord& r = SignTable[1];
  EXPECT_EQ(r.StartImage, 1800);
  EXPECT_EQ(r.RefStart, 0.0f);
  EXPECT_EQ(r.LatitudeStart, 0.0);
  EXPECT_EQ(r.ID, 0);
  EXPECT_EQ(TextOf(r.MUTCD), "");
  EXPECT_EQ(TextOf(r.Road), "");
  EXPECT_EQ(r.Image3, 0);
}

// A size above 6 is taken as degrees and converted, whatever its sign: 45.5 becomes 0.7941 and
// -97.25 is converted too. 0.79 and exactly -6.0 stay as they are.
TEST_F(SignFile, AnglesAboveSixAreDegrees) {
  std::vector<std::string> fields(kFields.begin(), kFields.begin() + 47);
  fields[42] = "45.5";
  fields[43] = "0.79";
  fields[44] = "-97.25";
  fields[45] = "-6.0";
  std::string line = "!";
  for (const std::string& f : fields) line += f + "!";
  Load(line + "\r\n");
  ASSERT_EQ(SignCount, 1);
  EXPECT_DOUBLE_EQ(SignTable[0].LatitudeStart, 0.7941248096574199);
  EXPECT_DOUBLE_EQ(SignTable[0].LongitudeStart, 0.79);
  EXPECT_DOUBLE_EQ(SignTable[0].LatitudeEnd, -97.25 * 0.017453292519943295);
  EXPECT_DOUBLE_EQ(SignTable[0].LongitudeEnd, -6.0);
}

// Loading cuts the name to 20 characters, the legend to 150, the comments to 10, the MUTCD text to
// 7 and the road to 24.
TEST_F(SignFile, TextsAreCutAndTheDelimiterNeverWritten) {
  std::vector<std::string> fields = kFields;
  fields[1] = std::string(25, 'n');
  fields[3] = std::string(160, 'l');
  fields[28] = "twelve chars";
  fields[47] = "R1-1-A-LONG";
  fields[58] = std::string(30, 'r');
  std::string line = "!";
  for (const std::string& f : fields) line += f + "!";
  Load(line + "\r\n");
  ASSERT_EQ(SignCount, 1);
  SignRecord& r = SignTable[0];
  EXPECT_EQ(TextOf(r.Name), std::string(20, 'n'));
  EXPECT_EQ(TextOf(r.Legend), std::string(150, 'l'));
  EXPECT_EQ(TextOf(r.Comments), "twelve cha");
  EXPECT_EQ(TextOf(r.MUTCD), "R1-1-A-");
  EXPECT_EQ(TextOf(r.Road), std::string(24, 'r'));

  // A name of 20 characters goes out and back whole; a "!" in a text would
  // split the line, so it is written as "|".
  SetTextMember(r.Name, "12345678901234567890");
  SetTextMember(r.Legend, "KEEP RIGHT!");
  SaveSignsFile(path_, 0, 1, 0);
  // Emptied so that record 0 after the load comes from the file and not from the values just set.
  SignCount = 0;
  LoadSignsFile(0, path_, 0);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(SignCount, 1);
  EXPECT_EQ(TextOf(SignTable[0].Name), "12345678901234567890");
  EXPECT_EQ(TextOf(SignTable[0].Legend), "KEEP RIGHT|");
}

// Where a section holds the image, its Di 12 and Co 31 go out as 60 and 79, with 48 added. Without
// a section the road is a single blank, both numbers are a bare 0 and the direction is N.
TEST_F(SignFile, RoadSectionFieldsAndSmallValues) {
  SignRecord r;
  r.Set = 1;
  r.StartImage = 2000;  // the section's end image still holds it
  r.FgnColor = 3;
  const std::string inSection = SignFileLine(r);
  EXPECT_NE(inSection.find("!51!48!48!0!0!"), std::string::npos) << inSection;  // value index 3 is 51
  EXPECT_NE(inSection.find("!FM-9!60!79!N!"), std::string::npos) << inSection;
  r.StartImage = 2001;
  const std::string outside = SignFileLine(r);
  EXPECT_NE(outside.find("! !0!0!N!0!0!0!0!0!\r\n"), std::string::npos) << outside;
  // Set 2 has no section, although image 1800 lies within the range of set 1; both set and image
  // must fit.
  r.Set = 2;
  r.StartImage = 1800;
  EXPECT_NE(SignFileLine(r).find("! !0!0!N!"), std::string::npos);
  // The first image of a section belongs to it, and the one before it does not.
  EXPECT_EQ(FindRoadSectionOfImage(1700, 1), 0);
  EXPECT_EQ(FindRoadSectionOfImage(1699, 1), -1);

  // The per-set mode writes the record's own copies.
  SignsPerSetModeOverride = 1;
  SetTextMember(r.Road, "US 51");
  r.Di = 2;
  r.Co = 7;
  r.Dir = 'S';
  // The record's own Di 2 and Co 7 go out as 50 and 55; set 2 has no section that could supply
  // them.
  EXPECT_NE(SignFileLine(r).find("!US 51!50!55!S!"), std::string::npos);
  SignsPerSetModeOverride = -1;
}

TEST_F(SignFile, EmptyTableAndFailedSaves) {
  kvtest::WriteFile(path_, "old");
  // The range of 10 records meets an empty table, so the old content is replaced by nothing. An
  // empty file then loads without an error.
  SaveSignsFile(path_, 0, 10, 0);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(kvtest::ReadFile(path_), "");
  LoadSignsFile(0, path_, 0);
  EXPECT_EQ(DbErrorLevel, 0);
  EXPECT_EQ(SignCount, 0);

  SignCount = 1;
  SignTable[0] = SignRecord{};
  const std::string blocked = dir_.path() + "no-such-folder/signinv.001";
  SaveSignsFile(blocked, 0, 1, 0);
  // A failed save sets level 1, while a file that cannot be opened for reading sets level 2.
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open sign/inv file " + blocked + ". Its folder is not there.");

  LoadSignsFile(0, dir_.path() + "none.001", 0);
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + dir_.path() + "none.001 to read");
}

// A new ID is the set times 100000 plus the next sequence, and the sequence is one above the
// highest in the table, not one per set.
TEST_F(SignFile, SequencesAndNewRecords) {
  SignTable[0] = SignRecord{};
  SignTable[0].ID = 5000012;
  SignTable[1] = SignRecord{};
  SignTable[1].ID = 7000003;
  SignCount = 2;
  EXPECT_EQ(NextSignSequence(), 13);
  // The sequence is read from the fourth to the eighth digit: 123456789 gives 45678, and 5000012
  // gives 0012, or 12.
  EXPECT_EQ(SignIdSequence(123456789), 45678);
  SignCount = 0;
  EXPECT_EQ(NextSignSequence(), 1);
  SignCount = 2;

  // Two lines of set 5 inserted as new behind the first record.
  std::vector<std::string> fields(kFields.begin(), kFields.begin() + 35);
  fields[32] = "5";
  std::string line = "!";
  for (const std::string& f : fields) line += f + "!";
  // Inserting behind record 0 moves the old second record to index 3.
  Load(line + "\r\n" + line + "\r\n", 0, 1);
  EXPECT_EQ(DbErrorLevel, 0);
  ASSERT_EQ(SignCount, 4);
  // 5 * 100000 + 13, since 12 was the highest sequence. PrevID links each new record to the one in
  // front of it, and the second insertion continues from the first.
  EXPECT_EQ(SignTable[1].ID, 500013);
  EXPECT_EQ(SignTable[1].Mode, 1);
  EXPECT_EQ(SignTable[1].PrevID, 5000012);
  EXPECT_EQ(SignTable[2].ID, 500014);
  EXPECT_EQ(SignTable[2].PrevID, 500013);
  EXPECT_EQ(SignTable[3].ID, 7000003);

  // Into an empty table the first gets sequence 1 and PrevID 0.
  SignCount = 0;
  Load(line + "\r\n", 0, 1);
  ASSERT_EQ(SignCount, 1);
  EXPECT_EQ(SignTable[0].ID, 500001);
  EXPECT_EQ(SignTable[0].PrevID, 0);
}

// Loading stops at 9997 records, so of 20 lines only 7 fit behind the 9990 present.
TEST_F(SignFile, InsertionStopsAtTheLoadLimit) {
  std::string file;
  for (int i = 0; i < 20; ++i) {
    std::vector<std::string> fields(kFields.begin(), kFields.begin() + 35);
    fields[0] = std::to_string(100 + i);
    for (const std::string& f : fields) file += "!" + f;
    file += "!\r\n";
  }
  for (int32_t i = 0; i < 9990; ++i) {
    SignTable[size_t(i)] = SignRecord{};
    SignTable[size_t(i)].Number = i;
  }
  SignTable[9997] = SignRecord{};
  // A mark just past the limit; if the shift wrote one place too far, it would be lost.
  SignTable[9997].Number = -77;
  SignCount = 9990;
  Load(file, 4);
  EXPECT_EQ(SignCount, 9997);
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Signs/Inv Memory Full. Loaded=9997 recs");
  EXPECT_EQ(SignTable[4].Number, 4);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(SignTable[size_t(5 + k)].Number, 100 + k);
  // The records behind the insertion move up by the 7 that fit, not by the 20 in the file: old 5
  // goes to 12 and old 9989 to 9996.
  EXPECT_EQ(SignTable[12].Number, 5);
  EXPECT_EQ(SignTable[9996].Number, 9989);
  EXPECT_EQ(SignTable[9997].Number, -77);

  // A full table takes nothing more.
  Load(file, 4);
  EXPECT_EQ(SignCount, 9997);
  EXPECT_EQ(DbErrorText, "ERROR. Signs/Inv memory full.");
  // Into an empty table a load stops at the limit too.
  SignCount = 9996;
  // Record 9995 is the last one, so this load appends and one line still fits. The message differs
  // from that of an insertion: "Sign/Inv" in place of "Signs/Inv".
  Load(LineOf(35) + LineOf(35, ""), 9995);
  EXPECT_EQ(SignCount, 9997);
  EXPECT_EQ(DbErrorText, "ERROR. Sign/Inv Memory Full. Loaded=9997 recs");
}

// Loads the same four lines under one filter at a time and tells the kept records by their widths
// 24, 30, 24 and 48, in file order.
TEST_F(SignFile, FiltersKeepMatchingRecords) {
  SignAttributeLists[kAttrMaterial] = {"Aluminum", "Steel", "Wood"};
  auto line = [](int width, int material, int month, int year, int image) {
    std::vector<std::string> f(kFields.begin(), kFields.begin() + 35);
    f[7] = std::to_string(width);
    f[9] = std::to_string(material + 48);
    f[19] = std::to_string(month + 48);
    // The year is stored as years since 1970 with 48 added, so 2009 is written as 87.
    f[21] = std::to_string(year - 1970 + 48);
    f[33] = std::to_string(image);
    std::string s;
    for (const std::string& x : f) s += "!" + x;
    return s + "!\r\n";
  };
  const std::string file = line(24, 0, 1, 1997, 1800) + line(30, 1, 6, 2009, 2100) + line(24, 2, 3, 2009, 1900) +
                           line(48, 0, 12, 2012, 1750);
  struct Case {
    int field;
    const char* from;
    const char* to;
    std::vector<int> widths;
  };
  // With an empty upper value the lower one must match by itself: width 24 keeps neither 30 nor
  // 48. Texts match by a part in any case, so "oo" finds Wood. The image range is 59 * 30 = 1770
  // to 65 * 30 = 1950, which holds 1800 and 1900 but not 1750 or 2100. The last case keeps nothing
  // because these short lines have no MUTCD field.
  const Case cases[] = {
      {7, "24", "", {24, 24}},
      {9, "STEEL", "", {30}},
      {9, "oo", "", {24}},
      {17, "01/01/09", "12/31/09", {30, 24}},  // 09 is 2009
      {17, "01/01/95", "12/31/97", {24}},      // 95 and 97 are 19yy
      {29, "00:00:59:00", "00:01:05:00", {24, 24}},
      {51, "fm", "", {24, 24, 48}},  // the road section of set 1 from image 1700 to 2000
      {28, "1", "1", {24, 30, 24, 48}},
      {71, "W3", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    SignCount = 0;
    // A count of 1 makes slot 0 the only active filter; it must be filled before Load, since lines
    // are dropped while loading.
    SignFilterCount = 1;
    RecordFilterTable.fields[0] = c.field;
    RecordFilterTable.from[0] = c.from;
    RecordFilterTable.to[0] = c.to;
    Load(file);
    std::vector<int> widths;
    for (int32_t i = 0; i < SignCount; ++i) widths.push_back(SignTable[size_t(i)].Width);
    EXPECT_EQ(widths, c.widths);
  }
}

}  // namespace
