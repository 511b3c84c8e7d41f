// The shape files of the sample's area in the data folder, for the map's
// shape layers: "roads.shp", the two surveyed roads drawn through the fixes
// of their sets' GPS files (so that the records mapped from those fixes lie
// on them) and a few road arcs across the survey (with a table of their
// names), and "boundary.shp", the area's boundary polygon, each with its
// ".prj" (WGS 84 degrees); and the map
// document "MAP1.BMM", which lays the roads under the survey in grey
// whenever the map opens.
#include "tools/sample.h"

#include "maps/map_document.h"
#include "maps/shape_export.h"

#include "platform/files.h"
#include "platform/text.h"

#include <shapefil.h>

#include <sstream>
#include <string>
#include <vector>

namespace sample {

namespace {

struct Shape {
  std::vector<double> x, y;  // longitude, latitude
  const char* name;
};

bool WriteShapes(const std::string& stem, int type, const std::vector<Shape>& shapes) {
  SHPHandle shp = SHPCreate((stem + ".shp").c_str(), type);
  if (!shp) return false;
  DBFHandle dbf = DBFCreateEx((stem + ".dbf").c_str(), "1252");
  bool ok = dbf && DBFAddField(dbf, "NAME", FTString, 40, 0) == 0;
  for (size_t i = 0; ok && i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    SHPObject* o = SHPCreateSimpleObject(type, int(s.x.size()), s.x.data(), s.y.data(), nullptr);
    ok = o && SHPWriteObject(shp, -1, o) == int(i);
    SHPDestroyObject(o);
    ok = ok && DBFWriteStringAttribute(dbf, int(i), 0, s.name);
  }
  if (dbf) DBFClose(dbf);
  SHPClose(shp);
  // The coordinate system beside them, as the program's shape export writes it.
  return ok && WriteFile(stem + ".prj", std::string(kv::kWgs84Reference));
}

// The road a set's van drove: a line through the fixes of its GPS file
// ("frame latitude longitude ..." after a title line), in their order, the
// fixes without a position left out.
bool SurveyedRoad(const std::string& gpsPath, const char* name, Shape& road) {
  std::string text;
  if (!kv::ReadWholeFile(gpsPath, text)) return false;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the title
  road = {{}, {}, name};
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    long frame = 0;
    double lat = 0.0, lon = 0.0;
    if (!(fields >> frame >> lat >> lon) || (lat == 0.0 && lon == 0.0)) continue;
    road.x.push_back(lon);
    road.y.push_back(lat);
  }
  return road.x.size() >= 2;
}

}  // namespace

bool WriteShapeFiles(const std::string& dataFolder) {
  // The survey runs from (38.5, -121.5) to the north-east along its two
  // roads; the other roads cross it.
  Shape us50, sr7;
  if (!SurveyedRoad(dataFolder + "1/gpsdis.001", "US 50", us50) ||
      !SurveyedRoad(dataFolder + "2/gpsdis.002", "SR 7", sr7))
    return false;
  const std::vector<Shape> roads{
      us50,
      sr7,
      {{-121.52, -121.44, -121.36, -121.32}, {38.56, 38.565, 38.57, 38.58}, "County Road 12"},
      {{-121.42, -121.42, -121.41}, {38.48, 38.56, 38.65}, "Alder Lane"},
      {{-121.50, -121.47, -121.44, -121.40, -121.35}, {38.53, 38.55, 38.58, 38.60, 38.63}, "Old Highway"},
      {{-121.38, -121.37}, {38.49, 38.64}, "Birchfield Road"},
  };
  const std::vector<Shape> boundary{
      {{-121.53, -121.53, -121.31, -121.31, -121.53}, {38.47, 38.66, 38.66, 38.47, 38.47}, "Survey area"},
  };
  kv::MapProperties document;
  document.layers.push_back({true, {0x808080, 0xFFFFFF}, "roads.shp"});
  return WriteShapes(dataFolder + "roads", SHPT_ARC, roads) &&
         WriteShapes(dataFolder + "boundary", SHPT_POLYGON, boundary) &&
         WriteFile(dataFolder + "MAP1.BMM", kv::MapDocumentFileText(document));
}

}  // namespace sample
