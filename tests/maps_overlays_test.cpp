// The map's overlays: the 360-degree points of the record on show with the
// blinking of the 360 view's picture, the severity lines of the marked
// range, the curvature reports coloured by sign, and the walk over the
// marked sign records.
#include "app/main_window.h"
#include "app/options.h"
#include "graphs/services.h"
#include "maps/map_document.h"
#include "maps/map_jobs.h"
#include "maps/map_overlays.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "reports/services.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "signs/records.h"
#include "signs/set_loading.h"
#include "signs/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// One line object of the map, reduced to what the tests compare. Equality is exact on the
// coordinates, which suits ends parsed from the same decimals as the expected literals; ends
// interpolated between fixes are compared with a tolerance instead.
struct Segment {
  MapPoint from, to;
  uint32_t colour = 0;
  int width = 0;
  friend bool operator==(const Segment& a, const Segment& b) {
    return a.from.x == b.from.x && a.from.y == b.from.y && a.to.x == b.to.x && a.to.y == b.to.y &&
           a.colour == b.colour && a.width == b.width;
  }
};

// Set 5's GPS fixes: every 30 images from image 100, 0.01 degrees apart.
void SetFixes() {
  GpsCount = 50;
  for (int j = 0; j < 50; ++j) {
    GpsTable[size_t(j)] = GpsEntry{};
    // The last fix is at image 100 + 30 * 49 = 1570, so the fixture's record, images 100 to 1400,
    // lies inside the track.
    GpsTable[size_t(j)].image = 100 + 30 * j;
    GpsTable[size_t(j)].latitude = 38.0 + 0.01 * j;
    GpsTable[size_t(j)].longitude = -121.0 + 0.01 * j;
  }
}

// Set selection as the program does it, over sets that all have set 5's
// fixes, except set 9, which does not load.
std::vector<int32_t> g_selected;
// The set becomes current before the failure return, so after a failed load CurrentSet is 9 while
// the GPS table still holds the earlier fixes. Code that goes on to a line of set 5 must therefore
// select set 5 again.
int RecordingSelect(int32_t set, int32_t) {
  g_selected.push_back(set);
  CurrentSet = set;
  if (set == 9) return 1;
  SetFixes();
  return 0;
}

// Opens a real main window and map on a temporary data folder, with record 0 as the one record.
// The code under test works on globals, so SetUp saves the folders, the record count and the
// set-selection hook, and TearDown puts them back and clears what the overlays leave behind.
class MapOverlaysTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    InitOptionSettings();
    ProgramFolder = DataPath = dir_.path();
    MapOptions.gpsMapWindowRect = {500, 400, 120, 100};
    MapOptions.map360degreePointColour = {0, 200, 0};
    MapOptions.mapRecordColour1 = {255, 0, 0};
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    ASSERT_EQ(OpenMapWindow(), 0);
    ASSERT_GT(MapHandle, 0);
    ClearMapCentreSums();
    records_ = RoadSectionCount;
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 5;
    RoadSectionTable[0].StartImage = 100;
    RoadSectionTable[0].EndImage = 1400;
    CurrentSet = 5;
    SetFixes();
    CurrentImage = 150;
    // Some tests replace this hook with RecordingSelect and leave it to TearDown to put the saved
    // one back.
    savedSelect_ = Program.selectSet;
    g_selected.clear();
  }
  void TearDown() override {
    Program.selectSet = savedSelect_;
    ProfileViewOpenFlags = {};
    CameraShown = {};
    ImageLogTables[kLogCamera8] = {};
    CurrentLogIndexes = {};
    ImageLogPathSet = 0;
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    Map360Points = {};
    Map360PointsShown = 0;
    Map360Record = -1;
    SeverityLines.clear();
    SeverityWindow = {};
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = records_;
    CurrentSet = 0;
    CurrentImage = 0;
    GpsCount = 0;
    SetLookupResults = {};
    FoundRecord = 0;
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    Pump();
    ScriptedTest::TearDown();
  }
  // Expected position of an image, linear between fixes: image 115 is half a step on, at
  // (-120.995, 38.005). Longitude is x and latitude is y.
  static MapPoint At(int32_t image) { return {-121.0 + 0.01 * (image - 100) / 30.0, 38.0 + 0.01 * (image - 100) / 30.0}; }
  // Fills the log with n consecutive images, so a log index is the image number less first.
  static void Camera8(int32_t first, int32_t n) {
    ImageLogTable& t = ImageLogTables[kLogCamera8];
    t.entries.clear();
    for (int32_t i = 0; i < n; ++i) t.entries.push_back({first + i, 0, 0, 0, 0});
    t.count = n;
  }
  // A handle is the index of its object in the document. The result refers to the document's own
  // storage, so look it up again after a command that adds objects.
  static const MapObject& Object(int32_t h) { return MapDocumentOf(MapHandle)->objects[size_t(h)]; }
  static std::vector<Segment> Lines() {
    std::vector<Segment> out;
    // A removed object can keep its slot with used cleared, so slots are filtered. The lines come
    // out in slot order, which the colour checks by index rely on.
    for (const MapObject& o : MapDocumentOf(MapHandle)->objects)
      if (o.used && o.kind == kMapLine) out.push_back({o.vertex[0], o.vertex[1], o.lineColour, o.lineWidth});
    return out;
  }
  // Writes a report and returns its path. The heading ends in a bare line feed and the rows in CR
  // LF, so the reader has to cope with both.
  std::string Report(const std::string& name, const std::vector<std::string>& rows) {
    std::string text = "D Road_Name D StartRP Co EndRP Co StartLatitude StartLongitude EndLatitude EndLongitude ...\n";
    for (const std::string& r : rows) text += r + "\r\n";
    kvtest::WriteFile(dir_.path() + name, text);
    return dir_.path() + name;
  }
  static std::vector<std::string> Messages() { return script::Messages(); }
  kvtest::TempDir dir_;
  std::string program_, data_;
  int32_t records_ = 0;
  decltype(Program.selectSet) savedSelect_ = nullptr;
};

