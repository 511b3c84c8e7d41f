// Writing and reading a table window's print configuration file.
#include "tablewindow/print_config.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/print_config.h"
#include "tablewindow/field_export.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/refusal.h"
#include "shell/printing.h"
#include "shell/print_title.h"
#include "shell/settings.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr int32_t kWidthBase = 48;

// Title and foot: a lone "*" is empty, every other "*" a blank.
std::string PageTextFromToken(std::string_view token) {
  // "Road*list" comes back as "Road list". An asterisk in the original text cannot be told from a
  // blank, so it comes back as a blank too.
  if (token == "*") return std::string();
  std::string out(token);
  std::replace(out.begin(), out.end(), '*', ' ');
  return out;
}

// The tokens in file order; reading stops at the first number that is not
// one, leaving it and everything after it as it was, and keeps why
// (fault) and where (at).
class TokenReader {
 public:
  explicit TokenReader(const std::vector<std::string_view>& tokens) : t_(tokens) {}
  bool Number(int32_t& out) {
    if (!ok_ || !Have()) return false;
    int32_t v = 0;
    if (!TryParseInt32(t_[i_], v)) {
      Stop(kNotNumberValue);
      return false;
    }
    ++i_;
    out = v;
    return true;
  }
  bool Text(std::string& out) {
    if (!ok_ || !Have()) return false;
    out = std::string(t_[i_++]);
    return true;
  }
  // After the last value: a token left over is a fault too.
  void End() {
    // Checked only while no earlier fault stands, so the first reason and its place are the ones
    // reported.
    if (ok_ && i_ < t_.size()) Stop(kExtraValues);
  }
  const char* fault() const { return fault_; }
  // Empty when the tokens ran out, since the position then lies past the last one.
  std::string_view at() const { return i_ < t_.size() ? t_[i_] : std::string_view(); }

 private:
  bool Have() {
    if (i_ < t_.size()) return true;
    Stop(kCutShortValues);
    return false;
  }
  void Stop(const char* why) {
    ok_ = false;
    fault_ = why;
  }
  // Held by reference, and the tokens are views into the file's bytes, so both must outlive the
  // reader.
  const std::vector<std::string_view>& t_;
  size_t i_ = 1;  // after the keyword
  bool ok_ = true;
  const char* fault_ = nullptr;
};

}  // namespace

int SaveTablePrintConfig(WindowHandle owner, const std::string& path, const TablePrintConfig& c, int32_t& changed) {
  if (!WritePrintConfigText(path, TablePrintConfigText(c))) {
    ShowMessage(owner, WriteFailureText(path));
    return 1;
  }
  changed = 0;
  return 0;
}

// The order here must match the reading order in LoadTablePrintConfig, as values are known by
// position alone. No blank is added between the page layout text and the first marked column, so
// that text has to end in one itself.
std::string TablePrintConfigText(const TablePrintConfig& c) {
  std::string s = c.keyword + " " + PrintPageLayoutText();
  auto num = [&](int32_t v) { s += Format("%d ", v); };
  auto text = [&](const std::string& t) { s += ConfigTextToken(t) + " "; };
  for (int i = 0; i < c.columns; ++i) num(c.marked[i]);
  num(*c.markedCount);
  // A width of 8 is written as 56; the loader takes the 48 off again.
  for (int i = 0; i < c.columns; ++i) num(c.widths[i] + kWidthBase);
  for (int i = 0; i < c.columns; ++i) text(c.titles[i]);
  return s;
}

