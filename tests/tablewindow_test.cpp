// A table window of its own over three columns of small records, built
// only from the table window layer: what a new table window supplies is
// its model, its dialogs' ids and its callbacks.
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/sort.h"
#include "shell/partial_read.h"
#include "tablewindow/cell_edit.h"
#include "tablewindow/field_export.h"
#include "tablewindow/record_list.h"
#include "tablewindow/table_commands.h"
#include "tablewindow/table_window.h"
#include "test_util.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

using namespace kv;

namespace {

// The members stand in column order, and the brace lists in SetUp and PasteItems rely on it: name,
// count, size.
struct Item {
  std::string name;
  int32_t count = 0;
  double size = 0.0;
};

// These numbers index Widths and Titles and are the values held in MarkedColumns. CellText and the
// sort callback treat whatever is not name or count as size.
constexpr int kName = 0, kTablewindowCount = 1, kSize = 2;

// One window's globals, as a real instance keeps them.
std::vector<Item> Items;
// The list works on these through the pointers given in ItemList, so a test can set a mark
// directly and read it back after a click. From and To are zero-based and both inclusive: From 1
// and To 2 mark the second and third records.
int32_t Top = 0, FirstChar = 0, From = 0, To = 0, Anchor = 0, TablewindowSelected = 0;
// Holds column numbers, not flags, and just the first MarkedCount entries count. SetUp therefore
// resets the count and leaves the array as it is.
std::array<int32_t, 3> MarkedColumns{};
int32_t MarkedCount = 0;
std::array<int32_t, 3> Widths{};
std::array<std::string, 3> Titles;
// Raised by the changed callback of the commands and of the cell edit alike, so a test can tell a
// command that altered the table from one that was refused.
int Changes = 0;
std::string FindFrom, FindTo;
std::string TransferFile;

// The text serves the screen, the transfer file and the export rows, so a size travels with one
// decimal: 1.26 is written as 1.3 and comes back as 1.3.
std::string CellText(const Item& it, int column) {
  switch (column) {
    case kName: return it.name;
    case kTablewindowCount: return Format("%d", it.count);
    default: return Format("%.1lf", it.size);
  }
}

// Built at the first call and then shared by all the tests of the run. Its state points to globals
// that live as long as the program, so SetUp resets those globals and does not build a new list.
RecordListWindow& ItemList() {
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = 3;
    m.count = [] { return int32_t(Items.size()); };
    m.title = [](int c) { return Titles[size_t(c)]; };
    m.width = [](int c) { return Widths[size_t(c)]; };
    // The record index goes straight into Items without a range check, so a caller must keep it
    // below what count returns at that moment.
    m.cell = [](int32_t r, int c, int w) { return FitToWidth(CellText(Items[size_t(r)], c), w); };
    RecordListState s;
    s.firstShown = &Top;
    s.firstChar = &FirstChar;
    s.markedFrom = &From;
    s.markedTo = &To;
    s.anchor = &Anchor;
    s.markedFields = MarkedColumns.data();
    s.markedFieldCount = &MarkedCount;
    // Must equal the size of MarkedColumns, the array the list is given to fill.
    s.markedFieldCapacity = 3;
    s.selected = &TablewindowSelected;
    return RecordListWindow(m, s);
  }();
  return list;
}

// The transfer file: one "name;count;size" line per record.
bool SaveItems(const std::string& path, int32_t from, int32_t end) {
  // The whole text is put together before the file is opened. The format has no quoting, so a name
  // must hold neither a semicolon nor a line end.
  std::string text;
  // The end is exclusive, unlike To: marks 1 to 2 are saved with from 1 and end 3. A negative
  // start is raised to 0 and an end past the table stops at the last record.
  for (int32_t i = std::max(from, 0); i < end && i < int32_t(Items.size()); ++i)
    text += Items[size_t(i)].name + ";" + CellText(Items[size_t(i)], kTablewindowCount) + ";" +
            CellText(Items[size_t(i)], kSize) + "\n";
  SafeFileWriter out(path);
  if (!out.ok()) return false;
  out.Write(text);
  // The result of Commit decides success, since nothing looks at the outcome of Write.
  return out.Commit();
}

