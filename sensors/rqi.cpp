#include "sensors/rqi.h"

#include "platform/text.h"
#include "platform/workers.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_driver.h"
#include "sensors/raw_format.h"
#include "sensors/rqi_lanes.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>


namespace kv {

RqiBandFilterBank RqiBandFilters;
RqiWindowStatValues RqiWindowStats;
int32_t RqiZeroSampleToggle = 0;

namespace {

// The band design's own value of pi, as the survey machines have it.
constexpr double kRqiPi = 3.141592654;

// The set whose missing distance factor was reported last in this run, so
// that a set is reported once and not at every window.
int32_t ZeroFactorReportedSet = -1;

void ReportZeroFactor(int32_t set) {
  if (ZeroFactorReportedSet == set) return;
  ZeroFactorReportedSet = set;
  ReportSensorProblem("ERROR. ALL DB RECORDS HAVE DISTANCE FACTOR ZERO");
}

}  // namespace

RqiFilterCoefficients ButterworthHighPassCoefficients(double cutoff, double rate) {
  const double c = std::tan(kRqiPi * cutoff / rate);
  const double d = 1.0 + c + c * c;
  RqiFilterCoefficients k;
  k.g = 1.0 / ((1.0 + c) * d);
  k.k2 = -2.0;
  k.a1 = (2.0 * c * c - 2.0) / d;
  k.a2 = (1.0 - c + c * c) / d;
  k.k1 = -1.0;
  k.b1 = (c - 1.0) / (1.0 + c);
  return k;
}

RqiFilterCoefficients ButterworthLowPassCoefficients(double cutoff, double rate) {
  const double c = 1.0 / std::tan(kRqiPi * cutoff / rate);
  const double d = 1.0 + c + c * c;
  RqiFilterCoefficients k;
  k.g = 1.0 / ((1.0 + c) * d);
  k.k2 = 2.0;
  k.a1 = (2.0 - 2.0 * c * c) / d;
  k.a2 = (1.0 - c + c * c) / d;
  k.k1 = 1.0;
  k.b1 = (1.0 - c) / (1.0 + c);
  return k;
}

double RqiFilterStep(RqiThirdOrderFilter& f, double x) {
  const RqiFilterCoefficients& c = f.c;
  const double w = c.g * x - c.a1 * f.w1 - c.a2 * f.w2;
  const double y = w + c.k2 * f.w1 + f.w2;
  f.w2 = f.w1;
  f.w1 = w;
  const double u = y - c.b1 * f.u1;
  const double out = u + c.k1 * f.u1;
  f.u1 = u;
  return out;
}

double RqiSampleRate(int32_t set) {
  for (int32_t r = 0; r < RoadSectionCount && r < int32_t(RoadSectionTable.size()); ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set) continue;
    const double d = rec.DmiCalibration;
    return std::isfinite(d) && d > 0.0 ? 12.0 / d : 0.0;
  }
  return 0.0;
}

namespace {

void DesignBands(RqiBandFilterBank& bank, double rate) {
  for (size_t b = 0; b < 3; ++b) {
    bank.bands[b].highPass.c = ButterworthHighPassCoefficients(kRqiBandCutoffs[b][0], rate);
    bank.bands[b].lowPass.c = ButterworthLowPassCoefficients(kRqiBandCutoffs[b][1], rate);
  }
}

void ClearBandStates(RqiBandFilterBank& bank) {
  for (RqiBand& b : bank.bands) {
    for (RqiThirdOrderFilter* f : {&b.highPass, &b.lowPass}) f->w1 = f->w2 = f->u1 = 0.0;
    b.output = 0.0;
  }
}

}  // namespace

void DesignRqiBandFilters(double rate) { DesignBands(RqiBandFilters, rate); }

void ClearRqiBandStates() { ClearBandStates(RqiBandFilters); }

int SetupRqiFilters(int32_t set) {
  const double rate = RqiSampleRate(set);
  if (rate <= 0.0) {
    ReportZeroFactor(set);
    return 0;
  }
  DesignRqiBandFilters(rate);
  ClearRqiBandStates();
  return 0;
}

int BuildRqiBandFilters(int32_t set) {
  // A new run: every set without a distance factor is reported again.
  ZeroFactorReportedSet = -1;
  return SetupRqiFilters(set);
}

void RqiFilterCascadeStep(double x) {
  for (RqiBand& b : RqiBandFilters.bands) b.output = RqiFilterStep(b.lowPass, RqiFilterStep(b.highPass, x));
}

int RqiFilterSample(double elevationFeet) {
  RqiFilterCascadeStep(elevationFeet * 12.0);
  return 0;
}

double AdjustRqi(double r) {
  if (r < 0.0) return -r;
  if (r >= 30.0) return r;
  if (r >= 20.0) return r + 8.0;
  if (r >= 10.0) return r + 12.0;
  if (r >= 5.0) return r + 16.0;
  return r + 20.0;
}

