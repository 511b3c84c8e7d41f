// What every chart shares: the colour table, the printing steps and their
// page fit, the reduction of a series to its pixel columns, and the
// recording chart of the tests.
#include "graphs/chart.h"

#include "platform/text.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace kv {

// Holds the parts of charting that need no drawing toolkit, and a chart that logs its calls. Print
// drives a derived chart through its own printing steps and puts the page fit between them.
// ReduceToColumns stands apart from the class: a drawing chart calls it on each line series.
// Recording charts write to globals that outlive them, so a test has to empty ChartCalls itself
// before it compares a sequence. MakeChart decides which kind of chart a window gets.
const unsigned kChartColours[kChartColourCount] = {
    0x000000, 0x0000C0, 0x00A000, 0x00A0A0, 0xC00000, 0xC000C0, 0x806000, 0xC0C0C0,
    0x606060, 0x4060FF, 0x40E040, 0x40E0E0, 0xFF4040, 0xFF40FF, 0xE0C000, 0xFFFFFF,
};

// The range is tested before the table is indexed, so codes such as -1 or 16 give 0.
unsigned ChartColour(int code) { return code >= 0 && code < kChartColourCount ? kChartColours[code] : 0; }

// The chart is scaled until the tighter side fills 90 % of the page. A 400x300 chart on a
// 1000x2000 page becomes 900x675, with left 50 and top 662.5.
ChartPlace ChartPrintPlace(double chartW, double chartH, double pageW, double pageH) {
  ChartPlace p;
  // An empty chart or page gives an all-zero place, which also keeps the ratios below from
  // dividing by zero.
  if (chartW <= 0 || chartH <= 0 || pageW <= 0 || pageH <= 0) return p;
  double w = 0, h = 0;
  // True when the page is wider in proportion than the chart, so height is the limit: 400x300 on
  // 2000x1000 compares 5 with 3.33 and gives 1200x900.
  if (pageW / chartW > pageH / chartH) {
    h = 0.9 * pageH;
    w = h * chartW / chartH;
  } else {
    w = 0.9 * pageW;
    h = w * chartH / chartW;
  }
  p.left = (pageW - w) / 2;
  p.top = (pageH - h) / 2;
  p.right = p.left + w;
  p.bottom = p.top + h;
  return p;
}

int Chart::Print(WindowHandle owner) {
  // A failed start returns before EndPrinting, so StartPrinting must release whatever it took
  // itself.
  if (const int started = StartPrinting(owner); started != 0) return started;
  const double chartW = Width(), chartH = Height();
  // The page size can be asked only after a successful start: the Qt chart has no printer before
  // that and would answer 0.
  const double pageW = PageWidth(), pageH = PageHeight();
  PlaceOnPage(ChartPrintPlace(chartW, chartH, pageW, pageH));
  PrintPage();
  EndPrinting();
  return 0;
}

// Makes one pass over runs of neighbouring points that share a pixel column. It relies on xs not
// falling: a step back opens a new run, and a column may then give more than four points.
std::vector<int> ReduceToColumns(const std::vector<double>& xs, const std::vector<double>& ys, int columns) {
  const int n = int(std::min(xs.size(), ys.size()));
  std::vector<int> kept;
  if (n == 0) return kept;
  // Four points per column is the most a reduction keeps, so with 100 columns a series of up to
  // 400 points is returned whole.
  if (columns < 1 || n <= 4 * columns) {
    kept.resize(size_t(n));
    for (int i = 0; i < n; ++i) kept[size_t(i)] = i;
    return kept;
  }
  const double lo = *std::min_element(xs.begin(), xs.begin() + n);
  const double hi = *std::max_element(xs.begin(), xs.begin() + n);
  // When all X values are equal, a span of 1 avoids dividing by zero and puts every point in
  // column 0.
  const double span = hi > lo ? hi - lo : 1.0;
  kept.reserve(size_t(columns) * 4);
  int i = 0;
  while (i < n) {
    // The largest X would land one past the end. With X from 0 to 10 and 5 columns, 3 gives column
    // 1, while 10 gives 5 and is pulled back to 4.
    const int column = std::min(int((xs[size_t(i)] - lo) / span * columns), columns - 1);
    int first = i, last = i, low = i, high = i;
    int j = i + 1;
    for (; j < n; ++j) {
      const int c = std::min(int((xs[size_t(j)] - lo) / span * columns), columns - 1);
      if (c != column) break;
      last = j;
      // Strict comparisons keep the earliest of equal extremes.
      if (ys[size_t(j)] < ys[size_t(low)]) low = j;
      if (ys[size_t(j)] > ys[size_t(high)]) high = j;
    }
    int four[4] = {first, low, high, last};
    // Sorting restores the series' order and puts repeats side by side, so comparing with the last
    // kept index drops them. Values 3, 9, 1, 4, 5 at indexes 10 to 14 keep 10, 11, 12 and 14.
    std::sort(four, four + 4);
    for (int k = 0; k < 4; ++k)
      if (kept.empty() || kept.back() != four[k]) kept.push_back(four[k]);
    i = j;
  }
  return kept;
}

// --- The recording chart.

std::vector<std::string> ChartCalls;
double RecordingPageWidth = 1000.0, RecordingPageHeight = 2000.0;
bool RecordingPrintCancelled = false;
RecordedChartData LastRecordedChart;

