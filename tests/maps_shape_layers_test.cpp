// Shape files on the map: each layer in the colour of its position with
// white after it, drawn under the records; the same file refused twice but
// a name in another case opened; a file that does not open; the tenth layer
// greying the import until the map window opens again; the list window
// closing a layer and moving the later ones down; the colour chooser; all
// layers closed with the map window.
#include "app/main_window.h"
#include "app/options.h"
#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "maps/shape_layers.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QImage>
#include <shapefil.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A shape file of one arc from (x0, y0) to (x1, y1), with its table.
void WriteArc(const std::string& stem, double x0, double y0, double x1, double y1) {
  SHPHandle shp = SHPCreate((stem + ".shp").c_str(), SHPT_ARC);
  ASSERT_NE(shp, nullptr) << stem;
  double x[2] = {x0, x1}, y[2] = {y0, y1};
  SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 2, x, y, nullptr);
  SHPWriteObject(shp, -1, o);
  SHPDestroyObject(o);
  SHPClose(shp);
  DBFHandle dbf = DBFCreate((stem + ".dbf").c_str());
  DBFAddField(dbf, "NAME", FTString, 10, 0);
  DBFWriteStringAttribute(dbf, 0, 0, "road");
  DBFClose(dbf);
}

std::vector<std::string> ListTexts() {
  std::vector<std::string> out;
  if (Dialog* d = ShapeFilesWindow.dialog)
    for (int i = 0; i < d->ListCount(kShapeFileList); ++i) out.push_back(d->ListText(kShapeFileList, i));
  return out;
}

bool ListWindowShown() {
  for (Dialog* d : OpenModelessDialogs())
    if (d->Name() == "GPS_SHAPE_FILES") return true;
  return false;
}

// The map window on a document of a temporary data folder, centred on
// (-121, 38) at scale 0.1, with twelve shape files "s0" .. "s11" of short
// arcs beside each other there and ten distinct position colours.
class ShapeLayersTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    program_ = ProgramFolder;
    data_ = DataPath;
    InitOptionSettings();
    ProgramFolder = DataPath = dir_.path();
    MapOptions.gpsMapWindowRect = {500, 400, 120, 100};
    for (int i = 0; i < kShapeLayerCapacity; ++i) MapOptions.shapeLayerColors[size_t(i)] = Colour(i);
    for (int i = 0; i < 12; ++i) WriteArc(Stem(i), -121.04 + 0.006 * i, 37.98, -121.04 + 0.006 * i, 38.02);
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    RoadSectionCount = 0;
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    ASSERT_EQ(OpenMapWindow(), 0);
    ASSERT_GT(MapHandle, 0);
    MapSetCentre(MapHandle, {-121.0, 38.0});
    MapSetScale(MapHandle, 0.1);
  }
  void TearDown() override {
    CloseShapeFilesWindow();
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    RefuseModelessDialogs(0);
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    Pump();
    ScriptedTest::TearDown();
  }
  static SavedColor Colour(int i) { return {20 * i + 10, 200 - 15 * i, 100 + i}; }
  std::string Stem(int i) const { return dir_.path() + "s" + std::to_string(i); }
  std::string Shp(int i) const { return Stem(i) + ".shp"; }
  int Add(int i) { return AddShapeFileLayer(Shp(i), Stem(i) + ".shx", Stem(i) + ".dbf"); }
  static std::vector<std::string> Messages() { return script::Messages(); }
  static int PixelsOf(uint32_t colour) {
    const QImage& p = *MapPicture(MapHandle);
    const QRgb want = qRgb(int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255));
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) n += p.pixel(x, y) == want;
    return n;
  }

  kvtest::TempDir dir_;
  std::string program_, data_;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
};

