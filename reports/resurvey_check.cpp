/*
 * Loads one database, recomputes the sensor summaries of the records surveyed on a given day and
 * writes the noteworthy ones to a day report. RunResurveyCheck sends each recomputation through
 * WithScratchIndex, so that results pass through a temporary index file into the record and are
 * then judged. It works on shared globals: the loaded table, two folder paths, the van options and
 * text buffers that the next formatting call overwrites. The warning lists grow from one database
 * to the next until ClearResurveyWarnings empties them. A separate check looks for sets whose
 * image-distance data is missing or too short.
 */
#include "reports/resurvey_check.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

std::vector<DayWarningEntry> SensorWarningRecords;
std::vector<DayWarningEntry> GyroWarningRecords;
std::vector<int32_t> SetsWithoutGps;

// Needed before a new day: RunResurveyCheck only appends, so left-over entries would refer to the
// former list of databases and use up the capacities.
void ClearResurveyWarnings() {
  SensorWarningRecords.clear();
  GyroWarningRecords.clear();
  SetsWithoutGps.clear();
}

namespace {

// Limits on what the report lists. Past them an entry is dropped: records of a 21st district are
// not in the district table, and a 50th road is not in the roads line.
constexpr size_t kDistrictCapacity = 20;
constexpr size_t kDistrictDateCapacity = 200;
constexpr size_t kRoadCapacity = 49;
constexpr size_t kRangeCapacity = 49;
constexpr double kMileInches = 12.0 * 5280.0;
constexpr int kRedoneFlag = 63 - 48;  // field 63: how often the stretch was surveyed again

// Sums for one district. Surveyed records add their Svy length, open ones their Len, both in
// inches; dates holds each survey day once, so its size is the number of days worked.
struct DistrictTotals {
  int32_t district = 0;
  long done = 0;
  double doneInches = 0.0;
  std::vector<int32_t> dates;  // year * 10000 + month * 100 + day
  long toDo = 0;
  double toDoInches = 0.0;
};

struct Range {
  int32_t first = 0, last = 0;
};

// The century is stored apart from the two-digit year: 20 and 24 give 2024.
int32_t SurveyYearOf(const RoadSectionRecord& r) { return int32_t(r.Flags[kCenturyFlag]) * 100 + r.SurveyYear; }

// One scratch index file of the check in the set folder under SetPath,
// under a base of this run's own ("<base>.XXXXXX", kept by the claim
// "<base>.XXXXXX.kvtmp" beside it while it is used), so that two checks on
// one folder never read each other's values and a file of the fixed base
// is never touched. process writes it (0 written), summarize reads it; it
// is removed afterwards, also when the summary was not read.
template <typename Process, typename Summarize>
void WithScratchIndex(int32_t set, const char* base, Process process, Summarize summarize) {
  // Has to outlive both calls below, since the claim keeps the name taken while the index file is
  // in use.
  const ScratchFile claim(IndexFilePath(set, base));
  if (!claim.ok()) return;  // the stored value is judged
  // Takes the folder and the claim's suffix off: "irilwpck.Ab12Cd.kvtmp" becomes
  // "irilwpck.Ab12Cd", from which IndexFilePath builds the index file's path. Without a slash,
  // npos + 1 is 0 and the whole name is used.
  const size_t slash = claim.path().rfind('/');
  const std::string name = claim.path().substr(slash + 1);
  const std::string own = name.substr(0, name.size() - std::string_view(".kvtmp").size());
  // A failed process skips the summary, so the record keeps its stored value; the removal below
  // still clears a partly written file.
  if (process(own) == 0) summarize(own);
  RemoveFile(IndexFilePath(set, own));
}

void WriteReportText(FILE* f, const std::string& text) {
  if (f) std::fwrite(text.data(), 1, text.size(), f);
}

// The identification part of a report line of a record.
std::string RecordLine(int counter, const char* kind, int32_t index, const RoadSectionRecord& r) {
  const char direction = r.DD != 0 ? r.DD : ' ';  // never a NUL byte in the report
  // Fixed widths keep the report's columns in line: the road is padded and cut to 10 characters,
  // and the index is shown counting from 1.
  return Format("%2d %s %3d %2d %2d R=%10.10s %7.3f %7.3f %c ", counter, kind, int(index + 1), int(r.Di), int(r.Co),
                std::string(TextOf(r.Road)).c_str(), double(r.FRfPost), double(r.TRfPost), direction);
}

// The limits themselves pass: IRI 20 to 250 as stored, and ruts in thousandths of an inch, so 10
// (0.01 in) and 1000 (1.0 in) pass while 9 and 1001 do not. Wheel-path ruts count only with wing
// lasers; otherwise they are neither recomputed nor judged.
bool SensorValuesImplausible(const RoadSectionRecord& r, bool wheelPathRuts) {
  auto iriOut = [](int32_t v) { return v < 20 || v > 250; };
  auto rutOut = [](int32_t v) {
    const double inches = double(v) / 1000.0;
    return inches < 0.01 || inches > 1.0;
  };
  if (iriOut(r.IriLeft) || iriOut(r.IriRight)) return true;
  if (wheelPathRuts && (rutOut(r.RutLeft) || rutOut(r.RutRight))) return true;
  return rutOut(r.RutCenter);
}

// The lower limits are negated comparisons so that a NaN mean, for which a comparison is false,
// counts as implausible. The lower limits themselves fail and the upper ones pass: heading 0 is
// flagged, 360 is not.
bool GyroValuesImplausible(const GyroCheckMeanValues& g) {
  return !(g.heading > 0.0) || g.heading > 360.0 || !(g.pitch > -6.0) || g.pitch > 6.0 || !(g.roll > -4.0) ||
         g.roll > 4.0;
}

// The record's summaries computed again from its raw file into scratch
// index files, read back into the record and removed. A computation that
// could not run (its raw file missing, say) leaves the stored value, which
// is then judged.
void RecomputeSummaries(int32_t index, RoadSectionRecord& r, bool wheelPathRuts) {
  const int32_t set = r.Set, raw = r.FiNu;
  // Each channel stands alone: when one computation fails the next still runs, so a record can end
  // up with a mix of fresh and stored values.
  WithScratchIndex(
      set, kCheckIriLwpBase, [&](const std::string& b) { return ProcessIriLwpForCheck(set, raw, b); },
      [&](const std::string& b) { SummarizeIriLwpQuick(index, set, b); });
  WithScratchIndex(
      set, kCheckIriRwpBase, [&](const std::string& b) { return ProcessIriRwpForCheck(set, raw, b); },
      [&](const std::string& b) { SummarizeIriRwpQuick(index, set, b); });
  if (wheelPathRuts) {
    WithScratchIndex(
        set, kCheckRutLwpBase, [&](const std::string& b) { return ProcessRutLwpForCheck(set, raw, b); },
        [&](const std::string& b) { SummarizeRutLwp(index, index, b); });
    WithScratchIndex(
        set, kCheckRutRwpBase, [&](const std::string& b) { return ProcessRutRwpForCheck(set, raw, b); },
        [&](const std::string& b) { SummarizeRutRwp(index, index, b); });
  }
  WithScratchIndex(
      set, kCheckRutCenBase, [&](const std::string& b) { return ProcessRutCenterForCheck(set, raw, b); },
      [&](const std::string& b) { SummarizeRutCenterQuick(index, set, b); });
}

}  // namespace

