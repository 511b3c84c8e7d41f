// The notification path from the survey's data to the windows: the order in
// which an image display tells the windows, as the program wires them, and
// the lists of listeners themselves.
#include "app/view_notices.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/view_state.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// Global because many of the recorders are lambdas without captures. SetUp empties it, so each
// test sees only its own calls, in the order they were made.
std::vector<std::string> g_app_view_notices_calls;

void Call(const std::string& s) { g_app_view_notices_calls.push_back(s); }

// Every list of listeners as it was, put back whole afterwards.
class SavedNotices {
 public:
  // Copies the window calls, the driver calls and the listeners of each notice, so it must be
  // built before a test changes them.
  SavedNotices() : windows_(DisplayWindows), calls_(DisplayDriverCalls) {
    for (int n = 0; n < int(DataNotice::kCount); ++n) lists_.push_back(ListenersOf(DataNotice(n)));
  }
  ~SavedNotices() {
    DisplayWindows = windows_;
    DisplayDriverCalls = calls_;
    // ListenTo adds a listener or replaces one of the same name, so the test's own listeners have
    // to be dropped first. Adding the saved ones in their old sequence brings back their order.
    ForgetListeners();
    for (int n = 0; n < int(DataNotice::kCount); ++n)
      for (const NoticeListener& l : lists_[size_t(n)]) ListenTo(DataNotice(n), l.window, l.heard);
  }

 private:
  DisplayWindowCalls windows_;
  DisplayDriverCallTable calls_;
  std::vector<std::vector<NoticeListener>> lists_;
};

// A global put back as it was.
template <typename T>
class Kept {
 public:
  // Holds a reference to the global and a copy of its value, so the global must outlive this
  // object.
  explicit Kept(T& value) : value_(value), saved_(value) {}
  ~Kept() { value_ = saved_; }

 private:
  T& value_;
  T saved_;
};

void AppViewNoticesSetLog(int log, std::initializer_list<int32_t> images) {
  ImageLogTable& t = ImageLogTables[size_t(log)];
  t.entries.clear();
  for (int32_t i : images) t.entries.push_back({i});
  t.count = int32_t(t.entries.size());
  // A hint kept from a longer log could point past the new entries.
  LogFindHints[size_t(log)] = 0;
  ImageLogPaths[size_t(log)] = "/d/3/" + std::to_string(log + 1) + ".log";
}

// What a display and the position status leave behind, put back.
struct KeptDisplayState {
  // Each member saves its global when the fixture object is built, ahead of SetUp, and gives it
  // back when the fixture is destroyed, after TearDown. A further global that a display changes
  // needs its own line here, or its value leaks into the next test.
  Kept<decltype(RecordBoundaryMarks)> marks{RecordBoundaryMarks};
  Kept<decltype(StatusTexts)> texts{StatusTexts};
  Kept<decltype(OutgoingLocationRecord)> outgoing{OutgoingLocationRecord};
  Kept<decltype(TripCounters)> trips{TripCounters};
  Kept<decltype(CurrentLogIndexes)> indexes{CurrentLogIndexes};
  Kept<decltype(LinescanStitchFraction)> stitch{LinescanStitchFraction};
  Kept<decltype(RecordDistanceOfImage)> distance{RecordDistanceOfImage};
  Kept<decltype(CurrentMilepoint)> milepoint{CurrentMilepoint};
  Kept<decltype(DisplayedImage)> displayed{DisplayedImage};
  Kept<decltype(SkipPositionImage)> skip{SkipPositionImage};
  Kept<decltype(Map360Record)> record360{Map360Record};
  Kept<decltype(LinescanThumbnailFirst)> thumbnail{LinescanThumbnailFirst};
  Kept<decltype(ExactImageShown)> exact{ExactImageShown};
  Kept<decltype(LinescanJumpFlag)> jump{LinescanJumpFlag};
  Kept<decltype(PlaybackStopFlags)> stops{PlaybackStopFlags};
  Kept<decltype(LocationRequest)> location{LocationRequest};
};

