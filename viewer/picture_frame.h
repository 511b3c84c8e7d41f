// The Qt frame shared by the line-scan, back-view and crack windows: a
// top-level window whose client area keeps the off-screen image that the
// renderers paint into and every paint shows. The window files give the
// frame their handlers; nothing outside the viewer sees these classes.
#pragma once

#include "platform/settings_types.h"
#include "viewer/services.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace kv {

class PictureView : public QWidget {
 public:
  PictureView();
  QImage image;
  // The image follows the client size; what it held stays at its top left.
  void EnsureSize();

  std::function<void(QMouseEvent*)> pressed, moved, released;
  std::function<void(QWheelEvent*)> wheeled;
  std::function<void(QKeyEvent*)> keyed;
  // Called before the image is shown (the magnifier's trail repair).
  std::function<void()> beforePaint;
  // Drawn over the shown image (the distress overlay of the line scan).
  std::function<void(QPainter&, qint64)> overlay;
  std::function<void()> resized;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

class PictureFrame : public QMainWindow {
 public:
  PictureFrame(const char* className, const char* title, Qt::WindowFlags flags);
  PictureView* view;
  std::function<void()> closed;
  std::function<void()> movedOrSized;
  std::function<void()> activatedByClick;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent*) override;
  bool event(QEvent* e) override;
};

// Makes a frame at a rectangle (screen left, top; client width, height).
PictureFrame* MakePictureFrame(const char* className, const char* title, Qt::WindowFlags flags, Rect r);
// Places a window so that its outer rectangle (frame included, as the saved
// rectangles are) is r; before the first show the frame is not known and
// the client takes r.
void SetFrameRect(QWidget* w, Rect r);
// Shows the line-scan window; the first time also at its saved rectangle.
void ShowLinescanFrame();
// Stores the frame's normal rectangle into a setting, hides it and lets it go.
void DismissPictureFrame(QPointer<PictureFrame>& frame, SavedRect& saved);
// The frames of the three windows (null while closed).
PictureFrame* LinescanFrame();
PictureFrame* BackViewFrame();
PictureFrame* CrackFrame();
// The crack window, when open, takes its place beside the line-scan window.
void PlaceCrackWindowBesideLinescan();
// Sets a control of the control panel when the panel is open.
void SetPanelControlText(int id, const char* text);

}  // namespace kv
