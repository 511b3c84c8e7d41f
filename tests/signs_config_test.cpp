// The sign item configuration file (.c13): texts as tokens, small values,
// the keyword, long items started in an earlier run, the panel's folder
// texts, hand-edited tokens, a failed save and Clear.
#include "signs/config.h"
#include "signs/services.h"

#include "app/main_window.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/settings.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QMainWindow>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Exercises saving, loading and clearing the sign item configuration through the program's global
// tables, both as values in memory and as raw tokens on disk. A typical test fills the globals,
// saves to file_, checks or patches the tokens, resets or overwrites the globals and loads again,
// so that what is found afterwards must have come from the file. Tokens are found by position, so
// the block constants have to agree with the order and size of the blocks a save writes. Where a
// call puts a question or opens a file dialog, the answer is queued before the call.
class SignConfig : public kvtest::ScriptedTest {
 protected:
  // The globals outlive the test object, so they are emptied here; items of one test would
  // otherwise show up in the next.
  void SetUp() override {
    ScriptedTest::SetUp();
    ResetConfig();
    file_ = dir_.path() + "items.c13";
  }
  // Runs in the reverse order of SetUp: the sign globals are emptied first, then the base class
  // takes down its own part.
  void TearDown() override {
    ResetConfig();
    ScriptedTest::TearDown();
  }
  // What a fresh run of the program starts with.
  static void ResetConfig() {
    // Assigning an empty table also sets ItemLong to 0, which is neither 'N' nor 'Y'. The first
    // test relies on it when it expects "0" for the untouched item 2.
    SignItemTable = {};
    for (auto& list : SignAttributeLists) list = {};
    SignPanelFolderTexts = {};
    SignConfigPath.clear();
    SignConfigPresent = SignConfigLoaded = SignSetupChanged = 0;
  }
  // The tokens of the saved file.
  std::vector<std::string> SavedTokens() {
    std::vector<std::string> out;
    const std::string text = kvtest::ReadFile(file_);
    // The pieces are seen as views, so each is copied into a string of its own before the local
    // text goes away.
    for (std::string_view t : SplitWhiteSpaceTokens(text)) out.emplace_back(t);
    return out;
  }
  // Puts a blank behind each token, the last one included, as a save does. A token must hold no
  // white space itself, or it would split and shift the places of those behind it.
  void WriteTokens(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& t : tokens) text += t + " ";
    kvtest::WriteFile(file_, text);
  }

  kvtest::TempDir dir_;
  std::string file_;
};

// Places of blocks in the token list (0 is the keyword).
constexpr size_t kNames = 1, kCodes = 1001, kLongs = 2001, kLists = 4001, kDefaults = 4361;
// Between the defaults and the folder texts lie 18 fields of 1000 items, two blocks of 1000, one
// of 301 and 2000 tokens for legends and comments: 4361 + 22301 = 26662.
constexpr size_t kFolders = kDefaults + 18000 + 1000 + 1000 + 301 + 2000;

