// The "Brellis Services Inc. Profile Data Comparison Graph" window
// (TXGraphWClass): the selected runs' filtered sections and the reference on
// one chart, the statistics as its X-axis title, and beside it the modeless
// control dialog ID_GRAPH_TXDOT (runs 1 to 20, reference, wheel path,
// section, Y range, save, print). What other subsystems call is in
// graphs/services.h.
#pragma once

#include "platform/dialog.h"

namespace kv {

class Chart;

// Opens the window and its control dialog after a certification job (or
// draws it again when it is open): 0, 1 when it cannot be created.
int CreateCertGraphWindow();
// Builds the data and statistics and draws the chart: 0, or the first
// error's result.
int DrawCertGraph();
// Command 91: prints the chart.
int PrintCertGraph();
// Sends a command to the window (91 print).
int CertGraphCommand(int command);

const DialogTemplate& GraphTxdotTemplate();  // ID_GRAPH_TXDOT
bool GraphTxdotDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& SensorTxdotFile3Template();  // SENSOR_TXDOT_FILE3, the Y range
bool SensorTxdotFile3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The window's parts while it is open (else null).
WindowHandle CertGraphWindowHandle();
Chart* CertGraphChart();
Dialog* CertControlDialog();

}  // namespace kv
