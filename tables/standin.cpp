// Stands in for the event, sample, No-IRI and PCI tables until they are built.
#include "tables/services.h"

namespace kv {

int FunctionKeyCreationStep() { return 0; }

}  // namespace kv