double ComputeRqiFromBandVariances() { return RqiOfWindowStats(RqiWindowStats); }

double RqiOfWindowStats(const RqiWindowStatValues& s) {
  double l[3];
  for (size_t k = 0; k < 3; ++k) {
    double v = 1.0;
    if (s.count > 0.0) {
      const double mean = s.sum[k] / s.count;
      v = (s.sumSquares[k] / s.count - mean * mean) * 1e8;
      if (!(v > 0.0)) v = 1.0;
    }
    l[k] = std::log(v);
  }
  return AdjustRqi(3.077 * l[0] + 6.154 * l[1] + 9.231 * l[2] - 141.854);
}

int RqiProfileValue(int32_t v) {
  if (v < -99 || v > 99) v = 0;
  if (v > -2 && v < 2) v *= 2;
  if (v == 0) {
    v = RqiZeroSampleToggle == 0 ? 2 : -2;
    RqiZeroSampleToggle = RqiZeroSampleToggle == 0 ? 1 : 0;
  }
  return v;
}

namespace {

struct RqiJob {
  bool left;
  const char* indexBase;
  const char* progress;  // "... Set %d. File %d."
  RawLayoutRow prefixRow;
};

// Whether a raw profile value is one that RqiProfileValue replaces by the
// alternating zero sample, and what it gives otherwise.
bool IsRqiZeroValue(int32_t v) { return v == 0 || v < -99 || v > 99; }
double RqiNonZeroValue(int32_t v) { return v > -2 && v < 2 ? 2.0 * v : double(v); }

// The elevation steps of the 8-bit samples, worked out once with the
// expressions a window uses: a sample that is not a zero sample adds its
// value / 1000; a zero sample adds zeroValue * sign / 1000, zeroValue +2
// or -2 by the parity of the zero samples before it, sign +1 or -1. By the
// parity and the sample's byte, so that a record's steps take no branch.
struct RqiStepTable {
  double plus[2][256];   // sign +1
  double minus[2][256];  // sign -1
  uint8_t zero[256];     // 1 for a zero sample
};
const RqiStepTable& StepTable() {
  static const RqiStepTable table = [] {
    RqiStepTable t{};
    for (int v = -128; v < 128; ++v) {
      const uint8_t byte = uint8_t(int8_t(v));
      t.zero[byte] = IsRqiZeroValue(v) ? 1 : 0;
      for (int odd = 0; odd < 2; ++odd) {
        if (IsRqiZeroValue(v)) {
          const double zeroValue = odd == 0 ? 2.0 : -2.0;
          t.plus[odd][byte] = zeroValue * 1.0 / 1000.0;
          t.minus[odd][byte] = zeroValue * -1.0 / 1000.0;
        } else {
          t.plus[odd][byte] = t.minus[odd][byte] = RqiNonZeroValue(v) / 1000.0;
        }
      }
    }
    return t;
  }();
  return table;
}

// Makes the set current for its image lookups (image distances, GPS,
// gyro) without the rest of what selecting a set loads: 0, or 1 when its
// image distances cannot be loaded.
int LoadSetImageTables(int32_t set) {
  if (set == CurrentSet) return 0;
  const int32_t quiet = QuietSetLoad;
  QuietSetLoad = 1;
  if (LoadImageDistanceData(set) != 0) {
    QuietSetLoad = quiet;
    ReportSensorProblem(Format("ERROR. Cant load Imagedis Data for set %d", set));
    return 1;
  }
  CurrentSet = set;
  LoadGpsData(set);
  LoadGyroData(set);
  QuietSetLoad = quiet;
  return 0;
}

// One wheel path's windows of a raw file: what each record adds to a
// window's elevation, the windows, and what they end with. The memory is
// kept from file to file so that the next file fills pages that are
// already there.
struct RqiPathWindows {
  // Two rows of elevation steps (see BuildRqiSteps), each followed by room
  // that windows of a group read past their end (and do not keep).
  std::vector<double> steps;
  size_t row = 0;
  bool oneRow = false;  // the two rows are the same (the profile words' steps), kept once
  std::vector<uint8_t> parity;  // parity[i]: that of the count of zero samples before record i
  struct Window {
    int64_t start, length;
    bool endedShort;
  };
  std::vector<Window> windows;
  std::vector<int32_t> toggleAfter;  // the zero-sample toggle after each window
  // The windows filtered, in their order: slot[k] is window k's place in
  // the lists below, or -1 for a window that is not filtered.
  std::vector<int32_t> slot;
  std::vector<uint8_t> rowOf;
  std::vector<int64_t> starts, lengths;
  std::vector<RqiWindowEnd> ends;
  std::vector<double> rqi;  // each window's RQI, from its end

