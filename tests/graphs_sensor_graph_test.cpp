// The sensor data graph over index files the tests write: the series
// chosen, the page's data, labels and titles, the window's calls into a
// recording chart, the pager, and the IRI graph text export.
#include "graphs/chart.h"
#include "graphs/sensor_graph.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/binary.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/view_state.h"
#include "test_util.h"
#include "viewer/settings.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kv;

namespace {

using GraphsSensorGraphSamples = std::vector<std::pair<int32_t, float>>;

class SensorGraph : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    savedOptions_ = GraphOptions;
    savedSpan_ = GraphSpanFeet;
    savedMaker_ = MakeChart;
    GraphOptions = GraphSettings{};
    GraphSpanFeet = 20.0;
    MetricUnits = 0;
    QuietSetLoad = 1;
    CurrentSet = 1;
    SetFirstImage = 0;
    SetVanOptions = SetVanOptionValues{};
    SensorGraphData = SensorGraphArrays{};
    // Images 500 .. 5600, 6 inches apart.
    ImageDistanceTable.assign(ImageDistanceCapacity, ImageDistanceEntry{});
    ImageDistanceCount = 5101;
    for (int32_t k = 0; k < ImageDistanceCount; ++k) ImageDistanceTable[size_t(k)] = {500 + k, 6 * k};
    SetLookupResults = SetLookupResultValues{};
    RoadSectionRecord rec;
    rec.Set = 1;
    rec.StartImage = 1000;
    rec.EndImage = 1100;
    rec.FRfPost = 2.0f;
    rec.TRfPost = 3.0f;
    rec.FDiPost = 12.0f;
    rec.TDiPost = 13.0f;
    rec.DD = 'I';
    rec.Di = 4;
    FitTextInto(rec.Road, "SR7");
    RoadSectionTable[0] = rec;
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    ChartCalls.clear();
    for (int s = 0; s < 6; ++s) ClearChannelSlot(s);
  }
  void TearDown() override {
    CloseSensorGraphWindow();
    CloseGyroGraphWindow();
    Pump();
    GraphOptions = savedOptions_;
    GraphSpanFeet = savedSpan_;
    MakeChart = savedMaker_;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    ImageDistanceCount = 0;
    CurrentSet = 0;
    QuietSetLoad = 0;
    SensorGraphSlots = SensorGraphSlotValues{};
    for (int s = 0; s < 6; ++s) ClearChannelSlot(s);
    ScriptedTest::TearDown();
  }
  template <size_t N>
  static void FitTextInto(std::array<char, N>& member, const std::string& text) {
    member.fill(0);
    for (size_t i = 0; i < text.size() && i + 1 < N; ++i) member[i] = text[i];
  }
  void WriteIndex(const std::string& base, const GraphsSensorGraphSamples& samples) {
    std::string bytes;
    for (const auto& [image, value] : samples) {
      uint8_t b[8];
      le::PutI32(b, 0, image);
      le::PutF32(b, 4, value);
      bytes.append(reinterpret_cast<const char*>(b), 8);
    }
    kvtest::WriteFile(SetFilePath(1, base), bytes);
  }
  // One sample per image from first to last, value f(image).
  template <typename F>
  static GraphsSensorGraphSamples Every(int32_t first, int32_t last, F f, int32_t step = 1) {
    GraphsSensorGraphSamples s;
    for (int32_t i = first; i <= last; i += step) s.push_back({i, float(f(i))});
    return s;
  }
  void WriteHeadings(const GraphsSensorGraphSamples& headings) {
    std::string bytes;
    for (const auto& [image, value] : headings) {
      uint8_t b[24] = {};
      le::PutI32(b, 0, image);
      le::PutF32(b, 8, value);
      bytes.append(reinterpret_cast<const char*>(b), 24);
    }
    kvtest::WriteFile(SetFilePath(1, "gyro2"), bytes);
  }
  static double Y(int series, int point) {
    return SensorGraphData.y[size_t(series + point * SensorGraphSlots.count)];
  }

  kvtest::TempDir dir_;
  GraphSettings savedOptions_;
  double savedSpan_ = 0;
  ChartMaker savedMaker_ = nullptr;
};

