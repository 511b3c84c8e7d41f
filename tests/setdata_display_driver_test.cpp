// The image display driver with recorders in place of the subsystems it
// calls: the order of its steps, its messages and what it leaves behind.
#include "app/first_image.h"
#include "roaddb/list_rows.h"
#include "shell/shell_dialogs.h"
#include "imaging/services.h"
#include "maps/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kv;

namespace {

std::vector<std::string> g_setdata_display_driver_calls;
int g_selectResult = 0;
int32_t g_setdata_display_driver_rendered[6];
int32_t g_renderSetsImage = -1;
int g_recordResult = 0;
int32_t g_quietDuringSelect = -1;

void SetdataDisplayDriverCall(const std::string& s) { g_setdata_display_driver_calls.push_back(s); }

DisplayDriverCallTable SetdataDisplayDriverRecorders() {
  DisplayDriverCallTable t;
  t.closeLocationWizards = [] { SetdataDisplayDriverCall("wizards"); return 0; };
  t.selectSet = [](int32_t set, int32_t flag) {
    SetdataDisplayDriverCall("select " + std::to_string(set) + " " + std::to_string(flag));
    g_quietDuringSelect = QuietSetLoad;
    if (g_selectResult == 0) CurrentSet = set;
    return g_selectResult;
  };
  t.renderCameraImages = [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    SetdataDisplayDriverCall("render");
    const int32_t v[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) g_setdata_display_driver_rendered[i] = v[i];
    if (g_renderSetsImage >= 0) CurrentImage = g_renderSetsImage;
    return 0;
  };
  t.renderLinescanImage = [](int32_t i, int) { SetdataDisplayDriverCall("linescan " + std::to_string(i)); return 0; };
  t.switchOffCorrectionSaving = [] { SetdataDisplayDriverCall("saving off"); return 0; };
  t.showSurfaceImage3D = [] { SetdataDisplayDriverCall("3d"); return 0; };
  t.findClose360Image = [](int32_t, int) { SetdataDisplayDriverCall("360"); return 0; };
  t.findRecordBySetImage = [](int32_t image, int32_t set) {
    SetdataDisplayDriverCall("record " + std::to_string(image) + " " + std::to_string(set));
    if (g_recordResult == 0) FoundRecord = 4;
    return g_recordResult;
  };
  t.map360PointsOfRecord = [] { SetdataDisplayDriverCall("map 360"); return 0; };
  t.showRecordInList = [](int32_t r) { SetdataDisplayDriverCall("list " + std::to_string(r)); return 0; };
  t.updatePositionStatus = [] { SetdataDisplayDriverCall("status"); return 0; };
  t.showPositionOnMap = [](double, double, int) { SetdataDisplayDriverCall("map"); return 0; };
  t.writeLrsAnswerFile = [] { SetdataDisplayDriverCall("lrs"); return 0; };
  t.notifyLocationCaller = [] { SetdataDisplayDriverCall("notify"); return 0; };
  t.renderLinescanOppositeImage = [](int32_t, double, int) { SetdataDisplayDriverCall("opposite"); return 0; };
  t.markOppositeWindowNA = [] { SetdataDisplayDriverCall("opposite NA"); return 0; };
  return t;
}

const DialogTemplate& SetdataDisplayDriverPanelTemplate() {
  static const DialogTemplate t{"DIGITIZE_TEST", "", 200, 60,
                                {{Ctl::Static, kPanelStatusLine, "", 2, 2, 190, 10},
                                 {Ctl::Edit, kPanelSkipField, "0", 2, 20, 40, 12}}};
  return t;
}
bool SetdataDisplayDriverPanelProc(Dialog&, DlgMsg, int, int) { return false; }

void SetdataDisplayDriverSetLog(int log, std::initializer_list<int32_t> images) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  t.entries.clear();
  for (int32_t i : images) t.entries.push_back({i});
  t.count = int32_t(t.entries.size());
  LogFindHints[size_t(log)] = 0;
  ImageLogPaths[size_t(log)] = "/d/3/" + std::to_string(log + 1) + ".log";
}

