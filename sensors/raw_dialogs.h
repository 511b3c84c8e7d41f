// The dialogs of raw processing: which indices a run computes
// (ID_SENSOR_RAW) and the main window's batch processing (SENSOR_PROCESS_BATCH).
#pragma once

#include "platform/dialog.h"

namespace kv {

const DialogTemplate& SensorRawTemplate();
bool SensorRawDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Shows ID_SENSOR_RAW over the main window: 1 OK, 2 Cancel. Both store
// every box into RawProcessingSelection.
int ShowSensorRawDialog();

const DialogTemplate& SensorProcessBatchTemplate();
bool SensorProcessBatchDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Shows SENSOR_PROCESS_BATCH over the main window: 1 OK, 2 Cancel. Both
// store the six boxes into the settings.
int ShowSensorProcessBatchDialog();

}  // namespace kv
