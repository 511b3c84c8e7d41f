// Texture, slab-step faults and joints from the lasers' height steps, and
// the gyro files into gyro2 with their implausible stretches in "GYRO.err",
// each over small raw files written by the test.
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "test_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A raw record as the test builds it: the image and the three lasers.
struct Rec {
  int32_t image;
  // Counts of the left, right and centre laser, in the order of the channels 0, 1 and 2.
  int32_t l, r, c;
};

// The raw layout, the options and the running texture state are globals that one test would pass
// on to the next, so each test starts from the standard layout with a centre laser and a cleared
// state. ProcessTextureFaulting(set, file) is called for the files in order, file 0 starting the
// set, and its index files land next to the raw ones.
class TextureGyro : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = SetPath = dir_.path();
    PathMode = 0;
    BatchState = 0;
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    SetVanOptions.CenterLaser = 1;
    RoadSectionCount = 0;  // no record: the joint offset is 4
    DetourCount = 0;
    IndexStartRawFile = 0;
    HeadingCount = 0;
    GyroErrorsFound = 0;
    SetRawProcessingFactor();
    ResetTextureFaultingState();
    for (int s : {5, 6}) ::mkdir((dir_.path() + std::to_string(s)).c_str(), 0777);
  }
  void TearDown() override {
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    DetourCount = 0;
    HeadingCount = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }
  // Set 5 and base texlwp give "5/texlwp.005" below the temporary folder.
  std::string Path(const char* base, int set = 5) const { return dir_.path() + Format("%d/%s.%03d", set, base, set); }
  // Standard 12-byte records: texture counts at 2, 4, 6, image at 8.
  void WriteStandard(int set, int number, const std::vector<Rec>& recs) const {
    std::string bytes(recs.size() * 12, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < recs.size(); ++i) {
      // Readings are cut to 16 bits here, so a test's counts must stay within 0 to 65535.
      le::PutU16(p + i * 12, 2, uint16_t(recs[i].l));
      le::PutU16(p + i * 12, 4, uint16_t(recs[i].r));
      le::PutU16(p + i * 12, 6, uint16_t(recs[i].c));
      le::PutI32(p + i * 12, 8, recs[i].image);
    }
    kvtest::WriteFile(dir_.path() + Format("%d/PRFT%04d.%03d", set, number, set), bytes);
  }
  // 56-byte Dunmark records: lasers int32 at 0, 4, 8, image at 20.
  void WriteDunmark(int set, int number, const std::vector<Rec>& recs) const {
    std::string bytes(recs.size() * 56, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < recs.size(); ++i) {
      le::PutI32(p + i * 56, 0, recs[i].l);
      le::PutI32(p + i * 56, 4, recs[i].r);
      le::PutI32(p + i * 56, 8, recs[i].c);
      le::PutI32(p + i * 56, 20, recs[i].image);
    }
    kvtest::WriteFile(dir_.path() + Format("%d/PRFT%04d.%03d", set, number, set), bytes);
  }
  std::vector<IndexFileRecord> Read(const char* base, int set = 5) const {
    const std::string bytes = kvtest::ReadFile(Path(base, set));
    std::vector<IndexFileRecord> out;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
      out.push_back({le::GetI32(p, 0), le::GetF32(p, 4)});
    }
    return out;
  }
  kvtest::TempDir dir_;
};

// Flat lasers at 1000 counts, one image per record from 1000 on.
std::vector<Rec> Flat(int n, int perImage = 1) {
  std::vector<Rec> out;
  // Whole-number division gives perImage records in a row the same image: with 4, records 20 to 23
  // are image 1005.
  for (int i = 0; i < n; ++i) out.push_back({1000 + i / perImage, 1000, 1000, 1000});
  return out;
}
// The step of a standard-layout count change, as the program computes it.
float StandardStep(int32_t previous, int32_t current) {
  // Both readings are converted before the subtraction and the result is cast to float at the end;
  // tests compare these steps exactly. A falling count gives a positive step, which is what a
  // joint needs.
  return float(LaserCountInches(current) - LaserCountInches(previous));
}

