/*
 * Shows a text report in a scrolling window and prints it. CreatePreviewWindow loads the report
 * file into PreviewLines, ScrollPreview moves the top line there, and Redraw paints from that line
 * into an off-screen picture which paintEvent copies to the window. Vertical scrolling therefore
 * takes two steps, ScrollPreview and then Redraw, while horizontal scrolling only shifts the copy.
 * The report file has to be handed over with SetPreviewReportFile before the window is created, or
 * there is nothing to show.
 */
#include "rating/preview_window.h"

#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "rating/settings.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace kv {

PreviewText PreviewLines;
int32_t PreviewPitch = 9;
int32_t PreviewWindowOpen = 0;
WindowHandle PreviewWindowHandle = nullptr;

namespace {

// Owned here once SetPreviewReportFile has moved it in. ClosePreviewWindow and PrintPreview remove
// it; CloseWindowOnly does not.
ScratchFile ReportFile;

// Closes the window only; its report file stays.
void CloseWindowOnly();

QFont PreviewFont() {
  // Each character stands at its own column, pitch pixels apart: the face
  // is one whose widest letters stay within that pitch, a pixel apart.
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The largest size that fits wins. At a pitch of 9 both letters must be at most 8 pixels wide;
  // if no size fits, the loop ends with 6 pixels set.
  for (int px = 16; px >= 6; --px) {
    f.setPixelSize(px);
    const QFontMetrics fm(f);
    if (std::max(fm.horizontalAdvance(QLatin1Char('W')), fm.horizontalAdvance(QLatin1Char('M'))) < PreviewPitch)
      break;
  }
  return f;
}

// The width the lines take: the longest line at the pitch, and a pitch to spare.
int LinesWidth() {
  size_t longest = 0;
  for (const std::string& line : PreviewLines.lines) longest = std::max(longest, line.size());
  // 80 characters at pitch 9 take 81 * 9 = 729 pixels. With no lines the result is still one
  // pitch, so a picture made from it is never of zero width.
  return int(longest + 1) * std::max(1, int(PreviewPitch));
}

QSize ScreenSize() {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {1280, 1024};
}

class PreviewWindow : public QMainWindow {
 public:
  PreviewWindow() {
    setObjectName("PreviewWClass");
    setWindowTitle("Preview Print Report");
    // The window is deleted by CloseWindowOnly, not by Qt on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    surface = QImage(ScreenSize(), QImage::Format_RGB32);
    surface.fill(Qt::white);
    bar = new QScrollBar(Qt::Vertical, this);
    // actionTriggered reports what the user did, which ScrollAction needs to tell a line step from
    // a page step or a drag; valueChanged would give only a number.
    connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { ScrollAction(action); });
    across = new QScrollBar(Qt::Horizontal, this);
    across->setObjectName("PreviewAcross");
    // The picture already holds the lines at full width, so a repaint is enough and no Redraw is
    // needed.
    connect(across, &QScrollBar::valueChanged, this, [this] { update(); });
  }

  QImage surface;
  QScrollBar* bar = nullptr;
  // Lines wider than the window scroll across.
  QScrollBar* across = nullptr;

