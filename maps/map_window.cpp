// The map window's logic: opening and closing, the document, zoom and pan,
// the marker that follows the image on show, and the mouse (map_window.h).
#include "maps/map_window.h"

#include "graphs/services.h"
#include "maps/gps_points.h"
#include "maps/map_jobs.h"
#include "maps/map_print.h"
#include "maps/map_rules.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "maps/shape_layers.h"
#include "platform/window.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "viewer/services.h"

#include <cmath>

namespace kv {

MapWindowState MapWindow;
MapDoc MapHandle = 0;

namespace {

constexpr int kPaletteIn = 2208, kPaletteOut = 2209;

// A picture drawn again has nothing over it until the mouse draws again.
void PictureChanged() {
  MapWindow.overlay = {};
  RepaintMapWindow();
}

void ShowOverlay() { RepaintMapWindow(); }

MapPoint ToWorld(int x, int y) {
  MapPoint p;
  MapWindowToWorld(MapHandle, x, y, p);
  return p;
}

void RedrawOrSay() {
  if (MapRedraw(MapHandle) != 0)
    ShowMessage(MainWindowHandle, Format("Redraw Map Error %d ", MapLibLastError()));
}

bool PaletteProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Command && (id == kPaletteIn || id == kPaletteOut)) {
    if (id == kPaletteIn) ZoomMapIn();
    else ZoomMapOut();
    dlg.Show(true);
    return true;
  }
  if (msg == DlgMsg::Close) {
    MapWindow.palette = nullptr;
    DestroyDialog(&dlg);
    return true;
  }
  return false;
}

// Moves the view after the marker at `at` when it lies outside it: one pan
// step when that brings it in, else the view centres on it. The view keeps
// in sight a marker that was in sight: a new marker, one that was out of
// view at `from` already or one that jumped from there gets only the one
// pan step.
void FollowMarker(MapPoint at, const MapPoint* from = nullptr, bool isNew = false) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0.0;
  if (MapGetExtent(MapHandle, x1, y1, x2, y2) != 0 || MapGetScale(MapHandle, scale) != 0) return;
  const bool jumped = isNew || (from && (MarkerPanFor(x1, y1, x2, y2, from->x, from->y).axis >= 0 ||
                                         MarkerJumped(x1, y1, x2, y2, *from, at)));
  const MarkerFollow follow = MarkerFollowFor(x1, y1, x2, y2, scale, at.x, at.y, jumped);
  if (follow.pan.axis >= 0) {
    PanMapView(follow.pan.step, follow.pan.axis);
  } else if (follow.centre) {
    MapSetCentre(MapHandle, at);
    MapRedraw(MapHandle);
  }
}

// Whether the marker lies in the view.
bool MarkerInView() {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  return MapWindow.marker >= 0 && MapGetExtent(MapHandle, x1, y1, x2, y2) == 0 &&
         MarkerPanFor(x1, y1, x2, y2, MapWindow.markerPoint.x, MapWindow.markerPoint.y).axis < 0;
}

// The zoom of both menu items and palette buttons: about the marker while
// it lies in view, so that the position stays where the user saw it; else
// about the view's centre.
int Zoom(bool in) {
  double scale = 0.0;
  const bool markerInView = MarkerInView();
  MapPoint centre;
  const bool haveCentre = MapGetCentre(MapHandle, centre) == 0;
  if (MapGetScale(MapHandle, scale) != 0) {
    ShowMessage(MapWindow.window, "Error. Cant Get View Scale");
  } else {
    const double next = in ? ZoomInScale(scale) : ZoomOutScale(scale);
    if (MapSetScale(MapHandle, next) != 0) ShowMessage(MapWindow.window, "Error. Cant Set New View Scale");
    else if (markerInView && haveCentre)
      MapSetCentre(MapHandle, ZoomCentreAbout(centre, MapWindow.markerPoint, scale, next));
  }
  RedrawOrSay();
  return 0;
}

// The record of a picked line: 0 with FoundRecord its index.
int PickedRecord(MapPoint at) {
  if (PickMappedRecordAt(at.y, at.x) != 0) return 1;
  return FindRecordBySetImage(MapWindow.pickedImage, MapWindow.pickedSet);
}

}  // namespace

