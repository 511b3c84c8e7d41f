/*
 * Shows clearance, drop-off and macrotexture profiles in chart windows, each with a small dialog
 * that pages back and forth. A window opens only when its index has entries; the data is loaded
 * into globals, and ProfileViewCommand draws from them. Paging reads a neighbouring profile and
 * then decides whether the image on show moves, while FollowProfileViews goes the other way and
 * loads the profiles for the image on show. Windows, dialogs, open flags and traits are all
 * indexed by the same ProfileView value.
 */
#include "graphs/profile_windows.h"

#include "graphs/chart.h"
#include "graphs/chart_window.h"
#include "graphs/clearance_dropoff.h"
#include "graphs/macrotexture.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <QPointer>

#include <algorithm>

namespace kv {

// 1 from the opening of a window until CloseProfileWindow; FollowProfileViews and the menu go by
// these flags.
std::array<int32_t, 5> ProfileViewOpenFlags{};
// The images that the next back and forward presses start from in the vertical view; VerticalPage
// updates both at each completed step.
int32_t VerticalPageBackImage = 0;
int32_t VerticalPageForwardImage = 0;

namespace {

// What sets the views apart. The member pointer lets one open and one close routine read and store
// each view's own saved rectangle.
struct ViewTraits {
  const char* className;
  const char* title;
  int redraw;
  const char* noData;
  SavedRect GraphSettings::*rect;
};
const ViewTraits kViews[3] = {
    {"VerticalClearanceWClass", "Brellis Services Inc. Vertical Clearance Profile.", 93,
     "ERROR. No vertical measurements data available for this set %d ", &GraphSettings::verticalClearanceWindowRect},
    {"DropoffWClass", "Brellis Services Inc. 3D Droppoff Profile.", 94, "ERROR. No dropoff data available for this set %d ",
     &GraphSettings::dropoffWindowRect},
    {"MacrotextureWClass", "Brellis Services Inc. Macrotexture Profile.", 95,
     "ERROR. No macrotexture data available for this set %d ", &GraphSettings::macrotextureWindowRect},
};

int32_t IndexCount(ProfileView v) {
  switch (v) {
    case kVerticalView: return VerticalIndexTable.Count();
    case kDropoffView: return DropoffIndexTable.Count();
    default: return MacrotextureIndexTable.Count();
  }
}

class ProfileWindow : public ChartWindow {
 public:
  explicit ProfileWindow(ProfileView v)
      : ChartWindow(
            kViews[v].className, [this] { Changed(); }, [v] { CloseProfileWindow(v); }),
        view(v) {}
  ProfileView view;
  void Changed();
};

// A QPointer turns null when Qt destroys its window, so testing the slot is enough. The dialog
// slots below are plain pointers and have to be cleared by hand before DestroyDialog.
QPointer<ProfileWindow> g_windows[3];
Dialog* g_pages[3] = {nullptr, nullptr, nullptr};

void PlacePage(ProfileView v, bool onBottomEdge) { PlaceDialogBelow(g_pages[v], g_windows[v].data(), onBottomEdge); }

// A move or resize: a new chart of the new size, the page dialog follows,
// the data drawn again.
void ProfileWindow::Changed() {
  // The new chart must exist before the redraw, which draws into it. Nothing is loaded again: the
  // globals still hold the profile.
  MakeChart();
  PlacePage(view, false);
  ProfileViewCommand(kViews[view].redraw);
}

// The scales hold their ranges (kScaleFixed) and the notes stand inside
// the plot, at places of its data.
int DrawVerticalClearanceChart(Chart& c) {
  std::vector<double> x, y;
  for (const ProfilePoint& p : VerticalProfile) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  c.Select();
  c.OpenData();
  c.SetValues(int(y.size()), 1, y);
  c.SetXValues(x);
  c.SetFont(3, {0, 3, 32});
  c.SetMainTitle("Vertical Height Measurements");
  c.SetYScale({28 | kScaleFixed, 6, 0, 30.0, 0.0});
  c.SetXScale({60 | kScaleFixed, 5, 1, 600.0, 0.0});
  c.SetFont(1, {1, 3, 32});
  c.SetXAxisTitle("Longitudinal Distance Offset(ft)");
  c.SetYAxisTitle("Height(ft)");
  // A minimum above 29 ft, such as 29.5, is shown as not available; the scale itself ends at 30.
  const std::string note = MinVertDist > 29 ? std::string("MinVertDist=NA  ")
                                            : Format("MinVertDist=%.1lf ft  Offset=%.0lf ft Len=%.1lf ft", MinVertDist,
                                                     MinVertOffset, MinVertRunLength);
  c.TextAt(20.0, 28.5, note);
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  return 0;
}

int DrawDropoffChart(Chart& c) {
  std::vector<double> x, y;
  for (const ProfilePoint& p : DropoffProfile.points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  c.Select();
  c.OpenData();
  c.SetSeriesColours({2, 3, 5});
  c.SetValues(int(y.size()), 1, y);
  c.SetXValues(x);
  c.SetFont(3, {0, 3, 32});
  c.SetMainTitle("Dropoff Profile");
  c.SetYScale({28 | kScaleFixed, 8, 0, 40.0, -40.0});
  c.SetXScale({28 | kScaleFixed, 12, 0, 120.0, 0.0});
  c.SetFont(1, {1, 3, 32});
  c.SetXAxisTitle("Transverse Distance (in)");
  c.SetYAxisTitle("Height(in)");
  const std::string note = DropoffProfile.maxDropoff != -999.0
                               ? Format("Max. Dropoff=%.1lf in  %.0lf in from wheel", DropoffProfile.maxDropoff,
                                        DropoffProfile.maxPosition)
                               : std::string("Max. Dropoff=NA");
  c.TextAt(5.0, 35.0, note);
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  return 0;
}

int DrawMacrotextureChart(Chart& c) {
  const MacrotextureProfileData& d = MacrotextureProfile;
  // Up to 151 samples can have been read but only 100 values exist, so 151 is cut to 100. With no
  // samples all 100 points are drawn, and as they are zero the line is flat.
  int count = int(d.samples.size());
  if (count == 0) count = kMacrotextureSamples;
  count = std::min(count, kMacrotextureSamples);
  c.Select();
  c.OpenData();
  c.SetValues(count, 1, std::vector<double>(d.values.begin(), d.values.begin() + count));
  c.SetXValues(std::vector<double>(d.x.begin(), d.x.begin() + count));
  c.SetFont(3, {0, 3, 32});
  c.SetMainTitle("Macrotexture Profile");
  c.SetYScale({28 | kScaleFixed, 10, 0, 6.0, -6.0});
  c.SetXScale({28 | kScaleFixed, 12, 1, 100.0, 0.0});
  c.SetFont(1, {1, 3, 32});
  c.SetXAxisTitle("Longitudinal Distance (mm)");
  c.SetYAxisTitle("Height(mm)");
  c.TextAt(5.0, 5.2, Format("Mean Segment Depth=%.2lf mm", d.msd));
  c.TextAt(5.0, 4.4, Format("Macrotexture Depth=%.2lf mm", d.etd));
  c.SetStyle(kStyleAllSeries, kStyleLines);
  c.Draw();
  return 0;
}

// Loads the view's data at the image on show (record: the one holding it).
void LoadViewData(ProfileView v, int32_t record) {
  switch (v) {
    case kVerticalView: LoadVerticalProfile(record, CurrentImage); break;
    case kDropoffView: LoadDropoffProfile(record, CurrentImage); break;
    default: LoadMacrotextureForImage(record, CurrentImage); break;
  }
}

int OpenProfileWindow(ProfileView v) {
  if (g_windows[v]) return 0;
  if (IndexCount(v) == 0) {
    ShowMessage(MainWindowHandle, Format(kViews[v].noData, int(CurrentSet)), "");
    return 0;
  }
  SavedRect& r = GraphOptions.*(kViews[v].rect);
  // Each value is checked on its own: a saved width of 0 becomes 100 while a height of 400 stays.
  for (int32_t* value : {&r.width, &r.height, &r.x, &r.y})
    if (*value > 9000 || *value < 10) *value = 100;
  auto* w = new ProfileWindow(v);
  w->setWindowTitle(kViews[v].title);
  SetWindowRect(w, {r.x, r.y, r.width, r.height});
  // Registered before the first draw, since ProfileViewCommand finds the window and its chart
  // through this slot.
  g_windows[v] = w;
  ProfileViewOpenFlags[size_t(v)] = 1;
  w->show();
  w->MakeChart();
  w->ready = true;
  const int32_t record = FoundRecord;
  // The clearance and drop-off loads are given the record holding the image, so they wait for one
  // inside the table with a set above 0. The macrotexture load ignores the record.
  const bool recordKnown = record >= 0 && record < RoadSectionCount && RoadSectionTable[size_t(record)].Set > 0;
  // The macrotexture profile at the image on show is always loaded.
  if (recordKnown || v == kMacrotextureView) {
    LoadViewData(v, record);
    ProfileViewCommand(kViews[v].redraw);
  }
  return 0;
}

// Where a page button leaves the image on show after reading the data of
// image `image` (a cross-section or a texture profile).
void MoveImageAfterPage(ProfileView v, int32_t image, bool forward) {
  if (g_windows[v]) BringWindowToFront(g_windows[v].data());
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) {
    ProfileViewCommand(kViews[v].redraw);
    return;
  }
  const RoadSectionRecord& rec = RoadSectionTable[size_t(CurrentRecord)];
  // Take a record of images 1000 to 2000 with the back mark at 1400. Paging back to image 990
  // wraps round to 2000, 1500 only redraws the chart, and 1390 is displayed. Forward mirrors this
  // with the end image and the forward mark.
  if (!forward) {
    if (image <= rec.StartImage) DisplayImagesAtImage(rec.EndImage, 0, CurrentSet, 0);
    else if (image > RecordBoundaryMarks.back.image) ProfileViewCommand(kViews[v].redraw);
    else DisplayImagesAtImage(image, 0, CurrentSet, 0);
  } else {
    if (image >= rec.EndImage) DisplayImagesAtImage(rec.StartImage, 0, CurrentSet, 0);
    else if (image < RecordBoundaryMarks.forward.image) ProfileViewCommand(kViews[v].redraw);
    else DisplayImagesAtImage(image, 0, CurrentSet, 0);
  }
}

void VerticalPage(bool forward) {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(CurrentRecord)];
  const int32_t s = rec.StartImage, e = rec.EndImage;
  if (!forward) {
    // In a record of 1000 to 2000 with 1400 stored, paging back shows 1400; if the lookup one
    // profile length before it gives 1100, that is stored for the next press. A lookup of 800 is
    // raised to 1000, and a stored 1000 wraps to 2000.
    int32_t p = VerticalPageBackImage;
    if (p > e) p = e;
    if (p == s) p = e;
    // After the wrap, an image still at or below the start means a record of one image or a stored
    // image from before this record; the press then does nothing, as when the lookup returns 1.
    if (p <= s || FindImageAtOffset(p, -kVerticalProfileInches) == 1) return;
    const int32_t q = std::max(SetLookupResults.OffsetImageResult, s);
    LoadVerticalProfile(CurrentRecord, p);
    ProfileViewCommand(93);
    DisplayImagesAtImage(p, 0, CurrentSet, 0);
    VerticalPageForwardImage = p;
    VerticalPageBackImage = q;
  } else {
    // The mirror of paging back: for a stored 1950 whose lookup gives 2250, 2000 is stored, and
    // the press after that wraps to 1000.
    int32_t p = VerticalPageForwardImage;
    if (p < s) p = s;
    if (p == e) p = s;
    if (p >= e || FindImageAtOffset(p, kVerticalProfileInches) == 1) return;
    const int32_t q = std::min(SetLookupResults.OffsetImageResult, e);
    LoadVerticalProfile(CurrentRecord, p);
    ProfileViewCommand(93);
    DisplayImagesAtImage(p, 0, CurrentSet, 0);
    VerticalPageBackImage = p;
    VerticalPageForwardImage = q;
  }
}

void DropoffPage(bool forward) {
  const DropoffProfileData& d = DropoffProfile;
  // A negative offset means no known neighbour on that side. Nothing is read then, but the move
  // below still runs with the image already held, so a press at the end of the data can wrap round
  // the record.
  if (!forward && d.offset >= 0) ReadPreviousDropoffRecord(d.offset, d.file);
  else if (forward && d.nextOffset >= 0) ReadDropoffRecord(d.nextOffset, d.file);
  MoveImageAfterPage(kDropoffView, DropoffProfile.image, forward);
}

void MacrotexturePage(bool forward) {
  const MacrotextureProfileData& d = MacrotextureProfile;
  if (!forward && d.offset >= 0) ReadPreviousMacrotextureProfile(d.offset, d.file);
  else if (forward && d.nextOffset >= 0) ReadMacrotextureProfile(d.nextOffset, d.file);
  // The read has replaced the profile in place, so this passes on the image of the new one.
  MoveImageAfterPage(kMacrotextureView, MacrotextureProfile.image, forward);
}

DialogTemplate PageTemplate(const char* name, int back, int forward) {
  DialogTemplate d;
  d.name = name;
  d.caption = "Page";
  d.width = 64;
  d.height = 22;
  d.controls.push_back({Ctl::Button, back, "<<", 4, 4, 26, 14});
  d.controls.push_back({Ctl::Button, forward, ">>", 34, 4, 26, 14});
  return d;
}

// One procedure serves the three dialogs; the button ids passed in must be those the view's
// template was built with. False hands back a message not dealt with here.
bool PageProc(ProfileView v, Dialog& dlg, DlgMsg msg, int id, int back, int forward) {
  if (msg == DlgMsg::Init) return true;
  if (msg == DlgMsg::Close) {
    // Empties the slot before the dialog goes, so that OpenProfilePageDialog can make a new one.
    if (g_pages[v] == &dlg) g_pages[v] = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  if (msg != DlgMsg::Command || (id != back && id != forward)) return false;
  const bool ahead = id == forward;
  switch (v) {
    case kVerticalView: VerticalPage(ahead); break;
    case kDropoffView: DropoffPage(ahead); break;
    default: MacrotexturePage(ahead); break;
  }
  return true;
}

}  // namespace

const DialogTemplate& GraphPageVerticalTemplate() {
  static const DialogTemplate t = PageTemplate("ID_GRAPH_PAGE_VERTICAL", 2637, 2638);
  return t;
}
const DialogTemplate& GraphPageDropoffTemplate() {
  static const DialogTemplate t = PageTemplate("ID_GRAPH_PAGE_DROPOFF", 2635, 2636);
  return t;
}
const DialogTemplate& GraphPageMacrotextureTemplate() {
  static const DialogTemplate t = PageTemplate("ID_GRAPH_PAGE_MACROTEXTURE", 2633, 2634);
  return t;
}
bool GraphPageVerticalDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return PageProc(kVerticalView, dlg, msg, id, 2637, 2638);
}
bool GraphPageDropoffDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return PageProc(kDropoffView, dlg, msg, id, 2635, 2636);
}
bool GraphPageMacrotextureDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return PageProc(kMacrotextureView, dlg, msg, id, 2633, 2634);
}

