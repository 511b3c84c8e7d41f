// The vertical clearance laser and the drop-off scanner: their raw records,
// the per-set index files built at set selection, the clearance profile
// ahead of an image with its minimum, and the pavement-edge cross-section
// at an image with its maximum drop-off.
//
// Files of set N in its folder: raw "verlFFFF.NNN" (8-byte records: image,
// free height in thousandths of a foot) and "dropFFFF.NNN" (1140-byte
// cross-sections: image, angle step in ten-thousandths of a degree, two
// unused words, first angle in thousandths of a degree, 280 ranges in
// millimetres); the indexes "image_vert_l.NNN" and "image_dropoff.NNN",
// their lists "vert_fil.NNN" and "dropoff.NNN", and the rebuild counters
// "image_vert_l_tries.NNN" and "image_dropoff_tries.NNN".
#pragma once

#include "graphs/laser_index.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

inline constexpr size_t kVerticalRecordBytes = 8;
inline constexpr size_t kDropoffRecordBytes = 1140;
inline constexpr int kDropoffSamples = 280;
// The clearance profile reaches this many inches past its image.
inline constexpr int32_t kVerticalProfileInches = 6000;
inline constexpr int32_t kVerticalProfileCapacity = 10000;
// Heights at or above this many feet are clear (and shown as this).
inline constexpr double kClearFeet = 30.0;

struct ProfilePoint {
  double x = 0.0, y = 0.0;
};

extern LaserIndexTable VerticalIndexTable;
extern LaserIndexTable DropoffIndexTable;

// The clearance ahead of the image last loaded: x distance in feet from
// the first point, y height in feet.
extern std::vector<ProfilePoint> VerticalProfile;
// Its minimum clearance in feet (999.0 when nothing lies below 30 ft), the
// minimum's distance from the first point and the length of the run of
// points below 30 ft that holds it (feet).
extern double MinVertDist;
extern double MinVertOffset;
extern double MinVertRunLength;

struct DropoffProfileData {
  std::array<int32_t, kDropoffSamples> ranges{};  // millimetres, as read
  std::vector<ProfilePoint> points;  // kept points: x, y in inches, rising x
  int32_t image = -1;
  int64_t offset = -1, nextOffset = -1;  // of this record and the next (-1 none)
  int32_t file = 0;
  double maxDropoff = -999.0;  // inches; -999.0 when none was computed
  double maxPosition = 0.0;    // inches
};
extern DropoffProfileData DropoffProfile;

// The "Cant find" messages of both lasers, shown once per run of the
// program: bit 1 vertical, bit 2 drop-off.
extern int32_t LaserRunMessagesShown;

// Loads the set's index or rebuilds it from the raw files when it is
// missing or empty (an empty one at most six times, by its counter) or a
// rebuild of the set's files was asked for: 0, or 1 when an index file
// cannot be created. A set whose van options lack the laser gets an empty
// index.
int BuildVerticalIndex(int32_t set);
int BuildDropoffIndex(int32_t set);
int LoadVerticalIndex(int32_t set);
int LoadDropoffIndex(int32_t set);
LaserIndexEntry FindVerticalIndexEntry(int32_t image);
LaserIndexEntry FindDropoffIndexEntry(int32_t image);

// The clearance profile of the 6000 inches after image, distances by the
// DMI interval of road-section record `record`: 0 loaded, 1 nothing loaded
// (the previous profile stays).
int LoadVerticalProfile(int32_t record, int32_t image);
// The minimum over VerticalProfile, distances by record's DMI interval.
int ComputeMinClearance(int32_t record);
// The same over heights given one distance sample of dmiInches apart.
struct ClearanceMinimum {
  double minimum = 999.0, offset = 0.0, runLength = 0.0;
};
ClearanceMinimum FindClearanceMinimum(const std::vector<double>& heights, double dmiInches);
// Feet of a raw clearance value, capped at 30.
double ClearanceFeet(int32_t thousandths);

// The cross-section at image: tries skip counts 0 to 9; always 0.
int LoadDropoffProfile(int32_t record, int32_t image);
// The byte offset of a cross-section for image and skip count k (the start
// of the (k + 3)rd record at or after the image), or -1; sets
// DropoffProfile.file.
int64_t FindDropoffRecord(int32_t image, int32_t k);
// Reads the record at offset of raw file `file` (or the one just before
// it): 0, or 1 when it cannot be read.
int ReadDropoffRecord(int64_t offset, int32_t file);
int ReadPreviousDropoffRecord(int64_t offset, int32_t file);
// Turns DropoffProfile.ranges into points (first angle and step in
// degrees), keeps those with x > 0 sorted by x, and computes the maximum.
int ComputeDropoffGeometry(double firstAngle, double angleStep);
int ComputeMaxDropoff();
// The maximum drop-off of points sorted by x: the height change and its
// position in inches.
struct DropoffMaximum {
  double value = -999.0, position = 0.0;
};
DropoffMaximum FindMaxDropoff(const std::vector<ProfilePoint>& points);

}  // namespace kv
