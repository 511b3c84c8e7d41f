// The control colour table: a dialog paints chosen controls (or its own
// background, control id -1) in chosen colours.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <vector>

namespace kv {

struct ControlColorEntry {
  int32_t id = 0;          // -1 for the dialog's own background
  uint32_t text = 0;       // 0x00BBGGRR
  uint32_t background = 0; // the colour of the entry's brush
};

struct ColorTable {
  std::vector<ControlColorEntry> entries;  // count = entries.size()
  size_t capacity = 0;                     // grows in steps of 32 entries
};

extern ColorTable ControlColorTable;  // the program's one table

void ClearColorTable(ColorTable& table);
void FreeColorTable(ColorTable& table);
// Adds or replaces the entry of the control; returns its background colour.
uint32_t SetControlColor(ColorTable& table, int32_t id, uint32_t text, uint32_t background);
// Paints the controls of a dialog that the table names; 0 when it names none.
int AnswerControlColor(const ColorTable& table, Dialog& dlg);

}  // namespace kv
