// Stands in for GPS and maps until they are built.
#include "maps/services.h"

namespace kv {

int OpenMapLibrary() { return 0; }
void CloseMapLibrary() {}
int MapRecordsStep() { return 0; }
int DeleteRecordsFromMapStep() { return 0; }
int BlinkSelectedGpsPoint() { return 0; }
int BlinkSelected360Point() { return 0; }
int MapSignRecordsStep() { return 0; }

}  // namespace kv

namespace kv {

int MapJobStop = 0;

}  // namespace kv