TEST_F(TextureGyro, TheFirstStepOfASetIsZeroAndASetAgainGivesTheSameFiles) {
  // Set 5 ends far below where set 6 begins: without a fresh start, set 6's
  // first step would be a large fault.
  std::vector<Rec> low = Flat(70);
  for (Rec& r : low) r.l = r.r = r.c = 200;
  WriteStandard(5, 0, low);
  WriteStandard(6, 0, Flat(1));
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  // There is no ResetTextureFaultingState between the sets: file 0 of set 6 has to start afresh by
  // itself.
  ASSERT_EQ(ProcessTextureFaulting(6, 0), 0);
  for (const TextureChannelState& ch : TextureFaultingState.channel) EXPECT_EQ(ch.steps.View()[59], 0.0f);
  EXPECT_EQ(Read("faulwp", 6).size(), 1u);
  EXPECT_EQ(Read("faulwp", 6)[0].value, 0.0f);

  // The same set once more gives the same bytes in every file.
  std::vector<Rec> varied = Flat(300);
  std::mt19937 random(7);
  // Left counts run from 1000 to 1039 and right ones from 900 to 959, two random numbers per
  // record; the centre stays flat. The fixed seed makes each run the same.
  for (Rec& r : varied) r.l = 1000 + int32_t(random() % 40), r.r = 900 + int32_t(random() % 60);
  WriteStandard(5, 0, varied);
  WriteStandard(5, 1, varied);
  std::vector<std::string> first;
  const char* bases[] = {"texlwp", "texrwp", "texcen", "faulwp", "faurwp", "faucen", "faulting", "faultinl"};
  // The first pass keeps the bytes, the second compares with them. File 0 has to replace the set's
  // outputs and file 1 to add to them, otherwise the second pass would find longer files.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
    ASSERT_EQ(ProcessTextureFaulting(5, 1), 0);
    for (size_t b = 0; b < std::size(bases); ++b) {
      const std::string bytes = kvtest::ReadFile(Path(bases[b]));
      if (pass == 0) first.push_back(bytes);
      else EXPECT_EQ(bytes, first[b]) << bases[b];
    }
  }
  EXPECT_EQ(Read("texlwp").size(), 10u);  // 600 records, windows of 60
}

TEST_F(TextureGyro, TextureIsTwiceTheDeviationOfTheWindowsSteps) {
  // A hand-built buffer against the sums written out here.
  std::mt19937 random(11);
  std::vector<float> steps(60);
  for (float& s : steps) s = float(int(random() % 2001) - 1000) / 10000.0f;
  double sum = 0;
  // The mean leaves the newest step out of the sum but still divides by 60, while the squares
  // below take all 60 steps and are divided by 59. TextureSpread follows this, so an ordinary
  // standard deviation would differ when the last step is large.
  for (int i = 0; i < 59; ++i) sum += steps[size_t(i)];
  const double mean = sum / 60;
  double squares = 0;
  for (float s : steps) squares += (s - mean) * (s - mean);
  EXPECT_NEAR(TextureSpread(steps.data(), 60), 2 * std::sqrt(squares / 59), 1e-6);

  // A raw file: the texture written after 60 and 120 records is the spread
  // of the steps of the window, the first step 0.
  std::vector<Rec> recs = Flat(120);
  for (Rec& r : recs) r.l = 1000 + int32_t(random() % 30);
  WriteStandard(5, 0, recs);
  SetVanOptions.CenterLaser = 0;
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  // There is no reading before the first record, so its step is 0 and the list has one step per
  // record.
  std::vector<float> all = {0.0f};
  for (size_t i = 1; i < recs.size(); ++i) all.push_back(StandardStep(recs[i - 1].l, recs[i].l));
  const auto tex = Read("texlwp");
  ASSERT_EQ(tex.size(), 2u);
  // A texture carries the image of the last record in its window: record 59 has image 1059, record
  // 119 image 1119.
  EXPECT_EQ(tex[0].image, 1059);
  EXPECT_EQ(tex[1].image, 1119);
  EXPECT_NEAR(tex[0].value, TextureSpread(all.data(), 60), 1e-6);
  EXPECT_NEAR(tex[1].value, TextureSpread(all.data() + 60, 60), 1e-6);
  EXPECT_FALSE(FileExists(Path("texcen")));  // no centre laser: no centre files
  EXPECT_FALSE(FileExists(Path("faucen")));
  EXPECT_TRUE(FileExists(Path("faulting")));
}

TEST_F(TextureGyro, ARunOfOutliersIsOneFaultAtTheFirstOrdinaryStep) {
  std::vector<Rec> recs = Flat(120);
  for (size_t i = 100; i < recs.size(); ++i) recs[i].l = 870;  // three drops of 50, 40 and 40 counts
  recs[100].l = 950;
  recs[101].l = 910;
  WriteStandard(5, 0, recs);
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  const auto faults = Read("faulwp");
  ASSERT_EQ(faults.size(), 117u);  // one per ordinary record's image
  // Summed in float one step after another, as the comparison below is exact.
  float want = 0.0f;
  want += StandardStep(1000, 950);
  want += StandardStep(950, 910);
  want += StandardStep(910, 870);
  for (const IndexFileRecord& f : faults) {
    EXPECT_TRUE(f.image < 1100 || f.image > 1102) << f.image;  // the outliers write nothing
    // Record 103 repeats 870, so its own step is 0 and the value written there is the sum of the
    // three drops before it.
    EXPECT_EQ(f.value, f.image == 1103 ? want : 0.0f) << f.image;
  }
}

