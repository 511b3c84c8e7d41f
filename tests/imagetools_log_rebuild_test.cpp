// The image log rebuild: a camera's log made again from its pictures on
// disk, by one camera's command or by the all-cameras command.
#include "app/image_log_commands.h"
#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

// Rebuilds image logs from picture files laid out on disk and checks the log bytes, the messages
// shown and the global state left behind. A typical test places pictures, queues its dialog
// answers, runs a command by its number and reads the log back. The answers must be queued first,
// since the command asks its questions before it returns. Set, folders and path mode reach the
// command through globals, which SetUp fixes to a single section with set 5 and TearDown largely
// puts back.
class ImageLogRebuild : public kvtest::ScriptedTest {
 protected:
  TempDir dir;
  // These initialisers run when gtest builds the fixture object, before SetUp, so they catch the
  // values that TearDown has to restore.
  std::string oldDataPath = DataPath;
  int32_t oldPathMode = PathMode, oldCount = RoadSectionCount, oldCurrent = CurrentRecord, oldSet = CurrentSet;
  std::array<std::string, kImageLogCount> oldFolders = CameraImageFolder;

  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir.path() + "data/";
    MakeFolder(DataPath);
    MakeFolder(DataPath + "5");
    PathMode = 0;
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    // The current record supplies the set that the prompt opens with, so a test can accept set 5
    // by pressing OK alone.
    RoadSectionTable[0].Set = 5;
    CurrentRecord = 0;
    CurrentSet = 0;
    // An accepted set is kept here for the next prompt; without the reset, the 12 entered in one
    // test could reach another.
    RebuildSet = 0;
  }
  void TearDown() override {
    CloseProgress();
    DataPath = oldDataPath;
    PathMode = oldPathMode;
    RoadSectionCount = oldCount;
    CurrentRecord = oldCurrent;
    CurrentSet = oldSet;
    CameraImageFolder = oldFolders;
    ScriptedTest::TearDown();
  }
  // A picture of a camera of set 5 in a folder, by its file name.
  static void Picture(const std::string& folder, int32_t image, const std::string& name) {
    // Pictures lie in one folder per 1800 images, a minute at 30 a second: image 1806 goes to 5/1
    // and image 3600 to 5/2.
    MakeFolder(folder + "5");
    MakeFolder(folder + "5/" + std::to_string(image / 1800));
    // JPEG start and end markers around plain text: no decoder could read this, so the rebuild has
    // to work from the file's presence and name.
    WriteFile(folder + "5/" + std::to_string(image / 1800) + "/" + name, "\xff\xd8 picture \xff\xd9");
  }
  static std::vector<int32_t> LogImages(const std::string& path) {
    const std::string bytes = ReadFile(path);
    std::vector<int32_t> images;
    // A log is a run of 80-byte records with the image number at byte 4. An incomplete record at
    // the end is left out.
    for (size_t at = 0; at + 80 <= bytes.size(); at += 80)
      images.push_back(le::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()) + at, 4));
    return images;
  }
  static std::vector<std::string> Shown() { return script::Messages(); }
};

}  // namespace

