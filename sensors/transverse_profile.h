// The van's transverse profiles: the per-set file rut_ino.NNN (records of
// 10292 bytes, no header), its image index imageino.NNN (one "%ld" line per
// record), the 1280-point display profile and the ruts measured on a
// profile, with the shared results of the last profile read. The profile
// windows (graphs/) draw from them.
//
// rut_ino record, little-endian:
//   0 image, 4 left count, 8 right count, 12 left and 16 right side value,
//   20 left and 24 right status (1000 good), 28: 640 points of left x, left
//   z, right x, right z (int32 micrometres), 10268: six int32 the van
//   computed itself (not used).
// Counts outside 0..640 are held to it; a record not read whole is not read.
#pragma once

#include "sensors/rut_measure.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

inline constexpr size_t kRutInoRecordBytes = 10292;
inline constexpr int32_t kInoIndexCapacity = 200000;
inline constexpr int kInoDisplayPoints = 1280;
inline constexpr double kInoRasterStepMm = 3.21875;

struct RutInoRecord {
  int32_t image = 0;
  int32_t count[2] = {0, 0};
  int32_t sideValue[2] = {0, 0};
  int32_t status[2] = {0, 0};
  // Point i: x[side][i], z[side][i] in micrometres.
  std::array<std::array<int32_t, kInoSidePoints>, 2> x{}, z{};
};

// The record of exactly kRutInoRecordBytes bytes.
RutInoRecord ParseRutInoRecord(const uint8_t* bytes);
// The bytes of a record as the van writes it (the six trailing values 0).
std::string EncodeRutInoRecord(const RutInoRecord& rec);
// Record k of an open rut_ino file: false when it cannot be read whole.
bool ReadRutInoRecord(FILE* f, int32_t k, RutInoRecord& out);

// The image numbers of imageino text: a number per line ("%ld"), up to the
// end, a line that holds no number, or kInoIndexCapacity entries.
std::vector<int32_t> ParseImageInoText(const std::string& text);

// The raster of a record: 1280 values, 0.0 where no point fell; the left
// point at 320 - trunc(x / 3.21875 mm) within 0..639, the right one at
// 960 - trunc(x / 3.21875 mm) within 640..1279, each as -z (millimetres when
// metric, else inches); the later of two points on one index wins.
using InoRaster = std::array<double, kInoDisplayPoints>;
InoRaster BuildInoRaster(const RutInoRecord& rec, bool metric);
int InoRasterIndex(int side, double xMm);

// The display profile of a raster: gaps filled, each half detrended over a
// moving window, clipped at 1.5 sigma and lifted by 1.0 in or 25.4 mm.
InoRaster PostProcessInoRaster(const InoRaster& raster, bool metric);
// The lift of the display profile in the unit shown.
double InoDisplayOffset(bool metric);

// The truncation (millimetres) of a lane of laneFeet: 1..13 ft give
// trunc(((14 - lane) * 12 / 2 + 6) * 25.4); any other 6 in (152).
int32_t InoTruncationMm(int32_t laneFeet);

// The library profile of a record (points in millimetres).
InoLibraryProfile InoProfileOfRecord(const RutInoRecord& rec);

// The library profile of a record's bytes (kRutInoRecordBytes of them) kept
// to a truncation of truncationMm as a profile is loaded: to the last bit
// InoProfileOfRecord(ParseRutInoRecord(bytes)) with TruncateInoProfile(2,
// profile, truncationMm - 1000, 1000) and TruncateInoProfile(1, profile,
// -1000, 1000 - truncationMm), made in one pass over the bytes. Every field
// and slot of out is written.
void InoTruncatedProfileOfBytes(const uint8_t* bytes, int32_t truncationMm, InoLibraryProfile& out);

// What a measured profile yields, in inches: depth -9 and area 0 for a side
// without a rut; spacing and the ruts at the centre-lane offset (inches)
// only when both sides have one.
struct InoRutValues {
  std::array<float, 2> depth{-9.0f, -9.0f};
  std::array<float, 2> area{0.0f, 0.0f};
  float spacing = 0.0f;
  std::array<double, 2> atOffset{0.0, 0.0};
};
InoRutValues InoRutValuesOf(const InoRutResult& result, const InoLibraryProfile& profile, double centerlaneOffsetInches);
// The first of a side's points (of its count, those not (0, 0)) whose x is
// nearest to t, measured as |double(x) - t|; -1 when there is none. A point
// whose distance is not a number is nearest only when it is the first one.
int NearestInoPoint(const InoSideProfile& side, double t);

// The laser-rut library: 1 when it could not be initialised.
int InitInoSystem();
void ReleaseInoSystem();

// The image index of a set: loaded from imageino.NNN, or rebuilt from
// rut_ino.NNN when that is missing or rebuild is 1; 0, or 1 when neither
// can be opened. Set 0 empties it.
int LoadInoImageIndex(int32_t set, int32_t rebuild);
extern std::vector<int32_t> InoImageIndex;  // record k's image
extern int32_t InoImageIndexCount;
// The record of an image: the one of the image, else the first after it
// when an earlier one exists, else -1.
int32_t FindInoRecordForImage(int32_t image);
// Reads a profile (the record of image, or record index when image < 0)
// and measures its ruts, those at the centre-lane offset (inches) among
// them: 0 read, 1 no record or no file. The record read is put in record
// when given. The results stay until the next profile read.
int MeasureInoTransverseProfile(int32_t set, int32_t image, int32_t index, double centreLaneOffsetInches,
                                RutInoRecord* record = nullptr);
extern std::array<float, 2> InoRutDepths;   // inches, -9 for a side without a rut
extern std::array<float, 2> InoRutAreas;    // square inches, 0 without a rut
extern float InoRutSpacing;                 // inches between the ruts, 0 unless both
extern std::array<double, 2> InoRutsAtOffset;  // inches at the centre-lane offset, 0 none
extern std::array<int32_t, 2> InoSideStatus;   // the sides' status, 1000 good
extern int32_t InoProfileIndex;             // the record used
extern int32_t InoProfileImage;             // its image

// The imageino path and the rut_ino path of a set.
std::string ImageInoPath(int32_t set);
std::string RutInoPath(int32_t set);

// Empties the index and forgets which set it belongs to (and closes the
// rut_ino file kept open from the last profile read).
void ClearInoImageIndex();

// The rut_ino file kept open from the last profile read is looked at on
// disk at every read, to see that its name still leads to it; in a steady
// run (sensors/steady_files.h) at its first read only (a file written over
// in place is read as it stands either way).
// The looks at the kept rut_ino file's name so far (for tests).
extern int64_t RutInoFileChecks;

}  // namespace kv