  void Redraw() {
    // The picture holds the longest line whole, however narrow the screen.
    const QSize screen = ScreenSize();
    // The picture only grows here. A line of 299 characters at pitch 9 needs 2700 pixels, so on a
    // screen 1920 wide a new picture replaces the first one.
    if (surface.width() < LinesWidth()) {
      surface = QImage(QSize(LinesWidth(), screen.height()), QImage::Format_RGB32);
      surface.fill(Qt::white);
    }
    PaintPreviewLines(surface);
    const int n = int(PreviewLines.lines.size());
    {
      // The bar counts top lines, 0 to n - 1, so the last line can be scrolled up to the top.
      // PreviewLines.top is the master value and the bar follows it, with signals blocked during
      // the update.
      const QSignalBlocker block(bar);
      bar->setRange(0, std::max(0, n - 1));
      bar->setValue(PreviewLines.top);
    }
    PlaceBars();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Below the menu bar, shifted by the horizontal scroll.
    QPainter p(this);
    p.setClipRect(View());
    // A scroll value of 90 draws the picture from x = -90, which hides ten columns at pitch 9; the
    // clip keeps the rest off the menu and the bars.
    p.drawImage(View().left() - across->value(), View().top(), surface);
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    PlaceBars();
  }
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_PageUp: ScrollPreview(PreviewScroll::PageUp); break;
      case Qt::Key_PageDown: ScrollPreview(PreviewScroll::PageDown); break;
      case Qt::Key_Home: ScrollPreview(PreviewScroll::Top); break;
      case Qt::Key_End: ScrollPreview(PreviewScroll::Bottom); break;
      case Qt::Key_Up: ScrollPreview(PreviewScroll::LineUp); break;
      case Qt::Key_Down: ScrollPreview(PreviewScroll::LineDown); break;
      // Left and Right leave without Redraw, since the bar's valueChanged already asks for a
      // repaint.
      case Qt::Key_Left: across->triggerAction(QAbstractSlider::SliderPageStepSub); return;
      case Qt::Key_Right: across->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
      default: QMainWindow::keyPressEvent(e); return;
    }
    Redraw();
  }
  void wheelEvent(QWheelEvent* e) override {
    // Qt counts 120 per wheel notch, so 240 moves two lines and anything under 120 moves none.
    const int notches = e->angleDelta().y() / 120;
    for (int k = 0; k < std::abs(notches); ++k)
      ScrollPreview(notches > 0 ? PreviewScroll::LineUp : PreviewScroll::LineDown);
    Redraw();
  }
  void closeEvent(QCloseEvent* e) override {
    // The event is ignored so that Qt does not hide the window itself: CloseWindowOnly must first
    // read its place.
    e->ignore();
    ClosePreviewWindow();
  }

 private:
  int MenuHeight() const { return menuBar() && menuBar()->isVisible() ? menuBar()->height() : 0; }
  // The part of the window the picture shows in: below the menu, left of
  // the vertical bar and above the horizontal one when it is needed.
  QRect View() const {
    const int top = MenuHeight();
    const int right = width() - bar->sizeHint().width();
    const int bottom = across->isVisible() ? height() - across->sizeHint().height() : height();
    return QRect(0, top, std::max(0, right), std::max(0, bottom - top));
  }
  void PlaceBars() {
    const int top = MenuHeight();
    const int w = bar->sizeHint().width(), h = across->sizeHint().height();
    const int wide = LinesWidth();
    across->setVisible(wide > width() - w);
    bar->setGeometry(width() - w, top, w, height() - top - (across->isVisible() ? h : 0));
    across->setGeometry(0, height() - h, width() - w, h);
    const int shown = View().width();
    across->setRange(0, std::max(0, wide - shown));
    across->setPageStep(std::max(1, shown));
    across->setSingleStep(std::max(1, int(PreviewPitch)));
  }
  void ScrollAction(int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: ScrollPreview(PreviewScroll::LineUp); break;
      case QAbstractSlider::SliderSingleStepAdd: ScrollPreview(PreviewScroll::LineDown); break;
      case QAbstractSlider::SliderPageStepSub: ScrollPreview(PreviewScroll::PageUp); break;
      case QAbstractSlider::SliderPageStepAdd: ScrollPreview(PreviewScroll::PageDown); break;
      case QAbstractSlider::SliderToMinimum: ScrollPreview(PreviewScroll::Top); break;
      case QAbstractSlider::SliderToMaximum: ScrollPreview(PreviewScroll::Bottom); break;
      // While actionTriggered is being sent, sliderPosition is already the new place but value is
      // still the old one.
      case QAbstractSlider::SliderMove: ScrollPreview(PreviewScroll::Thumb, bar->sliderPosition()); break;
      default: return;
    }
    Redraw();
  }
};

QPointer<PreviewWindow> g_window;

}  // namespace

// A carriage return and a line feed each end a line, so "A\r\nB" gives "A", an empty line and "B".
// Empty input gives one empty line.
std::vector<std::string> PreviewLinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  auto keep = [&] {
    // Lines past the capacity are dropped, and a longer line is cut to its first 299 bytes.
    if (lines.size() < kPreviewLineCapacity) lines.push_back(line.size() > kPreviewLineLimit ? line.substr(0, kPreviewLineLimit) : line);
    line.clear();
  };
  for (char c : bytes) {
    if (c == 26) break;  // Ctrl-Z ends the file
    if (c == '\r' || c == '\n') {
      keep();
      continue;
    }
    line += c;
  }
  keep();  // the text after the last line end, empty or not
  return lines;
}

void SetPreviewReportFile(ScratchFile file) { ReportFile = std::move(file); }

const std::string& PreviewReportFile() { return ReportFile.path(); }

void LoadPreviewFile() {
  // Cleared before the read, so a failed read leaves an empty list and not the previous report.
  PreviewLines = {};
  std::string bytes;
  if (!ReportFile.ok() || !ReadWholeFile(ReportFile.path(), bytes)) return;
  PreviewLines.lines = PreviewLinesOf(bytes);
}

// Moves the top line only; the caller redraws. A page is 10 lines whatever the window's height:
// with 25 lines and top 20, PageDown reaches 30 and is clamped to 24. An empty list returns early
// because the clamp needs n - 1 to be at least 0.
void ScrollPreview(PreviewScroll action, int32_t thumb) {
  const int32_t n = int32_t(PreviewLines.lines.size());
  if (n == 0) return;
  int64_t top = PreviewLines.top;
  switch (action) {
    case PreviewScroll::LineUp: top -= 1; break;
    case PreviewScroll::LineDown: top += 1; break;
    case PreviewScroll::PageUp: top -= 10; break;
    case PreviewScroll::PageDown: top += 10; break;
    case PreviewScroll::Top: top = 0; break;
    case PreviewScroll::Bottom: top = n - 1; break;
    case PreviewScroll::Thumb: top = thumb; break;
  }
  PreviewLines.top = int32_t(std::clamp<int64_t>(top, 0, n - 1));
}

