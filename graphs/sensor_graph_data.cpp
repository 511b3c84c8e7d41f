// The sensor graph's series from the index files and the chart data of a
// page of road.
#include "graphs/sensor_graph.h"

#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/location_status.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kv {

// Turns the current set's index files into the values, labels and titles of one chart page.
// BuildSensorGraphSeries has to run first: it loads the chosen series into channel slots and fixes
// their number. BuildSensorGraphData can then run for page after page. Its first series finds the
// sample range and the point count, and the others are laid on those points by sample index or by
// image number. The state between the two is kept in SensorGraphSlots and SensorGraphData, so
// nothing may change the slot count while a page is being filled.
SensorGraphSlotValues SensorGraphSlots;
SensorGraphArrays SensorGraphData;
int32_t GraphStartImage = 0;
int32_t GraphEndImage = 0;
int32_t GraphLastImage = 0;

namespace {

// One selectable series. The member pointers name its switch and its metric flag, so a row reads
// GraphOptions as they stand at the moment of loading.
struct SeriesRow {
  int32_t kind;
  int32_t GraphSettings::*show;
  int32_t GraphSettings::*metric;  // nullptr: never metric
  const char* us;
  const char* si;
  std::function<int(int32_t set, int slot)> load;
};

// Row order decides which slot a series gets and which ones are left out once four are loaded. It
// must agree with the order of the kind lists in BuildSensorGraphData: there the series are
// numbered in list order, and slot 0 is passed as the reference of the first series.
const std::vector<SeriesRow>& Catalogue() {
  using G = GraphSettings;
  static const std::vector<SeriesRow> rows = {
      {kGraphIriLwp, &G::graphOptionsIRILWP, &G::graphOptionsIRILWPMetric, "IRI LWP(i/m)", "IRI LWP(m/k)",
       RetrieveIriLwpFile},
      {kGraphIriRwp, &G::graphOptionsIRIRWP, &G::graphOptionsIRIRWPMetric, "IRI RWP(i/m)", "IRI RWP(m/k)",
       RetrieveIriRwpFile},
      {kGraphHri, &G::graphOptionsHRI, &G::graphOptionsHRIMetric, "HRI(i/m)", "HRI(m/k)", RetrieveHriFile},
      {kGraphRutLwp, &G::graphOptionsRuttingLWP, &G::graphOptionsRuttingLWPMetric, "Rut LWP(in)", "Rut LWP(mm)",
       [](int32_t set, int slot) { return RetrieveRutIndexFile(set, slot, 0, "Rutting LWP"); }},
      {kGraphRutRwp, &G::graphOptionsRuttingRWP, &G::graphOptionsRuttingRWPMetric, "Rut RWP(in)", "Rut RWP(mm)",
       [](int32_t set, int slot) { return RetrieveRutIndexFile(set, slot, 1, "Rutting RWP"); }},
      {kGraphRutCen, &G::graphOptionsRuttingCEN, &G::graphOptionsRuttingCENMetric, "Rut CEN(in)", "Rut CEN(mm)",
       [](int32_t set, int slot) { return RetrieveRutIndexFile(set, slot, 2, "Rutting Center"); }},
      {kGraphTextureLwp, &G::graphOptionsTextureLWP, &G::graphOptionsTextureLWPMetric, "Tex LWP(in)", "Tex LWP(mm)",
       [](int32_t set, int slot) { return RetrieveTextureIndexFile(set, slot, 0); }},
      {kGraphTextureRwp, &G::graphOptionsTextureRWP, &G::graphOptionsTextureRWPMetric, "Tex RWP(in)", "Tex RWP(mm)",
       [](int32_t set, int slot) { return RetrieveTextureIndexFile(set, slot, 1); }},
      {kGraphTextureCen, &G::graphOptionsTextureCEN, &G::graphOptionsTextureCENMetric, "Tex CEN(in)", "Tex CEN(mm)",
       [](int32_t set, int slot) { return RetrieveTextureIndexFile(set, slot, 2); }},
      {kGraphRqiLwp, &G::graphOptionsRQILWP, nullptr, "RQI LWP", "RQI LWP", RetrieveRqiLwp},
      {kGraphRqiRwp, &G::graphOptionsRQIRWP, nullptr, "RQI RWP", "RQI RWP", RetrieveRqiRwp},
      {kGraphFaultsLwp, &G::graphOptionsFaultsLWP, &G::graphOptionsFaultsLWPMetric, "Fau LWP(in)", "Fau LWP(mm)",
       [](int32_t set, int slot) { return RetrieveFaultIndexFile(set, slot, 0); }},
      {kGraphFaultsRwp, &G::graphOptionsFaultsRWP, &G::graphOptionsFaultsRWPMetric, "Fau RWP(in)", "Fau RWP(mm)",
       [](int32_t set, int slot) { return RetrieveFaultIndexFile(set, slot, 1); }},
      {kGraphFaultsCen, &G::graphOptionsFaultsCEN, &G::graphOptionsFaultsCENMetric, "Fau CEN(in)", "Fau CEN(mm)",
       [](int32_t set, int slot) { return RetrieveFaultIndexFile(set, slot, 2); }},
      {kGraphFaulting, &G::graphOptionsFaulting, &G::graphOptionsFaultingMetric, "Faulting(in)", "Faulting(mm)",
       [](int32_t set, int slot) { return RetrieveFaultIndexFile(set, slot, 3); }},
      {kGraphHeading, &G::graphOptionsHeading, nullptr, "Heading(dg)", "Heading(dg)",
       [](int32_t set, int slot) { return RetrieveGyroIndexFile(set, slot, 1, 0, 0, 0); }},
      {kGraphGrade, &G::graphOptionsGrade, nullptr, "Grade (%)", "Grade (%)",
       [](int32_t set, int slot) { return RetrieveGyroIndexFile(set, slot, 0, 0, 0, 1); }},
      {kGraphCrossSlope, &G::graphOptionsCrossSlope, nullptr, "Cross-Slope(dg)", "Cross-Slope(dg)",
       [](int32_t set, int slot) { return RetrieveGyroIndexFile(set, slot, 0, 0, 1, 0); }},
  };
  return rows;
}

// These three tests rely on the enum codes of a group being consecutive, here 9 to 12. A new kind
// placed between them would join the group.
bool IsFaulting(int32_t kind) { return kind >= kGraphFaultsLwp && kind <= kGraphFaulting; }
bool IsGyro(int32_t kind) { return kind >= kGraphHeading && kind <= kGraphCrossSlope; }
bool IsTexture(int32_t kind) { return kind >= kGraphTextureLwp && kind <= kGraphTextureCen; }

double MetricFactor(int32_t kind) {
  switch (kind) {
    case kGraphIriLwp:
    case kGraphIriRwp:
    case kGraphHri: return kGraphIriMetric;
    case kGraphRqiLwp:
    case kGraphRqiRwp:
    case kGraphHeading:
    case kGraphGrade:
    case kGraphCrossSlope: return 1.0;
    default: return 25.4;
  }
}

// Loads one catalogue row into the next slot.
void LoadRow(const SeriesRow& row, bool asReference) {
  SensorGraphSlotValues& g = SensorGraphSlots;
  // The next slot is the current count, so the callers check for room before the call.
  const int slot = g.count;
  row.load(CurrentSet, slot);
  g.kind[size_t(slot)] = row.kind;
  g.metric[size_t(slot)] = row.metric ? GraphOptions.*row.metric : 0;
  g.label[size_t(slot)] = FitText(g.metric[size_t(slot)] ? row.si : row.us, 20);
  // Slots are counted even when they are empty, but only one with samples may become the
  // reference, since page ranges are looked up in it.
  if (asReference && ChannelSampleCounts[size_t(slot)] > 0) g.referenceSlot = slot;
  ++g.count;
}

int32_t ChannelCount(int slot) {
  return slot >= 0 && slot < kChannelSlots ? std::clamp(ChannelSampleCounts[size_t(slot)], 0, kChannelCapacity) : 0;
}

// Points are interleaved by series: with 3 series, series 1 at point 2 is y[1 + 2 * 3] = y[7]. The
// stride is the slot count, so values written under another count would be read from the wrong
// places.
double& YAt(int series, int point) {
  const int count = std::max(SensorGraphSlots.count, 1);
  return SensorGraphData.y[size_t(series + point * count)];
}

bool SensorGraphDataMetric(int slot) { return slot >= 0 && slot < kGraphSlots && SensorGraphSlots.metric[size_t(slot)] != 0; }

// Looks only below the count, so a kind left behind by a dropped hidden reference is not found.
int SlotOfKind(int32_t kind) {
  for (int s = 0; s < SensorGraphSlots.count && s < kGraphSlots; ++s)
    if (SensorGraphSlots.kind[size_t(s)] == kind) return s;
  return -1;
}

// The walk shared by the matched and held fills: each sample of the slot's
// range goes to the first page point whose reference image is not below
// the sample's image. held: the points passed that still hold 0 take the
// held value.
int FillMatchedWalk(int referenceSlot, int series, double factor, int32_t firstImage, int32_t lastImage, int slot,
                    double* held, bool scaleHeld) {
  double v = 0;
  int32_t from = 0, to = 0;
  // Both ends are looked up in the sample's own slot, whose indexes need not match those of the
  // reference slot.
  if (FindChannelSampleAfterImage(firstImage, 0, slot, v, from) != 0) return 1;
  if (FindChannelSampleAfterImage(lastImage, from, slot, v, to) != 0) return 1;
  const int points = SensorGraphSlots.points;
  const int32_t refStart = SensorGraphData.rangeStart;
  const int32_t refCount = ChannelCount(referenceSlot);
  const bool metric = SensorGraphDataMetric(slot);
  const int32_t count = ChannelCount(slot);
  // The point index only moves forward, so both slots must run in rising image order. With
  // reference images 100, 101, 102, 103 and samples 1.5 at image 100 and 2.0 at 103, points 0 and
  // 3 get the samples. Points 1 and 2 stay 0 in a matched fill and take 1.5 in a held one.
  int g = 0;
  for (int32_t k = std::max(from, 0); k < to && k < count; ++k) {
    const int32_t image = ChannelImageNumbers[size_t(slot)][size_t(k)];
    while (g < points) {
      const int32_t at = refStart + g;
      // Points past the reference slot's samples never match, so the walk runs on to the last
      // point and ends there.
      if (at >= 0 && at < refCount && ChannelImageNumbers[size_t(referenceSlot)][size_t(at)] >= image) break;
      if (held && YAt(series, g) == 0.0) YAt(series, g) = (scaleHeld && metric) ? *held * factor : *held;
      ++g;
    }
    if (g >= points) break;
    const double value = ChannelValues[size_t(slot)][size_t(k)];
    // A second sample falling on the same point replaces the first.
    YAt(series, g) = metric ? value * factor : value;
    // Held unscaled, because the factor is applied when the value is used. It outlives the call,
    // so the next page starts with the last value of this one.
    if (held) *held = value;
  }
  return 0;
}

}  // namespace

