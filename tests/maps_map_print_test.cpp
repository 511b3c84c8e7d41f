// Printing the map: the ".c14" file written and read (titles with blanks,
// bytes above 127 and leading blanks, files of other installations, a file
// that is not one), the title lines on a recording page, the road-name
// labels gathered from the record lines and placed, and the print itself:
// the configured file read at the first print only, the dialog, the page
// with the titles above the map, the labels taken off afterwards.
#include "app/main_window.h"
#include "app/options.h"
#include "maps/map_jobs.h"
#include "maps/map_print.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "test_util.h"

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kv;

namespace {

MapPrintSettings Settings(int32_t height, int32_t top, int32_t left, int32_t names,
                          std::array<std::string, 3> titles) {
  MapPrintSettings s;
  s.fontHeight = height;
  s.topMargin = top;
  s.leftMargin = left;
  s.roadNames = names;
  s.titles = std::move(titles);
  return s;
}

TEST(MapPrintConfigFile, TheFourNumbersAndThreeTitlesGoRoundTrip) {
  const MapPrintSettings s = Settings(-83, 120, 150, 1, {"Sample Map", "", "District 4"});
  const std::string text = FormatPrintConfigMap(s);
  EXPECT_EQ(text, "printcfgmapp -83 120 150 1 Sample*Map * District*4 ");
  MapPrintSettings back;
  back.loaded = 7;
  ASSERT_EQ(ParsePrintConfigMap(text, back), 0);
  EXPECT_EQ(back.fontHeight, -83);
  EXPECT_EQ(back.topMargin, 120);
  EXPECT_EQ(back.leftMargin, 150);
  EXPECT_EQ(back.roadNames, 1);
  EXPECT_EQ(back.titles, s.titles);
  EXPECT_EQ(back.loaded, 7);  // the flag is the reader's, not the text's
}

TEST(MapPrintConfigFile, TitlesAreWrittenAndReadBackAsTyped) {
  const struct {
    std::string title, token, back;
  } cases[] = {
      {"A B", "A*B", "A B"},
      {"", "*", ""},
      {"Trailing ", "Trailing*", "Trailing "},
      {"Tab\there", "Tab*here", "Tab here"},
      // Leading blanks go when written: the title itself comes back.
      {"  Leading", "Leading", "Leading"},
      {" \t ", "*", ""},
      // Bytes above 127 (Windows-1252 letters) stay as they are.
      {"Caf\xe9 Nord \xc4\xd6", "Caf\xe9*Nord*\xc4\xd6", "Caf\xe9 Nord \xc4\xd6"},
      {std::string(600, 'x'), std::string(499, 'x'), std::string(499, 'x')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapPrintTitleToken(c.title), c.token) << c.title;
    EXPECT_EQ(MapPrintTitleFromToken(MapPrintTitleToken(c.title)), c.back) << c.title;
    MapPrintSettings back;
    ASSERT_EQ(ParsePrintConfigMap(FormatPrintConfigMap(Settings(0, 0, 0, 0, {c.title, "x", c.title})), back), 0);
    EXPECT_EQ(back.titles[0], c.back) << c.title;
    EXPECT_EQ(back.titles[1], "x") << c.title;
    EXPECT_EQ(back.titles[2], c.back) << c.title;
  }
}

TEST(MapPrintConfigFile, FilesOfOtherInstallationsReadAsBefore) {
  const struct {
    const char* text;
    std::array<std::string, 3> titles;
    int32_t height, top, left, names;
  } cases[] = {
      // A title written with a leading blank reads as empty; a lone '*' too.
      {"printcfgmapp -60 100 200 0 *Old*Title * A*B ", {"", "", "A B"}, -60, 100, 200, 0},
      {"PrintCfgMapp\r\n-57\r\n10\r\n20\r\n1\r\nOne\r\nTwo\r\nThree\r\n", {"One", "Two", "Three"}, -57, 10, 20, 1},
      // More after the word ("printcfgmappX") still begins with it.
      {"printcfgmappX 0 1 2 3 a b c", {"a", "b", "c"}, 0, 1, 2, 3},
      // A short file: what it lacks stays.
      {"printcfgmapp 5 6", {"keep1", "keep2", "keep3"}, 5, 6, -1, -1},
      // A height beyond what the dialog shows is held within it.
      {"printcfgmapp -2147483648 0 0 0 * * * ", {"", "", ""}, -999, 0, 0, 0},
      {"printcfgmapp -2147483648 7", {"keep1", "keep2", "keep3"}, -999, 7, -1, -1},
  };
  for (const auto& c : cases) {
    MapPrintSettings s = Settings(-1, -1, -1, -1, {"keep1", "keep2", "keep3"});
    ASSERT_EQ(ParsePrintConfigMap(c.text, s), 0) << c.text;
    EXPECT_EQ(s.titles, c.titles) << c.text;
    EXPECT_EQ(s.fontHeight, c.height) << c.text;
    EXPECT_EQ(s.topMargin, c.top) << c.text;
    EXPECT_EQ(s.leftMargin, c.left) << c.text;
    EXPECT_EQ(s.roadNames, c.names) << c.text;
  }
  for (const char* text : {"", "printcfgmap 1 2 3 4 a b c", "cfgmapp 1 2 3 4 a b c", "  \r\n"}) {
    MapPrintSettings s = Settings(-1, -1, -1, -1, {"keep1", "keep2", "keep3"});
    EXPECT_EQ(ParsePrintConfigMap(text, s), 1) << text;
    EXPECT_EQ(s.fontHeight, -1) << text;
    EXPECT_EQ(s.titles[0], "keep1") << text;
  }
}

// A page of 5100 by 6600 dots that records its text lines and draws the
// rest into a picture of a tenth of its size (60 dots to the inch).
class PagePrinter : public PrinterContext {
 public:
  PrinterFontMetrics metrics{100, 12, 60};
  struct Text {
    int x, y;
    std::string text;
  };
  std::vector<Text> texts;
  std::vector<int> fontHeights;
  std::string document;
  bool pageStarted = false, ended = false;
  QImage page{510, 660, QImage::Format_RGB32};

