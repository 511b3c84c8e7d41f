// Export, import and printing of the marked distress columns.
#include "distress/field_export.h"

#include "distress/distress_list.h"
#include "distress/field_text.h"
#include "distress/services.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/services.h"
#include "shell/delimited.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>
#include <vector>

namespace kv {

int32_t DetailRangeFirst = 0;
int32_t DetailRangeLast = 0;
int32_t DetailedFileMode = 0;

namespace {

constexpr double kMetresPerFoot = 0.304801;
constexpr size_t kTitleLineLimit = 170;

std::vector<int> MarkedRoadFields() {
  std::vector<int> out;
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i) {
    const int f = MarkedFieldList[size_t(i)];
    if (f >= 0 && f < kFieldCount) out.push_back(f);
  }
  return out;
}

std::vector<int> MarkedDistressColumns() {
  std::vector<int> out;
  for (int i = 0; i < DistressMarkedFieldCount && i < kDistressColumns; ++i) {
    const int c = DistressMarkedFields[size_t(i)];
    if (c >= 0 && c < kDistressColumns) out.push_back(c);
  }
  return out;
}

int32_t ReferenceImage(const DistressRecord& r) { return r.StartImDis == 0 ? r.StartImage : r.StartImDis; }

// The text cut to width, or preceded by blanks up to it.
std::string Fitted(const std::string& text, int width) {
  if (width <= 0) return std::string();
  if (int(text.size()) >= width) return text.substr(0, size_t(width));
  return std::string(size_t(width) - text.size(), ' ') + text;
}

int DrawnWidth(int column) { return DistressDrawnWidth(column, DistressColumnWidths[size_t(column)]); }

// Joins parts, each after the first preceded by the delimiter.
struct Row {
  explicit Row(char d) : delimiter(d) {}
  void Add(const std::string& part) {
    if (parts++ > 0) text += delimiter;
    text += part;
  }
  char delimiter;
  int parts = 0;
  std::string text;
};

void ShowError(const std::string& text) { ShowMessage(DistressWindow, text, "Error"); }

}  // namespace

DistressLineFormat CurrentDistressLineFormat() {
  const auto& o = FieldExportOptions;
  DistressLineFormat f;
  f.delimiter = char(o.delimiter);
  f.leading = o.leading == 1;
  f.trailing = o.trailing == 1;
  f.returnChr = o.returnChr == 1;
  f.newlineChr = o.newlineChr == 1;
  f.lineNumbers = o.includeLineNum == 1;
  return f;
}

int32_t DistressRoadSection(int32_t record) {
  if (record < 0 || record >= DistressCount) return -1;
  const DistressRecord& r = DistressTable[size_t(record)];
  const int32_t image = ReferenceImage(r);
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& s = RoadSectionTable[size_t(i)];
    if (s.Set == r.Set && s.StartImage <= image && image <= s.EndImage) return i;
  }
  return -1;
}

std::string DistressExportRow(int32_t record, const DistressLineFormat& f) {
  const DistressRecord& r = DistressTable[size_t(record)];
  Row row(f.delimiter);
  const int32_t section = DistressRoadSection(record);
  const std::vector<int> roadFields = MarkedRoadFields();
  if (section >= 0) {
    for (int field : roadFields) {
      FormatRecordField(field, section);
      row.Add(FieldText);
    }
    const int found = DistanceBetweenImages(RoadSectionTable[size_t(section)].StartImage, ReferenceImage(r));
    const double feet = SetLookupResults.DistanceResult / 12.0;
    if (found != 0) row.Add("NA");
    else if (MetricUnits != 0) row.Add(Format("%.1lf", feet * kMetresPerFoot));
    else row.Add(Format("%.0lf", feet));
    if (found == 1) {
      row.Add("NA");
    } else {
      ComputeMilepointAtDistance(feet / 5280.0, section, 0);
      row.Add(Format("%.3lf", SetLookupResults.Milepoint1));
    }
  } else {
    for (size_t i = 0; i < roadFields.size(); ++i) row.Add(" ");
    row.Add("NA");
    row.Add("NA");
  }
  for (int c : MarkedDistressColumns()) row.Add(DistressFieldTextOf(r, c));
  std::string line = f.leading ? std::string(1, f.delimiter) + row.text : row.text;
  if (f.trailing) line += f.delimiter;
  if (f.returnChr) line += '\r';
  if (f.newlineChr) line += "\r\n";  // a line feed of a text file
  return line;
}

