/*
 * Moves the marked fields of a record range between the road-section table and delimited text, and
 * adds up field values. The commands at the end first run the range dialog, which leaves its
 * answers in the settings, and then start the export, import or listing that reads them back from
 * there. Cells pass through the shared FieldText: formatting fills it, the filter may replace it,
 * and the result is padded to the column width. Import goes the other way, putting each token into
 * FieldText before it is parsed into the record.
 */
#include "roaddb/field_export.h"

#include "shell/build_switches.h"
#include "roaddb/record_rules.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/print_title.h"
#include "roaddb/list_rows.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "roaddb/distress_types.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"

#include <algorithm>

namespace kv {

// References into the saved options, so an assignment here changes the setting itself. Both
// numbers are 0-based, while the dialog shows and reads them 1-based.
int32_t& ExportFromRecord = RoadDbOptions.fieldExportImportFromRecord;
int32_t& ExportToRecord = RoadDbOptions.fieldExportImportToRecord;
const FieldExportOptionSet FieldExportOptions{
    RoadDbOptions.fieldExportOptionsDelimiterCharacterCode,
    RoadDbOptions.fieldExportOptionsLeadingDelimiter,
    RoadDbOptions.fieldExportOptionsTrailingDelimiter,
    RoadDbOptions.fieldExportOptionsReturnChr,
    RoadDbOptions.fieldExportOptionsNewlineChr,
    RoadDbOptions.fieldExportOptionsIncludeLineNum,
    RoadDbOptions.fieldExportOptionsIgnoreRutIfConcrete,
    RoadDbOptions.fieldExportOptionsIgnoreFaultsIfAsphalt,
    RoadDbOptions.fieldExportOptionsExportFieldTitles,
};

namespace {

constexpr const char* kNoFieldsMarked = "No Fields Marked";
constexpr const char* kInvalidRecords = "Invalid number of records";

char Delimiter() {
  int32_t c = FieldExportOptions.delimiter;
  // A stored code of 0 means no delimiter was chosen and acts as a blank. For other codes only the
  // low byte counts.
  return c == 0 ? ' ' : char(c & 255);
}

// Right-aligns text in exactly width characters: "12.5" at width 6 becomes "  12.5". Longer text
// loses its end, so "123456" at width 4 becomes "1234". A width of zero or less gives an empty
// cell.
std::string Fit(const std::string& text, int width) {
  size_t w = size_t(std::max(width, 0));
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), ' ') + text;
}

// A field number outside the table has width 0, which makes Fit return an empty cell instead of
// reading past ColumnWidths.
int WidthOf(int field) { return field >= 0 && field < kFieldCount ? ColumnWidths[size_t(field)] : 0; }

}  // namespace

// ID_IMP_EXP_FIELDS

const DialogTemplate& ImpExpFieldsTemplate() {
  static const DialogTemplate t{
      "ID_IMP_EXP_FIELDS", "Enter Parameters", 163, 141,
      {
          {Ctl::Static, -1, "From this record", 6, 8, 60, 10},
          {Ctl::Edit, 1063, "", 68, 6, 34, 12},
          {Ctl::Static, -1, "To this record", 6, 24, 60, 10},
          {Ctl::Edit, 1064, "", 68, 22, 34, 12},
          {Ctl::Static, -1, "Delimiter", 6, 40, 60, 10},
          {Ctl::Edit, 1066, "", 68, 38, 16, 12},
          {Ctl::CheckBox, 1069, "Leading", 6, 54, 100, 10},
          {Ctl::CheckBox, 1070, "Trailing", 6, 65, 100, 10},
          {Ctl::CheckBox, 1071, "Return Chr", 6, 76, 100, 10},
          {Ctl::CheckBox, 1072, "Newline Chr", 6, 87, 100, 10},
          {Ctl::CheckBox, 1299, "Include Line Num.", 6, 98, 100, 10},
          {Ctl::CheckBox, 1586, "Ignore rut if concrete ", 6, 109, 100, 10},
          {Ctl::CheckBox, 1587, "Ignore faults if asphalt", 6, 120, 100, 10},
          {Ctl::CheckBox, 1887, "Export Field Titles", 6, 131, 100, 10},
          {Ctl::Static, -1, "Fields marked", 107, 6, 55, 8},
          {Ctl::Static, -1, "to be exported", 107, 14, 55, 8},
          {Ctl::Static, -1, "or imported:", 107, 22, 55, 8},
          {Ctl::ListBox, 1260, "", 107, 32, 54, 70},
          {Ctl::DefaultButton, 1, "OK", 109, 106, 50, 14},
          {Ctl::Button, 2, "Cancel", 109, 122, 50, 14},
      }};
  return t;
}