TEST_F(TextureGyro, ASecondClosingStepInOneImageWritesNothingButEntersTheJoints) {
  // Records 100 to 103 share image 1100: drop, flat, drop, flat.
  std::vector<Rec> recs = Flat(104);
  for (int i = 100; i < 104; ++i) recs[size_t(i)].image = 1100;
  // Record 101 closes the first drop and writes image 1100. Record 103 closes the second one, but
  // the image is the same and no second entry goes into the file.
  recs[100].l = 950;
  recs[101].l = 950;
  recs[102].l = 920;
  recs[103].l = 920;
  WriteStandard(5, 0, recs);
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  const auto faults = Read("faulwp");
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults.back().image, 1100);
  EXPECT_EQ(faults.back().value, StandardStep(1000, 950));
  EXPECT_EQ(std::count_if(faults.begin(), faults.end(), [](auto& f) { return f.image == 1100; }), 1);
  // The history keeps the newest entry at its end; the fault of 950 to 920 is there although the
  // file does not have it.
  const JointHistoryEntry& newest = TextureFaultingState.history.View()[kJointHistoryLength - 1];
  EXPECT_EQ(newest.image, 1100);
  EXPECT_EQ(newest.fault[0], StandardStep(950, 920));
}

TEST_F(TextureGyro, TheDunmarkLayoutTakesEverySecondRecordAcrossFiles) {
  SetVanOptions.DunmarkLayout = 1;
  SetVanOptions.LaserInchPerBit = {0.001, 0.001, 0.001, 0.001, 0.001};
  ApplyDunmarkRawLayout();
  std::vector<Rec> recs;
  // Taking records 0, 2, 4 and so on gives 5008, 4992, 5008: 16 counts or 0.016 inch at each step.
  // Taking every record would give steps of 0 in between.
  for (int i = 0; i < 240; ++i) recs.push_back({2000 + i, 5000 + (i % 4 < 2 ? 8 : -8), 5000, 5000});
  WriteDunmark(5, 0, recs);
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  auto tex = Read("texlwp");
  ASSERT_EQ(tex.size(), 1u);  // 240 raw records, 120 processed
  // Record 238 is the last of the 120 processed ones and completes a window of 120.
  EXPECT_EQ(tex[0].image, 2238);
  // Steps of +-16 counts from the second processed record on.
  EXPECT_NEAR(tex[0].value, 2 * std::sqrt((119 * 0.016 * 0.016 + 120 * std::pow(0.016 / 120, 2)) / 119), 1e-4);

  // A file of three records leaves the phase at the second record: the
  // next file's first record is skipped.
  WriteDunmark(5, 0, std::vector<Rec>(recs.begin(), recs.begin() + 3));
  // Records 0 and 2 of the short file are taken, so the following record is one to skip: file 1
  // gives records 1, 3 up to 239, again 120 of them. The two records of file 0 do not count
  // towards its window.
  WriteDunmark(5, 1, recs);
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  ASSERT_EQ(ProcessTextureFaulting(5, 1), 0);
  tex = Read("texlwp");
  ASSERT_EQ(tex.size(), 1u);
  EXPECT_EQ(tex[0].image, 2239);
}

TEST(TextureOutliers, TheQuickTestAnswersAsTheSpreadDoesEvenAtTheBound) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int64_t cases = 0, outliers = 0;
  for (int32_t n : {10, 60, 120}) {
    for (double factor : {1.3, 0.5, 3.0, 0.0, 1e-35, 1e35}) {
      const TextureOutlierTest test(n, factor);
      for (double scale : {1e-4, 0.01, 1.0, 1e3, 1e-30, 1e30}) {
        for (int window = 0; window < 40; ++window) {
          std::vector<float> steps(static_cast<size_t>(n));
          const bool flat = window % 8 == 0;  // all steps alike: a spread of about 0
          for (float& v : steps) v = float(scale * (flat ? 0.5 : unit(random)));
          double before = 0.0, squares = 0.0;
          // The last slot is left out, since the candidate step d takes that place.
          for (int32_t i = 0; i + 1 < n; ++i) {
            before += steps[size_t(i)];
            squares += double(steps[size_t(i)]) * steps[size_t(i)];
          }
          auto exact = [&](float d) {
            // The bound is not a fixed limit: d itself enters it through both sums.
            return std::fabs(d) > factor * TextureSpreadOfSums(before, before + d, squares + double(d) * d, n);
          };
          auto check = [&](float d) {
            const bool want = exact(d);
            EXPECT_EQ(test.StandsOut(d, before, before + d, squares + double(d) * d), want)
                << "n " << n << " factor " << factor << " scale " << scale << " d " << d;
            ++cases;
            outliers += want;
          };
          // Steps anywhere, and the floats around the bound itself (the bound
          // moves a little with the step, which is in the window's sums).
          for (int k = 0; k < 4; ++k) check(float(scale * 3 * unit(random)));
          // Both zeros must answer no, as the comparison is strict and a spread is never negative.
          check(0.0f);
          check(-0.0f);
          float d = float(scale);
          // Puts the bound of d in place of d four times, to come near a step that equals its own
          // bound.
          for (int k = 0; k < 4; ++k)
            d = float(factor * TextureSpreadOfSums(before, before + d, squares + double(d) * d, n));
          for (int k = -3; k <= 3; ++k) {
            float e = d;
            // Moves k floats towards 0 or upwards, so e covers d itself and its three neighbours
            // on either side.
            for (int j = 0; j < std::abs(k); ++j) e = std::nextafter(e, k < 0 ? 0.0f : HUGE_VALF);
            check(e);
            check(-e);
          }
        }
      }
    }
  }
  // There are 3 * 6 * 6 * 40 windows with 20 steps each, 86400 cases; more than a tenth must fall
  // on each side, else the agreement would say little.
  EXPECT_GT(outliers, cases / 10);
  EXPECT_LT(outliers, cases - cases / 10);
}

