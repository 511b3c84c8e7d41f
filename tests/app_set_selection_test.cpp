// Set selection: the order of its steps, the save prompts of the previous
// set's unsaved tables, and the return to a kept position.
#include "shell/config_file.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "shell/settings.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "sensors/raw_format.h"
#include "sensors/van_options.h"
#include "signs/records.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "test_util.h"

#include <sys/stat.h>
#include <algorithm>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

// Sets 5 and 6 have image-distance data; set 6's folder is elsewhere when
// the main configuration file's folders are used.
class SetSelectionTest : public kvtest::ScriptedTest {
 protected:
  TempDir data, other;
  std::vector<std::string> steps;
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = data.path();
    SetPath = data.path();
    ProgramFolder = data.path();
    PathMode = 0;
    for (const auto& [folder, set] : {std::pair{data.path(), 5}, {data.path(), 6}, {other.path(), 6}}) {
      kv::MakeFolder(folder + std::to_string(set));
      WriteFile(folder + Format("%d/imagedis.%03d", set, set), "100 0\r\n200 1100\r\n300 2200\r\n");
    }
    WriteFile(data.path() + "TARVEN32.INI", "[SENSOR_DATA]\r\n005=" + data.path() + "\r\n006=" + other.path() + "\r\n");
    RoadSectionCount = 0;
    CurrentSet = 0;
    DistressChanged = SamplesChanged = LaneMarksChanged = 0;
    DistressCurrentSet = SampleTableSet = 0;
    // The sets have no options.set: the van options are the plain ones, not
    // what an earlier test's layout left.
    RawFileLayout.userLayout = 0;
    SetVanOptions.Camera3d = 0;
    SetSelectionTrace = [this](const std::string& s) { steps.push_back(s); };
  }
  void TearDown() override {
    SetSelectionTrace = nullptr;
    PathMode = 0;
    ScriptedTest::TearDown();
  }
  bool Took(const std::string& step) const { return std::find(steps.begin(), steps.end(), step) != steps.end(); }
};

}  // namespace

TEST_F(SetSelectionTest, SetZeroLoadsNothing) {
  CurrentSet = 5;
  EXPECT_EQ(SelectSet(0, 0), 1);
  EXPECT_EQ(CurrentSet, 0);
  EXPECT_TRUE(steps.empty());
}

TEST_F(SetSelectionTest, StepsInOrder) {
  EXPECT_EQ(SelectSet(5, 1), 0);
  EXPECT_EQ(CurrentSet, 5);
  const std::vector<std::string> expected = {
      "LoadImageDistanceData", "LoadGpsData",      "LoadVehicleSpeed",      "LoadGpsDop",
      "ReadMapObjectsFile",    "LoadGyroData",     "LoadImageLogs",         "FindSetImageRange",
      "LoadStatusIriLwp",      "LoadStatusIriRwp", "LoadStatusFaultLwp",    "LoadStatusFaultRwp",
      "LoadStatusTexture",     "LoadSyncPoints",   "BuildDropoffIndex",     "BuildVerticalIndex",
      "BuildMacrotextureImageIndex", "LoadDistressSet", "LoadSetSamples",   "PromptLoadSignsSet",
      "ReloadFunctionKeySet",  "ReloadNoIriSet",
  };
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(DistressCurrentSet, 5);
  EXPECT_EQ(SampleTableSet, 5);
  // The current set again reloads everything.
  steps.clear();
  EXPECT_EQ(SelectSet(5, 1), 0);
  EXPECT_EQ(steps, expected);
}

TEST_F(SetSelectionTest, MissingImageDistanceKeepsTheSetAndItsFolder) {
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  EXPECT_EQ(SelectSet(8, 1), 1);
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(SetPath, data.path());
  EXPECT_EQ(steps, std::vector<std::string>{"LoadImageDistanceData"});
}

// The previous set's edits are saved into the previous set's folder, even
// when the new set lives in another folder.
TEST_F(SetSelectionTest, UnsavedTablesAreSavedIntoTheirOwnSetsFolder) {
  PathMode = 1;
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  DistressChanged = 1;
  SamplesChanged = 1;
  LaneMarksChanged = 1;
  script::Push("PRESS 1");  // distress: Yes
  script::Push("PRESS 7");  // samples: No
  // Set 6's distress file, in its own folder, loads without a message.
  MakeFolder(other.path() + "6");
  kvtest::WriteFile(other.path() + "6/distress.006", "");
  kvtest::WriteFile(other.path() + "6/samples.006", "");
  EXPECT_EQ(SelectSet(6, 1), 0);
  EXPECT_EQ(CurrentSet, 6);
  EXPECT_EQ(SetPath, other.path());
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[0], "SaveLaneMarks");
  EXPECT_EQ(steps[1], "distress save " + data.path() + "5/distress.005");
  EXPECT_EQ(steps[2], "LoadImageDistanceData");
  EXPECT_FALSE(Took("samples save " + data.path() + "5/samples.005"));
  EXPECT_EQ(DbErrorText, "Sample Data Not Saved.");
  EXPECT_EQ(DialogLine2, "SAVE CHANGES?");
  EXPECT_EQ(DistressChanged, 0);
  EXPECT_EQ(SamplesChanged, 0);
}

