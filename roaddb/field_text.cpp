/*
 * Turns the numbered fields of a road-section record into display text and stores typed text back
 * into the record. Both directions meet in the shared FieldText: FormatRecordField clears and
 * fills it, ParseRecordField reads it, so a text must be used or copied before the next call. Each
 * direction first handles the regular number blocks (distress groups, flags, ride values) by
 * arithmetic and leaves the other fields to one switch. Stored lengths stay in inches, feet or
 * miles whatever the unit setting; MetricUnits changes only the conversion on the way out and in.
 * Image, length and set entries also consult the set tables.
 */
#include "roaddb/field_text.h"

#include "shell/hooks.h"
#include "shell/nocase.h"
#include "roaddb/distress_types.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "roaddb/units.h"
#include "roaddb/set_tables.h"
#include "shell/partial_read.h"

#include <charconv>
#include <cmath>

namespace kv {

// The buffer is reserved once at start-up, and the writers below use assign, append and push_back,
// so texts within the capacity do not make the shared string allocate again.
std::string FieldText = [] {
  std::string s;
  s.reserve(kFieldTextCapacity);
  return s;
}();

const std::array<std::array<const char*, 3>, 2> DistressUnitLabels = {{
    {"L(ft)", "A(sf)", "Num."},
    {"L(mt)", "A(sm)", "Num."},
}};

namespace {

// Display multiplies by this factor and entry by the next one, so the two must stay close to
// reciprocals: 0.304801 x 3.28083 is about 1.0000003. Changing one alone would make a metric value
// drift when its shown text is entered again.
constexpr double kFieldTextMetresPerFoot = 0.304801;
constexpr double kFieldTextFeetPerMetreHere = 3.28083;
constexpr double kKmPerMile = 1.60935;
constexpr double kMilesPerKm = 0.62137;
constexpr double kFieldTextInchesPerMile = 63360.0;
constexpr double kFieldTextDegreesPerRadian = 57.29577951308232;
constexpr double kFieldTextMmPerInch = 25.4;
// Ratio of in/mi to m/km: 63360 inches in a mile over the 1000 metres in a kilometre. A stored 95
// shows as 95 / 63.36, about 1.50.
constexpr double kInMiPerMKm = 63.36;

// Exactly 1 means metric; every other value of MetricUnits behaves as US units.
bool Metric() { return MetricUnits == 1; }

// Writers into FieldText that keep to its reserved buffer.
void SetInt(int64_t v) {
  // The longest int64_t text has 20 characters, sign included, so to_chars cannot run out of room.
  // It writes no terminating zero, which is why r.ptr marks the end of the text.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  FieldText.assign(buf, r.ptr);
}

void SetFixed(double v, int decimals) { FieldText.assign(FormatFixed(v, decimals)); }

void SetSignedFixed(double v, int decimals) {
  std::string digits = FormatFixed(v, decimals);
  FieldText.clear();
  // Zero and positive values get an explicit "+", because FormatFixed supplies a sign only for
  // negative ones; the coordinates are shown this way.
  if (digits.empty() || digits[0] != '-') FieldText.push_back('+');
  FieldText.append(digits);
}

void SetChar(char c) {
  FieldText.clear();
  // A zero letter means nothing has been entered and shows as empty text, not as a string holding
  // a NUL.
  if (c != 0) FieldText.push_back(c);
}

template <size_t N>
void SetTextOf(const std::array<char, N>& member) {
  FieldText.assign(TextOf(member));
}

// At least two digits, as "%02d".
void AppendTwoDigits(int v) {
  // Only 0 to 9 are padded: 5 becomes "05" and 12 stays "12". A negative number is appended as it
  // is.
  if (v >= 0 && v < 10) FieldText.push_back('0');
  char buf[8];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  FieldText.append(buf, r.ptr);
}

// A length in inches shown in feet (or metres) through whole tenths of a
// foot, so that an entered length shows again as typed.
void SetLength(int64_t inches) {
  // The 64-bit multiplication keeps inches * 10 from overflowing for any 32-bit length. Integer
  // division cuts toward zero, so 124 inches give 103 tenths, or 10.3 feet, and a difference of -5
  // inches gives -4 tenths.
  int64_t tenths = inches * 10 / 12;
  double feet = double(tenths) / 10.0;
  SetFixed(Metric() ? feet * kFieldTextMetresPerFoot : feet, 1);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Read as the other tables' fields are: FieldNotNumber says a text that
// was no number of its kind.
int32_t FieldTextInteger() { return NumberFieldInt32(FieldText); }
double FieldTextNumber() { return NumberFieldDouble(FieldText); }

// Cuts a text entry to its capacity in FieldText itself and puts the
// delimiter stand-in where a "!" was typed, so that FieldText shows what is
// stored and a saved file never has a field split by the text.
template <size_t N>
void EnterText(std::array<char, N>& member, size_t maxChars) {
  // Text that is too long is shortened rather than refused. The cut is made before the
  // replacement, so only characters that will be kept are examined.
  if (FieldText.size() > maxChars) FieldText.resize(maxChars);
  for (char& c : FieldText)
    if (c == '!') c = kDelimiterStandIn;
  SetTextMember(member, FieldText, maxChars);
}

void EnterLetter(char& member) {
  // Reading the first character relies on ParseRecordField having returned already for empty text.
  // Characters after the first are ignored.
  char c = FieldText[0];
  member = c == '!' ? kDelimiterStandIn : c;
}

// Feet (metres in metric) to stored inches: the whole part of feet x 12 + 1,
// so that the length shows again as entered.
int32_t EnteredLengthInches(double value) {
  // Entering 10.3 feet gives 123.6 + 1, stored as 124 inches, which SetLength shows as 10.3 again.
  // Without the added inch, 123 would be stored and shown as 10.2, because both the storing and
  // the showing cut downward.
  double feet = Metric() ? value * kFieldTextFeetPerMetreHere : value;
  return TruncToInt32(feet * 12.0 + 1.0);
}

// The characters at pos (len of them) read as an integer; 0 beyond the end.
int32_t FieldTextPartOf(std::string_view text, size_t pos, size_t len) {
  // substr throws when pos lies past the end of the text, so short input is answered here with 0.
  if (pos >= text.size()) return 0;
  return ParseInt32(text.substr(pos, len));
}

bool FieldTextCharAt(std::string_view text, size_t pos, char c) { return pos < text.size() && text[pos] == c; }

// Reads the layout that field 44 is shown in, "MM/DD/YYYY HH:MM". If a separator is out of place
// nothing is stored and no message appears. After that each part is judged by itself: an
// impossible month leaves the old month in place while a valid day, year and time are still
// stored.
void EnterDate(RoadSectionRecord& r) {
  const std::string& t = FieldText;
  if (!FieldTextCharAt(t, 2, '/') || !FieldTextCharAt(t, 5, '/') || !FieldTextCharAt(t, 10, ' ') || !FieldTextCharAt(t, 13, ':')) return;
  int32_t month = FieldTextPartOf(t, 0, 2), day = FieldTextPartOf(t, 3, 2), year = FieldTextPartOf(t, 6, 4);
  int32_t hour = FieldTextPartOf(t, 11, 2), minute = FieldTextPartOf(t, 14, 2);
  if (month >= 1 && month <= 12) r.SurveyMonth = int8_t(month);
  if (day >= 1 && day <= 31) r.SurveyDay = int8_t(day);
  if (year >= 0) {
    // The year is split over two members: 2005 stores 5 in SurveyYear and 20 in the century flag.
    // FormatRecordField puts the halves together again, so both must be written at the same time.
    r.SurveyYear = int8_t(year % 100);
    r.Flags[kCenturyFlag] = int8_t(year / 100);
  }
  // Hour 24 is accepted as well as 0 to 23.
  if (hour >= 0 && hour <= 24) r.SurveyHour = int8_t(hour);
  if (minute >= 0 && minute <= 59) r.SurveyMinute = int8_t(minute);
}

// Enters a start image (field 42) or an end image (field 43). The new frame is tried against the
// record's other image before anything is written, so a failed distance lookup leaves both images
// and the surveyed length as they were.
void EnterImage(int field, int32_t record) {
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const std::string& t = FieldText;
  // Only the three colons of "hh:mm:ss:ff" are checked here; the digits between them are left to
  // ParseTimeCode.
  if (!FieldTextCharAt(t, 2, ':') || !FieldTextCharAt(t, 5, ':') || !FieldTextCharAt(t, 8, ':')) {
    ShowMessage(MainWindowHandle, Format("ERROR. %s Invalid Data Format ", t.c_str()));
    return;
  }
  int32_t frame = ParseTimeCode(t);
  // A record without a set has no distance data to check against, so the image is stored directly
  // and Svy is left unchanged.
  if (r.Set < 1) {
    (field == 42 ? r.StartImage : r.EndImage) = frame;
    return;
  }
  // Builds the pair as it would be after the entry: the typed frame takes the place of one end and
  // the stored image supplies the other.
  int32_t start = field == 42 ? frame : r.StartImage;
  int32_t end = field == 43 ? frame : r.EndImage;
  FinishImageEntry(field, record, frame, start, end, SetTables.distanceBetweenImages(start, end));
}

}  // namespace

// Length is divided by 12 inches per foot and area by 144 square inches per square foot. The
// metric area factor is 0.304801 squared, in keeping with the length factor. A stored 1800 of kind
// 0 shows as 150 feet or 45.72 metres. Any other kind is returned unconverted, as a count.
double ShownExtent(int32_t stored, int kind) {
  double v = stored;
  if (kind == 0) return v / 12.0 * (Metric() ? kFieldTextMetresPerFoot : 1.0);
  if (kind == 1) return v / 144.0 * (Metric() ? 0.092903649601 : 1.0);
  return v;
}

// The inverse of ShownExtent, where 10.7638454889 is 3.28083 squared. Fractions of an inch are
// dropped and no extra inch is added as in EnteredLengthInches: 2.5 feet store 30, and 2.55 feet
// (30.6 inches) also store 30.
int32_t StoredExtent(double entered, int kind) {
  if (kind == 0) return TruncToInt32((Metric() ? entered * kFieldTextFeetPerMetreHere : entered) * 12.0);
  if (kind == 1) return TruncToInt32((Metric() ? entered * 10.7638454889 : entered) * 144.0);
  return TruncToInt32(entered);
}

void FinishImageEntry(int field, int32_t record, int32_t frame, int32_t start, int32_t end, int result) {
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  // Image and Svy are written together so that the surveyed length keeps matching the two images.
  // DistanceResult belongs to the lookup that produced result, so no other distance lookup may
  // come between that lookup and this call.
  if (result == 0) {
    (field == 42 ? r.StartImage : r.EndImage) = frame;
    r.Svy = SetLookupResults.DistanceResult;
    return;
  }
  if (result == 2) {
    // LastImageBeforeBreak is read from the shared lookup results too, and is shown both as a time
    // code and as a frame number.
    int32_t at = SetLookupResults.LastImageBeforeBreak;
    ShowMessage(MainWindowHandle,
                Format("ERROR. There is a deactivation at image %s (%d) in Imagedis.%.3d. Incomplete Data",
                       TimeCodeOf(at).c_str(), at, CurrentSet));
    return;
  }
  // Every remaining result is reported as missing distance data, together with the last image the
  // set has data for, so the user can see how far entries may go. The two formats differ only in
  // the number that tells a start entry from an end entry.
  int32_t last = SetTables.lastDistanceImage();
  const char* fmt = field == 42
      ? "ERROR. 1. No Distance Data for image %s (%d) or image %s (%d). Max %s (%d) in Imagedis.%.3d "
      : "ERROR. 2. No Distance Data for image %s (%d) or image %s (%d). Max %s (%d) in Imagedis.%.3d ";
  ShowMessage(MainWindowHandle, Format(fmt, TimeCodeOf(start).c_str(), start, TimeCodeOf(end).c_str(), end,
                                       TimeCodeOf(last).c_str(), last, CurrentSet));
}

// Fills FieldText for one field. The field number is range-checked, but record is used as an index
// directly and must name an existing row. Clearing comes first, so a number that matches no branch
// leaves empty text and not the text of the previous field.
int FormatRecordField(int field, int32_t record) {
  FieldText.clear();
  if (field < 0 || field > 791) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const bool metric = Metric();

  if (field >= 130 && field <= 779) {
    // Fields 130 to 779 are 50 groups of 13 columns. Field 300 gives 170, so k = 13 and j = 1: the
    // first extent of the fourteenth group.
    int k = (field - 130) / 13, j = (field - 130) % 13;
    const auto& g = r.DistressGroups[size_t(k)];
    switch (j) {
      case 0: {
        // The unit label follows from the measure kind of the group number. A kind outside 0 to 2
        // has no label, and the text then stays empty.
        int kind = DistressMeasureKind(k);
        if (kind >= 0 && kind <= 2) FieldText.assign(DistressUnitLabels[metric ? 1 : 0][size_t(kind)]);
        return 0;
      }
      // The four extents need a unit conversion and are shown without decimals. The other columns
      // of the group are plain numbers.
      case 1: SetFixed(ShownExtent(r.ExtL[size_t(k)], DistressMeasureKind(k)), 0); return 0;
      case 4: SetFixed(ShownExtent(r.ExtM[size_t(k)], DistressMeasureKind(k)), 0); return 0;
      case 7: SetFixed(ShownExtent(r.ExtH[size_t(k)], DistressMeasureKind(k)), 0); return 0;
      case 10: SetFixed(ShownExtent(r.ExtS[size_t(k)], DistressMeasureKind(k)), 0); return 0;
      case 2: SetInt(g[kGroupDenL]); return 0;
      case 3: SetInt(g[kGroupPntL]); return 0;
      case 5: SetInt(g[kGroupDenM]); return 0;
      case 6: SetInt(g[kGroupPntM]); return 0;
      case 8: SetInt(g[kGroupDenH]); return 0;
      case 9: SetInt(g[kGroupPntH]); return 0;
      case 11: SetInt(g[kGroupDenS]); return 0;
      default: SetInt(g[kGroupPntS]); return 0;
    }
  }
  if (field >= 48 && field <= 67) {
    SetInt(r.Flags[size_t(field - 48)]);
    return 0;
  }
  // The range check above limits this to 783 to 791, so the index runs from 0 to 8.
  if (field >= 783) {
    SetFixed(r.RideValues[size_t(field - 783)], 2);
    return 0;
  }

  switch (field) {
    case 0: SetInt(r.NumID1); break;
    case 1: SetInt(r.NumID2); break;
    case 2: SetInt(r.NumID3); break;
    case 3: SetTextOf(r.TxtID1); break;
    case 4: SetTextOf(r.TxtID2); break;
    case 5: SetTextOf(r.TxtID3); break;
    case 6: SetInt(r.Di); break;
    case 7: SetInt(r.Co); break;
    case 8: SetTextOf(r.Road); break;
    case 9: SetTextOf(r.From); break;
    case 10: SetTextOf(r.To); break;
    case 11: SetFixed(r.FRfPost, 3); break;
    case 12: SetFixed(r.TRfPost, 3); break;
    case 13: SetFixed(metric ? r.FDiPost * kKmPerMile : double(r.FDiPost), 3); break;
    case 14: SetFixed(metric ? r.TDiPost * kKmPerMile : double(r.TDiPost), 3); break;
    case 15: SetChar(r.DD); break;
    case 16: SetInt(r.StartRef); break;
    // Offsets are stored in inches but shown in miles or kilometres: 31680 inches show as 0.500
    // miles, or 0.805 in metric.
    case 17: SetFixed(r.StartOffset / kFieldTextInchesPerMile * (metric ? kKmPerMile : 1.0), 3); break;
    case 18: SetInt(r.EndRef); break;
    case 19: SetFixed(r.EndOffset / kFieldTextInchesPerMile * (metric ? kKmPerMile : 1.0), 3); break;
    case 20: SetTextOf(r.Comments); break;
    // Coordinates are stored in radians and shown as signed degrees with seven decimals.
    case 21: SetSignedFixed(r.StartLat * kFieldTextDegreesPerRadian, 7); break;
    case 22: SetSignedFixed(r.StartLon * kFieldTextDegreesPerRadian, 7); break;
    case 23: SetSignedFixed(r.EndLat * kFieldTextDegreesPerRadian, 7); break;
    case 24: SetSignedFixed(r.EndLon * kFieldTextDegreesPerRadian, 7); break;
    case 25: SetFixed(metric ? r.Alt * kFieldTextMetresPerFoot : double(r.Alt), 1); break;
    case 26: SetInt(r.FSta); break;
    case 27: SetInt(r.FSta100); break;
    case 28: SetInt(r.TSta); break;
    case 29: SetInt(r.TSta100); break;
    case 30: SetLength(r.Len); break;
    case 31: SetLength(r.Svy); break;
    // Both members are widened before subtracting, so that the difference of two extreme 32-bit
    // lengths cannot overflow. It is worked out for display and has no entry branch.
    case 32: SetLength(int64_t(r.Svy) - int64_t(r.Len)); break;
    case 33: SetInt(r.LN); break;
    case 34: SetChar(r.D); break;
    // Widths are whole numbers in both unit systems. In metric the fraction is cut, so 24 shows as
    // 7 (7.3 metres).
    case 35: SetInt(metric ? TruncToInt32(r.LW * kFieldTextMetresPerFoot) : r.LW); break;
    case 36: SetInt(metric ? TruncToInt32(r.RW * kFieldTextMetresPerFoot) : r.RW); break;
    case 37: SetInt(r.NL); break;
    case 38: SetInt(r.ST); break;
    case 39: SetChar(r.P); break;
    case 40: SetFixed(metric ? r.Slab * kFieldTextMetresPerFoot : double(r.Slab), 1); break;
    case 41: SetInt(r.Set); break;
    // FormatTimeCode leaves its result in TimeCodeText, so it has to run before the assign.
    case 42: FormatTimeCode(r.StartImage); FieldText.assign(TimeCodeText); break;
    case 43: FormatTimeCode(r.EndImage); FieldText.assign(TimeCodeText); break;
    case 44:
      AppendTwoDigits(r.SurveyMonth);
      FieldText.push_back('/');
      AppendTwoDigits(r.SurveyDay);
      FieldText.push_back('/');
      // The century goes directly before the year with nothing between them: 20 and 5 become
      // "2005". The finished text, such as "08/21/2005 14:30", has its separators where EnterDate
      // looks for them.
      AppendTwoDigits(r.Flags[kCenturyFlag]);
      AppendTwoDigits(r.SurveyYear);
      FieldText.push_back(' ');
      AppendTwoDigits(r.SurveyHour);
      FieldText.push_back(':');
      AppendTwoDigits(r.SurveyMinute);
      break;
    case 45: SetInt(r.FiNu); break;
    case 46: SetInt(r.FileRec); break;
    case 47: SetFixed(r.DmiCalibration, 5); break;
    case 68: SetFixed(r.IriLeft, 0); break;
    case 69: SetFixed(r.IriRight, 0); break;
    // Each side is converted to double before adding, which avoids integer overflow and keeps the
    // half that an integer average would lose.
    case 70: SetFixed((double(r.IriLeft) + double(r.IriRight)) / 2.0, 0); break;
    case 71: SetFixed(r.Hri, 0); break;
    case 72: SetFixed(r.IriLeft / kInMiPerMKm, 2); break;
    case 73: SetFixed(r.IriRight / kInMiPerMKm, 2); break;
    case 74: SetFixed((double(r.IriLeft) + double(r.IriRight)) / 2.0 / kInMiPerMKm, 2); break;
    case 75: SetFixed(r.Hri / kInMiPerMKm, 2); break;
    // These members hold hundredths, so a stored 1250 shows as 12.5.
    case 76: SetFixed(r.IriLow / 100.0, 1); break;
    case 77: SetFixed(r.IriMed / 100.0, 1); break;
    case 78: SetFixed(r.IriHigh / 100.0, 1); break;
    // Rut, fault and texture members hold thousandths of an inch. Each has an inch field and a
    // millimetre field over the same member: 500 shows as 0.50 in one and 12.7 in the other.
    case 79: SetFixed(r.RutLeft / 1000.0, 2); break;
    case 80: SetFixed(r.RutRight / 1000.0, 2); break;
    case 81: SetFixed(r.RutCenter / 1000.0, 2); break;
    // Combined values are worked out on request from the record number and have no entry branch in
    // ParseRecordField.
    case 82: SetFixed(CombinedRutValue(record, 0) / 1000.0, 2); break;
    case 83: SetFixed(r.RutStdLeft / 1000.0, 2); break;
    case 84: SetFixed(r.RutStdRight / 1000.0, 2); break;
    case 85: SetFixed(r.RutStdCenter / 1000.0, 2); break;
    case 86: SetFixed(CombinedRutStdValue(record, 0) / 1000.0, 2); break;
    case 87: SetFixed(r.RutLeft / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 88: SetFixed(r.RutRight / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 89: SetFixed(r.RutCenter / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 90: SetFixed(CombinedRutValue(record, 0) / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 91: SetFixed(r.RutStdLeft / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 92: SetFixed(r.RutStdRight / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 93: SetFixed(r.RutStdCenter / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 94: SetFixed(CombinedRutStdValue(record, 0) / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 95: SetFixed(r.RutLow / 100.0, 1); break;
    case 96: SetFixed(r.RutMed / 100.0, 1); break;
    case 97: SetFixed(r.RutHigh / 100.0, 1); break;
    case 98: SetInt(r.FaultingJointSlope); break;
    case 99: SetFixed(r.FaultAvg / 1000.0, 2); break;
    case 100: SetFixed(r.FaultAvg / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 101: SetInt(r.FaultCount); break;
    case 102: SetFixed(r.FaultLow / 100.0, 1); break;
    case 103: SetFixed(r.FaultMed / 100.0, 1); break;
    case 104: SetFixed(r.FaultHigh / 100.0, 1); break;
    case 105: SetFixed(r.Fault2Avg / 1000.0, 2); break;
    case 106: SetFixed(r.Fault2Avg / 1000.0 * kFieldTextMmPerInch, 1); break;
    case 107: SetInt(r.Fault2Count); break;
    case 108: SetFixed(r.Fault2Low / 100.0, 1); break;
    case 109: SetFixed(r.Fault2Med / 100.0, 1); break;
    case 110: SetFixed(r.Fault2High / 100.0, 1); break;
    case 111: SetFixed(r.TexLeft / 1000.0, 3); break;
    case 112: SetFixed(r.TexRight / 1000.0, 3); break;
    case 113: SetFixed(r.TexCenter / 1000.0, 3); break;
    case 114: SetFixed(CombinedTextureValue(record, 0) / 1000.0, 3); break;
    case 115: SetFixed(r.TexLeft / 1000.0 * kFieldTextMmPerInch, 2); break;
    case 116: SetFixed(r.TexRight / 1000.0 * kFieldTextMmPerInch, 2); break;
    case 117: SetFixed(r.TexCenter / 1000.0 * kFieldTextMmPerInch, 2); break;
    case 118: SetFixed(CombinedTextureValue(record, 0) / 1000.0 * kFieldTextMmPerInch, 2); break;
    case 119: SetFixed(r.TexLow / 100.0, 1); break;
    case 120: SetFixed(r.TexMed / 100.0, 1); break;
    case 121: SetFixed(r.TexHigh / 100.0, 1); break;
    case 122: SetFixed(r.Heading, 1); break;
    case 123: SetFixed(r.Grade, 2); break;
    case 124: SetFixed(r.CrossSlope, 2); break;
    case 125: SetFixed(r.PsiLwp, 2); break;
    case 126: SetFixed(r.PsiRwp, 2); break;
    case 127: SetFixed(r.PsiAvg, 2); break;
    case 128: SetFixed(r.Pcr, 1); break;
    case 129: SetFixed(r.Pci, 1); break;
    case 780: SetInt(r.NumSam); break;
    case 781: SetLength(r.LengSam); break;
    case 782:
      // Guards the division: a record with no surveyed length shows 0.0 percent. Otherwise 600
      // inches sampled out of 6000 show as 10.0.
      if (r.Svy < 1) FieldText.assign("0.0");
      else SetFixed(double(r.LengSam) / double(r.Svy) * 100.0, 1);
      break;
    default: break;
  }
  return 0;
}

// Mirrors FormatRecordField: the same number blocks come first, then converters that undo the
// display scaling. The converters read FieldText at the moment they are called. As in formatting,
// record must be a valid row.
int ParseRecordField(int field, int32_t record) {
  if (FieldText.empty()) return 0;
  RoadSectionsChanged = 1;
  if (field < 0 || field > 791) return 0;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const bool metric = Metric();

  if (field >= 130 && field <= 779) {
    int k = (field - 130) / 13, j = (field - 130) % 13;
    auto& g = r.DistressGroups[size_t(k)];
    // The clamp keeps the number within the byte it is stored in: 150 is stored as 120 and -5 as
    // 0.
    auto clamp120 = [] { return uint8_t(Clamp(FieldTextInteger(), 0, 120)); };
    switch (j) {
      case 0: {
        const auto& labels = DistressUnitLabels[metric ? 1 : 0];
        // Only the labels of the current unit system are tried. The first match sets the kind and
        // ends the loop; when nothing matches, the old kind stays.
        for (int kind = 0; kind < 3; ++kind) {
          std::string_view label = labels[size_t(kind)];
          if (ContainsNoCase(FieldText, label, int(FieldText.size())) == 0) {
            g[kGroupKind] = uint8_t(kind);
            break;
          }
        }
        return 0;
      }
      case 1: r.ExtL[size_t(k)] = StoredExtent(FieldTextNumber(), DistressMeasureKind(k)); return 0;
      case 4: r.ExtM[size_t(k)] = StoredExtent(FieldTextNumber(), DistressMeasureKind(k)); return 0;
      case 7: r.ExtH[size_t(k)] = StoredExtent(FieldTextNumber(), DistressMeasureKind(k)); return 0;
      case 10: r.ExtS[size_t(k)] = StoredExtent(FieldTextNumber(), DistressMeasureKind(k)); return 0;
      case 2: g[kGroupDenL] = clamp120(); return 0;
      case 3: g[kGroupPntL] = clamp120(); return 0;
      case 5: g[kGroupDenM] = clamp120(); return 0;
      case 6: g[kGroupPntM] = clamp120(); return 0;
      case 8: g[kGroupDenH] = clamp120(); return 0;
      case 9: g[kGroupPntH] = clamp120(); return 0;
      case 11: g[kGroupDenS] = clamp120(); return 0;
      default: g[kGroupPntS] = clamp120(); return 0;
    }
  }
  // Fields 65 and 67 are shown but left out here, so typed text for them reaches the default
  // branch and is not stored. The clamp keeps the number inside a signed byte.
  if ((field >= 48 && field <= 64) || field == 66) {
    r.Flags[size_t(field - 48)] = int8_t(Clamp(FieldTextInteger(), -127, 127));
    return 0;
  }
  if (field >= 783) {
    r.RideValues[size_t(field - 783)] = float(FieldTextNumber());
    return 0;
  }

  auto byte254 = [] { return uint8_t(Clamp(FieldTextInteger(), 0, 254)); };
  // Undoes the display scaling of hundredths and cuts what is left over: 12.5 is stored as 1250.
  auto percent = [] { return TruncToInt32(FieldTextNumber() * 100.0); };
  auto thousandths = [] { return TruncToInt32(FieldTextNumber() * 1000.0); };
  // Millimetres to thousandths of an inch: 12.7 / 25.4 x 1000 stores 500, the same value that 0.5
  // gives through the inch field.
  auto fromMm = [] { return TruncToInt32(FieldTextNumber() / 25.4 * 1000.0); };
  auto width = [&] {
    // US entry reads a whole number, while metric entry accepts decimals and keeps the whole feet:
    // 3.7 metres are 12.14 feet and store 12.
    int32_t v = metric ? TruncToInt32(FieldTextNumber() * kFieldTextFeetPerMetreHere) : FieldTextInteger();
    return uint8_t(Clamp(v, 0, 254));
  };
  auto feet = [&] { return float(metric ? FieldTextNumber() * kFieldTextFeetPerMetreHere : FieldTextNumber()); };
  // Both unit systems go through miles: 0.5 miles store 31680 inches.
  auto offsetInches = [&] {
    double miles = metric ? FieldTextNumber() / kKmPerMile : FieldTextNumber();
    return TruncToInt32(miles * kFieldTextInchesPerMile);
  };
  auto radians = [] { return FieldTextNumber() * 3.141592653589793 / 180.0; };

  switch (field) {
    case 0: r.NumID1 = FieldTextInteger(); break;
    case 1: r.NumID2 = FieldTextInteger(); break;
    case 2: r.NumID3 = FieldTextInteger(); break;
    case 16: r.StartRef = FieldTextInteger(); break;
    case 18: r.EndRef = FieldTextInteger(); break;
    case 26: r.FSta = FieldTextInteger(); break;
    case 27: r.FSta100 = FieldTextInteger(); break;
    case 28: r.TSta = FieldTextInteger(); break;
    case 29: r.TSta100 = FieldTextInteger(); break;
    case 45: r.FiNu = FieldTextInteger(); break;
    case 46: r.FileRec = FieldTextInteger(); break;
    case 98: r.FaultingJointSlope = FieldTextInteger(); break;
    // The text is read as a signed number and then held as unsigned, so a count is limited to what
    // a signed 32-bit number can express.
    case 101: r.FaultCount = uint32_t(FieldTextInteger()); break;
    case 107: r.Fault2Count = uint32_t(FieldTextInteger()); break;
    // The number is the most characters kept in that member: an 18-character TxtID1 keeps its
    // first 15.
    case 3: EnterText(r.TxtID1, 15); break;
    case 4: EnterText(r.TxtID2, 13); break;
    case 5: EnterText(r.TxtID3, 14); break;
    case 8: EnterText(r.Road, 24); break;
    case 9: EnterText(r.From, 24); break;
    case 10: EnterText(r.To, 24); break;
    case 20: EnterText(r.Comments, 40); break;
    case 6: r.Di = byte254(); break;
    case 7: r.Co = byte254(); break;
    case 33: r.LN = byte254(); break;
    case 37: r.NL = byte254(); break;
    case 38: r.ST = byte254(); break;
    case 15: EnterLetter(r.DD); break;
    case 34: EnterLetter(r.D); break;
    case 39: EnterLetter(r.P); break;
    case 11: r.FRfPost = float(FieldTextNumber()); break;
    case 12: r.TRfPost = float(FieldTextNumber()); break;
    // Posts are stored in miles, so a metric entry is converted from kilometres before it is
    // narrowed to float.
    case 13: r.FDiPost = float(metric ? FieldTextNumber() * kMilesPerKm : FieldTextNumber()); break;
    case 14: r.TDiPost = float(metric ? FieldTextNumber() * kMilesPerKm : FieldTextNumber()); break;
    case 17: r.StartOffset = offsetInches(); break;
    case 19: r.EndOffset = offsetInches(); break;
    case 21: r.StartLat = radians(); break;
    case 22: r.StartLon = radians(); break;
    case 23: r.EndLat = radians(); break;
    case 24: r.EndLon = radians(); break;
    case 25: r.Alt = feet(); break;
    case 40: r.Slab = feet(); break;
    case 30: r.Len = EnteredLengthInches(FieldTextNumber()); break;
    case 781: r.LengSam = EnteredLengthInches(FieldTextNumber()); break;
    case 31: {
      double v = FieldTextNumber();
      // Zero and negative lengths are ignored. A positive one is stored first, because the stored
      // inches are the offset used to find the matching end image. If that lookup returns 1,
      // EndImage keeps its old value although Svy has changed.
      if (v > 0) {
        r.Svy = EnteredLengthInches(v);
        if (SetTables.findImageAtOffset(r.StartImage, r.Svy) != 1) r.EndImage = SetLookupResults.OffsetImageResult;
      }
      break;
    }
    case 35: r.LW = width(); break;
    case 36: r.RW = width(); break;
    case 41: {
      int32_t set = FieldTextInteger();
      if (set >= 0 && set <= 9999) {
        // The set number is kept even when the steps after it fail. Svy is recalculated only if
        // the end image lies after the start image, and the order of the conditions matters:
        // SelectSet has to succeed before a distance is asked for.
        r.Set = set;
        if (set >= 1 && r.EndImage > r.StartImage && SelectSet(set, 1) == 0 &&
            SetTables.distanceBetweenImages(r.StartImage, r.EndImage) == 0)
          r.Svy = SetLookupResults.DistanceResult;
      }
      break;
    }
    case 42: case 43: EnterImage(field, record); break;
    case 44: EnterDate(r); break;
    case 47: r.DmiCalibration = float(FieldTextNumber()); break;
    case 122: r.Heading = float(FieldTextNumber()); break;
    case 123: r.Grade = float(FieldTextNumber()); break;
    case 124: r.CrossSlope = float(FieldTextNumber()); break;
    case 125: r.PsiLwp = float(FieldTextNumber()); break;
    case 126: r.PsiRwp = float(FieldTextNumber()); break;
    case 127: r.PsiAvg = float(FieldTextNumber()); break;
    case 128: r.Pcr = float(FieldTextNumber()); break;
    case 129: r.Pci = float(FieldTextNumber()); break;
    case 68: r.IriLeft = FieldTextInteger(); break;
    case 69: r.IriRight = FieldTextInteger(); break;
    case 71: r.Hri = FieldTextInteger(); break;
    // Entry in m/km scales back to the in/mi member and drops the fraction: 1.5 gives 95.04,
    // stored as 95. Fields 68 and 72 therefore change the same value.
    case 72: r.IriLeft = TruncToInt32(FieldTextNumber() * kInMiPerMKm); break;
    case 73: r.IriRight = TruncToInt32(FieldTextNumber() * kInMiPerMKm); break;
    case 75: r.Hri = TruncToInt32(FieldTextNumber() * kInMiPerMKm); break;
    case 76: r.IriLow = percent(); break;
    case 77: r.IriMed = percent(); break;
    case 78: r.IriHigh = percent(); break;
    case 95: r.RutLow = percent(); break;
    case 96: r.RutMed = percent(); break;
    case 97: r.RutHigh = percent(); break;
    case 102: r.FaultLow = percent(); break;
    case 103: r.FaultMed = percent(); break;
    case 104: r.FaultHigh = percent(); break;
    case 108: r.Fault2Low = percent(); break;
    case 109: r.Fault2Med = percent(); break;
    case 110: r.Fault2High = percent(); break;
    case 119: r.TexLow = percent(); break;
    case 120: r.TexMed = percent(); break;
    case 121: r.TexHigh = percent(); break;
    case 79: r.RutLeft = thousandths(); break;
    case 80: r.RutRight = thousandths(); break;
    case 81: r.RutCenter = thousandths(); break;
    case 83: r.RutStdLeft = thousandths(); break;
    case 84: r.RutStdRight = thousandths(); break;
    case 85: r.RutStdCenter = thousandths(); break;
    case 99: r.FaultAvg = thousandths(); break;
    case 105: r.Fault2Avg = thousandths(); break;
    case 111: r.TexLeft = thousandths(); break;
    case 112: r.TexRight = thousandths(); break;
    case 113: r.TexCenter = thousandths(); break;
    case 87: r.RutLeft = fromMm(); break;
    case 88: r.RutRight = fromMm(); break;
    case 89: r.RutCenter = fromMm(); break;
    case 91: r.RutStdLeft = fromMm(); break;
    case 92: r.RutStdRight = fromMm(); break;
    case 93: r.RutStdCenter = fromMm(); break;
    case 100: r.FaultAvg = fromMm(); break;
    case 106: r.Fault2Avg = fromMm(); break;
    case 115: r.TexLeft = fromMm(); break;
    case 116: r.TexRight = fromMm(); break;
    case 117: r.TexCenter = fromMm(); break;
    // Read as a decimal number and cut, so "12.7" is stored as 12.
    case 780: r.NumSam = TruncToInt32(FieldTextNumber()); break;
    default: break;  // 65 (the century, set through field 44) and the computed fields
  }
  return 0;
}

}  // namespace kv
