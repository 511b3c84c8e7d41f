// The shape-file export of the marked records (shape_export.h).
#include "maps/shape_export.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "viewer/entry_dialogs.h"

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace kv {

double ShapeFileInterval = 500.0;

namespace {

// --- Shape files made in memory -------------------------------------------
// shapelib writes through these hooks into buffers named as it names its
// files; once it has closed them they are put in place, each through a
// temporary file, so that a failure leaves the old files whole. It writes
// a header and every shape with a seek first: in memory that costs nothing.

struct MemoryFile {
  std::string bytes;
};
struct MemoryHandle {
  MemoryFile* file;
  size_t pos;
};
// One conversion at a time (one thread; the hooks carry no data of their own).
std::map<std::string, MemoryFile>* g_memoryFiles = nullptr;

SAFile MemOpen(const char* name, const char* access) {
  if (!g_memoryFiles) return nullptr;
  auto it = g_memoryFiles->find(name);
  if (std::strchr(access, 'w')) {
    MemoryFile& f = (*g_memoryFiles)[name];
    f.bytes.clear();
    return reinterpret_cast<SAFile>(new MemoryHandle{&f, 0});
  }
  // Reading: only what this conversion made (shapelib reopens its new files).
  if (it == g_memoryFiles->end() || access[0] != 'r') return nullptr;
  return reinterpret_cast<SAFile>(new MemoryHandle{&it->second, 0});
}
MemoryHandle& H(SAFile f) { return *reinterpret_cast<MemoryHandle*>(f); }
SAOffset MemRead(void* p, SAOffset size, SAOffset n, SAFile f) {
  MemoryHandle& h = H(f);
  if (size == 0) return 0;
  const size_t have = h.pos < h.file->bytes.size() ? h.file->bytes.size() - h.pos : 0;
  const size_t items = std::min<size_t>(size_t(n), have / size_t(size));
  std::memcpy(p, h.file->bytes.data() + h.pos, items * size_t(size));
  h.pos += items * size_t(size);
  return SAOffset(items);
}
SAOffset MemWrite(void* p, SAOffset size, SAOffset n, SAFile f) {
  MemoryHandle& h = H(f);
  const size_t bytes = size_t(size) * size_t(n);
  std::string& file = h.file->bytes;
  if (h.pos == file.size()) {
    file.append(static_cast<const char*>(p), bytes);  // the common case: at the end
  } else {
    if (file.size() < h.pos + bytes) file.resize(h.pos + bytes);
    if (bytes > 0) std::memcpy(file.data() + h.pos, p, bytes);
  }
  h.pos += bytes;
  return n;
}
SAOffset MemSeek(SAFile f, SAOffset offset, int whence) {
  MemoryHandle& h = H(f);
  const size_t base = whence == SEEK_CUR ? h.pos : whence == SEEK_END ? h.file->bytes.size() : 0;
  h.pos = base + size_t(offset);
  return 0;
}
SAOffset MemTell(SAFile f) { return SAOffset(H(f).pos); }
int MemFlush(SAFile) { return 0; }
int MemClose(SAFile f) {
  delete &H(f);
  return 0;
}
int MemRemove(const char* name) {
  if (g_memoryFiles) g_memoryFiles->erase(name);
  return 0;
}
void MemError(const char*) {}

SAHooks MemoryHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = MemOpen;
  hooks.FRead = MemRead;
  hooks.FWrite = MemWrite;
  hooks.FSeek = MemSeek;
  hooks.FTell = MemTell;
  hooks.FFlush = MemFlush;
  hooks.FClose = MemClose;
  hooks.Remove = MemRemove;
  hooks.Error = MemError;
  return hooks;
}

struct ShpCloser {
  void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
  void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct ShapeDestroyer {
  void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};
constexpr double kNoVertices[2] = {0.0, 0.0};

// --- The segments ---------------------------------------------------------

struct SegmentEnd {
  double latitude = 0.0, longitude = 0.0, milepoint = 0.0;
};

int32_t g_gpsHint = 0;

// The position of an image into end; false when it has none.
bool PositionAt(int32_t image, SegmentEnd& end) {
  if (InterpolateGpsAtImage(image, g_gpsHint) != 0) return false;
  g_gpsHint = SetLookupResults.GpsIndex;
  end.latitude = SetLookupResults.Latitude;
  end.longitude = SetLookupResults.Longitude;
  return true;
}

// The distance-pair milepoint of the record at miles from its start.
double MilepointAt(double miles, int32_t record) {
  ComputeMilepointAtDistance(miles, record, 1);
  return SetLookupResults.Milepoint2;
}

// "%+12.7lf,%+12.7lf,%+12.7lf,%+12.7lf,%s %.3lf-%.3lf\n", number by number.
void AppendSegment(std::string& text, const SegmentEnd& a, const SegmentEnd& b, std::string_view road) {
  for (const double degrees : {a.latitude, a.longitude, b.latitude, b.longitude}) {
    AppendFixed(text, degrees, 7, 12, true);
    text += ',';
  }
  text += road;
  text += ' ';
  AppendFixed(text, a.milepoint, 3);
  text += '-';
  AppendFixed(text, b.milepoint, 3);
  text += '\n';
}

// The segment lines of a text file converted into the shape file
// (ConvertTextToShapeFile without the reading).
int ConvertSegmentText(std::string_view text, const std::string& shapePath);

void Problem(int32_t& problems, const std::string& line) {
  AppendErrorLog(line);
  ++problems;
}

}  // namespace

int AppendRecordSegments(int32_t record, int32_t stepInches, std::string& text, int32_t& problems) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
  const std::string_view road = TextOf(rec.Road);
  const int32_t set = rec.Set, endImage = rec.EndImage;
  double miles = 0.0;
  int32_t image = rec.StartImage;
  SegmentEnd start;
  if (!PositionAt(image, start)) {
    Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(image).c_str(), set,
                             record + 1));
    return 1;
  }
  start.milepoint = MilepointAt(0.0, record);
  const double stepMiles = ShapeFileInterval / 5280.0;
  for (;;) {
    const int found = FindImageAtOffset(image, stepInches);
    if (found != 0 && found != 2) {
      Problem(problems, Format("ERROR. Cant find new image for image %s set %d plus %ld inches",
                               TimeCodeOf(image).c_str(), set, long(stepInches)));
      return 0;
    }
    const int32_t next = SetLookupResults.OffsetImageResult;
    if (next >= endImage) {
      // The last segment ends at the record's end, whatever is left of the
      // interval; a step that lands on the end image ends here too, so that
      // no segment of no length follows it.
      SegmentEnd end;
      if (!PositionAt(endImage, end)) {
        Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(endImage).c_str(),
                                 set, record + 1));
        return 0;
      }
      const int apart = DistanceBetweenImages(image, endImage);
      const double rest = apart == 1 ? 0.0 : double(SetLookupResults.DistanceResult) / 12.0 / 5280.0;
      end.milepoint = MilepointAt(miles + rest, record);
      AppendSegment(text, start, end, road);
      return 0;
    }
    // No progress: the step found the image it started from (or one before it).
    if (next <= image) {
      Problem(problems, Format("ERROR. Highest image available %s did not reach expected %s. Set=%d Rec=%d ",
                               TimeCodeOf(next).c_str(), TimeCodeOf(endImage).c_str(), set, record + 1));
      return 0;
    }
    SegmentEnd end;
    if (!PositionAt(next, end)) {
      Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(next).c_str(), set,
                               record + 1));
      return 0;
    }
    image = next;
    miles += stepMiles;
    end.milepoint = MilepointAt(miles, record);
    AppendSegment(text, start, end, road);
    start = end;
  }
}

