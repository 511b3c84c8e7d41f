// Every command of the main window's image, table, sensor, graph, map,
// image-tool and rating groups, one test each on a small database of three
// records in a folder of its own: the window or dialog it opens (by class or
// template), the timer it starts, or the message it refuses with; and every
// one of them has an item in the main menu, enabled unless a switch of this
// edition or the map window's rule greys it.
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/record_list.h"
#include "app/tool_commands.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "graphs/clearance_dropoff.h"
#include "graphs/macrotexture.h"
#include "graphs/sensor_graph.h"
#include "maps/shape_export.h"
#include "roaddb/small_dialogs.h"
#include "graphs/services.h"
#include "maps/services.h"
#include "platform/binary.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "sensors/stepped_update.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "shell/agency.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "test_util.h"
#include "unsaved_work.h"
#include "viewer/display_set.h"
#include "viewer/location_calibration.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

using namespace kv;

namespace {

// What a command did that a user sees: the notes of the scripted run (the
// modal dialogs "DIALOG name", the file, colour and printer dialogs, the
// message boxes "MESSAGE caption|text"), the modeless dialogs and windows it
// left open ("modeless:NAME", "window:CLASS"), the timers it started
// ("timer:ID") and the main status line ("status:TEXT").
std::vector<std::string> WhatItDid(const std::function<void()>& run) {
  std::set<std::string> before;
  for (Dialog* d : OpenModelessDialogs()) before.insert("modeless:" + d->Name());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before.insert("window:" + w->objectName().toStdString());
  std::set<std::pair<TimerOwner, int>> timers;
  for (auto& t : RunningTimers()) timers.insert(t);
  const std::string status = MainStatusText();
  script::ClearNotes();
  run();
  std::vector<std::string> did;
  for (const std::string& n : script::Notes())
    if (n.rfind("SCRIPT", 0) != 0) did.push_back(n);
  for (Dialog* d : OpenModelessDialogs())
    if (!before.count("modeless:" + d->Name())) did.push_back("modeless:" + d->Name());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !before.count("window:" + w->objectName().toStdString()))
      did.push_back("window:" + w->objectName().toStdString());
  for (auto& t : RunningTimers())
    if (!timers.count(t)) did.push_back("timer:" + std::to_string(t.second));
  if (MainStatusText() != status) did.push_back("status:" + MainStatusText());
  return did;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += "\n  " + x;
  return s;
}

// One command: the script lines it is answered with, what is set up first,
// and what it must do: each of the expected entries must be found at the
// start of one entry of what it did; none expects that it did nothing a user
// sees, "*" leaves what it did to the check.
struct CommandCase {
  int id;
  std::vector<std::string> expected;
  std::vector<std::string> script{};
  std::function<void()> setup{};
  std::function<void()> check{};
  std::string name{};  // beside the id, for a second case of a command
  std::vector<std::string> absent{};  // kinds of entries it must not do ("window:" ...)
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.id; }

// The three records of set 1, images 1000 .. 1300.
void ThreeRecords() {
  RoadSectionCount = 3;
  for (int i = 0; i < 3; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = RoadSectionRecord{};
    r.NumID1 = 10 + i;
    r.Set = 1;
    r.StartImage = 1000 + 100 * i;
    r.EndImage = 1100 + 100 * i;
    r.Len = 100 * 12 * 10;
  }
  CurrentRecord = SelectionEndRecord = TopRecord = 0;
  CollectDatabaseSets();
}

class MainCommands : public kvtest::ScriptedTest, public ::testing::WithParamInterface<CommandCase> {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    ProgramFolder = DataPath = dir_.path();
    InitOptionSettings();
    table_ = RoadSectionTable;
    ThreeRecords();
    // No set is loaded: the laser indexes a set loaded by an earlier test
    // built are not set 0's.
    VerticalIndexTable.entries.clear();
    DropoffIndexTable.entries.clear();
    MacrotextureIndexTable.entries.clear();
    MacrotextureIndexSet = -1;
    DisplaySetCommandCalls = 0;
    ASSERT_TRUE(CreateMainWindow());
    MenuRefresh();
  }
  void TearDown() override {
    for (auto& [owner, id] : RunningTimers()) KillTimer(owner, id);
    // The dialogs and windows left open close as the user would close them.
    for (Dialog* d : OpenModelessDialogs()) d->CloseBox();
    Pump();
    for (Dialog* d : OpenModelessDialogs()) DestroyDialog(d);
    kvtest::NothingUnsaved();
    SamplesChanged = SamplesSetupChanged = FunctionKeyDbChanged = NoIriChanged = 0;
    PciTableChanged = PciSetupChanged = 0;
    if (MainWindowHandle) CloseMainWindow();
    kvtest::ForgetApplicationExit();
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    Pump();
    ProgramFolder = program_;
    DataPath = data_;
    RoadSectionTable = table_;
    RoadSectionCount = 0;
    CurrentSet = 0;
    VerticalIndexTable.entries.clear();
    DropoffIndexTable.entries.clear();
    MacrotextureIndexTable.entries.clear();
    MacrotextureIndexSet = -1;
    InitOptionSettings();
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string program_, data_;
  std::vector<RoadSectionRecord> table_;
};