  RqiRowWindows Set() {
    RqiRowWindows set;
    set.rows[0] = steps.data();
    set.rows[1] = oneRow ? steps.data() : steps.data() + row;
    set.rowOf = rowOf.data();
    set.starts = starts.data();
    set.lengths = lengths.data();
    set.windows = starts.size();
    set.ends = ends.data();
    set.context = this;
    // The RQI of a window as soon as it ends, on the thread that filtered it.
    set.ended = [](const RqiRowWindows& s, size_t i) {
      const RqiWindowEnd& end = s.ends[i];
      RqiWindowStatValues stats;
      for (size_t k = 0; k < 3; ++k) {
        stats.sum[k] = end.band[k][RqiWindowLanes::kSum];
        stats.sumSquares[k] = end.band[k][RqiWindowLanes::kSquares];
      }
      stats.count = end.count;
      stats.elevation = end.elevation;
      static_cast<RqiPathWindows*>(s.context)->rqi[i] = RqiOfWindowStats(stats);
    };
    return set;
  }
};

// What each record adds to a window's elevation in each path asked for, as
// a lone window adds it: its sample (the profile words' or its 8-bit
// value's) / 1000, or for an 8-bit zero sample, whose value alternates +2,
// -2 from one zero sample to the next over the windows in their order,
// that of the shared toggle pattern (+2 where the count of zero samples
// before the record is even) times the window's sign, / 1000. Row 0 holds
// the steps of the windows of sign +1, row 1 those of sign -1 (the same
// for the profile words, so kept once). Both paths in one pass over the
// records.
void BuildRqiSteps(const RawSensorRecord* decoded, int64_t records, int64_t n, bool words,
                   RqiPathWindows* left, RqiPathWindows* right) {
  RqiPathWindows* paths[2] = {left, right};
  double* plus[2] = {};
  double* minus[2] = {};
  uint8_t* parity[2] = {};
  for (size_t p = 0; p < 2; ++p) {
    RqiPathWindows* w = paths[p];
    if (!w) continue;
    w->row = size_t(records) + size_t(std::max<int64_t>(n, 1));
    w->parity.resize(static_cast<size_t>(records) + 1);
    w->oneRow = words;
    w->steps.resize(words ? w->row : 2 * w->row);
    std::fill(w->steps.begin() + records, w->steps.begin() + w->row, 0.0);
    if (!words) std::fill(w->steps.begin() + w->row + records, w->steps.end(), 0.0);
    plus[p] = w->steps.data();
    minus[p] = words ? nullptr : w->steps.data() + w->row;
    parity[p] = w->parity.data();
  }
  const RqiStepTable& table = StepTable();
  uint8_t odd[2] = {0, 0};  // the parity of the zero samples so far
  if (words) {
    // The words of both paths divided side by side (each quotient is the
    // one a lone division gives).
    typedef double Pair __attribute__((vector_size(16)));
    for (int64_t t = 0; t < records; ++t) {
      const RawSensorRecord& r = decoded[size_t(t)];
      const auto& w = r.profileWords;
      const Pair first = Pair{double(w[0]), double(w[2])} / 1000000.0;
      const Pair second = Pair{double(w[1]), double(w[3])} / 1000000.0;
      const Pair step = (first - second) / 1000.0;
      const uint8_t zero[2] = {table.zero[uint8_t(r.profileLwp)], table.zero[uint8_t(r.profileRwp)]};
      for (size_t p = 0; p < 2; ++p) {
        if (!paths[p]) continue;
        plus[p][t] = step[p];
        parity[p][t] = odd[p];
        odd[p] ^= zero[p];
      }
    }
  } else {
    auto step = [&](size_t p, int64_t t, int8_t value) {
      const uint8_t byte = uint8_t(value);
      plus[p][t] = table.plus[odd[p]][byte];
      minus[p][t] = table.minus[odd[p]][byte];
      parity[p][t] = odd[p];
      odd[p] ^= table.zero[byte];
    };
    for (int64_t t = 0; t < records; ++t) {
      const RawSensorRecord& r = decoded[size_t(t)];
      if (left) step(0, t, r.profileLwp);
      if (right) step(1, t, r.profileRwp);
    }
  }
  for (size_t p = 0; p < 2; ++p)
    if (paths[p]) parity[p][records] = odd[p];
}

// At dx feet per record: the records a window filters at most (500 ft),
// and those a written window has more than (50 ft).
int64_t RqiWindowRecords(double dx) { return int64_t(std::trunc(500.0 / dx)); }
int64_t RqiShortestWrittenRecords(double dx) { return int64_t(std::trunc(50.0 / dx)); }

// The windows of a file of this many records: each starts after 60 more
// records and filters n records, or up to the end of the file.
void RqiWindowsOfFile(int64_t records, int64_t n, std::vector<RqiPathWindows::Window>& windows) {
  windows.clear();
  for (int64_t start = kRqiWindowStep - 1; start < records; start += kRqiWindowStep) {
    const bool endedShort = n > 1 && records - start < n;
    windows.push_back({start, n > 1 ? std::min(n, records - start) : 1, endedShort});
  }
}

// Whether a window writes its RQI: it has more than m records (not counting
// the last of one cut short by the end of the file), and its first
// record's image lies in no detour.
bool RqiWindowWritten(const RqiPathWindows::Window& w, int64_t m, const RawSensorRecord* decoded) {
  return w.length - (w.endedShort ? 1 : 0) > m && !IsImageInDetour(decoded[size_t(w.start)].image);
}

// The windows of a file that have to be filtered: those that write their
// RQI, and the last one, whose states the bank is left with. What the
// others would give is never read. Reads the set's detours, so only on the
// thread that loads them.
std::vector<uint8_t> RqiWindowsToFilter(const RawSensorRecord* decoded, int64_t records, int64_t n, int64_t m) {
  std::vector<RqiPathWindows::Window> windows;
  RqiWindowsOfFile(records, n, windows);
  std::vector<uint8_t> needed(windows.size());
  for (size_t k = 0; k < windows.size(); ++k)
    needed[k] = k + 1 == windows.size() || RqiWindowWritten(windows[k], m, decoded) ? 1 : 0;
  return needed;
}

// The windows of a path whose steps are built, those of needed (all when
// it is empty) to be filtered; toggle is the zero-sample toggle before the
// first.
void PlanRqiWindows(RqiPathWindows& p, int64_t records, int64_t n, int32_t toggle,
                    const std::vector<uint8_t>& needed) {
  RqiWindowsOfFile(records, n, p.windows);
  // The toggle at each window's start, as the windows one after the other
  // leave it: the zero samples of all earlier windows move it. Inside the
  // window the toggle at record t is that of its start moved by the zero
  // samples from its start to t, so the window reads row 0 where the
  // toggle at its start agrees with the shared pattern, row 1 where not.
  const size_t count = p.windows.size();
  p.toggleAfter.resize(count);
  p.slot.resize(count);
  p.rowOf.clear();
  p.starts.clear();
  p.lengths.clear();
  for (size_t k = 0; k < count; ++k) {
    const RqiPathWindows::Window& w = p.windows[k];
    const int32_t atStart = toggle ^ int32_t(p.parity[size_t(w.start)]);
    toggle ^= int32_t(p.parity[size_t(w.start + w.length)] ^ p.parity[size_t(w.start)]);
    p.toggleAfter[k] = toggle;
    if (!needed.empty() && (k >= needed.size() || needed[k] == 0)) {
      p.slot[k] = -1;
      continue;
    }
    p.slot[k] = int32_t(p.starts.size());
    p.rowOf.push_back(atStart == 0 ? 0 : 1);
    p.starts.push_back(w.start);
    p.lengths.push_back(w.length);
  }
  p.ends.resize(p.starts.size());
  p.rqi.resize(p.starts.size());
}

bool SameCoefficients(const RqiBandFilterBank& a, const RqiBandFilterBank& b) {
  auto same = [](const RqiFilterCoefficients& x, const RqiFilterCoefficients& y) {
    return x.g == y.g && x.k2 == y.k2 && x.a1 == y.a1 && x.a2 == y.a2 && x.k1 == y.k1 && x.b1 == y.b1;
  };
  for (size_t k = 0; k < 3; ++k)
    if (!same(a.bands[k].highPass.c, b.bands[k].highPass.c) || !same(a.bands[k].lowPass.c, b.bands[k].lowPass.c))
      return false;
  return true;
}

// The elevation steps of a raw file read ahead, built on the core that
// decoded its records right after it did (RqiStepsBuiltAhead), and what
// they were built from. The last two files' are kept; building reuses the
// room of steps that were taken.
struct StepsBuiltAhead {
  std::weak_ptr<const RawFileBuffer> buffer;
  std::vector<int32_t> decodedBy;
  int64_t records = 0, n = 0;
  bool words = false;
  bool built[2] = {false, false};  // left, right
  RqiPathWindows paths[2];
};
std::mutex g_builtAheadMutex;
std::deque<std::unique_ptr<StepsBuiltAhead>> g_builtAhead;
std::unique_ptr<StepsBuiltAhead> g_builtAheadRoom;  // what was given back for the next build

// The steps BuildRqiSteps would build into left and right (either may be
// null) from these records, when they were built ahead from the same:
// moved there, true.
bool TakeStepsBuiltAhead(const RawFileData& raw, int64_t records, int64_t n, bool words, RqiPathWindows* left,
                         RqiPathWindows* right) {
  std::lock_guard lock(g_builtAheadMutex);
  for (auto it = g_builtAhead.begin(); it != g_builtAhead.end(); ++it) {
    StepsBuiltAhead& b = **it;
    if (b.buffer.lock() != raw.buffer || !raw.buffer || b.decodedBy != raw.buffer->decodedBy ||
        b.records != records || b.n != n || b.words != words || b.built[0] != (left != nullptr) ||
        b.built[1] != (right != nullptr))
      continue;
    RqiPathWindows* to[2] = {left, right};
    for (size_t p = 0; p < 2; ++p) {
      if (!to[p]) continue;
      std::swap(to[p]->steps, b.paths[p].steps);
      std::swap(to[p]->parity, b.paths[p].parity);
      to[p]->row = b.paths[p].row;
      to[p]->oneRow = b.paths[p].oneRow;
    }
    // The room the paths had goes to the next build.
    g_builtAheadRoom = std::move(*it);
    g_builtAhead.erase(it);
    return true;
  }
  return false;
}

// What a path's windows were filtered from; a run takes them only when it
// starts from the same.
struct RqiFilteredFrom {
  bool valid = false;
  int32_t set = 0, rawFile = 0;
  std::shared_ptr<const RawFileBuffer> buffer;  // the same bytes
  std::vector<int32_t> decodedBy;               // decoded alike
  int64_t records = 0, n = 0;
  bool words = false;
  int32_t toggle = 0;
  RqiBandFilterBank coefficients;
  std::vector<uint8_t> needed;  // the windows filtered (RqiWindowsToFilter)

