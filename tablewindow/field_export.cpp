// Export, import and printing of a table's marked columns.
#include "tablewindow/field_export.h"

#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/folders.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>

namespace kv {

// Takes a copy of the current options, so a line format in use does not follow later changes to
// them. A flag is on only when its stored value is exactly 1.
TableLineFormat CurrentTableLineFormat() {
  const auto& o = FieldExportOptions;
  TableLineFormat f;
  f.delimiter = char(o.delimiter);
  f.leading = o.leading == 1;
  f.trailing = o.trailing == 1;
  f.returnChr = o.returnChr == 1;
  f.newlineChr = o.newlineChr == 1;
  f.lineNumbers = o.includeLineNum == 1;
  return f;
}

// Right-aligns short text and cuts long text at its end: with width 6, "12.5" gets two spaces in
// front; with width 4, "123456" becomes "1234". A width of 0, a hidden column, gives an empty
// text.
std::string FitToWidth(const std::string& text, int width) {
  if (width <= 0) return std::string();
  if (int(text.size()) >= width) return text.substr(0, size_t(width));
  return std::string(size_t(width) - text.size(), ' ') + text;
}

// The row comes with its inner delimiters already in place. With a comma and both outer delimiters
// on, "1,2" becomes ",1,2," before the line ending is added.
std::string EndExportLine(const std::string& row, const TableLineFormat& f) {
  std::string line = f.leading ? std::string(1, f.delimiter) + row : row;
  if (f.trailing) line += f.delimiter;
  if (f.returnChr) line += '\r';
  // With both endings on, the line closes with two returns and a line feed. ImportDelimitedText
  // passes over the empty lines this makes.
  if (f.newlineChr) line += "\r\n";  // a line feed of a text file
  return line;
}

std::string EndPrintLine(const std::string& row, const TableLineFormat& f) {
  std::string line = f.leading ? std::string(1, f.delimiter) + row : row;
  if (f.trailing) line += f.delimiter;
  // A printed line ends with a single return whatever the two ending options say, unlike an
  // exported line.
  return line + '\r';
}

namespace {
// The file ImportTableFile is importing, named when a line of it cannot be
// read.
std::string ImportingPath;
}  // namespace

// The format checks come before any store, and their refusal returns 1. Once reading has begun the
// result is 0 even when a bad line stops it, and the lines before that one keep their imported
// values. The field number given to store counts the marked columns from 0; it is not a column
// number of the table.
int ImportDelimitedText(std::string_view data, int32_t first, int32_t last, int32_t count, int marked,
                        const TableLineFormat& f,
                        const std::function<void(int32_t record, int field, const std::string& text)>& store,
                        const std::function<void(const std::string& text)>& showError,
                        const KeepImportedRecord& keep) {
  if (!f.returnChr) {
    showError("Error. Records must end with a return character");
    return 1;
  }
  if (f.leading) {
    // Spaces before the leading delimiter are allowed, since a right-aligned first piece may bring
    // them.
    const size_t at = data.find_first_not_of(' ');
    if (at == std::string_view::npos || data[at] != f.delimiter) {
      showError("Error. There is no leading delimiter");
      return 1;
    }
  }
  // The first line's delimiters (counting stops above twice the columns).
  int delimiters = 0;
  // Only the first line is counted. With 3 marked columns the count stops at 7, which bounds the
  // work on a text without line ends and the number shown in the message.
  for (char c : data) {
    if (c == '\r' || c == '\n') break;
    if (c == f.delimiter && ++delimiters > 2 * marked) break;
  }
  if (data.find('\r') == std::string_view::npos) {
    showError("Error. Each record must have a return character");
    return 1;
  }
  if (f.newlineChr && data.find('\n') == std::string_view::npos) {
    showError("Error. There is no new line character");
    return 1;
  }
  // Three marked columns with both outer delimiters look like ",a,b,c,": 4 delimiters, which is 3
  // + 1.
  if (f.trailing && delimiters != marked + (f.leading ? 1 : 0)) {
    showError("Error. There is no trailing delimiter");
    return 1;
  }
  // Three columns need 2 delimiters between them, 3 with a leading one and 4 with both. With
  // trailing on, the check above has already settled the count, so this message appears only with
  // trailing off.
  const int expected = marked - 1 + (f.leading ? 1 : 0) + (f.trailing ? 1 : 0);
  if (delimiters != expected) {
    showError(Format("Error. Invalid number of delimiters. Expected %d. Got %d.", expected, delimiters));
    return 1;
  }

  DelimitedBuffer in;
  in.data = data;
  int32_t record = first;
  int fields = 0;  // fields of the line so far
  int pieces = 0;  // pieces of the line read, the skipped leading one too
  size_t lineStart = 0;  // where the line began
  // The record as it was before the line, put back when a number field of
  // the line holds no number: none of that line's values is kept.
  std::function<void()> putBack;
  // The record that putBack belongs to; -1 means none has been kept yet.
  int32_t kept = -1;
  // True when the field was a number field that held no number.
  auto take = [&](const std::string& text) {
    bool notNumber = false;
    // Surplus fields and records past the end of the table are read but not stored.
    if (fields < marked && record < count) {
      // The record is kept once, before its first field is stored, so putBack restores the state
      // before the whole line and not just before the bad field.
      if (keep && kept != record) putBack = keep(record), kept = record;
      // The flag is shared state; clearing it first makes the answer below belong to this store
      // call alone.
      FieldNotNumber = false;
      store(record, fields, text);
      notNumber = FieldNotNumber;
    }
    // Counts fields that were not stored too, so that the field count check can report a line with
    // too many.
    ++fields;
    return notNumber;
  };
  // A line that holds what no exported line holds (a NUL, Ctrl-Z, another
  // control byte, text after the trailing delimiter) gives no value: the
  // import stops there and says so, naming the file and line when the file
  // step read it.
  const std::string path = ImportingPath;
  // The path is empty when the text did not come through ImportTableFile; the messages then still
  // appear, but no file is noted.
  if (!path.empty()) ForgetReadInPart(path);
  const size_t tail = DelimitedTailStart(data);
  auto damaged = [&](int32_t line) {
    showError(DamagedLineText(line));
    if (!path.empty()) NoteReadInPart(path, line, kUnreadableLine);
  };
  // The line undone and said; the import stops.
  auto refuseNumber = [&] {
    // Without a keep call there is nothing to put back, and putBack is unset.
    if (putBack) putBack();
    const int32_t line = LineOfOffset(data, lineStart + 1);
    showError(NotNumberLineText(line));
    if (!path.empty()) NoteReadInPart(path, line, kUnreadableLine);
  };
  // Each pass reads one field; the record advances only at the end of a line that held something.
  // Lines beyond the last record of the range are left unread.
  while (record <= last) {
    if (pieces == 0) lineStart = in.pos;
    // Tested before the first field of a line is read, so that no value of a damaged line reaches
    // the table.
    if (pieces == 0 && DelimitedImportLineDamaged(in, f.delimiter, tail, f.trailing)) {
      damaged(LineOfOffset(data, in.pos + 1));
      return 0;
    }
    const int end = ReadDelimitedField(in, f.delimiter, 0);
    if (end == kFieldReadError) {
      showError("Error reading data");
      return 0;
    }
    // Copied because FieldToken is shared and the next read fills it again.
    const std::string piece = FieldToken;
    const bool lineEnd = end == kFieldAtCarriageReturn || end == kFieldAtLineFeed;
    if (end == kFieldAtDelimiter) {
      // With a leading delimiter the first piece is what stands before it, not a field: ",5,7"
      // gives an empty piece, then fields 0 and 1. It still counts in pieces, so the line is known
      // to have begun.
      if (!(f.leading && pieces == 0) && take(piece)) {
        refuseNumber();
        return 0;
      }
      ++pieces;
      continue;
    }
    if (lineEnd && pieces == 0 && piece.empty()) continue;  // the second of a pair, an empty line
    // Nothing after the last line end: the data is used up and the import ends without a message.
    if (end == kFieldAtEnd && pieces == 0 && piece.empty()) break;
    // Without a trailing delimiter the last field ends at the line end and is taken here. With
    // one, it was taken at its delimiter and this piece is no field.
    if (!f.trailing && take(piece)) {
      refuseNumber();
      return 0;
    }
    // The check at the start saw only the first line, so later lines are counted here.
    if (!f.trailing && fields != marked) {
      showError(Format(lineEnd ? "Error. Expected %d fields. Got %d." : "Last Rec Error. Expected %d fields. Got %d.",
                       marked, fields));
      return 0;
    }
    // A last line without a return has been stored by now, so the end of the data simply ends the
    // import.
    if (end == kFieldAtEnd) break;
    ++record;
    fields = pieces = 0;
  }
  return 0;
}

// --- The parameters dialog.

namespace {

bool TableFieldParametersDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  auto* p = static_cast<const TableFieldParameters*>(dlg.userData);
  if (!p) return false;
  const TableFieldParameterIds& ids = p->ids;
  auto& o = FieldExportOptions;
  // Pairs each check box with its option, so that Init and OK walk the same table and cannot
  // disagree.
  const std::pair<int, int32_t*> flags[] = {{ids.leading, &o.leading},     {ids.trailing, &o.trailing},
                                            {ids.returnChr, &o.returnChr}, {ids.newline, &o.newlineChr},
                                            {ids.lineNum, &o.includeLineNum}};
  if (msg == DlgMsg::Init) {
    for (const std::string& line : p->listed()) dlg.ListAdd(ids.list, line);
    int32_t from = 0, to = 0;
    p->marked(from, to);
    // A range of one record counts as no marking: 4 to 4 in a table of 100 shows 1 to 100, while 4
    // to 9 shows 5 to 10. An empty table shows 1 to 1.
    if (to <= from) {
      from = 0;
      to = std::max(p->count() - 1, 0);
    }
    dlg.SetText(ids.from, Format("%d", from + 1));
    dlg.SetText(ids.to, Format("%d", to + 1));
    dlg.SetText(ids.delimiter, std::string(1, char(o.delimiter)));
    for (const auto& [box, flag] : flags) dlg.SetCheck(box, *flag == 1);
    if (p->extraCheck != 0 && p->extraFlag) dlg.SetCheck(p->extraCheck, *p->extraFlag == 1);
    return true;
  }
  if (msg != DlgMsg::Command || (id != kIdOk && id != kIdCancel)) return false;
  // Only OK stores anything. The typed numbers count from 1 and the range from 0, so 5 to 10 is
  // stored as 4 to 9.
  if (id == kIdOk) {
    *p->first = ParseInt32(dlg.GetText(ids.from, 5)) - 1;
    *p->last = ParseInt32(dlg.GetText(ids.to, 5)) - 1;
    const std::string d = dlg.GetText(ids.delimiter, 2);
    // Only the first character counts, and an empty box keeps the old delimiter. The unsigned cast
    // keeps codes above 127 positive in the options.
    if (!d.empty()) o.delimiter = int32_t(uint8_t(d[0]));
    for (const auto& [box, flag] : flags) *flag = dlg.IsChecked(box) ? 1 : 0;
    if (p->extraCheck != 0 && p->extraFlag) *p->extraFlag = dlg.IsChecked(p->extraCheck) ? 1 : 0;
  }
  // Runs for Cancel too, as a range left from an earlier use may exceed a table that has since
  // shrunk.
  LimitTableRange(*p);
  dlg.End(id);
  return true;
}

}  // namespace

