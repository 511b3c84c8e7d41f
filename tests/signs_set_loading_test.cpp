// The signs table following the current set: the save questions, the
// saving after Load All, set selection's Cancel, and the position lookups.
#include "signs/commands.h"
#include "signs/records.h"
#include "signs/services.h"
#include "signs/set_loading.h"

#include "app/set_selection.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "test_util.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

SignRecord Sign(int32_t set, const char* name, int32_t start = 0, int32_t end = 0) {
  SignRecord r;
  r.Set = set;
  SetTextMember(r.Name, name);
  r.StartImage = start;
  r.EndImage = end;
  return r;
}

// The sign table and its companions are globals shared by every test in the program, so SetUp
// clears them and TearDown clears the rows again and puts the folder paths back. A test that fills
// another global, such as DatabaseSetTable, has to reset that one itself.
class SignSetLoading : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedSet_ = SetPath;
    // Both paths point at this test's temporary folder, so the set folders and inventory files
    // made here never touch real data. The old values were saved just above and must be read
    // before this assignment.
    DataPath = SetPath = dir_.path();
    SignCount = 0;
    SignsDirty = 0;
    SignsLoadedSet = 0;
    SignTopRow = SignMarkedFirst = SignMarkedLast = SignAnchorRow = 0;
    SignFilterCount = 0;
    SignSectionSearchIndex = -1;
  }
  void TearDown() override {
    SignCount = 0;
    SignsDirty = 0;
    SignsLoadedSet = 0;
    RoadSectionCount = 0;
    DataPath = savedData_;
    SetPath = savedSet_;
    ScriptedTest::TearDown();
  }
  // Replaces the rows from the top and sets the count; rows beyond the new count keep their old
  // contents. SignsDirty and SignsLoadedSet are left alone, so a test that needs a dirty table or
  // a loaded set sets them itself.
  void Table(std::vector<SignRecord> records) {
    SignCount = int32_t(records.size());
    for (size_t i = 0; i < records.size(); ++i) SignTable[i] = records[i];
  }
  // A set's inventory file holding the records.
  void WriteSet(int32_t set, std::vector<SignRecord> records) {
    ::mkdir((dir_.path() + std::to_string(set)).c_str(), 0755);
    std::string text;
    for (const SignRecord& r : records) text += SignFileLine(r);
    kvtest::WriteFile(SignSetFilePath(set), text);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < SignCount; ++i) out.emplace_back(TextOf(SignTable[size_t(i)].Name));
    return out;
  }
  kvtest::TempDir dir_;
  std::string savedData_, savedSet_;
};

TEST_F(SignSetLoading, SetZeroLoadsNothing) {
  // A row is present beforehand so that the count of 0 shows the table being emptied, not merely
  // left empty. The table is not dirty, so no answer has to be queued.
  Table({Sign(4, "old")});
  PromptLoadSignsSet(0);
  EXPECT_EQ(SignCount, 0);
  EXPECT_EQ(SignsLoadedSet, 0);
}

TEST_F(SignSetLoading, CancelKeepsTheOldSetAndItsChanges) {
  WriteSet(7, {Sign(7, "seven")});
  Table({Sign(4, "four")});
  SignsLoadedSet = 4;
  SignsDirty = 1;
  // Answers are queued before the call, because the question is asked and answered inside it.
  script::Push("PRESS 2");  // SAVE CHANGES Set 4? Cancel
  PromptLoadSignsSet(7);
  EXPECT_EQ(Names(), std::vector<std::string>{"four"});
  EXPECT_EQ(SignsLoadedSet, 4);
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(DialogLine2, "SAVE CHANGES Set 4?");
  // Yes saves set 4 and loads set 7.
  ::mkdir((dir_.path() + "4").c_str(), 0755);
  // Cancel left SignsDirty at 1, so the same call asks again. Set 4's folder had to be made first,
  // since a save does not create a missing folder and would fail.
  script::Push("PRESS 1");
  PromptLoadSignsSet(7);
  EXPECT_EQ(Names(), std::vector<std::string>{"seven"});
  EXPECT_EQ(SignsLoadedSet, 7);
  EXPECT_EQ(SignsDirty, 0);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(SignSetFilePath(4), saved));
  EXPECT_NE(saved.find("four"), std::string::npos);
}

// A failed write keeps the changes unsaved.
TEST_F(SignSetLoading, AFailedSaveKeepsTheTableDirty) {
  Table({Sign(4, "four")});
  SignsDirty = 1;
  SaveSignsDatabase(nullptr, dir_.path() + "no such folder/signinv.004");
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(script::Messages().back(), "|ERROR. Cant open sign/inv file " + dir_.path() + "no such folder/signinv.004. Its folder is not there.");
  // The same table written to a folder that exists clears the flag, so it was the failed write
  // alone that kept it at 1.
  SaveSignsDatabase(nullptr, dir_.path() + "signinv.004");
  EXPECT_EQ(SignsDirty, 0);
}

