// The survey sets of the sample: one simulated drive per set, from which
// every file of the set folder is made. The generator writes what the van
// writes (raw profile files in the 56-byte Dunmark layout, the van options,
// the GPS and GPS quality files, the gyro files and the detours); the
// program's own set-data code then derives the image-distance, speed,
// event-key and heading files from them, exactly as a rebuild does, and its
// gyro processing the gyro2 file.
//
// The drive follows the road-section records of SAMPLE.sec: a set's raw
// records run from 60 frames before its first record's image to 60 frames
// after its last; one frame covers 132 inches (11 feet, the records'
// lengths) at the records' 1.00125 inches per raw record, and the GPS track
// passes the records' start positions. Set 1 leaves the road once (a
// detour before its first section); set 2 starts with a lead-in run,
// then a pause in recording that the image-distance table keeps as a break.
// Set 1's road holds a bend (its GPS track turns, BendIntegrals) and its
// gyro a crest (CrestAt), of known geometry for the curvature reports.
#include "tools/sample.h"
#include "tools/sample_sensors.h"

#include "shell/folders.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/raw_driver.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/van_options.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kInchesPerFrame = 132.0;
constexpr int kRecordBytes = 56;
constexpr int64_t kRecordsPerFile = 60000;
constexpr const char* kTargetsName = "sample_targets.txt";
// The frames of the implausible pitch in set 1's gyro.
constexpr int kBadPitchSet = 1;
constexpr int32_t kBadPitchFirst = 2700, kBadPitchLast = 2707;

