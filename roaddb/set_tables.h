// The set on show and what the road-section database asks of its tables.
// The set data (setdata/) loads the current set's tables and answers the
// lookups; the database's own commands (split, merge and fill, analysis,
// field text, record edit) read the set and image current, the results of the
// lookups, and ask for distances and images through SetTables, which the
// program fills with the set data's lookups at start-up. A call not filled in
// answers as a lookup that finds nothing.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

extern int32_t CurrentSet;    // the set whose tables are loaded; 0 none
extern int32_t CurrentImage;  // the image (frame) on show

// --- Flags of the callers (also known as RebuildDistanceOption, AllSetsOption
// and QuietSetLoad). The set choice and the batch set them.
extern int32_t RebuildDistanceFlag;  // 1: rebuild the image-distance, speed and event-key files
extern int32_t AllSetsFlag;          // 1: RebuildDistanceFlag stays set over a run over all sets
extern int32_t QuietSetLoad;         // 1: the set loaders open no progress window
inline int32_t& RebuildDistanceOption = RebuildDistanceFlag;
inline int32_t& AllSetsOption = AllSetsFlag;
inline int32_t& SuppressProgress = QuietSetLoad;

// The results of the set-table lookups: one record, each lookup writes only
// its own fields (and only on the paths its description names); the caller
// reads them right after the call. The index fields are the search hints of
// the next lookup of the same table.
struct SetLookupResultValues {
  int32_t DistanceResult = 0;        // DistanceBetweenImages: inches from the first image to the second (or to the last entry before a break)
  int32_t OffsetImageResult = 0;     // FindImageAtOffset: the image at the offset
  int32_t LastImageBeforeBreak = 0;  // DistanceBetweenImages: image of the last entry before the break met
  int32_t ImageDistance = 0;         // FindImageDistance: inches of the image
  int32_t ImageIndex = 0;            // FindImageDistance: table position; hint
  int32_t BreakIndex = 0;            // FindBreakInRange: position just before the break
  int32_t DistanceImage = 0;         // FindImageAtDistance: image at the distance
  int32_t DistanceIndex = 0;         // FindImageAtDistance, FindImageAtOffset: position; hint
  int32_t MilepointImage = 0;        // FindImageAtMilepoint
  double Milepoint1 = 0.0;           // ComputeMilepointAtDistance: on FRfPost/TRfPost
  double Milepoint2 = 0.0;           // ComputeMilepointAtDistance: on FDiPost/TDiPost
  double Latitude = 0.0;             // InterpolateGpsAtImage: degrees
  double Longitude = 0.0;
  float Altitude = 0.0f;
  std::string UtcTime = "0.00";      // at most 11 characters
  int32_t GpsIndex = 0;              // hint
  float Heading = 0.0f;              // FindHeadingAtImage: degrees 0..360
  int32_t HeadingIndex = 0;
  float Speed = 0.0f;                // FindSpeedAtImage
  int32_t SpeedIndex = 0;            // FindSpeedAtImage, SummariseSpeedInRange
  float MeanSpeed = 0.0f;            // SummariseSpeedInRange
  int32_t SlowStretchCount = 0;      // SummariseSpeedInRange, at most 200
  float GyroHeading = 0.0f;          // InterpolateGyroAtImage
  float GyroRoll = 0.0f;
  float GyroGrade = 0.0f;
  int32_t GyroIndex = 0;
};
extern SetLookupResultValues SetLookupResults;

// The set data's lookups and the image display, as the database calls them
// (setdata/services.h describes each).
struct SetTableCalls {
  int (*distanceBetweenImages)(int32_t a, int32_t b);
  int (*findImageAtOffset)(int32_t image, int32_t offset);
  int (*computeMilepointAtDistance)(double miles, int32_t record, int32_t allowNegative);
  int (*interpolateGpsAtImage)(int32_t image, int32_t hint);
  // The image of the last entry of the image-distance table; 0 when empty.
  int32_t (*lastDistanceImage)();
  int (*displayImagesAtImage)(int32_t image, int neighbour, int32_t set, int mode);
};
extern SetTableCalls SetTables;

}  // namespace kv
