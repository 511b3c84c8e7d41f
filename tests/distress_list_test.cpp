// The distress database window: the table window's layout, hit tests and
// marking over the distress columns, following the images, and the table
// commands over small tables and files in a temporary data folder.
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/database_sets.h"
#include "roaddb/filters.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "test_util.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Drives the distress database window mostly through its global state: tests fill DistressTable
// and DistressCount, set the marks, and call the list object, the follow functions or
// DistressWindowCommand. Dialogs and questions are answered from a script whose lines must be
// pushed before the command that asks, in the order in which it asks; the messages shown are read
// back afterwards. Files go to a temporary folder that serves as both the data and the set path. A
// second fixture opens the real window and sends it mouse events, with the display calls replaced
// by recorders.
constexpr int kCharWidth = 7;
// A fixed width per character makes column positions computable by hand and independent of fonts:
// " Num  " is 6 x 7 = 42 pixels.
int MeasureByCharWidth(const std::string& s) { return int(s.size()) * kCharWidth; }

// Builds a record with the fields the tests vary and leaves the others at their defaults. Type and
// Severity are narrowed to 8 bits, so the arguments must fit.
DistressRecord Feature(int type, int32_t set, int32_t start, int32_t end, int severity = 0, int32_t width = 0) {
  DistressRecord r;
  r.Type = int8_t(type);
  r.Set = set;
  r.StartImage = start;
  r.EndImage = end;
  r.Severity = int8_t(severity);
  r.Width = width;
  r.Pavement = 1;
  return r;
}

// Puts the window's globals into a known state before each test: no records, nothing marked or
// changed, follow on and no filters. The type names, options and paths it replaces are put back
// afterwards. Four type names are set, chosen so that pairs share their beginnings, which the
// find, filter and replace tests rely on.
class DistressWindowTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    names_ = DistressTypeNames;
    options_ = DistressOptions;
    dataPath_ = DataPath;
    setPath_ = SetPath;
    DataPath = SetPath = dir_.path();
    DistressTypeNames = {};
    DistressTypeNames[2] = "Longitudinal";
    DistressTypeNames[5] = "Long Joint";
    DistressTypeNames[7] = "Transverse";
    DistressTypeNames[9] = "Trans Joint";
    // A width of 8 stands for the column's natural width, so a column may be drawn narrower or
    // wider than 8.
    DistressColumnWidths.fill(8);
    // The column titles as the program starts with them (a distress
    // configuration read before may have renamed them).
    for (size_t i = 0; i < DistressFieldNames.size(); ++i) DistressFieldNames[i] = DistressColumnCaptions[i];
    DistressMarkedFieldCount = 0;
    DistressFirstChar = 0;
    DistressFollowOff = 0;
    DistressCount = 0;
    DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = DistressMarkAnchor = 0;
    LastFollowedDistressRecord = 0;
    CurrentDistressRecord = -1;
    SkipNextDistressFollow = 0;
    DistressChanged = 0;
    DistressCurrentSet = 0;
    DistressFilterCount = 0;
    DistressList().SetLineHeight(10);
  }
  void TearDown() override {
    // The window is closed first, while the test's globals and folder are still in place.
    CloseWindowQuietly();
    DistressTypeNames = names_;
    DistressOptions = options_;
    DataPath = dataPath_;
    SetPath = setPath_;
    DistressCount = 0;
    DistressChanged = 0;
    DistressCurrentSet = 0;
    DatabaseSetTableCount = 0;
    DistressWindowOpen = 0;
    ScriptedTest::TearDown();
  }
  void CloseWindowQuietly() {
    // With the flag cleared, closing has no unsaved changes to ask about and needs no scripted
    // answer.
    DistressChanged = 0;
    CloseDistressDatabaseWindow();
    Pump();
  }
  // Only the first slots are overwritten; older records stay behind them, and DistressCount alone
  // marks where the table ends.
  void Fill(const std::vector<DistressRecord>& records) {
    DistressCount = int32_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) DistressTable[i] = records[i];
  }
  // Ten records of set 0 numbered by their width (record i has width i).
  void Numbered(int n) {
    std::vector<DistressRecord> v;
    for (int i = 0; i < n; ++i) v.push_back(Feature(2, 0, 100 * i, 100 * i + 50, 0, i));
    Fill(v);
  }
  // Tests give records distinct widths, so this list shows at once which records are in the table
  // and in what order.
  std::vector<int32_t> Widths() const {
    std::vector<int32_t> w;
    for (int32_t i = 0; i < DistressCount; ++i) w.push_back(DistressTable[size_t(i)].Width);
    return w;
  }
  // The records travel through the shared table, which is left empty. Write the sets before
  // filling the table for the test itself.
  void WriteSet(int32_t set, const std::vector<DistressRecord>& records) {
    Fill(records);
    MakeFolder(dir_.path() + std::to_string(set));
    SaveDistressFile(DistressFilePath(set), 0, DistressCount);
    ASSERT_EQ(DbErrorLevel, 0);
    DistressCount = 0;
  }
  // Replaces whatever columns were marked by this single one.
  static void MarkField(int column) {
    DistressMarkedFields[0] = column;
    DistressMarkedFieldCount = 1;
  }

  kvtest::TempDir dir_;
  std::array<std::string, 50> names_;
  DistressSettings options_;
  std::string dataPath_, setPath_;
};

// --- Layout

TEST_F(DistressWindowTest, AWidthOf8IsTheColumnsNaturalWidth) {
  struct Case {
    int column;
    int width;
  } cases[] = {{kColName, 8},       {kColWidth, 8},  {kColPavement, 1}, {kColSet, 3},    {kColStartImage, 12},
               {kColEndImage, 12},  {kColDiff, 8},   {kColOperator, 2}, {kColStartX, 5}, {kColEndY, 5},
               {kColStartImDis, 12}, {kColEndImDis, 12}};
  // Pavement, for instance, narrows to 1 character and the image columns widen to 12, enough for a
  // time.
  for (const Case& c : cases) EXPECT_EQ(DistressDrawnWidth(c.column, 8), c.width) << c.column;
  EXPECT_EQ(DistressDrawnWidth(kColPavement, 9), 9);  // any other width stays
  DistressRecord r = Feature(2, 3, 1800, 3600);
  EXPECT_EQ(DistressCellText(r, kColPavement, 1), "A");
  // Images count 30 to the second: 1800 / 30 is 60 seconds, or one minute. The 11 characters are
  // set to the right in a width of 12, hence the leading blank.
  EXPECT_EQ(DistressCellText(r, kColStartImage, 12), " 00:01:00:00");
  EXPECT_EQ(DistressCellText(r, kColName, 8), "Longitud");
  EXPECT_EQ(DistressCellText(r, kColSet, 3), "  3");
}

