// The crack class boxes and the crack overlays of the line-scan window: the
// class files, the hit tests, the wheel paths and the class-to-button rule,
// the classification dialog, and the pixels, boxes and lane edges painted
// on a window picture.
#include "crack/classes.h"
#include "crack/overlays.h"
#include "crack/pipeline.h"
#include "crack/services.h"
#include "crack/settings.h"
#include "distress/lane_marks.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/dialog.h"
#include "shell/partial_read.h"
#include "shell/error_log.h"
#include "roaddb/settings.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "tests/test_util.h"
#include "viewer/settings.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kv;

CrackClassRecord CrackClassesBox(int type, int severity, float x, float y, float w, float h, float extra = 0.0f) {
  CrackClassRecord b;
  b.type = type;
  b.severity = severity;
  b.x = x;
  b.y = y;
  b.width = w;
  b.height = h;
  b.extra = extra;
  return b;
}

// The survey folders of one set with a camera-7 log of three entries.
class CrackOverlay : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedLog_ = ImageLogTables[kLogCamera7];
    savedFolder_ = CameraImageFolder[kLogCamera7];
    savedSetPath_ = SetPath;
    savedSet_ = CurrentSet;
    savedOptions_ = CrackOptions;
    savedNames_ = DistressTypeNames;
    savedRules_ = DistressTypeRules;
    savedMap_ = CrackClassSettings;
    savedEdges_ = CurrentLaneEdges;
    savedCalibration_ = DistressCalibrationSize;
    savedWidths_ = LaneEdgeWidths;
    savedConfig_ = RoadDbOptions.lastDistressConfigurationFile;
    savedChanged_ = DistressConfigChanged;
    CameraImageFolder[kLogCamera7] = dir.path();
    SetPath = dir.path();
    CurrentSet = 1;
    ImageLogTable& t = ImageLogTables[kLogCamera7];
    t.entries.clear();
    for (int32_t i : {1800, 1806, 1812}) t.entries.push_back({i});
    t.count = 3;
    LogFindHints[kLogCamera7] = 0;
    CrackOptions = {1, 0};
    CrackClassCount = CrackClassCount2 = 0;
    CrackClassKept.clear();
    CrackClassKept2.clear();
    CrackClassSettings.fill(0);
    CurrentLaneEdges = {0.1, 0.9};
    DistressCalibrationSize = {12.0, 10.0};
    LaneEdgeWidths = {3.0, 3.0, 3.0};
  }
  void TearDown() override {
    ImageLogTables[kLogCamera7] = savedLog_;
    CameraImageFolder[kLogCamera7] = savedFolder_;
    SetPath = savedSetPath_;
    CurrentSet = savedSet_;
    CrackOptions = savedOptions_;
    DistressTypeNames = savedNames_;
    DistressTypeRules = savedRules_;
    CrackClassSettings = savedMap_;
    CurrentLaneEdges = savedEdges_;
    DistressCalibrationSize = savedCalibration_;
    LaneEdgeWidths = savedWidths_;
    RoadDbOptions.lastDistressConfigurationFile = savedConfig_;
    DistressConfigChanged = savedChanged_;
    CrackClassCount = CrackClassCount2 = 0;
    CrackBoxHit = {};
    ScriptedTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }
  CrackImagePaths PathsOf(int entry) { return CurrentCrackPaths(ImageLogTables[kLogCamera7].entries[size_t(entry)].image); }
  std::string SizeFile() { return PathsOf(0).imageSize; }

  kvtest::TempDir dir;
  ImageLogTable savedLog_;
  std::string savedFolder_, savedSetPath_, savedConfig_;
  int32_t savedSet_ = 0, savedChanged_ = 0;
  CrackSettings savedOptions_;
  std::array<std::string, kDistressTypes> savedNames_;
  DistressRuleTable savedRules_;
  std::array<int32_t, 50> savedMap_{};
  LaneEdges savedEdges_;
  CalibrationArea savedCalibration_;
  std::array<double, 3> savedWidths_{};
};

// ---------------------------------------------------------------------------
// Class files

