// The "Sensor Data Graph" window with its options dialog and pager, and the
// "Gyro Data Graph" window whose chart stays empty.
#include "graphs/sensor_graph.h"

#include "graphs/chart.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/window.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace kv {

// Runs two chart windows and the dialogs around them. An open command closes any earlier graph,
// asks for the series, builds their data, and only then shows the window, draws it and adds the
// pager. Paging moves the shared image range GraphStartImage to GraphEndImage through the current
// record, rebuilds the data and sends command 90 to draw it. Both windows share one life cycle:
// PlaceChartWindow sets the rectangle and makes the chart, DestroyChartWindow saves the rectangle
// and releases the window. The file-level handles tell which windows exist, so they are cleared
// before teardown starts.
int32_t GraphWindowOpen = 0;
int32_t GyroGraphWindowOpen = 0;
// Non-zero makes the next opening skip the options dialog and use the options as they stand;
// SensorGraphOpenCommand sets it back to 0 whether or not the graph opened.
int32_t SensorGraphReopen = 0;

namespace {

const char* const kGraphTitle = "Brellis Services Inc. Sensor Data Graph";
const char* const kGyroTitle = "Brellis Services Inc. Gyro Data Graph";

// A window that owns one chart, made anew at every resize.
class SensorChartWindow : public QMainWindow {
 public:
  // Qt must not delete the window on close, because DestroyChartWindow still needs it to save its
  // rectangle and then deletes it itself.
  SensorChartWindow(const char* className, bool redrawOnResize) : redraw_(redrawOnResize) {
    setObjectName(className);
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  std::unique_ptr<Chart> chart;
  // False while the window is being placed and again during teardown, so the resize and move
  // events of those phases neither remake the chart nor move the pager.
  bool ready = false;

  // The old chart is released before the new one is made on the same window. Sizes are raised to
  // at least 1, so a collapsed window still asks for a valid chart size.
  void MakeChart() {
    chart.reset();
    chart = kv::MakeChart(this, std::max(width(), 1), std::max(height(), 1));
  }

 protected:
  // A remade chart starts without data, so the sensor window draws again through command 90; the
  // gyro window has nothing to draw and passes false for redraw_. Moved() is called here too
  // because a change of height shifts the bottom edge the pager hangs from. Once the chart has
  // been freed, a resize does not bring it back.
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    if (!ready || !chart) return;
    if (chart->Width() == std::max(width(), 1) && chart->Height() == std::max(height(), 1)) return;
    MakeChart();
    Moved();
    if (redraw_) SensorGraphCommand(90);
  }
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    if (ready) Moved();
  }
  // The event is refused and the derived class closes the window by its own routine, the same one
  // used by callers elsewhere, so the flag, the pager and the saved rectangle are handled alike on
  // both ways.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Closed();
  }
  virtual void Moved() {}
  virtual void Closed() = 0;

 private:
  bool redraw_;
};

class SensorGraphWindow : public SensorChartWindow {
 public:
  SensorGraphWindow() : SensorChartWindow("GraphWClass", true) {}

 protected:
  void Moved() override;
  void Closed() override { CloseSensorGraphWindow(); }
};

class GyroGraphWindow : public SensorChartWindow {
 public:
  GyroGraphWindow() : SensorChartWindow("GraphGyroWClass", false) {}

 protected:
  void Closed() override { CloseGyroGraphWindow(); }
};

// The two QPointers turn null by themselves when their window is deleted. g_pager is a plain
// pointer, so code that destroys the pager has to clear it as well.
QPointer<SensorGraphWindow> g_graph;
QPointer<GyroGraphWindow> g_gyro;
Dialog* g_pager = nullptr;

// The saved rectangle made usable: sizes and places below 1 and places
// within 100 pixels of the screen's right or bottom edge become 100.
// `neverPlaced` tells whether no session stored a place for it yet.
Rect UsableRect(SavedRect& r, bool* neverPlaced = nullptr) {
  const Rect screen = ScreenRect();
  // Has to be read before the repairs below, which write into the saved rectangle itself and would
  // make an unplaced window look placed. On a screen 1920 wide, x = 1820 stays and x = 1821
  // becomes 100.
  if (neverPlaced) *neverPlaced = r.width < 1 && r.height < 1 && r.x < 1 && r.y < 1;
  if (r.width < 1) r.width = 100;
  if (r.height < 1) r.height = 100;
  if (r.x < 1 || r.x > screen.width - 100) r.x = 100;
  if (r.y < 1 || r.y > screen.height - 100) r.y = 100;
  return {r.x, r.y, r.width, r.height};
}

