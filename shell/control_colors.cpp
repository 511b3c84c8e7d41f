/*
 * Keeps a colour entry per control id and applies the entries to a dialog on request. Entries are
 * not tied to a dialog: ids the dialog lacks are passed over, while -1 applies to whichever dialog
 * is being painted.
 */
#include "shell/control_colors.h"

namespace kv {

ColorTable ControlColorTable;

void ClearColorTable(ColorTable& table) {
  table.entries.clear();
  table.capacity = 0;
}

void FreeColorTable(ColorTable& table) {
  // The brushes go from the last entry to the first; here they are values.
  while (!table.entries.empty()) table.entries.pop_back();
  table.capacity = 0;
}

uint32_t SetControlColor(ColorTable& table, int32_t id, uint32_t text, uint32_t background) {
  for (ControlColorEntry& e : table.entries)
    if (e.id == id) {
      e.text = text;
      e.background = background;
      return background;
    }
  // True for an empty table and whenever a step of 32 is full: adding the 33rd entry raises the
  // capacity from 32 to 64.
  if (table.entries.size() % 32 == 0) {
    table.capacity = table.entries.size() + 32;
    table.entries.reserve(table.capacity);
  }
  table.entries.push_back({id, text, background});
  return background;
}

int AnswerControlColor(const ColorTable& table, Dialog& dlg) {
  int painted = 0;
  bool background = false;
  for (const ControlColorEntry& e : table.entries) {
    if (e.id == -1) {
      if (background) continue;  // the first entry of the dialog counts
      background = true;
      dlg.SetControlColors(-1, e.text, e.background);
      ++painted;
    } else if (dlg.HasControl(e.id)) {
      dlg.SetControlColors(e.id, e.text, e.background);
      ++painted;
    }
  }
  return painted;
}

}  // namespace kv
