/*
 * Saves print settings as one line of blank-separated tokens and loads them back. The tokens carry
 * no names, so position alone tells which setting a token belongs to, and writer and readers must
 * keep the same order. Writing joins the keyword, the shared layout and the file's own values,
 * then hands the text to WritePrintConfigText. Loading splits the file and checks the keyword in
 * ReadPrintConfigTokens, builds one reader per position, and lets ApplyPrintConfigValues pair
 * readers with tokens. The settings themselves are globals, changed in place.
 */
#include "roaddb/print_config.h"

#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/printing.h"
#include "shell/refusal.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kv {

std::string ConfigTextToken(std::string_view text) {
  // An empty text would leave no token at all and shift every later value by one place.
  if (text.empty()) return "*";
  std::string out(text);
  for (char& c : out)
    if (static_cast<signed char>(c) <= 32) c = '*';
  return out;
}

// Turns "Total*cost" into "Total cost". A leading "*" makes the whole text empty, whatever follows
// it.
std::string ConfigTextFromToken(std::string_view token) {
  if (token.empty() || token[0] == '*') return std::string();
  std::string out(token);
  for (char& c : out)
    if (c == '*') c = ' ';
  return out;
}

namespace {

// The page layout's values in file order: one list for the writer and the
// reader, so the two cannot part.
template <class Number, class Text>
void ForEachPageLayoutValue(Number num, Text text) {
  const auto& o = FieldExportOptions;
  num(o.delimiter);
  num(o.leading);
  num(o.trailing);
  num(o.returnChr);
  num(o.newlineChr);
  num(PrinterData.fontHeight);
  num(PrinterData.columntitleFlag);
  num(o.includeLineNum);
  num(PrinterData.leftMargin);
  num(PrinterData.topMargin);
  num(PrinterData.rightMargin);
  num(PrinterData.bottomMargin);
  num(PrinterData.pageNumber);
  text(PrinterData.title);
  text(PrinterData.foot);
}

}  // namespace

// Thirteen numbers, then title and foot. The blank after each value lets a caller append more
// without a separator of its own.
std::string PrintPageLayoutText() {
  std::string s;
  ForEachPageLayoutValue([&](int32_t v) { s += Format("%d ", v); },
                         [&](const std::string& t) { s += ConfigTextToken(t) + " "; });
  return s;
}

std::string PrintLayoutText(int32_t widthBase) {
  std::string s = PrintPageLayoutText();
  auto num = [&](int32_t v) { s += Format("%d ", v); };
  // The whole list is written, not just the first MarkedFieldCount entries, so the count and the
  // widths stay at fixed positions.
  for (int32_t f : MarkedFieldList) num(f);
  num(MarkedFieldCount);
  for (uint8_t w : ColumnWidths) num(int32_t(w) + widthBase);
  return s;
}

namespace {

// The reader keeps a reference, so the setting must outlive it. Parsing into a local first leaves
// the setting untouched when the token is no number.
PrintConfigValueReader NumberInto(int32_t& setting) {
  return [&setting](const std::string& t) {
    int32_t v;
    if (!TryParseInt32(t, v)) return false;
    setting = v;
    return true;
  };
}

}  // namespace

// Appends in the order PrintLayoutText writes; a change to one needs the same change in the other.
// Callers add readers for their own trailing values afterwards.
void AddPrintLayoutReaders(std::vector<PrintConfigValueReader>& values, int32_t widthBase) {
  ForEachPageLayoutValue([&](int32_t& setting) { values.push_back(NumberInto(setting)); },
                         // Title and foot within what the page layout dialog holds.
                         [&](std::string& setting) {
                           values.push_back([&setting](const std::string& t) {
                             // The limit is raised by one because FitText's capacity counts the
                             // terminating NUL.
                             setting = FitText(ConfigTextFromToken(t), kPrinterTextLimit + 1);
                             return true;
                           });
                         });
  for (int32_t& f : MarkedFieldList) {
    values.push_back([&f](const std::string& t) {
      int32_t v;
      if (!TryParseInt32(t, v)) return false;
      // A number out of range still returns true, so loading goes on with the old value kept; only
      // a token that is no number stops it.
      if (v >= 0 && v < kFieldCount) f = v;  // a field outside the catalogue is refused
      return true;
    });
  }
  values.push_back([](const std::string& t) {
    int32_t v;
    if (!TryParseInt32(t, v)) return false;
    if (v >= 0 && v <= int32_t(MarkedFieldList.size())) MarkedFieldCount = v;
    return true;
  });
  // With base 1000, 1012 gives width 12, 900 gives 0 and 1300 gives 255. With base 0, 300 gives
  // 44.
  for (uint8_t& w : ColumnWidths) {
    values.push_back([&w, widthBase](const std::string& t) {
      int32_t v;
      if (!TryParseInt32(t, v)) return false;
      // The road list's file keeps the low byte; a file whose widths are
      // stored above a base keeps them within 0..255 past it.
      w = widthBase == 0 ? uint8_t(v & 255) : uint8_t(std::min(std::max(v, widthBase) - widthBase, 255));
      return true;
    });
  }
}

