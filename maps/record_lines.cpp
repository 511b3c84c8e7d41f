// The road-section records on the map (record_lines.h): the line objects
// of a record along its GPS track, the object table and files, the mapping
// and delete walks, the highlight and the record colours.
#include "maps/record_lines.h"

#include "maps/map_jobs.h"
#include "maps/map_window.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace kv {

// Holds the line objects of one set at a time, sorted by start image, with the first
// MapObjectTableCount entries in use. Mapping adds entries here and appends them to the set's
// file; deletion marks them with handle -1 and the file is rewritten later. TableFor changes the
// set, and the binary searches depend on the sort order. The vector gets its full size once and
// does not grow.
std::vector<MapObjectEntry> MapObjectTable = std::vector<MapObjectEntry>(size_t(kMapObjectCapacity));
int32_t MapObjectTableCount = 0;
// A set enters this list with its first line drawn, and the list is what
// DeleteMappedSetObjectFiles goes by to remove the files.
std::vector<MappedSet> MappedSets;
MapCentreSumValues MapCentreSums;
// Flips between 0 and 1 after a record, so that all the lines of one record share a colour.
int32_t MapAlternateColour = 0;
// The black points drawn for a record whose set could not be loaded. There is one pair: the next
// such record deletes it before drawing its own.
int32_t MapStartMarker = -1;
int32_t MapEndMarker = -1;
MapWalkState MapWalk;
// A value other than 0 ends a running walk at its next step, between two records.
int MapJobStop = 0;

// The quiet flag is raised for this one load and lowered whatever the result; 0 means the set is
// now current.
int QuietSelectSet(int32_t set) {
  QuietSetLoad = 1;
  const int result = SelectSet(set, 1);
  QuietSetLoad = 0;
  return result;
}

