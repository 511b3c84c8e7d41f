// The GPS point report: for the marked road-section records, every GPS fix
// recorded within each record's images (start and end included), in the
// order of the set's GPS table, as a line of comma-separated text: the
// record's district, county, road, direction letter and number of lanes,
// the two milepoints of the record at the fix and the fix's position.
//   header  "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n"
//   line    "%d,%d,%s,%c,%d," then "%8.3lf,%8.3lf,%+12.8lf,%+12.8lf",
//           "%8.3lf,%8.3lf,NA,NA" when the fix's position cannot be
//           interpolated, or "NA,NA,NA,NA" when the distance from the
//           record's start image to the fix cannot be found; a line feed.
// The milepoints are those of ComputeMilepointAtDistance (reference pair,
// then distance pair) at the distance from the start image. The distances
// are found walking along the image-distance table with the fixes, so the
// report takes time in proportion to the fixes, with the results that
// DistanceBetweenImages gives from the start image to each fix.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

inline constexpr const char* kGpsPointReportHeader = "Di,Co,Road,Dir,NL,MP,Mile,Lat,Lon\n";

// The lines of one record, whose set is current, appended to out: the
// number of lines.
int32_t AppendGpsPointReportLines(int32_t record, std::string& out);

// The report of the marked records (CurrentRecord to SelectionEndRecord)
// into GpsPointReportPath (shell/report_dialogs.h), written whole or not
// at all, each record's set made current (quietly) in turn, the position
// saved before and restored after, the progress shown per record. 1, said
// in a message, when the name is shorter than 2 characters ("ERROR. Invalid
// File Name for Report") or the file cannot be written ("ERROR. Cant open
// %s "); else 0. A record whose set cannot be made current has no lines.
int WriteGpsPointReport();

}  // namespace kv