bool ReadPrintConfigTokens(const std::string& path, std::string_view keyword, std::vector<std::string>& tokens,
                           std::vector<int32_t>& lines) {
  std::string bytes;
  tokens.clear();
  lines.clear();
  // Titles and foots of any length are read, held to the page layout's.
  if (!ReadConfigValuesFile(path, bytes, bytes.npos)) return false;
  const std::vector<std::string_view> views = SplitWhiteSpaceTokens(bytes);
  for (std::string_view t : views) {
    tokens.emplace_back(t);
    // The views point into bytes, so the pointer difference is the token's offset. The tokens are
    // copied because bytes ends with this function.
    lines.push_back(LineOfOffset(bytes, size_t(t.data() - bytes.data()) + 1));
  }
  if (ContainsNoCase(tokens[0], keyword, int(keyword.size())) != 0) {
    ShowMessage(MainWindowHandle, "Invalid Print Configuration File");
    return false;
  }
  return true;
}

void ApplyPrintConfigValues(const std::vector<PrintConfigValueReader>& values, const std::vector<std::string>& tokens,
                            const std::string& path, const std::vector<int32_t>& lines) {
  // Each value in file order; the first one that cannot be read leaves it
  // and every later value as they were.
  bool whole = true;
  // Token 0 is the keyword, so reader i takes token i + 1. When the file is shorter, the remaining
  // settings keep their values; surplus tokens are ignored.
  for (size_t i = 0; i < values.size() && i + 1 < tokens.size(); ++i) {
    if (!values[i](tokens[i + 1])) {
      SayReadFaultInBox(path, kNotNumberValue, i + 1 < lines.size() ? lines[i + 1] : 1);
      whole = false;
      break;
    }
  }
  if (whole) ForgetRefusal(path);
  // Done even after a stopped load, since the font height may have been stored before the bad
  // token.
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
}

bool WritePrintConfigText(const std::string& path, const std::string& text) {
  // A file read only in part is kept whole beside it first.
  if (!KeepUnreadOriginal(FindPathNoCase(path))) return false;
  // Opened only after the original has been kept, so a failure there leaves the file at path
  // untouched.
  SafeFileWriter out(path);
  if (!out.ok()) return false;
  out.Write(text);
  return out.Commit();
}

int WriteRoadPrintConfig(const std::string& path) {
  const auto& o = FieldExportOptions;
  std::string s = std::string(kRoadPrintConfigKeyword) + " " + PrintLayoutText(0);
  for (int32_t v : {o.ignoreRutIfConcrete, o.ignoreFaultsIfAsphalt, o.exportFieldTitles}) s += Format("%d ", v);
  return WritePrintConfigText(path, s) ? 0 : 1;
}

// Returns 0 on failure too, so the result does not tell a caller whether settings were loaded.
int ReadRoadPrintConfig(const std::string& path) {
  std::vector<std::string> tokens;
  std::vector<int32_t> lines;
  if (!ReadPrintConfigTokens(path, kRoadPrintConfigKeyword, tokens, lines)) return 0;
  auto& o = FieldExportOptions;
  std::vector<PrintConfigValueReader> values;
  AddPrintLayoutReaders(values, 0);
  // These three follow the widths in the order WriteRoadPrintConfig writes them.
  values.push_back(NumberInto(o.ignoreRutIfConcrete));
  values.push_back(NumberInto(o.ignoreFaultsIfAsphalt));
  values.push_back(NumberInto(o.exportFieldTitles));
  ApplyPrintConfigValues(values, tokens, path, lines);
  return 0;
}

}  // namespace kv
