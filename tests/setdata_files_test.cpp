// The set files and their rebuilds on generated set folders: raw profile
// files, the image-distance, speed and event-key rebuilds, the GPS,
// heading and GPS quality files, the gyro files and curves, detours, the
// raw-file checks and index, the status sample files and the van options.
#include "app/batch.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "sensors/raw_format.h"
#include "sensors/steady_files.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/partial_read.h"
#include "test_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include <vector>

using namespace kv;

namespace {

struct DunmarkRecord {
  int32_t image;
  int speed = 0;
  int32_t keys = 0;
};

// "options.set" in its positional layout, with the values that matter here.
std::string SetdataFilesOptionsSet(int keyflags, int dunmark, int wing = 0, int profile = 0, const char* keyWord = "Keyflags") {
  std::string s = "OPTIONSSET\r\nVan One Two Three\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) s += "0 ";
    s += "\r\n";
  }
  s += "0.0\r\n0 0 0\r\n7\r\n0 0\r\n0.0 0.0\r\nA 1 B 1 C 1 D 1\r\n0.0\r\n";
  s += Format("WingLasers %d\r\n30.0 40.0\r\n1.5 2.5\r\nE 1 F 1\r\n0\r\nProfileInRecord %d\r\n", wing, profile);
  s += "G 1 H 1\r\nI 1.0 J 1.0\r\n";
  s += Format("%s %d\r\n", keyWord, keyflags);
  s += "K 1.0 L 1.0 M 1.0 N 1.0 O 1.0 P 1.0 Q 1.0\r\n";
  s += Format("Dunmark %d\r\nLaserInchPerBit 0.1 0.2 0.3 0.4 0.5\r\n", dunmark);
  s += "INOLaser 0\r\nLinescan 1\r\nCenterLaser 0\r\n360Camera 0\r\nDropoffLaser 0\r\nVerticalLaser 0\r\n"
       "MacroTexture 0\r\ni3d_camera 2\r\n";
  return s;
}

class SetFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    SetPath = dir_.path();
    PathMode = 0;
    QuietSetLoad = 1;
    RebuildDistanceFlag = 0;
    AllSetsFlag = 0;
    BatchState = 0;
    DmiWarningCount = 0;
    RawFileLayout.userLayout = 0;
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 1;
    RoadSectionTable[0].DmiCalibration = 2.0f;  // inches per raw record
    SetLookupResults = SetLookupResultValues{};
    ::mkdir((dir_.path() + "1").c_str(), 0777);
  }
  void TearDown() override {
    ImageDistanceCount = VehicleSpeedCount = FunctionKeyCount = 0;
    GpsCount = HeadingCount = GpsDopCount = GyroCount = DetourCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    QuietSetLoad = 0;
    RebuildDistanceFlag = 0;
    BatchState = 0;
    CurrentSet = 0;
    MetricUnits = 0;
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  std::string Folder() const { return dir_.path() + "1/"; }
  void Write(const std::string& name, const std::string& bytes) const { kvtest::WriteFile(Folder() + name, bytes); }
  std::string Read(const std::string& name) const { return kvtest::ReadFile(Folder() + name); }
  bool Exists(const std::string& name) const { return FileExists(Folder() + name); }

  // A raw profile file in the plain 12-byte layout (image number at byte 8).
  void WriteRaw(int number, const std::vector<int32_t>& images) const {
    std::string bytes(images.size() * 12, '\0');
    for (size_t i = 0; i < images.size(); ++i)
      le::PutI32(reinterpret_cast<uint8_t*>(bytes.data()), i * 12 + 8, images[i]);
    Write(Format("PRFT%04d.001", number), bytes);
  }
  // A raw profile file in the 56-byte Dunmark layout.
  void WriteDunmark(int number, const std::vector<DunmarkRecord>& records) const {
    std::string bytes(records.size() * 56, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < records.size(); ++i) {
      le::PutI32(p, i * 56 + 20, records[i].image);
      p[i * 56 + 40] = uint8_t(int8_t(records[i].speed));
      le::PutI32(p, i * 56 + 52, records[i].keys);
    }
    Write(Format("PRFT%04d.001", number), bytes);
  }
  static std::vector<int32_t> Images(int32_t from, int32_t to, int perImage = 1) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
      for (int k = 0; k < perImage; ++k) v.push_back(i);
    return v;
  }
  static std::vector<ImageDistanceEntry> Table() {
    return std::vector<ImageDistanceEntry>(ImageDistanceTable.begin(), ImageDistanceTable.begin() + ImageDistanceCount);
  }

  kvtest::TempDir dir_;
};

// --- Image-distance rebuild.

TEST_F(SetFiles, RebuildWalksEveryRecordOfASmallSet) {
  WriteRaw(0, Images(100, 104, 2));
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  // Stride 1, two inches a record: the first entry carries one stride.
  std::vector<ImageDistanceEntry> expected = {{100, 2}, {101, 6}, {102, 10}, {103, 14}, {104, 18}};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(Read("IMAGEDIS.001"), "100 2\r\n101 6\r\n102 10\r\n103 14\r\n104 18\r\n");
}

