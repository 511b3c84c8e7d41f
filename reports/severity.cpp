/*
 * Sorts the sensor samples of a road-section record into three severity classes and adds up how
 * much of the record each class covers. Once the channel slots are filled, FindSeverityReference
 * picks the channel whose image numbers drive the scan; ClassifySeverityRecord then handles one
 * record per call. A sample is addressed by its index in the reference channel, and the same index
 * is used in the other slots. Results go to SeverityLines, SeverityTotals and the record's share
 * fields. Lines and analysis totals only accumulate here, so a new analysis must start with them
 * cleared.
 */
#include "reports/severity.h"

#include "platform/text.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "sensors/channels.h"
#include "setdata/services.h"
#include "shell/error_log.h"

#include <algorithm>

namespace kv {

int32_t SeverityVariable = kSeverityIri;
std::vector<SeverityLine> SeverityLines;
SeverityTotalValues SeverityTotals;
int32_t SeverityOverflow = 0;
int32_t SeverityMemoryFullCount = 0;
SeverityChannelValues SeverityChannels;

void ClearSeverityChannels() {
  SeverityChannels.slotCount = 0;
  SeverityChannels.kinds.fill(-1);
  SeverityChannels.reference = -1;
  SeverityChannels.referenceCount = 0;
  SeverityChannels.referenceRises = true;
}

void FindSeverityReference() {
  SeverityChannelValues& c = SeverityChannels;
  c.reference = -1;
  c.referenceCount = 0;
  c.referenceRises = true;
  for (int s = 0; s < c.slotCount; ++s) {
    if (ChannelSampleCounts[size_t(s)] > 0) {
      c.reference = s;
      c.referenceCount = ChannelSampleCounts[size_t(s)];
      break;
    }
  }
  if (c.reference < 0) {
    // With no samples in any slot the reference stays -1, and ClassifySeverityRecord then scans
    // nothing.
    c.slotCount = 0;
    return;
  }
  const ChannelImages& img = ChannelImageNumbers[size_t(c.reference)];
  for (int32_t j = 1; j < c.referenceCount; ++j)
    if (img[size_t(j)] < img[size_t(j - 1)]) {
      // Only a falling number clears the flag; equal neighbours still count as rising, which is
      // enough for the binary search.
      c.referenceRises = false;
      break;
    }
}

int32_t& SeverityWindowSize() { return ReportOptions.severityAnalysisIntervalAverage; }
int32_t& SeverityUpdateRecords() { return ReportOptions.severityAnalysisUpdateDB; }
int32_t& SeverityMetricFlag(int32_t variable) {
  switch (variable) {
    case kSeverityRut: return ReportOptions.severityAnalysisRutMetric;
    case kSeverityTex: return ReportOptions.severityAnalysisTextureMetric;
    case kSeverityFau: return ReportOptions.severityAnalysisFaultingMetric;
    default: return ReportOptions.severityAnalysisIRIMetric;
  }
}
std::array<double, 6>& SeverityRangesOf(int32_t variable) {
  switch (variable) {
    case kSeverityRut: return SeverityRanges.rut;
    case kSeverityTex: return SeverityRanges.texture;
    case kSeverityFau: return SeverityRanges.faulting;
    default: return SeverityRanges.iri;
  }
}

namespace {

// The mean of slot s over the window of sample j: N samples from j - N/2,
// moved forward to start at sample 0 and back to end at the slot's last
// sample; a slot with fewer than N samples averages all it holds.
bool WindowMean(int s, int32_t j, int32_t n, double& mean) {
  const int32_t count = ChannelSampleCounts[size_t(s)];
  if (count <= 0) return false;
  int32_t start = std::max(j - n / 2, 0);
  // With 100 samples and N = 10, sample 2 averages 0 to 9, sample 50 averages 45 to 54 and sample
  // 98 averages 90 to 99. An index past the end of a shorter slot gets that slot's last N samples.
  if (start + n > count) start = std::max(count - n, 0);
  const int32_t end = std::min(start + n, count);
  const ChannelSamples& v = ChannelValues[size_t(s)];
  double sum = 0;
  for (int32_t k = start; k < end; ++k) sum += v[size_t(k)];
  mean = sum / double(end - start);
  return true;
}

// The slot holding a kind, -1 when no slot holds it.
int SlotOf(int32_t kind) {
  for (int s = 0; s < kSeveritySlots; ++s)
    if (SeverityChannels.kinds[size_t(s)] == kind) return s;
  return -1;
}

struct VariableSetup {
  std::array<double, 6> ranges{};
  double lineFactor = 1.0;  // applied to a line's value with the metric flag
  bool metric = false;
  int a = -1, b = -1, c = -1;
  bool faulting = false;
};

VariableSetup SetupFor(int32_t variable) {
  VariableSetup v;
  // This is a copy, so the metric conversion below leaves the stored ranges as typed.
  v.ranges = SeverityRangesOf(variable);
  v.metric = SeverityMetricFlag(variable) != 0;
  double rangeFactor = 1.0;
  switch (variable) {
    case kSeverityRut:
      rangeFactor = 1.0 / 25.4;
      v.lineFactor = 25.4;
      v.a = SlotOf(kChannelRutLwp), v.b = SlotOf(kChannelRutRwp), v.c = SlotOf(kChannelRutCen);
      break;
    case kSeverityTex:
      rangeFactor = 1.0 / 25.4;
      v.lineFactor = 25.4;
      v.a = SlotOf(kChannelTextureLwp), v.b = SlotOf(kChannelTextureRwp), v.c = SlotOf(kChannelTextureCen);
      break;
    case kSeverityFau:
      rangeFactor = 1.0 / 25.4;
      v.lineFactor = 25.4;
      v.a = SlotOf(kChannelFaultingRwp);
      v.faulting = v.a >= 0;
      break;
    default:
      rangeFactor = 63.36;
      v.lineFactor = double(0.015782828f);
      v.a = SlotOf(kChannelIriLwp), v.b = SlotOf(kChannelIriRwp), v.c = SlotOf(kChannelHri);
      break;
  }
  // Metric ranges are brought to the unit of the samples, while lineFactor takes a line's value
  // back to metric. An IRI limit of 2.0 becomes 126.72, and a rut limit of 12.7 becomes 0.5.
  if (v.metric)
    for (double& r : v.ranges) r = variable == kSeverityIri ? r * rangeFactor : r / 25.4;
  return v;
}

// Low 0, Medium 1, High 2, or -1.
int ClassOf(const VariableSetup& v, int32_t j, double& mean) {
  // Low is tried on all three channels before Medium, so one channel in the Low range decides the
  // class even if another lies in High. Both limits are inclusive: with Low 0 to 95 and Medium 95
  // to 170, a mean of 95 is Low. A mean in a gap between ranges gets no class.
  for (int k = 0; k < 3; ++k)
    if (SeverityWindowMatch(v.a, v.b, v.c, v.ranges[size_t(2 * k)], v.ranges[size_t(2 * k + 1)], j, mean) == 1)
      return k;
  return -1;
}

void AppendLine(const SeverityLine& line, int32_t record) {
  if (int32_t(SeverityLines.size()) < kSeverityLineCapacity) {
    SeverityLines.push_back(line);
    return;
  }
  // The line is dropped, but its length still reaches the totals because makeLine returns it
  // either way.
  SeverityOverflow = 1;
  if (SeverityUpdateRecords() != 0) WarnSeverityMemoryFull(record);
}

int32_t& ShareField(RoadSectionRecord& r, int32_t variable, int k) {
  switch (variable) {
    case kSeverityRut: return k == 0 ? r.RutLow : k == 1 ? r.RutMed : r.RutHigh;
    case kSeverityTex: return k == 0 ? r.TexLow : k == 1 ? r.TexMed : r.TexHigh;
    case kSeverityFau: return k == 0 ? r.FaultLow : k == 1 ? r.FaultMed : r.FaultHigh;
    default: return k == 0 ? r.IriLow : k == 1 ? r.IriMed : r.IriHigh;
  }
}

}  // namespace

int SeverityWindowMatch(int a, int b, int c, double low, double high, int32_t j, double& mean) {
  int32_t& n = SeverityWindowSize();
  // The reference writes through to the option itself, so a window below 1 is stored as 1;
  // WindowMean relies on this for a non-zero divisor.
  if (n < 1) n = 1;
  for (int s : {a, b, c}) {
    if (s < 0 || s >= kChannelSlots) continue;
    double m = 0;
    if (WindowMean(s, j, n, m) && low <= m && m <= high) {
      mean = m;
      return 1;
    }
  }
  return 0;
}

double SeverityLinePositions(int32_t s, int32_t e, int32_t record, SeverityLine& line) {
  line.fromMilepoint = line.toMilepoint = 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const bool referencePosts =
      ReportOptions.sensorReportUnchkUseMileDistanceChkUseMPRef != 0 &&
      ReportOptions.sensorReportStartEndDistanceColumnsCheckBox == 0;
  // Inches become miles here: 63360 inches give 1.0.
  auto milepointAt = [&](int32_t inches) {
    ComputeMilepointAtDistance(double(inches) / 12.0 / 5280.0, record, 0);
    return float(referencePosts ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2);
  };
  if (DistanceBetweenImages(r.StartImage, s) == 1) return 0;
  // Copied at once, because the second distance lookup overwrites the shared result. If that
  // lookup fails, the line keeps its start milepoint and counts with length 0.
  const int32_t toStart = SetLookupResults.DistanceResult;
  line.fromMilepoint = milepointAt(toStart);
  if (DistanceBetweenImages(r.StartImage, e) == 1) return 0;
  const int32_t toEnd = SetLookupResults.DistanceResult;
  line.toMilepoint = milepointAt(toEnd);
  return double(toEnd) - double(toStart);
}

int ClassifySeverityRecord(int32_t a, int32_t b, int32_t record) {
  RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
  SeverityTotalValues& t = SeverityTotals;
  t.record.fill(0);
  t.recordSamples = 0;
  const VariableSetup v = SetupFor(SeverityVariable);

  struct Run {
    int cls = -1;
    int32_t start = 0;
    double sum = 0;
    int32_t n = 0;
  } run;
  auto makeLine = [&](int cls, int32_t start, int32_t end, double value) {
    SeverityLine line;
    line.set = CurrentSet;
    line.startImage = start;
    line.endImage = end;
    const float shown = float(v.metric ? value * v.lineFactor : value);
    (cls == 0 ? line.low : cls == 1 ? line.medium : line.high) = shown;
    const double length = SeverityLinePositions(start, end, record, line);
    AppendLine(line, record);
    return length;
  };
  // A run ends at the image of the sample that breaks it, so neighbouring runs meet without a gap:
  // Low at images 10 to 12 followed by Medium at 13 gives a Low line from 10 to 13. The value
  // shown is the mean of the window means.
  auto closeRun = [&](int32_t end) {
    if (run.cls < 0) return;
    t.record[size_t(run.cls)] += makeLine(run.cls, run.start, end, run.sum / run.n);
    run.cls = -1;
  };

  const int32_t ref = SeverityChannels.reference;
  const int32_t count = ref >= 0 ? SeverityChannels.referenceCount : 0;
  int32_t j = 0;
  if (count > 0 && SeverityChannels.referenceRises) {
    // Rising images: the record's first sample by binary search, and the
    // scan ends at the first sample past the record.
    const int32_t* first = ChannelImageNumbers[size_t(ref)].data();
    j = int32_t(std::lower_bound(first, first + count, a) - first);
  }
  for (; j < count; ++j) {
    const int32_t image = ChannelImageNumbers[size_t(ref)][size_t(j)];
    if (image < a || image > b) {
      // Without rising images later samples may still fall inside the record, so the scan goes on
      // to the end.
      if (image > b && SeverityChannels.referenceRises) break;
      continue;
    }
    ++t.recordSamples;
    double mean = 0;
    const int cls = ClassOf(v, j, mean);
    // Faulting builds no runs: each classified sample becomes its own line and adds 1, not a
    // length, to its class.
    if (v.faulting) {
      if (cls < 0) continue;
      makeLine(cls, image, image, mean);
      t.record[size_t(cls)] += 1;
      continue;
    }
    if (cls >= 0 && cls == run.cls) {
      run.sum += mean;
      ++run.n;
      continue;
    }
    closeRun(image);
    if (cls >= 0) run = Run{cls, image, mean, 1};
  }
  // The last run has no following sample to end it, so it reaches to the end of the range.
  closeRun(b);

  double length = 0;
  // The whole record uses its stored length; a part of it is measured, with 1.0 standing in when
  // the lookup fails.
  if (a == rec.StartImage && b == rec.EndImage) length = rec.Svy;
  else length = DistanceBetweenImages(a, b) == 1 ? 1.0 : double(SetLookupResults.DistanceResult);
  for (int k = 0; k < 3; ++k) t.total[size_t(k)] += t.record[size_t(k)];
  t.totalLength += SeverityVariable == kSeverityFau ? double(t.recordSamples) : length;

  if (SeverityUpdateRecords() != 0) {
    if (SeverityVariable == kSeverityFau) {
      // Shares are in hundredths of a percent, cut to whole numbers: 1 of 3 samples gives 3333. A
      // record without samples gets zeros.
      for (int k = 0; k < 3; ++k)
        ShareField(rec, kSeverityFau, k) =
            t.recordSamples > 0 ? int32_t(t.record[size_t(k)] / t.recordSamples * 10000.0) : 0;
    } else if (length > 0) {
      // With a length of 0 or less this is skipped and the old shares stay.
      for (int k = 0; k < 3; ++k)
        ShareField(rec, SeverityVariable, k) = int32_t(t.record[size_t(k)] / length * 10000.0);
    }
    RoadSectionsChanged = 1;
  }
  return 0;
}

void WarnSeverityMemoryFull(int32_t record) {
  // The count keeps rising after the third warning, which silences the later ones; the logged
  // record number starts at 1.
  if (SeverityMemoryFullCount < 3)
    AppendErrorLog(Format("WARNING. Sensor Severity Memory Full in DB Rec %d", record + 1));
  ++SeverityMemoryFullCount;
}

}  // namespace kv
