// The RQI windows of one raw file filtered side by side. Every window keeps
// its own band filter states and accumulators and does exactly the steps it
// would do alone, in the same order, so each window's result is the same to
// the last bit; at every raw record all the windows that hold it are
// stepped together, so the work is done in vector instructions instead of
// one window after the other.
#pragma once

#include "sensors/rqi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

struct RqiWindowLanes {
  // Per band and window: the high-pass section's w1, w2, u1, the low-pass
  // section's w1, w2, u1, the band output, its sum and its sum of squares.
  enum Field { kHighW1, kHighW2, kHighU1, kLowW1, kLowW2, kLowU1, kOutput, kSum, kSquares, kFields };
  std::vector<double> band[3][kFields];
  std::vector<double> elevation, count;
  std::vector<double> inches;  // the elevation in inches of the record being filtered
  // +1 or -1: the sign the window gives a zero sample where the shared
  // toggle pattern gives +2 (see StepRqiWindowLanes).
  std::vector<double> zeroSign;

  // n windows, every state and accumulator 0, every sign +1.
  void Reset(size_t n);
  // Window i's filters (with the coefficients of bank) and accumulators.
  void Take(size_t i, const RqiBandFilterBank& coefficients, RqiBandFilterBank& bank, RqiWindowStatValues& stats) const;
};

// One raw record into windows lo .. hi - 1. A zero sample (zero true) enters
// window i as zeroValue * zeroSign[i]; any other as value. Each window then
// does what a lone window does with its value v: elevation += v / 1000, the
// elevation in inches through the three bands (high-pass, then low-pass),
// the outputs into the sums, count + 1.
void StepRqiWindowLanes(RqiWindowLanes& lanes, size_t lo, size_t hi, bool zero, double zeroValue, double value,
                        const RqiBandFilterBank& coefficients);

}  // namespace kv

namespace kv {

// A window's state after its last record: per band the fields of
// RqiWindowLanes (filter states, the last output, the sums), its elevation
// and the records it filtered.
struct RqiWindowEnd {
  double band[3][RqiWindowLanes::kFields];
  double elevation, count;
};

// The windows of a file filtered in groups, a group's states kept in
// registers from its first record to its last. Window i filters lengths[i]
// records whose elevation steps (the sample / 1000, as a lone window adds
// it) are inputs[i][0 .. lengths[i] - 1]; every window does exactly the
// steps of StepRqiWindowLanes in the same order, so ends[i] is what the
// lanes hold at the window's last record, to the last bit. The windows of
// a group need not start together: each lane reads its own inputs.
void FilterRqiWindows(const double* const* inputs, const int64_t* lengths, size_t windows,
                      const RqiBandFilterBank& coefficients, RqiWindowEnd* ends);
// Windows that each read one of two rows of elevation steps: window i
// filters rows[rowOf[i]][starts[i] .. starts[i] + lengths[i] - 1] and ends
// in ends[i]; ended, when given, is called with each window once its end is
// there (on the thread that filtered it).
struct RqiRowWindows {
  const double* rows[2] = {};
  const uint8_t* rowOf = nullptr;
  const int64_t* starts = nullptr;
  const int64_t* lengths = nullptr;
  size_t windows = 0;
  RqiWindowEnd* ends = nullptr;
  void (*ended)(const RqiRowWindows& set, size_t window) = nullptr;
  void* context = nullptr;  // for ended
};
// The windows of the sets filtered together: the same ends as
// FilterRqiWindows gives each window, to the last bit. The windows of a
// group are lined up by record, so that every lane's input at a record is
// one of the two rows' values there.
// At most maxThreads threads take part, the calling one among them.
void FilterRqiRowWindows(const std::vector<RqiRowWindows>& sets, const RqiBandFilterBank& coefficients,
                         size_t maxThreads = 8);
// A window's end into a bank (with the coefficients given) and its
// accumulators, as RqiWindowLanes::Take.
void TakeRqiWindowEnd(const RqiWindowEnd& end, const RqiBandFilterBank& coefficients, RqiBandFilterBank& bank,
                      RqiWindowStatValues& stats);

}  // namespace kv