// An empty result means success, any other text is the error to show. The file is parsed
// completely into a separate vector first, so a failed read leaves Items untouched.
std::string PasteItems(int32_t after, const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return "Can't read " + path;
  std::vector<Item> read;
  size_t at = 0;
  while (at < bytes.size()) {
    // For a last line without a line end, find gives npos. The substr below then takes the rest of
    // the text, and the step at the end of the loop moves to bytes.size() to finish.
    const size_t end = bytes.find('\n', at);
    const std::string line = bytes.substr(at, end - at);
    // For "nut;9;0.5" a is 3 and b is 5, so the name is the first three characters, the count the
    // one character from 4 and the size everything from 6.
    const size_t a = line.find(';'), b = line.find(';', a + 1);
    read.push_back({line.substr(0, a), ParseInt32(line.substr(a + 1, b - a - 1)), ParseDouble(line.substr(b + 1))});
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  // New records go behind record after, but never past the end: after 2 in a table of three gives
  // place 3, an append. An after of -1 puts them in front.
  const size_t place = Items.empty() ? 0 : size_t(std::min<int32_t>(after + 1, int32_t(Items.size())));
  Items.insert(Items.begin() + std::ptrdiff_t(place), read.begin(), read.end());
  return "";
}

// The commands reach the table through these callbacks alone. Like the list, the set is built once
// and refers to globals, so it stays valid from test to test.
const TableCommands& ItemCommands() {
  static const TableCommands t = [] {
    TableCommands c;
    c.list = []() -> RecordListWindow& { return ItemList(); };
    // The commands run here without a table window, so there is no owner to give and nothing to
    // redraw.
    c.owner = []() -> WindowHandle { return nullptr; };
    c.redraw = [] {};
    c.changed = [] { ++Changes; };
    c.transferPath = [] { return TransferFile; };
    c.saveRecords = SaveItems;
    c.pasteRecords = PasteItems;
    // Takes a number of records, where saveRecords takes an end: cutting marks 1 to 2 means from 1
    // and n 2. The range must lie inside Items, as erase does not check it.
    c.eraseRecords = [](int32_t from, int32_t n) {
      Items.erase(Items.begin() + from, Items.begin() + from + n);
    };
    // The comparison knows no direction, so a descending order has to be made outside it. A stable
    // sort keeps records with equal keys in their former order.
    c.sortRange = [](int32_t from, int32_t to, int column) {
      StableSortRange(Items.data(), from, to, [column](const Item& a, const Item& b) {
        return column == kName ? CompareSortTexts(a.name, b.name)
               : column == kTablewindowCount ? CompareSortValues(a.count, b.count)
                                  : CompareSortValues(a.size, b.size);
      });
    };
    // A name has to equal the first text exactly and the second is ignored. Numbers match a range
    // with both ends included: count 2 matches "1" to "2", count 4 does not.
    c.matches = [](int32_t r, int column, const std::string& from, const std::string& to) {
      const Item& it = Items[size_t(r)];
      if (column == kName) return it.name == from;
      const double v = column == kTablewindowCount ? it.count : it.size;
      return ParseDouble(from) <= v && v <= ParseDouble(to);
    };
    c.find = {"ID_ITEM_FIND", "Find item", 701, 702, 703};
    // The limits entered in the dialog stay in these globals, which is how FindNextRecord can go
    // on without asking again.
    c.findFrom = &FindFrom;
    c.findTo = &FindTo;
    return c;
  }();
  return t;
}

const CellEditDialogs& ItemCellDialogs() {
  static const CellEditDialogs d = [] {
    CellEditDialogs e;
    e.editName = "ID_ITEM_EDIT";
    e.editCaption = "Edit Item";
    e.unhideName = "ID_ITEM_HIDDEN";
    e.unhideCaption = "Hidden items";
    // The scripts below address the controls by these numbers: 802 the last record, 803 the width,
    // 805 Unhide, 806 the title, 807 the value, 808 the step and 810 the list of hidden columns. A
    // changed id needs its script lines changed too.
    e.ids = {801, 802, 803, 804, 805, 806, 807, 808, 809, 810};
    e.maxWidth = 12;
    return e;
  }();
  return d;
}

// The cell dialog's view of the same globals the list shows, so a width or title set there is what
// the list lays out next.
const CellEditModel& ItemCellModel() {
  static const CellEditModel m = [] {
    CellEditModel d;
    d.columns = 3;
    d.count = [] { return int32_t(Items.size()); };
    d.width = [](int c) { return Widths[size_t(c)]; };
    d.setWidth = [](int c, int w) { Widths[size_t(c)] = w; };
    d.title = [](int c) { return Titles[size_t(c)]; };
    d.setTitle = [](int c, const std::string& t) { Titles[size_t(c)] = t; };
    d.format = [](int c, int32_t r, int*) { return CellText(Items[size_t(r)], c); };
    // The amount in step is added after the text is read: text "20" with 10 gives count 30. For a
    // count its fraction is dropped, and a name ignores it. The last argument is not used.
    d.parse = [](int c, int32_t r, const std::string& text, double step, int) {
      Item& it = Items[size_t(r)];
      if (c == kName) it.name = text;
      else if (c == kTablewindowCount) it.count = ParseInt32(text) + int32_t(step);
      else it.size = ParseDouble(text) + step;
    };
    // The width a hidden column gets back when it is shown again.
    d.naturalWidth = [](int) { return 6; };
    d.changed = [] { ++Changes; };
    d.dialogs = &ItemCellDialogs();
    return d;
  }();
  return m;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Item& it : Items) out.push_back(it.name);
  return out;
}

