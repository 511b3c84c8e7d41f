// Until the image display is built, a click only selects the record.
#include "app/first_image.h"

namespace kv {

int ShowRecordFirstImage(int32_t) { return 0; }

}  // namespace kv