void LimitTableRange(const TableFieldParameters& p) {
  const int32_t last = std::max(p.count() - 1, 0);
  int32_t& a = *p.first;
  int32_t& b = *p.last;
  // Both ends are limited before they are put in order: 12 to 3 in a table of 10 becomes 9 and 3,
  // then 3 to 9. An empty table gives 0 to 0, so callers still compare with the count.
  a = std::clamp(a, 0, last);
  b = std::clamp(b, 0, last);
  if (b < a) std::swap(a, b);
}

DialogTemplate TableFieldParametersTemplate(const TableFieldParameters& p) {
  const TableFieldParameterIds& i = p.ids;
  DialogTemplate t{p.name,
                        "Enter Parameters",
                        250,
                        166,
                        {
                            {Ctl::Static, -1, "Fields marked", 8, 6, 100, 9},
                            {Ctl::Static, -1, "to be exported", 8, 15, 100, 9},
                            {Ctl::Static, -1, "or imported:", 8, 24, 100, 9},
                            {Ctl::ListBox, i.list, "", 8, 36, 110, 124},
                            {Ctl::Static, -1, "From this record", 126, 8, 66, 9},
                            {Ctl::Edit, i.from, "", 196, 6, 46, 12},
                            {Ctl::Static, -1, "To this record", 126, 24, 66, 9},
                            {Ctl::Edit, i.to, "", 196, 22, 46, 12},
                            {Ctl::Static, -1, "Delimiter", 126, 42, 66, 9},
                            {Ctl::Edit, i.delimiter, "", 196, 40, 20, 12},
                            {Ctl::CheckBox, i.leading, "Leading", 126, 58, 100, 10},
                            {Ctl::CheckBox, i.trailing, "Trailing", 126, 72, 100, 10},
                            {Ctl::CheckBox, i.returnChr, "Return Chr", 126, 86, 100, 10},
                            {Ctl::CheckBox, i.newline, "Newline Chr", 126, 100, 100, 10},
                            {Ctl::CheckBox, i.lineNum, "Include Line Num.", 126, 114, 110, 10},
                            {Ctl::DefaultButton, kIdOk, "OK", 130, 144, 50, 14},
                            {Ctl::Button, kIdCancel, "Cancel", 190, 144, 50, 14},
                        }};
  // The extra box fits between the line number box and the buttons; an id of 0 means the window
  // has none.
  if (p.extraCheck != 0) t.controls.push_back({Ctl::CheckBox, p.extraCheck, p.extraCheckText, 126, 128, 110, 10});
  return t;
}

