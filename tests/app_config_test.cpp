// The main configuration file: the token search, the set, image-log and
// district entries, and the "Data/Image Path" dialog.
#include "app/district_config.h"
#include "app/location_db.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "app/location_db.h"
#include "shell/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/services.h"

#include <cstdio>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

// The tests look up folders in TARVEN32.INI and check the return code, the folder found and the
// message left on the panel. They build up from the token search and the reading of one value to
// whole set, image-log and district lookups, and end with the path mode dialog. The fixture keeps
// the data folder, the program folder and drives D and E apart, so a resulting path shows where it
// came from. Dialogs are answered by script lines, which must be queued before the call that opens
// the dialog.
bool AppConfigPanelProc(Dialog&, DlgMsg, int, int) { return false; }

// The template is static, so the reference stays valid after the call. Its one edit control, 1892,
// is the line that Status reads.
const DialogTemplate& AppConfigPanelTemplate() {
  static const DialogTemplate t{"DIGITIZE_CONTROL", "", 200, 40, {{Ctl::Edit, 1892, "", 4, 4, 190, 12}}};
  return t;
}

// A stand-in image control panel with its status line, and a data folder
// holding the fixture configuration; drives D and E are folders here.
class ConfigFileTest : public kvtest::ScriptedTest {
 protected:
  TempDir data, program, driveD, driveE;
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = data.path();
    ProgramFolder = program.path();
    SetDriveFolder('D', driveD.path());
    SetDriveFolder('E', driveE.path());
    // A copy is used so that a test can overwrite or delete the file without touching the shared
    // fixture.
    WriteFile(data.path() + "TARVEN32.INI", ReadFile(std::string(KV_TEST_DATA) + "config/TARVEN32.INI"));
    // The panel must exist before any lookup, since the tests read the error messages from it.
    DigitizePanelHandle = CreateModelessDialog(nullptr, AppConfigPanelTemplate(), AppConfigPanelProc);
    PathMode = 0;
  }
  void TearDown() override {
    DestroyDialog(DigitizePanelHandle);
    // Cleared before the messages are pumped, so that code run by them finds no panel instead of a
    // destroyed one.
    DigitizePanelHandle = nullptr;
    Pump();
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  std::string Status() const { return DigitizePanelHandle->GetText(1892); }
};

// Runs the search on a temporary file and returns what is still unread, which shows exactly where
// the search left the file position.
std::string SeekIn(const std::string& text, const std::string& token, int& result) {
  TempDir dir;
  WriteFile(dir.path() + "f", text);
  // Binary mode hands over carriage returns and Ctrl-Z as plain bytes on every platform.
  FILE* f = std::fopen((dir.path() + "f").c_str(), "rb");
  result = SeekToken(f, token);
  std::string rest;
  for (int c; (c = std::fgetc(f)) != EOF;) rest += char(c);
  std::fclose(f);
  return rest;
}

}  // namespace

// The token is compared with the latest characters at each step, so "ab" is found in "aab"
// although the first "a" does not lead to a match. 0 means found and 3 not found. An empty token
// gives 3 and reads nothing, while a failed search has read up to the end or past the Ctrl-Z.
TEST(SeekToken, FindsTheLastCharactersReadIgnoringCase) {
  struct Case {
    const char* text;
    const char* token;
    int result;
    const char* rest;  // what follows the token
  } cases[] = {
      {"[sensor_data]\r\n001=x", "[SENSOR_DATA]", 0, "\r\n001=x"},
      {"0015=a\r\n001=b", "001", 0, "5=a\r\n001=b"},  // inside a longer key
      {"x=001\r\n[S]\r\n001=b", "001", 0, "\r\n[S]\r\n001=b"},  // inside a value
      {"District10=a", "District1", 0, "0=a"},
      {"abc", "abd", 3, ""},
      {"ab\x1a" "abd", "abd", 3, "abd"},  // Ctrl-Z ends the search
      {"abc", "", 3, "abc"},
      {"", "a", 3, ""},
      {"aab", "ab", 0, ""},
  };
  for (const Case& c : cases) {
    // No row expects -2, so a result that was never set is noticed.
    int result = -2;
    const std::string rest = SeekIn(c.text, c.token, result);
    EXPECT_EQ(result, c.result) << c.text << " / " << c.token;
    EXPECT_EQ(rest, c.rest) << c.text << " / " << c.token;
  }
}

// Reading skips leading blanks and stops at the line end or Ctrl-Z, but keeps a comment. Making
// the folder cuts at the semicolon and adds a backslash unless one is there: "D:\A\B;c" becomes
// "D:\A\B\", and an empty value becomes a lone backslash.
TEST(ConfigValue, BlanksAndComments) {
  struct Case {
    const char* line;
    const char* value;
    const char* folder;
  } cases[] = {
      {"   D:\\A\\B;c\r\nnext", "D:\\A\\B;c", "D:\\A\\B\\"},
      {"D:\\A ; comment\n", "D:\\A ; comment", "D:\\A \\"},  // the blank before ";" stays
      {"D:\\A\\", "D:\\A\\", "D:\\A\\"},
      {"\r\n", "", "\\"},
      {"a b\x1a" "c", "a b", "a b\\"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.path() + "f", c.line);
    FILE* f = std::fopen((dir.path() + "f").c_str(), "rb");
    const std::string value = ReadConfigValue(f);
    std::fclose(f);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(ConfigValueFolder(value), c.folder);
  }
  TempDir dir;
  WriteFile(dir.path() + "f", std::string(600, 'x'));
  FILE* f = std::fopen((dir.path() + "f").c_str(), "rb");
  // With no line end in 600 characters, the value stops at its limit of 451 and the rest stays
  // unread.
  EXPECT_EQ(ReadConfigValue(f).size(), 451u);
  std::fclose(f);
}

