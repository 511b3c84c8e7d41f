// Key codes: the survey machines' virtual-key numbers, as the settings and
// the distress configuration store them (F1 = 112, letters their capitals,
// digits their characters). Every window maps Qt's keys through this one
// table, so a hot key means the same in each.
#pragma once

namespace kv {

// The virtual-key code of a Qt key (Qt::Key), or 0 for a key without one.
// keypad is true when the key came from the numeric keypad, whose digits
// and operators have codes of their own.
int VirtualKeyFromQt(int qtKey, bool keypad = false);

// Named codes the program tests.
enum : int {
  kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkShift = 16, kVkControl = 17, kVkMenu = 18,
  kVkPause = 19, kVkCapital = 20, kVkEscape = 27, kVkSpace = 32, kVkPrior = 33, kVkNext = 34,
  kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
  kVkInsert = 45, kVkDelete = 46, kVkNumpad0 = 96, kVkF1 = 112, kVkF12 = 123, kVkF24 = 135,
};

}  // namespace kv
