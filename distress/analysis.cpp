#include "distress/analysis.h"

#include "distress/services.h"
#include "distress/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/status_window.h"
#include "tables/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kv {

int32_t& UseSamplesOnly = DistressOptions.distressAnalysisUseSamplesOnly;
double DistressAreaLimit = 0.0;

namespace {

constexpr const char* kSeverityFullWarning = "WARNING.  Sensor severity window was full. Data may be incomplete";

int32_t HoldToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(v);  // toward zero
}

uint8_t HoldToByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return uint8_t(v);
}

int32_t& Extent(RoadSectionRecord& r, int type, int severity) {
  switch (severity) {
    case 0: return r.ExtL[size_t(type)];
    case 1: return r.ExtM[size_t(type)];
    case 2: return r.ExtH[size_t(type)];
    default: return r.ExtS[size_t(type)];
  }
}

// The density and points bytes of a severity in a distress block.
constexpr int kDensityByte[kDistressSeverities] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};
constexpr int kPointsByte[kDistressSeverities] = {kGroupPntL, kGroupPntM, kGroupPntH, kGroupPntS};

void ClearDistressBlocks(RoadSectionRecord& r) {
  for (int t = 0; t < kDistressTypeCount; ++t) {
    for (int s = 0; s < kDistressSeverities; ++s) Extent(r, t, s) = 0;
    r.DistressGroups[size_t(t)].fill(0);
  }
}

// The value a feature adds to its extent, by the rules of its type.
double FeatureValue(const DistressRecord& d, double len) {
  const size_t t = size_t(d.Type);
  const double minimum = double(DistressTypeRules.MinimumLength[t]);
  const double measured = std::max(len, minimum);
  const bool length = IsYes(DistressTypeRules.RequiresLength[t]);
  const bool width = IsYes(DistressTypeRules.RequiresWidth[t]);
  if (IsYes(DistressTypeRules.LengthOrWidth[t])) return std::trunc(measured) + double(d.Width);
  if (length && width) {
    double area = double(d.Width) * measured;
    if (area > DistressAreaLimit) area = DistressAreaLimit;
    return std::trunc(area);
  }
  if (length) return std::trunc(measured);
  if (width) return double(d.Width);
  return 1.0;
}

double Distance(int32_t a, int32_t b) {
  if (DistanceBetweenImages(a, b) != 0) return -1.0;
  return double(SetLookupResults.DistanceResult);
}

// The low, medium and high sensor shares (hundredths of a percent) that a
// type's name asks for: "ROU" roughness, "RUT" rutting, "FAU" faulting,
// "TEX" texture, tested in this order; false when it names none.
bool SensorShares(const std::string& name, const RoadSectionRecord& r, std::array<int32_t, 3>& out) {
  struct Word {
    const char* text;
    std::array<int32_t, 3> shares;
  };
  const Word words[] = {{"ROU", {r.IriLow, r.IriMed, r.IriHigh}},
                        {"RUT", {r.RutLow, r.RutMed, r.RutHigh}},
                        {"FAU", {r.FaultLow, r.FaultMed, r.FaultHigh}},
                        {"TEX", {r.TexLow, r.TexMed, r.TexHigh}}};
  for (const Word& w : words)
    if (ContainsNoCase(w.text, name, 3) == 0) {
      out = w.shares;
      return true;
    }
  return false;
}

}  // namespace

double FeatureOverlapLength(int32_t a, int32_t b, int32_t s, int32_t e, const DistressRecord& d) {
  if (e < s) return -1.0;
  if (s < a && e < a) return -1.0;
  if (s > b && e > b) return -1.0;
  if (s < a && e <= b) {  // enters the range
    if (e == a) e = a + 1;
    return Distance(a, e);
  }
  if (s >= a && e <= b) {  // inside
    if (s == e) return double(d.Length);
    return Distance(s, e);
  }
  if (s >= a && e > b) {  // leaves the range
    if (s == b) b = b + 1;
    return Distance(s, b);
  }
  // spans the range
  if (a == b) b = b + 1;
  return Distance(a, b);
}

