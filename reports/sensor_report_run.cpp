// The run of a sensor report: the two commands, the intervals of each
// record, the loading of the channels when the set changes and the step
// that timer 9 calls.
#include "reports/sensor_report_run.h"

#include "graphs/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "reports/sensor_report_settings.h"
#include "reports/sensor_report_stats.h"
#include "reports/services.h"
#include "roaddb/field_export.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/sec_file.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/settings.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/shell_dialogs.h"
#include "shell/status_window.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kv {

SensorReportRunState SensorReportRun;
// Minus one marks a slot with no channel; the same value is put back before each reload, so kinds
// of an earlier set can't linger.
std::array<int32_t, kReportSlots> ReportChannelKinds = [] {
  std::array<int32_t, kReportSlots> k{};
  k.fill(-1);
  return k;
}();
// Counts the slots taken from 0 up without gaps, so it is also the index of the next free slot
// while channels load.
int32_t ReportChannelCount = 0;

namespace {

constexpr int kReportTimer = 9;
// The ticks follow one another at once, each after the events that came in
// meanwhile.
constexpr int kReportTimerMs = 0;
constexpr double kInchesPerMile = 63360.0;
// The steps of one tick: as many as fit in this time, then back to the
// event loop.
constexpr auto kTickBudget = std::chrono::milliseconds(25);

// Starts timer 9, asking while the system refuses; false when the user gave up.
bool StartReportTimer() {
  // Without a timer procedure nothing would call the step, so no timer is asked for.
  if (TimerProcPointer == nullptr) return false;
  return StartTimerAsking([] { return StartTimer(MainWindowHandle, kReportTimer, kReportTimerMs, TimerProcPointer); },
                          MsgIcon::Error);
}

// Before every run the event keys F2 to F9 exclude nothing, IRI needs 10
// mph and the other variables no speed.
void ResetEventKeyExclusions() {
  // Index 1 stands for F2 and index 8 for F9; index 12 below holds the speed limits, with IRI in
  // its first place.
  for (size_t key = 1; key <= 8; ++key)
    for (size_t w = 0; w < 5; ++w) FunctionKeyExclusions[key][w] = 0;
  FunctionKeyExclusions[12][0] = 10;
  for (size_t w = 1; w < 5; ++w) FunctionKeyExclusions[12][w] = 0;
}

bool IsNaPath(const std::string& path) { return EqualsIgnoreCaseAscii(path, "NA"); }

std::string OutputPath() {
  if (SensorReportRun.mode == SensorReportMode::kPrint) return SensorReportRun.printFile.path();
  return SensorReportRun.reportPath;
}

// Setting k to 0 is what makes the next AdvanceSensorReport call select the set, compute the
// intervals and reset the running start image.
void NextRecord() {
  SensorReportRun.k = 0;
  ++SensorReportRun.record;
}

// The record length for the intervals: the image distance (up to a break),
// else the surveyed length.
// Half a thousandth of a mile: a row shorter than this shows the same
// milepoint at its start and its end.
constexpr double kShortestRowInches = 0.0005 * 63360.0;

// Leaves inches untouched when it returns false, so the caller must fall back on its own length.
bool ImageLength(const RoadSectionRecord& rec, double& inches) {
  const int r = DistanceBetweenImages(rec.StartImage, rec.EndImage);
  if (r == 0 || r == 2) {
    inches = SetLookupResults.DistanceResult;
    return true;
  }
  return false;
}

}  // namespace