TEST_F(MapOverlaysTest, The360PointsNeedTheMapWindow) {
  CloseMapWindow();
  MainWindowCommand(40303);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Map Window Not Open"});
  EXPECT_EQ(Map360PointsShown, 0);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 24));
}

TEST_F(MapOverlaysTest, ASetWithoutA360CameraLogSaysSoAndShowsNothing) {
  // Differs from the record's set 5, which shows that the message names the current set.
  CurrentSet = 2;
  ImageLogTables[kLogCamera8] = {};
  MainWindowCommand(40303);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. No 360 images captured in set 2"});
  EXPECT_EQ(Map360PointsShown, 0);
  EXPECT_EQ(Map360Points.count, 0);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 24));
}

TEST_F(MapOverlaysTest, ARecordOf1200PicturesShowsTheFirst1000) {
  RoadSectionTable[0].EndImage = 1299;
  Camera8(90, 1210);  // images 90 .. 1299: 1200 of them lie in the record
  MainWindowCommand(40303);
  EXPECT_EQ(Map360PointsShown, 1);
  EXPECT_TRUE(TimerRunning(MainWindowHandle, 24));
  ASSERT_EQ(Map360Points.count, 1000);
  EXPECT_EQ(Map360Points.entries[0].image, 100);
  // The point table stops at 1000 entries, and image 100 is entry 0, so entry 999 is image 100 +
  // 999 = 1099.
  EXPECT_EQ(Map360Points.entries[999].image, 1099);
  const MapObject& last = Object(Map360Points.entries[999].handle);
  EXPECT_EQ(last.symbolStyle, 14);
  // Colours are packed with red in the low byte, so a green of 200 becomes 200 * 256.
  EXPECT_EQ(last.symbolColour, 200u * 256u);
  EXPECT_NEAR(last.vertex[1].x, At(1099).x, 1e-9);
  EXPECT_NEAR(last.vertex[1].y, At(1099).y, 1e-9);
  // Off again: timer and points go.
  MainWindowCommand(40303);
  EXPECT_EQ(Map360PointsShown, 0);
  EXPECT_EQ(Map360Points.count, 0);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 24));
  for (const MapObject& o : MapDocumentOf(MapHandle)->objects) EXPECT_FALSE(o.used);
}

