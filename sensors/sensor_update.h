// The update of the marked road-section records with the sensor summaries
// (command 40099 and the batch's sensor averages), its dialog ID_SENSOR
// ("Update DB Sensor Results"), and the mean vehicle speed of every record
// (command 40247).
#pragma once

#include "platform/dialog.h"

#include <cstdint>

namespace kv {

// 0 ran to its end or the dialog was cancelled, 1 stopped by
// CancelRequested. batchMode 0 asks with ID_SENSOR first and resets the
// exclusions; 1 uses the choices and exclusions as the settings hold them.
int UpdateDbSensorResults(int batchMode);

const DialogTemplate& SensorTemplate();  // ID_SENSOR
bool SensorDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Field 26 of every record with a set becomes the truncated mean of the
// vehicle speeds in its image range (both ends included); its caption
// "FSta" becomes "AvgSp" and a hidden column is shown 6 wide. 0.
int FillRecordAverageSpeed();

// The summaries the update runs, in its order; tests put recorders here.
struct SensorSummaryCallSet {
  float (*iriLwp)(int32_t first, int32_t last);
  float (*iriRwp)(int32_t first, int32_t last);
  float (*hri)(int32_t first, int32_t last);
  float (*rutLwp)(int32_t first, int32_t last);
  float (*rutRwp)(int32_t first, int32_t last);
  float (*rutCenter)(int32_t first, int32_t last);
  float (*textureOrFaulting)(int type, int32_t first, int32_t last);
  int (*gyro)();
  int (*rideNumbers)(int32_t first, int32_t last);
  float (*rqiLwp)(int32_t first, int32_t last);
  float (*rqiRwp)(int32_t first, int32_t last);
  int (*closeGraph)();  // closes the sensor data graph (DataNotice::SensorDataRewrite)
};
extern SensorSummaryCallSet SensorSummaryCalls;
// The program's own summaries.
SensorSummaryCallSet DefaultSensorSummaryCalls();

}  // namespace kv
