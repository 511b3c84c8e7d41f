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
#include <functional>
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
struct LaserRawFileSummary {
  int32_t file = 0;
  int64_t records = 0;
  int32_t firstImage = 0, lastImage = 0;
};

// Walks the raw files 0, 1, 2 ... of a set in order, whole records of
// recordBytes each, until the 11th missing number; image gives a record's
// image. onRecord sees each record, onFile each file after its records.
// Returns the numbers of the files found.
int32_t ScanLaserRawFiles(int32_t set, const char* prefix, size_t recordBytes,
                          const std::function<int32_t(const uint8_t*)>& image,
                          const std::function<void(const LaserScanRecord&, int32_t image)>& onRecord,
                          const std::function<void(const LaserRawFileSummary&)>& onFile);

// The size of a file in bytes, -1 when it cannot be opened.
int64_t LaserFileSize(const std::string& path);

}  // namespace kv