TEST_F(SetFiles, StrideRuleKeepsTheTableWithinItsCapacity) {
  // 270002 records: stride 270002 / 90000 + 1 = 4.
  std::vector<int32_t> images;
  for (int32_t k = 0; k < 270002; ++k) images.push_back(1000 + k / 3);
  WriteRaw(0, images);
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  ASSERT_GT(ImageDistanceCount, 0);
  EXPECT_EQ(ImageDistanceTable[0].image, 1000);
  EXPECT_EQ(ImageDistanceTable[0].distance, 8);  // stride x inches per record
  EXPECT_EQ(ImageDistanceTable[1].image, 1001);  // record 4
  EXPECT_EQ(ImageDistanceTable[1].distance, 16);
  // Record 270000 is the last one the stride reaches; the file's last
  // record, reached past the stride, is entered even with the same image,
  // one record's inches further.
  const ImageDistanceEntry& last = ImageDistanceTable[size_t(ImageDistanceCount - 1)];
  const ImageDistanceEntry& before = ImageDistanceTable[size_t(ImageDistanceCount - 2)];
  EXPECT_EQ(before.image, 1000 + 270000 / 3);
  EXPECT_EQ(last.image, 1000 + 270001 / 3);
  EXPECT_EQ(last.distance, before.distance + 2);
  EXPECT_LE(ImageDistanceCount, ImageDistanceCapacity);
}

TEST_F(SetFiles, GapsBetweenFilesBecomeBreaksThatSurviveAReload) {
  WriteRaw(0, Images(100, 199));
  WriteRaw(1, Images(299, 310));  // 100 frames above: no break
  WriteRaw(2, Images(411, 420));  // 101 frames above: a break
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  std::vector<ImageDistanceEntry> t = Table();
  int breaks = 0;
  for (const ImageDistanceEntry& e : t) breaks += IsBreakEntry(e) ? 1 : 0;
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(DistanceBetweenImages(150, 305), 0);
  EXPECT_EQ(DistanceBetweenImages(150, 415), 2);
  EXPECT_EQ(SetLookupResults.LastImageBeforeBreak, 310);
  EXPECT_NE(Read("IMAGEDIS.001").find("\r\n-1 -1\r\n"), std::string::npos);
  // Read back from the file the break is still there.
  ImageDistanceCount = 0;
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(Table(), t);
  EXPECT_EQ(DistanceBetweenImages(150, 415), 2);
  EXPECT_EQ(FindImageAtOffset(305, 300), 3);
}

TEST_F(SetFiles, DetourRangesAreLeftOutOfTheDistance) {
  WriteRaw(0, Images(100, 110));
  Write("detours.001", "00:00:03:14 00:00:03:17\r\n");  // images 104..107
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  std::vector<ImageDistanceEntry> expected = {{100, 2}, {101, 4}, {102, 6}, {103, 8}, {108, 8}, {109, 10}, {110, 12}};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(DetourCount, 1);
  EXPECT_EQ(IsImageInDetour(104), 1);
  EXPECT_EQ(IsImageInDetour(107), 1);
  EXPECT_EQ(IsImageInDetour(108), 0);
}

TEST_F(SetFiles, DetourFileKeepsAtMostNineteenRanges) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += TimeCodeOf(i * 100) + " " + TimeCodeOf(i * 100 + 10) + "\r\n";
  Write("DETOURS.001", text);
  LoadDetours(1);
  EXPECT_EQ(DetourCount, 19);
}

TEST_F(SetFiles, StaleFileIsRebuiltAndItsSpeedAndKeyFilesDeleted) {
  WriteRaw(0, Images(100, 110));
  WriteRaw(1, Images(1310, 1311));  // last raw image 1311
  Write("imagedis.001", "100 5\r\n111 50\r\n");  // 1200 frames away: kept
  Write("vanspeed.001", "100 40\r\n");
  Write("FUNKEYXP.001", "00:00:00:00 00:00:01:00 2\r\n");
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(ImageDistanceCount, 2);
  EXPECT_TRUE(Exists("vanspeed.001"));
  Write("imagedis.001", "100 5\r\n110 50\r\n");  // 1201 frames away: rebuilt
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_GT(ImageDistanceCount, 2);
  EXPECT_FALSE(Exists("vanspeed.001"));
  EXPECT_FALSE(Exists("FUNKEYXP.001"));
}

// An update selects each set again for every summary: in a steady run the
// check of the table against the last raw image walks a set's raw files at
// the set's first load only, and a raw file that came meanwhile is seen by
// the first load after the run, or in the next run.
TEST_F(SetFiles, AStaleCheckWalksTheRawFilesOnceInASteadyRun) {
  for (bool nextRun : {false, true}) {
    SCOPED_TRACE(nextRun ? "in the next run" : "after the run");
    ::unlink((Folder() + "PRFT0001.001").c_str());
    WriteRaw(0, Images(100, 110));
    Write("imagedis.001", "100 5\r\n110 50\r\n");
    {
      const SteadySensorFiles steady;
      EXPECT_EQ(LoadImageDistanceData(1), 0);
      EXPECT_EQ(ImageDistanceCount, 2);
      WriteRaw(1, Images(1400, 1401));  // 1291 frames past the table's last image
      EXPECT_EQ(LoadImageDistanceData(1), 0);
      EXPECT_EQ(ImageDistanceCount, 2);  // the run's walk stands
    }
    if (nextRun) BeginSteadySensorFiles();
    EXPECT_EQ(LoadImageDistanceData(1), 0);
    if (nextRun) EndSteadySensorFiles();
    ASSERT_GT(ImageDistanceCount, 2);  // rebuilt
    EXPECT_EQ(ImageDistanceTable[size_t(ImageDistanceCount - 1)].image, 1401);
  }
}

