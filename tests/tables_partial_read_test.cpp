// Files read only in part: each table's loader stops at a line it cannot
// read (another field count, a field that must be a number and is not) or
// where the table is full, and the next save of that file keeps the file
// whole beside it before it writes the table.
#include "app/main_window.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "signs/records.h"
#include "signs/set_loading.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/pci_table.h"
#include "tables/samples.h"
#include "tables/services.h"
#include "table_folder_test.h"
#include "test_util.h"
#include "unsaved_work.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr int32_t kTablesPartialReadSet = 3;

// One table: where its file lies, how it is loaded, how many records the
// table holds, how one cell is edited and how the file is saved.
struct Table {
  const char* name;
  std::function<std::string()> path;
  std::function<void(const std::string&)> load;
  std::function<int32_t()> count;
  std::function<void()> edit;
  std::function<void(const std::string&)> save;
  std::string good;  // a line the loader takes, line end included
  std::string tooLargeForFloat = {};  // the good line with a float field past a float's range
};

std::string SignLine(const char* name) {
  SignRecord r;
  r.Set = kTablesPartialReadSet;
  r.ID = kTablesPartialReadSet * 100000 + 1;
  SetTextMember(r.Name, name);
  return SignFileLine(r);
}

// A road-section line of the blank-to-van layout (39 fields), its slab
// length (a float field) as given.
std::string RoadSectionLine(const std::string& slab = "0.000000") {
  std::string line = "!1018!0!0!!!!1!2!IH 35!A!B!";
  line += "1.000000!2.000000!1.000000!2.000000!I!0!0!0!0!";
  line += "0.000000000000!0.000000000000!0.000000000000!0.000000000000!0!0!0!0!0!";
  return line + "5280!1!N!12!0!1!0!A!" + slab + "!!\r\n";
}

std::vector<Table> Tables() {
  return {
      {"noiri", [] { return NoIriFilePath(kTablesPartialReadSet); },
       [](const std::string& p) {
         NoIriTable.clear();
         LoadNoIriFile(-1, p);
       },
       [] { return int32_t(NoIriTable.size()); }, [] { NoIriTable[0].key = 7; },
       [](const std::string&) {
         NoIriLoadedSet = kTablesPartialReadSet;
         WriteNoIriFiles();
       },
       "!3!1!3600!3900!1200!\r\n"},
      {"funkeys", [] { return FunctionKeyFilePath(kTablesPartialReadSet); },
       [](const std::string& p) {
         FunctionKeyDbTable.clear();
         LoadFunctionKeyFile(0, p);
       },
       [] { return int32_t(FunctionKeyDbTable.size()); }, [] { FunctionKeyDbTable[0].key = 7; },
       [](const std::string&) {
         FunctionKeyWindowSet = kTablesPartialReadSet;
         SaveFunctionKeyFiles(nullptr);
       },
       "!3!1!100!200!300!5!6!FM 1!N!1.500000!\r\n", "!3!1!100!200!300!5!6!FM 1!N!1e39!\r\n"},
      {"samples", [] { return SamplesFilePath(kTablesPartialReadSet); },
       [](const std::string& p) {
         SampleTable.clear();
         LoadSamplesFile(0, p, 0);
       },
       [] { return int32_t(SampleTable.size()); }, [] { SampleTable[0].length = 77; },
       [](const std::string& p) { WriteSamplesFile(p, 0, int32_t(SampleTable.size())); }, "!3!100!200!300!\r\n"},
      {"signinv", [] { return SignSetFilePath(kTablesPartialReadSet); },
       [](const std::string& p) {
         SignCount = 0;
         LoadSignsFile(0, p, 0);
       },
       [] { return SignCount; }, [] { SignTable[0].Width = 30; },
       [](const std::string& p) { SaveSignsFile(p, 0, SignCount, 0); }, SignLine("Stop")},
      {"pci", [] { return DataPath + "SAMPLE.pci"; },
       [](const std::string& p) {
         PciDeductTable.clear();
         LoadPciTablesFile(-1, p);
       },
       [] { return int32_t(PciDeductTable.size()); }, [] { PciDeductTable[0].density = 2.5f; },
       [](const std::string& p) { WritePciTablesFile(p, 0, int32_t(PciDeductTable.size())); },
       "!1!10.000000!1.000000!2.000000!3.000000!4.000000!\r\n",
       "!1!10.000000!1.000000!2.000000!3.000000!-4e38!\r\n"},
      {"distress", [] { return SetPath + Format("%d/distress.%03d", kTablesPartialReadSet, kTablesPartialReadSet); },
       [](const std::string& p) {
         DistressCount = 0;
         LoadDistressFile(0, p, kDistressLoadAll);
       },
       [] { return DistressCount; }, [] { DistressTable[0].Width = 99; },
       [](const std::string& p) { SaveDistressFile(p, 0, DistressCount); }, "!49!49!49!48!12!24!3!100!200!0!0!0!0!\r\n",
       "!49!49!49!48!12!24!3!100!200!0!1e300!0!0!\r\n"},
      {"roadsec", [] { return DataPath + "roads.sec"; },
       [](const std::string& p) {
         RoadSectionCount = 0;
         FileDialogPath = p;
         LoadRoadSectionFile(0);
       },
       [] { return RoadSectionCount; }, [] { RoadSectionTable[0].IriLeft = 77; },
       [](const std::string& p) { WriteRoadSectionFile(p, 0, RoadSectionCount, kSecFull); }, RoadSectionLine(),
       RoadSectionLine("1e39")},
  };
}

