// Record filters: up to five field filters (field number, From text, To
// text) that a road-section load keeps records by. A record passes when
// every filter in force passes (AND).
#pragma once

#include "platform/dialog.h"
#include "roaddb/record.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kMaxRecordFilters = 5;
inline constexpr size_t kFilterTextCapacity = 50;  // at most 49 characters

// The one filter storage of the program; the filter set-ups of the table
// windows share its arrays, each with a count of its own.
struct RecordFilterArrays {
  std::array<int32_t, kMaxRecordFilters> fields{};
  std::array<std::string, kMaxRecordFilters> from;
  std::array<std::string, kMaxRecordFilters> to;
};
extern RecordFilterArrays RecordFilterTable;
extern int32_t RecordFilterCount;   // road-section filters in force, 0..5
extern int32_t RecordFiltersUsed;   // 1 once the last AskRecordFilters added a filter
extern int32_t DecimalFilterOn;     // 1: the decimal window applies to fields 11..14
extern double DecimalFilterFrom, DecimalFilterTo;
extern int32_t FilterAcceptCount, FilterRejectCount;
extern std::array<int32_t, 1000> TextFieldFlags;  // 1 for fields filtered by one value
extern int32_t ChosenField;  // picked in ID_LIST_FIELDS_RS, -1 for none

// Field chooser ID_LIST_FIELDS_RS: the captions of fields 0..782, the list
// index being the field number.
const DialogTemplate& ListFieldsRsTemplate();
bool ListFieldsRsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// OK, a double click and Cancel of a field-list dialog (its list is
// control 1263): ChosenField is the chosen row, -1 after Cancel.
bool FieldListCommand(Dialog& dlg, int id, int code);

// The filter set-up before a load: 0 to go on with the load, -1 when the
// user cancelled (the caller then does not load).
int AskRecordFilters();

// 0 when StagingRoadSectionRecord passes every filter in force, 1 when it
// fails one; counts the record in FilterAcceptCount or FilterRejectCount.
int StagingRecordFailsFilters();
// The same test on any record, without counting; combined values are taken
// from that record.
int RecordFailsFilters(const RoadSectionRecord& record);

// MM/DD/YYYY (and with dateOnly 0 " hh:mm"): 0 valid, 1 not.
int ValidateDateText(std::string_view text, int dateOnly);
// hh:mm:ss:ff with hours 0..99: 0 valid, 1 not.
int ValidateFilterTimeCode(std::string_view text);

}  // namespace kv
