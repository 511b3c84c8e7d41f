// The vertical curvature report: the crests and sags of the marked records
// from the 500 ft pitch curve, one candidate line each, reported unchanged.
#include "reports/curvature.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Handed to ScanTurningRuns as the limit on GyroDifferenceCurve that separates a turning run from
// noise.
constexpr float kPitchThreshold = 0.45f;
constexpr int32_t kCurvatureVerticalMostLinesAfterFirst = 100002;

// The interpolation leaves its answer in the shared SetLookupResults, so the grade is copied out
// before the next lookup can replace it. A failed lookup counts as grade 0.
double GradeAt(int32_t image) {
  return InterpolateGyroAtImage(image, 0) == 0 ? double(SetLookupResults.GyroGrade) : 0.0;
}

// "ERROR. Cant open ..." for a file that could not be opened; "ERROR. Cant
// write ..." for one whose writing failed (the file as it was is kept).
bool CantOpen(const std::string& path, const char* what = "open") {
  // The result is false whatever happens; callers use the comma operator to show the message and
  // still return or assign 1.
  ShowMessage(MainWindowHandle, Format("ERROR. Cant %s %s", what, path.c_str()));
  return false;
}

}  // namespace

// Tests one run and appends a line when it is long and sharp enough. A rejected run also returns
// 0, so the result does not tell whether a line was written.
int WriteVerticalCurveCandidate(SafeFileWriter& file, int32_t imageA, int32_t imageB, int32_t indexA,
                                int32_t indexB, int32_t set, int32_t first, int32_t last) {
  if (imageA == imageB) return 0;
  // Indices and images are put in ascending order separately, so the line holds the lower value
  // first in both pairs.
  if (indexB < indexA) std::swap(indexA, indexB);
  if (imageB < imageA) std::swap(imageA, imageB);
  double length = 0.0;
  // The lookup gives inches, and 6000 becomes 500 ft. When it fails the length stays 0 and the 400
  // ft test drops the run.
  if (DistanceBetweenImages(imageA, imageB) == 0) length = double(SetLookupResults.DistanceResult) / 12.0;
  if (length < 400.0) return 0;
  const double gradeA = GradeAt(imageA), gradeB = GradeAt(imageB);
  // K is length over grade change: 1000 ft from grade 2 to -2 gives -250, written as 250. A change
  // of 1 over the same length gives 1000 and is dropped as too flat. Equal grades give 0 instead
  // of a division by zero, and that line is still written.
  double k = gradeB - gradeA != 0.0 ? length / (gradeB - gradeA) : 0.0;
  if (k > 900.0 || k < -900.0) return 0;
  k = std::fabs(k);
  const CandidateEnds e = FindCandidateEnds(imageA, imageB, set, first, last);
  // ReadVerticalCandidate takes these fields back by position, so a change of order or number here
  // needs the same change there.
  file.Write(Format("%d %d %d %d %d %lf %lf %lf %lf %lf %lf %s %c %d %d %d %.8lf %.8lf %.8lf %.8lf\r\n", set, imageA,
                    imageB, indexA, indexB, length, gradeA, gradeB, k, e.startMilepoint, e.endMilepoint,
                    e.road.c_str(), e.direction, e.startCounty, e.endCounty, e.district, e.startLatitude,
                    e.startLongitude, e.endLatitude, e.endLongitude));
  return 0;
}

int CurvatureVertical() {
  // Built before the stretch loop, and the outcome goes to PrepareStretchSet with each stretch.
  bool curveBuilt = BuildCurrentSetCurve(WriteGyro500VFile);
  SafeFileWriter candidates(CurveWorkPath("Curve_V2.txt"));
  if (!candidates.ok()) return CantOpen(candidates.target()), 1;
  SafeFileWriter errors(CurveWorkPath("Curve_V.err"));
  if (!errors.ok()) return CantOpen(errors.target()), 1;
  // Logs a problem of one set and raises the vertical flag, so the run can go on with the next
  // stretch.
  auto note = [&](const char* format, int32_t set) {
    errors.Write(Format(format, set));
    CurvatureErrorFlags.vertical = 1;
  };
  for (int32_t r = CurrentRecord; r <= SelectionEndRecord && r < RoadSectionCount;) {
    const CurveStretch s = StretchAt(r);
    // Moves past the whole stretch at once. It is set before the skip below, so a stretch that is
    // not processed cannot hold up the loop.
    r = s.last + 1;
    const bool process = PrepareStretchSet(s, WriteGyro500VFile, curveBuilt, note);
    ShowProgress(Format("Calculate Vertical Curvature. Rec %d-%d", s.first + 1, s.last + 1));
    if (!process) continue;
    // The scan reports each run as two positions, which index GyroTable to find the images at its
    // ends.
    ScanTurningRuns(GyroDifferenceCurve, s.startImage, s.endImage, kPitchThreshold, [&](int32_t p, int32_t q) {
      WriteVerticalCurveCandidate(candidates, GyroTable[size_t(p)].image, GyroTable[size_t(q)].image, p, q,
                                  CurrentSet, s.first, s.last);
    });
  }
  int result = 0;
  // Both files are committed even if the first one fails, and either failure makes the result 1.
  for (SafeFileWriter* file : {&candidates, &errors})
    if (!file->Commit()) result = (CantOpen(file->target(), file->refused() ? "open" : "write"), 1);
  CloseProgress();
  return result;
}

