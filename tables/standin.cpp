// Stands in for the event, sample, No-IRI and PCI tables until they are built.
#include "tables/services.h"

namespace kv {

int32_t SamplesCurrentSet = 0;
int32_t SamplesChanged = 0;
WindowHandle SamplesWindow = nullptr;
int32_t SamplesWindowOpen = 0;
int SaveSamplesFile(WindowHandle, const std::string&) {
  SamplesChanged = 0;
  return 0;
}
int LoadSetSamples(int32_t set) {
  SamplesCurrentSet = set;
  return 0;
}
int PaintSamplesList() { return 0; }
int InvalidateSamplesWindow() { return 0; }
int SetSamplesWindowScroll(int32_t) { return 0; }
SamplesListPosition SamplesWindowPosition;
int32_t SamplesFollowOff = 0;
int FindSampleForImages(int32_t, int32_t, int32_t) { return 1; }
int32_t CurrentSample = 0;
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
std::array<int32_t, 20> SamplesColumnWidths{};
std::array<int32_t, 20> PciColumnWidths{};
int CloseSamplesWindow() { return 0; }
int ClosePciTablesWindow() { return 0; }

}  // namespace kv

namespace kv {

int WriteSamplesPrintConfig(const std::string&) { return 0; }
int ReadSamplesPrintConfig(const std::string&) { return 0; }
int WritePciPrintConfig(const std::string&) { return 0; }
int ReadPciPrintConfig(const std::string&) { return 0; }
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

// The samples and the PCI deduct-point table stay empty until their files
// and windows are built; ending a sample already stores it and runs the
// distress summary.
#include "distress/services.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <utility>

namespace kv {

std::vector<SampleRecord> SampleTable;
std::vector<PciDeductRecord> PciDeductTable;

int EndSampleAtCurrentImage() {
  SampleRecord s{SampleSet, SampleStartImage, CurrentImage, 0};
  if (s.endImage < s.startImage) std::swap(s.startImage, s.endImage);
  if (s.set == CurrentSet && DistanceBetweenImages(s.startImage, s.endImage) == 0)
    s.length = SetLookupResults.DistanceResult;
  SampleTable.push_back(s);
  SamplesCurrentSet = s.set;
  SamplesChanged = 1;
  if (SummaryOn == 1) {
    if (RunDistressAnalysis() != 1) RoadSectionsChanged = 1;
    RepaintRecordList();
  }
  return 0;
}

}  // namespace kv
