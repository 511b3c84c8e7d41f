// The "Transverse Profile Graph" window over a rut_ino file the tests
// write: its options dialog, the chart calls and bottom title, drawing once
// per image, the flat line without a profile, the pager and the saved
// profile.
#include "graphs/chart.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"
#include "graphs/transverse_window.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace kv;

TEST(InoTitle, DepthsStatusAndUnits) {
  struct Case {
    std::array<float, 2> depth;
    std::array<int32_t, 2> status;
    bool metric;
    const char* title;
    const char* left;
    const char* right;
  };
  const std::vector<Case> cases = {
      {{0.99f, 0.991f}, {1000, 1000}, false, "Off  LWP Rut:0.99in   RWP Rut:NA   ", "0.99", "NA"},
      {{0.25f, 0.5f}, {1001, 7}, false, "Off  LWP Rut:0.25in  (1001)    RWP Rut:0.50in  (7)     ", "0.25", "0.50"},
      {{0.25f, 0.5f}, {1000, 1000}, true, "Off  LWP Rut:6.3mm     RWP Rut:12.7mm ", "0.25", "0.50"},
      {{1.5f, 0.1f}, {3, 4}, true, "Off  LWP Rut:NA   (3)     RWP Rut:2.5mm  (4)", "NA", "0.10"},
      {{0.2f, 2.0f}, {1000, 5}, false, "Off  LWP Rut:0.20in   RWP Rut:NA  (5)     ", "0.20", "NA"},
      {{0.2f, 2.0f}, {5, 1000}, true, "Off  LWP Rut:5.1mm   (5)     RWP Rut:NA ", "0.20", "NA"},
      // A side without a rut (-9) is NA, not a depth.
      {{-9.0f, -9.0f}, {1000, 1000}, false, "Off  LWP Rut:NA   RWP Rut:NA   ", "NA", "NA"},
      {{-9.0f, 0.3f}, {1000, 1000}, true, "Off  LWP Rut:NA     RWP Rut:7.6mm ", "NA", "0.30"},
  };
  for (const Case& c : cases) {
    // Filled with "x" so that a side left unset shows up as a wrong text.
    std::array<std::string, 2> texts{"x", "x"};
    EXPECT_EQ(InoBottomTitle("Off", c.depth, c.status, c.metric, texts), c.title);
    EXPECT_EQ(texts[0], c.left);
    EXPECT_EQ(texts[1], c.right);
  }
}

