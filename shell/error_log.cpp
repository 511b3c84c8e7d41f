#include "shell/error_log.h"

#include "shell/batch_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <cstdio>

namespace kv {

int32_t ErrorLogCount = 0;

int StartErrorLog() {
  ErrorLogCount = 0;
  std::string log = FindPathNoCase(DataPath + "Errors.txt");
  std::string bak = FindPathNoCase(DataPath + "Errors.BAK");
  RemoveFile(bak);
  RenameFile(log, DataPath + "Errors.BAK");
  if (FILE* f = OpenFile(DataPath + "Errors.txt", "wa")) std::fclose(f);
  return 0;
}

int AppendErrorLog(std::string_view line) {
  FILE* f = OpenFile(DataPath + "Errors.txt", "aa");
  if (!f) return 0;
  // The log is a text file of the survey machines: lines end in CR LF.
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputs("\r\n", f);
  ++ErrorLogCount;
  std::fclose(f);
  // An error line of a batch counts for its exit code; a warning does not.
  if (line.size() >= 5 && EqualsIgnoreCaseAscii(line.substr(0, 5), "ERROR")) NoteBatchErrorLine();
  return 0;
}

int ShowErrorLogWarning() {
  if (ErrorLogCount > 0)
    ShowMessage(MainWindowHandle, Format("WARNING. Errors found. Read %sErrors.txt for details.", DataPath.c_str()));
  return 0;
}

}  // namespace kv
