// Stands in for the event, sample, No-IRI and PCI tables until they are built.
#include "tables/services.h"

namespace kv {

int FunctionKeyCreationStep() { return 0; }

}  // namespace kv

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
int ReloadFunctionKeySet(int32_t) { return 0; }
int32_t FunctionKeyWindowSet = 0;
int32_t FunctionKeyWindowOpen = 0;
int RedrawFunctionKeyList() { return 0; }
int InvalidateFunctionKeyWindow() { return 0; }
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
int SaveFunctionKeyPrintConfig(const std::string&) { return 0; }
int LoadFunctionKeyPrintConfig(const std::string&) { return 0; }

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