namespace {

// A flat side with a rut of depth d (mm) at x = -300 (left) or 300 (right).
InoSideProfile RutSide(double d, double centre) {
  // The surface lies at z = 2 around the rut and not at 0, so a depth is right only when measured
  // from the surroundings. For d = 4 the deepest point has z = 6, yet the title must read 4 mm, or
  // 0.16 inches.
  InoSideProfile s;
  s.count = kInoSidePoints;
  for (int k = 0; k < kInoSidePoints; ++k) {
    const double x = -1000.0 + 3.125 * k;
    const double u = (x - centre) / 150.0;
    s.points[size_t(k)] = {float(x), float(std::fabs(u) < 1 ? d * (1 - u * u) + 2.0 : 2.0)};  // z downward
  }
  return s;
}

// The left rut is centred at -300 and the right one at 300. Coordinates are stored as whole
// thousandths of a millimetre, so 3.125 becomes 3125, and both statuses are 1000, which keeps them
// out of the title.
RutInoRecord GraphsTransverseWindowRecord(int32_t image, double left, double right) {
  RutInoRecord r;
  r.image = image;
  r.status[0] = r.status[1] = 1000;
  const InoSideProfile sides[2] = {RutSide(left, -300.0), RutSide(right, 300.0)};
  for (int s = 0; s < 2; ++s) {
    r.count[s] = kInoSidePoints;
    for (int i = 0; i < kInoSidePoints; ++i) {
      r.x[size_t(s)][size_t(i)] = int32_t(std::lround(sides[s].points[size_t(i)].x * 1000.0));
      r.z[size_t(s)][size_t(i)] = int32_t(std::lround(sides[s].points[size_t(i)].z * 1000.0));
    }
  }
  return r;
}

// Opens the window over a generated rut_ino of ten profiles, with a chart that records its calls
// instead of one that paints. Tests set CurrentImage, send command 90 and read ChartCalls and
// LastRecordedChart.
class InoWindow : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    ::mkdir((dir_.path() + "1").c_str(), 0777);
    saved_ = GraphOptions;
    savedMaker_ = MakeChart;
    // Has to be in place before a window opens, so that the window's chart is the recording one.
    MakeChart = MakeRecordingChart;
    GraphOptions.transverseProfileGraphWindowRect = {400, 300, 200, 150};
    GraphOptions.transverseProfileOffsetFromCentreLaneInches = 32.0;
    QuietSetLoad = 1;
    CurrentSet = 1;
    LoadInoImageIndex(0, 0);
    // Profiles at images 1000, 1002 ... 1018; the left rut 2 + k mm deep.
    std::string bytes;
    // Each profile can be told by its left depth: image 1004 has k = 2 and 4 mm, image 1018 has k
    // = 9 and 11 mm. The right rut is 6 mm, or 0.24 inches, throughout.
    for (int k = 0; k < 10; ++k) bytes += EncodeRutInoRecord(GraphsTransverseWindowRecord(1000 + 2 * k, 2.0 + k, 6.0));
    kvtest::WriteFile(RutInoPath(1), bytes);
    RoadSectionRecord rec;
    rec.Set = 1;
    // The record spans every profile from 1000 to 1018 with room on both sides. Image 1500, used
    // for the case without a profile, lies beyond both the profiles and the record.
    rec.StartImage = 990;
    rec.EndImage = 1100;
    rec.LW = 0;
    RoadSectionTable[0] = rec;
    RoadSectionCount = 1;
    CurrentRecord = SelectionEndRecord = 0;
    RecordBoundaryMarks = RecordBoundaryMarkValues{};
    ChartCalls.clear();
  }
  void TearDown() override {
    // The window is closed and its pending events are handled while the recording chart maker and
    // the test's options still stand; only then do the saved ones return.
    CloseTransverseProfileWindow();
    Pump();
    LoadInoImageIndex(0, 0);
    GraphOptions = saved_;
    MakeChart = savedMaker_;
    RoadSectionCount = 0;
    ScriptedTest::TearDown();
  }
  // Accepts the options dialog unchanged, so the unit and scale a test put in GraphOptions
  // beforehand are the ones used. The calls made while opening are dropped, so Draws() counts from
  // here. A failed ASSERT leaves only this helper, not the test that called it.
  void Open() {
    script::Push("PRESS 1");
    ASSERT_EQ(OpenTransverseProfileWindow(0), 0);
    Pump();
    ChartCalls.clear();
  }
  static int Draws() { return int(std::count(ChartCalls.begin(), ChartCalls.end(), "draw")); }
  // Saves the profile shown now and splits the file into lines. getline removes only the newline;
  // a carriage return in the text would stay and break the comparisons.
  std::vector<std::string> SavedLines() {
    const std::string path = dir_.path() + "profile.txt";
    EXPECT_EQ(SaveTransverseProfile(path), 0);
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  kvtest::TempDir dir_;
  GraphSettings saved_;
  ChartMaker savedMaker_ = nullptr;
};

}  // namespace

TEST_F(InoWindow, TheOptionsDialogSetsUnitAndScale) {
  // Starts in inches, so that ticking box 2212 has to change the setting.
  GraphOptions.transverseProfileGraphOptionsMetric = 0;
  script::Push("CHECK 2212 1");
  script::Push("SET 2213 abc");  // not a number: 0
  script::Push("SET 2214 40");
  script::Push("PRESS 1");
  ASSERT_EQ(OpenTransverseProfileWindow(0), 0);
  EXPECT_EQ(InoGraphWindowOpen, 1);
  EXPECT_EQ(GraphOptions.transverseProfileGraphOptionsMetric, 1);
  EXPECT_EQ(GraphOptions.transverseProfileGraphOptionsYAxisMinimum, 0.0);
  EXPECT_EQ(GraphOptions.transverseProfileGraphOptionsYAxisMaximum, 40.0);
  ASSERT_TRUE(InoGraphWindowHandle());
  EXPECT_EQ(InoGraphWindowHandle()->windowTitle().toStdString(), "Brellis Services Inc. Transverse Profile Graph");
  // Returns 0 as for a fresh opening, with no answer queued because the dialog does not appear
  // again.
  EXPECT_EQ(OpenTransverseProfileWindow(0), 0);  // already open: no dialog
  // Needs to be closed before the cancel case, since an open window would skip the dialog.
  CloseTransverseProfileWindow();
  EXPECT_EQ(InoGraphWindowOpen, 0);
  // Cancelled: not opened.
  script::Push("PRESS 2");
  EXPECT_EQ(OpenTransverseProfileWindow(0), 1);
  EXPECT_EQ(InoGraphWindowOpen, 0);
}

