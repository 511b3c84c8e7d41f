// Helpers shared by the set-data loaders: progress lines, text tokens and
// raw profile files. Internal to setdata/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setdata {

// Progress lines of the loaders, unless SuppressProgress is set.
void Progress(std::string_view text);
void EndProgress();

// A read buffer lent from a small pool that keeps its capacity between
// loads: the set files of one selection are read into memory that is
// already mapped, so that loading costs little more than the bytes read.
class ReadBuffer {
 public:
  ReadBuffer();
  ~ReadBuffer();
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  // Reads the whole file (found whatever the case of its name); false when
  // it cannot be opened or read, or is not a regular file.
  bool Load(const std::string& path);
  std::string_view text() const { return *text_; }
  std::string& storage() { return *text_; }

 private:
  std::string* text_;
};

// The lines of a text (LF, CR LF or a lone CR), one after another.
class LineScanner {
 public:
  explicit LineScanner(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line);  // false at the end of the text

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The first tokens of a line (blank-separated) into out; returns how many
// were found, at most max (later tokens are not looked for).
size_t SplitTokensInto(std::string_view line, std::string_view* out, size_t max);

// The blank- and line-end-separated tokens of a text file. Tokens are views
// into the text read, so no token can overrun a buffer; a caller that keeps
// a token keeps a bounded copy.
class TokenReader {
 public:
  bool Open(const std::string& path);  // false when the file cannot be read
  void SetText(std::string text);
  bool Next(std::string_view& token);  // false at the end of the text
  bool Int(int32_t& out);              // an integer token (a real is truncated)
  bool Real(double& out);
  bool Skip(int n);

 private:
  ReadBuffer buffer_;
  std::string_view text_;
  size_t pos_ = 0;
};

// The lines of a text file (LF, CR LF or a lone CR), each split into tokens.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
std::vector<std::string_view> SplitTokens(std::string_view line);
bool ParseIntToken(std::string_view token, int32_t& out);
// The same as TryParseInt32 (an optional "+", an optional "-", decimal
// digits, within int32), for the long number columns of the set files.
bool ParseInt32Fast(std::string_view token, int32_t& out);
bool ParseRealToken(std::string_view token, double& out);

// A raw sensor file opened for reading records of the current layout.
class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  bool Open(const std::string& path, int32_t recordBytes);
  bool IsOpen() const { return file_ != nullptr; }
  int64_t Size() const { return size_; }
  int64_t Records() const { return recordBytes_ > 0 ? size_ / recordBytes_ : 0; }
  // Reads the record at a record position into the buffer; false at a
  // failed seek or short read.
  bool ReadAt(int64_t record, std::vector<uint8_t>& buffer);
  // Sequential reading from the start: the next record, false at the end.
  bool ReadNext(std::vector<uint8_t>& buffer);
  void Close();

 private:
  FILE* file_ = nullptr;
  int64_t size_ = 0;
  int32_t recordBytes_ = 0;
  std::vector<uint8_t> chunk_;
  size_t chunkPos_ = 0;
  size_t chunkLen_ = 0;
  bool sequentialEnd_ = false;
};

// Size of a file in bytes, -1 when it cannot be opened or is not a regular
// file (a folder named like a raw file is no raw file).
int64_t FileSizeOf(const std::string& path);
// Removes a file whatever the case of its name.
void RemoveSetFile(const std::string& path);

// The image number and the other fields of a raw record of the current
// layout (RawFileFormat); 0 when the layout does not hold the field.
int32_t RawImage(const std::vector<uint8_t>& record);
int32_t RawSpeedByte(const std::vector<uint8_t>& record);
int32_t RawKeyWord(const std::vector<uint8_t>& record);
// The record size of the current layout, 0 when it cannot hold an image number.
int32_t UsableRecordBytes();

// Line end of the text files that the survey machines write.
inline constexpr const char* kLineEnd = "\r\n";

}  // namespace kv::setdata
