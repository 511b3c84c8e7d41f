// The map window: its rules as tables (zoom limits, the scroll bars, the
// marker's pan, the opening centre, the texts, the rectangle zoom, the
// saved rectangle), then the window itself on a document in a temporary
// data folder, driven as the user drives it.
#include "app/db_commands.h"
#include "app/main_window.h"
#include "app/options.h"
#include "platform/timers.h"
#include "maps/map_rules.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "platform/text.h"
#include "shell/settings.h"
#include "setdata/geodesy.h"
#include "sample_suite.h"
#include "test_util.h"
#include "unsaved_work.h"

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr double kRad = 3.141592653589793 / 180.0;

// The point a zoom is about stays where it lies in the window: the centre
// moves toward it by the zoom's factor.
TEST(MapRules, AZoomAboutAPointKeepsItInPlace) {
  const MapPoint c{-121.0, 38.0}, m{-121.2, 38.1};
  MapPoint z = ZoomCentreAbout(c, m, 4.0, 2.0);
  EXPECT_DOUBLE_EQ(z.x, -121.1);
  EXPECT_DOUBLE_EQ(z.y, 38.05);
  z = ZoomCentreAbout(c, m, 2.0, 4.0);
  EXPECT_DOUBLE_EQ(z.x, -120.8);
  EXPECT_DOUBLE_EQ(z.y, 37.9);
  z = ZoomCentreAbout(c, c, 4.0, 2.0);  // about the centre: it stays
  EXPECT_DOUBLE_EQ(z.x, c.x);
  z = ZoomCentreAbout(c, m, 0.0, 2.0);  // no scale to zoom from
  EXPECT_DOUBLE_EQ(z.x, c.x);
}

TEST(MapRules, ZoomStopsAtTheLimits) {
  const struct {
    double scale, in, out;
  } cases[] = {{0.0015, 0.001, 0.003}, {0.001, 0.001, 0.002}, {80.0, 40.0, 100.0}, {100.0, 50.0, 100.0},
               {10.0, 5.0, 20.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomInScale(c.scale), c.in) << c.scale;
    EXPECT_DOUBLE_EQ(ZoomOutScale(c.scale), c.out) << c.scale;
  }
}

TEST(MapRules, TheScrollBarsPanByTheirCodes) {
  // Codes 0 to 7 of each bar: line and page steps pan, the rest only reset.
  const double none = 99;
  const double steps[2][8] = {{-0.001, 0.001, -0.01, 0.01, none, none, none, none},
                              {0.001, -0.001, 0.01, -0.01, none, none, none, none}};
  for (int bar = 0; bar < 2; ++bar)
    for (int code = 0; code < 8; ++code) {
      double step = none;
      const bool pans = ScrollPanStep(bar, code, step);
      EXPECT_EQ(pans, steps[bar][code] != none) << bar << " " << code;
      EXPECT_EQ(step, steps[bar][code]) << bar << " " << code;
    }
  double step = 0;
  EXPECT_FALSE(ScrollPanStep(0, 8, step));
  EXPECT_FALSE(ScrollPanStep(2, 0, step));
}

TEST(MapRules, AMarkerOutsideTheViewPansOneStepLatitudeFirst) {
  // The view from (-121.5, 38.6) at the top left to (-121.4, 38.5).
  const struct {
    double lon, lat;
    int axis;
    double step;
  } cases[] = {{-121.45, 38.55, -1, 0},   {-121.45, 38.7, 1, 0.01},  {-121.45, 38.6, 1, 0.01},
               {-121.45, 38.4, 1, -0.01}, {-121.3, 38.55, 0, 0.01}, {-121.4, 38.55, 0, 0.01},
               {-121.6, 38.55, 0, -0.01}, {-121.3, 38.7, 1, 0.01},  {-121.6, 38.4, 1, -0.01},
               {-121.5, 38.5, -1, 0}};
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      const MarkerPan p = reversed ? MarkerPanFor(-121.4, 38.5, -121.5, 38.6, c.lon, c.lat)
                                   : MarkerPanFor(-121.5, 38.6, -121.4, 38.5, c.lon, c.lat);
      EXPECT_EQ(p.axis, c.axis) << c.lon << " " << c.lat;
      EXPECT_EQ(p.step, c.step) << c.lon << " " << c.lat;
    }
  }
  EXPECT_TRUE(MarkerPositionUsable(-121.45, 38.5));
  EXPECT_TRUE(MarkerPositionUsable(0.001, -0.001));
  EXPECT_FALSE(MarkerPositionUsable(0.0009, 38.5));
  EXPECT_FALSE(MarkerPositionUsable(-121.45, -0.0009));
  EXPECT_FALSE(MarkerPositionUsable(0, 0));
}