// The field export's line format as it was, put back at the end of a test.
struct KeptLineFormat {
  KeptLineFormat() {
    // The order here must match the indexes the destructor reads, or one option would be restored
    // into another. Restoring in a destructor also covers a test that an ASSERT ends early.
    const auto& o = FieldExportOptions;
    saved = {o.delimiter, o.leading, o.trailing, o.returnChr, o.newlineChr, o.includeLineNum};
  }
  ~KeptLineFormat() {
    auto& o = FieldExportOptions;
    o.delimiter = saved[0];
    o.leading = saved[1];
    o.trailing = saved[2];
    o.returnChr = saved[3];
    o.newlineChr = saved[4];
    o.includeLineNum = saved[5];
  }
  std::array<int32_t, 6> saved{};
};

// Gives each test the same five records, cleared marks and a folder of its own. Since the list,
// the commands and the cell model all work on globals, setting those globals here is what keeps
// the tests independent of each other.
class SecondTableWindow : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    // Nut and pin share the count 9 on purpose of the sort test: their order after sorting shows
    // whether equal keys keep their places.
    Items = {{"bolt", 4, 1.5}, {"nut", 9, 0.5}, {"gear", 2, 7.0}, {"pin", 9, 0.2}, {"cam", 1, 3.0}};
    Top = FirstChar = From = To = Anchor = TablewindowSelected = 0;
    MarkedCount = 0;
    Widths = {6, 6, 6};
    Titles = {"Name", "Count", "Size"};
    Changes = 0;
    FindFrom.clear();
    FindTo.clear();
    TransferFile = dir_.path() + "items.tmp";
    ItemList().SetLineHeight(10);
  }
  void TearDown() override {
    Items.clear();
    ScriptedTest::TearDown();
  }
  // A fixed 7 units a character makes the layout independent of the fonts installed.
  static int Measure(const std::string& s) { return int(s.size()) * 7; }
  kvtest::TempDir dir_;
};

