#include "crack/settings.h"

namespace kv {

CrackSettings CrackOptions;
AutoCrackSet AutoCrackSettings;

}  // namespace kv
