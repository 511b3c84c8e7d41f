// Stands in for the distress subsystem until it is built: no distress
// configuration, so every type has empty rules. A type whose rules ask
// neither a length nor a width is counted.
#include "distress/services.h"

namespace kv {

int DistressMeasureKind(int) { return 2; }

}  // namespace kv

namespace kv {

std::array<std::string, 50> DistressTypeNames;

}  // namespace kv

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
int LoadDistressConfig(const std::string&) { return 0; }
int32_t DistressConfigLoaded = 0;
std::array<int32_t, 10> ActiveDistressSlots{};
std::array<int32_t, 10> ActiveDistressCounts{};
std::array<int32_t, 10> ActiveDistressCounts2{};
std::array<int32_t, 22> DistressColumnWidths{};
int CloseDistressInputDialog() { return 0; }
int CloseDistressDatabaseWindow() { return 0; }

}  // namespace kv

namespace kv {

int SaveDistressPrintConfig(const std::string&) { return 0; }
int LoadDistressPrintConfig(const std::string&) { return 0; }
int SaveDistressConfig(const std::string&) { return 0; }

}  // namespace kv

namespace kv {
int ReportDistressDensitiesOver100() { return 0; }
}  // namespace kv

namespace kv {

int32_t DistressInputOpen = 0;

}  // namespace kv
