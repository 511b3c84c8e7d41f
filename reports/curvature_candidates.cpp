// The horizontal curve candidates: the stretches of the marked records, the
// turning-run scan of the smoothed heading, the candidate and marker lines
// and the two passes that write them.
#include "reports/curvature.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

// Turns the marked records into candidate curve lines in work files. HorizontalPass walks the
// records stretch by stretch: PrepareStretchSet makes the stretch's set current and has its
// smoothed heading written, ScanTurningRuns finds the turning runs, and WriteCurveCandidate
// measures a run and keeps it when its length, turn and radius fit a curve. GyroTable and
// GyroCurve must belong to the same set while scanning, so the set is always prepared first. The
// lookups hand their results back through the shared SetLookupResults, so a value is copied out
// before the next lookup.
CurvatureErrorFlagValues CurvatureErrorFlags;
double CrossSlopeMaximum = 0.0;
double CrossSlopeMinimum = 0.0;

namespace {

constexpr double kCurvatureCandidatesTwoPi = 6.283185307179586;
constexpr float kHeadingThreshold = 0.25f;

const RoadSectionRecord& Rec(int32_t r) { return RoadSectionTable[size_t(r)]; }

}  // namespace

std::string CurveWorkPath(const char* name) { return DataPath + name; }

// The records must meet at the same image, not merely follow each other in the table. Record r + 1
// is read without a check, so the caller makes sure that it exists.
bool ContinuesStretch(int32_t r) {
  const RoadSectionRecord& a = Rec(r);
  const RoadSectionRecord& b = Rec(r + 1);
  const std::string_view road = TextOf(a.Road);
  return a.EndImage == b.StartImage && a.Set == b.Set && a.DD == b.DD &&
         ContainsNoCase(road, TextOf(b.Road), int(road.size())) == 0;
}

// The record count is tested before ContinuesStretch, which reads the record after s.last. A
// stretch holds at least its first record, so a pass that goes on at s.last + 1 moves forward each
// time.
CurveStretch StretchAt(int32_t first) {
  CurveStretch s;
  s.first = s.last = first;
  while (s.last < SelectionEndRecord && s.last + 1 < RoadSectionCount && ContinuesStretch(s.last)) ++s.last;
  s.startImage = Rec(s.first).StartImage;
  s.endImage = Rec(s.last).EndImage;
  s.set = Rec(s.last).Set;
  return s;
}

bool BuildCurrentSetCurve(int (*writer)(int32_t)) {
  // Without a set or gyro data the writer builds nothing, and a scan of no
  // data finds no run: that is no failure.
  const bool nothingToBuild = CurrentSet == 0 || GyroCount < 2;
  return writer(CurrentSet) == 0 || nothingToBuild;
}

bool PrepareStretchSet(const CurveStretch& s, int (*writer)(int32_t), bool& curveBuilt,
                       const std::function<void(const char* format, int32_t set)>& note) {
  if (s.set == 0) return false;
  if (s.set == CurrentSet) {
    if (GyroCount == 0) note("Can't Load Gyro data for set %d\r\n", s.set);
    return curveBuilt;
  }
  if (SelectSet(s.set, 1) != 0) {
    note("Can't Load data for set %d\r\n", s.set);
    return false;
  }
  if (GyroCount == 0) note("Can't Load Gyro data for set %d\r\n", s.set);
  const bool written = writer(CurrentSet) == 0;
  // curveBuilt outlives this call and answers for later stretches of the same set. Fewer than 2
  // samples count as built, since scanning them finds no run; this stretch itself goes by what the
  // writer returned.
  curveBuilt = written || GyroCount < 2;
  return written;
}

