#include "shell/partial_read.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/config_file.h"
#include "shell/error_log.h"
#include "shell/hooks.h"

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>

namespace kv {

namespace {

// What the last load of a file left out; kept after a later load read it
// whole (inactive), so that the same fault is told once, not at every set
// change that loads the file again.
struct ReadInPart {
  int32_t line = 0;
  std::string reason;
  bool active = false;
};

std::map<std::string, ReadInPart>& Noted() {
  static std::map<std::string, ReadInPart> noted;
  return noted;
}

std::string LastCopy;

// One key per file, however its name was spelled.
std::string KeyOf(const std::string& path) {
  return std::filesystem::path(FindPathNoCase(path)).lexically_normal().string();
}

void PartialReadTell(const std::string& text) {
  AppendErrorLog(text);
  ShowMainWindowStatus(text);
  ShowPanelStatus(text);
}

std::string ReadInPartLine(const std::string& path, int32_t line, std::string_view reason) {
  if (line > 0)
    return Format("%s was read only in part: line %d %.*s", path.c_str(), line, int(reason.size()), reason.data());
  return Format("%s was read only in part: %.*s", path.c_str(), int(reason.size()), reason.data());
}

}  // namespace

void ForgetReadInPart(const std::string& path) {
  if (Noted().empty()) return;  // nothing to forget, and no name to look up
  auto it = Noted().find(KeyOf(path));
  if (it != Noted().end()) it->second.active = false;
}

void NoteReadInPart(const std::string& path, int32_t line, std::string_view reason) {
  ReadInPart& noted = Noted()[KeyOf(path)];
  const bool told = noted.line == line && noted.reason == reason;
  noted = {line, std::string(reason), true};
  if (told) return;
  PartialReadTell(ReadInPartLine(path, line, reason));
}

void TellUnreadableFile(const std::string& path, std::string_view why) {
  PartialReadTell(Format("%s cannot be read: %.*s", path.c_str(), int(why.size()), why.data()));
}

std::string ReadInPartText(const std::string& path) {
  auto it = Noted().find(KeyOf(path));
  if (it == Noted().end() || !it->second.active) return "";
  return ReadInPartLine(path, it->second.line, it->second.reason);
}

int32_t LineOfOffset(std::string_view bytes, size_t offset) {
  const size_t end = std::min(offset == 0 ? 0 : offset - 1, bytes.size());
  int32_t line = 1;
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] == '\n') {
      if (line < INT32_MAX) ++line;
    } else if (bytes[i] == '\r') {
      // Carriage returns before a line feed end one line with it (an
      // exported line ends "\r\r\n" with both its ends ticked); others
      // end a line each.
      size_t next = i + 1;
      while (next < bytes.size() && bytes[next] == '\r') ++next;
      if (next >= bytes.size() || bytes[next] != '\n') {
        const size_t returns = std::min(next, end) - i;
        line = int32_t(std::min<int64_t>(int64_t(line) + int64_t(returns), INT32_MAX));
      }
      i = next - 1;
    }
  }
  return line;
}

bool WasReadInPart(const std::string& path) {
  auto it = Noted().find(KeyOf(path));
  return it != Noted().end() && it->second.active;
}

bool KeepUnreadOriginal(const std::string& path) {
  LastCopy.clear();
  auto it = Noted().find(KeyOf(path));
  if (it == Noted().end() || !it->second.active) return true;
  const std::string found = FindPathNoCase(path);
  std::string bytes;
  if (!FileExists(found)) {
    Noted().erase(it);  // nothing on disk is left to keep
    return true;
  }
  if (!ReadWholeFile(found, bytes)) return false;
  // The first free name, or a copy that holds these very bytes already.
  for (int n = 1; n < 1000; ++n) {
    const std::string copy = found + ".unread" + (n == 1 ? std::string() : Format("%d", n));
    if (FileExists(copy)) {
      std::string there;
      if (ReadWholeFile(copy, there) && there == bytes) {
        LastCopy = copy;
        Noted().erase(it);
        return true;
      }
      continue;
    }
    SafeFileWriter out(copy);
    if (out.ok()) out.Write(bytes);
    if (!out.Commit()) return false;
    LastCopy = copy;
    PartialReadTell(Format("%s was read only in part: the whole file is kept as %s", path.c_str(), copy.c_str()));
    Noted().erase(it);
    return true;
  }
  return false;
}

