// Runs every test with a Qt application on the offscreen platform and with
// message boxes and dialogs answered from the script queue.
#include "app/hooks.h"
#include "platform/locale.h"
#include "platform/script.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kv::InstallProgramHooks();
  QApplication app(argc, argv);
  kv::UseFileNumberLocale();
  kv::script::SetUnattended(true);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
