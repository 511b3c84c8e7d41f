/*
 * Moves the platform's cursor, after recording the request in one shared value that can be read or
 * reset.
 */
#include "platform/pointer.h"

#include <QCursor>

namespace kv {

namespace {
PointerMove g_lastPointerMove;
}  // namespace

void MovePointer(int x, int y) {
  g_lastPointerMove = {x, y, 1};
  QCursor::setPos(x, y);
}

PointerMove LastPointerMove() { return g_lastPointerMove; }
void ForgetPointerMove() { g_lastPointerMove = {}; }

}  // namespace kv
