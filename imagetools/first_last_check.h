// The first and last image check (command 40187): the first and then the
// last image of every marked record is displayed as a record selection
// would, and what went wrong is written to "noimage.rep" in the data
// folder: a display that failed, a first image only reached far away, and
// every shown camera whose picture did not load. Runs to its end.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The display the check drives; tests put a recorder in.
struct FirstLastCheckCallTable {
  int (*displayImages)(int32_t image, int neighbour, int32_t set, int mode);
};
extern FirstLastCheckCallTable FirstLastCheckCalls;
FirstLastCheckCallTable DefaultFirstLastCheckCalls();

// "noimage.rep" of the data folder.
std::string NoImageReportPath();

// The check over CurrentRecord .. SelectionEndRecord. Always 0.
int CheckFirstLastImages();
// The command: the check, then, with more than one record marked, the end
// image of the last one shown again. Always 0.
int FirstLastImageCheckCommand();

}  // namespace kv