class DisplayDriver : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    g_setdata_display_driver_calls.clear();
    g_selectResult = 0;
    g_recordResult = 0;
    g_renderSetsImage = 130;
    DisplayDriverCalls = SetdataDisplayDriverRecorders();
    panel = CreateModelessDialog(nullptr, SetdataDisplayDriverPanelTemplate(), SetdataDisplayDriverPanelProc);
    DigitizePanelHandle = panel;
    CameraShown = {1, 1, 0, 0, 1, 0, 0, 0};
    CurrentSet = 3;
    CurrentImage = 0;
    SetdataDisplayDriverSetLog(kLogCamera1, {100, 130, 160});
    SetdataDisplayDriverSetLog(kLogCamera2, {100, 130, 160});
    SetdataDisplayDriverSetLog(kLogCamera5, {100, 130, 160});
    RoadSectionCount = 6;
    CurrentRecord = 2;
    RoadSectionTable[2].TSta100 = 0;
  }
  void TearDown() override {
    DisplayDriverCalls = DefaultDisplayDriverCalls();
    DigitizePanelHandle = nullptr;
    DestroyDialog(panel);
    Pump();
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    ImageLogPaths = {};
    CameraShown = {};
    CurrentSet = 0;
    RoadSectionCount = 0;
    RoadSectionTable[2] = RoadSectionRecord{};
    OppositeDirectionState = OppositeDirectionValues{};
    ImageWindowOpenFlags = ImageWindowFlags{};
    Map360PointsShown = 0;
    ScriptedTest::TearDown();
  }
  std::string Line() const { return panel->GetText(kPanelStatusLine); }
  Dialog* panel = nullptr;
};

TEST_F(DisplayDriver, StepsRunInTheirOrder) {
  ImageWindowOpenFlags.camera3d = 1;
  Map360PointsShown = 1;
  CameraShown[6] = 1;
  SetdataDisplayDriverSetLog(kLogCamera7, {100, 160});
  panel->SetText(kPanelStatusLine, "old text");
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 5, 0), 0);
  const std::vector<std::string> expected = {"wizards", "select 5 1", "saving off", "render", "linescan 0", "3d", "360",
                                             "record 130 5", "map 360", "list 4", "status", "map", "lrs", "notify"};
  EXPECT_EQ(g_setdata_display_driver_calls, expected);
  EXPECT_EQ(g_quietDuringSelect, 1);  // the other set loads without progress windows
  EXPECT_EQ(QuietSetLoad, 0);
  EXPECT_EQ(Line(), "");  // emptied at the start
  EXPECT_EQ(Map360Record, -1);
  EXPECT_EQ(CurrentLogIndexes[kLogCamera1], 1);
  EXPECT_EQ(SkipPositionImage, 130);
}

TEST_F(DisplayDriver, SetZeroAndASetThatWillNotLoad) {
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 0, 0), 1);
  EXPECT_EQ(Line(), "Set Number 0  ");
  EXPECT_EQ(AnnouncedRecord, -2);
  EXPECT_EQ(g_setdata_display_driver_calls, (std::vector<std::string>{"wizards"}));

  g_setdata_display_driver_calls.clear();
  g_selectResult = 1;
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 9, 0), 1);
  EXPECT_EQ(Line(), "ERROR. (Displi) Cant Load Image Distance Data for Set 9");
  EXPECT_EQ(CurrentSet, 0);
  EXPECT_EQ(g_setdata_display_driver_calls, (std::vector<std::string>{"wizards", "select 9 1"}));
}

TEST_F(DisplayDriver, ModeThreePaintsTheWindowsOnly) {
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 3, 3), 0);
  EXPECT_EQ(g_setdata_display_driver_calls, (std::vector<std::string>{"wizards", "saving off", "render", "360"}));
}

