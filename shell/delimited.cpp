#include "shell/delimited.h"

#include "platform/files.h"
#include "shell/db_messages.h"

namespace kv {

int32_t DbErrorLevel = 0;
std::string DbErrorText;
std::string DialogLine2;

std::string FieldToken;
int32_t DelimitedLineEnded = 0;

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

struct BufferSource {
  DelimitedBuffer& b;
  int Get() {
    if (b.pos >= b.data.size()) return b.readError ? kError : kEnd;
    return static_cast<unsigned char>(b.data[b.pos++]);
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

int ReadDelimitedField(DelimitedBuffer& buffer, char delimiter, int keepLeadingBlanks) {
  BufferSource src{buffer};
  return ReadField(src, delimiter, keepLeadingBlanks);
}

bool LoadDelimitedBuffer(const std::string& path, std::string& storage, DelimitedBuffer& buffer) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return false;
  storage.clear();
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) storage.append(chunk, n);
  bool error = std::ferror(f) != 0;
  std::fclose(f);
  buffer = DelimitedBuffer{storage, 0, error};
  return true;
}

}  // namespace kv