TEST_F(ImageLogRebuild, RightShoulderLogFromItsPictures) {
  // Pictures 1800 to 1805 of camera 2, one of camera 1 beside them, and the
  // old log with its sorted cache.
  const char* names[] = {"005000100002.jpg", "005000100012.jpg", "005000100022.jpg",
                         "005000100032.jpg", "005000100042.jpg", "005000100052.jpg"};
  // A name is the set in three digits, the time as hours, minutes, seconds and frames in two
  // digits each, and the camera digit. Image 1801 of camera 2 is 005, 00010001, 2.
  for (int i = 0; i < 6; ++i) Picture(DataPath, 1800 + i, names[i]);
  // Its last digit is 1, so camera 2's log must not take it in.
  Picture(DataPath, 1806, "005000100061.jpg");
  // Two records' worth of filler. The size check of 6 * 80 = 480 bytes and the word checks show
  // that nothing of it survives.
  WriteFile(DataPath + "5/log_2.005", std::string(160, 'x'));
  WriteFile(DataPath + "5/log_2b.005", std::string(8, 'x'));
  script::Push("PRESS 1");  // the set prompt shows the record's set 5
  script::Push("PRESS 1");  // overwrite: yes
  EXPECT_TRUE(ImageLogRebuildCommand(40242));

  const std::string log = ReadFile(DataPath + "5/log_2.005");
  ASSERT_EQ(log.size(), 480u);
  const auto* r = reinterpret_cast<const uint8_t*>(log.data());
  for (int i = 0; i < 6; ++i) {
    for (int word = 0; word < 20; ++word) {
      // The set and the image number come first, words 12 and 13 hold 3 and 1, and the other words
      // must be zero.
      const int32_t expected = word == 0 ? 5 : word == 1 ? 1800 + i : word == 12 ? 3 : word == 13 ? 1 : 0;
      EXPECT_EQ(le::GetI32(r, size_t(i * 80 + word * 4)), expected) << "record " << i << " word " << word;
    }
  }
  // The sorted cache belonged to the replaced log, so it has to go with it.
  EXPECT_FALSE(FileExists(DataPath + "5/log_2b.005"));
  EXPECT_EQ(CameraImageFolder[kLogCamera2], DataPath);
  EXPECT_EQ(ImageLogPathSet, 0);
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ImageLogRebuild, ProbesImagesZeroTo350000WhateverTheCaseOfTheNames) {
  Picture(DataPath, 0, "005000000001.jpg");
  Picture(DataPath, 299, "005000009291.JPG");
  // Image 350000 is 03:14:26:20, that is 324000 + 25200 + 780 + 20. It is the last one probed, and
  // the next picture must stay out of the log.
  Picture(DataPath, 350000, "005031426201.jpg");
  Picture(DataPath, 350001, "005031426211.jpg");
  // No answer is queued here, and the rebuild still goes through for set 5.
  EXPECT_TRUE(ImageLogRebuildCommand(40188));
  EXPECT_EQ(LogImages(DataPath + "5/log_road.005"), (std::vector<int32_t>{0, 299, 350000}));
}

TEST_F(ImageLogRebuild, NoPicturesGiveAnEmptyLog) {
  Picture(DataPath, 1800, "005000100002.jpg");  // another camera's
  WriteFile(DataPath + "5/log_7b.005", "cache");
  // Finding nothing still counts as a rebuild: the log is created with no records and the old
  // cache is removed.
  EXPECT_TRUE(ImageLogRebuildCommand(40284));
  EXPECT_TRUE(FileExists(DataPath + "5/log_7.005"));
  EXPECT_EQ(ReadFile(DataPath + "5/log_7.005"), "");
  EXPECT_FALSE(FileExists(DataPath + "5/log_7b.005"));
}

TEST_F(ImageLogRebuild, ProgressEveryThreeHundredImages) {
  // Image 0 is a multiple of 300 too, but gives no text.
  EXPECT_EQ(RebuildProgressText(2, 5, 0), "");
  EXPECT_EQ(RebuildProgressText(2, 5, 299), "");
  EXPECT_EQ(RebuildProgressText(2, 5, 300), "Creating Log_2 (ShoulderView) for set 5 image=00:00:10:00");
  EXPECT_EQ(RebuildProgressText(2, 5, 301), "");
  // 108000 images are 30 * 3600, exactly one hour.
  EXPECT_EQ(RebuildProgressText(1, 12, 108000), "Creating Log_Road for set 12 image=01:00:00:00");
  EXPECT_EQ(RebuildProgressText(5, 5, 600), "Creating Log_5(Left Shoulder View for set 5 image=00:00:20:00");
  EXPECT_EQ(RebuildProgressText(6, 5, 900), "Creating Log_6 (Back View) for set 5 image=00:00:30:00");
  // 349800 is the last multiple of 300 within the probed range up to 350000.
  EXPECT_EQ(RebuildProgressText(7, 5, 349800), "Creating Log_7 (Down View LS) for set 5 image=03:14:20:00");
  EXPECT_EQ(RebuildProgressText(3, 5, 300), "");
}

