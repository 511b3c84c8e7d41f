#include "sensors/raw_format.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/workers.h"
#include "sensors/van_options.h"
#include "setdata/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>

namespace kv {


bool RawLayoutHolds(int32_t offset, int32_t width) {
  return offset >= 0 && width > 0 && RawRecordBytes() > 0 && int64_t(offset) + width <= RawRecordBytes();
}

void ApplyStandardRawLayout(int32_t wingLasers, int32_t profileInRecord, int32_t keyflags) {
  RawFileFormat.ProfileOffset = 0;
  RawFileFormat.KeyOffset = 0;
  RawFileFormat.KeyBitsOffset = 0;
  RawImageStart() = 8;
  RawFileLayout.rows[kRawRowRutLwp].start = 2;
  RawFileLayout.rows[kRawRowRutRwp].start = 4;
  RawFileLayout.rows[kRawRowRutCen].start = 6;
  // 12-byte base, then the wing lasers, the profile words, the key field.
  int32_t bytes = 12;
  if (wingLasers != 0) bytes += 4;
  if (profileInRecord != 0) {
    RawFileFormat.ProfileOffset = bytes;
    bytes += 16;
  }
  if (keyflags != 0) {
    RawFileFormat.KeyOffset = bytes;
    RawFileFormat.KeyBitsOffset = bytes;
    bytes += 4;
  }
  RawRecordBytes() = bytes;
}

void ApplyDunmarkRawLayout() {
  RawRecordBytes() = kDunmarkRecordBytes;
  RawImageStart() = 20;
  RawFileFormat.ProfileOffset = 24;
  RawFileFormat.KeyOffset = 40;
  RawFileFormat.KeyBitsOffset = 52;
  RawFileFormat.DunmarkWingStart = 12;
  RawFileLayout.rows[kRawRowRutLwp].start = 0;
  RawFileLayout.rows[kRawRowRutRwp].start = 4;
  RawFileLayout.rows[kRawRowRutCen].start = 8;
}

RawFileRow StandardRawLayoutRow(RawLayoutRow row) {
  // size, start of each row of the dialog in its standard layout.
  static constexpr int32_t kSizeStart[kRawLayoutRows][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {2, 4},
                                                             {2, 6}, {4, 8}, {2, 2}, {2, 4}, {2, 6}};
  return RawFileRow{kSizeStart[row][0], kSizeStart[row][1], kSensorPrefix};
}

void RestoreStandardRawFileFormat() {
  RawFileLayout.userLayout = 0;
  for (int r = 0; r < kRawLayoutRows; ++r) RawFileLayout.rows[size_t(r)] = StandardRawLayoutRow(RawLayoutRow(r));
  RawFileLayout.bytesPerRecord = kStandardRecordBytes;
}

void LeaveUserRawLayout() {
  RawFileLayout.userLayout = 0;
  RawFileLayout.rows[kRawRowHeader].size = 0;
  RawFileLayout.rows[kRawRowHeader].start = 0;
  for (RawFileRow& row : RawFileLayout.rows) row.prefix = kSensorPrefix;
}

double WingLaserCountInches(int32_t count) { return (2048 - count) * 0.003690945 + 29.52756; }
double ProfileWordsSample(int32_t first, int32_t second) { return (double(first) - double(second)) / 1000000.0; }

namespace {

// A field of width bytes at offset, when the record holds it.
bool Holds(int32_t offset, int32_t width) {
  return offset >= 0 && int64_t(offset) + width <= int64_t(RawRecordBytes());
}
int32_t U16At(const uint8_t* p, int32_t offset) { return Holds(offset, 2) ? int32_t(le::GetU16(p, size_t(offset))) : 0; }
int32_t I32At(const uint8_t* p, int32_t offset) { return Holds(offset, 4) ? le::GetI32(p, size_t(offset)) : 0; }
int8_t I8At(const uint8_t* p, int32_t offset) { return Holds(offset, 1) ? int8_t(p[offset]) : int8_t(0); }
// An item of the user's layout: a size below 1 marks it absent.
bool Present(RawLayoutRow row) { return RawUserLayout() != 1 || RawFileLayout.rows[size_t(row)].size >= 1; }

}  // namespace

RawSensorRecord DecodeRawSensorRecord(const uint8_t* p) {
  RawSensorRecord r;
  const RawFileLayoutSet& l = RawFileLayout;
  r.image = Present(kRawRowImage) ? I32At(p, RawImageStart()) : 0;
  const bool dunmark = RawUserLayout() != 1 && SetVanOptions.DunmarkLayout == 1;
  if (dunmark) {
    for (int i = 0; i < 3; ++i) r.laser[size_t(i)] = I32At(p, l.rows[size_t(kRawRowRutLwp + i)].start);
    r.laser[kLaserWingLwp] = I32At(p, RawFileFormat.DunmarkWingStart);
    r.laser[kLaserWingRwp] = I32At(p, RawFileFormat.DunmarkWingStart + 4);
    r.hasWingLasers = true;
  } else {
    if (Present(kRawRowProfileLwp)) r.profileLwp = I8At(p, l.rows[kRawRowProfileLwp].start);
    if (Present(kRawRowProfileRwp)) r.profileRwp = I8At(p, l.rows[kRawRowProfileRwp].start);
    for (int i = 0; i < 3; ++i) {
      if (Present(RawLayoutRow(kRawRowRutLwp + i))) r.laser[size_t(i)] = U16At(p, l.rows[size_t(kRawRowRutLwp + i)].start);
      if (Present(RawLayoutRow(kRawRowTextureLwp + i)))
        r.texture[size_t(i)] = U16At(p, l.rows[size_t(kRawRowTextureLwp + i)].start);
    }
    if (RawUserLayout() != 1 && SetVanOptions.WingLasers != 0) {
      r.laser[kLaserWingLwp] = U16At(p, WingLwpStart);
      r.laser[kLaserWingRwp] = U16At(p, WingRwpStart);
      r.hasWingLasers = true;
    }
  }
  if (RawUserLayout() != 1 && RawFileFormat.ProfileOffset > 0 && Holds(RawFileFormat.ProfileOffset, 16)) {
    r.hasProfileWords = true;
    for (int i = 0; i < 4; ++i) r.profileWords[size_t(i)] = I32At(p, RawFileFormat.ProfileOffset + 4 * i);
  }
  if (RawUserLayout() != 1 && RawFileFormat.KeyOffset > 0 && Holds(RawFileFormat.KeyOffset, 1)) {
    r.hasKeys = true;
    r.speed = int8_t(p[RawFileFormat.KeyOffset]);
    r.keyBits = I32At(p, RawFileFormat.KeyBitsOffset);
    if (Holds(RawFileFormat.KeyOffset, 4)) r.keyByte = p[RawFileFormat.KeyOffset + 3];
  }
  return r;
}

int32_t DecodeRawSensorImage(const uint8_t* p) { return Present(kRawRowImage) ? I32At(p, RawImageStart()) : 0; }

GyroRawRecord DecodeGyroRawRecord(const uint8_t* p) {
  return GyroRawRecord{le::GetI32(p, 0), le::GetI32(p, 4), le::GetI32(p, 8), le::GetI32(p, 12)};
}

void EncodeGyroRawRecord(const GyroRawRecord& r, uint8_t* p) {
  le::PutI32(p, 0, r.image);
  le::PutI32(p, 4, r.heading);
  le::PutI32(p, 8, r.pitch);
  le::PutI32(p, 12, r.roll);
}

int64_t RawFileDiskReads = 0;

namespace {

// Which file a path led to and how it stood: a file read ahead is taken
// only while the path still leads to the same, unchanged file.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0, changed = 0;  // nanoseconds

