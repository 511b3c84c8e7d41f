// The chart layer over Qt Charts: a chart keeps what it was given and
// builds a QChart from it at Draw, in its window's chart view or off screen.
// Each series is first reduced to what the plot's pixel columns show.
#include "graphs/chart.h"

#include "platform/message_box.h"
#include "platform/print_failure.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPolygonF>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

QString Qs(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

QColor Colour(int code) {
  const unsigned c = ChartColour(code);
  return QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255));
}

// Everything a chart was given since its last OpenData.
struct ChartState {
  int points = 0, series = 0;
  std::vector<double> values;
  std::vector<double> xValues;
  std::vector<std::string> xLabels;
  std::vector<int> colours;
  std::vector<std::string> legend;
  std::string mainTitle, xTitle, yTitle;
  ChartScale xScale, yScale;
  ChartFont fonts[4];
  int legendPosition = 0, legendVisible = 1;
  struct Text {
    double x, y;
    std::string text;
  };
  std::vector<Text> texts;
  int allStyle = kStyleLines, firstStyle = 0;
};

QFont ElementFont(const ChartState& s, int element, double scale) {
  const ChartFont& f = s.fonts[element];
  QFont font;
  if (f.family == 2) font.setStyleHint(QFont::SansSerif), font.setFamily("Sans Serif");
  else if (f.family == 3) font.setStyleHint(QFont::Serif), font.setFamily("Serif");
  font.setPixelSize(std::max(1, int(std::lround(kChartTextPixels[element] * scale))));
  font.setItalic(f.flags & kFontItalic);
  font.setUnderline(f.flags & kFontUnderline);
  int weight = f.weight > 0 ? f.weight : (element == 3 ? 700 : 400);
  if (f.flags & kFontBold) weight = 700;
  font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
  return font;
}

// The divisions of a fixed scale whose labels stand whole in width
// pixels: the asked number, or the largest of its divisors whose labels
// fit between their ticks (Qt would cut the others to "1...").
int FittingDivisions(int divisions, double lo, double hi, bool wholeNumbers, const QFont& font, double width) {
  if (divisions <= 1 || hi <= lo || width <= 0) return divisions;
  const QFontMetricsF fm(font);
  for (int d = divisions; d > 1; --d) {
    if (divisions % d != 0) continue;
    double widest = 0;
    for (int k = 0; k <= d; ++k) {
      const double v = lo + (hi - lo) * k / d;
      const QString text = wholeNumbers ? QString::number(v, 'f', 0) : QString::number(v, 'g', 6);
      widest = std::max(widest, fm.horizontalAdvance(text));
    }
    if (widest + fm.averageCharWidth() * 2 <= width / d) return d;
  }
  return 1;
}

// Calls a setter only when the value differs: a redraw of a page of the
// same look then only replaces the points, and the layout is not redone.
template <typename Obj, typename Get, typename Set, typename V>
void SetIfChanged(Obj* o, Get get, Set set, const V& v) {
  if (!((o->*get)() == v)) (o->*set)(v);
}

// The series' points, drawn over the plot area as polylines (or marks):
// Qt Charts' own series items stroke an outline of every line for the
// mouse at each change, which a chart that nobody points at need not pay
// for. The series themselves stay in the chart, empty, for the legend.
class PlotItem : public QGraphicsItem {
 public:
  PlotItem(QChart* chart, QValueAxis* const* x, QValueAxis* const* y) : QGraphicsItem(chart), chart_(chart), x_(x), y_(y) {
    setZValue(100);
  }
  struct Line {
    QPolygonF points;  // in the data's values
    QColor colour;
    bool marks = false;
  };
  std::vector<Line> lines;
  void Changed() {
    prepareGeometryChange();
    update();
  }
  QRectF boundingRect() const override { return chart_->plotArea(); }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF a = chart_->plotArea();
    if (a.isEmpty() || !*x_ || !*y_) return;
    const double xlo = (*x_)->min(), xhi = (*x_)->max(), ylo = (*y_)->min(), yhi = (*y_)->max();
    if (xhi <= xlo || yhi <= ylo) return;
    const double sx = a.width() / (xhi - xlo), sy = a.height() / (yhi - ylo);
    p->save();
    p->setClipRect(a);
    QPolygonF shown;
    for (const Line& l : lines) {
      shown.resize(l.points.size());
      for (qsizetype i = 0; i < l.points.size(); ++i)
        shown[i] = QPointF(a.left() + (l.points[i].x() - xlo) * sx, a.bottom() - (l.points[i].y() - ylo) * sy);
      if (l.marks) {
        p->setPen(Qt::NoPen);
        p->setBrush(l.colour);
        for (const QPointF& pt : shown) p->drawRect(QRectF(pt.x() - 3, pt.y() - 3, 6, 6));
      } else {
        p->setPen(QPen(l.colour, 1));
        p->drawPolyline(shown);
      }
    }
    p->restore();
  }

 private:
  QChart* chart_;
  QValueAxis* const* x_;
  QValueAxis* const* y_;
};

