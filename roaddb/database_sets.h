// The survey sets of the loaded database, the set-choice dialog built on
// them, and the lookups from a (set, image) position back to a record.
#pragma once

#include "platform/dialog.h"
#include "roaddb/set_tables.h"

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kDatabaseSetCapacity = 999;

// The distinct set numbers of the loaded records in the order they first
// occur (negative sets left out, set 0 listed like any other), and their count.
extern std::array<int32_t, kDatabaseSetCapacity> DatabaseSetTable;
extern int32_t DatabaseSetTableCount;

// The set picked in ID_SETS_RS, its Cancel flag and its three options.
extern int32_t ChosenSet;
extern int32_t SetsRsCancelled;
// "Rebuild Distance" and "All Sets" are RebuildDistanceOption and
// AllSetsOption of the set-data loaders (roaddb/set_tables.h), which read them.
extern int32_t RebuildJpgsOption;      // "Rebuild JPGs"

// The lowest Start-Image and highest End-Image of one set.
struct ImageRange {
  int32_t start = 0;
  int32_t end = 0;
};
extern ImageRange SetImageRange;
// The current record interval of the current set; the caller sets its start
// before the first NextSetImageInterval.
extern ImageRange SetImageInterval;

// Rebuilds DatabaseSetTable from the loaded records. Returns 0.
int CollectDatabaseSets();

// The record holding image a of set s: 0 found (FoundRecord is the record,
// and the opposite-direction window is told the image), 1 none
// (FoundRecord -1). The search starts at FoundRecord and wraps to record 0.
// A record holds its images from its start image up to its end image; its
// end image too where no record of the set goes on from there (the last
// record of the table, or one that a gap follows).
int FindRecordBySetImage(int32_t image, int32_t set);
// Whether record r holds the image of the set, by the rule above.
bool RecordHoldsImage(int32_t r, int32_t image, int32_t set);
// The place the windows show: the set and image of the last display or step
// that looked for its record, and the record that holds it (-1 none). A job
// that walks the records, the sets or the pictures leaves it as it was, and
// comes back to it.
struct ShownPlace {
  int32_t set = 0;
  int32_t image = 0;
  int32_t record = -1;
};
extern ShownPlace PlaceOnShow;
// Where records overlap, the next FindRecordBySetImage(image, set) keeps
// the record marked alone (the one the user picked) while it holds the
// image, else the record on show while it holds it: a range of records
// marked for a command is no place, and the record on show stays.
void KeepCurrentRecordFirst(int32_t image, int32_t set);

// The image range of a set over its records: 0 with SetImageRange filled,
// 1 when the table is empty or no record has that set.
int ImageRangeOfSet(int32_t set);

// The next record interval of the current set after SetImageInterval.start:
// 0 advanced, 1 no further interval.
int NextSetImageInterval();

// Set choice "Enter Set Number".
const DialogTemplate& SetsRsTemplate();  // ID_SETS_RS
bool SetsRsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
