// Shape-file layers on the map and their list window (shape_layers.h).
#include "maps/shape_layers.h"

#include "maps/map_jobs.h"
#include "maps/map_layer.h"
#include "maps/map_window.h"
#include "maps/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/report_dialogs.h"
#include "shell/hooks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kv {

ShapeLayerTableValues ShapeLayers;
ShapeFilesWindowState ShapeFilesWindow;

namespace {

constexpr int kImportShapeFile = 40307;

// The list's lines by layer position (a layer without a file name has no line).
std::vector<int32_t> g_listedLayers;

// Two paths name one file: the same file on disk, not the same text. On
// Linux two names that differ only in case are two files.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(FindPathNoCase(a), FindPathNoCase(b), error) && !error;
}

void ShapeLayersFillList(Dialog& dlg) {
  dlg.ListClear(kShapeFileList);
  g_listedLayers.clear();
  int line = -1;
  for (int32_t i = 0; i < ShapeLayers.count; ++i) {
    const std::string name = ShapeFileDisplayName(ShapeLayers.entries[size_t(i)].path);
    if (name.empty()) continue;
    dlg.ListAdd(kShapeFileList, name);
    if (i == ShapeLayers.selected) line = int(g_listedLayers.size());
    g_listedLayers.push_back(i);
  }
  dlg.ListSelect(kShapeFileList, line);
}

}  // namespace

std::string ShapeFileDisplayName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int AddShapeFileLayer(const std::string& shapePath, const std::string& indexPath, const std::string& tablePath) {
  ShapeLayerTableValues& t = ShapeLayers;
  // The import is greyed at ten layers; the table never takes an eleventh.
  if (t.count >= kShapeLayerCapacity) return 1;
  for (int32_t i = 0; i < t.count; ++i) {
    const std::string& open = t.entries[size_t(i)].path;
    if (SameFile(open, shapePath)) {
      ShowMessage(MainWindowHandle, Format("Error. File %s already open", open.c_str()));
      return 1;
    }
  }
  const int32_t layer = MapOpenShapeLayer(MapHandle, FindPathNoCase(shapePath), FindPathNoCase(indexPath),
                                          FindPathNoCase(tablePath), "Layer 1");
  if (layer < 0) {
    ShowMessage(MainWindowHandle, Format("Error: Opening Shape File %s Error %d ", shapePath.c_str(), MapLibLastError()));
    return 1;
  }
  MapSetLayerVisible(MapHandle, layer, 1);
  MapLayerProperties properties;
  MapGetLayerProperties(MapHandle, layer, properties);
  properties.colour = MapColour(MapOptions.shapeLayerColors[size_t(t.count)]);
  properties.fillColour = 0xFFFFFF;
  MapSetLayerProperties(MapHandle, layer, properties);
  MapRedraw(MapHandle);
  t.entries[size_t(t.count)] = {layer, FitText(shapePath, kShapePathCapacity + 1)};
  ++t.count;
  if (t.count > kShapeLayerCapacity - 1) {
    t.importGreyed = 1;
    EnableMenuItem(MainWindowHandle, kImportShapeFile, false);
  }
  return 0;
}

int ChooseShapeLayerColour() {
  // With every position taken the last one's colour is chosen: the layer
  // opened after a close takes it.
  const int32_t next = std::min(ShapeLayers.count, kShapeLayerCapacity - 1);
  return ChooseSavedColour(MapOptions.shapeLayerColors[size_t(next)]);
}

const DialogTemplate& GpsShapeFilesTemplate() {
  static const DialogTemplate t{"GPS_SHAPE_FILES",
                                "Shape Files",
                                160,
                                118,
                                {{Ctl::ListBox, kShapeFileList, "", 6, 6, 148, 86},
                                 {Ctl::Button, kCloseShapeLayer, "Close Shape File", 6, 98, 70, 14}}};
  return t;
}

