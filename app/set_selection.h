// Set selection: making a survey set current.
#pragma once

#include "roaddb/database_sets.h"
#include "shell/hooks.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// Makes the set current: 0 when it is now current, 1 when it is not (set 0,
// its image-distance data could not be loaded, or the user cancelled a save
// prompt of the previous set's tables). With noRefresh 0 the position panel,
// the record list and the main window are refreshed.
//
// Before anything changes, the unsaved per-set tables of the previous set
// (lane marks, distress, samples) are saved into that set's own folder when
// the user says so; Cancel keeps the previous set current with its edits.
namespace app { int SelectSet(int32_t set, int32_t noRefresh); }  // through the program hooks: shell/hooks.h

// 1 while a caller wants the per-set loaders to write no progress lines
// (kept beside the loaders, setdata/services.h).

// The set, record and image that SavePosition keeps, and the place on show
// (roaddb/database_sets.h) then.
struct SavedPositionValues {
  int32_t set = 0;
  int32_t record = 0;
  int32_t image = 0;
  ShownPlace shown;
};
extern SavedPositionValues SavedPosition;

// Keeps CurrentSet, CurrentRecord and CurrentImage, and the place on show.
namespace app { int SavePosition(); }  // through the program hooks: shell/hooks.h
// Returns to the kept set, record and image. Returns 0. The kept record
// becomes current alone, or, where the record that held the image on show
// holds the kept image too, that record: where records overlap the image
// comes back with its own record and milepoint, whatever range was marked.
namespace app { int RestorePosition(); }  // through the program hooks: shell/hooks.h

// The message of a set missing from [SENSOR_DATA] while PathMode is 1.
std::string MissingSetPathMessage(int32_t set);

// Test hook: told the name of every step of a selection that reaches
// another subsystem, in order ("LoadGpsData", "SaveDistressFileAndMarks
// <path>", ...).
extern std::function<void(const std::string&)> SetSelectionTrace;

}  // namespace kv