// A deterministic pseudo-random sequence (the same bytes on every run).
struct Lcg {
  uint32_t state;
  explicit Lcg(uint32_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
};

struct KeyPress {
  int key;           // 2..9
  int32_t on, off;   // images: held from on up to (not including) off
};

struct Run {
  int32_t first, last;  // frames of one recording run
};

struct SetDrive {
  int set = 0;
  int sectionBase = 0;  // index of the set's first section in the database
  int sectionCount = 0;
  std::vector<kv::RoadSectionRecord> sections;  // the set's sections in database order
  double inchesPerRecord = 1.00125;
  int32_t firstImage = 0, lastImage = 0;  // of the set's records
  std::vector<Run> runs;
  std::vector<KeyPress> keys;
  std::vector<kv::DetourRange> detours;
  int utcStartHour = 9;
  uint32_t seed = 1;
};

// Set 1's drive on US 50 holds, away from the weave, a bend of its road
// (the GPS track turns; the headings follow it) and a crest in its gyro
// grade. The bend turns right by 0.33 rad
// (18.9 degrees) over the 90 frames (990 ft) from frame 2630 on, a radius
// of 3000 ft, and turns back the same way from frame 2900 on; the road then
// runs on beside the records' line, some 960 ft to its right. The crest
// runs from +2 % at frame 3185 down to -2 % at frame 3265 (880 ft, K 220);
// the grade climbs into it a little less steeply and out of it a little
// more steeply than it falls over it, so that the averaged pitch has its
// top and its bottom at the crest's two ends.
constexpr int kCurveSet = 1;
constexpr double kWeaveStill = 2475.0, kWeaveMoves = 3375.0;  // frames of no weave (set 1)
constexpr int32_t kBendFirst = 2630, kBendFrames = 90, kBendBack = 2900;
constexpr double kBendRadians = 0.33;
constexpr int32_t kCrestTop = 3185, kCrestFrames = 80;
constexpr double kCrestGrade = 2.0;  // percent, +2 at the top, -2 at the bottom

// The grade (percent) of the crest and its approaches at a frame, or false
// outside them (then the grade follows the altitude).
bool CrestAt(const SetDrive& d, int32_t frame, double base, double& grade) {
  const int32_t top = kCrestTop, bottom = kCrestTop + kCrestFrames;
  const double fall = 2 * kCrestGrade / kCrestFrames;  // percent per frame
  const double rise = fall / 1.03, climb = fall * 1.03;
  const double before = kCrestGrade - 40 * rise, after = -kCrestGrade + 40 * climb;
  if (d.set != kCurveSet || frame < top - 60 || frame > bottom + 60) return false;
  if (frame < top - 40) grade = base + (before - base) * (frame - (top - 60)) / 20.0;
  else if (frame <= top) grade = kCrestGrade - (top - frame) * rise;
  else if (frame <= bottom) grade = kCrestGrade - (frame - top) * fall;
  else if (frame <= bottom + 40) grade = -kCrestGrade + (frame - bottom) * climb;
  else grade = after + (base - after) * (frame - (bottom + 40)) / 20.0;
  return true;
}

// The integrals of cos(b) - 1 and of sin(b) over the frames of the bend up
// to a frame, b the bend's angle (radians): how far the bend has
// set the van back along the line and to its right, in frames of travel.
void BendIntegrals(double frame, double& back, double& right) {
  back = right = 0.0;
  const double theta = kBendRadians;
  // The ramps and the hold between them, each linear in the frame.
  const struct {
    double from, to, b0, b1;
  } pieces[] = {{double(kBendFirst), double(kBendFirst + kBendFrames), 0.0, theta},
                {double(kBendFirst + kBendFrames), double(kBendBack), theta, theta},
                {double(kBendBack), double(kBendBack + kBendFrames), theta, 0.0}};
  for (const auto& p : pieces) {
    if (frame <= p.from) break;
    const double to = std::min(frame, p.to);
    const double k = (p.b1 - p.b0) / (p.to - p.from);
    const double b = p.b0 + k * (to - p.from);
    if (k == 0.0) {
      back += (std::cos(p.b0) - 1.0) * (to - p.from);
      right += std::sin(p.b0) * (to - p.from);
    } else {
      back += (std::sin(b) - std::sin(p.b0)) / k - (to - p.from);
      right += (std::cos(p.b0) - std::cos(b)) / k;
    }
  }
}

// Position of the van at a frame (degrees) on the straight line the records
// lie on, with its weave.
void LinePosition(const SetDrive& d, double frame, double& lat, double& lon, double& alt);

// Position of the van at a frame (degrees): along the records' line, with
// a gentle weave so that the heading changes; in set 1 the road bends
// (BendIntegrals) where the weave stands still, so that the track and the headings
// derived from it turn with it, and goes on beside the line after it.
void Position(const SetDrive& d, double frame, double& lat, double& lon, double& alt) {
  LinePosition(d, frame, lat, lon, alt);
  if (d.set != kCurveSet || frame <= kBendFirst) return;
  double back, right;
  BendIntegrals(frame, back, right);
  // The line's bearing and the feet of one frame there (the weave stands still).
  double lat0, lon0, lat1, lon1, a0, a1, feet, bearing;
  LinePosition(d, kBendFirst, lat0, lon0, a0);
  LinePosition(d, kBendFirst + 1, lat1, lon1, a1);
  kv::GreatCircleDistanceBearing(lat0, lon0, lat1, lon1, feet, bearing);
  const double along = back * feet, aside = right * feet;
  const double length = std::hypot(along, aside);
  if (length <= 0.0) return;
  const double towards = bearing + std::atan2(aside, along) * kv::kDegreesPerRadian;
  kv::DestinationPoint(lat, lon, std::fmod(towards + 360.0, 360.0), length, lat, lon);
}

void LinePosition(const SetDrive& d, double frame, double& lat, double& lon, double& alt) {
  const double u = (frame - 1800.0) / 150.0 + d.sectionBase;
  // In set 1 the weave stands still at its far side for a while (from one
  // turning point of it to another, so that the heading stays smooth).
  const bool still = d.set == kCurveSet && frame > kWeaveStill && frame < kWeaveMoves;
  const double weave = 0.0003 * std::sin(2 * kPi * ((still ? kWeaveStill : frame) - 1800.0) / 900.0);
  const double norm = std::sqrt(0.0036 * 0.0036 + 0.0045 * 0.0045);
  lat = 38.5 + 0.0036 * u - weave * 0.0045 / norm;
  lon = -121.5 + 0.0045 * u + weave * 0.0036 / norm;
  alt = 120.0 + 3.0 * u + 4.0 * std::sin(2 * kPi * (frame - 1800.0) / 1300.0);
}

int SpeedAt(const SetDrive& d, int32_t frame) {
  double mph = 52.0 + 6.0 * std::sin(2 * kPi * frame / 1700.0);
  // Set 2 slows for a work zone on SR 7 and stops once.
  if (d.set == 2 && frame >= 3380 && frame < 3470) mph = frame < 3420 ? 8.0 : 4.0;
  if (d.set == 2 && frame >= 3470 && frame < 3500) mph = 12.0 + (frame - 3470);
  return int(mph);
}

int32_t KeyBits(const SetDrive& d, int32_t frame) {
  int32_t bits = 0;
  for (const KeyPress& k : d.keys)
    if (frame >= k.on && frame < k.off) bits |= int32_t(1) << (k.key - 1);
  return bits;
}

std::string OptionsSet() {
  // The positional layout of "options.set": rows 1 to 33.
  std::string s = "OPTIONSSET\r\n";
  s += "Korvane Sample Van KVS1\r\n";
  for (int row : {16, 3, 16, 3}) {
    for (int i = 0; i < row; ++i) s += (i ? " 0" : "0");
    s += "\r\n";
  }
  s += "0.0\r\n0 0 0\r\n";                     // 7, 8
  s += "0\r\n";                                // 9 centre count offset
  s += "0 0\r\n0.0 0.0\r\n";                   // 10, 11
  s += "Laser1 1 Laser2 1 Laser3 1 Laser4 0\r\n";  // 12
  s += "0.0\r\n";                              // 13
  s += "WingLasers 1\r\n";                     // 14
  s += "45.0 45.0\r\n";                        // 15
  s += "0.0 0.0\r\n";                          // 16
  s += "Accel 1 Height 1\r\n";                 // 17
  s += "0\r\n";                                // 18
  s += "ProfileInRecord 1\r\n";                // 19
  s += "Gps 1 Gyro 1\r\n";                     // 20
  s += "FilterL 300.0 FilterR 300.0\r\n";      // 21
  s += "Keyflags 1\r\n";                       // 22
  s += "C1 1.0 C2 1.0 C3 1.0 C4 1.0 C5 1.0 C6 1.0 C7 1.0\r\n";  // 23
  s += "Dunmark 1\r\n";                        // 24
  s += "LaserInchPerBit 0.001 0.001 0.001 0.001 0.001\r\n";  // 25
  s += "INOLaser 0\r\nLinescan 1\r\nCenterLaser 1\r\n360Camera 0\r\n";
  s += "DropoffLaser 0\r\nVerticalLaser 0\r\nMacroTexture 0\r\ni3d_camera 0\r\n";
  return s;
}

std::string UtcText(const SetDrive& d, int32_t frame) {
  const double seconds = d.utcStartHour * 3600.0 + frame / 30.0;
  const int h = int(seconds / 3600), m = int(seconds / 60) % 60;
  const double sec = seconds - h * 3600 - m * 60;
  return kv::Format("%02d%02d%05.2f", h, m, sec);
}

// What the processing must find for one road-section record: the means
// over the raw records from its start image up to its end image.
struct RecordTargets {
  double records = 0;
  double iriL = 0, iriR = 0, ampL = 0, ampR = 0;
  double rutL = 0, rutR = 0;
  double texL = 0, texR = 0, texC = 0;
  int joints = 0;
  double faultL = 0, faultR = 0;  // sums over the joints
  int fileNumber = 0;             // the raw file holding the start image
  double frames = 0, heading = 0, grade = 0, roll = 0;  // sums over the record's frames
};

struct RawFileSpan {
  int number;
  int32_t firstImage, lastImage;
};

// The stretch of a set starting at section n of the set (-1 or past the
// last section: the lead-in and run-out road).
Stretch StretchOf(const SetDrive& d, int n, double dx) {
  Stretch s;
  s.iriL = 80;
  s.iriR = 85;
  if (n >= 0 && n < d.sectionCount) {
    const kv::RoadSectionRecord r = SampleSection(d.sectionBase + n);
    const int k = n + 20 * (d.set - 1);
    s.iriL = 50 + (k * 37) % 130;             // 50 to 179 in/mi
    s.iriR = s.iriL + 12 * ((k % 3) - 1);
    s.texL = 6 + (k * 5) % 9;                 // 6 to 14 counts
    s.texR = s.texL + 2;
    s.texC = s.texL + 1;
    s.concrete = r.P == 'C' || r.P == 'J';
    s.fault = s.concrete ? 0.10 + 0.02 * (k % 3) : 0.0;
  }
  const double gain = IriPerFootOfAmplitude(kProfileWavelength, dx);
  s.ampL = s.iriL / gain;
  s.ampR = s.iriR / gain;
  return s;
}

// Rut depths vary slowly along the road, inches.
double RutLeft(int32_t image) { return 0.20 + 0.12 * std::sin(2 * kPi * image / 900.0); }
double RutRight(int32_t image) { return 0.25 + 0.10 * std::sin(2 * kPi * (image + 200) / 700.0); }

// The van's gyro at a frame, thousandths of a degree.
kv::GyroRawRecord GyroAt(const SetDrive& d, int32_t frame);

// The raw files of the drive: sensor records in the 56-byte Dunmark layout
// and beside each its gyro file; false on a write failure. The targets of
// the set's records and the image span of every raw file are added.
bool WriteRawFiles(const std::string& folder, const SetDrive& d, std::vector<RecordTargets>& targets,
                   std::vector<RawFileSpan>& spans) {
  const double dx = d.inchesPerRecord / 12.0;  // feet per raw record
  std::vector<uint8_t> bytes;
  std::string gyro;
  int32_t lastGyroImage = -1;
  int number = 0;
  int32_t fileFirst = -1, fileLast = -1;
  bool ok = true;
  auto flush = [&]() {
    if (bytes.empty()) return;
    if (d.set == 1 && number == 3) ++number;  // the van skipped a file number
    ok = ok && WriteFile(folder + kv::Format("PRFT%04d.%03d", number, d.set),
                         std::string(bytes.begin(), bytes.end()));
    ok = ok && WriteFile(folder + kv::Format("GYRO%04d.%03d", number, d.set), gyro);
    spans.push_back({number, fileFirst, fileLast});
    ++number;
    bytes.clear();
    gyro.clear();
    fileFirst = -1;
    lastGyroImage = -1;  // a frame on both sides of the boundary is in both gyro files
  };
  for (const Run& run : d.runs) {
    const int64_t records = int64_t((run.last - run.first + 1) * kInchesPerFrame / d.inchesPerRecord);
    int64_t wordsLeft = 0, wordsRight = 0;  // elevations in millionths of a thousandth of a foot
    int stretchIndex = -2;
    Stretch st;
    int64_t stretchStart = 0, stretchEnd = 0;  // raw records of the stretch within the run
    std::vector<int64_t> joints;                // raw records of its joints, and its end
    double lastJointSlab = 0;                   // records of the slab before the joint
    for (int64_t k = 0; k < records; ++k) {
      const int32_t image = run.first + int32_t(double(k) * d.inchesPerRecord / kInchesPerFrame);
      // The stretch the record lies in.
      int n = image >= d.firstImage ? (image - d.firstImage) / 150 : -1;
      if (n >= d.sectionCount) n = d.sectionCount;
      if (n != stretchIndex) {
        stretchIndex = n;
        st = StretchOf(d, n, dx);
        stretchStart = k;
        const int32_t endFrame = n < 0 ? d.firstImage : d.firstImage + 150 * (n + 1);
        stretchEnd = int64_t(std::ceil((endFrame - run.first) * kInchesPerFrame / d.inchesPerRecord - 1e-9));
        joints.clear();
        if (st.concrete) {
          // A joint every slab length; each on a raw record 2 past a multiple
          // of 4, where the texture pattern's step is known whichever
          // alternate records the processing takes.
          const double slab = kSlabFeet / dx;
          for (int j = 0;; ++j) {
            int64_t r = stretchStart + int64_t(std::llround(j * slab));
            r += (2 - r % 4 + 4) % 4;
            if (r >= stretchEnd - 4) break;
            joints.push_back(r);
          }
        }
      }
      const double x = double(k) * dx;  // feet from the run's start
      // Profile: the stretch's sinusoid; the stretches hold whole periods.
      const double wave = std::sin(2 * kPi * x / kProfileWavelength);
      const int64_t eL = std::llround(st.ampL * wave * 1e9), eR = std::llround(st.ampR * wave * 1e9);
      const int64_t sampleL = eL - wordsLeft, sampleR = eR - wordsRight;
      wordsLeft = eL;
      wordsRight = eR;
      // Lasers: the texture pattern (+a, +a, -a, -a), the ruts, and on
      // concrete the slabs' sawtooth (a drop at each joint, rising back over
      // the slab), which the wings see twice as they measure at 60 degrees.
      const int phase = int(k % 4);
      auto pattern = [&](int a) { return phase < 2 ? a : -a; };
      double saw = 0;
      double fault = 0;
      bool jointHere = false;
      if (!joints.empty() && k >= joints.front()) {
        size_t j = 0;
        while (j + 1 < joints.size() && joints[j + 1] <= k) ++j;
        const int64_t from = joints[j];
        const int64_t to = j + 1 < joints.size() ? joints[j + 1] : stretchEnd;
        saw = -st.fault / kLaserInchPerCount * (1.0 - double(k - from) / double(to - from));
        if (k == from) {
          jointHere = true;
          // The step is the drop less the rise over the two records before it.
          const double before = j == 0 ? 0.0 : 2.0 / lastJointSlab;
          fault = st.fault * (1.0 - before);
          lastJointSlab = double(to - from);
        }
      }
      const double rutL = RutLeft(image), rutR = RutRight(image);
      const double wheelL = 11000 - rutL / kLaserInchPerCount, wheelR = 11000 - rutR / kLaserInchPerCount;
      uint8_t r[kRecordBytes] = {};
      kv::le::PutI32(r, 0, int32_t(std::lround(wheelL + saw)) + pattern(st.texL));
      kv::le::PutI32(r, 4, int32_t(std::lround(wheelR + saw)) + pattern(st.texR));
      kv::le::PutI32(r, 8, int32_t(std::lround(11000 + saw)) + pattern(st.texC));
      kv::le::PutI32(r, 12, int32_t(std::lround(29500 + saw / kWingCos)) + pattern(5));
      kv::le::PutI32(r, 16, int32_t(std::lround(29500 + saw / kWingCos)) + pattern(5));
      kv::le::PutI32(r, 20, image);
      // Profile words: (first - second) / 1000000 is the record's sample.
      kv::le::PutI32(r, 24, int32_t(500000000 + sampleL));
      kv::le::PutI32(r, 28, 500000000);
      kv::le::PutI32(r, 32, int32_t(500000000 + sampleR));
      kv::le::PutI32(r, 36, 500000000);
      r[40] = uint8_t(int8_t(SpeedAt(d, image)));
      kv::le::PutI32(r, 52, KeyBits(d, image));
      bytes.insert(bytes.end(), r, r + kRecordBytes);
      if (fileFirst < 0) fileFirst = image;
      fileLast = image;
      if (image != lastGyroImage) {
        uint8_t g[kv::kGyroRawRecordBytes];
        kv::EncodeGyroRawRecord(GyroAt(d, image), g);
        gyro.append(reinterpret_cast<const char*>(g), sizeof g);
        lastGyroImage = image;
      }
      // The records the raw record belongs to.
      for (int i = 0; i < d.sectionCount; ++i) {
        const kv::RoadSectionRecord& sec = d.sections[size_t(i)];
        if (image < sec.StartImage || image >= sec.EndImage) continue;
        RecordTargets& t = targets[size_t(d.sectionBase + i)];
        t.records += 1;
        t.iriL += st.iriL;
        t.iriR += st.iriR;
        t.ampL += st.ampL;
        t.ampR += st.ampR;
        t.rutL += rutL;
        t.rutR += rutR;
        t.texL += TextureOfPattern(st.texL);
        t.texR += TextureOfPattern(st.texR);
        t.texC += TextureOfPattern(st.texC);
        if (jointHere) {
          ++t.joints;
          t.faultL += fault + 2 * st.texL * kLaserInchPerCount;
          t.faultR += fault + 2 * st.texR * kLaserInchPerCount;
        }
      }
      if (int64_t(bytes.size()) >= kRecordsPerFile * kRecordBytes) flush();
    }
    flush();  // a pause in recording starts a new file
  }
  return ok;
}

bool WriteGpsFiles(const std::string& folder, const SetDrive& d) {
  std::string gps = "GPS_IMAGE_DATA Korvane Sample Drive " + std::to_string(d.set) + "\r\n";
  std::string dop;
  Lcg random(d.seed + 7);
  for (const Run& run : d.runs)
    for (int32_t f = run.first + 5; f <= run.last; f += 10) {
      double lat, lon, alt;
      Position(d, f, lat, lon, alt);
      // One fix of set 1 came out as zeros: the loader leaves it out. It
      // lies on the straight road after the bend, where leaving it out
      // turns no heading.
      if (d.set == 1 && f == run.first + 1305) lat = lon = 0.0;
      gps += kv::Format("%d %.8f %.8f %.3f %s\r\n", f, lat, lon, alt, UtcText(d, f).c_str());
      const double h = 0.8 + 0.1 * random.Range(0, 4);
      dop += kv::Format("%d %.2f %.2f %.2f\r\n", f, h + 0.9, h, h + 0.5);
    }
  const std::string n = kv::Format("%03d", d.set);
  return WriteFile(folder + "gpsdis." + n, gps) && WriteFile(folder + "gpsdop." + n, dop);
}

// What the van's gyro reads at a frame: heading and pitch (degrees), roll
// and grade (percent).
void GyroSample(const SetDrive& d, int32_t f, double& heading, double& pitch, double& roll, double& grade) {
  double lat1, lon1, alt1, lat2, lon2, alt2, feet, bearing;
  Position(d, f, lat1, lon1, alt1);
  Position(d, f + 1, lat2, lon2, alt2);
  kv::GreatCircleDistanceBearing(lat1, lon1, lat2, lon2, feet, bearing);
  heading = bearing;
  grade = feet > 0 ? (alt2 - alt1) / feet * 100.0 : 0.0;
  CrestAt(d, f, grade, grade);
  pitch = std::atan(grade / 100.0) * kv::kDegreesPerRadian;
  roll = 0.6 * std::sin(2 * kPi * f / 700.0);
}

kv::GyroRawRecord GyroAt(const SetDrive& d, int32_t frame) {
  double heading, pitch, roll, grade;
  GyroSample(d, frame, heading, pitch, roll, grade);
  kv::GyroRawRecord g{frame, int32_t(std::lround(heading * 1000)), int32_t(std::lround(pitch * 1000)),
                      int32_t(std::lround(roll * 1000))};
  // Set 1's gyro lost its level for a moment: a short run of impossible pitch.
  if (d.set == kBadPitchSet && frame >= kBadPitchFirst && frame <= kBadPitchLast) g.pitch = 75000;
  return g;
}

// "Dunmark.cfg" of the van's data collection program: the groups in their
// order; the van recorded gyro files (group O), its program version (P) and
// the wing lasers' offsets and angles (S).
std::string DunmarkConfig() {
  std::string s = "DunmarkOptionStatus\r\n1 0 0 0 1\r\n";
  for (int i = 0; i < 1000; ++i) s += i < 4 ? kv::Format("Channel*%d ", i + 1) : std::string("- ");
  s += "\r\n";
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < 1000; ++i) s += "0 ";
    s += "\r\n";
  }
  s += "Korvane Sample 1 Van KVS1\r\n";
  for (int i = 0; i < 13; ++i) s += i ? " 0" : "0";
  s += "\r\n0.0 0.0 0.0\r\n0 0 0 0 0 0 0 0\r\n1.0 1.0 1.0 1.0 1.0 1.0\r\n";
  s += "Lasers Dunmark\r\n0 0 0 0.0 0 0\r\nProfiler\r\n0 0 0.0 0.0 0\r\n0.0 0.0 0.0 0.0\r\n";
  s += "1 0 0.0\r\nVersion 412 KVS\r\n";
  for (int i = 0; i < 20; ++i) s += i ? " 0" : "0";
  s += kv::Format("\r\n0\r\n%.2f %.2f 60.0 60.0\r\n0 End Of 0\r\n", kWingOffset, kWingOffset);
  return s;
}