  static FileIdentity Of(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
  }
  bool operator==(const FileIdentity&) const = default;
};

// Buffers of files no longer read, kept with their memory so that the next
// files of a run fill memory that is already there instead of new pages.
// A file takes the spare that fits its size best, so that the small gyro
// files do not take the room the sensor files need. Files are read on the
// kept threads too, hence the lock. (Never destroyed, so that a buffer let
// go at the program's end still has somewhere to go.)
struct SpareBufferPool {
  std::mutex lock;
  std::vector<std::unique_ptr<RawFileBuffer>> buffers;
};
SpareBufferPool& SpareBuffers() {
  static auto* spares = new SpareBufferPool;
  return *spares;
}
constexpr size_t kSpareBuffers = 6;

void GiveBack(RawFileBuffer* done) {
  std::unique_ptr<RawFileBuffer> keep(done);
  keep->bytes.clear();
  keep->decoded.clear();
  keep->decodedBy.clear();
  keep->retired.clear();
  SpareBufferPool& pool = SpareBuffers();
  const std::lock_guard hold(pool.lock);
  if (pool.buffers.size() >= kSpareBuffers) {
    // The pool keeps the largest.
    auto smallest = std::min_element(pool.buffers.begin(), pool.buffers.end(), [](const auto& a, const auto& b) {
      return a->bytes.capacity() < b->bytes.capacity();
    });
    if ((*smallest)->bytes.capacity() >= keep->bytes.capacity()) return;
    *smallest = std::move(keep);
    return;
  }
  pool.buffers.push_back(std::move(keep));
}

// A buffer for a file of about `bytes` bytes: the smallest spare with room
// for it, else the largest (whose memory is there at least in part).
std::shared_ptr<RawFileBuffer> NewBuffer(size_t bytes) {
  std::unique_ptr<RawFileBuffer> b;
  {
    SpareBufferPool& pool = SpareBuffers();
    const std::lock_guard hold(pool.lock);
    auto best = pool.buffers.end();
    for (auto it = pool.buffers.begin(); it != pool.buffers.end(); ++it) {
      const size_t room = (*it)->bytes.capacity();
      if (best == pool.buffers.end()) {
        best = it;
        continue;
      }
      const size_t bestRoom = (*best)->bytes.capacity();
      const bool fits = room >= bytes, bestFits = bestRoom >= bytes;
      if (fits ? !bestFits || room < bestRoom : !bestFits && room > bestRoom) best = it;
    }
    if (best != pool.buffers.end()) {
      b = std::move(*best);
      pool.buffers.erase(best);
    }
  }
  if (!b) b = std::make_unique<RawFileBuffer>();
  return std::shared_ptr<RawFileBuffer>(b.release(), GiveBack);
}

// 0 read, 1 missing, 2 read error, into a buffer of the spares; what the
// file was when opened goes to identity (unknown when its state could not
// be had).
int ReadFromDisk(const std::string& path, std::shared_ptr<RawFileBuffer>& buffer, FileIdentity* identity = nullptr) {
  FILE* f = OpenFile(path, "ra");
  if (!f) {
    buffer = NewBuffer(0);
    return 1;
  }
  // Room for the whole file at once; only a plain file has a size to go by
  // (a folder opened by mistake reports a size it does not have).
  // The bytes go straight into the buffer; whatever the file holds beyond
  // its size (it grew since) follows in pieces.
  struct stat st {};
  size_t got = 0;
  const bool stated = ::fstat(::fileno(f), &st) == 0;
  if (identity) *identity = stated ? FileIdentity::Of(st) : FileIdentity{};
  const bool sized = stated && S_ISREG(st.st_mode) && st.st_size > 0;
  buffer = NewBuffer(sized ? size_t(st.st_size) : 0);
  RawFileBytes& out = buffer->bytes;
  constexpr size_t kPiece = 65536;
  if (sized) {
    // With room for the look past the end below, so that it finds the room there.
    if (size_t(st.st_size) <= size_t(-1) - kPiece) out.reserve(size_t(st.st_size) + kPiece);
    out.resize(size_t(st.st_size));
    got = std::fread(out.data(), 1, out.size(), f);
  }
  if (got == out.size() && std::ferror(f) == 0) {
    size_t n;
    do {
      out.resize(got + kPiece);
      n = std::fread(out.data() + got, 1, kPiece, f);
      got += n;
    } while (n == kPiece);
  }
  out.resize(got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? 2 : 0;
}

int ReadWholeFromDisk(const std::string& path, std::shared_ptr<const RawFileBuffer>& out) {
  ++RawFileDiskReads;
  std::shared_ptr<RawFileBuffer> fresh;
  const int result = ReadFromDisk(path, fresh);
  out = std::move(fresh);
  return result;
}

// The files read while a RawFileReadScope lives.
struct CachedRawFile {
  std::string path;
  int result = 0;
  std::shared_ptr<const RawFileBuffer> buffer;
};
constexpr size_t kReadCacheFiles = 12;
size_t ReadCacheLimit = kReadCacheFiles;  // of the outermost scope
int ReadScopeDepth = 0;
std::vector<CachedRawFile> ReadCache;

bool TakeReadAhead(const std::string& path, std::shared_ptr<const RawFileBuffer>& out);

int ReadWhole(const std::string& path, std::shared_ptr<const RawFileBuffer>& out) {
  if (ReadScopeDepth == 0) return ReadWholeFromDisk(path, out);
  for (const CachedRawFile& c : ReadCache)
    if (c.path == path) {
      out = c.buffer;
      return c.result;
    }
  // A step reads a raw file under at most ten prefixes and its gyro file;
  // older files leave, so a scope over many files keeps only the last few.
  if (ReadCache.size() >= ReadCacheLimit) ReadCache.erase(ReadCache.begin());
  CachedRawFile c;
  c.path = path;
  if (TakeReadAhead(path, c.buffer)) {
    c.result = 0;
  } else {
    c.result = ReadWholeFromDisk(path, c.buffer);
  }
  out = c.buffer;
  ReadCache.push_back(std::move(c));
  return ReadCache.back().result;
}

const RawFileBytes& NoBytes() {
  static const RawFileBytes none;
  return none;
}

// What the decoding of a record depends on: the layout's fields, the van's
// layout flags and where the records start.
std::vector<int32_t> DecodingLayout(const RawFileData& file) {
  std::vector<int32_t> k;
  k.reserve(40);
  k.push_back(int32_t(file.headerBytes));
  k.push_back(file.recordBytes);
  k.push_back(RawUserLayout());
  k.push_back(RawRecordBytes());
  for (const RawFileRow& row : RawFileLayout.rows) {
    k.push_back(row.size);
    k.push_back(row.start);
  }
  k.push_back(SetVanOptions.DunmarkLayout);
  k.push_back(SetVanOptions.WingLasers);
  k.push_back(RawFileFormat.ProfileOffset);
  k.push_back(RawFileFormat.KeyOffset);
  k.push_back(RawFileFormat.KeyBitsOffset);
  k.push_back(RawFileFormat.DunmarkWingStart);
  return k;
}

}  // namespace

const RawFileBytes& RawFileData::Bytes() const { return buffer ? buffer->bytes : NoBytes(); }

namespace {

// Where DecodeRawSensorRecord finds each field under the current layout,
// worked out once for all the records of a file: the offset of a field the
// record holds, -1 for one that stays 0. Decoding a record by the plan
// gives what DecodeRawSensorRecord gives, without weighing the layout again
// for every field of every record.
struct RawDecodePlan {
  int32_t image = -1;
  std::array<int32_t, 5> laser{-1, -1, -1, -1, -1};
  bool laser32 = false;  // the lasers are int32 (Dunmark), else uint16
  std::array<int32_t, 3> texture{-1, -1, -1};
  int32_t profileLwp = -1, profileRwp = -1;
  bool hasWingLasers = false;
  bool hasProfileWords = false;
  std::array<int32_t, 4> profileWords{-1, -1, -1, -1};
  bool hasKeys = false;
  int32_t speed = -1, keyBits = -1, keyByte = -1;
};

int32_t HeldAt(int32_t offset, int32_t width) { return Holds(offset, width) ? offset : -1; }

RawDecodePlan CurrentDecodePlan() {
  RawDecodePlan plan;
  const RawFileLayoutSet& l = RawFileLayout;
  if (Present(kRawRowImage)) plan.image = HeldAt(RawImageStart(), 4);
  const bool dunmark = RawUserLayout() != 1 && SetVanOptions.DunmarkLayout == 1;
  if (dunmark) {
    plan.laser32 = true;
    for (int i = 0; i < 3; ++i) plan.laser[size_t(i)] = HeldAt(l.rows[size_t(kRawRowRutLwp + i)].start, 4);
    plan.laser[kLaserWingLwp] = HeldAt(RawFileFormat.DunmarkWingStart, 4);
    plan.laser[kLaserWingRwp] = HeldAt(RawFileFormat.DunmarkWingStart + 4, 4);
    plan.hasWingLasers = true;
  } else {
    if (Present(kRawRowProfileLwp)) plan.profileLwp = HeldAt(l.rows[kRawRowProfileLwp].start, 1);
    if (Present(kRawRowProfileRwp)) plan.profileRwp = HeldAt(l.rows[kRawRowProfileRwp].start, 1);
    for (int i = 0; i < 3; ++i) {
      if (Present(RawLayoutRow(kRawRowRutLwp + i)))
        plan.laser[size_t(i)] = HeldAt(l.rows[size_t(kRawRowRutLwp + i)].start, 2);
      if (Present(RawLayoutRow(kRawRowTextureLwp + i)))
        plan.texture[size_t(i)] = HeldAt(l.rows[size_t(kRawRowTextureLwp + i)].start, 2);
    }
    if (RawUserLayout() != 1 && SetVanOptions.WingLasers != 0) {
      plan.laser[kLaserWingLwp] = HeldAt(WingLwpStart, 2);
      plan.laser[kLaserWingRwp] = HeldAt(WingRwpStart, 2);
      plan.hasWingLasers = true;
    }
  }
  if (RawUserLayout() != 1 && RawFileFormat.ProfileOffset > 0 && Holds(RawFileFormat.ProfileOffset, 16)) {
    plan.hasProfileWords = true;
    for (int i = 0; i < 4; ++i) plan.profileWords[size_t(i)] = HeldAt(RawFileFormat.ProfileOffset + 4 * i, 4);
  }
  if (RawUserLayout() != 1 && RawFileFormat.KeyOffset > 0 && Holds(RawFileFormat.KeyOffset, 1)) {
    plan.hasKeys = true;
    plan.speed = RawFileFormat.KeyOffset;
    plan.keyBits = HeldAt(RawFileFormat.KeyBitsOffset, 4);
    if (Holds(RawFileFormat.KeyOffset, 4)) plan.keyByte = RawFileFormat.KeyOffset + 3;
  }
  return plan;
}

// Little-endian fields of a record at the plan's offsets.
inline int32_t FieldI32(const uint8_t* p, int32_t offset) { return le::GetI32(p, size_t(offset)); }
inline int32_t FieldU16(const uint8_t* p, int32_t offset) { return int32_t(le::GetU16(p, size_t(offset))); }

// The records of a file by the plan, appended to out (whose records start as
// a RawSensorRecord does, every field 0).
template <bool Laser32>
void DecodeByPlan(const RawDecodePlan& plan, const uint8_t* first, size_t recordBytes, size_t count,
                  RawSensorRecords& out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = first + i * recordBytes;
    RawSensorRecord& r = out.emplace_back();
    if (plan.image >= 0) r.image = FieldI32(p, plan.image);
    if (plan.profileLwp >= 0) r.profileLwp = int8_t(p[plan.profileLwp]);
    if (plan.profileRwp >= 0) r.profileRwp = int8_t(p[plan.profileRwp]);
    for (size_t k = 0; k < 5; ++k)
      if (plan.laser[k] >= 0)
        r.laser[k] = Laser32 ? FieldI32(p, plan.laser[k]) : FieldU16(p, plan.laser[k]);
    for (size_t k = 0; k < 3; ++k)
      if (plan.texture[k] >= 0) r.texture[k] = FieldU16(p, plan.texture[k]);
    r.hasWingLasers = plan.hasWingLasers;
    if (plan.hasProfileWords) {
      r.hasProfileWords = true;
      for (size_t k = 0; k < 4; ++k)
        if (plan.profileWords[k] >= 0) r.profileWords[k] = FieldI32(p, plan.profileWords[k]);
    }
    if (plan.hasKeys) {
      r.hasKeys = true;
      r.speed = int8_t(p[plan.speed]);
      if (plan.keyBits >= 0) r.keyBits = FieldI32(p, plan.keyBits);
      if (plan.keyByte >= 0) r.keyByte = p[plan.keyByte];
    }
  }
}

// Files read ahead of the scope that reads them, by one job on the kept
// threads. Only the calling thread starts, takes and drops them; the job
// touches nothing but its own entries until it is waited for.
struct FileReadAhead {
  std::string path, prefix;
  std::shared_ptr<RawFileBuffer> buffer;
  int result = 1;
  FileIdentity identity;
  // The decoding the reader would do, made ready here: where the records
  // start, their size, and the layout they are decoded by.
  size_t headerBytes = 0;
  size_t recordBytes = 0;
  std::vector<int32_t> layout;
  RawDecodePlan plan;
};
// The files of one ReadRawSensorFileAhead and the job that reads them.
struct ReadAheadBatch {
  std::vector<FileReadAhead> files;
  RawFileDecodedAhead decoded;
  BackgroundWork work;
};
// The last two batches: the one of the file before stays while the next
// one is read, for a step that had not come to its file yet.
constexpr size_t kReadAheadBatches = 2;
std::deque<ReadAheadBatch>& ReadAhead() {
  static auto* ahead = new std::deque<ReadAheadBatch>;  // never destroyed, as the spare buffers
  return *ahead;
}

void DecodeAll(const RawDecodePlan& plan, const uint8_t* first, size_t recordBytes, size_t count,
               RawSensorRecords& out) {
  if (plan.laser32)
    DecodeByPlan<true>(plan, first, recordBytes, count, out);
  else
    DecodeByPlan<false>(plan, first, recordBytes, count, out);
}

void ReadFileAhead(FileReadAhead& f, const RawFileDecodedAhead& decoded) {
  f.result = ReadFromDisk(f.path, f.buffer, &f.identity);
  RawFileBuffer& b = *f.buffer;
  if (f.result != 0 || f.recordBytes == 0 || b.bytes.size() <= f.headerBytes) return;
  const size_t n = (b.bytes.size() - f.headerBytes) / f.recordBytes;
  b.decoded.clear();
  b.decoded.reserve(n);
  DecodeAll(f.plan, b.bytes.data() + f.headerBytes, f.recordBytes, n, b.decoded);
  b.decodedBy = f.layout;
  if (decoded) decoded(f.prefix, f.buffer, int64_t(n));
}

bool TakeReadAhead(const std::string& path, std::shared_ptr<const RawFileBuffer>& out) {
  ReadAheadBatch* batch = nullptr;
  std::vector<FileReadAhead>::iterator it;
  for (ReadAheadBatch& b : ReadAhead()) {
    it = std::find_if(b.files.begin(), b.files.end(), [&](const FileReadAhead& f) { return f.path == path; });
    if (it != b.files.end()) {
      batch = &b;
      break;
    }
  }
  if (!batch) return false;
  batch->work.Wait();
  FileReadAhead f = std::move(*it);
  batch->files.erase(it);
  // What failed is read again, and so is a file that changed since.
  struct stat st {};
  if (f.result != 0 || !f.identity.known || ::stat(FindPathNoCase(path).c_str(), &st) != 0 ||
      !(FileIdentity::Of(st) == f.identity))
    return false;
  out = std::move(f.buffer);
  return true;
}

}  // namespace

