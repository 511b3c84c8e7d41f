/*
 * Builds the report of one day of van data collection from that day's action log. The log text is
 * parsed into lines, which a small state machine reduces to minutes per system state, distances
 * per set and a list of databases; the section functions turn these into text. WriteDayReport then
 * runs the re-survey check on each listed database, which fills the shared warning lists while the
 * matching values go to two scratch files. Those files must be closed before the warning sections
 * read them back, pairing entry and line by position. At the end the database loaded last becomes
 * the current one and the report is offered for printing.
 */
#include "reports/day_report.h"

#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/company.h"
#include "reports/resurvey_check.h"
#include "reports/top_data.h"
#include "reports/van_program_config.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/nocase.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstdio>

namespace kv {

namespace {

// 63360 inches to the mile; the distances of the log are divided by it.
constexpr double kDayReportInchesPerMile = 12.0 * 5280.0;

// Compares with the six characters directly, so a negative char needs no cast as it would with
// std::isspace.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The whitespace-separated tokens of a text, one after the other.
class Tokens {
 public:
  // Holds only a view, and the tokens are views into the same text, so the text must outlive both.
  explicit Tokens(std::string_view text) : text_(text) {}
  // At the end of the text it returns false and leaves token as it was.
  bool Next(std::string_view& token) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    token = text_.substr(start, pos_ - start);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string Cut(std::string_view text, size_t chars) { return std::string(text.substr(0, chars)); }

// Reached only for the four actions that change the system status, so the default stands for the
// exit.
const char* ActionName(int action) {
  switch (action) {
    case kLogStartProgram: return "Start Program";
    case kLogActivate: return "Activate";
    case kLogDeactivate: return "Deactivate";
    default: return "Exit Program";
  }
}

// Splits at both kinds of slash and compares whole parts: "a/../b" has a parent part, "a..b" has
// none. The loop also looks at the empty part after a trailing slash, then ends because start
// passes the size.
bool HasParentPart(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// The native form of a folder of the log, ending in "/".
std::string NativeFolder(const std::string& folder) {
  // An empty path stays empty; adding the slash would turn it into the root folder.
  std::string f = NativePath(folder);
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

// A null file is ignored. The bytes go out as they are, so the rows of the report end in the bare
// CR their texts carry.
void Put(FILE* f, const std::string& text) {
  if (f) std::fwrite(text.data(), 1, text.size(), f);
}

// The lines of a warning value file, in order.
std::vector<std::string> ReadValueLines(FILE* f) {
  // Empty lines are kept, because the position of a line says which warning entry it belongs to.
  // CRs are dropped, and a last line without a newline still counts.
  std::vector<std::string> lines;
  std::string line;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += char(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Up to n numbers of a value line; 0 where the line gives none.
std::vector<double> LineValues(const std::string& line, size_t n) {
  // Starts from zeros and stops at the first token that is not a number: "12 x 5" with n = 3 gives
  // 12, 0, 0. Callers can therefore index all n values, even for an empty line.
  std::vector<double> values(n, 0.0);
  Tokens t(line);
  std::string_view token;
  for (size_t i = 0; i < n && t.Next(token); ++i) {
    double v = 0.0;
    if (!TryParseDouble(token, v)) break;
    values[i] = v;
  }
  return values;
}

// The identification of a warned record, as both warning sections begin.
std::string WarnedRecordHead(int32_t database, int32_t record, const RoadSectionRecord& r, bool wing) {
  // A direction of 0 would end the text early for anything reading it as a C string, so it prints
  // as a blank. Database and record are printed counting from 1, and the database number agrees
  // with the "DBfiles used" list. The wing form cuts the road to 8 characters instead of 12.
  const char direction = r.DD != 0 ? r.DD : ' ';
  const std::string road(TextOf(r.Road));
  return Format(wing ? "%d %4d D=%d C=%d %8.8s %c %7.3f %7.3f " : "%d %4d Di=%d Co=%d %12.12s %c %7.3f %7.3f ",
                int(database + 1), int(record + 1), int(r.Di), int(r.Co), road.c_str(), direction, double(r.FRfPost),
                double(r.TRfPost));
}

// Where the warning sections load their databases: the database loaded
// last, the index of its entry in the day's list, and whether the table
// holds values the re-survey check recomputed (not saved yet).
struct LoadedDatabase {
  // True once a load was tried, even if it failed; loaded tells whether it succeeded.
  bool any = false;
  bool loaded = false;
  std::string folder, name;
  int32_t index = -1;
  bool changed = false;
};

// The table holds the database's records afterwards. The database in the
// table already is not read again, so that its recomputed values stay.
void LoadDatabaseForWarnings(const DayDatabaseEntry& db, int32_t index, LoadedDatabase& last) {
  // Only a successful load is reused; a database that failed is tried again when asked for.
  if (last.any && last.loaded && last.index == index) return;
  const std::string folder = NativeFolder(db.folder);
  // The old positions and count are cleared first, so that they cannot be applied to the new
  // database.
  TopRecord = CurrentRecord = SelectionEndRecord = RoadSectionCount = 0;
  FileDialogPath = folder + db.name;
  const bool ok = LoadRoadSectionFile(0, kLoadWithoutFilters) == 0 && DbErrorLevel != 2;
  // The records have just come from disk, so none of their values are recomputed ones.
  last = {true, ok, folder, db.name, index, false};
}

// One of the two warning sections: each entry's record of its database,
// with the values of its line in the value file.
void WriteWarningSection(FILE* report, const std::vector<DayWarningEntry>& entries, const std::string& valuePath,
                         const std::vector<DayDatabaseEntry>& databases, bool gyro, LoadedDatabase& last) {
  // Without entries the value file is not opened, so no message about it can appear.
  if (entries.empty()) return;
  FILE* values = OpenFile(valuePath, "r");
  std::vector<std::string> lines;
  if (values) {
    lines = ReadValueLines(values);
    std::fclose(values);
  } else {
    // Execution goes on after the message: the records are still listed, with 0 for all their
    // values. If the path has no slash, npos + 1 wraps to 0 and the folder text is empty.
    const size_t slash = valuePath.rfind('/');
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open temp file in %s ", valuePath.substr(0, slash + 1).c_str()));
  }
  // Entries in a row from one database load it once. This also keeps a failed load from being
  // repeated for each of them.
  int32_t shown = -1;
  for (size_t k = 0; k < entries.size(); ++k) {
    const DayWarningEntry& e = entries[k];
    if (e.database < 0 || size_t(e.database) >= databases.size()) continue;
    if (e.database != shown) {
      LoadDatabaseForWarnings(databases[size_t(e.database)], e.database, last);
      shown = e.database;
    }
    // A database changed on disk since its check may no longer hold the record.
    if (e.record < 0 || e.record >= RoadSectionCount) continue;
    const RoadSectionRecord& r = RoadSectionTable[size_t(e.record)];
    // Indexed by k and not by the rows printed, so a skipped entry still uses up its own line and
    // the later ones stay aligned.
    const std::string line = k < lines.size() ? lines[k] : std::string();
    if (gyro) {
      const std::vector<double> v = LineValues(line, 3);
      Put(report, WarnedRecordHead(e.database, e.record, r, true) +
                      Format("Head=%3.0f Pitch=%4.1f Roll=%4.1f Set=%d\r", v[0], v[1], v[2], int(r.Set)));
    } else {
      // The value line has the same five places with or without wing lasers. The last three are
      // divided by 1000, so 250 prints as 0.25; without wing lasers only the fifth of them, the
      // centre rut, is shown.
      const std::vector<double> v = LineValues(line, 5);
      const bool wing = VanProgramConfig.wingLasers == 1;
      if (wing)
        Put(report, WarnedRecordHead(e.database, e.record, r, true) +
                        Format("IRIL=%3d R=%3d RutL=%.2f R=%.2f C=%.2f Set=%d\r", int(v[0]), int(v[1]),
                               v[2] / 1000.0, v[3] / 1000.0, v[4] / 1000.0, int(r.Set)));
      else
        Put(report, WarnedRecordHead(e.database, e.record, r, false) +
                        Format("IRIL=%3d R=%3d RutC=%.2f Set=%d\r", int(v[0]), int(v[1]), v[4] / 1000.0, int(r.Set)));
    }
  }
}

}  // namespace

// --- The log.

std::vector<DayLogLine> ParseDayLog(std::string_view text) {
  // Turns the log into lines of nine integers followed by three words. The first line that does
  // not fit ends the parsing: lines before it are kept and everything after it is left out.
  std::vector<DayLogLine> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = text.substr(pos, end - pos);
    pos = end + 1;
    Tokens t(row);
    std::string_view token;
    if (!t.Next(token)) continue;  // an empty line, or the LF of a CR LF pair
    // A second tokenizer starts at the beginning of the row again, since the blank-row test has
    // already consumed the first token.
    Tokens values(row);
    DayLogLine l;
    int32_t numbers[9];
    bool whole = true;
    for (int32_t& n : numbers)
      if (!values.Next(token) || !TryParseInt32(token, n)) {
        whole = false;
        break;
      }
    std::string_view texts[3];
    // Once a number or word has failed, whole is false and the loop does not run or stops, so the
    // texts are used only when all three were found.
    for (int i = 0; whole && i < 3; ++i) whole = values.Next(texts[i]);
    if (!whole) break;
    l.month = numbers[0], l.day = numbers[1], l.year = numbers[2];
    l.hour = numbers[3], l.minute = numbers[4], l.action = numbers[5];
    l.distance = numbers[6], l.set = numbers[7], l.redone = numbers[8];
    // The words are cut to the log's field sizes and copied, since the views point into the
    // caller's text.
    l.word = Cut(texts[0], kLogWordChars);
    l.folder = Cut(texts[1], kLogFolderChars);
    l.database = Cut(texts[2], kLogDatabaseChars);
    lines.push_back(std::move(l));
  }
  return lines;
}

// All three names are nine characters wide, so the rows about actions out of sequence line up.
const char* VanSystemStatusName(int status) {
  switch (status) {
    case kSystemInactive: return "Inactive ";
    case kSystemActive: return "Active   ";
    default: return "SystemOFF";
  }
}

// Only a whole ".." part refuses a folder; an empty folder or one with a drive passes.
bool IsSafeLogFolder(std::string_view folder) { return !HasParentPart(folder); }

// The name is appended to a folder, so it may hold neither a separator nor a colon, nor be one of
// the two dot names.
bool IsSafeLogFileName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos && name != "." && name != "..";
}

// Walks the log once in its own order, with the productivity status as the state. The date passed
// in stands only for a log without lines; otherwise the date of the last line replaces it.
DayLogSummary SummarizeDayLog(const std::vector<DayLogLine>& lines, int month, int day, int year) {
  DayLogSummary s;
  s.month = month, s.day = day, s.year = year;
  DayProductivity& p = s.productivity;
  auto refuse = [&](const std::string& text) {
    // The same refusal can come up on many lines of the log, so each text is listed once.
    if (std::find(s.refused.begin(), s.refused.end(), text) == s.refused.end()) s.refused.push_back(text);
  };
  auto outOfSequence = [&](const DayLogLine& l) {
    // The count grows only together with the list, so it also stops at the capacity. The text
    // shows the status before the action, so callers must call this before they set the new
    // status.
    if (p.outOfSequence.size() < kOutOfSequenceCapacity) {
      p.outOfSequence.push_back(Format("System Status:%s   Action:%s at %02d:%02d", VanSystemStatusName(p.status),
                                       ActionName(l.action), l.hour, l.minute));
      ++p.outOfSequenceCount;
    }
  };
  // The later of the last Deactivate and the last Start Program, of those seen.
  auto sinceInactive = [&](int t) {
    // A negative time means that the action was not seen, and with neither seen the answer is 0.
    // With a start at 08:00 (480), a Deactivate at 09:30 (570) and an Activate at 10:00 (600), the
    // wait is 600 - 570 = 30 minutes.
    const int from = std::max(p.lastDeactivate, p.lastStart);
    return from >= 0 ? double(t - from) : 0.0;
  };
  // Adds the line's database to the list unless it has no name, is refused, matches a listed one
  // or the list is full.
  auto registerDatabase = [&](const DayLogLine& l) {
    if (l.database.empty()) return;
    if (!IsSafeLogFolder(l.folder)) {
      refuse(Format(" Refused folder %s of database %s: it holds \"..\"\r", l.folder.c_str(), l.database.c_str()));
      return;
    }
    if (!IsSafeLogFileName(l.database)) {
      refuse(Format(" Refused database name %s: it holds a path\r", l.database.c_str()));
      return;
    }
    for (const DayDatabaseEntry& d : s.databases)
      if (ContainsNoCase(l.database, d.name, int(l.database.size())) == 0) return;
    if (s.databases.size() < kDayDatabaseCapacity) s.databases.push_back({l.folder, l.database});
  };
  for (const DayLogLine& l : lines) {
    s.anyLine = true;
    s.month = l.month, s.day = l.day, s.year = l.year;
    // A clock that no van writes (hours in the millions) is held to a range
    // whose minute counts still fit an int.
    const int t = std::clamp(l.hour, -9999, 9999) * 60 + std::clamp(l.minute, -9999, 9999);
    // Comparing addresses finds the first line itself, even if a later one has equal contents.
    if (&l == &lines.front()) {
      p.firstTime = t;
      p.firstText = Format("%02d:%02d", l.hour, l.minute);
    }
    p.lastTime = t;
    p.lastText = Format("%02d:%02d", l.hour, l.minute);
    switch (l.action) {
      case kLogStartProgram:
        p.lastStart = t;
        if (p.status == kSystemOff) {
          // Time off counts only from an exit seen in this log; a start without one adds nothing.
          if (p.lastExit >= 0) p.offMinutes += t - p.lastExit;
        } else {
          outOfSequence(l);
        }
        // The status follows the action even when it came out of sequence, so one stray line does
        // not put the rest of the day out of step.
        p.status = kSystemInactive;
        registerDatabase(l);
        break;
      case kLogActivate:
        if (p.status == kSystemInactive) p.inactiveMinutes += sinceInactive(t);
        else outOfSequence(l);
        p.lastActivate = t;
        p.status = kSystemActive;
        registerDatabase(l);
        break;
      case kLogDistance: {
        // Distances add up per set, and the folder is taken from the line that first named the
        // set. A re-done distance counts in both totals, so redone is a part of collected. Once
        // the list is full, new sets are left out while listed ones still grow.
        auto it = std::find_if(s.sets.begin(), s.sets.end(), [&](const DaySetEntry& e) { return e.set == l.set; });
        if (it != s.sets.end()) {
          it->collected += l.distance;
          if (l.redone == 1) it->redone += l.distance;
        } else if (s.sets.size() < kDaySetCapacity) {
          DaySetEntry e;
          e.set = l.set;
          e.collected = l.distance;
          e.redone = l.redone == 1 ? l.distance : 0;
          if (IsSafeLogFolder(l.folder)) {
            e.folder = l.folder;
          } else {
            // The set keeps its distances, but the flag makes WriteDayReport leave its files
            // alone.
            e.folderRefused = true;
            refuse(Format(" Refused folder %s of set %d: it holds \"..\"\r", l.folder.c_str(), int(l.set)));
          }
          s.sets.push_back(e);
        }
        break;
      }
      case kLogDeactivate:
        p.lastDeactivate = t;
        // Active time runs from the last Activate: 10:00 to 11:15 adds 675 - 600 = 75 minutes.
        if (p.status == kSystemActive) p.activeMinutes += t - p.lastActivate;
        else outOfSequence(l);
        p.status = kSystemInactive;
        break;
      case kLogExitProgram:
        if (p.status == kSystemInactive) p.inactiveMinutes += sinceInactive(t);
        else outOfSequence(l);
        p.lastExit = t;
        p.status = kSystemOff;
        break;
      // Other actions change no status, though their line has already moved the end time and the
      // date.
      default: break;
    }
  }
  return s;
}

// --- The sections.

std::string DaySettingsSection(bool found, const VanProgramConfigValues& c) {
  // Without a configuration only the warning is returned, so the values in c are not printed.
  std::string s = "SETTINGS - CALIBRATIONS\r";
  if (!found) return s + "WARNING: Can not Find c:\\Dunmark.cfg \r\r";
  auto range = [&](int laser) { return c.laserRange[size_t(laser)] == 0 ? "(0-20) " : "(4-20) "; };
  auto cal = [&](int laser) { return Format("Cal=%lf ", c.laserCalibration[size_t(laser)]); };
  s += Format(" DMI:%6.4f RutCen:%3d Capture RoadImages at %.1lfft PvmtImages at %.1lfft\r", double(c.dmiCalibration),
              int(c.rutCenter), c.roadImageInterval, c.pavementImageInterval);
  s += Format(" ACC LWP Delay=%ld ZeroOffset=%ld  RWP Delay=%ld ZeroOffset=%ld\r", long(c.accDelayLwp),
              long(c.accZeroOffsetLwp), long(c.accDelayRwp), long(c.accZeroOffsetRwp));
  s += std::string(" LASER LWP") + range(kVanLaserLwp) + cal(kVanLaserLwp) + "RWP" + range(kVanLaserRwp) +
       cal(kVanLaserRwp) + "CEN" + range(kVanLaserCen) + cal(kVanLaserCen) + "\r";
  if (c.wingLasers == 1)
    s += std::string(" LASER LEFT WING") + range(kVanLaserLeftWing) + cal(kVanLaserLeftWing) + " LASER RIGHT WING" +
         range(kVanLaserRightWing) + cal(kVanLaserRightWing) + "\r";
  s += c.gyroOn == 0 ? std::string(" GYRO:OFF ") : Format(" GYRO: ON C=%4.1lf %4.1lf", c.gyroValue1, c.gyroValue2);
  return s + "\r\r";
}

std::string DayProductivitySection(const DayProductivity& p) {
  // The total on the first row is the clock span from first to last line, while the sum on the
  // second adds up the three states. They can differ when actions came out of sequence.
  const double total = p.lastTime - p.firstTime;
  double sum = p.activeMinutes + p.inactiveMinutes + p.offMinutes;
  // Keeps the percentages below from dividing by zero. With 240 active, 120 inactive and 120 off
  // minutes the sum is 480 and the shares are 50, 25 and 25 %.
  if (sum < 1.0) sum = 1.0;
  std::string s = "PRODUCTION - PRODUCTIVITY\r";
  s += Format(" Data Collection Started at %s.    Ended at %s.    Total=%4.1f hrs\r", p.firstText.c_str(),
              p.lastText.c_str(), total / 60.0);
  s += Format(" Active=%4.1lf hrs  Inactive=%4.1lf hrs   SysOFF=%4.1lf hrs    Total=%4.1lf hrs\r",
              p.activeMinutes / 60.0, p.inactiveMinutes / 60.0, p.offMinutes / 60.0, sum / 60.0);
  s += Format(" Active=%4.0lf %%    Inactive=%4.0lf %%     SysOFF=%4.0lf %%\r", p.activeMinutes / sum * 100.0,
              p.inactiveMinutes / sum * 100.0, p.offMinutes / sum * 100.0);
  s += Format(" Actions out of sequence=%d \r", p.outOfSequenceCount);
  for (size_t i = 0; i < p.outOfSequence.size(); ++i) s += Format("   %d %s\r", int(i + 1), p.outOfSequence[i].c_str());
  return s + "\r";
}

// Also hands the total miles back through collectedMiles, which the dead heading line needs.
std::string DaySetsSection(const std::vector<DaySetEntry>& sets, double activeMinutes, double& collectedMiles) {
  std::string s = Format(" Number of Sets Worked On=%d\r", int(sets.size()));
  double collected = 0.0, redone = 0.0;
  for (size_t i = 0; i < sets.size(); ++i) {
    const DaySetEntry& e = sets[i];
    s += Format("   %d Set=%d  Collected=%5.1lf miles", int(i + 1), int(e.set), e.collected / kDayReportInchesPerMile);
    // Both tests are needed: the first hides the part for sets with nothing re-done, the second
    // guards the division. A set with 633600 inches collected and 63360 re-done shows 10.0 miles
    // and 1.0 mile, 10%.
    if (e.redone > 0.0 && e.collected > 0.0) {
      s += Format("  Distance Re-Done=%5.1lf miles (%3d%%)", e.redone / kDayReportInchesPerMile,
                  int(e.redone / e.collected * 100.0));
      redone += e.redone;
    }
    collected += e.collected;
    s += "\r";
  }
  collectedMiles = collected / kDayReportInchesPerMile;
  s += Format("        Total Collected=%5.1lf miles", collectedMiles);
  if (collected > 0.0)
    s += Format("     Total Re-Done=%5.1lf miles (%3d%%)", redone / kDayReportInchesPerMile, int(redone / collected * 100.0));
  // Average speed over active time only: 10 miles in 30 active minutes gives 10 / 0.5 = 20 m/h. It
  // is left out when there is no active time.
  if (activeMinutes > 0.0) s += Format(" ASC=%.0lfm/h", collectedMiles / (activeMinutes / 60.0));
  return s + "\r";
}

std::string DayDeadHeadingLine(const std::string& odometerStart, const std::string& odometerEnd,
                               double collectedMiles) {
  // Miles driven without collecting: odometer readings 1000 and 1120 with 90 miles collected give
  // 120 - 90 = 30 miles, 25% of the travel.
  const long travel = ReadingValue(odometerEnd) - ReadingValue(odometerStart);
  const double deadHeading = double(travel) - collectedMiles;
  // Equal readings would divide by zero, so the percentage is then taken of 1.
  const double divisor = travel == 0 ? 1.0 : double(travel);
  return Format("        Dead Heading   =%5.1lf miles (%d%%)", deadHeading, int(deadHeading / divisor * 100.0)) +
         "\r\r";
}

std::string DayCommentsAndDatabases(const std::string& comments, const DayLogSummary& log) {
  std::string s = Format(" Comments=%s\r\r", comments.empty() ? "No comment" : comments.c_str());
  s += " DBfiles used=\r";
  // The numbers count from 1 in list order, and the warning rows refer to a database by the same
  // number.
  for (size_t i = 0; i < log.databases.size(); ++i)
    s += Format(" %d %s %s", int(i + 1), log.databases[i].folder.c_str(), log.databases[i].name.c_str());
  s += "\r\r";
  for (const std::string& r : log.refused) s += r;
  return s;
}

// --- Dates and files.

std::string DayLogName(int month, int day, int year) {
  // Only the last two digits of the year are used: 3, 5, 2024 gives c:\030524.pro. The report has
  // the same name with .rep.
  return Format("c:\\%02d%02d%02d.pro", month, day, year % 100);
}
std::string DayLogPath(int month, int day, int year) { return NativePath(DayLogName(month, day, year)); }
std::string DayReportPath(int month, int day, int year) {
  return NativePath(Format("c:\\%02d%02d%02d.rep", month, day, year % 100));
}

// An empty text means the date is accepted. Later tests overwrite earlier ones, so with several
// wrong parts the year is named before the day and the day before the month. The day is not
// compared with the length of the month.
std::string CheckReportDate(int month, int day, int year) {
  std::string message;
  if (month < 1 || month > 12) message = Format("Invalid Month: %02d. Try Again", month);
  if (day < 1 || day > 31) message = Format("Invalid Day: %02d. Try Again", day);
  if (year < 2000 || year > 2100) message = Format("Invalid Year: %04d. Try Again", year);
  return message;
}

// Reads blanks, one optional sign and then digits up to the first other character, so a text
// without digits gives 0. The value is not checked for overflow: maxChars must be small enough for
// the digits to fit an int.
int LeadingNumber(const std::string& text, size_t maxChars) {
  const std::string t = text.substr(0, maxChars);
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long value = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') value = value * 10 + (t[i++] - '0');
  return int(negative ? -value : value);
}

const char* WeekdayName(int month, int day, int year) {
  static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Sakamoto's rule; a day past the month's end runs on into the next month.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return kNames[0];
  // In 64 bits: a damaged log can give any year and day.
  const int64_t y = int64_t(year) - (month < 3 ? 1 : 0);
  // January and February count with the year before, so that a leap day falls at the end of it.
  // For 3/5/2024 the sum is 2024 + 506 - 20 + 5 + 2 + 5 = 2522, which leaves 2: Tuesday.
  int64_t w = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + int64_t(day)) % 7;
  // In C++ the remainder of a negative sum is negative and would index before the table.
  if (w < 0) w += 7;
  return kNames[w];
}

std::string DayReportTitle(int month, int day, int year) {
  return Format("DATA COLLECTION REPORT.  DATE:%s %02d/%02d/%04d", WeekdayName(month, day, year), month, day, year);
}

// --- The report.

int WriteDayReport(int month, int day, int year) {
  // 1. - 2.
  ClearResurveyWarnings();
  // Both paths are fixed from the requested date here, before the log's own date replaces it
  // further down.
  const std::string logPath = DayLogPath(month, day, year);
  const std::string reportPath = DayReportPath(month, day, year);
  std::string logText;
  {
    FILE* log = OpenFile(logPath, "r");
    if (!log) {
      ShowMessage(MainWindowHandle, Format("ERROR. No data available for %02d/%02d/%04d. Can't find %s ", month, day,
                                           year, DayLogName(month, day, year).c_str()));
      // Leaves before the report path is touched, so a report already there stays. The function
      // returns 0 on its failures too, and the message is the only sign.
      return 0;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, log)) > 0) logText.append(buffer, n);
    std::fclose(log);
  }
  // 3. - 4.
  if (EnterTopData(MainWindowHandle, reportPath) != 0) return 0;
  // Opened for appending, so whatever stands at the path when EnterTopData returns stays ahead of
  // the sections.
  FILE* report = OpenFile(reportPath, "a");
  if (!report) return 0;

