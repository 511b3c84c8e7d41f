// The road-section records on the map: the mapping walk along a set's GPS
// track, the stored-position points, the colours and their switch, Escape,
// a full table; the delete walk, cut and the map's close; the highlight;
// the map object files. The walks run on their timers of the map window,
// whose ticks the tests fire by hand.
#include "app/main_window.h"
#include "app/options.h"
#include "maps/map_jobs.h"
#include "maps/map_rules.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "test_util.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr double kMapsRecordLinesRad = 3.141592653589793 / 180.0;

// A line of the map as the saved layers give it.
struct Line {
  int32_t handle = -1;
  MapPoint from, to;
  uint32_t colour = 0;
  int width = 0;
  std::string name;
};
struct MapsRecordLinesPoint {
  int32_t handle = -1;
  MapPoint at;
  uint32_t colour = 0;
  int style = 0;
  double size = 0;
};

TEST(MapObjectFiles, TheTriplesAreReadSortedByStartImage) {
  const struct {
    const char* text;
    std::vector<int32_t> starts;  // the entries' start images, in table order
    std::vector<int32_t> handles;
  } cases[] = {
      {"", {}, {}},
      {"160 175 2\n110 130 0\n130 160 1\n", {110, 130, 160}, {0, 1, 2}},
      // Entries that start alike keep the file's order.
      {"200 210 7\n100 150 4\n200 205 5\n", {100, 200, 200}, {4, 7, 5}},
      // Blanks and line ends of any kind between the numbers, and a sign.
      {"  5\t6\r\n-1\n\n+8 9 3", {5, 8}, {-1, 3}},
      // The read ends at the first number that cannot be read.
      {"1 2 3\n4 x 6\n7 8 9\n", {1}, {3}},
      {"1 2 3\n4 5", {1}, {3}},
      {"1 2 3\n99999999999 5 6\n", {1}, {3}},
      {"-2147483648 2147483647 0\n", {-2147483648}, {0}},
  };
  for (const auto& c : cases) {
    const std::vector<MapObjectEntry> e = ParseMapObjects(c.text);
    ASSERT_EQ(e.size(), c.starts.size()) << c.text;
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i].startImage, c.starts[i]) << c.text;
      EXPECT_EQ(e[i].handle, c.handles[i]) << c.text;
    }
  }
  // At most the table's 35000 entries.
  std::string many;
  for (int i = 0; i < kMapObjectCapacity + 5; ++i) many += Format("%d %d %d\n", 40000 - i, 40001 - i, i);
  const std::vector<MapObjectEntry> e = ParseMapObjects(many);
  ASSERT_EQ(e.size(), size_t(kMapObjectCapacity));
  EXPECT_EQ(e.front().startImage, 40000 - kMapObjectCapacity + 1);
  EXPECT_EQ(e.back().startImage, 40000);
}

TEST(MapObjectFiles, ALinesNameHoldsTheSetAndImagesAndReadsBack) {
  EXPECT_EQ(MapRecordLineName(5, 110, 130), "005 0000110 0000130");
  EXPECT_EQ(MapRecordLineName(1234, 110, 12345678), "1234 0000110 12345678");
  const struct {
    const char* name;
    int32_t set, image;
  } cases[] = {{"005 0000110 0000130", 5, 110}, {"1234 0000110 0000130", 1234, 110}, {"1234 0000110 000013", 1234, 110}};
  for (const auto& c : cases) {
    int32_t set = 0, image = 0;
    ASSERT_TRUE(ReadMapRecordName(c.name, set, image)) << c.name;
    EXPECT_EQ(set, c.set) << c.name;
    EXPECT_EQ(image, c.image) << c.name;
  }
}

