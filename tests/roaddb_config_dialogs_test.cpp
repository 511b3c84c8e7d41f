/*
 * Drives the save and load dialogs of the configuration kinds with scripted answers and checks
 * what they leave behind. A pushed FILE line answers the next file dialog, with a path to choose
 * it or without one to cancel. The dialogs share SharedFileDialog, which still shows the last
 * title, filter and proposed path after the call, and they store the chosen name through
 * ConfigFileName. Because those names, the options and the data folder are globals, the fixture
 * saves or clears them around each test, and an answer must be pushed before the dialog that takes
 * it is opened.
 */
#include "shell/folders.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "tables/settings.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

using namespace kv;

namespace {

// Gives each test an empty data folder and no remembered names, so the first dialog of a kind has
// nothing but its wildcard to propose.
class ConfigDialogs : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    options_ = RoadDbOptions;
    tables_ = TableOptions;
    DataPath = dir_.path();
    ClearRunConfigFileNames();
    // ConfigFileName returns a reference to the stored name, so clearing it here clears the store
    // itself. For some kinds that store is a member of the options, such as
    // lastDistressConfigurationFile for c11, which is why the options are saved first.
    for (const char* ext : {"cf4", "cf6", "cf7", "c11", "c12", "c13", "c14", "pci"}) ConfigFileName(ext).clear();
  }
  void TearDown() override {
    // Putting the options back also brings back the remembered names that live in them.
    DataPath = savedData_;
    RoadDbOptions = options_;
    TableOptions = tables_;
    ClearRunConfigFileNames();
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string savedData_;
  RoadDbSettings options_;
  TableSettings tables_;
};

// One configuration kind: its extension, which is also the key for ConfigFileName, its two dialogs
// and the exact titles they must show.
struct KindCase {
  const char* ext;
  int (*save)(WindowHandle);
  int (*load)(WindowHandle);
  const char* saveTitle;
  const char* loadTitle;
};

// Several kinds share a title but for the extension in brackets, such as cf6 and c11 when saving,
// so a dialog wired to the wrong kind is caught by that extension.
const KindCase kKinds[] = {
    {"cf1", SaveDbConfigDialog, LoadDbConfigDialog, "SAVE DB CONFIGURATION VALUES (.CF1)", "LOAD DB CONFIGURATION VALUES (.CF1)"},
    {"cf3", SaveRoadPrintConfigDialog, LoadRoadPrintConfigDialog, "SAVE ROAD SECTION PRINT CONFIGURATION VALUES (.CF3)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF3)"},
    {"cf4", SaveSignPrintConfigDialog, LoadSignPrintConfigDialog, "SAVE SIGN CONFIGURATION VALUES (.CF4)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF4)"},
    {"cf6", SaveDistressPrintConfigDialog, LoadDistressPrintConfigDialog, "SAVE DISTRESS CONFIGURATION VALUES (.CF6)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF6)"},
    {"cf7", SaveSamplesPrintConfigDialog, LoadSamplesPrintConfigDialog, "SAVE SAMPLES CONFIGURATION VALUES (.CF7)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF7)"},
    {"cf8", SavePciPrintConfigDialog, LoadPciPrintConfigDialog, "SAVE PCI TABLES CONFIGURATION (.CF8)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.CF8)"},
    {"cf9", SaveSensorReportConfigDialog, LoadSensorReportConfigDialog, "SAVE SENSOR REPORT CONFIGURATION VALUES (.CF9)", "LOAD SENSOR REPORT CONFIGURATION VALUES FROM FILE (.CF9)"},
    {"c10", SaveSensorRawConfigDialog, LoadSensorRawConfigDialog, "SAVE SENSOR RAW FILE CONFIGURATION VALUES (.C10)", "LOAD SENSOR RAW CONFIGURATION VALUES FROM FILE (.C10)"},
    {"c11", SaveDistressConfigDialog, LoadDistressConfigDialog, "SAVE DISTRESS CONFIGURATION VALUES (.C11)", "LOAD DISTRESS CONFIGURATION VALUES (.C11)"},
    {"c12", SaveSensorConfigDialog, LoadSensorConfigDialog, "SAVE SENSOR CONFIGURATION VALUES (.C12)", "LOAD SENSOR CONFIGURATION VALUES (.C12)"},
    {"c13", SaveSignsConfigDialog, LoadSignsConfigDialog, "SAVE SIGNS CONFIGURATION VALUES (.C13)", "LOAD SIGNS CONFIGURATION VALUES (.C13)"},
    {"c14", SaveMapPrintConfigDialog, LoadMapPrintConfigDialog, "SAVE PRINT MAP CONFIGURATION VALUES (.C14)", "LOAD PRINT MAP CONFIGURATION VALUES FROM FILE (.C14)"},
    {"c15", SaveFunctionKeyPrintConfigDialog, LoadFunctionKeyPrintConfigDialog, "SAVE FUNCTION KEY CONFIGURATION VALUES (.C15)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.C15)"},
    {"c16", SaveNoiriPrintConfigDialog, LoadNoiriPrintConfigDialog, "SAVE NOIRI CONFIGURATION VALUES (.C16)", "LOAD PRINT CONFIGURATION VALUES FROM FILE (.C16)"},
};

}  // namespace

