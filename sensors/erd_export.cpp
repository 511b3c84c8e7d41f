#include "sensors/erd_export.h"

#include "platform/files.h"
#include "platform/text.h"
#include "platform/transient_file.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/messages.h"
#include "sensors/quarter_car.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "sensors/steady_files.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace kv {

int32_t ErdRideNumberMode = 0;
int32_t ErdDialogCancelled = 0;

int SetDataRangeDistance(int32_t a, int32_t b, int32_t& inches) {
  const int r = DistanceBetweenImages(a, b);
  inches = SetLookupResults.DistanceResult;
  return r;
}
ErdRangeDistanceFn ErdRangeDistance = SetDataRangeDistance;

namespace {

constexpr const char* kLineEnd = kErdLineEnd;  // CR LF, as the survey machines write text
constexpr int kMissingFilesEnd = 7;           // the 7th missing raw file in a row ends a search
constexpr double kNoRemovalFeet = 450.0;

struct ErdFlags {
  bool lwp, rwp, average, rideNumbers;
};

ErdFlags CurrentFlags() {
  return {SensorOptions.erdProfileExportProfileLWP != 0, SensorOptions.erdProfileExportProfileRWP != 0,
          SensorOptions.erdProfileExportModeFlag1WhileRide != 0, ErdRideNumberMode == 1};
}

std::string ErdExportTextOf(const std::array<char, 25>& field) {
  return std::string(field.data(), ::strnlen(field.data(), field.size()));
}

// The 18 header lines, each with its line end; names are the channels'
// 8-character names, title the whole title line.
std::string ErdHeader(const RoadSectionRecord& rec, const std::vector<const char*>& names, int32_t channels,
                      int32_t points, double step, const std::string& title) {
  std::string h = "ERDFILEV2.00";
  h += kLineEnd;
  h += ErdLine2(channels, points, step);
  h += kLineEnd;
  h += title;
  h += kLineEnd;
  h += "SHORTNAM";
  for (const char* n : names) h += n;
  h += kLineEnd;
  h += "UNITSNAM";
  for (size_t i = 0; i < names.size(); ++i) h += "ft      ";
  h += kLineEnd;
  h += "XLABEL  Distance  ";
  h += kLineEnd;
  h += "XUNITS  ft        ";
  h += kLineEnd;
  h += Format("SURVDATE %02d/%02d/%02d%02d %02d:%02d", int(rec.SurveyMonth), int(rec.SurveyDay),
              int(rec.Flags[kCenturyFlag]), int(rec.SurveyYear), int(rec.SurveyHour), int(rec.SurveyMinute));
  h += kLineEnd;
  h += Format("DISTRICT %d", int(rec.Di));
  h += kLineEnd;
  h += Format("COUNTY   %d", int(rec.Co));
  h += kLineEnd;
  const std::string from = ErdExportTextOf(rec.From), to = ErdExportTextOf(rec.To);
  h += "ROADFROM " + (from.empty() ? std::string("NA") : from);
  h += kLineEnd;
  h += "ROADTO   " + (to.empty() ? std::string("NA") : to);
  h += kLineEnd;
  h += Format("ROADFRMP %.3f", double(rec.FDiPost));
  h += kLineEnd;
  h += Format("ROADTOMP %.3f", double(rec.TDiPost));
  h += kLineEnd;
  h += Format("IRILWP   %d", int(rec.IriLeft));
  h += kLineEnd;
  h += Format("IRIRWP   %d", int(rec.IriRight));
  h += kLineEnd;
  h += Format("DATAFR   %d", int(SetVanOptions.ProfileInRecord));
  h += kLineEnd;
  h += "END     ";
  h += kLineEnd;
  return h;
}

}  // namespace

