/*
 * Lays out a scrollable list of records as positioned pieces of text, and turns mouse, key and
 * dialog input into marked records, marked columns and scroll positions. The marks and scroll
 * positions are reached through the pointers in s_, while titles, widths and cell texts come from
 * model_. LayoutHeader works out the pixel bounds of the columns in bounds_, and LayoutRecord and
 * ColumnAtX depend on them, so the header has to be laid out first, and again after a change of
 * widths or horizontal scroll. LayoutScreen keeps that order. Record numbers are 0-based inside
 * and 1-based in what the user reads or types.
 */
#include "tablewindow/record_list.h"

#include "platform/keys.h"
#include "platform/text.h"
#include "roaddb/small_dialogs.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The header text of a column: the title right-aligned in the width (at
// most 50 blanks before it), or cut to the width.
std::string HeaderCell(const std::string& title, int width) {
  // "Road" in width 8 gets 4 blanks before it, and in width 3 becomes "Roa". In width 60 it gets
  // 50 blanks, so the text is 54 characters long.
  int pad = width - int(title.size());
  if (pad < 1) return title.substr(0, size_t(std::max(width, 0)));
  return std::string(size_t(std::min(pad, 50)), ' ') + title;
}

}  // namespace

bool RecordListWindow::IsMarkedField(int column) const {
  for (int i = 0; i < *s_.markedFieldCount; ++i)
    if (s_.markedFields[i] == column) return true;
  return false;
}

// The last entry in marking order, which need not be the rightmost column; -1 when none is marked.
int RecordListWindow::LastMarkedField() const {
  int n = *s_.markedFieldCount;
  return n > 0 ? s_.markedFields[n - 1] : -1;
}

ListLine RecordListWindow::LayoutHeader(const TextMeasure& measure, int screenWidth) {
  ListLine line;
  const int columns = model_.columns;
  // -2 marks a bound that was not laid out. The loop writes up to index col + 2 with col reaching
  // columns, hence the three extra entries.
  bounds_.assign(size_t(columns + 3), -2);
  // Two texts are kept: laid is measured to give the positions, drawn is what appears. Their
  // separators may differ in length, so a change to one does not move the other.
  std::string laid = model_.headerLaidOut;
  line.pieces.push_back({0, model_.headerDrawn, ListColour::Black});
  int x = measure(laid);
  int counter = 0;
  const int firstChar = *s_.firstChar;
  for (int col = 0; col <= columns; ++col) {
    bool filler = col == columns;
    int w = filler ? model_.fillerWidth : model_.width(col);
    std::string text = filler ? std::string(size_t(model_.fillerWidth), ' ') : HeaderCell(model_.title(col), w);
    std::string drawn;
    bool placed = false;
    for (char c : text) {
      // The counter runs over the characters of the whole line, and those before firstChar are
      // skipped. With widths 5 and 4 and firstChar 3, the first column shows its last two
      // characters; with firstChar 6 it is gone, separator included, and the second column starts
      // the line.
      if (counter >= firstChar) {
        laid += c;
        drawn += c;
        placed = true;
      }
      ++counter;
    }
    // A column of width 0 is hidden and takes no separator. Its two bounds are then equal, so no
    // click can fall in it.
    if (w > 0) {
      if (counter >= firstChar) {
        laid += "   ";
        drawn += std::string(size_t(model_.headerSeparatorDrawn), ' ');
        placed = true;
      }
      counter += 3;
    }
    bounds_[size_t(col)] = x;
    int next = x;
    if (placed) {
      line.pieces.push_back({x, drawn, !filler && IsMarkedField(col) ? ListColour::Blue : ListColour::Black});
      next = measure(laid);
    }
    bounds_[size_t(col + 1)] = next;
    x = next;
    // The column that crosses the screen edge is still laid out in full; the -2 after it tells the
    // readers of bounds_ to stop there.
    if (filler || x >= screenWidth || int(laid.size()) >= model_.maxLineChars) {
      bounds_[size_t(col + 1)] = x;
      bounds_[size_t(col + 2)] = -2;
      break;
    }
  }
  return line;
}

