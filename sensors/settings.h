// Settings of sensor processing that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"
#include "setdata/raw_layout.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct SensorSettings {
  double profileFilterWavelengthFeet{};  // value 531: profile filter wavelength in feet
  int32_t profileFilter{};  // value 532: profile filter on (0/1) ("Filter Data")
  int32_t databaseSensorUpdateIRILWP{};  // value 3617: database sensor update: "IRI LWP" (0/1)
  int32_t databaseSensorUpdateIRIRWP{};  // value 3618: database sensor update: "IRI RWP" (0/1)
  int32_t databaseSensorUpdateRuttingLWP{};  // value 3619: database sensor update: "Rutting LWP" (0/1)
  int32_t databaseSensorUpdateRuttingRWP{};  // value 3620: database sensor update: "Rutting RWP" (0/1)
  int32_t databaseSensorUpdateRuttingCenter{};  // value 3621: database sensor update: "Rutting Center" (0/1)
  int32_t databaseSensorUpdateHRI{};  // value 3622: database sensor update: "HRI" (0/1)
  int32_t databaseSensorUpdateTextureLWP{};  // value 3623: database sensor update: "Texture LWP" (0/1)
  int32_t databaseSensorUpdateTextureRWP{};  // value 3624: database sensor update: "Texture RWP" (0/1)
  int32_t databaseSensorUpdateTextureCenter{};  // value 3625: database sensor update: "Texture Center" (0/1)
  int32_t databaseSensorUpdateFaulting{};  // value 3626: database sensor update: "Faulting" (0/1)
  int32_t sensorBatchSensorUpdate{};  // value 3660: sensor batch: "Sensor Update" (0/1)
  int32_t sensorBatchRoughnessSeverity{};  // value 3661: sensor batch: "Roughness Severity" (0/1)
  int32_t sensorBatchRuttingSeverity{};  // value 3662: sensor batch: "Rutting Severity" (0/1)
  int32_t sensorBatchTextureSeverity{};  // value 3663: sensor batch: "Texture Severity" (0/1)
  int32_t sensorBatchFaultingSeverity{};  // value 3664: sensor batch: "Faulting Severity" (0/1)
  int32_t sensorBatchDistressUpdate{};  // value 3665: sensor batch: "Distress Update" (0/1)
  int32_t erdProfileExportProfileLWP{};  // value 3666: ERD profile export: "Profile LWP" (0/1)
  int32_t erdProfileExportProfileRWP{};  // value 3667: ERD profile export: "Profile RWP" (0/1)
  int32_t erdProfileExportModeFlag1WhileRide{};  // value 3668: ERD profile export: mode flag (1 while ride numbers are computed; the ERD dialog clears it)
  int32_t databaseSensorUpdateGyro{};  // value 3682: database sensor update: "Gyro" (0/1)
  double databaseSensorUpdateMinimumValueSummaries{};  // value 3693: database sensor update: minimum value for summaries (real)
  double databaseSensorUpdateMaximumValueSummaries{};  // value 3694: database sensor update: maximum value for summaries (real)
  int32_t databaseSensorUpdateRideLWP{};  // value 3711: database sensor update: "Ride Number (RN) LWP" (0/1)
  int32_t databaseSensorUpdateRideRWP{};  // value 3712: database sensor update: "Ride Number (RN) RWP" (0/1)
  int32_t databaseSensorUpdateRideAverage{};  // value 3713: database sensor update: "Ride Number (RN) Average" (0/1)
  int32_t databaseSensorUpdateProfileIndexLWP{};  // value 3714: database sensor update: "Profile Index (PI) LWP" (0/1)
  int32_t databaseSensorUpdateProfileIndexRWP{};  // value 3715: database sensor update: "Profile Index (PI) RWP" (0/1)
  int32_t databaseSensorUpdateProfileIndexAverage{};  // value 3716: database sensor update: "Profile Index (PI) Average" (0/1)
  double erdProfileExportFeetWavelengthFilter{};  // value 3749: ERD profile export: "feet Wavelength Filter"
  int32_t databaseSensorUpdateRQILWP{};  // value 3851: database sensor update: "RQI LWP" (0/1)
  int32_t databaseSensorUpdateRQIRWP{};  // value 3852: database sensor update: "RQI RWP" (0/1)
  int32_t sensorRawProcessingOptionIRIRawDialog{};  // value 4303: sensor raw processing: option of the IRI raw dialog (0/1)
};
extern SensorSettings SensorOptions;

// Event-key exclusions of the sensor processing: 20 entries of 10 integers.
extern std::array<std::array<int32_t, 10>, 20> FunctionKeyExclusions;

// Which indexes the raw file processing computes.
struct RawProcessingChoice {
  int32_t iriLWP{};
  int32_t iriRWP{};
  int32_t ruttingLWP{};
  int32_t ruttingRWP{};
  int32_t ruttingCenter{};
  int32_t hri{};
  int32_t textureFaulting{};
  int32_t gyro{};
  int32_t rqiLWP{};
  int32_t rqiRWP{};
};
extern RawProcessingChoice RawProcessingSelection;

// The zeroing threshold of the profiler-certification profile export,
// 0..100 (the raw processing dialog sets it).
extern int32_t TexasProfileZeroThreshold;

}  // namespace kv