TEST_F(SetSelectionTest, CancelKeepsTheCurrentSetWithItsEdits) {
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  struct Case {
    int32_t distress, samples;
    std::vector<std::string> answers;
  } cases[] = {
      {1, 0, {"PRESS 2"}},
      {0, 1, {"PRESS 2"}},
      {1, 1, {"PRESS 7", "PRESS 2"}},  // No to distress, then Cancel: nothing is dropped
  };
  for (const Case& c : cases) {
    DistressChanged = c.distress;
    SamplesChanged = c.samples;
    for (const std::string& a : c.answers) script::Push(a);
    EXPECT_EQ(SelectSet(6, 1), 1);
    EXPECT_EQ(CurrentSet, 5);
    EXPECT_EQ(DistressChanged, c.distress);
    EXPECT_EQ(SamplesChanged, c.samples);
    EXPECT_EQ(DistressCurrentSet, 5);
    EXPECT_TRUE(steps.empty());
  }
}

// YES to saving the distress data whose file cannot be written: the set
// stays, and so do its edits, instead of being dropped by the change.
TEST_F(SetSelectionTest, AFailedSaveKeepsTheCurrentSetWithItsEdits) {
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  MakeFolder(data.path() + "5");
  const std::string locked = data.path() + "5/distress.005";
  kvtest::WriteFile(locked, "kept");
  ::chmod(locked.c_str(), 0444);
  DistressChanged = 1;
  script::Push("PRESS 1");  // Yes
  EXPECT_EQ(SelectSet(6, 1), 1);
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(DistressChanged, 1);
  EXPECT_EQ(DistressCurrentSet, 5);
  EXPECT_EQ(kvtest::ReadFile(locked), "kept");
  EXPECT_FALSE(Took("LoadImageDistanceData"));
  ::chmod(locked.c_str(), 0644);
}

// A distress table loaded through the load filters holds only part of the
// set's file: YES to "Distress Data Not Saved." asks before the table
// replaces the file, and NO keeps the file, the set and the table's edits.
TEST_F(SetSelectionTest, AFilteredDistressTableAsksBeforeReplacingTheSetsFile) {
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  const std::string file = data.path() + "5/distress.005";
  kvtest::WriteFile(file, "the whole set's file\n");
  DistressCount = 1;
  DistressTable[0] = DistressRecord{};
  DistressTable[0].Set = 5;
  DistressLoadedFiltered = 1;
  DistressChanged = 1;
  script::ClearMessages();
  script::Push("PRESS 1");    // Distress Data Not Saved: Yes
  script::Push("ANSWER NO");  // replace the set's file with the filtered table: No
  EXPECT_EQ(SelectSet(6, 1), 1);
  EXPECT_TRUE(script::Empty());
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[0],
            "|The table holds only the records that passed the load filters.\nReplace " + file + " with them ? ");
  EXPECT_EQ(script::Messages()[1], "|Set 6 not loaded: the distress table was not saved.");
  EXPECT_EQ(ReadFile(file), "the whole set's file\n");
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(DistressCurrentSet, 5);
  EXPECT_EQ(DistressChanged, 1);
  EXPECT_EQ(DistressCount, 1);
  EXPECT_FALSE(Took("LoadImageDistanceData"));
  // YES to both replaces it and the set changes.
  script::Push("PRESS 1");
  script::Push("ANSWER YES");
  kvtest::WriteFile(data.path() + "6/distress.006", "");
  EXPECT_EQ(SelectSet(6, 1), 0);
  EXPECT_TRUE(script::Empty());
  EXPECT_EQ(CurrentSet, 6);
  EXPECT_NE(ReadFile(file), "the whole set's file\n");
  EXPECT_EQ(DistressLoadedFiltered, 0);
  DistressCount = 0;
}

// Cancel at the signs' question stops the set change before anything of
// the new set is loaded: the signs table and the current set stay together.
TEST_F(SetSelectionTest, CancelAtTheSignsQuestionKeepsTheSet) {
  ASSERT_EQ(SelectSet(5, 1), 0);
  steps.clear();
  SignCount = 1;
  SignTable[0] = SignRecord{};
  SignTable[0].Set = 5;
  SignsLoadedSet = 5;
  SignsDirty = 1;
  script::Push("PRESS 2");  // SAVE CHANGES Set 5? Cancel
  EXPECT_EQ(SelectSet(6, 1), 1);
  EXPECT_EQ(DialogLine2, "SAVE CHANGES Set 5?");
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(SignsLoadedSet, 5);
  EXPECT_EQ(SignsDirty, 1);
  EXPECT_EQ(SignCount, 1);
  EXPECT_TRUE(steps.empty());
  // No drops the changes once: the set changes without a second question.
  script::Push("PRESS 7");
  EXPECT_EQ(SelectSet(6, 1), 0);
  EXPECT_EQ(CurrentSet, 6);
  EXPECT_EQ(SignsLoadedSet, 6);
  EXPECT_EQ(SignsDirty, 0);
  SignCount = 0;
  SignsLoadedSet = 0;
}

