/*
 * Shows the severity lines as a scrolling list and answers the mouse, the scroll bars and the menu
 * commands on it. The view's state sits in SeverityWindow: top line, selection, drag anchor, line
 * height and column edges. Painting starts with the header because drawing it measures the column
 * edges, which the rows below and the column hit test rely on. Input changes this state and asks
 * for a repaint. The marked columns form a separate ordered list that drives the sort and can be
 * saved to and loaded from a small text file.
 */
#include "reports/severity_window.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/settings.h"
#include "reports/severity.h"
#include "reports/severity_export.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/sort.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/nocase.h"
#include "shell/notices.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <vector>

namespace kv {

SeverityWindowValues SeverityWindow;
int (*SeverityMapRedraw)() = nullptr;
int (*SeverityLinesOnMap)() = nullptr;
// Holds column numbers in the order of marking. Entries from the count onwards are zeros or
// leftovers and mean nothing.
std::array<int32_t, kSeverityMarkCapacity> SeverityMarkedColumns{};
int32_t SeverityMarkedColumnCount = 0;
int SensorWindowConfigLoaded = 0;

// A reference, so writing to it changes the report options directly and the scroll position is
// kept with them.
int32_t& SeverityHScroll() { return ReportOptions.sensorSeverityWindowFirstVisibleColumn; }

namespace {

struct ColumnDef {
  const char* caption;
  int width;
};
// The position in this table is the column number that the cell, sort and export code switch on,
// so a row moved here has to be moved there too. Widths count characters.
constexpr std::array<ColumnDef, kSeverityColumns> kColumns{{{"Set", 6},
                                                            {"Start Image", 12},
                                                            {"End Image", 12},
                                                            {"From M.P.", 10},
                                                            {"To M.P.", 10},
                                                            {"Len", 5},
                                                            {"Low", 5},
                                                            {"Med", 5},
                                                            {"High", 5},
                                                            {"", 10}}};

bool IsMarked(int column) {
  for (int32_t i = 0; i < SeverityMarkedColumnCount; ++i)
    if (SeverityMarkedColumns[size_t(i)] == column) return true;
  return false;
}

int32_t LineCount() { return int32_t(SeverityLines.size()); }

// The header caption in its width: right-aligned, cut to the width.
std::string CaptionCell(int column) {
  std::string c = kColumns[size_t(column)].caption;
  // The caption is cut to the width first, so the padding cannot turn negative. "Set" in a width
  // of 6 gets three blanks in front.
  const int w = kColumns[size_t(column)].width;
  if (int(c.size()) > w) c.resize(size_t(w));
  return std::string(size_t(std::min(w - int(c.size()), 50)), ' ') + c;
}

}  // namespace

const char* SeverityColumnCaption(int column) {
  return column >= 0 && column < kSeverityColumns ? kColumns[size_t(column)].caption : "";
}
int SeverityColumnWidth(int column) {
  return column >= 0 && column < kSeverityColumns ? kColumns[size_t(column)].width : 0;
}

// The index has to lie within the lines, as there is no test here; PaintSeverityRows compares with
// the count before it draws a line.
std::string SeverityCellText(int column, int32_t index) {
  const SeverityLine& l = SeverityLines[size_t(index)];
  const int w = SeverityColumnWidth(column);
  auto value = [&](float v) {
    return v > 0 ? Format("%*.*f", w, int(SeverityWindow.precision), double(v)) : std::string(size_t(w), ' ');
  };
  switch (column) {
    case 0: return Format("%*d", w, l.set);
    case 1: return Format("%*.*s", w, w, TimeCodeOf(l.startImage).c_str());
    case 2: return Format("%*.*s", w, w, TimeCodeOf(l.endImage).c_str());
    case 3: return Format("%*.3lf", w, double(l.fromMilepoint));
    case 4: return Format("%*.3lf", w, double(l.toMilepoint));
    // A span of 0.25 shows as 250.0 metres or 1320 feet; feet carry no decimals.
    case 5: {
      const double d = std::fabs(double(l.toMilepoint) - double(l.fromMilepoint));
      return MetricUnits ? Format("%*.1lf", w, d * 1000.0) : Format("%*.0lf", w, d * 5280.0);
    }
    case 6: return value(l.low);
    case 7: return value(l.medium);
    case 8: return value(l.high);
    default: return std::string(size_t(w), ' ');
  }
}

// A negative line draws the header and records the column edges on the way. Rows only read those
// edges, so after a scroll or a change of width the header has to be drawn before them.
int DrawSeverityLine(int32_t line, ListSurface& dc, int y, int screenWidth) {
  const bool header = line < 0;
  SeverityWindowValues& w = SeverityWindow;
  int x = 0;
  if (header) {
    // The trailing blanks are drawn but not measured, so the first column starts right after the
    // label.
    dc.DrawText(0, y, " Num              ");
    x = dc.TextWidth(" Num ");
  } else {
    dc.DrawText(0, y, Format("%6d         ", line + 1));
    x = dc.TextWidth(Format("%6d ", line + 1));
  }
  // The columns form one text, each its width and three blanks; the first
  // characters of it, as many as the scroll position, are not drawn.
  int skip = std::clamp(SeverityHScroll(), 0, 300);
  if (header) {
    w.edgeCount = 0;
    w.allColumnsDrawn = true;
  }
  const uint32_t textColour = dc.TextColor();
  for (int k = 0; k < kSeverityColumns; ++k) {
    if (header) {
      // A column that would start at or beyond the right edge ends the header. It stays out of
      // edgeCount, and the rows stop at the same column.
      if (x >= screenWidth) {
        w.allColumnsDrawn = false;
        break;
      }
      std::string piece = CaptionCell(k) + "   ";
      // The scroll position is used up from column to column. At 12, "Set" with its blanks takes 9
      // and vanishes, and the remaining 3 come off "Start Image".
      const int cut = std::min(skip, int(piece.size()));
      piece.erase(0, size_t(cut));
      skip -= cut;
      // A column scrolled out altogether ends where it starts. The rows pass over such a column,
      // and no click can hit it.
      w.edges[size_t(k)] = x;
      if (!piece.empty()) {
        dc.SetTextColor(IsMarked(k) ? kListBlue : kListBlack);
        dc.DrawText(x, y, piece);
        x += dc.TextWidth(piece);
      }
      w.edges[size_t(k + 1)] = x;
      w.edgeCount = k + 1;
    } else {
      if (k >= w.edgeCount) break;
      const int start = w.edges[size_t(k)], end = w.edges[size_t(k + 1)];
      if (end <= start) continue;
      const std::string cell = SeverityCellText(k, line);
      const int width = dc.TextWidth(cell);
      // Cells end at the column's right edge. When scrolling has left less room than the cell
      // needs, it starts at the left edge instead of running into its neighbour.
      dc.DrawText(std::max(start, end - width), y, cell);
    }
  }
  dc.SetTextColor(textColour);
  return 0;
}

std::string SeverityTotalsText() {
  SeverityTotalValues& t = SeverityTotals;
  if (SeverityVariable == kSeverityFau) {
    return Format("         Total Num. Faults. (%7.0lf)  Low=%7.1lf  Med=%7.1lf  High=%7.1lf   ",
                  t.totalLength > 0 ? t.totalLength : 0.0, t.total[0], t.total[1], t.total[2]);
  }
  if (t.totalLength <= 0) t.totalLength = 1;
  // Totals are held in inches: 1200 gives 100.0 feet or, divided by 3.28083 as well, 30.5 metres.
  double k = 1.0 / 12.0;
  if (MetricUnits) k /= 3.28083;
  return Format(MetricUnits ? "         Total Distance( %7.1lfmt ).  Low=%7.1lf  Med=%7.1lf  High=%7.1lf   "
                            : "         Total Distance( %7.1fft ).  Low=%7.1lf  Med=%7.1lf  High=%7.1lf   ",
                t.totalLength * k, t.total[0] * k, t.total[1] * k, t.total[2] * k);
}

std::string SeverityPercentsText() {
  const SeverityTotalValues& t = SeverityTotals;
  auto pct = [&](double v) { return t.totalLength > 0 ? v / t.totalLength * 100.0 : 0.0; };
  return Format("         Percents.  Low=%7.1lf%%  Med=%7.1lf%%  High=%7.1lf%%    ", pct(t.total[0]), pct(t.total[1]),
                pct(t.total[2]));
}

// Row 0 is the header, and row r shows line top + r - 1. An empty row follows the last line, then
// the totals and the percents: with 10 lines they take the places of indices 11 and 12.
void PaintSeverityRows(ListSurface& dc, int screenWidth, int screenHeight, int averageCharWidth) {
  SeverityWindowValues& w = SeverityWindow;
  // The height is a divisor below, so a value not yet set must not stay 0.
  if (w.lineHeight <= 0) w.lineHeight = 1;
  // Enough blanks to paint over old text across the whole width: 800 pixels at 8 per character
  // give 100 + 100 = 200. The row is capped at 250.
  int blanks = averageCharWidth > 0 ? screenWidth / averageCharWidth + 100 : 180;
  blanks = std::min(blanks, 250);
  const std::string blankRow(size_t(blanks), ' ');
  const int rows = screenHeight / w.lineHeight;
  dc.SetTextColor(kListBlack);
  dc.SetBackColor(kListWhite);
  dc.DrawText(0, 0, blankRow);
  DrawSeverityLine(-1, dc, 0, screenWidth);
  const int32_t count = LineCount();
  for (int row = 1; row < rows; ++row) {
    const int y = row * w.lineHeight;
    const int32_t line = w.top + row - 1;
    // Rows past the last line are not shown as selected, even when the selection's numbers reach
    // that far.
    const bool selected = line < count && line >= w.first && line <= w.last;
    dc.SetTextColor(selected ? kListWhite : kListBlack);
    dc.SetBackColor(selected ? kListBlack : kListWhite);
    dc.DrawText(0, y, blankRow);
    if (line < count) {
      DrawSeverityLine(line, dc, y, screenWidth);
    } else if (line == count + 1) {
      dc.DrawText(0, y, SeverityTotalsText());
    } else if (line == count + 2) {
      dc.DrawText(0, y, SeverityPercentsText());
    }
  }
  dc.SetTextColor(kListBlack);
  dc.SetBackColor(kListWhite);
}

int32_t SeverityLineAtY(int y) {
  const int h = std::max<int>(SeverityWindow.lineHeight, 1);
  return SeverityWindow.top + std::max(y / h - 1, 0);
}

// Uses the edges from the last header drawn. The left edge belongs to a column and the right one
// to the next, so no pixel counts for two columns.
int SeverityColumnAtX(int x) {
  const SeverityWindowValues& w = SeverityWindow;
  for (int k = 0; k < w.edgeCount; ++k)
    if (w.edges[size_t(k)] <= x && x < w.edges[size_t(k + 1)]) return k;
  return w.allColumnsDrawn ? 11 : w.edgeCount - 1 + 2;
}

namespace {

// Unmarking closes the gap, so the others keep their order. A new mark goes to the end of the list
// and thereby becomes the sort column.
void ToggleMarked(int column) {
  int32_t& n = SeverityMarkedColumnCount;
  for (int32_t i = 0; i < n; ++i) {
    if (SeverityMarkedColumns[size_t(i)] != column) continue;
    for (int32_t k = i; k + 1 < n; ++k) SeverityMarkedColumns[size_t(k)] = SeverityMarkedColumns[size_t(k + 1)];
    --n;
    SeverityWindow.configChanged = 1;
    return;
  }
  // A click beside the columns marks nothing: the list holds column numbers only.
  if (column < 0 || column >= kSeverityColumns) return;
  // With the list full, a further mark is dropped and the configuration does not count as changed.
  if (n < kSeverityMarkCapacity) {
    SeverityMarkedColumns[size_t(n++)] = column;
    SeverityWindow.configChanged = 1;
  }
}

// The images of the selection's last line, and the map after them.
void ShowSelectedImages() {
  const int32_t count = LineCount();
  if (count == 0) return;
  // Held within the list because the selection can point past its end.
  const SeverityLine& l = SeverityLines[size_t(std::clamp(SeverityWindow.last, 0, count - 1))];
  bool missing = false;
  const bool imageWindow = ImageWindowOpenFlags.digitalImage == 1;
  if (imageWindow && DigitizePanelHandle) {
    // The panel's image-source fields go back to their stored texts.
    if (DigitizePanelHandle->HasControl(1035)) DigitizePanelHandle->SetText(1035, ViewerOptions.firstImageText1035);
    if (DigitizePanelHandle->HasControl(1034)) DigitizePanelHandle->SetText(1034, ViewerOptions.firstImageText1034);
  }
  // A result other than 0 is taken as image not found. The note is then painted into the window's
  // own image, which has to be presented again to show it.
  if (imageWindow && DisplayImagesAtImage(l.startImage, 0, l.set, 1) != 0) {
    missing = true;
    if (QImage* img = ImageWindowImage()) {
      QPainter p(img);
      p.setPen(Qt::black);
      p.drawText(10, img->height() / 2,
                 QString::fromStdString(Format("Image %s for set %d not found.", TimeCodeOf(l.startImage).c_str(), l.set)));
      PresentImageWindow();
    }
  }
  // With the image on show the map is just redrawn; otherwise the position in SetLookupResults is
  // sent to it. Either callback may be unset.
  if (!imageWindow || missing) {
    if (DisplayWindows.showPositionOnMap)
      DisplayWindows.showPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 1);
  } else if (SeverityMapRedraw) {
    SeverityMapRedraw();
  }
}

}  // namespace