// SavedRect takes the sizes first and the place second, the reverse of Rect, so the fields must
// not be copied in Rect's order.
void StoreRect(QWidget* w, SavedRect& r) {
  const Rect o = WindowRectOf(w);
  r = {o.width, o.height, o.left, o.top};
}

// Does nothing until both windows exist, which lets move events arrive before the pager is made.
// With a graph at top 100 and height 400, a pager 40 high goes to 500. If the screen has no room
// there and onBottomEdge is true, it goes to 460, over the graph's lower edge.
void PlacePagerBelowGraph(bool onBottomEdge) {
  if (!g_pager || !g_graph) return;
  const Rect graph = WindowRectOf(g_graph.data());
  Rect pager = g_pager->WindowRect();
  pager.left = graph.left;
  // Just below the graph, where it covers none of the chart's captions;
  // on its bottom edge only where the screen ends below it.
  const Rect area = KeptOnScreen({graph.left, graph.top + graph.height, pager.width, pager.height});
  // KeptOnScreen hands back the same top only when the pager fits under the graph, so an unchanged
  // top serves as the test for room.
  const bool roomBelow = area.top == graph.top + graph.height;
  pager.top = onBottomEdge && !roomBelow ? graph.top + graph.height - pager.height : graph.top + graph.height;
  // On the screen, and above the graph it pages.
  pager = KeptOnScreen(pager);
  g_pager->Move(pager.left, pager.top);
  KeepAboveWindow(g_pager->Window(), g_graph.data());
}

// While the graph is moved or resized the pager is always aimed below it; only the opening asks
// for the bottom-edge place.
void SensorGraphWindow::Moved() { PlacePagerBelowGraph(false); }

// A chart window at its saved rectangle, shown or not, with its chart.
// `below`: the height of what opens just below the window (its pager),
// kept on the screen with it.
void PlaceChartWindow(SensorChartWindow* w, const char* title, SavedRect& saved, bool show, int below = 0) {
  w->setWindowTitle(title);
  // A graph opens by the windows' one rule, with room for its pager.
  bool neverPlaced = false;
  Rect r = UsableRect(saved, &neverPlaced);
  // A kept place that lies on the screen stays as it is (the pager then
  // opens on its bottom edge where the screen ends below it); one that has
  // to be moved onto the screen, or none, keeps room for the pager.
  const Rect kept = KeptOnScreen(r);
  const bool fits = kept.left == r.left && kept.top == r.top && kept.width == r.width && kept.height == r.height;
  if (!neverPlaced && fits) below = 0;
  // The pager's height is added for the placement and taken off again afterwards. A graph 300 high
  // with 60 below is placed as if 360 high, then gets 300, leaving the last 60 free.
  r.height += below;
  r = PlaceOpeningWindow(r, neverPlaced, w);
  r.height = std::max(1, r.height - below);
  SetWindowRect(w, r);
  if (show) w->show();
  w->MakeChart();
  // Set last, when rectangle and chart agree, so that later events find a complete window.
  w->ready = true;
}

// Destroys a chart window's chart, keeps its rectangle and lets it go.
template <typename W>
void DestroyChartWindow(QPointer<W>& handle, SavedRect& saved) {
  if (!handle) return;
  W* w = handle;
  // The handle is cleared first, so anything called during teardown finds no window. The deletion
  // is deferred because this can run inside the window's own closeEvent, where deleting it at once
  // would destroy the object whose method is still running.
  handle = nullptr;
  w->ready = false;
  w->chart.reset();
  StoreRect(w, saved);
  w->hide();
  w->deleteLater();
}

// Feet to whole inches, with the fraction cut off: 528 feet give 6336. The pager passes it negated
// to look backwards.
int32_t PageInches() { return int32_t(GraphSpanFeet * 12.0); }

}  // namespace

WindowHandle SensorGraphWindowHandle() { return g_graph.data(); }
Chart* SensorGraphChart() { return g_graph ? g_graph->chart.get() : nullptr; }
WindowHandle GyroGraphWindowHandle() { return g_gyro.data(); }
Dialog* GraphPagerDialog() { return g_pager; }

// --- The options dialog.

