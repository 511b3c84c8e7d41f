#include "sensors/raw_check.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/messages.h"
#include "sensors/raw_format.h"
#include "sensors/transverse_profile.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace kv {

RawErrorCountValues RawErrorCounts;

InoIndexLookup DefaultInoIndexLookup() { return {LoadInoImageIndex, FindInoRecordForImage}; }
InoIndexLookup RawCheckInoIndex = DefaultInoIndexLookup();
int (*RawCheckLoadVan)(int32_t set) = LoadSetVanOptions;

namespace {

constexpr int kScanRecords = 400;
constexpr int kFrozenCount = 300;
constexpr int kAlsoFrozenCount = 290;
constexpr int32_t kLastValidImage = 400000;
constexpr int kMaxInoRecords = 100;

// "Files.err": created at the first line of a check, extended after.
class ErrorFile {
 public:
  // An index line is one that names a record missing from the
  // transverse-profile index; every other line is a raw file problem.
  void Line(const std::string& text, bool indexLine = false) {
    FILE* f = OpenFile(Path(), written_ ? "ab" : "wb");
    written_ = true;
    if (!indexLine) rawLines_ = true;
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    NoteBatchErrorLine();  // every line is a problem of the raw files
  }
  bool RawLines() const { return rawLines_; }
  static std::string Path() { return DataPath + "Files.err"; }

 private:
  bool written_ = false;
  bool rawLines_ = false;
};

std::string TimeCode(int32_t image) {
  FormatTimeCode(image);
  return TimeCodeText;
}

// Channels frozen at one value: each keeps its previous value and how often
// in a row it came again.
template <size_t N>
struct FrozenChannels {
  std::array<int32_t, N> previous{};
  std::array<int32_t, N> count{};
  void Take(size_t c, int32_t v) {
    if (v == previous[c]) {
      ++count[c];
    } else {
      count[c] = 0;
      previous[c] = v;
    }
  }
  // The first tested channel above the limit writes its line and the lines
  // of the later tested channels above the lower limit; true when one did.
  template <typename Line>
  bool Report(const std::array<bool, N>& tested, Line line) const {
    for (size_t c = 0; c < N; ++c) {
      if (!tested[c] || count[c] <= kFrozenCount) continue;
      line(c);
      for (size_t d = c + 1; d < N; ++d)
        if (tested[d] && count[d] > kAlsoFrozenCount) line(d);
      return true;
    }
    return false;
  }
};

// The lines of a file's runs of image number 0, from the images of its
// records one after the other. They name no record, so a file that several
// records name is scanned once and its lines repeated.
class ZeroImageRuns {
 public:
  ZeroImageRuns(int32_t set, const std::string& path) : set_(set), path_(path) {}
  void Take(int32_t image) {
    const int64_t i = taken_++;
    if (image < 1) {
      if (runStart_ < 0) runStart_ = i;
      return;
    }
    if (runStart_ >= 0) {
      lines_.push_back(Format("Image Number=0. Set=%d File=%s From Record %ld (%s) to record %ld (%s)\n", set_,
                              path_.c_str(), long(runStart_), LastValid().c_str(), long(i), TimeCode(image).c_str()));
      runStart_ = -1;
    }
    lastValidImage_ = image;
    anyValid_ = true;
  }
  // The lines, the last run reaching the end of the file's records.
  std::vector<std::string> Lines() {
    if (runStart_ >= 0)
      lines_.push_back(Format("Invalid Image Number=0. Set=%d  File=%s From Record %ld (%s) to record %ld (end of file) \n",
                              set_, path_.c_str(), long(runStart_), LastValid().c_str(), long(taken_)));
    runStart_ = -1;
    return std::move(lines_);
  }