TEST_F(SecondTableWindow, ListsItsColumnsAndMarksByClicks) {
  std::vector<ListLine> lines = ItemList().LayoutScreen(Measure, 2000, 4);
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_EQ(lines[0].pieces.size(), 5u);  // row numbers, three columns, the filler
  // The title is set right in its 6 characters and followed by 22 blanks, while a record's cell
  // below has 6 blanks after it.
  EXPECT_EQ(lines[0].pieces[1].text, "  Name" + std::string(22, ' '));
  EXPECT_EQ(lines[0].pieces[2].text, " Count" + std::string(22, ' '));
  ASSERT_EQ(lines[1].pieces.size(), 5u);
  EXPECT_EQ(lines[1].pieces[0].text, "    1         ");
  EXPECT_EQ(lines[1].pieces[1].text, "  bolt      ");
  EXPECT_EQ(lines[2].pieces[3].text, "   0.5      ");
  // SetUp leaves From and To at 0, so the first record counts as marked before any click.
  EXPECT_TRUE(lines[1].inverted);  // record 1 is marked

  // A click on the third record marks it, Shift extends, Ctrl marks a column.
  RecordListWindow& list = ItemList();
  // One unit past this bound lies inside the Count column, which the column mark checked below
  // depends on.
  const int countX = list.Bounds()[size_t(kTablewindowCount)] + 1;
  list.LeftDown(countX, 35, false, false);
  EXPECT_EQ(From, 2);
  EXPECT_EQ(To, 2);
  list.LeftDown(countX, 55, true, true);
  EXPECT_EQ(From, 2);
  EXPECT_EQ(To, 4);
  EXPECT_EQ(list.LastMarkedField(), kTablewindowCount);
  // The texts number records from 1, so "2" and "3" become the indexes 1 and 2. An empty answer
  // means they were accepted.
  EXPECT_EQ(list.MarkRecords("2", "3"), "");
  EXPECT_EQ(From, 1);
  EXPECT_EQ(To, 2);
}

