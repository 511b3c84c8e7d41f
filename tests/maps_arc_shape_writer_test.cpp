// The arc shape files the program writes itself, byte for byte against
// shapelib's writer given the same shapes and texts as the conversion of a
// segment text file gives it: a table of layers, then the export of the
// sample's records (and of records whose lines the conversion must read
// back) against shapelib fed by reading the export's text file.
#include "maps/arc_shape_writer.h"
#include "maps/shape_export.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "sample_suite.h"
#include "test_util.h"

#include <shapefil.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct ShapeArc {
  std::vector<double> x, y;
  std::vector<int> parts;  // the first vertex of each part
  std::string description;
};

// The layer written by shapelib, as the program had it write one: an arc
// shape file, a table of one 128-character field "Descr" with the code page
// 1252, a shape object made of each arc and its text set as a string.
bool WriteWithShapelib(const std::string& path, const std::vector<ShapeArc>& arcs) {
  SHPHandle shp = SHPCreate(path.c_str(), SHPT_ARC);
  DBFHandle dbf = DBFCreateEx(path.c_str(), "1252");
  if (!shp || !dbf || DBFAddNativeFieldType(dbf, "Descr", 'C', 128, 0) < 0) return false;
  int i = 0;
  for (const ShapeArc& a : arcs) {
    SHPObject* o = SHPCreateObject(SHPT_ARC, -1, int(a.parts.size()), a.parts.data(), nullptr, int(a.x.size()),
                                   a.x.data(), a.y.data(), nullptr, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, i++, 0, a.description.c_str());
  }
  SHPClose(shp);
  DBFClose(dbf);
  return true;
}

// The same layer through ArcShapeWriter (two-vertex arcs of one part as
// segments, the others as general shapes).
bool WriteOwn(const std::string& path, const std::vector<ShapeArc>& arcs) {
  ArcShapeWriter w(path);
  for (const ShapeArc& a : arcs) {
    if (a.x.size() == 2 && a.parts.size() == 1)
      w.AddSegment(a.x[0], a.y[0], a.x[1], a.y[1], a.description);
    else
      w.Add(a.x.data(), a.y.data(), int32_t(a.x.size()), a.parts.data(), int32_t(a.parts.size()), a.description);
  }
  return w.Commit();
}

// Each file of two layers the same, byte for byte; the .prj (which
// shapelib does not write) holds the WGS 84 reference.
void ExpectSameFiles(const std::string& want, const std::string& got, const std::string& what) {
  for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"}) {
    ASSERT_TRUE(std::filesystem::exists(want + ext)) << what << ext;
    const std::string a = kvtest::ReadFile(want + ext), b = kvtest::ReadFile(got + ext);
    EXPECT_EQ(a.size(), b.size()) << what << ext;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    EXPECT_TRUE(a == b) << what << ext << ": first difference at byte " << at;
  }
  EXPECT_EQ(kvtest::ReadFile(got + ".prj"), kWgs84Reference) << what;
}

ShapeArc ShapeSegment(double x0, double y0, double x1, double y1, std::string description) {
  return ShapeArc{{x0, x1}, {y0, y1}, {0}, std::move(description)};
}

