// The survey sets of the sample: one simulated drive per set, from which
// every file of the set folder is made. The generator writes what the van
// writes (raw profile files in the 56-byte Dunmark layout, the van options,
// the GPS and GPS quality files, the processed gyro file and the detours);
// the program's own set-data code then derives the image-distance, speed,
// event-key and heading files from them, exactly as a rebuild does.
//
// The drive follows the road-section records of SAMPLE.sec: a set's raw
// records run from 60 frames before its first record's image to 60 frames
// after its last; one frame covers 132 inches (11 feet, the records'
// lengths) at the records' 1.00125 inches per raw record, and the GPS track
// passes the records' start positions. Set 1 leaves the road once (a
// detour between its first two sections); set 2 starts with a lead-in run,
// then a pause in recording that the image-distance table keeps as a break.
#include "tools/sample.h"

#include "shell/folders.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"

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
  double inchesPerRecord = 1.00125;
  int32_t firstImage = 0, lastImage = 0;  // of the set's records
  std::vector<Run> runs;
  std::vector<KeyPress> keys;
  std::vector<kv::DetourRange> detours;
  int utcStartHour = 9;
  uint32_t seed = 1;
};

// Position of the van at a frame (degrees): along the records' line, with
// a gentle weave so that the heading changes.
void Position(const SetDrive& d, double frame, double& lat, double& lon, double& alt) {
  const double u = (frame - 1800.0) / 150.0 + d.sectionBase;
  const double weave = 0.0003 * std::sin(2 * kPi * (frame - 1800.0) / 900.0);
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

// The raw profile files of the drive; false on a write failure.
bool WriteRawFiles(const std::string& folder, const SetDrive& d) {
  Lcg random(d.seed);
  std::vector<uint8_t> bytes;
  int number = 0;
  bool ok = true;
  auto flush = [&]() {
    if (bytes.empty()) return;
    if (d.set == 1 && number == 3) ++number;  // the van skipped a file number
    ok = ok && WriteFile(folder + kv::Format("PRFT%04d.%03d", number, d.set),
                         std::string(bytes.begin(), bytes.end()));
    ++number;
    bytes.clear();
  };
  for (const Run& run : d.runs) {
    const int64_t records = int64_t((run.last - run.first + 1) * kInchesPerFrame / d.inchesPerRecord);
    int32_t profileLeft = 0, profileRight = 0;
    for (int64_t k = 0; k < records; ++k) {
      const int32_t image = run.first + int32_t(double(k) * d.inchesPerRecord / kInchesPerFrame);
      uint8_t r[kRecordBytes] = {};
      // Lasers in counts of 0.001 inch: 11 inches and the ruts of the wheel paths.
      const int rut = int(120 * std::sin(2 * kPi * image / 2400.0));
      kv::le::PutI32(r, 0, 11000 + 150 + rut + random.Range(-20, 20));
      kv::le::PutI32(r, 4, 11000 + 180 + rut + random.Range(-20, 20));
      kv::le::PutI32(r, 8, 11000 + random.Range(-15, 15));
      kv::le::PutI32(r, 12, 29500 + random.Range(-30, 30));
      kv::le::PutI32(r, 16, 29500 + random.Range(-30, 30));
      kv::le::PutI32(r, 20, image);
      // Profile words: (first - second) / 1000000 is the record's sample.
      profileLeft += random.Range(-3, 3);
      profileRight += random.Range(-3, 3);
      kv::le::PutI32(r, 24, 500000000 + profileLeft * 1000);
      kv::le::PutI32(r, 28, 500000000);
      kv::le::PutI32(r, 32, 500000000 + profileRight * 1000);
      kv::le::PutI32(r, 36, 500000000);
      r[40] = uint8_t(int8_t(SpeedAt(d, image)));
      kv::le::PutI32(r, 52, KeyBits(d, image));
      bytes.insert(bytes.end(), r, r + kRecordBytes);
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
      // One fix of set 1 came out as zeros: the loader leaves it out.
      if (d.set == 1 && f == run.first + 1205) lat = lon = 0.0;
      gps += kv::Format("%d %.8f %.8f %.3f %s\r\n", f, lat, lon, alt, UtcText(d, f).c_str());
      const double h = 0.8 + 0.1 * random.Range(0, 4);
      dop += kv::Format("%d %.2f %.2f %.2f\r\n", f, h + 0.9, h, h + 0.5);
    }
  const std::string n = kv::Format("%03d", d.set);
  return WriteFile(folder + "gpsdis." + n, gps) && WriteFile(folder + "gpsdop." + n, dop);
}

bool WriteGyroFile(const std::string& folder, const SetDrive& d) {
  std::string out;
  for (const Run& run : d.runs)
    for (int32_t f = run.first; f <= run.last; ++f) {
      double lat1, lon1, alt1, lat2, lon2, alt2, feet, bearing;
      Position(d, f, lat1, lon1, alt1);
      Position(d, f + 1, lat2, lon2, alt2);
      kv::GreatCircleDistanceBearing(lat1, lon1, lat2, lon2, feet, bearing);
      const double grade = feet > 0 ? (alt2 - alt1) / feet * 100.0 : 0.0;
      const double pitch = std::atan(grade / 100.0) * kv::kDegreesPerRadian;
      const double roll = 0.6 * std::sin(2 * kPi * f / 700.0);
      uint8_t r[24];
      kv::le::PutI32(r, 0, f);
      kv::le::PutF32(r, 4, float(bearing));
      kv::le::PutF32(r, 8, float(bearing));
      kv::le::PutF32(r, 12, float(pitch));
      kv::le::PutF32(r, 16, float(roll));
      kv::le::PutF32(r, 20, float(grade));
      out.append(reinterpret_cast<const char*>(r), sizeof r);
    }
  return WriteFile(folder + kv::Format("gyro2.%03d", d.set), out);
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

SetDrive Drive(int set, const SetFacts& facts) {
  SetDrive d;
  d.set = set;
  d.seed = uint32_t(set * 7919);
  d.sectionBase = set == 1 ? 0 : 20;
  d.utcStartHour = set == 1 ? 9 : 13;
  const int32_t first = facts.first, last = facts.last;
  d.inchesPerRecord = facts.inchesPerRecord > 0 ? facts.inchesPerRecord : 1.0;
  d.firstImage = first;
  d.lastImage = last;
  if (set == 1) {
    d.runs = {{first - 60, last + 60}};
    d.detours = {{first + 125, first + 144}};  // between the first two sections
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
  for (int set = 1; ok && set <= 2; ++set) {
    const SetDrive d = Drive(set, facts[set]);
    const std::string folder = dataFolder + std::to_string(set) + "/";
    ok = WriteFile(folder + "options.set", OptionsSet()) && WriteRawFiles(folder, d) && WriteGpsFiles(folder, d) &&
         WriteGyroFile(folder, d) && WriteDetours(folder, d);
    if (!ok) break;
    // The derived files, made by the program's own rebuilds: the
    // image-distance, speed and event-key files from the raw files, the
    // heading file from the GPS file.
    kv::QuietSetLoad = 1;
    kv::RebuildDistanceFlag = 1;
    kv::AllSetsFlag = 0;
    ok = kv::LoadImageDistanceData(set) == 0 && kv::ImageDistanceCount > 0 && kv::VehicleSpeedCount > 0 &&
         kv::FunctionKeyCount > 0;
    ok = ok && kv::LoadGpsData(set) == 0 && kv::HeadingCount > 0;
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
  return ok;
}

}  // namespace sample
