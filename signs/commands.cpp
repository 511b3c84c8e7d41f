// Find, filters, Load All, remove, clear and sort over the signs table.
#include "signs/commands.h"

#include "signs/config.h"
#include "signs/fields.h"
#include "signs/services.h"
#include "signs/set_loading.h"

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "tablewindow/load_filters.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace kv {

// Works on the in-memory signs table, where SignCount bounds the records in use and
// SignMarkedFirst..SignMarkedLast, both ends included, selects rows. Find moves that range to a
// hit, while delete, clear and sort act on the rows inside it. The last entry of SignMarkedFields
// is the sort key. Load All settles unsaved changes and collects filters before it empties the
// table, then adds one file per database set.
std::array<int32_t, 100> SignMarkedFields{};
int32_t SignMarkedFieldCount = 0;
std::string SignFindFrom, SignFindTo;

namespace {

// Records hold positions in radians while find texts are typed in degrees, so the typed bounds are
// scaled by this before they are compared.
constexpr double kCommandsRadiansPerDegree = 0.017453292519943295;
constexpr double kCommandsFeetPerMetre = 3.28083;

WindowHandle CommandsOwner() { return SignsWindowHandle ? SignsWindowHandle : MainWindowHandle; }

bool CommandsContains(const std::string& needle, std::string_view text) {
  return ContainsNoCase(needle, text, int(needle.size())) == 0;
}

// A text too short to reach the position gives 0; the length test also keeps substr from throwing.
// In "08/21/05" position 3 gives 21.
int PairAt(const std::string& t, size_t at) { return t.size() > at ? ParseInt32(t.substr(at, 2)) : 0; }


// Must use the same scale as SignFindDateDays, since the two results are compared directly. The
// year byte counts from 1970, so the bytes 8, 21, 35 give 240 + 21 + 2005 x 365 = 732086. The
// number serves for comparing, not as a calendar day count.
int64_t RecordDays(const std::array<uint8_t, 3>& d) { return d[0] * 30 + d[1] + (d[2] + 1970) * 365; }

}  // namespace

// "08/21/05" gives 732086, the same as RecordDays for that day. The year pivot makes 96 mean 1996
// and 95 mean 2095.
int64_t SignFindDateDays(const std::string& t) {
  const int yy = PairAt(t, 6);
  return PairAt(t, 0) * 30 + PairAt(t, 3) + (yy > 95 ? 1900 + yy : 2000 + yy) * int64_t(365);
}

// Ranges include both ends. The text fields, Width, Height and the attribute fields look at the
// from text alone and ignore the to text.
bool SignFindMatches(const SignRecord& r, int field, const std::string& from, const std::string& to) {
  const double a = ParseDouble(from), b = ParseDouble(to);
  auto between = [&](double v) { return a <= v && v <= b; };
  // The record holds whole inches and the bounds are typed in feet or metres, so the bounds are
  // converted and cut to whole inches. 5.5 feet becomes 66; 2 metres becomes 78.7 and then 78.
  auto inches = [&](int32_t v) {
    if (MetricUnits) return int32_t(a * kCommandsFeetPerMetre * 12) <= v && v <= int32_t(b * kCommandsFeetPerMetre * 12);
    return int32_t(a * 12) <= v && v <= int32_t(b * 12);
  };
  // Here the record's value is converted, not the bounds: with MetricUnits set, the miles become
  // kilometres and are compared with the numbers as typed.
  auto miles = [&](float v) { return between(MetricUnits ? v * 1.60935 : v); };
  // These offsets are stored in inches but searched in feet or metres: 30 inches compares as 2.5
  // feet, or about 0.762 metres.
  auto feet = [&](int32_t v) { return between(MetricUnits ? v / 12.0 * 0.304801 : v / 12.0); };
  auto images = [&](int32_t v) { return ParseTimeCode(from) <= v && v <= ParseTimeCode(to); };
  switch (field) {
    case 0: return ParseInt32(from) <= r.Number && r.Number <= ParseInt32(to);
    case 28: return ParseInt32(from) <= r.Set && r.Set <= ParseInt32(to);
    case 1: return CommandsContains(from, TextOf(r.Name));
    case 2: return CommandsContains(from, TextOf(r.Code));
    case 3: return CommandsContains(from, TextOf(r.Legend));
    case 24: return CommandsContains(from, TextOf(r.Comments));
    case 7: return r.Width == ParseInt32(from);
    case 8: return r.Height == ParseInt32(from);
    case 16: case 17: {
      const int64_t d = RecordDays(field == 16 ? r.InstDate : r.SurveyDate);
      return SignFindDateDays(from) <= d && d <= SignFindDateDays(to);
    }
    case 25: return inches(r.PostHeight);
    case 26: return inches(r.EdgeDist);
    case 27: return inches(r.SignHeight);
    case 29: return images(r.StartImage);
    case 30: return images(r.EndImage);
    case 31: return miles(r.RefStart);
    case 33: return miles(r.RefEnd);
    case 36: return miles(r.PostSTart);
    case 37: return miles(r.PostEnd);
    case 32: return feet(r.RefStartOffset);
    case 34: return feet(r.RefEndOffset);
    case 35: return feet(r.Length);
    case 38: return a * kCommandsRadiansPerDegree <= r.LatitudeStart && r.LatitudeStart <= b * kCommandsRadiansPerDegree;
    case 39: return a * kCommandsRadiansPerDegree <= r.LongitudeStart && r.LongitudeStart <= b * kCommandsRadiansPerDegree;
    case 40: return a * kCommandsRadiansPerDegree <= r.LatitudeEnd && r.LatitudeEnd <= b * kCommandsRadiansPerDegree;
    case 41: return a * kCommandsRadiansPerDegree <= r.LongitudeEnd && r.LongitudeEnd <= b * kCommandsRadiansPerDegree;
    case 42: return between(r.Altitude);
    default:
      // An attribute byte is an index into a value list, so the search runs on the name it points
      // to. An index of 20 or more has no name and can't match; testing it first keeps the list
      // access in range.
      if (SignFieldAttribute(field) >= 0) {
        const uint8_t index = SignAttributeByte(r, field);
        return index < kSignValues &&
               CommandsContains(from, SignAttributeLists[size_t(SignFieldAttribute(field))][index]);
      }
      return false;
  }
}