TEST_F(CrackOverlay, AClassFileRoundTripKeepsEveryValueAndWhatItCannotHold) {
  const std::string path = CrackClassPathOfEntry(0);
  EXPECT_EQ(path, PathsOf(0).stem + "_class.txt");
  // Classes and severities past 8 bits come back as they were read.
  std::string text = "0 1 0.250000 0.125000 0.500000 0.062500 7.500000\r\n"
                     "200 256 0.100000 0.200000 0.300000 0.400000 -1.000000\r\n";
  for (int i = 2; i < 103; ++i) text += Format("1 2 0.%06d 0.5 0.1 0.1 %d\r\n", i, i);
  Write(path, text);
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 100);
  EXPECT_EQ(CrackClassCount2, 0);  // the next entry has no class file
  const CrackClassRecord& a = CrackClassTable[0];
  EXPECT_EQ(std::vector<double>({double(a.type), double(a.severity), a.x, a.y, a.width, a.height, a.extra}),
            std::vector<double>({0, 1, 0.25, 0.125, 0.5, 0.0625, 7.5}));
  EXPECT_EQ(CrackClassTable[1].type, 200);
  EXPECT_EQ(CrackClassTable[1].severity, 256);
  // A save writes the first hundred as the table holds them and the three
  // after them as they stood.
  SaveCrackClassFile(0);
  const std::string saved = Read(path);
  EXPECT_EQ(saved.substr(0, text.find("1 2 ")), text.substr(0, text.find("1 2 ")));
  EXPECT_NE(saved.find("1 2 0.000100 0.5 0.1 0.1 100\r\n1 2 0.000101 0.5 0.1 0.1 101\r\n1 2 0.000102 0.5 0.1 0.1 102\r\n"),
            std::string::npos);
  LoadCrackClassFiles(0);
  EXPECT_EQ(CrackClassCount, 100);
  EXPECT_EQ(CrackClassKept.size(), std::string("1 2 0.000100 0.5 0.1 0.1 100\r\n").size() * 3);
}

TEST_F(CrackOverlay, ABadLineKeepsTheBoxesBeforeIt) {
  struct Case {
    const char* text;
    int32_t count;
  } cases[] = {
      {"0 0 0.1 0.1 0.1 0.1 0\n1 1 0.2 0.2 0.2 0.2 0\nbad\n2 2 0.3 0.3 0.3 0.3 0\n", 2},
      {"0 0 0.1 0.1 0.1 0.1 0\n1 1 0.2 0.2 0.2\n2 2 0.3 0.3 0.3 0.3 0\n", 1},  // six numbers
      {"0 0 0.1 0.1 0.1 0.1 0\n1.5 1 0.2 0.2 0.2 0.2 0\n", 1},                 // a class that is no integer
      {"0 0 0.1 0.1 0.1 0.1 0\n\n1 1 0.2 0.2 0.2 0.2 0", 2},                   // a blank line, no last line end
      {"0 0 0.1 0.1 0.1 0.1 0\n1 1 1e300 0.2 0.2 0.2 0\n", 1},              // a real no float holds
      // Two box lines run together: no line of one box.
      {"0 0 0.1 0.1 0.1 0.1 0\n1 1 0.2 0.2 0.2 0.2 0 2 2 0.3 0.3 0.3 0.3 0\n3 3 0.4 0.4 0.4 0.4 0\n", 1},
      {"0 0 0.1 0.1 0.1 0.1 0 1\n", 0},  // an eighth number
      {"", 0},
  };
  for (const Case& c : cases) {
    std::string kept;
    int32_t count = -1;
    std::array<CrackClassRecord, kCrackClassCapacity> boxes{};
    ReadCrackClassText(c.text, {&boxes, &count, &kept});
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_TRUE(kept.empty());
  }
}

// A box deleted from a class file with a bad line: the save writes the
// boxes the table holds and keeps the file as it was whole beside it, so
// the boxes after the bad line are not lost.
TEST_F(CrackOverlay, ASaveAfterABadLineKeepsTheWholeFileBesideIt) {
  const std::string path = CrackClassPathOfEntry(0);
  const std::string original =
      "0 0 0.1 0.1 0.1 0.1 0\r\n1 1 0.2 0.2 0.2 0.2 0\r\nbad\r\n2 2 0.3 0.3 0.3 0.3 0\r\n3 3 0.4 0.4 0.4 0.4 0\r\n";
  Write(path, original);
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 2);
  DeleteCrackClass(0);
  SaveCrackClassFile(0);
  EXPECT_EQ(Read(path + ".unread"), original);
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 1);
  EXPECT_EQ(CrackClassTable[0].severity, 1);
}

