// The horizontal curvature report: the candidate pieces of pass 1 copied
// into "Curve_H4.txt", neighbouring pieces of one curve joined, and one
// line per curve of less than 15000 feet radius.
#include "reports/curvature.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kv {

// Turns the first pass's candidates into the horizontal curve report. ReportHorizontalCurvature
// copies the candidates without the markers from Curve_H2.txt to Curve_H4.txt, then reads them
// back one by one; Join either takes a piece into the curve collected so far or leaves that curve
// to WriteCurve. WorkFileFields reads both files from memory with a cursor that moves only past a
// field that was taken. The pieces go through rounded text on the way, so joining works with the
// printed precision.
bool WorkFileFields::Open(const std::string& path) {
  text_.clear();
  at_ = 0;
  return ReadWholeFile(path, text_);
}

// The token is a view into text_, so it lasts only until the next Open. At the end of the text the
// cursor stays put.
bool WorkFileFields::Next(std::string_view& token) {
  size_t i = at_;
  while (i < text_.size() && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
  size_t j = i;
  while (j < text_.size() && !std::isspace(static_cast<unsigned char>(text_[j]))) ++j;
  if (j == i) return false;
  token = std::string_view(text_).substr(i, j - i);
  at_ = j;
  return true;
}

bool WorkFileFields::Int(int32_t& out) {
  // A word that is no integer puts the cursor back, so it can still be read in another form.
  const size_t before = at_;
  std::string_view t;
  if (Next(t) && TryParseInt32(t, out)) return true;
  at_ = before;
  return false;
}

bool WorkFileFields::Real(double& out) {
  const size_t before = at_;
  std::string_view t;
  if (Next(t) && TryParseDouble(t, out)) return true;
  at_ = before;
  return false;
}

bool WorkFileFields::Word(std::string& out) {
  std::string_view t;
  if (!Next(t)) return false;
  out.assign(t);
  return true;
}

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Lines read after the first one before reading stops.
constexpr int32_t kMostLinesAfterFirst = 100002;

// One line of "Curve_H2.txt".
struct Candidate {
  int32_t set = 0, imageA = 0, imageB = 0, indexA = 0, indexB = 0;
  double length = 0, change = 0, radius = 0, startMilepoint = 0, endMilepoint = 0;
  std::string road, direction;
  int32_t startCounty = 0, endCounty = 0, district = 0;
  double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0, crossSlope = 0;
  int32_t first = 0, last = 0;
};

// The order must match the lines WriteCurveCandidate writes. Line ends count as blanks, so a
// missing field would be taken from the next line. The first field that does not fit stops the
// reading, with the earlier ones already overwritten in c.
bool ReadCandidate(WorkFileFields& in, Candidate& c) {
  return in.Int(c.set) && in.Int(c.imageA) && in.Int(c.imageB) && in.Int(c.indexA) && in.Int(c.indexB) &&
         in.Real(c.length) && in.Real(c.change) && in.Real(c.radius) && in.Real(c.startMilepoint) &&
         in.Real(c.endMilepoint) && in.Word(c.road) && in.Word(c.direction) && in.Int(c.startCounty) &&
         in.Int(c.endCounty) && in.Int(c.district) && in.Real(c.startLatitude) && in.Real(c.startLongitude) &&
         in.Real(c.endLatitude) && in.Real(c.endLongitude) && in.Real(c.crossSlope) && in.Int(c.first) &&
         in.Int(c.last);
}

// One line of "Curve_H4.txt": a piece, or the curve collected so far.
struct Piece {
  int32_t district = 0;
  std::string road, direction;
  double startMilepoint = 0;
  int32_t startCounty = 0;
  double endMilepoint = 0;
  int32_t endCounty = 0;
  double startLatitude = 0, startLongitude = 0, endLatitude = 0, endLongitude = 0;
  double radius = 0, change = 0, length = 0, crossSlope = 0;
  int32_t first = 0, last = 0;
};

// The order is that of the lines ReportHorizontalCurvature writes, not Candidate's. Milepoints
// come back with 3 decimals, the change with 1 and the length with none.
bool ReadPiece(WorkFileFields& in, Piece& p) {
  return in.Int(p.district) && in.Word(p.road) && in.Word(p.direction) && in.Real(p.startMilepoint) &&
         in.Int(p.startCounty) && in.Real(p.endMilepoint) && in.Int(p.endCounty) && in.Real(p.startLatitude) &&
         in.Real(p.startLongitude) && in.Real(p.endLatitude) && in.Real(p.endLongitude) && in.Real(p.radius) &&
         in.Real(p.change) && in.Real(p.length) && in.Real(p.crossSlope) && in.Int(p.first) && in.Int(p.last);
}

bool Falling(const std::string& direction) { return !direction.empty() && ToUpperAscii(direction[0]) == 'D'; }

// A milepoint as a place along the travel of the current curve: later
// places are larger.
double Along(bool falling, double milepoint) { return falling ? -milepoint : milepoint; }

// Travel start and end of a piece in the travel order of the current curve.
double TravelStart(bool falling, const Piece& p) {
  // A falling piece from 12.5 to 12.1 becomes -12.5 to -12.1 and starts at -12.5, so Join can use
  // the same comparisons for both directions.
  return std::min(Along(falling, p.startMilepoint), Along(falling, p.endMilepoint));
}
double TravelEnd(bool falling, const Piece& p) {
  return std::max(Along(falling, p.startMilepoint), Along(falling, p.endMilepoint));
}

bool Matches(const Piece& current, const Piece& next) {
  if (ContainsNoCase(current.road, next.road, int(current.road.size())) != 0) return false;
  if (ContainsNoCase(current.direction, next.direction, int(current.direction.size())) != 0) return false;
  // Only pieces that turn the same way join, so two opposite bends in a row stay two curves.
  if (current.change >= 0 ? !(next.change > 0) : !(next.change < 0)) return false;
  if (!(current.radius < 15000.0 && next.radius < 15000.0)) return false;
  // The milepoints of next must agree with its measured length to within 500 ft: 12.100 to 12.300
  // is 1056 ft, so a length of 1100 passes.
  const double extent = (Falling(current.direction) ? next.startMilepoint - next.endMilepoint
                                                    : next.endMilepoint - next.startMilepoint) *
                        5280.0;
  return std::fabs(extent - next.length) < 500.0;
}

// Joins next into current when it belongs to it: true when next was taken
// in (or dropped as lying inside), false when current is finished.
bool Join(Piece& current, const Piece& next) {
  if (!Matches(current, next)) return false;
  const bool falling = Falling(current.direction);
  const double cs = TravelStart(falling, current), ce = TravelEnd(falling, current);
  const double ns = TravelStart(falling, next), ne = TravelEnd(falling, next);
  auto takeStart = [&] {
    current.startMilepoint = next.startMilepoint;
    current.startLatitude = next.startLatitude;
    current.startLongitude = next.startLongitude;
  };
  auto takeEnd = [&] {
    current.endMilepoint = next.endMilepoint;
    current.endLatitude = next.endLatitude;
    current.endLongitude = next.endLongitude;
  };
  // Here next replaces the measurements instead of adding to them, since the current curve already
  // lies within it.
  if (ns <= cs && ne >= ce) {
    // The next piece covers the current curve.
    takeStart();
    takeEnd();
    current.change = next.change;
    current.length = next.length;
    current.radius = next.radius;
    return true;
  }
  if (ns < cs && ne > cs && ne <= ce) {
    takeStart();
    current.length += (cs - ns) * 5280.0;
  } else if (ns >= cs && ns < ce && ne > ce) {
    takeEnd();
    // Only the part past the old end counts, and ce still holds that end: 10.000 to 10.200 joined
    // by 10.150 to 10.300 grows by 0.100 mile, 528 ft.
    current.length += (ne - ce) * 5280.0;
  } else if (std::fabs(ns - ce) < 0.05) {
    takeEnd();
    current.length += falling ? (ne - ce) * 5280.0 : next.length;
  } else if (ns > cs && ne < ce) {
    return true;  // lies inside: dropped
  } else {
    return false;
  }
  current.change += next.change;
  // Keeps a zero change out of the division below.
  if (current.change == 0.0) current.change = 360.0;
  // The radius follows from the totals, not from the radii of the pieces: 1600 ft over 32 degrees
  // gives 1600 / 6.2832 * 11.25, about 2865 ft.
  current.radius = std::fabs((current.length / kTwoPi) * (360.0 / current.change));
  return true;
}

// The curve is passed by value, so turning the stars into underscores leaves the caller's road as
// it was.
void WriteCurve(SafeFileWriter& report, Piece curve) {
  std::replace(curve.road.begin(), curve.road.end(), '*', '_');
  // The limit is tested on the finished curve because joining recomputes the radius; at 15000 ft
  // or more it gets no line.
  if (!(curve.radius < 15000.0)) return;
  report.Write(Format("%2d %16.16s %s %9.3lf %2d %7.3lf %2d %+14.8lf %+14.8lf %+14.8lf %+14.8lf %10.1lf %6.1lf "
                      "%10.0lf %17.2lf %9d %7d\r\n",
                      curve.district, curve.road.c_str(), curve.direction.c_str(), curve.startMilepoint,
                      curve.startCounty, curve.endMilepoint, curve.endCounty, curve.startLatitude,
                      curve.startLongitude, curve.endLatitude, curve.endLongitude, curve.radius, curve.change,
                      curve.length, curve.crossSlope, curve.first + 1, curve.last + 1));
}

// "ERROR. Cant open ..." for a file that could not be opened; "ERROR. Cant
// write ..." for one whose writing failed (the file as it was is kept).
bool CurvatureReportCantOpen(const std::string& path, const char* what = "open") {
  ShowMessage(MainWindowHandle, Format("ERROR. Cant %s %s", what, path.c_str()));
  return false;
}

}  // namespace

