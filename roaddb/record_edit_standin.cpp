// Until the record editor is built, a right click only selects the record.
#include "roaddb/record_edit.h"

namespace kv {

int EditCurrentRecord(WindowHandle, int, int) { return 0; }

}  // namespace kv