  // 5. - 10.
  const bool configFound = ReadVanProgramConfig(VanProgramConfigPath()) == 0;
  Put(report, DaySettingsSection(configFound, VanProgramConfig));
  const DayLogSummary log = SummarizeDayLog(ParseDayLog(logText), month, day, year);
  // From here on the date of the last log line applies: the re-survey check and the printed title
  // use it.
  month = log.month, day = log.day, year = log.year;
  Put(report, DayProductivitySection(log.productivity));
  double collectedMiles = 0.0;
  // Must run before the dead heading line, because it fills collectedMiles.
  Put(report, DaySetsSection(log.sets, log.productivity.activeMinutes, collectedMiles));
  Put(report, DayDeadHeadingLine(VanTopData[kTopOdometerStart], VanTopData[kTopOdometerEnd], collectedMiles));
  Put(report, DayCommentsAndDatabases(VanTopData[kTopComments], log));

  // 11. - 12.
  // The warning values are written and read back by this report in files
  // of its own beside "senswarn.rep" and "gyrowarn.rep" of the program
  // folder, which go when the report is done: two reports at once never
  // share them. A message names the folder.
  const ScratchFile sensorFile(ProgramFolder + "senswarn.rep"), gyroFile(ProgramFolder + "gyrowarn.rep");
  // References into the two scratch objects, which live until the function returns.
  const std::string &sensorPath = sensorFile.path(), &gyroPath = gyroFile.path();
  const std::string cantOpen = Format("ERROR. Cant open temp file in %s ", ProgramFolder.c_str());
  // A file that cannot be opened does not stop the report; the check is handed a null pointer in
  // its place.
  FILE* sensorValues = sensorFile.ok() ? OpenFile(sensorPath, "w") : nullptr;
  if (!sensorValues) ShowMessage(MainWindowHandle, cantOpen);
  FILE* gyroValues = gyroFile.ok() ? OpenFile(gyroPath, "w") : nullptr;
  if (!gyroValues) ShowMessage(MainWindowHandle, cantOpen);
  LoadedDatabase last;
  for (size_t i = 0; i < log.databases.size(); ++i) {
    const DayDatabaseEntry& db = log.databases[i];
    const std::string folder = NativeFolder(db.folder);
    const int loadFailed =
        RunResurveyCheck(report, folder, db.name, month, day, year, int32_t(i), sensorValues, gyroValues);
    // Remembers what the table holds after each check, so the warning sections can use the last
    // database without reading it again and losing its recomputed values.
    last = {true, loadFailed == 0, folder, db.name, int32_t(i), loadFailed == 0 && RoadSectionsChanged == 1};
    // The day's sets build their image-distance and heading files again at
    // their next load: only these two files, only in each set's own folder.
    for (const DaySetEntry& e : log.sets) {
      // Sets with a refused folder or no valid number are passed over, since the paths of the
      // files to remove are built from both.
      if (e.folderRefused || e.set <= 0) continue;
      // For set 12 the names are 12/imagedis.012 and 12/heading.012 below this folder.
      const std::string setFolder = NativeFolder(e.folder);
      for (const char* base : {"imagedis", "heading"})
        RemoveFile(FindPathNoCase(Format("%s%d/%s.%03d", setFolder.c_str(), int(e.set), base, int(e.set))));
    }
  }
  // Closing writes out what is still buffered; the sections below open the same files by path to
  // read them.
  if (sensorValues) std::fclose(sensorValues);
  if (gyroValues) std::fclose(gyroValues);

