// The folders and files of a set, and the helpers that every set-data
// loader shares.
#include "setdata/set_files.h"

#include "shell/batch_log.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/raw_layout.h"
#include "setdata/services.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <limits>

namespace kv {


// Builds the paths of a set's files and gives the loaders their shared ways of reading them. Text
// files are read whole into a pooled ReadBuffer, then cut into lines or tokens whose views point
// into that buffer. TokenReader loads and scans a file in Open, hands out tokens up to a fixed
// end, and reports in NoteUnread what the loader left, so that call comes last. RawFile serves
// fixed-size binary records, either by number or in sequence, and the Raw functions pick single
// fields out of such a record.
std::string SetFolder(int32_t set) {
  return WithTrailingSeparator(SetPath) + std::to_string(set) + "/";
}

// The base is copied because a string_view need not end in a zero byte, which %s relies on. Three
// digits is a minimum width: set 1234 gives ".1234".
std::string SetFilePath(int32_t set, std::string_view base) {
  return SetFolder(set) + Format("%s.%03d", std::string(base).c_str(), set);
}

std::string RawFilePath(int32_t set, std::string_view prefix, int32_t number) {
  return SetFolder(set) + Format("%s%04d.%03d", std::string(prefix).c_str(), number, set);
}

// Returns 0 on every path, so the result says nothing about whether the text was shown or logged.
int ReportSetDataProblem(std::string_view text) {
  if (BatchState != 0) {
    if (FILE* log = OpenFile(NativePath("c:\\batch.rep"), "aa")) {
      std::fwrite(text.data(), 1, text.size(), log);
      std::fputs(setdata::kLineEnd, log);
      std::fclose(log);
    }
    return 0;
  }
  ShowMessage(MainWindowHandle, text);
  return 0;
}

}  // namespace kv