TEST_F(ImageLogRebuild, OverwriteQuestionForOneCameraOnly) {
  Picture(DataPath, 1800, "005000100002.jpg");
  Picture(DataPath, 1800, "005000100001.jpg");
  WriteFile(DataPath + "5/log_2.005", "old");
  script::Push("PRESS 1");  // set 5
  script::Push("PRESS 2");  // overwrite: no
  // The result is true although the log was kept: it says that the command number was handled, not
  // that a log was written.
  EXPECT_TRUE(ImageLogRebuildCommand(40242));
  EXPECT_EQ(ReadFile(DataPath + "5/log_2.005"), "old");

  // All cameras: the set asked once, no question; the answer left waiting
  // shows that nothing asked for it.
  script::Push("PRESS 1");
  script::Push("PRESS 2");
  EXPECT_TRUE(ImageLogRebuildCommand(40240));
  EXPECT_FALSE(script::Empty());
  script::Clear();
  // The same log that the answer "no" protected above is now replaced without a question.
  EXPECT_EQ(LogImages(DataPath + "5/log_2.005"), (std::vector<int32_t>{1800}));
  EXPECT_EQ(LogImages(DataPath + "5/log_road.005"), (std::vector<int32_t>{1800}));
  for (const char* empty : {"log_5.005", "log_6.005", "log_7.005"})
    EXPECT_EQ(ReadFile(DataPath + "5/" + empty), "") << empty;
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ImageLogRebuild, ReadOnlyLogIsRefusedAndTheOtherCamerasGoOn) {
  Picture(DataPath, 1800, "005000100001.jpg");
  Picture(DataPath, 1800, "005000100002.jpg");
  const std::string roadway = DataPath + "5/log_road.005";
  WriteFile(roadway, "kept");
  // Removes the write permission, which is what the refusal must notice before it touches the
  // content.
  ASSERT_EQ(::chmod(roadway.c_str(), 0444), 0);
  EXPECT_TRUE(ImageLogRebuildCommand(40240));
  EXPECT_EQ(ReadFile(roadway), "kept");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"|ERROR. File " + roadway +
                                               " is READ ONLY. Change Attribute and try again"}));
  EXPECT_EQ(LogImages(DataPath + "5/log_2.005"), (std::vector<int32_t>{1800}));
}

TEST_F(ImageLogRebuild, LeftShoulderFromTheRoadwayFolder) {
  // With mode 1 the folders come from TARVEN32.INI in the data folder, looked up by camera section
  // and three-digit set key.
  PathMode = 1;
  const std::string images = dir.path() + "images/";
  MakeFolder(images);
  Picture(images, 3600, "005000200005.jpg");
  std::string folder = images;
  // The entry ends in a backslash, while the rest of the path keeps its forward slashes.
  folder.back() = '\\';
  // The lookup is a search for the set's key after the section's name, so
  // the roadway section stands first here.
  WriteFile(DataPath + "TARVEN32.INI",
            "[IMAGELOG_ROADWAY]\r\n005=" + folder + "\r\n[IMAGELOG_LEFT_SHOULDER]\r\n004=x\\\r\n");
  // The left shoulder section lists set 4 alone, so the folder comes from the roadway section, and
  // the log is written there beside the pictures.
  EXPECT_TRUE(ImageLogRebuildCommand(40196));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(LogImages(images + "5/log_5.005"), (std::vector<int32_t>{3600}));

  // The rear camera: neither section holds the set.
  WriteFile(DataPath + "TARVEN32.INI", "[IMAGELOG_ROADWAY_BACK]\r\n004=x\\\r\n[IMAGELOG_ROADWAY]\r\n004=x\\\r\n");
  // With set 5 in neither section there is nothing to fall back to, and the message names both
  // places searched.
  EXPECT_TRUE(ImageLogRebuildCommand(40253));
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "|ERROR. Cant find set 5 in [IMAGELOG_ROADWAY_BACK] or [IMAGELOG_ROADWAY] "}));
}

