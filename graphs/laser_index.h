// What the three profile lasers (vertical clearance, drop-off, macrotexture)
// share: their numbered raw files in the set folder, the text index that
// ties image numbers to places in those files and its lookup, and the scan
// of the raw files that builds it.
//
// An index line holds the image, the raw file number, the record index in
// that file and the record's byte offset (the macrotexture index adds the
// profile number); the list file holds one line per raw file found (number,
// record count, first and last image). Both are written with CR LF and read
// whatever their line ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

inline constexpr int32_t kLaserIndexCapacity = 10000;
// A scan of the raw files ends at the 11th missing file number.
inline constexpr int32_t kLaserRawMissLimit = 11;

struct LaserIndexEntry {
  int32_t image = 0;
  int32_t file = 0;
  // The record index (vertical clearance) or byte offset (drop-off,
  // macrotexture) to start reading from.
  int64_t position = 0;
};

struct LaserIndexTable {
  std::vector<LaserIndexEntry> entries;
  int32_t Count() const { return int32_t(entries.size()); }
};

// A raw file of a laser: "<prefix><number, four digits>.<set, three digits>"
// in the set folder.
std::string LaserRawPath(int32_t set, const char* prefix, int32_t number);

// Reads the lines of an index text: groups of `fields` whole numbers
// (4 or 5) until one does not give them all; keeps the image, the file
// number and field positionField. The entry after the 10000th shows
// fullWarning (empty caption) and ends the read. Returns false when the
// file cannot be opened (the table is then empty).
bool LoadLaserIndexFile(const std::string& path, int fields, int positionField, const char* fullWarning,
                        LaserIndexTable& table);
// The same over text already read.
void ParseLaserIndexText(const std::string& text, int fields, int positionField, const char* fullWarning,
                         LaserIndexTable& table);

// The entry to start reading from for an image: the one before the first
// entry, from the second on, whose image is at least the image, or the last
// entry when none is; file 0 at its start with fewer than two entries.
LaserIndexEntry FindLaserIndexEntry(const LaserIndexTable& table, int32_t image);

// One record of a scan: its file, its index in the file, its byte offset
// and its bytes.
struct LaserScanRecord {
  int32_t file = 0;
  int64_t index = 0;
  int64_t offset = 0;
  const uint8_t* bytes = nullptr;
};
// Reads whole records of a raw file in blocks.
class LaserRawReader {
 public:
  // recordsPerRead: records read at a time (0: 64 KiB of them).
  explicit LaserRawReader(size_t recordBytes, size_t recordsPerRead = 0);
  ~LaserRawReader();
  LaserRawReader(const LaserRawReader&) = delete;
  LaserRawReader& operator=(const LaserRawReader&) = delete;
  // Opens a file (closing the last one); false when it cannot be opened.
  bool Open(const std::string& path);
  // Goes to a byte offset of the open file (inside the block last read:
  // without reading again); false when it cannot.
  bool Seek(int64_t offset);
  // The next whole record, or null at the end of the file or a short read
  // (Short() tells which).
  const uint8_t* Next();
  bool Short() const { return short_; }

 private:
  size_t recordBytes_;
  std::vector<uint8_t> buf_;
  size_t have_ = 0, at_ = 0;
  int64_t blockStart_ = 0;  // file offset of buf_[0]
  int64_t filePos_ = 0;     // where the file stands
  bool short_ = false;
  void* file_ = nullptr;
};

struct LaserRawFileSummary {
  int32_t file = 0;
  int64_t records = 0;
  int32_t firstImage = 0, lastImage = 0;
};

// Walks the raw files 0, 1, 2 ... of a set in order, whole records of
// recordBytes each, until the 11th missing number; image(bytes) gives a
// record's image. onRecord(record, image) sees each record, onFile(summary)
// each file after its records. Returns the number of files found.
template <class Image, class OnRecord, class OnFile>
int32_t ScanLaserRawFiles(int32_t set, const char* prefix, size_t recordBytes, Image image, OnRecord onRecord,
                          OnFile onFile) {
  int32_t found = 0;
  LaserRawReader reader(recordBytes);
  for (int32_t number = 0, misses = 0; misses < kLaserRawMissLimit; ++number) {
    if (!reader.Open(LaserRawPath(set, prefix, number))) {
      ++misses;
      continue;
    }
    ++found;
    LaserRawFileSummary summary;
    summary.file = number;
    LaserScanRecord rec;
    rec.file = number;
    while (const uint8_t* bytes = reader.Next()) {
      rec.bytes = bytes;
      const int32_t img = image(bytes);
      if (rec.index == 0) summary.firstImage = img;
      summary.lastImage = img;
      onRecord(rec, img);
      ++rec.index;
      rec.offset += int64_t(recordBytes);
    }
    summary.records = rec.index;
    onFile(summary);
  }
  return found;
}

// The list and index files of a laser while they are written from its raw
// files (through temporary files: the old ones stay until both are whole),
// with a progress line of statusFormat (set, image as a time code) in the
// status window unless the set loads quietly.
class LaserIndexWriter {
 public:
  LaserIndexWriter(int32_t set, const std::string& listPath, const std::string& indexPath, const char* statusFormat);
  ~LaserIndexWriter();
  // False when the list (listOk) or the index file cannot be created.
  bool ListOk() const;
  bool IndexOk() const;
  // The index lines of the raw file being scanned.
  std::string lines;
  void Progress(int32_t image) {
    if (!quiet_ && image > statusThreshold_) ShowProgressAt(image);
  }
  // After each raw file: its list line and its index lines.
  void FileDone(const LaserRawFileSummary& f);
  // Both files written in full; the status window closed when this opened it.
  bool Finish();

 private:
  void ShowProgressAt(int32_t image);
  struct Files;
  std::unique_ptr<Files> files_;
  int32_t set_;
  const char* statusFormat_;
  bool quiet_, statusWasOpen_;
  int64_t statusThreshold_ = 0;
};

// Scans the raw files into the writer: indexLine(record, image, lines)
// appends the index lines a record makes. True when both files were written.
template <class Image, class IndexLine>
bool WriteLaserIndexFiles(LaserIndexWriter& w, int32_t set, const char* prefix, size_t recordBytes, Image image,
                          IndexLine indexLine) {
  ScanLaserRawFiles(
      set, prefix, recordBytes, image,
      [&](const LaserScanRecord& r, int32_t img) {
        indexLine(r, img, w.lines);
        w.Progress(img);
      },
      [&](const LaserRawFileSummary& f) { w.FileDone(f); });
  return w.Finish();
}

// The size of a file in bytes, -1 when it cannot be opened.
int64_t LaserFileSize(const std::string& path);

}  // namespace kv
