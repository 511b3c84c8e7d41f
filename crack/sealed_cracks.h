// Sealed cracks: the points found on a picture and their files.
#pragma once

#include "crack/context.h"

namespace kv {

// "_sealed_crack_pixels.txt" (a numbered line per point: column, row, 0)
// and "_sealed_crack_length.txt" (its header and the H and V lengths) at the
// context's two sealed paths; a file that cannot be written is skipped.
void WriteSealedCrackFiles(CrackImageContext& context);

}  // namespace kv
