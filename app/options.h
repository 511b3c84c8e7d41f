// The options file "option32.dat": almost every setting of the program, kept
// between runs, and the format of the database and batch configurations.
//
// The file is one line: the token "optionstatusXP", one blank, then 4555
// values in a fixed order, each followed by one blank. Files of the older
// format begin with "optionstatus" and end after value 4021.
#pragma once

#include "shell/hooks.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kOptionValueCount = 4555;
inline constexpr int kOlderOptionValueCount = 4021;
inline constexpr const char* kOptionsFileName = "option32.dat";
inline constexpr const char* kOptionsToken = "optionstatusXP";
inline constexpr const char* kOlderOptionsToken = "optionstatus";
// The largest options file a load reads: far above what the writer writes
// with every text at its capacity.
inline constexpr int64_t kOptionsFileMaxBytes = int64_t(4) << 20;
// Why the last LoadOptions could not read a file that is there ("it is a
// folder", "it is empty" ...); empty when it read one, or found none.
extern std::string OptionsReadProblem;

enum class OptionForm { Int, Real, Text, Word };

// The ordered list of values: each knows its form, how to give its setting
// the initial value, how to write it and how to read it back.
class OptionTable {
 public:
  struct Entry {
    OptionForm form;
    std::function<void()> init;
    std::function<std::string()> write;
    // False when the token is not of the value's form; the setting is then unchanged.
    std::function<bool(std::string_view)> read;
  };

  // Each call adds the next value; `value` is its number in the file and
  // must follow the previous one.
  void Int(int value, int32_t& setting, int32_t initial);
  void Real(int value, double& setting, double initial);
  // A text of at most capacity-1 characters; blanks are written as "*".
  void Text(int value, std::string& setting, size_t capacity, std::string initial);
  // The database name: read into RoadSectionDbName, written as the file the
  // table came from (a filtered table's "*" never reaches the file).
  void DatabaseName(int value, size_t capacity);
  // A word, written unchanged; an empty word is written as "*".
  void Word(int value, std::string& setting, size_t capacity, std::string initial);
  // Written as 0, read and discarded.
  void Reserved(int value);
  // A list column width, written as the width plus 48.
  void ColumnWidth(int value, uint8_t& setting);
  // An integer written as the setting plus offset and read back minus it.
  void OffsetInt(int value, int32_t& setting, int32_t offset, int32_t initial);

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void Add(int value, Entry e);
  std::vector<Entry> entries_;
};

// Fills the table with every value of the file, in order.
void DescribeOptionValues(OptionTable& t);
// The one table of the program.
const OptionTable& OptionValues();

// Gives every setting of the options file its initial value.
void InitOptionSettings();

// The token text of one value as the file holds it (without the blank).
std::string OptionTextToken(std::string_view text);
std::string OptionWordToken(std::string_view word);

// Writes the options to the file the path names, or to "option32.dat" in
// the program folder when it is empty. The file is written through a
// temporary beside it; 0 when the whole file was written, 1 when not (the
// old file is then left as it was).
namespace app { int SaveOptions(const std::string& path); }  // through the program hooks: shell/hooks.h

// Reads the options from the file the path names, or from "option32.dat" in
// the program folder when it is empty. With keepPaths 1 the data folder,
// the database name and the spare path text stay as they are. 0 when a file
// of either format was read, 1 when the file cannot be opened or is not an
// options file.
namespace app { int LoadOptions(const std::string& path, int keepPaths); }  // through the program hooks: shell/hooks.h

// What reading a value does beyond storing it (`read` is false when the
// value could not be read); the rules of the values that need more than a
// plain store.
void ApplyOptionReadRule(int value, bool read);
// What happens before a value is read.
void ApplyOptionBeforeRead(int value);
// The fixes that follow reading a whole file, of either format.
void ApplyOptionFixesAfterReading();

}  // namespace kv
