// The No-IRI table: its files, loads, saves and the values of its columns.
#include "tables/noiri_table.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "tables/settings.h"
#include "tablewindow/field_export.h"
#include "tablewindow/load_filters.h"
#include "tablewindow/print_config.h"
#include "tablewindow/record_list.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kv {

// Holds the No-IRI sections in NoIriTable and moves them between that table and one text file per
// set. A load first parses the file up to a line it cannot read, drops what the filters refuse,
// and then inserts the rest as far as the capacity allows; a save regroups the table by set and
// writes each file whole. Faults travel through the shared DbErrorLevel and DbErrorText, and
// NoIriChanged tells callers whether a save succeeded. The rest serves the window: it turns fields
// into text and back, finds, compares and sorts by column, and describes the print configuration.
// Stored lengths are inches whatever unit is shown.
int32_t NoIriChanged = 0;
int32_t NoIriFilterCount = 0;
int32_t NoIriLoadedSet = 0;

int32_t NoIriTopRow = 0, NoIriFirstChar = 0, NoIriMarkedFrom = 0, NoIriMarkedTo = 0, NoIriAnchor = 0,
        NoIriSelected = 0;
std::array<int32_t, kNoIriColumns> NoIriMarkedFields{};
int32_t NoIriMarkedFieldCount = 0;
// SetNoIriDefaultWidths repeats these values and is called at each creation of the window, so a
// change here has to be made there too.
std::array<int32_t, kNoIriColumns> NoIriColumnWidths = {8, 8, 12, 12, 8, 25, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
std::array<std::string, kNoIriColumns> NoIriColumnNames = {
    "Set", "Key", "Start Image", "End Image", "Len", "Description", "Start Lat", "Start Lon", "End Lat", "End Lon",
    "7",   "8",   "9",           "10",        "11",  "12",          "13",        "14",        "15",      "16"};
int32_t NoIriSetupChanged = 0;
int32_t NoIriPrintConfigLoaded = 0;
int32_t NoIriRangeFirst = 0, NoIriRangeLast = 0;

namespace {

constexpr double kNoiriTableMetresPerFoot = 0.304801;
constexpr double kNoiriTableFeetPerMetre = 3.28083;

// What one reading of a file found: the accepted sections in file order,
// and the line that stopped it (pieces: its "!"-ended pieces).
struct NoIriReading {
  std::vector<NoIriSection> accepted;
  bool badLine = false;
  bool badNumber = false;  // a field of the line is not a number
  bool damaged = false;    // the line holds what is not part of its format
  int32_t pieces = 0;
  size_t stop = 0;  // the offset just past the line that stopped it
  bool lastPassedOver = false;
};

// The lines are read by the one table line reader (ReadDelimitedLines),
// blanks around a field dropped before the number test, as every table is.
NoIriReading ReadNoIriLines(std::string_view bytes, int32_t filterCount) {
  NoIriReading out;
  std::array<int32_t, 5> v{};
  bool number = true;  // every field 1..5 of the line is a number
  // A line end at the very start ends an empty first line, which has no
  // field: the file is not read.
  if (!bytes.empty() && (bytes[0] == '\r' || bytes[0] == '\n')) {
    // The pieces count stays 0 on this path, so LoadNoIriText reports an invalid number of data
    // fields (0).
    out.badLine = true;
    out.stop = 1;
    return out;
  }
  DelimitedBuffer buffer{bytes, 0, false};
  ReadDelimitedLines(
      buffer, '!',
      [&](int n) {
        // Fields after the fifth are dropped before the number test, so a road name in a ten-field
        // event-key line cannot make that line fail.
        if (n < 0 || n > 4) return;
        v[size_t(n)] = ParseInt32(FieldToken);
        if (!IsIntegerField(FieldToken)) number = false;
      },
      [&](int count, bool terminated) {
        if (DelimitedLineDamaged || (count != 5 && count != 10) || !number) {
          if (!terminated) {
            // A last line without its end that cannot be read is passed over.
            out.lastPassedOver = true;
            return false;
          }
          const bool counted = count == 5 || count == 10;
          out.badLine = true;
          out.damaged = DelimitedLineDamaged != 0;
          out.badNumber = counted && !out.damaged;
          // The empty piece before the first "!" counts too: "!3!1!100!200!" has four fields and
          // is reported as 5.
          out.pieces = count + 1;
          out.stop = buffer.pos;
          return false;
        }
        // The key is second in the file but fourth here: "!3!1!100!200!480!" becomes set 3, images
        // 100 to 200, key 1, length 480 inches.
        NoIriSection s{v[0], v[2], v[3], v[1], v[4]};
        if (PassesNoIriFilters(s, filterCount)) out.accepted.push_back(s);
        // Both are reset so that no value or failed number test reaches the next line. The
        // rejecting branch ends the reading and needs no reset.
        v = {};
        number = true;
        return true;
      });
  return out;
}

bool InRange(double v, double lo, double hi) { return lo <= v && v <= hi; }

// 120 inches give 10 feet, or 3.04801 with MetricUnits set.
double LenInUnits(int32_t inches) {
  const double feet = inches / 12.0;
  return MetricUnits ? feet * kNoiriTableMetresPerFoot : feet;
}

}  // namespace

std::string NoIriFilePath(int32_t set) { return SetFilePath(set, "noiri"); }
std::string NoIriTransferPath() { return DataPath + "noiri.tmp"; }

std::string NoIriLine(const NoIriSection& s) {
  return Format("!%d!%d!%ld!%ld!%ld!", s.set, s.key, long(s.startImage), long(s.endImage), long(s.length));
}

// Both bounds of a filter belong to its range. Images are compared after their bounds are read as
// time codes, and the length in the unit on display: with feet shown, a filter from 10 to 20 takes
// 120 to 240 inches.
bool PassesNoIriFilters(const NoIriSection& s, int32_t count) {
  return FailsLoadFilters(count, [&s](int column, const std::string& from, const std::string& to) {
           switch (column) {
             case kNoIriColSet: return InRange(s.set, ParseInt32(from), ParseInt32(to));
             case kNoIriColKey: return InRange(s.key, ParseInt32(from), ParseInt32(to));
             case kNoIriColStart: return InRange(s.startImage, ParseTimeCode(from), ParseTimeCode(to));
             case kNoIriColEnd: return InRange(s.endImage, ParseTimeCode(from), ParseTimeCode(to));
             case kNoIriColLen: return InRange(LenInUnits(s.length), ParseDouble(from), ParseDouble(to));
             default: return false;
           }
         }) == 0;
}

int LoadNoIriText(int32_t insertAfter, std::string_view bytes, const std::string& path, int32_t filterCount) {
  DbErrorLevel = 0;
  ForgetReadInPart(path);
  NoIriReading read = ReadNoIriLines(bytes, filterCount);
  // A bad line does not discard the file. The sections accepted before it are still inserted
  // below, while level 1 and the note tell that the file was read only in part.
  if (read.badLine) {
    DbErrorLevel = 1;
    DbErrorText = read.damaged     ? std::string(kDamagedLineError)
                  : read.badNumber ? std::string(kNotNumberError)
                                   : Format("ERROR. Invalid number of data fields (%d) in this file", read.pieces);
    NoteReadInPart(path, LineOfOffset(bytes, read.stop), kUnreadableLine);
  } else if (read.lastPassedOver) {
    NoteReadInPart(path, LineOfOffset(bytes, bytes.size()), kPassedOverLine);
  }
  const int32_t count = int32_t(NoIriTable.size());
  const int32_t accepted = int32_t(read.accepted.size());
  // An empty table has no record to insert behind, so insertAfter is not looked at here.
  if (count == 0) {
    const int32_t take = std::min(accepted, kNoIriCapacity);
    NoIriTable.assign(read.accepted.begin(), read.accepted.begin() + take);
    if (take < accepted) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. No IRIs Memory Full. Loaded=%d recs", take);
      NoteReadInPart(path, 0, kTableFullReason);
    }
    return 0;
  }
  if (accepted == 0) return 0;
  if (count >= kNoIriCapacity) {
    DbErrorLevel = 1;
    DbErrorText = "ERROR. No IRIs memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
    return 0;
  }
  // With 19990 sections in the table and 12 accepted, the first 7 go in and the other 5 are
  // reported as not fitting.
  const int32_t take = std::min(accepted, kNoIriCapacity - count);
  if (take < accepted) {
    DbErrorLevel = 1;
    DbErrorText = "ERROR. No IRIs memory full.";
    NoteReadInPart(path, 0, kTableFullReason);
  }
  // The position is behind insertAfter: -1 gives the top, the last index appends, and anything
  // beyond is clamped so that the iterator stays within the table.
  const int32_t at = std::clamp(insertAfter + 1, int32_t(0), count);
  NoIriTable.insert(NoIriTable.begin() + at, read.accepted.begin(), read.accepted.begin() + take);
  return 0;
}

