// The raw files of the survey vans: the record layouts that "options.set"
// selects, "Dunmark.cfg" and "Feldspur.cfg", the records of every layout,
// the listing of a set's raw files and the raw file format dialog.
#include "shell/batch_log.h"
#include "shell/folders.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "test_util.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kv;

namespace {

struct VanKeys {
  int wing = 0;
  int profile = 0;
  int keyflags = 0;
  int dunmark = 0;
  const char* keyflagsWord = "Keyflags";
  const char* inchWord = "LaserInchPerBit";
  int macroTexture = 0;
};

// "options.set" in its positional layout.
std::string OptionsSet(const VanKeys& k) {
  std::string s = "OPTIONSSET\r\nVan One Two Three\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) s += "0 ";
    s += "\r\n";
  }
  s += "0.0\r\n0 0 0\r\n-4\r\n0 0\r\n0.0 0.0\r\nA 1 B 1 C 1 D 1\r\n0.0\r\n";
  s += Format("Wing %d\r\n30.0 60.0\r\n1.5 2.5\r\nE 1 F 1\r\n0\r\nProfile %d\r\n", k.wing, k.profile);
  s += "G 1 H 1\r\nI 1.0 J 1.0\r\n";
  s += Format("%s %d\r\n", k.keyflagsWord, k.keyflags);
  s += "K 1.0 L 1.0 M 1.0 N 1.0 O 1.0 P 1.0 Q 1.0\r\n";
  s += Format("Dunmark %d\r\n%s 0.1 0.2 0.3 0.4 0.5\r\n", k.dunmark, k.inchWord);
  s += Format("INOLaser 0\r\nLinescan 0\r\nCenterLaser 1\r\n360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\n"
              "MacroTexture %d\r\ni3d_camera 0\r\n",
              k.macroTexture);
  return s;
}

// The shared layout of "Dunmark.cfg" and "Feldspur.cfg", up to group T.
// groupI: the six reals of group I as written (fewer to leave some out).
std::string VanProgramConfig(bool dunmark, const std::string& first, const std::string& groupI, int gyro,
                             const std::string& version, const std::string& groupS) {
  std::string s = first + "\r\n1 2 3 4 5\r\n";
  for (int i = 0; i < 1000; ++i) s += i % 2 ? "Name*Two " : "w ";
  s += "\r\n";
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < 1000; ++i) s += "0 ";
    s += "\r\n";
  }
  s += "Ea Eb 3 Ec Ed\r\n1 2 3 4 5 6 7 8 9 10 11 12 13\r\n";
  s += dunmark ? "1.0 2.0 3.0\r\n" : "Gw 2.0 3.0\r\n";
  s += "1 2 3 4 5 6 7 8\r\n" + groupI + "\r\n";
  s += "Ja Jb\r\n100000 200000 3 4.5 600000 700000\r\nL\r\n1 2 3.0 4.0 5\r\n1.0 2.0 3.0 4.0\r\n";
  s += Format("%d 0 0.5\r\nVer %s Built\r\n", gyro, version.c_str());
  for (int i = 0; i < 20; ++i) s += "7 ";
  s += "\r\n123456\r\n" + groupS + "\r\n1 T1 T2 2\r\n";
  return s;
}

class RawFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    SetPath = dir_.path();
    BatchState = 0;
    DmiWarningCount = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 1;
    RoadSectionTable[0].DmiCalibration = 6.0f;
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    ::mkdir((dir_.path() + "2").c_str(), 0777);
  }
  void TearDown() override {
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    BatchState = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  std::string Folder(int set = 1) const { return dir_.path() + std::to_string(set) + "/"; }
  void Write(const std::string& name, const std::string& bytes, int set = 1) const {
    kvtest::WriteFile(Folder(set) + name, bytes);
  }
  kvtest::TempDir dir_;
};

// --- "options.set".