// Fills the interval part of SensorReportRun for one record; IntervalLocation and
// AdvanceSensorReport read it, so it must run before the first row. All lengths are in inches,
// while the pairs hold miles: pair 0 the reference posts, pair 1 the distance posts.
void ComputeRecordIntervals(int32_t record) {
  auto& run = SensorReportRun;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
  const double feet = SensorReportSelection.intervalFeet;
  const double unit = feet * 12.0;
  const double svy = rec.Svy;
  double imageInches = 0.0;
  const bool imageKnown = ImageLength(rec, imageInches);
  const double m1 = std::fabs(double(rec.FRfPost) - double(rec.TRfPost));
  const double m2 = std::fabs(double(rec.FDiPost) - double(rec.TDiPost));
  const bool distanceOnly = SensorReportSelection.distancePosts == 1 && SensorReportSelection.referencePosts != 1;
  // Minus one means "not set" for both lengths; later code tests them with >= 0 before use.
  run.rowsLength = -1.0;
  run.coveredLength = -1.0;
  // Fixed intervals: each row is intervalFeet long and the last one takes the remainder. With 528
  // feet the unit is 6336 inches; posts 0.25 mile apart give 15840 inches, a count of 2.5, a rest
  // of 3168 and so three rows, the last 0.05 mile long.
  if (SensorReportSelection.normalize != 1) {
    double length = imageKnown ? imageInches : svy;
    // The milepoints the rows show run from the record's From to its To:
    // where its pictures cover more road, the rest belongs to the next
    // record and is reported there, so the rows stop at the To.
    const double posted = (distanceOnly ? m2 : m1) * kInchesPerMile;
    // Equal posts give a posted length of 0 and must not cut the record to nothing, so the
    // measured length then stands.
    if (posted > 0.0 && posted < length) length = run.rowsLength = posted;
    // The last, partial row is what is left of that same length after the
    // whole intervals (the van's surveyed length may differ from it by a
    // few feet, and would leave a gap or a row of no length at the end). A
    // rest too short to show a milepoint span of its own joins the row
    // before it.
    double count = length / unit;
    const double whole = std::trunc(count);
    double rest = length - whole * unit;
    // The limit is 31.68 inches. With a unit of 6336 and a length of 12700 the rest is 28, so the
    // count drops from just over 2 to exactly 2 and the second row runs on to 12700.
    if (whole >= 1.0 && rest < kShortestRowInches) {
      count = whole;
      rest = 0.0;
    }
    // Tested before the count is raised to 1: a record shorter than one interval keeps
    // coveredLength at -1 and gets a single row.
    if (count >= 1.0) run.coveredLength = length;
    run.intervalCount = std::max(count, 1.0);
    run.intervalLength = unit;
    const double step = unit / kInchesPerMile;
    const double last = (rest > 0.0 ? rest : unit) / kInchesPerMile;
    for (auto& p : run.pairs) {
      p.step = step;
      p.last = last;
    }
  } else {
    // Normalized intervals: the posts decide how many rows there are, and the measured length is
    // spread evenly over them. Posts 0.5 mile apart with 528 feet give 5 rows; if the images
    // measure 32000 inches, each row covers 6400 inches of pictures but still shows 0.1 mile.
    const double miles = distanceOnly ? m2 : m1;
    run.intervalCount = std::max(miles * kInchesPerMile / unit, 1.0);
    run.intervalLength = (imageKnown ? imageInches : svy) / run.intervalCount;
    // Each pair is divided by the same count, so both reach their own To on the same row even when
    // their spans differ.
    run.pairs[0].step = m1 / run.intervalCount;
    run.pairs[1].step = m2 / run.intervalCount;
    run.pairs[0].last = run.pairs[1].last = 0.0;
  }
  const bool down = rec.DD == 'D' || rec.DD == 'd';
  const double posts[2][2] = {{rec.FRfPost, rec.TRfPost}, {rec.FDiPost, rec.TDiPost}};
  for (size_t i = 0; i < 2; ++i) {
    auto& p = run.pairs[i];
    const double lo = std::min(posts[i][0], posts[i][1]), hi = std::max(posts[i][0], posts[i][1]);
    // A 'D' record runs from the higher post to the lower. The steps were computed without sign,
    // so they are negated here and later code can tell the direction from the sign of step.
    if (down) {
      p.step = -p.step;
      p.last = -p.last;
      p.begin = hi;
      p.end = lo;
    } else {
      p.begin = lo;
      p.end = hi;
    }
  }
}