TEST(ArcShapeWriter, WritesTheBytesShapelibWrites) {
  kvtest::TempDir dir;
  std::vector<ShapeArc> many;
  for (int i = 0; i < 20000; ++i)  // past the megabytes kept in memory
    many.push_back(ShapeSegment(-121.0 + i * 1e-5, 38.0 + i * 3e-6, -121.0 + (i + 1) * 1e-5, 38.0 - i * 2e-6,
                           "US 50 " + std::to_string(i)));
  // Shapes of more points than the room kept past a megabyte, among
  // segments that reach a megabyte's end.
  ShapeArc longLine{{}, {}, {0, 3000}, "a long line"};
  for (int i = 0; i < 20000; ++i) longLine.x.push_back(10.0 + i * 1e-4), longLine.y.push_back(20.0 - i * 1e-4);
  std::vector<ShapeArc> longLines(many.begin(), many.begin() + 11000);
  longLines.push_back(longLine);
  longLines.insert(longLines.end(), many.begin(), many.begin() + 900);
  longLines.push_back(longLine);
  const std::string quarter(32, 'q');
  // Texts of every length up to past the width, and with a NUL at every
  // place in the short ones.
  std::vector<ShapeArc> lengths;
  for (size_t n = 0; n <= 140; ++n) {
    std::string text(n, ' ');
    for (size_t i = 0; i < n; ++i) text[i] = char('a' + i % 26);
    lengths.push_back(ShapeSegment(1, 1, 2, 2, text));
    for (size_t nul = 0; n <= 40 && nul < n; ++nul) {
      std::string cut = text;
      cut[nul] = '\0';
      lengths.push_back(ShapeSegment(1, 1, 2, 2, cut));
    }
  }
  const struct {
    const char* name;
    std::vector<ShapeArc> arcs;
  } cases[] = {
      {"an empty layer", {}},
      {"one segment", {ShapeSegment(-93.1234567, 35.1234567, -93.12, 35.125, "US75 1.250-1.345")}},
      {"a shape of one point", {ShapeArc{{-100.5}, {40.25}, {0}, "P"}}},
      {"a segment of no length", {ShapeSegment(2.25, -1.5, 2.25, -1.5, "")}},
      {"polylines of several parts",
       {ShapeArc{{0, 1, 2, 10, 11, 20, 21, 22}, {5, 4, 3, -1, -2, 7, 8, 6}, {0, 3, 5}, "three parts"},
        ShapeArc{{-5, -6, -7, -8}, {1, 1, 1, 1}, {0, 2}, "two parts"}, ShapeSegment(30, 40, 31, 39, "after them")}},
      {"signed zeros and equal bounds",
       {ShapeSegment(-0.0, 0.0, 0.0, -0.0, "a"), ShapeSegment(0.0, -0.0, -0.0, 0.0, "b"),
        ShapeArc{{-0.0, 0.0, -0.0}, {0.0, -0.0, 0.0}, {0}, "c"}}},
      {"signed zeros first positive", {ShapeSegment(0.0, 0.0, -0.0, -0.0, "d"), ShapeSegment(-0.0, -0.0, 0.0, 0.0, "e")}},
      {"texts cut, padded, at a NUL and beyond ASCII",
       {ShapeSegment(1, 1, 2, 2, std::string(127, 'a')), ShapeSegment(1, 1, 2, 2, std::string(128, 'b')),
        ShapeSegment(1, 1, 2, 2, std::string(129, 'c')), ShapeSegment(1, 1, 2, 2, std::string(300, 'd')),
        ShapeSegment(1, 1, 2, 2, std::string("before\0after", 12)), ShapeSegment(1, 1, 2, 2, "US\x96" "50 \xe9t\xe9"),
        ShapeSegment(1, 1, 2, 2, quarter + quarter + quarter + quarter + "!")}},
      {"texts of every length, a NUL anywhere", lengths},
      {"bounds growing every way",
       {ShapeSegment(10, 10, 11, 11, "1"), ShapeSegment(-5, 12, 9, 30, "2"), ShapeSegment(50, -40, 49, -41, "3"),
        ShapeSegment(1e300, -1e300, -1e-300, 1e-300, "4"), ShapeSegment(45.0, 100.0, 44.0, 101.0, "5")}},
      {"thousands of segments", many},
      {"long lines among segments", longLines},
  };
  for (const auto& c : cases) {
    const std::string want = dir.path() + "want", got = dir.path() + "GOT";
    ASSERT_TRUE(WriteWithShapelib(want, c.arcs)) << c.name;
    ASSERT_TRUE(WriteOwn(got + ".SHP", c.arcs)) << c.name;
    ExpectSameFiles(want, got, c.name);
  }
}

TEST(ArcShapeWriter, NamesTheFilesAsShapelibDoes) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {{"/d/EXPORT.SHP", "/d/EXPORT"}, {"/d/roads_out.shp", "/d/roads_out"}, {"/d.x/NAME", "/d.x/NAME"},
               {"/d/a.b.c", "/d/a.b"},         {".SHP", ".SHP"},                     {"x.", "x"},
               {"e\\f.S", "e\\f"},             {"a.b\\c", "a.b\\c"},                 {"NOEXT", "NOEXT"}};
  for (const auto& c : cases) EXPECT_EQ(ArcShapeWriter::Stem(c.path), c.stem) << c.path;
  // And shapelib itself, for names it can make here.
  kvtest::TempDir dir;
  std::filesystem::create_directories(dir.path() + "d.x");
  for (const char* name : {"d.x/NAME", "a.b.c", "x.", "e\\f.S"}) {
    const std::string path = dir.path() + name;
    ASSERT_TRUE(WriteWithShapelib(path, {}));
    for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"})
      EXPECT_TRUE(std::filesystem::exists(ArcShapeWriter::Stem(path) + ext)) << name << ext;
  }
}