int OpenVerticalClearanceWindow() { return OpenProfileWindow(kVerticalView); }
int OpenDropoffWindow() { return OpenProfileWindow(kDropoffView); }
int OpenMacrotextureWindow() { return OpenProfileWindow(kMacrotextureView); }

int OpenProfilePageDialog(ProfileView v) {
  if (g_pages[v] || !g_windows[v]) return 1;
  static const DialogProc procs[3] = {GraphPageVerticalDlgProc, GraphPageDropoffDlgProc,
                                      GraphPageMacrotextureDlgProc};
  const DialogTemplate* templates[3] = {&GraphPageVerticalTemplate(), &GraphPageDropoffTemplate(),
                                        &GraphPageMacrotextureTemplate()};
  // Owned by its window from its first showing (KeepAboveWindow).
  g_pages[v] = CreateModelessDialog(g_windows[v].data(), *templates[v], procs[v]);
  PlacePage(v, true);
  return 0;
}

// Clears the flag, and each slot before what it points to is torn down, so that a redraw arriving
// while the window is taken apart finds none. A second call finds empty slots and returns 0.
int CloseProfileWindow(ProfileView v) {
  ProfileViewOpenFlags[size_t(v)] = 0;
  if (g_pages[v]) {
    Dialog* p = g_pages[v];
    g_pages[v] = nullptr;
    DestroyDialog(p);
  }
  if (!g_windows[v]) return 0;
  ProfileWindow* w = g_windows[v];
  g_windows[v] = nullptr;
  w->ready = false;
  w->chart.reset();
  // Back to normal size first, so the stored rectangle is not that of a maximised or minimised
  // window.
  w->showNormal();
  GraphOptions.*(kViews[v].rect) = WindowSavedRect(w);
  w->hide();
  // Deletion is left to the event loop because the call can come from a callback of the window
  // itself.
  w->deleteLater();
  return 0;
}

