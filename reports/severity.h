// The severity analysis: the sensor samples of each road-section record cut
// into runs of Low, Medium and High severity of one variable (IRI, rutting,
// texture or faulting), each run one line of SeverityLines, with the class
// lengths added up per record and over the analysis and, on request,
// written into the record's share fields.
//
// The samples are those of the severity channels: slots 0 to 3 of the
// channel slots (sensors/channels.h), loaded for the current set by the run
// (reports/severity_run.h). The selection (channels, metric flags,
// update-records flag, averaging window) lives in ReportOptions and the
// ranges in SeverityRanges (reports/settings.h), both kept in the options
// file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

enum SeverityVariableKind : int32_t { kSeverityIri = 0, kSeverityRut = 1, kSeverityTex = 2, kSeverityFau = 3 };
// The variable of the analysis started last.
extern int32_t SeverityVariable;

struct SeverityLine {
  int32_t set = 0;
  int32_t startImage = 0;
  int32_t endImage = 0;
  float fromMilepoint = 0;  // kilometres with the road-section metric option
  float toMilepoint = 0;
  float low = 0, medium = 0, high = 0;  // the mean of the run under its class, 0 in the other two
};
inline constexpr int32_t kSeverityLineCapacity = 13999;
// At most kSeverityLineCapacity lines, in order of creation.
extern std::vector<SeverityLine> SeverityLines;

struct SeverityTotalValues {
  // The record being classified: class sums (inches, or fault counts) and its samples.
  std::array<double, 3> record{};
  int32_t recordSamples = 0;
  // Over the analysis: class totals and the total length (inches, or fault samples).
  std::array<double, 3> total{};
  double totalLength = 0;
};
extern SeverityTotalValues SeverityTotals;
// Set when a line was dropped because the table was full.
extern int32_t SeverityOverflow;
// Memory-full warnings written to the error log since the last menu start.
extern int32_t SeverityMemoryFullCount;

// The severity channel slots (slots 0 to 3 of the channel slots).
inline constexpr int kSeveritySlots = 4;
struct SeverityChannelValues {
  int32_t slotCount = 0;
  std::array<int32_t, 16> kinds{};  // SensorChannelKind per slot, -1 empty
  int32_t reference = -1;           // the first loaded slot holding a sample
  int32_t referenceCount = 0;
  bool referenceRises = true;       // its image numbers never fall
};
extern SeverityChannelValues SeverityChannels;
// Empties the slots' bookkeeping (not the slots' samples).
void ClearSeverityChannels();
// After the slots 0..slotCount-1 are filled: the reference channel, its count
// and whether its images rise (slotCount 0 when no slot holds a sample).
void FindSeverityReference();

// The selection's view of ReportOptions.
int32_t& SeverityWindowSize();      // N, the averaging window in samples
int32_t& SeverityUpdateRecords();
int32_t& SeverityMetricFlag(int32_t variable);
// The variable's six ranges in their stored order (as typed).
std::array<double, 6>& SeverityRangesOf(int32_t variable);

// 1 with the window mean of the first of the channels (slots, -1 none) whose
// mean lies in low..high, else 0.
int SeverityWindowMatch(int a, int b, int c, double low, double high, int32_t j, double& mean);
// Fills the line's milepoints from the record's image distances; the length
// of the line in inches (0 when a lookup failed).
double SeverityLinePositions(int32_t s, int32_t e, int32_t record, SeverityLine& line);
// Classifies the record's samples in a..b: appends its lines, adds to
// SeverityTotals and, with the update-records flag, writes its shares.
int ClassifySeverityRecord(int32_t a, int32_t b, int32_t record);
// The memory-full warning of a record, at most three per analysis.
void WarnSeverityMemoryFull(int32_t record);

}  // namespace kv
