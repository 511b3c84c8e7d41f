/*
 * Defines the graph options and graph span that other code shares.
 */
#include "graphs/settings.h"

namespace kv {

GraphSettings GraphOptions;
double GraphSpanFeet = 0.0;

}  // namespace kv
