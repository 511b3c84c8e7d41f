// The PCI/PCR deduct-point table and its ".pci" file.
//
// One line per row in table order: "!feature!density!low!med!high!severe!"
// (feature as "%d", the others "%f"), ended by exactly "\r\n". The reader
// takes only lines of six fields; text before a line's first "!" is no
// field. The table holds at most 1997 rows; it is filled while the deduct
// window is open and emptied when it closes.
#pragma once

#include "platform/window.h"
#include "tables/services.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int32_t kPciDeductCapacity = 1997;

// Inserts the rows of a file behind row insertAfter (at the top when the
// table is empty). Messages go to DbErrorLevel / DbErrorText only. 0.
int LoadPciTablesFile(int32_t insertAfter, const std::string& path);
// The same over the bytes of a file already read.
int LoadPciTablesText(int32_t insertAfter, std::string_view text, const std::string& path);
// The file's text for rows first..end-1.
std::string PciTablesText(int32_t first, int32_t end);
// Writes rows first..end-1 (clamped to the table) as a new file, also when
// there are none: 0, or 1 with DbErrorLevel 1 and the message.
int WritePciTablesFile(const std::string& path, int32_t first, int32_t end);
// Writes every row to path (nothing for an empty path). A failed write is
// shown and keeps the changed flag; 0 saved, 1 not.
int SavePciTablesFile(WindowHandle window, const std::string& path);
// Asks about unsaved edits (Cancel: 1, nothing changes; Yes: the save
// dialog and the save), then empties the table and loads PciTablesPath.
// The file the caller chose for loading stays the one loaded, whatever file
// the save went to. 0 loaded, 1 kept as it was.
int ReloadPciTablesFile(WindowHandle owner);
// Empties the table (count, top row, marks).
void ClearPciTable();

// The path of the table file (the options file keeps it).
std::string& PciTablesPath();

}  // namespace kv
