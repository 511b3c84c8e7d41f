#include "roaddb/calibration_dialogs.h"

#include "platform/common_dialogs.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"
#include "viewer/cf5_file.h"

namespace kv {

namespace {

std::optional<FileDialogAnswer> AskCalibrationFile(WindowHandle owner, const char* title, bool save) {
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.title = title;
  SharedFileDialog.filterName = "W/H Calibration.";
  SharedFileDialog.filterPattern = "*.cf5";
  SharedFileDialog.initialPath = DataPath + "*.cf5";
  SharedFileDialog.defaultExtension = "cf5";
  SharedFileDialog.save = save;
  SharedFileDialog.overwritePrompt = save;
  SharedFileDialog.mustExist = !save;
  auto answer = RunFileDialog(owner, SharedFileDialog);
  if (answer && answer->title.empty()) return std::nullopt;
  return answer;
}

}  // namespace

int SaveImageCalibrationDialog(WindowHandle owner) {
  auto answer = AskCalibrationFile(owner, "SAVE CALIBRATION VALUES (.CF5)", true);
  if (!answer) return 1;
  FileDialogPath = answer->path;
  WriteImageCalibrationFile(answer->path);
  return 0;
}

int LoadImageCalibrationDialog(WindowHandle owner) {
  auto answer = AskCalibrationFile(owner, "LOAD CALIBRATION VALUES FROM FILE (.CF5)", false);
  if (!answer) return 1;
  FileDialogPath = answer->path;
  ReadImageCalibrationFile(answer->path);
  return 0;
}

}  // namespace kv
