// Writing and reading the distress print configuration file.
#include "distress/print_config.h"

#include "distress/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/print_config.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>
#include <vector>

namespace kv {

std::string DistressPrintConfigName;
int32_t DistressPrintConfigLoaded = 0;

namespace {

constexpr int32_t kWidthBase = 48;
constexpr int kOldListSize = 20;
constexpr size_t kTitleLength = 24;

// Title and foot: a lone "*" is empty, every other "*" a blank.
std::string PageTextFromToken(std::string_view token) {
  if (token == "*") return std::string();
  std::string out(token);
  std::replace(out.begin(), out.end(), '*', ' ');
  return out;
}

// The tokens in file order; reading stops at the first number that is not
// one, leaving it and everything after it as it was.
class TokenReader {
 public:
  explicit TokenReader(const std::vector<std::string>& tokens) : t_(tokens) {}
  bool Number(int32_t& out) {
    if (!ok_ || i_ >= t_.size()) return ok_ = false;
    int32_t v = 0;
    if (!TryParseInt32(t_[i_], v)) return ok_ = false;
    ++i_;
    out = v;
    return true;
  }
  bool Text(std::string& out) {
    if (!ok_ || i_ >= t_.size()) return ok_ = false;
    out = t_[i_++];
    return true;
  }

 private:
  const std::vector<std::string>& t_;
  size_t i_ = 1;  // after the keyword
  bool ok_ = true;
};

}  // namespace

std::string DistressPrintConfigText() {
  std::string s = std::string(kDistressPrintConfigKeyword) + " " + PrintPageLayoutText();
  auto num = [&](int32_t v) { s += Format("%d ", v); };
  auto text = [&](const std::string& t) { s += ConfigTextToken(t) + " "; };
  for (int32_t f : DistressMarkedFields) num(f);
  num(DistressMarkedFieldCount);
  for (int32_t w : DistressColumnWidths) num(w + kWidthBase);
  for (const std::string& t : DistressFieldNames) text(t);
  return s;
}

int SaveDistressPrintConfig(const std::string& path) {
  WritePrintConfigText(path, DistressPrintConfigText());
  return 0;
}

int LoadDistressPrintConfig(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(FindPathNoCase(path), bytes)) return 0;
  std::vector<std::string> tokens;
  for (std::string_view t : SplitWhiteSpaceTokens(bytes)) tokens.emplace_back(t);
  const std::string first = tokens.empty() ? std::string() : tokens[0];
  int size = 0;
  if (EqualsNoCase(first, kDistressPrintConfigKeyword) == 0) size = kDistressColumns;
  else if (EqualsNoCase(first, kOldDistressPrintConfigKeyword) == 0) size = kOldListSize;
  DistressPrintConfigLoaded = 1;
  if (size == 0) {
    ShowMessage(MainWindowHandle, Format("Invalid Print Configuration File %s", path.c_str()));
    return 0;
  }

  auto& o = FieldExportOptions;
  TokenReader in(tokens);
  for (int32_t* v : {&o.delimiter, &o.leading, &o.trailing, &o.returnChr, &o.newlineChr, &PrinterData.fontHeight,
                     &PrinterData.columntitleFlag, &o.includeLineNum, &PrinterData.leftMargin, &PrinterData.topMargin,
                     &PrinterData.rightMargin, &PrinterData.bottomMargin, &PrinterData.pageNumber})
    in.Number(*v);
  std::string t;
  if (in.Text(t)) PrinterData.title = FitText(PageTextFromToken(t), kPrinterTextLimit + 1);
  if (in.Text(t)) PrinterData.foot = FitText(PageTextFromToken(t), kPrinterTextLimit + 1);
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);

  // The marked columns: an entry that names no column is dropped, so it is
  // never used as a column number; the count follows the entries kept.
  std::vector<int32_t> marked(size_t(size), 0);
  bool markedRead = true;
  for (int32_t& m : marked) markedRead = in.Number(m) && markedRead;
  int32_t count = 0;
  markedRead = in.Number(count) && markedRead;
  if (markedRead) {
    count = std::clamp(count, 0, size);
    std::vector<int32_t> kept;
    for (int i = 0; i < size; ++i)
      if (marked[size_t(i)] >= 0 && marked[size_t(i)] < kDistressColumns) kept.push_back(marked[size_t(i)]);
    int32_t keptCount = 0;
    for (int i = 0; i < count; ++i)
      if (marked[size_t(i)] >= 0 && marked[size_t(i)] < kDistressColumns) ++keptCount;
    for (int i = 0; i < size; ++i) DistressMarkedFields[size_t(i)] = i < int(kept.size()) ? kept[size_t(i)] : 0;
    DistressMarkedFieldCount = keptCount;
  }

  std::vector<int32_t> widths;
  for (int i = 0; i < size; ++i) {
    int32_t w = 0;
    if (!in.Number(w)) break;
    widths.push_back(std::min(std::max(w, kWidthBase) - kWidthBase, 255));
  }
  if (int(widths.size()) == size) {
    if (std::all_of(widths.begin(), widths.end(), [](int32_t w) { return w == 0; }))
      DistressColumnWidths.fill(8);
    else
      std::copy(widths.begin(), widths.end(), DistressColumnWidths.begin());
  }
  for (int i = 0; i < size; ++i) {
    if (!in.Text(t)) break;
    DistressFieldNames[size_t(i)] = t.empty() || t[0] == '*' ? std::string() : FitText(PageTextFromToken(t), kTitleLength + 1);
  }
  return 0;
}

}  // namespace kv
