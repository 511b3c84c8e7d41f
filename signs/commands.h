// The operations behind the signs window's commands: find a record by the
// last marked field, the load filters, Load All, removing the marked
// records, clearing their change state and sorting them by a field.
#pragma once

#include "signs/records.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

extern std::array<int32_t, 100> SignMarkedFields;
extern int32_t SignMarkedFieldCount;
// The texts of the last find.
extern std::string SignFindFrom, SignFindTo;

// Whether a record's field lies between the find texts (43-83 never).
bool SignFindMatches(const SignRecord& r, int field, const std::string& from, const std::string& to);
// A "MM/DD/YY" text as a day number (month x 30 + day + year x 365; a
// two-digit year above 95 is 19yy, else 20yy).
int64_t SignFindDateDays(const std::string& text);
// Marks the first record after SignMarkedFirst whose field matches the
// find texts. 0.
int FindSignRecord(int field);
// "Use Filters ?" and up to five field ranges: 0 go on, -1 cancelled.
int AskSignFilters();
// Every set of DatabaseSetTable loaded behind record 0 (asks to save and
// for the filters first). 0.
int LoadAllSigns();
void DeleteMarkedSigns();
void ClearMarkedSignsMode();
int CompareSignsByMarkedField(const SignRecord& a, const SignRecord& b);
int SortMarkedSignsAscending();
int SortMarkedSignsDescending();

}  // namespace kv