int BuildSensorGraphSeries() {
  SensorGraphSlotValues& g = SensorGraphSlots;
  if (CurrentSet <= 0) {
    ShowMessage(MainWindowHandle, "ERROR. Invalid Set Number.");
    return 1;
  }
  // Clears the labels, the counts and the reference of the previous choice; the held values in
  // SensorGraphData stay.
  g = SensorGraphSlotValues{};
  const auto& rows = Catalogue();
  for (const SeriesRow& row : rows)
    if (!IsFaulting(row.kind) && !IsGyro(row.kind) && g.count < kGraphSlots && GraphOptions.*row.show)
      LoadRow(row, true);
  // Faulting samples are placed by the images of another series. When none was chosen, the rut
  // centre is loaded into slot 0 to supply those positions, and FillFirstGraphSeries draws it as
  // zeros.
  if (g.count == 0) {
    RetrieveRutIndexFile(CurrentSet, 0, 2, "Rutting Center");
    g.kind[0] = kGraphRutCen;
    g.label[0] = "  ";
    g.metric[0] = 0;
    g.hiddenReference = 1;
    g.referenceSlot = 0;
    g.count = 1;
  }
  // With the hidden reference in slot 0, three of the four faulting series still fit.
  for (const SeriesRow& row : rows)
    if (IsFaulting(row.kind) && g.count < kGraphSlots && GraphOptions.*row.show) {
      LoadRow(row, false);
      ++g.faultingCount;
    }
  // No faulting series came in, so the hidden reference is dropped and the gyro series start at
  // slot 0, where the first one finds its own range.
  if (g.count == 1 && g.hiddenReference == 1) {
    g.count = 0;
    g.hiddenReference = 0;
  }
  for (const SeriesRow& row : rows)
    if (IsGyro(row.kind) && g.count < kGraphSlots && GraphOptions.*row.show) LoadRow(row, true);
  // A reference slot below 0 means that no loaded series able to give the page its range had
  // samples.
  if (g.count == 0 || (g.count == 1 && g.hiddenReference == 1) || g.referenceSlot < 0) return 1;
  g.points = kGraphMaxPoints;
  return 0;
}