int ComputeDistressSample(int32_t record, int32_t first, int32_t last) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  FILE* log = nullptr;
  if (!AgencyProfileHas("Harlune DOT")) {
    const std::string path = DataPath + Format("distres%d.txt", 0);
    log = OpenFile(path, "ab");
    if (!log) {
      ShowMessage(MainWindowHandle, Format("ERROR. Cant open %sdistres%d.txt ", DataPath.c_str(), 0));
      return 1;
    }
  }
  for (int32_t i = 0; i < DistressCount; ++i) {
    const DistressRecord& d = DistressTable[size_t(i)];
    if (d.Set != r.Set || !IsDistressType(d.Type)) continue;
    const int32_t s = d.StartImDis != 0 ? d.StartImDis : d.StartImage;
    const int32_t e = d.StartImDis != 0 ? d.EndImDis : d.EndImage;
    const double len = FeatureOverlapLength(first, last, s, e, d);
    if (len < 0.0) continue;
    if (d.Severity < 0 || d.Severity >= kDistressSeverities) continue;
    int32_t& extent = Extent(r, d.Type, d.Severity);
    extent = HoldToInt32(double(extent) + FeatureValue(d, len));
  }
  if (log) std::fclose(log);
  return 0;
}

uint8_t DensityPercent(double raw) {
  double v = raw + 0.5;
  if (v > 0.5 && v < 1.0) v = 1.0;
  v = std::trunc(v);
  if (!(v > 0.0)) return 0;
  if (v > 100.0) return 100;
  return uint8_t(v);
}

int ComputeDistressDensities(RoadSectionRecord& r) {
  double w = double(r.LW);
  if (w == 0.0 || w > 12.0) w = 12.0;
  double l = double(UseSamplesOnly != 0 ? r.LengSam : r.Svy) / 12.0;
  if (!(l > 0.0)) l = 1.0;
  const double area = w * l;
  for (int t = 0; t < kDistressTypeCount; ++t) {
    auto& block = r.DistressGroups[size_t(t)];
    const int kind = DistressMeasureKind(t);
    const double divisor = kind == 0 ? 12.0 : kind == 1 ? 144.0 : 1.0;
    const int32_t mode = DistressTypeRules.DensityMode[size_t(t)];
    if (mode == 3) {
      std::array<int32_t, 3> shares{};
      const bool named = SensorShares(DistressTypeNames[size_t(t)], r, shares);
      for (int s = 0; s < kDistressSeverities; ++s) {
        const int32_t v = named && s < 3 ? shares[size_t(s)] / 100 : 0;
        block[size_t(kDensityByte[s])] = uint8_t(std::clamp(v, 0, 100));
      }
      continue;
    }
    double base = 0.0;  // the denominator of the area, length and feature densities
    if (mode == 0) base = area;
    else if (mode == 1) base = l;
    else if (mode == 2) {
      const int32_t f = DistressTypeRules.DensityFeature[size_t(t)];
      double sum = 0.0;
      if (IsDistressType(f))
        for (int s = 0; s < kDistressSeverities; ++s) sum += double(Extent(r, f, s));
      base = sum > 0.0 ? sum : 1.0;
    }
    for (int s = 0; s < kDistressSeverities; ++s) {
      const double e = double(Extent(r, t, s));
      uint8_t density;
      if (mode >= 0 && mode <= 2) density = DensityPercent(e / divisor / base * 100.0);
      else density = e > 100.0 ? 100 : e > 0.0 ? uint8_t(e) : 0;
      block[size_t(kDensityByte[s])] = density;
    }
  }
  return 0;
}

namespace {

double SeverityPoints(const PciDeductRecord& row, int severity) {
  switch (severity) {
    case 1: return row.MedPnts;
    case 2: return row.HighPnts;
    case 3: return row.SevPnts;
    default: return row.LowPnts;  // low, and any value outside 0..3
  }
}

// The points of row k of a feature's rows (in table order) at density x,
// when row k is the first whose density is x or above: its own at x, else
// interpolated from the feature's row before it (from (0, 0) for the first).
template <class Rows>
double PointsFromRow(const Rows& rows, size_t k, double x, int severity) {
  const PciDeductRecord& row = *rows[k];
  const double points = SeverityPoints(row, severity);
  if (double(row.density) == x) return points;
  double lowDensity = 0.0, lowPoints = 0.0;
  if (k > 0) {
    lowDensity = rows[k - 1]->density;
    lowPoints = SeverityPoints(*rows[k - 1], severity);
  }
  double span = double(row.density) - lowDensity;
  if (!(span > 0.0)) span = 1.0;
  return lowPoints + (x - lowDensity) * (points - lowPoints) / span;
}

// The lookup over the rows of one feature, in table order: from (0, 0)
// below the first row, between two rows of the feature, and the last row's
// points above it.
template <class Rows>
double LookUpFeatureRows(const Rows& rows, double x, int severity) {
  for (size_t k = 0; k < rows.size(); ++k)
    if (double(rows[k]->density) >= x) return PointsFromRow(rows, k, x, severity);
  return rows.empty() ? 0.0 : SeverityPoints(*rows.back(), severity);
}

}  // namespace

