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
std::array<int32_t, 20> PciColumnWidths{};
int ClosePciTablesWindow() { return 0; }

}  // namespace kv

namespace kv {

int WritePciPrintConfig(const std::string&) { return 0; }
int ReadPciPrintConfig(const std::string&) { return 0; }
int SaveFunctionKeyPrintConfig(const std::string&) { return 0; }
int LoadFunctionKeyPrintConfig(const std::string&) { return 0; }

}  // namespace kv


// The PCI deduct-point table stays empty until its file and window are
// built.
namespace kv {

std::vector<PciDeductRecord> PciDeductTable;

}  // namespace kv