TEST_F(SetSelectionTest, SetMissingFromTheConfigurationIsLoggedEachTime) {
  PathMode = 1;
  WriteFile(data.path() + "TARVEN32.INI", "[SENSOR_DATA]\r\n006=" + other.path() + "\r\n");
  StartErrorLog();
  const std::string message = MissingSetPathMessage(5);
  EXPECT_EQ(message,
            "ERROR: Cant find path for set 5 in [SENSOR_DATA] in Tarven32.INI. Make sure Data/Image Path menu under "
            "Options is set correctly");
  SelectSet(5, 1);
  SelectSet(5, 1);
  EXPECT_EQ(ErrorLogCount, 2);
  EXPECT_NE(ReadFile(data.path() + "Errors.txt").find(message + "\r\n" + message + "\r\n"), std::string::npos);
}

TEST_F(SetSelectionTest, RestorePositionReloadsTheKeptSet) {
  ImageWindowOpenFlags.digitalImage = ImageWindowOpenFlags.lineScan = 0;  // no picture to show it
  RoadSectionCount = 5;
  ASSERT_EQ(SelectSet(5, 1), 0);
  CurrentRecord = 3;
  CurrentImage = 150;
  SavePosition();
  ASSERT_EQ(SelectSet(6, 1), 0);
  CurrentRecord = 0;
  steps.clear();
  EXPECT_EQ(RestorePosition(), 0);
  EXPECT_EQ(CurrentSet, 5);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(SelectionEndRecord, 3);
  EXPECT_EQ(FoundRecord, 3);
  EXPECT_EQ(steps.front(), "LoadImageDistanceData");
  // Already on the kept set: nothing is loaded.
  steps.clear();
  RestorePosition();
  EXPECT_TRUE(steps.empty());
  RoadSectionCount = 0;
}

// A job that walks the records after a range was marked comes back to the
// record on show, not to the first marked one, where both hold the image.
TEST_F(SetSelectionTest, RestorePositionComesBackToTheRecordOnShow) {
  ImageWindowOpenFlags.digitalImage = ImageWindowOpenFlags.lineScan = 0;
  RoadSectionCount = 5;
  ASSERT_EQ(SelectSet(5, 1), 0);
  CurrentImage = 150;
  CurrentRecord = 0;  // records 1 to 5 marked
  SelectionEndRecord = 4;
  PlaceOnShow = {5, 150, 3};
  SavePosition();
  CurrentRecord = SelectionEndRecord = 1;
  PlaceOnShow = {5, 400, 1};
  EXPECT_EQ(RestorePosition(), 0);
  EXPECT_EQ(CurrentRecord, 3);
  EXPECT_EQ(SelectionEndRecord, 3);
  EXPECT_EQ(PlaceOnShow.record, 3);
  EXPECT_EQ(PlaceOnShow.image, 150);
  // Kept elsewhere than the place on show: the kept record, as it was.
  CurrentRecord = 2;
  PlaceOnShow = {5, 90, 3};
  SavePosition();
  EXPECT_EQ(RestorePosition(), 0);
  EXPECT_EQ(CurrentRecord, 2);
  PlaceOnShow = {};
  RoadSectionCount = 0;
}

#include "app/first_image.h"
#include "roaddb/fields.h"
#include "viewer/services.h"

TEST(FirstImage, NotFoundText) {
  EXPECT_EQ(ImageNotFoundText(1800, 2), "Image 00:01:00:00 for set 2 not found.");
  EXPECT_EQ(ImageNotFoundText(108000 + 31, 14), "Image 01:00:01:01 for set 14 not found.");
}

// Without camera windows the map position is filled from the record's GPS,
// which is not a change of the table.
TEST(FirstImage, MapFollowKeepsTheUnsavedState) {
  RoadSectionCount = 1;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 3;
  ImageWindowOpenFlags.digitalImage = ImageWindowOpenFlags.lineScan = 0;
  for (int32_t changed : {0, 1}) {
    RoadSectionsChanged = changed;
    EXPECT_EQ(ShowRecordFirstImage(0), 0);
    EXPECT_EQ(RoadSectionsChanged, changed);
  }
  EXPECT_EQ(ShowRecordFirstImage(5), 0);  // beyond the table: nothing
  RoadSectionCount = 0;
  RoadSectionsChanged = 0;
}
