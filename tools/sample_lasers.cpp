// The profile lasers of set 1: the van carried a vertical clearance laser,
// a drop-off scanner and a macrotexture laser (options.set turns them on,
// Feldspur.cfg holds the macrotexture calibration). Over the set's frames:
// - clearance: open sky (45 ft) but for a bridge of 14.2 ft over 25 ft and a
//   sign of 17.5 ft over 3 ft;
// - drop-off: a cross-section every frame, the pavement 36 in below the
//   scanner and a shoulder 3 in lower beyond 60 in while the edge is
//   broken, level with the pavement elsewhere;
// - macrotexture: a profile of 100 samples every second frame, textured
//   (a wave of 0.8 mm) before the smooth stretch, then smooth (0.1 mm).
// The program builds the index files at its first selection of the set.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

constexpr double kInchesPerSample = 1.00125;  // the records' DMI interval
constexpr double kSampleLasersInchesPerFrame = 132.0;
constexpr int32_t kFramesPerFile = 1000;
constexpr double kCalibration = 0.0001;  // macrotexture inches per laser unit
constexpr double kSampleLasersPi = 3.14159265358979323846;

struct Frames {
  int32_t first = 0, last = 0;
};

Frames SetOneFrames() {
  Frames f{1 << 30, 0};
  for (int i = 0; i < SampleSectionCount(); ++i) {
    const kv::RoadSectionRecord r = SampleSection(i);
    if (r.Set != 1) continue;
    f.first = std::min(f.first, r.StartImage);
    f.last = std::max(f.last, r.EndImage);
  }
  f.first -= 60;
  f.last += 60;
  return f;
}

