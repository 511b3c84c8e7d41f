#include "roaddb/sec_commands.h"

#include "shell/folders.h"
#include "shell/hooks.h"
#include "roaddb/list_rows.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/pav_file.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"

#include <sys/stat.h>

namespace kv {

FileDialogRequest SharedFileDialog;
WindowHandle SharedFileDialogOwner = nullptr;

std::string FolderOfPath(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

std::string NameOfPath(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? path : path.substr(s + 1);
}

std::string CutAtSecondPoint(const std::string& name) {
  size_t first = name.find('.');
  if (first == std::string::npos) return name;
  size_t second = name.find('.', first + 1);
  return second == std::string::npos ? name : name.substr(0, second);
}

namespace {

// After a load: the set list, the scroll ranges and the list.
void TableLoaded() {
  CollectDatabaseSets();
  RepaintRecordList();
}

// The save dialog of the road-section files: the chosen path and file name,
// each cut at its second "."; false when cancelled or no name was given.
bool RunSecSaveDialog(WindowHandle owner, const std::string& title, std::string& path, std::string& name) {
  FileDialogRequest r = SharedFileDialog;
  r.title = title;
  r.filterName = "Road Sect(*.SEC)";
  r.filterPattern = "*.sec";
  // A PAV file is the van's own layout: saving road sections over it would
  // lose it, so its name is not proposed and the user names the new file.
  r.initialPath = DataPath + (IsPavFileName(RoadSectionDbName) ? std::string("*.sec") : RoadSectionDbName);
  r.save = true;
  r.overwritePrompt = true;
  FileDialogPath = r.initialPath;
  auto answer = RunFileDialog(owner, r);
  if (!answer) return false;
  path = FolderOfPath(answer->path) + CutAtSecondPoint(NameOfPath(answer->path));
  name = CutAtSecondPoint(answer->title);
  if (name.empty()) return false;
  FileDialogPath = path;
  return true;
}

// Runs the save dialog and writes records first .. end-1 in the mode;
// 1 when the file was written.
int SaveDialogAndWrite(WindowHandle owner, const std::string& title, int32_t first, int32_t end, int mode) {
  std::string path, name;
  if (!RunSecSaveDialog(owner, title, path, name)) return 0;
  std::optional<FileWriteLock> lock;
  if (!TakeWindowWriteLock(owner, path, lock)) return 0;
  WriteRoadSectionFile(path, first, end, mode);
  if (DbErrorLevel == 1) {
    ShowMessage(owner, DbErrorText);
    return 0;
  }
  return 1;
}

}  // namespace

bool TakeWindowWriteLock(WindowHandle owner, const std::string& path, std::optional<FileWriteLock>& lock) {
  lock.emplace(path, FileWriteLock::NoWait{});
  if (!lock->busy()) return true;
  lock.reset();
  ShowMessage(owner, Format("%s is being processed by a batch. Save again when it has ended.", path.c_str()));
  return false;
}

WindowHandle InitSecFileDialog(WindowHandle owner) {
  SharedFileDialog = FileDialogRequest{};
  SharedFileDialog.filterName = "Road Section (*.sec)";
  SharedFileDialog.defaultExtension = "txt";
  SharedFileDialogOwner = owner;
  return owner;
}

namespace {

// What tells one version of a file from another: a save puts a new file in
// place (a new inode), and a change in place moves its time or its size.
struct FileState {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t seconds = 0, nanoseconds = 0;
  bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& path) {
  struct stat st {};
  FileState f;
  if (::stat(path.c_str(), &st) != 0) return f;
  f = {true, st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
  return f;
}
std::string NotedDatabasePath;
FileState NotedDatabaseState;

}  // namespace

void NoteDatabaseFileState(const std::string& path) {
  NotedDatabasePath = FindPathNoCase(path);
  NotedDatabaseState = StateOf(NotedDatabasePath);
}

bool DatabaseFileChangedSinceLoaded(const std::string& path) {
  if (NotedDatabasePath.empty() || FindPathNoCase(path) != NotedDatabasePath) return false;
  const FileState now = StateOf(NotedDatabasePath);
  return now.exists && !(now == NotedDatabaseState);
}

int OpenRoadSectionFileCommand(WindowHandle owner) {
  FileDialogRequest r = SharedFileDialog;
  r.title = "OPEN ROAD SECTIONS FILE";
  r.filterName = "Road Sect(*.SEC)";
  r.filterPattern = "*.sec";
  r.initialPath = (!FileDialogPath.empty() && RoadSectionDbName.size() > 1) ? DataPath + RoadSectionDbName : "*.sec";
  r.mustExist = true;
  auto answer = RunFileDialog(owner, r);
  if (!answer) return 0;
  DataPath = FolderOfPath(answer->path);
  SetPath = DataPath;
  RoadSectionDbName = answer->title;
  if (!RoadSectionDbName.empty()) OpenRoadSectionFile();
  return 0;
}

int OpenRoadSectionFile() {
  FileDialogPath = DataPath + RoadSectionDbName;
  if (IsPavFileName(RoadSectionDbName)) {
    TopRecord = CurrentRecord = SelectionEndRecord = RoadSectionCount = 0;
    LoadPavFile(kLoadWithoutFilters);
  } else {
    if (AskRecordFilters() == -1) return 0;  // the table stays as it was
    TopRecord = CurrentRecord = SelectionEndRecord = RoadSectionCount = 0;
    LoadRoadSectionFile(0, kLoadWithFilters);
  }
  // A filtered table is marked even when the load stopped on an error:
  // the records loaded so far stay and must not replace the whole file.
  MarkFilteredDatabaseName();
  if (DbErrorLevel > 0) {
    ShowMessage(MainWindowHandle, SecLoadText());
    return 1;
  }
  SetMenuItemText(MainWindowHandle, 101,
                  Format("Open Road Section File %s%s", DataPath.c_str(), RoadSectionDbName.c_str()));
  TableLoaded();
  return 0;
}

void MarkFilteredDatabaseName() {
  if (RecordFiltersUsed != 1) return;
  if (RoadSectionDbName != "*") FilteredDatabaseSource = RoadSectionDbName;
  RoadSectionDbName = "*";
}

int ImportRoadSectionFile(WindowHandle owner) {
  FileDialogRequest r = SharedFileDialog;
  r.title = "IMPORT ROAD SECTIONS FILE ";
  r.filterName = "Road Sect(*.SEC)";
  r.filterPattern = "*.sec";
  r.initialPath = "*.sec";
  r.mustExist = true;
  auto answer = RunFileDialog(owner, r);
  if (!answer || answer->title.empty()) return 0;
  FileDialogPath = answer->path;
  if (IsPavFileName(FileDialogPath)) {
    ShowMessage(owner, "ERROR. Can not Import PAV data. Use File/Open");
    return 1;
  }
  LoadRoadSectionFile(SelectionEndRecord, kLoadWithoutFilters);
  if (DbErrorLevel > 0) ShowMessage(owner, SecLoadText());
  TableLoaded();
  return 0;
}

int SaveRoadSectionFile(WindowHandle owner) {
  if (RoadSectionCount <= 0) {
    ShowMessage(MainWindowHandle, "WARNING. Nothing to save");
    return 0;
  }
  std::string path, name;
  if (!RunSecSaveDialog(owner, "SAVE ROAD SECTIONS", path, name)) return 0;
  std::optional<FileWriteLock> lock;
  if (!TakeWindowWriteLock(owner, path, lock)) return 0;  // the table stays marked as changed
  // Another run (a batch) saved the file since it was loaded here: its
  // results are not overwritten without a word.
  if (DatabaseFileChangedSinceLoaded(path) &&
      ShowMessage(owner, Format("%s was changed by another run since it was loaded. Overwrite it?", path.c_str()), "",
                  MsgButtons::YesNo) != kIdYes)
    return 0;  // the table stays marked as changed
  RoadSectionDbName = name;
  WriteRoadSectionFile(path, 0, RoadSectionCount, kSecFull);
  if (DbErrorLevel == 1) {
    // The table stays marked as changed: nothing was saved.
    ShowMessage(owner, DbErrorText);
    return 0;
  }
  NoteDatabaseFileState(path);  // the file is now the table's
  RoadSectionsChanged = 0;
  return 0;
}

namespace {

int Export(WindowHandle owner, const char* titleFormat, int mode) {
  if (RoadSectionCount <= 0 || CurrentRecord < 0 || SelectionEndRecord >= RoadSectionCount ||
      CurrentRecord > SelectionEndRecord)
    return 0;
  // The export writes copies: the records and the open database's name stay
  // as they are (the blank-record layout cleans the comments only in the file).
  std::string keptName = RoadSectionDbName;
  SaveDialogAndWrite(owner, Format(titleFormat, CurrentRecord + 1, SelectionEndRecord + 1), CurrentRecord,
                     SelectionEndRecord + 1, mode);
  RoadSectionDbName = keptName;
  return 0;
}

}  // namespace

int ExportRecordRange(WindowHandle owner) { return Export(owner, "EXPORT RECORDS %d - %d", kSecFull); }
int ExportBlankRecordsToVan(WindowHandle owner) {
  return Export(owner, "EXPORT BLANK RECORDS TO VAN %d - %d", kSecBlankToVan);
}
int ExportPopulatedRecordsToVan(WindowHandle owner) {
  return Export(owner, "EXPORT POPULATED RECORDS TO VAN %d - %d", kSecPopulatedToVan);
}

void DeleteSelectedRecords() {
  if (RoadSectionCount <= 0 || CurrentRecord < 0 || CurrentRecord > SelectionEndRecord ||
      SelectionEndRecord >= RoadSectionCount)
    return;
  int32_t removed = SelectionEndRecord - CurrentRecord + 1;
  for (int32_t from = SelectionEndRecord + 1, to = CurrentRecord; from < RoadSectionCount; ++from, ++to)
    CopyRoadSectionRecord(from, to);
  RoadSectionCount -= removed;
  SelectionEndRecord = CurrentRecord;
  if (CurrentRecord >= RoadSectionCount) CurrentRecord = SelectionEndRecord = RoadSectionCount - 1;
  if (CurrentRecord < 0) CurrentRecord = SelectionEndRecord = 0;
  if (TopRecord >= CurrentRecord) TopRecord = CurrentRecord;
}

}  // namespace kv