void SeverityLeftDown(int x, int y, bool shift, bool ctrl) {
  SeverityWindowValues& w = SeverityWindow;
  const int32_t line = SeverityLineAtY(y);
  // A click below the last line keeps the selection and starts no drag.
  if (line < LineCount()) {
    // Shift extends from the first selected line. With 3 to 6 selected, a click on 4 leaves 3 to
    // 4, and a click on 1 gives 1 to 3.
    if (shift) {
      w.last = line;
      if (w.last < w.first) std::swap(w.first, w.last);
      w.anchor = w.first;
    } else {
      w.anchor = w.first = w.last = line;
    }
    w.dragging = 1;
    w.lastY = y;
  }
  // Ctrl works on top of the selection: the same click selects the line and marks or unmarks the
  // column under it.
  if (ctrl) ToggleMarked(SeverityColumnAtX(x));
  RepaintSeverityWindow();
  ShowSelectedImages();
}

void SeverityMouseMove(int y) {
  SeverityWindowValues& w = SeverityWindow;
  if (w.dragging == 0) return;
  const int32_t count = LineCount();
  const int32_t line = SeverityLineAtY(y);
  if (line < count) {
    // The anchor stays where the button went down, so the selection can grow upwards or downwards
    // and flip over during one drag.
    w.first = std::min(w.anchor, line);
    w.last = std::max(w.anchor, line);
  }
  const int h = std::max<int>(w.lineHeight, 1);
  const int rows = w.clientHeight / h;
  // Seven rows are the least at which the two scroll zones of three rows do not meet. With 20
  // rows, moving up within rows 0 to 2 scrolls back one line per mouse move, and moving down from
  // row 17 onwards scrolls ahead.
  if (rows >= 7) {
    const int row = y / h;
    if (row < 3 && y < w.lastY && w.top > 0) --w.top;
    if (row >= rows - 3 && y > w.lastY && w.top < count) ++w.top;
  }
  w.lastY = y;
  RepaintSeverityWindow();
}