TEST_F(ShapeLayersTest, ALayerTakesTheColourOfItsPositionWithWhiteAfterIt) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Add(i), 0) << i;
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(ShapeLayers.count, 3);
  for (int i = 0; i < 3; ++i) {
    const ShapeLayerEntry& e = ShapeLayers.entries[size_t(i)];
    EXPECT_EQ(e.path, Shp(i));
    MapLayerProperties p;
    ASSERT_EQ(MapGetLayerProperties(MapHandle, e.layer, p), 0);
    EXPECT_EQ(p.colour, MapColour(Colour(i))) << i;
    EXPECT_EQ(p.fillColour, 0xFFFFFFu) << i;
    // Drawn on the map in that colour.
    EXPECT_GT(PixelsOf(p.colour), 20) << i;
  }
  // A record line over a layer hides it where they cross: the lines lie on top.
  const int before = PixelsOf(MapColour(Colour(0)));
  const int32_t line = MapCreateObject(MapHandle, kMapLine);
  MapSetVertex(MapHandle, line, 0, {-121.05, 38.0});
  MapSetVertex(MapHandle, line, 1, {-120.95, 38.0});
  MapSetLineWidth(MapHandle, line, 5);
  MapRedraw(MapHandle);
  EXPECT_LT(PixelsOf(MapColour(Colour(0))), before);
}

