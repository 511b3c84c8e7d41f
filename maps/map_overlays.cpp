// The 360-degree points, the severity lines and the curvature reports on the
// map (map_overlays.h).
#include "maps/map_overlays.h"

#include "graphs/services.h"
#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "reports/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace kv {

int32_t Map360PointsShown = 0;
int32_t Map360Record = -1;
Map360PointValues Map360Points;
CurvatureOverlayValues HorizontalCurvatureOverlay;
CurvatureOverlayValues VerticalCurvatureOverlay;

namespace {

constexpr int k360BlinkTimer = 24;
constexpr int kBlinkMs = 250;

// The image of camera 8's log entry on show, -1 when none.
int32_t Shown360Image() {
  const ImageLogTable& t = ImageLogTables[kLogCamera8];
  const int32_t i = CurrentLogIndexes[kLogCamera8];
  if (i < 0 || i >= t.count || size_t(i) >= t.entries.size()) return -1;
  return t.entries[size_t(i)].image;
}

// Returns 1 when there was nothing to remove. The handles stay in the array, but with count at 0
// they are no longer read.
int RemoveOverlay(CurvatureOverlayValues& overlay) {
  if (overlay.count <= 0) return 1;
  for (int32_t i = 0; i < overlay.count; ++i) MapDeleteObject(MapHandle, overlay.handles[size_t(i)]);
  overlay.count = 0;
  MapRedraw(MapHandle);
  return 0;
}

const char* const kMapFull = "ERROR. Map Full. Delete objects on map and try again";

}  // namespace

// Returns -1 both when the image has no position and when the object can't be created; the caller
// just skips that image. The lookup is handed the GpsIndex standing in the shared results, which
// Map360PointsOfRecord sets to 0 before its loop.
int Create360PointObject(int32_t image) {
  if (InterpolateGpsAtImage(image, SetLookupResults.GpsIndex) != 0) return -1;
  const MapPoint at{SetLookupResults.Longitude, SetLookupResults.Latitude};
  // Set before the object exists, so it holds the last position found even if creation then fails.
  // Map360PointsOfRecord centres the map on it.
  MapWindow.currentPoint = at;
  const int32_t h = MapCreateObject(MapHandle, kMapPoint);
  if (h < 0) return -1;
  MapSetSymbolColour(MapHandle, h, MapColour(MapOptions.map360degreePointColour));
  MapSetSymbolStyle(MapHandle, h, 14);
  MapSetSymbolSize(MapHandle, h, -8.0);
  MapSetVertex(MapHandle, h, 1, at);
  MapSetObjectVisible(MapHandle, h, 1);
  return h;
}

int Remove360PointsFromMap() {
  Map360PointValues& m = Map360Points;
  if (MapWindow.open == 1 && m.count > 0) {
    for (int32_t i = 0; i < m.count; ++i) MapDeleteObject(MapHandle, m.entries[size_t(i)].handle);
    m.count = 0;
    MapRedraw(MapHandle);
  }
  // With no last point, the next blink passes -1 as the old handle instead of that of a deleted
  // object.
  m.lastBlinked = -1;
  m.blinkHidden = 0;
  return 0;
}

int Map360PointsOfRecord() {
  Remove360PointsFromMap();
  if (MapWindow.open != 1) return 1;
  // The record search leaves its answer for whoever asked before.
  const int32_t found = FoundRecord;
  const bool held = FindRecordBySetImage(CurrentImage, CurrentSet) == 0;
  // The answer has to be copied out before the earlier value of FoundRecord is put back.
  const int32_t r = FoundRecord;
  FoundRecord = found;
  if (!held || r < 0 || r >= RoadSectionCount) return 1;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  Map360PointValues& m = Map360Points;
  const ImageLogTable& log = ImageLogTables[kLogCamera8];
  SetLookupResults.GpsIndex = 0;
  for (int32_t i = 0; i < log.count && size_t(i) < log.entries.size() && m.count < k360PointCapacity; ++i) {
    const int32_t image = log.entries[size_t(i)].image;
    // Both ends belong to the record: for images 100 to 200, 100 and 200 are kept, 99 and 201
    // skipped. Failed points are skipped as well, so the entries stay without gaps.
    if (image < rec.StartImage || image > rec.EndImage) continue;
    const int32_t h = Create360PointObject(image);
    if (h < 0) continue;
    m.entries[size_t(m.count)] = {h, image};
    ++m.count;
  }
  if (m.count > 0) {
    // The map is centred only while no position has been summed; setting the count to 1 keeps
    // later calls from moving the view again.
    if (MapCentreSums.count == 0) {
      MapSetCentre(MapHandle, MapWindow.currentPoint);
      MapCentreSums.count = 1;
    }
    MapRedraw(MapHandle);
  }
  if (ProfileViewOpenFlags[kView360] == 1) Select360PointForImage(Shown360Image());
  return 0;
}

