/*
 * Reads delimited deduct-point rows into the global PciDeductTable and writes them back out. Both
 * load entry points go through one path: the lines are parsed into a separate vector, cut to the
 * room left, and then inserted in one step, so parsing does not touch the table. Loading reports
 * trouble through DbErrorLevel and DbErrorText while its return value stays 0, so callers must
 * look at those. Saving clears PciTableChanged once the file is committed, and reloading settles
 * unsaved edits before it empties the table.
 */
#include "tables/pci_table.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "shell/hooks.h"
#include "tablewindow/record_list.h"
#include "tables/pci_window.h"
#include "tables/settings.h"

#include <algorithm>
#include <vector>

namespace kv {

// Nonzero while the rows hold edits that are not in the file. Cell edits, field imports and the
// table commands set it; a successful save, a reload, and opening or closing the window reset it.
int32_t PciTableChanged = 0;
std::vector<PciDeductRecord> PciDeductTable;

std::string& PciTablesPath() { return TableOptions.lastPCITablesFile; }

void ClearPciTable() {
  PciDeductTable.clear();
  // The top row and marks index the rows just removed, so they go back to 0 together with the
  // table. The horizontal position, PciFirstChar, is kept.
  PciFirstShown = PciMarkedFrom = PciMarkedTo = PciAnchor = 0;
}

namespace {

constexpr char kFieldCountError[] = "ERROR. Invalid number of data fields (%d) in this file";
constexpr char kTableFull[] = "ERROR. PCI deduct point table memory full.";

// The complete lines of the text, up to a line of another field count
// (which sets the message) or a read error.
std::vector<PciDeductRecord> ReadPciLines(std::string_view text, const std::string& path, bool readError) {
  std::vector<PciDeductRecord> rows;
  PciDeductRecord staging;
  DelimitedBuffer buffer{text, 0, readError};
  ForgetReadInPart(path);
  // Needs no reset between lines: a line that clears it makes the line callback return false,
  // which ends the reading.
  bool numbers = true;  // every field of the line holds a number
  const int code = ReadDelimitedLines(
      buffer, '!',
      [&](int n) {
        if (n >= 0 && n <= 5 && !(n == 0 ? IsIntegerField(FieldToken) : IsFloatField(FieldToken))) numbers = false;
        switch (n) {
          case 0: staging.feature = ParseInt32(FieldToken); break;
          case 1: staging.density = float(ParseDouble(FieldToken)); break;
          case 2: staging.LowPnts = float(ParseDouble(FieldToken)); break;
          case 3: staging.MedPnts = float(ParseDouble(FieldToken)); break;
          case 4: staging.HighPnts = float(ParseDouble(FieldToken)); break;
          case 5: staging.SevPnts = float(ParseDouble(FieldToken)); break;
          default: break;
        }
      },
      [&](int count, bool terminated) {
        if (DelimitedLineDamaged || count != 6 || !numbers) {
          // An unfinished last line that cannot be read is passed over.
          if (!terminated) {
            NoteReadInPart(path, LineOfOffset(text, buffer.pos), kPassedOverLine);
            return false;
          }
          DbErrorLevel = 1;
          DbErrorText = RefusedLineText(DelimitedLineDamaged, count == 6, Format(kFieldCountError, count + 1));
          NoteReadInPart(path, LineOfOffset(text, buffer.pos), kUnreadableLine);
          return false;
        }
        rows.push_back(staging);
        // Starts the next line from a blank record, so no value of the row just stored can carry
        // over.
        staging = PciDeductRecord{};
        return true;
      });
  // Rows completed before the read error are still returned and get inserted.
  if (code == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
  return rows;
}

}  // namespace

namespace {

int InsertPciLines(int32_t insertAfter, std::string_view text, const std::string& path, bool readError) {
  std::vector<PciDeductRecord> rows = ReadPciLines(text, path, readError);
  // The table stays as it was, while any error set during reading remains for the caller.
  if (rows.empty()) return 0;
  const int32_t count = int32_t(PciDeductTable.size());
  int32_t at = 0;
  if (count > 0) {
    if (count >= kPciDeductCapacity) {
      DbErrorLevel = 1;
      DbErrorText = kTableFull;
      NoteReadInPart(path, 0, kTableFullReason);
      return 0;
    }
    // Gives the insert position after limiting the row to the table. With 10 rows, -1 gives 0 (the
    // top), 3 gives 4, and 50 is limited to 9 and gives 10 (the end).
    at = std::clamp(insertAfter, int32_t(-1), count - 1) + 1;
    const int32_t room = kPciDeductCapacity - count;
    // Rows that do not fit are cut from the end of the new ones, not from the table: with 1990
    // rows present and 10 read, 7 go in and 3 are dropped.
    if (int32_t(rows.size()) > room) {
      rows.resize(size_t(room));
      DbErrorLevel = 1;
      DbErrorText = kTableFull;
      NoteReadInPart(path, 0, kTableFullReason);
    }
  } else if (int32_t(rows.size()) > kPciDeductCapacity) {
    rows.resize(size_t(kPciDeductCapacity));
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. PCI deduct point table memory full. Loaded=%d recs", kPciDeductCapacity);
    NoteReadInPart(path, 0, kTableFullReason);
  }
  PciDeductTable.insert(PciDeductTable.begin() + at, rows.begin(), rows.end());
  return 0;
}

}  // namespace

int LoadPciTablesText(int32_t insertAfter, std::string_view text, const std::string& path) {
  return InsertPciLines(insertAfter, text, path, false);
}

int LoadPciTablesFile(int32_t insertAfter, const std::string& path) {
  // Cleared first, because callers judge the load by DbErrorLevel and an older error would look
  // like a failure of this one.
  DbErrorLevel = 0;
  DbErrorText.clear();
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) return 0;
  return InsertPciLines(insertAfter, buffer.data, path, buffer.readError);
}

std::string PciTablesText(int32_t first, int32_t end) {
  const int32_t count = int32_t(PciDeductTable.size());
  // Limits the range to existing rows, so first -2 becomes 0 and an end beyond the table becomes
  // its row count. A range left empty gives an empty text.
  first = std::max(first, int32_t(0));
  end = std::min(end, count);
  std::string text;
  for (int32_t i = first; i < end; ++i) {
    const PciDeductRecord& r = PciDeductTable[size_t(i)];
    text += Format("!%d!%f!%f!%f!%f!%f!\r\n", r.feature, double(r.density), double(r.LowPnts),
                   double(r.MedPnts), double(r.HighPnts), double(r.SevPnts));
  }
  return text;
}

int WritePciTablesFile(const std::string& path, int32_t first, int32_t end) {
  DbErrorLevel = 0;
  if (!MayReplaceTableFile(PciTablesWindow ? PciTablesWindow : MainWindowHandle, path)) return 1;
  // Has to succeed before the writer is created; otherwise the save stops here with nothing
  // written.
  if (!KeepUnreadOriginal(path)) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant write pci tables file %s.", path.c_str());
    return 1;
  }
  SafeFileWriter out(path);
  out.Write(PciTablesText(first, end));
  if (!out.Commit()) {
    DbErrorLevel = 1;
    DbErrorText = SaveFaultText(out, path,
                                {"ERROR. Cant open pci tables file %s. It is read-only.",
                                 "ERROR. Cant open pci tables file %s.", "ERROR. Cant write pci tables file %s."});
    return 1;
  }
  return 0;
}

