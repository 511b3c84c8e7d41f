#include "distress/settings.h"

namespace kv {

DistressSettings DistressOptions;
int32_t OperatorNumber = 0;

}  // namespace kv