TEST_F(SetFiles, RebuiltFileIsReadBackWhateverTheCaseOfItsName) {
  WriteRaw(0, Images(100, 104));
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  ASSERT_TRUE(Exists("IMAGEDIS.001"));
  EXPECT_FALSE(Exists("imagedis.001"));
  // The reader opens "imagedis.001": the rebuilt file is what it reads.
  Write("IMAGEDIS.001", "100 7\r\n104 70\r\n");
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  std::vector<ImageDistanceEntry> expected = {{100, 7}, {104, 70}};
  EXPECT_EQ(Table(), expected);
  // A rebuild request writes over the file of the other spelling.
  RebuildDistanceFlag = 1;
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(RebuildDistanceFlag, 0);  // cleared outside a run over all sets
  EXPECT_EQ(Read("IMAGEDIS.001").substr(0, 6), "100 2\r");
}

TEST_F(SetFiles, FileLinesOutsideTheImageRangeAreSkipped) {
  Write("imagedis.001", "-1 -1\r\n400000 5\r\n-1 -1\r\n");  // nothing usable: rebuilt
  WriteRaw(0, Images(100, 101));
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(ImageDistanceTable[0].image, 100);
  Write("imagedis.001", "324001 1\r\n50 10\r\n60 20\r\nx y\r\n70 30\r\n");
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  std::vector<ImageDistanceEntry> expected = {{50, 10}, {60, 20}};  // a line without numbers ends it
  EXPECT_EQ(Table(), expected);
}

TEST_F(SetFiles, MissingFileNumbersEndTheWalkAfterFifty) {
  WriteRaw(0, Images(100, 101));
  WriteRaw(51, Images(150, 151));  // 50 missing numbers between (1..50)
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(ImageDistanceTable[size_t(ImageDistanceCount - 1)].image, 101);
  WriteRaw(50, Images(140, 141));  // 49 missing numbers between
  RebuildDistanceFlag = 1;
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(ImageDistanceTable[size_t(ImageDistanceCount - 1)].image, 151);
}

TEST_F(SetFiles, SetsThatYieldNoEntries) {
  EXPECT_EQ(LoadImageDistanceData(1), 1);  // no raw file
  EXPECT_EQ(ImageDistanceCount, 0);
  WriteRaw(0, Images(30000, 30005));
  EXPECT_EQ(LoadImageDistanceData(1), 1);
  ImageDistanceCount = 3;
  EXPECT_EQ(LoadImageDistanceData(0), 0);
  EXPECT_EQ(ImageDistanceCount, 0);
}

TEST_F(SetFiles, NoDistanceCalibrationIsAFailureReportedEachTime) {
  WriteRaw(0, Images(100, 104));
  RoadSectionTable[0].DmiCalibration = 0.0f;
  EXPECT_EQ(LoadImageDistanceData(1), 1);
  EXPECT_EQ(ImageDistanceCount, 0);
  EXPECT_EQ(LoadImageDistanceData(1), 1);
  ASSERT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(script::Messages()[1], "|ERROR. DMI Calibration is zero for all records of set number 1.");
  EXPECT_FALSE(Exists("IMAGEDIS.001"));
  // In a batch run it goes to the batch log.
  kvtest::TempDir drive;
  SetDriveFolder('C', drive.path());
  BatchState = 1;
  EXPECT_EQ(LoadImageDistanceData(1), 1);
  EXPECT_EQ(script::Messages().size(), 2u);
  EXPECT_EQ(kvtest::ReadFile(drive.path() + "batch.rep"),
            "ERROR. DMI Calibration is zero for all records of set number 1.\r\n");
}

TEST_F(SetFiles, PrftIndexFile) {
  WriteRaw(0, Images(100, 110));
  WriteRaw(1, Images(120, 130));
  WriteRaw(3, {140, 135});  // the last image below the first
  Write("PRFT0004.001", std::string(5, '\0'));
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  EXPECT_EQ(WritePrftIndexFileOfLoadedSet(1), 0);
  const std::string text = Read("image_prft.001");
  EXPECT_EQ(text.substr(0, 40), "PRFTFile,StartImage,EndImage,Distance(ft");
  EXPECT_NE(text.find("\r\n0,00:00:03:10,00:00:03:20,1\r\n"), std::string::npos);  // 20 records x 2 in
  EXPECT_NE(text.find("\r\n3,00:00:04:20,00:00:04:15,NA\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n4,NA,NA,NA\r\n"), std::string::npos);
}

