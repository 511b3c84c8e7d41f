// The one text form of every distress column and its parse: what the cell
// editor shows and stores, what the export and the print write and what
// the import reads back.
#pragma once

#include "distress/services.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The shared field text between formatting, editing and parsing (at most
// 23 characters are typed into it).
extern std::string DistressFieldText;
inline constexpr size_t kDistressFieldTextLength = 23;

// The text of a column of a record; any other column gives "".
std::string DistressFieldTextOf(const DistressRecord& r, int column);
// The same into DistressFieldText for a record of DistressTable; the
// result is the pavement hint for a following parse of a Name (the
// record's Pavement for column 0, else -1).
int FormatDistressField(int column, int32_t record);

// What a parse changed.
struct DistressParseResult {
  bool changed = false;       // a field took a new value
  bool nameOrSeverity = false;  // the Name or the Severity changed
};
// Stores text into the column of r; an empty text changes nothing. The
// increment is added where the column takes one; a hint of 1..5 limits a
// Name to the types allowed on pavement class hint - 1.
DistressParseResult ParseDistressFieldInto(DistressRecord& r, int column, std::string_view text, double increment,
                                           int hint);
// DistressFieldText into a record of DistressTable; a Name or Severity
// changed while the line-scan window is open asks for a line-scan refresh.
int ParseDistressField(int column, int32_t record, double increment, int hint);
// Set by ParseDistressField, cleared by the cell edit when it starts.
extern int32_t DistressLinescanRefreshRequested;

}  // namespace kv
