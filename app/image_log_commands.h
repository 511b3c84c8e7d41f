// The main window's commands of the image logs: the rebuild of a camera's
// log or of all of them from the pictures on disk (40188, 40242, 40193,
// 40194, 40196, 40253, 40284, 40296, 40240) and the PRFT index of a set
// (40351).
#pragma once

namespace kv {

// Carries out one of these commands; false when the id is not one.
bool ImageLogCommand(int id);

}  // namespace kv
