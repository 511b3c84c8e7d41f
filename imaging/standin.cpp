// Stands in for the colour correction, not built yet: nothing is corrected.
#include "imaging/services.h"

namespace kv {

int32_t LinescanQuickDrawn = 0;

}  // namespace kv

namespace kv {

int SwitchOffCorrectionSaving() { return 0; }

}  // namespace kv

namespace kv {

int32_t RoadwayCorrectionOpen = 0;
std::array<std::string, 3> RoadwayCorrectedPath;
int ApplyRoadwayColorCorrection(int, const std::string&, int, const std::string&, int, const std::string&, int,
                                const std::string&) {
  return 0;
}

}  // namespace kv


namespace kv {

int32_t LinescanCorrectionOpen = 0;
std::string LinescanCorrectedPath;
int ApplyLinescanColorCorrection(const std::string&, int) { return 0; }
int32_t RearViewCorrectionOpen = 0;
std::string RearViewCorrectedPath;
int ApplyRearViewColorCorrection(const std::string&) { return 0; }

}  // namespace kv
