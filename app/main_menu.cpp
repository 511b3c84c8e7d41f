#include "app/main_menu.h"

#include "shell/agency.h"
#include "shell/build_switches.h"
#include "app/main_window.h"
#include "shell/settings.h"
#include "maps/services.h"
#include "maps/settings.h"
#include "platform/text.h"
#include "roaddb/fields.h"

namespace kv {

const std::vector<PopupDef>& CursorMenu() {
  static const std::vector<PopupDef> menu = {
      {"File",
       {{101, "Open Road Section File"}, {121, "Export Road Section Records"}, {0, ""}, {40006, "Set Number"},
        {0, ""}, {40115, "Load DB Config"}, {40114, "Save DB Config"},
        // Commands the survey machines reach by number, placed here for the user.
        {0, ""}, {102, "Save Road Section File"}, {120, "Import Road Section File"}, {0, ""},
        {40351, "Write PRFT Index File"}}},
      {"Edit",
       {{0, ""}, {144, "Find"}, {40036, "Goto"}, {0, ""}, {40004, "Unmark Fields"}, {0, ""}, {40037, "Mark Records"},
        {0, ""}, {40007, "Export Fields"}, {0, ""}, {40035, "Print Fields"}, {40044, "Load Config"},
        {40045, "Save Config"}, {0, ""}, {40122, "Sort DB Records"}, {0, ""}, {40126, "Total/Avg"},
        {0, ""}, {143, "Copy Records"}, {141, "Cut Records"}, {140, "Paste Records"}, {40008, "Import Fields"},
        {0, ""}, {40127, "Split Records"}, {40128, "Database Analysis"}, {40164, "Fill From Database"},
        {40165, "Merge Database"}, {0, ""}, {40261, "Missing Imagedis Files"}}},
      {"Options", {{110, "Eng/Metric"}, {0, ""}, {40137, ""}, {40269, "Data/Image Path"}, {0, ""}, {104, "Using Font 1"},
        // The location server window, shown or hidden.
        {0, ""}, {40281, "Location Server Window"}}},
      {"Image",
       {{40003, "Digitized Image Control"}, {0, ""}, {190, "Image Data"}, {40033, "Distance Offset (ft)"},
        {40005, "Select Fields"}, {40316, "Save Shifted Images"}, {0, ""},
        {40305, "Roadway Color Correction"}, {40306, "Linescan Color Correction"},
        {40342, "Rear View Color Correction"}, {0, ""}, {40119, "Find Image"}, {0, ""},
        {40339, "Open Lane Width Location Measurements Calibration File"},
        {40338, "Calibrate Roadway Images for Lane Width and Location Measurements"}, {0, ""},
        {40031, "Open Sign Height Calibration File"}, {40030, "Save Sign Height Calibration File"},
        {40346, "Clear All Sign Height Calibrations"}, {40029, "Calibrate Roadway Images for Sign Height Measurements"},
        // Commands the image calibrations are reached by, placed here for the user.
        {0, ""}, {40028, "Calibrate Roadway Images for Width Measurements"},
        {40401, "Open Image Calibration File"}, {40402, "Save Image Calibration File"},
        {40252, "Delete Current Calibration"}, {40191, "Delete All Calibrations"},
        {40264, "Down View Image Size"},
        // The crack detection run and the crack display, placed here for the user.
        {0, ""}, {40332, "Crack Detection"}, {40333, "Crack Display Options"},
        {40353, "Crack Classification Options"},
        // The refresh folders and the distress button pictures, placed here for the user.
        {0, ""}, {40017, "Refresh Folders"}, {40266, "Program Distress Button Image"},
        {40267, "Cut Distress Button Image"}, {40268, "Change Distress Button Image Comment"},
        // Display-set stepping, and the image settings and the tape deck's sync
        // offset, which this edition greys.
        {0, ""}, {40263, "Display Set"}, {40016, "Image Settings"}, {40116, "VTR Sync Offset"}}},
      {"Image Tools",
       {{40189, "Export Images"}, {40280, "GPS Named Thumbnail Export"}, {40256, "Custom Image Export"}, {0, ""},
        {40188, "Rebuild Roadway Image Log"}, {40242, "Rebuild Right Shoulder Image Log"},
        {40193, "Rebuild Left Wheel Path Image Log"}, {40194, "Rebuild Right Wheel Path Image Log"},
        {40196, "Rebuild Left Shoulder Image Log"}, {40253, "Rebuild Rear View Image Log"},
        {40284, "Rebuild Linescan Image Log"}, {40296, "Rebuild 360 Image Log"}, {0, ""},
        {40240, "Rebuild All Image Logs"}, {0, ""},
        {40319, "Create Linescan Thumbnails"}, {40292, "Custom Image Report"}, {40187, "Check First/Last Images"}}},
      {"Sensor",
       {{40100, "Open/Close Graph"}, {40105, "Print Graph"}, {40106, "Copy Graph"},
        // The gyro window and the IRI and transverse profile text batches, placed here for the user.
        {40162, "Open Gyro Graph"}, {40347, "IRI Graphs to TXT Files"}, {40348, "INO Graphs to TXT Files"}, {0, ""},
        {40255, "Open Transverse Profile Graph"}, {40259, "Save Transverse Profile"},
        {40273, "Save Raw Rutting Report"}, {40288, "Save Distance Between Ruts Report"},
        {40289, "Save Centerlane Offset Rut Report"}, {40278, "Open Transverse Profile 3D Grayscale Graph"},
        {40285, "Create Transverse Profile Volumes Report"}, {0, ""}, {40107, "Print Reports"},
        {40161, "Save Reports"}, {40109, "Load Config"}, {40110, "Save Config"}, {40113, "Severity Analysis"}, {0, ""},
        {40130, "Create ERD file"},
        // The profiler certification job of Ctrl+T, placed here for the user.
        {kProfilerCertificationCommand, "Profiler Certification Files\tCtrl+T"},
        {0, ""}, {40108, "Raw File Format"}, {40111, "Load Raw File Config"}, {40112, "Save Raw File Config"},
        {40097, "Process Sensor Raw Files"}, {40129, "Process Data Batch Mode"},
        {40099, "Update DB Sensor Results"}, {40247, "Average Speed"}, {0, ""}, {40260, "Day Report"},
        // The reports and profile windows that this edition's switches grey.
        {0, ""}, {40245, "Horizontal Curvature Report"}, {40246, "Vertical Curvature Report"},
        {40291, "Custom Sensor Report"}, {40352, "Create Faulting Raw File"}, {0, ""},
        {40283, "Open Vertical Clearance Graph"}, {40326, "Overhead Vertical Clearance Report"},
        {40327, "Vertical Features List"}, {40322, "Open Drop-off Graph"}, {40328, "Open Macrotexture Graph"}}},
      {"Distress",
       {{40131, "Load Distress Configuration"}, {40132, "Save Distress Configuration"},
        {40337, "Clear Distress Configuration"}, {0, ""}, {40047, "Distress Features Input"},
        {40048, "Distress Features Database"}, {40096, "PCI/PCR Deduct Pnts"},
        {0, ""}, {40064, "Samples Database"}, {40094, "Count Samples"}, {40167, "Samples Report"},
        // The two sample options this edition does not support.
        {40168, "Samples Option 1"}, {40169, "Samples Option 2"}, {0, ""},
        {40265, "Operator Number"},
        {40272, "Distress Box Options"}, {0, ""}, {40095, "Update DB Distress"},
        {40184, "Detailed Distress File"}}},
      {"Tables",
       {{40198, "Function Keys Database"}, {40218, "No IRIs Database"}, {0, ""}, {40214, "Create Function Key Files"},
        // The event keys' names and their data of the marked records.
        {0, ""}, {40271, "Function Key Names"}, {40350, "Save Function Key Data"}}},
      {"Signs",
       {{40012, "Signs/Inventory Database"}, {40009, "Sign Input Buttons"}, {40011, "Edit Attributes"}, {0, ""},
        {40135, "Load Signs Configuration"}, {40136, "Save Signs Configuration"},
        {40010, "Clear Signs Configuration"}}},
      {"GPS",
       {{40146, "Create Map"}, {0, ""}, {40312, "Select First Color"}, {40250, "Select Second Color"},
        {40249, "Switch Colors=No"}, {40308, "Map Records"}, {40309, "Delete Records From Map"}, {0, ""},
        {40270, "Create Shape File"}, {40310, "Select Color for Shape File"}, {40307, "Open Shape File"},
        {40311, "Open Shape File List Window"}, {0, ""}, {40303, "Map 360 Images Captured. On/Off"},
        {40304, "Select Color for 360 Image Points"},
        // The GPS points, the GPS point report and the curvature reports on the map, placed here for the user.
        {0, ""}, {40300, "Load GPS Points"}, {40301, "Save GPS Points"}, {40302, "GPS Points List"},
        {40313, "GPS Points On/Off"}, {40314, "GPS Point Descriptions On/Off"},
        {40315, "Select Color for GPS Points"}, {0, ""}, {40345, "GPS Point Report"}, {0, ""},
        {40343, "Map Horizontal Curvature Report"}, {40344, "Map Vertical Curvature Report"},
        // The GPS file repairs and checks.
        {0, ""}, {40244, "Close GPS Gaps"}, {40257, "Compare GPS with Reference"}, {40121, "Fill GPS Positions"},
        // The image GPS files, which this edition greys.
        {0, ""}, {40336, "Write Image GPS Files"}}},
      {"Rating", {{40192, "Condition Rater"}}},
      {"Help", {{40118, "Brellis Services System"}, {100, "Version"}}},
  };
  return menu;
}

void SetFontMenuText() { SetMenuItemText(MainWindowHandle, 104, Format("Using Font %d", ListFontIndex + 1)); }

void SetUnitsMenuText() {
  SetMenuItemText(MainWindowHandle, 110, MetricUnits ? "Using Metric Units" : "Using English Units");
}

namespace app {
int MenuRefresh() {
  WindowHandle w = MainWindowHandle;
  SetFontMenuText();
  SetUnitsMenuText();
  for (int id : {40116, 40016, 40193, 40194, 40296}) EnableMenuItem(w, id, false);
  for (const MenuSwitch& s : MainMenuSwitches())
    if (s.value() == 0)
      for (int id : s.commands)
        if (id != 0) EnableMenuItem(w, id, false);
  SetMenuItemText(w, 40249, MapOptions.mapSwitchColors == 1 ? "Switch Colors: Yes" : "Switch Colors: No ");
  // The map commands wait for the map window.
  RefreshMapMenuItems(w);
  if (AgencyProfileHas("Quenmark")) EnableMenuItem(w, 40271, false);
  return 0;
}
}  // namespace app

}  // namespace kv