int RunTableFieldParameters(WindowHandle owner, const TableFieldParameters& p) {
  // The cast only satisfies the dialog's non-const user pointer. The procedure reads the
  // parameters as const and writes through the pointers they hold.
  const int r = RunModalDialog(owner, TableFieldParametersTemplate(p), TableFieldParametersDlgProc,
                               const_cast<TableFieldParameters*>(&p));
  // Limited again for a dialog that ended without its procedure handling OK or Cancel.
  LimitTableRange(p);
  return r;
}

// --- The file steps.

namespace {

// The file dialog over the data folder's text files.
FileDialogRequest TextFileRequest(const std::string& title) {
  FileDialogRequest req;
  req.title = title;
  // DataPath is joined directly to the pattern, so it must end with its separator.
  req.initialPath = Format("%s*.TXT", DataPath.c_str());
  req.filterName = "Text Files";
  req.filterPattern = "*.TXT";
  return req;
}

bool WriteText(const std::string& path, const std::string& text) {
  SafeFileWriter out(path);
  if (!out.ok()) return false;
  out.Write(text);
  // The text counts as written only when the commit succeeds, not when the write call returns.
  return out.Commit();
}

}  // namespace

std::string WriteFailureText(const std::string& path) {
  // A scratch file of the program (a print file) is named by its folder.
  if (IsTempBesideName(path)) {
    const size_t slash = path.rfind('/');
    // The folder is shown with its closing slash.
    return Format("ERROR. Can't write a temporary file in %s", path.substr(0, slash + 1).c_str());
  }
  return Format("ERROR. Can't write file %s", path.c_str());
}