// A good line with one number field made "abc": the first field after the
// one before the first "!" (a set, feature or number field in every table).
std::string NotANumber(const std::string& good) {
  const size_t first = good.find('!', 1);
  return "!abc" + good.substr(first);
}

class PartialRead : public kvtest::TableFolderTest {
 protected:
  PartialRead() : TableFolderTest(kTablesPartialReadSet) {}
  static void Clear() { ClearTables(); }
};

// Every table: a damaged file is read up to its bad line, a cell is edited
// and the table saved; the file then holds the table, and the copy beside
// it every line the file had, byte for byte.
TEST_F(PartialRead, ASaveOfAFileReadInPartKeepsTheWholeFileBesideIt) {
  for (const Table& t : Tables()) {
    const struct {
      const char* what;
      std::string bad;
    } damages[] = {
        {"a line of two fields", "!1!2!\r\n"},
        {"a field that is no number", NotANumber(t.good)},
        {"a field that is nan", "!nan" + t.good.substr(t.good.find('!', 1))},
        {"an end-of-file mark before the first separator", "\x1A" + t.good},
        {"a NUL inside a number", std::string("!1") + '\0' + "2" + t.good.substr(t.good.find('!', 1))},
        {"a line without separators", "no separators at all\r\n"},
        {"two lines run together", t.good.substr(0, t.good.size() - 2) + t.good},
        {"text after the last separator", t.good.substr(0, t.good.size() - 2) + "48\r\n"},
        {"a NUL at the line's end", t.good.substr(0, t.good.size() - 2) + std::string(1, '\0') + "\r\n"},
        {"an end-of-file mark inside a line", t.good.substr(0, 3) + "\x1A" + t.good.substr(3)},
        {"an integer written with an exponent", "!1.018e3" + t.good.substr(t.good.find('!', 1))},
        {"an integer with a blank inside", "!10 18" + t.good.substr(t.good.find('!', 1))},
        {"an integer with a fraction", "!1.5" + t.good.substr(t.good.find('!', 1))},
        {"an integer past an int32", "!99999999999" + t.good.substr(t.good.find('!', 1))},
    };
    for (const auto& d : damages) {
      SCOPED_TRACE(std::string(t.name) + ": " + d.what);
      Clear();
      const std::string path = t.path();
      for (const std::string& old : {path + ".unread", path + ".unread2"}) RemoveFile(old);
      const std::string original = t.good + t.good + d.bad + t.good + t.good;
      kvtest::WriteFile(path, original);
      StartErrorLog();
      t.load(path);
      ASSERT_EQ(t.count(), 2);
      EXPECT_EQ(DbErrorLevel, 1);
      EXPECT_TRUE(WasReadInPart(path));
      EXPECT_NE(ErrorLog().find(path + " was read only in part: line 3 "), std::string::npos) << ErrorLog();
      // Loaded again (a set change), the same fault is not told again.
      t.load(path);
      ASSERT_EQ(t.count(), 2);
      EXPECT_EQ(ErrorLog().find(" was read only in part: line 3 "), ErrorLog().rfind(" was read only in part: line 3 "));
      t.edit();
      t.save(path);
      EXPECT_EQ(kvtest::ReadFile(path + ".unread"), original);
      EXPECT_NE(ErrorLog().find("the whole file is kept as " + path + ".unread"), std::string::npos) << ErrorLog();
      EXPECT_FALSE(WasReadInPart(path));
      // The file holds the edited table and loads whole now.
      t.load(path);
      EXPECT_EQ(t.count(), 2);
      EXPECT_EQ(DbErrorLevel, 0);
      EXPECT_FALSE(WasReadInPart(path));
      // A later save of the file, read whole, keeps no further copy.
      t.save(path);
      EXPECT_FALSE(FileExists(path + ".unread2"));
      // The file damaged again in another way: the first copy stays as it
      // was, the second goes beside it.
      const std::string second = t.good + d.bad;
      kvtest::WriteFile(path, second);
      t.load(path);
      t.save(path);
      EXPECT_EQ(kvtest::ReadFile(path + ".unread"), original);
      EXPECT_EQ(kvtest::ReadFile(path + ".unread2"), second);
    }
  }
}