TEST_F(ConfigDialogs, EveryKindHasItsTitleExtensionAndRememberedName) {
  // The chosen files go to a subfolder so that the test can tell the folder of the choice from the
  // data folder. The folder has to exist, since a save that cannot write its file is not
  // remembered.
  MakeFolder(dir_.path() + "other");
  for (const KindCase& k : kKinds) {
    const std::string ext = k.ext;
    // The first dialog proposes the wildcard in the data folder.
    script::Push("FILE " + dir_.path() + "other/list." + ext);
    EXPECT_EQ(k.save(nullptr), 0);
    EXPECT_EQ(SharedFileDialog.title, k.saveTitle);
    EXPECT_EQ(SharedFileDialog.filterName + " (" + SharedFileDialog.filterPattern + ")", "Config Files (*." + ext + ")");
    EXPECT_EQ(SharedFileDialog.initialPath, dir_.path() + "*." + ext);
    EXPECT_TRUE(SharedFileDialog.overwritePrompt);
    // Only the name is remembered, not its folder. After choosing other/list.cf1 the stored name
    // is list.cf1, and the next dialog proposes it in the data folder, while FileDialogPath holds
    // the full choice.
    EXPECT_EQ(ConfigFileName(ext), "list." + ext);
    EXPECT_EQ(FileDialogPath, dir_.path() + "other/list." + ext);
    if (!k.load) continue;
    // The next one proposes the remembered name in the data folder; a
    // cancelled dialog keeps it.
    script::Push("FILE");
    EXPECT_EQ(k.load(nullptr), 0);
    EXPECT_EQ(SharedFileDialog.title, k.loadTitle);
    EXPECT_TRUE(SharedFileDialog.mustExist);
    EXPECT_EQ(SharedFileDialog.initialPath, dir_.path() + "list." + ext);
    EXPECT_EQ(ConfigFileName(ext), "list." + ext);
  }
  // Which names the options file keeps.
  EXPECT_EQ(RoadDbOptions.lastSignPrintConfigurationFile, "list.cf4");
  EXPECT_EQ(RoadDbOptions.lastDistressConfigurationFile, "list.c11");
  EXPECT_EQ(RoadDbOptions.lastSensorConfigurationFile, "list.c12");
  EXPECT_EQ(RoadDbOptions.lastSignItemConfigurationFile, "list.c13");
  EXPECT_EQ(RoadDbOptions.lastMapPrintConfigurationFile, "list.c14");
}