TEST_F(SignConfig, TextsBecomeOneTokenAndComeBack) {
  SignItemTable[0].ItemName = "Stop Ahead";
  // An empty text still needs a token, or later ones would move up one place; it goes out as a
  // lone "*".
  SignItemTable[0].ItemCode = "";
  SignItemTable[0].ItemLong = 'N';
  SignItemTable[1].ItemName = "Yield";
  SignItemTable[1].ItemCode = "R1-2";
  SignItemTable[1].ItemLong = 'Y';
  // Each white space character turns into one "*", so the double blank survives, while the tab
  // comes back as a plain blank.
  SignItemTable[1].ItemLegend = "YIELD  TO\tTRAFFIC";
  SignAttributeLists[kAttrFgnColor][0] = "Red";
  SignAttributeLists[kAttrFgnColor][1] = "Dark Red";
  SignAttributeLists[kAttrWidth][0] = "24";
  SignSetupChanged = 1;
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  EXPECT_EQ(SignSetupChanged, 0);

  const std::vector<std::string> tokens = SavedTokens();
  // 26662 tokens up to the folder texts, the 2 folder texts and 3000 more make 29664. A block of
  // the wrong length stops the test here, before the places below would mislead.
  ASSERT_EQ(tokens.size(), kFolders + 2 + 3000);
  EXPECT_EQ(tokens[0], "optionssigns");
  EXPECT_EQ(tokens[kNames], "Stop*Ahead");
  EXPECT_EQ(tokens[kNames + 2], "*");
  EXPECT_EQ(tokens[kCodes], "*");
  EXPECT_EQ(tokens[kCodes + 1], "R1-2");
  // The letter is stored as its character number: 78 for 'N', 89 for 'Y'.
  EXPECT_EQ(tokens[kLongs], "78");
  EXPECT_EQ(tokens[kLongs + 1], "89");
  EXPECT_EQ(tokens[kLongs + 2], "0");
  EXPECT_EQ(tokens[kLists + 1], "Dark*Red");
  // Each list takes 20 places and the width list is the fourth, so its first value sits at 4001 +
  // 60 = 4061.
  EXPECT_EQ(tokens[kLists + 3 * 20], "24");
  EXPECT_EQ(tokens[kDefaults], "48");
  // One blank after every token, no line breaks.
  const std::string text = kvtest::ReadFile(file_);
  EXPECT_EQ(text.substr(0, 24), "optionssigns Stop*Ahead ");
  EXPECT_EQ(text.back(), ' ');
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

  ResetConfig();
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[0].ItemName, "Stop Ahead");
  EXPECT_EQ(SignItemTable[0].ItemCode, "");
  EXPECT_EQ(SignItemTable[0].ItemLong, 'N');
  EXPECT_EQ(SignItemTable[1].ItemLong, 'Y');
  EXPECT_EQ(SignItemTable[1].ItemLegend, "YIELD  TO TRAFFIC");
  EXPECT_EQ(SignAttributeLists[kAttrFgnColor][1], "Dark Red");
  EXPECT_EQ(SignAttributeLists[kAttrWidth][0], "24");
  EXPECT_EQ(SignConfigPath, file_);
  EXPECT_EQ(SignConfigLoaded, 1);
  EXPECT_EQ(SignConfigPresent, 1);
}

// Small values go out with 48 added and come back with 48 taken off: 3 is written as 51 and 7 as
// 55. The patched 40 would give -8 and is read as 0.
TEST_F(SignConfig, SmallValuesBelowTheirOffsetReadAsZero) {
  SignItemTable[1].ItemDefaults[kAttrBckColor] = 3;
  SignItemTable[2].ItemDefaults[kAttrTypePost] = 7;  // the file lists TypePost after Reflectivity
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  std::vector<std::string> tokens = SavedTokens();
  EXPECT_EQ(tokens[kDefaults + 1000 + 1], "51");
  // Defaults are laid out field by field with 1000 items each, so item 2 of the eleventh field is
  // 10002 places behind the first.
  EXPECT_EQ(tokens[kDefaults + 10 * 1000 + 2], "55");
  tokens[kDefaults] = "40";  // a hand-edited FgnColor default of item 0
  WriteTokens(tokens);
  // The table is not reset here, so it gets values unlike the expected ones; a load that skipped
  // these fields would then be noticed.
  SignItemTable[0].ItemDefaults[kAttrFgnColor] = 9;
  SignItemTable[1].ItemDefaults[kAttrBckColor] = 0;
  SignItemTable[2].ItemDefaults[kAttrTypePost] = 0;
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[0].ItemDefaults[kAttrFgnColor], 0);
  EXPECT_EQ(SignItemTable[1].ItemDefaults[kAttrBckColor], 3);
  EXPECT_EQ(SignItemTable[2].ItemDefaults[kAttrTypePost], 7);
}

// The first token decides whether the rest is read. With another word there the load still returns
// 0 and sets the path and SignConfigLoaded, but leaves the items alone and SignConfigPresent at 0.
TEST_F(SignConfig, KeywordInAnyCaseAnotherWordReadsNothingButIsRemembered) {
  SignItemTable[4].ItemName = "Curve";
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  std::vector<std::string> tokens = SavedTokens();
  tokens[0] = "OPTIONSSIGNS";
  WriteTokens(tokens);
  SignItemTable[4].ItemName.clear();
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[4].ItemName, "Curve");
  EXPECT_EQ(SignConfigPresent, 1);

  tokens[0] = "printcfgsign";
  // Without this changed name, a load that read on past the wrong keyword could not be told by its
  // own value.
  tokens[kNames + 4] = "Other";
  WriteTokens(tokens);
  ResetConfig();
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[4].ItemName, "");
  EXPECT_EQ(SignConfigPresent, 0);
  EXPECT_EQ(SignConfigLoaded, 1);
  EXPECT_EQ(SignConfigPath, file_);

  // A file that cannot be opened changes nothing.
  ResetConfig();
  // The result is 0 here as well, so only the flag and the path tell a missing file from one that
  // was read.
  ASSERT_EQ(LoadSignsConfig(dir_.path() + "none.c13"), 0);
  EXPECT_EQ(SignConfigLoaded, 0);
  EXPECT_EQ(SignConfigPath, "");
}

