/*
 * Lists the distinct sets of the road section table, lets the user pick one in a dialog, and finds
 * the record that holds an image of a set. Results go into shared globals, so they must be read
 * before the next call replaces them. CollectDatabaseSets has to run before the dialog opens,
 * because the dialog shows only what was collected then. FoundRecord is both the answer of one
 * record search and the starting point of the next.
 */
#include "roaddb/database_sets.h"

#include "shell/hooks.h"
#include "shell/notices.h"
#include "roaddb/list_rows.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/set_tables.h"

#include <algorithm>

namespace kv {

std::array<int32_t, kDatabaseSetCapacity> DatabaseSetTable{};
int32_t DatabaseSetTableCount = 0;
int32_t ChosenSet = 0;
int32_t SetsRsCancelled = 0;
int32_t RebuildJpgsOption = 0;
ImageRange SetImageRange;
ImageRange SetImageInterval;

namespace {

constexpr int kSetList = 1061;
constexpr int kRebuildDistanceBox = 1608;
constexpr int kAllSetsBox = 1876;
constexpr int kRebuildJpgsBox = 1966;
constexpr int32_t kNoImage = 999999999;

void TakeChoice(Dialog& dlg) {
  const int sel = dlg.ListSelection(kSetList);
  ChosenSet = sel < 0 ? 0 : ParseInt32(dlg.ListText(kSetList, sel));
  RebuildDistanceOption = dlg.IsChecked(kRebuildDistanceBox) ? 1 : 0;
  AllSetsOption = dlg.IsChecked(kAllSetsBox) ? 1 : 0;
  RebuildJpgsOption = dlg.IsChecked(kRebuildJpgsBox) ? 1 : 0;
  dlg.End(1);
}

}  // namespace

int CollectDatabaseSets() {
  DatabaseSetTableCount = 0;
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    if (set < 0) continue;
    auto end = DatabaseSetTable.begin() + DatabaseSetTableCount;
    if (std::find(DatabaseSetTable.begin(), end, set) != end) continue;
    // A new set that finds all 999 places taken is left out, so the count stays a valid end for
    // loops over the table.
    if (DatabaseSetTableCount >= kDatabaseSetCapacity) continue;
    DatabaseSetTable[size_t(DatabaseSetTableCount++)] = set;
  }
  return 0;
}

namespace {

// The end image is left out because the next record may start on it: with records 0 to 100 and 100
// to 200 of one set, image 100 belongs to the second only.
bool HoldsBeforeEnd(const RoadSectionRecord& rec, int32_t image, int32_t set) {
  return rec.Set == set && rec.StartImage <= image && image < rec.EndImage;
}

// No record of the set holds the image before its end image.
bool NoRecordGoesOn(int32_t image, int32_t set) {
  for (int32_t r = 0; r < RoadSectionCount; ++r)
    if (HoldsBeforeEnd(RoadSectionTable[size_t(r)], image, set)) return false;
  return true;
}

}  // namespace

bool RecordHoldsImage(int32_t r, int32_t image, int32_t set) {
  if (r < 0 || r >= RoadSectionCount) return false;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  if (HoldsBeforeEnd(rec, image, set)) return true;
  if (rec.Set != set || image != rec.EndImage || image < rec.StartImage) return false;
  return r == RoadSectionCount - 1 || NoRecordGoesOn(image, set);
}

// Searches in three passes, the strict rule first. With two records of one set, 0 to 100 and then
// 150 to 200, image 100 is found by the third pass only, image 200 by the first because its record
// is the table's last, and image 120 by none.
int FindRecordBySetImage(int32_t image, int32_t set) {
  if (RoadSectionCount <= 0) {
    FoundRecord = -1;
    return 1;
  }
  int32_t start = FoundRecord;
  if (start < 0 || start >= RoadSectionCount) start = 0;
  const int32_t last = RoadSectionCount - 1;
  auto holds = [&](int32_t r, bool lastMayEnd) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set || image < rec.StartImage) return false;
    return image < rec.EndImage || (lastMayEnd && r == last && image == rec.EndImage);
  };
  int32_t found = -1;
  for (int32_t r = start; r <= last && found < 0; ++r)
    if (holds(r, true)) found = r;
  // The last record needs no end image test here, since the first pass always reaches it.
  for (int32_t r = 0; r <= last && found < 0; ++r)
    if (holds(r, false)) found = r;
  // No record goes on from the image: the record that ends there holds it.
  for (int32_t k = 0; k <= last && found < 0; ++k) {
    // Counting from the starting record gives the one chosen by KeepCurrentRecordFirst the first
    // chance among records that end on the image.
    const int32_t r = (start + k) % RoadSectionCount;
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set == set && image == rec.EndImage && rec.StartImage <= image) found = r;
  }
  FoundRecord = found;
  if (found < 0) return 1;
  if (DisplayWindows.selectOppositeSet) DisplayWindows.selectOppositeSet(image);
  return 0;
}

