// GPS gap fixing by dead reckoning (gps_gaps.h).
#include "maps/gps_gaps.h"

#include "maps/record_lines.h"
#include "maps/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window.h"
#include "roaddb/database_sets.h"
#include "roaddb/small_dialogs.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kTrialSteps = 400;  // 401 trials from -2.00 up by 0.01
constexpr double kFirstFactor = -2.0, kFactorStep = 0.01;
constexpr double kLargestUsedFactor = 1.8;

int32_t Fixes() { return std::clamp(GpsCount, 0, GpsCapacity); }
int32_t GyroSamples() { return std::clamp(GyroCount, 0, GyroCapacity); }

bool RemoveFileCall(const std::string& path) { return RemoveFile(path); }

void AppendPositionLine(std::string& lines, int32_t image, double lat, double lon, float alt) {
  lines += Format("%ld %.9lf %.9lf %.3f %f%s", long(image), lat, lon, double(alt), 0.0, kLineEnd);
}

// The first blank-delimited token of a file; false when it cannot be opened.
bool FirstToken(const std::string& path, std::string& token) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return false;
  token.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && std::isspace(c)) {
  }
  while (c != EOF && !std::isspace(c) && token.size() < 256) {
    token += char(c);
    c = std::fgetc(f);
  }
  std::fclose(f);
  return true;
}

// The index of the first of samples 0 .. last - 1 whose image lies above
// image (last when none), by bisection over the rising images.
int32_t FirstGyroSampleAfter(int32_t image, int32_t last) {
  int32_t lo = 0, hi = last;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (GyroTable[size_t(mid)].image > image) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// The name the set's GPS file is kept under before its replacement:
// "gpsdis.old", or the first free "gpsdis.old.N" when an earlier fix kept
// one there already (no kept copy is ever removed).
std::string FreeOldGpsName(const std::string& folder) {
  std::string name = FindPathNoCase(folder + "gpsdis.old");
  for (int n = 2; FileExists(name) && n < 10000; ++n) name = FindPathNoCase(folder + Format("gpsdis.old.%d", n));
  return name;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  SafeFileWriter out(path);
  if (out.ok()) out.Write(bytes);
  if (out.Commit()) return true;
  AppendErrorLog(Format("ERROR. Could not write %s.", path.c_str()));
  return false;
}

// Puts the new GPS text in place of the set's GPS file, keeping the old one
// as "gpsdis.old" (see FreeOldGpsName), and drops the heading file. A
// read-only GPS or heading file is refused before anything changes; the GPS
// file is replaced through the safe writer; every step is checked, and a
// failure is logged and leaves the set with its original GPS file under its
// own name.
bool ReplaceGpsFile(int32_t set, const std::string& text) {
  const std::string folder = SetFolder(set);
  const std::string gpsPath = FindPathNoCase(SetFilePath(set, "gpsdis"));
  const std::string newPath = FindPathNoCase(folder + "gpsdis.new");
  const std::string headingPath = FindPathNoCase(SetFilePath(set, "heading"));
  for (const std::string& path : {gpsPath, headingPath})
    if (IsReadOnlyFile(path)) {
      AppendErrorLog(Format("ERROR. File %s is READ ONLY. Change Attribute and try again", path.c_str()));
      return false;
    }
  std::string original;
  if (!ReadWholeFile(gpsPath, original)) {
    AppendErrorLog(Format("ERROR. Can not find or open %s.", gpsPath.c_str()));
    return false;
  }
  const std::string oldPath = FreeOldGpsName(folder);
  if (!WriteWholeFile(oldPath, original)) return false;
  if (!WriteWholeFile(gpsPath, text)) {
    RemoveFile(oldPath);  // the original is still in its place
    return false;
  }
  if (FileExists(headingPath) && !GpsGapFiles.remove(headingPath)) {
    AppendErrorLog(Format("ERROR. Could not delete %s.", headingPath.c_str()));
    if (WriteWholeFile(gpsPath, original)) RemoveFile(oldPath);
    return false;
  }
  // The new file is in place now: its working copy goes.
  if (!GpsGapFiles.remove(newPath)) AppendErrorLog(Format("ERROR. Could not delete %s.", newPath.c_str()));
  return true;
}

}  // namespace

