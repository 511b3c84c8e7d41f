#include "tools/sample.h"

namespace sample {

bool WriteMainConfig(const std::string&, const std::string&) { return true; }

}  // namespace sample