// A class file that is a link to a device or a pipe is refused at once,
// naming the file, and loads no box.
TEST_F(CrackOverlay, AClassFileThatIsADeviceOrAPipeIsRefusedAtOnce) {
  const std::string path = CrackClassPathOfEntry(0);
  const std::string savedData = DataPath;
  DataPath = std::filesystem::path(path).parent_path().string() + "/";
  std::filesystem::create_directories(DataPath);
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
    std::filesystem::remove(path);
    if (fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", path);
    StartErrorLog();
    LoadCrackClassFiles(0);
    EXPECT_EQ(CrackClassCount, 0);
    EXPECT_NE(Read(DataPath + "Errors.txt").find(path + " cannot be read: it is not a regular file"),
              std::string::npos);
  }
  std::filesystem::remove(path);
  DataPath = savedData;
}

// Two box lines run together are noted as a line that cannot be read: a
// save keeps the file whole beside it, the second box with it.
TEST_F(CrackOverlay, TwoBoxLinesRunTogetherAreKeptByTheSave) {
  const std::string path = CrackClassPathOfEntry(0);
  const std::string original = "0 0 0.1 0.1 0.1 0.1 0\r\n1 1 0.2 0.2 0.2 0.2 0 2 2 0.3 0.3 0.3 0.3 0\r\n";
  Write(path, original);
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 1);
  EXPECT_TRUE(WasReadInPart(path));
  DeleteCrackClass(0);
  SaveCrackClassFile(0);
  EXPECT_EQ(Read(path + ".unread"), original);
}

TEST_F(CrackOverlay, DeletingTheOnlyBoxAndSavingLeavesAnEmptyFileThatLoadsEmpty) {
  Write(CrackClassPathOfEntry(1), "1 0 0.1 0.1 0.2 0.2 0\n");
  Write(CrackClassPathOfEntry(0), "0 0 0.1 0.1 0.2 0.2 0\n0 1 0.5 0.5 0.2 0.2 0\n");
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 2);
  ASSERT_EQ(CrackClassCount2, 1);
  DeleteCrackClass(0);
  EXPECT_EQ(CrackClassCount, 1);
  EXPECT_EQ(CrackClassTable[0].severity, 1);  // the rows after it moved up
  DeleteCrackClass2(0);
  DeleteCrackClass2(0);  // an empty table is left alone
  EXPECT_EQ(CrackClassCount2, 0);
  SaveCrackClassFile2(0);
  EXPECT_TRUE(std::filesystem::exists(CrackClassPathOfEntry(1)));
  EXPECT_EQ(std::filesystem::file_size(CrackClassPathOfEntry(1)), 0u);
  LoadCrackClassFiles(0);
  EXPECT_EQ(CrackClassCount, 2);  // table 1 was not saved
  EXPECT_EQ(CrackClassCount2, 0);
  // A read-only class file is refused, not replaced.
  std::filesystem::permissions(CrackClassPathOfEntry(0), std::filesystem::perms::owner_read);
  if (access(CrackClassPathOfEntry(0).c_str(), W_OK) != 0) {
    DeleteCrackClass(0);
    SaveCrackClassFile(0);
    EXPECT_EQ(Read(CrackClassPathOfEntry(0)), "0 0 0.1 0.1 0.2 0.2 0\n0 1 0.5 0.5 0.2 0.2 0\n");
  }
  // The last entry has no next one.
  LoadCrackClassFiles(2);
  EXPECT_EQ(CrackClassCount2, 0);
}

