// The operator dialog and the distress box options dialog, driven by
// control id.
#include "distress/operator_dialogs.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "platform/script.h"
#include "test_util.h"

#include <string>

using namespace kv;

namespace {

// Runs two dialogs without a user: each test queues SET, CHECK and PRESS commands by control id,
// then calls the dialog function, which works through them before it returns. Results are read
// back from global options, the two cancelled flags and the list of messages. The commands must be
// queued before the dialog is called. SetUp gives the options known values, so a test can tell a
// value that was left alone from one that was written.
class OperatorDialogs : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = DistressOptions;
    OperatorNumber = 12;
    DistressOverlayOptions.OutlineStyle = 1;
    DistressOverlayOptions.ShowTypeNames = 1;
    DistressOverlayOptions.DashCurrentRecord = 0;
    DistressOverlayOptions.CompareOperators = 0;
    DistressOverlayOptions.FirstOperator = 3;
    DistressOverlayOptions.SecondOperator = 4;
    DistressOverlayOptions.AllOperators = 1;
    DistressOverlayOptions.ShownOperator = 5;
    WheelPathLinesOn = NoDistressOnly = DistressOnly = 0;
  }
  void TearDown() override {
    DistressOptions = saved_;
    OperatorNumber = 0;
    ScriptedTest::TearDown();
  }
  DistressSettings saved_;
};

TEST_F(OperatorDialogs, AnOperatorOutside1To255IsRefused) {
  struct Case {
    std::string typed;
    int32_t wantOperator;
    int32_t wantCancelled;
    std::string message;
  } cases[] = {
      {"0", 12, 1, "|ERROR. Invalid Operator Number 0"},
      {"256", 12, 1, "|ERROR. Invalid Operator Number 256"},
      {"255", 255, 0, ""},
      {"1", 1, 0, ""},
  };
  for (const Case& c : cases) {
    // Starting again from 12 shows a refusal as an unchanged number, and clearing the messages
    // lets each refused row be checked for exactly one.
    OperatorNumber = 12;
    script::ClearMessages();
    script::Push("SET 2354 " + c.typed);
    script::Push("PRESS 1");
    ShowDistressOperatorDialog(nullptr);
    EXPECT_EQ(OperatorNumber, c.wantOperator) << c.typed;
    EXPECT_EQ(OperatorDialogCancelled, c.wantCancelled) << c.typed;
    if (c.message.empty()) {
      EXPECT_TRUE(script::Messages().empty());
      EXPECT_EQ(DistressInputFields.title, "Distress Features Input. Operator Number:" + c.typed + " ");
    } else {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], c.message);
    }
  }
  // Button 2 cancels: 40 lies within 1 to 255, yet the number stays 12.
  OperatorNumber = 12;
  script::Push("SET 2354 40");
  script::Push("PRESS 2");
  ShowDistressOperatorDialog(nullptr);
  EXPECT_EQ(OperatorNumber, 12);
  EXPECT_EQ(OperatorDialogCancelled, 1);
}

TEST_F(OperatorDialogs, OperatorNumbersCountOnlyWhereTheyAreUsed) {
  // Comparison off: the first two edits are not read.
  script::Push("SET 2437 0");
  // 999 is out of range and would be refused if it were read, so an accepted dialog without a
  // message proves the edit was skipped.
  script::Push("SET 2438 999");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(BoxOptionsCancelled, 0);
  EXPECT_EQ(DistressOverlayOptions.FirstOperator, 3);
  EXPECT_EQ(DistressOverlayOptions.SecondOperator, 4);
  EXPECT_TRUE(script::Messages().empty());
  // Comparison on: both are read.
  script::Push("CHECK 2449 1");
  script::Push("SET 2437 21");
  script::Push("SET 2438 22");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(DistressOverlayOptions.CompareOperators, 1);
  EXPECT_EQ(DistressOverlayOptions.FirstOperator, 21);
  EXPECT_EQ(DistressOverlayOptions.SecondOperator, 22);
  // An invalid second number closes the dialog refused.
  script::Push("SET 2438 300");
  script::Push("PRESS 1");
  // Comparison is still on from the previous dialog, so the second number is read without another
  // CHECK, and the 22 stored before survives the refusal.
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(BoxOptionsCancelled, 1);
  EXPECT_EQ(DistressOverlayOptions.SecondOperator, 22);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid Operator Number 300");
}

TEST_F(OperatorDialogs, OneOperatorShownNeedsAValidNumber) {
  // Control 2453 asks for a single operator. With 0 typed the dialog is refused, and neither the
  // choice nor the number is taken over.
  script::Push("CHECK 2453 1");
  script::Push("SET 2441 0");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(DistressOverlayOptions.AllOperators, 1);
  EXPECT_EQ(DistressOverlayOptions.ShownOperator, 5);
  EXPECT_EQ(BoxOptionsCancelled, 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid Operator Number 0. Try Again.");
  // The refusal left AllOperators at 1, so the button has to be checked again.
  script::Push("CHECK 2453 1");
  script::Push("SET 2441 77");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(DistressOverlayOptions.AllOperators, 0);
  EXPECT_EQ(DistressOverlayOptions.ShownOperator, 77);
  EXPECT_EQ(BoxOptionsCancelled, 0);
}

TEST_F(OperatorDialogs, RadioButtonsSetTheirOptionAtOnce) {
  // The rows run in order on the same options. OutlineStyle goes from 1 to 2, 0 and 1, so each
  // click makes a visible change, and 2454 undoes what 2451 set.
  struct Case {
    int id;
    int32_t* option;
    int32_t value;
  } cases[] = {
      {2443, &DistressOverlayOptions.OutlineStyle, 2},  {2444, &DistressOverlayOptions.OutlineStyle, 0},
      {2442, &DistressOverlayOptions.OutlineStyle, 1},  {2446, &DistressOverlayOptions.ShowTypeNames, 0},
      {2447, &DistressOverlayOptions.DashCurrentRecord, 1}, {2451, &WheelPathLinesOn, 1},
      {2454, &WheelPathLinesOn, 0},
  };
  for (const Case& c : cases) {
    // Cancel keeps what a click changed.
    script::Push("CHECK " + std::to_string(c.id) + " 1");
    script::Push("PRESS 2");
    ShowDistressBoxOptionsDialog(nullptr);
    EXPECT_EQ(*c.option, c.value) << c.id;
    EXPECT_EQ(BoxOptionsCancelled, 1);
  }
}

TEST_F(OperatorDialogs, TheSteppingFiltersExcludeEachOther) {
  script::Push("CHECK 2455 1");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(NoDistressOnly, 1);
  EXPECT_EQ(DistressOnly, 0);
  // NoDistressOnly is still 1 from the first dialog, so this also shows that 2457 clears the other
  // filter.
  script::Push("CHECK 2457 1");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(NoDistressOnly, 0);
  EXPECT_EQ(DistressOnly, 1);
  // Both clicks fall in one dialog: 2455 turns NoDistressOnly on, then 2456 clears both filters.
  // In the reverse order the result would not be two zeros.
  script::Push("CHECK 2455 1");
  script::Push("CHECK 2456 1");
  script::Push("PRESS 1");
  ShowDistressBoxOptionsDialog(nullptr);
  EXPECT_EQ(NoDistressOnly, 0);
  EXPECT_EQ(DistressOnly, 0);
}

}  // namespace
