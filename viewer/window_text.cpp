// A line of text written straight onto the off-screen image of the digital
// image window or of the line-scan window; the next drawing of the pictures
// paints over it.
#include "viewer/image_window.h"
#include "viewer/picture_windows.h"
#include "viewer/services.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace kv {

int WriteTextOnImageWindow(int window, const std::string& text) {
  QImage* image = window == 0 ? ImageWindowImage() : PictureWindowImage(PictureWindow::LineScan);
  WindowHandle handle = window == 0 ? ImageWindowHandle : LinescanWindowHandle;
  if (!image || !handle) return 1;
  {
    QPainter p(image);
    p.setFont(handle->font());
    // Black on white, as on either window's pictures.
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    const QFontMetrics fm(handle->font());
    p.drawText(10, image->height() / 2 + fm.ascent(), QString::fromStdString(text));
  }
  handle->update();
  for (QWidget* child : handle->findChildren<QWidget*>()) child->update();
  return 0;
}

}  // namespace kv
