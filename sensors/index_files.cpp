#include "sensors/index_files.h"

#include "shell/refusal.h"
#include "shell/status_window.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sensors/channels.h"
#include "sensors/messages.h"
#include "sensors/van_options.h"
#include "setdata/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace kv {

int32_t IndexStartRawFile = 0;

std::string IndexFilePath(int32_t set, std::string_view base) { return SetFilePath(set, base); }

bool (*IndexWriteFailsForTests)(const std::string& path) = nullptr;

namespace {

// The staging of one set's index files. The texture walk writes on a kept
// thread, so every use takes the lock.
struct Staging {
  std::mutex lock;
  int32_t set = 0;
  int armed = 0;
  // The index files with a staged file, each with the staged file's name:
  // "<index file>.XXXXXX.kvtmp", made unique beside it (CreateTempBeside),
  // so that two runs on one folder never write into each other's.
  // Each is kept marked in use (HoldTempInUse) until it is put in place or
  // dropped, so that no clean-up of leftovers takes it between two raw files.
  struct StagedFile {
    std::string first;   // the index file
    std::string second;  // its staged file
    int hold = -1;
  };
  std::vector<StagedFile> files;
  std::string error;  // the first failure
};
Staging& TheStaging() {
  static auto* staging = new Staging;
  return *staging;
}

std::string FolderOfFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void FailStaging(Staging& st, const std::string& message) {
  if (st.error.empty()) st.error = message;
}

void RemoveStaged(Staging& st) {
  for (const auto& f : st.files) {
    RemoveFile(f.second);
    if (f.hold >= 0) ::close(f.hold);
  }
  st.files.clear();
}

// The staged file of path, opened as the index file itself would be: new at
// the set's start, else extended (from a copy of the index file when the
// set's earlier raw files did not write it). Null with the staging failed.
FILE* OpenStaged(Staging& st, const std::string& path, bool starts) {
  const auto entry =
      std::find_if(st.files.begin(), st.files.end(), [&](const auto& f) { return f.first == path; });
  const bool known = entry != st.files.end();
  const std::string folder = FolderOfFile(path);
  if (!known && IsReadOnlyFile(folder)) {
    FailStaging(st, Format("ERROR. Folder %s is READ ONLY. Change Attribute and try again", folder.c_str()));
    return nullptr;
  }
  std::string staged;
  FILE* f = nullptr;
  int hold = -1;
  if (known) {
    staged = entry->second;
    f = std::fopen(staged.c_str(), starts ? "wb" : "ab");
  } else if (const int fd = CreateTempBeside(path, staged); fd >= 0) {
    hold = HoldTempInUse(fd);
    f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
  }
  bool copied = true;
  if (f && !starts && !known && FileExists(path)) {
    std::string old;
    copied = ReadWholeFileAt(path, old) && std::fwrite(old.data(), 1, old.size(), f) == old.size();
  }
  if (!f || !copied) {
    if (f) std::fclose(f);
    if (hold >= 0) ::close(hold);
    if (!staged.empty()) RemoveFile(staged);
    if (known) {
      if (entry->hold >= 0) ::close(entry->hold);
      st.files.erase(entry);
    }
    FailStaging(st, Format("ERROR. Cant write index file %s. The previous file is kept.", path.c_str()));
    return nullptr;
  }
  if (!known) st.files.push_back({path, staged, hold});
  return f;
}

}  // namespace

void StageIndexFiles(int32_t set) {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  RemoveStaged(st);
  st.set = set;
  st.error.clear();
}

StagedIndexFilesArmed::StagedIndexFilesArmed() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  ++st.armed;
}

StagedIndexFilesArmed::~StagedIndexFilesArmed() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  --st.armed;
}

int32_t StagedIndexSet() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  return st.set;
}

std::string StagedIndexFilesError() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  return st.error;
}

bool CommitStagedIndexFiles() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  bool done = st.error.empty();
  if (done) {
    for (const auto& f : st.files)
      if (!RenameFile(f.second, f.first)) {
        FailStaging(st, Format("ERROR. Cant write index file %s. The previous file is kept.", f.first.c_str()));
        done = false;
      }
  }
  RemoveStaged(st);  // what could not be put in place
  st.set = 0;
  return done;
}

void DropStagedIndexFiles() {
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  RemoveStaged(st);
  st.set = 0;
  st.error.clear();
}

IndexFileWriter::~IndexFileWriter() { Close(); }

