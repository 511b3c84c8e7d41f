// Shape files read into a layer's shapes with shapelib. The shape and index
// files are opened by the paths the caller gives (found whatever their
// case, regular files only); shapelib asks for them by its own names.
#include "maps/map_document.h"

#include "platform/files.h"
#include "platform/text.h"

#include <shapefil.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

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

struct ShpCloser {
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

}  // namespace

int ReadShapeFile(const std::string& shapePath, const std::string& indexPath, std::vector<MapShape>& shapes) {
  shapes.clear();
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
  std::unique_ptr<SHPInfo, ShpCloser> shp(SHPOpenLL((stem + ".shp").c_str(), "rb", &hooks));
  g_shapePath.clear();
  g_indexPath.clear();
  if (!shp) return kMapErrorShapeFile;
  int count = 0, type = 0;
  double minBound[4], maxBound[4];
  SHPGetInfo(shp.get(), &count, &type, minBound, maxBound);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<SHPObject, ObjectDestroyer> o(SHPReadObject(shp.get(), i));
    if (!o) continue;
    MapShape s;
    if (TakeShape(*o, s)) shapes.push_back(std::move(s));
  }
  return 0;
}

}  // namespace kv
