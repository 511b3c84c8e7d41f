// The text of every road-section field, in US or metric units, and the
// entry of a text back into the record. Lists, reports, exports, dialogs and
// imports all go through these two functions and the shared FieldText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr size_t kFieldTextCapacity = 64;

// FormatRecordField writes it, ParseRecordField reads it (and leaves the
// stored text in it for text fields).
extern std::string FieldText;

// Unit labels of the distress types: rows US and metric, columns length,
// area, count.
extern const std::array<std::array<const char*, 3>, 2> DistressUnitLabels;

// A text member never holds "!", the field delimiter of the road-section
// file: entry stores this character in its place.
inline constexpr char kDelimiterStandIn = '|';

// The text of field 0..999 of RoadSectionTable[record] in FieldText (empty
// for field numbers without a member). Returns 0.
int FormatRecordField(int field, int32_t record);

// Stores the text in FieldText into the field of RoadSectionTable[record].
// An empty text changes nothing; any other text marks the table changed,
// whether or not it was stored. A number field's text that holds no number
// of its kind (an exponent, an inner blank, a word, a value too large) sets
// FieldNotNumber (shell/partial_read.h); its leading digits are stored.
// Returns 0.
int ParseRecordField(int field, int32_t record);

// The shown value of a stored distress extent of measure kind 0 (length,
// inches), 1 (area, square inches) or 2 (count), in the current units.
double ShownExtent(int32_t stored, int kind);
// The stored extent of a value entered in the current units.
int32_t StoredExtent(double entered, int kind);

// The end of a "Start-Image" / "End-Image" entry for a record with a set:
// result is what DistanceBetweenImages(start, end) gave with the new image
// in place. 0 stores the image and takes the distance as "Svy"; 1 and 2
// show why nothing was stored.
void FinishImageEntry(int field, int32_t record, int32_t frame, int32_t start, int32_t end, int result);

}  // namespace kv
