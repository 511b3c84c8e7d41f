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
#include <type_traits>

namespace kv {

inline constexpr size_t kFieldTokenLimit = 1000;
// The largest table file a loader reads when its table sets no bound of its
// own: far above what any of the tables' writers write for a full table.
inline constexpr int64_t kLargestTableFileBytes = int64_t(256) << 20;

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
// 1 while ReadDelimitedLines hands on a line that holds what is not part of
// the line format (see there): the loader must not take it as a record.
extern int32_t DelimitedLineDamaged;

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

// What ScanDelimitedLine found in the raw bytes of one line.
struct DelimitedLineScan {
  bool damaged = false;     // a byte that no line of a table file holds
  bool terminated = false;  // a line end (not the end of the data) closes it
  int fields = -1;          // of a damaged line: delimiters less one, as ReadDelimitedLines counts
  size_t next = 0;          // just past the line end that closes it
};
// Where the data ends but for an end-of-file mark (26) after its last
// character above the blank, and the blanks, line ends and control bytes
// after that mark: those are no damage.
size_t DelimitedTailStart(std::string_view data);
// The line that starts at buffer.pos: a byte below 32 other than a tab, a
// carriage return or a line feed before tail (NUL, 26 ...) damages it.
DelimitedLineScan ScanDelimitedLine(const DelimitedBuffer& buffer, char delimiter, size_t tail);

// Of delimited text read field by field (an import of exported columns):
// whether the line that starts at buffer.pos is damaged as
// ScanDelimitedLine finds, or, when its lines end in a delimiter
// (closedByDelimiter), holds text after its last delimiter (a line of text
// without one too). Such a line gives no value.
bool DelimitedImportLineDamaged(const DelimitedBuffer& buffer, char delimiter, size_t tail, bool closedByDelimiter);

// The one reader of the lines of a table file, in the loaders' line
// pattern: onField(n) after each field read, n counted from -1 at the text
// before the first delimiter (FieldToken holds it); onLine(count,
// terminated) at the end of each line that had a field, with the number of
// fields after the first delimiter and whether a line end (not the end of
// the data) closed it. onLine returning false stops the walk. Returns
// kFieldReadError after a read error, else kFieldAtEnd (also when stopped).
//
// A line is read whole or handed on damaged (DelimitedLineDamaged 1 while
// onLine runs, its fields not handed on): a line holding a byte that is not
// part of the format (NUL, 26 before the end of the data, other control
// bytes), a line of text without a delimiter, and a line with text after
// its last delimiter (two lines run together). Nothing of a line is ever
// skipped without onLine hearing of it; only empty and blank lines are.
//
// An onField that takes the field's text as well (onField(n, text)) is
// handed a plain field (characters above the blank up to the delimiter)
// straight from the buffer, without FieldToken; the text of any other field
// is FieldToken's.
template <class OnField, class OnLine>
int ReadDelimitedLines(DelimitedBuffer& buffer, char delimiter, OnField&& onField, OnLine&& onLine) {
  constexpr bool kTakesText = std::is_invocable_v<OnField&, int, std::string_view>;
  DelimitedLineEnded = 1;  // an empty line at the start is passed over as well
  DelimitedLineDamaged = 0;
  const size_t tail = DelimitedTailStart(buffer.data);
  const char* const data = buffer.data.data();
  const size_t size = buffer.data.size();
  int counter = -1;
  auto damagedLine = [&](int count, bool terminated) {
    DelimitedLineDamaged = 1;
    const bool go = onLine(count, terminated);
    DelimitedLineDamaged = 0;
    return go;
  };
  for (;;) {
    if (DelimitedLineEnded == 1 && buffer.pos < tail) {
      const DelimitedLineScan scan = ScanDelimitedLine(buffer, delimiter, tail);
      if (scan.damaged) {
        buffer.pos = scan.next;
        if (!damagedLine(scan.fields, scan.terminated)) return kFieldAtEnd;
        if (!scan.terminated) return buffer.readError ? kFieldReadError : kFieldAtEnd;
        continue;
      }
    }
    if constexpr (kTakesText) {
      size_t end = buffer.pos;
      while (end < size && static_cast<unsigned char>(data[end]) > ' ' && data[end] != delimiter) ++end;
      if (end < size && data[end] == delimiter && end - buffer.pos <= kFieldTokenLimit) {
        onField(counter, std::string_view(data + buffer.pos, end - buffer.pos));
        buffer.pos = end + 1;
        ++counter;
        DelimitedLineEnded = 0;
        continue;
      }
    }
    const int code = ReadDelimitedField(buffer, delimiter, 0);
    if (code == kFieldAtDelimiter) {
      if constexpr (kTakesText)
        onField(counter, std::string_view(FieldToken));
      else
        onField(counter);
      ++counter;
      DelimitedLineEnded = 0;
      continue;
    }
    if (code == kFieldReadError) return kFieldReadError;
    const bool atEnd = code == kFieldAtEnd;
    if (DelimitedLineEnded == 0) {
      // Text after the last delimiter belongs to no field of the line.
      const bool go = FieldToken.empty() ? onLine(counter, !atEnd) : damagedLine(counter, !atEnd);
      if (!go) return kFieldAtEnd;
      counter = -1;
      DelimitedLineEnded = 1;
    } else if (!FieldToken.empty()) {
      // A line of text without a single delimiter.
      if (!damagedLine(-1, !atEnd)) return kFieldAtEnd;
    }
    if (atEnd) return kFieldAtEnd;
  }
}

// Reads a whole file into a buffer; false when it cannot be opened, or is
// no regular file of at most maxBytes (LastReadRefusal says which). A read
// error part way keeps what was read and marks the buffer.
bool LoadDelimitedBuffer(const std::string& path, std::string& storage, DelimitedBuffer& buffer,
                         int64_t maxBytes = kLargestTableFileBytes);

}  // namespace kv