namespace {

// What the search for a range's first raw file takes of each file of a
// set: the read's outcome, the number of records and the first and last
// record's image, with the file as it was then (size, times, inode; a
// missing file none of them).
struct RawFileSpan {
  int read = 1;
  int64_t records = 0;
  int32_t first = 0, last = 0;
  bool present = false;
  int64_t size = 0, changed = 0, inode = 0;
};
// A file of the index that holds a record.
struct HeldSpan {
  int32_t file = 0, first = 0, last = 0;
};
// The files of one set and prefix, from file 0 on as far as the searches
// went (at most up to the 7th missing file in a row, where every search
// ends), and what the search needs of them: the files that hold a record
// in number order and, for a binary search, the highest first image among
// held[1..i] (held[0], which may be file 0 with its own rule, apart).
struct RawFileSpanIndex {
  int32_t set = -1;
  std::string prefix, firstPath;
  std::vector<int32_t> layout;
  std::vector<RawFileSpan> files;  // by number
  std::vector<HeldSpan> held;
  std::vector<int32_t> highest;  // by the index of held; highest[0] below every image
  int missingAtEnd = 0;           // the missing files in a row at the end of files
  uint64_t checkedIn = 0;         // the steady run in which the files were checked against the disk
};
// The indexes of the sets searched last (a set's stays while it is in use,
// also when the records of two sets alternate).
constexpr size_t kKeptSpanIndexes = 8;
std::vector<RawFileSpanIndex> SpanIndexes;

// What the images of a raw file are read by.
std::vector<int32_t> SpanLayout() {
  std::vector<int32_t> k = {RawFileLayout.userLayout, RawFileLayout.bytesPerRecord, SetVanOptions.DunmarkLayout};
  for (const RawFileRow& row : RawFileLayout.rows) {
    k.push_back(row.size);
    k.push_back(row.start);
  }
  return k;
}

void StampSpan(const std::string& path, RawFileSpan& span) {
  ++RawFileSpanChecks;
  struct stat st {};
  span.present = ::stat(path.c_str(), &st) == 0;
  span.size = span.present ? int64_t(st.st_size) : 0;
  span.changed = span.present ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
  span.inode = span.present ? int64_t(st.st_ino) ^ (int64_t(st.st_ctim.tv_nsec) << 20) : 0;
}

bool SameFile(const RawFileSpan& a, const RawFileSpan& b) {
  return a.present == b.present && a.size == b.size && a.changed == b.changed && a.inode == b.inode;
}

RawFileSpanIndex& SpanIndexOf(int32_t set, const std::string& prefix) {
  const std::vector<int32_t> layout = SpanLayout();
  const std::string firstPath = RawFilePath(set, prefix, 0);
  for (RawFileSpanIndex& x : SpanIndexes)
    if (x.set == set && x.prefix == prefix && x.layout == layout && x.firstPath == firstPath) return x;
  if (SpanIndexes.size() >= kKeptSpanIndexes) SpanIndexes.erase(SpanIndexes.begin());
  RawFileSpanIndex& x = SpanIndexes.emplace_back();
  x.set = set;
  x.prefix = prefix;
  x.layout = layout;
  x.firstPath = firstPath;
  return x;
}

// Drops file n and the later ones, to be read again.
void KeepFiles(RawFileSpanIndex& x, size_t n) {
  x.files.resize(n);
  while (!x.held.empty() && x.held.back().file >= int32_t(n)) x.held.pop_back();
  x.highest.resize(x.held.size());
  x.missingAtEnd = 0;
  for (size_t f = n; f > 0 && x.files[f - 1].read == 1; --f) ++x.missingAtEnd;
}

// Drops the first file that is no longer as the index holds it and the
// later ones.
void CheckFiles(RawFileSpanIndex& x) {
  for (size_t f = 0; f < x.files.size(); ++f) {
    RawFileSpan now;
    StampSpan(RawFilePath(x.set, x.prefix, int32_t(f)), now);
    if (!SameFile(now, x.files[f])) {
      KeepFiles(x, f);
      return;
    }
  }
}

// Reads the next file into the index.
void ReadNextFile(RawFileSpanIndex& x) {
  const int32_t f = int32_t(x.files.size());
  RawFileSpan span;
  StampSpan(RawFilePath(x.set, x.prefix, f), span);
  RawFileEnds ends;
  span.read = ReadRawSensorFileEnds(x.set, x.prefix, f, ends);
  if (span.read == 0) {
    span.records = ends.records;
    if (span.records > 0) {
      span.first = DecodeRawSensorImage(ends.first.data());
      span.last = DecodeRawSensorImage(ends.last.data());
    }
  }
  x.files.push_back(span);
  if (span.read == 1) {
    ++x.missingAtEnd;
    return;
  }
  x.missingAtEnd = 0;
  if (span.read != 0 || span.records < 1) return;  // too short for a record
  x.held.push_back({f, span.first, span.last});
  x.highest.push_back(x.held.size() == 1 ? INT32_MIN : std::max(x.highest.back(), span.first));
}

// The first held file at which a search for the start image stops (its
// first image at the start image or above it; file 0 from 100001 on only
// when it begins at the start image or 1 or 2 above it), held.size() when
// none of those the index holds does.
size_t FirstStop(const RawFileSpanIndex& x, int32_t startImage) {
  if (x.held.empty()) return 0;
  const HeldSpan& h = x.held[0];
  if (h.first >= startImage && (h.file != 0 || h.first < 100001 || h.first <= startImage + 2)) return 0;
  return size_t(std::lower_bound(x.highest.begin() + 1, x.highest.end(), startImage) - x.highest.begin());
}

}  // namespace

