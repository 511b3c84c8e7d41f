// The signs database window driven by its commands, keys and control ids:
// the hit tests, scrolling, Goto and Mark Records, marked fields, the cell
// editor, find, filters, clear Mode, the point list, opening on a set and
// closing with unsaved changes.
#include "app/main_window.h"
#include "maps/map_window.h"
#include "platform/timers.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/menu.h"
#include "platform/script.h"
#include "platform/window.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "setdata/services.h"
#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "signs/commands.h"
#include "signs/config.h"
#include "signs/fields.h"
#include "signs/point_list.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"
#include "signs/signs_window.h"
#include "tablewindow/table_window.h"
#include "test_util.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace kv;

namespace {

// Drives the signs table through the window's commands, keys and mouse events, then checks the
// globals they leave behind: the record count, marked range, top row, marked fields, column widths
// and the unsaved-changes flag. The fixture opens the window and fills in 25 records before a test
// body runs. Answers for the dialogs are queued with script::Push before the command that opens
// them, in the order in which the dialogs ask, and the texts shown are read back from
// script::Messages. Positions are stored in radians but typed and picked in degrees, so expected
// positions are multiplied by this factor.
constexpr double kSignsWindowRad = 0.017453292519943295;

// The window, the sign table and the options are globals that outlive a test. SetUp therefore
// gives known values to those the tests lean on, and TearDown closes the window before it puts the
// folders back.
class SignsWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // Saved before the next lines overwrite them, as TearDown has no other source for the old
    // folders.
    savedData_ = DataPath;
    savedSet_ = SetPath;
    savedProgram_ = ProgramFolder;
    DataPath = SetPath = ProgramFolder = dir_.path();
    SignColumnWidths.fill(8);
    InitSignFieldCaptions();
    SignMarkedFieldCount = 0;
    SignFirstColumn = 0;
    SignsDirty = 0;
    CurrentSet = 0;
    MetricUnits = 0;
    RoadSectionCount = 0;
    ASSERT_EQ(OpenSignsWindowCommand(), 0);
    ASSERT_NE(SignsWindowHandleNow(), nullptr);
    // Filled after the window has opened, so these 25 records replace whatever the table held by
    // then.
    Table(25);
  }
  void TearDown() override {
    // With this flag set, closing asks about the changes and can be cancelled, which would leave
    // the window open for the next test.
    SignsDirty = 0;
    CloseSignsWindow();
    Pump();
    SignCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    ProgramFolder = savedProgram_;
    ScriptedTest::TearDown();
  }
  // n records of set 5, named "sign 1" .. "sign n".
  static void Table(int n) {
    SignCount = n;
    for (int i = 0; i < n; ++i) {
      // The slots keep what an earlier test wrote, such as a Mode of 3 or a latitude, so each one
      // is reset before its set and name are filled in.
      SignTable[size_t(i)] = SignRecord{};
      SignTable[size_t(i)].Set = 5;
      SetTextMember(SignTable[size_t(i)].Name, ("sign " + std::to_string(i + 1)).c_str());
    }
    // These are indices from 0, so the marked record is the one named "sign 1".
    SignTopRow = SignMarkedFirst = SignMarkedLast = SignAnchorRow = 0;
  }
  // A fixed 7 units a character, so that a layout made with it does not depend on the fonts of the
  // machine: six characters measure 42.
  static int Measure(const std::string& s) { return int(s.size()) * 7; }
  // sendEvent delivers at once, so the click has been handled when this returns. Answers for a
  // dialog that the click opens must therefore be queued before the call. The release passes
  // NoButton because Qt wants the buttons still held after the event.
  static void Press(QWidget* w, int x, int y, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), b, b, m);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), b, Qt::NoButton, m);
    QApplication::sendEvent(w, &release);
  }
  QWidget* Client() { return SignsWindowHandleNow()->findChild<QWidget*>("client"); }
  // The x inside a field's column and the y of a record line (row 0 the
  // first shown record).
  int XOf(int field) { return SignsListWindow().Bounds()[size_t(field)] + 2; }
  // The added 1 skips the title line and the 2 moves off the line's edge: with a line height of
  // 16, row 3 gives 16 * 4 + 2 = 66.
  int YOf(int row) { return SignsListWindow().LineHeight() * (row + 1) + 2; }
  // Bounds() holds the columns of the last layout, so this has to run again after a width changes,
  // or XOf gives an old position.
  void Lay() { SignsListWindow().LayoutScreen(Measure, 3000, 10); }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_, savedProgram_;
};

