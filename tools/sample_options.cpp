#include "tools/sample.h"

namespace sample {

bool WriteOptions(const std::string&, const std::string&) { return true; }

}  // namespace sample