// After Load All (SignsLoadedSet 0) Yes writes each set's records into that
// set's own file, in table order.
TEST_F(SignSetLoading, YesAfterLoadAllSavesEverySetIntoItsOwnFile) {
  WriteSet(1, {Sign(1, "B1")});
  WriteSet(2, {Sign(2, "C1")});
  WriteSet(3, {Sign(3, "A1"), Sign(3, "A2")});
  // The expected order follows from this one: set 3 gives A1, A2; set 1 goes in behind the first
  // row, giving A1, B1, A2; set 2 does the same, giving A1, C1, B1, A2. Set 3's records thus end
  // up apart, which makes the later save gather them from separate rows.
  DatabaseSetTable[0] = 3;
  DatabaseSetTable[1] = 1;
  DatabaseSetTable[2] = 2;
  DatabaseSetTableCount = 3;
  script::Push("PRESS 7");  // Use Filters ? No
  LoadAllSigns();
  DatabaseSetTableCount = 0;
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1", "C1", "B1", "A2"}));
  SetTextMember(SignTable[0].Name, "A1 edited");
  SetTextMember(SignTable[2].Name, "B1 edited");
  // Writing to the table directly does not raise the flag, so it is set by hand.
  SignsDirty = 1;
  script::Push("PRESS 1");  // SAVE CHANGES? Yes
  EXPECT_TRUE(ResolveSignChanges("Signs DB Changes Not Saved.", "SAVE CHANGES?"));
  EXPECT_EQ(SignsDirty, 0);
  // Loading into the list adds to the rows already there, so the count goes back to 0 before each
  // file is read back.
  SignCount = 0;
  SignMarkedLast = 0;
  LoadSignsFileIntoList(SignSetFilePath(3));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1 edited", "A2"}));
  SignCount = 0;
  LoadSignsFileIntoList(SignSetFilePath(1));
  EXPECT_EQ(Names(), std::vector<std::string>{"B1 edited"});
  SignCount = 0;
  LoadSignsFileIntoList(SignSetFilePath(2));
  EXPECT_EQ(Names(), std::vector<std::string>{"C1"});
}

TEST_F(SignSetLoading, ImageRangeOfASet) {
  int32_t first = -1, last = -1;
  EXPECT_EQ(GetSignsImageRange(5, first, last), 1);
  // Set 6 has both the lowest start and the highest end, so the result is right only if its row is
  // skipped. The range combines two rows: 900 from "c" and 1500 from "a".
  Table({Sign(5, "a", 1200, 1500), Sign(6, "b", 10, 5000), Sign(5, "c", 900, 1000)});
  EXPECT_EQ(GetSignsImageRange(5, first, last), 0);
  EXPECT_EQ(first, 900);
  EXPECT_EQ(last, 1500);
  EXPECT_EQ(GetSignsImageRange(7, first, last), 1);
}

TEST_F(SignSetLoading, NextSignTakesTheFirstOfEqualStartsThenSkipsTheSecond) {
  Table({Sign(5, "late", 3000, 3100), Sign(5, "first", 2000, 2050), Sign(5, "second", 2000, 2090),
         Sign(6, "other set", 1500, 1600)});
  SignsLoadedSet = 5;
  // The search takes the lowest start in the loaded set that is strictly beyond this image. From
  // 1000 that is 2000, as 1500 belongs to set 6; from 2000 it is 3000, so "second" is passed over.
  // With nothing beyond 3000 the call returns 1 and leaves both image values as they were.
  SignDigitizeImage = 1000;
  ASSERT_EQ(FindNextSignAfterImage(), 0);
  EXPECT_EQ(SignDigitizeImage, 2000);
  EXPECT_EQ(SignDigitizeEndImage, 2050);
  ASSERT_EQ(FindNextSignAfterImage(), 0);
  EXPECT_EQ(SignDigitizeImage, 3000);
  EXPECT_EQ(FindNextSignAfterImage(), 1);
  EXPECT_EQ(SignDigitizeImage, 3000);
  EXPECT_EQ(SignDigitizeEndImage, 3100);
}

