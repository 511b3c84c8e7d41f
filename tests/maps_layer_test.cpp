// The map layer without a window: documents and their file, object handles,
// names, the nearest object, the view's projection and scale, drawing into
// the picture and onto a page, saved layers and shape-file layers.
#include "maps/map_layer.h"
#include "maps/map_document.h"
#include "maps/map_line_index.h"

#include "test_util.h"

#include <QImage>
#include <QPainter>

#include <shapefil.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using namespace kv;

namespace {

class MapLayer : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    MapLibStart("");
    doc_ = MapDocOpen(dir_.path() + "MAP1.BMM", [this] { ++changes_; }, {0, 0, 400, 300});
    ASSERT_GT(doc_, 0);
  }
  void TearDown() override {
    MapLibStop();
    ScriptedTest::TearDown();
  }
  // A line from (x0, y0) to (x1, y1).
  int32_t Line(double x0, double y0, double x1, double y1) {
    const int32_t h = MapCreateObject(doc_, kMapLine);
    EXPECT_GE(h, 0);
    EXPECT_EQ(MapSetVertex(doc_, h, 0, {x0, y0}), 0);
    EXPECT_EQ(MapSetVertex(doc_, h, 1, {x1, y1}), 0);
    return h;
  }
  QRgb Pixel(double lon, double lat) {
    double px = 0, py = 0;
    MapWorldToWindow(doc_, {lon, lat}, px, py);
    return MapPicture(doc_)->pixel(int(px), int(py));
  }
  kvtest::TempDir dir_;
  MapDoc doc_ = 0;
  int changes_ = 0;
};

TEST_F(MapLayer, HandlesRunFromZeroAndADeletedHandleIsTakenAgain) {
  EXPECT_EQ(MapObjectCount(doc_), 0);
  EXPECT_EQ(MapCreateObject(doc_, kMapLine), 0);
  EXPECT_EQ(MapCreateObject(doc_, kMapPoint), 1);
  EXPECT_EQ(MapCreateObject(doc_, kMapText), 2);
  EXPECT_EQ(MapObjectCount(doc_), 3);
  EXPECT_EQ(MapCreateObject(doc_, 2), kMapErrorBadKind);
  EXPECT_EQ(MapObjectCount(doc_), 3);

  // A freed handle in the middle: the count stays one past the highest in
  // use, calls on it fail, and the next create takes it.
  EXPECT_EQ(MapDeleteObject(doc_, 1), 0);
  EXPECT_EQ(MapObjectCount(doc_), 3);
  EXPECT_EQ(MapSetObjectVisible(doc_, 1, 0), kMapErrorNoObject);
  EXPECT_EQ(MapLibLastError(), kMapErrorNoObject);
  EXPECT_EQ(MapDeleteObject(doc_, 1), kMapErrorNoObject);
  EXPECT_EQ(MapCreateObject(doc_, kMapPoint), 1);
  // The highest ones freed: the count shrinks to the last handle in use.
  EXPECT_EQ(MapDeleteObject(doc_, 2), 0);
  EXPECT_EQ(MapObjectCount(doc_), 2);
  EXPECT_EQ(MapDeleteObject(doc_, 1), 0);
  EXPECT_EQ(MapObjectCount(doc_), 1);
  EXPECT_EQ(MapDeleteObject(doc_, 0), 0);
  EXPECT_EQ(MapObjectCount(doc_), 0);
  EXPECT_EQ(MapDeleteObject(doc_, -1), kMapErrorNoObject);

  // Each call takes only the kinds it belongs to, and the vertices of its kind.
  const int32_t point = MapCreateObject(doc_, kMapPoint), line = MapCreateObject(doc_, kMapLine);
  EXPECT_EQ(MapSetLineColour(doc_, point, 255), kMapErrorBadKind);
  EXPECT_EQ(MapSetSymbolColour(doc_, line, 255), kMapErrorBadKind);
  EXPECT_EQ(MapSetVertex(doc_, point, 0, {1, 1}), kMapErrorBadVertex);
  EXPECT_EQ(MapSetVertex(doc_, point, 1, {1, 1}), 0);
  EXPECT_EQ(MapSetVertex(doc_, line, 2, {1, 1}), kMapErrorBadVertex);
  EXPECT_EQ(MapSetVertex(doc_, line, 0, {NAN, 1}), kMapErrorBadValue);
}