TEST_F(SignConfig, StartedLongItemIsBackAfterANewRun) {
  // A reference into the table, not a copy: ResetConfig empties guard too, and back below names
  // the same element.
  SignItem& guard = SignItemTable[7];
  guard.ItemName = "Guard Rail";
  guard.ItemLong = 'Y';
  guard.ItemStarted = 1;
  guard.ItemStartSet = 2;
  guard.ItemStartImage = 5400;
  guard.ItemStartLatitude = 30.123456;
  guard.ItemStartLongitude = -97.654321;
  guard.ItemStartMilepoint = 3.5;  // kept in memory only
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  ResetConfig();
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  const SignItem& back = SignItemTable[7];
  EXPECT_EQ(back.ItemStarted, 1);
  EXPECT_EQ(back.ItemStartSet, 2);
  EXPECT_EQ(back.ItemStartImage, 5400);
  EXPECT_DOUBLE_EQ(back.ItemStartLatitude, 30.123456);
  EXPECT_DOUBLE_EQ(back.ItemStartLongitude, -97.654321);
  EXPECT_EQ(back.ItemStartMilepoint, 0.0);

  // Negative start images and sets read as 0.
  std::vector<std::string> tokens = SavedTokens();
  // Start images are the second block of 1000 behind the defaults, so item 7 is at 4361 + 19000 +
  // 7 = 23368. The table still holds 5400 from the load above, so a 0 must come from the -30.
  tokens[kDefaults + 18000 + 1000 + 7] = "-30";
  tokens.back() = "-4";
  // The last 1000 tokens are the start sets in item order: place 7 among them is item 7, and the
  // very last is item 999.
  tokens[tokens.size() - 1000 + 7] = "-2";
  WriteTokens(tokens);
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[7].ItemStartImage, 0);
  EXPECT_EQ(SignItemTable[7].ItemStartSet, 0);
  EXPECT_EQ(SignItemTable[999].ItemStartSet, 0);
}

// Unless its blank became "*", "my images" would make two tokens and push the values behind it out
// of place. The latitude of 29.5, which is stored after the folder texts, checks that they still
// line up.
TEST_F(SignConfig, FolderTextWithABlankComesBackWhole) {
  SignPanelFolderTexts = {"c:\\my images\\", "d:\\road\\"};
  SignItemTable[0].ItemStartLatitude = 29.5;
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  const std::vector<std::string> tokens = SavedTokens();
  EXPECT_EQ(tokens[kFolders], "c:\\my*images\\");
  EXPECT_EQ(tokens[kFolders + 1], "d:\\road\\");  // a folder without blanks is written as before
  ResetConfig();
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignPanelFolderTexts[0], "c:\\my images\\");
  EXPECT_EQ(SignPanelFolderTexts[1], "d:\\road\\");
  EXPECT_DOUBLE_EQ(SignItemTable[0].ItemStartLatitude, 29.5);

  // Empty folder texts are a lone "*" and read back empty.
  SignPanelFolderTexts = {};
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  EXPECT_EQ(SavedTokens()[kFolders], "*");
  // Filled on purpose, so that the empty text afterwards must come from the "*" in the file.
  SignPanelFolderTexts = {"x", "y"};
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignPanelFolderTexts[0], "");
}

// The loader cuts each text to its field: 20 characters for a name or code, 9 for a list value, 10
// for comments, 150 for a legend and 100 for a folder text.
TEST_F(SignConfig, HandEditedTokensAreCutToTheirFields) {
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  std::vector<std::string> tokens = SavedTokens();
  tokens[kNames] = std::string(30, 'N');
  tokens[kCodes] = std::string(25, 'C');
  tokens[kLists] = "VeryLongValueName";
  tokens[kFolders - 1000] = "Comments*too*long";
  tokens[kFolders - 2000] = std::string(200, 'L');
  tokens[kFolders] = std::string(150, 'F');
  WriteTokens(tokens);
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  EXPECT_EQ(SignItemTable[0].ItemName, std::string(20, 'N'));
  EXPECT_EQ(SignItemTable[0].ItemCode, std::string(20, 'C'));
  EXPECT_EQ(SignAttributeLists[0][0], "VeryLongV");
  EXPECT_EQ(SignItemTable[0].ItemComments, "Comments t");
  EXPECT_EQ(SignItemTable[0].ItemLegend, std::string(150, 'L'));
  EXPECT_EQ(SignPanelFolderTexts[0], std::string(100, 'F'));
}