namespace {

// One line of Curve_V2.txt. The direction is written as a single character but read back as a
// word, hence the string.
struct VerticalCandidate {
  int32_t set = 0, imageA = 0, imageB = 0, indexA = 0, indexB = 0;
  double length = 0, gradeA = 0, gradeB = 0, k = 0, startMilepoint = 0, endMilepoint = 0;
  std::string road, direction;
  int32_t startCounty = 0, endCounty = 0, district = 0;
  double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0;
};

// The && chain reads strictly from left to right and stops at the first field that does not parse.
// The candidate may then be half filled, and the caller's loop ends without using it.
bool ReadVerticalCandidate(WorkFileFields& in, VerticalCandidate& c) {
  return in.Int(c.set) && in.Int(c.imageA) && in.Int(c.imageB) && in.Int(c.indexA) && in.Int(c.indexB) &&
         in.Real(c.length) && in.Real(c.gradeA) && in.Real(c.gradeB) && in.Real(c.k) && in.Real(c.startMilepoint) &&
         in.Real(c.endMilepoint) && in.Word(c.road) && in.Word(c.direction) && in.Int(c.startCounty) &&
         in.Int(c.endCounty) && in.Int(c.district) && in.Real(c.startLatitude) && in.Real(c.startLongitude) &&
         in.Real(c.endLatitude) && in.Real(c.endLongitude);
}

}  // namespace

int ReportVerticalCurvature() {
  const std::string reportPath = FileDialogPath;
  SafeFileWriter report(reportPath);
  if (!report.ok()) return CantOpen(reportPath), 1;
  const std::string v2 = CurveWorkPath("Curve_V2.txt");
  WorkFileFields in;
  // The report stays as it was when there are no candidates to read.
  if (!in.Open(v2)) return CantOpen(v2), 1;
  ShowProgress(Format("Reporting Vertical Curvature in %s. ", reportPath.c_str()));
  report.Write(" D    Road_Name     D   StartRP Co   EndRP Co  StartLatitude StartLongitude    EndLatitude   "
               "EndLongitude  K(ft/deg) StartGrade(%) EndGrade(%) Length(ft)\r\n");
  int32_t written = 0;
  VerticalCandidate c;
  for (int32_t line = 0; line <= kCurvatureVerticalMostLinesAfterFirst && ReadVerticalCandidate(in, c); ++line) {
    std::replace(c.road.begin(), c.road.end(), '*', '_');
    // A skipped line still counts towards the line limit but not towards written.
    if (c.imageA == c.imageB) continue;
    report.Write(Format("%2d %16.16s %s %9.3lf %2d %7.3lf %2d %+14.8lf %+14.8lf %+14.8lf %+14.8lf %10.1lf        "
                        "%6.3lf      %6.3lf %10.0lf\r\n",
                        c.district, c.road.c_str(), c.direction.c_str(), c.startMilepoint, c.startCounty,
                        c.endMilepoint, c.endCounty, c.startLatitude, c.startLongitude, c.endLatitude,
                        c.endLongitude, c.k, c.gradeA, c.gradeB, c.length));
    ++written;
  }
  // The heading is already in the report, so an empty result shows this row beneath it.
  if (written == 0) report.Write("     No Vertical curves found.\r\n");
  int result = 0;
  if (!report.Commit()) result = (CantOpen(reportPath, report.refused() ? "open" : "write"), 1);
  CloseProgress();
  return result;
}

}  // namespace kv
