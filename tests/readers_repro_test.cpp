// Damaged set files and road-section files (tests/data/repro/, one folder
// per case): each loads or is refused with the reader's own result, never
// hangs, and what was loaded stays within its table. The sanitized build of
// fuzz/ runs these tests under AddressSanitizer and UndefinedBehaviorSanitizer.
#include "app/options.h"
#include "shell/batch_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "shell/partial_read.h"
#include "platform/text.h"
#include "platform/binary.h"
#include "roaddb/db_analysis.h"
#include "roaddb/post_lengths.h"
#include "roaddb/print_config.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "sensors/raw_format.h"
#include "imaging/image_lib.h"
#include "locationlib/korvane_location.h"
#include "locationlib/socket_io.h"
#include "shell/location_protocol.h"
#include "sensors/index_files.h"
#include "sensors/rut.h"
#include "sensors/van_options.h"
#include "viewer/calibrations.h"
#include "imagetools/enter_set_dialog.h"
#include "imagetools/log_rebuild.h"
#include "setdata/services.h"
#include "distress/services.h"
#include "signs/records.h"
#include "test_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

using namespace kv;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

std::string ReproFolder(const std::string& name) { return std::string(KV_TEST_DATA) + "repro/" + name + "/"; }

// A case that does not return within a minute stops the test program with
// its name instead of letting the whole run wait.
const char* RunningCase = "";
void OnAlarm(int) {
  const char text[] = "\nA reader did not return (hang) in case: ";
  (void)!::write(2, text, sizeof text - 1);
  (void)!::write(2, RunningCase, std::strlen(RunningCase));
  (void)!::write(2, "\n", 1);
  ::_exit(3);
}

class ReproSet : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    std::signal(SIGALRM, OnAlarm);
    ::alarm(60);
    DataPath = SetPath = dir_.path();
    PathMode = 0;
    QuietSetLoad = 1;
    RebuildDistanceFlag = 0;
    AllSetsFlag = 0;
    BatchState = 0;
    DmiWarningCount = 0;
    RawFileLayout.userLayout = 0;
    RoadSectionCount = 1;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionTable[0].Set = 7;
    RoadSectionTable[0].DmiCalibration = 2.0f;
    SetLookupResults = SetLookupResultValues{};
  }
  void TearDown() override {
    ::alarm(0);
    ImageDistanceCount = VehicleSpeedCount = FunctionKeyCount = 0;
    GpsCount = HeadingCount = GpsDopCount = GyroCount = DetourCount = 0;
    RoadSectionTable[0] = RoadSectionRecord{};
    RoadSectionCount = 0;
    QuietSetLoad = 0;
    RebuildDistanceFlag = 0;
    CurrentSet = 0;
    script::ClearMessages();
    ScriptedTest::TearDown();
  }
  // The files of a case's set folder become set 7 of the data folder.
  void UseCase(const std::string& name) {
    RunningCase = name.c_str();
    std::filesystem::copy(ReproFolder(name) + "set7", Folder(), std::filesystem::copy_options::recursive);
  }
  // One fuzz-found file as a file of set 7.
  void UseFile(const std::string& from, const std::string& as) {
    RunningCase = from.c_str();
    std::filesystem::create_directories(Folder());
    std::filesystem::copy_file(ReproFolder("") + from, Folder() + as);
  }
  std::string Folder() const { return dir_.path() + "7/"; }
  std::string Read(const std::string& name) const { return kvtest::ReadFile(Folder() + name); }
  static std::vector<ImageDistanceEntry> Table() {
    return std::vector<ImageDistanceEntry>(ImageDistanceTable.begin(), ImageDistanceTable.begin() + ImageDistanceCount);
  }
  kvtest::TempDir dir_;
};

