// The distress types: their rules, the configuration file and its reset,
// and the two lookups of the road-section fields.
#include "crack/services.h"
#include "distress/config_file.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "test_util.h"

#include <sstream>
#include <vector>

using namespace kv;

namespace {

// Splitting at white space is enough because names are stored with '*' in place of spaces, and an
// empty name is a lone '*'. Each value is therefore one token, and token positions can be counted.
std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string tok;
  while (in >> tok) out.push_back(tok);
  return out;
}

// The space after the last token matters: the saver ends its single line the same way, so joined
// tokens can be compared with a saved file byte for byte.
std::string Join(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) s += t + " ";
  return s;
}

// The token index of the first value of an item of the current layout.
size_t ItemStart(const char* what) {
  DistressConfiguration c;
  // Token 0 is the keyword, so the first item starts at 1. Each item passed over adds its count of
  // values, which makes the result follow the layout instead of fixed positions.
  size_t at = 1;
  for (const DistressConfigItem& item : DistressConfigItems(c, kDistressColumns)) {
    if (std::string(item.what) == what) return at;
    at += size_t(item.count);
  }
  ADD_FAILURE() << "no item " << what;
  return 0;
}

// Loading, saving and clearing work on global tables, so the fixture copies them before a test and
// puts them back afterwards. Each test starts with the three state flags at 0.
class DistressConfig : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    slots_ = ActiveDistressSlots;
    crack_ = CrackClassSettings;
    sample_ = {SampleStartImage, SampleSet, StopAtDistance};
    // TearDown restores this array and sample_ by index, so a change of order here must be
    // repeated there.
    state_ = {DistressConfigRead, DistressConfigLoaded, DistressConfigChanged};
    path_ = DistressConfigPath;
    DistressConfigRead = DistressConfigLoaded = DistressConfigChanged = 0;
    file_ = dir_.path() + "types.c11";
  }
  void TearDown() override {
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    ActiveDistressSlots = slots_;
    CrackClassSettings = crack_;
    SampleStartImage = sample_[0];
    SampleSet = sample_[1];
    StopAtDistance = sample_[2];
    DistressConfigRead = state_[0];
    DistressConfigLoaded = state_[1];
    DistressConfigChanged = state_[2];
    DistressConfigPath = path_;
    ScriptedTest::TearDown();
  }

  // A configuration with something in every item.
  static void FillRules() {
    // Values vary with the type number so that a shifted or swapped item shows up when tables are
    // compared. They also stay inside the ranges the reader enforces, such as 490 for the largest
    // MinimumLength against a limit of 999, so the rules survive a round trip unchanged.
    DistressTypeNames.fill("");
    DistressTypeNames[0] = "Long Crack";
    DistressTypeNames[1] = "";
    DistressTypeNames[2] = "Alligator";
    DistressRuleTable& r = DistressTypeRules;
    for (size_t t = 0; t < 50; ++t) {
      r.RequiresLength[t] = t % 3 == 0 ? 'Y' : 'N';
      r.RequiresWidth[t] = t % 2 == 0 ? 'Y' : 'N';
      r.LengthOrWidth[t] = t == 7 ? 'Y' : 'N';
      r.SeverityAllowed[t] = {'Y', 'Y', uint8_t(t % 2 ? 'Y' : 'N'), 'N'};
      r.LocationAllowed[t] = {'Y', 'N', 'Y', 'N', 'Y'};
      r.MinimumLength[t] = int32_t(t * 10);
      r.DensityMode[t] = int32_t(t % 5);
      r.DensityFeature[t] = int32_t(49 - t);
      r.EndAtOnce[t] = int32_t(t % 2);
      r.PavementAllowed[t] = {1, 0, int32_t(t % 2), 1, 0};
      r.HotKey[t] = int32_t(t == 0 ? 'L' : 0);
      r.DefaultWidth[t] = {int32_t(t), 12, 24, 36};
      for (int s = 0; s < 4; ++s) r.SeverityColour[t][size_t(s)] = {int32_t(t * 5), 40 * s, 255 - int32_t(t)};
      r.TraceFeature[t] = t == 0 ? 1 : 0;
      r.NoCameraBox[t] = t == 2 ? 1 : 0;
      r.NoBox[t] = t == 3 ? 1 : 0;
    }
    for (size_t i = 0; i < 10; ++i) {
      ActiveDistressSlots[i].SlotType = int32_t(i);
      ActiveDistressSlots[i].OpenImage = int32_t(1800 + i);
      ActiveDistressSlots[i].OpenSkipImage = int32_t(1900 + i);
      // Both coordinates are exact in binary, so writing them as decimal text and reading them
      // back loses nothing.
      ActiveDistressSlots[i].OpenLatitude = 38.5f;
      ActiveDistressSlots[i].OpenLongitude = -121.25f;
      ActiveDistressSlots[i].Placed = 1;
    }
    SampleStartImage = 5400;
    SampleSet = 2;
    StopAtDistance = 6336;
    for (size_t i = 0; i < 50; ++i) CrackClassSettings[i] = int32_t(i * 3);
  }

  kvtest::TempDir dir_;
  std::string file_;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
  std::array<ActiveDistressSlot, 10> slots_;
  std::array<int32_t, 50> crack_;
  std::array<int32_t, 3> sample_;
  std::array<int32_t, 3> state_;
  std::string path_;
};

