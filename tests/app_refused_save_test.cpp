// YES to "SAVE CHANGES?" and then a save that does not happen: the file
// dialog cancelled (as No at its overwrite question leaves it), a file that
// cannot be written, or No to the replace question of a table loaded
// through filters. The program and each data window then stay as they are,
// with their changes still unsaved: closing never drops what the user asked
// to keep.
#include "app/main_window.h"
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/script.h"
#include "reports/services.h"
#include "reports/severity_window.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/pci_window.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "test_util.h"
#include "unsaved_work.h"

#include <QMainWindow>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int32_t kRefusedSaveSet = 3;

void NoTableUnsaved() {
  kvtest::NothingUnsaved();
  SamplesSetupChanged = SamplesChanged = FunctionKeyDbChanged = FunctionKeySetupChanged = 0;
  NoIriChanged = NoIriSetupChanged = PciSetupChanged = PciTableChanged = DistressChanged = 0;
  DistressLoadedFiltered = 0;
}

class RefusedSave : public kvtest::ScriptedTest {
 public:
  // A file with contents that no save may touch.
  std::string Locked(const std::string& name) {
    const std::string path = dir_.path() + name;
    kvtest::WriteFile(path, "kept");
    ::chmod(path.c_str(), 0444);
    locked_.push_back(path);
    return path;
  }

 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    data_ = DataPath;
    set_ = SetPath;
    program_ = ProgramFolder;
    tables_ = TableOptions;
    DataPath = SetPath = ProgramFolder = dir_.path();
    MakeFolder(dir_.path() + std::to_string(kRefusedSaveSet));
    NoTableUnsaved();
  }
  void TearDown() override {
    for (const std::string& f : locked_) ::chmod(f.c_str(), 0644);
    NoTableUnsaved();
    CloseDistressDatabaseWindow();
    CloseFunctionKeyDatabaseWindow();
    CloseNoIriWindow();
    ClosePciTablesWindow();
    CloseSamplesWindow();
    CloseSensorSeverityWindow(false);
    Pump();
    DistressCount = 0;
    DistressCurrentSet = 0;
    DataPath = data_;
    SetPath = set_;
    ProgramFolder = program_;
    TableOptions = tables_;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::vector<std::string> locked_;
  std::string data_, set_, program_;
  TableSettings tables_;
};

// One distress record of the set, unsaved.
void UnsavedDistress() {
  DistressCount = 1;
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = kRefusedSaveSet;
  DistressCurrentSet = kRefusedSaveSet;
  DistressChanged = 1;
}

// What is closed, how the save is refused, and which flag must stay set.
struct RefusedCase {
  const char* name;
  std::function<void(RefusedSave&)> setup;  // opens the window, leaves a change and prepares the refusal
  std::vector<std::string> answers;         // YES, then what refuses the save
  std::function<bool()> close;              // true when it closed
  const int32_t& changed;
};