namespace {

constexpr double kRecordLinesDegreesPerRadian = 57.29577951308232;
constexpr int kMapRecordsTimer = 13, kDeleteRecordsTimer = 14;

// The set the table holds and the file it was read from.
int32_t tableSet = -1;
std::string tablePath;
// Deletions not yet written to the table's file.
bool rewritePending = false;

// The object file a record's lines are appended to, kept open over the
// lines of one record.
FILE* appendFile = nullptr;
std::string appendPath;

void CloseAppendFile() {
  if (appendFile) std::fclose(appendFile);
  appendFile = nullptr;
  appendPath.clear();
}

// The file stays open while the path is the same. A line goes to the end of the file whatever its
// start image, since ParseMapObjects sorts when reading.
void AppendObjectLine(const std::string& path, int32_t start, int32_t end, int32_t handle) {
  if (!appendFile || appendPath != path) {
    CloseAppendFile();
    appendFile = OpenFile(path, "a");
    if (!appendFile) return;
    appendPath = path;
  }
  std::fprintf(appendFile, "%ld %ld %ld\n", long(start), long(end), long(handle));
}

bool Listed(int32_t set) {
  return std::any_of(MappedSets.begin(), MappedSets.end(), [set](const MappedSet& m) { return m.set == set; });
}

// Whether the object still is the line the entry of a set names.
bool IsEntryLine(int32_t set, const MapObjectEntry& e) {
  // A handle from the file need not still name the same object, so the object's name has to match
  // set and images before the line is changed or deleted. A deleted entry has handle -1 and fails
  // here.
  if (e.handle < 0) return false;
  std::string name;
  if (MapGetObjectName(MapHandle, e.handle, name, 64) != 0) return false;
  return name == MapRecordLineName(set, e.startImage, e.endImage);
}

// The table's first entry that starts at or after the image.
int32_t FirstEntryFrom(int32_t image) {
  // With starts 10, 20, 20, 35, image 20 gives index 1, image 21 gives 3, and image 40 gives 4,
  // which is the count and ends the callers' loops at once.
  const auto begin = MapObjectTable.begin(), end = begin + MapObjectTableCount;
  return int32_t(std::lower_bound(begin, end, image, [](const MapObjectEntry& e, int32_t v) {
                   return e.startImage < v;
                 }) - begin);
}

void LoadTable(int32_t set, const std::string& path) {
  // Lines still in the stream's buffer must reach the file before it is read. A file that cannot
  // be read leaves an empty table, and ParseMapObjects stops at the table's capacity, so the copy
  // fits.
  CloseAppendFile();
  std::string text;
  std::vector<MapObjectEntry> entries;
  if (ReadWholeFile(path, text)) entries = ParseMapObjects(text);
  std::copy(entries.begin(), entries.end(), MapObjectTable.begin());
  MapObjectTableCount = int32_t(entries.size());
  tableSet = set;
  tablePath = path;
}

// The table holds the set's lines (read from its file when it held another's).
void TableFor(int32_t set) {
  if (tableSet != set) ReadMapObjectsFile(set);
}

// The record's set is current, or is made current quietly.
bool RecordSetCurrent(const RoadSectionRecord& r) {
  // Set 0 stands for no set and is refused without a load. CurrentSet may be a different one after
  // this call, so callers read it afterwards.
  return r.Set != 0 && (r.Set == CurrentSet || QuietSelectSet(r.Set) == 0);
}

// Limits the count to the fixes the table really holds, so that loops up to it stay within
// GpsTable.
int32_t GpsFixes() { return std::clamp(GpsCount, 0, std::min(GpsCapacity, int32_t(GpsTable.size()))); }

// Whether the GPS table rises by image, found once per table.
bool GpsTableRises(int32_t n) {
  // The statics identify the table that was checked last; the full scan runs again when the
  // address, the count, either end image or the set differs. Two equal neighbouring images count
  // as not rising.
  static const GpsEntry* data = nullptr;
  static int32_t count = -1, first = 0, last = 0, set = -1;
  static bool rises = false;
  if (n == 0) return true;
  if (data != GpsTable.data() || count != n || first != GpsTable[0].image || last != GpsTable[size_t(n - 1)].image ||
      set != CurrentSet) {
    data = GpsTable.data();
    count = n;
    first = GpsTable[0].image;
    last = GpsTable[size_t(n - 1)].image;
    set = CurrentSet;
    rises = true;
    for (int32_t i = 1; i < n && rises; ++i) rises = GpsTable[size_t(i)].image > GpsTable[size_t(i - 1)].image;
  }
  return rises;
}

// Where the scan of a record starting at the image may begin: its first fix
// after the image when the table rises, else the table's start.
int32_t FirstFixAfter(int32_t image, int32_t n) {
  // With fixes at images 100, 110 and 120, image 110 gives index 2. A binary search needs rising
  // images, so any other table is scanned from its start.
  if (!GpsTableRises(n)) return 0;
  const auto begin = GpsTable.begin();
  return int32_t(std::upper_bound(begin, begin + n, image,
                                  [](int32_t v, const GpsEntry& e) { return v < e.image; }) -
                 begin);
}

// The object is hidden and refreshed while its handle is still valid, then deleted. Setting the
// handle to -1 makes a second call do nothing.
void HideAndDelete(int32_t& object) {
  if (object < 0) return;
  MapSetObjectVisible(MapHandle, object, 0);
  MapRefreshObject(MapHandle, object, 1);
  MapDeleteObject(MapHandle, object);
  object = -1;
}

// Gives -1 when the object cannot be created, a value HideAndDelete passes over.
int32_t BlackPoint(MapPoint at) {
  const int32_t h = MapCreateObject(MapHandle, kMapPoint);
  if (h < 0) return -1;
  MapSetSymbolColour(MapHandle, h, 0);
  MapSetSymbolStyle(MapHandle, h, 15);
  MapSetSymbolSize(MapHandle, h, -8.0);
  MapSetVertex(MapHandle, h, 1, at);
  MapSetObjectVisible(MapHandle, h, 1);
  MapRefreshObject(MapHandle, h, 0);
  return h;
}

bool WithinMarkedRange(int32_t record) {
  return record <= SelectionEndRecord && record < RoadSectionCount;
}

// One walk at a time: the two share their state.
bool WalkRunning() {
  // Covers both timers, because mapping and deleting share MapWalk and a second walk would
  // overwrite the first one's next record.
  return MapWalk.owner &&
         (TimerRunning(MapWalk.owner, kMapRecordsTimer) || TimerRunning(MapWalk.owner, kDeleteRecordsTimer));
}

// The next record at once: a walk waits only on its own work.
bool StartWalkTimer(int id) {
  // False when there is no owner, no timer procedure or no timer; the callers then finish at once,
  // so that the saved position is still restored.
  return MapWalk.owner && TimerProcPointer && StartTimer(MapWalk.owner, id, 0, TimerProcPointer);
}

void FinishMapping() {
  CloseAppendFile();
  // Centres the map on the mean of the summed points: latitudes 40.0 and 40.2 with count 2 give
  // 40.1. A count of 0 skips the division and leaves the view where it was.
  if (MapCentreSums.count > 0) {
    MapCentreSums.latitude /= MapCentreSums.count;
    MapCentreSums.longitude /= MapCentreSums.count;
    MapSetCentre(MapHandle, {MapCentreSums.longitude, MapCentreSums.latitude});
    MapRedraw(MapHandle);
  }
  RestorePosition();
}

// Serves the normal end and the early ones alike, so deletions made before a stop still reach the
// file and the position saved by the command is restored.
void FinishDeleting(bool redraw) {
  WritePendingMapObjects();
  if (redraw) MapRedraw(MapHandle);
  RestorePosition();
}

// Steps 2 to 4 of a deletion: the record's lines, and the table written
// back when the walk leaves the set (or ends: last is true).
void DeleteOneRecord(int32_t record, bool last, bool focus) {
  ShowProgress(Format("Deleting Rec %d from Map", record + 1));
  if (focus) FocusWindow(MapWindow.window);
  DeleteRecordObjects(record);
  // Neighbouring records of one set share a single rewrite. The count is tested before the next
  // record is read, so the last record does not reach past the table.
  if (rewritePending &&
      (last || record + 1 >= RoadSectionCount || RoadSectionTable[size_t(record + 1)].Set != CurrentSet))
    WritePendingMapObjects();
}

}  // namespace

