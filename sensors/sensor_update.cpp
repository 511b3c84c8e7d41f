#include "sensors/sensor_update.h"

#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/steady_files.h"
#include "sensors/stepped_update.h"
#include "sensors/summaries.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/notices.h"
#include "platform/timers.h"
#include "shell/progress_hold.h"
#include "shell/status_window.h"
#include "shell/view_state.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kv {

namespace {
int CloseSensorDataGraph() {
  Tell(DataNotice::SensorDataRewrite, 0);
  return 0;
}
}  // namespace

SensorSummaryCallSet DefaultSensorSummaryCalls() {
  return {SummarizeIriLwp, SummarizeIriRwp, SummarizeHri,           SummarizeRutLwp,
          SummarizeRutRwp, SummarizeRutCenter, SummarizeTextureOrFaulting, SummarizeGyro,
          ComputeRecordRideNumbers, SummarizeRqiLwp, SummarizeRqiRwp, CloseSensorDataGraph};
}
SensorSummaryCallSet SensorSummaryCalls = DefaultSensorSummaryCalls();

namespace {

struct SensorUpdateBox {
  int id;
  const char* text;
  int32_t* flag;
};

// The 25 check boxes of ID_SENSOR and the settings they keep. The three
// Ride Number boxes are shown, since the update computes the Ride Numbers
// they choose; the three Profile Index boxes, which no computation reads,
// are hidden and only carry their values.
std::vector<SensorUpdateBox> SensorBoxes() {
  SensorSettings& s = SensorOptions;
  return {{1510, "IRI LWP", &s.databaseSensorUpdateIRILWP},
          {1517, "IRI RWP", &s.databaseSensorUpdateIRIRWP},
          {1518, "HRI", &s.databaseSensorUpdateHRI},
          {1493, "Rutting LWP", &s.databaseSensorUpdateRuttingLWP},
          {1494, "Rutting RWP", &s.databaseSensorUpdateRuttingRWP},
          {1492, "Rutting Center", &s.databaseSensorUpdateRuttingCenter},
          {1645, "Texture LWP", &s.databaseSensorUpdateTextureLWP},
          {1646, "Texture RWP", &s.databaseSensorUpdateTextureRWP},
          {1647, "Texture Center", &s.databaseSensorUpdateTextureCenter},
          {1648, "Faulting", &s.databaseSensorUpdateFaulting},
          {1649, "Use in Avg", &RutInAverage(0)},
          {1650, "Use in Avg", &RutInAverage(1)},
          {1651, "Use in Avg", &RutInAverage(2)},
          {1652, "Use in Avg", &TextureInAverage(0)},
          {1653, "Use in Avg", &TextureInAverage(1)},
          {1654, "Use in Avg", &TextureInAverage(2)},
          {1895, "Gyro", &s.databaseSensorUpdateGyro},
          {1995, "RQI LWP", &s.databaseSensorUpdateRQILWP},
          {1996, "RQI RWP", &s.databaseSensorUpdateRQIRWP},
          {1896, "Ride Number (RN) LWP", &s.databaseSensorUpdateRideLWP},
          {1897, "Ride Number (RN) RWP", &s.databaseSensorUpdateRideRWP},
          {1898, "Ride Number (RN) Average", &s.databaseSensorUpdateRideAverage},
          {1899, "Profile Index (PI) LWP", &s.databaseSensorUpdateProfileIndexLWP},
          {1900, "Profile Index (PI) RWP", &s.databaseSensorUpdateProfileIndexRWP},
          {1901, "Profile Index (PI) Average", &s.databaseSensorUpdateProfileIndexAverage}};
}
bool IsHiddenBox(int id) { return id >= 1899 && id <= 1901; }

constexpr int kSensorUpdateTickMs = 10;
constexpr int kMinEdit = 1874, kMaxEdit = 1875, kUnitLabel = 1877;
constexpr double kMmPerInch = 25.4;

double ReadFaultLimit(Dialog& dlg, int id) {
  double v = ParseDouble(dlg.GetText(id, 7));
  if (MetricUnits == 1) v /= kMmPerInch;
  return v < 0.0 ? 0.0 : v;
}

void StoreSensorBoxes(Dialog& dlg) {
  for (const SensorUpdateBox& b : SensorBoxes()) *b.flag = dlg.IsChecked(b.id) ? 1 : 0;
  SensorOptions.databaseSensorUpdateMinimumValueSummaries = ReadFaultLimit(dlg, kMinEdit);
  SensorOptions.databaseSensorUpdateMaximumValueSummaries = ReadFaultLimit(dlg, kMaxEdit);
}

// The exclusions of an interactive update: no event key excludes a sample,
// and only IRI leaves out the samples below 10.
void ResetExclusions() {
  for (int row = 1; row <= 8; ++row)
    for (int col = 0; col <= 4; ++col) FunctionKeyExclusions[size_t(row)][size_t(col)] = 0;
  const int32_t speeds[5] = {10, 0, 0, 0, 0};
  for (int col = 0; col <= 4; ++col) FunctionKeyExclusions[12][size_t(col)] = speeds[col];
}

}  // namespace

