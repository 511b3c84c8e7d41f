/*
 * Lets the user set up range filters on road-section fields and tests records against them.
 * AskRecordFilters repeats a cycle of choosing a field, entering a from and a to text, and
 * checking them, and keeps each accepted entry in RecordFilterTable. RecordFailsFilters later
 * interprets those texts through FilterPasses, converting the record's value to the units in which
 * the field is shown. The bounds stay as text, so a change of MetricUnits between set-up and test
 * changes what they mean. Dialogs hand their results over through shared variables such as
 * ChosenField, FromText and FromToAnswer.
 */
#include "roaddb/filters.h"

#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "roaddb/distress_types.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/fields.h"
#include "roaddb/sec_file.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"

#include <cmath>

namespace kv {

// Parallel arrays: the same index in fields, from and to makes up one filter, and only the first
// RecordFilterCount entries count.
RecordFilterArrays RecordFilterTable;
int32_t RecordFilterCount = 0;
int32_t RecordFiltersUsed = 0;
int32_t DecimalFilterOn = 0;
double DecimalFilterFrom = 0, DecimalFilterTo = 0;
int32_t FilterAcceptCount = 0, FilterRejectCount = 0;
int32_t ChosenField = -1;

// Marks the fields that hold text or a single letter. FilterPasses compares these with the from
// text alone, and AskRecordFilters gives them the EnterFromTo1 dialog instead of the one for
// ranges.
std::array<int32_t, 1000> TextFieldFlags = [] {
  std::array<int32_t, 1000> flags{};
  for (int f : {3, 4, 5, 8, 9, 10, 15, 20, 34, 39}) flags[size_t(f)] = 1;
  return flags;
}();

// ---------------------------------------------------------------------------
// Field chooser

namespace {
constexpr int kFieldList = 1263;
constexpr int kLastChoosableField = 782;
}  // namespace

const DialogTemplate& ListFieldsRsTemplate() {
  static const DialogTemplate t{
      "ID_LIST_FIELDS_RS", "Database Fields", 120, 190,
      {
          {Ctl::Static, -1, "Click and OK", 8, 6, 104, 9},
          {Ctl::Static, -1, "to select a field:", 8, 16, 104, 9},
          {Ctl::ListBox, kFieldList, "", 8, 28, 104, 132},
          {Ctl::DefaultButton, 1, "OK", 12, 168, 40, 14},
          {Ctl::Button, 2, "Cancel", 68, 168, 40, 14},
      }};
  return t;
}

bool ListFieldsRsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.ListClear(kFieldList);
      // Captions are added in field order starting at 0, because FieldListCommand takes the
      // selected row as the field number. Leaving out or reordering a caption would make the
      // choice point to another field.
      for (int f = 0; f <= kLastChoosableField; ++f) dlg.ListAdd(kFieldList, FieldCaptions[size_t(f)]);
      dlg.ListSelect(kFieldList, 0);
      // Starts as "nothing chosen", the value AskRecordFilters takes as the end of the set-up.
      ChosenField = -1;
      return true;
    case DlgMsg::Command:
      return FieldListCommand(dlg, id, code);
    default:
      return false;
  }
}

