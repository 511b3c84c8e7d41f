/*
 * Lets the user change how a field's column is shown, and searches the road-section table for a
 * value in one field. EditCurrentRecord turns a point into a field and a record, fills
 * EditFieldDialogTexts, runs the dialog and, on OK, applies the returned texts to ColumnWidths and
 * FieldCaptions. A nested dialog lists the fields of width 0 and makes a chosen one visible. The
 * find dialog stores its range in FindFromText and FindToText, then FindRecordFieldValue tests the
 * records after CurrentRecord with RecordPassesFind, which converts stored values where the field
 * needs it.
 */
#include "roaddb/record_edit.h"

#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "roaddb/distress_types.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "roaddb/set_tables.h"
#include "shell/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv {

EditFieldTextSet EditFieldDialogTexts;
std::array<int32_t, 1000> HiddenFieldList{};
int32_t HiddenFieldCount = 0;
int32_t HiddenFieldSelection = 0;
// Both are kept as typed and parsed anew for each record tested. Text, single-letter and date
// fields, and the unit labels of distress groups, look at FindFromText alone.
std::string FindFromText, FindToText;

namespace {

constexpr double kRecordEditMetresPerFoot = 0.304801;
constexpr double kRecordEditKmPerMile = 1.60935;
constexpr double kRecordEditInchesPerMile = 63360.0;
constexpr double kRecordEditDegreesPerRadian = 57.29577951308232;
constexpr double kMmPerInch = 25.4;
// Divides inches per mile to give metres per kilometre: 63360 inches in a mile over 1000, so 95
// in/mi is about 1.5 m/km.
constexpr double kRecordEditInMiPerMKm = 63.36;
constexpr int kMaxColumnWidth = 25;

std::string DoublePercent(std::string_view text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

// Each pair of percent signs becomes one and a lone sign stays as it is, so "%%%" gives "%%" and a
// caption typed with a single "%" keeps it.
std::string UndoublePercent(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

// Loads the set of a record whose image or survey-length field is edited,
// so that an entered image finds its distance data. false when it failed.
bool LoadSetForImageField(int field, int32_t record) {
  if (field != 42 && field != 43 && field != 31) return true;
  int32_t set = RoadSectionTable[size_t(record)].Set;
  if (set == CurrentSet) return true;
  // The flag is raised only around SelectSet and must drop on both outcomes, so it is cleared
  // before the result is looked at.
  QuietSetLoad = 1;
  int failed = SelectSet(set, 1);
  QuietSetLoad = 0;
  if (failed != 0) {
    // The message names the wanted set, while the menu text is built from CurrentSet and so shows
    // 0 after a failure.
    CurrentSet = 0;
    ShowMessage(MainWindowHandle, Format("ERROR. Cant load distance data for set %d", set));
    SetMenuItemText(MainWindowHandle, 40006, Format("&Set Number %d ", CurrentSet));
    return false;
  }
  SetMenuItemText(MainWindowHandle, 40006, Format("&Set Number %d ", CurrentSet));
  return true;
}

}  // namespace

const DialogTemplate& EditrsTemplate() {
  static const DialogTemplate t{
      "ID_EDITRS", "Edit Road Section Data", 230, 150,
      {
          {Ctl::Static, -1, "Value", 8, 8, 40, 9},
          {Ctl::Edit, kEditValueId, "", 50, 6, 110, 12, false, false, true},
          {Ctl::GroupBox, -1, "Records", 6, 24, 154, 46},
          {Ctl::Static, -1, "First", 12, 36, 36, 9},
          {Ctl::Edit, kEditFirstRecordId, "", 50, 34, 104, 12, false, false, true},
          {Ctl::Static, -1, "Last", 12, 52, 36, 9},
          {Ctl::Edit, kEditLastRecordId, "", 50, 50, 104, 12, false, false, true},
          {Ctl::Static, -1, "Step", 8, 78, 40, 9},
          {Ctl::Edit, kEditStepId, "", 50, 76, 110, 12, false, false, true},
          {Ctl::GroupBox, -1, "Width", 6, 94, 154, 46},
          {Ctl::Static, -1, "Characters", 12, 106, 60, 9},
          {Ctl::Edit, kEditWidthId, "", 100, 104, 54, 12},
          {Ctl::Static, -1, "Following fields", 12, 122, 80, 9},
          {Ctl::Edit, kEditCountId, "", 100, 120, 54, 12},
          {Ctl::GroupBox, -1, "Fields", 166, 6, 58, 46},
          {Ctl::Edit, kEditCaptionId, "", 170, 18, 50, 12},
          {Ctl::Button, kEditUnhideId, "Unhide", 170, 34, 50, 14},
          {Ctl::DefaultButton, kIdOk, "OK", 170, 76, 50, 14},
          {Ctl::Button, kIdCancel, "Cancel", 170, 94, 50, 14},
          {Ctl::Button, kEditHelpId, "Help", 170, 112, 50, 14},
      }};
  return t;
}

const DialogTemplate& EditrsWid0Template() {
  static const DialogTemplate t{
      "ID_EDITRS_WID0", "Fields hidden (Width=0)", 160, 150,
      {
          {Ctl::ListBox, kHiddenListId, "", 6, 6, 148, 116},
          {Ctl::DefaultButton, kIdOk, "OK", 26, 128, 44, 14},
          {Ctl::Button, kIdCancel, "Cancel", 90, 128, 44, 14},
      }};
  return t;
}

const DialogTemplate& EditrsFindTemplate() {
  static const DialogTemplate t{
      "ID_EDITRS_FIND", " Find road section record", 200, 92,
      {
          {Ctl::Static, -1, "Find the first record with a value ", 8, 6, 184, 9},
          {Ctl::Static, -1, "between this", 8, 22, 50, 9},
          {Ctl::Edit, kFindFromId, "", 62, 20, 130, 12},
          {Ctl::Static, -1, "and this", 8, 38, 50, 9},
          {Ctl::Edit, kFindToId, "", 62, 36, 130, 12},
          {Ctl::Static, -1, "in field ", 8, 54, 50, 9},
          {Ctl::Static, kFindFieldId, "", 62, 54, 130, 9},
          {Ctl::DefaultButton, kIdOk, "OK", 46, 70, 44, 14},
          {Ctl::Button, kIdCancel, "Cancel", 110, 70, 44, 14},
      }};
  return t;
}

// Moves the texts between EditFieldDialogTexts and the controls: out on Init, back on OK.
// EditCurrentRecord applies them after the dialog ends, using width, count and caption and
// ignoring the other four.
bool EditrsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  EditFieldTextSet& t = EditFieldDialogTexts;
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kEditWidthId, t.width);
      dlg.SetText(kEditCountId, t.count);
      dlg.SetText(kEditCaptionId, t.caption);
      dlg.SetText(kEditValueId, t.value);
      dlg.SetText(kEditFirstRecordId, t.firstRecord);
      dlg.SetText(kEditLastRecordId, t.lastRecord);
      dlg.SetText(kEditStepId, t.step);
      return true;
    case DlgMsg::Command:
      switch (id) {
        case kIdOk:
          t.caption = dlg.GetText(kEditCaptionId, kEditTextLimit);
          t.value = dlg.GetText(kEditValueId, kEditTextLimit);
          t.firstRecord = dlg.GetText(kEditFirstRecordId, kEditTextLimit);
          t.lastRecord = dlg.GetText(kEditLastRecordId, kEditTextLimit);
          t.step = dlg.GetText(kEditStepId, kEditTextLimit);
          t.width = dlg.GetText(kEditWidthId, kEditNumberLimit);
          t.count = dlg.GetText(kEditCountId, kEditNumberLimit);
          dlg.End(kIdOk);
          return true;
        case kIdCancel:
          dlg.End(kIdCancel);
          return true;
        case kEditUnhideId:
          // The nested dialog writes ColumnWidths directly, so a field brought back there stays
          // visible even when this dialog is then cancelled.
          RunModalDialog(dlg.Window(), EditrsWid0Template(), EditrsWid0DlgProc);
          return true;
        case kEditHelpId:
          ShowHelp(dlg.Window(), ProgramFolder + "kvr.hlp");
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// Fields 130 to 779 form 50 distress groups of 13 fields, so the group's name goes in front of the
// caption. Field 150 gives k = 20 / 13 = 1; with no name set for that group the line starts with
// "DisFeat2".
std::string HiddenFieldLine(int field) {
  const std::string& caption = FieldCaptions[size_t(field)];
  if (field < 130 || field > 779) return caption;
  int k = (field - 130) / 13;
  const std::string& name = DistressTypeNames[size_t(k)];
  if (!name.empty()) return name + caption;
  return Format("DisFeat%d %s", k + 1, caption.c_str());
}

// Line n of the list box stands for HiddenFieldList[n], so the two are filled in step and must
// keep the same order. Init rebuilds both from the widths that are 0 at that moment.
bool EditrsWid0DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      HiddenFieldCount = 0;
      for (int field = 0; field < kFieldCount && HiddenFieldCount < int32_t(HiddenFieldList.size()); ++field) {
        if (ColumnWidths[size_t(field)] != 0) continue;
        dlg.ListAdd(kHiddenListId, HiddenFieldLine(field));
        HiddenFieldList[size_t(HiddenFieldCount++)] = field;
      }
      // The remembered line may lie past the end, since the list gets shorter as fields are
      // brought back.
      if (HiddenFieldSelection >= 0 && HiddenFieldSelection < HiddenFieldCount)
        dlg.ListSelect(kHiddenListId, HiddenFieldSelection);
      return true;
    case DlgMsg::Command: {
      // A double click on a line counts as OK. With no line selected the dialog still closes, but
      // no width changes.
      bool choose = id == kIdOk || (id == kHiddenListId && code == kNotifyDoubleClick);
      if (choose) {
        int sel = dlg.ListSelection(kHiddenListId);
        if (sel >= 0 && sel < HiddenFieldCount) {
          ColumnWidths[size_t(HiddenFieldList[size_t(sel)])] = 8;
          HiddenFieldSelection = sel;
        }
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

int EditCurrentRecord(WindowHandle window, int x, int y) {
  int field = ColumnFromX(x);
  int32_t record = RowFromY(y);
  // The code below indexes the tables with these two numbers unchecked, so a point outside the
  // columns or rows must leave here.
  if (field < 0 || field >= kFieldCount || record < 0 || record >= RoadSectionCount) return 1;
  if (!LoadSetForImageField(field, record)) return 1;

  EditFieldTextSet& t = EditFieldDialogTexts;
  t.width = Format("%d", ColumnWidths[size_t(field)]);
  t.count = Format("%d", 1);
  t.caption = DoublePercent(FieldCaptions[size_t(field)]);
  FormatRecordField(field, record);
  t.value = FieldText;
  t.firstRecord = t.lastRecord = Format("%d", record + 1);
  t.step = Format("%lf", 0.0);

  int result = RunModalDialog(window, EditrsTemplate(), EditrsDlgProc);
  if (result != kIdOk) return 0;  // Cancel keeps every width and caption

  // Typed numbers are clamped rather than refused: a width of 40 becomes 25 and -3 becomes 0,
  // which hides the column, while a count of 0 becomes 1.
  int32_t w = std::clamp(ParseInt32(t.width), 0, kMaxColumnWidth);
  int32_t n = std::clamp(ParseInt32(t.count), 1, 1000);
  // The width goes to the clicked field and those after it, so field 10 with a count of 3 sets 10,
  // 11 and 12. The second condition stops a large count at the last field.
  for (int32_t f = field; f < field + n && f < kFieldCount; ++f) ColumnWidths[size_t(f)] = uint8_t(w);
  // An empty caption box leaves the old caption in place. The new caption goes to the clicked
  // field alone, whatever the count.
  if (!t.caption.empty())
    FieldCaptions[size_t(field)] = FitText(UndoublePercent(t.caption), kFieldCaptionCapacity);

  return 0;
}

// ---- Find -----------------------------------------------------------------

namespace {

bool RecordEditMetric() { return MetricUnits == 1; }

bool TextContains(std::string_view text, std::string_view from) {
  return ContainsNoCase(from, text, int(from.size())) == 0;
}

// Compares without regard to case and uses only the first character typed, so "north" matches a
// stored 'N'. An empty text matches nothing, and that check also guards from[0].
bool FirstCharIs(char c, std::string_view from) {
  return !from.empty() && ToUpperAscii(from[0]) == ToUpperAscii(c);
}

// Both ends count, and a range typed with the larger number first matches nothing. Taking int64_t
// lets unsigned and summed fields compare without wrapping.
bool IntBetween(int64_t v) {
  return int64_t(ParseInt32(FindFromText)) <= v && v <= int64_t(ParseInt32(FindToText));
}

bool NumberBetween(double v) { return ParseDouble(FindFromText) <= v && v <= ParseDouble(FindToText); }

// The position check comes first because substr throws when pos is beyond the end. A text too
// short to hold a part yields 0 for it.
int32_t RecordEditPartOf(std::string_view text, size_t pos, size_t len) {
  if (pos >= text.size()) return 0;
  return ParseInt32(text.substr(pos, len));
}

// Tests for one exact day, not a range. The month is read at position 0, the day at 3 and a
// four-digit year at 6, and the separators are not looked at: "07/04/2015" needs month 7, day 4,
// century flag 20 and SurveyYear 15.
bool DateMatches(const RoadSectionRecord& r) {
  std::string_view from = FindFromText;
  return RecordEditPartOf(from, 0, 2) == r.SurveyMonth && RecordEditPartOf(from, 3, 2) == r.SurveyDay &&
         RecordEditPartOf(from, 6, 4) == int32_t(r.Flags[kCenturyFlag]) * 100 + r.SurveyYear;
}

bool ImageBetween(int32_t image) {
  return ParseTimeCode(FindFromText) <= image && image <= ParseTimeCode(FindToText);
}

// A length in inches in feet, or metres in metric.
double Feet(double inches) { return inches / 12.0 * (RecordEditMetric() ? kRecordEditMetresPerFoot : 1.0); }
double FeetOrMetres(double feet) { return RecordEditMetric() ? feet * kRecordEditMetresPerFoot : feet; }
double MilesOrKm(double miles) { return RecordEditMetric() ? miles * kRecordEditKmPerMile : miles; }

// Splits the field into a group k and a place j within its 13 fields: field 150 gives k = 1 and j
// = 7, the ExtH value of the second group. The caller has checked that the field is in 130 to 779,
// which keeps k within 0 to 49.
bool DistressPasses(const RoadSectionRecord& r, int field) {
  int k = (field - 130) / 13, j = (field - 130) % 13;
  const auto& g = r.DistressGroups[size_t(k)];
  switch (j) {
    case 0: {
      unsigned kind = g[kGroupKind];
      // The kind indexes the label row, so larger values are turned away before the lookup.
      if (kind > 2) return false;
      return TextContains(DistressUnitLabels[RecordEditMetric() ? 1 : 0][kind], FindFromText);
    }
    case 1: return NumberBetween(ShownExtent(r.ExtL[size_t(k)], DistressMeasureKind(k)));
    case 4: return NumberBetween(ShownExtent(r.ExtM[size_t(k)], DistressMeasureKind(k)));
    case 7: return NumberBetween(ShownExtent(r.ExtH[size_t(k)], DistressMeasureKind(k)));
    case 10: return NumberBetween(ShownExtent(r.ExtS[size_t(k)], DistressMeasureKind(k)));
    case 2: return IntBetween(g[kGroupDenL]);
    case 3: return IntBetween(g[kGroupPntL]);
    case 5: return IntBetween(g[kGroupDenM]);
    case 6: return IntBetween(g[kGroupPntM]);
    case 8: return IntBetween(g[kGroupDenH]);
    case 9: return IntBetween(g[kGroupPntH]);
    case 11: return IntBetween(g[kGroupDenS]);
    default: return IntBetween(g[kGroupPntS]);
  }
}

}  // namespace

// Picks the stored value by field number and tests it by the rule of its kind: text, letter, date,
// time code, whole number or decimal. Contiguous blocks are handled by index arithmetic before the
// switch. A field with no case, such as -1, passes for no record.
int RecordPassesFind(int field, int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (field >= 130 && field <= 779) return DistressPasses(r, field) ? 1 : 0;
  // Fields 48 to 67 map onto Flags[0] to Flags[19]; in the same way 783 to 791 map onto
  // RideValues[0] to RideValues[8].
  if (field >= 48 && field <= 67) return IntBetween(r.Flags[size_t(field - 48)]) ? 1 : 0;
  if (field >= 783 && field <= 791) return NumberBetween(r.RideValues[size_t(field - 783)]) ? 1 : 0;
  bool pass = false;
  switch (field) {
    case 3: pass = TextContains(TextOf(r.TxtID1), FindFromText); break;
    case 4: pass = TextContains(TextOf(r.TxtID2), FindFromText); break;
    case 5: pass = TextContains(TextOf(r.TxtID3), FindFromText); break;
    case 8: pass = TextContains(TextOf(r.Road), FindFromText); break;
    case 9: pass = TextContains(TextOf(r.From), FindFromText); break;
    case 10: pass = TextContains(TextOf(r.To), FindFromText); break;
    case 20: pass = TextContains(TextOf(r.Comments), FindFromText); break;
    case 15: pass = FirstCharIs(r.DD, FindFromText); break;
    case 34: pass = FirstCharIs(r.D, FindFromText); break;
    case 39: pass = FirstCharIs(r.P, FindFromText); break;
    case 44: pass = DateMatches(r); break;
    case 42: pass = ImageBetween(r.StartImage); break;
    case 43: pass = ImageBetween(r.EndImage); break;
    case 0: pass = IntBetween(r.NumID1); break;
    case 1: pass = IntBetween(r.NumID2); break;
    case 2: pass = IntBetween(r.NumID3); break;
    case 6: pass = IntBetween(r.Di); break;
    case 7: pass = IntBetween(r.Co); break;
    case 16: pass = IntBetween(r.StartRef); break;
    case 18: pass = IntBetween(r.EndRef); break;
    case 26: pass = IntBetween(r.FSta); break;
    case 27: pass = IntBetween(r.FSta100); break;
    case 28: pass = IntBetween(r.TSta); break;
    case 29: pass = IntBetween(r.TSta100); break;
    case 33: pass = IntBetween(r.LN); break;
    case 37: pass = IntBetween(r.NL); break;
    case 38: pass = IntBetween(r.ST); break;
    case 41: pass = IntBetween(r.Set); break;
    case 45: pass = IntBetween(r.FiNu); break;
    case 46: pass = IntBetween(r.FileRec); break;
    case 68: pass = IntBetween(r.IriLeft); break;
    case 69: pass = IntBetween(r.IriRight); break;
    case 71: pass = IntBetween(r.Hri); break;
    case 98: pass = IntBetween(r.FaultingJointSlope); break;
    case 101: pass = IntBetween(r.FaultCount); break;
    case 107: pass = IntBetween(r.Fault2Count); break;
    case 780: pass = IntBetween(r.NumSam); break;
    // The sum is made in 64 bits so it cannot overflow, and the division drops the fraction: 95
    // and 98 give 96. Field 74 averages in double and keeps the half.
    case 70: pass = IntBetween((int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2); break;
    case 35:
    case 36: {
      uint8_t width = field == 35 ? r.LW : r.RW;
      // Widths are whole feet; in metric a 12 becomes 3.657612, so the range must be tested as
      // decimals.
      pass = RecordEditMetric() ? NumberBetween(width * kRecordEditMetresPerFoot) : IntBetween(width);
      break;
    }
    case 11: pass = NumberBetween(r.FRfPost); break;
    case 12: pass = NumberBetween(r.TRfPost); break;
    case 13: pass = NumberBetween(MilesOrKm(r.FDiPost)); break;
    case 14: pass = NumberBetween(MilesOrKm(r.TDiPost)); break;
    // Offsets are stored in inches: 31680 is 0.5 miles, or 0.804675 km in metric.
    case 17: pass = NumberBetween(MilesOrKm(r.StartOffset / kRecordEditInchesPerMile)); break;
    case 19: pass = NumberBetween(MilesOrKm(r.EndOffset / kRecordEditInchesPerMile)); break;
    case 21: pass = NumberBetween(r.StartLat * kRecordEditDegreesPerRadian); break;
    case 22: pass = NumberBetween(r.StartLon * kRecordEditDegreesPerRadian); break;
    case 23: pass = NumberBetween(r.EndLat * kRecordEditDegreesPerRadian); break;
    case 24: pass = NumberBetween(r.EndLon * kRecordEditDegreesPerRadian); break;
    case 25: pass = NumberBetween(FeetOrMetres(r.Alt)); break;
    case 40: pass = NumberBetween(FeetOrMetres(r.Slab)); break;
    case 30: pass = NumberBetween(Feet(r.Len)); break;
    case 31: pass = NumberBetween(Feet(r.Svy)); break;
    case 781: pass = NumberBetween(Feet(r.LengSam)); break;
    // Subtracting as doubles lets the result go negative when Svy is less than Len. With Svy 1320
    // and Len 1200 the 120 inches left give 10 feet.
    case 32: pass = NumberBetween(Feet(double(r.Svy) - double(r.Len))); break;
    case 47: pass = NumberBetween(r.DmiCalibration); break;
    case 122: pass = NumberBetween(r.Heading); break;
    case 123: pass = NumberBetween(r.Grade); break;
    case 124: pass = NumberBetween(r.CrossSlope); break;
    case 125: pass = NumberBetween(r.PsiLwp); break;
    case 126: pass = NumberBetween(r.PsiRwp); break;
    case 127: pass = NumberBetween(r.PsiAvg); break;
    case 128: pass = NumberBetween(r.Pcr); break;
    case 129: pass = NumberBetween(r.Pci); break;
    case 72: pass = NumberBetween(r.IriLeft / kRecordEditInMiPerMKm); break;
    case 73: pass = NumberBetween(r.IriRight / kRecordEditInMiPerMKm); break;
    case 75: pass = NumberBetween(r.Hri / kRecordEditInMiPerMKm); break;
    case 74: pass = NumberBetween((double(r.IriLeft) + double(r.IriRight)) / 2.0 / kRecordEditInMiPerMKm); break;
    case 76: pass = NumberBetween(r.IriLow / 100.0); break;
    case 77: pass = NumberBetween(r.IriMed / 100.0); break;
    case 78: pass = NumberBetween(r.IriHigh / 100.0); break;
    case 95: pass = NumberBetween(r.RutLow / 100.0); break;
    case 96: pass = NumberBetween(r.RutMed / 100.0); break;
    case 97: pass = NumberBetween(r.RutHigh / 100.0); break;
    case 102: pass = NumberBetween(r.FaultLow / 100.0); break;
    case 103: pass = NumberBetween(r.FaultMed / 100.0); break;
    case 104: pass = NumberBetween(r.FaultHigh / 100.0); break;
    case 108: pass = NumberBetween(r.Fault2Low / 100.0); break;
    case 109: pass = NumberBetween(r.Fault2Med / 100.0); break;
    case 110: pass = NumberBetween(r.Fault2High / 100.0); break;
    case 119: pass = NumberBetween(r.TexLow / 100.0); break;
    case 120: pass = NumberBetween(r.TexMed / 100.0); break;
    case 121: pass = NumberBetween(r.TexHigh / 100.0); break;
    // Held in thousandths of an inch: 250 is tested as 0.25 here and, in the millimetre field 87,
    // as 0.25 * 25.4 = 6.35. The unit belongs to the field, so MetricUnits plays no part.
    case 79: pass = NumberBetween(r.RutLeft / 1000.0); break;
    case 80: pass = NumberBetween(r.RutRight / 1000.0); break;
    case 81: pass = NumberBetween(r.RutCenter / 1000.0); break;
    case 83: pass = NumberBetween(r.RutStdLeft / 1000.0); break;
    case 84: pass = NumberBetween(r.RutStdRight / 1000.0); break;
    case 85: pass = NumberBetween(r.RutStdCenter / 1000.0); break;
    case 99: pass = NumberBetween(r.FaultAvg / 1000.0); break;
    case 105: pass = NumberBetween(r.Fault2Avg / 1000.0); break;
    case 111: pass = NumberBetween(r.TexLeft / 1000.0); break;
    case 112: pass = NumberBetween(r.TexRight / 1000.0); break;
    case 113: pass = NumberBetween(r.TexCenter / 1000.0); break;
    case 87: pass = NumberBetween(r.RutLeft / 1000.0 * kMmPerInch); break;
    case 88: pass = NumberBetween(r.RutRight / 1000.0 * kMmPerInch); break;
    case 89: pass = NumberBetween(r.RutCenter / 1000.0 * kMmPerInch); break;
    case 91: pass = NumberBetween(r.RutStdLeft / 1000.0 * kMmPerInch); break;
    case 92: pass = NumberBetween(r.RutStdRight / 1000.0 * kMmPerInch); break;
    case 93: pass = NumberBetween(r.RutStdCenter / 1000.0 * kMmPerInch); break;
    case 100: pass = NumberBetween(r.FaultAvg / 1000.0 * kMmPerInch); break;
    case 106: pass = NumberBetween(r.Fault2Avg / 1000.0 * kMmPerInch); break;
    case 115: pass = NumberBetween(r.TexLeft / 1000.0 * kMmPerInch); break;
    case 116: pass = NumberBetween(r.TexRight / 1000.0 * kMmPerInch); break;
    case 117: pass = NumberBetween(r.TexCenter / 1000.0 * kMmPerInch); break;
    case 82: pass = NumberBetween(CombinedRutOf(r) / 1000.0); break;
    case 86: pass = NumberBetween(CombinedRutStdOf(r) / 1000.0); break;
    case 114: pass = NumberBetween(CombinedTextureOf(r) / 1000.0); break;
    case 90: pass = NumberBetween(CombinedRutOf(r) / 1000.0 * kMmPerInch); break;
    case 94: pass = NumberBetween(CombinedRutStdOf(r) / 1000.0 * kMmPerInch); break;
    case 118: pass = NumberBetween(CombinedTextureOf(r) / 1000.0 * kMmPerInch); break;
    // The first test keeps the division away from a zero survey length, so such a record does not
    // pass. LengSam 50 over Svy 200 is tested as 25 percent.
    case 782: pass = r.Svy >= 1 && NumberBetween(double(r.LengSam) / double(r.Svy) * 100.0); break;
    default: pass = false; break;  // 792..999 have no value
  }
  return pass ? 1 : 0;
}

// Starts at the record after CurrentRecord and stops at the first match, so repeating the find
// steps through the matches; it does not wrap to the start.
int FindRecordFieldValue(int field) {
  if (FindFromText.empty()) return 0;
  for (int32_t r = CurrentRecord + 1; r < RoadSectionCount; ++r) {
    if (RecordPassesFind(field, r) == 0) continue;
    // Scrolls only when the match is outside the rows from TopRecord up to but not including
    // LastVisibleRecord, and then puts it on the top row.
    if (r < TopRecord || r >= LastVisibleRecord) TopRecord = r;
    // Setting both selection ends to the match shrinks an earlier range to this one record.
    CurrentRecord = SelectionEndRecord = SelectionAnchorRecord = r;
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    // The image follows only when its window is open and the record's set is already the loaded
    // one; the find does not switch sets.
    if (ImageWindowOpenFlags.digitalImage == 1 && rec.Set == CurrentSet)
      SetTables.displayImagesAtImage(rec.StartImage, 0, rec.Set, 1);
    break;
  }
  return 0;
}

bool EditrsFindDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // With no field marked this is -1, which shows no caption and lets no record pass.
  const int field = MarkedFieldCount > 0 ? MarkedFieldList[size_t(MarkedFieldCount - 1)] : -1;
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kFindFromId, FindFromText);
      dlg.SetText(kFindToId, FindToText);
      if (field >= 0 && field < kFieldCount) dlg.SetText(kFindFieldId, FieldCaptions[size_t(field)]);
      return true;
    case DlgMsg::Command:
      if (id == kIdOk) {
        // The texts must be stored before the search, which reads them from the globals. The
        // dialog closes whether or not a match was found, and Cancel leaves the earlier range as
        // it was.
        FindFromText = dlg.GetText(kFindFromId, kEditTextLimit);
        FindToText = dlg.GetText(kFindToId, kEditTextLimit);
        FindRecordFieldValue(field);
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
