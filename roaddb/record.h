// The road-section record and the table of loaded records.
//
// One record is one road section: identification, location, geometry, the
// survey set with its image range, the survey date, sensor summaries,
// distress extents, densities and deduct points, samples, ride numbers and
// the condition-rating members. Members keep the widths, signedness and
// stored units the road-section file and every subsystem rely on; texts are
// fixed byte arrays (NUL-terminated, Windows-1252) of their capacities.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kDistressTypeCount = 50;
inline constexpr int kFlagCount = 20;  // fields 48 "SkA" .. 67 "BPL14"

// Bytes of one distress group, in stored order (field 130 + 13k + j in brackets).
enum DistressGroupByte : int {
  kGroupKind = 0,  // [j 0] measure kind as entered: 0 length, 1 area, 2 count
  kGroupDenL = 1,  // [j 2]
  kGroupPntL = 2,  // [j 3]
  kGroupDenM = 3,  // [j 5]
  kGroupPntM = 4,  // [j 6]
  kGroupDenH = 5,  // [j 8]
  kGroupPntH = 6,  // [j 9]
  kGroupDenS = 7,  // [j 11]
  kGroupPntS = 8,  // [j 12]
};

struct RoadSectionRecord {
  int32_t NumID1 = 0;  // field 0
  int32_t NumID2 = 0;  // field 1
  int32_t NumID3 = 0;  // field 2
  std::array<char, 16> TxtID1{};  // field 3, at most 15 characters
  std::array<char, 14> TxtID2{};  // field 4, at most 13
  std::array<char, 15> TxtID3{};  // field 5, at most 14
  std::array<char, 25> Road{};    // field 8, at most 24
  std::array<char, 25> From{};    // field 9
  std::array<char, 25> To{};      // field 10
  float FRfPost = 0;  // field 11, reference post pair, miles
  float TRfPost = 0;  // field 12
  float FDiPost = 0;  // field 13, distance post pair, miles
  float TDiPost = 0;  // field 14
  int32_t StartRef = 0;     // field 16
  int32_t StartOffset = 0;  // field 17 "Offset", inches
  int32_t EndRef = 0;       // field 18
  int32_t EndOffset = 0;    // field 19 "Offset", inches
  double StartLat = 0;  // field 21, radians
  double StartLon = 0;  // field 22
  double EndLat = 0;    // field 23
  double EndLon = 0;    // field 24
  float Alt = 0;        // field 25, feet
  int32_t FSta = 0;     // field 26
  int32_t FSta100 = 0;  // field 27 "100"
  int32_t TSta = 0;     // field 28
  int32_t TSta100 = 0;  // field 29 "100"
  int32_t Len = 0;      // field 30, inches
  uint8_t Di = 0;       // field 6, district
  uint8_t Co = 0;       // field 7, county
  uint8_t LW = 0;       // field 35, lane width, whole feet
  uint8_t RW = 0;       // field 36, whole feet
  uint8_t NL = 0;       // field 37
  uint8_t ST = 0;       // field 38
  char P = 0;           // field 39, pavement type letter
  uint8_t LN = 0;       // field 33, lane number
  char D = 0;           // field 34, direction letter
  char DD = 0;          // field 15, "D" or "d": decreasing milepoints
  float Slab = 0;       // field 40, feet
  std::array<char, 44> Comments{};  // field 20, at most 40 when entered
  int32_t Svy = 0;         // field 31, surveyed length, inches
  int32_t Set = 0;         // field 41, 0 none
  int32_t StartImage = 0;  // field 42 "Start-Image", frame number
  int32_t EndImage = 0;    // field 43 "End-Image"
  int32_t FiNu = 0;        // field 45
  int32_t FileRec = 0;     // field 46
  // Field 44 "SurveyDateTime"; the century is Flags[kCenturyFlag].
  int8_t SurveyYear = 0;  // within the century, 0..99
  int8_t SurveyMonth = 0;
  int8_t SurveyDay = 0;
  int8_t SurveyHour = 0;
  int8_t SurveyMinute = 0;
  float DmiCalibration = 0;  // field 47 "DMIi/rc"
  std::array<int8_t, kFlagCount> Flags{};  // fields 48..67; index = field - 48
  int32_t IriLeft = 0;   // fields 68/72, in/mi
  int32_t IriRight = 0;  // fields 69/73
  int32_t Hri = 0;       // fields 71/75
  int32_t IriLow = 0;    // field 76, hundredths of a percent
  int32_t IriMed = 0;    // field 77
  int32_t IriHigh = 0;   // field 78
  int32_t RutLeft = 0;      // fields 79/87, thousandths of an inch
  int32_t RutRight = 0;     // fields 80/88
  int32_t RutCenter = 0;    // fields 81/89
  int32_t RutStdLeft = 0;   // fields 83/91
  int32_t RutStdRight = 0;  // fields 84/92
  int32_t RutStdCenter = 0; // fields 85/93
  int32_t RutLow = 0;    // field 95
  int32_t RutMed = 0;    // field 96
  int32_t RutHigh = 0;   // field 97
  int32_t FaultingJointSlope = 0;  // field 98
  int32_t FaultAvg = 0;     // fields 99/100, thousandths of an inch
  uint32_t FaultCount = 0;  // field 101
  int32_t FaultLow = 0;     // field 102
  int32_t FaultMed = 0;     // field 103
  int32_t FaultHigh = 0;    // field 104
  int32_t Fault2Avg = 0;     // fields 105/106
  uint32_t Fault2Count = 0;  // field 107
  int32_t Fault2Low = 0;     // field 108
  int32_t Fault2Med = 0;     // field 109
  int32_t Fault2High = 0;    // field 110
  int32_t TexLeft = 0;    // fields 111/115, thousandths of an inch
  int32_t TexRight = 0;   // fields 112/116
  int32_t TexCenter = 0;  // fields 113/117
  int32_t TexLow = 0;     // field 119
  int32_t TexMed = 0;     // field 120
  int32_t TexHigh = 0;    // field 121
  float Heading = 0;     // field 122
  float Grade = 0;       // field 123
  float CrossSlope = 0;  // field 124
  float PsiLwp = 0;      // field 125
  float PsiRwp = 0;      // field 126
  float PsiAvg = 0;      // field 127
  float Pci = 0;         // field 129
  float Pcr = 0;         // field 128
  // Extents of distress types 0..49 in the type's stored unit: inches,
  // square inches or a count (fields 131/134/137/140 + 13k).
  std::array<int32_t, kDistressTypeCount> ExtL{};
  std::array<int32_t, kDistressTypeCount> ExtM{};
  std::array<int32_t, kDistressTypeCount> ExtH{};
  std::array<int32_t, kDistressTypeCount> ExtS{};
  // Per distress type: the measure kind as entered, then density and deduct
  // points of each severity (DistressGroupByte).
  std::array<std::array<uint8_t, 9>, kDistressTypeCount> DistressGroups{};
  int32_t NumSam = 0;   // field 780
  int32_t LengSam = 0;  // field 781, inches
  std::array<float, 9> RideValues{};  // fields 783 "RNL" .. 791
  // Condition rating.
  int32_t RatingModelPavement = 0;  // 999 none, 998 other
  float ConditionRating = 0;
  std::array<char, 31> RatingComment{};  // at most 30 characters
  int8_t RatingLocked = 0;
  int8_t RatingManual = 0;
  int8_t RatingSplit = 0;
  int8_t RatingSpare = 0;
  int8_t RemainingLifeClass = 0;
  std::array<int8_t, 15> SpareBytes15{};   // written, never read back
  std::array<int8_t, 6> RatingLockDate{};  // century, year, month, day, hour, minute
  std::array<int8_t, 6> SpareBytes6{};
  std::array<int8_t, 3> IriTenths{};  // tenths of left IRI, right IRI, HRI
};

// The byte of field 65 "BPL12" is also the century of the survey date.
inline constexpr int kCenturyFlag = 65 - 48;
// The byte of field 67 "BPL14", cleared whenever a record is read from a file.
inline constexpr int kBpl14Flag = 67 - 48;

inline constexpr int32_t RoadSectionCapacity = 32000;

extern std::vector<RoadSectionRecord> RoadSectionTable;  // RoadSectionCapacity entries
extern int32_t RoadSectionCount;
extern int32_t CurrentRecord;
extern int32_t SelectionEndRecord;

// The text of a fixed text member (up to its first NUL).
template <size_t N>
std::string_view TextOf(const std::array<char, N>& member) {
  size_t n = 0;
  while (n < N && member[n] != 0) ++n;
  return std::string_view(member.data(), n);
}

// Stores at most maxChars (and at most N-1) bytes of text; the rest is NUL.
template <size_t N>
void SetTextMember(std::array<char, N>& member, std::string_view text, size_t maxChars = N - 1) {
  size_t n = text.size();
  if (n > maxChars) n = maxChars;
  if (n > N - 1) n = N - 1;
  member.fill(0);
  for (size_t i = 0; i < n; ++i) member[i] = text[i];
}

}  // namespace kv