PciDeductIndex IndexPciDeductRows(const std::vector<PciDeductRecord>& table) {
  PciDeductIndex index;
  index.size = table.size();
  for (const PciDeductRecord& row : table)
    if (row.feature >= 0 && row.feature < kDistressTypeCount) index.rows[size_t(row.feature)].push_back(&row);
  if (index.size < 2) return index;  // every point 0
  // The points of every whole density a record holds: for each density
  // the feature's first row at or above it, found in one pass (the rows
  // seen so far cover every density up to the highest of them).
  for (int f = 0; f < kDistressTypeCount; ++f) {
    const auto& rows = index.rows[size_t(f)];
    if (rows.empty()) continue;
    std::array<int32_t, 256> first;
    first.fill(-1);
    int d = 0;
    for (size_t k = 0; k < rows.size() && d < 256; ++k)
      while (d < 256 && double(d) <= double(rows[k]->density)) first[size_t(d++)] = int32_t(k);
    for (int s = 0; s < kDistressSeverities; ++s) {
      auto& points = index.points[size_t(f)][size_t(s)];
      for (int x = 1; x < 256; ++x) {
        const double p = first[size_t(x)] >= 0 ? PointsFromRow(rows, size_t(first[size_t(x)]), double(x), s)
                                               : SeverityPoints(*rows.back(), s);
        points[size_t(x)] = HoldToByte(std::trunc(p));
      }
    }
  }
  return index;
}

double DeductPointsFromIndex(const PciDeductIndex& index, double x, int f, int severity) {
  if (!(x > 0.0) || index.size < 2 || f < 0 || f >= kDistressTypeCount) return 0.0;
  return LookUpFeatureRows(index.rows[size_t(f)], x, severity);
}

double InterpolateDeductPoints(double x, int f, int severity) {
  if (!(x > 0.0) || PciDeductTable.size() < 2) return 0.0;
  std::vector<const PciDeductRecord*> rows;
  for (const PciDeductRecord& row : PciDeductTable)
    if (row.feature == f) rows.push_back(&row);
  return LookUpFeatureRows(rows, x, severity);
}

int ComputeDistressDeductPoints(RoadSectionRecord& r, const PciDeductIndex& index) {
  for (int t = 0; t < kDistressTypeCount; ++t) {
    if (DistressTypeNames[size_t(t)].empty()) continue;
    auto& block = r.DistressGroups[size_t(t)];
    for (int s = 0; s < kDistressSeverities; ++s) {
      block[size_t(kPointsByte[s])] = index.points[size_t(t)][size_t(s)][block[size_t(kDensityByte[s])]];
    }
  }
  return 0;
}

int ComputeDistressDeductPoints(RoadSectionRecord& r) {
  return ComputeDistressDeductPoints(r, IndexPciDeductRows(PciDeductTable));
}

int SetRecordPci(RoadSectionRecord& r) {
  // 100 less the total deduction, which this system does not form.
  r.Pci = 100.0f;
  return 0;
}

