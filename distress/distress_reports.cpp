// The report of distress densities above 100 percent and the detailed
// distress file.
#include "distress/distress_reports.h"

#include "distress/distress_list.h"
#include "distress/field_text.h"
#include "graphs/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/db_analysis.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/sec_file.h"
#include "roaddb/sort.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "tables/services.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Builds two texts from the road-section and distress tables: numbered lines for densities above
// 100, and a delimited file with one line per feature in each section record. For the file, the
// command closes the data windows, takes the parameters and clears CurrentSet; the record loop
// then selects each set as it meets it and sorts its features. Heading and data lines both go
// through DetailRow and add their columns in the same order, which keeps them matched. The run
// works on the global tables, so the command selects the former set again at the end.
constexpr double kDistressReportsMetresPerFoot = 0.304801;

// The severity words of the report lines, padded to one width.
constexpr const char* kSeverityWords[kDistressSeverities] = {"Low   ", "Medium", "High  ", "Severe"};
// Indexed by severity in step with kSeverityWords; a change of order in one needs the same change
// in the other.
constexpr int kDensityFields[kDistressSeverities] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};

// The heading and every data line ask for the marked fields afresh, so the marks must not change
// during a run or the columns would no longer match.
std::vector<int> MarkedRoadFieldNumbers() {
  return MarkedColumnsOf(MarkedFieldList.data(), MarkedFieldCount, int(MarkedFieldList.size()), kFieldCount);
}

std::vector<int> MarkedDistressColumnNumbers() {
  return MarkedColumnsOf(DistressMarkedFields.data(), DistressMarkedFieldCount, kDistressColumns, kDistressColumns);
}

// A line's columns: after the first written column each further one is
// preceded by the delimiter; a leading delimiter counts as no column.
struct DetailRow {
  explicit DetailRow(const DistressLineFormat& format) : f(format) {
    if (f.leading) text += f.delimiter;
  }
  // An empty part still counts as a column and keeps its place: "a", "" and "b" with a comma give
  // a,,b.
  void Add(const std::string& part) {
    if (columns++ > 0) text += f.delimiter;
    text += part;
  }
  // Appends to the row's own text, so it is called once, after the last Add.
  std::string Finish() {
    if (f.trailing) text += f.delimiter;
    if (f.returnChr) text += '\r';
    if (f.newlineChr) text += "\r\n";  // a line feed of a text file
    return text;
  }
  // Held by reference: the format must outlive the row.
  const DistressLineFormat& f;
  int columns = 0;
  std::string text;
};