// Gives the posts where row k, counted from 0, starts and ends, for both pairs. It relies on the
// values ComputeRecordIntervals left for the current record.
ReportIntervalLocation IntervalLocation(int32_t k) {
  const auto& run = SensorReportRun;
  const bool normalize = SensorReportSelection.normalize == 1;
  double start[2], end[2];
  for (size_t i = 0; i < 2; ++i) {
    const auto& p = run.pairs[i];
    start[i] = k * p.step + p.begin;
    if (normalize) {
      end[i] = (k + 1) * p.step + p.begin;
      // Keeps a fractional count from running past the To: with 2.5 rows of 0.1 mile from 1.0, the
      // third would end at 1.3 and is cut to 1.25. Going down, the To is the smaller value, hence
      // max instead of min.
      if (p.step < 0 || p.begin > p.end) end[i] = std::max(end[i], p.end);
      else end[i] = std::min(end[i], p.end);
    } else if (run.coveredLength >= 0.0 && k + 1 + 0.001 >= run.intervalCount) {
      // The record's last row ends at its end.
      end[i] = p.begin + (p.step < 0 ? -run.coveredLength : run.coveredLength) / kInchesPerMile;
    } else if (k + 1 <= run.intervalCount) {
      end[i] = (k + 1) * p.step + p.begin;
    } else {
      end[i] = k * p.step + p.begin + p.last;
    }
    // Rows that stop at the To end there.
    if (!normalize && run.rowsLength >= 0.0) {
      // rowsLength comes from one pair only, so each pair is also held to its own To here.
      if (p.step < 0) end[i] = std::max(end[i], p.end);
      else end[i] = std::min(end[i], p.end);
    }
  }
  ReportIntervalLocation loc;
  loc.start1 = start[0];
  loc.end1 = end[0];
  loc.start2 = start[1];
  loc.end2 = end[1];
  // Feet travelled since the record's beginning, taken from the distance posts. The absolute value
  // makes them grow in both directions: beginning at 3.0, a start of 2.9 gives 528 feet.
  loc.startFeet = std::fabs(run.pairs[1].begin - start[1]) * 5280.0;
  loc.endFeet = std::fabs(run.pairs[1].begin - end[1]) * 5280.0;
  return loc;
}

// Only the post pairs chosen for the report count. AdvanceSensorReport leaves such a row out of
// the file but still moves on to the next interval.
bool IsZeroLengthInterval(const ReportIntervalLocation& loc) {
  if (SensorReportSelection.referencePosts == 1 && loc.start1 == loc.end1) return true;
  if (SensorReportSelection.distancePosts == 1 && loc.start2 == loc.end2) return true;
  return false;
}

