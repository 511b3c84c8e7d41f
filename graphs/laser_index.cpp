/*
 * Reads and writes the text indexes that tell where images lie in raw laser files, and reads the
 * records of those files. An index is parsed into a LaserIndexTable, FindLaserIndexEntry picks the
 * entry from which to start reading for an image, and LaserRawReader can then seek and deliver
 * fixed-size records from a block buffer. LaserIndexWriter works the other way, gathering a
 * summary line and index lines per raw file and committing both texts in Finish.
 */
#include "graphs/laser_index.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "roaddb/timecode.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <memory>

namespace kv {

namespace {

struct LaserIndexFileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using LaserIndexFile = std::unique_ptr<FILE, LaserIndexFileCloser>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next whole number of text at p, as the C library reads "%ld".
bool NextNumber(const char*& p, const char* end, int64_t& v) {
  while (p < end && IsBlank(*p)) ++p;
  if (p >= end) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  uint64_t u = 0;
  // from_chars skips no blanks and accepts no plus sign, which is why both are handled above. A
  // number too large for int64_t counts as unreadable and ends the parse.
  const auto r = std::from_chars(p, end, u);
  if (r.ec != std::errc() || u > uint64_t(INT64_MAX)) return false;
  p = r.ptr;
  v = negative ? -int64_t(u) : int64_t(u);
  return true;
}

}  // namespace

std::string LaserRawPath(int32_t set, const char* prefix, int32_t number) { return RawFilePath(set, prefix, number); }

// The first two numbers and the one at positionField are kept: with 4 fields and position 3, "0
// 100 7 4096" gives 0, 100 and 4096. fields may be at most 5, the size of v, and positionField
// must be below that. An incomplete last entry is dropped.
void ParseLaserIndexText(const std::string& text, int fields, int positionField, const char* fullWarning,
                         LaserIndexTable& table) {
  table.entries.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    int64_t v[5] = {0, 0, 0, 0, 0};
    bool whole = true;
    for (int f = 0; f < fields && whole; ++f) whole = NextNumber(p, end, v[f]);
    if (!whole) break;
    if (table.Count() >= kLaserIndexCapacity) {
      ShowMessage(MainWindowHandle, fullWarning, "");
      break;
    }
    table.entries.push_back({int32_t(v[0]), int32_t(v[1]), v[positionField]});
  }
}

bool LoadLaserIndexFile(const std::string& path, int fields, int positionField, const char* fullWarning,
                        LaserIndexTable& table) {
  // Emptied before reading, so a failed load does not leave the entries of another file behind.
  table.entries.clear();
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  ParseLaserIndexText(text, fields, positionField, fullWarning, table);
  return true;
}

// Expects images in ascending order and returns the entry before the first one that reaches the
// image: with 100, 200 and 300, image 250 gives 200, and image 200 gives 100. Fewer than two
// entries give an empty one.
LaserIndexEntry FindLaserIndexEntry(const LaserIndexTable& table, int32_t image) {
  const int32_t n = table.Count();
  if (n < 2) return {};
  for (int32_t i = 1; i < n; ++i)
    if (table.entries[size_t(i)].image >= image) return table.entries[size_t(i - 1)];
  // Past the last entry the image lies after it: reading from the start of
  // file 0 would never reach the later files.
  return table.entries[size_t(n - 1)];
}

// With recordsPerRead 0 the buffer takes as many whole records as fit in 65536 bytes, at least
// one: 655 for records of 100 bytes. recordBytes must not be 0.
LaserRawReader::LaserRawReader(size_t recordBytes, size_t recordsPerRead)
    : recordBytes_(recordBytes),
      buf_(recordBytes * (recordsPerRead > 0 ? recordsPerRead : std::max<size_t>(1, (size_t(1) << 16) / recordBytes))) {}

LaserRawReader::~LaserRawReader() {
  if (file_) std::fclose(static_cast<FILE*>(file_));
}

