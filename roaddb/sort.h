// The one sort machinery of the program's record tables: the sort state,
// the number comparison that honours the direction of the current pass,
// the sort-field dialog ID_EDITRS_SORTVAR, the pass engine that sorts by up
// to six keys, and the sort of the marked road-section records.
//
// A sort runs in passes: the first pass sorts the whole range by the first
// key; each later pass cuts the range into runs of records equal under every
// earlier key and sorts each run of two or more by its own key. Every pass
// sets SortDescending before it sorts, and every comparison reads it.
#pragma once

#include "platform/dialog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

struct RoadSectionRecord;

inline constexpr int kSortKeyCount = 6;
inline constexpr size_t kSortKeyLabelCapacity = 50;

// Sort state, global for the whole program (one sort runs at a time).
extern std::array<int32_t, kSortKeyCount> SortKeySlots;       // index into MarkedFieldList, -1 unused
extern std::array<int32_t, kSortKeyCount> SortKeyDescending;  // 0 ascending, 1 descending
extern std::array<std::string, kSortKeyCount> SortKeyLabels;  // the field caption, "NA" unused
extern int32_t SortKeyIndex;         // key of the current pass; -1 after Cancel in the dialog
extern int32_t SortDescending;       // 1 while the current pass sorts descending
extern int32_t PostSortByDirection;  // "If Incr MP sort ascending, Decr MP descending"
extern int32_t DirectionKeySorted;   // 1 once a pass on field 15 "DD" has run in this sort

// Ids of ID_EDITRS_SORTVAR: the caption static and the "Ascending" check box
// of each key, and the direction option.
inline constexpr std::array<int, kSortKeyCount> kSortLabelIds = {1861, 1863, 1865, 1867, 1869, 1872};
inline constexpr std::array<int, kSortKeyCount> kSortAscendingIds = {1862, 1864, 1866, 1868, 1870, 1871};
inline constexpr int kSortByDirectionId = 1873;

const DialogTemplate& EditrsSortvarTemplate();  // ID_EDITRS_SORTVAR
// Shows SortKeyLabels and SortKeyDescending; OK stores the directions and
// the option, Cancel leaves SortKeyIndex at -1. Callers fill the key state
// before opening it and read SortKeyIndex < 0 as Cancel.
bool EditrsSortvarDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// -1 when a < b, 0 when equal, +1 when a > b; the sign is inverted while
// SortDescending is 1. A NaN counts as below every number (and equal to
// another NaN), so that every sort keeps a consistent order.
int CompareSortValues(double a, double b);
// Texts compared byte by byte ignoring ASCII case, with the sign inverted
// while SortDescending is 1.
int CompareSortTexts(std::string_view a, std::string_view b);

// The comparison of two road-section records by one field (see the .cpp for
// the value each field compares), honouring SortDescending.
int CompareRoadRecordsByField(const RoadSectionRecord& a, const RoadSectionRecord& b, int field);
// The same by the field that MarkedFieldList holds at SortKeyIndex.
int CompareRoadRecords(const RoadSectionRecord& a, const RoadSectionRecord& b);

// For a pass on a post field (11..14) after a pass on "DD" with the option
// on: 1 when the record's direction letter is "D" (either case), else 0;
// -1 (use the dialog's direction) in every other case.
int PostSortDirection(int32_t record, int field);

// The sort command: records CurrentRecord .. SelectionEndRecord by the last
// six (at most) marked fields. Warns when fewer than two records are marked.
// Returns 0.
int SortMarkedRecords();

// The pass engine, for any table. order holds the item indices of the range
// in their present order and is rearranged. compare(key, a, b) compares
// items a and b by key (negative, 0, positive) and reads SortDescending;
// descending(key, first) gives the direction of a pass over the run that
// begins with item first; passDone(key) runs after each pass. Runs that
// compare equal keep their order.
template <class Compare, class Descending, class PassDone>
void SortInKeyPasses(std::vector<int32_t>& order, int keyCount, Compare compare, Descending descending,
                     PassDone passDone) {
  if (order.size() < 2 || keyCount < 1) return;
  auto sortRun = [&](size_t from, size_t to, int key) {
    SortDescending = descending(key, order[from]);
    std::stable_sort(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to),
                     [&](int32_t a, int32_t b) { return compare(key, a, b) < 0; });
  };
  sortRun(0, order.size(), 0);
  passDone(0);
  for (int key = 1; key < keyCount; ++key) {
    size_t runStart = 0;
    for (size_t i = 1; i <= order.size(); ++i) {
      bool sameRun = false;
      if (i < order.size()) {
        sameRun = true;
        for (int k = 0; k < key && sameRun; ++k) sameRun = compare(k, order[runStart], order[i]) == 0;
      }
      if (sameRun) continue;
      if (i - runStart >= 2) sortRun(runStart, i, key);
      runStart = i;
    }
    passDone(key);
  }
}

// Puts items[first + j] = old items[first + order[j] ] for every j, moving
// each item once (order holds absolute indices from first on).
template <class T>
void ApplySortOrder(std::vector<T>& items, size_t first, const std::vector<int32_t>& order) {
  std::vector<bool> placed(order.size(), false);
  for (size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || size_t(order[start]) - first == start) {
      placed[start] = true;
      continue;
    }
    T held = std::move(items[first + start]);
    size_t at = start;
    for (;;) {
      placed[at] = true;
      size_t from = size_t(order[at]) - first;
      if (from == start) {
        items[first + at] = std::move(held);
        break;
      }
      items[first + at] = std::move(items[first + from]);
      at = from;
    }
  }
}

}  // namespace kv