std::string MapRecordLineName(int32_t set, int32_t startImage, int32_t endImage) {
  // This text identifies a line on the map: set 12 with images 345 and 360 gives "012 0000345
  // 0000360". IsEntryLine compares it exactly, so a change of format would cut off the lines
  // already in a saved document.
  return Format("%03d %07ld %07ld", set, long(startImage), long(endImage));
}

std::string MapObjectFilePath(int32_t set) { return SetFilePath(set, "maphobj"); }

// Reads triples of start image, end image and handle until the text ends, something is not a
// number or the capacity is reached. An incomplete triple is dropped: "10 20 5 20 30" gives one
// entry.
std::vector<MapObjectEntry> ParseMapObjects(std::string_view text) {
  std::vector<MapObjectEntry> out;
  size_t at = 0;
  // One "%ld": blanks skipped, a sign, digits.
  auto number = [&](int32_t& value) {
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    size_t p = at;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const size_t digits = p;
    int64_t v = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
      v = v * 10 + (text[p++] - '0');
      // The digits may reach 2147483648, one above the largest int32_t, because with a minus sign
      // that is still valid; the later test refuses it without one. Stopping here also keeps a
      // long run of digits from overflowing v.
      if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (p == digits) return false;
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
    value = int32_t(v);
    at = p;
    return true;
  };
  MapObjectEntry e;
  while (int32_t(out.size()) < kMapObjectCapacity && number(e.startImage) && number(e.endImage) && number(e.handle))
    out.push_back(e);
  // The file is in the order of drawing, while FirstEntryFrom needs the order of start images.
  // Entries with equal starts keep their order in the file.
  std::stable_sort(out.begin(), out.end(),
                   [](const MapObjectEntry& a, const MapObjectEntry& b) { return a.startImage < b.startImage; });
  return out;
}

int ReadMapObjectsFile(int32_t set) {
  // Deletions of the set now in the table must be written first, since loading replaces both the
  // entries and tablePath.
  WritePendingMapObjects();
  LoadTable(set, MapObjectFilePath(set));
  return 0;
}

void WritePendingMapObjects() {
  if (!rewritePending) return;
  rewritePending = false;
  // The append stream may be open on the same file, so its lines are flushed and it is closed
  // before the rewrite.
  CloseAppendFile();
  // The table without its deleted lines is what the file now holds.
  int32_t kept = 0;
  // Closes the gaps in place: handles 5, -1, 7 become 5, 7 with a count of 2. kept does not pass
  // i, so no entry is overwritten before it has been read.
  for (int32_t i = 0; i < MapObjectTableCount; ++i)
    if (MapObjectTable[size_t(i)].handle >= 0) MapObjectTable[size_t(kept++)] = MapObjectTable[size_t(i)];
  MapObjectTableCount = kept;
  SafeFileWriter out(tablePath);
  for (int32_t i = 0; i < kept; ++i) {
    const MapObjectEntry& e = MapObjectTable[size_t(i)];
    out.Print("%ld %ld %ld\n", long(e.startImage), long(e.endImage), long(e.handle));
  }
  out.Commit();
}