void ReadRawSensorFileAhead(int32_t set, const std::vector<std::string>& prefixes, int32_t number, bool decode,
                            RawFileDecodedAhead decoded) {
  std::deque<ReadAheadBatch>& batches = ReadAhead();
  while (batches.size() >= kReadAheadBatches) batches.pop_front();  // waits for its job
  ReadAheadBatch& ahead = batches.emplace_back();
  RawFileData like;  // what ReadRawSensorFile makes of the file
  like.recordBytes = RawRecordBytes();
  like.headerBytes = RawHeaderBytes() > 0 ? size_t(RawHeaderBytes()) : 0;
  for (const std::string& prefix : prefixes) {
    FileReadAhead f;
    f.path = RawFilePath(set, prefix, number);
    f.prefix = prefix;
    if (std::any_of(ahead.files.begin(), ahead.files.end(), [&](const FileReadAhead& o) { return o.path == f.path; }))
      continue;
    if (decode && like.recordBytes > 0) {
      f.headerBytes = like.headerBytes;
      f.recordBytes = size_t(like.recordBytes);
      f.layout = DecodingLayout(like);
      f.plan = CurrentDecodePlan();
    }
    ++RawFileDiskReads;
    ahead.files.push_back(std::move(f));
  }
  if (ahead.files.empty()) {
    batches.pop_back();
    return;
  }
  // The batch stays where it is until its job is waited for (a deque moves
  // no element when others come or go at its ends).
  if (decode) ahead.decoded = std::move(decoded);
  ahead.work = BackgroundWork([&ahead] {
    for (FileReadAhead& f : ahead.files) ReadFileAhead(f, ahead.decoded);
  });
}

