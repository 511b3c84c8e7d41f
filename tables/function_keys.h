// The event-key table: the events the crew keyed while driving (a key held
// over a stretch of a set), one "funkeys.NNN" file per set.
//
// A line of the file is "!" and ten fields, each followed by "!": set, key,
// start image, end image, length in inches, district, county, road,
// direction and mile. The program writes funkeys.NNN with CR LF line ends,
// the transfer files "funkeys.tmp" and "noiri.tmp" with LF only. The
// creation from the raw files writes the length as a real ("%lf"); the
// reader takes its integer part.
#pragma once

#include "platform/window.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// One event.
struct FunctionKeyDbRecord {
  int32_t set = 0;
  int32_t key = 0;         // 1..9
  int32_t startImage = 0;  // the image where the key went down
  int32_t endImage = 0;    // and where it came up
  int32_t length = 0;      // inches
  std::string road;        // at most kFunctionKeyRoadLength characters
  int8_t district = 0;
  int8_t county = 0;
  char direction = 'I';
  float mile = 0.0f;
};

inline constexpr int32_t kFunctionKeyDbCapacity = 19997;
inline constexpr size_t kFunctionKeyRoadLength = 24;

// The table, in file order (or the order of the last sort).
extern std::vector<FunctionKeyDbRecord> FunctionKeyDbTable;
// 1 while the table holds changes not saved.
extern int32_t FunctionKeyDbChanged;
// The load filters in force for the next load: the entries of the shared
// RecordFilterTable. Only Load All sets them, and only for its own loads.
extern int32_t FunctionKeyFilterCount;

// The columns of the list, in order; their numbers are the field numbers of
// marks, filters, find, sort, import, export and the print configuration.
enum FunctionKeyColumn : int {
  kFkSet = 0,
  kFkKey = 1,
  kFkStartImage = 2,
  kFkEndImage = 3,
  kFkLength = 4,
  kFkDescription = 5,
  kFkDistrict = 6,
  kFkCounty = 7,
  kFkRoad = 8,
  kFkDirection = 9,
  kFkMile = 10,
};
inline constexpr int kFunctionKeyColumns = 11;
inline constexpr int kFunctionKeyFieldSlots = 20;
extern std::array<std::string, kFunctionKeyFieldSlots> FunctionKeyFieldNames;
extern std::array<int32_t, kFunctionKeyFieldSlots> FunctionKeyColumnWidths;
// The names and widths every opening of the window starts with.
void ResetFunctionKeyColumns();

// The window and where its list stands.
extern WindowHandle FunctionKeyWindow;
extern int32_t FunctionKeyTopRow, FunctionKeyFirstChar;
extern int32_t FunctionKeyMarkedFrom, FunctionKeyMarkedTo, FunctionKeyAnchor;
extern std::array<int32_t, kFunctionKeyFieldSlots> FunctionKeyMarkedFields;  // in marking order
extern int32_t FunctionKeyMarkedFieldCount;
// 1 once the cell editor changed a width or a title (the .c15 file).
extern int32_t FunctionKeySetupChanged;

// "Use Filters ?" and the filters of a load: 0 to go on, -1 cancelled.
int AskFunctionKeyFilters(WindowHandle owner);

// "%s%d/funkeys.%03d" under SetPath.
std::string FunctionKeyFilePath(int32_t set);
// One line of the file, without its line end.
std::string FunctionKeyLine(const FunctionKeyDbRecord& r);

// Inserts the records of a file that pass the load filters after row
// insertAfter (at the top when the table is empty). DbErrorLevel and
// DbErrorText: 0 ok, 1 error (the records before the faulty line stay), 2
// the file cannot be opened. Returns DbErrorLevel.
int LoadFunctionKeyFile(int32_t insertAfter, const std::string& path);
// Writes records first..end-1 to a transfer file with LF line ends: 0
// written, else 1 with DbErrorText.
int WriteFunctionKeyRange(const std::string& path, int32_t first, int32_t end);
// Writes every record to the file of its set; a table that holds one set
// (FunctionKeyWindowSet above 0) also writes that set's file when no record
// of it is left. The changed flag is cleared only when every file was
// written; a failure is shown. 0 saved, 1 not.
int SaveFunctionKeyFiles(WindowHandle owner);
// Every set of the database appended in turn, with the load filters asked
// for first ("Use Filters ?"); the table's set becomes 0. Returns 1 when the
// user cancelled (nothing changed), else 0.
int LoadAllFunctionKeySets(WindowHandle owner);

// 1 when a record fails one of the load filters in force.
int FunctionKeyRecordFailsFilters(const FunctionKeyDbRecord& r);

// The text of a cell in the list (cut to width) and its plain form for the
// cell editor and the exports.
std::string FunctionKeyCellText(const FunctionKeyDbRecord& r, int column, int width);
std::string FunctionKeyFieldText(const FunctionKeyDbRecord& r, int column);
// The description of a key: its FunctionKeyTexts entry ("" outside 1..9).
std::string FunctionKeyDescription(int32_t key);
// Stores an edited text into a field: value plus increment for the
// numbers; the images only from a full time code ("hh:mm:ss:ff").
void ParseFunctionKeyField(FunctionKeyDbRecord& r, int column, const std::string& text, double increment);

}  // namespace kv
