/*
 * Turns the road-section table into printable reports and a CRS upload file, and runs the dialogs
 * that lead to them. The chooser calls a report function that ends in WriteRaterReport, which
 * clears RaterFilters, lets the filter dialog fill them if wanted, renders the text and hands it
 * to the preview through a scratch file. The text is a heading, a row for each record that passes
 * both Selected and PassesRaterFilters, and a summary of the filters. RaterFilters is shared by
 * the dialog, the record test and the summary, so it must be set before rendering. The upload
 * ignores the filters and takes locked records only.
 */
#include "rating/rater_reports.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/window.h"
#include "rating/models.h"
#include "rating/preview_window.h"
#include "rating/rater.h"
#include "rating/rater_window.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"

#include <algorithm>
#include <cmath>

namespace kv {

// The filter dialog writes picks here as they are double-clicked, and the CRS bounds on OK.
// WriteRaterReport empties it at the start of every run, so no filter carries over to the next
// report.
RaterFilterSet RaterFilters;

namespace {

// Report lines end in a lone carriage return, unlike the upload lines, which end in "\r\n".
constexpr char kCr = '\r';

void RaterReportsSay(const std::string& text) { ShowMessage(MainWindowHandle, text); }

bool RaterReportsValidRecord(int32_t record) { return record >= 0 && record < RoadSectionCount; }
// Does no range check: the caller must pass a valid record, either from a loop up to
// RoadSectionCount or after RaterReportsValidRecord.
const RoadSectionRecord& RaterReportsRec(int32_t record) { return RoadSectionTable[size_t(record)]; }

std::string ModelName(int32_t record) {
  // A negative index means no model applies to the record, so it must be tested before it is used
  // as a subscript.
  const int k = ModelIndexForRecord(record);
  return k >= 0 ? ModelList.models[size_t(k)].name : std::string("Other");
}

// The model CRS of a record by its own model, the rater's model left as it was.
double ModelCrsOfRecord(int32_t record) {
  // The model reaches ComputeModelCrs through the CurrentModel global, not as an argument. The old
  // value has to be put back, or printing a manual CRS report would leave the rater on the model
  // of the last record printed.
  const int32_t kept = CurrentModel;
  CurrentModel = ModelIndexForRecord(record);
  const double crs = ComputeModelCrs(record);
  CurrentModel = kept;
  return crs;
}

// Only the two special codes become words. Every other surface is printed as its number, so a code
// without a special meaning still shows up in the report.
std::string SurfaceName(int32_t pavement) {
  if (pavement == kPavementNone) return "None";
  if (pavement == kPavementOther) return "Other";
  return std::to_string(pavement);
}

// The fixed texts of one report. They are pointers to string literals, so the struct can be
// returned by value and kept without owning anything.
struct ReportRules {
  const char* title;
  const char* noneFound;  // with its leading blanks
  // A format with one %s, which WriteRaterReport fills with "in " and the data folder. A new text
  // must keep exactly that one placeholder.
  const char* openError;
  // Picks the padded Route, From and To headings of the locked and unlocked reports. The column
  // widths are the same either way, so the rows do not depend on it.
  bool lockedHeadings;
};

ReportRules RulesOf(RaterReport report) {
  switch (report) {
    case RaterReport::Locked:
      return {"Quenmark DOT.  Locked Sections Report", "          No Locked Sections Found",
              "ERROR. Cant open temporary file %s to print report", true};
    case RaterReport::Unlocked:
      return {"Quenmark DOT.  Unlocked Sections Report", "          No Unlocked Sections Found",
              "ERROR. Cant open temporary file %s to print report", true};
    case RaterReport::Split:
      return {"Quenmark DOT.  Split Sections Report", "          No Split Sections Found",
              "ERROR. 2. Cant open temporary file %s to print report", false};
    case RaterReport::Surfaces:
      return {"Quenmark DOT.  Surfaces Report", "           No Sections Found",
              "ERROR. 3. Cant open temporary file %s to print report", false};
    case RaterReport::ChangedSurfaces:
      return {"Quenmark DOT.  Changed Surfaces Report", "           No Sections Found",
              "ERROR. 4. Cant open temporary file %s to print report", false};
    case RaterReport::Crs:
      return {"Quenmark DOT.  CRS Report", "           No Sections Found",
              "ERROR. 5. Cant open temporary file %s to print report", false};
    case RaterReport::ModelCrs:
      return {"Quenmark DOT.  Model CRS Report", "          No Model CRS Sections Found",
              "ERROR. 6. Cant open temporary file %s to print report", false};
    case RaterReport::ManualCrs:
      return {"Quenmark DOT.  Manual CRS Report", "          No Manual CRS Sections Found",
              "ERROR. 6. Cant open temporary file %s to print report", false};
    case RaterReport::ManualCrsComments:
      return {"Quenmark DOT.  Manual CRS with Comments Report", "          No Manual CRS Sections Found",
              "ERROR. 6. Cant open temporary file %s to print report", false};
    case RaterReport::Distress:
      return {"Quenmark DOT.  Distress Report", "           No Sections Found",
              "ERROR. 7. Cant open temporary file %s to print report", false};
    case RaterReport::PrtCriteria:
      return {"Quenmark DOT.  PRT Criteria Report", "           No Sections Found",
              "ERROR. 8. Cant open temporary file %s to print report", false};
  }
  // Reached only for a value outside the enumeration. The texts are empty rather than null,
  // because callers build strings from them.
  return {"", "", "", false};
}

// Decides by the report's own subject, before any filter of the user. Locked and Unlocked test for
// exactly 1 and 0, so a record with another value in RatingLocked would be in neither report.
bool Selected(RaterReport report, const RoadSectionRecord& r) {
  switch (report) {
    case RaterReport::Locked: return r.RatingLocked == 1;
    case RaterReport::Unlocked: return r.RatingLocked == 0;
    case RaterReport::Split: return r.RatingSplit == 1;
    // A surface the rater has not set yet is the inventory's: not changed.
    case RaterReport::ChangedSurfaces: return RatingSurface(r) != (r.StartRef != 0 ? r.StartRef : kPavementNone);
    // Manual and model reports split the records by RatingManual, the same flag that picks the CRS
    // column in Row.
    case RaterReport::ModelCrs: return r.RatingManual == 0;
    case RaterReport::ManualCrs:
    case RaterReport::ManualCrsComments: return r.RatingManual == 1;
    // The Surfaces, CRS, Distress and PRT reports take every record and leave the choice to the
    // filters.
    default: return true;
  }
}

// Each heading is formatted to the width its column has in Row, blank included. A width or an
// order changed here must be changed there too, or the headings no longer stand over their values.
std::string Header(RaterReport report) {
  const ReportRules rules = RulesOf(report);
  std::string h = Format("%6s ", "Number");
  // The precision in "%20.20s" cuts as well as pads, so a long text cannot push the later columns
  // to the right. Row prints the route with the same format.
  h += Format("%20.20s ", rules.lockedHeadings ? "       Route        " : "Route       ");
  h += Format("%s ", "D");
  h += Format("%7s ", rules.lockedHeadings ? "  From " : "From");
  h += Format("%7s ", rules.lockedHeadings ? "  To   " : "To");
  h += Format("%2s ", "Co");
  // Ten characters match the five two-character codes of RecordDistressCodeText; the added blank
  // separates the next column.
  const std::string distresses = Format("%10s", "Distresses") + " ";
  const std::string lastCrs = Format("%7s ", "LastCRS");
  const std::string crsPair = Format("%8s ", "ModelCRS") + Format("%9s ", "ManualCRS");
  const std::string model = Format("%10s ", "Model");
  const std::string surface = Format("%7s ", "Surface");
  switch (report) {
    case RaterReport::Locked:
    case RaterReport::Unlocked: h += distresses + lastCrs + crsPair + Format("%4s ", "Surf"); break;
    case RaterReport::Split: break;
    case RaterReport::Surfaces:
    case RaterReport::ChangedSurfaces: h += distresses + Format("%9s ", "ORLA Surf") + surface; break;
    case RaterReport::Crs: h += distresses + model + surface + lastCrs + crsPair; break;
    case RaterReport::ModelCrs: h += distresses + model + surface + lastCrs + Format("%8s ", "ModelCRS"); break;
    case RaterReport::ManualCrs:
      h += distresses + model + surface + lastCrs + Format("%8s ", "ModelCRS") + Format("%9s ", "ManualCRS");
      break;
    case RaterReport::ManualCrsComments:
      h += distresses + model + surface + lastCrs + Format("%8s ", "ModelCRS") + Format("%9s ", "ManualCRS") +
           Format("%30s ", "Comments");
      break;
    case RaterReport::Distress:
      h += distresses + Format("%7s ", "IRI  ") + Format("%7s ", "Rutting") + Format("%8s ", "Faulting");
      break;
    case RaterReport::PrtCriteria: h += Format("%s", "PRT"); break;
  }
  return h;
}

// Builds the columns shared by all reports first, then prepares the pieces several reports use,
// and joins them in the order Header has for the same report. The record must be valid.
std::string Row(RaterReport report, int32_t record) {
  const RoadSectionRecord& r = RaterReportsRec(record);
  // Records are counted from 0 in the table and from 1 on paper: record 0 prints as number 1.
  std::string row = Format("%6d ", record + 1);
  row += Format("%20.20s ", std::string(TextOf(r.Road)).c_str());
  // A direction that was never set is a zero character, which would put a NUL into the row; a
  // blank keeps the column.
  row += Format("%c ", r.DD == 0 ? ' ' : r.DD);
  row += Format("%7.3f ", double(r.FDiPost));
  row += Format("%7.3f ", double(r.TDiPost));
  row += Format("%2d ", int(r.Co));
  const std::string distresses = RecordDistressCodeText(record) + " ";
  // EndRef holds the last CRS in hundredths: 850 prints as 8.5.
  const std::string lastCrs = Format("%7.1lf ", double(r.EndRef) / 100.0);
  // One CRS goes under one of two headings and blanks fill the other. Both branches are 19
  // characters wide: 9 blanks and a 10-character manual value, or a 9-character model value and 10
  // blanks. The columns after the pair, such as Surf, therefore stay in line.
  const std::string crsPair = r.RatingManual == 1
                                  ? std::string(9, ' ') + Format("%9.1lf ", double(r.ConditionRating))
                                  : Format("%8.1lf ", double(r.ConditionRating)) + std::string(10, ' ');
  const std::string model = Format("%10s ", ModelName(record).c_str());
  const std::string surface = Format("%7d ", RatingSurface(r));
  switch (report) {
    case RaterReport::Locked:
    case RaterReport::Unlocked: row += distresses + lastCrs + crsPair + Format("%4d ", RatingSurface(r)); break;
    case RaterReport::Split: break;
    case RaterReport::Surfaces:
    case RaterReport::ChangedSurfaces:
      row += distresses + Format("%9s ", SurfaceName(r.StartRef).c_str()) + surface;
      break;
    case RaterReport::Crs:
      // The stored CRS of a manual record did not come from a model, so the model column says
      // "Manual" in place of the model's name.
      row += distresses + (r.RatingManual == 1 ? Format("%10s ", "Manual") : model) + surface + lastCrs + crsPair;
      break;
    case RaterReport::ModelCrs:
      // For a record that is not manual the stored rating serves as the model CRS, so nothing is
      // computed again here.
      row += distresses + model + surface + lastCrs + Format("%8.1lf ", double(r.ConditionRating));
      break;
    case RaterReport::ManualCrs:
    case RaterReport::ManualCrsComments: {
      // ConditionRating holds the manual value in these records, so the model CRS must be computed
      // afresh to be shown beside it. A negative result is printed as 0.0.
      const double computed = ModelCrsOfRecord(record);
      row += distresses + model + surface + lastCrs + Format("%8.1lf ", computed < 0 ? 0.0 : computed) +
             Format("%9.1lf ", double(r.ConditionRating));
      if (report == RaterReport::ManualCrsComments)
        row += Format("%30s", std::string(TextOf(r.RatingComment)).c_str());
      break;
    }
    case RaterReport::Distress:
      // The mean of both wheel paths. The operands are widened to 64 bits before the addition, so
      // two large values cannot overflow. Rutting and faulting are divided by 1000: 250 prints as
      // 0.25.
      row += distresses + Format("%7.2f ", double(int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2.0) +
             Format("%7.2f ", double(r.RutCenter) / 1000.0) + Format("%8.2f", double(r.FaultAvg) / 1000.0);
      break;
    case RaterReport::PrtCriteria:
      // The code is itself a character: 65 prints as A and 74 as J. Two blanks before it place it
      // under the T of "PRT"; a record without a code gets three blanks.
      row += r.RemainingLifeClass < 1 ? std::string("   ") : std::string("  ") + char(r.RemainingLifeClass);
      break;
  }
  return row;
}

bool FiltersHaveEntries() {
  const RaterFilterSet& f = RaterFilters;
  return !f.routes.empty() || !f.directions.empty() || !f.counties.empty() || !f.distresses.empty();
}

// A bound of 0 counts as not set, so a range exists as soon as either bound is above 0.
bool CrsRangeSet() { return RaterFilters.crsMinimum > 0 || RaterFilters.crsMaximum > 0; }

std::string RaterReportsCountyEntry(int32_t county) {
  std::string name;
  // The first entry with the number wins. A county missing from the table keeps an empty name, so
  // 12 becomes "012 - " and its number can still be read back by the filter dialog.
  for (const RaterCounty& c : RaterCountyTable)
    if (c.number == county) {
      name = c.name;
      break;
    }
  return Format("%03d - %s", county, name.c_str());
}

}  // namespace

// ---- Codes and filters ----------------------------------------------------------

std::array<std::string, 5> BuildRecordDistressCodes(int32_t record) {
  // Every slot starts as two blanks, so the joined text is ten characters long whatever was rated,
  // and also for an invalid record.
  std::array<std::string, 5> codes;
  codes.fill("  ");
  if (!RaterReportsValidRecord(record)) return codes;
  size_t n = 0;
  // Slots are filled from the left in the order of RaterDistressLetters, without gaps. A distress
  // at level 0 takes no slot, and the search stops once five are full. A K at level 2 gives "K2";
  // the level must stay a single digit to fit.
  for (int d = 0; d < kRaterDistressCount && n < codes.size(); ++d)
    if (const int level = RatedLevel(RaterReportsRec(record), d))
      codes[n++] = std::string(1, RaterDistressLetters[size_t(d)]) + char('0' + level);
  return codes;
}

std::string RecordDistressCodeText(int32_t record) {
  std::string out;
  for (const std::string& c : BuildRecordDistressCodes(record)) out += c;
  return out;
}

// Returns 1 when the record passes, else 0. Entries of one kind are alternatives, while the kinds
// must all hold: two routes and one county mean either route, but only in that county. A kind
// without entries lets every record through.
int PassesRaterFilters(int32_t record) {
  if (!RaterReportsValidRecord(record)) return 0;
  const RoadSectionRecord& r = RaterReportsRec(record);
  const RaterFilterSet& f = RaterFilters;
  if (!f.routes.empty()) {
    bool any = false;
    // EqualsNoCase returns 0 for equal texts, as strcmp does, so the comparison with 0 means a
    // match.
    for (const std::string& route : f.routes) any = any || EqualsNoCase(TextOf(r.Road), route) == 0;
    if (!any) return 0;
  }
  if (!f.directions.empty()) {
    bool any = false;
    // The test for an empty entry must come before d[0] is looked at. Only the first letter
    // counts, in either case.
    for (const std::string& d : f.directions) any = any || (!d.empty() && ToUpperAscii(r.DD) == ToUpperAscii(d[0]));
    if (!any) return 0;
  }
  if (!f.counties.empty() && std::find(f.counties.begin(), f.counties.end(), int32_t(r.Co)) == f.counties.end())
    return 0;
  if (!f.distresses.empty()) {
    bool any = false;
    for (char letter : f.distresses) {
      const size_t d = RaterDistressLetters.find(letter);
      // A letter that is no distress is skipped but the list still counts as used: with nothing
      // but such letters no record passes.
      if (d == std::string_view::npos) continue;
      int sum = 0;
      // A flag at any level is enough. The flags are read directly, not through the printed codes,
      // so a distress beyond the five printed slots would still be found.
      for (int level = 1; level <= kRaterLevelCount; ++level) sum += LevelSet(r, int(d), level);
      any = any || sum > 0;
    }
    if (!any) return 0;
  }
  if (CrsRangeSet()) {
    const double crs = double(r.ConditionRating);
    // A maximum of 0 is not set: the range runs from the minimum up.
    if (crs < f.crsMinimum) return 0;
    if (f.crsMaximum > 0 && crs > f.crsMaximum) return 0;
  }
  return 1;
}

// Brings typed bounds into the form PassesRaterFilters expects: finite, not negative, and in order
// when a maximum is set. 8 and 5 become 5 to 8; 6 and 0 stay as they are and mean 6 and up.
void TakeRaterCrsBounds(double minimum, double maximum) {
  // Infinity and NaN go first, because every comparison with a NaN is false and it would slip
  // through the tests below.
  if (!std::isfinite(minimum)) minimum = 0;
  if (!std::isfinite(maximum)) maximum = 0;
  if (minimum < 0) minimum = 0;
  // A negative maximum drops the whole range, the minimum too: 4 and -1 become 0 and 0, which is
  // no range at all.
  if (maximum < 0) minimum = maximum = 0;
  // A maximum of 0 must not be swapped, or "6 and up" would turn into "0 to 6".
  if (maximum > 0 && minimum > maximum) std::swap(minimum, maximum);
  RaterFilters.crsMinimum = minimum;
  RaterFilters.crsMaximum = maximum;
}

std::string RaterFilterSummary() {
  std::string out;
  // The text before this already ends its last line, so these two returns leave two empty lines
  // before the filters.
  out += kCr;
  out += kCr;
  if (!FiltersHaveEntries() && !CrsRangeSet()) return out + "        No Filters Used." + kCr;
  out += std::string("        Filters:") + kCr;
  const RaterFilterSet& f = RaterFilters;
  const std::string indent(10, ' ');
  if (!f.routes.empty()) {
    out += std::string("Route:") + kCr;
    for (const std::string& route : f.routes) out += indent + route + kCr;
  }
  if (!f.directions.empty()) {
    out += std::string("Direction:") + kCr;
    for (const std::string& d : f.directions) out += indent + d + kCr;
  }
  if (!f.counties.empty()) {
    out += std::string("County:") + kCr;
    for (int32_t c : f.counties) out += indent + RaterReportsCountyEntry(c) + kCr;
  }
  if (!f.distresses.empty()) {
    out += std::string("Distress:") + kCr;
    for (char letter : f.distresses) out += indent + letter + kCr;
  }
  if (CrsRangeSet()) {
    out += std::string("CRS:") + kCr;
    out += indent + Format("Minimum=%.1lf  Maximum=%.1lf", f.crsMinimum, f.crsMaximum) + kCr;
  }
  return out;
}

std::vector<char> CollectFilterDirections() {
  std::vector<char> out;
  // Distinct directions in order of first appearance, upper case so that "n" and "N" are one
  // entry. The scan ends early when the capacity is reached.
  for (int32_t i = 0; i < RoadSectionCount && out.size() < kFilterDirectionCapacity; ++i) {
    const char d = ToUpperAscii(RaterReportsRec(i).DD);
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  }
  return out;
}

std::vector<int32_t> CollectFilterCounties() {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < RoadSectionCount && out.size() < kFilterCountyCapacity; ++i) {
    const int32_t c = RaterReportsRec(i).Co;
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// ---- Reports ------------------------------------------------------------------------

std::string RaterReportTitle(RaterReport report) { return RulesOf(report).title; }

std::string RaterReportText(RaterReport report) {
  std::string out = Header(report) + kCr;
  // Counts printed rows rather than selected ones, so the "none found" line also appears when the
  // filters turned every record away.
  int rows = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (!Selected(report, RaterReportsRec(i)) || PassesRaterFilters(i) != 1) continue;
    out += Row(report, i) + kCr;
    ++rows;
  }
  if (rows == 0) out += std::string(RulesOf(report).noneFound) + kCr;
  return out + RaterFilterSummary();
}

// Returns 0 when the preview was opened, 1 when the report file could not be written and -1 when
// the user cancelled at the question or in the filter dialog.
int WriteRaterReport(RaterReport report) {
  RaterFilters = {};
  const WindowHandle owner = MainWindowHandle;
  const int32_t answer = AskYesNo(owner, "Use Filters ?", "");
  if (answer == -1) return -1;
  // An answer of 0 opens the filter dialog, -1 is a cancel, and any other answer goes on with the
  // empty filters. Cancelling the dialog gives up the report; picks already made are cleared by
  // the next run.
  if (answer == 0 && RunModalDialog(owner, RaterFiltersTemplate(), RaterFiltersDlgProc) != kIdOk) return -1;
  const std::string text = RaterReportText(report);
  // The report file is this run's own, beside "tmp.tmp" of the data folder;
  // a message names the folder, never a file the user did not make.
  ScratchFile file(DataPath + "tmp.tmp");
  if (!file.ok() || !file.Replace(text)) {
    RaterReportsSay(Format(RulesOf(report).openError, ("in " + DataPath).c_str()));
    return 1;
  }
  if (report == RaterReport::Locked || report == RaterReport::Unlocked) {
    // The layout file is a hand-over to the agency's tools; a report does
    // not depend on it.
    SafeFileWriter format(NativePath(kRaterReportFormatFile));
    format.Write(kRaterReportFormat);
    format.Commit();
  }
  PrinterData.title = RaterReportTitle(report);
  // The comments add 30 columns to each row, and that report is given a pitch of its own.
  PreviewPitch = report == RaterReport::ManualCrsComments ? 7 : 9;
  // The old preview is closed before its report file is replaced. The file is then moved to the
  // preview, so it must not be used here afterwards, and the window is created last, when title,
  // pitch and file are all set.
  ClosePreviewWindow();
  SetPreviewReportFile(std::move(file));
  CreatePreviewWindow();
  return 0;
}

int WriteLockedSectionsReport(int locked) { return WriteRaterReport(locked ? RaterReport::Locked : RaterReport::Unlocked); }
int WriteSplitSectionsReport() { return WriteRaterReport(RaterReport::Split); }
int WriteSurfacesReport() { return WriteRaterReport(RaterReport::Surfaces); }
int WriteChangedSurfacesReport() { return WriteRaterReport(RaterReport::ChangedSurfaces); }
int WriteCrsReport() { return WriteRaterReport(RaterReport::Crs); }
// The comments argument matters only when manual is not 0.
int WriteModelCrsReport(int manual, int comments) {
  if (!manual) return WriteRaterReport(RaterReport::ModelCrs);
  return WriteRaterReport(comments ? RaterReport::ManualCrsComments : RaterReport::ManualCrs);
}
int WriteRaterDistressReport() { return WriteRaterReport(RaterReport::Distress); }
int WritePrtCriteriaReport() { return WriteRaterReport(RaterReport::PrtCriteria); }

// ---- The upload file ------------------------------------------------------------------

std::string CrsUploadFileName(const std::string& databaseName) {
  // Cuts at the first dot: "roads.v2.db" gives "roads.UPL". Without a dot, find returns npos and
  // substr keeps the whole name. A name that starts with a dot has no stem and gives an empty
  // result, which the caller reports as an error.
  const size_t dot = databaseName.find('.');
  const std::string stem = databaseName.substr(0, dot);
  if (stem.empty()) return {};
  const std::string name = stem + ".UPL";
  // Never the database file itself.
  if (EqualsNoCase(name, databaseName) == 0) return {};
  return name;
}

// One line of the upload: every field, the last included, ends in "!", and the line ends in
// "\r\n". The order and formats are what a reader of the file depends on. An invalid record gives
// an empty string.
std::string CrsUploadLine(int32_t record) {
  if (!RaterReportsValidRecord(record)) return {};
  const RoadSectionRecord& r = RaterReportsRec(record);
  const auto& lock = r.RatingLockDate;  // century, year, month, day, hour, minute
  std::string line = Format("%ld!", long(ParseInt32(TextOf(r.TxtID1))));
  line += Format("%s!", std::string(TextOf(r.Road)).c_str());
  line += Format("%7.3f!", double(r.FDiPost));
  line += Format("%7.3f!", double(r.TDiPost));
  line += Format("%c!", ToUpperAscii(r.DD == 0 ? ' ' : r.DD));
  // Written as day, month, year, two digits each; the century in lock[0] is left out. 5 March of
  // year 24 becomes 050324.
  line += Format("%02d%02d%02d!", lock[3], lock[2], lock[1]);
  line += Format("%.0f!", double(int64_t(r.IriLeft) + int64_t(r.IriRight)) / 2.0);
  line += Format("%.2f!", double(r.RutCenter) / 1000.0);
  line += Format("%.2f!", double(r.FaultAvg) / 1000.0);
  // Leaves its result in the global TimeCodeText, so it has to run before the next line reads it,
  // with no other time code formatted in between.
  FormatTimeCode(r.StartImage);
  line += Format("%03d-%02d-%s!", r.Set, r.SurveyYear, TimeCodeText.c_str());
  line += Format("%02d%02d%02d!", r.SurveyDay, r.SurveyMonth, r.SurveyYear);
  line += Format("%.1f!", double(r.ConditionRating));
  line += RecordDistressCodeText(record) + "!";
  return line + "\r\n";
}

int ExportCrsSummary() {
  const std::string name = CrsUploadFileName(RoadSectionDbName);
  if (name.empty()) {
    RaterReportsSay(Format("ERROR. Cant create CRS export file for database %s", RoadSectionDbName.c_str()));
    return 1;
  }
  const std::string path = DataPath + name;
  std::string text;
  int saved = 0, unlocked = 0;
  // Gathers the whole text before the file is touched. Only a lock value of 1 is exported;
  // everything else is counted as unlocked, so the two counts add up to the number of records.
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    if (RaterReportsRec(i).RatingLocked == 1) {
      text += CrsUploadLine(i);
      ++saved;
    } else {
      ++unlocked;
    }
  }
  SafeFileWriter out(path);
  out.Write(text);
  if (!out.Commit()) {
    // A refused file and a failed write are told apart only in the message; both return 1.
    RaterReportsSay(Format(out.refused() ? "ERROR. Cant open file %s" : "ERROR. Cant write file %s", path.c_str()));
    return 1;
  }
  RaterReportsSay(Format("ORLA Uploadable CRS Summary file created in %s. Records saved=%d. Records unlocked=%d", path.c_str(),
             saved, unlocked));
  return 0;
}

// ---- The chooser ------------------------------------------------------------------------

namespace {
// The position in this list is the button's number: RaterReportsTemplate adds it to the first
// button's id, and the switch in RaterReportsDlgProc picks the report by it. Inserting or moving a
// caption means changing that switch and the counts of 12 as well.
constexpr const char* kChooserButtons[] = {"ORLA Upload",       "Locked Sections",  "Unlocked Sections",
                                           "Split Sections",    "Surfaces",         "Changed Surfaces",
                                           "CRS",               "Model CRS",        "Manual CRS",
                                           "Manual CRS with Comments", "Distress", "PRT Criteria"};
}

const DialogTemplate& RaterReportsTemplate() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_RATER_REPORTS", "Rater Reports", 124, 232, {}};
    for (int k = 0; k < 12; ++k)
      d.controls.push_back({Ctl::Button, kRaterReportsFirstButton + k, kChooserButtons[k], 6, 6 + 17 * k, 112, 14});
    d.controls.push_back({Ctl::DefaultButton, kIdCancel, "Cancel", 6, 212, 112, 14});
    return d;
  }();
  return t;
}

