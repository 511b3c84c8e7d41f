// Distress rating: what the rest of the program calls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The measure kind of distress type 0..49 from its rules in the distress
// configuration: 0 measured by length, 1 by area, 2 counted.
int DistressMeasureKind(int type);

}  // namespace kv

namespace kv {

// Names of distress types 0..49 (empty for an unused type).
extern std::array<std::string, 50> DistressTypeNames;

}  // namespace kv

#include "platform/window.h"

namespace kv {

// The distress table of the set loaded last and its unsaved state.
extern int32_t DistressCurrentSet;
extern int32_t DistressChanged;
extern int32_t LaneMarksChanged;
// Writes the lane marks of the set when they changed.
int SaveLaneMarks(int32_t set);
// Writes the distress table to the path and the lane marks when changed;
// clears DistressChanged.
int SaveDistressFileAndMarks(WindowHandle owner, const std::string& path);
// Replaces the distress table with the set's file and lane marks.
int LoadDistressSet(int32_t set);
// The distress database window: its handle, open flag and list.
extern WindowHandle DistressWindow;
extern int32_t DistressWindowOpen;
int RedrawDistressList();
// Repaints the distress database window (after RedrawDistressList).
int InvalidateDistressWindow();
// The window's vertical scroll position.
int SetDistressWindowScroll(int32_t row);
// Where the distress window's list stands: first shown row, marked from,
// marked to, the followed record and its spare copy.
struct DistressListPosition {
  int32_t topRow = 0, markFrom = 0, markTo = 0, followed = 0, followedSpare = 0;
};
extern DistressListPosition DistressWindowPosition;
// 1 switches the distress window's following of the images off.
extern int32_t DistressFollowOff;
// The distress record overlapping images first..last of the set: 0 found
// (it becomes CurrentDistressRecord), 1 none.
int FindDistressRecordForImages(int32_t first, int32_t last, int32_t set);
extern int32_t CurrentDistressRecord;
// The distress type configuration and its loaded flag.
int LoadDistressConfig(const std::string& path);
extern int32_t DistressConfigLoaded;
// The features being rated (-1 free) with their two per-slot counters, and
// the column widths of the distress list.
extern std::array<int32_t, 10> ActiveDistressSlots;
extern std::array<int32_t, 10> ActiveDistressCounts;
extern std::array<int32_t, 10> ActiveDistressCounts2;
extern std::array<int32_t, 22> DistressColumnWidths;
// Closes the distress input dialog and the distress database window when open.
int CloseDistressInputDialog();
int CloseDistressDatabaseWindow();

}  // namespace kv

// Configuration files that the save and load dialogs name.
namespace kv {
int SaveDistressPrintConfig(const std::string& path);
int LoadDistressPrintConfig(const std::string& path);
int SaveDistressConfig(const std::string& path);
}  // namespace kv

// The database analysis step "Report Distress Densities > 100%" over the
// marked records; the analysis command calls it only when that choice is set.
namespace kv {
int ReportDistressDensitiesOver100();
}  // namespace kv

namespace kv {

// 1 while the distress input dialog is open.
extern int32_t DistressInputOpen;

}  // namespace kv