TEST_P(MainCommands, ReachesItsWindowOrJob) {
  const CommandCase& c = GetParam();
  if (c.setup) c.setup();
  for (const std::string& l : c.script) script::Push(l);
  const std::vector<std::string> did = WhatItDid([&] { MainWindowCommand(c.id); });
  if (c.expected.empty()) {
    EXPECT_TRUE(did.empty()) << c.id << " did:" << Joined(did);
  }
  for (const std::string& e : c.expected)
    if (e != "*") EXPECT_TRUE(std::any_of(did.begin(), did.end(), [&](const std::string& d) { return d.rfind(e, 0) == 0; }))
        << c.id << " should do " << e << "; it did:" << Joined(did);
  for (const std::string& a : c.absent)
    EXPECT_FALSE(std::any_of(did.begin(), did.end(), [&](const std::string& d) { return d.rfind(a, 0) == 0; }))
        << c.id << " should not do " << a << "; it did:" << Joined(did);
  if (c.check) c.check();
}

// Entries of what a command did, by kind.
std::string Dialog_(const std::string& name) { return "DIALOG " + name; }
std::string Modeless(const std::string& name) { return "modeless:" + name; }
std::string Window(const std::string& cls) { return "window:" + cls; }
std::string Message(const std::string& text) { return "MESSAGE |" + text; }
std::string Files(const std::string& title) { return "FILEDIALOG " + title; }
std::string Timer(int id) { return "timer:" + std::to_string(id); }
std::string Status(const std::string& text) { return "status:" + text; }
const std::vector<std::string> kNothing{};

// The records a command works on: record a .. b marked.
std::function<void()> AppMainCommandsMarked(int a, int b) {
  return [=] {
    CurrentRecord = a;
    SelectionEndRecord = b;
  };
}