namespace {

// Ties a check box to the setting behind it. The flag is a reference, so writing through a
// temporary FlagBox still changes the option.
struct FlagBox {
  int id;
  int32_t& flag;
};

// The one table used both to show and to take the boxes. A new check box in the template needs a
// row here, and the array size must grow with it.
std::array<FlagBox, 8> FlagBoxes() {
  return {{{1069, FieldExportOptions.leading},
           {1070, FieldExportOptions.trailing},
           {1071, FieldExportOptions.returnChr},
           {1072, FieldExportOptions.newlineChr},
           {1299, FieldExportOptions.includeLineNum},
           {1586, FieldExportOptions.ignoreRutIfConcrete},
           {1587, FieldExportOptions.ignoreFaultsIfAsphalt},
           {1887, FieldExportOptions.exportFieldTitles}}};
}

int32_t ReadRecordNumber(Dialog& dlg, int id) {
  // With an empty table the upper bound stays at 0, because std::clamp needs its low bound not to
  // exceed its high bound.
  int32_t last = std::max(RoadSectionCount - 1, 0);
  // Turns the typed 1-based number into a table index within the table: with 50 records, "0" gives
  // 0, "7" gives 6 and "99" gives 49.
  return std::clamp(ParseInt32(dlg.GetText(id, 5)) - 1, 0, last);
}

}  // namespace

void ShowImpExpFieldChoices(Dialog& dlg) {
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i) {
    const int f = MarkedFieldList[size_t(i)];
    dlg.ListAdd(1260, f >= 0 && f < kFieldCount ? FieldCaptions[size_t(f)] : std::string());
  }
  // Only the value 1 shows as checked, the same test the export and import code makes on these
  // flags.
  for (const FlagBox& b : FlagBoxes()) dlg.SetCheck(b.id, b.flag == 1);
}

void TakeImpExpFlags(Dialog& dlg) {
  for (const FlagBox& b : FlagBoxes()) b.flag = dlg.IsChecked(b.id) ? 1 : 0;
}

bool ImpExpFieldsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // Cleared at each opening, since callers learn of Cancel only from this flag and a -1 from
      // an earlier run would stop them.
      DialogCancelFlag = 0;
      ShowImpExpFieldChoices(dlg);
      // A selection replaces the kept range only when its end lies at least two records past the
      // current one. Current 10 and end 12 show as 11 to 13; current 10 and end 11 leave the saved
      // range as it was.
      if (SelectionEndRecord - CurrentRecord > 1) {
        ExportFromRecord = CurrentRecord;
        ExportToRecord = SelectionEndRecord;
      }
      int32_t last = RoadSectionCount - 1;
      // An end of 0 counts as not set and becomes the last record, as does an end beyond the
      // table, for example one kept from a larger database. An empty table gives 0.
      if (ExportToRecord == 0 || ExportToRecord > last) ExportToRecord = std::max(last, 0);
      dlg.SetText(1063, Format("%d", ExportFromRecord + 1));
      dlg.SetText(1064, Format("%d", ExportToRecord + 1));
      dlg.SetText(1066, std::string(1, Delimiter()));
      return true;
    }
    case DlgMsg::Command: {
      if (id != 1 && id != 2) return false;
      // OK and Cancel both store the range and the format. Cancel differs in the flag set below,
      // which the commands test before doing their work.
      ExportFromRecord = ReadRecordNumber(dlg, 1063);
      ExportToRecord = ReadRecordNumber(dlg, 1064);
      // A range typed backwards is turned round, so 20 to 5 is kept as 5 to 20.
      if (ExportToRecord < ExportFromRecord) std::swap(ExportFromRecord, ExportToRecord);
      std::string d = dlg.GetText(1066, 2);
      size_t at = d.find_first_not_of(' ');
      // Takes the first character that is not a blank, so " ;" gives 59, and an edit with blanks
      // only means a blank, 32. The cast through uint8_t keeps characters above 127 from becoming
      // negative codes.
      FieldExportOptions.delimiter = at == std::string::npos ? 32 : int32_t(uint8_t(d[at]));
      TakeImpExpFlags(dlg);
      if (id == 2) DialogCancelFlag = -1;
      dlg.End(id);
      return true;
    }
    default:
      return false;
  }
}