TEST_F(SensorGraph, ChosenSeriesGiveTheirKindsLabelsAndReference) {
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t i) { return i - 1000; }));
  WriteIndex("irirwp", Every(1000, 1400, [](int32_t i) { return 2 * (i - 1000); }));
  WriteIndex("rutcen", Every(1000, 1400, [](int32_t) { return 0.3; }));
  WriteIndex("faulwp", {{1010, 0.2f}, {1025, 0.4f}, {1060, 0.1f}});

  struct Case {
    const char* name;
    std::vector<int32_t GraphSettings::*> on;
    int result, count;
    std::vector<int32_t> kinds;
    std::vector<std::string> labels;
    int reference, hidden, faulting;
  };
  using G = GraphSettings;
  const std::vector<Case> cases = {
      {"both IRI", {&G::graphOptionsIRILWP, &G::graphOptionsIRIRWP}, 0, 2, {0, 1}, {"IRI LWP(i/m)", "IRI RWP(i/m)"}, 1,
       0, 0},
      {"faults only", {&G::graphOptionsFaultsLWP}, 0, 2, {4, 9}, {"  ", "Fau LWP(in)"}, 0, 1, 1},
      {"nothing", {}, 1, 0, {}, {}, 0, 0, 0},
      {"IRI and heading", {&G::graphOptionsIRILWP, &G::graphOptionsHeading}, 0, 2, {0, 13},
       {"IRI LWP(i/m)", "Heading(dg)"}, 1, 0, 0},
  };
  WriteHeadings(Every(1000, 1400, [](int32_t) { return 90.0; }, 10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphOptions = GraphSettings{};
    for (auto m : c.on) GraphOptions.*m = 1;
    EXPECT_EQ(BuildSensorGraphSeries(), c.result);
    const SensorGraphSlotValues& g = SensorGraphSlots;
    EXPECT_EQ(g.count, c.count);
    for (size_t s = 0; s < c.kinds.size(); ++s) {
      EXPECT_EQ(g.kind[s], c.kinds[s]);
      EXPECT_EQ(g.label[s], c.labels[s]);
    }
    EXPECT_EQ(g.referenceSlot, c.reference);
    EXPECT_EQ(g.hiddenReference, c.hidden);
    EXPECT_EQ(g.faultingCount, c.faulting);
    if (c.result == 0) EXPECT_EQ(g.points, 2000);
  }
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorGraph, PageDataFollowsTheSeriesKinds) {
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t i) { return i - 1000; }));
  WriteIndex("rutcen", Every(1000, 1400, [](int32_t) { return 0.3; }));
  WriteIndex("faulwp", {{990, 0.5f}, {1010, 0.2f}, {1025, 0.4f}, {1035, 0.6f}, {1060, 0.1f}, {1070, 0.3f}});
  WriteHeadings({{1000, 10.0f}, {1012, 20.0f}, {1030, 30.0f}, {1039, 35.0f}, {1050, 40.0f}, {1060, 50.0f}});

  // IRI and heading: each heading is held over the IRI points up to the next one.
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsHeading = 1;
  ASSERT_EQ(BuildSensorGraphSeries(), 0);
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 1040), 0);
  // The samples after image 1000 up to those after 1040: 40 points from image 1000.
  ASSERT_EQ(SensorGraphSlots.points, 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Y(0, i), double(i)) << i;
  // The headings of the page's samples (those from the one at its first
  // image up to the one before that at its last) stand at the points of
  // their images; the points before each hold the heading before it.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Y(1, i), 10.0) << i;
  for (int i = 12; i < 30; ++i) EXPECT_EQ(Y(1, i), 20.0) << i;
  EXPECT_EQ(Y(1, 30), 30.0);
  for (int i = 31; i < 40; ++i) EXPECT_EQ(Y(1, i), 0.0) << i;

  // Faults only: a hidden reference of zeros, each fault at the reference
  // point that follows its image (the one before the page at its first
  // point), inches in millimetres with the metric box.
  GraphOptions = GraphSettings{};
  GraphOptions.graphOptionsFaultsLWP = 1;
  GraphOptions.graphOptionsFaultsLWPMetric = 1;
  ASSERT_EQ(BuildSensorGraphSeries(), 0);
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 1040), 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(Y(0, i), 0.0);
    const double expected = i == 0 ? 0.5f * 25.4 : i == 10 ? 0.2f * 25.4 : i == 25 ? 0.4f * 25.4 : 0.0;
    EXPECT_NEAR(Y(1, i), expected, 1e-9) << i;
  }
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorGraph, MetricIriLabelsAndTitles) {
  WriteIndex("irilwp", Every(1000, 5000, [](int32_t) { return 63.36; }));
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsIRILWPMetric = 1;
  ASSERT_EQ(BuildSensorGraphSeries(), 0);
  EXPECT_EQ(SensorGraphSlots.label[0], "IRI LWP(m/k)");
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 1040), 0);
  EXPECT_NEAR(Y(0, 0), 1.0, 1e-6);
  // 40 points of a 20 ft page: labels at 0, 8, 16, 24 and 32.
  std::vector<std::string> labelled;
  for (int i = 0; i < 40; ++i)
    if (!SensorGraphData.labels[size_t(i)].empty()) labelled.push_back(Format("%d=%s", i, SensorGraphData.labels[size_t(i)].c_str()));
  EXPECT_EQ(labelled, (std::vector<std::string>{"0=0", "8=4", "16=8", "24=12", "32=16"}));
  EXPECT_EQ(SensorGraphData.axisTitle,
            "From:MP 2.000 (12.000 mi)  To:MP 2.004 (12.004 mi) (Distance:20 ft)");
  EXPECT_EQ(SensorGraphData.title, "Di:4 Road:SR7 Dir:I ");

  // A page of more than 2000 samples shows its first 2000: labels at 0, 666, 1332, 1998.
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 4000), 0);
  EXPECT_EQ(SensorGraphSlots.points, 2000);
  std::vector<int> at;
  for (int i = 0; i < 2000; ++i)
    if (!SensorGraphData.labels[size_t(i)].empty()) at.push_back(i);
  EXPECT_EQ(at, (std::vector<int>{0, 666, 1332, 1998}));
  // The distance axis counts the whole page, 3000 images of 6 inches: 1500 ft.
  EXPECT_EQ(SensorGraphData.labels[666], "500");

  MetricUnits = 1;
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 1040), 0);
  EXPECT_EQ(SensorGraphData.axisTitle,
            "From:KM 3.219 (19.312 km)  To:KM 3.225 (19.318 km) (Distance:6.1 mt)");
  EXPECT_EQ(SensorGraphData.labels[8], "1.2");
  MetricUnits = 0;
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(SensorGraph, FaultingWithoutAReferenceIsRefused) {
  WriteIndex("faulwp", {{1010, 0.2f}, {1025, 0.4f}});
  RetrieveFaultIndexFile(1, 0, 0);
  SensorGraphSlots = SensorGraphSlotValues{};
  SensorGraphSlots.count = 1;
  SensorGraphSlots.kind[0] = kGraphFaultsLwp;
  SensorGraphSlots.points = 2000;
  EXPECT_EQ(BuildSensorGraphData(1000, 0, 1040), 1);
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|ERROR. Faulting graph needs another reference variable such as IRI/Rutting/Texture"}));
}

