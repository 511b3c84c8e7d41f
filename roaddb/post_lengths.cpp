#include "roaddb/post_lengths.h"

#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "shell/hooks.h"
#include "platform/text.h"
#include "shell/folders.h"
#include "roaddb/db_analysis.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

int ComputeRecordLengths() {
  if (DbAnalysisChoices.lengthsFromPosts == 0) return 0;
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  std::string errors;
  for (int32_t i = std::max(CurrentRecord, 0); i <= last; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    float span = r.TDiPost - r.FDiPost;
    if (span == 0) span = r.TRfPost - r.FRfPost;
    const float length = std::fabs(span) * 5280.0f * 12.0f;
    if (!(length > 0)) continue;
    // A length that no inch count of the record holds (posts far apart, or
    // not numbers at all) is not stored: the record keeps its length.
    if (!(double(length) < 2147483648.0)) {
      errors += Format("Record %d: the mile posts give a length that does not fit; its length is kept.\n", i + 1);
      continue;
    }
    r.Len = int32_t(length);
  }
  if (!errors.empty()) ShowMessage(MainWindowHandle, "ERROR. Length Based on Mile Post Data.\n" + errors);
  return 0;
}

namespace {

bool IsSeparator(const std::string& window) {
  const std::string w = ToUpperAscii(window);
  return w == " TO " || w == "-TO-" || w == " POE" || w == "-POE";
}

}  // namespace

int ReadRoadDescriptions() {
  std::string bytes;
  if (!ReadWholeFile(FindPathNoCase(FileDialogPath), bytes)) return 0;
  int32_t rec = std::max(CurrentRecord, 0);
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  if (rec > last) return 0;
  std::string from, to;
  std::string window = "0123";
  bool separated = false;
  bool pending = false;  // text gathered since the last line end
  auto endLine = [&]() {
    RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    SetTextMember(r.From, from);
    SetTextMember(r.To, to);
    ++rec;
    from.clear();
    to.clear();
    separated = false;
    pending = false;
    window[0] = 0;
  };
  char previous = 0;
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    // A carriage return ends a line; so does a line feed that does not
    // follow one, as text files written here end their lines.
    const bool lineEnd = b == 13 || (b == 10 && previous != 13);
    previous = ch;
    if (lineEnd) {
      endLine();
      if (rec > last) return 0;
      continue;
    }
    if (b < 32 || b > 125) continue;
    pending = true;
    if (separated) {
      to.push_back(ch);
      continue;
    }
    window.erase(0, 1);
    window.push_back(ch);
    if (IsSeparator(window)) {
      separated = true;
      from.erase(from.size() - std::min<size_t>(3, from.size()));
    } else {
      from.push_back(ch);
    }
  }
  // A last line without a line end still counts.
  if (pending && rec <= last) endLine();
  return 0;
}

int ReadFromToTextFileDialog(WindowHandle owner) {
  if (DbAnalysisChoices.descriptionsFromText == 0) return 0;
  FileDialogRequest r = SharedFileDialog;
  r.title = "READ FROM/TO FROM THIS TEXT FILE";
  r.filterName = "Text Files (*.txt)";
  r.filterPattern = "*.TXT";
  r.initialPath = DataPath + "*.TXT";
  r.save = false;
  auto answer = RunFileDialog(owner, r);
  if (!answer || answer->title.empty()) return 1;
  FileDialogPath = FolderOfPath(answer->path) + CutAtSecondPoint(NameOfPath(answer->path));
  ReadRoadDescriptions();
  return 0;
}

}  // namespace kv
