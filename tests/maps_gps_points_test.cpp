// The GPS points: the points file read and written, the points on the map,
// the list window with its add, edit and delete, the blinking of the
// selected point and the main window's commands over them.
#include "app/main_window.h"
#include "app/options.h"
#include "maps/gps_points.h"
#include "maps/map_document.h"
#include "maps/map_jobs.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Serves two purposes in the load test: it is the expected warning, and the loop compares each
// case's warning with it to recognise the loads that must keep no points.
const char* const kFourColumns =
    "WARNING. Invalid Data. Must have 4 columns 1=Latitude(35.324531) 2=Longitude(-93.562345) "
    "3=Description(NO SPACES) 4=Y/N (Y=Capture360 N=No) ";

// The expected form of one loaded point. The capture letter is the stored one, so a file's "y" or
// "n" appears here as a capital.
struct MapsGpsPointsKept {
  double latitude, longitude;
  const char* description;
  char capture;
};

TEST(GpsPointsFile, WhatALoadKeepsAndWhatItSays) {
  const std::string path = "/data/van.pnt";
  const struct {
    const char* text;
    std::vector<MapsGpsPointsKept> kept;
    std::string warning;
  } cases[] = {
      {"DUNMARK_GPS_POINTS\r\n38.1 -121.2 Bridge Y\r\n38.3 -121.4 Exit_4 n\r\n",
       {{38.1, -121.2, "Bridge", 'Y'}, {38.3, -121.4, "Exit_4", 'N'}},
       ""},
      // Any line end, the header in any case, an empty list.
      {"dunmark_gps_points\r38.1 -121.2 A y\n38.2 -121.3 B N", {{38.1, -121.2, "A", 'Y'}, {38.2, -121.3, "B", 'N'}}, ""},
      {"DUNMARK_GPS_POINTS\n", {}, ""},
      {"POINTS 38.1 -121.2 A Y\n", {},
       "WARNING. Invalid Data POINTS in File. First Data in File must be DUNMARK_GPS_POINTS. "},
      {"", {}, "WARNING. Invalid Data  in File. First Data in File must be DUNMARK_GPS_POINTS. "},
      // Three tokens: nothing is kept, not even the points before.
      {"DUNMARK_GPS_POINTS\n38.1 -121.2 A Y\n38.2 -121.3 B\n", {}, kFourColumns},
      {"DUNMARK_GPS_POINTS\n38.1 -121.2 A Y\n250 -121.3 B N\n38.3 -121.4 C N\n", {{38.1, -121.2, "A", 'Y'}},
       "ERROR. Invalid Data (Lat=250.000000 Lon=-121.300000) in Line 2 of /data/van.pnt. Incomplete Load. "},
      {"DUNMARK_GPS_POINTS\n38.1 -200.5 A Y\n", {},
       "ERROR. Invalid Data (Lat=38.100000 Lon=-200.500000) in Line 1 of /data/van.pnt. Incomplete Load. "},
      {"DUNMARK_GPS_POINTS\n38.1 -121.2 A X\n", {},
       "ERROR. Invalid Data X (Fourth Column Must be Y or N) in Line 1 of /data/van.pnt. Incomplete Load. "},
      // A description with a blank: its second word is read as the flag.
      {"DUNMARK_GPS_POINTS\n38.1 -121.2 A Y\n38.2 -121.3 Big bridge N\n", {{38.1, -121.2, "A", 'Y'}},
       "ERROR. Invalid Data B (Fourth Column Must be Y or N) in Line 2 of /data/van.pnt. Incomplete Load. "},
      {"DUNMARK_GPS_POINTS\n38.2 -121.3 Low yes N\n", {{38.2, -121.3, "Low", 'Y'}}, kFourColumns},
      // Descriptions are cut to 19 characters.
      {"DUNMARK_GPS_POINTS\n1 2 ABCDEFGHIJKLMNOPQRSTUVWXYZ N\n", {{1, 2, "ABCDEFGHIJKLMNOPQRS", 'N'}}, ""},
  };
  // The text of the case is added to each check, so that a failure names the case it came from.
  for (const auto& c : cases) {
    const GpsPointsReadResult r = ParseGpsPointsText(c.text, path);
    EXPECT_EQ(r.warning, c.warning) << c.text;
    // The last case but one: the three tokens after the first point refuse the file.
    const std::vector<MapsGpsPointsKept>& want = c.kept;
    // Here the case's own list is not compared. In the "Low yes N" case the first four words make
    // a whole point with the flag Y, but the N left over refuses the file, so the result must be
    // empty although the table lists that point.
    if (c.warning == kFourColumns) {
      EXPECT_TRUE(r.points.empty()) << c.text;
      continue;
    }
    // Stops the test on a wrong count, because the loop below indexes the loaded points by the
    // expected size.
    ASSERT_EQ(r.points.size(), want.size()) << c.text;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_DOUBLE_EQ(r.points[i].latitude, want[i].latitude) << c.text;
      EXPECT_DOUBLE_EQ(r.points[i].longitude, want[i].longitude) << c.text;
      EXPECT_EQ(r.points[i].description, want[i].description) << c.text;
      EXPECT_EQ(r.points[i].capture, want[i].capture) << c.text;
    }
  }
}

