/*
 * Shows one transverse profile at a time as a line chart, chosen either by the image on show or by
 * the pager's position in the image index. Both ways load the profile into shared arrays and end
 * in DrawLoadedProfile, which builds the titles and hands the points to the chart. The text batch
 * and the save function read those same arrays, so they give what was drawn last. The window has
 * to be open before commands or the pager do anything, and closing it takes the pager down too and
 * keeps the window's rectangle in the graph options.
 */
#include "graphs/transverse_window.h"

#include "graphs/chart.h"
#include "graphs/chart_window.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "viewer/location_status.h"
#include "viewer/services.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace kv {

int32_t InoGraphWindowOpen = 0;
// Lets DrawInoProfileAtImage skip a profile that is already on the chart; setting image to -1
// forces the next draw.
InoDrawnImage InoLastDrawn;
// Rewritten at each draw by InoBottomTitle and read by the text batch; in inches even when the
// chart shows millimetres.
std::array<std::string, 2> InoRutTexts{"NA", "NA"};

namespace {

const char* const kInoTitle = "Brellis Services Inc. Transverse Profile Graph";

// A QPointer turns null by itself when Qt destroys the window, so a null test is enough before
// each use.
QPointer<ChartWindow> g_transverse_window_window;
// A plain pointer, unlike the window's: whoever destroys the pager has to clear it, or
// OpenTransverseProfilePager would take it for open.
Dialog* g_transverse_window_pager = nullptr;

void PlacePager(bool onBottomEdge) { PlaceDialogBelow(g_transverse_window_pager, g_transverse_window_window.data(), onBottomEdge); }

// A size or move: a chart of the new size, drawn again; the pager follows.
void Changed() {
  if (!g_transverse_window_window) return;
  g_transverse_window_window->FitChart();
  // The image has not changed, so without this the draw below would return early and leave the
  // resized chart undrawn.
  InoLastDrawn.image = -1;
  DrawInoProfileAtImage();
  PlacePager(false);
}

void TransverseWindowStoreRect(QWidget* w, SavedRect& r) { r = WindowSavedRect(w); }

bool Metric() { return GraphOptions.transverseProfileGraphOptionsMetric != 0; }

// Draws the profile loaded (loaded 0: none, a flat line without ruts).
int DrawLoadedProfile(bool loaded) {
  const bool metric = Metric();
  std::array<float, 2> depths = InoRutDepths;
  if (!loaded) {
    // The lift is where zero depth lies on the chart, so this gives a flat line at zero. The
    // depths of -9 are below 0 and therefore read "NA" in the title.
    TransverseDisplayProfile.fill(InoDisplayOffset(metric));
    depths = {-9.0f, -9.0f};
  }
  // Built before the chart is checked, so InoRutTexts matches the profile even when there is no
  // chart and the function returns 1.
  const std::string title =
      InoBottomTitle(LocationStatusLine2, depths, InoSideStatus, metric, InoRutTexts);
  if (!g_transverse_window_window || !g_transverse_window_window->chart) return 1;
  Chart& c = *g_transverse_window_window->chart;
  c.Select();
  c.OpenData();
  c.SetValues(kInoDisplayPoints, 1,
              std::vector<double>(TransverseDisplayProfile.begin(), TransverseDisplayProfile.end()));
  c.SetSeriesColours({9, 12, 10, 9});
  c.SetFont(1, {2, 32, 400});
  // The limits are not converted: they count in the unit shown, maximum first.
  c.SetYScale({29, 10, 0, GraphOptions.transverseProfileGraphOptionsYAxisMaximum,
               GraphOptions.transverseProfileGraphOptionsYAxisMinimum});
  c.SetMainTitle(LocationStatusLine1);
  c.SetXAxisTitle(title);
  c.SetYAxisTitle(metric ? "mm" : "Inches");
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  return 0;
}

int32_t TransverseWindowIndexImage(int32_t k) {
  // The count and the vector are separate variables, so k is checked against both; -1 stands for
  // no image.
  if (k < 0 || k >= InoImageIndexCount || k >= int32_t(InoImageIndex.size())) return -1;
  return InoImageIndex[size_t(k)];
}

}  // namespace