void SeverityLeftUp() { SeverityWindow.dragging = 0; }

// A page is a fixed step, 10 lines or 25 characters, whatever the size of the window. A code
// without a case leaves the position as it was.
void SeverityScroll(bool vertical, int code, int pos) {
  SeverityWindowValues& w = SeverityWindow;
  if (vertical) {
    const int32_t count = LineCount();
    // Without lines the clamp below would get an upper bound of -1, under its lower bound of 0.
    if (count == 0) return;
    int32_t t = w.top;
    switch (code) {
      case 0: t -= 1; break;
      case 1: t += 1; break;
      case 2: t -= 10; break;
      case 3: t += 10; break;
      case 4: t = pos; break;
      case 6: t = 0; break;
      case 7: t = count - 1; break;
      default: break;
    }
    w.top = std::clamp(t, 0, count - 1);
  } else {
    int32_t h = SeverityHScroll();
    switch (code) {
      case 0: h -= 1; break;
      case 1: h += 1; break;
      case 2: h -= 25; break;
      case 3: h += 25; break;
      case 4: h = pos; break;
      default: break;
    }
    // The same limits as in DrawSeverityLine, so the stored position is the one that is drawn.
    SeverityHScroll() = std::clamp(h, 0, 300);
  }
  RepaintSeverityWindow();
}

