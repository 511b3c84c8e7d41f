// The distress type editor driven by control id: what its opening shows and
// sets, what OK reads back, and the colours of the severities.
#include "distress/input_window.h"
#include "distress/recorder.h"
#include "distress/services.h"
#include "distress/type_editor.h"
#include "platform/dialog.h"
#include "platform/script.h"
#include "test_util.h"

using namespace kv;

namespace {

// Drives the distress type editor as a user would: fields are typed and buttons pressed by control
// id, then the shared rule tables are read to see what was stored. The editor works directly on
// process-wide tables, so the fixture saves them, gives each test a nearly blank set and puts them
// back afterwards. A test opens the editor on a zero-based slot, fills the fields, presses OK or
// Cancel and checks the tables. Only one editor is tracked at a time, so a test that opens several
// destroys each before the next.
class TypeEditor : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    rules_ = DistressTypeRules;
    for (std::string& n : DistressTypeNames) n.clear();
    DistressTypeRules = DistressRuleTable{};
    // Slot 4 is the one prepared type; the editor's prompt calls it item 5.
    DistressTypeNames[4] = "Patch";
    DistressTypeRules.HotKey[4] = 'H';
    DistressTypeRules.DensityMode[4] = 1;
    DistressConfigChanged = 0;
  }
  void TearDown() override {
    // The editor goes, and pending events are pumped, before the tables are restored, so anything
    // its closing writes is overwritten.
    if (dlg_) DestroyDialog(dlg_);
    Pump();
    DistressTypeNames = names_;
    DistressTypeRules = rules_;
    DistressConfigChanged = 0;
    ScriptedTest::TearDown();
  }
  Dialog& Open(int type) {
    // The slot travels through this global, so it must be set before the dialog is created.
    CurrentDistressSlot = type;
    dlg_ = CreateModelessDialog(nullptr, DistrEditProgramTemplate(), DistrEditProgramDlgProc);
    return *dlg_;
  }
  Dialog* dlg_ = nullptr;
  std::array<std::string, 50> names_;
  DistressRuleTable rules_;
};

TEST_F(TypeEditor, OpeningShowsTheRulesAndMendsSeverityOneAndTheCentre) {
  // Covers a refused first severity, which opening turns to 'Y', and an unset third one, which
  // becomes 'N'.
  DistressTypeRules.SeverityAllowed[4] = {'N', 'Y', 0, 'N'};
  DistressTypeRules.RequiresLength[4] = 'Y';
  Dialog& dlg = Open(4);
  EXPECT_EQ(dlg.GetText(1373), "Name for item 5 ?");
  EXPECT_EQ(dlg.GetText(1374), "Patch");
  EXPECT_EQ(dlg.GetText(1375), "Y");
  EXPECT_EQ(dlg.GetText(1376), "N");
  EXPECT_EQ(dlg.GetText(1407), "Y");
  EXPECT_EQ(dlg.GetText(1409), "N");
  EXPECT_EQ(dlg.GetText(1413), "Y");  // no location allowed: the centre
  EXPECT_EQ(dlg.GetText(1411), "N");
  EXPECT_EQ(dlg.GetText(1623), "H");
  // The same hot key as a number: 'H' is character code 72.
  EXPECT_EQ(dlg.GetText(1624), "72");
  EXPECT_TRUE(dlg.IsChecked(1487));
  EXPECT_EQ(DistressTypeRules.SeverityAllowed[4][0], 'Y');
  EXPECT_EQ(DistressTypeRules.SeverityAllowed[4][2], 'N');
  EXPECT_EQ(DistressTypeRules.LocationAllowed[4][2], 'Y');
  // Cancel keeps what the opening set.
  dlg.Press(kIdCancel);
  EXPECT_EQ(DistressTypeRules.SeverityAllowed[4][0], 'Y');
  // The corrections made on opening do not count as a configuration change.
  EXPECT_EQ(DistressConfigChanged, 0);
}

TEST_F(TypeEditor, OkReadsTheFieldsBack) {
  // Lower case is accepted, and anything but a yes, such as "x" or an empty field, is stored as
  // 'N'.
  struct Case {
    std::string length, width, either;
    uint8_t wantLength, wantWidth, wantEither;
  } cases[] = {
      {"y", "x", "", 'Y', 'N', 'N'},
      {"Y", "N", "Y", 'Y', 'N', 'N'},  // length or width only when neither rule holds
      {"n", "", "y", 'N', 'N', 'Y'},
  };
  for (const Case& c : cases) {
    Dialog& dlg = Open(4);
    dlg.Type(1375, c.length);
    dlg.Type(1376, c.width);
    dlg.Type(1377, c.either);
    dlg.Press(kIdOk);
    EXPECT_EQ(DistressTypeRules.RequiresLength[4], c.wantLength) << c.length;
    EXPECT_EQ(DistressTypeRules.RequiresWidth[4], c.wantWidth) << c.width;
    EXPECT_EQ(DistressTypeRules.LengthOrWidth[4], c.wantEither) << c.either;
    DestroyDialog(dlg_);
    // Cleared so that TearDown does not destroy the dialog a second time.
    dlg_ = nullptr;
  }
  // Still 1 after three OKs: a flag, not a count.
  EXPECT_EQ(DistressConfigChanged, 1);
}

