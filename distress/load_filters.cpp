// The filters of a distress load: the table window's load filters over
// the distress columns, and what each column accepts.
#include "distress/services.h"
#include "tablewindow/load_filters.h"

#include "shell/hooks.h"
#include "shell/nocase.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"

namespace kv {

// The table window's filters get a pointer to this count, and the record test below passes its
// value, so both must keep using this one variable.
int32_t DistressFilterCount = 0;

namespace {

constexpr double kLoadFiltersMetresPerFoot = 0.304801;

// Handed over as a function, not a stored handle, so the owner is chosen at the time of the call
// and falls back to the main window while DistressWindow is null.
WindowHandle LoadFiltersOwner() { return DistressWindow ? DistressWindow : MainWindowHandle; }

bool IsTimeCodeColumn(int column) { return column == kColStartImage || column == kColEndImage; }

// Built once, on the first call, and shared afterwards. The count goes in as an address, so later
// changes to it are seen without rebuilding.
const TableLoadFilters& DistressLoadFilters() {
  static const TableLoadFilters f = [] {
    TableLoadFilters d;
    d.owner = LoadFiltersOwner;
    d.columns = kDistressColumns;
    d.title = [](int c) { return DistressFieldNames[size_t(c)]; };
    d.timeCode = IsTimeCodeColumn;
    d.count = &DistressFilterCount;
    return d;
  }();
  return f;
}

}  // namespace

int AskDistressFilters() { return AskLoadFilters(DistressLoadFilters()); }

namespace {

// A result of 0 counts as accepted. Name columns use the from text alone; Accepts passes no upper
// bound here.
bool Contains(const std::string& from, std::string_view name) {
  return ContainsNoCase(from, name, int(from.size())) == 0;
}

// Both ends are included, and a from above the to accepts nothing: with 10 and 5 no value fits.
bool Between(double v, const std::string& from, const std::string& to) {
  return ParseDouble(from) <= v && v <= ParseDouble(to);
}

// The value is 64 bits wide so that a difference of two 32-bit image numbers fits; the bounds
// themselves are parsed as 32-bit.
bool BetweenWhole(int64_t v, const std::string& from, const std::string& to) {
  return ParseInt32(from) <= v && v <= ParseInt32(to);
}

bool BetweenTimeCodes(int32_t v, const std::string& from, const std::string& to) {
  return ParseTimeCode(from) <= v && v <= ParseTimeCode(to);
}

// Inches as the list shows them: feet, or metres with the metric option.
double ShownLength(int32_t inches) {
  // 144 inches give 12 feet, or 3.657612 with the metric option. The typed bounds are compared in
  // that unit, so the same numbers select other records once MetricUnits changes.
  double feet = double(inches) / 12.0;
  return MetricUnits ? feet * kLoadFiltersMetresPerFoot : feet;
}

bool Accepts(const DistressRecord& r, int column, const std::string& from, const std::string& to) {
  switch (column) {
    case kColName: return Contains(from, DistressTypeName(r.Type));
    case kColSeverity: return Contains(from, DistressSeverityName(r.Severity));
    case kColLocation: return Contains(from, DistressLocationName(r.Location));
    case kColSeal: return Contains(from, DistressSealName(r.Seal));
    case kColPavement: return Contains(from, PavementTypeName(r.Pavement));
    case kColWidth: return Between(ShownLength(r.Width), from, to);
    case kColLength: return Between(ShownLength(r.Length), from, to);
    case kColSet: return BetweenWhole(r.Set, from, to);
    case kColOperator: return BetweenWhole(r.Operator, from, to);
    case kColStartImage: return BetweenTimeCodes(r.StartImage, from, to);
    case kColEndImage: return BetweenTimeCodes(r.EndImage, from, to);
    case kColStartImDis: return BetweenTimeCodes(r.StartImDis, from, to);
    case kColEndImDis: return BetweenTimeCodes(r.EndImDis, from, to);
    // Both sides are widened before subtracting, since 2147483647 minus -1 would overflow 32 bits.
    case kColDiff: return BetweenWhole(int64_t(r.EndImage) - int64_t(r.StartImage), from, to);
    case kColStartLat: return Between(r.StartLat, from, to);
    case kColStartLon: return Between(r.StartLon, from, to);
    case kColEndLat: return Between(r.EndLat, from, to);
    case kColEndLon: return Between(r.EndLon, from, to);
    case kColStartX: return Between(r.StartX, from, to);
    case kColStartY: return Between(r.StartY, from, to);
    case kColEndX: return Between(r.EndX, from, to);
    case kColEndY: return Between(r.EndY, from, to);
    // A column without a case here never rejects a record.
    default: return true;
  }
}

}  // namespace

int DistressRecordFailsFilters(const DistressRecord& r) {
  return FailsLoadFilters(DistressFilterCount, [&r](int column, const std::string& from, const std::string& to) {
    return Accepts(r, column, from, to);
  });
}

int DistressRecordPassesFilters() { return DistressRecordFailsFilters(DistressStagingRecord); }

}  // namespace kv