namespace {

// The value a column sorts by; nothing for the columns that compare equal.
bool SortValue(int column, const SeverityLine& l, double& v) {
  switch (column) {
    case 0: v = l.set; return true;
    case 1: v = l.startImage; return true;
    case 2: v = l.endImage; return true;
    case 3: v = l.fromMilepoint; return true;
    case 4: v = l.toMilepoint; return true;
    case 6: v = l.low; return true;
    case 7: v = l.medium; return true;
    case 8: v = l.high; return true;
    default: return false;
  }
}

// Only the column marked last counts: with Low marked and then Set, lines sort by Set. Without a
// mark, or for a column that has no sort value, lines compare equal.
int CompareLines(const SeverityLine& a, const SeverityLine& b) {
  if (SeverityMarkedColumnCount <= 0) return 0;
  const int column = SeverityMarkedColumns[size_t(SeverityMarkedColumnCount - 1)];
  double va = 0, vb = 0;
  if (!SortValue(column, a, va) || !SortValue(column, b, vb)) return 0;
  return CompareSortValues(va, vb);
}

int SortSelection(WindowHandle owner, int descending) {
  if (SeverityMarkedColumnCount <= 0) {
    ShowMessage(owner, "Nothing to sort by. Mark field first.");
    return 1;
  }
  const int32_t count = LineCount();
  // The inner max keeps the bounds in order when the list is empty.
  const int32_t first = std::clamp(SeverityWindow.first, 0, std::max(count - 1, 0));
  const int32_t last = std::clamp(SeverityWindow.last, 0, std::max(count - 1, 0));
  if (count > 0 && last - first >= 1) {
    // Raised only for the length of the sort and put back to 0, so later sorts do not inherit the
    // direction.
    SortDescending = descending;
    // A stable sort keeps equal lines in their order, so sorting by Low and then by Set leaves the
    // lines of one set ordered by Low. The + 1 is there because the end of the range is exclusive.
    std::stable_sort(SeverityLines.begin() + first, SeverityLines.begin() + last + 1,
                     [](const SeverityLine& a, const SeverityLine& b) { return CompareLines(a, b) < 0; });
    SortDescending = 0;
  }
  RepaintSeverityWindow();
  return 0;
}

}  // namespace

