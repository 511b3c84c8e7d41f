// The samples database window: its columns, list, cell editor, commands,
// field export and print configuration over SampleTable (samples.h).
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "tables/samples.h"
#include "tablewindow/field_export.h"
#include "tablewindow/record_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The fields of a sample as the list numbers them; 4 is the blank column
// drawn last; the list keeps 20 widths and names.
inline constexpr int kSampleSet = 0, kSampleStart = 1, kSampleEnd = 2, kSampleLength = 3, kSampleBlank = 4;
inline constexpr int kSampleColumnsShown = 5;
inline constexpr int kSampleColumns = 20;

// The window's commands.
enum : int {
  kSamplLoadSet = 40065,
  kSamplSave = 40066,
  kSamplLoadAll = 40067,
  kSamplCut = 40068,
  kSamplCopy = 40069,
  kSamplPaste = 40070,
  kSamplMarkRecords = 40071,
  kSamplFind = 40072,
  kSamplGoto = 40073,
  kSamplUnmark = 40074,
  kSamplExport = 40075,
  kSamplImport = 40076,
  kSamplPrint = 40077,
  kSamplLoadConfig = 40078,
  kSamplSaveConfig = 40079,
  kSamplFollow = 40171,
};

// Where the list stands and what it marks.
extern int32_t SampleTopRow, SampleMarkedFrom, SampleMarkedTo, SampleAnchor;
extern int32_t& SampleFirstChar;  // the first character shown; the options file keeps it
extern int32_t SampleFollowed;  // the row the list last followed a record to (-1 none)
extern std::array<int32_t, kSampleColumns> SampleMarkedFields;
extern int32_t SampleMarkedFieldCount;
extern std::array<std::string, kSampleColumns> SampleColumnNames;
std::array<std::string, kSampleColumns> DefaultSampleColumnNames();
// The load filters of the window's next Load Set or Load All.
extern int32_t SampleFilterCount;
// The range of the last export, import or print.
extern int32_t SampleExportFirst, SampleExportLast;

RecordListWindow& SamplesList();
// A row drawn grey: with a set loaded, one that does not overlap the
// road-section record at SelectionEndRecord.
bool SampleRowGrey(int32_t record);

// The text of a field of a record ("" for fields 4 and above) and the
// storing of a typed text (increment added as the cell editor's step).
std::string FormatSampleField(int32_t record, int field);
void ParseSampleField(int field, int32_t record, const std::string& text, double increment);

// Clicks on the list: 1 when ignored (a sample is being marked).
int SamplesListLeftDown(int x, int y, bool shift, bool ctrl);
int SamplesListRightDown(WindowHandle window, int x, int y);
int EditSampleCell(WindowHandle owner, int32_t record, int column);

// The window's commands; false for an id it does not answer.
bool SamplesWindowCommand(int id);
int LoadSampleSetCommand();
int LoadAllSamplesCommand();
int SaveSamplesCommand();
int ToggleSampleFollow();
std::string SampleFollowText();

// The window's dialogs: the cell editor (ID_EDITSA), its hidden columns
// (ID_EDITSA_WID0), Find (ID_EDITSA_FIND) and the field parameters.
const DialogTemplate& EditsaTemplate();
const DialogTemplate& EditsaWid0Template();
const DialogTemplate& EditsaFindTemplate();
// Field export, import and print of the marked columns.
const DialogTemplate& ImpExpFieldsSaTemplate();
std::string SamplePrintTitleLine(const TableLineFormat& f);
std::string SamplePrintRow(int32_t record, int number, const TableLineFormat& f);
std::string SampleExportRow(int32_t record, const TableLineFormat& f);
int ExportSampleFields();
int ImportSampleFields();
int PrintSampleFields();


// The import's reading of delimited text into the given columns of records
// first..last (ImportDelimitedText), the checks' messages to showError.
int ImportSampleText(std::string_view data, int32_t first, int32_t last, const std::vector<int>& columns,
                     const TableLineFormat& f, const std::function<void(const std::string&)>& showError);

}  // namespace kv