namespace {

struct OptionBox {
  int id;
  const char* text;
  // Points to a field of GraphSettings rather than to a value, so one table can lay out the boxes,
  // fill them, store them and test whether a series is chosen.
  int32_t GraphSettings::*value;
};

// The series boxes with their metric boxes (0 for none), in dialog order.
struct OptionRow {
  OptionBox show;
  OptionBox metric;
};

// The 13 rows with a metric box must stay ahead of those without: SensorGraphsTemplate subtracts
// 13 from the row number to start the right-hand column. A new metric row means changing that
// number too.
const std::vector<OptionRow>& OptionRows() {
  using G = GraphSettings;
  static const std::vector<OptionRow> rows = {
      {{1513, "IRI LWP", &G::graphOptionsIRILWP}, {1514, "Metric (m/k)", &G::graphOptionsIRILWPMetric}},
      {{1515, "IRI RWP", &G::graphOptionsIRIRWP}, {1516, "Metric (m/k)", &G::graphOptionsIRIRWPMetric}},
      {{1520, "HRI", &G::graphOptionsHRI}, {1521, "Metric (m/k)", &G::graphOptionsHRIMetric}},
      {{1496, "Rutting LWP", &G::graphOptionsRuttingLWP}, {1502, "Metric (mm)", &G::graphOptionsRuttingLWPMetric}},
      {{1497, "Rutting RWP", &G::graphOptionsRuttingRWP}, {1503, "Metric (mm)", &G::graphOptionsRuttingRWPMetric}},
      {{1498, "Rutting CEN", &G::graphOptionsRuttingCEN}, {1504, "Metric (mm)", &G::graphOptionsRuttingCENMetric}},
      {{1613, "Texture LWP", &G::graphOptionsTextureLWP}, {1614, "Metric (mm)", &G::graphOptionsTextureLWPMetric}},
      {{1632, "Texture RWP", &G::graphOptionsTextureRWP}, {1633, "Metric (mm)", &G::graphOptionsTextureRWPMetric}},
      {{1634, "Texture CEN", &G::graphOptionsTextureCEN}, {1635, "Metric (mm)", &G::graphOptionsTextureCENMetric}},
      {{1636, "Faults LWP", &G::graphOptionsFaultsLWP}, {1637, "Metric (mm)", &G::graphOptionsFaultsLWPMetric}},
      {{1638, "Faults RWP", &G::graphOptionsFaultsRWP}, {1639, "Metric (mm)", &G::graphOptionsFaultsRWPMetric}},
      {{1640, "Faults CEN", &G::graphOptionsFaultsCEN}, {1641, "Metric (mm)", &G::graphOptionsFaultsCENMetric}},
      {{1642, "Faulting", &G::graphOptionsFaulting}, {1643, "Metric (mm)", &G::graphOptionsFaultingMetric}},
      {{1905, "Heading", &G::graphOptionsHeading}, {0, nullptr, nullptr}},
      {{1906, "Grade", &G::graphOptionsGrade}, {0, nullptr, nullptr}},
      {{1907, "Cross-Slope", &G::graphOptionsCrossSlope}, {0, nullptr, nullptr}},
      {{1990, "RQI LWP", &G::graphOptionsRQILWP}, {0, nullptr, nullptr}},
      {{1991, "RQI RWP", &G::graphOptionsRQIRWP}, {0, nullptr, nullptr}},
  };
  return rows;
}

}  // namespace

const DialogTemplate& SensorGraphsTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_SENSOR_GRAPHS";
    d.caption = "Sensor Graph Options";
    d.width = 270;
    d.height = 196;
    int row = 0;
    for (const OptionRow& r : OptionRows()) {
      if (r.metric.id != 0) {
        const int y = 7 + 13 * row;
        d.controls.push_back({Ctl::CheckBox, r.show.id, r.show.text, 7, y, 64, 10});
        d.controls.push_back({Ctl::CheckBox, r.metric.id, r.metric.text, 74, y, 62, 10});
      } else {
        // Row 13 (Heading) lands at y = 7 and row 17 (RQI RWP) at y = 59, which ends at 69 and
        // leaves the edit fields from y = 80 free. A further row would start at 72 and run into
        // them.
        const int y = 7 + 13 * (row - 13);
        d.controls.push_back({Ctl::CheckBox, r.show.id, r.show.text, 150, y, 70, 10});
      }
      ++row;
    }
    const struct {
      int id;
      const char* text;
    } edits[] = {{1499, "Y Axis Min"}, {1500, "Y Axis Max"}, {1501, "Y Axis Ticks"}, {1560, "Length(feet)"}};
    int y = 80;
    for (const auto& e : edits) {
      d.controls.push_back({Ctl::Static, -1, e.text, 150, y + 2, 54, 9});
      d.controls.push_back({Ctl::Edit, e.id, "", 206, y, 50, 12});
      y += 16;
    }
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 150, 174, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 206, 174, 50, 14});
    return d;
  }();
  return t;
}

