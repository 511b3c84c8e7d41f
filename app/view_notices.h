// Wires the windows to what the survey's data tells them (shell/notices.h):
// the windows an image display paints, and the listeners of each notice in
// the order the windows hear it. InstallProgramHooks calls it.
#pragma once

namespace kv {

void InstallViewNotices();

}  // namespace kv