TEST_F(MapLayer, ObjectCallsWithoutAnOpenDocumentFailAndChangeNothing) {
  const int32_t h = Line(-121.5, 38.5, -121.4, 38.5);
  ASSERT_EQ(MapDocClose(doc_), 0);
  double scale = 0;
  std::string name = "kept";
  int32_t found = 7;
  const int results[] = {MapCreateObject(doc_, kMapLine),
                         MapDeleteObject(doc_, h),
                         MapObjectCount(doc_),
                         MapSetVertex(doc_, h, 0, {1, 1}),
                         MapSetObjectVisible(doc_, h, 1),
                         MapRefreshObject(doc_, h, 0),
                         MapRedraw(doc_),
                         MapGetScale(doc_, scale),
                         MapSetScale(doc_, 5.0),
                         MapSetCentre(doc_, {1, 1}),
                         MapGetObjectName(doc_, h, name, 20),
                         MapFindNearestObject(doc_, {-121.45, 38.5}, 0.005, kMapLine, found),
                         MapOpenShapeLayer(doc_, dir_.path() + "a.shp", "", "", "Layer 1"),
                         MapDocClose(doc_)};
  for (int r : results) EXPECT_EQ(r, kMapErrorNoDocument);
  EXPECT_EQ(MapLibLastError(), kMapErrorNoDocument);
  EXPECT_EQ(MapPicture(doc_), nullptr);
  EXPECT_EQ(name, "");
  EXPECT_EQ(found, -1);
  EXPECT_EQ(changes_, 0);
  // Another document does not see the closed one's objects.
  const MapDoc other = MapDocOpen(dir_.path() + "MAP1.BMM", nullptr, {0, 0, 10, 10});
  ASSERT_GT(other, 0);
  EXPECT_NE(other, doc_);
  EXPECT_EQ(MapObjectCount(other), 0);
}

TEST_F(MapLayer, ANameIsReadBackAsLongAsTheBufferHoldsIt) {
  const int32_t h = Line(0, 0, 1, 1);
  const std::string name = "005 0000110 0000130";
  ASSERT_EQ(MapSetObjectName(doc_, h, name, int(name.size())), 0);
  std::string back;
  EXPECT_EQ(MapGetObjectName(doc_, h, back, 20), 0);
  EXPECT_EQ(back, name);
  EXPECT_EQ(MapGetObjectName(doc_, h, back, 10), 0);
  EXPECT_EQ(back, "005 00001");
  EXPECT_EQ(MapSetObjectName(doc_, h, name, 3), 0);
  EXPECT_EQ(MapGetObjectName(doc_, h, back, 20), 0);
  EXPECT_EQ(back, "005");
}

TEST_F(MapLayer, TheNearestObjectIsFoundWithinTheToleranceAmongTheKindsAsked) {
  const int32_t line = Line(-121.50, 38.50, -121.40, 38.50);
  // A point nearer to where the search looks: not a line, so not found.
  const int32_t point = MapCreateObject(doc_, kMapPoint);
  MapSetVertex(doc_, point, 1, {-121.45, 38.5041});
  int32_t found = -1;
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.45, 38.504}, 0.005, kMapLine, found), 0);
  EXPECT_EQ(found, line);
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.45, 38.506}, 0.005, kMapLine, found), kMapErrorNoObject);
  EXPECT_EQ(found, -1);
  // Beyond a line's end the distance is to its end point.
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.396, 38.503}, 0.005, kMapLine, found), kMapErrorNoObject);
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.397, 38.503}, 0.005, kMapLine, found), 0);
  // The points are found when asked for; of two lines the nearer one.
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.45, 38.504}, 0.005, kMapPoint | kMapLine, found), 0);
  EXPECT_EQ(found, point);
  const int32_t nearer = Line(-121.50, 38.502, -121.40, 38.502);
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.45, 38.504}, 0.005, kMapLine, found), 0);
  EXPECT_EQ(found, nearer);
  // A hidden line is not found.
  MapSetObjectVisible(doc_, nearer, 0);
  EXPECT_EQ(MapFindNearestObject(doc_, {-121.45, 38.504}, 0.005, kMapLine, found), 0);
  EXPECT_EQ(found, line);
}

