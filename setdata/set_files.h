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
  std::string text_;
  size_t pos_ = 0;
};

// The lines of a text file (LF, CR LF or a lone CR), each split into tokens.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
std::vector<std::string_view> SplitTokens(std::string_view line);
bool ParseIntToken(std::string_view token, int32_t& out);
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

// Size of a file in bytes, -1 when it cannot be opened.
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
