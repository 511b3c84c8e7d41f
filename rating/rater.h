// The condition rater's rules, without its window.
//
// The rater rates the current road-section record (CurrentRecord): it shows
// its sensor summaries, surfaces, last and current CRS and the model that
// applies, rates up to five distresses by severity (the level flags of
// rating/models.h), takes the model CRS after every rating change, takes a
// manual CRS, locks and unlocks, changes the rating surface and records a
// remaining life. Every change goes straight into the record and marks the
// road sections changed.
//
// What the rater shows is gathered into a RaterView, which its window
// (rating/rater_window.h) writes into its controls. The pick lists (route,
// direction, milepoint) and the county names of "crsrater.ini" are built
// here too.
#pragma once

#include "rating/models.h"
#include "rating/services.h"

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// ---- Lists ---------------------------------------------------------------

inline constexpr size_t kRaterRouteCapacity = 1000;
inline constexpr size_t kRaterDirectionCapacity = 10;
inline constexpr size_t kRaterMilepointCapacity = 1000;
inline constexpr size_t kRaterCountyCapacity = 300;
inline constexpr size_t kRaterCountyNameLimit = 19;

struct RaterRouteEntry {
  std::string text;  // the route and its lock suffix "  U", "  L" or "  P"
  int32_t records = 0;
  int32_t locked = 0;
};
extern std::vector<RaterRouteEntry> RaterRouteList;
extern std::vector<char> RaterDirectionList;      // upper-case letters
extern std::vector<double> RaterMilepointList;    // from-milepoints
struct RaterCounty {
  int32_t number = 0;
  std::string name;
};
extern std::vector<RaterCounty> RaterCountyTable;

// Every route of the table, in table order of first appearance, routes
// equal ignoring case taken as one; empty routes are left out.
void BuildRaterRouteList();
// The directions (upper case) of the records of a route.
void BuildRaterDirectionList(std::string_view road);
// The distinct from-milepoints of a route in a direction (its first letter).
void BuildRaterMilepointList(std::string_view road, std::string_view direction);
// The route of an entry of RaterRouteList: its text less the lock suffix.
std::string RaterRouteOfEntry(const RaterRouteEntry& entry);
// The first record of a route / of a route and direction / of a route,
// direction and milepoint within 0.001; -1 when none.
int32_t FirstRecordOfRoute(std::string_view road);
int32_t FirstRecordOfDirection(std::string_view road, char direction);
int32_t FirstRecordAtMilepoint(std::string_view road, std::string_view direction, double milepoint);

// The county names of "crsrater.ini" (data folder, else program folder):
// the lines "number=name" of its [COUNTY NAME] section. A missing file
// warns once per run. Returns 0.
int LoadRaterCountyNames();
// The same from the file's bytes (readError: the rest could not be read).
// It stops at a county line whose number is not an integer and returns
// that line (1 the first; 0 when every number was one).
int32_t ReadRaterCountyNamesText(std::string_view text, bool readError = false);
// The county's name, or its number when the table has none.
std::string RaterCountyName(int32_t county);
// Forgets that the missing-file warning was shown (tests).
void ResetRaterCountyWarning();

// ---- Exchange values with the rater's dialogs ----------------------------

extern int32_t RaterPickIndex;
extern int32_t RaterPickRecord;
extern float RaterManualCrs;
extern std::string RaterManualComment;  // at most 29 characters
inline constexpr size_t kRaterManualCommentLimit = 29;
extern std::array<std::string, kRaterLevelCount> RaterLevelLabels;
extern int32_t RaterLevelColumn;
extern std::array<int32_t, kRaterLevelCount> RaterLevelChoice;
extern int32_t RaterLevelCancelled;

// ---- What the rater shows -------------------------------------------------

struct RaterView {
  std::string road, direction, fromPost, toPost, county;
  std::string iri, rut, fault, inventorySurface, lastCrs, ratingSurface, model, crs;
  std::string lock, split;
  std::optional<std::string> remainingLife;  // left as shown when absent
  std::array<std::string, kDistressButtonCount> buttons;
  std::array<std::string, 5> distressSlots;
};

// Road, direction, milepoints and county of a record.
void RaterLocationTexts(int32_t record, RaterView& view);
// The record's summaries, surfaces, model, remaining life and rated
// distresses. A record without a rating surface is shown on its inventory
// surface, or None, and changed by nothing the showing does: the rater's
// first change of the record gives it that surface (None for both when the
// inventory has none). Sets CurrentModel (unless the CRS is manual); says
// when no model applies.
int ShowRaterRecord(int32_t record, RaterView& view);
// The CRS ("%.1f"), lock and split texts.
void RaterStateTexts(int32_t record, RaterView& view);
// All of the above: what the rater shows of a record.
RaterView RaterViewOf(int32_t record);
// A slot's text: the letter and the level ("K2"), the letter alone below 1.
std::string RaterSlotText(std::string_view letter, int level);

// ---- The rater's actions, on CurrentRecord --------------------------------

enum class RaterMove { Previous, Next, First, Last };
// The record a move goes to (CurrentRecord clamped into the table).
int32_t RaterMoveTarget(RaterMove move);
// Makes a record current, shows its first image and the list there.
// Returns false when the record does not exist.
bool RaterGoToRecord(int32_t record, bool recordOnShow);
// Follows the current record: what the rater shows of it, and when it is
// unlocked a model CRS above 0 stored first.
RaterView RaterRefreshView();

// What a distress button does: the letter, the count of levels of its
// dialog (0: no action), and the level refused on this surface (0 none).
struct RaterButtonAction {
  std::string_view letter;
  int levels = 0;
  int refusedLevel = 0;
};
RaterButtonAction DistressButtonAction(int family, int button);  // button 0..12
// A distress button's rating: asks the level through askLevel (which fills
// RaterLevelChoice and RaterLevelCancelled) and stores it. Returns true when
// the record changed.
using RaterLevelAsker = void (*)(int levels);
bool RaterRateDistress(int button, RaterLevelAsker askLevel);
// A slot taking the focus clears its distress; true when it did.
bool RaterClearDistress(std::string_view slotText);
// The manual CRS accepted by its dialog (RaterManualCrs, RaterManualComment):
// stores it, manual and locked. False for a locked record (says so).
bool RaterTakeManualCrs();
// Lock (stamping the rating date with RaterClock) and unlock.
void RaterLock();
void RaterUnlock();
// A new rating surface: another family clears every distress and the CRS.
void RaterSetSurface(int32_t pavement);
// A remaining-life code (65..74, or 0 to clear) stored in the record.
void RaterSetRemainingLife(int32_t code);
// Whether the current record is locked; says the locked message when it is
// and say is true.
bool RaterRecordLocked(bool say);

// The local time the lock stamps (tests put their own clock here).
extern std::tm (*RaterClock)();

inline constexpr const char* kRaterLockedMessage = "ERROR. Database Record Locked. Unlock and Try Again.";

}  // namespace kv