int LoadNoIriFile(int32_t insertAfter, const std::string& path, int32_t filterCount) {
  DbErrorLevel = 0;
  // Only a regular file of a table file's size is read.
  static std::string storage;  // reused from load to load
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) return 0;
  // A read error leaves the table as it was, unlike an unreadable line, whose predecessors are
  // kept.
  if (buffer.readError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
    return 0;
  }
  return LoadNoIriText(insertAfter, buffer.data, path, filterCount);
}

int WriteNoIriFiles() {
  DbErrorLevel = 0;
  // Each set's lines in table order; every file is written once, whole.
  std::vector<int32_t> sets;
  std::map<int32_t, std::string> text;
  // Returns the text collected for a set and notes a new set in the order met. Calling it for
  // NoIriLoadedSet before the loop creates an empty text, so a set whose last section was cut
  // still gets its file rewritten.
  auto meet = [&](int32_t set) -> std::string& {
    auto it = text.find(set);
    if (it == text.end()) {
      sets.push_back(set);
      it = text.emplace(set, std::string()).first;
    }
    return it->second;
  };
  if (NoIriLoadedSet > 0) meet(NoIriLoadedSet);
  for (const NoIriSection& s : NoIriTable) meet(s.set) += NoIriLine(s) + "\r\n";
  for (int32_t set : sets) {
    const std::string path = NoIriFilePath(set);
    if (!MayReplaceTableFile(NoIriWindowHandle() ? NoIriWindowHandle() : MainWindowHandle, path)) continue;
    // This has to come before the writer, whose Commit puts the new content in place. A failure
    // skips this set only; the others are still written.
    if (!KeepUnreadOriginal(path)) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Can't write the No IRI file %s", path.c_str());
      continue;
    }
    SafeFileWriter out(path);
    if (out.ok()) out.Write(text[set]);
    if (!out.ok() || !out.Commit()) {
      DbErrorLevel = 1;
      DbErrorText = SaveFaultText(out, path,
                                  {"ERROR. Can't write the No IRI file %s. It is read-only.",
                                   "ERROR. Can't write the No IRI file %s.", "ERROR. Can't write the No IRI file %s."});
    }
  }
  return 0;
}