// Every value of the curve arrays that a writer filled is a number.
void ExpectFiniteCurves(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(std::isfinite(GyroDifferenceCurve[size_t(i)])) << i;
    EXPECT_TRUE(std::isfinite(GyroSmoothCurve[size_t(i)])) << i;
    EXPECT_TRUE(std::isfinite(GyroCurve[size_t(i)])) << i;
  }
}

}  // namespace

// A heading that is NaN or infinite is a missing sample of the curves: the
// three curve files are written whole and the peak pick ends.
TEST_F(ReproSet, GyroHeadingThatIsNotANumberEndsTheCurveFiles) {
  struct Case {
    const char* folder;  // a set folder, or empty with file
    const char* file;
  };
  for (const Case c : {Case{"gyro2_nan_heading_hang", ""}, Case{"gyro2_inf_heading_hang", ""},
                       Case{"", "fuzz_gyro/hand-nan-heading.gyro2"}}) {
    SCOPED_TRACE(std::string(c.folder) + c.file);
    std::filesystem::remove_all(Folder());
    if (*c.folder) UseCase(c.folder);
    else UseFile(c.file, "gyro2.007");
    kvtest::WriteFile(Folder() + "gy500h.007", "the old curve file\r\n");
    ASSERT_EQ(LoadGyroData(7), 0);
    ASSERT_EQ(GyroCount, 2);
    EXPECT_FALSE(std::isfinite(GyroTable[1].heading));
    EXPECT_EQ(WriteGyro500HFile(7), 0);
    ExpectFiniteCurves(GyroCount);
    const std::string h = Read("gy500h.007");
    EXPECT_EQ(std::count(h.begin(), h.end(), '\n'), 2) << h;
    EXPECT_EQ(WriteGyro1500HFile(7), 0);
    ExpectFiniteCurves(GyroCount);
    EXPECT_EQ(WriteGyro500VFile(7), 0);
    EXPECT_EQ(InterpolateGyroAtImage(2, 0), 1);  // the last entry's values
  }
}

// The fuzz-found gyro files: loaded as gyro2 and as the older gyro file,
// interpolated at extreme images and written as curves, without a hang.
TEST_F(ReproSet, FuzzFoundGyroFilesLoadAndWriteTheirCurves) {
  for (const char* file : {"fuzz_gyro/timeout-1.bin", "fuzz_gyro/crash-2.bin"}) {
    for (const char* as : {"gyro2.007", "gyro.007"}) {
      SCOPED_TRACE(std::string(file) + " as " + as);
      std::filesystem::remove_all(Folder());
      UseFile(file, as);
      LoadGyroData(7);
      ASSERT_GE(GyroCount, 1);
      for (int32_t image : {kMin, -1, 0, 1, 1800, kMax}) {
        InterpolateGyroAtImage(image, 0);
        EXPECT_GE(SetLookupResults.GyroIndex, 0);
        EXPECT_LT(SetLookupResults.GyroIndex, GyroCount);
      }
      if (GyroCount >= 2) {
        EXPECT_EQ(WriteGyro500HFile(7), 0);
        EXPECT_EQ(WriteGyro1500HFile(7), 0);
        EXPECT_EQ(WriteGyro500VFile(7), 0);
        ExpectFiniteCurves(GyroCount);
      }
    }
  }
}

// Distances of opposite extreme signs: every difference is held to int32.
TEST_F(ReproSet, ImageDistancesOfExtremeSignsGiveHeldDifferences) {
  UseCase("imagedis_extreme_distances_overflow");
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  EXPECT_EQ(Table(), (std::vector<ImageDistanceEntry>{{100, kMin}, {200, kMax}}));
  ASSERT_EQ(DistanceBetweenImages(100, 200), 0);
  EXPECT_EQ(SetLookupResults.DistanceResult, kMax);  // 2^32 - 1 inches, held
  ASSERT_EQ(FindImageDistance(150, 0), 0);
  EXPECT_NEAR(double(SetLookupResults.ImageDistance), 0.0, 64.0);  // halfway
  EXPECT_EQ(FindImageAtDistance(0, 0), 0);
  EXPECT_NEAR(double(SetLookupResults.DistanceImage), 150.0, 1.0);
  EXPECT_EQ(FindImageAtOffset(100, kMax), 0);
  EXPECT_GE(SetLookupResults.OffsetImageResult, 100);
}