TEST_F(MapLayer, TheClientCentreIsTheCentreAndTheExtentLiesSymmetricAroundIt) {
  const MapPoint centre{-121.45, 38.55};
  ASSERT_EQ(MapSetCentre(doc_, centre), 0);
  ASSERT_EQ(MapSetScale(doc_, 0.2), 0);
  MapPoint w;
  ASSERT_EQ(MapWindowToWorld(doc_, 200, 150, w), 0);
  EXPECT_DOUBLE_EQ(w.x, centre.x);
  EXPECT_DOUBLE_EQ(w.y, centre.y);
  double x1, y1, x2, y2;
  ASSERT_EQ(MapGetExtent(doc_, x1, y1, x2, y2), 0);
  EXPECT_NEAR((x1 + x2) / 2, centre.x, 1e-12);
  EXPECT_NEAR((y1 + y2) / 2, centre.y, 1e-12);
  // The scale is the longitude across the width; a pixel spans that over
  // the width in longitude, times the cosine of the centre's latitude in
  // latitude; north is up.
  EXPECT_NEAR(x2 - x1, 0.2, 1e-12);
  EXPECT_NEAR(y1 - y2, 0.2 * std::cos(38.55 * M_PI / 180) * 300 / 400, 1e-12);
  ASSERT_EQ(MapWindowToWorld(doc_, 0, 0, w), 0);
  EXPECT_DOUBLE_EQ(w.x, x1);
  EXPECT_DOUBLE_EQ(w.y, y1);
  double px, py;
  ASSERT_EQ(MapWorldToWindow(doc_, {-121.4, 38.5}, px, py), 0);
  ASSERT_EQ(MapWindowToWorld(doc_, px, py, w), 0);
  EXPECT_NEAR(w.x, -121.4, 1e-12);
  EXPECT_NEAR(w.y, 38.5, 1e-12);
  // A resize keeps the centre at the middle of the new client area.
  ASSERT_EQ(MapResizeView(doc_, {0, 0, 101, 51}), 0);
  ASSERT_EQ(MapWindowToWorld(doc_, 50.5, 25.5, w), 0);
  EXPECT_DOUBLE_EQ(w.x, centre.x);
  EXPECT_EQ(MapPicture(doc_)->size(), QSize(101, 51));
}

TEST_F(MapLayer, ANegativeScaleTakesItsMagnitudeAndZeroIsRefused) {
  const struct {
    double given;
    int result;
    double after;
  } cases[] = {{0.5, 0, 0.5}, {-0.25, 0, 0.25}, {0.0, kMapErrorBadValue, 0.25}, {-0.0, kMapErrorBadValue, 0.25},
               {NAN, kMapErrorBadValue, 0.25}, {INFINITY, kMapErrorBadValue, 0.25}};
  for (const auto& c : cases) {
    EXPECT_EQ(MapSetScale(doc_, c.given), c.result) << c.given;
    double scale = 0;
    MapGetScale(doc_, scale);
    EXPECT_EQ(scale, c.after) << c.given;
  }
}