TEST(MapRules, TheViewPansOneStepToAMarkerJustOutsideAndCentresOnOneFarther) {
  // The view from (-121.5, 38.6) at the top left to (-121.4, 38.5), scale 0.1.
  const struct {
    double lon, lat;
    int axis;
    double step;
    bool centre;
  } cases[] = {{-121.45, 38.55, -1, 0, false},     {-121.45, 38.6005, 1, 0.01, false},
               {-121.45, 38.4995, 1, -0.01, false}, {-121.3995, 38.55, 0, 0.01, false},
               {-121.5005, 38.55, 0, -0.01, false}, {-121.45, 38.602, -1, 0, true},
               {-121.45, 38.40, -1, 0, true},       {-121.3, 38.55, -1, 0, true},
               {-121.45, 38.6, 1, 0.01, false},     {-121.3995, 38.6005, -1, 0, true}};
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      const MarkerFollow f = reversed ? MarkerFollowFor(-121.4, 38.5, -121.5, 38.6, 0.1, c.lon, c.lat)
                                      : MarkerFollowFor(-121.5, 38.6, -121.4, 38.5, 0.1, c.lon, c.lat);
      EXPECT_EQ(f.pan.axis, c.axis) << c.lon << " " << c.lat;
      EXPECT_EQ(f.pan.step, c.step) << c.lon << " " << c.lat;
      EXPECT_EQ(f.centre, c.centre) << c.lon << " " << c.lat;
      // After a jump only the one pan, latitude first.
      const MarkerFollow j = MarkerFollowFor(-121.5, 38.6, -121.4, 38.5, 0.1, c.lon, c.lat, true);
      EXPECT_FALSE(j.centre);
      EXPECT_EQ(j.pan.axis, MarkerPanFor(-121.5, 38.6, -121.4, 38.5, c.lon, c.lat).axis);
    }
  }
  // A jump: farther than the view (0.1 by 0.1) is wide or high.
  EXPECT_FALSE(MarkerJumped(-121.5, 38.6, -121.4, 38.5, {-121.45, 38.55}, {-121.36, 38.64}));
  EXPECT_TRUE(MarkerJumped(-121.5, 38.6, -121.4, 38.5, {-121.45, 38.55}, {-121.34, 38.55}));
  EXPECT_TRUE(MarkerJumped(-121.4, 38.5, -121.5, 38.6, {-121.45, 38.55}, {-121.45, 38.44}));
}

TEST(MapRules, TheOpeningCentreAveragesThePositionsThatAreNotZero) {
  std::vector<RoadSectionRecord> r(3);
  r[0].StartLat = 38.0 * kRad;
  r[0].EndLat = 39.0 * kRad;
  r[0].StartLon = -121.0 * kRad;
  r[1].StartLat = 40.0 * kRad;
  r[1].EndLon = -122.0 * kRad;
  r[1].StartLon = -123.0 * kRad;
  MapPoint c;
  ASSERT_TRUE(MapOpeningCentre(r.data(), 3, c));
  EXPECT_NEAR(c.y, 39.0, 1e-9);
  EXPECT_NEAR(c.x, -122.0, 1e-9);
  // Without a latitude, or without a longitude, there is no centre.
  std::vector<RoadSectionRecord> noLat(1);
  noLat[0].StartLon = -121.0 * kRad;
  EXPECT_FALSE(MapOpeningCentre(noLat.data(), 1, c));
  EXPECT_FALSE(MapOpeningCentre(r.data(), 0, c));
}

TEST(MapRules, TheWindowsTextsKeepTheirFormats) {
  EXPECT_EQ(MapPositionText(38.5123456789, -121.45), "La=38.51234568 Lo=-121.45000000");
  // The distance is in miles whatever the units shown.
  MetricUnits = 1;
  EXPECT_EQ(MapMeasureText(38.5, -121.45, 7920.0, 87.25), "La=38.50000000 Lo=-121.45000000 D=1.500mi H=87.3");
  MetricUnits = 0;
  EXPECT_EQ(MapMeasureText(38.5, -121.45, 1.0, 359.96), "La=38.50000000 Lo=-121.45000000 D=0.000mi H=360.0");
  EXPECT_EQ(MapMilepointText(10.2345, 0), "10.235mi ");
  EXPECT_EQ(MapMilepointText(16.47, 1), "16.470km ");
  EXPECT_EQ(MapRecordLabelText("US 50", MapMilepointText(10.25, 0)), "US 50  10.250mi ");
  EXPECT_EQ(MapRecordLabelText("SR 7", ""), "SR 7  ");
}

TEST(MapRules, ARectangleZoomsOnItsCentreByItsSignedWidth) {
  const struct {
    int x0, y0, x1, y1, width;
    bool ok;
    int cx, cy;
    double factor;
  } cases[] = {{100, 50, 300, 150, 400, true, 200, 100, 0.5},   {300, 150, 100, 50, 400, true, 200, 100, -0.5},
               {10, 10, 15, 13, 400, true, 12, 11, 5.0 / 400},   {10, 10, 5, 7, 400, true, 8, 9, -5.0 / 400},
               {120, 80, 120, 80, 400, true, 120, 80, 0.0},      {0, 0, 100, 100, 0, false, 0, 0, 0.0}};
  for (const auto& c : cases) {
    const RectangleZoom z = RectangleZoomFor(c.x0, c.y0, c.x1, c.y1, c.width);
    EXPECT_EQ(z.ok, c.ok);
    EXPECT_EQ(z.centreX, c.cx);
    EXPECT_EQ(z.centreY, c.cy);
    EXPECT_DOUBLE_EQ(z.factor, c.factor);
  }
}