  bool Matches(int32_t s, int32_t f, const RawFileData& raw, int64_t r, int64_t windowRecords, bool w,
               const RqiBandFilterBank& c, const std::vector<uint8_t>& windows) const {
    return valid && set == s && rawFile == f && buffer && buffer == raw.buffer && decodedBy == raw.buffer->decodedBy &&
           records == r && n == windowRecords && words == w && toggle == RqiZeroSampleToggle &&
           SameCoefficients(coefficients, c) && needed == windows;
  }
};

// The paths' windows, and the right path's windows filtered ahead: when
// the right path of the same raw file is to follow the left one, the left
// path's run filters both in one go (the toggle the right path starts with
// is the one the left path's windows leave), and the right path's run
// takes its windows as they are if nothing it starts from has changed.
struct RqiScratch {
  RqiPathWindows paths[2];  // left, right
  RqiFilteredFrom ahead;
};
// The first RQI path of a raw file (with the right one after it) filtered
// on the kept threads while the file's other computations run; what it
// started from, so that the path's own run takes its windows only when it
// would have started from the same.
struct RqiFileAhead {
  bool left = true;  // the path filtered first
  bool rightToo = false;
  RawFileData raw;   // keeps the bytes and their records while the work runs
  const RawSensorRecord* records = nullptr;  // its records, decoded before the work starts
  RqiFilteredFrom from;
  BackgroundWork work;
};
RqiFileAhead& FileAhead() {
  static RqiFileAhead ahead;
  return ahead;
}

RqiScratch& Scratch() {
  static RqiScratch scratch;
  return scratch;
}

// Whether the right path's windows are filtered in the left path's run:
// the right path is chosen too and is read from the same file.
bool RightPathFollows(bool left) {
  const RawFileRow& right = RawFileLayout.rows[size_t(kRawRowProfileRwp)];
  return left && RawProcessingSelection.rqiRWP == 1 && right.size >= 1 &&
         right.prefix == RawFileLayout.rows[size_t(kRawRowProfileLwp)].prefix;
}

// The windows of one path of a raw file's decoded records filtered, and
// with rightToo the right path's too (the toggle it starts with is the one
// the left path's windows leave), noted in scratch.ahead for its own run.
// It reads nothing of the settings, so that it runs on any thread.
void FilterPathWindows(RqiScratch& scratch, bool left, bool rightToo, int32_t set, int32_t rawFile,
                       const RawFileData& raw, const RawSensorRecord* decoded, int64_t records, int64_t n,
                       bool words, int32_t toggle, const RqiBandFilterBank& coefficients,
                       const std::vector<uint8_t>& needed, size_t maxThreads = 8) {
  RqiPathWindows& path = scratch.paths[left ? 0 : 1];
  RqiPathWindows* const other = rightToo ? &scratch.paths[1] : nullptr;
  if (!TakeStepsBuiltAhead(raw, records, n, words, left ? &path : nullptr, left ? other : &path))
    BuildRqiSteps(decoded, records, n, words, left ? &path : nullptr, left ? other : &path);
  PlanRqiWindows(path, records, n, toggle, needed);
  std::vector<RqiRowWindows> sets = {path.Set()};
  if (other) {
    const int32_t after = path.toggleAfter.empty() ? toggle : path.toggleAfter.back();
    PlanRqiWindows(*other, records, n, after, needed);
    sets.push_back(other->Set());
    scratch.ahead = {true, set, rawFile, raw.buffer, raw.buffer->decodedBy, records, n, words, after, coefficients,
                     needed};
  }
  FilterRqiRowWindows(sets, coefficients, maxThreads);
}

// The bands designed for a sample rate with cleared states, as
// DesignRqiBandFilters and ClearRqiBandStates leave the program's bank,
// without touching it.
RqiBandFilterBank DesignedRqiBands(double rate) {
  RqiBandFilterBank bank = RqiBandFilters;
  DesignBands(bank, rate);
  ClearBandStates(bank);
  return bank;
}

// The file filtered ahead, once its work is done; none afterwards.
RqiFileAhead TakeFileAhead() {
  RqiFileAhead& pending = FileAhead();
  pending.work.Wait();
  RqiFileAhead taken = std::move(pending);
  pending = RqiFileAhead{};
  return taken;
}

int ProcessRqiPath(const RqiJob& job, int32_t set, int32_t rawFile) {
  // What was filtered ahead serves only the run right after it.
  RqiScratch& scratch = Scratch();
  const RqiFileAhead fileAhead = TakeFileAhead();
  RqiFilteredFrom ahead = std::move(scratch.ahead);
  scratch.ahead = {};

  if (LoadSetImageTables(set) != 0) return 1;
  LoadSetVanOptions(set);
  if (RawFileLayout.rows[size_t(job.prefixRow)].size < 1) return 0;

  IndexFileWriter index;
  if (index.Open(set, job.indexBase, rawFile) != 0) return 3;
  const double rate = RqiSampleRate(set);
  if (rate <= 0.0) {
    // No interval to design the bands or size the windows with: the set
    // gets no RQI records.
    ReportZeroFactor(set);
    return index.Close();
  }
  ShowComputationProgress(Format(job.progress, set, rawFile));

  RawFileData raw;
  const int read = ReadRawSensorFile(set, RawFileLayout.rows[size_t(job.prefixRow)].prefix, rawFile, raw);
  if (read == 1) {
    index.Close();
    EndComputationProgress();
    return 1;
  }
  int result = read == 2 ? 2 : 0;
  const bool shortHeader = read == 0 && raw.headerBytes > 0 && raw.Bytes().size() < raw.headerBytes;
  if (shortHeader) result = 3;

  const double dx = RawFeetPerSample(raw);
  const int64_t records = shortHeader ? 0 : raw.Records();
  const RawSensorRecords& decoded = raw.Decoded();  // shared by the computations of the file
  if (std::isfinite(dx) && dx > 0.0 && records >= kRqiWindowStep) {
    const int64_t n = RqiWindowRecords(dx);
    const int64_t m = RqiShortestWrittenRecords(dx);
    const bool words = SetVanOptions.ProfileInRecord == 1;
    DesignRqiBandFilters(rate);
    ClearRqiBandStates();
    const RqiBandFilterBank coefficients = RqiBandFilters;

    RqiPathWindows& path = scratch.paths[job.left ? 0 : 1];
    const std::vector<uint8_t> needed = RqiWindowsToFilter(decoded.data(), records, n, m);
    // Filtered ahead while the file's other computations ran, from what
    // this run starts from: the windows are there, and so is what the
    // right path's run takes after it.
    const bool fileFilteredAhead = fileAhead.left == job.left &&
                                   fileAhead.from.Matches(set, rawFile, raw, records, n, words, coefficients, needed);
    if (fileFilteredAhead && job.left) scratch.ahead = std::move(ahead);
    const bool filteredAhead =
        fileFilteredAhead || (!job.left && ahead.Matches(set, rawFile, raw, records, n, words, coefficients, needed));
    if (!filteredAhead)
      FilterPathWindows(scratch, job.left, RightPathFollows(job.left), set, rawFile, raw, decoded.data(), records, n,
                        words, RqiZeroSampleToggle, coefficients, needed);

    // The windows in their order, as they end one after the other. Each
    // one written, and the last, was filtered.
    size_t last = path.windows.size();  // the last window that was handled
    for (size_t k = 0; k < path.windows.size(); ++k) {
      last = k;
      const RqiPathWindows::Window& w = path.windows[k];
      if (!RqiWindowWritten(w, m, decoded.data())) continue;
      if (!index.Write(decoded[size_t(w.start)].image, float(path.rqi[size_t(path.slot[k])]))) {
        result = 4;
        break;
      }
    }
    if (last < path.windows.size()) {
      // What the last window handled leaves behind, as if the windows had
      // run one after the other.
      TakeRqiWindowEnd(path.ends[size_t(path.slot[last])], coefficients, RqiBandFilters, RqiWindowStats);
      RqiZeroSampleToggle = path.toggleAfter[last];
    }
  }

  const int closed = index.Close();
  if (result == 0 && closed != 0) result = closed;
  EndComputationProgress();
  return result;
}

// Whether the entry at an image is left out of the RQI summaries by its
// event keys or the vehicle's speed there.
bool ExcludedFromRqi(int32_t image) {
  constexpr size_t kRqiColumn = 4;
  bool keyRows = false;
  for (size_t row = 0; row < 12; ++row)
    if (FunctionKeyExclusions[row][kRqiColumn] != 0) keyRows = true;
  if (keyRows) {
    const int listed = ListFunctionKeysAtImage(image);
    for (int j = 0; j < listed && j < int(ActiveKeyList.size()); ++j) {
      const int32_t key = ActiveKeyList[size_t(j)];
      if (key >= 0 && key < int32_t(FunctionKeyExclusions.size()) && FunctionKeyExclusions[size_t(key)][kRqiColumn] == 1)
        return true;
    }
  }
  const int32_t minimum = FunctionKeyExclusions[12][kRqiColumn];
  if (minimum > 0 && SetVanOptions.DunmarkLayout == 1 &&
      FindSpeedAtImage(image, SetLookupResults.SpeedIndex) == 0 && float(minimum) > SetLookupResults.Speed)
    return true;
  return false;
}

float SummarizeRqi(int32_t first, int32_t last, bool left) {
  const int32_t setAtStart = CurrentSet;
  float mean = 0.0f;
  for (int32_t i = first; i <= last && i < RoadSectionCount; ++i) {
    if (CancelRequested == 1) break;
    if (i < 0) continue;
    RoadSectionRecord& rec = RoadSectionTable[size_t(i)];
    if (BatchState == 1 && (rec.Set < BatchStartSet || rec.Set > BatchEndSet || BatchEndSet == 0)) continue;
    const int32_t quiet = QuietSetLoad;
    if (rec.Set != CurrentSet) {
      QuietSetLoad = 1;
      const int selected = SelectSet(rec.Set, 1);
      QuietSetLoad = quiet;
      if (selected != 0 || rec.Set != CurrentSet) continue;
    }
    FindSetImageRange(CurrentSet);
    QuietSetLoad = 1;
    const int loaded = left ? RetrieveRqiLwp(CurrentSet, 0) : RetrieveRqiRwp(CurrentSet, 0);
    QuietSetLoad = quiet;
    // A set without its RQI file leaves the record's values as they are.
    if (loaded != 0) continue;
    ShowProgress(Format(left ? "RQI LWP Summary. Rec %d " : "RQI RWP Summary. Rec %d ", i + 1));

    const int32_t count = ChannelSampleCounts[0];
    const auto& images = ChannelImageNumbers[0];
    const auto& values = ChannelValues[0];
    double sum = 0.0;
    int32_t used = 0;
    for (int32_t k = 0; k + 1 < count; ++k) {
      const int32_t image = images[size_t(k)];
      if (image < rec.StartImage || image > rec.EndImage) continue;
      if (ExcludedFromRqi(image)) continue;
      sum += values[size_t(k)];
      ++used;
    }
    mean = used > 0 ? float(sum / used) : 0.0f;
    if (left) {
      rec.PsiLwp = mean;
    } else {
      rec.PsiRwp = mean;
      rec.PsiAvg = RqiAverage(rec.PsiLwp, mean);
    }
  }
  if (CurrentSet != setAtStart) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    SelectSet(setAtStart, 1);
    QuietSetLoad = quiet;
  }
  CloseProgress();
  return mean;
}

}  // namespace

