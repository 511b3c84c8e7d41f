/*
 * Shows the certification comparison as a chart window with a modeless control dialog placed
 * beneath it. A button in the dialog changes CertComparison, relabels the buttons from that state
 * and calls DrawCertGraph, which fetches data and statistics afresh, so the state is the single
 * source of what is seen. The window pointer and the dialog pointer are shared by all functions
 * here and are tested before use, since either can be gone while the other remains. Closing the
 * window also deletes the section files, so a new job is needed before it can show them again.
 */
#include "graphs/cert_window.h"

#include "graphs/cert_compare.h"
#include "graphs/cert_sections.h"
#include "graphs/chart.h"
#include "graphs/chart_window.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/hooks.h"

#include <QPointer>

#include <algorithm>

namespace kv {

int32_t CertGraphWindowOpen = 0;

namespace {

const char* const kCertTitle = "Brellis Services Inc. Profile Data Comparison Graph";

constexpr int kFirstRunButton = 2345;  // runs 1..20: 2345..2364
constexpr int kReferenceButton = 2365, kSideButton = 2366, kSectionButton = 2367, kYRangeButton = 2368,
              kSaveButton = 2369, kPrintButton = 2370;
// Ids need to be unique only within one dialog: 2347 and 2348 are also the buttons of runs 3 and 4
// in the control dialog.
constexpr int kMinYEdit = 2347, kMaxYEdit = 2348;

// A QPointer turns null by itself when Qt destroys the widget, so testing it also covers a window
// deleted elsewhere.
QPointer<ChartWindow> g_cert_window_window;
// A plain pointer that nothing resets by itself: whoever destroys the dialog must null it, as the
// Close message and CloseCertGraphWindow do.
Dialog* g_control = nullptr;

void PlaceControl(bool onBottomEdge) { PlaceDialogBelow(g_control, g_cert_window_window.data(), onBottomEdge); }

// A size or move: a chart of the new size, the control dialog below, drawn again.
void CertWindowChanged() {
  // CloseCertGraphWindow empties the pointer before it restores and hides the window, so a size
  // change reported during closing ends here.
  if (!g_cert_window_window) return;
  g_cert_window_window->FitChart();
  PlaceControl(false);
  DrawCertGraph();
}

void CertWindowStoreRect(QWidget* w) { GraphOptions.profilerCertificationGraphWindowRect = WindowSavedRect(w); }

// Labels are derived from CertComparison alone, a star marking what is shown, so call this after
// every change of that state.
void LabelButtons(Dialog& dlg) {
  for (int k = 1; k <= kCertMaxRuns; ++k)
    dlg.SetText(kFirstRunButton + k - 1, Format(CertComparison.selected[size_t(k - 1)] == 1 ? "%d*" : "%d", k));
  dlg.SetText(kReferenceButton, CertComparison.reference == 1 ? "RF*" : "RF");
  dlg.SetText(kSideButton, CertComparison.side == 0 ? "LWP" : "RWP");
  dlg.SetText(kSectionButton, CertComparison.section == 0 ? "Smooth" : "Medium");
}

}  // namespace

WindowHandle CertGraphWindowHandle() { return g_cert_window_window.data(); }
Chart* CertGraphChart() { return g_cert_window_window ? g_cert_window_window->chart.get() : nullptr; }
Dialog* CertControlDialog() { return g_control; }

// Data and statistics are made before the chart is touched, so when either fails the last picture
// stays. The statistics must also come before the axis title that reports them.
int DrawCertGraph() {
  double minimum = 0.0, maximum = 0.0;
  CertYRange(minimum, maximum);
  CertChartData data;
  if (LoadCertGraphData(data) != 0) return 1;
  if (ComputeCertStatistics() != 0) return 1;
  if (!g_cert_window_window || !g_cert_window_window->chart) return 1;
  Chart& c = *g_cert_window_window->chart;
  c.Select();
  c.OpenData();
  // The values are interleaved by point: with 3 series, point 5 of series 1 (both counted from 0)
  // lies at 5 * 3 + 1 = 16.
  c.SetValues(data.points, data.series, data.values);
  c.SetUp(4);
  c.SetSeriesColours(data.colours);
  c.SetYScale({29, 10, 0, maximum, minimum});
  c.SetMainTitle(CertGraphTitle());
  c.SetXAxisTitle(CertStatisticsLine());
  c.SetYAxisTitle("Profile (mils)");
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  return 0;
}

int PrintCertGraph() {
  if (!g_cert_window_window || !g_cert_window_window->chart) return 1;
  g_cert_window_window->chart->Print(g_cert_window_window.data());
  return 0;
}

// Command 91 prints, as the control dialog's Print button does through this same function; other
// commands are ignored with 0.
int CertGraphCommand(int command) {
  if (!g_cert_window_window) return 0;
  if (command == 91) return PrintCertGraph();
  return 0;
}

// --- The Y range dialog.

const DialogTemplate& SensorTxdotFile3Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "SENSOR_TXDOT_FILE3";
    d.caption = "Profile Graph Y Range";
    d.width = 156;
    d.height = 64;
    d.controls.push_back({Ctl::Static, -1, "Minimum Y (mils)", 7, 9, 72, 9});
    d.controls.push_back({Ctl::Edit, kMinYEdit, "", 84, 7, 60, 12});
    d.controls.push_back({Ctl::Static, -1, "Maximum Y (mils)", 7, 25, 72, 9});
    d.controls.push_back({Ctl::Edit, kMaxYEdit, "", 84, 23, 60, 12});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 20, 44, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 80, 44, 50, 14});
    return d;
  }();
  return t;
}