TEST_F(SignsWindowTest, OpensOnTheCurrentSetWithItsMenu) {
  WindowHandle w = SignsWindowHandleNow();
  EXPECT_EQ(w->objectName(), "SignsWClass");
  EXPECT_EQ(w->windowTitle(), "Signs/Inventory Database");
  EXPECT_EQ(SignsWindowOpen, 1);
  // Set 0 loads nothing and names itself in the menu.
  EXPECT_EQ(MenuItemText(w, kSignsLoadSet), "Load Set 0 ");
  for (int id : {kSignsLoadAll, kSignsSaveSet, kSignsCut, kSignsCopy, kSignsPaste, kSignsFind, kSignsGoto,
                 kSignsMarkRecords, kSignsClearMode, kSignsClearAllMode, kSignsNewRecord, kSignsSortUp,
                 kSignsSortDown, kSignsMapSigns})
    EXPECT_TRUE(HasMenuItem(w, id)) << id;
  // With the window already open, this command must leave the same window in place and not create
  // a second one.
  MainWindowCommand(40012);
  EXPECT_EQ(SignsWindowHandleNow(), w);
}

TEST_F(SignsWindowTest, HitTests) {
  Lay();
  RecordListWindow& list = SignsListWindow();
  const int h = list.LineHeight();
  SignTopRow = 4;
  EXPECT_EQ(SignsRowAtY(0), 4);  // the title line counts as the first record line
  EXPECT_EQ(SignsRowAtY(h + 1), 4);
  EXPECT_EQ(SignsRowAtY(2 * h + 1), 5);
  SignTopRow = 0;
  EXPECT_EQ(SignsFieldAtX(XOf(1)), 1);
  EXPECT_EQ(SignsFieldAtX(XOf(28)), 28);
  EXPECT_EQ(SignsFieldAtX(1), -1);  // the row numbers
  // A hidden column never holds an x: the x of its start is the next column's.
  SignColumnWidths[2] = 0;
  Lay();
  // Equal bounds show that a width of 0 drops the gap behind the column as well as its text.
  EXPECT_EQ(list.Bounds()[2], list.Bounds()[3]);
  EXPECT_EQ(SignsFieldAtX(list.Bounds()[2]), 3);
  // Right of the last column.
  EXPECT_EQ(SignsFieldAtX(100000), -1);
}