TEST_F(DistressConfig, SavesEveryItemAndReadsItBack) {
  FillRules();
  DistressConfigChanged = 1;
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  EXPECT_EQ(DistressConfigChanged, 0);
  const std::string text = kvtest::ReadFile(file_);
  const std::vector<std::string> tokens = Split(text);
  ASSERT_EQ(tokens.size(), 2331u);
  EXPECT_EQ(tokens[0], "optionsdistr22");
  EXPECT_EQ(tokens[1], "Long*Crack");
  EXPECT_EQ(tokens[2], "*");
  EXPECT_EQ(text.back(), ' ');
  EXPECT_EQ(text.find('\n'), std::string::npos);

  const DistressRuleTable written = DistressTypeRules;
  const auto writtenNames = DistressTypeNames;
  // The live tables are wiped after the copies are taken, so a match can come only from the file.
  // Names get "x" instead of "" so that an empty name must really be read as empty.
  DistressTypeRules = DistressRuleTable{};
  DistressTypeNames.fill("x");
  CrackClassSettings.fill(0);
  SampleStartImage = SampleSet = StopAtDistance = 0;
  ASSERT_EQ(LoadDistressConfig(file_), 0);
  EXPECT_EQ(DistressConfigRead, 1);
  EXPECT_EQ(DistressConfigLoaded, 1);
  EXPECT_EQ(DistressConfigPath, file_);
  EXPECT_TRUE(DistressTypeRules == written);
  EXPECT_EQ(DistressTypeNames, writtenNames);
  EXPECT_EQ(DistressTypeNames[0], "Long Crack");
  EXPECT_EQ(DistressTypeNames[1], "");
  EXPECT_EQ(CrackClassSettings[49], 147);
  EXPECT_EQ(SampleStartImage, 5400);
  EXPECT_EQ(SampleSet, 2);
  EXPECT_EQ(StopAtDistance, 6336);
  // The open slots of the file are read, but every slot is free and unplaced.
  for (const ActiveDistressSlot& s : ActiveDistressSlots) {
    EXPECT_EQ(s.SlotType, -1);
    EXPECT_EQ(s.Placed, 0);
  }
  EXPECT_EQ(ActiveDistressSlots[3].OpenImage, 1803);
  EXPECT_EQ(ActiveDistressSlots[3].OpenSkipImage, 1903);
  EXPECT_FLOAT_EQ(ActiveDistressSlots[3].OpenLongitude, -121.25f);
  // Saved again, the file is the same but for the freed slots.
  std::vector<std::string> expected = tokens;
  // The load sets ten slot types to -1 and ten placed flags to 0. Only these 20 tokens may differ
  // from the first save; the open images and positions of the freed slots are still written.
  for (size_t i = 0; i < 10; ++i) {
    expected[ItemStart("slot types") + i] = "-1";
    expected[ItemStart("slot placed flags") + i] = "0";
  }
  ASSERT_EQ(SaveDistressConfig(dir_.path() + "again.c11"), 0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "again.c11"), Join(expected));
}