const std::string& LastUnreadCopy() { return LastCopy; }

bool ReadIntegerFieldOfAnyForm(std::string_view text, int32_t& value, bool fractionCut) {
  value = 0;
  if (text.empty()) return true;
  const char* p = text.data();
  const char* const last = p + text.size();
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* const digits = p;
  int64_t v = 0;
  for (; p < last && *p >= '0' && *p <= '9'; ++p)
    if (v <= int64_t(INT32_MAX) + 1) v = v * 10 + (*p - '0');
  bool whole = p > digits && v <= (negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX));
  if (whole && p < last && *p == '.') {
    // A fraction of zeros is the integer itself; any other only where cut.
    for (++p; p < last && (*p == '0' || (fractionCut && *p > '0' && *p <= '9')); ++p) {
    }
  }
  whole = whole && p == last;
  // What ParseInt32 reads: within an int32 the digits' own value.
  value = whole ? int32_t(negative ? -v : v) : ParseInt32(text);
  return whole;
}

bool IsIntegerField(std::string_view text, bool fractionCut) {
  int32_t v = 0;
  return ReadIntegerField(text, v, fractionCut);
}

namespace {

// A plain decimal, "-12.5" or "+3": digits, "." and more digits, no
// exponent, ending the text, whose digits make an integer below 2^53 with
// at most 22 decimals: that integer and the power of ten are exact doubles
// and one division rounds their quotient to the very double from_chars and
// ParseDouble give. False for any other text, which takes the general way.
bool ReadPlainDecimal(std::string_view text, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* const last = p + text.size();
  const bool negative = p < last && *p == '-';
  if (p < last && (*p == '-' || *p == '+')) ++p;
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  const char* const first = p;
  for (; p < last && *p >= '0' && *p <= '9'; ++p) {
    if (++count > 19) return false;
    digits = digits * 10 + uint64_t(*p - '0');
  }
  if (p == first) return false;
  if (p < last && *p == '.') {
    const char* const point = ++p;
    for (; p < last && *p >= '0' && *p <= '9'; ++p) {
      if (++count > 19) return false;
      digits = digits * 10 + uint64_t(*p - '0');
      ++decimals;
    }
    if (p == point) return false;
  }
  if (p != last || digits >= (uint64_t(1) << 53) || decimals >= int(std::size(kPow10))) return false;
  const double v = double(digits) / kPow10[decimals];
  out = negative ? -v : v;
  return true;
}

}  // namespace

bool ReadRealField(std::string_view text, double& value) {
  value = 0;
  if (text.empty()) return true;
  if (ReadPlainDecimal(text, value)) return true;
  double strict = 0;
  const bool ok = TryParseDouble(text, strict);
  value = ParseDouble(text);
  return ok;
}

bool ReadFloatField(std::string_view text, double& value) {
  return ReadRealField(text, value) && std::fabs(value) <= double(FLT_MAX);
}

bool IsRealField(std::string_view text) {
  double v = 0;
  return ReadRealField(text, v);
}

bool IsFloatField(std::string_view text) {
  double v = 0;
  return ReadFloatField(text, v);
}

bool FieldNotNumber = false;

namespace {
std::string_view TrimmedField(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}
}  // namespace

int32_t NumberFieldInt32(std::string_view text) {
  int32_t v = 0;
  if (!ReadIntegerField(TrimmedField(text), v)) FieldNotNumber = true;
  // The value ParseInt32 reads of the text as typed.
  return ParseInt32(text);
}

double NumberFieldDouble(std::string_view text) {
  double v = 0;
  if (!ReadFloatField(TrimmedField(text), v)) FieldNotNumber = true;
  return ParseDouble(text);
}

}  // namespace kv
