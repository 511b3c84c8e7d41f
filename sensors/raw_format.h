// The layout of a raw sensor record (RawFileFormat) and the readers of the
// van's raw files: the sensor records of every layout (standard, 56-byte
// Dunmark, user-described) and the 16-byte gyro records.
//
// The part that the options file keeps (the user-layout flag, the ten rows
// of size, start and prefix, the bytes per record) is RawFileLayout of
// sensors/settings.h; this record holds the offsets that only
// LoadSetVanOptions sets. The accessors below name the fields of both.
#pragma once

#include "platform/large_buffer.h"
#include "sensors/settings.h"
#include "setdata/raw_layout.h"

#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int32_t WingLwpStart = 12;
inline constexpr int32_t WingRwpStart = 14;
inline constexpr int32_t kDunmarkRecordBytes = 56;
inline constexpr const char* kSensorPrefix = "PRFT";  // file-name prefix of the sensor records
inline constexpr const char* kGyroPrefix = "GYRO";    // and of the gyro records

// True when a record of the current layout holds an int32 at offset.
bool RawLayoutHolds(int32_t offset, int32_t width);

// The standard layout of a van record: RecordBytes, ProfileOffset and the
// key offsets from the blocks present, image at 8, rut lasers at 2, 4, 6.
void ApplyStandardRawLayout(int32_t wingLasers, int32_t profileInRecord, int32_t keyflags);
// The 56-byte Dunmark layout.
void ApplyDunmarkRawLayout();

// Every field that the raw file format dialog shows back to its standard
// value: no user layout, the plain 12-byte record, all prefixes "PRFT".
void RestoreStandardRawFileFormat();
// The standard value of one row (size, start, prefix "PRFT").
RawFileRow StandardRawLayoutRow(RawLayoutRow row);
inline constexpr int32_t kStandardRecordBytes = 12;
// Leaves a user-described layout for the van's own layouts: UserLayout 0,
// HeaderBytes and HeaderStart 0, every prefix "PRFT"; the other sizes and
// starts stay (the next LoadSetVanOptions sets the layout of the set).
void LeaveUserRawLayout();

// Range in inches of a laser count of the standard layouts: the left,
// right and centre lasers, and the wing lasers.
inline double LaserCountInches(int32_t count) { return (2048 - count) * 0.0019685 + 11.811; }
double WingLaserCountInches(int32_t count);
// The profile sample of a pair of profile words, in thousandths of a foot.
double ProfileWordsSample(int32_t first, int32_t second);

// The lasers of a record, in the order of LaserInchPerBit.
enum RawLaser : int { kLaserLwp = 0, kLaserRwp = 1, kLaserCen = 2, kLaserWingLwp = 3, kLaserWingRwp = 4 };

// One sensor record read through the current layout. A field that the
// layout does not carry stays 0 (its has-flag tells which are present).
struct RawSensorRecord {
  int32_t image = 0;
  int8_t profileLwp = 0, profileRwp = 0;  // int8 samples; readers treat values outside -99..99 as 0
  bool hasProfileWords = false;
  std::array<int32_t, 4> profileWords{};  // left first, left second, right first, right second
  bool hasWingLasers = false;
  std::array<int32_t, 5> laser{};    // counts by RawLaser (uint16 in the standard layouts, int32 in Dunmark)
  std::array<int32_t, 3> texture{};  // counts at the texture starts (left, right, centre)
  bool hasKeys = false;
  int32_t speed = 0;    // the first byte of the key field, signed
  int32_t keyBits = 0;  // the int32 at KeyBitsOffset (standard layouts: the whole key field)
  int32_t keyByte = 0;  // standard layouts: the last byte of the key field
};
// Decodes the record at p (RecordBytes bytes) by the current layout.
RawSensorRecord DecodeRawSensorRecord(const uint8_t* p);
// Its image alone (DecodeRawSensorRecord(p).image, without the rest).
int32_t DecodeRawSensorImage(const uint8_t* p);

// The 16-byte record of a gyro file: thousandths of a degree.
struct GyroRawRecord {
  int32_t image = 0;
  int32_t heading = 0;
  int32_t pitch = 0;
  int32_t roll = 0;
};
inline constexpr int32_t kGyroRawRecordBytes = 16;
GyroRawRecord DecodeGyroRawRecord(const uint8_t* p);
void EncodeGyroRawRecord(const GyroRawRecord& r, uint8_t* p);

// A raw file's bytes and its decoded records, in memory for large buffers.
using RawFileBytes = std::vector<uint8_t, LargeBufferAllocator<uint8_t>>;
using RawSensorRecords = std::vector<RawSensorRecord, LargeBufferAllocator<RawSensorRecord>>;

