#include "sensors/raw_driver.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "sensors/index_files.h"
#include "sensors/messages.h"
#include "sensors/raw_check.h"
#include "sensors/raw_dialogs.h"
#include "sensors/rqi.h"
#include "sensors/services.h"
#include "sensors/texture_faulting.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/build_switches.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/status_window.h"
#include "shell/view_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kv {

int32_t RawSetIndex = 0;
int32_t RawFileIndex = 0;
int32_t SetBeforeProcessing = 0;
int32_t GyroErrorsFound = 0;

RawComputationCalls DefaultRawComputations() {
  RawComputationCalls c;
  c.iriLwp = ProcessIriLwp;
  c.iriRwp = ProcessIriRwp;
  c.hri = ProcessHri;
  c.rutBoth = ProcessRutBoth;
  c.rutLwp = ProcessRutLwp;
  c.rutRwp = ProcessRutRwp;
  c.rutCenter = ProcessRutCenter;
  c.textureFaulting = ProcessTextureFaulting;
  c.gyro = ProcessGyro;
  c.rqiLwp = ProcessRqiLwp;
  c.rqiRwp = ProcessRqiRwp;
  c.rqiAhead = StartRqiFilteringAhead;
  c.rqiReadAhead = RqiStepsBuiltAhead;
  return c;
}
RawComputationCalls RawComputations = DefaultRawComputations();

