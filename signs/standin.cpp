// Stands in for the sign inventory until it is built.
#include "signs/services.h"

namespace kv {

int SaveSignsPrintConfig(const std::string&) { return 0; }
int LoadSignsPrintConfig(const std::string&) { return 0; }
int SaveMarkedSigns(const std::string&) { return 0; }
int UpdateSignsFile(const std::string&) { return 0; }

}  // namespace kv
