/*
 * Sends the menu ids of the map, shape-file and GPS commands to the functions that carry them out,
 * and tells the main window's command chain whether an id belonged here.
 */
#include "app/map_commands.h"

#include "app/main_window.h"
#include "maps/gps_gaps.h"
#include "maps/gps_reference.h"
#include "maps/gps_points.h"
#include "maps/map_jobs.h"
#include "maps/map_overlays.h"
#include "maps/services.h"
#include "maps/shape_export.h"
#include "maps/shape_layers.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "app/report_dialogs.h"
#include "shell/hooks.h"

#include <algorithm>

namespace kv {

// True means only that the id was taken, not that the command succeeded or that the user went
// through with it. For an unknown id false lets MainWindowCommand go on to its own switch.
bool MapCommand(int id) {
  switch (id) {
    case 40146: CreateMapCommand(); return true;
    case 40308: MapRecordsCommand(); return true;
    case 40309: DeleteRecordsFromMapCommand(); return true;
    // Two menu items share one function; the argument 1 or 2 says which of the two record colours
    // is chosen.
    case 40312: ChooseRecordColour(1); return true;
    case 40250: ChooseRecordColour(2); return true;
    case 40249: ToggleMapColourSwitch(); return true;
    case 40307: ImportShapeFileCommand(); return true;
    case 40310: ChooseShapeLayerColour(); return true;
    case 40311: OpenShapeFilesDialog(); return true;
    case 40270: CreateShapeFileCommand(); return true;
    // The GPS points, the 360 points and the curvature reports on the map.
    case 40300: LoadGpsPointsFile(); return true;
    case 40301: SaveGpsPointsFile(); return true;
    case 40302: OpenGpsPointsList(); return true;
    case 40313: ToggleGpsPointsOnMap(); return true;
    case 40314: ToggleGpsPointsVisibility(); return true;
    case 40315: ChooseGpsPointColourCommand(); return true;
    case 40303: Toggle360PointsOnMap(); return true;
    case 40304: Choose360PointColour(); return true;
    case 40343: MapHorizontalCurvatureDialog(MainWindowHandle); return true;
    case 40344: MapVerticalCurvatureDialog(MainWindowHandle); return true;
    // The GPS point report of the marked records.
    case 40345: CreateGpsPointReportDialog(MainWindowHandle); return true;
    // The GPS file repairs and checks.
    case 40244: CloseGpsGapsCommand(); return true;
    case 40257: CompareGpsWithReferenceCommand(); return true;
    case 40121:
      FillGpsPositionsCommand();
      // Record indexes count from 0 and the message from 1: indexes 4 and 9 read "5 to 10". With
      // no selection end (-1) the maximum falls back to the current record, giving "5 to 5".
      ShowMainStatus(Format("GPS positions filled for records %d to %d", CurrentRecord + 1,
                            std::max(CurrentRecord, SelectionEndRecord) + 1));
      return true;
    default: return false;
  }
}

}  // namespace kv
