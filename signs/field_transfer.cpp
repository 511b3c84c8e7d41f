// Export, import and print of the marked sign fields, and the ".cf4".
#include "signs/field_transfer.h"

#include "signs/commands.h"
#include "signs/fields.h"
#include "signs/services.h"
#include "signs/set_loading.h"
#include "signs/settings.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "setdata/geodesy.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "tablewindow/record_list.h"
#include "shell/printing.h"

#include <vector>

namespace kv {

// Turns the marked sign columns into delimited lines for export and print, and parses such lines
// back into records. The columns come from the window's marks, the rows from SignTransferFirst and
// SignTransferLast, and the separators from the current line format. The commands check that a
// field is marked, then run the parameters dialog, then do the transfer. Cell text passes through
// the global SignFieldText, so one cell must be finished before the next begins. The print
// configuration reaches the same marks, widths and captions through pointers.
int32_t SignTransferFirst = 0, SignTransferLast = 0;
// Becomes 1 after a successful load; a later load that fails leaves it as it was.
int32_t SignsPrintConfigLoaded = 0;

namespace {

// Tested after a column has been added, so a title line may run past this by part of a column.
constexpr size_t kTitleLineLimit = 170;

WindowHandle FieldTransferOwner() { return SignsWindowHandle ? SignsWindowHandle : MainWindowHandle; }
int32_t Count() { return SignCount; }

// Built afresh on each call, so a change of marks takes effect at once and no caller holds a stale
// list.
std::vector<int> Marked() {
  return MarkedColumnsOf(SignMarkedFields.data(), SignMarkedFieldCount, int(SignMarkedFields.size()), kSignFields);
}

// FormatSignField leaves its result in a global that the next call overwrites, so a copy is
// returned.
std::string FieldTransferFieldText(const SignRecord& r, int field) {
  FormatSignField(field, r);
  return SignFieldText;
}

// The UTM columns of a position in degrees.
void AddUtm(DelimitedRow& row, double latitude, double longitude) {
  // Takes degrees, so callers convert from the record's radians first. It always adds four
  // columns: northing, easting, zone and band.
  int32_t northing = 0, easting = 0, zone = 0;
  char band = 'Z';
  UtmFromLatLon(latitude, longitude, northing, easting, zone, band);
  row.Add(Format("%d", northing));
  row.Add(Format("%d", easting));
  row.Add(Format("%d", zone));
  row.Add(std::string(1, band));
}

bool AnyFieldMarked() {
  if (!Marked().empty()) return true;
  ShowMessage(FieldTransferOwner(), "No Fields Marked");
  return false;
}

}  // namespace

// Built once, but the callbacks read the marks and the record count when called, and the pointers
// lead to the live range and option. The dialog therefore shows the current state although this
// object never changes.
const TableFieldParameters& SignFieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_SI";
    // list, from, to, delimiter, leading, trailing, return, newline, line numbers
    d.ids = {1261, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1300};
    d.listed = [] {
      std::vector<std::string> out;
      for (int f : Marked()) out.push_back(SignFieldCaptions[size_t(f)]);
      return out;
    };
    d.marked = [](int32_t& from, int32_t& to) {
      from = SignTransferFirst;
      // A last row of 0 or less stands for the end of the table: with 50 records the range ends at
      // 49.
      to = SignTransferLast > 0 ? SignTransferLast : Count() - 1;
    };
    d.count = Count;
    d.first = &SignTransferFirst;
    d.last = &SignTransferLast;
    d.extraCheck = 1301;
    d.extraCheckText = "UTM columns";
    d.extraFlag = &SignOptions.signFieldExportOptionCheckBox1301;
    return d;
  }();
  return p;
}

const DialogTemplate& ImpExpFieldsSiTemplate() {
  static const DialogTemplate t = TableFieldParametersTemplate(SignFieldParameters());
  return t;
}

int RunSignFieldParameters(WindowHandle owner) { return RunTableFieldParameters(owner, SignFieldParameters()); }

// Fields from 43 on borrow the widths of another table: field 50 uses ColumnWidths[7], while 63
// and 64 jump to entries 33 and 34. Any other number gets a width of 8.
int RoadFieldColumnWidth(int field) {
  if (field >= 0 && field <= 42) return SignColumnWidths[size_t(field)];
  if (field >= 43 && field <= 62) return ColumnWidths[size_t(field - 43)];
  if (field == 63) return ColumnWidths[33];
  if (field == 64) return ColumnWidths[34];
  return 8;
}

std::string SignExportLine(const SignRecord& r, const TableLineFormat& f, bool utm) {
  const std::vector<int> marked = Marked();
  // A position needs both its latitude and its longitude marked before UTM columns are added; one
  // alone adds nothing.
  int startPair = 0, endPair = 0;
  if (utm)
    for (int m : marked) {
      if (m == 38 || m == 39) ++startPair;
      if (m == 40 || m == 41) ++endPair;
    }
  DelimitedRow row(f.delimiter);
  for (int m : marked) {
    row.Add(FieldTransferFieldText(r, m));
    // The UTM columns follow the longitude directly. With fields 0, 38 and 39 marked in that
    // order, a line holds number, latitude, longitude and then the four UTM values, seven columns
    // in all.
    if (m == 39 && startPair == 2)
      AddUtm(row, r.LatitudeStart * kDegreesPerRadian, r.LongitudeStart * kDegreesPerRadian);
    if (m == 41 && endPair == 2) AddUtm(row, r.LatitudeEnd * kDegreesPerRadian, r.LongitudeEnd * kDegreesPerRadian);
  }
  // Line numbers belong to print alone. They are switched off in a copy, so the caller's format
  // keeps its setting.
  TableLineFormat exported = f;
  exported.lineNumbers = false;
  return EndExportLine(row.text, exported);
}

