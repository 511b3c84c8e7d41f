// The chart layer drawing a page of series into a graph window's chart view
// (a grab of the window, which paints the view as the screen would),
// beside a bare QPainter polyline of the same points into an image of the
// same size, timed in the same iterations. "ratio" is the chart's
// time over the polyline's (the goal: at most 2); "chart_ns_per_point"
// should not grow with the points. 4 x 2000 points is the sensor graph's
// page, redrawn at every image step; 21 x 24000 the comparison window's.
#include "graphs/chart.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <QRectF>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv;

constexpr int kGraphsChartBenchWidth = 800, kGraphsChartBenchHeight = 500;

std::vector<double> Values(int points, int series) {
  std::vector<double> v(size_t(points) * size_t(series));
  uint32_t seed = 4711;
  for (int i = 0; i < points; ++i)
    for (int s = 0; s < series; ++s) {
      seed = seed * 1664525u + 1013904223u;
      v[size_t(s + i * series)] = 100.0 + 40.0 * std::sin(i * 0.01 + s) + double(seed >> 26);
    }
  return v;
}

void DrawChart(Chart& c, QWidget& window, int points, int series, const std::vector<double>& values,
               const std::vector<std::string>& labels, QImage& image) {
  c.Select();
  c.OpenData();
  c.SetValues(points, series, values);
  c.SetYScale({29, 10, 0, 250, 0});
  std::vector<int> colours;
  std::vector<std::string> legend;
  for (int s = 0; s < series; ++s) {
    colours.push_back(1 + s % 14);
    legend.push_back("Series " + std::to_string(s + 1));
  }
  c.SetSeriesColours(colours);
  c.SetXLabels(labels);
  c.SetLegendLayout(0, 1, 100, 0, 0);
  c.SetLegend(legend);
  c.SetMainTitle("Di:4 Road:SR7 Dir:I ");
  c.SetXAxisTitle("From:MP 2.000 (12.000 mi)  To:MP 2.379 (12.379 mi) (Distance:2000 ft)");
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  // The window painted into a picture: its chart view's redraw.
  image = window.grab().toImage();
}

void DrawPolylines(int points, int series, const std::vector<double>& values, QImage& image) {
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  QPolygonF line(points);
  for (int s = 0; s < series; ++s) {
    p.setPen(QPen(QColor::fromHsv((s * 40) % 360, 255, 200), 1));
    for (int i = 0; i < points; ++i)
      line[i] = QPointF(i * double(kGraphsChartBenchWidth) / points, kGraphsChartBenchHeight - values[size_t(s + i * series)] * kGraphsChartBenchHeight / 250.0);
    p.drawPolyline(line);
  }
}

void BM_ChartBesidePolyline(benchmark::State& state) {
  const int series = int(state.range(0)), points = int(state.range(1));
  const std::vector<double> values = Values(points, series);
  std::vector<std::string> labels(static_cast<size_t>(points));
  const int step = std::max(points / 3, 1);
  for (int i = 0; i < points; i += step) labels[size_t(i)] = std::to_string(i);
  QWidget window;
  window.resize(kGraphsChartBenchWidth, kGraphsChartBenchHeight);
  window.show();
  std::unique_ptr<Chart> chart = MakeQtChart(&window, kGraphsChartBenchWidth, kGraphsChartBenchHeight);
  QImage image, lines(kGraphsChartBenchWidth, kGraphsChartBenchHeight, QImage::Format_RGB32);
  DrawChart(*chart, window, points, series, values, labels, image);  // the first layout
  if (image.size() != QSize(kGraphsChartBenchWidth, kGraphsChartBenchHeight)) state.SkipWithError("the chart window was not painted");
  double chartSeconds = 0, lineSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    DrawChart(*chart, window, points, series, values, labels, image);
    const auto t1 = std::chrono::steady_clock::now();
    DrawPolylines(points, series, values, lines);
    const auto t2 = std::chrono::steady_clock::now();
    chartSeconds += std::chrono::duration<double>(t1 - t0).count();
    lineSeconds += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(image.constBits());
    benchmark::DoNotOptimize(lines.constBits());
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = lineSeconds > 0 ? chartSeconds / lineSeconds : 0;
  state.counters["chart_ms"] = chartSeconds / n * 1e3;
  state.counters["polyline_ms"] = lineSeconds / n * 1e3;
  state.counters["chart_ns_per_point"] = chartSeconds / n * 1e9 / (double(points) * series);
}

BENCHMARK(BM_ChartBesidePolyline)
    ->Args({4, 500})
    ->Args({4, 2000})
    ->Args({21, 6000})
    ->Args({21, 24000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