int SavePciTablesFile(WindowHandle window, const std::string& path) {
  if (path.empty()) return 1;
  if (WritePciTablesFile(path, 0, int32_t(PciDeductTable.size())) != 0) {
    ShowMessage(window, DbErrorText, "");
    return 1;  // the edits stay unsaved
  }
  PciTableChanged = 0;
  return 0;
}

int ReloadPciTablesFile(WindowHandle owner) {
  // Remembered because the save dialog below can change the path, and the file to load must remain
  // the one chosen before the question.
  const std::string wanted = PciTablesPath();
  if (PciTableChanged != 0) {
    const int answer = AskUnsavedChanges("Table Changes Not Saved.");
    if (answer == kIdCancel) return 1;
    if (answer == kIdYes) {
      // Nothing is dropped unless it was saved: a cancelled save dialog or
      // a failed save keeps the table as it is.
      if (SavePciTablesDialog(owner) != 0 || SavePciTablesFile(owner, PciTablesPath()) != 0) {
        PciTablesPath() = wanted;
        return 1;
      }
      PciTablesPath() = wanted;
    }
  }
  PciTableChanged = 0;
  ClearPciTable();
  LoadPciTablesFile(0, PciTablesPath());  // its messages are not shown
  return 0;
}

}  // namespace kv