int RunImpExpFieldsDialog(WindowHandle owner) {
  return RunModalDialog(owner, ImpExpFieldsTemplate(), ImpExpFieldsDlgProc);
}

// Cells and titles

void FieldExportFilter(int field, int32_t record) {
  // Works on whatever FieldText holds, so it must run after the field was formatted and before the
  // text is fitted. A record outside the table leaves the text alone.
  if (record < 0 || record >= RoadSectionCount) return;
  int32_t cls = PavementClassOf(record);
  // Classes 2 and 3 (PCC and CRC) count as concrete. The faulting test below takes the other
  // three, 0, 1 and 4, so no record is subject to both rules.
  if (FieldExportOptions.ignoreRutIfConcrete == 1 && field >= 79 && field <= 97 && (cls == 2 || cls == 3))
    FieldText = "0.0";
  if (FieldExportOptions.ignoreFaultsIfAsphalt == 1 && field >= 98 && field <= 110 &&
      (cls == 0 || cls == 1 || cls == 4))
    FieldText = "0.0";
}

void FieldExportHook(int) {}

// The order matters: formatting overwrites FieldText, the filter may replace it with "0.0", and
// only the final text is padded, so a replaced value keeps the column aligned.
std::string FieldExportCell(int field, int32_t record) {
  FormatRecordField(field, record);
  FieldExportFilter(field, record);
  return Fit(FieldText, WidthOf(field));
}

std::string FieldExportTitle(int field) {
  std::string title;
  // The first field of a distress block is titled by its type: field 156 is (156 - 130) / 13 =
  // type 2. If that type has no name, the title falls back to the field caption.
  if (int type = DistressTypeFromRoadField(field); type >= 0) title = DistressTypeNames[size_t(type)];
  if (title.empty() && field >= 0 && field < kFieldCount) title = FieldCaptions[size_t(field)];
  return Fit(title, WidthOf(field));
}

// Export

