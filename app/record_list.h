// The record list of the main window: the loaded road-section table as a
// text list, a header row and one row per record, scrolled by record and by
// column. The list is painted into a screen-sized off-screen image whenever
// it changes; the window only copies that image on every paint.
#pragma once

#include "roaddb/list_rows.h"
#include "shell/hooks.h"

#include <cstdint>
#include <string_view>

class QImage;

namespace kv {

class ListSurface;

extern int32_t ListColumnScrollMax;
extern int32_t ListDragActive;
extern int32_t LastDragY;
extern int32_t KeepListPosition;
extern int32_t ShownImageRecord;
extern int32_t LastKeyCode;

// The off-screen image of the list (ScreenWidth x ScreenHeight).
QImage& RecordListImage();
// Creates the image and selects font 1; called when the main window is made.
void CreateRecordList(int screenWidth, int screenHeight);
// Selects list font 0..5.
void SelectListFont(int index);
// Repaints the whole list into the image; callers update the window.
namespace app { int PaintRecordList(); }  // through the program hooks: shell/hooks.h
// Repaints the list and shows it: the scroll bars follow and the window is
// updated.
namespace app { void RepaintRecordList(); }  // through the program hooks: shell/hooks.h
// The number of whole rows the window's client area shows.
void SetListClientHeight(int pixels);

// What the list does with the mouse and the keys.
enum ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumb };
void ListVScroll(ScrollCode code, int pos);
void ListHScroll(ScrollCode code, int pos);
void ListLeftDown(int x, int y, bool shift, bool ctrl);
void ListMouseMove(int x, int y, bool shift);
void ListLeftUp();
// A left click (press and release) at the middle of the header cell of the
// first column on show captioned caption (case aside); false, and nothing
// clicked, when the list shows no such column.
bool ListClickColumn(std::string_view caption, bool shift, bool ctrl);
void ListRightDown(int x, int y);
void ListKeyDown(int key);
void ListChar(int c);
// Stops every job that runs on a timer (the Escape key).
void StopAllJobs();

// Keeps the window's scroll bars in step with TopRecord and FirstListColumn
// and repaints the window; set by the main window.
extern void (*RecordListChanged)();

}  // namespace kv
