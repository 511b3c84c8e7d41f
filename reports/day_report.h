// The data-collection day report: one working day of a survey van summed up
// from the van's day log "c:\MMDDYY.pro" (program started, system activated
// and deactivated, distance collected per set, program ended), the van
// program's configuration, the crew's top data and the road-section
// databases of the day, into "c:\MMDDYY.rep": settings and calibrations,
// productivity, the distance per set, the databases with a re-survey check
// of each, and the warning lists. The report is then printed on the default
// printer.
//
// The log parser, the productivity and the section texts are plain
// functions over the log's lines; WriteDayReport runs them over the files.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// --- The day log.

enum DayLogAction : int {
  kLogStartProgram = 1,
  kLogActivate = 2,
  kLogNothing = 3,
  kLogDistance = 4,
  kLogDeactivate = 5,
  kLogExitProgram = 6,
};

// Longer values of the log are cut to these.
inline constexpr size_t kLogWordChars = 399;
inline constexpr size_t kLogFolderChars = 199;
inline constexpr size_t kLogDatabaseChars = 19;

struct DayLogLine {
  int month = 0, day = 0, year = 0;
  int hour = 0, minute = 0;
  int action = 0;
  int32_t distance = 0;  // inches collected (action 4)
  int32_t set = 0;
  int redone = 0;        // 1: collected again over a stretch already surveyed
  std::string word;
  std::string folder;    // ending in a backslash
  std::string database;  // file name in the folder (actions 1 and 2)
};

// The complete lines of a log, twelve whitespace-separated values each (a
// line ends at a CR or LF; empty lines are passed over), up to the first
// line that does not give all twelve (the rest is ignored).
std::vector<DayLogLine> ParseDayLog(std::string_view text);

// --- What the log tells.

enum VanSystemStatus : int { kSystemOff = 0, kSystemInactive = 1, kSystemActive = 2 };
// "SystemOFF", "Inactive ", "Active   ".
const char* VanSystemStatusName(int status);

inline constexpr size_t kOutOfSequenceCapacity = 20;
inline constexpr size_t kDaySetCapacity = 20;
inline constexpr size_t kDayDatabaseCapacity = 10;

struct DayProductivity {
  int firstTime = 0, lastTime = 0;  // minutes after midnight
  std::string firstText = "00:00", lastText = "00:00";
  int lastStart = -1, lastActivate = -1, lastDeactivate = -1, lastExit = -1;
  int status = kSystemOff;
  double activeMinutes = 0.0, inactiveMinutes = 0.0, offMinutes = 0.0;
  std::vector<std::string> outOfSequence;  // at most 20 messages
  int outOfSequenceCount = 0;              // stops at 20
};

struct DaySetEntry {
  int32_t set = 0;
  double collected = 0.0;  // inches
  double redone = 0.0;     // inches
  std::string folder;      // from the set's first line
  bool folderRefused = false;  // the folder holds a ".." part: none of its files is touched
};

struct DayDatabaseEntry {
  std::string folder;
  std::string name;
};

struct DayLogSummary {
  bool anyLine = false;
  int month = 0, day = 0, year = 0;  // of the last complete line
  DayProductivity productivity;
  std::vector<DaySetEntry> sets;
  std::vector<DayDatabaseEntry> databases;
  // Folders and names refused because they could reach outside their
  // folder (a ".." part, a separator in a file name): one report line each.
  std::vector<std::string> refused;
};

// Runs the lines of the log through the productivity, set and database
// rules. The date starts as the entered one and becomes each line's.
DayLogSummary SummarizeDayLog(const std::vector<DayLogLine>& lines, int month, int day, int year);

// True when a folder of the log may be used: no ".." part.
bool IsSafeLogFolder(std::string_view folder);
// True when a file name of the log may be used: not empty, no separator, no "..".
bool IsSafeLogFileName(std::string_view name);

// --- The sections of the report, each line ended by a carriage return.

struct VanProgramConfigValues;
// "SETTINGS - CALIBRATIONS" and the calibrations, or the warning line when
// the configuration was not found.
std::string DaySettingsSection(bool found, const VanProgramConfigValues& config);
std::string DayProductivitySection(const DayProductivity& p);
// " Number of Sets Worked On=..." to the totals line; the collected total
// in miles through collectedMiles.
std::string DaySetsSection(const std::vector<DaySetEntry>& sets, double activeMinutes, double& collectedMiles);
// The dead heading from the odometer texts of the top data.
std::string DayDeadHeadingLine(const std::string& odometerStart, const std::string& odometerEnd,
                               double collectedMiles);
// " Comments=..." and " DBfiles used=" with the databases and the refusals.
std::string DayCommentsAndDatabases(const std::string& comments, const DayLogSummary& log);

// --- Dates and files.

// "c:\%02d%02d%02d.pro" and "c:\%02d%02d%02d.rep" through the drive map.
std::string DayLogPath(int month, int day, int year);
std::string DayReportPath(int month, int day, int year);
// The Windows paths before the drive map, as the messages name them.
std::string DayLogName(int month, int day, int year);

// The entered date: empty when valid, else the message of the last wrong
// value in the order month, day, year.
std::string CheckReportDate(int month, int day, int year);
// The leading decimal number of at most maxChars characters; 0 when none.
int LeadingNumber(const std::string& text, size_t maxChars);
// Sunday first; the weekday of a date of the Gregorian calendar.
const char* WeekdayName(int month, int day, int year);
// "DATA COLLECTION REPORT.  DATE:%s %02d/%02d/%04d".
std::string DayReportTitle(int month, int day, int year);

// The dialog ID_ENTER_DATE: month 2222, day 2223, year 2224.
const DialogTemplate& EnterDateTemplate();
bool EnterDateDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// 0 accepted, -1 cancelled or invalid; the date accepted.
extern int32_t EnterDateAnswer;
extern int EnteredMonth, EnteredDay, EnteredYear;

// Writes and prints the report of the date; 0.
int WriteDayReport(int month, int day, int year);
// Command 40260: asks the date, writes the report, repaints the list; 0.
int CreateDayReport();

}  // namespace kv
