// Tex-1001-S .PRO files: the file a record's raw profile gives (a golden
// file), reading it back, the increments of the raw records, the raw file a
// range starts in, and what the reader refuses.
#include "graphs/services.h"
#include "graphs/texas_profile.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "shell/folders.h"
#include "test_util.h"

#include <sys/stat.h>

#include <functional>

using namespace kv;

namespace {

// Points the data folders at a temporary folder and puts one road record, set 7 with images 1000
// to 1100, in the global table. A test writes raw files with WriteRaw, runs the writer into Out()
// or the reader on Pro(), and then looks at the file, TexasProfileData and the script messages.
// The van options, raw layout, raw format and threshold are process globals, so SetUp saves them
// before changing them and TearDown puts them back.
class TexasProfileFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedVan_ = SetVanOptions;
    savedLayout_ = RawFileLayout;
    savedFormat_ = RawFileFormat;
    savedThreshold_ = TexasProfileZeroThreshold;
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    RestoreStandardRawFileFormat();
    RawFileFormat = RawFileFormatValues{};
    SetVanOptions = SetVanOptionValues{};
    RoadSectionRecord& r = RoadSectionTable[0];
    r = RoadSectionRecord{};
    r.Set = 7;
    r.StartImage = 1000;
    r.EndImage = 1100;
    // This comes out as the interval 1.0000 in the third header line; the writer refuses a record
    // where it is 0.
    r.DmiCalibration = 1.0f;
    r.Di = 2;
    r.Co = 45;
    SetTextMember(r.Road, "IH35");
    SetTextMember(r.From, "0123A+05.300");
    SetTextMember(r.TxtID3, "K");
    r.LN = 1;
    r.SurveyMonth = 6;
    r.SurveyDay = 14;
    // The century and the two-digit year are stored apart: 20 and 26, with month 6 and day 14,
    // become 06142026 in the first header line.
    r.Flags[kCenturyFlag] = 20;
    r.SurveyYear = 26;
    RoadSectionCount = 1;
  }
  void TearDown() override {
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    SetVanOptions = savedVan_;
    RawFileLayout = savedLayout_;
    RawFileFormat = savedFormat_;
    TexasProfileZeroThreshold = savedThreshold_;
    ScriptedTest::TearDown();
  }
  // A raw file of the plain 12-byte layout (left byte, right byte, image at 8).
  void WriteRaw(int number, int count, int32_t firstImage, const std::function<int(int)>& left,
                const std::function<int(int)>& right = [](int) { return 0; }) const {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      // The zero fill matters, because bytes 2 to 7 are never set and go into the file as they
      // are.
      uint8_t b[12] = {};
      // Going through int8_t keeps the sign in two's complement: -3 is stored as 0xFD.
      b[0] = uint8_t(int8_t(left(i)));
      b[1] = uint8_t(int8_t(right(i)));
      le::PutI32(b, 8, firstImage + i);
      bytes.append(reinterpret_cast<const char*>(b), 12);
    }
    // The number picks the file within the set's folder: 1 gives 7/PRFT0001.007. Writing the same
    // number again replaces the earlier file.
    kvtest::WriteFile(dir_.path() + Format("7/PRFT%04d.007", number), bytes);
  }
  std::string Out() const { return dir_.path() + "out.PRO"; }
  // Each call writes over the same in.PRO, so the path named in the reader's messages is known
  // beforehand.
  std::string Pro(const std::string& text) const {
    const std::string path = dir_.path() + "in.PRO";
    kvtest::WriteFile(path, text);
    return path;
  }

  kvtest::TempDir dir_;
  SetVanOptionValues savedVan_;
  RawFileLayoutSet savedLayout_;
  RawFileFormatValues savedFormat_;
  int32_t savedThreshold_ = 15;
};

}  // namespace