// The chart built from a state, kept between draws so that a redraw only
// replaces the points.
class ChartBuilder {
 public:
  explicit ChartBuilder(QChart* chart) : chart_(chart) {
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setDropShadowEnabled(false);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    plot_ = new PlotItem(chart_, &xValueAxis_, &yAxis_);
    // The X axis title is fitted to the plot as laid out: a window's chart
    // is laid out after its drawing, at the window's size.
    QObject::connect(chart_, &QChart::plotAreaChanged, chart_, [this](const QRectF&) { FitXTitle(); });
  }

  // scale: text sizes against 96 dots per inch.
  void Build(const ChartState& s, double scale) {
    SetIfChanged(chart_, &QChart::titleFont, &QChart::setTitleFont, TitleFont(s, scale));
    SetIfChanged(chart_, &QChart::title, &QChart::setTitle, Qs(s.mainTitle));
    Axes(s, scale);
    Series(s);
    Legend(s, scale);
    Texts(s, scale);
  }

 private:
  // The main title's font: its own size, or smaller where the title is
  // wider than the chart, so that it stands whole (Qt would cut its end),
  // down to 8 pixels at 96 dots per inch.
  QFont TitleFont(const ChartState& s, double scale) const {
    return FittedFont(ElementFont(s, 3, scale), Qs(s.mainTitle), chart_->size().width() - 24 * scale, scale);
  }
  // The X axis title's font, likewise fitted to the plot's width (the
  // sensor graph's distance caption is as long as the chart is wide).
  void FitXTitle() {
    if (!xAxis_) return;
    const double plot = chart_->plotArea().width();
    const double width = plot > 0 ? plot : chart_->size().width() - 24 * xTitleScale_;
    SetIfChanged(xAxis_, &QAbstractAxis::titleFont, &QAbstractAxis::setTitleFont,
                 FittedFont(xTitleFont_, xAxis_->titleText(), width, xTitleScale_));
  }
  static QFont FittedFont(QFont font, const QString& text, double width, double scale) {
    const int smallest = std::max(1, int(std::lround(8 * scale)));
    for (int px = font.pixelSize(); px > smallest && QFontMetricsF(font).horizontalAdvance(text) > width;) {
      font.setPixelSize(--px);
    }
    return font;
  }

