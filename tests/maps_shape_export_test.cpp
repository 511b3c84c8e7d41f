// The shape-file export of the marked records: the segments of a record
// and their text lines, the problems logged and what they keep from being
// written, the command's questions and its interval, the conversion into
// the shape files with shapelib, and the files read back by GDAL's ogrinfo.
#include "app/main_window.h"
#include "maps/services.h"
#include "maps/shape_export.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "roaddb/fields.h"
#include "viewer/entry_dialogs.h"
#include "sample_suite.h"
#include "test_util.h"

#include <shapefil.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int kFeetEdit = 1252;

std::vector<std::string> MapsShapeExportLines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  std::string_view line;
  while (ReadTextLine(text, pos, line) == 1) out.emplace_back(line);
  return out;
}

// What a shape file holds: its arcs and their descriptions.
struct ShapeFileContents {
  bool opened = false;
  int type = 0;
  std::vector<std::vector<double>> xy;  // x0, y0, x1, y1 of each arc
  std::vector<std::string> descr;
  int fieldWidth = 0;
  std::string fieldName;
};
ShapeFileContents ReadShapes(const std::string& stem) {
  ShapeFileContents c;
  SHPHandle shp = SHPOpen((stem + ".shp").c_str(), "rb");
  DBFHandle dbf = DBFOpen((stem + ".dbf").c_str(), "rb");
  if (!shp || !dbf) {
    if (shp) SHPClose(shp);
    if (dbf) DBFClose(dbf);
    return c;
  }
  c.opened = true;
  int n = 0;
  double lo[4], hi[4];
  SHPGetInfo(shp, &n, &c.type, lo, hi);
  for (int i = 0; i < n; ++i) {
    SHPObject* o = SHPReadObject(shp, i);
    std::vector<double> v;
    for (int k = 0; k < o->nVertices; ++k) {
      v.push_back(o->padfX[k]);
      v.push_back(o->padfY[k]);
    }
    c.xy.push_back(v);
    SHPDestroyObject(o);
  }
  char name[12] = {};
  int width = 0, decimals = 0;
  if (DBFGetFieldCount(dbf) == 1) {
    DBFGetFieldInfo(dbf, 0, name, &width, &decimals);
    c.fieldName = name;
    c.fieldWidth = width;
  }
  for (int i = 0; i < DBFGetRecordCount(dbf); ++i) c.descr.push_back(DBFReadStringAttribute(dbf, i, 0));
  SHPClose(shp);
  DBFClose(dbf);
  return c;
}