// Loads the selected channels of one set into consecutive slots. The order of the calls below
// decides which slot a channel gets, and ReportChannelKinds records it.
void ReloadReportChannels(int32_t set) {
  ReportChannelKinds.fill(-1);
  ReportChannelCount = 0;
  FindSetImageRange(set);
  const auto& s = SensorReportSelection;
  auto load = [&](int32_t flag, int32_t kind, auto loader) {
    // Once the slots are full, further channels are skipped without a message; both commands
    // refuse more than 16 variables beforehand.
    if (flag != 1 || ReportChannelCount >= kReportSlots) return;
    const int slot = ReportChannelCount;
    loader(slot);
    ReportChannelKinds[size_t(slot)] = kind;
    ++ReportChannelCount;
  };
  load(s.iriLwp, kChannelIriLwp, [&](int slot) { RetrieveIriLwpFile(set, slot); });
  load(s.iriRwp, kChannelIriRwp, [&](int slot) { RetrieveIriRwpFile(set, slot); });
  load(s.hri, kChannelHri, [&](int slot) { RetrieveHriFile(set, slot); });
  load(s.rutLwp, kChannelRutLwp, [&](int slot) { RetrieveRutIndexFile(set, slot, 0, "Rutting LWP"); });
  load(s.rutRwp, kChannelRutRwp, [&](int slot) { RetrieveRutIndexFile(set, slot, 1, "Rutting RWP"); });
  load(s.rutCen, kChannelRutCen, [&](int slot) { RetrieveRutIndexFile(set, slot, 2, "Rutting Center"); });
  load(s.texLwp, kChannelTextureLwp, [&](int slot) { RetrieveTextureIndexFile(set, slot, 0); });
  load(s.texRwp, kChannelTextureRwp, [&](int slot) { RetrieveTextureIndexFile(set, slot, 1); });
  load(s.texCen, kChannelTextureCen, [&](int slot) { RetrieveTextureIndexFile(set, slot, 2); });
  // One selection flag fills two slots, first the right wheel path and then the left.
  load(s.faulting, kChannelFaultingRwp, [&](int slot) { RetrieveFaultIndexFile(set, slot, 3); });
  load(s.faulting, kChannelFaultingLwp, [&](int slot) { RetrieveFaultIndexFile(set, slot, 4); });
  load(s.rqiLwp, kChannelRqiLwp,
       [&](int slot) { RetrieveIndexFile(set, slot, "rqilwp", "Retrieving RQI LWP. Rec %ld "); });
  load(s.rqiRwp, kChannelRqiRwp,
       [&](int slot) { RetrieveIndexFile(set, slot, "rqirwp", "Retrieving RQI RWP. Rec %ld "); });
  // With 11 slots taken, the loader's five channels end at slot 15; one more would push the fifth
  // to slot 16.
  if (s.gyroscope == 1 && ReportChannelCount <= 11) {
    // The gyro loader fills a fifth slot (the heading again) that is not
    // recorded.
    const int first = ReportChannelCount;
    // The flag is restored to its former value rather than to 0, as a caller may have set it
    // already.
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    RetrieveGyroIndexFile(set, first, 1, 1, 1, 1);
    QuietSetLoad = quiet;
    const int32_t kinds[4] = {kChannelGyroHeading, kChannelGyroPitch, kChannelGyroRoll, kChannelGyroGrade};
    for (int i = 0; i < 4; ++i) ReportChannelKinds[size_t(first + i)] = kinds[i];
    // Adds four, not five, so the extra heading stays outside the counted slots.
    ReportChannelCount += 4;
  }
  // A report of GPS alone has no sensor channel, so one placeholder slot keeps the count above
  // zero.
  if (s.gps == 1 && ReportChannelCount == 0) {
    ReportChannelKinds[0] = kChannelNoSensor;
    ReportChannelCount = 1;
  }
  // Must follow the loading, since it examines the image numbers just read. The clamp keeps the
  // check inside the slot's array whatever the sample count says.
  for (int slot = 0; slot < kReportSlots && slot < kChannelSlots; ++slot)
    ReportSlotSorted[size_t(slot)] =
        IsChannelSorted(ChannelImageNumbers[size_t(slot)].data(),
                        std::clamp(ChannelSampleCounts[size_t(slot)], 0, kChannelEntries));
  RefreshReportIntervalContext();
}

// Closes the progress window and selects the set that was current before the run. It is needed on
// every way out after BeginSensorReportRun, which has cleared CurrentSet.
int EndSensorReportSet() {
  if (StatusWindowOpen == 1) CloseProgress();
  if (CurrentSet != SensorReportRun.savedSet) SelectSet(SensorReportRun.savedSet, 1);
  return 0;
}

