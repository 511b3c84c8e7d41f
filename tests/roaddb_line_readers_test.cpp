// The readers of road-section lines beside the road-section loader (the PAV
// reader, merge and fill): a damaged line is said, never taken as values.
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/merge_fill.h"
#include "roaddb/pav_file.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/partial_read.h"
#include "test_util.h"

#include <filesystem>
#include <functional>
#include <vector>

using namespace kv;

namespace {

// How the second line of a file is damaged: the line as written goes in,
// the damaged line comes out.
struct LineDamage {
  const char* what;
  // Gets the line without its end; TwoLines adds the CR LF after the damage, so text added here
  // still belongs to the line.
  std::function<std::string(const std::string& line)> damage;
  // Looked for as a part of DbErrorText, which may say more around it.
  const char* message;  // what DbErrorText holds
};

// The first field of a line ("!501!..." -> "!<text>!...").
std::string WithFirstField(const std::string& line, const std::string& text) {
  // The search starts at 1 to step over the leading delimiter: in "!501!7!" it stops at 4, and
  // "abc" gives "!abc!7!".
  const size_t end = line.find('!', 1);
  return "!" + text + line.substr(end);
}
// A byte put into the middle of the line's third field.
std::string WithByteInside(const std::string& line, char byte) {
  // The loop ends on the delimiter that closes the third field, and the byte goes in before that
  // field's last character: "!501!7!123!" stops at 10 and splits between 2 and 3. The third field
  // must not be empty, or the byte lands in the second.
  size_t at = 0;
  for (int k = 0; k < 3; ++k) at = line.find('!', at + 1);
  // Built with a count, because a NUL given as a C string would add nothing.
  return line.substr(0, at - 1) + std::string(1, byte) + line.substr(at - 1);
}

std::vector<LineDamage> Damages() {
  // The first four damage the line as a whole; the rest keep its form and spoil only the integer
  // in front. 1.018e3 equals 1018 and is still refused there, since an integer field takes no
  // exponent.
  return {
      {"a NUL", [](const std::string& l) { return WithByteInside(l, '\0'); }, kDamagedLineError},
      {"a Ctrl-Z", [](const std::string& l) { return WithByteInside(l, '\x1a'); }, kDamagedLineError},
      {"a control byte", [](const std::string& l) { return WithByteInside(l, '\x01'); }, kDamagedLineError},
      {"text after the last delimiter", [](const std::string& l) { return l + "9"; }, kDamagedLineError},
      {"an integer with an exponent", [](const std::string& l) { return WithFirstField(l, "1.018e3"); },
       kNotNumberError},
      {"an integer with a blank inside", [](const std::string& l) { return WithFirstField(l, "10 18"); },
       kNotNumberError},
      {"a word for an integer", [](const std::string& l) { return WithFirstField(l, "abc"); }, kNotNumberError},
  };
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LineReadersTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    InitFieldCaptions();
    savedData_ = DataPath;
    DataPath = dir_.path();
    Clear();
    CurrentSet = 5;
    // Grows the table only when it is too short, so a larger one is never cut.
    if (ImageDistanceTable.size() < size_t(ImageDistanceCapacity)) ImageDistanceTable.resize(size_t(ImageDistanceCapacity));
    // Image k lies at distance 12 * k, so image 10560 lies at 126720, two miles in inches. That
    // agrees with the fill test's record, which runs from 0.0 to 2.0 over images 0 to 10560.
    for (int32_t k = 0; k <= 20000; ++k) ImageDistanceTable[size_t(k)] = {k, k * 12};
    ImageDistanceCount = 20001;
    // Clear does not reset this global, so it is emptied here lest a fill start from the section
    // of an earlier test.
    FillPreviousSection = FillPreviousSectionValues{};
  }
  void TearDown() override {
    Clear();
    CurrentSet = 0;
    ImageDistanceCount = 0;
    DataPath = savedData_;
    ScriptedTest::TearDown();
  }
  static void Clear() {
    // Twenty rows cover the ones used here, including row 15, the scratch row of Line. The tests
    // also call Clear within their loops, so that each damage starts with no records and no error.
    for (int i = 0; i < 20; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    DbErrorLevel = 0;
    DbErrorText.clear();
  }
  static RoadSectionRecord Rec(int set, int32_t id, float from, float to) {
    RoadSectionRecord r;
    r.NumID1 = id;
    r.Set = set;
    // Set 0 stands for a section without images, so its image range is left at 0.
    r.StartImage = set == 0 ? 0 : 1000;
    r.EndImage = set == 0 ? 0 : 2000;
    r.FDiPost = from;
    r.TDiPost = to;
    r.DD = 'I';
    r.Co = 3;
    r.Di = 12;
    SetTextMember(r.Road, "FM 1960 EAST");
    return r;
  }
  // The line of the record as the layout writes it, without its end.
  static std::string Line(const RoadSectionRecord& r, int mode) {
    // FormatSecRecord works on a table row and leaves its text in SecLine, so the record is lent
    // row 15, which is emptied again afterwards. The tests keep their own records in rows 0 and 1.
    RoadSectionTable[15] = r;
    FormatSecRecord(15, mode);
    RoadSectionTable[15] = RoadSectionRecord{};
    // Drops the one closing character, so that damage is added to the bare line.
    return SecLine.substr(0, SecLine.size() - 1);
  }
  // Two lines, the second damaged; the file's path.
  std::string TwoLines(const std::string& name, const std::string& first, const std::string& second,
                       const LineDamage& d) {
    const std::string path = dir_.path() + name;
    kvtest::WriteFile(path, first + "\r\n" + d.damage(second) + "\r\n");
    return path;
  }
  // What every reader does with the damaged second line.
  static void ExpectSaid(const std::string& path, const LineDamage& d) {
    EXPECT_EQ(DbErrorLevel, 1) << d.what;
    EXPECT_TRUE(Holds(DbErrorText, d.message)) << d.what << ": " << DbErrorText;
    EXPECT_TRUE(WasReadInPart(path)) << d.what;
    EXPECT_TRUE(Holds(ReadInPartText(path), path + " was read only in part: line 2 ")) << d.what << ": "
                                                                                     << ReadInPartText(path);
  }

  kvtest::TempDir dir_;
  std::string savedData_;
};

TEST_F(LineReadersTest, PavReaderTakesNoDamagedLine) {
  const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(std::string(KV_TEST_DATA) + "route.pav"));
  ASSERT_EQ(lines.size(), 2u);
  for (const LineDamage& d : Damages()) {
    Clear();
    FileDialogPath = TwoLines("route.pav", lines[0], lines[1], d);
    // The return value is 0 although a line was refused; the failure shows in DbErrorLevel and in
    // the read-in-part mark.
    EXPECT_EQ(LoadPavFile(), 0);
    ExpectSaid(FileDialogPath, d);
    ASSERT_EQ(RoadSectionCount, 1) << d.what;
    EXPECT_EQ(RoadSectionTable[0].NumID1, 501) << d.what;
  }
}

