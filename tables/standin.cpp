// Stands in for the event, sample, No-IRI and PCI tables until they are built.
#include "tables/services.h"

namespace kv {

int FunctionKeyCreationStep() { return 0; }

}  // namespace kv

namespace kv {

int ReloadFunctionKeySet(int32_t) { return 0; }
int32_t FunctionKeyWindowSet = 0;
int32_t FunctionKeyWindowOpen = 0;
int RedrawFunctionKeyList() { return 0; }
int InvalidateFunctionKeyWindow() { return 0; }
int ReloadNoIriSet(int32_t) { return 0; }
std::vector<NoIriSection> NoIriTable;
int IsImageInNoIriSection(int32_t set, int32_t image) {
  for (const NoIriSection& s : NoIriTable)
    if (s.set == set && s.startImage <= image && image <= s.endImage) return 1;
  return 0;
}
int32_t NoIriWindowSet = 0;
int32_t NoIriWindowOpen = 0;
int PaintNoIriList() { return 0; }
int InvalidateNoIriWindow() { return 0; }
std::array<int32_t, 20> PciColumnWidths{};
int ClosePciTablesWindow() { return 0; }

}  // namespace kv

namespace kv {

int WritePciPrintConfig(const std::string&) { return 0; }
int ReadPciPrintConfig(const std::string&) { return 0; }
int SaveFunctionKeyPrintConfig(const std::string&) { return 0; }
int LoadFunctionKeyPrintConfig(const std::string&) { return 0; }
int WriteNoIriPrintConfig(const std::string&) { return 0; }

}  // namespace kv

namespace kv {

int ReloadAllNoIriFiles() { return 0; }

}  // namespace kv

// The No-IRI table takes the sections that other windows hand over in
// "noiri.tmp": one "!set!key!start!end!length!" line each.
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "tables/settings.h"

#include <cstdio>

namespace kv {

int32_t NoIriChanged = 0;

namespace {

void FillSeverityKeyTexts() {
  NoIriKeyTexts[49] = "Severity";
  NoIriKeyTexts[50] = "IRI Severity";
  NoIriKeyTexts[51] = "RUT Severity";
  NoIriKeyTexts[52] = "Texture Severity";
  NoIriKeyTexts[53] = "Faulting Severity";
}

// "!set!key!start!end!length!" with the line end already taken off.
bool ParseNoIriLine(const std::string& line, NoIriSection& s) {
  if (line.empty() || line[0] != '!') return false;
  std::array<int32_t, 5> v{};
  size_t p = 1;
  for (int32_t& x : v) {
    const size_t e = line.find('!', p);
    if (e == std::string::npos || !TryParseInt32(line.substr(p, e - p), x)) return false;
    p = e + 1;
  }
  s = NoIriSection{v[0], v[2], v[3], v[1], v[4]};
  return true;
}

}  // namespace

int InsertNoIriTempRecords() {
  FillSeverityKeyTexts();
  const std::string path = DataPath + "noiri.tmp";
  FILE* f = OpenFile(path, "rb");
  if (!f) return 0;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  size_t p = 0;
  int32_t lineNumber = 0;
  bool inserted = false;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(p, e - p);
    p = e + 1;
    ++lineNumber;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    NoIriSection s;
    if (!ParseNoIriLine(line, s)) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Invalid data in line %d of %s", lineNumber, path.c_str());
      ShowMessage(nullptr, DbErrorText);
      break;
    }
    NoIriTable.push_back(s);
    inserted = true;
  }
  if (inserted) {
    NoIriChanged = 1;
    PaintNoIriList();
    InvalidateNoIriWindow();
  }
  return 0;
}

}  // namespace kv

// The PCI deduct-point table stays empty until its file and window are
// built.
namespace kv {

std::vector<PciDeductRecord> PciDeductTable;

}  // namespace kv