const std::vector<CommandCase>& Cases() {
  static const std::vector<CommandCase> cases = {
      // Image and position commands.
      {190, {Modeless("DisplayVideoTC")}},
      {40003, {Modeless("DIGITIZE_CONTROL"), Modeless("DisplayVideoTC")}},
      {40005, {Status("No fields marked")}},
      {40016, kNothing},  // greyed; only over an open image window
      {40017, {Modeless("ID_DISTRESS_REFRESH")}},
      // The roadway offset entry cancelled keeps the offset and its menu text.
      {40033, {Dialog_("ID_ENTER_FEET")}, {"PRESS 2"}, [] { SetDataOptions.roadwayImagesOffsetFeet = 12; },
       [] {
         EXPECT_EQ(SetDataOptions.roadwayImagesOffsetFeet, 12);
         EXPECT_EQ(MenuItemText(MainWindowHandle, 40033), "Distance Offset (ft)");
       }},
      {40116, kNothing},  // greyed: no tape deck, no dialog
      {40119, {Message("ERROR. Invalid Set Number 0. Use Find or click on rec first")}},
      {40263, {Dialog_("ID_ENTER_DISPLAY_SET"), Timer(15)}},
      {40281, {Status("Location server window shown")}, {}, {}, [] { EXPECT_EQ(ServerWindowShown, 1); }},
      {40305, {Message("ERROR. Image Window must be Open")}},
      {40306, {Message("ERROR. Linescan Image Window must be Open")}},
      {40342, {Message("ERROR. Back View Image Window must be Open")}},
      {40316, {Message("ERROR. No images have been shifted up or down. Nothing to save.")}},
      {40266, {Dialog_("ID_DISTRESS_BUTTON_IMAGE_SAVE")}},
      {40267, {Message("ERROR. Nothing to Cut")}},
      {40268, {Message("ERROR. Nothing to Change")}},
      {40351, {Dialog_("ID_ENTER_SET")}},
      // Calibrations. The width calibration needs the image window.
      {40028, {Message("ERROR. Open Image Window First")}},
      {40191, {Dialog_("ID_AREYOUSURE")}},
      {40252, {Status("Nothing deleted")}},
      {40264, {Dialog_("ID_DISTRESS_CALIBRATE")}},
      {40029, {Modeless("CALIBRATE_IMAGE_SIGN_HEIGHT")}},
      {40030, {Message("ERROR. Nothing to save")}},
      {40031, {Files("OPEN SIGN HEIGHT MEASUREMENTS CONFIGURATION VALUES")}},
      {40346, {Dialog_("ID_YES_NO")}},
      {40339, {Files("READ LOCATION MEASUREMENTS CONFIGURATION VALUES")}},
      // With line scan, a down view wider than 100 feet is refused.
      {40338,
       {Dialog_("ID_ENTER_CALIBRATION_LINESCAN"), Message("ERROR. Invalid Down View Image Dimensions. W=100.5 H=20.0 ft")},
       {"PRESS 2742", "PRESS 1"},
       [] { DistressCalibrationSize = {100.5, 20.0}; }},
      // Distress.
      {40047, {Message("Error. invalid image width (0.00) or height (0.00) ")}},
      {40048, {Window("DistrWClass")}},
      {40095, {Message("Error. invalid image width (0.00) or height (0.00) ")}},
      {40131, {Files("LOAD DISTRESS CONFIGURATION VALUES")}},
      {40132, {Files("SAVE DISTRESS CONFIGURATION VALUES")}},
      {40337, {Message("ERROR. Open Distress Input Window First")}},
      {40265, {Dialog_("ID_DISTRESS_OPERATOR")}},
      {40272, {Dialog_("ID_DISTRESS_BOX_OPTIONS")}},
      {40184, {Message("No Distress Fields Marked")}},
      // Crack detection (greyed by its switch).
      {40332, {Message("ERROR. Open Pavement View Image (7) first")}},
      {40333, {Dialog_("ID_DISTRESS_AUTOCRACK_DISPLAY_OPTIONS")}},
      {40353, {Message("ERROR. Load .c11 Distress Configuration File First")}},
      // Samples, event keys, No-IRI and PCI.
      {40064, {Window("SamplWClass")}},
      {40094, {"*"}, {}, {}, [] { EXPECT_EQ(RoadSectionsChanged, 1); }},
      {40167, {Status("Samples Report: the marked records hold no samples")}},
      {40168, {Message("NOTE: Option not supported in this version")}},
      {40169, {Message("NOTE: Option not supported in this version")}},
      {40096, {Window("PcicaWClass")}},
      {40198, {Window("FukeyWClass")}},
      {40218, {Window("NoiriWClass")}},
      {40214, {Dialog_("ID_AREYOUSURE")}},
      {40271, {Dialog_("ID_ENTER_FK_NAMES")}},
      {40350, {Files("SAVE FUNCTION KEY DATA:")}},
      // Signs.
      {40012, {Window("SignsWClass")}},
      {40009, {Modeless("ID_SIGNS_INPUT1"), Window("SignsWClass")}},
      {40010, {Message("ERROR. Signs Input Window not open")}},
      {40011, {Modeless("ID_SIGNS_ATTRIBUTES")}},
      {40135, {Files("LOAD SIGNS CONFIGURATION VALUES")}},
      {40136, {Files("SAVE SIGNS CONFIGURATION VALUES")}},
      // Sensor processing and reports.
      {40097, {Dialog_("ID_SENSOR_RAW")}, {}, {}, [] { EXPECT_EQ(BatchState, 0); }},
      // The update runs in timer steps; the last one ends the command.
      {40099, {Dialog_("ID_SENSOR"), Timer(kSensorUpdateTimer)}, {}, {},
       [] {
         for (int n = 0; n < 1000 && TimerRunning(MainWindowHandle, kSensorUpdateTimer); ++n)
           FireTimer(MainWindowHandle, kSensorUpdateTimer);
         EXPECT_FALSE(TimerRunning(MainWindowHandle, kSensorUpdateTimer));
         EXPECT_EQ(RoadSectionsChanged, 1);
       }},
      {40129, {Dialog_("SENSOR_PROCESS_BATCH"), Timer(10)}, {}, {},
       [] {
         EXPECT_EQ(CurrentRecord, 0);
         EXPECT_EQ(SelectionEndRecord, 2);
       }},
      {40108, {Dialog_("ID_SENSOR_FILE_FORMAT")}},
      {40111, {Files("LOAD SENSOR RAW CONFIGURATION VALUES")}},
      {40112, {Files("SAVE SENSOR RAW FILE CONFIGURATION VALUES")}},
      {40130, {Message("ERROR. Invalid Set Number 1.")}},
      {40247, {Status("Average speed of every record")}},
      {40352, kNothing},  // greyed: the faulting raw file is not built
      {40107, {Dialog_("ID_SENSOR_REPORTS")}},
      {40161, {Dialog_("ID_SENSOR_REPORTS")}},
      {40109, {Files("LOAD SENSOR REPORT CONFIGURATION VALUES")}},
      {40110, {Files("SAVE SENSOR REPORT CONFIGURATION VALUES")}},
      {40113, {Dialog_("ID_SENSOR_REPORTS_SEVE")}},
      {40260, {"*"}},
      {40291, {Files("CREATE CUSTOM SENSOR REPORT")}},
      {40245, kNothing},  // the curvature switch is off
      {40246, kNothing},
      // Graphs and profile views.
      {40100, {Message("ERROR. Invalid Set Number.")}, {}, {}, [] { EXPECT_EQ(SensorGraphReopen, 0); }},
      {40105, {Status("Nothing to print")}},
      {40106, {Status("Nothing to copy")}},
      {40162, {Window("GraphGyroWClass")}},
      {40255, {Window("INOGraphWClass"), Modeless("ID_GRAPH_PAGE_INO")}},
      {40259, {Message("ERROR. Transverse Graph must be open")}},
      {40273, {Files("SAVE TRANSVERSE PROFILE RUTTING")}},
      {40288, {Files("SAVE DISTANCE BETWEEN LEFT/RIGHT RUTS REPORT")}},
      {40289, {Files("SAVE RUT GIVEN OFFSET DISTANCE FROM CENTERLANE")}},
      {40285, {Files("SAVE TRANSVERSE PROFILE VOLUMES")}},
      {40278, {"*"}},
      {40283, {Message("ERROR. No vertical measurements data available for this set 0")}},
      {40322, {Message("ERROR. No dropoff data available for this set 0")}},
      {40328, {Message("ERROR. No macrotexture data available for this set 0")}},
      {40327, {Dialog_("ID_VERTICAL_REP_OPTIONS")}},
      {40326, {Files("CREATE OVERHEAD VERTICAL MEASUREMENTS REPORT")}},
      {40347, {Message("ERROR. IRI Sensor Graph Must be Open")}},
      {40348, {Message("ERROR. INO Sensor Graph Must be Open")}},
      // GPS and map.
      {40146, {Window("MapWClass"), Modeless("ID_GPS_GRAPHICAL_MENU")}},
      {40312, {"COLORDIALOG"}},
      {40250, {"COLORDIALOG"}},
      {40249, {"*"}, {}, {}, [] { EXPECT_EQ(MenuItemText(MainWindowHandle, 40249), "Switch Colors: Yes"); }},
      {40310, {"COLORDIALOG"}},
      {40307, {Files("IMPORT SHAPE FILE"), Modeless("GPS_SHAPE_FILES")}},
      {40311, {Modeless("GPS_SHAPE_FILES")}},
      {40336, kNothing},  // greyed: the image GPS files are not written
      {40345, {Files("CREATE GPS-POINT REPORT FILE")}},
      {40300, {Files("LOAD GPS POINTS FILE")}},
      {40301, {Files("SAVE GPS POINTS FILE")}},
      {40302, {Modeless("GPS_LIST_POINTS")}},
      {40303, {Message("ERROR. Map Window Not Open")}},
      {40304, {"COLORDIALOG"}},
      {40313, {Message("ERROR. Nothing to map")}},
      {40314, {"*"}},  // the points' descriptions: none to show or hide
      {40315, {"COLORDIALOG"}},
      {40343, {Files("MAP HORIZONTAL CURVATURE REPORT")}},
      {40344, {Files("MAP VERTICAL CURVATURE REPORT")}},
      // The GPS gap fixes: asked first, the reference entry, the positions
      // filled (the table is empty here).
      {40244, {Dialog_("ID_AREYOUSURE")}, {"PRESS 2"}},
      {40257, {Dialog_("ID_ENTER_GPS_REF")}, {"PRESS 2"}},
      {40121, {"*"}},
      // Image logs and image tools.
      {40189, {Dialog_("ID_IMAGE_EXPORT")}},
      {40188, {Dialog_("ID_ENTER_SET")}},
      {40242, {Dialog_("ID_ENTER_SET")}},
      {40196, {Dialog_("ID_ENTER_SET")}},
      {40253, {Dialog_("ID_ENTER_SET")}},
      {40284, {Dialog_("ID_ENTER_SET")}},
      {40240, {Dialog_("ID_ENTER_SET")}},
      {40193, kNothing},  // greyed: the wheel-path and 360 logs are not read
      {40194, kNothing},
      {40296, kNothing},
      {40187, {Message("Errors Found. Open noimage.rep to see results")}},
      {40280, {Dialog_("ID_IMAGE_EXPORT_CUSTOM1")}},
      {40256, {Dialog_("ID_IMAGE_EXPORT_CUSTOM")}},
      {40292, {Files("CREATE CUSTOM IMAGE REPORT")}},
      {40319, {Dialog_("ID_IMAGE_EXPORT_CUSTOM3")}},
      // Rating.
      {40192, {Message("ERROR. Enter set number first.")}},

      // The edge cases of the two groups.
      // Processing by batch with a single record does nothing.
      {40129, kNothing, {}, [] { RoadSectionCount = 1; }, {}, "OneRecord"},
      // The transverse profile steps the open sensor graph aside and sends
      // 40100, which opens it again (here refused: set 1 has no data).
      {40255,
       {Window("INOGraphWClass"), Message("ERROR. Invalid Set Number.")},
       {},
       [] { GraphWindowOpen = 1; },
       [] { EXPECT_EQ(SensorGraphReopen, 0); },
       "SensorGraphOpen"},
      // One marked record: asked on, then the interval of 3 feet is stored
      // and refused.
      {40270,
       {Message("Warning: Only One Record Marked. Continue ?"), Dialog_("ID_ENTER_FEET"),
        Message("ERROR. Invalid Shape File Interval 3 feet")},
       {"ANSWER YES", "SET 1252 3", "PRESS 1"},
       AppMainCommandsMarked(1, 1),
       [] { EXPECT_EQ(ShapeFileInterval, 3.0); },
       "ThreeFeet"},
      // Deleting one marked record from the open map names it counted from 1.
      {40309,
       {Dialog_("ID_AREYOUSURE"), Timer(14)},
       {"PRESS 1"},
       [] {
         MainWindowCommand(40146);
         AppMainCommandsMarked(1, 1)();
       },
       [] {
         EXPECT_EQ(DbErrorText, "Delete Road Section");
         EXPECT_EQ(DialogLine2, "Rec. 2 from Map");
       },
       "OneRecord"},
      // With the distress input window open, only the pending distress edits
      // are saved and, no set being loaded, the set of the marked record is
      // selected (set 1 of the fixture has no data); nothing opens.
      {40047,
       {Message("ERROR. DMI Calibration is zero for all records of set number 1.")},
       {},
       [] {
         DistressCalibrationSize = {12.0, 10.0};
         MainWindowCommand(40047);
         ASSERT_NE(DistressInputWindow, nullptr);
         std::filesystem::create_directories(DataPath + "1");
         DistressCurrentSet = 1;
         DistressChanged = 1;
       },
       [] {
         EXPECT_TRUE(std::filesystem::exists(DataPath + "1/distress.001"));
         EXPECT_EQ(DistressChanged, 0);
         EXPECT_EQ(DistressCurrentSet, 0);
       },
       "InputWindowOpen",
       {"window:", "modeless:", "DIALOG"}},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Each, MainCommands, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& i) {
                           return std::to_string(i.param.id) + (i.param.name.empty() ? "" : "_" + i.param.name);
                         });

