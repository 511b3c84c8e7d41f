// The print configuration file of a table window: the delimiter settings,
// the printer page layout, and the list's marked columns, widths and
// titles.
//
// One line of tokens, each followed by one blank: the window's keyword,
// the delimiter code, Leading, Trailing, Return Chr, Newline Chr, the font
// height, the column-titles flag, the line-number flag, the four margins
// and the start page, title and foot, the marked columns, their count,
// the widths each plus 48 and the titles, one of each per column. Texts
// are one token: "*" when empty, every character of code 32 or less
// written as "*". A file with the window's older keyword holds shorter
// lists.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

struct TablePrintConfig {
  std::string keyword;     // "printcfgdist22"
  std::string oldKeyword;  // "printcfgdist"; "" none
  int columns = 0;
  int oldColumns = 0;
  int32_t* marked = nullptr;  // columns entries
  int32_t* markedCount = nullptr;
  int32_t* widths = nullptr;
  std::string* titles = nullptr;
  int defaultWidth = 8;       // every width when a file holds only zeros
  size_t titleLength = 24;    // characters of a title read at most
  bool pathInRefusal = false;  // the refusal names the file after its text
};

// The file's text for the settings as they stand.
std::string TablePrintConfigText(const TablePrintConfig& c);
// Reads a file into the settings: false when it could not be read. A file
// with another keyword is refused with a message (and counts as read).
bool LoadTablePrintConfig(const std::string& path, const TablePrintConfig& c);
// Writes the file of a window's setup: 0 written, and changed cleared; 1 a
// file that could not be written, said to the user ("ERROR. Can't write
// file ..."), with changed kept, so that closing still offers the setup.
int SaveTablePrintConfig(WindowHandle owner, const std::string& path, const TablePrintConfig& c, int32_t& changed);

}  // namespace kv
