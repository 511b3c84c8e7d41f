// The Sensor Severity window (class SensoWClass, menu SensoMenu): the lines
// of SeverityLines as a text grid with the Low/Medium/High totals under the
// last line. The logic here (layout, hit tests, selection and drag, sort,
// Mark Records, marked columns and their .c12 file) is plain C++ drawn on a
// ListSurface; reports/severity_window_qt.cpp is the Qt window that keeps
// the screen-sized off-screen picture and passes the mouse to it.
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class ListSurface;

inline constexpr const char* kSeverityWindowTitle = "Sensor Severity";
inline constexpr int kSeverityColumns = 10;  // 0 "Set" .. 8 "High", 9 the blank column
inline constexpr int kSeverityMarkCapacity = 20;

struct SeverityWindowValues {
  int32_t open = 0;
  int32_t top = 0;                       // the line in the first row under the header
  int32_t first = 0, last = 0, anchor = 0;  // the selection, inclusive
  int32_t dragging = 0;
  int32_t lastY = 0;
  int32_t lineHeight = 16;
  int32_t clientHeight = 300;
  // Column k's edges: edges[k] to edges[k + 1]; edgeCount columns were drawn.
  std::array<int32_t, kSeverityColumns + 1> edges{};
  int32_t edgeCount = 0;
  bool allColumnsDrawn = true;
  std::string title = kSeverityWindowTitle;  // "Sensor " and the ranges after a run
  int32_t precision = 0;                     // decimals of the line values
  int32_t configChanged = 0;                 // marked columns not saved to a .c12
};
extern SeverityWindowValues SeverityWindow;
// The marked columns in marking order; the last is the sort key.
extern std::array<int32_t, kSeverityMarkCapacity> SeverityMarkedColumns;
extern int32_t SeverityMarkedColumnCount;
// The horizontal scroll position, 0..300 characters (kept in the options file).
int32_t& SeverityHScroll();

const char* SeverityColumnCaption(int column);
int SeverityColumnWidth(int column);
// The text of a cell, before it is placed in its column.
std::string SeverityCellText(int column, int32_t line);

// Draws the header (line -1) or one line at y; the header records the edges.
int DrawSeverityLine(int32_t line, ListSurface& dc, int y, int screenWidth);
// Draws the whole picture: header, lines, totals and percentages.
void PaintSeverityRows(ListSurface& dc, int screenWidth, int screenHeight, int averageCharWidth);
std::string SeverityTotalsText();
std::string SeverityPercentsText();

int32_t SeverityLineAtY(int y);
int SeverityColumnAtX(int x);

// The mouse in the client area, the scroll bars (vertical: 0 line up,
// 1 line down, 2 page up, 3 page down, 4 thumb, 6 top, 7 bottom).
void SeverityLeftDown(int x, int y, bool shift, bool ctrl);
void SeverityMouseMove(int y);
void SeverityLeftUp();
void SeverityScroll(bool vertical, int code, int pos);

// The commands of SensoMenu; false for an id that is not one of them.
bool SeverityWindowCommand(WindowHandle owner, int id);
int SortSeverityAscending(WindowHandle owner);
int SortSeverityDescending(WindowHandle owner);
int SeverityMarkRecords(WindowHandle owner);
// -1, 0, 1 by the column marked last.
int CompareSeverityLines(int32_t a, int32_t b);

// The map window's part, put in by the program at start-up (the map lies
// above the reports); none does nothing. The map drawn again after the
// selection's images were shown, and the selected lines drawn on it
// (command 40149). The map's marker is set through shell/notices.h.
extern int (*SeverityMapRedraw)();
extern int (*SeverityLinesOnMap)();

// The .c12 file of the marked columns.
int WriteSensorWindowConfig(const std::string& path);
int ReadSensorWindowConfig(const std::string& path);
extern int SensorWindowConfigLoaded;

// The Qt window (reports/severity_window_qt.cpp).
int CreateSensorSeverityWindow();
// Paints the picture again and invalidates the window.
void RepaintSeverityWindow();
// After a run: the title, the scroll range, the last line on top and selected.
void SeverityWindowRunEnded();
// Closes the window: rectangle kept, lines emptied. With ask, an unsaved
// configuration is offered for saving first; false when that was cancelled.
bool CloseSensorSeverityWindow(bool ask);
WindowHandle SeverityWindowHandle();
// Stores the open window's rectangle in the settings.
void StoreSeverityWindowRect();

}  // namespace kv
