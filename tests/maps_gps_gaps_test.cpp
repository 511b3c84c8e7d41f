// GPS gap fixing and the reference comparison: the gap threshold, the new
// GPS file and its lines, the error lines, the dead reckoning over synthetic
// sets whose fixes and gyro samples come from one track made with
// DestinationPoint, the replacing of the files with its checked steps, and
// the comparison's message and dialog.
#include "maps/gps_gaps.h"
#include "maps/gps_reference.h"
#include "maps/settings.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "test_util.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace kv;
using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

namespace {

constexpr int32_t kMapsGpsGapsSet = 9;
constexpr double kFeetPerFrame = 11.0;

// A synthetic survey: the van at every frame of first..last, 11 feet a
// frame, on the bearing heading(frame) from the frame before; fixes where
// fix(frame) says; gyro samples where gyro(frame) says, whose first heading
// value is gyroScale x the turn of the track, counted the way the dead
// reckoning takes it (the value falls as the bearing rises).
struct Track {
  int32_t first = 1000, last = 2400;
  std::function<double(int32_t)> heading = [](int32_t) { return 45.0; };
  std::function<bool(int32_t)> fix = [](int32_t f) { return f % 10 == 0; };
  std::function<bool(int32_t)> gyro = [](int32_t) { return true; };
  double gyroScale = 1.0;
  std::vector<double> lat, lon;  // per frame from first