TEST_F(ShapeLayersTest, TheSameFileIsRefusedButANameInAnotherCaseIsAnotherFile) {
  ASSERT_EQ(Add(0), 0);
  // The same file, by its own name and by other paths to it.
  std::filesystem::create_symlink(Shp(0), dir_.path() + "link.shp");
  for (const std::string& path : {Shp(0), dir_.path() + "./s0.shp", dir_.path() + "link.shp"}) {
    script::ClearMessages();
    EXPECT_EQ(AddShapeFileLayer(path, Stem(0) + ".shx", Stem(0) + ".dbf"), 1) << path;
    EXPECT_EQ(Messages(), std::vector<std::string>{"|Error. File " + Shp(0) + " already open"}) << path;
  }
  EXPECT_EQ(ShapeLayers.count, 1);
  // "S0.SHP" beside "s0.shp" is a file of its own on this system.
  WriteArc(dir_.path() + "S0", -121.0, 38.0, -120.99, 38.01);
  std::filesystem::rename(dir_.path() + "S0.shp", dir_.path() + "S0.SHP");
  std::filesystem::rename(dir_.path() + "S0.shx", dir_.path() + "S0.SHX");
  script::ClearMessages();
  EXPECT_EQ(AddShapeFileLayer(dir_.path() + "S0.SHP", dir_.path() + "S0.SHX", dir_.path() + "S0.dbf"), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ShapeLayers.count, 2);
  // A longer name that begins with an open one's is no copy of it either.
  WriteArc(dir_.path() + "s0.shp_old", -121.0, 38.0, -120.99, 38.01);
  std::filesystem::rename(dir_.path() + "s0.shp_old.shp", dir_.path() + "s0.shp.shp");
  std::filesystem::rename(dir_.path() + "s0.shp_old.shx", dir_.path() + "s0.shp.shx");
  std::filesystem::rename(dir_.path() + "s0.shp_old.dbf", dir_.path() + "s0.shp.dbf");
  EXPECT_EQ(AddShapeFileLayer(dir_.path() + "s0.shp.shp", dir_.path() + "s0.shp.shx", dir_.path() + "s0.shp.dbf"), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ShapeLayersTest, AFileThatDoesNotOpenIsSaidAndLeavesTheTableAsItWas) {
  kvtest::WriteFile(dir_.path() + "bad.shp", "not a shape file at all, but long enough to be read as one ...........");
  kvtest::WriteFile(dir_.path() + "bad.shx", "");
  const struct {
    std::string shp, shx;
  } cases[] = {{dir_.path() + "bad.shp", dir_.path() + "bad.shx"}, {dir_.path() + "none.shp", dir_.path() + "none.shx"}};
  for (const auto& c : cases) {
    script::ClearMessages();
    EXPECT_EQ(AddShapeFileLayer(c.shp, c.shx, ""), 1) << c.shp;
    EXPECT_EQ(Messages(), std::vector<std::string>{Format("|Error: Opening Shape File %s Error %d ", c.shp.c_str(),
                                                          kMapErrorShapeFile)});
    EXPECT_EQ(ShapeLayers.count, 0);
  }
  // The next layer still takes the first position and its colour.
  ASSERT_EQ(Add(1), 0);
  MapLayerProperties p;
  MapGetLayerProperties(MapHandle, ShapeLayers.entries[0].layer, p);
  EXPECT_EQ(p.colour, MapColour(Colour(0)));
}

// A layer whose files are damaged is refused as one that does not open,
// never opened to draw nothing or a part: each damage on a copy of a whole
// layer of two arcs.
TEST_F(ShapeLayersTest, ALayerWithADamagedFileIsRefusedAndNamed) {
  const std::string stem = dir_.path() + "roads";
  auto patch32 = [](std::string& bytes, size_t at, uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(big ? v >> (24 - 8 * i) : v >> (8 * i));
  };
  // Offsets: the .shp's header is 100 bytes, each record's 8; an arc's part
  // and point counts follow its type and box (36 and 40 bytes into it).
  constexpr size_t kFirstParts = 100 + 8 + 36, kFirstPoints = kFirstParts + 4;
  const struct {
    const char* damage;
    const char* ext;  // the file damaged
    std::function<void(std::string&)> change;
  } cases[] = {
      {"the .shp cut short", "shp", [](std::string& b) { b.resize(b.size() - 20); }},
      {"the .shp's length past its end", "shp", [&](std::string& b) { patch32(b, 24, uint32_t(b.size()), true); }},
      {"2^31 parts", "shp", [&](std::string& b) { patch32(b, kFirstParts, 0x80000000u, false); }},
      {"more parts than the record holds", "shp", [&](std::string& b) { patch32(b, kFirstParts, 1000, false); }},
      {"more points than the record holds", "shp", [&](std::string& b) { patch32(b, kFirstPoints, 100000, false); }},
      {"an index offset past the .shp's end", "shx", [&](std::string& b) { patch32(b, 108, 0x7FFFFFF0u, true); }},
      {"an index length past the .shp's end", "shx", [&](std::string& b) { patch32(b, 112, 0x00FFFFF0u, true); }},
      {"an index cut inside a record", "shx", [](std::string& b) { b.resize(b.size() - 3); }},
      {"no table", "dbf", [](std::string& b) { b.clear(); }},
      {"a garbage table", "dbf", [](std::string& b) { b = std::string(b.size(), 'g'); }},
      {"a table of another record count", "dbf", [&](std::string& b) { patch32(b, 4, 3, false); }},
      {"a table of 2^31 records", "dbf", [&](std::string& b) { patch32(b, 4, 0x80000000u, false); }},
      {"a table cut short", "dbf", [](std::string& b) { b.resize(b.size() - 12); }},
  };
  for (const auto& c : cases) {
    // Two arcs, with their table.
    SHPHandle shp = SHPCreate((stem + ".shp").c_str(), SHPT_ARC);
    ASSERT_NE(shp, nullptr);
    DBFHandle dbf = DBFCreate((stem + ".dbf").c_str());
    DBFAddField(dbf, "NAME", FTString, 10, 0);
    for (int i = 0; i < 2; ++i) {
      double x[2] = {-121.0 + 0.01 * i, -121.0 + 0.01 * i}, y[2] = {37.98, 38.02};
      SHPObject* o = SHPCreateSimpleObject(SHPT_ARC, 2, x, y, nullptr);
      SHPWriteObject(shp, -1, o);
      SHPDestroyObject(o);
      DBFWriteStringAttribute(dbf, i, 0, "road");
    }
    SHPClose(shp);
    DBFClose(dbf);
    const std::string damaged = stem + "." + c.ext;
    std::string bytes = kvtest::ReadFile(damaged);
    c.change(bytes);
    if (bytes.empty()) std::filesystem::remove(damaged);
    else kvtest::WriteFile(damaged, bytes);
    script::ClearMessages();
    EXPECT_EQ(AddShapeFileLayer(stem + ".shp", stem + ".shx", stem + ".dbf"), 1) << c.damage;
    EXPECT_EQ(Messages(), std::vector<std::string>{Format("|Error: Opening Shape File %s Error %d ",
                                                          (stem + ".shp").c_str(), kMapErrorShapeFile)})
        << c.damage;
    EXPECT_EQ(ShapeLayers.count, 0) << c.damage;
    if (ShapeLayers.count > 0) CloseAllShapeLayers();  // so that each case stands on its own
  }
  // The same layer whole opens.
  script::ClearMessages();
  ASSERT_EQ(Add(0), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ShapeLayersTest, TheTenthLayerGreysTheImportUntilTheMapWindowOpensAgain) {
  EXPECT_TRUE(MenuItemEnabled(MainWindowHandle, 40307));
  for (int i = 0; i < 9; ++i) ASSERT_EQ(Add(i), 0);
  EXPECT_TRUE(MenuItemEnabled(MainWindowHandle, 40307));
  ASSERT_EQ(Add(9), 0);
  EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, 40307));
  // No eleventh, whoever asks.
  EXPECT_EQ(Add(10), 1);
  EXPECT_EQ(ShapeLayers.count, 10);
  // A refresh of the menu and a closed layer keep it greyed.
  MenuRefresh();
  EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, 40307));
  OpenShapeFilesDialog();
  ASSERT_TRUE(ShapeFilesWindow.dialog);
  ShapeFilesWindow.dialog->Press(kCloseShapeLayer);
  EXPECT_EQ(ShapeLayers.count, 9);
  MenuRefresh();
  EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, 40307));
  // The map window closed and opened again.
  CloseMapWindow();
  EXPECT_FALSE(MenuItemEnabled(MainWindowHandle, 40307));
  ASSERT_EQ(OpenMapWindow(), 0);
  EXPECT_TRUE(MenuItemEnabled(MainWindowHandle, 40307));
  EXPECT_EQ(ShapeLayers.count, 0);
}

