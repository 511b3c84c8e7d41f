// The Distress menu of the main window and the question about an unsaved
// distress setup when the program closes.
#include "app/main_window.h"
#include "app/options.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "roaddb/config_dialogs.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"
#include "unsaved_work.h"

using namespace kv;

namespace {

class DistressMenu : public kvtest::ScriptedTest {
 protected:
  // The folder globals are saved before they are pointed at the temporary folder, and
  // InitOptionSettings runs after that change. TearDown repeats the call once the old folders are
  // back.
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    ProgramFolder = DataPath = dir_.path();
    InitOptionSettings();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    DistressConfigChanged = DistressConfigLoaded = DistressConfigRead = 0;
  }
  void TearDown() override {
    if (MainWindowHandle) {
      // Closing with the changed flag at 1 brings up the save question, for which no answer is
      // queued here, so the flag is dropped first.
      DistressConfigChanged = 0;
      CloseMainWindow();
    }
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressConfigChanged = DistressConfigLoaded = DistressConfigRead = 0;
    DistressWindowOpen = 0;
    ProgramFolder = program_;
    DataPath = data_;
    InitOptionSettings();
    ClearRunConfigFileNames();
    Pump();
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string program_, data_;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
};

TEST_F(DistressMenu, LoadsSavesAndClearsTheConfiguration) {
  ASSERT_TRUE(CreateMainWindow());
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40131), "Load Distress Configuration");
  DistressTypeNames[4] = "Patch";
  DistressTypeRules.RequiresLength[4] = 'Y';
  DistressTypeRules.RequiresWidth[4] = 'Y';
  // The scripted answer must be queued before the command, because the file dialog takes it while
  // the command is being carried out.
  script::Push("FILE " + dir_.path() + "types.c11");
  MainWindowCommand(40132);
  ASSERT_TRUE(FileExists(dir_.path() + "types.c11"));
  // Name and width rule are spoilt in memory, so the checks below hold only if the load brings
  // them back. With width at 'N' the kind would be 0 instead of 1.
  DistressTypeNames[4].clear();
  DistressTypeRules.RequiresWidth[4] = 'N';
  script::Push("FILE " + dir_.path() + "types.c11");
  MainWindowCommand(40131);
  EXPECT_EQ(DistressTypeNames[4], "Patch");
  EXPECT_EQ(DistressMeasureKind(4), 1);
  EXPECT_EQ(DistressConfigPath, dir_.path() + "types.c11");
  // Clearing asks for the distress window first.
  MainWindowCommand(40337);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Open Distress Input Window First");
  EXPECT_EQ(DistressTypeNames[4], "Patch");
  // With the window flag set and a configuration loaded, the same command goes on to its
  // confirmation, which takes the queued OK.
  DistressWindowOpen = 1;
  script::Push("ANSWER OK");
  MainWindowCommand(40337);
  EXPECT_EQ(DistressTypeNames[4], "");
  EXPECT_EQ(DistressMeasureKind(4), 2);
  EXPECT_EQ(DistressConfigRead, 0);
}

TEST_F(DistressMenu, ClosingAsksAboutAnUnsavedSetup) {
  ASSERT_TRUE(CreateMainWindow());
  kvtest::NothingUnsaved();
  DistressConfigChanged = 1;
  script::Push("PRESS 2");  // Cancel: the program keeps running
  CloseMainWindow();
  // Cancel must leave both the window and the flag, or the second close would have nothing to ask
  // about.
  EXPECT_NE(MainWindowHandle, nullptr);
  EXPECT_EQ(DistressConfigChanged, 1);
  script::Push("PRESS 1");  // Yes: the save dialog
  script::Push("FILE " + dir_.path() + "kept.c11");
  CloseMainWindow();
  EXPECT_EQ(MainWindowHandle, nullptr);
  EXPECT_TRUE(FileExists(dir_.path() + "kept.c11"));
  EXPECT_EQ(DistressConfigChanged, 0);
}

}  // namespace