bool SensorTxdotFile3DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // References into the options, so an accepted number is kept at once, even if the other is
  // refused and the dialog ends as Cancel without a redraw.
  double& lo = GraphOptions.profilerCertificationGraphMinimumYMils;
  double& hi = GraphOptions.profilerCertificationGraphMaximumYMils;
  if (msg == DlgMsg::Init) {
    dlg.SetText(kMinYEdit, Format("%.0lf", lo));
    dlg.SetText(kMaxYEdit, Format("%.0lf", hi));
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  if (id != kIdOk) return false;
  bool refused = false;
  if (!TakeCertValue(dlg, kMinYEdit, -5000.0, 5000.0, "ERROR. Invalid Min Y %.0lf", lo)) refused = true;
  if (!TakeCertValue(dlg, kMaxYEdit, -5000.0, 5000.0, "ERROR. Invalid Max Y %.0lf", hi)) refused = true;
  // Limits typed the wrong way round are exchanged: 300 and -200 become -200 to 300.
  if (lo > hi) std::swap(lo, hi);
  dlg.End(refused ? kIdCancel : kIdOk);
  return true;
}

// --- The control dialog.

const DialogTemplate& GraphTxdotTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_GRAPH_TXDOT";
    d.caption = "Profile Comparison";
    d.width = 312;
    d.height = 38;
    // Two rows of ten: k = 12 lands at x = 4 + 2 * 20 = 44 in the second row, y = 20. The starred
    // texts are replaced by LabelButtons on Init.
    for (int k = 0; k < kCertMaxRuns; ++k)
      d.controls.push_back({Ctl::Button, kFirstRunButton + k, Format("%d*", k + 1), 4 + (k % 10) * 20,
                            k < 10 ? 4 : 20, 18, 14});
    d.controls.push_back({Ctl::Button, kReferenceButton, "RF*", 208, 4, 24, 14});
    d.controls.push_back({Ctl::Button, kSideButton, "LWP", 236, 4, 30, 14});
    d.controls.push_back({Ctl::Button, kSectionButton, "Medium", 270, 4, 38, 14});
    d.controls.push_back({Ctl::Button, kYRangeButton, "Y Range", 208, 20, 36, 14});
    d.controls.push_back({Ctl::Button, kSaveButton, "Save", 248, 20, 28, 14});
    d.controls.push_back({Ctl::Button, kPrintButton, "Print", 280, 20, 28, 14});
    return d;
  }();
  return t;
}

