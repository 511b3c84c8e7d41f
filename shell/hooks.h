// What the subsystems ask of the program on top of them.
//
// The program (app/) fills ProgramHooks in at start-up with its own
// functions (InstallProgramHooks); a subsystem calls the plain functions
// below, which read as the program names them and go through the hooks.
// A hook that is not filled in answers with its neutral value, so that a
// library can be used without the program (tools, benchmarks).
#pragma once

#include "platform/message_box.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "shell/location_records.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// The main window; owner of most dialogs, message boxes and timers.
extern WindowHandle MainWindowHandle;

struct ProgramHooks {
  int (*selectSet)(int32_t set, int32_t noRefresh) = nullptr;
  int (*savePosition)() = nullptr;
  int (*restorePosition)() = nullptr;
  int (*paintRecordList)() = nullptr;
  void (*repaintRecordList)() = nullptr;
  int (*menuRefresh)() = nullptr;
  bool (*databaseCommand)(int id) = nullptr;
  void (*tableChanged)(bool collectSets) = nullptr;
  int (*showRecordFirstImage)(int32_t record) = nullptr;
  int (*loadOptions)(const std::string& path, int keepPaths) = nullptr;
  int (*saveOptions)(const std::string& path) = nullptr;
  int (*findRecordAtLocation)() = nullptr;
  int (*notifyLocationCaller)() = nullptr;
  int (*writeLrsAnswerFile)() = nullptr;
  void (*showPanelStatus)(const std::string& text) = nullptr;
  void (*showMainStatus)(const std::string& text) = nullptr;
  int (*showImageRecord)(int32_t record) = nullptr;
  int (*showPickedRecord)(int32_t record) = nullptr;
  int (*updatePositionPanel)() = nullptr;
  WindowHandle (*positionPanelWindow)() = nullptr;
  int (*sendLrsTestRequest)() = nullptr;
};
extern ProgramHooks Program;

// The program's one timer procedure: every timer a subsystem starts on the
// main window passes it (null until the program installs it).
extern TimerProc TimerProcPointer;
// Calls start until it arms its timer; after each refusal asks "Too many
// clocks or timers!" with Retry and Cancel. False once the user cancels.
bool StartTimerAsking(const std::function<bool()>& start, MsgIcon icon = MsgIcon::Exclamation);
// Arms timer id of the main window at that interval through the program's
// timer procedure, asking as StartTimerAsking does. False when it is not
// armed (also without a timer procedure).
bool StartMainWindowTimer(int id, int intervalMs);
// Set by the operator timer (19) of the main window: the next rating action
// asks for the distress operator again.
extern int32_t OperatorCheckDue;

// Makes a set current and loads every per-set table: 0 loaded, 1 not (set 0,
// or its image-distance data could not be loaded). With noRefresh 1 the
// position status panel and the record list are not refreshed.
int SelectSet(int32_t set, int32_t noRefresh);
// 1 while the set loaders open no progress window (the set choice and the
// batch set it).
extern int32_t QuietSetLoad;
// Remember the current set, record and image, and go back to them.
int SavePosition();
int RestorePosition();

// Repaints the record list of the main window from its top record; the
// second form also invalidates the window.
int PaintRecordList();
void RepaintRecordList();
// Greys and names the main menu's items after a change of state.
int MenuRefresh();
// Carries out one of the main window's database commands (cut 143, copy
// 140, paste 141 ...); false when the id is not one.
bool DatabaseCommand(int id);
// After the road-section table changed: marks it unsaved, repaints and, with
// collectSets, lists the database's sets again.
void TableChanged(bool collectSets);
// Shows the first image of a record in every open image window.
int ShowRecordFirstImage(int32_t record);

// The options file of the program: read (keepPaths 1 keeps the folders of
// this run) and write; 0 on success.
int LoadOptions(const std::string& path, int keepPaths);
int SaveOptions(const std::string& path);

// The location interface: the record that matches LocationRequest (-1
// none), the outgoing location told to a listening caller, the answer file.
int FindRecordAtLocation();
extern LocationRecord OutgoingLocationRecord;
int NotifyLocationCaller();
int WriteLrsAnswerFile();

// After an image display found the record that holds the image: the record
// becomes current, the list scrolls to it (unless the user placed the list)
// and is repainted. 0.
int ShowImageRecord(int32_t record);
// A record picked on the map becomes current, the selection's end and the
// record on show, unless it is all of them already; the list scrolls to
// make it the top row only when it lies outside the rows shown. 0.
int ShowPickedRecord(int32_t record);
// Refreshes the open position status panel: 0 done, 1 when it is not open.
int UpdatePositionPanel();
// The position status panel's window, null while it is not open.
WindowHandle PositionPanelWindow();
// Runs the fixed location request of the location interface as if another
// program had sent it (the control panel's Test button). 0.
int RunLrsTestRequest();
// Writes a note into the main window's status line (below its record list).
void ShowMainWindowStatus(const std::string& text);

}  // namespace kv