TEST_F(TexasProfileFiles, TheFileOfARecordAndReadingItBack) {
  // Images 990..1109: the range takes 1000..1100; a left byte of 120 counts as 0.
  auto left = [](int i) { return i == 15 ? 120 : (i % 7) - 3; };
  auto right = [](int i) { return -((i % 5) - 2); };
  WriteRaw(0, 120, 990, left, right);
  ASSERT_EQ(WriteTexasProfileFile(7, 1000, 1100, Out(), 0), 0);
  const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(Out()));
  // Five header lines, then one line per image with both ends of the range included: 1100 - 1000 +
  // 1 = 101.
  ASSERT_EQ(lines.size(), 5u + 101u);
  // District and county are filled with zeros to 2 and 3 digits, the road is set to the right in 7
  // places, and the last field is TxtID3 followed by the lane number.
  EXPECT_EQ(lines[0], "HEAD3,06142026,02,045,   IH35,0123A+05.300,K1");
  EXPECT_EQ(lines[1], "CMET3,Dunmark,,,,,CertificationCode,00000000");
  EXPECT_EQ(lines[2], "BrellisServicesInc.,mil,LR,1.0000,i");
  EXPECT_EQ(lines[3], "Comment");
  EXPECT_EQ(lines[4], "Comment");
  // The data lines hold running sums, not single increments. Each unit of a byte adds 0.001 to the
  // sum and so 12 to the printed value. Record 10 has bytes 0 and 2 and gives 0,24,0; record 11
  // has 1 and 1 and gives 12,36,0. Summing first and scaling afterwards keeps rounding from
  // building up from line to line.
  double sumL = 0, sumR = 0;
  for (int i = 10; i <= 110; ++i) {
    const int l = left(i) > 99 ? 0 : left(i);
    sumL += l / 1000.0;
    sumR += right(i) / 1000.0;
    ASSERT_EQ(lines[size_t(5 + i - 10)], Format("%.0lf,%.0lf,0", 12000 * sumL, 12000 * sumR)) << i;
  }
  // Record 15 (a byte of 120) adds nothing to the left profile.
  EXPECT_EQ(lines[5 + 5], Format("%.0lf,%.0lf,0", 12000 * [&] {
              double s = 0;
              for (int i = 10; i <= 15; ++i) s += (left(i) > 99 ? 0 : left(i)) / 1000.0;
              return s;
            }(), 12000 * [&] {
              double s = 0;
              for (int i = 10; i <= 15; ++i) s += right(i) / 1000.0;
              return s;
            }()));

  ASSERT_EQ(ReadTexasProfileFile(Out()), 0);
  EXPECT_TRUE(script::Messages().empty());
  const TexasProfile& p = TexasProfileData;
  EXPECT_EQ(p.line1[0], "HEAD3");
  // The writer filled the road with leading spaces; the reader drops them.
  EXPECT_EQ(p.line1[4], "IH35");
  EXPECT_EQ(p.line1[6], "K1");
  EXPECT_EQ(p.line2[6], "CertificationCode");
  EXPECT_EQ(p.line3[4], "i");
  EXPECT_EQ(p.interval, 1.0);
  ASSERT_EQ(p.count, 101);
  EXPECT_EQ(Format("%.0lf,%.0lf,0", p.left[100], p.right[100]), lines[105]);
  EXPECT_EQ(p.third[100], 0);
}

TEST_F(TexasProfileFiles, IncrementsOfOneRecord) {
  RawSensorRecord r;
  r.profileLwp = 5;
  r.profileRwp = -7;
  r.hasKeys = true;
  struct Case {
    const char* what;
    int8_t left;
    int32_t keyflags, keyByte, threshold;
    double l, r;
  };
  // With Keyflags 0 the key is taken as 999, so even a threshold of 100 lets the record through.
  // An outlying left byte clears the left side alone, while the right keeps its -7. A key must be
  // greater than the threshold to count, and one that is not clears both sides. 0xF0 read as
  // signed is -16, below 10; read as 240 it would pass.
  const std::vector<Case> cases = {
      {"no keys: key 999", 5, 0, 0, 100, 5, -7},
      {"a byte of 120 counts as 0", 120, 0, 0, 15, 0, -7},
      {"a byte of -100 counts as 0", -100, 0, 0, 15, 0, -7},
      {"key 10 at threshold 10 adds nothing", 5, 1, 10, 10, 0, 0},
      {"key 11 at threshold 10 adds", 5, 1, 11, 10, 5, -7},
      {"the key byte is signed", 5, 1, 0xF0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SetVanOptions.Keyflags = c.keyflags;
    r.profileLwp = c.left;
    r.keyByte = c.keyByte;
    const TexasIncrements inc = TexasRecordIncrements(r, c.threshold);
    EXPECT_EQ(inc.left, c.l) << c.what;
    EXPECT_EQ(inc.right, c.r) << c.what;
  }
  // The profile words of the Dunmark layout, whatever the key.
  SetVanOptions.DunmarkLayout = 1;
  SetVanOptions.ProfileInRecord = 1;
  SetVanOptions.Keyflags = 1;
  r.hasProfileWords = true;
  // Both this and the key byte left from the last case, -16, lie below the threshold of 50 used
  // here, so a key test would give 0 on both sides.
  r.keyBits = 0;
  // Each side is the difference of two words divided by 1000000: the left is 4000000000 / 1000000
  // = 4000, the right 1000000 / 1000000 = 1. The left difference is past the int32 maximum of
  // 2147483647, so it has to be taken in a wider type.
  r.profileWords = {2000000000, -2000000000, 1500000, 500000};
  const TexasIncrements inc = TexasRecordIncrements(r, 50);
  EXPECT_EQ(inc.left, 4000.0);  // the difference of the words does not overflow
  EXPECT_EQ(inc.right, 1.0);
}

TEST_F(TexasProfileFiles, TheRangeStartsInThePreviousFileWhenTheNextBeginsPastIt) {
  // File 1 begins at start + 3: the range begins in file 0.
  WriteRaw(0, 50, 960, [](int) { return 1; });
  // Files 0 and 1 overlap in images 1003 to 1009, and their different bytes show in the output
  // which file was read.
  WriteRaw(1, 200, 1003, [](int) { return 2; });
  ASSERT_EQ(WriteTexasProfileFile(7, 1000, 1010, Out(), 0), 0);
  const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(Out()));
  // 1000..1009 from file 0 (ones), then 1003..1009 of file 1, up to 1010 (twos).
  ASSERT_GE(lines.size(), 6u);
  // One unit from file 0 gives 12; a start in file 1 would give 24.
  EXPECT_EQ(lines[5], "12,0,0");
  // And a start file whose first image is the start image itself is the start.
  WriteRaw(1, 200, 1000, [](int) { return 2; });
  // File 0 still holds image 1000 as well, so the 24 below shows that the later file is taken when
  // both have the start image.
  ASSERT_EQ(WriteTexasProfileFile(7, 1000, 1010, Out(), 0), 0);
  EXPECT_EQ(kvtest::CrLfLines(kvtest::ReadFile(Out()))[5], "24,0,0");
}

