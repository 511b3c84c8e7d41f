// The distress types, their rules, the active feature slots and the
// distress configuration file.
#include "distress/config_file.h"

#include "shell/hooks.h"
#include "shell/refusal.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <algorithm>

namespace kv {

std::array<ActiveDistressSlot, kDistressSlots> ActiveDistressSlots;
int32_t SampleStartImage = 0;
int32_t SampleSet = 0;
int32_t StopAtDistance = 0;

std::string DistressConfigPath;
// Set to 1 by each load that got the file's text, even a damaged or unknown one;
// DistressConfigLoaded becomes 1 only when the values were taken.
int32_t DistressConfigRead = 0;
int32_t DistressConfigLoaded = 0;
int32_t DistressConfigChanged = 0;
void (*DistressConfigRefresh)() = nullptr;
std::array<int32_t, 50> CrackClassSettings{};

// Only the type is reset, -1 marking a slot free; the open image, position and placed flag keep
// their values.
void FreeDistressSlots() {
  for (ActiveDistressSlot& s : ActiveDistressSlots) s.SlotType = -1;
}

// ---------------------------------------------------------------------------
// The configuration and its file items

DistressConfiguration CurrentDistressConfiguration() {
  DistressConfiguration c;
  c.names = DistressTypeNames;
  c.rules = DistressTypeRules;
  for (size_t i = 0; i < c.slots.size(); ++i) {
    const ActiveDistressSlot& s = ActiveDistressSlots[i];
    c.slots[i] = {s.OpenImage, s.OpenSkipImage, s.OpenLatitude, s.OpenLongitude};
  }
  c.sampleStartImage = SampleStartImage;
  c.sampleSet = SampleSet;
  c.stopAtDistance = StopAtDistance;
  c.crackClass = CrackClassSettings;
  return c;
}

// The counterpart of CurrentDistressConfiguration. It touches neither the path nor the loaded and
// changed flags, which are left to the caller.
void TakeDistressConfiguration(const DistressConfiguration& c) {
  DistressTypeNames = c.names;
  DistressTypeRules = c.rules;
  for (size_t i = 0; i < c.slots.size(); ++i) {
    ActiveDistressSlot& s = ActiveDistressSlots[i];
    s.SlotType = -1;
    s.Placed = 0;
    s.OpenImage = c.slots[i].image;
    s.OpenSkipImage = c.slots[i].skipImage;
    s.OpenLatitude = c.slots[i].latitude;
    s.OpenLongitude = c.slots[i].longitude;
  }
  SampleStartImage = c.sampleStartImage;
  SampleSet = c.sampleSet;
  StopAtDistance = c.stopAtDistance;
  CrackClassSettings = c.crackClass;
}

// The file is split at white space, so no blank may remain: "Long crack" becomes "Long*crack",
// still one token. An empty text needs its "*", or the values after it would shift by one place.
std::string DistressConfigTextToken(std::string_view text) {
  if (text.empty()) return "*";
  std::string s(text);
  for (char& ch : s)
    if (uint8_t(ch) >= 1 && uint8_t(ch) <= 32) ch = '*';
  return s;
}

std::string DistressConfigTextFromToken(std::string_view token, size_t capacity) {
  // Tested before the replacement below, which would turn the mark of an empty text into a single
  // blank.
  if (token == "*") return std::string();
  std::string s(token);
  for (char& ch : s)
    if (ch == '*') ch = ' ';
  return FitText(s, capacity);
}

namespace {

using Form = DistressConfigForm;

bool ReadInt(std::string_view tok, int32_t& out) { return TryParseInt32(tok, out); }

// A value kept within lo..hi, the nearer end for one outside.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// The builders of the items: each binds its values to a setter and getter
// of value i.
struct Items {
  std::vector<DistressConfigItem> list;

