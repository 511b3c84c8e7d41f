// The mouse pointer moved by the program.
#pragma once

namespace kv {

// Moves the mouse pointer to a screen position. The last position asked for
// is kept (valid 0 before the first move) so that a test can read it back
// where the platform has no pointer.
void MovePointer(int x, int y);
struct PointerMove {
  int x = 0, y = 0;
  int valid = 0;
};
PointerMove LastPointerMove();
void ForgetPointerMove();

}  // namespace kv
