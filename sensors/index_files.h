// The per-set index files of raw processing: their records and names, the
// one way every writer creates or extends them, and the loaders of an
// index file into a channel slot (sensors/channels.h).
#pragma once

#include "platform/binary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace kv {

// 8 bytes, no file header: int32 image number, float32 value.
struct IndexFileRecord {
  int32_t image = 0;
  float value = 0.0f;
};
inline constexpr int32_t kIndexRecordBytes = 8;

// 24 bytes: image, heading (degrees), the same heading again, pitch and
// roll (degrees), grade (percent). The older "gyro" file has 20-byte
// records without the second heading.
struct Gyro2Record {
  int32_t image = 0;
  float heading = 0.0f;
  float heading2 = 0.0f;
  float pitch = 0.0f;
  float roll = 0.0f;
  float grade = 0.0f;
};
inline constexpr int32_t kGyro2RecordBytes = 24;
inline constexpr int32_t kOldGyroRecordBytes = 20;

// The index file of a base name ("irilwp", "rutcen", "gyro2", ...) in the
// set folder: "irilwp.007" for set 7.
std::string IndexFilePath(int32_t set, std::string_view base);

// The raw file that starts the index files of the set being processed:
// the driver sets it to the set's first listed raw file before the set's
// first raw file is processed. Raw file 0 always starts them too.
extern int32_t IndexStartRawFile;
// True when the writers of this raw file create their index files anew.
inline bool RawFileStartsIndexFiles(int32_t rawFile) { return rawFile == 0 || rawFile == IndexStartRawFile; }

// Whether the writer tests for a read-only index file at the set's start.
enum class ReadOnlyTest { kReport, kNone };

// An index file opened for one raw file of a set: at the raw file that
// starts the set (RawFileStartsIndexFiles) it is created anew and empty,
// after a read-only test that reports "ERROR. File %s is READ ONLY. Change
// Attribute and try again" through ReportSensorProblem; at any later raw
// file it is extended. A file without any write permission is never
// written, whoever runs the program.
class IndexFileWriter {
 public:
  IndexFileWriter() = default;
  ~IndexFileWriter();
  IndexFileWriter(const IndexFileWriter&) = delete;
  IndexFileWriter& operator=(const IndexFileWriter&) = delete;

  // 0 open; 3 read-only or not to be opened (nothing written).
  int Open(int32_t set, std::string_view base, int32_t rawFile, ReadOnlyTest test = ReadOnlyTest::kReport);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  // One record; false when it was not written whole.
  bool Write(int32_t image, float value) {
    uint8_t r[kIndexRecordBytes];
    le::PutI32(r, 0, image);
    le::PutF32(r, 4, value);
    return Put(r, sizeof r);
  }
  bool Write(const Gyro2Record& r);
  // Closes the file: 0, or 4 when a record was not written completely.
  int Close();

 private:
  bool Put(const uint8_t* bytes, size_t n) { return PutThroughStream(bytes, n); }
  bool PutThroughStream(const uint8_t* bytes, size_t n);
  FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

// True when the file exists and nobody may write it (no write permission
// bit), so that the test holds whoever runs the program.
bool IsReadOnlyFile(const std::string& path);

// --- Loaders of an index file into a channel slot. Each first clears the
// slot, skips the records whose image lies below the set's first image
// (SetFirstImage, FindSetImageRange) less 150, keeps at most 170000, and
// shows its progress every 1000 records unless QuietSetLoad is set.
// 0 read, 1 the file could not be opened (the slot stays cleared).

int RetrieveIriLwpFile(int32_t set, int slot);
int RetrieveIriRwpFile(int32_t set, int slot);
int RetrieveHriFile(int32_t set, int slot);
// kind 0..5: rutlwp, rutrwp, rutcen, laserlwp, laserrwp, lasercen; label
// is the caller's name for the progress line ("Rutting LWP", ...).
int RetrieveRutIndexFile(int32_t set, int slot, int kind, std::string_view label);
// kind 0..2: texlwp, texrwp, texcen.
int RetrieveTextureIndexFile(int32_t set, int slot, int kind);
// kind 0..4: faulwp, faurwp, faucen, faulting, faultinl.
int RetrieveFaultIndexFile(int32_t set, int slot, int kind);
// The gyro values chosen by the flags, into slots from firstSlot on in the
// order heading (the record's second heading), pitch, roll, grade, and with
// the heading a last slot with the first heading. Reads "gyro2", else the
// older "gyro" (then no last slot).
int RetrieveGyroIndexFile(int32_t set, int firstSlot, int heading, int pitch, int roll, int grade);
// The loader shared by the family: an index file of 8-byte records, with
// the progress line format ("... Rec %ld "). closeAlways: close an open
// progress window at the end even when loading quietly.
int RetrieveIndexFile(int32_t set, int slot, std::string_view base, std::string_view progressFormat,
                      bool closeAlways = false);

}  // namespace kv