TEST_F(TexasProfileFiles, WhatTheWriterSays) {
  // No raw file at all.
  ASSERT_EQ(WriteTexasProfileFile(7, 1000, 1100, Out(), 0), 0);
  // Missing sensor data returns 0, as a written file does; the message and the absent output tell
  // the two apart.
  EXPECT_FALSE(FileExists(Out()));
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Cant find sensor data in " + dir_.path()), std::string::npos);
  script::ClearMessages();
  // No interval.
  RoadSectionTable[0].DmiCalibration = 0.0f;
  // There is still no raw file here, yet the one message is about the interval: that check comes
  // before the search for data.
  EXPECT_EQ(WriteTexasProfileFile(7, 1000, 1100, Out(), 0), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Invalid DMI Sampling Interval in DB"), std::string::npos);
  script::ClearMessages();
  RoadSectionTable[0].DmiCalibration = 1.0f;
  // A file that cannot be created is said, not passed over.
  WriteRaw(0, 120, 990, [](int) { return 1; });
  // The parent folder does not exist, so creating the file fails. Raw data has to be there first,
  // or the writer would stop at the missing data.
  const std::string nowhere = dir_.path() + "missing/out.PRO";
  EXPECT_EQ(WriteTexasProfileFile(7, 1000, 1100, nowhere, 0), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Cant create " + nowhere), std::string::npos);
}

TEST_F(TexasProfileFiles, TheReaderTakesAnyLineEndAndRefusesWhatIsWrong) {
  const std::string head = "HEAD3,06142026,02,045,IH35,0123A+05.300,K1";
  const std::string cmet = "CMET3,Dunmark,,,,,CertificationCode,00000000";
  const std::string unit = "BrellisServicesInc.,mil,LR,2.0000,i";
  auto file = [&](const std::string& eol, const std::string& data) {
    return head + eol + cmet + eol + unit + eol + "Comment" + eol + "Comment" + eol + data;
  };
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    // The space before -21 is accepted. The third point has no line end, so it is dropped without
    // a message and the count stays 2.
    ASSERT_EQ(ReadTexasProfileFile(Pro(file(eol, std::string("10,-20,0") + eol + "11, -21,5" + eol + "12,-22,0"))), 0)
        << eol;
    EXPECT_EQ(TexasProfileData.count, 2) << "a last line without its end adds no point";
    EXPECT_EQ(TexasProfileData.interval, 2.0);
    EXPECT_EQ(TexasProfileData.right[1], -21.0);
    EXPECT_EQ(TexasProfileData.third[1], 5);
  }
  EXPECT_TRUE(script::Messages().empty());

  struct Case {
    std::string text;
    std::string message;
  };
  const std::string p = dir_.path() + "in.PRO";
  // The items in the messages are the commas of a line, not its fields: HEAD3,1,2 has three fields
  // and reads as 2, and a right first line has seven fields and 6 items. A comment line may
  // therefore hold no comma. 1e999 is too large for a double, so it is refused like inf.
  const std::vector<Case> cases = {
      {"HEAD3,1,2\r\n", "Error with first data line in " + p + ". Must have 6 items. Read 2"},
      {head + "\r\nCMET3,Dunmark\r\n", "Error with second data line in " + p + ". Must have 7 items. Read 1"},
      {head + "\r\n" + cmet + "\r\nB,mil,LR,0,i\r\n", "ERROR. Invalid Distance Interval 0.0"},
      {head + "\r\n" + cmet + "\r\nB,mil,LR,1,i,x\r\n", "Error with third data line in " + p + ". Must have 4 items. Read 5"},
      {head + "\r\n" + cmet + "\r\n" + unit + "\r\nA,B\r\n", "Error with fourth data line in " + p + ". Must have 0 items. Read 1"},
      {file("\r\n", "1,2,0\r\n1,2\r\n"), "Error with data line number 7"},
      // A profile value that is no finite number.
      {file("\r\n", "1,2,0\r\nnan,2,0\r\n"), "Error with data line number 7"},
      {file("\r\n", "1,inf,0\r\n"), "Error with data line number 6"},
      {file("\r\n", "1,2,0\r\n3,4,0\r\n1e999,2,0\r\n"), "Error with data line number 8"},
      {file("\r\n", "abc,2,0\r\n"), "Error with data line number 6"},
      {file("\r\n", "1,,0\r\n"), "Error with data line number 6"},
      // Magnitudes no profiler gives; the line is named in the file read.
      {file("\r\n", "1e308,2,0\r\n"), "Error with data line number 6 in " + p},
      {file("\r\n", "1,2,0\r\n1,-2e9,0\r\n"), "Error with data line number 7 in " + p},
  };
  for (const Case& c : cases) {
    script::ClearMessages();
    EXPECT_EQ(ReadTexasProfileFile(Pro(c.text)), 1) << c.message;
    ASSERT_FALSE(script::Messages().empty()) << c.message;
    // The last message is the one compared, so a case may give others before it.
    EXPECT_NE(script::Messages().back().find(c.message), std::string::npos) << script::Messages().back();
  }
  // Another first word is said, and the reading goes on.
  script::ClearMessages();
  // HEADX has the five letters of HEAD3, so cutting five characters off leaves the remaining
  // fields in place.
  EXPECT_EQ(ReadTexasProfileFile(Pro("HEADX" + file("\r\n", "1,2,0\r\n").substr(5))), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("ERROR. Invalid Format."), std::string::npos);
  // A file that is not there.
  script::ClearMessages();
  EXPECT_EQ(ReadTexasProfileFile(dir_.path() + "none.PRO"), 1);
  EXPECT_NE(script::Messages()[0].find("Error 1. Cant open " + dir_.path() + "none.PRO"), std::string::npos);
}

TEST_F(TexasProfileFiles, HeaderFieldsKeepAtMost39Characters) {
  const std::string longRoad(60, 'R');
  const std::string text = "HEAD3,06142026,02,045," + longRoad +
                           ",0123A+05.300,K1\r\nCMET3,Dunmark,,,,,CertificationCode,00000000\r\n"
                           "BrellisServicesInc.,mil,LR,1.0000,i\r\nComment\r\nComment\r\n1,2,0\r\n";
  ASSERT_EQ(ReadTexasProfileFile(Pro(text)), 0);
  // The characters past 39 are dropped, not carried into the next field, which is why line1[5]
  // below still holds its own text.
  EXPECT_EQ(TexasProfileData.line1[4], std::string(39, 'R'));
  EXPECT_EQ(TexasProfileData.line1[5], "0123A+05.300");
  EXPECT_EQ(TexasProfileData.count, 1);
}

TEST_F(TexasProfileFiles, APointPastTheLimitIsRefused) {
  std::string text = "HEAD3,06142026,02,045,IH35,0123A+05.300,K1\r\nCMET3,Dunmark,,,,,CertificationCode,00000000\r\n"
                     "BrellisServicesInc.,mil,LR,1.0000,i\r\nComment\r\nComment\r\n";
  // The loop runs to the limit inclusive and so writes one point more than fits.
  for (int i = 0; i <= kTexasProfilePoints; ++i) text += "1,2,0\r\n";
  EXPECT_EQ(ReadTexasProfileFile(Pro(text)), 1);
  // The read fails, but the points stored before the limit stay counted, so a caller must go by
  // the return value and not by the count.
  EXPECT_EQ(TexasProfileData.count, kTexasProfilePoints);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_NE(script::Messages().back().find("ERROR. Memory Full"), std::string::npos);
}
