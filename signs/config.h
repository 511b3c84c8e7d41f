// The sign item configuration: the 1000 kinds of item the input panel
// offers, the 18 value lists that a record's attribute bytes index, the
// state of long items started and not yet ended, and its file (.c13).
//
// The file is blank-separated tokens after the keyword "optionssigns", no
// line breaks, a blank after every token. A text is one token with "*" for
// every character below "!" and a lone "*" when empty; on reading a token
// that begins with "*" is empty and in any other every "*" is a blank, and
// the text is cut to its capacity. Small values are written as value + 48.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kSignItems = 1000;
inline constexpr int kSignAttributes = 18;
inline constexpr int kSignValues = 20;  // names per value list

// The attributes in the order of the value lists (and of ItemDefaults).
enum SignAttribute : int {
  kAttrFgnColor, kAttrBckColor, kAttrTxtColor, kAttrWidth, kAttrHeight, kAttrMaterial, kAttrType,
  kAttrTypePost, kAttrNumbPosts, kAttrCondition, kAttrBase, kAttrReflectivity,
  kAttrOther1, kAttrOther2, kAttrOther3, kAttrOther4, kAttrOther5, kAttrOther6,
};
extern const std::array<const char*, kSignAttributes> SignAttributeNames;

// Capacities (characters) of the texts of an item and a value name.
inline constexpr size_t kItemNameChars = 20, kItemCodeChars = 20, kItemLegendChars = 150, kItemCommentChars = 10;
inline constexpr size_t kValueNameChars = 9;
inline constexpr size_t kPanelFolderChars = 100;

struct SignItem {
  std::string ItemName;  // empty: not programmed
  std::string ItemCode;
  std::string ItemLegend;
  std::string ItemComments;
  char ItemLong = 0;  // 'Y' long item, 'N' point item, 0 never programmed
  int32_t ItemCost = 0;
  std::array<uint8_t, kSignAttributes> ItemDefaults{};  // value indexes, attribute order
  uint8_t ItemStarted = 0;  // 1 while a long item is started and not ended
  int32_t ItemStartSet = 0, ItemStartImage = 0;
  double ItemStartLatitude = 0, ItemStartLongitude = 0;  // degrees
  double ItemStartMilepoint = 0;  // in memory only
  // Used while the item is entered; not kept in the file.
  int32_t ItemStartPointImage = 0;
  std::array<int32_t, 3> ItemCurveImages{};
  friend bool operator==(const SignItem&, const SignItem&) = default;
};
extern std::array<SignItem, kSignItems> SignItemTable;
extern std::array<std::array<std::string, kSignValues>, kSignAttributes> SignAttributeLists;

extern int32_t CurrentSignItem;
extern std::string SignConfigPath;   // the file read last
extern int32_t SignConfigPresent;    // 1 once a configuration was read or cleared
extern int32_t SignConfigLoaded;     // 1 once a file was read; Clear sets 0
extern int32_t SignSetupChanged;     // 1 when an item was programmed since the last save
// The two image folder texts of the image control panel (controls 1035 and
// 1034) that the configuration keeps.
extern std::array<std::string, 2> SignPanelFolderTexts;
// The file name that the options keep (in the data folder).
extern std::string& SignConfigFileName;

inline constexpr const char* kSignConfigKeyword = "optionssigns";

// A text as one token of the file, and a token back into a text of at most
// `chars` characters.
std::string SignConfigTextToken(std::string_view text);
std::string SignConfigTextFromToken(std::string_view token, size_t chars);

// The whole text of the file for the configuration in force.
std::string SignConfigFileText();

// Reads the file (nothing changes when it cannot be opened; another first
// word reads nothing but the name is kept and the load counted). Returns 0.
int LoadSignsConfig(const std::string& path);
// Writes the file and clears SignSetupChanged; when it cannot be written it
// says so, keeps the old file and SignSetupChanged, and returns 1.
int SaveSignsConfig(const std::string& path);
// Empties every item after asking (when a configuration is present); the
// value lists stay. Returns 1 when the user cancelled, else 0.
int ClearSignsConfig();

}  // namespace kv
