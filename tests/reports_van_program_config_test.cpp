/*
 * Checks the reader of the van configuration with generated files whose tokens tell their own
 * position, so a value taken from the wrong place shows up as a wrong number. A helper builds the
 * text, the fixture writes it to a temporary folder, and ReadVanProgramConfig fills the global
 * VanProgramConfig, which the tests then compare. That global keeps its contents from one read to
 * the next, so the tests reset or preset it wherever the earlier contents would hide a result.
 */
#include "platform/files.h"
#include "platform/text.h"
#include "reports/van_program_config.h"
#include "test_util.h"

#include <string>

using namespace kv;

namespace {

// A van program configuration with a value of its kind at every position:
// words "w<position>", integers the position, reals the position + 0.25.
// longWord puts a word of that many characters at position 7.
std::string GeneratedConfig(const std::string& keyword, int lastPosition = kVanProgramConfigTokens,
                            size_t longWord = 0) {
  std::string s = keyword + "\r\n";
  // The keyword itself is position 1, so the generated tokens start at 2.
  for (int p = 2; p <= lastPosition; ++p) {
    switch (VanProgramConfigKind(p)) {
      case VanTokenKind::Word: s += p == 7 && longWord ? std::string(longWord, 'x') : Format("w%d", p); break;
      case VanTokenKind::Int: s += Format("%d", p); break;
      case VanTokenKind::Real: s += Format("%.2f", p + 0.25); break;
    }
    s += p % 10 == 0 ? "\r\n" : " ";
  }
  // These words follow the last position directly. With lastPosition 3039 the token at position
  // 3040 is "trailing", a word where a real is due, and not the end of the file.
  return s + "trailing tokens 1 2 3\r\n";
}

class VanProgramConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { VanProgramConfig = VanProgramConfigValues{}; }
  void TearDown() override {
    VanProgramConfig = VanProgramConfigValues{};
    ResetDriveMap();
  }
  std::string Write(const std::string& text, const std::string& name = "Dunmark.cfg") {
    kvtest::WriteFile(dir_.path() + name, text);
    return dir_.path() + name;
  }
  kvtest::TempDir dir_;
};

// Works only for a full file from GeneratedConfig: the five ranges sit at 3031 to 3035 and the
// five calibrations at 3037 to 3041, whose reals end in .25.
void ExpectEveryValueFromItsPosition(const VanProgramConfigValues& c) {
  for (int l = 0; l < 5; ++l) {
    EXPECT_EQ(c.laserRange[size_t(l)], 3031 + l);
    EXPECT_DOUBLE_EQ(c.laserCalibration[size_t(l)], 3037.25 + l);
  }
  EXPECT_EQ(c.accDelayLwp, 3044);
  EXPECT_EQ(c.accDelayRwp, 3045);
  EXPECT_FLOAT_EQ(c.dmiCalibration, 3047.25f);
  EXPECT_EQ(c.accZeroOffsetLwp, 3048);
  EXPECT_EQ(c.accZeroOffsetRwp, 3049);
  EXPECT_EQ(c.rutCenter, 3051);
  EXPECT_DOUBLE_EQ(c.roadImageInterval, 3053.25);
  EXPECT_DOUBLE_EQ(c.pavementImageInterval, 3054.25);
  EXPECT_DOUBLE_EQ(c.gyroValue1, 3056.25);
  EXPECT_DOUBLE_EQ(c.gyroValue2, 3057.25);
  EXPECT_EQ(c.gyroOn, 3060);
  EXPECT_EQ(c.wingLasers, 3061);
}

}  // namespace

TEST_F(VanProgramConfigTest, GeneratedFileFillsEveryValue) {
  EXPECT_EQ(ReadVanProgramConfig(Write(GeneratedConfig("dunmarkoptionstatus"))), 0);
  ExpectEveryValueFromItsPosition(VanProgramConfig);
  // A word longer than the reader keeps is cut, not split into two tokens.
  VanProgramConfig = VanProgramConfigValues{};
  // Were the 600 characters split into two tokens, all later positions would move by one and
  // rutCenter would get the token written for 3050.
  EXPECT_EQ(ReadVanProgramConfig(Write(GeneratedConfig("dunmarkoptionstatus", kVanProgramConfigTokens, 600))), 0);
  ExpectEveryValueFromItsPosition(VanProgramConfig);
}