TEST_F(SetFiles, RawFileChecksForTheDayReport) {
  std::vector<int32_t> images = Images(100, 110);
  images.push_back(161);  // +51
  images.push_back(211);  // +50
  images.push_back(20);   // backward
  for (int i = 0; i < 101; ++i) images.push_back(0);
  images.push_back(300);
  for (int i = 0; i < 100; ++i) images.push_back(0);
  images.push_back(310);
  WriteRaw(0, images);
  std::vector<int32_t> zeros(150, 0);
  WriteRaw(1, zeros);
  const std::string reportPath = dir_.path() + "day.rep";
  FILE* report = std::fopen(reportPath.c_str(), "wb");
  EXPECT_EQ(CheckPrftImageContinuity(report, 1, dir_.path()), 0);
  EXPECT_EQ(CheckPrftZeroImages(report, 1, dir_.path()), 0);
  std::fclose(report);
  const std::string text = kvtest::ReadFile(reportPath);
  EXPECT_NE(text.find("S=1 PRFT0000 (12 B/Rec ImageStart@byte 8) Image=110 (00:00:03:20) to 161 (00:00:05:11) Dif=51 \r"),
            std::string::npos);
  EXPECT_EQ(text.find("Dif=50"), std::string::npos);
  EXPECT_NE(text.find("From rec 14(00:00:00:20) to rec 115(00:00:10:00)\r"), std::string::npos);
  EXPECT_EQ(text.find("From rec 116"), std::string::npos);  // exactly 100 records
  EXPECT_NE(text.find("Invalid Image Numb=0. Set=1  File=" + dir_.path() +
                      "1/PRFT0001.001 From rec 0(Start of file) to rec 150(end of file) \r"),
            std::string::npos);
}

// --- Van options.

TEST_F(SetFiles, VanOptionsSelectTheRecordLayout) {
  EXPECT_EQ(LoadSetVanOptions(1), 1);  // no options.set: the plain layout
  EXPECT_EQ(RawRecordBytes(), 12);
  EXPECT_EQ(RawImageStart(), 8);
  EXPECT_DOUBLE_EQ(SetVanOptions.FeetPerSample, 2.0 / 12.0);
  Write("options.set", SetdataFilesOptionsSet(1, 0, 1, 2, "keyflags"));
  EXPECT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(SetVanOptions.Keyflags, 1);  // the key in another case
  EXPECT_EQ(RawRecordBytes(), 36);
  EXPECT_EQ(RawFileFormat.ProfileOffset, 16);
  EXPECT_EQ(RawFileFormat.KeyOffset, 32);
  EXPECT_EQ(SetVanOptions.CentreCountOffset, 7);
  EXPECT_DOUBLE_EQ(SetVanOptions.WingAngleRwp, 40.0);
  EXPECT_EQ(SetVanOptions.Linescan, 1);
  EXPECT_EQ(SetVanOptions.CenterLaser, 0);
  EXPECT_EQ(SetVanOptions.Camera3d, 2);
  Write("options.set", SetdataFilesOptionsSet(0, 1));
  EXPECT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(RawRecordBytes(), 56);
  EXPECT_EQ(RawImageStart(), 20);
  EXPECT_EQ(RawSpeedStart(), 40);
  EXPECT_EQ(RawKeyBitsStart(), 52);
  EXPECT_DOUBLE_EQ(SetVanOptions.LaserInchPerBit[4], 0.5);
  Write("options.set", "OPTIONSSETX\r\n");
  EXPECT_EQ(LoadSetVanOptions(1), 1);  // a Dunmark set before does not carry over
  EXPECT_EQ(RawRecordBytes(), 12);
  EXPECT_EQ(SetVanOptions.DunmarkLayout, 0);
  // The user's own layout stays in force.
  RawFileLayout.userLayout = 1;
  RawRecordBytes() = 99;
  EXPECT_EQ(LoadSetVanOptions(1), 0);
  EXPECT_EQ(RawRecordBytes(), 99);
  RawFileLayout.userLayout = 0;
}

