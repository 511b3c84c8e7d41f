// The main window's record list: its rows and columns, the selection by
// mouse and keys, and the database commands of the main window.
#include "app/db_commands.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/record_list.h"
#include "distress/services.h"
#include "platform/script.h"
#include "shell/view_state.h"
#include "shell/status_window.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "test_util.h"
#include "viewer/settings.h"

using namespace kv;

namespace {

// A surface where every character is 6 pixels wide; it keeps what is drawn.
class RecordingSurface : public ListSurface {
 public:
  struct Drawn {
    int x, y;
    std::string text;
    uint32_t color;
  };
  std::vector<Drawn> drawn;
  int TextWidth(std::string_view t) override { return int(t.size()) * 6; }
  void DrawText(int x, int y, std::string_view t) override { drawn.push_back({x, y, std::string(t), text_}); }
  void SetTextColor(uint32_t c) override { text_ = c; }
  void SetBackColor(uint32_t) override {}
  uint32_t TextColor() const override { return text_; }
  // The text drawn at the left edge of column k.
  const Drawn* At(int x) const {
    for (const Drawn& d : drawn)
      if (d.x == x) return &d;
    return nullptr;
  }

 private:
  uint32_t text_ = kListBlack;
};

class RecordListTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    InitOptionSettings();
    ColumnWidths.fill(0);
    MarkedFieldCount = 0;
    FirstListColumn = 0;
    ScreenWidth = 4000;
    MetricUnits = 0;
    CurrentSet = 0;
    ListRowInverted = 0;
    RoadSectionCount = 10;
    for (int i = 0; i < 10; ++i) {
      RoadSectionTable[size_t(i)] = RoadSectionRecord{};
      RoadSectionTable[size_t(i)].NumID1 = 100 + i;
      RoadSectionTable[size_t(i)].Set = 1;
    }
    CurrentRecord = SelectionEndRecord = TopRecord = 0;
  }
  void TearDown() override {
    RoadSectionCount = 0;
    InitOptionSettings();
    ScriptedTest::TearDown();
  }
  // The header line measures the columns; then the record's line.
  RecordingSurface Draw(int32_t record) {
    RecordingSurface header;
    DrawRecordListRow(0, record, header, 0);
    RecordingSurface line;
    DrawRecordListRow(1, record, line, 16);
    return line;
  }
};

}  // namespace

TEST_F(RecordListTest, ColumnTextsAreCutToTheirWidthAndHiddenColumnsLeaveNoTrace) {
  ColumnWidths[0] = 3;
  RoadSectionTable[0].NumID1 = 12345;
  ColumnWidths[8] = 10;
  SetTextMember(RoadSectionTable[0].Road, "ABCDEFGHIJKLMNOPQRSTUVWX");
  ColumnWidths[7] = 200;  // read as a negative width: hidden
  RecordingSurface line = Draw(0);
  std::vector<std::string> cells;
  for (auto& d : line.drawn)
    if (d.x > 0) cells.push_back(d.text);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells[0], "123     ");
  EXPECT_EQ(cells[1], "ABCDEFGHIJ     ");
  EXPECT_EQ(ColumnEdges[7], ColumnEdges[8]);  // the hidden column has no width
  EXPECT_EQ(ListColumnText(7, 0, 3), "  0");
}

TEST_F(RecordListTest, TextColumnsAreCappedAndScrolledCharactersCounted) {
  ColumnWidths[3] = 20;
  ColumnWidths[0] = 5;
  RoadSectionTable[0].NumID1 = 12345;
  FirstListColumn = 2;
  RecordingSurface line = Draw(0);
  EXPECT_EQ(ColumnWidths[3], 15);  // the cap stays
  bool found = false;
  for (auto& d : line.drawn)
    if (d.text == "345     ") found = true;
  EXPECT_TRUE(found);  // the first two characters of field 0 are scrolled out
}

TEST_F(RecordListTest, RecordTextsInBothUnits) {
  RoadSectionRecord& r = RoadSectionTable[0];
  r.StartOffset = 63360;
  r.Len = 100;
  r.Svy = 1200;
  r.IriLeft = 85;
  r.IriRight = 84;
  r.LengSam = 100;
  struct Case { int field; int metric; const char* text; };
  RoadSectionTable[1].Len = 1000;
  RoadSectionTable[1].Svy = 1200;
  const Case cases[] = {
      {17, 0, "  1.000"}, {17, 1, "  1.609"}, {30, 0, "    8.3"}, {30, 1, "    2.5"},
      {70, 0, "     85"},  // 84.5 rounds away from zero
      {782, 0, "    8.3"},
  };
  for (const Case& c : cases) {
    MetricUnits = c.metric;
    EXPECT_EQ(ListColumnText(c.field, 0, 7), c.text) << c.field << " metric " << c.metric;
  }
  MetricUnits = 0;
  EXPECT_EQ(ListColumnText(32, 1, 4), "  17");
  MetricUnits = 1;
  EXPECT_EQ(ListColumnText(32, 1, 4), " 5.1");
  MetricUnits = 0;
  r.Svy = 0;
  EXPECT_EQ(ListColumnText(782, 0, 4), " 0.0");
  EXPECT_EQ(ListColumnCaption(130), "F1");  // a distress type without a name
  FieldCaptions[783] = "783";
  EXPECT_EQ(ListColumnCaption(783), "RNL");
  EXPECT_EQ(FieldCaptions[783], "RNL");
  EXPECT_EQ(ListColumnCaption(17), FieldCaptions[17] + "(mi)");
}

