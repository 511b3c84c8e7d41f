/*
 * Paints the record list into an image of screen size and turns mouse, wheel and key input into
 * changes of its shared state. That state is the top record, the first column, the selected range
 * and the marked fields. Handlers change it, then paint, and RecordListChanged tells the window to
 * show the new image. Painting also refreshes the row height and column edges that the mouse
 * handlers measure by, so a paint must come before the first click. CurrentRecord is kept at or
 * above SelectionEndRecord in the list, because the painter tests the range in that direction.
 */
#include "app/record_list.h"

#include "rating/services.h"
#include "shell/status_window.h"

#include "shell/error_log.h"
#include "app/first_image.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "shell/build_switches.h"
#include "crack/services.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "imagetools/services.h"
#include "maps/services.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/record_edit.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace kv {

int32_t ListColumnScrollMax = 6000;
int32_t ListDragActive = 0;
int32_t LastDragY = 0;
int32_t KeepListPosition = 0;
int32_t ShownImageRecord = 0;
int32_t LastKeyCode = 0;
void (*RecordListChanged)() = nullptr;

namespace {

// Pixels of the list that the window shows. Painting goes by ScreenHeight instead, so this decides
// which rows count as visible.
int g_clientHeight = 300;
QFont g_font;

// The image is null until CreateRecordList sizes it, and PaintRecordList does nothing while it is.
QImage& Image() {
  static QImage image;
  return image;
}

// The six list fonts: fixed, variable, device default, OEM fixed, system, system fixed.
QFont ListFont(int index) {
  QFont f;
  switch (index) {
    case 0: f = QFont("Monospace", 9); f.setStyleHint(QFont::TypeWriter); break;
    case 1: f = QFont("Sans Serif", 9); break;
    case 2: f = QFont("Sans Serif", 10); break;
    case 3: f = QFont("Monospace", 10); f.setStyleHint(QFont::TypeWriter); break;
    case 4: f = QFont("Sans Serif", 10, QFont::Bold); break;
    default: f = QFont("Monospace", 10, QFont::Bold); f.setStyleHint(QFont::TypeWriter); break;
  }
  return f;
}

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor Rgb(uint32_t c) { return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)); }

// Lets the row drawing code paint through a QPainter. The colours are kept until the next
// DrawText, and the font is measured when the surface is built, so the painter needs its font
// first and must outlive the surface.
class ImageSurface : public ListSurface {
 public:
  explicit ImageSurface(QPainter& p) : p_(p), fm_(p.font()) {}
  int TextWidth(std::string_view text) override {
    return fm_.horizontalAdvance(QString::fromStdString(Cp1252ToUtf8(text)));
  }
  void DrawText(int x, int y, std::string_view text) override {
    QString s = QString::fromStdString(Cp1252ToUtf8(text));
    // The background reaches no further than the text itself. Qt places text by its baseline, so
    // the ascent is added to make y the top of the row.
    p_.fillRect(x, y, fm_.horizontalAdvance(s), fm_.height(), Rgb(back_));
    p_.setPen(Rgb(text_));
    p_.drawText(x, y + fm_.ascent(), s);
  }
  void SetTextColor(uint32_t rgb) override { text_ = rgb; }
  void SetBackColor(uint32_t rgb) override { back_ = rgb; }
  uint32_t TextColor() const override { return text_; }

 private:
  QPainter& p_;
  QFontMetrics fm_;
  uint32_t text_ = kListBlack;
  uint32_t back_ = kListWhite;
};

// The lower limit comes second, so that an empty list, which first gives -1, ends at 0.
int32_t ClampTop(int32_t v) {
  if (v >= RoadSectionCount) v = RoadSectionCount - 1;
  if (v < 0) v = 0;
  return v;
}

int32_t ClampColumn(int32_t v) { return std::clamp(v, 0, ListColumnScrollMax); }

}  // namespace

QImage& RecordListImage() { return Image(); }

void CreateRecordList(int screenWidth, int screenHeight) {
  ScreenWidth = screenWidth;
  ScreenHeight = screenHeight;
  Image() = QImage(screenWidth, screenHeight, QImage::Format_RGB32);
  Image().fill(Qt::white);
  // The font must be chosen before the row height is measured from it.
  SelectListFont(1);
  RecordListRowHeight = QFontMetrics(g_font).height() + QFontMetrics(g_font).leading();
}

// Takes effect with the next paint, which also measures the row height again.
void SelectListFont(int index) { g_font = ListFont(index); }