std::string InoBottomTitle(const std::string& offsetText, const std::array<float, 2>& depths,
                           const std::array<int32_t, 2>& status, bool metric, std::array<std::string, 2>& texts) {
  texts = {"NA", "NA"};
  std::string out;
  for (int s = 0; s < 2; ++s) {
    const float d = depths[size_t(s)];
    // Tested in inches whatever the unit shown. Depths of exactly 0 and 0.99 still count as ruts,
    // and the -9 of a missing profile does not.
    const bool na = d < 0.0f || d > 0.99f;
    const bool good = status[size_t(s)] == 1000;
    const long st = status[size_t(s)];
    if (!na) texts[size_t(s)] = Format("%.2f", double(d));
    // Only the title is converted: a left depth of 0.5 in with metric on reads "LWP Rut:12.7mm",
    // while texts[0] stays "0.50". With a status of 3, "(3)" follows the depth.
    const double shown = metric ? double(d) * 25.4 : double(d);
    if (s == 0) {
      const char* o = offsetText.c_str();
      if (!metric) {
        if (good) out += na ? Format("%s  LWP Rut:NA   ", o) : Format("%s  LWP Rut:%.2fin   ", o, shown);
        else out += na ? Format("%s  LWP Rut:NA  (%ld)    ", o, st) : Format("%s  LWP Rut:%.2fin  (%ld)    ", o, shown, st);
      } else {
        if (good) out += na ? Format("%s  LWP Rut:NA     ", o) : Format("%s  LWP Rut:%.1fmm     ", o, shown);
        else out += na ? Format("%s  LWP Rut:NA   (%ld)     ", o, st) : Format("%s  LWP Rut:%.1fmm   (%ld)     ", o, shown, st);
      }
    } else {
      if (!metric) {
        if (good) out += na ? std::string("RWP Rut:NA   ") : Format("RWP Rut:%.2fin  ", shown);
        else out += na ? Format("RWP Rut:NA  (%ld)     ", st) : Format("RWP Rut:%.2fin  (%ld)     ", shown, st);
      } else {
        if (good) out += na ? std::string("RWP Rut:NA ") : Format("RWP Rut:%.1fmm ", shown);
        else out += na ? Format("RWP Rut:NA  (%ld)", st) : Format("RWP Rut:%.1fmm  (%ld)", shown, st);
      }
    }
  }
  return out;
}

WindowHandle InoGraphWindowHandle() { return g_transverse_window_window.data(); }
// The chart can be gone while the window still exists, after CloseInoGraphChart, so callers have
// to expect null in that case too.
Chart* InoGraphChart() { return g_transverse_window_window ? g_transverse_window_window->chart.get() : nullptr; }
Dialog* InoPageDialog() { return g_transverse_window_pager; }

int DrawInoProfileAtImage() {
  // The set is compared as well, since the same image number can occur in another set.
  if (CurrentImage == InoLastDrawn.image && CurrentSet == InoLastDrawn.set) return 0;
  // Noted before loading, so an image without a profile is not loaded again at each call; its flat
  // line stays.
  InoLastDrawn = {CurrentImage, CurrentSet};
  LoadInoImageIndex(CurrentSet, 0);
  const bool loaded = LoadInoTransverseProfile(CurrentSet, CurrentImage, 0, 1) == 0;
  return DrawLoadedProfile(loaded);
}

// Takes the profile at InoProfileIndex, passing -1 in place of an image, and draws each time it is
// called, without the InoLastDrawn test.
int DrawInoProfileAtIndex() {
  LoadInoImageIndex(CurrentSet, 0);
  const bool loaded = LoadInoTransverseProfile(CurrentSet, -1, InoProfileIndex, 1) == 0;
  return DrawLoadedProfile(loaded);
}

// Command 90 draws by image and 96 by index; without a window, or for another command, nothing
// happens and the result is 0.
int InoGraphCommand(int command) {
  if (!g_transverse_window_window) return 0;
  switch (command) {
    case 90: return DrawInoProfileAtImage();
    case 96: return DrawInoProfileAtIndex();
    default: return 0;
  }
}

// --- The options dialog.

const DialogTemplate& SensorGraphsInoTemplate() {
  // Built at the first call and kept, so the returned reference stays valid for the whole run.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_SENSOR_GRAPHS_INO";
    d.caption = "Transverse Profile Graph Options";
    d.width = 150;
    d.height = 78;
    d.controls.push_back({Ctl::CheckBox, 2212, "Metric (mm)", 7, 7, 80, 10});
    d.controls.push_back({Ctl::Static, -1, "Y Axis Min", 7, 24, 54, 9});
    d.controls.push_back({Ctl::Edit, 2213, "", 66, 22, 60, 12});
    d.controls.push_back({Ctl::Static, -1, "Y Axis Max", 7, 40, 54, 9});
    d.controls.push_back({Ctl::Edit, 2214, "", 66, 38, 60, 12});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 20, 58, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 80, 58, 50, 14});
    return d;
  }();
  return t;
}

