// The commands every table window shares, over its list and the records
// of its table: cut, copy and paste through a transfer file, find, sort,
// Mark Records and Goto. A window gives a TableCommands with its records'
// callbacks; the texts of the messages are the same in every window.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "tablewindow/record_list.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// The find dialog of a window: its name, caption and control ids (From,
// To, the static that names the field).
struct TableFindDialog {
  std::string name, caption;
  int fromId = 0, toId = 0, fieldId = 0;
};

struct TableCommands {
  std::function<RecordListWindow&()> list;
  std::function<WindowHandle()> owner;   // of the messages and dialogs
  std::function<void()> redraw;          // the list laid out again and the window repainted
  std::function<void()> syncScroll;      // the scroll bars set to the list
  std::function<void()> changed;         // the table now has unsaved changes

  // Transfer: the file, the writing of records from..end-1 (false when it
  // failed), the reading of every record of a file after a record (""
  // or the error text to show) and the removal of n records from one.
  std::function<std::string()> transferPath;
  std::function<bool(const std::string& path, int32_t from, int32_t end)> saveRecords;
  std::function<std::string(int32_t after, const std::string& path)> pasteRecords;
  std::function<void(int32_t from, int32_t n)> eraseRecords;
  std::function<void()> afterCut;        // may be empty

  // Sort: records from..to in place by a column, stable; SortDescending
  // is set while it runs. Find: whether a record's column lies between
  // the two texts.
  std::function<void(int32_t from, int32_t to, int column)> sortRange;
  std::function<bool(int32_t record, int column, const std::string& from, const std::string& to)> matches;
  TableFindDialog find;
  std::string* findFrom = nullptr;       // the texts of the last find
  std::string* findTo = nullptr;
};

// Writes the marked records into the transfer file: false (the file
// removed and "ERROR. Can't save records" shown) when that failed.
bool WriteTransferRecords(const TableCommands& t);
// Removes the marked records and marks the record now at their place.
void DeleteMarkedRecords(const TableCommands& t);
int CutRecords(const TableCommands& t);
int CopyRecords(const TableCommands& t);
int PasteRecords(const TableCommands& t);
// Marks and shows the first record after the marked one whose column lies
// between the find texts; nothing without a From text.
int FindNextRecord(const TableCommands& t, int column);
// The commands of the menu: the find dialog then FindNextRecord, the sort
// of the marked records by the last marked column, Goto and Mark Records.
int FindRecordCommand(const TableCommands& t);
int SortMarkedRecords(const TableCommands& t, int descending);
int GotoRecordCommand(const TableCommands& t);
int MarkRecordsCommand(const TableCommands& t);

DialogTemplate TableFindTemplate(const TableFindDialog& d);

}  // namespace kv