int ExportFieldDataTxt() {
  // The dialog already orders the range. This catches values that reached the settings another
  // way, before the user is asked for a file name.
  if (ExportToRecord < ExportFromRecord) {
    ShowMessage(MainWindowHandle, kInvalidRecords);
    return 1;
  }
  FileDialogRequest req;
  req.title = "EXPORT FIELD DATA (.TXT)";
  req.filterName = "Text Files";
  req.filterPattern = "*.TXT";
  req.initialPath = DataPath + "*.TXT";
  req.defaultExtension = "TXT";
  req.save = true;
  req.overwritePrompt = true;
  auto answer = RunFileDialog(MainWindowHandle, req);
  if (!answer) return 1;
  FileDialogPath = CutAtSecondDot(answer->path);

  const char d = Delimiter();
  const auto& o = FieldExportOptions;
  // The count is held to the size of the list, so a count that is too large cannot index past its
  // end.
  const int marked = std::clamp(MarkedFieldCount, 0, int32_t(MarkedFieldList.size()));
  const int32_t first = std::max(ExportFromRecord, 0);
  // Clamped again at the time of use because the range is a saved setting. With an empty table
  // last is -1 and the record loop writes nothing.
  const int32_t last = std::min(ExportToRecord, RoadSectionCount - 1);
  SafeFileWriter out(FileDialogPath);
  if (!out.ok()) return 1;
  // Ends title and data lines alike. Return gives "\r" and newline gives "\r\n", so both together
  // give "\r\r\n"; the import passes over the empty pieces between them.
  auto lineEnd = [&] {
    if (o.trailing == 1) out.Write(std::string(1, d));
    if (o.returnChr == 1) out.Write("\r");
    if (o.newlineChr == 1) out.Write("\r\n");
  };
  if (o.exportFieldTitles == 1) {
    if (o.leading == 1) out.Write(std::string(1, d));
    bool lead = false;
    if (o.includeLineNum == 1) {
      // Five characters, the width of the "%5d" number below, so titles stay above their columns.
      out.Write(" Line");
      lead = true;
    }
    for (int i = 0; i < marked; ++i) {
      int f = MarkedFieldList[size_t(i)];
      FieldExportHook(f);
      // The first field gets a delimiter in front only when a line number stands before it. The
      // leading delimiter is written separately and does not count as a column.
      if (i > 0 || lead) out.Write(std::string(1, d));
      out.Write(FieldExportTitle(f));
    }
    lineEnd();
  }
  for (int32_t r = first; r <= last; ++r) {
    if (o.leading == 1) out.Write(std::string(1, d));
    bool lead = false;
    if (o.includeLineNum == 1) {
      // Numbers the lines from 1 within the range: records 11 to 13 come out as 1, 2, 3. The
      // printed listing shows the record number instead.
      out.Write(Format("%5d", r - first + 1));
      lead = true;
    }
    for (int i = 0; i < marked; ++i) {
      if (i > 0 || lead) out.Write(std::string(1, d));
      out.Write(FieldExportCell(MarkedFieldList[size_t(i)], r));
    }
    lineEnd();
  }
  // The export counts as written only once Commit succeeds, so its result decides what is
  // returned.
  if (!out.Commit()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant write %s", FileDialogPath.c_str()));
    return 1;
  }
  return 0;
}

// Import

namespace {

void ErrorBox(const std::string& text) { ShowMessage(MainWindowHandle, text, "Error"); }

// The checks of the first line; false after a message.
bool CheckFirstLine(std::string_view data, char d, int marked) {
  const auto& o = FieldExportOptions;
  size_t pos = 0;
  if (o.leading == 1) {
    // With another delimiter, blanks in front of it are tolerated. With a blank as delimiter they
    // cannot be skipped, so the first character itself must be the delimiter.
    size_t at = d == ' ' ? (data.empty() ? std::string_view::npos : 0) : data.find_first_not_of(' ');
    if (at == std::string_view::npos || data[at] != d) {
      ErrorBox("Error. There is no leading delimiter");
      return false;
    }
  }
  int count = 0;
  while (pos < data.size() && data[pos] != '\r' && data[pos] != '\n') {
    // Counting stops at 2 x marked + 1. For one or more marked fields that is already above the
    // largest accepted count, marked + 1, so a capped count is still refused.
    if (data[pos] == d && count <= 2 * marked) ++count;
    ++pos;
  }
  bool cr = false, lf = false;
  // The line end of the first line: its carriage returns and line feeds.
  for (size_t k = pos; k < data.size() && (data[k] == '\r' || data[k] == '\n'); ++k) {
    if (data[k] == '\r') cr = true;
    else lf = true;
  }
  if (!cr) {
    ErrorBox("Error. Each record must have a return character");
    return false;
  }
  if (o.newlineChr == 1 && !lf) {
    ErrorBox("Error. There is no new line character");
    return false;
  }
  // A closed line has one delimiter per value, plus the leading one: 4 fields with both give 5.
  // This test comes first so that a missing trailing delimiter gets its own message.
  if (o.trailing == 1 && count != marked + (o.leading == 1 ? 1 : 0)) {
    ErrorBox("Error. There is no trailing delimiter");
    return false;
  }
  // Four fields need 3 delimiters between them, 4 with a leading one and 5 with a trailing one as
  // well. A file exported with line numbers has one more and is refused.
  int expected = marked - 1 + (o.leading == 1 ? 1 : 0) + (o.trailing == 1 ? 1 : 0);
  if (count != expected) {
    ErrorBox(Format("Error. Invalid number of delimiters. Expected %d. Got %d.", expected, count));
    return false;
  }
  return true;
}

}  // namespace

