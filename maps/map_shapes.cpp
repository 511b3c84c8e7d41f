// Shape files read into a layer's shapes with shapelib. The shape and index
// files are opened by the paths the caller gives (found whatever their
// case, regular files only); shapelib asks for them by its own names.
#include "maps/map_document.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"

#include <shapefil.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kv {

namespace {

// The two files of the open in progress (one thread; shapelib's hooks
// carry no data of their own).
std::string g_shapePath, g_indexPath;

bool EndsWithNoCase(const char* name, const char* ext) {
  const size_t n = std::strlen(name), e = std::strlen(ext);
  return n >= e && ToUpperAscii(std::string_view(name + n - e, e)) == ToUpperAscii(std::string_view(ext));
}

SAFile OpenHook(const char* filename, const char* access) {
  if (access[0] != 'r' || std::strchr(access, '+') || std::strchr(access, 'w')) return nullptr;
  const std::string* path = nullptr;
  if (EndsWithNoCase(filename, ".shp")) path = &g_shapePath;
  else if (EndsWithNoCase(filename, ".shx")) path = &g_indexPath;
  if (!path) return nullptr;
  const std::string found = FindPathNoCase(*path);
  struct stat st{};
  if (::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return reinterpret_cast<SAFile>(std::fopen(found.c_str(), "rb"));
}
SAOffset ReadHook(void* p, SAOffset size, SAOffset n, SAFile f) {
  return SAOffset(std::fread(p, size, n, reinterpret_cast<FILE*>(f)));
}
SAOffset WriteHook(void*, SAOffset, SAOffset, SAFile) { return 0; }
SAOffset SeekHook(SAFile f, SAOffset offset, int whence) {
  return SAOffset(std::fseek(reinterpret_cast<FILE*>(f), long(offset), whence));
}
SAOffset TellHook(SAFile f) { return SAOffset(std::ftell(reinterpret_cast<FILE*>(f))); }
int FlushHook(SAFile f) { return std::fflush(reinterpret_cast<FILE*>(f)); }
int CloseHook(SAFile f) { return std::fclose(reinterpret_cast<FILE*>(f)); }
int RemoveHook(const char*) { return -1; }
void ErrorHook(const char*) {}

struct MapShapesShpCloser {
  void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct ObjectDestroyer {
  void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// One shape from shapelib's object: its parts between the part starts,
// positions that are not finite left out (they end a line).
bool TakeShape(const SHPObject& o, MapShape& s) {
  switch (o.nSHPType) {
    case SHPT_POINT: case SHPT_POINTZ: case SHPT_POINTM: case SHPT_MULTIPOINT: case SHPT_MULTIPOINTZ:
    case SHPT_MULTIPOINTM:
      s.kind = MapShape::kPoints;
      break;
    case SHPT_ARC: case SHPT_ARCZ: case SHPT_ARCM: s.kind = MapShape::kArcs; break;
    case SHPT_POLYGON: case SHPT_POLYGONZ: case SHPT_POLYGONM: case SHPT_MULTIPATCH: s.kind = MapShape::kPolygon; break;
    default: return false;
  }
  if (o.nVertices <= 0 || !o.padfX || !o.padfY) return false;
  const int parts = s.kind == MapShape::kPoints ? 1 : std::max(o.nParts, 1);
  bool any = false;
  for (int p = 0; p < parts; ++p) {
    int from = 0, to = o.nVertices;
    if (s.kind != MapShape::kPoints && o.nParts > 0 && o.panPartStart) {
      from = o.panPartStart[p];
      to = p + 1 < o.nParts ? o.panPartStart[p + 1] : o.nVertices;
    }
    from = std::clamp(from, 0, o.nVertices);
    to = std::clamp(to, from, o.nVertices);
    std::vector<MapPoint> line;
    auto flush = [&] {
      if (line.size() >= (s.kind == MapShape::kPoints ? 1u : 2u)) s.parts.push_back(std::move(line));
      line.clear();
    };
    for (int i = from; i < to; ++i) {
      const MapPoint m{o.padfX[i], o.padfY[i]};
      if (!std::isfinite(m.x) || !std::isfinite(m.y)) {
        flush();
        continue;
      }
      if (!any) {
        s.minX = s.maxX = m.x;
        s.minY = s.maxY = m.y;
        any = true;
      }
      s.minX = std::min(s.minX, m.x);
      s.maxX = std::max(s.maxX, m.x);
      s.minY = std::min(s.minY, m.y);
      s.maxY = std::max(s.maxY, m.y);
      line.push_back(m);
    }
    flush();
  }
  return !s.parts.empty();
}

// --- The three files checked against each other before shapelib reads
// them: what shapelib would take without a word (a record past the end of a
// .shp cut short, part and point counts beyond their record, a table that
// is missing or holds another number of records) refuses the layer.

uint32_t BigU32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct OpenedFile {
  int fd = -1;
  uint64_t size = 0;
  explicit OpenedFile(const std::string& path) {
    const std::string found = FindPathNoCase(path);
    struct stat st{};
    if (::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
    size = uint64_t(st.st_size);
  }
  ~OpenedFile() {
    if (fd >= 0) ::close(fd);
  }
  bool ok() const { return fd >= 0; }
  bool Read(uint64_t at, uint8_t* out, size_t n) const {
    if (at > size || n > size - at) return false;
    size_t have = 0;
    while (have < n) {
      const ssize_t got = ::pread(fd, out + have, n - have, off_t(at + have));
      if (got <= 0) return false;
      have += size_t(got);
    }
    return true;
  }
};

constexpr uint32_t kShapeFileCode = 9994;
constexpr size_t kShapeHeaderBytes = 100;

// The header of a .shp or .shx: its code and a length (in 16-bit words)
// that the file holds.
bool HeaderHolds(const OpenedFile& f) {
  uint8_t h[kShapeHeaderBytes];
  if (!f.ok() || !f.Read(0, h, sizeof h)) return false;
  return BigU32(h) == kShapeFileCode && uint64_t(BigU32(h + 24)) * 2 <= f.size &&
         uint64_t(BigU32(h + 24)) * 2 >= kShapeHeaderBytes;
}

// One record of the .shp as the index gives it: inside the file, its own
// header agreeing, its part and point counts inside its length.
bool RecordHolds(const OpenedFile& shp, uint64_t offset, uint64_t length) {
  if (offset < kShapeHeaderBytes || length < 4) return false;
  uint8_t r[8 + 44] = {};
  if (offset + 8 + length > shp.size || !shp.Read(offset, r, size_t(std::min<uint64_t>(sizeof r, 8 + length))))
    return false;
  if (uint64_t(BigU32(r + 4)) * 2 != length) return false;
  const uint8_t* c = r + 8;
  const uint32_t type = le::GetU32(c, 0);
  uint64_t need = 4;
  switch (type) {
    case SHPT_NULL: break;
    case SHPT_POINT: need = 20; break;
    case SHPT_POINTM: need = 28; break;
    case SHPT_POINTZ: need = 28; break;
    case SHPT_MULTIPOINT: case SHPT_MULTIPOINTZ: case SHPT_MULTIPOINTM:
      if (length < 40) return false;
      need = 40 + 16 * uint64_t(le::GetU32(c, 36));
      break;
    case SHPT_ARC: case SHPT_ARCZ: case SHPT_ARCM: case SHPT_POLYGON: case SHPT_POLYGONZ: case SHPT_POLYGONM:
    case SHPT_MULTIPATCH: {
      if (length < 44) return false;
      const uint64_t parts = le::GetU32(c, 36), points = le::GetU32(c, 40);
      if (parts > uint64_t(std::numeric_limits<int32_t>::max()) || points > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
      need = 44 + 4 * parts * (type == SHPT_MULTIPATCH ? 2 : 1) + 16 * points;
      break;
    }
    default: return false;
  }
  return need <= length;
}

// The table: its header, field descriptors and records inside the file, and
// one record for each shape.
bool TableHolds(const std::string& path, uint64_t shapes) {
  const OpenedFile f(path);
  uint8_t h[32];
  if (!f.ok() || !f.Read(0, h, sizeof h)) return false;
  const uint64_t records = le::GetU32(h, 4), headerBytes = le::GetU16(h, 8), recordBytes = le::GetU16(h, 10);
  if (records != shapes || headerBytes < 33 || recordBytes < 1) return false;
  if (headerBytes + records * recordBytes > f.size) return false;
  std::vector<uint8_t> fields(size_t(headerBytes - 32));
  if (!f.Read(32, fields.data(), fields.size())) return false;
  // Descriptors of 32 bytes up to the 0x0D that ends them; their widths and
  // the deletion flag make up a record.
  uint64_t width = 1;
  for (size_t at = 0;; at += 32) {
    if (at >= fields.size()) return false;
    if (fields[at] == 0x0D) break;
    if (at + 32 > fields.size()) return false;
    width += fields[at + 16];
  }
  return width == recordBytes;
}

// The index's records, each inside the .shp, as many as the table holds.
bool ShapeFilesHold(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath) {
  const OpenedFile shp(shapePath), shx(indexPath);
  if (!HeaderHolds(shp) || !HeaderHolds(shx)) return false;
  if ((shx.size - kShapeHeaderBytes) % 8 != 0) return false;
  const uint64_t count = (shx.size - kShapeHeaderBytes) / 8;
  std::vector<uint8_t> index(size_t(count * 8));
  if (!shx.Read(kShapeHeaderBytes, index.data(), index.size())) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* e = &index[size_t(i * 8)];
    if (!RecordHolds(shp, uint64_t(BigU32(e)) * 2, uint64_t(BigU32(e + 4)) * 2)) return false;
  }
  return TableHolds(tablePath, count);
}

}  // namespace

int ReadShapeFile(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath,
                  std::vector<MapShape>& shapes) {
  shapes.clear();
  if (!ShapeFilesHold(shapePath, indexPath, tablePath)) return kMapErrorShapeFile;
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = OpenHook;
  hooks.FRead = ReadHook;
  hooks.FWrite = WriteHook;
  hooks.FSeek = SeekHook;
  hooks.FTell = TellHook;
  hooks.FFlush = FlushHook;
  hooks.FClose = CloseHook;
  hooks.Remove = RemoveHook;
  hooks.Error = ErrorHook;
  g_shapePath = shapePath;
  g_indexPath = indexPath;
  // shapelib names the files itself from the shape path's stem.
  std::string stem = shapePath;
  if (EndsWithNoCase(stem.c_str(), ".shp")) stem.resize(stem.size() - 4);
  std::unique_ptr<SHPInfo, MapShapesShpCloser> shp(SHPOpenLL((stem + ".shp").c_str(), "rb", &hooks));
  g_shapePath.clear();
  g_indexPath.clear();
  if (!shp) return kMapErrorShapeFile;
  int count = 0, type = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(shp.get(), &count, &type, minBound, maxBound);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<SHPObject, ObjectDestroyer> o(SHPReadObject(shp.get(), i));
    if (!o) {  // a record shapelib cannot read: the layer would draw part of it
      shapes.clear();
      return kMapErrorShapeFile;
    }
    MapShape s;
    if (TakeShape(*o, s)) shapes.push_back(std::move(s));
  }
  return 0;
}

}  // namespace kv
