// The GPS map window (class MapWClass, menu GPSMAPMENU) on a document of the
// map layer (map_layer.h), with the zoom palette ID_GPS_GRAPHICAL_MENU that
// travels below it. The window's logic is plain functions over MapWindow,
// the state below; the Qt window (map_window_qt.cpp) passes them its
// messages and shows the document's picture with MapWindow.overlay (the
// measure line, the zoom rectangle and the status text) painted over it.
#pragma once

#include "maps/map_layer.h"
#include "platform/settings_types.h"
#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class Dialog;
struct DialogTemplate;

inline constexpr const char* kMapWindowTitle = "Brellis Services Inc. GPS Map";
inline constexpr const char* kMapDocumentFile = "MAP1.BMM";

// What is drawn over the picture at paint time, in client pixels.
struct MapOverlay {
  bool line = false;       // the measure line from (x0, y0) to (x1, y1)
  bool rectangle = false;  // the hollow zoom rectangle between them
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;        // the status text at x 5, 16 pixels above the bottom
};

struct MapWindowState {
  WindowHandle window = nullptr;
  int32_t open = 0;
  Dialog* palette = nullptr;
  int32_t marker = -1;       // the position marker's object
  MapPoint markerPoint;      // where it stands (longitude, latitude)
  int32_t recordLabel = -1;  // the label of the right button
  int32_t pickedObject = -1;
  int32_t mouseMode = 0;     // 0 none, 1 measuring (Ctrl), 2 rectangle zoom (Shift)
  int32_t pressX = 0, pressY = 0, dragX = 0, dragY = 0;
  MapPoint measureStart;
  double measureFeet = 0.0, measureBearing = 0.0;
  MapPoint currentPoint;
  int32_t highlight = 0;
  int32_t highlightedRecord = -1;
  int32_t keepLabel = 0;
  int32_t pickedSet = 0, pickedImage = 0;
  std::string milepointText;
  MapProjection projection{};
  MapOverlay overlay;
};
extern MapWindowState MapWindow;
// The open map document, 0 when none.
extern MapDoc MapHandle;

// The items of the main menu that wait for the map window, and whether the
// command of each is built: opening the window enables the built ones,
// closing it greys them all again.
struct MapMenuItem {
  int id;
  bool built;
};
inline constexpr std::array<MapMenuItem, 15> kMapWindowMenuItems{{{40307, true},
                                                                 {40303, true},
                                                                 {40308, true},
                                                                 {40309, true},
                                                                 {40311, true},
                                                                 {40312, true},
                                                                 {40250, true},
                                                                 {40249, true},
                                                                 {40310, true},
                                                                 {40304, true},
                                                                 {40313, true},
                                                                 {40315, true},
                                                                 {40314, true},
                                                                 {40343, true},
                                                                 {40344, true}}};
// Greys or enables those items of a menu as the map window is open or not.
void RefreshMapMenuItems(WindowHandle menuWindow);

// Main window command 40146 "Create Map": the window, then the palette and
// a repaint of the record list; a window already open is left as it is.
void CreateMapCommand();
// 1 when the window is open already or cannot be created, else 0.
int OpenMapWindow();
// The palette below the window (owner the main window).
void CreateMapPalette();
const DialogTemplate& GpsGraphicalMenuTemplate();
// Opens MAP1.BMM of the data folder as MapHandle and centres it on the
// records; 1 on failure (the window stays open without a document).
int OpenMapDocument();
int CloseMap();
// At program end, before the settings are saved: the window's rectangle,
// and CloseMap while it is open.
void StoreMapWindowAtExit();

int ZoomMapIn();
int ZoomMapOut();
int ZoomMapToRectangle();
int PanMapView(double step, int axis);
// A scroll bar's message (bar 0 horizontal, 1 vertical; codes in map_rules.h).
void MapScroll(int bar, int code);
int SaveMapLayers();
// 0 when a record line lies within 0.005 degrees of the position.
int PickMappedRecordAt(double latitude, double longitude);
int ShowRecordLabelAt(const std::string& road, const std::string& milepoint);

// The window's messages.
void MapMouseMove(int x, int y);
void MapLeftDown(int x, int y, bool shift, bool ctrl);
void MapLeftUp();
void MapRightDown(bool ctrl);
void MapRightUp();
void MapEscapeKey();
void MapWindowResized(int width, int height);
// Commands of GPSMAPMENU: 40139 Save Layers, 40142 Zoom In, 40143 Zoom Out;
// 40157 Print, 40159 Load Config and 40160 Save Config (map_print.h).
void MapWindowCommand(int id);
// The palette to the window's left edge, just below its bottom edge, shown.
void PlaceMapPalette();

// The Qt window's side (map_window_qt.cpp).
WindowHandle CreateMapWindowFrame(const SavedRect& outer);
void DestroyMapWindowFrame();
// The client area's size (the map's view), at least 1 x 1.
Rect MapClientRect();
void RepaintMapWindow();
// Every scroll message first sets the bar back to 0..100 at 50.
void ResetMapScrollBar(int bar);

}  // namespace kv
