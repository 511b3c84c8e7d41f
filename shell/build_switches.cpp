/*
 * Holds the parts of the switch family that need storage or run-time work: the table tying
 * switches to menu commands, the notes for absent features and the folder maker. The texture
 * factor and lane edge widths start at zero, so their setters must run before a reader needs the
 * working values.
 */
#include "shell/build_switches.h"

#include "shell/hooks.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace kv {

int32_t ExportCancelFlag = 0;
double TextureProcessingFactor = 0.0;
std::array<double, 3> LaneEdgeWidths{0.0, 0.0, 0.0};

const std::array<MenuSwitch, 19>& MainMenuSwitches() {
  // Shorter lists are padded with 0, which ends them, but the row of seven commands fills its
  // array and has no 0, so a reader must also stop at the array's size.
  static const std::array<MenuSwitch, 19> table{{
      {IsCreateDbFromTextEnabled, {40238}},
      {AreEventAndNoIriWindowsEnabled, {40198, 40218, 40214}},
      {IsCurvatureReportEnabled, {40245, 40246, 40343, 40344}},
      {IsAverageSpeedFillEnabled, {40247}},
      {IsVerticalClearanceEnabled, {40283, 40326, 40327}},
      {IsTransverseProfileEnabled, {40255, 40259, 40273, 40278, 40285, 40288, 40289}},
      {IsCustomImageExportEnabled, {40256}},
      {IsDayReportEnabled, {40260}},
      {IsGpsThumbnailExportEnabled, {40280}},
      {IsRawFilterOutputEnabled, {40291}},
      {IsCustomSensorReportEnabled, {40291}},
      {IsCustomImageReportEnabled, {40292}},
      {IsDropoffProfileEnabled, {40322}},
      {IsMacrotextureEnabled, {40328}},
      {IsFaultingRawFileEnabled, {40352}},
      {IsAutoCrackEnabled, {40332, 40333, 40353}},
      {IsImageGpsFilesEnabled, {40336}},
      {IsIriGraphTextEnabled, {40347}},
      {IsInoGraphTextEnabled, {40348}},
  }};
  return table;
}

int ShowOptionNotSupported() {
  ShowMessage(MainWindowHandle, "NOTE: Option not supported in this version");
  return 0;
}

int ShowOptionNotSupportedNote() {
  ShowMessage(MainWindowHandle, "NOTE: Option not supported in this version");
  return 0;
}

int ShowNotSupported() {
  ShowMessage(MainWindowHandle, "Not supported in this version. ");
  return 0;
}


void SetRawProcessingFactor() { TextureProcessingFactor = 1.3; }

void InitCalibrationConstants() { LaneEdgeWidths = {3.0, 3.0, 3.0}; }

int ClearExportCancelFlag() {
  ExportCancelFlag = 0;
  return 0;
}


int MakePathFolders(const std::string& path) {
  bool first = true;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '/' && path[i] != '\\') continue;
    // The first separator belongs to the drive or root. For "c:\a\b\f.txt" the folders made are
    // "c:\a" and then "c:\a\b", parents before children.
    if (first) {
      first = false;
      continue;
    }
    MakeFolder(path.substr(0, i));
  }
  return 0;
}

}  // namespace kv