TEST_F(DistressWindowTest, TheHeaderLaysOutTheColumnBounds) {
  RecordListWindow& list = DistressList();
  list.LayoutHeader(MeasureByCharWidth, 10000);
  const std::vector<int>& b = list.Bounds();
  // There is a left bound for each column, the right end of the last one, the end of the filler,
  // and -2 as the end mark.
  ASSERT_EQ(b.size(), size_t(kDistressColumns + 3));
  EXPECT_EQ(b[0], MeasureByCharWidth(" Num  "));
  // Name: 8 characters and 3 blanks; Pvmt: 1 and 3.
  EXPECT_EQ(b[1] - b[0], 11 * kCharWidth);
  EXPECT_EQ(b[kColPavement + 1] - b[kColPavement], 4 * kCharWidth);
  EXPECT_EQ(b[kDistressColumns + 1], b[kDistressColumns] + 13 * kCharWidth);  // the filler
  EXPECT_EQ(b.back(), -2);
  // A narrow screen ends the line at the first column past its edge.
  list.LayoutHeader(MeasureByCharWidth, 200);
  // The bounds run 42, 119, 196, 273. Column 2 starts before pixel 200 and is still laid out; 273
  // is past the edge, so the end mark follows it. That is why x 250 still hits column 2 and x 300
  // hits nothing.
  EXPECT_EQ(list.Bounds()[4], -2);
  EXPECT_EQ(list.ColumnAtX(150), 1);
  EXPECT_EQ(list.ColumnAtX(250), 2);
  EXPECT_EQ(list.ColumnAtX(300), -1);
}

TEST_F(DistressWindowTest, ScrollingRightHidesCellsButNeverTheRowNumbers) {
  DistressRecord r = Feature(2, 3, 1800, 3600, 1);
  r.Location = 2;
  Fill({r});
  // Name takes characters 0 to 10, Severity 11 to 21, and Location starts at 22, so starting at 25
  // also hides the first three characters of Location.
  DistressFirstChar = 25;
  RecordListWindow& list = DistressList();
  std::vector<ListLine> lines = list.LayoutScreen(MeasureByCharWidth, 10000, 3);
  ASSERT_EQ(lines.size(), 3u);
  const ListLine& row = lines[1];
  ASSERT_GE(row.pieces.size(), 2u);
  EXPECT_EQ(row.pieces[0].text, "    1         ");
  EXPECT_EQ(row.pieces[0].x, 0);
  // Name and Severity (characters 0 to 21) are gone; Location keeps its
  // last five characters and its separator.
  EXPECT_EQ(row.pieces[1].text, "  CEN" + std::string(6, ' '));
  EXPECT_EQ(lines[0].pieces[0].text, " Num              ");
  EXPECT_EQ(list.Bounds()[0], list.Bounds()[1]);  // Name placed nothing
  EXPECT_TRUE(lines[2].pieces.empty());           // past the last record
}

TEST_F(DistressWindowTest, ClicksMarkRecordsAndColumns) {
  Numbered(20);
  RecordListWindow& list = DistressList();
  // The bounds must be laid out before a click can be matched to a column, and widthX below is
  // taken from them.
  list.LayoutHeader(MeasureByCharWidth, 10000);
  DistressFirstShown = 5;
  // The header line counts as the first shown record.
  list.LeftDown(100, 3, false, false);
  EXPECT_EQ(DistressMarkedFrom, 5);
  EXPECT_EQ(DistressMarkedTo, 5);
  list.LeftUp();
  // Shift above the marked range: from the click to the old first record.
  list.LeftDown(100, 25, false, false);  // line 2: record 6
  list.LeftDown(100, 45, true, false);   // line 4: record 8
  EXPECT_EQ(DistressMarkedFrom, 6);
  EXPECT_EQ(DistressMarkedTo, 8);
  list.LeftDown(100, 15, true, false);  // record 5
  EXPECT_EQ(DistressMarkedFrom, 5);
  EXPECT_EQ(DistressMarkedTo, 6);
  EXPECT_EQ(SelectedDistressRecord, 5);
  list.LeftUp();
  // Ctrl on the Width title marks it (blue), a second click unmarks it; on
  // the row numbers it marks nothing.
  const int widthX = (list.Bounds()[kColWidth] + list.Bounds()[kColWidth + 1]) / 2;
  list.LeftDown(widthX, 3, false, true);
  ASSERT_EQ(DistressMarkedFieldCount, 1);
  EXPECT_EQ(DistressMarkedFields[0], kColWidth);
  ListLine header = list.LayoutHeader(MeasureByCharWidth, 10000);
  int blue = 0;
  for (const ListPiece& p : header.pieces)
    if (p.colour == ListColour::Blue) {
      ++blue;
      EXPECT_NE(p.text.find("Width"), std::string::npos);
    }
  EXPECT_EQ(blue, 1);
  list.LeftDown(widthX, 3, false, true);
  EXPECT_EQ(DistressMarkedFieldCount, 0);
  // An x of 5 lies left of the first bound, 42, so no column is hit.
  list.LeftDown(5, 3, false, true);
  EXPECT_EQ(DistressMarkedFieldCount, 0);
  list.LeftUp();
}

TEST_F(DistressWindowTest, DraggingPastTheLastLinesScrollsOneRecordPerMove) {
  Numbered(50);
  RecordListWindow& list = DistressList();
  const int client = 100;  // 10 lines of 10 pixels
  list.LeftDown(10, 15, false, false);
  EXPECT_EQ(DistressMarkedFrom, 0);
  std::vector<int32_t> tops;
  for (int y : {75, 85, 86, 95, 96}) {
    list.MouseMove(y, client);
    tops.push_back(DistressFirstShown);
  }
  EXPECT_EQ(tops, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressMarkedTo, 4 + 8);  // line 9 of the last move, before it scrolled
  // Moving back up within the first three lines scrolls up.
  list.MouseMove(20, client);
  EXPECT_EQ(DistressFirstShown, 4);
  list.MouseMove(30, client);  // moved down: no scroll there
  EXPECT_EQ(DistressFirstShown, 4);
  list.LeftUp();
  // The same y scrolled during the drag; after the button is released it must change nothing.
  list.MouseMove(95, client);  // no longer dragging
  EXPECT_EQ(DistressFirstShown, 4);
}

