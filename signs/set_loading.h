// The signs table following the current set, its saving, and the position
// lookups other subsystems take out of it: the image range and the next
// sign of a set for automatic digitizing, the sign of the selected road
// section, and a sign moved to a point clicked on the image.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

namespace kv {

// Window state shared by the signs window and its commands.
extern WindowHandle SignsWindowHandle;
extern int32_t SignTopRow, SignMarkedFirst, SignMarkedLast, SignAnchorRow;
extern int32_t SignFirstColumn;
extern double SignPickLatitude, SignPickLongitude;

// The inventory file of a set in its set folder: "<SetPath><set>/signinv.<set>".
std::string SignSetFilePath(int32_t set);
// LoadSignsFile behind SignMarkedLast, not marking the records new.
int LoadSignsFileIntoList(const std::string& path);

// Writes each set's records of a table holding several sets (after Load
// All) into that set's inventory file, in table order; 0 when every file
// was written, else 1 (the first error shown, owned by owner).
int SaveSignsEverySet(WindowHandle owner);
// The unsaved-changes question with the given texts: kIdCancel keeps the
// changes (also when Yes failed to save); otherwise the table was saved
// (to SignsLoadedSet's file, or after Load All to every set's file) or
// dropped, and SignsDirty is 0. Returns false for Cancel or a failed save.
bool ResolveSignChanges(const std::string& text, const std::string& question);


// Section search state of FindSignInSection and LoadSignsSet.
extern int32_t SignSectionSearchIndex;
extern int32_t SignLastSectionSign;
// The digitizing step: the current image and the end image of the sign.
extern int32_t SignDigitizeImage, SignDigitizeEndImage;

// Today's UTC date as the record keeps it: month, day, years since 1970.
void TodaySignDate(uint8_t out[3]);

}  // namespace kv
