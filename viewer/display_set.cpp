/*
 * Plays a stored set of pictures as a timed slide show over six camera logs. EnterDisplaySet asks
 * for the set, loads its logs, places an index in each and starts a timer. Each call of
 * ShowDisplaySetStatus then draws the pictures at those indexes, moves them on by the image step
 * and starts the timer again, until a stop is asked for or a log runs out. The two share the log
 * indexes, the entries kept in ViewerOptions and the counters below, so EnterDisplaySet has to
 * come first.
 */
#include "viewer/display_set.h"

#include "imaging/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>

namespace kv {

// Set to 1, it ends the stepping at the next ShowDisplaySetStatus call, not at once.
int DisplaySetStop = 0;
int32_t DisplaySetEntryCancelled = 0;
// Counts steps, not single pictures: one step with several cameras adds 1.
int32_t DisplaySetImagesShown = 0;

namespace {

constexpr int kSetField = 2731, kFolderField = 2736, kStartField = 2737, kStepField = 2738;
// The cameras whose logs the stepping moves (1 to 6).
constexpr int kSteppedLogs = 6;

// An interval of 0 or less is raised to 1.
bool StartStepTimer() { return StartMainWindowTimer(kDisplaySetTimer, std::max<int>(DisplaySetStepInterval, 1)); }

// The folder that holds the display set's folder, ending in "/".
std::string DisplaySetFolder() {
  std::string folder = ViewerOptions.displaySetFolderSet;
  if (folder.empty()) return DataPath;
  folder = NativePath(folder);
  if (folder.back() != '/') folder += '/';
  return folder;
}

void StopStepping(const std::string& why) {
  KillTimer(MainWindowHandle, kDisplaySetTimer);
  ShowLogMessage(why);
}

}  // namespace

const DialogTemplate& EnterDisplaySetTemplate() {
  static const DialogTemplate t{"ID_ENTER_DISPLAY_SET",
                                "Display Set",
                                220,
                                92,
                                {
                                    {Ctl::Static, -1, "Set number", 8, 10, 60, 9},
                                    {Ctl::Edit, kSetField, "", 74, 8, 40, 12},
                                    {Ctl::Static, -1, "Folder of the set", 8, 28, 64, 9},
                                    {Ctl::Edit, kFolderField, "", 74, 26, 138, 12},
                                    {Ctl::Static, -1, "Start image", 8, 46, 60, 9},
                                    {Ctl::Edit, kStartField, "", 74, 44, 50, 12},
                                    {Ctl::Static, -1, "Image step", 8, 64, 60, 9},
                                    {Ctl::Edit, kStepField, "", 74, 62, 30, 12},
                                    {Ctl::DefaultButton, kIdOk, "OK", 130, 62, 38, 14},
                                    {Ctl::Button, kIdCancel, "Cancel", 174, 62, 38, 14},
                                }};
  return t;
}

bool EnterDisplaySetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    // The flag outlives the dialog, so an earlier Cancel has to be cleared before this run is
    // judged by it.
    DisplaySetEntryCancelled = 0;
    dlg.SetEditLimit(kFolderField, 255);
    dlg.SetText(kSetField, Format("%d", ViewerOptions.displaySetSet));
    dlg.SetText(kFolderField, ViewerOptions.displaySetFolderSet);
    dlg.SetText(kStartField, Format("%d", ViewerOptions.displaySetStartImage));
    dlg.SetText(kStepField, Format("%d", ViewerOptions.displaySetImageStep));
    return true;
  }
  if (msg != DlgMsg::Command || code != kNotifyClicked) return false;
  if (id == kIdOk) {
    ViewerOptions.displaySetSet = ParseInt32(dlg.GetText(kSetField, 10));
    ViewerOptions.displaySetFolderSet = dlg.GetText(kFolderField, 255);
    ViewerOptions.displaySetStartImage = ParseInt32(dlg.GetText(kStartField, 10));
    // A step of 0 or less would never reach the end of a log, so 1 is the least.
    ViewerOptions.displaySetImageStep = std::max<int32_t>(ParseInt32(dlg.GetText(kStepField, 10)), 1);
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    DisplaySetEntryCancelled = 1;
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

int EnterDisplaySet() {
  // A running show ends here, even if the dialog is then cancelled.
  KillTimer(MainWindowHandle, kDisplaySetTimer);
  RunModalDialog(MainWindowHandle, EnterDisplaySetTemplate(), EnterDisplaySetDlgProc);
  if (DisplaySetEntryCancelled == 1) return 1;
  const int32_t set = ViewerOptions.displaySetSet;
  // The paths must point to the chosen set before its logs are loaded.
  SetImageLogPathsIn(set, DisplaySetFolder());
  LoadImageLogs(set, 1);
  CurrentSet = set;
  // Every stepped camera starts at the start image (the entry at or after it).
  for (int log = 0; log < kSteppedLogs; ++log) {
    const int32_t at = ImageLogTables[size_t(log)].count > 0
                           ? FindImageInLog(log, ViewerOptions.displaySetStartImage, 0)
                           : 0;
    // With no entry found, the camera starts at the first entry of its log.
    CurrentLogIndexes[size_t(log)] = at < 0 ? 0 : at;
  }
  // A stop request left from before would otherwise end the new show at its first step.
  DisplaySetStop = 0;
  DisplaySetImagesShown = 0;
  return StartStepTimer() ? 0 : 1;
}

// Returns 0 while the show goes on and 1 once it has ended, with the reason in the message line.
int ShowDisplaySetStatus() {
  // The timer is off while the pictures are drawn and starts anew at the end, so a slow drawing
  // can't overlap the next step.
  KillTimer(MainWindowHandle, kDisplaySetTimer);
  if (DisplaySetStop == 1) {
    DisplaySetStop = 0;
    StopStepping(Format("Display set %d stopped after %d images", ViewerOptions.displaySetSet, DisplaySetImagesShown));
    return 1;
  }
  // The stepping ends at the end of a log of the cameras that have one.
  bool any = false;
  for (int log = 0; log < kSteppedLogs; ++log) {
    const ImageLogTable& t = ImageLogTables[size_t(log)];
    if (t.count <= 0) continue;
    any = true;
    // The shortest log ends the show for all cameras. With logs of 10 and 7 entries, start index 0
    // and step 3, indexes 0, 3 and 6 are shown; at 9 the second log is past its end, and both go
    // back to 6.
    if (CurrentLogIndexes[size_t(log)] >= t.count) {
      // The cameras stay on the pictures last shown.
      const int32_t step = std::max<int32_t>(ViewerOptions.displaySetImageStep, 1);
      for (int l = 0; l < kSteppedLogs; ++l)
        if (ImageLogTables[size_t(l)].count > 0)
          CurrentLogIndexes[size_t(l)] = ClampLogIndex(l, CurrentLogIndexes[size_t(l)] - step);
      StopStepping(Format("Display set %d: end of the image log after %d images", ViewerOptions.displaySetSet,
                          DisplaySetImagesShown));
      return 1;
    }
  }
  if (!any) {
    StopStepping(Format("Display set %d: no image log in %s", ViewerOptions.displaySetSet, DisplaySetFolder().c_str()));
    return 1;
  }
  const auto& i = CurrentLogIndexes;
  RenderCameraImages(i[0], i[1], i[2], i[3], i[4], i[5]);
  for (int log = 0; log < kSteppedLogs; ++log)
    if (ImageLogTables[size_t(log)].count > 0) {
      CurrentImage = LogImageAt(log, i[size_t(log)]);  // the image on show: the first camera's
      break;
    }
  ++DisplaySetImagesShown;
  const int32_t step = std::max<int32_t>(ViewerOptions.displaySetImageStep, 1);
  // The indexes now stand one step ahead of the pictures on show, which is why the end of a log
  // takes one step back.
  for (int log = 0; log < kSteppedLogs; ++log)
    if (ImageLogTables[size_t(log)].count > 0) CurrentLogIndexes[size_t(log)] += step;
  StartStepTimer();
  return 0;
}

}  // namespace kv