namespace kv::setdata {

void Progress(std::string_view text) {
  if (SuppressProgress == 0) ShowProgress(text);
}

void EndProgress() {
  if (SuppressProgress == 0) CloseProgress();
}

namespace {

// The pool of ReadBuffer: a handful of buffers, each lent to one reader at a
// time; a reader that finds every buffer lent gets a new one.
struct BufferPool {
  // Holds only the buffers not lent out; a lent one belongs to its ReadBuffer as a raw pointer
  // until the destructor gives it back or deletes it.
  std::vector<std::unique_ptr<std::string>> free;
  ~BufferPool() = default;
};
BufferPool& Pool() {
  static BufferPool pool;
  return pool;
}

// True when the open file is a regular file.
bool IsRegular(FILE* f) {
  struct stat st;
  // Opening a directory for reading can succeed on POSIX systems, so the type is checked on the
  // open file before any size or content is used.
  return ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

ReadBuffer::ReadBuffer() {
  BufferPool& pool = Pool();
  if (pool.free.empty()) {
    text_ = new std::string;
  } else {
    text_ = pool.free.back().release();
    pool.free.pop_back();
  }
  text_->clear();
}

// At most 8 free buffers are kept, each of no more than 256 MB capacity; any other is deleted
// here, since nothing else owns it.
ReadBuffer::~ReadBuffer() {
  BufferPool& pool = Pool();
  // Buffers far larger than any set file are not kept.
  if (pool.free.size() < 8 && text_->capacity() <= (size_t(256) << 20)) pool.free.emplace_back(text_);
  else delete text_;
}

// Returns true for an empty regular file, with empty text; false, also with empty text, when the
// file cannot be opened, is not regular or fails while being read.
bool ReadBuffer::Load(const std::string& path) {
  std::string& text = *text_;
  text.clear();
  FILE* f = OpenFile(path, "ra");
  if (!f) return false;
  bool ok = IsRegular(f);
  if (ok) {
    struct stat st;
    size_t expected = ::fstat(::fileno(f), &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
    // The size is a hint: a file that grows or shrinks while it is read
    // gives what was read.
    size_t have = 0;
    // The spare byte lets the first read fall short at the end of the file: 10000 bytes get a
    // 10001-byte buffer, fread gives 10000, and the loop ends without doubling the buffer.
    text.resize(std::max<size_t>(expected + 1, 4096));
    for (;;) {
      const size_t n = std::fread(text.data() + have, 1, text.size() - have, f);
      have += n;
      if (have < text.size()) break;
      text.resize(text.size() * 2);
    }
    // A short read means either the end of the file or an error; only ferror tells them apart.
    ok = !std::ferror(f);
    text.resize(have);
  }
  std::fclose(f);
  if (!ok) text.clear();
  return ok;
}

// CR, LF and CR LF each end one line, so two LFs in a row give an empty line. A last line without
// a line end is still returned, and a line end at the very end of the text adds no empty line.
bool LineScanner::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  const char* begin = text_.data() + pos_;
  const char* end = text_.data() + text_.size();
  const char* p = begin;
  while (p < end && *p != '\r' && *p != '\n') ++p;
  line = std::string_view(begin, size_t(p - begin));
  if (p < end) {
    const bool cr = *p == '\r';
    ++p;
    if (cr && p < end && *p == '\n') ++p;
  }
  pos_ = size_t(p - text_.data());
  return true;
}

// The longest line of a set file read in tokens: far above any its writers write.
constexpr size_t kLongestSetFileLine = 4096;

// Scan runs after a failed load too: the text is then empty, so the positions are reset and the
// first Next returns false.
bool TokenReader::Open(const std::string& path) {
  path_ = path;
  const bool ok = buffer_.Load(path);
  read_ = ok;
  if (!ok) {
    if (const std::string why = ReadRefusalReason(path); !why.empty()) TellRefusedFile(path, why);
  }
  Scan();
  return ok;
}

// With read_ false, NoteUnread stays silent, because this text did not come from the file at
// path_.
void TokenReader::SetText(std::string text) {
  buffer_.storage() = std::move(text);
  read_ = false;
  Scan();
}

// end_ is where tokens stop: at the first damage found, otherwise at the start of the tail that
// DelimitedTailStart finds. Next never goes past it.
void TokenReader::Scan() {
  text_ = buffer_.text();
  pos_ = taken_ = 0;
  notNumber_ = false;
  const TokenTextDamage damage = FindTokenTextDamage(text_, kLongestSetFileLine);
  damage_ = damage ? damage.reason : nullptr;
  end_ = damage ? damage.at : DelimitedTailStart(text_);
}

void TokenReader::NoteUnread(bool full, bool emptyRefused) {
  if (!read_) return;  // not there, or refused when it was opened
  size_t left = taken_;
  while (left < end_ && static_cast<unsigned char>(text_[left]) <= ' ') ++left;
  if (left < end_ || damage_) {
    // A record cut by a damaged line is said with the damage.
    const bool atDamage = damage_ && !notNumber_ && !full;
    const char* why = full ? kTableFullReason : notNumber_ ? kNotNumberValue : atDamage ? damage_ : kCutShortValues;
    NoteReadInPart(path_, full ? 0 : LineOfOffset(text_, (atDamage ? end_ : left) + 1), why);
  } else if (emptyRefused && std::all_of(text_.begin(), text_.end(), [](char c) { return (unsigned char)c <= ' '; })) {
    TellRefusedFile(path_, kEmptyFileReason);
  } else {
    ForgetReadInPart(path_);
    ForgetRefusal(path_);
  }
}

namespace {
// 0x1A, the old DOS end-of-file mark, counts as a blank, so it never becomes a token of its own.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\x1a';
}
}  // namespace

bool TokenReader::Next(std::string_view& token) {
  while (pos_ < end_ && IsSpace(text_[pos_])) ++pos_;
  if (pos_ >= end_) return false;
  size_t end = pos_;
  while (end < end_ && !IsSpace(text_[end])) ++end;
  token = std::string_view(text_).substr(pos_, end - pos_);
  pos_ = end;
  return true;
}

// False has two causes: no token was left, which leaves notNumber_ as it was, or the token was not
// an integer, which sets it for NoteUnread. A refused token has still been consumed.
bool TokenReader::Int(int32_t& out) {
  std::string_view t;
  if (!Next(t)) return false;
  notNumber_ = !IsIntegerField(t, true) || !ParseIntToken(t, out);
  return !notNumber_;
}

bool TokenReader::Real(double& out) {
  std::string_view t;
  if (!Next(t)) return false;
  notNumber_ = !ParseRealToken(t, out);
  return !notNumber_;
}

// The skipped tokens are not checked to be numbers; false means the text ran out first.
bool TokenReader::Skip(int n) {
  std::string_view t;
  for (int i = 0; i < n; ++i)
    if (!Next(t)) return false;
  return true;
}

// "12.9" gives 12 and "-3.7" gives -3. "3000000000" fails the fast parse and is then held at
// 2147483647; the limits are tested before the cast because casting a double outside int32 is
// undefined.
bool ParseIntToken(std::string_view token, int32_t& out) {
  if (ParseInt32Fast(token, out)) return true;
  double d;
  if (!TryParseDouble(token, d) || !std::isfinite(d)) return false;
  // A real where an integer was written: its whole part, within int32.
  if (d >= 2147483647.0) out = std::numeric_limits<int32_t>::max();
  else if (d <= -2147483648.0) out = std::numeric_limits<int32_t>::min();
  else out = int32_t(d);
  return true;
}

// Takes whole numbers only and leaves out untouched on failure.
bool ParseInt32Fast(std::string_view token, int32_t& out) {
  const char* p = token.data();
  const char* end = p + token.size();
  if (p < end && *p == '+') ++p;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  if (p == end) return false;
  int64_t v = 0;
  for (; p < end; ++p) {
    // Characters below '0' wrap round to huge unsigned values, so the single test against 9
    // refuses them as well.
    const unsigned d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
    if (d > 9) return false;
    v = v * 10 + int64_t(d);
    if (v > int64_t(1) << 31) return false;  // beyond every int32, whatever the sign
  }
  if (negative) v = -v;
  // The loop lets 2147483648 through because its negative is a valid int32; without the minus sign
  // it is refused here.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = int32_t(v);
  return true;
}

bool ParseRealToken(std::string_view token, double& out) {
  return TryParseDouble(token, out) && std::isfinite(out);
}

// The lines are copies, since the buffer goes back to the pool on return and views into it would
// dangle.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  ReadBuffer buffer;
  lines.clear();
  if (!buffer.Load(path)) return false;
  const std::string_view text = buffer.text();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return true;
}

// Stops after max tokens and ignores the rest of the line, so a result equal to max does not prove
// the line ended there.
size_t SplitTokensInto(std::string_view line, std::string_view* out, size_t max) {
  size_t count = 0;
  const char* p = line.data();
  const char* end = p + line.size();
  while (count < max) {
    while (p < end && IsSpace(*p)) ++p;
    if (p >= end) break;
    const char* start = p;
    while (p < end && !IsSpace(*p)) ++p;
    out[count++] = std::string_view(start, size_t(p - start));
  }
  return count;
}

// The views point into the caller's line, which must outlive them.
std::vector<std::string_view> SplitTokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsSpace(line[at])) ++at;
    if (at >= line.size()) break;
    size_t end = at;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