// Every command of the two groups.
const std::vector<int>& GroupCommands() {
  static const std::vector<int> ids = {
      190,   40003, 40005, 40009, 40010, 40011, 40012, 40016, 40017, 40028, 40029, 40030, 40031, 40033, 40047,
      40048, 40064, 40094, 40095, 40096, 40097, 40099, 40100, 40105, 40106, 40107, 40108, 40109, 40110, 40111,
      40112, 40113, 40116, 40119, 40121, 40129, 40130, 40131, 40132, 40135, 40136, 40146, 40161, 40162, 40167,
      40168, 40169, 40184, 40187, 40188, 40189, 40191, 40192, 40193, 40194, 40196, 40198, 40214, 40218, 40240,
      40242, 40244, 40245, 40246, 40247, 40249, 40250, 40252, 40253, 40255, 40256, 40257, 40259, 40260, 40263,
      40264, 40265, 40266, 40267, 40268, 40270, 40271, 40272, 40273, 40278, 40280, 40281, 40283, 40284, 40285,
      40288, 40289, 40291, 40292, 40296, 40300, 40301, 40302, 40303, 40304, 40305, 40306, 40307, 40308, 40309,
      40310, 40311, 40312, 40313, 40314, 40315, 40316, 40319, 40322, 40326, 40327, 40328, 40332, 40333, 40336,
      40337, 40338, 40339, 40342, 40343, 40344, 40345, 40346, 40347, 40348, 40350, 40351, 40352, 40353};
  return ids;
}