  // 13. - 15.
  Put(report, "\r**** WARNING **** CHECK SENSOR RESULTS ON THESE DB RECS:\r");
  // Both sections share last, so the second starts with the table the first one left and reloads
  // only when it needs another database.
  WriteWarningSection(report, SensorWarningRecords, sensorPath, log.databases, false, last);
  Put(report, "\r**** WARNING **** CHECK GYRO RESULTS ON THESE DB RECS:\r");
  WriteWarningSection(report, GyroWarningRecords, gyroPath, log.databases, true, last);
  Put(report, "\r**** WARNING **** NO GPSDIS FILES PRESENT FOR SETS:\r");
  for (int32_t set : SetsWithoutGps) Put(report, Format("No GPSDIS file present for set: %d\r", int(set)));
  Put(report, "\r\r");

  // 16. - 17.
  Put(report, "\r**** WARNING **** DISTANCE TIMECODE GAPS IN THESE PRFT RAW FILES:\r");
  for (const DaySetEntry& e : log.sets) {
    if (!e.folderRefused) {
      SetPath = NativeFolder(e.folder);
      // Puts the text so far into the file before the check starts. SetPath is shared state and
      // keeps the folder of the last set handled.
      std::fflush(report);
      CheckPrftImageContinuity(report, e.set, SetPath);
    }
    Put(report, "\r");
  }
  Put(report, "\r**** WARNING **** IMAGE TIMECODE ZEROS IN THESE PRFT RAW FILES:\r");
  for (const DaySetEntry& e : log.sets) {
    if (!e.folderRefused) {
      SetPath = NativeFolder(e.folder);
      std::fflush(report);
      CheckPrftZeroImages(report, e.set, SetPath);
    }
    Put(report, "\r");
  }
  // Closed before the records are counted and printed, as both work from the path and need the
  // complete file.
  std::fclose(report);

