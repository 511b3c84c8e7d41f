// The two ways the selected lines of the Sensor Severity window leave it:
// a printed report of the marked columns with the road-section fields marked
// in the main list and the analysis totals (a print file of its own beside
// "export.tmp" in the data folder), and the transfer of the lines to the
// No-IRI table ("noiri.tmp").
// The bytes of both files are built here in plain C++; the window only
// calls the two commands.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

// The text of a marked column for one line, before it is fitted to the
// column's width: "%d" set, time codes, "%.3f" milepoints, the length in
// feet or metres, the class values with the window's precision (12 blanks
// for 0), empty for the blank column and numbers naming no column.
std::string FormatSeverityCell(int column, int32_t line);
// The road-section record that holds a line (its set, its start image
// within the record's images), or -1 when none does.
int32_t SeverityLineRecord(int32_t line);

// ID_IMP_EXP_FIELDS run over the lines of the window: the range is the
// selection when it holds three lines or more, else the last range used.
bool SeverityRangeDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Writes the report of the export range to path; its column header goes to
// PrintColumnTitles. 0 written, 1 not (a reversed range or a file that
// cannot be created).
int SaveSeverityReport(const std::string& path);
// The Print command of the window (40163). Returns 0.
int PrintSeverityLines(WindowHandle owner);

// The No-IRI key of the analysed variable: 51 IRI, 52 rut, 53 texture,
// 54 faulting (the first channel flag set), 50 with none.
int32_t SeverityNoIriKey();
// One "noiri.tmp" record of a line: "!set!key!start!end!length!" CR LF.
std::string NoIriTempRecord(int32_t line, int32_t key);
// Writes the selected lines to "noiri.tmp" in the data folder. 0 written;
// 1 when the file cannot be created (after the error message).
int WriteNoIriTemp();
// The transfer command of the window (40235): the file, then the No-IRI
// table takes its records. Returns 0.
int SendSeverityLinesToNoIri();

}  // namespace kv