void DropRawFilesReadAhead() { ReadAhead().clear(); }  // each batch waits for its job as it goes

const RawSensorRecords& RawFileData::Decoded() const {
  static const RawSensorRecords none;
  if (!buffer) return none;
  std::vector<int32_t> layout = DecodingLayout(*this);
  if (buffer->decodedBy != layout) {
    const int64_t n = Records();
    if (!buffer->decoded.empty()) {
      buffer->retired.push_back(std::move(buffer->decoded));
      buffer->decoded = {};
    }
    buffer->decoded.clear();  // keeps the room of a buffer used before
    buffer->decoded.reserve(size_t(n));
    if (n > 0) DecodeAll(CurrentDecodePlan(), Record(0), size_t(recordBytes), size_t(n), buffer->decoded);
    buffer->decodedBy = std::move(layout);
  }
  return buffer->decoded;
}

RawFileReadScope::RawFileReadScope(size_t files) {
  if (ReadScopeDepth++ == 0) ReadCacheLimit = std::clamp<size_t>(files, 1, kReadCacheFiles);
}
RawFileReadScope::~RawFileReadScope() {
  if (--ReadScopeDepth == 0) ReadCache.clear();
}

int ReadRawSensorFile(int32_t set, std::string_view prefix, int32_t number, RawFileData& out) {
  out = RawFileData{};
  const int read = ReadWhole(RawFilePath(set, prefix, number), out.buffer);
  if (read != 0) return read;
  out.recordBytes = RawRecordBytes();
  if (out.recordBytes <= 0) return 2;
  if (RawHeaderBytes() > 0) {
    out.headerBytes = size_t(RawHeaderBytes());
    const RawFileBytes& bytes = out.Bytes();
    if (RawUserLayout() == 1 && out.headerBytes >= 10 && bytes.size() >= 10)
      out.headerFeetPerSample = le::GetF64(bytes.data(), 2);
  }
  return 0;
}