// The map window on a document of a temporary data folder, the current set
// 5 with GPS fixes every 30 images from image 100, 0.01 degrees apart to the
// north-east, and records added by each test.
class RecordLinesTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    set_ = SetPath;
    InitOptionSettings();
    ProgramFolder = DataPath = SetPath = dir_.path();
    std::filesystem::create_directory(dir_.path() + "5");
    MapOptions.gpsMapWindowRect = {500, 400, 120, 100};
    MapOptions.mapRecordColour1 = {255, 0, 0};
    MapOptions.mapRecordColour2 = {0, 0, 255};
    MapOptions.mapSwitchColors = 0;
    MapAlternateColour = 0;
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    ASSERT_EQ(OpenMapWindow(), 0);
    ASSERT_GT(MapHandle, 0);
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    RoadSectionCount = 0;
    CurrentSet = 5;
    SetFixes(12);
    ReadMapObjectsFile(5);
    MapJobStop = 0;
  }
  void TearDown() override {
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    ForgetMapRecordObjects();
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    CurrentRecord = SelectionEndRecord = TopRecord = 0;
    CurrentSet = 0;
    GpsCount = 0;
    SetLookupResults = {};
    MapJobStop = 0;
    MapAlternateColour = 0;
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    SetPath = set_;
    Pump();
    ScriptedTest::TearDown();
  }
  static MapPoint Fix(int j) { return {-121.0 + 0.01 * j, 38.0 + 0.01 * j}; }
  // The position of an image between the fixes.
  static MapPoint At(int32_t image) {
    const double j = (image - 100) / 30.0;
    return {-121.0 + 0.01 * j, 38.0 + 0.01 * j};
  }
  static void SetFixes(int n) {
    GpsCount = n;
    for (int j = 0; j < n; ++j) {
      GpsEntry& e = GpsTable[size_t(j)];
      e = GpsEntry{};
      e.image = 100 + 30 * j;
      e.latitude = Fix(j).y;
      e.longitude = Fix(j).x;
    }
  }
  // A record of the set over the images, its stored positions near (-120, 37).
  static int32_t Add(int32_t set, int32_t start, int32_t end) {
    const int32_t i = RoadSectionCount++;
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.StartLat = (37.0 + 0.001 * i) * kMapsRecordLinesRad;
    r.StartLon = (-120.0 - 0.001 * i) * kMapsRecordLinesRad;
    r.EndLat = (37.0005 + 0.001 * i) * kMapsRecordLinesRad;
    r.EndLon = (-120.0005 - 0.001 * i) * kMapsRecordLinesRad;
    return i;
  }
  static void Mark(int32_t first, int32_t last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
  }
  // Runs a walk started by the command to its end, one tick at a time.
  static int Walk(int command, int timer) {
    MainWindowCommand(command);
    int ticks = 0;
    while (TimerRunning(MapWindow.window, timer) && ticks < 1000) {
      EXPECT_EQ(TimerInterval(MapWindow.window, timer), 0);  // the next record at once
      FireTimer(MapWindow.window, timer);
      ++ticks;
    }
    return ticks;
  }
  static int MapMarked() { return Walk(40308, 13); }
  static int DeleteMarked() {
    script::Push("PRESS 1");
    return Walk(40309, 14);
  }
  void SaveLayers() {
    const std::array<std::string, 4> paths{dir_.path() + "l.bml", dir_.path() + "l.ld1", dir_.path() + "l.ld2",
                                           dir_.path() + "l.ld3"};
    ASSERT_EQ(MapDocSaveLayers(MapHandle, paths, {"LAT-LONG", "LAT-LONG", "WGS84", "METERS"}), 0);
  }
  // The document's lines in handle order.
  std::vector<Line> Lines() {
    SaveLayers();
    std::istringstream in(kvtest::ReadFile(dir_.path() + "l.ld2"));
    std::string head;
    std::getline(in, head);
    std::vector<Line> out;
    std::string text;
    while (std::getline(in, text)) {
      std::istringstream w(text.substr(0, text.find('"')));
      Line l;
      int visible = 0;
      w >> l.handle >> visible >> l.from.x >> l.from.y >> l.to.x >> l.to.y >> l.colour >> l.width;
      const size_t q = text.find('"');
      l.name = text.substr(q + 1, text.rfind('"') - q - 1);
      out.push_back(l);
    }
    return out;
  }
  std::vector<MapsRecordLinesPoint> Points() {
    SaveLayers();
    std::istringstream in(kvtest::ReadFile(dir_.path() + "l.ld1"));
    std::string head;
    std::getline(in, head);
    std::vector<MapsRecordLinesPoint> out;
    std::string text;
    while (std::getline(in, text)) {
      if (text.rfind("TEXT", 0) == 0) continue;
      std::istringstream w(text);
      MapsRecordLinesPoint p;
      int visible = 0;
      w >> p.handle >> visible >> p.at.x >> p.at.y >> p.colour >> p.style >> p.size;
      out.push_back(p);
    }
    return out;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (const Line& l : Lines()) n.push_back(l.name);
    return n;
  }
  std::string ObjectFile(int32_t set = 5) { return kvtest::ReadFile(MapObjectFilePath(set)); }
  // The file's text for the table as it stands.
  static std::string TableText() {
    std::string t;
    for (int32_t i = 0; i < MapObjectTableCount; ++i) {
      const MapObjectEntry& e = MapObjectTable[size_t(i)];
      t += Format("%d %d %d\n", e.startImage, e.endImage, e.handle);
    }
    return t;
  }
  static MapPoint Centre() {
    MapPoint c;
    MapGetCentre(MapHandle, c);
    return c;
  }
  static uint8_t OnMap(int32_t r) { return RoadSectionTable[size_t(r)].Flags[kBpl14Flag]; }

  kvtest::TempDir dir_;
  std::string program_, data_, set_;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
};

