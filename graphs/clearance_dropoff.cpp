/*
 * Turns the raw records of two lasers into a clearance profile with its minimum and a pavement
 * cross-section with its maximum drop-off. A per-set index, built from the raw files or loaded
 * from disk, maps an image to a raw file and a position, and a lookup reads forward from there.
 * The results stay in globals that describe what was loaded last, so the current set's index must
 * be in place before a profile is asked for.
 */
#include "graphs/clearance_dropoff.h"

#include "graphs/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace kv {

LaserIndexTable VerticalIndexTable;
LaserIndexTable DropoffIndexTable;
std::vector<ProfilePoint> VerticalProfile;
double MinVertDist = 999.0;
double MinVertOffset = 0.0;
double MinVertRunLength = 0.0;
DropoffProfileData DropoffProfile;
int32_t LaserRunMessagesShown = 0;

namespace {

struct ClearanceDropoffFileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, ClearanceDropoffFileCloser>;

constexpr int32_t kClearanceDropoffVerticalMessage = 1, kDropoffMessage = 2;
constexpr double kClearanceDropoffRadiansPerDegree = 0.017453292519943295;

// One laser's names.
struct LaserFiles {
  const char* rawPrefix;
  const char* index;
  const char* list;
  const char* tries;
  size_t recordBytes;
  int positionField;  // 2 record index, 3 byte offset
  const char* fullWarning;
};
// positionField counts the columns of an index line from 0: image, file, record index, byte
// offset. The clearance laser keeps the record index, so its seek multiplies by the record size;
// the drop-off laser keeps a byte offset and seeks to it directly.
const LaserFiles kVertical{"verl", "image_vert_l", "vert_fil", "image_vert_l_tries", kVerticalRecordBytes, 2,
                           "WARNING: Vertical Image-Data Memory Full"};
const LaserFiles kDropoff{"drop", "image_dropoff", "dropoff", "image_dropoff_tries", kDropoffRecordBytes, 3,
                          "WARNING: Dropoff Image-Data Memory Full"};

// Tests and sets the laser's bit in LaserRunMessagesShown, so a missing raw file is reported once
// and later misses of that laser pass without a box.
void ShowOncePerRun(int32_t bit, const std::string& text) {
  if (LaserRunMessagesShown & bit) return;
  LaserRunMessagesShown |= bit;
  ShowMessage(MainWindowHandle, text, "");
}

// Step 2 of a build: whether the index loaded from its file stands. An
// empty one stands once its counter has passed 5.
bool ExistingIndexStands(int32_t set, const LaserFiles& names, LaserIndexTable& table) {
  if (RebuildDistanceFlag == 1) return false;
  const std::string path = SetFilePath(set, names.index);
  if (!FileExists(FindPathNoCase(path))) return false;
  LoadLaserIndexFile(path, 4, names.positionField, names.fullWarning, table);
  if (table.Count() > 0) return true;
  // An empty index is rebuilt a limited number of times. A missing counter is written as 0, a
  // stored 5 becomes 6, and a stored 6 lets the empty index stand.
  const std::string triesPath = SetFilePath(set, names.tries);
  std::string text;
  int32_t tries = -1;
  if (ReadWholeFile(triesPath, text)) tries = ParseInt32(text);
  if (tries > 5) return true;
  SafeFileWriter out(triesPath);
  out.Print("%d", tries < 0 ? 0 : tries + 1);
  out.Commit();
  return false;
}

int BuildIndex(int32_t set, bool present, const LaserFiles& names, LaserIndexTable& table) {
  table.entries.clear();
  if (!present) return 0;
  if (ExistingIndexStands(set, names, table)) return 0;
  table.entries.clear();
  LaserIndexWriter w(set, SetFilePath(set, names.list), SetFilePath(set, names.index),
                     "Creating Image-Vertical Data Set %d. Image %s");
  if (!w.ListOk() || !w.IndexOk()) return 1;
  int64_t threshold = 0;
  const bool written = WriteLaserIndexFiles(
      w, set, names.rawPrefix, names.recordBytes, [](const uint8_t* p) { return le::GetI32(p, 0); },
      [&](const LaserScanRecord& r, int32_t image, std::string& lines) {
        // Thins the index. With images numbered 1, 2, 3 and so on, image 1 passes the threshold of
        // 0 and raises it to 50, so the next line is written at image 51. The threshold grows by
        // 50 from its own value, not from the image.
        if (image <= threshold) return;
        lines += Format("%ld %d %ld %ld\r\n", long(image), r.file, long(r.index), long(r.offset));
        threshold += 50;
      });
  if (!written) return 1;
  LoadLaserIndexFile(SetFilePath(set, names.index), 4, names.positionField, names.fullWarning, table);
  return 0;
}

}  // namespace