TEST_F(RecordListTest, OtherSetsAreGreyAndMarkedCaptionsBlue) {
  ColumnWidths[0] = 6;
  MarkedFieldList[0] = 0;
  MarkedFieldCount = 1;
  RecordingSurface header;
  DrawRecordListRow(0, 0, header, 0);
  const RecordingSurface::Drawn* caption = header.At(ColumnEdges[0]);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->color, kListBlue);
  CurrentSet = 7;
  RoadSectionTable[0].Set = 5;
  RecordingSurface line;
  DrawRecordListRow(1, 0, line, 16);
  bool grey = false;
  for (auto& d : line.drawn)
    if (d.x >= ColumnEdges[0] && d.color == kListGrey) grey = true;
  EXPECT_TRUE(grey);
  // Inside the marked range the row stays white on black.
  ListRowInverted = 1;
  RecordingSurface inverted;
  DrawRecordListRow(1, 0, inverted, 16);
  for (auto& d : inverted.drawn)
    if (d.x >= ColumnEdges[0]) EXPECT_EQ(d.color, kListWhite);
  ListRowInverted = 0;
}

TEST_F(RecordListTest, ALineWiderThanAllColumnsEndsWithTheFiller) {
  ColumnWidths.fill(0);
  ColumnWidths[0] = 4;
  RecordingSurface header;
  DrawRecordListRow(0, 0, header, 0);
  EXPECT_EQ(ColumnEdges[794], -2);
  EXPECT_GT(ColumnEdges[793], ColumnEdges[792]);
  EXPECT_EQ(ListColumnText(0, 9, 5), "  109");
  EXPECT_EQ(ColumnFromX(ColumnEdges[0]), 0);
  EXPECT_EQ(ColumnFromX(ColumnEdges[793] + 5), -1);
}

TEST_F(RecordListTest, MouseSelectionAndFieldMarking) {
  ColumnWidths[0] = 6;
  ColumnWidths[1] = 6;
  RecordingSurface header;
  DrawRecordListRow(0, 0, header, 0);
  const int h = RecordListRowHeight;
  ListLeftDown(5, 0, false, false);  // the header row selects TopRecord
  EXPECT_EQ(CurrentRecord, 0);
  ListLeftDown(5, 5 * h + 1, false, false);  // row 5 shows record 4
  EXPECT_EQ(CurrentRecord, 4);
  EXPECT_EQ(SelectionEndRecord, 4);
  ListLeftDown(5, 2 * h + 1, true, false);  // Shift above: the clicked one starts the range
  EXPECT_EQ(CurrentRecord, 1);
  EXPECT_EQ(SelectionEndRecord, 4);
  ListLeftUp();
  // Ctrl marks a column, a second Ctrl click unmarks it, the others keep their order.
  ListLeftDown(ColumnEdges[0] + 1, h + 1, false, true);
  ListLeftDown(ColumnEdges[1] + 1, h + 1, false, true);
  EXPECT_EQ(MarkedFieldCount, 2);
  ListLeftDown(ColumnEdges[0] + 1, h + 1, false, true);
  ASSERT_EQ(MarkedFieldCount, 1);
  EXPECT_EQ(MarkedFieldList[0], 1);
  // A click below the last record changes nothing.
  CurrentRecord = SelectionEndRecord = 3;
  ListLeftDown(5, 20 * h + 1, false, false);
  EXPECT_EQ(CurrentRecord, 3);
  ListLeftUp();
  // A right click drops hidden columns from the marked fields.
  MarkedFieldList[1] = 5;  // width 0
  MarkedFieldCount = 2;
  ListRightDown(5, 20 * h + 1);
  EXPECT_EQ(MarkedFieldCount, 1);
}