TEST_F(ReproSet, FuzzFoundImageDistanceFilesStayWithinTheirTable) {
  for (const char* file : {"fuzz_imagedis/crash-1.bin", "fuzz_imagedis/deep-crash-1.bin"}) {
    SCOPED_TRACE(file);
    std::filesystem::remove_all(Folder());
    UseFile(file, "imagedis.007");
    LoadImageDistanceData(7);
    const int32_t n = ImageDistanceCount;
    for (int32_t a : {kMin, -1, 0, 1, 2, 3, 1000, 324000, kMax}) {
      for (int32_t b : {0, 2, 324000, kMax}) {
        if (a <= b) DistanceBetweenImages(a, b);
        FindImageAtOffset(a, b);
        FindImageAtDistance(b, SetLookupResults.DistanceIndex);
        EXPECT_GE(SetLookupResults.DistanceIndex, -1);
        EXPECT_LE(SetLookupResults.DistanceIndex, n);
        EXPECT_GE(SetLookupResults.ImageIndex, -1);
        EXPECT_LE(SetLookupResults.ImageIndex, n);
      }
    }
  }
}

// Raw image numbers near +-2^31: the rebuild keeps only images that its
// own file reader accepts (0 to 324000), and counts the road of the others.
TEST_F(ReproSet, RawImagesOutsideTheFileRangeAreNotRebuilt) {
  UseCase("raw_extreme_images_overflow");
  RebuildDistanceFlag = 1;
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  const std::vector<ImageDistanceEntry> rebuilt{{1, 2}, {5, 8}};
  EXPECT_EQ(Table(), rebuilt);
  // What the rebuild wrote reads back the same.
  RebuildDistanceFlag = 0;
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  EXPECT_EQ(Table(), rebuilt);
  EXPECT_EQ(DistanceBetweenImages(1, 5), 0);
  EXPECT_EQ(SetLookupResults.DistanceResult, 6);
}

// A folder named like raw file 0: not a raw file, so the size sum and the
// distances come from raw file 1 alone.
TEST_F(ReproSet, FolderNamedLikeARawFileIsNoRawFile) {
  UseCase("raw_folder_named_like_raw_file");
  RebuildDistanceFlag = 1;
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  EXPECT_EQ(Table(), (std::vector<ImageDistanceEntry>{{1, 2}, {2, 4}, {3, 6}}));
}

TEST_F(ReproSet, ExtremeSpeedsAndImagesInterpolateWithoutOverflow) {
  struct Case {
    const char* folder;
    const char* file;
  };
  for (const Case c : {Case{"vanspeed_extreme_overflow", ""}, Case{"", "fuzz_vanspeed/crash-1.bin"}}) {
    SCOPED_TRACE(std::string(c.folder) + c.file);
    std::filesystem::remove_all(Folder());
    if (*c.folder) UseCase(c.folder);
    else UseFile(c.file, "vanspeed.007");
    ASSERT_EQ(LoadVehicleSpeed(7), 0);
    ASSERT_GE(VehicleSpeedCount, 2);
    for (int32_t image : {kMin, -1, 0, 1, kMax}) {
      FindSpeedAtImage(image, 0);
      EXPECT_TRUE(std::isfinite(SetLookupResults.Speed));
      EXPECT_GE(SetLookupResults.SpeedIndex, 0);
      EXPECT_LT(SetLookupResults.SpeedIndex, VehicleSpeedCount);
      SummariseSpeedInRange(kMin, 0, image);
    }
  }
}

