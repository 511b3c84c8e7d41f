// The trace files of traced distress features and the length of a trace.
#include "distress/distress_traces.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>

namespace kv {

// Saves, loads, measures and deletes the traced points of a distress record, one file per trace.
// No file name is stored: the path is worked out from the set, the start image and the four box
// fractions, so changing any of these in a record cuts it off from its file. Saving encodes
// DistressTracePoints with a freshly measured length; loading looks for the current name first,
// then the older one, and fills a buffer with no more points than it can hold.
DistressTraceBuffer DistressTracePoints;
double DistressTraceLength = 0.0;
DistressTraceBuffer DistressShownTrace;
double DistressShownTraceLength = 0.0;

namespace {

constexpr int32_t kFramesPerMinute = 1800;  // 30 frames a second
constexpr float kNameCap = 9.9999f;         // the largest value a five-digit name holds
constexpr float kOlderNameCap = 0.9999f;    // and a four-digit one

// v times scale truncated toward zero, held within int32 (a value that is
// no number gives 0).
int32_t ScaledInt(double v, double scale) {
  // Scaled values are cut, not rounded: 12.3456 with a scale of 1000 gives 12345.
  const double s = v * scale;
  if (!std::isfinite(s)) return 0;
  // Converting a double outside the int32 range is undefined in C++, so both limits are tested
  // before the cast.
  if (s >= 2147483647.0) return INT32_MAX;
  if (s <= -2147483648.0) return INT32_MIN;
  return int32_t(std::trunc(s));
}

// One value of a name: times 10000, truncated, held to what the digits
// of the name can show.
long NameValue(float v, int digits) {
  const double limit = digits == 5 ? 99999.0 : 9999.0;
  double s = double(v) * 10000.0;
  if (!std::isfinite(s)) s = 0.0;
  // Keeps the magnitude within the digit count, since the name has no separators and a longer
  // number would shift the values after it.
  s = std::clamp(s, -limit, limit);
  return long(std::trunc(s));
}

int32_t TypeOf(const DistressRecord& r) { return int32_t(r.Type); }

bool Traced(const DistressRecord& r) {
  const int32_t t = TypeOf(r);
  // The type is checked first because it is then used as an index into the rules.
  return IsDistressType(t) && DistressTypeRules.TraceFeature[size_t(t)] == 1;
}

// The bound is the number of table slots, not DistressCount, so a slot past the loaded records
// also passes.
bool DistressTracesValidRecord(int32_t record) { return record >= 0 && record < kDistressTableSlots; }

// The existing trace file of a record, current form first; "" for none.
std::string FindTraceFile(const DistressRecord& r, bool& olderForm) {
  const std::string folder = SetFolder(CurrentSet);
  // The first file found wins: where both forms exist, loading reads the current one and deleting
  // removes only that one.
  for (bool older : {false, true}) {
    const std::string path = FindPathNoCase(DistressTraceFilePath(folder, CurrentSet, r, older));
    if (FileExists(path)) {
      olderForm = older;
      return path;
    }
  }
  return {};
}

bool MakeTraceFolder(std::string folder) {
  // The closing slash is dropped for the call, but a lone "/" is kept, as it would otherwise
  // become empty.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (MakeFolder(folder)) return true;
  ShowMessage(MainWindowHandle, Format("ERROR; Cant Create %s Folder ", folder.c_str()), "");
  return false;
}

}  // namespace

std::string DistressTraceFolder(const std::string& setFolder, int32_t set) {
  return Format("%sDistress_Traces_%d/", setFolder.c_str(), set);
}

// Whole-number division groups the traces by minute: images 0 to 1799 go to folder 0, and image
// 4000 to folder 2.
std::string DistressTraceMinuteFolder(const std::string& setFolder, int32_t set, int32_t startImage) {
  return Format("%s%ld/", DistressTraceFolder(setFolder, set).c_str(), long(startImage / kFramesPerMinute));
}

// The name is made only of the four fractions: 0.25, 0.5, 0.75 and 1.5 give
// 02500050000750015000.dis. Two records of one set and minute whose values agree to four decimals
// therefore share a file.
std::string DistressTraceFileName(const DistressRecord& r, bool olderForm) {
  if (!olderForm)
    return Format("%05ld%05ld%05ld%05ld.dis", NameValue(r.StartX, 5), NameValue(r.StartY, 5), NameValue(r.EndX, 5),
                  NameValue(r.EndY, 5));
  // Four digits leave no room for a whole part, so values of 1 and above all take the same cap.
  auto capped = [](float v) { return v >= 1.0f ? kOlderNameCap : v; };
  return Format("%04ld%04ld%04ld%04ld.dis", NameValue(capped(r.StartX), 4), NameValue(capped(r.StartY), 4),
                NameValue(capped(r.EndX), 4), NameValue(capped(r.EndY), 4));
}

std::string DistressTraceFilePath(const std::string& setFolder, int32_t set, const DistressRecord& r,
                                  bool olderForm) {
  return DistressTraceMinuteFolder(setFolder, set, r.StartImage) + DistressTraceFileName(r, olderForm);
}

std::string EncodeDistressTrace(const DistressTraceBuffer& trace, double lengthFeet, int32_t startImage,
                                int32_t endImage) {
  // Keeps a bad count from giving a negative size or reading past the buffer.
  const int32_t n = std::clamp(trace.count, int32_t(0), int32_t(kMaxTracePoints));
  // Filling with zeros also supplies the reserved header bytes, which are not written below.
  std::string bytes(size_t(kTraceHeaderBytes) + size_t(n) * kTracePointBytes, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(bytes.data());
  le::PutI32(p, 0, n);
  le::PutI32(p, 4, startImage);
  // Stored in thousandths of a foot: 12.5 becomes 12500. The decoder divides by the same factor,
  // so the two must change together.
  le::PutI32(p, 8, ScaledInt(lengthFeet, 1000.0));
  le::PutI32(p, 12, endImage);
  // Offsets 16 to 31 stay reserved as zeros.
  for (int32_t i = 0; i < n; ++i) {
    const size_t at = size_t(kTraceHeaderBytes) + size_t(i) * kTracePointBytes;
    // Coordinates are kept in hundred-thousandths: 0.25 becomes 25000.
    le::PutI32(p, at, ScaledInt(trace.x[size_t(i)], 100000.0));
    le::PutI32(p, at + 4, ScaledInt(trace.y[size_t(i)], 100000.0));
    le::PutI32(p, at + 8, trace.image[size_t(i)]);
  }
  return bytes;
}

bool DecodeDistressTrace(const std::string& bytes, bool olderForm, int32_t startImage, DistressTraceBuffer& trace,
                         double& lengthFeet) {
  // Cleared first, so bytes too short for a header leave an empty trace; the length is then left
  // untouched.
  trace.count = 0;
  if (bytes.size() < size_t(kTraceHeaderBytes)) return false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t n = std::clamp(le::GetI32(p, 0), int32_t(0), int32_t(kMaxTracePoints));
  // Taken from the header and not measured again, so it stays the saved length even when points
  // are missing from the file.
  lengthFeet = le::GetI32(p, 8) / 1000.0;
  // A short file gives the points it holds, never points of an earlier trace.
  const size_t size = olderForm ? kOlderTracePointBytes : kTracePointBytes;
  // Rounded down, so an incomplete last point is dropped: a count of 50 with bytes for 20 and a
  // half gives 20.
  const size_t held = (bytes.size() - size_t(kTraceHeaderBytes)) / size;
  if (size_t(n) > held) n = int32_t(held);
  for (int32_t i = 0; i < n; ++i) {
    const size_t at = size_t(kTraceHeaderBytes) + size_t(i) * size;
    trace.x[size_t(i)] = le::GetI32(p, at) / 100000.0;
    trace.y[size_t(i)] = le::GetI32(p, at + 4) / 100000.0;
    // An older point has no image: it takes the record's start image, so
    // that its length counts.
    trace.image[size_t(i)] = olderForm ? startImage : le::GetI32(p, at + 8);
  }
  trace.count = n;
  return true;
}

double TraceLengthOver(const DistressTraceBuffer& trace, double widthFeet, double heightFeet) {
  const int32_t n = std::min(trace.count, int32_t(kMaxTracePoints));
  double feet = 0.0;
  // Works on pairs, so a trace of no points or one point has length 0.
  for (int32_t k = 0; k + 1 < n; ++k) {
    // Positions are fractions of one image, so a step between two images has no length here. On
    // one image of 10 by 10 feet, a step of 0.3 across and 0.4 down adds 5 feet.
    if (trace.image[size_t(k)] != trace.image[size_t(k) + 1]) continue;
    const double dx = (trace.x[size_t(k) + 1] - trace.x[size_t(k)]) * widthFeet;
    const double dy = (trace.y[size_t(k) + 1] - trace.y[size_t(k)]) * heightFeet;
    feet += std::sqrt(dx * dx + dy * dy);
  }
  return feet;
}

double TraceLengthFeet() {
  return TraceLengthOver(DistressTracePoints, DistressCalibrationSize.width, DistressCalibrationSize.height);
}

int SaveDistressTrace(int32_t record) {
  if (!DistressTracesValidRecord(record)) return 1;
  DistressRecord& r = DistressTable[size_t(record)];
  const std::string setFolder = SetFolder(CurrentSet);
  // 1, 2.
  if (!MakeTraceFolder(FindPathNoCase(DistressTraceFolder(setFolder, CurrentSet)))) return 1;
  if (!MakeTraceFolder(FindPathNoCase(DistressTraceMinuteFolder(setFolder, CurrentSet, r.StartImage)))) return 1;
  // 3. The record keeps the value its five-digit name shows.
  for (float* v : {&r.StartX, &r.StartY, &r.EndX, &r.EndY})
    if (*v >= 10.0f) *v = kNameCap;
  // 4, 5. Through a temporary file: a failed save keeps the earlier trace.
  const std::string path = FindPathNoCase(DistressTraceFilePath(setFolder, CurrentSet, r, false));
  SafeFileWriter out(path);
  // The length is measured from the points at this moment; DistressTraceLength is neither used nor
  // updated.
  if (out.ok()) out.Write(EncodeDistressTrace(DistressTracePoints, TraceLengthFeet(), r.StartImage, r.EndImage));
  if (!out.ok() || !out.Commit()) {
    ShowMessage(MainWindowHandle, Format("ERROR; Cant Create %s File ", path.c_str()), "");
    return 1;
  }
  return 0;
}

int LoadDistressTrace(int32_t record) { return LoadDistressTrace(record, DistressTracePoints, DistressTraceLength); }

int LoadDistressTrace(int32_t record, DistressTraceBuffer& trace, double& lengthFeet) {
  // Emptied before any check, so a record without a trace never shows the points of the one
  // before. The return value is 0 on every path; the point count tells whether something was
  // loaded.
  trace.count = 0;
  if (!DistressTracesValidRecord(record)) return 0;
  const DistressRecord& r = DistressTable[size_t(record)];
  bool older = false;
  const std::string path = FindTraceFile(r, older);
  if (path.empty()) return 0;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 0;
  double feet = lengthFeet;
  if (DecodeDistressTrace(bytes, older, r.StartImage, trace, feet)) lengthFeet = feet;
  return 0;
}

int DeleteDistressTrace(int32_t record) {
  if (!DistressTracesValidRecord(record)) return 0;
  const DistressRecord& r = DistressTable[size_t(record)];
  // For a type that is not traced, no file is looked for or removed.
  if (!Traced(r)) return 0;
  bool older = false;
  // The path comes from the record's present values, so the trace has to be deleted before the
  // record is changed or overwritten.
  const std::string path = FindTraceFile(r, older);
  if (!path.empty()) RemoveFile(path);
  return 0;
}

}  // namespace kv
