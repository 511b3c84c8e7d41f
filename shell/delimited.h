// The delimited-field reader that every text-table loader uses.
//
// A file is read one field at a time: ReadDelimitedField leaves the text of
// the field in FieldToken and says how the field ended. The loaders follow
// one line pattern (see DelimitedLineEnded): fields are counted from -1 at
// the text before the first delimiter, and a carriage return or line feed
// ends a line only when a field was read since the last line end, so CR LF
// pairs and empty lines are skipped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kv {

inline constexpr size_t kFieldTokenLimit = 1000;

// How a field ended.
enum : int {
  kFieldAtDelimiter = 0,
  kFieldAtCarriageReturn = 1,
  kFieldAtLineFeed = 2,
  kFieldAtEnd = 3,  // end of the file or Ctrl-Z (26)
  kFieldReadError = -1,
};

extern std::string FieldToken;     // the last field read, at most 1000 characters
extern int32_t DelimitedLineEnded; // 1 after a line end was taken, 0 after a field

// A whole file held in memory, read like an open file.
struct DelimitedBuffer {
  std::string_view data;
  size_t pos = 0;
  bool readError = false;  // the file could not be read to its end: -1 there
};

// Reads one field. Leading and trailing blanks are dropped (kept leading
// blanks with keepLeadingBlanks), other characters of code 32 or below are
// skipped, interior blanks are kept. A field longer than 1000 characters
// keeps its first 999 and, in the last place, the last character read.
int ReadDelimitedField(FILE* file, char delimiter, int keepLeadingBlanks);
int ReadDelimitedField(DelimitedBuffer& buffer, char delimiter, int keepLeadingBlanks);

// A small value of a table file, written as the value + 48: the low byte
// of the number read less 48 (figured in 64 bits, so any number will do).
inline uint8_t SmallFieldByte(int32_t read) { return uint8_t(uint64_t(int64_t(read) - 48) & 0xFF); }

// Walks the lines of a buffer in the loaders' one line pattern: onField(n)
// after each field read, n counted from -1 at the text before the first
// delimiter (FieldToken holds it); onLine(count, terminated) at the end of
// each line that had a field, with the number of fields after the first
// delimiter and whether a line end (not the end of the data) closed it.
// onLine returning false stops the walk. Returns kFieldReadError after a
// read error, else kFieldAtEnd (also when stopped).
template <class OnField, class OnLine>
int ReadDelimitedLines(DelimitedBuffer& buffer, char delimiter, OnField&& onField, OnLine&& onLine) {
  DelimitedLineEnded = 1;  // an empty line at the start is passed over as well
  int counter = -1;
  for (;;) {
    const int code = ReadDelimitedField(buffer, delimiter, 0);
    if (code == kFieldAtDelimiter) {
      onField(counter);
      ++counter;
      DelimitedLineEnded = 0;
      continue;
    }
    if (code == kFieldReadError) return kFieldReadError;
    const bool atEnd = code == kFieldAtEnd;
    if (DelimitedLineEnded == 0) {
      if (!onLine(counter, !atEnd)) return kFieldAtEnd;
      counter = -1;
      DelimitedLineEnded = 1;
    }
    if (atEnd) return kFieldAtEnd;
  }
}

// Reads a whole file into a buffer; false when it cannot be opened. A read
// error part way keeps what was read and marks the buffer.
bool LoadDelimitedBuffer(const std::string& path, std::string& storage, DelimitedBuffer& buffer);

}  // namespace kv
