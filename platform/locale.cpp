/*
 * Keeps the decimal point in C library number text, process-wide.
 */
#include "platform/locale.h"

#include <clocale>

namespace kv {

void UseFileNumberLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace kv
