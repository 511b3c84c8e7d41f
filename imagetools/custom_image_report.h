// The custom image report (command 40292): for every set of the database,
// each front-camera and line-scan picture of a road section that can be
// read, with its GPS position, the section's location identifier and its
// milepoint, one comma-separated file per set, one image number per tick of
// timer 20. Problems go to the error log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kv {

inline constexpr int kCustomImageReportTimer = 20;
// An image per step, one after the other, the events that came in between
// handled first.
inline constexpr int kCustomImageReportTimerMs = 0;

// The report name is CustomImageReportPath, which the save dialog of
// shell/report_dialogs.h stores.

// Where the run stands between ticks.
struct CustomImageReportRun {
  int32_t setIndex = 0;  // into DatabaseSetTable
  int32_t set = 0;
  int32_t image = 0;
  int32_t firstImage = 0, lastImage = 0;  // of the set; last 0 passes it over
  int32_t ticks = 0;                      // since the last progress line
  int32_t leftOut = 0;                    // images left out with an error-log line
  FILE* file = nullptr;
};
extern CustomImageReportRun ImageReportRun;

// The set selection and the display the run asks for; tests put their own in.
struct CustomImageReportCallTable {
  int (*selectSet)(int32_t set, int32_t noRefresh);
  int (*displayImages)(int32_t image, int neighbour, int32_t set, int mode);
};
extern CustomImageReportCallTable CustomImageReportCalls;
CustomImageReportCallTable DefaultCustomImageReportCalls();

// The file of a set: "_%03d" before the last "." of the file's own name,
// or "_%03d.txt" after a name without one.
std::string CustomImageReportFileName(const std::string& reportName, int32_t set);

// The first record, in table order, of the set whose image range holds the
// image (both ends included); -1 none.
int32_t FindRecordOfFrame(int32_t set, int32_t image);

// Prepares the first set and starts timer 20. Always 0.
int StartCustomImageReport();
// One image number (timer 20). Always 0.
int CustomImageReportStep();
// The command: the error log started, then the save dialog. Always 0.
int CustomImageReportCommand();

}  // namespace kv
