// The two text outputs of the distress results: the report of densities
// above 100 percent in the distress blocks of the marked road-section
// records (a step of the database analysis, printed and then deleted), and
// the detailed distress file, one delimited line per rated feature of each
// road-section record of a range.
#pragma once

#include "distress/field_export.h"
#include "distress/services.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

// --- Densities above 100 percent.

// The report's lines for records first..last (limited to the table): one
// per density above 100, by record, type and severity, each ended by a
// carriage return alone.
std::string DistressDensityLines(int32_t first, int32_t last);
// "density.tmp" in the data folder: the name the report's own print file is
// made beside (PrintAnalysisReport); a file of this name is left alone.
std::string DistressDensityReportPath();
// The printed title of the report over records first..last (0-based).
std::string DistressDensityTitle(int32_t first, int32_t last);
// ReportDistressDensitiesOver100 (services.h) writes, prints and deletes it.

// --- The detailed distress file.

// The images a feature covers: StartImDis..EndImDis when StartImDis is set,
// else its start and end image.
void DistressFeatureImages(const DistressRecord& d, int32_t& first, int32_t& last);
// Whether a feature belongs to the road-section record from image
// recordStart to recordEnd (it ends at or after the start and starts before
// the end), and the image its distance is measured to: the later of its
// clipped start and its clipped end.
bool DistressFeatureInRecord(const DistressRecord& d, int32_t recordStart, int32_t recordEnd, int32_t& position);

// The heading line and one data line (lineNumber from 1) with their line
// ends; the data line reads the image-distance table of the current set.
std::string DetailedDistressHeading(const DistressLineFormat& f);
std::string DetailedDistressLine(int32_t record, const DistressRecord& d, int32_t position, int lineNumber,
                                 const DistressLineFormat& f);

// The lines of records DetailRangeFirst..DetailRangeLast, each set selected
// as it is met (a set that cannot be loaded is logged, its records passed
// over); the distress table of each set is sorted by start image in memory.
std::string DetailedDistressText(const DistressLineFormat& f);

// Writes the file chosen in "SAVE DISTRESS REPORT(.TXT)" over records
// DetailRangeFirst..DetailRangeLast with the export parameters: 0, or 1
// when no file was chosen.
int CreateDetailedDistressFile();

// The main window's command: the marked distress fields checked, the data
// windows closed, the parameters dialog in its road-section mode (Cancel
// ends the command), then the file over every set read again.
inline constexpr int kDetailedDistressFileCommand = 40184;
int DetailedDistressFileCommand(WindowHandle owner);

}  // namespace kv
