// Stands in for what distress rating does not do yet.
#include "distress/services.h"

namespace kv {

std::array<int32_t, 2> DistressStepFilter{};

}  // namespace kv
