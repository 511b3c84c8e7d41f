/*
 * Turns a range of severity lines into two text outputs: a column report that goes to the printer
 * and a record file that feeds the No-IRI table. The print command first runs the range dialog,
 * which fills ExportFromRecord, ExportToRecord and FieldExportOptions; the report writer then
 * reads those same globals, so the dialog has to come before it. The transfer has no dialog and
 * takes its range from the window's selection. Both paths build their text from SeverityLines,
 * line by line, and finish through SafeFileWriter.
 */
#include "reports/severity_export.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/settings.h"
#include "reports/severity.h"
#include "reports/severity_window.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "roaddb/timecode.h"
#include "shell/folders.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "tables/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

constexpr size_t kHeaderStop = 900;  // the header takes no item once it is longer

int32_t SeverityExportLineCount() { return int32_t(SeverityLines.size()); }

// A stored 0 reads as a blank; other values keep just their low byte, so 44 gives a comma.
char Delimiter() {
  const int32_t c = FieldExportOptions.delimiter;
  return c == 0 ? ' ' : char(c & 255);
}

// Right-aligned in width, or cut to it ("%*.*s").
std::string Fit(const std::string& text, int width) {
  // A negative width counts as 0 before it turns unsigned, where it would become a huge padding.
  // Width 3 cuts "12345" to "123" and pads "7" with two blanks in front.
  const size_t w = size_t(std::max(width, 0));
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), ' ') + text;
}

// The report's width of a column: the window's, none for the blank column.
int ReportColumnWidth(int column) { return column >= 0 && column <= 8 ? SeverityColumnWidth(column) : 0; }

// A field number outside the table gets width 0, so Fit cuts its cell to nothing and just the
// delimiter remains.
int SeverityExportFieldWidth(int field) { return field >= 0 && field < kFieldCount ? ColumnWidths[size_t(field)] : 0; }

// Absolute, as a line may run towards falling mileposts: 2.5 to 2.0 gives 0.5, in the unit of the
// mileposts.
double LineLength(const SeverityLine& l) {
  return std::fabs(double(l.toMilepoint) - double(l.fromMilepoint));
}

// Items joined by one delimiter each; a part that stops past the limit.
struct ItemText {
  std::string text;
  bool any = false;
  // The flag, not an empty text, tells whether a delimiter is due: after an empty first item,
  // adding "A" with a comma gives ",A", so the columns stay aligned.
  void Add(const std::string& item, char d) {
    if (any) text += d;
    text += item;
    any = true;
  }
};

}  // namespace

std::string FormatSeverityCell(int column, int32_t index) {
  if (index < 0 || index >= SeverityExportLineCount()) return {};
  const SeverityLine& l = SeverityLines[size_t(index)];
  // Twelve blanks stand for a 0; the class columns are five wide, and Fit cuts the blanks down to
  // that.
  auto value = [](float v) {
    return v != 0 ? Format("%.*f", int(SeverityWindow.precision), double(v)) : std::string(12, ' ');
  };
  switch (column) {
    case 0: return Format("%d", l.set);
    case 1: return TimeCodeOf(l.startImage);
    case 2: return TimeCodeOf(l.endImage);
    case 3: return Format("%.3f", double(l.fromMilepoint));
    case 4: return Format("%.3f", double(l.toMilepoint));
    // Mileposts count kilometres with the metric option and miles without it, so a span of 0.5
    // gives 500 metres or 2640 feet.
    case 5: return Format("%.0lf", LineLength(l) * (MetricUnits ? 1000.0 : 5280.0));
    case 6: return value(l.low);
    case 7: return value(l.medium);
    case 8: return value(l.high);
    default: return {};
  }
}