TEST_F(DistressConfig, YesNoRulesAreWrittenAsCharacterCodes) {
  FillRules();
  DistressTypeRules.RequiresLength[4] = 'x';
  DistressTypeRules.RequiresLength[5] = 'y';
  DistressTypeRules.RequiresWidth[4] = 'x';
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  const std::vector<std::string> tokens = Split(kvtest::ReadFile(file_));
  const size_t length = ItemStart("RequiresLength"), width = ItemStart("RequiresWidth");
  EXPECT_EQ(tokens[length + 0], "89");
  EXPECT_EQ(tokens[length + 1], "78");
  EXPECT_EQ(tokens[length + 4], "78");   // only 'Y' means yes; the rest is written as 'N'
  EXPECT_EQ(tokens[length + 5], "89");   // a lower-case yes stays yes
  EXPECT_EQ(tokens[width + 4], "120");   // the other rules are written as held
  // A byte rule keeps the low byte of the number read.
  std::vector<std::string> edited = tokens;
  edited[width + 4] = "345";  // 0x159 -> 0x59 'Y'
  kvtest::WriteFile(file_, Join(edited));
  LoadDistressConfig(file_);
  EXPECT_EQ(DistressTypeRules.RequiresWidth[4], 'Y');
}

TEST_F(DistressConfig, OlderLayoutWithTwentyColumnsGivesTheSameRules) {
  FillRules();
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  std::vector<std::string> tokens = Split(kvtest::ReadFile(file_));
  // The twin of the older layout: 20 titles, widths and marked columns.
  std::vector<std::string> older;
  const size_t titles = ItemStart("list column titles");
  for (size_t i = 0; i < tokens.size(); ++i) {
    // The three items lie one after another with 22 values each, 66 tokens in all. The remainder
    // by 22 gives the column, and columns 20 and 21 are dropped from each item: 3 x 2 = 6 tokens,
    // which takes 2331 to 2325.
    const bool dropped = i >= titles && i < titles + 66 && (i - titles) % 22 >= 20;
    if (!dropped) older.push_back(tokens[i]);
  }
  // The keyword tells the reader which layout to expect, so it must change along with the dropped
  // columns.
  older[0] = "OPTIONSDISTR";
  ASSERT_EQ(older.size(), 2325u);
  const DistressRuleTable written = DistressTypeRules;
  const auto writtenNames = DistressTypeNames;
  DistressTypeRules = DistressRuleTable{};
  kvtest::WriteFile(file_, Join(older));
  ASSERT_EQ(LoadDistressConfig(file_), 0);
  EXPECT_EQ(DistressConfigLoaded, 1);
  EXPECT_TRUE(DistressTypeRules == written);
  EXPECT_EQ(DistressTypeNames, writtenNames);
  EXPECT_EQ(CrackClassSettings[1], 3);
}

