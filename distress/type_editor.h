// The distress type editor "Edit Distress Feature" (ID_DISTR_EDIT_PROGRAM):
// every rule of one distress type, with a colour per severity from the
// colour chooser. The input window opens it with Edit and a type button.
#pragma once

#include "distress/services.h"
#include "platform/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// EditColourValue, EditColour and ChooseDistressColour are in services.h.

// A colour as the platform writes it (red + green x 256 + blue x 65536), and back.
uint32_t ColourValue(int32_t red, int32_t green, int32_t blue);
EditColourValue SplitColourValue(uint32_t value);

// What a yes/no field shows for a rule, and the rule a field's text gives
// ("Y" or "y" as its first character: 'Y', anything else 'N').
const char* YesNoFieldText(uint8_t rule);
uint8_t YesNoFromField(const std::string& text);
// The feature type of density mode 2 from its field (a type number 1..50):
// the index, 39 when the number lies outside.
int32_t DensityFeatureFromField(int32_t number);
// Whether a type may keep a trace: it measures one dimension.
bool MeasuresOneDimension(uint8_t requiresLength, uint8_t requiresWidth, uint8_t lengthOrWidth);

const DialogTemplate& DistrEditProgramTemplate();  // ID_DISTR_EDIT_PROGRAM
bool DistrEditProgramDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Runs the editor for a type index (0..49); 0.
int ShowDistressTypeEditor(int type);

}  // namespace kv
