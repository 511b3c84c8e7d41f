// Saying what a reader of a user's file refused or could not read.
//
// A reader that takes nothing from a file that is there (a folder, a pipe,
// a device or a link to one, a file past its bound, one that cannot be read,
// an empty one) says so with the file's name and why, once for the same
// fault of a file: a reader that runs again at every set change says it
// again only when the file has been read well since, or fails otherwise.
// A reader of blank-separated values finds the bytes that no file of its
// kind holds with FindTokenTextDamage and notes the file read in part
// (NoteReadInPart) at the line it stopped.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Why the last read of path took nothing, as LastReadRefusal says it
// ("it is a folder" ...; a folder that opened and could not be read is
// said so too, and a read that failed by the errno given, error, as that
// errno says: "there is no permission to read it" ...); "" when the file
// is not there or was read, or path names a folder with no file's name
// after it (a reader given no name).
std::string ReadRefusalReason(const std::string& path, int64_t maxBytes = kLargestUserFileBytes, int error = 0);
// Why a call on a file failed, from its errno: "the disk is full", "there
// is no permission to write there", "its folder is not there", "it is a
// folder" ...; "" for 0.
std::string FileErrorReason(int error);
// The reason said of a file that is there and holds nothing.
inline constexpr char kEmptyFileReason[] = "it is empty";
// The one key of a file however its name was spelled: the name found on
// disk ignoring case, made plain.
std::string RefusalKey(const std::string& path);
// "<path> cannot be read: <why>".
std::string RefusedFileText(const std::string& path, std::string_view why);
// True when why has not been said of path since its last good read (and
// takes it as said now): the caller then says it, in a box or the log.
bool FirstRefusal(const std::string& path, std::string_view why);
// A read of path went well: a later refusal of it is said again.
void ForgetRefusal(const std::string& path);
// Says RefusedFileText once (FirstRefusal) in the error log and the status
// lines, for a reader that shows no box.
void TellRefusedFile(const std::string& path, std::string_view why);

// Says a fault of path in a box, for a reader that shows boxes, once for
// the same fault (FirstRefusal): line 0, path was not read at all; a line
// (1 the first), path was read in part, its values from that line on left
// out, and it is noted so (NoteReadInPart).
void SayReadFaultInBox(const std::string& path, std::string_view why, int32_t line = 0);

// A reader of a file of fixed-size records says how its read went: not
// opened (opened false), a refusal is said as TellRefusedFile does; read,
// a last record cut short (bytes, what was read, no whole number of
// records) or a read that failed part way notes the file read in part;
// a good read is forgotten.
void TellRecordFileRead(const std::string& path, bool opened, int64_t bytes, size_t recordBytes, bool readError);

// Reads a configuration file of blank-separated values whole, for a reader
// that shows boxes: false when it is not there, or is refused, empty or
// holds what no such file holds (FindTokenTextDamage with longestToken),
// which is said once in a box (SayReadFaultInBox). What an earlier read of
// it noted is forgotten first. emptyRefused false: an empty file is read
// (as nothing).
bool ReadConfigValuesFile(const std::string& path, std::string& bytes, size_t longestToken = 1000,
                          bool emptyRefused = true);

// SayReadFaultInBox at the line of text where the value at (a view into
// text; empty: the end of text) lies.
void SayReadFaultAtValue(const std::string& path, std::string_view text, std::string_view at, std::string_view why);

// The reasons a reader of values notes a line with (after "line N ").
inline constexpr char kNotNumberValue[] = "holds a value that is not a number of its kind; the values from it on are not loaded";
inline constexpr char kCutShortValues[] = "ends before the last of its values; the values from it on are not loaded";
inline constexpr char kExtraValues[] = "holds more values than a file of its kind; those past the last are not loaded";

// What FindTokenTextDamage found: at, the start of the line that holds
// what no file of the kind holds (npos: nothing), and the reason to note
// it with.
struct TokenTextDamage {
  size_t at = std::string_view::npos;
  const char* reason = "";
  explicit operator bool() const { return at != std::string_view::npos; }
};
// The first line of blank-separated text that holds a byte-order mark, a
// NUL or other control byte, an end-of-file mark before the end (one after
// the last value is none), a carriage return without a line feed, more than
// longestLine bytes or a value of more than longestToken characters.
TokenTextDamage FindTokenTextDamage(std::string_view text, size_t longestLine, size_t longestToken = 1000);

}  // namespace kv
