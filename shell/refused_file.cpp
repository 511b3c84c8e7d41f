#include "shell/refused_file.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/partial_read.h"
#include "shell/refusal.h"

#include <cerrno>
#include <filesystem>
#include <map>

namespace kv {

namespace {

// The files refused by their last load (by RefusalKey), with why; active
// while the file's last load was refused.
struct RefusedRead {
  std::string why;
  bool active = false;
};

std::map<std::string, RefusedRead>& RefusedReads() {
  static std::map<std::string, RefusedRead> refused;
  return refused;
}

std::string Sentence(std::string reason) {
  if (!reason.empty()) reason[0] = ToUpperAscii(reason[0]);
  return reason + ".";
}

}  // namespace

bool NoteRefusedFile(const std::string& path, int64_t maxBytes) {
  const int error = errno;
  const ReadRefusal why = LastReadRefusal();
  if (why == ReadRefusal::None || why == ReadRefusal::Missing) {
    ForgetRefusedFile(path);
    return false;
  }
  const std::string reason = ReadRefusalReason(path, maxBytes, error);
  RefusedReads()[RefusalKey(path)] = {reason, true};
  TellRefusedFile(path, reason);
  return true;
}

void ForgetRefusedFile(const std::string& path) {
  ForgetRefusal(path);
  if (RefusedReads().empty()) return;
  auto it = RefusedReads().find(RefusalKey(path));
  if (it != RefusedReads().end()) it->second.active = false;
}

bool WasRefusedFile(const std::string& path) {
  if (RefusedReads().empty()) return false;
  auto it = RefusedReads().find(RefusalKey(path));
  return it != RefusedReads().end() && it->second.active;
}

std::string RefusedFileReason(const std::string& path) {
  if (!WasRefusedFile(path)) return "";
  return ": " + RefusedReads()[RefusalKey(path)].why;
}

bool LoadTableFile(const std::string& path, std::string& storage, DelimitedBuffer& buffer, int64_t maxBytes) {
  if (LoadDelimitedBuffer(path, storage, buffer, maxBytes)) {
    ForgetRefusedFile(path);
    return true;
  }
  NoteRefusedFile(path, maxBytes);
  DbErrorLevel = 2;
  DbErrorText = Format("ERROR. Cant open %s", path.c_str()) + RefusedFileReason(path);
  return false;
}

bool MayReplaceRefusedFile(WindowHandle owner, const std::string& path) {
  if (!WasRefusedFile(path)) return true;
  const std::string found = FindPathNoCase(path);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(found, ec))) {
    RefusedReads().erase(RefusalKey(path));  // nothing is left there to lose
    ForgetRefusal(path);
    return true;
  }
  const std::string why = RefusedReads()[RefusalKey(path)].why;
  const std::string question = Format(
      "%s was not loaded: %s.\nThe table holds none of its lines, and a save would put the table in its place.\n\n"
      "Keep %s as it is?",
      path.c_str(), why.c_str(), path.c_str());
  if (ShowMessage(owner, question, "", MsgButtons::YesNo, MsgIcon::Question) != kIdNo) return false;
  // Replaced: a refusal of what comes there later is a fault of its own.
  RefusedReads().erase(RefusalKey(path));
  ForgetRefusal(path);
  return true;
}

std::string RefusedFileKeptText(const std::string& path) {
  const auto it = RefusedReads().find(RefusalKey(path));
  const std::string why = it == RefusedReads().end() ? std::string() : it->second.why;
  return Format("ERROR. %s was not saved: it could not be loaded (%s), and it is kept as it is.", path.c_str(),
                why.c_str());
}

bool MayReplaceTableFile(WindowHandle owner, const std::string& path) {
  if (MayReplaceRefusedFile(owner, path)) return true;
  DbErrorLevel = 1;
  DbErrorText = RefusedFileKeptText(path);
  return false;
}

std::string SaveFaultText(const SafeFileWriter& out, const std::string& path, const SaveFaultTexts& texts) {
  const int error = out.error();
  // A writer refused at its start with no errno: the target is read-only.
  if (out.refused() && error == 0) return Format(texts.readOnly, path.c_str());
  std::string text = Format(out.refused() ? texts.openText : texts.writeText, path.c_str());
  if (error != 0) text += " " + Sentence(FileErrorReason(error));
  return text;
}

}  // namespace kv
