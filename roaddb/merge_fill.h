// Merge and fill between road-section files.
//
// Merge lays the records of a road-section file over the loaded table
// position by position (a record without a set takes the file's record
// that has one; records past the table's end are appended) and prints the
// merged and the different-but-not-merged records. Fill takes a file of
// sections in the van layout (39 fields) and fills each with the set,
// images, survey length, date and flags of the loaded records that cover
// its distance posts, rewrites the file in the full layout and lists which
// loaded records were used.
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace kv {

// The last target of a fill that was filled by posts: joins the next one
// without a gap. Kept between target records and between fill runs.
struct FillPreviousSectionValues {
  double endPost = -1;
  int32_t endImage = 0;
  char direction = 0;
  int32_t set = -1;
};
extern FillPreviousSectionValues FillPreviousSection;

// The merge command of the main window (40165): the two questions, the
// dialog and the repaint. Returns 0.
int MergeRoadSectionsCommand(WindowHandle owner);
// Chooses the file and merges it; DbErrorText shown when DbErrorLevel > 0.
int MergeSecFileDialog(WindowHandle owner);
// Merges FileDialogPath into the table; outcome in DbErrorLevel/DbErrorText.
int MergeSecFile();

// Chooses the file and fills it; DbErrorText shown when DbErrorLevel is 1.
int FillFromSecFileDialog(WindowHandle owner);
// Fills FileDialogPath from the loaded table. The file is replaced only when
// every line was read and written; DbErrorLevel 0, or 1 with DbErrorText.
int FillDbFromSecFile();
// Matches the target record in the slot after the table (RoadSectionCount):
// 0 exact match, 1 match by distance (also when it could not be used), 2 none.
int ComputeFillImages();

}  // namespace kv
