/*
 * Turns the program's settings into one line of tokens and back. A table, built on first use,
 * pairs each value number with closures that initialise, write and read one setting. Saving,
 * loading and initialising walk that table in order, so a value is known by its position alone.
 * Loading surrounds each read with ApplyOptionBeforeRead and ApplyOptionReadRule and ends with
 * ApplyOptionFixesAfterReading. Faults met on the way are noted for the file, and the next save
 * keeps a copy of it first.
 */
#include "app/options.h"

#include "shell/folders.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "viewer/services.h"

#include <algorithm>
#include <stdexcept>

namespace kv {

// The star stands both for an empty text and for white space, so a star typed into a text cannot
// be told apart later: "a*b" comes back as "a b".
std::string OptionTextToken(std::string_view text) {
  if (text.empty()) return "*";
  std::string s(text);
  // Any white space would split the token when the file is read again.
  for (char& c : s)
    if (IsWhiteSpaceAscii(c)) c = '*';
  return s;
}

// Words share the encoding of texts, but Word does not turn stars back into blanks, so a word must
// hold no white space to come back unchanged.
std::string OptionWordToken(std::string_view word) { return OptionTextToken(word); }

// Entry number n must lie at index n-1, because LoadOptions finds the reader of a value that way.
// With three entries present, 4 is the one number accepted.
void OptionTable::Add(int value, Entry e) {
  if (value != int(entries_.size()) + 1)
    throw std::logic_error("options value " + std::to_string(value) + " out of order after " +
                           std::to_string(entries_.size()));
  entries_.push_back(std::move(e));
}

// The closures keep a reference to the setting, so it must live as long as the table, which is as
// long as the program runs.
void OptionTable::Int(int value, int32_t& s, int32_t initial) {
  Add(value, {OptionForm::Int, [&s, initial] { s = initial; }, [&s] { return Format("%d", s); },
              [&s](std::string_view tok) {
                // Parsed into a local first, so that a bad token leaves the setting untouched.
                int32_t v;
                if (!TryParseInt32(tok, v)) return false;
                s = v;
                return true;
              }});
}

// "%lf" writes six decimals, so finer digits are lost in a save and load: 0.12345678 comes back as
// 0.123457.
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
                // "Main*St" becomes "Main St", while a lone star is the empty text. A text of a
                // single blank is written as a lone star too, and so comes back empty.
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
  // Text has just appended this entry, so back() is the right one; its initial value and reader
  // stay and the writer alone is replaced.
  entries_.back().write = [] { return OptionTextToken(PreviousDatabaseName()); };
}

void OptionTable::Word(int value, std::string& s, size_t capacity, std::string initial) {
  Add(value, {OptionForm::Word, [&s, initial] { s = initial; }, [&s] { return OptionWordToken(s); },
              [&s, capacity](std::string_view tok) {
                s = (!tok.empty() && tok[0] == '*') ? std::string() : FitText(tok, capacity);
                return true;
              }});
}

// Holds a place in the numbering so that later values keep theirs. Its reader accepts whatever
// token stands there, so none counts as damage.
void OptionTable::Reserved(int value) {
  Add(value, {OptionForm::Int, [] {}, [] { return std::string("0"); }, [](std::string_view) { return true; }});
}

void OptionTable::ColumnWidth(int value, uint8_t& s) {
  Add(value, {OptionForm::Int, [&s] { s = 0; }, [&s] { return Format("%d", int(s) + 48); },
              [&s](std::string_view tok) {
                int32_t v;
                if (!TryParseInt32(tok, v)) return false;
                // Raised before the subtraction, so a small or negative token gives width 0. A
                // token of 56 gives 8, and 400 gives 352, which is held at 255.
                if (v < 48) v = 48;
                v -= 48;
                s = uint8_t(v > 255 ? 255 : v);
                return true;
              }});
}

// `initial` is the setting's own value, not the number in the file: with offset 1, a setting of 4
// is written as 5 and read back as 4.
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
    // Add rules out gaps but not a table that stops early, which would let LoadOptions index past
    // its end.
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
  // A file its load read only in part is kept whole beside it first; when
  // that copy cannot be written the file stays as it is.
  if (!KeepUnreadOriginal(file)) return 1;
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

namespace {

// The first byte of text that no options file holds (a control byte other
// than white space: NUL, an end-of-file mark ...); npos when none.
size_t FirstForeignByte(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because an accented letter such as 0xE9 would be negative as a signed char and
    // pass for a control byte.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 && !IsWhiteSpaceAscii(char(c))) return i;
  }
  return std::string_view::npos;
}