 private:
  // The time codes are written out only for a line: the image before a run
  // (none at the start of the file) and the one after it.
  std::string LastValid() const { return anyValid_ ? TimeCode(lastValidImage_) : std::string("Start of file"); }
  int32_t set_;
  std::string path_;
  std::vector<std::string> lines_;
  int64_t taken_ = 0, runStart_ = -1;
  int32_t lastValidImage_ = 0;
  bool anyValid_ = false;
};

// What the check takes of a raw file: whether it could be read (as
// ReadRawSensorFile tells it), its first records and, when asked, the lines
// of its runs of image 0. The file is read in pieces, never held whole.
struct CheckedRawFile {
  std::string path;
  int result = 0;  // 0 read, 1 missing, 2 read error or no usable layout (then no records)
  int32_t recordBytes = 0;
  int64_t headRecords = 0;
  std::vector<uint8_t> head;  // the first kScanRecords records
  bool imagesScanned = false;
  std::vector<std::string> zeroImageLines;
};

CheckedRawFile CheckRawFile(int32_t set, int32_t number, bool scanImages) {
  CheckedRawFile c;
  c.path = RawFilePath(set, kSensorPrefix, number);
  ++RawFileDiskReads;
  FILE* f = OpenFile(c.path, "ra");
  if (!f) {
    c.result = 1;
    return c;
  }
  const int32_t recordBytes = RawRecordBytes();
  const size_t header = RawHeaderBytes() > 0 ? size_t(RawHeaderBytes()) : 0;
  const bool usable = recordBytes > 0;
  ZeroImageRuns runs(set, c.path);
  const bool images = scanImages && usable;
  constexpr size_t kPiece = 1 << 18;
  static std::vector<uint8_t> piece;
  std::vector<uint8_t> carry;  // the start of a record cut by the end of a piece
  piece.resize(kPiece);
  size_t skip = header;        // header bytes still to pass
  size_t n;
  while (usable && (n = std::fread(piece.data(), 1, kPiece, f)) > 0) {
    const uint8_t* p = piece.data();
    const uint8_t* end = p + n;
    const size_t passed = std::min(skip, n);
    p += passed;
    skip -= passed;
    auto take = [&](const uint8_t* record) {
      if (c.headRecords < kScanRecords) {
        c.head.insert(c.head.end(), record, record + recordBytes);
        ++c.headRecords;
      }
      if (images) runs.Take(DecodeRawSensorImage(record));
    };
    if (!carry.empty()) {
      const size_t want = std::min(size_t(recordBytes) - carry.size(), size_t(end - p));
      carry.insert(carry.end(), p, p + want);
      p += want;
      if (carry.size() == size_t(recordBytes)) {
        take(carry.data());
        carry.clear();
      }
    }
    for (; end - p >= recordBytes; p += recordBytes) take(p);
    carry.insert(carry.end(), p, end);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || !usable) {
    c.result = 2;
    c.head.clear();
    c.headRecords = 0;
  }
  c.recordBytes = recordBytes;
  c.imagesScanned = scanImages;
  if (scanImages && c.result == 0) c.zeroImageLines = runs.Lines();
  return c;
}

void FrozenValueScan(int32_t r, const CheckedRawFile& data, ErrorFile& out) {
  const std::string& path = data.path;
  static const char* const kLaserLines[] = {
      "Record %d. File %s Invalid LWP Laser data (constant same value)\n",
      "Record %d. File %s Invalid RWP Laser data (constant same value)\n",
      "Record %d. File %s Invalid CEN Laser data (constant same value)\n",
      "Record %d. File %s Invalid LWP WING Laser data (constant same value)\n",
      "Record %d. File %s Invalid RWP WING Laser data (constant same value)\n",
  };
  FrozenChannels<5> lasers;
  int32_t imageOut = 0;
  const bool wings = SetVanOptions.WingLasers != 0;  // in every layout, only a van with wing lasers
  const std::array<bool, 5> tested = {true, true, SetVanOptions.CenterLaser == 1, wings, wings};
  const int64_t n = std::min<int64_t>(data.headRecords, kScanRecords);
  for (int64_t i = 0; i < n; ++i) {
    const RawSensorRecord rec = DecodeRawSensorRecord(data.head.data() + size_t(i) * size_t(data.recordBytes));
    for (size_t c = 0; c < 5; ++c) lasers.Take(c, rec.laser[c]);
    if (lasers.Report(tested, [&](size_t c) { out.Line(Format(kLaserLines[c], r, path.c_str())); })) return;
    imageOut = (rec.image < 0 || rec.image > kLastValidImage) ? imageOut + 1 : 0;
    if (imageOut > kFrozenCount) {
      out.Line(Format("Record %d. File %s Invalid Image Number (%s)\n", r, path.c_str(), TimeCode(rec.image).c_str()));
      return;
    }
  }
}

void GyroScan(int32_t r, int32_t set, int32_t fileNumber, ErrorFile& out) {
  static const char* const kGyroLines[] = {
      "Record %d. File %s Invalid GYRO Image data (constant same value)\n",
      "Record %d. File %s Invalid GYRO Heading data (constant same value)\n",
      "Record %d. File %s Invalid GYRO Pitch data (constant same value)\n",
      "Record %d. File %s Invalid GYRO Roll data (constant same value)\n",
  };
  const std::string path = RawFilePath(set, kGyroPrefix, fileNumber);
  std::vector<GyroRawRecord> records;
  if (ReadGyroRawFile(set, fileNumber, records) == 1) {
    out.Line(Format("Record %d. B. Cant find file %s\n", r, path.c_str()));
    return;
  }
  FrozenChannels<4> channels;
  const std::array<bool, 4> tested = {true, true, true, true};
  const size_t n = std::min<size_t>(records.size(), kScanRecords);
  for (size_t i = 0; i < n; ++i) {
    const GyroRawRecord& g = records[i];
    channels.Take(0, g.image);
    channels.Take(1, g.heading);
    channels.Take(2, g.pitch);
    channels.Take(3, g.roll);
    if (channels.Report(tested, [&](size_t c) { out.Line(Format(kGyroLines[c], r, path.c_str())); })) return;
  }
}

// The set folder root of a record's set; a line when per-set paths do not
// name the set.
void ResolveSetFolder(int32_t set, ErrorFile& out) {
  if (PathMode != 1) {
    SetPath = DataPath;
    return;
  }
  std::string found;
  if (FindSetPathInIni(set, "[SENSOR_DATA]", found) == 0) {
    SetPath = found;
    return;
  }
  out.Line(Format("ERROR: Cant find path for set %d in [SENSOR_DATA] in Tarven32.INI. Make sure Data/Image Path "
                  "menu under Options is set correctly \n",
                  set));
}

// The records (numbers from 1) whose images the transverse-profile index
// misses, at most kMaxInoRecords.
// Only the records of the sets whose own options say they have the
// transverse-profile laser are looked up.
std::vector<int32_t> MissingFromInoIndex(int32_t rebuild, const std::set<int32_t>* only,
                                         const std::set<int32_t>& inoSets, ErrorFile& out) {
  std::vector<int32_t> missing;
  int32_t loaded = -1;
  for (int32_t i = 0; i < RoadSectionCount && int(missing.size()) < kMaxInoRecords; ++i) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(i)];
    if (rec.Set <= 0 || inoSets.count(rec.Set) == 0) continue;
    const int32_t r = i + 1;
    if (QuietSetLoad == 0) ShowProgress(Format("Preparing For Raw Data Processing. Rec %d", r));
    ResolveSetFolder(rec.Set, out);
    if (rec.Set != loaded) {
      const bool rebuildThis = rebuild == 1 && only && only->count(rec.Set) > 0;
      RawCheckInoIndex.load(rec.Set, rebuildThis ? 1 : 0);
      loaded = rec.Set;
    }
    if (RawCheckInoIndex.find(rec.StartImage) < 0 || RawCheckInoIndex.find(rec.EndImage) < 0) missing.push_back(r);
  }
  return missing;
}

}  // namespace