std::string DistressPrintTitleLine(const DistressLineFormat& f) {
  Row row(f.delimiter);
  if (f.lineNumbers) row.Add(" Line");
  const std::vector<int> roadFields = MarkedRoadFields();
  for (int field : roadFields)
    row.Add(Format("%*s", int(ColumnWidths[size_t(field)]), FieldCaptions[size_t(field)].c_str()));
  if (!roadFields.empty()) row.Add("  Dis(ft)");
  std::string line = f.leading ? std::string(1, f.delimiter) : std::string();
  for (int c : MarkedDistressColumns()) {
    if ((line + row.text).size() > kTitleLineLimit) break;
    row.Add(Fitted(DistressFieldNames[size_t(c)], DrawnWidth(c)));
  }
  line += row.text;
  if (f.trailing) line += f.delimiter;
  return line;
}

std::string DistressPrintRow(int32_t record, int rowNumber, const DistressLineFormat& f) {
  const DistressRecord& r = DistressTable[size_t(record)];
  Row row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%5d", rowNumber));
  const int32_t section = DistressRoadSection(record);
  if (section >= 0) {
    const RoadSectionRecord& s = RoadSectionTable[size_t(section)];
    if (s.Set != CurrentSet) {
      if (LoadImageDistanceData(s.Set) != 0) {
        CurrentSet = 0;
        AppendErrorLog(Format("Cant load distance data for set %d", s.Set));
      } else {
        CurrentSet = s.Set;
        LoadGpsData(s.Set);
        LoadGyroData(s.Set);
      }
    }
  }
  const std::vector<int> roadFields = MarkedRoadFields();
  for (int field : roadFields) {
    const int w = ColumnWidths[size_t(field)];
    if (section >= 0) {
      FormatRecordField(field, section);
      row.Add(Format("%*s", w, FieldText.c_str()));
    } else {
      row.Add(Format("%*s", w, "NA"));
    }
  }
  if (!roadFields.empty()) {
    double feet = 0.0;
    if (section >= 0 && DistanceBetweenImages(RoadSectionTable[size_t(section)].StartImage, ReferenceImage(r)) == 0)
      feet = SetLookupResults.DistanceResult / 12.0;
    row.Add(Format("%9.0lf", feet));
  }
  for (int c : MarkedDistressColumns()) row.Add(Fitted(DistressFieldTextOf(r, c), DrawnWidth(c)));
  std::string line = f.leading ? std::string(1, f.delimiter) + row.text : row.text;
  if (f.trailing) line += f.delimiter;
  return line + '\r';
}

int ImportDistressText(std::string_view data, int32_t first, int32_t last, const DistressLineFormat& f) {
  const std::vector<int> columns = MarkedDistressColumns();
  const int marked = int(columns.size());
  if (!f.returnChr) {
    ShowError("Error. Records must end with a return character");
    return 1;
  }
  if (f.leading) {
    const size_t at = data.find_first_not_of(' ');
    if (at == std::string_view::npos || data[at] != f.delimiter) {
      ShowError("Error. There is no leading delimiter");
      return 1;
    }
  }
  // The first line's delimiters (counting stops above twice the columns).
  int count = 0;
  for (char c : data) {
    if (c == '\r' || c == '\n') break;
    if (c == f.delimiter && ++count > 2 * marked) break;
  }
  if (data.find('\r') == std::string_view::npos) {
    ShowError("Error. Each record must have a return character");
    return 1;
  }
  if (f.newlineChr && data.find('\n') == std::string_view::npos) {
    ShowError("Error. There is no new line character");
    return 1;
  }
  if (f.trailing && count != marked + (f.leading ? 1 : 0)) {
    ShowError("Error. There is no trailing delimiter");
    return 1;
  }
  const int expected = marked - 1 + (f.leading ? 1 : 0) + (f.trailing ? 1 : 0);
  if (count != expected) {
    ShowError(Format("Error. Invalid number of delimiters. Expected %d. Got %d.", expected, count));
    return 1;
  }

  DelimitedBuffer in;
  in.data = data;
  int32_t record = first;
  int fields = 0;  // fields of the line so far
  int pieces = 0;  // pieces of the line read, the skipped leading one too
  auto store = [&](const std::string& text) {
    if (fields < marked && record < DistressCount) {
      DistressFieldText = text;
      ParseDistressField(columns[size_t(fields)], record, 0.0, -1);
    }
    ++fields;
  };
  while (record <= last) {
    const int end = ReadDelimitedField(in, f.delimiter, 0);
    if (end == kFieldReadError) {
      ShowError("Error reading data");
      return 0;
    }
    const std::string piece = FieldToken;
    const bool lineEnd = end == kFieldAtCarriageReturn || end == kFieldAtLineFeed;
    if (end == kFieldAtDelimiter) {
      if (!(f.leading && pieces == 0)) store(piece);
      ++pieces;
      continue;
    }
    if (lineEnd && pieces == 0 && piece.empty()) continue;  // the second of a pair, an empty line
    if (end == kFieldAtEnd && pieces == 0 && piece.empty()) break;
    if (!f.trailing) store(piece);
    if (!f.trailing && fields != marked) {
      ShowError(Format(lineEnd ? "Error. Expected %d fields. Got %d." : "Last Rec Error. Expected %d fields. Got %d.",
                       marked, fields));
      return 0;
    }
    if (end == kFieldAtEnd) break;
    ++record;
    fields = pieces = 0;
  }
  return 0;
}