int BuildVerticalIndex(int32_t set) {
  return BuildIndex(set, SetVanOptions.VerticalLaser != 0, kVertical, VerticalIndexTable);
}

int BuildDropoffIndex(int32_t set) {
  return BuildIndex(set, SetVanOptions.DropoffLaser != 0, kDropoff, DropoffIndexTable);
}

int LoadVerticalIndex(int32_t set) {
  LoadLaserIndexFile(SetFilePath(set, kVertical.index), 4, kVertical.positionField, kVertical.fullWarning,
                     VerticalIndexTable);
  return 0;
}

int LoadDropoffIndex(int32_t set) {
  LoadLaserIndexFile(SetFilePath(set, kDropoff.index), 4, kDropoff.positionField, kDropoff.fullWarning,
                     DropoffIndexTable);
  return 0;
}

LaserIndexEntry FindVerticalIndexEntry(int32_t image) { return FindLaserIndexEntry(VerticalIndexTable, image); }
LaserIndexEntry FindDropoffIndexEntry(int32_t image) { return FindLaserIndexEntry(DropoffIndexTable, image); }

// --- Clearance.

double ClearanceFeet(int32_t thousandths) { return std::min(double(thousandths) / 1000.0, kClearFeet); }

// Walks the heights once and keeps the lowest point, its distance and the length of its run of
// points below 30 ft. A lower point in a later run replaces all three; an equal one does not. At
// 12 inches a point, heights 30, 20, 18, 25, 30 give minimum 18, offset 2 and run length 3.
ClearanceMinimum FindClearanceMinimum(const std::vector<double>& heights, double dmiInches) {
  ClearanceMinimum out;
  const double step = dmiInches / 12.0;
  double running = 9999999.0;
  int64_t runPoints = 0;
  bool runHoldsMinimum = false;
  double runLength = 0.0;
  for (size_t i = 0; i < heights.size(); ++i) {
    const double h = heights[i];
    if (h >= kClearFeet) {
      if (runHoldsMinimum) out.runLength = runLength;
      runHoldsMinimum = false;
      runPoints = 0;
      continue;
    }
    ++runPoints;
    runLength = double(runPoints) * step;
    if (h < running) {
      running = h;
      out.offset = double(i) * step;
      runHoldsMinimum = true;
    }
  }
  // A run still open at the last point: its length so far.
  if (runHoldsMinimum) out.runLength = runLength;
  if (running != 9999999.0) out.minimum = running;
  return out;
}

namespace {

double RecordDmiInches(int32_t record) {
  // A record outside the table gives 0, which makes distances and run lengths 0 but leaves the
  // heights usable.
  if (record < 0 || record >= RoadSectionCount) return 0.0;
  return double(RoadSectionTable[size_t(record)].DmiCalibration);
}

}  // namespace

int ComputeMinClearance(int32_t record) {
  std::vector<double> heights;
  heights.reserve(VerticalProfile.size());
  for (const ProfilePoint& p : VerticalProfile) heights.push_back(p.y);
  const ClearanceMinimum m = FindClearanceMinimum(heights, RecordDmiInches(record));
  MinVertDist = m.minimum;
  MinVertOffset = m.offset;
  MinVertRunLength = m.runLength;
  return 0;
}