  void Build() {
    lat.assign(size_t(last - first + 1), 0.0);
    lon = lat;
    lat[0] = 38.6;
    lon[0] = -121.4;
    for (int32_t f = first + 1; f <= last; ++f) {
      const size_t i = size_t(f - first);
      DestinationPoint(lat[i - 1], lon[i - 1], heading(f), kFeetPerFrame, lat[i], lon[i]);
    }
  }
  double Lat(int32_t f) const { return lat[size_t(f - first)]; }
  double Lon(int32_t f) const { return lon[size_t(f - first)]; }
  // The gyro's heading value: 360 - bearing, scaled, kept in 0..360.
  float Gyro(int32_t f) const {
    double g = std::fmod(gyroScale * (360.0 - heading(f)), 360.0);
    if (g < 0) g += 360.0;
    return float(g);
  }
};

class GpsGapTest : public kvtest::ScriptedTest {
 protected:
  TempDir data;
  std::string folder;
  MapSettings savedMapOptions = MapOptions;
  // The folders point into the test's own folder, removed at its end: they
  // go back as they were, and so does the path mode.
  kvtest::Restore<std::string> keptData{DataPath}, keptSet{SetPath}, keptProgram{ProgramFolder};
  kvtest::Restore<int32_t> keptPathMode{PathMode};
  kvtest::Restore<SetVanOptionValues> keptVanOptions{SetVanOptions};
  kvtest::Restore<int32_t> keptUserLayout{RawFileLayout.userLayout};
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = ProgramFolder = data.path();
    PathMode = 0;
    // The set has no options.set: its van options are the plain ones, not
    // what a set an earlier test loaded left (a 3D camera would be looked
    // for and reported missing).
    RawFileLayout.userLayout = 0;
    SetVanOptions.Camera3d = 0;
    CurrentSet = 0;
    folder = data.path() + std::to_string(kMapsGpsGapsSet) + "/";
    MakeFolder(folder);
    StartErrorLog();
    GpsGapFiles = {[](const std::string& p) { return RemoveFile(p); }};
  }
  void TearDown() override {
    GpsGapFiles = {[](const std::string& p) { return RemoveFile(p); }};
    CurrentSet = 0;
    GpsCount = HeadingCount = GyroCount = ImageDistanceCount = 0;
    MapOptions = savedMapOptions;
    ScriptedTest::TearDown();
  }
  std::string GpsPath() const { return folder + Format("gpsdis.%03d", kMapsGpsGapsSet); }
  std::string HeadingPath() const { return folder + Format("heading.%03d", kMapsGpsGapsSet); }
  // The files of the set from the track, and the set made current.
  void WriteSet(const Track& t, const std::string& header = "GPS_IMAGE_DATA synthetic 1 2 3") {
    std::string imagedis, gps = header + "\r\n", heading;
    std::string gyro;
    for (int32_t f = t.first; f <= t.last; ++f) {
      imagedis += Format("%d %d\r\n", f, int((f - t.first) * 132));
      if (t.fix(f)) {
        gps += Format("%d %.9f %.9f %.3f 120000.00\r\n", f, t.Lat(f), t.Lon(f), 100.0);
        heading += Format("%d %f\r\n", f, t.heading(f));
      }
      if (t.gyro(f)) {
        uint8_t r[24];
        le::PutI32(r, 0, f);
        le::PutF32(r, 4, t.Gyro(f));
        le::PutF32(r, 8, 0.0f);
        le::PutF32(r, 12, 0.0f);
        le::PutF32(r, 16, 0.0f);
        le::PutF32(r, 20, 0.0f);
        gyro.append(reinterpret_cast<const char*>(r), sizeof r);
      }
    }
    WriteFile(folder + Format("imagedis.%03d", kMapsGpsGapsSet), imagedis);
    WriteFile(GpsPath(), gps);
    WriteFile(HeadingPath(), heading);
    WriteFile(folder + Format("gyro2.%03d", kMapsGpsGapsSet), gyro);
    ASSERT_EQ(SelectSet(kMapsGpsGapsSet, 1), 0);
    ASSERT_EQ(CurrentSet, kMapsGpsGapsSet);
  }
  // The position lines of the new GPS file (after its marker line).
  struct Fix {
    int32_t image;
    double lat, lon;
  };
  std::vector<Fix> Lines(const std::string& path) const {
    std::vector<Fix> out;
    const std::vector<std::string> lines = kvtest::CrLfLines(ReadFile(path));
    for (size_t i = 1; i < lines.size(); ++i) {
      Fix f{};
      if (std::sscanf(lines[i].c_str(), "%d %lf %lf", &f.image, &f.lat, &f.lon) == 3) out.push_back(f);
    }
    return out;
  }
  std::vector<Fix> Between(const std::vector<Fix>& lines, int32_t a, int32_t b) const {
    std::vector<Fix> out;
    for (const Fix& f : lines)
      if (f.image > a && f.image < b) out.push_back(f);
    return out;
  }
  std::string ErrorLog() const { return ReadFile(data.path() + "Errors.txt"); }
  static double Feet(double lat1, double lon1, double lat2, double lon2) {
    double feet, bearing;
    GreatCircleDistanceBearing(lat1, lon1, lat2, lon2, feet, bearing);
    return feet;
  }
  // The gap of the set after the fix at image.
  GpsGap GapAt(int32_t image) {
    for (int32_t i = 0; i + 1 < GpsCount; ++i)
      if (GpsTable[size_t(i)].image == image) {
        GpsGap gap;
        EXPECT_TRUE(PrepareGpsGap(i, gap));
        return gap;
      }
    ADD_FAILURE() << "no fix at " << image;
    return {};
  }
};

// Fixes every 10 frames but none strictly between 1500 and 1800.
bool FixOutsideGap(int32_t f) { return f % 10 == 0 && (f <= 1500 || f >= 1800); }

}  // namespace