// Checks the limit from both sides: a file of exactly kGpsPointCapacity points loads without a
// warning, and one more point gives the warning while the points already read stay.
TEST(GpsPointsFile, NineteenThousandNineHundredNinetyNinePointsAtMost) {
  std::string text = "DUNMARK_GPS_POINTS\n";
  // The names count from zero and the latitudes rise by 0.00001 from 38, so even the last point,
  // near 38.2, is a valid position and the capacity is the one limit met.
  for (int i = 0; i < kGpsPointCapacity; ++i) text += Format("%.6f -121.0 P%d N\n", 38.0 + i * 1e-5, i);
  GpsPointsReadResult r = ParseGpsPointsText(text, "a.pnt");
  EXPECT_EQ(r.warning, "");
  EXPECT_EQ(r.points.size(), size_t(kGpsPointCapacity));
  text += "39.0 -121.0 Last Y\n";
  r = ParseGpsPointsText(text, "a.pnt");
  EXPECT_EQ(r.warning, "WARNING. 360 Camera Points Memory Full. Incomplete Load ");
  EXPECT_EQ(r.points.size(), size_t(kGpsPointCapacity));
  // The last point kept is the one numbered capacity minus one, which shows that the extra point
  // "Last" was dropped and did not replace an earlier one.
  EXPECT_EQ(r.points.back().description, "P19998");
}

// The writer rounds positions to six decimals, so 38.1234567 becomes 38.123457, and it writes the
// flag as a capital, so the 'n' given here is read back as 'N'.
TEST(GpsPointsFile, WrittenWithCrLfAndReadBack) {
  const std::vector<GpsPointRecord> points = {{38.1234567, -121.5, "Bridge", 'Y'}, {-1.0, 2.25, "NA", 'n'}};
  const std::string text = GpsPointsFileText(points, 2);
  EXPECT_EQ(text, "DUNMARK_GPS_POINTS\r\n38.123457 -121.500000 Bridge Y\r\n-1.000000 2.250000 NA N\r\n");
  const GpsPointsReadResult back = ParseGpsPointsText(text, "x");
  ASSERT_EQ(back.points.size(), 2u);
  EXPECT_EQ(back.points[1].capture, 'N');
}

