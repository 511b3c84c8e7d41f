#include "roaddb/print_config.h"

#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"

#include <functional>
#include <vector>

namespace kv {

std::string ConfigTextToken(std::string_view text) {
  if (text.empty()) return "*";
  std::string out(text);
  for (char& c : out)
    if (static_cast<signed char>(c) <= 32) c = '*';
  return out;
}

std::string ConfigTextFromToken(std::string_view token) {
  if (token.empty() || token[0] == '*') return std::string();
  std::string out(token);
  for (char& c : out)
    if (c == '*') c = ' ';
  return out;
}

int WriteRoadPrintConfig(const std::string& path) {
  const auto& o = FieldExportOptions;
  std::string s = std::string(kRoadPrintConfigKeyword) + " ";
  auto num = [&](int32_t v) { s += Format("%d ", v); };
  auto text = [&](const std::string& t) { s += ConfigTextToken(t) + " "; };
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
  for (int32_t f : MarkedFieldList) num(f);
  num(MarkedFieldCount);
  for (uint8_t w : ColumnWidths) num(w);
  num(o.ignoreRutIfConcrete);
  num(o.ignoreFaultsIfAsphalt);
  num(o.exportFieldTitles);
  SafeFileWriter out(path);
  if (!out.ok()) return 0;
  out.Write(s);
  out.Commit();
  return 0;
}

namespace {

std::vector<std::string> Tokens(const std::string& bytes) {
  std::vector<std::string> tokens;
  size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (i < bytes.size()) {
    while (i < bytes.size() && space(bytes[i])) ++i;
    size_t start = i;
    while (i < bytes.size() && !space(bytes[i])) ++i;
    if (i > start) tokens.emplace_back(bytes, start, i - start);
  }
  return tokens;
}

}  // namespace

int ReadRoadPrintConfig(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(FindPathNoCase(path), bytes)) return 0;
  std::vector<std::string> tokens = Tokens(bytes);
  const std::string_view keyword = kRoadPrintConfigKeyword;
  if (tokens.empty() || ContainsNoCase(tokens[0], keyword, int(keyword.size())) != 0) {
    ShowMessage(MainWindowHandle, "Invalid Print Configuration File");
    return 0;
  }
  // Each value in file order; the first one that cannot be read leaves it
  // and every later value as they were.
  const auto& o = FieldExportOptions;
  std::vector<std::function<bool(const std::string&)>> values;
  auto num = [&](int32_t& setting) {
    values.push_back([&setting](const std::string& t) {
      int32_t v;
      if (!TryParseInt32(t, v)) return false;
      setting = v;
      return true;
    });
  };
  auto text = [&](std::string& setting) {
    values.push_back([&setting](const std::string& t) {
      setting = FitText(ConfigTextFromToken(t), kPrinterTextLimit + 1);
      return true;
    });
  };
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
  for (int32_t& f : MarkedFieldList) {
    values.push_back([&f](const std::string& t) {
      int32_t v;
      if (!TryParseInt32(t, v)) return false;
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
  for (uint8_t& w : ColumnWidths) {
    values.push_back([&w](const std::string& t) {
      int32_t v;
      if (!TryParseInt32(t, v)) return false;
      w = uint8_t(v & 255);
      return true;
    });
  }
  num(o.ignoreRutIfConcrete);
  num(o.ignoreFaultsIfAsphalt);
  num(o.exportFieldTitles);
  for (size_t i = 0; i < values.size() && i + 1 < tokens.size(); ++i)
    if (!values[i](tokens[i + 1])) break;
  PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
  return 0;
}

}  // namespace kv