TEST_F(RefusedSave, DataWindowsStayOpenWhenTheSaveAfterYesDidNotHappen) {
  const std::string distressFile = "3/distress.003";
  const RefusedCase cases[] = {
      {"distress window, distress file read-only",
       [&](RefusedSave& t) {
         ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
         UnsavedDistress();
         t.Locked(distressFile);
       },
       {"PRESS 1"}, [] { return CloseDistressDatabaseWindow() == 0; }, DistressChanged},
      {"distress window, table loaded through filters, No to replacing the file",
       [](RefusedSave&) {
         ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
         UnsavedDistress();
         DistressLoadedFiltered = 1;
       },
       {"PRESS 1", "ANSWER NO"}, [] { return CloseDistressDatabaseWindow() == 0; }, DistressChanged},
      {"event-key window, setup file read-only",
       [](RefusedSave& t) {
         ASSERT_EQ(OpenFunctionKeyDatabaseWindow(), 0);
         FunctionKeySetupChanged = 1;
         t.Locked("keys.c15");
       },
       {"PRESS 1", "FILE " + dir_.path() + "keys.c15"}, [] { return CloseFunctionKeyDatabaseWindow() == 0; },
       FunctionKeySetupChanged},
      {"No-IRI window, setup file read-only",
       [](RefusedSave& t) {
         ASSERT_EQ(OpenNoIriWindowCommand(), 0);
         ASSERT_NE(NoIriWindowHandle(), nullptr);
         NoIriSetupChanged = 1;
         t.Locked("noiri.c16");
       },
       {"PRESS 1", "FILE " + dir_.path() + "noiri.c16"}, [] { return CloseNoIriWindow() == 0; }, NoIriSetupChanged},
      {"PCI window, setup file dialog cancelled",
       [](RefusedSave&) {
         ASSERT_EQ(OpenPciTablesWindow(), 0);
         PciSetupChanged = 1;
       },
       {"PRESS 1", "FILE"}, [] { return ClosePciTablesWindow() == 0; }, PciSetupChanged},
      {"samples window, setup file dialog cancelled",
       [](RefusedSave&) {
         ASSERT_EQ(CreateSamplesWindow(), 0);
         SamplesSetupChanged = 1;
       },
       {"PRESS 1", "FILE"}, [] { return CloseSamplesWindow() == 0; }, SamplesSetupChanged},
      {"sensor severity window, setup file dialog cancelled",
       [](RefusedSave&) {
         ASSERT_EQ(CreateSensorSeverityWindow(), 0);
         SeverityWindow.configChanged = 1;
       },
       {"PRESS 1", "FILE"}, [] { return CloseSensorSeverityWindow(true); }, SeverityWindow.configChanged},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*this);
    for (const std::string& line : c.answers) script::Push(line);
    EXPECT_FALSE(c.close()) << "the window closed";
    EXPECT_EQ(c.changed, 1) << "the change counts as saved";
    EXPECT_TRUE(script::Empty()) << "answers left unused";
    script::Clear();
    for (const std::string& f : locked_) EXPECT_EQ(kvtest::ReadFile(f), "kept") << f;
    NoTableUnsaved();
    SeverityWindow.configChanged = 0;
  }
  // The read-only setup files were said to be so.
  const std::vector<std::string> messages = script::Messages();
  for (const char* name : {"keys.c15", "noiri.c16"}) {
    const std::string said = "|ERROR. Can't write file " + dir_.path() + name;
    EXPECT_NE(std::find(messages.begin(), messages.end(), said), messages.end()) << said;
  }
}

// Quitting with unsaved distress data asks about it; YES with a save that
// did not happen keeps the program running with the data unsaved.
TEST_F(RefusedSave, QuittingKeepsRunningWhenTheDistressSaveDidNotHappen) {
  struct QuitCase {
    const char* name;
    bool filtered;
    std::vector<std::string> answers;
  };
  const QuitCase cases[] = {
      {"distress file read-only", false, {"PRESS 1"}},
      {"No to replacing the file with the filtered table", true, {"PRESS 1", "ANSWER NO"}},
  };
  const std::string locked = Locked("3/distress.003");
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new QMainWindow;
    const WindowHandle saved = MainWindowHandle;
    MainWindowHandle = window;
    UnsavedDistress();
    DistressLoadedFiltered = c.filtered ? 1 : 0;
    for (const std::string& line : c.answers) script::Push(line);
    EXPECT_EQ(MainWindowShutDown(), 0);
    const bool running = MainWindowHandle == window;
    EXPECT_TRUE(running) << "the program ended";
    EXPECT_EQ(DistressChanged, 1);
    EXPECT_EQ(kvtest::ReadFile(locked), "kept");
    EXPECT_TRUE(script::Empty()) << "answers left unused";
    script::Clear();
    MainWindowHandle = saved;
    if (running) delete window;
    else kvtest::ForgetApplicationExit();
  }
  // No at the question quits without saving.
  NoTableUnsaved();
}

}  // namespace