TEST_F(SensorGraph, AnAlignedSeriesEndsWithItsOwnSamples) {
  // The right path has fewer samples than the left; what its slot holds
  // past them is no sample of it.
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t) { return 100.0; }));
  WriteIndex("irirwp", Every(1000, 1020, [](int32_t) { return 50.0; }));
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsIRIRWP = 1;
  ASSERT_EQ(BuildSensorGraphSeries(), 0);
  for (int k = 21; k < 60; ++k) ChannelValues[1][size_t(k)] = 777.0f;
  ASSERT_EQ(BuildSensorGraphData(1000, 0, 1040), 0);
  ASSERT_EQ(SensorGraphSlots.points, 40);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(Y(1, i), 50.0) << i;
  for (int i = 21; i < 40; ++i) EXPECT_EQ(Y(1, i), 0.0) << i;
}

TEST_F(SensorGraph, FindsTheSampleAfterAnImage) {
  WriteIndex("irilwp", {{1000, 1}, {1010, 2}, {1020, 3}, {1030, 4}});
  RetrieveIriLwpFile(1, 0);
  double v = 0;
  int32_t index = 0;
  EXPECT_EQ(FindChannelSampleAfterImage(1015, 0, 0, v, index), 0);
  EXPECT_EQ(v, 3.0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindChannelSampleAfterImage(1005, 3, 0, v, index), 0);  // a hint past it starts over
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindChannelSampleAfterImage(990, 0, 0, v, index), 1);   // before the first sample
  EXPECT_EQ(FindChannelSampleAfterImage(1025, 0, 0, v, index), 1);  // nothing after it with a successor
  EXPECT_EQ(FindChannelSampleAfterImage(1015, 0, 5, v, index), 1);  // an empty slot
}

