// The text form and the parse of the distress columns.
#include "distress/field_text.h"

#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/settings.h"
#include "viewer/services.h"

#include <cstdint>
#include <cmath>

namespace kv {

// Converts distress fields to text and back, so that cells, exports, prints and imports share one
// form. Formatting picks the text by column; parsing matches names by part of their text, turns
// lengths into inches and recomputes the length when an image changes. The versions that take a
// record number pass the text through DistressFieldText, which has to be set before a parse. A
// changed name or severity can also request a line-scan refresh.
std::string DistressFieldText;
int32_t DistressLinescanRefreshRequested = 0;

namespace {

constexpr double kDistressTextMetresPerFoot = 0.304801;
constexpr double kFieldTextFeetPerMetre = 3.28083;

bool Metric() { return MetricUnits != 0; }

// The whole text occurs, ignoring case, in the name.
bool Matches(std::string_view text, std::string_view name) {
  return ContainsNoCase(text, name, int(text.size())) == 0;
}

// The first name containing the text wins, so the order of the names decides when a short text
// fits several. -1 means none fits.
template <size_t N>
int FirstMatching(std::string_view text, const std::array<const char*, N>& names) {
  for (size_t i = 0; i < N; ++i)
    if (Matches(text, names[i])) return int(i);
  return -1;
}

std::string FeetText(int32_t inches) {
  // Lengths are stored in inches: 126 shows as "10.5" feet, or "3.2" in metres.
  double v = inches / 12.0;
  if (Metric()) v *= kDistressTextMetresPerFoot;
  return Format("%.1lf", v);
}

// A typed or imported value beyond the field's range is held at its end
// (truncated towards zero inside it).
int32_t HeldInt32(double v) {
  // NaN is the only value unequal to itself. It would pass both range tests below and reach the
  // cast, where the result is undefined.
  if (v != v) return 0;
  if (v <= double(INT32_MIN)) return INT32_MIN;
  if (v >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(std::trunc(v));
}

int32_t InchesOf(std::string_view text, double increment) {
  // The increment is in the unit shown, so it is added before the conversion to inches. Typing
  // 10.4 feet gives 124.8 and stores 124.
  const double v = NumberFieldDouble(text) + increment;
  return HeldInt32(Metric() ? v * kFieldTextFeetPerMetre * 12.0 : v * 12.0);
}

// A time code has its colons at 2, 5 and 8.
bool IsTimeCode(std::string_view text) {
  // The size test comes first so that index 8 exists.
  return text.size() > 8 && text[2] == ':' && text[5] == ':' && text[8] == ':';
}

// The length over the record's images, unless its type traces a feature;
// a lookup that fails leaves the length.
void RecomputeLength(DistressRecord& r, int32_t from, int32_t to) {
  // The type is checked before it indexes the rules table.
  if (IsDistressType(r.Type) && DistressTypeRules.TraceFeature[size_t(r.Type)] == 1) return;
  if (DistanceBetweenImages(from, to) == 0) r.Length = SetLookupResults.DistanceResult;
}

void RecomputeLengthOfImages(DistressRecord& r) {
  // The distress images are used once StartImDis is set, otherwise the record's own image range.
  if (r.StartImDis >= 1) RecomputeLength(r, r.StartImDis, r.EndImDis);
  else RecomputeLength(r, r.StartImage, r.EndImage);
}

// Both arguments must have the same type, so callers cast first and the comparison is made on the
// value as stored. A float is therefore compared after rounding to float, and typing the shown
// text back can still count as a change when the field held more digits.
template <class T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

std::string DistressFieldTextOf(const DistressRecord& r, int column) {
  switch (column) {
    case kColName: return DistressTypeName(r.Type);
    case kColSeverity: return DistressSeverityName(r.Severity);
    case kColLocation: return DistressLocationName(r.Location);
    case kColSeal: return DistressSealName(r.Seal);
    case kColPavement: return PavementTypeName(r.Pavement);
    case kColWidth: return FeetText(r.Width);
    case kColLength: return FeetText(r.Length);
    case kColSet: return Format("%d", r.Set);
    case kColStartImage: return TimeCodeOf(r.StartImage);
    case kColEndImage: return TimeCodeOf(r.EndImage);
    case kColStartImDis: return TimeCodeOf(r.StartImDis);
    case kColEndImDis: return TimeCodeOf(r.EndImDis);
    // The difference is worked out from the two images and has no field of its own, so the parse
    // has no case for it.
    case kColDiff: return Format("%ld", long(r.EndImage) - long(r.StartImage));
    case kColStartLat: return Format("%+.7f", double(r.StartLat));
    case kColStartLon: return Format("%+.7f", double(r.StartLon));
    case kColEndLat: return Format("%+.7f", double(r.EndLat));
    case kColEndLon: return Format("%+.7f", double(r.EndLon));
    case kColOperator: return Format("%d", int(r.Operator));
    case kColStartX: return Format("%.2f", double(r.StartX));
    case kColStartY: return Format("%.2f", double(r.StartY));
    case kColEndX: return Format("%.2f", double(r.EndX));
    case kColEndY: return Format("%.2f", double(r.EndY));
    default: return std::string();
  }
}

int FormatDistressField(int column, int32_t record) {
  // Cleared before the range check, so a bad record leaves an empty text and not the previous one.
  DistressFieldText.clear();
  // The limit is the table's slots, not DistressCount, so a slot beyond the last record can be
  // formatted and parsed too.
  if (record < 0 || record >= kDistressTableSlots) return -1;
  const DistressRecord& r = DistressTable[size_t(record)];
  DistressFieldText = DistressFieldTextOf(r, column);
  return column == kColName ? r.Pavement : -1;
}

DistressParseResult ParseDistressFieldInto(DistressRecord& r, int column, std::string_view text, double increment,
                                           int hint) {
  DistressParseResult out;
  // An empty cell means no change, so an import can skip columns.
  if (text.empty()) return out;
  // Columns holding whole numbers take the increment cut towards zero: 1.9 adds 1.
  const int32_t step = HeldInt32(increment);
  switch (column) {
    case kColName: {
      // Types are tried in number order and the first that fits is taken, so a text contained in
      // several names gives the lowest allowed type.
      for (int t = 0; t < kDistressTypes; ++t) {
        const std::string& name = DistressTypeNames[size_t(t)];
        if (name.empty() || !Matches(text, name)) continue;
        // A hint of 2 tests entry 1 of the type's row and passes over types not allowed there.
        // Hints outside the range, such as -1 or 0, switch the test off.
        if (hint >= 1 && hint <= kPavementClasses && DistressTypeRules.PavementAllowed[size_t(t)][size_t(hint - 1)] != 1)
          continue;
        // Both flags are set from the one store, so picking the type already held reports no
        // change.
        out.changed = out.nameOrSeverity = Store(r.Type, int8_t(t));
        break;
      }
      break;
    }
    case kColSeverity:
      if (const int i = FirstMatching(text, DistressSeverityNames); i >= 0)
        out.changed = out.nameOrSeverity = Store(r.Severity, int8_t(i));
      break;
    case kColLocation:
      if (const int i = FirstMatching(text, DistressLocationNames); i >= 0) out.changed = Store(r.Location, int8_t(i));
      break;
    case kColSeal:
      if (const int i = FirstMatching(text, DistressSealNames); i >= 0) out.changed = Store(r.Seal, int8_t(i));
      break;
    case kColWidth: out.changed = Store(r.Width, InchesOf(text, increment)); break;
    case kColLength: out.changed = Store(r.Length, InchesOf(text, increment)); break;
    case kColPavement: {
      const int i = FirstMatching(text, PavementTypeNames);
      // Unlike severity, location and seal, which keep their value when nothing fits, an unmatched
      // pavement text stores 1.
      out.changed = Store(r.Pavement, int8_t(i < 0 ? 1 : i));
      break;
    }
    case kColSet: out.changed = Store(r.Set, NumberFieldInt32(text) + step); break;
    case kColStartImage:
    case kColEndImage:
      // Text without the colons of a time code is ignored, leaving image and length alone.
      if (!IsTimeCode(text)) break;
      out.changed = Store(column == kColStartImage ? r.StartImage : r.EndImage, ParseTimeCode(text) + step);
      // The length is recomputed even when the image stays the same, replacing a typed length if
      // the type is not traced. changed reports the image only.
      RecomputeLengthOfImages(r);
      break;
    case kColStartImDis:
    case kColEndImDis:
      if (!IsTimeCode(text)) break;
      out.changed = Store(column == kColStartImDis ? r.StartImDis : r.EndImDis, ParseTimeCode(text) + step);
      // Uses the distress images directly, without falling back to StartImage when StartImDis is
      // 0.
      RecomputeLength(r, r.StartImDis, r.EndImDis);
      break;
    case kColStartLat: out.changed = Store(r.StartLat, float(NumberFieldDouble(text) + increment)); break;
    case kColStartLon: out.changed = Store(r.StartLon, float(NumberFieldDouble(text) + increment)); break;
    case kColEndLat: out.changed = Store(r.EndLat, float(NumberFieldDouble(text) + increment)); break;
    case kColEndLon: out.changed = Store(r.EndLon, float(NumberFieldDouble(text) + increment)); break;
    case kColOperator: {
      // The operator byte is unsigned: 0 to 255 are kept.
      const int32_t n = NumberFieldInt32(text);
      // A number outside the range is dropped, not wrapped: 256 leaves the operator as it was. The
      // increment plays no part here.
      if (n >= 0 && n <= 255) out.changed = Store(r.Operator, uint8_t(n));
      break;
    }
    // Box values ignore the increment and are stored without a range check.
    case kColStartX: out.changed = Store(r.StartX, float(NumberFieldDouble(text))); break;
    case kColStartY: out.changed = Store(r.StartY, float(NumberFieldDouble(text))); break;
    case kColEndX: out.changed = Store(r.EndX, float(NumberFieldDouble(text))); break;
    case kColEndY: out.changed = Store(r.EndY, float(NumberFieldDouble(text))); break;
    default: break;  // Diff is not editable
  }
  return out;
}

int ParseDistressField(int column, int32_t record, double increment, int hint) {
  if (record < 0 || record >= kDistressTableSlots) return 0;
  const DistressParseResult res =
      ParseDistressFieldInto(DistressTable[size_t(record)], column, DistressFieldText, increment, hint);
  // The flag is only ever raised here, so several parses in a row add up to one refresh request.
  if (res.nameOrSeverity && ImageWindowOpenFlags.lineScan == 1) DistressLinescanRefreshRequested = 1;
  return 0;
}

}  // namespace kv
