// ID_DISTRESS_AUTOCRACK_CLASSIFY_OPTIONS: which distress button each crack
// class, severity and place in the lane stands for.
#include "crack/overlays.h"
#include "distress/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/settings.h"
#include "shell/hooks.h"

namespace kv {

// Cleared when the dialog opens and set by Cancel. CrackClassifyCommand returns 0 either way, so
// this flag is what tells the two endings apart.
int32_t CrackClassifyCancelled = 0;

namespace {

// Five rows of three severities, in the slot order that CrackClassSlot computes.
constexpr int kSlots = 15;

// The rows of the fields: class 0 anywhere; classes 1 and 2 in a wheel
// path and elsewhere; the columns are the severities.
const char* const kRowNames[5] = {"Class 0:", "Class 1 Wheel Path:", "Class 1 Elsewhere:", "Class 2 Wheel Path:",
                                  "Class 2 Elsewhere:"};

DialogTemplate MakeTemplate() {
  DialogTemplate t{"ID_DISTRESS_AUTOCRACK_CLASSIFY_OPTIONS", "Crack Classification Options", 330, 160, {}};
  t.controls.push_back({Ctl::Static, -1, "Distress Buttons", 6, 4, 130, 10});
  t.controls.push_back({Ctl::ListBox, kCrackClassifyList, "", 6, 16, 130, 120});
  t.controls.push_back({Ctl::Static, -1, "Sev. 0", 224, 4, 30, 10});
  t.controls.push_back({Ctl::Static, -1, "Sev. 1", 258, 4, 30, 10});
  t.controls.push_back({Ctl::Static, -1, "Sev. 2", 292, 4, 30, 10});
  // A field's id is the first id plus row * 3 + severity: row 2, severity 1 is slot 7, class 1
  // elsewhere.
  for (int row = 0; row < 5; ++row) {
    const int y = 18 + row * 18;
    t.controls.push_back({Ctl::Static, -1, kRowNames[row], 142, y + 2, 80, 10});
    for (int sev = 0; sev < 3; ++sev)
      t.controls.push_back({Ctl::Edit, kCrackClassifyFirstSlot + row * 3 + sev, "", 224 + sev * 34, y, 30, 12});
  }
  t.controls.push_back({Ctl::DefaultButton, 1, "OK", 190, 140, 50, 14});
  t.controls.push_back({Ctl::Button, 2, "Cancel", 250, 140, 50, 14});
  return t;
}

}  // namespace

const DialogTemplate& AutocrackClassifyOptionsTemplate() {
  // Built on the first call and then reused, so the returned reference stays valid.
  static const DialogTemplate t = MakeTemplate();
  return t;
}

bool DistressAutocrackClassifyOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      CrackClassifyCancelled = 0;
      // Types without a name are left out, but the others keep their own number, so the button
      // numbers in the list may have gaps.
      for (int t = 0; t < kDistressTypes; ++t)
        if (!DistressTypeNames[size_t(t)].empty())
          dlg.ListAdd(kCrackClassifyList, Format("Distress %s - Button%d", DistressTypeNames[size_t(t)].c_str(), t + 1));
      for (int s = 0; s < kSlots; ++s) {
        const int32_t b = CrackClassSettings[size_t(s)];
        dlg.SetEditLimit(kCrackClassifyFirstSlot + s, 10);
        // Slot value 0 means no button and shows as blanks. A stored value out of range is shown
        // as it is and becomes 0 on OK.
        dlg.SetText(kCrackClassifyFirstSlot + s, b == 0 ? std::string("  ") : Format("%d", int(b)));
      }
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Settings are written only here, so Cancel has nothing to undo. Blanks around the text
        // are trimmed, and what gives no number from 1 to kDistressTypes is stored as 0 without a
        // message.
        for (int s = 0; s < kSlots; ++s) {
          int32_t b = 0;
          std::string text = dlg.GetText(kCrackClassifyFirstSlot + s, 10);
          const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
          text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
          if (!TryParseInt32(text, b) || b < 1 || b > kDistressTypes) b = 0;
          CrackClassSettings[size_t(s)] = b;
        }
        // Set on every OK, even when no field was altered.
        DistressConfigChanged = 1;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        CrackClassifyCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

int CrackClassifyCommand() {
  // The slots are edited only once a distress configuration file has been named in the options;
  // otherwise the dialog doesn't open and the settings stay as they are.
  if (RoadDbOptions.lastDistressConfigurationFile.empty()) {
    ShowMessage(MainWindowHandle, "ERROR. Load .c11 Distress Configuration File First");
    return 0;
  }
  RunModalDialog(MainWindowHandle, AutocrackClassifyOptionsTemplate(), DistressAutocrackClassifyOptionsDlgProc);
  return 0;
}

}  // namespace kv
