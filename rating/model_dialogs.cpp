/*
 * Puts rating data into the rater's controls and lets the user choose a remaining-life category.
 * The choice travels through the shared RemainingLifeCode: the dialog procedure writes it,
 * ChooseRemainingLife returns it once the modal run ends, and RemainingLifeText turns it into the
 * text of the rater's field.
 */
#include "rating/model_dialogs.h"

#include <string>

namespace kv {

int LabelDistressButtons(Dialog& rater, int32_t pavement) {
  const auto& letters = DistressButtonLetters(PavementFamily(pavement));
  for (size_t b = 0; b < letters.size(); ++b) rater.SetText(kRaterDistressButtonIds[b], letters[b]);
  return 0;
}

int RemainingLifeText(Dialog& rater) {
  const std::string_view text = RemainingLifeCategoryText(RemainingLifeCode);
  if (!text.empty()) rater.SetText(kRaterRemainingLifeField, text);
  return 0;
}

const DialogTemplate& RaterCrsCriteriaTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_RATER_CRS_CRITERIA", "Remaining Life", 196, 194, {}};
    // Rows are 16 units apart starting at 7, so J (k = 9) spans 151 to 165 and stays above the
    // Clear and Cancel row at 172.
    for (int k = 0; k < 10; ++k) {
      const char letter = char('A' + k);
      d.controls.push_back({Ctl::Button, kCriteriaFirstCategoryButton + k,
                            std::string(1, letter) + "  " + std::string(RemainingLifeCategoryText(letter)), 8,
                            7 + 16 * k, 180, 14});
    }
    d.controls.push_back({Ctl::Button, kCriteriaClearButton, "Clear", 8, 172, 86, 14});
    d.controls.push_back({Ctl::DefaultButton, kIdCancel, "Cancel", 102, 172, 86, 14});
    return d;
  }();
  return t;
}

bool RaterCrsCriteriaDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Set before any button can be pressed, so Cancel closes without touching the code and the
      // caller still reads -1.
      RemainingLifeCode = -1;
      if (dlg.userData) {
        const Rect rater = WindowRectOf(static_cast<WindowHandle>(dlg.userData));
        dlg.Move(rater.left + 12, rater.top + 97);
      }
      return true;
    case DlgMsg::Command:
      if (id >= kCriteriaFirstCategoryButton && id < kCriteriaFirstCategoryButton + 10) {
        RemainingLifeCode = 'A' + (id - kCriteriaFirstCategoryButton);
        dlg.End(kIdOk);
        return true;
      }
      if (id == kCriteriaClearButton) {
        // Unlike -1, code 0 has a text, of blanks, which RemainingLifeText writes over the old
        // one.
        RemainingLifeCode = 0;
        dlg.End(kIdOk);
        return true;
      }
      if (id == kIdCancel) {
        dlg.End(kIdCancel);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int32_t ChooseRemainingLife(WindowHandle rater) {
  RunModalDialog(rater, RaterCrsCriteriaTemplate(), RaterCrsCriteriaDlgProc, rater);
  return RemainingLifeCode;
}

}  // namespace kv