int SaveNoIriDatabase(WindowHandle owner) {
  WriteNoIriFiles();
  // The return value is 0 either way. Callers learn of a failed save from NoIriChanged, which then
  // keeps its value.
  if (DbErrorLevel == 1) {
    ShowMessage(owner, DbErrorText);
    return 0;  // the changes stay unsaved
  }
  NoIriChanged = 0;
  return 0;
}

int DeleteAllNoIriFiles() {
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i) RemoveFile(NoIriFilePath(DatabaseSetTable[size_t(i)]));
  return 0;
}

int ReloadNoIriSet(int32_t set) {
  if (NoIriChanged == 1) {
    const int a = AskUnsavedChanges("No IRI DB Changes Not Saved.");
    if (a == kIdCancel) return 0;
    if (a == kIdYes) {
      SaveNoIriDatabase(MainWindowHandle);
      if (NoIriChanged == 1) return 0;  // not saved: the table is kept
    }
  }
  NoIriChanged = 0;
  NoIriTable.clear();
  NoIriTopRow = NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = 0;
  NoIriLoadedSet = set;
  // A set reload shows none of the loader's messages; the message of the
  // set selection stays what it was.
  const int32_t level = DbErrorLevel;
  const std::string text = DbErrorText;
  LoadNoIriFile(-1, NoIriFilePath(set));
  DbErrorLevel = level;
  DbErrorText = text;
  return 0;
}

