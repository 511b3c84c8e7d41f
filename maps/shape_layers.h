// Shape files laid under the survey on the map: up to ten layers of the map
// document, each drawn in the colour of the position it was opened at
// (MapOptions.shapeLayerColors), and the modeless list window
// GPS_SHAPE_FILES that shows them by file name and closes the selected one.
// All of them close with the map window.
#pragma once

#include "maps/services.h"
#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int32_t kShapeLayerCapacity = 10;
inline constexpr size_t kShapePathCapacity = 499;  // characters of a kept path

struct ShapeLayerEntry {
  int32_t layer = -1;  // the map document's layer
  std::string path;    // the shape file's path as it was opened
};
struct ShapeLayerTableValues {
  std::array<ShapeLayerEntry, kShapeLayerCapacity> entries{};
  int32_t count = 0;
  int32_t selected = 0;
  // 1 from the tenth layer on: the import stays greyed until the map window
  // closes (and so opens again).
  int32_t importGreyed = 0;
};
extern ShapeLayerTableValues ShapeLayers;

// The list window: its open flag and dialog.
struct ShapeFilesWindowState {
  int32_t open = 0;
  Dialog* dialog = nullptr;
};
extern ShapeFilesWindowState ShapeFilesWindow;

inline constexpr int kShapeFileList = 2582;
inline constexpr int kCloseShapeLayer = 2;

const DialogTemplate& GpsShapeFilesTemplate();
bool GpsShapeFilesDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Main window command 40310: the colour chooser on the colour of the
// position the next layer takes; its answer (the start colour after
// Cancel) becomes that position's colour.
int ChooseShapeLayerColour();
// Main window command 40311: the list window, unless it is open.
int OpenShapeFilesDialog();
// Main window command 40307: the import dialog (which opens the chosen
// file as a layer), then the list window shown anew.
void ImportShapeFileCommand();
// Closes the selected layer of the list window (its command 2): 0 closed,
// 1 when none is open or the map refused (said in a message).
int CloseSelectedShapeLayer();
// The list window closed, its rectangle kept.
void CloseShapeFilesWindow();
// At program end: the open list window's rectangle kept.
void StoreShapeFilesWindowAtExit();
// The file name of a path: the text after its last '\' or '/'.
std::string ShapeFileDisplayName(const std::string& path);

}  // namespace kv
