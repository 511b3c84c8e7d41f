// Settings of GPS and maps that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct MapSettings {
  SavedRect gpsMapWindowRect{};
  int32_t mapSwitchColors{};  // value 3960: map: "Switch Colors" (0/1)
  SavedColor mapRecordColour1{};
  SavedColor mapRecordColour2{};
  double gpsReferenceCheckStartPointLatitudeReal{};  // value 3998: GPS reference check: start point latitude (real, shown with 8 decimals)
  double gpsReferenceCheckStartPointLongitude{};  // value 3999: GPS reference check: start point longitude
  double gpsReferenceCheckEndPointLatitude{};  // value 4000: GPS reference check: end point latitude
  double gpsReferenceCheckEndPointLongitude{};  // value 4001: GPS reference check: end point longitude
  SavedRect gpsPointsListDialogRect{};
  SavedColor mapGPSPointColour{};
  SavedColor map360degreePointColour{};
  std::array<SavedColor, 10> shapeLayerColors{};  // values 4406-4435
  SavedRect gpsShapeFilesDialogRect{};
};
extern MapSettings MapOptions;

}  // namespace kv
