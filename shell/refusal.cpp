#include "shell/refusal.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/delimited.h"
#include "shell/hooks.h"
#include "shell/partial_read.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace kv {

namespace {

// What was last said of each file that a reader refused.
std::map<std::string, std::string>& Said() {
  static std::map<std::string, std::string> said;
  return said;
}

}  // namespace

std::string RefusalKey(const std::string& path) {
  return std::filesystem::path(FindPathNoCase(path)).lexically_normal().string();
}

std::string ReadRefusalReason(const std::string& path, int64_t maxBytes, int error) {
  // A folder's path with no file's name after it names no file: the
  // caller had none to read.
  if (path.empty() || path.back() == '/') return {};
  const ReadRefusal why = LastReadRefusal();
  std::error_code ec;
  if ((why == ReadRefusal::None || why == ReadRefusal::ReadError) &&
      std::filesystem::is_directory(FindPathNoCase(path), ec))
    return ReadRefusalText(ReadRefusal::Folder);
  if (why == ReadRefusal::ReadError && (error == EACCES || error == EPERM)) return "there is no permission to read it";
  if (why == ReadRefusal::ReadError && error != 0) return "it could not be read (" + FileErrorReason(error) + ")";
  return why == ReadRefusal::Missing ? std::string() : ReadRefusalText(why, maxBytes);
}

std::string FileErrorReason(int error) {
  switch (error) {
    case 0: return "";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file would be larger than a file may be there";
    case EACCES:
    case EPERM: return "there is no permission to write there";
    case EROFS: return "the disk is read-only";
    case ENOENT:
    case ENOTDIR: return "its folder is not there";
    case EISDIR: return "it is a folder";
    case EINVAL: return "it is not a regular file";
    default: return std::strerror(error);
  }
}

std::string RefusedFileText(const std::string& path, std::string_view why) {
  return Format("%s cannot be read: %.*s", path.c_str(), int(why.size()), why.data());
}

bool FirstRefusal(const std::string& path, std::string_view why) {
  std::string& said = Said()[RefusalKey(path)];
  if (said == why) return false;
  said = std::string(why);
  return true;
}

void ForgetRefusal(const std::string& path) {
  if (!Said().empty()) Said().erase(RefusalKey(path));
}

void TellRefusedFile(const std::string& path, std::string_view why) {
  if (FirstRefusal(path, why)) TellUnreadableFile(path, why);
}

void SayReadFaultInBox(const std::string& path, std::string_view why, int32_t line) {
  if (line > 0) NoteReadInPart(path, line, why);
  const std::string text = line > 0 ? ReadInPartText(path) : RefusedFileText(path, why);
  if (FirstRefusal(path, text)) ShowMessage(MainWindowHandle, "ERROR. " + text);
}

bool ReadConfigValuesFile(const std::string& path, std::string& bytes, size_t longestToken, bool emptyRefused) {
  ForgetReadInPart(path);
  if (!ReadWholeFile(FindPathNoCase(path), bytes)) {
    const int error = errno;
    if (const std::string why = ReadRefusalReason(path, kLargestUserFileBytes, error); !why.empty())
      SayReadFaultInBox(path, why);
    return false;
  }
  if (emptyRefused && SplitWhiteSpaceTokens(bytes).empty()) {
    SayReadFaultInBox(path, kEmptyFileReason);
    return false;
  }
  // These files are one line of values: only a value's length is bounded.
  if (const TokenTextDamage damage = FindTokenTextDamage(bytes, bytes.size() + 1, longestToken); damage) {
    SayReadFaultInBox(path, damage.reason, LineOfOffset(bytes, damage.at + 1));
    return false;
  }
  return true;
}

void SayReadFaultAtValue(const std::string& path, std::string_view text, std::string_view at, std::string_view why) {
  const size_t offset = at.empty() ? text.size() : size_t(at.data() - text.data());
  SayReadFaultInBox(path, why, LineOfOffset(text, offset + 1));
}

void TellRecordFileRead(const std::string& path, bool opened, int64_t bytes, size_t recordBytes, bool readError) {
  std::error_code ec;
  if (!opened || (readError && std::filesystem::is_directory(FindPathNoCase(path), ec))) {
    if (const std::string why = ReadRefusalReason(path); !why.empty()) TellRefusedFile(path, why);
    return;
  }
  const int64_t cut = recordBytes > 0 ? bytes % int64_t(recordBytes) : 0;
  if (readError) {
    NoteReadInPart(path, 0, "it could not be read to its end; the records after the error are not loaded");
  } else if (cut != 0) {
    NoteReadInPart(path, 0,
                   Format("it ends within a record; its last %lld bytes are no whole record and are not loaded",
                          (long long)cut));
  } else {
    ForgetReadInPart(path);
    ForgetRefusal(path);
  }
}

TokenTextDamage FindTokenTextDamage(std::string_view text, size_t longestLine, size_t longestToken) {
  static constexpr char kMark[] = "starts with a byte-order mark; the values from it on are not loaded";
  static constexpr char kControl[] = "holds a NUL or another control byte; the values from it on are not loaded";
  static constexpr char kEndMark[] = "holds an end-of-file mark before the end; the values from it on are not loaded";
  static constexpr char kLoneReturn[] =
      "holds a carriage return without a line feed; the values from it on are not loaded";
  static constexpr char kLongLine[] = "is longer than any line of this file; the values from it on are not loaded";
  static constexpr char kLongValue[] = "holds a value longer than any of this file; the values from it on are not loaded";
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return {0, kMark};
  const size_t tail = DelimitedTailStart(text);
  const unsigned char* const data = reinterpret_cast<const unsigned char*>(text.data());
  size_t line = 0;
  for (size_t i = 0; i < tail;) {
    // A value's characters in one run, then the byte that ends it.
    const size_t start = i;
    while (i < tail && data[i] > ' ') ++i;
    if (i - start > longestToken) return {line, kLongValue};
    if (i - line > longestLine) return {line, kLongLine};
    if (i >= tail) break;
    const unsigned char c = data[i++];
    if (c == '\n') {
      line = i;
    } else if (c == '\r') {
      while (i < text.size() && data[i] == '\r') ++i;
      if (i < text.size() && data[i] != '\n') return {line, kLoneReturn};
    } else if (c != ' ' && c != '\t') {
      return {line, c == 0x1A ? kEndMark : kControl};
    }
  }
  return {};
}

}  // namespace kv