// The text right-aligned in width characters, or cut to it.
std::string FittedHeading(const std::string& text, int width) {
  // Must come before the conversions to size_t, which would turn a negative width into a huge one.
  if (width <= 0) return std::string();
  if (int(text.size()) >= width) return text.substr(0, size_t(width));
  return std::string(size_t(width) - text.size(), ' ') + text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Densities above 100 percent

std::string DistressDensityLines(int32_t first, int32_t last) {
  std::string out;
  long line = 0;
  // Limited by both the record count and the table's real size. An empty table gives -1, so the
  // loop does not run.
  const int32_t end = std::min(last, std::min(RoadSectionCount, int32_t(RoadSectionTable.size())) - 1);
  for (int32_t r = std::max(first, int32_t(0)); r <= end; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    for (int t = 0; t < kDistressTypes; ++t)
      for (int s = 0; s < kDistressSeverities; ++s) {
        const int density = rec.DistressGroups[size_t(t)][size_t(kDensityFields[s])];
        // Exactly 100 is not reported; 101 is the first value that is.
        if (density <= 100) continue;
        // The line number runs on through all records, and the record is shown counted from 1, so
        // index 0 prints as Rec=1.
        out += Format("%4ld Rec=%4d Set=%d Feature %12.12s, Severity %s has density = %d\r", ++line, r + 1, rec.Set,
                      DistressTypeName(t).c_str(), kSeverityWords[s], density);
      }
  }
  return out;
}

std::string DistressDensityReportPath() { return DataPath + "density.tmp"; }

std::string DistressDensityTitle(int32_t first, int32_t last) {
  return Format("Distress Densities over 100%% Report.  From Database Record %d to Record %d", first + 1, last + 1);
}

int ReportDistressDensitiesOver100() {
  if (DbAnalysisChoices.densityReport == 0) return 0;
  // The range runs from the current record to the end of the selection. The report goes to
  // printing even when no density was above 100 and its text is empty.
  PrintAnalysisReport(MainWindowHandle, DistressDensityReportPath(), DistressDensityLines(CurrentRecord, SelectionEndRecord),
                      DistressDensityTitle(CurrentRecord, SelectionEndRecord));
  return 0;
}

// ---------------------------------------------------------------------------
// The detailed distress file

void DistressFeatureImages(const DistressRecord& d, int32_t& first, int32_t& last) {
  // StartImDis alone decides for the pair, so the two ranges are never mixed.
  if (d.StartImDis != 0) {
    first = d.StartImDis;
    last = d.EndImDis;
  } else {
    first = d.StartImage;
    last = d.EndImage;
  }
}

// A feature that crosses a record boundary belongs to both records and gets a line in each. On
// false, position is left as it was.
bool DistressFeatureInRecord(const DistressRecord& d, int32_t recordStart, int32_t recordEnd, int32_t& position) {
  int32_t fs = 0, fe = 0;
  DistressFeatureImages(d, fs, fe);
  // The record end is exclusive: a feature starting there belongs to the next record. For a record
  // over 100 to 200, a feature over 150 to 250 is measured to 199 and one over 80 to 120 to 120.
  if (fe < recordStart || fs >= recordEnd) return false;
  // The later of the clipped start and the clipped end (recordEnd - 1 is the
  // record's last image that no following record starts at).
  position = std::max(std::max(fs, recordStart), std::min(fe, recordEnd - 1));
  return true;
}

// The columns must be added in the same order as in DetailedDistressLine: line number, road
// fields, distance, milepoint, distress fields.
std::string DetailedDistressHeading(const DistressLineFormat& f) {
  DetailRow row(f);
  if (f.lineNumbers) row.Add(" Line");
  for (int field : MarkedRoadFieldNumbers())
    row.Add(Format("%*s", int(ColumnWidths[size_t(field)]), FieldCaptions[size_t(field)].c_str()));
  row.Add(MetricUnits != 0 ? "  Dis(mt)" : "  Dis(ft)");
  row.Add(MetricUnits != 0 ? "  K.M.Pnt" : "  MilePnt");
  for (int c : MarkedDistressColumnNumbers())
    row.Add(FittedHeading(DistressFieldNames[size_t(c)],
                          DistressDrawnWidth(c, DistressColumnWidths[size_t(c)])));
  return row.Finish();
}

std::string DetailedDistressLine(int32_t record, const DistressRecord& d, int32_t position, int lineNumber,
                                 const DistressLineFormat& f) {
  DetailRow row(f);
  if (f.lineNumbers) row.Add(Format("%4d", lineNumber));
  for (int field : MarkedRoadFieldNumbers()) {
    // The result arrives in the global FieldText, so it has to be added before the next field is
    // formatted.
    FormatRecordField(field, record);
    row.Add(FieldText);
  }
  const int32_t start = RoadSectionTable[size_t(record)].StartImage;
  // On 0 the distance stands in SetLookupResults.DistanceResult in inches: 6000 gives 500 feet, or
  // 152.4 metres.
  if (DistanceBetweenImages(start, position) == 0) {
    const double feet = SetLookupResults.DistanceResult / 12.0;
    row.Add(MetricUnits != 0 ? Format("%.1lf", feet * kDistressReportsMetresPerFoot) : Format("%.0lf", feet));
  } else {
    row.Add("NA");
  }
  // The milepoint also stands where a break cut the distance short.
  if (DistanceBetweenImages(start, position) == 1) {
    row.Add("NA");
  } else {
    // The distance goes in as miles whatever the units setting: 63360 inches are 5280 feet, or 1
    // mile. The milepoint comes back in SetLookupResults.Milepoint1.
    ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, record, 0);
    row.Add(Format("%.3lf", SetLookupResults.Milepoint1));
  }
  for (int c : MarkedDistressColumnNumbers()) row.Add(DistressFieldTextOf(d, c));
  return row.Finish();
}