// The set number is searched as three digits, so set 9 is looked for as 009. An entry with an
// empty value, as for set 3, still counts as found and gives "/".
TEST_F(ConfigFileTest, SetEntries) {
  struct Case {
    int32_t set;
    const char* section;
    std::string folder;  // empty: not found
    std::string status;
  } cases[] = {
      // The key of set 1 is found first inside "0015".
      {1, "[SENSOR_DATA]", driveD.path() + "SURVEY/LONG/", ""},
      {2, "[SENSOR_DATA]", driveD.path() + "SURVEY/TWO/", ""},
      {3, "[SENSOR_DATA]", "/", ""},
      // Only in a later section, still found.
      {4, "[SENSOR_DATA]", driveE.path() + "IMAGES/", ""},
      {1, "[IMAGELOG_SURFACE]", driveD.path() + "SURVEY/LINE /", ""},
      {9, "[SENSOR_DATA]", "", "ERROR. Can not find set 009 in [SENSOR_DATA]. File TARVEN32.INI"},
      {1, "[IMAGELOG_ROADWAY_360]", "", "ERROR. Can not find [IMAGELOG_ROADWAY_360] in TARVEN32.INI"},
  };
  for (const Case& c : cases) {
    // Without this, a successful row would see the message of an earlier failure where it expects
    // none.
    DigitizePanelHandle->SetText(1892, "");
    // A failed lookup must leave the caller's string as it was, and this marker shows it.
    std::string out = "unchanged";
    const int result = FindSetPathInIni(c.set, c.section, out);
    EXPECT_EQ(result, c.folder.empty() ? 1 : 0) << c.set << c.section;
    EXPECT_EQ(out, c.folder.empty() ? "unchanged" : c.folder) << c.set << c.section;
    EXPECT_EQ(Status(), c.status) << c.set << c.section;
  }
}

// The key is present but no equals sign follows it, which fails with a message of its own and not
// as a missing set.
TEST_F(ConfigFileTest, KeyWithoutEqualsSign) {
  WriteFile(data.path() + "TARVEN32.INI", "[SENSOR_DATA]\r\n007 D:\\X\r\n");
  std::string out;
  EXPECT_EQ(FindSetPathInIni(7, "[SENSOR_DATA]", out), 1);
  EXPECT_EQ(Status(), "ERROR. Can not find = in 007");
}

TEST_F(ConfigFileTest, ProgramFolderIsTheSecondPlace) {
  std::remove((data.path() + "TARVEN32.INI").c_str());
  // The lower-case file name is found as well, so the lookup does not depend on the case of the
  // name. Bare line feeds are accepted too.
  WriteFile(program.path() + "tarven32.ini", "[SENSOR_DATA]\n002=D:\\P\n");
  std::string out;
  EXPECT_EQ(FindSetPathInIni(2, "[SENSOR_DATA]", out), 0);
  EXPECT_EQ(out, driveD.path() + "P/");
}

TEST_F(ConfigFileTest, MissingAndEmptyFiles) {
  std::remove((data.path() + "TARVEN32.INI").c_str());
  std::string out = "unchanged";
  EXPECT_EQ(FindSetPathInIni(1, "[SENSOR_DATA]", out), 1);
  // When neither folder has the file, the message is just the path of the last place tried, the
  // program folder.
  EXPECT_EQ(Status(), program.path() + "TARVEN32.INI");
  EXPECT_EQ(OpenDistrictDatabase(1), 1);
  EXPECT_EQ(Status(), program.path() + "TARVEN32.INI");
  // Mode 1 sends the image-log lookup to the configuration file, so it now fails for the same
  // reason as the set lookup.
  PathMode = 1;
  EXPECT_EQ(FindImageLogPath(1, "[IMAGELOG_ROADWAY]", out), 1);
  EXPECT_EQ(out, "unchanged");

  // An empty file counts as present: the error now names the section that was not found, and a
  // different one for each kind of lookup.
  WriteFile(data.path() + "TARVEN32.INI", "");
  EXPECT_EQ(FindSetPathInIni(1, "[SENSOR_DATA]", out), 1);
  EXPECT_EQ(Status(), "ERROR. Can not find [SENSOR_DATA] in TARVEN32.INI");
  EXPECT_EQ(OpenDistrictDatabase(1), 1);
  EXPECT_EQ(Status(), "ERROR. Can not find [DATA_ROAD] in TARVEN32.INI");
}