namespace {

constexpr int kRawTimer = 8;
// The ticks follow one another at once, each after the events that came in
// meanwhile.
constexpr int kRawTimerMs = 0;

bool StartMainTimer8() {
  return TimerProcPointer != nullptr && StartTimer(MainWindowHandle, kRawTimer, kRawTimerMs, TimerProcPointer);
}
void StopMainTimer8() { KillTimer(MainWindowHandle, kRawTimer); }
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Starts timer 8; while it is refused, asks whether to try again.
bool RearmOrAsk() { return StartTimerAsking([] { return RawScheduler.startTimer(); }); }

void EmptyDataFile(const char* name) {
  if (FILE* f = OpenFile(DataPath + name, "wb")) std::fclose(f);
}

// The set's new index files are put in place; when one could not be
// written they are dropped, the old files stay, and the problem goes to
// "Files.err", the error log and the operator (the batch log in a batch).
void EndSetIndexFiles() {
  if (StagedIndexSet() == 0) return;
  if (CommitStagedIndexFiles()) return;
  const std::string problem = StagedIndexFilesError();
  if (FILE* f = OpenFile(DataPath + "Files.err", "ab")) {
    const std::string line = problem + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    NoteBatchErrorLine();
  }
  if (BatchState == 0) AppendErrorLog(problem);
  ReportSensorProblem(problem);
}

void ReturnToSetBefore() {
  if (SetBeforeProcessing != CurrentSet) SelectSet(SetBeforeProcessing, 1);
}

void GyroWarning() {
  if (GyroErrorsFound == 1)
    ReportSensorProblem(Format("WARNING. Errors found while processing gyro raw data files. See %sGYRO.err",
                               DataPath.c_str()));
}

int EndNormally() {
  FinishTextureFaulting();
  EndSetIndexFiles();
  DropRawFilesReadAhead();
  ReturnToSetBefore();
  GyroWarning();
  return 1;
}

int EndWithCancel() {
  FinishTextureFaulting();
  DropStagedIndexFiles();  // a set not done keeps its old files
  DropRawFilesReadAhead();
  if (BatchState == 1) {
    // An unattended run that a computation stopped ends the batch.
    AppendBatchLog("ERROR. Raw sensor processing cancelled. Batch job aborted.");
    QuietSetLoad = 0;
  }
  BatchState = 0;
  CancelRequested = 0;
  ReturnToSetBefore();
  GyroWarning();
  return 1;
}

void NextSet() {
  FinishTextureFaulting();  // before the next set's tables and detours are loaded
  EndSetIndexFiles();
  RawFileIndex = 0;
  ++RawSetIndex;
}

// The chosen computations of raw file f of set s, in their order; false
// when a cancel was asked for during one of them.
bool RunComputations(int32_t s, int32_t f) {
  const RawProcessingChoice& sel = RawProcessingSelection;
  const RawComputationCalls& c = RawComputations;
  auto go = [](auto fn, auto... args) {
    if (fn) fn(args...);
    return CancelRequested != 1;
  };
  if (sel.iriLWP == 1 && !go(c.iriLwp, s, f)) return false;
  if (sel.iriRWP == 1 && !go(c.iriRwp, s, f)) return false;
  if (sel.hri == 1 && !go(c.hri, s, f)) return false;
  // The rut computations look records up from where the last file's
  // texture walk left the lookup.
  FinishTextureFaulting();
  if (SetVanOptions.INOLaser == 1) {
    if ((sel.ruttingLWP == 1 || sel.ruttingRWP == 1) && !go(c.rutBoth, s, f, sel.ruttingLWP, sel.ruttingRWP))
      return false;
  } else {
    if (sel.ruttingLWP == 1 && !go(c.rutLwp, s, f)) return false;
    if (sel.ruttingRWP == 1 && !go(c.rutRwp, s, f)) return false;
  }
  if (sel.ruttingCenter == 1 && SetVanOptions.CenterLaser > 0 && !go(c.rutCenter, s, f)) return false;
  if (sel.textureFaulting == 1) {
    // Its walk over the records runs on beside the computations after it,
    // and beside the next file's IRI.
    TextureWalksInBackground = true;
    const bool goOn = go(c.textureFaulting, s, f);
    TextureWalksInBackground = false;
    if (!goOn) return false;
  }
  if (sel.gyro == 1 && !go(c.gyro, s, f)) return false;
  if (sel.rqiLWP == 1 && !go(c.rqiLwp, s, f)) return false;
  if (sel.rqiRWP == 1 && !go(c.rqiRwp, s, f)) return false;
  return true;
}

// The file-name prefixes the layout's rows read their raw files under (the
// one the files are listed under when no row is there).
std::vector<std::string> RawFilePrefixesInUse() {
  std::vector<std::string> prefixes;
  for (size_t row = kRawRowProfileLwp; row < RawFileLayout.rows.size(); ++row) {
    const RawFileRow& r = RawFileLayout.rows[row];
    if (r.size >= 1 && std::find(prefixes.begin(), prefixes.end(), r.prefix) == prefixes.end())
      prefixes.push_back(r.prefix);
  }
  if (prefixes.empty()) prefixes.push_back(RawHeaderPrefix());
  return prefixes;
}

// An unattended run processes only the sets of its request.
bool OutsideTheBatch(int32_t set) {
  return BatchState == 1 && (set < BatchStartSet || set > BatchEndSet || BatchEndSet == 0);
}

enum class Step { kGoOn, kEnded };

// One raw file of a set, or skipping one set.
Step OneStep(int& result) {
  if (CancelRequested == 1) {
    result = EndWithCancel();
    return Step::kEnded;
  }
  if (RawSetIndex < 0 || RawSetIndex >= DatabaseSetTableCount) {
    result = EndNormally();
    return Step::kEnded;
  }
  const int32_t s = DatabaseSetTable[size_t(RawSetIndex)];
  if (s == 0) {
    NextSet();
    if (RawSetIndex >= DatabaseSetTableCount) {
      result = EndNormally();
      return Step::kEnded;
    }
    return Step::kGoOn;
  }
  if (OutsideTheBatch(s)) {
    NextSet();
    return Step::kGoOn;
  }
  if (RawFileIndex == 0) {
    SelectSet(s, 1);
    ListRawSensorFiles(s);
    if (RawFileNumberList.count == 0) {
      NextSet();
      return Step::kGoOn;
    }
    LoadSetVanOptions(s);
    LoadDetours(s);
    IndexStartRawFile = RawFileNumberList.numbers[0];
    StageIndexFiles(s);
  }
  const int32_t f = RawFileNumberList.numbers[size_t(RawFileIndex)];
  const RawFileReadScope readOnce;  // every computation of this file walks the same bytes
  bool ran;
  {
    const ComputationProgressScope progress;  // and writes into the same progress window
    // The RQI windows, the longest work of a file, are filtered on the
    // other cores while the computations before them run here.
    if (RawComputations.rqiAhead) RawComputations.rqiAhead(s, f);
    // And the set's next raw file is read and decoded on another core
    // meanwhile, for the next step to start from.
    if (RawFileIndex + 1 < RawFileNumberList.count)
      ReadRawSensorFileAhead(s, RawFilePrefixesInUse(), RawFileNumberList.numbers[size_t(RawFileIndex + 1)], true,
                             RawComputations.rqiReadAhead ? RawComputations.rqiReadAhead(s) : RawFileDecodedAhead{});
    {
      const StagedIndexFilesArmed staged;  // the set's writers write beside the old files
      ran = RunComputations(s, f);
    }
    EndRqiFilteringAhead();
  }
  if (!ran) {
    result = EndWithCancel();
    return Step::kEnded;
  }
  // A set whose index files could not be written stops there.
  if (!StagedIndexFilesError().empty() || ++RawFileIndex >= RawFileNumberList.count) NextSet();
  return Step::kGoOn;
}

}  // namespace