  int PageWidth() const override { return 5100; }
  int PageHeight() const override { return 6600; }
  bool StartDocument(const std::string& name) override {
    document = name;
    return true;
  }
  bool StartPage() override {
    page.fill(Qt::white);
    painter_ = std::make_unique<QPainter>(&page);
    painter_->scale(0.1, 0.1);
    return pageStarted = true;
  }
  bool EndPage() override {
    painter_.reset();
    return true;
  }
  bool EndDocument() override { return ended = true; }
  void AbortDocument() override { painter_.reset(); }
  void SetFont(const std::string& family, int h, int weight) override {
    EXPECT_EQ(family, "Courier New");
    EXPECT_EQ(weight, 400);
    fontHeights.push_back(h);
  }
  PrinterFontMetrics FontMetrics() const override { return metrics; }
  void TextOut(int x, int y, std::string_view t) override { texts.push_back({x, y, std::string(t)}); }
  QPainter* Painter() override { return painter_.get(); }
  int DotsPerInch() const override { return 600; }

  // The rows of the picture that hold a pixel of the colour.
  std::vector<int> RowsWith(QRgb colour) const {
    std::vector<int> rows;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if ((page.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
          rows.push_back(y);
          break;
        }
    return rows;
  }

 private:
  std::unique_ptr<QPainter> painter_;
};

TEST(MapPrintTitles, TitlesAreCentredOrCutInTheCharactersOfALine) {
  // (5100 - 300) / 60 = 80 characters; lines of 100 + 12 dots.
  PagePrinter printer;
  const MapPrintSettings s =
      Settings(-70, 200, 300, 0, {"", "Centre", std::string(79, 'a') + "bc"});
  EXPECT_EQ(PrintMapTitles(printer, s), 200 + 3 * 112);
  EXPECT_EQ(printer.fontHeights, std::vector<int>{-70});
  ASSERT_EQ(printer.texts.size(), 3u);
  // The empty first title keeps its line.
  EXPECT_EQ(printer.texts[0].y, 200);
  EXPECT_EQ(printer.texts[0].text.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(printer.texts[1].x, 300);
  EXPECT_EQ(printer.texts[1].y, 312);
  EXPECT_EQ(printer.texts[1].text, std::string(37, ' ') + "Centre");
  EXPECT_EQ(printer.texts[2].y, 424);
  EXPECT_EQ(printer.texts[2].text, std::string(79, 'a') + "b");

  const struct {
    int width, chars;
    std::string title, line;
  } cases[] = {
      {60, 80, "ABC", std::string(38, ' ') + "ABC"},
      {60, 80, std::string(80, 'z'), std::string(80, 'z')},
      {50, 96, "odd", std::string(46, ' ') + "odd"},
      {0, 0, "no width", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapPrintTitleLines({c.title, "", ""}, c.chars)[0], c.line) << c.title;
    PagePrinter p;
    p.metrics.averageCharWidth = c.width;
    PrintMapTitles(p, Settings(0, 0, 300, 0, {c.title, "", ""}));
    const std::string first = p.texts.empty() || p.texts[0].y != 0 ? "" : p.texts[0].text;
    EXPECT_EQ(first, c.line) << c.title;
  }
}

constexpr QRgb kMapsMapPrintRed = 0xFF0000;

// The map window open on a document of a temporary data folder, set 5
// current with fixes every 50 images from image 1000 (0.001 degrees to the
// north-east each), records added by each test; set 6 cannot be loaded.
class MapPrintTest : public kvtest::ScriptedTest {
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
    ASSERT_TRUE(CreateMainWindow());
    OpenMapLibrary();
    ASSERT_EQ(OpenMapWindow(), 0);
    ASSERT_GT(MapHandle, 0);
    table_ = RoadSectionTable;
    count_ = RoadSectionCount;
    gps_ = GpsTable;
    gpsCount_ = GpsCount;
    RoadSectionCount = 0;
    hooks_ = Program.selectSet;
    Program.selectSet = [](int32_t set, int32_t) {
      if (set != 5) return 1;
      CurrentSet = 5;
      return 0;
    };
    CurrentSet = 5;
    if (GpsTable.size() < size_t(GpsCapacity)) GpsTable.resize(size_t(GpsCapacity));
    GpsCount = 0;
    for (int j = 0; j < 40; ++j)
      GpsTable[size_t(GpsCount++)] = {1000 + 50 * j, 38.0 + 0.001 * j, -121.0 + 0.001 * j, 0.0f, "0.00"};
    MapPrintConfig = {};
    ClearRoadNameLabels();
  }
  void TearDown() override {
    CloseMapWindow();
    if (MainWindowHandle) CloseMainWindow();
    CloseMapLibrary();
    ForgetMapRecordObjects();
    Program.selectSet = hooks_;
    RoadSectionTable = table_;
    RoadSectionCount = count_;
    GpsTable = gps_;
    GpsCount = gpsCount_;
    CurrentRecord = SelectionEndRecord = TopRecord = 0;
    CurrentSet = 0;
    SetLookupResults = {};
    MapPrintConfig = {};
    ClearRoadNameLabels();
    SharedPrintDlg.printer.reset();
    InitOptionSettings();
    ProgramFolder = program_;
    DataPath = data_;
    SetPath = set_;
    Pump();
    ScriptedTest::TearDown();
  }
  static int32_t Add(int32_t set, int32_t start, int32_t end, const char* road) {
    RoadSectionRecord& r = RoadSectionTable[size_t(RoadSectionCount)];
    r = RoadSectionRecord{};
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    SetTextMember(r.Road, road);
    return RoadSectionCount++;
  }
  // A record line as the mapping walk names it, in red.
  static int32_t Line(int32_t set, int32_t a, int32_t b) {
    const int32_t h = MapCreateObject(MapHandle, kMapLine);
    const std::string name = MapRecordLineName(set, a, b);
    MapSetObjectName(MapHandle, h, name, int(name.size()));
    MapSetVertex(MapHandle, h, 0, {-121.0 + 0.001 * (a - 1000) / 50, 38.0 + 0.001 * (a - 1000) / 50});
    MapSetVertex(MapHandle, h, 1, {-121.0 + 0.001 * (b - 1000) / 50, 38.0 + 0.001 * (b - 1000) / 50});
    MapSetLineColour(MapHandle, h, 0x0000FF);
    MapSetLineWidth(MapHandle, h, 2);
    return h;
  }
  struct Text {
    MapPoint at;
    uint32_t colour = 0;
    double size = 0;
    int alignment = 0, flag = 0, shown = 0;
    std::string text;
  };
  // The document's text objects, from its saved layers.
  std::vector<Text> Texts() {
    const std::array<std::string, 4> paths{dir_.path() + "l.bml", dir_.path() + "l.ld1", dir_.path() + "l.ld2",
                                           dir_.path() + "l.ld3"};
    EXPECT_EQ(MapDocSaveLayers(MapHandle, paths, {"LAT-LONG", "LAT-LONG", "WGS84", "METERS"}), 0);
    std::istringstream in(kvtest::ReadFile(dir_.path() + "l.ld3"));
    std::string line;
    std::getline(in, line);
    std::vector<Text> out;
    while (std::getline(in, line)) {
      std::istringstream w(line.substr(0, line.find('"')));
      Text t;
      int handle = 0, visible = 0;
      w >> handle >> visible >> t.at.x >> t.at.y >> t.colour >> t.size >> t.alignment >> t.flag >> t.shown;
      const size_t q = line.find('"');
      t.text = line.substr(q + 1, line.rfind('"') - q - 1);
      out.push_back(t);
    }
    return out;
  }
  void CenterOn(MapPoint p, double scale) {
    MapSetCentre(MapHandle, p);
    MapSetScale(MapHandle, scale);
  }

  kvtest::TempDir dir_;

 private:
  std::string program_, data_, set_;
  std::vector<RoadSectionRecord> table_;
  int32_t count_ = 0;
  std::vector<GpsEntry> gps_;
  int32_t gpsCount_ = 0;
  int (*hooks_)(int32_t, int32_t) = nullptr;
};

TEST_F(MapPrintTest, EachWholeRoadNameGetsOneLabelFromTheSetMetFirst) {
  Add(5, 1000, 1100, "I-40");
  Add(5, 1100, 1200, "I-4");
  Add(5, 1200, 1300, "");        // no road: no label
  Add(6, 2000, 2100, "i-40");    // the same road in another set
  Add(5, 1300, 1400, "i-4");     // ignoring case
  Line(5, 1000, 1050);
  Line(5, 1050, 1100);
  Line(5, 1100, 1150);
  Line(6, 2000, 2050);
  Line(5, 1200, 1250);
  Line(5, 1300, 1400);
  Line(5, 1150, 1450);           // held by no record whole
  const int32_t marker = MapCreateObject(MapHandle, kMapPoint);  // not a record line
  MapSetObjectName(MapHandle, marker, "marker", 6);
  ASSERT_EQ(GatherRoadNameLabels(), 2);
  EXPECT_EQ(RoadNameLabels[0].name, "I-40");
  EXPECT_EQ(RoadNameLabels[0].set, 5);
  EXPECT_EQ(RoadNameLabels[0].imageSum, 1000 + 1050 + 1050 + 1100);
  EXPECT_EQ(RoadNameLabels[0].imageCount, 4);
  EXPECT_EQ(RoadNameLabels[1].name, "I-4");
  EXPECT_EQ(RoadNameLabels[1].imageSum, 1100 + 1150 + 1300 + 1400);
  EXPECT_EQ(RoadNameLabels[1].imageCount, 4);

  // Placed at the middle image of their lines in record colour 1.
  EXPECT_EQ(AddRoadNameLabels(), 2);
  const std::vector<Text> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "I-40");
  EXPECT_NEAR(texts[0].at.y, 38.0 + 0.001, 1e-9);  // image 1050
  EXPECT_NEAR(texts[0].at.x, -121.0 + 0.001, 1e-9);
  EXPECT_EQ(texts[1].text, "I-4");
  EXPECT_NEAR(texts[1].at.y, 38.0 + 0.001 * 4.74, 1e-9);  // image 1237
  for (const Text& t : texts) {
    EXPECT_EQ(t.colour, 255u);
    EXPECT_EQ(t.size, 8.0);  // the layer keeps the magnitude of -8.0
    EXPECT_EQ(t.alignment, 6);
    EXPECT_EQ(t.flag, 1);
    EXPECT_EQ(t.shown, 1);
  }
  RemoveRoadNameLabels();
  EXPECT_TRUE(Texts().empty());
  for (const RoadNameLabel& l : RoadNameLabels) EXPECT_EQ(l.handle, -1);
}

TEST_F(MapPrintTest, ALabelOfASetThatCannotBeLoadedIsNotPlaced) {
  Add(6, 2000, 2100, "SR 9");
  Add(5, 1000, 1100, "US 50");
  Line(6, 2000, 2100);
  Line(5, 1000, 1100);
  ASSERT_EQ(GatherRoadNameLabels(), 2);
  EXPECT_EQ(AddRoadNameLabels(), 1);
  const std::vector<Text> texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "US 50");
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(GpsCount, 40);  // the current set's fixes stay
}

