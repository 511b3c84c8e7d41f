// The sections without valid roughness (No-IRI sections): the table's
// files, its loader and writer, the field texts and values of its columns,
// and the state of its window's list. Plain C++, no widgets; the window is
// tables/noiri_window.cpp.
//
// Files: "noiri.NNN" in each set folder, one "!set!key!start!end!length!"
// line per section ending with CR LF; the transfer file "noiri.tmp" in the
// data folder has the same lines (ending with LF when the window's cut and
// copy write it). A line of ten fields (an event-key line) gives its first
// five.
#pragma once

#include "platform/window.h"
#include "tables/services.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int32_t kNoIriCapacity = 19997;
// The columns of the width and title tables and of the print configuration;
// the list draws 0..6.
inline constexpr int kNoIriColumns = 20;
inline constexpr int kNoIriDrawnColumns = 7;
enum NoIriColumn {
  kNoIriColSet = 0,
  kNoIriColKey = 1,
  kNoIriColStart = 2,
  kNoIriColEnd = 3,
  kNoIriColLen = 4,
  kNoIriColDescription = 5,
  kNoIriColStartLat = 6,
};

std::string NoIriFilePath(int32_t set);
std::string NoIriTransferPath();
// One section's line without its line end.
std::string NoIriLine(const NoIriSection& s);

// Inserts the accepted lines of a file behind record insertAfter (at the
// top of an empty table), testing each against the first filterCount load
// filters. DbErrorLevel and DbErrorText: 0 ok, 1 error, 2 cannot open.
// Returns 0.
int LoadNoIriFile(int32_t insertAfter, const std::string& path, int32_t filterCount = 0);
// The same over bytes already read (the path names them in messages).
int LoadNoIriText(int32_t insertAfter, std::string_view bytes, const std::string& path, int32_t filterCount);
// Writes every set's file from the table, each started once; the set the
// table holds (NoIriLoadedSet) is written also when it has no section left.
int WriteNoIriFiles();
// WriteNoIriFiles, then its message; the changes count as saved only when
// every file was written.
int SaveNoIriDatabase(WindowHandle owner);
// Removes the file of every set of the database; the table stays.
int DeleteAllNoIriFiles();

// 1 when the section passes the first count load filters.
bool PassesNoIriFilters(const NoIriSection& s, int32_t count);

// The filters asked at the last Load All (they apply to that load only).
extern int32_t NoIriFilterCount;
// The one set the table holds after a set reload; 0 after a load of every
// set, and while nothing is loaded.
extern int32_t NoIriLoadedSet;

// The description of a key ("" for a key without one).
std::string NoIriKeyText(int32_t key);
// The text of a field for export, print and the cell editor.
std::string NoIriFieldText(const NoIriSection& s, int column);
// The grid's cell of a column, at most width characters.
std::string NoIriCellText(const NoIriSection& s, int column, int width);
// Stores an edited text into a record's field; increment is added (its
// integer part for sets, keys and images). An image edit recomputes Len
// from the image distances.
void ParseNoIriField(int column, int32_t record, const std::string& text, double increment);
// Whether a field lies between the find texts.
bool NoIriFieldMatches(const NoIriSection& s, int column, const std::string& from, const std::string& to);
// Two sections by a column, honouring SortDescending.
int CompareNoIriSections(const NoIriSection& a, const NoIriSection& b, int column);
// Sorts records from..to by the keys (columns), first key first, each
// later key within the runs equal on the earlier ones.
void SortNoIriRange(int32_t from, int32_t to, const std::vector<int>& keys, const std::vector<int32_t>& descending);

// The window's list: where it stands, its marked columns, widths, titles.
extern int32_t NoIriTopRow, NoIriFirstChar, NoIriMarkedFrom, NoIriMarkedTo, NoIriAnchor, NoIriSelected;
extern std::array<int32_t, kNoIriColumns> NoIriMarkedFields;
extern int32_t NoIriMarkedFieldCount;
extern std::array<int32_t, kNoIriColumns> NoIriColumnWidths;
extern std::array<std::string, kNoIriColumns> NoIriColumnNames;
extern int32_t NoIriSetupChanged;
extern int32_t NoIriPrintConfigLoaded;
// The export, import and print range (0-based).
extern int32_t NoIriRangeFirst, NoIriRangeLast;
void SetNoIriDefaultWidths();
// The severity keys' descriptions.
void FillNoIriSeverityTexts();

// The print configuration (.c16) as text.
std::string NoIriPrintConfigText();

}  // namespace kv
