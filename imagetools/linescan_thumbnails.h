// The line-scan thumbnails (command 40319): beside every line-scan picture
// of the marked records' image ranges, widened by 20 frames at each end, a
// small copy "7t.jpg" of the size the operator chose, one record per tick
// of timer 25. Problems go to "thumbnail.rep" in the data folder.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kThumbnailTimer = 25;
// A record per step, one after the other, the events that came in between
// handled first.
inline constexpr int kThumbnailTimerMs = 0;
// More image errors than this in one record end the job.
inline constexpr int32_t kThumbnailErrorLimit = 2000;

// Where the job stands between ticks.
struct LinescanThumbnailRun {
  int32_t first = 0, last = 0;  // the marked records
  int32_t next = 0;             // the record of the next tick
  int32_t warning = 0;          // a line was written to the report
};
extern LinescanThumbnailRun ThumbnailRun;

// The thumbnail beside a line-scan picture of the set: its "7.jpg" as "7t.jpg".
std::string LinescanThumbnailPath(int32_t set, int32_t image);
// "thumbnail.rep" of the data folder.
std::string ThumbnailReportPath();

// The size dialog ID_IMAGE_EXPORT_CUSTOM3: the line-scan thumbnail width and
// height, each 1 .. 4999; a refused value sets ImageExportDialogCancelled.
const DialogTemplate& ImageExportCustom3Template();
bool ImageExportCustom3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The command: the size, the confirmation, the report emptied, timer 25.
int StartLinescanThumbnails();
// After the questions: the marked records, the report emptied and timer 25
// started; 1 when the report cannot be created. For tests.
int BeginLinescanThumbnails();
// One record (timer 25).
int LinescanThumbnailStep();

}  // namespace kv