TEST_F(TextureGyro, TexturesAndFaultsAreThoseOfTheStepByStepSpread) {
  // Two long files of varied lasers with jumps, in both layouts, against
  // the steps, spreads and faults worked out here record by record.
  for (const bool dunmark : {false, true}) {
    SCOPED_TRACE(dunmark ? "dunmark" : "standard");
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    SetVanOptions.CenterLaser = 1;
    if (dunmark) {
      SetVanOptions.DunmarkLayout = 1;
      SetVanOptions.LaserInchPerBit = {0.001, 0.0012, 0.0009, 0.001, 0.001};
      ApplyDunmarkRawLayout();
    }
    ResetTextureFaultingState();
    std::mt19937 random(dunmark ? 5 : 6);
    std::vector<std::vector<Rec>> files(2);
    int32_t image = 3000;
    std::array<int32_t, 3> level = {1000, 1200, 1100};
    for (std::vector<Rec>& file : files)
      for (int i = 0; i < 1500; ++i) {
        for (int32_t& l : level) {
          l += int32_t(random() % 7) - 3;
          if (random() % 40 == 0) l += int32_t(random() % 80) - 40;  // a slab step
        }
        if (random() % 3 == 0) ++image;
        file.push_back({image, level[0], level[1], level[2]});
      }
    for (size_t f = 0; f < files.size(); ++f) {
      if (dunmark) WriteDunmark(5, int(f), files[f]);
      else WriteStandard(5, int(f), files[f]);
    }
    ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
    ASSERT_EQ(ProcessTextureFaulting(5, 1), 0);

    const int32_t n = TextureWindowRecords();
    const char* textures[] = {"texlwp", "texrwp", "texcen"};
    const char* faults[] = {"faulwp", "faurwp", "faucen"};
    for (int c = 0; c < 3; ++c) {
      std::vector<float> window(static_cast<size_t>(n), 0.0f);
      std::vector<IndexFileRecord> wantTexture, wantFaults;
      bool first = true;
      int32_t previous = 0, lastFaultImage = 0, count = 0;
      float run = 0.0f;
      // Only the count of the texture window starts again with a file; the phase, the previous
      // reading, the window and an open run go on.
      int phase = 0;
      for (const std::vector<Rec>& file : files) {
        // In the Dunmark layout a file gives 750 processed records, six windows of 120, and the 30
        // left over give no texture.
        count = 0;  // each file counts its own windows
        for (const Rec& r : file) {
          if (dunmark && phase++ % 2 == 1) continue;
          const int32_t reading = c == 0 ? r.l : c == 1 ? r.r : r.c;
          float d = 0.0f;
          if (!first) {
            const double k = SetVanOptions.LaserInchPerBit[size_t(c)];
            // Each product is formed before the subtraction, since another order could change the
            // last bit and the faults are compared exactly.
            d = dunmark ? float(previous * k - reading * k) : StandardStep(previous, reading);
          }
          first = false;
          previous = reading;
          window.erase(window.begin());
          window.push_back(d);
          const float spread = TextureSpread(window.data(), n);
          // The spread already includes d, so a large step also raises the limit it is tested
          // against.
          if (std::fabs(d) > 1.3 * spread) {
            run += d;
          } else {
            // An ordinary step closes the run and writes its sum, 0 when no outlier came before.
            // An image is not written twice in a row, and a run closed again at the same image is
            // left out of the file.
            if (r.image != lastFaultImage) wantFaults.push_back({r.image, run});
            lastFaultImage = r.image;
            run = 0.0f;
          }
          if (++count == n) {
            wantTexture.push_back({r.image, spread});
            count = 0;
          }
        }
      }
      const auto gotTexture = Read(textures[c]), gotFaults = Read(faults[c]);
      ASSERT_EQ(gotTexture.size(), wantTexture.size()) << textures[c];
      for (size_t i = 0; i < wantTexture.size(); ++i) {
        EXPECT_EQ(gotTexture[i].image, wantTexture[i].image) << textures[c] << " " << i;
        EXPECT_NEAR(gotTexture[i].value, wantTexture[i].value, 1e-5) << textures[c] << " " << i;
      }
      // The faults are sums of whole steps: the same floats exactly.
      ASSERT_EQ(gotFaults.size(), wantFaults.size()) << faults[c];
      int32_t nonZero = 0;
      for (size_t i = 0; i < wantFaults.size(); ++i) {
        EXPECT_EQ(gotFaults[i].image, wantFaults[i].image) << faults[c] << " " << i;
        EXPECT_EQ(gotFaults[i].value, wantFaults[i].value) << faults[c] << " " << i;
        nonZero += wantFaults[i].value != 0.0f;
      }
      // Without this count, files holding nothing but zeros would pass.
      EXPECT_GT(nonZero, 20) << faults[c];
    }
  }
}