// A box deleted or resized over a class file that cannot be written: the
// user is told, and the boxes shown are the file's again.
TEST_F(CrackOverlay, AClassFileThatCannotBeWrittenIsSaidAndTheBoxesStayAsInTheFile) {
  const std::string text = "0 0 0.1 0.1 0.2 0.2 0\n0 1 0.5 0.5 0.2 0.2 0\n";
  const std::string shown = CrackClassPathOfEntry(0), next = CrackClassPathOfEntry(1);
  Write(shown, text);
  Write(next, text);
  LoadCrackClassFiles(0);
  ASSERT_EQ(CrackClassCount, 2);
  ASSERT_EQ(CrackClassCount2, 2);
  ::chmod(shown.c_str(), 0444);
  ::chmod(next.c_str(), 0444);
  script::ClearMessages();
  DeleteCrackClass(0);
  SaveCrackClassFile(0);
  CrackClassTable2[1].width = 0.4f;  // a resize
  SaveCrackClassFile2(0);
  ::chmod(shown.c_str(), 0644);
  ::chmod(next.c_str(), 0644);
  EXPECT_EQ(Read(shown), text);
  EXPECT_EQ(Read(next), text);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Can't write the crack class file " + shown,
                                                          "|ERROR. Can't write the crack class file " + next}));
  EXPECT_EQ(CrackClassCount, 2);
  EXPECT_EQ(CrackClassTable[0].severity, 0);
  EXPECT_EQ(CrackClassCount2, 2);
  EXPECT_FLOAT_EQ(CrackClassTable2[1].width, 0.2f);
}

// ---------------------------------------------------------------------------
// Hit tests: W 800, H 1000

TEST(CrackClassHit, EdgesWithinOnePixelAndCornersTheFirstPassWins) {
  // Columns 200..400, rows 200..400.
  const CrackClassRecord one[] = {CrackClassesBox(0, 0, 0.25f, 0.2f, 0.25f, 0.2f)};
  struct Case {
    int x, y, row, code;
  } cases[] = {
      {300, 199, 0, 1}, {300, 201, 0, 1}, {300, 198, -1, 0}, {300, 302, -1, 0}, {300, 401, 0, 2},
      {300, 402, -1, 0}, {199, 300, 0, 3}, {198, 300, -1, 0}, {401, 300, 0, 4},  {402, 300, -1, 0},
      {201, 200, 0, 5}, {400, 199, 0, 6}, {200, 399, 0, 7},  {399, 401, 0, 8},  {199, 199, -1, 0},  // outside both: no corner
  };
  for (const Case& c : cases) {
    int32_t code = -1;
    EXPECT_EQ(HitTestCrackBoxes(one, 1, c.x, c.y, 800, 1000, 0, code), c.row) << c.x << "," << c.y;
    EXPECT_EQ(code, c.code) << c.x << "," << c.y;
  }
  // A: columns 240..480, rows 100..300; B as above. At (241, 200) B's top
  // qualifies in the first pass, before A's left edge of the second.
  const CrackClassRecord two[] = {CrackClassesBox(0, 0, 0.3f, 0.1f, 0.3f, 0.2f), CrackClassesBox(0, 0, 0.25f, 0.2f, 0.25f, 0.2f)};
  int32_t code = 0;
  EXPECT_EQ(HitTestCrackBoxes(two, 2, 241, 200, 800, 1000, 0, code), 1);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(HitTestCrackBoxes(two, 2, 300, 300, 800, 1000, 0, code), 0);  // A's bottom, inside B
  EXPECT_EQ(code, 2);
  const CrackClassRecord same[] = {one[0], one[0]};
  EXPECT_EQ(HitTestCrackBoxes(same, 2, 300, 200, 800, 1000, 0, code), 0);
}

TEST(CrackClassHit, TheNextPictureIsHitOnlyWhereItIsOnShow) {
  CrackClassCount = 0;
  CrackClassCount2 = 1;
  // Its bottom edge at the picture's foot: with s = 1 it lies above the window.
  CrackClassTable2[0] = CrackClassesBox(0, 0, 0.25f, 0.5f, 0.25f, 0.5f);
  for (int y : {0, 1, 500}) EXPECT_EQ(HitTestCrackClassIn(true, 300, y, 800, 1000, 1.0), -1) << y;
  EXPECT_EQ(CrackBoxHit.code, 0);
  // With s = 0.25 the window's row 250 is the picture's row 500: its top.
  EXPECT_EQ(HitTestCrackClassIn(true, 300, 250, 800, 1000, 0.25), 0);
  EXPECT_EQ(CrackBoxHit.code, 1);
  // The picture on show: its row 0 is the window's row 750.
  CrackClassCount = 1;
  CrackClassTable[0] = CrackClassesBox(0, 0, 0.25f, 0.0f, 0.25f, 0.1f);
  EXPECT_EQ(HitTestCrackClassIn(false, 300, 750, 800, 1000, 0.25), 0);
  EXPECT_EQ(CrackBoxHit.code, 1);
  CrackClassCount = CrackClassCount2 = 0;
  CrackBoxHit = {};
}

