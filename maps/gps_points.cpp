// The GPS points: the points file, the points on the map and the main
// window's commands over them (gps_points.h). The list window and the point
// dialogs are in gps_points_window.cpp.
#include "maps/gps_points.h"

#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/record_lines.h"
#include "maps/settings.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <algorithm>

namespace kv {

// Keeps the table of GPS points and carries it between the points file, memory and the map. A load
// takes the old objects off the map, parses the file into a fresh table and, when the map is open,
// places one map object per point. The points and their map handles sit in two vectors under the
// same index, with -1 for a point that has no object. Clearing the table forgets the handles
// without deleting their objects, so the removal from the map has to come first.
GpsPointState GpsPoints;
int32_t GpsPointsOnMap = 0;

namespace {

// The file's first token is upper-cased before it is compared, so this text must stay in capitals;
// a file may spell it in any case.
constexpr const char* kGpsPointsHeader = "DUNMARK_GPS_POINTS";

// The blank-separated tokens of a text, in order (any line end is a blank).
class Tokens {
 public:
  // Only a view is kept, and the tokens handed out are views into it too, so the text must outlive
  // both.
  explicit Tokens(std::string_view text) : text_(text) {}
  bool Next(std::string_view& token) {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    // At the end the caller's token is left as it was; for an empty file the first token therefore
    // stays empty in the warning.
    if (at_ >= text_.size()) return false;
    const size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    token = text_.substr(start, at_ - start);
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
  std::string_view text_;
  size_t at_ = 0;
};

WindowHandle MapOrMainWindow() { return MapWindow.window ? MapWindow.window : MainWindowHandle; }

FileDialogRequest PointsFileRequest(const char* title, bool save) {
  FileDialogRequest r;
  r.title = title;
  r.filterName = "GPS Points";
  r.filterPattern = "*.pnt";
  r.initialPath = DataPath + "*.pnt";
  r.defaultExtension = "pnt";
  r.save = save;
  // A load accepts only a file that exists, while a save may name a new one.
  r.mustExist = !save;
  return r;
}

}  // namespace

// The result is always one non-empty token, which the four-column file format depends on: "Hwy 5"
// becomes "Hwy-5" and an empty text "NA". The cut counts bytes, so a two-byte character becomes
// two dashes.
std::string CleanGpsPointDescription(std::string_view text) {
  std::string out(text.empty() ? std::string_view("NA") : text);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 33 || u > 127) c = '-';
  }
  if (out.size() > kGpsPointDescriptionLength) out.resize(kGpsPointDescriptionLength);
  return out;
}

// Points are read as runs of four tokens, whatever the line breaks. A blank inside a description
// therefore shifts the columns: in "35.1 -93.5 Main St Y" the fourth token is "St", and the point
// is refused for its flag S.
GpsPointsReadResult ParseGpsPointsText(std::string_view text, const std::string& path) {
  GpsPointsReadResult result;
  Tokens tokens(text);
  std::string_view first;
  if (!tokens.Next(first) || ToUpperAscii(first) != kGpsPointsHeader) {
    result.warning = Format("WARNING. Invalid Data %s in File. First Data in File must be DUNMARK_GPS_POINTS. ",
                            std::string(first).c_str());
    return result;
  }
  for (;;) {
    std::string_view t[4];
    int read = 0;
    while (read < 4 && tokens.Next(t[read])) ++read;
    if (read == 0) break;
    if (read < 4) {
      // A file that ends in the middle of a point loses all its points, unlike a bad value or a
      // full table, which keep the points before it.
      result.points.clear();
      result.warning =
          "WARNING. Invalid Data. Must have 4 columns 1=Latitude(35.324531) 2=Longitude(-93.562345) "
          "3=Description(NO SPACES) 4=Y/N (Y=Capture360 N=No) ";
      return result;
    }
    const long line = long(result.points.size()) + 1;
    GpsPointRecord p;
    p.latitude = ParseDouble(t[0]);
    p.longitude = ParseDouble(t[1]);
    if (p.latitude < -200.0 || p.latitude > 200.0 || p.longitude < -200.0 || p.longitude > 200.0) {
      result.warning = Format("ERROR. Invalid Data (Lat=%lf Lon=%lf) in Line %ld of %s. Incomplete Load. ", p.latitude,
                              p.longitude, line, path.c_str());
      return result;
    }
    // A token has at least one character, so front() has something to read. Only that letter
    // counts: "yes" is stored as Y.
    const char flag = ToUpperAscii(t[3].front());
    if (flag != 'Y' && flag != 'N') {
      result.warning = Format("ERROR. Invalid Data %c (Fourth Column Must be Y or N) in Line %ld of %s. Incomplete Load. ",
                              flag, line, path.c_str());
      return result;
    }
    p.description = std::string(t[2].substr(0, kGpsPointDescriptionLength));
    p.capture = flag;
    // Tested after the point's own checks and before it is stored: 19999 points fit, and a valid
    // 20000th ends the load with the warning.
    if (int32_t(result.points.size()) >= kGpsPointCapacity) {
      result.warning = "WARNING. 360 Camera Points Memory Full. Incomplete Load ";
      return result;
    }
    result.points.push_back(std::move(p));
  }
  return result;
}