// Key numbers are 1 to 12 (F1 to F12): a line with any other key is refused.
TEST_F(ReproSet, EventKeyOutsideOneToTwelveIsRefused) {
  UseCase("funkeyxp_key_int_min_overflow");
  EXPECT_EQ(LoadFunctionKeys(7), 0);
  EXPECT_EQ(FunctionKeyCount, 0);
  EXPECT_EQ(ListFunctionKeysAtImage(45), -1);
  kvtest::WriteFile(Folder() + "funkeyxp.007",
                    "00:00:01:00 00:00:02:00 2\r\n00:00:01:00 00:00:02:00 9\r\n00:00:01:00 00:00:02:00 1\r\n"
                    "00:00:01:00 00:00:02:00 12\r\n00:00:01:00 00:00:02:00 0\r\n00:00:01:00 00:00:02:00 13\r\n");
  EXPECT_EQ(LoadFunctionKeys(7), 0);
  ASSERT_EQ(FunctionKeyCount, 4);
  EXPECT_EQ(FunctionKeyTable[0].key, 2);
  EXPECT_EQ(FunctionKeyTable[1].key, 9);
  EXPECT_EQ(FunctionKeyTable[2].key, 1);
  EXPECT_EQ(FunctionKeyTable[3].key, 12);
}

// A fix with a negative image never passes the GPS tests.
TEST_F(ReproSet, GpsFixWithANegativeImageIsRefused) {
  UseCase("gpsdis_extreme_image_overflow");
  EXPECT_EQ(LoadGpsData(7), 0);
  ASSERT_EQ(GpsCount, 1);
  EXPECT_EQ(GpsTable[0].image, 400000);
  for (int32_t image : {kMin, 0, 400000, kMax}) {
    InterpolateGpsAtImage(image, 0);
    EXPECT_GE(SetLookupResults.GpsIndex, 0);
  }
  // The heading rebuilt from the same file.
  for (int32_t image : {kMin, 0, kMax}) FindHeadingAtImage(image, 0);
}

TEST_F(ReproSet, HeadingsAtExtremeImagesInterpolateWithoutOverflow) {
  UseCase("heading_extreme_image_overflow");
  LoadGpsData(7);
  ASSERT_EQ(HeadingCount, 2);
  for (int32_t image : {kMin, -1, 0, 1, kMax}) {
    if (FindHeadingAtImage(image, 0) == 0) {
      EXPECT_GE(SetLookupResults.Heading, 0.0f);
      EXPECT_LE(SetLookupResults.Heading, 360.0f);
    }
  }
}

// A break line takes a table entry: a file of the capacity's real lines and
// a break keeps every real line.
TEST_F(ReproSet, ImageDistanceFileOfTheCapacityPlusABreakKeepsEveryLine) {
  std::filesystem::create_directories(Folder());
  std::string text;
  for (int32_t i = 0; i < ImageDistanceCapacity; ++i) {
    if (i == 45000) text += "-1 -1\r\n";
    text += std::to_string(1 + i) + " " + std::to_string(2 * (i + 1)) + "\r\n";
  }
  kvtest::WriteFile(Folder() + "imagedis.007", text);
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  ASSERT_EQ(ImageDistanceCount, ImageDistanceCapacity);
  EXPECT_EQ(ImageDistanceTable[size_t(ImageDistanceCapacity - 1)], (ImageDistanceEntry{90000, 180000}));
  EXPECT_TRUE(script::Messages().empty());
  // One real line more than the table holds: the reader says so.
  kvtest::WriteFile(Folder() + "imagedis.007", text + "90001 180002\r\n");
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  EXPECT_EQ(ImageDistanceCount, ImageDistanceCapacity);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Image-Distance Memory Full for set 7. Partial Data.");
  // A break among fewer lines is still a break.
  kvtest::WriteFile(Folder() + "imagedis.007", "10 20\r\n-1 -1\r\n500 900\r\n");
  ASSERT_EQ(LoadImageDistanceData(7), 0);
  EXPECT_EQ(Table(), (std::vector<ImageDistanceEntry>{{10, 20}, {-1, -1}, {500, 900}}));
  script::ClearMessages();
}