bool MapRoomForLine(int32_t set) {
  if (MapObjectTableCount >= kMapObjectCapacity) return false;
  // A negative set needs no place in MappedSets, and a set already listed needs no second one.
  return set < 0 || Listed(set) || int32_t(MappedSets.size()) < kMappedSetCapacity;
}

// Draws one line and records it in the table and in the set's file. Gives the object's handle, or
// a negative value on failure, which is why callers test for >= 0. The table is switched to the
// set first, as the room check counts that set's entries.
int MapRoadSectionRecord(MapPoint from, MapPoint to, int32_t set, int32_t startImage, int32_t endImage) {
  TableFor(set);
  // A line that could not be listed could never be found again.
  if (!MapRoomForLine(set)) return kMapErrorBadValue;
  const int32_t h = MapCreateObject(MapHandle, kMapLine);
  if (h < 0) {
    ShowMessage(MainWindowHandle, Format("Create Object Error %d ", MapLibLastError()));
    return h;
  }
  const bool second = MapOptions.mapSwitchColors == 1 && MapAlternateColour == 1;
  MapSetLineColour(MapHandle, h, MapRecordColour(second ? 2 : 1));
  MapSetObjectVisible(MapHandle, h, 1);
  MapSetVertex(MapHandle, h, 0, from);
  MapSetVertex(MapHandle, h, 1, to);
  const std::string name = MapRecordLineName(set, startImage, endImage);
  MapSetObjectName(MapHandle, h, name, int(name.size()));
  MapRefreshObject(MapHandle, h, 0);
  const std::string path = MapObjectFilePath(set);
  if (set >= 0 && !Listed(set)) MappedSets.push_back({set, path});
  // After every line that starts at or before it, so that the table stays sorted.
  const auto begin = MapObjectTable.begin(), end = begin + MapObjectTableCount;
  const auto at = std::upper_bound(begin, end, startImage,
                                   [](int32_t v, const MapObjectEntry& e) { return v < e.startImage; });
  // Moves the later entries up by one; the room check above guarantees the free slot at the end.
  // With starts 10, 20, 20, 30, a new 20 goes to index 3 and 30 moves to index 4.
  std::move_backward(at, end, end + 1);
  *at = {startImage, endImage, h};
  ++MapObjectTableCount;
  AppendObjectLine(path, startImage, endImage, h);
  return h;
}

// Gives 0 for a record outside the table, 2 when its set could not be loaded and just its two ends
// were marked, and otherwise 1, even if no line was drawn.
int MapOneRecord(int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (!RecordSetCurrent(r)) {
    HideAndDelete(MapStartMarker);
    HideAndDelete(MapEndMarker);
    // The record keeps its ends in radians and the map takes degrees: 0.7 becomes about 40.107.
    MapStartMarker = BlackPoint({r.StartLon * kRecordLinesDegreesPerRadian, r.StartLat * kRecordLinesDegreesPerRadian});
    MapEndMarker = BlackPoint({r.EndLon * kRecordLinesDegreesPerRadian, r.EndLat * kRecordLinesDegreesPerRadian});
    r.Flags[kBpl14Flag] = 1;
    return 2;
  }
  const int32_t set = CurrentSet;
  TableFor(set);
  const int32_t n = GpsFixes();
  const int32_t firstFix = FirstFixAfter(r.StartImage, n);
  // The track starts at a position interpolated for the start image, which need not have a fix of
  // its own. Without that position no line is drawn.
  if (InterpolateGpsAtImage(r.StartImage, firstFix) == 0) {
    MapPoint previous{SetLookupResults.Longitude, SetLookupResults.Latitude};
    int32_t previousImage = r.StartImage;
    bool inside = false, made = false, centred = false, room = true;
    int32_t i = firstFix;
    for (; i < n; ++i) {
      const GpsEntry& fix = GpsTable[size_t(i)];
      if (fix.image > r.StartImage && fix.image < r.EndImage) {
        inside = true;
        // Checked before the call so that a full table or set list ends the whole record, its
        // closing line included, instead of failing again for every fix.
        if (!MapRoomForLine(set)) {
          room = false;
          break;
        }
        const MapPoint at{fix.longitude, fix.latitude};
        if (MapRoadSectionRecord(previous, at, set, previousImage, fix.image) >= 0) made = true;
        // Adds the start of the segment, whether or not its line could be drawn; the closing
        // segment adds nothing.
        MapCentreSums.count += 1.0;
        MapCentreSums.latitude += previous.y;
        MapCentreSums.longitude += previous.x;
        // Brings the current record into view once, at its first inner fix, rather than redrawing
        // the map for each of its lines.
        if (record == CurrentRecord && !centred) {
          MapSetCentre(MapHandle, at);
          MapRedraw(MapHandle);
          centred = true;
        }
        previous = at;
        previousImage = fix.image;
      } else if (inside && fix.image >= r.EndImage) {
        break;
      }
    }
    // The closing line needs at least one fix inside the record. The loop leaves i at the first
    // fix at or beyond the end image, or at n, and the interpolation starts its search from there.
    if (inside && room && InterpolateGpsAtImage(r.EndImage, i) == 0 && MapRoomForLine(set) &&
        MapRoadSectionRecord(previous, {SetLookupResults.Longitude, SetLookupResults.Latitude}, set, previousImage,
                             r.EndImage) >= 0)
      made = true;
    if (made) r.Flags[kBpl14Flag] = 1;
  }
  // Puts the record's lines on disk before the next record, which may belong to another set.
  CloseAppendFile();
  if (MapOptions.mapSwitchColors == 1) MapAlternateColour = MapAlternateColour == 1 ? 0 : 1;
  return 1;
}

