#include "rating/settings.h"

namespace kv {

RatingSettings RatingOptions;

}  // namespace kv