TEST(MapRules, ARecordLinesNameGivesItsSetAndStartImage) {
  int32_t set = 0, image = 0;
  ASSERT_TRUE(ReadMapRecordName("005 0000110 0000130", set, image));
  EXPECT_EQ(set, 5);
  EXPECT_EQ(image, 110);
  EXPECT_FALSE(ReadMapRecordName("", set, image));
  EXPECT_FALSE(ReadMapRecordName("severity line", set, image));
}

// The window on a document of a temporary data folder, over a main window,
// with three records of set 1 around (-121.45, 38.5).
class MapWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    InitOptionSettings();
    ProgramFolder = DataPath = dir_.path();
    MapOptions.gpsMapWindowRect = {500, 400, 120, 100};
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    RoadSectionCount = 40;
    for (int i = 0; i < RoadSectionCount; ++i) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      r = RoadSectionRecord{};
      SetTextMember(r.Road, "US 50");
      r.Set = 1;
      r.StartImage = 1800 + 150 * i;
      r.EndImage = r.StartImage + 149;
      r.StartLat = (38.49 + 0.001 * i) * kRad;
      r.EndLat = (38.49 + 0.001 * (i + 1)) * kRad;
      r.StartLon = (-121.46 + 0.0005 * i) * kRad;
      r.EndLon = (-121.46 + 0.0005 * (i + 1)) * kRad;
    }
    CurrentRecord = SelectionEndRecord = TopRecord = 0;
    MapJobStop = 0;
    kvtest::NothingUnsaved();
  }
  void TearDown() override {
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    CurrentRecord = SelectionEndRecord = TopRecord = 0;
    MetricUnits = 0;
    MapJobStop = 0;
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    Pump();
    ScriptedTest::TearDown();
  }
  static int Palettes() {
    int n = 0;
    for (Dialog* d : OpenModelessDialogs())
      if (d->Name() == "ID_GPS_GRAPHICAL_MENU") ++n;
    return n;
  }
  static double Scale() {
    double s = 0;
    MapGetScale(MapHandle, s);
    return s;
  }
  static MapPoint Centre() {
    MapPoint c;
    MapGetCentre(MapHandle, c);
    return c;
  }
  // Whether the marker stands at the position.
  static bool MarkerAt(MapPoint p) {
    int32_t h = -1;
    return MapWindow.marker >= 0 && MapFindNearestObject(MapHandle, p, 1e-9, kMapPoint, h) == 0 &&
           h == MapWindow.marker;
  }
  // The client pixel of a position.
  static void PixelOf(MapPoint p, int& x, int& y) {
    double px = 0, py = 0;
    MapWorldToWindow(MapHandle, p, px, py);
    x = int(std::lround(px));
    y = int(std::lround(py));
  }
  kvtest::TempDir dir_;
  std::string program_, data_;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
};

TEST_F(MapWindowTest, CreateMapOpensTheWindowOnTheRecordsWithOnePalette) {
  EXPECT_EQ(MenuItemText(MainWindowHandle, 40146), "Create Map");
  MainWindowCommand(40146);
  ASSERT_EQ(MapWindow.open, 1);
  ASSERT_NE(MapWindow.window, nullptr);
  EXPECT_EQ(MapWindow.window->objectName().toStdString(), "MapWClass");
  EXPECT_EQ(MapWindow.window->windowTitle().toStdString(), kMapWindowTitle);
  ASSERT_GT(MapHandle, 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "MAP1.BMM"));
  EXPECT_EQ(Scale(), 10.0);
  // The mean of the 80 latitudes 38.490 .. 38.530 and longitudes.
  EXPECT_NEAR(Centre().y, 38.51, 1e-9);
  EXPECT_NEAR(Centre().x, -121.45, 1e-9);
  EXPECT_EQ(Palettes(), 1);
  ASSERT_NE(MapWindow.palette, nullptr);
  // The palette lies at the window's left edge, just below it.
  const Rect w = WindowRectOf(MapWindow.window), p = MapWindow.palette->WindowRect();
  EXPECT_EQ(p.left, w.left);
  EXPECT_EQ(p.top, w.top + w.height);
  // A second Create Map: the window stays as it is, and there is no second palette.
  MapSetScale(MapHandle, 2.5);
  EXPECT_EQ(OpenMapWindow(), 1);
  MainWindowCommand(40146);
  EXPECT_EQ(Palettes(), 1);
  EXPECT_EQ(Scale(), 2.5);
  // The map's items of the main menu: the built ones enabled, and every one
  // greyed again once the window closes, as after the start-up refresh.
  for (const MapMenuItem& item : kMapWindowMenuItems) EXPECT_EQ(MenuItemEnabled(MainWindowHandle, item.id), item.built);
  const Rect outer = WindowRectOf(MapWindow.window);
  RoadSectionTable[3].Flags[kBpl14Flag] = 1;
  CloseMapWindow();
  Pump();
  EXPECT_EQ(RoadSectionTable[3].Flags[kBpl14Flag], 0);
  EXPECT_EQ(MapWindow.open, 0);
  EXPECT_EQ(MapWindow.window, nullptr);
  EXPECT_EQ(MapHandle, 0);
  EXPECT_EQ(Palettes(), 0);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.width, outer.width);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.x, outer.left);
  for (const MapMenuItem& item : kMapWindowMenuItems) EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, item.id));
  MenuRefresh();
  for (const MapMenuItem& item : kMapWindowMenuItems) EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, item.id));
  // Opened again, it opens a new document.
  MainWindowCommand(40146);
  EXPECT_EQ(MapWindow.open, 1);
  EXPECT_EQ(Scale(), 10.0);
  EXPECT_EQ(Palettes(), 1);
}