// A description read with a NUL or a control character in it is saved as a
// line that reads back, so the next load does not refuse the whole file.
TEST(GpsPointsFile, ADescriptionWithANulOrControlCharacterIsSavedAsOneThatReadsBack) {
  // The length is given because the text holds NULs, at which a plain C string would end. It
  // counts the header line as 20 bytes, the first point as 21 and the second as 20, and must be
  // changed together with the text.
  const std::string file = std::string("DUNMARK_GPS_POINTS\r\n38.1 -121.2 \0\0ab\x1a Y\r\n38.2 -121.3 caf\xe9 N\r\n", 61);
  const GpsPointsReadResult read = ParseGpsPointsText(file, "x");
  ASSERT_EQ(read.points.size(), 2u);
  const std::string text = GpsPointsFileText(read.points, 2);
  // Each NUL and the control character become one '-', which keeps the description a single word.
  // The byte above 127 is written unchanged, unlike in CleanGpsPointDescription, which replaces
  // it.
  EXPECT_EQ(text, "DUNMARK_GPS_POINTS\r\n38.100000 -121.200000 --ab- Y\r\n38.200000 -121.300000 caf\xe9 N\r\n");
  const GpsPointsReadResult back = ParseGpsPointsText(text, "x");
  EXPECT_TRUE(back.warning.empty()) << back.warning;
  ASSERT_EQ(back.points.size(), 2u);
  EXPECT_EQ(back.points[1].description, "caf\xe9");
}

// Characters are replaced one for one, so a lone blank gives "-" and only an empty text gives
// "NA". The cut comes at 19 characters: ten letters, the '-' and eight more letters in the last
// case. Without the replacement a blank would split the description into two words in the saved
// file.
TEST(GpsPointsFile, DescriptionsAreCleaned) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", "NA"},
               {" ", "-"},
               {"US 50 at\tmile\x01", "US-50-at-mile-"},
               {"caf\xe9", "caf-"},
               {"ABCDEFGHIJ KLMNOPQRSTUV", "ABCDEFGHIJ-KLMNOPQR"}};
  for (const auto& c : cases) EXPECT_EQ(CleanGpsPointDescription(c.in), c.out) << c.in;
}

// A copy of the parts of a map object that the tests check. Being a copy, it does not follow later
// changes, so the tests fetch a new one after each command.
struct MapObjectView {
  int kind = 0;
  bool visible = false;
  MapPoint at;
  uint32_t colour = 0;
  int style = 0;
  std::string text;
  bool textShown = false;
};

