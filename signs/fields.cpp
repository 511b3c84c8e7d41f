// The sign list fields: titles, widths, list cells, field texts and the
// storing of edited texts.
#include "signs/fields.h"

#include "signs/config.h"
#include "signs/services.h"

#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "roaddb/units.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"

#include <cmath>

namespace kv {

// Turns sign records into list cells and plain texts, and stores edited texts back into them.
// Small lookups group the fields by how they are stored, so formatting and parsing share one
// mapping from field number to record member. In the shared formatters a width of 0 or more asks
// for a fitted list cell, and a negative width for the plain text. FormatSignField leaves its
// result in SignFieldText and ParseSignField reads from there, so a caller sets that string and
// SignEditIncrement before storing. Fields 43-64 come from the road section holding the sign's
// start image, or from the sign's own copies in the per-set mode.
std::array<int32_t, 100> SignColumnWidths{};
std::array<std::string, kSignFieldSlots> SignFieldCaptions;
std::string SignFieldText;
// Counted in the unit the user sees, not the stored one: ParseSignField adds it before converting,
// so 0.5 means half a metre in metric mode and half a foot otherwise.
double SignEditIncrement = 0.0;

namespace {

// These factors are rounded and not exact reciprocals of the ones used for reading back, so a
// metric value written out and parsed again can move slightly. 100 feet shows as 30.5 metres,
// which comes back as about 100.07 feet.
constexpr double kFieldsMetresPerFoot = 0.304801;
constexpr double kFieldsFeetPerMetre = 3.28083;
constexpr double kFieldsKilometresPerMile = 1.60935;
constexpr double kMilesPerKilometre = 0.62137;
constexpr double kFieldsDegreesPerRadian = 57.29577951308232;
constexpr double kFieldsRadiansPerDegree = 0.017453292519943295;

// Indexed by field number, so the order is fixed: inserting or moving a title would shift every
// later caption against the switch cases below.
const std::array<const char*, kSignFields> kTitles = {
    "Number",    "Name",       "Code",      "Legend",    "FgnColor",  "BckColor",  "TxtColor",  "Width",
    "Height",    "Material",   "Type",      "TypePost",  "NumbPosts", "Condition", "Base",      "Reflectivity",
    "InstDate",  "SurveyDate", "Other1",    "Other2",    "Other3",    "Other4",    "Other5",    "Other6",
    "Comments",  "PostHeight", "EdgeDist",  "SignHeight", "Set",      "StartImage", "EndImage", "Ref start",
    "Offset",    "Ref end",    "Offset",    "Length",    "PostSTart", "PostEnd",   "LatitudeStart",
    "LongitudeStart", "LatitudeEnd", "LongitudeEnd", "Altitude", "NumId1", "NumId2", "NumId3", "TxtId1",
    "TxtId2",    "TxtId3",     "Di",        "Co",        "Road",      "From",      "To",        "FRfPost",
    "TRfPost",   "FDiPost",    "TDiPost",   "DD",        "StartRef",  "Offset",    "EndRef",    "Offset",
    "Lane",      "Dir",        "other7",    "other8",    "other9",    "other10",   "other11",   "other12",
    "MUTCD",     "Barcode",    "Cost",      "BackgndRA", "LegendRA",  "RA Date",   "Mode",      "ID",
    "Image3",    "Image4",     "StaCurveSightImg", "MidCurveSightImg", "EndCurveSightImg"};

// The road-section field shown in fields 43..64.
constexpr std::array<int, 22> kRoadFields = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                             11, 12, 13, 14, 15, 16, 17, 18, 19, 33, 34};

bool Metric() { return MetricUnits != 0; }
double LengthFactor() { return Metric() ? kFieldsMetresPerFoot : 1.0; }
double DistanceFactor() { return Metric() ? kFieldsKilometresPerMile : 1.0; }

// Gives a pointer to the member, or null when the field is no image, so the same lookup serves as
// a type test, a read and a write.
int32_t* ImageField(SignRecord& r, int field) {
  switch (field) {
    case 29: return &r.StartImage;
    case 30: return &r.EndImage;
    case 79: return &r.Image3;
    case 80: return &r.Image4;
    case 81: return &r.StaCurveSightImg;
    case 82: return &r.MidCurveSightImg;
    case 83: return &r.EndCurveSightImg;
    default: return nullptr;
  }
}
// Dereferences without a test, so the field must be one that ImageField knows. The cast only
// serves the read; nothing is written through it.
int32_t ImageOf(const SignRecord& r, int field) { return *ImageField(const_cast<SignRecord&>(r), field); }

// Has to cover exactly the fields for which SignFieldAttribute gives 0 or more: formatting and
// parsing dereference this pointer on the strength of that answer alone.
uint8_t* AttributeField(SignRecord& r, int field) {
  switch (field) {
    case 4: return &r.FgnColor;
    case 5: return &r.BckColor;
    case 6: return &r.TxtColor;
    case 9: return &r.Material;
    case 10: return &r.Type;
    case 11: return &r.TypePost;
    case 12: return &r.NumbPosts;
    case 13: return &r.Condition;
    case 14: return &r.Base;
    case 15: return &r.Reflectivity;
    case 18: return &r.Other1;
    case 19: return &r.Other2;
    case 20: return &r.Other3;
    case 21: return &r.Other4;
    case 22: return &r.Other5;
    case 23: return &r.Other6;
    default: return nullptr;
  }
}

std::array<uint8_t, 3>* DateField(SignRecord& r, int field) {
  switch (field) {
    case 16: return &r.InstDate;
    case 17: return &r.SurveyDate;
    case 76: return &r.RaDate;
    default: return nullptr;
  }
}

// Whole inches shown as feet with one decimal. They are kept apart from OffsetField because those
// values are cut to tenths for display and rounded differently when stored.
int32_t* InchField(SignRecord& r, int field) {
  switch (field) {
    case 25: return &r.PostHeight;
    case 26: return &r.EdgeDist;
    case 27: return &r.SignHeight;
    default: return nullptr;
  }
}
int32_t* OffsetField(SignRecord& r, int field) {
  switch (field) {
    case 32: return &r.RefStartOffset;
    case 34: return &r.RefEndOffset;
    case 35: return &r.Length;
    default: return nullptr;
  }
}
float* MilesField(SignRecord& r, int field) {
  switch (field) {
    case 31: return &r.RefStart;
    case 33: return &r.RefEnd;
    case 36: return &r.PostSTart;
    case 37: return &r.PostEnd;
    default: return nullptr;
  }
}
double* AngleField(SignRecord& r, int field) {
  switch (field) {
    case 38: return &r.LatitudeStart;
    case 39: return &r.LongitudeStart;
    case 40: return &r.LatitudeEnd;
    case 41: return &r.LongitudeEnd;
    default: return nullptr;
  }
}
// Lets the pointer lookups, written for a record that can change, serve a const one. Callers must
// only read through the result.
template <class T>
T* Of(T* (*get)(SignRecord&, int), const SignRecord& r, int field) {
  return get(const_cast<SignRecord&>(r), field);
}

// The third byte counts years from 1970, so the bytes 7, 4, 33 give "07/04/2003".
std::string DateText(const std::array<uint8_t, 3>& d) { return Format("%02d/%02d/%04d", d[0], d[1], d[2] + 1970); }
// The shown feet of an offset or length: whole tenths, truncated.
double OffsetFeet(int32_t inches) { return double(int64_t(inches) * 10 / 12) / 10.0 * LengthFactor(); }
// The width is both minimum and maximum: a short text is right-aligned and a long one keeps its
// first w characters. At width 6, "Stop" gets two leading blanks and "Regulatory" becomes
// "Regula".
std::string Cut(std::string_view s, int w) { return Format("%*.*s", w, w, std::string(s).c_str()); }
// FormatTimeCode answers in the shared TimeCodeText, so the text is copied out at once, before
// another call can replace it.
std::string TimeCode(int32_t image) {
  FormatTimeCode(image);
  return TimeCodeText;
}

// The size test comes first because the last colon looked at is character 8. Only the colons are
// checked, not the digits between them.
bool TimeCodeShape(const std::string& t) { return t.size() >= 9 && t[2] == ':' && t[5] == ':' && t[8] == ':'; }

// The road-section fields: the list cell (w >= 0) or the field text (w < 0).
std::string RoadFieldText(int field, const RoadSectionRecord& road, int w) {
  const bool list = w >= 0;
  // Unlike Cut, a number's width is only a minimum: a value with more digits than the column holds
  // is printed whole and widens the cell.
  auto num = [&](int64_t v) { return list ? Format("%*lld", w, (long long)v) : Format("%lld", (long long)v); };
  auto text = [&](std::string_view s) { return list ? Cut(s, w) : std::string(s); };
  auto real3 = [&](double v) { return list ? Format("%*.3f", w, v) : Format("%.3f", v); };
  auto letter = [&](char c) { return list ? Format("%*c", w, c) : Format("%c", c); };
  switch (field) {
    case 43: return num(road.NumID1);
    case 44: return num(road.NumID2);
    case 45: return num(road.NumID3);
    case 46: return text(TextOf(road.TxtID1));
    case 47: return text(TextOf(road.TxtID2));
    case 48: return text(TextOf(road.TxtID3));
    case 49: return num(road.Di);
    case 50: return num(road.Co);
    case 51: return text(TextOf(road.Road));
    case 52: return text(TextOf(road.From));
    case 53: return text(TextOf(road.To));
    case 54: return real3(road.FRfPost);
    case 55: return real3(road.TRfPost);
    case 56: return real3(road.FDiPost * DistanceFactor());
    case 57: return real3(road.TDiPost * DistanceFactor());
    case 58: return letter(road.DD);
    case 59: return num(road.StartRef);
    // Offsets are held in inches and 63360 inches make a mile, so 31680 gives 0.500 miles, or
    // 0.805 in kilometres.
    case 60: return real3(road.StartOffset / 63360.0 * DistanceFactor());
    case 61: return num(road.EndRef);
    case 62: return real3(road.EndOffset / 63360.0 * DistanceFactor());
    case 63: return num(road.LN);
    // Goes through Cut instead of the letter helper, so a zero width yields an empty cell; "%*c"
    // would still print the character.
    case 64: return list ? Cut(Format("%c", road.D), w) : Format("%c", road.D);
    default: return {};
  }
}

bool OwnRoadField(int field) { return field == 49 || field == 50 || field == 51 || field == 64; }

// Fields 49-51 and 64 from the sign's own copies (the per-set mode).
std::string OwnRoadFieldText(int field, const SignRecord& r, int w) {
  const bool list = w >= 0;
  switch (field) {
    case 49: return list ? Format("%*d", w, r.Di) : Format("%d", r.Di);
    case 50: return list ? Format("%*d", w, r.Co) : Format("%d", r.Co);
    case 51: return list ? Cut(TextOf(r.Road), w) : std::string(TextOf(r.Road));
    case 64: return list ? Cut(Format("%c", r.Dir), w) : Format("%c", r.Dir);
    default: return {};
  }
}

// The fields of the record itself: the list cell (w >= 0) or the field
// text (w < 0).
std::string OwnFieldText(int field, const SignRecord& r, int w) {
  const bool list = w >= 0;
  auto text = [&](std::string_view s) { return list ? Cut(s, w) : std::string(s); };
  // The type tests run before the switch, so a field covered by one of the lookups never reaches
  // the cases below. An index without a name in its list gives an empty text.
  if (const int a = SignFieldAttribute(field); a >= 0) return text(SignValueName(a, *Of(AttributeField, r, field)));
  // The blank added in the list keeps the date off the right edge of its column. With it the date
  // needs 11 characters, and a narrower column cuts it from the right.
  if (auto* d = Of(DateField, r, field)) return list ? Cut(DateText(*d) + " ", w) : DateText(*d);
  if (auto* v = Of(InchField, r, field)) {
    const double feet = *v / 12.0 * LengthFactor();
    return list ? Format("%*.1f", w, feet) : Format("%.1f", feet);
  }
  if (auto* v = Of(OffsetField, r, field))
    return list ? Format("%*.1f", w, OffsetFeet(*v)) : Format("%.1f", OffsetFeet(*v));
  if (auto* v = Of(MilesField, r, field)) {
    const double d = double(*v) * DistanceFactor();
    return list ? Format("%*.3f", w, d) : Format("%.3f", d);
  }
  if (auto* v = Of(AngleField, r, field)) {
    const double deg = *v * kFieldsDegreesPerRadian;
    // Only the plain text carries a plus sign: 45 degrees is "+45.0000000" there and "45.0000000"
    // in the list.
    return list ? Format("%*.7f", w, deg) : Format("%+.7f", deg);
  }
  if (ImageField(const_cast<SignRecord&>(r), field)) return text(TimeCode(ImageOf(r, field)));
  const bool perSet = SignsPerSetMode() == 1;
  switch (field) {
    // The list counts from 1 while the plain text keeps the stored number, so a stored 4 shows as
    // 5 but is written as "4". ParseSignField takes the text unshifted, which lets an exported
    // number return unchanged.
    case 0: return list ? Format("%*d", w, r.Number + 1) : Format("%d", r.Number);
    case 1: return text(TextOf(r.Name));
    case 2: return text(TextOf(r.Code));
    case 3: return text(TextOf(r.Legend));
    case 7: return list ? Format("%*d", w, r.Width) : Format("%d", r.Width);
    case 8: return list ? Format("%*d", w, r.Height) : Format("%d", r.Height);
    case 24: return text(TextOf(r.Comments));
    case 28: return list ? Format("%*d", w, r.Set) : Format("%d", r.Set);
    case 42: {
      const double a = double(r.Altitude) * LengthFactor();
      return list ? Format("%*.1f", w, a) : Format("%.1f", a);
    }
    // Fields 71-75 always show in the list, but their plain text is empty outside the per-set
    // mode, the same condition under which SignFieldEditable refuses to store them.
    case 71: return list ? Cut(TextOf(r.MUTCD), w) : perSet ? std::string(TextOf(r.MUTCD)) : std::string();
    case 72: return list ? Format("%*d", w, r.Barcode) : perSet ? Format("%d", r.Barcode) : std::string();
    case 73: case 74: case 75: {
      const double v = field == 73 ? r.Cost : field == 74 ? r.BackgndRA : r.LegendRA;
      return list ? Format("%*.1f", w, v) : perSet ? Format("%.1f", v) : std::string();
    }
    default: return {};
  }
}

// "/" at the 3rd and 6th characters; each part stored on its own.
void StoreDate(const std::string& t, std::array<uint8_t, 3>& d) {
  // The length is tested first because character 5 is read. A text of another shape leaves the
  // whole date as it was.
  if (t.size() < 6 || t[2] != '/' || t[5] != '/') return;
  const std::string_view v(t);
  const int32_t month = ParseInt32(v.substr(0, 2)), day = ParseInt32(v.substr(3, 2));
  // With nothing after the second slash the year becomes 0, which fails the range test below, so
  // "07/04/" changes month and day and keeps the stored year.
  const int32_t year = t.size() > 6 ? ParseInt32(v.substr(6, 4)) : 0;
  if (month >= 1 && month <= 12) d[0] = uint8_t(month);
  if (day >= 1 && day <= 31) d[1] = uint8_t(day);
  // The range also guards the byte: 1970 gives 0 and 2099 gives 129, so the subtraction can
  // neither go negative nor overflow.
  if (year >= 1970 && year <= 2099) d[2] = uint8_t(year - 1970);
}

}  // namespace