TEST_F(MapLayer, TheDocumentFileIsMadeKeptAndRefusedWhereItCannotBeWritten) {
  // Made with the defaults when it was missing; the properties written are read back.
  const std::string file = dir_.path() + "MAP1.BMM";
  EXPECT_EQ(kvtest::ReadFile(file), "KORVANE MAP DOCUMENT\nBACKGROUND 16777215\nSETTINGS 1 0 3 0\n");
  MapProperties p;
  ASSERT_EQ(MapDocReadProperties(doc_, p), 0);
  p.background = 0x00C0FF;
  p.settings = {1, 0, 3, 7};
  ASSERT_EQ(MapDocWriteProperties(doc_, p), 0);
  const MapDoc again = MapDocOpen(file, nullptr, {0, 0, 10, 10});
  MapProperties q;
  ASSERT_EQ(MapDocReadProperties(again, q), 0);
  EXPECT_EQ(q.background, 0x00C0FFu);
  EXPECT_EQ(q.settings[3], 7);
  // A damaged file: what is not understood keeps the defaults.
  kvtest::WriteFile(dir_.path() + "bad.bmm", "junk\r\nBACKGROUND -5\r\nSETTINGS 4 x 6 7\r\nBACKGROUND 255");
  const MapDoc bad = MapDocOpen(dir_.path() + "bad.bmm", nullptr, {0, 0, 10, 10});
  ASSERT_GT(bad, 0);
  ASSERT_EQ(MapDocReadProperties(bad, q), 0);
  EXPECT_EQ(q.background, 255u);
  EXPECT_EQ(q.settings, (std::array<int32_t, 4>{1, 0, 3, 0}));
  // A folder that is not there, a read-only file and a folder in the
  // file's place are not opened: -7.
  EXPECT_EQ(MapDocOpen(dir_.path() + "missing/MAP1.BMM", nullptr, {0, 0, 10, 10}), 0);
  EXPECT_EQ(MapLibLastError(), kMapErrorNotAccessible);
  kvtest::WriteFile(dir_.path() + "ro.bmm", "KORVANE MAP DOCUMENT\n");
  ::chmod((dir_.path() + "ro.bmm").c_str(), 0444);
  EXPECT_EQ(MapDocOpen(dir_.path() + "ro.bmm", nullptr, {0, 0, 10, 10}), 0);
  EXPECT_EQ(MapLibLastError(), kMapErrorNotAccessible);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "ro.bmm"), "KORVANE MAP DOCUMENT\n");
  ::chmod((dir_.path() + "ro.bmm").c_str(), 0644);
  std::filesystem::create_directory(dir_.path() + "folder.bmm");
  EXPECT_EQ(MapDocOpen(dir_.path() + "folder.bmm", nullptr, {0, 0, 10, 10}), 0);
  EXPECT_EQ(MapLibLastError(), kMapErrorNotAccessible);
  // The name is found whatever its case.
  kvtest::WriteFile(dir_.path() + "map2.bmm", "BACKGROUND 65280\n");
  const MapDoc upper = MapDocOpen(dir_.path() + "MAP2.BMM", nullptr, {0, 0, 10, 10});
  ASSERT_GT(upper, 0);
  ASSERT_EQ(MapDocReadProperties(upper, q), 0);
  EXPECT_EQ(q.background, 65280u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "MAP2.BMM"));
}