// The map window on a document of a temporary data folder, the current set
// 5 with GPS fixes every 30 images from image 100, 0.01 degrees apart.
class GpsPointsTest : public kvtest::ScriptedTest {
 protected:
  // The two folders are saved before they are pointed at the temporary one, and the map options
  // are set after InitOptionSettings so that the values given here stand. The library is opened
  // before the map window. If an ASSERT fails here, the test body is skipped but TearDown still
  // runs.
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    InitOptionSettings();
    ProgramFolder = DataPath = dir_.path();
    MapOptions.gpsMapWindowRect = {500, 400, 120, 100};
    MapOptions.mapGPSPointColour = {10, 20, 30};
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    ASSERT_EQ(OpenMapWindow(), 0);
    ASSERT_GT(MapHandle, 0);
    ClearGpsPoints();
    GpsPoints.shown = GpsPoints.descriptionShown = 0;
    GpsPoints.captureDefault = 1;
    CurrentSet = 5;
    GpsCount = 12;
    // Fix j lies at image 100 + 30j, latitude 38 + 0.01j and longitude -121 + 0.01j. The current
    // image 130 is therefore fix 1, at 38.01 and -120.99, which the add test expects. The table is
    // written by index and must already have room for twelve entries.
    for (int j = 0; j < 12; ++j) {
      GpsTable[size_t(j)] = GpsEntry{};
      GpsTable[size_t(j)].image = 100 + 30 * j;
      GpsTable[size_t(j)].latitude = 38.0 + 0.01 * j;
      GpsTable[size_t(j)].longitude = -121.0 + 0.01 * j;
    }
    CurrentImage = 130;
    // Only the count is saved and set to zero; the records stay in their table, so putting the
    // count back is enough to restore them.
    records_ = RoadSectionCount;
    RoadSectionCount = 0;
  }
  // Closes in the reverse of the opening order: the list, the map window, the main window, then
  // the library. The main window is tested first because SetUp can stop before it exists. The
  // globals are then reset, since they outlive the fixture and would carry over into the next
  // test.
  void TearDown() override {
    CloseGpsPointsList();
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    ClearGpsPoints();
    GpsPoints.shown = 0;
    RoadSectionCount = records_;
    CurrentSet = 0;
    CurrentImage = 0;
    GpsCount = 0;
    SetLookupResults = {};
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    Pump();
    ScriptedTest::TearDown();
  }
  static std::vector<std::string> Messages() { return script::Messages(); }
  // Gives a default view for a handle that names no object in use, including the -1 of a point not
  // on the map. The position is taken from vertex[1], with longitude as x and latitude as y. The
  // values are returned in the order of MapObjectView's members, so the two must change together.
  static MapObjectView Object(int32_t h) {
    MapObjectView v;
    const MapDocument* d = MapDocumentOf(MapHandle);
    if (!d || h < 0 || size_t(h) >= d->objects.size() || !d->objects[size_t(h)].used) return v;
    const MapObject& o = d->objects[size_t(h)];
    return {o.kind, o.visible, o.vertex[1], o.symbolColour, o.symbolStyle, o.text, o.textShown};
  }
  // Counts the slots marked used, because the size of the object list also includes slots that are
  // free. The map document must be open.
  static int32_t UsedObjects() {
    int32_t n = 0;
    for (const MapObject& o : MapDocumentOf(MapHandle)->objects) n += o.used ? 1 : 0;
    return n;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.path() + name;
    kvtest::WriteFile(path, text);
    return path;
  }
  // Without a list window the result is empty, the same as for a list with no lines.
  static std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    if (!GpsPoints.list) return lines;
    for (int i = 0; i < GpsPoints.list->ListCount(kGpsPointList); ++i)
      lines.push_back(GpsPoints.list->ListText(kGpsPointList, i));
    return lines;
  }
  // Fills the list directly, without a file or dialog, and keeps the points, their count and the
  // object handles in step. The handles are -1, so nothing is on the map until MapGpsPoints is
  // called.
  static void SetPoints(int n) {
    ClearGpsPoints();
    for (int i = 0; i < n; ++i) GpsPoints.points.push_back({38.0 + i * 0.001, -121.0, Format("P%d", i), 'N'});
    GpsPoints.count = n;
    GpsPoints.objects.assign(size_t(n), -1);
  }
  kvtest::TempDir dir_;
  std::string program_, data_;
  int32_t records_ = 0;
};

TEST_F(GpsPointsTest, ALoadPlacesThePointsAndOpensTheList) {
  const std::string path =
      Write("van.pnt", "DUNMARK_GPS_POINTS\n38.05 -121.05 Bridge Y\n38.06 -121.06 Exit_4 N\n");
  // The answer is queued before the command, because the command asks for the file while it runs.
  script::Push("FILE " + path);
  MainWindowCommand(40300);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(GpsPoints.count, 2);
  EXPECT_EQ(GpsPoints.shown, 1);
  EXPECT_EQ(GpsPointsOnMap, 1);
  const MapObjectView p = Object(GpsPoints.objects[1]);
  EXPECT_EQ(p.kind, kMapPoint);
  EXPECT_EQ(p.style, 15);
  // Red is in the lowest byte, then green, then blue: 10 + 5120 + 1966080 = 1971210 for the colour
  // set in SetUp.
  EXPECT_EQ(p.colour, 10u + 20u * 256u + 30u * 65536u);
  EXPECT_DOUBLE_EQ(p.at.x, -121.06);
  EXPECT_DOUBLE_EQ(p.at.y, 38.06);
  EXPECT_EQ(p.text, "Exit_4");
  EXPECT_FALSE(p.textShown);
  // No record walk centred the map: it is centred on the last point.
  MapPoint centre;
  MapGetCentre(MapHandle, centre);
  EXPECT_DOUBLE_EQ(centre.x, -121.06);
  EXPECT_EQ(MapCentreSums.count, 1.0);
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"38.050000 -121.050000 Bridge Y ", "38.060000 -121.060000 Exit_4 N "}));
  EXPECT_EQ(GpsPoints.selected, 0);
  // This timer belongs to the open list: the blink test expects it to have stopped once the list
  // is closed.
  EXPECT_TRUE(TimerRunning(MainWindowHandle, 23));
  // Descriptions on (40314), the points off and on again (40313).
  MainWindowCommand(40314);
  EXPECT_TRUE(Object(GpsPoints.objects[0]).textShown);
  MainWindowCommand(40313);
  EXPECT_EQ(GpsPoints.shown, 0);
  // Switching the points off removes their objects instead of hiding them, so the count falls to
  // zero and the handles must be read again after the points return.
  EXPECT_EQ(UsedObjects(), 0);
  MainWindowCommand(40313);
  EXPECT_EQ(GpsPoints.shown, 1);
  EXPECT_EQ(UsedObjects(), 2);
  // A new colour places them again in it.
  script::Push("COLOR 255 0 0");
  MainWindowCommand(40315);
  EXPECT_EQ(Object(GpsPoints.objects[0]).colour, 0x0000FFu);
  // Still two objects, so the recoloured points took the place of the old ones and were not added
  // beside them.
  EXPECT_EQ(UsedObjects(), 2);
}

