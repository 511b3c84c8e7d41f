// Settings of distress rating that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct DistressSettings {
  SavedPos distressEditProgramDialogPos{};
  SavedPos distressInputDialogPos{};
  SavedRect distressDatabaseWindowRect{};
  int32_t distressDatabaseWindowFirstVisibleColumn{};  // value 503: distress database window: first visible column
  int32_t distressInputDialogSummaryDisplayOff1{};  // value 515: distress input dialog: summary display off (1, caption "SummaryOFF") or on (0, "SummaryON")
  int32_t distressAnalysisUseSamplesOnly{};  // value 3652: distress analysis: "Use Samples Only" (0/1)
  int32_t distressDatabaseWindowFollowsShownImage{};  // value 3698: distress database window follows the shown image (0/1)
  int32_t distressDatabaseWindowFieldsListed{};  // value 3797: distress database window: number of fields listed (0-10)
  std::array<int32_t, 22> databaseColumnWidths{};  // values 3798-3819, written as width plus 48
  std::array<int32_t, 22> databaseFields{};  // values 3820-3841, field numbers
  int32_t distressInputDialogPanelFlagDialogSetsTo{};  // value 4025: distress input dialog: a panel flag that the dialog sets to 1
  int32_t distressInputDialogOnoffOptionDialog{};  // value 4080: distress input dialog: an on/off option of the dialog (0/1)
  int32_t distressOverlayBoxStyleOption0{};  // value 4304: distress overlay: box style option (0, 1 or 2)
  int32_t distressOverlaySecondBoxOption{};  // value 4318: distress overlay: second box option
  int32_t distressOverlayOption{};  // value 4332: distress overlay: option A (0/1)
  int32_t distressOverlayValueB{};  // value 4333: distress overlay: value B (0 or more)
  int32_t distressOverlayValueC{};  // value 4334: distress overlay: value C (0 or more)
  int32_t distressOverlayOptionD{};  // value 4340: distress overlay: option D (0/1)
  int32_t distressOverlayOptionE{};  // value 4341: distress overlay: option E (0/1)
  int32_t distressOverlayValueF{};  // value 4342: distress overlay: value F (0-99999)
  int32_t distressOverlayOptionG{};  // value 4343: distress overlay: option G (0/1)
  int32_t distressOverlayOptionH{};  // value 4344: distress overlay: option H (0/1)
  int32_t distressOverlayWheelpathLines{};  // value 4345: distress overlay: wheel-path lines ("WP=Yes") (0/1)
};
extern DistressSettings DistressOptions;

extern int32_t OperatorNumber;

// The overlay options, the wheel-path lines and the two line-scan stepping
// filters under their own names; each is the options-file setting above.
struct DistressOverlayOptionNames {
  int32_t& OutlineStyle;       // 0 names only, 1 boxes, 2 lines
  int32_t& ShowTypeNames;      // 1 writes the type beside each shape
  int32_t& DashCurrentRecord;  // 1 draws the selected record dashed
  int32_t& CompareOperators;   // 1 shows FirstOperator (red) and SecondOperator (green) only
  int32_t& FirstOperator;
  int32_t& SecondOperator;
  int32_t& AllOperators;       // 0 shows ShownOperator's records only
  int32_t& ShownOperator;
};
extern DistressOverlayOptionNames DistressOverlayOptions;
extern int32_t& WheelPathLinesOn;
extern int32_t& NoDistressOnly;  // line-scan stepping passes over frames holding a record
extern int32_t& DistressOnly;    // and over frames holding none; never both 1

}  // namespace kv