int DeleteRecordObjects(int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (!RecordSetCurrent(r)) return 0;
  TableFor(CurrentSet);
  int deleted = 0;
  for (int32_t i = FirstEntryFrom(r.StartImage); i < MapObjectTableCount; ++i) {
    MapObjectEntry& e = MapObjectTable[size_t(i)];
    if (e.startImage > r.EndImage) break;
    if (e.endImage > r.EndImage || !IsEntryLine(CurrentSet, e)) continue;
    MapDeleteObject(MapHandle, e.handle);
    e.handle = -1;
    ++deleted;
  }
  // If no line matched, the record's flag and the file stay as they were.
  if (deleted > 0) {
    r.Flags[kBpl14Flag] = 0;
    rewritePending = true;
  }
  return deleted;
}

// Maps one record per timer message and starts the timer again for the next, so that other
// messages, a stop among them, are handled in between. The timer is killed first so that it cannot
// fire again during the record's work.
int MapRecordsStep() {
  KillTimer(MapWalk.owner, kMapRecordsTimer);
  // Without the map window there is nothing to draw on.
  if (MapJobStop != 0 || MapWindow.open != 1 || !MapHandle) {
    FinishMapping();
    return 0;
  }
  ShowProgress(Format("Mapping Rec %d ", MapWalk.next + 1));
  FocusWindow(MapWindow.window);
  MapOneRecord(MapWalk.next);
  CloseProgress();
  ++MapWalk.next;
  if (WithinMarkedRange(MapWalk.next) && StartWalkTimer(kMapRecordsTimer)) return 0;
  FinishMapping();
  return 0;
}

int DeleteRecordsFromMapStep() {
  KillTimer(MapWalk.owner, kDeleteRecordsTimer);
  // A closed window is tested before a stop because it must finish without a redraw; a stopped
  // walk still redraws to show what was deleted.
  if (MapWindow.open != 1) {
    FinishDeleting(false);
    return 0;
  }
  if (MapJobStop != 0) {
    FinishDeleting(true);
    return 0;
  }
  // The last argument is true at the end of the marked range, which forces the rewrite even if the
  // next record belongs to the same set.
  DeleteOneRecord(MapWalk.next, MapWalk.next >= SelectionEndRecord, true);
  CloseProgress();
  ++MapWalk.next;
  if (WithinMarkedRange(MapWalk.next) && StartWalkTimer(kDeleteRecordsTimer)) return 0;
  FinishDeleting(true);
  return 0;
}

// Deletes the whole range in one call, without the timer or MapWalk, and limits it to existing
// records.
int DeleteRecordsFromMap(int32_t first, int32_t last) {
  if (MapWindow.open != 1) return 0;
  last = std::min(last, RoadSectionCount - 1);
  // Only the records on the map have lines: the others' sets are not loaded
  // (closing the map goes over every record of the database).
  for (int32_t r = std::max(first, 0); r <= last; ++r)
    if (RoadSectionTable[size_t(r)].Flags[kBpl14Flag] != 0) DeleteOneRecord(r, r == last, false);
  // Needed because the loop skips records without the flag: a rewrite put off for the next record
  // of the set may not have come.
  WritePendingMapObjects();
  CloseProgress();
  // No record with a set matches 0, so the next one used has to load its set anew.
  CurrentSet = 0;
  MapRedraw(MapHandle);
  RepaintRecordList();
  return 0;
}