bool RaterReportsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // The chooser is placed relative to the rater's window when there is one; otherwise it stays
      // where the dialog code puts it.
      if (RaterWindow) {
        const Rect r = RaterWindow->WindowRect();
        dlg.Move(r.left + 432, r.top + 47);
      }
      return true;
    case DlgMsg::Command: {
      const int k = id - kRaterReportsFirstButton;
      // The report buttons have consecutive ids, so the subtraction gives 0 to 11 for them. Any
      // other id is handled only if it is Cancel.
      if (k < 0 || k >= 12) {
        if (id == kIdCancel) dlg.End(kIdCancel);
        return id == kIdCancel;
      }
      // The report's own dialogs come first; the chooser closes after it.
      dlg.Show(false);
      switch (k) {
        case 0: ExportCrsSummary(); break;
        case 1: WriteLockedSectionsReport(1); break;
        case 2: WriteLockedSectionsReport(0); break;
        case 3: WriteSplitSectionsReport(); break;
        case 4: WriteSurfacesReport(); break;
        case 5: WriteChangedSurfacesReport(); break;
        case 6: WriteCrsReport(); break;
        case 7: WriteModelCrsReport(0, 0); break;
        case 8: WriteModelCrsReport(1, 0); break;
        case 9: WriteModelCrsReport(1, 1); break;
        case 10: WriteRaterDistressReport(); break;
        case 11: WritePrtCriteriaReport(); break;
      }
      // The chooser ends with OK whatever the report returned, so a cancelled or failed report
      // closes it too.
      dlg.End(kIdOk);
      return true;
    }
    default: return false;
  }
}

