// The road-section file (".sec"): one line per record, every field preceded
// and followed by "!". Three line lengths are written: 810 fields (full),
// 39 (blank records to the van) and 71 (populated records to the van); the
// reader accepts these and the lengths of older versions.
#pragma once

#include "roaddb/record.h"

#include <cstdint>
#include <string>

namespace kv {

// Line layouts of FormatSecRecord and WriteRoadSectionFile.
enum SecMode : int {
  kSecFull = 0,           // 810 fields
  kSecBlankToVan = 1,     // 39 fields; "+" and "-" are removed from the comments
  kSecPopulatedToVan = 2, // 71 fields
};

// Whether a loader applies the record filters. Filters apply to the load
// they were set up for (the open command and the start-up load pass
// kLoadWithFilters right after AskRecordFilters); pastes, imports, split
// pieces and other loads pass kLoadWithoutFilters and keep every record.
enum : int { kLoadWithoutFilters = 0, kLoadWithFilters = 1 };

extern RoadSectionRecord StagingRoadSectionRecord;  // the record a file line is read into
extern std::string SecLine;         // the line built by FormatSecRecord, ending in "\n"
extern std::string FileDialogPath;  // the file LoadRoadSectionFile reads (set by the caller)
extern std::string PieceFromText, PieceToText;  // "From" and "To" of the piece form
extern int32_t PieceLengthFeet;  // piece-form length of a record without a set

// The largest road-section file a load reads: a full table of the longest
// lines the writer makes (810 fields, a full line of real data some 2000 to
// 8000 bytes), twice over; a file past it is no road-section file.
inline constexpr int64_t kRoadSectionFileMaxBytes = int64_t(RoadSectionCapacity) * 16384;

// The field counts a road-section line may have.
bool IsAcceptedSecFieldCount(int32_t fields);

// Converts FieldToken into the member of the staging record that the file
// field index denotes; indexes below 0 or above 794 are ignored.
void StoreSecField(int32_t index);
void ClearStagingRecord();
void CommitStagingRecord(int32_t slot);
void CopyRoadSectionRecord(int32_t from, int32_t to);

// Builds the line of RoadSectionTable[record] in SecLine. With pieceForm 1
// (split pieces) the later arguments replace the record's number (when
// renumber is non-zero), "From", "To", posts, length and images. Returns 0.
int FormatSecRecord(int32_t record, int mode, int pieceForm = 0, int32_t startImage = 0,
                    int32_t endImage = 0, double lengthFeet = 0, int renumber = 0,
                    int32_t pieceNumber = 0, double fromRefPost = 0, double toRefPost = 0,
                    double fromDistPost = 0, double toDistPost = 0);

// Writes records first .. end-1 in the mode. Nothing at all when no record
// is loaded. The old file is replaced only when the new one was written
// whole. Outcome in DbErrorLevel / DbErrorText. Returns 0.
int WriteRoadSectionFile(const std::string& path, int32_t first, int32_t end, int mode);

// Inserts the records of FileDialogPath after the table index position (at
// index 0 when the table is empty). applyFilters is kLoadWithFilters only
// for the load the filters were set up for. Returns 1 when the file cannot
// be opened (DbErrorLevel 2), else 0 with DbErrorLevel 0 or 1.
int LoadRoadSectionFile(int32_t position, int applyFilters = kLoadWithoutFilters);

// The database file as this program last loaded it into an empty table or
// saved the table to it: a save over a file that another run saved since
// then must not pass unseen. NoteDatabaseFileState takes the file's state
// now (a load into an empty table takes it itself);
// DatabaseFileChangedSinceLoaded is true when path is that file and it is
// no longer the file that was loaded or saved.
void NoteDatabaseFileState(const std::string& path);
bool DatabaseFileChangedSinceLoaded(const std::string& path);

}  // namespace kv
