// "Update DB Sensor Results" from the main window as timer-driven steps
// (the update itself is sensors/sensor_update.h), so that the windows stay
// painted and the progress window shows the records as they go.
#pragma once

#include <cstdint>

namespace kv {

// The main window's timer whose ticks call SensorUpdateStep.
inline constexpr int kSensorUpdateTimer = 36;

// Asks with ID_SENSOR, resets the exclusions and arms kSensorUpdateTimer.
// 0 started; 1 not (the dialog cancelled or the timer refused): the
// command ends at once; 2 an update runs already.
int StartSensorUpdate();
// One step: one summary over the next records of one set (its index file
// read once), or the Ride Numbers of one record. 0 while steps remain (the
// timer armed again); 1 when the update ended with this step (run through,
// stopped by CancelRequested, or the timer refused); 2 when none runs.
int SensorUpdateStep();
// 1 from StartSensorUpdate to the end of its last step.
extern int32_t SensorUpdateRunning;

}  // namespace kv