// ---- The filters ------------------------------------------------------------------------

const DialogTemplate& RaterFiltersTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_RATER_FILTERS", "Report Filters", 260, 196, {}};
    d.controls.push_back({Ctl::Static, -1, "CRS minimum", 6, 8, 58, 10});
    d.controls.push_back({Ctl::Edit, kRaterFilterMinimum, "", 66, 6, 40, 12});
    d.controls.push_back({Ctl::Static, -1, "CRS maximum", 114, 8, 60, 10});
    d.controls.push_back({Ctl::Edit, kRaterFilterMaximum, "", 176, 6, 40, 12});
    d.controls.push_back({Ctl::Button, kRaterFilterRoutes, "Routes", 6, 24, 58, 14});
    d.controls.push_back({Ctl::Button, kRaterFilterDirections, "Directions", 68, 24, 58, 14});
    d.controls.push_back({Ctl::Button, kRaterFilterCounties, "Counties", 130, 24, 58, 14});
    d.controls.push_back({Ctl::Button, kRaterFilterDistresses, "Distresses", 192, 24, 62, 14});
    d.controls.push_back({Ctl::ListBox, kRaterFilterChoices, "", 6, 44, 120, 124});
    d.controls.push_back({Ctl::ListBox, kRaterFilterSummaryList, "", 134, 44, 120, 124});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 68, 176, 58, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 134, 176, 58, 14});
    return d;
  }();
  return t;
}