TEST_F(SetFiles, MissingDmiCalibrationMessageOnTheSixthTry) {
  RoadSectionTable[0].Set = 5;
  for (int i = 0; i < 7; ++i) LoadSetVanOptions(1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant find DMI calibration for set 1");
  EXPECT_EQ(DmiWarningCount, 7);
}

// --- Speed and event keys from raw records.

TEST_F(SetFiles, SpeedAndEventKeysFromRawBits) {
  Write("options.set", SetdataFilesOptionsSet(1, 1));
  std::vector<DunmarkRecord> records;
  for (int32_t image = 1000; image < 1100; ++image) {
    int32_t keys = 0;
    if (image >= 1010 && image < 1050) keys |= 2;     // key 2 from 1010, off at 1050
    if (image >= 1020 && image < 1030) keys |= 256;   // key 9
    if (image >= 1090) keys |= 4;                     // key 3, still on at the end
    keys |= 1;                                        // bit 0 makes no event
    records.push_back({image, image == 1000 ? -3 : (image == 1001 ? 4 : 5 + (image % 2)), keys});
  }
  WriteDunmark(0, records);
  EXPECT_EQ(LoadImageDistanceData(1), 0);
  ASSERT_GT(VehicleSpeedCount, 3);
  EXPECT_EQ(VehicleSpeedTable[0].image, 1000);
  EXPECT_EQ(VehicleSpeedTable[0].speed, -3);  // (-3 + -3) / 2
  EXPECT_EQ(VehicleSpeedTable[1].speed, 0);   // (4 + -3) / 2 toward zero
  EXPECT_EQ(VehicleSpeedTable[3].speed, 5);   // (6 + 5) / 2
  ASSERT_EQ(FunctionKeyCount, 2);
  EXPECT_EQ(FunctionKeyTable[0].start, 1020);
  EXPECT_EQ(FunctionKeyTable[0].end, 1030);
  EXPECT_EQ(FunctionKeyTable[0].key, 9);
  EXPECT_EQ(FunctionKeyTable[1].start, 1010);
  EXPECT_EQ(FunctionKeyTable[1].end, 1050);
  EXPECT_EQ(FunctionKeyTable[1].key, 2);
  EXPECT_EQ(Read("funkeyxp.001"), "00:00:34:00 00:00:34:10 9\r\n00:00:33:20 00:00:35:00 2\r\n");
  EXPECT_TRUE(Exists("VANSPEED.001"));
  // Read back from their files.
  VehicleSpeedCount = FunctionKeyCount = 0;
  EXPECT_EQ(LoadVehicleSpeed(1), 0);
  EXPECT_EQ(VehicleSpeedTable[1].speed, 0);
  EXPECT_EQ(FunctionKeyCount, 2);
}

TEST_F(SetFiles, EventKeyFileLinesAndTheTableLimit) {
  Write("options.set", SetdataFilesOptionsSet(1, 1));
  Write("funkeyxp.001", "00:00:01:00 00:00:02:00 3\r\n04:00:00:00 04:00:01:00 2\r\n00:00:01:00 00:00:02:30 2\r\nbad\r\n");
  EXPECT_EQ(LoadFunctionKeys(1), 0);
  ASSERT_EQ(FunctionKeyCount, 1);
  EXPECT_EQ(FunctionKeyTable[0].start, 30);
  // A rebuild with 651 presses of key 2: the 651st is not stored.
  std::vector<DunmarkRecord> records;
  for (int32_t i = 0; i < 651; ++i) {
    records.push_back({1000 + 2 * i, 50, 2});
    records.push_back({1001 + 2 * i, 50, 0});
  }
  records.push_back({400000, 50, 2});  // ends the reading of the file
  records.push_back({400001, 50, 0});
  WriteDunmark(0, records);
  RebuildDistanceFlag = 1;
  EXPECT_EQ(LoadFunctionKeys(1), 1);
  EXPECT_EQ(FunctionKeyCount, 650);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|WARNING. Function Key Memory Full for set 1");
}

// The event-key file holds the events of every key the van has, F1 to
// F12 (keys 1 to 12), whichever way they were made: each is listed at its
// images. A line the format does not read, or with a key the van has not,
// is passed over and the file is noted as read in part.
TEST_F(SetFiles, EventKeyFileKeepsEveryKeyFromF1ToF12) {
  Write("funkeyxp.001",
        "00:00:01:00 00:00:02:00 1\r\n00:00:01:00 00:00:02:00 10\r\n00:00:01:00 00:00:02:00 13\r\n"
        "00:00:01:00 00:00:02:00 11\r\n00:00:01:00 00:00:02:00 0\r\n00:00:01:10 00:00:01:20 12\r\n"
        "00:00:01:00 00:00:02:00 2\r\n00:00:01:00 00:00:02:00 9\r\n");
  const std::string path = Folder() + "funkeyxp.001";
  StartErrorLog();
  EXPECT_EQ(LoadFunctionKeys(1), 0);
  ASSERT_EQ(FunctionKeyCount, 6);
  const int32_t keys[] = {1, 10, 11, 12, 2, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FunctionKeyTable[size_t(i)].key, keys[i]) << i;
  EXPECT_EQ(FunctionKeyTable[3].start, 40);
  EXPECT_EQ(ListFunctionKeysAtImage(45), 6);
  const int32_t listed[] = {0, 9, 10, 11, 1, 8};  // 0 = F1 ... 11 = F12
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ActiveKeyList[size_t(i)], listed[i]) << i;
  EXPECT_EQ(ListFunctionKeysAtImage(31), 5);  // F12 went on at 40
  EXPECT_TRUE(WasReadInPart(path));
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(path + " was read only in part: line 3"),
            std::string::npos);
  // A file read whole is not noted.
  Write("funkeyxp.001", "00:00:01:00 00:00:02:00 12\r\n\r\n");
  EXPECT_EQ(LoadFunctionKeys(1), 0);
  EXPECT_EQ(FunctionKeyCount, 1);
  EXPECT_FALSE(WasReadInPart(path));
}