const DialogTemplate& GpsGraphicalMenuTemplate() {
  static const DialogTemplate t{"ID_GPS_GRAPHICAL_MENU",
                                "Zoom",
                                66,
                                22,
                                {{Ctl::Button, kPaletteIn, "In", 4, 4, 27, 14},
                                 {Ctl::Button, kPaletteOut, "Out", 35, 4, 27, 14}}};
  return t;
}

void RefreshMapMenuItems(WindowHandle menuWindow) {
  for (const MapMenuItem& item : kMapWindowMenuItems) {
    // The shape import waits, from the tenth layer on, for the window to open again.
    const bool waits = item.id == 40307 && ShapeLayers.importGreyed == 1;
    EnableMenuItem(menuWindow, item.id, MapWindow.open == 1 && item.built && !waits);
  }
}

void CreateMapCommand() {
  if (OpenMapWindow() != 0) return;
  CreateMapPalette();
  RepaintRecordList();
}

int OpenMapWindow() {
  if (MapWindow.open == 1) return 1;
  const Rect screen = ScreenRect();
  MapOptions.gpsMapWindowRect = FitSavedWindowRect(MapOptions.gpsMapWindowRect, screen.width, screen.height);
  // The map opens by the windows' one rule: on the screen, clear of the
  // main window's menu bar.
  SavedRect& saved = MapOptions.gpsMapWindowRect;
  const Rect clear = PlaceOpeningWindow({saved.x, saved.y, saved.width, saved.height}, false);
  saved = {clear.width, clear.height, clear.left, clear.top};
  WindowHandle w = CreateMapWindowFrame(MapOptions.gpsMapWindowRect);
  if (!w) {
    ShowMessage(MainWindowHandle, "Can't create map window");
    return 1;
  }
  MapWindow.window = w;
  MapWindow.open = 1;
  RefreshMapMenuItems(MainWindowHandle);
  OpenMapDocument();
  // The first drawing shows the position on show.
  if (CurrentSet > 0 && PlaceOnShow.set == CurrentSet && InterpolateGpsAtImage(CurrentImage, SetLookupResults.GpsIndex) == 0)
    ShowPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 0);
  // The 360-degree view open: its points come with the map.
  if (ProfileViewOpenFlags[kView360] == 1 && Map360PointsShown != 1) Toggle360PointsOnMap();
  return 0;
}

void CreateMapPalette() {
  if (MapWindow.palette) return;
  // Owned by the map from its first showing: it stays above the map, and
  // is never shown again for a new owner (see KeepAboveWindow).
  MapWindow.palette = CreateModelessDialog(MapWindow.window, GpsGraphicalMenuTemplate(), PaletteProc);
  PlaceMapPalette();
}

void PlaceMapPalette() {
  if (!MapWindow.palette || !MapWindow.window) return;
  const Rect r = WindowRectOf(MapWindow.window);
  // Below the map, on the screen, and above the map it works on.
  Rect p = MapWindow.palette->WindowRect();
  p.left = r.left;
  p.top = r.top + r.height;
  p = KeptOnScreen(p);
  MapWindow.palette->Move(p.left, p.top);
  MapWindow.palette->Show(true);
  KeepAboveWindow(MapWindow.palette->Window(), MapWindow.window);
}

int OpenMapDocument() {
  if (MapHandle) return 0;
  MapWindow.projection = {"LAT-LONG", "LAT-LONG", "WGS84", "METERS"};
  MapHandle = MapDocOpen(DataPath + kMapDocumentFile, PictureChanged, MapClientRect());
  if (!MapHandle) {
    const int error = MapLibLastError();
    if (error == kMapErrorNotAccessible)
      ShowMessage(MainWindowHandle,
                  Format("Create Map Error. Can not access %s. Check File Write Permissions ", DataPath.c_str()));
    else
      ShowMessage(MainWindowHandle, Format("Create Map Error %d ", error));
    return 1;
  }
  MapProperties properties;
  MapDocReadProperties(MapHandle, properties);
  properties.settings = {1, 0, 3, 0};
  properties.background = 0xFFFFFF;
  MapDocWriteProperties(MapHandle, properties);
  if (MapSetScale(MapHandle, 10.0) != 0) ShowMessage(MapWindow.window, "Error. Cant Set New View Scale");
  MapPoint centre;
  if (MapOpeningCentre(RoadSectionTable.data(), RoadSectionCount, centre)) MapSetCentre(MapHandle, centre);
  MapRedraw(MapHandle);
  return 0;
}