TEST(GpsGapThreshold, MeanImageStepChoosesTheThreshold) {
  const struct {
    std::vector<int32_t> images;
    int32_t threshold;
  } cases[] = {
      {{}, 0},
      {{100}, 0},
      {{100, 102, 104}, 0},            // mean 2
      {{100, 103, 106}, 15},           // mean 3
      {{100, 113, 126}, 15},           // mean 13
      {{100, 107, 127}, 15},           // mean 13 by whole-number division (27 / 2)
      {{100, 114, 128}, 60},           // mean 14
      {{100, 189, 278}, 60},           // mean 89
      {{100, 190, 280}, 0},            // mean 90
      {{100, 100, 130, 120, 150}, 60}, // only the rises count: (30 + 30) / 2
  };
  for (const auto& c : cases) {
    GpsCount = int32_t(c.images.size());
    for (size_t i = 0; i < c.images.size(); ++i) GpsTable[i] = GpsEntry{c.images[i], 38.0, -121.0, 0.0f, ""};
    EXPECT_EQ(GpsGapThreshold(), c.threshold) << ::testing::PrintToString(c.images);
  }
  GpsCount = 0;
}

TEST_F(GpsGapTest, TheNewFileCopiesEveryFixAndFillsOnlyGapsAboveTheThreshold) {
  // Fixes 30 apart (threshold 60): a gap of 61 images is filled, one of 60 copied.
  Track t;
  t.first = 1000;
  t.last = 2000;
  t.heading = [](int32_t f) { return 80.0 + 0.05 * (f - 1000); };
  t.fix = [](int32_t f) {
    if (f <= 1300) return (f - 1000) % 30 == 0;
    if (f < 1361) return false;                   // the gap of 61 after 1300
    return (f - 1361) % 30 == 0 && f != 1691;  // the gap of 60 after 1661
  };
  t.Build();
  WriteSet(t);
  const int32_t sixtyFrom = 1661;
  ASSERT_EQ(GpsGapThreshold(), 60);
  const int32_t fixes = GpsCount;
  const int32_t lastImage = GpsTable[size_t(fixes - 1)].image;
  const std::string original = ReadFile(GpsPath());
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  const std::string text = ReadFile(GpsPath());
  ASSERT_EQ(text.rfind("File_has_been_edited_for_gaps 2 3 4 5\r\n", 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(ReadFile(folder + "gpsdis.old"), original);
  const std::vector<std::string> lines = kvtest::CrLfLines(text);
  const std::regex line(R"(-?\d+ -?\d+\.\d{9} -?\d+\.\d{9} -?\d+\.\d{3} 0\.000000)");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], line)) << lines[i];
  const std::vector<Fix> all = Lines(GpsPath());
  // The gap of 61 holds 60 gyro samples: 50 fill lines.
  EXPECT_EQ(Between(all, 1300, 1361).size(), 50u);
  EXPECT_TRUE(Between(all, sixtyFrom, sixtyFrom + 60).empty());
  // Every fix is written, the last one too.
  EXPECT_EQ(all.size(), size_t(fixes) + 50);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().image, lastImage);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(GpsGapTest, ProblemsAreLoggedAndSkipTheSet) {
  Track t;
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  const std::string gps = GpsPath();
  // The marker, in any case.
  WriteFile(gps, ReadFile(gps).replace(0, 14, "FILE_HAS_BEEN_EDITED_FOR_GAPS"));
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 1);
  EXPECT_EQ(ErrorLog(), Format("ERROR. GPS file %s has already been edited for gaps.\r\n", gps.c_str()));
  EXPECT_FALSE(FileExists(folder + "gpsdis.new"));
  EXPECT_FALSE(FileExists(folder + "gpsdis.old"));
  // No gyro samples, no fixes and no GPS file: each its own line.
  StartErrorLog();
  RemoveFile(gps);
  const int32_t gyro = GyroCount, fixes = GpsCount;
  GyroCount = 0;
  GpsCount = 0;
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 1);
  EXPECT_EQ(ErrorLog(), Format("ERROR. GYRO data not available for set %d.\r\nERROR. GPS data not available for set %d.\r\n"
                               "ERROR. Can not find or open %s.\r\n",
                               kMapsGpsGapsSet, kMapsGpsGapsSet, gps.c_str()));
  GyroCount = gyro;
  GpsCount = fixes;
  // The new file cannot be made: a folder stands in its place.
  StartErrorLog();
  WriteFile(gps, "GPS_IMAGE_DATA synthetic 1 2 3\r\n");
  MakeFolder(folder + "gpsdis.new");
  WriteFile(folder + "gpsdis.new/keep", "x");
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 1);
  EXPECT_EQ(ErrorLog(), Format("ERROR. Could not create a temporary gpsdis file in %s\r\n", folder.c_str()));
  EXPECT_EQ(ReadFile(gps), "GPS_IMAGE_DATA synthetic 1 2 3\r\n");
}