TEST_F(MapLayer, TheRendererDrawsLinesPointsAndTextsInViewAndRefreshesAsAsked) {
  MapSetCentre(doc_, {-121.45, 38.5});
  MapSetScale(doc_, 0.2);
  const int32_t line = Line(-121.50, 38.50, -121.40, 38.50);
  MapSetLineColour(doc_, line, 0xFF0000);  // blue
  MapSetLineWidth(doc_, line, 3);
  ASSERT_EQ(MapRedraw(doc_), 0);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(Pixel(-121.45, 38.5), qRgb(0, 0, 255));
  EXPECT_EQ(Pixel(-121.45, 38.52), qRgb(255, 255, 255));
  // A red marker drawn over the line without erasing anything (refresh 0).
  const int32_t marker = MapCreateObject(doc_, kMapPoint);
  MapSetSymbolColour(doc_, marker, 0x0000FF);
  MapSetSymbolSize(doc_, marker, -8.0);
  MapSetVertex(doc_, marker, 1, {-121.43, 38.5});
  ASSERT_EQ(MapRefreshObject(doc_, marker, 0), 0);
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(Pixel(-121.43, 38.5), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(-121.47, 38.5), qRgb(0, 0, 255));
  // Hidden: refresh 0 leaves it standing, refresh 1 draws the picture again.
  MapSetObjectVisible(doc_, marker, 0);
  MapRefreshObject(doc_, marker, 0);
  EXPECT_EQ(Pixel(-121.43, 38.5), qRgb(255, 0, 0));
  MapRefreshObject(doc_, marker, 1);
  EXPECT_EQ(Pixel(-121.43, 38.5), qRgb(0, 0, 255));
  // The points lie over the lines whatever their handles: a point made
  // first, a line made after it through the same place.
  MapDeleteObject(doc_, marker);
  MapDeleteObject(doc_, line);
  const int32_t first = MapCreateObject(doc_, kMapPoint);
  MapSetSymbolColour(doc_, first, 0x00FF00);
  MapSetVertex(doc_, first, 1, {-121.45, 38.5});
  Line(-121.50, 38.50, -121.40, 38.50);
  // A text on its box, ending at its position (alignment 2).
  const int32_t text = MapCreateObject(doc_, kMapText);
  MapSetTextPosition(doc_, text, {-121.42, 38.51});
  MapSetObjectText(doc_, text, "US 50  10.250mi ");
  MapSetTextAlignment(doc_, text, 2);
  MapSetTextFlag(doc_, text, 1);
  MapRedraw(doc_);
  EXPECT_EQ(Pixel(-121.45, 38.5), qRgb(0, 255, 0));
  double px, py;
  MapWorldToWindow(doc_, {-121.42, 38.51}, px, py);
  int dark = 0;
  const QImage& picture = *MapPicture(doc_);
  for (int y = int(py); y < int(py) + 12; ++y)
    for (int x = int(px) - 80; x < int(px); ++x)
      if (picture.valid(x, y) && qGray(picture.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
  for (int y = int(py); y < int(py) + 12; ++y)
    for (int x = int(px) + 2; x < int(px) + 40; ++x) EXPECT_EQ(picture.pixel(x, y), qRgb(255, 255, 255));
  // A line far outside a deeply zoomed view is not drawn at all; one that
  // crosses it is drawn across.
  MapSetScale(doc_, 0.001);
  Line(-100.0, 10.0, -99.0, 11.0);
  Line(-130.0, 38.5002, -110.0, 38.5002);
  MapRedraw(doc_);
  EXPECT_EQ(Pixel(-121.45, 38.5), qRgb(0, 255, 0));
  EXPECT_EQ(Pixel(-121.45, 38.5002), qRgb(0, 0, 0));
}

// Pans over many short lines and a few long ones, lines moved, freed and
// taken again between the drawings: each drawing holds exactly the lines a
// walk over every object would, in the document's order (the last drawn
// wins where two cross).
TEST(MapLineIndex, ANearAnswerNeverLeavesOutALineThatMeetsTheBox) {
  std::vector<MapObject> objects;
  MapLineIndex index;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xFFFF) / 65536.0;
  };
  auto setLine = [&](size_t h, double x, double y, double dx, double dy) {
    if (objects.size() <= h) objects.resize(h + 1);
    MapObject& o = objects[h];
    o.used = true;
    o.kind = kMapLine;
    o.vertexSet[0] = o.vertexSet[1] = true;
    o.vertex[0] = {x, y};
    o.vertex[1] = {x + dx, y + dy};
    index.Changed(int32_t(h));
  };
  for (size_t h = 0; h < 4000; ++h) setLine(h, next() * 10, next() * 10, next() * 0.05, next() * 0.05 - 0.025);
  for (size_t h = 4000; h < 4010; ++h) setLine(h, -1, next() * 10, 12, 0.01);  // across everything
  objects.emplace_back();  // a point without a position: never a line
  objects.back().used = true;
  objects.back().kind = kMapPoint;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const double w = round % 10 == 9 ? 8.0 : 0.3 + next();
    const double x0 = next() * 11 - 0.5, y0 = next() * 11 - 0.5;
    std::vector<int32_t> want, near;
    for (size_t h = 0; h < objects.size(); ++h) {
      const MapObject& o = objects[h];
      if (!o.used || o.kind != kMapLine || !o.vertexSet[0] || !o.vertexSet[1]) continue;
      const double minX = std::min(o.vertex[0].x, o.vertex[1].x), maxX = std::max(o.vertex[0].x, o.vertex[1].x);
      const double minY = std::min(o.vertex[0].y, o.vertex[1].y), maxY = std::max(o.vertex[0].y, o.vertex[1].y);
      if (maxX >= x0 && minX <= x0 + w && maxY >= y0 && minY <= y0 + w) want.push_back(int32_t(h));
    }
    if (index.LinesNear(objects, x0, y0, x0 + w, y0 + w, near)) {
      EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
      std::vector<int32_t> met;
      std::set_intersection(near.begin(), near.end(), want.begin(), want.end(), std::back_inserter(met));
      EXPECT_EQ(met, want);
      EXPECT_LT(near.size(), objects.size() / 2) << "a small view visits few lines";
    } else {
      EXPECT_GE(w, 5.0) << "only a view over most of the lines walks them all";
    }
    // Some lines move (a few far off), one is freed and one taken again.
    for (int k = 0; k < 40; ++k) {
      const size_t h = size_t(next() * 4000);
      setLine(h, next() * (k % 10 == 0 ? 30 : 10), next() * 10, next() * 0.05, next() * 0.05);
    }
    const size_t freed = size_t(next() * 4000);
    objects[freed] = MapObject{};
    index.Changed(int32_t(freed));
  }
}