// ---------------------------------------------------------------------------
// Wheel paths and the class-to-button rule

TEST(CrackWheelPaths, BoundsAndClipping) {
  struct Case {
    double left, right, feet;
    WheelPathBounds want;
  } cases[] = {
      {0.1, 0.9, 12.0, {0.125, 0.375, 0.625, 0.875}},
      {0.45, 0.55, 6.0, {0.0, 0.25, 0.75, 1.0}},    // narrow: clipped at 0 and 1
      {0.8, 1.0, 12.0, {0.525, 0.775, 1.0, 1.0}},  // the right path starts past 1
  };
  for (const Case& c : cases) {
    const WheelPathBounds b = ComputeWheelPathBounds(c.left, c.right, c.feet, {3.0, 3.0, 3.0});
    EXPECT_NEAR(b.leftStart, c.want.leftStart, 1e-12) << c.left;
    EXPECT_NEAR(b.leftEnd, c.want.leftEnd, 1e-12) << c.left;
    EXPECT_NEAR(b.rightStart, c.want.rightStart, 1e-12) << c.left;
    EXPECT_NEAR(b.rightEnd, c.want.rightEnd, 1e-12) << c.left;
  }
}

TEST(CrackWheelPaths, TheSlotsOfTheClassToButtonMap) {
  const WheelPathBounds p = ComputeWheelPathBounds(0.1, 0.9, 12.0, {3.0, 3.0, 3.0});
  struct Case {
    int type, severity;
    float x, width;  // centre x + width / 2
    int slot;
  } cases[] = {
      {0, 0, 0.45f, 0.1f, 0},     {0, 2, 0.2f, 0.1f, 2},      {1, 0, 0.2f, 0.1f, 3},    // centre 0.25
      {1, 1, 0.45f, 0.1f, 7},     {2, 2, 0.7f, 0.1f, 11},     {2, 0, 0.45f, 0.1f, 12},
      {1, 0, 0.25f, 0.25f, 3},    {1, 0, 0.0625f, 0.125f, 3}, {2, 1, 0.8125f, 0.125f, 10},  // on a bound
      {1, 0, 0.375f, 0.25f, 6},   {3, 0, 0.2f, 0.1f, -1},     {0, 3, 0.2f, 0.1f, -1},
      {0, -1, 0.2f, 0.1f, -1},    {-1, 0, 0.2f, 0.1f, -1},    {256, 0, 0.2f, 0.1f, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CrackClassSlot(CrackClassesBox(c.type, c.severity, c.x, 0.1f, c.width, 0.1f), p), c.slot)
        << c.type << " " << c.severity << " " << c.x;
}

TEST(CrackWheelPaths, OnlyButtonsOneToFiftyNameAType) {
  const auto saved = CrackClassSettings;
  const WheelPathBounds p{};
  struct Case {
    int32_t button, type;
  } cases[] = {{1, 0}, {50, 49}, {0, -1}, {51, -1}, {-3, -1}, {1000, -1}};
  for (const Case& c : cases) {
    CrackClassSettings[2] = c.button;
    EXPECT_EQ(CrackClassDistressType(CrackClassesBox(0, 2, 0.1f, 0.1f, 0.1f, 0.1f), p), c.type) << c.button;
  }
  CrackClassSettings = saved;
}

// ---------------------------------------------------------------------------
// The classification dialog

TEST_F(CrackOverlay, TheClassificationDialogListsNamedTypesAndStoresButtons) {
  RoadDbOptions.lastDistressConfigurationFile.clear();
  CrackClassifyCommand();
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Load .c11 Distress Configuration File First"});
  RoadDbOptions.lastDistressConfigurationFile = "sample.c11";
  DistressTypeNames.fill("");
  DistressTypeNames[0] = "Alligator";
  DistressTypeNames[9] = "Transverse";
  CrackClassSettings.fill(0);
  CrackClassSettings[1] = 10;
  CrackClassSettings[20] = 33;  // past the fifteen: no field, kept
  static std::vector<std::string> list, fields;
  list.clear();
  fields.clear();
  const std::vector<std::pair<int, const char*>> typed = {{0, "7"}, {1, " 51"}, {2, "abc"}, {3, "50"}, {4, "-2"},
                                                          {5, "1"}};
  for (const auto& [slot, text] : typed) script::Push(Format("SET %d %s", kCrackClassifyFirstSlot + slot, text));
  script::Push("PRESS 1");
  DistressConfigChanged = 0;
  RunModalDialog(nullptr, AutocrackClassifyOptionsTemplate(), [](Dialog& d, DlgMsg m, int id, int code) {
    if (m == DlgMsg::Init) {
      const bool r = DistressAutocrackClassifyOptionsDlgProc(d, m, id, code);
      for (int i = 0; i < d.ListCount(kCrackClassifyList); ++i) list.push_back(d.ListText(kCrackClassifyList, i));
      for (int s = 0; s < 3; ++s) fields.push_back(d.GetText(kCrackClassifyFirstSlot + s));
      return r;
    }
    return DistressAutocrackClassifyOptionsDlgProc(d, m, id, code);
  });
  EXPECT_EQ(list, (std::vector<std::string>{"Distress Alligator - Button1", "Distress Transverse - Button10"}));
  EXPECT_EQ(fields, (std::vector<std::string>{"  ", "10", "  "}));
  EXPECT_EQ(std::vector<int32_t>(CrackClassSettings.begin(), CrackClassSettings.begin() + 8),
            (std::vector<int32_t>{7, 0, 0, 50, 0, 1, 0, 0}));
  EXPECT_EQ(CrackClassSettings[20], 33);
  EXPECT_EQ(DistressConfigChanged, 1);
  EXPECT_EQ(CrackClassifyCancelled, 0);
  // Cancel stores nothing.
  script::Push(Format("SET %d 9", kCrackClassifyFirstSlot));
  script::Push("PRESS 2");
  DistressConfigChanged = 0;
  CrackClassifyCommand();
  EXPECT_EQ(CrackClassSettings[0], 7);
  EXPECT_EQ(DistressConfigChanged, 0);
  EXPECT_EQ(CrackClassifyCancelled, 1);
}

// ---------------------------------------------------------------------------
// The overlays on a window picture W 800, H 1000

class CrackPaint : public CrackOverlay {
 protected:
  void SetUp() override {
    CrackOverlay::SetUp();
    picture = QImage(800, 1000, QImage::Format_RGB32);
    picture.fill(Qt::white);
  }
  QRgb At(int x, int y) const { return picture.pixel(x, y) & 0xFFFFFF; }
  // Pixels that are not white in rows y1..y2 - 1 and columns x1..x2 - 1.
  int Inked(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = std::max(0, y1); y < std::min(picture.height(), y2); ++y)
      for (int x = std::max(0, x1); x < std::min(picture.width(), x2); ++x) n += At(x, y) != 0xFFFFFF;
    return n;
  }
  QImage picture;
};