TEST_F(SetFiles, EventKeyExportQuotesFieldsWithTheDelimiter) {
  ImageDistanceCount = 0;
  ImageDistanceTable[0] = {1000, 0};
  ImageDistanceTable[1] = {2000, 120000};
  ImageDistanceCount = 2;
  CurrentSet = 1;
  RoadSectionRecord& r = RoadSectionTable[0];
  r.StartImage = 1000;
  r.EndImage = 1500;
  r.FDiPost = 2.0f;
  r.TDiPost = 3.0f;
  r.DD = 'I';
  SetTextMember(r.Road, "Main St, North");
  CurrentRecord = SelectionEndRecord = 0;
  FunctionKeyTable[0] = {900, 1100, 2};   // covers the record's start
  FunctionKeyTable[1] = {1200, 1300, 3};  // inside
  FunctionKeyTable[2] = {100, 200, 4};    // before the record: no line
  FunctionKeyCount = 3;
  // Key 2 is named, key 3 is not (whatever names an earlier test left).
  const std::array<std::string, 8> saved = FunctionKeyNames;
  FunctionKeyNames = {};
  FunctionKeyNames[0] = "Bridge, deck";
  FileDialogPath = dir_.path() + "keys.csv";
  script::Push("ANSWER YES");
  EXPECT_EQ(ExportFunctionKeyCsv(), 0);
  FunctionKeyNames = saved;
  const std::string text = kvtest::ReadFile(FileDialogPath);
  EXPECT_EQ(text,
            "Key,KeyName,Road,Dir,Set,StartImage,EndImage,Start(ft),End(ft),Length(ft),Start(mi),End(mi),"
            "StartLat,StartLon,EndLat,EndLon\r\n"
            "F2,\"Bridge, deck\",\"Main St, North\",I,1,00:00:33:10,00:00:36:20,0,1000,1000,2.000,2.189,"
            "  +0.0000000,  +0.0000000,  +0.0000000,  +0.0000000\r\n"
            "F3,NA,\"Main St, North\",I,1,00:00:40:00,00:00:43:10,2000,3000,1000,2.379,2.568,"
            "  +0.0000000,  +0.0000000,  +0.0000000,  +0.0000000\r\n");
  script::Push("ANSWER NO");
  EXPECT_EQ(ExportFunctionKeyCsv(), 1);
}

// --- GPS, heading and GPS quality files.

TEST_F(SetFiles, GpsAcceptanceRules) {
  Write("gpsdis.001",
        "File_has_been_edited_for_gaps 0 0 0 0\r\n"
        "1000 38.0 -121.0 10.0 090000.00\r\n"
        "1010 0.05 -121.0 10.0 090001.00\r\n"      // latitude near 0
        "1020 38.0 -0.05 10.0 090001.00\r\n"       // longitude near 0
        "1030 48.5 -121.0 10.0 090001.00\r\n"      // 10.5 degrees away
        "1040 48.0 -121.0 10.0 090001.00\r\n"      // 10 degrees: kept (jump test runs: passes)
        "1040 48.0 -121.0 10.0 090001.00\r\n"      // same image (the jump test does not run)
        "1600 48.0 -121.0 10.0 090001.00\r\n"      // jump test runs: 560 frames, rejected
        "2200 48.0 -121.0 10.0 123456789012\r\n"   // jump test does not run: kept
        "2300 48.0 -121.0 10.0 090002.00\r\n"      // runs: 100 frames, kept
        "0 48.0 -121.0 10.0 090002.00\r\n"
        "500001 48.0 -121.0 10.0 090002.00\r\n"
        "2320 38.0 -121.0\r\n");                    // not whole
  EXPECT_EQ(LoadGpsData(1), 0);
  std::vector<int32_t> images;
  for (int32_t i = 0; i < GpsCount; ++i) images.push_back(GpsTable[size_t(i)].image);
  EXPECT_EQ(images, (std::vector<int32_t>{1000, 1040, 2200, 2300}));
  EXPECT_EQ(GpsTable[2].utcTime, "000000.00");  // a time of 12 characters
  EXPECT_EQ(GpsTable[1].utcTime, "090001.00");
  Write("gpsdis.001", "H 0 0 0 0\r\n1000 0.1 -0.1 1 1\r\n");  // 0.1 itself is kept
  EXPECT_EQ(LoadGpsData(1), 0);
  EXPECT_EQ(GpsCount, 1);
  EXPECT_EQ(LoadGpsData(0), 0);
  EXPECT_EQ(GpsCount, 0);
  RemoveFile(Folder() + "gpsdis.001");
  RemoveFile(Folder() + "heading.001");
  EXPECT_EQ(LoadGpsData(1), 1);
}

TEST_F(SetFiles, HeadingFileRebuiltFromTheGpsFile) {
  Write("gpsdis.001",
        "H 0 0 0 0\r\n"
        "1000 38.0000 -121.0000 10 1\r\n"
        "1010 38.0010 -121.0010 10 1\r\n"   // about 470 ft north-west
        "1020 38.0010 -121.0020 10 1\r\n"   // same latitude: skipped
        "1030 38.0050 -121.0030 10 1\r\n"   // 1470 ft: too far
        "1040 38.0051 -121.0031 10 1\r\n");
  Write("heading.001", "");  // empty: deleted and rebuilt
  EXPECT_EQ(LoadGpsData(1), 0);
  ASSERT_EQ(HeadingCount, 2);
  EXPECT_EQ(HeadingTable[0].image, 1010);
  EXPECT_NEAR(HeadingTable[0].heading, 321.77, 0.05);
  EXPECT_EQ(HeadingTable[1].image, 1040);
  const std::string text = Read("heading.001");
  EXPECT_EQ(text.substr(0, 5), "1010 ");
  // A heading file that ends more than 1000 frames from the GPS is rebuilt.
  Write("heading.001", "10 90.0\r\n20 95.0\r\n");
  EXPECT_EQ(LoadGpsData(1), 0);
  EXPECT_EQ(HeadingTable[0].image, 1010);
  Write("heading.001", "1000 90.0\r\n1040 95.0\r\n");
  EXPECT_EQ(LoadGpsData(1), 0);
  EXPECT_EQ(HeadingTable[0].image, 1000);  // kept
}