int Toggle360PointsOnMap() {
  if (MapWindow.open != 1) {
    ShowMessage(MainWindowHandle, "ERROR. Map Window Not Open");
    return 1;
  }
  if (Map360PointsShown != 1) {
    // A set without a 360-degree camera log has no points to show.
    if (ImageLogTables[kLogCamera8].count <= 0) {
      ShowMessage(MainWindowHandle, Format("ERROR. No 360 images captured in set %d", CurrentSet));
      return 1;
    }
    Map360PointsShown = 1;
    // The result is not used: a record without points still leaves the display on and the timer
    // started, and BlinkSelected360Point does nothing while the count is 0.
    Map360PointsOfRecord();
    if (MainWindowHandle && TimerProcPointer)
      StartTimer(MainWindowHandle, k360BlinkTimer, kBlinkMs, TimerProcPointer);
    return 0;
  }
  if (MainWindowHandle) KillTimer(MainWindowHandle, k360BlinkTimer);
  Remove360PointsFromMap();
  Map360PointsShown = 0;
  return 0;
}

int Choose360PointColour() {
  ChooseSavedColour(MapOptions.map360degreePointColour);
  // A point gets its colour when it is created, so the shown points are deleted and made anew.
  if (Map360PointsShown == 1) Map360PointsOfRecord();
  return 0;
}

// Returns 1 when the map is closed or the image is the one remembered from the last call. The
// first entry with the image wins; if none has it, the selected index stays as it was, but the
// image is still remembered.
int Select360PointForImage(int32_t image) {
  if (MapWindow.open != 1 || image == Map360Record) return 1;
  Map360PointValues& m = Map360Points;
  for (int32_t i = 0; i < m.count; ++i)
    if (m.entries[size_t(i)].image == image) {
      m.selected = i;
      break;
    }
  Map360Record = image;
  return 0;
}

int BlinkSelected360Point() {
  Map360PointValues& m = Map360Points;
  // The selection is an index that outlives a rebuild of the list, so it is checked against the
  // present count each time.
  if (m.count <= 0 || m.selected < 0 || m.selected >= m.count) return 0;
  const int32_t last = m.lastBlinked >= 0 && m.lastBlinked < m.count ? m.entries[size_t(m.lastBlinked)].handle : -1;
  // Compared before lastBlinked is updated: when the selection goes from entry 2 to 5, one call
  // gets entry 2's handle and a true flag, and the next call gets false.
  BlinkMapObject(m.entries[size_t(m.selected)].handle, last, m.selected != m.lastBlinked, m.blinkHidden);
  m.lastBlinked = m.selected;
  return 0;
}

int MapSeverityLines() {
  if (!MapHandle) return 1;
  // The two ends may come in either order and reach past the list: 7 and 3 with five lines gives 3
  // to 4. An empty list makes last -1, so the loop does not run.
  const int32_t first = std::max(0, std::min(SeverityWindow.first, SeverityWindow.last));
  const int32_t last = std::min(std::max(SeverityWindow.first, SeverityWindow.last), int32_t(SeverityLines.size()) - 1);
  for (int32_t i = first; i <= last; ++i) {
    const SeverityLine line = SeverityLines[size_t(i)];
    if (line.set != CurrentSet) {
      QuietSetLoad = 1;
      const int failed = SelectSet(line.set, 1);
      QuietSetLoad = 0;
      // After a failed load the GPS count is zeroed, so the test below skips the line instead of
      // placing it by positions that are not its set's. The walk does not select the earlier set
      // again when it ends.
      if (failed != 0) GpsCount = 0;
    }
    if (GpsCount <= 1 || InterpolateGpsAtImage(line.startImage, 0) != 0) continue;
    // Copied at once, because the lookup of the end image overwrites the shared results. That
    // second lookup is given the index the first one left.
    const MapPoint from{SetLookupResults.Longitude, SetLookupResults.Latitude};
    if (InterpolateGpsAtImage(line.endImage, SetLookupResults.GpsIndex) != 0) continue;
    const MapPoint to{SetLookupResults.Longitude, SetLookupResults.Latitude};
    // The handle is stored in no overlay, so the remove functions here leave these lines on the
    // map.
    const int32_t h = MapCreateObject(MapHandle, kMapLine);
    if (h < 0) continue;
    MapSetLineColour(MapHandle, h, MapRecordColour(1));
    MapSetLineWidth(MapHandle, h, 4);
    MapSetObjectVisible(MapHandle, h, 1);
    MapSetVertex(MapHandle, h, 0, from);
    MapSetVertex(MapHandle, h, 1, to);
    MapRefreshObject(MapHandle, h, 0);
  }
  return 0;
}

