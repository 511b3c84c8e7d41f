// Stands in for the jobs of GPS and maps that are not built yet.
#include "maps/map_jobs.h"
#include "maps/services.h"

namespace kv {

int MapJobStop = 0;

}  // namespace kv

namespace kv {

int WritePrintConfigMap(const std::string&) { return 0; }
int ReadPrintConfigMap(const std::string&) { return 0; }
int WriteGpsPointReport() { return 0; }

}  // namespace kv