// Points are gathered in a local vector and moved into VerticalProfile at the end, so an early
// return leaves the old profile and its minimum in place.
int LoadVerticalProfile(int32_t record, int32_t image) {
  if (VerticalIndexTable.Count() == 0) return 1;
  if (FindImageAtOffset(image, kVerticalProfileInches) != 0) return 1;
  const int32_t end = SetLookupResults.OffsetImageResult;
  const LaserIndexEntry first = FindVerticalIndexEntry(image);
  const LaserIndexEntry last = FindVerticalIndexEntry(end);
  const double step = RecordDmiInches(record) / 12.0;
  std::vector<ProfilePoint> points;
  LaserRawReader reader(kVerticalRecordBytes);
  for (int32_t f = first.file; f <= last.file; ++f) {
    const std::string path = LaserRawPath(CurrentSet, "verl", f);
    if (!reader.Open(path)) {
      ShowOncePerRun(kClearanceDropoffVerticalMessage, Format("ERROR. Cant find vertical data raw file %s ", path.c_str()));
      return 1;
    }
    if (f == first.file && !reader.Seek(first.position * int64_t(kVerticalRecordBytes))) {
      ShowMessage(MainWindowHandle, Format("ERROR. Cant Seek vertical data in raw file %s ", path.c_str()), "");
      return 1;
    }
    while (int32_t(points.size()) < kVerticalProfileCapacity) {
      const uint8_t* p = reader.Next();
      if (!p) break;
      const int32_t img = le::GetI32(p, 0);
      if (img < image) continue;
      if (img > end) break;
      // x comes from the count of kept points, not from image numbers: at 6 inches a point the
      // fifth lies at 4 * 0.5 = 2 ft.
      points.push_back({double(points.size()) * step, ClearanceFeet(le::GetI32(p, 4))});
    }
  }
  VerticalProfile = std::move(points);
  ComputeMinClearance(record);
  return 0;
}

// --- Drop-off.

DropoffMaximum FindMaxDropoff(const std::vector<ProfilePoint>& points) {
  DropoffMaximum out;
  const int count = int(points.size());
  if (count == 0) return out;
  // The last 5 percent of the points is left out. 280 points give n = 266; since n is below count,
  // points[i + w] stays in range even at i + w = n. With 58 points n is 55, no span fits, and the
  // result is 0, not -999.
  const int n = int(0.95 * count);
  double bestRise = 0.0, risePos = 0.0, bestFall = 0.0, fallPos = 0.0;
  for (int w : {56, 112, 168}) {
    double rise = 0.0, rPos = 0.0, fall = 0.0, fPos = 0.0;
    for (int i = 0; i < n && i + w <= n; ++i) {
      const double d = points[size_t(i + w)].y - points[size_t(i)].y;
      const double at = points[size_t(i + 3 * w / 4)].x;
      if (d > rise) {
        rise = d;
        rPos = at;
      }
      if (d < fall) {
        fall = d;
        fPos = at;
      }
    }
    // A longer span wins on equal values.
    if (rise > 0.0 && rise >= bestRise) {
      bestRise = rise;
      risePos = rPos;
    }
    if (fall < 0.0 && fall <= bestFall) {
      bestFall = fall;
      fallPos = fPos;
    }
  }
  if (std::fabs(bestFall) <= std::fabs(bestRise)) {
    out.value = bestRise;
    out.position = risePos;
  } else {
    out.value = -std::fabs(bestFall);
    out.position = fallPos;
  }
  // A position past 144 inches is reset to 0; the value itself is kept.
  if (out.position > 144.0) out.position = 0.0;
  return out;
}

int ComputeMaxDropoff() {
  const DropoffMaximum m = FindMaxDropoff(DropoffProfile.points);
  DropoffProfile.maxDropoff = m.value;
  DropoffProfile.maxPosition = m.position;
  return 0;
}

int ComputeDropoffGeometry(double firstAngle, double angleStep) {
  std::vector<ProfilePoint>& pts = DropoffProfile.points;
  pts.clear();
  for (int i = 0; i < kDropoffSamples; ++i) {
    // A range and its angle become a point in inches. 1000 mm at 135 degrees gives x = 27.8 and y
    // = 36 - 27.8 = 8.2. A range of 0 gives x = 0 and is dropped.
    const double t = (i * angleStep + firstAngle) * kClearanceDropoffRadiansPerDegree;
    const double r = DropoffProfile.ranges[size_t(i)];
    const double x = -(r * std::cos(t)) / 25.4;
    const double y = 36.0 - (r * std::sin(t)) / 25.4;
    if (x > 0.0) pts.push_back({x, y});
  }
  std::stable_sort(pts.begin(), pts.end(), [](const ProfilePoint& a, const ProfilePoint& b) { return a.x < b.x; });
  DropoffProfile.maxDropoff = -999.0;
  DropoffProfile.maxPosition = 0.0;
  if (!pts.empty()) ComputeMaxDropoff();
  return 0;
}