// Everything the running state holds, floats to the last bit.
std::string StateText(const TextureFaultingRunState& st) {
  // %a writes floats in hexadecimal without rounding, so two equal texts mean equal values down to
  // the last bit.
  std::string s = Format("joints %d/%d sum %a record %d last %d phase %d\n", st.joints, st.displayedJoints, st.faultSum,
                         st.recordIndex, st.lastJointImage, st.dunmarkPhase);
  for (const TextureChannelState& c : st.channel) {
    s += Format("%d %d %a %d %a:", int(c.hasPrevious), c.previous, double(c.accumulator), c.lastFaultImage,
                double(c.currentFault));
    for (int i = 0; i < kTextureStepCapacity; ++i) s += Format(" %a", double(c.steps.View()[i]));
    s += "\n";
  }
  for (int i = 0; i < kJointHistoryLength; ++i) {
    const JointHistoryEntry& e = st.history.View()[i];
    s += Format("%d %a %a %a\n", e.image, double(e.fault[0]), double(e.fault[1]), double(e.fault[2]));
  }
  return s;
}

TEST_F(TextureGyro, AWalkBesideTheComputationsAfterItGivesWhatTheWalkInItsTurnGives) {
  // Road-section records that the lookups move through: joint offsets, one
  // record without a distance per record (its offset is the one met
  // before), another set's record between, and images in no record.
  auto record = [](int32_t set, int32_t start, int32_t end, int32_t joint, float dmi, char pavement) {
    RoadSectionRecord r;
    r.Set = set;
    r.StartImage = start;
    r.EndImage = end;
    r.FaultingJointSlope = joint;
    r.DmiCalibration = dmi;
    r.P = pavement;
    r.Flags[size_t(60 - 48)] = 3;
    return r;
  };
  RoadSectionTable[0] = record(5, 3000, 3400, 120, 24.0f, 'J');
  RoadSectionTable[1] = record(6, 3000, 9000, 60, 12.0f, 'A');
  // Images 3701 to 3749 and those after 4400 are in no record of set 5, and image 3400 is in two.
  // The 4800 raw records of a run reach about image 5400, so the lookups meet all of these.
  RoadSectionTable[2] = record(5, 3400, 3700, 90, 0.0f, 'C');
  RoadSectionTable[3] = record(5, 3750, 4400, 200, 10.0f, 'J');
  RoadSectionCount = 4;
  for (const bool dunmark : {false, true})
    for (const int centre : {0, 1}) {
      SCOPED_TRACE(Format("%s, centre laser %d", dunmark ? "dunmark" : "standard", centre));
      RestoreStandardRawFileFormat();
      SetVanOptions = SetVanOptionValues{};
      SetVanOptions.CenterLaser = centre;
      if (dunmark) {
        SetVanOptions.DunmarkLayout = 1;
        SetVanOptions.LaserInchPerBit = {0.001, 0.0012, 0.0009, 0.001, 0.001};
        ApplyDunmarkRawLayout();
      }
      // Three files of wandering lasers, with slab steps that the wheel
      // paths (and now and then the centre) take a few records apart.
      std::mt19937 random(dunmark ? 11 : 12);
      int32_t image = 3000;
      std::array<int32_t, 3> level = {1000, 1200, 1100};
      for (int f = 0; f < 3; ++f) {
        std::vector<Rec> recs;
        int lag = -1;
        for (int i = 0; i < 1600; ++i) {
          for (int32_t& l : level) l += int32_t(random() % 5) - 2;
          if (random() % 50 == 0) {
            level[0] -= 45;
            lag = int(random() % 4) + 1;
            if (random() % 2) level[2] -= 40;
          }
          // The right path drops with the left when lag is 1 and three records later when it is 4;
          // a new left drop before that starts the wait again.
          if (lag > 0 && --lag == 0) level[1] -= 45;
          if (random() % 2 == 0) ++image;
          recs.push_back({image, level[0], level[1], level[2]});
        }
        if (dunmark) WriteDunmark(5, f, recs);
        else WriteStandard(5, f, recs);
      }
      std::string outputs[2], state[2];
      RawRecordContextValues context[2];
      int64_t scans[2];
      for (const bool beside : {false, true}) {
        // Both runs start from the same state and context, so differences can come only from the
        // way of walking.
        ResetTextureFaultingState();
        RawRecordContext = {};
        const int64_t scansBefore = RecordLookupFullScans;
        for (int f = 0; f < 3; ++f) {
          // The walk of the file before has to be over before the next file uses the same running
          // state.
          if (beside) FinishTextureFaulting();
          // Another computation's lookups between the walks, backwards too.
          FindRecordForImage(5, 3900 - 350 * f);
          TextureWalksInBackground = beside;
          ASSERT_EQ(ProcessTextureFaulting(5, f), 0);
          TextureWalksInBackground = false;
        }
        // Outputs, state and context are read only after this call, when a background walk has
        // ended. A walk in its turn leaves nothing to wait for, and the answer is 0 as well.
        EXPECT_EQ(FinishTextureFaulting(), 0);
        for (const char* base : {"texlwp", "faulwp", "texrwp", "faurwp", "texcen", "faucen", "faulting", "faultinl"})
          outputs[beside] += std::string(base) + ":" + kvtest::ReadFile(Path(base)) + "\n";
        state[beside] = StateText(TextureFaultingState);
        context[beside] = RawRecordContext;
        scans[beside] = RecordLookupFullScans - scansBefore;
      }
      EXPECT_GT(Read("faulting").size(), 10u);  // the joints depend on the lookups
      EXPECT_GT(scans[0], 2);
      // EXPECT_TRUE keeps the binary contents out of a failure's output.
      EXPECT_TRUE(outputs[0] == outputs[1]);
      EXPECT_EQ(state[0], state[1]);
      EXPECT_EQ(context[0].record, context[1].record);
      EXPECT_EQ(context[0].pavementType, context[1].pavementType);
      EXPECT_EQ(context[0].jointSpacing, context[1].jointSpacing);
      EXPECT_EQ(context[0].correctionLwp, context[1].correctionLwp);
      // Equal counts show that the lookups made between the walks change nothing for the walk
      // itself.
      EXPECT_EQ(scans[0], scans[1]);
    }
  // TearDown of this fixture leaves the record table alone.
  for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
}

