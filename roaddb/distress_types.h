// The distress types as the road-section record knows them: fields
// 130 + 13 x type hold each type's rated values, and the record's lists,
// filters, edits and exports name those fields after the type. The distress
// configuration (distress/) fills the names and rules in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kDistressTypes = 50;     // type index 0..49
inline constexpr int kDistressSeverities = 4;  // 0 Low, 1 Med, 2 High, 3 Severe
inline constexpr int kDistressZones = 5;       // 0 LE, 1 LWP, 2 CEN, 3 RWP, 4 RE
inline constexpr int kPavementClasses = 5;     // 0 ASP, 1 OVR, 2 PCC, 3 CRC, 4 OTH

// ---------------------------------------------------------------------------
// Distress types and their rules

// Names of the types, at most 15 characters; an empty name is an unused type.
extern std::array<std::string, kDistressTypes> DistressTypeNames;
inline constexpr size_t kDistressNameLength = 15;

struct DistressColour {
  int32_t red = 0, green = 0, blue = 0;  // 0..255 each
  friend bool operator==(const DistressColour&, const DistressColour&) = default;
};

// The rules of every type, indexed [type] (and then by severity, zone or
// pavement class). Yes/no rules hold the characters 'Y' or 'N'; a zero
// character counts as not 'Y'.
struct DistressRuleTable {
  std::array<uint8_t, kDistressTypes> RequiresLength{};
  std::array<uint8_t, kDistressTypes> RequiresWidth{};
  std::array<uint8_t, kDistressTypes> LengthOrWidth{};  // keep the larger of length and width
  std::array<std::array<uint8_t, kDistressSeverities>, kDistressTypes> SeverityAllowed{};
  std::array<std::array<uint8_t, kDistressZones>, kDistressTypes> LocationAllowed{};
  std::array<int32_t, kDistressTypes> MinimumLength{};   // inches 0..999
  std::array<int32_t, kDistressTypes> DensityMode{};     // 0 area, 1 length, 2 feature, 3 sensor, 4 nothing
  std::array<int32_t, kDistressTypes> DensityFeature{};  // type index 0..49 of density mode 2
  std::array<int32_t, kDistressTypes> EndAtOnce{};       // 1: a point feature
  std::array<std::array<int32_t, kPavementClasses>, kDistressTypes> PavementAllowed{};
  std::array<int32_t, kDistressTypes> HotKey{};          // key code 0..255, 0 none
  std::array<std::array<int32_t, kDistressSeverities>, kDistressTypes> DefaultWidth{};  // inches 0..999
  std::array<std::array<DistressColour, kDistressSeverities>, kDistressTypes> SeverityColour{};
  std::array<int32_t, kDistressTypes> TraceFeature{};
  std::array<int32_t, kDistressTypes> NoCameraBox{};
  std::array<int32_t, kDistressTypes> NoBox{};
  friend bool operator==(const DistressRuleTable&, const DistressRuleTable&) = default;
};
extern DistressRuleTable DistressTypeRules;

// 1 when t is a type index (0..49). Every lookup by a type byte of a record
// goes through it, so a damaged byte names no type.
inline bool IsDistressType(int t) { return t >= 0 && t < kDistressTypes; }
// 'Y' or 'y'.
inline bool IsYes(uint8_t rule) { return rule == 'Y' || rule == 'y'; }
// The name of a type; "" for an index outside 0..49.
const std::string& DistressTypeName(int type);

// The measure kind of a type from its rules: 0 linear (by length), 1 area,
// 2 counted; 2 for an index outside 0..49.
int DistressMeasureKind(int type);
// The type whose block starts at road-section field 130 + 13 x type; -1
// for any other field.
int DistressTypeFromRoadField(int field);

}  // namespace kv