// h and l are the samples of the highest and lowest heading of the open run, d its direction (1
// rising, -1 falling). A run closes only when the curve has come back by more than the threshold.
// With 0.25 and headings 10.0, 10.3, 10.6, 10.5, 10.3 at samples 5 to 9, sample 5 being the first
// in range after 9.9 at sample 4, the drop of 0.1 at 8 is ignored, the 0.3 at 9 closes the run,
// and write gets 5 and 7.
void ScanTurningRuns(const std::vector<float>& c, int32_t startImage, int32_t endImage, float threshold,
                     const std::function<void(int32_t, int32_t)>& write) {
  // Both arrays are read by the same index, so the shorter one sets the limit. With fewer than
  // three samples neither loop runs.
  const int32_t n = std::min<int32_t>(std::clamp(GyroCount, 0, GyroCapacity), int32_t(c.size()));
  auto inRange = [&](int32_t j) {
    const int32_t image = GyroTable[size_t(j)].image;
    return image >= startImage && image <= endImage;
  };
  int d = 0;
  int32_t h = 0, l = 0;
  for (int32_t j = 1; j <= n - 2; ++j)
    if (inRange(j)) {
      // The sample before the first one in range gives the starting direction; an equal value
      // counts as falling.
      d = c[size_t(j)] > c[size_t(j - 1)] ? 1 : -1;
      h = l = j;
      break;
    }
  bool inside = false;
  for (int32_t j = 1; j <= n - 2; ++j) {
    if (!inRange(j)) {
      if (!inside) continue;
      // The stretch ends: the run still open is finished.
      if (c[size_t(h)] - c[size_t(l)] > threshold) write(std::min(h, l), std::max(h, l));
      return;
    }
    const float now = c[size_t(j)], before = c[size_t(j - 1)];
    if (now > before) {
      if (d == 1) {
        if (now > c[size_t(h)]) h = j;
      } else if (now - c[size_t(l)] > threshold) {
        // The falling run has turned.
        if (c[size_t(h)] - c[size_t(l)] > threshold) write(h, l);
        // l stays where it is and becomes the start of the rising run, while h climbs on from this
        // sample.
        h = j;
        d = 1;
      }
    } else if (now < before) {
      if (d == 1) {
        // Right after the start h and l can be the same sample; a turn there changes the direction
        // without writing a run.
        if (c[size_t(h)] - now > threshold) {
          // The rising run has turned.
          if (c[size_t(h)] - c[size_t(l)] > threshold) write(l, h);
          l = j;
          d = -1;
        }
      } else if (now < c[size_t(l)]) {
        l = j;
      }
    }
    inside = true;
  }
  // The gyro data ended inside the stretch: the open run is not written.
}

namespace {

// The record of first..last-1 whose image range holds the image (and whose
// Set is the set); fallback when none does.
int32_t RecordHolding(int32_t image, int32_t set, int32_t first, int32_t last, int32_t fallback) {
  // An image where two records meet lies in both ranges; the earlier record wins.
  for (int32_t r = first; r < last; ++r) {
    const RoadSectionRecord& rec = Rec(r);
    if (rec.StartImage <= image && image <= rec.EndImage && rec.Set == set) return r;
  }
  return fallback;
}

// The reference-post milepoint of the image on record r; 0 when its
// distance from the record's start is not found.
double MilepointAt(int32_t r, int32_t image) {
  // DistanceBetweenImages returns 0 on success and leaves inches: 63360 / 12 / 5280 is 1.0 mile
  // from the record's start.
  if (DistanceBetweenImages(Rec(r).StartImage, image) != 0) return 0.0;
  ComputeMilepointAtDistance(double(SetLookupResults.DistanceResult) / 12.0 / 5280.0, r, 0);
  return SetLookupResults.Milepoint1;
}

void PositionAt(int32_t image, double& latitude, double& longitude) {
  if (InterpolateGpsAtImage(image, 0) == 0) {
    latitude = SetLookupResults.Latitude;
    longitude = SetLookupResults.Longitude;
  } else {
    latitude = longitude = 0.0;
  }
}

double HeadingAt(int32_t image) {
  return InterpolateGyroAtImage(image, 0) == 0 ? double(SetLookupResults.GyroHeading) : 0.0;
}

// The Road of a record as a work file holds it: one word, blanks as "*".
std::string RoadWord(int32_t r) {
  std::string road(TextOf(Rec(r).Road));
  // WorkFileFields splits at blanks, so an empty road or one with a blank in it would shift the
  // later fields of the line.
  if (road.empty()) return "NA";
  std::replace(road.begin(), road.end(), ' ', '*');
  return road;
}

}  // namespace