void ExpectNear(MapPoint a, MapPoint b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

TEST_F(RecordLinesTest, ReadMapObjectsFileLoadsTheSetsFileSortedOrNothing) {
  kvtest::WriteFile(MapObjectFilePath(5), "160 175 2\n110 130 0\n130 160 1\n");
  ReadMapObjectsFile(5);
  EXPECT_EQ(TableText(), "110 130 0\n130 160 1\n160 175 2\n");
  // A set without a file has no objects.
  ReadMapObjectsFile(6);
  EXPECT_EQ(MapObjectTableCount, 0);
}

TEST_F(RecordLinesTest, ARecordIsDrawnAlongTheTrackOneLinePerPairOfFixes) {
  // Fixes at 100, 130, 160 and 190; the record from 110 to 175.
  SetFixes(4);
  Add(5, 110, 175);
  Mark(0, 0);
  EXPECT_EQ(MapMarked(), 1);
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const char* names[] = {"005 0000110 0000130", "005 0000130 0000160", "005 0000160 0000175"};
  const MapPoint ends[] = {At(110), Fix(1), Fix(2), At(175)};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].name, names[i]);
    ExpectNear(lines[i].from, ends[i], names[i]);
    ExpectNear(lines[i].to, ends[i + 1], names[i]);
    EXPECT_EQ(lines[i].colour, 0x0000FFu) << names[i];
    EXPECT_EQ(lines[i].width, 1) << names[i];
  }
  EXPECT_EQ(ObjectFile(), Format("110 130 %d\n130 160 %d\n160 175 %d\n", lines[0].handle, lines[1].handle,
                                 lines[2].handle));
  EXPECT_EQ(TableText(), ObjectFile());
  EXPECT_EQ(OnMap(0), 1);
  ASSERT_EQ(MappedSets.size(), 1u);
  EXPECT_EQ(MappedSets[0].set, 5);
  // A one-record walk centres on the mean of its lines' starts, the last
  // line's start left out.
  ExpectNear(Centre(), {(At(110).x + Fix(1).x) / 2, (At(110).y + Fix(1).y) / 2}, "centre");
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(RecordLinesTest, ARecordWithoutALoadableSetGetsTwoBlackPointsAndNoLine) {
  // Set 7 has no folder, and set 0 is no set: both take their stored positions.
  for (int32_t set : {7, 0}) {
    const int32_t r = Add(set, 110, 175);
    Mark(r, r);
    MapMarked();
    EXPECT_TRUE(Lines().empty()) << set;
    const std::vector<MapsRecordLinesPoint> points = Points();
    // The points of the record before are gone.
    ASSERT_EQ(points.size(), 2u) << set;
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    ExpectNear(points[0].at, {rec.StartLon / kMapsRecordLinesRad, rec.StartLat / kMapsRecordLinesRad}, "start");
    ExpectNear(points[1].at, {rec.EndLon / kMapsRecordLinesRad, rec.EndLat / kMapsRecordLinesRad}, "end");
    for (const MapsRecordLinesPoint& p : points) {
      EXPECT_EQ(p.colour, 0u);
      EXPECT_EQ(p.style, 15);
      EXPECT_EQ(std::fabs(p.size), 8.0);
    }
    EXPECT_EQ(OnMap(r), 1);
    EXPECT_EQ(MapObjectTableCount, 0);
  }
  script::ClearMessages();
}