int ReloadAllNoIriFiles() {
  if (NoIriChanged == 1) {
    // Unlike ReloadNoIriSet this saves without asking, so there is no answer that drops the
    // changes.
    SaveNoIriDatabase(MainWindowHandle);
    // Not saved (the message said which file): the table stays as the user
    // left it, still unsaved, and nothing is loaded over it.
    if (NoIriChanged == 1) return 0;
  }
  NoIriChanged = 0;
  NoIriTable.clear();
  NoIriTopRow = NoIriMarkedFrom = NoIriMarkedTo = NoIriAnchor = 0;
  NoIriLoadedSet = 0;
  // Each file goes behind the current last record, which keeps the sections in the order of
  // DatabaseSetTable. No filter count is passed, so the filters of a Load All do not apply.
  for (int32_t i = 0; i < DatabaseSetTableCount; ++i)
    LoadNoIriFile(int32_t(NoIriTable.size()) - 1, NoIriFilePath(DatabaseSetTable[size_t(i)]));
  PaintNoIriList();
  InvalidateNoIriWindow();
  return 0;
}

// --- The columns.

void FillNoIriSeverityTexts() {
  // The text of key k is entry k - 1.
  NoIriKeyTexts[49] = "Severity";
  NoIriKeyTexts[50] = "IRI Severity";
  NoIriKeyTexts[51] = "RUT Severity";
  NoIriKeyTexts[52] = "Texture Severity";
  NoIriKeyTexts[53] = "Faulting Severity";
}