TEST_F(SensorGraph, DrawingCallsTheChartInItsOrder) {
  MakeChart = MakeRecordingChart;
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t) { return 80.0; }));
  WriteIndex("faulwp", {{1010, 0.2f}});
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsFaultsLWP = 1;
  GraphOptions.graphOptionsYAxisTicks = 10;
  GraphOptions.graphOptionsYAxisMax = 400;
  GraphOptions.sensorDataGraphWindowRect = {400, 300, 200, 150};
  script::Push("PRESS 1");  // the options dialog as it stands
  EXPECT_EQ(SensorGraphOpenCommand(), 0);
  EXPECT_EQ(GraphWindowOpen, 1);
  EXPECT_EQ(GraphStartImage, 1000);
  EXPECT_EQ(GraphEndImage, 1040);
  ASSERT_TRUE(GraphPagerDialog());
  ASSERT_GE(ChartCalls.size(), 2u);
  EXPECT_EQ(ChartCalls[0].rfind("create ", 0), 0u);
  const auto draw = std::find(ChartCalls.begin(), ChartCalls.end(), "select");
  ASSERT_NE(draw, ChartCalls.end());
  const std::vector<std::string> calls(draw, ChartCalls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "select", "open", "values 40 2", "yscale 29 10 0 400 0", "colours 5 2 3 4", "labels 40",
                       "font 2 2 0 0", "legendlayout 0 1 100 0 0", "legend 2 IRI LWP(i/m)|Fau LWP(in)",
                       "font 3 3 0 400", "title Di:4 Road:SR7 Dir:I ", "font 0 2 32 0",
                       "xtitle From:MP 2.000 (12.000 mi)  To:MP 2.004 (12.004 mi) (Distance:20 ft)", "font 1 2 0 0",
                       "style 262 16384", "style 6 2048", "draw"}));
  EXPECT_EQ(LastRecordedChart.values.size(), 80u);
  EXPECT_EQ(LastRecordedChart.values[0], 80.0);

  // Print: the chart fits 90 % of the page's limiting side, centred.
  ChartCalls.clear();
  RecordingPageWidth = 1000;
  RecordingPageHeight = 2000;
  const ChartPlace p = ChartPrintPlace(400, 300, 1000, 2000);
  EXPECT_DOUBLE_EQ(p.right - p.left, 900);
  EXPECT_DOUBLE_EQ(p.bottom - p.top, 675);
  EXPECT_DOUBLE_EQ(p.left, 50);
  EXPECT_DOUBLE_EQ(p.top, 662.5);
  // A wide page: the height limits.
  const ChartPlace wide = ChartPrintPlace(400, 300, 2000, 1000);
  EXPECT_DOUBLE_EQ(wide.bottom - wide.top, 900);
  EXPECT_DOUBLE_EQ(wide.right - wide.left, 1200);
  SensorGraphCommand(91);
  ASSERT_TRUE(SensorGraphChart());
  const double w = SensorGraphChart()->Width(), h = SensorGraphChart()->Height();
  const ChartPlace q = ChartPrintPlace(w, h, 1000, 2000);
  EXPECT_EQ(ChartCalls, (std::vector<std::string>{"print-start", "page",
                                                  Format("place %g %g %g %g", q.left, q.top, q.right, q.bottom),
                                                  "print", "print-end"}));
  ChartCalls.clear();
  RecordingPrintCancelled = true;
  SensorGraphCommand(91);
  RecordingPrintCancelled = false;
  EXPECT_EQ(ChartCalls, (std::vector<std::string>{"print-start"}));
  ChartCalls.clear();
  SensorGraphCommand(92);
  EXPECT_EQ(ChartCalls, (std::vector<std::string>{"copy 4"}));

  // Closing destroys the chart and keeps the rectangle.
  ChartCalls.clear();
  CloseSensorGraphWindow();
  EXPECT_EQ(GraphWindowOpen, 0);
  EXPECT_FALSE(GraphPagerDialog());
  EXPECT_EQ(ChartCalls, (std::vector<std::string>{"destroy"}));
  EXPECT_GT(GraphOptions.sensorDataGraphWindowRect.width, 1);
}

// Opened while a window shows a picture, the graph's page starts at that
// picture, as after a step, not at the record's start until the first step;
// with no picture on show it opens at the record's start.
TEST_F(SensorGraph, OpensAtThePictureOnShow) {
  MakeChart = MakeRecordingChart;
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t) { return 80.0; }));
  GraphOptions.graphOptionsIRILWP = 1;
  const auto saved = Program.updatePositionPanel;
  Program.updatePositionPanel = [] { return FollowSensorGraph(SelectionEndRecord); };
  struct Case {
    int lineScan, digitalImage;
    int32_t start, end;
  } cases[] = {{1, 0, 1050, 1090}, {0, 1, 1050, 1090}, {0, 0, 1000, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineScan * 10 + c.digitalImage);
    ImageWindowOpenFlags.lineScan = c.lineScan;
    ImageWindowOpenFlags.digitalImage = c.digitalImage;
    CurrentImage = 1050;
    script::Push("PRESS 1");
    ASSERT_EQ(SensorGraphOpenCommand(), 0);
    EXPECT_EQ(GraphStartImage, c.start);
    EXPECT_EQ(GraphEndImage, c.end);
    EXPECT_EQ(LastRecordedChart.points, 40);
  }
  ImageWindowOpenFlags = ImageWindowFlags{};
  CurrentImage = 0;
  Program.updatePositionPanel = saved;
}

