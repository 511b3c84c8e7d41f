// Until the start-up data load is built, the program starts with no database;
// the load ends, as always, with the menu refresh.
#include "app/startup_data.h"

#include "app/main_menu.h"

namespace kv {

int LoadStartupData() {
  MenuRefresh();
  return 0;
}

}  // namespace kv
