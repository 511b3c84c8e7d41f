// Stands in for the jobs of GPS and maps that are not built yet.
#include "maps/map_jobs.h"
#include "maps/services.h"

namespace kv {

int MapJobStop = 0;

}  // namespace kv
