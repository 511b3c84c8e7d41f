// The sensor report print configuration of the sample: "SAMPLE.cf9" in the
// data folder, with the road, the set and the record's image range marked
// and every column ten characters wide.
#include "tools/sample.h"

#include <string>

namespace sample {

bool WriteSensorReportConfig(const std::string& dataFolder) {
  std::string s = "printcfgsens ";
  // Delimiter ",", no leading or trailing delimiter, return and newline
  // characters, font height 40, column titles, line numbers.
  s += "44 0 0 1 1 40 1 1 ";
  s += "100 100 100 100 1 ";  // margins and start page
  s += "Sample*sensor*report * ";
  const int marked[] = {8, 41, 42, 43};
  for (int i = 0; i < 1000; ++i) s += std::to_string(i < 4 ? marked[i] : 0) + " ";
  s += "4 ";
  for (int i = 0; i < 1000; ++i) s += "58 ";
  return WriteFile(dataFolder + "SAMPLE.cf9", s);
}

}  // namespace sample
