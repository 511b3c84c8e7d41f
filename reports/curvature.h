// The horizontal and vertical curvature reports from the gyro data of the
// marked road-section records.
//
// The marked records are cut into stretches of one road; the turning-run
// scan cuts the smoothed gyro heading (or pitch) of each stretch into runs
// between a low and a high point, and every run that looks like a curve
// becomes one candidate line of a work file in the data folder
// ("Curve_H2.txt", "Curve_H3.txt", "Curve_V2.txt", with "Curve_H.err" and
// "Curve_V.err"). The reports join neighbouring horizontal pieces and write
// the report file chosen in the save dialog (FileDialogPath).
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Set by a pass on every problem it notes; the commands clear the flag
// before and test it after.
struct CurvatureErrorFlagValues {
  int32_t horizontal = 0;
  int32_t vertical = 0;
};
extern CurvatureErrorFlagValues CurvatureErrorFlags;

// The largest and the smallest roll between two images (FindCrossSlopeExtremes).
extern double CrossSlopeMaximum;
extern double CrossSlopeMinimum;

// A run of consecutive marked records that the scan treats as one road.
struct CurveStretch {
  int32_t first = 0, last = 0;             // records, counted from 0
  int32_t startImage = 0, endImage = 0;    // Start-Image of first, End-Image of last
  int32_t set = 0;                         // Set of the last record
};
// 1 when record r + 1 continues the stretch of record r.
bool ContinuesStretch(int32_t r);
// The stretch that starts at record first and ends at SelectionEndRecord at
// the latest.
CurveStretch StretchAt(int32_t first);
// Has writer(CurrentSet) write the current set's curve file at the start
// of a pass. False when the writer had gyro data to build from and could
// not write the file (it said so): the curve arrays then hold no curve of
// this set.
bool BuildCurrentSetCurve(int (*writer)(int32_t));
// Makes the stretch's set current and has writer(set) write its curve
// file. A set that cannot be selected, or a current set without gyro data,
// goes to note(format, set). curveBuilt says whether the curve arrays hold
// the current set's curve (BuildCurrentSetCurve, then kept here as sets
// change): a stretch of the current set is scanned only then, one of
// another set only when its curve file was written. True when the stretch
// is to be scanned.
bool PrepareStretchSet(const CurveStretch& s, int (*writer)(int32_t), bool& curveBuilt,
                       const std::function<void(const char* format, int32_t set)>& note);

// The turning-run scan of one stretch over a curve parallel to the
// GyroTable: write(p, q) for every run from sample p to the later sample q
// whose ends differ by more than threshold degrees.
void ScanTurningRuns(const std::vector<float>& curve, int32_t startImage, int32_t endImage, float threshold,
                     const std::function<void(int32_t p, int32_t q)>& write);

// One candidate (or, with image A equal to image B, marker) line of the
// horizontal passes: 0 written or ignored, 1 the run is no curve.
int WriteCurveCandidate(SafeFileWriter& file, int32_t imageA, int32_t imageB, int32_t indexA, int32_t indexB,
                        int32_t set, int32_t firstRecord, int32_t lastRecord);
// CrossSlopeMaximum and CrossSlopeMinimum of the roll between the images,
// read from the set's gyro file; always 0.
int FindCrossSlopeExtremes(int32_t set, int32_t imageA, int32_t imageB);

// The horizontal candidates from the 500 ft curve ("Curve_H2.txt" with its
// stretch markers and "Curve_H.err") and from the 1500 ft curve
// ("Curve_H3.txt"): 0 done, 1 when a work file cannot be created.
int CurvatureHorizontalPass1();
int CurvatureHorizontalPass2();
// Joins the pieces of "Curve_H2.txt" (through "Curve_H4.txt") and writes
// the report to FileDialogPath: 0 done, 1 when a work file cannot be opened.
int ReportHorizontalCurvature();

// The vertical candidates from the 500 ft pitch curve ("Curve_V2.txt",
// "Curve_V.err"), one line per candidate, and their report.
int CurvatureVertical();
int WriteVerticalCurveCandidate(SafeFileWriter& file, int32_t imageA, int32_t imageB, int32_t indexA,
                                int32_t indexB, int32_t set, int32_t firstRecord, int32_t lastRecord);
int ReportVerticalCurvature();

// The commands' steps between keeping the position and going back to it
// (the commands run them only when IsCurvatureReportEnabled is 1).
int RunHorizontalCurvature();
int RunVerticalCurvature();

// The fields that horizontal and vertical candidates share: the records
// that hold both images and their milepoints, the road (one word, blanks as
// "*", "NA" when empty) and direction of the last record, the counties, the
// district and the positions of both images.
struct CandidateEnds {
  double startMilepoint = 0, endMilepoint = 0;
  std::string road;
  char direction = 0;
  int32_t startCounty = 0, endCounty = 0, district = 0;
  double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0;
};
CandidateEnds FindCandidateEnds(int32_t imageA, int32_t imageB, int32_t set, int32_t firstRecord,
                                int32_t lastRecord);

// The blank-separated fields of a work file, read in order as a scanf
// format reads them (line ends LF or CR LF alike).
class WorkFileFields {
 public:
  // False when the file cannot be read.
  bool Open(const std::string& path);
  // The next field as an integer, a real or a word; false (and nothing read)
  // at the end of the file or when the field is not of that form.
  bool Int(int32_t& out);
  bool Real(double& out);
  bool Word(std::string& out);

 private:
  bool Next(std::string_view& token);
  std::string text_;
  size_t at_ = 0;
};

// The work files in the data folder.
std::string CurveWorkPath(const char* name);

}  // namespace kv
