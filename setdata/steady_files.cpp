/*
 * Gives each run a fresh number; ending clears only the current one, so numbers are not reused.
 */
#include "setdata/services.h"

namespace kv {

namespace {
uint64_t SteadyRunNow = 0;    // 0: none
uint64_t SteadyRunsBegun = 0;
}  // namespace

void BeginSteadySensorFiles() { SteadyRunNow = ++SteadyRunsBegun; }
void EndSteadySensorFiles() { SteadyRunNow = 0; }
uint64_t SteadySensorFilesRun() { return SteadyRunNow; }

}  // namespace kv