TEST_F(SecondTableWindow, SortsAndFindsThroughItsCallbacks) {
  const TableCommands& t = ItemCommands();
  // With no column marked the sort is refused with a message. The later check that Changes is 1
  // also shows that this refusal did not count as a change.
  SortMarkedRecords(t, 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Nothing to sort by. Mark field first.");
  MarkedColumns[0] = kTablewindowCount;
  MarkedCount = 1;
  From = 0;
  To = 4;
  // The counts become 9, 9, 4, 2, 1 with nut still before pin. Simply reversing an ascending
  // stable sort would put pin first.
  SortMarkedRecords(t, 1);  // descending, equal counts in their order
  EXPECT_EQ(Names(), (std::vector<std::string>{"nut", "pin", "bolt", "gear", "cam"}));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(SortDescending, 0);

  // Find: the first record after the marked one with a count from 1 to 2.
  From = To = 0;
  // Script lines must be queued before the command runs, because its dialog takes its answers from
  // the queue while the command is under way.
  script::Push("SET 701 1");
  script::Push("SET 702 2");
  script::Push("PRESS 1");
  FindRecordCommand(t);
  EXPECT_EQ(FindFrom, "1");
  // The table now reads nut 9, pin 9, bolt 4, gear 2, cam 1. Starting behind index 0, gear is the
  // first count within 1 to 2, and the list scrolls to it.
  EXPECT_EQ(From, 3);  // gear
  EXPECT_EQ(To, 3);
  EXPECT_EQ(Top, 3);
  FindNextRecord(t, kTablewindowCount);
  EXPECT_EQ(From, 4);  // cam
}

TEST_F(SecondTableWindow, CutsAndPastesThroughItsTransferFile) {
  const TableCommands& t = ItemCommands();
  From = 1;
  To = 2;
  CutRecords(t);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bolt", "pin", "cam"}));
  EXPECT_EQ(kvtest::ReadFile(TransferFile), "nut;9;0.5\ngear;2;7.0\n");
  // The mark stays at index 1, which is now pin, the record that moved up into the gap.
  EXPECT_EQ(From, 1);
  EXPECT_EQ(TablewindowSelected, 1);
  // Marking the last record makes the paste an append, and nut and gear return in the order they
  // have in the file.
  From = To = 2;
  PasteRecords(t);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bolt", "pin", "cam", "nut", "gear"}));
  EXPECT_DOUBLE_EQ(Items[4].size, 7.0);
  // Copy keeps the table and marks only the first record copied.
  From = 0;
  To = 1;
  CopyRecords(t);
  EXPECT_EQ(To, 0);
  // The copy replaced what the cut had left in the transfer file.
  EXPECT_EQ(kvtest::ReadFile(TransferFile), "bolt;4;1.5\npin;9;0.2\n");
  EXPECT_EQ(Items.size(), 5u);
}

TEST_F(SecondTableWindow, EditsACellWithItsOwnDialog) {
  // Count 20 rising by 5 for records 2 to 4; width 30 is cut to 12.
  script::Push("SET 807 20");
  script::Push("SET 808 5");
  script::Push("SET 802 4");
  script::Push("SET 803 30");
  script::Push("SET 806 Qty");
  script::Push("PRESS 1");
  // The record argument counts from 0 and the dialog's last record from 1, so 1 and "4" cover the
  // indexes 1 to 3. They get 20, 25 and 30, and the records on either side keep their counts.
  EXPECT_EQ(RunCellEditDialog(nullptr, ItemCellModel(), kTablewindowCount, 1), 1);
  EXPECT_EQ(Items[0].count, 4);
  EXPECT_EQ(Items[1].count, 20);
  EXPECT_EQ(Items[2].count, 25);
  EXPECT_EQ(Items[3].count, 30);
  EXPECT_EQ(Items[4].count, 1);
  EXPECT_EQ(Widths[kTablewindowCount], 12);
  EXPECT_EQ(Titles[kTablewindowCount], "Qty");
  // Width 0 hides the column; Unhide brings it back at its natural width.
  script::Push("SET 803 0");
  script::Push("PRESS 1");
  RunCellEditDialog(nullptr, ItemCellModel(), kSize, 0);
  EXPECT_EQ(HiddenColumns(ItemCellModel()), (std::vector<int>{kSize}));
  // The first three lines open the hidden list, choose its first entry and accept it. The last
  // cancels the edit dialog itself, hence the result 0, yet the column stays unhidden.
  script::Push("PRESS 805");
  script::Push("SELECT 810 0");
  script::Push("PRESS 1");
  script::Push("PRESS 2");
  EXPECT_EQ(RunCellEditDialog(nullptr, ItemCellModel(), kName, 0), 0);
  EXPECT_EQ(Widths[kSize], 6);
}

TEST_F(SecondTableWindow, ExportsAndImportsTheMarkedColumns) {
  // Must come before the options are altered, since it saves them as they stand when it is made.
  const KeptLineFormat kept;
  auto& o = FieldExportOptions;
  o.delimiter = ';';
  o.leading = o.trailing = o.includeLineNum = 0;
  o.returnChr = 1;
  o.newlineChr = 0;
  // Taken after the options are set, so that export and import below use one and the same format.
  const TableLineFormat f = CurrentTableLineFormat();
  auto row = [&](int32_t r) {
    DelimitedRow d(f.delimiter);
    d.Add(Items[size_t(r)].name);
    d.Add(CellText(Items[size_t(r)], kTablewindowCount));
    return EndExportLine(d.text, f);
  };
  const std::string path = dir_.path() + "items.txt";
  script::Push("FILE " + path);
  // Rows 1 to 3 are both inclusive and count from 0. Each line ends in a bare CR because returnChr
  // is on and newlineChr off.
  EXPECT_EQ(ExportTableRows(nullptr, 1, 3, int32_t(Items.size()), row), 0);
  EXPECT_EQ(kvtest::ReadFile(path), "nut;9\rgear;2\rpin;9\r");
  // One record is no range to export.
  EXPECT_EQ(ExportTableRows(nullptr, 2, 2, int32_t(Items.size()), row), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Invalid number of records");

  // The file read back into records 4 and 5, the name and count columns.
  std::vector<std::string> errors;
  // The target records 3 and 4 count from 0 as well. The callback gets the number of the field
  // within the line, not a table column, and has to map it itself; the sizes are left as they
  // were.
  EXPECT_EQ(ImportDelimitedText(
                "cog;11\rhub;12\r", 3, 4, int32_t(Items.size()), 2, f,
                [](int32_t r, int field, const std::string& text) {
                  ItemCellModel().parse(field == 0 ? kName : kTablewindowCount, r, text, 0.0, -1);
                },
                [&](const std::string& e) { errors.push_back(e); }),
            0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"bolt", "nut", "gear", "cog", "hub"}));
  EXPECT_EQ(Items[4].count, 12);
  // Two fields need one delimiter between them, and "cog" has none, so the import returns 1. The
  // errors vector was still empty, so exactly this message is expected.
  EXPECT_EQ(ImportDelimitedText("cog\r", 0, 0, 5, 2, f, [](int32_t, int, const std::string&) {},
                                [&](const std::string& e) { errors.push_back(e); }),
            1);
  EXPECT_EQ(errors, (std::vector<std::string>{"Error. Invalid number of delimiters. Expected 1. Got 0."}));
}