  // The table holds the database loaded last: it is the current database
  // now, so that a save writes it under its own name, and it stays marked
  // changed when the re-survey check changed values of its records. A
  // table whose load failed is never proposed for saving over any file.
  if (last.any) {
    // A log that names no database skips this block, and the database that was current before
    // stays so.
    DataPath = last.folder;
    RoadSectionDbName = last.loaded ? last.name : "*";
    RoadSectionsChanged = last.changed ? 1 : 0;
    CollectDatabaseSets();
    CurrentSet = 0;  // the next image display loads its set from this database
    SetMenuItemText(MainWindowHandle, 101,
                    Format("Open Road Section File %s%s", DataPath.c_str(), RoadSectionDbName.c_str()));
  }

  // 18.
  PrintRecordCount = CountReportFileRecords(reportPath);
  if (PrintRecordCount > 0) {
    // The column title flag is put back after printing, whether or not a printer was chosen; the
    // other printer values set here stay as they are.
    const int32_t keptColumnTitles = PrinterData.columntitleFlag;
    PrinterData.fontHeight = -70;
    PrinterData.leftMargin = 200;
    PrinterData.topMargin = 250;
    PrinterData.rightMargin = 50;
    PrinterData.bottomMargin = 50;
    PrinterData.pageNumber = 1;
    PrinterData.title = DayReportTitle(month, day, year);
    PrintColumnTitles.clear();
    PrinterData.columntitleFlag = 0;
    PrinterData.foot = std::string(kCompanyName) + kCompanyTown;
    // Prints only when the selection returns 0; otherwise the report simply remains on disk.
    if (SelectPrinter(MainWindowHandle, 1) == 0) PrintReportFile(MainWindowHandle, reportPath);
    PrinterData.columntitleFlag = keptColumnTitles;
  }
  return 0;
}

}  // namespace kv
