#include "shell/delimited.h"

#include "platform/files.h"
#include "shell/db_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

int32_t DbErrorLevel = 0;
std::string DbErrorText;
std::string DialogLine2;

std::string FieldToken;
int32_t DelimitedLineEnded = 0;
int32_t DelimitedLineDamaged = 0;

namespace {

constexpr int kEnd = -2;
constexpr int kError = -3;

struct FileSource {
  FILE* f;
  int Get() {
    int c = std::getc(f);
    if (c == EOF) return std::ferror(f) ? kError : kEnd;
    return c;
  }
};

template <class Source>
int ReadField(Source& src, char delimiter, int keepLeadingBlanks) {
  std::string& token = FieldToken;
  token.clear();
  if (token.capacity() < kFieldTokenLimit + 1) token.reserve(kFieldTokenLimit + 1);
  size_t pendingBlanks = 0;
  bool blanksCount = keepLeadingBlanks != 0;
  const int delim = static_cast<unsigned char>(delimiter);
  for (;;) {
    int c = src.Get();
    if (c == kEnd) return kFieldAtEnd;
    if (c == kError) return kFieldReadError;
    if (c == '\n') return kFieldAtLineFeed;
    if (c == '\r') return kFieldAtCarriageReturn;
    if (c == 26) return kFieldAtEnd;
    if (c == delim) return kFieldAtDelimiter;
    if (c == ' ') {
      if (blanksCount) ++pendingBlanks;
      continue;
    }
    if (c < 32) continue;
    if (token.size() >= kFieldTokenLimit) {
      token.back() = char(c);  // the last place takes the last character read
    } else {
      while (pendingBlanks > 0 && token.size() < kFieldTokenLimit - 1) {
        token.push_back(' ');
        --pendingBlanks;
      }
      token.push_back(char(c));
    }
    pendingBlanks = 0;
    blanksCount = true;
  }
}

}  // namespace

int ReadDelimitedField(FILE* file, char delimiter, int keepLeadingBlanks) {
  FileSource src{file};
  return ReadField(src, delimiter, keepLeadingBlanks);
}

// The same reading over bytes in memory, taken a run at a time: a run of
// characters above the blank (none of them the delimiter) is stored whole,
// and the characters that end or break a run go through the rules above.
int ReadDelimitedField(DelimitedBuffer& buffer, char delimiter, int keepLeadingBlanks) {
  std::string& token = FieldToken;
  token.clear();
  if (token.capacity() < kFieldTokenLimit + 1) token.reserve(kFieldTokenLimit + 1);
  size_t pendingBlanks = 0;
  bool blanksCount = keepLeadingBlanks != 0;
  const unsigned char delim = static_cast<unsigned char>(delimiter);
  const char* const data = buffer.data.data();
  const size_t size = buffer.data.size();
  size_t pos = buffer.pos;
  for (;;) {
    const size_t runStart = pos;
    while (pos < size) {
      const unsigned char c = static_cast<unsigned char>(data[pos]);
      if (c <= ' ' || c == delim) break;
      ++pos;
    }
    if (pos > runStart) {
      const size_t run = pos - runStart;
      if (token.size() >= kFieldTokenLimit) {
        token.back() = data[pos - 1];  // the last place takes the last character read
      } else {
        while (pendingBlanks > 0 && token.size() < kFieldTokenLimit - 1) {
          token.push_back(' ');
          --pendingBlanks;
        }
        const size_t room = kFieldTokenLimit - token.size();
        token.append(data + runStart, std::min(run, room));
        if (run > room) token.back() = data[pos - 1];
      }
      pendingBlanks = 0;
      blanksCount = true;
    }
    if (pos >= size) {
      buffer.pos = pos;
      return buffer.readError ? kFieldReadError : kFieldAtEnd;
    }
    const unsigned char c = static_cast<unsigned char>(data[pos++]);
    buffer.pos = pos;
    if (c == '\n') return kFieldAtLineFeed;
    if (c == '\r') return kFieldAtCarriageReturn;
    if (c == 26) return kFieldAtEnd;
    if (c == delim) return kFieldAtDelimiter;
    if (c == ' ' && blanksCount) ++pendingBlanks;
    // Any other character of code 32 or below is skipped.
  }
}

size_t DelimitedTailStart(std::string_view data) {
  size_t k = data.size();
  while (k > 0 && static_cast<unsigned char>(data[k - 1]) <= ' ') --k;
  const size_t mark = data.find('\x1A', k);
  return mark == std::string_view::npos ? data.size() : mark;
}

DelimitedLineScan ScanDelimitedLine(const DelimitedBuffer& buffer, char delimiter, size_t tail) {
  DelimitedLineScan scan;
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(buffer.data.data());
  const size_t size = buffer.data.size();
  size_t i = buffer.pos;
  // Only the bytes below the blank matter: the line end, a tab, or damage.
  // Eight bytes at a time are passed over while none of them is below the
  // blank (a byte of 128 or more never counts as one).
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  for (;; ++i) {
    for (uint64_t word; i + 8 <= size; i += 8) {
      std::memcpy(&word, data + i, 8);
      if (((word - kOnes * uint64_t(' ')) & ~word & (kOnes * 0x80)) != 0) break;
    }
    while (i < size && data[i] >= ' ') ++i;
    if (i >= size || data[i] == '\n' || data[i] == '\r') break;
    if (data[i] != '\t' && i < tail) scan.damaged = true;
  }
  scan.terminated = i < size;
  scan.next = scan.terminated ? i + 1 : i;
  if (scan.damaged) {
    const unsigned char delim = static_cast<unsigned char>(delimiter);
    for (size_t k = buffer.pos; k < i; ++k)
      if (data[k] == delim) ++scan.fields;
  }
  return scan;
}

bool DelimitedImportLineDamaged(const DelimitedBuffer& buffer, char delimiter, size_t tail, bool closedByDelimiter) {
  const DelimitedLineScan scan = ScanDelimitedLine(buffer, delimiter, tail);
  if (scan.damaged) return true;
  if (!closedByDelimiter) return false;
  const size_t end = scan.terminated ? scan.next - 1 : scan.next;
  const std::string_view line = buffer.data.substr(buffer.pos, end - buffer.pos);
  const size_t last = line.rfind(delimiter);
  for (size_t k = last == std::string_view::npos ? 0 : last + 1; k < line.size(); ++k)
    if (static_cast<unsigned char>(line[k]) > ' ') return true;
  return false;
}

bool LoadDelimitedBuffer(const std::string& path, std::string& storage, DelimitedBuffer& buffer, int64_t maxBytes) {
  int64_t size = 0;
  const int fd = OpenRegularFileAt(FindPathNoCase(path), maxBytes, &size);
  if (fd < 0) return false;
  // The bytes are read straight into the storage, which keeps its size
  // between loads when the caller reuses it (no growth, no fresh pages);
  // only its first `have` bytes belong to this file.
  const size_t expected = size > 0 ? size_t(size) : 0;
  if (storage.size() < expected + 1) storage.resize(std::max(expected + 1, size_t(65536)));
  size_t have = 0;
  bool error = false;
  for (;;) {
    const ssize_t n = ::read(fd, storage.data() + have, storage.size() - have);
    if (n > 0) {
      have += size_t(n);
      if (int64_t(have) > maxBytes) {  // it grew past its bound while read
        ::close(fd);
        return false;
      }
      if (have == storage.size()) storage.resize(storage.size() * 2);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = true;
      break;
    }
  }
  ::close(fd);
  buffer = DelimitedBuffer{std::string_view(storage.data(), have), 0, error};
  return true;
}

}  // namespace kv