RawFile::~RawFile() { Close(); }

// Closes any file already open, then measures the size by seeking to the end; the seek back to the
// start is what makes ReadNext begin with the first record.
bool RawFile::Open(const std::string& path, int32_t recordBytes) {
  Close();
  recordBytes_ = recordBytes;
  file_ = OpenFile(path, "ra");
  if (!file_ || !IsRegular(file_) || std::fseek(file_, 0, SEEK_END) != 0) {
    Close();
    TellRecordFileRead(path, false, 0, size_t(std::max(recordBytes, 0)), false);
    return false;
  }
  long end = std::ftell(file_);
  size_ = end < 0 ? 0 : int64_t(end);
  TellRecordFileRead(path, true, size_, size_t(std::max(recordBytes, 0)), false);
  std::fseek(file_, 0, SEEK_SET);
  chunkPos_ = chunkLen_ = 0;
  sequentialEnd_ = false;
  return true;
}

// Records count from 0: with 512-byte records, record 3 starts at byte 1536. This moves the file
// position from which ReadNext fills its next chunk, so the two should not be mixed within one
// pass.
bool RawFile::ReadAt(int64_t record, std::vector<uint8_t>& buffer) {
  if (!file_ || recordBytes_ <= 0 || record < 0) return false;
  buffer.resize(size_t(recordBytes_));
  if (std::fseek(file_, long(record * recordBytes_), SEEK_SET) != 0) return false;
  return std::fread(buffer.data(), 1, buffer.size(), file_) == buffer.size();
}

