// The creation of the funkeys files from synthetic raw files of both key
// layouts, its checks, the road location of the events and the work of a
// tick over a fake clock.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "tables/function_key_creation.h"
#include "tables/function_keys.h"
#include "test_util.h"

#include <cstring>
#include <string>
#include <vector>

using namespace kv;

namespace {

// "options.set" of a van with the key field: the Dunmark layout or the
// standard 16-byte one (no wing lasers, no profile words).
std::string TablesFunctionKeyCreationOptionsSet(bool dunmark) {
  std::string s = "OPTIONSSET\r\nTest Van\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) s += (i ? " 0" : "0");
    s += "\r\n";
  }
  s += "0.0\r\n0 0 0\r\n0\r\n0 0\r\n0.0 0.0\r\nLaser1 1 Laser2 1 Laser3 1 Laser4 0\r\n0.0\r\n";
  s += "WingLasers 0\r\n45.0 45.0\r\n0.0 0.0\r\nAccel 1 Height 1\r\n0\r\nProfileInRecord 0\r\n";
  s += "Gps 1 Gyro 0\r\nFilterL 300.0 FilterR 300.0\r\nKeyflags 1\r\n";
  s += "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\n";
  s += Format("Dunmark %d\r\n", dunmark ? 1 : 0);
  s += "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\n";
  s += "INOLaser 0\r\nLinescan 0\r\nCenterLaser 1\r\n360Camera 0\r\n";
  s += "DropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";
  return s;
}

constexpr int32_t kFirstImage = 1000;

int64_t FakeNow = 0;
int64_t FakeStep = 0;
int TimerStarts = 0;
bool FakeStart() {
  ++TimerStarts;
  return true;
}
void FakeStop() {}
int64_t TablesFunctionKeyCreationFakeClock() {
  const int64_t now = FakeNow;
  FakeNow += FakeStep;
  return now;
}

class FunctionKeyCreationTest : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedSetPath_ = SetPath;
    savedDataPath_ = DataPath;
    SetPath = DataPath = dir_.path();
    MakeFolder(dir_.path() + "1");
    FunctionKeyCreationScheduler = {FakeStart, FakeStop, TablesFunctionKeyCreationFakeClock};
    RestoreStandardRawFileFormat();  // "PRFT" files, no layout of the user's
    FakeNow = 0;
    FakeStep = 0;
    TimerStarts = 0;
    // One record of set 1 over images 1000..2000, 132 inches an image.
    RoadSectionCount = 1;
    RoadSectionRecord& r = RoadSectionTable[0];
    r = RoadSectionRecord{};
    r.Set = 1;
    r.StartImage = kFirstImage;
    r.EndImage = 2000;
    r.Di = 3;
    r.Co = 250;  // -6 as a signed byte
    std::strcpy(r.Road.data(), "US 50");
    r.DD = 'I';
    r.FRfPost = 10.0f;
    r.TRfPost = 11.0f;
    r.FDiPost = 20.0f;
    r.TDiPost = 21.0f;
    r.DmiCalibration = 24.0f;  // 2 feet per raw record
    CollectDatabaseSets();
    CurrentSet = 1;
    ImageDistanceTable.assign(1001, ImageDistanceEntry{});
    for (int32_t i = 0; i <= 1000; ++i) ImageDistanceTable[size_t(i)] = {kFirstImage + i, i * 132};
    ImageDistanceCount = 1001;
    savedPostMode_ = ReferencePostMode;
    ReferencePostMode = 0;  // the second milepoint pair unless a test asks
    CancelRequested = 0;
  }
  void TearDown() override {
    FunctionKeyCreationScheduler = DefaultFunctionKeyScheduler();
    FunctionKeyCreation = FunctionKeyCreationState{};
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    DatabaseSetTableCount = 0;
    CurrentSet = 0;
    ImageDistanceCount = 0;
    ReferencePostMode = savedPostMode_;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    CloseProgress();
    SetPath = savedSetPath_;
    DataPath = savedDataPath_;
    ScriptedTest::TearDown();
  }

  // A raw file of set 1 whose record i has image kFirstImage + first + i
  // and the key value key(i) in its layout.
  template <class Key>
  void WriteRaw(bool dunmark, int number, int32_t first, int records, Key key) {
    const int bytes = dunmark ? 56 : 16;
    std::string data(size_t(bytes * records), '\0');
    for (int i = 0; i < records; ++i) {
      auto* p = reinterpret_cast<uint8_t*>(data.data()) + size_t(i * bytes);
      le::PutI32(p, dunmark ? 20 : 8, kFirstImage + first + i);
      if (dunmark) le::PutI32(p, 52, key(first + i));
      else p[15] = uint8_t(key(first + i));
    }
    kvtest::WriteFile(dir_.path() + Format("1/PRFT%04d.001", number), data);
  }
  void Van(bool dunmark) { kvtest::WriteFile(dir_.path() + "1/options.set", TablesFunctionKeyCreationOptionsSet(dunmark)); }
  // Runs the job to its end.
  void RunJob() {
    ASSERT_EQ(StartFunctionKeyCreation(), 0);
    for (int tick = 0; tick < 100 && FunctionKeyCreation.running == 1; ++tick) FunctionKeyCreationStep();
    EXPECT_EQ(FunctionKeyCreation.running, 0);
  }
  std::string Funkeys() const { return kvtest::ReadFile(dir_.path() + "1/funkeys.001"); }

  kvtest::TempDir dir_;
  std::string savedSetPath_, savedDataPath_;
  kvtest::Restore<std::vector<ImageDistanceEntry>> images_{ImageDistanceTable};
  int32_t savedPostMode_ = 0;
};