// Both the count and the vector's size bound the loop, so a count that is too large reads nothing
// past the end. Coordinates are rounded to six decimals: 35.32453149 is written as 35.324531.
std::string GpsPointsFileText(const std::vector<GpsPointRecord>& points, int32_t count) {
  std::string text = std::string(kGpsPointsHeader) + "\r\n";
  for (int32_t i = 0; i < count && i < int32_t(points.size()); ++i) {
    const GpsPointRecord& p = points[size_t(i)];
    // A description read from a file may hold a NUL or another control
    // character, which would cut the line short or split it: the line is
    // written as one that reads back, the description's other bytes as
    // they are.
    std::string description = p.description.empty() ? std::string("NA") : p.description;
    for (char& c : description)
      if (static_cast<unsigned char>(c) < 33) c = '-';
    text += Format("%.6lf %.6lf %s %c\r\n", p.latitude, p.longitude, description.c_str(), ToUpperAscii(p.capture));
  }
  return text;
}

// The map is not touched here. Call RemoveGpsPointsFromMap first when objects may be placed,
// because their handles are lost with the vector.
void ClearGpsPoints() {
  GpsPoints.points.clear();
  GpsPoints.objects.clear();
  GpsPoints.count = 0;
  GpsPoints.selected = -1;
  GpsPoints.lastBlinked = -1;
  GpsPoints.blinkHidden = 0;
}

int32_t ReadGpsPointsFile(const std::string& path) {
  std::string text;
  // The file is read before the table is cleared, so one that cannot be opened leaves the old
  // points in place.
  if (!ReadWholeFile(path, text)) {
    ShowMessage(MainWindowHandle, Format("WARNING. Cant open file %s", path.c_str()));
    return 0;
  }
  ClearGpsPoints();
  GpsPointsReadResult r = ParseGpsPointsText(text, path);
  if (!r.warning.empty()) ShowMessage(MainWindowHandle, r.warning);
  GpsPoints.points = std::move(r.points);
  GpsPoints.count = int32_t(GpsPoints.points.size());
  // One handle per point, all -1 until MapGpsPoints creates the objects.
  GpsPoints.objects.assign(GpsPoints.points.size(), -1);
  return GpsPoints.count;
}

int WriteGpsPointsFile(const std::string& path) {
  SafeFileWriter file(path);
  file.Write(GpsPointsFileText(GpsPoints.points, GpsPoints.count));
  // Commit is tried only when the writing went well; refused() then merely chooses between the two
  // messages.
  if (!file.ok() || !file.Commit()) {
    ShowMessage(MainWindowHandle, Format(file.refused() ? "ERROR. Cant open file %s to store GPS point data."
                                                        : "ERROR. Cant write file %s to store GPS point data.",
                                         path.c_str()));
    return 1;
  }
  return 0;
}

int LoadGpsPointsFile() {
  const auto answer = RunFileDialog(MapOrMainWindow(), PointsFileRequest("LOAD GPS POINTS FILE: *.pnt", false));
  if (!answer || answer->path.empty()) return 1;
  // This must precede the read, which clears the handles needed to delete the old objects.
  RemoveGpsPointsFromMap();
  const int32_t n = ReadGpsPointsFile(answer->path);
  if (n < 1) {
    ShowMessage(MapOrMainWindow(), "ERROR. Nothing to map");
  } else if (MapWindow.open == 1) {
    MapGpsPoints(n);
    GpsPoints.shown = 1;
  }
  // Opening the list again closes the old window and fills a new one from the table. It is opened
  // even when nothing was loaded, so that points can still be added.
  OpenGpsPointsList();
  return 0;
}

int SaveGpsPointsFile() {
  const auto answer = RunFileDialog(MapOrMainWindow(), PointsFileRequest("SAVE GPS POINTS FILE: *.pnt", true));
  if (!answer || answer->path.empty()) return 1;
  return WriteGpsPointsFile(answer->path);
}

// Creates the object without deleting an earlier one: a handle already stored at i is overwritten,
// so callers remove the old object first. Redrawing is also left to them.
int CreateGpsPointObject(int32_t i) {
  if (i < 0 || i >= GpsPoints.count) return 1;
  GpsPoints.objects.resize(size_t(GpsPoints.count), -1);
  const GpsPointRecord& p = GpsPoints.points[size_t(i)];
  // Map points take the longitude first, the reverse of the order in the points file.
  const MapPoint at{p.longitude, p.latitude};
  MapWindow.currentPoint = at;
  const int32_t h = MapCreateObject(MapHandle, kMapPoint);
  GpsPoints.objects[size_t(i)] = h >= 0 ? h : -1;
  if (h < 0) return 1;
  const uint32_t colour = MapColour(MapOptions.mapGPSPointColour);
  MapSetSymbolColour(MapHandle, h, colour);
  MapSetSymbolStyle(MapHandle, h, 15);
  MapSetSymbolSize(MapHandle, h, -8.0);
  MapSetTextPosition(MapHandle, h, at);
  MapSetObjectText(MapHandle, h, p.description);
  MapSetTextAlignment(MapHandle, h, 6);
  MapSetTextFlag(MapHandle, h, 0);
  MapSetTextColour(MapHandle, h, colour);
  MapSetTextSize(MapHandle, h, -8.0);
  MapShowObjectText(MapHandle, h, GpsPoints.descriptionShown);
  MapSetVertex(MapHandle, h, 1, at);
  MapSetObjectVisible(MapHandle, h, 1);
  return 0;
}