TEST_F(LineReadersTest, PavReaderChecksTheNumbersOfItsFields) {
  const std::vector<std::string> lines = kvtest::CrLfLines(kvtest::ReadFile(std::string(KV_TEST_DATA) + "route.pav"));
  ASSERT_EQ(lines.size(), 2u);
  // The PAV field, what it holds, and whether the line is taken.
  struct Case {
    int field;
    const char* text;
    bool taken;
  };
  // Each kind of field has its own rule. Field 1 takes neither a fraction nor an exponent, while
  // field 18 takes 10273.0 but not 10273.5. 1e60 and 1e300 would fit a double but not a float, and
  // are refused, as is nan. Fields 2 and 20 are not held to numbers, so "abc" passes.
  const Case cases[] = {
      {1, "2", true},        {1, "2.5", false},     {1, "2e1", false},   {8, "3960.5", true},
      {8, "39x", false},     {6, "1e3", true},      {6, "1e60", false},  {18, "10273", true},
      {18, "10273.0", true}, {18, "10273.5", false}, {112, "0.5", true},   {112, "nan", false}, {82, "12.5", true},
      {82, "1e300", false},  {2, "1.018e3", true},  {20, "abc", true},   {87, "+4", true},
  };
  for (const Case& c : cases) {
    Clear();
    std::vector<std::string> fields;
    size_t at = 1;
    // Relies on the line ending in a delimiter: "!501!7!" gives "501" and "7", then at reaches the
    // size and the loop stops.
    while (at < lines[0].size()) {
      const size_t end = lines[0].find('!', at);
      fields.push_back(lines[0].substr(at, end - at));
      at = end + 1;
    }
    ASSERT_GT(fields.size(), size_t(c.field));
    fields[size_t(c.field)] = c.text;
    std::string line = "!";
    for (const std::string& f : fields) line += f + "!";
    const std::string path = dir_.path() + "fields.pav";
    kvtest::WriteFile(path, line + "\r\n");
    FileDialogPath = path;
    LoadPavFile();
    EXPECT_EQ(RoadSectionCount, c.taken ? 1 : 0) << c.field << " " << c.text;
    EXPECT_EQ(DbErrorLevel, c.taken ? 0 : 1) << c.field << " " << c.text;
    // The path is the same in every case, so a good load must also lift the mark left by the
    // refused one before it, as when field 8 with 3960.5 follows field 1 with 2e1.
    EXPECT_EQ(WasReadInPart(path), !c.taken) << c.field << " " << c.text;
  }
}