ShownPlace PlaceOnShow;

// Sets only the starting point of the search. RecordHoldsImage turns away indexes outside the
// table, so a PlaceOnShow.record of -1 is no match. When neither candidate holds the image, a
// valid CurrentRecord is the start, else FoundRecord stays.
void KeepCurrentRecordFirst(int32_t image, int32_t set) {
  auto holds = [&](int32_t r) { return RecordHoldsImage(r, image, set); };
  if (CurrentRecord == SelectionEndRecord && holds(CurrentRecord)) FoundRecord = CurrentRecord;
  else if (holds(PlaceOnShow.record)) FoundRecord = PlaceOnShow.record;
  else if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) FoundRecord = CurrentRecord;
}

int ImageRangeOfSet(int32_t set) {
  // Reversed extremes, so that real image numbers replace both; they remain in SetImageRange when
  // the function returns 1.
  SetImageRange = {kNoImage, -1};
  bool any = false;
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != set) continue;
    any = true;
    SetImageRange.start = std::min(SetImageRange.start, rec.StartImage);
    SetImageRange.end = std::max(SetImageRange.end, rec.EndImage);
  }
  return any ? 0 : 1;
}

// Steps by start image, not by table order: with starts 200, 50 and 120 and a caller's start of
// -1, successive calls give 50, 120 and 200, then return 1 and keep the last interval. Records
// that share a start image make one step, and the first in the table supplies the end.
int NextSetImageInterval() {
  int32_t best = -1;
  int32_t bestStart = kNoImage;
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set != CurrentSet || rec.StartImage <= SetImageInterval.start) continue;
    if (rec.StartImage < bestStart) {
      bestStart = rec.StartImage;
      best = r;
    }
  }
  if (best < 0) return 1;
  SetImageInterval = {RoadSectionTable[size_t(best)].StartImage, RoadSectionTable[size_t(best)].EndImage};
  return 0;
}

const DialogTemplate& SetsRsTemplate() {
  static const DialogTemplate t{"ID_SETS_RS",
                                "Enter Set Number",
                                // Wide enough for its title beside the title bar's buttons.
                                150,
                                165,
                                {
                                    {Ctl::Static, -1, "Click to select", 8, 4, 134, 9},
                                    {Ctl::Static, -1, "set number", 8, 13, 134, 9},
                                    {Ctl::ListBox, kSetList, "", 8, 24, 134, 72},
                                    {Ctl::CheckBox, kRebuildDistanceBox, "Rebuild Distance", 6, 100, 136, 10},
                                    {Ctl::CheckBox, kAllSetsBox, "All Sets", 6, 112, 136, 10},
                                    {Ctl::CheckBox, kRebuildJpgsBox, "Rebuild JPGs", 6, 124, 136, 10},
                                    {Ctl::DefaultButton, 1, "OK", 30, 142, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 80, 142, 40, 14},
                                }};
  return t;
}

bool SetsRsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      SetsRsCancelled = 0;
      dlg.ListClear(kSetList);
      for (int32_t i = 0; i < DatabaseSetTableCount; ++i) {
        const int index = dlg.ListAdd(kSetList, Format("%d", DatabaseSetTable[size_t(i)]));
        if (DatabaseSetTable[size_t(i)] == CurrentSet) dlg.ListSelect(kSetList, index);
      }
      return true;
    case DlgMsg::Command:
      if (id == kSetList && code == kNotifyDoubleClick) {
        TakeChoice(dlg);
        return true;
      }
      if (id == 1) {
        TakeChoice(dlg);
        return true;
      }
      if (id == 2) {
        // ChosenSet and the options keep their earlier values on Cancel, so the caller has to look
        // at this flag first.
        SetsRsCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