// The import of a table window takes no value of a line that holds what no
// exported line holds: it stops there and says so, the file and line too.
TEST_F(SecondTableWindow, ImportStopsAtADamagedLine) {
  using namespace std::string_literals;
  const KeptLineFormat kept;
  auto& o = FieldExportOptions;
  o.delimiter = ';';
  o.leading = o.includeLineNum = 0;
  o.returnChr = 1;
  o.newlineChr = 0;
  struct Case {
    const char* what;
    int leading, trailing;
    std::string bytes;
  };
  const Case cases[] = {
      {"a NUL", 0, 0, std::string("cog;11\rh\0ub;12\rcam;13\r"s)},
      {"a Ctrl-Z", 0, 0, "cog;11\rhub;\x1a" "12\rcam;13\r"},
      {"a control byte", 1, 0, ";cog;11\r;hub;1\x02" "2\r;cam;13\r"},
      {"text after the trailing delimiter", 0, 1, "cog;11;\rhub;12;9\rcam;13;\r"},
  };
  for (const Case& c : cases) {
    o.leading = c.leading;
    o.trailing = c.trailing;
    // Read anew for each case, since leading and trailing have just changed.
    const TableLineFormat f = CurrentTableLineFormat();
    std::vector<std::string> errors;
    std::vector<int32_t> stored;
    // A damaged line still returns 0; the stop is told through the error callback alone.
    EXPECT_EQ(ImportDelimitedText(
                  c.bytes, 0, 4, int32_t(Items.size()), 2, f,
                  [&](int32_t r, int, const std::string&) { stored.push_back(r); },
                  [&](const std::string& e) { errors.push_back(e); }),
              0)
        << c.what;
    EXPECT_EQ(stored, (std::vector<int32_t>{0, 0})) << c.what;
    EXPECT_EQ(errors, (std::vector<std::string>{"ERROR. A data line holds characters that are not part of this file. Line:2"}))
        << c.what;
  }
  // Read through the import's file step, the file and the line are said.
  o.leading = o.trailing = 0;
  const std::string path = dir_.path() + "damaged.txt";
  kvtest::WriteFile(path, std::string("cog;11\rh\0ub;12\r"s));
  script::Push("FILE " + path);
  std::vector<std::string> errors;
  EXPECT_EQ(ImportTableFile(nullptr,
                            [&](std::string_view data) {
                              return ImportDelimitedText(
                                  data, 0, 4, int32_t(Items.size()), 2, CurrentTableLineFormat(),
                                  [](int32_t, int, const std::string&) {},
                                  [&](const std::string& e) { errors.push_back(e); });
                            }),
            0);
  EXPECT_EQ(errors.size(), 1u);
  // The note is looked up by path, so it can name the file as well as the line, which the error
  // text does not.
  EXPECT_NE(ReadInPartText(path).find(path + " was read only in part: line 2 "), std::string::npos)
      << ReadInPartText(path);
}