TEST_F(RecordLinesTest, WithTheSwitchOnGpsRecordsAlternateAcrossWalks) {
  MapOptions.mapSwitchColors = 1;
  // Fixes every 30 images from 100: each record holds one.
  Add(5, 110, 140);   // colour 1
  Add(5, 150, 170);   // colour 2
  Add(7, 150, 170);   // stored positions: no turn
  Add(5, 180, 200);   // colour 1
  Add(5, 210, 230);   // colour 2, in the next walk
  Mark(0, 3);
  EXPECT_EQ(MapMarked(), 4);
  Mark(4, 4);
  MapMarked();
  script::ClearMessages();
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  const uint32_t expected[] = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].colour, expected[i / 2]) << lines[i].name;
  // Switched off, every line takes colour 1.
  MapOptions.mapSwitchColors = 0;
  Add(5, 240, 260);
  Mark(5, 5);
  MapMarked();
  EXPECT_EQ(Lines().back().colour, 0x0000FFu);
}

TEST_F(RecordLinesTest, EscapeEndsTheWalkAtTheNextTickAndStillCentres) {
  Add(5, 110, 140);
  Add(5, 150, 200);
  Add(5, 210, 230);
  Mark(0, 2);
  MainWindowCommand(40308);
  ASSERT_TRUE(FireTimer(MapWindow.window, 13));
  EXPECT_EQ(OnMap(0), 1);
  // Escape in the map window.
  MapEscapeKey();
  ASSERT_TRUE(FireTimer(MapWindow.window, 13));
  EXPECT_FALSE(TimerRunning(MapWindow.window, 13));
  EXPECT_EQ(OnMap(1), 0);
  EXPECT_EQ(Lines().size(), 2u);
  // The first record's first line start is its one start counted.
  ExpectNear(Centre(), At(110), "centre");
  // The position is back: the marked range collapses to its first record.
  EXPECT_EQ(CurrentRecord, 0);
  EXPECT_EQ(SelectionEndRecord, 0);
}

TEST_F(RecordLinesTest, OneWalkRunsAtATime) {
  Add(5, 110, 140);
  Add(5, 150, 200);
  Mark(0, 1);
  MainWindowCommand(40308);
  ASSERT_TRUE(FireTimer(MapWindow.window, 13));
  // Neither a delete nor a second mapping starts meanwhile (no question asked).
  MainWindowCommand(40309);
  EXPECT_FALSE(TimerRunning(MapWindow.window, 14));
  MapWalk.next = 0;
  MainWindowCommand(40308);
  EXPECT_EQ(MapWalk.next, 0);
  MapWalk.next = 1;
  ASSERT_TRUE(FireTimer(MapWindow.window, 13));
  EXPECT_FALSE(TimerRunning(MapWindow.window, 13));
  EXPECT_EQ(Lines().size(), 5u);
}

TEST_F(RecordLinesTest, AWalkWhoseMapClosesEnds) {
  Add(5, 110, 140);
  Add(5, 150, 200);
  Mark(0, 1);
  MainWindowCommand(40308);
  const void* owner = MapWindow.window;
  ASSERT_TRUE(FireTimer(owner, 13));
  CloseMapWindow();
  FireTimer(owner, 13);
  EXPECT_FALSE(TimerRunning(owner, 13));
  EXPECT_EQ(OnMap(1), 0);
  // Closed, the map takes no command.
  MainWindowCommand(40308);
  for (const auto& [timerOwner, id] : RunningTimers()) EXPECT_NE(id, 13);
}