TEST_F(RawFiles, OptionsSetSelectsTheRecordLayout) {
  struct Case {
    VanKeys keys;
    int32_t bytes, profileOffset, keyOffset;
  };
  const Case cases[] = {
      {{0, 0, 0}, 12, 0, 0},  {{0, 0, 1}, 16, 0, 12},  {{0, 1, 0}, 28, 12, 0}, {{0, 1, 1}, 32, 12, 28},
      {{1, 0, 0}, 16, 0, 0},  {{1, 0, 1}, 20, 0, 16},  {{1, 1, 0}, 32, 16, 0}, {{1, 2, 1}, 36, 16, 32},
      // The Dunmark layout whatever the other keys say.
      {{0, 0, 0, 1}, 56, 24, 40}, {{1, 1, 1, 1}, 56, 24, 40},
  };
  for (const Case& c : cases) {
    Write("options.set", OptionsSet(c.keys));
    SCOPED_TRACE(Format("wing %d profile %d keyflags %d dunmark %d", c.keys.wing, c.keys.profile, c.keys.keyflags,
                        c.keys.dunmark));
    EXPECT_EQ(LoadSetVanOptions(1), 0);
    EXPECT_EQ(RawRecordBytes(), c.bytes);
    EXPECT_EQ(RawFileFormat.ProfileOffset, c.profileOffset);
    EXPECT_EQ(RawFileFormat.KeyOffset, c.keyOffset);
    const bool dunmark = c.keys.dunmark == 1;
    EXPECT_EQ(RawFileFormat.KeyBitsOffset, dunmark ? 52 : c.keyOffset);
    EXPECT_EQ(RawImageStart(), dunmark ? 20 : 8);
    EXPECT_EQ(RawLayoutRowOf(kRawRowRutLwp).start, dunmark ? 0 : 2);
    EXPECT_EQ(RawLayoutRowOf(kRawRowRutCen).start, dunmark ? 8 : 6);
  }
  EXPECT_EQ(SetVanOptions.CentreCountOffset, -4);
  EXPECT_DOUBLE_EQ(SetVanOptions.WingAngleRwp, 60.0);
  EXPECT_FLOAT_EQ(SetVanOptions.WingOffsetRwp, 2.5f);
  EXPECT_DOUBLE_EQ(SetVanOptions.FeetPerSample, 0.5);
}

TEST_F(RawFiles, OptionsSetKeysMatchIgnoringCaseOnly) {
  VanKeys k;
  k.keyflags = 1;
  k.keyflagsWord = "keyflags";
  Write("options.set", OptionsSet(k));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(SetVanOptions.Keyflags, 1);
  EXPECT_DOUBLE_EQ(SetVanOptions.LaserInchPerBit[2], 0.3);
  // A mismatched key keeps the default, and its values are still consumed.
  k.keyflagsWord = "Keyflag";
  k.inchWord = "LaserInchPerBt";
  k.macroTexture = 1;
  SetVanOptions.LaserInchPerBit = {9, 9, 9, 9, 9};
  Write("options.set", OptionsSet(k));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(SetVanOptions.Keyflags, 0);
  EXPECT_EQ(RawRecordBytes(), 12);
  EXPECT_DOUBLE_EQ(SetVanOptions.LaserInchPerBit[0], 9.0);
  EXPECT_EQ(SetVanOptions.MacroTexture, 1);  // the rows after it read in place
}

TEST_F(RawFiles, SetWithoutOptionsAfterADunmarkSetGetsThePlainLayout) {
  VanKeys k;
  k.dunmark = 1;
  k.keyflags = 1;
  Write("options.set", OptionsSet(k));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  ASSERT_EQ(RawRecordBytes(), 56);
  EXPECT_EQ(LoadSetVanOptions(2), 1);
  EXPECT_EQ(RawRecordBytes(), 12);
  EXPECT_EQ(SetVanOptions.Keyflags, 0);
  EXPECT_EQ(SetVanOptions.DunmarkLayout, 0);
  EXPECT_EQ(RawFileFormat.KeyOffset, 0);
  EXPECT_EQ(RawImageStart(), 8);
  EXPECT_DOUBLE_EQ(SetVanOptions.FeetPerSample, 0.5);  // set 2 has no record: kept
  // A file that does not begin with the ten letters is no options file.
  Write("options.set", "OPTIONSSETS 1 2 3\r\n", 2);
  EXPECT_EQ(LoadSetVanOptions(2), 1);
}

// The transverse-profile laser is a set's own: a set without options after
// a set whose options say it has the laser does not have it.
TEST_F(RawFiles, SetWithoutOptionsAfterASetWithTheTransverseProfileLaserHasNone) {
  std::string options = OptionsSet(VanKeys{});
  const size_t at = options.find("INOLaser 0");
  ASSERT_NE(at, std::string::npos);
  options.replace(at, 10, "INOLaser 1");
  Write("options.set", options);
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  ASSERT_EQ(SetVanOptions.INOLaser, 1);
  EXPECT_EQ(LoadSetVanOptions(2), 1);
  EXPECT_EQ(SetVanOptions.INOLaser, 0);
}

// --- "Dunmark.cfg" and "Feldspur.cfg".