// --- Follow

TEST_F(DistressWindowTest, SteppingMarksTheRecordAtTheImages) {
  // This record is found by either of its ranges: image 510 lies in 500 to 520 and image 535 in
  // 530 to 540. Record 0 below also covers image 110 but belongs to set 4, so with set 3 loaded
  // the step goes to record 1. The last step back to 115 shows that the search is not tied to
  // moving forward.
  DistressRecord withDownView = Feature(2, 3, 500, 520);
  withDownView.StartImDis = 530;
  withDownView.EndImDis = 540;
  Fill({Feature(2, 4, 100, 200), Feature(2, 3, 100, 120), Feature(7, 3, 150, 180), withDownView});
  DistressWindowOpen = 1;
  DistressCurrentSet = 3;
  struct Step {
    int32_t image;
    int32_t marked;
  } steps[] = {{110, 1}, {160, 2}, {535, 3}, {510, 3}, {115, 1}};
  for (const Step& s : steps) {
    DistressFollowAfterStep(s.image, s.image);
    EXPECT_EQ(DistressMarkedFrom, s.marked) << s.image;
    EXPECT_EQ(DistressMarkedTo, s.marked) << s.image;
    EXPECT_EQ(DistressFirstShown, s.marked) << s.image;
  }
  // After the list asked for images itself, the next refresh keeps the marks.
  DistressMarkedFrom = 0;
  DistressMarkedTo = 2;
  SkipNextDistressFollow = 1;
  DistressFollowAfterStep(160, 160);
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressMarkedTo, 2);
  // The skip lasts for one refresh: it is used up here, and a later step follows again.
  EXPECT_EQ(SkipNextDistressFollow, 0);
  // Follow off: nothing moves.
  DistressFollowOff = 1;
  DistressFollowAfterStep(110, 110);
  EXPECT_EQ(DistressMarkedTo, 2);
  // The search works even with follow off, since only the window's marks are held back. It returns
  // 0 when a record is found and 1 when none is, with the index, or -1, left in
  // CurrentDistressRecord.
  EXPECT_EQ(FindDistressRecordAtImage(170, 3), 0);
  EXPECT_EQ(CurrentDistressRecord, 2);
  EXPECT_EQ(FindDistressRecordAtImage(300, 3), 1);
  EXPECT_EQ(CurrentDistressRecord, -1);
}

// The event-key, samples and No-IRI windows have the open distress window
// follow the record they mark, each in its own way, through the calls the
// program puts behind them.
TEST_F(DistressWindowTest, TheOtherTablesWindowsMarkTheRecordAtTheirImages) {
  // Records 1 and 2 cover the same images in different sets, so the set passed to the follow call
  // decides between them.
  Fill({Feature(2, 3, 100, 200), Feature(2, 3, 300, 400), Feature(7, 4, 300, 400)});
  DistressWindowOpen = 1;
  using Follow = void (*)(int32_t first, int32_t last, int32_t set);
  // Positions as {first shown, marked from, marked to, followed, anchor}.
  struct Case {
    // Each case starts from a position and names the one expected after the call. The event-key
    // way moves the top and the marks but not the followed record or the anchor. The samples way
    // sets all five values, and does nothing when the found record is already the followed one.
    // The No-IRI way leaves the followed record alone, and does nothing when the last marked
    // record is already the found one.
    const char* window;
    Follow follow;
    int32_t first, last, set;
    DistressListPosition before, after;
  } cases[] = {
      {"event keys", DistressWindowFollow.eventKey, 310, 320, 3, {0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}},
      {"event keys, no record there", DistressWindowFollow.eventKey, 600, 700, 3, {2, 0, 2, 0, 0}, {2, 0, 2, 0, 0}},
      {"samples", DistressWindowFollow.sample, 350, 360, 4, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}},
      {"samples, followed already", DistressWindowFollow.sample, 350, 360, 4, {0, 1, 2, 2, 1}, {0, 1, 2, 2, 1}},
      {"No-IRI", DistressWindowFollow.noIriSection, 150, 160, 3, {2, 2, 2, 1, 2}, {0, 0, 0, 1, 0}},
      {"No-IRI, marked already", DistressWindowFollow.noIriSection, 150, 160, 3, {2, 1, 0, 1, 0}, {2, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.follow, nullptr) << c.window;
    // The position is replaced as a whole, so values left by the case before cannot reach this
    // one.
    DistressWindowPosition = c.before;
    CurrentDistressRecord = -1;
    c.follow(c.first, c.last, c.set);
    const DistressListPosition& p = DistressWindowPosition;
    EXPECT_EQ(std::vector<int32_t>({p.topRow, p.markFrom, p.markTo, p.followed, p.followedSpare}),
              std::vector<int32_t>({c.after.topRow, c.after.markFrom, c.after.markTo, c.after.followed,
                                    c.after.followedSpare}))
        << c.window;
  }
}

// --- Commands

TEST_F(DistressWindowTest, LoadAllKeepsTheOrderOfTheSets) {
  WriteSet(3, {Feature(2, 3, 10, 20, 0, 31), Feature(2, 3, 30, 40, 0, 32)});
  WriteSet(7, {Feature(2, 7, 10, 20, 0, 71)});
  WriteSet(5, {Feature(2, 5, 10, 20, 0, 51), Feature(2, 5, 30, 40, 0, 52)});
  // The sets are listed as 3, 7, 5, out of numeric order, so a load that sorted them would give a
  // different table.
  DatabaseSetTable[0] = 3;
  DatabaseSetTable[1] = 7;
  DatabaseSetTable[2] = 5;
  DatabaseSetTableCount = 3;
  DistressCurrentSet = 7;
  script::Push("PRESS 7");  // "Use Filters ?" No
  DistressWindowCommand(kDistrLoadAll);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{31, 32, 71, 51, 52}));
  // After loading more than one set the current set is 0. That is not a valid set number, and it
  // is what makes the save below ask first.
  EXPECT_EQ(DistressCurrentSet, 0);
  EXPECT_EQ(DistressChanged, 0);
  // Save with every set loaded asks before writing into set 0's file.
  script::Push("ANSWER OK");
  script::Push("ANSWER NO");
  DistressWindowCommand(kDistrSave);
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid set number 0 ");
  // Only the beginning is compared, because the message goes on with the path of the temporary
  // folder.
  EXPECT_EQ(script::Messages()[1].rfind("|Do you still want to save current distress data to file:", 0), 0u);
  EXPECT_FALSE(FileExists(DistressFilePath(0)));
}

