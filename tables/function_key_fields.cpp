// The texts of an event's fields in the list, the cell editor and the
// exports, and the storing of an edited text.
#include "tables/function_keys.h"

#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/partial_read.h"
#include "tablewindow/field_export.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Turns the fields of an event record into text and stores edited text back in them. Lengths are
// held in whole inches and shown in feet or, with MetricUnits on, in metres. One function fits the
// text to a list column, another gives it in full for editing and export, and the parser takes
// such text back with an optional increment for the numeric fields.
constexpr double kFunctionKeyFieldsMetresPerFoot = 0.304801;
constexpr double kFunctionKeyFieldsFeetPerMetre = 3.28083;

double ShownLength(int32_t inches) {
  // 120 inches are shown as 10.0 feet or, in metric units, as 3.0 metres (3.04801 before
  // rounding).
  const double feet = double(inches) / 12.0;
  return MetricUnits ? feet * kFunctionKeyFieldsMetresPerFoot : feet;
}

// A time code in full: ":" after the hours, minutes and seconds.
bool IsFullTimeCode(const std::string& t) { return t.size() > 8 && t[2] == ':' && t[5] == ':' && t[8] == ':'; }

// Clamps first because casting a double outside the int32 range is undefined. NaN and infinity
// give 0, and a fraction is dropped: 12.9 becomes 12.
int32_t HeldInt32(double v) {
  if (!std::isfinite(v)) return 0;
  return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

std::string FunctionKeyCellText(const FunctionKeyDbRecord& r, int column, int width) {
  switch (column) {
    case kFkSet: return Format("%*d", width, r.set);
    case kFkKey: return Format("%*d", width, r.key);
    // A negative width would turn into a huge size_t and let the whole text through, hence the
    // lower bound of 0.
    case kFkStartImage: return TimeCodeOf(r.startImage).substr(0, size_t(std::max(width, 0)));
    case kFkEndImage: return TimeCodeOf(r.endImage).substr(0, size_t(std::max(width, 0)));
    case kFkLength: return Format("%*.1lf", width, ShownLength(r.length));
    case kFkDescription: return FitToWidth(FunctionKeyDescription(r.key), width);
    case kFkDistrict: return Format("%*d", width, int(r.district));
    case kFkCounty: return Format("%*d", width, int(r.county));
    // The width is passed twice, as the minimum and as the precision, so a short road is padded on
    // the left and a long one is cut.
    case kFkRoad: return Format("%*.*s", width, width, r.road.c_str());
    case kFkDirection: return std::string(1, r.direction);
    case kFkMile: return Format("%*.3f", width, double(r.mile));
    default: return std::string();
  }
}

std::string FunctionKeyFieldText(const FunctionKeyDbRecord& r, int column) {
  switch (column) {
    case kFkSet: return Format("%d", r.set);
    case kFkKey: return Format("%d", r.key);
    case kFkStartImage: return TimeCodeOf(r.startImage);
    case kFkEndImage: return TimeCodeOf(r.endImage);
    case kFkLength: return Format("%.1lf", ShownLength(r.length));
    case kFkDescription: return FunctionKeyDescription(r.key);
    case kFkDistrict: return Format("%d", int(r.district));
    case kFkCounty: return Format("%d", int(r.county));
    case kFkRoad: return r.road;
    case kFkDirection: return std::string(1, r.direction);
    case kFkMile: return Format("%.3f", double(r.mile));
    default: return std::string();
  }
}

void ParseFunctionKeyField(FunctionKeyDbRecord& r, int column, const std::string& text, double increment) {
  // Whole-number fields and images add only the whole part of the increment; length and mile add
  // all of it.
  const int32_t step = HeldInt32(increment);
  switch (column) {
    case kFkSet: r.set = NumberFieldInt32(text) + step; break;
    case kFkKey: r.key = NumberFieldInt32(text) + step; break;
    case kFkDistrict: r.district = int8_t(NumberFieldInt32(text) + step); break;
    case kFkCounty: r.county = int8_t(NumberFieldInt32(text) + step); break;
    case kFkStartImage:
    case kFkEndImage: {
      if (!IsFullTimeCode(text)) break;  // "1:00:00:00" changes nothing
      const int32_t image = ParseTimeCode(text) + step;
      (column == kFkStartImage ? r.startImage : r.endImage) = image;
      // The stored length follows the images when either one is edited. If no distance is found,
      // the old length stays.
      if (DistanceBetweenImages(r.startImage, r.endImage) == 0) r.length = SetLookupResults.DistanceResult;
      break;
    }
    case kFkLength: {
      const double value = NumberFieldDouble(text) + increment;
      // 10 metres become 10 * 3.28083 * 12 = 393.6996 and are stored as 393 inches.
      r.length = HeldInt32(MetricUnits ? value * kFunctionKeyFieldsFeetPerMetre * 12.0 : value * 12.0);
      break;
    }
    case kFkRoad: r.road = text.substr(0, kFunctionKeyRoadLength); break;
    case kFkDirection: r.direction = text.empty() ? '\0' : text[0]; break;
    case kFkMile: r.mile = float(NumberFieldDouble(text) + increment); break;
    default: break;  // the description is the key's text
  }
}

}  // namespace kv