int IndexFileWriter::Open(int32_t set, std::string_view base, int32_t rawFile, ReadOnlyTest test) {
  Close();
  failed_ = false;
  staged_ = false;
  path_ = FindPathNoCase(IndexFilePath(set, base));
  const bool starts = RawFileStartsIndexFiles(rawFile);
  if (IsReadOnlyFile(path_)) {
    if (starts && test == ReadOnlyTest::kReport)
      ReportSensorProblem(Format("ERROR. File %s is READ ONLY. Change Attribute and try again", path_.c_str()));
    return 3;
  }
  {
    Staging& st = TheStaging();
    std::lock_guard hold(st.lock);
    if (st.armed > 0 && st.set == set && set != 0) {
      // A set whose staging failed writes nothing more.
      if (st.error.empty()) file_ = OpenStaged(st, path_, starts);
      staged_ = file_ != nullptr;
      return file_ ? 0 : 3;
    }
  }
  file_ = OpenFile(path_, starts ? "wb" : "ab");
  return file_ ? 0 : 3;
}

void IndexFileWriter::Failed() {
  failed_ = true;
  if (!staged_) return;
  Staging& st = TheStaging();
  std::lock_guard hold(st.lock);
  FailStaging(st, Format("ERROR. Cant write index file %s. The previous file is kept.", path_.c_str()));
}

bool IndexFileWriter::PutThroughStream(const uint8_t* bytes, size_t n) {
  if (!file_) return false;
  if (IndexWriteFailsForTests && IndexWriteFailsForTests(path_)) [[unlikely]] {
    Failed();
    return false;
  }
  // The file is this writer's alone: no lock around the copy into its buffer.
#if defined(__GLIBC__)
  if (fwrite_unlocked(bytes, 1, n, file_) != n) Failed();
#else
  if (std::fwrite(bytes, 1, n, file_) != n) Failed();
#endif
  return !failed_;
}

bool IndexFileWriter::Write(const Gyro2Record& g) {
  uint8_t r[kGyro2RecordBytes];
  le::PutI32(r, 0, g.image);
  le::PutF32(r, 4, g.heading);
  le::PutF32(r, 8, g.heading2);
  le::PutF32(r, 12, g.pitch);
  le::PutF32(r, 16, g.roll);
  le::PutF32(r, 20, g.grade);
  return Put(r, sizeof r);
}

int IndexFileWriter::Close() {
  if (!file_) return failed_ ? 4 : 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed && !failed_) Failed();
  return failed_ ? 4 : 0;
}

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kChannelSlots; }

// Reads the records of an index file in chunks; calls take(record bytes)
// for every whole record until the end or a short read.
template <class Take>
bool ForEachRecord(const std::string& path, size_t recordBytes, Take take) {
  FILE* f = OpenFile(path, "ra");
  if (!f) {
    TellRecordFileRead(path, false, 0, recordBytes, false);
    return false;
  }
  std::vector<uint8_t> chunk(recordBytes * 4096);
  size_t n;
  int64_t bytes = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
    bytes += int64_t(n);
    for (size_t at = 0; at + recordBytes <= n; at += recordBytes) take(chunk.data() + at);
    if (n % recordBytes != 0) break;  // a short last record is left out
  }
  TellRecordFileRead(path, true, bytes, recordBytes, std::ferror(f) != 0);
  std::fclose(f);
  return true;
}

// Records more than 150 images before the set's first image are left out.
// The first image comes from the road-section records, which may hold any
// number; the bound is taken in 64 bits and held to the smallest image.
int32_t SkipBelow() {
  return int32_t(std::max<int64_t>(int64_t(SetFirstImage) - 150, std::numeric_limits<int32_t>::min()));
}

void Progress(std::string_view format, int32_t stored) {
  if (stored % 1000 == 0 && QuietSetLoad != 1) ShowProgress(Format(std::string(format).c_str(), long(stored)));
}

}  // namespace

int RetrieveIndexFile(int32_t set, int slot, std::string_view base, std::string_view progressFormat,
                      bool closeAlways) {
  if (!ValidSlot(slot)) return 1;
  ClearChannelSlot(slot);
  int32_t stored = 0;
  const int32_t skipBelow = SkipBelow();
  ChannelImages& images = ChannelImageNumbers[size_t(slot)];
  ChannelSamples& values = ChannelValues[size_t(slot)];
  const bool read = ForEachRecord(IndexFilePath(set, base), kIndexRecordBytes, [&](const uint8_t* r) {
    const int32_t image = le::GetI32(r, 0);
    if (image < skipBelow || stored >= kChannelCapacity) return;
    images[size_t(stored)] = image;
    values[size_t(stored)] = le::GetF32(r, 4);
    ++stored;
    Progress(progressFormat, stored);
  });
  if (!read) return 1;
  ChannelSampleCounts[size_t(slot)] = stored;
  if (QuietSetLoad != 1 || closeAlways) CloseProgress();
  return 0;
}

