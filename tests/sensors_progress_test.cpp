// The progress window of the computations of one raw file: one window
// through all of them, blanked between them, closed at the end and before
// a message box that comes between two computations.
#include "platform/script.h"
#include "sensors/messages.h"
#include "shell/batch_log.h"
#include "shell/status_window.h"
#include "test_util.h"

using namespace kv;

namespace {

class ComputationProgress : public kvtest::ScriptedTest {
 protected:
  void TearDown() override {
    CloseProgress();
    BatchState = 0;
    Pump();
    ScriptedTest::TearDown();
  }
};

TEST_F(ComputationProgress, OutsideAScopeEachComputationClosesItsWindow) {
  ShowComputationProgress("Processing IRI LWP. Set 1. File 0.");
  ASSERT_EQ(StatusWindowOpen, 1);
  EndComputationProgress();
  EXPECT_EQ(StatusWindowOpen, 0);
  EndComputationProgress();  // nothing open: harmless
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(ComputationProgress, InsideAScopeTheComputationsShareOneWindow) {
  {
    const ComputationProgressScope scope;
    ShowComputationProgress("Processing Tex/Fau. Set 1. File 0.", "DBr=3 P=J JntSlp=15in Faults=2 Avg=0.10in");
    ASSERT_EQ(StatusWindowOpen, 1);
    Dialog* window = StatusWindow;
    EndComputationProgress();
    // Open, with the lines of a window just made.
    ASSERT_EQ(StatusWindowOpen, 1);
    EXPECT_EQ(StatusWindow, window);
    EXPECT_EQ(window->GetText(1490), "  ");
    EXPECT_EQ(window->GetText(1644), "");
    ShowComputationProgress("Processing Gyro Data. Set 1. File 0.");
    EXPECT_EQ(StatusWindow, window);
    EXPECT_EQ(window->GetText(1490), "Processing Gyro Data. Set 1. File 0.");
    EndComputationProgress();
    EXPECT_EQ(StatusWindowOpen, 1);
  }
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(ComputationProgress, ABoxBetweenTwoComputationsFindsNoWindowOpen) {
  const ComputationProgressScope scope;
  ShowComputationProgress("Processing IRI LWP. Set 1. File 0.");
  EndComputationProgress();
  ASSERT_EQ(StatusWindowOpen, 1);
  ReportSensorProblem("ERROR. File irirwp.001 is READ ONLY. Change Attribute and try again");
  EXPECT_EQ(StatusWindowOpen, 0);
  // A box while a computation writes its lines leaves its window as it is.
  ShowComputationProgress("Processing HRI. Set 1. File 0.");
  ReportSensorProblem("ERROR Calculating HRI Coefficients");
  EXPECT_EQ(StatusWindowOpen, 1);
  EXPECT_EQ(script::Messages().size(), 2u);
}

}  // namespace