// Set 5 is current: images 1000 to 3000 every 10 feet (120 inches), GPS
// fixes every 30 images on a straight line; records added by each test.
class ShapeExportTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    data_ = DataPath;
    set_ = SetPath;
    DataPath = SetPath = dir_.path();
    savedImages_ = ImageDistanceTable;
    savedImageCount_ = ImageDistanceCount;
    savedGps_ = GpsTable;
    savedGpsCount_ = GpsCount;
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    RoadSectionCount = 0;
    CurrentSet = 5;
    if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
    ImageDistanceCount = 0;
    for (int32_t image = 1000; image <= 3000; ++image)
      ImageDistanceTable[size_t(ImageDistanceCount++)] = {image, (image - 1000) * 120};
    if (GpsTable.size() < size_t(GpsCapacity)) GpsTable.resize(size_t(GpsCapacity));
    GpsCount = 0;
    for (int32_t image = 1000; image <= 3000; image += 30) GpsTable[size_t(GpsCount++)] = Fix(image);
    ShapeFileInterval = 500.0;
    MetricUnits = 0;
    GpsShapeFilePath = dir_.path() + "EXPORT.SHP";
    GpsShapeTextPath = dir_.path() + "EXPORT.TXT";
    StartErrorLog();
  }
  void TearDown() override {
    ImageDistanceTable = savedImages_;
    ImageDistanceCount = savedImageCount_;
    GpsTable = savedGps_;
    GpsCount = savedGpsCount_;
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    CurrentRecord = SelectionEndRecord = 0;
    CurrentSet = 0;
    SetLookupResults = {};
    ShapeFileInterval = 500.0;
    GpsShapeFilePath.clear();
    GpsShapeTextPath.clear();
    ErrorLogCount = 0;
    DataPath = data_;
    SetPath = set_;
    ScriptedTest::TearDown();
  }
  static GpsEntry Fix(int32_t image) {
    GpsEntry e;
    e.image = image;
    e.latitude = Latitude(image);
    e.longitude = Longitude(image);
    return e;
  }
  static double Latitude(int32_t image) { return 38.0 + 0.00003 * (image - 1000); }
  static double Longitude(int32_t image) { return -121.0 + 0.00004 * (image - 1000); }
  // The line of a segment between two images of the straight track.
  static std::string Line(int32_t a, int32_t b, const char* road, double mpA, double mpB) {
    return Format("%+12.7lf,%+12.7lf,%+12.7lf,%+12.7lf,%s %.3lf-%.3lf", Latitude(a), Longitude(a), Latitude(b),
                  Longitude(b), road, mpA, mpB);
  }
  static int32_t Add(int32_t set, int32_t start, int32_t end, const char* road = "US 50", char dd = 'I',
                     float from = 10.0f, float to = 11.0f) {
    const int32_t i = RoadSectionCount++;
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    SetTextMember(r.Road, road);
    r.DD = dd;
    r.FRfPost = r.FDiPost = from;
    r.TRfPost = r.TDiPost = to;
    return i;
  }
  static void Mark(int32_t first, int32_t last) {
    CurrentRecord = first;
    SelectionEndRecord = last;
  }
  // The segment lines of one record at the interval.
  static std::vector<std::string> Segments(int32_t record, double feet, int32_t* problems = nullptr) {
    ShapeFileInterval = feet;
    std::string text;
    int32_t n = 0;
    AppendRecordSegments(record, int32_t(feet * 12), text, n);
    if (problems) *problems = n;
    return MapsShapeExportLines(text);
  }
  std::string ErrorLog() const { return kvtest::ReadFile(dir_.path() + "Errors.txt"); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.path() + name); }
  // Runs the export of the marked records, answering its question with OK.
  static void Export() {
    script::Push("ANSWER OK");
    CreateShapeFileForRecords();
  }

  kvtest::TempDir dir_;
  std::string data_, set_;
  std::vector<ImageDistanceEntry> savedImages_;
  int32_t savedImageCount_ = 0;
  std::vector<GpsEntry> savedGps_;
  int32_t savedGpsCount_ = 0;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
};

TEST_F(ShapeExportTest, ARecordIsCutIntoSegmentsThatEndAtItsEnd) {
  const struct {
    int32_t start, end;
    char dd;
    double feet;
    std::vector<std::string> lines;
  } cases[] = {
      // Shorter than one interval: one segment from start to end.
      {1000, 1020, 'I', 500, {Line(1000, 1020, "R", 10.0, 10.0 + 200 / 5280.0)}},
      // The last segment ends at the end image's milepoint, whatever is left.
      {1000, 1125, 'I', 500,
       {Line(1000, 1050, "R", 10.0, 10.0 + 500 / 5280.0), Line(1050, 1100, "R", 10.0 + 500 / 5280.0, 10.0 + 1000 / 5280.0),
        Line(1100, 1125, "R", 10.0 + 1000 / 5280.0, 10.0 + 1250 / 5280.0)}},
      // Milepoints that decrease count down from the larger post.
      {1000, 1125, 'D', 500,
       {Line(1000, 1050, "R", 11.0, 11.0 - 500 / 5280.0), Line(1050, 1100, "R", 11.0 - 500 / 5280.0, 11.0 - 1000 / 5280.0),
        Line(1100, 1125, "R", 11.0 - 1000 / 5280.0, 11.0 - 1250 / 5280.0)}},
      // A step that lands on the end image ends the record: no segment of no length after it.
      {1000, 1100, 'I', 500,
       {Line(1000, 1050, "R", 10.0, 10.0 + 500 / 5280.0), Line(1050, 1100, "R", 10.0 + 500 / 5280.0, 10.0 + 1000 / 5280.0)}},
      // Ten feet: one image a segment.
      {2000, 2003, 'I', 10,
       {Line(2000, 2001, "R", 10.0, 10.0 + 10 / 5280.0), Line(2001, 2002, "R", 10.0 + 10 / 5280.0, 10.0 + 20 / 5280.0),
        Line(2002, 2003, "R", 10.0 + 20 / 5280.0, 10.0 + 30 / 5280.0)}},
  };
  for (const auto& c : cases) {
    RoadSectionCount = 0;
    const int32_t r = Add(5, c.start, c.end, "R", c.dd);
    int32_t problems = -1;
    EXPECT_EQ(Segments(r, c.feet, &problems), c.lines) << c.start << "-" << c.end << " " << c.dd;
    EXPECT_EQ(problems, 0);
  }
}