void SetListClientHeight(int pixels) { g_clientHeight = pixels; }

namespace app {
int PaintRecordList() {
  if (Image().isNull()) return 0;
  QPainter p(&Image());
  p.setFont(g_font);
  QFontMetrics fm(g_font);
  RecordListRowHeight = fm.height() + fm.leading();
  // The height is a divisor here and in the mouse handlers, so it must not be 0.
  if (RecordListRowHeight <= 0) RecordListRowHeight = 1;
  int avg = fm.averageCharWidth();
  // Enough blanks to clear a row in the current font: a width of 1920 with 7-pixel characters
  // gives 274 + 300 = 574.
  int blanks = avg <= 0 ? 180 : std::min(ScreenWidth / avg + 300, 1220);
  const std::string blankLine(size_t(blanks), ' ');
  int rows = ScreenHeight / RecordListRowHeight;
  int visible = g_clientHeight / RecordListRowHeight;
  ImageSurface dc(p);
  // The header keeps whatever colours the last row left.
  dc.SetTextColor(ListRowInverted ? kListWhite : kListBlack);
  dc.SetBackColor(ListRowInverted ? kListBlack : kListWhite);
  dc.DrawText(0, 0, blankLine);
  DrawRecordListRow(0, TopRecord, dc, 0);
  for (int j = 1; j < rows; ++j) {
    int y = j * RecordListRowHeight;
    // Row 0 is the header, so row 1 shows the top record itself.
    int32_t r = TopRecord + j - 1;
    bool inRange = r < RoadSectionCount && r >= CurrentRecord && r <= SelectionEndRecord;
    ListRowInverted = inRange ? 1 : 0;
    dc.SetTextColor(inRange ? kListWhite : kListBlack);
    dc.SetBackColor(inRange ? kListBlack : kListWhite);
    // Rows past the last record are cleared as well; otherwise records painted there earlier would
    // remain.
    dc.DrawText(0, y, blankLine);
    if (r < RoadSectionCount) DrawRecordListRow(j, r, dc, y);
  }
  // A row cut off at the bottom counts as visible. With 300 pixels and 16-pixel rows, visible is
  // 18; row 18 starts at pixel 288 and shows TopRecord + 17. An empty list gives -1.
  LastVisibleRecord = std::min(TopRecord + visible - 1, RoadSectionCount - 1);
  return 0;
}
}  // namespace app

namespace app {
void RepaintRecordList() {
  PaintRecordList();
  if (RecordListChanged) RecordListChanged();
}
}  // namespace app


void ListVScroll(ScrollCode code, int pos) {
  if (RoadSectionCount <= 0) return;
  int32_t v = TopRecord;
  switch (code) {
    case kLineUp: v -= 1; break;
    case kLineDown: v += 1; break;
    case kPageUp: v -= 5; break;
    case kPageDown: v += 5; break;
    case kThumb: v = pos; break;
  }
  TopRecord = ClampTop(v);
  RepaintRecordList();
}

// Uses the vertical scroll codes: up means left and down means right, by 1 or 5 columns.
void ListHScroll(ScrollCode code, int pos) {
  int32_t v = FirstListColumn;
  switch (code) {
    case kLineUp: v -= 1; break;
    case kLineDown: v += 1; break;
    case kPageUp: v -= 5; break;
    case kPageDown: v += 5; break;
    case kThumb: v = pos; break;
  }
  FirstListColumn = ClampColumn(v);
  RepaintRecordList();
}

namespace {

// The list does not move the images while a sample that reached its length
// or a distress feature started in the input window is still open: the
// feature would otherwise run on into another record.
bool ListClickRefused(bool checkFeatures) {
  if (StopReached == 1) {
    ShowMessage(MainWindowHandle, "NOTE: Sample Length Reached. End Sample First");
    return true;
  }
  if (!checkFeatures) return false;
  if (DistressInputOpen == 1) {
    for (const ActiveDistressSlot& slot : ActiveDistressSlots)
      if (slot.SlotType >= 0) {
        Beep();
        ShowMessage(MainWindowHandle, "End All Distress Features First");
        return true;
      }
  } else {
    // With the input window closed the slots are freed instead of tested, so leftovers do not
    // block the click.
    FreeDistressSlots();
  }
  return false;
}

}  // namespace

