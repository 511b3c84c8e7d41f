// Settings of image export and quality tools that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct ImageToolSettings {
  int32_t imageExportExportImage1FrontPerspective{};  // value 3913: image export: "Export Image 1 Front Perspective" (0/1)
  int32_t imageExportExportImage2RightShoulder{};  // value 3914: image export: "Export Image 2 Right Shoulder" (0/1)
  int32_t imageExportExportImage3LeftWheelPath{};  // value 3915: image export: "Export Image 3 Left Wheel Path" (0/1)
  int32_t imageExportExportImage4RightWheelPath{};  // value 3916: image export: "Export Image 4 Right Wheel Path" (0/1)
  int32_t imageExportExportImage5LeftShoulder{};  // value 3917: image export: "Export Image 5 Left Shoulder" (0/1)
  int32_t customImageExportOptionCheckBox2436{};  // value 4312: custom image export option (check box 2436) (0/1)
  int32_t customImageExportOptionCheckBox2437{};  // value 4313: custom image export option (check box 2437) (0/1)
  int32_t customImageExportOptionCheckBox2440{};  // value 4314: custom image export option (check box 2440) (0/1)
  int32_t customImageExportOptionCheckBox2441{};  // value 4315: custom image export option (check box 2441) (0/1)
  int32_t customImageExportOptionCheckBox2438{};  // value 4316: custom image export option (check box 2438) (0/1)
  int32_t customImageExportOptionCheckBox2439{};  // value 4317: custom image export option (check box 2439) (0/1)
  double imageCheckRoadwayCaptureIntervalFeet{};  // value 4357: image check: roadway capture interval in feet, used by no other part
  double imageCheckSecondCaptureInterval{};  // value 4358: image check: second capture interval
  double imageCheckSurfaceCaptureIntervalFeet{};  // value 4359: image check: surface capture interval in feet
  int32_t customImageExportOptionCheckBox2442{};  // value 4453: custom image export option (check box 2442) (0/1)
  double customImageExportDistanceFeet{};  // value 4473: custom image export: distance in feet (real)
  int32_t imageExportExportImage6BackPerspective{};  // value 4500: image export: "Export Image 6 Back Perspective" (0/1)
  int32_t imageExportLinescanImagesCheckBox2060{};  // value 4501: image export: line-scan images (check box 2060) (0/1)
  int32_t imageExport360degreeImagesCheckBox2061{};  // value 4502: image export: 360-degree images (check box 2061) (0/1)
  int32_t imageExport3DCameraFilesCheckBox2062{};  // value 4503: image export: 3D camera files (check box 2062) (0/1)
  int32_t imageExportSensorIndexFilesCheckBox2063{};  // value 4504: image export: sensor index files (check box 2063) (0/1)
  int32_t imageExportOptionCheckBox2064{};  // value 4505: image export option (check box 2064) (0/1)
  int32_t imageExportOptionCheckBox2065{};  // value 4506: image export option (check box 2065) (0/1)
  int32_t imageExportOptionCheckBox2066{};  // value 4507: image export option (check box 2066) (0/1)
  int32_t customImageExportOptionCheckBox2443{};  // value 4537: custom image export option (check box 2443) (0/1)
  int32_t customImageExportOptionCheckBox2444{};  // value 4538: custom image export option (check box 2444) (0/1)
  int32_t customImageExportThumbnailSize1Use{};  // value 4539: custom image export: thumbnail size 1 in use (0/1)
  int32_t customImageExportThumbnailSize2Use{};  // value 4540: custom image export: thumbnail size 2 in use (0/1)
  int32_t customImageExportThumbnailSize3Use{};  // value 4541: custom image export: thumbnail size 3 in use (0/1)
  int32_t customImageExportThumbnailSize4Use{};  // value 4542: custom image export: thumbnail size 4 in use (0/1)
  int32_t customImageExportThumbnailSize5Use{};  // value 4543: custom image export: thumbnail size 5 in use (0/1)
  int32_t customImageExportThumbnailSize6Use{};  // value 4544: custom image export: thumbnail size 6 in use (0/1)
  int32_t customImageExportThumbnailSize7Use{};  // value 4545: custom image export: thumbnail size 7 in use (0/1)
};
extern ImageToolSettings ImageToolOptions;

// Folder of the image exports.
extern std::string ExportPath;
struct ThumbnailSize {
  int32_t width = 0, height = 0;
};
struct ImageExportSet {
  std::array<ThumbnailSize, 7> thumbnails{};
  int32_t linescanThumbnailWidth = 0, linescanThumbnailHeight = 0;
  std::string qualityFolder;  // image check quality folder
};
extern ImageExportSet ImageExportSettings;

// Printing of images.
struct ImagePrintSet {
  int32_t printerDotsPerInch{};
  int32_t leftMarginInDots{};
  int32_t topMarginInDots{};
  int32_t imageWidth{};
  int32_t imageHeight{};
  int32_t printLocationData{};
  std::string title;
};
extern ImagePrintSet ImagePrintSettings;

}  // namespace kv
