#include "platform/files.h"
#include "platform/script.h"
#include "reports/raw_file_config.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "shell/folders.h"
#include "test_util.h"

#include <sstream>
#include <vector>

using namespace kv;

namespace {

// The layout the raw file format dialog sets with its user-layout box
// cleared, row by row in the dialog's order (heading, profile LWP and RWP,
// rut LWP, RWP and CEN, image number, texture LWP, RWP and CEN).
void SetStandardLayout() {
  static constexpr int32_t kSizeStart[10][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {2, 4},
                                                {2, 6}, {4, 8}, {2, 2}, {2, 4}, {2, 6}};
  RawFileLayout.userLayout = 0;
  RawFileLayout.bytesPerRecord = 12;
  for (size_t r = 0; r < 10; ++r) RawFileLayout.rows[r] = {kSizeStart[r][0], kSizeStart[r][1], "PRFT"};
}

bool SameLayout(const RawFileLayoutSet& a, const RawFileLayoutSet& b) {
  if (a.userLayout != b.userLayout || a.bytesPerRecord != b.bytesPerRecord) return false;
  for (size_t r = 0; r < 10; ++r)
    if (a.rows[r].size != b.rows[r].size || a.rows[r].start != b.rows[r].start || a.rows[r].prefix != b.rows[r].prefix)
      return false;
  return true;
}

// A file of a user layout: the heading prefix given, everything else of its own.
std::string UserFile(const std::string& keyword, const std::string& headingPrefix) {
  return keyword + " 1 56 4 20 PRFTI 168 0 " + headingPrefix +
         " 1 24 PRFTP 1 25 PRFTP 4 0 PRFTR 4 4 PRFTR 4 8 PRFTR 2 30 PRFTT 2 32 PRFTT 2 34 PRFTT ";
}

class RawFileConfig : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = RawFileLayout;
    SetStandardLayout();
  }
  void TearDown() override {
    RawFileLayout = saved_;
    ScriptedTest::TearDown();
  }
  std::string Path(const std::string& name) const { return dir_.path() + name; }
  kvtest::TempDir dir_;
  RawFileLayoutSet saved_;
};

}  // namespace