TEST_F(SetFiles, OlderGpsFileIsConvertedKeepingItsFirstFix) {
  Write("GPSDIS.001", "-999 1000 38.0 -121.0 10.5 90000.5 7 1010 38.1 -121.1 11.5 90001.5 7 1020 38.2\r\n");
  Write("heading.001", "5 5.0\r\n");
  // A file another run left under the name the conversion once staged in:
  // neither written nor put in the GPS file's place.
  Write("temp.001", "another run's file\r\n");
  EXPECT_EQ(LoadGpsData(1), 0);
  ASSERT_EQ(GpsCount, 2);
  EXPECT_EQ(GpsTable[0].image, 1000);
  EXPECT_EQ(GpsTable[1].image, 1010);
  EXPECT_FLOAT_EQ(GpsTable[1].altitude, 11.5f);
  EXPECT_EQ(Read("temp.001"), "another run's file\r\n");
  EXPECT_TRUE(kvtest::TempFilesBeside(Folder() + "GPSDIS.001").empty());
  const std::string text = Read("GPSDIS.001");
  EXPECT_NE(text.find("\r\n1000 38.00000000 -121.00000000 10.500 90000.500000\r\n"), std::string::npos);
  EXPECT_NE(Read("heading.001"), "5 5.0\r\n");  // deleted, then rebuilt from the new file
  // Read again, the converted file loads the same fixes.
  EXPECT_EQ(LoadGpsData(1), 0);
  EXPECT_EQ(GpsCount, 2);
}

TEST_F(SetFiles, GpsQualityFile) {
  // Only image 0 and images above 500000 are skipped; a negative image is kept.
  Write("gpsdop.001",
        "1000 1.5 0.9 1.2\r\n0 1 1 1\r\n500001 1 1 1\r\n-40 3 3 3\r\n1010 2.5 1.9 2.2\r\n1020 1\r\n");
  EXPECT_EQ(LoadGpsDop(1), 0);
  ASSERT_EQ(GpsDopCount, 3);
  EXPECT_EQ(GpsDopTable[1].image, -40);
  EXPECT_EQ(GpsDopTable[2].image, 1010);
  EXPECT_FLOAT_EQ(GpsDopTable[2].values[2], 2.2f);
  RemoveFile(Folder() + "gpsdop.001");
  EXPECT_EQ(LoadGpsDop(1), 1);
  EXPECT_EQ(GpsDopCount, 0);
}

// --- Gyro files.

std::string GyroRecords(int32_t count, int32_t firstImage) {
  std::string bytes(size_t(count) * 24, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int32_t i = 0; i < count; ++i) {
    le::PutI32(p, size_t(i) * 24, firstImage + i);
    le::PutF32(p, size_t(i) * 24 + 4, 1.0f);
    le::PutF32(p, size_t(i) * 24 + 8, float(i % 360));
    le::PutF32(p, size_t(i) * 24 + 12, float(i % 7));
    le::PutF32(p, size_t(i) * 24 + 16, 0.5f);
    le::PutF32(p, size_t(i) * 24 + 20, 1.5f);
  }
  return bytes;
}

TEST_F(SetFiles, GyroFileOfExactlyTheCapacityLoadsWhole) {
  Write("gyro2.001", GyroRecords(GyroCapacity, 1));
  EXPECT_EQ(LoadGyroData(1), 0);
  EXPECT_EQ(GyroCount, GyroCapacity);
  EXPECT_TRUE(script::Messages().empty());
  Write("gyro2.001", GyroRecords(GyroCapacity + 1, 1));
  EXPECT_EQ(LoadGyroData(1), 1);
  EXPECT_EQ(GyroCount, GyroCapacity);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Gyro Memory Full. Partial Data.");
}

