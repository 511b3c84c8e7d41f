// The korvane program: the shell's start-up, the message loop and the end.
#include "app/build_switches.h"
#include "app/folders.h"
#include "app/main_timer.h"
#include "app/location.h"
#include "app/main_window.h"
#include "app/options.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/message_box.h"
#include "platform/script.h"
#include "platform/timers.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace kv;

namespace {

// A job runs while any timer but the idle timer 1 of the main window runs.
bool NoJobRunning() {
  for (auto& [owner, id] : RunningTimers())
    if (!(owner == MainWindowHandle && id == 1)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  UseFileNumberLocale();

  const char* scriptPath = std::getenv("KORVANE_SCRIPT");
  if (scriptPath && *scriptPath) {
    script::SetUnattended(true);
    std::string error;
    if (!script::LoadFile(scriptPath, error)) {
      std::fprintf(stderr, "korvane: %s\n", error.c_str());
      return 2;
    }
  }

  ProgramFolder = CurrentFolder();

  // The settings start at their initial values and come from the options
  // file of the program folder.
  InitFieldCaptions();
  InitOptionSettings();
  if (LoadOptions("", 0) != 0) {
    ShowMessage(nullptr, Format("ERROR. Can't Find Option32.dat in %s ", OptionsFolder.c_str()));
    return 0;
  }

  if (!CreateMainWindow()) {
    ShowMessage(nullptr, "ERROR. Can't Create Main Window");
    return 0;
  }

  TempFolderResult temp = TempFolderFromEnvironment();
  if (temp.error == 2) {
    ShowMessage(MainWindowHandle, "ERROR. Environment TEMP path too long");
    return 0;
  }
  TempFolder = temp.folder;

  InitCalibrationConstants();

  if (!StartTimerOrAsk(MainWindowHandle, 1, 300)) return 0;

  OpenLocationServer();

  if (script::Unattended())
    script::StartRunner({MainWindowCommand, CloseMainWindow, NoJobRunning});

  int code = app.exec();
  KillAllTimers();
  return code;
}