// The main window's status line names the file and the line that could not
// be read, and then the copy a save kept, as the error log does.
TEST_F(PartialRead, TheMainWindowsStatusLineNamesTheFileAndTheLine) {
  const WindowHandle saved = MainWindowHandle;
  ASSERT_TRUE(CreateMainWindow());
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    Clear();
    const std::string path = t.path();
    RemoveFile(path + ".unread");
    kvtest::WriteFile(path, t.good + "!1!2!\r\n" + t.good);
    ShowMainStatus("");
    t.load(path);
    EXPECT_EQ(MainStatusText().rfind(path + " was read only in part: line 2 ", 0), 0u) << MainStatusText();
    t.edit();
    t.save(path);
    EXPECT_EQ(MainStatusText(), path + " was read only in part: the whole file is kept as " + path + ".unread");
  }
  kvtest::NothingUnsaved();
  SamplesChanged = SamplesSetupChanged = FunctionKeyDbChanged = NoIriChanged = PciTableChanged = PciSetupChanged = 0;
  DistressChanged = 0;
  RoadSectionsChanged = 0;
  CloseMainWindow();
  kvtest::ForgetApplicationExit();
  Pump();
  MainWindowHandle = saved;
}

// A file of more lines than the table holds is kept whole as well.
TEST_F(PartialRead, MoreLinesThanTheTableHoldsAreKept) {
  const Table t = Tables()[2];  // samples
  const std::string path = t.path();
  std::string original;
  for (int i = 0; i < kSamplesLoadLimit + 100; ++i) original += Format("!3!%d!%d!300!\r\n", 10 * i, 10 * i + 5);
  kvtest::WriteFile(path, original);
  t.load(path);
  EXPECT_LT(t.count(), kSamplesLoadLimit + 100);
  EXPECT_TRUE(WasReadInPart(path));
  t.save(path);
  EXPECT_EQ(kvtest::ReadFile(path + ".unread"), original);
}

// A file read whole gets no copy; a load of the same file read whole
// forgets an earlier partial read.
TEST_F(PartialRead, AFileReadWholeIsSavedWithoutACopy) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    Clear();
    const std::string path = t.path();
    RemoveFile(path + ".unread");
    kvtest::WriteFile(path, t.good + "!1!\r\n");
    t.load(path);
    EXPECT_TRUE(WasReadInPart(path));
    kvtest::WriteFile(path, t.good + t.good);
    t.load(path);
    EXPECT_FALSE(WasReadInPart(path));
    t.edit();
    t.save(path);
    EXPECT_FALSE(FileExists(path + ".unread"));
  }
}

// Blanks around a number are dropped before it is tested, as the field
// reader drops them; an end-of-file mark at the end of the file ends it.
// Such files load whole and are saved without a copy.
TEST_F(PartialRead, PaddedNumbersAndAnEndMarkLoadWhole) {
  for (const Table& t : Tables()) {
    const size_t first = t.good.find('!', 1);
    const std::string rest = t.good.substr(first);
    const std::string value = t.good.substr(1, first - 1);
    // The first field padded before and after, and a blank-padded later one.
    std::string later = t.good;
    later.insert(later.find('!', first + 1), "  ");
    later.insert(first + 1, " ");
    const std::pair<std::string, int32_t> files[] = {{t.good + "! " + value + rest + "!" + value + " " + rest, 3},
                                                     {t.good + later + t.good, 3},
                                                     {t.good + t.good + "\x1A", 2},
                                                     {t.good + t.good + "\x1A\x1A\r\n", 2}};
    for (const auto& [original, lines] : files) {
      SCOPED_TRACE(std::string(t.name) + ": " + original);
      Clear();
      const std::string path = t.path();
      RemoveFile(path + ".unread");
      kvtest::WriteFile(path, original);
      t.load(path);
      EXPECT_EQ(t.count(), lines);
      EXPECT_EQ(DbErrorLevel, 0) << DbErrorText;
      EXPECT_FALSE(WasReadInPart(path));
      t.edit();
      t.save(path);
      EXPECT_FALSE(FileExists(path + ".unread"));
      t.load(path);
      EXPECT_EQ(t.count(), lines);
    }
  }
}