int CloseMap() {
  RemoveGpsPointsFromMap();
  GpsPointsOnMap = 0;
  if (MapHandle) {
    DeleteMappedSetObjectFiles();
    for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)].Flags[kBpl14Flag] = 0;
    if (MapDocClose(MapHandle) != 0) ShowMessage(MainWindowHandle, Format("Close Map Error %d ", MapLibLastError()));
    MapHandle = 0;
  }
  // The objects went with the document.
  MapWindow.marker = MapWindow.recordLabel = MapWindow.pickedObject = -1;
  return 0;
}

int CloseMapWindow() {
  if (MapWindow.open != 1) return 0;
  if (Map360PointsShown == 1) Toggle360PointsOnMap();
  RemoveHorizontalCurvatureOverlay();
  RemoveVerticalCurvatureOverlay();
  if (RoadSectionCount > 0) DeleteRecordsFromMap(0, RoadSectionCount - 1);
  CloseAllShapeLayers();
  CloseMap();
  ClearMapCentreSums();
  if (MapWindow.palette) {
    DestroyDialog(MapWindow.palette);
    MapWindow.palette = nullptr;
  }
  const Rect r = WindowRectOf(MapWindow.window);
  MapOptions.gpsMapWindowRect = {r.width, r.height, r.left, r.top};
  DestroyMapWindowFrame();
  MapWindow.window = nullptr;
  MapWindow.open = 0;
  MapWindow.mouseMode = 0;
  MapWindow.highlight = 0;
  MapWindow.overlay = {};
  RefreshMapMenuItems(MainWindowHandle);
  RepaintRecordList();
  return 0;
}

void StoreMapWindowAtExit() {
  StoreShapeFilesWindowAtExit();
  StoreGpsPointsListAtExit();
  if (MapWindow.open != 1 || !MapWindow.window) return;
  const Rect r = WindowRectOf(MapWindow.window);
  MapOptions.gpsMapWindowRect = {r.width, r.height, r.left, r.top};
  CloseMap();
}

int OpenMapLibrary() {
  if (MapLibStart(ProgramFolder + "geocalc.dat") != 0) {
    ShowMessage(MainWindowHandle, Format("Mapping error %d ", MapLibLastError()));
    return 1;
  }
  return 0;
}

void CloseMapLibrary() { MapLibStop(); }

int RedrawMapIfOpen() {
  if (MapWindow.open == 1) MapRedraw(MapHandle);
  return 0;
}

int ZoomMapIn() { return Zoom(true); }
int ZoomMapOut() { return Zoom(false); }

int ZoomMapToRectangle() {
  const RectangleZoom z =
      RectangleZoomFor(MapWindow.pressX, MapWindow.pressY, MapWindow.dragX, MapWindow.dragY, MapClientRect().width);
  if (!z.ok) return 0;
  const MapPoint centre = ToWorld(z.centreX, z.centreY);
  double scale = 0.0;
  MapGetScale(MapHandle, scale);
  // A rectangle without width (a Shift click) gives no scale: the layer
  // refuses it, and the view stays as it was, centre and all.
  if (MapSetScale(MapHandle, scale * z.factor) != 0) return 0;
  MapSetCentre(MapHandle, centre);
  MapRedraw(MapHandle);
  return 0;
}

int PanMapView(double step, int axis) {
  MapPoint centre;
  double scale = 0.0;
  MapGetCentre(MapHandle, centre);
  MapGetScale(MapHandle, scale);
  if (axis == 0) centre.x += scale * step;
  else centre.y += scale * step;
  MapSetCentre(MapHandle, centre);
  MapWindow.currentPoint = centre;
  MapRedraw(MapHandle);
  return 0;
}