bool SensorGraphsInoDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  GraphSettings& o = GraphOptions;
  if (msg == DlgMsg::Init) {
    dlg.SetCheck(2212, o.transverseProfileGraphOptionsMetric != 0);
    dlg.SetText(2213, Format("%lf", o.transverseProfileGraphOptionsYAxisMinimum));
    dlg.SetText(2214, Format("%lf", o.transverseProfileGraphOptionsYAxisMaximum));
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    // The options change only on OK, so Cancel leaves them as they were. Nothing is redrawn here:
    // the dialog runs before the window is created, whose first draw then uses the new values.
    o.transverseProfileGraphOptionsMetric = dlg.IsChecked(2212) ? 1 : 0;
    o.transverseProfileGraphOptionsYAxisMinimum = ParseDouble(dlg.GetText(2213, 9));
    o.transverseProfileGraphOptionsYAxisMaximum = ParseDouble(dlg.GetText(2214, 9));
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

// --- The pager.

const DialogTemplate& GraphPageInoTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_GRAPH_PAGE_INO";
    d.caption = "Page";
    d.width = 64;
    d.height = 22;
    d.controls.push_back({Ctl::Button, 2366, "<<", 4, 4, 26, 14});
    d.controls.push_back({Ctl::Button, 2367, ">>", 34, 4, 26, 14});
    return d;
  }();
  return t;
}

bool GraphPageInoDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) return true;
  if (msg == DlgMsg::Close) {
    // Cleared before the dialog is destroyed, so that no other function finds a dangling pager.
    if (g_transverse_window_pager == &dlg) g_transverse_window_pager = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == 2367) InoPageForward();
  else if (id == 2366) InoPageBack();
  else return false;
  return true;
}

void InoPageForward() {
  // With no images the upper bound below would be -1, under the lower bound of 0, which std::clamp
  // does not allow.
  if (InoImageIndexCount <= 0) return;
  // Never past the last profile.
  InoProfileIndex = std::clamp(InoProfileIndex + 1, 0, InoImageIndexCount - 1);
  const int32_t image = TransverseWindowIndexImage(InoProfileIndex);
  const bool haveRecord = CurrentRecord >= 0 && CurrentRecord < RoadSectionCount;
  const int32_t next = RecordBoundaryMarks.forward.image;
  // At the record's end, paging wraps to its start: with images 100 to 200, reaching 200 shows
  // image 100. Otherwise, an image at or past the forward mark is shown through
  // DisplayImagesAtImage, and any image before it changes only the location text and the graph.
  if (haveRecord && image >= RoadSectionTable[size_t(CurrentRecord)].EndImage) {
    DisplayImagesAtImage(RoadSectionTable[size_t(CurrentRecord)].StartImage, 0, CurrentSet, 0);
  } else if (next > 0 && image >= next) {
    DisplayImagesAtImage(image, 0, CurrentSet, 0);
  } else {
    // Comes before the draw, because the chart takes its titles from the location status lines.
    FormatLocationStatus(CurrentRecord, image);
    InoGraphCommand(96);
  }
}

// The mirror of InoPageForward: reaching the record's start image shows its end image, and the
// back mark is tested with "at or before". At index 0 the clamp keeps the position where it is.
void InoPageBack() {
  if (InoImageIndexCount <= 0) return;
  InoProfileIndex = std::clamp(InoProfileIndex - 1, 0, InoImageIndexCount - 1);
  const int32_t image = TransverseWindowIndexImage(InoProfileIndex);
  const bool haveRecord = CurrentRecord >= 0 && CurrentRecord < RoadSectionCount;
  const int32_t prev = RecordBoundaryMarks.back.image;
  if (haveRecord && image <= RoadSectionTable[size_t(CurrentRecord)].StartImage) {
    DisplayImagesAtImage(RoadSectionTable[size_t(CurrentRecord)].EndImage, 0, CurrentSet, 0);
  } else if (prev > 0 && image <= prev) {
    DisplayImagesAtImage(image, 0, CurrentSet, 0);
  } else {
    FormatLocationStatus(CurrentRecord, image);
    InoGraphCommand(96);
  }
}