  void Text(const char* what, int count, std::function<std::string(int)> get,
            std::function<void(int, std::string)> set, size_t capacity) {
    list.push_back({what, count, Form::Text, [get](int i) { return DistressConfigTextToken(get(i)); },
                    [set, capacity](int i, std::string_view tok) {
                      // Without a setter the token is still consumed and counts as read, which
                      // keeps the following items aligned.
                      if (set) set(i, DistressConfigTextFromToken(tok, capacity));
                      return true;
                    }});
  }
  // A yes/no rule: the character's code; the low byte of the number read.
  void Char(const char* what, int count, std::function<uint8_t&(int)> at, bool normalise = false) {
    list.push_back({what, count, Form::Char,
                    [at, normalise](int i) {
                      int v = at(i);
                      // Only the written value is normalised: whatever IsYes accepts goes out as
                      // 89, anything else as 78, while the stored byte stays as it was.
                      if (normalise) v = IsYes(uint8_t(v)) ? 'Y' : 'N';
                      return Format("%d", v);
                    },
                    [at](int i, std::string_view tok) {
                      int32_t v;
                      if (!ReadInt(tok, v)) return false;
                      // Just the low byte is kept, so 345 is stored as 89, the code of "Y", rather
                      // than refused.
                      at(i) = uint8_t(uint32_t(v) & 0xFF);
                      return true;
                    }});
  }
  // An integer; `fix` brings a value read into its range; without `at` the
  // value is written by `get` and dropped when read.
  void Int(const char* what, int count, std::function<int32_t&(int)> at,
           std::function<int32_t(int32_t)> fix = nullptr, std::function<int32_t(int)> get = nullptr) {
    list.push_back({what, count, Form::Int,
                    [at, get](int i) { return Format("%d", at ? at(i) : get ? get(i) : 0); },
                    [at, fix](int i, std::string_view tok) {
                      int32_t v;
                      if (!ReadInt(tok, v)) return false;
                      // A number out of range is brought into it, not refused; only a token that
                      // ReadInt cannot parse fails the file. That holds for dropped items too,
                      // whose tokens must still be numbers.
                      if (at) at(i) = fix ? fix(v) : v;
                      return true;
                    }});
  }
  void Real(const char* what, int count, std::function<float&(int)> at) {
    list.push_back({what, count, Form::Real, [at](int i) { return Format("%f", double(at(i))); },
                    [at](int i, std::string_view tok) {
                      double v;
                      if (!TryParseDouble(tok, v)) return false;
                      at(i) = float(v);
                      return true;
                    }});
  }
};

int32_t NotNegative(int32_t v) { return v < 0 ? 0 : v; }
int32_t TypeIndexOrZero(int32_t v) { return IsDistressType(v) ? v : 0; }
// Outside the range the key is dropped, not moved to the nearer end: 300 gives 0 here, but 255 in
// ColourLevel.
int32_t KeyCodeOrNone(int32_t v) { return v >= 0 && v <= 255 ? v : 0; }
int32_t Inches999(int32_t v) { return Clamp(v, 0, 999); }
int32_t ColourLevel(int32_t v) { return Clamp(v, 0, 255); }

}  // namespace

// The sequence of calls below is the file layout itself, shared by writing and reading; an item
// moved, added or resized shifts every later token, and existing files no longer read correctly.
// The lambdas refer into c, so c must outlive the returned list.
std::vector<DistressConfigItem> DistressConfigItems(DistressConfiguration& c, int columns) {
  Items t;
  DistressRuleTable& r = c.rules;
  const int n = kDistressTypes;
  t.Text("type names", n, [&c](int i) { return c.names[size_t(i)]; },
         [&c](int i, std::string s) { c.names[size_t(i)] = std::move(s); }, kDistressNameLength + 1);
  t.Char("RequiresLength", n, [&r](int i) -> uint8_t& { return r.RequiresLength[size_t(i)]; }, true);
  t.Char("RequiresWidth", n, [&r](int i) -> uint8_t& { return r.RequiresWidth[size_t(i)]; });
  t.Char("LengthOrWidth", n, [&r](int i) -> uint8_t& { return r.LengthOrWidth[size_t(i)]; });
  // The slot types are dropped: a loaded file leaves every slot free.
  t.Int("slot types", kDistressSlots, nullptr, nullptr,
        [](int i) { return ActiveDistressSlots[size_t(i)].SlotType; });
  t.Int("slot open images", kDistressSlots, [&c](int i) -> int32_t& { return c.slots[size_t(i)].image; },
        NotNegative);
  t.Real("slot open latitudes", kDistressSlots, [&c](int i) -> float& { return c.slots[size_t(i)].latitude; });
  t.Real("slot open longitudes", kDistressSlots, [&c](int i) -> float& { return c.slots[size_t(i)].longitude; });
  // The distress list's columns: written from its settings, skipped when read.
  t.Text("list column titles", columns,
         [](int i) { return i < kDistressColumns ? DistressFieldNames[size_t(i)] : std::string(); }, nullptr, 25);
  // Each width goes out 48 higher, 8 as "56"; nothing takes the 48 off again, because the token is
  // dropped on reading. A column index past the list's own gives 48.
  t.Int("list column widths", columns, nullptr, nullptr,
        [](int i) { return (i < kDistressColumns ? DistressColumnWidths[size_t(i)] : 0) + 48; });
  t.Int("list marked columns", columns, nullptr, nullptr,
        [](int i) { return i < kDistressColumns ? DistressMarkedFields[size_t(i)] : 0; });
  t.Int("list marked column count", 1, nullptr, nullptr, [](int) { return DistressMarkedFieldCount; });
  // One item per severity, so the file holds severity 0 of all types, then severity 1 of all
  // types; DefaultWidth further down runs the other way, all severities of one type together.
  for (int sev = 0; sev < kDistressSeverities; ++sev)
    t.Char("SeverityAllowed", n, [&r, sev](int i) -> uint8_t& { return r.SeverityAllowed[size_t(i)][size_t(sev)]; });
  for (int zone = 0; zone < kDistressZones; ++zone)
    t.Char("LocationAllowed", n, [&r, zone](int i) -> uint8_t& { return r.LocationAllowed[size_t(i)][size_t(zone)]; });
  t.Int("MinimumLength", n, [&r](int i) -> int32_t& { return r.MinimumLength[size_t(i)]; }, Inches999);
  t.Int("reserved", n, nullptr, nullptr, [](int) { return 0; });
  t.Int("DensityMode", n, [&r](int i) -> int32_t& { return r.DensityMode[size_t(i)]; });
  t.Int("DensityFeature", n, [&r](int i) -> int32_t& { return r.DensityFeature[size_t(i)]; }, TypeIndexOrZero);
  t.Int("EndAtOnce", n, [&r](int i) -> int32_t& { return r.EndAtOnce[size_t(i)]; });
  // Value i belongs to type i / kPavementClasses and class i % kPavementClasses: the classes of
  // type 0 come first, and i = kPavementClasses is class 0 of type 1.
  t.Int("PavementAllowed", n * kPavementClasses, [&r](int i) -> int32_t& {
    return r.PavementAllowed[size_t(i / kPavementClasses)][size_t(i % kPavementClasses)];
  });
  t.Int("HotKey", n, [&r](int i) -> int32_t& { return r.HotKey[size_t(i)]; }, KeyCodeOrNone);
  t.Int("sample start image", 1, [&c](int) -> int32_t& { return c.sampleStartImage; });
  t.Int("sample set", 1, [&c](int) -> int32_t& { return c.sampleSet; });
  t.Int("stop distance", 1, [&c](int) -> int32_t& { return c.stopAtDistance; });
  t.Int("DefaultWidth", n * kDistressSeverities, [&r](int i) -> int32_t& {
    return r.DefaultWidth[size_t(i / kDistressSeverities)][size_t(i % kDistressSeverities)];
  }, Inches999);
  // Three items per severity, red, green and blue in turn, each across all types; a component
  // outside 0..255 is moved to the nearer end.
  for (int sev = 0; sev < kDistressSeverities; ++sev) {
    t.Int("SeverityColour red", n, [&r, sev](int i) -> int32_t& { return r.SeverityColour[size_t(i)][size_t(sev)].red; },
          ColourLevel);
    t.Int("SeverityColour green", n,
          [&r, sev](int i) -> int32_t& { return r.SeverityColour[size_t(i)][size_t(sev)].green; }, ColourLevel);
    t.Int("SeverityColour blue", n,
          [&r, sev](int i) -> int32_t& { return r.SeverityColour[size_t(i)][size_t(sev)].blue; }, ColourLevel);
  }
  t.Int("TraceFeature", n, [&r](int i) -> int32_t& { return r.TraceFeature[size_t(i)]; });
  t.Int("NoCameraBox", n, [&r](int i) -> int32_t& { return r.NoCameraBox[size_t(i)]; });
  t.Int("NoBox", n, [&r](int i) -> int32_t& { return r.NoBox[size_t(i)]; });
  t.Int("slot open skip images", kDistressSlots, [&c](int i) -> int32_t& { return c.slots[size_t(i)].skipImage; },
        NotNegative);
  // The placed flags are dropped: a loaded file leaves every slot unplaced.
  t.Int("slot placed flags", kDistressSlots, nullptr, nullptr,
        [](int i) { return ActiveDistressSlots[size_t(i)].Placed; });
  t.Int("crack classification", 50, [&c](int i) -> int32_t& { return c.crackClass[size_t(i)]; });
  // A member of a local is not moved implicitly on return, so std::move spares copying the whole
  // list.
  return std::move(t.list);
}

// The layout written is the current one even when the values came from an older file, so keyword
// and column count must stay matched. c is not const because the items bind to it for reading as
// well; writing does not alter it.
std::string DistressConfigFileText(DistressConfiguration& c) {
  std::string out = kDistressConfigKeyword;
  out += ' ';
  for (const DistressConfigItem& item : DistressConfigItems(c, kDistressColumns))
    for (int i = 0; i < item.count; ++i) {
      out += item.write(i);
      out += ' ';
    }
  return out;
}

// ---------------------------------------------------------------------------
// Load, save, reset

namespace {

void RefreshInputWindow() {
  if (DistressConfigRefresh) DistressConfigRefresh();
}

// Reads the items after the keyword into c: false when the file ends early
// or a token is not of its item's form.
bool ReadItems(const std::vector<std::string_view>& tokens, DistressConfiguration& c, int columns) {
  // Token 0 is the keyword, which the caller has already checked.
  size_t next = 1;
  for (const DistressConfigItem& item : DistressConfigItems(c, columns))
    for (int i = 0; i < item.count; ++i) {
      // The bounds test comes first so that a short file never indexes past the end. Values read
      // before a failure are already in c, so the caller passes a copy. Tokens after the last item
      // are ignored.
      if (next >= tokens.size() || !item.read(i, tokens[next])) return false;
      ++next;
    }
  return true;
}

}  // namespace

// Returns 1 only when the keyword is known and an item fails. A file that ReadConfigValuesFile
// turns down leaves path and flags untouched; past that point they describe the new file, whatever
// became of its values.
int LoadDistressConfig(const std::string& path) {
  std::string text;
  // A file that is refused or holds what no configuration holds is not
  // read: what is in force stays, and the user is told.
  if (!ReadConfigValuesFile(path, text, 1000, false)) return 0;
  DistressConfigLoaded = 0;
  DistressConfigPath.clear();
  // The tokens are views into text, so text must stay alive and unchanged until ReadItems is done.
  const std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(text);
  const std::string_view keyword = tokens.empty() ? std::string_view() : tokens[0];
  // Stays 0 for an empty file or an unknown keyword, which skips the reading, and
  // DistressConfigLoaded then remains 0. Whole keywords are compared, so "optionsdistr22" is not
  // taken for "optionsdistr".
  int columns = 0;
  if (EqualsIgnoreCaseAscii(keyword, kDistressConfigKeyword)) columns = kDistressColumns;
  else if (EqualsIgnoreCaseAscii(keyword, kOlderDistressConfigKeyword)) columns = kOlderDistressConfigColumns;
  int result = 0;
  if (columns > 0) {
    // The items write straight into the configuration they are bound to, hence the copy: a file
    // failing at its last token has changed nothing in force.
    DistressConfiguration copy = CurrentDistressConfiguration();
    if (ReadItems(tokens, copy, columns)) {
      TakeDistressConfiguration(copy);
      DistressConfigLoaded = 1;
    } else {
      // A damaged file: what is in force stays, and the user is told.
      result = 1;
      ShowMessage(MainWindowHandle, Format("ERROR. Invalid distress configuration file %s. Nothing loaded.",
                                           path.c_str()));
    }
  }
  DistressConfigRead = 1;
  DistressConfigPath = path;
  RefreshInputWindow();
  return result;
}

int SaveDistressConfig(const std::string& path) {
  DistressConfiguration c = CurrentDistressConfiguration();
  SafeFileWriter out(path);
  out.Write(DistressConfigFileText(c));
  if (!out.Commit()) {
    ShowMessage(DistressWindow ? DistressWindow : MainWindowHandle,
                Format("ERROR. Cant save distress configuration file %s. Make sure is not Read Only.", path.c_str()));
    return 1;
  }
  // Reached only after Commit succeeded, so a failed save leaves the changed flag as it was.
  DistressConfigChanged = 0;
  return 0;
}

int ClearDistressConfig() {
  // The user is asked only when a loaded file is in force; any answer but OK returns 1 with
  // nothing cleared.
  if (DistressConfigLoaded > 0) {
    const std::string question =
        Format("Are You Sure you want to clear current distress configuration %s ?", DistressConfigPath.c_str());
    if (ShowMessage(DistressWindow ? DistressWindow : MainWindowHandle, question, "", MsgButtons::OkCancel) !=
        kIdOk)
      return 1;
  }
  for (std::string& name : DistressTypeNames) name.clear();
  DistressRuleTable& r = DistressTypeRules;
  for (size_t t = 0; t < size_t(kDistressTypes); ++t) {
    r.RequiresLength[t] = r.RequiresWidth[t] = r.LengthOrWidth[t] = 'N';
    // A cleared type still permits severity 0 and every zone; the other severities and the length
    // and width rules start as "N".
    r.SeverityAllowed[t] = {'Y', 'N', 'N', 'N'};
    r.LocationAllowed[t].fill('Y');
    r.MinimumLength[t] = r.DensityMode[t] = r.DensityFeature[t] = r.EndAtOnce[t] = r.HotKey[t] = 0;
    r.PavementAllowed[t].fill(0);
    r.DefaultWidth[t].fill(0);
    r.SeverityColour[t].fill(DistressColour{});
    r.TraceFeature[t] = r.NoCameraBox[t] = r.NoBox[t] = 0;
  }
  // Frees the slots by type only; their open values, the sample values and the crack
  // classification survive a clear.
  FreeDistressSlots();
  DistressConfigLoaded = 0;
  DistressConfigRead = 0;
  // Called last, so that the hook finds the cleared rules and flags already in place.
  RefreshInputWindow();
  return 0;
}

}  // namespace kv