namespace {

std::string DropoffPath(int32_t file) { return LaserRawPath(CurrentSet, "drop", file); }

File OpenDropoff(int32_t file) {
  const std::string path = DropoffPath(file);
  File in(OpenFile(path, "rb"));
  if (!in) ShowOncePerRun(kDropoffMessage, Format("ERROR. Cant find dropoff data raw file %s ", path.c_str()));
  return in;
}

void SeekFailed(int32_t file) {
  ShowMessage(MainWindowHandle, Format("ERROR. Cant Seek dropoff data in raw file %s ", DropoffPath(file).c_str()),
              "");
}

// Reads the record at offset into DropoffProfile: 0, or 1.
int ReadDropoffAt(int64_t offset, int32_t file, int64_t current, int64_t next) {
  // The old record is wiped before the file is opened, so a failed read leaves image -1 and no
  // points instead of the previous cross-section.
  DropoffProfile.ranges.fill(0);
  DropoffProfile.points.clear();
  DropoffProfile.offset = current;
  DropoffProfile.nextOffset = -1;
  DropoffProfile.image = -1;
  File in = OpenDropoff(file);
  if (!in) return 1;
  if (offset < 0 || fseeko(in.get(), off_t(offset), SEEK_SET) != 0) {
    SeekFailed(file);
    return 1;
  }
  uint8_t buf[kDropoffRecordBytes];
  if (std::fread(buf, 1, sizeof buf, in.get()) != sizeof buf) return 1;
  DropoffProfile.file = file;
  DropoffProfile.image = le::GetI32(buf, 0);
  // The ranges fill the rest of the record: 20 + 4 * 280 = 1140 bytes.
  for (int i = 0; i < kDropoffSamples; ++i) DropoffProfile.ranges[size_t(i)] = le::GetI32(buf, 20 + 4 * size_t(i));
  DropoffProfile.nextOffset = next < 0 ? offset + int64_t(kDropoffRecordBytes) : next;
  const double first = le::GetI32(buf, 16) / 1000.0;
  const double step = le::GetI32(buf, 4) / 10000.0;
  ComputeDropoffGeometry(first, step);
  return 0;
}

}  // namespace

int64_t FindDropoffRecord(int32_t image, int32_t k) {
  const LaserIndexEntry e = FindDropoffIndexEntry(image);
  int32_t file = e.file;
  File in = OpenDropoff(file);
  if (!in) return -1;
  if (e.position < 0 || fseeko(in.get(), off_t(e.position), SEEK_SET) != 0) {
    SeekFailed(file);
    return -1;
  }
  DropoffProfile.file = file;
  int64_t position = e.position;
  int32_t counted = 0;
  uint8_t buf[kDropoffRecordBytes];
  for (;;) {
    const size_t got = std::fread(buf, 1, sizeof buf, in.get());
    if (got == 0 && std::feof(in.get())) {
      // At the end of a file the search goes on in the next one, up to ten past the indexed file,
      // and the count of matches carries over.
      ++file;
      if (file > e.file + 10) return -1;
      in = OpenDropoff(file);
      if (!in) return -1;
      DropoffProfile.file = file;
      position = 0;
      continue;
    }
    if (got != sizeof buf) return -1;
    position += int64_t(kDropoffRecordBytes);
    if (le::GetI32(buf, 0) < image) continue;
    // position already points past the record just read, and the test comes before the count, so
    // the record that satisfies it is itself skipped. For k = 0 with matches at bytes 0 and 1140,
    // the second match returns 2280.
    if (counted > k) return position;
    if (++counted > 100) return -1;
  }
}

int ReadDropoffRecord(int64_t offset, int32_t file) { return ReadDropoffAt(offset, file, offset, -1); }

int ReadPreviousDropoffRecord(int64_t offset, int32_t file) {
  const int64_t at = offset - int64_t(kDropoffRecordBytes);
  return ReadDropoffAt(at, file, at, offset);
}

int LoadDropoffProfile(int32_t, int32_t image) {
  // An offset found at the very end of a file has no record to read there, so the next skip count
  // is tried, which moves on into the following file.
  for (int32_t k = 0; k < 10; ++k) {
    const int64_t at = FindDropoffRecord(image, k);
    if (at >= 0 && ReadDropoffRecord(at, DropoffProfile.file) == 0) break;
  }
  return 0;
}

}  // namespace kv