TEST_F(TextureGyro, AReadOnlyOutputAtTheSetsStartStopsWithItsMessage) {
  WriteStandard(5, 0, Flat(10));
  kvtest::WriteFile(Path("faurwp"), "old");
  ::chmod(Path("faurwp").c_str(), 0444);
  EXPECT_EQ(ProcessTextureFaulting(5, 0), 1);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0],
            "|ERROR. File " + Path("faurwp") + " is READ ONLY. Change Attribute and try again");
  // texlwp must not exist either: one locked output stops the set before texlwp is left behind.
  EXPECT_FALSE(FileExists(Path("texlwp")));
  EXPECT_EQ(kvtest::ReadFile(Path("faurwp")), "old");
  ::chmod(Path("faurwp").c_str(), 0644);
  EXPECT_EQ(ProcessTextureFaulting(5, 9), 1);  // no raw file
}

TEST_F(TextureGyro, JointsPairAPositiveFaultOfEachWheelPath) {
  // position is the index in the history, and channel 0, 1 or 2 the left, right or centre laser.
  struct Fault {
    int position, channel;
    float value;
  };
  struct Case {
    const char* name;
    int32_t k;
    bool centreLaser;
    std::vector<Fault> faults;
    bool joint;
    float right, left;
  };
  // In these cases the reference is position 2, of the left path for a positive k and of the right
  // for a negative one. The partner is the first fault at positions 0 to |k| - 1: with k = 6, one
  // at 5 is found and one at 6 is not. With a centre laser, its fault must lie below k / 2 = 3.
  const Case cases[] = {
      {"LWP at the reference, RWP within k", 6, false, {{2, 0, 0.2f}, {5, 1, 0.15f}}, true, 0.15f, 0.2f},
      {"the first RWP fault counts", 6, false, {{2, 0, 0.2f}, {1, 1, 0.3f}, {5, 1, 0.15f}}, true, 0.3f, 0.2f},
      {"RWP at position k is beyond", 6, false, {{2, 0, 0.2f}, {6, 1, 0.15f}}, false, 0, 0},
      {"mirror for negative k", -6, false, {{2, 1, 0.25f}, {4, 0, 0.1f}}, true, 0.25f, 0.1f},
      {"a negative reference fault", 6, false, {{2, 0, -0.2f}, {5, 1, 0.15f}}, false, 0, 0},
      {"a negative partner fault", -6, false, {{2, 1, 0.2f}, {4, 0, -0.1f}}, false, 0, 0},
      {"the centre must fault within k/2", 6, true, {{2, 0, 0.2f}, {5, 1, 0.15f}, {3, 2, 0.1f}}, false, 0, 0},
      {"a centre fault within k/2", 6, true, {{2, 0, 0.2f}, {5, 1, 0.15f}, {2, 2, 0.1f}}, true, 0.15f, 0.2f},
      {"a large offset stays in the history", 5000, false, {{2, 0, 0.2f}, {99, 1, 0.4f}}, true, 0.4f, 0.2f},
      {"and a large negative one", -5000, false, {{2, 1, 0.2f}, {99, 0, 0.4f}}, true, 0.2f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<JointHistoryEntry, kJointHistoryLength> history{};
    for (const Fault& f : c.faults) history[size_t(f.position)].fault[size_t(f.channel)] = f.value;
    float right = -1, left = -1;
    ASSERT_EQ(FindJoint(history.data(), c.k, c.centreLaser, right, left), c.joint);
    if (c.joint) {
      EXPECT_EQ(right, c.right);
      EXPECT_EQ(left, c.left);
    }
  }
  EXPECT_EQ(BoundedJointOffset(5000), kJointHistoryLength);
  EXPECT_EQ(BoundedJointOffset(-101), -kJointHistoryLength);
  EXPECT_EQ(BoundedJointOffset(-7), -7);
}

TEST_F(TextureGyro, AJointIsWrittenOncePerReferenceImage) {
  // Four records per image; both wheel paths drop at record 20 (LWP also
  // at 22), so records 21 and 23 of image 1005 each see a joint.
  SetVanOptions.CenterLaser = 0;
  std::vector<Rec> recs = Flat(200, 4);
  for (size_t i = 20; i < recs.size(); ++i) recs[i].l = recs[i].r = 950;
  // At record 22 the left path drops again by 40; record 23 closes it within the default offset of
  // 4 of the right path's fault, which gives the second joint.
  for (size_t i = 22; i < recs.size(); ++i) recs[i].l = 910;
  WriteStandard(5, 0, recs);
  ASSERT_EQ(ProcessTextureFaulting(5, 0), 0);
  const auto right = Read("faulting"), left = Read("faultinl");
  ASSERT_EQ(right.size(), 1u);
  ASSERT_EQ(left.size(), 1u);
  // faulting holds the right fault and faultinl the left one; both values are from the drop of 50,
  // so the joint written is the first one.
  EXPECT_EQ(right[0].image, 1005);
  EXPECT_EQ(right[0].value, StandardStep(1000, 950));
  EXPECT_EQ(left[0].image, 1005);
  EXPECT_EQ(left[0].value, StandardStep(1000, 950));
  EXPECT_EQ(TextureFaultingState.joints, 1);
}

// --- Gyro.

std::string GyroBytes(const std::vector<GyroRawRecord>& recs) {
  std::string bytes(recs.size() * 16, '\0');
  for (size_t i = 0; i < recs.size(); ++i) EncodeGyroRawRecord(recs[i], reinterpret_cast<uint8_t*>(&bytes[i * 16]));
  return bytes;
}

std::vector<Gyro2Record> ReadGyro2(const std::string& path) {
  const std::string bytes = kvtest::ReadFile(path);
  std::vector<Gyro2Record> out;
  for (size_t at = 0; at + 24 <= bytes.size(); at += 24) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    out.push_back({le::GetI32(p, 0), le::GetF32(p, 4), le::GetF32(p, 8), le::GetF32(p, 12), le::GetF32(p, 16),
                   le::GetF32(p, 20)});
  }
  return out;
}

