/*
 * Runs crack detection as a chain of short timer steps, so that the main window can handle events
 * between pictures. AutoCrackStartCommand takes the options and saves the position, then
 * StartAutoCrack asks for consent, empties the report and starts the record timer. A record step
 * selects the set, finds the first log entry and starts the picture timer. A picture step handles
 * one entry, then starts its own timer again or, at the record's end, the record timer. The steps
 * pass their place in the run on to one another through AutoCrackRun.
 */
#include "crack/run.h"

#include "crack/pipeline.h"
#include "crack/services.h"
#include "crack/settings.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kv {

// Nonzero asks the run to end. The steps read it between pictures, so the picture in hand is
// finished first.
int AutoCrackStop = 0;
AutoCrackRunState AutoCrackRun;
int32_t AutoCrackStartImage = 0;
int32_t AutoCrackDialogCancelled = 0;

namespace {

// The set of a record made current without the loaders' own progress lines:
// the run owns the status window.
int SelectRunSet(int32_t set) {
  // The former value is put back rather than 0, so that a caller who had already set the flag
  // keeps it.
  const int32_t quiet = QuietSetLoad;
  QuietSetLoad = 1;
  const int r = AutoCrackCalls.selectSet(set, 1);
  QuietSetLoad = quiet;
  return r;
}

// The table can change between two timer steps, so a kept record index is tested here before it is
// used on the table.
bool InTable(int32_t record) { return record >= 0 && record < RoadSectionCount; }

std::string Summary(const AutoCrackRunState& r) {
  return Format(
      "Auto Crack Complete. Number Recs Done=%d Number Images Processed=%ld \n Started Record:%d. Ended Record:%d ",
      int(r.recordsDone), long(r.imagesProcessed), int(r.firstRecord + 1), int(r.lastFinishedRecord + 1));
}

// The end of a range run (and of an image run that found no picture): back
// to the kept position, the warning and the summary.
void EndRun() {
  CloseProgress();
  // The position comes back before the messages, so that the old view is already restored when
  // they show.
  AutoCrackCalls.restorePosition();
  if (AutoCrackRun.errorLines > 0)
    ShowMessage(MainWindowHandle, Format("Warning. See file %sCrackDetection.rep for messages", DataPath.c_str()));
  ShowMessage(MainWindowHandle, Summary(AutoCrackRun));
}

// The record is done (or failed): on to the next one.
void FinishRecord() {
  AutoCrackRunState& r = AutoCrackRun;
  r.lastFinishedRecord = r.currentRecord;
  // After the last record this passes lastRecord, which is how the next record step knows that the
  // run is over.
  r.currentRecord += 1;
  r.recordsDone += 1;
  // Without the timer no further step would come, so the status window is closed instead of
  // staying up over a run that stands still.
  if (!StartMainWindowTimer(kAutoCrackRecordTimer, kAutoCrackRecordTimerMs)) CloseProgress();
}

void ReportMissingImage(int32_t wanted) {
  AppendAutoCrackReport(Format("ERROR. Cant find image %s in log_7.%d Rec=%d ", TimeCodeOf(wanted).c_str(),
                               int(CurrentSet), int(AutoCrackRun.currentRecord + 1)));
}

// The picture steps start at the camera-7 entry of the wanted image (the
// one below it when the log lacks it): false, with a report line, when the
// log has none within reach.
bool StartAtImage(int32_t wanted) {
  const int index = FindImageInLinescanLog(wanted, -1);
  if (index < 0) {
    ReportMissingImage(wanted);
    return false;
  }
  AutoCrackRun.logIndex = index;
  if (!StartMainWindowTimer(kAutoCrackImageTimer, kAutoCrackImageTimerMs)) CloseProgress();
  // True means that the entry was found, even when the timer did not start: the callers must not
  // treat that as a missing picture.
  return true;
}

// The skip distance of the control panel, feet.
int32_t PanelSkipFeet() {
  // Without the panel or its field the distance counts as 0, which lets AutoCrackStartCommand go
  // on.
  if (!DigitizePanelHandle || !DigitizePanelHandle->HasControl(kPanelSkipField)) return 0;
  return ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
}

// The image number of the line-scan picture on show.
int32_t LinescanShownImage() { return LinescanImageRange[0]; }

}  // namespace

std::string AutoCrackReportPath() { return DataPath + "CrackDetection.rep"; }

void AppendAutoCrackReport(const std::string& line) {
  FILE* f = OpenFile(AutoCrackReportPath(), "a");
  if (!f) return;
  const std::string text = line + "\r\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered text may reach the disk only at the close, so a line counts only when both the write
  // and the close succeed.
  if (std::fclose(f) == 0 && written) AutoCrackRun.errorLines += 1;
}

int64_t LocalMillisecondsOfDay() {
  // Seconds and milliseconds come from one clock reading; two readings could fall on either side
  // of a full second.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // 01:02:03.004 gives 3600000 + 120000 + 3000 + 4 = 3723004.
  return int64_t(local.tm_hour) * 3600000 + int64_t(local.tm_min) * 60000 + int64_t(local.tm_sec) * 1000 + ms;
}