int ReadRawSensorFileEnds(int32_t set, std::string_view prefix, int32_t number, RawFileEnds& out) {
  out = RawFileEnds{};
  const int32_t recordBytes = RawRecordBytes();
  const size_t header = RawHeaderBytes() > 0 ? size_t(RawHeaderBytes()) : 0;
  FILE* f = OpenFile(RawFilePath(set, prefix, number), "ra");
  if (!f) {
    ++RawFileDiskReads;
    return 1;
  }
  struct stat st {};
  const int fd = ::fileno(f);
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (recordBytes <= 0) {
      ++RawFileDiskReads;
      std::fclose(f);
      return 2;
    }
    const size_t size = size_t(st.st_size);
    const int64_t records = size > header ? int64_t((size - header) / size_t(recordBytes)) : 0;
    bool whole = true;  // both records read in full
    if (records > 0) {
      out.first.resize(size_t(recordBytes));
      out.last.resize(size_t(recordBytes));
      const off_t lastAt = off_t(header + size_t(records - 1) * size_t(recordBytes));
      whole = ::pread(fd, out.first.data(), size_t(recordBytes), off_t(header)) == ssize_t(recordBytes) &&
              ::pread(fd, out.last.data(), size_t(recordBytes), lastAt) == ssize_t(recordBytes);
    }
    if (whole) {
      ++RawFileDiskReads;
      std::fclose(f);
      out.records = records;
      return 0;
    }
  }
  // Not a plain file, or one that changed while read: it is read as the
  // readers of its records read it.
  std::fclose(f);
  out = RawFileEnds{};
  RawFileData raw;
  const int read = ReadRawSensorFile(set, prefix, number, raw);
  if (read != 0) return read;
  out.records = raw.Records();
  if (out.records > 0) {
    out.first.assign(raw.Record(0), raw.Record(0) + recordBytes);
    out.last.assign(raw.Record(out.records - 1), raw.Record(out.records - 1) + recordBytes);
  }
  return 0;
}

int ReadGyroRawFile(int32_t set, int32_t number, std::vector<GyroRawRecord>& out) {
  out.clear();
  std::shared_ptr<const RawFileBuffer> buffer;
  const int read = ReadWhole(RawFilePath(set, kGyroPrefix, number), buffer);
  if (read != 0) return read;
  const RawFileBytes& bytes = buffer->bytes;
  out.reserve(bytes.size() / kGyroRawRecordBytes);
  for (size_t at = 0; at + kGyroRawRecordBytes <= bytes.size(); at += kGyroRawRecordBytes)
    out.push_back(DecodeGyroRawRecord(bytes.data() + at));
  return 0;
}

double RawFeetPerSample(const RawFileData& file) {
  // A header value that is no distance (zero, negative, not finite) leaves the set's own.
  const double h = file.headerFeetPerSample;
  return RawUserLayout() == 1 && std::isfinite(h) && h > 0 ? h : SetVanOptions.FeetPerSample;
}

}  // namespace kv
