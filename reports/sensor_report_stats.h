// The statistics of one report interval of one sensor channel: the mean of
// the samples whose image lies in the interval, their minimum, maximum and
// standard deviation, the shares in the Low, Medium and High bands and the
// number counted, with the event-key, speed and validity exclusions. When
// no sample lies in the interval the nearest one stands in for it; the
// heading comes from the set's heading table instead of the slot.
//
// The computation works on a channel and lookups handed to it, so that it
// runs without loaded set data; ComputeReportIntervalValues(slot, ...) is
// the form the report calls, over the channel slots and the tables of the
// current set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace kv {

// Statistic kinds.
enum ReportStatKind : int {
  kStatIri = 0,
  kStatRut = 1,
  kStatTexture = 2,
  kStatFaulting = 3,
  kStatRqi = 4,
  kStatHeading = 5,
  kStatGrade = 6,
  kStatCrossSlope = 7,
  kStatFaultingPair = 8,
};

// One channel: image numbers and values side by side. sorted: the images
// never fall from one sample to the next, so that the samples of an
// interval are found by bisection (IsChannelSorted).
struct ReportChannelView {
  const int32_t* images = nullptr;
  const float* values = nullptr;
  int32_t count = 0;
  bool sorted = false;
};
bool IsChannelSorted(const int32_t* images, int32_t count);

// One heading table entry, as the set's heading file holds it.
struct ReportHeadingPoint {
  int32_t image = 0;
  float heading = 0.0f;
};

// What an interval is computed with.
struct ReportIntervalContext {
  // Low from, Low to, Medium from, Medium to, High from, High to of IRI,
  // rut, texture, faulting and RQI, in that order.
  std::array<double, 30> bands{};
  // Event keys F1..F12: the exclusion flag of each variable (word 0 IRI,
  // 1 rut, 2 faulting, 3 texture, 4 RQI); minSpeed: per variable, 0 none.
  std::array<std::array<int32_t, 5>, 12> keyExclusions{};
  std::array<int32_t, 5> minSpeed{};
  bool dunmark = false;  // the set's raw records carry the speed
  double faultingMin = 0.0, faultingMax = 0.0;  // inches
  // The event keys active at an image (0 = F1 ... 11 = F12) into keys;
  // the number of them (0 or less: none).
  std::function<int(int32_t image, std::array<int32_t, 12>& keys)> keysAt;
  // 0 with the vehicle speed at the image, else no speed known.
  std::function<int(int32_t image, float& speed)> speedAt;
  // Not 1 with the heading at the image; 1 when there is none.
  std::function<int(int32_t image, float& heading)> headingAt;
  // True for an image where the IRI index holds no IRI of its own: a
  // section without valid roughness, where the index repeats the last
  // value it computed. The IRI and HRI samples there are left out.
  std::function<bool(int32_t image)> noIriAt;
  // The heading table of the set, and whether its images rise.
  const ReportHeadingPoint* headings = nullptr;
  int32_t headingCount = 0;
  bool headingsSorted = false;
};

// The results besides the returned mean; total and the band counts carry
// over from call to call while the keep flag is 1.
struct IntervalStatisticsValues {
  double minimum = 0.0, maximum = 0.0, stdDev = 0.0;
  double lowPercent = 0.0, mediumPercent = 0.0, highPercent = 0.0;
  double total = 0.0, lowCount = 0.0, mediumCount = 0.0, highCount = 0.0;
  float keptCount = 0.0f;
  // The mean comes from a sample: one of the interval's, or the nearest one
  // when none lay in it. False when every sample of the interval was left
  // out or there was none to take: the mean is then no measured value.
  bool valueFound = false;
};
extern IntervalStatisticsValues IntervalStatistics;

// The mean of the interval from..to (both included) of the channel, with
// the other results in stats. keep 0 starts the total and the band counts
// afresh; pair 1 pairs each rut or faulting sample with the sample of the
// same index in second.
double ComputeReportIntervalValues(const ReportChannelView& channel, int32_t from, int32_t to, int kind, int keep,
                                   int pair, const ReportChannelView* second, const ReportIntervalContext& ctx,
                                   IntervalStatisticsValues& stats);

// The context of the current set and the settings: the report's bands,
// FunctionKeyExclusions, the van's layout, the faulting limits, the event
// key, speed and heading lookups and HeadingTable.
ReportIntervalContext CurrentReportIntervalContext();
// The context that ComputeReportIntervalValues(slot, ...) uses, made anew
// by RefreshReportIntervalContext (the report does it for every set it
// loads, after its exclusions are set).
extern ReportIntervalContext ReportContext;
void RefreshReportIntervalContext();
// The same computation over channel slot `slot` (and `second`) of the
// current set, into IntervalStatistics. The slot's sorted flag comes from
// ReportSlotSorted.
double ComputeReportIntervalValues(int slot, int32_t from, int32_t to, int kind, int keep, int pair, int second);
// Whether each channel slot's images rise; the report sets it after loading
// a slot (an unsorted slot is walked whole).
extern std::array<bool, 22> ReportSlotSorted;

}  // namespace kv