TEST_F(SignsWindowTest, AHorizontalPageMovesTwentyFiveCharacterColumns) {
  // Whatever the widths, the columns wholly within the first 25 character
  // columns (each its width plus a gap of 3) leave the screen.
  for (int widths : {8, 3, 20}) {
    SignColumnWidths.fill(uint8_t(widths));
    // These six fields get at least 12 whatever the width under test. They lie far to the right of
    // the first 25 character columns, so the count of columns that leave is not affected.
    for (int f : {29, 30, 38, 39, 40, 41}) SignColumnWidths[size_t(f)] = uint8_t(std::max(widths, 12));
    SignFirstColumn = 0;
    RecordListWindow& list = SignsListWindow();
    EXPECT_TRUE(list.Key(kVkRight));
    EXPECT_EQ(SignFirstColumn, 25);
    list.LayoutHeader(Measure, 3000);
    // The division drops the column that is cut by the edge: width 8 gives 25 / 11 = 2, width 3
    // gives 25 / 6 = 4 and width 20 gives 25 / 23 = 1.
    const int gone = 25 / (widths + 3);
    const std::vector<int>& b = list.Bounds();
    for (int f = 0; f < gone; ++f) EXPECT_EQ(b[size_t(f)], b[size_t(f + 1)]) << widths << " " << f;
    // The first column not wholly scrolled off must keep some width. At width 8, field 2 starts at
    // character column 22 and its text runs to 30, so part of it is still shown after a scroll of
    // 25.
    EXPECT_LT(b[size_t(gone)], b[size_t(gone + 1)]) << widths;
    // 620 is the furthest scroll position: a page right from there changes nothing, while a page
    // left takes off 25 and gives 595.
    SignFirstColumn = 620;
    list.Key(kVkRight);
    EXPECT_EQ(SignFirstColumn, 620);
    list.Key(kVkLeft);
    EXPECT_EQ(SignFirstColumn, 595);
  }
  SignFirstColumn = 0;
}

TEST_F(SignsWindowTest, ASavedRectangleOffTheScreenReopensAt100) {
  // The window has to be closed first, because the saved rectangle is put right when the window
  // opens.
  SignsDirty = 0;
  ASSERT_EQ(CloseSignsWindow(), 0);
  Pump();
  // Only x is off the screen here: -5 becomes 100, while the y of 50 comes back as it was.
  SignOptions.signsDatabaseWindowRect = {400, 300, -5, 50};
  ASSERT_EQ(OpenSignsWindowCommand(), 0);
  EXPECT_EQ(SignOptions.signsDatabaseWindowRect.x, 100);
  EXPECT_EQ(SignOptions.signsDatabaseWindowRect.y, 50);
  Table(25);
}

TEST_F(SignsWindowTest, GotoAndMarkRecords) {
  // Dialogs count records from 1 and the globals from 0, so 25 is the last record and becomes
  // index 24.
  script::Push("SET 1252 25");
  script::Push("PRESS 1");
  SignsWindowCommand(kSignsGoto);
  EXPECT_EQ(SignTopRow, 24);
  EXPECT_EQ(SignMarkedLast, 24);
  // The numbers just outside 1 to 25. A refused number leaves the top row at 24, where the Goto
  // before it put it.
  for (const char* n : {"26", "0"}) {
    script::Push(std::string("SET 1252 ") + n);
    script::Push("PRESS 1");
    SignsWindowCommand(kSignsGoto);
    EXPECT_EQ(script::Messages().back(), std::string("|ERROR. Record ") + n + " out of range.");
    EXPECT_EQ(SignTopRow, 24);
  }
  // The ends are typed in reverse order. 5 and 2 become the indices 4 and 1, and the lower one is
  // stored as the first.
  script::Push("SET 1264 5");
  script::Push("SET 1265 2");
  script::Push("PRESS 1");
  SignsWindowCommand(kSignsMarkRecords);
  EXPECT_EQ(SignMarkedFirst, 1);
  EXPECT_EQ(SignMarkedLast, 4);
}