TEST_F(InoWindow, DrawsTheProfileOfTheImageOnceWithTheDepthsInTheTitle) {
  GraphOptions.transverseProfileGraphOptionsMetric = 0;
  GraphOptions.transverseProfileGraphOptionsYAxisMinimum = -1.0;
  GraphOptions.transverseProfileGraphOptionsYAxisMaximum = 3.0;
  Open();
  // Image 1004 has a 4 mm left rut, 4 / 25.4 = 0.16 inches, and 6 mm on the right gives 0.24.
  CurrentImage = 1003;  // between two profiles: the later one (1004, 4 mm)
  InoGraphCommand(90);
  EXPECT_EQ(InoProfileImage, 1004);
  // The comparison starts at "select", so calls recorded before the drawing proper do not matter.
  // From there the order is fixed, and the two ends of the scale, 3 and -1, are the maximum and
  // minimum set above.
  const auto select = std::find(ChartCalls.begin(), ChartCalls.end(), "select");
  ASSERT_NE(select, ChartCalls.end());
  std::vector<std::string> calls(select, ChartCalls.end());
  ASSERT_EQ(calls.size(), 11u);
  // Both titles contain texts that depend on the location, so only the call names are compared;
  // the depths in the bottom title are checked separately below.
  calls[6] = calls[6].substr(0, 5);  // the location texts
  calls[7] = calls[7].substr(0, 6);
  EXPECT_EQ(calls, (std::vector<std::string>{"select", "open", "values 1280 1", "colours 9 12 10 9", "font 1 2 32 400",
                                              "yscale 29 10 0 3 -1", "title", "xtitle", "ytitle Inches",
                                              "style 6 16384", "draw"}));
  EXPECT_EQ(Draws(), 1);
  EXPECT_NE(LastRecordedChart.xTitle.find("LWP Rut:0.16in   RWP Rut:0.24in  "), std::string::npos)
      << LastRecordedChart.xTitle;
  EXPECT_EQ(InoRutTexts, (std::array<std::string, 2>{"0.16", "0.24"}));
  EXPECT_EQ(LastRecordedChart.values.size(), 1280u);
  // The same image again: nothing drawn; another one draws.
  InoGraphCommand(90);
  EXPECT_EQ(Draws(), 1);
  // Image 1010 has k = 5, so 7 mm, printed as 0.28 inches.
  CurrentImage = 1010;
  InoGraphCommand(90);
  EXPECT_EQ(Draws(), 2);
  EXPECT_NE(LastRecordedChart.xTitle.find("LWP Rut:0.28in"), std::string::npos) << LastRecordedChart.xTitle;
}

// Draws a real profile first, so the depths and curve of image 1004 would still be there if the
// image without a profile failed to replace them.
TEST_F(InoWindow, AnImageWithoutAProfileDrawsTheFlatLineWithoutRuts) {
  GraphOptions.transverseProfileGraphOptionsMetric = 1;
  Open();
  CurrentImage = 1004;
  InoGraphCommand(90);
  ASSERT_NE(LastRecordedChart.xTitle.find("LWP Rut:4.0mm     RWP Rut:6.0mm "), std::string::npos) << LastRecordedChart.xTitle;
  CurrentImage = 1500;  // after the last profile
  InoGraphCommand(90);
  EXPECT_NE(LastRecordedChart.xTitle.find("LWP Rut:NA     RWP Rut:NA "), std::string::npos) << LastRecordedChart.xTitle;
  EXPECT_EQ(InoRutTexts, (std::array<std::string, 2>{"NA", "NA"}));
  ASSERT_EQ(LastRecordedChart.values.size(), 1280u);
  // The flat line stands at 25.4 in metric because the curve is lifted by one inch for display; in
  // inches the lift is 1.0.
  for (double v : LastRecordedChart.values) ASSERT_DOUBLE_EQ(v, 25.4);
}