int ImportFieldDataTxt() {
  const auto& o = FieldExportOptions;
  // Checked before the file dialog, because a line is recognised by its return character and no
  // file could be accepted without that option.
  if (o.returnChr != 1) {
    ErrorBox("Error. Records must end with a return character");
    return 1;
  }
  FileDialogRequest req;
  req.title = "IMPORT FIELD DATA";
  req.filterName = "Text Files";
  req.filterPattern = "*.txt";
  req.initialPath = DataPath + "*.TXT";
  req.mustExist = true;
  auto answer = RunFileDialog(MainWindowHandle, req);
  if (!answer) return 1;
  FileDialogPath = answer->path;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadDelimitedBuffer(FileDialogPath, storage, buffer)) {
    ShowMessage(MainWindowHandle, "Can't open file");
    return 1;
  }
  const char d = Delimiter();
  const int marked = std::clamp(MarkedFieldCount, 0, int32_t(MarkedFieldList.size()));
  // The format check runs before any record is touched, so a file of the wrong layout changes
  // nothing.
  if (!CheckFirstLine(buffer.data, d, marked)) return 1;

  int32_t record = std::max(ExportFromRecord, 0);
  // The range limits the import as well: reading stops after the last record of the range, even if
  // the file has more lines.
  const int32_t last = std::min(ExportToRecord, RoadSectionCount - 1);
  int onLine = 0;  // fields read on this line, the skipped leading one included
  int values = 0;  // values the line gave
  // The record as it was before the line, put back when a number field of
  // the line holds no number: none of that line's values is kept.
  RoadSectionRecord before{};
  int32_t kept = -1;
  bool notNumber = false;
  // Parses FieldText into the next marked field. Surplus values are counted but not stored, so
  // that the count check at the line end can report them. The record is copied once, before its
  // first value changes.
  auto store = [&] {
    if (values < marked && record <= last) {
      if (kept != record) before = RoadSectionTable[size_t(record)], kept = record;
      FieldNotNumber = false;
      ParseRecordField(MarkedFieldList[size_t(values)], record);
      notNumber = notNumber || FieldNotNumber;
    }
    ++values;
  };
  // A line that holds what no exported line holds (a NUL, Ctrl-Z, another
  // control byte, text after the trailing delimiter) gives no value: the
  // import stops there, and says so with the file and line.
  const std::string path = FileDialogPath;
  ForgetReadInPart(path);
  const size_t tail = DelimitedTailStart(buffer.data);
  auto damaged = [&](int32_t line) {
    ErrorBox(DamagedLineText(line));
    NoteReadInPart(path, line, kUnreadableLine);
  };
  // True after a number field of the line held no number: the line is
  // undone and said, and the import stops.
  auto refusedNumber = [&] {
    // Must be asked right after each store, while kept is still the record being filled. Restoring
    // the copy also takes back the values parsed earlier on the same line; records from earlier
    // lines stay imported.
    if (!notNumber) return false;
    RoadSectionTable[size_t(kept)] = before;
    const int32_t line = LineOfOffset(buffer.data, buffer.pos);
    ErrorBox(NotNumberLineText(line));
    NoteReadInPart(path, line, kUnreadableLine);
    return true;
  };
  while (record <= last) {
    // Tested only at the start of a line, before any of its values is stored, so a damaged line
    // leaves its record untouched.
    if (onLine == 0 && DelimitedImportLineDamaged(buffer, d, tail, o.trailing == 1)) {
      damaged(LineOfOffset(buffer.data, buffer.pos + 1));
      break;
    }
    int r = ReadDelimitedField(buffer, d, 0);
    if (r == kFieldReadError) {
      ErrorBox("Error reading data");
      break;
    }
    // A line has content once a delimiter was passed or a token has text. This tells a real line
    // with an empty last value from a mere line end.
    bool content = onLine > 0 || !FieldToken.empty();
    if (r == kFieldAtDelimiter) {
      // Every delimiter closes one value, except the leading one, which has only the start of the
      // line before it. It still raises onLine, so the line counts as having content.
      if (!(o.leading == 1 && onLine == 0)) {
        FieldText = FieldToken;
        store();
        if (refusedNumber()) break;
      }
      ++onLine;
      continue;
    }
    if (!content) {
      if (r == kFieldAtEnd) break;
      continue;  // the second half of a line-end pair, or an empty line
    }
    // Without a trailing delimiter the last value is closed by the line end and must be stored
    // here. With one, it was already stored at its delimiter.
    if (o.trailing != 1) {
      FieldText = FieldToken;
      store();
      if (refusedNumber()) break;
    }
    if (values != marked) {
      const char* form = r == kFieldAtEnd ? "Last Rec Error. Expected %d fields. Got %d."
                                          : "Error. Expected %d fields. Got %d.";
      ErrorBox(Format(form, marked, values));
      break;
    }
    ++record;
    onLine = 0;
    values = 0;
    // A last line without a line end is still accepted when it has all its values, so the end of
    // the data is tested after the count.
    if (r == kFieldAtEnd) break;
  }
  return 0;
}

