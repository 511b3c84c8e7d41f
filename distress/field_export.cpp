// Export, import and printing of the marked distress columns.
#include "distress/field_export.h"

#include "distress/distress_list.h"
#include "distress/field_text.h"
#include "distress/services.h"
#include "tablewindow/record_list.h"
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

// Turns marked columns of distress records into export or print lines, and fills them from
// delimited text. Each command first checks that a distress column is marked, then runs the shared
// dialog, which works on DetailRangeFirst and DetailRangeLast, and hands a row function to the
// table helpers. A row starts with fields of the road section holding the record, then its
// distance into that section, then the distress columns. Lookups answer through the shared
// SetLookupResults, so a result has to be read before the next lookup.
int32_t DetailRangeFirst = 0;
int32_t DetailRangeLast = 0;
int32_t DetailedFileMode = 0;

namespace {

constexpr double kFieldExportMetresPerFoot = 0.304801;
constexpr size_t kTitleLineLimit = 170;

std::vector<int> MarkedRoadFields() {
  return MarkedColumnsOf(MarkedFieldList.data(), MarkedFieldCount, int(MarkedFieldList.size()), kFieldCount);
}

std::vector<int> MarkedDistressColumns() {
  return MarkedColumnsOf(DistressMarkedFields.data(), DistressMarkedFieldCount, kDistressColumns, kDistressColumns);
}

// StartImDis takes precedence; 0 there means not set, and StartImage stands in.
int32_t ReferenceImage(const DistressRecord& r) { return r.StartImDis == 0 ? r.StartImage : r.StartImDis; }

int DrawnWidth(int column) { return DistressDrawnWidth(column, DistressColumnWidths[size_t(column)]); }

void ShowError(const std::string& text) { ShowMessage(DistressWindow, text, "Error"); }

}  // namespace

int32_t DistressRoadSection(int32_t record) {
  if (record < 0 || record >= DistressCount) return -1;
  const DistressRecord& r = DistressTable[size_t(record)];
  const int32_t image = ReferenceImage(r);
  // The scan follows table order, so with sections of images 0 to 3600 and 3600 to 7200 in one
  // set, image 3600 belongs to whichever is listed first. It runs once per row, which makes a long
  // export cost rows times sections.
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& s = RoadSectionTable[size_t(i)];
    if (s.Set == r.Set && s.StartImage <= image && image <= s.EndImage) return i;
  }
  return -1;
}

// The record must be a valid index, since the table is read before the section lookup checks the
// range. Cells come in a fixed order: marked road fields, distance, milepoint, marked distress
// columns.
std::string DistressExportRow(int32_t record, const DistressLineFormat& f) {
  const DistressRecord& r = DistressTable[size_t(record)];
  DelimitedRow row(f.delimiter);
  const int32_t section = DistressRoadSection(record);
  const std::vector<int> roadFields = MarkedRoadFields();
  if (section >= 0) {
    for (int field : roadFields) {
      // FormatRecordField leaves its text in the shared FieldText, so it is added before the next
      // field overwrites it.
      FormatRecordField(field, section);
      row.Add(FieldText);
    }
    const int found = DistanceBetweenImages(RoadSectionTable[size_t(section)].StartImage, ReferenceImage(r));
    // The lookup result is in inches. For example 63360 inches is 5280 feet, written "5280", or
    // "1609.3" when metric units are on.
    const double feet = SetLookupResults.DistanceResult / 12.0;
    if (found != 0) row.Add("NA");
    else if (MetricUnits != 0) row.Add(Format("%.1lf", feet * kFieldExportMetresPerFoot));
    else row.Add(Format("%.0lf", feet));
    if (found == 1) {
      row.Add("NA");
    } else {
      // The milepoint takes miles, so feet stays unconverted even with metric units: 5280 feet
      // passes 1.0.
      ComputeMilepointAtDistance(feet / 5280.0, section, 0);
      row.Add(Format("%.3lf", SetLookupResults.Milepoint1));
    }
  } else {
    // Without a section, a blank per road field and two NA cells keep the distress columns in the
    // same positions as in other rows.
    for (size_t i = 0; i < roadFields.size(); ++i) row.Add(" ");
    row.Add("NA");
    row.Add("NA");
  }
  for (int c : MarkedDistressColumns()) row.Add(DistressFieldTextOf(r, c));
  return EndExportLine(row.text, f);
}

