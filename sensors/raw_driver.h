// Raw processing: turns the raw files of every set of the database into the
// set's index files, one raw file per step of timer 8.
//
// StartRawSensorProcessing prepares a run (asks which indices to compute
// unless a batch request runs, checks the raw files into "Files.err") and
// starts timer 8; every tick calls ProcessNextRawFile, which does as many
// steps as fit in about kRawTickBudgetMs and then returns to the event loop.
// A step is one raw file of a set (or skipping a set); the chosen
// computations run in a fixed order on it.
#pragma once

#include "sensors/raw_format.h"

#include <cstdint>

namespace kv {

// The index computations of one raw file of a set, as the driver calls
// them. RawComputations holds the real ones; tests put recorders in.
struct RawComputationCalls {
  int (*iriLwp)(int32_t set, int32_t rawFile) = nullptr;
  int (*iriRwp)(int32_t set, int32_t rawFile) = nullptr;
  int (*hri)(int32_t set, int32_t rawFile) = nullptr;
  int (*rutBoth)(int32_t set, int32_t rawFile, int32_t lwp, int32_t rwp) = nullptr;
  int (*rutLwp)(int32_t set, int32_t rawFile) = nullptr;
  int (*rutRwp)(int32_t set, int32_t rawFile) = nullptr;
  int (*rutCenter)(int32_t set, int32_t rawFile) = nullptr;
  int (*textureFaulting)(int32_t set, int32_t rawFile) = nullptr;
  int (*gyro)(int32_t set, int32_t rawFile) = nullptr;
  int (*rqiLwp)(int32_t set, int32_t rawFile) = nullptr;
  int (*rqiRwp)(int32_t set, int32_t rawFile) = nullptr;
  // Called before the file's computations to start the chosen RQI
  // windows on the other cores; the RQI runs take the result.
  void (*rqiAhead)(int32_t set, int32_t rawFile) = nullptr;
  // The RQI's work on the next raw file as it is read ahead.
  RawFileDecodedAhead (*rqiReadAhead)(int32_t set) = nullptr;
};
RawComputationCalls DefaultRawComputations();
extern RawComputationCalls RawComputations;

// How the driver re-arms its timer and reads the clock. The default starts
// timer 8 on the main window with the program's timer procedure and reads a
// steady clock; tests put a fake scheduler in.
struct RawProcessingScheduler {
  bool (*startTimer)() = nullptr;  // false when the platform refused the timer
  void (*stopTimer)() = nullptr;
  int64_t (*nowMs)() = nullptr;
};
RawProcessingScheduler DefaultRawScheduler();
extern RawProcessingScheduler RawScheduler;
inline constexpr int64_t kRawTickBudgetMs = 25;

// Where the run stands: the index of the set in DatabaseSetTable, and the
// index of the next raw file in RawFileNumberList (0: the set is not
// started yet). A set index past the last set ends the run at the next tick.
extern int32_t RawSetIndex;
extern int32_t RawFileIndex;
// The current set when the run was started from the menu; the run returns to it.
extern int32_t SetBeforeProcessing;
// 1 once the gyro computation wrote a line to "GYRO.err" during the run.
extern int32_t GyroErrorsFound;

// Prepares a run and starts timer 8; returns 0.
int StartRawSensorProcessing();
// One tick of timer 8: 0 while the run goes on (the timer runs again), 1
// when it ended or was cancelled.
int ProcessNextRawFile();

// Before a run: the band filters of the RQI computation for the first set
// of the database above 0, and a fresh running state of the texture and
// faulting computation.
int BuildRqiBandFilters(int32_t set);
int ResetTextureFaultingState();

}  // namespace kv
