// The chart layer: one interface for every chart of the program (the sensor
// and gyro graphs, the transverse profile, the profiler certification
// comparison, the clearance, drop-off and macrotexture profiles ...).
//
// A window owns one Chart, made by MakeChart for the window's client size.
// The window's code gives the chart its data and look in the order its own
// drawing routine lists, then calls Draw; the chart keeps everything it was
// given until the next OpenData, so Draw, Copy, Print and Render can repeat
// it. A Chart knows nothing of the window: the Qt chart (over Qt Charts)
// shows itself in the window it was made for, renders into any QPainter (an
// off-screen image, the printer) and copies itself as a picture; the
// recording chart (MakeRecordingChart) keeps every call as a line of text,
// so a test can check what a window asked and in which order.
//
// Codes. Colours are the 16 codes of kChartColours (0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey,
// 9..14 the light blue, green, cyan, red, magenta and yellow, 15 white);
// any other code is black.
// Scales (SetXScale, SetYScale): flags add up kScaleFixed (min and max hold,
// else the scale follows the data), kScaleGrid (grid lines at the
// divisions), kScaleLabels (division labels), kScaleTicks (tick marks);
// divisions is the number of intervals (below 1: Qt's choice); wholeNumbers
// 1 writes the labels without decimals. A fixed scale whose max is not above
// its min follows the data.
// Text elements (SetFont): 0 the X axis title, 1 the axis labels and the Y
// axis title, 2 the legend, 3 the main title. family 2 sans serif, 3 serif,
// else the desktop's; flags kFontItalic, kFontUnderline, kFontBold; weight
// 1..1000 (0 the element's own: bold for the main title). Each element has
// its size in pixels at 96 dots per inch (kChartTextPixels), which stays
// its size in points on paper.
// Style options (SetStyle): kStyleAllSeries with kStyleLines or kStyleMarks
// draws every series as lines or as marks at its non-zero points;
// kStyleFirstSeries does the same for series 0 only, before or after the
// option for all. Other options are kept and ignored.
// Legend (SetLegendLayout): position 0 right, 1 bottom, 2 top, 3 left;
// visible 0 hides it; the other three values are kept.
// SetUp(code): 4 the plain chart (white, no frame shadow); others kept.
#pragma once

#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QRectF;

namespace kv {

inline constexpr int kChartColourCount = 16;
// Colour code to 0x00RRGGBB.
extern const unsigned kChartColours[kChartColourCount];
unsigned ChartColour(int code);

enum : int {
  kScaleFixed = 1,
  kScaleGrid = 4,
  kScaleLabels = 8,
  kScaleTicks = 16,
};
enum : int {
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontBold = 32,
};
enum : int {
  kStyleAllSeries = 6,
  kStyleFirstSeries = 0x106,
  kStyleMarks = 0x800,
  kStyleLines = 0x4000,
};
// Text sizes of the elements 0..3 in pixels at 96 dots per inch.
inline constexpr int kChartTextPixels[4] = {12, 11, 11, 16};

struct ChartScale {
  int flags = 0;
  int divisions = 0;
  int wholeNumbers = 0;
  double maximum = 0.0;
  double minimum = 0.0;
};

struct ChartFont {
  int family = 0;
  int flags = 0;
  int weight = 0;
};

// Where a chart of chartW x chartH goes on a page of pageW x pageH: its
// aspect kept, 90 % of the page's limiting side, centred.
struct ChartPlace {
  double left = 0, top = 0, right = 0, bottom = 0;
};
ChartPlace ChartPrintPlace(double chartW, double chartH, double pageW, double pageH);

class Chart {
 public:
  virtual ~Chart() = default;