// Listing with totals

int WriteFieldTotalsReport(const std::string& path) {
  if (ExportToRecord < ExportFromRecord) {
    ShowMessage(MainWindowHandle, kInvalidRecords);
    return 1;
  }
  const auto& o = FieldExportOptions;
  const char d = Delimiter();
  const std::string ds(1, d);
  const int marked = std::clamp(MarkedFieldCount, 0, int32_t(MarkedFieldList.size()));
  const int32_t first = std::max(ExportFromRecord, 0);
  const int32_t last = std::min(ExportToRecord, RoadSectionCount - 1);

  std::string titles;
  if (o.leading == 1) titles += ds;
  if (o.includeLineNum == 1) titles += " Line";
  // Stops adding titles once the line has passed 900 characters. The cut to the print limit
  // follows.
  for (int i = 0; i < marked && titles.size() <= 900; ++i) {
    int f = MarkedFieldList[size_t(i)];
    FieldExportHook(f);
    if (i > 0 || o.includeLineNum == 1) titles += ds;
    titles += FieldExportTitle(f);
  }
  if (o.trailing == 1) titles += ds;
  // The titles go to the print layout and not into the file, which holds only data lines and
  // totals.
  PrintColumnTitles = titles.substr(0, kPrintColumnTitlesLimit);

  bool lenMarked = false, svyMarked = false;
  for (int i = 0; i < marked; ++i) {
    if (MarkedFieldList[size_t(i)] == 30) lenMarked = true;
    if (MarkedFieldList[size_t(i)] == 31) svyMarked = true;
  }
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  double lenFeet = 0, svyFeet = 0;
  for (int32_t r = first; r <= last; ++r) {
    std::string line;
    if (o.leading == 1) line += ds;
    // The record's own 1-based number, so a range starting at index 10 begins with 11.
    if (o.includeLineNum == 1) line += Format("%5d", r + 1);
    for (int i = 0; i < marked; ++i) {
      if (i > 0 || o.includeLineNum == 1) line += ds;
      line += FieldExportCell(MarkedFieldList[size_t(i)], r);
    }
    if (o.trailing == 1) line += ds;
    line += '\r';
    out.Write(line);
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    // Len and Svy are kept in inches: 1200 adds 100 feet. Both sums run for every record, and only
    // those whose column is marked are printed.
    lenFeet += rec.Len / 12.0;
    svyFeet += rec.Svy / 12.0;
  }
  // Sums arrive in feet and are converted only for display: 5280 feet print as 5280.0 feet and
  // 1.000 miles, or as 1609.3 meters and 1.609 kilometers.
  auto total = [&](int field, double feet) {
    const std::string& caption = FieldCaptions[size_t(field)];
    if (MetricUnits == 1) {
      double metres = feet * 0.304801;
      out.Write(Format("     Total: %8s = %.1lf meters  %.3lf kilometers \r", caption.c_str(), metres, metres / 1000.0));
    } else {
      out.Write(Format("     Total: %8s = %.1lf feet  %.3lf miles \r", caption.c_str(), feet, feet / 5280.0));
    }
  };
  if (lenMarked) total(30, lenFeet);
  if (svyMarked) total(31, svyFeet);
  return out.Commit() ? 0 : 1;
}

