// The sensor report: its title line and rows, and the run over a range of
// road-section records that timer 9 steps, one report interval at a time,
// printing the rows (a print file of its own beside "export.tmp" of the data
// folder) or saving them to a
// report file.
#pragma once

#include "platform/files.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

enum class SensorReportMode { kPrint, kSave };

// One milepoint pair of the current record: 0 the reference posts
// "FRfPost"/"TRfPost", 1 the distance posts "FDiPost"/"TDiPost" (miles).
struct ReportMilepointPair {
  double begin = 0.0, end = 0.0, step = 0.0, last = 0.0;
};

// The one report that can run at a time.
struct SensorReportRunState {
  SensorReportMode mode = SensorReportMode::kSave;
  int32_t record = 0;         // the record being reported
  int32_t k = 0;              // interval index within the record
  double intervalCount = 0.0; // not rounded, at least 1
  double intervalLength = 0.0;  // inches of travel
  // The travel from the record's Start-Image that its rows cover (inches):
  // the record's pictures may run on past its To, into the next record,
  // and its rows stop at its To. Negative: no limit.
  double rowsLength = -1.0;
  // The travel from the record's Start-Image to where its last row ends
  // (inches): the record's length, or its length up to its To. Negative
  // for a record shorter than one interval, whose one row is a whole one.
  double coveredLength = -1.0;
  std::array<ReportMilepointPair, 2> pairs{};
  int32_t runningStart = 0;   // image where the next interval begins
  int32_t lineCounter = 0;
  int32_t titleWritten = 0;
  int32_t savedSet = 0;
  bool setSelected = true;    // the current record's set could be selected
  std::string reportPath;     // save mode
  // Print mode: the print file of this run, a scratch file beside
  // "export.tmp" of the data folder, kept until the report is printed.
  ScratchFile printFile;
};
extern SensorReportRunState SensorReportRun;

// The kind of channel loaded into each of the report's 16 slots (-1 empty)
// and the number of slots in use; kind 11 alone: GPS columns, no channel.
inline constexpr int kReportSlots = 16;
extern std::array<int32_t, kReportSlots> ReportChannelKinds;
extern int32_t ReportChannelCount;

// The title line of the run, with its line end.
extern std::string SensorReportTitleLine;
// Whether the rows and title leave out the milepoint, distance and set
// columns and the altitudes (the Tollark agency layout; off in this build,
// tests switch it on).
extern bool SensorReportTollarkLayout;

// The interval location of a row: both milepoint pairs at the start and
// the end of the interval (miles), and the distance-post distances (feet).
struct ReportIntervalLocation {
  double start1 = 0.0, end1 = 0.0, start2 = 0.0, end2 = 0.0;
  double startFeet = 0.0, endFeet = 0.0;
};

// Builds SensorReportTitleLine for the mode and clears the title-written
// flag; hidden IRI titles go to the error log.
void BuildSensorReportHeader();
// The row of an interval of a record, with its line end; raises the line
// counter.
std::string ComposeSensorReportRow(int32_t record, int32_t fromImage, int32_t toImage,
                                   const ReportIntervalLocation& location);

// The interval count, length and milepoint pairs of a record into the run.
void ComputeRecordIntervals(int32_t record);
// The location of interval k of the run's current record.
ReportIntervalLocation IntervalLocation(int32_t k);
// True when the location's start and end agree on the chosen milepoints.
bool IsZeroLengthInterval(const ReportIntervalLocation& location);

// Loads the chosen channels of a set into the report's slots.
void ReloadReportChannels(int32_t set);
// Closes the progress window and gives back the set of before the run.
int EndSensorReportSet();

// Print Reports (40107): 0 started, 1 not.
int PrintSensorReport();
// Save Reports (40161) and every batch report (SaveSensorReport in
// services.h).
// One step of the run without the timer: 1 when the run has ended.
int AdvanceSensorReport();
// Starts the run's state in a mode over CurrentRecord..SelectionEndRecord
// (the commands do it after their dialogs; tests and benchmarks call it
// directly).
void BeginSensorReportRun(SensorReportMode mode);

}  // namespace kv
