// The transverse profile reports: title lines, line builders and the runs
// over the marked road-section records.
#include "graphs/transverse_reports.h"

#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/shell_dialogs.h"
#include "shell/status_window.h"
#include "viewer/entry_dialogs.h"

#include <algorithm>
#include <vector>

namespace kv {

// Holds the title of the report kind built last; InoReportText rebuilds it before use.
std::string InoReportTitleLine;

// Returns a reference into GraphOptions, so a new offset written through it is the one
// LoadInoTransverseProfile measures with next.
double& CenterlaneOffsetRef() { return GraphOptions.transverseProfileOffsetFromCentreLaneInches; }

namespace {

// 12 x 12 x 12 cubic inches make a cubic foot.
constexpr double kCubicInchesPerFoot = 1728.0;
constexpr double kTransverseReportsFeetPerMetre = 3.28083;
// Characters after which no further marked-field title is started.
constexpr size_t kTitleFieldLimit = 900;

char Delimiter() {
  // A delimiter option of 0 means a space, so columns stay apart.
  const int32_t d = FieldExportOptions.delimiter;
  return char(d == 0 ? ' ' : d);
}

// Clamped to the list's size, so loops over the marked fields cannot index past it.
int MarkedCount() { return std::clamp(MarkedFieldCount, 0, int32_t(MarkedFieldList.size())); }

// The titles must keep the order and number of the cells that BuildInoReportLine adds for the same
// kind; a change in one needs the same change in the other.
std::vector<std::string> ColumnTitles(InoReportKind kind) {
  const bool metric = MetricUnits == 1;
  const std::string mile = metric ? "Km-Point" : "Mile-Pnt";
  const std::string dist = metric ? "Dist(Km)" : "Dist(mi)";
  switch (kind) {
    case InoReportKind::kRawRutting:
      return {metric ? "Offset(mt)" : "Offset(ft)", mile, dist, "RutLwp", "RutRwp"};
    case InoReportKind::kVolumes:
      return {mile, dist, "RutL in", "RutR in", "VolL cf", "VolR cf", "AccL cf", "AccR cf", "Acc  cf"};
    case InoReportKind::kRutDistance: return {mile, dist, "RutLwp", "RutRwp", "DBR.in"};
    case InoReportKind::kRutAtOffset: return {mile, dist, "Offset", "RutLWP", "RutRWP"};
  }
  return {};
}

// Appends a column, with the delimiter when anything precedes it.
void Column(std::string& line, bool& any, const std::string& text) {
  // any is separate from the line being empty: a leading delimiter does not set it, so the first
  // column follows that delimiter directly, without a second one.
  if (any) line += Delimiter();
  line += text;
  any = true;
}

}  // namespace

double InoRutVolume(double stepInches, double areaSquareInches) {
  // The area is taken as constant over the step: 24 inches at 36 square inches is 864 cubic
  // inches, or 0.5 cubic feet.
  return stepInches * areaSquareInches / kCubicInchesPerFoot;
}

std::string InoReportLineEnd() {
  // The parts are independent and keep this order. With none chosen the end is empty and the next
  // line follows without a break.
  std::string e;
  if (FieldExportOptions.trailing == 1) e += Delimiter();
  if (FieldExportOptions.returnChr == 1) e += '\r';
  if (FieldExportOptions.newlineChr == 1) e += "\r\n";  // a line feed written as text
  return e;
}

void BuildInoReportHeader(InoReportKind kind) {
  std::string t;
  bool any = false;
  if (FieldExportOptions.leading == 1) t += Delimiter();
  if (FieldExportOptions.includeLineNum == 1) Column(t, any, " Line");
  const int marked = MarkedCount();
  // The limit is tested before a title is added, so the title that crosses it stays whole. The
  // report's own columns are added whatever the length.
  for (int i = 0; i < marked && t.size() <= kTitleFieldLimit; ++i) {
    const int field = MarkedFieldList[size_t(i)];
    FieldExportHook(field);
    Column(t, any, FieldExportTitle(field));
  }
  for (const std::string& c : ColumnTitles(kind)) Column(t, any, c);
  InoReportTitleLine = t + InoReportLineEnd();
}
void BuildInoRuttingHeader() { BuildInoReportHeader(InoReportKind::kRawRutting); }
void BuildInoVolumesHeader() { BuildInoReportHeader(InoReportKind::kVolumes); }
void BuildRutDistanceHeader() { BuildInoReportHeader(InoReportKind::kRutDistance); }
void BuildRutAtOffsetHeader() { BuildInoReportHeader(InoReportKind::kRutAtOffset); }

// Lays out the leading delimiter, line number and marked fields in the header's order, so that
// cells stand under their titles.
std::string InoReportLinePrefix(int32_t record, int32_t lineNumber) {
  std::string s;
  bool any = false;
  if (FieldExportOptions.leading == 1) s += Delimiter();
  if (FieldExportOptions.includeLineNum == 1) Column(s, any, Format("%5ld", long(lineNumber)));
  const int marked = MarkedCount();
  for (int i = 0; i < marked; ++i) Column(s, any, FieldExportCell(MarkedFieldList[size_t(i)], record));
  return s;
}

std::string BuildInoReportLine(InoReportKind kind, int32_t record, const InoReportPoint& p,
                               const InoReportChoices& choices, InoReportCounters& counters, bool& write) {
  // The number rises for every line built, even one the caller then drops, so the numbers in a
  // report can have gaps.
  std::string line = InoReportLinePrefix(record, counters.lines + 1);
  ++counters.lines;
  // The prefix keeps its own flag, so this works out again whether it wrote a column. Without it
  // the first report column would join the last prefix cell.
  bool any = FieldExportOptions.includeLineNum == 1 || MarkedCount() > 0;
  write = true;
  auto milepoints = [&] {
    Column(line, any, Format("%8.3lf", p.milepoint1));
    Column(line, any, Format("%8.3lf", p.milepoint2));
  };
  switch (kind) {
    case InoReportKind::kRawRutting: {
      // 1200 inches are 100 feet, printed as 30.5 in metric.
      const double feet = p.inches / 12.0;
      Column(line, any, Format("%8.1lf", MetricUnits == 1 ? feet / kTransverseReportsFeetPerMetre : feet));
      milepoints();
      Column(line, any, Format("%6.2f", double(p.depth[0])));
      Column(line, any, Format("%6.2f", double(p.depth[1])));
      break;
    }
    case InoReportKind::kVolumes: {
      // The area stands for the stretch since the previous profile, so points must come in order
      // of distance. From 120 to 240 inches with 14.4 square inches gives 120 x 14.4 / 1728 = 1.0
      // cubic foot.
      const double step = p.inches - counters.previousInches;
      const double left = InoRutVolume(step, double(p.area[0]));
      const double right = InoRutVolume(step, double(p.area[1]));
      counters.previousInches = p.inches;
      // The totals grow before the line is judged, so they do not depend on what is written.
      counters.accumulated[0] += left;
      counters.accumulated[1] += right;
      milepoints();
      Column(line, any, Format("%7.2f", double(p.depth[0])));
      Column(line, any, Format("%7.2f", double(p.depth[1])));
      for (double v : {left, right, counters.accumulated[0], counters.accumulated[1],
                       counters.accumulated[0] + counters.accumulated[1]})
        Column(line, any, Format("%7.1lf", v));
      // A profile with no volume on either side is left out, as happens when the step is 0.
      write = left > 0.0 || right > 0.0;
      break;
    }
    case InoReportKind::kRutDistance:
      milepoints();
      Column(line, any, Format("%6.2f", double(p.depth[0])));
      Column(line, any, Format("%6.2f", double(p.depth[1])));
      Column(line, any, Format("%6.1f", double(p.spacing)));
      // Both ruts must exceed the minimum; one that just equals it drops the line.
      write = p.depth[0] > choices.minimumRut && p.depth[1] > choices.minimumRut;
      break;
    case InoReportKind::kRutAtOffset:
      milepoints();
      Column(line, any, Format("%6.1f", choices.offset));
      Column(line, any, Format("%6.2f", p.atOffset[0]));
      Column(line, any, Format("%6.2f", p.atOffset[1]));
      break;
  }
  return line + InoReportLineEnd();
}

// The runs

namespace {

// Every text takes the record number and then the spinner character, the order in which
// InoReportText passes them.
const char* ProgressText(InoReportKind kind) {
  switch (kind) {
    case InoReportKind::kRawRutting: return "Creating INO Raw Rutting Report. Record %d   %c ";
    case InoReportKind::kVolumes: return "Creating Volumes Report. Record %d   %c";
    case InoReportKind::kRutDistance: return "Creating Distance Between Left/Right Ruts Report. Record %d   %c";
    case InoReportKind::kRutAtOffset:
      return "Creating Ruts Calculated based on Centerlane Offset Report. Record %d   %c";
  }
  return "";
}

// Asks a number with ID_ENTER_FEET; -1 after Cancel.
double AskNumber(const std::string& prompt, double offered) {
  // The dialog shares its label and value through globals, so both are set before it runs and the
  // answer is read back afterwards.
  EnterFeetLabel = prompt;
  EnterFeetValue = offered;
  RunModalDialog(MainWindowHandle, EnterFeetTemplate(), EnterFeetDlgProc);
  return EnterFeetValue;
}

// Keeps what was written (an empty file after an early end).
void Finish(SafeFileWriter& out, const std::string& path) {
  // A failure goes to the error log only; callers choose their return value without it.
  if (!out.Commit()) AppendErrorLog(Format(out.refused() ? "ERROR. Cant open %s" : "ERROR. Cant write %s", path.c_str()));
}

}  // namespace

// Builds the whole report in memory from the selected records, switching sets as the records
// require. The set and quiet flag in force at the start are put back at the end, so a new way out
// must pass through that restoring code.
std::string InoReportText(InoReportKind kind, const InoReportChoices& choices) {
  const int32_t savedSet = CurrentSet;
  const int32_t savedQuiet = QuietSetLoad;
  std::string text;
  InoReportCounters counters;
  BuildInoReportHeader(kind);
  // Starts as done when no titles are wanted. Otherwise the title goes in with the first line
  // built, even if that line is dropped, and a run that finds no profile returns empty text.
  bool titleDone = FieldExportOptions.exportFieldTitles != 1;
  static const char kSpinner[] = "-\\|/";
  int spinner = 0;
  // The selection is cut to the table; a reversed or empty range skips the loop.
  const int32_t first = std::max(CurrentRecord, 0);
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  for (int32_t r = first; r <= last; ++r) {
    const RoadSectionRecord rec = RoadSectionTable[size_t(r)];
    if (rec.Set <= 0) continue;
    // A set is selected only when it differs from the current one, so neighbouring records of one
    // set share the load. A set that fails to load costs only its own record.
    if (rec.Set != CurrentSet) {
      QuietSetLoad = 1;
      if (SelectSet(rec.Set, 1) != 0) {
        AppendErrorLog(Format("ERROR. Can't load data for set %d", rec.Set));
        continue;
      }
    }
    if (LoadInoImageIndex(CurrentSet, 0) != 0) {
      AppendErrorLog(Format("ERROR. Can't find rutting data file for set %d", CurrentSet));
      continue;
    }
    // A record without a matching profile is skipped with no log entry.
    int32_t j = FindInoRecordForImage(rec.StartImage);
    if (j < 0) continue;
    counters.StartRecord();
    for (int32_t n = 0;; ++n, ++j) {
      // Progress shows at the 2nd, 18th and 34th profile of a record and so on, which keeps the
      // window from updating for each one.
      if (n % 16 == 1) {
        ShowProgress(Format(ProgressText(kind), int(r + 1), kSpinner[spinner]));
        spinner = (spinner + 1) % 4;
      }
      const int32_t image = InoImageIndex[size_t(j)];
      // Display 0 measures without laying out the window's profile. It must come before the InoRut
      // values are copied into the point below.
      if (LoadInoTransverseProfile(CurrentSet, image, 0, 0) != 0) {
        FormatTimeCode(image);
        AppendErrorLog(Format("ERROR. Can't find rutting data for %s set %d", TimeCodeText.c_str(), CurrentSet));
        break;
      }
      // A result of 1 means failure; otherwise the distance is left in SetLookupResults, in inches
      // from the record's start image.
      if (DistanceBetweenImages(rec.StartImage, image) == 1) {
        FormatTimeCode(image);
        AppendErrorLog(Format("ERROR. Can't find distance for %s set %d", TimeCodeText.c_str(), CurrentSet));
        break;
      }
      InoReportPoint p;
      p.inches = double(SetLookupResults.DistanceResult);
      // Inches become miles: 63360 / 12 / 5280 = 1. The two milepoints come back in
      // SetLookupResults and are copied before the next profile's lookups.
      ComputeMilepointAtDistance(p.inches / 12.0 / 5280.0, r, 1);
      p.milepoint1 = SetLookupResults.Milepoint1;
      p.milepoint2 = SetLookupResults.Milepoint2;
      p.depth = InoRutDepths;
      p.area = InoRutAreas;
      p.spacing = InoRutSpacing;
      p.atOffset = InoRutsAtOffset;
      bool write = true;
      const std::string line = BuildInoReportLine(kind, r, p, choices, counters, write);
      if (!titleDone) {
        text += InoReportTitleLine;
        titleDone = true;
      }
      if (write) text += line;
      // The next profile, while it lies in the record. A record that goes
      // on past the last profile has lost the rest of its data.
      const int32_t next = j + 1;
      if (next >= InoImageIndexCount || next >= int32_t(InoImageIndex.size())) {
        if (image < rec.EndImage) {
          FormatTimeCode(rec.EndImage);
          AppendErrorLog(
              Format("ERROR. Can't find rutting data for %s set %d", TimeCodeText.c_str(), CurrentSet));
        }
        break;
      }
      // Stopping at the first image past the record's end relies on the index being in ascending
      // order.
      if (InoImageIndex[size_t(next)] > rec.EndImage) break;
    }
  }
  // The flag goes back before the set does, so the reselection runs under the caller's own
  // setting.
  QuietSetLoad = savedQuiet;
  if (CurrentSet != savedSet) SelectSet(savedSet, 1);
  CloseProgress();
  return text;
}

namespace {

int RunInoReport(InoReportKind kind, const std::string& path) {
  // Opened before any question is asked, so a path that cannot be written is reported at once.
  SafeFileWriter out(path);
  if (!out.ok()) {
    AppendErrorLog(Format("ERROR. Cant open %s", path.c_str()));
    return 1;
  }
  InoReportChoices choices;
  if (kind == InoReportKind::kRutDistance) {
    const double answer = AskNumber("Enter Minimum Rutting (in):", 0.2);
    // The comma operator commits the file first and then returns 0: a cancelled number is no
    // error, while a cancelled field dialog below returns 1.
    if (answer < 0.0) return Finish(out, path), 0;
    choices.minimumRut = float(answer);
  } else if (kind == InoReportKind::kRutAtOffset) {
    const double answer = AskNumber("Enter Offset from Centerlane(in):", CenterlaneOffsetRef());
    if (answer < 0.0) return Finish(out, path), 0;
    // A refused offset is not kept: the views and the next question go on
    // with the one before.
    if (answer < 10.0 || answer > 60.0) {
      ShowMessage(MainWindowHandle, Format("ERROR. Invalid value %.1lf. Try Again", answer));
      Finish(out, path);
      return 1;
    }
    // Stored before the text is built, because the measurement reads the offset from GraphOptions
    // and not from choices.
    CenterlaneOffsetRef() = answer;
  }
  choices.offset = CenterlaneOffsetRef();
  ExportFromRecord = CurrentRecord;
  ExportToRecord = SelectionEndRecord;
  // Runs before InoReportText, whose title and lines read the export options and marked fields as
  // they then stand.
  RunImpExpFieldsDialog(MainWindowHandle);
  if (DialogCancelFlag == -1) return Finish(out, path), 1;
  if (ExportToRecord < ExportFromRecord) {
    ShowMessage(MainWindowHandle, "Invalid number of records");
    Finish(out, path);
    return 1;
  }
  out.Write(InoReportText(kind, choices));
  Finish(out, path);
  return 0;
}

}  // namespace

int ReportInoRawRutting(const std::string& path) { return RunInoReport(InoReportKind::kRawRutting, path); }
int ReportInoVolumes(const std::string& path) { return RunInoReport(InoReportKind::kVolumes, path); }
int ReportRutDistance(const std::string& path) { return RunInoReport(InoReportKind::kRutDistance, path); }
int ReportRutAtOffset(const std::string& path) { return RunInoReport(InoReportKind::kRutAtOffset, path); }

}  // namespace kv