CandidateEnds FindCandidateEnds(int32_t imageA, int32_t imageB, int32_t set, int32_t first, int32_t last) {
  CandidateEnds e;
  const int32_t startRecord = RecordHolding(imageA, set, first, last, first);
  const int32_t endRecord = RecordHolding(imageB, set, first, last, last);
  e.startMilepoint = MilepointAt(startRecord, imageA);
  e.endMilepoint = MilepointAt(endRecord, imageB);
  e.road = RoadWord(last);
  e.direction = Rec(last).DD;
  e.startCounty = Rec(startRecord).Co;
  e.endCounty = Rec(endRecord).Co;
  e.district = Rec(endRecord).Di;
  PositionAt(imageA, e.startLatitude, e.startLongitude);
  PositionAt(imageB, e.endLatitude, e.endLongitude);
  return e;
}

int WriteCurveCandidate(SafeFileWriter& file, int32_t imageA, int32_t imageB, int32_t indexA, int32_t indexB,
                        int32_t set, int32_t first, int32_t last) {
  // A marker keeps the 22 fields of a candidate line in the same order, because ReadCandidate
  // reads both; its equal images tell it apart.
  if (imageA == imageB) {
    const RoadSectionRecord& r = Rec(last);
    file.Write(Format("%d %d %d %d %d %lf %lf %lf %lf %lf %s %c %d %d %d %lf %lf %lf %lf %lf %d %d\r\n", set,
                      imageA, imageB, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, "*", r.DD, int(r.Co), int(r.Co), int(r.Di),
                      0.0, 0.0, 0.0, 0.0, 0.0, last, last));
    return 0;
  }
  if (imageA == 0 || imageB == 0) return 0;
  if ((indexA == 0) != (indexB == 0)) return 0;
  if (indexB < indexA) std::swap(indexA, indexB);
  double length = 0.0;
  // When the distance lookup fails, length stays 0 and the 200 ft limit turns the run away.
  if (DistanceBetweenImages(imageA, imageB) == 0) length = double(SetLookupResults.DistanceResult) / 12.0;
  if (length < 200.0) return 1;
  double change = HeadingAt(imageB) - HeadingAt(imageA);
  // Takes the short way round north: from 350 to 10 degrees the difference is -340, which becomes
  // 20.
  if (change > 180.0) change -= 360.0;
  if (change < -180.0) change += 360.0;
  // Dropping turns of one degree or less also keeps the division by change below away from zero.
  if (std::fabs(change) <= 1.0) return 1;
  // Arc length over angle: 1000 ft turning 30 degrees gives 1000 / 6.2832 * 12, about 1910 ft.
  const double radius = std::fabs((length / kCurvatureCandidatesTwoPi) * (360.0 / change));
  if (radius > 15000.0 || radius < 50.0) return 1;
  const CandidateEnds e = FindCandidateEnds(imageA, imageB, set, first, last);
  // The results arrive in the two globals. The larger magnitude is kept without its sign: rolls
  // from -3.5 to 2.0 give 3.5.
  FindCrossSlopeExtremes(set, imageA, imageB);
  const double crossSlope = std::max(std::fabs(CrossSlopeMaximum), std::fabs(CrossSlopeMinimum));
  file.Write(Format("%d %d %d %d %d %lf %lf %lf %lf %lf %s %c %d %d %d %.9lf %.9lf %.9lf %.9lf %lf %d %d\r\n", set,
                    imageA, imageB, indexA, indexB, length, change, radius, e.startMilepoint, e.endMilepoint,
                    e.road.c_str(), e.direction, e.startCounty, e.endCounty, e.district, e.startLatitude,
                    e.startLongitude, e.endLatitude, e.endLongitude, crossSlope, first, last));
  return 0;
}

