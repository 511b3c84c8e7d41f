// The event-key table and its funkeys files: reading, writing, saving per
// set, the reload of a set and the load of every set with its filters.
#include "tables/function_keys.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/timecode.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "tablewindow/field_export.h"
#include "tablewindow/load_filters.h"
#include "tablewindow/record_list.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kv {

// Table order matters: it is the order in which a save writes each set's lines, and loads insert
// at a given position instead of sorting. Loads and saves share this vector, and the row numbers
// held for the list index into it, so whatever clears it must reset them too.
std::vector<FunctionKeyDbRecord> FunctionKeyDbTable;
// Set to 0 after a full save or a fresh load. The value 1 makes both loads below ask before they
// drop the table.
int32_t FunctionKeyDbChanged = 0;
int32_t FunctionKeyFilterCount = 0;
std::array<std::string, kFunctionKeyFieldSlots> FunctionKeyFieldNames;
std::array<int32_t, kFunctionKeyFieldSlots> FunctionKeyColumnWidths;

namespace {

constexpr double kFunctionKeysMetresPerFoot = 0.304801;
// Must match the fields written by FunctionKeyLine and the cases in the load's switch; a line with
// any other count is refused.
constexpr int kFieldsPerLine = 10;

}  // namespace

// Slots past the named columns get an empty title and width 8, so every slot holds a defined
// value.
void ResetFunctionKeyColumns() {
  static const char* const kNames[kFunctionKeyColumns] = {"Set", "Key", "Start Image", "End Image",
                                                          "Len", "Description", "Di", "Co",
                                                          "Road", "Dir", "Mile"};
  static const int32_t kWidths[kFunctionKeyColumns] = {8, 8, 12, 12, 8, 25, 3, 3, 25, 3, 8};
  for (int c = 0; c < kFunctionKeyFieldSlots; ++c) {
    FunctionKeyFieldNames[size_t(c)] = c < kFunctionKeyColumns ? kNames[c] : "";
    FunctionKeyColumnWidths[size_t(c)] = c < kFunctionKeyColumns ? kWidths[c] : 8;
  }
}

// The set number appears twice, padded only in the extension: set 7 gives 7/funkeys.007 after
// SetPath. SetPath must bring its own trailing separator, as none is added here.
std::string FunctionKeyFilePath(int32_t set) { return Format("%s%d/funkeys.%03d", SetPath.c_str(), set, set); }

// Field order is the file format and has to agree with the load's switch. The line end is left to
// the caller: a range is written with a bare newline, a save with carriage return and newline.
std::string FunctionKeyLine(const FunctionKeyDbRecord& r) {
  return Format("!%d!%d!%d!%d!%d!%d!%d!%s!%c!%f!", r.set, r.key, r.startImage, r.endImage, r.length,
                int(r.district), int(r.county), r.road.c_str(), r.direction, double(r.mile));
}

// Keys count from 1, so key 1 reads text 0. A key outside the list gives an empty string.
std::string FunctionKeyDescription(int32_t key) {
  return key >= 1 && key <= int32_t(FunctionKeyTexts.size()) ? FunctionKeyTexts[size_t(key - 1)] : std::string();
}

// --- Filters.

namespace {

// Records hold inches, but filters are compared in the unit shown: 240 inches is 20 feet, or
// 6.09602 metres when MetricUnits is on.
double FunctionKeysShownLength(int32_t inches) {
  const double feet = double(inches) / 12.0;
  return MetricUnits ? feet * kFunctionKeysMetresPerFoot : feet;
}

// Both bounds are inclusive, so equal bounds select a single value and a lower bound above the
// upper one matches nothing.
bool FilterAccepts(const FunctionKeyDbRecord& r, int column, const std::string& from, const std::string& to) {
  auto whole = [&](int64_t v) { return ParseInt32(from) <= v && v <= ParseInt32(to); };
  auto image = [&](int32_t v) { return ParseTimeCode(from) <= v && v <= ParseTimeCode(to); };
  switch (column) {
    case kFkSet: return whole(r.set);
    case kFkKey: return whole(r.key);
    case kFkStartImage: return image(r.startImage);
    case kFkEndImage: return image(r.endImage);
    case kFkLength: {
      const double v = FunctionKeysShownLength(r.length);
      return ParseDouble(from) <= v && v <= ParseDouble(to);
    }
    default: return false;
  }
}

}  // namespace

int AskFunctionKeyFilters(WindowHandle owner) {
  TableLoadFilters f;
  f.owner = [owner] { return owner; };
  // Keep this in step with FilterAccepts, which rejects every record for a column it has no case
  // for.
  f.columns = kFkLength + 1;  // the first five columns
  f.title = [](int c) { return FunctionKeyFieldNames[size_t(c)]; };
  f.timeCode = [](int c) { return c == kFkStartImage || c == kFkEndImage; };
  f.count = &FunctionKeyFilterCount;
  return AskLoadFilters(f);
}

int FunctionKeyRecordFailsFilters(const FunctionKeyDbRecord& r) {
  return FailsLoadFilters(FunctionKeyFilterCount, [&r](int column, const std::string& from, const std::string& to) {
    return FilterAccepts(r, column, from, to);
  });
}

