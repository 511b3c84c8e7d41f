// The per-set index files of raw processing: their records and names, the
// one way every writer creates or extends them, and the loaders of an
// index file into a channel slot (sensors/channels.h).
#pragma once

#include "platform/binary.h"
#include "platform/files.h"  // IsReadOnlyFile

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

// The index files of the set being processed, written beside the old ones.
// While a set's files are staged and the staging is armed (raw processing
// arms it around the computations of each raw file), every writer of that
// set writes into "<index file>.kvtmp" instead of the index file itself,
// and the old files stay as they were until the set is done:
// CommitStagedIndexFiles then puts the new ones in place. A write that
// fails (a full disk), an index file that cannot be made and a folder that
// nobody may write fail the set's staging; DropStagedIndexFiles removes
// what was written, and the old files stay. Writers outside an armed
// staging (the tests, the re-survey check's scratch files) write the index
// file itself.
void StageIndexFiles(int32_t set);
// While armed lives, writers of the staged set write staged files.
class StagedIndexFilesArmed {
 public:
  StagedIndexFilesArmed();
  ~StagedIndexFilesArmed();
  StagedIndexFilesArmed(const StagedIndexFilesArmed&) = delete;
  StagedIndexFilesArmed& operator=(const StagedIndexFilesArmed&) = delete;
};
// The set staged, 0 when none.
int32_t StagedIndexSet();
// The message of the staging's first failure, empty while none failed; it
// stays after the commit that failed, until the next staging or drop.
std::string StagedIndexFilesError();
// Puts every staged file in place and ends the staging: true when all are
// in place (a failed staging is dropped instead and gives false).
bool CommitStagedIndexFiles();
// Removes the staged files and ends the staging, its failure forgotten.
void DropStagedIndexFiles();
// For tests: when set, called before every write of an index file with
// its path; true makes the write fail as on a full disk.
extern bool (*IndexWriteFailsForTests)(const std::string& path);

// An index file opened for one raw file of a set: at the raw file that
// starts the set (RawFileStartsIndexFiles) it is created anew and empty,
// after a read-only test that reports "ERROR. File %s is READ ONLY. Change
// Attribute and try again" through ReportSensorProblem; at any later raw
// file it is extended. A file without any write permission is never
// written, whoever runs the program. Within an armed staging the writer
// writes the set's staged file (see StageIndexFiles).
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
  void Failed();
  FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
  bool staged_ = false;  // writing the staged file of path_
};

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
