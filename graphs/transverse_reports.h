// The four transverse profile reports over the marked road-section records:
// raw rutting (left and right rut depth), volumes (rut volumes between
// profiles and their running sums), distance between ruts (the spacing,
// for profiles rutted beyond a minimum) and ruts at a centre-lane offset.
// Each line is led by the road-section fields chosen in ID_IMP_EXP_FIELDS,
// in their column widths, and ends as its export options say.
//
// The line builders below are plain functions of the values of one profile
// and of the report's counters; the runs (`ReportInoRawRutting` and the
// others, graphs/services.h) load the profiles, ask their questions and
// write the lines through SafeFileWriter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

enum class InoReportKind { kRawRutting, kVolumes, kRutDistance, kRutAtOffset };

// The centre-lane offset of the ruts-at-offset report and of the profile
// views, inches (kept with the graph options).
double& CenterlaneOffsetRef();

// What one line shows of a profile.
struct InoReportPoint {
  double inches = 0.0;  // distance from the record's start image
  double milepoint1 = 0.0, milepoint2 = 0.0;
  std::array<float, 2> depth{-9.0f, -9.0f};
  std::array<float, 2> area{0.0f, 0.0f};
  float spacing = 0.0f;
  std::array<double, 2> atOffset{0.0, 0.0};
};

// The running values of a report: the line counter of the whole report,
// and per record the previous profile's distance and the accumulated
// volumes (cubic feet).
struct InoReportCounters {
  int32_t lines = 0;
  double previousInches = 0.0;
  std::array<double, 2> accumulated{0.0, 0.0};
  void StartRecord() {
    previousInches = 0.0;
    accumulated = {0.0, 0.0};
  }
};

// The report's options besides the export ones.
struct InoReportChoices {
  float minimumRut = 0.2f;      // distance between ruts: both depths above it
  double offset = 32.0;         // ruts at offset: the offset shown
};

// The shared title buffer and what builds it, with its line end.
extern std::string InoReportTitleLine;
void BuildInoReportHeader(InoReportKind kind);
void BuildInoRuttingHeader();
void BuildInoVolumesHeader();
void BuildRutDistanceHeader();
void BuildRutAtOffsetHeader();

// The start of a data line: the leading delimiter, the line number
// (counter + 1 as "%5ld" when asked) and the export fields of the record.
std::string InoReportLinePrefix(int32_t record, int32_t lineNumber);
// The line end: the trailing delimiter, a carriage return, a line feed.
std::string InoReportLineEnd();

// A whole line for a profile: prefix, the report's columns and the line
// end. Raises the line counter; the volumes report moves its previous
// distance and sums on. write is false when the report's filter rejects
// the line.
std::string BuildInoReportLine(InoReportKind kind, int32_t record, const InoReportPoint& point,
                               const InoReportChoices& choices, InoReportCounters& counters, bool& write);

// The lines of a report over the records CurrentRecord .. SelectionEndRecord
// (title first when asked and a line was built): each record's set made
// current, its profiles loaded and measured; problems go to the error log.
// The set of before is current again at the end.
std::string InoReportText(InoReportKind kind, const InoReportChoices& choices);

// The volume in cubic feet over a distance step (inches) for an area
// (square inches).
double InoRutVolume(double stepInches, double areaSquareInches);

}  // namespace kv
