// The gyro table of the current set: the processed gyro files,
// the interpolation at an image and the smoothed gyro curve files of the
// curvature reports.
#include "shell/hooks.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/heading_peaks.h"
#include "setdata/services.h"
#include "setdata/set_files.h"

#include <algorithm>
#include <cmath>

namespace kv {

std::vector<GyroEntry> GyroTable(GyroCapacity);
int32_t GyroCount = 0;
std::vector<float> GyroDifferenceCurve(GyroCapacity);
std::vector<float> GyroSmoothCurve(GyroCapacity);
std::vector<float> GyroCurve(GyroCapacity);

namespace {

using setdata::kLineEnd;

int32_t GyroRecordsHeld() { return std::clamp(GyroCount, 0, GyroCapacity); }

// Reads fixed records of a gyro file into the table: 0 read whole, 1 the
// table became full with records left over, -1 the file does not open.
int ReadGyroFile(const std::string& path, int32_t recordBytes, bool twoHeadings) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return -1;
  std::vector<uint8_t> chunk(size_t(recordBytes) * 4096);
  int32_t n = 0;
  int result = 0;
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    const size_t whole = got / size_t(recordBytes);
    for (size_t k = 0; k < whole; ++k) {
      if (n >= GyroCapacity) {
        result = 1;
        break;
      }
      const uint8_t* p = chunk.data() + k * size_t(recordBytes);
      GyroEntry& e = GyroTable[size_t(n++)];
      e.image = le::GetI32(p, 0);
      size_t at = 4;
      if (twoHeadings) {
        e.heading1 = le::GetF32(p, at);
        at += 4;
      }
      e.heading = le::GetF32(p, at);
      // The older file has one heading: it stands for both copies, so that
      // no reader of the first copy finds what an earlier set left there.
      if (!twoHeadings) e.heading1 = e.heading;
      e.pitch = le::GetF32(p, at + 4);
      e.roll = le::GetF32(p, at + 8);
      e.grade = le::GetF32(p, at + 12);
    }
    if (result == 1 || got < chunk.size()) break;
  }
  std::fclose(f);
  GyroCount = n;
  return result;
}

// Mean of value(k) over k = i - w/2 .. i + w/2 - 1 within 1 .. count - 1.
// A value that is not finite (a damaged gyro record) is a missing sample:
// it neither counts nor contributes.
template <class Value>
float RunningMean(int32_t i, int32_t w, Value value) {
  const int32_t n = GyroRecordsHeld();
  const int32_t from = std::max(i - w / 2, 1), to = std::min(i + w / 2 - 1, n - 1);
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t k = from; k <= to; ++k) {
    const double v = value(k);
    if (!std::isfinite(v)) continue;
    sum += v;
    ++count;
  }
  const double mean = count > 0 ? sum / count : 0.0;
  return std::isfinite(mean) ? float(mean) : 0.0f;
}

// A curve value as stored: a value that is not finite is a missing sample (0).
float CurveValue(double v) {
  const float f = float(v);
  return std::isfinite(f) ? f : 0.0f;
}

// Writes the lines of a curve file through the safe writer, so that a file
// that cannot be written whole leaves the old one in place; reports and
// returns 1 when it cannot be created or written.
template <class Line>
int WriteCurveLines(const std::string& path, int32_t n, Line line) {
  SafeFileWriter out(path);
  if (out.ok()) {
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
      text.clear();
      line(i, text);
      out.Write(text);
    }
    if (out.Commit()) return 0;
  }
  ShowMessage(MainWindowHandle, Format("ERROR. Cant create file %s", path.c_str()));
  return 1;
}

// The first n values of every curve array, put back when a curve file
// cannot be written: the arrays then keep what the last writer left.
class CurveArraysKept {
 public:
  explicit CurveArraysKept(int32_t n)
      : difference_(GyroDifferenceCurve.begin(), GyroDifferenceCurve.begin() + n),
        smooth_(GyroSmoothCurve.begin(), GyroSmoothCurve.begin() + n),
        curve_(GyroCurve.begin(), GyroCurve.begin() + n) {}
  void PutBack() const {
    std::copy(difference_.begin(), difference_.end(), GyroDifferenceCurve.begin());
    std::copy(smooth_.begin(), smooth_.end(), GyroSmoothCurve.begin());
    std::copy(curve_.begin(), curve_.end(), GyroCurve.begin());
  }

 private:
  std::vector<float> difference_, smooth_, curve_;
};