// The bytes of a raw file as read from disk, shared by every reader of the
// file while a RawFileReadScope lives, with its records decoded once.
struct RawFileBuffer {
  RawFileBytes bytes;
  // The records decoded by the layout named in decodedBy (empty: not yet).
  mutable RawSensorRecords decoded;
  mutable std::vector<int32_t> decodedBy;
  // Decodings by layouts that were left, kept with the buffer, so that a
  // walk still reading one on another thread never reads freed memory.
  mutable std::vector<RawSensorRecords> retired;
};

// A raw file read whole. Sensor files of a user layout begin with
// HeaderBytes of header, whose float64 at byte 2 is the distance per record
// in feet; the records follow the header.
struct RawFileData {
  std::shared_ptr<const RawFileBuffer> buffer;
  size_t headerBytes = 0;
  int32_t recordBytes = 0;
  double headerFeetPerSample = 0.0;  // 0 unless the header holds it
  const RawFileBytes& Bytes() const;
  int64_t Records() const {
    const size_t size = Bytes().size();
    return recordBytes > 0 && size > headerBytes ? int64_t((size - headerBytes) / size_t(recordBytes)) : 0;
  }
  const uint8_t* Record(int64_t i) const {
    return Bytes().data() + headerBytes + size_t(i) * size_t(recordBytes);
  }
  // Every record decoded by the current layout (DecodeRawSensorRecord of
  // each). The decoding is done once per file read and layout, so that the
  // computations of one raw file share it.
  const RawSensorRecords& Decoded() const;
};
// While a RawFileReadScope lives, every raw sensor or gyro file is read from
// disk once: the readers below hand each later reader of the same path the
// bytes (or the failure) of the first read. The driver opens one around the
// computations of each raw file, so that all of them walk the same bytes.
// Scopes nest; the bytes are dropped when the outermost one ends, and a
// scope holds the last twelve files read at most, or the fewer the
// outermost scope asks for (a walk that names its files one after the
// other needs only the last one or two, and keeps no more memory than that).
class RawFileReadScope {
 public:
  explicit RawFileReadScope(size_t files = 12);
  ~RawFileReadScope();
  RawFileReadScope(const RawFileReadScope&) = delete;
  RawFileReadScope& operator=(const RawFileReadScope&) = delete;
};
// The raw and gyro files read from disk so far (for tests and the benchmark).
extern int64_t RawFileDiskReads;

// Starts reading raw file "number" of the set under each of the prefixes on
// a kept thread, its records decoded by the current layout, while the
// caller goes on; the next RawFileReadScope that reads one of these files
// takes the bytes from there instead of the disk, when the file on disk is
// still the one that was read (same file, size and times). What was read
// ahead before stays for one more call, then goes. Without `decode` only
// the bytes are read (when the layout the file will be read by is not yet
// in force).
// With `decoded`, each file whose records were decoded is handed to it
// right after, on the core that read it (the prefix the file was read
// under, its bytes with their records, how many): work that reads the
// records is done there while they are still in that core's cache.
using RawFileDecodedAhead = std::function<void(const std::string& prefix,
                                               const std::shared_ptr<const RawFileBuffer>& buffer, int64_t records)>;
void ReadRawSensorFileAhead(int32_t set, const std::vector<std::string>& prefixes, int32_t number,
                            bool decode = true, RawFileDecodedAhead decoded = {});
// Waits for the files read ahead and lets them go.
void DropRawFilesReadAhead();

// Reads raw file "number" of the set under the prefix, in records of the
// current layout: 0 read, 1 missing, 2 read error (or no usable layout).
int ReadRawSensorFile(int32_t set, std::string_view prefix, int32_t number, RawFileData& out);
// The first and last record of the file and how many it holds, as
// ReadRawSensorFile gives them (the same outcome), without the records
// between: for a search that needs only where each file begins and ends.
// A plain file's two records are read from disk alone; any other file is
// read whole.
struct RawFileEnds {
  int64_t records = 0;
  std::vector<uint8_t> first, last;  // RecordBytes each, when there are records
};
int ReadRawSensorFileEnds(int32_t set, std::string_view prefix, int32_t number, RawFileEnds& out);
// The same for a gyro file (16-byte records, no header).
int ReadGyroRawFile(int32_t set, int32_t number, std::vector<GyroRawRecord>& out);
// The distance per record of a raw file: the header's value in a user layout
// that carries one, else SetVanOptions.FeetPerSample.
double RawFeetPerSample(const RawFileData& file);

}  // namespace kv
