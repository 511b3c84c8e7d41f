#include "reports/raw_file_config.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "sensors/settings.h"
#include "shell/hooks.h"
#include "shell/nocase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

constexpr std::string_view kKeyword = "sensorawfile";

// The ten items of the file in their order, as rows of RawFileLayout (the
// order of the raw file format dialog: heading 0, profile 1-2, rut 3-5,
// image number 6, texture 7-9).
constexpr std::array<int, 10> kFileItemRows{6, 0, 1, 2, 3, 4, 5, 7, 8, 9};

// The blank-separated words of the file. A number is taken only when the
// whole word is one; a word that is not stays for the next value, the way
// a chain of "%d" and "%s" conversions reads the file.
class Words {
 public:
  explicit Words(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsSpace(text[i])) ++i;
      size_t start = i;
      while (i < text.size() && !IsSpace(text[i])) ++i;
      if (i > start) words_.push_back(text.substr(start, i - start));
    }
  }
  bool Word(std::string& out) {
    if (next_ >= words_.size()) return false;
    out = words_[next_++];
    return true;
  }
  bool Int(int32_t& out) {
    if (next_ >= words_.size()) return false;
    int32_t v = 0;
    if (!TryParseInt32(words_[next_], v)) return false;
    out = v;
    ++next_;
    return true;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  std::vector<std::string> words_;
  size_t next_ = 0;
};

}  // namespace

std::string SanitizedRawFilePrefix(std::string_view prefix) {
  std::string p(prefix.substr(0, kRawFilePrefixChars));
  if (p.compare(0, 4, "PRFT") != 0 || p.size() < 4) return "PRFT";
  if (p.find_first_of("/\\") != std::string::npos) return "PRFT";
  return p;
}

std::string SensorRawFileConfigText() {
  std::string s = std::string(kKeyword) + " ";
  s += Format("%d ", RawFileLayout.userLayout);
  s += Format("%d ", RawFileLayout.bytesPerRecord);
  for (int row : kFileItemRows) {
    const RawFileRow& r = RawFileLayout.rows[size_t(row)];
    s += Format("%d ", r.size);
    s += Format("%d ", r.start);
    s += (r.prefix.empty() ? std::string("*") : r.prefix) + " ";
  }
  return s;
}

int SaveSensorRawFileConfig(const std::string& path) {
  SafeFileWriter out(path);
  if (!out.ok()) return 1;
  out.Write(SensorRawFileConfigText());
  return out.Commit() ? 0 : 1;
}

int LoadSensorRawFileConfig(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(FindPathNoCase(path), text)) return 0;
  Words in(text);
  std::string first;
  if (!in.Word(first) || ContainsNoCase(first, kKeyword, int(kKeyword.size())) != 0) {
    ShowMessage(MainWindowHandle, "Invalid Sensor Raw Configuration File", "");
    return 0;
  }
  RawFileLayoutSet& l = RawFileLayout;
  in.Int(l.userLayout);
  in.Int(l.bytesPerRecord);
  for (int row : kFileItemRows) {
    RawFileRow& r = l.rows[size_t(row)];
    in.Int(r.size);
    in.Int(r.start);
    std::string word;
    if (in.Word(word)) r.prefix = word[0] == '*' ? std::string() : word;
  }
  // Every prefix names raw files: one that does not begin with "PRFT", or
  // that could lead out of the set folder, is the standard one.
  for (RawFileRow& r : l.rows) r.prefix = SanitizedRawFilePrefix(r.prefix);
  return 0;
}

}  // namespace kv