// Rebuilds the whole list from RaterFilters after each double-click. The CRS bounds are not
// listed, since they stay in their edit fields until OK.
void PrintRaterFilterSummary(Dialog& dlg) {
  dlg.ListClear(kRaterFilterSummaryList);
  const RaterFilterSet& f = RaterFilters;
  if (!f.routes.empty()) {
    dlg.ListAdd(kRaterFilterSummaryList, "Route:");
    for (const std::string& r : f.routes) dlg.ListAdd(kRaterFilterSummaryList, std::string(10, ' ') + r);
  }
  if (!f.directions.empty()) {
    dlg.ListAdd(kRaterFilterSummaryList, "Direction:");
    for (const std::string& d : f.directions) dlg.ListAdd(kRaterFilterSummaryList, std::string(12, ' ') + d);
  }
  if (!f.counties.empty()) {
    dlg.ListAdd(kRaterFilterSummaryList, "County:");
    for (int32_t c : f.counties) dlg.ListAdd(kRaterFilterSummaryList, std::string(11, ' ') + RaterReportsCountyEntry(c));
  }
  if (!f.distresses.empty()) {
    dlg.ListAdd(kRaterFilterSummaryList, "Distress:");
    for (char letter : f.distresses)
      dlg.ListAdd(kRaterFilterSummaryList, std::string(12, ' ') + letter + " ");
  }
}

