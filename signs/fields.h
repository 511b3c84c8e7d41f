// The 84 fields of a sign record as the signs list numbers them (0..83):
// their titles and column widths, the list cell of each, the field text
// that edit, find, export and print use (FormatSignField) and the storing
// of an edited or imported text (ParseSignField). Fields 43-64 are values
// of the road-section record that holds the sign's StartImage.
//
// Units follow MetricUnits: lengths in feet or metres (x 0.304801),
// distances along the road in miles or kilometres (x 1.60935); edited
// texts go back with 3.28083 feet per metre and 0.62137 miles per
// kilometre. Dates show as MM/DD/YYYY over the year byte + 1970.
#pragma once

#include "signs/records.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kSignFields = 84;         // fields 0..83
inline constexpr int kSignFieldSlots = 100;    // titles and widths 0..99
inline constexpr size_t kSignCaptionChars = 24;

// Column titles; 84..99 hold their own numbers. InitSignFieldCaptions puts
// the built-in titles back.
extern std::array<std::string, kSignFieldSlots> SignFieldCaptions;
void InitSignFieldCaptions();
std::string DefaultSignFieldCaption(int field);

// What FormatSignField writes and ParseSignField reads.
extern std::string SignFieldText;
// Added to a parsed number by ParseSignField (a cell edit's step).
extern double SignEditIncrement;

// The value list (SignAttribute) of an attribute field, -1 for another field.
int SignFieldAttribute(int field);
// The byte a record holds in a one-byte field: the value index of an
// attribute field, the width or height (7, 8); 0 for another field.
uint8_t SignAttributeByte(const SignRecord& r, int field);
// Whether a field has a column in the list (65-70, 77 and 78 have none).
bool SignFieldHasColumn(int field);
// Whether ParseSignField stores into the field.
bool SignFieldEditable(int field);

// The value index of a text in an attribute's list: the first name that
// contains the text ignoring case; -1 when none does.
int SignValueIndexOf(int attribute, const std::string& text);
// The name of a value index of an attribute; "" outside 0..19.
const std::string& SignValueName(int attribute, int index);

// Empties SignFieldText and writes the field text of the field. Returns 0.
int FormatSignField(int field, const SignRecord& record);
// Stores SignFieldText into the field (nothing for an empty text, a field
// that is not editable or a number above 83). Changes neither Mode nor the
// window's unsaved flag.
void ParseSignField(int field, SignRecord& record);

// The width limits of the list, written back into SignColumnWidths: Name
// and Code at most 20, MUTCD at most 7, the images and positions at least
// 12. Drawing a line calls it.
void EnforceSignColumnWidths();
// The title of a field with its unit suffix, as the title line shows it
// (fields 43-64 take the road-section captions).
std::string SignListTitle(int field);
// The cell of a field on a record line, w = SignColumnWidths[field] wide;
// roadRecord is FindRoadSectionOfImage's answer for the record (-1 leaves
// fields 43-64 blank). Empty for a field without a column.
std::string SignListCell(int field, const SignRecord& record, int32_t roadRecord);
// The title cell, right-aligned in the column's width.
std::string SignListTitleCell(int field);
// The texts of one line of the list, as drawing it lays them out: the
// width limits are enforced first; row 0 is the title line, any other row
// the record's line (its road section looked up once). Entry f is field f's
// cell (empty for a hidden field or one without a column), entry 84 the
// line's closing cell of 10 blanks.
std::array<std::string, kSignFields + 1> SignListRowCells(int row, const SignRecord& record);

}  // namespace kv