void BeginSensorReportRun(SensorReportMode mode) {
  auto& run = SensorReportRun;
  run.mode = mode;
  // The run starts at CurrentRecord, so the commands store the chosen first record there before
  // calling this.
  run.record = CurrentRecord;
  run.savedSet = CurrentSet;
  // No set counts as current from here on, so the first record with a set reloads its channels
  // even if that set was already selected. savedSet must be taken before this.
  CurrentSet = 0;
  run.k = 0;
  run.intervalCount = 0.0;
  run.lineCounter = 0;
  run.setSelected = true;
  if (mode == SensorReportMode::kSave) run.reportPath = FileDialogPath;
  // A print file of this run's own: two runs on one data folder never write
  // into each other's.
  run.printFile = mode == SensorReportMode::kPrint ? ScratchFile(DataPath + "export.tmp") : ScratchFile();
  // A cancel left from earlier work would otherwise end the run at its first step.
  CancelRequested = 0;
  RefreshReportIntervalContext();
  BuildSensorReportHeader();
  if (mode == SensorReportMode::kPrint) {
    std::string titles = SensorReportTitleLine;
    while (!titles.empty() && (titles.back() == '\r' || titles.back() == '\n')) titles.pop_back();
    // Cleared when titles are not wanted, so those of an earlier print don't appear.
    PrintColumnTitles = PrinterData.columntitleFlag == 1 ? FitText(titles, kPrintColumnTitlesLimit + 1) : "";
  }
}

// Returns 1 when the run doesn't go ahead. Otherwise it returns 0 at once, and the rows are made
// later by SensorReportStep.
int PrintSensorReport() {
  if (GraphWindowOpen == 1) CloseSensorGraphWindow();
  if (RunSensorReportsDialog(MainWindowHandle) == 1) return 1;
  const int variables = CountSensorReportVariables();
  if (variables == 0 && SensorReportSelection.gps != 1) return 1;
  if (variables > 16) {
    ShowMessage(MainWindowHandle, Format("WARNING. The maximum number of variables to print is %d. Try Again.", 16));
    return 1;
  }
  ExportFromRecord = CurrentRecord;
  ExportToRecord = SelectionEndRecord;
  RunImpExpFieldsDialog(MainWindowHandle);
  if (DialogCancelFlag == -1) return 1;
  if (ExportToRecord < ExportFromRecord) {
    ShowMessage(MainWindowHandle, "Invalid number of records");
    return 1;
  }
  if (RunPrinterDataDialog(MainWindowHandle) == 1) return 1;
  // A character height for printing, as every printed report has it.
  if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
  ResetEventKeyExclusions();
  // The run takes its first record from CurrentRecord and checks its last against
  // SelectionEndRecord on each step, so the chosen range goes into both.
  CurrentRecord = ExportFromRecord;
  SelectionEndRecord = ExportToRecord;
  // A first record with set 0 equals the cleared CurrentSet, so AdvanceSensorReport would see no
  // change and load nothing; the reload is done below instead.
  const bool firstWithoutSet =
      CurrentRecord >= 0 && CurrentRecord < RoadSectionCount && RoadSectionTable[size_t(CurrentRecord)].Set == 0;
  BeginSensorReportRun(SensorReportMode::kPrint);
  if (!SensorReportRun.printFile.ok()) {
    ShowMessage(MainWindowHandle, ScratchFailureText(DataPath + "export.tmp"));
    // The run has already cleared CurrentSet, so the saved set is put back before giving up.
    EndSensorReportSet();
    return 1;
  }
  if (firstWithoutSet) ReloadReportChannels(0);
  SafeFileWriter empty(DataPath + "Sensor.err");
  if (empty.ok()) empty.Commit();
  StartReportTimer();
  return 0;
}