bool LaserRawReader::Open(const std::string& path) {
  if (file_) std::fclose(static_cast<FILE*>(file_));
  file_ = OpenFile(path, "rb");
  have_ = at_ = 0;
  blockStart_ = filePos_ = 0;
  short_ = false;
  return file_ != nullptr;
}

bool LaserRawReader::Seek(int64_t offset) {
  if (!file_ || offset < 0) return false;
  const int64_t into = offset - blockStart_;
  // A target on a record boundary of the current block needs no file access: with 100-byte
  // records, a block at 1000 and 10 records held, offset 1300 selects record 3. Offset 1350 is off
  // the boundary and goes to fseeko.
  if (into >= 0 && into % int64_t(recordBytes_) == 0 && into / int64_t(recordBytes_) <= int64_t(have_)) {
    at_ = size_t(into / int64_t(recordBytes_));
    if (at_ < have_) short_ = false;
    return true;
  }
  have_ = at_ = 0;
  short_ = false;
  if (fseeko(static_cast<FILE*>(file_), off_t(offset), SEEK_SET) != 0) return false;
  blockStart_ = filePos_ = offset;
  return true;
}

const uint8_t* LaserRawReader::Next() {
  if (!file_) return nullptr;
  if (at_ >= have_) {
    blockStart_ = filePos_;
    const size_t got = std::fread(buf_.data(), 1, buf_.size(), static_cast<FILE*>(file_));
    filePos_ += int64_t(got);
    have_ = got / recordBytes_;
    at_ = 0;
    short_ = got % recordBytes_ != 0;
    if (have_ == 0) return nullptr;
  }
  // Points into the buffer, so a record must be used or copied before a later call reads the next
  // block over it.
  return buf_.data() + recordBytes_ * at_++;
}

struct LaserIndexWriter::Files {
  Files(const std::string& listPath, const std::string& indexPath) : list(listPath), index(indexPath) {}
  SafeFileWriter list, index;
};

// Both flags are taken at the start, so that Finish closes the status window only if it was not
// open before this job.
LaserIndexWriter::LaserIndexWriter(int32_t set, const std::string& listPath, const std::string& indexPath,
                                   const char* statusFormat)
    : files_(std::make_unique<Files>(listPath, indexPath)),
      set_(set),
      statusFormat_(statusFormat),
      quiet_(QuietSetLoad == 1),
      statusWasOpen_(StatusWindowOpen == 1) {}

// Defined here, where Files is a complete type, as its unique_ptr needs that to delete it.
LaserIndexWriter::~LaserIndexWriter() = default;

bool LaserIndexWriter::ListOk() const { return files_->list.ok(); }
bool LaserIndexWriter::IndexOk() const { return files_->index.ok(); }

// The threshold rises in steps of 1800 until it reaches the image: from 1800, image 4000 takes it
// to 5400.
void LaserIndexWriter::ShowProgressAt(int32_t image) {
  while (image > statusThreshold_) statusThreshold_ += 1800;
  FormatTimeCode(image);
  ShowProgress(Format(statusFormat_, int(set_), TimeCodeText.c_str()));
}

// The caller fills lines for one raw file before this call; they are cleared so that the next file
// starts empty.
void LaserIndexWriter::FileDone(const LaserRawFileSummary& f) {
  files_->list.Print("%d %ld %ld %ld\r\n", f.file, long(f.records), long(f.firstImage), long(f.lastImage));
  files_->index.Write(lines);
  lines.clear();
}

bool LaserIndexWriter::Finish() {
  // If the list cannot be committed, the index is not committed either.
  const bool written = files_->list.Commit() && files_->index.Commit();
  if (!quiet_ && !statusWasOpen_) CloseProgress();
  return written;
}

// Gives -1 if the file cannot be opened or searched, which keeps failure apart from an empty
// file's 0.
int64_t LaserFileSize(const std::string& path) {
  LaserIndexFile in(OpenFile(path, "rb"));
  if (!in) return -1;
  if (fseeko(in.get(), 0, SEEK_END) != 0) return -1;
  return int64_t(ftello(in.get()));
}

}  // namespace kv