// The search starts one past SignMarkedFirst, so repeating it steps to the next hit. It does not
// wrap: with no further hit, or an empty from text, the marks stay where they are.
int FindSignRecord(int field) {
  if (SignFindFrom.empty()) return 0;
  for (int32_t i = SignMarkedFirst + 1; i < SignCount; ++i) {
    if (!SignFindMatches(SignTable[size_t(i)], field, SignFindFrom, SignFindTo)) continue;
    // The marked range shrinks to the one record found, which also becomes the start of the next
    // search.
    SignTopRow = SignMarkedFirst = SignMarkedLast = SignAnchorRow = i;
    return 0;
  }
  return 0;
}

// An answer of 1 means go on without further filters and -1 means cancel. Leaving the field list
// or the range dialog is not a cancel: it returns 0 and keeps the filters entered so far.
int AskSignFilters() {
  static const TableLoadFilters titles = [] {
    TableLoadFilters f;
    f.columns = 78;  // Mode is the last field offered
    f.title = [](int c) { return SignFieldCaptions[size_t(c)]; };
    return f;
  }();
  SignFilterCount = 0;
  int32_t answer = AskYesNo(CommandsOwner(), "Use Filters ?", "");
  if (answer == 1) return 0;
  if (answer == -1) return -1;
  // A rejected entry uses up a turn as well, so the loop ends after kMaxRecordFilters attempts
  // even if fewer filters were stored.
  for (int turn = 0; turn < kMaxRecordFilters; ++turn) {
    // Reset before each dialog, so that closing the list without a choice leaves -1 and not the
    // field of the turn before.
    ChosenField = -1;
    RunModalDialog(CommandsOwner(), ListFieldsRsTemplate(), TableFieldListDlgProc, const_cast<TableLoadFilters*>(&titles));
    const int32_t field = ChosenField;
    if (field < 0 || field >= titles.columns) return 0;
    const bool date = field == 16 || field == 17, image = field == 29 || field == 30;
    FromText = ToText = date ? "08/21/2005" : image ? "hr:mn:sc:fr" : "";
    FromToTitle = Format("Field: %s", SignFieldCaptions[size_t(field)].c_str());
    RunModalDialog(CommandsOwner(), EnterFromToTemplate(), EnterFromToDlgProc);
    if (FromToAnswer == -1) return 0;
    // An empty to text is let through except for dates and images, where both texts must pass
    // their format check.
    bool invalid = FromText.empty();
    if (date) invalid = invalid || ValidateDateText(FromText, 1) != 0 || ValidateDateText(ToText, 1) != 0;
    if (image) invalid = invalid || ValidateFilterTimeCode(FromText) != 0 || ValidateFilterTimeCode(ToText) != 0;
    if (invalid) {
      ShowMessage(CommandsOwner(), Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
    } else {
      // The count goes up only after the slot is filled, so a rejected entry leaves no gap and the
      // next good one takes the same slot.
      const size_t k = size_t(SignFilterCount);
      RecordFilterTable.fields[k] = field;
      RecordFilterTable.from[k] = FitText(FromText, kFilterTextCapacity);
      RecordFilterTable.to[k] = FitText(ToText, kFilterTextCapacity);
      ++SignFilterCount;
    }
    if (SignFilterCount >= kMaxRecordFilters || turn + 1 >= kMaxRecordFilters) return 0;
    answer = AskYesNo(CommandsOwner(), "Use more Filters ?", "");
    if (answer == 1) return 0;
    if (answer == -1) return -1;
  }
  return 0;
}

// Both questions come before anything is emptied, so cancelling either one leaves the loaded
// records in place.
int LoadAllSigns() {
  if (!ResolveSignChanges("Signs DB Changes Not Saved.", "SAVE CHANGES?")) return 0;
  if (AskSignFilters() == -1) return 0;
  SignsDirty = SignTopRow = SignMarkedFirst = SignMarkedLast = SignCount = 0;
  if (DatabaseSetTableCount == 0 && RoadSectionCount > 0) CollectDatabaseSets();
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i)
    LoadSignsFileIntoList(SignSetFilePath(DatabaseSetTable[size_t(i)]));
  return 0;
}