void ListLeftDown(int x, int y, bool shift, bool ctrl) {
  if (ListClickRefused(true)) return;
  int32_t r = RowFromY(y);
  if (r < RoadSectionCount) {
    if (shift) {
      SelectionEndRecord = r;
      // A shift click stretches the range from CurrentRecord and swaps the ends when needed: with
      // 10 current, a click on 4 selects 4 to 10.
      if (r < CurrentRecord) {
        SelectionEndRecord = CurrentRecord;
        CurrentRecord = r;
      }
      SelectionAnchorRecord = CurrentRecord;
    } else {
      SelectionAnchorRecord = CurrentRecord = SelectionEndRecord = r;
      FoundRecord = r;
    }
    ListDragActive = 1;
  }
  if (ctrl) {
    int c = ColumnFromX(x);
    if (c != -1) {
      auto begin = MarkedFieldList.begin();
      // Entries beyond the count are leftovers, so the search must stop there.
      auto end = begin + MarkedFieldCount;
      auto it = std::find(begin, end, c);
      if (it == end) {
        if (MarkedFieldCount < int32_t(MarkedFieldList.size())) MarkedFieldList[size_t(MarkedFieldCount++)] = c;
      } else {
        // A second ctrl click on a column unmarks it; moving the rest down keeps the order in
        // which the fields were marked.
        std::copy(it + 1, end, it);
        --MarkedFieldCount;
      }
    }
  }
  PaintRecordList();
  if (!shift && r < RoadSectionCount) {
    KeepListPosition = 1;
    ShowRecordFirstImage(SelectionEndRecord);
  }
  ShownImageRecord = FoundRecord;
  if (RecordListChanged) RecordListChanged();
}

void ListMouseMove(int, int y, bool shift) {
  if (ListDragActive != 1) return;
  int32_t r = RowFromY(y);
  if (r < RoadSectionCount) {
    // Applied twice: once for the image shown while dragging with shift, and again before
    // painting, so that the range follows the pointer whatever showing the image did to it.
    auto setRange = [r] {
      CurrentRecord = std::min(SelectionAnchorRecord, r);
      SelectionEndRecord = std::max(SelectionAnchorRecord, r);
    };
    setRange();
    int visible = g_clientHeight / RecordListRowHeight;
    // The header row is taken off: at y 40 with 16-pixel rows this is row 1.
    int p = std::max(0, y / RecordListRowHeight - 1);
    // Near an edge the list scrolls one record per move, and only while the pointer moves towards
    // that edge. With seven rows the zones are rows 0 to 2 and from 4 on, which leaves row 3
    // between them; fewer rows would bring the zones together.
    if (visible >= 7) {
      if (p <= 2 && y < LastDragY) TopRecord = std::max(0, TopRecord - 1);
      if (p >= visible - 3 && y > LastDragY) TopRecord = std::min(RoadSectionCount - 1, TopRecord + 1);
    }
    if (shift) {
      KeepListPosition = 1;
      // Shows the end of the range that the pointer is on: the last record when dragging down, the
      // first when dragging up.
      ShowRecordFirstImage(SelectionEndRecord > SelectionAnchorRecord ? SelectionEndRecord : CurrentRecord);
      KeepListPosition = 0;
    }
    setRange();
    RepaintRecordList();
  }
  LastDragY = y;
}

void ListLeftUp() { ListDragActive = 0; }