// Totals of one field

namespace {

// The value a record adds to the total of a field; false for a field
// without a total.
bool TotalValue(int field, const RoadSectionRecord& r, double& v) {
  // The nine ride values sit in consecutive fields, so the field number gives the array index:
  // field 785 reads element 2.
  if (field >= 783 && field <= 791) {
    v = r.RideValues[size_t(field - 783)];
    return true;
  }
  switch (field) {
    case 0: v = r.NumID1; return true;
    case 1: v = r.NumID2; return true;
    case 2: v = r.NumID3; return true;
    case 780: v = r.NumSam; return true;
    case 781: v = r.LengSam; return true;
    case 21: v = r.StartLat; return true;
    case 22: v = r.StartLon; return true;
    case 23: v = r.EndLat; return true;
    case 24: v = r.EndLon; return true;
    case 25: v = r.Alt; return true;
    case 122: v = r.Heading; return true;
    case 123: v = r.Grade; return true;
    case 124: v = r.CrossSlope; return true;
    case 125: v = r.PsiLwp; return true;
    case 126: v = r.PsiRwp; return true;
    case 127: v = r.PsiAvg; return true;
    case 128: v = r.Pcr; return true;
    case 129: v = r.Pci; return true;
    case 30: v = r.Len / 12.0; return true;
    case 31: v = r.Svy / 12.0; return true;
    // The difference in feet is negative when the survey length is the shorter: Svy 1188 and Len
    // 1200 give -1.
    case 32: v = (r.Svy - r.Len) / 12.0; return true;
    case 68: v = r.IriLeft; return true;
    case 69: v = r.IriRight; return true;
    case 71: v = r.Hri; return true;
    // Added in 64 bits so that two large values cannot overflow, then halved as integers: 101 and
    // 102 give 101.
    case 70: v = double((int64_t(r.IriLeft) + r.IriRight) / 2); return true;
    case 79: v = r.RutLeft / 1000.0; return true;
    case 80: v = r.RutRight / 1000.0; return true;
    case 81: v = r.RutCenter / 1000.0; return true;
    case 99: v = r.FaultAvg / 1000.0; return true;
    case 105: v = r.Fault2Avg / 1000.0; return true;
    case 111: v = r.TexLeft / 1000.0; return true;
    case 112: v = r.TexRight / 1000.0; return true;
    case 113: v = r.TexCenter / 1000.0; return true;
    case 101: v = r.FaultCount; return true;
    case 107: v = r.Fault2Count; return true;
    default: return false;
  }
}

}  // namespace

