// The sign item configuration and its file (.c13).
#include "signs/config.h"

#include "signs/services.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/settings.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"

#include <vector>

namespace kv {

// Holds the sign item configuration in global tables and turns it into a stream of tokens and
// back. VisitConfig lays down the order of the values once, and Writer and Reader plug into it, so
// saving and loading follow the same layout. Loading checks the keyword, then fills the tables in
// place until the end or the first fault. Saving builds the whole text first and replaces the file
// on commit. A load that gets its file's text, and a confirmed clear, rebuild the input panel.
const std::array<const char*, kSignAttributes> SignAttributeNames = {
    "FgnColor", "BckColor", "TxtColor", "Width",  "Height", "Material", "Type",   "TypePost", "NumbPosts",
    "Condition", "Base",    "Reflectivity", "Other1", "Other2", "Other3", "Other4", "Other5",   "Other6"};

std::array<SignItem, kSignItems> SignItemTable;
std::array<std::array<std::string, kSignValues>, kSignAttributes> SignAttributeLists;
int32_t CurrentSignItem = 0;
std::string SignConfigPath;
int32_t SignConfigPresent = 0;
int32_t SignConfigLoaded = 0;
int32_t SignSetupChanged = 0;
std::array<std::string, 2> SignPanelFolderTexts;
// An alias, not a copy: assigning to it changes the stored option itself.
std::string& SignConfigFileName = RoadDbOptions.lastSignItemConfigurationFile;

// An empty text still needs a token, as two blanks in a row would split into nothing and shift
// every later value by one. "Stop Sign" becomes "Stop*Sign".
std::string SignConfigTextToken(std::string_view text) {
  if (text.empty()) return "*";
  std::string s(text);
  for (char& ch : s)
    if (uint8_t(ch) < uint8_t('!')) ch = '*';
  return s;
}

// The trip back is not exact: a real "*" inside a text returns as a blank, and a text that began
// with a blank returns empty.
std::string SignConfigTextFromToken(std::string_view token, size_t chars) {
  if (token.empty() || token.front() == '*') return {};
  std::string s(token.substr(0, chars));
  for (char& ch : s)
    if (ch == '*') ch = ' ';
  return s;
}

namespace {

// The defaults of step 7 of the file, by attribute: not the list order.
constexpr std::array<int, kSignAttributes> kDefaultsFileOrder = {
    kAttrFgnColor, kAttrBckColor, kAttrTxtColor, kAttrWidth,  kAttrHeight, kAttrMaterial,
    kAttrType,     kAttrCondition, kAttrBase,    kAttrReflectivity, kAttrTypePost, kAttrNumbPosts,
    kAttrOther1,   kAttrOther2,   kAttrOther3,  kAttrOther4, kAttrOther5, kAttrOther6};

// Walks the file's values in their order after the keyword; the writer and
// the reader are the two kinds of Io.
template <class Io>
void VisitConfig(Io& io) {
  // The order and number of these calls are the file format; a change makes existing files
  // unreadable from that point on. Values are stored by column, all names and then all codes,
  // which comes to 29663 tokens after the keyword.
  auto& items = SignItemTable;
  for (SignItem& it : items) io.Text(it.ItemName, kItemNameChars);
  for (SignItem& it : items) io.Text(it.ItemCode, kItemCodeChars);
  for (SignItem& it : items) io.CharCode(it.ItemLong);
  for (SignItem& it : items) io.Int(it.ItemCost, false);
  for (auto& list : SignAttributeLists)
    for (std::string& name : list) io.Text(name, kValueNameChars);
  // The loop variable is the attribute itself, so the file has its own order while ItemDefaults
  // keeps that of the enum.
  for (int a : kDefaultsFileOrder)
    for (SignItem& it : items) io.Small(it.ItemDefaults[size_t(a)]);
  for (SignItem& it : items) io.Small(it.ItemStarted);
  for (SignItem& it : items) io.Int(it.ItemStartImage, true);
  // These 301 tokens carry no data but hold their places, so the values behind them are found at
  // the right position.
  for (int i = 0; i < 100; ++i) io.Reserved("*");
  for (int i = 0; i < 201; ++i) io.Reserved("0");
  for (SignItem& it : items) io.Text(it.ItemLegend, kItemLegendChars);
  for (SignItem& it : items) io.Text(it.ItemComments, kItemCommentChars);
  for (std::string& folder : SignPanelFolderTexts) io.Text(folder, kPanelFolderChars);
  for (SignItem& it : items) io.Real(it.ItemStartLatitude);
  for (SignItem& it : items) io.Real(it.ItemStartLongitude);
  for (SignItem& it : items) io.Int(it.ItemStartSet, true);
}

// Does no checking and ignores the capacities: texts are cut to size when read, not when written.
struct Writer {
  std::string out;
  void Token(std::string_view t) {
    out += t;
    out += ' ';
  }
  void Text(std::string& s, size_t) { Token(SignConfigTextToken(s)); }
  // Written as a number, so 'N' becomes 78 and the never programmed 0 remains a visible token.
  void CharCode(char& c) { Token(Format("%d", int(c))); }
  void Int(int32_t& v, bool) { Token(Format("%d", v)); }
  void Small(uint8_t& v) { Token(Format("%d", int(v) + 48)); }
  // Six decimals are kept, so a start position read back can differ slightly from the one in
  // memory.
  void Real(double& v) { Token(Format("%f", v)); }
  void Reserved(const char* t) { Token(t); }
};

// Values past the end of a cut-short file keep what they were, and so do
// those from a value that is not of its form on: the reader stops there
// and says where (fault, an offset in the text, and why).
struct Reader {
  // The tokens are views into the file's text, so both the vector and that text must outlive the
  // reader.
  const std::vector<std::string_view>& tokens;
  size_t next = 1;
  // Null while reading goes well. Once set, Take refuses every later call, so the first fault is
  // the one reported and the remaining values stay untouched.
  const char* fault = nullptr;
  std::string_view at;
  bool Take(std::string_view& t) {
    if (fault) return false;
    if (next >= tokens.size()) {
      fault = kCutShortValues;
      return false;
    }
    t = tokens[next++];
    return true;
  }
  // A number token of the form its writer writes, else the stop.
  bool Number(std::string_view& t, bool real = false) {
    if (!Take(t)) return false;
    if (real ? IsRealField(t) : IsIntegerField(t)) return true;
    fault = kNotNumberValue;
    at = t;
    return false;
  }
  void Text(std::string& s, size_t chars) {
    std::string_view t;
    if (Take(t)) s = SignConfigTextFromToken(t, chars);
  }
  void CharCode(char& c) {
    std::string_view t;
    if (Number(t)) c = char(uint8_t(ParseInt32(t) & 0xFF));
  }
  void Int(int32_t& v, bool notNegative) {
    std::string_view t;
    if (!Number(t)) return;
    v = ParseInt32(t);
    if (notNegative && v < 0) v = 0;
  }
  // Undoes the offset of 48: "51" gives 3, and anything below 48 gives 0. Above that only the low
  // byte is kept, so 304 gives 0 as well.
  void Small(uint8_t& v) {
    std::string_view t;
    if (!Number(t)) return;
    int32_t n = ParseInt32(t);
    if (n < 48) n = 48;
    v = uint8_t((n - 48) & 0xFF);
  }
  void Real(double& v) {
    std::string_view t;
    if (Number(t, true)) v = ParseDouble(t);
  }
  void Reserved(const char*) {
    std::string_view t;
    Take(t);
  }
};

}  // namespace

std::string SignConfigFileText() {
  Writer w;
  w.out.reserve(size_t(1) << 17);
  w.Token(kSignConfigKeyword);
  VisitConfig(w);
  return w.out;
}

int LoadSignsConfig(const std::string& path) {
  std::string text;
  // A file that is refused, holds nothing, or holds what no configuration
  // holds is not read: the configuration stays as it is.
  if (!ReadConfigValuesFile(path, text)) return 0;
  // Cleared once the file's text is in hand and set again only when the keyword matches, so a file
  // of another kind leaves it 0.
  SignConfigPresent = 0;
  SignConfigPath.clear();
  const std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(text);
  const std::string_view first = tokens.empty() ? std::string_view() : tokens[0];
  if (ContainsNoCase(first, kSignConfigKeyword, 12) == 0) {
    // The reader writes straight into the live tables. After a fault they hold a mix: new values
    // up to the fault and old ones behind it, yet the configuration still counts as present.
    Reader r{tokens, 1, nullptr, {}};
    VisitConfig(r);
    SignConfigPresent = 1;
    // Left-over tokens are reported only after an otherwise complete read, so they can't hide an
    // earlier fault.
    if (!r.fault && r.next < tokens.size()) {
      r.fault = kExtraValues;
      r.at = tokens[r.next];
    }
    if (r.fault) {
      SayReadFaultAtValue(path, text, r.at, r.fault);
    } else {
      ForgetRefusal(path);
    }
  }
  SignConfigPath = path;
  SignConfigLoaded = 1;
  RebuildSignInputPanel();
  return 0;
}

// SignSetupChanged is cleared only after the commit succeeds, so a failed save still counts as
// unsaved work.
int SaveSignsConfig(const std::string& path) {
  // A file read only in part is kept whole beside it first.
  if (!KeepUnreadOriginal(path)) {
    ShowMessage(MainWindowHandle,
                Format("ERROR. Cant save signs configuration file %s. Make sure is not Read Only.", path.c_str()));
    return 1;
  }
  SafeFileWriter out(path);
  out.Write(SignConfigFileText());
  if (!out.Commit()) {
    ShowMessage(MainWindowHandle,
                Format("ERROR. Cant save signs configuration file %s. Make sure is not Read Only.", path.c_str()));
    return 1;
  }
  SignSetupChanged = 0;
  return 0;
}

int ClearSignsConfig() {
  if (SignConfigPresent > 0) {
    const std::string question = Format("Are You Sure you want to clear current inventory/signs configuration %s ?",
                                        SignConfigPath.c_str());
    if (ShowMessage(MainWindowHandle, question, "", MsgButtons::OkCancel) != kIdOk) return 1;
  }
  for (SignItem& it : SignItemTable) {
    // The curve images are carried across the reset, which would otherwise set them to zero with
    // the rest of the item.
    const std::array<int32_t, 3> curves = it.ItemCurveImages;
    it = SignItem{};
    it.ItemLong = 'N';
    it.ItemCurveImages = curves;
  }
  // Present but not loaded: the empty configuration is in force without coming from a file, and
  // the next clear will ask again.
  SignConfigPresent = 1;
  SignConfigLoaded = 0;
  RebuildSignInputPanel();
  return 0;
}

}  // namespace kv
