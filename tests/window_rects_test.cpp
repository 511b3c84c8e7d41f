// The rectangles the windows keep in the options file: what closing stores
// is what opening gives the window again, so opening and closing leave the
// stored values as they were, run after run.
#include "distress/distress_list.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "imaging/color_correction.h"
#include "imaging/settings.h"
#include "platform/dialog.h"
#include "platform/settings_types.h"
#include "platform/window.h"
#include "reports/settings.h"
#include "reports/severity_window.h"
#include "test_util.h"
#include "viewer/image_window.h"
#include "viewer/location_calibration.h"
#include "viewer/picture_frame.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/sign_height.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct WindowRectsKept {
  std::function<Rect()> get;
  std::function<void(Rect)> set;
};

WindowRectsKept Of(SavedRect& r) {
  return {[&r] { return Rect{r.x, r.y, r.width, r.height}; },
          [&r](Rect v) { r = {v.width, v.height, v.left, v.top}; }};
}

struct WindowCase {
  const char* name;
  std::function<int()> open;
  std::function<void()> close;
  WindowRectsKept kept;
};

std::string Text(Rect r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

class WindowRects : public kvtest::ScriptedTest {};

TEST_F(WindowRects, OpeningAndClosingKeepTheStoredRectangle) {
  const ViewerSettings viewer = ViewerOptions;
  const DistressSettings distress = DistressOptions;
  const ReportSettings reports = ReportOptions;
  const ImagingSettings imaging = ImagingOptions;
  const SignHeightWizardRect signPlace = SignHeightWizardPlace;
  const std::array<int32_t, 8> cameras = CameraShown;
  const WindowCase cases[] = {
      {"digital image window", CreateImageWindow, CloseImageWindow, Of(ViewerOptions.digitizedImageWindowRect)},
      {"distress database window", OpenDistressDatabaseWindow,
       [] {
         DistressChanged = 0;
         CloseDistressDatabaseWindow();
       },
       Of(DistressOptions.distressDatabaseWindowRect)},
      {"sensor severity window", CreateSensorSeverityWindow, [] { CloseSensorSeverityWindow(false); },
       Of(ReportOptions.sensorSeverityWindowRect)},
      {"back view window", CreateBackViewWindow, CloseBackViewWindow, Of(ViewerOptions.backViewWindowRect)},
      {"location wizard", [] { return OpenLocationWizard(0); }, [] { CloseLocationCalibrationWizards(); },
       Of(ViewerOptions.imageLocationCalibrationDialogRect)},
      {"location wizard with line scan", [] { return OpenLocationWizard(1); },
       [] { CloseLocationCalibrationWizards(); }, Of(ViewerOptions.imageLocationCalibrationDialogRect)},
      {"sign height wizard", OpenSignHeightWizard, [] { CloseSignHeightWizard(); },
       {[] { return Rect{SignHeightWizardPlace.left, SignHeightWizardPlace.top, SignHeightWizardPlace.width,
                         SignHeightWizardPlace.height}; },
        [](Rect v) { SignHeightWizardPlace = {v.left, v.top, v.width, v.height}; }}},
      {"roadway colour correction", ToggleRoadwayColorCorrection, [] { ToggleRoadwayColorCorrection(); },
       Of(ImagingOptions.roadwayColourCorrectionDialogRect)},
  };
  for (const WindowCase& c : cases) {
    // A first cycle from a small rectangle gives the window's least outer
    // size; the rectangle kept then is a little larger.
    c.kept.set({60, 70, 100, 100});
    ASSERT_EQ(c.open(), 0) << c.name;
    c.close();
    Pump();
    const Rect least = c.kept.get();
    const Rect stored{60, 70, least.width + 30, least.height + 20};
    c.kept.set(stored);
    for (int run = 1; run <= 3; ++run) {
      ASSERT_EQ(c.open(), 0) << c.name;
      Pump();
      c.close();
      Pump();
      EXPECT_EQ(Text(c.kept.get()), Text(stored)) << c.name << ", run " << run;
    }
  }
  ViewerOptions = viewer;
  DistressOptions = distress;
  ReportOptions = reports;
  ImagingOptions = imaging;
  SignHeightWizardPlace = signPlace;
  CameraShown = cameras;
}

// What a window is given for an outer rectangle reads back as that outer
// rectangle, before the window first shows and after.
TEST_F(WindowRects, TheOuterRectangleReadsBack) {
  QWidget w;
  const Rect before{120, 80, 420, 330};
  SetWindowRect(&w, before);
  EXPECT_EQ(Text(WindowRectOf(&w)), Text(before));
  w.show();
  Pump();
  EXPECT_EQ(Text(WindowRectOf(&w)), Text(before));
  const Rect after{200, 150, 300, 260};
  SetWindowRect(&w, after);
  EXPECT_EQ(Text(WindowRectOf(&w)), Text(after));
  const Rect inner = InnerRectForOuter(&w, after);
  EXPECT_EQ(Text({w.geometry().x(), w.geometry().y(), w.width(), w.height()}), Text(inner));
  EXPECT_LE(inner.width, after.width);
  EXPECT_LE(inner.height, after.height);
}

TEST(WindowPlaces, AFirstPlaceIsBesideTheOpenWindows) {
  const Rect screen{0, 0, 1600, 1000};
  struct Case {
    const char* what;
    std::vector<Rect> open;
    int width, height;
    Rect place;
  } cases[] = {
      {"nothing open: the top left", {}, 600, 400, {0, 0, 600, 400}},
      {"right of the main window", {{60, 60, 900, 600}}, 600, 400, {964, 60, 600, 400}},
      {"no room on the right: below", {{0, 0, 1200, 500}}, 600, 400, {0, 504, 600, 400}},
      {"right of the first, below the second",
       {{0, 0, 900, 500}, {904, 0, 696, 500}},
       700,
       400,
       {0, 504, 700, 400}},
      {"too big for the screen: made to fit", {}, 2000, 1200, {0, 0, 1600, 1000}},
      {"no free place: the least covered, on the screen",
       {{0, 0, 1600, 1000}, {100, 100, 1500, 900}},
       400,
       300,
       {0, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    const Rect r = PlaceBeside(c.open, screen, c.width, c.height);
    EXPECT_EQ(Text(r), Text(c.place)) << c.what;
  }
}

namespace {
int Covered(const Rect& a, const Rect& b) {
  const int w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const int h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}
bool OnArea(const Rect& r, const Rect& a) {
  return r.left >= a.left && r.top >= a.top && r.left + r.width <= a.left + a.width &&
         r.top + r.height <= a.top + a.height;
}
}  // namespace

// The one rule by which windows open, on the 1600 x 1000 screen of the
// survey office and a 1024 x 768 one: the main window at (60, 60), 900 x 600,
// its title and menu bar 50 pixels high; the position panel right of it,
// the image window over the lower part of the main window's list.
TEST(WindowPlaces, AWindowOpensOnTheScreenClearOfTheMenuBarAndOfTheWindowsOpen) {
  const Rect big{0, 0, 1600, 1000}, small{0, 0, 1024, 768};
  const Rect main{60, 60, 900, 600}, bar{60, 60, 900, 50};
  const Rect panel{1048, 60, 375, 406}, image{80, 420, 964, 304};
  struct Case {
    const char* what;
    Rect area;
    std::vector<Rect> others;
    Rect wanted;
    bool neverPlaced;
    // What it must not cover (besides the bar), and the place when it is
    // known exactly (width 0: any).
    std::vector<Rect> clearOf;
    Rect place;
  } cases[] = {
      {"the sign buttons, never placed: beside the main window", big, {}, {100, 100, 380, 330}, true, {main}, {}},
      {"the line scan, never placed, with the position panel open", big, {panel}, {400, 50, 400, 300}, true,
       {panel, main}, {}},
      {"the samples window, never placed, with the image window open", big, {panel, image}, {0, 0, 480, 260}, true,
       {panel, image}, {}},
      {"the samples window, never placed, where no place is free: off the panel", big, {panel, image},
       {0, 0, 720, 420}, true, {panel}, {}},
      {"the distress input kept over the menu bar: moved below it only", big, {}, {40, 60, 500, 420}, false, {},
       {40, 114, 500, 420}},
      {"the sensor graph kept below the screen's bottom: moved up onto it", big, {}, {80, 760, 720, 460}, false, {},
       {80, 540, 720, 460}},
      {"a kept place clear of the bar stays, over the edge of another window or not", big, {image},
       {300, 600, 400, 300}, false, {}, {300, 600, 400, 300}},
      {"the sign buttons on the small screen: on it, clear of the bar", small, {}, {100, 100, 380, 330}, true, {},
       {}},
      {"the sensor graph on the small screen, never placed", small, {image}, {100, 100, 720, 460}, true, {}, {}},
      {"the sensor graph kept a little below the small screen's bottom: moved up onto it", small, {},
       {80, 500, 720, 460}, false, {}, {80, 308, 720, 460}},
      {"the sensor graph kept for a larger screen, mostly off the small one: placed as a new window", small,
       {{0, 308, 300, 460}}, {80, 760, 720, 460}, false, {{0, 308, 300, 460}}, {}},
      {"larger than the small screen: cut to it, the bar left free where it can", small, {}, {0, 0, 1200, 900},
       false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpeningSurroundings s{c.area, main, bar, c.others};
    const Rect r = ChooseOpeningPlace(s, c.wanted, c.neverPlaced);
    EXPECT_TRUE(OnArea(r, c.area)) << Text(r);
    EXPECT_EQ(r.width, std::min(c.wanted.width, c.area.width)) << Text(r);
    EXPECT_EQ(r.height, std::min(c.wanted.height, c.area.height)) << Text(r);
    if (r.height <= c.area.height - (bar.top + bar.height)) {
      EXPECT_EQ(Covered(r, bar), 0) << Text(r);
    }
    for (const Rect& o : c.clearOf) EXPECT_EQ(Covered(r, o), 0) << Text(r) << " over " << Text(o);
    if (c.place.width > 0) {
      EXPECT_EQ(Text(r), Text(c.place));
    }
  }
}

// Where no place is free, a window opening covers what matters least: never
// the main window's bar, then not the watched image window where the area
// has room, then the least of the panels the operator reads, of the other
// windows and last of the main window's list. The main window at the top
// left, 632 x 450 with a bar 40 high; the image window right of it.
TEST(WindowPlaces, AWindowWithoutAFreePlaceCoversWhatMattersLeast) {
  const Rect area{0, 0, 1600, 1000};
  const Rect main{0, 0, 632, 450}, bar{0, 0, 632, 40};
  const Rect image{636, 0, 964, 304}, position{1223, 308, 377, 427}, control{1163, 739, 437, 213};
  const Rect table{0, 420, 1600, 580}, signs{0, 308, 1160, 692};
  struct Case {
    const char* what;
    OpeningSurroundings s;
    int width, height;
    // What it must not cover, besides the bar.
    std::vector<Rect> clearOf;
  } cases[] = {
      {"the distress input over the table below rather than over the image window",
       {area, main, bar, {table}, {}, {image}}, 962, 580, {image}},
      {"the distress database over the sign panel rather than over the position and control panels",
       {area, main, bar, {signs}, {position, control}, {image}}, 720, 420, {image, position, control}},
      {"the distress database over the main window's list rather than over the sign panel",
       {area, main, bar, {{636, 308, 964, 692}}, {}, {image}}, 600, 400, {image, {636, 308, 964, 692}}},
      {"a panel too large to miss the image window covers the least of it", {area, main, bar, {}, {}, {image}},
       1400, 800, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect r = ChooseOpeningPlace(c.s, {0, 0, c.width, c.height}, true);
    EXPECT_TRUE(OnArea(r, area)) << Text(r);
    EXPECT_EQ(Covered(r, bar), 0) << Text(r);
    for (const Rect& o : c.clearOf) EXPECT_EQ(Covered(r, o), 0) << Text(r) << " over " << Text(o);
  }
  // The large one lies below the bar and covers no more of the image
  // window than it must: the screen's height less the bar's and its own.
  const Rect large = ChooseOpeningPlace({area, main, bar, {}, {}, {image}}, {0, 0, 1400, 800}, true);
  EXPECT_LE(Covered(large, image), 1400 * (304 - 200));
}

// A share of a rectangle covered by another, in hundredths.
int PercentCovered(const Rect& over, const Rect& r) {
  return int(100LL * Covered(over, r) / ((long long)r.width * r.height));
}

// A kept place that would lie over nearly the whole of a window open, or
// nearly wholly under one, as windows left on top of each other come back
// at a start (or kept for a larger screen on a small one), is placed as a
// new window: clear of the others where there is room. One that covers
// only a part of another, as a person may put it, stays where it was kept.
TEST(WindowPlaces, AKeptPlaceOverMostOfAWindowOpenIsPlacedAsANewOne) {
  const Rect area{0, 0, 1600, 1000}, small{0, 0, 1024, 768};
  const Rect main{0, 0, 632, 450}, bar{0, 0, 632, 39};
  const Rect signsDb{180, 640, 900, 300}, distressDb{0, 454, 1600, 400};
  struct Case {
    const char* what;
    Rect area;
    std::vector<Rect> others;
    Rect wanted;
    bool stays;
  } cases[] = {
      {"the distress database kept over the whole signs database", area, {signsDb}, {170, 630, 920, 320}, false},
      {"the distress input kept wholly over the distress database", area, {distressDb}, {300, 460, 962, 380}, false},
      {"a small window kept wholly under a larger one", area, {distressDb}, {100, 500, 400, 300}, false},
      {"the signs database kept over the edge of the distress database", area, {distressDb}, {700, 760, 900, 240},
       true},
      {"the map put over three quarters of the image window", area, {{636, 649, 964, 304}}, {972, 520, 628, 480},
       true},
      {"the control panel kept for the large screen, brought onto the small one over the graph", small,
       {{400, 300, 523, 327}}, {1163, 739, 437, 213}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect r = ChooseOpeningPlace({c.area, main, bar, c.others}, c.wanted, false);
    EXPECT_TRUE(OnArea(r, c.area)) << Text(r);
    EXPECT_EQ(Covered(r, bar), 0) << Text(r);
    if (c.stays) {
      EXPECT_EQ(Text(r), Text(c.wanted));
      continue;
    }
    for (const Rect& o : c.others) {
      EXPECT_LE(2 * Covered(r, o), std::min(r.width * r.height, o.width * o.height)) << Text(r) << " over " << Text(o);
    }
  }
}

// The windows of a rating at 1600 x 1000, the review's windows open at the
// places the sample keeps: the distress input, then its database, leave the
// pictures, the line scan and the control panel that steps in view (at
// most a fifth of each covered), the database the input too, and cover the
// map, the graph and the main window's list first.
TEST(WindowPlaces, TheWindowsOfARatingLeaveWhatTheRatingWorksWithInView) {
  const Rect area{0, 0, 1600, 1000};
  const Rect main{0, 0, 632, 450}, bar{0, 0, 632, 39};
  const Rect linescan{636, 0, 400, 300}, image{636, 649, 964, 304}, control{1163, 431, 437, 213};
  const Rect position{1223, 0, 377, 427};
  const std::vector<Rect> others{{636, 304, 523, 280}, {636, 588, 98, 57}, {4, 454, 628, 480}, {4, 934, 101, 57}};
  OpeningSurroundings s{area, main, bar, others, {position}, {linescan, image, control}};
  const Rect input = ChooseOpeningPlace(s, {0, 0, 962, 580}, true);
  EXPECT_TRUE(OnArea(input, area)) << Text(input);
  EXPECT_EQ(Covered(input, bar), 0) << Text(input);
  EXPECT_LE(PercentCovered(input, linescan), 20) << Text(input);
  EXPECT_LE(PercentCovered(input, control), 20) << Text(input);
  s.watched.push_back(input);
  const Rect database = ChooseOpeningPlace(s, {0, 0, 720, 420}, true);
  EXPECT_TRUE(OnArea(database, area)) << Text(database);
  EXPECT_EQ(Covered(database, bar), 0) << Text(database);
  for (const Rect& r : {linescan, control, input}) {
    EXPECT_LE(PercentCovered(database, r) + (r.left == input.left ? 0 : PercentCovered(input, r)), 20)
        << Text(database) << " over " << Text(r);
  }
}

// A window placed as it opens but not shown yet (a panel whose setting up
// opens the image window) counts at its place for the windows opening
// meanwhile: the image window opens clear of the control panel.
TEST(WindowPlaces, AWindowPlacedButNotShownYetCountsAtItsPlace) {
  QWidget panel;
  SetCoverWorth(&panel, CoverWorth::Watched);
  const Rect p = PlaceOpeningWindow({0, 0, 437, 213}, true, &panel);
  QWidget image;
  const Rect r = PlaceOpeningWindow({0, 0, 964, 304}, true, &image);
  EXPECT_EQ(Covered(r, p), 0) << Text(r) << " over " << Text(p);
  // Shown and hidden again, it no longer counts.
  panel.show();
  panel.hide();
  EXPECT_EQ(Text(PlaceOpeningWindow({0, 0, 964, 304}, true, &image)), Text({0, 0, 964, 304}));
}

// A window opening where it must cover part of another covers its body
// rather than its title bar, by which a person takes hold of it: the sign
// input over the signs database.
TEST(WindowPlaces, AWindowOpeningLeavesTheTitleBarsOfTheOthersFree) {
  const Rect area{0, 0, 1600, 1000};
  const Rect database{0, 200, 1600, 600};
  const Rect r = ChooseOpeningPlace({area, {}, {}, {database}}, {0, 0, 1600, 300}, true);
  EXPECT_EQ(Covered(r, {0, 200, 1600, 24}), 0) << Text(r);
  EXPECT_EQ(Covered(r, database), 1600 * 100) << Text(r);
}

// A dialog's one-line text set at run time is never cut: the save
// question's "Signs DB Changes Not Saved." once lost its first and last
// letters in the question's centred line.
TEST_F(WindowRects, ADialogsTextIsShownWhole) {
  const DialogTemplate t{"ID_TEXT_FIT", "", 125, 62,
                         {
                             {Ctl::Static, 1262, "", 10, 6, 105, 10, false, false, false, true},
                             {Ctl::Static, 1267, "", 10, 19, 105, 10},
                             {Ctl::DefaultButton, 1, "YES", 8, 40, 32, 14},
                         }};
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {1262, "Signs DB Changes Not Saved."},
      {1262, "Sign Height Calibration Changes Not Saved."},
      {1267, "SAVE CHANGES Set 123 and all of its records?"},
      {1262, "OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Dialog* d = CreateModelessDialog(nullptr, t, [](Dialog&, DlgMsg, int, int) { return false; });
    ASSERT_NE(d, nullptr);
    d->SetText(c.id, c.text);
    auto* label = qobject_cast<QLabel*>(d->ControlWindow(c.id));
    ASSERT_NE(label, nullptr);
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_GE(label->width(), needed);
    EXPECT_GE(label->x(), 0);
    EXPECT_LE(label->x() + label->width(), d->Window()->width());
    EXPECT_EQ(d->GetText(c.id), c.text);
    DestroyDialog(d);
    Pump();
  }
}

// A window, dialog or box without a caption of its own shows the
// program's name in its title bar, not nothing; a caption of its own stays.
TEST_F(WindowRects, AWindowWithoutACaptionShowsTheProgramsName) {
  DialogTemplate t{"ID_NO_CAPTION", "", 100, 40, {{Ctl::DefaultButton, 1, "OK", 8, 20, 32, 14}}};
  Dialog* d = CreateModelessDialog(nullptr, t, [](Dialog&, DlgMsg, int, int) { return false; });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Window()->windowTitle().toStdString(), "Korvane II");
  d->SetCaption("");
  EXPECT_EQ(d->Window()->windowTitle().toStdString(), "Korvane II");
  d->SetCaption("Enter data");
  EXPECT_EQ(d->Window()->windowTitle().toStdString(), "Enter data");
  DestroyDialog(d);
  Pump();
  EXPECT_EQ(CaptionShown(""), "Korvane II");
  EXPECT_EQ(CaptionShown("Error"), "Error");
}

// A panel the main window opens without waiting for it (the sign input
// buttons) is free of the main window, so that a click on the main window
// brings it in front; on top, it shares the main window's layer. A palette
// of another window and a box stay owned.
TEST_F(WindowRects, APanelOfTheMainWindowLetsItComeInFront) {
  auto* main = new QWidget();
  main->setGeometry(10, 10, 300, 200);
  KeepWindowsOwnedAndOnScreen(main);
  main->show();
  Pump();
  DialogTemplate t{"ID_PANEL", "Panel", 100, 40, {{Ctl::Button, 1, "OK", 8, 20, 32, 14}}};
  Dialog* panel = CreateModelessDialog(main, t, [](Dialog&, DlgMsg, int, int) { return false; });
  ASSERT_NE(panel, nullptr);
  Pump();
  ASSERT_TRUE(panel->Window()->windowHandle());
  EXPECT_EQ(panel->Window()->windowHandle()->transientParent(), nullptr);
  for (bool on : {true, false}) {
    SetWindowTopmost(main, on);
    Pump();
    EXPECT_EQ(panel->Window()->windowHandle()->transientParent(), nullptr) << on;
    EXPECT_EQ(panel->Window()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on) << on;
    EXPECT_TRUE(panel->Window()->isVisible()) << on;
  }
  // A palette of another window stays above that window.
  QWidget graph;
  graph.setGeometry(400, 10, 320, 240);
  graph.show();
  Pump();
  Dialog* pager = CreateModelessDialog(&graph, t, [](Dialog&, DlgMsg, int, int) { return false; });
  ASSERT_NE(pager, nullptr);
  Pump();
  EXPECT_EQ(pager->Window()->windowHandle()->transientParent(), graph.windowHandle());
  DestroyDialog(pager);
  DestroyDialog(panel);
  Pump();
  graph.hide();
  delete main;
}

TEST_F(WindowRects, TheDistressDatabaseWindowFirstOpensBesideTheMainWindow) {
  const DistressSettings distress = DistressOptions;
  QWidget main;
  const Rect screen = ScreenRect();
  const Rect mainRect{screen.left + 10, screen.top + 10, screen.width / 3, screen.height / 3};
  SetWindowRect(&main, mainRect);
  main.show();
  Pump();
  DistressOptions.distressDatabaseWindowRect = {};
  ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
  Pump();
  const Rect r = WindowRectOf(DistressWindow);
  EXPECT_GE(r.width, 300) << Text(r);
  EXPECT_GE(r.height, 200) << Text(r);
  EXPECT_LE(r.left + r.width, screen.left + screen.width) << Text(r);
  EXPECT_LE(r.top + r.height, screen.top + screen.height) << Text(r);
  const bool apart = r.left >= mainRect.left + mainRect.width || r.top >= mainRect.top + mainRect.height;
  EXPECT_TRUE(apart) << Text(r) << " over " << Text(WindowRectOf(&main));
  DistressChanged = 0;
  CloseDistressDatabaseWindow();
  DistressOptions = distress;
}

TEST_F(WindowRects, TheBackViewNeverPlacedOpensBesideTheOpenWindows) {
  const ViewerSettings viewer = ViewerOptions;
  QWidget main;
  const Rect screen = ScreenRect();
  // Over the options file's first place of the back view.
  const Rect mainRect{screen.left + 20, screen.top + 20, screen.width / 2 + 100, screen.height / 3};
  SetWindowRect(&main, mainRect);
  main.show();
  Pump();
  // The options file's first value: 400 x 300 at (400, 50).
  ViewerOptions.backViewWindowRect = {400, 300, 400, 50};
  ASSERT_EQ(CreateBackViewWindow(), 0);
  Pump();
  const Rect r = WindowRectOf(BackViewFrame());
  EXPECT_EQ(r.width, 400) << Text(r);
  const bool apart = r.left >= mainRect.left + mainRect.width || r.top >= mainRect.top + mainRect.height;
  EXPECT_TRUE(apart) << Text(r) << " over " << Text(WindowRectOf(&main));
  CloseBackViewWindow();
  Pump();
  ViewerOptions = viewer;
}

// A window the window system resizes after it was placed, so that it no
// longer lies on the screen, is moved back on it at the size it was given.
TEST_F(WindowRects, AWindowResizedOffTheScreenLaterIsMovedBackOnIt) {
  auto* main = new QWidget();
  main->setGeometry(10, 10, 200, 150);
  KeepWindowsOwnedAndOnScreen(main);
  main->show();
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget graph;
  graph.setGeometry(a.right() - 340, a.bottom() - 260, 320, 240);
  graph.show();
  Pump();
  ASSERT_TRUE(a.contains(graph.frameGeometry()));
  // As a window manager does: the window itself made larger, over the
  // screen's right and bottom edges.
  graph.windowHandle()->resize(500, 400);
  // Until the window system has said so.
  while (graph.size() != QSize(500, 400)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Pump();
  EXPECT_EQ(graph.size(), QSize(500, 400));
  EXPECT_TRUE(a.contains(graph.frameGeometry()))
      << graph.frameGeometry().x() << "," << graph.frameGeometry().y() << " on " << a.width() << "x" << a.height();
  // A window the program resizes stays where the program put it.
  graph.setGeometry(a.right() - 100, a.bottom() - 100, 320, 240);
  Pump();
  EXPECT_EQ(graph.geometry(), QRect(a.right() - 100, a.bottom() - 100, 320, 240));
  graph.hide();
  delete main;
}

// Until the window system and its window manager have answered all that
// the program asked of them, and what they answered asked nothing more:
// the window manager is asked for the frame of a window of our own, which
// it answers after what came before, until the program's windows are all
// shown and a round leaves their rectangles as they were. On a platform
// without a window manager, until the events are handled.
class WindowSystemAnswers {
 public:
  WindowSystemAnswers() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    x_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    asking_ = xcb_generate_id(x_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, asking_, root_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    request_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
    extents_ = Atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> wm(
        xcb_get_property_reply(x_, xcb_get_property(x_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr), &free);
    managed_ = wm && xcb_get_property_value_length(wm.get()) > 0;
  }
  ~WindowSystemAnswers() {
    if (x_) xcb_disconnect(x_);
  }
  bool WithWindowManager() const { return managed_; }

  void Wait() {
    for (;;) {
      QGuiApplication::sync();
      const std::vector<QRect> before = Rects();
      if (WithWindowManager()) AskWindowManager();
      QGuiApplication::sync();
      QCoreApplication::sendPostedEvents(nullptr, 0);
      QCoreApplication::processEvents();
      if (Rects() == before && AllShown()) return;
      if (!WithWindowManager() && !AllShown()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

 private:
  static std::vector<QRect> Rects() {
    std::vector<QRect> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) r.insert(r.end(), {w->geometry(), w->frameGeometry()});
    return r;
  }
  static bool AllShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !(w->windowHandle() && w->windowHandle()->isExposed())) return false;
    return true;
  }
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, uint16_t(strlen(name)), name), nullptr), &free);
    return r ? r->atom : 0;
  }
  // The frame of our window asked for, and its answer waited for.
  void AskWindowManager() {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = asking_;
    e.type = request_;
    xcb_send_event(x_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(x_);
    while (xcb_generic_event_t* ev = xcb_wait_for_event(x_)) {
      const bool answer = (ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                          reinterpret_cast<xcb_property_notify_event_t*>(ev)->atom == extents_;
      free(ev);
      if (answer) return;
    }
  }

  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0, asking_ = 0;
  xcb_atom_t request_ = 0, extents_ = 0;
  bool managed_ = false;
};

// A main window under the window rules, shown and framed.
QWidget* ShownMainWindow(WindowSystemAnswers& answers) {
  auto* main = new QWidget();
  main->setGeometry(40, 40, 300, 200);
  KeepWindowsOwnedAndOnScreen(main);
  main->show();
  answers.Wait();
  return main;
}

// A window saved where it lies on the screen's edge, or where it had to be
// fitted on the screen, opens again and again at the rectangle it was saved
// at: it once grew by its frame at each opening and crept up the screen,
// and was now and then read back without its frame, or at 1 x 1, when the
// window manager had framed it after its last move. ctest runs it under a
// window manager too (WindowRectsUnderOpenbox).
TEST_F(WindowRects, AWindowOnTheScreensEdgeOpensAgainWhereItWasSaved) {
  WindowSystemAnswers answers;
  QWidget* main = ShownMainWindow(answers);
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  const int right = a.x() + a.width(), bottom = a.y() + a.height();
  struct Case {
    const char* what;
    Rect saved;
  } cases[] = {
      {"flush with the bottom edge", {200, bottom - 300, 400, 300}},
      {"flush with the right edge", {right - 400, 300, 400, 300}},
      {"in the bottom right corner", {right - 400, bottom - 300, 400, 300}},
      {"partly below the bottom edge", {250, bottom - 120, 400, 300}},
      {"partly off the right edge", {right - 150, 200, 400, 300}},
  };
  for (const Case& c : cases) {
    Rect saved = c.saved;
    for (int start = 1; start <= 5; ++start) {
      auto* w = new QWidget();
      SetWindowRect(w, saved);
      w->show();
      answers.Wait();
      const Rect shown = WindowRectOf(w);
      delete w;
      answers.Wait();
      EXPECT_EQ(shown.width, 400) << c.what << ", start " << start << ": " << Text(shown);
      EXPECT_EQ(shown.height, 300) << c.what << ", start " << start << ": " << Text(shown);
      EXPECT_TRUE(a.contains(QRect(shown.left, shown.top, shown.width, shown.height)))
          << c.what << ", start " << start << ": " << Text(shown);
      // The first start fits it on the screen; the later ones find it so.
      if (start > 1) {
        EXPECT_EQ(Text(shown), Text(saved)) << c.what << ", start " << start;
      }
      saved = shown;
    }
  }
  delete main;
}

// A box moved while the window manager has still to frame it (the graph's
// pager, shown and placed below its graph at once) lies with its frame
// where it was moved, at its own size: it once lay with its inside there
// and its title bar over the graph's captions above. Moved again once
// framed, the frame goes where it is moved. ctest runs it under a window
// manager too (WindowRectsUnderOpenbox).
TEST_F(WindowRects, AWindowMovedBeforeItsFrameCameLiesWhereItWasMoved) {
  WindowSystemAnswers answers;
  QWidget* main = ShownMainWindow(answers);
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  auto* box = new QDialog(main);
  box->setFixedSize(98, 40);
  struct Step {
    const char* what;
    int left, top;
  } steps[] = {{"before its frame came", a.x() + 200, a.y() + 300},
               {"once framed", a.x() + 260, a.y() + 340}};
  for (const Step& s : steps) {
    if (!box->isVisible()) box->show();
    MoveWindowTo(box, s.left, s.top);
    answers.Wait();
    const Rect shown = WindowRectOf(box);
    EXPECT_EQ(shown.left, s.left) << s.what << ": " << Text(shown);
    EXPECT_EQ(shown.top, s.top) << s.what << ": " << Text(shown);
    EXPECT_EQ(box->size(), QSize(98, 40)) << s.what;
  }
  delete main;
}

// A window the window system reports, after it was framed at its place,
// with its inside where its frame was to go (a move to the place taken by
// the inside: a pager opening below its graph under load) goes back to its
// place; once the user moved it elsewhere, nothing moves it back.
TEST_F(WindowRects, AWindowReportedWithItsInsideAtItsPlaceGoesBackThere) {
  WindowSystemAnswers answers;
  QWidget* main = ShownMainWindow(answers);
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  auto* box = new QDialog(main);
  box->setFixedSize(98, 57);
  box->show();
  answers.Wait();
  const QPoint place(a.x() + 240, a.y() + 320);
  MoveWindowTo(box, place.x(), place.y());
  answers.Wait();
  ASSERT_EQ(QPoint(WindowRectOf(box).left, WindowRectOf(box).top), place) << Text(WindowRectOf(box));
  ASSERT_NE(box->geometry().topLeft(), place) << "the box has no frame";
  // Reported with its inside at its place.
  box->setGeometry(QRect(place, box->size()));
  answers.Wait();
  const Rect back = WindowRectOf(box);
  EXPECT_EQ(QPoint(back.left, back.top), place) << "reported with its inside at its place: " << Text(back);
  EXPECT_EQ(box->size(), QSize(98, 57));
  // Moved by the user, then by the user with its inside at the place.
  const QPoint moved = place + QPoint(60, 40);
  box->setGeometry(QRect(moved, box->size()));
  answers.Wait();
  box->setGeometry(QRect(place, box->size()));
  answers.Wait();
  EXPECT_EQ(box->geometry().topLeft(), place) << "moved by the user: " << Text(WindowRectOf(box));
  delete main;
}

// The main window's title and menu bar, which opening windows keep clear
// of, reaches from its frame's top to the bottom of its menu also in the
// moment after the window manager framed it and before the rectangle it was
// given is applied to that frame (the inside still at the rectangle's top):
// the bar was then measured without the title bar, and a window opening in
// that moment (the image window, at 1024 x 768) covered the title bar.
TEST_F(WindowRects, TheMainWindowsBarReachesFromItsFramesTopToItsMenu) {
  WindowSystemAnswers answers;
  auto* main = new QMainWindow();
  main->menuBar()->addMenu("File");
  main->setCentralWidget(new QLabel("list"));
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  const Rect outer{a.x() + 40, a.y() + 30, 632, 450};
  SetWindowRect(main, outer);
  KeepWindowsOwnedAndOnScreen(main);
  main->show();
  answers.Wait();
  auto bar = [] {
    for (const std::string& line : WindowPlacesOnShow())
      if (line.rfind("bar ", 0) == 0) {
        Rect r{};
        std::sscanf(line.c_str(), "bar %d,%d %dx%d", &r.left, &r.top, &r.width, &r.height);
        return r;
      }
    return Rect{};
  };
  const int frameTop = main->geometry().top() - WindowRectOf(main).top;
  const int bottom = outer.top + frameTop + main->menuBar()->height();
  // Framed, given its rectangle again as a start gives it: the inside at
  // the rectangle's top, the rectangle waiting for the next event.
  main->setGeometry(QRect(QPoint(outer.left, outer.top), main->size()));
  main->setProperty("kvPendingOuterRect", QRect(outer.left, outer.top, outer.width, outer.height));
  for (const char* when : {"at once", "a moment later"}) {
    const Rect b = bar();
    EXPECT_EQ(b.top, outer.top) << when << ": " << Text(b);
    EXPECT_EQ(b.top + b.height, bottom) << when << ": " << Text(b);
    answers.Wait();
  }
  delete main;
}

}  // namespace

TEST(WindowPlaces, ARectangleIsFittedOnTheScreenAtAUsableSize) {
  const Rect area{0, 0, 1280, 1000};
  struct Case {
    const char* what;
    Rect in;
    int minWidth, minHeight;
    Rect out;
  } cases[] = {
      {"on the screen: kept", {100, 100, 600, 400}, 320, 240, {100, 100, 600, 400}},
      {"180 px below the bottom: moved up, size kept", {50, 780, 800, 400}, 320, 240, {50, 600, 800, 400}},
      {"wholly off to the right and above", {1500, -300, 400, 300}, 320, 240, {880, 0, 400, 300}},
      {"100 x 100: grown", {30, 40, 100, 100}, 320, 240, {30, 40, 320, 240}},
      {"grown at the corner: moved in", {1250, 980, 100, 100}, 320, 240, {960, 760, 320, 240}},
      {"larger than the screen: cut to it", {-10, -10, 2000, 1500}, 320, 240, {0, 0, 1280, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect r = FitRectOnScreen(c.in, area, c.minWidth, c.minHeight);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
  }
}

// Boxes opened without owner are owned by the main window, tool windows by
// none (in the main window's layer); both open on the screen at a usable
// size; a dialog keeps its own size.
TEST(WindowPlaces, WindowsShownAreOwnedAndOnTheScreen) {
  auto* main = new QWidget();
  main->setGeometry(10, 10, 200, 150);
  KeepWindowsOwnedAndOnScreen(main);
  main->show();
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget graph;
  graph.setGeometry(a.left() + 20, a.bottom() - 100, 300, 280);  // its lower part off the screen
  graph.show();
  ASSERT_TRUE(graph.windowHandle());
  // A tool window is free of a main window that is not on top: a click on
  // the main window brings it in front, as on any desktop.
  EXPECT_EQ(graph.windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(graph.windowHandle()->type(), Qt::Window);
  EXPECT_TRUE(a.contains(graph.frameGeometry())) << graph.frameGeometry().y();
  EXPECT_FALSE(graph.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  // On top, the main window takes it into its layer, still owned by none
  // (a window manager minimises what a window owns with it, and keeps it
  // above it); and back.
  for (bool on : {true, false}) {
    SetWindowTopmost(main, on);
    EXPECT_TRUE(graph.isVisible()) << on;
    EXPECT_EQ(graph.windowHandle()->transientParent(), nullptr) << on;
    EXPECT_EQ(graph.windowHandle()->type(), Qt::Window) << on;
    EXPECT_EQ(graph.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on) << on;
  }
  EXPECT_EQ(graph.size(), QSize(320, 280));  // grown to the usable width, its height kept
  QWidget small;
  small.setGeometry(a.left() + 5, a.top() + 5, 100, 100);
  small.show();
  EXPECT_EQ(small.size(), QSize(320, 240));
  QDialog box;
  box.setGeometry(a.left() + 5, a.top() + 5, 120, 60);
  box.show();
  EXPECT_EQ(box.size(), QSize(120, 60));
  EXPECT_EQ(box.windowHandle()->transientParent(), main->windowHandle());
  graph.hide();
  small.hide();
  box.hide();
  delete main;  // the filter ends with the main window
  QWidget later;
  later.setGeometry(a.left() + 5, a.top() + 5, 100, 100);
  later.show();
  EXPECT_EQ(later.size(), QSize(100, 100));
  EXPECT_EQ(later.windowHandle()->transientParent(), nullptr);
}

// Margins are a window's frame only once it shows and none is below zero:
// those worked out while the window manager was still taking the window in
// (its frame 1 x 1) once made a 400 x 300 graph 801 x 624, off the screen.
TEST(WindowPlaces, MarginsAreAFrameOnlyWhenShownAndNoneBelowZero) {
  struct Case {
    const char* what;
    bool shown;
    int left, top, right, bottom;
    bool frame;
  } cases[] = {
      {"a title bar and borders", true, 1, 20, 1, 5, true},
      {"a title bar only", true, 0, 24, 0, 0, true},
      {"none", true, 0, 0, 0, 0, false},
      {"a frame not sized yet around 400 x 300", true, 0, 0, -399, -299, false},
      {"one side below zero", true, 1, 20, -1, 5, false},
      {"not shown yet", false, 1, 20, 1, 5, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWindowFrame(c.shown, c.left, c.top, c.right, c.bottom), c.frame) << c.what;
}
