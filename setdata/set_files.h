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
  // False when the file cannot be read; one that is there but is refused
  // (a folder, a pipe, a device or a link to one) is said, with its name
  // and why, once.
  bool Open(const std::string& path);
  void SetText(std::string text);
  // False at the end of the text, and from the first line on that holds
  // what no set file holds (see FindTokenTextDamage).
  bool Next(std::string_view& token);
  bool Int(int32_t& out);  // an integer token (a fraction is cut; no exponent)
  bool Real(double& out);
  bool Skip(int n);
  // What lies before here was taken as values: a loader calls it before
  // each record it reads.
  void Taken() { taken_ = pos_; }
  // At the end of a load from Open: when text is left after the last
  // Taken (a line that holds what no set file holds, a value that is not a
  // number of its kind, a record cut short at the end), the file is noted
  // read in part at the line where it starts; full, the load stopped with
  // its table full. emptyRefused: an empty file is said to be refused.
  void NoteUnread(bool full = false, bool emptyRefused = false);

 private:
  void Scan();

  ReadBuffer buffer_;
  std::string_view text_;
  std::string path_;
  size_t pos_ = 0;
  size_t end_ = 0;    // where the values end: the end of the text or its first damaged line
  size_t taken_ = 0;
  const char* damage_ = nullptr;  // why end_ is before the end
  bool notNumber_ = false;        // the last Int or Real found no number of its kind
  bool read_ = false;             // the text is a file's, read whole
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
