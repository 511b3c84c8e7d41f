// The crack detection run: the line-scan pictures of the marked records, or
// the one on show, each through the crack pipeline, one picture per tick of
// the main window's timers 27 (a record, or the picture on show) and 28 (a
// picture), with its progress in the status window, its problems in
// "CrackDetection.rep" of the data folder and a summary at the end; and the
// two option dialogs that prepare it.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kAutoCrackRecordTimer = 27;  // a record step, or the picture on show
inline constexpr int kAutoCrackImageTimer = 28;   // a picture step
// The steps follow one another at once, each after the events that came
// in meanwhile (windows painted, Escape read).
inline constexpr int kAutoCrackRecordTimerMs = 0;
inline constexpr int kAutoCrackImageTimerMs = 0;

// The run in progress (or the last one).
struct AutoCrackRunState {
  int32_t firstRecord = 0, lastRecord = 0;  // the marked range at the start, 0-based
  int32_t currentRecord = 0;                // being processed; in image mode the record whose set is used
  int32_t lastFinishedRecord = 0;
  int32_t recordsDone = 0;      // finished, failed ones too
  int32_t imagesProcessed = 0;  // handed to the pipeline in this run
  int32_t errorLines = 0;       // lines the run report got in this run
  int32_t logIndex = 0;         // the camera-7 entry of the next picture
  int32_t timedSeconds = 0, timedImages = 0;
  std::string startTimeText;      // "%02d:%02d:%02d "
  std::string lastImageTimeText;  // kept from run to run; empty until the first picture
};
extern AutoCrackRunState AutoCrackRun;
// The start image typed in the options dialog: the first record of a range
// run starts there while no picture has been processed. Not saved.
extern int32_t AutoCrackStartImage;
// 1 when the options dialog ended with Cancel or a refused entry.
extern int32_t AutoCrackDialogCancelled;

// "CrackDetection.rep" of the data folder.
std::string AutoCrackReportPath();
// Appends a line (and a line end) to the run report; counted in errorLines
// only when written.
void AppendAutoCrackReport(const std::string& line);

// Confirms and starts a run from the settings: 0.
int StartAutoCrack();

// Local time of day in milliseconds, and its "%02d:%02d:%02d " text.
int64_t LocalMillisecondsOfDay();
std::string ClockText(int64_t millisecondsOfDay);

// What the run calls in other subsystems, in one table so that a test can
// stand recorders in their place.
struct AutoCrackCallTable {
  int (*selectSet)(int32_t set, int32_t noRefresh);
  int (*processImage)(int32_t logIndex);
  int (*displayImages)(int32_t image, int neighbour, int32_t set, int mode);
  int (*savePosition)();
  int (*restorePosition)();
  int32_t (*skipFeet)();  // the control panel's skip distance
  int64_t (*clock)();     // LocalMillisecondsOfDay
};
extern AutoCrackCallTable AutoCrackCalls;
AutoCrackCallTable DefaultAutoCrackCalls();

// ID_DISTRESS_AUTOCRACK_OPTIONS and ID_DISTRESS_AUTOCRACK_DISPLAY_OPTIONS.
inline constexpr int kAutoCrackImageMode = 3101;    // radio: the picture on show
inline constexpr int kAutoCrackRecordsMode = 3102;  // radio: the marked records
inline constexpr int kAutoCrackShownImage = 3103;   // the time code on show
inline constexpr int kAutoCrackStartImage = 3104;   // the start image, read back
inline constexpr int kAutoCrackMinLength = 3105;    // inches
inline constexpr int kAutoCrackWhiteMarks = 3106;   // check boxes, shown only
inline constexpr int kAutoCrackCracks = 3107;
inline constexpr int kAutoCrackPickZone = 3108;     // arms the zone pick on the line scan
inline constexpr int kAutoCrackDisplayOn = 3111;    // radios of the display dialog
inline constexpr int kAutoCrackDisplayOff = 3112;
const DialogTemplate& AutocrackOptionsTemplate();
bool DistressAutocrackOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& AutocrackDisplayOptionsTemplate();
bool DistressAutocrackDisplayOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

}  // namespace kv
