/*
 * Asks for a set number in a small modal dialog. AskSetNumber puts the starting value and the
 * prompt into globals, and the dialog procedure fills its controls from them. The answer comes
 * back the same way, in RebuildSet and DialogCancelled, so the caller reads RebuildSet after a
 * return of 0.
 */
#include "imagetools/enter_set_dialog.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "viewer/entry_dialogs.h"

namespace kv {

// Also 1 after an invalid number, so callers see that as a cancel.
int32_t DialogCancelled = 0;
// Carries the number shown into the dialog and the accepted one out; it is left alone on cancel.
int32_t RebuildSet = 0;

const DialogTemplate& EnterSetTemplate() {
  static const DialogTemplate t{"ID_ENTER_SET", "Enter data", 150, 56,
                                {
                                    {Ctl::Static, kEnterSetLabelId, "", 8, 6, 134, 10},
                                    {Ctl::Edit, kEnterSetFieldId, "", 8, 18, 134, 12},
                                    {Ctl::DefaultButton, 1, "OK", 28, 36, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 36, 40, 14},
                                }};
  return t;
}

bool EnterSetDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(kEnterSetFieldId, Format("%d", RebuildSet));
      dlg.SetText(kEnterSetLabelId, NumberEntryPrompt);
      DialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        const int32_t set = ParseInt32(dlg.GetText(kEnterSetFieldId, kEnterSetTextLimit));
        // Accepts 1 to 999. Anything else, such as 0 or 1000, closes the dialog after the message
        // instead of letting the user try again.
        if (set < 1 || set > 999) {
          ShowMessage(dlg.Window(), Format("ERROR: Invalid set number %d ", set));
          DialogCancelled = 1;
          dlg.End(2);
          return true;
        }
        RebuildSet = set;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        DialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Gives 0 when no valid record is current.
int32_t CurrentRecordSet() {
  if (RoadSectionCount <= 0 || CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return 0;
  return RoadSectionTable[size_t(CurrentRecord)].Set;
}

int AskSetNumber(WindowHandle owner, int32_t shown) {
  RebuildSet = shown;
  NumberEntryPrompt = "Enter Set Number:";
  RunModalDialog(owner, EnterSetTemplate(), EnterSetDlgProc);
  return DialogCancelled != 0 ? 1 : 0;
}

}  // namespace kv