TEST_F(LineReadersTest, MergeTakesNoDamagedLine) {
  for (const LineDamage& d : Damages()) {
    Clear();
    // Set 0 and the same milepoints as the file's two lines, so an undamaged merge has a partner
    // for both.
    for (int i = 0; i < 2; ++i) RoadSectionTable[size_t(i)] = Rec(0, 10 + i, float(i), float(i + 1));
    RoadSectionCount = 2;
    const std::string path = TwoLines("m.sec", Line(Rec(3, 501, 0, 1), kSecFull), Line(Rec(4, 502, 1, 2), kSecFull), d);
    FileDialogPath = path;
    script::Push("ANSWER YES");
    MergeSecFile();
    ExpectSaid(path, d);
    EXPECT_EQ(RoadSectionTable[0].Set, 3) << d.what;
    // The first line is merged and stays so; the second row keeps set 0 and its number 11, with
    // nothing of 4 or 502.
    EXPECT_EQ(RoadSectionTable[1].Set, 0) << d.what;
    EXPECT_EQ(RoadSectionTable[1].NumID1, 11) << d.what;
    EXPECT_EQ(RoadSectionCount, 2) << d.what;
  }
}

TEST_F(LineReadersTest, FillOfADamagedFileLeavesItAsItWas) {
  for (const LineDamage& d : Damages()) {
    Clear();
    // Its set equals CurrentSet, and its 0.0 to 2.0 spans both lines of the target file.
    RoadSectionTable[0] = Rec(5, 1, 0.0f, 2.0f);
    RoadSectionTable[0].StartImage = 0;
    RoadSectionTable[0].EndImage = 10560;
    RoadSectionCount = 1;
    const std::string path = TwoLines("target.sec", Line(Rec(0, 501, 0.0f, 1.0f), kSecBlankToVan),
                                      Line(Rec(0, 502, 1.0f, 2.0f), kSecBlankToVan), d);
    const std::string before = kvtest::ReadFile(path);
    FileDialogPath = path;
    FillDbFromSecFile();
    ExpectSaid(path, d);
    // Even the good first line must not come back filled: the file is compared as a whole.
    EXPECT_EQ(kvtest::ReadFile(path), before) << d.what;
    EXPECT_TRUE(Holds(kvtest::ReadFile(DataPath + "FillDatabaseRecs.err"), d.message)) << d.what;
  }
}

TEST_F(LineReadersTest, ReadersRefuseWhatIsNoRegularFile) {
  const std::string folder = dir_.path() + "folder.pav";
  std::filesystem::create_directories(folder);
  FileDialogPath = folder;
  LoadPavFile();
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_TRUE(Holds(DbErrorText, "ERROR. Cant open " + folder + ": it is a folder")) << DbErrorText;
  // A device that yields zeros without end, so it has to be refused before any reading loop
  // starts.
  FileDialogPath = "/dev/zero";
  LoadPavFile();
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_TRUE(Holds(DbErrorText, "ERROR. Cant open /dev/zero: it is not a regular file")) << DbErrorText;
  FileDialogPath = "/dev/zero";
  FillDbFromSecFile();
  // The fill reports a file it cannot open with level 1, where the PAV reader and the merge use 2.
  EXPECT_EQ(DbErrorLevel, 1);
  EXPECT_TRUE(Holds(DbErrorText, "ERROR. Cant open /dev/zero: it is not a regular file")) << DbErrorText;
  script::Push("ANSWER YES");
  MergeSecFile();
  EXPECT_EQ(DbErrorLevel, 2);
  EXPECT_TRUE(Holds(DbErrorText, "ERROR. Cant open /dev/zero: it is not a regular file")) << DbErrorText;
}

}  // namespace
