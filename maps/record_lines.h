// The road-section records on the map: each marked record drawn as line
// objects along its set's GPS track, one line per pair of consecutive
// fixes, and taken off again; the two walks that do it one record per tick
// (timer 13 maps, timer 14 deletes); the object table of the current set
// and the per-set map object files "maphobj.<set>" that remember which
// line spans which images; the highlight of a picked record's lines and the
// two record colours with their switch. Plain logic over the map layer: the
// walks are driven by their timers, and tests fire the ticks by hand.
#pragma once

#include "maps/map_layer.h"
#include "maps/services.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One line object of the current set: the images it spans and its handle
// (-1 once deleted, until the table is written again).
struct MapObjectEntry {
  int32_t startImage = 0;
  int32_t endImage = 0;
  int32_t handle = -1;
};
inline constexpr int32_t kMapObjectCapacity = 35000;
inline constexpr int32_t kMappedSetCapacity = 500;

// The current set's line objects, always sorted by rising start image (a
// line added after others lands after those that start at or before it),
// so that a record's lines are found from its start image on.
extern std::vector<MapObjectEntry> MapObjectTable;
extern int32_t MapObjectTableCount;
// The sets that received lines in this document (at most 500), each with
// its object file as it was named when the set took its first line (with a
// folder per set, the folder changes with the set).
struct MappedSet {
  int32_t set = 0;
  std::string file;
};
extern std::vector<MappedSet> MappedSets;

// The sums the mapping walk centres the map with (degrees): one start point
// of a line per count.
struct MapCentreSumValues {
  double count = 0.0;
  double latitude = 0.0;
  double longitude = 0.0;
};
extern MapCentreSumValues MapCentreSums;
// Run time: flipped after every record drawn from its GPS track while the
// colour switch is on; the next such record takes colour 2 when it is 1.
extern int32_t MapAlternateColour;
// The two black points of the last record drawn from its stored positions,
// -1 when none.
extern int32_t MapStartMarker;
extern int32_t MapEndMarker;

// A record line's name: "%03d %07ld %07ld" of the set, start and end image
// (three digits at least: a set of four names its lines with four).
std::string MapRecordLineName(int32_t set, int32_t startImage, int32_t endImage);
// The set's map object file, in the set's own folder.
std::string MapObjectFilePath(int32_t set);
// The "%ld %ld %ld" triples of an object file's text, read until the text
// ends or a number cannot be read (or lies outside 32 bits), at most
// 35000, sorted by rising start image (entries that start alike keep their
// order).
std::vector<MapObjectEntry> ParseMapObjects(std::string_view text);

// One line from one point to the next, named after the set and images, in
// colour 1 (or 2 when the switch and the alternate flag are on), listed in
// the table and appended to the set's object file: the handle, or the map
// layer's negative failure (said in a message). A full table, or a full
// set list that does not hold the set yet, makes no line (0 is not
// returned then: kMapErrorBadValue).
int MapRoadSectionRecord(MapPoint from, MapPoint to, int32_t set, int32_t startImage, int32_t endImage);
// Whether one more line of the set can be listed in the table and the set list.
bool MapRoomForLine(int32_t set);
// The mapping of one record (the step's work without its progress and
// timer): along the GPS track of the current set when its set is current or
// can be made current quietly, else its stored end points as two black
// points. 1 when drawn from the GPS track, 2 from the stored points, 0 when
// nothing was drawn.
int MapOneRecord(int32_t record);
// Deletes the lines of one record in the current set's table (its set made
// current quietly first): the number deleted. Only objects that still bear
// the line's own name are deleted: a table read from a file that an earlier
// document left behind names none of this document's objects.
int DeleteRecordObjects(int32_t record);
// Writes a table with deletions back to its set's file now (nothing when
// there are none).
void WritePendingMapObjects();

// The walks: the commands that start them, and their state.
struct MapWalkState {
  int32_t next = 0;                  // the next record of the marked range
  const void* owner = nullptr;       // the timer's window (the map window)
};
extern MapWalkState MapWalk;
// The commands that start the walks, the colours and the switch are in
// services.h.

// SelectSet(set, 1) with QuietSetLoad raised around it, for the jobs that
// keep their own progress window: its result.
int QuietSelectSet(int32_t set);

// After the document closed: the table, the set list and the markers go.
void ForgetMapRecordObjects();

}  // namespace kv