TEST_F(MapWindowTest, ASavedRectangleOffTheScreenOpensTheWindowAt100) {
  MapOptions.gpsMapWindowRect = {0, -5, 5000, 100};
  ASSERT_EQ(OpenMapWindow(), 0);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.width, 100);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.height, 100);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.x, 100);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.y, 100);
  const Rect r = WindowRectOf(MapWindow.window);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
}

TEST_F(MapWindowTest, ThePaletteAndTheMapMenuZoomWithinTheLimits) {
  MainWindowCommand(40146);
  ASSERT_NE(MapWindow.palette, nullptr);
  QAction* zoomIn = MapWindow.window->findChild<QAction*>("menu40142");
  QAction* zoomOut = MapWindow.window->findChild<QAction*>("menu40143");
  ASSERT_NE(zoomIn, nullptr);
  ASSERT_NE(zoomOut, nullptr);
  MapWindow.palette->Press(2208);
  EXPECT_EQ(Scale(), 5.0);
  zoomIn->trigger();
  EXPECT_EQ(Scale(), 2.5);
  MapWindow.palette->Press(2209);
  EXPECT_EQ(Scale(), 5.0);
  zoomOut->trigger();
  EXPECT_EQ(Scale(), 10.0);
  MapSetScale(MapHandle, 0.0015);
  MapWindow.palette->Press(2208);
  EXPECT_EQ(Scale(), 0.001);
  zoomIn->trigger();
  EXPECT_EQ(Scale(), 0.001);
  MapSetScale(MapHandle, 80.0);
  zoomOut->trigger();
  EXPECT_EQ(Scale(), 100.0);
  MapWindow.palette->Press(2209);
  EXPECT_EQ(Scale(), 100.0);
  EXPECT_TRUE(script::Messages().empty());
  // The palette closed by hand is gone; the menu still zooms.
  MapWindow.palette->CloseBox();
  Pump();
  EXPECT_EQ(MapWindow.palette, nullptr);
  EXPECT_EQ(Palettes(), 0);
  zoomIn->trigger();
  EXPECT_EQ(Scale(), 50.0);
}

