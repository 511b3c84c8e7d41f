// Stands in for the lane marks until they are
// built: nothing is open, nothing to save.
#include "distress/services.h"

namespace kv {

int32_t LaneMarksChanged = 0;
int SaveLaneMarks(int32_t) { return 0; }
int LoadLaneMarks(int32_t) { return 0; }
LaneEdges CurrentLaneEdges;
int SetLaneMarksForImage(int32_t, double, double) { return 0; }
int LaneEdgesForImage(int32_t) { return 0; }

}  // namespace kv

namespace kv {

std::array<int32_t, 2> DistressStepFilter{};
int DrawLaneEdgeLines(int32_t) { return 0; }

}  // namespace kv