TEST_F(CrackPaint, PixelsOfThePictureOnShowAndTheNextLandByTheStitch) {
  Write(SizeFile(), "300 500\n");
  Write(PathsOf(0).crackPixels, "1 150 50 0 2\r\n1 60 0 0 2\r\n2 90 100 2 1\r\n");
  Write(PathsOf(0).sealedPixels, "1 30 100 0\r\n");
  Write(PathsOf(1).crackPixels, "1 150 250 1 2\r\nbad\r\n1 210 250 1 2\r\n");
  EXPECT_EQ(DrawCrackPixelsOn(picture, 0, 0.25), 0);
  EXPECT_EQ(At(400, 850), qRgb(0, 150, 255) & 0xFFFFFF);   // py 50 of 500 at 1 - s = 0.75 below
  EXPECT_EQ(At(240, 950), qRgb(0, 0, 255) & 0xFFFFFF);     // another plane
  EXPECT_EQ(At(80, 950), qRgb(0, 255, 0) & 0xFFFFFF);      // sealed
  EXPECT_EQ(At(400, 250), qRgb(0, 0, 255) & 0xFFFFFF);     // the next picture's py 250
  EXPECT_EQ(At(160, 750), 0xFFFFFFu);                      // y 0 is skipped
  EXPECT_EQ(At(560, 250), 0xFFFFFFu);                      // after a bad line
  EXPECT_EQ(Inked(0, 0, 800, 1000), 4);
  // Unstitched, only the picture on show; hidden by the display flag, nothing.
  picture.fill(Qt::white);
  EXPECT_EQ(DrawCrackPixelsOn(picture, 0, 1.0), 0);
  EXPECT_EQ(At(400, 100), qRgb(0, 150, 255) & 0xFFFFFF);
  EXPECT_EQ(Inked(0, 0, 800, 1000), 3);
  picture.fill(Qt::white);
  CrackOptions.autocrackDisplayOption = 0;
  EXPECT_EQ(DrawCrackPixelsOn(picture, 0, 0.25), 0);
  EXPECT_EQ(Inked(0, 0, 800, 1000), 0);
}

