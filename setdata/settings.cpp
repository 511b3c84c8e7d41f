#include "setdata/settings.h"

namespace kv {

SetDataSettings SetDataOptions;

}  // namespace kv
