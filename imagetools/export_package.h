// The export of the marked records' images and data with a viewer package
// (command 40189, "Export Images"): the chosen cameras' pictures of each
// record's image range widened at both ends and those cameras' logs, every
// set's data files and distress traces, the marked records as a
// road-section file named from their roads, and the package "Brellis"
// with this program and an options file without data folder and database
// name. The pictures, logs and data keep the data folder's layout below
// the export folder; problems go to "exportim.rep" there.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The dialog ID_IMAGE_EXPORT: the folder and the boxes of cameras 1 to 6.
// OK stores the folder and every choice; the choices without a box and
// those of cameras 3 and 4 always become 0.
const DialogTemplate& ImageExportTemplate();
bool ImageExportDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The export choice of camera 1 to 8 (ImageToolOptions).
int32_t& ImageExportCameraChoice(int camera);

// Frames the export adds before and after a record's image range under an
// agency profile: 500 with "Corsalt" in it, else 15.
int32_t ExportFrameMargin(std::string_view profile);

// The name of the road-section file of the roads in record order: each
// road not yet taken (equal, ignoring case, to a taken road or to the end
// of one) appended, after "_" when the name holds a road already, until
// the name is longer than 20 characters; then every character below "0",
// between "Z" and "a" or above "z" as "-" and ".SEC" appended. "Test.sec"
// when no road gave a text.
std::string ExportRoadSectionFileName(const std::vector<std::string>& roads);

// 1 when the current set's log of the camera (a setdata ImageLog) lists the
// frame, else 0.
int IsFrameInList(int log, int32_t frame);

// What the export takes from outside that tests put their own in: the
// agency profile and the path of the program copied into the package.
struct ImagesAndDataExportCallTable {
  std::string_view profile;
  std::string (*programPath)();
};
extern ImagesAndDataExportCallTable ImagesAndDataExportCalls;
ImagesAndDataExportCallTable DefaultImagesAndDataExportCalls();

// The name of the package folder below the export folder.
inline constexpr std::string_view kViewerPackageFolder = "Brellis";

// The command: the dialog, then the export over CurrentRecord ..
// SelectionEndRecord. 1 when a set could not be loaded, else 0.
int ExportImagesAndData();
// The export itself, after the dialog (ExportPath and the choices set).
int RunImagesAndDataExport();

}  // namespace kv