void StartRqiFilteringAhead(int32_t set, int32_t rawFile) {
  EndRqiFilteringAhead();
  const RawProcessingChoice& chosen = RawProcessingSelection;
  if (chosen.rqiLWP != 1 && chosen.rqiRWP != 1) return;
  const bool left = chosen.rqiLWP == 1;
  // Only what the path's own run would filter, found without anything
  // that run does besides: the set's tables already there, the bands
  // designable, the file read whole.
  if (set != CurrentSet) return;
  const RawFileRow& row = RawFileLayout.rows[size_t(left ? kRawRowProfileLwp : kRawRowProfileRwp)];
  if (row.size < 1) return;
  const double rate = RqiSampleRate(set);
  if (rate <= 0.0) return;
  RqiFileAhead pending;
  if (ReadRawSensorFile(set, row.prefix, rawFile, pending.raw) != 0 || !pending.raw.buffer) return;
  if (pending.raw.headerBytes > 0 && pending.raw.Bytes().size() < pending.raw.headerBytes) return;
  const double dx = RawFeetPerSample(pending.raw);
  const int64_t records = pending.raw.Records();
  if (!std::isfinite(dx) || dx <= 0.0 || records < kRqiWindowStep) return;
  // The records decoded and the settings read here, so that the work only
  // reads the records.
  pending.records = pending.raw.Decoded().data();
  pending.left = left;
  pending.rightToo = RightPathFollows(left);
  const int64_t n = RqiWindowRecords(dx);
  pending.from = {true, set, rawFile, pending.raw.buffer, pending.raw.buffer->decodedBy, records,
                  n, SetVanOptions.ProfileInRecord == 1, RqiZeroSampleToggle,
                  DesignedRqiBands(rate), RqiWindowsToFilter(pending.records, records, n, RqiShortestWrittenRecords(dx))};
  RqiFileAhead& ahead = FileAhead();
  ahead = std::move(pending);
  ahead.work = BackgroundWork([&ahead] {
    RqiScratch& scratch = Scratch();
    scratch.ahead = {};
    // Every core but the one the other computations run on.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const RqiFilteredFrom& from = ahead.from;
    FilterPathWindows(scratch, ahead.left, ahead.rightToo, from.set, from.rawFile, ahead.raw, ahead.records,
                      from.records, from.n, from.words, from.toggle, from.coefficients, from.needed,
                      std::max<size_t>(1, std::min<size_t>(8, cores - 1)));
  });
}