int64_t RawFileSpanChecks = 0;

int32_t FindErdStartFile(int32_t set, const std::string& prefix, int32_t startImage) {
  RawFileSpanIndex& x = SpanIndexOf(set, prefix);
  const uint64_t run = SteadySensorFilesRun();
  if (run == 0 || x.checkedIn != run) {
    CheckFiles(x);
    x.checkedIn = run;
  }
  size_t stop = FirstStop(x, startImage);
  while (stop == x.held.size() && x.missingAtEnd < kMissingFilesEnd) {
    const size_t held = x.held.size();
    ReadNextFile(x);
    if (x.held.size() > held) stop = FirstStop(x, startImage);
  }
  if (stop < x.held.size()) {
    const HeldSpan& h = x.held[stop];
    if (h.first <= startImage + 2) return h.file;
    // The file before, passing over short files and numbers the van skipped.
    return stop > 0 ? x.held[stop - 1].file : 0;
  }
  // No file begins above it: the last file when it holds the start image.
  if (x.held.empty()) return -1;
  const HeldSpan& h = x.held.back();
  return h.first < startImage && h.last >= startImage ? h.file : -1;
}

void WalkRawRange(int32_t set, const std::string& prefix, int32_t startFile, int32_t startImage, int32_t endImage,
                  const std::function<void(const RawSensorRecord&)>& take, const std::function<void()>& visit) {
  int missing = 0;
  for (int32_t f = startFile;; ++f) {
    RawFileData raw;
    const int read = ReadRawSensorFile(set, prefix, f, raw);
    if (read == 1) {
      if (++missing >= kMissingFilesEnd) return;
      continue;
    }
    missing = 0;
    const int64_t records = raw.Records();
    for (int64_t i = 0; i < records; ++i) {
      if (visit) visit();
      const RawSensorRecord r = DecodeRawSensorRecord(raw.Record(i));
      if ((f != startFile && r.image == endImage) || r.image > endImage) return;
      if (r.image < startImage) continue;
      take(r);
    }
  }
}