std::string DefaultSignFieldCaption(int field) {
  if (field >= 0 && field < kSignFields) return kTitles[size_t(field)];
  return Format("%d", field);
}

// Also runs once during static initialisation, through the constant below. That constant must stay
// after SignFieldCaptions in this file, since objects here are initialised from top to bottom.
void InitSignFieldCaptions() {
  for (int f = 0; f < kSignFieldSlots; ++f) SignFieldCaptions[size_t(f)] = DefaultSignFieldCaption(f);
}

// The titles start as the built-in ones.
const bool kSignCaptionsSet = (InitSignFieldCaptions(), true);

// Maps three separate runs of fields onto attribute numbers: field 5 gives 1, and field 11 gives
// kAttrMaterial + 2. The attribute constants must therefore run in the same order as the fields.
int SignFieldAttribute(int field) {
  if (field >= 4 && field <= 6) return field - 4;
  if (field >= 9 && field <= 15) return field - 9 + kAttrMaterial;
  if (field >= 18 && field <= 23) return field - 18 + kAttrOther1;
  return -1;
}

uint8_t SignAttributeByte(const SignRecord& r, int field) {
  switch (field) {
    case 4: return r.FgnColor;
    case 5: return r.BckColor;
    case 6: return r.TxtColor;
    case 7: return r.Width;
    case 8: return r.Height;
    case 9: return r.Material;
    case 10: return r.Type;
    case 11: return r.TypePost;
    case 12: return r.NumbPosts;
    case 13: return r.Condition;
    case 14: return r.Base;
    case 15: return r.Reflectivity;
    case 18: return r.Other1;
    case 19: return r.Other2;
    case 20: return r.Other3;
    case 21: return r.Other4;
    case 22: return r.Other5;
    case 23: return r.Other6;
    default: return 0;
  }
}

