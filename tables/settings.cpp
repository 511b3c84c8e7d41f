/*
 * Defines the single shared copies of the table settings and key texts.
 */
#include "tables/settings.h"

namespace kv {

TableSettings TableOptions;
std::array<std::string, 9> FunctionKeyTexts;
std::array<std::string, 100> NoIriKeyTexts;

}  // namespace kv
