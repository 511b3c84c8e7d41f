// The severity analysis run: the marked road-section records one by one on
// timer 10, the channels of each record's set loaded when the set changes,
// each record handed to ClassifySeverityRecord; the options dialog
// ID_SENSOR_REPORTS_SEVE that starts it from the menu.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

struct SeverityRunValues {
  int32_t nextRecord = 0;
  int32_t savedSet = 0;
};
extern SeverityRunValues SeverityRun;

// What the run calls beyond the classification; tests put recorders in.
struct SeverityRunCallValues {
  int (*selectSet)(int32_t set, int32_t quiet) = nullptr;
  // Loads the index file of a channel kind into a slot: 0 read, 1 missing.
  int (*loadChannel)(int32_t set, int slot, int32_t kind) = nullptr;
  bool (*startTimer)(int ms) = nullptr;  // timer 10 of the main window; false when refused
  void (*stopTimer)() = nullptr;
  int64_t (*nowMs)() = nullptr;
  int (*createWindow)() = nullptr;  // 0 created
};
SeverityRunCallValues DefaultSeverityRunCalls();
extern SeverityRunCallValues SeverityRunCalls;
// A tick runs records while it has used less than this.
inline constexpr int64_t kSeverityTickBudgetMs = 25;

const DialogTemplate& SensorReportsSeveTemplate();  // ID_SENSOR_REPORTS_SEVE
bool SensorReportsSeveDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The title text of the variable's ranges ("Sensor IRI. L(0-95) ...") and
// the decimals of its line values.
std::string SeverityTitleText(int32_t variable, int32_t& precision);

// Batch flag 1: no dialog. 0 when the run may go on, 1 when not.
int StartSensorSeverityAnalysis(int batch);
// One tick of timer 10: 0 when the next tick is scheduled, 1 when the run ended.
int SensorSeverityStep();
// The run's work on one record (no timer): 0 go on, 1 the run ended.
int SensorSeverityRecordStep();
int LoadSeverityChannels(int32_t set);
int EndSensorSeverityAnalysis();
// The main window's severity command (40113) after its flags are cleared:
// the clearing of the analysis' own counters and totals.
void ClearSeverityCounters();

}  // namespace kv
