// The one design of the chart windows: a top-level window holding one chart
// made for its size, made again when a move or resize changes that size and
// drawn again after every move or resize, with a modeless dialog of its own
// (a pager, a control panel) placed below it. The close box runs the
// window's own close instead of destroying it.
#pragma once

#include "graphs/chart.h"
#include "platform/dialog.h"
#include "platform/settings_types.h"

#include <QMainWindow>

#include <functional>
#include <memory>

namespace kv {

class ChartWindow : public QMainWindow {
 public:
  // className is the window's object name (its class for scripts); changed
  // runs after each move or resize once the window is ready, closeBox at the
  // close box.
  ChartWindow(const char* className, std::function<void()> changed, std::function<void()> closeBox);
  std::unique_ptr<Chart> chart;
  bool ready = false;
  // A chart for the window's size.
  void MakeChart();
  // A new chart when the window's size differs from the chart's.
  void FitChart();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::function<void()> changed_, closeBox_;
};

// Places a window's dialog below it, left edges aligned, or (onBottomEdge)
// inside it with its bottom edge on the window's.
void PlaceDialogBelow(Dialog* dlg, QWidget* window, bool onBottomEdge);

// The window's outer rectangle as the options file keeps it.
SavedRect WindowSavedRect(QWidget* window);

}  // namespace kv