TEST_F(ShapeLayersTest, ClosingAMiddleLayerMovesTheLaterOnesDownAndTheLastPositionKeepsItsColour) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Add(i), 0);
  const std::array<int32_t, 4> layers{ShapeLayers.entries[0].layer, ShapeLayers.entries[1].layer,
                                      ShapeLayers.entries[2].layer, ShapeLayers.entries[3].layer};
  ASSERT_EQ(OpenShapeFilesDialog(), 0);
  Dialog& d = *ShapeFilesWindow.dialog;
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"s0.shp", "s1.shp", "s2.shp", "s3.shp"}));
  EXPECT_EQ(d.ListSelection(kShapeFileList), 0);
  d.ClickItem(kShapeFileList, 1);
  EXPECT_EQ(ShapeLayers.selected, 1);
  d.Press(kCloseShapeLayer);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(ShapeLayers.count, 3);
  MapLayerProperties p;
  EXPECT_EQ(MapGetLayerProperties(MapHandle, layers[1], p), kMapErrorNoLayer);
  const int32_t left[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ShapeLayers.entries[size_t(i)].layer, layers[size_t(left[i])]) << i;
    EXPECT_EQ(ShapeLayers.entries[size_t(i)].path, Shp(left[i])) << i;
  }
  // Positions 1 and 2 took the colours of 2 and 3; position 3 keeps its
  // own, as every position after it does.
  const int colours[kShapeLayerCapacity] = {0, 2, 3, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < kShapeLayerCapacity; ++i)
    EXPECT_EQ(MapColour(MapOptions.shapeLayerColors[size_t(i)]), MapColour(Colour(colours[i]))) << i;
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"s0.shp", "s2.shp", "s3.shp"}));
  EXPECT_EQ(d.ListSelection(kShapeFileList), 1);
  // The last line closed: the selection goes to the new last line.
  d.ClickItem(kShapeFileList, 2);
  d.Press(kCloseShapeLayer);
  EXPECT_EQ(ShapeLayers.count, 2);
  EXPECT_EQ(ShapeLayers.selected, 1);
  EXPECT_EQ(d.ListSelection(kShapeFileList), 1);
  // The next layer opens at position 2 in its colour.
  ASSERT_EQ(Add(5), 0);
  MapGetLayerProperties(MapHandle, ShapeLayers.entries[2].layer, p);
  EXPECT_EQ(p.colour, MapColour(Colour(3)));
  // Closing with nothing open does nothing.
  CloseAllShapeLayers();
  EXPECT_EQ(CloseSelectedShapeLayer(), 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ShapeLayersTest, TheListWindowIsOpenOnlyWhenItWasMade) {
  RefuseModelessDialogs(1);
  EXPECT_EQ(OpenShapeFilesDialog(), 1);
  EXPECT_EQ(ShapeFilesWindow.open, 0);
  EXPECT_FALSE(ListWindowShown());
  // Tried again, it opens.
  EXPECT_EQ(OpenShapeFilesDialog(), 0);
  EXPECT_EQ(ShapeFilesWindow.open, 1);
  EXPECT_TRUE(ListWindowShown());
  // Its close box closes it and keeps its place.
  ShapeFilesWindow.dialog->CloseBox();
  Pump();
  EXPECT_EQ(ShapeFilesWindow.open, 0);
  EXPECT_FALSE(ListWindowShown());
  EXPECT_GT(MapOptions.gpsShapeFilesDialogRect.width, 0);
}