bool LoadTablePrintConfig(const std::string& path, const TablePrintConfig& c) {
  std::string bytes;
  if (!ReadConfigValuesFile(path, bytes)) return false;
  const std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(bytes);
  const std::string first(tokens[0]);
  int size = 0;
  // EqualsNoCase gives 0 for a match. The keyword decides how many entries the three lists hold; a
  // size left at 0 means it was not recognised, and the settings are still untouched then.
  if (EqualsNoCase(first, c.keyword) == 0) size = c.columns;
  else if (!c.oldKeyword.empty() && EqualsNoCase(first, c.oldKeyword) == 0) size = c.oldColumns;
  if (size == 0) {
    ShowMessage(MainWindowHandle, c.pathInRefusal ? Format("Invalid Print Configuration File %s", path.c_str())
                                                  : std::string("Invalid Print Configuration File"));
    return true;
  }

  auto& o = FieldExportOptions;
  TokenReader in(tokens);
  // These take one token each, in file order. After a fault the reader refuses the rest, so the
  // later settings keep their values.
  for (int32_t* v : {&o.delimiter, &o.leading, &o.trailing, &o.returnChr, &o.newlineChr, &PrinterData.fontHeight,
                     &PrinterData.columntitleFlag, &o.includeLineNum, &PrinterData.leftMargin, &PrinterData.topMargin,
                     &PrinterData.rightMargin, &PrinterData.bottomMargin, &PrinterData.pageNumber})
    in.Number(*v);
  std::string t;
  if (in.Text(t)) {
    PrinterData.title = FitText(PageTextFromToken(t), kPrinterTextLimit + 1);
    PrintTitleChosen = true;
  }
  if (in.Text(t)) PrinterData.foot = FitText(PageTextFromToken(t), kPrinterTextLimit + 1);
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);

  // The marked columns: an entry that names no column is dropped, so it is
  // never used as a column number; the count follows the entries kept.
  auto isColumn = [&](int32_t m) { return m >= 0 && m < c.columns; };
  // The entries and their count are read in full before the window's list is touched, so a fault
  // among them leaves the old marks standing.
  std::vector<int32_t> marked(size_t(size), 0);
  bool markedRead = true;
  for (int32_t& m : marked) markedRead = in.Number(m) && markedRead;
  int32_t count = 0;
  markedRead = in.Number(count) && markedRead;
  if (markedRead) {
    count = std::clamp(count, 0, size);
    std::vector<int32_t> kept;
    for (int i = 0; i < size; ++i)
      if (isColumn(marked[size_t(i)])) kept.push_back(marked[size_t(i)]);
    int32_t keptCount = 0;
    // Counts just the valid entries within the file's own count. With 4 columns, entries 2, -1, 0,
    // 7 and count 3, the list becomes 2, 0, 0, 0 and the count 2.
    for (int i = 0; i < count; ++i)
      if (isColumn(marked[size_t(i)])) ++keptCount;
    for (int i = 0; i < size; ++i) c.marked[i] = i < int(kept.size()) ? kept[size_t(i)] : 0;
    *c.markedCount = keptCount;
  }

  std::vector<int32_t> widths;
  for (int i = 0; i < size; ++i) {
    int32_t w = 0;
    if (!in.Number(w)) break;
    // Raised to 48 before the subtraction, so a very low number cannot overflow: 56 gives 8, 40
    // gives 0 and 400 is held at 255.
    widths.push_back(std::min(std::max(w, kWidthBase) - kWidthBase, 255));
  }
  // Widths are taken over as a whole list or not at all. A file with the older keyword sets just
  // its first columns, unless its widths are all zero: then the default goes to the window's full
  // set of columns.
  if (int(widths.size()) == size) {
    if (std::all_of(widths.begin(), widths.end(), [](int32_t w) { return w == 0; }))
      std::fill(c.widths, c.widths + c.columns, c.defaultWidth);
    else
      std::copy(widths.begin(), widths.end(), c.widths);
  }
  // Titles are stored one by one, so those before a fault stay. A token that starts with "*" gives
  // an empty title, even when more characters follow.
  for (int i = 0; i < size; ++i) {
    if (!in.Text(t)) break;
    c.titles[i] = t.empty() || t[0] == '*' ? std::string() : FitText(PageTextFromToken(t), c.titleLength + 1);
  }
  in.End();
  if (in.fault()) {
    // The values read before the fault remain in effect; the message points at the token where
    // reading stopped.
    SayReadFaultAtValue(path, bytes, in.at(), in.fault());
  } else {
    ForgetRefusal(path);
  }
  return true;
}

}  // namespace kv
