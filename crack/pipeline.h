// One line-scan picture through the crack detectors: its files named from
// one stem, the picture loaded at a third, the set's picture size file, the
// run's settings turned into pixels, then the painted lines, the lane edges,
// the sealed cracks, the darker and brighter crack lines and the crack map.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Every file of a line-scan picture: the stem is the camera-7 folder, the
// set, "/", the minute folder, "/", the set with three digits, the eight
// time-code digits and "7"; the size file lies in the set's folder.
struct CrackImagePaths {
  std::string stem;
  std::string jpeg;          // ".jpg"
  std::string whiteLines;    // "_white_lines.txt"
  std::string crackPixels;   // "_crack_pixels.txt"
  std::string crackLength;   // "_crack_lenght.txt"
  std::string sealedPixels;  // "_sealed_crack_pixels.txt"
  std::string sealedLength;  // "_sealed_crack_length.txt"
  std::string imageSize;     // "Autocrack_Image_Dim.NNN"
  std::string crackMap;      // "_crack_map.jpg"
};
// The files of image of set, the pictures under cameraFolder and the set
// folders under setRoot (both ending in "/").
CrackImagePaths CrackPathsFor(const std::string& cameraFolder, const std::string& setRoot, int32_t set,
                              int32_t image);
// The same for the current set: the camera-7 folder and SetPath.
CrackImagePaths CurrentCrackPaths(int32_t image);

// The run's settings in pixels of a crack picture imageWidth wide:
// MinCrackLengthPixels from the minimum length in inches at imageWidth over
// the calibrated width (feet x 12), CrackZoneStart and CrackZoneEnd from
// the zone's fractions. A calibrated width of 0 or less gives no pixels per
// inch: the minimum length keeps its value. Answers the pixels per inch
// (0 when there are none).
double SetCrackPixelSettings(int32_t imageWidth, double calibrationWidthFeet);

// The lane edges of the camera-7 entry logIndex of the current set into
// CrackLaneLeft and CrackLaneRight, from its painted-line boxes, and those
// of up to 19 entries before it for a side it lacks; imageWidth is the
// width of the set's crack pictures. 0.
int LoadCrackWhiteLines(int32_t logIndex, int32_t imageWidth);

// The lane-edge winners of one "_white_lines.txt" text: boxes of five
// whitespace-separated integers (number, x, y, width, height) read until a
// line does not give five. A box ending (x + width) left of 0.4 w is a left
// candidate, else one starting right of 0.6 w a right candidate; the
// tallest wins each side, ties going to the left box ending furthest right
// and the right box starting furthest left. found*: whether a side has a
// winner; left is that box's end, right its start.
struct LaneEdgeWinners {
  bool foundLeft = false, foundRight = false;
  int32_t left = 0, right = 0;
};
LaneEdgeWinners LaneEdgesFromWhiteLines(const std::string& text, int32_t imageWidth);

// The camera-7 entry logIndex of the current set through the detectors
// (only loaded and measured while the crack flag of AutoCrackSettings is
// 0); a picture that does not load is a line of the run report. 0.
int ProcessAutoCrackImage(int32_t logIndex);

}  // namespace kv