// The targets of every record, one line each, for tests of the processing.
bool WriteTargets(const std::string& path, const std::vector<RecordTargets>& targets) {
  std::string out =
      "# Sample survey: what the processing of the raw files must find per road-section record.\n"
      "# Means over the raw records from Start-Image up to (not including) End-Image, all samples counted.\n"
      "# record set start_image end_image finu iri_lwp iri_rwp hri (in/mi, quarter car of the profile)\n"
      "#   amp_lwp amp_rwp (feet, the profile sinusoid, wavelength 30 ft) rut_lwp rut_rwp rut_cen (inches)\n"
      "#   tex_lwp tex_rwp tex_cen (inches, on concrete the joints add to them) joints fault_rwp fault_lwp\n"
      "#   (inches, mean of the joints' faults) heading grade cross_slope (degrees, percent, degrees: means\n"
      "#   over the frames from Start-Image to End-Image of the track's heading, the grade and the roll)\n";
  for (size_t i = 0; i < targets.size(); ++i) {
    const RecordTargets& t = targets[i];
    const kv::RoadSectionRecord r = SampleSection(int(i));
    const double n = t.records > 0 ? t.records : 1;
    const double iriL = t.iriL / n, iriR = t.iriR / n;
    const double frames = t.frames > 0 ? t.frames : 1;
    out += kv::Format(
        "%zu %d %d %d %d %.3f %.3f %.3f %.6f %.6f %.4f %.4f %.4f %.5f %.5f %.5f %d %.4f %.4f %.4f %.4f %.4f\n", i, r.Set,
        r.StartImage, r.EndImage, t.fileNumber, iriL, iriR, (iriL + iriR) / 2, t.ampL / n, t.ampR / n, t.rutL / n,
        t.rutR / n, (t.rutL + t.rutR) / n / 2, t.texL / n, t.texR / n, t.texC / n, t.joints,
        t.joints ? t.faultR / t.joints : 0.0, t.joints ? t.faultL / t.joints : 0.0, t.heading / frames,
        t.grade / frames, t.roll / frames);
  }
  return WriteFile(path, out);
}

