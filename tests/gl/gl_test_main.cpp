// The OpenGL views' tests: a Qt application on a window system with OpenGL
// (the test command runs them under Xvfb on xcb, Mesa's llvmpipe giving a
// compatibility context), message boxes answered from the script queue.
#include "app/hooks.h"
#include "platform/locale.h"
#include "platform/script.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  kv::InstallProgramHooks();
  QApplication app(argc, argv);
  kv::UseFileNumberLocale();
  kv::script::SetUnattended(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