bool SignFieldHasColumn(int field) {
  return field >= 0 && field < kSignFields && !(field >= 65 && field <= 70) && field != 77 && field != 78;
}

// Fields 43-75 can be stored only in the per-set mode, and then just 49, 50, 51, 64 and 71-75,
// where the sign has a copy of its own. For example, 46 is refused in both modes, while 76 and
// 79-83 are accepted in both.
bool SignFieldEditable(int field) {
  if (field < 0 || field >= kSignFields) return false;
  if (field >= 43 && field <= 75) return SignsPerSetMode() == 1 && (OwnRoadField(field) || field >= 71);
  return field != 77 && field != 78;
}

// The lowest matching index wins. When several names match, an index written out by name can come
// back as an earlier one, so the order of a value list matters on import.
int SignValueIndexOf(int attribute, const std::string& text) {
  if (attribute < 0 || attribute >= kSignAttributes) return -1;
  const auto& list = SignAttributeLists[size_t(attribute)];
  for (int i = 0; i < kSignValues; ++i)
    if (ContainsNoCase(text, list[size_t(i)], int(text.size())) == 0) return i;
  return -1;
}

const std::string& SignValueName(int attribute, int index) {
  // Static so that the returned reference stays valid for a number out of range.
  static const std::string none;
  if (attribute < 0 || attribute >= kSignAttributes || index < 0 || index >= kSignValues) return none;
  return SignAttributeLists[size_t(attribute)][size_t(index)];
}