void SetNoIriDefaultWidths() {
  NoIriColumnWidths = {8, 8, 12, 12, 8, 25, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
}

std::string NoIriKeyText(int32_t key) {
  if (key < 1 || key > int32_t(NoIriKeyTexts.size())) return "";
  return NoIriKeyTexts[size_t(key - 1)];
}

// The description has no text here, so exports and prints get an empty field for it; only
// NoIriCellText looks it up.
std::string NoIriFieldText(const NoIriSection& s, int column) {
  switch (column) {
    case kNoIriColSet: return Format("%d", s.set);
    case kNoIriColKey: return Format("%d", s.key);
    case kNoIriColStart: return TimeCodeOf(s.startImage);
    case kNoIriColEnd: return TimeCodeOf(s.endImage);
    case kNoIriColLen: return Format("%.1lf", LenInUnits(s.length));
    default: return "";
  }
}

std::string NoIriCellText(const NoIriSection& s, int column, int width) {
  // A negative width is raised to 0 first, because as a size_t it would become a huge length.
  if (column == kNoIriColDescription) return FitToWidth(NoIriKeyText(s.key).substr(0, size_t(std::max(width, 0))), width);
  if (column == kNoIriColStartLat) return std::string(size_t(std::max(width, 0)), ' ');
  return FitToWidth(NoIriFieldText(s, column), width);
}

void ParseNoIriField(int column, int32_t record, const std::string& text, double increment) {
  if (record < 0 || record >= int32_t(NoIriTable.size())) return;
  NoIriSection& s = NoIriTable[size_t(record)];
  const int32_t whole = int32_t(std::clamp(increment, -2147483647.0, 2147483647.0));
  auto timeCode = [&](int32_t& field) {
    // The colons must stand at positions 2, 5 and 8 with at least one character after the last, as
    // in "01:02:03:04". Other text leaves the image and the length unchanged.
    if (text.size() < 10 || text[2] != ':' || text[5] != ':' || text[8] != ':') return;
    field = int32_t(int64_t(ParseTimeCode(text)) + whole);
    // The field refers into s, so the distance is taken with the new image already stored. When it
    // cannot be found, the old length stays.
    if (DistanceBetweenImages(s.startImage, s.endImage) == 0) s.length = SetLookupResults.DistanceResult;
  };
  switch (column) {
    case kNoIriColSet: s.set = int32_t(int64_t(NumberFieldInt32(text)) + whole); break;
    case kNoIriColKey: s.key = int32_t(int64_t(NumberFieldInt32(text)) + whole); break;
    case kNoIriColStart: timeCode(s.startImage); break;
    case kNoIriColEnd: timeCode(s.endImage); break;
    case kNoIriColLen: {
      double v = NumberFieldDouble(text) + increment;
      if (!(v == v)) v = 0.0;
      if (MetricUnits) v *= kNoiriTableFeetPerMetre;
      // The value is limited before the cast, since a double outside the int32_t range has no
      // defined conversion, and the fraction is cut. One metre is 39.36996 inches and is stored as
      // 39, which shows again as 1.0.
      s.length = int32_t(std::clamp(v * 12.0, -2147483647.0, 2147483647.0));
      break;
    }
    default: break;
  }
}

bool NoIriFieldMatches(const NoIriSection& s, int column, const std::string& from, const std::string& to) {
  auto inches = [](const std::string& t) {
    const int32_t whole = ParseInt32(t);
    // The cut to whole inches matches ParseNoIriField: 100 metres become 3936 inches in both, so a
    // length typed as 100 is found by a search from 100 to 100. The load filters convert the
    // stored length instead.
    return MetricUnits ? double(int32_t(whole * kNoiriTableFeetPerMetre * 12.0)) : double(whole) * 12.0;
  };
  switch (column) {
    case kNoIriColSet: return InRange(s.set, ParseInt32(from), ParseInt32(to));
    case kNoIriColKey: return InRange(s.key, ParseInt32(from), ParseInt32(to));
    case kNoIriColStart: return InRange(s.startImage, ParseTimeCode(from), ParseTimeCode(to));
    case kNoIriColEnd: return InRange(s.endImage, ParseTimeCode(from), ParseTimeCode(to));
    case kNoIriColLen: return InRange(s.length, inches(from), inches(to));
    default: return false;
  }
}

// The description is ordered by its text, not by the key number. A column without values compares
// equal, so it decides nothing in a sort.
int CompareNoIriSections(const NoIriSection& a, const NoIriSection& b, int column) {
  switch (column) {
    case kNoIriColSet: return CompareSortValues(a.set, b.set);
    case kNoIriColKey: return CompareSortValues(a.key, b.key);
    case kNoIriColStart: return CompareSortValues(a.startImage, b.startImage);
    case kNoIriColEnd: return CompareSortValues(a.endImage, b.endImage);
    case kNoIriColLen: return CompareSortValues(a.length, b.length);
    case kNoIriColDescription: return CompareSortTexts(NoIriKeyText(a.key), NoIriKeyText(b.key));
    default: return 0;
  }
}

void SortNoIriRange(int32_t from, int32_t to, const std::vector<int>& keys, const std::vector<int32_t>& descending) {
  from = std::max(from, int32_t(0));
  to = std::min(to, int32_t(NoIriTable.size()) - 1);
  if (to - from < 1 || keys.empty()) return;
  std::vector<int32_t> order(size_t(to - from + 1));
  for (size_t i = 0; i < order.size(); ++i) order[i] = from + int32_t(i);
  // The passes only rearrange table indexes; the sections stay where they are, so each index keeps
  // naming the same section until ApplySortOrder moves them. A key without a direction of its own
  // sorts ascending.
  SortInKeyPasses(
      order, int(keys.size()),
      [&](int key, int32_t a, int32_t b) {
        return CompareNoIriSections(NoIriTable[size_t(a)], NoIriTable[size_t(b)], keys[size_t(key)]);
      },
      [&](int key, int32_t) { return key < int(descending.size()) ? descending[size_t(key)] : 0; }, [](int) {});
  // The comparisons read this shared flag, so it is put back to ascending before other code
  // compares.
  SortDescending = 0;
  ApplySortOrder(NoIriTable, size_t(from), order);
}

// --- The print configuration.

namespace {

// The structure points at the window's own arrays instead of copying them, so the configuration
// text shows the current marks, widths and titles. The title length of 24 is also the limit of the
// cell editor.
TablePrintConfig NoIriPrintConfig() {
  TablePrintConfig c;
  c.keyword = "printcfgniri";
  c.columns = kNoIriColumns;
  c.marked = NoIriMarkedFields.data();
  c.markedCount = &NoIriMarkedFieldCount;
  c.widths = NoIriColumnWidths.data();
  c.titles = NoIriColumnNames.data();
  c.defaultWidth = 8;
  c.titleLength = 24;
  return c;
}

}  // namespace

std::string NoIriPrintConfigText() { return TablePrintConfigText(NoIriPrintConfig()); }

int WriteNoIriPrintConfig(const std::string& path) {
  return SaveTablePrintConfig(NoIriWindowHandle() ? NoIriWindowHandle() : MainWindowHandle, path, NoIriPrintConfig(),
                              NoIriSetupChanged);
}

int ReadNoIriPrintConfig(const std::string& path) {
  // Set only on success, so after a failed read the next opening of the window tries again.
  if (LoadTablePrintConfig(path, NoIriPrintConfig())) NoIriPrintConfigLoaded = 1;
  return 0;
}

}  // namespace kv
