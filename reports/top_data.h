// The crew's top data of a day report (project, crew, hotel, vehicle and
// generator readings, oil changes, comments), remembered for the next day in
// "c:\van_top.tmp", and the oil-change log of the vehicle and its generator
// in "c:\van_las.tmp". Accepting the entries writes the head of the day
// report: the top data and the oil-change warnings.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The fifteen texts, in the order of their controls (2219 to 2233) and of
// their tokens in "c:\van_top.tmp" (the comments are not stored there).
enum TopDataField : int {
  kTopProject = 0,
  kTopHotel,
  kTopCity,
  kTopPhone,
  kTopOperator,
  kTopDriver,
  kTopVehicle,
  kTopDistrict,
  kTopOdometerStart,   // miles
  kTopOdometerEnd,
  kTopGeneratorStart,  // hours
  kTopGeneratorEnd,
  kTopOilVehicle,      // Y or N
  kTopOilGenerator,
  kTopComments,
  kTopDataFields
};
inline constexpr int kTopDataFirstControl = 2219;
inline constexpr int kTopDataStoredFields = 14;  // read back from the file
inline constexpr size_t kTopDataFieldChars = 49;
inline constexpr size_t kTopDataCommentChars = 289;

struct VanTopDataValues {
  std::array<std::string, kTopDataFields> fields;
  std::string& operator[](int f) { return fields[size_t(f)]; }
  const std::string& operator[](int f) const { return fields[size_t(f)]; }
};
// The entries of the last dialog; the day report reads the odometer texts
// and the comments.
extern VanTopDataValues VanTopData;

struct OilChangeLogValues {
  long vehicleOdometer = 0;     // at the last vehicle oil change; 0 none recorded
  long generatorHours = 0;      // at the last generator oil change; 0 none recorded
  int32_t vehicleWarnings = 0;  // warnings issued since that change
  int32_t generatorWarnings = 0;
};
extern OilChangeLogValues OilChangeLog;

// Oil changes are due above these.
inline constexpr long kVehicleOilMiles = 3500;
inline constexpr long kGeneratorOilHours = 150;

// "c:\van_top.tmp" and "c:\van_las.tmp" through the drive map.
std::string VanTopFilePath();
std::string OilChangeLogPath();

// The remembered entries: fields 1 to 12, each blank written as "*" and an
// empty field as "*", then "N N " (the oil answers are never remembered),
// then a carriage return.
std::string VanTopFileText(const VanTopDataValues& top);
// Fills fields 1 to 14 from the file's first fourteen tokens (each cut to
// its field, every "*" a blank); false when it cannot be read.
bool ReadVanTopFile(const std::string& path, VanTopDataValues& top);

std::string OilChangeLogText(const OilChangeLogValues& log);
// A missing value reads 0; false when the file cannot be read.
bool ReadOilChangeLog(const std::string& path, OilChangeLogValues& log);

// The number a reading text stands for: its leading integer, 0 when it has
// none ("*", empty).
long ReadingValue(const std::string& text);

// The head of the day report, every line ended by a carriage return alone.
// The since-last-change lines raise the warning counts of the log.
std::string TopDataReportHead(const VanTopDataValues& top, OilChangeLogValues& log);
// An answer beginning with Y or y records an oil change at the end reading
// and clears its warning count.
void RecordOilChanges(const VanTopDataValues& top, OilChangeLogValues& log);

// What OK does with the entries in VanTopData: empty fields become "*",
// "c:\van_top.tmp" is written, the log read, the report file created with
// its head and the log written back. A file that cannot be read or written
// is passed over without a message.
void AcceptTopData(const std::string& reportPath);

// The dialog ID_ENTER_TOP_DATA: opens with the remembered entries, OK runs
// AcceptTopData for TopDataReportPath and leaves TopDataAnswer 0, Cancel
// leaves -1 and touches no file.
const DialogTemplate& EnterTopDataTemplate();
bool EnterTopDataDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
extern std::string TopDataReportPath;
extern int32_t TopDataAnswer;
// Runs the dialog over owner for the report file; returns TopDataAnswer.
int32_t EnterTopData(WindowHandle owner, const std::string& reportPath);

}  // namespace kv
