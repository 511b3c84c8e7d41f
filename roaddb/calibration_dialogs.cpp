/*
 * Asks for a .cf5 file in the data folder and passes the chosen path to the handler registered for
 * "cf5". Both dialogs go through AskCalibrationFile, which fills the shared file request, and both
 * leave the chosen path in FileDialogPath before the handler runs. The handlers must have been
 * registered beforehand.
 */
#include "roaddb/calibration_dialogs.h"

#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/config_files.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"

namespace kv {

namespace {

std::optional<FileDialogAnswer> AskCalibrationFile(WindowHandle owner, const char* title, bool save) {
  // Starting from a fresh request keeps settings of an earlier dialog out of this one.
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.title = title;
  SharedFileDialog.filterName = "W/H Calibration.";
  SharedFileDialog.filterPattern = "*.cf5";
  SharedFileDialog.initialPath = DataPath + "*.cf5";
  SharedFileDialog.defaultExtension = "cf5";
  SharedFileDialog.save = save;
  SharedFileDialog.overwritePrompt = save;
  // Saving may name a new file and asks before overwriting; loading accepts an existing file only.
  SharedFileDialog.mustExist = !save;
  auto answer = RunFileDialog(owner, SharedFileDialog);
  // An answer without a file title counts as cancelled.
  if (answer && answer->title.empty()) return std::nullopt;
  return answer;
}

// The image calibrations' file ".cf5" of the viewer, put in by the program:
// 1 when none is.
int CalibrationDialogsWriteImageCalibrationFile(const std::string& path) {
  // With no writer registered the 1 makes the save dialog report that the file can't be written.
  const ConfigFileFn writer = ConfigFileHandlersOf("cf5").writer;
  return writer ? writer(path) : 1;
}
int CalibrationDialogsReadImageCalibrationFile(const std::string& path) {
  const ConfigFileFn reader = ConfigFileHandlersOf("cf5").reader;
  return reader ? reader(path) : 1;
}

}  // namespace

int SaveImageCalibrationDialog(WindowHandle owner) {
  auto answer = AskCalibrationFile(owner, "SAVE CALIBRATION VALUES (.CF5)", true);
  if (!answer) return 1;
  FileDialogPath = answer->path;
  if (CalibrationDialogsWriteImageCalibrationFile(answer->path) != 0) {
    // The old file, if any, is kept; nothing was saved.
    ShowMessage(owner, Format("ERROR. Can't write %s", answer->path.c_str()));
    return 1;
  }
  return 0;
}

int LoadImageCalibrationDialog(WindowHandle owner) {
  auto answer = AskCalibrationFile(owner, "LOAD CALIBRATION VALUES FROM FILE (.CF5)", false);
  if (!answer) return 1;
  FileDialogPath = answer->path;
  CalibrationDialogsReadImageCalibrationFile(answer->path);
  return 0;
}

}  // namespace kv