TEST_F(DisplayDriver, TheFirstErrorOfADisplayStays) {
  // Camera 3 shown: its log is empty, and the down-view message stays
  // whatever later finds report.
  CameraShown[2] = 1;
  ImageLogPaths[kLogCamera3] = "/d/3/3.log";
  EXPECT_EQ(DisplayImagesAtImage(900, 0, 3, 0), 0);
  EXPECT_EQ(Line(), "ERROR. Cant Find 00:00:30:00 DownView 3-4 in /d/3/3.log ");

  // Without the down views: camera 1's message, not camera 2's nor the record's.
  CameraShown[2] = 0;
  g_recordResult = 1;
  EXPECT_EQ(DisplayImagesAtImage(900, 0, 3, 0), 0);
  EXPECT_EQ(Line(), "ERROR. Cant Find 00:00:30:00 Perspective in /d/3/1.log ");

  // A camera without a log path.
  ImageLogPaths[kLogCamera1].clear();
  ImageLogTables[kLogCamera1] = {};
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 3, 0), 0);
  EXPECT_EQ(Line(), "ERROR. Blank Path for set 3 image 00:00:04:10 ");

  // Found everywhere, no record: the record message.
  SetdataDisplayDriverSetLog(kLogCamera1, {100, 130, 160});
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 3, 0), 0);
  EXPECT_EQ(Line(), "ERROR. Cant Find Close Road Section Record for 00:00:04:10 set3");
}

TEST_F(DisplayDriver, LineScanShares) {
  CameraShown = {0, 0, 0, 0, 0, 0, 1, 0};
  SetdataDisplayDriverSetLog(kLogCamera7, {100, 160});
  struct Case {
    int32_t image;
    int neighbour, mode, opposite;
    double f, g;
    int32_t index;
  } cases[] = {
      {115, 0, 0, 0, 0.75, 0.25, 0},
      {100, 0, 0, 0, 1.0, 0.0, 0},
      {159, 0, 0, 0, 1.0 / 60.0, 59.0 / 60.0, 0},
      // The caller's neighbour picks the entry above: the shares stay valid.
      {115, 0, 1, 0, 1.0, 0.0, 1},
      // The opposite window open: the entry above, shown alone.
      {115, 0, 0, 1, 1.0, 0.0, 1},
  };
  for (const Case& c : cases) {
    OppositeDirectionState.windowOpen = c.opposite;
    LinescanStitchFraction = {0.5, 0.5};
    g_setdata_display_driver_calls.clear();
    DisplayImagesAtImage(c.image, c.neighbour, 3, c.mode);
    EXPECT_NEAR(LinescanStitchFraction[0], c.f, 1e-9) << c.image << " mode " << c.mode;
    EXPECT_NEAR(LinescanStitchFraction[1], c.g, 1e-9);
    EXPECT_GT(LinescanStitchFraction[0], 0.0);
    EXPECT_LE(LinescanStitchFraction[0], 1.0);
    EXPECT_EQ(CurrentLogIndexes[kLogCamera7], c.index);
  }
  EXPECT_EQ(SkipPositionImage, 160);  // the opposite window shows the entry found
}

TEST_F(DisplayDriver, CameraFourFollowsTheRecordsFrameOffset) {
  CameraShown = {0, 0, 1, 1, 0, 0, 0, 0};
  SetdataDisplayDriverSetLog(kLogCamera3, {100, 130, 160, 190});
  SetdataDisplayDriverSetLog(kLogCamera4, {100, 130, 160, 190});
  RoadSectionTable[2].TSta100 = 2;
  DisplayImagesAtImage(130, 0, 3, 0);
  EXPECT_EQ(g_setdata_display_driver_rendered[2], 1);
  EXPECT_EQ(g_setdata_display_driver_rendered[3], 3);
  EXPECT_EQ(Camera4FrameOffset, 2);
  EXPECT_EQ(CurrentLogIndexes[kLogCamera4], 3);
}