TEST_F(ImageLogRebuild, SetNotFoundIsNotRebuiltFromAnotherFolder) {
  // The camera's folder still names another survey's folder, which holds a
  // log of the same set number. The configuration file does not place the
  // set for camera 2: that log must stay as it is, under all cameras too.
  PathMode = 1;
  const std::string other = dir.path() + "other/";
  MakeFolder(other);
  MakeFolder(other + "5");
  WriteFile(other + "5/log_2.005", "another survey's log");
  // A leftover from earlier work: if the failed lookup were ignored, the rebuild would write into
  // this folder.
  CameraImageFolder[kLogCamera2] = other;
  std::string folder = DataPath;
  folder.back() = '\\';
  WriteFile(DataPath + "TARVEN32.INI", "[IMAGELOG_ROADWAY]\r\n005=" + folder + "\r\n[IMAGELOG_RIGHT_SHOULDER]\r\n");
  Picture(DataPath, 1800, "005000100001.jpg");
  EXPECT_TRUE(ImageLogRebuildCommand(40240));
  EXPECT_EQ(ReadFile(other + "5/log_2.005"), "another survey's log");
  ASSERT_FALSE(Shown().empty());
  // The roadway camera finds its folder and reports nothing, so the first message is the one for
  // camera 2.
  EXPECT_EQ(Shown().front(), "|ERROR. Cant find set 5 in [IMAGELOG_RIGHT_SHOULDER]");
  EXPECT_EQ(LogImages(DataPath + "5/log_road.005"), (std::vector<int32_t>{1800}));
}

TEST_F(ImageLogRebuild, WheelPathAndPanoramaCommandsChangeNothing) {
  WriteFile(DataPath + "5/log_3.005", "three");
  Picture(DataPath, 1800, "005000100003.jpg");
  for (int id : {40193, 40194, 40296}) {
    EXPECT_TRUE(ImageLogRebuildCommand(id)) << id;
    EXPECT_EQ(ImageLogPathSet, 0) << id;
  }
  EXPECT_EQ(ReadFile(DataPath + "5/log_3.005"), "three");
  EXPECT_FALSE(FileExists(DataPath + "5/log_4.005"));
  EXPECT_FALSE(FileExists(DataPath + "5/log_8.005"));
  EXPECT_TRUE(Shown().empty());
  // A number outside the rebuild commands gives false, unlike the three above, which are accepted
  // without doing anything.
  EXPECT_FALSE(ImageLogRebuildCommand(40189));
}

TEST_F(ImageLogRebuild, SetPromptRefusesOutsideOneTo999AndCancelWritesNothing) {
  Picture(DataPath, 1800, "005000100002.jpg");
  struct Case {
    const char* typed;
    const char* message;
  };
  // The nearest values outside the accepted range, one at each end.
  for (const Case& c : {Case{"0", "|ERROR: Invalid set number 0 "}, Case{"1000", "|ERROR: Invalid set number 1000 "}}) {
    script::ClearMessages();
    script::Push(std::string("SET 1252 ") + c.typed);
    script::Push("PRESS 1");
    EXPECT_TRUE(ImageLogRebuildCommand(40242));
    // A refused number ends like a press of Cancel, so the caller stops before it creates a log.
    EXPECT_EQ(DialogCancelled, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{c.message})) << c.typed;
    EXPECT_FALSE(FileExists(DataPath + "5/log_2.005"));
  }
  // Cancel on the prompt of the all-cameras command rebuilds no camera.
  script::Push("PRESS 2");
  EXPECT_TRUE(ImageLogRebuildCommand(40240));
  for (const char* log : {"log_road.005", "log_2.005", "log_5.005", "log_6.005", "log_7.005"})
    EXPECT_FALSE(FileExists(DataPath + "5/" + log)) << log;

  // A valid set is kept for the next prompt.
  MakeFolder(DataPath + "12");
  script::Push("SET 1252 12");
  script::Push("PRESS 1");
  // One press is enough, as set 12 has no log yet to overwrite.
  EXPECT_TRUE(ImageLogRebuildCommand(40242));
  EXPECT_EQ(RebuildSet, 12);
  // The folder carries the plain number, while the extension is padded to three digits.
  EXPECT_TRUE(FileExists(DataPath + "12/log_2.012"));
}

TEST_F(ImageLogRebuild, PrftIndexCommandAsksForTheSetFirst) {
  script::Push("PRESS 2");
  // This goes through the general log command handler, where a cancelled prompt must also leave no
  // index file behind.
  EXPECT_TRUE(ImageLogCommand(40351));
  EXPECT_EQ(DialogCancelled, 1);
  EXPECT_FALSE(FileExists(DataPath + "5/image_prft.005"));
  EXPECT_TRUE(Shown().empty());
}
