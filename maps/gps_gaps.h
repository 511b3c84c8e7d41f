// GPS gap fixing: the stretches of a set's GPS file where the receiver lost
// its fix are filled by dead reckoning. From the last fix before a gap the
// track follows the gyro's heading changes over the image distances; the
// changes are scaled by the factor (-2.00 to +2.00 in steps of 0.01) that
// lands the reckoned end closest to the first fix after the gap. The new
// file "gpsdis.new" carries the marker "File_has_been_edited_for_gaps" so
// that it is never fixed twice; it replaces the set's GPS file through the
// safe writer (the old file is kept as "gpsdis.old", or "gpsdis.old.2" ...
// beside the copies earlier fixes kept) and the set's heading file is
// dropped, so that it is rebuilt from the new positions when the set is
// loaded again. A read-only GPS or heading file is refused (logged).
//
// Everything works on the current set's tables (setdata/services.h): the
// GPS fixes, the headings, the gyro samples' first heading values and the
// image distances. Problems go to the error log and skip only their set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kGpsGapMarker = "File_has_been_edited_for_gaps";

// The gap threshold of the current set's fixes: the mean of the positive
// image differences between consecutive fixes (whole-number division, 0
// when there are none); a mean of 3 to 13 gives 15 images, 14 to 89 gives
// 60, any other 0 (the set is skipped).
int32_t GpsGapThreshold();

// One gap of the current set, between fixes `fix` and `fix` + 1, prepared for
// the trials: the heading at the first fix, and per gyro sample inside the
// gap its image, its heading change from the sample before it (single
// precision) and the feet from the sample before it (negative when the
// image distance is not known: that step does not move).
struct GpsGap {
  int32_t fix = 0;
  double startLatitude = 0.0, startLongitude = 0.0;
  float altitude = 0.0f;
  double endLatitude = 0.0, endLongitude = 0.0;
  float startHeading = 0.0f;
  struct Step {
    int32_t image;
    float turn;
    double feet;
  };
  std::vector<Step> steps;
};
// Prepares the gap after fix i: false when there is no heading at the fix's
// image (the gap stays unfilled). The trials may start at the last gyro
// sample before the gap, found by bisection: the samples before it only
// become the sample before the next one.
bool PrepareGpsGap(int32_t i, GpsGap& gap);

// Where the dead reckoning of a gap with factor k ends, and how many of its
// steps moved (successful steps). When lines is given, each step that moved
// appends its line ("%ld %.9lf %.9lf %.3f %f" and CR LF) until `limit`
// lines are written.
struct GapReckoning {
  double latitude = 0.0, longitude = 0.0;
  int32_t moved = 0;
};
GapReckoning ReckonGap(const GpsGap& gap, double k, std::string* lines = nullptr, int32_t limit = 0);

// The trials of a gap: the best factor (1.0 when no trial beat the start)
// and the number of steps that moved in all trials. Among trials that land
// equally close the factor nearest 1.0 wins, so that constant headings on
// a straight road fill the gap along it.
struct GapTrials {
  double bestFactor = 1.0;
  double bestFeet = 999999999.0;
  int64_t moved = 0;
};
GapTrials RunGapTrials(const GpsGap& gap);

// The fill lines of a gap with its best factor appended to lines (none when
// the factor lies outside -1.8..+1.8); the number of steps that moved.
int32_t FillGpsGap(const GpsGap& gap, double bestFactor, std::string& lines);

// The deletions of putting the new file in place (the heading file, then
// "gpsdis.new"), replaceable by tests.
struct GpsGapFileCalls {
  bool (*remove)(const std::string& path);
};
extern GpsGapFileCalls GpsGapFiles;

// Steps 2 to 6 for set, which is current: 0 the file was replaced, 1 the
// set was skipped (its problem logged), 2 nothing was reckoned ("gpsdis.new"
// stays), 3 putting the new file in place failed (logged; the set keeps its
// GPS file).
int FixGpsGapsOfSet(int32_t set);
// Every set of the list in order (sets not above 0 skipped), each made
// current quietly; then the set current at the start again.
int FixGpsGaps(const std::vector<int32_t>& sets);
// Main window command 40244 "Close GPS Gaps": the sets of the loaded
// database, asked first; the error log around the run.
int CloseGpsGapsCommand();

}  // namespace kv