TEST_F(MapOverlaysTest, TheSelectedPointFollowsThe360ViewsPicture) {
  // The log starts at the record's first image, so a log index and a point index are the same
  // number: image 120 is point 20.
  Camera8(100, 40);
  ProfileViewOpenFlags[kView360] = 1;
  CameraShown[7] = 1;
  ImageLogPathSet = 5;
  // The view's state has to be in place before the command, because the first selection is taken
  // from it as the points are made.
  CurrentLogIndexes[kLogCamera8] = 3;
  MainWindowCommand(40303);
  ASSERT_EQ(Map360Points.count, 40);
  EXPECT_EQ(Map360Points.selected, 3);  // the picture on show when the points came
  FindClose360Image(120, 0);
  EXPECT_EQ(Map360Points.selected, 20);
  EXPECT_EQ(Map360Record, 120);
  // The blink alternates on the selected point and shows the last one again.
  const int32_t h = Map360Points.entries[20].handle;
  BlinkSelected360Point();
  EXPECT_FALSE(Object(h).visible);
  BlinkSelected360Point();
  EXPECT_TRUE(Object(h).visible);
  // This third blink leaves point 20 hidden on purpose. After the selection moves to image 130,
  // the next blink must show point 20 again as well as hide point 30, or the old point would stay
  // invisible.
  BlinkSelected360Point();
  FindClose360Image(130, 0);
  BlinkSelected360Point();
  EXPECT_TRUE(Object(h).visible);
  EXPECT_FALSE(Object(Map360Points.entries[30].handle).visible);
  // A picture without a point keeps the selection.
  Select360PointForImage(5000);
  // Image 5000 lies outside the logged images 100 to 139.
  EXPECT_EQ(Map360Points.selected, 30);
}

TEST_F(MapOverlaysTest, CurvatureSegmentsTakeTheColourOfTheirSign) {
  // The four coordinates come latitude first, then longitude. The sign that picks the colour is
  // that of the second number after them: 2.5 here, -1.0 in the next row.
  const std::string row1 = "E US*50 E 1.0 12 1.2 12 38.5 -121.5 38.51 -121.49 3000.0 2.5 990.0 2.1 7 8";
  const std::string row2 = "E US*50 E 1.3 12 1.4 12 38.52 -121.48 38.53 -121.47 2000.0 -1.0 400.0 1.5 8 8";
  // Only the first two rows can be placed. The others are a row cut off after 2000.0, one with a
  // start latitude of 0.0001, and the sentence written when there are no curves.
  const std::string path = Report("h.txt", {row1, row2, "E US*50 E 1.3 12 1.4 12 38.52 -121.48 38.53 -121.47 2000.0",
                                            "E US*50 E 1.3 12 1.4 12 0.0001 -121.48 38.53 -121.47 2000.0 -1.0 1 1 1 1",
                                            "No horizontal curves found."});
  FileDialogPath = path;
  MapHorizontalCurvatureReport();
  const std::vector<Segment> horizontal = {{{-121.5, 38.5}, {-121.49, 38.51}, 0xFF0000, 2},
                                           {{-121.48, 38.52}, {-121.47, 38.53}, 0x0000FF, 2}};
  EXPECT_EQ(Lines(), horizontal);
  EXPECT_EQ(HorizontalCurvatureOverlay.count, 2);
  // The vertical report the other way round, width 4.
  MapVerticalCurvatureReport();
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_EQ(Lines()[2].colour, 0x0000FFu);
  EXPECT_EQ(Lines()[2].width, 4);
  EXPECT_EQ(Lines()[3].colour, 0xFF0000u);
  // Read twice, placed twice; the map's close takes them all away.
  MapHorizontalCurvatureReport();
  EXPECT_EQ(HorizontalCurvatureOverlay.count, 4);
  // The unusable rows were passed over without a message on each reading.
  EXPECT_TRUE(Messages().empty());
  RemoveHorizontalCurvatureOverlay();
  RemoveVerticalCurvatureOverlay();
  EXPECT_TRUE(Lines().empty());
  // Nothing to place, and a file that is not there.
  FileDialogPath = Report("none.txt", {"No horizontal curves found."});
  MapHorizontalCurvatureReport();
  EXPECT_TRUE(Lines().empty());
  FileDialogPath = dir_.path() + "missing.txt";
  MapHorizontalCurvatureReport();
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Can't open " + dir_.path() + "missing.txt"});
}