int WriteHeadingCurveFile(int32_t set, const char* base, int32_t headingWindow, int32_t smoothWindow,
                          int (*peaks)()) {
  const int32_t n = GyroRecordsHeld();
  if (set == 0 || n < 2) return 1;
  const std::string path = SetFolder(set) + Format("%s.%03d", base, set);
  const CurveArraysKept kept(n);
  for (int32_t i = 0; i < n; ++i) {
    const double hi = GyroTable[size_t(i)].heading;
    if (!std::isfinite(hi)) {
      GyroDifferenceCurve[size_t(i)] = 0.0f;  // a missing sample
      continue;
    }
    const float mean = RunningMean(i, headingWindow, [&](int32_t k) {
      double hk = GyroTable[size_t(k)].heading;
      if (hi - hk > 180.0) hk += 360.0;
      else if (hi - hk < -180.0) hk -= 360.0;
      return hk;
    });
    GyroDifferenceCurve[size_t(i)] = CurveValue(hi - mean);
  }
  for (int32_t i = 0; i < n; ++i)
    GyroSmoothCurve[size_t(i)] = RunningMean(i, smoothWindow, [](int32_t k) { return double(GyroDifferenceCurve[size_t(k)]); });
  peaks();
  if (WriteCurveLines(path, n, [](int32_t i, std::string& text) {
        text = Format("%f %f %f %f%s", GyroTable[size_t(i)].heading, GyroDifferenceCurve[size_t(i)],
                      GyroSmoothCurve[size_t(i)], GyroCurve[size_t(i)], kLineEnd);
      }) != 0) {
    kept.PutBack();
    return 1;
  }
  std::vector<std::string> lines;
  if (setdata::ReadLines(path, lines)) {
    int32_t read = 0;
    for (const std::string& line : lines) {
      std::vector<std::string_view> t = setdata::SplitTokens(line);
      double v[4];
      if (t.size() < 4 || read >= n) break;
      // A heading written as "nan" still carries its curve values.
      bool ok = true;
      for (int k = 2; k < 4; ++k) ok = ok && setdata::ParseRealToken(t[size_t(k)], v[k]);
      if (!ok) break;
      GyroCurve[size_t(read)] = float(v[2]);
      GyroDifferenceCurve[size_t(read)] = float(v[3]);
      ++read;
    }
  }
  return 0;
}

}  // namespace

int LoadGyroData(int32_t set) {
  GyroCount = 0;
  int r = ReadGyroFile(SetFolder(set) + Format("gyro2.%03d", set), 24, true);
  if (r < 0) r = ReadGyroFile(SetFolder(set) + Format("gyro.%03d", set), 20, false);
  if (r < 0) {
    GyroCount = 0;
    return 1;
  }
  if (r == 1) {
    // More records than the table holds (a file of exactly its capacity loads whole).
    ReportSetDataProblem("ERROR. Gyro Memory Full. Partial Data.");
    return 1;
  }
  return 0;
}

int InterpolateGyroAtImage(int32_t image, int32_t hint) {
  const int32_t n = GyroRecordsHeld();
  if (n == 0) return 1;
  const auto& t = GyroTable;
  for (int pass = 1; pass <= 2; ++pass) {
    bool passed = false;
    for (int32_t i = pass == 1 ? std::max(hint - 2, 0) : 0; i < n - 1; ++i) {
      const GyroEntry& e = t[size_t(i)];
      if (e.image == image) {
        SetLookupResults.GyroHeading = e.heading;
        SetLookupResults.GyroRoll = e.roll;
        SetLookupResults.GyroGrade = e.grade;
        SetLookupResults.GyroIndex = std::max(i - 1, 0);
        return 0;
      }
      if (e.image > image && t[size_t(i + 1)].image > image) {
        if (!passed) break;  // pass 1 gives way to pass 2; pass 2 ends unfound
        const GyroEntry& b = t[size_t(i - 1)];
        const int64_t di = int64_t(e.image) - b.image;
        const double back = double(e.image) - image;
        // Rising and falling values alike are interpolated.
        auto value = [&](float now, float before) {
          const double rate = di > 0 ? (double(now) - before) / double(di) : 0.0;
          return float(double(now) - back * rate);
        };
        const double turn = double(e.heading) - b.heading;
        SetLookupResults.GyroHeading = (turn > 180.0 || turn < -180.0) ? e.heading : value(e.heading, b.heading);
        SetLookupResults.GyroRoll = value(e.roll, b.roll);
        SetLookupResults.GyroGrade = value(e.grade, b.grade);
        SetLookupResults.GyroIndex = i - 1;
        return 0;
      }
      passed = true;
    }
  }
  const GyroEntry& last = t[size_t(n - 1)];
  SetLookupResults.GyroHeading = last.heading;
  SetLookupResults.GyroRoll = last.roll;
  SetLookupResults.GyroGrade = last.grade;
  SetLookupResults.GyroIndex = n - 1;
  return 1;
}

int WriteGyro500HFile(int32_t set) { return WriteHeadingCurveFile(set, "gy500h", 80, 80, ExtractHeadingPeaks); }

int WriteGyro1500HFile(int32_t set) {
  return WriteHeadingCurveFile(set, "gy1500h", 150, 40, ExtractHeadingPeaks1500);
}

int WriteGyro500VFile(int32_t set) {
  const int32_t n = GyroRecordsHeld();
  if (set == 0 || n < 2) return 1;
  const std::string path = SetFolder(set) + Format("gy500v.%03d", set);
  const CurveArraysKept kept(n);
  for (int32_t i = 0; i < n; ++i)
    GyroDifferenceCurve[size_t(i)] = RunningMean(i, 60, [](int32_t k) { return double(GyroTable[size_t(k)].pitch); });
  if (WriteCurveLines(path, n, [](int32_t i, std::string& text) {
        text = Format("%f %f%s", GyroTable[size_t(i)].pitch, GyroDifferenceCurve[size_t(i)], kLineEnd);
      }) != 0) {
    kept.PutBack();
    return 1;
  }
  std::vector<std::string> lines;
  if (setdata::ReadLines(path, lines)) {
    int32_t read = 0;
    for (const std::string& line : lines) {
      std::vector<std::string_view> t = setdata::SplitTokens(line);
      double b;
      if (t.size() < 2 || !setdata::ParseRealToken(t[1], b) || read >= n) break;
      GyroDifferenceCurve[size_t(read++)] = float(b);
    }
  }
  return 0;
}

}  // namespace kv