// Commands whose items come with the work on their own jobs: none now (the
// GPS gap fixes have landed with their items and cases above).
const std::set<int> kItemsOfOtherWork = {};

// What this edition greys: always, by its switches, and (the map window
// being closed after start-up) the map's commands.
const std::set<int> kGreyedAlways = {40116, 40016, 40193, 40194, 40296};
const std::set<int> kGreyedBySwitches = {40245, 40246, 40343, 40344, 40283, 40326, 40327, 40291, 40292, 40322,
                                         40328, 40352, 40332, 40333, 40353, 40336, 40347, 40348};
const std::set<int> kMapCommands = {40307, 40303, 40308, 40309, 40311, 40312, 40250, 40249,
                                    40310, 40304, 40313, 40315, 40314, 40343, 40344};

TEST_F(MainCommands, EveryCommandHasAnItemGreyedOnlyByTheEditionOrTheMap) {
  std::set<int> items;
  for (const PopupDef& p : CursorMenu())
    for (const MenuItemDef& i : p.items)
      if (i.id != 0) items.insert(i.id);
  for (int id : GroupCommands()) {
    if (kItemsOfOtherWork.count(id)) continue;
    ASSERT_TRUE(items.count(id)) << id << " has no item";
    EXPECT_FALSE(MenuItemText(MainWindowHandle, id).empty()) << id;
    // The event keys' names are greyed for the Quenmark profile, this edition's.
    const bool greyed = kGreyedAlways.count(id) || kGreyedBySwitches.count(id) || kMapCommands.count(id) ||
                        (id == 40271 && AgencyProfileHas("Quenmark"));
    EXPECT_EQ(MenuItemEnabled(MainWindowHandle, id), !greyed) << id;
  }
}