TEST_F(CrackPaint, SizeFileErrorsAreShownOnceUntilAllowedAgain) {
  const std::string f = SizeFile();
  struct Case {
    const char* text;  // nullptr: no file
    std::string pixels, lanes;
  } cases[] = {
      {nullptr, "ERROR. 2. Cant find Autocrack Image Dimension file " + f + " for set 1",
       "ERROR. 1. Cant find Autocrack Image Dimension file " + f + " for set 1"},
      {"300\n", "ERROR. Invalid Autocrack Image Data in file " + f + " for set 1", ""},
      {"0 500\n", "ERROR. Invalid Autocrack Image Width 0 in file " + f + " for set 1", ""},
      {"300 9000\n", "ERROR. Invalid Autocrack Image Height 9000 in file " + f + " for set 1", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(f);
    if (c.text) Write(f, c.text);
    script::ClearMessages();
    CrackOptions.autocrackDisplayValue = 0;
    EXPECT_EQ(DrawCrackPixelsOn(picture, 0, 1.0), 1);
    EXPECT_EQ(DrawCrackPixelsOn(picture, 0, 1.0), 1);
    EXPECT_EQ(LoadWhiteLinesForImage(1800), 1);
    EXPECT_EQ(script::Messages(), std::vector<std::string>{"|" + c.pixels}) << f;
    CrackOptions.autocrackDisplayValue = 0;  // a run start or the display dialog's OK
    script::ClearMessages();
    EXPECT_EQ(LoadWhiteLinesForImage(1800), 1);
    EXPECT_EQ(script::Messages(), std::vector<std::string>{"|" + (c.lanes.empty() ? c.pixels : c.lanes)});
  }
  EXPECT_EQ(Inked(0, 0, 800, 1000), 0);
}

TEST_F(CrackPaint, LaneEdgesFromThePaintedLines) {
  Write(SizeFile(), "300 500\n");
  // A left line ending at 30, a right one starting at 250.
  Write(PathsOf(1).whiteLines, "1 10 0 20 400\r\n2 250 0 20 400\r\n");
  CurrentLaneEdges = {0.3, 0.7};
  EXPECT_EQ(LoadWhiteLinesForImage(1806), 0);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.left, 0.1);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.right, 250.0 / 300.0);
  // An image not in the log: the whole width.
  CurrentLaneEdges = {0.3, 0.7};
  EXPECT_EQ(LoadWhiteLinesForImage(99999), 0);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.left, 0.0);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.right, 1.0);
}

// The distress lane edges of a line-scan image come from the painted lines
// crack detection found on it before the set's lane marks; without valid
// picture dimensions the marks decide.
TEST_F(CrackPaint, DistressLaneEdgesTakeThePaintedLinesBeforeTheMarks) {
  const std::vector<LaneMarkRecord> savedMarks = LaneMarkTable;
  const int32_t savedMarksSet = LaneMarksSet;
  LaneMarkTable = {{1806, 0.2f, 0.6f}};
  LaneMarksSet = 0;
  Write(PathsOf(1).whiteLines, "1 10 0 20 400\r\n2 250 0 20 400\r\n");
  Write(SizeFile(), "300 500\n");
  LaneEdgesForImage(1806);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.left, 0.1);
  EXPECT_DOUBLE_EQ(CurrentLaneEdges.right, 250.0 / 300.0);
  std::filesystem::remove(SizeFile());
  script::ClearMessages();
  LaneEdgesForImage(1806);
  EXPECT_FLOAT_EQ(float(CurrentLaneEdges.left), 0.2f);
  EXPECT_FLOAT_EQ(float(CurrentLaneEdges.right), 0.6f);
  script::ClearMessages();
  LaneMarkTable = savedMarks;
  LaneMarksSet = savedMarksSet;
}

