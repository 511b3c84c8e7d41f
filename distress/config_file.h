// The distress configuration file (".c11") as a table of file items.
//
// The file is one line of blank-separated tokens: the keyword, then the
// items below in order, each a count of values of one form, every value
// followed by one blank. Texts are one token: every character of code 1 to
// 32 written as "*", a lone "*" when empty; reading turns "*" back into
// blanks. Yes/no rules are written as their character codes ("89", "78").
// The older layout ("optionsdistr") differs only in listing 20 columns of
// the distress list instead of 22; the list columns are written from the
// list's settings and skipped when read.
#pragma once

#include "distress/services.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kDistressConfigKeyword = "optionsdistr22";
inline constexpr const char* kOlderDistressConfigKeyword = "optionsdistr";
inline constexpr int kOlderDistressConfigColumns = 20;

// What a configuration file holds apart from the list columns. A file is
// read into such a copy and the copy taken only when the whole file read.
struct DistressConfiguration {
  std::array<std::string, kDistressTypes> names;
  DistressRuleTable rules;
  struct SlotOpen {
    int32_t image = 0, skipImage = 0;
    float latitude = 0.0f, longitude = 0.0f;
  };
  std::array<SlotOpen, kDistressSlots> slots{};
  int32_t sampleStartImage = 0, sampleSet = 0, stopAtDistance = 0;
  std::array<int32_t, 50> crackClass{};
};
DistressConfiguration CurrentDistressConfiguration();
// Takes a configuration into the program: names, rules, slot open values,
// sample values and crack classification settings; every slot becomes free
// and unplaced.
void TakeDistressConfiguration(const DistressConfiguration& c);

enum class DistressConfigForm { Text, Char, Int, Real };

struct DistressConfigItem {
  const char* what;  // for messages and tests
  int count;
  DistressConfigForm form;
  std::function<std::string(int)> write;              // value i as its token
  std::function<bool(int, std::string_view)> read;    // false: not a token of the form
};
// The items after the keyword, bound to c, for a layout with `columns` list
// columns (22, or 20 for the older layout).
std::vector<DistressConfigItem> DistressConfigItems(DistressConfiguration& c, int columns);

// A text as one token of the file, and back (cut to capacity-1 characters).
std::string DistressConfigTextToken(std::string_view text);
std::string DistressConfigTextFromToken(std::string_view token, size_t capacity);

// The whole file text of a configuration and the current list columns.
std::string DistressConfigFileText(DistressConfiguration& c);

}  // namespace kv