int32_t SeverityLineRecord(int32_t index) {
  if (index < 0 || index >= SeverityExportLineCount()) return -1;
  const SeverityLine& l = SeverityLines[size_t(index)];
  // The smaller of the counter and the table's real size, so a counter ahead of the table cannot
  // lead past its end.
  const int32_t count = std::min(RoadSectionCount, int32_t(RoadSectionTable.size()));
  for (int32_t r = 0; r < count; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    // Both ends of the record count as inside, and the first match wins. The line's end image is
    // not looked at, so a line that runs on past the record still belongs to it.
    if (rec.Set == l.set && rec.StartImage <= l.startImage && l.startImage <= rec.EndImage) return r;
  }
  return -1;
}

// ID_IMP_EXP_FIELDS over the lines

namespace {

// The dialog counts lines from 1, the globals from 0. With 10 lines a typed 12 becomes 11 and is
// held to 9, and a typed 0 becomes -1 and is held to 0. Without lines the upper bound stays 0,
// since clamp needs its bounds in order.
int32_t ReadLineNumber(Dialog& dlg, int id) {
  const int32_t last = std::max(SeverityExportLineCount() - 1, 0);
  return std::clamp(ParseInt32(dlg.GetText(id, 5)) - 1, 0, last);
}

}  // namespace

// OK (1) and Cancel (2) both store what the controls hold, so a cancelled range is there again
// next time. PrintSeverityLines tells the two apart by DialogCancelFlag, which Init resets and
// Cancel sets to -1.
bool SeverityRangeDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      DialogCancelFlag = 0;
      ShowImpExpFieldChoices(dlg);
      const int32_t a = std::min(SeverityWindow.first, SeverityWindow.last);
      const int32_t b = std::max(SeverityWindow.first, SeverityWindow.last);
      if (b - a >= 2) {
        ExportFromRecord = a;
        ExportToRecord = b;
      }
      const int32_t last = std::max(SeverityExportLineCount() - 1, 0);
      // An end of 0 is taken as no range yet and opens it up to the last line; an end left over
      // from a longer list is pulled back the same way.
      if (ExportToRecord == 0 || ExportToRecord > last) ExportToRecord = last;
      dlg.SetText(1063, Format("%d", ExportFromRecord + 1));
      dlg.SetText(1064, Format("%d", ExportToRecord + 1));
      dlg.SetText(1066, std::string(1, Delimiter()));
      return true;
    }
    case DlgMsg::Command: {
      if (id != 1 && id != 2) return false;
      ExportFromRecord = ReadLineNumber(dlg, 1063);
      ExportToRecord = ReadLineNumber(dlg, 1064);
      // A range typed backwards is accepted: 9 to 3 is stored as 2 to 8.
      if (ExportFromRecord > ExportToRecord) std::swap(ExportFromRecord, ExportToRecord);
      const std::string d = dlg.GetText(1066, 2);
      // An emptied field stores a blank, code 32. Going through uint8_t keeps a byte above 127
      // positive where char is signed.
      FieldExportOptions.delimiter = d.empty() ? 32 : int32_t(uint8_t(d[0]));
      TakeImpExpFlags(dlg);
      if (id == 2) DialogCancelFlag = -1;
      dlg.End(id);
      return true;
    }
    default:
      return false;
  }
}

// The report

namespace {

// Items stand in the same order as in ReportLine, so that titles and cells match: line number,
// road fields, severity columns. " Line" has five characters because the number below it is
// printed with "%5ld".
std::string ReportHeader() {
  const char d = Delimiter();
  std::string head;
  if (FieldExportOptions.leading == 1) head += d;
  ItemText road;
  if (FieldExportOptions.includeLineNum == 1) road.Add(" Line", d);
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i) {
    // Tested before an item is added, so the header may pass the limit by one title: at 900
    // characters another still goes in, at 901 none.
    if (head.size() + road.text.size() > kHeaderStop) break;
    const int f = MarkedFieldList[size_t(i)];
    road.Add(FieldExportTitle(f), d);
  }
  head += road.text;
  // Each ItemText joins just its own items, so the delimiter between the two groups is added here,
  // and left out when there is no road item to separate.
  if (road.any) head += d;
  ItemText columns;
  for (int32_t i = 0; i < SeverityMarkedColumnCount; ++i) {
    if (head.size() + columns.text.size() > kHeaderStop) break;
    const int c = SeverityMarkedColumns[size_t(i)];
    columns.Add(Fit(SeverityColumnCaption(c), ReportColumnWidth(c)), d);
  }
  head += columns.text;
  if (FieldExportOptions.trailing == 1) head += d;
  return head;
}

