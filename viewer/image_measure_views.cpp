// What the measuring clicks draw on the digital image window: texts, red
// crosses and ticks, rubber lines and the reference scale lines, all into
// the window's off-screen image, which the window then shows.
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/calibrations.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/services.h"

#include <QMainWindow>
#include <QPainter>

namespace kv {

namespace {

// Texts, crosses, ticks and lines go through one helper that paints into the window's persistent
// image and then asks for a repaint; with no window or an empty image it does nothing. What is
// drawn stays in that image until something paints over it, so handlers redraw the pictures to
// clear old marks. The table at the end hands these functions to the measuring handlers.
template <typename Draw>
void DrawOnImage(Draw draw) {
  QImage* img = ImageWindowImage();
  if (!img) return;
  {
    // The inner block ends the painter before the window is asked to show the image.
    QPainter p(img);
    draw(p, img->width(), img->height());
  }
  PresentImageWindow();
}

void ImageMeasureViewsRedrawAllWindows() { StepOrRefreshImages(-1, 0, CurrentImage); }

void WriteText(int x, int y, const std::string& text) {
  DrawOnImage([&](QPainter& p, int, int) {
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    // Qt places text by its baseline; adding the ascent makes y the top of the text.
    p.drawText(x, y + p.fontMetrics().ascent(), QString::fromStdString(Cp1252ToUtf8(text)));
  });
}

void WriteInstruction(const std::string& text) {
  DrawOnImage([&](QPainter& p, int, int H) {
    const QString t = QString::fromStdString(Cp1252ToUtf8(text));
    const QFontMetrics m = p.fontMetrics();
    // With a font height of 15 and H 300 the box covers rows 282 to 298, one row above the bottom
    // edge.
    const QRect box(1, H - m.height() - 3, m.horizontalAdvance(t) + 4, m.height() + 2);
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, t);
  });
}

void DrawCross(int x, int y, int arm) {
  DrawOnImage([&](QPainter& p, int, int) {
    p.setPen(QPen(Qt::red, 0));
    p.drawLine(x - arm, y, x + arm, y);
    p.drawLine(x, y - arm, x, y + arm);
  });
}

void DrawLine(int x1, int y1, int x2, int y2) {
  DrawOnImage([&](QPainter& p, int, int) {
    p.setPen(QPen(Qt::red, 0));
    p.drawLine(x1, y1, x2, y2);
  });
}

void DrawTick(int x, int y) {
  DrawOnImage([&](QPainter& p, int, int) {
    p.setPen(QPen(Qt::red, 0));
    p.drawLine(x, y - 4, x, y + 4);
  });
}

void DrawScaleLines(int row, int column) {
  DrawOnImage([&](QPainter& p, int W, int H) {
    p.setPen(QPen(Qt::black, 0));
    // Row 0 is a real line; only negative values skip it.
    if (row >= 0) p.drawLine(0, row, W, row);
    if (column >= 0) p.drawLine(column, 0, column, H);
  });
}

void CaptureMouse(bool on) {
  // The client view, not the outer window, handles the mouse, so the grab goes there and a drag
  // keeps reporting outside it.
  auto* w = qobject_cast<QMainWindow*>(ImageWindowHandle);
  if (!w || !w->centralWidget() || !w->isVisible()) return;
  if (on) w->centralWidget()->grabMouse();
  else w->centralWidget()->releaseMouse();
}

void ImageMeasureViewsMessage(const std::string& text) { ShowMessage(MainWindowHandle, text, ""); }

}  // namespace

// Filled by position, so the order must match MeasureDrawCalls; DrawTick and DrawScaleLines share
// a signature, and swapping them would still compile.
MeasureDrawCalls MeasureDrawing{ImageMeasureViewsRedrawAllWindows, WriteText,    DrawCross,    DrawLine,
                                DrawTick,         DrawScaleLines, CaptureMouse, ImageMeasureViewsMessage,
                                DrawCurrentCalibration, SelectCalibrationMarkerAt, WriteInstruction};

}  // namespace kv