// An integer field written with a fraction of zeros ("4.0", "4.00") holds
// that integer exactly: every table takes the line whole, as the integer,
// and saves what a file of the plain integers saves.
TEST_F(PartialRead, AWholeNumberWithZeroDecimalsIsThatInteger) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    const size_t first = t.good.find('!', 1);
    const std::string rest = t.good.substr(first);
    const std::string value = t.good.substr(1, first - 1);
    const std::string path = t.path();
    RemoveFile(path + ".unread");
    Clear();
    kvtest::WriteFile(path, t.good + t.good + t.good);
    t.load(path);
    ASSERT_EQ(t.count(), 3);
    t.save(path);
    const std::string plain = kvtest::ReadFile(path);
    Clear();
    kvtest::WriteFile(path, t.good + "!" + value + ".0" + rest + "!" + value + ".00" + rest);
    t.load(path);
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(DbErrorLevel, 0) << DbErrorText;
    EXPECT_FALSE(WasReadInPart(path));
    t.save(path);
    EXPECT_EQ(kvtest::ReadFile(path), plain);
    EXPECT_FALSE(FileExists(path + ".unread"));
  }
}

// NULs after the last line end (a file cut off by a crash, its tail
// zeroed) make a damaged line: every table says so, not a field count. A
// last line without its end is passed over where a table passes one over.
TEST_F(PartialRead, NulsAfterTheLastLineAreSaidAsCharactersNotOfTheFile) {
  for (const Table& t : Tables()) {
    for (const std::string& tail : {std::string(3, '\0') + "\r\n", std::string(3, '\0')}) {
      SCOPED_TRACE(std::string(t.name) + (tail.size() > 3 ? ", the NULs ended by a line end" : ", NULs at the end"));
      Clear();
      const std::string path = t.path();
      RemoveFile(path + ".unread");
      kvtest::WriteFile(path, t.good + t.good + tail);
      DbErrorText.clear();
      t.load(path);
      EXPECT_EQ(t.count(), 2);
      EXPECT_TRUE(WasReadInPart(path));
      EXPECT_EQ(DbErrorText.find("(-1)"), std::string::npos) << DbErrorText;
      if (tail.size() > 3 || DbErrorLevel != 0) {
        EXPECT_EQ(DbErrorLevel, 1);
        EXPECT_EQ(DbErrorText.rfind(kDamagedLineError, 0), 0u) << DbErrorText;
      }
    }
  }
}

// A number that a float field cannot hold (it would be written back as
// "inf", which no load takes) makes its line unreadable: the file is kept.
TEST_F(PartialRead, ANumberPastTheRangeOfItsFloatIsRefused) {
  for (const Table& t : Tables()) {
    if (t.tooLargeForFloat.empty()) continue;
    SCOPED_TRACE(t.name);
    Clear();
    const std::string path = t.path();
    RemoveFile(path + ".unread");
    const std::string original = t.good + t.tooLargeForFloat + t.good;
    kvtest::WriteFile(path, original);
    t.load(path);
    EXPECT_EQ(t.count(), 1);
    EXPECT_TRUE(WasReadInPart(path));
    t.edit();
    t.save(path);
    EXPECT_EQ(kvtest::ReadFile(path + ".unread"), original);
    EXPECT_EQ(kvtest::ReadFile(path).find("inf"), std::string::npos);
  }
}

// A table file that is a link to a device, a FIFO or a folder is refused at
// once with the file named: no table is read from it, nothing waits.
TEST_F(PartialRead, ADeviceAPipeOrAFolderInPlaceOfAFileIsRefused) {
  for (const Table& t : Tables()) {
    for (const char* kind : {"device", "fifo", "folder"}) {
      SCOPED_TRACE(std::string(t.name) + ": " + kind);
      Clear();
      const std::string path = t.path();
      std::filesystem::remove_all(path);
      if (kind[0] == 'd') std::filesystem::create_symlink("/dev/zero", path);
      if (kind[1] == 'i') ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      if (kind[1] == 'o') std::filesystem::create_directory(path);
      t.load(path);
      EXPECT_EQ(t.count(), 0);
      // A folder may open and fail at its first read instead.
      if (kind[1] == 'o')
        EXPECT_NE(DbErrorLevel, 0);
      else
        EXPECT_EQ(DbErrorLevel, 2);
      EXPECT_NE(DbErrorText.find(path), std::string::npos) << DbErrorText;
      std::filesystem::remove_all(path);
    }
  }
  // The road-section load says why.
  const std::string path = DataPath + "roads.sec";
  std::filesystem::create_symlink("/dev/zero", path);
  FileDialogPath = path;
  EXPECT_EQ(LoadRoadSectionFile(0), 1);
  EXPECT_EQ(DbErrorText, "ERROR. Cant open " + path + ": it is not a regular file (a device, a pipe or a link to one)");
  std::filesystem::remove(path);
}