// While a distress feature is open in the input window, or a sample has
// reached its length, neither button moves the list's selection (nor the
// images): each click only shows its note.
TEST_F(RecordListTest, ClicksAreRefusedWhileAFeatureIsOpenOrASampleIsAtItsLength) {
  ColumnWidths[0] = 6;
  RecordingSurface header;
  DrawRecordListRow(0, 0, header, 0);
  const int h = RecordListRowHeight;
  struct Case {
    int32_t stopReached, inputOpen, slotType;
    const char* message;  // nullptr: the click is taken
  };
  const Case cases[] = {
      {1, 0, -1, "|NOTE: Sample Length Reached. End Sample First"},
      {0, 1, 3, "|End All Distress Features First"},
      {1, 1, 3, "|NOTE: Sample Length Reached. End Sample First"},
      {0, 1, -1, nullptr},
      {0, 0, 3, nullptr},  // a closed input window leaves no feature open
  };
  for (const Case& c : cases) {
    for (bool right : {false, true}) {
      script::ClearMessages();
      StopReached = c.stopReached;
      DistressInputOpen = c.inputOpen;
      FreeDistressSlots();
      ActiveDistressSlots[4].SlotType = c.slotType;
      CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = 2;
      if (right) {
        ListRightDown(5, 7 * h + 1);  // row 7 shows record 6
      } else {
        ListLeftDown(5, 7 * h + 1, false, false);
      }
      ListLeftUp();
      const std::string what = std::string(right ? "right" : "left") + " click, case " +
                               std::to_string(c.stopReached) + std::to_string(c.inputOpen) +
                               std::to_string(c.slotType);
      if (c.message) {
        ASSERT_EQ(script::Messages().size(), 1u) << what;
        EXPECT_EQ(script::Messages()[0], c.message) << what;
        EXPECT_EQ(CurrentRecord, 2) << what;
        EXPECT_EQ(SelectionEndRecord, 2) << what;
      } else {
        for (const std::string& m : script::Messages())  // the record's own notes may follow
          EXPECT_TRUE(m.find("First") == std::string::npos) << what << ": " << m;
        EXPECT_EQ(CurrentRecord, 6) << what;
        if (c.inputOpen == 0) {
          EXPECT_EQ(ActiveDistressSlots[4].SlotType, -1) << what;
        }
      }
    }
  }
  StopReached = 0;
  DistressInputOpen = 0;
  FreeDistressSlots();
}

TEST_F(RecordListTest, KeysScrollWithinTheTableAndAdjustTheStepInterval) {
  struct Case { int key; int32_t from; int32_t to; };
  const Case cases[] = {{34, 0, 5}, {34, 8, 9}, {33, 3, 0}, {35, 0, 9}, {36, 7, 0}, {40, 9, 9}, {38, 0, 0}};
  for (const Case& c : cases) {
    TopRecord = c.from;
    ListKeyDown(c.key);
    EXPECT_EQ(TopRecord, c.to) << c.key << " from " << c.from;
  }
  RoadSectionCount = 0;
  TopRecord = 0;
  ListKeyDown(40);
  EXPECT_EQ(TopRecord, 0);
  DisplaySetStepInterval = 5;
  ListChar('+');
  EXPECT_EQ(DisplaySetStepInterval, 5);  // -5 becomes 5
  DisplaySetStepInterval = 995;
  ListChar('-');
  ListChar('_');
  EXPECT_EQ(DisplaySetStepInterval, 1000);
  CancelRequested = 0;
  ListKeyDown(27);
  EXPECT_EQ(CancelRequested, 1);
}

TEST_F(RecordListTest, DeletingMarkedRecords) {
  CurrentRecord = 3;
  SelectionEndRecord = 5;
  TopRecord = 4;
  DeleteSelectedRecords();
  EXPECT_EQ(RoadSectionCount, 7);
  EXPECT_EQ(RoadSectionTable[3].NumID1, 106);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(SelectionEndRecord, 3);
  EXPECT_EQ(TopRecord, 3);
  CurrentRecord = 0;
  SelectionEndRecord = RoadSectionCount - 1;
  DeleteSelectedRecords();
  EXPECT_EQ(RoadSectionCount, 0);
  EXPECT_EQ(CurrentRecord, 0);
  EXPECT_EQ(SelectionEndRecord, 0);
  EXPECT_EQ(TopRecord, 0);
  DeleteSelectedRecords();  // an empty table: nothing happens
  EXPECT_EQ(RoadSectionCount, 0);
  EXPECT_EQ(CutAtSecondPoint("roads.sec.txt"), "roads.sec");
  EXPECT_EQ(CutAtSecondPoint("roads.txt"), "roads.txt");
}

class DatabaseCommands : public RecordListTest {
 protected:
  kvtest::TempDir dir;
  std::string oldData = DataPath;
  void SetUp() override {
    RecordListTest::SetUp();
    DataPath = dir.path();
  }
  void TearDown() override {
    DataPath = oldData;
    RecordListTest::TearDown();
  }
};

