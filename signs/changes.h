// Changes files: the records of the table with a change state (Mode 1 new,
// 2 deleted, 3 edited) written on their own ("Save Changes Only"), and
// their merge into the per-set inventory files of the sets they name
// ("Update"). Edited records replace the record of the same ID, deleted
// ones are removed, new ones go behind the record their PrevID names,
// once: a new record already standing behind it only loses its Mode.
//
// This program's cut gives removed records no Mode 2 and writes none; the
// merge still applies Mode 2 lines, which files of other machines carry.
#pragma once

#include "signs/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The distinct positive sets of records 0..SignCount-1 in order of first
// appearance, at most 560.
std::vector<int32_t> SignUpdateSetList();
// Applies one line of a changes file to the table (of set `set`): 0.
int ApplySignChange(const SignRecord& change, int32_t set);
// The lines of a changes file read as the update reads them: only lines
// of 35, 47, 62, 64 or 67 fields; another count, or a read error, stops
// the reading with DbErrorLevel 1 and DbErrorText. False when the file
// cannot be opened (DbErrorLevel 2).
bool ReadSignChangeLines(const std::string& path, std::vector<SignRecord>& lines);

}  // namespace kv