TEST_F(DistressConfig, OtherFilesLeaveTheRulesAlone) {
  FillRules();
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  const std::vector<std::string> good = Split(kvtest::ReadFile(file_));
  const DistressRuleTable before = DistressTypeRules;
  const size_t mode = ItemStart("DensityMode");

  struct Case {
    const char* name;
    std::string text;
    int result, loaded;
  };
  std::vector<std::string> word = good, shortFile(good.begin(), good.begin() + 2000);
  word[mode + 3] = "three";
  std::vector<std::string> other = good;
  other[0] = "optionstatusXP";
  const Case cases[] = {
      {"another keyword", Join(other), 0, 0},
      {"a word for a number", Join(word), 1, 0},
      {"a file that ends early", Join(shortFile), 1, 0},
      {"an empty file", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 77 differs from the 3 that FillRules saved for this type, so finding it afterwards shows
    // that the file's value was not taken over. Loaded starts at 1 to show that a refused file
    // clears it.
    DistressTypeRules.DensityMode[3] = 77;
    DistressConfigRead = 0;
    DistressConfigLoaded = 1;
    DistressConfigPath.clear();
    kvtest::WriteFile(file_, c.text);
    EXPECT_EQ(LoadDistressConfig(file_), c.result);
    EXPECT_EQ(DistressConfigRead, 1);  // the file opened
    EXPECT_EQ(DistressConfigLoaded, c.loaded);
    EXPECT_EQ(DistressConfigPath, file_);
    EXPECT_EQ(DistressTypeRules.DensityMode[3], 77);
    const std::vector<std::string> damaged = {"|ERROR. Invalid distress configuration file " + file_ +
                                              ". Nothing loaded."};
    // Only damage behind a recognised keyword returns 1 and is reported. Another keyword or an
    // empty file returns 0 without a message, so a caller must look at DistressConfigLoaded to
    // know whether anything was loaded.
    EXPECT_EQ(script::Messages(), c.result == 1 ? damaged : std::vector<std::string>{});
    script::ClearMessages();
    DistressTypeRules = before;
  }
  // A file that cannot be opened changes nothing at all.
  DistressConfigRead = 0;
  // Loaded at 1 and the path "kept" differ from what even an empty file leaves behind, which tells
  // a failed open from refused contents.
  DistressConfigLoaded = 1;
  DistressConfigPath = "kept";
  EXPECT_EQ(LoadDistressConfig(dir_.path() + "missing.c11"), 0);
  EXPECT_EQ(DistressConfigRead, 0);
  EXPECT_EQ(DistressConfigLoaded, 1);
  EXPECT_EQ(DistressConfigPath, "kept");
}

TEST_F(DistressConfig, ValuesReadStayInTheirRanges) {
  FillRules();
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  std::vector<std::string> tokens = Split(kvtest::ReadFile(file_));
  auto set = [&tokens](const char* item, size_t i, const char* value) { tokens[ItemStart(item) + i] = value; };
  tokens[1] = "A*name*far*longer*than*fifteen";
  set("slot open images", 2, "-40");
  set("slot open skip images", 3, "-1");
  set("DensityFeature", 0, "50");
  set("DensityFeature", 1, "-1");
  set("HotKey", 0, "256");
  set("HotKey", 1, "-3");
  set("DefaultWidth", 4, "1200");   // type 1, severity 0
  set("DefaultWidth", 5, "-12");
  set("MinimumLength", 2, "5000");
  set("SeverityColour red", 0, "300");
  set("SeverityColour blue", 1, "-7");
  kvtest::WriteFile(file_, Join(tokens));
  ASSERT_EQ(LoadDistressConfig(file_), 0);
  ASSERT_EQ(DistressConfigLoaded, 1);
  const DistressRuleTable& r = DistressTypeRules;
  // The stars become spaces and the name is cut to 15 characters, which ends it within "longer".
  EXPECT_EQ(DistressTypeNames[0], "A name far long");
  EXPECT_EQ(ActiveDistressSlots[2].OpenImage, 0);
  EXPECT_EQ(ActiveDistressSlots[3].OpenSkipImage, 0);
  EXPECT_EQ(ActiveDistressSlots[4].OpenImage, 1804);
  // Feature numbers outside 0 to 49 become 0, not the nearest limit, so 50 does not turn into 49.
  // Hot keys behave alike: 256 gives 0, not 255.
  EXPECT_EQ(r.DensityFeature[0], 0);
  EXPECT_EQ(r.DensityFeature[1], 0);
  EXPECT_EQ(r.DensityFeature[2], 47);
  EXPECT_EQ(r.HotKey[0], 0);
  EXPECT_EQ(r.HotKey[1], 0);
  // Widths, in contrast, are held to the nearest limit: 1200 gives 999 and -12 gives 0. Tokens 4
  // and 5 belong to type 1 because each type has four widths in a row.
  EXPECT_EQ(r.DefaultWidth[1][0], 999);
  EXPECT_EQ(r.DefaultWidth[1][1], 0);
  EXPECT_EQ(r.MinimumLength[2], 999);
  EXPECT_EQ(r.SeverityColour[0][0].red, 255);
  // Token 1 of a colour item is type 1 at severity 0, so the type runs faster here, whereas in
  // DefaultWidth the severity does.
  EXPECT_EQ(r.SeverityColour[1][0].blue, 0);
}

TEST_F(DistressConfig, FailedSaveSaysSoAndKeepsTheChangedFlag) {
  FillRules();
  kvtest::WriteFile(file_, "old contents");
  DistressConfigChanged = 1;
  const std::string blocked = dir_.path() + "no-such-folder/types.c11";
  EXPECT_EQ(SaveDistressConfig(blocked), 1);
  // The flag must survive a failed save, since closing the program asks about the setup only while
  // it is set.
  EXPECT_EQ(DistressConfigChanged, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. Cant save distress configuration file " + blocked + ". Make sure is not Read Only.");
  EXPECT_FALSE(FileExists(blocked));
}

TEST_F(DistressConfig, ResetGivesTheDefaultsAfterItsQuestion) {
  FillRules();
  ASSERT_EQ(SaveDistressConfig(file_), 0);
  ASSERT_EQ(LoadDistressConfig(file_), 0);
  const DistressRuleTable loaded = DistressTypeRules;
  // Raised only now, because the save above set it to 0; the end of the test needs it at 1.
  DistressConfigChanged = 1;
  const std::string question = "|Are You Sure you want to clear current distress configuration " + file_ + " ?";

  script::Push("ANSWER CANCEL");
  EXPECT_EQ(ClearDistressConfig(), 1);
  EXPECT_TRUE(DistressTypeRules == loaded);
  EXPECT_EQ(DistressConfigLoaded, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], question);

  script::Push("ANSWER OK");
  EXPECT_EQ(ClearDistressConfig(), 0);
  EXPECT_EQ(script::Messages().size(), 2u);
  const DistressRuleTable& r = DistressTypeRules;
  for (size_t t = 0; t < 50; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(DistressTypeNames[t], "");
    EXPECT_EQ(r.RequiresLength[t], 'N');
    EXPECT_EQ(r.RequiresWidth[t], 'N');
    EXPECT_EQ(r.LengthOrWidth[t], 'N');
    // The reset does not simply blank the rules: the first severity and all five locations are
    // allowed, while no pavement is.
    EXPECT_EQ(r.SeverityAllowed[t], (std::array<uint8_t, 4>{'Y', 'N', 'N', 'N'}));
    EXPECT_EQ(r.LocationAllowed[t], (std::array<uint8_t, 5>{'Y', 'Y', 'Y', 'Y', 'Y'}));
    EXPECT_EQ(r.PavementAllowed[t], (std::array<int32_t, 5>{}));
    EXPECT_EQ(r.SeverityColour[t][2], DistressColour{});
    EXPECT_EQ(r.MinimumLength[t] + r.DensityMode[t] + r.DensityFeature[t] + r.EndAtOnce[t] + r.HotKey[t], 0);
    EXPECT_EQ(r.DefaultWidth[t], (std::array<int32_t, 4>{}));
    EXPECT_EQ(r.TraceFeature[t] + r.NoCameraBox[t] + r.NoBox[t], 0);
  }
  EXPECT_EQ(DistressConfigLoaded, 0);
  EXPECT_EQ(DistressConfigRead, 0);
  // What the reset leaves alone.
  EXPECT_EQ(DistressConfigChanged, 1);
  EXPECT_EQ(DistressConfigPath, file_);
  EXPECT_EQ(SampleStartImage, 5400);
  EXPECT_EQ(CrackClassSettings[2], 6);
  EXPECT_EQ(ActiveDistressSlots[1].OpenImage, 1801);
  // Nothing loaded: no question.
  EXPECT_EQ(ClearDistressConfig(), 0);
  EXPECT_EQ(script::Messages().size(), 2u);
}

TEST(DistressMeasure, KindFollowsTheRules) {
  // This test runs outside the fixture, so it keeps the rules itself. The checks before the
  // restore are EXPECT, since a failing ASSERT would leave the function early and skip it.
  const DistressRuleTable saved = DistressTypeRules;
  struct Case {
    uint8_t lengthOrWidth, length, width;
    int kind;
  };
  // LengthOrWidth is decided first and gives 0 whatever the other two say. Otherwise both rules
  // give 1, just one gives 0 and none gives 2; upper and lower case count the same.
  const Case cases[] = {
      {'Y', 'N', 'N', 0}, {'y', 'Y', 'Y', 0}, {'N', 'Y', 'Y', 1}, {'n', 'y', 'y', 1},
      {'N', 'Y', 'N', 0}, {'N', 'N', 'Y', 0}, {'N', 'N', 'N', 2}, {0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    DistressTypeRules.LengthOrWidth[9] = c.lengthOrWidth;
    DistressTypeRules.RequiresLength[9] = c.length;
    DistressTypeRules.RequiresWidth[9] = c.width;
    EXPECT_EQ(DistressMeasureKind(9), c.kind) << c.lengthOrWidth << c.length << c.width;
  }
  EXPECT_EQ(DistressMeasureKind(-1), 2);
  EXPECT_EQ(DistressMeasureKind(50), 2);
  DistressTypeRules = saved;

  // Fields start at 130 with 13 per type, so 767 gives (767 - 130) / 13 = 49.
  EXPECT_EQ(DistressTypeFromRoadField(130), 0);
  EXPECT_EQ(DistressTypeFromRoadField(143), 1);
  EXPECT_EQ(DistressTypeFromRoadField(767), 49);
  // 131 and 779 are off the step of 13; 780 and 793 would be types 50 and 51; 0 and -13 fall on
  // the step but below the first field. For 129 integer division would round -1 / 13 to 0, so
  // looking at the quotient alone is not enough.
  for (int field : {131, 129, 0, 779, 780, 793, -13}) EXPECT_EQ(DistressTypeFromRoadField(field), -1) << field;
}

}  // namespace