TEST_F(MapWindowTest, TheMarkerFollowsThePositionAndTheViewKeepsItInSight) {
  // Closed, the map takes no marker.
  ShowPositionOnMap(-121.45, 38.51, 1);
  EXPECT_EQ(MapWindow.marker, -1);
  MainWindowCommand(40146);
  MapSetScale(MapHandle, 0.05);
  MapRedraw(MapHandle);
  const MapPoint centre = Centre();
  ShowPositionOnMap(-121.452, 38.511, 1);
  ASSERT_TRUE(MarkerAt({-121.452, 38.511}));
  int x = 0, y = 0;
  PixelOf({-121.452, 38.511}, x, y);
  EXPECT_EQ(MapPicture(MapHandle)->pixel(x, y), qRgb(255, 0, 0));
  // A dot a person sees: 16 pixels across at every scale.
  EXPECT_EQ(MapPicture(MapHandle)->pixel(x + 6, y), qRgb(255, 0, 0));
  EXPECT_EQ(MapPicture(MapHandle)->pixel(x, y - 6), qRgb(255, 0, 0));
  EXPECT_EQ(MapPicture(MapHandle)->pixel(x + 10, y), qRgb(255, 255, 255));
  // A coordinate within 0.001 of 0 keeps the old marker.
  ShowPositionOnMap(0.0009, 38.5, 1);
  ShowPositionOnMap(-121.45, -0.0005, 1);
  EXPECT_TRUE(MarkerAt({-121.452, 38.511}));
  // Moved, the marker is one object still; the old one is gone from the picture.
  ShowPositionOnMap(-121.449, 38.509, 1);
  EXPECT_TRUE(MarkerAt({-121.449, 38.509}));
  EXPECT_EQ(MapObjectCount(MapHandle), 1);
  EXPECT_EQ(MapPicture(MapHandle)->pixel(x, y), qRgb(255, 255, 255));
  EXPECT_EQ(Centre().x, centre.x);
  EXPECT_EQ(Centre().y, centre.y);
  // Just north of a narrow view: one pan of 0.01 x scale brings it in.
  MapSetScale(MapHandle, 0.01);
  double x1, y1, x2, y2;
  MapGetExtent(MapHandle, x1, y1, x2, y2);
  const double top = std::max(y1, y2);
  ShowPositionOnMap(centre.x, top + 0.00005, 1);
  EXPECT_DOUBLE_EQ(Centre().y, centre.y + 0.0001);
  EXPECT_EQ(Centre().x, centre.x);
  // A step that leaves it farther out, east or west, than one pan brings
  // in: the view centres on the marker, which is then in view.
  for (const double side : {1.0, -1.0}) {
    const MapPoint c = Centre();
    MapGetExtent(MapHandle, x1, y1, x2, y2);
    const MapPoint out{c.x + side * 0.8 * std::fabs(x2 - x1), c.y};
    ShowPositionOnMap(out.x, out.y, 1);
    EXPECT_TRUE(MarkerAt(out));
    EXPECT_DOUBLE_EQ(Centre().x, out.x);
    EXPECT_DOUBLE_EQ(Centre().y, out.y);
    PixelOf(out, x, y);
    EXPECT_EQ(MapPicture(MapHandle)->pixel(x, y), qRgb(255, 0, 0));
  }
  // A jump far to the north-east (another record): one pan of 0.01 x scale,
  // latitude first, the view stays where it was.
  const MapPoint here = Centre();
  ShowPositionOnMap(-121.40, 38.60, 1);
  EXPECT_TRUE(MarkerAt({-121.40, 38.60}));
  EXPECT_DOUBLE_EQ(Centre().y, here.y + 0.0001);
  EXPECT_EQ(Centre().x, here.x);
  EXPECT_EQ(MapObjectCount(MapHandle), 1);
  // Zoomed in and out about the marker while it lies in view: it stays at
  // the pixel where it was drawn, one near the right edge too.
  MapSetCentre(MapHandle, {-121.45, 38.55});
  ShowPositionOnMap(-121.45, 38.55, 1);
  MapGetExtent(MapHandle, x1, y1, x2, y2);
  const MapPoint nearEdge{-121.45 + 0.4 * std::fabs(x2 - x1), 38.55 - 0.3 * std::fabs(y2 - y1)};
  ShowPositionOnMap(nearEdge.x, nearEdge.y, 1);
  EXPECT_DOUBLE_EQ(Centre().x, -121.45);
  double px = 0, py = 0;
  MapWorldToWindow(MapHandle, nearEdge, px, py);
  for (int zoom : {1, 1, 1, 0, 1, 0, 0}) {
    SCOPED_TRACE(zoom);
    if (zoom == 1) ZoomMapIn();
    else ZoomMapOut();
    double qx = 0, qy = 0;
    MapWorldToWindow(MapHandle, nearEdge, qx, qy);
    EXPECT_NEAR(qx, px, 0.05);
    EXPECT_NEAR(qy, py, 0.05);
    PixelOf(nearEdge, x, y);
    EXPECT_EQ(MapPicture(MapHandle)->pixel(x, y), qRgb(255, 0, 0));
  }
  // A marker out of view: the zoom is about the view's centre.
  const MapPoint c = Centre();
  ShowPositionOnMap(c.x + 10.0, c.y, 1);
  const MapPoint panned = Centre();
  ZoomMapIn();
  EXPECT_DOUBLE_EQ(Centre().x, panned.x);
  EXPECT_DOUBLE_EQ(Centre().y, panned.y);
}

TEST_F(MapWindowTest, AShiftClickLeavesTheViewAndARectangleZoomsToItsMagnitude) {
  MainWindowCommand(40146);
  MapSetScale(MapHandle, 0.1);
  MapRedraw(MapHandle);
  const MapPoint centre = Centre();
  const int width = MapClientRect().width;
  ASSERT_GT(width, 300);
  // A Shift click without a drag: a rectangle of no width, refused, the
  // view as it was.
  MapLeftDown(40, 30, true, false);
  MapLeftUp();
  EXPECT_EQ(Scale(), 0.1);
  EXPECT_EQ(Centre().x, centre.x);
  EXPECT_EQ(Centre().y, centre.y);
  // Dragged from right to left: the signed factor is negative, the scale
  // takes its magnitude, the centre is the rectangle's.
  MapPoint middle;
  MapWindowToWorld(MapHandle, 200, 100, middle);
  MapLeftDown(300, 150, true, false);
  MapMouseMove(200, 120);
  MapMouseMove(100, 50);
  EXPECT_TRUE(MapWindow.overlay.rectangle);
  EXPECT_EQ(MapWindow.overlay.x0, 300);
  EXPECT_EQ(MapWindow.overlay.y1, 50);
  MapLeftUp();
  EXPECT_DOUBLE_EQ(Scale(), 0.1 * 200.0 / width);
  EXPECT_DOUBLE_EQ(Centre().x, middle.x);
  EXPECT_DOUBLE_EQ(Centre().y, middle.y);
  EXPECT_FALSE(MapWindow.overlay.rectangle);
  EXPECT_EQ(MapWindow.mouseMode, 0);
  // From left to right, the same rectangle the same way.
  const double before = Scale();
  MapWindowToWorld(MapHandle, 150, 125, middle);
  MapLeftDown(100, 100, true, false);
  MapMouseMove(200, 150);
  MapLeftUp();
  EXPECT_DOUBLE_EQ(Scale(), before * 100.0 / width);
  EXPECT_DOUBLE_EQ(Centre().x, middle.x);
  EXPECT_DOUBLE_EQ(Centre().y, middle.y);
}

