// Stands in for the distress input window and the lane marks until they are
// built: nothing is open, nothing to save.
#include "distress/services.h"

namespace kv {

int32_t LaneMarksChanged = 0;
int SaveLaneMarks(int32_t) { return 0; }
int LoadLaneMarks(int32_t) { return 0; }
int CloseDistressInputDialog() { return 0; }

int SaveDistressPrintConfig(const std::string&) { return 0; }
int LoadDistressPrintConfig(const std::string&) { return 0; }

int ReportDistressDensitiesOver100() { return 0; }

}  // namespace kv

namespace kv {

int32_t DistressInputOpen = 0;
int32_t SummaryOn = 0;

}  // namespace kv

namespace kv {

std::array<int32_t, 2> DistressStepFilter{};
int DrawLaneEdgeLines(int32_t) { return 0; }
int32_t DistanceTargetReached = 0;

}  // namespace kv