// Init copies the settings into the controls, and only OK copies them back, so Cancel leaves
// GraphOptions and GraphSpanFeet untouched. Check boxes are stored as 1 or 0. The dialog draws
// nothing itself; its end code tells OpenSensorGraphWindow whether to go on.
bool SensorGraphsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  GraphSettings& o = GraphOptions;
  if (msg == DlgMsg::Init) {
    for (const OptionRow& r : OptionRows()) {
      dlg.SetCheck(r.show.id, o.*r.show.value != 0);
      if (r.metric.id != 0) dlg.SetCheck(r.metric.id, o.*r.metric.value != 0);
    }
    dlg.SetText(1499, Format("%lf", o.graphOptionsYAxisMin));
    dlg.SetText(1500, Format("%lf", o.graphOptionsYAxisMax));
    dlg.SetText(1501, Format("%d", o.graphOptionsYAxisTicks));
    dlg.SetText(1560, Format("%lf", GraphSpanFeet));
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    for (const OptionRow& r : OptionRows()) {
      o.*r.show.value = dlg.IsChecked(r.show.id) ? 1 : 0;
      if (r.metric.id != 0) o.*r.metric.value = dlg.IsChecked(r.metric.id) ? 1 : 0;
    }
    o.graphOptionsYAxisMin = ParseDouble(dlg.GetText(1499, 9));
    o.graphOptionsYAxisMax = ParseDouble(dlg.GetText(1500, 9));
    o.graphOptionsYAxisTicks = ParseInt32(dlg.GetText(1501, 9));
    GraphSpanFeet = ParseDouble(dlg.GetText(1560, 9));
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

// --- The pager.

const DialogTemplate& GraphPageTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_GRAPH_PAGE";
    d.caption = "Page";
    d.width = 64;
    d.height = 22;
    d.controls.push_back({Ctl::Button, 1559, "<<", 4, 4, 26, 14});
    d.controls.push_back({Ctl::Button, 1558, ">>", 34, 4, 26, 14});
    return d;
  }();
  return t;
}

bool GraphPageDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) return true;
  if (msg == DlgMsg::Close) {
    // The pager can be closed alone while the graph stays open; clearing the pointer keeps later
    // moves of the graph from reaching a destroyed dialog.
    if (g_pager == &dlg) g_pager = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == 1558) GraphPageForward();
  else if (id == 1559) GraphPageBack();
  else return false;
  return true;
}

// The next page starts at the image where the last one ended. For a record of images 100 to 500
// with 100 to 200 on show, a lookup that finds 300 gives the page 200 to 300. The end is capped at
// the record's last image.
void GraphPageForward() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(CurrentRecord)];
  if (GraphEndImage < rec.StartImage) GraphEndImage = rec.StartImage;
  // Past the last page the pager wraps to the record's start. The check after it then stops a
  // record of a single image, and an end left beyond this record.
  if (GraphEndImage == rec.EndImage) GraphEndImage = rec.StartImage;
  if (GraphEndImage >= rec.EndImage) return;
  if (FindImageAtOffset(GraphEndImage, PageInches()) == 1) return;
  const int32_t end = std::min(SetLookupResults.OffsetImageResult, rec.EndImage);
  const int32_t start = GraphEndImage;
  if (BuildSensorGraphData(start, CurrentRecord, end) == 0) SensorGraphCommand(90);
  DisplayImagesAtImage(start, 0, CurrentSet, 0);
  // The range is written after the images are displayed, so this page's limits stand whatever the
  // display call does to these globals. They advance even when building the data failed.
  GraphStartImage = start;
  GraphEndImage = end;
}

// Mirrors GraphPageForward: the old start becomes the new end, so 200 to 300 is followed by 100 to
// 200, and at the record's first image it wraps to the last page. Any non-zero lookup result stops
// the step here, while forward stops only on 1.
void GraphPageBack() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(CurrentRecord)];
  if (GraphStartImage > rec.EndImage) GraphStartImage = rec.EndImage;
  if (GraphStartImage == rec.StartImage) GraphStartImage = rec.EndImage;
  if (GraphStartImage <= rec.StartImage) return;
  if (FindImageAtOffset(GraphStartImage, -PageInches()) != 0) return;
  const int32_t start = std::max(SetLookupResults.OffsetImageResult, rec.StartImage);
  const int32_t end = GraphStartImage;
  if (BuildSensorGraphData(start, CurrentRecord, end) == 0) SensorGraphCommand(90);
  DisplayImagesAtImage(start, 0, CurrentSet, 0);
  GraphEndImage = end;
  GraphStartImage = start;
}

