// The walk over the marked sign records on timer 31 of the map window: one
// sign record a tick, whose set is made current quietly; at its end the map
// is centred on the mean of the sums the record walk gathered. It places
// nothing on the map.
#include "maps/map_overlays.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"

#include "platform/text.h"
#include "platform/timers.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "signs/services.h"

#include <vector>

namespace kv {

SignMapWalkValues SignMapWalk;

namespace {

constexpr int kSignWalkTimer = 31;
// The marked records' sets as the walk started.
std::vector<int32_t> g_sets;

void FinishSignWalk() {
  if (MapWindow.window) KillTimer(MapWindow.window, kSignWalkTimer);
  SignMapWalk.running = 0;
  g_sets.clear();
  CurrentSet = 0;
  if (MapCentreSums.count > 0) {
    MapCentreSums.latitude /= MapCentreSums.count;
    MapCentreSums.longitude /= MapCentreSums.count;
    MapSetCentre(MapHandle, {MapCentreSums.longitude, MapCentreSums.latitude});
    MapRedraw(MapHandle);
  }
}

}  // namespace

int StartSignMapping() {
  if (!MapWindow.window || !TimerProcPointer) return 1;
  g_sets = MarkedSignRecordSets(SignMapWalk.first);
  SignMapWalk.next = 0;
  SignMapWalk.last = SignMapWalk.first + int32_t(g_sets.size()) - 1;
  SignMapWalk.running = 1;
  // One set a tick, the next at once.
  return StartTimer(MapWindow.window, kSignWalkTimer, 0, TimerProcPointer) ? 0 : 1;
}

int MapSignRecordsStep() {
  if (SignMapWalk.running != 1 || size_t(SignMapWalk.next) >= g_sets.size()) {
    FinishSignWalk();
    return 0;
  }
  ShowProgress(Format("Mapping Sign Rec %ld ", long(SignMapWalk.first + SignMapWalk.next + 1)));
  if (MapWindow.window) FocusWindow(MapWindow.window);
  const int32_t set = g_sets[size_t(SignMapWalk.next)];
  if (set != 0 && set != CurrentSet) {
    QuietSetLoad = 1;
    SelectSet(set, 1);
    QuietSetLoad = 0;
  }
  CloseProgress();
  if (size_t(++SignMapWalk.next) >= g_sets.size()) FinishSignWalk();
  return 0;
}

}  // namespace kv
