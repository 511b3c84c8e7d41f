// The custom sensor report: per marked record one comma-separated line for
// every 1 ft sample of the record's images, with the IRI of both wheel paths
// and their mean in metres per kilometre, the centre rut and the faulting in
// inches. Also the location prefix shared with the other custom reports and
// command 40291 that runs them.
#include "reports/custom_reports.h"
#include "reports/services.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace kv {

std::array<CustomSensorChannel, 4> CustomSensorChannels;
int32_t LastPrintedFaultImage = 0;

namespace {

constexpr double kInchesPerMileToMetresPerKm = 63.36;
// Images either side of a record's range that the channels keep.
constexpr int32_t kImageMargin = 150;

struct CustomFile {
  const char* base;
  const char* missing;   // the error-log warning, with the set
  const char* progress;  // the progress line, with the channel's count
};
constexpr CustomFile kCustomFiles[4] = {
    {"irilwp1f", "WARNING. Raw files of IRI LWP needed for this report (1 ft) have not been processed yet for set %d",
     "Retrieving IRI (1FT) LWP. Rec %ld "},
    {"irirwp1f", "WARNING. Raw files of IRI RWP needed for this report (1 ft) have not been processed yet for set %d",
     "Retrieving IRI (1FT) RWP. Rec %ld "},
    {"rutcen1f", "WARNING. Raw files of RUT CEN needed for this report (1 ft) have not been processed yet for set %d",
     "Retrieving RUT (1FT).  Rec %ld "},
    {"faulting", "WARNING. Raw files of Faulting have not been processed yet for set %d",
     "Retrieving Faulting (1FT).  Rec %ld "},
};

void ClearChannel(CustomSensorChannel& c) {
  c.images.assign(size_t(kCustomChannelCapacity), 0);
  c.values.assign(size_t(kCustomChannelCapacity), 0.0f);
  c.count = 0;
}

void CloseProgressIfOpen() {
  if (StatusWindowOpen == 1) CloseProgress();
}

// Reads one index file into its channel; false when it does not open.
bool ReadChannel(const std::string& path, int32_t low, int32_t high, const char* progress, CustomSensorChannel& c) {
  FILE* f = OpenFile(path, "ra");
  if (!f) return false;
  uint8_t chunk[8 * 4096];
  size_t n;
  bool shortRead = false;
  while (!shortRead && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    shortRead = n % 8 != 0;
    for (size_t at = 0; at + 8 <= n; at += 8) {
      const int32_t image = le::GetI32(chunk, at);
      if (image < low || image > high || c.count >= kCustomChannelCapacity) continue;
      c.images[size_t(c.count)] = image;
      c.values[size_t(c.count)] = le::GetF32(chunk, at + 4);
      ++c.count;
      if (c.count % 1000 == 0 && QuietSetLoad != 1) ShowProgress(Format(progress, long(c.count)));
    }
  }
  std::fclose(f);
  return true;
}

// The text of a fixed-size field up to its first nul.
std::string CustomSensorReportFieldText(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

// A direction letter that was never entered prints as a blank.
char DirectionLetter(const RoadSectionRecord& r) { return r.DD != 0 ? r.DD : ' '; }

// The last record of the marked range that the table holds.
int32_t MarkedEnd() { return std::min(SelectionEndRecord, std::min(RoadSectionCount, RoadSectionCapacity) - 1); }

std::string SensorPrefix(const RoadSectionRecord& r) {
  return Format("%2d,%2d,%10.10s,%c,%7.3f,%7.3f,", int(r.Di), int(r.Co),
                CustomSensorReportFieldText(r.Road.data(), r.Road.size()).c_str(), DirectionLetter(r), double(r.FDiPost),
                double(r.TDiPost));
}

bool InRecord(int32_t image, const RoadSectionRecord& r) { return image >= r.StartImage && image < r.EndImage; }

// The lines of one record from the loaded channels.
void WriteRecordLines(SafeFileWriter& out, const RoadSectionRecord& rec) {
  const CustomSensorChannel& lwp = CustomSensorChannels[kCustomIriLwp];
  const CustomSensorChannel& rwp = CustomSensorChannels[kCustomIriRwp];
  const CustomSensorChannel& rut = CustomSensorChannels[kCustomRutCen];
  const CustomSensorChannel& fault = CustomSensorChannels[kCustomFaulting];
  // The first faulting sample of each image, in channel order.
  std::unordered_map<int32_t, int32_t> firstFault;
  firstFault.reserve(size_t(fault.count));
  for (int32_t i = 0; i < fault.count; ++i) firstFault.emplace(fault.images[size_t(i)], i);
  const std::string prefix = SensorPrefix(rec);
  const double lineStep = double(rec.DmiCalibration) * 4.0;
  int32_t k = 0;
  for (int32_t j = 0; j < lwp.count; ++j) {
    const double distance = double(k) * lineStep / 12.0;
    std::string line;
    double left = 0.0;
    if (InRecord(lwp.images[size_t(j)], rec)) {
      left = lwp.values[size_t(j)];
      line = Format("%s %8.1lf,%5.2f,", prefix.c_str(), distance, left / kInchesPerMileToMetresPerKm);
    }
    // A channel shorter than the left one has no sample j.
    if (j < rwp.count && InRecord(rwp.images[size_t(j)], rec)) {
      const double right = rwp.values[size_t(j)];
      if (line.empty()) {
        line = Format("%s %8.1lf,%5s,", prefix.c_str(), distance, "NA");
        left = right;
      }
      line += Format("%5.2f,", right / kInchesPerMileToMetresPerKm);
      line += Format("%5.2f,", (left + right) / 2.0 / kInchesPerMileToMetresPerKm);
    } else if (!line.empty()) {
      line += Format("%5s,%5.2f,", "NA", left / kInchesPerMileToMetresPerKm);
    }
    if (j < rut.count && InRecord(rut.images[size_t(j)], rec)) {
      if (line.empty()) line = Format("%s %8.1lf,%5s,%5s,%5s,", prefix.c_str(), distance, "NA", "NA", "NA");
      line += Format("%5.2f,", double(rut.values[size_t(j)]));
    } else if (!line.empty()) {
      line += Format("%5s,", "NA");
    }
    if (line.empty()) continue;
    const int32_t image = lwp.images[size_t(j)];
    auto found = firstFault.find(image);
    if (found != firstFault.end() && LastPrintedFaultImage < image) {
      line += Format("%5.2f ", double(fault.values[size_t(found->second)]));
      LastPrintedFaultImage = image + 1;
    }
    line += "\r\n";
    out.Write(line);
    ++k;
  }
}

void CustomSensorReportCantOpen(const std::string& path) { ShowMessage(MainWindowHandle, Format("ERROR. Can't open %s ", path.c_str())); }

}  // namespace

std::string CustomReportPrefix(int32_t record) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  return Format("%2d %2d %10.10s %c %7.3f %7.3f ", int(r.Di), int(r.Co), CustomSensorReportFieldText(r.Road.data(), r.Road.size()).c_str(),
                DirectionLetter(r), double(r.FDiPost), double(r.TDiPost));
}

