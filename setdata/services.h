// Set data and image logs: what the rest of the program calls.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <vector>

namespace kv {

extern int32_t CurrentSet;    // the set whose tables are loaded; 0 none
extern int32_t CurrentImage;  // the image (frame) on show

// Fills the position status panel for the image on show.
int UpdatePositionStatus(Dialog* panel);
// Restarts trip counter 1, 2 or 3 of the position panel at the current distance.
int ResetTripCounter(int counter);

// One entry of the current set's image-distance data: an image number and
// its distance in inches from the start of the set; a distance of -1 marks
// a break that no lookup interpolates across.
struct ImageDistanceEntry {
  int32_t image = 0;
  int32_t distance = 0;
};
inline constexpr int32_t ImageDistanceCapacity = 90000;
extern std::vector<ImageDistanceEntry> ImageDistanceTable;  // ImageDistanceCapacity entries
extern int32_t ImageDistanceCount;

// The results of the set-table lookups.
struct SetLookupResultValues {
  int32_t DistanceResult = 0;        // inches from image A to image B
  int32_t OffsetImageResult = 0;     // the image at an offset
  int32_t LastImageBeforeBreak = 0;  // where a lookup met a break
};
extern SetLookupResultValues SetLookupResults;

// Distance from image a to image b of the current set: 0 found (distance in
// SetLookupResults.DistanceResult), 1 b before a or an image not found,
// 2 a break lies between them.
int DistanceBetweenImages(int32_t a, int32_t b);
// The image lying offset inches from image (SetLookupResults.OffsetImageResult):
// 0 found, 1 not found, 2 stopped at a break, 3 a break inside the stretch.
int FindImageAtOffset(int32_t image, int32_t offset);

}  // namespace kv

namespace kv {

// The per-set loaders that set selection calls. LoadImageDistanceData
// returns 0 when the set's image-distance data is usable; the others report
// their own problems and never stop the selection.
int LoadImageDistanceData(int32_t set);
int LoadGpsData(int32_t set);
int LoadVehicleSpeed(int32_t set);
int LoadGpsDop(int32_t set);
int LoadGyroData(int32_t set);
int LoadImageLogs(int32_t set, int mode);
int LoadStatusIriLwp(int32_t set);
int LoadStatusIriRwp(int32_t set);
int LoadStatusFaultLwp(int32_t set);
int LoadStatusFaultRwp(int32_t set);
int LoadStatusTexture(int32_t set);
// Shows the image of the set in every open camera window; 0 when shown.
int DisplayImagesAtImage(int32_t image, int hint, int32_t set, int mode);
// Start and end latitude, longitude and mean altitude of records first..last
// from the GPS of their sets.
int FillRecordGpsPositions(int32_t first, int32_t last);

}  // namespace kv