// --- Reading.

int LoadFunctionKeyFile(int32_t insertAfter, const std::string& path) {
  DbErrorLevel = 0;
  DbErrorText.clear();
  std::string storage;
  DelimitedBuffer in;
  // Nothing has been touched in the table at this point, so a file that cannot be loaded leaves it
  // as it was.
  if (!LoadTableFile(path, storage, in)) return DbErrorLevel;
  ForgetReadInPart(path);
  // Records gather here first, so the capacity check and the insertion happen once for the whole
  // file.
  std::vector<FunctionKeyDbRecord> read;
  FunctionKeyDbRecord staging;
  bool numbers = true;  // every number field of the line holds a number
  const int end = ReadDelimitedLines(
      in, '!',
      [&](int n) {
        const std::string& t = FieldToken;
        // Fields 7 and 8 are text and go unchecked, and 9 may be a float. Field 4 passes a flag to
        // the integer check because lengths can carry a fraction.
        if (n != 7 && n != 8 && !(n == 9 ? IsFloatField(t) : IsIntegerField(t, n == 4))) numbers = false;
        switch (n) {
          case 0: staging.set = ParseInt32(t); break;
          case 1: staging.key = ParseInt32(t); break;
          case 2: staging.startImage = ParseInt32(t); break;
          case 3: staging.endImage = ParseInt32(t); break;
          case 4: staging.length = ParseInt32(t); break;  // "240.500000" is 240 inches
          case 5: staging.district = int8_t(ParseInt32(t)); break;
          case 6: staging.county = int8_t(ParseInt32(t)); break;
          // A longer road name is cut to the limit without an error.
          case 7: staging.road = t.substr(0, kFunctionKeyRoadLength); break;
          case 8: staging.direction = t.empty() ? '\0' : t[0]; break;
          case 9: staging.mile = float(ParseDouble(t)); break;
          default: break;
        }
      },
      [&](int count, bool) {
        // The flag is never set back to true, since the first line that clears it is refused here.
        // Records from earlier lines stay in the list and still go into the table, with the error
        // level at 1.
        if (DelimitedLineDamaged || count != kFieldsPerLine || !numbers) {
          DbErrorLevel = 1;
          DbErrorText = RefusedLineText(DelimitedLineDamaged, count == kFieldsPerLine,
                                        Format("ERROR. Invalid number of data fields (%d) in this file", count));
          NoteReadInPart(path, LineOfOffset(in.data, in.pos), kUnreadableLine);
          return false;
        }
        // A record dropped by the filters is not an error, and reading goes on.
        if (FunctionKeyRecordFailsFilters(staging) == 0) read.push_back(staging);
        staging = FunctionKeyDbRecord{};
        return true;
      });
  if (end == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
  std::vector<FunctionKeyDbRecord>& table = FunctionKeyDbTable;
  const int32_t count = int32_t(table.size());
  const int32_t room = kFunctionKeyDbCapacity - count;
  // A full table is only an error when there is something to add; an empty or fully filtered file
  // passes.
  if (!read.empty() && room <= 0) {
    DbErrorLevel = 1;
    DbErrorText = "ERROR. Function Keys memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
    return DbErrorLevel;
  }
  // With room for 10 and 15 records read, the first 10 go in and the file is noted as read in
  // part.
  if (int32_t(read.size()) > room) {
    read.resize(size_t(room));
    DbErrorLevel = 1;
    DbErrorText = "ERROR. Function Keys memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
  }
  // Inserting after row 2 of 5 gives position 3; -1 gives the front, and a row past the end is
  // clamped to an append.
  const int32_t at = count == 0 ? 0 : std::clamp(insertAfter + 1, int32_t(0), count);
  table.insert(table.begin() + at, read.begin(), read.end());
  // A result of 1 can still mean that records were added. The changed flag is left to the caller.
  return DbErrorLevel;
}

// --- Writing.

namespace {

bool RefusedAsReadOnly(const std::string& path) {
  if (!IsReadOnlyFile(path)) return false;
  DbErrorLevel = 1;
  DbErrorText = Format("ERROR. File %s is READ ONLY. Change Attribute and try again", path.c_str());
  return true;
}

// A file read in part is kept whole beside it before it is written.
bool KeepOriginal(const std::string& path) {
  if (KeepUnreadOriginal(path)) return true;
  DbErrorLevel = 1;
  DbErrorText = Format("ERROR. Cant write data file %s.", path.c_str());
  return false;
}

// A file that its load could not read stays unless the user says otherwise.
bool MayReplace(const std::string& path) {
  return MayReplaceTableFile(FunctionKeyWindow ? FunctionKeyWindow : MainWindowHandle, path);
}

bool WriteLines(const std::string& path, const std::string& text) {
  SafeFileWriter out(path);
  const bool opened = out.ok();
  // Commit is called even when opening failed, so both kinds of failure are reported in one place
  // below.
  if (opened) out.Write(text);
  if (out.Commit()) return true;
  DbErrorLevel = 1;
  DbErrorText = SaveFaultText(out, path,
                              {"ERROR. File %s is READ ONLY. Change Attribute and try again",
                               "ERROR. Cant open data file %s.", "ERROR. Cant write data file %s."});
  return false;
}

}  // namespace

// Writes rows from first up to but not including end, clamped to the table: with 5 rows, -2 to 9
// writes rows 0 to 4. The changed flag stays as it is, because a range is not a save of the table.
int WriteFunctionKeyRange(const std::string& path, int32_t first, int32_t end) {
  DbErrorLevel = 0;
  if (!MayReplace(path) || RefusedAsReadOnly(path)) return 1;
  const int32_t count = int32_t(FunctionKeyDbTable.size());
  end = std::min(end, count);
  std::string text;
  for (int32_t i = std::max(first, int32_t(0)); i < end; ++i) text += FunctionKeyLine(FunctionKeyDbTable[size_t(i)]) + "\n";
  return WriteLines(path, text) ? 0 : 1;
}

int SaveFunctionKeyFiles(WindowHandle owner) {
  DbErrorLevel = 0;
  // Each set's lines in table order; the sets in the order first met.
  std::vector<int32_t> order;
  // The map is ordered by set number, so the separate vector keeps the writing order: window set 3
  // with records of sets 7, 3 and 5 writes 3, 7, 5.
  std::map<int32_t, std::string> lines;
  auto meet = [&](int32_t set) {
    if (lines.emplace(set, std::string()).second) order.push_back(set);
  };
  if (FunctionKeyWindowSet > 0) meet(FunctionKeyWindowSet);  // its file is written even when emptied
  for (const FunctionKeyDbRecord& r : FunctionKeyDbTable) {
    meet(r.set);
    lines[r.set] += FunctionKeyLine(r) + "\r\n";
  }
  bool saved = true;
  for (int32_t set : order) {
    const std::string path = FunctionKeyFilePath(set);
    // The checks run left to right and stop at the first refusal, so the write comes last. Sets
    // already written stay written when a later one fails; the changed flag survives, and the next
    // save writes them all again.
    if (!MayReplace(path) || RefusedAsReadOnly(path) || !KeepOriginal(path) || !WriteLines(path, lines[set])) {
      saved = false;
      break;
    }
  }
  if (!saved) {
    // The table keeps its changes: they are in no file yet.
    ShowMessage(owner, DbErrorText);
    return 1;
  }
  FunctionKeyDbChanged = 0;
  return 0;
}

// --- Loads.

int ReloadFunctionKeySet(int32_t set) {
  // Cancel or a failed save returns before the table is touched; answering no goes on and drops
  // the changes.
  if (FunctionKeyDbChanged == 1) {
    const int answer = AskUnsavedChanges("Function Key DB Changes Not Saved.");
    if (answer == kIdCancel) return 1;
    if (answer == kIdYes && SaveFunctionKeyFiles(FunctionKeyWindow ? FunctionKeyWindow : MainWindowHandle) != 0) return 1;
  }
  FunctionKeyDbTable.clear();
  FunctionKeyDbChanged = 0;
  // These rows pointed into the old table and could lie past the end of the new one.
  FunctionKeyTopRow = FunctionKeyMarkedFrom = FunctionKeyMarkedTo = FunctionKeyAnchor = 0;
  // A set without a funkeys file has no events: that is no error to report.
  const int32_t level = DbErrorLevel;
  // Taken before the load, which overwrites both values. Only level 2 restores them; other errors
  // remain for the caller to see, although the result is still 0.
  const std::string text = DbErrorText;
  if (LoadFunctionKeyFile(0, FunctionKeyFilePath(set)) == 2) {
    DbErrorLevel = level;
    DbErrorText = text;
  }
  // Set even when there was no file, so that a later save creates it.
  FunctionKeyWindowSet = set;
  return 0;
}

int LoadAllFunctionKeySets(WindowHandle owner) {
  if (FunctionKeyDbChanged == 1) {
    const int answer = AskUnsavedChanges("Function Key DB Changes Not Saved.");
    if (answer == kIdCancel) return 1;
    if (answer == kIdYes && SaveFunctionKeyFiles(owner) != 0) return 1;
  }
  // Asked before clearing, so cancelling here keeps the table and its unsaved changes, even after
  // a no to the question above.
  if (AskFunctionKeyFilters(owner) == -1) return 1;
  FunctionKeyDbTable.clear();
  FunctionKeyDbChanged = 0;
  FunctionKeyTopRow = FunctionKeyMarkedFrom = FunctionKeyMarkedTo = FunctionKeyAnchor = 0;
  // Size minus one makes each load append: -1 for the empty table, 119 when it holds 120 records.
  // A set that fails does not stop the ones after it.
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i)
    LoadFunctionKeyFile(int32_t(FunctionKeyDbTable.size()) - 1, FunctionKeyFilePath(DatabaseSetTable[size_t(i)]));
  // The filters were for this load only: a later reload or paste takes
  // every record of its file.
  FunctionKeyFilterCount = 0;
  // Zero stands for no single set, so a save writes only the sets that have records in the table.
  FunctionKeyWindowSet = 0;
  return 0;
}

}  // namespace kv