TEST_F(DistressWindowTest, YesToUnsavedChangesOfAllSetsAsksAsSaveDoes) {
  Numbered(4);
  DistressChanged = 1;
  DistressCurrentSet = 0;
  script::Push("PRESS 1");    // YES, save
  script::Push("ANSWER OK");  // the invalid set number
  script::Push("ANSWER NO");  // not into set 0's file
  // False tells the caller not to go on. The user wanted the changes saved and the save was
  // declined, so loading now would lose them; the table and its changed flag stay as they were.
  EXPECT_FALSE(ConfirmDistressChanges("Load All"));
  EXPECT_EQ(DistressCount, 4);
  EXPECT_EQ(DistressChanged, 1);
  ASSERT_FALSE(script::Messages().empty());
  EXPECT_EQ(script::Messages().back(), "|Load All not run: the distress table was not saved.");
  script::Push("PRESS 1");
  script::Push("ANSWER OK");
  script::Push("ANSWER YES");
  // The folder of set 0 has to exist before the accepted save can write its file there.
  MakeFolder(dir_.path() + "0");
  EXPECT_TRUE(ConfirmDistressChanges("Load All"));
  EXPECT_TRUE(FileExists(DistressFilePath(0)));
  EXPECT_EQ(DistressChanged, 0);
}

TEST_F(DistressWindowTest, LoadingASetReadsItsOwnFolder) {
  WriteSet(3, {Feature(2, 3, 10, 20, 0, 31)});
  SetPath = dir_.path() + "elsewhere/";  // the root of another set on show
  LoadDistressSet(3);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{31}));
  EXPECT_EQ(DistressCurrentSet, 3);
  // With per-set folders the set's entry of the main configuration names
  // its root, whichever set is on show; a save goes back there.
  const std::string program = ProgramFolder, own = dir_.path() + "own/";
  ProgramFolder = dir_.path();
  // From here the root comes from the set's own key, 004, in the main configuration, which is
  // looked for in ProgramFolder. SetPath still points elsewhere, so a load or save that used it
  // would miss the folder.
  PathMode = 1;
  MakeFolder(own);
  kvtest::WriteFile(dir_.path() + "TARVEN32.INI", "[SENSOR_DATA]\r\n004=" + own + "\r\n");
  MakeFolder(own + "4");
  Fill({Feature(2, 4, 10, 20, 0, 41), Feature(2, 4, 10, 20, 0, 42)});
  SaveDistressFile(own + "4/distress.004", 0, 2);
  LoadDistressSet(4);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{41, 42}));
  // One of the two records is cut, so a single line in the file proves that the save rewrote it in
  // the set's own root.
  DistressMarkedFrom = DistressMarkedTo = 0;
  DistressWindowCommand(kDistrCut);
  DistressWindowCommand(kDistrSave);
  const std::string saved = kvtest::ReadFile(own + "4/distress.004");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1);
  EXPECT_FALSE(FileExists(SetPath + "4/distress.004"));
  // The base fixture does not put these two back, so the test does.
  PathMode = 0;
  ProgramFolder = program;
}

TEST_F(DistressWindowTest, PasteFillsAnEmptyTableOrFollowsTheLastMarked) {
  Fill({Feature(2, 0, 1, 2, 0, 101), Feature(2, 0, 1, 2, 0, 102), Feature(2, 0, 1, 2, 0, 103)});
  // The transfer file is written directly, in the place where a cut leaves its records and a paste
  // looks for them.
  SaveDistressFile(DistressTransferPath(), 0, 3);
  DistressCount = 0;
  DistressWindowCommand(kDistrPaste);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{101, 102, 103}));
  EXPECT_EQ(DistressChanged, 1);
  Numbered(10);
  // The three records go in after index 4, the last marked one, not before the marks or at the
  // end.
  DistressMarkedFrom = 2;
  DistressMarkedTo = 4;
  DistressWindowCommand(kDistrPaste);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{0, 1, 2, 3, 4, 101, 102, 103, 5, 6, 7, 8, 9}));
}

// A filter on the name that keeps the "Longitudinal" records (type 2).
void FilterLongitudinal() {
  // The filter table is shared by the loads; the count of 1 makes slot 0 the only one in use.
  RecordFilterTable.fields[0] = kColName;
  RecordFilterTable.from[0] = "Longitudinal";
  RecordFilterTable.to[0] = "";
  DistressFilterCount = 1;
}

TEST_F(DistressWindowTest, PasteTakesEveryRecordWhateverTheLoadFilters) {
  // Record 102 is a "Long Joint" and would fail the filter set below, so its presence after the
  // paste shows that no filter was applied.
  Fill({Feature(2, 0, 1, 2, 0, 101), Feature(5, 0, 1, 2, 0, 102), Feature(2, 0, 1, 2, 0, 103)});
  SaveDistressFile(DistressTransferPath(), 0, 3);
  DistressCount = 0;
  FilterLongitudinal();  // as a filtered load left them
  DistressWindowCommand(kDistrPaste);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{101, 102, 103}));
}

