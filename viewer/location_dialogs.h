// The location dialogs of the control panel's Find button: cascading pick
// lists of the districts, counties, roads, directions (or record numbers)
// and milepoint ranges of the loaded records, and the milepoint to show.
// Which dialog opens follows the agency profile and the build switches; the
// two agency dialogs pick by route keys of their own.
#pragma once

#include "platform/dialog.h"
#include "viewer/location_search.h"

#include <string>
#include <string_view>

namespace kv {

enum class LocationDialogKind {
  Location1,  // district, county, road, direction, range
  Location2,  // no county list
  Location3,  // no district or county list
  Location4,  // district, county, route and record number (segment)
  Galdren,    // route number, section, direction letter, range
  Corsalt,    // route key, direction, range
};

// The dialog the first fitting rule picks: the agency profiles, then the
// record-number switch, then the district and county switches.
LocationDialogKind ChooseLocationDialog(const LocationSwitches& sw);

const DialogTemplate& LocationDialogTemplate(LocationDialogKind kind);
DialogProc LocationDialogProc(LocationDialogKind kind);

// The dialogs by name. A procedure's dialog may carry a
// LocationDialogContext as its user data (EnterLocation gives one); without
// it the build's switches hold.
const DialogTemplate& EnterLocation1Template();
bool DigitizeEnterLocation1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool DigitizeEnterLocation2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool DigitizeEnterLocation3DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool DigitizeEnterLocation4DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool DigitizeEnterLocationGaldrenDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool DigitizeEnterLocationCorsaltDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

struct LocationDialogContext {
  LocationSwitches switches = BuildLocationSwitches();
  bool opened = false;  // set when the dialog's procedure ran its opening
};

// EnterLocation under the given switches: the dialog they pick, then its
// search on OK.
int EnterLocationUnder(const LocationSwitches& sw);

// The pair of a range entry ("%8.3f-%8.3f  %8.3f-%8.3f    %c") that
// referencePosts names (1 the first pair, else the second), low end first;
// false when the entry is too short to hold it.
bool RangeEntryPair(std::string_view entry, int referencePosts, double& low, double& high);
// The pair of an agency range entry: "%8.3f-%8.3f" (Galdren) or
// "%8.3f - %8.3f" (Corsalt), low end first.
bool AgencyRangeEntryPair(std::string_view entry, LocationDialogKind kind, double& low, double& high);

// The county code of a county entry: the number before its first "-".
int CountyEntryCode(std::string_view entry);
// The route key of a Corsalt route entry ("%s  -  %s"): its first 10
// characters, ending before the separator when the key is shorter.
std::string RouteKeyOfEntry(std::string_view entry);

}  // namespace kv