void MapScroll(int bar, int code) {
  ResetMapScrollBar(bar);
  double step = 0.0;
  if (ScrollPanStep(bar, code, step)) PanMapView(step, bar);
}

int SaveMapLayers() {
  MapDocUseProjection(MapHandle, MapWindow.projection);
  const std::array<std::string, 4> paths{DataPath + "MAP1.bml", DataPath + "MAP1.ld1", DataPath + "MAP1.ld2",
                                         DataPath + "MAP1.ld3"};
  if (MapDocSaveLayers(MapHandle, paths, MapWindow.projection) != 0)
    ShowMessage(MainWindowHandle, Format("Save Layer Error %d ", MapLibLastError()));
  return 0;
}

int ShowPositionOnMap(double longitude, double latitude, int) {
  if (MapWindow.open != 1 || !MarkerPositionUsable(longitude, latitude)) return 0;
  const bool isNew = MapWindow.marker < 0;
  const MapPoint before = MapWindow.markerPoint;
  if (MapWindow.marker >= 0) {
    MapSetObjectVisible(MapHandle, MapWindow.marker, 0);
    MapRefreshObject(MapHandle, MapWindow.marker, 1);
    MapDeleteObject(MapHandle, MapWindow.marker);
  }
  const int32_t marker = MapCreateObject(MapHandle, kMapPoint);
  MapWindow.marker = marker >= 0 ? marker : -1;
  MapSetSymbolColour(MapHandle, marker, 0x0000FF);
  MapSetSymbolStyle(MapHandle, marker, 1);
  MapSetSymbolSize(MapHandle, marker, kMarkerSymbolSize);
  MapWindow.markerPoint = {longitude, latitude};
  FollowMarker(MapWindow.markerPoint, &before, isNew);
  MapWindow.currentPoint = {longitude, latitude};
  MapSetVertex(MapHandle, marker, 1, {longitude, latitude});
  MapSetObjectVisible(MapHandle, marker, 1);
  MapRefreshObject(MapHandle, marker, 0);
  return 0;
}

int PickMappedRecordAt(double latitude, double longitude) {
  double scale = 0.0;
  MapGetScale(MapHandle, scale);
  int32_t handle = -1;
  if (MapFindNearestObject(MapHandle, {longitude, latitude}, 0.005, kMapLine, handle) != 0) return 1;
  MapWindow.pickedObject = handle;
  std::string name;
  MapGetObjectName(MapHandle, handle, name, 20);
  int32_t set = 0, image = 0;
  // A line that is no record's (a report's overlay) picks nothing.
  if (!ReadMapRecordName(name, set, image)) return 1;
  MapWindow.pickedSet = set;
  MapWindow.pickedImage = image;
  if (set != CurrentSet) {
    QuietSetLoad = 1;
    SelectSet(set, 1);
    QuietSetLoad = 0;
  }
  return 0;
}

int ShowRecordLabelAt(const std::string& road, const std::string& milepoint) {
  const int32_t label = MapCreateObject(MapHandle, kMapText);
  MapWindow.recordLabel = label >= 0 ? label : -1;
  MapSetTextPosition(MapHandle, label, MapWindow.currentPoint);
  MapSetObjectText(MapHandle, label, MapRecordLabelText(road, milepoint));
  MapSetTextAlignment(MapHandle, label, 2);
  MapSetTextFlag(MapHandle, label, 1);
  MapSetTextColour(MapHandle, label, MapRecordColour(1));
  MapShowObjectText(MapHandle, label, 1);
  MapRefreshObject(MapHandle, label, 0);
  return 0;
}

void MapMouseMove(int x, int y) {
  MapWindowState& m = MapWindow;
  if (!MapHandle) return;
  m.currentPoint = ToWorld(x, y);
  const double lat = m.currentPoint.y, lon = m.currentPoint.x;
  // The picture stays as it is: the line, rectangle and text are painted
  // over it, so the last ones go without drawing the map again.
  if (m.mouseMode == 1) {
    GreatCircleDistanceBearing(m.measureStart.y, m.measureStart.x, lat, lon, m.measureFeet, m.measureBearing);
    m.overlay = {true, false, m.pressX, m.pressY, x, y, MapMeasureText(lat, lon, m.measureFeet, m.measureBearing)};
  } else if (m.mouseMode == 2) {
    m.dragX = x;
    m.dragY = y;
    m.overlay = {false, true, m.pressX, m.pressY, x, y, m.overlay.text};
  } else {
    m.overlay.text = MapPositionText(lat, lon);
  }
  ShowOverlay();
}