// --- The parameters dialog.

namespace {

enum : int {
  kMarkedList = 1423,
  kFromId = 1424,
  kToId = 1425,
  kDelimiterId = 1426,
  kLeadingId = 1427,
  kTrailingId = 1428,
  kReturnId = 1429,
  kNewlineId = 1430,
  kLineNumId = 1431,
};

int32_t RangeCount() { return DetailedFileMode == 1 ? RoadSectionCount : DistressCount; }

void LimitRange() {
  const int32_t last = std::max(RangeCount() - 1, 0);
  DetailRangeFirst = std::clamp(DetailRangeFirst, 0, last);
  DetailRangeLast = std::clamp(DetailRangeLast, 0, last);
  if (DetailRangeLast < DetailRangeFirst) std::swap(DetailRangeFirst, DetailRangeLast);
}

}  // namespace

const DialogTemplate& ImpExpFieldsDiTemplate() {
  static const DialogTemplate t{
      "ID_IMP_EXP_FIELDS_DI", "Enter Parameters", 250, 166,
      {
          {Ctl::Static, -1, "Fields marked", 8, 6, 100, 9},
          {Ctl::Static, -1, "to be exported", 8, 15, 100, 9},
          {Ctl::Static, -1, "or imported:", 8, 24, 100, 9},
          {Ctl::ListBox, kMarkedList, "", 8, 36, 110, 124},
          {Ctl::Static, -1, "From this record", 126, 8, 66, 9},
          {Ctl::Edit, kFromId, "", 196, 6, 46, 12},
          {Ctl::Static, -1, "To this record", 126, 24, 66, 9},
          {Ctl::Edit, kToId, "", 196, 22, 46, 12},
          {Ctl::Static, -1, "Delimiter", 126, 42, 66, 9},
          {Ctl::Edit, kDelimiterId, "", 196, 40, 20, 12},
          {Ctl::CheckBox, kLeadingId, "Leading", 126, 58, 100, 10},
          {Ctl::CheckBox, kTrailingId, "Trailing", 126, 72, 100, 10},
          {Ctl::CheckBox, kReturnId, "Return Chr", 126, 86, 100, 10},
          {Ctl::CheckBox, kNewlineId, "Newline Chr", 126, 100, 100, 10},
          {Ctl::CheckBox, kLineNumId, "Include Line Num.", 126, 114, 110, 10},
          {Ctl::DefaultButton, kIdOk, "OK", 130, 144, 50, 14},
          {Ctl::Button, kIdCancel, "Cancel", 190, 144, 50, 14},
      }};
  return t;
}

bool ImpExpFieldsDiDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  auto& o = FieldExportOptions;
  const std::pair<int, int32_t*> flags[] = {{kLeadingId, &o.leading},     {kTrailingId, &o.trailing},
                                            {kReturnId, &o.returnChr},    {kNewlineId, &o.newlineChr},
                                            {kLineNumId, &o.includeLineNum}};
  if (msg == DlgMsg::Init) {
    for (int f : MarkedRoadFields()) dlg.ListAdd(kMarkedList, FieldCaptions[size_t(f)]);
    dlg.ListAdd(kMarkedList, "Distance Offset (ft)");
    for (int c : MarkedDistressColumns()) dlg.ListAdd(kMarkedList, DistressFieldNames[size_t(c)]);
    int32_t from = DetailedFileMode == 1 ? CurrentRecord : DistressMarkedFrom;
    int32_t to = DetailedFileMode == 1 ? SelectionEndRecord : DistressMarkedTo;
    if (to <= from) {
      from = 0;
      to = std::max(RangeCount() - 1, 0);
    }
    dlg.SetText(kFromId, Format("%d", from + 1));
    dlg.SetText(kToId, Format("%d", to + 1));
    dlg.SetText(kDelimiterId, std::string(1, char(o.delimiter)));
    for (const auto& [box, flag] : flags) dlg.SetCheck(box, *flag == 1);
    return true;
  }
  if (msg != DlgMsg::Command || (id != kIdOk && id != kIdCancel)) return false;
  if (id == kIdOk) {
    DetailRangeFirst = ParseInt32(dlg.GetText(kFromId, 5)) - 1;
    DetailRangeLast = ParseInt32(dlg.GetText(kToId, 5)) - 1;
    const std::string d = dlg.GetText(kDelimiterId, 2);
    if (!d.empty()) o.delimiter = int32_t(uint8_t(d[0]));
    for (const auto& [box, flag] : flags) *flag = dlg.IsChecked(box) ? 1 : 0;
  }
  LimitRange();
  dlg.End(id);
  return true;
}