int ReportHorizontalCurvature() {
  // 1. The work files.
  const std::string h2 = CurveWorkPath("Curve_H2.txt"), h3 = CurveWorkPath("Curve_H3.txt");
  const std::string h4 = CurveWorkPath("Curve_H4.txt");
  WorkFileFields candidates;
  if (!candidates.Open(h2)) return CurvatureReportCantOpen(h2), 1;
  // The second pass must have left its file, although the pieces are read from Curve_H2.txt alone.
  if (!FileExists(h3)) return CurvatureReportCantOpen(h3), 1;
  SafeFileWriter pieces(h4);
  if (!pieces.ok()) return CurvatureReportCantOpen(h4), 1;
  // 2., 3. The pieces: every candidate line that is no marker.
  const std::string reportPath = FileDialogPath;
  ShowProgress(Format("Reporting Horizontal Curvature in %s. ", reportPath.c_str()));
  int32_t copied = 0;
  Candidate c;
  for (int32_t line = 0; line <= kMostLinesAfterFirst && ReadCandidate(candidates, c); ++line) {
    if (c.imageA == c.imageB) continue;
    pieces.Write(Format("%2d %16.16s %s %9.3lf %2d %7.3lf %2d %+14.8lf %+14.8lf %+14.8lf %+14.8lf %10.1lf %6.1lf "
                        "%10.0lf %.2lf %d %d\r\n",
                        c.district, c.road.c_str(), c.direction.c_str(), c.startMilepoint, c.startCounty,
                        c.endMilepoint, c.endCounty, c.startLatitude, c.startLongitude, c.endLatitude,
                        c.endLongitude, c.radius, c.change, c.length, c.crossSlope, c.first, c.last));
    ++copied;
  }
  // The pieces must be committed before they are opened for reading below. A failed commit keeps
  // the file as it was, so piecesWritten keeps an earlier run's pieces out of this report.
  const bool piecesWritten = pieces.Commit();
  // 4. The report.
  SafeFileWriter report(reportPath);
  if (!report.ok()) {
    CurvatureReportCantOpen(reportPath);
  } else if (copied == 0) {
    // 5.
    report.Write("     No horizontal curves found.\r\n");
  } else {
    // 6., 7., 8. The curves, joined piece by piece.
    WorkFileFields in;
    if (piecesWritten && in.Open(h4)) {
      report.Write(" D    Road_Name     D   StartRP Co   EndRP Co  StartLatitude StartLongitude    EndLatitude   "
                   "EndLongitude Radius(ft) Degree Length(ft) MaxCross-Slope(%) Start_Rec End_Rec\r\n");
      Piece current, next;
      // The first piece starts the collected curve; each later one is joined to it or closes it
      // and starts the next. A piece is compared with the current curve only, so the order of the
      // file decides what can join.
      if (ReadPiece(in, current)) {
        for (int32_t line = 0; line <= kMostLinesAfterFirst && ReadPiece(in, next); ++line) {
          if (Join(current, next)) continue;
          WriteCurve(report, current);
          current = next;
        }
        // The last curve has no following piece to close it, so it is written after the loop.
        WriteCurve(report, current);
      }
    }
  }
  // 9.
  if (report.ok() && !report.Commit()) CurvatureReportCantOpen(reportPath, report.refused() ? "open" : "write");
  CloseProgress();
  return 0;
}

}  // namespace kv