TEST_F(RawFiles, DunmarkConfigGivesGyroVersionAndWingGeometry) {
  VanKeys k;
  k.dunmark = 1;
  Write("options.set", OptionsSet(k));
  Write("Dunmark.cfg", VanProgramConfig(true, "DunmarkOptionStatus", "1 2 3 4 5 6", 1, "312", "0.75 0.5 60.0 0.0"));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(SetVanOptions.DunmarkGyro, 1);
  EXPECT_EQ(SetVanOptions.DunmarkVersion, 312);
  EXPECT_DOUBLE_EQ(SetVanOptions.DunmarkWingOffsetLwp, 0.75);
  EXPECT_DOUBLE_EQ(SetVanOptions.DunmarkWingOffsetRwp, 0.5);
  EXPECT_NEAR(SetVanOptions.DunmarkWingCosLwp, 0.5, 1e-12);
  EXPECT_NEAR(SetVanOptions.DunmarkWingCosRwp, 1.0, 1e-12);

  struct Case {
    const char* version;
    int32_t expected;
  };
  for (const Case& c : {Case{"1", 1}, Case{"9999", 9999}, Case{"0", 0}, Case{"10000", 0}, Case{"-3", 0},
                        Case{"none", 0}}) {
    Write("Dunmark.cfg", VanProgramConfig(true, "dunmarkoptionstatus", "1 2 3 4 5 6", 2, c.version, "1 1 0 0"));
    EXPECT_EQ(LoadDunmarkConfig(1), 0);
    EXPECT_EQ(SetVanOptions.DunmarkVersion, c.expected) << c.version;
  }
  // Another first token: nothing changes.
  SetVanOptions.DunmarkGyro = 5;
  Write("Dunmark.cfg", VanProgramConfig(true, "feldspuroptionstatus", "1 2 3 4 5 6", 0, "77", "9 9 9 9"));
  EXPECT_EQ(LoadDunmarkConfig(1), 0);
  EXPECT_EQ(SetVanOptions.DunmarkGyro, 5);
  EXPECT_EQ(SetVanOptions.DunmarkVersion, 0);
  EXPECT_DOUBLE_EQ(SetVanOptions.DunmarkWingOffsetLwp, 1.0);
  EXPECT_EQ(RawRecordBytes(), 56);
  RemoveFile(Folder() + "Dunmark.cfg");
  EXPECT_EQ(LoadDunmarkConfig(1), 1);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RawFiles, FeldspurConfigGivesTheMacrotextureCalibration) {
  VanKeys k;
  k.dunmark = 1;
  k.macroTexture = 1;
  Write("options.set", OptionsSet(k));
  // Found whatever the case of its name.
  Write("FELDSPUR.CFG", VanProgramConfig(false, "FeldspurOptionStatus", "1.0 0.0625 3 4 5 6", 0, "1", "0 0 0 0"));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_DOUBLE_EQ(SetVanOptions.MacrotextureCalibration, 0.0625);
  EXPECT_TRUE(script::Messages().empty());
  // Group I without its second real.
  Write("FELDSPUR.CFG", VanProgramConfig(false, "feldspuroptionstatus", "1.0", 0, "1", ""));
  EXPECT_EQ(LoadFeldspurConfig(1), 0);
  EXPECT_DOUBLE_EQ(SetVanOptions.MacrotextureCalibration, 0.0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Macrotexture Laser Calibration Value Not Found. ");
  // Without MacroTexture the file is not read.
  SetVanOptions.MacroTexture = 0;
  SetVanOptions.MacrotextureCalibration = 3.0;
  EXPECT_EQ(LoadFeldspurConfig(1), 0);
  EXPECT_DOUBLE_EQ(SetVanOptions.MacrotextureCalibration, 3.0);
}

// --- The records of every layout.

TEST_F(RawFiles, RecordsDecodeInEveryLayout) {
  // A standard 36-byte record: wing lasers, profile words, key field.
  VanKeys k{1, 1, 1};
  Write("options.set", OptionsSet(k));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  ASSERT_EQ(RawRecordBytes(), 36);
  uint8_t r[56] = {};
  r[0] = uint8_t(int8_t(-7));
  r[1] = 12;
  le::PutU16(r, 2, 2048);
  le::PutU16(r, 4, 2000);
  le::PutU16(r, 6, 65535);
  le::PutI32(r, 8, 4321);
  le::PutU16(r, 12, 1000);
  le::PutU16(r, 14, 3000);
  for (int i = 0; i < 4; ++i) le::PutI32(r, size_t(16 + 4 * i), 1000000 * (i + 1));
  r[32] = uint8_t(int8_t(-2));
  r[35] = 0x24;
  RawSensorRecord d = DecodeRawSensorRecord(r);
  EXPECT_EQ(d.image, 4321);
  EXPECT_EQ(d.profileLwp, -7);
  EXPECT_EQ(d.profileRwp, 12);
  EXPECT_EQ(d.laser[kLaserLwp], 2048);
  EXPECT_EQ(d.laser[kLaserCen], 65535);  // unsigned counts
  EXPECT_EQ(d.laser[kLaserWingRwp], 3000);
  EXPECT_EQ(d.texture[1], 2000);  // the texture items sit on the rut lasers
  EXPECT_TRUE(d.hasProfileWords && d.hasKeys && d.hasWingLasers);
  EXPECT_EQ(d.profileWords[3], 4000000);
  EXPECT_EQ(d.speed, -2);
  EXPECT_EQ(d.keyByte, 0x24);
  EXPECT_DOUBLE_EQ(LaserCountInches(2048), 11.811);
  EXPECT_NEAR(WingLaserCountInches(1048), 1000 * 0.003690945 + 29.52756, 1e-12);
  EXPECT_DOUBLE_EQ(ProfileWordsSample(d.profileWords[0], d.profileWords[1]), -1.0);

  // The Dunmark layout: int32 lasers, image at 20, key bits at 52.
  k = VanKeys{};
  k.dunmark = 1;
  Write("options.set", OptionsSet(k));
  ASSERT_EQ(LoadSetVanOptions(1), 0);
  uint8_t m[56] = {};
  for (int i = 0; i < 5; ++i) le::PutI32(m, size_t(4 * i), 11000 + i);
  le::PutI32(m, 20, 777);
  le::PutI32(m, 24, 5);
  m[40] = 55;
  le::PutI32(m, 52, 1 << 3);
  d = DecodeRawSensorRecord(m);
  EXPECT_EQ(d.image, 777);
  EXPECT_EQ(d.laser[kLaserCen], 11002);
  EXPECT_EQ(d.laser[kLaserWingRwp], 11004);
  EXPECT_EQ(d.profileWords[0], 5);
  EXPECT_EQ(d.speed, 55);
  EXPECT_EQ(d.keyBits, 8);

  // A user layout: a 10-byte header with the feet per record, items where
  // the operator put them, absent items 0.
  RawFileLayout.userLayout = 1;
  RawFileLayout.bytesPerRecord = 9;
  RawLayoutRowOf(kRawRowHeader) = {10, 0, "PRFT"};
  RawLayoutRowOf(kRawRowImage) = {4, 5, "PRFT"};
  RawLayoutRowOf(kRawRowProfileLwp) = {1, 0, "PRFT"};
  RawLayoutRowOf(kRawRowProfileRwp) = {0, 1, "PRFT"};
  RawLayoutRowOf(kRawRowRutLwp) = {2, 1, "PRFT"};
  std::string file(10 + 2 * 9, '\0');
  auto* p = reinterpret_cast<uint8_t*>(file.data());
  le::PutF64(p, 2, 0.25);
  p[10] = 3;
  p[11] = 99;
  le::PutI32(p, 15, 1001);
  le::PutI32(p, 24, 1002);
  Write("PRFT0002.001", file + "xyz");  // a short last record
  RawFileData raw;
  ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 2, raw), 0);
  ASSERT_EQ(raw.Records(), 2);
  EXPECT_DOUBLE_EQ(RawFeetPerSample(raw), 0.25);
  d = DecodeRawSensorRecord(raw.Record(0));
  EXPECT_EQ(d.image, 1001);
  EXPECT_EQ(d.profileLwp, 3);
  EXPECT_EQ(d.profileRwp, 0);
  EXPECT_EQ(d.laser[kLaserLwp], 99);
  EXPECT_FALSE(d.hasKeys);
  EXPECT_EQ(DecodeRawSensorRecord(raw.Record(1)).image, 1002);
  EXPECT_EQ(ReadRawSensorFile(1, "PRFT", 3, raw), 1);
  // While the user layout is in force the van's options are not read.
  EXPECT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(RawRecordBytes(), 9);
}