TEST_F(GpsGapTest, ASteadyTurnIsReckonedCloseToTheTrack) {
  Track t;
  t.heading = [](int32_t f) { return f <= 1500 ? 45.0 : f >= 1800 ? 90.0 : 45.0 + 0.15 * (f - 1500); };
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  const GpsGap gap = GapAt(1500);
  ASSERT_EQ(gap.steps.size(), 299u);
  const GapTrials trials = RunGapTrials(gap);
  EXPECT_NEAR(trials.bestFactor, 1.0, 0.03);
  EXPECT_EQ(trials.moved, 401 * 299);
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  const std::vector<Fix> fill = Between(Lines(GpsPath()), 1500, 1800);
  ASSERT_EQ(fill.size(), 289u);
  for (size_t i = 0; i < fill.size(); ++i) {
    EXPECT_EQ(fill[i].image, 1501 + int32_t(i));
    EXPECT_LT(Feet(fill[i].lat, fill[i].lon, t.Lat(fill[i].image), t.Lon(fill[i].image)), 15.0) << fill[i].image;
  }
  // The old file kept, the heading file rebuilt from the new positions and
  // the set loaded again with them.
  EXPECT_TRUE(FileExists(folder + "gpsdis.old"));
  EXPECT_FALSE(FileExists(folder + "gpsdis.new"));
  EXPECT_EQ(CurrentSet, kMapsGpsGapsSet);
  EXPECT_EQ(GpsCount, 112 + 289);
  EXPECT_NE(ReadFile(HeadingPath()).find("\r\n1501 "), std::string::npos);
  // Once fixed, never again.
  StartErrorLog();
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 1);
  EXPECT_NE(ErrorLog().find("has already been edited for gaps."), std::string::npos);
}

TEST_F(GpsGapTest, HeadingsCrossingNorthStayOnTheTrack) {
  Track t;
  t.heading = [](int32_t f) {
    const double h = f <= 1500 ? 340.0 : f >= 1800 ? 40.0 : 340.0 + 0.2 * (f - 1500);
    return h >= 360.0 ? h - 360.0 : h;
  };
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  const GapTrials trials = RunGapTrials(GapAt(1500));
  EXPECT_NEAR(trials.bestFactor, 1.0, 0.03);
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  const std::vector<Fix> fill = Between(Lines(GpsPath()), 1500, 1800);
  ASSERT_EQ(fill.size(), 289u);
  for (const Fix& f : fill) EXPECT_LT(Feet(f.lat, f.lon, t.Lat(f.image), t.Lon(f.image)), 15.0) << f.image;
}