TEST_F(MapPrintTest, ThePageHoldsTheTitlesAndTheMapBelowThem) {
  Add(5, 1000, 2000, "US 50");
  Line(5, 1000, 2000);
  CenterOn({-121.01, 38.01}, 0.05);
  MapPrintConfig = Settings(-70, 200, 300, 0, {"Title One", "Title Two", "Title Three"});
  // PrintMapDocument lets its printer go at its end: it prints on this page
  // through a printer that lends it.
  PagePrinter page;
  struct Lend : PrinterContext {
    PagePrinter& p;
    explicit Lend(PagePrinter& page) : p(page) {}
    int PageWidth() const override { return p.PageWidth(); }
    int PageHeight() const override { return p.PageHeight(); }
    bool StartDocument(const std::string& n) override { return p.StartDocument(n); }
    bool StartPage() override { return p.StartPage(); }
    bool EndPage() override { return p.EndPage(); }
    bool EndDocument() override { return p.EndDocument(); }
    void AbortDocument() override { p.AbortDocument(); }
    void SetFont(const std::string& f, int h, int w) override { p.SetFont(f, h, w); }
    PrinterFontMetrics FontMetrics() const override { return p.FontMetrics(); }
    void TextOut(int x, int y, std::string_view t) override { p.TextOut(x, y, t); }
    QPainter* Painter() override { return p.Painter(); }
    int DotsPerInch() const override { return p.DotsPerInch(); }
  };
  const int before = int(MapObjectCount(MapHandle));
  SharedPrintDlg.printer = std::make_unique<Lend>(page);
  EXPECT_EQ(PrintMapDocument(nullptr), 0);
  EXPECT_FALSE(SharedPrintDlg.printer);
  const std::vector<PagePrinter::Text>& texts = page.texts;
  const std::vector<int> rows = page.RowsWith(kMapsMapPrintRed);
  const std::string& document = page.document;
  EXPECT_EQ(int(MapObjectCount(MapHandle)), before);
  EXPECT_EQ(document, "Printing Map");
  EXPECT_TRUE(page.ended);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].y, 200);
  EXPECT_EQ(texts[2].y, 424);
  EXPECT_NE(texts[0].text.find("Title One"), std::string::npos);
  // The red line lies on the map, below the titles (536 dots, row 53 of the
  // picture), and reaches across much of the page.
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), 54);
  EXPECT_GT(rows.back() - rows.front(), 100);
  EXPECT_EQ(PrintCancelled, 0);
  EXPECT_EQ(PrintAbortDialog, nullptr);
}