// The first and last record of a file read alone are those of the whole
// read, with its outcome and count, for every size of file and for a
// missing file, a folder and a layout without records.
TEST_F(RawFiles, AFilesEndsAreThoseOfTheWholeRead) {
  RawFileLayout.userLayout = 1;
  RawFileLayout.bytesPerRecord = 9;
  RawLayoutRowOf(kRawRowHeader) = {10, 0, "PRFT"};
  RawLayoutRowOf(kRawRowImage) = {4, 5, "PRFT"};
  std::string bytes(10 + 5 * 9 + 4, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 1);
  struct Case {
    const char* what;
    size_t size;  // of the bytes above; npos: none written
    int32_t recordBytes;
    int read;
    int64_t records;
  };
  constexpr size_t kNone = std::string::npos;
  const std::vector<Case> cases = {
      {"records and a short tail", bytes.size(), 9, 0, 5}, {"one record", 19, 9, 0, 1},
      {"the header alone", 10, 9, 0, 0},                    {"shorter than the header", 4, 9, 0, 0},
      {"empty", 0, 9, 0, 0},                                {"missing", kNone, 9, 1, 0},
      {"no record layout", bytes.size(), 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((Folder() + "PRFT0004.001").c_str());
    if (c.size != kNone) Write("PRFT0004.001", bytes.substr(0, c.size));
    RawFileLayout.bytesPerRecord = c.recordBytes;
    RawFileData whole;
    RawFileEnds ends;
    EXPECT_EQ(ReadRawSensorFile(1, "PRFT", 4, whole), c.read);
    EXPECT_EQ(ReadRawSensorFileEnds(1, "PRFT", 4, ends), c.read);
    EXPECT_EQ(whole.Records(), c.records);
    ASSERT_EQ(ends.records, c.records);
    if (c.records == 0) continue;
    EXPECT_EQ(ends.first, std::vector<uint8_t>(whole.Record(0), whole.Record(0) + 9));
    EXPECT_EQ(ends.last, std::vector<uint8_t>(whole.Record(c.records - 1), whole.Record(c.records - 1) + 9));
  }
  // A folder in the file's place reads as the whole read does.
  RawFileLayout.bytesPerRecord = 9;
  ::mkdir((Folder() + "PRFT0005.001").c_str(), 0777);
  RawFileData whole;
  RawFileEnds ends;
  const int read = ReadRawSensorFile(1, "PRFT", 5, whole);
  EXPECT_NE(read, 0);
  EXPECT_EQ(ReadRawSensorFileEnds(1, "PRFT", 5, ends), read);
  EXPECT_EQ(ends.records, 0);
}

TEST_F(RawFiles, TheComputationsOfAFileShareOneDecoding) {
  // Three plain 12-byte records.
  std::string file(36, '\0');
  auto* p = reinterpret_cast<uint8_t*>(file.data());
  for (int i = 0; i < 3; ++i) {
    p[12 * i] = uint8_t(int8_t(i - 1));
    le::PutU16(p, size_t(12 * i + 2), uint16_t(2000 + i));
    le::PutI32(p, size_t(12 * i + 8), 500 + i);
  }
  Write("PRFT0000.001", file);
  const RawFileReadScope readOnce;
  RawFileData a, b;
  ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 0, a), 0);
  ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 0, b), 0);
  const RawSensorRecords& decoded = a.Decoded();
  ASSERT_EQ(decoded.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const RawSensorRecord d = DecodeRawSensorRecord(a.Record(i));
    EXPECT_EQ(decoded[size_t(i)].image, d.image);
    EXPECT_EQ(decoded[size_t(i)].image, 500 + i);
    EXPECT_EQ(decoded[size_t(i)].profileLwp, d.profileLwp);
    EXPECT_EQ(decoded[size_t(i)].laser, d.laser);
    EXPECT_EQ(DecodeRawSensorImage(a.Record(i)), d.image);
  }
  // The second reader of the file gets the same decoding, not a new one.
  EXPECT_EQ(&b.Decoded(), &decoded);
  EXPECT_EQ(b.Decoded().data(), decoded.data());
  // Another layout decodes again: the image moves to offset 4.
  RawImageStart() = 4;
  EXPECT_EQ(b.Decoded()[0].image, le::GetI32(p, 4));
  RawImageStart() = 8;
  EXPECT_EQ(b.Decoded()[1].image, 501);
}

