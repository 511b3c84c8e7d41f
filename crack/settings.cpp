#include "crack/settings.h"

namespace kv {

CrackSettings CrackOptions;

}  // namespace kv
