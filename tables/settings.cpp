#include "tables/settings.h"

namespace kv {

TableSettings TableOptions;
std::array<std::string, 9> FunctionKeyTexts;
std::array<std::string, 8> NoIriKeyTexts;

}  // namespace kv