void PaintPreviewLines(QImage& surface) {
  if (surface.isNull()) return;
  QPainter p(&surface);
  p.setFont(PreviewFont());
  const QFontMetrics fm(p.font());
  const int h = std::max(1, fm.height());
  const int height = surface.height();
  p.fillRect(surface.rect(), Qt::white);
  p.setPen(Qt::black);
  p.drawText(0, fm.ascent(), QString::fromStdString(Cp1252ToUtf8(std::string(17, ' ') + PrinterData.title)));
  // The title takes the first row and the second stays blank, so with a row height of 16 the lines
  // start at y = 32.
  int y = 2 * h;
  const auto& lines = PreviewLines.lines;
  for (size_t k = size_t(std::max(0, PreviewLines.top)); k < lines.size() && y < height; ++k) {
    const std::string& line = lines[k];
    for (size_t c = 0; c < line.size(); ++c) {
      if (line[c] == ' ') continue;
      // One byte is one character in code page 1252, so each can be converted alone and placed by
      // its index: column 10 at pitch 9 stands at x = 90.
      p.drawText(int(c) * PreviewPitch, y + fm.ascent(),
                 QString::fromStdString(Cp1252ToUtf8(std::string(1, line[c]))));
    }
    y += h;
  }
}

const QImage* PreviewSurface() { return g_window ? &g_window->surface : nullptr; }

int CreatePreviewWindow() {
  // ClosePreviewWindow would not do here, as it removes the report file that is about to be
  // loaded.
  CloseWindowOnly();
  SavedRect r = RatingOptions.printPreviewWindowRect;
  if (r.width < 1) r.width = 100;
  if (r.height < 1) r.height = 100;
  if (r.y < 1) r.y = 100;
  if (r.x < 1) r.x = 100;
  auto* w = new PreviewWindow();
  if (!w) {
    ShowMessage(MainWindowHandle, "Can't create report preview window");
    return 1;
  }
  BuildMenuBar(w, {{"Print", {{kPreviewPrintCommand, "Print"}}}}, [](int id) {
    if (id == kPreviewPrintCommand) PrintPreview();
  });
  // Set before maximizing, so that this is the place showNormal returns to in RememberPreviewRect.
  SetWindowRect(w, Rect{r.x, r.y, r.width, r.height});
  g_window = w;
  PreviewWindowHandle = w;
  PreviewLines = {};
  LoadPreviewFile();
  w->showMaximized();
  PreviewWindowOpen = 1;
  // Comes after the show, because PlaceBars asks isVisible, which is false for a child of a hidden
  // window.
  w->Redraw();
  return 0;
}

// A maximized window is restored first, so the settings get its normal size and not the screen's.
// It works only while g_window and PreviewWindowOpen are still set.
void RememberPreviewRect() {
  if (!g_window || PreviewWindowOpen != 1) return;
  if (g_window->isMaximized()) g_window->showNormal();
  const Rect o = WindowRectOf(g_window.data());
  RatingOptions.printPreviewWindowRect = {o.width, o.height, o.left, o.top};  // width, height, x, y
}

void ClosePreviewWindow() {
  CloseWindowOnly();
  ReportFile.Remove();
}

namespace {

// The place is saved before the globals are cleared, since RememberPreviewRect tests them.
// deleteLater waits for the event loop because this may run inside the window's own closeEvent.
void CloseWindowOnly() {
  if (!g_window) return;
  RememberPreviewRect();
  PreviewWindow* w = g_window.data();
  g_window = nullptr;
  PreviewWindowHandle = nullptr;
  PreviewWindowOpen = 0;
  PreviewLines = {};
  w->hide();
  w->deleteLater();
}

}  // namespace

void PrintPreview() {
  const WindowHandle owner = g_window ? static_cast<WindowHandle>(g_window.data()) : MainWindowHandle;
  ShowMessage(owner, "NOTE: Make sure printer is ready.");
  if (!ReportFile.ok()) return;
  const std::string path = ReportFile.path();
  if (CountReportFileRecords(path) <= 0) return;
  // The report's first line heads every printed page; the pages print the
  // lines after it.
  std::string bytes;
  ReadWholeFile(path, bytes);
  const size_t cr = bytes.find('\r');
  // "Road\rA\rB" gives the heading "Road" and the body "A\rB". Without a carriage return, the text
  // up to the limit is the heading and the body is empty.
  PrintColumnTitles = bytes.substr(0, std::min(cr, kPrintColumnTitlesLimit));
  // The pages print from a file of their own beside "tmp.prt", gone afterwards.
  ScratchFile body(DataPath + "tmp.prt");
  body.Replace(cr == std::string::npos ? std::string() : bytes.substr(cr + 1));
  PrinterData.pageNumber = 1;
  // Any dialog result but 0 skips the printing, yet both files are still removed below. The window
  // goes on showing its lines, which are held in memory.
  if (body.ok() && RunPrinterDataDialog(owner) == 0) {
    PrinterData.columntitleFlag = 1;
    PrintReportWithLayout(owner, body.path(), false, 1);
  }
  body.Remove();
  ReportFile.Remove();
}

}  // namespace kv