// Uses the same widths as SignPrintLine so that captions stand above their values; " Line" is five
// characters to match the five-digit number.
std::string SignPrintTitleLine(const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(" Line");
  for (int m : Marked()) {
    row.Add(FitToWidth(SignFieldCaptions[size_t(m)], RoadFieldColumnWidth(m)));
    // The leading delimiter is not in the row yet, so it is counted here by hand.
    if (row.text.size() + (f.leading ? 1 : 0) > kTitleLineLimit) break;
  }
  std::string line = f.leading ? std::string(1, f.delimiter) + row.text : row.text;
  if (f.trailing) line += f.delimiter;
  return line;
}

std::string SignPrintLine(const SignRecord& r, int number, const TableLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%5d", number));
  for (int m : Marked()) row.Add(FitToWidth(FieldTransferFieldText(r, m), RoadFieldColumnWidth(m)));
  return EndPrintLine(row.text, f);
}

// The k-th text of a line goes into the k-th marked column, so the marks must match the columns of
// the file. UTM columns have no field of their own and would shift the texts behind them.
int ImportSignText(std::string_view data, int32_t first, int32_t last, const TableLineFormat& f,
                   const std::function<void(const std::string&)>& showError) {
  const std::vector<int> marked = Marked();
  return ImportDelimitedText(
      data, first, last, Count(), int(marked.size()), f,
      [&](int32_t r, int k, const std::string& text) {
        // ParseSignField is handed only the field and the record, so the text travels through the
        // global. The increment is zeroed for every cell so that a leftover from an earlier edit
        // can't carry over.
        SignFieldText = text;
        SignEditIncrement = 0;
        ParseSignField(marked[size_t(k)], SignTable[size_t(r)]);
      },
      showError, KeepRecordOf(SignTable));
}

int ExportSignFields() {
  // One copy of the format serves all rows, so the whole export uses the same separators.
  const TableLineFormat f = CurrentTableLineFormat();
  const bool utm = SignOptions.signFieldExportOptionCheckBox1301 == 1;
  return ExportTableRows(
      FieldTransferOwner(), SignTransferFirst, SignTransferLast, Count(),
      [&](int32_t r) { return SignExportLine(SignTable[size_t(r)], f, utm); }, true);
}

int ImportSignFields() {
  const TableLineFormat f = CurrentTableLineFormat();
  auto showError = [](const std::string& text) { ShowMessage(FieldTransferOwner(), text, "Error"); };
  // Checked before the import starts, because without return characters there is nothing to tell
  // one record from the next.
  if (!f.returnChr) {
    showError("Error. Records must end with a return character");
    return 1;
  }
  const int first = SignTransferFirst, last = SignTransferLast;
  return ImportTableFile(FieldTransferOwner(), [&](std::string_view data) { return ImportSignText(data, first, last, f, showError); });
}

int WriteSignFieldsForPrint(const std::string& path) {
  const TableLineFormat f = CurrentTableLineFormat();
  return WriteTablePrintFile(
      FieldTransferOwner(), path, SignTransferFirst, SignTransferLast, Count(), SignPrintTitleLine(f),
      [&](int32_t r, int number) { return SignPrintLine(SignTable[size_t(r)], number, f); }, true);
}

int PrintSignFields() {
  if (!AnyFieldMarked()) return 0;
  RunSignFieldParameters(FieldTransferOwner());  // Cancel goes on with the options as they were
  // The lines go to a scratch file in the program folder and the second callback prints from it.
  PrintThroughScratchFile(FieldTransferOwner(), ProgramFolder + "export.tmp", WriteSignFieldsForPrint,
                          [](const std::string& path) { PrintTableFile(FieldTransferOwner(), path); });
  return 0;
}

// --- The print configuration.

TablePrintConfig SignsPrintConfig() {
  // The pointers lead to the live marks, widths and captions, so a load through this object
  // changes the window's columns directly.
  TablePrintConfig c;
  c.keyword = "printcfgsign";
  c.columns = kSignFieldSlots;
  c.marked = SignMarkedFields.data();
  c.markedCount = &SignMarkedFieldCount;
  c.widths = SignColumnWidths.data();
  c.titles = SignFieldCaptions.data();
  c.titleLength = kSignCaptionChars;
  c.pathInRefusal = false;
  return c;
}

std::string SignsPrintConfigText() { return TablePrintConfigText(SignsPrintConfig()); }

int SaveSignsPrintConfig(const std::string& path) {
  if (WritePrintConfigText(path, SignsPrintConfigText())) return 0;
  ShowMessage(FieldTransferOwner(), WriteFailureText(path));
  return 1;
}

// Returns 0 even when the load fails; SignsPrintConfigLoaded is the only trace of success here.
int LoadSignsPrintConfig(const std::string& path) {
  if (LoadTablePrintConfig(path, SignsPrintConfig())) SignsPrintConfigLoaded = 1;
  return 0;
}

// The export and import commands of the window.
int SignsExportCommand() {
  if (!AnyFieldMarked()) return 0;
  // The dialog's result is ignored: Cancel does not stop the export, which runs with the options
  // in force.
  RunSignFieldParameters(FieldTransferOwner());
  ExportSignFields();
  return 0;
}

int SignsImportCommand() {
  if (!AnyFieldMarked()) return 0;
  RunSignFieldParameters(FieldTransferOwner());
  ImportSignFields();
  // Import writes straight into SignTable, so the table is marked as changed.
  SignsDirty = 1;
  return 0;
}

}  // namespace kv