namespace {

// Whether the profile sample at an image is left out (kept level): by an
// event key active there, or by the vehicle's speed below the minimum.
bool ExcludedFromProfile(int32_t image, int32_t exclusionCount) {
  constexpr size_t kProfileColumn = 0;  // the roughness column of the exclusion table
  if (exclusionCount > 0) {
    const int listed = ListFunctionKeysAtImage(image);
    for (int j = 0; j < listed && j < int(ActiveKeyList.size()); ++j) {
      const int32_t key = ActiveKeyList[size_t(j)];
      if (key >= 0 && key < int32_t(FunctionKeyExclusions.size()) &&
          FunctionKeyExclusions[size_t(key)][kProfileColumn] == 1)
        return true;
    }
  }
  const int32_t minimum = FunctionKeyExclusions[12][kProfileColumn];
  return minimum > 0 && SetVanOptions.DunmarkLayout == 1 &&
         FindSpeedAtImage(image, SetLookupResults.SpeedIndex) == 0 && SetLookupResults.Speed < float(minimum);
}

// The values of one channel set for a data line.
void AppendDataValues(std::string& s, const ErdFlags& f, double left, double right, double average) {
  if (f.lwp) AppendErdValue(s, left);
  if (f.rwp) AppendErdValue(s, right);
  if (!f.lwp && !f.rwp) {
    AppendErdValue(s, 0.0);
    AppendErdValue(s, average);
  }
}

// A file created for the export, written whole at its end.
struct ErdOutput {
  std::string path;
  std::unique_ptr<SafeFileWriter> file;
  std::string header;  // with the provisional line 2
  std::string data;
  bool ok() const { return file && file->ok(); }
};

bool Create(ErdOutput& out, const std::string& path) {
  out.path = path;
  out.file = std::make_unique<SafeFileWriter>(path);
  if (out.ok()) return true;
  ReportSensorProblem(Format("ERROR. Cant create %s", path.c_str()));
  return false;
}

// Puts a file made in memory in place. The files of a Ride Number run are
// scratch, read back at once and made again for the next piece: they are
// written without waiting for the disk, since a save's flush to the disk
// for each of them made the update of a survey take minutes.
bool Save(ErdOutput& out, bool scratch) {
  if (!scratch) {
    out.file->Write(out.header);
    out.file->Write(out.data);
    return out.file->Commit();
  }
  out.file.reset();  // its temporary goes
  return WriteTransientFile(out.path, out.header + out.data);
}

// A companion that cannot be written: in a Ride Number run it is said once
// for the whole run (every record would fail the same way) and the profile
// itself is still written, since the Ride Numbers come from it alone.
bool CompanionProblemSaid = false;

void ReportCompanionProblem(const std::string& path, bool rideNumbers) {
  if (rideNumbers && CompanionProblemSaid) return;
  if (rideNumbers) CompanionProblemSaid = true;
  ReportSensorProblem(Format("ERROR. Cant create %s", path.c_str()));
}

// Replaces line 2 of a header, whose fields keep their widths.
void RewriteLine2(std::string& header, int32_t channels, int32_t points, double step) {
  const size_t a = header.find(kLineEnd) + 2;
  const size_t b = header.find(kLineEnd, a);
  header.replace(a, b - a, ErdLine2(channels, points, step));
}

}  // namespace

void ResetErdCompanionReports() { CompanionProblemSaid = false; }

int ErdLongWaveWindow(double rangeFeet, double step) {
  const double span = std::min(ErdExportSpanConstant(), 2.0 * rangeFeet);
  const double n = std::trunc(span / step);
  if (!(n > 0.0)) return 0;
  return int(std::min<double>(n, kMaxMovingAverageLength));
}

std::string ErdLine2(int32_t channels, int32_t points, double step) {
  return Format("%7d,%7d,%7d,%7d,%7d,%15.7lf,%7d,", channels, points, -1, 1, 5, step, -1);
}