bool WriteDetours(const std::string& folder, const SetDrive& d) {
  std::string out;
  for (const kv::DetourRange& r : d.detours)
    out += kv::TimeCodeOf(r.start) + " " + kv::TimeCodeOf(r.end) + "\r\n";
  return WriteFile(folder + kv::Format("detours.%03d", d.set), out);
}

// The sets of SAMPLE.sec as the drive needs them: the image range and the
// calibration of each set. The database lines are "!"-separated fields;
// field 40 is the set, 41 and 42 the first and last image, 50 "DMIi/rc".
struct SetFacts {
  int32_t first = -1, last = -1;
  double inchesPerRecord = 0;
};

bool ReadSampleSets(const std::string& secPath, SetFacts facts[3]) {
  std::string text;
  if (!kv::ReadWholeFile(secPath, text)) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> fields;
    size_t p = text.find('!', at);
    while (p != std::string::npos && p < end) {
      size_t q = text.find('!', p + 1);
      if (q == std::string::npos || q > end) q = end;
      fields.push_back(text.substr(p + 1, q - p - 1));
      p = q < end ? q : std::string::npos;
    }
    if (fields.size() > 50) {
      const int32_t set = kv::ParseInt32(fields[40]);
      if (set >= 1 && set <= 2) {
        SetFacts& f = facts[set];
        const int32_t a = kv::ParseInt32(fields[41]), b = kv::ParseInt32(fields[42]);
        if (f.first < 0 || a < f.first) f.first = a;
        if (f.last < 0 || b > f.last) f.last = b;
        const float dmi = float(kv::ParseDouble(fields[50]));
        if (f.inchesPerRecord <= 0 && dmi > 0) f.inchesPerRecord = dmi;  // as the rebuild takes it
      }
    }
    at = end + 1;
  }
  return facts[1].first > 0 && facts[2].first > 0;
}