TEST_F(TypeEditor, DensityFeatureHotKeyAndTrace) {
  // Features are typed from 1 and stored from 0, so 7 becomes 6; 0 and 51 fall outside 1 to 50 and
  // give 39. Key 300 is refused with a message and an empty key silently, both keeping 'H'. The
  // ticked trace is dropped in the first row, where length and width are both required.
  struct Case {
    std::string feature, key;
    bool trace;
    std::string requiresLength, requiresWidth;
    int32_t wantFeature, wantKey, wantTrace;
    std::string message;
  } cases[] = {
      {"0", "300", true, "Y", "Y", 39, 'H', 0, "|ERROR.Invalid key number 300 "},
      {"51", "", true, "Y", "N", 39, 'H', 1, ""},
      {"7", "75", true, "N", "Y", 6, 75, 1, ""},
      {"50", "76", false, "N", "Y", 49, 76, 0, ""},
  };
  for (const Case& c : cases) {
    // Reset for each row, since accepted keys such as 75 would otherwise carry over into the next.
    DistressTypeRules.HotKey[4] = 'H';
    script::ClearMessages();
    Dialog& dlg = Open(4);
    dlg.Press(1602);
    dlg.Type(1603, c.feature);
    dlg.Type(1624, c.key);
    dlg.Type(1375, c.requiresLength);
    dlg.Type(1376, c.requiresWidth);
    dlg.SetCheck(1486, c.trace);
    dlg.Press(kIdOk);
    EXPECT_EQ(DistressTypeRules.DensityMode[4], 2);
    EXPECT_EQ(DistressTypeRules.DensityFeature[4], c.wantFeature) << c.feature;
    EXPECT_EQ(DistressTypeRules.HotKey[4], c.wantKey) << c.key;
    EXPECT_EQ(DistressTypeRules.TraceFeature[4], c.wantTrace) << c.requiresLength << c.requiresWidth;
    if (c.message.empty()) {
      EXPECT_TRUE(script::Messages().empty());
    } else {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_EQ(script::Messages()[0], c.message);
    }
    DestroyDialog(dlg_);
    dlg_ = nullptr;
  }
}

TEST_F(TypeEditor, OkRelabelsTheInputWindowsTypeButton) {
  // The input window's controls alone.
  Dialog* input = CreateModelessDialog(nullptr, DistrInputTemplate(), [](Dialog&, DlgMsg, int, int) { return false; });
  Dialog* saved = DistressInputWindow;
  DistressInputWindow = input;
  Dialog& dlg = Open(9);
  dlg.Press(kIdOk);
  EXPECT_EQ(input->GetText(1319), "10");  // unnamed: its number
  // Open overwrites the fixture's pointer, so the first editor must be destroyed here; TearDown
  // takes the second.
  DestroyDialog(dlg_);
  Dialog& again = Open(9);
  again.Type(1374, "Ravelling");
  again.Press(kIdOk);
  EXPECT_EQ(input->GetText(1319), "Ravelling");
  EXPECT_EQ(DistressTypeNames[9], "Ravelling");
  // Restored before the window is destroyed, so the global never points at a dead dialog.
  DistressInputWindow = saved;
  DestroyDialog(input);
}

TEST_F(TypeEditor, AColourChosenStaysWhenTheEditorIsCancelled) {
  DistressTypeRules.SeverityColour[4][1] = {1, 2, 3};
  Dialog& dlg = Open(4);
  // The answer is queued before the press that asks for it.
  script::Push("COLOR 200 100 50");
  dlg.Press(2356);
  EXPECT_EQ(EditColour.red, 200);
  EXPECT_EQ(EditColour.blue, 50);
  script::Push("COLOR CANCEL");  // cancelled: the colour it started from
  dlg.Press(2357);
  dlg.Press(kIdCancel);
  EXPECT_EQ(DistressTypeRules.SeverityColour[4][1], (DistressColour{200, 100, 50}));
  EXPECT_EQ(DistressTypeRules.SeverityColour[4][2], (DistressColour{0, 0, 0}));
  EXPECT_EQ(DistressConfigChanged, 0);
  // Red sits in the lowest byte: 200 + 25600 + 3276800 = 3302600.
  EXPECT_EQ(ColourValue(200, 100, 50), 200u + 100u * 256u + 50u * 65536u);
  const EditColourValue back = SplitColourValue(ColourValue(7, 8, 9));
  EXPECT_EQ(back.red, 7);
  EXPECT_EQ(back.green, 8);
  EXPECT_EQ(back.blue, 9);
}

}  // namespace
