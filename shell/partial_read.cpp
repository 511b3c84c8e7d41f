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

bool IsIntegerField(std::string_view text, bool fractionCut) {
  if (text.empty()) return true;
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  const size_t digits = i;
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digits) return false;
  if (value > (negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX))) return false;
  if (fractionCut && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  return i == text.size();
}

bool IsRealField(std::string_view text) {
  double v = 0;
  return text.empty() || TryParseDouble(text, v);
}

bool IsFloatField(std::string_view text) {
  double v = 0;
  return text.empty() || (TryParseDouble(text, v) && std::fabs(v) <= double(FLT_MAX));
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
  if (!IsIntegerField(TrimmedField(text), true)) FieldNotNumber = true;
  return ParseInt32(text);
}

double NumberFieldDouble(std::string_view text) {
  if (!IsFloatField(TrimmedField(text))) FieldNotNumber = true;
  return ParseDouble(text);
}

}  // namespace kv
