// The check of the van's GPS against surveyed reference positions: the
// user types the reference latitude and longitude of a section's start and
// end (ID_ENTER_GPS_REF), and a message tells how far, in feet, and on which
// bearing the section's own start and end positions lie from them. The
// four reference values are settings (MapOptions.gpsReferenceCheck...), so
// they outlive the run.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

// ID_ENTER_GPS_REF: the reference values in controls 2217 (start latitude),
// 2218 (start longitude), 2219 (end latitude) and 2220 (end longitude).
const DialogTemplate& EnterGpsRefTemplate();
bool EnterGpsRefDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The dialog's result: 0 when all four values were accepted, -1 otherwise.
extern int32_t GpsRefDialogResult;

// The message of the comparison for a record: "Vehicle GPS vs Reference for
// Record %d: %s  %s", each text empty when the record's position is zero.
std::string GpsReferenceMessage(int32_t record);
// Asks for the reference positions and, when they were accepted, shows the
// comparison of the record at the selection end.
int CompareGpsWithReference();
// Main window command 40257 "Compare GPS with Reference": the current
// record's positions refreshed from the GPS of its images (the table's
// unsaved flag left as it was), then the comparison.
int CompareGpsWithReferenceCommand();
// Main window command 40121 "Fill GPS Positions": the marked records'
// positions from the GPS of their images.
int FillGpsPositionsCommand();

}  // namespace kv