TEST_F(CrackPaint, BoxesInTheirTypesColourAndLabels) {
  DistressTypeNames.fill("");
  DistressTypeNames[4] = "Longitudinal";
  DistressTypeRules.SeverityColour[4][1] = {200 + 256, 10, 20};  // the low 8 bits count
  CrackClassSettings[1] = 5;                                       // class 0, severity 1
  CrackClassSettings[6] = 7;                                       // class 1 elsewhere: type 6, no name
  CrackClassCount = 3;
  CrackClassTable[0] = CrackClassesBox(0, 1, 0.25f, 0.2f, 0.25f, 0.2f);   // on show, s 0.25: rows 950..1150
  CrackClassTable[1] = CrackClassesBox(7, 0, 0.5f, 0.0f, 0.25f, 0.15f);    // no button: black, rows 750..900
  CrackClassTable[2] = CrackClassesBox(1, 0, 0.125f, 0.0f, 0.0625f, 0.1f);  // button 7 has no name: rows 750..850
  CrackClassCount2 = 1;
  CrackClassTable2[0] = CrackClassesBox(0, 1, 0.25f, 0.5f, 0.25f, 0.2f);  // next picture: rows 250..450
  DrawCrackClassesOn(picture, 0.25);
  const QRgb typeColour = qRgb(200, 10, 20) & 0xFFFFFF;
  EXPECT_EQ(At(300, 950), typeColour);
  EXPECT_EQ(At(300, 250), typeColour);
  EXPECT_EQ(At(200, 350), typeColour);
  EXPECT_EQ(At(400, 800), 0u);  // black, after a box with a colour
  EXPECT_EQ(At(500, 750), 0u);
  // The named box's label below it; the unnamed one near the bottom above
  // it (bottom 900 > H - 20 is false: below), the next-image box's below.
  EXPECT_GT(Inked(200, 460, 400, 480), 0);
  EXPECT_GT(Inked(400, 910, 560, 930), 0);
  // Unstitched the next picture's boxes (and their labels) are not drawn.
  picture.fill(Qt::white);
  DrawCrackClassesOn(picture, 1.0);
  const QImage both = picture;
  CrackClassCount2 = 0;
  picture.fill(Qt::white);
  DrawCrackClassesOn(picture, 1.0);
  EXPECT_TRUE(picture == both);
  // Both tables empty: nothing.
  CrackClassCount = 0;
  picture.fill(Qt::white);
  DrawCrackClassesOn(picture, 0.25);
  EXPECT_EQ(Inked(0, 0, 800, 1000), 0);
}

TEST_F(CrackPaint, AnUnnamedBoxNearTheBottomIsLabelledAboveIt) {
  CrackClassCount = 1;
  CrackClassTable[0] = CrackClassesBox(3, 1, 0.25f, 0.5f, 0.25f, 0.49f);  // s 1: rows 500..990
  DrawCrackClassesOn(picture, 1.0);
  EXPECT_EQ(At(300, 500), 0u);
  EXPECT_GT(Inked(200, 485, 600, 499), 0);  // text above the top
  EXPECT_EQ(Inked(405, 520, 800, 985), 0);  // nothing inside or right of it below the label
  // One box dashed and solid again, of either table.
  CrackClassCount2 = 1;
  CrackClassTable2[0] = CrackClassesBox(0, 0, 0.25f, 0.5f, 0.25f, 0.2f);
  picture.fill(Qt::white);
  DrawCrackClassBoxOn(picture, true, 0, 0.5, true);
  EXPECT_GT(Inked(200, 0, 401, 2), 0);  // its top at row 0
  DrawCrackClassBoxOn(picture, true, 5, 0.5, true);  // no such row: nothing
  CrackClassCount2 = 0;
}

}  // namespace
