// The van's transverse profile as the profile windows draw it: read and
// measured by the sensor processing, then laid out in the window's unit.
#include "graphs/services.h"
#include "graphs/settings.h"
#include "sensors/transverse_profile.h"

namespace kv {

std::array<double, kInoDisplayPoints> TransverseDisplayProfile{};

int LoadInoTransverseProfile(int32_t set, int32_t image, int32_t index, int32_t display) {
  const double offset = GraphOptions.transverseProfileOffsetFromCentreLaneInches;
  if (display != 1) return MeasureInoTransverseProfile(set, image, index, offset);
  RutInoRecord rec;
  const int r = MeasureInoTransverseProfile(set, image, index, offset, &rec);
  if (r == 0) {
    const bool metric = GraphOptions.transverseProfileGraphOptionsMetric != 0;
    TransverseDisplayProfile = PostProcessInoRaster(BuildInoRaster(rec, metric), metric);
  }
  return r;
}

}  // namespace kv