std::string ClockText(int64_t ms) {
  // 3723004 gives 1 hour, 62 % 60 = 2 minutes and 3723 % 60 = 3 seconds: "01:02:03 ", with the
  // space at the end.
  return Format("%02d:%02d:%02d ", int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60));
}

AutoCrackCallTable DefaultAutoCrackCalls() {
  // The entries are matched by position, so they must keep the order of the members of
  // AutoCrackCallTable.
  return {SelectSet,    ProcessAutoCrackImage, DisplayImagesAtImage, SavePosition, RestorePosition,
          PanelSkipFeet, LocalMillisecondsOfDay};
}
AutoCrackCallTable AutoCrackCalls = DefaultAutoCrackCalls();

int StartAutoCrack() {
  // A stop left from an earlier run would end the new one at its first record step.
  AutoCrackStop = 0;
  CrackOverlayHidden[0] = 0;
  // A start while a run is in progress stops both of its timers, so that no
  // picture step armed by the old run goes on with the new run's state.
  KillTimer(MainWindowHandle, kAutoCrackRecordTimer);
  KillTimer(MainWindowHandle, kAutoCrackImageTimer);
  const AutoCrackSet& s = AutoCrackSettings;
  if (s.whiteMarks == 0 && s.cracks == 0) return 0;
  std::string title;
  if (s.whiteMarks == 1) title += "White Marks ";
  // With both flags at 1 the title reads "White Marks / Crack Detection", with cracks alone "Crack
  // Detection".
  if (s.cracks == 1) title += s.whiteMarks == 1 ? "/ Crack " : "Crack ";
  title += "Detection";
  const std::string where = s.rangeMode > 0
                                ? Format(" From Rec %d to Rec %d", int(CurrentRecord + 1), int(SelectionEndRecord + 1))
                                : Format(" In Image %s", TimeCodeOf(LinescanShownImage()).c_str());
  if (AskAreYouSure(MainWindowHandle, title, where) != 0) return 0;
  AutoCrackRunState& r = AutoCrackRun;
  // lastFinishedRecord starts at the first record, so that a run stopped before any record is done
  // still has one to name in its summary.
  r.firstRecord = r.currentRecord = r.lastFinishedRecord = CurrentRecord;
  r.lastRecord = SelectionEndRecord;
  r.errorLines = 0;
  r.recordsDone = 0;
  // Mode "w" empties the report of the former run and shows, before any picture is processed,
  // whether the file can be opened. The lines are appended later by opening it anew.
  FILE* report = OpenFile(AutoCrackReportPath(), "w");
  if (!report) {
    ShowMessage(MainWindowHandle, Format("ERROR. Can not open or create file %s", AutoCrackReportPath().c_str()));
    return 0;
  }
  std::fclose(report);
  // The result is not tested here: while the set still differs, AutoCrackNextRecord selects it
  // again and reports a failure.
  if (InTable(CurrentRecord)) SelectRunSet(RoadSectionTable[size_t(CurrentRecord)].Set);
  r.timedSeconds = r.timedImages = 0;
  r.startTimeText = ClockText(AutoCrackCalls.clock());
  CrackOptions.autocrackDisplayValue = 0;
  StartMainWindowTimer(kAutoCrackRecordTimer, kAutoCrackRecordTimerMs);
  return 0;
}

int AutoCrackNextRecord() {
  KillTimer(MainWindowHandle, kAutoCrackRecordTimer);
  AutoCrackRunState& r = AutoCrackRun;
  // A record no longer in the table (the table changed during the run) ends
  // it as the last record does.
  if (r.currentRecord > r.lastRecord || AutoCrackStop != 0 || !InTable(r.currentRecord)) {
    EndRun();
    return 0;
  }
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r.currentRecord)];
  if (rec.Set != CurrentSet && SelectRunSet(rec.Set) != 0) {
    AppendAutoCrackReport(Format("ERROR. Cant find data for set=%d ", int(rec.Set)));
    FinishRecord();
    return 0;
  }
  // The typed start image replaces StartImage for the first record only. This relies on
  // AutoCrackStartCommand setting imagesProcessed to 0, as StartAutoCrack does not.
  const bool first = r.currentRecord == r.firstRecord && r.imagesProcessed == 0;
  // A record without a usable start picture counts as finished, and the run goes on with the next
  // one.
  if (!StartAtImage(first ? AutoCrackStartImage : rec.StartImage)) FinishRecord();
  return 0;
}

int AutoCrackCurrentImage() {
  KillTimer(MainWindowHandle, kAutoCrackRecordTimer);
  AutoCrackRunState& r = AutoCrackRun;
  if (InTable(r.currentRecord) && RoadSectionTable[size_t(r.currentRecord)].Set != CurrentSet)
    SelectRunSet(RoadSectionTable[size_t(r.currentRecord)].Set);
  if (StartAtImage(LinescanShownImage())) return 0;
  r.lastFinishedRecord = r.currentRecord;
  r.recordsDone = 1;
  EndRun();
  return 0;
}