bool GpsShapeFilesDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init: {
      PlaceAtSavedRect(dlg, MapOptions.gpsShapeFilesDialogRect);
      ShapeLayers.selected = 0;
      ShapeLayersFillList(dlg);
      return true;
    }
    case DlgMsg::Command:
      if (id == kShapeFileList && code == kNotifySelChange) {
        const int line = dlg.ListSelection(kShapeFileList);
        if (line >= 0 && size_t(line) < g_listedLayers.size()) ShapeLayers.selected = g_listedLayers[size_t(line)];
        return true;
      }
      if (id == kCloseShapeLayer) {
        CloseSelectedShapeLayer();
        return true;
      }
      return false;
    case DlgMsg::Close:
      CloseShapeFilesWindow();
      return true;
    default: return false;
  }
}

int OpenShapeFilesDialog() {
  if (ShapeFilesWindow.open == 1) return 0;
  Dialog* d = CreateModelessDialog(MainWindowHandle, GpsShapeFilesTemplate(), GpsShapeFilesDlgProc);
  // Only a window that was made is open: a failed one is tried again.
  if (!d) return 1;
  ShapeFilesWindow.dialog = d;
  ShapeFilesWindow.open = 1;
  return 0;
}

void ImportShapeFileCommand() {
  ImportShapeFileDialog(MainWindowHandle);
  // The list shown anew with what is open now.
  if (ShapeFilesWindow.open == 1) CloseShapeFilesWindow();
  OpenShapeFilesDialog();
}

int CloseSelectedShapeLayer() {
  ShapeLayerTableValues& t = ShapeLayers;
  if (t.count <= 0) return 1;
  const int32_t at = std::clamp(t.selected, 0, t.count - 1);
  if (MapCloseLayer(MapHandle, t.entries[size_t(at)].layer) != 0) {
    ShowMessage(MainWindowHandle, Format("Error: Closing Shape File %s Error %d ", t.entries[size_t(at)].path.c_str(),
                                         MapLibLastError()));
    return 1;
  }
  // The later layers, their paths and their colours move down one place;
  // the last place keeps its colour.
  for (int32_t i = at; i + 1 < t.count; ++i) {
    t.entries[size_t(i)] = t.entries[size_t(i + 1)];
    MapOptions.shapeLayerColors[size_t(i)] = MapOptions.shapeLayerColors[size_t(i + 1)];
  }
  --t.count;
  t.entries[size_t(t.count)] = {};
  if (t.count == 0) t.selected = 0;
  else if (t.selected > t.count - 1) t.selected = t.count - 1;
  if (ShapeFilesWindow.dialog) ShapeLayersFillList(*ShapeFilesWindow.dialog);
  MapRedraw(MapHandle);
  return 0;
}

int CloseAllShapeLayers() {
  ShapeLayerTableValues& t = ShapeLayers;
  t.importGreyed = 0;
  if (t.count == 0) return 1;
  for (int32_t i = 0; i < t.count; ++i) {
    MapCloseLayer(MapHandle, t.entries[size_t(i)].layer);
    t.entries[size_t(i)] = {};
  }
  t.count = 0;
  t.selected = 0;
  if (ShapeFilesWindow.dialog) {
    ShapeFilesWindow.dialog->ListClear(kShapeFileList);
    g_listedLayers.clear();
  }
  CloseShapeFilesWindow();
  MapRedraw(MapHandle);
  return 0;
}

void CloseShapeFilesWindow() {
  if (Dialog* d = ShapeFilesWindow.dialog) {
    MapOptions.gpsShapeFilesDialogRect = SavedRectOf(*d);
    ShapeFilesWindow.dialog = nullptr;
    DestroyDialog(d);
  }
  ShapeFilesWindow.open = 0;
}

void StoreShapeFilesWindowAtExit() {
  if (ShapeFilesWindow.dialog) MapOptions.gpsShapeFilesDialogRect = SavedRectOf(*ShapeFilesWindow.dialog);
}

}  // namespace kv