// Works in two steps: a kind button fills the choices list and notes the kind, and a double-click
// then adds the chosen line to that kind's filter. The kind and the list must change together,
// because the kind decides how a line is read.
bool RaterFiltersDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  RaterFilterSet& f = RaterFilters;
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kRaterFilterMinimum, Format("%.1lf", f.crsMinimum));
      dlg.SetText(kRaterFilterMaximum, Format("%.1lf", f.crsMaximum));
      if (RaterWindow) {
        const Rect r = RaterWindow->WindowRect();
        dlg.Move(r.left, r.top + 47);
      }
      // The choices list has not been filled yet, so no kind is active and a double-click would
      // add nothing.
      f.kind = RaterFilterKind::None;
      return true;
    case DlgMsg::Command:
      switch (id) {
        case kRaterFilterRoutes:
          dlg.ListClear(kRaterFilterChoices);
          BuildRaterRouteList();
          for (const RaterRouteEntry& e : RaterRouteList) dlg.ListAdd(kRaterFilterChoices, e.text);
          f.kind = RaterFilterKind::Routes;
          return true;
        case kRaterFilterDirections:
          dlg.ListClear(kRaterFilterChoices);
          for (char d : CollectFilterDirections()) dlg.ListAdd(kRaterFilterChoices, std::string(1, d));
          f.kind = RaterFilterKind::Directions;
          return true;
        case kRaterFilterCounties:
          dlg.ListClear(kRaterFilterChoices);
          for (int32_t c : CollectFilterCounties()) dlg.ListAdd(kRaterFilterChoices, RaterReportsCountyEntry(c));
          f.kind = RaterFilterKind::Counties;
          return true;
        case kRaterFilterDistresses:
          dlg.ListClear(kRaterFilterChoices);
          for (char letter : RaterDistressLetters) dlg.ListAdd(kRaterFilterChoices, Format("%c", letter));
          f.kind = RaterFilterKind::Distresses;
          return true;
        case kRaterFilterChoices: {
          if (code != kNotifyDoubleClick) return true;
          const int k = dlg.ListSelection(kRaterFilterChoices);
          if (k < 0) return true;
          const std::string text = dlg.ListText(kRaterFilterChoices, k);
          switch (f.kind) {
            case RaterFilterKind::Routes: {
              // Removes the three-character lock suffix: "US 20  L" becomes "US 20".
              const std::string route = text.size() > 3 ? text.substr(0, text.size() - 3) : text;
              const int32_t first = FirstRecordOfRoute(route);
              if (first < 0 || f.routes.size() >= kFilterRouteCapacity) break;
              // Stores the route as the table's first record spells it, not as the list shows it.
              // The check for duplicates ignores case, as the record test does.
              const std::string stored(TextOf(RaterReportsRec(first).Road));
              bool listed = false;
              for (const std::string& r : f.routes) listed = listed || EqualsNoCase(r, stored) == 0;
              if (!listed) f.routes.push_back(stored);
              break;
            }
            case RaterFilterKind::Directions:
              if (f.directions.size() < kFilterDirectionCapacity &&
                  std::find(f.directions.begin(), f.directions.end(), text) == f.directions.end())
                f.directions.push_back(text);
              break;
            case RaterFilterKind::Counties: {
              // Reads the number back from the front of the entry: "012 - " and a name gives 12.
              // The entry must therefore keep beginning with the county number.
              const int32_t county = ParseInt32(text);
              if (f.counties.size() < kFilterCountyCapacity &&
                  std::find(f.counties.begin(), f.counties.end(), county) == f.counties.end())
                f.counties.push_back(county);
              break;
            }
            case RaterFilterKind::Distresses:
              if (!text.empty() && f.distresses.find(text[0]) == std::string::npos) f.distresses += text[0];
              break;
            case RaterFilterKind::None: break;
          }
          PrintRaterFilterSummary(dlg);
          return true;
        }
        case kIdOk:
          // The bounds are taken only here, so Cancel leaves them unchanged, while routes,
          // directions, counties and distresses are stored at the double-click.
          TakeRaterCrsBounds(ParseDouble(dlg.GetText(kRaterFilterMinimum, 9)),
                             ParseDouble(dlg.GetText(kRaterFilterMaximum, 9)));
          dlg.End(kIdOk);
          return true;
        case kIdCancel: dlg.End(kIdCancel); return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace kv