TEST_F(SensorGraph, NoSeriesOpensNothingAndSaysNothing) {
  MakeChart = MakeRecordingChart;
  script::Push("PRESS 1");
  EXPECT_NE(SensorGraphOpenCommand(), 0);
  EXPECT_EQ(GraphWindowOpen, 0);
  EXPECT_FALSE(SensorGraphWindowHandle());
  EXPECT_TRUE(ChartCalls.empty());
  EXPECT_TRUE(script::Messages().empty());
  // Without a set: the error and no window.
  CurrentSet = 0;
  EXPECT_NE(SensorGraphOpenCommand(), 0);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Invalid Set Number."}));
}

TEST_F(SensorGraph, PagerWrapsAtTheRecordsEnds) {
  MakeChart = MakeRecordingChart;
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t) { return 80.0; }));
  GraphOptions.graphOptionsIRILWP = 1;
  GraphSpanFeet = 20.0;  // 40 images; the record's 100 images make pages 1000-1040, 1040-1080, 1080-1100
  script::Push("PRESS 1");
  ASSERT_EQ(SensorGraphOpenCommand(), 0);
  struct Step {
    bool forward;
    int32_t start, end;
  };
  const std::vector<Step> steps = {{true, 1040, 1080}, {true, 1080, 1100}, {true, 1000, 1040},
                                   {false, 1060, 1100}, {false, 1020, 1060}, {false, 1000, 1020},
                                   {false, 1060, 1100}};
  for (const Step& s : steps) {
    if (s.forward) GraphPagerDialog()->Press(1558);
    else GraphPagerDialog()->Press(1559);
    EXPECT_EQ(GraphStartImage, s.start) << (s.forward ? ">>" : "<<");
    EXPECT_EQ(GraphEndImage, s.end) << (s.forward ? ">>" : "<<");
    EXPECT_EQ(LastRecordedChart.points, s.end - s.start);
  }
}

TEST_F(SensorGraph, IriTextFilesOfThePage) {
  MakeChart = MakeRecordingChart;
  // A page of 2000 points, the left path at 950 in/mi.
  WriteIndex("irilwp", Every(1000, 5000, [](int32_t) { return 950.0; }));
  WriteIndex("irirwp", Every(1000, 5000, [](int32_t i) { return (i - 1000) % 500; }));
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsIRIRWP = 1;
  RoadSectionTable[0].EndImage = 4000;
  GraphSpanFeet = 2000.0;
  script::Push("PRESS 1");
  ASSERT_EQ(SensorGraphOpenCommand(), 0);
  ASSERT_EQ(SensorGraphSlots.points, 2000);
  CameraImageFolder[0] = dir_.path() + "cam1/";
  ::mkdir((dir_.path() + "cam1").c_str(), 0777);
  ::mkdir((dir_.path() + "cam1/1").c_str(), 0777);
  ::mkdir((dir_.path() + "cam1/1/0").c_str(), 0777);
  const std::string path = IriGraphTextPath(1, 1000);
  const std::string jpeg = ImageFilePath(0, 1, 1000);
  ASSERT_EQ(jpeg.substr(jpeg.size() - 5), "1.jpg");
  EXPECT_EQ(path, jpeg.substr(0, jpeg.size() - 5) + "A.txt");
  ASSERT_EQ(WriteIriGraphText(1000), 0);
  const std::string text = kvtest::ReadFile(path);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines[0], "0.000000,800.000000,0.000000");
  EXPECT_EQ(lines[1], "1.000000,800.000000,1.000000");
  EXPECT_EQ(lines[1999], "1999.000000,800.000000,499.000000");

  // The refusals, in their order.
  CameraShown[0] = 0;
  struct Refusal {
    int32_t GraphSettings::*extra;
    bool noRight;
    const char* text;
  };
  using G = GraphSettings;
  for (const Refusal& r : {Refusal{&G::graphOptionsRQILWP, false, "|ERROR. Graph Must have IRI LWP and IRI RWP Only"},
                           Refusal{nullptr, true, "|ERROR. IRI LWP and IRI RWP Sensor Graph Must be Open"},
                           Refusal{nullptr, false, "|ERROR. Perspective Roadway Image 1 Must be Open"}}) {
    script::ClearMessages();
    if (r.extra) GraphOptions.*r.extra = 1;
    if (r.noRight) GraphOptions.graphOptionsIRIRWP = 0;
    EXPECT_NE(IriGraphTextCommand(), 0);
    EXPECT_EQ(script::Messages(), (std::vector<std::string>{r.text}));
    if (r.extra) GraphOptions.*r.extra = 0;
    GraphOptions.graphOptionsIRIRWP = 1;
  }
  CloseSensorGraphWindow();
  script::ClearMessages();
  EXPECT_NE(IriGraphTextCommand(), 0);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. IRI Sensor Graph Must be Open"}));
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 33));
}

