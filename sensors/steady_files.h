// A steady run: a run of work that writes none of the sensor files it reads
// (an update of the database, the rut processing of a raw file, the
// certification's base files). In it the files the sensor code keeps
// indexed or open (the raw files' image index, the open rut_ino file) are
// looked at on disk once, at their first use in the run, instead of at
// every use; a file put in a kept one's place meanwhile is seen after the
// run. Each begin starts a new run; after the end every use looks again.
#pragma once

#include <cstdint>

namespace kv {

void BeginSteadySensorFiles();
void EndSteadySensorFiles();
// The run under way, 0 when none.
uint64_t SteadySensorFilesRun();

struct SteadySensorFiles {
  SteadySensorFiles() { BeginSteadySensorFiles(); }
  ~SteadySensorFiles() { EndSteadySensorFiles(); }
  SteadySensorFiles(const SteadySensorFiles&) = delete;
  SteadySensorFiles& operator=(const SteadySensorFiles&) = delete;
};

}  // namespace kv
