// Split of road-section records: the marked records are cut into pieces of
// a fixed distance through the set's image-distance data (or through their
// distance posts when the set has none), written as the road-section file
// "temp.tmp" in the data folder and loaded in place of the marked records
// or after them. Also the split of the current record at the image on show
// and its undo.
#pragma once

#include "platform/dialog.h"
#include "roaddb/settings.h"

#include <cstdint>
#include <vector>

namespace kv {

// Saved settings of the dialog (options file).
inline double& SplitInterval = RoadDbOptions.splitRecordsIntervalDistanceFeet;  // feet
inline int32_t& SplitReplace = RoadDbOptions.splitRecordsReplaceNewRecords;     // box 1686
inline int32_t& SplitNumberPieces = RoadDbOptions.splitRecordsPutLineField;     // box 1690

extern int32_t SplitByInterval;   // 1 when box 1684 was checked at OK
extern int32_t SplitCancelled;    // 1 after Cancel or an invalid distance
extern int32_t SplitAtImageRequested;
extern int32_t SplitAtImageRecompute;
extern int32_t UndoSplitRequested;
// The first half of the last split at an image; -1 when none.
extern int32_t LastSplitRecord;

// A marked record that SplitRecordsByInterval left whole (an image lookup
// failed part way): its table index before the split and, with
// SplitReplace, the line of "temp.tmp" that holds it (-1 otherwise, when
// nothing was written for it).
struct SplitKeptRecord {
  int32_t record = 0;
  int32_t line = -1;
};
extern std::vector<SplitKeptRecord> SplitKeptWhole;

const DialogTemplate& SplitDbRecTemplate();  // SPLIT_DB_REC
bool SplitDbRecDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Writes the pieces of the marked records to DataPath + "temp.tmp".
// 0 written; 1 the file could not be created or the user cancelled the
// note on records of set 0.
int SplitRecordsByInterval();

// The sensor results of the marked records computed again (the sensors'
// UpdateDbSensorResults), put in by the program at start-up; with
// SplitAtImageRecompute set, a split at an image calls it for the two halves
// (none leaves their results as they were).
extern int (*SplitSensorUpdate)(int batchMode);

// Splits the current record at CurrentImage; 0, or 1 after an error message.
int SplitRecordAtImage();
// Puts the parent of the last split at an image back; 0, or 1 after an error.
int UndoSplit();

// The split command of the main window (40127): the dialog, the error log
// and the load of the pieces. Returns 0.
int SplitRecordsCommand();

}  // namespace kv