// In a batch no selection or file dialog is shown: the report settings, the record range and
// FileDialogPath are used as they stand.
int SaveSensorReport() {
  const bool batch = BatchState != 0;
  // A cancel still pending here ends the whole batch, not just this report, and is used up by
  // doing so.
  if (CancelRequested != 0) {
    CancelRequested = 0;
    BatchState = 0;
    return 1;
  }
  if (GraphWindowOpen == 1) CloseSensorGraphWindow();
  if (!batch && AgencyProfileHas("Tollark")) {
    ShowMessage(MainWindowHandle,
                "WARNING. Make sure database is sorted correctly. Sections split because of No-Data sections need "
                "to be sorted in proper order. ");
    ShowMessage(MainWindowHandle, "WARNING. Make sure No-Data Records Columns From STA/100 and To STA must be zero. ");
  }
  if (!batch && RunSensorReportsDialog(MainWindowHandle) == 1) return 1;
  const int variables = CountSensorReportVariables();
  if (!batch && variables == 0 && SensorReportSelection.gps != 1) return 1;
  if (variables > 16) {
    ShowMessage(MainWindowHandle, Format("WARNING. The maximum number of variables to save is %d. Try Again.", 16));
    return 1;
  }
  int32_t from = CurrentRecord, to = SelectionEndRecord;
  if (!batch) {
    ExportFromRecord = from;
    ExportToRecord = to;
    RunImpExpFieldsDialog(MainWindowHandle);
    if (DialogCancelFlag == -1) return 1;
    from = ExportFromRecord;
    to = ExportToRecord;
  }
  if (to < from) {
    ShowMessage(MainWindowHandle, "Invalid number of records");
    return 1;
  }
  // The selection changes only after the last dialog is accepted, so giving up earlier leaves the
  // user's current records as they were.
  if (!batch) {
    if (SaveSensorReportsDialog(MainWindowHandle) != 0) return 0;
    CurrentRecord = from;
    SelectionEndRecord = to;
  }
  ResetEventKeyExclusions();
  BeginSensorReportRun(SensorReportMode::kSave);
  StartReportTimer();
  return 0;
}

