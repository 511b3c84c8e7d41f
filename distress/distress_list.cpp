// The distress list: the column model over DistressTable, the list state
// and the following of the images.
#include "distress/distress_list.h"

#include "distress/settings.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"

#include <algorithm>

namespace kv {

// Turns distress records into list cells and moves the list to the record that matches the images
// on show. A search leaves its hit in CurrentDistressRecord, which is also where the next search
// begins, so steps through the images carry on from the last hit. The follow functions then copy
// that index into DistressWindowPosition and redraw. DistressList hands pointers to the same
// variables to the list window, so a mark set on either side is seen by the other.
DistressListPosition DistressWindowPosition;
// These references are fields of DistressWindowPosition under other names, so assigning the whole
// struct, as FollowSampleInDistressWindow does, changes them too.
int32_t& DistressFirstShown = DistressWindowPosition.topRow;
int32_t& DistressMarkedFrom = DistressWindowPosition.markFrom;
int32_t& DistressMarkedTo = DistressWindowPosition.markTo;
int32_t& LastFollowedDistressRecord = DistressWindowPosition.followed;
int32_t& DistressMarkAnchor = DistressWindowPosition.followedSpare;
int32_t& DistressFirstChar = DistressOptions.distressDatabaseWindowFirstVisibleColumn;
int32_t& DistressFollowOff = DistressOptions.distressDatabaseWindowFollowsShownImage;
int32_t SelectedDistressRecord = 0;
int32_t SkipNextDistressFollow = 0;
// -1 stands for no hit; the next search then starts at record 0.
int32_t CurrentDistressRecord = -1;
int32_t DistressCurrentSet = 0;
int32_t DistressChanged = 0;
int32_t DistressLoadedFiltered = 0;
TextMeasure DistressListMeasure = [](const std::string& s) { return int(s.size()) * 7; };

int DistressDrawnWidth(int column, int width) {
  // Only a stored width of exactly 8 is replaced: a pavement column stored as 8 is drawn 1 wide,
  // one stored as 9 stays 9.
  if (width != 8) return width;
  switch (column) {
    case kColPavement: return 1;
    case kColSet: return 3;
    case kColStartImage:
    case kColEndImage:
    case kColStartImDis:
    case kColEndImDis: return 12;
    case kColOperator: return 2;
    case kColStartX:
    case kColStartY:
    case kColEndX:
    case kColEndY: return 5;
    default: return 8;
  }
}

std::string DistressCellText(const DistressRecord& r, int column, int w) {
  // The width pads on the left and the precision cuts on the right, so a name fills exactly w
  // characters: "Low" in 5 becomes two spaces and "Low".
  auto name = [&](const char* text) { return Format("%*.*s", w, w, text); };
  auto feet = [&](int32_t inches) {
    // Lengths are stored in inches: 30 gives 2.5 feet, or 0.8 with metric units on.
    double v = inches / 12.0;
    if (MetricUnits) v *= 0.304801;
    return Format("%*.1lf", w, v);
  };
  std::string s;
  switch (column) {
    case kColName: s = name(DistressTypeName(r.Type).c_str()); break;
    case kColSeverity: s = name(DistressSeverityName(r.Severity)); break;
    case kColLocation: s = name(DistressLocationName(r.Location)); break;
    case kColSeal: s = name(DistressSealName(r.Seal)); break;
    case kColPavement: s = name(PavementTypeName(r.Pavement)); break;
    case kColWidth: s = feet(r.Width); break;
    case kColLength: s = feet(r.Length); break;
    case kColSet: s = Format("%*d", w, r.Set); break;
    case kColStartImage: s = name(TimeCodeOf(r.StartImage).c_str()); break;
    case kColEndImage: s = name(TimeCodeOf(r.EndImage).c_str()); break;
    case kColStartImDis: s = name(TimeCodeOf(r.StartImDis).c_str()); break;
    case kColEndImDis: s = name(TimeCodeOf(r.EndImDis).c_str()); break;
    case kColDiff: s = Format("%*ld", w, long(r.EndImage) - long(r.StartImage)); break;
    case kColStartLat: s = Format("%*.8f", w, double(r.StartLat)); break;
    case kColStartLon: s = Format("%*.8f", w, double(r.StartLon)); break;
    case kColEndLat: s = Format("%*.8f", w, double(r.EndLat)); break;
    case kColEndLon: s = Format("%*.8f", w, double(r.EndLon)); break;
    case kColOperator: s = Format("%*d", w, int(r.Operator)); break;
    case kColStartX: s = Format("%*.2f", w, double(r.StartX)); break;
    case kColStartY: s = Format("%*.2f", w, double(r.StartY)); break;
    case kColEndX: s = Format("%*.2f", w, double(r.EndX)); break;
    case kColEndY: s = Format("%*.2f", w, double(r.EndY)); break;
    default: s = std::string(size_t(std::max(w, 0)), ' '); break;
  }
  // A printf width is only a minimum, so a long number can overrun its column. The cut keeps the
  // leading characters: set 1234 in a width of 3 shows 123.
  if (int(s.size()) > w) s.resize(size_t(std::max(w, 0)));
  return s;
}

bool DistressRecordGreyed(const DistressRecord& r) {
  if (DistressCurrentSet == 0) return false;
  // With no valid section record at the end of the marked range there is nothing to compare with,
  // so no record is greyed.
  if (SelectionEndRecord < 0 || SelectionEndRecord >= RoadSectionCount) return false;
  const RoadSectionRecord& sec = RoadSectionTable[size_t(SelectionEndRecord)];
  // Both ranges include their ends: a record over images 100 to 120 stays black beside a section
  // over 120 to 140.
  return r.Set != sec.Set || r.StartImage > sec.EndImage || r.EndImage < sec.StartImage;
}

RecordListWindow& DistressList() {
  // Built once, on the first call. The callbacks capture nothing and read the globals each time
  // they run, so a reloaded table or a changed column width shows without building the list again.
  static RecordListWindow list = [] {
    RecordListModel m;
    m.columns = kDistressColumns;
    m.count = [] { return DistressCount; };
    m.title = [](int c) { return DistressFieldNames[size_t(c)]; };
    m.width = [](int c) { return DistressDrawnWidth(c, DistressColumnWidths[size_t(c)]); };
    m.cell = [](int32_t rec, int c, int w) { return DistressCellText(DistressTable[size_t(rec)], c, w); };
    m.grey = [](int32_t rec) { return DistressRecordGreyed(DistressTable[size_t(rec)]); };
    RecordListState s;
    s.firstShown = &DistressFirstShown;
    s.firstChar = &DistressFirstChar;
    s.markedFrom = &DistressMarkedFrom;
    s.markedTo = &DistressMarkedTo;
    s.anchor = &DistressMarkAnchor;
    s.markedFields = DistressMarkedFields.data();
    s.markedFieldCount = &DistressMarkedFieldCount;
    s.markedFieldCapacity = kDistressColumns;
    s.selected = &SelectedDistressRecord;
    return RecordListWindow(m, s);
  }();
  return list;
}

namespace {

bool Overlaps(int32_t start, int32_t end, int32_t a, int32_t b) { return start <= b && end >= a; }

}  // namespace

// Returns 0 with the hit in CurrentDistressRecord, or 1 with it reset to -1. Three passes run from
// the most specific match to the widest, and the first hit ends the search.
int FindDistressRecordForImages(int32_t a, int32_t b, int32_t set) {
  if (DistressCount <= 0) {
    CurrentDistressRecord = -1;
    return 1;
  }
  // The remembered index can lie past the end once the table has shrunk, so it is checked before
  // it is used as the start.
  int32_t from = CurrentDistressRecord < 0 || CurrentDistressRecord >= DistressCount ? 0 : CurrentDistressRecord;
  auto found = [&](int32_t i) {
    CurrentDistressRecord = i;
    return 0;
  };
  for (int32_t i = from; i < DistressCount; ++i) {
    const DistressRecord& r = DistressTable[size_t(i)];
    if (r.Set != set) continue;
    // A StartImDis of 0 means the record has no such range, and its start and end images are
    // compared instead.
    bool noDownView = r.StartImDis == 0;
    if (Overlaps(noDownView ? r.StartImage : r.StartImDis, noDownView ? r.EndImage : r.EndImDis, a, b))
      return found(i);
  }
  // Second pass from the same start: records whose StartImDis range missed get another chance by
  // their start and end images.
  for (int32_t i = from; i < DistressCount; ++i) {
    const DistressRecord& r = DistressTable[size_t(i)];
    if (r.Set == set && Overlaps(r.StartImage, r.EndImage, a, b)) return found(i);
  }
  // Last pass from the top, which finds records before the remembered one, as when stepping
  // backwards.
  for (int32_t i = 0; i < DistressCount; ++i) {
    const DistressRecord& r = DistressTable[size_t(i)];
    if (r.Set == set && Overlaps(r.StartImage, r.EndImage, a, b)) return found(i);
  }
  CurrentDistressRecord = -1;
  return 1;
}

int FindDistressRecordAtImage(int32_t image, int32_t set) {
  if (DistressCount <= 0) {
    CurrentDistressRecord = -1;
    return 1;
  }
  int32_t from = CurrentDistressRecord < 0 || CurrentDistressRecord >= DistressCount ? 0 : CurrentDistressRecord;
  // The first pass runs from the last hit to the end, the second over the whole table, so a record
  // before the last hit is still found.
  for (int32_t pass = 0; pass < 2; ++pass)
    for (int32_t i = pass == 0 ? from : 0; i < DistressCount; ++i) {
      const DistressRecord& r = DistressTable[size_t(i)];
      if (r.Set == set && r.StartImage <= image && image <= r.EndImage) {
        CurrentDistressRecord = i;
        return 0;
      }
    }
  CurrentDistressRecord = -1;
  return 1;
}

int FollowDistressImages(int32_t first, int32_t last, int32_t set) {
  if (FindDistressRecordForImages(first, last, set) != 0) {
    // Without a match the marks and the top row stay where they were.
    RedrawDistressList();
    return 1;
  }
  int32_t i = CurrentDistressRecord;
  // While the shown images stay within one record and the end mark is still on it, nothing moves.
  // Comparing the end mark as well brings the list back after the user has marked another record.
  if (i != LastFollowedDistressRecord || i != DistressMarkedTo) {
    DistressFirstShown = i;
    DistressList().MarkOnly(i);
    LastFollowedDistressRecord = i;
    SetDistressWindowScroll(i);
    RedrawDistressList();
    InvalidateDistressWindow();
  }
  return 0;
}

int DistressFollowAfterStep(int32_t first, int32_t last) {
  // The flag is cleared before the window state is looked at, so it suppresses one step even when
  // the window is closed.
  if (SkipNextDistressFollow == 1) {
    SkipNextDistressFollow = 0;
    return 0;
  }
  // DistressFollowOff is an inverted switch: 0 means that following is on.
  if (DistressWindowOpen != 1 || DistressFollowOff != 0) return 0;
  return FollowDistressImages(first, last, DistressCurrentSet);
}

void FollowEventKeyInDistressWindow(int32_t first, int32_t last, int32_t set) {
  if (FindDistressRecordForImages(first, last, set) != 0) return;
  // LastFollowedDistressRecord is not updated here, so a later FollowDistressImages can still
  // treat this record as new and mark it again.
  DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = CurrentDistressRecord;
  RedrawDistressList();
  InvalidateDistressWindow();
}

void FollowSampleInDistressWindow(int32_t first, int32_t last, int32_t set) {
  if (FindDistressRecordForImages(first, last, set) == 0) {
    DistressListPosition& p = DistressWindowPosition;
    // Marks are replaced only when the record differs from the followed one or the end mark has
    // moved; the redraw below happens in every case, even without a match.
    if (!(p.followed == CurrentDistressRecord && p.markTo == CurrentDistressRecord)) {
      p = {CurrentDistressRecord, CurrentDistressRecord, CurrentDistressRecord, CurrentDistressRecord,
           CurrentDistressRecord};
      DistressMarkAnchor = CurrentDistressRecord;
      SetDistressWindowScroll(p.topRow);
    }
  }
  RedrawDistressList();
  InvalidateDistressWindow();
}

void FollowNoIriSectionInDistressWindow(int32_t first, int32_t last, int32_t set) {
  if (FindDistressRecordForImages(first, last, set) == 0) {
    const int32_t d = CurrentDistressRecord;
    // The anchor takes part in the test here, so a mark range begun elsewhere is collapsed to the
    // found record even if it ends on it.
    if (!(DistressMarkAnchor == d && DistressMarkedTo == d))
      DistressFirstShown = DistressMarkAnchor = DistressMarkedFrom = DistressMarkedTo = d;
  }
  RedrawDistressList();
  InvalidateDistressWindow();
}

}  // namespace kv