// Two samples in a row must lie above the image, so a single stray number does not end the search,
// and the slot's last sample can never be the hit. With images 10, 20, 30, 40 and image 20, the
// hit is sample 2 and the index returned is 1. Image 30 finds nothing, because 40 has no
// successor.
int FindChannelSampleAfterImage(int32_t image, int32_t hint, int slot, double& value, int32_t& index) {
  const int32_t n = ChannelCount(slot);
  if (n == 0) return 1;
  const auto& images = ChannelImageNumbers[size_t(slot)];
  auto scan = [&](int32_t from) -> int32_t {
    for (int32_t i = from; i < n - 1; ++i)
      if (images[size_t(i)] > image && images[size_t(i + 1)] > image) return i;
    return -1;
  };
  const int32_t start = std::clamp(hint - 2, 0, n);
  int32_t i = scan(start);
  if (i < 0) return 1;
  // A hit on the very first sample scanned may have earlier ones before it, so the search is
  // repeated from the start. A hit at sample 0 means the image lies before the slot's data and
  // counts as not found, which keeps the returned index at 0 or above.
  if (i == start) {
    i = scan(0);
    if (i <= 0) return 1;
  }
  value = ChannelValues[size_t(slot)][size_t(i)];
  index = i - 1;
  return 0;
}