// Does one small piece of the run: writes at most one row or passes over one record. Returns 0
// while there may be more and 1 when the run has ended.
int AdvanceSensorReport() {
  auto& run = SensorReportRun;
  if (CancelRequested != 0) {
    EndSensorReportSet();
    BatchState = 0;
    ShowErrorLogWarning();
    return 1;
  }
  // A batch goes through the whole table and picks its records by set number below.
  if (BatchState != 0) SelectionEndRecord = RoadSectionCount - 1;
  if (run.record > SelectionEndRecord || run.record >= RoadSectionCount) {
    EndSensorReportSet();
    // A batch says its errors in the batch log at its end, never in a box.
    if (BatchState == 0) ShowErrorLogWarning();
    return 1;
  }
  if (run.record < 0) run.record = 0;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(run.record)];
  if (BatchState != 0 && (rec.Set < BatchStartSet || rec.Set > BatchEndSet || BatchEndSet == 0)) {
    NextRecord();
    return 0;
  }
  // k is 0 only at a record's first row, so this setup runs once per record.
  if (run.k == 0) {
    run.setSelected = true;
    // Neighbouring records of one set share the loaded channels; sorting the records by set
    // therefore saves reloads.
    if (rec.Set != CurrentSet) {
      if (SelectSet(rec.Set, 1) != 0) run.setSelected = false;
      else ReloadReportChannels(CurrentSet);
    }
    ComputeRecordIntervals(run.record);
    run.runningStart = rec.StartImage;
  }
  if (run.setSelected) {
    const std::string line =
        Format("Sensor Report. Rec %d. Interval %d of %.0lf", run.record + 1, run.k + 1, run.intervalCount);
    if (run.mode == SensorReportMode::kSave) ShowProgress(line, Format("Save data in %s", run.reportPath.c_str()));
    else ShowProgress(line);
  } else {
    ShowProgress(Format("Sensor Report. Rec %d. Cant Load Distance Data for set %d ", run.record + 1, rec.Set));
  }
  // A record without a usable set gives no rows, but the run goes on with the next one.
  if (!run.setSelected || rec.Set < 1) {
    NextRecord();
    return 0;
  }
  // The interval's images.
  double travel = (run.k + 1) * run.intervalLength;
  // The last row ends at the covered length, whether it is shorter or longer than a unit: for
  // 15840 inches in units of 6336, the third row stops at 15840 instead of 19008. The 0.001
  // absorbs rounding, so a count of 3.0000001 doesn't ask for a fourth row.
  if (run.coveredLength >= 0.0 && run.k + 1 + 0.001 >= run.intervalCount) travel = run.coveredLength;
  if (run.rowsLength >= 0.0) travel = std::min(travel, run.rowsLength);
  const int32_t offset = int32_t(std::trunc(travel));
  // The offset is counted from the record's first image, not from the previous row, so truncating
  // to whole inches doesn't add up over the rows. When no image is found, the rest of the record
  // is dropped.
  if (FindImageAtOffset(rec.StartImage, offset) == 1) {
    NextRecord();
    return 0;
  }
  const int32_t e = SetLookupResults.OffsetImageResult;
  int32_t from = run.runningStart, to = e;
  // The image found can lie before the running start; the two are swapped so that from never
  // exceeds to at this point.
  if (e < from) {
    to = from;
    from = e;
  }
  if (to > rec.EndImage) to = rec.EndImage;

  const ReportIntervalLocation loc = IntervalLocation(run.k);
  const std::string row = ComposeSensorReportRow(run.record, from, to, loc);

  const std::string path = OutputPath();
  FILE* out = nullptr;
  // Saving to "NA" opens nothing, so out stays null and the record is passed over below.
  if (!(run.mode == SensorReportMode::kSave && IsNaPath(path)))
    out = OpenFile(path, run.titleWritten == 0 ? "wa" : "aa");
  if (out == nullptr) {
    NextRecord();
    return 0;
  }
  if (!IsZeroLengthInterval(loc)) {
    // titleWritten stays 0 until a row is really written, so a first interval of zero length
    // leaves the title to the next one. Printing gets its titles through PrintColumnTitles
    // instead.
    if (run.titleWritten == 0 && run.mode == SensorReportMode::kSave && FieldExportOptions.exportFieldTitles == 1)
      std::fwrite(SensorReportTitleLine.data(), 1, SensorReportTitleLine.size(), out);
    std::fwrite(row.data(), 1, row.size(), out);
    run.titleWritten = 1;
  }
  std::fclose(out);

  // The next row begins at the image where this one ended, which keeps the rows joined.
  run.runningStart = to;
  ++run.k;
  // Rows continue while a fraction remains: a count of 2.5 ends the record once k reaches 3.
  if (run.k + 0.001 >= run.intervalCount) NextRecord();
  return 0;
}

// The timer is stopped first and started again only at the end, because a Windows timer repeats
// and could call this again while a step shows a message box. When the run is over it stays
// stopped.
int SensorReportStep() {
  KillTimer(MainWindowHandle, kReportTimer);
  const auto start = std::chrono::steady_clock::now();
  do {
    // At least one step is done per tick, and the time is checked only between steps, so a slow
    // set load can exceed the budget.
    if (AdvanceSensorReport() == 1) return 1;
  } while (std::chrono::steady_clock::now() - start < kTickBudget);
  StartReportTimer();
  return 0;
}

bool SensorReportPrinting() { return SensorReportRun.mode == SensorReportMode::kPrint; }

const std::string& SensorReportPrintFile() { return SensorReportRun.printFile.path(); }

void EndSensorReportPrint() { SensorReportRun.printFile.Remove(); }

// Moves the run past its last record, so the next AdvanceSensorReport call ends it. Taking the
// current set as the saved one keeps EndSensorReportSet from switching sets.
void PassSensorReportRecords() {
  SensorReportRun.record = SelectionEndRecord + 1;
  SensorReportRun.savedSet = CurrentSet;
}

}  // namespace kv
