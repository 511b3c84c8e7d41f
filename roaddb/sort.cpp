/*
 * Sorts the marked range of road-section records by the last marked fields, up to kSortKeyCount of
 * them. SortMarkedRecords sets up the keys, asks for their directions in a dialog, sorts a list of
 * table indexes in passes and then rearranges the table in one step. The comparisons take their
 * key from SortKeyIndex and their direction from SortDescending, so both must be set before a
 * comparison is made. Once the DD key has been sorted, post fields that follow it can take their
 * direction from the records instead of from the dialog.
 */
#include "roaddb/sort.h"

#include "shell/hooks.h"
#include "shell/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"

#include <cmath>

namespace kv {

// For each key, its position in MarkedFieldList, not the field number itself; -1 marks an unused
// key.
std::array<int32_t, kSortKeyCount> SortKeySlots = {-1, -1, -1, -1, -1, -1};
std::array<int32_t, kSortKeyCount> SortKeyDescending{};
std::array<std::string, kSortKeyCount> SortKeyLabels = {"NA", "NA", "NA", "NA", "NA", "NA"};
// Has two uses: after the dialog -1 means cancelled, and during the sort it is the position in
// MarkedFieldList that CompareRoadRecords compares by.
int32_t SortKeyIndex = 0;
// The value 1 negates the result of both compare functions; any other value means ascending.
int32_t SortDescending = 0;
int32_t PostSortByDirection = 1;
// Becomes 1 once the pass over field 15 is done; until then PostSortDirection gives no direction
// of its own.
int32_t DirectionKeySorted = 0;

const DialogTemplate& EditrsSortvarTemplate() {
  static const DialogTemplate t = [] {
    // Wide enough for the text of box 1873 on one line.
    DialogTemplate d{"ID_EDITRS_SORTVAR", "Dialog", 200, 122, {}};
    d.controls.push_back({Ctl::Static, -1, "Enter Sort Direction for these variables:", 8, 4, 184, 9});
    d.controls.push_back({Ctl::Static, -1, "Checked=Ascending, Unchecked=Descending", 8, 13, 184, 9});
    for (int k = 0; k < kSortKeyCount; ++k) {
      // Rows are 11 units apart. With six keys the last one starts at 25 + 5 * 11 = 80 and its
      // check box ends at 90, just above the direction box at 92, so a further key needs the
      // controls below moved.
      int y = 25 + k * 11;
      d.controls.push_back({Ctl::Static, kSortLabelIds[size_t(k)], "NA", 8, y + 1, 110, 9});
      d.controls.push_back({Ctl::CheckBox, kSortAscendingIds[size_t(k)], "Ascending", 124, y, 66, 10});
    }
    d.controls.push_back(
        {Ctl::CheckBox, kSortByDirectionId, "If Incr MP sort ascending, Decr MP descending", 6, 92, 190, 10});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 46, 106, 44, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 110, 106, 44, 14});
    return d;
  }();
  return t;
}

