// Export, import and printing of the marked fields of a range of sign
// records as delimited text, and the sign print configuration ".cf4".
// The file steps and the parameters dialog are the table window's; what
// a line of sign fields holds is here:
// - an export line joins the fields' texts (FormatSignField) and, with
//   the UTM option on and LatitudeStart and LongitudeStart (38, 39) both
//   marked, adds northing, easting, zone and band right after field 39
//   (after field 41 for the end position 40, 41); no line numbers;
// - a print line fits each text to its field's width (RoadFieldColumnWidth)
//   and may start with a line number, and ends in a carriage return alone
//   whatever the line-end options, since the printing counts and reads
//   lines by it; the title line stops adding captions once it is longer
//   than 170 characters;
// - an import stores each text through ParseSignField.
#pragma once

#include "platform/window.h"
#include "signs/records.h"
#include "tablewindow/field_export.h"
#include "tablewindow/print_config.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The range of the last export, import or print (0-based); a last of 0
// becomes the table's last record when the parameters dialog opens.
extern int32_t SignTransferFirst, SignTransferLast;
// 1 after a print configuration was read (or refused).
extern int32_t SignsPrintConfigLoaded;

// The dialog ID_IMP_EXP_FIELDS_SI with its UTM box 1301.
const TableFieldParameters& SignFieldParameters();
const DialogTemplate& ImpExpFieldsSiTemplate();
// Runs it: kIdOk or kIdCancel. The UTM box sets SignOptions'.
int RunSignFieldParameters(WindowHandle owner);

// The width a print gives a field: the list's for 0-42, the road-section
// list's for 43-64 (43-62 its first 20, 63 and 64 its 34th and 35th), 8
// for the others.
int RoadFieldColumnWidth(int field);

// One record's line of an export, its line end included.
std::string SignExportLine(const SignRecord& r, const TableLineFormat& f, bool utm);
// The print's column-title line and a record's print line (number 1 for
// the first of the range), line end included.
std::string SignPrintTitleLine(const TableLineFormat& f);
std::string SignPrintLine(const SignRecord& r, int number, const TableLineFormat& f);
// Reads delimited text into the marked fields of records first..last.
// 0 read (also after a stop), 1 refused; messages to showError.
int ImportSignText(std::string_view data, int32_t first, int32_t last, const TableLineFormat& f,
                   const std::function<void(const std::string&)>& showError);

// The commands: 0 done or nothing to do, 1 cancelled or not written.
int ExportSignFields();
int ImportSignFields();
int WriteSignFieldsForPrint(const std::string& path);
// Print Fields (40041): "No Fields Marked", or the parameters, a print file of its own beside
// "export.tmp" in the program folder (PrintThroughScratchFile), then the page layout and the printer.
int PrintSignFields();
// Export Fields (40025) and Import Fields (40026): "No Fields Marked", or
// the parameters (Cancel goes on with the options as they were), then the
// export or import; an import marks the table changed.
int SignsExportCommand();
int SignsImportCommand();

// The configuration's description and its text as it stands.
TablePrintConfig SignsPrintConfig();
std::string SignsPrintConfigText();

}  // namespace kv