int OpenTransverseProfilePager() {
  // Returns 1 when a pager is already open or there is no window to put it under.
  if (g_transverse_window_pager || !g_transverse_window_window) return 1;
  // Owned by its window from its first showing (KeepAboveWindow).
  g_transverse_window_pager =
      CreateModelessDialog(g_transverse_window_window.data(), GraphPageInoTemplate(), GraphPageInoDlgProc);
  PlacePager(true);
  FormatLocationStatus(CurrentRecord, CurrentImage);
  return 0;
}

// --- The window.

int OpenTransverseProfileWindow(int skipDialog) {
  // An open window is left as it is, without showing the options dialog again.
  if (InoGraphWindowOpen == 1 && g_transverse_window_window) return 0;
  if (skipDialog == 0) {
    // Any answer but OK cancels the opening, before a window exists.
    if (RunModalDialog(MainWindowHandle, SensorGraphsInoTemplate(), SensorGraphsInoDlgProc) != kIdOk) return 1;
  } else if (KeepInoGraphSettings() == 0) {
    GraphOptions.transverseProfileGraphOptionsMetric = 0;
    GraphOptions.transverseProfileGraphOptionsYAxisMinimum = -1.0;
    GraphOptions.transverseProfileGraphOptionsYAxisMaximum = 3.0;
  }
  // A reference, so the corrections below also go into the stored options.
  SavedRect& r = GraphOptions.transverseProfileGraphWindowRect;
  const Rect screen = ScreenRect();
  if (r.width < 1) r.width = 100;
  if (r.height < 1) r.height = 100;
  // Keeps at least 100 pixels of the window within reach: on a screen 1920 wide, a stored x of
  // 1850 is over 1820 and becomes 100.
  if (r.x < 1 || r.x > screen.width - 100) r.x = 100;
  if (r.y < 1 || r.y > screen.height - 100) r.y = 100;
  auto* w = new ChartWindow("INOGraphWClass", Changed, [] { CloseTransverseProfileWindow(); });
  w->setWindowTitle(kInoTitle);
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  // The pointer and the open flag are set before show(), so a size or move callback during showing
  // finds the window.
  g_transverse_window_window = w;
  InoGraphWindowOpen = 1;
  InoLastDrawn.image = -1;
  w->show();
  w->MakeChart();
  // Raised only once the chart exists, and lowered again in CloseTransverseProfileWindow before
  // the chart goes.
  w->ready = true;
  return 0;
}

// Drops the chart and stores the rectangle but leaves the window itself; draws then return 1 until
// a chart exists again.
int CloseInoGraphChart() {
  if (!g_transverse_window_window) return 0;
  g_transverse_window_window->chart.reset();
  TransverseWindowStoreRect(g_transverse_window_window.data(), GraphOptions.transverseProfileGraphWindowRect);
  return 0;
}

int CloseTransverseProfileWindow() {
  // Cleared first, so the text batch sends no more draw commands to a window that is going away.
  InoGraphWindowOpen = 0;
  if (g_transverse_window_pager) {
    Dialog* p = g_transverse_window_pager;
    // The pointer is emptied before the dialog is destroyed, so a call arriving during the
    // destruction sees no pager.
    g_transverse_window_pager = nullptr;
    DestroyDialog(p);
  }
  if (!g_transverse_window_window) return 0;
  ChartWindow* w = g_transverse_window_window;
  // From here on a nested close returns at the test above, and Changed, which showNormal may set
  // off, does nothing.
  g_transverse_window_window = nullptr;
  w->ready = false;
  w->chart.reset();
  // Leaves the maximized or minimized state first, so that the rectangle stored is the normal one.
  w->showNormal();
  TransverseWindowStoreRect(w, GraphOptions.transverseProfileGraphWindowRect);
  w->hide();
  // The close box leads here from the window's own callback, so deleting at once would destroy an
  // object still in use; Qt deletes it later from the event loop.
  w->deleteLater();
  return 0;
}

// --- Saving.

int SaveTransverseProfile(const std::string& path) {
  SafeFileWriter out(path);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("Cant open %s to save transverse profile data", path.c_str()));
    return 0;
  }
  // The profile in the unit shown, without its display lift.
  const double lift = InoDisplayOffset(Metric());
  for (int i = 0; i < kInoDisplayPoints; ++i)
    out.Print("%d %lf\n", i + 1, TransverseDisplayProfile[size_t(i)] - lift);
  if (!out.Commit())
    ShowMessage(MainWindowHandle, Format(out.refused() ? "Cant open %s to save transverse profile data"
                                                       : "Cant write %s to save transverse profile data",
                                         path.c_str()));
  // 0 in every case: a failure is told only through the message box.
  return 0;
}

}  // namespace kv