GpsGapFileCalls GpsGapFiles{RemoveFileCall};

int32_t GpsGapThreshold() {
  const int32_t n = Fixes();
  int64_t sum = 0, count = 0;
  for (int32_t i = 1; i < n; ++i) {
    const int64_t d = int64_t(GpsTable[size_t(i)].image) - GpsTable[size_t(i - 1)].image;
    if (d > 0) {
      sum += d;
      ++count;
    }
  }
  const int64_t mean = count > 0 ? sum / count : 0;
  if (mean >= 3 && mean <= 13) return 15;
  if (mean >= 14 && mean <= 89) return 60;
  return 0;
}

bool PrepareGpsGap(int32_t i, GpsGap& gap) {
  const GpsEntry& a = GpsTable[size_t(i)];
  const GpsEntry& b = GpsTable[size_t(i + 1)];
  gap = GpsGap{};
  gap.fix = i;
  gap.startLatitude = a.latitude;
  gap.startLongitude = a.longitude;
  gap.altitude = a.altitude;
  gap.endLatitude = b.latitude;
  gap.endLongitude = b.longitude;
  if (FindHeadingAtImage(a.image, 0) != 0) return false;
  gap.startHeading = SetLookupResults.Heading;
  // Every sample but the table's last is visited; the one before the first
  // sample inside the gap is its previous sample (the table's first sample
  // when the gap starts before it).
  const int32_t last = GyroSamples() - 1;
  if (last <= 0) return true;
  int32_t s = FirstGyroSampleAfter(a.image, last);
  int32_t previous = s > 0 ? s - 1 : 0;
  for (; s < last; ++s) {
    const GyroEntry& g = GyroTable[size_t(s)];
    if (g.image >= b.image) break;  // after the gap (the images rise)
    const GyroEntry& p = GyroTable[size_t(previous)];
    const float turn = g.heading1 - p.heading1;
    const double feet = DistanceBetweenImages(p.image, g.image) == 0 ? SetLookupResults.DistanceResult / 12.0 : -1.0;
    gap.steps.push_back({g.image, turn, feet});
    previous = s;
  }
  return true;
}

GapReckoning ReckonGap(const GpsGap& gap, double k, std::string* lines, int32_t limit) {
  GapReckoning r{gap.startLatitude, gap.startLongitude, 0};
  double heading = gap.startHeading;
  int32_t written = 0;
  for (const GpsGap::Step& step : gap.steps) {
    double d = double(step.turn) * k;
    if (std::fabs(d) > 300.0) d = d > 0 ? d - 360.0 : d + 360.0;
    heading -= d;
    if (heading < 0.0) heading += 360.0;
    else if (heading > 360.0) heading -= 360.0;
    if (step.feet < 0.0) continue;
    DestinationPoint(r.latitude, r.longitude, heading, step.feet, r.latitude, r.longitude);
    ++r.moved;
    if (lines) {
      AppendPositionLine(*lines, step.image, r.latitude, r.longitude, gap.altitude);
      if (++written >= limit) break;
    }
  }
  return r;
}

GapTrials RunGapTrials(const GpsGap& gap) {
  GapTrials t;
  if (gap.steps.empty()) return t;  // the first trial finds no sample: the trials end
  double k = kFirstFactor;
  for (int step = 0; step <= kTrialSteps; ++step, k += kFactorStep) {
    const GapReckoning r = ReckonGap(gap, k);
    t.moved += r.moved;
    double feet, bearing;
    GreatCircleDistanceBearing(r.latitude, r.longitude, gap.endLatitude, gap.endLongitude, feet, bearing);
    if (feet < t.bestFeet || (feet == t.bestFeet && std::fabs(k - 1.0) < std::fabs(t.bestFactor - 1.0))) {
      t.bestFeet = feet;
      t.bestFactor = k;
    }
  }
  return t;
}

