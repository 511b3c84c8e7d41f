// The walk shared by the graph text exports (the IRI graph's of timer 33,
// the transverse profile's of timer 34): over the front-camera log images
// of a range of road-section records, one image per timer tick, with the
// errors noted in a file of the data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

struct ImageTextWalk {
  int32_t firstRecord = 0, lastRecord = 0, record = 0;
  int32_t logIndex = 0;  // of the image on show in the front-camera log
  int32_t errors = 0;
};

// Appends line and CR LF to the error file and counts it.
void AppendWalkError(ImageTextWalk& walk, const std::string& errorFile, const std::string& line);

// Starts a walk over records first..last: the error file is made empty
// (else its message, 1), reset() clears the job, and the first record's set
// is loaded and its start image shown through show(image). 0 started, 1 not
// (a record outside the table, or a message: the start image missing from
// the log, the set not loaded).
int StartImageTextWalk(ImageTextWalk& walk, const std::string& errorFile, int32_t first, int32_t last,
                       const std::function<void()>& reset, const std::function<void(int32_t)>& show);

enum class WalkStep { NextImage, NextRecord, Ended };
// One tick: the record's next image, else the start image of the next record
// that can be shown, each shown through show(image); a record whose set
// cannot be loaded or whose start image the log lacks is noted in the error
// file and passed over, so the walk never shows another record's images in
// its name.
WalkStep StepImageTextWalk(ImageTextWalk& walk, const std::string& errorFile, const std::function<void(int32_t)>& show);

}  // namespace kv