int CompareSeverityLines(int32_t a, int32_t b) {
  return CompareLines(SeverityLines[size_t(a)], SeverityLines[size_t(b)]);
}

int SortSeverityAscending(WindowHandle owner) { return SortSelection(owner, 0); }
int SortSeverityDescending(WindowHandle owner) { return SortSelection(owner, 1); }

// FromText and ToText work both ways: they carry the defaults into the dialog and the typed texts
// out of it.
int SeverityMarkRecords(WindowHandle owner) {
  const int32_t count = LineCount();
  FromText = "1";
  ToText = Format("%d", count);
  FromToTitle = "Mark Records:";
  RunModalDialog(owner, EnterFromToTemplate(), EnterFromToDlgProc);
  if (FromToAnswer == -1) return 0;
  int32_t a = ParseInt32(FromText), b = ParseInt32(ToText);
  // Numbers count from 1 here. With an empty list no number passes, and the selection stays as it
  // was.
  if (a < 1 || a > count || b < 1 || b > count) {
    ShowMessage(owner, Format("ERROR. Invalid data %s, %s", FromText.c_str(), ToText.c_str()));
    return 1;
  }
  // Typed as 8 and 3, the range selects indices 2 to 7.
  if (a > b) std::swap(a, b);
  SeverityWindow.first = a - 1;
  SeverityWindow.last = b - 1;
  SeverityWindow.anchor = a - 1;
  RepaintSeverityWindow();
  return 0;
}