// In mode 0 the configuration is not consulted: the log files of a set are expected in a subfolder
// of the data folder named by its number. Set 0 succeeds at once and leaves the string alone.
TEST_F(ConfigFileTest, ImageLogFolderWithOneDataFolder) {
  std::string out = "unchanged";
  EXPECT_EQ(FindImageLogPath(0, "[IMAGELOG_ROADWAY]", out), 0);
  EXPECT_EQ(out, "unchanged");
  EXPECT_EQ(FindImageLogPath(5, "[IMAGELOG_ROADWAY]", out), 1);
  EXPECT_EQ(Status(), "ERROR. Cant find image log files in " + data.path() + " for set 5");
  MakeFolder(data.path() + "5");
  // An empty file is enough, since only its presence counts.
  WriteFile(data.path() + "5/LOG_3.005", "");
  EXPECT_EQ(FindImageLogPath(5, "[IMAGELOG_ROADWAY]", out), 0);
  // The result is the data folder itself, not its subfolder "5".
  EXPECT_EQ(out, data.path());
  PathMode = 1;
  EXPECT_EQ(FindImageLogPath(4, "[IMAGELOG_ROADWAY]", out), 0);
  EXPECT_EQ(out, driveE.path() + "IMAGES/");
}

TEST_F(ConfigFileTest, DistrictDatabase) {
  // District 1's key is found at the start of District10's. The file is
  // then read from the program folder, as the data folder changes.
  WriteFile(program.path() + "TARVEN32.INI", ReadFile(data.path() + "TARVEN32.INI"));
  MakeFolder(driveD.path() + "DIST10");
  MakeFolder(driveD.path() + "DIST3");
  // The two files get different record counts, one for DIST1 and two for DIST3, so the count shows
  // which one is loaded. Only record 0 has set 4, which the filter at the end relies on.
  RoadSectionCount = 2;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[1] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 4;
  WriteRoadSectionFile(driveD.path() + "DIST10/DIST1.SEC", 0, 1, kSecFull);
  WriteRoadSectionFile(driveD.path() + "DIST3/DIST3.SEC", 0, 2, kSecFull);
  // Any non-zero value would do: opening a district must put the current set back to 0.
  CurrentSet = 7;
  script::Push("PRESS 7");  // no filters
  EXPECT_EQ(OpenDistrictDatabase(1), 0);
  EXPECT_EQ(DataPath, driveD.path() + "DIST10/");
  EXPECT_EQ(RoadSectionDbName, "DIST1.SEC");
  EXPECT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(CurrentSet, 0);

  // Cancelling the filters keeps the loaded table under its own name.
  script::Push("PRESS 2");
  EXPECT_EQ(OpenDistrictDatabase(3), 1);
  // The data path must stay with the old table too, or a later save would pair DIST1.SEC with the
  // folder of district 3.
  EXPECT_EQ(DataPath, driveD.path() + "DIST10/");
  EXPECT_EQ(RoadSectionDbName, "DIST1.SEC");
  EXPECT_EQ(RoadSectionCount, 1);

  script::Push("PRESS 7");
  EXPECT_EQ(OpenDistrictDatabase(3), 0);
  EXPECT_EQ(RoadSectionDbName, "DIST3.SEC");
  EXPECT_EQ(RoadSectionCount, 2);

  // A filter that keeps part of the district's file: the table is "*", so
  // the save asks for a name instead of proposing DIST3.SEC.
  for (const char* line : {"PRESS 1", "SELECT 1263 41", "PRESS 1", "SET 1264 4", "SET 1265 4", "PRESS 1", "PRESS 7"})
    script::Push(line);
  EXPECT_EQ(OpenDistrictDatabase(3), 0);
  EXPECT_EQ(RoadSectionDbName, "*");
  // Of the two records in the file, the filter keeps the one with set 4 and drops the one with set
  // 0.
  EXPECT_EQ(RoadSectionCount, 1);
}

// Button 1 accepts and button 2 cancels. In the last row the choice 2365 is checked and then
// cancelled, so the mode stays 0 and the cancelled flag becomes 1.
TEST_F(ConfigFileTest, WhichPathDialog) {
  struct Case {
    int32_t before;
    std::vector<std::string> lines;
    int32_t after;
    int32_t cancelled;
  } cases[] = {
      {0, {"CHECK 2365 1", "PRESS 1"}, 1, 0},
      {7, {"PRESS 1"}, 1, 0},  // any non-zero mode opens as 1
      {1, {"CHECK 2364 1", "PRESS 1"}, 0, 0},
      {0, {"CHECK 2365 1", "PRESS 2"}, 0, 1},
  };
  for (const Case& c : cases) {
    // The dialog takes its first selection from this value, so it must be set before opening: 7
    // accepted without a change comes back as 1.
    PathMode = c.before;
    // The whole script is queued first, because the modal call below does not return until the
    // dialog closes.
    for (const std::string& l : c.lines) script::Push(l);
    RunModalDialog(nullptr, WhichPathTemplate(), WhichPathDlgProc);
    EXPECT_EQ(PathMode, c.after);
    EXPECT_EQ(WhichPathCancelled, c.cancelled);
  }
}