// The command goes on after the refusal: the reader's warning is followed by the mapping error,
// and the list window opens even though it has no points.
TEST_F(GpsPointsTest, ARefusedFileSaysSoAndMapsNothing) {
  const std::string path = Write("bad.pnt", "POINTS\n");
  script::Push("FILE " + path);
  MainWindowCommand(40300);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "|WARNING. Invalid Data POINTS in File. First Data in File must be DUNMARK_GPS_POINTS. ",
                            "|ERROR. Nothing to map"}));
  EXPECT_EQ(GpsPoints.count, 0);
  EXPECT_EQ(GpsPoints.listOpen, 1);
  script::ClearMessages();
  EXPECT_EQ(ReadGpsPointsFile(dir_.path() + "none.pnt"), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|WARNING. Cant open file " + dir_.path() + "none.pnt"});
  script::ClearMessages();
  MainWindowCommand(40313);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Nothing to map"});
}

TEST_F(GpsPointsTest, SavingWritesTheFileAndARefusalSaysSo) {
  SetPoints(2);
  GpsPoints.points[1].capture = 'Y';
  const std::string path = dir_.path() + "out.pnt";
  script::Push("FILE " + path);
  MainWindowCommand(40301);
  const std::string written = "DUNMARK_GPS_POINTS\r\n38.000000 -121.000000 P0 N\r\n38.001000 -121.000000 P1 Y\r\n";
  EXPECT_EQ(kvtest::ReadFile(path), written);
  // Makes the file read-only so that the second write is refused; the content check below then
  // shows that it was not emptied first.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_EQ(WriteGpsPointsFile(path), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Cant open file " + path + " to store GPS point data."});
  EXPECT_EQ(kvtest::ReadFile(path), written);  // the old file stays whole
}