TEST_F(ShapeExportTest, ASegmentLineHasTheFourPositionsTheRoadAndTheMilepoints) {
  ImageDistanceCount = 0;
  ImageDistanceTable[size_t(ImageDistanceCount++)] = {1000, 0};
  ImageDistanceTable[size_t(ImageDistanceCount++)] = {1020, 6019};  // 0.095 miles
  GpsCount = 2;
  GpsTable[0] = GpsEntry{1000, 35.1234567, -93.1234567, 0.0f, ""};
  GpsTable[1] = GpsEntry{1020, 35.1250000, -93.1200000, 0.0f, ""};
  const int32_t r = Add(5, 1000, 1020, "US75", 'I', 1.25f, 2.0f);
  std::string text;
  int32_t problems = 0;
  EXPECT_EQ(AppendRecordSegments(r, 6000, text, problems), 0);
  EXPECT_EQ(text, " +35.1234567, -93.1234567, +35.1250000, -93.1200000,US75 1.250-1.345\n");
  EXPECT_EQ(problems, 0);
}

TEST_F(ShapeExportTest, TheMarkedRecordsBecomeTheTextAndTheShapeFiles) {
  Add(5, 1000, 1125, "US 50");
  Add(0, 1200, 1300);  // no set: passed over
  Add(5, 1200, 1220, "US 75, Bus");
  Mark(0, 2);
  Export();
  EXPECT_EQ(script::Messages(),
            std::vector<std::string>{"|NOTE: Create Shape File for recs 1 to 3. Use Interval: 500 feet. Continue ?"});
  const std::vector<std::string> lines = MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], Line(1200, 1220, "US 75, Bus", 10.0, 10.0 + 200 / 5280.0));
  // shapelib names the files after the stem, in lower case.
  for (const char* name : {"EXPORT.shp", "EXPORT.shx", "EXPORT.dbf", "EXPORT.cpg"}) EXPECT_TRUE(Exists(name)) << name;
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "EXPORT.cpg"), "1252");
  const ShapeFileContents c = ReadShapes(dir_.path() + "EXPORT");
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.type, SHPT_ARC);
  EXPECT_EQ(c.fieldName, "Descr");
  EXPECT_EQ(c.fieldWidth, 128);
  ASSERT_EQ(c.xy.size(), 4u);
  // x is the longitude, y the latitude.
  EXPECT_NEAR(c.xy[0][0], Longitude(1000), 1e-7);
  EXPECT_NEAR(c.xy[0][1], Latitude(1000), 1e-7);
  EXPECT_NEAR(c.xy[0][2], Longitude(1050), 1e-7);
  EXPECT_NEAR(c.xy[0][3], Latitude(1050), 1e-7);
  // The description is the text after the fourth comma, up to the next one.
  EXPECT_EQ(c.descr, (std::vector<std::string>{"US 50 10.000-10.095", "US 50 10.095-10.189", "US 50 10.189-10.237",
                                               "US 75"}));
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(ShapeExportTest, ProblemsAreLoggedAndLeaveTheTextFileWithoutAShapeFile) {
  const struct {
    int32_t start, end;
    int32_t fixes;  // the GPS fixes from image 1000, 30 images apart
    std::string log;
    size_t lines;   // of the record itself
  } cases[] = {
      // The start image is not in the image-distance table.
      {3005, 3050, 67, "ERROR. Cant find new image for image " + TimeCodeOf(3005) + " set 5 plus 6000 inches", 0},
      // The table ends before the record: the search stops at its last image.
      {2990, 3100, 67,
       "ERROR. Highest image available " + TimeCodeOf(3000) + " did not reach expected " + TimeCodeOf(3100) +
           ". Set=5 Rec=2 ",
       1},
      // No position for the record's end (the last fix at 2770, positions up to 99 images after it).
      {2800, 2900, 60, "ERROR. Cant find GPS data for image " + TimeCodeOf(2900) + " set 5 rec=2 ", 1},
      // Nor for an image found on the way.
      {2800, 3000, 60, "ERROR. Cant find GPS data for image " + TimeCodeOf(2900) + " set 5 rec=2 ", 1},
  };
  for (const auto& c : cases) {
    StartErrorLog();
    std::filesystem::remove(dir_.path() + "EXPORT.shp");
    RoadSectionCount = 0;
    Add(5, 1000, 1020);
    Add(5, c.start, c.end);
    Mark(0, 1);
    GpsCount = c.fixes;
    Export();
    EXPECT_EQ(ErrorLog(), c.log + "\r\n") << c.start << "-" << c.end;
    EXPECT_EQ(MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath)).size(), 1 + c.lines) << c.start << "-" << c.end;
    EXPECT_FALSE(Exists("EXPORT.shp")) << c.start << "-" << c.end;
    GpsCount = 67;
  }
}