TEST_F(MapWindowTest, CtrlMeasuresInMilesAndAMoveShowsThePosition) {
  MainWindowCommand(40146);
  MapSetScale(MapHandle, 0.05);
  MapRedraw(MapHandle);
  MetricUnits = 1;
  MapPoint a, b;
  MapWindowToWorld(MapHandle, 100, 80, a);
  MapWindowToWorld(MapHandle, 250, 200, b);
  MapLeftDown(100, 80, false, true);
  EXPECT_EQ(MapWindow.mouseMode, 1);
  MapMouseMove(250, 200);
  double feet = 0, bearing = 0;
  GreatCircleDistanceBearing(a.y, a.x, b.y, b.x, feet, bearing);
  const MapOverlay& o = MapWindow.overlay;
  EXPECT_TRUE(o.line);
  EXPECT_EQ(o.x0, 100);
  EXPECT_EQ(o.y0, 80);
  EXPECT_EQ(o.x1, 250);
  EXPECT_EQ(o.y1, 200);
  EXPECT_EQ(o.text, MapMeasureText(b.y, b.x, feet, bearing));
  EXPECT_NE(o.text.find("mi H="), std::string::npos);
  EXPECT_GT(feet, 1000.0);
  MapLeftUp();
  EXPECT_FALSE(MapWindow.overlay.line);
  EXPECT_EQ(MapWindow.overlay.text, "");
  // A move with no button writes the position; the view does not change.
  const double scale = Scale();
  MapMouseMove(250, 200);
  EXPECT_EQ(MapWindow.overlay.text, MapPositionText(b.y, b.x));
  EXPECT_FALSE(MapWindow.overlay.line);
  EXPECT_EQ(Scale(), scale);
  // The status text is painted 16 pixels above the bottom of the client area.
  QWidget* client = MapWindow.window->findChild<QWidget*>("client");
  ASSERT_NE(client, nullptr);
  const QImage shot = client->grab().toImage();
  int dark = 0;
  for (int y = shot.height() - 16; y < shot.height() - 2; ++y)
    for (int x = 5; x < 120; ++x)
      if (qGray(shot.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 30);
}

TEST_F(MapWindowTest, APickedRecordLineBecomesCurrentAndTheRightButtonLabelsIt) {
  MainWindowCommand(40146);
  MapSetScale(MapHandle, 0.05);
  // The line of record 10 (images 3300 to 3449 of set 1), as the record
  // walk names it.
  const RoadSectionRecord& r = RoadSectionTable[10];
  const MapPoint from{r.StartLon / kRad, r.StartLat / kRad}, to{r.EndLon / kRad, r.EndLat / kRad};
  const int32_t line = MapCreateObject(MapHandle, kMapLine);
  MapSetVertex(MapHandle, line, 0, from);
  MapSetVertex(MapHandle, line, 1, to);
  MapSetObjectName(MapHandle, line, "001 0003300 0003449", 19);
  MapRedraw(MapHandle);
  int x = 0, y = 0;
  PixelOf({(from.x + to.x) / 2, (from.y + to.y) / 2}, x, y);
  // A click beside every line picks nothing.
  MapLeftDown(5, 5, false, false);
  MapLeftUp();
  EXPECT_EQ(CurrentRecord, 0);
  EXPECT_EQ(MapWindow.highlight, 0);
  // A click on the line: the record becomes current and the list, whose
  // rows it lies outside, scrolls to it.
  TopRecord = 30;
  MapMouseMove(x, y);
  MapLeftDown(x, y, false, false);
  EXPECT_EQ(CurrentRecord, 10);
  EXPECT_EQ(SelectionEndRecord, 10);
  EXPECT_EQ(TopRecord, 10);
  EXPECT_EQ(MapWindow.pickedSet, 1);
  EXPECT_EQ(MapWindow.pickedImage, 3300);
  EXPECT_EQ(MapWindow.pickedObject, line);
  EXPECT_EQ(MapWindow.highlight, 1);
  MapLeftUp();
  EXPECT_EQ(MapWindow.highlight, 0);

  // The right button labels the record with its road (its set cannot be
  // loaded here, so without a milepoint) until it is released.
  const int32_t objects = MapObjectCount(MapHandle);
  MapRightDown(false);
  ASSERT_GE(MapWindow.recordLabel, 0);
  EXPECT_EQ(MapObjectCount(MapHandle), objects + 1);
  MapWindowCommand(40139);  // the layers saved show the label
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "MAP1.ld3").find("\"US 50  \""), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "MAP1.bml").find("PROJECTION LAT-LONG LAT-LONG WGS84 METERS"),
            std::string::npos);
  MapRightUp();
  EXPECT_EQ(MapWindow.recordLabel, -1);
  EXPECT_EQ(MapObjectCount(MapHandle), objects);
  // With Ctrl it stays.
  MapRightDown(true);
  const int32_t kept = MapWindow.recordLabel;
  MapRightUp();
  EXPECT_EQ(MapWindow.recordLabel, kept);
  EXPECT_EQ(MapObjectCount(MapHandle), objects + 1);
  // A right click beside the lines labels nothing.
  MapMouseMove(5, 5);
  MapRightDown(false);
  EXPECT_EQ(MapObjectCount(MapHandle), objects + 1);
}