// Opening a road-section file first closes every data window of the
// database, the distress input window among them.
TEST_F(MainCommands, OpeningADatabaseClosesTheDataWindows) {
  DistressCalibrationSize = {12.0, 10.0};
  for (int id : {40047, 40048, 40064, 40096, 40162, 40198, 40218, 40146}) MainWindowCommand(id);
  ASSERT_NE(DistressInputWindow, nullptr);
  const std::vector<std::string> classes = {"DistrWClass", "SamplWClass",  "PcicaWClass", "GraphGyroWClass",
                                            "FukeyWClass", "NoiriWClass", "MapWClass"};
  auto shown = [](const std::string& cls) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName().toStdString() == cls) return true;
    return false;
  };
  for (const std::string& c : classes) ASSERT_TRUE(shown(c)) << c;
  script::Push("FILE");  // the open cancelled
  MainWindowCommand(101);
  Pump();
  EXPECT_EQ(DistressInputWindow, nullptr);
  for (const std::string& c : classes) EXPECT_FALSE(shown(c)) << c;
}

// Closing the program asks about unsaved work in one order: each question
// answered No leads to the next, and Cancel at the k-th keeps the program
// running with that question the last one asked.
TEST_F(MainCommands, ClosingAsksAboutUnsavedWorkInItsOrder) {
  const std::vector<std::pair<std::string, int32_t*>> questions = {
      {"Signs Setup Not Saved.", &SignSetupChanged},
      {"PCI Setup Not Saved.", &PciSetupChanged},
      {"Table DB Changes Not Saved.", &PciTableChanged},
      {"Sample Setup Not Saved.", &SamplesSetupChanged},
      {"Sample Data Not Saved.", &SamplesChanged},
      {"Function Key DB Changes Not Saved.", &FunctionKeyDbChanged},
      {"No-IRI Data Not Saved.", &NoIriChanged},
      {"Distress Setup Not Saved.", &DistressConfigChanged},
      {"Distress Data Not Saved.", &DistressChanged},
      {"Signs DB Changes Not Saved.", &SignsDirty},
      {"DB Changes Not Saved.", &RoadSectionsChanged},
      {"Sign Height Calibration Changes Not Saved.", &SignHeightChanged},
      {"Sensor Setup Not Saved.", &SeverityWindow.configChanged},
  };
  const WindowHandle main = MainWindowHandle;
  for (size_t k = 0; k < questions.size(); ++k) {
    SCOPED_TRACE(questions[k].first);
    for (auto& q : questions) *q.second = 1;
    for (size_t i = 0; i < k; ++i) script::Push("PRESS 7");  // No
    script::Push("PRESS 2");                                 // Cancel
    script::ClearNotes();
    EXPECT_EQ(MainWindowShutDown(), 0);
    ASSERT_EQ(MainWindowHandle, main) << "the program ended";
    EXPECT_EQ(DbErrorText, questions[k].first);
    EXPECT_EQ(std::count(script::Notes().begin(), script::Notes().end(), "DIALOG ID_YES_NO"), long(k + 1));
    EXPECT_TRUE(script::Empty());
    script::Clear();
  }
  // The signs project never offers the road-section table.
  for (auto& q : questions) *q.second = 0;
  ProjectVariant = kSignsProjectVariant;
  RoadSectionsChanged = SignHeightChanged = 1;
  script::Push("PRESS 2");
  EXPECT_EQ(MainWindowShutDown(), 0);
  EXPECT_EQ(DbErrorText, "Sign Height Calibration Changes Not Saved.");
  EXPECT_EQ(RoadSectionsChanged, 0);
  ProjectVariant = 0;
  for (auto& q : questions) *q.second = 0;
}