// A table file past the size a file of its kind can be is refused with the
// file named, before a byte of it is read.
TEST_F(PartialRead, AFilePastItsBoundIsRefused) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    Clear();
    const std::string path = t.path();
    std::filesystem::remove_all(path);
    kvtest::WriteFile(path, t.good);
    const int64_t bound = std::string(t.name) == "roadsec" ? kRoadSectionFileMaxBytes : kLargestTableFileBytes;
    std::filesystem::resize_file(path, uintmax_t(bound) + 1);  // a sparse file: no disk taken
    t.load(path);
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(DbErrorLevel, 2) << DbErrorText;
    EXPECT_NE(DbErrorText.find(path), std::string::npos) << DbErrorText;
    std::filesystem::remove(path);
  }
}

TEST(PartialReadHelpers, NumberFieldsAndLineNumbers) {
  for (const char* yes : {"", "0", "-12", "+7", "240.500000", "1e3"}) EXPECT_TRUE(IsRealField(yes)) << yes;
  for (const char* no : {"abc", "12x", "nan", "inf", "-", "1,5"}) EXPECT_FALSE(IsRealField(no)) << no;
  // An integer field takes an integer's form only, within an int32.
  // A fraction of zeros leaves the integer as it is.
  for (const char* yes : {"", "0", "-12", "+7", "2147483647", "-2147483648", "4.0", "4.00", "-3.000", "4.", "0.0"})
    EXPECT_TRUE(IsIntegerField(yes)) << yes;
  for (const char* no : {"abc", "12x", "nan", "-", "+", "1,5", "1.018e3", "1e3", "1e1", "10 18", "240.5", "4.5",
                         "4.01", "4.0e0", "4.0.0", ".0", "2147483648", "2147483648.0", "-2147483649",
                         "99999999999999999999", "0x10", " 1"})
    EXPECT_FALSE(IsIntegerField(no)) << no;
  // The table windows' imports read their integer fields the same way, the
  // blanks around a field dropped; the value is the integer.
  const struct {
    const char* text;
    bool number;
    int32_t value;
  } imported[] = {{"4", true, 4},      {"4.0", true, 4},  {" 4.00 ", true, 4}, {"-7.0", true, -7},
                  {"4.5", false, 0},   {"1e1", false, 0}, {"abc", false, 0},  {"4.0e0", false, 0}};
  for (const auto& c : imported) {
    FieldNotNumber = false;
    const int32_t v = NumberFieldInt32(c.text);
    EXPECT_EQ(FieldNotNumber, !c.number) << c.text;
    if (c.number) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  FieldNotNumber = false;
  // Where the van writes a fraction, the fraction is taken; an exponent is not.
  for (const char* yes : {"240.500000", "240.", "-3.25", "7"}) EXPECT_TRUE(IsIntegerField(yes, true)) << yes;
  for (const char* no : {"2.405e2", "240.5.0", ".5", "24 0.5"}) EXPECT_FALSE(IsIntegerField(no, true)) << no;
  const std::string text = "a\r\nb\nc\rd";
  EXPECT_EQ(LineOfOffset(text, 0), 1);
  EXPECT_EQ(LineOfOffset(text, 3), 1);  // just past the CR LF of line 1
  EXPECT_EQ(LineOfOffset(text, 5), 2);
  EXPECT_EQ(LineOfOffset(text, 7), 3);
  EXPECT_EQ(LineOfOffset(text, 8), 4);
  // An exported line with both its return and its text-file line end
  // ("\r\r\n") is one line; carriage returns alone are a line each.
  const std::string exported = "a\r\r\nb\r\r\nc";
  EXPECT_EQ(LineOfOffset(exported, 5), 2);
  EXPECT_EQ(LineOfOffset(exported, 9), 3);
  EXPECT_EQ(LineOfOffset("a\r\rb", 4), 3);
}

}  // namespace