void MapLeftDown(int x, int y, bool shift, bool ctrl) {
  MapWindowState& m = MapWindow;
  if (!MapHandle) return;
  m.mouseMode = 0;
  m.pressX = m.dragX = x;
  m.pressY = m.dragY = y;
  if (ctrl) {
    m.mouseMode = 1;
    m.measureStart = ToWorld(x, y);
    return;
  }
  if (shift) {
    m.mouseMode = 2;
    return;
  }
  m.currentPoint = ToWorld(x, y);
  if (PickedRecord(m.currentPoint) != 0) return;
  const int32_t r = FoundRecord;
  ShowPickedRecord(r);
  const int32_t set = m.pickedSet;
  if (DisplayImagesAtImage(m.pickedImage, 0, set, 0) != 0)
    WriteTextOnImageWindow(0, Format("Image %s for set %d not found.", TimeCodeOf(CurrentImage).c_str(), set));
  UpdatePositionPanel();
  ShowPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 0);
  m.highlight = 1;
  m.highlightedRecord = r;
  HighlightRecordObjects(r);
}

void MapLeftUp() {
  MapWindowState& m = MapWindow;
  if (!MapHandle) return;
  if (m.highlight == 1) {
    UnhighlightRecordObjects(m.highlightedRecord);
    m.highlight = 0;
  }
  const bool zoom = m.mouseMode == 2;
  m.mouseMode = 0;
  if (zoom) ZoomMapToRectangle();
  MapRedraw(MapHandle);
}

void MapRightDown(bool ctrl) {
  MapWindowState& m = MapWindow;
  if (!MapHandle) return;
  if (PickedRecord(m.currentPoint) != 0) return;
  const int32_t r = FoundRecord;
  const RoadSectionRecord rec = RoadSectionTable[size_t(r)];
  m.milepointText.clear();
  if (rec.Set > 0 && (rec.Set == CurrentSet || SelectSet(rec.Set, 1) == 0)) {
    const int32_t image = FindNearestGpsPoint(m.currentPoint.y, m.currentPoint.x, rec.StartImage, rec.EndImage);
    if (image > 0 && DistanceBetweenImages(rec.StartImage, image) == 0) {
      ComputeMilepointAtDistance(double(SetLookupResults.DistanceResult) / 12.0 / 5280.0, r, 0);
      m.milepointText = MapMilepointText(SetLookupResults.Milepoint2, MetricUnits);
    }
  }
  ShowRecordLabelAt(std::string(TextOf(rec.Road)), m.milepointText);
  m.keepLabel = ctrl ? 1 : 0;
}

void MapRightUp() {
  MapWindowState& m = MapWindow;
  if (!MapHandle || m.keepLabel == 1) return;
  if (m.recordLabel >= 0) {
    MapDeleteObject(MapHandle, m.recordLabel);
    m.recordLabel = -1;
  }
  MapRedraw(MapHandle);
}

void MapEscapeKey() { MapJobStop = 1; }

void MapWindowResized(int width, int height) {
  if (MapHandle) {
    MapResizeView(MapHandle, {0, 0, width, height});
    MapRedraw(MapHandle);
  }
}

void MapWindowCommand(int id) {
  switch (id) {
    case 40139: SaveMapLayers(); break;
    case 40142: ZoomMapIn(); break;
    case 40143: ZoomMapOut(); break;
    // The map's print and its configuration files.
    case 40157: PrintMap(); break;
    case 40159: LoadMapPrintConfigDialog(MapWindow.window); break;
    case 40160: SaveMapPrintConfigDialog(MapWindow.window); break;
    default: break;
  }
}

}  // namespace kv