TEST_F(RecordLinesTest, AFullTableOrSetListMakesNoFurtherLines) {
  Add(5, 110, 175);
  // The table holds 35000 lines of set 5 from a file.
  std::string full;
  for (int i = 0; i < kMapObjectCapacity; ++i) full += Format("%d %d %d\n", 1000 + i, 1001 + i, 90000 + i);
  kvtest::WriteFile(MapObjectFilePath(5), full);
  ReadMapObjectsFile(5);
  ASSERT_EQ(MapObjectTableCount, kMapObjectCapacity);
  Mark(0, 0);
  MapMarked();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(OnMap(0), 0);
  EXPECT_EQ(ObjectFile(), full);
  // With room in the table but 500 other sets listed, set 5 takes no line;
  // a listed set still does.
  std::filesystem::remove(MapObjectFilePath(5));
  ReadMapObjectsFile(5);
  for (int32_t s = 100; s < 100 + kMappedSetCapacity; ++s) MappedSets.push_back({s, dir_.path() + "none"});
  MapMarked();
  EXPECT_TRUE(Lines().empty());
  MappedSets.back() = {5, MapObjectFilePath(5)};
  MapMarked();
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(OnMap(0), 1);
}

TEST_F(RecordLinesTest, ASetOfFourDigitsNamesItsLinesAndFileLikeAnyOther) {
  std::filesystem::create_directory(dir_.path() + "1234");
  CurrentSet = 1234;
  Add(1234, 110, 140);
  Mark(0, 0);
  MapMarked();
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "1234 0000110 0000130");
  EXPECT_EQ(MapObjectFilePath(1234), dir_.path() + "1234/maphobj.1234");
  EXPECT_EQ(ObjectFile(1234), Format("110 130 %d\n130 140 %d\n", lines[0].handle, lines[1].handle));
  // A click on the line picks set 1234 and image 110.
  MapSetScale(MapHandle, 0.05);
  MapSetCentre(MapHandle, At(120));
  MapRedraw(MapHandle);
  const MapPoint p = At(120);
  EXPECT_EQ(PickMappedRecordAt(p.y, p.x), 0);
  EXPECT_EQ(MapWindow.pickedSet, 1234);
  EXPECT_EQ(MapWindow.pickedImage, 110);
}

TEST_F(RecordLinesTest, TheDeleteWalkRemovesTheRecordsLinesAndRewritesTheFile) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 1);
  MapMarked();
  ASSERT_EQ(Lines().size(), 6u);
  Mark(0, 0);
  EXPECT_EQ(DeleteMarked(), 1);
  EXPECT_EQ(DbErrorText, "Delete Road Section");
  EXPECT_EQ(DialogLine2, "Rec. 1 from Map");
  const std::vector<Line> left = Lines();
  ASSERT_EQ(left.size(), 3u);
  for (const Line& l : left) EXPECT_EQ(l.name.substr(0, 4), "005 ");
  EXPECT_EQ(left[0].name, "005 0000180 0000190");
  EXPECT_EQ(OnMap(0), 0);
  EXPECT_EQ(OnMap(1), 1);
  EXPECT_EQ(ObjectFile(), Format("180 190 %d\n190 220 %d\n220 230 %d\n", left[0].handle, left[1].handle,
                                 left[2].handle));
  EXPECT_EQ(TableText(), ObjectFile());
  // Answered No, nothing goes.
  Mark(1, 1);
  script::Push("PRESS 2");
  MainWindowCommand(40309);
  EXPECT_FALSE(TimerRunning(MapWindow.window, 14));
  EXPECT_EQ(Lines().size(), 3u);
  // A range is asked for as one.
  Add(5, 240, 260);
  Mark(1, 2);
  MapMarked();
  Mark(1, 2);
  EXPECT_EQ(DeleteMarked(), 2);
  EXPECT_EQ(DbErrorText, "Delete Road Sections from");
  EXPECT_EQ(DialogLine2, "Rec. 2 to 3 from Map");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ObjectFile(), "");
}