class ReproRoadSections : public kvtest::ScriptedTest {
 protected:
  void TearDown() override {
    RoadSectionCount = 0;
    DbAnalysisChoices = DbAnalysisChoiceValues{};
    script::ClearMessages();
    ScriptedTest::TearDown();
  }
  kvtest::TempDir dir_;
};

// Mile posts 200000 and 0 give a length no inch count holds: the record
// keeps its length and the analysis says so; the saved file keeps it too.
TEST_F(ReproRoadSections, LengthFromPostsThatDoesNotFitIsKeptAndReported) {
  RoadSectionCount = 0;
  FileDialogPath = ReproFolder("fuzz_sec_lengths") + "crash-1.bin";
  LoadRoadSectionFile(0);
  ASSERT_EQ(RoadSectionCount, 1);
  const int32_t before = RoadSectionTable[0].Len;
  DbAnalysisChoices.lengthsFromPosts = 1;
  CurrentRecord = SelectionEndRecord = 0;
  EXPECT_EQ(ComputeRecordLengths(), 0);
  EXPECT_EQ(RoadSectionTable[0].Len, before);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("Record 1: the mile posts give a length that does not fit"), std::string::npos)
      << script::Messages()[0];
  // Posts that fit still give their length.
  RoadSectionTable[0].FDiPost = 1.25f;
  RoadSectionTable[0].TDiPost = 1.75f;
  EXPECT_EQ(ComputeRecordLengths(), 0);
  EXPECT_EQ(RoadSectionTable[0].Len, 31680);
  const std::string saved = dir_.path() + "saved.sec";
  WriteRoadSectionFile(saved, 0, 1, kSecFull);
  EXPECT_EQ(kvtest::ReadFile(saved).find("-178956971"), std::string::npos);
}

// A list print configuration with a font height of -2^31: held to the
// layout's range as it is read.
TEST_F(ReproRoadSections, PrintConfigFontHeightIsHeldToTheLayoutsRange) {
  const int32_t saved = PrinterData.fontHeight;
  ReadRoadPrintConfig(ReproFolder("fuzz_print_listing") + "hand-fontheight-intmin.cf3");
  EXPECT_EQ(PrinterData.fontHeight, -kLayoutFontHeightLimit);
  PrinterData.fontHeight = saved;
}

// The same font height from the options file is held as the file is read.
TEST_F(ReproRoadSections, OptionsFileFontHeightIsHeldToTheLayoutsRange) {
  const int32_t saved = PrinterData.fontHeight;
  const std::string path = dir_.path() + "option32.dat";
  PrinterData.fontHeight = kMin;
  ASSERT_EQ(SaveOptions(path), 0);
  PrinterData.fontHeight = 0;
  const std::string program = ProgramFolder, data = DataPath, set = SetPath;
  ASSERT_EQ(LoadOptions(path, 1), 0);
  EXPECT_EQ(PrinterData.fontHeight, -kLayoutFontHeightLimit);
  EXPECT_EQ(HeldFontHeight(kMin), -999);
  EXPECT_EQ(HeldFontHeight(kMax), 999);
  EXPECT_EQ(HeldFontHeight(-57), -57);
  InitOptionSettings();
  PrinterData.fontHeight = saved;
  ProgramFolder = program;
  DataPath = data;
  SetPath = set;
}