const DialogTemplate& SensorTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SENSOR", "Update DB Sensor Results", 226, 258, {}};
    const std::vector<SensorUpdateBox> boxes = SensorBoxes();
    auto text = [&](int id) {
      for (const SensorUpdateBox& b : boxes)
        if (b.id == id) return std::string(b.text);
      return std::string();
    };
    auto box = [&](int id, int x, int y, int w) { d.controls.push_back({Ctl::CheckBox, id, text(id), x, y, w, 10}); };
    int y = 8;
    for (int id : {1510, 1517, 1518}) box(id, 12, y, 80), y += 13;
    y += 4;
    const int paired[][2] = {{1493, 1649}, {1494, 1650}, {1492, 1651}, {1645, 1652}, {1646, 1653}, {1647, 1654}};
    for (int i = 0; i < 6; ++i) {
      if (i == 3) y += 4;
      box(paired[i][0], 12, y, 80);
      box(paired[i][1], 100, y, 60);
      y += 13;
    }
    y += 4;
    box(1648, 12, y, 48);
    d.controls.push_back({Ctl::Static, -1, "Min", 64, y + 1, 16, 9});
    d.controls.push_back({Ctl::Edit, kMinEdit, "", 82, y - 1, 32, 12});
    d.controls.push_back({Ctl::Static, -1, "Max", 120, y + 1, 18, 9});
    d.controls.push_back({Ctl::Edit, kMaxEdit, "", 140, y - 1, 32, 12});
    d.controls.push_back({Ctl::Static, kUnitLabel, "in", 176, y + 1, 16, 9});
    y += 18;
    const int below = y;
    for (int id : {1895, 1995, 1996}) box(id, 12, y, 80), y += 13;
    y = below;
    for (int id = 1896; id <= 1901; ++id) box(id, 100, y, 118), y += 13;
    y += 8;
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 50, y, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 126, y, 50, 14});
    d.height = y + 22;
    return d;
  }();
  return t;
}

bool SensorDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      for (const SensorUpdateBox& b : SensorBoxes()) {
        dlg.SetCheck(b.id, *b.flag == 1);
        if (IsHiddenBox(b.id)) dlg.ShowControl(b.id, false);
      }
      const double lo = SensorOptions.databaseSensorUpdateMinimumValueSummaries;
      const double hi = SensorOptions.databaseSensorUpdateMaximumValueSummaries;
      if (MetricUnits == 1) {
        dlg.SetText(kMinEdit, Format("%4.1lf", lo * kMmPerInch));
        dlg.SetText(kMaxEdit, Format("%4.1lf", hi * kMmPerInch));
        dlg.SetText(kUnitLabel, "mm");
      } else {
        dlg.SetText(kMinEdit, Format("%4.2lf", lo));
        dlg.SetText(kMaxEdit, Format("%4.2lf", hi));
        dlg.SetText(kUnitLabel, "in");
      }
      return true;
    }
    case DlgMsg::Command:
      if (id == 1 || id == 2) {
        // Cancel keeps the boxes too; it only stops the update.
        StoreSensorBoxes(dlg);
        dlg.End(id);
        return true;
      }
      return false;
    default: return false;
  }
}