TEST_F(MapLayer, APrintDrawsTheMapAtTheScaleIntoThePageRectangle) {
  MapSetCentre(doc_, {-121.45, 38.5});
  const int32_t line = Line(-121.46, 38.50, -121.44, 38.50);
  MapSetLineColour(doc_, line, 0x0000FF);
  QImage page(1000, 800, QImage::Format_RGB32);
  page.fill(Qt::gray);
  {
    QPainter p(&page);
    ASSERT_EQ(MapPrint(doc_, p, QRect(100, 200, 800, 400), 0.04), 0);
  }
  // 0.04 degrees across 800 dots: the line runs from dot 200 to 600 of the
  // page rectangle, at its middle row; outside the rectangle nothing changed.
  EXPECT_EQ(page.pixel(100 + 400, 200 + 200), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(100 + 205, 200 + 200), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(100 + 190, 200 + 200), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(50, 50), QColor(Qt::gray).rgb());
  EXPECT_EQ(page.pixel(950, 750), QColor(Qt::gray).rgb());
  // The window's view is left as it was.
  double scale = 0;
  MapGetScale(doc_, scale);
  EXPECT_EQ(scale, 10.0);
  EXPECT_EQ(MapPrint(doc_, *std::make_unique<QPainter>(&page), QRect(0, 0, 10, 10), 0.0), kMapErrorBadValue);
}

TEST_F(MapLayer, SavedLayersHoldTheProjectionTheViewAndEveryObject) {
  const int32_t line = Line(-121.5, 38.5, -121.4, 38.6);
  MapSetObjectName(doc_, line, "001 0001800 0001950", 19);
  const int32_t point = MapCreateObject(doc_, kMapPoint);
  MapSetVertex(doc_, point, 1, {-121.45, 38.55});
  MapSetTextPosition(doc_, point, {-121.45, 38.55});
  MapSetObjectText(doc_, point, "Bridge");
  const int32_t text = MapCreateObject(doc_, kMapText);
  MapSetTextPosition(doc_, text, {-121.4, 38.5});
  MapSetObjectText(doc_, text, "US 50  ");
  const MapProjection projection{"LAT-LONG", "LAT-LONG", "WGS84", "METERS"};
  ASSERT_EQ(MapDocUseProjection(doc_, projection), 0);
  const std::array<std::string, 4> paths{dir_.path() + "MAP1.bml", dir_.path() + "MAP1.ld1", dir_.path() + "MAP1.ld2",
                                         dir_.path() + "MAP1.ld3"};
  ASSERT_EQ(MapDocSaveLayers(doc_, paths, projection), 0);
  EXPECT_EQ(kvtest::ReadFile(paths[0]),
            "KORVANE MAP LAYERS\nPROJECTION LAT-LONG LAT-LONG WGS84 METERS\n"
            "VIEW 0.0000000000 0.0000000000 10.0000000000\nBACKGROUND 16777215\n");
  EXPECT_EQ(kvtest::ReadFile(paths[1]),
            "KORVANE MAP POINTS\n1 1 -121.4500000000 38.5500000000 0 1 8.0000000000 \"\"\n"
            "TEXT -121.4500000000 38.5500000000 0 12.0000000000 0 0 1 \"Bridge\"\n");
  EXPECT_EQ(kvtest::ReadFile(paths[2]),
            "KORVANE MAP LINES\n0 1 -121.5000000000 38.5000000000 -121.4000000000 38.6000000000 0 1 "
            "\"001 0001800 0001950\"\n");
  EXPECT_EQ(kvtest::ReadFile(paths[3]),
            "KORVANE MAP TEXTS\n2 1 -121.4000000000 38.5000000000 0 12.0000000000 0 0 1 \"US 50  \"\n");
  // A file that cannot be written is said.
  std::array<std::string, 4> bad = paths;
  bad[2] = dir_.path() + "missing/MAP1.ld2";
  EXPECT_EQ(MapDocSaveLayers(doc_, bad, projection), kMapErrorWrite);
}

