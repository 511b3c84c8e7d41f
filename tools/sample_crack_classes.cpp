// Crack class boxes, as a classification program beside the survey leaves
// them, on three of the crack strips: classes and severities 0 to 2, a box
// of a class without a button and one near the foot of the strip.
#include "tools/sample.h"

#include <fstream>

namespace sample {

bool WriteCrackClasses(const std::string& dataFolder) {
  const std::vector<std::string> stems = CrackStripStems(dataFolder);
  if (stems.size() < 4) return false;
  const char* const files[3] = {
      // class severity x y width height extra
      "0 1 0.300000 0.100000 0.150000 0.200000 0.000000\r\n"
      "1 0 0.200000 0.400000 0.100000 0.250000 0.000000\r\n",
      "2 2 0.550000 0.300000 0.200000 0.150000 0.000000\r\n"
      "3 1 0.400000 0.800000 0.200000 0.180000 0.000000\r\n",
      "1 2 0.600000 0.050000 0.120000 0.300000 0.000000\r\n"
      "2 0 0.100000 0.600000 0.200000 0.100000 0.000000\r\n"
      "0 0 0.750000 0.700000 0.100000 0.100000 0.000000\r\n",
  };
  const size_t strips[3] = {0, 1, 3};
  for (size_t k = 0; k < 3; ++k) {
    std::ofstream out(stems[strips[k]] + "_class.txt", std::ios::binary);
    out << files[k];
    if (!out) return false;
  }
  return true;
}

}  // namespace sample