SetDrive SampleSetsDrive(int set, const SetFacts& facts) {
  SetDrive d;
  d.set = set;
  d.seed = uint32_t(set * 7919);
  d.sectionBase = set == 1 ? 0 : 20;
  d.utcStartHour = set == 1 ? 9 : 13;
  const int32_t first = facts.first, last = facts.last;
  d.inchesPerRecord = facts.inchesPerRecord > 0 ? facts.inchesPerRecord : 1.0;
  d.firstImage = first;
  d.lastImage = last;
  for (int i = 0; i < SampleSectionCount(); ++i) {
    const kv::RoadSectionRecord r = SampleSection(i);
    if (r.Set != set) continue;
    if (d.sections.empty()) d.sectionBase = i;
    d.sections.push_back(r);
  }
  d.sectionCount = int(d.sections.size());
  if (set == 1) {
    d.runs = {{first - 60, last + 60}};
    d.detours = {{first - 50, first - 31}};  // before its first section
    d.keys = {{2, first + 190, first + 240}, {3, first + 800, first + 812}, {5, first + 1500, first + 1650},
              {2, first + 2300, first + 2350}, {9, first + 2700, first + 2720}, {4, first + 2705, first + 2760}};
  } else {
    d.runs = {{first - 600, first - 300}, {first - 60, last + 60}};
    d.detours = {{first - 500, first - 470}};  // in the lead-in run
    d.keys = {{4, first + 200, first + 300}, {2, first + 1100, first + 1150}, {6, first + 1580, first + 1700},
              {7, first - 450, first - 420}};
  }
  return d;
}

}  // namespace

