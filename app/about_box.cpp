/*
 * Describes the About box and fills it. The template leaves its five text lines empty, and the
 * dialog procedure writes four of them when the box opens.
 */
#include "app/about_box.h"

#include "shell/agency.h"
#include "platform/text.h"

#include <string>

namespace kv {

const DialogTemplate& AboutBoxTemplate() {
  static const DialogTemplate t{"AboutBox", "About Korvane", 163, 76,
                                {
                                    {Ctl::Static, 1730, "", 6, 6, 151, 9, false, false, false, true},
                                    {Ctl::Static, 1731, "", 6, 17, 151, 9, false, false, false, true},
                                    {Ctl::Static, -1, "", 6, 28, 151, 9, false, false, false, true},
                                    {Ctl::Static, 1701, "", 6, 39, 151, 9, false, false, false, true},
                                    {Ctl::Static, 1202, "", 6, 50, 151, 9, false, false, false, true},
                                    {Ctl::DefaultButton, 1, "OK", 62, 60, 40, 13},
                                }};
  return t;
}

bool AboutBoxDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetText(1731, "Pavement/Road Condition");
      // This line's control has id -1 and can't be addressed by id, so it is reached by its
      // position among the unnamed controls.
      dlg.SetUnnamedText(0, "Information System");
      dlg.SetText(1701, Format("%s Version %s", std::string(AgencyProfile).c_str(), std::string(ProgramVersion).c_str()));
      dlg.SetText(1730, "Korvane survey workstation");
      return true;
    case DlgMsg::Command:
      // The template has no control 2; it is the standard Windows cancel id, accepted so the box
      // can end without OK.
      if (id == 1 || id == 2) {
        dlg.End(id);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace kv