TEST_F(FunctionKeyCreationTest, AHeldBitMakesOneEventFromItsFirstImageToTheRecordThatEndsIt) {
  Van(true);
  WriteRaw(true, 0, 0, 40, [](int i) { return i >= 10 && i <= 19 ? 0x4 : 0x1; });  // 0x1 makes no event
  ReferencePostMode = 1;
  RunJob();
  // Key 3 from record 10 to record 20: 10 records of 2 feet.
  EXPECT_EQ(Funkeys(), "!1!3!1010!1020!240.000000!3!-6!US 50!I!10.020833!\r\n");
  // The second milepoint pair.
  ReferencePostMode = 0;
  RunJob();
  EXPECT_EQ(Funkeys(), "!1!3!1010!1020!240.000000!3!-6!US 50!I!20.020833!\r\n");
  // And the table reads what the job wrote.
  FunctionKeyDbTable.clear();
  ASSERT_EQ(LoadFunctionKeyFile(0, dir_.path() + "1/funkeys.001"), 0);
  ASSERT_EQ(FunctionKeyDbTable.size(), 1u);
  EXPECT_EQ(FunctionKeyDbTable[0].length, 240);
  FunctionKeyDbTable.clear();
}

TEST_F(FunctionKeyCreationTest, EventsRunOnAcrossRawFilesButNotPastTheSetsEnd) {
  Van(true);
  // Key 2 held over the seam of files 0 and 1; key 9 held to the last record.
  auto keys = [](int i) { return (i >= 15 && i < 25 ? 0x2 : 0) | (i >= 30 ? 0x100 : 0); };
  WriteRaw(true, 0, 0, 20, keys);
  WriteRaw(true, 1, 20, 20, keys);
  RunJob();
  EXPECT_EQ(Funkeys(), "!1!2!1015!1025!240.000000!3!-6!US 50!I!20.031250!\r\n");
}