TEST_F(GpsPointsTest, AnAddTakesThePositionOfTheImageOnShow) {
  ASSERT_EQ(OpenGpsPointsList(), 0);
  // Empty text becomes "NA"; the capture default is kept.
  script::Push("CHECK 2476 0");
  script::Push("PRESS 1");
  GpsPoints.list->Press(kGpsPointAdd);
  ASSERT_EQ(GpsPoints.count, 1);
  EXPECT_EQ(GpsPoints.points[0].description, "NA");
  EXPECT_EQ(GpsPoints.points[0].capture, 'N');
  EXPECT_DOUBLE_EQ(GpsPoints.points[0].latitude, 38.01);
  EXPECT_DOUBLE_EQ(GpsPoints.points[0].longitude, -120.99);
  EXPECT_EQ(Object(GpsPoints.objects[0]).kind, kMapPoint);
  // Control characters and blanks become '-', the text is cut to 19.
  CurrentImage = 145;
  // Image 145 lies halfway between the fixes at 130 and 160, so the position is interpolated to
  // 38.015 and -120.985. The description is cut just after "big", which leaves the '-' made from
  // the next blank as its nineteenth character.
  script::Push("SET 2475 US 50 near the big bridge");
  script::Push("CHECK 2476 1");
  script::Push("PRESS 1");
  GpsPoints.list->Press(kGpsPointAdd);
  ASSERT_EQ(GpsPoints.count, 2);
  EXPECT_EQ(GpsPoints.points[1].description, "US-50-near-the-big-");
  EXPECT_EQ(GpsPoints.points[1].capture, 'Y');
  EXPECT_EQ(GpsPoints.selected, 1);
  EXPECT_EQ(ListLines().back(), "38.015000 -120.985000 US-50-near-the-big- Y ");
  // Cancel adds nothing.
  script::Push("PRESS 2");
  GpsPoints.list->Press(kGpsPointAdd);
  EXPECT_EQ(GpsPoints.count, 2);
  EXPECT_TRUE(Messages().empty());
}