  void Axes(const ChartState& s, double scale) {
    if (!yAxis_) {
      yAxis_ = new QValueAxis(chart_);
      chart_->addAxis(yAxis_, Qt::AlignLeft);
    }
    const bool labelled = !s.xLabels.empty();
    if (labelled != xLabelled_ || !xAxis_) {
      if (xAxis_) {
        for (QAbstractSeries* ser : chart_->series()) ser->detachAxis(xAxis_);
        chart_->removeAxis(xAxis_);
        delete xAxis_;
      }
      if (labelled) {
        auto* c = new QCategoryAxis(chart_);
        c->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        xAxis_ = c;
      } else {
        xAxis_ = new QValueAxis(chart_);
      }
      chart_->addAxis(xAxis_, Qt::AlignBottom);
      xValueAxis_ = static_cast<QValueAxis*>(xAxis_);
      xLabelled_ = labelled;
      for (QAbstractSeries* ser : chart_->series()) ser->attachAxis(xAxis_);
    }
    const QFont labelFont = ElementFont(s, 1, scale);
    using A = QAbstractAxis;
    SetIfChanged(xAxis_, &A::labelsFont, &A::setLabelsFont, labelFont);
    SetIfChanged<A>(yAxis_, &A::labelsFont, &A::setLabelsFont, labelFont);
    SetIfChanged<A>(yAxis_, &A::titleFont, &A::setTitleFont, labelFont);
    SetIfChanged(xAxis_, &A::titleText, &A::setTitleText, Qs(s.xTitle));
    xTitleFont_ = ElementFont(s, 0, scale);
    xTitleScale_ = scale;
    FitXTitle();
    SetIfChanged<A>(yAxis_, &A::titleText, &A::setTitleText, Qs(s.yTitle));

    // X: the points' places.
    double xlo = 0, xhi = std::max(s.points - 1, 1);
    if (int(s.xValues.size()) >= s.points && s.points > 0) {
      xlo = *std::min_element(s.xValues.begin(), s.xValues.begin() + s.points);
      xhi = *std::max_element(s.xValues.begin(), s.xValues.begin() + s.points);
      if (xhi <= xlo) xhi = xlo + 1;
    }
    if ((s.xScale.flags & kScaleFixed) && s.xScale.maximum > s.xScale.minimum) {
      xlo = s.xScale.minimum;
      xhi = s.xScale.maximum;
    }
    if (auto* c = qobject_cast<QCategoryAxis*>(xAxis_)) {
      // The labels are made again only when they or their places changed.
      std::vector<double> places;
      for (int i = 0; i < int(s.xLabels.size()) && i < s.points; ++i)
        if (!s.xLabels[size_t(i)].empty()) places.push_back(int(s.xValues.size()) > i ? s.xValues[size_t(i)] : i);
      const bool same = labelTexts_ == s.xLabels && labelPlaces_ == places && labelStart_ == xlo;
      labelTexts_ = s.xLabels;
      labelPlaces_ = places;
      labelStart_ = xlo;
      if (!same) {
      for (const QString& l : c->categoriesLabels()) c->remove(l);
      c->setStartValue(xlo);
      QStringList used;
      for (int i = 0; i < int(s.xLabels.size()) && i < s.points; ++i) {
        if (s.xLabels[size_t(i)].empty()) continue;
        QString label = Qs(s.xLabels[size_t(i)]);
        while (used.contains(label)) label += ' ';  // the axis keys its labels by their text
        used << label;
        const double at = int(s.xValues.size()) > i ? s.xValues[size_t(i)] : double(i);
        if (at > xlo) c->append(label, at);
        else c->append(label, xlo + 1e-9);
      }
      }
      if (c->min() != xlo || c->max() != xhi) c->setRange(xlo, xhi);
      c->setGridLineVisible(s.xScale.flags & kScaleGrid);
    } else {
      auto* v = static_cast<QValueAxis*>(xAxis_);
      v->setRange(xlo, xhi);
      // The plot's width less the Y axis and the margins, as the series reckon it.
      const double plotWidth = std::max(chart_->plotArea().width(), chart_->size().width() - 80);
      if (s.xScale.divisions > 0)
        v->setTickCount(FittingDivisions(s.xScale.divisions, xlo, xhi, s.xScale.wholeNumbers, labelFont, plotWidth) + 1);
      v->setLabelFormat(s.xScale.wholeNumbers ? "%.0f" : "%g");
      v->setGridLineVisible(s.xScale.flags == 0 || (s.xScale.flags & kScaleGrid));
      v->setLabelsVisible(s.xScale.flags == 0 || (s.xScale.flags & kScaleLabels));
    }

    // Y: fixed or from the data.
    double lo = 0, hi = 1;
    if ((s.yScale.flags & kScaleFixed) && s.yScale.maximum > s.yScale.minimum) {
      lo = s.yScale.minimum;
      hi = s.yScale.maximum;
    } else if (!s.values.empty()) {
      auto [mn, mx] = std::minmax_element(s.values.begin(), s.values.end());
      lo = *mn;
      hi = *mx;
      if (hi <= lo) hi = lo + 1;
    }
    const bool fixed = (s.yScale.flags & kScaleFixed) && s.yScale.maximum > s.yScale.minimum;
    yAxis_->setRange(lo, hi);
    yAxis_->setTickCount(s.yScale.divisions > 0 ? std::min(s.yScale.divisions + 1, 101) : 5);
    if (!fixed) yAxis_->applyNiceNumbers();  // a scale from the data gets round divisions
    yAxis_->setLabelFormat(s.yScale.wholeNumbers ? "%.0f" : "%g");
    const bool anyFlag = s.yScale.flags != 0;
    yAxis_->setGridLineVisible(!anyFlag || (s.yScale.flags & kScaleGrid));
    yAxis_->setLabelsVisible(!anyFlag || (s.yScale.flags & kScaleLabels));
  }