// A shape file of two arcs and a polygon, written with shapelib.
void WriteShapeFixture(const std::string& stem) {
  SHPHandle shp = SHPCreate(stem.c_str(), SHPT_ARC);
  DBFHandle dbf = DBFCreate(stem.c_str());
  ASSERT_NE(shp, nullptr);
  ASSERT_NE(dbf, nullptr);
  DBFAddField(dbf, "NAME", FTString, 16, 0);
  double x[] = {-121.50, -121.40}, y[] = {38.50, 38.50};
  for (int i = 0; i < 2; ++i) {
    y[0] = y[1] = 38.50 + 0.02 * i;
    SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 2, x, y, nullptr);
    const int n = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteStringAttribute(dbf, n, 0, i == 0 ? "Main" : "North");
  }
  SHPClose(shp);
  DBFClose(dbf);
}

TEST_F(MapLayer, AShapeLayerOpensOnAShapeFileAndAMissingFileIsRefused) {
  WriteShapeFixture(dir_.path() + "roads");
  MapSetCentre(doc_, {-121.45, 38.51});
  MapSetScale(doc_, 0.2);
  const int32_t layer = MapOpenShapeLayer(doc_, dir_.path() + "roads.shp", dir_.path() + "roads.shx",
                                          dir_.path() + "roads.dbf", "Layer 1");
  ASSERT_GE(layer, 0);
  MapLayerProperties p;
  ASSERT_EQ(MapGetLayerProperties(doc_, layer, p), 0);
  EXPECT_EQ(p.colour, 0u);
  p.colour = 0x00FF00;
  ASSERT_EQ(MapSetLayerProperties(doc_, layer, p), 0);
  ASSERT_EQ(MapSetLayerVisible(doc_, layer, 1), 0);
  MapRedraw(doc_);
  EXPECT_EQ(Pixel(-121.45, 38.50), qRgb(0, 255, 0));
  EXPECT_EQ(Pixel(-121.45, 38.52), qRgb(0, 255, 0));
  EXPECT_EQ(Pixel(-121.45, 38.51), qRgb(255, 255, 255));
  // The objects lie over the layer; a hidden layer is not drawn.
  Line(-121.46, 38.50, -121.44, 38.50);
  MapRedraw(doc_);
  EXPECT_EQ(Pixel(-121.45, 38.50), qRgb(0, 0, 0));
  MapSetLayerVisible(doc_, layer, 0);
  MapRedraw(doc_);
  EXPECT_EQ(Pixel(-121.45, 38.52), qRgb(255, 255, 255));

  // Names of another case are found; a missing file is refused.
  std::filesystem::rename(dir_.path() + "roads.shp", dir_.path() + "ROADS.SHP");
  const int32_t upper = MapOpenShapeLayer(doc_, dir_.path() + "roads.shp", dir_.path() + "roads.shx",
                                          dir_.path() + "roads.dbf", "Layer 1");
  EXPECT_GT(upper, layer);
  EXPECT_LT(MapOpenShapeLayer(doc_, dir_.path() + "none.shp", dir_.path() + "none.shx", dir_.path() + "none.dbf",
                              "Layer 1"),
            0);
  EXPECT_EQ(MapLibLastError(), kMapErrorShapeFile);
  EXPECT_LT(MapOpenShapeLayer(doc_, dir_.path() + "ROADS.SHP", dir_.path() + "none.shx", dir_.path() + "roads.dbf",
                              "Layer 1"),
            0);
  // Closed, the layer's number is gone; the other keeps its own.
  EXPECT_EQ(MapCloseLayer(doc_, layer), 0);
  EXPECT_EQ(MapCloseLayer(doc_, layer), kMapErrorNoLayer);
  EXPECT_EQ(MapSetLayerVisible(doc_, upper, 1), 0);
  EXPECT_EQ(MapOpenShapeLayer(doc_, dir_.path() + "ROADS.SHP", dir_.path() + "roads.shx", dir_.path() + "roads.dbf",
                              "Layer 1"),
            upper + 1);
}