// Extends only the latest range, so the indexes must come in ascending order: 0, 1, 5 gives " 1-2
// 6". Once there are 49 ranges a new one is dropped, though the last can still grow.
std::string RecordRangesText(const std::vector<int32_t>& records) {
  std::vector<Range> ranges;
  for (int32_t i : records) {
    if (!ranges.empty() && i == ranges.back().last + 1) {
      ranges.back().last = i;
    } else if (ranges.size() < kRangeCapacity) {
      ranges.push_back({i, i});
    }
  }
  std::string text;
  for (const Range& g : ranges)
    text += g.first == g.last ? Format(" %d", int(g.first + 1)) : Format(" %d-%d", int(g.first + 1), int(g.last + 1));
  return text;
}

int RunResurveyCheck(FILE* report, const std::string& folder, const std::string& name, int month, int day,
                     int year, int32_t databaseIndex, FILE* sensorWarnings, FILE* gyroWarnings) {
  // 1. The database.
  const std::string keptSetPath = SetPath, keptDataPath = DataPath;
  // From here on both paths are the checked folder. Each way out has to put the kept values back,
  // as the failure branch and the summary step do; a new return in between needs the same.
  SetPath = DataPath = folder;
  // Cleared before the load, so that no index into the former database stays in force when the
  // load fails.
  RoadSectionCount = CurrentRecord = SelectionEndRecord = TopRecord = 0;
  FileDialogPath = folder + name;
  if (LoadRoadSectionFile(0, kLoadWithoutFilters) != 0 || DbErrorLevel == 2) {
    SetPath = keptSetPath;
    DataPath = keptDataPath;
    return 1;
  }
  CollectDatabaseSets();
  RoadSectionsChanged = 0;  // as loaded; the recomputed values below change it

  // 2. Districts.
  std::vector<DistrictTotals> districts;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    auto it = std::find_if(districts.begin(), districts.end(),
                           [&](const DistrictTotals& d) { return d.district == r.Di; });
    if (it == districts.end()) {
      // With the table full, records of a further district are left out of these totals; the
      // districts already listed go on counting.
      if (districts.size() >= kDistrictCapacity) continue;
      districts.push_back({});
      districts.back().district = r.Di;
      it = districts.end() - 1;
    }
    if (r.Set != 0) {
      it->doneInches += r.Svy;
      ++it->done;
      // One number per calendar day: 7 March 2024 is 20240307. The search below keeps each day
      // once.
      const int32_t date = SurveyYearOf(r) * 10000 + r.SurveyMonth * 100 + r.SurveyDay;
      if (std::find(it->dates.begin(), it->dates.end(), date) == it->dates.end() &&
          it->dates.size() < kDistrictDateCapacity)
        it->dates.push_back(date);
    } else {
      it->toDoInches += r.Len;
      ++it->toDo;
    }
  }

  // 3. The IRI computation is prepared once, with the first calibration.
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const float cal = RoadSectionTable[size_t(i)].DmiCalibration;
    if (cal > 0.0f) {
      // The calibration is in inches per sample, so 6.0 gives 0.5 ft. The first positive value
      // ends the loop; the coefficients and both filters have to be ready before the day's records
      // are recomputed.
      const double dx = double(cal) / 12.0;
      SetVanOptions.FeetPerSample = dx;
      ComputeIriCoefficients(dx);
      InitIriFilterLwp(dx);
      InitIriFilterRwp(dx);
      break;
    }
  }

  // 4. The records of the day.
  std::vector<std::string> roads;
  std::vector<int32_t> dayRecords;
  int counter = 1;
  bool headWritten = false;
  // The head goes out with the first line, so a database with nothing to point out gets only its
  // summary. Callers format their text with the present counter before the call; the increment
  // here numbers the next line.
  auto line = [&](const std::string& text) {
    if (!headWritten) {
      WriteReportText(report, Format(" DB=%s Recs ReDone/High Diff/Low Survey ft/High Image Num.\r", (folder + name).c_str()));
      headWritten = true;
    }
    WriteReportText(report, text);
    ++counter;
  };
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (!(r.SurveyMonth == month && r.SurveyDay == day && SurveyYearOf(r) == year)) continue;
    // In inches, and 0 unless both lengths are positive, so a record lacking one gives no DIFF
    // line.
    const long diff = r.Svy > 0 && r.Len > 0 ? std::labs(long(r.Svy) - long(r.Len)) : 0;
    if (r.Set > 0) {
      // Opened only to see whether it exists: set 12 is looked for as "12/gpsdis.012". A set is
      // listed once, however many of its records fall on the day.
      FILE* gps = OpenFile(Format("%s%d/gpsdis.%03d", folder.c_str(), int(r.Set), int(r.Set)), "rb");
      if (gps) {
        std::fclose(gps);
      } else if (std::find(SetsWithoutGps.begin(), SetsWithoutGps.end(), r.Set) == SetsWithoutGps.end() &&
                 SetsWithoutGps.size() < kMissingGpsCapacity) {
        SetsWithoutGps.push_back(r.Set);
      }
      SetVanOptions.FeetPerSample = double(r.DmiCalibration) / 12.0;
      SetPath = folder;
      LoadSetVanOptions(r.Set);
      ReadVanProgramConfig(Format("%s%d/Dunmark.cfg", SetPath.c_str(), int(r.Set)));
      const bool wheelPathRuts = VanProgramConfig.wingLasers == 1;
      // The recomputed values stay in the record: a later save writes them,
      // so the table is marked changed when the record's line changed.
      FormatSecRecord(i, kSecFull);
      // A copy, because the second FormatSecRecord call overwrites SecLine. Formatted lines are
      // compared, so a change too small to show in them does not mark the table.
      const std::string before = SecLine;
      RecomputeSummaries(i, r, wheelPathRuts);
      FormatSecRecord(i, kSecFull);
      if (SecLine != before) RoadSectionsChanged = 1;
      // Puts the path back on the checked folder, whatever the recomputation left there.
      SetPath = folder;
      // 5. Sensor results.
      if (SensorValuesImplausible(r, wheelPathRuts) && SensorWarningRecords.size() < kDayWarningCapacity) {
        SensorWarningRecords.push_back({databaseIndex, i});
        WriteReportText(sensorWarnings, Format("%d %d %d %d %d\n", int(r.IriLeft), int(r.IriRight), int(r.RutLeft),
                                   int(r.RutRight), int(r.RutCenter)));
      }
      // 6. Gyro results.
      if (VanProgramConfig.gyroOn != 0) {
        // Leaves its means in GyroCheckMeans, which must be read before the next record's call
        // replaces them.
        CheckGyroData(r.Set, r.FiNu);
        if (GyroValuesImplausible(GyroCheckMeans) && GyroWarningRecords.size() < kDayWarningCapacity) {
          GyroWarningRecords.push_back({databaseIndex, i});
          WriteReportText(gyroWarnings, Format("%.1lf %.2lf %.2lf\n", GyroCheckMeans.heading, GyroCheckMeans.pitch,
                                   GyroCheckMeans.roll));
        }
      }
    }
    // 7. The lines of the record.
    const std::string comments(TextOf(r.Comments));
    // Inches to whole feet with the remainder dropped: 1199 in shows as 99.
    const long lengthFeet = long(r.Len) / 12, surveyFeet = long(r.Svy) / 12;
    const std::string lengths =
        Format("L=%7ld S=%7ld Df=%5ld %s\r", lengthFeet, surveyFeet, diff / 12, comments.c_str());
    // The limits are in inches: more than 300 ft of difference, then a survey shorter than 100 ft.
    // The tests do not exclude one another, so one record can give several numbered lines.
    if (diff > 3600) line(RecordLine(counter, "DIFF", i, r) + lengths);
    if (r.Svy > 0 && r.Svy < 1200) line(RecordLine(counter, "SURV", i, r) + lengths);
    if (r.EndImage > 250000) {
      FormatTimeCode(r.StartImage);
      // Copied because the next FormatTimeCode call reuses TimeCodeText.
      const std::string start = TimeCodeText;
      FormatTimeCode(r.EndImage);
      line(RecordLine(counter, "IMA#", i, r) +
           Format("Set=%d SI=%s EI=%s %s\r", int(r.Set), start.c_str(), TimeCodeText.c_str(), comments.c_str()));
    }
    const int redone = r.Flags[kRedoneFlag];
    if (redone > 0)
      line(RecordLine(counter, "REDO", i, r) + Format("L=%7ld S=%7ld St=%3d %dt %s\r", lengthFeet, surveyFeet,
                                                      int(r.Set), redone, comments.c_str()));
    // 8. Roads and ranges.
    const std::string road(TextOf(r.Road));
    // ContainsNoCase returns 0 for a match, so a road already listed in another letter case is not
    // added again.
    const bool known = std::any_of(roads.begin(), roads.end(), [&](const std::string& listed) {
      return ContainsNoCase(road, listed, int(road.size())) == 0;
    });
    if (!known && roads.size() < kRoadCapacity) roads.push_back(road);
    // Appended in table order, which gives RecordRangesText the ascending indexes it relies on.
    dayRecords.push_back(i);
  }

  // 5. The records still to be surveyed.
  long withoutSet = 0;
  double withoutSetInches = 0.0;
  for (int32_t i = 0; i + 1 < RoadSectionCount; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != 0) continue;
    ++withoutSet;
    withoutSetInches += r.Len;
  }

  // 6. The summary of the database.
  std::string text = "   Roads:";
  for (const std::string& road : roads) text += " " + road;
  text += "\r   Records:" + RecordRangesText(dayRecords) + "\r";
  SetPath = keptSetPath;
  DataPath = keptDataPath;
  text += Format("   Database %s. Records with set 0 =%ld Length=%.1lf miles\r\r", name.c_str(), withoutSet,
                 withoutSetInches / kMileInches);
  text += "   Report By District:\r";
  for (const DistrictTotals& d : districts) {
    const double milesDone = d.doneInches / kMileInches;
    const long days = long(d.dates.size());
    // The test on days avoids a division by zero for a district without a surveyed record; 30
    // miles on 2 days print as 15.
    text += Format("    Di:%2d RecsDone=%4ld  MilesDone=%4.0lf  Days=%3ld  Mi/Day=%3.0lf    RecsToDo=%4ld  "
                   "MilesToDo=%4.0lf\r",
                   int(d.district), d.done, milesDone, days, days > 0 ? milesDone / double(days) : 0.0, d.toDo,
                   d.toDoInches / kMileInches);
  }
  text += "\r";
  WriteReportText(report, text);
  return 0;
}

