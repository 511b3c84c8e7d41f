// Wires the image viewer (viewer/) to the windows above it that it calls
// (viewer/windows.h). InstallProgramHooks calls it.
#pragma once

namespace kv {

void InstallViewerWindows();

}  // namespace kv
