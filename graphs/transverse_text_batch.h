// The transverse profile text batch of command 40348 and timer 34: beside
// the camera 1 JPEG of every front-camera log image of the marked records,
// a "B.txt" file with the rut texts of the transverse profile window and
// its display profile as 128 means of ten points. Errors go to
// "Convert_INO_Graph_to_TXT.err" in the data folder.
#pragma once

#include "graphs/image_text_walk.h"

#include <cstdint>
#include <string>

namespace kv {

struct InoTextBatchValues : ImageTextWalk {
  int32_t image = 0;  // of the log entry at logIndex
  int32_t total = 0;
  int32_t running = 0;
};
extern InoTextBatchValues InoTextBatch;

// The file beside an image's camera 1 JPEG: its name with "B.txt" for "1.jpg".
std::string InoProfileTextPath(int32_t set, int32_t image);
// The file's text: "left,right" rut texts, then "k,mean" for k 0..127.
std::string InoProfileText();
// Writes the file of an image of CurrentSet; a failure is a line in the
// error file. Returns 0.
int WriteProfileText(int32_t image);
// Command 40348: refused without the transverse profile window or camera 1
// on show; asks, starts and sets timer 34. 0 started, 1 not.
int InoGraphTextCommand();
// The start of a run over the marked records: 0 started, 1 not.
int ConvertInoGraphsToTxt();

}  // namespace kv
