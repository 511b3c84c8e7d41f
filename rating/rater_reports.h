// The rater's reports, their filters and the CRS upload file.
//
// Every report lists the loaded road sections that meet its own selection
// and the operator's filters (routes, directions, counties, distresses, a
// CRS range) in fixed columns into a report file of its own beside "tmp.tmp"
// of the data folder (ScratchFile, kept by the preview), each line
// ended by a carriage return alone, followed by a summary of the filters;
// the report preview window (rating/preview_window.h) then shows it. The
// upload file "<database>.UPL" holds one "!"-delimited line (CR LF) for
// every locked section, for the agency's road inventory.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

enum class RaterReport {
  Locked,
  Unlocked,
  Split,
  Surfaces,
  ChangedSurfaces,
  Crs,
  ModelCrs,
  ManualCrs,
  ManualCrsComments,
  Distress,
  PrtCriteria,
};

enum class RaterFilterKind { None, Routes, Directions, Counties, Distresses };

inline constexpr size_t kFilterRouteCapacity = 10;
inline constexpr size_t kFilterDirectionCapacity = 10;
inline constexpr size_t kFilterCountyCapacity = 50;

// The filters of the report being made; every report starts them empty.
// A CRS bound of 0 is not set.
struct RaterFilterSet {
  std::vector<std::string> routes;
  std::vector<std::string> directions;
  std::vector<int32_t> counties;
  std::string distresses;  // letters A to X, each once
  double crsMinimum = 0;
  double crsMaximum = 0;
  RaterFilterKind kind = RaterFilterKind::None;
};
extern RaterFilterSet RaterFilters;

// The five two-character distress codes of a record: the first five
// distresses A to X with a level flag, each its letter and lowest level.
std::array<std::string, 5> BuildRecordDistressCodes(int32_t record);
// The codes written one after the other (10 characters).
std::string RecordDistressCodeText(int32_t record);

// 1 when the record passes every filter that has entries and the CRS range.
int PassesRaterFilters(int32_t record);
// The summary of the filters as the report file ends with it.
std::string RaterFilterSummary();
// The distinct directions (upper case, at most 10) and county numbers (at
// most 50) of the loaded records, in order of first appearance.
std::vector<char> CollectFilterDirections();
std::vector<int32_t> CollectFilterCounties();
// The CRS bounds as the filter dialog's OK takes them: a negative minimum
// becomes 0, a negative maximum clears both; a minimum above a maximum that
// is set swaps them. A minimum alone filters from the minimum up.
void TakeRaterCrsBounds(double minimum, double maximum);

// The whole text of a report over the loaded records and RaterFilters.
std::string RaterReportText(RaterReport report);
// The report's title, its none-found text and its open-error message.
std::string RaterReportTitle(RaterReport report);
// "c:\filefrmt.tmp", which the locked and unlocked reports write beside.
inline constexpr const char* kRaterReportFormatFile = "c:\\filefrmt.tmp";
inline constexpr const char* kRaterReportFormat = "6 21 2 8 8 3 11 8 9 10 5";

// The course of every report: asks "Use Filters ?" (and the filters),
// writes the report file, sets the print title and opens the preview on it. 0 shown,
// 1 the report file could not be written, -1 cancelled.
int WriteRaterReport(RaterReport report);
int WriteLockedSectionsReport(int locked);
int WriteSplitSectionsReport();
int WriteSurfacesReport();
int WriteChangedSurfacesReport();
int WriteCrsReport();
int WriteModelCrsReport(int manual, int comments);
int WriteRaterDistressReport();
int WritePrtCriteriaReport();

// The upload file: its name from the database name ("roads.v2.sec" gives
// "roads.UPL"), empty when refused; one record's line with its CR LF.
std::string CrsUploadFileName(const std::string& databaseName);
std::string CrsUploadLine(int32_t record);
// Writes the upload file of the locked sections; 0 written, 1 refused.
int ExportCrsSummary();

// The report chooser ID_RATER_REPORTS (twelve buttons and Cancel) and the
// filter dialog ID_RATER_FILTERS.
inline constexpr int kRaterReportsFirstButton = 2950;  // the upload, then the reports in order
inline constexpr int kRaterFilterMinimum = 2970;
inline constexpr int kRaterFilterMaximum = 2971;
inline constexpr int kRaterFilterRoutes = 2972;
inline constexpr int kRaterFilterDirections = 2973;
inline constexpr int kRaterFilterCounties = 2974;
inline constexpr int kRaterFilterDistresses = 2975;
inline constexpr int kRaterFilterChoices = 2976;
inline constexpr int kRaterFilterSummaryList = 2977;
const DialogTemplate& RaterReportsTemplate();
bool RaterReportsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& RaterFiltersTemplate();
bool RaterFiltersDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Refills the filter dialog's summary list from RaterFilters.
void PrintRaterFilterSummary(Dialog& dlg);

}  // namespace kv
