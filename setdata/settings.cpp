#include "setdata/settings.h"

namespace kv {

SetDataSettings SetDataOptions;
std::array<int32_t, 8> CurrentLogIndexes{};

}  // namespace kv
