// One line of the record list of the main window: a number cell, then one
// column per road-section field in field-number order, then a blank filler
// column. The header line also measures where every column lies in pixels
// (ColumnEdges), which the record lines and the mouse hit test use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// What a list line is drawn on: text at a place with its background filled,
// measured in the current font.
class ListSurface {
 public:
  virtual ~ListSurface() = default;
  virtual int TextWidth(std::string_view text) = 0;
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  virtual void SetTextColor(uint32_t rgb) = 0;  // 0x00BBGGRR
  virtual void SetBackColor(uint32_t rgb) = 0;
  virtual uint32_t TextColor() const = 0;
};

inline constexpr uint32_t kListBlack = 0x000000;
inline constexpr uint32_t kListWhite = 0xFFFFFF;
inline constexpr uint32_t kListBlue = 0xFF0000;  // RGB(0, 0, 255)
inline constexpr uint32_t kListGrey = 0x8C8C8C;  // RGB(140, 140, 140)

inline constexpr int kListFieldColumns = 792;   // fields 0..791
inline constexpr int kFillerColumn = 792;
// Pixel x of the left edge of column k (k a field number, 792 the filler);
// -2 ends the table.
extern std::array<int32_t, 795> ColumnEdges;

// Draws line 0 (the header) or the line of a record. Returns 0.
int DrawRecordListRow(int line, int32_t record, ListSurface& dc, int y);

// The header caption of a column.
std::string ListColumnCaption(int field);
// The record text of a column, before it is cut to the column width.
std::string ListColumnText(int field, int32_t record, int width);
// The field of the column under x, or -1.
int ColumnFromX(int x);

// State of the record list that the road-section tools read.
extern int32_t ScreenWidth, ScreenHeight;  // size of the list's off-screen image
extern int32_t RecordListRowHeight;
extern int32_t LastVisibleRecord;
extern int32_t ListRowInverted;
extern int32_t FoundRecord;
// The record under a y coordinate (the header row maps to TopRecord).
int32_t RowFromY(int y);

}  // namespace kv