TEST_F(DatabaseCommands, MarkRecordsAndGoto) {
  script::Push("SET 1264 10");
  script::Push("SET 1265 3");
  script::Push("PRESS 1");
  DatabaseCommand(40037);
  EXPECT_EQ(CurrentRecord, 2);
  EXPECT_EQ(SelectionEndRecord, 9);
  script::Push("SET 1264 0");
  script::Push("PRESS 1");
  DatabaseCommand(40037);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Invalid data 0, 10");
  script::Push("PRESS 2");
  DatabaseCommand(40036);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Record -1 out of range.");
  script::Push("SET 1252 8");
  script::Push("PRESS 1");
  DatabaseCommand(40036);
  EXPECT_EQ(CurrentRecord, 7);
  EXPECT_EQ(SelectionEndRecord, 7);
}

TEST_F(DatabaseCommands, CutCopyAndPaste) {
  CurrentRecord = 2;
  SelectionEndRecord = 3;
  DatabaseCommand(141);  // cut 2..3
  EXPECT_EQ(RoadSectionCount, 8);
  EXPECT_EQ(RoadSectionsChanged, 1);
  CurrentRecord = SelectionEndRecord = 0;
  DatabaseCommand(140);  // paste after record 0
  EXPECT_EQ(RoadSectionCount, 10);
  EXPECT_EQ(RoadSectionTable[1].NumID1, 102);
  EXPECT_EQ(RoadSectionTable[2].NumID1, 103);
  // A transfer file that cannot be written keeps the marked records.
  DataPath = dir.path() + "gone/";
  CurrentRecord = SelectionEndRecord = 4;
  DatabaseCommand(141);
  EXPECT_EQ(RoadSectionCount, 10);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Can't save records");
  RoadSectionCount = 0;
  DatabaseCommand(141);  // nothing to cut
  EXPECT_EQ(RoadSectionCount, 0);
}

TEST_F(DatabaseCommands, SaveAndExport) {
  RoadSectionsChanged = 1;
  RoadSectionDbName = "ROADS.sec";
  script::Push("FILE " + dir.path() + "saved.sec");
  DatabaseCommand(102);
  EXPECT_EQ(RoadSectionsChanged, 0);
  EXPECT_EQ(RoadSectionDbName, "saved.sec");
  EXPECT_TRUE(FileExists(dir.path() + "saved.sec"));
  // A failed save leaves the table marked as changed.
  RoadSectionsChanged = 1;
  script::Push("FILE " + dir.path() + "no/such/x.sec");
  DatabaseCommand(102);
  EXPECT_EQ(RoadSectionsChanged, 1);
  // An export writes the marked records and keeps the open database's name
  // and the records' comments.
  SetTextMember(RoadSectionTable[4].Comments, "a+b-c");
  const std::string openName = RoadSectionDbName;
  CurrentRecord = 4;
  SelectionEndRecord = 9;
  script::Push("FILE " + dir.path() + "part.sec");
  DatabaseCommand(40027);
  EXPECT_EQ(RoadSectionDbName, openName);
  EXPECT_EQ(TextOf(RoadSectionTable[4].Comments), "a+b-c");
  std::string text = kvtest::ReadFile(dir.path() + "part.sec");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  EXPECT_NE(text.find("!abc!"), std::string::npos);
  RoadSectionCount = 0;
  DatabaseCommand(102);
  EXPECT_EQ(script::Messages().back(), "|WARNING. Nothing to save");
}

TEST(ImageRecordInList, TheListScrollsOnlyWhenTheRecordOfTheImageLeavesIt) {
  // Rows 10 to 19 are on show; the records of the images shown move on.
  const int32_t count = RoadSectionCount;
  RoadSectionCount = 40;
  struct Case {
    int32_t record, top;
  } cases[] = {{12, 10}, {18, 10}, {19, 19}, {30, 30}, {31, 30}, {5, 5}};
  const int32_t keep = KeepListPosition, shown = ShownImageRecord;
  KeepListPosition = 0;
  ShownImageRecord = -1;
  TopRecord = 10;
  LastVisibleRecord = 19;
  for (const Case& c : cases) {
    ShowImageRecord(c.record);
    EXPECT_EQ(TopRecord, c.top) << c.record;
    EXPECT_EQ(CurrentRecord, c.record);
    EXPECT_EQ(SelectionEndRecord, c.record);
    LastVisibleRecord = TopRecord + 9;
  }
  KeepListPosition = keep;
  ShownImageRecord = shown;
  RoadSectionCount = count;
  TopRecord = LastVisibleRecord = 0;
  CurrentRecord = SelectionEndRecord = 0;
  ShownImageRecord = -1;
}