int32_t FillGpsGap(const GpsGap& gap, double bestFactor, std::string& lines) {
  if (bestFactor < -kLargestUsedFactor || bestFactor > kLargestUsedFactor) return 0;
  const int32_t n = int32_t(gap.steps.size());
  return ReckonGap(gap, bestFactor, &lines, n >= 10 ? n - 10 : n).moved;
}

int FixGpsGapsOfSet(int32_t set) {
  // 2. The inputs.
  bool usable = true;
  if (GyroSamples() == 0) {
    AppendErrorLog(Format("ERROR. GYRO data not available for set %d.", set));
    usable = false;
  }
  const int32_t fixes = Fixes();
  if (fixes == 0) {
    AppendErrorLog(Format("ERROR. GPS data not available for set %d.", set));
    usable = false;
  }
  const std::string gpsPath = FindPathNoCase(SetFilePath(set, "gpsdis"));
  std::string token;
  if (!FirstToken(gpsPath, token)) {
    AppendErrorLog(Format("ERROR. Can not find or open %s.", gpsPath.c_str()));
    usable = false;
  } else if (EqualsNoCase(token, kGpsGapMarker) == 0) {
    AppendErrorLog(Format("ERROR. GPS file %s has already been edited for gaps.", gpsPath.c_str()));
    usable = false;
  }
  if (!usable) return 1;
  // 3.
  const int32_t threshold = GpsGapThreshold();
  if (threshold == 0) return 1;
  // 4. and 5. The new file: the marker, every fix, the fill of every gap.
  std::string text = Format("%s 2 3 4 5%s", kGpsGapMarker, kLineEnd);
  int64_t moved = 0;
  for (int32_t i = 0; i < fixes; ++i) {
    const GpsEntry& e = GpsTable[size_t(i)];
    AppendPositionLine(text, e.image, e.latitude, e.longitude, e.altitude);
    if (i + 1 >= fixes || int64_t(GpsTable[size_t(i + 1)].image) - e.image <= threshold) continue;
    GpsGap gap;
    if (!PrepareGpsGap(i, gap)) continue;
    const GapTrials trials = RunGapTrials(gap);
    moved += trials.moved;
    moved += FillGpsGap(gap, trials.bestFactor, text);
  }
  const std::string folder = SetFolder(set);
  const std::string newPath = FindPathNoCase(folder + "gpsdis.new");
  FILE* out = OpenFile(newPath, "wa");
  bool written = out != nullptr;
  if (out) {
    written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fclose(out) == 0 && written;
  }
  if (!written) {
    AppendErrorLog(Format("ERROR. Could not create a temporary gpsdis file in %s", folder.c_str()));
    return 1;
  }
  // 6.
  if (moved == 0) return 2;
  if (!ReplaceGpsFile(set, text)) {
    QuietSelectSet(set);
    return 3;
  }
  QuietSelectSet(set);
  return 0;
}

int FixGpsGaps(const std::vector<int32_t>& sets) {
  const int32_t startSet = CurrentSet;
  for (int32_t set : sets) {
    if (set <= 0) continue;
    ShowProgress(Format("Closing GPS gaps of set %d", set));
    if (QuietSelectSet(set) != 0) continue;
    FixGpsGapsOfSet(set);
  }
  CloseProgress();
  if (startSet > 0 && startSet != CurrentSet) QuietSelectSet(startSet);
  return 0;
}

int CloseGpsGapsCommand() {
  CollectDatabaseSets();
  const int32_t count = std::clamp(DatabaseSetTableCount, 0, kDatabaseSetCapacity);
  if (AskAreYouSure(MainWindowHandle, "Close Gaps if any on GPS Files!", Format("For all %d sets in this DB", count)) != 0)
    return 0;
  StartErrorLog();
  FixGpsGaps(std::vector<int32_t>(DatabaseSetTable.begin(), DatabaseSetTable.begin() + count));
  ShowErrorLogWarning();
  RedrawMapIfOpen();
  return 0;
}

}  // namespace kv