void EndRqiFilteringAhead() { TakeFileAhead(); }

RawFileDecodedAhead RqiStepsBuiltAhead(int32_t set) {
  // What FilterPathWindows would build for the file's first RQI run, from
  // the settings in force now; a header's own distance per record is known
  // only once the file is read, so a layout of the user's is left to the run.
  const RawProcessingChoice& chosen = RawProcessingSelection;
  if (chosen.rqiLWP != 1 && chosen.rqiRWP != 1) return {};
  if (RawUserLayout() == 1 || RqiSampleRate(set) <= 0.0) return {};
  const bool left = chosen.rqiLWP == 1;
  const RawFileRow& row = RawFileLayout.rows[size_t(left ? kRawRowProfileLwp : kRawRowProfileRwp)];
  if (row.size < 1) return {};
  const double dx = SetVanOptions.FeetPerSample;
  if (!std::isfinite(dx) || dx <= 0.0) return {};
  const int64_t n = RqiWindowRecords(dx);
  const bool words = SetVanOptions.ProfileInRecord == 1;
  const bool built[2] = {left, !left || RightPathFollows(left)};
  return [prefix = row.prefix, n, words, built](const std::string& filePrefix,
                                                const std::shared_ptr<const RawFileBuffer>& buffer, int64_t records) {
    if (filePrefix != prefix || records < kRqiWindowStep) return;
    std::unique_ptr<StepsBuiltAhead> b;
    {
      std::lock_guard lock(g_builtAheadMutex);
      b = std::move(g_builtAheadRoom);
    }
    if (!b) b = std::make_unique<StepsBuiltAhead>();
    b->buffer = buffer;
    b->decodedBy = buffer->decodedBy;
    b->records = records;
    b->n = n;
    b->words = words;
    b->built[0] = built[0];
    b->built[1] = built[1];
    BuildRqiSteps(buffer->decoded.data(), records, n, words, built[0] ? &b->paths[0] : nullptr,
                  built[1] ? &b->paths[1] : nullptr);
    std::lock_guard lock(g_builtAheadMutex);
    g_builtAhead.push_back(std::move(b));
    while (g_builtAhead.size() > 2) g_builtAhead.pop_front();
  };
}