// Goto: the record typed becomes current and the distress input relabels its
// buttons for it; a number no record has is refused with itself, however
// large, and changes nothing.
TEST_F(MainCommands, GotoMovesToTheRecordTypedAndRefusesOthers) {
  struct GotoCase {
    std::string typed;
    int32_t record;       // -1: refused
    std::string refusal;  // the message then
  };
  const GotoCase cases[] = {
      {"2", 1, ""},
      {"3.9", 2, ""},
      {"0", -1, "|ERROR. Record 0 out of range."},
      {"4", -1, "|ERROR. Record 4 out of range."},
      {"10000000000", -1, "|ERROR. Record 10000000000 out of range."},
      {"4294967298", -1, "|ERROR. Record 4294967298 out of range."},
      {"-4294967295", -1, "|ERROR. Record -4294967295 out of range."},
  };
  for (const GotoCase& c : cases) {
    SCOPED_TRACE(c.typed);
    CurrentRecord = SelectionEndRecord = 0;
    PavementRecheck = 0;
    script::ClearMessages();
    script::Push("SET 1252 " + c.typed);
    script::Push("PRESS 1");
    MainWindowCommand(40036);
    EXPECT_TRUE(script::Empty());
    script::Clear();
    if (c.record >= 0) {
      EXPECT_EQ(CurrentRecord, c.record);
      EXPECT_EQ(SelectionEndRecord, c.record);
      EXPECT_EQ(PavementRecheck, 1);
      EXPECT_TRUE(script::Messages().empty());
    } else {
      EXPECT_EQ(CurrentRecord, 0);
      EXPECT_EQ(PavementRecheck, 0);
      EXPECT_EQ(script::Messages(), (std::vector<std::string>{c.refusal}));
    }
  }
}

// Eng/Metric closes the open location wizard, and the sign-height wizard
// only when the units become English.
TEST_F(MainCommands, UnitsCloseTheCalibrationWizards) {
  MetricUnits = 0;
  ASSERT_EQ(OpenLocationWizard(0), 0);
  ASSERT_EQ(OpenSignHeightWizard(), 0);
  MainWindowCommand(110);  // to metric
  EXPECT_EQ(MetricUnits, 1);
  EXPECT_EQ(MeasureWizards.plainOpen, 0);
  EXPECT_EQ(MeasureWizards.signHeightOpen, 1);
  ASSERT_EQ(OpenLocationWizard(1), 0);
  MainWindowCommand(110);  // back to English
  EXPECT_EQ(MetricUnits, 0);
  EXPECT_EQ(MeasureWizards.linescanOpen, 0);
  EXPECT_EQ(MeasureWizards.signHeightOpen, 0);
  Pump();
  for (Dialog* d : OpenModelessDialogs()) {
    EXPECT_NE(d->Name(), "CALIBRATE_IMAGE_SIGN_HEIGHT");
    EXPECT_NE(d->Name(), "CALIBRATE_IMAGE_LOCATION");
    EXPECT_NE(d->Name(), "CALIBRATE_IMAGE_LOCATION_NO_LINESCAN");
  }
}