// --- The graph window.

int OpenSensorGraphWindow() {
  if (CurrentSet <= 0) {
    ShowMessage(MainWindowHandle, "ERROR. Invalid Set Number.");
    return 1;
  }
  // The dialog runs only when no reopening was asked for, since the first test short-circuits.
  // Anything but OK ends the opening before a window is made.
  if (SensorGraphReopen == 0 &&
      RunModalDialog(MainWindowHandle, SensorGraphsTemplate(), SensorGraphsDlgProc) != kIdOk)
    return 1;
  // The series are built before the window is created, so a failure here leaves no window to clean
  // up.
  if (BuildSensorGraphSeries() != 0) {
    // Nothing to draw: the main window's status line says why.
    bool chosen = false;
    for (const OptionRow& r : OptionRows()) chosen = chosen || GraphOptions.*r.show.value != 0;
    ShowMainWindowStatus(chosen ? Format("Sensor Data Graph not opened: no data of the series chosen in set %d",
                                         CurrentSet)
                                : "Sensor Data Graph not opened: no series chosen in its options");
    return 1;
  }
  auto* w = new SensorGraphWindow();
  // The pager's frame: its title bar and borders, as the main window's.
  const int frame = FrameHeightOf(MainWindowHandle);
  PlaceChartWindow(w, kGraphTitle, GraphOptions.sensorDataGraphWindowRect, false,
                   DialogUnitsToPixelsY(GraphPageTemplate().height) + frame);
  g_graph = w;
  SensorGraphSlots.points = kGraphMaxPoints;
  return 0;
}

// Returns 0 only when the graph was built and shown. OpenSensorGraphWindow leaves the window
// hidden, and it is shown here once the first page, from the start of the record at
// SelectionEndRecord, has data.
int SensorGraphOpenCommand() {
  if (GraphWindowOpen == 1 || g_graph) CloseSensorGraphWindow();
  int result = 1;
  if (OpenSensorGraphWindow() == 0) {
    GraphWindowOpen = 1;
    GraphLastImage = CurrentImage;
    const int32_t record = SelectionEndRecord;
    if (record >= 0 && record < RoadSectionCount) {
      const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
      if (FindImageAtOffset(rec.StartImage, PageInches()) != 1) {
        const int32_t end = std::min(SetLookupResults.OffsetImageResult, rec.EndImage);
        if (BuildSensorGraphData(rec.StartImage, record, end) == 0) {
          g_graph->show();
          DrawSensorGraph();
          if (!g_pager) {
            // Owned by the graph from its first showing (KeepAboveWindow).
            g_pager = CreateModelessDialog(g_graph.data(), GraphPageTemplate(), GraphPageDlgProc);
            PlacePagerBelowGraph(true);
          }
          result = 0;
        }
        GraphEndImage = end;
        GraphStartImage = rec.StartImage;
      }
    }
  }
  SensorGraphReopen = 0;
  // With a picture on show the graph opens at its place, as after a step,
  // not at the record's start until the first step.
  if (result == 0 && (ImageWindowOpenFlags.digitalImage == 1 || ImageWindowOpenFlags.lineScan == 1)) {
    // A number other than the image on show makes the graph count as out of date, which is the
    // condition FollowSensorGraph goes by. With image 250 on show, 251 is stored.
    GraphLastImage = CurrentImage + 1;
    UpdatePositionPanel();
  }
  return result;
}

