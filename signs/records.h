// The inventory records: one SignRecord per roadside item found on the
// images, the table of the loaded set (SignTable) and the per-set
// inventory file "signinv.NNN" of "!"-delimited lines.
//
// A record is a plain struct of 512 bytes, its data block: clearing and
// copying a slot move exactly that block. Texts are 8-bit, NUL-padded
// fixed members. Dates are three bytes (month, day, year) whose year byte
// counts years since 1970 (39 is 2009), the one encoding of the list, the
// editors, record creation, filters and find.
#pragma once

#include "roaddb/record.h"
#include "shell/refused_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

struct SignRecord {
  int32_t Number = 0;  // record number; from the input panel, the item index 0..999
  std::array<char, 21> Name{};     // at most 20 characters
  std::array<char, 21> Code{};     // at most 20
  std::array<char, 151> Legend{};  // at most 150
  uint8_t FgnColor = 0, BckColor = 0, TxtColor = 0;  // value indexes
  uint8_t Width = 0, Height = 0;                     // whole inches
  uint8_t Material = 0, Type = 0, TypePost = 0, NumbPosts = 0, Condition = 0, Base = 0, Reflectivity = 0;
  std::array<uint8_t, 3> InstDate{};    // month, day, years since 1970
  std::array<uint8_t, 3> SurveyDate{};  // month, day, years since 1970
  uint8_t Other1 = 0, Other2 = 0, Other3 = 0, Other4 = 0, Other5 = 0, Other6 = 0;
  std::array<uint8_t, 6> reserved1{};
  std::array<char, 11> Comments{};  // at most 10
  int32_t PostHeight = 0, EdgeDist = 0, SignHeight = 0;  // inches
  int32_t Set = 0;
  int32_t StartImage = 0, EndImage = 0;  // equal for a point item
  float RefStart = 0;          // reference-post milepoint, miles
  int32_t RefStartOffset = 0;  // inches
  float RefEnd = 0;
  int32_t RefEndOffset = 0;
  int32_t Length = 0;  // inches along the road
  float PostSTart = 0, PostEnd = 0;  // milepoints, miles
  double LatitudeStart = 0, LongitudeStart = 0, LatitudeEnd = 0, LongitudeEnd = 0;  // radians
  float Altitude = 0;  // feet
  std::array<char, 8> MUTCD{};  // at most 7
  int32_t Barcode = 0;
  float Cost = 0, BackgndRA = 0, LegendRA = 0;
  std::array<uint8_t, 3> RaDate{};  // month, day, years since 1970
  int32_t Mode = 0;  // 0 unchanged, 1 new, 2 and 3 changed in the window or the editor
  std::array<char, 25> Road{};  // at most 24
  uint8_t Di = 0, Co = 0;
  char Dir = 0;
  std::array<uint8_t, 8> reserved2{};
  int32_t ID = 0;      // set x 100000 + sequence (digits "%03d%05d")
  int32_t PrevID = 0;  // ID of the record before it when a load inserted it as new
  int32_t Image3 = 0, Image4 = 0;  // images clicked for the start and the end
  int32_t StaCurveSightImg = 0, MidCurveSightImg = 0, EndCurveSightImg = 0;
  std::array<uint8_t, 84> reserved3{};
};
static_assert(sizeof(SignRecord) == 512, "a sign record is its 512-byte data block");

// A load stops at 9997 records; the input panel adds up to 9999.
inline constexpr int32_t kSignLoadLimit = 9997;
inline constexpr int32_t kSignInputLimit = 9999;
inline constexpr size_t kSignTableSlots = 10000;

extern std::array<SignRecord, kSignTableSlots> SignTable;
extern int32_t SignCount;
// The record each line of an inventory file is parsed into.
extern SignRecord StagingSignRecord;
// The filters of RecordFilterTable in force for a sign load (0..5); the
// entries hold sign field numbers.
extern int32_t SignFilterCount;

// Its texts are read and set with TextOf and SetTextMember (roaddb/record.h).

// Slot operations: zero the data block of slot i, copy slot from's block
// to slot to, and put the staging record into slot i.
void ClearSignRecord(int32_t i);
void CopySignRecord(int32_t from, int32_t to);
void StoreStagingSignRecord(int32_t i);

// The inventory file of a set: "<data>/<set>/signinv.<set, three digits>".
std::string SignFilePath(int32_t set);

// The road-section record whose set is the item's and whose image range
// holds the image, both ends included: the first in table order, -1 none.
int32_t FindRoadSectionOfImage(int32_t image, int32_t set);

// One line of the file for a record, CR LF included.
std::string SignFileLine(const SignRecord& r);
// Writes records from (0 when negative) up to to (at most SignCount);
// changedOnly 1 writes only those with Mode above 0. Reports through
// DbErrorLevel / DbErrorText; a failed save leaves the old file whole.
// Returns 0.
int SaveSignsFile(const std::string& path, int32_t from, int32_t to, int changedOnly);
// What a save of a sign inventory file says when it fails (SaveFaultText).
inline constexpr SaveFaultTexts kSignFileSaveTexts{"ERROR. Cant open sign/inv file %s. It is read-only.",
                                                  "ERROR. Cant open sign/inv file %s.",
                                                  "ERROR. Cant write sign/inv file %s."};

// Inserts the accepted records of a file behind record `after` (at 0 into
// an empty table); markNew 1 makes each inserted record new (Mode 1, a
// fresh ID, PrevID of the record before it). Reports through DbErrorLevel
// / DbErrorText, shows nothing; whatever was stored before a stop stays.
// Returns 0.
int LoadSignsFile(int32_t after, const std::string& path, int markNew);

// Stores FieldToken as file position n (0..66) into StagingSignRecord.
void ParseSignFileField(int n);
// Whether text is a value of file position n: any text in a text field, a
// float's number, a double's number or an integer as the writer writes one
// in a number field ("1.018e3", "10 18" or "abc" in an integer field is none).
bool SignFieldReadsBack(int n, std::string_view text);
// 0 when StagingSignRecord passes every filter in force, else 1.
int CheckSignRecordFilters();
// The same test on any record.
int SignRecordFailsFilters(const SignRecord& r);

// One more than the highest sequence (last five digits of "%8ld" of the
// ID) among the records of the table; 1 when there is none.
int32_t NextSignSequence();
// The sequence of one ID as NextSignSequence reads it.
int32_t SignIdSequence(int32_t id);

// Seam for the per-set sign mode: -1 follows the build switch, 0 or 1
// stands in for it (tests of the switched-on behaviour).
extern int32_t SignsPerSetModeOverride;
int SignsPerSetMode();

}  // namespace kv