// Every field of two decodings of one record.
void ExpectSameRecord(const RawSensorRecord& a, const RawSensorRecord& b, const std::string& where) {
  EXPECT_EQ(a.image, b.image) << where;
  EXPECT_EQ(a.profileLwp, b.profileLwp) << where;
  EXPECT_EQ(a.profileRwp, b.profileRwp) << where;
  EXPECT_EQ(a.hasProfileWords, b.hasProfileWords) << where;
  EXPECT_EQ(a.profileWords, b.profileWords) << where;
  EXPECT_EQ(a.hasWingLasers, b.hasWingLasers) << where;
  EXPECT_EQ(a.laser, b.laser) << where;
  EXPECT_EQ(a.texture, b.texture) << where;
  EXPECT_EQ(a.hasKeys, b.hasKeys) << where;
  EXPECT_EQ(a.speed, b.speed) << where;
  EXPECT_EQ(a.keyBits, b.keyBits) << where;
  EXPECT_EQ(a.keyByte, b.keyByte) << where;
}

TEST_F(RawFiles, TheSharedDecodingIsTheRecordDecodingInEveryLayout) {
  // Records of bytes that differ everywhere, so that a field read at a wrong
  // offset, width or sign shows.
  std::string file(64 * 40 + 7, '\0');
  uint32_t x = 12345;
  for (char& c : file) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 23);
  }
  Write("PRFT0000.001", file);
  struct Layout {
    const char* name;
    void (*apply)();
  };
  const Layout layouts[] = {
      {"plain", [] { ApplyStandardRawLayout(0, 0, 0); }},
      {"wings", [] {
         SetVanOptions.WingLasers = 1;
         ApplyStandardRawLayout(1, 0, 0);
       }},
      {"wings, profile words, keys", [] {
         SetVanOptions.WingLasers = 1;
         ApplyStandardRawLayout(1, 1, 1);
       }},
      {"profile words and keys", [] { ApplyStandardRawLayout(0, 1, 1); }},
      {"keys only", [] { ApplyStandardRawLayout(0, 0, 1); }},
      {"keys cut by the record", [] {
         ApplyStandardRawLayout(0, 1, 1);
         RawRecordBytes() = 30;  // the key field starts at 28 and holds 2 bytes
       }},
      {"profile words cut by the record", [] {
         ApplyStandardRawLayout(0, 1, 1);
         RawRecordBytes() = 26;
       }},
      {"dunmark", [] {
         SetVanOptions.DunmarkLayout = 1;
         ApplyDunmarkRawLayout();
       }},
      {"dunmark, wing past the record", [] {
         SetVanOptions.DunmarkLayout = 1;
         ApplyDunmarkRawLayout();
         RawFileFormat.DunmarkWingStart = 50;
       }},
      {"dunmark, short record", [] {
         SetVanOptions.DunmarkLayout = 1;
         ApplyDunmarkRawLayout();
         RawRecordBytes() = 22;  // image and the key fields lie outside
       }},
      {"user", [] {
         RawFileLayout.userLayout = 1;
         RawFileLayout.bytesPerRecord = 21;
         RawLayoutRowOf(kRawRowHeader) = {10, 0, "PRFT"};
         RawLayoutRowOf(kRawRowImage) = {4, 17, "PRFT"};
         RawLayoutRowOf(kRawRowProfileLwp) = {1, 0, "PRFT"};
         RawLayoutRowOf(kRawRowProfileRwp) = {0, 1, "PRFT"};  // absent
         RawLayoutRowOf(kRawRowRutLwp) = {2, 1, "PRFT"};
         RawLayoutRowOf(kRawRowRutRwp) = {2, 20, "PRFT"};  // one byte past the record
         RawLayoutRowOf(kRawRowRutCen) = {2, -1, "PRFT"};
         RawLayoutRowOf(kRawRowTextureLwp) = {2, 5, "PRFT"};
         RawLayoutRowOf(kRawRowTextureRwp) = {0, 7, "PRFT"};
         RawLayoutRowOf(kRawRowTextureCen) = {2, 19, "PRFT"};
         SetVanOptions.WingLasers = 1;  // the van's fields stay out of a user layout
         SetVanOptions.DunmarkLayout = 1;
         RawFileFormat.ProfileOffset = 2;
         RawFileFormat.KeyOffset = 3;
       }},
      {"user, image past the record", [] {
         RawFileLayout.userLayout = 1;
         RawFileLayout.bytesPerRecord = 8;
         RawLayoutRowOf(kRawRowImage) = {4, 6, "PRFT"};
       }},
  };
  // Decoded by the reader, and decoded on another thread when read ahead.
  for (const bool ahead : {false, true})
    for (const Layout& l : layouts) {
      const std::string name = Format("%s%s", l.name, ahead ? ", read ahead" : "");
      RestoreStandardRawFileFormat();
      RawFileFormat = RawFileFormatValues{};
      SetVanOptions = SetVanOptionValues{};
      l.apply();
      const int64_t reads = RawFileDiskReads;
      if (ahead) ReadRawSensorFileAhead(1, {"PRFT"}, 0);
      const RawFileReadScope readOnce;
      RawFileData raw;
      ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 0, raw), 0) << name;
      EXPECT_EQ(RawFileDiskReads - reads, 1) << name;
      const RawSensorRecords& decoded = raw.Decoded();
      ASSERT_EQ(int64_t(decoded.size()), raw.Records()) << name;
      ASSERT_GT(decoded.size(), 30u) << name;
      for (int64_t i = 0; i < raw.Records(); ++i)
        ExpectSameRecord(decoded[size_t(i)], DecodeRawSensorRecord(raw.Record(i)), Format("%s, record %ld", name.c_str(), long(i)));
    }
  RawFileFormat = RawFileFormatValues{};
}

