// The GPS-named thumbnail export (command 40280): along every marked
// record, at each step of the export interval, thumbnails of the chosen
// cameras' pictures and copies of the image's graph texts, written into a
// folder per road under the export folder and named by the GPS position,
// county, road, milepoint and the record's DD, D and LN; each road folder
// lists what was written in "file_order.txt". Problems go to "exportim.rep".
#pragma once

#include "imagetools/export_walk.h"
#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The seven kinds a step exports, in the order they are handled.
enum ExportKind : int { kKindCamera1, kKindCamera2, kKindCamera5, kKindCamera6, kKindCamera7, kKindTextA, kKindTextB };
inline constexpr int kExportKindCount = 7;

// The settings the dialog edits, by camera 1 .. 7 (and the two text kinds).
int32_t& ThumbnailCameraChoice(int camera);
int32_t& ThumbnailTextChoice(char kind);  // 'A' or 'B'
int32_t& KeepFullSizeChoice(int camera);
// The export interval in feet; 264 when the setting holds none in 5 .. 6000.
double ThumbnailExportIntervalFeet();

// The name of a written file without its kind's suffix: latitude and
// longitude with sign and seven decimals, county, road, milepoint with three
// decimals, DD, D and LN, "_" between them.
std::string ThumbnailFileStem(double latitude, double longitude, const std::string& county, const std::string& road,
                              double milepoint, char dd, char d, int ln);
// The county text of a code: its name from the county table with "_" as "-",
// else the code; made safe for a file name.
std::string ExportCountyText(int code);
// The road text of a record's road: "_" as "-", made safe for a folder name.
std::string ExportRoadText(const std::string& road);

// The dialog ID_IMAGE_EXPORT_CUSTOM1.
const DialogTemplate& ImageExportCustom1Template();
bool ImageExportCustom1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The command: the dialog, then the export over CurrentRecord ..
// SelectionEndRecord. Always 0.
int ExportGpsNamedThumbnails();
// The export itself, after the dialog; for tests.
int RunGpsNamedThumbnailExport();

}  // namespace kv
