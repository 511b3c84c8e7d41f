// Wires the camera display (imaging/) to the windows it paints into and
// draws over (imaging/windows.h, the line scan's overlays).
// InstallProgramHooks calls it.
#pragma once

namespace kv {

void InstallCameraWindows();

}  // namespace kv
