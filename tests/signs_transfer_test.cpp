// Sign field export (with UTM), import and print, the ".cf4" print
// configuration, "Save Changes Only" and the merge of a changes file into
// the per-set inventory files.
#include "platform/script.h"
#include "roaddb/fields.h"
#include "roaddb/field_export.h"
#include "roaddb/record.h"
#include "setdata/geodesy.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "shell/settings.h"
#include "signs/changes.h"
#include "signs/commands.h"
#include "signs/field_transfer.h"
#include "signs/fields.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"
#include "signs/signs_window.h"
#include "tablewindow/field_export.h"
#include "test_util.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr double kSignsTransferRad = 0.017453292519943295;

std::string LastMessage() { return script::Messages().empty() ? std::string() : script::Messages().back(); }

class SignTransferTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = {DataPath, SetPath, ProgramFolder};
    savedOptions_ = CurrentTableLineFormat();
    DataPath = SetPath = ProgramFolder = dir_.path();
    SignColumnWidths.fill(8);
    InitSignFieldCaptions();
    SignsDirty = 0;
    SignFilterCount = 0;
    MetricUnits = 0;
    RoadSectionCount = 0;
    SignTransferFirst = SignTransferLast = 0;
    SignOptions.signFieldExportOptionCheckBox1301 = 0;
    Table(4);
  }
  void TearDown() override {
    SignCount = 0;
    SignsDirty = 0;
    SignMarkedFieldCount = 0;
    DataPath = saved_[0];
    SetPath = saved_[1];
    ProgramFolder = saved_[2];
    SetOptions(savedOptions_);
    ScriptedTest::TearDown();
  }
  static void Table(int n) {
    SignCount = n;
    for (int i = 0; i < n; ++i) {
      SignRecord& r = SignTable[size_t(i)];
      r = SignRecord{};
      r.Set = 5;
      r.Width = uint8_t(10 + i);
      r.LatitudeStart = (30.25 + i) * kSignsTransferRad;
      r.LongitudeStart = -97.75 * kSignsTransferRad;
      SetTextMember(r.Name, ("sign " + std::to_string(i + 1)).c_str());
    }
    SignTopRow = SignMarkedFirst = SignMarkedLast = SignAnchorRow = 0;
  }
  static void Mark(std::vector<int> fields) {
    SignMarkedFieldCount = int32_t(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) SignMarkedFields[i] = fields[i];
  }
  static TableLineFormat Format(char d, bool leading, bool trailing, bool ret, bool nl) {
    TableLineFormat f;
    f.delimiter = d;
    f.leading = leading;
    f.trailing = trailing;
    f.returnChr = ret;
    f.newlineChr = nl;
    return f;
  }
  static void SetOptions(const TableLineFormat& f) {
    FieldExportOptions.delimiter = int32_t(uint8_t(f.delimiter));
    FieldExportOptions.leading = f.leading;
    FieldExportOptions.trailing = f.trailing;
    FieldExportOptions.returnChr = f.returnChr;
    FieldExportOptions.newlineChr = f.newlineChr;
    FieldExportOptions.includeLineNum = f.lineNumbers;
  }
  kvtest::TempDir dir_;
  std::vector<std::string> saved_;
  TableLineFormat savedOptions_;
};