// A save that did not write its file leaves the remembered name as it was:
// the next dialog, and the next start for the names the options file keeps,
// still name the configuration last saved or loaded.
TEST_F(ConfigDialogs, ASaveThatFailedIsNotRemembered) {
  for (const KindCase& k : kKinds) {
    const std::string ext = k.ext;
    SCOPED_TRACE(ext);
    // A known earlier name is planted, so that the check after the failed save can tell a kept
    // name from one that was cleared or replaced.
    ConfigFileName(ext) = "kept." + ext;
    script::ClearMessages();
    // The folder does not exist, so the file cannot be created. The dialog still returns 0, which
    // means the return value does not report the failure.
    script::Push("FILE " + dir_.path() + "no folder/lost." + ext);
    EXPECT_EQ(k.save(nullptr), 0);
    EXPECT_FALSE(FileExists(dir_.path() + "no folder/lost." + ext));
    EXPECT_EQ(ConfigFileName(ext), "kept." + ext);
    // A save that wrote its file is.
    script::Push("FILE " + dir_.path() + "saved." + ext);
    EXPECT_EQ(k.save(nullptr), 0);
    EXPECT_TRUE(FileExists(dir_.path() + "saved." + ext));
    EXPECT_EQ(ConfigFileName(ext), "saved." + ext);
  }
  EXPECT_EQ(RoadDbOptions.lastDistressConfigurationFile, "saved.c11");
}

TEST_F(ConfigDialogs, TypedNamesAreCutAtTheirSecondDot) {
  struct Case { const char* chosen; const char* saved; };
  // The three results are the same as adding ".txt" and then cutting at the second dot: abc
  // becomes abc.txt, while abc.cf9 becomes abc.cf9.txt and is cut back to abc.cf9. A name typed
  // without an extension therefore does not get .cf9.
  const Case cases[] = {{"abc", "abc.txt"}, {"abc.cf9", "abc.cf9"}, {"abc.cf9.txt", "abc.cf9"}};
  for (const Case& c : cases) {
    script::Push("FILE " + dir_.path() + c.chosen);
    SaveSensorReportConfigDialog(nullptr);
    EXPECT_EQ(FileDialogPath, dir_.path() + c.saved);
    EXPECT_EQ(ConfigFileName("cf9"), c.saved);
  }
}

TEST_F(ConfigDialogs, RoadPrintConfigurationIsWrittenAndRead) {
  PrinterLayout saved = PrinterData;
  PrinterData.leftMargin = 321;
  script::Push("FILE " + dir_.path() + "mine.cf3");
  SaveRoadPrintConfigDialog(nullptr);
  ASSERT_TRUE(FileExists(dir_.path() + "mine.cf3"));
  // Zeroed between save and load, so that 321 can only come back from the file.
  PrinterData.leftMargin = 0;
  script::Push("FILE " + dir_.path() + "mine.cf3");
  LoadRoadPrintConfigDialog(nullptr);
  EXPECT_EQ(PrinterData.leftMargin, 321);
  // A cancelled save writes nothing.
  script::Push("FILE");
  SaveRoadPrintConfigDialog(nullptr);
  EXPECT_FALSE(FileExists(dir_.path() + "*.cf3"));
  PrinterData = saved;
}

TEST_F(ConfigDialogs, DbConfigurationLoadSendsTheChangedCameraButtons) {
  // Static, so that the panel's lambda can reach it without a capture. It also outlives the test,
  // hence the clear before use.
  static std::vector<int> pressed;
  pressed.clear();
  DialogTemplate panel{"PANEL", "", 50, 50, {}};
  for (int id : {1888, 1889, 1890, 1891, 1963, 1964}) panel.controls.push_back({Ctl::Button, id, "c", 0, 0, 10, 10});
  Dialog* dlg = CreateModelessDialog(nullptr, panel, [](Dialog&, DlgMsg m, int id, int) {
    if (m == DlgMsg::Command) pressed.push_back(id);
    return true;
  });
  Dialog* savedPanel = DigitizePanelHandle;
  DigitizePanelHandle = dlg;
  auto savedCameras = CameraShown;
  std::string path = dir_.path() + "db.cf1";
  // Entry 2, the third camera, is on when the file is saved. The load turns it off, and 1890, the
  // third button id of the panel, is the one press that reports it.
  CameraShown = {1, 1, 1, 0, 1, 1, 0, 0};
  script::Push("FILE " + path);
  SaveDbConfigDialog(nullptr);
  ASSERT_TRUE(FileExists(path));
  // Camera 3 is shown now; loading hides it (no load shows cameras 3 and 4).
  script::Push("FILE " + path);
  LoadDbConfigDialog(nullptr);
  EXPECT_EQ(pressed, std::vector<int>{1890});
  pressed.clear();
  script::Push("FILE " + path);
  LoadDbConfigDialog(nullptr);
  // The panel did nothing with the first press, so a second load without presses shows that the
  // first one had already brought the camera state in line.
  EXPECT_TRUE(pressed.empty());
  // The global handle is put back before the dialog is destroyed, so it never points to a dialog
  // that is gone.
  DigitizePanelHandle = savedPanel;
  CameraShown = savedCameras;
  DestroyDialog(dlg);
  Pump();
}

