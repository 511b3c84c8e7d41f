// The table window of the program: a text grid of one record table drawn
// into a screen-sized picture, with a row-number column, per-column widths
// and titles, a marked range of rows, an ordered list of marked columns,
// scrolling by rows and by characters, following the images and a question
// about unsaved changes. The distress database window is its first
// instance; the event-key, No-IRI, PCI, samples and signs windows are
// further instances with their own column model and parameters.
//
// Everything here is plain C++: the layout of each line (what text goes at
// which x in which colour), the column bounds, the hit tests, marking,
// drag scrolling, the generic commands (Mark Records, Goto, Unmark, the
// stable sort) and the rectangle rule. The window (table_window.h) only
// draws the pieces; the commands over a table's records are in
// table_commands.h.
#pragma once

#include "platform/settings_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// What a table window shows: its records, columns and the texts of both.
struct RecordListModel {
  int columns = 0;                                    // columns 0..columns-1, then the filler
  std::function<int32_t()> count;                     // records in the table
  std::function<std::string(int column)> title;       // the column's title
  std::function<int(int column)> width;               // drawn width in characters; 0 hides
  std::function<std::string(int32_t record, int column, int width)> cell;  // at most width characters
  std::function<bool(int32_t record)> grey;           // drawn grey (when not marked); may be empty

  // Where the later windows differ.
  std::string headerLaidOut = " Num  ";               // the row-number column of the header
  std::string headerDrawn = " Num              ";
  std::string rowNumberFormat = "%5d  ";              // of record index + 1
  std::string rowNumberDrawnFormat = "%5d         ";
  int fillerWidth = 10;                               // the blank column after the last
  int headerSeparatorDrawn = 22, cellSeparatorDrawn = 6;  // blanks drawn after a cell
  int maxLineChars = 350;                             // characters of a line at most
  int horizontalRange = 500;                          // characters scrolled at most
  int pageRows = 10, pageChars = 25;
  bool follows = true;                                // the window follows the images
  bool verticalBar = true, horizontalBar = true;      // the scroll bars it shows
};

// Where the list stands; the instance points these at its own globals.
struct RecordListState {
  int32_t* firstShown = nullptr;
  int32_t* firstChar = nullptr;
  int32_t* markedFrom = nullptr;
  int32_t* markedTo = nullptr;
  int32_t* anchor = nullptr;
  int32_t* markedFields = nullptr;  // the marked columns in marking order
  int32_t* markedFieldCount = nullptr;
  int markedFieldCapacity = 0;
  int32_t* selected = nullptr;      // the record last clicked; may be null
};

enum class ListColour { Black, White, Blue, Grey };

// One text placed on a line.
struct ListPiece {
  int x = 0;
  std::string text;
  ListColour colour = ListColour::Black;
};
struct ListLine {
  bool inverted = false;  // a marked record: white on black
  std::vector<ListPiece> pieces;
};

// The width of a text in pixels in the list font.
using TextMeasure = std::function<int(const std::string&)>;

class RecordListWindow {
 public:
  RecordListWindow(RecordListModel model, RecordListState state) : model_(std::move(model)), s_(state) {}

  const RecordListModel& Model() const { return model_; }
  const RecordListState& State() const { return s_; }
  int32_t Count() const { return model_.count ? model_.count() : 0; }

  // --- Layout. The header sets the column bounds: bound k is the left x
  // of column k (the filler is column `columns`), ended by -2.
  ListLine LayoutHeader(const TextMeasure& measure, int screenWidth);
  ListLine LayoutRecord(int32_t record, const TextMeasure& measure, int screenWidth) const;
  // Every line of a screen: the header, then the records from the first
  // shown one, blank lines past the last.
  std::vector<ListLine> LayoutScreen(const TextMeasure& measure, int screenWidth, int lines);
  const std::vector<int>& Bounds() const { return bounds_; }
  bool IsMarkedField(int column) const;

  // --- Hit tests.
  void SetLineHeight(int h) { lineHeight_ = h > 0 ? h : 1; }
  int LineHeight() const { return lineHeight_; }
  // The record under a y: the header line counts as the first shown record.
  int32_t RowAtY(int y) const;
  // The column under an x, -1 on the row numbers, the filler or beyond.
  int ColumnAtX(int x) const;

  // --- Mouse and keys. LeftDown answers true when the click hit a record
  // or lay below the last (the window then shows the marked record's images).
  bool LeftDown(int x, int y, bool shift, bool ctrl);
  // While dragging: the range from the anchor; scrolls one record when the
  // mouse moves within the first or last three of more than six lines.
  void MouseMove(int y, int clientHeight);
  void LeftUp() { dragging_ = false; }
  bool Dragging() const { return dragging_; }
  // Marks a single record (right click, follow, find).
  void MarkOnly(int32_t record);
  // Toggles a column in the marked-field list (appended, or removed with
  // the later ones closing up).
  void ToggleMarkedField(int column);
  // Drops every marked column that is now hidden.
  void DropHiddenMarkedFields();
  // Vertical scroll actions over 0..count-1; horizontal over the range.
  enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };
  void ScrollRows(Scroll how, int thumb = 0);
  void ScrollChars(Scroll how, int thumb = 0);
  // The window's keys as virtual-key codes; true when one scrolled.
  bool Key(int vk);

  // --- Generic commands.
  // Mark Records: the texts of the from/to dialog; "" or the error text.
  std::string MarkRecords(const std::string& from, const std::string& to);
  // Goto: the number typed; "" or the error text.
  std::string Goto(double number);
  void UnmarkFields() { *s_.markedFieldCount = 0; }
  // The last marked column, -1 with none.
  int LastMarkedField() const;

 private:
  RecordListModel model_;
  RecordListState s_;
  std::vector<int> bounds_ = {-2};
  int lineHeight_ = 16;
  bool dragging_ = false;
  int lastY_ = 0;
};

// The entries of a marked-column list that name a column (0..columns-1),
// in marking order: the first count of capacity entries.
std::vector<int> MarkedColumnsOf(const int32_t* list, int32_t count, int capacity, int columns);

// Sorts records from..to of a table in place, keeping equal records in
// their order; compare answers negative, 0 or positive.
template <class Record, class Compare>
void StableSortRange(Record* table, int32_t from, int32_t to, Compare compare);

// The question before unsaved changes are dropped: the shared yes/no
// dialog with the window's own text and "SAVE CHANGES?". kIdYes, kIdNo or
// kIdCancel.
int AskUnsavedChanges(const std::string& text);

// A saved window rectangle made usable: a width or height below 1 and a
// corner below 1 or within 100 pixels of the screen's far edge become 100.
SavedRect ClampListWindowRect(SavedRect r, int screenWidth, int screenHeight);

}  // namespace kv

#include <algorithm>

namespace kv {

template <class Record, class Compare>
void StableSortRange(Record* table, int32_t from, int32_t to, Compare compare) {
  if (to - from < 1) return;
  std::stable_sort(table + from, table + to + 1,
                   [&](const Record& a, const Record& b) { return compare(a, b) < 0; });
}

}  // namespace kv