std::string SampleVanOptionsSet() { return OptionsSet(); }
std::string SampleDunmarkConfig() { return DunmarkConfig(); }

bool WriteSetData(const std::string& dataFolder) {
  SetFacts facts[3];
  if (!ReadSampleSets(dataFolder + "SAMPLE.sec", facts)) return false;
  // The program's rebuilds take the calibration from the road-section table.
  kv::RoadSectionCount = 2;
  for (int set = 1; set <= 2; ++set) {
    kv::RoadSectionRecord& r = kv::RoadSectionTable[size_t(set - 1)];
    r = kv::RoadSectionRecord{};
    r.Set = set;
    r.StartImage = facts[set].first;
    r.EndImage = facts[set].last;
    r.DmiCalibration = float(facts[set].inchesPerRecord);
  }
  bool ok = true;
  const std::string savedSetPath = kv::SetPath, savedDataPath = kv::DataPath;
  kv::DataPath = dataFolder;
  kv::SetPath = dataFolder;
  std::vector<RecordTargets> targets(static_cast<size_t>(SampleSectionCount()));
  for (int set = 1; ok && set <= 2; ++set) {
    const SetDrive d = SampleSetsDrive(set, facts[set]);
    const std::string folder = dataFolder + std::to_string(set) + "/";
    std::vector<RawFileSpan> spans;
    ok = WriteFile(folder + "options.set", OptionsSet()) && WriteFile(folder + "Dunmark.cfg", DunmarkConfig()) &&
         WriteRawFiles(folder, d, targets, spans) && WriteGpsFiles(folder, d) &&
         WriteDetours(folder, d);
    if (!ok) break;
    // The attitude the gyro summary must find over each record's frames.
    for (int i = 0; i < d.sectionCount; ++i) {
      const kv::RoadSectionRecord& sec = d.sections[size_t(i)];
      RecordTargets& t = targets[size_t(d.sectionBase + i)];
      for (int32_t f = sec.StartImage; f <= sec.EndImage; ++f) {
        double heading, pitch, roll, grade;
        GyroSample(d, f, heading, pitch, roll, grade);
        t.frames += 1;
        t.heading += heading;
        t.grade += grade;
        t.roll += roll;
      }
    }
    // Each record names the raw file that holds its start.
    for (int i = 0; i < d.sectionCount; ++i)
      for (const RawFileSpan& f : spans)
        if (f.firstImage <= d.sections[size_t(i)].StartImage && d.sections[size_t(i)].StartImage <= f.lastImage) {
          targets[size_t(d.sectionBase + i)].fileNumber = f.number;
          break;
        }
    // The derived files, made by the program's own rebuilds: the
    // image-distance, speed and event-key files from the raw files, the
    // heading file from the GPS file.
    kv::QuietSetLoad = 1;
    kv::RebuildDistanceFlag = 1;
    kv::AllSetsFlag = 0;
    ok = kv::LoadImageDistanceData(set) == 0 && kv::ImageDistanceCount > 0 && kv::VehicleSpeedCount > 0 &&
         kv::FunctionKeyCount > 0;
    ok = ok && WriteCameraPictures(dataFolder, set, d.firstImage, d.lastImage);
    ok = ok && WriteRearAndLinescanPictures(dataFolder, set, d.firstImage, d.lastImage);
    ok = ok && kv::LoadGpsData(set) == 0 && kv::HeadingCount > 0;
    // The gyro2 file from the van's gyro files, by the program's own gyro
    // processing (the headings of the GPS track, the gyro's pitch and roll).
    kv::LoadDetours(set);
    for (const RawFileSpan& f : spans) ok = ok && kv::ProcessGyro(set, f.number) == 0;
    kv::RemoveFile(dataFolder + "GYRO.err");  // the planted stretch is for the processing to find
    kv::GyroErrorsFound = 0;
    kv::RebuildDistanceFlag = 0;
    kv::QuietSetLoad = 0;
  }
  // Leave the tables as a fresh start has them.
  kv::ImageDistanceCount = kv::VehicleSpeedCount = kv::FunctionKeyCount = 0;
  kv::GpsCount = kv::HeadingCount = 0;
  kv::DetourCount = 0;
  kv::RoadSectionTable[0] = kv::RoadSectionTable[1] = kv::RoadSectionRecord{};
  kv::RoadSectionCount = 0;
  kv::SetPath = savedSetPath;
  kv::DataPath = savedDataPath;
  if (!ok) return false;
  // The database again, with the file numbers; the targets beside the
  // program folder's data folder.
  std::vector<int32_t> fileNumbers;
  for (const RecordTargets& t : targets) fileNumbers.push_back(t.fileNumber);
  std::string programFolder = dataFolder.substr(0, dataFolder.size() - 1);
  programFolder = programFolder.substr(0, programFolder.find_last_of('/') + 1);
  return WriteRoadSections(dataFolder, fileNumbers) && WriteTargets(programFolder + kTargetsName, targets);
}

}  // namespace sample