void DeleteMarkedSigns() {
  const int32_t first = std::max(SignMarkedFirst, int32_t(0));
  const int32_t last = std::min(SignMarkedLast, SignCount - 1);
  const int32_t n = last - first + 1;
  if (n > 0) {
    // Copying upward from the lowest row is needed because source and target overlap. With 10
    // records and 3..5 marked, rows 6..9 move to 3..6 and the count becomes 7.
    for (int32_t i = last + 1; i < SignCount; ++i) CopySignRecord(i, i - n);
    SignCount -= n;
  }
  SignMarkedLast = SignMarkedFirst;
  // Removing the tail leaves the mark past the end, so it moves to the new last record. In an
  // emptied table that would be -1, which the next line turns into 0.
  if (SignMarkedFirst >= SignCount) SignMarkedFirst = SignMarkedLast = SignCount - 1;
  if (SignMarkedFirst < 0) SignMarkedFirst = SignMarkedLast = 0;
  if (SignTopRow >= SignMarkedFirst) SignTopRow = SignMarkedFirst;
  SignsDirty = 1;
}

void ClearMarkedSignsMode() {
  // The notice does not stop the command: a single marked record is still cleared. Records whose
  // Mode is 1 keep it.
  if (SignMarkedFirst == SignMarkedLast) ShowMessage(CommandsOwner(), "NOTE: Make sure records to clear are marked");
  for (int32_t i = std::max(SignMarkedFirst, int32_t(0)); i <= SignMarkedLast && i < SignCount; ++i)
    if (SignTable[size_t(i)].Mode != 1) SignTable[size_t(i)].Mode = 0;
}

int CompareSignsByMarkedField(const SignRecord& a, const SignRecord& b) {
  // With no marked field the key is -1, every pair compares equal and the stable sort leaves the
  // order alone.
  const int field = SignMarkedFieldCount > 0 ? SignMarkedFields[size_t(SignMarkedFieldCount - 1)] : -1;
  auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  int c = 0;
  switch (field) {
    case 0: c = sign(a.Number, b.Number); break;
    case 25: c = sign(a.PostHeight, b.PostHeight); break;
    case 26: c = sign(a.EdgeDist, b.EdgeDist); break;
    case 27: c = sign(a.SignHeight, b.SignHeight); break;
    case 28: c = sign(a.Set, b.Set); break;
    case 29: c = sign(a.StartImage, b.StartImage); break;
    case 30: c = sign(a.EndImage, b.EndImage); break;
    // strcasecmp needs terminated strings, hence the temporary copies.
    case 1: c = strcasecmp(std::string(TextOf(a.Name)).c_str(), std::string(TextOf(b.Name)).c_str()); break;
    case 2: c = strcasecmp(std::string(TextOf(a.Code)).c_str(), std::string(TextOf(b.Code)).c_str()); break;
    case 3: c = strcasecmp(std::string(TextOf(a.Legend)).c_str(), std::string(TextOf(b.Legend)).c_str()); break;
    case 24:
      c = strcasecmp(std::string(TextOf(a.Comments)).c_str(), std::string(TextOf(b.Comments)).c_str());
      break;
    default:
      // Attributes sort by their list index, not by the name shown for it.
      if ((field >= 4 && field <= 15) || (field >= 18 && field <= 23))
        c = sign(SignAttributeByte(a, field), SignAttributeByte(b, field));
      break;
  }
  c = c < 0 ? -1 : c > 0 ? 1 : 0;
  return SortDescending == 1 ? -c : c;
}

namespace {

// SortDescending is global and read by the comparison, so it is set just for the sort and put back
// to 0. Reversing the comparison, not the finished list, keeps equal records in their previous
// order in both directions.
int SortMarked(int descending) {
  const int32_t first = std::max(SignMarkedFirst, int32_t(0)), last = std::min(SignMarkedLast, SignCount - 1);
  if (last - first < 1) return 0;
  SortDescending = descending;
  std::stable_sort(SignTable.begin() + first, SignTable.begin() + last + 1,
                   [](const SignRecord& a, const SignRecord& b) { return CompareSignsByMarkedField(a, b) < 0; });
  SortDescending = 0;
  return 0;
}

}  // namespace

int SortMarkedSignsAscending() { return SortMarked(0); }
int SortMarkedSignsDescending() { return SortMarked(1); }

}  // namespace kv