TEST_F(SensorGraph, GyroWindowHoldsAnEmptyChart) {
  MakeChart = MakeRecordingChart;
  EXPECT_EQ(OpenGyroGraphWindow(), 0);
  EXPECT_EQ(GyroGraphWindowOpen, 1);
  ASSERT_TRUE(GyroGraphWindowHandle());
  EXPECT_EQ(OpenGyroGraphWindow(), 1);  // one at a time
  ASSERT_EQ(ChartCalls.size(), 1u);
  EXPECT_EQ(ChartCalls[0].rfind("create ", 0), 0u);
  FreeGraphChartsAtExit();
  EXPECT_EQ(ChartCalls.back(), "destroy");
  CloseGyroGraphWindow();
  EXPECT_EQ(GyroGraphWindowOpen, 0);
  EXPECT_FALSE(GyroGraphWindowHandle());
}

TEST(ChartLayer, ReducesASeriesToItsPixelColumns) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 1000; ++i) {
    xs.push_back(i);
    ys.push_back(i % 10 == 3 ? 50.0 : i % 10 == 7 ? -50.0 : 0.0);
  }
  // 100 columns of 10 points: first, lowest, highest, last of each.
  const std::vector<int> kept = ReduceToColumns(xs, ys, 100);
  ASSERT_EQ(kept.size(), 400u);
  EXPECT_EQ(std::vector<int>(kept.begin(), kept.begin() + 8), (std::vector<int>{0, 3, 7, 9, 10, 13, 17, 19}));
  // Few points stay whole.
  EXPECT_EQ(ReduceToColumns(xs, ys, 500).size(), 1000u);
}

TEST(ChartLayer, QtChartRendersItsDataAndTitle) {
  std::unique_ptr<Chart> c = MakeQtChart(nullptr, 400, 300);
  c->OpenData();
  std::vector<double> v;
  for (int i = 0; i < 100; ++i) v.push_back(i % 20);
  c->SetValues(100, 1, v);
  c->SetSeriesColours({4});
  c->SetMainTitle("Title");
  c->SetYScale({kScaleFixed | kScaleGrid | kScaleLabels, 4, 0, 20, 0});
  c->Draw();
  const QImage image = c->Copy(4);
  ASSERT_EQ(image.width(), 400);
  // The series is drawn in its colour (red, code 4).
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (p.red() > 150 && p.green() < 80 && p.blue() < 80) ++red;
    }
  EXPECT_GT(red, 50);
}


// The text a chart shows when drawn at a window's size: rendered into a
// PDF page of that size at 96 dots per inch, read back with pdftotext.
std::string ChartTextAtSize(Chart& c, int width, int height, const std::string& folder) {
  const std::string pdf = folder + "chart.pdf", txt = folder + "chart.txt";
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(96);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(width * 72.0 / 96, height * 72.0 / 96), QPageSize::Point));
    QPainter p(&writer);
    c.Render(p, QRectF(0, 0, width, height), 96);
  }
  if (std::system(("pdftotext -raw '" + pdf + "' '" + txt + "'").c_str()) != 0) return "";
  return kvtest::ReadFile(txt);
}

// The drop-off (inches, 12 divisions of 0 to 120) and macrotexture (mm,
// 12 of 0 to 100, whole numbers) distance axes at small window sizes show
// whole labels: fewer of them where twelve do not fit, none cut to "1...".
TEST(ChartLayer, AxisLabelsStandWholeAtSmallSizes) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  kvtest::TempDir dir;
  struct Case {
    ChartScale x;
    const char* last;
  } cases[] = {{{28 | kScaleFixed, 12, 0, 120.0, 0.0}, "120"}, {{28 | kScaleFixed, 12, 1, 100.0, 0.0}, "100"}};
  for (const Case& k : cases)
    for (int width : {260, 320, 400}) {
      SCOPED_TRACE(std::string(k.last) + " at " + std::to_string(width));
      std::unique_ptr<Chart> c = MakeQtChart(nullptr, width, 240);
      c->OpenData();
      std::vector<double> x, y;
      for (int i = 0; i <= 100; ++i) {
        x.push_back(k.x.maximum * i / 100);
        y.push_back(std::sin(i / 10.0));
      }
      c->SetValues(101, 1, y);
      c->SetXValues(x);
      c->SetMainTitle("Dropoff Profile");
      c->SetYScale({28 | kScaleFixed, 8, 0, 40.0, -40.0});
      c->SetXScale(k.x);
      c->SetFont(1, {1, 3, 32});
      c->SetXAxisTitle("Transverse Distance (in)");
      c->Draw();
      const std::string text = ChartTextAtSize(*c, width, 240, dir.path());
      EXPECT_EQ(text.find("..."), std::string::npos) << text;
      EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos) << text;
      EXPECT_NE(text.find(k.last), std::string::npos) << text;
    }
}

