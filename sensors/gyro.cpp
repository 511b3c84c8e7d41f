/*
 * Turns the raw gyroscope records of one raw file into a "gyro2" index file, and separately
 * averages a raw file's readings for a check. While converting, each pitch and roll passes a
 * plausibility filter that substitutes the last good value and logs each bad stretch once, when it
 * ends. Headings come from a lookup by image, not from the raw record.
 */
#include "sensors/gyro.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_driver.h"
#include "sensors/raw_format.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace kv {

GyroCheckMeanValues GyroCheckMeans;

namespace {

constexpr double kGyroRadiansPerDegree = 0.017453292519943295;

// A stretch of implausible readings of one angle.
struct InvalidRun {
  InvalidRun(const char* n, double l) : name(n), limit(l) {}
  const char* name;  // "Pitch", "Roll"
  double limit;
  bool open = false;
  std::string startImage;
  double firstValue = 0.0;
  // Zero until a good reading is seen, so a file that starts with bad readings gets 0.0 for them.
  double lastValid = 0.0;
};

void AppendGyroError(const std::string& line) {
  GyroErrorsFound = 1;
  if (FILE* f = OpenFile(DataPath + "GYRO.err", "ab")) {
    std::fputs((line + "\r\n").c_str(), f);
    std::fclose(f);
  }
}

void CloseRun(InvalidRun& run, int32_t set, int32_t endImage, int32_t rawFile) {
  // Does nothing without an open run, so it can be called for each good reading and again at the
  // end of the file.
  if (!run.open) return;
  AppendGyroError(Format("ERROR. %s Data Invalid (%.2f). Set %d Start Image=%s End Image %s GYRO File=%d", run.name,
                         run.firstValue, set, run.startImage.c_str(), TimeCodeOf(endImage).c_str(), rawFile));
  run.open = false;
}

// The reading, or the last plausible one in its place.
double Plausible(InvalidRun& run, double value, int32_t set, int32_t image, int32_t rawFile) {
  // A reading exactly at the limit is plausible. The end image logged for a run is that of the
  // first good reading after it.
  if (value < -run.limit || value > run.limit) {
    if (!run.open) {
      run.open = true;
      run.startImage = TimeCodeOf(image);
      run.firstValue = value;
    }
    return run.lastValid;
  }
  CloseRun(run, set, image, rawFile);
  run.lastValid = value;
  return value;
}

}  // namespace

int ProcessGyro(int32_t set, int32_t rawFile) {
  IndexFileWriter out;
  if (out.Open(set, "gyro2", rawFile) != 0) return 3;
  ShowComputationProgress(Format("Processing Gyro Data. Set %d. File %d.", set, rawFile));
  std::vector<GyroRawRecord> raw;
  const int read = ReadGyroRawFile(set, rawFile, raw);
  if (read == 1) {
    if (BatchState == 0 && rawFile == 0)
      ReportSensorProblem(Format("ERROR. Cant find raw gyroscope data for set %d", set));
    out.Close();
    EndComputationProgress();
    return 0;
  }
  InvalidRun pitch("Pitch", kGyroPitchLimit), roll("Roll", kGyroRollLimit);
  float heading = 0.0f;
  int32_t hint = 0;
  int result = read == 2 ? 2 : 0;
  int32_t lastImage = 0;
  for (const GyroRawRecord& r : raw) {
    // When no heading is found the previous one is kept, 0 before the first hit. The index found
    // is handed to the next lookup.
    if (FindHeadingAtImage(r.image, hint) == 0) {
      heading = SetLookupResults.Heading;
      hint = SetLookupResults.HeadingIndex;
    }
    Gyro2Record g;
    g.image = r.image;
    g.heading = g.heading2 = heading;
    const double p = Plausible(pitch, r.pitch / 1000.0, set, r.image, rawFile);
    const double q = Plausible(roll, r.roll / 1000.0, set, r.image, rawFile);
    g.pitch = float(p);
    g.roll = float(q);
    // Percent grade from the filtered pitch: 2 degrees give about 3.49.
    g.grade = float(100.0 * std::tan(p * kGyroRadiansPerDegree));
    lastImage = r.image;
    // Detour images are not written, yet they have already gone through the filter and so affect
    // runs and last good values.
    if (IsImageInDetour(r.image) == 0 && !out.Write(g)) {
      result = 4;
      break;
    }
  }
  // Ends a stretch still open at the last record handled, also after a failed write.
  CloseRun(pitch, set, lastImage, rawFile);
  CloseRun(roll, set, lastImage, rawFile);
  const int closed = out.Close();
  EndComputationProgress();
  return result == 0 ? closed : result;
}

int CheckGyroData(int32_t set, int32_t rawFile) {
  GyroCheckMeans = GyroCheckMeanValues{};
  ShowProgress(Format("Checking Gyro Data. Set %d. File %d.", set, rawFile));
  std::vector<GyroRawRecord> raw;
  const int read = ReadGyroRawFile(set, rawFile, raw);
  if (read == 1) {
    CloseProgress();
    return 1;
  }
  // Sums in 64 bits: a long file of headings near 360000 would overflow 32.
  int64_t heading = 0, pitch = 0, roll = 0;
  for (const GyroRawRecord& r : raw) {
    heading += r.heading;
    pitch += r.pitch;
    roll += r.roll;
  }
  const int64_t n = int64_t(raw.size());
  if (n > 0) {
    // The integer division drops the fraction of a raw unit: readings 1000 and 1001 average to
    // 1000, stored as 1.0. Readings beyond the plausibility limits count too.
    GyroCheckMeans.heading = double(heading / n) / 1000.0;
    GyroCheckMeans.pitch = double(pitch / n) / 1000.0;
    GyroCheckMeans.roll = double(roll / n) / 1000.0;
  }
  CloseProgress();
  return read;
}

}  // namespace kv