int FindCrossSlopeExtremes(int32_t set, int32_t imageA, int32_t imageB) {
  // Both start at 0, so the maximum is never below 0 and the minimum never above it; a range
  // without samples leaves both at 0.
  CrossSlopeMaximum = CrossSlopeMinimum = 0.0;
  const int32_t previous = CurrentSet;
  const bool changed = set != CurrentSet;
  if (changed && SelectSet(set, 1) != 0) return 0;
  FindSetImageRange(CurrentSet);
  RetrieveGyroIndexFile(CurrentSet, 0, 1, 1, 1, 1);
  const int32_t count = std::clamp(ChannelSampleCounts[0], 0, kChannelCapacity);
  for (int32_t i = 0; i + 1 < count; ++i) {
    const int32_t image = ChannelImageNumbers[0][size_t(i)];
    if (image < imageA || image > imageB) continue;
    const double roll = ChannelValues[2][size_t(i)];
    if (roll > CrossSlopeMaximum) CrossSlopeMaximum = roll;
    if (roll < CrossSlopeMinimum) CrossSlopeMinimum = roll;
  }
  if (changed) SelectSet(previous, 1);
  return 0;
}

namespace {

// Opens a work file for writing; false (after the message) when it cannot.
bool OpenWorkFile(SafeFileWriter& file) {
  if (file.ok()) return true;
  ShowMessage(MainWindowHandle, Format("ERROR. Cant open %s", file.target().c_str()));
  return false;
}

// One horizontal pass: the heading curve from writer, candidates into
// candidates, and with markers the stretch markers and the error file.
int HorizontalPass(int (*writer)(int32_t), const char* candidatesName, const char* errorName,
                   const char* progress) {
  // The current set's curve is built before the loop, because PrepareStretchSet does not write it
  // for a set that is already current.
  bool curveBuilt = BuildCurrentSetCurve(writer);
  SafeFileWriter candidates(CurveWorkPath(candidatesName));
  if (!OpenWorkFile(candidates)) return 1;
  std::optional<SafeFileWriter> errors;
  if (errorName) {
    errors.emplace(CurveWorkPath(errorName));
    if (!OpenWorkFile(*errors)) return 1;
  }
  // The second pass has no error file, but the flag is set all the same, so the command still
  // shows its warning.
  auto note = [&](const char* format, int32_t set) {
    if (errors) errors->Write(Format(format, set));
    CurvatureErrorFlags.horizontal = 1;
  };
  for (int32_t r = CurrentRecord; r <= SelectionEndRecord && r < RoadSectionCount;) {
    const CurveStretch s = StretchAt(r);
    r = s.last + 1;
    const bool process = PrepareStretchSet(s, writer, curveBuilt, note);
    ShowProgress(Format(progress, s.first + 1, s.last + 1));
    if (!process) continue;
    // The two markers bracket the stretch's candidates. CurrentSet is the stretch's own set by
    // now, since PrepareStretchSet returned true.
    if (errors) WriteCurveCandidate(candidates, s.startImage, s.startImage, 0, 0, CurrentSet, s.first, s.first);
    ScanTurningRuns(GyroCurve, s.startImage, s.endImage, kHeadingThreshold, [&](int32_t p, int32_t q) {
      WriteCurveCandidate(candidates, GyroTable[size_t(p)].image, GyroTable[size_t(q)].image, p, q, CurrentSet,
                          s.first, s.last);
    });
    if (errors) WriteCurveCandidate(candidates, s.endImage, s.endImage, 0, 0, CurrentSet, s.last, s.last);
  }
  int result = 0;
  // The loop goes on after a failed commit, so each file gets its own attempt and its own message.
  for (SafeFileWriter* file : {&candidates, errors ? &*errors : nullptr})
    if (file && !file->Commit()) {
      ShowMessage(MainWindowHandle, Format(file->refused() ? "ERROR. Cant open %s" : "ERROR. Cant write %s",
                                           file->target().c_str()));
      result = 1;
    }
  CloseProgress();
  return result;
}

}  // namespace

int CurvatureHorizontalPass1() {
  return HorizontalPass(WriteGyro500HFile, "Curve_H2.txt", "Curve_H.err",
                        "Calculate Horizontal Curvature. Pass 1. Recs %d-%d ");
}

int CurvatureHorizontalPass2() {
  return HorizontalPass(WriteGyro1500HFile, "Curve_H3.txt", nullptr,
                        "Calculate Horizontal Curvature. Pass 2. Recs %d-%d ");
}

}  // namespace kv