// A new road-section table starts the position panel's section
// announcements afresh, even when the open was cancelled.
TEST_F(MainCommands, OpeningADatabaseResetsTheSectionAnnouncements) {
  AnnouncedRecord = 1;
  SectionMessageState = 2;
  script::Push("FILE");  // the open cancelled
  MainWindowCommand(101);
  EXPECT_EQ(AnnouncedRecord, -2);
  EXPECT_EQ(SectionMessageState, 0);
}

// Display-set stepping (40263) over set 12 in a folder of its own: the
// camera-1 log holds images 100, 110 .. 190.
class DisplaySet : public MainCommands {
 protected:
  void SetUp() override {
    MainCommands::SetUp();
    folder_ = dir_.path() + "other/";
    std::filesystem::create_directories(folder_ + "12");
    std::string bytes(10 * 80, '\0');
    for (int i = 0; i < 10; ++i) {
      auto* r = reinterpret_cast<uint8_t*>(bytes.data()) + i * 80;
      le::PutI32(r, 0, 12);
      le::PutI32(r, 4, 100 + 10 * i);
      le::PutI32(r, 48, 3);
      le::PutI32(r, 52, 1);
    }
    kvtest::WriteFile(folder_ + "12/log_road.012", bytes);
    QuietSetLoad = 1;
    DisplaySetCommandCalls = 0;
  }
  void TearDown() override {
    QuietSetLoad = 0;
    MainCommands::TearDown();
  }
  // Answers the entry with set 12 of the folder, a start and a step.
  void Enter(int start, int step) {
    script::Push("SET 2731 12");
    script::Push("SET 2736 " + folder_);
    script::Push("SET 2737 " + std::to_string(start));
    script::Push("SET 2738 " + std::to_string(step));
    script::Push("PRESS 1");
    MainWindowCommand(40263);
  }
  // Ticks timer 15 while it runs (at most n times): the images shown.
  std::vector<int32_t> Ticks(int n) {
    std::vector<int32_t> shown;
    while (n-- > 0 && TimerRunning(MainWindowHandle, kDisplaySetTimer)) {
      FireTimer(MainWindowHandle, kDisplaySetTimer);
      shown.push_back(CurrentImage);
    }
    return shown;
  }
  std::string folder_;
};

TEST_F(DisplaySet, StepsFromTheStartImageByTheStepUntilTheLogEnds) {
  Enter(120, 3);
  EXPECT_EQ(ViewerOptions.displaySetSet, 12);
  EXPECT_EQ(ViewerOptions.displaySetStartImage, 120);
  EXPECT_EQ(ViewerOptions.displaySetImageStep, 3);
  EXPECT_EQ(CurrentSet, 12);
  ASSERT_TRUE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
  // 120, 150, 180, then the log's end stops the timer.
  EXPECT_EQ(Ticks(10), (std::vector<int32_t>{120, 150, 180, 180}));
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
  EXPECT_EQ(DisplaySetImagesShown, 3);
}

TEST_F(DisplaySet, EscapeStopsItAtTheNextStepAndCancelStartsNothing) {
  Enter(100, 1);
  EXPECT_EQ(Ticks(2), (std::vector<int32_t>{100, 110}));
  ListKeyDown(27);  // Escape in the main window
  Ticks(1);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
  EXPECT_EQ(DisplaySetImagesShown, 2);
  EXPECT_EQ(DisplaySetStop, 0);  // a new stepping may start
  script::Push("PRESS 2");
  MainWindowCommand(40263);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
}

TEST_F(DisplaySet, FromThe350000thCallTheCommandOnlyStopsTheStepping) {
  Enter(100, 1);
  ASSERT_TRUE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
  DisplaySetCommandCalls = kDisplaySetCallLimit - 1;
  const std::vector<std::string> did = WhatItDid([] { MainWindowCommand(40263); });
  EXPECT_TRUE(did.empty()) << Joined(did);  // no entry asked
  EXPECT_FALSE(TimerRunning(MainWindowHandle, kDisplaySetTimer));
}

}  // namespace