// A number field that holds no number stops the import at its line, the
// line's last field too: the record is put back as it was before the line,
// and read through the file step, the file and the line are said.
TEST_F(SecondTableWindow, ImportStopsAtANumberFieldThatIsNoNumber) {
  const KeptLineFormat kept;
  auto& o = FieldExportOptions;
  o.delimiter = ';';
  o.leading = o.trailing = o.includeLineNum = 0;
  o.returnChr = o.newlineChr = 1;
  // Plain rows stand in for Items, so that an untouched or restored record shows as an empty name
  // and 0.
  std::vector<std::pair<std::string, int32_t>> rows(5, {"", 0});
  auto store = [&](int32_t r, int field, const std::string& text) {
    if (field == 0) rows[size_t(r)].first = text;
    else rows[size_t(r)].second = NumberFieldInt32(text);
  };
  const std::string path = dir_.path() + "counts.txt";
  kvtest::WriteFile(path, "cog;11\r\nhub;12\r\ncam;1.018e3\r\npin;14\r\n");
  script::Push("FILE " + path);
  std::vector<std::string> errors;
  EXPECT_EQ(ImportTableFile(nullptr,
                            [&](std::string_view data) {
                              return ImportDelimitedText(
                                  data, 0, 4, 5, 2, CurrentTableLineFormat(), store,
                                  [&](const std::string& e) { errors.push_back(e); }, KeepRecordOf(rows));
                            }),
            0);
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int32_t>>{{"cog", 11}, {"hub", 12}, {"", 0}, {"", 0}, {"", 0}}));
  EXPECT_EQ(errors,
            std::vector<std::string>{"ERROR. A data field that must be a number is not one in this file. Line:3"});
  EXPECT_NE(ReadInPartText(path).find(path + " was read only in part: line 3 "), std::string::npos)
      << ReadInPartText(path);
}

TEST_F(SecondTableWindow, ItsWindowPassesClicksAndKeysToTheList) {
  std::vector<int> commands;
  TableWindowInstance in;
  in.className = "ItemWClass";
  in.caption = "Items";
  in.verticalBarName = "ItemVScroll";
  in.horizontalBarName = "ItemHScroll";
  in.menu = {{"&Edit", {{41001, "Cut"}}}};
  in.command = [&](int id) { commands.push_back(id); };
  // The Delete key is turned into this command id, which is why it appears in commands without the
  // menu being used.
  in.deleteCommand = 41001;
  in.list = []() -> RecordListWindow& { return ItemList(); };
  SavedRect rect{400, 300, 10, 10};
  WindowHandle w = CreateTableWindow(in, rect);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), "ItemWClass");
  EXPECT_EQ(w->windowTitle(), "Items");
  QWidget* client = w->findChild<QWidget*>("client");
  ASSERT_NE(client, nullptr);
  // A left press on the fourth line marks the third record.
  const int y = ItemList().LineHeight() * 3 + 2;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, y), QPointF(60, y), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers the event before it returns, so the marks can be checked at once.
  QApplication::sendEvent(client, &press);
  EXPECT_EQ(From, 2);
  EXPECT_EQ(To, 2);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(client, &del);
  EXPECT_EQ(commands, (std::vector<int>{41001}));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(client, &down);
  // The Down key scrolls the list by one line from the 0 that SetUp gave Top.
  EXPECT_EQ(Top, 1);
  // The rectangle is handed over again at closing, and its width is expected to be the 400 the
  // window was made with.
  DestroyTableWindow(w, rect);
  EXPECT_EQ(rect.width, 400);
  // Lets pending deletions and events run while the callbacks' local variables still exist.
  Pump();
}

}  // namespace