// Sets the range and the point count that the other fills depend on, so it has to run before them.
int FillFirstGraphSeries(int slot, int series, double factor, int32_t firstImage, int32_t lastImage) {
  const int ref = SensorGraphSlots.referenceSlot;
  const bool own = ChannelCount(slot) > 0;
  double v = 0;
  int32_t start = 0, end = 0;
  bool found = own && FindChannelSampleAfterImage(firstImage, 0, slot, v, start) == 0;
  bool fromOwn = found;
  // Without a start in its own samples the series borrows the range of the reference slot and is
  // drawn as zeros, leaving the page usable for the others.
  if (!found) found = FindChannelSampleAfterImage(firstImage, 0, ref, v, start) == 0;
  if (!found) return 1;
  const int endSlot = fromOwn ? slot : ref;
  if (FindChannelSampleAfterImage(lastImage, start, endSlot, v, end) != 0) return 1;
  SensorGraphData.rangeStart = start;
  SensorGraphData.rangeEnd = end;
  // The end sample is not included: a start of 120 and an end of 350 give 230 points. A longer
  // range is cut off after 2000 points.
  SensorGraphSlots.points = std::clamp(end - start, 1, kGraphMaxPoints);
  const bool hidden = SensorGraphSlots.hiddenReference == 1 && slot == 0;
  const int32_t count = ChannelCount(slot);
  for (int i = 0; i < SensorGraphSlots.points; ++i) {
    double value = 0.0;
    if (fromOwn && !hidden && start + i < count) {
      value = ChannelValues[size_t(slot)][size_t(start + i)];
      if (SensorGraphDataMetric(slot)) value *= factor;
    }
    YAt(series, i) = value;
  }
  return 0;
}

// Pairs samples by index, not by image, so it suits slots sampled at the same places as the first
// series.
int FillAlignedGraphSeries(int slot, int series, double factor, int32_t startIndex) {
  // A slot shorter than the first series ends where its samples end.
  const int32_t count = ChannelCount(slot);
  for (int i = 0; i < SensorGraphSlots.points; ++i) {
    const int32_t at = startIndex + i;
    double value = 0.0;
    if (at >= 0 && at < count) {
      value = ChannelValues[size_t(slot)][size_t(at)];
      if (SensorGraphDataMetric(slot)) value *= factor;
    }
    YAt(series, i) = value;
  }
  return 0;
}

