// The distress analysis: the rated features of the distress table summed
// into the distress blocks of the marked road-section records.
//
// For every marked record (or every sample that lies in it) the features of
// the record's set that touch its image range add, per type and severity, to
// the record's extents; the extents become densities, the densities deduct
// points through the PCI deduct-point table, and the record gets its "PCI".
// All of it is plain logic over the distress table, the samples table, the
// deduct-point table and the image-distance lookup of the current set.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "roaddb/record.h"
#include "tables/services.h"

#include <array>
#include <vector>

#include <cstdint>

namespace kv {

struct DistressRecord;
struct RoadSectionRecord;

// "Use Samples Only": analyse the samples inside each record instead of
// the whole record (the options-file setting).
extern int32_t& UseSamplesOnly;

// The blocks of the marked records CurrentRecord..SelectionEndRecord: 0.
// A log file that cannot be opened stops the run with its message and
// leaves that record and those after it as they were: 1 when no record
// was changed, 2 when records before it were.
int RunDistressAnalysis();

// Adds to the extents of record `record` the features of its set that touch
// images first..last. The area limit of the range (square inches) caps an
// area feature. 0, or 1 when the log file could not be opened (then nothing
// is added).
int ComputeDistressSample(int32_t record, int32_t first, int32_t last);
// The area limit that ComputeDistressSample uses (square inches): set by
// the run for each record or sample.
extern double DistressAreaLimit;

// The length in inches of the part of feature images s..e (record d) that
// lies in images a..b of the current set, or -1 when none does or a distance
// cannot be found.
double FeatureOverlapLength(int32_t a, int32_t b, int32_t s, int32_t e, const DistressRecord& d);

// The steps after the extents; each 0. The densities use the setting
// UseSamplesOnly for the length of the record.
int ComputeDistressDensities(RoadSectionRecord& r);
int ComputeDistressDeductPoints(RoadSectionRecord& r);
// The rows of the PCI deduct-point table per feature (0..49), in table
// order; pointers into the table, so valid until the table changes.
struct PciDeductIndex {
  size_t size = 0;  // rows of the table indexed
  std::array<std::vector<const PciDeductRecord*>, kDistressTypeCount> rows;
  // The points byte of each feature, severity 0..3 and whole density 0..255.
  std::array<std::array<std::array<uint8_t, 256>, 4>, kDistressTypeCount> points{};
};
PciDeductIndex IndexPciDeductRows(const std::vector<PciDeductRecord>& table);
double DeductPointsFromIndex(const PciDeductIndex& index, double density, int f, int severity);
int ComputeDistressDeductPoints(RoadSectionRecord& r, const PciDeductIndex& index);
int SetRecordPci(RoadSectionRecord& r);
// The density of a raw percentage as the 8-bit field keeps it: raw + 0.5
// truncated, a positive raw below one half becoming 1, held to 0..100.
uint8_t DensityPercent(double raw);

// The deduct points of a density of type f at severity s (0 low .. 3
// severe; any other value reads the low column) from the PCI deduct-point
// table: only the feature's rows count, in table order; below its first row
// from density 0 with 0 points, above its last row that row's points; 0 for
// a density not above 0 or a table of fewer than two rows.
double InterpolateDeductPoints(double density, int f, int severity);

// The dialog UPDATE_DB_DISTRESS ("Use Samples Only").
const DialogTemplate& UpdateDbDistressTemplate();
bool UpdateDbDistressDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
inline constexpr int kUseSamplesOnlyCheck = 1683;

}  // namespace kv
