#include "crack/sealed_cracks.h"

#include "crack/crack_files.h"
#include "platform/text.h"

#include <algorithm>

namespace kv {

void WriteSealedCrackFiles(CrackImageContext& context) {
  std::string pixels;
  const int32_t count = std::min<int32_t>(context.sealedCount, int32_t(std::min(context.sealedX.size(), context.sealedY.size())));
  for (int32_t i = 0; i < count; ++i)
    pixels += Format("%d\t%d\t%d\t0", int(i + 1), int(context.sealedX[size_t(i)]), int(context.sealedY[size_t(i)])) +
              kCrackLineEnd;
  WriteCrackTextFile(context.sealedPixelsPath, pixels);
  // The section name "[Dark Cracks]" over the sealed lengths belongs to the
  // file's format, as its readers know it: it stays so.
  const std::string e = kCrackLineEnd;
  const std::string lengths = "[Dark Cracks]" + e + "CrackPixelWidth\tDirection\tTotalLengthPixels" + e +
                              Format(">5\tH\t%d", int(context.sealedLengthH)) + e +
                              Format(">5\tV\t%d", int(context.sealedLengthV)) + e;
  WriteCrackTextFile(context.sealedLengthPath, lengths);
}

}  // namespace kv