TEST(GpsGapReckoning, TurnsAboveThreeHundredDegreesWrapAndHeadingsStayInRange) {
  // One turn of +359 is one of -1; one of -359 is one of +1.
  GpsGap gap;
  gap.startLatitude = 38.6;
  gap.startLongitude = -121.4;
  gap.startHeading = 0.5f;
  auto reckon = [&](std::vector<float> turns, double k) {
    gap.steps.clear();
    for (float turn : turns) gap.steps.push_back({0, turn, 100.0});
    return ReckonGap(gap, k);
  };
  const struct {
    std::vector<float> wrapped, plain;
    double k;
  } cases[] = {
      {{359.0f, 359.0f}, {-1.0f, -1.0f}, 1.0},
      {{-359.0f}, {1.0f}, 1.0},
      {{190.0f}, {-10.0f}, 1.8},  // over the limit once scaled
      {{-170.0f}, {10.0f}, -2.0},
  };
  for (const auto& c : cases) {
    const GapReckoning a = reckon(c.wrapped, c.k), b = reckon(c.plain, c.k);
    EXPECT_NEAR(a.latitude, b.latitude, 1e-9) << c.k;
    EXPECT_NEAR(a.longitude, b.longitude, 1e-9) << c.k;
    EXPECT_EQ(a.moved, int32_t(c.wrapped.size()));
  }
  // The heading is taken back into 0..360 as it crosses north: a step on
  // 359.5 lands where one on -0.5 lands.
  gap.startHeading = 0.5f;
  const GapReckoning north = reckon({1.0f}, 1.0);
  double lat, lon;
  DestinationPoint(38.6, -121.4, 359.5, 100.0, lat, lon);
  EXPECT_NEAR(north.latitude, lat, 1e-9);
  EXPECT_NEAR(north.longitude, lon, 1e-9);
  // A step whose distance is not known turns but does not move.
  gap.steps = {{0, 0.0f, -1.0}, {0, 0.0f, 100.0}};
  EXPECT_EQ(ReckonGap(gap, 1.0).moved, 1);
}

TEST_F(GpsGapTest, AGapWithoutGyroSamplesIsCopied) {
  Track t;
  t.heading = [](int32_t f) { return 45.0 + 0.1 * (f - 1000); };
  t.fix = FixOutsideGap;
  t.gyro = [](int32_t f) { return f <= 1500 || f >= 1800; };
  t.Build();
  WriteSet(t);
  EXPECT_TRUE(GapAt(1500).steps.empty());
  const std::string original = ReadFile(GpsPath());
  // Nothing was reckoned: the set keeps its file, the new one stays beside it.
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 2);
  EXPECT_EQ(ReadFile(GpsPath()), original);
  EXPECT_TRUE(Between(Lines(folder + "gpsdis.new"), 1500, 1800).empty());
  EXPECT_EQ(Lines(folder + "gpsdis.new").size(), size_t(GpsCount));
}

TEST_F(GpsGapTest, ABestFactorOutsideTheUsedRangeWritesNoFillButReplacesTheFile) {
  // The gyro turns 1.9 times less than the track: the best factor is 1.9.
  Track t;
  t.heading = [](int32_t f) { return f <= 1500 ? 45.0 : f >= 1800 ? 90.0 : 45.0 + 0.15 * (f - 1500); };
  t.fix = FixOutsideGap;
  t.gyroScale = 1.0 / 1.9;
  t.Build();
  WriteSet(t);
  const GapTrials trials = RunGapTrials(GapAt(1500));
  EXPECT_GT(trials.bestFactor, 1.8);
  EXPECT_LT(trials.bestFactor, 2.0);
  const int32_t fixes = GpsCount;
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  const std::string text = ReadFile(GpsPath());
  EXPECT_EQ(text.rfind("File_has_been_edited_for_gaps 2 3 4 5\r\n", 0), 0u);
  EXPECT_EQ(Lines(GpsPath()).size(), size_t(fixes));
  EXPECT_TRUE(FileExists(folder + "gpsdis.old"));
}

TEST_F(GpsGapTest, ConstantHeadingsOnAStraightRoadFillTheGapAlongIt) {
  // Every trial lands equally close: the factor nearest 1.0 wins, not the
  // first trial's -2.00, which lies outside the range that fills the gap.
  Track t;
  t.heading = [](int32_t) { return 60.0; };
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  const GapTrials trials = RunGapTrials(GapAt(1500));
  EXPECT_NEAR(trials.bestFactor, 1.0, 0.005);
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  const std::vector<Fix> fill = Between(Lines(GpsPath()), 1500, 1800);
  ASSERT_EQ(fill.size(), 289u);
  for (const Fix& f : fill) EXPECT_LT(Feet(f.lat, f.lon, t.Lat(f.image), t.Lon(f.image)), 2.0) << f.image;
}

