// Stands in for what distress rating does not do yet.
#include "distress/services.h"

namespace kv {

int ReportDistressDensitiesOver100() { return 0; }

}  // namespace kv

namespace kv {

int32_t ButtonImageReshow = 0;
std::array<int32_t, 2> DistressStepFilter{};

}  // namespace kv
