/*
 * Works through the road-section records in short timer ticks and has each one classified from the
 * sensor channels of its set. Starting takes the options from the dialog, or as they stand in a
 * batch, settles on one variable and empties the line list. A tick then steps from record to
 * record until its time is used up, loading channels when the set changes. Progress is kept in
 * SeverityRun and CurrentSet between ticks, so a start has to come before the first step. The
 * ending goes back to the set that was current at the start.
 */
#include "reports/severity_run.h"

#include "graphs/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "reports/settings.h"
#include "reports/severity.h"
#include "reports/severity_window.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "sensors/index_files.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <array>
#include <chrono>

namespace kv {

SeverityRunValues SeverityRun;

namespace {

constexpr int kSeverityTimer = 10;

// The number after the slot picks the index within a rut, texture or fault file: 0 for LWP, 1 for
// RWP, 2 for centre, 3 for faulting. An unknown kind returns 1 like a missing file, and the slot
// then gets no samples.
int LoadKind(int32_t set, int slot, int32_t kind) {
  switch (kind) {
    case kChannelIriLwp: return RetrieveIriLwpFile(set, slot);
    case kChannelIriRwp: return RetrieveIriRwpFile(set, slot);
    case kChannelHri: return RetrieveHriFile(set, slot);
    case kChannelRutLwp: return RetrieveRutIndexFile(set, slot, 0, "Rutting LWP");
    case kChannelRutRwp: return RetrieveRutIndexFile(set, slot, 1, "Rutting RWP");
    case kChannelRutCen: return RetrieveRutIndexFile(set, slot, 2, "Rutting Center");
    case kChannelTextureLwp: return RetrieveTextureIndexFile(set, slot, 0);
    case kChannelTextureRwp: return RetrieveTextureIndexFile(set, slot, 1);
    case kChannelTextureCen: return RetrieveTextureIndexFile(set, slot, 2);
    case kChannelFaultingRwp: return RetrieveFaultIndexFile(set, slot, 3);
    default: return 1;
  }
}

// Without a timer procedure nothing could drive the run, so that counts as a refused timer too.
bool StartMainTimer10(int ms) {
  return TimerProcPointer != nullptr && StartTimer(MainWindowHandle, kSeverityTimer, ms, TimerProcPointer);
}
void StopMainTimer10() { KillTimer(MainWindowHandle, kSeverityTimer); }
// The steady clock does not follow changes of the system time, which could otherwise stretch a
// tick or cut it short.
int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The ten channel flags in loading order, with their kinds and variables.
struct ChannelFlag {
  // A pointer to member lets one table serve to read, set and clear the flags in ReportOptions.
  int32_t ReportSettings::*flag;
  int32_t kind;
  int32_t variable;
};
// The order carries meaning. The first flag set decides the variable, slots are handed out from
// top to bottom, and the first nine rows stand in threes so that the index modulo 3 finds the
// check box. A row put in between would shift the boxes of those after it.
constexpr std::array<ChannelFlag, 10> kChannelFlags{{
    {&ReportSettings::severityAnalysisIRILWP, kChannelIriLwp, kSeverityIri},
    {&ReportSettings::severityAnalysisIRIRWP, kChannelIriRwp, kSeverityIri},
    {&ReportSettings::severityAnalysisHRI, kChannelHri, kSeverityIri},
    {&ReportSettings::severityAnalysisRutLWP, kChannelRutLwp, kSeverityRut},
    {&ReportSettings::severityAnalysisRutRWP, kChannelRutRwp, kSeverityRut},
    {&ReportSettings::severityAnalysisRutCEN, kChannelRutCen, kSeverityRut},
    {&ReportSettings::severityAnalysisTextureLWP, kChannelTextureLwp, kSeverityTex},
    {&ReportSettings::severityAnalysisTextureRWP, kChannelTextureRwp, kSeverityTex},
    {&ReportSettings::severityAnalysisTextureCEN, kChannelTextureCen, kSeverityTex},
    {&ReportSettings::severityAnalysisFaulting, kChannelFaultingRwp, kSeverityFau},
}};

bool SeverityRunStartTimerOrAsk(int ms) { return StartTimerAsking([&] { return SeverityRunCalls.startTimer(ms); }); }

}  // namespace

SeverityRunCallValues DefaultSeverityRunCalls() {
  return {SelectSet, LoadKind, StartMainTimer10, StopMainTimer10, SteadyMs, CreateSensorSeverityWindow};
}
SeverityRunCallValues SeverityRunCalls = DefaultSeverityRunCalls();

// --- The options dialog.

namespace {

struct VariableControls {
  std::array<int, 3> channels;
  int metric;
  std::array<int, 6> ranges;
};
// One row per variable, in the order IRI, rut, texture, faulting. The range ids come in pairs,
// lower then upper bound, for low, medium and high. They are listed and not computed because they
// do not run on without gaps, as 1672, 1681, 1674 shows. The zeros stand for channels that
// faulting does not have.
constexpr std::array<VariableControls, 4> kControls{{
    {{1562, 1564, 1566}, 1563, {1574, 1575, 1576, 1577, 1578, 1579}},
    {{1568, 1570, 1572}, 1569, {1580, 1581, 1582, 1583, 1584, 1585}},
    {{1663, 1664, 1665}, 1667, {1669, 1670, 1671, 1672, 1681, 1674}},
    {{1666, 0, 0}, 1668, {1675, 1676, 1677, 1678, 1679, 1680}},
}};

void ReadDialogBack(Dialog& dlg) {
  for (size_t f = 0; f < kChannelFlags.size(); ++f) {
    const VariableControls& c = kControls[size_t(kChannelFlags[f].variable)];
    // The remainder of f divided by 3: flag 7, Texture RWP, gives 7 - 6 = 1, the second box of its
    // row.
    const size_t k = f - (f / 3) * 3;
    const int id = f == 9 ? c.channels[0] : c.channels[k];
    ReportOptions.*kChannelFlags[f].flag = dlg.IsChecked(id) ? 1 : 0;
  }
  for (int v = 0; v < 4; ++v) {
    const VariableControls& c = kControls[size_t(v)];
    SeverityMetricFlag(v) = dlg.IsChecked(c.metric) ? 1 : 0;
    for (size_t i = 0; i < 6; ++i) SeverityRangesOf(v)[i] = ParseDouble(dlg.GetText(c.ranges[i], 7));
  }
  SeverityUpdateRecords() = dlg.IsChecked(1682) ? 1 : 0;
  // An average needs at least one sample, so 0 and negative numbers become 1.
  int32_t n = ParseInt32(dlg.GetText(1949, 7));
  SeverityWindowSize() = n < 1 ? 1 : n;
}

}  // namespace

// Built on the first call and shared from then on. Groups are placed by arithmetic, 45 units
// apart, so texture (v = 2) starts at y 94.
const DialogTemplate& SensorReportsSeveTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SENSOR_REPORTS_SEVE", "Sensor Severity Analysis", 336, 210, {}};
    struct Group {
      const char* title;
      std::array<const char*, 3> channels;
      const char* metric;
    };
    const std::array<Group, 4> groups{{{"IRI", {"IRI LWP", "IRI RWP", "HRI"}, "m/km"},
                                       {"Rutting", {"Rut LWP", "Rut RWP", "Rut Center"}, "mm"},
                                       {"Texture", {"Texture LWP", "Texture RWP", "Texture Center"}, "mm"},
                                       {"Faulting", {"Faulting", nullptr, nullptr}, "mm"}}};
    for (int v = 0; v < 4; ++v) {
      const int y = 4 + 45 * v;
      const VariableControls& c = kControls[size_t(v)];
      d.controls.push_back({Ctl::GroupBox, -1, groups[size_t(v)].title, 6, y, 324, 42});
      // The null titles of faulting make the loop pass over its two zero ids, which would
      // otherwise become controls.
      for (int k = 0; k < 3; ++k)
        if (groups[size_t(v)].channels[size_t(k)])
          d.controls.push_back({Ctl::CheckBox, c.channels[size_t(k)], groups[size_t(v)].channels[size_t(k)],
                                14 + 80 * k, y + 11, 76, 10});
      d.controls.push_back({Ctl::CheckBox, c.metric, groups[size_t(v)].metric, 256, y + 11, 60, 10});
      const std::array<const char*, 3> classes{"Low", "Medium", "High"};
      for (int k = 0; k < 3; ++k) {
        // A class takes 104 units: Medium has its label at 118 and its two edits at 152 and 187.
        const int x = 14 + 104 * k;
        d.controls.push_back({Ctl::Static, -1, classes[size_t(k)], x, y + 27, 32, 9});
        d.controls.push_back({Ctl::Edit, c.ranges[size_t(2 * k)], "", x + 34, y + 25, 32, 12});
        d.controls.push_back({Ctl::Edit, c.ranges[size_t(2 * k + 1)], "", x + 69, y + 25, 32, 12});
      }
    }
    d.controls.push_back({Ctl::CheckBox, 1682, "Update DB records", 12, 190, 92, 10});
    d.controls.push_back({Ctl::Static, -1, "Average (samples)", 108, 191, 72, 9});
    d.controls.push_back({Ctl::Edit, 1949, "", 182, 189, 32, 12});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 224, 188, 48, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 278, 188, 48, 14});
    return d;
  }();
  return t;
}

