// The POSITION line of a script: where each window that follows the image
// on show has it.
#pragma once

#include <string>

namespace kv {

// "image=N panel=R holds=A,B mp=TEXT graph=S-E marker=LON,LAT inview=0/1
// lines=N": the image on show, the record number the position panel shows
// ("-" without panel), the numbers of the records of the current set whose
// image range holds the image, the panel's milepoint, the sensor graph's
// page ("-" when closed), the map marker ("-" without map) and whether it
// lies in the map's view, and the record lines of the current set on the map.
std::string ScriptPosition();

}  // namespace kv