int ExportErdProfile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path, int32_t record) {
  const ErdFlags flags = CurrentFlags();
  // 1.
  if (!flags.lwp && !flags.rwp && !flags.average) return 0;
  const RoadSectionRecord rec =
      record >= 0 && record < RoadSectionCount ? RoadSectionTable[size_t(record)] : RoadSectionRecord{};
  // 2. The step in feet.
  double step = double(rec.DmiCalibration) / 12.0;
  if (!(step > 0.0)) {
    step = 0.0;
    for (int32_t r = 0; r < RoadSectionCount; ++r)
      if (RoadSectionTable[size_t(r)].Set == set) {
        step = double(RoadSectionTable[size_t(r)].DmiCalibration) / 12.0;
        break;
      }
    if (!(step > 0.0)) {
      ReportSensorProblem("ERROR. Invalid DMI Sampling Interval in DB");
      return 1;
    }
  }
  // 3.
  int32_t exclusionCount = 0;
  for (size_t r = 0; r < 12; ++r) exclusionCount += FunctionKeyExclusions[r][0];
  // 4, 5, 6.
  LoadSetVanOptions(set);
  const std::string prefix = RawFileLayout.rows[kRawRowProfileLwp].prefix;
  const int32_t startFile = FindErdStartFile(set, prefix, startImage);
  if (startFile < 0) {
    AppendErrorLog(Format("ERROR. Can not find starting image %s for database record %d in any PRFTXXXX.%d raw files",
                          TimeCodeOf(startImage).c_str(), record + 1, set));
    return 1;
  }
  // 7.
  if (ComputeProfileFilterCoefficients(step, SensorOptions.erdProfileExportFeetWavelengthFilter) != 0) {
    ReportSensorProblem("ERROR Calculating Profile Filter Coefficients");
    return 1;
  }
  // 8, 9. Every file is made whole in memory and saved at the end, so that
  // a stopped export leaves the files that were there.
  ErdOutput output, bounce[2];
  if (!Create(output, path)) return 1;
  bool bounceOn[2] = {flags.lwp, flags.rwp};
  const char* bounceNames[2] = {"c:\\BounceL.erd", "c:\\BounceR.erd"};
  for (int k = 0; k < 2; ++k) {
    if (!bounceOn[k]) continue;
    bounce[k].path = NativePath(bounceNames[k]);
    bounce[k].file = std::make_unique<SafeFileWriter>(bounce[k].path);
    if (bounce[k].ok()) continue;
    ReportCompanionProblem(bounce[k].path, flags.rideNumbers);
    if (!flags.rideNumbers) return 1;
    bounceOn[k] = false;
  }
  const std::string road = ErdExportTextOf(rec.Road);
  std::vector<const char*> names;
  if (flags.rideNumbers || flags.lwp) names.push_back("LElev.  ");
  if (flags.rideNumbers || flags.rwp) names.push_back("RElev.  ");
  output.header = ErdHeader(rec, names, 1, -1, step, "TITLE   " + (road.empty() ? std::string("NA") : road) + "  ");
  for (int k = 0; k < 2; ++k) {
    if (!bounceOn[k]) continue;
    const char* side = k == 0 ? "LWP" : "RWP";
    const std::string title = road.empty() ? Format("TITLE   LElev=Acc RElev=Heigth %s", side)
                                           : Format("TITLE   %s LElev=Acc RElev=Heigth %s  ", road.c_str(), side);
    bounce[k].header = ErdHeader(rec, {"LElev.  ", "RElev.  "}, 1, -1, step, title);
  }
  // 10.
  if (set != CurrentSet && SelectSet(set, 1) != 0)
    AppendErrorLog(Format("Error Loading data for set %d. Rec%d", set, record + 1));
  // 11, 12.
  double rangeFeet = 0.0;
  int32_t inches = 0;
  if (ErdRangeDistance(startImage, endImage, inches) == 1)
    AppendErrorLog(Format("Error Calculating distance for ERD file. Set%d Rec%d", set, record + 1));
  else
    rangeFeet = double(inches) / 12.0;
  const bool removal = IsProfileLimit450Enabled() == 1 && rangeFeet > kNoRemovalFeet;
  if (removal) SetupMovingAverageRings(ErdLongWaveWindow(rangeFeet, step));
  const bool averageChannel = flags.rideNumbers && flags.average && !flags.lwp && !flags.rwp;
  // The channels the data lines hold: only their means are worked out.
  const unsigned written = (flags.lwp ? kMovingAverageLeft : 0u) | (flags.rwp ? kMovingAverageRight : 0u) |
                           (averageChannel ? kMovingAverageMean : 0u);

  // 13. The range, file by file from the start file.
  double elevation[3] = {0, 0, 0};  // left, right, average without removal
  double words[4] = {0, 0, 0, 0};   // the companions' running sums
  int32_t samples = 0, lines = 0;
  std::string pending;  // the lines without removal until the rings are primed
  int32_t pendingLines = 0;
  int32_t threshold = 0;
  int spinner = 0;
  const char spin[4] = {'-', '\\', '|', '/'};
  const bool eightBit = SetVanOptions.DunmarkLayout != 1;
  const bool profileWords = SetVanOptions.ProfileInRecord == 1;
  WalkRawRange(set, prefix, startFile, startImage, endImage, [&](const RawSensorRecord& r) {
      ++samples;
      double vL = 0.0, vR = 0.0;
      if (eightBit) {
        vL = r.profileLwp < -99 || r.profileLwp > 99 ? 0.0 : double(r.profileLwp);
        vR = r.profileRwp < -99 || r.profileRwp > 99 ? 0.0 : double(r.profileRwp);
      }
      if (profileWords) {
        const auto& w = r.profileWords;
        vL = double(w[0]) / 1000000.0 - double(w[1]) / 1000000.0;
        vR = double(w[2]) / 1000000.0 - double(w[3]) / 1000000.0;
        for (int k = 0; k < 4; ++k) words[k] += double(w[size_t(k)]) / 1000000.0 / 1000.0;
      }
      if (ExcludedFromProfile(r.image, exclusionCount)) vL = vR = 0.0;
      const double vA = (vL + vR) / 2.0;
      for (int k = 0; k < 2; ++k) {
        if (!bounceOn[k]) continue;
        if (samples > 1) bounce[k].data += kLineEnd;
        AppendErdValue(bounce[k].data, words[2 * k]);
        AppendErdValue(bounce[k].data, words[2 * k + 1]);
      }
      elevation[0] += vL / 1000.0;
      elevation[1] += vR / 1000.0;
      elevation[2] += vA / 1000.0;
      if (!removal) {
        if (lines > 0) output.data += kLineEnd;
        AppendDataValues(output.data, flags, elevation[0], elevation[1], elevation[2]);
        ++lines;
        return;
      }
      double oL = 0.0, oR = 0.0, oA = 0.0;
      const bool primed = PushMovingAveragesForText(vL, vR, averageChannel ? &vA : nullptr, oL, oR, oA, written);
      if (!primed) {
        // Kept in case the range ends before the rings are primed.
        if (pendingLines > 0) pending += kLineEnd;
        AppendDataValues(pending, flags, elevation[0], elevation[1], elevation[2]);
        ++pendingLines;
        return;
      }
      pending.clear();
      pendingLines = 0;
      if (lines > 0) output.data += kLineEnd;
      AppendDataValues(output.data, flags, oL, oR, oA);
      ++lines;
    }, [&] {
      if (samples > threshold) {
        ShowProgress(Format(flags.rideNumbers ? "Calculating RN for Record %d    %c" : "Creating ERD file for Record %d    %c",
                            record + 1, spin[spinner]));
        spinner = (spinner + 1) % 4;
        threshold += 5000;
      }
    });
  // 14.
  int32_t points = samples;
  if (removal && lines == 0) {
    // The rings never filled: the range is written as a short one is, from
    // its own samples only.
    output.data = pending;
  } else if (removal) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    points = memory ? FlushMovingAverageFilters(memory, lines, lines > 0 ? 1 : 0) : lines;
    if (memory) std::fclose(memory);
    if (buffer) output.data.append(buffer, size);
    std::free(buffer);
  }
  // 15.
  const int32_t channels = flags.rideNumbers ? (flags.lwp || flags.rwp ? int(flags.lwp) + int(flags.rwp) : 2)
                                             : int(flags.lwp) + int(flags.rwp) + int(flags.average);
  RewriteLine2(output.header, channels, points, step);
  // 16. The companions first: an output of the menu command whose companion
  // could not be saved is not saved either; a Ride Number run keeps its
  // profile, which is all it reads.
  bool saved = true;
  for (int k = 0; k < 2 && saved; ++k) {
    if (!bounceOn[k]) continue;
    RewriteLine2(bounce[k].header, 2, samples, step);
    if (!Save(bounce[k], flags.rideNumbers)) {
      ReportCompanionProblem(bounce[k].path, flags.rideNumbers);
      if (!flags.rideNumbers) saved = false;
    }
  }
  if (saved) {
    if (!Save(output, flags.rideNumbers)) {
      ReportSensorProblem(Format("ERROR. Cant create %s", output.path.c_str()));
      saved = false;
    }
  }
  CloseProgress();
  return saved ? 0 : 1;
}