bool SensorReportsSeveDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    for (const ChannelFlag& f : kChannelFlags) {
      const VariableControls& c = kControls[size_t(f.variable)];
      // The loop variable is a reference into the table, so its distance from the start is the
      // row's index.
      const size_t k = size_t(&f - kChannelFlags.data()) % 3;
      dlg.SetCheck(f.kind == kChannelFaultingRwp ? c.channels[0] : c.channels[k], ReportOptions.*f.flag != 0);
    }
    for (int v = 0; v < 4; ++v) {
      const VariableControls& c = kControls[size_t(v)];
      const bool metric = SeverityMetricFlag(v) != 0;
      dlg.SetCheck(c.metric, metric);
      // IRI shows decimals in m/km, the others in inches.
      const bool decimals = v == kSeverityIri ? metric : !metric;
      for (size_t i = 0; i < 6; ++i)
        dlg.SetText(c.ranges[i], Format(decimals ? "%.2lf" : "%.0lf", SeverityRangesOf(v)[i]));
    }
    dlg.SetCheck(1682, SeverityUpdateRecords() != 0);
    dlg.SetText(1949, Format("%d", SeverityWindowSize()));
    return true;
  }
  if (msg == DlgMsg::Command && (id == kIdOk || id == kIdCancel)) {
    // Cancel keeps what was typed too; only OK starts the analysis.
    ReadDialogBack(dlg);
    dlg.End(id);
    return true;
  }
  if (msg == DlgMsg::Close) {
    ReadDialogBack(dlg);
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

// --- The run.

std::string SeverityTitleText(int32_t variable, int32_t& precision) {
  static constexpr std::array<const char*, 4> kNames{"IRI", "RUT", "TEX", "FAU"};
  const bool metric = SeverityMetricFlag(variable) != 0;
  const bool decimals = variable == kSeverityIri ? metric : !metric;
  // Title and precision are settled together, so the ranges in the title and the values in the
  // list show the same decimals: two for metric IRI and for the non-metric others, else none.
  precision = decimals ? 2 : 0;
  const std::array<double, 6>& r = SeverityRangesOf(variable);
  const char* fmt = decimals ? "Sensor %s. L(%.2lf-%.2lf) M(%.2lf-%.2lf) H(%.2lf-%.2lf)"
                             : "Sensor %s. L(%.0lf-%.0lf) M(%.0lf-%.0lf) H(%.0lf-%.0lf)";
  return Format(fmt, kNames[size_t(variable)], r[0], r[1], r[2], r[3], r[4], r[5]);
}

// StartSensorSeverityAnalysis does not call this; it empties just the line list. Whoever starts a
// run has to clear these as well, or the totals and the overflow mark of the last run still stand.
void ClearSeverityCounters() {
  SeverityOverflow = 0;
  SeverityMemoryFullCount = 0;
  SeverityTotals = SeverityTotalValues{};
}

// A cancelled dialog or a lack of chosen channels returns 1 before the current set, the lines or
// the window are touched, though the graph window may be closed by then.
int StartSensorSeverityAnalysis(int batch) {
  // The sensor graph shares the channel slots.
  if (GraphWindowOpen) CloseSensorGraphWindow();
  if (batch == 0 && RunModalDialog(MainWindowHandle, SensorReportsSeveTemplate(), SensorReportsSeveDlgProc) != kIdOk)
    return 1;
  int32_t variable = -1;
  for (const ChannelFlag& f : kChannelFlags)
    if (ReportOptions.*f.flag != 0) {
      variable = f.variable;
      break;
    }
  if (variable < 0) return 1;
  // One run analyses one variable, so the flags of the others are cleared in the options
  // themselves. With HRI and Rut LWP both ticked, IRI is analysed and the rut flag is dropped.
  for (const ChannelFlag& f : kChannelFlags)
    if (f.variable != variable) ReportOptions.*f.flag = 0;
  SeverityVariable = variable;
  SeverityWindow.title = SeverityTitleText(variable, SeverityWindow.precision);

  SeverityRun.nextRecord = CurrentRecord;
  SeverityRun.savedSet = CurrentSet;
  // Records with set 0 are skipped, so a 0 here differs from the set of each record that is
  // analysed. The first of them therefore loads its set and channels even if that set was already
  // selected.
  CurrentSet = 0;
  CancelRequested = 0;
  SeverityLines.clear();
  SeverityWindow.top = SeverityWindow.first = SeverityWindow.last = SeverityWindow.anchor = 0;
  // A missing callback or a failed creation does not stop the run; the lines are collected all the
  // same.
  if (SeverityWindow.open == 0 && SeverityRunCalls.createWindow && SeverityRunCalls.createWindow() == 0)
    RepaintSeverityWindow();
  return 0;
}

int LoadSeverityChannels(int32_t set) {
  ClearSeverityChannels();
  FindSetImageRange(set);
  SeverityChannelValues& c = SeverityChannels;
  for (const ChannelFlag& f : kChannelFlags) {
    if (ReportOptions.*f.flag == 0 || c.slotCount >= kSeveritySlots) continue;
    const int slot = c.slotCount++;
    // A channel without a file keeps its slot but has a count of 0, so samples left there by an
    // earlier set are not taken for this one's.
    if (SeverityRunCalls.loadChannel(set, slot, f.kind) != 0) ChannelSampleCounts[size_t(slot)] = 0;
    c.kinds[size_t(slot)] = f.kind;
  }
  FindSeverityReference();
  return 0;
}

int EndSensorSeverityAnalysis() {
  CloseProgress();
  if (SeverityWindow.open == 1) SeverityWindowRunEnded();
  RepaintRecordList();
  // Also true when no set was loaded during the run and CurrentSet is still 0. The channels are
  // reloaded because the slots hold those of the last set analysed.
  if (CurrentSet != SeverityRun.savedSet && SeverityRunCalls.selectSet(SeverityRun.savedSet, 1) == 0)
    LoadSeverityChannels(CurrentSet);
  return 0;
}

int SensorSeverityRecordStep() {
  SeverityRunValues& run = SeverityRun;
  // The bounds are tested before the index is used. Each way to end, a cancel included, passes
  // through EndSensorSeverityAnalysis.
  if (CancelRequested != 0 || run.nextRecord > SelectionEndRecord || run.nextRecord >= RoadSectionCount) {
    EndSensorSeverityAnalysis();
    if (SeverityOverflow != 0 && BatchState == 0) ShowErrorLogWarning();
    return 1;
  }
  const int32_t r = run.nextRecord;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  // A batch takes the sets from BatchStartSet to BatchEndSet, both included; with an end of 0 no
  // record passes. Returning 0 lets the run go on to the next.
  if (BatchState > 0 && (BatchEndSet == 0 || rec.Set < BatchStartSet || rec.Set > BatchEndSet)) {
    ++run.nextRecord;
    return 0;
  }
  bool skip = rec.Set == 0;
  // Neighbouring records of one set share a single load, which is why CurrentSet is compared
  // first.
  if (!skip && rec.Set != CurrentSet) {
    // The earlier value is put back on both branches below; a way out that missed it would leave
    // the flag raised for later loads.
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    if (SeverityRunCalls.selectSet(rec.Set, 1) == 0) {
      LoadSeverityChannels(CurrentSet);
      QuietSetLoad = quiet;
      if (SeverityChannels.slotCount == 0) {
        // Not silently: the log names the set, so the closing warning shows.
        AppendErrorLog(Format("ERROR. No sensor data of the chosen channels in set %d (DB Rec %d). Severity "
                              "analysis ended",
                              rec.Set, r + 1));
        EndSensorSeverityAnalysis();
        if (BatchState == 0) ShowErrorLogWarning();
        return 1;
      }
    } else {
      QuietSetLoad = quiet;
      // A set that cannot be selected costs just this record, not the run.
      skip = true;
    }
  }
  ShowProgress(Format("Sensor Severity Analysis. Rec %d.", r + 1), SeverityWindow.title);
  if (!skip) {
    // With updates on, the list starts empty for each record, and the selection goes with it
    // because its indices would point at lines that are gone. Otherwise the list is not emptied
    // between records.
    if (SeverityUpdateRecords() != 0) {
      SeverityLines.clear();
      SeverityWindow.top = SeverityWindow.first = SeverityWindow.last = SeverityWindow.anchor = 0;
    }
    ClassifySeverityRecord(rec.StartImage, rec.EndImage, r);
  }
  ++run.nextRecord;
  return 0;
}

int SensorSeverityStep() {
  // Stopped for the length of the tick, so that no second tick falls due while records are being
  // worked on.
  SeverityRunCalls.stopTimer();
  // As many records as fit in the tick's budget, then back to the event loop.
  const int64_t start = SeverityRunCalls.nowMs();
  // The time is looked at after a record, so a tick does at least one. With records of 10 ms it
  // does three: 10 and 20 are below 25, 30 is not.
  do {
    // At the end of the run the timer stays stopped, since the restart below is not reached.
    if (SensorSeverityRecordStep() == 1) return 1;
  } while (SeverityRunCalls.nowMs() - start < kSeverityTickBudgetMs);
  if (SeverityWindow.open == 1) RepaintSeverityWindow();
  // The next tick at once: the step only waits on its own work.
  if (!SeverityRunStartTimerOrAsk(0)) return 1;
  return 0;
}

}  // namespace kv
