/*
 * Holds the shared distress names and rules and answers lookups by type or field, with a fixed
 * answer for an index out of range.
 */
#include "roaddb/distress_types.h"

namespace kv {

std::array<std::string, kDistressTypes> DistressTypeNames;
DistressRuleTable DistressTypeRules;

const std::string& DistressTypeName(int type) {
  static const std::string none;
  return IsDistressType(type) ? DistressTypeNames[size_t(type)] : none;
}

int DistressMeasureKind(int type) {
  if (!IsDistressType(type)) return 2;
  const size_t t = size_t(type);
  const bool length = IsYes(DistressTypeRules.RequiresLength[t]);
  const bool width = IsYes(DistressTypeRules.RequiresWidth[t]);
  if (IsYes(DistressTypeRules.LengthOrWidth[t])) return 0;
  if (length && width) return 1;
  if (length != width) return 0;
  return 2;
}

int DistressTypeFromRoadField(int field) {
  // Field 143 gives (143 - 130) / 13 = 1. Field 780 divides evenly too, but gives 50, which the
  // range check turns into -1.
  if (field < 130 || (field - 130) % 13 != 0) return -1;
  const int type = (field - 130) / 13;
  return IsDistressType(type) ? type : -1;
}

}  // namespace kv
