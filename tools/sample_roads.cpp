#include "tools/sample.h"

namespace sample {

bool WriteRoadSections(const std::string&) { return true; }

}  // namespace sample