int AutoCrackNextImage() {
  KillTimer(MainWindowHandle, kAutoCrackImageTimer);
  AutoCrackRunState& r = AutoCrackRun;
  const bool rangeMode = AutoCrackSettings.rangeMode > 0;
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  const int32_t image = r.logIndex >= 0 && r.logIndex < log.count ? log.entries[size_t(r.logIndex)].image : 0;
  // The record's share done; a record gone from the table counts as none.
  double done = 100.0;
  // Stays 0 for a record gone from the table. Whatever the next image is, it is then above
  // endImage or not positive, and the record is finished below.
  int32_t endImage = 0;
  if (InTable(r.currentRecord)) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r.currentRecord)];
    endImage = rec.EndImage;
    if (rangeMode) {
      const double span = double(rec.EndImage) - double(rec.StartImage);
      // StartImage 1000, EndImage 1200 and image 1050 give 50 / 200 * 100 = 25. A record of a
      // single image has no span and shows 0.
      done = span != 0.0 ? (double(image) - double(rec.StartImage)) / span * 100.0 : 0.0;
      // The first picture can lie below StartImage, as StartAtImage may settle on the entry before
      // the wanted one.
      if (!(done >= 0.0)) done = 0.0;
    }
  } else if (rangeMode) {
    done = 0.0;
  }
  const double secondsPerImage = r.timedImages > 0 ? double(r.timedSeconds) / double(r.timedImages) : 0.0;
  r.imagesProcessed += 1;
  ShowProgress(Format("Auto Crack in Progress. Recs%d-%d. Now Doing=%d %.0lf%% Done  %.1lfsc/im Count=%ld ",
                      int(r.firstRecord + 1), int(r.lastRecord + 1), int(r.currentRecord + 1), done, secondsPerImage,
                      long(r.imagesProcessed)),
               Format("Doing Image:%s Process Started at:%s  Last Image:%s", TimeCodeOf(image).c_str(),
                      r.startTimeText.c_str(), r.lastImageTimeText.c_str()));
  const int64_t t0 = AutoCrackCalls.clock();
  AutoCrackCalls.processImage(r.logIndex);
  const int64_t t1 = AutoCrackCalls.clock();
  r.lastImageTimeText = ClockText(t1);
  // A picture across midnight is not timed.
  if (t1 > t0) {
    r.timedSeconds += int32_t((t1 - t0) / 1000);
    r.timedImages += 1;
  }
  AutoCrackCalls.displayImages(image, 0, CurrentSet, 1);
  r.logIndex += 1;
  // 0 marks the end of the log, which finishes the record just as an image beyond its end does.
  const int32_t next = r.logIndex < log.count ? log.entries[size_t(r.logIndex)].image : 0;
  if (!rangeMode) {
    CloseProgress();
    ShowMessage(MainWindowHandle, Summary(r));
    return 0;
  }
  if (next > endImage || next <= 0) {
    FinishRecord();
  } else if (AutoCrackStop != 0) {
    r.lastFinishedRecord = r.currentRecord;
    // Puts the record beyond the range, so that the next record step ends the run and shows the
    // summary.
    r.currentRecord = r.lastRecord + 1;
    r.recordsDone += 1;
    if (!StartMainWindowTimer(kAutoCrackRecordTimer, kAutoCrackRecordTimerMs)) CloseProgress();
  } else if (!StartMainWindowTimer(kAutoCrackImageTimer, kAutoCrackImageTimerMs)) {
    CloseProgress();
  }
  return 0;
}

void ApplyAutoCrackSwitch(int32_t enabled) {
  // Only switching off has an effect here; switching on leaves the display options as they are.
  if (enabled != 0) return;
  CrackOptions.autocrackDisplayOption = 0;
  CrackOptions.autocrackDisplayValue = 100;
}

int AutoCrackStartCommand() {
  if (CameraShown[6] != 1) {
    ShowMessage(MainWindowHandle, "ERROR. Open Pavement View Image (7) first");
    return 0;
  }
  const int32_t skip = AutoCrackCalls.skipFeet();
  if (skip != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Change Skip %ld feet value to 0 and try again", long(skip)));
    return 0;
  }
  CrackOverlayHidden[0] = 0;
  RunModalDialog(MainWindowHandle, AutocrackOptionsTemplate(), DistressAutocrackOptionsDlgProc);
  if (AutoCrackDialogCancelled != 0) return 0;
  AutoCrackRun.imagesProcessed = 0;
  // Must come before StartAutoCrack, which may select another set: EndRun goes back to the
  // position kept here.
  AutoCrackCalls.savePosition();
  StartAutoCrack();
  return 0;
}

int AutoCrackDisplayCommand() {
  RunModalDialog(MainWindowHandle, AutocrackDisplayOptionsTemplate(), DistressAutocrackDisplayOptionsDlgProc);
  // Drawn again after Cancel too, because the dialog's radios change the option as soon as they
  // are clicked.
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  return 0;
}

}  // namespace kv