void PutI32(std::string& out, int32_t v) {
  uint8_t b[4];
  kv::le::PutI32(b, 0, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}

bool WriteNumbered(const std::string& folder, const char* prefix, int number, const std::string& bytes) {
  return WriteFile(folder + kv::Format("%s%04d.001", prefix, number), bytes);
}

// Free height in thousandths of a foot of distance sample k: the bridge's
// 300 samples from sample bridge on, the sign's 36 from sample sign on.
int32_t ClearanceAt(int64_t k, int64_t bridge, int64_t sign) {
  if (k >= bridge && k < bridge + 300) return 14200;
  if (k >= sign && k < sign + 36) return 17500;
  return 45000;
}

int64_t FirstSampleOf(int32_t frame, const Frames& f) {
  return int64_t(std::ceil((frame - f.first) * kSampleLasersInchesPerFrame / kInchesPerSample));
}

bool WriteClearance(const std::string& folder, const Frames& f) {
  const int64_t bridge = FirstSampleOf(SampleBridgeImage(), f) + 20;
  const int64_t sign = FirstSampleOf(SampleBridgeImage() + 250, f);
  std::string bytes;
  int file = 0;
  int64_t k = 0;
  for (int32_t frame = f.first; frame <= f.last; ++frame) {
    if (frame > f.first && (frame - f.first) % kFramesPerFile == 0) {
      if (!WriteNumbered(folder, "verl", file++, bytes)) return false;
      bytes.clear();
    }
    const double end = (frame + 1 - f.first) * kSampleLasersInchesPerFrame;
    for (; double(k) * kInchesPerSample < end; ++k) {
      PutI32(bytes, frame);
      PutI32(bytes, ClearanceAt(k, bridge, sign));
    }
  }
  return WriteNumbered(folder, "verl", file, bytes);
}

// Range (mm) from the scanner along angle t (radians) to a ground that
// lies 36 in below it up to 60 in out, and `drop` inches lower beyond.
int32_t RangeAt(double t, double drop) {
  const double s = std::sin(t), c = std::cos(t);
  double r = 36.0 / s;          // inches, to the pavement
  if (-r * c > 60.0) r = (36.0 + drop) / s;  // beyond the edge
  return int32_t(std::lround(r * 25.4));
}

bool WriteDropoff(const std::string& folder, const Frames& f) {
  constexpr int32_t kFirstAngle = 95000;  // thousandths of a degree
  constexpr int32_t kStep = 2600;         // ten-thousandths: 0.26 degree
  std::string bytes;
  int file = 0;
  for (int32_t frame = f.first; frame <= f.last; ++frame) {
    if (frame > f.first && (frame - f.first) % kFramesPerFile == 0) {
      if (!WriteNumbered(folder, "drop", file++, bytes)) return false;
      bytes.clear();
    }
    const double drop = SampleEdgeDropInches(frame);
    PutI32(bytes, frame);
    PutI32(bytes, kStep);
    PutI32(bytes, 0);
    PutI32(bytes, 0);
    PutI32(bytes, kFirstAngle);
    for (int i = 0; i < 280; ++i) {
      const double degrees = kFirstAngle / 1000.0 + i * kStep / 10000.0;
      PutI32(bytes, RangeAt(degrees * kSampleLasersPi / 180.0, drop));
    }
  }
  return WriteNumbered(folder, "drop", file, bytes);
}

bool WriteMacrotexture(const std::string& folder, const Frames& f) {
  std::string bytes;
  int file = 0;
  int32_t profile = 0;
  for (int32_t frame = f.first; frame <= f.last; frame += 2) {
    if (frame > f.first && (frame - f.first) % kFramesPerFile == 0) {
      if (!WriteNumbered(folder, "text", file++, bytes)) return false;
      bytes.clear();
    }
    const double amplitude = SampleTextureWaveMm(frame);
    ++profile;
    for (int i = 0; i < 100; ++i) {
      const double mm = amplitude * std::sin(2.0 * kSampleLasersPi * i / 10.0);
      PutI32(bytes, int32_t(std::lround(mm / 25.4 / kCalibration)));
      bytes.append(12, '\0');
      PutI32(bytes, profile);
      PutI32(bytes, frame);
      bytes.append(32, '\0');
    }
  }
  return WriteNumbered(folder, "text", file, bytes);
}

// The van program's configuration of the macrotexture laser: groups A to I
// as the van writes them, the calibration the second real of group I.
std::string FeldspurConfig() {
  std::string s = "FeldspurOptionStatus\r\n1 0 0 0 1\r\n";
  for (int i = 0; i < 1000; ++i) s += "- ";
  s += "\r\n";
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < 1000; ++i) s += "0 ";
    s += "\r\n";
  }
  s += "Korvane Sample 1 Van KVS1\r\n";
  for (int i = 0; i < 13; ++i) s += i ? " 0" : "0";
  s += "\r\nTexture 0.0 0.0\r\n0 0 0 0 0 0 0 0\r\n";
  s += kv::Format("1.0 %.6f 1.0 1.0 1.0 1.0\r\n", kCalibration);
  return s;
}

}  // namespace

int32_t SampleBridgeImage() { return 2150; }
double SampleEdgeDropInches(int32_t frame) { return frame >= 1950 && frame < 2400 ? 3.0 : 0.0; }
double SampleTextureWaveMm(int32_t frame) { return frame < 2400 ? 0.8 : 0.1; }

bool WriteLaserData(const std::string& dataFolder) {
  const std::string folder = dataFolder + "1/";
  std::string options;
  if (!kv::ReadWholeFile(folder + "options.set", options)) return false;
  for (const char* key : {"DropoffLaser", "VerticalLaser", "MacroTexture"}) {
    const std::string off = std::string(key) + " 0", on = std::string(key) + " 1";
    const size_t at = options.find(off);
    if (at == std::string::npos) return false;
    options.replace(at, off.size(), on);
  }
  const Frames f = SetOneFrames();
  return WriteFile(folder + "options.set", options) && WriteFile(folder + "Feldspur.cfg", FeldspurConfig()) &&
         WriteClearance(folder, f) && WriteDropoff(folder, f) && WriteMacrotexture(folder, f);
}

}  // namespace sample