  int StyleOf(const ChartState& s, int series) const {
    if (series == 0 && s.firstStyle != 0) return s.firstStyle;
    return s.allStyle;
  }

  void Series(const ChartState& s) {
    // Series of the wrong kind or beyond the count go.
    for (size_t k = 0; k < series_.size(); ++k) {
      const bool marks = StyleOf(s, int(k)) == kStyleMarks;
      const bool isMarks = qobject_cast<QScatterSeries*>(series_[k]) != nullptr;
      if (int(k) >= s.series || marks != isMarks) {
        chart_->removeSeries(series_[k]);
        delete series_[k];
        series_[k] = nullptr;
      }
    }
    series_.resize(size_t(std::max(s.series, 0)), nullptr);
    plot_->lines.assign(series_.size(), PlotItem::Line{});
    const int columns = std::max(int(chart_->plotArea().width()), int(chart_->size().width()) - 80);
    std::vector<double> xs(size_t(std::max(s.points, 0))), ys(xs.size());
    for (int i = 0; i < s.points; ++i) xs[size_t(i)] = int(s.xValues.size()) > i ? s.xValues[size_t(i)] : i;
    for (int k = 0; k < s.series; ++k) {
      const bool marks = StyleOf(s, k) == kStyleMarks;
      QXYSeries*& ser = series_[size_t(k)];
      if (!ser) {
        if (marks) {
          auto* sc = new QScatterSeries(chart_);
          sc->setMarkerSize(6);
          sc->setBorderColor(Qt::transparent);
          ser = sc;
        } else {
          ser = new QLineSeries(chart_);
        }
        chart_->addSeries(ser);
        ser->attachAxis(xAxis_);
        ser->attachAxis(yAxis_);
      }
      for (int i = 0; i < s.points; ++i) {
        const size_t at = size_t(k) + size_t(i) * size_t(s.series);
        ys[size_t(i)] = at < s.values.size() ? s.values[at] : 0.0;
      }
      QPolygonF& pts = plot_->lines[size_t(k)].points;
      if (marks) {
        for (int i = 0; i < s.points; ++i)
          if (ys[size_t(i)] != 0.0) pts.append(QPointF(xs[size_t(i)], ys[size_t(i)]));
      } else {
        const std::vector<int> kept = ReduceToColumns(xs, ys, columns);
        pts.reserve(qsizetype(kept.size()));
        for (int i : kept) pts.append(QPointF(xs[size_t(i)], ys[size_t(i)]));
      }
      const QColor c = Colour(k < int(s.colours.size()) ? s.colours[size_t(k)] : k + 1);
      plot_->lines[size_t(k)].colour = c;
      plot_->lines[size_t(k)].marks = marks;
      if (marks) {
        auto* sc = static_cast<QScatterSeries*>(ser);
        if (sc->color() != c) sc->setColor(c);
      } else {
        QPen pen(c);
        pen.setWidth(1);
        if (ser->pen() != pen) ser->setPen(pen);
      }
      SetIfChanged<QAbstractSeries>(ser, &QAbstractSeries::name, &QAbstractSeries::setName,
                                    k < int(s.legend.size()) ? Qs(s.legend[size_t(k)]) : QString());
      if (ser->count() > 0) ser->clear();
    }
    plot_->Changed();
  }

  void Legend(const ChartState& s, double scale) {
    QLegend* l = chart_->legend();
    const bool visible = s.legendVisible != 0 && !s.legend.empty();
    if (l->isVisible() != visible) l->setVisible(visible);
    SetIfChanged(l, &QLegend::font, &QLegend::setFont, ElementFont(s, 2, scale));
    Qt::Alignment a = Qt::AlignRight;
    switch (s.legendPosition) {
      case 1: a = Qt::AlignBottom; break;
      case 2: a = Qt::AlignTop; break;
      case 3: a = Qt::AlignLeft; break;
      default: break;
    }
    if (l->alignment() != a) l->setAlignment(a);
  }