TEST_F(MapOverlaysTest, TheThousandthSegmentFillsTheMap) {
  // Each row steps the latitude by 0.0001 and alternates the sign, giving 1005 placeable segments,
  // five more than fit.
  std::vector<std::string> rows;
  for (int i = 0; i < 1005; ++i)
    rows.push_back(Format("E R E 1 1 2 1 38.%04d -121.5 38.%04d -121.49 1 %d 1 1 1 1", i + 1, i + 2, i % 2 ? -1 : 1));
  const std::string path = Report("big.txt", rows);
  // A full map still returns 0; the message is what tells the user that rows were left out.
  EXPECT_EQ(MapCurvatureReport(path, false), 0);
  EXPECT_EQ(HorizontalCurvatureOverlay.count, 1000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Map Full. Delete objects on map and try again"});
  script::ClearMessages();
  // The overlay is already full, so this reading adds nothing and reports it once more. The
  // earlier message was cleared so that the comparison sees only the new one.
  MapCurvatureReport(path, false);
  EXPECT_EQ(HorizontalCurvatureOverlay.count, 1000);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Map Full. Delete objects on map and try again"});
  EXPECT_EQ(Lines().size(), 1000u);
}

TEST_F(MapOverlaysTest, TheMarkedSeverityLinesAreDrawn) {
  Program.selectSet = RecordingSelect;
  SeverityLines = {{5, 100, 160}, {5, 190, 250}, {9, 100, 200}, {5, 400, 460}, {5, 500, 560}};
  SeverityWindow.first = 1;
  SeverityWindow.last = 3;
  MapSeverityLines();
  // Set 9 does not load: its line is passed over; set 5 is loaded again.
  EXPECT_EQ(g_selected, (std::vector<int32_t>{9, 5}));
  const std::vector<Segment> want = {{At(190), At(250), 0x0000FF, 4}, {At(400), At(460), 0x0000FF, 4}};
  const std::vector<Segment> got = Lines();
  ASSERT_EQ(got.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The ends fall on fixes, such as image 190 at (190 - 100) / 30 = 3 steps, but they are
    // computed, hence the tolerance.
    EXPECT_NEAR(got[i].from.x, want[i].from.x, 1e-9);
    EXPECT_NEAR(got[i].to.y, want[i].to.y, 1e-9);
    EXPECT_EQ(got[i].colour, want[i].colour);
    EXPECT_EQ(got[i].width, 4);
  }
}

TEST_F(MapOverlaysTest, TheSignWalkSelectsTheSetsAndCentresOnTheSums) {
  Program.selectSet = RecordingSelect;
  const int32_t savedCount = SignCount;
  SignCount = 5;
  const int32_t sets[] = {5, 7, 0, 7, 8};
  for (int i = 0; i < 5; ++i) SignTable[size_t(i)].Set = sets[i];
  SignMarkedFirst = 1;
  SignMarkedLast = 4;
  // A count of 2 with latitude and longitude sums, so the centre is 77 / 2 = 38.5 and -243 / 2 =
  // -121.5. The walk must leave these sums as they are for the final centring to match.
  MapCentreSums = {2.0, 77.0, -243.0};
  ASSERT_EQ(StartSignMapping(), 0);
  int ticks = 0;
  // The limit of 20 makes a walk that does not stop fail the tick count below instead of hanging.
  while (TimerRunning(MapWindow.window, 31) && ticks < 20) {
    EXPECT_EQ(TimerInterval(MapWindow.window, 31), 0);  // the next set at once
    FireTimer(MapWindow.window, 31);
    ++ticks;
  }
  // One tick for each marked record, 1 to 4, including the one with set 0.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(CurrentSet, 0);
  // The marked sets are 7, 0, 7, 8. Set 0 is not selected, and the second 7 needs no new selection
  // because 7 is still current.
  EXPECT_EQ(g_selected, (std::vector<int32_t>{7, 8}));
  EXPECT_TRUE(Lines().empty());
  // Stricter than the check for lines: the walk created no object of another kind either.
  EXPECT_EQ(MapDocumentOf(MapHandle)->objects.size(), 0u);
  MapPoint centre;
  MapGetCentre(MapHandle, centre);
  EXPECT_DOUBLE_EQ(centre.x, -121.5);
  EXPECT_DOUBLE_EQ(centre.y, 38.5);
  // TearDown does not touch the sign table, so the test blanks its own entries and puts the count
  // back.
  for (int i = 0; i < 5; ++i) SignTable[size_t(i)] = SignRecord{};
  SignCount = savedCount;
  SignMarkedFirst = SignMarkedLast = 0;
}

}  // namespace