// Drops the chart but keeps the window; ProfileViewCommand then draws nothing until MakeChart has
// run again.
int FreeProfileWindowChart(ProfileView v) {
  if (!g_windows[v]) return 0;
  g_windows[v]->chart.reset();
  GraphOptions.*(kViews[v].rect) = WindowSavedRect(g_windows[v].data());
  return 0;
}

WindowHandle ProfileWindowHandle(ProfileView v) { return g_windows[v].data(); }
Chart* ProfileWindowChart(ProfileView v) { return g_windows[v] ? g_windows[v]->chart.get() : nullptr; }
Dialog* ProfilePageDialog(ProfileView v) { return g_pages[v]; }

int ProfileViewCommand(int command) {
  // Commands 93, 94 and 95 give views 0, 1 and 2; other commands, and views without a window or
  // chart, return 0 undrawn.
  const int v = command - 93;
  if (v < 0 || v > 2 || !g_windows[v] || !g_windows[v]->chart) return 0;
  Chart& c = *g_windows[v]->chart;
  switch (v) {
    case kVerticalView: return DrawVerticalClearanceChart(c);
    case kDropoffView: return DrawDropoffChart(c);
    default: return DrawMacrotextureChart(c);
  }
}

int FollowProfileViews(int32_t record) {
  // Without a record (below 0) the clearance and drop-off charts keep their old data; the
  // macrotexture goes by the image alone.
  if (ProfileViewOpenFlags[kVerticalView] == 1 && record >= 0) {
    LoadVerticalProfile(record, CurrentImage);
    ProfileViewCommand(93);
  }
  if (ProfileViewOpenFlags[kDropoffView] == 1 && record >= 0) {
    LoadDropoffProfile(record, CurrentImage);
    ProfileViewCommand(94);
  }
  if (ProfileViewOpenFlags[kMacrotextureView] == 1) {
    LoadMacrotextureForImage(record, CurrentImage);
    ProfileViewCommand(95);
  }
  return 0;
}