TEST_F(FunctionKeyCreationTest, TheSingleKeyByteStartsOneKeyAtATime) {
  struct Case {
    const char* name;
    std::vector<int> bytes;  // from record 5 on, then 0
    std::string expected;
  };
  const Case cases[] = {
      {"byte 8 is key 4", {8, 8, 8}, "!1!4!1005!1008!72.000000!3!-6!US 50!I!20.010417!\r\n"},
      {"a change while held changes nothing", {16, 2, 2}, "!1!5!1005!1008!72.000000!3!-6!US 50!I!20.010417!\r\n"},
      {"byte 3 starts nothing", {3, 3, 3}, ""},
  };
  Van(false);
  for (const Case& c : cases) {
    WriteRaw(false, 0, 0, 20, [&](int i) { return i >= 5 && i < 8 ? c.bytes[size_t(i - 5)] : 0; });
    RunJob();
    EXPECT_EQ(Funkeys(), c.expected) << c.name;
  }
}

TEST_F(FunctionKeyCreationTest, TheChecksOfTheDatabaseStartNothing) {
  DatabaseSetTableCount = 0;
  EXPECT_EQ(StartFunctionKeyCreation(), 1);
  RoadSectionTable[0].DmiCalibration = 0.0f;
  CollectDatabaseSets();
  EXPECT_EQ(StartFunctionKeyCreation(), 1);
  EXPECT_EQ(TimerStarts, 0);
  EXPECT_EQ(script::Messages(), (std::vector<std::string>{"|ERROR. Zero sets in database",
                                                          "|ERROR. Invalid DMI Sampling Interval in DB"}));
}

TEST_F(FunctionKeyCreationTest, ATickTakesFilesUntilItsTimeIsSpent) {
  Van(true);
  for (int n = 0; n < 5; ++n) WriteRaw(true, n, n * 10, 10, [](int i) { return i >= 3 && i < 43 ? 0x8 : 0; });
  FakeStep = 10;  // every reading of the clock 10 ms later
  ASSERT_EQ(StartFunctionKeyCreation(), 0);
  EXPECT_EQ(TimerStarts, 1);
  EXPECT_EQ(FunctionKeyCreationStep(), 0);
  // 10, 20, 30 ms after the start: three files, then the timer again.
  EXPECT_EQ(FunctionKeyCreation.fileIndex, 3);
  EXPECT_EQ(TimerStarts, 2);
  // The two files left, and with time to spare the end of the sets.
  EXPECT_EQ(FunctionKeyCreationStep(), 1);
  EXPECT_EQ(FunctionKeyCreation.setIndex, 1);
  EXPECT_EQ(TimerStarts, 2);
  EXPECT_EQ(Funkeys(), "!1!4!1003!1043!960.000000!3!-6!US 50!I!20.006250!\r\n");
}

TEST_F(FunctionKeyCreationTest, ACancelEndsTheJobAtTheNextTick) {
  Van(true);
  WriteRaw(true, 0, 0, 10, [](int) { return 0; });
  ASSERT_EQ(StartFunctionKeyCreation(), 0);
  CancelRequested = 1;
  EXPECT_EQ(FunctionKeyCreationStep(), 1);
  EXPECT_EQ(CancelRequested, 0);
  EXPECT_EQ(FunctionKeyCreation.running, 0);
  EXPECT_FALSE(FileExists(dir_.path() + "1/funkeys.001"));
}

TEST_F(FunctionKeyCreationTest, TheCommandAsksFirst) {
  script::Push("PRESS 2");  // Cancel in "Create FKey Files ?"
  CreateFunctionKeyFilesCommand();
  EXPECT_EQ(TimerStarts, 0);
}

// The program's own timer: the next tick follows at once, the tick's
// budget being the only pause of the job.
TEST(FunctionKeyCreationTimer, TheNextTickFollowsAtOnce) {
  const FunctionKeyScheduler scheduler = DefaultFunctionKeyScheduler();
  ASSERT_TRUE(scheduler.startTimer());
  EXPECT_EQ(TimerInterval(MainWindowHandle, 12), 0);
  scheduler.stopTimer();
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 12));
}

}  // namespace