int ExportTableRows(WindowHandle owner, int32_t first, int32_t last, int32_t count,
                    const std::function<std::string(int32_t record)>& row, bool reportWriteFailure) {
  // An export needs at least two records: 4 to 4 is refused here, while WriteTablePrintFile
  // accepts it.
  if (last <= first) {
    ShowMessage(owner, "Invalid number of records");
    return 1;
  }
  FileDialogRequest req = TextFileRequest("EXPORT FIELD DATA (.TXT)");
  req.save = true;
  req.overwritePrompt = true;
  const auto answer = RunFileDialog(owner, req);
  // A cancelled dialog returns 1 like a failure, but shows no message.
  if (!answer || answer->path.empty()) return 1;
  std::string text;
  // The whole text is built before the file is opened; the test against count stops a range that
  // runs past the table.
  for (int32_t r = first; r <= last && r < count; ++r) text += row(r);
  if (WriteText(answer->path, text)) return 0;
  if (reportWriteFailure) ShowMessage(owner, WriteFailureText(answer->path));
  return 1;
}

int WriteTablePrintFile(WindowHandle owner, const std::string& path, int32_t first, int32_t last, int32_t count,
                        const std::string& titles, const std::function<std::string(int32_t record, int number)>& row,
                        bool reportWriteFailure) {
  if (last < first) {
    ShowMessage(owner, "Invalid number of records");
    return 1;
  }
  // Shared with the printing code, so it is set before the caller goes on to print the file.
  PrintColumnTitles = FitText(titles, kPrintColumnTitlesLimit + 1);
  std::string text;
  // Numbers the printed lines from 1 wherever the range starts: records 10 to 12 get 1, 2 and 3.
  int number = 1;
  for (int32_t r = first; r <= last && r < count; ++r) text += row(r, number++);
  if (WriteText(path, text)) return 0;
  if (reportWriteFailure) ShowMessage(owner, WriteFailureText(path));
  return 1;
}

void PrintTableFile(WindowHandle owner, const std::string& path) {
  PrintRecordCount = CountReportFileRecords(path);
  // The printer dialog opens only when the file holds records, and any result but 0 from it or
  // from SelectPrinter ends the job unprinted.
  if (PrintRecordCount > 0 && RunPrinterDataDialog(owner) == 0) {
    PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
    // Only a positive height is turned, so one that is already negative keeps its sign at the next
    // print.
    if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
    if (SelectPrinter(owner, 0) == 0) PrintReportFile(owner, path);
  }
}

// Returns 1 when the dialog is cancelled or the file cannot be read, otherwise the result of read.
// The view given to read points into a local buffer and must not be kept after the call.
int ImportTableFile(WindowHandle owner, const std::function<int(std::string_view data)>& read) {
  FileDialogRequest req = TextFileRequest("IMPORT FIELD DATA");
  req.mustExist = true;
  const auto answer = RunFileDialog(owner, req);
  if (!answer || answer->path.empty()) return 1;
  std::string bytes;
  if (!ReadWholeFile(answer->path, bytes)) {
    ShowMessage(owner, "Can't open file");
    return 1;
  }
  // Set only while read runs, so that ImportDelimitedText can name the file; cleared afterwards,
  // or a later import of text from memory would be noted under this file.
  ImportingPath = answer->path;
  const int result = read(bytes);
  ImportingPath.clear();
  return result;
}

}  // namespace kv