float RqiAverage(float left, float right) {
  if (left != 0.0f) return right != 0.0f ? (left + right) / 2.0f : left;
  return right > 0.0f ? right : 0.0f;
}

int ProcessRqiLwp(int32_t set, int32_t rawFile) {
  static const RqiJob job{true, "rqilwp", "Processing RQI LWP. Set %d. File %d.", kRawRowProfileLwp};
  return ProcessRqiPath(job, set, rawFile);
}

int ProcessRqiRwp(int32_t set, int32_t rawFile) {
  static const RqiJob job{false, "rqirwp", "Processing RQI RWP. Set %d. File %d.", kRawRowProfileRwp};
  return ProcessRqiPath(job, set, rawFile);
}

int RetrieveRqiLwp(int32_t set, int slot) { return RetrieveIndexFile(set, slot, "rqilwp", "Retrieving RQI LWP. Rec %ld "); }
int RetrieveRqiRwp(int32_t set, int slot) { return RetrieveIndexFile(set, slot, "rqirwp", "Retrieving RQI RWP. Rec %ld "); }

float SummarizeRqiLwp(int32_t firstRecord, int32_t lastRecord) { return SummarizeRqi(firstRecord, lastRecord, true); }
float SummarizeRqiRwp(int32_t firstRecord, int32_t lastRecord) { return SummarizeRqi(firstRecord, lastRecord, false); }

}  // namespace kv
