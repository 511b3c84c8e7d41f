// The ERD profile export: the longitudinal profile of a road-section
// record (left wheel path, right wheel path, or in the Ride Number runs
// their average) rebuilt from the set's raw files and written as an ERD
// profile file, with the long wavelengths removed by the moving-average
// high-pass on ranges over 450 ft; and beside it, for every wheel path
// exported, "c:\BounceL.erd" / "c:\BounceR.erd" with the running sums of
// the van's two raw profile words.
//
// The ERD file is text of the survey machines (CR LF between lines): 18
// header lines, then one line per sample of each channel's elevation in
// feet ("%8.6lf "), no line end after the last. Line 2 holds the channel
// count, the point count and the step in fields of fixed width.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

struct RawSensorRecord;

// 1 when the SENSOR_ERD_FILE dialog was left with Cancel.
extern int32_t ErdDialogCancelled;

// How the export measures its range: inches from image a to image b into
// inches; the result of DistanceBetweenImages (0 found, 1 not, 2 cut by a
// break and measured up to it). Tests put a fake in.
using ErdRangeDistanceFn = int (*)(int32_t a, int32_t b, int32_t& inches);
extern ErdRangeDistanceFn ErdRangeDistance;
int SetDataRangeDistance(int32_t a, int32_t b, int32_t& inches);

// The raw file (of the prefix) in which the range of a start image begins:
// the file whose first image is the start image or 1 or 2 above it, else
// the last file holding a record before the first one that begins above
// it (stepping back over files too short to hold a record and over file
// numbers the van skipped). The 7th
// missing file in a row ends the search: then the last file when it holds
// the start image (a range in the set's last raw file), else -1.
// The search keeps, for each set it looked in, the first and last image of
// every raw file it read (made once, as far as the searches reach), and
// finds the file in it by a binary search; it reads each file once while
// the file stays as it was, checking every kept file against the disk at
// each search (in a steady run, sensors/steady_files.h, at its first
// search of the set).
int32_t FindErdStartFile(int32_t set, const std::string& prefix, int32_t startImage);

// The raw files the search looked at on disk so far (for tests).
extern int64_t RawFileSpanChecks;

// The raw records of a range, from its start file on in number order (the
// 7th missing file in a row ends the walk): every record visited goes to
// visit, which says whether the record is taken (its image in
// [startImage, endImage]; those below are passed over); a record past
// endImage, or at endImage in a file after the start file, ends the walk.
void WalkRawRange(int32_t set, const std::string& prefix, int32_t startFile, int32_t startImage, int32_t endImage,
                  const std::function<void(const RawSensorRecord&)>& take, const std::function<void()>& visit = {});

// A Ride Number run says a companion file that cannot be written only once;
// each run starts by calling this.
void ResetErdCompanionReports();

// The window of the long-wave removal for a range (feet) at a step (feet):
// trunc(min(1200, 2 x range) / step), at most 10000.
int ErdLongWaveWindow(double rangeFeet, double step);
// Line 2 of an ERD file: channels, points, -1, 1, 5, step, -1 in fields of
// 8, 8, 8, 8, 8, 16 and 8 characters.
std::string ErdLine2(int32_t channels, int32_t points, double step);

// The dialog SENSOR_ERD_FILE ("Create ERD file"): the two wheel-path boxes
// and the wavelength, stored on OK and on Cancel alike.
const DialogTemplate& SensorErdFileTemplate();
bool SensorErdFileDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// Runs it over the main window; returns ErdDialogCancelled.
int ShowSensorErdFileDialog();

}  // namespace kv
