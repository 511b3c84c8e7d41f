// The condition rater's window ID_DISTR_INPUT_RATER, a modeless dialog over
// the rater's rules (rating/rater.h), and its modal sub-dialogs: the route,
// direction, milepoint and surface picks, the manual CRS, the date
// information and the severity dialogs of 3 to 6 levels. Each sub-dialog
// opens at its place from the rater's top-left corner.
#pragma once

#include "platform/dialog.h"
#include "rating/model_dialogs.h"
#include "rating/rater.h"

namespace kv {

// The rater's fields.
enum RaterControl : int {
  kRaterRoad = 2850,
  kRaterDirection = 2851,
  kRaterFromPost = 2852,
  kRaterToPost = 2853,
  kRaterCounty = 2854,
  kRaterDatabase = 2855,
  kRaterIri = 2856,
  kRaterRut = 2857,
  kRaterFault = 2858,
  kRaterInventorySurface = 2859,
  kRaterLastCrs = 2860,
  kRaterSurface = 2861,
  kRaterModel = 2862,
  kRaterCrs = 2863,
  kRaterLockText = 2864,
  kRaterSplitText = 2865,
  kRaterFirstSlot = 2870,  // five slots, 2870 .. 2874
  // Its action buttons.
  kRaterPrevious = 2840,
  kRaterNext = 2841,
  kRaterFirst = 2842,
  kRaterLast = 2843,
  kRaterRoutePick = 2844,
  kRaterDirectionPick = 2845,
  kRaterMilepointPick = 2846,
  kRaterRefresh = 2847,
  kRaterLockButton = 2848,
  kRaterUnlockButton = 2849,
  kRaterManualCrsButton = 2866,
  kRaterSurfaceButton = 2867,
  kRaterRemainingLifeButton = 2868,
  kRaterDateInfoButton = 2869,
  kRaterReportsButton = 2876,
};
// The command that asks the rater to follow the current record.
inline constexpr int kRaterFollowCommand = 2065;

// The sub-dialogs' controls.
inline constexpr int kRaterPickList = 2920;
inline constexpr int kRaterManualCrsField = 2930;
inline constexpr int kRaterManualCommentField = 2931;
inline constexpr int kRaterDateCollection = 2940;
inline constexpr int kRaterDateRating = 2941;
inline constexpr int kRaterDateImage = 2942;
inline constexpr int kRaterDateIdentifier = 2943;
inline constexpr int kRaterFirstLevelButton = 2910;  // level k is 2910 + k - 1

// The open rater, none while closed.
extern Dialog* RaterWindow;

const DialogTemplate& RaterTemplate();
bool DistrInputRaterDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Writes what the rater shows of a record into its controls.
void WriteRaterView(Dialog& rater, const RaterView& view);

const DialogTemplate& RaterRouteListTemplate();
const DialogTemplate& RaterDirectionListTemplate();
const DialogTemplate& RaterMilepointListTemplate();
const DialogTemplate& RaterSurfaceListTemplate();
const DialogTemplate& RaterManualCrsTemplate();
const DialogTemplate& RaterDateInfoTemplate();
const DialogTemplate& RaterSeverityTemplate(int levels);  // 3 to 6
bool RaterRouteListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterDirectionListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterMilepointListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterSurfaceListDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterManualCrsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterDateInfoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool RaterSeverityDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The texts of the date information dialog for a record.
struct RaterDateTexts {
  std::string collection, rating, image, identifier;
};
RaterDateTexts RaterDateTextsOf(int32_t record);

}  // namespace kv