TEST(ArcShapeWriter, PutsNothingInPlaceWhenAFileCannotBeWritten) {
  kvtest::TempDir dir;
  kvtest::WriteFile(dir.path() + "ro.dbf", "old");
  ::chmod((dir.path() + "ro.dbf").c_str(), 0444);
  {
    ArcShapeWriter w(dir.path() + "ro.shp");
    EXPECT_FALSE(w.ok());
    w.AddSegment(1, 2, 3, 4, "x");
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(kvtest::ReadFile(dir.path() + "ro.dbf"), "old");
  for (const char* name : {"ro.shp", "ro.shx", "ro.cpg", "ro.prj"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() + name)) << name;
  // Nor is anything left beside them when the writer is dropped uncommitted.
  {
    ArcShapeWriter w(dir.path() + "new.shp");
    EXPECT_TRUE(w.ok());
    w.AddSegment(1, 2, 3, 4, "x");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// The shapes the old conversion gave shapelib for a segment text file:
// each complete line's four numbers as ParseDouble reads them (latitude,
// longitude, latitude, longitude), the text after the fourth comma up to
// the next as its description.
std::vector<ShapeArc> ArcsOfText(const std::string& text) {
  std::vector<ShapeArc> arcs;
  size_t pos = 0;
  std::string_view line;
  while (ReadTextLine(text, pos, line) == 1) {
    if (line.empty()) continue;
    double v[4];
    size_t at = 0;
    bool complete = true;
    for (double& value : v) {
      std::string_view field;
      at = NextCommaField(line, at, field);
      complete = complete && !field.empty();
      value = ParseDouble(field);
    }
    if (!complete) continue;
    std::string_view rest;
    NextCommaField(line, at, rest);
    arcs.push_back(ShapeSegment(v[1], v[0], v[3], v[2], std::string(rest).c_str()));
  }
  return arcs;
}

class ArcShapeExportSample : public kvtest::SampleSuite {
 protected:
  void TearDown() override {
    CurrentSet = 0;
    CurrentRecord = SelectionEndRecord = 0;
    ShapeFileInterval = 500.0;
    SampleSuite::TearDown();
  }
  // The export of the records first..last at the interval, then its text
  // file through shapelib: the same bytes in every file.
  void ExpectTheShapesOfTheText(int32_t first, int32_t last, double feet, const std::string& what) {
    ShapeFileInterval = feet;
    StartErrorLog();
    const std::string text = DataPath + "SEG.TXT";
    {
      SafeFileWriter out(text);
      ASSERT_EQ(WriteRecordSegmentFiles(first, last, out, DataPath + "SEG.SHP"), 0) << what;
    }
    const std::vector<ShapeArc> arcs = ArcsOfText(kvtest::ReadFile(text));
    EXPECT_GT(arcs.size(), size_t(last - first)) << what;
    ASSERT_TRUE(WriteWithShapelib(DataPath + "want", arcs)) << what;
    ExpectSameFiles(DataPath + "want", DataPath + "SEG", what);
  }
};

TEST_F(ArcShapeExportSample, TheExportWritesWhatShapelibMakesOfItsText) {
  ASSERT_TRUE(LoadSampleDatabase());
  CurrentSet = 0;
  const int32_t last = RoadSectionCount - 1;
  for (const double feet : {500.0, 37.0, 10.0}) ExpectTheShapesOfTheText(0, last, feet, Format("%.0f feet", feet));
  // Positions that print as signed zeros and round at the seventh decimal,
  // and roads with a comma (the description ends there) and a line feed
  // (the line is read back as two).
  const int32_t set = RoadSectionTable[0].Set;
  ASSERT_EQ(SelectSet(set, 1), 0);
  for (int32_t i = 0; i < GpsCount; ++i) {
    GpsEntry& fix = GpsTable[size_t(i)];
    fix.latitude = (fix.latitude - GpsTable[0].latitude) * 1e-3 - 4.9e-8;
    fix.longitude = (fix.longitude - GpsTable[0].longitude) * 1e-4 + 1.23456785e-5;
  }
  SetTextMember(RoadSectionTable[0].Road, "US 50, Bus");
  ExpectTheShapesOfTheText(0, 0, 10.0, "signed zeros and a comma");
  SetTextMember(RoadSectionTable[0].Road, "SR 4\n1,2,3,4,x");
  ExpectTheShapesOfTheText(0, 0, 250.0, "a line feed");
  const std::string text = kvtest::ReadFile(DataPath + "SEG.TXT");
  EXPECT_NE(text.find("\n1,2,3,4,x "), std::string::npos);
  // The sets loaded again from their files.
  ASSERT_TRUE(LoadSampleDatabase());
}

}  // namespace