int WriteRecordSegmentFiles(int32_t first, int32_t last, SafeFileWriter& out, const std::string& shapePath) {
  const double inches = std::min(ShapeFileInterval * 12.0, double(std::numeric_limits<int32_t>::max()));
  const int32_t step = int32_t(inches);
  std::string text;
  int32_t problems = 0;
  g_gpsHint = 0;
  for (int32_t r = std::max(first, 0); r <= last && r < RoadSectionCount; ++r) {
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    if (set <= 0) continue;
    if (set != CurrentSet) {
      if (SelectSet(set, 1) != 0) {
        Problem(problems, Format("ERROR. Cant load distance data for set %d Rec=%d ", set, r + 1));
        continue;
      }
      g_gpsHint = 0;
    }
    if (AppendRecordSegments(r, step, text, problems) != 0) break;
  }
  out.Write(text);
  if (!out.Commit()) return 1;
  if (problems > 0) return 2;
  // The text file now holds exactly these bytes: they are converted as
  // they are, not read back.
  return ConvertSegmentText(text, shapePath) == 0 ? 0 : 3;
}

int CreateShapeFileForRecords() {
  SafeFileWriter out(GpsShapeTextPath);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("Error: Cant not create %s temp file", GpsShapeTextPath.c_str()));
    return 1;
  }
  const int32_t first = CurrentRecord, last = SelectionEndRecord;
  if (ShowMessage(MainWindowHandle,
                  Format("NOTE: Create Shape File for recs %d to %d. Use Interval: %.0lf feet. Continue ?", first + 1,
                         last + 1, ShapeFileInterval),
                  "", MsgButtons::OkCancel) != kIdOk)
    return 1;
  if (WriteRecordSegmentFiles(first, last, out, GpsShapeFilePath) == 1) {
    ShowMessage(MainWindowHandle, Format("Error: Cant not create %s temp file", GpsShapeTextPath.c_str()));
    return 1;
  }
  return 0;
}

int ReadTextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return 0;
  const size_t end = text.find('\n', pos);
  const size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(pos, stop - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  return 1;
}

size_t NextCommaField(std::string_view line, size_t pos, std::string_view& field) {
  if (pos > line.size()) pos = line.size();
  const size_t comma = line.find(',', pos);
  if (comma == std::string_view::npos) {
    field = line.substr(pos);
    return line.size();
  }
  field = line.substr(pos, comma - pos);
  return comma + 1;
}

namespace {

bool EndsWith(const std::string& name, std::string_view ending) {
  return name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

// Room in the files being made for the arcs of that many lines, so that
// they grow without being moved: a shape of one part and two vertices takes
// 88 bytes and its index entry 8, a record of the one 128-character field
// 129 (past headers of at most a few hundred bytes).
void ReserveForArcs(std::map<std::string, MemoryFile>& files, size_t lines) {
  for (auto& [name, file] : files) {
    const size_t each = EndsWith(name, ".shp") ? 88 : EndsWith(name, ".shx") ? 8 : EndsWith(name, ".dbf") ? 129 : 0;
    if (each > 0) file.bytes.reserve(512 + each * lines);
  }
}

// The ".prj" beside the shape file: its coordinates are WGS 84 degrees.
void AddGeographicReference(std::map<std::string, MemoryFile>& files) {
  std::string prj;
  for (const auto& [name, file] : files)
    if (name.size() > 4 && EndsWith(name, ".shp")) prj = name.substr(0, name.size() - 3) + "prj";
  if (!prj.empty()) files[prj].bytes = std::string(kWgs84Reference);
}

}  // namespace

int ConvertTextToShapeFile(const std::string& textPath, const std::string& shapePath) {
  std::string text;
  if (!ReadWholeFile(textPath, text)) {
    std::printf("The file '%s' was not opened.\n", textPath.c_str());
    return 1;
  }
  return ConvertSegmentText(text, shapePath);
}

namespace {

int ConvertSegmentText(std::string_view text, const std::string& shapePath) {
  std::map<std::string, MemoryFile> files;
  g_memoryFiles = &files;
  struct Detach {
    ~Detach() { g_memoryFiles = nullptr; }
  } detach;
  SAHooks hooks = MemoryHooks();
  std::unique_ptr<SHPInfo, ShpCloser> shp(SHPCreateLL(shapePath.c_str(), SHPT_ARC, &hooks));
  if (!shp) {
    std::printf("Create SHP file failed.\n");
    return 2;
  }
  // The attribute text is the program's file text, Windows-1252: the code
  // page file tells the readers so.
  std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFCreateLL(shapePath.c_str(), "1252", &hooks));
  if (!dbf) {
    std::printf("Create DBF file failed.\n");
    return 3;
  }
  if (DBFAddNativeFieldType(dbf.get(), "Descr", 'C', 128, 0) < 0) {
    std::printf("Add Field to DBF failed.\n");
    return 4;
  }
  ReserveForArcs(files, size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  // One arc of two vertices serves every line: its vertices and extents
  // are set anew before it is written (what a new object of those
  // vertices would hold), instead of an object made and freed per line.
  std::unique_ptr<SHPObject, ShapeDestroyer> arc(
      SHPCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, 2, kNoVertices, kNoVertices, nullptr, nullptr));
  int shapes = 0;
  size_t pos = 0;
  std::string_view line;
  std::string description;
  while (ReadTextLine(text, pos, line) == 1) {
    if (line.empty()) continue;
    double v[4];
    size_t at = 0;
    bool complete = true;
    for (double& value : v) {
      std::string_view field;
      at = NextCommaField(line, at, field);
      if (field.empty()) complete = false;
      value = ParseDouble(field);
    }
    if (!complete) continue;
    std::string_view rest;
    NextCommaField(line, at, rest);
    arc->padfX[0] = v[1], arc->padfX[1] = v[3];
    arc->padfY[0] = v[0], arc->padfY[1] = v[2];
    SHPComputeExtents(arc.get());
    SHPWriteObject(shp.get(), -1, arc.get());
    description.assign(rest);
    DBFWriteStringAttribute(dbf.get(), shapes, 0, description.c_str());
    ++shapes;
  }
  dbf.reset();
  shp.reset();
  AddGeographicReference(files);
  // Every file made is put in place, or the old ones stay: none is when one
  // of them cannot be written.
  std::vector<std::unique_ptr<SafeFileWriter>> writers;
  bool ok = true;
  for (auto& [name, file] : files) {
    writers.push_back(std::make_unique<SafeFileWriter>(name));
    writers.back()->Write(file.bytes);
    ok = ok && writers.back()->ok();
  }
  for (size_t i = 0; ok && i < writers.size(); ++i) ok = writers[i]->Commit();
  if (!ok) {
    std::printf("Create SHP file failed.\n");
    return 2;
  }
  return 0;
}

}  // namespace

int CreateShapeFileCommand() {
  if (CurrentRecord == SelectionEndRecord &&
      ShowMessage(MainWindowHandle, "Warning: Only One Record Marked. Continue ?", "", MsgButtons::YesNo) != kIdYes)
    return 0;
  NumberEntryPrompt = "Enter Shape File interval (feet):";
  NumberEntryValue = ShapeFileInterval;
  RunModalDialog(MainWindowHandle, EnterFeetTemplate(), EnterFeetDlgProc);
  if (!(NumberEntryValue > 0)) return 0;
  ShapeFileInterval = NumberEntryValue;
  if (ShapeFileInterval < 5) {
    ShowMessage(MainWindowHandle, Format("ERROR. Invalid Shape File Interval %.0lf feet", ShapeFileInterval));
    return 0;
  }
  StartErrorLog();
  CreateGpsShapeFileDialog(MainWindowHandle);
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
