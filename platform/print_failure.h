// What a print says when its document cannot be started.
#pragma once

#include "platform/printer.h"

#include <string>

namespace kv {

// The file (or printer) the pages could not be written to, named.
std::string PrintStartFailureText(const PrinterContext& printer);

}  // namespace kv