int FormatSignField(int field, const SignRecord& record) {
  SignFieldText.clear();
  if (field < 0 || field >= kSignFields) return 0;
  if (field >= 43 && field <= 64) {
    if (SignsPerSetMode() == 1) {
      // Of fields 43-64 only 49, 50, 51 and 64 have own copies; the others leave the text empty.
      SignFieldText = OwnRoadFieldText(field, record, -1);
    } else if (FindRecordBySetImage(record.StartImage, record.Set) == 0 && FoundRecord >= 0) {
      // The lookup answers through the shared FoundRecord, which is not put back afterwards. When
      // no road section holds the image, the text stays empty.
      SignFieldText = RoadFieldText(field, RoadSectionTable[size_t(FoundRecord)], -1);
    }
    return 0;
  }
  SignFieldText = OwnFieldText(field, record, -1);
  return 0;
}

void ParseSignField(int field, SignRecord& r) {
  const std::string& t = SignFieldText;
  // An empty text means "leave the value", not "clear it", so a blank column in an import keeps
  // what the record had. The test also makes the read of the first character for field 64 valid.
  if (t.empty() || !SignFieldEditable(field)) return;
  const double inc = SignEditIncrement;
  // Read only for a number field: a text, a date or a time code is none.
  auto number = [&] { return NumberFieldDouble(t); };
  if (const int a = SignFieldAttribute(field); a >= 0) {
    const int index = SignValueIndexOf(a, t);
    // A text that matches no name keeps the old index instead of falling back to 0.
    if (index >= 0) *AttributeField(r, field) = uint8_t(index);
    return;
  }
  if (auto* d = DateField(r, field)) return StoreDate(t, *d);
  if (auto* v = InchField(r, field)) {
    *v = TruncToInt32((number() + inc) * (Metric() ? kFieldsFeetPerMetre : 1.0) * 12.0);
    return;
  }
  if (auto* v = OffsetField(r, field)) {
    // The added inch below makes up for the tenths being cut off on display. 2.6 feet is 31.2
    // inches; stored as 31 it would show as 2.5, but 32 shows as 2.6 again.
    const double feet = (number() + inc) * (Metric() ? kFieldsFeetPerMetre : 1.0);
    *v = TruncToInt32(std::trunc(feet * 12.0 + 1.0));
    return;
  }
  if (auto* v = MilesField(r, field)) {
    *v = float((number() + inc) * (Metric() ? kMilesPerKilometre : 1.0));
    return;
  }
  if (auto* v = AngleField(r, field)) {
    *v = (number() + inc) * kFieldsRadiansPerDegree;
    return;
  }
  if (int32_t* image = ImageField(r, field)) {
    if (!TimeCodeShape(t)) return;
    // Only the start and end images follow the cell edit's step; the other image fields take the
    // time code as typed.
    const bool stepped = field == 29 || field == 30;
    *image = TruncToInt32(double(ParseTimeCode(t)) + (stepped ? inc : 0.0));
    return;
  }
  switch (field) {
    case 0: r.Number = TruncToInt32(NumberFieldInt32(t) + inc); break;
    case 1: SetTextMember(r.Name, t); break;
    case 2: SetTextMember(r.Code, t); break;
    case 3: SetTextMember(r.Legend, t); break;
    case 7: case 8: {
      // Limited before narrowing to a byte: 300 is stored as 255, where a plain cast would wrap to
      // 44.
      const int32_t v = NumberFieldInt32(t);
      (field == 7 ? r.Width : r.Height) = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      break;
    }
    case 24: SetTextMember(r.Comments, t); break;
    case 28: r.Set = TruncToInt32(NumberFieldInt32(t) + inc); break;
    case 42: r.Altitude = float((number() + inc) * (Metric() ? kFieldsFeetPerMetre : 1.0)); break;
    // The own copies of the per-set mode.
    case 49: {
      const int32_t v = NumberFieldInt32(t);
      // Any other number, such as 4, leaves the stored value unchanged.
      if (v == 1 || v == 2 || v == 3 || v == 5 || v == 6 || v == 7) r.Di = uint8_t(v);
      break;
    }
    case 50: {
      const int32_t v = NumberFieldInt32(t);
      if (v >= 1 && v <= 199) r.Co = uint8_t(v);
      break;
    }
    case 51: SetTextMember(r.Road, t); break;
    case 64: r.Dir = t[0]; break;
    case 71: SetTextMember(r.MUTCD, t); break;
    case 72: r.Barcode = NumberFieldInt32(t); break;
    case 73: r.Cost = float(number()); break;
    case 74: r.BackgndRA = float(number()); break;
    case 75: r.LegendRA = float(number()); break;
    default: break;
  }
}