int FillMatchedGraphSeries(int referenceSlot, int series, double factor, int32_t firstImage, int32_t lastImage,
                           int slot) {
  return FillMatchedWalk(referenceSlot, series, factor, firstImage, lastImage, slot, nullptr, false);
}

int FillHeldGraphSeries(int referenceSlot, int series, int32_t firstImage, int32_t lastImage, int slot) {
  // The slot also indexes the held values, which exist only for the graph slots.
  if (slot < 0 || slot >= kGraphSlots) return 1;
  return FillMatchedWalk(referenceSlot, series, 1.0, firstImage, lastImage, slot,
                         &SensorGraphData.heldGyro[size_t(slot)], false);
}

int FillHeldScaledGraphSeries(int referenceSlot, int series, double factor, int32_t firstImage, int32_t lastImage,
                              int slot) {
  if (slot < 0 || slot >= kGraphSlots) return 1;
  return FillMatchedWalk(referenceSlot, series, factor, firstImage, lastImage, slot,
                         &SensorGraphData.heldTexture[size_t(slot)], true);
}

namespace {

// Miles from the record's start image to an image; 0 with a message when
// the distance cannot be found.
double MilesFromRecordStart(const RoadSectionRecord& rec, int32_t image, int which) {
  // The distance comes in inches: 63360 gives 1 mile.
  if (DistanceBetweenImages(rec.StartImage, image) == 0) return SetLookupResults.DistanceResult / 12.0 / 5280.0;
  FormatTimeCode(rec.StartImage);
  // FormatTimeCode writes to the shared TimeCodeText, so the first code is copied before the
  // second call.
  const std::string startCode = TimeCodeText;
  FormatTimeCode(image);
  const char* fmt = which == 1 ? "ERROR. Cant calculate distance 1 between %s(%ld) and %s(%d) set=%d"
                               : "ERROR. Cant calculate distance 2 between %s(%ld) and %s(%ld) set=%d";
  ShowMessage(MainWindowHandle, Format(fmt, startCode.c_str(), long(rec.StartImage), TimeCodeText.c_str(),
                                       int(image), int(CurrentSet)));
  return 0.0;
}

}  // namespace