// Laser counts near the ends of int32 and a centre offset at its end: the
// rut windows' sums wrap as 32-bit sums (in every walk, also that of the
// computation beside a transverse-profile system) and the offset is added
// to the centre's mean in double, without a signed overflow; every depth
// written is a number.
TEST_F(ReproSet, RutSumsOfExtremeLasersWrapWithoutOverflow) {
  std::filesystem::create_directories(Folder());
  kvtest::WriteFile(Folder() + "options.set",
                    "OPTIONSSET\r\nKorvane Sample Van KVS1\r\n"
                    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n0 0 0\r\n0.0\r\n"
                    "0 0 0\r\n2147483647\r\n0 0\r\n0.0 0.0\r\nLaser1 1 Laser2 1 Laser3 1 Laser4 0\r\n0.0\r\n"
                    "WingLasers 1\r\n45.0 45.0\r\n0.0 0.0\r\nAccel 1 Height 1\r\n0\r\nProfileInRecord 1\r\n"
                    "Gps 1 Gyro 1\r\nFilterL 300.0 FilterR 300.0\r\nKeyflags 1\r\n"
                    "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\nDunmark 1\r\n"
                    "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\nINOLaser 0\r\nLinescan 1\r\nCenterLaser 1\r\n");
  std::string bytes(size_t(120) * 56, '\0');
  for (int i = 0; i < 120; ++i) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + size_t(i) * 56;
    for (int k = 0; k < 5; ++k) le::PutI32(p, size_t(k) * 4, i % 2 ? kMax - k : kMax / 2 + k);
    le::PutI32(p, 20, 1000 + i);
  }
  kvtest::WriteFile(Folder() + "PRFT0000.007", bytes);
  RunningCase = "rut sums of extreme lasers";
  const SetVanOptionValues savedVan = SetVanOptions;
  const RawFileLayoutSet savedLayout = RawFileLayout;
  const RawFileFormatValues savedFormat = RawFileFormat;
  RestoreStandardRawFileFormat();
  ASSERT_EQ(LoadSetVanOptions(7), 0);
  ASSERT_EQ(SetVanOptions.CentreCountOffset, kMax);
  IndexStartRawFile = 0;
  EXPECT_EQ(ProcessRutLwp(7, 0), 0);
  EXPECT_EQ(ProcessRutCenter(7, 0), 0);
  EXPECT_EQ(ProcessRutBoth(7, 0, 1, 1), 0);
  for (const char* base : {"rutlwp", "rutcen", "rutrwp"}) {
    const std::string index = Read(Format("%s.007", base));
    EXPECT_EQ(index.size(), 16u) << base;
    const auto* p = reinterpret_cast<const uint8_t*>(index.data());
    for (size_t at = 0; at + 8 <= index.size(); at += 8) EXPECT_TRUE(std::isfinite(le::GetF32(p, at + 4))) << base;
  }
  SetVanOptions = savedVan;
  RawFileLayout = savedLayout;
  RawFileFormat = savedFormat;
}

// A damaged camera picture (cut short, or with bytes changed) fails alone:
// every good picture loaded after it still loads, on the same thread.
TEST(ReproPictures, ADamagedJpegLeavesTheNextPicturesLoadable) {
  kvtest::TempDir dir;
  const std::string good = kvtest::ReadFile(std::string(KV_FUZZ_CORPUS) + "camera_picture/sample-button.jpg");
  ASSERT_GT(good.size(), 1000u);
  kvtest::WriteFile(dir.path() + "good.jpg", good);
  std::vector<std::string> damaged;
  for (size_t cut : {2u, 20u, 100u, 300u, 600u, 900u, 1200u}) damaged.push_back(good.substr(0, cut));
  for (size_t at = 2; at < good.size(); at += 37) {
    std::string bytes = good;
    bytes[at] = char(bytes[at] ^ 0x5a);
    damaged.push_back(bytes);
  }
  for (size_t k = 0; k < damaged.size(); ++k) {
    ImgClearCache();
    kvtest::WriteFile(dir.path() + "damaged.jpg", damaged[k]);
    Bitmap b;
    ImgLoadFile(dir.path() + "damaged.jpg", b);
    ImgLoadFile(dir.path() + "damaged.jpg", b, 8, 8);
    Bitmap g;
    ImgClearCache();
    ASSERT_EQ(ImgLoadFile(dir.path() + "good.jpg", g), kImgSuccess) << "after damaged picture " << k;
    ASSERT_EQ(ImgLoadFile(dir.path() + "good.jpg", g, 8, 8), kImgSuccess) << "after damaged picture " << k;
  }
  ImgClearCache();
}