// Walks the columns with the same character counting as LayoutHeader, so that cells and titles
// scroll together. Before a header has been laid out there are no bounds, and just the row number
// is returned.
ListLine RecordListWindow::LayoutRecord(int32_t record, const TextMeasure& measure, int) const {
  ListLine line;
  const int columns = model_.columns;
  line.pieces.push_back({0, Format(model_.rowNumberDrawnFormat.c_str(), record + 1), ListColour::Black});
  bool greyed = model_.grey && model_.grey(record);
  int counter = 0;
  const int firstChar = *s_.firstChar;
  for (int col = 0; col <= columns && col + 1 < int(bounds_.size()); ++col) {
    if (bounds_[size_t(col)] == -2 || bounds_[size_t(col + 1)] == -2) break;
    bool filler = col == columns;
    int w = filler ? model_.fillerWidth : model_.width(col);
    std::string text = filler ? std::string(size_t(model_.fillerWidth), ' ') : model_.cell(record, col, w);
    // A text longer than its column would push the counter of the following columns out of step
    // with the header.
    if (int(text.size()) > w) text.resize(size_t(std::max(w, 0)));
    std::string drawn;
    bool placed = false;
    for (char c : text) {
      if (counter >= firstChar) {
        drawn += c;
        placed = true;
      }
      ++counter;
    }
    if (w > 0) {
      if (counter >= firstChar) {
        drawn += std::string(size_t(model_.cellSeparatorDrawn), ' ');
        placed = true;
      }
      counter += 3;
    }
    if (!placed) continue;
    // Right-aligned to end at the next column's bound, never left of its own.
    int left = bounds_[size_t(col)], right = bounds_[size_t(col + 1)];
    // With bounds 100 and 180, a text 70 wide starts at 110; one 95 wide starts at 100 and runs
    // over the right bound.
    int x = std::max(left, right - measure(drawn));
    line.pieces.push_back({x, drawn, greyed ? ListColour::Grey : ListColour::Black});
  }
  return line;
}

std::vector<ListLine> RecordListWindow::LayoutScreen(const TextMeasure& measure, int screenWidth, int lines) {
  std::vector<ListLine> out;
  out.push_back(LayoutHeader(measure, screenWidth));
  const int32_t count = Count();
  for (int i = 1; i < lines; ++i) {
    int32_t r = *s_.firstShown + i - 1;
    if (r < count) {
      ListLine l = LayoutRecord(r, measure, screenWidth);
      l.inverted = *s_.markedFrom <= r && r <= *s_.markedTo;
      if (l.inverted)
        for (ListPiece& p : l.pieces) p.colour = ListColour::White;
      out.push_back(std::move(l));
    } else {
      out.push_back({});
    }
  }
  return out;
}

// With a line height of 16, y 16 to 31 is the first shown record and y 40 the one after it. The
// header and points above it also give the first shown record. The result can lie past the last
// record, so callers compare it with Count().
int32_t RecordListWindow::RowAtY(int y) const { return std::max(0, y / lineHeight_ - 1) + *s_.firstShown; }

int RecordListWindow::ColumnAtX(int x) const {
  for (size_t k = 0; k + 1 < bounds_.size() && bounds_[k] != -2 && bounds_[k + 1] != -2; ++k) {
    if (int(k) >= model_.columns) return -1;  // the filler
    if (bounds_[k] <= x && x < bounds_[k + 1]) return int(k);
  }
  return -1;
}

void RecordListWindow::MarkOnly(int32_t record) {
  *s_.anchor = *s_.markedFrom = *s_.markedTo = record;
}

// Unmarking closes the gap and keeps the order; marking appends. From 3, 1, 4, toggling 1 gives 3,
// 4, and toggling it again 3, 4, 1. A new column is ignored when the list is full.
void RecordListWindow::ToggleMarkedField(int column) {
  int n = *s_.markedFieldCount;
  for (int i = 0; i < n; ++i) {
    if (s_.markedFields[i] != column) continue;
    for (int j = i; j + 1 < n; ++j) s_.markedFields[j] = s_.markedFields[j + 1];
    *s_.markedFieldCount = n - 1;
    return;
  }
  if (n < s_.markedFieldCapacity) {
    s_.markedFields[n] = column;
    *s_.markedFieldCount = n + 1;
  }
}

void RecordListWindow::DropHiddenMarkedFields() {
  int n = *s_.markedFieldCount, kept = 0;
  for (int i = 0; i < n; ++i) {
    int col = s_.markedFields[i];
    // Entries that name no column are kept here, as they have no width to ask for.
    if (col >= 0 && col < model_.columns && model_.width(col) == 0) continue;
    s_.markedFields[kept++] = col;
  }
  *s_.markedFieldCount = kept;
}

bool RecordListWindow::LeftDown(int x, int y, bool shift, bool ctrl) {
  int32_t r = RowAtY(y);
  if (r < Count()) {
    if (shift) {
      // With 5 to 8 marked, a shift click on 10 marks 5 to 10, and one on 2 marks 2 to 5. The
      // anchor follows the new start, so a drag from here extends from there.
      int32_t oldFrom = *s_.markedFrom;
      *s_.markedTo = r;
      if (r < oldFrom) {
        *s_.markedFrom = r;
        *s_.markedTo = oldFrom;
      }
      *s_.anchor = *s_.markedFrom;
    } else {
      MarkOnly(r);
    }
    dragging_ = true;
    lastY_ = y;
  }
  if (s_.selected) *s_.selected = *s_.markedFrom;
  // Runs even when the click was below the last record, so a column can be toggled from the empty
  // part of the list.
  if (ctrl) {
    int col = ColumnAtX(x);
    if (col >= 0) ToggleMarkedField(col);
  }
  return Count() > 0;
}