// The sensor graph's distance caption under the chart stands whole at the
// sizes a reviewer gives the window beside the others (the caption's end,
// the page's length, was cut to "..." below about 700 pixels).
TEST(ChartLayer, TheDistanceCaptionStandsWholeAtSmallSizes) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  kvtest::TempDir dir;
  const std::string caption = "From:MP 11.250 (11.250 mi)  To:MP 11.254 (11.254 mi) (Distance:21 ft)";
  for (int width : {400, 523, 720}) {
    SCOPED_TRACE(width);
    std::unique_ptr<Chart> c = MakeQtChart(nullptr, width, 327);
    c->OpenData();
    c->SetValues(3, 1, {1, 2, 3});
    c->SetXLabels({"0", "5", "11"});
    c->SetFont(3, {3, 0, 400});
    c->SetMainTitle("Di:4 Co:12 Road:US 50 Dir:I Ln:1");
    c->SetFont(0, {2, 32, 0});
    c->SetXAxisTitle(caption);
    c->Draw();
    const std::string text = ChartTextAtSize(*c, width, 327, dir.path());
    EXPECT_EQ(text.find("..."), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xA6"), std::string::npos) << text;
    EXPECT_NE(text.find("(Distance:21 ft)"), std::string::npos) << text;
  }
}

// A long title stands whole, its end too; the chart printed into a PDF is
// named by it, and a file that cannot be written is said, not taken for a
// cancel.
class ChartPrinting : public kvtest::ScriptedTest {};

TEST_F(ChartPrinting, TheTitleStandsWholeAndAFailedPrintIsSaid) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  kvtest::TempDir dir;
  const std::string title = "LONG. PROFILE Dunmark:KVS1  10/07/25 Set:4 Section:MS. RWP. St:1234.5ft. Len:528ft";
  std::unique_ptr<Chart> c = MakeQtChart(nullptr, 600, 400);
  c->OpenData();
  c->SetValues(3, 1, {1, 2, 3});
  c->SetMainTitle(title);
  c->Draw();
  EXPECT_NE(ChartTextAtSize(*c, 600, 400, dir.path()).find("Len:528ft"), std::string::npos);
  const std::string pdf = dir.path() + "printed.pdf";
  script::Push("PRINTER " + pdf);
  EXPECT_EQ(c->Print(nullptr), 0);
  const std::string info = dir.path() + "info.txt";
  ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
  EXPECT_NE(kvtest::ReadFile(info).find("Title:           " + title + "\n"), std::string::npos) << kvtest::ReadFile(info);
  ASSERT_EQ(std::system(("pdftotext -raw '" + pdf + "' '" + dir.path() + "printed.txt'").c_str()), 0);
  EXPECT_NE(kvtest::ReadFile(dir.path() + "printed.txt").find("Len:528ft"), std::string::npos);
  EXPECT_TRUE(script::Messages().empty());

  const std::string nowhere = dir.path() + "no/such/folder/chart.pdf";
  script::Push("PRINTER " + nowhere);
  EXPECT_EQ(c->Print(nullptr), 1);
  EXPECT_EQ(script::Messages(), std::vector<std::string>{"|ERROR. Cant print to " + nowhere + ". It cannot be written."});
  script::ClearMessages();
  // The printer dialog's cancel is a cancel.
  script::Push("PRINTER CANCEL");
  EXPECT_LT(c->Print(nullptr), 0);
  EXPECT_TRUE(script::Messages().empty());
}

}  // namespace