bool GraphTxdotDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    LabelButtons(dlg);
    return true;
  }
  if (msg == DlgMsg::Close) {
    // The shared pointer is cleared before the dialog is destroyed, so no later placing or
    // relabelling reaches it; the chart window stays open.
    if (g_control == &dlg) g_control = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  CertComparisonState& s = CertComparison;
  if (id >= kFirstRunButton && id < kFirstRunButton + kCertMaxRuns) {
    const int k = id - kFirstRunButton + 1;
    // Buttons beyond the number of records do nothing, as no run stands behind them; run 1 can be
    // switched even with no records loaded.
    if (k == 1 || k <= RoadSectionCount) {
      int32_t& on = s.selected[size_t(k - 1)];
      on = on == 1 ? 0 : 1;
      LabelButtons(dlg);
      DrawCertGraph();
    }
    return true;
  }
  switch (id) {
    case kReferenceButton:
      // The reference can be switched only when the last job read one.
      if (s.referencePresent == 1) {
        s.reference = s.reference == 1 ? 0 : 1;
        LabelButtons(dlg);
        DrawCertGraph();
      }
      return true;
    case kSideButton:
      s.side = s.side == 0 ? 1 : 0;
      LabelButtons(dlg);
      DrawCertGraph();
      return true;
    case kSectionButton:
      s.section = s.section == 0 ? 1 : 0;
      LabelButtons(dlg);
      DrawCertGraph();
      return true;
    case kYRangeButton:
      if (RunModalDialog(MainWindowHandle, SensorTxdotFile3Template(), SensorTxdotFile3DlgProc) == kIdOk)
        DrawCertGraph();
      return true;
    case kSaveButton: SaveCertRunFiles(); return true;
    case kPrintButton: CertGraphCommand(91); return true;
    default: return false;
  }
}

// --- The window.

int CreateCertGraphWindow() {
  // After a new job an open window is reused. The job has cleared the selected runs, so the chart
  // and the labels must both be renewed.
  if (CertGraphWindowOpen == 1 && g_cert_window_window) {
    g_cert_window_window->raise();
    DrawCertGraph();
    if (g_control) LabelButtons(*g_control);
    return 0;
  }
  // A reference, so the default size set below goes into the options too.
  SavedRect& r = GraphOptions.profilerCertificationGraphWindowRect;
  // A rectangle never kept (or kept too small to be seen) takes a size of
  // its own; any other is used as it was kept.
  if (r.width < 10 || r.height < 10) r = {900, 460, 60, 60};
  auto* w = new ChartWindow("TXGraphWClass", CertWindowChanged, [] { CloseCertGraphWindow(); });
  if (!w) {
    ShowMessage(MainWindowHandle, "Can't create graph window");
    return 1;
  }
  w->setWindowTitle(kCertTitle);
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  // Set before show and MakeChart, because the size callback, PlaceControl and DrawCertGraph all
  // find the window through this pointer.
  g_cert_window_window = w;
  CertGraphWindowOpen = 1;
  w->show();
  w->MakeChart();
  // Owned by the graph from its first showing (KeepAboveWindow).
  g_control = CreateModelessDialog(w, GraphTxdotTemplate(), GraphTxdotDlgProc);
  PlaceControl(true);
  DrawCertGraph();
  w->ready = true;
  return 0;
}

// Drops the chart but leaves the window; drawing and printing then return 1.
int ReleaseCertGraphChart() {
  if (g_cert_window_window) g_cert_window_window->chart.reset();
  return 0;
}

void StoreCertGraphAtExit() {
  if (CertGraphWindowOpen != 1 || !g_cert_window_window) return;
  g_cert_window_window->ready = false;
  // Restored from maximised or minimised first, so that the stored rectangle is the normal one.
  g_cert_window_window->showNormal();
  CertWindowStoreRect(g_cert_window_window.data());
  DeleteCertTempFiles();
  ReleaseCertGraphChart();
}

// A second call finds the pointer empty and only resets the flag, which makes re-entry from the
// window's own close callback harmless.
int CloseCertGraphWindow() {
  if (!g_cert_window_window) {
    CertGraphWindowOpen = 0;
    return 0;
  }
  ChartWindow* w = g_cert_window_window;
  g_cert_window_window = nullptr;
  w->ready = false;
  w->chart.reset();
  w->showNormal();
  CertWindowStoreRect(w);
  CertGraphWindowOpen = 0;
  DeleteCertTempFiles();
  if (g_control) {
    Dialog* p = g_control;
    g_control = nullptr;
    DestroyDialog(p);
  }
  w->hide();
  // Deletion waits for the event loop, because this function can be running inside a callback of
  // the very window it closes.
  w->deleteLater();
  return 0;
}

}  // namespace kv
