/*
 * Passes calls from the subsystems up to the program through the function pointers in Program, and
 * holds the state both sides share. Each forwarder tests its pointer at the moment of the call, so
 * an empty hook gives a fixed answer instead of a jump through null. The timer helpers depend on
 * TimerProcPointer instead, and let the user decide whether to try again.
 */
#include "shell/hooks.h"

#include "platform/message_box.h"

namespace kv {

WindowHandle MainWindowHandle = nullptr;
ProgramHooks Program;
TimerProc TimerProcPointer = nullptr;
int32_t OperatorCheckDue = 0;
int32_t QuietSetLoad = 0;
LocationRecord OutgoingLocationRecord;

// The first attempt runs before any message. Retry calls start again, with no limit on the rounds;
// any other answer gives up.
bool StartTimerAsking(const std::function<bool()>& start, MsgIcon icon) {
  while (!start()) {
    if (ShowMessage(MainWindowHandle, "Too many clocks or timers!", "", MsgButtons::RetryCancel, icon) != kIdRetry)
      return false;
  }
  return true;
}

bool StartMainWindowTimer(int id, int intervalMs) {
  // Tested before asking, because no retry could supply the missing procedure.
  if (!TimerProcPointer) return false;
  return StartTimerAsking([&] { return StartTimer(MainWindowHandle, id, intervalMs, TimerProcPointer); });
}

// Without the hook the answer is 1, not loaded, so a caller does not go on as if the set's tables
// were there.
int SelectSet(int32_t set, int32_t noRefresh) { return Program.selectSet ? Program.selectSet(set, noRefresh) : 1; }
int SavePosition() { return Program.savePosition ? Program.savePosition() : 0; }
int RestorePosition() { return Program.restorePosition ? Program.restorePosition() : 0; }
int PaintRecordList() { return Program.paintRecordList ? Program.paintRecordList() : 0; }
void RepaintRecordList() {
  if (Program.repaintRecordList) Program.repaintRecordList();
}
int MenuRefresh() { return Program.menuRefresh ? Program.menuRefresh() : 0; }
void ShowMainWindowStatus(const std::string& text) {
  if (Program.showMainStatus) Program.showMainStatus(text);
}
bool DatabaseCommand(int id) { return Program.databaseCommand ? Program.databaseCommand(id) : false; }
void TableChanged(bool collectSets) {
  if (Program.tableChanged) Program.tableChanged(collectSets);
}
int ShowRecordFirstImage(int32_t record) {
  return Program.showRecordFirstImage ? Program.showRecordFirstImage(record) : 1;
}
// The fallback 1 counts as failure, since 0 is success.
int LoadOptions(const std::string& path, int keepPaths) {
  return Program.loadOptions ? Program.loadOptions(path, keepPaths) : 1;
}
int SaveOptions(const std::string& path) { return Program.saveOptions ? Program.saveOptions(path) : 1; }
// A missing hook looks the same as no matching record.
int FindRecordAtLocation() { return Program.findRecordAtLocation ? Program.findRecordAtLocation() : -1; }
int NotifyLocationCaller() { return Program.notifyLocationCaller ? Program.notifyLocationCaller() : 0; }
int WriteLrsAnswerFile() { return Program.writeLrsAnswerFile ? Program.writeLrsAnswerFile() : 0; }
int ShowImageRecord(int32_t record) { return Program.showImageRecord ? Program.showImageRecord(record) : 0; }
int ShowPickedRecord(int32_t record) { return Program.showPickedRecord ? Program.showPickedRecord(record) : 0; }
// The fallback 1 says the panel is not open, in step with the null from PositionPanelWindow.
int UpdatePositionPanel() { return Program.updatePositionPanel ? Program.updatePositionPanel() : 1; }
WindowHandle PositionPanelWindow() { return Program.positionPanelWindow ? Program.positionPanelWindow() : nullptr; }
int RunLrsTestRequest() { return Program.sendLrsTestRequest ? Program.sendLrsTestRequest() : 0; }

}  // namespace kv