TEST_F(InoWindow, TheSavedProfileHoldsTheValuesShownWithoutTheLift) {
  // Both units are run because the lift taken off differs. A flat line saves as 0 in either one,
  // which shows that the right lift was removed.
  for (int metric : {0, 1}) {
    GraphOptions.transverseProfileGraphOptionsMetric = metric;
    Open();
    CurrentImage = 1500;  // no profile: flat
    InoGraphCommand(90);
    std::vector<std::string> lines = SavedLines();
    ASSERT_EQ(lines.size(), 1280u);
    EXPECT_EQ(lines[0], "1 0.000000") << metric;
    EXPECT_EQ(lines[1279], "1280 0.000000") << metric;
    // A profile: each line is the value shown less the lift of the unit.
    CurrentImage = 1008;
    InoGraphCommand(90);
    lines = SavedLines();
    ASSERT_EQ(lines.size(), 1280u);
    const double lift = metric ? 25.4 : 1.0;
    for (int i : {0, 300, 639, 700, 1279}) {
      EXPECT_EQ(lines[size_t(i)], Format("%d %lf", i + 1, TransverseDisplayProfile[size_t(i)] - lift)) << i;
    }
    // The 2 mm that RutSide adds to each point does not appear in the saved value: the first point
    // still comes out as 0.
    EXPECT_EQ(lines[0], Format("1 %lf", 0.0));
    // Closing here makes the next pass show the options dialog again. With the window left open,
    // the PRESS 1 that Open queues would go unused.
    CloseTransverseProfileWindow();
    Pump();
  }
  // A file that cannot be opened gives a message but still returns 0, so the result alone does not
  // tell a caller that the save failed.
  EXPECT_EQ(SaveTransverseProfile(dir_.path() + "none/profile.txt"), 0);
  EXPECT_EQ(script::Messages(),
            (std::vector<std::string>{"|Cant open " + dir_.path() + "none/profile.txt to save transverse profile data"}));
}

TEST_F(InoWindow, ThePagerStepsProfileByProfileAndStopsAtTheLast) {
  Open();
  CurrentImage = 1014;
  InoGraphCommand(90);
  ASSERT_EQ(OpenTransverseProfilePager(), 0);
  ASSERT_TRUE(InoPageDialog());
  // Places the pager on the profile of the current image: 1014 is 1000 + 2 x 7, so index 7.
  InoProfileIndex = FindInoRecordForImage(CurrentImage);
  ASSERT_EQ(InoProfileIndex, 7);
  ChartCalls.clear();
  // One step moves by a profile, not by an image: index 8 is image 1016 with 10 mm, or 0.39
  // inches, and it is drawn at once.
  InoPageForward();
  EXPECT_EQ(InoProfileIndex, 8);
  EXPECT_EQ(InoProfileImage, 1016);
  EXPECT_EQ(Draws(), 1);
  EXPECT_NE(LastRecordedChart.xTitle.find("LWP Rut:0.39in"), std::string::npos) << LastRecordedChart.xTitle;
  // Three steps from index 8 with only one profile left: the index stops at 9 instead of running
  // past the end, and the title keeps the last depth, 11 mm or 0.43 inches.
  InoPageForward();
  InoPageForward();
  InoPageForward();
  EXPECT_EQ(InoProfileIndex, 9);  // the last profile
  EXPECT_EQ(InoProfileImage, 1018);
  EXPECT_NE(LastRecordedChart.xTitle.find("LWP Rut:0.43in"), std::string::npos) << LastRecordedChart.xTitle;
  InoPageBack();
  EXPECT_EQ(InoProfileIndex, 8);
  InoProfileIndex = 0;
  InoPageBack();  // stays at 0
  EXPECT_EQ(InoProfileIndex, 0);
}
