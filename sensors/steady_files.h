// The scope of a steady run (setdata/services.h): a run of work that writes
// none of the raw or sensor files it reads, in which the files the program
// keeps indexed or open are looked at on disk once, at their first use in
// the run. Each scope begins a new run; at its end every use looks again.
#pragma once

#include "setdata/services.h"

namespace kv {

struct SteadySensorFiles {
  SteadySensorFiles() { BeginSteadySensorFiles(); }
  ~SteadySensorFiles() { EndSteadySensorFiles(); }
  SteadySensorFiles(const SteadySensorFiles&) = delete;
  SteadySensorFiles& operator=(const SteadySensorFiles&) = delete;
};

}  // namespace kv