int ShowFieldTotals() {
  if (MarkedFieldCount < 1) {
    ShowMessage(MainWindowHandle, kNoFieldsMarked);
    return 0;
  }
  // Must come before the clamps below, whose upper bound would be -1 for an empty table.
  if (RoadSectionCount < 1) {
    ShowMessage(MainWindowHandle, "Database Empty");
    return 0;
  }
  // With several fields marked, only the last one in the list is totalled.
  int field = MarkedFieldList[size_t(std::min(MarkedFieldCount, int32_t(MarkedFieldList.size())) - 1)];
  std::string caption = field >= 0 && field < kFieldCount ? FieldCaptions[size_t(field)] : std::string();
  // The selection may run up or down from the current record, so the ends are ordered first. Both
  // ends are included, and from = to totals a single record.
  int32_t from = std::clamp(std::min(CurrentRecord, SelectionEndRecord), 0, RoadSectionCount - 1);
  int32_t to = std::clamp(std::max(CurrentRecord, SelectionEndRecord), 0, RoadSectionCount - 1);
  double total = 0, v = 0;
  for (int32_t r = from; r <= to; ++r) {
    // Support depends on the field alone, so an unsupported one is refused at the first record,
    // before anything is added.
    if (!TotalValue(field, RoadSectionTable[size_t(r)], v)) {
      ShowMessage(MainWindowHandle, Format("Total and Average not implemented for Field:%s", caption.c_str()));
      return 0;
    }
    total += v;
  }
  const double n = double(to - from + 1);
  std::string text;
  // Lengths are totalled in feet. Records of 1200, 600 and 1800 inches give 100 + 50 + 150 = 300
  // feet, 0.057 miles and an average of 100.00.
  if (field == 30 || field == 31) {
    if (MetricUnits == 1) {
      double metres = total / 3.28083;
      text = Format("Field:%s  Total=%.0lf mt  %.3lf km   Avg.=%.2lf mt", caption.c_str(), metres, metres / 1000.0,
                    metres / n);
    } else {
      text = Format("Field:%s  Total=%.0lf ft  %.3lf mi   Avg.=%.2lf ft", caption.c_str(), total, total / 5280.0,
                    total / n);
    }
  } else {
    text = Format("Field:%s  Total=%.2lf  Avg.=%.2lf", caption.c_str(), total, total / n);
  }
  ShowMessage(MainWindowHandle, text);
  return 0;
}

// Commands

namespace {

// "No Fields Marked", or the range dialog; false when the command stops.
bool AskRange(WindowHandle owner) {
  if (MarkedFieldCount < 1) {
    ShowMessage(owner, kNoFieldsMarked);
    return false;
  }
  RunImpExpFieldsDialog(owner);
  // The dialog's outcome is read from the flag, not from the return value of the run.
  return DialogCancelFlag != -1;
}

}  // namespace

int ExportMarkedFieldsCommand(WindowHandle owner) {
  if (!AskRange(owner)) return 1;
  int r = ExportFieldDataTxt();
  // Repainted after a failed export too, once the dialogs have closed.
  RepaintRecordList();
  return r;
}

int ImportMarkedFieldsCommand(WindowHandle owner) {
  if (!AskRange(owner)) return 1;
  int r = ImportFieldDataTxt();
  // Also set when the import stopped at a bad line, since that returns 0 as well and earlier lines
  // may already have changed records.
  if (r == 0) RoadSectionsChanged = 1;
  RepaintRecordList();
  return r;
}

int PrintMarkedFieldsCommand(WindowHandle owner) {
  if (!AskRange(owner)) return 1;
  // Starts as failure, so the command reports 1 if the printing step is never reached.
  int r = 1;
  const int written = PrintThroughScratchFile(owner, ProgramFolder + "export.tmp", WriteFieldTotalsReport,
                                              [&](const std::string& path) {
                                                // The listing's title is its window's, or a print configuration's.
                                                TakeWindowPrintTitle(owner);
                                                r = PrintReportWithLayout(owner, path, true, 0);
                                              });
  return written != 0 ? 1 : r;
}

}  // namespace kv