TEST_F(RecordLinesTest, ARecordDrawnAfterOneFurtherAlongLosesAllItsLines) {
  // The later record first: its lines come before the earlier one's in
  // the order they were made.
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(1, 1);
  MapMarked();
  Mark(0, 0);
  MapMarked();
  for (int32_t i = 1; i < MapObjectTableCount; ++i)
    EXPECT_LE(MapObjectTable[size_t(i - 1)].startImage, MapObjectTable[size_t(i)].startImage);
  Mark(0, 0);
  DeleteMarked();
  const std::vector<Line> left = Lines();
  ASSERT_EQ(left.size(), 3u);
  for (const Line& l : left) EXPECT_GE(l.name, "005 0000180");
  EXPECT_EQ(OnMap(0), 0);
}

TEST_F(RecordLinesTest, TheFileIsRewrittenWhenTheWalkEndsOnARecordWithoutLines) {
  Add(5, 110, 175);
  Add(5, 180, 230);  // never drawn
  Mark(0, 0);
  MapMarked();
  ASSERT_FALSE(ObjectFile().empty());
  // The last record deletes nothing; the first one's deletions are written.
  Mark(0, 1);
  DeleteMarked();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ObjectFile(), "");
  ReadMapObjectsFile(5);
  EXPECT_EQ(MapObjectTableCount, 0);
}

TEST_F(RecordLinesTest, TheFileIsRewrittenWhenEscapeStopsTheDeleteWalk) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 1);
  MapMarked();
  Mark(0, 1);
  script::Push("PRESS 1");
  MainWindowCommand(40309);
  ASSERT_TRUE(FireTimer(MapWindow.window, 14));
  MapEscapeKey();
  ASSERT_TRUE(FireTimer(MapWindow.window, 14));
  EXPECT_FALSE(TimerRunning(MapWindow.window, 14));
  const std::vector<Line> left = Lines();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(OnMap(1), 1);
  EXPECT_EQ(ObjectFile(), Format("180 190 %d\n190 220 %d\n220 230 %d\n", left[0].handle, left[1].handle,
                                 left[2].handle));
}

TEST_F(RecordLinesTest, LinesOfAnEarlierDocumentAreNotFoundAndNothingChanges) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 0);
  MapMarked();
  // The map closed and opened again: the first record's handles now name
  // the second record's lines.
  CloseMapWindow();
  EXPECT_EQ(OnMap(0), 0);
  EXPECT_FALSE(std::filesystem::exists(MapObjectFilePath(5)));
  ASSERT_EQ(OpenMapWindow(), 0);
  CurrentSet = 5;
  Mark(1, 1);
  MapMarked();
  const std::vector<Line> before = Lines();
  ASSERT_EQ(before.size(), 3u);
  const std::string file = ObjectFile();
  Mark(0, 0);
  DeleteMarked();
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(ObjectFile(), file);
  EXPECT_EQ(OnMap(1), 1);
}

TEST_F(RecordLinesTest, ALeftoverFileNamesNeitherTheMarkerNorAnotherRecordsLine) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  // The marker takes handle 0, record 2's lines handles 1 to 3.
  ShowPositionOnMap(-121.0, 38.0, 0);
  ASSERT_EQ(MapWindow.marker, 0);
  Mark(1, 1);
  MapMarked();
  const std::vector<Line> drawn = Lines();
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(drawn.front().handle, 1);
  // A file left behind by a run that ended without closing its map names
  // those handles for record 1's images.
  const std::string leftover = "110 130 0\n130 160 1\n160 175 2\n";
  kvtest::WriteFile(MapObjectFilePath(5), leftover);
  ReadMapObjectsFile(5);
  RoadSectionTable[0].Flags[kBpl14Flag] = 1;
  HighlightRecordObjects(0);
  for (const Line& l : Lines()) EXPECT_EQ(l.width, 1) << l.name;
  UnhighlightRecordObjects(0);
  Mark(0, 0);
  DeleteMarked();
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Points().size(), 1u);
  EXPECT_EQ(ObjectFile(), leftover);
  EXPECT_EQ(OnMap(0), 1);
}

