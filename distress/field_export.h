// The marked columns of a range of distress records, each joined with the
// road section that holds it, written to a delimited text file, printed,
// or filled from a delimited text file; the parameters dialog
// ID_IMP_EXP_FIELDS_DI that the three commands share: the distress
// instance of the table window's field export (tablewindow/field_export.h).
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "tablewindow/field_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The range chosen in the parameters dialog (0-based, first <= last) and
// whether the dialog serves the detailed distress file (the range then
// counts road-section records).
extern int32_t DetailRangeFirst;
extern int32_t DetailRangeLast;
extern int32_t DetailedFileMode;

// The line format of FieldExportOptions.
using DistressLineFormat = TableLineFormat;
inline DistressLineFormat CurrentDistressLineFormat() { return CurrentTableLineFormat(); }

// The road section of a record: the first road-section record of its set
// whose images (start to end, inclusive) hold its reference image
// (StartImDis, or StartImage when that is 0); -1 none.
int32_t DistressRoadSection(int32_t record);

// One export row of a record with its line end ("\r\n" for a line feed).
std::string DistressExportRow(int32_t record, const DistressLineFormat& f);
// The print file's column-title line and one row (rowNumber from 1),
// ending in a carriage return alone.
std::string DistressPrintTitleLine(const DistressLineFormat& f);
std::string DistressPrintRow(int32_t record, int rowNumber, const DistressLineFormat& f);

// Fills the marked columns of records first.. from delimited text; the
// checks' messages have the caption "Error". 0 read, 1 refused.
int ImportDistressText(std::string_view data, int32_t first, int32_t last, const DistressLineFormat& f);

// The commands (40059 export, 40060 import, 40061 print).
int ExportDistressFields();
int PrintDistressFields(const std::string& path);
int ImportDistressFields();
int ExportDistressCommand();
int ImportDistressCommand();
int PrintDistressCommand();

// The window's menu items of these commands and of the print
// configuration; DistressFieldCommand runs one (false for another id).
inline constexpr int kDistrExportFields = 40059, kDistrImportFields = 40060, kDistrPrintFields = 40061,
                     kDistrLoadPrintConfig = 40062, kDistrSavePrintConfig = 40063;
bool DistressFieldCommand(int id);

const DialogTemplate& ImpExpFieldsDiTemplate();  // ID_IMP_EXP_FIELDS_DI
// Runs the dialog (the range limited to the table afterwards, also after
// Cancel).
int RunDistressFieldParameters(WindowHandle owner);

}  // namespace kv
