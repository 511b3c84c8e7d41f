/*
 * Holds the single working context: InitCrackContext empties it for a picture, FreeCrackContext
 * drops the picture and sealed points but leaves paths, boxes and histograms as they were.
 */
#include "crack/context.h"

#include <FreeImage.h>

namespace kv {

CrackImageContext CrackContext;

void InitCrackContext(CrackImageContext& context) {
  context.initialised = 0;
  context.pixels.reset();
  context.width = context.height = context.stride = 0;
  if (context.bitmap) FreeImage_Unload(context.bitmap);
  context.bitmap = nullptr;
  context.whiteLinesPath.clear();
  context.crackPixelsPath.clear();
  context.crackLengthPath.clear();
  context.sealedPixelsPath.clear();
  context.sealedLengthPath.clear();
  context.boxCount = 0;
  context.sealedX.clear();
  context.sealedY.clear();
  context.sealedCount = 0;
  context.sealedLengthH = context.sealedLengthV = 0;
  context.crackCounter = 0;
  context.widthHistV.fill(0);
  context.widthHistH.fill(0);
  // Set last, after being 0 from the first step on, so 1 means the reset ran to its end.
  context.initialised = 1;
}

void FreeCrackContext(CrackImageContext& context) {
  context.pixels.reset();
  context.width = context.height = context.stride = 0;
  if (context.bitmap) FreeImage_Unload(context.bitmap);
  context.bitmap = nullptr;
  context.sealedX = {};
  context.sealedY = {};
  context.sealedCount = 0;
}

}  // namespace kv