namespace {

std::string_view Blankless(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// Does by caption what a user does with the mouse, through ListLeftDown and its refusals. True
// means that the click was made, not that it was accepted. When false is returned after the
// search, the list may have been scrolled.
bool ListClickColumn(std::string_view caption, bool shift, bool ctrl) {
  auto named = [caption](int k) {
    // EqualsNoCase returns 0 for equal texts.
    return EqualsNoCase(Blankless(ListColumnCaption(k)), Blankless(caption)) == 0;
  };
  // Only a column the list shows (of a width) is scrolled to.
  bool shown = false;
  // The width is taken as signed, so a stored 200 reads as -56 and counts as hidden.
  for (int k = 0; k < kListFieldColumns && !shown; ++k) shown = int8_t(ColumnWidths[size_t(k)]) > 0 && named(k);
  if (!shown) return false;
  // The first column of that caption whose header cell lies whole in the
  // list, by the edges of the columns as the list shows them now; -1 when
  // none does.
  auto find = [&named] {
    // Painted first, because the edges depend on how far the list is scrolled.
    app::PaintRecordList();
    for (int k = 0; k < kListFieldColumns; ++k) {
      const int32_t left = ColumnEdges[size_t(k)], right = ColumnEdges[size_t(k + 1)];
      if (left == -2 || right == -2) break;
      if (right > left && right <= ScreenWidth && named(k)) return k;
    }
    return -1;
  };
  // Scrolled into view first, a character at a time, as far as the list scrolls.
  int k = find();
  // Each step moves FirstListColumn by one, so the search ends at the scroll limit at the latest.
  while (k < 0 && FirstListColumn < ListColumnScrollMax) {
    ListHScroll(kLineDown, 0);
    k = find();
  }
  if (k < 0) return false;
  // Half a row down lies in the header; edges at 100 and 180 give an x of 140.
  ListLeftDown((ColumnEdges[size_t(k)] + ColumnEdges[size_t(k + 1)]) / 2, RecordListRowHeight / 2, shift, ctrl);
  ListLeftUp();
  return true;
}

void ListRightDown(int x, int y) {
  if (ListClickRefused(true)) return;
  int32_t r = RowFromY(y);
  if (r < RoadSectionCount) SelectionAnchorRecord = CurrentRecord = SelectionEndRecord = r;
  EditCurrentRecord(MainWindowHandle, x, y);
  // Hidden columns cannot stay marked.
  int32_t kept = 0;
  // Packs the list in place, which works because `kept` never passes i. Marked fields 3, 7 and 9
  // with column 7 hidden become 3 and 9.
  for (int32_t i = 0; i < MarkedFieldCount; ++i) {
    int32_t f = MarkedFieldList[size_t(i)];
    if (f >= 0 && f < kFieldCount && int8_t(ColumnWidths[size_t(f)]) > 0) MarkedFieldList[size_t(kept++)] = f;
  }
  MarkedFieldCount = kept;
  RaterFollowCurrentRecord();
  RepaintRecordList();
}

// Raises the stop flags and ends two timers, but does not itself wait for a running job to finish.
void StopAllJobs() {
  CancelRequested = 1;
  MapJobStop = 1;
  ThumbnailJobStop = ImageCheckStop = CustomImageReportStop = 1;
  AutoCrackStop = 1;
  DisplaySetStop = 1;
  AutoDigitizing = 0;
  KillTimer(MainWindowHandle, 3);
  KillTimer(MainWindowHandle, 6);
  SendVideoDeviceCommand("OSP");
}

// Codes are Windows virtual keys: 33 to 40 move the list and 17 is Ctrl. A Ctrl combination is
// recognised by the key before it, held in LastKeyCode. Moving keys leave the switch for the
// repaint and do not change that remembered key.
void ListKeyDown(int k) {
  switch (k) {
    case 27: StopAllJobs(); return;
    case 33: TopRecord = ClampTop(TopRecord - 5); break;
    case 34: TopRecord = ClampTop(TopRecord + 5); break;
    case 35: TopRecord = ClampTop(RoadSectionCount - 1); break;
    case 36: TopRecord = 0; break;
    case 38: TopRecord = ClampTop(TopRecord - 1); break;
    case 40:
      if (RoadSectionCount <= 0) return;
      TopRecord = ClampTop(TopRecord + 1);
      break;
    case 37: FirstListColumn = ClampColumn(FirstListColumn - 5); break;
    case 39: FirstListColumn = ClampColumn(FirstListColumn + 5); break;
    case 69:
    case 101:
      return;  // nothing, and the remembered key stays
    default:
      if ((k == 67 || k == 99) && LastKeyCode == 17) RedrawLinescanImage();
      if ((k == 70 || k == 102) && LastKeyCode == 17) {
        StartErrorLog();
        ShowErrorLogWarning();
      }
      if ((k == 84 || k == 116) && LastKeyCode == 17 && IsTexasProfileKeyEnabled() == 1) StartTexasBaseFiles();
      LastKeyCode = k;
      return;
  }
  RepaintRecordList();
}

void ListChar(int c) {
  if (c == 27) {
    StopAllJobs();
  } else if (c == '+' || c == '=') {
    // Plus shortens the step interval and minus lengthens it up to 1000. Going down from 20 it
    // runs 10, 0 and then 5, because a result below 0 becomes 5.
    DisplaySetStepInterval -= 10;
    if (DisplaySetStepInterval < 0) DisplaySetStepInterval = 5;
  } else if (c == '-' || c == '_') {
    DisplaySetStepInterval = std::min(DisplaySetStepInterval + 10, 1000);
  }
}

}  // namespace kv