TEST_F(DistressWindowTest, SaveAfterAFilteredLoadSetAsksBeforeReplacingTheSetsFile) {
  WriteSet(3, {Feature(2, 3, 10, 20, 0, 31), Feature(5, 3, 30, 40, 0, 32), Feature(2, 3, 50, 60, 0, 33)});
  const std::string path = DistressFilePath(3);
  const std::string whole = kvtest::ReadFile(path);
  DatabaseSetTable[0] = 3;
  DatabaseSetTableCount = 1;
  // Queues the answers in the order the load asks for them: the first set in the list, then
  // whether to filter, and for a filtered load the column, the text and no further filter.
  auto loadSet = [](bool filtered) {
    script::Push("SELECT 2584 0");
    script::Push("PRESS 1");
    if (filtered) {
      script::Push("PRESS 1");  // Use Filters ? YES
      script::Push("PRESS 1");  // the first column, "Name"
      script::Push("SET 1264 Longitudinal");
      script::Push("PRESS 1");
      script::Push("PRESS 7");  // Use more Filters ? NO
    } else {
      script::Push("PRESS 7");  // Use Filters ? NO
    }
    DistressWindowCommand(kDistrLoadSet);
  };
  loadSet(true);
  // Record 32 is left out of the table but is still in the set's file, so a plain save would
  // delete it there.
  ASSERT_EQ(Widths(), (std::vector<int32_t>{31, 33}));
  const std::string question =
      "|The table holds only the records that passed the load filters.\nReplace " + path + " with them ? ";
  // NO keeps the file and leaves the table marked changed.
  script::ClearMessages();
  script::Push("ANSWER NO");
  DistressWindowCommand(kDistrSave);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], question);
  EXPECT_EQ(kvtest::ReadFile(path), whole);
  EXPECT_EQ(DistressChanged, 1);
  // Cutting every record and pasting them back leaves the table a part.
  DistressMarkedFrom = 0;
  DistressMarkedTo = 1;
  // The cut empties the table and the paste brings back the same two records. The table must still
  // count as partial, since the record that was filtered out is in neither the table nor the
  // transfer file.
  DistressWindowCommand(kDistrCut);
  DistressWindowCommand(kDistrPaste);
  ASSERT_EQ(Widths(), (std::vector<int32_t>{31, 33}));
  script::ClearMessages();
  script::Push("ANSWER NO");
  DistressWindowCommand(kDistrSave);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(path), whole);
  // YES replaces it with the records shown.
  script::Push("ANSWER YES");
  DistressWindowCommand(kDistrSave);
  const std::string saved = kvtest::ReadFile(path);
  // The two records that passed the filter are now the whole file; the third is gone because the
  // user agreed to it.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2);
  EXPECT_EQ(DistressChanged, 0);
  // A load of the whole set saves without the question.
  WriteSet(3, {Feature(2, 3, 10, 20, 0, 31), Feature(5, 3, 30, 40, 0, 32)});
  loadSet(false);
  ASSERT_EQ(Widths(), (std::vector<int32_t>{31, 32}));
  script::ClearMessages();
  DistressWindowCommand(kDistrSave);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(DistressWindowTest, CutMovesTheMarkedRecordsIntoTheTransferFile) {
  Numbered(10);
  DistressMarkedFrom = 3;  // records numbered 4 to 6
  DistressMarkedTo = 5;
  DistressWindowCommand(kDistrCut);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{0, 1, 2, 6, 7, 8, 9}));
  // The marks shrink to the record that moved up into the first cut place.
  EXPECT_EQ(DistressMarkedFrom, 3);
  EXPECT_EQ(DistressMarkedTo, 3);
  EXPECT_EQ(DistressTable[3].Width, 6);  // the record numbered 7 before
  EXPECT_EQ(SelectedDistressRecord, 3);
  EXPECT_EQ(DistressChanged, 1);
  // The transfer file holds one line for each record, so three lines match the three records cut.
  std::string transfer = kvtest::ReadFile(DistressTransferPath());
  EXPECT_EQ(std::count(transfer.begin(), transfer.end(), '\n'), 3);
  // The last record: the marks go back to the new last one.
  DistressMarkedFrom = DistressMarkedTo = 6;
  DistressWindowCommand(kDistrCut);
  EXPECT_EQ(DistressCount, 6);
  EXPECT_EQ(DistressMarkedFrom, 5);
}

TEST_F(DistressWindowTest, CutRemovesNothingWhenTheTransferFileCannotBeWritten) {
  Numbered(10);
  // The transfer file lies under DataPath, and this folder does not exist, so the write fails. The
  // cut has to write before it removes, or the records would be in neither place.
  DataPath = dir_.path() + "missing/";
  DistressMarkedFrom = 3;
  DistressMarkedTo = 5;
  DistressWindowCommand(kDistrCut);
  EXPECT_EQ(DistressCount, 10);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Can't save records");
  EXPECT_FALSE(FileExists(DistressTransferPath()));
}

