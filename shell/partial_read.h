// Files that a table loader read only in part, and what a save of them keeps.
//
// A loader that stops early or passes over what it cannot read (a line of
// another field count, a field that must be a number and is not, more lines
// than the table holds) notes the file here; the error log and the status
// lines of the main window and of the control panel say which file and
// line, also where the loader itself
// shows nothing (a set change), once for the same fault of a file. The save
// that next replaces that file first keeps the file as it is on disk, whole
// and unchanged, beside it as "<name>.unread" ("<name>.unread2", ... when a
// copy of other contents is there already; no copy is ever replaced), says
// so the same way, and then writes the table as usual: the file keeps its
// format for every reader, and no line the program could not read is lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The loaders' message for a line with a field that must be a number and is
// not; the line stops the load as a line of another field count does.
inline constexpr char kNotNumberError[] = "ERROR. A data field that must be a number is not one in this file";
// The loaders' message for a line that holds what is not part of the line
// format (see ReadDelimitedLines); such a line is read as one of another
// field count is.
inline constexpr char kDamagedLineError[] = "ERROR. A data line holds characters that are not part of this file";
// What an import of delimited text says of a line that holds what is not
// part of the line format: kDamagedLineError and the line (1 the first).
inline std::string DamagedLineText(int32_t line) {
  return std::string(kDamagedLineError) + ". Line:" + std::to_string(line);
}
// What it says of a line with a number field that holds no number.
inline std::string NotNumberLineText(int32_t line) {
  return std::string(kNotNumberError) + ". Line:" + std::to_string(line);
}
// What a loader says of a line it does not take: a line that holds what is
// not part of the line format is said as such whatever its delimiters
// counted (NULs after the last line end make a line of none), then a field
// count not of the format (countText), then a number field with no number.
inline std::string RefusedLineText(bool damaged, bool countAccepted, std::string countText) {
  if (damaged) return kDamagedLineError;
  if (!countAccepted) return countText;
  return kNotNumberError;
}
// The reasons NoteReadInPart gives.
inline constexpr char kUnreadableLine[] = "cannot be read; the lines from it on are not loaded";
inline constexpr char kPassedOverLine[] = "cannot be read and is passed over";
inline constexpr char kTableFullReason[] = "the table is full; the lines that did not fit are not loaded";

// A load of path starts: what an earlier load of it noted is forgotten.
void ForgetReadInPart(const std::string& path);
// The load of path left out line (1 the first; 0 or less: the lines from
// where the table was full) for the reason given ("cannot be read" ...).
void NoteReadInPart(const std::string& path, int32_t line, std::string_view reason);
// A file that is there was not read at all, for the reason given ("it is
// not a regular file ..."): the error log and the status lines say so,
// naming the file.
void TellUnreadableFile(const std::string& path, std::string_view why);
// The 1-based line of bytes that holds offset (a reader's position just past
// the character that ended a line counts for that line).
int32_t LineOfOffset(std::string_view bytes, size_t offset);
bool WasReadInPart(const std::string& path);
// What the error log was told of path's partial read ("" when it was read
// whole), for a window that opens after the load.
std::string ReadInPartText(const std::string& path);
// Before a save replaces path: when it was read in part, keeps the file
// whole beside it (see above). False when that copy could not be written:
// the save must then leave the file as it is.
bool KeepUnreadOriginal(const std::string& path);
// The copy that the last KeepUnreadOriginal wrote ("" when it wrote none).
const std::string& LastUnreadCopy();

// A field stored as an integer: empty, or an integer as the writers write
// one, an optional sign and digits ("12", "-3", "+7") whose value an int32
// holds, a fraction of zeros after it or not ("4.0", "4.00": that very
// integer). An exponent, an inner blank or a fraction that is not whole is
// not one ("1.018e3", "10 18", "1.5"), nor is "abc": the leading digits
// would be stored and written back in place of the value. fractionCut
// takes any decimal fraction ("240.500000"), for a field where the van
// writes one and the loader keeps its whole part.
bool IsIntegerField(std::string_view text, bool fractionCut = false);
// A field stored as a double: empty, or a finite decimal number in any
// form a number is read in ("240.500000", "1e3"); "abc", "12x" and "nan"
// are not.
bool IsRealField(std::string_view text);
// A field that must hold a number stored as a float: a real field whose
// value a float holds (a larger one would be written back as "inf").
bool IsFloatField(std::string_view text);

// Each field looked at once, for a loader that stores what it checks:
// whether the text is such a field (IsIntegerField, IsRealField,
// IsFloatField), and in value what ParseInt32 or ParseDouble read of it,
// whatever the answer.
bool ReadIntegerFieldOfAnyForm(std::string_view text, int32_t& value, bool fractionCut);
[[gnu::always_inline]] inline bool ReadIntegerField(std::string_view text, int32_t& value, bool fractionCut = false) {
  // Most fields are empty or a few digits alone, read here at once.
  if (text.empty()) {
    value = 0;
    return true;
  }
  if (text.size() <= 9) {
    uint32_t v = 0;
    for (const char c : text) {
      const uint32_t digit = uint32_t(static_cast<unsigned char>(c)) - uint32_t('0');
      if (digit > 9) return ReadIntegerFieldOfAnyForm(text, value, fractionCut);
      v = v * 10 + digit;
    }
    value = int32_t(v);
    return true;
  }
  return ReadIntegerFieldOfAnyForm(text, value, fractionCut);
}
bool ReadRealField(std::string_view text, double& value);
bool ReadFloatField(std::string_view text, double& value);

// The number of a table field's typed or imported text as ParseInt32 and
// ParseDouble read it (the leading digits of "1.018e3"), setting
// FieldNotNumber when the text, the blanks around it trimmed, is no
// integer (IsIntegerField) or no float (IsFloatField).
int32_t NumberFieldInt32(std::string_view text);
double NumberFieldDouble(std::string_view text);
// Set by NumberFieldInt32 and NumberFieldDouble, never cleared by them:
// the import of a table's fields clears it before each field and stops at
// the line of a field that set it.
extern bool FieldNotNumber;

}  // namespace kv
