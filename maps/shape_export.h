// The arc shape file of the marked road-section records for a geographic
// information system: each record cut into segments of a fixed length along
// the road, one two-vertex arc per segment from its start to its end
// position, with the record's road and the segment's milepoint range as its
// attribute "Descr". The segments are first written as a text file beside
// the shape file (one line each, "%+12.7lf,%+12.7lf,%+12.7lf,%+12.7lf,%s
// %.3lf-%.3lf\n": start latitude, start longitude, end latitude, end
// longitude in degrees, road, milepoints from and to), which is then
// converted with shapelib. Problems go to the error log, and any problem
// keeps the shape file from being written: the text file stays.
//
// The files are written whole or not at all: the text file through
// SafeFileWriter, the shape files (".shp", ".shx", ".dbf" and the code page
// ".cpg" holding "1252", and the ".prj" naming the WGS 84 geographic
// reference, names in lower case after the chosen stem) made in memory and
// each put in place the same way.
#pragma once

#include "maps/services.h"
#include "platform/files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The geographic reference of the shape files written, as GIS programs
// read it from a ".prj": WGS 84 degrees. A layer without one is taken as this.
inline constexpr std::string_view kWgs84Reference =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// The segment length in feet, 500 when the program starts.
extern double ShapeFileInterval;

// Main window command 40270 "Create Shape File": asks before exporting a
// single record, then for the interval (ID_ENTER_FEET); an entry above 0
// becomes the interval, and with an interval of 5 feet or more the error log
// is started, the save dialog names the files and the marked records are
// exported; the log's warning follows.
int CreateShapeFileCommand();

// The segments of the records first..last (each record's set made current
// when it is not) written into out, which is committed, and when no problem
// was logged converted into the shape file: 0 converted, 1 the text file
// not written, 2 problems logged (the text file stays), 3 the conversion
// failed.
int WriteRecordSegmentFiles(int32_t first, int32_t last, SafeFileWriter& out, const std::string& shapePath);
// The segment lines of one record (the current set made its own) appended
// to text; problems counts the lines written into the error log. 1 when the
// export must stop (the record's start image has no position), else 0.
int AppendRecordSegments(int32_t record, int32_t stepInches, std::string& text, int32_t& problems);

// The text file converted into the shape file: 0, or 1 when the text file
// cannot be read, 2 when the shape file cannot be made, 3 the attribute
// table, 4 its field (each said on standard output).
int ConvertTextToShapeFile(const std::string& textPath, const std::string& shapePath);
// The next line of text from pos (without its line feed; a carriage return
// before it dropped): 1 with the line, 0 at the end. A last line without a
// line feed is a line too.
int ReadTextLine(std::string_view text, size_t& pos, std::string_view& line);
// The text from pos up to the next comma or the line's end into field;
// returns the position after the comma (or the line's end).
size_t NextCommaField(std::string_view line, size_t pos, std::string_view& field);

}  // namespace kv