TEST_F(DistressWindowTest, MarkRecordsAndGotoTakeRecordNumbers) {
  Numbered(10);
  RecordListWindow& list = DistressList();
  struct Case {
    // The texts are record numbers as the user types them, counted from 1, while the marks count
    // from 0. Thus 5 and 2 are put in order and mark 1 to 4. The two invalid rows expect 1 and 4
    // again, because a refused range leaves the earlier marks. Number 10, the record count, is
    // still valid.
    std::string from, to, error;
    int32_t markedFrom, markedTo;
  } cases[] = {
      {"5", "2", "", 1, 4},
      {"0", "3", "ERROR. Invalid data 0, 3", 1, 4},
      {"3", "11", "ERROR. Invalid data 3, 11", 1, 4},
      {"10", "10", "", 9, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.MarkRecords(c.from, c.to), c.error);
    EXPECT_EQ(DistressMarkedFrom, c.markedFrom);
    EXPECT_EQ(DistressMarkedTo, c.markedTo);
  }
  // An empty text means success. Goto also counts from 1, so record 10 puts index 9 on top and
  // makes it the anchor for Shift.
  EXPECT_EQ(list.Goto(10), "");
  EXPECT_EQ(DistressFirstShown, 9);
  EXPECT_EQ(DistressMarkAnchor, 9);
  EXPECT_EQ(list.Goto(0), "ERROR. Record 0 out of range.");
  EXPECT_EQ(list.Goto(11), "ERROR. Record 11 out of range.");
  // Through the window's command: the dialog proposes the last marked + 1;
  // Cancel shows nothing and changes nothing.
  DistressMarkedFrom = DistressMarkedTo = 2;
  script::Push("PRESS 2");
  DistressWindowCommand(kDistrGoto);
  EXPECT_EQ(DistressMarkedTo, 2);
  script::Push("SET 1252 7");
  script::Push("PRESS 1");
  DistressWindowCommand(kDistrGoto);
  // The 7 typed into the dialog is index 6.
  EXPECT_EQ(DistressMarkedTo, 6);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(DistressWindowTest, FindWidthInFeetContinuesAfterTheMarkedRecord) {
  // Widths are stored in inches but searched in feet, so 1 to 2 feet means 12 to 24 inches, both
  // ends included. The 25 just misses, which rules out rounding to whole feet.
  Fill({Feature(2, 0, 0, 0, 0, 6), Feature(2, 0, 0, 0, 0, 12), Feature(2, 0, 0, 0, 0, 30),
        Feature(2, 0, 0, 0, 0, 24), Feature(2, 0, 0, 0, 0, 25), Feature(2, 0, 0, 0, 0, 18)});
  MarkField(kColWidth);
  std::vector<int32_t> found;
  for (int i = 0; i < 4; ++i) {
    script::Push("SET 1433 1");
    script::Push("SET 1434 2");
    script::Push("PRESS 1");
    DistressWindowCommand(kDistrFind);
    found.push_back(DistressMarkedFrom);
  }
  EXPECT_EQ(found, (std::vector<int32_t>{1, 3, 5, 5}));  // 12, 24 and 18 inches; then no more
  EXPECT_EQ(DistressFirstShown, 5);
  DistressMarkedFieldCount = 0;
  DistressWindowCommand(kDistrFind);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Nothing to find. Mark fields first.");
}

TEST_F(DistressWindowTest, FindTestsEachKindOfColumn) {
  // The only candidate in each case, at index 1. Its severity reads "Severe", image 1800 is
  // 00:01:00:00 and the difference is 200. The ranges include their ends, so these values match on
  // either bound, while 00:01:00:01 starts one image too late. Operator 12 against 1 to 11 is
  // compared as a number.
  DistressRecord r = Feature(7, 4, 1800, 2000, 3);
  r.StartX = 0.75f;
  r.Operator = 12;
  struct Case {
    int column;
    std::string from, to;
    bool match;
  } cases[] = {
      {kColName, "trans", "", true},        {kColName, "joint", "", false},
      {kColSeverity, "sev", "", true},      {kColSet, "4", "4", true},
      {kColSet, "5", "9", false},           {kColStartImage, "00:00:59:00", "00:01:00:00", true},
      {kColStartImage, "00:01:00:01", "00:02:00:00", false},
      {kColDiff, "200", "300", true},       {kColOperator, "1", "11", false},
      {kColStartX, "0", "0", true},  // the fraction truncated
  };
  for (const Case& c : cases) {
    Fill({Feature(2, 0, 0, 0), r});
    // The search starts after the marked record, so record 0 is not tested, and a mark still at 0
    // afterwards means that nothing matched.
    DistressMarkedFrom = DistressMarkedTo = 0;
    DistressFindFrom = c.from;
    DistressFindTo = c.to;
    FindDistressValue(c.column);
    EXPECT_EQ(DistressMarkedFrom, c.match ? 1 : 0) << c.column << " " << c.from;
  }
}

TEST_F(DistressWindowTest, SortingTwoOfTenBySeverityDescending) {
  std::vector<DistressRecord> v;
  // Widths number the records, and severity alternates between 0 for even and 3 for odd ones.
  for (int i = 0; i < 10; ++i) v.push_back(Feature(2, 0, 0, 0, i % 2 ? 3 : 0, i));
  Fill(v);  // severities Low, Severe, Low, Severe ...
  MarkField(kColSeverity);
  DistressMarkedFrom = 4;  // Low (4), Severe (5)
  DistressMarkedTo = 5;
  DistressWindowCommand(kDistrSortDown);
  // Only the two marked records change places; the unmarked ones stay mixed, so the sort does not
  // reach beyond the marks.
  EXPECT_EQ(Widths(), (std::vector<int32_t>{0, 1, 2, 3, 5, 4, 6, 7, 8, 9}));
  EXPECT_EQ(DistressChanged, 1);
  // Ascending over all, by Width: back in order; equal severities keep theirs.
  MarkField(kColWidth);
  DistressMarkedFrom = 0;
  DistressMarkedTo = 9;
  DistressWindowCommand(kDistrSortUp);
  EXPECT_EQ(Widths(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  MarkField(kColSeverity);
  DistressWindowCommand(kDistrSortUp);
  // Within each severity the widths still ascend, so records that compare equal keep their order.
  EXPECT_EQ(Widths(), (std::vector<int32_t>{0, 2, 4, 6, 8, 1, 3, 5, 7, 9}));
  DistressMarkedFieldCount = 0;
  DistressWindowCommand(kDistrSortUp);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Nothing to sort by. Mark field first.");
}

TEST_F(DistressWindowTest, FlipMirrorsTheBoxAndMeasuresItsImagesAgain) {
  // Image i lies 12 i inches into the set.
  ImageDistanceTable.assign(size_t(ImageDistanceCapacity), {});
  // Each entry pairs an image number with its distance in inches, so one image is one foot and the
  // results can be checked by hand.
  for (int i = 0; i < 200; ++i) ImageDistanceTable[size_t(i)] = {1000 + i, 12 * i};
  ImageDistanceCount = 200;
  const double savedHeight = DistressCalibrationSize.height;
  // The height is in feet: 10 feet is the 120 inches by which the box fractions are multiplied.
  DistressCalibrationSize.height = 10.0;
  DistressRecord r = Feature(2, 0, 1000, 1010);
  r.StartY = 0.2f;
  r.EndY = 0.6f;
  r.StartImDis = 1001;
  r.EndImDis = 1005;
  Fill({r});
  script::Push("ANSWER OK");
  DistressWindowCommand(kDistrFlip);
  const DistressRecord& f = DistressTable[0];
  // Each fraction y becomes 1 - y: 0.2 gives 0.8 and 0.6 gives 0.4.
  EXPECT_FLOAT_EQ(f.StartY, 0.8f);
  EXPECT_FLOAT_EQ(f.EndY, 0.4f);
  // 0.2 x 120 inches and 0.6 x 120 inches after the start image.
  EXPECT_NEAR(f.StartImDis, 1002, 1);
  EXPECT_NEAR(f.EndImDis, 1006, 1);
  EXPECT_LT(f.StartImDis, f.EndImDis);
  EXPECT_EQ(DistressChanged, 1);
  // Cancel must leave the record as the first flip made it; a second flip would bring StartY back
  // to 0.2.
  script::Push("ANSWER CANCEL");
  DistressWindowCommand(kDistrFlip);
  EXPECT_FLOAT_EQ(DistressTable[0].StartY, 0.8f);
  DistressCalibrationSize.height = savedHeight;
  ImageDistanceCount = 0;
}

TEST_F(DistressWindowTest, ReplaceUsesTheLastTypesHoldingTheTexts) {
  Fill({Feature(5, 0, 0, 0), Feature(2, 0, 0, 0), Feature(5, 0, 0, 0), Feature(5, 0, 0, 0)});
  MarkField(kColName);
  DistressMarkedFrom = 0;
  DistressMarkedTo = 2;
  // Types 2 and 5 both hold "long", and 7 and 9 both hold "trans", whatever the case. The higher
  // number wins in each pair, so 5 becomes 9 and the Longitudinal record between them is not
  // touched.
  script::Push("SET 2612 long");
  script::Push("SET 2613 trans");
  script::Push("PRESS 1");
  script::Push("ANSWER OK");
  DistressWindowCommand(kDistrReplace);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|Are You Sure you want to replace any distress named Long Joint with Trans Joint between records 1 and 3");
  std::vector<int> types;
  for (int32_t i = 0; i < DistressCount; ++i) types.push_back(DistressTable[size_t(i)].Type);
  EXPECT_EQ(types, (std::vector<int>{9, 2, 9, 5}));  // the fourth is not marked
  EXPECT_EQ(DistressChanged, 1);
  script::ClearMessages();
  // No type name holds this text, so the command stops with an error before the question and no
  // answer is queued for it.
  script::Push("SET 2612 crack");
  script::Push("PRESS 1");
  DistressWindowCommand(kDistrReplace);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant find distress named crack ");
}

TEST_F(DistressWindowTest, ClosingAsksAboutUnsavedChanges) {
  ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
  DistressWindowOpen = 1;
  Numbered(3);
  DistressChanged = 1;
  DistressCurrentSet = 2;
  script::Push("PRESS 2");  // Cancel: the window and the table stay
  // A result of 1 means the close was refused and 0 that it went through, so a caller can tell
  // whether the window is still there.
  EXPECT_EQ(CloseDistressDatabaseWindow(), 1);
  EXPECT_NE(DistressWindow, nullptr);
  EXPECT_EQ(DistressCount, 3);
  script::Push("PRESS 7");  // NO: closed, the table emptied
  EXPECT_EQ(CloseDistressDatabaseWindow(), 0);
  EXPECT_EQ(DistressWindow, nullptr);
  EXPECT_EQ(DistressWindowOpen, 0);
  EXPECT_EQ(DistressCount, 0);
  EXPECT_EQ(DistressCurrentSet, 0);
  EXPECT_EQ(DistressChanged, 0);
  Pump();
}

// --- The window's mouse

// The open window with its list clicked through real mouse presses, the
// calls of the clicks recorded.
class DistressListClickTest : public DistressWindowTest {
 protected:
  // What a click asked to be shown. The recorder drops the third argument of the display call, as
  // no test looks at it.
  struct DisplayCall {
    int32_t image, set;
    int mode;
  };
  void SetUp() override {
    DistressWindowTest::SetUp();
    cameras_ = CameraShown;
    flags_ = ImageWindowOpenFlags;
    texts_ = {ViewerOptions.firstImageText1034, ViewerOptions.firstImageText1035};
    // The click's calls go through replaceable functions, so a press can be checked without any
    // image window. Each recorder returns 0 in place of the real result.
    DistressListClickCalls.displayImages = [this](int32_t image, int, int32_t set, int mode) {
      displays.push_back({image, set, mode});
      return 0;
    };
    DistressListClickCalls.drawOverlay = [this](int32_t, int32_t, int32_t) {
      ++overlays;
      return 0;
    };
    CameraShown.fill(0);
    ImageWindowOpenFlags.digitalImage = 0;
    StopReached = 0;
    ASSERT_EQ(OpenDistressDatabaseWindow(), 0);
    DistressWindowOpen = 1;
    // The table is filled only after the window has opened, so opening cannot disturb these
    // records. Each has its own start image, which identifies the record in the recorded calls.
    Fill({Feature(2, 3, 100, 120), Feature(7, 3, 150, 180), Feature(9, 4, 400, 410)});
  }
  void TearDown() override {
    // The recorders hold a pointer to this test object, so the defaults must be back before the
    // object is gone.
    DistressListClickCalls = DefaultDistressListClickCalls();
    CameraShown = cameras_;
    ImageWindowOpenFlags = flags_;
    ViewerOptions.firstImageText1034 = texts_[0];
    ViewerOptions.firstImageText1035 = texts_[1];
    StopReached = 0;
    DistressWindowTest::TearDown();
  }
  // A press of the button on the list line of record `record` (the header
  // is line 0).
  static void Press(int32_t record, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* client = DistressWindow ? DistressWindow->findChild<QWidget*>("client") : nullptr;
    ASSERT_NE(client, nullptr);
    const int h = DistressList().LineHeight();
    // The point is the middle of the record's line, with one line added for the header. At a line
    // height of 10 and the top at 0, record 2 is at y 2 x 10 + 10 + 5 = 35. The height is asked
    // from the list so that the point stays right whatever height is in use.
    const QPointF at(60, (record - DistressFirstShown + 1) * h + h / 2);
    QMouseEvent down(QEvent::MouseButtonPress, at, client->mapToGlobal(at), button, button, Qt::NoModifier);
    // The event is delivered before the call returns, so the caller can check the result at once.
    // The release follows to end the drag that a press begins.
    QCoreApplication::sendEvent(client, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, client->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &up);
  }

  std::vector<DisplayCall> displays;
  int overlays = 0;

 private:
  std::array<int32_t, 8> cameras_{};
  ImageWindowFlags flags_{};
  std::array<std::string, 2> texts_;
};

// The line-scan camera 7 decides the way a click shows the record, whether
// the image window is open or not; the image window alone shows it there
// with the overlay after; neither shows nothing.
TEST_F(DistressListClickTest, AClickShowsTheRecordTheWayTheCamerasOnShowAsk) {
  struct Case {
    const char* what;
    bool linescan, camera8, imageWindow;
    int mode;  // -1: no display
    int overlays;
  } cases[] = {
      {"line scan alone", true, false, false, 0, 0},
      {"line scan and the image window", true, false, true, 0, 0},
      {"the image window alone", false, false, true, 1, 1},
      {"the slot after camera 7 set, image window open", false, true, true, 1, 1},
      {"the slot after camera 7 set alone", false, true, false, -1, 0},
      {"no window", false, false, false, -1, 0},
  };
  for (const Case& c : cases) {
    displays.clear();
    overlays = 0;
    // A click that shows images sets this to 1, so it is cleared for each case; otherwise the
    // cases expecting 0 would see an earlier one's value.
    SkipNextDistressFollow = 0;
    CameraShown.fill(0);
    // Index 6 is camera 7. Index 7 is set in some cases to catch a lookup that is off by one.
    CameraShown[6] = c.linescan ? 1 : 0;
    CameraShown[7] = c.camera8 ? 1 : 0;
    ImageWindowOpenFlags.digitalImage = c.imageWindow ? 1 : 0;
    Press(1);
    EXPECT_EQ(DistressMarkedFrom, 1) << c.what;
    EXPECT_EQ(DistressMarkedTo, 1) << c.what;
    EXPECT_EQ(SelectedDistressRecord, 1) << c.what;
    if (c.mode < 0) {
      EXPECT_TRUE(displays.empty()) << c.what;
      EXPECT_EQ(SkipNextDistressFollow, 0) << c.what;
    } else {
      ASSERT_EQ(displays.size(), 1u) << c.what;
      EXPECT_EQ(displays[0].image, 150) << c.what;
      EXPECT_EQ(displays[0].set, 3) << c.what;
      EXPECT_EQ(displays[0].mode, c.mode) << c.what;
      // The click itself asks for the images, so the refresh that follows must not move the marks
      // the user has just set.
      EXPECT_EQ(SkipNextDistressFollow, 1) << c.what;
    }
    EXPECT_EQ(overlays, c.overlays) << c.what;
  }
}

TEST_F(DistressListClickTest, TheImageWindowWayPutsThePanelsImageSourcesBack) {
  // A stand-alone panel with just the two edit fields that hold the image sources.
  static const DialogTemplate panelTemplate{
      "DIGITIZE_CONTROL", "", 200, 40, {{Ctl::Edit, 1034, "", 4, 4, 90, 12}, {Ctl::Edit, 1035, "", 100, 4, 90, 12}}};
  Dialog* saved = DigitizePanelHandle;
  DigitizePanelHandle = CreateModelessDialog(nullptr, panelTemplate, [](Dialog&, DlgMsg, int, int) { return false; });
  ASSERT_NE(DigitizePanelHandle, nullptr);
  // The stored options differ from the texts put into the panel below, so it is visible whether a
  // click copied them back.
  ViewerOptions.firstImageText1034 = "c:\\images\\";
  ViewerOptions.firstImageText1035 = "c:\\refresh\\2\\";
  DigitizePanelHandle->SetText(1034, "c:\\refresh\\4\\");
  DigitizePanelHandle->SetText(1035, "c:\\refresh\\4\\");
  CameraShown[6] = 1;  // the line-scan way leaves them
  ImageWindowOpenFlags.digitalImage = 1;
  Press(0);
  EXPECT_EQ(DigitizePanelHandle->GetText(1034), "c:\\refresh\\4\\");
  CameraShown[6] = 0;
  Press(2);
  EXPECT_EQ(DigitizePanelHandle->GetText(1034), "c:\\images\\");
  EXPECT_EQ(DigitizePanelHandle->GetText(1035), "c:\\refresh\\2\\");
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(displays[1].image, 400);
  EXPECT_EQ(displays[1].set, 4);
  // The panel is destroyed while the global still points at it, and only then is the earlier
  // handle put back.
  DestroyDialog(DigitizePanelHandle);
  DigitizePanelHandle = saved;
  Pump();
}

TEST_F(DistressListClickTest, FollowOffOnlyMarks) {
  DistressFollowOff = 1;
  // Camera 7 is on, so without the follow switch this press would have shown the record.
  CameraShown[6] = 1;
  Press(2);
  EXPECT_EQ(DistressMarkedTo, 2);
  EXPECT_TRUE(displays.empty());
}

TEST_F(DistressListClickTest, ASamplePastItsStopOnlySaysSo) {
  CameraShown[6] = 1;
  StopReached = 1;
  Press(2);
  // The right button is stopped by the same check, so two presses leave two messages and no mark
  // has moved.
  Press(1, Qt::RightButton);
  EXPECT_EQ(DistressMarkedFrom, 0);
  EXPECT_EQ(DistressMarkedTo, 0);
  EXPECT_TRUE(displays.empty());
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0], "|NOTE: Sample Length Reached. End Sample First");
  EXPECT_EQ(script::Messages()[1], "|NOTE: Sample Length Reached. End Sample First");
  // The same press works again once the stop is cleared, which shows that the refusal left nothing
  // behind.
  StopReached = 0;
  Press(2);
  EXPECT_EQ(DistressMarkedTo, 2);
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].mode, 0);
}

TEST(RecordListRect, ASavedRectangleIsMadeUsable) {
  struct Case {
    SavedRect in, out;
  } cases[] = {
      {{400, 300, 50, 60}, {400, 300, 50, 60}},
      {{0, -5, 50, 60}, {100, 100, 50, 60}},
      {{400, 300, 0, 1900}, {400, 300, 100, 100}},
      {{400, 300, 1830, 900}, {400, 300, 100, 900}},
  };
  for (const Case& c : cases) {
    // A bad value is replaced by 100, not cut to the nearest limit. A height of 1900 on a 1080
    // screen becomes 100, and so does a width of 1830 although the screen is 1920 wide. Correcting
    // the size leaves a good position alone, and the other way round.
    SavedRect r = ClampListWindowRect(c.in, 1920, 1080);
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
    EXPECT_EQ(r.x, c.out.x);
    EXPECT_EQ(r.y, c.out.y);
  }
}

}  // namespace
