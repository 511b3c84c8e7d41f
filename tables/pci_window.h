// The "PCI/PCR Deduct Pnts" window (class PcicaWClass): the table window
// over the PCI deduct-point table. Opening it loads the table from the
// table file; closing it empties the table, so the distress analysis finds
// deduct points exactly while it is open.
#pragma once

#include "platform/window.h"
#include "tables/services.h"
#include "tablewindow/field_export.h"
#include "tablewindow/record_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kPciColumns = 20;   // columns of the settings; 0..5 are shown
inline constexpr int kPciShownColumns = 6;

// The menu and command ids of the window.
inline constexpr int kPciOpen = 40080, kPciSave = 40081, kPciCut = 40082, kPciCopy = 40083, kPciPaste = 40084,
                     kPciMarkRecords = 40085, kPciGoto = 40086, kPciUnmark = 40087, kPciExportFields = 40088,
                     kPciImportFields = 40089, kPciPrintFields = 40090, kPciLoadPrintConfig = 40091,
                     kPciSavePrintConfig = 40092;

// --- The window's state.
extern WindowHandle PciTablesWindow;
extern int32_t PciFirstShown, PciFirstChar, PciMarkedFrom, PciMarkedTo, PciAnchor;
extern std::array<int32_t, kPciColumns> PciMarkedFields;
extern int32_t PciMarkedFieldCount;
extern std::array<std::string, kPciColumns> PciFieldNames;
extern int32_t PciExportFirst, PciExportLast;

// The cell text of a row (cut to width) and the field text of export,
// print and cell editing; the parse of an edited field, the k-th record of
// a series getting increment k x step.
std::string PciCellText(const PciDeductRecord& r, int column, int width);
std::string PciFieldText(const PciDeductRecord& r, int column);
void ParsePciField(PciDeductRecord& r, int column, const std::string& text, double increment);

RecordListWindow& PciList();
// Runs a command of the window; false for an id it does not know.
bool PciWindowCommand(int id);
// The right click: the cell dialog over the cell under the mouse.
int EditPciCell(WindowHandle window, int x, int y);
// The print file of the marked fields of the export range.
int WritePciPrintFile(const std::string& path);
// The export rows of the range, as the export writes them.
std::string PciExportRow(int32_t record);
// The .cf8 file's text.
std::string PciPrintConfigText();

void RedrawPciTablesWindow();

// The import's reading of delimited text into the given columns of records
// first..last (ImportDelimitedText), the checks' messages to showError.
int ImportPciText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                  const TableLineFormat& f, const std::function<void(const std::string&)>& showError);

}  // namespace kv
