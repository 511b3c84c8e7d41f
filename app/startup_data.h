// The start-up data load: the batch request file or the previous database,
// the current set, the set-up files and the windows open at the last exit.
#pragma once

namespace kv {

int LoadStartupData();

}  // namespace kv
