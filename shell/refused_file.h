// Table files that are there but could not be read at all, and the one
// choice of the texts that say why a table file could not be read or saved.
//
// A loader whose file is refused (larger than a file of its kind can be, a
// folder, a device, a pipe or a link to one, no permission to read it)
// loads nothing from it: the file is noted here as not loaded, and the
// error log and the status lines of the main window and of the control
// panel say which file and why, once for the same fault, also where the
// loader shows nothing (a set change). A missing file is no fault: a set
// without its table file simply has none yet.
//
// The table on show then holds none of that file's lines, so a save of it
// would put an empty or other table in the file's place. Every save of a
// table file asks first (MayReplaceRefusedFile): the user is told the file
// and why it was not loaded, and the answer that is taken with nobody there
// (the box's default, a scripted or offscreen run) keeps the file as it is.
#pragma once

#include "platform/files.h"
#include "platform/window.h"
#include "shell/delimited.h"
#include "shell/refusal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Reads a table file as LoadDelimitedBuffer does and keeps what became of
// it: a file read forgets an earlier refusal of it; a file that is there
// and refused is noted and told (see above). False when nothing was read:
// DbErrorLevel is then 2 and DbErrorText "ERROR. Cant open <path>" (the
// reason added when the file is there: ": it is a folder" ...).
bool LoadTableFile(const std::string& path, std::string& storage, DelimitedBuffer& buffer,
                   int64_t maxBytes = kLargestTableFileBytes);
// The same for a reader that reads the file its own way: after its read of
// path failed, with LastReadRefusal (and errno) as that read left them.
// True when the file is there and was refused (it is then noted and told).
bool NoteRefusedFile(const std::string& path, int64_t maxBytes = kLargestUserFileBytes);
// After a read of path that succeeded: an earlier refusal is forgotten.
void ForgetRefusedFile(const std::string& path);
// ": <why>" of a file noted as refused, "" otherwise: what a loader adds
// to its own "Cant open" text.
std::string RefusedFileReason(const std::string& path);
bool WasRefusedFile(const std::string& path);

// Before a save replaces path: true when it may. A file noted as refused
// that is still there is replaced only when the user, told which file and
// why it was not loaded, answers No to keeping it; the default answer keeps
// it (false). A refused file that is gone meanwhile is forgotten (true).
bool MayReplaceRefusedFile(WindowHandle owner, const std::string& path);
// What a save that kept such a file says ("ERROR. <path> was not saved: ...").
std::string RefusedFileKeptText(const std::string& path);
// MayReplaceRefusedFile for a table's writer: when the file is kept,
// DbErrorLevel 1 and DbErrorText say so.
bool MayReplaceTableFile(WindowHandle owner, const std::string& path);

// The message of a table save that failed. Each table keeps its own texts
// where they fit the cause: readOnly (a format with the path) for a target
// refused as read-only, openText when the file could not be had, writeText
// when the written text did not all reach it; a text ending in a sentence
// that names another cause ("Make sure is not Read Only.") is given
// without that sentence in openText and writeText. The errno of the
// failed call then follows as a sentence of its own ("... The disk is
// full.").
struct SaveFaultTexts {
  const char* readOnly;   // e.g. "ERROR. File %s is READ ONLY. Change Attribute and try again"
  const char* openText;   // e.g. "ERROR. Cant open data file %s."
  const char* writeText;  // e.g. "ERROR. Cant write data file %s."
};
std::string SaveFaultText(const SafeFileWriter& out, const std::string& path, const SaveFaultTexts& texts);

}  // namespace kv