// The range spans from the anchor to the record under the mouse, so dragging back past the anchor
// turns it round.
void RecordListWindow::MouseMove(int y, int clientHeight) {
  if (!dragging_) return;
  const int32_t count = Count();
  int32_t r = RowAtY(y);
  if (r < count) {
    *s_.markedFrom = std::min(*s_.anchor, r);
    *s_.markedTo = std::max(*s_.anchor, r);
    int lines = clientHeight / lineHeight_;
    // Near the top or bottom three lines, a move towards that edge scrolls by one record. With six
    // lines or fewer the two zones would leave no line between them, so there is no scrolling.
    if (lines > 6) {
      int line = y / lineHeight_;
      if (line <= 2 && y < lastY_ && *s_.firstShown > 0) --*s_.firstShown;
      if (line >= lines - 3 && y > lastY_ && *s_.firstShown < count - 1) ++*s_.firstShown;
    }
  }
  lastY_ = y;
}

void RecordListWindow::ScrollRows(Scroll how, int thumb) {
  const int32_t count = Count();
  // An empty table would give the clamp below an upper limit of -1, under its lower limit, which
  // std::clamp does not allow.
  if (count <= 0) return;
  int32_t& top = *s_.firstShown;
  switch (how) {
    case Scroll::LineUp: --top; break;
    case Scroll::LineDown: ++top; break;
    case Scroll::PageUp: top -= model_.pageRows; break;
    case Scroll::PageDown: top += model_.pageRows; break;
    case Scroll::Top: top = 0; break;
    // The last record becomes the first one shown, directly under the header.
    case Scroll::Bottom: top = count - 1; break;
    case Scroll::Thumb: top = thumb; break;
  }
  top = std::clamp(top, int32_t(0), count - 1);
}

void RecordListWindow::ScrollChars(Scroll how, int thumb) {
  int32_t& c = *s_.firstChar;
  switch (how) {
    case Scroll::LineUp: --c; break;
    case Scroll::LineDown: ++c; break;
    case Scroll::PageUp: c -= model_.pageChars; break;
    case Scroll::PageDown: c += model_.pageChars; break;
    case Scroll::Top: c = 0; break;
    case Scroll::Bottom: c = model_.horizontalRange; break;
    case Scroll::Thumb: c = thumb; break;
  }
  c = std::clamp(c, int32_t(0), int32_t(model_.horizontalRange));
}

bool RecordListWindow::Key(int vk) {
  switch (vk) {
    case kVkPrior: ScrollRows(Scroll::PageUp); return true;
    case kVkNext: ScrollRows(Scroll::PageDown); return true;
    case kVkHome: ScrollRows(Scroll::Top); return true;
    case kVkEnd: ScrollRows(Scroll::Bottom); return true;
    case kVkUp: ScrollRows(Scroll::LineUp); return true;
    case kVkDown: ScrollRows(Scroll::LineDown); return true;
    // Left and Right move by pageChars, not by one character.
    case kVkLeft: ScrollChars(Scroll::PageUp); return true;
    case kVkRight: ScrollChars(Scroll::PageDown); return true;
    default: return false;
  }
}

// Takes 1-based numbers in either order: "12" and "5" mark records 4 to 11 counted from 0. A
// refused pair changes nothing, and neither the anchor nor the scroll position moves.
std::string RecordListWindow::MarkRecords(const std::string& fromText, const std::string& toText) {
  const int32_t count = Count();
  int32_t from = ParseInt32(fromText), to = ParseInt32(toText);
  if (from < 1 || from > count || to < 1 || to > count)
    return Format("ERROR. Invalid data %s, %s", fromText.c_str(), toText.c_str());
  if (from > to) std::swap(from, to);
  *s_.markedFrom = from - 1;
  *s_.markedTo = to - 1;
  return "";
}

std::string RecordListWindow::Goto(double number) {
  // The fraction is cut off, so 7.9 goes to record 7. Unlike MarkRecords, this also scrolls the
  // record to the top.
  int32_t n = int32_t(std::trunc(number));
  if (n < 1 || n > Count()) return Format("ERROR. Record %.0lf out of range.", number);
  *s_.firstShown = n - 1;
  MarkOnly(n - 1);
  return "";
}

// Keeps the list's order and repeats. The capacity bounds the reading even when the count is
// larger.
std::vector<int> MarkedColumnsOf(const int32_t* list, int32_t count, int capacity, int columns) {
  std::vector<int> out;
  for (int i = 0; i < count && i < capacity; ++i)
    if (list[i] >= 0 && list[i] < columns) out.push_back(list[i]);
  return out;
}

int AskUnsavedChanges(const std::string& text) {
  int32_t a = AskYesNo(nullptr, text, "SAVE CHANGES?");
  // Answers other than 0 and 1 count as Cancel.
  return a == 0 ? kIdYes : a == 1 ? kIdNo : kIdCancel;
}

SavedRect ClampListWindowRect(SavedRect r, int screenWidth, int screenHeight) {
  return FitSavedWindowRect(r, screenWidth, screenHeight);
}

}  // namespace kv