TEST_F(SignTransferTest, ExportLinesEndAsTheOptionsSay) {
  Mark({1, 7});
  struct Case {
    TableLineFormat f;
    const char* line;
  } cases[] = {
      {Format(',', false, false, true, true), "sign 1,10\r\r\n"},
      {Format(',', false, false, true, false), "sign 1,10\r"},
      {Format(',', false, false, false, true), "sign 1,10\r\n"},
      {Format('!', true, true, true, false), "!sign 1!10!\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(SignExportLine(SignTable[0], c.f, false), c.line);
  // Line numbers are for prints only.
  TableLineFormat numbered = Format(',', false, false, true, false);
  numbered.lineNumbers = true;
  EXPECT_EQ(SignExportLine(SignTable[0], numbered, false), "sign 1,10\r");
}

TEST_F(SignTransferTest, UtmColumnsFollowField39WhenBothStartFieldsAreMarked) {
  int32_t n = 0, e = 0, z = 0;
  char band = 0;
  UtmFromLatLon(30.25, -97.75, n, e, z, band);
  EXPECT_EQ(z, 14);
  EXPECT_EQ(band, 'R');
  const std::string utm = std::to_string(n) + "," + std::to_string(e) + ",14,R";
  const TableLineFormat f = Format(',', false, false, true, false);
  Mark({38, 1, 39, 7});
  EXPECT_EQ(SignExportLine(SignTable[0], f, true), "+30.2500000,sign 1,-97.7500000," + utm + ",10\r");
  EXPECT_EQ(SignExportLine(SignTable[0], f, false), "+30.2500000,sign 1,-97.7500000,10\r");
  Mark({39, 7});  // the pair not whole: no UTM
  EXPECT_EQ(SignExportLine(SignTable[0], f, true), "-97.7500000,10\r");
}

TEST_F(SignTransferTest, ExportCommandWritesTheRangeAndRefusesOneRecord) {
  Mark({1, 7});
  SetOptions(Format(',', false, false, true, true));
  const std::string out = dir_.path() + "out.txt";
  script::Push("SET 1243 2");
  script::Push("SET 1244 3");
  script::Push("PRESS 1");
  script::Push("FILE " + out);
  SignsWindowCommand(kSignsExport);
  EXPECT_EQ(kvtest::ReadFile(out), "sign 2,11\r\r\nsign 3,12\r\r\n");
  // One record.
  script::Push("SET 1243 3");
  script::Push("SET 1244 3");
  script::Push("PRESS 1");
  SignsWindowCommand(kSignsExport);
  EXPECT_EQ(LastMessage(), "|Invalid number of records");
  // A file that cannot be written is said so.
  script::Push("SET 1243 1");
  script::Push("SET 1244 4");
  script::Push("PRESS 1");
  script::Push("FILE " + dir_.path() + "no/such/out.txt");
  SignsWindowCommand(kSignsExport);
  EXPECT_EQ(LastMessage(), "|ERROR. Can't write file " + dir_.path() + "no/such/out.txt");
  // Nothing marked.
  SignMarkedFieldCount = 0;
  SignsWindowCommand(kSignsExport);
  EXPECT_EQ(LastMessage(), "|No Fields Marked");
}

TEST_F(SignTransferTest, PrintFileOfOneRecordAndTheTitleLineLimit) {
  Mark({1, 7});
  SetOptions(Format(',', false, false, true, true));  // a print line ends in its carriage return alone
  FieldExportOptions.includeLineNum = 1;
  const std::string path = dir_.path() + "export.tmp";
  SignTransferFirst = SignTransferLast = 2;
  ASSERT_EQ(WriteSignFieldsForPrint(path), 0);
  EXPECT_EQ(kvtest::ReadFile(path), "    1,  sign 3,      12\r");
  EXPECT_EQ(SignPrintTitleLine(CurrentTableLineFormat()), " Line,    Name,   Width");
  // Twenty captions of 24: the line stops after the first caption that
  // takes it beyond 170 characters.
  std::vector<int> many;
  for (int f = 0; f < 20; ++f) {
    many.push_back(f);
    SignColumnWidths[size_t(f)] = 24;
  }
  Mark(many);
  FieldExportOptions.includeLineNum = 0;
  const std::string title = SignPrintTitleLine(CurrentTableLineFormat());
  EXPECT_EQ(title.size(), 7u * 25 - 1);  // seven captions and their six delimiters
  // Fields beyond the list's own take the road-section widths or 8.
  ColumnWidths[0] = 5;
  ColumnWidths[33] = 6;
  EXPECT_EQ(RoadFieldColumnWidth(43), 5);
  EXPECT_EQ(RoadFieldColumnWidth(63), 6);
  EXPECT_EQ(RoadFieldColumnWidth(71), 8);
  // A print file that cannot be written is said so.
  Mark({1});
  EXPECT_EQ(WriteSignFieldsForPrint(dir_.path() + "no/such/export.tmp"), 1);
  EXPECT_EQ(LastMessage(), "|ERROR. Can't write file " + dir_.path() + "no/such/export.tmp");
  // The command prints from a file of its own beside "export.tmp"; where
  // none can be made it names the folder, and a print file of the program
  // that cannot be written is named by its folder too, never by its name.
  const std::string program = ProgramFolder;
  ProgramFolder = dir_.path() + "no/such/";
  script::Push("PRESS 2");  // the field parameters as they were
  PrintSignFields();
  ProgramFolder = program;
  EXPECT_EQ(LastMessage(), "|ERROR. Cant create a temporary file in " + dir_.path() + "no/such/");
  EXPECT_EQ(WriteFailureText(dir_.path() + "export.tmp.Ab12Cd.kvtmp"),
            "ERROR. Can't write a temporary file in " + dir_.path());
}

TEST_F(SignTransferTest, ImportReplacesMarkedFieldsOfTheRange) {
  Mark({1, 7});
  std::vector<std::string> errors;
  auto err = [&](const std::string& t) { errors.push_back(t); };
  // Leading and trailing into two fields: 3 delimiters a line.
  EXPECT_EQ(ImportSignText("!a!20!\r\n!b!21!\r\n", 0, 3, Format('!', true, true, true, true), err), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(std::string(TextOf(SignTable[0].Name)), "a");
  EXPECT_EQ(SignTable[1].Width, 21);
  // Fewer records than the range: only those change.
  EXPECT_EQ(std::string(TextOf(SignTable[2].Name)), "sign 3");
  EXPECT_EQ(SignTable[2].Width, 12);

  struct Case {
    const char* data;
    TableLineFormat f;
    const char* error;
  } cases[] = {
      {"a,1\r", Format(',', false, false, false, false), "Error. Records must end with a return character"},
      {"a,1\r", Format(',', true, false, true, false), "Error. There is no leading delimiter"},
      {"a,1\n", Format(',', false, false, true, false), "Error. Each record must have a return character"},
      {"a,1\r", Format(',', false, false, true, true), "Error. There is no new line character"},
      {"a,1\r", Format(',', false, true, true, false), "Error. There is no trailing delimiter"},
      {"a,1,2\r", Format(',', false, false, true, false), "Error. Invalid number of delimiters. Expected 1. Got 2."},
      {"a,1\rb\r", Format(',', false, false, true, false), "Error. Expected 2 fields. Got 1."},
      {"a,1\rb", Format(',', false, false, true, false), "Last Rec Error. Expected 2 fields. Got 1."},
  };
  for (const Case& c : cases) {
    errors.clear();
    ImportSignText(c.data, 0, 3, c.f, err);
    ASSERT_EQ(errors.size(), 1u) << c.data;
    EXPECT_EQ(errors[0], c.error) << c.data;
  }
}

TEST_F(SignTransferTest, PrintConfigurationRoundTripAndItsRules) {
  const std::string path = dir_.path() + "signs.cf4";
  SignFieldCaptions[5] = "Ref start";
  SignFieldCaptions[6] = "\xe9t\xe9";  // bytes above 127
  SignColumnWidths[3] = 30;
  Mark({3, 5});
  PrinterData.title = "";
  SaveSignsPrintConfig(path);
  const std::string text = kvtest::ReadFile(path);
  EXPECT_EQ(text.rfind("printcfgsign ", 0), 0u);
  EXPECT_NE(text.find(" Ref*start "), std::string::npos);
  EXPECT_NE(text.find(" *t* "), std::string::npos);
  SignFieldCaptions[5] = "x";
  SignColumnWidths[3] = 8;
  SignMarkedFieldCount = 0;
  SignsPrintConfigLoaded = 0;
  LoadSignsPrintConfig(path);
  EXPECT_EQ(SignsPrintConfigLoaded, 1);
  EXPECT_EQ(SignFieldCaptions[5], "Ref start");
  EXPECT_EQ(SignColumnWidths[3], 30);
  EXPECT_EQ(SignMarkedFieldCount, 2);
  EXPECT_EQ(SignMarkedFields[1], 5);

  // Every width 0 reads as 8.
  SignColumnWidths.fill(0);
  SaveSignsPrintConfig(path);
  SignColumnWidths.fill(3);
  LoadSignsPrintConfig(path);
  for (int w : SignColumnWidths) ASSERT_EQ(w, 8);

  // Another keyword.
  kvtest::WriteFile(path, "printcfgroad 44 0 0 1 0 ");
  SignsPrintConfigLoaded = 0;
  LoadSignsPrintConfig(path);
  EXPECT_EQ(LastMessage(), "|Invalid Print Configuration File");
  EXPECT_EQ(SignsPrintConfigLoaded, 1);

  // A file that cannot be written is said so.
  SaveSignsPrintConfig(dir_.path() + "no/such/x.cf4");
  EXPECT_EQ(LastMessage(), "|ERROR. Can't write file " + dir_.path() + "no/such/x.cf4");
}

// --- Changes files and the update.

class SignChangesTest : public SignTransferTest {
 protected:
  static SignRecord Rec(int32_t set, int32_t seq, int32_t prev, int32_t mode, const char* name) {
    SignRecord r;
    r.Set = set;
    r.ID = set * 100000 + seq;
    r.PrevID = prev == 0 ? 0 : set * 100000 + prev;
    r.Mode = mode;
    SetTextMember(r.Name, name);
    return r;
  }
  static std::string FileOf(const std::vector<SignRecord>& recs) {
    std::string s;
    for (const SignRecord& r : recs) s += SignFileLine(r);
    return s;
  }
  void WriteSet(int32_t set, const std::vector<SignRecord>& recs) {
    std::filesystem::create_directories(dir_.path() + std::to_string(set));
    kvtest::WriteFile(SignSetFilePath(set), FileOf(recs));
  }
  // The names of a set file's records in order.
  std::vector<std::string> Names(int32_t set) {
    SignCount = 0;
    LoadSignsFile(0, SignSetFilePath(set), 0);
    std::vector<std::string> out;
    for (int32_t i = 0; i < SignCount; ++i) out.emplace_back(TextOf(SignTable[size_t(i)].Name));
    SignCount = 0;
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(SignChangesTest, SaveChangesOnlyWritesRecordsWithAMode) {
  SignCount = 3;
  SignTable[0] = Rec(5, 1, 0, 0, "same");
  SignTable[1] = Rec(5, 2, 1, 1, "new");
  SignTable[2] = Rec(5, 3, 2, 3, "edited");
  const std::string path = dir_.path() + "changes.txt";
  SaveMarkedSigns(path);
  EXPECT_EQ(kvtest::ReadFile(path), SignFileLine(SignTable[1]) + SignFileLine(SignTable[2]));
  SaveMarkedSigns(dir_.path() + "no/such/c.txt");
  EXPECT_NE(LastMessage().find("ERROR. Cant open sign/inv file"), std::string::npos);
}

TEST_F(SignChangesTest, UpdateMergesEditedNewAndDeletedRecordsSetBySet) {
  WriteSet(12, {Rec(12, 1, 0, 0, "a"), Rec(12, 2, 1, 0, "b"), Rec(12, 3, 2, 0, "c")});
  WriteSet(7, {Rec(7, 1, 0, 0, "p"), Rec(7, 2, 1, 0, "q")});
  const std::string changes = dir_.path() + "changes.txt";
  kvtest::WriteFile(changes, FileOf({
                                 Rec(12, 2, 1, 3, "B"),       // edited
                                 Rec(7, 5, 1, 1, "n1"),       // a chain behind p
                                 Rec(7, 6, 5, 1, "n2"),
                                 Rec(7, 7, 6, 1, "n3"),
                                 Rec(12, 3, 2, 2, "c"),       // deleted
                                 Rec(12, 9, 0, 2, "gone"),    // no such ID
                                 Rec(7, 8, 44, 1, "orphan"),  // no such PrevID
                             }));
  SignCount = 0;
  LoadSignsFile(0, changes, 0);
  EXPECT_EQ(SignUpdateSetList(), (std::vector<int32_t>{12, 7}));
  SignCount = 0;
  UpdateSignsFile(changes);
  EXPECT_EQ(SignCount, 0);
  EXPECT_EQ(Names(12), (V{"a", "B"}));
  EXPECT_EQ(Names(7), (V{"p", "n1", "n2", "n3", "q"}));
  // The merged records lose their Mode.
  SignCount = 0;
  LoadSignsFile(0, SignSetFilePath(7), 0);
  for (int32_t i = 0; i < SignCount; ++i) EXPECT_EQ(SignTable[size_t(i)].Mode, 0) << i;
  // The same file again inserts nothing more.
  SignCount = 0;
  UpdateSignsFile(changes);
  EXPECT_EQ(Names(7), (V{"p", "n1", "n2", "n3", "q"}));
  EXPECT_EQ(Names(12), (V{"a", "B"}));
}

TEST_F(SignChangesTest, UnreadableOrRefusedChangesLeaveTheSetFiles) {
  WriteSet(12, {Rec(12, 1, 0, 0, "a"), Rec(12, 2, 1, 0, "b")});
  const std::string before = kvtest::ReadFile(SignSetFilePath(12));
  UpdateSignsFile(dir_.path() + "missing.txt");
  EXPECT_EQ(kvtest::ReadFile(SignSetFilePath(12)), before);
  // A line of 59 fields, which a load takes, stops the update's reading.
  std::string line = SignFileLine(Rec(12, 2, 1, 3, "B"));
  std::string cut;
  int bangs = 0;
  for (char c : line) {
    cut += c;
    if (c == '!' && ++bangs == 60) break;  // 59 fields after the first "!"
  }
  const std::string changes = dir_.path() + "c59.txt";
  kvtest::WriteFile(changes, cut + "\r\n");
  std::vector<SignRecord> lines;
  ASSERT_TRUE(ReadSignChangeLines(changes, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_EQ(DbErrorText, "ERROR. Invalid number of data fields (60) in this file");
  UpdateSignsFile(changes);
  EXPECT_EQ(Names(12), (V{"a", "b"}));
}

// A number field of a changes line that holds no number of its kind stops
// the update's reading at that line, as every sign reader does: the line's
// values are never merged, and the file and line are said.
TEST_F(SignChangesTest, AChangeWithAFieldThatIsNoNumberIsNotMerged) {
  WriteSet(12, {Rec(12, 1, 0, 0, "a"), Rec(12, 2, 1, 0, "b")});
  const std::string before = kvtest::ReadFile(SignSetFilePath(12));
  // The field (counted from 0 after the first "!") and its text.
  struct Case {
    int field;
    const char* text;
  };
  const Case cases[] = {{56, "1.018e3"}, {56, "10 18"}, {0, "abc"}, {29, "12x"}, {35, "1e60"}, {42, "nan"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
    const std::string good = SignFileLine(Rec(12, 1, 0, 3, "A"));
    std::string line = SignFileLine(Rec(12, 2, 1, 3, "B"));
    size_t from = 0;
    for (int k = 0; k <= c.field; ++k) from = line.find('!', from) + 1;
    const size_t to = line.find('!', from);
    line = line.substr(0, from) + c.text + line.substr(to);
    const std::string changes = dir_.path() + "changes.txt";
    kvtest::WriteFile(changes, good + line);
    std::vector<SignRecord> lines;
    ASSERT_TRUE(ReadSignChangeLines(changes, lines));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(DbErrorLevel, 1);
    EXPECT_EQ(DbErrorText, kNotNumberError);
    EXPECT_NE(ReadInPartText(changes).find(changes + " was read only in part: line 2 "), std::string::npos)
        << ReadInPartText(changes);
    // The change read before the stop is merged, the one of the bad line not.
    kvtest::WriteFile(SignSetFilePath(12), before);
    SignCount = 0;
    UpdateSignsFile(changes);
    EXPECT_EQ(Names(12), (V{"A", "b"}));
  }
}

// The update reads a damaged set file up to its bad line and saves the
// merge: the file as it was stays whole beside it, every line of it kept.
TEST_F(SignChangesTest, UpdateOverADamagedSetFileKeepsItWhole) {
  const std::string damaged =
      FileOf({Rec(12, 1, 0, 0, "a"), Rec(12, 2, 1, 0, "b")}) + "!1!2!3!\r\n" + FileOf({Rec(12, 3, 2, 0, "c")});
  std::filesystem::create_directories(dir_.path() + "12");
  kvtest::WriteFile(SignSetFilePath(12), damaged);
  const std::string changes = dir_.path() + "changes.txt";
  kvtest::WriteFile(changes, FileOf({Rec(12, 2, 1, 3, "B")}));
  UpdateSignsFile(changes);
  EXPECT_EQ(kvtest::ReadFile(SignSetFilePath(12) + ".unread"), damaged);
  EXPECT_EQ(Names(12), (V{"a", "B"}));
}

TEST_F(SignChangesTest, UpdateAsksAboutUnsavedChangesFirst) {
  WriteSet(12, {Rec(12, 1, 0, 0, "a")});
  const std::string changes = dir_.path() + "changes.txt";
  kvtest::WriteFile(changes, FileOf({Rec(12, 1, 0, 3, "A")}));
  SignCount = 2;
  SignsDirty = 1;
  script::Push("PRESS 2");  // SAVE CHANGES? Cancel
  UpdateSignsFile(changes);
  EXPECT_EQ(script::Messages().size(), 0u);
  EXPECT_EQ(SignCount, 2);  // the table stays
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(Names(12), (V{"a"}));
  SignCount = 2;
  SignsDirty = 1;
  SignsLoadedSet = 0;
  script::Push("PRESS 7");  // No: go on without saving
  UpdateSignsFile(changes);
  EXPECT_EQ(Names(12), (V{"A"}));
}

}  // namespace