TEST_F(MapPrintTest, TheFirstPrintReadsTheConfiguredFileLaterOnesKeepTheDialogs) {
  Add(5, 1000, 1100, "US 50");
  Line(5, 1000, 1100);
  RoadDbOptions.lastMapPrintConfigurationFile = "MINE.c14";
  kvtest::WriteFile(dir_.path() + "MINE.c14", "printcfgmapp -83 120 150 0 From*File Second * ");
  // The dialog shows the file's values: OK keeps them (the height as shown).
  script::Push("PRESS 1");
  script::Push("PRINTER CANCEL");
  EXPECT_EQ(PrintMap(), 1);
  EXPECT_EQ(MapPrintConfig.loaded, 1);
  EXPECT_EQ(MapPrintConfig.titles[0], "From File");
  EXPECT_EQ(MapPrintConfig.titles[1], "Second");
  EXPECT_EQ(MapPrintConfig.fontHeight, -83);
  EXPECT_EQ(MapPrintConfig.topMargin, 120);
  EXPECT_EQ(MapPrintConfig.leftMargin, 150);
  // The second print: the file changed, the dialog's values stand.
  kvtest::WriteFile(dir_.path() + "MINE.c14", "printcfgmapp -50 1 2 1 Changed Changed Changed ");
  script::Push("SET 1880 Typed");
  script::Push("SET 1883 0");
  script::Push("SET 1884 99999");
  script::Push("PRESS 1");
  script::Push("PRINTER CANCEL");
  EXPECT_EQ(PrintMap(), 1);
  EXPECT_EQ(MapPrintConfig.titles[0], "Typed");
  EXPECT_EQ(MapPrintConfig.titles[1], "Second");
  EXPECT_EQ(MapPrintConfig.fontHeight, 0);
  EXPECT_EQ(MapPrintConfig.leftMargin, 9999);
  EXPECT_EQ(MapPrintConfig.roadNames, 0);
  // Cancel in the dialog ends the print before the printer is asked for.
  script::Push("PRESS 2");
  script::Push("PRINTER CANCEL");
  EXPECT_EQ(PrintMap(), 1);
  EXPECT_EQ(MapPrintDialogCancelled, 1);
  const std::optional<script::Line> left = script::Peek();
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->rest, "CANCEL");
  script::Clear();
}