// A picture wider or taller than 30000 pixels is refused by every loader,
// as the JPEG one refuses it: once loaded it could be saved, but never read
// back.
TEST(ReproPictures, PicturesBeyondThirtyThousandPixelsAreRefused) {
  kvtest::TempDir dir;
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{30001, 1}, {1, 41729}, {30000, 1}}) {
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(128);
    const std::string path = dir.path() + "wide.png";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    ImgClearCache();
    Bitmap b;
    EXPECT_EQ(ImgLoadFile(path, b), w > 30000 || h > 30000 ? kImgBadFile : kImgSuccess) << w << " x " << h;
  }
  ImgClearCache();
}

// An answer to TestCall that names no section (an index below -1, from a
// program that is not Korvane) is no match: -1, with errno telling of the
// protocol, never the number itself.
TEST(ReproLocationLibrary, TestCallRefusesAnIndexBelowMinusOne) {
  kvtest::TempDir run;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedDir = saved ? saved : "";
  ::chmod(run.path().c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.path().c_str(), 1);
  namespace lp = location_protocol;
  namespace io = location_io;
  const std::string path = lp::SocketPath(lp::kServerSocketName);
  sockaddr_un addr;
  ASSERT_TRUE(io::FillAddress(path, addr));
  io::Fd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener.get(), 4), 0);
  for (int32_t answer : {int32_t(0xdfffffff), -2, kMin, -1, 3}) {
    std::thread server([&] {
      io::Fd peer(::accept(listener.get(), nullptr, nullptr));
      std::vector<uint8_t> request, reply(4);
      io::ReceiveMessage(peer.get(), request, lp::kMaxRequestPayload, 5000);
      le::PutI32(reply.data(), 0, answer);
      io::SendMessage(peer.get(), reply);
    });
    ::LrsRecord record{};
    record.district = 5;
    std::strcpy(record.route, "US-287");
    errno = 0;
    const int32_t found = TestCall(&record);
    server.join();
    EXPECT_EQ(found, answer < -1 ? -1 : answer) << answer;
    EXPECT_EQ(errno, answer < -1 ? EPROTO : 0) << answer;
  }
  ::unlink(path.c_str());
  if (saved) setenv("XDG_RUNTIME_DIR", savedDir.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

// Small values of the table files at the ends of int32: their low byte
// less 48, without overflow.
TEST(ReproTableFiles, SmallValuesAtTheEndsOfInt32) {
  kvtest::TempDir dir;
  std::string rest;
  for (int i = 7; i < 35; ++i) rest += "0!";
  kvtest::WriteFile(dir.path() + "signinv.001", "!0!a!b!c!-2147483648!2147483647!-2147483648!" + rest + "\r\n");
  SignCount = 0;
  LoadSignsFile(0, dir.path() + "signinv.001", 0);
  ASSERT_EQ(SignCount, 1);
  EXPECT_EQ(SignTable[0].FgnColor, 208);
  EXPECT_EQ(SignTable[0].BckColor, 207);
  EXPECT_EQ(SignTable[0].TxtColor, 208);
  // Past an int32 a value is no integer of the file: its line is not taken.
  kvtest::WriteFile(dir.path() + "signinv.001", "!0!a!b!c!-2147483648!2147483647!-99999999999!" + rest + "\r\n");
  SignCount = 0;
  LoadSignsFile(0, dir.path() + "signinv.001", 0);
  EXPECT_EQ(SignCount, 0);
  EXPECT_TRUE(WasReadInPart(dir.path() + "signinv.001"));
  SignCount = 0;

  std::string distress = "!-2147483648!";
  for (int i = 1; i < 13; ++i) distress += "0!";
  kvtest::WriteFile(dir.path() + "distress.001", distress + "\r\n");
  DistressCount = 0;
  LoadDistressFile(0, dir.path() + "distress.001", kDistressLoadAll);
  ASSERT_EQ(DistressCount, 1);
  EXPECT_EQ(DistressTable[0].Type, int8_t(-48));
  DistressCount = 0;
}

// A calibration record whose marker scales far past the window (a client
// width of 1 from a damaged file): the marker lies past the right edge,
// where it is not seen, not at the left edge of the window.
TEST(ReproCalibrations, MarkerScaledPastAnyWindowStaysOutOfSight) {
  ImageCalibrationRecord r;
  r.kind = 2;
  r.clientWidth = 1;
  r.clientHeight = 1;
  r.firstLine = {0, 0, 0, 0};
  r.secondLine = {60000000, 0, 60000000, 10};  // 960 x 6e7: 5.76e10 columns
  const MarkerRect m = CalibrationMarkerRect(r, 960, 540);
  EXPECT_GT(m.left, 960);
  EXPECT_GT(m.right, m.left);
  r.kind = 1;
  r.firstLine = {0, 60000000, 10, 60000000};
  r.secondLine = {0, 60000000, 10, 60000000};
  const MarkerRect w = CalibrationMarkerRect(r, 960, 540);
  EXPECT_GT(w.top, 540);
  EXPECT_GT(w.bottom, w.top);
}

// A large survey length over a tiny old calibration gives a length that no
// inch count holds: the record keeps its length and calibration, and the
// analysis says so; the other records take the new calibration.
TEST_F(ReproRoadSections, CalibrationThatGivesASurveyLengthThatDoesNotFitIsKept) {
  RoadSectionCount = 2;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[1] = RoadSectionRecord{};
  RoadSectionTable[0].Svy = 2000000000;
  RoadSectionTable[0].DmiCalibration = 1.25f;
  RoadSectionTable[1].Svy = 1000;
  RoadSectionTable[1].DmiCalibration = 1.0f;
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  DbAnalysisChoices.adjustCalibration = 1;
  DbAnalysisChoices.newCalibration = 2.0;
  EXPECT_EQ(AdjustDistanceCalibration(), 0);
  EXPECT_EQ(RoadSectionTable[0].Svy, 2000000000);
  EXPECT_FLOAT_EQ(RoadSectionTable[0].DmiCalibration, 1.25f);
  EXPECT_EQ(RoadSectionTable[1].Svy, 2000);
  EXPECT_FLOAT_EQ(RoadSectionTable[1].DmiCalibration, 2.0f);
  ASSERT_GE(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find("Record 1: the new calibration gives a survey length that does not fit"),
            std::string::npos)
      << script::Messages()[0];
}

// A FIFO named like a picture in a minute's folder is no picture: the
// image-log rebuild passes it over instead of waiting on it for good, and
// logs the pictures beside it.
TEST_F(ReproSet, ImageLogRebuildPassesOverAFifoNamedLikeAPicture) {
  RunningCase = "image log rebuild over a FIFO";
  CameraImageFolder[kLogCamera7] = DataPath;
  const std::string first = ImageFilePath(kLogCamera7, 7, 0);
  const std::string folder = first.substr(0, first.rfind('/') + 1);
  std::filesystem::create_directories(folder);
  kvtest::WriteFile(folder + "007000000007.jpg", "picture");
  ASSERT_EQ(::mkfifo((folder + "007000000017.jpg").c_str(), 0600), 0);
  kvtest::WriteFile(folder + "007000000027.jpg", "picture");
  RebuildSet = 7;
  RebuildLinescanImageLog(1);
  RebuildSet = 0;
  CameraImageFolder[kLogCamera7].clear();
  const std::string log = Read("log_7.007");
  ASSERT_EQ(log.size(), 2 * size_t(kImageLogRecordBytes));
  EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(log.data()), 4), 0);
  EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(log.data()) + kImageLogRecordBytes, 4), 2);
}