bool EditrsSortvarDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Clears the -1 of an earlier Cancel; OK does not set the index, so without this a confirmed
      // dialog would still read as cancelled.
      SortKeyIndex = 0;
      for (int k = 0; k < kSortKeyCount; ++k) {
        dlg.SetText(kSortLabelIds[size_t(k)], SortKeyLabels[size_t(k)]);
        // The box means ascending while the array stores descending, so the value is inverted here
        // and again on OK.
        dlg.SetCheck(kSortAscendingIds[size_t(k)], SortKeyDescending[size_t(k)] == 0);
      }
      // The option starts checked at each opening; the choice made for the previous sort is not
      // carried over.
      PostSortByDirection = 1;
      dlg.SetCheck(kSortByDirectionId, true);
      return true;
    case DlgMsg::Command:
      if (id == kIdOk) {
        for (int k = 0; k < kSortKeyCount; ++k)
          SortKeyDescending[size_t(k)] = dlg.IsChecked(kSortAscendingIds[size_t(k)]) ? 0 : 1;
        PostSortByDirection = dlg.IsChecked(kSortByDirectionId) ? 1 : 0;
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        SortKeyIndex = -1;
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int CompareSortValues(double a, double b) {
  int r;
  bool nanA = std::isnan(a), nanB = std::isnan(b);
  // NaN counts as lower than any number and equal to another NaN. With plain < and > a NaN would
  // tie with everything, so 1 and 2 would both equal it while differing from each other, which is
  // no usable order. When descending, the negation below puts NaN last.
  if (nanA || nanB) r = nanA == nanB ? 0 : (nanA ? -1 : 1);
  else r = a < b ? -1 : (a > b ? 1 : 0);
  return SortDescending == 1 ? -r : r;
}

int CompareSortTexts(std::string_view a, std::string_view b) {
  int r = 0;
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n && r == 0; ++i) {
    // Letters compare without regard to case, and as unsigned bytes, so that characters above 127
    // come after ASCII whether or not char is signed.
    auto ca = uint8_t(ToLowerAscii(a[i])), cb = uint8_t(ToLowerAscii(b[i]));
    if (ca != cb) r = ca < cb ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter comes first: "US1" before "US10".
  // Digits are compared as characters, so "US10" comes before "US2".
  if (r == 0 && a.size() != b.size()) r = a.size() < b.size() ? -1 : 1;
  return SortDescending == 1 ? -r : r;
}

namespace {

enum class SortKind { Number, Text, None };

// The text a record compares by for a text field.
std::string_view SortText(const RoadSectionRecord& r, int field) {
  switch (field) {
    case 3: return TextOf(r.TxtID1);
    case 4: return TextOf(r.TxtID2);
    case 5: return TextOf(r.TxtID3);
    case 8: return TextOf(r.Road);
    case 9: return TextOf(r.From);
    case 10: return TextOf(r.To);
    case 20: return TextOf(r.Comments);
    default: break;
  }
  // The unit label of a distress type's kind byte; a kind without a label
  // compares as an empty text.
  int k = (field - 130) / 13;
  // KindOf sends only the first field of a group of 13 here, so the division gives the group:
  // field 143 is (143 - 130) / 13 = 1.
  unsigned kind = r.DistressGroups[size_t(k)][kGroupKind];
  if (kind > 2) return {};
  // The order follows the label's text and not the kind number, so it can differ between metric
  // and other units.
  return DistressUnitLabels[MetricUnits == 1 ? 1 : 0][kind];
}

SortKind KindOf(int field) {
  if (field == 3 || field == 4 || field == 5 || (field >= 8 && field <= 10) || field == 20) return SortKind::Text;
  // Fields 130 to 779 are 50 groups of 13. The first field of a group is its unit label and
  // compares as text, the other twelve as numbers: 143 is text, 144 a number.
  if (field >= 130 && field <= 779) return (field - 130) % 13 == 0 ? SortKind::Text : SortKind::Number;
  if (field < 0 || field > 791) return SortKind::None;
  return SortKind::Number;
}

// The value a record compares by for a number field; false when the field
// gives no order.
bool SortNumber(const RoadSectionRecord& r, int field, double& v) {
  if (field >= 48 && field <= 67) {
    v = r.Flags[size_t(field - 48)];  // signed bytes
    return true;
  }
  if (field >= 783 && field <= 791) {
    v = r.RideValues[size_t(field - 783)];
    return true;
  }
  if (field >= 130 && field <= 779) {
    // k is the group and j the place within it. Field 147 gives 17 / 13 = 1 and 17 % 13 = 4, which
    // is ExtM[1]. Place 0 has no number and is handled by SortText.
    int k = (field - 130) / 13, j = (field - 130) % 13;
    const auto& g = r.DistressGroups[size_t(k)];
    switch (j) {
      case 1: v = r.ExtL[size_t(k)]; return true;
      case 4: v = r.ExtM[size_t(k)]; return true;
      case 7: v = r.ExtH[size_t(k)]; return true;
      case 10: v = r.ExtS[size_t(k)]; return true;
      case 2: v = g[kGroupDenL]; return true;
      case 3: v = g[kGroupPntL]; return true;
      case 5: v = g[kGroupDenM]; return true;
      case 6: v = g[kGroupPntM]; return true;
      case 8: v = g[kGroupDenH]; return true;
      case 9: v = g[kGroupPntH]; return true;
      case 11: v = g[kGroupDenS]; return true;
      case 12: v = g[kGroupPntS]; return true;
      default: return false;
    }
  }
  switch (field) {
    case 0: v = r.NumID1; return true;
    case 1: v = r.NumID2; return true;
    case 2: v = r.NumID3; return true;
    case 6: v = r.Di; return true;
    case 7: v = r.Co; return true;
    case 11: v = r.FRfPost; return true;
    case 12: v = r.TRfPost; return true;
    case 13: v = r.FDiPost; return true;
    case 14: v = r.TDiPost; return true;
    case 15: v = uint8_t(r.DD); return true;
    case 16: v = r.StartRef; return true;
    case 17: v = r.StartOffset; return true;
    case 18: v = r.EndRef; return true;
    case 19: v = r.EndOffset; return true;
    case 21: v = r.StartLat; return true;
    case 22: v = r.StartLon; return true;
    case 23: v = r.EndLat; return true;
    case 24: v = r.EndLon; return true;
    case 25: v = r.Alt; return true;
    case 26: v = r.FSta; return true;
    case 27: v = r.FSta100; return true;
    case 28: v = r.TSta; return true;
    case 29: v = r.TSta100; return true;
    case 30: v = r.Len; return true;
    case 31: v = r.Svy; return true;
    // Both lengths are widened before the subtraction, and the sign is kept: a record whose Svy is
    // below its Len sorts below zero.
    case 32: v = double(r.Svy) - double(r.Len); return true;
    case 33: v = r.LN; return true;
    case 34: v = uint8_t(r.D); return true;
    case 35: v = r.LW; return true;
    case 36: v = r.RW; return true;
    case 37: v = r.NL; return true;
    case 38: v = r.ST; return true;
    case 39: v = uint8_t(r.P); return true;
    case 40: v = r.Slab; return true;
    case 41: v = r.Set; return true;
    case 42: v = r.StartImage; return true;
    case 43: v = r.EndImage; return true;
    // The parts are packed as decimal digit pairs, so comparing the numbers compares the dates:
    // century 20, year 24, month 3, day 5, 14:07 becomes 202403051407, which a double holds
    // exactly.
    case 44: {
      // Chronological: century, year, month, day, hour, minute.
      double date = double(r.Flags[kCenturyFlag]) * 100.0 + r.SurveyYear;
      date = date * 100.0 + r.SurveyMonth;
      date = date * 100.0 + r.SurveyDay;
      date = date * 100.0 + r.SurveyHour;
      v = date * 100.0 + r.SurveyMinute;
      return true;
    }
    case 45: v = r.FiNu; return true;
    case 46: v = r.FileRec; return true;
    case 47: v = r.DmiCalibration; return true;
    // Several fields share one member, here 68 and 72, so sorting by either gives the same order.
    case 68: case 72: v = r.IriLeft; return true;
    case 69: case 73: v = r.IriRight; return true;
    // The sum is taken in 64 bits so it cannot overflow, and halved as an integer before the
    // conversion: 101 and 102 give 101, a tie with 101 and 101.
    case 70: case 74: v = double((int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2); return true;
    case 71: case 75: v = r.Hri; return true;
    case 76: v = r.IriLow; return true;
    case 77: v = r.IriMed; return true;
    case 78: v = r.IriHigh; return true;
    case 79: case 87: v = r.RutLeft; return true;
    case 80: case 88: v = r.RutRight; return true;
    case 81: case 89: v = r.RutCenter; return true;
    case 83: case 91: v = r.RutStdLeft; return true;
    case 84: case 92: v = r.RutStdRight; return true;
    case 85: case 93: v = r.RutStdCenter; return true;
    // The combined values compare as the list shows them.
    case 82: case 90: v = CombinedRutOf(r); return true;
    case 86: case 94: v = CombinedRutStdOf(r); return true;
    case 114: case 118: v = CombinedTextureOf(r); return true;
    case 95: v = r.RutLow; return true;
    case 96: v = r.RutMed; return true;
    case 97: v = r.RutHigh; return true;
    case 98: v = r.FaultingJointSlope; return true;
    case 99: case 100: v = r.FaultAvg; return true;
    case 101: v = r.FaultCount; return true;
    case 102: v = r.FaultLow; return true;
    case 103: v = r.FaultMed; return true;
    case 104: v = r.FaultHigh; return true;
    case 105: case 106: v = r.Fault2Avg; return true;
    case 107: v = r.Fault2Count; return true;
    case 108: v = r.Fault2Low; return true;
    case 109: v = r.Fault2Med; return true;
    case 110: v = r.Fault2High; return true;
    case 111: case 115: v = r.TexLeft; return true;
    case 112: case 116: v = r.TexRight; return true;
    case 113: case 117: v = r.TexCenter; return true;
    case 119: v = r.TexLow; return true;
    case 120: v = r.TexMed; return true;
    case 121: v = r.TexHigh; return true;
    case 122: v = r.Heading; return true;
    case 123: v = r.Grade; return true;
    case 124: v = r.CrossSlope; return true;
    case 125: v = r.PsiLwp; return true;
    case 126: v = r.PsiRwp; return true;
    case 127: v = r.PsiAvg; return true;
    case 128: v = r.Pcr; return true;
    case 129: v = r.Pci; return true;
    case 780: v = r.NumSam; return true;
    case 781: v = r.LengSam; return true;
    case 782:
      // A record without a surveyed length samples nothing, as the list
      // shows it (0.0); dividing by it would give no order at all.
      v = r.Svy > 0 ? double(r.LengSam) / double(r.Svy) : 0.0;
      return true;
    default: return false;
  }
}

}  // namespace

int CompareRoadRecordsByField(const RoadSectionRecord& a, const RoadSectionRecord& b, int field) {
  switch (KindOf(field)) {
    case SortKind::Text: return CompareSortTexts(SortText(a, field), SortText(b, field));
    case SortKind::Number: {
      double va = 0, vb = 0;
      // A field without a numeric value makes the records tie, which leaves the decision to the
      // other keys.
      if (!SortNumber(a, field, va) || !SortNumber(b, field, vb)) return 0;
      return CompareSortValues(va, vb);
    }
    case SortKind::None: break;
  }
  return 0;
}

int CompareRoadRecords(const RoadSectionRecord& a, const RoadSectionRecord& b) {
  // An index outside the marked fields, such as the -1 left by Cancel, makes all records equal
  // instead of reading past the list.
  if (SortKeyIndex < 0 || SortKeyIndex >= MarkedFieldCount || SortKeyIndex >= int32_t(MarkedFieldList.size()))
    return 0;
  return CompareRoadRecordsByField(a, b, MarkedFieldList[size_t(SortKeyIndex)]);
}

int PostSortDirection(int32_t record, int field) {
  // The result -1 means no direction of its own, so the caller uses the dialog's; 0 is ascending
  // and 1 descending.
  if (PostSortByDirection == 0 || DirectionKeySorted == 0) return -1;
  if (field < 11 || field > 14) return -1;
  // The given record speaks for its whole run, which holds because DD was an earlier key and the
  // run's records tie on it. The record must be a valid table index.
  return ToUpperAscii(RoadSectionTable[size_t(record)].DD) == 'D' ? 1 : 0;
}

int SortMarkedRecords() {
  // SelectionEndRecord is the last marked record itself, so a difference of 0 is a single record.
  if (SelectionEndRecord - CurrentRecord < 1) {
    ShowMessage(MainWindowHandle, "WARNING. Mark records to sort first");
    return 0;
  }
  // The flag keeps its value between sorts; left at 1, it would let posts follow DD in a sort that
  // has no DD key.
  DirectionKeySorted = 0;
  for (int k = 0; k < kSortKeyCount; ++k) {
    SortKeySlots[size_t(k)] = -1;
    SortKeyDescending[size_t(k)] = 0;
    SortKeyLabels[size_t(k)] = "NA";
  }
  // With more marked fields than keys the last ones count: 8 marked and 6 keys start at slot 2 and
  // use slots 2 to 7.
  int32_t firstSlot = MarkedFieldCount > kSortKeyCount ? MarkedFieldCount - kSortKeyCount : 0;
  int keyCount = 0;
  for (int32_t s = firstSlot; s < MarkedFieldCount; ++s, ++keyCount) {
    int32_t field = MarkedFieldList[size_t(s)];
    SortKeySlots[size_t(keyCount)] = s;
    if (field >= 0 && field < kFieldCount)
      SortKeyLabels[size_t(keyCount)] = FitText(FieldCaptions[size_t(field)], kSortKeyLabelCapacity);
  }
  // The sort command refuses without marked fields; nothing to sort by here either.
  if (keyCount == 0) return 0;

  RunModalDialog(MainWindowHandle, EditrsSortvarTemplate(), EditrsSortvarDlgProc);
  if (SortKeyIndex < 0) return 0;

  // A marked range that reaches past the table is sorted up to its end.
  int32_t first = std::max<int32_t>(CurrentRecord, 0);
  int32_t last = std::min<int32_t>(SelectionEndRecord, RoadSectionCount - 1);
  // Clipping to the table can leave a single record: marked 9 to 12 in a table of 10 becomes 9 to
  // 9.
  if (last - first < 1) return 0;

  // Table indexes are sorted, not records, so the table stays untouched until the order is final.
  // Afterwards order[k] is the old index of the record that belongs at first + k.
  std::vector<int32_t> order(size_t(last - first + 1));
  std::iota(order.begin(), order.end(), first);
  auto fieldOf = [](int key) { return MarkedFieldList[size_t(SortKeySlots[size_t(key)])]; };
  SortInKeyPasses(
      order, keyCount,
      [](int key, int32_t a, int32_t b) {
        // CompareRoadRecords has no key argument and reads this global, so it must be set before
        // each call.
        SortKeyIndex = SortKeySlots[size_t(key)];
        return CompareRoadRecords(RoadSectionTable[size_t(a)], RoadSectionTable[size_t(b)]);
      },
      [&](int key, int32_t firstOfRun) {
        // The first key has no DD key before it. With keys 8, 15 and 11, a run whose DD is 'D' is
        // sorted by field 11 descending and other runs ascending, whatever the box for field 11
        // says, provided the direction option is on.
        int post = key == 0 ? -1 : PostSortDirection(firstOfRun, fieldOf(key));
        return post >= 0 ? post : SortKeyDescending[size_t(key)];
      },
      [&](int key) {
        // Set only after the pass, so it affects later keys; a post field placed before field 15
        // keeps its dialog direction.
        if (fieldOf(key) == 15) DirectionKeySorted = 1;
      });
  // A sort that leaves every record where it stood changes nothing to save.
  bool moved = false;
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] != first + int32_t(k)) moved = true;
  if (!moved) return 0;
  // The order holds absolute table indexes, so the start of the range is passed along with it.
  ApplySortOrder(RoadSectionTable, size_t(first), order);
  RoadSectionsChanged = 1;
  return 0;
}

}  // namespace kv