// A record may straddle two chunks: with 3000-byte records and 1 MB chunks, the 350th takes 1576
// bytes from the first chunk and 1424 from the second. An incomplete record at the end gives
// false.
bool RawFile::ReadNext(std::vector<uint8_t>& buffer) {
  if (!file_ || recordBytes_ <= 0) return false;
  buffer.resize(size_t(recordBytes_));
  size_t need = buffer.size(), got = 0;
  while (got < need) {
    if (chunkPos_ >= chunkLen_) {
      if (sequentialEnd_) return false;
      // Chunks of up to 1 MB, no larger than the file needs.
      if (chunk_.empty())
        chunk_.resize(size_t(std::clamp<int64_t>(size_, int64_t(recordBytes_), int64_t(1) << 20)));
      chunkLen_ = std::fread(chunk_.data(), 1, chunk_.size(), file_);
      chunkPos_ = 0;
      // A short chunk is the last one; its bytes are still served before the next refill returns
      // false.
      if (chunkLen_ < chunk_.size()) sequentialEnd_ = true;
      if (chunkLen_ == 0) return false;
    }
    size_t n = std::min(need - got, chunkLen_ - chunkPos_);
    std::memcpy(buffer.data() + got, chunk_.data() + chunkPos_, n);
    got += n;
    chunkPos_ += n;
  }
  return true;
}

void RawFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  chunkPos_ = chunkLen_ = 0;
  sequentialEnd_ = false;
}

// Gives -1 when the file cannot be opened, measured or is not regular, which keeps it distinct
// from 0 for an empty file.
int64_t FileSizeOf(const std::string& path) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return -1;
  int64_t size = -1;
  if (IsRegular(f) && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

void RemoveSetFile(const std::string& path) { RemoveFile(FindPathNoCase(path)); }

// 0 also stands for a layout without an image field or a record too short to hold it.
int32_t RawImage(const std::vector<uint8_t>& record) {
  int32_t at = RawImageStart();
  if (at < 0 || size_t(at) + 4 > record.size()) return 0;
  return le::GetI32(record.data(), size_t(at));
}

int32_t RawSpeedByte(const std::vector<uint8_t>& record) {
  int32_t at = RawSpeedStart();
  if (at < 0 || size_t(at) + 1 > record.size()) return 0;
  // The byte is signed: 200 reads as -56.
  return int32_t(int8_t(record[size_t(at)]));
}

int32_t RawKeyWord(const std::vector<uint8_t>& record) {
  int32_t at = RawKeyBitsStart();
  if (at < 0 || size_t(at) + 4 > record.size()) return 0;
  return le::GetI32(record.data(), size_t(at));
}

// 0 means the layout cannot be used. The four-byte image field must fit: in 512-byte records a
// start of 508 passes and 509 does not. The sum is made in 64 bits so that it cannot overflow.
int32_t UsableRecordBytes() {
  int32_t bytes = RawRecordBytes();
  if (bytes <= 0 || RawImageStart() < 0 || int64_t(RawImageStart()) + 4 > bytes) return 0;
  return bytes;
}

}  // namespace kv::setdata
