#include "tools/sample.h"

namespace sample {

bool WriteSetData(const std::string&) { return true; }

}  // namespace sample
