// The full-record sign editor: its store rules, ">>" and "<<", and the
// inventory code list it opens from "inv_code.csv".
#include "platform/dialog.h"
#include "platform/script.h"
#include "shell/folders.h"
#include "signs/config.h"
#include "signs/fields.h"
#include "signs/record_editor.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "test_util.h"

#include <string>
#include <vector>

using namespace kv;

namespace {

// Checks how texts typed in the sign editor reach a sign record, and how the inventory code list
// fills the editor. StoreSignEditorText handles one control, StoreSignEditorTexts goes through the
// controls and settles the record's Mode, and SignEditorText gives the text a record shows. The
// dialog tests press the buttons of a live editor and read the outcome from SignTable and
// SignEditRecord. List texts are matched against SignAttributeLists and the code file is looked
// for under DataPath, so the fixture replaces both and restores them afterwards.
class SignEditorTest : public kvtest::ScriptedTest {
 protected:
  // Keeps the old DataPath and lists before replacing them. The order of the list values matters,
  // since the tests expect their positions: White is 1 and Yellow 2 among the backgrounds, Red is
  // 2 among the text colours.
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    DataPath = dir_.path();
    saved_ = SignAttributeLists;
    for (auto& list : SignAttributeLists) list = {};
    SignAttributeLists[kAttrBckColor] = {"Green", "White", "Yellow", "Red", "Blue"};
    SignAttributeLists[kAttrTxtColor] = {"Black", "White", "Red"};
    SignAttributeLists[kAttrCondition] = {"Good", "Fair", "Poor"};
    InitSignFieldCaptions();
    SignCount = 3;
    for (int i = 0; i < 3; ++i) {
      SignTable[size_t(i)] = SignRecord{};
      SignTable[size_t(i)].Set = 5;
      SetTextMember(SignTable[size_t(i)].Road, "US 51");
    }
    SignMarkedFirst = SignMarkedLast = SignTopRow = 0;
    SignsDirty = 0;
  }
  // The code list is closed first, since a test that stopped half way can leave it open while the
  // lists and the path change back.
  void TearDown() override {
    CloseInventoryCodeList();
    SignAttributeLists = saved_;
    DataPath = savedData_;
    SignCount = 0;
    SignsDirty = 0;
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
  std::string savedData_;
  decltype(SignAttributeLists) saved_;
};

// The result tells whether a text counts as a change, not whether it was stored. 7.5 feet become
// 90 inches, 1.25 become 15, "Wh" finds White at 1 and 2009 is kept as 2009 - 1970 = 39. An empty
// or unknown colour keeps the old index, but an empty road is stored; a width of 300 leaves the
// field at 0.
TEST_F(SignEditorTest, StoreRules) {
  struct Case {
    int id;
    const char* text;
    std::function<bool(const SignRecord&)> holds;
    bool changes;
  } cases[] = {
      {1773, "12.50", [](const SignRecord& r) { return r.Cost == 12.5f; }, true},
      {1773, "10.00", [](const SignRecord& r) { return r.Cost == 10.0f; }, false},
      {1774, "7.5", [](const SignRecord& r) { return r.PostHeight == 90; }, true},
      {1737, "1.25", [](const SignRecord& r) { return r.EdgeDist == 15; }, true},
      {1749, "Wh", [](const SignRecord& r) { return r.BckColor == 1; }, true},
      {1749, "", [](const SignRecord& r) { return r.BckColor == 0; }, false},
      {1749, "Purple", [](const SignRecord& r) { return r.BckColor == 0; }, false},
      {1734, "US 5", [](const SignRecord& r) { return std::string(TextOf(r.Road)) == "US 5"; }, true},
      {1734, "", [](const SignRecord& r) { return std::string(TextOf(r.Road)).empty(); }, true},
      {1734, "US 51", [](const SignRecord& r) { return std::string(TextOf(r.Road)) == "US 51"; }, false},
      {1740, "Stop", [](const SignRecord& r) { return std::string(TextOf(r.Name)) == "Stop"; }, true},
      {1747, "30", [](const SignRecord& r) { return r.Width == 30; }, false},  // stored, not a change
      {1747, "300", [](const SignRecord& r) { return r.Width == 0; }, false},
      {1846, "2009", [](const SignRecord& r) { return r.SurveyDate[2] == 39; }, true},
      {1738, "30.5", [](const SignRecord& r) { return std::abs(r.LatitudeStart - 30.5 * 0.017453292519943295) < 1e-12; },
       true},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps them apart, and with Cost at 10 the text "10.00" is an
    // equal value and so no change.
    SignRecord r = SignTable[0];
    r.Cost = 10.0f;
    EXPECT_EQ(StoreSignEditorText(r, c.id, c.text), c.changes) << c.id << " " << c.text;
    EXPECT_TRUE(c.holds(r)) << c.id << " " << c.text;
  }
  // Only a change makes an unchanged record edited; a new one stays new.
  for (auto [mode, after] : {std::pair{0, 3}, std::pair{1, 1}}) {
    SignRecord r = SignTable[0];
    r.Mode = mode;
    // Only control 1750 answers with something new; the others hand back what the record already
    // shows, so the text colour is the single change.
    StoreSignEditorTexts(r, [&](int id) { return id == 1750 ? std::string("Red") : SignEditorText(r, id); });
    EXPECT_EQ(r.TxtColor, 2);
    EXPECT_EQ(r.Mode, after);
  }
  SignRecord same = SignTable[0];
  // The record's own texts, formatted and read back, must not count as a change, or storing an
  // untouched record would mark it as edited.
  EXPECT_FALSE(StoreSignEditorTexts(same, [&](int id) { return SignEditorText(same, id); }));
  EXPECT_EQ(same.Mode, 0);
}

TEST_F(SignEditorTest, NextOnTheLastRecordSavesAndStays) {
  // Starts on the middle one of three records, so the first >> can move on and the second meets
  // the end of the table.
  SignMarkedFirst = SignMarkedLast = SignEditRecord = 1;
  Dialog* d = CreateModelessDialog(nullptr, SignsEditmissTemplate(), SignsEditmissDlgProc);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetText(1734), "US 51");
  EXPECT_EQ(d->GetText(1778), "Road");  // the label shows the field's caption
  d->Type(1766, "Fair");
  d->Press(1809);  // >>: stores record 1, moves to 2
  EXPECT_EQ(SignTable[1].Condition, 1);
  EXPECT_EQ(SignTable[1].Mode, 3);
  EXPECT_EQ(SignEditRecord, 2);
  d->Type(1766, "Poor");
  d->Press(1809);  // the last record: stored, and the editor stays on it
  EXPECT_EQ(SignTable[2].Condition, 2);
  EXPECT_EQ(SignEditRecord, 2);
  EXPECT_FALSE(d->Ended());
  d->Press(1810);  // <<
  EXPECT_EQ(SignEditRecord, 1);
  d->Press(kIdCancel);
  DestroyDialog(d);
  Pump();
}