// With no fixes the position comes out as zero for both values, which is refused as invalid.
// Setting the count back to 12 is enough to bring the fixes back, as their entries were not
// touched.
TEST_F(GpsPointsTest, AnAddRefusesAZeroPositionAndAFullList) {
  GpsCount = 0;
  EXPECT_EQ(AddGpsPointAtPosition(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|ERROR. Invalid GPS data Lat=0.000000 Lon=0.000000"});
  EXPECT_EQ(GpsPoints.count, 0);
  script::ClearMessages();
  GpsCount = 12;
  SetPoints(kGpsPointCapacity);
  script::Push("PRESS 1");
  EXPECT_EQ(AddGpsPointAtPosition(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"|WARNING. GPS Points Memory Full. Incomplete Add "});
  EXPECT_EQ(GpsPoints.count, kGpsPointCapacity);
}

TEST_F(GpsPointsTest, AnEditStoresEveryValueOrNone) {
  SetPoints(2);
  // The points are mapped first so that the edit has an object to change; the checks then cover
  // the stored point, its map object and its line in the list.
  MapGpsPoints(2);
  ASSERT_EQ(OpenGpsPointsList(), 0);
  GpsPoints.list->Choose(kGpsPointList, 1);
  EXPECT_EQ(GpsPoints.selected, 1);
  script::Push("SET 2477 38.5");
  script::Push("SET 2478 -121.5");
  script::Push("SET 2475 New name");
  script::Push("CHECK 2476 1");
  script::Push("PRESS 1");
  GpsPoints.list->Press(kGpsPointEdit);
  EXPECT_DOUBLE_EQ(GpsPoints.points[1].latitude, 38.5);
  EXPECT_DOUBLE_EQ(GpsPoints.points[1].longitude, -121.5);
  EXPECT_EQ(GpsPoints.points[1].description, "New-name");
  EXPECT_EQ(GpsPoints.points[1].capture, 'Y');
  EXPECT_DOUBLE_EQ(Object(GpsPoints.objects[1]).at.y, 38.5);
  EXPECT_EQ(Object(GpsPoints.objects[1]).text, "New-name");
  EXPECT_EQ(ListLines()[1], "38.500000 -121.500000 New-name Y ");
  // A good latitude with a refused longitude leaves the point as it was.
  const struct {
    // In each pair one value is good and the other refused, so an edit that stored values one at a
    // time would leave a trace in the point. The new description must not be stored either.
    const char* latitude;
    const char* longitude;
    const char* message;
  } refused[] = {{"39.0", "400", "|ERROR. Invalid Longitude"}, {"-361", "-121.0", "|ERROR. Invalid Latitude"}};
  for (const auto& r : refused) {
    script::ClearMessages();
    script::Push(std::string("SET 2477 ") + r.latitude);
    script::Push(std::string("SET 2478 ") + r.longitude);
    script::Push("SET 2475 Other");
    script::Push("PRESS 1");
    GpsPoints.list->Press(kGpsPointEdit);
    EXPECT_EQ(Messages(), std::vector<std::string>{r.message});
    EXPECT_DOUBLE_EQ(GpsPoints.points[1].latitude, 38.5) << r.latitude;
    EXPECT_DOUBLE_EQ(GpsPoints.points[1].longitude, -121.5) << r.longitude;
    EXPECT_EQ(GpsPoints.points[1].description, "New-name");
  }
}

TEST_F(GpsPointsTest, DeletingTheLastPointSelectsTheNewLast) {
  SetPoints(3);
  MapGpsPoints(3);
  ASSERT_EQ(OpenGpsPointsList(), 0);
  GpsPoints.list->Choose(kGpsPointList, 2);
  script::Push("PRESS 1");  // ID_AREYOUSURE: YES
  GpsPoints.list->Press(kGpsPointDelete);
  EXPECT_EQ(GpsPoints.count, 2);
  // Index 2 no longer exists after the delete, so the selection moves back to 1, and the list
  // window must show the same choice.
  EXPECT_EQ(GpsPoints.selected, 1);
  EXPECT_EQ(UsedObjects(), 2);
  EXPECT_EQ(GpsPoints.list->ListSelection(kGpsPointList), 1);
  // The first point deleted: the others move down with their objects.
  GpsPoints.list->Choose(kGpsPointList, 0);
  script::Push("PRESS 1");
  GpsPoints.list->Press(kGpsPointDelete);
  ASSERT_EQ(GpsPoints.count, 1);
  // P1 has moved to index 0, and its handle must move with it, or the point would be tied to the
  // object of the deleted one. The selected index stays 0 and now names P1.
  EXPECT_EQ(GpsPoints.points[0].description, "P1");
  EXPECT_EQ(Object(GpsPoints.objects[0]).text, "P1");
  EXPECT_EQ(GpsPoints.selected, 0);
  // NO keeps the point.
  script::Push("PRESS 2");
  GpsPoints.list->Press(kGpsPointDelete);
  EXPECT_EQ(GpsPoints.count, 1);
}

TEST_F(GpsPointsTest, TheSelectedPointBlinksAndTheOtherComesBack) {
  SetPoints(3);
  MapGpsPoints(3);
  GpsPoints.selected = 1;
  // The handles are kept because blinking changes only whether an object is visible, not which
  // object belongs to a point.
  const int32_t one = GpsPoints.objects[1], two = GpsPoints.objects[2];
  const bool expected[] = {false, true, false, true};
  for (bool visible : expected) {
    // Called directly in place of the timer. The point starts visible, so the first call hides it
    // and each further call reverses it.
    BlinkSelectedGpsPoint();
    EXPECT_EQ(Object(one).visible, visible);
  }
  BlinkSelectedGpsPoint();  // hidden
  GpsPoints.selected = 2;
  // One call does both steps after the selection changes: it shows the point left hidden by the
  // last blink and hides the newly selected one.
  BlinkSelectedGpsPoint();
  EXPECT_TRUE(Object(one).visible);
  EXPECT_FALSE(Object(two).visible);
  BlinkSelectedGpsPoint();
  EXPECT_TRUE(Object(two).visible);
  // Closing the list leaves no point hidden.
  ASSERT_EQ(OpenGpsPointsList(), 0);
  GpsPoints.list->Choose(kGpsPointList, 2);
  // The point was visible after the last call, so this one hides it, and closing the list then has
  // a hidden point to bring back.
  BlinkSelectedGpsPoint();
  EXPECT_FALSE(Object(two).visible);
  CloseGpsPointsList();
  EXPECT_TRUE(Object(two).visible);
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 23));
  EXPECT_EQ(GpsPoints.listOpen, 0);
}

}  // namespace