// --- SENSOR_ERD_FILE.

namespace {
constexpr int kErdLwpBox = 1698;
constexpr int kErdRwpBox = 1699;
constexpr int kErdWavelengthEdit = 1965;
}  // namespace

const DialogTemplate& SensorErdFileTemplate() {
  static const DialogTemplate t = [] {
    // Wide enough for the wavelength up to "9000.0" and the texts in the
    // dialog font.
    DialogTemplate d{"SENSOR_ERD_FILE", "Create ERD file", 124, 71, {}};
    d.controls.push_back({Ctl::CheckBox, kErdLwpBox, "Profile LWP", 8, 8, 64, 10});
    d.controls.push_back({Ctl::CheckBox, kErdRwpBox, "Profile RWP", 8, 21, 64, 10});
    d.controls.push_back({Ctl::Edit, kErdWavelengthEdit, "", 6, 34, 28, 13});
    d.controls.push_back({Ctl::Static, -1, "feet Wavelength Filter", 36, 37, 84, 9});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 8, 53, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 66, 53, 50, 14});
    return d;
  }();
  return t;
}

bool SensorErdFileDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  SensorSettings& s = SensorOptions;
  switch (msg) {
    case DlgMsg::Init:
      ErdDialogCancelled = 0;
      dlg.SetCheck(kErdLwpBox, s.erdProfileExportProfileLWP == 1);
      dlg.SetCheck(kErdRwpBox, s.erdProfileExportProfileRWP == 1);
      s.erdProfileExportModeFlag1WhileRide = 0;
      dlg.SetText(kErdWavelengthEdit, Format("%.1lf", s.erdProfileExportFeetWavelengthFilter));
      return true;
    case DlgMsg::Command:
      if (id == 1 || id == 2) {
        s.erdProfileExportProfileLWP = dlg.IsChecked(kErdLwpBox) ? 1 : 0;
        s.erdProfileExportProfileRWP = dlg.IsChecked(kErdRwpBox) ? 1 : 0;
        double w = ParseDouble(dlg.GetText(kErdWavelengthEdit, 7));
        if (!(w >= 0.0)) w = 300.0;
        if (w > 9000.0) w = 9000.0;
        s.erdProfileExportFeetWavelengthFilter = w;
        if (id == 2) ErdDialogCancelled = 1;
        dlg.End(id);
        return true;
      }
      return false;
    default: return false;
  }
}

int ShowSensorErdFileDialog() {
  RunModalDialog(MainWindowHandle, SensorErdFileTemplate(), SensorErdFileDlgProc);
  return ErdDialogCancelled;
}

}  // namespace kv