// Returns 1 when there is no window or its chart has been freed. The whole chart is set up again
// at each call, as it may have just been remade by a resize.
int DrawSensorGraph() {
  if (!g_graph || !g_graph->chart) return 1;
  // Drawn again as the position moves, the graph leaves the keyboard where
  // it is (the line scan's keys stay there); shown anew it comes up as any
  // window does.
  if (!g_graph->isVisible()) g_graph->show();
  Chart& c = *g_graph->chart;
  const SensorGraphSlotValues& g = SensorGraphSlots;
  const SensorGraphArrays& d = SensorGraphData;
  // The clamps keep the copies below within the slot and point limits. The values lie packed
  // without gaps, so 100 points in 2 series take the first 200 entries of y.
  const int points = std::clamp(g.points, 0, kGraphMaxPoints);
  const int count = std::clamp(g.count, 0, kGraphSlots);
  c.Select();
  c.OpenData();
  c.SetValues(points, count, std::vector<double>(d.y.begin(), d.y.begin() + points * count));
  c.SetYScale({29, GraphOptions.graphOptionsYAxisTicks, 0, GraphOptions.graphOptionsYAxisMax,
               GraphOptions.graphOptionsYAxisMin});
  c.SetSeriesColours({5, 2, 3, 4});
  c.SetXLabels(std::vector<std::string>(d.labels.begin(), d.labels.begin() + points));
  c.SetFont(2, {2, 0, 0});
  c.SetLegendLayout(0, 1, 100, 0, 0);
  c.SetLegend(std::vector<std::string>(g.label.begin(), g.label.begin() + count));
  c.SetFont(3, {3, 0, 400});
  c.SetMainTitle(d.title);
  c.SetFont(0, {2, 32, 0});
  c.SetXAxisTitle(d.axisTitle);
  c.SetFont(1, {2, 0, 0});
  // The hidden reference is tested first and so outranks the faulting count. With neither present
  // the series are drawn as lines; two or more faulting series give marks throughout.
  if (g.hiddenReference == 1) {
    c.SetStyle(kStyleAllSeries, kStyleMarks);
  } else if (g.faultingCount == 1) {
    c.SetStyle(kStyleFirstSeries, kStyleLines);
    c.SetStyle(kStyleAllSeries, kStyleMarks);
  } else if (g.faultingCount >= 2) {
    c.SetStyle(kStyleAllSeries, kStyleMarks);
  } else {
    c.SetStyle(kStyleAllSeries, kStyleLines);
  }
  c.Draw();
  return 0;
}

int PrintSensorGraph() {
  if (!g_graph || !g_graph->chart) return 1;
  return g_graph->chart->Print(g_graph.data()) != 0 ? 1 : 0;
}

int CopySensorGraph() {
  if (!g_graph || !g_graph->chart) return 1;
  g_graph->chart->Copy(4);
  return 0;
}

// Returns 0 both without a window and for an unknown command, so resizes and paging can send 90
// without checking first; 0 is therefore no proof that something was drawn.
int SensorGraphCommand(int command) {
  if (!g_graph) return 0;
  switch (command) {
    case 90: return DrawSensorGraph();
    case 91: return PrintSensorGraph();
    case 92: return CopySensorGraph();
    default: return 0;
  }
}

// The pager goes first because it is owned by the graph window. With nothing open this only clears
// the flag, and the result is 0 in either case.
int CloseSensorGraphWindow() {
  GraphWindowOpen = 0;
  if (g_pager) {
    Dialog* p = g_pager;
    g_pager = nullptr;
    DestroyDialog(p);
  }
  DestroyChartWindow(g_graph, GraphOptions.sensorDataGraphWindowRect);
  return 0;
}

// Frees the chart but keeps the window; drawing, printing and copying then return 1.
void FreeSensorGraphChart() {
  if (g_graph) g_graph->chart.reset();
}

void FreeGyroGraphChart() {
  if (g_gyro) g_gyro->chart.reset();
}

// --- The gyro window.

int OpenGyroGraphWindow() {
  // A second opening is refused with 1 rather than replacing the window, unlike the sensor graph,
  // which is closed and opened anew.
  if (g_gyro) return 1;
  auto* w = new GyroGraphWindow();
  PlaceChartWindow(w, kGyroTitle, GraphOptions.gyroDataGraphWindowRect, true);
  g_gyro = w;
  GyroGraphWindowOpen = 1;
  return 0;
}

int CloseGyroGraphWindow() {
  GyroGraphWindowOpen = 0;
  DestroyChartWindow(g_gyro, GraphOptions.gyroDataGraphWindowRect);
  return 0;
}

// Saves the places of windows that are still open without closing them; a closed window already
// had its rectangle stored by DestroyChartWindow.
void StoreGraphWindowRects() {
  if (g_graph) StoreRect(g_graph.data(), GraphOptions.sensorDataGraphWindowRect);
  if (g_gyro) StoreRect(g_gyro.data(), GraphOptions.gyroDataGraphWindowRect);
}

}  // namespace kv