  void Texts(const ChartState& s, double scale) {
    for (QGraphicsSimpleTextItem* t : texts_) delete t;
    texts_.clear();
    if (s.texts.empty() || series_.empty() || !series_[0]) return;
    if (chart_->layout()) chart_->layout()->activate();
    for (const ChartState::Text& t : s.texts) {
      auto* item = new QGraphicsSimpleTextItem(Qs(t.text), chart_);
      item->setFont(ElementFont(s, 1, scale));
      item->setPos(chart_->mapToPosition(QPointF(t.x, t.y), series_[0]));
      texts_.push_back(item);
    }
  }

  QChart* chart_;
  QFont xTitleFont_;
  double xTitleScale_ = 1.0;
  QAbstractAxis* xAxis_ = nullptr;
  QValueAxis* xValueAxis_ = nullptr;  // the same axis (a category axis is a value axis)
  PlotItem* plot_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  bool xLabelled_ = false;
  std::vector<std::string> labelTexts_;
  std::vector<double> labelPlaces_;
  double labelStart_ = 0;
  std::vector<QXYSeries*> series_;
  std::vector<QGraphicsSimpleTextItem*> texts_;
};

// A chart off screen in a scene of its own, kept while its size stays.
class OffscreenChart {
 public:
  OffscreenChart(double w, double h) : size_(w, h) {
    chart_ = new QChart();
    scene_.addItem(chart_);
    chart_->resize(w, h);
    scene_.setSceneRect(0, 0, w, h);
    builder_ = std::make_unique<ChartBuilder>(chart_);
  }
  QSizeF Size() const { return size_; }
  void Render(const ChartState& state, QPainter& painter, const QRectF& target) {
    // The layout runs now, not at the next event: the texts it places are
    // those just given.
    builder_->Build(state, 1.0);
    if (chart_->layout()) chart_->layout()->activate();
    if (first_) {
      // The series again, now that the layout knows the plot's width.
      builder_->Build(state, 1.0);
      if (chart_->layout()) chart_->layout()->activate();
      first_ = false;
    }
    scene_.render(&painter, target, QRectF(QPointF(0, 0), size_));
  }

 private:
  QGraphicsScene scene_;
  QChart* chart_;
  std::unique_ptr<ChartBuilder> builder_;
  QSizeF size_;
  bool first_ = true;
};

class QtChartImpl : public Chart {
 public:
  QtChartImpl(WindowHandle window, int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    if (window) {
      chart_ = new QChart();
      view_ = new QChartView(chart_, window);
      view_->setObjectName("chart");
      view_->setFrameShape(QFrame::NoFrame);
      if (auto* main = qobject_cast<QMainWindow*>(window)) {
        if (QWidget* old = main->takeCentralWidget()) old->deleteLater();
        main->setCentralWidget(view_);
      } else {
        view_->setGeometry(0, 0, width_, height_);
      }
      view_->show();
      builder_ = std::make_unique<ChartBuilder>(chart_);
    }
  }
  ~QtChartImpl() override {
    if (view_) {
      if (auto* main = qobject_cast<QMainWindow*>(view_->parentWidget()); main && main->centralWidget() == view_)
        main->takeCentralWidget();
      delete view_.data();
    }
  }