TEST_F(TextureGyro, ImplausiblePitchAndRollTakeTheLastPlausibleOneAndAreListed) {
  // pitch (thousandths), roll, what is written, and whether a detour hides it
  struct Row {
    int32_t pitch, roll;
    float wantPitch, wantRoll;
    bool detour;
  };
  // The limits are 9 degrees of pitch and 6 of roll, both included. The last valid value is
  // carried on over hidden records too: roll 5.0 of the detour record replaces the 7.0 of the last
  // one.
  const Row rows[] = {
      {1000, -6001, 1.0f, 0.0f, false},   // roll invalid from the start: 0
      {9000, -6000, 9.0f, -6.0f, false},  // both limits are valid
      {9001, 6001, 9.0f, -6.0f, false},   // both invalid: the last valid ones
      {12000, 5000, 9.0f, 5.0f, true},    // in a detour: not written, still in the run
      {-2000, 7000, -2.0f, 5.0f, false},  // pitch valid again: its run ends here
  };
  std::vector<GyroRawRecord> raw;
  for (size_t i = 0; i < std::size(rows); ++i) raw.push_back({int32_t(3000 + i), 90000, rows[i].pitch, rows[i].roll});
  kvtest::WriteFile(dir_.path() + "5/GYRO0000.005", GyroBytes(raw));
  // The detour begins and ends at image 3003, so it hides just one record; it has to be loaded
  // before ProcessGyro runs.
  kvtest::WriteFile(Path("detours"), TimeCodeOf(3003) + " " + TimeCodeOf(3003) + "\r\n");
  ASSERT_EQ(LoadDetours(5), 0);
  ASSERT_EQ(DetourCount, 1);
  ASSERT_EQ(ProcessGyro(5, 0), 0);
  const auto out = ReadGyro2(Path("gyro2"));
  ASSERT_EQ(out.size(), 4u);
  size_t o = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    // o moves only for written rows, so out[3] belongs to rows[4].
    if (rows[i].detour) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(out[o].image, int32_t(3000 + i));
    EXPECT_EQ(out[o].pitch, rows[i].wantPitch);
    EXPECT_EQ(out[o].roll, rows[i].wantRoll);
    // The grade is 100 times the tangent of the pitch written, not of the raw one: 9 degrees give
    // 15.84.
    EXPECT_FLOAT_EQ(out[o].grade, float(100 * std::tan(rows[i].wantPitch * 0.017453292519943295)));
    ++o;
  }
  EXPECT_NEAR(out[1].grade, 15.838444, 1e-5);  // 9 degrees
  auto line = [](const char* angle, const char* value, int32_t from, int32_t to) {
    return Format("ERROR. %s Data Invalid (%s). Set 5 Start Image=%s End Image %s GYRO File=0\r\n", angle, value,
                  TimeCodeOf(from).c_str(), TimeCodeOf(to).c_str());
  };
  // Lines come in the order in which the runs end. A run names its first invalid value, 9.00 and
  // not 12.00 for the pitch, and ends at the next valid image, or at the last image when the file
  // ends first, as with 3004.
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "GYRO.err"),
            line("Roll", "-6.00", 3000, 3001) + line("Roll", "6.00", 3002, 3003) + line("Pitch", "9.00", 3002, 3004) +
                line("Roll", "7.00", 3004, 3004));
  EXPECT_EQ(GyroErrorsFound, 1);
}