int LoadCustomSensorChannels(int32_t set, int32_t firstImage, int32_t lastImage) {
  // 1.
  for (CustomSensorChannel& c : CustomSensorChannels) ClearChannel(c);
  // 2. Every missing file is logged before giving up.
  bool missing = false;
  for (const CustomFile& file : kCustomFiles) {
    FILE* f = OpenFile(SetFilePath(set, file.base), "ra");
    if (f) {
      std::fclose(f);
      continue;
    }
    AppendErrorLog(Format(file.missing, set));
    missing = true;
  }
  if (missing) return 1;
  // 3. The margin is taken in 64 bits so that no image number can overflow it.
  const int32_t low = int32_t(std::max<int64_t>(int64_t(firstImage) - kImageMargin, INT32_MIN));
  const int32_t high = int32_t(std::min<int64_t>(int64_t(lastImage) + kImageMargin, INT32_MAX));
  for (int i = 0; i < 4; ++i)
    if (!ReadChannel(SetFilePath(set, kCustomFiles[i].base), low, high, kCustomFiles[i].progress,
                     CustomSensorChannels[size_t(i)])) {
      CloseProgressIfOpen();
      return 1;
    }
  // 4.
  if (QuietSetLoad != 1) CloseProgressIfOpen();
  return 0;
}

int WriteCustomReport(const char* head, const char* what,
                      const std::function<void(SafeFileWriter& out, int32_t record)>& recordLines) {
  const std::string path = CustomSensorReportPath;
  SafeFileWriter out(path);
  if (!out.ok()) {
    CustomSensorReportCantOpen(path);
    return 1;
  }
  out.Write(head);
  const int32_t end = MarkedEnd();
  for (int32_t r = std::max(CurrentRecord, 0); r <= end; ++r) {
    ShowProgress(Format("Creating %s. Rec %d ", what, r + 1));
    recordLines(out, r);
  }
  const bool written = out.Commit();
  CloseProgressIfOpen();
  if (!written) {
    CustomSensorReportCantOpen(path);
    return 1;
  }
  return 0;
}

int ReportCustomSensor() {
  // A run lists the faulting values of its own records, whatever an
  // earlier run printed.
  LastPrintedFaultImage = 0;
  return WriteCustomReport("Di,Co,      Road,D,   From,     To,  Dis(ft), IRIL, IRIR, IRIA, RUTi, FAUi\r\n",
                           "Custom Sensor Report", [](SafeFileWriter& out, int32_t r) {
                             const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
                             // A record without a set has no index files to look into.
                             if (rec.Set <= 0) return;
                             if (rec.Set != CurrentSet) {
                               const int32_t quiet = QuietSetLoad;
                               QuietSetLoad = 1;
                               const int selected = SelectSet(rec.Set, 1);
                               QuietSetLoad = quiet;
                               LastPrintedFaultImage = 0;
                               if (selected != 0) return;
                             }
                             if (LoadCustomSensorChannels(rec.Set, rec.StartImage, rec.EndImage) != 0) return;
                             WriteRecordLines(out, rec);
                           });
}

int CustomSensorReportCommand() {
  StartErrorLog();
  BatchState = 0;
  CreateCustomSensorReport(MainWindowHandle);
  CurrentSet = 0;
  const int32_t count = std::min(RoadSectionCount, RoadSectionCapacity);
  for (int32_t r = 0; r < count; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set > 0 && DisplayImagesAtImage(rec.StartImage, 0, rec.Set, 1) == 0) break;
  }
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