int MapCurvatureReport(const std::string& path, bool vertical) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    ShowMessage(MainWindowHandle, Format("ERROR. Can't open %s", path.c_str()));
    return 1;
  }
  // Segments are added to those already held: after a report of 600, a second one of 600 stops
  // with its 400th, at the capacity of 1000.
  CurvatureOverlayValues& overlay = vertical ? VerticalCurvatureOverlay : HorizontalCurvatureOverlay;
  if (overlay.count >= kCurvatureOverlayCapacity) {
    ShowMessage(MainWindowHandle, kMapFull);
    return 0;
  }
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> t;
    std::string word;
    while (fields >> word) t.push_back(word);
    // The value is the thirteenth field, so a shorter row, a blank one included, is passed over.
    if (t.size() < 13) continue;
    const double startLatitude = ParseDouble(t[7]), startLongitude = ParseDouble(t[8]);
    const double endLatitude = ParseDouble(t[9]), endLongitude = ParseDouble(t[10]);
    const double value = ParseDouble(t[12]);
    // A coordinate within 0.0001 of zero counts as missing. Written as a negated test, it turns
    // NaN away too.
    if (!(std::fabs(startLatitude) > 0.0001 && std::fabs(startLongitude) > 0.0001 && std::fabs(endLatitude) > 0.0001 &&
          std::fabs(endLongitude) > 0.0001))
      continue;
    const int32_t h = MapCreateObject(MapHandle, kMapLine);
    if (h < 0) {
      ShowMessage(MainWindowHandle, Format("Create Object Error %d ", MapLibLastError()));
      continue;
    }
    // The sign is read the opposite way for the two kinds: -0.5 is blue in a vertical report and
    // red in a horizontal one, while 0 is red in the vertical and blue in the horizontal.
    const bool blue = vertical ? value < 0.0 : value >= 0.0;
    MapSetLineColour(MapHandle, h, blue ? 0xFF0000u : 0x0000FFu);
    MapSetLineWidth(MapHandle, h, vertical ? 4 : 2);
    MapSetObjectVisible(MapHandle, h, 1);
    // The report gives latitude before longitude, but a map point takes longitude first.
    MapSetVertex(MapHandle, h, 0, {startLongitude, startLatitude});
    MapSetVertex(MapHandle, h, 1, {endLongitude, endLatitude});
    MapRefreshObject(MapHandle, h, 0);
    overlay.handles[size_t(overlay.count)] = h;
    // The check follows the increment, so the message appears as the 1000th segment is stored,
    // even if no row is left. The function still returns 0, as the file was read.
    if (++overlay.count >= kCurvatureOverlayCapacity) {
      ShowMessage(MainWindowHandle, kMapFull);
      break;
    }
  }
  return 0;
}

// The path is taken from the global FileDialogPath, which has to be set before either report
// function is called.
int MapHorizontalCurvatureReport() { return MapCurvatureReport(FileDialogPath, false); }
int MapVerticalCurvatureReport() { return MapCurvatureReport(FileDialogPath, true); }
int RemoveHorizontalCurvatureOverlay() { return RemoveOverlay(HorizontalCurvatureOverlay); }
int RemoveVerticalCurvatureOverlay() { return RemoveOverlay(VerticalCurvatureOverlay); }

}  // namespace kv