TEST_F(GpsGapTest, AFailedStepKeepsTheOriginalGpsFileUnderItsName) {
  Track t;
  t.heading = [](int32_t f) { return 45.0 + 0.05 * (f - 1000); };
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  RemoveFile(folder + "gpsdis.old");
  const std::string original = ReadFile(GpsPath());
  const std::string heading = ReadFile(HeadingPath());
  StartErrorLog();
  // The heading file cannot be deleted: the GPS file is put back.
  GpsGapFiles.remove = [](const std::string& p) { return p.find("heading") == std::string::npos && RemoveFile(p); };
  EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 3);
  EXPECT_EQ(ReadFile(GpsPath()), original);
  EXPECT_EQ(ReadFile(HeadingPath()), heading);
  EXPECT_FALSE(FileExists(folder + "gpsdis.old"));
  EXPECT_EQ(ErrorLog().rfind("ERROR. Could not delete ", 0), 0u) << ErrorLog();
  GpsGapFiles = {[](const std::string& p) { return RemoveFile(p); }};
}

// A read-only GPS or heading file is refused before anything changes, and
// the log says which.
TEST_F(GpsGapTest, AReadOnlyGpsOrHeadingFileIsRefused) {
  Track t;
  t.heading = [](int32_t f) { return 45.0 + 0.05 * (f - 1000); };
  t.fix = FixOutsideGap;
  t.Build();
  for (bool gpsFile : {true, false}) {
    WriteSet(t);
    RemoveFile(folder + "gpsdis.old");
    const std::string original = ReadFile(GpsPath());
    const std::string heading = ReadFile(HeadingPath());
    const std::string readOnly = gpsFile ? GpsPath() : HeadingPath();
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    if (!IsReadOnlyFile(readOnly)) GTEST_SKIP() << "the file system keeps no mode bits";
    StartErrorLog();
    EXPECT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 3) << readOnly;
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadFile(GpsPath()), original) << readOnly;
    EXPECT_EQ(ReadFile(HeadingPath()), heading) << readOnly;
    EXPECT_FALSE(FileExists(folder + "gpsdis.old")) << readOnly;
    EXPECT_EQ(ErrorLog(), Format("ERROR. File %s is READ ONLY. Change Attribute and try again\r\n", readOnly.c_str()));
  }
}

// A second fix of a GPS file (the van wrote the set's file again) keeps the
// copy the first fix kept and keeps its own beside it.
TEST_F(GpsGapTest, ALaterFixKeepsTheCopyOfTheFirst) {
  Track t;
  t.heading = [](int32_t f) { return 45.0 + 0.05 * (f - 1000); };
  t.fix = FixOutsideGap;
  t.Build();
  RemoveFile(folder + "gpsdis.old");
  WriteSet(t, "GPS_IMAGE_DATA first 1 2 3");
  const std::string first = ReadFile(GpsPath());
  ASSERT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  WriteSet(t, "GPS_IMAGE_DATA second 1 2 3");
  const std::string second = ReadFile(GpsPath());
  ASSERT_EQ(FixGpsGapsOfSet(kMapsGpsGapsSet), 0);
  EXPECT_EQ(ReadFile(folder + "gpsdis.old"), first);
  EXPECT_EQ(ReadFile(folder + "gpsdis.old.2"), second);
  EXPECT_EQ(ReadFile(GpsPath()).rfind("File_has_been_edited_for_gaps", 0), 0u);
}