int RunDistressAnalysis() {
  RemoveFile(DataPath + "di_chang.txt");
  const int32_t quiet = QuietSetLoad;
  int32_t previousEnd = 0;
  const int32_t first = std::max(0, std::min(CurrentRecord, SelectionEndRecord));
  const int32_t last = std::min(RoadSectionCount - 1, std::max(CurrentRecord, SelectionEndRecord));
  int32_t analysed = 0;
  int stopped = 0;
  // The deduct table does not change while the records are analysed.
  const PciDeductIndex deductIndex = IndexPciDeductRows(PciDeductTable);
  for (int32_t i = first; i <= last; ++i) {
    QuietSetLoad = 1;
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set == 0) continue;
    if (r.Set != CurrentSet && SelectSet(r.Set, 1) != 0) continue;
    // A log file that cannot be opened stops the run (the message said so)
    // and leaves this record as it was, and those after it.
    const RoadSectionRecord before = r;
    bool logOpened = true;
    ClearDistressBlocks(r);
    int32_t samples = 0;
    int64_t summed = 0;
    if (UseSamplesOnly != 0) {
      for (const SampleRecord& s : SampleTable) {
        if (s.set != r.Set || s.startImage < r.StartImage || s.endImage > r.EndImage) continue;
        ++samples;
        ShowProgress(Format("Distress Analysis on record %d. Sample %d", i + 1, samples));
        const int32_t from = s.startImage == previousEnd ? s.startImage + 1 : s.startImage;
        double length = 0.0;
        DistressAreaLimit = 0.0;
        if (DistanceBetweenImages(from, s.endImage) == 0) {
          length = double(SetLookupResults.DistanceResult);
          DistressAreaLimit = length * (double(r.LW) * 12.0);
        }
        if (ComputeDistressSample(i, from, s.endImage) != 0) {
          logOpened = false;
          break;
        }
        previousEnd = s.endImage;
        summed += s.length != 0 ? int64_t(s.length) : int64_t(length);
      }
    } else {
      ShowProgress(Format("Distress Analysis on record %d. No Samples.", i + 1));
      DistressAreaLimit = std::max(0.0, double(r.Svy) * (double(r.LW) * 12.0));
      const int32_t from = r.StartImage == previousEnd ? r.StartImage + 1 : r.StartImage;
      logOpened = ComputeDistressSample(i, from, r.EndImage) == 0;
      previousEnd = r.EndImage;
    }
    if (!logOpened) {
      r = before;
      stopped = analysed > 0 ? 2 : 1;
      break;
    }
    ++analysed;
    r.NumSam = samples;
    r.LengSam = HoldToInt32(double(summed));
    ComputeDistressDensities(r);
    ComputeDistressDeductPoints(r, deductIndex);
    SetRecordPci(r);
  }
  CloseProgress();
  if (SeverityOverflow != 0) ShowMessage(MainWindowHandle, kSeverityFullWarning);
  QuietSetLoad = quiet;
  return stopped;
}

// ---------------------------------------------------------------------------
// The command

const DialogTemplate& UpdateDbDistressTemplate() {
  static const DialogTemplate t{"UPDATE_DB_DISTRESS", "Update DB Distress", 150, 60,
                                {
                                    {Ctl::CheckBox, kUseSamplesOnlyCheck, "Use Samples Only", 24, 10, 100, 12},
                                    {Ctl::DefaultButton, 1, "OK", 24, 36, 44, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 36, 44, 14},
                                }};
  return t;
}

bool UpdateDbDistressDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetCheck(kUseSamplesOnlyCheck, UseSamplesOnly != 0);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        UseSamplesOnly = dlg.IsChecked(kUseSamplesOnlyCheck) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int UpdateDbDistressCommand(WindowHandle owner) {
  if (RoadSectionCount <= 0) return 0;
  if (!(DistressCalibrationSize.width > 0.0) || !(DistressCalibrationSize.height > 0.0)) {
    ShowMessage(owner, Format("Error. invalid image width (%.2lf) or height (%.2lf) ", DistressCalibrationSize.width,
                              DistressCalibrationSize.height));
    return 0;
  }
  if (RunModalDialog(owner, UpdateDbDistressTemplate(), UpdateDbDistressDlgProc, nullptr) != 1) return 0;
  // Edits not yet saved go to their files first: every set is read again.
  // A distress table that was not saved (a filtered table the user would
  // not let replace the set's file, or a file that cannot be written)
  // stops the command with the table and its edits as they are.
  if (DistressChanged != 0 && DistressCurrentSet > 0 &&
      SaveDistressFileAndMarks(owner, DistressFilePath(DistressCurrentSet)) != 0) {
    SayDistressNotSaved(owner, "Update DB Distress not run");
    return 0;
  }
  SavePosition();
  SeverityOverflow = 0;
  StartErrorLog();
  const int32_t restoreSet = CurrentSet;
  if (SamplesChanged != 0) SaveSampleTable(owner);
  CurrentSet = DistressCurrentSet = SampleTableSet = 0;
  if (RunDistressAnalysis() != 1) RoadSectionsChanged = 1;
  CurrentSet = DistressCurrentSet = SampleTableSet = 0;
  if (restoreSet != 0) SelectSet(restoreSet, 1);
  ShowErrorLogWarning();
  RepaintRecordList();
  RestorePosition();
  return 0;
}

}  // namespace kv
