// Tex-1001-S profile files (.PRO): the longitudinal profiles of both wheel
// paths of a road-section record written from the set's raw profile records,
// and a .PRO file read back into TexasProfileData.
//
// The file is text with CR LF line ends, fields separated by ",":
//   HEAD3,MMDDCCYY,district,county,road (7 right-aligned),from (12),<TxtID3 letter><lane>
//   CMET3,Dunmark,,,,,CertificationCode,00000000
//   BrellisServicesInc.,mil,LR,<interval in inches %6.4lf>,i
//   Comment
//   Comment
//   <left mils>,<right mils>,0        one line per profile sample
// The reader takes CR, LF or both as a line end.
#pragma once

#include "roaddb/record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct RawSensorRecord;

inline constexpr int kTexasProfilePoints = 90000;
inline constexpr size_t kTexasSlotChars = 39;  // a header field keeps at most this many characters

struct TexasProfile {
  std::array<std::string, 7> line1;
  std::array<std::string, 8> line2;
  std::array<std::string, 5> line3;
  std::string comment1, comment2;
  double interval = 0.0;  // inches between points
  int32_t count = 0;
  std::vector<double> left, right;  // mils, count points each
  std::vector<int32_t> third;
};
// The profile read last.
extern TexasProfile TexasProfileData;

// The increments of one raw record (thousandths of a foot) by the layout and
// van options in force; threshold is the key value a record must pass
// outside the Dunmark layout.
struct TexasIncrements {
  double left = 0.0, right = 0.0;
};
TexasIncrements TexasRecordIncrements(const RawSensorRecord& r, int32_t threshold);

// The first line of the file for a record (without its line end).
std::string TexasHeadLine(const RoadSectionRecord& rec);

// Writes the profile of the set's raw records with images in
// [startImage, endImage] to path, its header from road-section record
// `record`: 1 when the record's interval is not positive or the file cannot
// be written, else 0 (also when no raw file was found and nothing written).
int WriteTexasProfileFile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path,
                          int32_t record);
// The same with the header taken from the record given; a message that the
// file cannot be made names shown (the path when shown is empty): a scratch
// file of the program is never named.
int WriteTexasProfile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path,
                      const RoadSectionRecord& header, const std::string& shown = {});

// Reads a .PRO file into TexasProfileData: 0, or 1 after saying what is
// wrong. The messages name shown, else the path: a file the program made
// itself is read under the name of what it was made from.
int ReadTexasProfileFile(const std::string& path, const std::string& shown = {});

}  // namespace kv
