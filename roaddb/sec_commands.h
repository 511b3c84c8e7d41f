// The File menu commands that move road-section files in and out of the
// table: open a database, import a file after the marked records, save the
// whole table, export the marked records, delete the marked records.
#pragma once

#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kv {

// The one file dialog record of the program: owner, file type entry and the
// default extension "txt"; each dialog sets the rest before it runs.
extern FileDialogRequest SharedFileDialog;
extern WindowHandle SharedFileDialogOwner;

WindowHandle InitSecFileDialog(WindowHandle owner);
int OpenRoadSectionFileCommand(WindowHandle owner);
int OpenRoadSectionFile();
// After a load the record filters were set up for: when they kept only
// part of the file, RoadSectionDbName becomes "*", so that the table is
// never proposed for saving under the name of the complete file.
void MarkFilteredDatabaseName();
int ImportRoadSectionFile(WindowHandle owner);
int SaveRoadSectionFile(WindowHandle owner);
int ExportRecordRange(WindowHandle owner);
int ExportBlankRecordsToVan(WindowHandle owner);
int ExportPopulatedRecordsToVan(WindowHandle owner);
// The lock of a file a window is about to write, tried without waiting: a
// window never waits for a batch of another copy of the program. false,
// with the reason shown, while another program holds it; the caller then
// writes nothing and keeps its changes marked.
bool TakeWindowWriteLock(WindowHandle owner, const std::string& path, std::optional<FileWriteLock>& lock);
// Removes records CurrentRecord..SelectionEndRecord; nothing on an empty
// table or a range outside it.
void DeleteSelectedRecords();

// The folder part of a path (through its last separator) and the name part.
std::string FolderOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);
// Cuts a file name at its second "." (an extension typed with the name and
// the default one the dialog appended: "roads.sec.txt" becomes "roads.sec").
std::string CutAtSecondPoint(const std::string& name);

}  // namespace kv
