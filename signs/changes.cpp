// Saving the changed signs and merging a changes file into the set files.
#include "signs/changes.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"

#include "signs/commands.h"
#include "signs/services.h"
#include "signs/set_loading.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/hooks.h"
#include "tablewindow/table_window.h"

#include <algorithm>

namespace kv {

namespace {

constexpr size_t kUpdateSetLimit = 560;

WindowHandle ChangesOwner() { return SignsWindowHandle ? SignsWindowHandle : MainWindowHandle; }

bool UpdateFieldCount(int n) { return n == 35 || n == 47 || n == 62 || n == 64 || n == 67; }

// Only the counters are reset. The old records stay in SignTable, but rows from SignCount on do
// not count as part of the table.
void EmptyTable() { SignTopRow = SignMarkedFirst = SignMarkedLast = SignCount = 0; }

// Returns the row, or -1 when no row has the ID; with duplicate IDs the first row wins.
int32_t FirstWithId(int32_t id) {
  for (int32_t i = 0; i < SignCount; ++i)
    if (SignTable[size_t(i)].ID == id) return i;
  return -1;
}

// The record filters are off for the update's loads.
struct FiltersOff {
  // The destructor puts the count back on every way out of the update, including its early return.
  FiltersOff() : kept(SignFilterCount) { SignFilterCount = 0; }
  ~FiltersOff() { SignFilterCount = kept; }
  int32_t kept;
};

}  // namespace

std::vector<int32_t> SignUpdateSetList() {
  std::vector<int32_t> sets;
  for (int32_t i = 0; i < SignCount; ++i) {
    const int32_t s = SignTable[size_t(i)].Set;
    // Sets 3, 1, 3, 0, 2 in the table give the list 3, 1, 2.
    if (s > 0 && std::find(sets.begin(), sets.end(), s) == sets.end()) {
      if (sets.size() >= kUpdateSetLimit) break;
      sets.push_back(s);
    }
  }
  return sets;
}

bool ReadSignChangeLines(const std::string& path, std::vector<SignRecord>& lines) {
  lines.clear();
  static std::string storage;
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) {
    DbErrorText = Format("ERROR. Cant open %s to update", path.c_str()) + RefusedFileReason(path);
    return false;
  }
  // The field parser fills this shared record. It is cleared before each line so that a short line
  // of 35 fields does not inherit values from the line before.
  StagingSignRecord = SignRecord{};
  ForgetReadInPart(path);
  bool numbers = true;  // every number field of the line holds a number
  auto onField = [&numbers](int n) {
    // The text is checked before it is parsed. The flag is never set back to true, because the
    // first line with a bad number ends the reading.
    if (!SignFieldReadsBack(n, FieldToken)) numbers = false;
    ParseSignFileField(n);
  };
  const int end = ReadDelimitedLines(buffer, '!', onField, [&](int count, bool) {
    // A refused line ends the reading, but the lines before it stay in the list and the function
    // still returns true; DbErrorLevel 1 tells the difference.
    if (DelimitedLineDamaged || !UpdateFieldCount(count) || !numbers) {
      DbErrorLevel = 1;
      DbErrorText = RefusedLineText(DelimitedLineDamaged, UpdateFieldCount(count),
                                    Format("ERROR. Invalid number of data fields (%d) in this file", count + 1));
      NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kUnreadableLine);
      return false;
    }
    lines.push_back(StagingSignRecord);
    StagingSignRecord = SignRecord{};
    return true;
  });
  if (end == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
  return true;
}

int ApplySignChange(const SignRecord& change, int32_t set) {
  // The same changes file is run through once per set, and each run takes only the lines of its
  // own set.
  if (change.Set != set) return 0;
  switch (change.Mode) {
    case 3: {
      const int32_t at = FirstWithId(change.ID);
      if (at < 0) return 0;
      SignTable[size_t(at)] = change;
      // The merged record counts as unchanged from here on.
      SignTable[size_t(at)].Mode = 0;
      return 0;
    }
    case 2: {
      const int32_t at = FirstWithId(change.ID);
      if (at < 0) return 0;
      // The deletion works on the marked range, so the marks are narrowed to this one row first.
      SignMarkedFirst = SignMarkedLast = at;
      DeleteMarkedSigns();
      return 0;
    }
    case 1: {
      const int32_t prev = FirstWithId(change.PrevID);
      if (prev < 0) return 0;
      // Looks through the run of rows behind prev that share its PrevID. Finding the ID there
      // means the record was merged before, so applying the file twice adds it once.
      for (int32_t i = prev + 1; i < SignCount && SignTable[size_t(i)].PrevID == change.PrevID; ++i)
        if (SignTable[size_t(i)].ID == change.ID) {
          SignTable[size_t(i)].Mode = 0;
          return 0;
        }
      // Checked before the shift, which writes one row past the current last one.
      if (SignCount >= kSignLoadLimit) {
        ShowMessage(MainWindowHandle, "ERROR. Signs/Inv memory full.");
        return 0;
      }
      // Copies from the end down so that no row is overwritten before it has moved. With SignCount
      // 5 and prev 1, rows 4, 3 and 2 move to 5, 4 and 3, and the new record takes row 2.
      for (int32_t i = SignCount - 1; i > prev; --i) CopySignRecord(i, i + 1);
      SignTable[size_t(prev + 1)] = change;
      SignTable[size_t(prev + 1)].Mode = 0;
      ++SignCount;
      return 0;
    }
    default: return 0;
  }
}

int SaveMarkedSigns(const std::string& path) {
  if (path.empty()) return 0;
  SaveSignsFile(path, 0, SignCount, 1);
  if (DbErrorLevel == 1) ShowMessage(ChangesOwner(), DbErrorText);
  return 0;
}

// Loads the changes file as a table only to learn which sets it names. Then, for each set, it
// loads the set's file, applies the change lines in file order and saves it. The table ends up
// empty.
int UpdateSignsFile(const std::string& path) {
  // The table is replaced: its unsaved changes are asked about first.
  if (!ResolveSignChanges("Signs DB Changes Not Saved.", "SAVE CHANGES?")) return 0;
  FiltersOff off;
  EmptyTable();
  LoadSignsFile(0, path, 0);
  // The list is taken before the loop, which empties and reloads the same table for each set.
  const std::vector<int32_t> sets = SignUpdateSetList();
  std::vector<SignRecord> lines;
  for (int32_t set : sets) {
    EmptyTable();
    LoadSignsFile(0, SignSetFilePath(set), 0);
    DbErrorLevel = 0;
    if (!ReadSignChangeLines(path, lines)) return 0;  // the table keeps this set's records
    for (const SignRecord& line : lines) ApplySignChange(line, set);
    SaveSignsDatabase(ChangesOwner(), SignSetFilePath(set));
  }
  EmptyTable();
  SignFirstColumn = 0;
  // The table is empty now, so there is nothing left to ask about saving.
  SignsDirty = 0;
  LayoutSignsList();
  return 0;
}

}  // namespace kv
