#include "signs/settings.h"

namespace kv {

SignSettings SignOptions;

}  // namespace kv