int PrepareRawDataProcessing() {
  // The gyro files of records that name the same file one after the other
  // are read once.
  const RawFileReadScope readOnce(4);
  const int32_t before = CurrentSet;
  ErrorFile out;
  std::map<std::string, std::vector<std::string>> zeroImageLines;  // by raw file
  constexpr size_t kRecentFiles = 4;
  std::vector<CheckedRawFile> recentFiles;
  int32_t vanSet = -1;
  std::set<int32_t> inoSets;  // the sets whose options say they have the transverse-profile laser
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(i)];
    if (rec.Set <= 0) continue;
    const int32_t r = i + 1;
    ResolveSetFolder(rec.Set, out);
    if (QuietSetLoad == 0) ShowProgress(Format("Preparing For Raw Data Processing. Rec %d", r));
    if (rec.Set != vanSet) {
      RawCheckLoadVan(rec.Set);
      vanSet = rec.Set;
      if (SetVanOptions.INOLaser == 1) inoSets.insert(rec.Set);
    }
    const std::string path = RawFilePath(rec.Set, kSensorPrefix, rec.FiNu);
    const bool dunmark = SetVanOptions.DunmarkLayout == 1;
    auto scanned = zeroImageLines.find(path);
    const bool needImages = dunmark && scanned == zeroImageLines.end();
    // Records that name the same raw file one after the other read it once;
    // the records name their files in order, so the last few are kept.
    auto recent = std::find_if(recentFiles.begin(), recentFiles.end(),
                               [&](const CheckedRawFile& c) { return c.path == path; });
    if (recent != recentFiles.end() && needImages && !recent->imagesScanned) {
      recentFiles.erase(recent);
      recent = recentFiles.end();
    }
    if (recent == recentFiles.end()) {
      if (recentFiles.size() >= kRecentFiles) recentFiles.erase(recentFiles.begin());
      recentFiles.push_back(CheckRawFile(rec.Set, rec.FiNu, needImages));
      recent = recentFiles.end() - 1;
    }
    const CheckedRawFile& data = *recent;
    if (data.result == 1) {
      out.Line(Format("Record %d. A. Cant find file %s\n", r, path.c_str()));
    } else {
      if (dunmark) {
        if (scanned == zeroImageLines.end()) scanned = zeroImageLines.emplace(path, data.zeroImageLines).first;
        for (const std::string& line : scanned->second) out.Line(line);
      }
      FrozenValueScan(r, data, out);
    }
    if (SetVanOptions.DunmarkGyro > 0) GyroScan(r, rec.Set, rec.FiNu, out);
  }
  bool inoProblems = false;
  if (!inoSets.empty() && RawCheckInoIndex.load && RawCheckInoIndex.find) {
    std::vector<int32_t> missing = MissingFromInoIndex(0, nullptr, inoSets, out);
    if (!missing.empty()) {
      std::set<int32_t> sets;
      for (int32_t r : missing)
        if (sets.size() < size_t(kMaxInoRecords)) sets.insert(RoadSectionTable[size_t(r - 1)].Set);
      missing = MissingFromInoIndex(1, &sets, inoSets, out);
    }
    for (int32_t r : missing) {
      const RoadSectionRecord& rec = RoadSectionTable[size_t(r - 1)];
      const std::string start = TimeCode(rec.StartImage);
      const std::string end = TimeCode(rec.EndImage);
      out.Line(Format("Record %d. Set %d. Can't Find StartImage %s (%ld) or EndImage %s (%ld) inside Imageino file. \n",
                      r, rec.Set, start.c_str(), long(rec.StartImage), end.c_str(), long(rec.EndImage)),
               true);
      inoProblems = true;
    }
  }
  CloseProgress();
  // The folder lines of the index check count as raw file problems.
  const bool otherLines = out.RawLines();
  int result = 0;
  if (otherLines) {
    if (BatchState == 0) {
      ReportSensorProblem(
          Format("ERROR. Missing or incomplete files or Invalid Data. See file %s for details", ErrorFile::Path().c_str()));
      result = 2;
    } else {
      RawErrorCounts.rawFiles = 1;
      RawErrorCounts.errorFilePath = ErrorFile::Path();
    }
  } else if (inoProblems) {
    if (BatchState == 0) {
      ReportSensorProblem(
          Format("ERROR. INO LRMS Data Invalid or Incomplete. See file %s for details", ErrorFile::Path().c_str()));
    } else {
      RawErrorCounts.inoFiles = 1;
      RawErrorCounts.errorFilePath = ErrorFile::Path();
    }
  }
  if (CurrentSet != before) SelectSet(before, 1);
  return result;
}

}  // namespace kv