TEST_F(GpsGapTest, TheCommandAsksAndRunsOverEverySetOfTheDatabase) {
  Track t;
  t.heading = [](int32_t f) { return 45.0 + 0.05 * (f - 1000); };
  t.fix = FixOutsideGap;
  t.Build();
  WriteSet(t);
  RoadSectionCount = 2;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[0].Set = kMapsGpsGapsSet;
  RoadSectionTable[1] = RoadSectionRecord{};
  RoadSectionTable[1].Set = 44;  // no such set: passed over
  const std::string original = ReadFile(GpsPath());
  script::Push("PRESS 2");  // No
  EXPECT_EQ(CloseGpsGapsCommand(), 0);
  EXPECT_EQ(ReadFile(GpsPath()), original);
  script::Push("PRESS 1");  // Yes
  EXPECT_EQ(CloseGpsGapsCommand(), 0);
  EXPECT_EQ(ReadFile(GpsPath()).rfind("File_has_been_edited_for_gaps", 0), 0u);
  EXPECT_EQ(CurrentSet, kMapsGpsGapsSet);
  RoadSectionCount = 0;
  RoadSectionTable[0] = RoadSectionTable[1] = RoadSectionRecord{};
}

// --- The reference comparison.

namespace {

class GpsReferenceTest : public kvtest::ScriptedTest {
 protected:
  MapSettings saved = MapOptions;
  void SetUp() override {
    ScriptedTest::SetUp();
    RoadSectionCount = 3;
    for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionRecord& r = RoadSectionTable[1];
    r.StartLat = 38.5 * kRadiansPerDegree;
    r.StartLon = -121.5 * kRadiansPerDegree;
    r.EndLat = 38.51 * kRadiansPerDegree;
    r.EndLon = -121.49 * kRadiansPerDegree;
    MapOptions.gpsReferenceCheckStartPointLatitudeReal = 38.5001;
    MapOptions.gpsReferenceCheckStartPointLongitude = -121.5;
    MapOptions.gpsReferenceCheckEndPointLatitude = 38.51;
    MapOptions.gpsReferenceCheckEndPointLongitude = -121.4901;
  }
  void TearDown() override {
    MapOptions = saved;
    for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 0;
    CurrentRecord = SelectionEndRecord = 0;
    ScriptedTest::TearDown();
  }
};

}  // namespace

TEST_F(GpsReferenceTest, TheMessageTellsDistanceAndBearingOfEachEnd) {
  double startFeet, startBearing, endFeet, endBearing;
  GreatCircleDistanceBearing(38.5, -121.5, 38.5001, -121.5, startFeet, startBearing);
  GreatCircleDistanceBearing(38.51, -121.49, 38.51, -121.4901, endFeet, endBearing);
  EXPECT_EQ(GpsReferenceMessage(1),
            Format("Vehicle GPS vs Reference for Record 2: Start Point (feet)=%.1lf  (Heading:%.0lf deg).   "
                   "End Point (feet)=%.1lf  (Heading:%.0lf deg).",
                   startFeet, startBearing, endFeet, endBearing));
  EXPECT_NE(GpsReferenceMessage(1).find("Start Point (feet)=36.5  (Heading:0 deg). "), std::string::npos);
  EXPECT_NE(GpsReferenceMessage(1).find("(Heading:270 deg)."), std::string::npos);
  // A record without positions: both texts empty.
  EXPECT_EQ(GpsReferenceMessage(0), "Vehicle GPS vs Reference for Record 1:   ");
  // Only one end known.
  RoadSectionTable[2].EndLat = RoadSectionTable[1].EndLat;
  RoadSectionTable[2].EndLon = RoadSectionTable[1].EndLon;
  EXPECT_EQ(GpsReferenceMessage(2).rfind("Vehicle GPS vs Reference for Record 3:   End Point (feet)=", 0), 0u);
}

