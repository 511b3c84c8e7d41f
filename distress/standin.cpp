// Stands in for the distress windows and the distress analysis until they
// are built: nothing is open, nothing to save.
#include "distress/services.h"

namespace kv {

int32_t DistressCurrentSet = 0;
int32_t DistressChanged = 0;
int32_t LaneMarksChanged = 0;
int SaveLaneMarks(int32_t) { return 0; }
int SaveDistressFileAndMarks(WindowHandle, const std::string&) {
  DistressChanged = 0;
  return 0;
}
int LoadDistressSet(int32_t set) {
  DistressCurrentSet = set;
  return 0;
}
WindowHandle DistressWindow = nullptr;
int32_t DistressWindowOpen = 0;
int RedrawDistressList() { return 0; }
int InvalidateDistressWindow() { return 0; }
int SetDistressWindowScroll(int32_t) { return 0; }
DistressListPosition DistressWindowPosition;
int32_t DistressFollowOff = 0;
int FindDistressRecordForImages(int32_t, int32_t, int32_t) { return 1; }
int32_t CurrentDistressRecord = 0;
int CloseDistressInputDialog() { return 0; }
int CloseDistressDatabaseWindow() { return 0; }

int SaveDistressPrintConfig(const std::string&) { return 0; }
int LoadDistressPrintConfig(const std::string&) { return 0; }

int ReportDistressDensitiesOver100() { return 0; }

}  // namespace kv

namespace kv {

int32_t DistressInputOpen = 0;

}  // namespace kv

namespace kv {

std::array<int32_t, 2> DistressStepFilter{};
int DrawDistressOverlay(int32_t, int32_t, int32_t) { return 0; }
int32_t DistanceTargetReached = 0;
int DrawActiveDistressLegend() { return 0; }

}  // namespace kv
