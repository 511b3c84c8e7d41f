/*
 * Turns timer ticks into work: a switch on the timer id calls one step of the job behind it. A
 * result of 1 from the raw-file, sensor-report and sensor-update steps means that the job is over,
 * and the same tick then runs its ending. BatchState, shared with the command code, decides
 * whether raw processing goes back to the batch run and whether a finished report is printed. The
 * remaining functions start timers on this procedure, run a pending tick early or finish the
 * sensor update.
 */
#include "app/main_timer.h"

#include "app/batch.h"
#include "shell/build_switches.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "app/main_window.h"
#include "shell/printing.h"
#include "shell/status_window.h"
#include "crack/services.h"
#include "crack/settings.h"
#include "graphs/services.h"
#include "imaging/services.h"
#include "imagetools/services.h"
#include "maps/services.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "reports/services.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/stepped_update.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "shell/settings.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/services.h"

namespace kv {

namespace {

void FocusMain() { FocusWindow(MainWindowHandle); }

// A tick that finds neither picture window open, or a panel step still busy, is dropped, not
// queued; the timer itself is left running.
void PlayStep(int request) {
  if ((ImageWindowOpenFlags.digitalImage == 1 || ImageWindowOpenFlags.lineScan == 1) && PanelStepBusy == 0)
    SendPanelStepRequest(request);
}

// The end of a sensor report outside the batch report stage: a printed
// report is printed from its print file.
void PrintFinishedReport(TimerOwner owner) {
  if (BatchState != 2 && SensorReportPrinting()) {
    const std::string file = SensorReportPrintFile();
    // Without a print file the count stays 0, so no printer is asked for. EndSensorReportPrint
    // runs in that case too, and also when SelectPrinter gives anything but 0.
    PrintRecordCount = file.empty() ? 0 : CountReportFileRecords(file);
    WindowHandle w = const_cast<WindowHandle>(static_cast<const QWidget*>(owner));
    if (PrintRecordCount > 0 && SelectPrinter(w, 0) == 0) PrintReportFile(w, file);
    EndSensorReportPrint();
  }
}

}  // namespace

void FinishQuickLinescanPicture() {
  // Runs the tick of timer 26 as a direct call, so the picture is drawn before this returns.
  if (TimerRunning(MainWindowHandle, 26)) MainTimerProc(MainWindowHandle, 26);
}

void MainTimerProc(TimerOwner owner, int id) {
  switch (id) {
    case 2:
    case 3:
    case 11:
      // Nothing starts these in this edition; a stray tick only stops them.
      KillTimer(owner, id);
      break;
    case 4: PlayStep(kStepForwardRequest); break;
    case 5: PlayStep(kStepBackRequest); break;
    case 6:
      // Timer 7 goes with timer 6, while a tick of 7 stops only itself.
      KillTimer(owner, 6);
      KillTimer(owner, 7);
      break;
    case 7: KillTimer(owner, 7); break;
    case 8:
      CloseProgress();
      // With BatchState 1 the batch takes over after the last raw file, and the error-log warning
      // is shown only for a run started alone.
      if (ProcessNextRawFile() == 1) {
        if (BatchState == 1) ContinueBatchAfterRawProcessing();
        else ShowErrorLogWarning();
      }
      break;
    case 9:
      FocusMain();
      if (SensorReportStep() == 1) {
        // Printing comes before ContinueBatchReports, so the finished report is dealt with before
        // the batch goes on.
        PrintFinishedReport(owner);
        ContinueBatchReports();
      }
      break;
    case 10:
      FocusMain();
      if (SeverityChainActive == 0) SensorSeverityStep();
      else BatchSeverityChainTick(owner);
      break;
    case 12:
      FocusMain();
      FunctionKeyCreationStep();
      break;
    case 13: MapRecordsStep(); break;
    case 14: DeleteRecordsFromMapStep(); break;
    case 15: ShowDisplaySetStatus(); break;
    case 16:
      FocusMain();
      EmptyTimerStepA();
      break;
    case 17: Spin3DTransverseGraph(); break;
    case 18: ImageCheckStep(); break;
    case 19:
      KillTimer(owner, 19);
      OperatorCheckDue = 1;
      break;
    case 20: CustomImageReportStep(); break;
    case 21:
      // Timer 21 is a one-time delay: it stops itself and leaves the turning to timer 22, every 25
      // ms, so at most about 40 steps a second.
      KillTimer(owner, 21);
      AutoRotating360 = 1;
      StartTimer(owner, 22, 25, MainTimerProc);
      break;
    case 22: Auto360Rotate(); break;
    case 23: BlinkSelectedGpsPoint(); break;
    case 24: BlinkSelected360Point(); break;
    case 25: LinescanThumbnailStep(); break;
    case 26:
      // Cleared before the drawing, so that the render gives the full picture instead of the
      // thumbnail.
      LinescanThumbnailFirst = 0;
      RenderLinescanImage(CurrentLogIndexes[kLogCamera7]);
      if (ImageWindowOpenFlags.oppositeDirection == 1)
        RenderLinescanOppositeImage(CurrentLogIndexes[kLogOpposite], OppositeDirectionState.syncFraction, 1);
      break;
    case 27:
      if (AutoCrackSettings.rangeMode > 0) AutoCrackNextRecord();
      else AutoCrackCurrentImage();
      break;
    case 28: AutoCrackNextImage(); break;
    case 29:
      FocusMain();
      EmptyTimerStepB();
      break;
    case 30:
      FocusMain();
      EmptyTimerStepC();
      break;
    case 31: MapSignRecordsStep(); break;
    case 32: CloseSignsEditDialog(); break;
    case 33: ConvertIriGraphsStep(); break;
    case 34: ConvertInoGraphsToTxtStep(); break;
    case kSensorUpdateTimer:
      if (SensorUpdateStep() == 1) EndSensorUpdateCommand();
      break;
    default:
      break;  // timer 1 and unknown ids have no job
  }
}

MarkedRecordRange SensorUpdateMarks;

void EndSensorUpdateCommand() {
  RoadSectionsChanged = 1;
  RepaintRecordList();
  RestorePosition();
  // The marks are copied and reset at once, so an old range can't be applied twice. They are set
  // after RestorePosition, which would otherwise replace them. Records 4 to 9 are marked again if
  // the table has 10 records (9 < 10), but not if it has 9; a single record, with first equal to
  // last, is left to the restored position.
  const MarkedRecordRange marks = SensorUpdateMarks;
  SensorUpdateMarks = {};
  if (marks.first >= 0 && marks.last > marks.first && marks.last < RoadSectionCount) {
    CurrentRecord = SelectionAnchorRecord = marks.first;
    SelectionEndRecord = marks.last;
    RepaintRecordList();
  }
  ShowErrorLogWarning();
}

bool StartTimerOrAsk(TimerOwner owner, int id, int intervalMs) {
  return StartTimerAsking([&] { return StartTimer(owner, id, intervalMs, MainTimerProc); });
}

int StartBatchTimer(int mode) {
  if (mode == 0) {
    // An index equal to the set count is past the last set, so the first tick finds nothing to
    // process.
    RawSetIndex = DatabaseSetCount();
    StartTimer(MainWindowHandle, 8, 100, MainTimerProc);
  } else if (mode == 1) {
    PassSensorReportRecords();
    StartTimer(MainWindowHandle, 9, 100, MainTimerProc);
  }
  return 0;
}

}  // namespace kv