// The first argument indexes SeverityLines, the second is the number printed. For a range of
// indices 5 to 7 the printed numbers are 1 to 3.
std::string ReportLine(int32_t line, int32_t number) {
  const char d = Delimiter();
  std::string text;
  if (FieldExportOptions.leading == 1) text += d;
  ItemText road;
  if (FieldExportOptions.includeLineNum == 1) road.Add(Format("%5ld", long(number)), d);
  const int32_t record = SeverityLineRecord(line);
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i) {
    const int f = MarkedFieldList[size_t(i)];
    // A line outside every record has no road-section fields: blanks, not
    // the fields of whatever record happens to stand first.
    std::string cell;
    if (record >= 0) {
      // The result arrives in the shared FieldText, so it is copied before the next field is
      // formatted.
      FormatRecordField(f, record);
      cell = FieldText;
    }
    road.Add(Fit(cell, SeverityExportFieldWidth(f)), d);
  }
  text += road.text;
  if (road.any) text += d;
  ItemText columns;
  for (int32_t i = 0; i < SeverityMarkedColumnCount; ++i) {
    const int c = SeverityMarkedColumns[size_t(i)];
    columns.Add(Fit(FormatSeverityCell(c, line), ReportColumnWidth(c)), d);
  }
  text += columns.text;
  if (FieldExportOptions.trailing == 1) text += d;
  if (FieldExportOptions.returnChr == 1) text += '\r';
  return text;
}

// Faulting totals are counts and stay unscaled. The others are held in inches, so 120 prints as
// 10.0 feet or, divided by 3.28083 as well, as 3.0 metres.
std::string ReportTotals() {
  const SeverityTotalValues& t = SeverityTotals;
  if (SeverityVariable == kSeverityFau)
    return Format("         Total Num. Faults. (%7.0lf)  Low=%7.1lf  Med=%7.1lf  High=%7.1lf   \r",
                  t.totalLength > 0 ? t.totalLength : 0.0, t.total[0], t.total[1], t.total[2]);
  const double length = t.totalLength > 0 ? t.totalLength : 1.0;
  const double k = MetricUnits ? 1.0 / 12.0 / 3.28083 : 1.0 / 12.0;
  return Format(MetricUnits
                    ? "         Total Distance( %7.1lfmt ).  Low=%7.1lfmt  Med=%7.1lfmt  High=%7.1lfmt   \r"
                    : "         Total Distance( %7.1lfft ).  Low=%7.1lfft  Med=%7.1lfft  High=%7.1lfft   \r",
                length * k, t.total[0] * k, t.total[1] * k, t.total[2] * k);
}

std::string ReportPercents() {
  const SeverityTotalValues& t = SeverityTotals;
  auto pct = [&](double v) { return t.totalLength > 0 ? v / t.totalLength * 100.0 : 0.0; };
  return Format("         Percents.  Low=%7.1lf%%  Med=%7.1lf%%  High=%7.1lf%%    \r", pct(t.total[0]), pct(t.total[1]),
                pct(t.total[2]));
}

}  // namespace