TEST_F(RawFileConfig, StandardLayoutRoundTripsInThirtyThreeTokens) {
  const std::string path = Path("standard.c10");
  SaveSensorRawFileConfig(path);
  const std::string text = kvtest::ReadFile(path);
  EXPECT_EQ(text,
            "sensorawfile 0 12 4 8 PRFT 0 0 PRFT 1 0 PRFT 1 1 PRFT 2 2 PRFT 2 4 PRFT 2 6 PRFT 2 2 PRFT 2 4 PRFT "
            "2 6 PRFT ");
  // 33 tokens, each followed by one blank, and no line end.
  size_t blanks = 0;
  for (char c : text) blanks += c == ' ';
  EXPECT_EQ(blanks, 33u);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

  const RawFileLayoutSet standard = RawFileLayout;
  RawFileLayout.userLayout = 1;
  RawFileLayout.bytesPerRecord = 99;
  for (RawFileRow& r : RawFileLayout.rows) r = {7, 7, "PRFTX"};
  LoadSensorRawFileConfig(path);
  EXPECT_TRUE(SameLayout(RawFileLayout, standard));
  EXPECT_EQ(RawFileLayout.userLayout, 0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RawFileConfig, UserLayoutGoesToItsRows) {
  kvtest::WriteFile(Path("user.c10"), UserFile("sensorawfile", "PRFTH"));
  LoadSensorRawFileConfig(Path("user.c10"));
  const RawFileLayoutSet& l = RawFileLayout;
  EXPECT_EQ(l.userLayout, 1);
  EXPECT_EQ(l.bytesPerRecord, 56);
  struct Row { int row; int32_t size, start; const char* prefix; };
  const Row rows[] = {{6, 4, 20, "PRFTI"}, {0, 168, 0, "PRFTH"}, {1, 1, 24, "PRFTP"}, {2, 1, 25, "PRFTP"},
                      {3, 4, 0, "PRFTR"},  {4, 4, 4, "PRFTR"},   {5, 4, 8, "PRFTR"},   {7, 2, 30, "PRFTT"},
                      {8, 2, 32, "PRFTT"}, {9, 2, 34, "PRFTT"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(l.rows[size_t(r.row)].size, r.size);
    EXPECT_EQ(l.rows[size_t(r.row)].start, r.start);
    EXPECT_EQ(l.rows[size_t(r.row)].prefix, r.prefix);
  }
  // Saved again, the file is the same.
  SaveSensorRawFileConfig(Path("again.c10"));
  EXPECT_EQ(kvtest::ReadFile(Path("again.c10")), UserFile("sensorawfile", "PRFTH"));
}

TEST_F(RawFileConfig, PrefixesThatCannotNameRawFilesBecomePrft) {
  struct Case { const char* inFile; const char* loaded; };
  const Case cases[] = {
      {"PRFTA", "PRFTA"},        {"GYRO", "PRFT"},         {"prft", "PRFT"},  {"*", "PRFT"},
      {"*PRFTA", "PRFT"},        {"PRFTABCDEFGHIJ", "PRFTABC"},                // bounded to 7 characters
      {"PRFT/..", "PRFT"},       {"PRFT\\..", "PRFT"},     {"../PRFT", "PRFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inFile);
    kvtest::WriteFile(Path("p.c10"), UserFile("sensorawfile", c.inFile));
    LoadSensorRawFileConfig(Path("p.c10"));
    EXPECT_EQ(RawFileLayout.rows[0].prefix, c.loaded);
    // The long word is one token: the rows after it are not shifted.
    EXPECT_EQ(RawFileLayout.rows[1].size, 1);
    EXPECT_EQ(RawFileLayout.rows[1].start, 24);
    EXPECT_EQ(RawFileLayout.rows[9].prefix, "PRFTT");
  }
  // An empty prefix is saved as "*" and loads as "PRFT".
  RawFileLayout.rows[0].prefix.clear();
  SaveSensorRawFileConfig(Path("empty.c10"));
  EXPECT_NE(kvtest::ReadFile(Path("empty.c10")).find(" 168 0 * 1 24 PRFTP "), std::string::npos);
  LoadSensorRawFileConfig(Path("empty.c10"));
  EXPECT_EQ(RawFileLayout.rows[0].prefix, "PRFT");
}

TEST_F(RawFileConfig, FirstWordDecides) {
  struct Case { const char* keyword; bool loads; };
  const Case cases[] = {{"sensorawfile", true}, {"SENSORAWFILE", true}, {"SensoRawFile", true},
                        {"optionssenso", false}, {"sensor", false},     {"sensorawfiles", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    SetStandardLayout();
    script::ClearMessages();
    kvtest::WriteFile(Path("k.c10"), UserFile(c.keyword, "PRFTH"));
    EXPECT_EQ(LoadSensorRawFileConfig(Path("k.c10")), 0);
    EXPECT_EQ(RawFileLayout.userLayout, c.loads ? 1 : 0);
    EXPECT_EQ(RawFileLayout.bytesPerRecord, c.loads ? 56 : 12);
    if (c.loads) {
      EXPECT_TRUE(script::Messages().empty());
    } else {
      EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Invalid Sensor Raw Configuration File"});
      EXPECT_EQ(RawFileLayout.rows[0].prefix, "PRFT");
    }
  }
}

TEST_F(RawFileConfig, MissingFileAndEarlyEnd) {
  // A missing file changes nothing and says nothing.
  const RawFileLayoutSet before = RawFileLayout;
  LoadSensorRawFileConfig(Path("none.c10"));
  EXPECT_TRUE(SameLayout(RawFileLayout, before));
  EXPECT_TRUE(script::Messages().empty());
  // A file that ends early keeps the values after its end, and every prefix
  // is still checked.
  RawFileLayout.rows[9].prefix = "GYRO";
  kvtest::WriteFile(Path("short.c10"), "SENSORAWFILE 1 56 4 20");
  LoadSensorRawFileConfig(Path("short.c10"));
  EXPECT_EQ(RawFileLayout.userLayout, 1);
  EXPECT_EQ(RawFileLayout.bytesPerRecord, 56);
  EXPECT_EQ(RawFileLayout.rows[6].size, 4);
  EXPECT_EQ(RawFileLayout.rows[6].start, 20);
  EXPECT_EQ(RawFileLayout.rows[0].size, 0);
  EXPECT_EQ(RawFileLayout.rows[3].start, 2);
  EXPECT_EQ(RawFileLayout.rows[9].prefix, "PRFT");
  // A save that cannot be made leaves no file and shows nothing.
  SaveSensorRawFileConfig(Path("no/such/folder.c10"));
  EXPECT_FALSE(FileExists(Path("no/such/folder.c10")));
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RawFileConfig, UserLayoutLastsUntilRawProcessingStarts) {
  const std::string savedPath = SetPath;
  const int32_t savedCount = RoadSectionCount;
  SetPath = dir_.path();
  RoadSectionCount = 0;
  MakeFolder(dir_.path() + "1");
  kvtest::WriteFile(Path("user.c10"), UserFile("sensorawfile", "PRFTH"));
  LoadSensorRawFileConfig(Path("user.c10"));
  // Loading a set's van options (here without "options.set", which would
  // otherwise give the plain 12-byte layout) leaves the user layout alone.
  EXPECT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(RawFileLayout.userLayout, 1);
  EXPECT_EQ(RawFileLayout.bytesPerRecord, 56);
  EXPECT_EQ(RawFileLayout.rows[6].start, 20);
  EXPECT_EQ(RawFileLayout.rows[0].prefix, "PRFTH");
  // Raw processing starts from the van's own layouts.
  StartRawSensorProcessing();
  EXPECT_EQ(RawFileLayout.userLayout, 0);
  EXPECT_EQ(RawFileLayout.rows[0].size, 0);
  EXPECT_EQ(RawFileLayout.rows[0].start, 0);
  for (const RawFileRow& r : RawFileLayout.rows) EXPECT_EQ(r.prefix, "PRFT");
  SetPath = savedPath;
  RoadSectionCount = savedCount;
}