bool ProfileViewMenuCommand(int id) {
  switch (id) {
    case 40283:
      if (ProfileViewOpenFlags[kVerticalView] == 1) return true;
      OpenVerticalClearanceWindow();
      // The same count decides whether the window opens at all, and the dialog cannot be made
      // without its window.
      if (VerticalIndexTable.Count() > 0) OpenProfilePageDialog(kVerticalView);
      return true;
    case 40322:
      if (ProfileViewOpenFlags[kDropoffView] == 1) return true;
      OpenDropoffWindow();
      if (DropoffIndexTable.Count() > 0) OpenProfilePageDialog(kDropoffView);
      return true;
    case 40328:
      if (ProfileViewOpenFlags[kMacrotextureView] == 1) return true;
      OpenMacrotextureWindow();
      if (MacrotextureIndexTable.Count() > 0) OpenProfilePageDialog(kMacrotextureView);
      return true;
    case 40327:
      CloseVerticalFeaturesList();
      OpenVerticalFeaturesList();
      return true;
    default: return false;
  }
}

// The windows themselves stay open, with their rectangles stored.
void FreeProfileViewCharts() {
  for (ProfileView v : {kVerticalView, kDropoffView, kMacrotextureView}) FreeProfileWindowChart(v);
}

}  // namespace kv