std::string ForeignByteText(std::string_view text, size_t at) {
  return Format("it holds a byte that is not part of the file (code %d at byte %lld)",
                int(static_cast<unsigned char>(text[at])), (long long)at + 1);
}

// Why a file whose first token is no options token cannot be read.
std::string NoTokenText(std::string_view text, std::string_view token) {
  // Tested before the foreign bytes: UTF-16 text is full of NUL bytes and would otherwise be
  // reported by the less helpful reason.
  if (text.substr(0, 3) == "\xEF\xBB\xBF" || text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
    return "it is not 8-bit text (it begins with a byte-order mark)";
  const size_t foreign = FirstForeignByte(token);
  // The token is a view into the text, so the distance between their data pointers is its position
  // there.
  if (foreign != std::string_view::npos) return ForeignByteText(text, size_t(token.data() - text.data()) + foreign);
  return Format("it does not begin with \"%s\"", kOptionsToken);
}

}  // namespace

std::string OptionsReadProblem;

namespace app {
// No setting of the table changes until the first token has been recognised; OptionsFolder,
// however, is set even when the load then fails.
int LoadOptions(const std::string& path, int keepPaths) {
  OptionsFolder = path;
  OptionsReadProblem.clear();
  std::string file = path;
  if (file.empty()) {
    OptionsFolder = ProgramFolder;
    file = ProgramFolder + kOptionsFileName;
  }
  std::string text;
  if (!ReadBoundedFile(file, text, kOptionsFileMaxBytes)) {
    // A missing file returns 1 without a problem text, which lets a caller tell it from a file
    // that is there but cannot be read.
    if (LastReadRefusal() != ReadRefusal::Missing) OptionsReadProblem = ReadRefusalText(LastReadRefusal(), kOptionsFileMaxBytes);
    return 1;
  }
  std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(text);
  // A file without a first token is no options file, even though the token
  // test would let the empty text pass.
  if (tokens.empty()) {
    OptionsReadProblem = text.empty() ? "it is empty" : "it holds no values";
    return 1;
  }
  std::string_view token = tokens[0];
  int last;
  // The longer token is tested first because it begins with the older one; the other way round, a
  // current file would stop at value 4021.
  if (ContainsNoCase(token, kOptionsToken, 14) == 0) last = kOptionValueCount;
  else if (ContainsNoCase(token, kOlderOptionsToken, 12) == 0) last = kOlderOptionValueCount;
  else {
    OptionsReadProblem = NoTokenText(text, token);
    return 1;
  }

  // What the file holds that its writer does not write: the first such
  // fault is noted, and the next save keeps the file whole beside it.
  ForgetReadInPart(file);
  std::string damage;
  if (const size_t foreign = FirstForeignByte(text); foreign != std::string_view::npos)
    damage = ForeignByteText(text, foreign);
  // A value missing or split in two explains the values read out of place.
  if (damage.empty() && tokens.size() < size_t(last) + 1)
    damage = Format("ends after value %d of %d; the others keep their settings", int(tokens.size()) - 1, last);
  // The first token is counted too, hence the 1 added: a whole current file has 4556 tokens, an
  // older one 4022.
  if (damage.empty() && tokens.size() > size_t(last) + 1)
    damage = Format("holds %d values, not %d: a value split in two puts every later one out of place",
                    int(tokens.size()) - 1, last);
  const auto& entries = OptionValues().entries();
  size_t next = 1;
  // Runs on to the last value even when the tokens have run out, so that the rules still check the
  // settings that got no token.
  for (int value = 1; value <= last; ++value) {
    ApplyOptionBeforeRead(value);
    bool have = next < tokens.size();
    std::string_view tok = have ? tokens[next++] : std::string_view();
    bool read = false;
    if (have) {
      // The token is used up although it is dropped; otherwise the values after it would move up
      // by one.
      if (value <= 3 && keepPaths == 1) read = true;  // read and discarded
      else read = entries[size_t(value - 1)].read(tok);
      if (!read && damage.empty())
        damage = Format("value %d (\"%.*s\") cannot be read; it keeps its setting", value,
                        int(std::min<size_t>(tok.size(), 40)), tok.data());
    }
    if (value <= 3 && keepPaths == 1) continue;
    ApplyOptionReadRule(value, read);
  }
  ApplyOptionFixesAfterReading();
  // A damaged file still counts as read: what could be read is in force, and the note makes the
  // next save keep the original.
  if (!damage.empty()) NoteReadInPart(file, 1, damage);
  return 0;
}
}  // namespace app

}  // namespace kv