TEST_F(MapWindowTest, TheScrollBarsPanAndStayInTheMiddle) {
  MainWindowCommand(40146);
  MapSetScale(MapHandle, 0.2);
  const MapPoint centre = Centre();
  const QList<QScrollBar*> bars = MapWindow.window->findChildren<QScrollBar*>();
  ASSERT_EQ(bars.size(), 2u);
  QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
  QScrollBar* vertical = horizontal == bars[0] ? bars[1] : bars[0];
  horizontal->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_DOUBLE_EQ(Centre().x, centre.x + 0.002);
  EXPECT_EQ(horizontal->value(), 50);
  vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_DOUBLE_EQ(Centre().y, centre.y + 0.0002);
  EXPECT_EQ(vertical->value(), 50);
  vertical->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_DOUBLE_EQ(Centre().y, centre.y + 0.0002);
  EXPECT_EQ(vertical->value(), 50);
  EXPECT_EQ(vertical->maximum(), 100);
  MapScroll(1, 3);
  EXPECT_DOUBLE_EQ(Centre().y, centre.y + 0.0002 - 0.002);
}

TEST_F(MapWindowTest, EscapeInTheWindowStopsTheMapJobs) {
  MainWindowCommand(40146);
  QWidget* client = MapWindow.window->findChild<QWidget*>("client");
  ASSERT_NE(client, nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &esc);
  EXPECT_EQ(MapJobStop, 1);
}

TEST_F(MapWindowTest, ADataFolderThatCannotBeWrittenLeavesTheWindowWithoutADocument) {
  DataPath = dir_.path() + "missing/";
  MainWindowCommand(40146);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|Create Map Error. Can not access " + DataPath + ". Check File Write Permissions ");
  EXPECT_EQ(MapWindow.open, 1);
  EXPECT_EQ(MapHandle, 0);
  EXPECT_EQ(Palettes(), 1);
  // The zoom says what failed; the mouse and the marker find no map.
  script::ClearMessages();
  MapWindow.palette->Press(2208);
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|Error. Cant Get View Scale");
  EXPECT_EQ(script::Messages()[1], "|Redraw Map Error -1 ");
  MapLeftDown(10, 10, true, false);
  MapMouseMove(50, 50);
  MapLeftUp();
  ShowPositionOnMap(-121.45, 38.5, 1);
  EXPECT_EQ(MapWindow.marker, -1);
  EXPECT_EQ(script::Messages().size(), 2u);
  CloseMapWindow();
  EXPECT_EQ(MapWindow.open, 0);
}

TEST_F(MapWindowTest, ANewDatabaseAndTheProgramsEndCloseTheMap) {
  MainWindowCommand(40146);
  CloseDataWindows();
  EXPECT_EQ(MapWindow.open, 0);
  EXPECT_EQ(MapHandle, 0);
  MainWindowCommand(40146);
  ASSERT_EQ(MapWindow.open, 1);
  const Rect outer = WindowRectOf(MapWindow.window);
  CloseMainWindow();
  EXPECT_EQ(MainWindowHandle, nullptr);
  EXPECT_EQ(MapHandle, 0);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.width, outer.width);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.height, outer.height);
  EXPECT_EQ(MapOptions.gpsMapWindowRect.y, outer.top);
}

// The right button over a record's line on the sample survey: the label's
// milepoint is the record's at the GPS fix nearest the pointer.
class MapOnSample : public kvtest::SampleSuite {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    ASSERT_TRUE(LoadSampleDatabase());
    CurrentSet = 0;
    MetricUnits = 0;
    OpenMapLibrary();
  }
  void TearDown() override {
    CloseMapWindow();
    CloseMapLibrary();
    MetricUnits = 0;
    SelectSet(0, 1);
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    Pump();
    ScriptedTest::TearDown();
  }
  // The label's text, from the layers saved.
  std::string LabelText() {
    MapWindowCommand(40139);
    const std::string texts = kvtest::ReadFile(DataPath + "MAP1.ld3");
    const size_t at = texts.find('"');
    return at == std::string::npos ? std::string() : texts.substr(at + 1, texts.find('"', at + 1) - at - 1);
  }
  std::string savedData_, savedSet_;
};