void MapRecordsCommand() {
  if (MapWindow.open != 1 || RoadSectionCount <= 0 || WalkRunning()) return;
  // A stop left over from an earlier walk would end this one at its first step.
  MapJobStop = 0;
  MapWalk.next = CurrentRecord;
  MapWalk.owner = MapWindow.window;
  ClearMapCentreSums();
  SavePosition();
  // The walk's end normally restores the position; if the walk cannot start, that has to happen
  // here.
  if (!StartWalkTimer(kMapRecordsTimer)) RestorePosition();
}

void DeleteRecordsFromMapCommand() {
  if (MapWindow.open != 1 || RoadSectionCount <= 0 || WalkRunning()) return;
  const int32_t answer =
      CurrentRecord == SelectionEndRecord
          ? AskAreYouSure(MapWindow.window, "Delete Road Section", Format("Rec. %d from Map", CurrentRecord + 1))
          : AskAreYouSure(MapWindow.window, "Delete Road Sections from",
                          Format("Rec. %d to %d from Map", CurrentRecord + 1, SelectionEndRecord + 1));
  // Any answer but 0 leaves the map as it is, and nothing has been saved or started by then.
  if (answer != 0) return;
  MapJobStop = 0;
  MapWalk.next = CurrentRecord;
  MapWalk.owner = MapWindow.window;
  SavePosition();
  if (!StartWalkTimer(kDeleteRecordsTimer)) RestorePosition();
}

// Works on the table as it stands and does not load the record's set. If the table holds another
// set, the names do not match and no width changes.
int HighlightRecordObjects(int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  for (int32_t i = FirstEntryFrom(r.StartImage); i < MapObjectTableCount; ++i) {
    const MapObjectEntry& e = MapObjectTable[size_t(i)];
    if (e.startImage > r.EndImage) break;
    if (e.endImage <= r.EndImage && IsEntryLine(r.Set, e)) MapSetLineWidth(MapHandle, e.handle, 3);
  }
  MapRedraw(MapHandle);
  return 0;
}

// Sets the width back to 1 but does not redraw, so the change shows with the caller's next redraw.
int UnhighlightRecordObjects(int32_t record) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  for (int32_t i = FirstEntryFrom(r.StartImage); i < MapObjectTableCount; ++i) {
    const MapObjectEntry& e = MapObjectTable[size_t(i)];
    if (e.startImage > r.EndImage) break;
    if (e.endImage <= r.EndImage && IsEntryLine(r.Set, e)) MapSetLineWidth(MapHandle, e.handle, 1);
  }
  return 0;
}

int DeleteMappedSetObjectFiles() {
  // The files are closed before they are removed. Forgetting the table afterwards also drops any
  // pending rewrite, so that none of them is created again.
  CloseAppendFile();
  WritePendingMapObjects();
  for (const MappedSet& m : MappedSets) RemoveFile(m.file);
  ForgetMapRecordObjects();
  return 0;
}

// Drops what is known about the lines without touching the map's objects or the files. The table
// keeps its size, as a count of 0 is enough to empty it.
void ForgetMapRecordObjects() {
  rewritePending = false;
  CloseAppendFile();
  MappedSets.clear();
  MapObjectTableCount = 0;
  tableSet = -1;
  tablePath.clear();
  MapStartMarker = MapEndMarker = -1;
}

// Must run before a mapping walk, as FinishMapping turns the sums into means in place and a later
// walk would add to those.
void ClearMapCentreSums() { MapCentreSums = {}; }

int ChooseRecordColour(int which) {
  return ChooseSavedColour(which == 2 ? MapOptions.mapRecordColour2 : MapOptions.mapRecordColour1);
}

int ToggleMapColourSwitch() {
  // Any value other than 1 counts as off and becomes 1; the menu text then follows the new value.
  MapOptions.mapSwitchColors = MapOptions.mapSwitchColors == 1 ? 0 : 1;
  SetMenuItemText(MainWindowHandle, 40249,
                  MapOptions.mapSwitchColors == 1 ? "Switch Colors: Yes" : "Switch Colors: No ");
  return 0;
}

}  // namespace kv