namespace {

// The summaries of the update, in the order it runs them.
enum Summary { kIriL, kIriR, kHri, kRutL, kRutR, kRutC, kTexL, kTexR, kTexC, kFault, kGyro, kRide, kRqiL, kRqiR };

struct UpdateStep {
  Summary summary;
  int32_t first, last;
};

// One update under way: its steps, the next one, the set to return to.
struct UpdateRun {
  std::vector<UpdateStep> steps;
  size_t next = 0;
  int32_t remembered = 0;
};
UpdateRun Stepped;

std::vector<Summary> ChosenSummaries() {
  const SensorSettings& s = SensorOptions;
  std::vector<Summary> out;
  auto add = [&](bool on, Summary k) {
    if (on) out.push_back(k);
  };
  add(s.databaseSensorUpdateIRILWP == 1, kIriL);
  add(s.databaseSensorUpdateIRIRWP == 1, kIriR);
  add(s.databaseSensorUpdateHRI == 1, kHri);
  add(s.databaseSensorUpdateRuttingLWP == 1, kRutL);
  add(s.databaseSensorUpdateRuttingRWP == 1, kRutR);
  add(s.databaseSensorUpdateRuttingCenter == 1, kRutC);
  add(s.databaseSensorUpdateTextureLWP == 1, kTexL);
  add(s.databaseSensorUpdateTextureRWP == 1, kTexR);
  add(s.databaseSensorUpdateTextureCenter == 1 && SetVanOptions.CenterLaser > 0, kTexC);
  add(s.databaseSensorUpdateFaulting == 1, kFault);
  add(s.databaseSensorUpdateGyro == 1, kGyro);
  add(s.databaseSensorUpdateRideLWP == 1 || s.databaseSensorUpdateRideRWP == 1 ||
          s.databaseSensorUpdateRideAverage == 1,
      kRide);
  add(s.databaseSensorUpdateRQILWP == 1, kRqiL);
  add(s.databaseSensorUpdateRQIRWP == 1, kRqiR);
  return out;
}

// The steps of the chosen summaries over records a..b: one a summary when
// the update runs in one go; in steps, the Ride Numbers one a record and
// the others one a run of records of one set (the gyro summary, which
// takes the marked range itself, one in all).
std::vector<UpdateStep> PlanSteps(int32_t a, int32_t b, bool inSteps) {
  std::vector<UpdateStep> out;
  for (Summary k : ChosenSummaries()) {
    if (!inSteps || k == kGyro || a > b) {
      out.push_back({k, a, b});
      continue;
    }
    int32_t from = a;
    for (int32_t i = a; i <= b; ++i) {
      const bool known = i >= 0 && i < RoadSectionCount && i + 1 < RoadSectionCount;
      const bool cut = i == b || k == kRide ||
                       (known && RoadSectionTable[size_t(i)].Set != RoadSectionTable[size_t(i + 1)].Set);
      if (!cut) continue;
      out.push_back({k, from, i});
      from = i + 1;
    }
  }
  return out;
}

void RunStep(const UpdateStep& step) {
  const SensorSummaryCallSet& c = SensorSummaryCalls;
  const int32_t a = step.first, b = step.last;
  switch (step.summary) {
    case kIriL: c.iriLwp(a, b); break;
    case kIriR: c.iriRwp(a, b); break;
    case kHri: c.hri(a, b); break;
    case kRutL: c.rutLwp(a, b); break;
    case kRutR: c.rutRwp(a, b); break;
    case kRutC: c.rutCenter(a, b); break;
    case kTexL: c.textureOrFaulting(0, a, b); break;
    case kTexR: c.textureOrFaulting(1, a, b); break;
    case kTexC: c.textureOrFaulting(2, a, b); break;
    case kFault: c.textureOrFaulting(3, a, b); break;
    case kGyro: c.gyro(); break;
    case kRide: c.rideNumbers(a, b); break;
    case kRqiL: c.rqiLwp(a, b); break;
    case kRqiR: c.rqiRwp(a, b); break;
  }
}

// Steps 3 and 4 of the update up to its first summary.
void BeginUpdate(UpdateRun& run, int32_t remembered, bool inSteps) {
  run.remembered = remembered;
  if (GraphWindowOpen == 1) SensorSummaryCalls.closeGraph();
  CurrentSet = 0;  // every summary selects its records' sets anew
  run.steps = PlanSteps(CurrentRecord, SelectionEndRecord, inSteps);
  run.next = 0;
  // The update writes no raw file: the exports of its Ride Numbers look at
  // each set's raw files on disk once in the run, not at every record.
  BeginSteadySensorFiles();
}

// At the end of a run.
void BackToSet(const UpdateRun& run) {
  EndSteadySensorFiles();
  if (CurrentSet != run.remembered) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    SelectSet(run.remembered, 1);
    QuietSetLoad = quiet;
  }
}

