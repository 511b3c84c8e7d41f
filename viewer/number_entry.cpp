/*
 * Runs a small box for typing one number, with the prompt and starting value handed in and the
 * result handed back through two globals, so a caller sets both before opening it and reads the
 * value after it ends.
 */
#include "viewer/number_entry.h"

#include "platform/text.h"

namespace kv {

double NumberEntryValue = 0.0;
std::string NumberEntryPrompt;

const DialogTemplate& EnterFeetTemplate() {
  static const DialogTemplate t{"ID_ENTER_FEET", "Enter Value", 150, 56,
                                {
                                    {Ctl::Static, 1266, "", 8, 6, 134, 10},
                                    {Ctl::Edit, 1264, "", 8, 18, 134, 12},
                                    {Ctl::DefaultButton, 1, "OK", 28, 36, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 36, 40, 14},
                                }};
  return t;
}

bool EnterFeetDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Shown with one decimal, so OK on untouched text stores the rounded value: 12.34 comes back
      // as 12.3.
      dlg.SetText(1264, Format("%.1lf", NumberEntryValue));
      dlg.SetText(1266, NumberEntryPrompt);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        NumberEntryValue = ParseDouble(dlg.GetText(1264, 40));
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // Replaces the starting value, so a caller that needs it after Cancel must keep its own
        // copy.
        NumberEntryValue = -1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