TEST_F(SignsWindowTest, CtrlClickTogglesAFieldAndClosesUp) {
  WindowHandle w = SignsWindowHandleNow();
  // Lays the columns out as the window itself does, so that XOf reads the same bounds the click is
  // tested against.
  RedrawTableWindow(w);
  QWidget* client = Client();
  ASSERT_NE(client, nullptr);
  for (int f : {1, 3, 7}) Press(client, XOf(f), 2, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(SignMarkedFieldCount, 3);
  EXPECT_EQ(SignsListWindow().IsMarkedField(3), true);
  // A second Ctrl click takes the field out and moves the later ones down a slot, so 1, 3, 7
  // becomes 1, 7 without a hole.
  Press(client, XOf(3), 2, Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(SignMarkedFieldCount, 2);
  EXPECT_EQ(SignMarkedFields[0], 1);
  EXPECT_EQ(SignMarkedFields[1], 7);
  // Right of the last column marks nothing; the click on the title line
  // marks the first shown record.
  SignMarkedFirst = SignMarkedLast = 5;
  // The remainder is 0, so x is 1900. The y of 2 lies on the title line, which the row hit test
  // counts as the first shown record, here index 0.
  Press(client, 100000 % 2000 + 1900, 2, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(SignMarkedFirst, 0);
  EXPECT_EQ(SignMarkedLast, 0);
}

TEST_F(SignsWindowTest, CloseWithCancelKeepsTheChanges) {
  SignsDirty = 1;
  script::Push("PRESS 2");
  // 1 means that the window stayed open and 0 that it closed, so a caller must look at the result
  // before it goes on.
  EXPECT_EQ(CloseSignsWindow(), 1);
  EXPECT_NE(SignsWindowHandleNow(), nullptr);
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(SignCount, 25);
}

TEST_F(SignsWindowTest, TheCellEditWritesARangeWithAStepAndMarksItEdited) {
  WindowHandle w = SignsWindowHandleNow();
  RedrawTableWindow(w);
  SignTable[6].Mode = 1;
  // Narrow columns bring Set onto the screen.
  for (int f = 0; f < 28; ++f) SignColumnWidths[size_t(f)] = 1;
  // The Set cell of record 5: From 5 To 9, Value 12, Step 1.
  SignTopRow = 4;
  // Both the widths and the top row have changed, so the screen is laid out again before XOf(28)
  // is read.
  RedrawTableWindow(w);
  script::Push("SET 312 5");
  script::Push("SET 313 9");
  script::Push("SET 309 12");
  script::Push("SET 315 1");
  script::Push("PRESS 1");
  // Row 0 on the screen is index 4 because of the top row, which is the fifth record and matches
  // the From of 5.
  Press(Client(), XOf(28), YOf(0), Qt::RightButton);
  // Each record gets the value plus the step times its distance from the first one: 12, 13, 14, 15
  // and 16 for records 5 to 9. Record 10 lies behind the range and keeps 5.
  for (int k = 4; k <= 8; ++k) EXPECT_EQ(SignTable[size_t(k)].Set, 12 + k - 4) << k;
  EXPECT_EQ(SignTable[9].Set, 5);
  EXPECT_EQ(SignTable[4].Mode, 3);
  EXPECT_EQ(SignTable[6].Mode, 1);  // a new record stays new
  EXPECT_EQ(SignTable[9].Mode, 0);
  EXPECT_EQ(SignsDirty, 1);
  // Latitude 40.5 with a step of 0.001 degrees.
  const CellEditModel& m = SignsCellEditModel();
  // Calls the editor's model without its dialog. ApplyCellEdit gets the starting texts as well as
  // the typed ones, so the copy is changed just where a user would have typed.
  CellEditTexts start = StartCellEdit(m, 38, 0), typed = start;
  typed.from = "1";
  typed.to = "3";
  typed.value = "40.5";
  typed.step = "0.001";
  ApplyCellEdit(m, 38, start, typed, -1);
  EXPECT_NEAR(SignTable[0].LatitudeStart, 40.5 * kSignsWindowRad, 1e-12);
  // The step is in degrees like the value and is applied before the conversion to radians: the
  // third record is at 40.5 + 2 * 0.001 = 40.502.
  EXPECT_NEAR(SignTable[2].LatitudeStart, 40.502 * kSignsWindowRad, 1e-12);
}

TEST_F(SignsWindowTest, CellEditWidths) {
  const CellEditModel& m = SignsCellEditModel();
  struct Case {
    int field;
    const char* width;
    const char* next;
    std::vector<int> want;  // widths of field, field + 1, ...
  } cases[] = {
      {3, "200", "1", {150}},
      {10, "40", "1", {25, 8}},
      {10, "0", "3", {0, 0, 0, 8}},
  };
  for (const Case& c : cases) {
    SignColumnWidths.fill(8);
    CellEditTexts start = StartCellEdit(m, c.field, 0), typed = start;
    typed.width = c.width;
    typed.columns = c.next;
    ApplyCellEdit(m, c.field, start, typed, -1);
    // Checks the neighbours too. The 200 typed for field 3 is cut to 150, the 40 for field 10 to
    // 25 with field 11 left at 8, and a width of 0 over three columns hides 10, 11 and 12 but not
    // 13.
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(SignColumnWidths[size_t(c.field) + i], c.want[i]) << c.field << " " << c.width << " " << i;
  }
  // Width 0 on three columns unmarks those of them that were marked.
  SignColumnWidths.fill(8);
  RedrawTableWindow(SignsWindowHandleNow());
  // Field 11 is among the columns 10 to 12 that get hidden and field 20 is not. Dropping 11 has to
  // move 20 to the first slot and lower the count to 1.
  SignMarkedFields[0] = 11;
  SignMarkedFields[1] = 20;
  SignMarkedFieldCount = 2;
  script::Push("SET 305 0");
  script::Push("SET 316 3");
  script::Push("PRESS 1");
  Press(Client(), XOf(10), YOf(0), Qt::RightButton);
  EXPECT_EQ(SignColumnWidths[12], 0);
  ASSERT_EQ(SignMarkedFieldCount, 1);
  EXPECT_EQ(SignMarkedFields[0], 20);
}

TEST_F(SignsWindowTest, FindByText) {
  // Lower-case "stop" has to find this name, so the comparison ignores case and does not need the
  // whole text.
  SetTextMember(SignTable[7].Name, "Stop Ahead");
  SignTable[9].LatitudeStart = 40.5 * kSignsWindowRad;
  SignMarkedFieldCount = 1;
  struct Case {
    int field;
    const char* from;
    const char* to;
    int32_t want;  // the record found, or 0 (none)
  } cases[] = {{1, "stop", "", 7}, {38, "40", "41", 9}, {45, "0", "99999", 0}, {1, "", "", 0}};
  for (const Case& c : cases) {
    SignMarkedFields[0] = c.field;
    // Put back to 0 before each case, so that a find without a hit shows as 0 and not as the
    // record of the case before.
    SignMarkedFirst = SignMarkedLast = SignTopRow = 0;
    script::Push(std::string("SET 1240 ") + c.from);
    script::Push(std::string("SET 1241 ") + c.to);
    script::Push("PRESS 1");
    SignsWindowCommand(kSignsFind);
    EXPECT_EQ(SignMarkedFirst, c.want) << c.field;
    EXPECT_EQ(SignTopRow, c.want) << c.field;
  }
  SignMarkedFieldCount = 0;
  SignsWindowCommand(kSignsFind);
  EXPECT_EQ(script::Messages().back(), "|Nothing to find. Mark fields first.");
}

TEST_F(SignsWindowTest, FindDatesReadTwoDigitYears) {
  // The day number serves to compare dates and is no calendar count: January adds 30 and a year
  // 365, with no leap days. 97 is read as 1997 and gives 728950, while 09 is read as 2009 and
  // gives 733330.
  EXPECT_EQ(SignFindDateDays("01/15/97"), 30 + 15 + 1997 * 365);
  EXPECT_EQ(SignFindDateDays("01/15/09"), 30 + 15 + 2009 * 365);
  // The year is stored as years since 1970, so 39 has to match the typed 09.
  SignTable[3].SurveyDate = {1, 20, 39};  // 2009
  SignMarkedFields[0] = 17;
  SignMarkedFieldCount = 1;
  script::Push("SET 1240 01/01/09");
  script::Push("SET 1241 02/01/09");
  script::Push("PRESS 1");
  SignsWindowCommand(kSignsFind);
  EXPECT_EQ(SignMarkedFirst, 3);
}

TEST_F(SignsWindowTest, AFifthFilterEndsWithoutAskingForMore) {
  script::Push("PRESS 1");  // Use Filters ? Yes
  // Each round answers the list of fields and then the box with From and To. The question for more
  // filters comes after the first four rounds, so no answer is queued for it after the fifth.
  for (int k = 0; k < 5; ++k) {
    script::Push("SELECT 1263 28");
    script::Push("PRESS 1");
    script::Push("SET 1264 1");
    script::Push("SET 1265 9");
    script::Push("PRESS 1");
    if (k < 4) script::Push("PRESS 1");  // Use more Filters ? Yes
  }
  EXPECT_EQ(AskSignFilters(), 0);
  EXPECT_EQ(SignFilterCount, 5);
  EXPECT_EQ(RecordFilterTable.fields[4], 28);
  SignFilterCount = 0;
  // An empty From is refused and uses up its turn.
  script::Push("PRESS 1");
  script::Push("SELECT 1263 1");
  script::Push("PRESS 1");
  script::Push("SET 1264 ");
  script::Push("PRESS 1");
  script::Push("PRESS 7");  // Use more Filters ? No
  EXPECT_EQ(AskSignFilters(), 0);
  EXPECT_EQ(SignFilterCount, 0);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid data , ");
}

TEST_F(SignsWindowTest, ClearModeKeepsNewRecords) {
  SignTable[0].Mode = 1;
  SignTable[1].Mode = 3;
  SignTable[2].Mode = 2;
  SignMarkedFirst = 0;
  SignMarkedLast = 2;
  // Works on the marked records 0 to 2: the modes 3 and 2 become 0, while 1, a new record, stays.
  // Clear All Mode below resets that one too.
  SignsWindowCommand(kSignsClearMode);
  EXPECT_EQ(SignTable[0].Mode, 1);
  EXPECT_EQ(SignTable[1].Mode, 0);
  EXPECT_EQ(SignTable[2].Mode, 0);
  EXPECT_EQ(SignsDirty, 1);
  SignsWindowCommand(kSignsClearAllMode);
  EXPECT_EQ(SignTable[0].Mode, 0);
}

TEST_F(SignsWindowTest, CutCopyPasteAndANewRecord) {
  SignMarkedFirst = 2;
  SignMarkedLast = 3;
  script::Push("PRESS 7");  // SAVE CHANGES? No
  SignsWindowCommand(kSignsCut);
  EXPECT_EQ(SignCount, 23);
  // With indices 2 and 3 gone, the records behind them move up by two, so "sign 5" now stands at
  // index 2.
  EXPECT_EQ(std::string(TextOf(SignTable[2].Name)), "sign 5");
  EXPECT_EQ(SignsDirty, 1);
  // Paste puts the records behind the marked one, so with index 0 marked "sign 3" and "sign 4"
  // land at 1 and 2, as new records.
  SignMarkedFirst = SignMarkedLast = 0;
  SignsWindowCommand(kSignsPaste);
  EXPECT_EQ(SignCount, 25);
  EXPECT_EQ(std::string(TextOf(SignTable[1].Name)), "sign 3");
  EXPECT_EQ(SignTable[1].Mode, 1);
  // A new record behind record 4, at the same place.
  SignTable[4].PostSTart = 3.5f;
  SignMarkedFirst = SignMarkedLast = 4;
  SignsWindowCommand(kSignsNewRecord);
  EXPECT_EQ(SignCount, 26);
  const SignRecord& r = SignTable[5];
  EXPECT_EQ(SignMarkedFirst, 5);
  EXPECT_EQ(r.Number, 998);
  EXPECT_EQ(r.Dir, 'N');
  EXPECT_EQ(r.Mode, 1);
  EXPECT_EQ(std::string(TextOf(r.Name)), "");
  EXPECT_EQ(r.Set, 5);
  EXPECT_FLOAT_EQ(r.PostEnd, 3.5f);
  EXPECT_EQ(r.PrevID, SignTable[4].ID);
  EXPECT_GE(r.InstDate[2], 56);  // 2026 or later, as years since 1970
}

TEST_F(SignsWindowTest, GKeepsThePointListAndXDeletesIt) {
  const std::string path = dir_.path() + "sign_lat_lon.txt";
  // 0.001 degrees of latitude is about 365 feet, so the points lie about 365, 729 and 1094 feet
  // from the first.
  const double points[4][2] = {{40.0, -89.0}, {40.001, -89.0}, {40.002, -89.0}, {40.003, -89.0}};
  // The last two numbers of a line are the feet from the first point and from the point before,
  // the latter being 0 once another line follows. The list holds three points at most: the fourth
  // press replaces the third point, so its second distance is measured from 40.001 and is 729.
  const std::string want[4] = {
      "40.00000000 -89.00000000 0 0\n",
      "40.00000000 -89.00000000 0 0\n40.00100000 -89.00000000 365 365\n",
      "40.00000000 -89.00000000 0 0\n40.00100000 -89.00000000 365 0\n40.00200000 -89.00000000 729 365\n",
      "40.00000000 -89.00000000 0 0\n40.00100000 -89.00000000 365 0\n40.00300000 -89.00000000 1094 729\n",
  };
  for (int k = 0; k < 4; ++k) {
    SignPickLatitude = points[k][0];
    SignPickLongitude = points[k][1];
    EXPECT_TRUE(SignsWindowKey('G'));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, want[k]) << k + 1 << " presses";
  }
  EXPECT_EQ(script::Messages().back(),
            "|1  40.00000000  -89.00000000 \n2  40.00100000  -89.00000000   (2-1)365 ft\n"
            "3  40.00300000  -89.00000000   (3-1)1094 ft    (3-2)729 ft \n");
  EXPECT_FALSE(FileExists(dir_.path() + "sign_lat_lon2.txt"));
  EXPECT_TRUE(SignsWindowKey('X'));
  EXPECT_FALSE(FileExists(path));
}

TEST_F(SignsWindowTest, AClickShowsTheSignsPosition) {
  // Stored in radians. The click hands the position over in degrees, in the two pick variables
  // that the G key takes its point from.
  SignTable[3].LatitudeStart = 40.25 * kSignsWindowRad;
  SignTable[3].LongitudeStart = -88.5 * kSignsWindowRad;
  RedrawTableWindow(SignsWindowHandleNow());
  Press(Client(), XOf(1), YOf(3), Qt::LeftButton);
  EXPECT_EQ(SignMarkedFirst, 3);
  EXPECT_EQ(SignMarkedLast, 3);
  EXPECT_NEAR(SignPickLatitude, 40.25, 1e-9);
  EXPECT_NEAR(SignPickLongitude, -88.5, 1e-9);
}

// The sign mapping runs on the map window's timer 31, only while it is open.
TEST_F(SignsWindowTest, SignMappingArmsTheMapWindowsTimer) {
  WindowHandle saved = MapWindow.window;
  MapWindow.window = nullptr;
  SignsWindowCommand(kSignsMapSigns);
  EXPECT_TRUE(RunningTimers().empty() || !TimerRunning(SignsWindowHandleNow(), 31));
  MapWindow.window = SignsWindowHandleNow();  // any window stands in for the map
  SignsWindowCommand(kSignsMapSigns);
  EXPECT_EQ(TimerInterval(SignsWindowHandleNow(), 31), 0);  // one set a tick, the next at once
  // With an interval of 0 the timer would fire as soon as events are handled, so it is stopped
  // before the map window's handle is put back.
  KillTimer(SignsWindowHandleNow(), 31);
  MapWindow.window = saved;
}

// The per-set sign mode's loader: the set of the current road-section
// record, and the list moved to the section's first sign.
TEST_F(SignsWindowTest, LoadSignsSetFollowsTheRecordsSet) {
  // The file holds the route of the road section that holds each sign.
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 7;
  SetTextMember(RoadSectionTable[0].Road, "SR 9");
  RoadSectionTable[0].D = 'N';
  RoadSectionTable[0].FDiPost = 1.5f;
  RoadSectionTable[0].TDiPost = 3.0f;
  RoadSectionCount = 1;
  ::mkdir((dir_.path() + "7").c_str(), 0755);
  std::string text;
  for (int i = 0; i < 3; ++i) {
    SignRecord r;
    r.Set = 7;
    SetTextMember(r.Road, "SR 9");
    r.Dir = 'N';
    // The signs stand at posts 0, 1 and 2 and the section runs from 1.5 to 3.0, so the first sign
    // within it is index 2. That is where the list must move after the load.
    r.PostSTart = float(i);
    text += SignFileLine(r);
  }
  kvtest::WriteFile(SignSetFilePath(7), text);
  CurrentRecord = SelectionEndRecord = 0;
  // A loaded set other than the record's 7, so that there is something to load and the save
  // question comes up.
  SignsLoadedSet = 5;
  SignsDirty = 1;
  script::Push("PRESS 2");  // Signs DB Changes not saved. Cancel
  LoadSignsSet();
  EXPECT_EQ(SignsLoadedSet, 5);
  EXPECT_EQ(SignCount, 25);
  script::Push("PRESS 7");  // No
  LoadSignsSet();
  EXPECT_EQ(SignsLoadedSet, 7);
  EXPECT_EQ(SignCount, 3);
  EXPECT_EQ(SignsDirty, 0);
  EXPECT_EQ(MenuItemText(SignsWindowHandleNow(), kSignsLoadSet), "Set Number 7 ");
  EXPECT_EQ(SignTopRow, 2);
  EXPECT_EQ(SignMarkedFirst, 2);
  EXPECT_EQ(SignMarkedLast, 2);
  RoadSectionCount = 0;
  RoadSectionTable[0] = RoadSectionRecord{};
}

// Load Set: the chosen set's file, its number in the menu; Cancel at the
// save question keeps the table.
TEST_F(SignsWindowTest, LoadSetLoadsTheChosenSet) {
  ::mkdir((dir_.path() + "8").c_str(), 0755);
  SignRecord r;
  r.Set = 8;
  SetTextMember(r.Name, "eight");
  kvtest::WriteFile(SignSetFilePath(8), SignFileLine(r) + SignFileLine(r));
  // The choice below selects row 1, counted from 0, which is set 8. Row 0 is another set, so a
  // wrong index would show.
  DatabaseSetTable[0] = 5;
  DatabaseSetTable[1] = 8;
  DatabaseSetTableCount = 2;
  SignsDirty = 1;
  script::Push("PRESS 2");  // SAVE CHANGES? Cancel
  SignsWindowCommand(kSignsLoadSet);
  EXPECT_EQ(SignCount, 25);
  EXPECT_EQ(SignsDirty, 1);
  // The answers follow the order of the questions: drop the changes, choose the set, confirm it,
  // use no filters.
  script::Push("PRESS 7");  // No
  script::Push("SELECT 1061 1");
  script::Push("PRESS 1");
  script::Push("PRESS 7");  // Use Filters ? No
  SignsWindowCommand(kSignsLoadSet);
  DatabaseSetTableCount = 0;
  EXPECT_EQ(SignsLoadedSet, 8);
  ASSERT_EQ(SignCount, 2);
  EXPECT_EQ(std::string(TextOf(SignTable[1].Name)), "eight");
  EXPECT_EQ(SignsDirty, 0);
  // Load Set words this item differently from LoadSignsSet, which writes "Set Number 7 " for its
  // set.
  EXPECT_EQ(MenuItemText(SignsWindowHandleNow(), kSignsLoadSet), "Load Set 8 ");
}

}  // namespace