TEST_F(SignSetLoading, SignInSection) {
  RoadSectionRecord& road = RoadSectionTable[0];
  road = RoadSectionRecord{};
  // Lower case and a longer name than the signs carry: "US 51" has to match inside it without
  // regard to case, and 'n' has to match 'N'.
  SetTextMember(road.Road, "us 51 bus");
  road.Di = 2;
  road.Co = 14;
  road.D = 'n';
  road.FDiPost = 1.0f;
  road.TDiPost = 2.0f;
  RoadSectionCount = 1;
  SelectionEndRecord = 0;
  // The defaults agree with the section in district, direction and Co, so each case below differs
  // from a match in one respect only.
  auto sign = [](const char* roadName, float post, char dir = 'N', uint8_t di = 2) {
    SignRecord r = Sign(5, "s");
    SetTextMember(r.Road, roadName);
    r.Di = di;
    r.Co = 14;
    r.Dir = dir;
    r.PostSTart = post;
    return r;
  };
  struct Case {
    SignRecord s;
    int found;
  } cases[] = {
      {sign("US 51", 2.0f), 0},        // at TDiPost, the road found within the section's
      {sign("US 51", 1.0f), 0},        // at FDiPost
      {sign("", 1.5f), 1},             // an empty road never matches
      {sign("US 51", 2.1f), 1},        // beyond the section
      {sign("US 51", 1.5f, 'S'), 1},   // the other direction
      {sign("US 51", 1.5f, 'N', 3), 1},  // another district
      {sign("US 52", 1.5f), 1},
  };
  for (const Case& c : cases) {
    // The filler has no road and cannot match, so a hit must report row 1 and not simply the first
    // row.
    Table({Sign(5, "filler"), c.s});
    SignSectionSearchIndex = -1;
    EXPECT_EQ(FindSignInSection(5), c.found) << TextOf(c.s.Road) << " " << c.s.PostSTart;
    if (c.found == 0) EXPECT_EQ(SignSectionSearchIndex, 1);
    EXPECT_EQ(FindSignInSection(6), 1);  // another set
  }
  // A section running backwards holds no sign.
  road.FDiPost = 2.0f;
  // The post must be at least FDiPost and at most TDiPost. With 2.0 to 1.0 no value meets both,
  // not even 1.5 between them.
  road.TDiPost = 1.0f;
  Table({sign("US 51", 1.5f)});
  EXPECT_EQ(FindSignInSection(5), 1);
  SignCount = 0;
  EXPECT_EQ(FindSignInSection(5), 1);
  // After a search that finds nothing in an empty table the index is -11, not the -1 a fresh
  // search starts from.
  EXPECT_EQ(SignSectionSearchIndex, -11);
}

TEST_F(SignSetLoading, LocationChangeAsksAndStoresRadians) {
  Table({Sign(5, "s")});
  // The table holds radians while ConfirmSignLocationChange takes degrees; the factor is pi / 180,
  // so 41.5 degrees is stored as about 0.7243.
  SignTable[0].LatitudeStart = 40.0 * 0.017453292519943295;
  // The change applies to the marked row, here the only one.
  SignMarkedLast = 0;
  script::Push("PRESS 2");  // No
  ConfirmSignLocationChange(41.5, -89.25);
  EXPECT_NEAR(SignTable[0].LatitudeStart, 40.0 * 0.017453292519943295, 1e-12);
  EXPECT_EQ(SignsDirty, 0);
  script::Push("PRESS 1");
  ConfirmSignLocationChange(41.5, -89.25);
  EXPECT_NEAR(SignTable[0].LatitudeStart, 41.5 * 0.017453292519943295, 1e-12);
  EXPECT_NEAR(SignTable[0].LongitudeStart, -89.25 * 0.017453292519943295, 1e-12);
  EXPECT_EQ(SignTable[0].Mode, 0);
  EXPECT_EQ(SignsDirty, 1);
}

// The custom exports ask first too: after Load All, Yes saves every set's
// file; a failed write keeps the changes and stops the export.
TEST_F(SignSetLoading, CustomExportsSaveEverySetAndStopOnAFailedWrite) {
  ::mkdir((dir_.path() + "3").c_str(), 0755);
  // Set 3 comes first so that its file is already written when set 1 fails for want of a folder.
  Table({Sign(3, "A1"), Sign(1, "B1")});
  SignsLoadedSet = 0;
  SignsDirty = 1;
  script::Push("PRESS 1");  // SAVE CHANGES? Yes; set 1 has no folder
  EXPECT_EQ(CreateCustomExportFiles(nullptr), 1);
  // The flag covers the whole table: it stays at 1 although set 3 reached the disk, so the next
  // Yes writes every set again.
  EXPECT_EQ(SignsDirty, 1);
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(SignSetFilePath(3), saved));
  EXPECT_NE(saved.find("!A1!"), std::string::npos);
  EXPECT_EQ(saved.find("!B1!"), std::string::npos);
  ::mkdir((dir_.path() + "1").c_str(), 0755);
  // Answers are used in the order queued: first the save question, then the file dialog. The save
  // is finished before that dialog opens, so cancelling the export still leaves the flag at 0.
  script::Push("PRESS 1");
  script::Push("FILE");  // the export's own file dialog, cancelled
  CreateCustomExportFiles(nullptr);
  EXPECT_EQ(SignsDirty, 0);
  ASSERT_TRUE(ReadWholeFile(SignSetFilePath(1), saved));
  EXPECT_NE(saved.find("!B1!"), std::string::npos);
}

}  // namespace