// Changes an existing object only; a point without one gives 1. The symbol's style and size are
// not repeated, since creation set them.
int UpdateGpsPointObject(int32_t i) {
  if (i < 0 || i >= GpsPoints.count || size_t(i) >= GpsPoints.objects.size()) return 1;
  const int32_t h = GpsPoints.objects[size_t(i)];
  if (h < 0) return 1;
  const GpsPointRecord& p = GpsPoints.points[size_t(i)];
  const MapPoint at{p.longitude, p.latitude};
  const uint32_t colour = MapColour(MapOptions.mapGPSPointColour);
  MapSetSymbolColour(MapHandle, h, colour);
  MapSetTextPosition(MapHandle, h, at);
  MapSetObjectText(MapHandle, h, p.description);
  MapSetTextColour(MapHandle, h, colour);
  MapShowObjectText(MapHandle, h, GpsPoints.descriptionShown);
  MapSetVertex(MapHandle, h, 1, at);
  MapSetObjectVisible(MapHandle, h, 1);
  return 0;
}

int MapGpsPoints(int32_t n) {
  if (MapWindow.open != 1 || n <= 0) return 1;
  n = std::min(n, GpsPoints.count);
  // A point whose object cannot be created keeps -1 and does not stop the others.
  for (int32_t i = 0; i < n; ++i) CreateGpsPointObject(i);
  // A zero count means that nothing has centred the map yet. Setting it to 1 keeps later calls
  // from moving the view again.
  if (MapCentreSums.count == 0 && n > 0) {
    const GpsPointRecord& last = GpsPoints.points[size_t(n - 1)];
    MapSetCentre(MapHandle, {last.longitude, last.latitude});
    MapCentreSums.count = 1;
  }
  MapRedraw(MapHandle);
  GpsPointsOnMap = 1;
  return 0;
}

int RemoveGpsPointsFromMap() {
  if (MapWindow.open == 1 && GpsPoints.count > 0) {
    for (int32_t& h : GpsPoints.objects)
      if (h >= 0) MapDeleteObject(MapHandle, h);
    MapRedraw(MapHandle);
  }
  // Without their document the handles name nothing any more.
  std::fill(GpsPoints.objects.begin(), GpsPoints.objects.end(), -1);
  GpsPoints.lastBlinked = -1;
  GpsPoints.blinkHidden = 0;
  return 0;
}

int ToggleGpsPointsOnMap() {
  if (GpsPoints.shown == 1) {
    RemoveGpsPointsFromMap();
    GpsPoints.shown = 0;
    return 0;
  }
  // Objects can exist while shown is 0, since adding a point creates one without setting it.
  // Placing them again without this removal would leave duplicates that no handle names.
  RemoveGpsPointsFromMap();
  if (GpsPoints.count > 0) {
    MapGpsPoints(GpsPoints.count);
    GpsPoints.shown = 1;
  } else {
    ShowMessage(MapOrMainWindow(), "ERROR. Nothing to map");
  }
  return 0;
}

int ToggleGpsPointsVisibility() {
  if (GpsPoints.count <= 0) return 1;
  GpsPoints.descriptionShown = GpsPoints.descriptionShown == 1 ? 0 : 1;
  for (int32_t h : GpsPoints.objects)
    if (h >= 0) MapShowObjectText(MapHandle, h, GpsPoints.descriptionShown);
  MapRedraw(MapHandle);
  return 0;
}

// An object takes the colour when it is created or updated, so the points are removed and placed
// anew.
int ChooseGpsPointColourCommand() {
  ChooseSavedColour(MapOptions.mapGPSPointColour);
  RemoveGpsPointsFromMap();
  if (GpsPoints.count > 0) {
    MapGpsPoints(GpsPoints.count);
    GpsPoints.shown = 1;
  }
  return 0;
}

int BlinkSelectedGpsPoint() {
  GpsPointState& g = GpsPoints;
  if (g.count <= 0 || g.selected < 0 || g.selected >= g.count) return 0;
  g.objects.resize(size_t(g.count), -1);
  // The object that blinked last goes along so that a change of selection can be handled; it is -1
  // after a removal or a deletion, when the old index means nothing.
  const int32_t last = g.lastBlinked >= 0 && g.lastBlinked < g.count ? g.objects[size_t(g.lastBlinked)] : -1;
  BlinkMapObject(g.objects[size_t(g.selected)], last, g.selected != g.lastBlinked, g.blinkHidden);
  g.lastBlinked = g.selected;
  return 0;
}

}  // namespace kv
