// What the line-scan window writes into the input window and reads of the
// overlay's box table.
#include "distress/overlay.h"
#include "distress/recorder.h"
#include "distress/services.h"
#include "distress/settings.h"

#include <algorithm>

namespace kv {

void SetDistressInputWidth(const std::string& text) {
  DistressInputFields.width = text;
  ShowDistressInputFields();
}

void SetDistressSlotLine(int slot, const std::string& text) {
  // A slot outside the table is ignored without a redraw.
  if (slot < 0 || slot >= kDistressSlots) return;
  DistressInputFields.slotCaptions[size_t(slot)] = text;
  ShowDistressInputFields();
}

// The clamp keeps the count within the table, so an index below it can be used on DistressBoxTable
// directly.
int DrawnDistressBoxCount() { return std::clamp(DistressBoxCount, int32_t(0), int32_t(kDistressBoxSlots)); }

bool DrawnDistressBoxAt(int index, double& x1, double& y1, double& x2, double& y2, int32_t& record) {
  // On false the output arguments keep what they held, so the caller must test the result or stay
  // below DrawnDistressBoxCount.
  if (index < 0 || index >= DrawnDistressBoxCount()) return false;
  const DistressBox& b = DistressBoxTable[size_t(index)];
  x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
  record = b.record;
  return true;
}

int32_t DistressOperatorNumber() { return OperatorNumber; }

}  // namespace kv