TEST_F(ShapeExportTest, ASetThatCannotBeLoadedIsLoggedAndTheExportGoesOn) {
  Add(5, 1000, 1020);
  Add(5, 1100, 1120);
  Add(7, 1000, 1020);
  Mark(0, 2);
  Export();
  EXPECT_EQ(ErrorLog(), "ERROR. Cant load distance data for set 7 Rec=3 \r\n");
  EXPECT_EQ(MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath)).size(), 2u);
  EXPECT_FALSE(Exists("EXPORT.shp"));
}

TEST_F(ShapeExportTest, AStartImageWithoutAPositionStopsTheExport) {
  Add(5, 1000, 1020);
  Add(5, 50, 1020);  // 950 images before the first fix
  Add(5, 1100, 1120);
  Mark(0, 2);
  Export();
  EXPECT_EQ(ErrorLog(), "ERROR. Cant find GPS data for image " + TimeCodeOf(50) + " set 5 rec=2 \r\n");
  // The third record is not exported.
  EXPECT_EQ(MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath)), std::vector<std::string>{Line(1000, 1020, "US 50", 10.0, 10.0 + 200 / 5280.0)});
  EXPECT_FALSE(Exists("EXPORT.shp"));
}

TEST_F(ShapeExportTest, CancelledTheOldTextFileStays) {
  kvtest::WriteFile(GpsShapeTextPath, "old\n");
  Add(5, 1000, 1020);
  Mark(0, 0);
  script::Push("ANSWER CANCEL");
  CreateShapeFileForRecords();
  EXPECT_EQ(kvtest::ReadFile(GpsShapeTextPath), "old\n");
  EXPECT_FALSE(Exists("EXPORT.shp"));
  // A text file that cannot be made is said.
  GpsShapeTextPath = dir_.path() + "no/such/folder/EXPORT.TXT";
  script::ClearMessages();
  CreateShapeFileForRecords();
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Error: Cant not create " + GpsShapeTextPath + " temp file"});
}

TEST_F(ShapeExportTest, TheCommandAsksBeforeASingleRecordAndForTheInterval) {
  Add(5, 1000, 1020);
  Add(5, 1100, 1120);
  const std::string ask = "|Warning: Only One Record Marked. Continue ?";
  const std::string refused4 = "|ERROR. Invalid Shape File Interval 4 feet";
  const struct {
    int32_t last;                      // the marked records 0 .. last
    std::vector<std::string> answers;  // the script, in order
    double interval;                   // afterwards
    std::vector<std::string> messages;
    bool asksForFile;
  } cases[] = {
      {0, {"ANSWER NO"}, 500, {ask}, false},
      {0, {"ANSWER YES", "SET 1252 250", "PRESS 1", "FILE"}, 250, {ask}, true},
      // 4 feet becomes the interval, is refused, and is offered the next time.
      {1, {"SET 1252 4", "PRESS 1"}, 4, {refused4}, false},
      {1, {"PRESS 1"}, 4, {refused4}, false},
      // 0, a negative entry and Cancel change nothing and export nothing.
      {1, {"SET 1252 0", "PRESS 1"}, 4, {}, false},
      {1, {"SET 1252 -3", "PRESS 1"}, 4, {}, false},
      {1, {"PRESS 2"}, 4, {}, false},
      {1, {"SET 1252 5", "PRESS 1", "FILE"}, 5, {}, true},
  };
  ShapeFileInterval = 500;
  for (const auto& c : cases) {
    Mark(0, c.last);
    script::ClearMessages();
    for (const std::string& a : c.answers) script::Push(a);
    testing::internal::CaptureStderr();
    MainWindowCommand(40270);
    const std::string notes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ShapeFileInterval, c.interval) << c.answers.front();
    EXPECT_EQ(script::Messages(), c.messages) << c.answers.front();
    EXPECT_EQ(notes.find("FILEDIALOG CREATE GPS SHAPE FILE(.SHP)") != std::string::npos, c.asksForFile)
        << c.answers.front();
    EXPECT_TRUE(script::Empty()) << c.answers.front();
  }
  EXPECT_EQ(EnterFeetLabel, "5");
}

