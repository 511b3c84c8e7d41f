// Road-section files of the foreign PAV layout: the same "!" framing as the
// road-section file, another field order, other units and packed dates.
// They are only read; saving writes a road-section file.
#pragma once

#include "roaddb/sec_file.h"

#include <cstdint>
#include <string_view>

namespace kv {

// True for a file name that ends in "PAV" in any case.
bool IsPavFileName(std::string_view name);

// Converts FieldToken into the staging record by its PAV field index.
void StorePavField(int32_t index);
void StorePavFieldText(int32_t index, std::string_view text);

// Reads FileDialogPath into RoadSectionTable from slot 0 (the caller has
// emptied the table), a regular file of at most kRoadSectionFileMaxBytes.
// A line that holds what is no part of a line, or a number field that is
// not a number of its field, stops the load there (the file is noted read
// in part). The outcome is in DbErrorLevel and DbErrorText.
// applyFilters as for LoadRoadSectionFile. Returns 0.
int LoadPavFile(int applyFilters = kLoadWithoutFilters);

}  // namespace kv
