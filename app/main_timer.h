// The one timer procedure of the program. Every timer of every subsystem is
// started with it; the timer id alone decides what a tick does. Long jobs
// run one step per tick: a step kills its own timer first, does its unit of
// work and starts the timer again when more remains.
#pragma once

#include "platform/timers.h"

#include <cstdint>

namespace kv {

void MainTimerProc(TimerOwner owner, int id);

// Draws now the full line-scan picture that a quick thumbnail draw left to
// timer 26, so that nothing that stops the timer leaves the thumbnail on
// show; nothing when no such draw is pending.
void FinishQuickLinescanPicture();

// Starts (or re-arms) a timer with MainTimerProc. While the platform refuses
// it, asks "Too many clocks or timers!" with Retry and Cancel; false when
// the user cancelled.
bool StartTimerOrAsk(TimerOwner owner, int id, int intervalMs);

// Mode 0: raw processing has no set left, so timer 8 reports its end at its
// first tick; mode 1: the sensor report has no record left (timer 9).
int StartBatchTimer(int mode);

// The end of the main window's "Update DB Sensor Results" (when its dialog
// was cancelled, or after its last timer step): the database flagged as
// changed, the list repainted, the position of the start shown again and
// the error-log warning.
void EndSensorUpdateCommand();
// The records marked when "Update DB Sensor Results" starts (-1 none): its
// end gives them back marked after the position of the start, so that the
// reports that follow propose the records it updated.
struct MarkedRecordRange {
  int32_t first = -1, last = -1;
};
extern MarkedRecordRange SensorUpdateMarks;

extern int32_t OperatorCheckDue;    // the next rating action asks for the operator again (shell/hooks.h)

}  // namespace kv