TEST_F(TextureGyro, TheHeadingComesFromTheSetsHeadingTable) {
  if (HeadingTable.size() < 2) HeadingTable.resize(2);
  HeadingTable[0] = {100, 10.0f};
  HeadingTable[1] = {200, 20.0f};
  HeadingCount = 2;
  kvtest::WriteFile(dir_.path() + "5/GYRO0000.005", GyroBytes({{150, 1, 0, 0}, {250, 1, 0, 0}}));
  ASSERT_EQ(ProcessGyro(5, 0), 0);
  const auto out = ReadGyro2(Path("gyro2"));
  ASSERT_EQ(out.size(), 2u);
  // This lookup puts the heading of image 150 into SetLookupResults, so the test follows the
  // table's own rule between 10 and 20 instead of naming a number.
  ASSERT_EQ(FindHeadingAtImage(150, 0), 0);
  EXPECT_EQ(out[0].heading, SetLookupResults.Heading);
  EXPECT_EQ(out[0].heading2, out[0].heading);
  EXPECT_GT(out[0].heading, 0.0f);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "GYRO.err"), "");
}

TEST_F(TextureGyro, AMissingGyroFileIsReportedOnlyForTheFirstFileOutsideABatch) {
  // The answer is 0 although the file is missing; only the message tells of it.
  EXPECT_EQ(ProcessGyro(5, 0), 0);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. Cant find raw gyroscope data for set 5");
  script::ClearMessages();
  EXPECT_EQ(ProcessGyro(5, 3), 0);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(StatusWindowOpen, 0);
}

TEST_F(TextureGyro, TheGyroCheckMeansAreTruncatedWholeNumberMeans) {
  struct Case {
    std::vector<GyroRawRecord> recs;
    double heading, pitch, roll;
  };
  // Sums are divided as whole numbers and cut towards zero: -7 / 2 gives -3, hence -0.003, and
  // 3999 / 2 gives 1999. The 10000 headings add up to 3590000000, more than a signed 32-bit number
  // holds.
  const Case cases[] = {
      {{{1, 1001, 1999, -3}, {2, 1002, 2000, -4}}, 1.001, 1.999, -0.003},  // 2003 / 2 = 1001
      {std::vector<GyroRawRecord>(10000, {1, 359000, 0, 0}), 359.0, 0.0, 0.0},  // beyond 32 bits summed
      {{}, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // The three extra bytes must not count as a record; in the last case they are the whole file
    // and the means are 0.
    kvtest::WriteFile(dir_.path() + "5/GYRO0002.005", GyroBytes(c.recs) + "abc");  // a part record at the end
    EXPECT_EQ(CheckGyroData(5, 2), 0);
    EXPECT_DOUBLE_EQ(GyroCheckMeans.heading, c.heading);
    EXPECT_DOUBLE_EQ(GyroCheckMeans.pitch, c.pitch);
    EXPECT_DOUBLE_EQ(GyroCheckMeans.roll, c.roll);
  }
  // File 7 was not written; a missing file gives 1, one without a whole record gives 0.
  EXPECT_EQ(CheckGyroData(5, 7), 1);
}

}  // namespace