class ViewNotices : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    g_app_view_notices_calls.clear();
    // Places 0, 1, 4 and 6 are on: cameras 1, 2, 5 and 7, whose logs are filled below.
    CameraShown = {1, 1, 0, 0, 1, 0, 1, 0};
    CurrentSet = 3;
    CurrentImage = 0;
    AppViewNoticesSetLog(kLogCamera1, {100, 130, 160});
    AppViewNoticesSetLog(kLogCamera2, {100, 130, 160});
    AppViewNoticesSetLog(kLogCamera5, {100, 130, 160});
    // Camera 7 has no image 130, the one the display tests ask for, only the neighbours 100 and
    // 160.
    AppViewNoticesSetLog(kLogCamera7, {100, 160});
    RoadSectionCount = 6;
    // Differs from record 4, which the first display test finds, so the recorded numbers show that
    // the found record is passed on and not this one.
    CurrentRecord = 2;
    ImageWindowOpenFlags.camera3d = 1;
    Map360PointsShown = 1;
  }
  void TearDown() override {
    for (auto& t : ImageLogTables) {
      t.entries.clear();
      t.count = 0;
    }
    ImageLogPaths = {};
    CameraShown = {};
    CurrentSet = 0;
    CurrentImage = 0;
    FoundRecord = -1;
    RoadSectionCount = 0;
    ImageWindowOpenFlags = ImageWindowFlags{};
    Map360PointsShown = 0;
    ScriptedTest::TearDown();
  }
  KeptDisplayState kept_;
};

// The program's own display calls, with every window a recorder of its
// name in the place the program put it.
TEST_F(ViewNotices, AnImageDisplayTellsTheWindowsInTheOrderOfItsSteps) {
  SavedNotices saved;
  // The program's own wiring goes in first and its targets are then replaced by recorders, so the
  // order under test stays the program's.
  InstallViewNotices();
  DisplayWindows.closeLocationWizards = [] { Call("wizards"); return 0; };
  DisplayWindows.renderCameraImages = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    Call("cameras");
    // SetUp left the current image at 0; the recorder moves it to the displayed image for the
    // steps that follow.
    CurrentImage = 130;
    return 0;
  };
  DisplayWindows.renderLinescanImage = [](int32_t, int) { Call("line scan"); return 0; };
  DisplayWindows.switchOffCorrectionSaving = [] { Call("saving off"); return 0; };
  DisplayWindows.showSurfaceImage3D = [] { Call("3D view"); return 0; };
  DisplayWindows.findClose360Image = [](int32_t, int) { Call("360 view"); return 0; };
  DisplayWindows.map360PointsOfRecord = [] { Call("map 360 points"); return 0; };
  DisplayWindows.showPositionOnMap = [](double, double, int) { Call("map marker"); return 0; };
  DisplayWindows.forgetClickedPointAway = [](int32_t image) { Call("point tool " + std::to_string(image)); };
  for (int n = 0; n < int(DataNotice::kCount); ++n) {
    // A copy, because ListenTo changes the list during the loop. Listening again under the same
    // name swaps the function and keeps the place.
    const std::vector<NoticeListener> listeners = ListenersOf(DataNotice(n));
    for (const NoticeListener& l : listeners) {
      const std::string name = (n == int(DataNotice::PositionShown) ? "" : "marked: ") + l.window;
      ListenTo(DataNotice(n), l.window, [name](int32_t r) { Call(name + " " + std::to_string(r)); });
    }
  }
  DisplayDriverCallTable calls = DefaultDisplayDriverCalls();
  // Answers 0 for found and leaves record 4 in FoundRecord, the number the list and the listeners
  // then receive.
  calls.findRecordBySetImage = [](int32_t, int32_t) {
    FoundRecord = 4;
    return 0;
  };
  calls.showRecordInList = [](int32_t r) { Call("list " + std::to_string(r)); return 0; };
  calls.updatePositionStatus = [] { return UpdatePositionStatus(nullptr); };
  calls.writeLrsAnswerFile = [] { Call("answer file"); return 0; };
  calls.notifyLocationCaller = [] { Call("caller"); return 0; };
  DisplayDriverCalls = calls;

  EXPECT_EQ(DisplayImagesAtImage(130, 0, 3, 0), 0);
  const std::vector<std::string> expected = {
      "wizards",         "saving off",          "cameras",           "line scan",
      "3D view",         "360 view",            "map 360 points",    "list 4",
      "point tool 130",  "rater 4",             "sensor data graph 4", "3D rut graph 4",
      "sensor graph 4",  "profile views 4",     "distress window 4", "distress overlay 4",
      "distress input 4", "marked: distress input 4", "map marker",  "answer file",
      "caller"};
  // The distress input is told twice: first of the shown position, then, with the prefix, through
  // the other notice. The map marker, the answer file and the caller come after all listeners.
  EXPECT_EQ(g_app_view_notices_calls, expected);
}

