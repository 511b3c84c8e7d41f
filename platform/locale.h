// The program's numbers never follow the user's locale.
#pragma once

namespace kv {

// Sets LC_NUMERIC back to "C". The Qt application object takes the locale
// from the environment when it is created; call this right after it.
void UseFileNumberLocale();

}  // namespace kv
