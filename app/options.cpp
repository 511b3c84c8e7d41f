#include "app/options.h"

#include "shell/folders.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "viewer/services.h"

#include <stdexcept>

namespace kv {

std::string OptionTextToken(std::string_view text) {
  if (text.empty()) return "*";
  std::string s(text);
  // Any white space would split the token when the file is read again.
  for (char& c : s)
    if (IsWhiteSpaceAscii(c)) c = '*';
  return s;
}

std::string OptionWordToken(std::string_view word) { return OptionTextToken(word); }

void OptionTable::Add(int value, Entry e) {
  if (value != int(entries_.size()) + 1)
    throw std::logic_error("options value " + std::to_string(value) + " out of order after " +
                           std::to_string(entries_.size()));
  entries_.push_back(std::move(e));
}

void OptionTable::Int(int value, int32_t& s, int32_t initial) {
  Add(value, {OptionForm::Int, [&s, initial] { s = initial; }, [&s] { return Format("%d", s); },
              [&s](std::string_view tok) {
                int32_t v;
                if (!TryParseInt32(tok, v)) return false;
                s = v;
                return true;
              }});
}

void OptionTable::Real(int value, double& s, double initial) {
  Add(value, {OptionForm::Real, [&s, initial] { s = initial; }, [&s] { return Format("%lf", s); },
              [&s](std::string_view tok) {
                double v;
                if (!TryParseDouble(tok, v)) return false;
                s = v;
                return true;
              }});
}

void OptionTable::Text(int value, std::string& s, size_t capacity, std::string initial) {
  Add(value, {OptionForm::Text, [&s, initial] { s = initial; }, [&s] { return OptionTextToken(s); },
              [&s, capacity](std::string_view tok) {
                std::string v;
                if (tok != "*") {
                  v.assign(tok);
                  for (char& c : v)
                    if (c == '*') c = ' ';
                }
                s = FitText(v, capacity);
                return true;
              }});
}

void OptionTable::DatabaseName(int value, size_t capacity) {
  Text(value, RoadSectionDbName, capacity, "");
  entries_.back().write = [] { return OptionTextToken(PreviousDatabaseName()); };
}

void OptionTable::Word(int value, std::string& s, size_t capacity, std::string initial) {
  Add(value, {OptionForm::Word, [&s, initial] { s = initial; }, [&s] { return OptionWordToken(s); },
              [&s, capacity](std::string_view tok) {
                s = (!tok.empty() && tok[0] == '*') ? std::string() : FitText(tok, capacity);
                return true;
              }});
}

void OptionTable::Reserved(int value) {
  Add(value, {OptionForm::Int, [] {}, [] { return std::string("0"); }, [](std::string_view) { return true; }});
}

void OptionTable::ColumnWidth(int value, uint8_t& s) {
  Add(value, {OptionForm::Int, [&s] { s = 0; }, [&s] { return Format("%d", int(s) + 48); },
              [&s](std::string_view tok) {
                int32_t v;
                if (!TryParseInt32(tok, v)) return false;
                if (v < 48) v = 48;
                v -= 48;
                s = uint8_t(v > 255 ? 255 : v);
                return true;
              }});
}

void OptionTable::OffsetInt(int value, int32_t& s, int32_t offset, int32_t initial) {
  Add(value, {OptionForm::Int, [&s, initial] { s = initial; }, [&s, offset] { return Format("%d", s + offset); },
              [&s, offset](std::string_view tok) {
                int32_t v;
                if (!TryParseInt32(tok, v)) return false;
                s = v - offset;
                return true;
              }});
}

const OptionTable& OptionValues() {
  static const OptionTable table = [] {
    OptionTable t;
    DescribeOptionValues(t);
    if (t.entries().size() != size_t(kOptionValueCount))
      throw std::logic_error("options table holds " + std::to_string(t.entries().size()) + " values");
    return t;
  }();
  return table;
}

void InitOptionSettings() {
  for (const OptionTable::Entry& e : OptionValues().entries()) e.init();
}

namespace app {
int SaveOptions(const std::string& path) {
  SaveAllCalibrations();
  std::string file = path.empty() ? ProgramFolder + kOptionsFileName : path;
  SafeFileWriter out(file);
  out.Write(kOptionsToken);
  out.Write(" ");
  for (const OptionTable::Entry& e : OptionValues().entries()) {
    out.Write(e.write());
    out.Write(" ");
  }
  return out.Commit() ? 0 : 1;
}
}  // namespace app

namespace app {
int LoadOptions(const std::string& path, int keepPaths) {
  OptionsFolder = path;
  std::string file = path;
  if (file.empty()) {
    OptionsFolder = ProgramFolder;
    file = ProgramFolder + kOptionsFileName;
  }
  std::string text;
  if (!ReadWholeFile(file, text)) return 1;
  std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(text);
  // A file without a first token is no options file, even though the token
  // test would let the empty text pass.
  if (tokens.empty()) return 1;
  std::string_view token = tokens[0];
  int last;
  if (ContainsNoCase(token, kOptionsToken, 14) == 0) last = kOptionValueCount;
  else if (ContainsNoCase(token, kOlderOptionsToken, 12) == 0) last = kOlderOptionValueCount;
  else return 1;

  const auto& entries = OptionValues().entries();
  size_t next = 1;
  for (int value = 1; value <= last; ++value) {
    ApplyOptionBeforeRead(value);
    bool have = next < tokens.size();
    std::string_view tok = have ? tokens[next++] : std::string_view();
    bool read = false;
    if (have) {
      if (value <= 3 && keepPaths == 1) read = true;  // read and discarded
      else read = entries[size_t(value - 1)].read(tok);
    }
    if (value <= 3 && keepPaths == 1) continue;
    ApplyOptionReadRule(value, read);
  }
  ApplyOptionFixesAfterReading();
  return 0;
}
}  // namespace app

}  // namespace kv
