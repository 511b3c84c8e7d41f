// The custom faulting report (every fault of the marked records with its
// left, centre and right faulting) and the custom raw sensor report (the
// left, centre and right laser readings of every raw sensor record of the
// records' images). Both write one line per row behind the record's
// location prefix, and a no-data line for a record that got none.
#include "reports/custom_reports.h"
#include "reports/services.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kv {

int32_t LoadedFaultSet = 0;

namespace {

// Raw files in a row that may be missing before the search gives up.
constexpr int kMostRawFileMisses = 7;

// Makes the record's set current: true when it is.
bool UsableSet(int32_t set) {
  if (set <= 0) return false;
  if (set == CurrentSet) return true;
  const int32_t quiet = QuietSetLoad;
  QuietSetLoad = 1;
  const int selected = SelectSet(set, 1);
  QuietSetLoad = quiet;
  return selected == 0;
}

// An int32 field of a raw record, 0 when the record does not hold it.
int32_t RawField(const std::vector<uint8_t>& record, int32_t offset) {
  if (offset < 0 || size_t(offset) + 4 > record.size()) return 0;
  return le::GetI32(record.data(), size_t(offset));
}

// The raw sensor files the report reads: those of the rut lasers' prefix.
std::string RawReportFile(int32_t set, int32_t number) {
  return RawFilePath(set, RawLayoutRowOf(kRawRowRutLwp).prefix, number);
}

// Reads the next whole record; false at the end or after a short read.
bool ReadRecord(FILE* f, std::vector<uint8_t>& record) {
  return std::fread(record.data(), 1, record.size(), f) == record.size();
}

// The raw file in which the record's Start-Image begins: the file whose
// first raw record has that image, else the file before the first one that
// starts above it. "Before" is the last file read, since the van may skip
// file numbers; when the files run out first (the 7th that does not open)
// it is the last file read as well, which starts below Start-Image (0 when
// no file was read).
int32_t FindStartRawFile(int32_t set, int32_t startImage, size_t recordBytes) {
  std::vector<uint8_t> record(recordBytes);
  int misses = 0;
  int32_t lastRead = -1;
  for (int32_t number = 0;; ++number) {
    FILE* f = OpenFile(RawReportFile(set, number), "ra");
    if (!f) {
      if (++misses == kMostRawFileMisses) return std::max(lastRead, 0);
      continue;
    }
    const bool read = ReadRecord(f, record);
    std::fclose(f);
    if (!read) continue;
    const int32_t image = RawField(record, RawImageStart());
    if (image == startImage) return number;
    if (image > startImage && lastRead >= 0) return lastRead;
    lastRead = number;
  }
}

// The lines of one record's raw sensor records; the number of lines.
int32_t WriteRawRecordLines(SafeFileWriter& out, int32_t r, int32_t startFile, size_t recordBytes) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  const std::string prefix = CustomReportPrefix(r);
  const std::array<double, 5>& inchPerBit = SetVanOptions.LaserInchPerBit;
  const int32_t leftAt = RawLayoutRowOf(kRawRowRutLwp).start, rightAt = RawLayoutRowOf(kRawRowRutRwp).start,
                centreAt = RawLayoutRowOf(kRawRowRutCen).start, imageAt = RawImageStart();
  std::vector<uint8_t> record(recordBytes);
  int32_t lines = 0;
  int misses = 0;
  for (int32_t number = startFile;; ++number) {
    FILE* f = OpenFile(RawReportFile(rec.Set, number), "ra");
    if (!f) {
      if (++misses == kMostRawFileMisses) break;
      continue;
    }
    misses = 0;
    bool ended = false;
    while (ReadRecord(f, record)) {
      const int32_t image = RawField(record, imageAt);
      if (number > startFile && image == rec.EndImage) {
        ended = true;
        break;
      }
      if (image < rec.StartImage || image > rec.EndImage) continue;
      const double distance = double(lines) * double(rec.DmiCalibration) / 12.0;
      out.Write(Format("%s%9.1lf %7.3lf %7.3lf %7.3lf \r\n", prefix.c_str(), distance,
                       RawField(record, leftAt) * inchPerBit[0], RawField(record, centreAt) * inchPerBit[2],
                       RawField(record, rightAt) * inchPerBit[1]));
      ++lines;
    }
    std::fclose(f);
    if (ended) break;
  }
  return lines;
}

}  // namespace

int ReportCustomFaulting() {
  // Other features load slots 0 to 2 between runs: each run loads the
  // fault files afresh.
  LoadedFaultSet = 0;
  return WriteCustomReport(
      "Di Co       Road D    From      To   Dis(ft)   FauLi   FauCi   FauRi\r\n", "Custom Faulting Report",
      [](SafeFileWriter& out, int32_t r) {
        const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
        bool listed = false;
        if (UsableSet(rec.Set)) {
          if (CurrentSet != LoadedFaultSet) {
            FindSetImageRange(CurrentSet);
            for (int kind = 0; kind < 3; ++kind) RetrieveFaultIndexFile(CurrentSet, kind, kind);
            LoadedFaultSet = CurrentSet;
          }
          const std::string prefix = CustomReportPrefix(r);
          const int32_t count = std::clamp(ChannelSampleCounts[0], 0, kChannelCapacity);
          for (int32_t k = 0; k < count; ++k) {
            const int32_t image = ChannelImageNumbers[0][size_t(k)];
            if (image < rec.StartImage || image >= rec.EndImage) continue;
            const double left = ChannelValues[0][size_t(k)], right = ChannelValues[1][size_t(k)],
                         centre = ChannelValues[2][size_t(k)];
            if (!(left > 0 || right > 0 || centre > 0)) continue;
            if (DistanceBetweenImages(rec.StartImage, image) == 1) continue;
            out.Write(Format("%s%9.0lf %7.2f %7.2f %7.2f \r\n", prefix.c_str(),
                             double(SetLookupResults.DistanceResult) / 12.0, left, centre, right));
            listed = true;
          }
        }
        if (!listed) out.Write(CustomReportPrefix(r) + "  NO Raw Faulting Data Found\r\n");
      });
}

int ReportCustomRawSensor() {
  return WriteCustomReport(
      "Di Co       Road D    From      To   Dis(ft)   RawLi   RawCi   RawRi\r\n", "Custom Raw Sensor Report",
      [](SafeFileWriter& out, int32_t r) {
        const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
        int32_t lines = 0;
        // A record without a set has no raw files.
        if (rec.Set > 0) {
          LoadSetVanOptions(rec.Set);
          const int32_t bytes = RawRecordBytes();
          const int32_t startFile = bytes > 0 ? FindStartRawFile(rec.Set, rec.StartImage, size_t(bytes)) : 0;
          if (SetVanOptions.DunmarkLayout == 0) {
            out.Write(CustomReportPrefix(r) + "  NO Dunmark Format\r\n");
            return;
          }
          if (bytes > 0) lines = WriteRawRecordLines(out, r, startFile, size_t(bytes));
        }
        if (lines == 0) out.Write(CustomReportPrefix(r) + "  NO Raw Sensor Data Found\r\n");
      });
}

}  // namespace kv