namespace {

// %g keeps six significant digits, so 662.5 is logged exactly but 1234567 becomes 1.23457e+06.
std::string Num(double v) { return Format("%g", v); }

std::string ChartJoined(const std::vector<std::string>& texts) {
  std::string s;
  for (size_t i = 0; i < texts.size(); ++i) s += (i ? "|" : "") + texts[i];
  return s;
}

}  // namespace

class RecordingChart : public Chart {
 public:
  RecordingChart(int width, int height) : width_(width), height_(height) {
    ChartCalls.push_back(Format("create %dx%d", width, height));
  }
  ~RecordingChart() override { ChartCalls.push_back("destroy"); }
  void Select() override { ChartCalls.push_back("select"); }
  void OpenData() override {
    ChartCalls.push_back("open");
    // Only the last data are reset here; the log of calls keeps growing.
    LastRecordedChart = RecordedChartData{};
  }
  void SetValues(int points, int series, const std::vector<double>& values) override {
    ChartCalls.push_back(Format("values %d %d", points, series));
    LastRecordedChart.points = points;
    LastRecordedChart.series = series;
    // The values are kept exactly as passed, not padded to points x series as the Qt chart does.
    LastRecordedChart.values = values;
  }
  void SetXValues(const std::vector<double>& x) override { ChartCalls.push_back(Format("xvalues %d", int(x.size()))); }
  void SetXLabels(const std::vector<std::string>& labels) override {
    ChartCalls.push_back(Format("labels %d", int(labels.size())));
    LastRecordedChart.xLabels = labels;
  }
  void SetSeriesColours(const std::vector<int>& codes) override {
    std::string s = "colours";
    for (int c : codes) s += Format(" %d", c);
    ChartCalls.push_back(s);
  }
  void SetLegend(const std::vector<std::string>& labels) override {
    ChartCalls.push_back(Format("legend %d ", int(labels.size())) + ChartJoined(labels));
    LastRecordedChart.legend = labels;
  }
  void SetMainTitle(const std::string& text) override {
    ChartCalls.push_back("title " + text);
    LastRecordedChart.mainTitle = text;
  }
  void SetXAxisTitle(const std::string& text) override {
    ChartCalls.push_back("xtitle " + text);
    LastRecordedChart.xTitle = text;
  }
  void SetYAxisTitle(const std::string& text) override { ChartCalls.push_back("ytitle " + text); }
  void SetXScale(const ChartScale& s) override { ChartCalls.push_back("xscale " + ScaleText(s)); }
  void SetYScale(const ChartScale& s) override { ChartCalls.push_back("yscale " + ScaleText(s)); }
  void SetFont(int element, const ChartFont& f) override {
    ChartCalls.push_back(Format("font %d %d %d %d", element, f.family, f.flags, f.weight));
  }
  void SetLegendLayout(int position, int visible, int a, int b, int c) override {
    ChartCalls.push_back(Format("legendlayout %d %d %d %d %d", position, visible, a, b, c));
  }
  void TextAt(double x, double y, const std::string& text) override {
    ChartCalls.push_back("text " + Num(x) + " " + Num(y) + " " + text);
  }
  void SetStyle(int option, int value) override { ChartCalls.push_back(Format("style %d %d", option, value)); }
  void SetUp(int code) override { ChartCalls.push_back(Format("setup %d", code)); }
  void Draw() override { ChartCalls.push_back("draw"); }
  QImage Copy(int format) override {
    ChartCalls.push_back(Format("copy %d", format));
    // Each side is at least 1 because a QImage without width or height is null.
    return QImage(std::max(width_, 1), std::max(height_, 1), QImage::Format_RGB32);
  }
  void Render(QPainter&, const QRectF&, int) override { ChartCalls.push_back("render"); }
  double Width() const override { return width_; }
  double Height() const override { return height_; }

 protected:
  int StartPrinting(WindowHandle) override {
    ChartCalls.push_back("print-start");
    return RecordingPrintCancelled ? -1 : 0;
  }
  double PageWidth() override {
    // Print asks for width and height together, so only the width is logged and one "page" line
    // stands for both.
    ChartCalls.push_back("page");
    return RecordingPageWidth;
  }
  double PageHeight() override { return RecordingPageHeight; }
  void PlaceOnPage(const ChartPlace& p) override {
    ChartCalls.push_back("place " + Num(p.left) + " " + Num(p.top) + " " + Num(p.right) + " " + Num(p.bottom));
  }
  void PrintPage() override { ChartCalls.push_back("print"); }
  void EndPrinting() override { ChartCalls.push_back("print-end"); }

 private:
  static std::string ScaleText(const ChartScale& s) {
    // The maximum is written before the minimum. Flags of 29 are 1 + 4 + 8 + 16: fixed, grid,
    // labels and ticks.
    return Format("%d %d %d ", s.flags, s.divisions, s.wholeNumbers) + Num(s.maximum) + " " + Num(s.minimum);
  }
  int width_, height_;
};

// The window is ignored, but the signature must match ChartMaker for this to be assigned to
// MakeChart.
std::unique_ptr<Chart> MakeRecordingChart(WindowHandle, int width, int height) {
  return std::make_unique<RecordingChart>(width, height);
}

// Replacing this pointer affects only charts made afterwards.
ChartMaker MakeChart = MakeQtChart;

int OpenChartSession() { return 0; }
void CloseChartSession() {}

}  // namespace kv
