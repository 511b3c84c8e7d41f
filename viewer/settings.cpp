/*
 * Defines the viewer's shared settings, calibration and playback objects once, so that code
 * reading or changing them works on the same instances.
 */
#include "viewer/settings.h"

namespace kv {

ViewerSettings ViewerOptions;
std::array<int32_t, 8> CameraShown{};
std::array<ImageCalibrationRecord, 50> ImageCalibrations;
int32_t DisplaySetStepInterval = 0;
std::string LocationCalibrationPath;
std::string LocationCalibrationName;
std::string SignHeightCalibrationPath;
std::string SignHeightCalibrationName;
LocationRequestValues LocationRequest;
CalibrationArea DistressCalibrationSize;
PlaybackSettings PlaybackState;

}  // namespace kv