TEST_F(ShapeExportTest, TheCommandWritesTheFilesTheSaveDialogNames) {
  Add(5, 1000, 1125);
  Add(5, 1200, 1220);
  Mark(0, 1);
  for (const char* a : {"SET 1252 500", "PRESS 1"}) script::Push(a);
  script::Push("FILE " + dir_.path() + "roads_out.shp");
  script::Push("ANSWER OK");
  MainWindowCommand(40270);
  EXPECT_EQ(GpsShapeFilePath, dir_.path() + "roads_out.SHP");
  EXPECT_EQ(GpsShapeTextPath, dir_.path() + "roads_out.TXT");
  EXPECT_EQ(MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath)).size(), 4u);
  EXPECT_EQ(ReadShapes(dir_.path() + "roads_out").xy.size(), 4u);
  EXPECT_TRUE(script::Messages().size() == 1);
}

TEST(ShapeTextFile, LinesAndFieldsAreReadAsTheConversionReadsThem) {
  const std::string text = "a,b\r\n\nlast without a line feed";
  EXPECT_EQ(MapsShapeExportLines(text), (std::vector<std::string>{"a,b", "", "last without a line feed"}));
  const struct {
    const char* line;
    size_t pos;
    const char* field;
    size_t next;
  } cases[] = {{"1,22,3", 0, "1", 2}, {"1,22,3", 2, "22", 5}, {"1,22,3", 5, "3", 6},
               {",x", 0, "", 1},      {"none", 0, "none", 4}, {"ab,", 3, "", 3}};
  for (const auto& c : cases) {
    std::string_view f;
    EXPECT_EQ(NextCommaField(c.line, c.pos, f), c.next) << c.line << " " << c.pos;
    EXPECT_EQ(f, c.field) << c.line << " " << c.pos;
  }
}

TEST(ShapeTextFile, TheConversionSkipsIncompleteLinesAndCutsTheDescription) {
  kvtest::TempDir dir;
  const std::string longRoad(300, 'R');
  const std::string text =
      " +38.0000000,-121.0000000, +38.1000000,-121.1000000,A 1.000-2.000\n"
      "\n"
      " +38.0000000,,+38.1,-121.1,missing longitude\n"
      "1,2,3\n"
      "+38.2,-121.2,+38.3,-121.3,B, with a comma\r\n"
      "+38.4,-121.4,+38.5,-121.5," +
      longRoad +
      "\n"
      "+38.6,-121.6,+38.7,-121.7,last line";
  kvtest::WriteFile(dir.path() + "in.txt", text);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ConvertTextToShapeFile(dir.path() + "in.txt", dir.path() + "OUT.SHP"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const ShapeFileContents c = ReadShapes(dir.path() + "OUT");
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.descr, (std::vector<std::string>{"A 1.000-2.000", "B", longRoad.substr(0, 128), "last line"}));
  ASSERT_EQ(c.xy.size(), 4u);
  EXPECT_EQ(c.xy[1], (std::vector<double>{-121.2, 38.2, -121.3, 38.3}));
  // Its coordinates are WGS 84 degrees, and it says so.
  EXPECT_EQ(kvtest::ReadFile(dir.path() + "OUT.prj"), kWgs84Reference);
}