std::vector<int32_t> FindSetsMissingImagedis() {
  CollectDatabaseSets();
  std::vector<int32_t> listed;
  for (int32_t k = 0; k < DatabaseSetTableCount && listed.size() < kMissingGpsCapacity; ++k) {
    const int32_t set = DatabaseSetTable[size_t(k)];
    if (set == 0) continue;
    // The highest end image of the set's records is the point its image-distance data has to
    // reach. A set without a positive one is skipped, as there is nothing to compare.
    int32_t highest = 0;
    for (int32_t i = 0; i < RoadSectionCount; ++i) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      if (r.Set == set) highest = std::max(highest, r.EndImage);
    }
    if (highest <= 0) continue;
    // A failed load settles the matter; the count is looked at only after a successful one.
    bool missing = LoadImageDistanceData(set) != 0 || ImageDistanceCount <= 0;
    if (!missing) {
      // The last entry that is not a break.
      int32_t last = 0;
      // Searches backwards from the end, within the array's size. If there are only breaks, last
      // stays 0 and the set is reported once highest is over 50.
      for (int32_t e = std::min<int32_t>(ImageDistanceCount, int32_t(ImageDistanceTable.size())) - 1; e >= 0; --e)
        if (!IsBreakEntry(ImageDistanceTable[size_t(e)])) {
          last = ImageDistanceTable[size_t(e)].image;
          break;
        }
      // With highest = 1000, a last image of 950 passes and 949 is reported.
      missing = int64_t(last) < int64_t(highest) - 50;
    }
    if (missing) listed.push_back(set);
  }
  // The loads above replaced the image-distance data, so no set is left marked as current.
  CurrentSet = 0;
  return listed;
}

// Stays silent when no set is found; the result is 0 either way, so only the message box tells the
// cases apart.
int ReportMissingImagedis() {
  const std::vector<int32_t> sets = FindSetsMissingImagedis();
  if (sets.empty()) return 0;
  std::string text = sets.size() == 1 ? "ERROR. Imagedis file not present or incomplete for this set: "
                                      : "ERROR. Imagedis file not present or incomplete for these sets: ";
  for (int32_t s : sets) text += Format("%d ", int(s));
  ShowMessage(MainWindowHandle, text);
  return 0;
}

}  // namespace kv