TEST_F(RecordLinesTest, CutTakesItsRecordsLinesOffTheMapFirst) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 1);
  MapMarked();
  Mark(0, 0);
  MainWindowCommand(141);
  RoadSectionsChanged = 0;
  ASSERT_EQ(RoadSectionCount, 1);
  EXPECT_EQ(RoadSectionTable[0].StartImage, 180);
  const std::vector<Line> left = Lines();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0].name, "005 0000180 0000190");
  EXPECT_EQ(OnMap(0), 1);
  EXPECT_EQ(ObjectFile(), Format("180 190 %d\n190 220 %d\n220 230 %d\n", left[0].handle, left[1].handle,
                                 left[2].handle));
  // The next display loads the set again.
  EXPECT_EQ(CurrentSet, 0);
}

TEST_F(RecordLinesTest, ClosingTheMapTakesEveryLineOffAndDeletesTheFiles) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 1);
  MapMarked();
  ASSERT_TRUE(std::filesystem::exists(MapObjectFilePath(5)));
  CloseMapWindow();
  EXPECT_EQ(OnMap(0), 0);
  EXPECT_EQ(OnMap(1), 0);
  EXPECT_FALSE(std::filesystem::exists(MapObjectFilePath(5)));
  EXPECT_TRUE(MappedSets.empty());
  EXPECT_EQ(MapCentreSums.count, 0.0);
}

TEST_F(RecordLinesTest, AHighlightWidensTheRecordsLinesAndNarrowsThemAgain) {
  Add(5, 110, 175);
  Add(5, 180, 230);
  Mark(0, 1);
  MapMarked();
  HighlightRecordObjects(1);
  for (const Line& l : Lines()) EXPECT_EQ(l.width, l.name >= "005 0000180" ? 3 : 1) << l.name;
  UnhighlightRecordObjects(1);
  for (const Line& l : Lines()) EXPECT_EQ(l.width, 1) << l.name;
  // The mouse: pressed on a line of record 1, its record's lines widen.
  MapSetScale(MapHandle, 0.05);
  MapSetCentre(MapHandle, At(120));
  MapRedraw(MapHandle);
  double px = 0, py = 0;
  MapWorldToWindow(MapHandle, At(120), px, py);
  MapLeftDown(int(std::lround(px)), int(std::lround(py)), false, false);
  EXPECT_EQ(CurrentRecord, 0);
  for (const Line& l : Lines()) EXPECT_EQ(l.width, l.name < "005 0000180" ? 3 : 1) << l.name;
  MapLeftUp();
  for (const Line& l : Lines()) EXPECT_EQ(l.width, 1) << l.name;
  script::ClearMessages();
}

TEST_F(RecordLinesTest, TheColoursAreChosenAndTheSwitchNamesItsItem) {
  script::Push("COLOR 10 20 30");
  MainWindowCommand(40312);
  EXPECT_EQ(MapOptions.mapRecordColour1.red, 10);
  EXPECT_EQ(MapOptions.mapRecordColour1.green, 20);
  EXPECT_EQ(MapOptions.mapRecordColour1.blue, 30);
  // Cancelled, the colour stays.
  script::Push("COLOR CANCEL");
  MainWindowCommand(40250);
  EXPECT_EQ(MapOptions.mapRecordColour2.red, 0);
  EXPECT_EQ(MapOptions.mapRecordColour2.blue, 255);
  script::Push("COLOR 1 2 3");
  MainWindowCommand(40250);
  EXPECT_EQ(MapRecordColour(2), 0x030201u);
  MainWindowCommand(40249);
  EXPECT_EQ(MapOptions.mapSwitchColors, 1);
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40249), "Switch Colors: Yes");
  MainWindowCommand(40249);
  EXPECT_EQ(MapOptions.mapSwitchColors, 0);
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40249), "Switch Colors: No ");
  for (int id : {40308, 40309, 40312, 40250, 40249}) EXPECT_TRUE(MenuItemEnabled(MainWindowHandle, id)) << id;
}

}  // namespace