TEST_F(VanProgramConfigTest, KeywordInAnyCaseOrItsTailPasses) {
  struct Case { const char* keyword; bool reads; };
  const Case cases[] = {{"dunmarkoptionstatus", true}, {"DUNMARKOPTIONSTATUS", true}, {"optionstatus", true},
                        {"STATUS", true}, {"optionsset", false}, {"dunmark", false},
                        {"xdunmarkoptionstatus", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    VanProgramConfig = VanProgramConfigValues{};
    // -7 is neither the reset value 0 nor the file's 3051, so it survives only if the reader left
    // the field alone.
    VanProgramConfig.rutCenter = -7;
    // A keyword that does not match still returns 0; only the untouched values tell it from a
    // successful read.
    EXPECT_EQ(ReadVanProgramConfig(Write(GeneratedConfig(c.keyword))), 0);
    EXPECT_EQ(VanProgramConfig.rutCenter, c.reads ? 3051 : -7);
    EXPECT_EQ(VanProgramConfig.wingLasers, c.reads ? 3061 : 0);
  }
}

TEST_F(VanProgramConfigTest, ValuesPastAnEarlyEndKeepWhatTheyHeld) {
  VanProgramConfigValues held;
  held.laserCalibration = {1.5, 2.5, 3.5, 4.5, 5.5};
  held.rutCenter = 11;
  held.gyroOn = 1;
  held.wingLasers = 1;
  // The keyword alone.
  VanProgramConfig = held;
  EXPECT_EQ(ReadVanProgramConfig(Write("DunmarkOptionStatus\r\n")), 0);
  for (size_t l = 0; l < 5; ++l) EXPECT_DOUBLE_EQ(VanProgramConfig.laserCalibration[l], held.laserCalibration[l]);
  EXPECT_EQ(VanProgramConfig.rutCenter, 11);
  // A file that ends after the centre laser's calibration.
  VanProgramConfig = held;
  EXPECT_EQ(ReadVanProgramConfig(Write(GeneratedConfig("dunmarkoptionstatus", 3039))), 0);
  EXPECT_DOUBLE_EQ(VanProgramConfig.laserCalibration[kVanLaserCen], 3039.25);
  // Index 3 belongs to position 3040, where this file has the word "trailing", so the held 4.5
  // stays.
  EXPECT_DOUBLE_EQ(VanProgramConfig.laserCalibration[kVanLaserLeftWing], 4.5);
  EXPECT_EQ(VanProgramConfig.rutCenter, 11);
  EXPECT_EQ(VanProgramConfig.gyroOn, 1);
  EXPECT_EQ(VanProgramConfig.laserRange[kVanLaserRightWing], 3035);
}

TEST_F(VanProgramConfigTest, MissingFileReturnsOneAndTheDrivePathIsMapped) {
  VanProgramConfig.rutCenter = 5;
  EXPECT_EQ(ReadVanProgramConfig(dir_.path() + "none.cfg"), 1);
  EXPECT_EQ(VanProgramConfig.rutCenter, 5);
  // "c:\Dunmark.cfg" is the file of drive C's folder, found in any case.
  SetDriveFolder('C', dir_.path());
  EXPECT_EQ(VanProgramConfigPath(), dir_.path() + "Dunmark.cfg");
  // Still 1 here, because the mapped folder is empty until the next line writes the file under an
  // upper case name.
  EXPECT_EQ(ReadVanProgramConfig("c:\\Dunmark.cfg"), 1);
  Write(GeneratedConfig("dunmarkoptionstatus"), "DUNMARK.CFG");
  EXPECT_EQ(ReadVanProgramConfig("c:\\Dunmark.cfg"), 0);
  EXPECT_EQ(VanProgramConfig.rutCenter, 3051);
}