int RetrieveIriLwpFile(int32_t set, int slot) {
  return RetrieveIndexFile(set, slot, "irilwp", "Retrieving IRI LWP. Rec %ld ");
}
int RetrieveIriRwpFile(int32_t set, int slot) {
  return RetrieveIndexFile(set, slot, "irirwp", "Retrieving IRI RWP. Rec %ld ");
}
int RetrieveHriFile(int32_t set, int slot) { return RetrieveIndexFile(set, slot, "hrindx", "Retrieving HRI. Rec %ld "); }

int RetrieveRutIndexFile(int32_t set, int slot, int kind, std::string_view label) {
  static constexpr const char* kFiles[] = {"rutlwp", "rutrwp", "rutcen", "laserlwp", "laserrwp", "lasercen"};
  if (kind < 0 || kind > 5) return 1;
  // The caller's label may hold a "%": it goes into the line as text.
  std::string format = "Retrieving ";
  for (char c : label) format += c == '%' ? std::string("%%") : std::string(1, c);
  format += ". Rec %ld ";
  return RetrieveIndexFile(set, slot, kFiles[kind], format);
}

int RetrieveTextureIndexFile(int32_t set, int slot, int kind) {
  static constexpr const char* kFiles[] = {"texlwp", "texrwp", "texcen"};
  static constexpr const char* kTexts[] = {"Retrieving Texture LWP. Rec %ld ", "Retrieving Texture RWP. Rec %ld ",
                                           "Retrieving Texture CEN. Rec %ld "};
  if (kind < 0 || kind > 2) return 1;
  return RetrieveIndexFile(set, slot, kFiles[kind], kTexts[kind], true);
}

int RetrieveFaultIndexFile(int32_t set, int slot, int kind) {
  static constexpr const char* kFiles[] = {"faulwp", "faurwp", "faucen", "faulting", "faultinl"};
  static constexpr const char* kTexts[] = {"Retrieving Faults LWP. Rec %ld ", "Retrieving Faults RWP. Rec %ld ",
                                           "Retrieving Faults CEN. Rec %ld ", "Retrieving Faulting RWP. Rec %ld ",
                                           "Retrieving Faulting LWP. Rec %ld "};
  if (kind < 0 || kind > 4) return 1;
  return RetrieveIndexFile(set, slot, kFiles[kind], kTexts[kind]);
}

int RetrieveGyroIndexFile(int32_t set, int firstSlot, int heading, int pitch, int roll, int grade) {
  // Field offsets in a gyro2 record and in the older record; -1: none.
  struct Pick {
    int slot;
    int offset2;
    int offsetOld;
  };
  std::vector<Pick> picks;
  int next = firstSlot;
  if (heading) picks.push_back({next++, 8, 4});
  if (pitch) picks.push_back({next++, 12, 8});
  if (roll) picks.push_back({next++, 16, 12});
  if (grade) picks.push_back({next++, 20, 16});
  if (heading) picks.push_back({next++, 4, -1});
  for (const Pick& p : picks)
    if (!ValidSlot(p.slot)) return 1;

  const std::string gyro2 = IndexFilePath(set, "gyro2");
  const bool newer = FileExists(FindPathNoCase(gyro2));
  const size_t recordBytes = newer ? kGyro2RecordBytes : kOldGyroRecordBytes;
  if (!newer && heading) picks.pop_back();
  for (const Pick& p : picks) ClearChannelSlot(p.slot);

  int32_t stored = 0;
  const int32_t skipBelow = SkipBelow();
  const bool read = ForEachRecord(newer ? gyro2 : IndexFilePath(set, "gyro"), recordBytes, [&](const uint8_t* r) {
    const int32_t image = le::GetI32(r, 0);
    if (image < skipBelow || stored >= kChannelCapacity) return;
    for (const Pick& p : picks) {
      ChannelImageNumbers[size_t(p.slot)][size_t(stored)] = image;
      ChannelValues[size_t(p.slot)][size_t(stored)] = le::GetF32(r, size_t(newer ? p.offset2 : p.offsetOld));
    }
    ++stored;
    Progress("Retrieving Gyro data. Rec %ld ", stored);
  });
  if (!read) return 1;
  for (const Pick& p : picks) ChannelSampleCounts[size_t(p.slot)] = stored;
  if (QuietSetLoad != 1) CloseProgress();
  return 0;
}

}  // namespace kv
