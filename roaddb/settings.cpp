#include "roaddb/settings.h"

namespace kv {

RoadDbSettings RoadDbOptions;

}  // namespace kv