void EnforceSignColumnWidths() {
  // A width of 0 hides other columns, but for the fields raised to 12 below it becomes 12, so they
  // cannot be hidden that way. A longitude such as -104.1234567 needs all 12 characters.
  auto& w = SignColumnWidths;
  for (int f : {1, 2})
    if (w[size_t(f)] > 20) w[size_t(f)] = 20;
  if (w[71] > 7) w[71] = 7;
  for (int f : {29, 30, 38, 39, 40, 41, 76, 79, 80, 81, 82, 83})
    if (w[size_t(f)] < 12) w[size_t(f)] = 12;
}

std::string SignListTitle(int field) {
  // Writes the road-section caption into the shared table as a side effect, so later readers of
  // SignFieldCaptions see it too. Fields 63 and 64 take captions 33 and 34 through kRoadFields.
  if (field >= 43 && field <= 64) SignFieldCaptions[size_t(field)] = FieldCaptions[size_t(kRoadFields[size_t(field - 43)])];
  const std::string& title = field >= 0 && field < kSignFieldSlots ? SignFieldCaptions[size_t(field)] : std::string();
  switch (field) {
    case 31: case 33: case 36: case 37: case 56: case 57: case 60: case 62:
      return title + (Metric() ? "(km)" : "(mi)");
    case 32: case 34: case 35:
      return title + (Metric() ? "(mt)" : "(ft)");
    default:
      return title;
  }
}