int RunDistressFieldParameters(WindowHandle owner) {
  const int r = RunModalDialog(owner, ImpExpFieldsDiTemplate(), ImpExpFieldsDiDlgProc);
  LimitRange();
  return r;
}

// --- The commands.

namespace {

bool AnyMarked() {
  if (!MarkedDistressColumns().empty()) return true;
  ShowMessage(DistressWindow, "No Fields Marked");
  return false;
}

}  // namespace

int ExportDistressFields() {
  if (DetailRangeLast <= DetailRangeFirst) {
    ShowMessage(DistressWindow, "Invalid number of records");
    return 1;
  }
  FileDialogRequest req;
  req.title = "EXPORT FIELD DATA (.TXT)";
  req.initialPath = Format("%s*.TXT", DataPath.c_str());
  req.filterName = "Text Files";
  req.filterPattern = "*.TXT";
  req.save = true;
  req.overwritePrompt = true;
  const auto answer = RunFileDialog(DistressWindow, req);
  if (!answer || answer->path.empty()) return 1;
  const std::string path = answer->path;
  std::string text;
  const DistressLineFormat f = CurrentDistressLineFormat();
  for (int32_t r = DetailRangeFirst; r <= DetailRangeLast && r < DistressCount; ++r) text += DistressExportRow(r, f);
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  out.Write(text);
  return out.Commit() ? 0 : 1;
}

int PrintDistressFields(const std::string& path) {
  if (DetailRangeLast < DetailRangeFirst) {
    ShowMessage(DistressWindow, "Invalid number of records");
    return 1;
  }
  const DistressLineFormat f = CurrentDistressLineFormat();
  PrintColumnTitles = FitText(DistressPrintTitleLine(f), kPrintColumnTitlesLimit + 1);
  std::string text;
  int row = 1;
  for (int32_t r = DetailRangeFirst; r <= DetailRangeLast && r < DistressCount; ++r) text += DistressPrintRow(r, row++, f);
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  out.Write(text);
  return out.Commit() ? 0 : 1;
}

int ImportDistressFields() {
  const DistressLineFormat f = CurrentDistressLineFormat();
  if (!f.returnChr) {
    ShowError("Error. Records must end with a return character");
    return 1;
  }
  FileDialogRequest req;
  req.title = "IMPORT FIELD DATA";
  req.initialPath = Format("%s*.TXT", DataPath.c_str());
  req.filterName = "Text Files";
  req.filterPattern = "*.TXT";
  req.mustExist = true;
  const auto answer = RunFileDialog(DistressWindow, req);
  if (!answer || answer->path.empty()) return 1;
  const std::string path = answer->path;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    ShowMessage(DistressWindow, "Can't open file");
    return 1;
  }
  return ImportDistressText(bytes, DetailRangeFirst, DetailRangeLast, f);
}

int ExportDistressCommand() {
  if (!AnyMarked()) return 0;
  RunDistressFieldParameters(DistressWindow);
  CurrentSet = 0;
  StartErrorLog();
  ExportDistressFields();
  ShowErrorLogWarning();
  RedrawDistressList();
  InvalidateDistressWindow();
  return 0;
}

int ImportDistressCommand() {
  if (!AnyMarked()) return 0;
  RunDistressFieldParameters(DistressWindow);
  ImportDistressFields();
  DistressChanged = 1;
  RedrawDistressList();
  InvalidateDistressWindow();
  return 0;
}

int PrintDistressCommand() {
  if (!AnyMarked()) return 0;
  RunDistressFieldParameters(DistressWindow);
  CurrentSet = 0;
  StartErrorLog();
  const std::string path = DataPath + "export.tmp";
  PrintDistressFields(path);
  PrintRecordCount = CountReportFileRecords(path);
  if (PrintRecordCount > 0 && RunPrinterDataDialog(DistressWindow) == 0) {
    PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
    if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
    if (SelectPrinter(DistressWindow, 0) == 0) PrintReportFile(DistressWindow, path);
  }
  ShowErrorLogWarning();
  return 0;
}

bool DistressFieldCommand(int id) {
  switch (id) {
    case kDistrExportFields: ExportDistressCommand(); return true;
    case kDistrImportFields: ImportDistressCommand(); return true;
    case kDistrPrintFields: PrintDistressCommand(); return true;
    case kDistrLoadPrintConfig:
      LoadDistressPrintConfigDialog(DistressWindow);
      RedrawDistressList();
      InvalidateDistressWindow();
      return true;
    case kDistrSavePrintConfig: SaveDistressPrintConfigDialog(DistressWindow); return true;
    default: return false;
  }
}

}  // namespace kv