  void Select() override {}
  void OpenData() override {
    const ChartState keep = state_;
    state_ = ChartState{};
    // The look stays; the data and texts go.
    for (int i = 0; i < 4; ++i) state_.fonts[i] = keep.fonts[i];
    state_.legendPosition = keep.legendPosition;
    state_.legendVisible = keep.legendVisible;
  }
  void SetValues(int points, int series, const std::vector<double>& values) override {
    state_.points = std::max(points, 0);
    state_.series = std::max(series, 0);
    state_.values = values;
    state_.values.resize(size_t(state_.points) * size_t(state_.series), 0.0);
  }
  void SetXValues(const std::vector<double>& x) override { state_.xValues = x; }
  void SetXLabels(const std::vector<std::string>& labels) override { state_.xLabels = labels; }
  void SetSeriesColours(const std::vector<int>& codes) override { state_.colours = codes; }
  void SetLegend(const std::vector<std::string>& labels) override { state_.legend = labels; }
  void SetMainTitle(const std::string& text) override { state_.mainTitle = text; }
  void SetXAxisTitle(const std::string& text) override { state_.xTitle = text; }
  void SetYAxisTitle(const std::string& text) override { state_.yTitle = text; }
  void SetXScale(const ChartScale& scale) override { state_.xScale = scale; }
  void SetYScale(const ChartScale& scale) override { state_.yScale = scale; }
  void SetFont(int element, const ChartFont& font) override {
    if (element >= 0 && element < 4) state_.fonts[element] = font;
  }
  void SetLegendLayout(int position, int visible, int, int, int) override {
    state_.legendPosition = position;
    state_.legendVisible = visible;
  }
  void TextAt(double x, double y, const std::string& text) override { state_.texts.push_back({x, y, text}); }
  void SetStyle(int option, int value) override {
    if (value != kStyleLines && value != kStyleMarks) return;
    if (option == kStyleAllSeries) state_.allStyle = value;
    else if (option == kStyleFirstSeries) state_.firstStyle = value;
  }
  void SetUp(int) override {}
  void Draw() override {
    if (!builder_) return;
    builder_->Build(state_, 1.0);
    view_->update();
  }
  QImage Copy(int) override {
    QImage image(int(width_), int(height_), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    Render(p, QRectF(0, 0, width_, height_), 96);
    p.end();
    if (QClipboard* clip = QApplication::clipboard()) clip->setImage(image);
    return image;
  }
  void Render(QPainter& painter, const QRectF& target, int dotsPerInch) override {
    // The chart is laid out at the target's size in pixels of 96 dots per
    // inch, so its texts keep their sizes in points whatever the target.
    const double perPixel = dotsPerInch > 0 ? dotsPerInch / 96.0 : 1.0;
    const double w = std::max(target.width() / perPixel, 1.0), h = std::max(target.height() / perPixel, 1.0);
    if (!offscreen_ || offscreen_->Size() != QSizeF(w, h)) offscreen_ = std::make_unique<OffscreenChart>(w, h);
    offscreen_->Render(state_, painter, target);
  }
  double Width() const override { return width_; }
  double Height() const override { return height_; }

 protected:
  int StartPrinting(WindowHandle owner) override {
    printer_ = ChoosePrinter(owner, false);
    if (!printer_) return -1;
    // The document carries the chart's title, or its window's caption.
    std::string name = state_.mainTitle;
    if (name.empty() && owner) name = Utf8ToCp1252(owner->window()->windowTitle().toStdString());
    if (!printer_->StartDocument(name) || !printer_->StartPage()) {
      // A printer (or file) that cannot be written is said, not taken for a cancel.
      ShowMessage(owner, PrintStartFailureText(*printer_));
      printer_->AbortDocument();
      printer_.reset();
      return 1;
    }
    return 0;
  }
  double PageWidth() override { return printer_ ? printer_->PageWidth() : 0; }
  double PageHeight() override { return printer_ ? printer_->PageHeight() : 0; }
  void PlaceOnPage(const ChartPlace& p) override { place_ = p; }
  void PrintPage() override {
    if (!printer_ || !printer_->Painter()) return;
    Render(*printer_->Painter(), QRectF(place_.left, place_.top, place_.right - place_.left, place_.bottom - place_.top),
           printer_->DotsPerInch());
  }
  void EndPrinting() override {
    if (!printer_) return;
    printer_->EndPage();
    printer_->EndDocument();
    printer_.reset();
  }

 private:
  double width_, height_;
  QChart* chart_ = nullptr;
  QPointer<QChartView> view_;
  std::unique_ptr<ChartBuilder> builder_;
  std::unique_ptr<OffscreenChart> offscreen_;
  ChartState state_;
  std::unique_ptr<PrinterContext> printer_;
  ChartPlace place_;
};

}  // namespace

std::unique_ptr<Chart> MakeQtChart(WindowHandle window, int width, int height) {
  return std::make_unique<QtChartImpl>(window, width, height);
}

}  // namespace kv
