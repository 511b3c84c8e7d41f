// The main window's way into the sensor graphs: its menu commands, the
// graph following each image display, and the charts freed at exit.
#include "graphs/sensor_graph.h"

#include "graphs/services.h"
#include "graphs/transverse_text_batch.h"
#include "graphs/settings.h"
#include "setdata/services.h"

namespace kv {

// Ties the main window to the sensor graphs: an open graph is rebuilt and redrawn when the shown
// image changes, menu ids are passed on to their commands, and the charts are freed at exit.
// GraphLastImage, shared with the data code, holds the image last followed.
int32_t GraphSetMessagesShown = 0;

int ResetGraphMessageLimits() {
  GraphSetMessagesShown = 0;
  return 0;
}

int FollowSensorGraph(int32_t record) {
  if (GraphWindowOpen != 1) return 1;
  if (CurrentImage != GraphLastImage && record >= 0 &&
      FindImageAtOffset(CurrentImage, int32_t(GraphSpanFeet * 12.0)) != 1) {
    // Copied out before the build, whose own distance lookups also go through SetLookupResults.
    const int32_t end = SetLookupResults.OffsetImageResult;
    if (BuildSensorGraphData(CurrentImage, record, end) == 0) SensorGraphCommand(90);
    GraphStartImage = CurrentImage;
    GraphEndImage = end;
  }
  // Set even when no page could be built, so the same image is not tried again on the next call.
  GraphLastImage = CurrentImage;
  return 0;
}

bool SensorGraphMenuCommand(int id) {
  switch (id) {
    case 40100: SensorGraphOpenCommand(); return true;
    case 40105: SensorGraphCommand(91); return true;
    case 40106: SensorGraphCommand(92); return true;
    case 40162:
      if (GyroGraphWindowOpen == 0) OpenGyroGraphWindow();
      return true;
    case 40347: IriGraphTextCommand(); return true;
    case 40348: InoGraphTextCommand(); return true;
    default: return false;
  }
}

void FreeGraphChartsAtExit() {
  FreeSensorGraphChart();
  FreeGyroGraphChart();
  if (InoGraphWindowOpen == 1) CloseInoGraphChart();
  FreeProfileViewCharts();
  StoreGraphWindowRects();
}

}  // namespace kv
