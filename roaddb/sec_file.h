// The road-section file (".sec"): one line per record, every field preceded
// and followed by "!". Three line lengths are written: 810 fields (full),
// 39 (blank records to the van) and 71 (populated records to the van); the
// reader accepts these and the lengths of older versions.
#pragma once

#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"

#include <cstdint>
#include <string>
#include <string_view>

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
// The same for a field's text as the line reader hands it on.
void StoreSecFieldText(int32_t index, std::string_view text);
// StoreSecFieldText, saying as well whether the text is what the writer
// writes in that file field, so that the value stored is the one the file
// holds and a save writes it back: an integer's form in an integer field,
// a number a float holds in a float field. Texts take anything; fields the
// reader passes over are not looked at.
bool TakeSecFieldText(int32_t index, std::string_view text);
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

// The file the last road-section load read (the road-section file or a
// PAV file) and the records it put into the table.
void NoteSecLoad(const std::string& path, int32_t loaded);
// What a box says after that load: DbErrorText, and when the load kept
// only part of the file, a line that names the file, where it stopped and
// how many records it loaded ("<path> was read only in part: line 5 cannot
// be read; the lines from it on are not loaded. 4 records loaded").
std::string SecLoadText();

// "ERROR. Cant open <path>" after a read of path that LoadDelimitedBuffer
// refused (bounded by kRoadSectionFileMaxBytes), with why when the file is
// there but is no regular file of such a size (": it is a folder", ...).
std::string SecCantOpenText(const std::string& path);

// How a line of a road-section file was read: whole, holding what is no
// part of a line (see ReadDelimitedLines), or with a field that does not
// hold the number its field must hold.
enum class SecLineRead { Whole, Damaged, NotNumber };
// The message of a line not read whole: kDamagedLineError or
// kNotNumberError ("" for a whole line).
const char* SecLineFault(SecLineRead how);
// A reader of the file at path stops at the line that ends just before
// buffer.pos: the file was read only in part, and that is said once.
inline void NoteSecLineUnread(const std::string& path, const DelimitedBuffer& buffer) {
  NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kUnreadableLine);
}

// The one pass over the lines of a file in the road-section framing (the
// road-section file, the PAV layout), with the one reader of table lines:
// take(index, text) takes each field into the staging record and says
// whether its text is a value of its field. For each line
// onLine(fieldCount, how) is called with the line in the staging record
// (of a line not read whole the staging record holds no value of it); it
// returns false to stop the pass. The staging record is cleared before each
// line. An empty first line is a line of no fields (-1), the
// rest read on when onLine takes it. Returns false when
// the pass stopped on a read error (DbErrorLevel 1, "ERROR reading data in
// file <path>").
template <class Take, class OnLine>
bool ReadRoadSectionLines(DelimitedBuffer& buffer, const std::string& path, Take&& take, OnLine&& onLine) {
  buffer.pos = 0;
  ClearStagingRecord();
  if (!buffer.data.empty() && (buffer.data[0] == '\r' || buffer.data[0] == '\n')) {
    buffer.pos = 1;
    if (!onLine(int32_t(-1), SecLineRead::Whole)) return true;
    ClearStagingRecord();
  }
  bool numbers = true;
  const int end = ReadDelimitedLines(
      buffer, '!',
      [&](int index, std::string_view text) {
        if (!take(int32_t(index), text)) numbers = false;
      },
      [&](int count, bool) {
        const SecLineRead how = DelimitedLineDamaged ? SecLineRead::Damaged
                                : numbers            ? SecLineRead::Whole
                                                     : SecLineRead::NotNumber;
        // A line not read whole leaves nothing of it in the record.
        if (how != SecLineRead::Whole) ClearStagingRecord();
        const bool more = onLine(int32_t(count), how);
        ClearStagingRecord();
        numbers = true;
        return more;
      });
  if (end == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = "ERROR reading data in file " + path;
    return false;
  }
  return true;
}

// The lines of a road-section file.
template <class OnLine>
bool ReadSecLines(DelimitedBuffer& buffer, const std::string& path, OnLine&& onLine) {
  return ReadRoadSectionLines(
      buffer, path, [](int32_t index, std::string_view text) { return TakeSecFieldText(index, text); }, onLine);
}

// The database file as this program last loaded it into an empty table or
// saved the table to it: a save over a file that another run saved since
// then must not pass unseen. NoteDatabaseFileState takes the file's state
// now (a load into an empty table takes it itself);
// DatabaseFileChangedSinceLoaded is true when path is that file and it is
// no longer the file that was loaded or saved.
void NoteDatabaseFileState(const std::string& path);
bool DatabaseFileChangedSinceLoaded(const std::string& path);

}  // namespace kv