TEST_F(DisplayDriver, SkipDistanceKeepsTheWantedImage) {
  g_renderSetsImage = 160;  // the renderers painted a nearby entry
  DisplayImagesAtImage(131, 0, 3, 0);
  EXPECT_EQ(CurrentImage, 160);
  EXPECT_EQ(DisplayedImage, 160);
  panel->SetText(kPanelSkipField, "50");
  DisplayImagesAtImage(131, 0, 3, 0);
  EXPECT_EQ(CurrentImage, 131);
  EXPECT_EQ(DisplayedImage, 160);
}

TEST_F(DisplayDriver, AShiftedSaveAppliesToOneDisplayOnly) {
  ImageShiftSaveFlags = {1, 0, 0};
  ImageShiftFraction = 0.2;
  ImageShiftFraction5 = -0.1;
  PlaybackStopFlags = {1, 1};
  DisplayImagesAtImage(130, 0, 3, 0);
  EXPECT_EQ(ImageShiftSaveFlags, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(ImageShiftFraction, 0.0);
  EXPECT_EQ(ImageShiftFraction5, 0.0);
  EXPECT_EQ(PlaybackStopFlags, (std::array<int32_t, 2>{0, 0}));
  // Without a save request the shifts stay.
  ImageShiftFraction = 0.2;
  DisplayImagesAtImage(130, 0, 3, 0);
  EXPECT_EQ(ImageShiftFraction, 0.2);
  ImageShiftFraction = 0.0;
}

TEST_F(DisplayDriver, OppositeDirectionWithoutItsMilepointIsMarked) {
  OppositeDirectionState.windowOpen = 1;
  OppositeDirectionState.record = 1;
  DisplayImagesAtImage(130, 0, 3, 0);
  EXPECT_EQ(g_setdata_display_driver_calls, (std::vector<std::string>{"wizards", "saving off", "render", "360", "record 130 3", "list 4",
                                               "opposite NA", "status", "map", "lrs", "notify"}));
}

}  // namespace