  // Makes the chart the one the following calls go to.
  virtual void Select() = 0;
  // Starts new data: values, X values or labels, legend and texts go.
  virtual void OpenData() = 0;
  // points x series values, point after point with the series interleaved:
  // the value of series s at point i is values[s + i * series].
  virtual void SetValues(int points, int series, const std::vector<double>& values) = 0;
  // The X value of every point (else the points stand at 0, 1, 2 ...).
  virtual void SetXValues(const std::vector<double>& x) = 0;
  // A label under each point; an empty text leaves that point unlabelled.
  virtual void SetXLabels(const std::vector<std::string>& labels) = 0;
  virtual void SetSeriesColours(const std::vector<int>& codes) = 0;
  virtual void SetLegend(const std::vector<std::string>& labels) = 0;
  virtual void SetMainTitle(const std::string& text) = 0;
  virtual void SetXAxisTitle(const std::string& text) = 0;
  virtual void SetYAxisTitle(const std::string& text) = 0;
  virtual void SetXScale(const ChartScale& scale) = 0;
  virtual void SetYScale(const ChartScale& scale) = 0;
  virtual void SetFont(int element, const ChartFont& font) = 0;
  virtual void SetLegendLayout(int position, int visible, int a, int b, int c) = 0;
  // A text at a point of the data (X and Y in the scales' values).
  virtual void TextAt(double x, double y, const std::string& text) = 0;
  virtual void SetStyle(int option, int value) = 0;
  virtual void SetUp(int code) = 0;
  // Draws what it was given (into its window, when it has one).
  virtual void Draw() = 0;
  // The chart as a picture on the clipboard (format 4: a bitmap); the
  // picture itself for the caller.
  virtual QImage Copy(int format) = 0;
  // Renders the chart into target of painter, its texts at their sizes
  // for dotsPerInch.
  virtual void Render(QPainter& painter, const QRectF& target, int dotsPerInch) = 0;
  // The chart's size in its window's pixels.
  virtual double Width() const = 0;
  virtual double Height() const = 0;

  // Prints the chart on one page: the printer chosen (0) or cancelled
  // (below 0, nothing printed) or not to be written (1, said, nothing
  // printed), the page asked for its size, the chart placed by
  // ChartPrintPlace, printed and the printing ended.
  int Print(WindowHandle owner);

 protected:
  // The printing steps Print runs in order.
  virtual int StartPrinting(WindowHandle owner) = 0;
  virtual double PageWidth() = 0;
  virtual double PageHeight() = 0;
  virtual void PlaceOnPage(const ChartPlace& place) = 0;
  virtual void PrintPage() = 0;
  virtual void EndPrinting() = 0;
};

// A chart over Qt Charts for a window's client area of width x height
// pixels (no window: an off-screen chart that only renders and copies).
std::unique_ptr<Chart> MakeQtChart(WindowHandle window, int width, int height);
// The maker every window calls; tests put MakeRecordingChart in its place.
using ChartMaker = std::unique_ptr<Chart> (*)(WindowHandle window, int width, int height);
extern ChartMaker MakeChart;

// The recording chart: every call as one line in ChartCalls (shared by all
// recording charts, in the order made), e.g. "create 400x300", "select",
// "values 40 2", "yscale 29 10 0 400 0", "colours 5 2 3 4",
// "labels 40", "font 2 2 0 0", "legendlayout 0 1 100 0 0",
// "legend 2 IRI LWP(i/m)|IRI RWP(i/m)", "title ...", "xtitle ...",
// "style 6 2048", "draw", "copy 4", "print-start", "page", "place l t r b",
// "print", "print-end", "destroy". The last data given stay readable.
class RecordingChart;
std::unique_ptr<Chart> MakeRecordingChart(WindowHandle window, int width, int height);
extern std::vector<std::string> ChartCalls;
// The page size the recording chart prints on, and whether its printer
// choice is cancelled.
extern double RecordingPageWidth, RecordingPageHeight;
extern bool RecordingPrintCancelled;
// What the last recording chart was given.
struct RecordedChartData {
  int points = 0, series = 0;
  std::vector<double> values;
  std::vector<std::string> xLabels, legend;
  std::string mainTitle, xTitle;
};
extern RecordedChartData LastRecordedChart;

// The chart session (OpenChartSession, CloseChartSession) is in
// graphs/services.h: it never fails.

// The points of one series that a plot of `columns` pixel columns shows:
// per column its first, lowest, highest and last point (in the order they
// come), so a line drawn through them looks as one through all points.
// xs and ys are the series; the result is their indexes, rising.
std::vector<int> ReduceToColumns(const std::vector<double>& xs, const std::vector<double>& ys, int columns);

}  // namespace kv