int SaveSeverityReport(const std::string& path) {
  // Comes before the writer is created, so a reversed range leaves a file already at this path
  // alone.
  if (ExportToRecord < ExportFromRecord) {
    ShowMessage(SeverityWindowHandle(), "Invalid number of records");
    return 1;
  }
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  PrintColumnTitles = ReportHeader().substr(0, kPrintColumnTitlesLimit);
  // Limits the range again for callers that ran no dialog. Without lines the end is -1, the loop
  // does not run, and the report holds just its closing part.
  const int32_t last = std::min(ExportToRecord, SeverityExportLineCount() - 1);
  int32_t number = 0;
  for (int32_t line = std::max(ExportFromRecord, 0); line <= last; ++line) out.Write(ReportLine(line, ++number));
  out.Write("\r");
  out.Write(ReportTotals());
  out.Write(ReportPercents());
  return out.Commit() ? 0 : 1;
}

int PrintSeverityLines(WindowHandle owner) {
  // Marked road fields alone are not enough; at least one severity column has to be marked.
  if (SeverityMarkedColumnCount <= 0) {
    ShowMessage(owner, "No Fields Marked");
    return 0;
  }
  RunModalDialog(owner, ImpExpFieldsTemplate(), SeverityRangeDlgProc);
  if (DialogCancelFlag == -1) return 0;
  PrintThroughScratchFile(owner, DataPath + "export.tmp", SaveSeverityReport,
                          [&](const std::string& path) { PrintReportWithLayout(owner, path, true, 0); });
  return 0;
}

// The transfer

int32_t SeverityNoIriKey() {
  // Reads the option flags, not SeverityVariable. With flags of two groups set the earlier group
  // wins, but a started run has already cleared the flags of the other variables.
  const ReportSettings& o = ReportOptions;
  if (o.severityAnalysisIRILWP || o.severityAnalysisIRIRWP || o.severityAnalysisHRI) return 51;
  if (o.severityAnalysisRutLWP || o.severityAnalysisRutRWP || o.severityAnalysisRutCEN) return 52;
  if (o.severityAnalysisTextureLWP || o.severityAnalysisTextureRWP || o.severityAnalysisTextureCEN) return 53;
  if (o.severityAnalysisFaulting) return 54;
  return 50;
}

std::string NoIriTempRecord(int32_t index, int32_t key) {
  const SeverityLine& l = SeverityLines[size_t(index)];
  // Miles, or kilometres with the metric option, to whole inches.
  const double inches = LineLength(l) * (MetricUnits ? 1000.0 * 3.28083 * 12.0 : 63360.0);
  // The length is cut, not rounded: 0.5 kilometres is 19684.98 inches and is written as 19684.
  return Format("!%d!%d!%ld!%ld!%ld!\r\n", l.set, key, long(l.startImage), long(l.endImage), long(inches));
}

int WriteNoIriTemp() {
  const std::string path = DataPath + "noiri.tmp";
  SafeFileWriter out(path);
  if (!out.ok()) {
    ShowMessage(SeverityWindowHandle(), Format("ERROR. Cant open temporary data file %s.", path.c_str()));
    return 1;
  }
  const int32_t key = SeverityNoIriKey();
  // The selection may stand in either order and is held within the lines. Without lines the end is
  // -1 and an empty file is committed.
  const int32_t a = std::max(std::min(SeverityWindow.first, SeverityWindow.last), 0);
  const int32_t b = std::min(std::max(SeverityWindow.first, SeverityWindow.last), SeverityExportLineCount() - 1);
  for (int32_t line = a; line <= b; ++line) out.Write(NoIriTempRecord(line, key));
  if (!out.Commit()) {
    ShowMessage(SeverityWindowHandle(), Format(out.refused() ? "ERROR. Cant open temporary data file %s."
                                                             : "ERROR. Cant write temporary data file %s.",
                                               path.c_str()));
    return 1;
  }
  return 0;
}

int SendSeverityLinesToNoIri() {
  // The table takes its records only once the file is committed; after a failure the name could
  // still hold an earlier transfer.
  if (WriteNoIriTemp() == 0) InsertNoIriTempRecords();
  return 0;
}

}  // namespace kv