// A file read ahead serves the next scope that reads it only while the file
// is the one that was read and decoded the way the reader would decode it.
TEST_F(RawFiles, AFileReadAheadIsTakenOnlyWhileItIsUnchanged) {
  const std::string path = Folder(1) + "PRFT0000.001";
  auto records = [](int count, int imageFrom) {
    std::string file(size_t(12 * count), '\0');
    for (int i = 0; i < count; ++i) le::PutI32(reinterpret_cast<uint8_t*>(file.data()), size_t(12 * i + 8), imageFrom + i);
    return file;
  };
  auto moveTimes = [&](int seconds) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const timespec times[2] = {{st.st_atim.tv_sec + seconds, 0}, {st.st_mtim.tv_sec + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  struct Case {
    const char* name;
    std::function<void()> after;  // between the read ahead and the reading
    int images;                   // what the reading finds: the first image, 0 for no file
    int64_t diskReads;            // in all, the read ahead's own among them
  };
  const Case cases[] = {
      {"unchanged", [] {}, 100, 1},
      {"other records, other size", [&] { Write("PRFT0000.001", records(3, 200)); }, 200, 2},
      {"other records, same size, times moved on",
       [&] {
         Write("PRFT0000.001", records(2, 300));
         moveTimes(5);
       },
       300, 2},
      {"replaced by another file of the same size and times",
       [&] {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         Write("PRFT0000.new", records(2, 400));
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, (Folder(1) + "PRFT0000.new").c_str(), times, 0), 0);
         ASSERT_EQ(std::rename((Folder(1) + "PRFT0000.new").c_str(), path.c_str()), 0);
       },
       400, 2},
      {"removed", [&] { std::remove(path.c_str()); }, 0, 2},
      {"let go", [] { DropRawFilesReadAhead(); }, 100, 2},
      {"another file read ahead after it", [] { ReadRawSensorFileAhead(1, {"PRFX"}, 0); }, 100, 2},
      {"two other files read ahead after it",
       [] {
         ReadRawSensorFileAhead(1, {"PRFX"}, 0);
         ReadRawSensorFileAhead(1, {"PRFY"}, 0);
       },
       100, 4},
  };
  for (const Case& c : cases) {
    Write("PRFT0000.001", records(2, 100));
    const int64_t reads = RawFileDiskReads;
    // A prefix named twice is read once. The case changes the file only
    // once the read ahead has read and decoded it.
    std::atomic<int> decoded{0};
    ReadRawSensorFileAhead(1, {"PRFT", "PRFT"}, 0, true,
                           [&decoded](const std::string&, const std::shared_ptr<const RawFileBuffer>&, int64_t) {
                             ++decoded;
                           });
    kvtest::WaitUntil([&decoded] { return decoded != 0; });
    ASSERT_EQ(decoded, 1) << c.name;
    c.after();
    {
      const RawFileReadScope readOnce;
      RawFileData raw;
      const int result = ReadRawSensorFile(1, "PRFT", 0, raw);
      if (c.images == 0) {
        EXPECT_EQ(result, 1) << c.name;
      } else {
        ASSERT_EQ(result, 0) << c.name;
        ASSERT_GT(raw.Records(), 0) << c.name;
        EXPECT_EQ(raw.Decoded()[0].image, c.images) << c.name;
        EXPECT_EQ(DecodeRawSensorRecord(raw.Record(0)).image, c.images) << c.name;
      }
    }
    const int64_t diskReads = RawFileDiskReads - reads;
    EXPECT_EQ(diskReads, c.diskReads) << c.name;
    DropRawFilesReadAhead();
  }

  // A file missing when read ahead is looked for again.
  std::remove(path.c_str());
  ReadRawSensorFileAhead(1, {"PRFT"}, 0);
  Write("PRFT0000.001", records(2, 500));
  {
    const RawFileReadScope readOnce;
    RawFileData raw;
    ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 0, raw), 0);
    EXPECT_EQ(raw.Decoded()[0].image, 500);
  }
  // The layout changed since: the records are decoded anew, by the new one.
  ReadRawSensorFileAhead(1, {"PRFT"}, 0);
  RawImageStart() = 4;
  {
    const RawFileReadScope readOnce;
    RawFileData raw;
    ASSERT_EQ(ReadRawSensorFile(1, "PRFT", 0, raw), 0);
    EXPECT_EQ(raw.Decoded()[1].image, DecodeRawSensorRecord(raw.Record(1)).image);
    EXPECT_EQ(raw.Decoded()[1].image, 0);
  }
  RawImageStart() = 8;
  DropRawFilesReadAhead();
}