TEST_F(ShapeLayersTest, TheImportCommandOpensTheLayerAndShowsTheListAnew) {
  ASSERT_EQ(Add(0), 0);
  ASSERT_EQ(OpenShapeFilesDialog(), 0);
  script::Push("FILE " + Shp(1));
  MainWindowCommand(40307);
  Pump();
  EXPECT_EQ(ShapeLayers.count, 2);
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"s0.shp", "s1.shp"}));
  // A name that is no shape file is refused by the dialog; the list shows again.
  kvtest::WriteFile(dir_.path() + "notes.txt", "x");
  script::Push("FILE " + dir_.path() + "notes.txt");
  MainWindowCommand(40307);
  Pump();
  EXPECT_EQ(Messages().back(), "|Error. Invalid Shape file name " + dir_.path() + "notes.txt");
  EXPECT_EQ(ShapeLayers.count, 2);
  EXPECT_TRUE(ListWindowShown());
  // Command 40311 on an open list window leaves it as it is.
  Dialog* before = ShapeFilesWindow.dialog;
  MainWindowCommand(40311);
  EXPECT_EQ(ShapeFilesWindow.dialog, before);
}

TEST_F(ShapeLayersTest, TheColourChooserSetsThePositionTheNextLayerTakes) {
  const struct {
    int open;           // layers open before
    const char* answer; // the chooser's
    int position;
    SavedColor colour;
  } cases[] = {{0, "COLOR 1 2 3", 0, {1, 2, 3}},
               {2, "COLOR 250 0 9", 2, {250, 0, 9}},
               {2, "COLOR CANCEL", 2, {250, 0, 9}},
               // With every position taken, the last one.
               {10, "COLOR 7 7 7", 9, {7, 7, 7}}};
  for (const auto& c : cases) {
    while (ShapeLayers.count < c.open) ASSERT_EQ(Add(ShapeLayers.count), 0);
    script::Push(c.answer);
    MainWindowCommand(40310);
    const SavedColor& got = MapOptions.shapeLayerColors[size_t(c.position)];
    EXPECT_EQ(MapColour(got), MapColour(c.colour)) << c.answer;
  }
}

TEST_F(ShapeLayersTest, AllLayersCloseWithTheMapWindow) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Add(i), 0);
  ASSERT_EQ(OpenShapeFilesDialog(), 0);
  const int32_t layer = ShapeLayers.entries[0].layer;
  CloseMapWindow();
  Pump();
  EXPECT_EQ(ShapeLayers.count, 0);
  EXPECT_EQ(ShapeLayers.selected, 0);
  EXPECT_EQ(ShapeFilesWindow.open, 0);
  EXPECT_FALSE(ListWindowShown());
  MapLayerProperties p;
  EXPECT_NE(MapGetLayerProperties(MapHandle, layer, p), 0);
  EXPECT_EQ(CloseAllShapeLayers(), 1);
}

TEST(ShapeFileNames, TheListShowsTheNameAfterTheLastFolder) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"/data/roads.shp", "roads.shp"}, {"C:\\GIS\\Roads.SHP", "Roads.SHP"},
               {"d:/a\\b/c.shp", "c.shp"}, {"plain.shp", "plain.shp"}, {"/data/", ""}};
  for (const auto& c : cases) EXPECT_EQ(ShapeFileDisplayName(c.path), c.name) << c.path;
}

}  // namespace
