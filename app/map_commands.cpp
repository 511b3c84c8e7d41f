#include "app/map_commands.h"

#include "maps/services.h"

namespace kv {

bool MapCommand(int id) {
  switch (id) {
    case 40146: CreateMapCommand(); return true;
    default: return false;
  }
}

}  // namespace kv
