// The company line of the report heads and print foots: fixed values of
// this build.
#pragma once

namespace kv {

inline constexpr const char* kCompanyName = "Brellis Services Inc.";
inline constexpr const char* kCompanyPhoneFax = "  Tel (512) 555-0142  Fax (512) 555-0143";
inline constexpr const char* kCompanyTown = "  Austin, Texas";
inline constexpr const char* kCompanyPhone = "  Tel (512) 555-0142";

}  // namespace kv