namespace {

// The whole distress table of the set just loaded in rising start image,
// marked whole; the files keep their order (the table is not marked
// changed).
void SortDistressTableByStartImage() {
  // An empty table would otherwise get an end mark of -1.
  if (DistressCount <= 0) return;
  DistressMarkedFrom = 0;
  DistressMarkedTo = DistressCount - 1;
  // The sort direction is a global setting, so it is set to 0 for this sort and put back
  // afterwards.
  const int32_t descending = SortDescending;
  SortDescending = 0;
  StableSortRange(DistressTable.data(), 0, DistressCount - 1,
                  [](const DistressRecord& a, const DistressRecord& b) {
                    return CompareDistressRecords(a, b, kColStartImage);
                  });
  SortDescending = descending;
}

}  // namespace

std::string DetailedDistressText(const DistressLineFormat& f) {
  std::string text = DetailedDistressHeading(f);
  int line = 0;
  const int32_t last = std::min(DetailRangeLast, RoadSectionCount - 1);
  for (int32_t r = std::max(DetailRangeFirst, int32_t(0)); r <= last; ++r) {
    ShowProgress(Format("Creating Detailed Distress File. Rec %d. All Operators", r + 1));
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set <= 0) continue;
    // Neighbouring records of one set share a single load, because CurrentSet already matches. The
    // current record's set is loaded again in any case.
    if (rec.Set != CurrentSet || r == CurrentRecord) {
      if (SelectSet(rec.Set, 1) != 0) {
        // Only sets above 0 get this far, so 0 matches none of them: the next record of the failed
        // set tries the load again instead of using whatever the table holds.
        CurrentSet = 0;
        ShowPanelStatus(Format("ERROR. Cant Load Data for Set %d", rec.Set));
        AppendErrorLog(Format("Cant load distance data for set %d", rec.Set));
        continue;
      }
      // Needed only after a load; the order then holds for all further records of the same set.
      SortDistressTableByStartImage();
    }
    for (int32_t i = 0; i < DistressCount; ++i) {
      const DistressRecord& d = DistressTable[size_t(i)];
      int32_t position = 0;
      if (!DistressFeatureInRecord(d, rec.StartImage, rec.EndImage, position)) continue;
      // The number counts written lines, not records, so skipped records and sets leave no gaps.
      text += DetailedDistressLine(r, d, position, ++line, f);
    }
  }
  return text;
}

int CreateDetailedDistressFile() {
  // Equal bounds are valid and mean one record.
  if (DetailRangeLast < DetailRangeFirst) {
    ShowMessage(MainWindowHandle, "Invalid number of records");
    return 0;
  }
  // The dialog cannot tell a cancelled choice from an empty name.
  if (SaveDistressReportDialog(MainWindowHandle) != 0) return 1;
  const std::string path = FileDialogPath;
  // Set loads inside the run are made quiet, and the caller's setting is restored afterwards.
  const int32_t quiet = QuietSetLoad;
  QuietSetLoad = 1;
  SafeFileWriter out(path);
  if (out.ok()) {
    out.Write(DetailedDistressText(CurrentDistressLineFormat()));
    out.Commit();
  }
  QuietSetLoad = quiet;
  CloseProgress();
  return 0;
}

int DetailedDistressFileCommand(WindowHandle owner) {
  // Read before CurrentSet is cleared below, since it is the only note of which set to return to.
  const int32_t restoreSet = CurrentSet;
  // Checked before any window is closed, so a run without marked fields leaves the screen as it
  // was.
  if (MarkedDistressColumnNumbers().empty()) {
    ShowMessage(owner, "No Distress Fields Marked");
    return 0;
  }
  // The windows whose tables the run replaces set by set.
  CloseSensorGraphWindow();
  CloseDistressInputDialog();
  CloseDistressDatabaseWindow();
  CloseSamplesWindow();
  ClosePciTablesWindow();
  CloseGyroGraphWindow();
  // Stays on through the dialog and the writing; each way out from here on has to clear it.
  DetailedFileMode = 1;
  const int answer = RunDistressFieldParameters(owner);
  // The cancel flag is asked only after OK, since the first condition ends the test on any other
  // answer.
  if (answer != kIdOk || ClearExportCancelFlag() == 1) {
    DetailedFileMode = 0;
    return 0;
  }
  // Started before the run so that sets that fail to load are in the log by the time the warning
  // at the end looks at it.
  StartErrorLog();
  CurrentSet = 0;  // every set is read again from its files
  CreateDetailedDistressFile();
  DetailedFileMode = 0;
  if (CurrentSet != restoreSet) SelectSet(restoreSet, 1);
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