// Runs the next step: 0 more remain, 1 the update has ended (a cancel
// after the step ends it, as it ends the update after a summary).
int RunNextStep(UpdateRun& run, bool& cancelled) {
  cancelled = false;
  const bool ran = run.next < run.steps.size();
  if (ran) RunStep(run.steps[run.next++]);
  if (ran && CancelRequested == 1) {
    CancelRequested = 0;
    BatchState = 0;
    cancelled = true;
  } else if (run.next < run.steps.size()) {
    return 0;
  }
  BackToSet(run);
  return 1;
}

void EndSteppedUpdate() {
  SensorUpdateRunning = 0;
  Stepped = UpdateRun{};
  ProgressHeld = 0;
  CloseProgress();
}

}  // namespace

int32_t SensorUpdateRunning = 0;

int UpdateDbSensorResults(int batchMode) {
  const int32_t remembered = CurrentSet;
  if (batchMode == 0) {
    if (RunModalDialog(MainWindowHandle, SensorTemplate(), SensorDlgProc) != 1) return 0;
    ResetExclusions();
  }
  UpdateRun run;
  BeginUpdate(run, remembered, false);
  bool cancelled = false;
  while (RunNextStep(run, cancelled) == 0) {
  }
  return cancelled ? 1 : 0;
}

int StartSensorUpdate() {
  if (SensorUpdateRunning == 1) return 2;
  const int32_t remembered = CurrentSet;
  if (RunModalDialog(MainWindowHandle, SensorTemplate(), SensorDlgProc) != 1) return 1;
  ResetExclusions();
  BeginUpdate(Stepped, remembered, true);
  SensorUpdateRunning = 1;
  // The summaries close the progress window at their ends; it stays open
  // from step to step, so that it is painted between them.
  ProgressHeld = 1;
  if (!StartMainWindowTimer(kSensorUpdateTimer, kSensorUpdateTickMs)) {
    BackToSet(Stepped);
    EndSteppedUpdate();
    return 1;
  }
  return 0;
}

int SensorUpdateStep() {
  KillTimer(MainWindowHandle, kSensorUpdateTimer);
  if (SensorUpdateRunning != 1) return 2;
  bool cancelled = false;
  if (RunNextStep(Stepped, cancelled) == 0) {
    if (StartMainWindowTimer(kSensorUpdateTimer, kSensorUpdateTickMs)) return 0;
    BackToSet(Stepped);
  }
  EndSteppedUpdate();
  return 1;
}

int FillRecordAverageSpeed() {
  const int32_t remembered = CurrentSet;
  const int32_t quiet = QuietSetLoad;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set == 0) continue;
    if (r.Set != CurrentSet) {
      QuietSetLoad = 1;
      const int rc = SelectSet(r.Set, 1);
      QuietSetLoad = quiet;
      if (rc != 0) continue;
    }
    int64_t sum = 0;
    int32_t n = 0;
    const int32_t count = std::min<int32_t>(VehicleSpeedCount, int32_t(VehicleSpeedTable.size()));
    for (int32_t k = 0; k < count; ++k) {
      const VehicleSpeedEntry& e = VehicleSpeedTable[size_t(k)];
      if (e.image > r.EndImage) break;
      if (e.image >= r.StartImage) sum += e.speed, ++n;
    }
    if (n > 0) r.FSta = int32_t(sum / n);
  }
  if (EqualsNoCase(FieldCaptions[26], "FSta") == 0) FieldCaptions[26] = "AvgSp";
  if (ColumnWidths[26] == 0) ColumnWidths[26] = 6;
  RoadSectionsChanged = 1;
  if (CurrentSet != remembered) {
    QuietSetLoad = 1;
    SelectSet(remembered, 1);
    QuietSetLoad = quiet;
  }
  return 0;
}

}  // namespace kv