TEST_F(GpsReferenceTest, AValueOutsideTheRangeIsRefusedKeepingTheOnesBeforeIt) {
  CurrentRecord = SelectionEndRecord = 1;
  script::Push("SET 2217 38.25");
  script::Push("SET 2218 999.5");
  script::Push("SET 2219 1");
  script::Push("PRESS 1");
  EXPECT_EQ(CompareGpsWithReference(), 1);
  EXPECT_EQ(GpsRefDialogResult, -1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Invalid data ");
  EXPECT_EQ(MapOptions.gpsReferenceCheckStartPointLatitudeReal, 38.25);
  EXPECT_EQ(MapOptions.gpsReferenceCheckStartPointLongitude, -121.5);
  EXPECT_EQ(MapOptions.gpsReferenceCheckEndPointLatitude, 38.51);
  // -999 and 999 themselves are accepted; Cancel changes nothing.
  script::ClearMessages();
  script::Push("SET 2217 -999");
  script::Push("SET 2220 999");
  script::Push("PRESS 1");
  EXPECT_EQ(CompareGpsWithReference(), 0);
  EXPECT_EQ(MapOptions.gpsReferenceCheckStartPointLatitudeReal, -999.0);
  EXPECT_EQ(MapOptions.gpsReferenceCheckEndPointLongitude, 999.0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0].rfind("|Vehicle GPS vs Reference for Record 2: Start Point", 0), 0u);
  script::ClearMessages();
  script::Push("SET 2217 5");
  script::Push("PRESS 2");
  EXPECT_EQ(CompareGpsWithReference(), 1);
  EXPECT_EQ(MapOptions.gpsReferenceCheckStartPointLatitudeReal, -999.0);
  EXPECT_TRUE(script::Messages().empty());
}

TEST_F(GpsReferenceTest, TheFieldsShowEightDecimals) {
  // OK without typing reads back what the dialog shows.
  MapOptions.gpsReferenceCheckStartPointLatitudeReal = 38.123456789;
  MapOptions.gpsReferenceCheckEndPointLongitude = -121.000000004;
  script::Push("PRESS 1");
  EXPECT_EQ(CompareGpsWithReference(), 0);
  EXPECT_EQ(MapOptions.gpsReferenceCheckStartPointLatitudeReal, 38.12345679);
  EXPECT_EQ(MapOptions.gpsReferenceCheckEndPointLongitude, -121.0);
  script::ClearMessages();
}

TEST_F(GpsGapTest, TheComparisonRefreshesTheCurrentRecordAndComparesTheSelectionEnd) {
  Track t;
  t.heading = [](int32_t) { return 90.0; };
  t.Build();
  WriteSet(t);
  RoadSectionCount = 2;
  for (int i = 0; i < 2; ++i) {
    RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionTable[size_t(i)].Set = kMapsGpsGapsSet;
    RoadSectionTable[size_t(i)].StartImage = 1100 + 500 * i;
    RoadSectionTable[size_t(i)].EndImage = 1500 + 500 * i;
  }
  RoadSectionsChanged = 0;
  CurrentRecord = 0;
  SelectionEndRecord = 1;
  MapOptions.gpsReferenceCheckStartPointLatitudeReal = t.Lat(1100);
  MapOptions.gpsReferenceCheckStartPointLongitude = t.Lon(1100);
  script::Push("PRESS 1");
  EXPECT_EQ(CompareGpsWithReferenceCommand(), 0);
  // The current record refreshed, the unsaved flag as it was.
  EXPECT_NEAR(RoadSectionTable[0].StartLat * kDegreesPerRadian, t.Lat(1100), 1e-7);
  EXPECT_NEAR(RoadSectionTable[0].StartLon * kDegreesPerRadian, t.Lon(1100), 1e-7);
  EXPECT_EQ(RoadSectionTable[1].StartLat, 0.0);
  EXPECT_EQ(RoadSectionsChanged, 0);
  // The selection end has no positions yet: both texts empty.
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|Vehicle GPS vs Reference for Record 2:   ");
  // Fill GPS Positions fills both.
  script::ClearMessages();
  FillGpsPositionsCommand();
  EXPECT_NEAR(RoadSectionTable[1].EndLon * kDegreesPerRadian, t.Lon(2000), 1e-7);
  EXPECT_EQ(RoadSectionsChanged, 1);
  RoadSectionsChanged = 0;
  for (int i = 0; i < 2; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
  CurrentRecord = SelectionEndRecord = 0;
}