// The shape file and its index hold, byte for byte, what shapelib writes
// for a new arc object made of each line's numbers: every shape's own
// bounds and the file's, with lines running every way.
TEST(ShapeTextFile, EachShapeHoldsItsOwnVerticesAndBounds) {
  kvtest::TempDir dir;
  const double lines[][4] = {{38.1, -121.2, 38.0, -121.0}, {37.5, -120.0, 39.25, -122.5}, {-1.5, 2.25, -0.5, 1.0},
                             {38.0, -121.0, 38.0, -121.0}, {45.0, 100.0, 44.0, 101.0}};
  std::string text;
  for (const auto& l : lines) text += Format("%+12.7lf,%+12.7lf,%+12.7lf,%+12.7lf,R 0.000-1.000\n", l[0], l[1], l[2], l[3]);
  kvtest::WriteFile(dir.path() + "in.txt", text);
  ASSERT_EQ(ConvertTextToShapeFile(dir.path() + "in.txt", dir.path() + "OUT.SHP"), 0);
  SHPHandle shp = SHPCreate((dir.path() + "want").c_str(), SHPT_ARC);
  ASSERT_NE(shp, nullptr);
  for (const auto& l : lines) {
    const double x[2] = {l[1], l[3]}, y[2] = {l[0], l[2]};
    SHPObject* o = SHPCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, 2, x, y, nullptr, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
  }
  SHPClose(shp);
  for (const char* ext : {".shp", ".shx"})
    EXPECT_EQ(kvtest::ReadFile(dir.path() + "OUT" + ext), kvtest::ReadFile(dir.path() + "want" + ext)) << ext;
}

TEST(ShapeTextFile, FailuresAreSaidOnStandardOutputAndKeepTheOldFiles) {
  kvtest::TempDir dir;
  kvtest::WriteFile(dir.path() + "in.txt", "+38,-121,+38.1,-121.1,A\n");
  struct Case {
    std::string text, shape;
    int result;
    std::string said;
  };
  const Case cases[] = {
      {dir.path() + "none.txt", dir.path() + "a.shp", 1, "The file '" + dir.path() + "none.txt' was not opened.\n"},
      {dir.path() + "in.txt", dir.path() + "no/folder/a.shp", 2, "Create SHP file failed.\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ConvertTextToShapeFile(c.text, c.shape), c.result) << c.shape;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said) << c.shape;
  }
  // A read-only shape file is not replaced.
  kvtest::WriteFile(dir.path() + "ro.shp", "old");
  ::chmod((dir.path() + "ro.shp").c_str(), 0444);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ConvertTextToShapeFile(dir.path() + "in.txt", dir.path() + "ro.shp"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Create SHP file failed.\n");
  EXPECT_EQ(kvtest::ReadFile(dir.path() + "ro.shp"), "old");
  // None of the others was put in place either.
  for (const char* name : {"ro.shx", "ro.dbf", "ro.cpg", "ro.prj"}) EXPECT_FALSE(std::filesystem::exists(dir.path() + name)) << name;
}

// The export of sample records read back by GDAL: line strings, one
// feature a segment, the field, and the Windows-1252 text as the code page
// file tells it.
class ShapeExportSample : public kvtest::SampleSuite {};

TEST_F(ShapeExportSample, OgrinfoReadsTheExportOfSampleRecords) {
  ASSERT_TRUE(LoadSampleDatabase());
  ASSERT_EQ(std::system("ogrinfo --version >/dev/null 2>&1"), 0) << "ogrinfo (gdal-bin) is not installed";
  CurrentSet = 0;
  // A road name with the en dash of Windows-1252.
  SetTextMember(RoadSectionTable[1].Road, "US\x96" "50");
  CurrentRecord = 0;
  SelectionEndRecord = 2;
  GpsShapeFilePath = DataPath + "OGR.SHP";
  GpsShapeTextPath = DataPath + "OGR.TXT";
  StartErrorLog();
  ShapeFileInterval = 250.0;
  script::Push("ANSWER OK");
  CreateShapeFileForRecords();
  ShapeFileInterval = 500.0;
  EXPECT_EQ(ErrorLogCount, 0);
  const size_t segments = MapsShapeExportLines(kvtest::ReadFile(GpsShapeTextPath)).size();
  EXPECT_GT(segments, 10u);
  const std::string command = "ogrinfo -al " + DataPath + "OGR.shp 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  EXPECT_NE(out.find("Geometry: Line String"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("Feature Count: " + std::to_string(segments) + "\n"), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("Descr: String (128.0)"), std::string::npos) << out.substr(0, 2000);
  // The layer's reference system is WGS 84, from the .prj beside it.
  EXPECT_NE(out.find("GEOGCRS[\"WGS 84\""), std::string::npos) << out.substr(0, 2000);
  EXPECT_NE(out.find("Descr (String) = US\xE2\x80\x93" "50 "), std::string::npos) << out.substr(0, 4000);
  CurrentSet = 0;
  CurrentRecord = SelectionEndRecord = 0;
  GpsShapeFilePath.clear();
  GpsShapeTextPath.clear();
}

}  // namespace