// OK and a double click on the list both accept the selected row, and Cancel puts -1 back. A true
// result tells the dialog that the command was handled; other commands, such as a single click in
// the list, return false.
bool FieldListCommand(Dialog& dlg, int id, int code) {
  if (id == 1 || (id == kFieldList && code == kNotifyDoubleClick)) {
    ChosenField = dlg.ListSelection(kFieldList);
    dlg.End(1);
    return true;
  }
  if (id == 2) {
    ChosenField = -1;
    dlg.End(2);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Validators

namespace {

// The leading integer of the characters at pos (len of them); 0 beyond the
// end of the text.
int32_t PartOf(std::string_view text, size_t pos, size_t len) {
  // substr throws when pos is beyond the text, so short input has to be caught here.
  if (pos >= text.size()) return 0;
  return ParseInt32(text.substr(pos, len));
}

bool CharAt(std::string_view text, size_t pos, char c) { return pos < text.size() && text[pos] == c; }

}  // namespace

// Returns 0 for a valid text and 1 for an invalid one, so a result can be used directly as an
// error condition. With dateOnly set, "08/21/2005" is enough; otherwise a blank, the hour, a colon
// and the minute must follow. The day limit is 31 for every month.
int ValidateDateText(std::string_view text, int dateOnly) {
  bool ok = CharAt(text, 2, '/') && CharAt(text, 5, '/');
  if (!dateOnly) ok = ok && CharAt(text, 10, ' ') && CharAt(text, 13, ':');
  int32_t month = PartOf(text, 0, 2), day = PartOf(text, 3, 2), year = PartOf(text, 6, 4);
  ok = ok && month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1900 && year <= 2999;
  if (!dateOnly) {
    int32_t hour = PartOf(text, 11, 2), minute = PartOf(text, 14, 2);
    ok = ok && hour >= 0 && hour <= 24 && minute >= 0 && minute <= 59;
  }
  return ok ? 0 : 1;
}

// Expects "hh:mm:ss:ff" with frames from 0 to 29, and returns 0 for valid and 1 for invalid like
// ValidateDateText.
int ValidateFilterTimeCode(std::string_view text) {
  bool ok = CharAt(text, 2, ':') && CharAt(text, 5, ':') && CharAt(text, 8, ':');
  int32_t h = PartOf(text, 0, 2), m = PartOf(text, 3, 2), s = PartOf(text, 6, 2), f = PartOf(text, 9, 2);
  ok = ok && h >= 0 && h <= 99 && m >= 0 && m <= 59 && s >= 0 && s <= 59 && f >= 0 && f <= 29;
  return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The set-up

int AskRecordFilters() {
  // Earlier filters are dropped before the first question, so declining or cancelling leaves none
  // active.
  RecordFilterCount = 0;
  DecimalFilterOn = 0;
  RecordFiltersUsed = 0;
  int32_t answer = AskYesNo(MainWindowHandle, "Use Filters ?", "");
  // An answer of 1 goes on without filters, while -1 is passed to the caller as a cancel. The
  // question after each filter is read the same way.
  if (answer == 1) return 0;
  if (answer == -1) return -1;
  // A round is used up even when its entry is rejected, so invalid entries also count toward the
  // limit on rounds.
  for (int round = 0; round < kMaxRecordFilters; ++round) {
    ChosenField = -1;
    RunModalDialog(MainWindowHandle, ListFieldsRsTemplate(), ListFieldsRsDlgProc);
    if (ChosenField == -1) return 0;
    const int32_t field = ChosenField;
    // The next free slot is written before the entry has been checked. The count rises only on
    // success, so a rejected or abandoned entry is never tested and the next round overwrites it.
    const size_t entry = size_t(RecordFilterCount);
    RecordFilterTable.fields[entry] = field;
    FromText.clear();
    ToText.clear();
    // Date and image fields start with a sample that shows the expected layout; for other fields
    // both texts start empty.
    if (field == 44) {
      FromText = "08/21/2005";
      ToText = "08/22/2005";
    } else if (field == 42 || field == 43) {
      FromText = "hr:mn:sc:fr";
      ToText = "hr:mn:sc:fr";
    }
    FromToTitle = Format("Field: %s", FieldCaptions[size_t(field)].c_str());
    if (TextFieldFlags[size_t(field)] == 1)
      RunModalDialog(MainWindowHandle, EnterFromTo1Template(), EnterFromTo1DlgProc);
    else
      RunModalDialog(MainWindowHandle, EnterFromToTemplate(), EnterFromToDlgProc);
    // Cancelling the range dialog ends the set-up normally and keeps the filters accepted so far.
    if (FromToAnswer == -1) return 0;

    // The from text is required for every field. The to text is checked only for dates and time
    // codes, since text and letter filters do not use it.
    bool invalid = FromText.empty();
    if (field == 44) invalid = invalid || ValidateDateText(FromText, 1) || ValidateDateText(ToText, 1);
    if (field == 42 || field == 43)
      invalid = invalid || ValidateFilterTimeCode(FromText) || ValidateFilterTimeCode(ToText);
    if (invalid) {
      ShowMessage(MainWindowHandle, Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
    } else {
      // Texts are cut to the table's capacity here, after validation.
      RecordFilterTable.from[entry] = FitText(FromText, kFilterTextCapacity);
      RecordFilterTable.to[entry] = FitText(ToText, kFilterTextCapacity);
      ++RecordFilterCount;
      RecordFiltersUsed = 1;
    }
    if (RecordFilterCount >= kMaxRecordFilters) return 0;
    answer = AskYesNo(MainWindowHandle, "Use more Filters ?", "");
    if (answer == 1) return 0;
    // Filters accepted before the cancel stay in the table; the caller learns of the cancel only
    // from the -1.
    if (answer == -1) return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The test

namespace {

constexpr double kMetresPerFoot = 0.304801;

// Both ends belong to the range, so equal bounds ask for one exact value, and a from above the to
// matches nothing. The 64-bit form also holds unsigned 32-bit counts without a change of sign.
bool InRange(int64_t v, int64_t from, int64_t to) { return from <= v && v <= to; }
bool InRange(double v, double from, double to) { return from <= v && v <= to; }

// The survey date of a date text as minutes-like day count (hour and
// minute are not compared).
int64_t DayCount(int64_t day, int64_t month, int64_t year) {
  return day * 1440 + month * 44640 + year * 525600;
}

int64_t DayCountOfText(std::string_view text) {
  return DayCount(PartOf(text, 3, 2), PartOf(text, 0, 2), PartOf(text, 6, 4));
}

// Compares the full value and not the tenths that lists show: 124 inches are tested as 10.333 feet
// although they appear as 10.3, so a to bound of 10.3 excludes them.
double LengthFeet(double inches) {
  double feet = inches / 12.0;
  return MetricUnits == 1 ? feet * kMetresPerFoot : feet;
}

// Tests one record against one filter. Both bounds are read as integers and as decimals at the
// start, and each field then uses the form that suits its member. Scaling follows
// FormatRecordField, so users enter bounds in the units they see.
bool FilterPasses(const RoadSectionRecord& r, int field, const std::string& fromText,
                  const std::string& toText) {
  const int64_t fromInt = ParseInt32(fromText), toInt = ParseInt32(toText);
  const double from = ParseDouble(fromText), to = ParseDouble(toText);
  const bool metric = MetricUnits == 1;

  // A text filter ignores the to text and upper or lower case; a result of 0 from ContainsNoCase
  // counts as a match.
  auto text = [&](std::string_view value) {
    return ContainsNoCase(fromText, value, int(fromText.size())) == 0;
  };
  auto letter = [&](char c) {
    return !fromText.empty() && ToUpperAscii(fromText[0]) == ToUpperAscii(c);
  };
  // Range test for the four post fields with an optional second test on the fraction. With
  // DecimalFilterOn at 1 and decimal limits 0 to 0.5, 12.25 passes and 12.75 fails even if both
  // lie in the main range. The single flag takes the fraction in float precision, for members
  // compared without conversion.
  auto decimals = [&](double v, bool single) {
    if (!InRange(v, from, to)) return false;
    if (DecimalFilterOn != 1) return true;
    double frac = single ? double(float(v) - std::trunc(float(v))) : v - std::trunc(v);
    return InRange(frac, DecimalFilterFrom, DecimalFilterTo);
  };
  // The bounds are narrowed to float to match the member. A stored 2.1f is slightly below the
  // double 2.1, so against unnarrowed bounds an entry of 2.1 would miss its own value.
  auto single = [&](float v) { return float(from) <= v && v <= float(to); };

  if (field >= 130 && field <= 779) {
    int k = (field - 130) / 13, j = (field - 130) % 13;
    const auto& g = r.DistressGroups[size_t(k)];
    // Only the four extent columns leave the switch, each having set ext; all other columns return
    // inside it. A new column must do one or the other, or the null pointer would be read below.
    const int32_t* ext = nullptr;
    switch (j) {
      case 0: return InRange(int64_t(g[kGroupKind]), fromInt, toInt);
      case 1: ext = &r.ExtL[size_t(k)]; break;
      case 2: return InRange(int64_t(g[kGroupDenL]), fromInt, toInt);
      case 3: return InRange(int64_t(g[kGroupPntL]), fromInt, toInt);
      case 4: ext = &r.ExtM[size_t(k)]; break;
      case 5: return InRange(int64_t(g[kGroupDenM]), fromInt, toInt);
      case 6: return InRange(int64_t(g[kGroupPntM]), fromInt, toInt);
      case 7: ext = &r.ExtH[size_t(k)]; break;
      case 8: return InRange(int64_t(g[kGroupDenH]), fromInt, toInt);
      case 9: return InRange(int64_t(g[kGroupPntH]), fromInt, toInt);
      case 10: ext = &r.ExtS[size_t(k)]; break;
      case 11: return InRange(int64_t(g[kGroupDenS]), fromInt, toInt);
      default: return InRange(int64_t(g[kGroupPntS]), fromInt, toInt);
    }
    int kind = DistressMeasureKind(k);
    // The same conversion as ShownExtent, but compared without rounding to whole units.
    double v = *ext;
    if (kind == 0) v = v / 12.0 * (metric ? kMetresPerFoot : 1.0);
    else if (kind == 1) v = v / 144.0 * (metric ? 0.092903649601 : 1.0);
    return InRange(v, from, to);
  }
  if (field >= 48 && field <= 67) return InRange(int64_t(r.Flags[size_t(field - 48)]), fromInt, toInt);
  if (field >= 783 && field <= 791) return single(r.RideValues[size_t(field - 783)]);

  switch (field) {
    case 0: return InRange(int64_t(r.NumID1), fromInt, toInt);
    case 1: return InRange(int64_t(r.NumID2), fromInt, toInt);
    case 2: return InRange(int64_t(r.NumID3), fromInt, toInt);
    case 6: return InRange(int64_t(r.Di), fromInt, toInt);
    case 7: return InRange(int64_t(r.Co), fromInt, toInt);
    case 16: return InRange(int64_t(r.StartRef), fromInt, toInt);
    case 18: return InRange(int64_t(r.EndRef), fromInt, toInt);
    case 26: return InRange(int64_t(r.FSta), fromInt, toInt);
    case 27: return InRange(int64_t(r.FSta100), fromInt, toInt);
    case 28: return InRange(int64_t(r.TSta), fromInt, toInt);
    case 29: return InRange(int64_t(r.TSta100), fromInt, toInt);
    case 33: return InRange(int64_t(r.LN), fromInt, toInt);
    case 37: return InRange(int64_t(r.NL), fromInt, toInt);
    case 38: return InRange(int64_t(r.ST), fromInt, toInt);
    case 41: return InRange(int64_t(r.Set), fromInt, toInt);
    case 45: return InRange(int64_t(r.FiNu), fromInt, toInt);
    case 46: return InRange(int64_t(r.FileRec), fromInt, toInt);
    case 98: return InRange(int64_t(r.FaultingJointSlope), fromInt, toInt);
    case 780: return InRange(int64_t(r.NumSam), fromInt, toInt);
    // The bounds are turned into unsigned numbers in the same way as an entered count, so both
    // sides of the comparison use the same number range.
    case 101: return InRange(int64_t(r.FaultCount), int64_t(uint32_t(fromInt)), int64_t(uint32_t(toInt)));
    case 107: return InRange(int64_t(r.Fault2Count), int64_t(uint32_t(fromInt)), int64_t(uint32_t(toInt)));
    case 68: return InRange(int64_t(r.IriLeft), fromInt, toInt);
    case 69: return InRange(int64_t(r.IriRight), fromInt, toInt);
    case 71: return InRange(int64_t(r.Hri), fromInt, toInt);
    // Adding in 64 bits avoids overflow. The integer average drops a half, so 95 and 96 are tested
    // as 95.
    case 70: return InRange((int64_t(r.IriLeft) + r.IriRight) / 2, fromInt, toInt);
    case 3: return text(TextOf(r.TxtID1));
    case 4: return text(TextOf(r.TxtID2));
    case 5: return text(TextOf(r.TxtID3));
    case 8: return text(TextOf(r.Road));
    case 9: return text(TextOf(r.From));
    case 10: return text(TextOf(r.To));
    case 20: return text(TextOf(r.Comments));
    case 15: return letter(r.DD);
    case 34: return letter(r.D);
    case 39: return letter(r.P);
    // Time codes are compared as frame numbers, so the bounds go through the same ParseTimeCode as
    // an image entry.
    case 42: return InRange(int64_t(r.StartImage), int64_t(ParseTimeCode(fromText)), int64_t(ParseTimeCode(toText)));
    case 43: return InRange(int64_t(r.EndImage), int64_t(ParseTimeCode(fromText)), int64_t(ParseTimeCode(toText)));
    case 44: {
      // Joins the two stored halves of the year: 5 and century 20 give 2005.
      int64_t year = int64_t(r.SurveyYear) + int64_t(r.Flags[kCenturyFlag]) * 100;
      int64_t v = DayCount(r.SurveyDay, r.SurveyMonth, year);
      return InRange(v, DayCountOfText(fromText), DayCountOfText(toText));
    }
    case 11: return decimals(r.FRfPost, true);
    case 12: return decimals(r.TRfPost, true);
    case 13: return decimals(metric ? r.FDiPost * 1.60935 : double(r.FDiPost), false);
    case 14: return decimals(metric ? r.TDiPost * 1.60935 : double(r.TDiPost), false);
    case 17: return InRange(r.StartOffset / 63360.0 * (metric ? 1.60935 : 1.0), from, to);
    case 19: return InRange(r.EndOffset / 63360.0 * (metric ? 1.60935 : 1.0), from, to);
    case 21: return InRange(r.StartLat * 57.29577951308232, from, to);
    case 22: return InRange(r.StartLon * 57.29577951308232, from, to);
    case 23: return InRange(r.EndLat * 57.29577951308232, from, to);
    case 24: return InRange(r.EndLon * 57.29577951308232, from, to);
    case 25: return InRange(r.Alt * (metric ? kMetresPerFoot : 1.0), from, to);
    case 35: return InRange(r.LW * (metric ? kMetresPerFoot : 1.0), from, to);
    case 36: return InRange(r.RW * (metric ? kMetresPerFoot : 1.0), from, to);
    case 40: return InRange(r.Slab * (metric ? kMetresPerFoot : 1.0), from, to);
    case 30: return InRange(LengthFeet(r.Len), from, to);
    case 31: return InRange(LengthFeet(r.Svy), from, to);
    case 781: return InRange(LengthFeet(r.LengSam), from, to);
    case 32: return InRange(LengthFeet(double(r.Svy) - double(r.Len)), from, to);
    case 47: return InRange(double(r.DmiCalibration), from, to);
    case 72: return InRange(r.IriLeft / 63.36, from, to);
    case 73: return InRange(r.IriRight / 63.36, from, to);
    case 75: return InRange(r.Hri / 63.36, from, to);
    case 74: return InRange((double(r.IriLeft) + double(r.IriRight)) / 2.0 / 63.36, from, to);
    case 76: return InRange(r.IriLow / 100.0, from, to);
    case 77: return InRange(r.IriMed / 100.0, from, to);
    case 78: return InRange(r.IriHigh / 100.0, from, to);
    case 95: return InRange(r.RutLow / 100.0, from, to);
    case 96: return InRange(r.RutMed / 100.0, from, to);
    case 97: return InRange(r.RutHigh / 100.0, from, to);
    case 102: return InRange(r.FaultLow / 100.0, from, to);
    case 103: return InRange(r.FaultMed / 100.0, from, to);
    case 104: return InRange(r.FaultHigh / 100.0, from, to);
    case 108: return InRange(r.Fault2Low / 100.0, from, to);
    case 109: return InRange(r.Fault2Med / 100.0, from, to);
    case 110: return InRange(r.Fault2High / 100.0, from, to);
    case 119: return InRange(r.TexLow / 100.0, from, to);
    case 120: return InRange(r.TexMed / 100.0, from, to);
    case 121: return InRange(r.TexHigh / 100.0, from, to);
    case 79: return InRange(r.RutLeft / 1000.0, from, to);
    case 80: return InRange(r.RutRight / 1000.0, from, to);
    case 81: return InRange(r.RutCenter / 1000.0, from, to);
    case 83: return InRange(r.RutStdLeft / 1000.0, from, to);
    case 84: return InRange(r.RutStdRight / 1000.0, from, to);
    case 85: return InRange(r.RutStdCenter / 1000.0, from, to);
    case 99: return InRange(r.FaultAvg / 1000.0, from, to);
    case 105: return InRange(r.Fault2Avg / 1000.0, from, to);
    case 111: return InRange(r.TexLeft / 1000.0, from, to);
    case 112: return InRange(r.TexRight / 1000.0, from, to);
    case 113: return InRange(r.TexCenter / 1000.0, from, to);
    case 87: return InRange(r.RutLeft / 1000.0 * 25.4, from, to);
    case 88: return InRange(r.RutRight / 1000.0 * 25.4, from, to);
    case 89: return InRange(r.RutCenter / 1000.0 * 25.4, from, to);
    case 91: return InRange(r.RutStdLeft / 1000.0 * 25.4, from, to);
    case 92: return InRange(r.RutStdRight / 1000.0 * 25.4, from, to);
    case 93: return InRange(r.RutStdCenter / 1000.0 * 25.4, from, to);
    case 100: return InRange(r.FaultAvg / 1000.0 * 25.4, from, to);
    case 106: return InRange(r.Fault2Avg / 1000.0 * 25.4, from, to);
    case 115: return InRange(r.TexLeft / 1000.0 * 25.4, from, to);
    case 116: return InRange(r.TexRight / 1000.0 * 25.4, from, to);
    case 117: return InRange(r.TexCenter / 1000.0 * 25.4, from, to);
    // The combined values are taken from the record itself and not from a table row number,
    // because the record under test may be StagingRoadSectionRecord.
    case 82: return InRange(CombinedRutOf(r) / 1000.0, from, to);
    case 86: return InRange(CombinedRutStdOf(r) / 1000.0, from, to);
    case 114: return InRange(CombinedTextureOf(r) / 1000.0, from, to);
    case 90: return InRange(CombinedRutOf(r) / 1000.0 * 25.4, from, to);
    case 94: return InRange(CombinedRutStdOf(r) / 1000.0 * 25.4, from, to);
    case 118: return InRange(CombinedTextureOf(r) / 1000.0 * 25.4, from, to);
    case 782:
      // Without a surveyed length there is no percentage to compare, so the record fails whatever
      // the range; this also avoids dividing by zero.
      if (r.Svy <= 0) return false;
      return InRange(double(r.LengSam) / double(r.Svy) * 100.0, from, to);
    case 122: return single(r.Heading);
    case 123: return single(r.Grade);
    case 124: return single(r.CrossSlope);
    case 125: return single(r.PsiLwp);
    case 126: return single(r.PsiRwp);
    case 127: return single(r.PsiAvg);
    case 128: return single(r.Pcr);
    case 129: return single(r.Pci);
    // A field number with no case here passes no record.
    default: return false;
  }
}

}  // namespace

int RecordFailsFilters(const RoadSectionRecord& record) {
  if (UseAltStagingValidation()) return 1;
  // A record has to pass every filter, and the first failure settles the result. With no filters
  // set the loop rejects nothing.
  for (int i = 0; i < RecordFilterCount && i < kMaxRecordFilters; ++i) {
    if (!FilterPasses(record, RecordFilterTable.fields[size_t(i)], RecordFilterTable.from[size_t(i)],
                      RecordFilterTable.to[size_t(i)]))
      return 1;
  }
  return 0;
}

// Tests the staging record and keeps the tally of accepted and rejected records. The counters are
// running totals that AskRecordFilters does not reset, and each call adds one, so a record should
// be tested through here only once.
int StagingRecordFailsFilters() {
  int fails = RecordFailsFilters(StagingRoadSectionRecord);
  if (fails) ++FilterRejectCount;
  else ++FilterAcceptCount;
  return fails;
}

}  // namespace kv