int BuildSensorGraphData(int32_t firstImage, int32_t record, int32_t lastImage) {
  SensorGraphSlotValues& g = SensorGraphSlots;
  SensorGraphArrays& d = SensorGraphData;
  // Fills that find no samples write nothing, so the zeros set here are what the chart shows for
  // them.
  d.y.fill(0.0);
  int series = 0;
  int32_t startIndex = 0;
  int firstSlot = -1;
  for (int32_t kind : {kGraphIriLwp, kGraphIriRwp, kGraphHri, kGraphRutLwp, kGraphRutRwp, kGraphRutCen,
                       kGraphTextureLwp, kGraphTextureRwp, kGraphTextureCen, kGraphRqiLwp, kGraphRqiRwp}) {
    const int slot = SlotOfKind(kind);
    if (slot < 0) continue;
    const double factor = MetricFactor(kind);
    if (firstSlot < 0) {
      if (FillFirstGraphSeries(slot, series, factor, firstImage, lastImage) != 0) {
        if (kind == kGraphRqiLwp || kind == kGraphRqiRwp)
          ShowMessage(MainWindowHandle, "ERROR. 16. Cant find data for graph");
        return 1;
      }
      firstSlot = slot;
      startIndex = d.rangeStart;
    } else if (IsTexture(kind) && SetVanOptions.DunmarkLayout == 1) {
      // These texture samples are placed by image number instead of by index, and gaps take the
      // last value.
      FillHeldScaledGraphSeries(0, series, 25.4, firstImage, lastImage, slot);
    } else {
      FillAlignedGraphSeries(slot, series, factor, startIndex);
    }
    ++series;
  }
  // The faulting series stand at the points of a reference series.
  int faultReference = -1;
  // The hidden rut centre is found here too, which is how a choice of faulting series alone gets
  // its positions.
  for (int32_t kind : {kGraphIriLwp, kGraphIriRwp, kGraphHri, kGraphRutLwp, kGraphRutRwp, kGraphRutCen})
    if (faultReference < 0) faultReference = SlotOfKind(kind);
  if (faultReference < 0)
    for (int32_t kind : {kGraphTextureLwp, kGraphTextureRwp, kGraphTextureCen, kGraphRqiLwp, kGraphRqiRwp})
      if (SlotOfKind(kind) >= 0) faultReference = SlotOfKind(kind);
  for (int32_t kind : {kGraphFaultsLwp, kGraphFaultsRwp, kGraphFaultsCen, kGraphFaulting}) {
    const int slot = SlotOfKind(kind);
    if (slot < 0) continue;
    // The matched fill needs the range and point count of an earlier series.
    if (series == 0) {
      ShowMessage(MainWindowHandle, "ERROR. Faulting graph needs another reference variable such as IRI/Rutting/Texture");
      return 1;
    }
    FillMatchedGraphSeries(faultReference, series, 25.4, firstImage, lastImage, slot);
    ++series;
  }
  for (int32_t kind : {kGraphHeading, kGraphGrade, kGraphCrossSlope}) {
    const int slot = SlotOfKind(kind);
    if (slot < 0) continue;
    // As a later series a gyro channel is matched to slot 0 by image; as the first it sets the
    // page range from its own samples.
    if (series > 0) {
      FillHeldGraphSeries(0, series, firstImage, lastImage, slot);
    } else if (FillFirstGraphSeries(slot, series, 1.0, firstImage, lastImage) != 0) {
      return 1;
    }
    ++series;
  }

  // The distance axis: the page's milepoints and length.
  d.axisTitle = " ";
  // Stays 0 without a valid record, and then every label reads 0.
  double feet = 0.0;
  const bool haveRecord = record >= 0 && record < RoadSectionCount;
  if (haveRecord) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
    const double first = MilesFromRecordStart(rec, firstImage, 1);
    const double last = MilesFromRecordStart(rec, lastImage, 2);
    ComputeMilepointAtDistance(first, record, 0);
    // Copied at once, as the call for the page's last image puts its result in the same fields.
    const double a1 = SetLookupResults.Milepoint1, a2 = SetLookupResults.Milepoint2;
    ComputeMilepointAtDistance(last, record, 0);
    const double b1 = SetLookupResults.Milepoint1, b2 = SetLookupResults.Milepoint2;
    // The absolute value keeps the length positive when the last image lies nearer to the record's
    // start.
    feet = std::fabs(last - first) * 5280.0;
    d.axisTitle = MetricUnits ? Format("From:KM %.3lf (%.3lf km)  To:KM %.3lf (%.3lf km) (Distance:%.1lf mt)", a1, a2,
                                       b1, b2, feet * 0.304801)
                              : Format("From:MP %.3lf (%.3lf mi)  To:MP %.3lf (%.3lf mi) (Distance:%.0lf ft)", a1, a2,
                                       b1, b2, feet);
  }
  // The point labels: every fifth (every third past 50 points) of the page.
  const int points = std::clamp(g.points, 0, kGraphMaxPoints);
  // All are cleared, since the previous page may have had labels at other points.
  for (auto& l : d.labels) l.clear();
  // The step is a third or a fifth of the page, not every third or fifth point. For 230 points it
  // is 76, giving labels at 0, 76, 152 and 228; on a page of 528 ft the second reads 174. Fewer
  // than 5 points would give a step of 0 and an endless loop, hence the minimum of 1.
  const int step = std::max(points > 50 ? points / 3 : points / 5, 1);
  for (int p = 0; p < points; p += step) {
    const double at = points > 0 ? p * feet / points : 0.0;
    d.labels[size_t(p)] = FitText(MetricUnits ? Format("%.1lf", at * 0.304801) : Format("%.0lf", at), 10);
  }
  // Has to come before the title is taken, which is read from RecordStatusLine.
  FormatRecordLocationStatus(haveRecord ? record : -1);
  d.title = RecordStatusLine;
  return 0;
}

}  // namespace kv
