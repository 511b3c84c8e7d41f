// Stands in for the sign inventory until it is built.
#include "signs/services.h"

namespace kv {

int CloseSignsEditDialog() { return 0; }

}  // namespace kv

namespace kv {


}  // namespace kv

namespace kv {

int SaveSignsPrintConfig(const std::string&) { return 0; }
int LoadSignsPrintConfig(const std::string&) { return 0; }
int SaveMarkedSigns(const std::string&) { return 0; }
int UpdateSignsFile(const std::string&) { return 0; }

}  // namespace kv

namespace kv {

int DrawStartedItems() { return 0; }
int RebuildSignInputPanel() { return 0; }

}  // namespace kv