std::string SignListTitleCell(int field) {
  const int w = field >= 0 && field < kSignFieldSlots ? SignColumnWidths[size_t(field)] : 0;
  return Cut(SignListTitle(field), w);
}

std::string SignListCell(int field, const SignRecord& record, int32_t roadRecord) {
  if (!SignFieldHasColumn(field)) return {};
  const int w = SignColumnWidths[size_t(field)] < 0 ? 0 : SignColumnWidths[size_t(field)];
  if (field >= 43 && field <= 64) {
    // Road fields without an own copy are filled with blanks, not left empty, so the cell keeps
    // its column's width.
    if (SignsPerSetMode() == 1) return OwnRoadField(field) ? OwnRoadFieldText(field, record, w) : std::string(size_t(w), ' ');
    if (roadRecord < 0 || roadRecord >= RoadSectionCount) return std::string(size_t(w), ' ');
    return RoadFieldText(field, RoadSectionTable[size_t(roadRecord)], w);
  }
  return OwnFieldText(field, record, w);
}

std::array<std::string, kSignFields + 1> SignListRowCells(int row, const SignRecord& record) {
  EnforceSignColumnWidths();
  std::array<std::string, kSignFields + 1> cells;
  // Looked up once and passed to each cell, as the fields 43-64 of a line share one road section.
  // The title line and the per-set mode need none.
  const int32_t road = row == 0 || SignsPerSetMode() == 1 ? -1 : FindRoadSectionOfImage(record.StartImage, record.Set);
  for (int f = 0; f < kSignFields; ++f) {
    if (!SignFieldHasColumn(f) || SignColumnWidths[size_t(f)] <= 0) {
      // Called only for its side effect: hidden road columns would otherwise keep old captions in
      // SignFieldCaptions.
      if (row == 0) SignListTitle(f);  // the road-section titles are taken all the same
      continue;
    }
    cells[size_t(f)] = row == 0 ? SignListTitleCell(f) : SignListCell(f, record, road);
  }
  cells[kSignFields] = std::string(10, ' ');
  return cells;
}

}  // namespace kv
