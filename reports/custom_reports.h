// The custom sensor reports over the marked road-section records, written
// to CustomSensorReportPath (shell/report_dialogs.h):
// - the custom sensor report: one comma-separated line per 1 ft sample with
//   the left, right and mean IRI, the centre rut and the faulting;
// - the custom faulting report: one line per fault with its left, centre
//   and right faulting;
// - the custom raw sensor report: the three laser readings of every raw
//   sensor record of the record's images.
// ReportCustomSensor, ReportCustomFaulting and ReportCustomRawSensor are
// declared in reports/services.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class SafeFileWriter;

// One channel of the custom sensor report: image numbers and values side
// by side, in file order. Once loaded the vectors hold the full capacity;
// entries past the count are image 0, value 0.
struct CustomSensorChannel {
  std::vector<int32_t> images;
  std::vector<float> values;
  int32_t count = 0;
};
inline constexpr int32_t kCustomChannelCapacity = 300000;
enum CustomChannelIndex : int { kCustomIriLwp = 0, kCustomIriRwp = 1, kCustomRutCen = 2, kCustomFaulting = 3 };
// IRI LWP, IRI RWP, centre rut and faulting, as the report loaded them last.
extern std::array<CustomSensorChannel, 4> CustomSensorChannels;

// One more than the image of the last faulting value the custom sensor
// report printed; every run starts it again at 0, and so does each change
// of set within a run.
extern int32_t LastPrintedFaultImage;
// The set whose fault files the faulting report loaded into slots 0 to 2 in
// the run going on (0 none); every run starts it again at 0, since other
// features load those slots between runs.
extern int32_t LoadedFaultSet;

// The set's "irilwp1f", "irirwp1f", "rutcen1f" and "faulting" index files
// into CustomSensorChannels, keeping the records whose image lies from
// firstImage - 150 to lastImage + 150: 0 read, 1 when any of them is missing
// (one error-log warning for each missing file).
int LoadCustomSensorChannels(int32_t set, int32_t firstImage, int32_t lastImage);

// The location prefix of one record in the faulting and raw sensor reports
// ("%2d %2d %10.10s %c %7.3f %7.3f " over Di, Co, Road, DD, FDiPost, TDiPost).
std::string CustomReportPrefix(int32_t record);

// The frame the custom reports share: CustomSensorReportPath written through
// SafeFileWriter, its head line, then for each road-section record from the
// current one to the end of the main list's marked range the progress line
// "Creating <what>. Rec <n> " and that record's lines, then the commit.
// A file that cannot be opened or written says "ERROR. Can't open <path> "
// and gives 1 (the old file kept); otherwise 0.
int WriteCustomReport(const char* head, const char* what,
                      const std::function<void(SafeFileWriter& out, int32_t record)>& recordLines);

// Main-window command 40291: starts the error log, runs the custom report
// the agency profile chooses (CreateCustomSensorReport), shows the first
// image of the database again and warns when lines were logged.
int CustomSensorReportCommand();

}  // namespace kv