// The sample's records overlap (one ends after the next starts): the
// display keeps the current record while it holds the image, whatever
// record an earlier search (the line scan's position bar) left found, and
// takes the record that holds the image when the current one does not.
TEST_F(DisplayDriver, OverlappingRecordsKeepTheCurrentRecordWhileItHoldsTheImage) {
  DisplayDriverCalls.findRecordBySetImage = FindRecordBySetImage;
  g_renderSetsImage = -1;
  RoadSectionCount = 3;
  RoadSectionTable[0].Set = RoadSectionTable[1].Set = RoadSectionTable[2].Set = 3;
  RoadSectionTable[0].StartImage = 100, RoadSectionTable[0].EndImage = 260;
  RoadSectionTable[1].StartImage = 200, RoadSectionTable[1].EndImage = 300;
  RoadSectionTable[2].StartImage = 300, RoadSectionTable[2].EndImage = 400;
  struct Case {
    int32_t current, foundBefore, image, shown;
  } cases[] = {
      {1, 0, 250, 1},  // both hold it: the current one stays
      {0, 1, 250, 0},
      {1, 0, 150, 0},  // only the first holds it
      {0, 0, 280, 1},  // only the second
      {2, 0, 350, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image * 10 + c.current);
    CurrentRecord = SelectionEndRecord = c.current;
    FoundRecord = c.foundBefore;
    CurrentImage = c.image;
    g_setdata_display_driver_calls.clear();
    ASSERT_EQ(DisplayImagesAtImage(c.image, -1, 3, 1), 0);
    EXPECT_EQ(FoundRecord, c.shown);
    EXPECT_NE(std::find(g_setdata_display_driver_calls.begin(), g_setdata_display_driver_calls.end(), "list " + std::to_string(c.shown)), g_setdata_display_driver_calls.end());
  }
  for (int r = 0; r < 3; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
  CurrentRecord = SelectionEndRecord = 0;
  FoundRecord = -1;
}

// A range of records marked for a command (Mark Records, a Shift click) is
// no place: where records overlap, the display keeps the record on show
// while it holds the image; a record marked alone (the one picked) comes
// first. Each display leaves the place it showed for the next.
TEST_F(DisplayDriver, AMarkedRangeKeepsTheRecordOnShowWhereRecordsOverlap) {
  DisplayDriverCalls.findRecordBySetImage = FindRecordBySetImage;
  g_renderSetsImage = -1;
  RoadSectionCount = 3;
  RoadSectionTable[0].Set = RoadSectionTable[1].Set = RoadSectionTable[2].Set = 3;
  RoadSectionTable[0].StartImage = 100, RoadSectionTable[0].EndImage = 260;
  RoadSectionTable[1].StartImage = 200, RoadSectionTable[1].EndImage = 300;
  RoadSectionTable[2].StartImage = 300, RoadSectionTable[2].EndImage = 400;
  struct Case {
    int32_t current, end, onShow, image, shown;
  } cases[] = {
      {0, 2, 1, 250, 1},  // all marked: the record on show stays
      {0, 2, 0, 250, 0},
      {1, 1, 0, 250, 1},  // the record picked comes first
      {2, 2, 1, 250, 1},  // the one picked does not hold it: the one on show
      {0, 2, 2, 250, 0},  // the one on show does not hold it: the first that does
      {0, 2, 1, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image * 1000 + c.current * 100 + c.end * 10 + c.onShow);
    CurrentRecord = c.current;
    SelectionEndRecord = c.end;
    PlaceOnShow = {3, c.image, c.onShow};
    FoundRecord = 0;
    CurrentImage = c.image;
    ASSERT_EQ(DisplayImagesAtImage(c.image, -1, 3, 1), 0);
    EXPECT_EQ(FoundRecord, c.shown);
    EXPECT_EQ(PlaceOnShow.set, 3);
    EXPECT_EQ(PlaceOnShow.image, c.image);
    EXPECT_EQ(PlaceOnShow.record, c.shown);
  }
  for (int r = 0; r < 3; ++r) RoadSectionTable[size_t(r)] = RoadSectionRecord{};
  CurrentRecord = SelectionEndRecord = 0;
  FoundRecord = -1;
  PlaceOnShow = {};
}

// A click on a record starts its cameras at the record's first place: a
// roadway camera without a picture at the record's start image shows its
// next picture (in the record), not the one before it, also with the line
// scan on, which shows its picture whose stretch holds the place.
TEST_F(DisplayDriver, ARecordClickShowsPicturesTheRecordHolds) {
  g_renderSetsImage = -1;
  RoadSectionCount = 2;
  RoadSectionTable[1].Set = 3;
  RoadSectionTable[1].StartImage = 115, RoadSectionTable[1].EndImage = 300;
  SetdataDisplayDriverSetLog(kLogCamera7, {100, 160});
  for (int linescan : {0, 1}) {
    SCOPED_TRACE(linescan);
    CameraShown[6] = linescan;
    ImageWindowOpenFlags.digitalImage = 1;
    ImageWindowOpenFlags.lineScan = linescan;
    g_setdata_display_driver_calls.clear();
    ASSERT_EQ(app::ShowRecordFirstImage(1), 0);
    for (int camera : {0, 1, 4}) EXPECT_EQ(g_setdata_display_driver_rendered[camera], 1);  // 130, not 100
    if (linescan == 1) {
      EXPECT_NE(std::find(g_setdata_display_driver_calls.begin(), g_setdata_display_driver_calls.end(), "linescan 0"),
                g_setdata_display_driver_calls.end());
    }
  }
  RoadSectionTable[1] = RoadSectionRecord{};
}
