// What the rating models show in the rater: the letters of its distress
// buttons, its remaining-life text, and the remaining-life dialog
// ID_RATER_CRS_CRITERIA.
#pragma once

#include "platform/dialog.h"
#include "platform/window.h"
#include "rating/models.h"

#include <array>
#include <cstdint>

namespace kv {

// Control ids of the rater that these write into: its 13 distress buttons,
// left to right, and its remaining-life field.
inline constexpr std::array<int, kDistressButtonCount> kRaterDistressButtonIds = {
    2880, 2881, 2882, 2883, 2884, 2885, 2886, 2887, 2888, 2889, 2890, 2891, 2892};
inline constexpr int kRaterRemainingLifeField = 2900;

// Gives the rater's distress buttons the letters of the pavement's family.
int LabelDistressButtons(Dialog& rater, int32_t pavement);
// Writes the text of RemainingLifeCode into the rater's remaining-life
// field; a code without a text leaves the field as it is.
int RemainingLifeText(Dialog& rater);

// The remaining-life dialog: a button per category A to J, one that clears
// the category, and Cancel.
inline constexpr int kCriteriaFirstCategoryButton = 2801;  // A; J is 2810
inline constexpr int kCriteriaClearButton = 2811;
const DialogTemplate& RaterCrsCriteriaTemplate();
// Opening sets RemainingLifeCode to -1 and places the dialog 12 pixels right
// of and 97 below the top-left corner of the window in userData (the
// rater); a category or the clear button sets the code and closes, Cancel
// closes leaving -1.
bool RaterCrsCriteriaDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Runs the dialog modally over the rater; RemainingLifeCode afterwards.
int32_t ChooseRemainingLife(WindowHandle rater);

}  // namespace kv