TEST_F(RawFiles, GyroRecordsReadBack) {
  std::string bytes(3 * 16 + 5, '\0');
  for (int i = 0; i < 3; ++i)
    EncodeGyroRawRecord({100 + i, 90000 + i, -1500, 250 * i}, reinterpret_cast<uint8_t*>(bytes.data()) + 16 * i);
  Write("gyro0004.001", bytes);
  std::vector<GyroRawRecord> records;
  ASSERT_EQ(ReadGyroRawFile(1, 4, records), 0);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].image, 102);
  EXPECT_EQ(records[2].heading, 90002);
  EXPECT_EQ(records[1].pitch, -1500);
  EXPECT_EQ(records[2].roll, 500);
  EXPECT_EQ(ReadGyroRawFile(1, 5, records), 1);
}

// --- The raw files of a set.

TEST_F(RawFiles, ListingStopsAfterMoreThanFiftyMissingNumbers) {
  struct Case {
    std::vector<int> files;
    std::vector<int> listed;
  };
  const Case cases[] = {
      {{0, 1, 2, 54}, {0, 1, 2}},
      {{0, 1, 2, 53}, {0, 1, 2, 53}},
      {{1}, {1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Folder());
    ::mkdir(Folder().c_str(), 0777);
    for (int n : c.files) Write(Format(n % 2 ? "prft%04d.001" : "PRFT%04d.001", n), "x");
    ListRawSensorFiles(1);
    std::vector<int> listed(RawFileNumberList.numbers.begin(),
                            RawFileNumberList.numbers.begin() + RawFileNumberList.count);
    EXPECT_EQ(listed, c.listed) << ::testing::PrintToString(c.files);
  }
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RawFiles, ListingKeepsEightHundredFiles) {
  for (int n = 0; n < 801; ++n) Write(Format("PRFT%04d.001", n), "");
  // Files of another prefix than the header's are not listed.
  Write("GYRO0801.001", "");
  EXPECT_EQ(ListRawSensorFiles(1), 0);
  EXPECT_EQ(RawFileNumberList.count, 800);
  EXPECT_EQ(RawFileNumberList.numbers[799], 799);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. More than 800 Sensor Raw Files.");
}

// --- The raw file format dialog.

TEST_F(RawFiles, FormatDialogTakesTheUsersLayoutOrTheStandardOne) {
  // OK with the box checked: every field, each at most 7 characters.
  script::Push("CHECK 1535 1");
  script::Push("SET 1536 20");
  script::Push("SET 1547 3");
  script::Push("SET 1548 PRFTLONGNAME");
  script::Push("SET 1555 16x");
  script::Push("SET 1631 CEN");
  script::Push("SET 1630 abc");
  script::Push("SET 1557 123456789");
  script::Push("PRESS 1");
  ShowRawFileFormatDialog();
  EXPECT_EQ(RawFileLayout.userLayout, 1);
  EXPECT_EQ(RawHeaderBytes(), 20);
  EXPECT_EQ(RawLayoutRowOf(kRawRowHeader).start, 3);
  EXPECT_EQ(RawHeaderPrefix(), "PRFTLON");
  EXPECT_EQ(RawImageStart(), 16);
  EXPECT_EQ(RawLayoutRowOf(kRawRowTextureCen).prefix, "CEN");
  EXPECT_EQ(RawLayoutRowOf(kRawRowTextureCen).start, 0);
  EXPECT_EQ(RawLayoutRowOf(kRawRowRutRwp).start, 4);  // shown and taken back unchanged
  EXPECT_EQ(RawRecordBytes(), 1234567);

  // Cancel changes nothing.
  const RawFileLayoutSet before = RawFileLayout;
  script::Push("CHECK 1535 0");
  script::Push("SET 1557 40");
  script::Push("PRESS 2");
  ShowRawFileFormatDialog();
  EXPECT_EQ(RawFileLayout.userLayout, 1);
  EXPECT_EQ(RawRecordBytes(), before.bytesPerRecord);
  EXPECT_EQ(RawHeaderPrefix(), "PRFTLON");

  // OK with the box cleared: the standard values, whatever was typed.
  script::Push("CHECK 1535 0");
  script::Push("SET 1557 40");
  script::Push("SET 1549 ABC");
  script::Push("PRESS 1");
  ShowRawFileFormatDialog();
  EXPECT_EQ(RawFileLayout.userLayout, 0);
  EXPECT_EQ(RawRecordBytes(), 12);
  const int32_t sizes[] = {0, 1, 1, 2, 2, 2, 4, 2, 2, 2}, starts[] = {0, 0, 1, 2, 4, 6, 8, 2, 4, 6};
  for (int r = 0; r < kRawLayoutRows; ++r) {
    EXPECT_EQ(RawFileLayout.rows[size_t(r)].size, sizes[r]) << r;
    EXPECT_EQ(RawFileLayout.rows[size_t(r)].start, starts[r]) << r;
    EXPECT_EQ(RawFileLayout.rows[size_t(r)].prefix, "PRFT") << r;
  }
}

TEST_F(RawFiles, FormatDialogShowsTheCurrentFields) {
  RawFileLayout.userLayout = 1;
  RawLayoutRowOf(kRawRowTextureRwp) = {3, 41, "PRFTX"};
  RawFileLayout.bytesPerRecord = 44;
  script::Push("PRESS 1");  // OK with what it showed keeps everything
  ShowRawFileFormatDialog();
  EXPECT_EQ(RawFileLayout.userLayout, 1);
  EXPECT_EQ(RawLayoutRowOf(kRawRowTextureRwp).size, 3);
  EXPECT_EQ(RawLayoutRowOf(kRawRowTextureRwp).start, 41);
  EXPECT_EQ(RawLayoutRowOf(kRawRowTextureRwp).prefix, "PRFTX");
  EXPECT_EQ(RawFileLayout.bytesPerRecord, 44);
}

// The dialog as the operator sees it (its layout and picture: the dialog
// layout test).
TEST_F(RawFiles, FormatDialogOpensOnTheSavedLayout) {
  RawFileLayout.userLayout = 1;
  RawLayoutRowOf(kRawRowHeader) = {10, 2, "PRFT"};
  RawFileLayout.bytesPerRecord = 48;
  Dialog* dlg = CreateModelessDialog(nullptr, SensorFileFormatTemplate(), SensorFileFormatDlgProc);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->Caption(), "Raw File Format");
  EXPECT_TRUE(dlg->IsChecked(1535));
  EXPECT_EQ(dlg->GetText(1536), "10");
  EXPECT_EQ(dlg->GetText(1557), "48");
  EXPECT_EQ(dlg->GetText(1548), "PRFT");
  DestroyDialog(dlg);
  Pump();
}

}  // namespace
