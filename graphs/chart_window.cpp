/*
 * Reports a chart window's moves and resizes to a callback and remakes its chart when the size has
 * changed. The event handlers here don't touch the chart, so FitChart runs only when called from
 * elsewhere.
 */
#include "graphs/chart_window.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>

namespace kv {

ChartWindow::ChartWindow(const char* className, std::function<void()> changed, std::function<void()> closeBox)
    : changed_(std::move(changed)), closeBox_(std::move(closeBox)) {
  setObjectName(className);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void ChartWindow::MakeChart() {
  // The old chart goes before the new one is made, so the two never share this window.
  chart.reset();
  chart = kv::MakeChart(this, std::max(width(), 1), std::max(height(), 1));
}

void ChartWindow::FitChart() {
  if (!chart || chart->Width() != std::max(width(), 1) || chart->Height() != std::max(height(), 1)) MakeChart();
}

void ChartWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (ready && changed_) changed_();
}

void ChartWindow::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (ready && changed_) changed_();
}

void ChartWindow::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps Qt from closing the window; closeBox_ decides what happens.
  e->ignore();
  if (closeBox_) closeBox_();
}

void PlaceDialogBelow(Dialog* dlg, QWidget* window, bool onBottomEdge) {
  if (!dlg || !window) return;
  const Rect w = WindowRectOf(window);
  Rect p = dlg->WindowRect();
  p.left = w.left;
  p.top = onBottomEdge ? w.top + w.height - p.height : w.top + w.height;
  // On the screen, and above the window it pages.
  p = KeptOnScreen(p);
  dlg->Move(p.left, p.top);
  KeepAboveWindow(dlg->Window(), window);
}

SavedRect WindowSavedRect(QWidget* window) {
  const Rect o = WindowRectOf(window);
  return {o.width, o.height, o.left, o.top};
}

}  // namespace kv