// Returns true when the id belongs to this window, whether or not the command succeeded; the
// commands' own results are dropped.
bool SeverityWindowCommand(WindowHandle owner, int id) {
  switch (id) {
    case 40150: SeverityMarkRecords(owner); return true;
    case 40172: SortSeverityAscending(owner); return true;
    case 40173: SortSeverityDescending(owner); return true;
    case 40133:
      LoadSensorConfigDialog(owner);
      RepaintSeverityWindow();
      return true;
    case 40134:
      SaveSensorConfigDialog(owner);
      return true;
    case 40149:
      if (SeverityLinesOnMap) SeverityLinesOnMap();
      return true;
    case 40163: PrintSeverityLines(owner); return true;
    case 40235: SendSeverityLinesToNoIri(); return true;
    default: return false;
  }
}

int WriteSensorWindowConfig(const std::string& path) {
  std::string text = "optionssenso ";
  // The whole array is written, unused entries too, because the reader expects the count at a
  // fixed place behind them.
  for (int i = 0; i < kSeverityMarkCapacity; ++i) text += Format("%d ", SeverityMarkedColumns[size_t(i)]);
  text += Format("%d ", SeverityMarkedColumnCount);
  SafeFileWriter out(path);
  out.Write(text);
  if (!out.Commit()) return 1;
  // Cleared only after the commit, so a failed save still counts as an unsaved change.
  SeverityWindow.configChanged = 0;
  return 0;
}

// Returns 0 on each path, so the result does not tell whether the marks were taken over.
// SensorWindowConfigLoaded says just that the file could be opened.
int ReadSensorWindowConfig(const std::string& path) {
  FILE* f = OpenFile(path, "r");
  if (!f) return 0;
  std::string text;
  char buf[512];
  size_t n;
  while (text.size() < 4096 && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  SensorWindowConfigLoaded = 1;
  // Blank-delimited tokens: the keyword, twenty entries, the count.
  std::vector<std::string> tokens;
  size_t p = 0;
  // Stops after 22 tokens, that is 1 + 20 + 1; text behind them is ignored.
  while (p < text.size() && tokens.size() < 22) {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    const size_t s = p;
    while (p < text.size() && !std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    if (p > s) tokens.push_back(text.substr(s, p - s));
  }
  if (tokens.empty() || ContainsNoCase(tokens[0], "optionssenso", 12) != 0) return 0;
  if (tokens.size() < 22) return 0;
  // A file is taken whole or not at all: every entry below the count must
  // name a column and the count fit the list.
  std::array<int32_t, kSeverityMarkCapacity> entries{};
  for (int i = 0; i < kSeverityMarkCapacity; ++i) {
    int32_t v = 0;
    if (!TryParseInt32(tokens[size_t(i + 1)], v)) return 0;
    entries[size_t(i)] = v;
  }
  int32_t count = 0;
  if (!TryParseInt32(tokens[21], count) || count < 0 || count > kSeverityMarkCapacity) return 0;
  // Entries beyond the count are tested too, so a wrong number there rejects the file. Files
  // written here pass, as unused places hold 0 or an earlier column number.
  for (int32_t v : entries)
    if (v < 0 || v >= kSeverityColumns) return 0;
  // Nothing is assigned before the last test has passed, so a rejected file leaves the present
  // marks alone.
  SeverityMarkedColumns = entries;
  SeverityMarkedColumnCount = count;
  SeverityWindow.configChanged = 0;
  return 0;
}

}  // namespace kv