TEST_F(MapLayer, TheDocumentFileLaysItsShapeLayersUnderTheMapWheneverItOpens) {
  // The roads beside the document by name alone, a hidden layer by its full
  // path, and a file that is not there; the properties written keep all three.
  WriteShapeFixture(dir_.path() + "roads");
  const std::string file = dir_.path() + "roads.bmm";
  kvtest::WriteFile(file, "KORVANE MAP DOCUMENT\nBACKGROUND 16777215\nSETTINGS 1 0 3 0\n"
                          "LAYER 1 65280 16777215 roads.shp\nLAYER 0 255 16777215 " +
                              dir_.path() + "roads.shp \nLAYER 1 16711680 16777215 gone here.shp\n");
  const MapDoc doc = MapDocOpen(file, nullptr, {0, 0, 400, 300});
  ASSERT_GT(doc, 0);
  MapProperties p;
  ASSERT_EQ(MapDocReadProperties(doc, p), 0);
  ASSERT_EQ(p.layers.size(), 3u);
  EXPECT_EQ(p.layers[1].shapePath, dir_.path() + "roads.shp");
  EXPECT_EQ(p.layers[2].shapePath, "gone here.shp");
  ASSERT_EQ(MapDocWriteProperties(doc, p), 0);
  EXPECT_EQ(kvtest::ReadFile(file), "KORVANE MAP DOCUMENT\nBACKGROUND 16777215\nSETTINGS 1 0 3 0\n"
                                    "LAYER 1 65280 16777215 roads.shp\nLAYER 0 255 16777215 " +
                                        dir_.path() + "roads.shp\nLAYER 1 16711680 16777215 gone here.shp\n");
  // Opened again: the shown layer in its colour under the objects, the
  // hidden one not drawn, the missing file left out.
  const MapDoc again = MapDocOpen(file, nullptr, {0, 0, 400, 300});
  ASSERT_GT(again, 0);
  MapSetCentre(again, {-121.45, 38.51});
  MapSetScale(again, 0.2);
  MapRedraw(again);
  const auto pixel = [&](double lon, double lat) {
    double px = 0, py = 0;
    MapWorldToWindow(again, {lon, lat}, px, py);
    return MapPicture(again)->pixel(int(px), int(py));
  };
  EXPECT_EQ(pixel(-121.45, 38.50), qRgb(0, 255, 0));
  EXPECT_EQ(pixel(-121.45, 38.52), qRgb(0, 255, 0));
  EXPECT_EQ(pixel(-121.45, 38.51), qRgb(255, 255, 255));
  const int32_t h = MapCreateObject(again, kMapLine);
  MapSetVertex(again, h, 0, {-121.46, 38.50});
  MapSetVertex(again, h, 1, {-121.44, 38.50});
  MapRedraw(again);
  EXPECT_EQ(pixel(-121.45, 38.50), qRgb(0, 0, 0));
  // Layers opened by the caller take the numbers after the document's own.
  EXPECT_EQ(MapOpenShapeLayer(again, dir_.path() + "roads.shp", dir_.path() + "roads.shx", dir_.path() + "roads.dbf", "Layer 1"), 2);
}

}  // namespace