TEST_F(ViewNotices, ListenersAreToldInTheirOrderAndKeepTheirPlace) {
  SavedNotices saved;
  ForgetListeners();
  ListenTo(DataNotice::PositionShown, "a", [](int32_t v) { Call("a " + std::to_string(v)); });
  ListenTo(DataNotice::PositionShown, "b", [](int32_t v) {
    Call("b " + std::to_string(v));
    // Put in while telling: heard from the next notice on.
    ListenTo(DataNotice::PositionShown, "c", [](int32_t w) { Call("c " + std::to_string(w)); });
  });
  ListenTo(DataNotice::RecordBoundariesMarked, "a", [](int32_t) { Call("other notice"); });
  // Put in again under its name: the new function, in the old place.
  ListenTo(DataNotice::PositionShown, "a", [](int32_t v) { Call("new a " + std::to_string(v)); });
  // The second a took the first one's place, so it is told before b. The listener c is added while
  // b is being told and is left out of this round.
  Tell(DataNotice::PositionShown, 7);
  EXPECT_EQ(g_app_view_notices_calls, (std::vector<std::string>{"new a 7", "b 7"}));
  g_app_view_notices_calls.clear();
  // Now c is heard. In this round b adds c once more, which replaces it and makes no second entry.
  Tell(DataNotice::PositionShown, -1);
  EXPECT_EQ(g_app_view_notices_calls, (std::vector<std::string>{"new a -1", "b -1", "c -1"}));
  ForgetListeners();
  g_app_view_notices_calls.clear();
  Tell(DataNotice::PositionShown, 1);
  EXPECT_TRUE(g_app_view_notices_calls.empty());
}

// Without the program's windows a display paints nothing and still ends.
TEST_F(ViewNotices, ADisplayWithoutWindowsAsksNothingOfThem) {
  SavedNotices saved;
  DisplayWindows = DisplayWindowCalls{};
  ForgetListeners();
  DisplayDriverCallTable calls = DefaultDisplayDriverCalls();
  // The result 1 stands for no record found, and this time FoundRecord is not set.
  calls.findRecordBySetImage = [](int32_t, int32_t) { return 1; };
  calls.updatePositionStatus = [] { return UpdatePositionStatus(nullptr); };
  calls.writeLrsAnswerFile = [] { Call("answer file"); return 0; };
  calls.notifyLocationCaller = [] { Call("caller"); return 0; };
  DisplayDriverCalls = calls;
  EXPECT_EQ(DisplayImagesAtImage(130, 0, 3, 0), 0);
  // Even with no window, no listener and no record, the answer file is written and then the caller
  // is told.
  EXPECT_EQ(g_app_view_notices_calls, (std::vector<std::string>{"answer file", "caller"}));
}

}  // namespace
