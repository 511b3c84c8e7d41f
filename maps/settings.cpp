#include "maps/settings.h"

namespace kv {

MapSettings MapOptions;

}  // namespace kv