TEST_F(MapPrintTest, AFileThatIsNotOneIsSaidAndStillCountsAsLoaded) {
  const std::string path = dir_.path() + "BAD.c14";
  kvtest::WriteFile(path, "printcfgmap -83 120 150 0 A B C ");
  MapPrintConfig.titles[0] = "kept";
  EXPECT_EQ(ReadPrintConfigMap(path), 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|Invalid Print Configuration File"});
  EXPECT_EQ(MapPrintConfig.loaded, 1);
  EXPECT_EQ(MapPrintConfig.titles[0], "kept");
  // A missing file changes nothing and is not loaded.
  MapPrintConfig.loaded = 0;
  EXPECT_EQ(ReadPrintConfigMap(dir_.path() + "NONE.c14"), 1);
  EXPECT_EQ(MapPrintConfig.loaded, 0);
  // Written and read back through the files, the name found whatever its case.
  MapPrintConfig = Settings(-60, 1, 2, 1, {"A B", "", "\xe9t\xe9"});
  EXPECT_EQ(WritePrintConfigMap(dir_.path() + "Out.c14"), 0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Out.c14"), "printcfgmapp -60 1 2 1 A*B * \xe9t\xe9 ");
  MapPrintConfig = {};
  EXPECT_EQ(ReadPrintConfigMap(dir_.path() + "OUT.C14"), 0);
  EXPECT_EQ(MapPrintConfig.titles[0], "A B");
  EXPECT_EQ(MapPrintConfig.titles[2], "\xe9t\xe9");
  EXPECT_EQ(MapPrintConfig.roadNames, 1);
}

TEST_F(MapPrintTest, RoadNamesArePlacedForThePrintAndTakenOffAfterIt) {
  Add(5, 1000, 1100, "US 50");
  Line(5, 1000, 1100);
  const std::string pdf = dir_.path() + "map.pdf";
  MapPrintConfig.loaded = 1;
  MapPrintConfig.roadNames = 0;
  // Road names off: no label at all.
  script::Push("PRESS 1");
  script::Push("PRINTER " + pdf);
  EXPECT_EQ(PrintMap(), 0);
  EXPECT_TRUE(RoadNameLabels.empty());
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  // On: the label was made for the print and is gone after it.
  std::filesystem::remove(pdf);
  script::Push("CHECK 1885 1");
  script::Push("PRESS 1");
  script::Push("PRINTER " + pdf);
  EXPECT_EQ(PrintMap(), 0);
  ASSERT_EQ(RoadNameLabels.size(), 1u);
  EXPECT_EQ(RoadNameLabels[0].handle, -1);
  EXPECT_TRUE(Texts().empty());
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

}  // namespace