RawProcessingScheduler DefaultRawScheduler() { return {StartMainTimer8, StopMainTimer8, SteadyMs}; }
RawProcessingScheduler RawScheduler = DefaultRawScheduler();

int StartRawSensorProcessing() {
  DropRawFilesReadAhead();
  DropStagedIndexFiles();
  EmptyDataFile("Files.err");
  LeaveUserRawLayout();
  if (GraphWindowOpen == 1) Tell(DataNotice::SensorDataRewrite, 0);
  if (DatabaseSetTableCount <= 0) {
    ReportSensorProblem("ERROR. Zero sets in database");
    return 0;
  }
  const int32_t first = DatabaseSetTable[0];
  int32_t found = -1;
  for (int32_t r = 0; r < RoadSectionCount; ++r)
    if (RoadSectionTable[size_t(r)].Set == first) {
      found = r;
      break;
    }
  if (found < 0) {
    ReportSensorProblem("ERROR. Invalid DMI Sampling Interval in DB");
    return 0;
  }
  SetVanOptions.FeetPerSample = double(RoadSectionTable[size_t(found)].DmiCalibration) / 12.0;
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i)
    if (DatabaseSetTable[size_t(i)] > 0) {
      BuildRqiBandFilters(DatabaseSetTable[size_t(i)]);
      break;
    }
  if (BatchState != 1 && ShowSensorRawDialog() != 1) return 0;
  // The first raw file of the run is read on another core while the check
  // runs here; its records are decoded once the set's layout is in force.
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
    const int32_t s = DatabaseSetTable[size_t(i)];
    if (s == 0 || OutsideTheBatch(s)) continue;
    if (const int32_t number = FirstRawSensorFile(s); number >= 0)
      ReadRawSensorFileAhead(s, RawFilePrefixesInUse(), number, false);
    break;
  }
  PrepareRawDataProcessing();
  CurrentSet = 0;
  Tell(DataNotice::RawProcessingStart, 0);
  RawSetIndex = 0;
  RawFileIndex = 0;
  CancelRequested = 0;
  ResetTextureFaultingState();
  GyroErrorsFound = 0;
  EmptyDataFile("GYRO.err");
  if (!RearmOrAsk()) DropRawFilesReadAhead();  // no run after all
  return 0;
}

int ProcessNextRawFile() {
  // Every file's outputs are whole when the tick ends.
  struct FinishWalk {
    ~FinishWalk() { FinishTextureFaulting(); }
  } finishWalk;
  RawScheduler.stopTimer();
  const int64_t start = RawScheduler.nowMs();
  do {
    SetRawProcessingFactor();
    int result = 0;
    if (OneStep(result) == Step::kEnded) return result;
  } while (RawScheduler.nowMs() - start < kRawTickBudgetMs);
  RearmOrAsk();
  return 0;
}

}  // namespace kv
