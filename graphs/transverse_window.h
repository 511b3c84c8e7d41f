// The "Transverse Profile Graph" window (INOGraphWClass): the profile of the
// image on show as a 1280-point line chart, the location and the rut depths
// in its bottom title, an options dialog, a pager under the window and the
// profile saved as text. What other subsystems call is in graphs/services.h.
#pragma once

#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class Chart;

// The bottom title after the location's offset text: per side "NA" when the
// depth (inches) has no rut (below 0) or lies above 0.99 in, else the depth
// in the unit shown; a status other than 1000 follows in parentheses. texts
// receives the depths as "%.2f" inches, or "NA".
std::string InoBottomTitle(const std::string& offsetText, const std::array<float, 2>& depths,
                           const std::array<int32_t, 2>& status, bool metric, std::array<std::string, 2>& texts);

// The image and set drawn last (image -1: none).
struct InoDrawnImage {
  int32_t image = -1, set = 0;
};
extern InoDrawnImage InoLastDrawn;

int DrawInoProfileAtImage();
int DrawInoProfileAtIndex();
// "<<" and ">>" of the pager.
void InoPageBack();
void InoPageForward();

const DialogTemplate& SensorGraphsInoTemplate();  // ID_SENSOR_GRAPHS_INO
bool SensorGraphsInoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& GraphPageInoTemplate();  // ID_GRAPH_PAGE_INO
bool GraphPageInoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The window and its parts while it is open (else null).
WindowHandle InoGraphWindowHandle();
Chart* InoGraphChart();
Dialog* InoPageDialog();
// Closes the window as its close box does.
int CloseTransverseProfileWindow();

}  // namespace kv
