// Stands in for the sign inventory until it is built.
#include "signs/services.h"

namespace kv {

int CloseSignsEditDialog() { return 0; }

}  // namespace kv

namespace kv {

int PromptLoadSignsSet(int32_t set) {
  SignsCurrentSet = set;
  return 0;
}
int32_t SignsCurrentSet = 0;
int GetSignsImageRange(int32_t&, int32_t&) { return 1; }

}  // namespace kv

namespace kv {

int SaveSignsPrintConfig(const std::string&) { return 0; }
int LoadSignsPrintConfig(const std::string&) { return 0; }
int SaveMarkedSigns(const std::string&) { return 0; }
int UpdateSignsFile(const std::string&) { return 0; }
int LoadSignsSet() { return 0; }
int SaveSignsDatabase(WindowHandle, const std::string&) { return 0; }
int32_t SignsChanged = 0;

}  // namespace kv

namespace kv {

int DrawStartedItems() { return 0; }
int RebuildSignInputPanel() { return 0; }

}  // namespace kv

namespace kv {

int ConfirmSignLocationChange(double, double) { return 0; }

}  // namespace kv