TEST_F(MapOnSample, TheRecordLabelGivesTheMilepointUnderThePointer) {
  ASSERT_EQ(OpenMapWindow(), 0);
  ASSERT_GT(MapHandle, 0);
  // Record 5 (US 50, set 1, from milepoint 11.5625) as a line from its
  // start to its end, placed where its set's GPS puts them.
  const int32_t record = 5;
  ASSERT_EQ(SelectSet(1, 1), 0);
  FillRecordGpsPositions(record, record);
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const MapPoint from{r.StartLon / kRad, r.StartLat / kRad}, to{r.EndLon / kRad, r.EndLat / kRad};
  const int32_t line = MapCreateObject(MapHandle, kMapLine);
  MapSetVertex(MapHandle, line, 0, from);
  MapSetVertex(MapHandle, line, 1, to);
  const std::string name = Format("%03d %07d %07d", r.Set, r.StartImage, r.EndImage);
  MapSetObjectName(MapHandle, line, name, int(name.size()));
  MapSetCentre(MapHandle, {(from.x + to.x) / 2, (from.y + to.y) / 2});
  MapSetScale(MapHandle, 0.01);
  MapRedraw(MapHandle);
  // The pointer 40 percent of the way along the line.
  double px = 0, py = 0;
  MapWorldToWindow(MapHandle, {from.x + 0.4 * (to.x - from.x), from.y + 0.4 * (to.y - from.y)}, px, py);
  MapMouseMove(int(px), int(py));
  MapRightDown(false);
  const std::string miles = LabelText();
  ASSERT_EQ(miles.substr(0, 7), "US 50  ") << miles;
  ASSERT_EQ(miles.substr(miles.size() - 3), "mi ") << miles;
  const double mp = ParseDouble(miles.substr(7));
  // The record's own length, 1650 ft, from its start post, to the GPS fix
  // nearest the pointer.
  EXPECT_NEAR(mp, 11.5625 + 0.4 * r.Len / 12.0 / 5280.0, 0.02) << miles;
  MapRightUp();
  // In metric units the same place in kilometres.
  MetricUnits = 1;
  MapRightDown(false);
  const std::string km = LabelText();
  ASSERT_EQ(km.substr(km.size() - 3), "km ") << km;
  EXPECT_NEAR(ParseDouble(km.substr(7)), mp * 1.60935, 0.002) << km;
  MapRightUp();
}

}  // namespace

namespace {

// Records of both sets of the sample drawn by the walk: each along its own
// set's track, one line per pair of fixes.
TEST_F(MapOnSample, MarkedRecordsOfBothSetsAreDrawnAlongTheirTracks) {
  ASSERT_EQ(OpenMapWindow(), 0);
  CurrentRecord = 18;
  SelectionEndRecord = 21;
  MainWindowCommand(40308);
  while (TimerRunning(MapWindow.window, 13)) FireTimer(MapWindow.window, 13);
  for (int32_t r = 18; r <= 21; ++r) EXPECT_EQ(RoadSectionTable[size_t(r)].Flags[kBpl14Flag], 1) << r;
  EXPECT_EQ(CurrentRecord, 18);
  EXPECT_EQ(SelectionEndRecord, 18);
  for (int32_t set : {1, 2}) EXPECT_TRUE(std::filesystem::exists(SetFilePath(set, "maphobj"))) << set;
  // Set selection reads the objects of the set it makes current.
  ASSERT_EQ(SelectSet(1, 1), 0);
  const int32_t set1 = MapObjectTableCount;
  ASSERT_EQ(SelectSet(2, 1), 0);
  EXPECT_GT(set1, 20);
  EXPECT_GT(MapObjectTableCount, 20);
  const std::string file = kvtest::ReadFile(SetFilePath(2, "maphobj"));
  EXPECT_EQ(MapObjectTableCount, int32_t(std::count(file.begin(), file.end(), '\n')));
  // Record 19 alone centres the view on its lines, where a click picks it.
  CurrentRecord = SelectionEndRecord = 19;
  MainWindowCommand(40308);
  while (TimerRunning(MapWindow.window, 13)) FireTimer(MapWindow.window, 13);
  MapSetScale(MapHandle, 10.0 / 256);
  MapRedraw(MapHandle);
  CurrentRecord = SelectionEndRecord = 0;
  const Rect client = MapClientRect();
  MapLeftDown(client.width / 2, client.height / 2, false, false);
  EXPECT_EQ(CurrentRecord, 19);
  MapLeftUp();
  EXPECT_EQ(CurrentRecord, 19);
  CloseMapWindow();
  for (int32_t set : {1, 2}) EXPECT_FALSE(std::filesystem::exists(SetFilePath(set, "maphobj"))) << set;
  for (int32_t r = 18; r <= 21; ++r) EXPECT_EQ(RoadSectionTable[size_t(r)].Flags[kBpl14Flag], 0) << r;
}

}  // namespace