// Covers one criterion at a time: the name by a part in any case, the code by the digits it
// contains, a colour by its list position and a column by its number.
TEST_F(SignEditorTest, CodeListReadsMatchesAndLimits) {
  EXPECT_EQ(InventoryNameCase("STOP AHEAD"), "Stop Ahead");
  // A letter after a dot is raised like one after a blank.
  EXPECT_EQ(InventoryNameCase("no.turn ON red"), "No.Turn On Red");
  const std::string csv =
      "0,STOP AHEAD,121,3,3,Yellow,Black,W3-1\r\n"
      "0,SPEED LIMIT,210,2,4,White,Black,R2-1\r\n"
      "0,YIELD,305,3,3,wh,red,R1-2\r\n";
  InventoryCodeCriteria byName;
  byName.name = "stop";
  auto rows = ReadInventoryCodes(csv, byName);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Stop Ahead");
  EXPECT_EQ(rows[0].code, 121);
  EXPECT_EQ(rows[0].background, 2);  // Yellow
  EXPECT_EQ(rows[0].legend, 0);
  EXPECT_EQ(rows[0].mutcd, "W3-1");
  InventoryCodeCriteria byCode;
  byCode.code = 1;
  EXPECT_EQ(ReadInventoryCodes(csv, byCode).size(), 2u);  // 121 and 210 hold a 1
  InventoryCodeCriteria byColour;
  byColour.background = 1;  // "wh" names White
  // "White" and "wh" both lead to index 1, so SPEED LIMIT and YIELD match; the "red" of YIELD is
  // index 2 of the text colours.
  rows = ReadInventoryCodes(csv, byColour);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].legend, 2);
  InventoryCodeCriteria bySize;
  // STOP AHEAD and YIELD have 3 in this column, SPEED LIMIT has 2.
  bySize.column3 = 3;
  EXPECT_EQ(ReadInventoryCodes(csv, bySize).size(), 2u);
  // Criteria with nothing set pick no rows, not the whole file.
  EXPECT_TRUE(ReadInventoryCodes(csv, InventoryCodeCriteria{}).empty());
  std::string big;
  // The codes run from 10 to 11199 and each begins with 1, so 1200 rows match and the result stops
  // at 1000.
  for (int i = 0; i < 1200; ++i) big += "0,SIGN,1" + std::to_string(i) + ",1,1,White,Black,X\r\n";
  EXPECT_EQ(ReadInventoryCodes(big, byCode).size(), 1000u);
}

TEST_F(SignEditorTest, TypingACodeOpensTheListAndAClickFillsTheEditor) {
  kvtest::WriteFile(dir_.path() + "inv_code.csv",
                    "0,STOP AHEAD,121,3,3,Yellow,Black,W3-1\r\n0,YIELD,305,3,3,White,Red,R1-2\r\n");
  SignEditRecord = 0;
  Dialog* d = CreateModelessDialog(nullptr, SignsEditmissTemplate(), SignsEditmissDlgProc);
  // Typing in the code field is what opens the list. Only 121 contains a 1, 305 does not, so a
  // single row is offered.
  d->Type(1741, "1");
  ASSERT_NE(InventoryCodeListDialog, nullptr);
  EXPECT_EQ(InventoryCodeListDialog->ListCount(1860), 1);
  EXPECT_EQ(InventoryCodeListDialog->ListText(1860, 0), InventoryCodeLine(InventoryCodeTable[0]));
  InventoryCodeListDialog->Choose(1860, 0);
  // Choosing a row closes the list and clears the global pointer, so the list must not be touched
  // through it after this.
  EXPECT_EQ(InventoryCodeListDialog, nullptr);
  EXPECT_EQ(d->GetText(1740), "Stop Ahead");
  EXPECT_EQ(d->GetText(1741), "121");
  EXPECT_EQ(d->GetText(1749), "Yellow");
  EXPECT_EQ(d->GetText(1742), "W3-1");
  // OK carries the filled texts into record 0: Yellow is stored as 2, and Mode goes from 0 to 3
  // because the record was unchanged before.
  d->Press(kIdOk);
  EXPECT_EQ(std::string(TextOf(SignTable[0].Name)), "Stop Ahead");
  EXPECT_EQ(SignTable[0].BckColor, 2);
  EXPECT_EQ(SignTable[0].Mode, 3);
  DestroyDialog(d);
  Pump();
}

}  // namespace