TEST_F(ConfigDialogs, PciTables) {
  script::Push("FILE");
  // Unlike the other kinds, the PCI table dialogs return 1 when cancelled and 0 when a name was
  // chosen, and they propose the bare wildcard without the data folder.
  EXPECT_EQ(SavePciTablesDialog(nullptr), 1);
  EXPECT_EQ(SharedFileDialog.initialPath, "*.pci");
  EXPECT_EQ(SharedFileDialog.title, "SAVE PCI DEDUCT POINT TABLES");
  script::Push("FILE " + dir_.path() + "deduct.PCI");
  EXPECT_EQ(SavePciTablesDialog(nullptr), 0);
  // Here the full path is remembered, not just the name.
  EXPECT_EQ(ConfigFileName("pci"), dir_.path() + "deduct.PCI");

  struct Case { const char* remembered; const char* proposed; };
  // A remembered name is proposed only if it ends in a dot and pci, in either case. "PCI" has no
  // dot and "x.cf8" belongs to another kind, so both fall back to the wildcard.
  const Case cases[] = {{"x.PCI", "x.PCI"}, {"x.cf8", "*.pci"}, {"PCI", "*.pci"}, {"", "*.pci"}};
  for (const Case& c : cases) {
    ConfigFileName("pci") = c.remembered;
    script::Push("FILE");
    EXPECT_EQ(LoadPciTablesDialog(nullptr), 1);
    EXPECT_EQ(SharedFileDialog.initialPath, c.proposed);
    EXPECT_EQ(SharedFileDialog.title, "LOAD PCI DEDUCT POINT TABLES ");
  }
  script::Push("FILE " + dir_.path() + "t.pci");
  EXPECT_EQ(LoadPciTablesDialog(nullptr), 0);
  EXPECT_EQ(ConfigFileName("pci"), dir_.path() + "t.pci");
  EXPECT_EQ(TableOptions.lastPCITablesFile, dir_.path() + "t.pci");
}

TEST_F(ConfigDialogs, SignFileDialogsKeepThePreviousFileType) {
  // Cancelled, but needed: opening this dialog is what leaves *.cf4 in the shared filter. The sign
  // changes dialog sets its own title and path, yet the filter checked below is still the one from
  // here.
  script::Push("FILE");
  SaveSignPrintConfigDialog(nullptr);
  script::Push("FILE " + dir_.path() + "changes.dat");
  SaveSignChangesDialog(nullptr);
  EXPECT_EQ(SharedFileDialog.title, "SAVE SIGN CHANGES ONLY");
  EXPECT_EQ(SharedFileDialog.initialPath, dir_.path() + "*.*");
  EXPECT_EQ(SharedFileDialog.filterPattern, "*.cf4");
  script::Push("FILE");
  UpdateSignDatabaseDialog(nullptr);
  EXPECT_EQ(SharedFileDialog.title, "UPDATE SIGN DATABASE FILES");
  EXPECT_TRUE(SharedFileDialog.mustExist);
}