TEST_F(SetFiles, OlderGyroFileAndNone) {
  EXPECT_EQ(LoadGyroData(1), 1);
  EXPECT_EQ(GyroCount, 0);
  std::string bytes(40, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  le::PutI32(p, 0, 100);
  le::PutF32(p, 4, 45.0f);
  le::PutF32(p, 16, 2.0f);
  le::PutI32(p, 20, 110);
  Write("gyro.001", bytes + "xx");
  EXPECT_EQ(LoadGyroData(1), 0);
  ASSERT_EQ(GyroCount, 2);
  EXPECT_FLOAT_EQ(GyroTable[0].heading, 45.0f);
  EXPECT_FLOAT_EQ(GyroTable[0].grade, 2.0f);
}

TEST_F(SetFiles, GyroCurveFilesAndTheRunningMean) {
  GyroCount = 0;
  for (int32_t i = 0; i < 200; ++i) {
    GyroEntry e;
    e.image = 1000 + i;
    e.heading = i < 100 ? 359.0f : 1.0f;  // crosses north at entry 100
    e.pitch = float(i);
    GyroTable[size_t(GyroCount++)] = e;
  }
  EXPECT_EQ(WriteGyro500VFile(1), 0);
  // Entry 0 never counts: entry 10's window of 60 is positions 1..39.
  EXPECT_NEAR(GyroDifferenceCurve[10], 20.0f, 1e-4);
  EXPECT_NEAR(GyroDifferenceCurve[100], 99.5f, 1e-4);  // 70..129
  const std::string v = Read("gy500v.001");
  EXPECT_EQ(v.substr(0, 20), "0.000000 15.000000\r\n");  // 1..29
  EXPECT_EQ(WriteGyro500HFile(1), 0);
  // Headings are brought next to each other across north: no jump of 358.
  for (int32_t i = 0; i < 200; ++i) EXPECT_LT(std::fabs(GyroSmoothCurve[size_t(i)]), 2.0f) << i;
  std::vector<std::string> lines;
  std::string h = Read("gy500h.001");
  EXPECT_EQ(std::count(h.begin(), h.end(), '\n'), 200);
  EXPECT_EQ(WriteGyro1500HFile(1), 0);
  EXPECT_TRUE(Exists("gy1500h.001"));
  GyroCount = 1;
  EXPECT_EQ(WriteGyro500HFile(1), 1);
  EXPECT_EQ(WriteGyro500HFile(0), 1);
}

// A curve file that cannot be written leaves every curve array as it was:
// the curvature pass never scans half-made curves (the peaks where the
// smoothed curve belongs).
TEST_F(SetFiles, CurveArraysKeepTheirContentsWhenTheFileCannotBeWritten) {
  GyroCount = 0;
  for (int32_t i = 0; i < 300; ++i) {
    GyroEntry e;
    e.image = 1000 + i;
    e.heading = float(10.0 * std::sin(i / 20.0));
    e.pitch = float(i % 7);
    GyroTable[size_t(GyroCount++)] = e;
  }
  auto fill = [] {
    for (int32_t i = 0; i < 300; ++i) {
      GyroDifferenceCurve[size_t(i)] = 1.0f + float(i);
      GyroSmoothCurve[size_t(i)] = 2.0f + float(i);
      GyroCurve[size_t(i)] = 3.0f + float(i);
    }
  };
  // Set 2 has no folder here: its curve files cannot be made.
  for (int (*writer)(int32_t) : {WriteGyro500HFile, WriteGyro1500HFile, WriteGyro500VFile}) {
    fill();
    script::ClearMessages();
    EXPECT_EQ(writer(2), 1);
    ASSERT_EQ(script::Messages().size(), 1u);
    EXPECT_NE(script::Messages()[0].find("ERROR. Cant create file "), std::string::npos);
    for (int32_t i = 0; i < 300; ++i) {
      ASSERT_EQ(GyroDifferenceCurve[size_t(i)], 1.0f + float(i)) << i;
      ASSERT_EQ(GyroSmoothCurve[size_t(i)], 2.0f + float(i)) << i;
      ASSERT_EQ(GyroCurve[size_t(i)], 3.0f + float(i)) << i;
    }
  }
  // Written, the arrays take the file's columns: the smoothed curve and the peaks.
  fill();
  EXPECT_EQ(WriteGyro500HFile(1), 0);
  bool peaks = false;
  for (int32_t i = 0; i < 300; ++i) {
    EXPECT_NEAR(GyroCurve[size_t(i)], GyroSmoothCurve[size_t(i)], 1e-5) << i;
    if (GyroDifferenceCurve[size_t(i)] != 0.0f) peaks = true;
  }
  EXPECT_TRUE(peaks);
}

// --- Status sample files.

std::string IndexRecords(std::initializer_list<std::pair<int32_t, float>> records) {
  std::string bytes;
  for (auto [image, value] : records) {
    uint8_t r[8];
    le::PutI32(r, 0, image);
    le::PutF32(r, 4, value);
    bytes.append(reinterpret_cast<const char*>(r), 8);
  }
  return bytes;
}

TEST_F(SetFiles, StatusSampleFiles) {
  RoadSectionTable[0].StartImage = 1000;
  RoadSectionTable[0].EndImage = 2000;
  Write("irilwp.001", IndexRecords({{800, 1.0f}, {849, 2.0f}, {850, 3.0f}, {1000, 4.0f}}) + "abc");
  EXPECT_EQ(LoadStatusIriLwp(1), 0);
  ASSERT_EQ(StatusIriLwp.count, 2);  // samples before 1000 - 150 are left out
  EXPECT_EQ(StatusIriLwp.image[0], 850);
  EXPECT_EQ(StatusIriLwpAtImage(800), 0.0);  // 50 images to the first sample
  EXPECT_EQ(StatusIriLwpAtImage(801), 3.0);
  EXPECT_EQ(StatusIriLwpAtImage(1000), 4.0);
  EXPECT_EQ(LoadStatusIriRwp(1), 1);
  Write("faulting.001", IndexRecords({{1000, 1.0f}, {1010, 3.0f}}));
  EXPECT_EQ(LoadStatusFaultRwp(1), 0);
  EXPECT_DOUBLE_EQ(MeanStatusFaulting(1000, 1010), 2.0);
  Write("texlwp.001", IndexRecords({{1000, 1.0f}, {1010, 2.0f}}));
  Write("texrwp.001", IndexRecords({{1000, 3.0f}, {1010, 4.0f}}));
  EXPECT_EQ(LoadStatusTexture(1), 1);  // no texcen
  EXPECT_EQ(StatusTexture.count, 0);
  Write("texcen.001", IndexRecords({{1000, 5.0f}, {1010, 6.0f}}));
  EXPECT_EQ(LoadStatusTexture(1), 0);
  EXPECT_EQ(StatusTexture.count, 2);
  EXPECT_FLOAT_EQ(StatusTexture.centre[1], 6.0f);
  StatusIriLwp.count = StatusFaulting.count = StatusTexture.count = 0;
}

}  // namespace