// A save that fails returns 1, shows one message with the path and leaves SignSetupChanged set, so
// the set-up still counts as unsaved.
TEST_F(SignConfig, FailedSaveSaysSoAndKeepsTheChangedFlag) {
  SignSetupChanged = 1;
  const std::string blocked = dir_.path() + "no-such-folder/items.c13";
  EXPECT_EQ(SaveSignsConfig(blocked), 1);
  EXPECT_EQ(SignSetupChanged, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. Cant save signs configuration file " + blocked + ". Make sure is not Read Only.");
}

TEST_F(SignConfig, ClearAsksEmptiesTheItemsAndKeepsTheLists) {
  SignItemTable[3].ItemName = "Speed 55";
  SignItemTable[3].ItemLong = 'Y';
  SignItemTable[3].ItemCost = 120;
  SignItemTable[3].ItemStarted = 1;
  SignItemTable[3].ItemStartImage = 900;
  SignItemTable[3].ItemDefaults[kAttrMaterial] = 2;
  SignAttributeLists[kAttrMaterial][2] = "Aluminum";
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  // The load sets the path that the question names and the loaded flag; without that flag Clear
  // does not ask, as the end of the test shows.
  ASSERT_EQ(LoadSignsConfig(file_), 0);
  const std::string question = "|Are You Sure you want to clear current inventory/signs configuration " + file_ + " ?";

  script::Push("ANSWER CANCEL");
  EXPECT_EQ(ClearSignsConfig(), 1);
  EXPECT_EQ(SignItemTable[3].ItemName, "Speed 55");
  EXPECT_EQ(SignConfigLoaded, 1);

  script::Push("ANSWER OK");
  EXPECT_EQ(ClearSignsConfig(), 0);
  // Two messages, because the question was put once for Cancel and once for OK.
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], question);
  for (const SignItem& it : SignItemTable) {
    EXPECT_EQ(it.ItemName, "");
    // A cleared item holds 'N', unlike one from ResetConfig, which holds 0.
    EXPECT_EQ(it.ItemLong, 'N');
    EXPECT_EQ(it.ItemCost, 0);
    EXPECT_EQ(it.ItemStarted, 0);
    EXPECT_EQ(it.ItemStartImage, 0);
    EXPECT_EQ(it.ItemDefaults[kAttrMaterial], 0);
  }
  EXPECT_EQ(SignAttributeLists[kAttrMaterial][2], "Aluminum");
  EXPECT_EQ(SignConfigLoaded, 0);
  EXPECT_EQ(SignConfigPresent, 1);

  // With nothing loaded yet there is no question.
  ResetConfig();
  EXPECT_EQ(ClearSignsConfig(), 0);
  EXPECT_EQ(script::Messages().size(), 2u);
}

// The menu's load and save of the item configuration go through the
// configuration file dialogs, which keep the name for the options; closing
// the program with an unsaved set-up asks first, and Cancel keeps it running.
TEST_F(SignConfig, MenuLoadAndSaveAndTheQuestionAtClosing) {
  QMainWindow window;
  // The window lives on this test's stack, so the old handle is kept and put back at the end;
  // otherwise the global would point to a window that is gone.
  const WindowHandle saved = MainWindowHandle;
  const std::string dataPath = DataPath, name = SignConfigFileName;
  MainWindowHandle = &window;
  DataPath = dir_.path();
  SignItemTable[2].ItemName = "Keep Right";
  ASSERT_EQ(SaveSignsConfig(file_), 0);
  SignItemTable[2].ItemName.clear();

  script::Push("FILE " + file_);
  MainWindowCommand(40135);
  EXPECT_EQ(SignItemTable[2].ItemName, "Keep Right");
  // The option keeps the bare file name, without the folder.
  EXPECT_EQ(SignConfigFileName, "items.c13");
  const std::string copy = dir_.path() + "copy.c13";
  script::Push("FILE " + copy);
  MainWindowCommand(40136);
  // Nothing changed between load and save, so the copy must match byte for byte.
  EXPECT_EQ(kvtest::ReadFile(copy), kvtest::ReadFile(file_));
  EXPECT_EQ(SignConfigFileName, "copy.c13");

  // Set by hand, because a successful save leaves the flag at 0 and closing would have nothing to
  // ask about.
  SignSetupChanged = 1;
  script::Push("PRESS 2");
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(DbErrorText, "Signs Setup Not Saved.");
  EXPECT_EQ(MainWindowHandle, &window);
  EXPECT_EQ(SignSetupChanged, 1);
  SignSetupChanged = 0;
  MainWindowHandle = saved;
  DataPath = dataPath;
  SignConfigFileName = name;
}

}  // namespace