namespace {

TEST_F(SensorGraph, IriTextJobWritesAFileForEveryFrontCameraImage) {
  MakeChart = MakeRecordingChart;
  WriteIndex("irilwp", Every(900, 2000, [](int32_t i) { return i - 1000; }));
  WriteIndex("irirwp", Every(900, 2000, [](int32_t) { return 5.0; }));
  GraphOptions.graphOptionsIRILWP = 1;
  GraphOptions.graphOptionsIRIRWP = 1;
  script::Push("PRESS 1");
  ASSERT_EQ(SensorGraphOpenCommand(), 0);
  // The front camera's pictures every 10 images over the record 1000 .. 1100.
  const ImageLogTable savedLog = ImageLogTables[0];
  const std::string savedFolder = CameraImageFolder[0];
  ImageLogTables[0] = ImageLogTable{};
  for (int32_t image = 1000; image <= 1100; image += 10) ImageLogTables[0].entries.push_back({image});
  ImageLogTables[0].count = int32_t(ImageLogTables[0].entries.size());
  CameraImageFolder[0] = dir_.path() + "cam1/";
  for (const char* folder : {"cam1", "cam1/1", "cam1/1/0"}) ::mkdir((dir_.path() + folder).c_str(), 0777);
  const auto savedShown = CameraShown;
  CameraShown[0] = 1;

  script::Push("ANSWER YES");
  IriGraphTextCommand();
  EXPECT_EQ(TimerInterval(MainWindowHandle, 33), 0);  // the steps follow one another at once
  for (int tick = 0; tick < 20 && IriGraphTextJob.record <= IriGraphTextJob.lastRecord; ++tick)
    ConvertIriGraphsStep();
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{
                                    "|Convert IRI Graph to TXT Files for Rec 1 to Rec 1 ? ",
                                    "|NOTE: Convertion of IRI Graphs to TXT Files Complete. Total=11 Erros=0 "}));
  // Every file counted is there, the first with the page of the record's start.
  for (int32_t image = 1000; image <= 1100; image += 10)
    EXPECT_FALSE(kvtest::ReadFile(IriGraphTextPath(1, image)).empty()) << image;
  const std::string first = kvtest::ReadFile(IriGraphTextPath(1, 1000));
  EXPECT_EQ(first.substr(0, first.find("\r\n")), "0.000000,0.000000,5.000000");
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "Convert_IRI_Graph_to_TXT.err"), "");
  ImageLogTables[0] = savedLog;
  CameraImageFolder[0] = savedFolder;
  CameraShown = savedShown;
}

}  // namespace

namespace {
std::string g_mainStatus;
}  // namespace

// The options answered OK without a series ticked, or with one that has no
// data in the set: no graph opens, and the main window's status line says
// why rather than nothing at all.
TEST_F(SensorGraph, AGraphWithNothingToDrawSaysWhyItDidNotOpen) {
  const auto savedHook = Program.showMainStatus;
  Program.showMainStatus = [](const std::string& text) { g_mainStatus = text; };
  const struct {
    const char* what;
    bool tick;
    const char* said;
  } cases[] = {
      {"no series ticked", false, "Sensor Data Graph not opened: no series chosen in its options"},
      {"a series without data", true, "Sensor Data Graph not opened: no data of the series chosen in set 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_mainStatus.clear();
    GraphOptions = GraphSettings{};
    if (c.tick) script::Push("CHECK 1513 1");
    script::Push("PRESS 1");
    EXPECT_NE(SensorGraphOpenCommand(), 0);
    EXPECT_EQ(SensorGraphWindowHandle(), nullptr);
    EXPECT_EQ(g_mainStatus, c.said);
  }
  Program.showMainStatus = savedHook;
}

// The raw processing and the sensor update write the sensor data again:
// the graph drawn from it closes, and the status line says so.
TEST_F(SensorGraph, AGraphClosedForTheSensorDataWrittenAgainSaysSo) {
  const auto savedHook = Program.showMainStatus;
  Program.showMainStatus = [](const std::string& text) { g_mainStatus = text; };
  MakeChart = MakeRecordingChart;
  WriteIndex("irilwp", Every(1000, 1400, [](int32_t) { return 80.0; }));
  GraphOptions.graphOptionsIRILWP = 1;
  script::Push("PRESS 1");
  ASSERT_EQ(SensorGraphOpenCommand(), 0);
  ASSERT_NE(SensorGraphWindowHandle(), nullptr);
  g_mainStatus.clear();
  Tell(DataNotice::SensorDataRewrite, 0);
  EXPECT_EQ(SensorGraphWindowHandle(), nullptr);
  EXPECT_EQ(g_mainStatus, "Sensor Data Graph closed: the sensor data it shows is being written again");
  // With no graph open, nothing is said.
  g_mainStatus.clear();
  Tell(DataNotice::SensorDataRewrite, 0);
  EXPECT_EQ(g_mainStatus, "");
  Program.showMainStatus = savedHook;
}