std::string DistressPrintTitleLine(const DistressLineFormat& f) {
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(" Line");
  const std::vector<int> roadFields = MarkedRoadFields();
  // Captions are right-aligned to the same column widths that DistressPrintRow uses, so titles
  // stand over their values.
  for (int field : roadFields)
    row.Add(Format("%*s", int(ColumnWidths[size_t(field)]), FieldCaptions[size_t(field)].c_str()));
  if (!roadFields.empty()) row.Add("  Dis(ft)");
  std::string line = f.leading ? std::string(1, f.delimiter) : std::string();
  for (int c : MarkedDistressColumns()) {
    // The length is tested before a column is added, so the line may end beyond the limit: at 165
    // characters one more column still goes in, at 171 none does. Only the titles are cut; the
    // rows print every marked column.
    if ((line + row.text).size() > kTitleLineLimit) break;
    // The width comes from DrawnWidth here and in the rows; changing one side alone would shift
    // the columns.
    row.Add(FitToWidth(DistressFieldNames[size_t(c)], DrawnWidth(c)));
  }
  line += row.text;
  if (f.trailing) line += f.delimiter;
  return line;
}

std::string DistressPrintRow(int32_t record, int rowNumber, const DistressLineFormat& f) {
  const DistressRecord& r = DistressTable[size_t(record)];
  DelimitedRow row(f.delimiter);
  if (f.lineNumbers) row.Add(Format("%5d", rowNumber));
  const int32_t section = DistressRoadSection(record);
  if (section >= 0) {
    const RoadSectionRecord& s = RoadSectionTable[size_t(section)];
    // Distance, GPS and gyro data are loaded per set and kept while consecutive rows stay in that
    // set, so records sorted by set load each set once.
    if (s.Set != CurrentSet) {
      if (LoadImageDistanceData(s.Set) != 0) {
        // Zero marks no set as loaded, so the next row with a section in a nonzero set tries the
        // load again.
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
  // The distance is printed only when road fields are marked, matching the title line; unlike the
  // export there is no milepoint cell.
  if (!roadFields.empty()) {
    double feet = 0.0;
    if (section >= 0 && DistanceBetweenImages(RoadSectionTable[size_t(section)].StartImage, ReferenceImage(r)) == 0)
      feet = SetLookupResults.DistanceResult / 12.0;
    // Nine characters match the width of the "  Dis(ft)" title. The value stays in feet whatever
    // the units setting, and is 0 without a section or when the lookup fails.
    row.Add(Format("%9.0lf", feet));
  }
  for (int c : MarkedDistressColumns()) row.Add(FitToWidth(DistressFieldTextOf(r, c), DrawnWidth(c)));
  return EndPrintLine(row.text, f);
}

int ImportDistressText(std::string_view data, int32_t first, int32_t last, const DistressLineFormat& f) {
  // The marked columns are taken once, so field n of every line goes to the n-th of them. Road
  // fields and the distance are not read back, so a line made by the export with those cells does
  // not line up with an import.
  const std::vector<int> columns = MarkedDistressColumns();
  return ImportDelimitedText(
      data, first, last, DistressCount, int(columns.size()), f,
      [&](int32_t record, int field, const std::string& text) {
        DistressFieldText = text;
        // An increment of 0 stores the value as written, and the hint of -1 lets a Name match any
        // type whatever the pavement.
        ParseDistressField(columns[size_t(field)], record, 0.0, -1);
      },
      ShowError, KeepRecordOf(DistressTable));
}

// --- The parameters dialog.

namespace {

const TableFieldParameters& DistressFieldParameters() {
  static const TableFieldParameters p = [] {
    TableFieldParameters d;
    d.name = "ID_IMP_EXP_FIELDS_DI";
    d.ids = {1423, 1424, 1425, 1426, 1427, 1428, 1429, 1430, 1431};
    // The lines follow the order of the cells in a row: road fields, distance, distress columns.
    d.listed = [] {
      std::vector<std::string> lines;
      for (int f : MarkedRoadFields()) lines.push_back(FieldCaptions[size_t(f)]);
      lines.push_back("Distance Offset (ft)");
      for (int c : MarkedDistressColumns()) lines.push_back(DistressFieldNames[size_t(c)]);
      return lines;
    };
    // The detailed distress file counts road-section records.
    d.marked = [](int32_t& from, int32_t& to) {
      // The mode is read on every call, not when the static object is built, so one dialog can
      // serve both tables.
      from = DetailedFileMode == 1 ? CurrentRecord : DistressMarkedFrom;
      to = DetailedFileMode == 1 ? SelectionEndRecord : DistressMarkedTo;
    };
    // The count has to follow the same mode as the marked range, since both refer to the same
    // table.
    d.count = [] { return DetailedFileMode == 1 ? RoadSectionCount : DistressCount; };
    d.first = &DetailRangeFirst;
    d.last = &DetailRangeLast;
    return d;
  }();
  return p;
}

}  // namespace

const DialogTemplate& ImpExpFieldsDiTemplate() {
  static const DialogTemplate t = TableFieldParametersTemplate(DistressFieldParameters());
  return t;
}

int RunDistressFieldParameters(WindowHandle owner) { return RunTableFieldParameters(owner, DistressFieldParameters()); }

// --- The commands.

namespace {

bool AnyMarked() {
  // Marked road fields alone are not enough; at least one distress column is needed.
  if (!MarkedDistressColumns().empty()) return true;
  ShowMessage(DistressWindow, "No Fields Marked");
  return false;
}

}  // namespace

int ExportDistressFields() {
  const DistressLineFormat f = CurrentDistressLineFormat();
  return ExportTableRows(DistressWindow, DetailRangeFirst, DetailRangeLast, DistressCount,
                         [&](int32_t r) { return DistressExportRow(r, f); });
}

int PrintDistressFields(const std::string& path) {
  const DistressLineFormat f = CurrentDistressLineFormat();
  return WriteTablePrintFile(DistressWindow, path, DetailRangeFirst, DetailRangeLast, DistressCount,
                             DetailRangeLast < DetailRangeFirst ? std::string() : DistressPrintTitleLine(f),
                             [&](int32_t r, int number) { return DistressPrintRow(r, number, f); });
}

int ImportDistressFields() {
  const DistressLineFormat f = CurrentDistressLineFormat();
  // Checked before the import helper is called, so a refusal leaves the records untouched.
  if (!f.returnChr) {
    ShowError("Error. Records must end with a return character");
    return 1;
  }
  return ImportTableFile(DistressWindow, [&](std::string_view data) {
    return ImportDistressText(data, DetailRangeFirst, DetailRangeLast, f);
  });
}

int ExportDistressCommand() {
  if (!AnyMarked()) return 0;
  RunDistressFieldParameters(DistressWindow);
  // CurrentSet is forgotten first, so data left from earlier work is not taken as current.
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
  // With CurrentSet at 0 the first row with a section in a nonzero set reloads its distance data.
  // The log is started before the rows are written because DistressPrintRow appends its load
  // failures to it.
  CurrentSet = 0;
  StartErrorLog();
  // The print goes on whatever the writer said, as it always has.
  PrintThroughScratchFile(
      DistressWindow, DataPath + "export.tmp",
      [](const std::string& path) {
        PrintDistressFields(path);
        return 0;
      },
      [](const std::string& path) { PrintTableFile(DistressWindow, path); });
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
      // Both a redraw of the list and an invalidate follow, as after an export or import.
      RedrawDistressList();
      InvalidateDistressWindow();
      return true;
    case kDistrSavePrintConfig: SaveDistressPrintConfigDialog(DistressWindow); return true;
    default: return false;
  }
}

}  // namespace kv
