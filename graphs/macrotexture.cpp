/*
 * Turns raw laser samples into pavement texture depths, for the profile at one image or averaged
 * over a range of images. A sparse index points into the raw files; a search starts at one of its
 * entries and walks the records to the wanted image, and the profile there is read, scaled and
 * levelled before its depths are taken. Search and reader share MacrotextureProfile: the search
 * leaves the file number there, the reader fills in the rest. When above 0, MacrotextureIndexSet
 * decides which set's raw files are opened.
 */
#include "graphs/macrotexture.h"

#include "graphs/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace kv {

LaserIndexTable MacrotextureIndexTable;
int32_t MacrotextureIndexSet = -1;
MacrotextureProfileData MacrotextureProfile;
MacrotextureRange MacrotextureRangeResults;

namespace {


const char* const kFullWarning = "WARNING: Macrotexture Image-Data Memory Full";
// One full profile is 100 records of 56 bytes, 5600 bytes; this is the step back to the previous
// profile.
constexpr int64_t kProfileBytes = int64_t(kMacrotextureSamples) * int64_t(kMacrotextureRecordBytes);
constexpr int32_t kRangeProfileLimit = 200000;

// Messages shown once between two set selections (their bits in
// GraphSetMessagesShown, which set selection clears).
enum : int32_t {
  kCantFind1 = 0x100,
  kCantFind2 = 0x200,
  kCantFind3 = 0x400,
  kCantSeek2 = 0x800,
  kNoCalibration = 0x1000,
};

// Each message owns one bit, so a raw file that stays missing over many reads gives one message
// box and not one per read.
void ShowOncePerSet(int32_t bit, const std::string& text) {
  if (GraphSetMessagesShown & bit) return;
  GraphSetMessagesShown |= bit;
  ShowMessage(MainWindowHandle, text, "");
}

// The raw files of the set whose index is loaded (the current set unless
// a range of another set loaded its index).
std::string RawPath(int32_t file) {
  return LaserRawPath(MacrotextureIndexSet > 0 ? MacrotextureIndexSet : CurrentSet, "text", file);
}

int32_t RecordImage(const uint8_t* p) { return le::GetI32(p, 20); }
int32_t RecordProfile(const uint8_t* p) { return le::GetI32(p, 16); }

}  // namespace

int LoadMacrotextureImageIndex(int32_t set) {
  if (set == 0 && CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
    set = RoadSectionTable[size_t(CurrentRecord)].Set;
    SelectSet(set, 0);
  }
  // Counted from 0, field 3 of a line is the byte offset, after image, file and record index. A
  // file that cannot be opened empties the table but leaves the set number as it was.
  if (LoadLaserIndexFile(SetFilePath(set, "image_macrotexture"), 5, 3, kFullWarning, MacrotextureIndexTable))
    MacrotextureIndexSet = set;
  return 0;
}

int BuildMacrotextureImageIndex(int32_t set) {
  MacrotextureIndexTable.entries.clear();
  // The range averages take this set's index as loaded, with or without data.
  MacrotextureIndexSet = set;
  if (SetVanOptions.MacroTexture == 0) return 0;
  if (SetVanOptions.DunmarkLayout != 1) LoadFeldspurConfig(set);
  const std::string indexPath = SetFilePath(set, "image_macrotexture");
  const std::string listPath = SetFilePath(set, "macrotexture");
  // An existing index is reused unless a rebuild was asked for; one that loads without entries
  // falls through to a new scan.
  if (RebuildDistanceFlag != 1 && FileExists(FindPathNoCase(indexPath))) {
    LoadMacrotextureImageIndex(set);
    if (MacrotextureIndexTable.Count() > 0) return 0;
  }
  MacrotextureIndexTable.entries.clear();
  LaserIndexWriter w(set, listPath, indexPath, "Creating Image-MacroTexture Data Set %d. Image %s");
  if (!w.ListOk()) return 1;
  if (!w.IndexOk()) return 1;  // the list's temporary file goes with the writer
  int64_t threshold = 0;
  const bool written = WriteLaserIndexFiles(
      w, set, "text", kMacrotextureRecordBytes, RecordImage,
      [&](const LaserScanRecord& r, int32_t image, std::string& lines) {
        // Keeps the index sparse: after a line for image 100 the threshold is 130, so the next
        // line comes from image 131 or later, even across raw files. Images of 0 or less get no
        // line.
        if (image <= threshold) return;
        lines += Format("%ld %d %ld %ld %ld\r\n", long(image), r.file, long(r.index), long(r.offset),
                        long(RecordProfile(r.bytes)));
        threshold = int64_t(image) + 30;
      });
  if (!written) {
    RemoveFile(FindPathNoCase(listPath));
    return 1;
  }
  LoadMacrotextureImageIndex(set);
  if (MacrotextureIndexTable.Count() == 0) {
    RemoveFile(FindPathNoCase(listPath));
    RemoveFile(FindPathNoCase(indexPath));
  }
  return 0;
}

LaserIndexEntry FindMacrotextureIndexEntry(int32_t image, int64_t& fileSize) {
  const LaserIndexEntry e = FindLaserIndexEntry(MacrotextureIndexTable, image);
  fileSize = LaserFileSize(RawPath(e.file));
  return e;
}

int64_t FindMacrotextureRecord(int32_t image) {
  const LaserIndexEntry e = FindLaserIndexEntry(MacrotextureIndexTable, image);
  int32_t file = e.file;
  int64_t position = e.position;
  LaserRawReader reader(kMacrotextureRecordBytes);
  for (;;) {
    const std::string path = RawPath(file);
    if (!reader.Open(path)) {
      ShowOncePerSet(kCantFind1, Format("ERROR. 1 Cant find macrotexture data raw file %s ", path.c_str()));
      return -1;
    }
    if (!reader.Seek(position)) {
      ShowMessage(MainWindowHandle, Format("ERROR. 3 Cant Seek macrotexture data in raw file %s ", path.c_str()),
                  "");
      return -1;
    }
    // Set before the records are read, because the callers pass this number on to the profile
    // reader with the returned offset.
    MacrotextureProfile.file = file;
    while (const uint8_t* p = reader.Next()) {
      if (RecordImage(p) >= image) return position;
      position += int64_t(kMacrotextureRecordBytes);
    }
    if (reader.Short()) return -1;
    ++file;
    // At most ten files past the entry's own are tried: from file 3 the last one opened is 13.
    if (file > e.file + 10) return -1;
    position = 0;
  }
}

MacrotextureDepth ComputeMacrotextureDepth(const std::vector<double>& samples, double calibration) {
  MacrotextureDepth out;
  const size_t n = samples.size();
  if (n == 0) return out;
  std::vector<double> h(n), p(n);
  for (size_t i = 0; i < n; ++i) h[i] = calibration * samples[i] * 25.4;
  p[0] = 0.0;
  // The summed steps leave each height relative to the first sample: 2.0, 2.5, 1.5 mm become 0,
  // 0.5, -0.5.
  for (size_t i = 1; i < n; ++i) p[i] = p[i - 1] + (h[i] - h[i - 1]);
  double sum = 0.0;
  for (double v : p) sum += v;
  const double mean = sum / double(n);
  double s = 0.0;
  if (n > 1) {
    double sq = 0.0;
    for (double v : p) sq += (v - mean) * (v - mean);
    s = std::sqrt(sq / double(n - 1));
  }
  // Drop-outs: a point beyond k standard deviations takes its neighbours' mean.
  if (s > 0.0) {
    // The factor is 4 while the deviation is under 1 mm and 2 from there on: 0.5 mm gives a limit
    // of 2.0, 1.5 mm one of 3.0. It is held against the distance from zero, the level of the first
    // sample.
    const double limit = (s < 1.0 ? 4.0 : 2.0) * s;
    double prev = 0.0;
    for (size_t i = 0; i < n; ++i) {
      if (std::fabs(p[i]) > limit) {
        // With a limit of 2.0, a 9.0 between 0.4 and 0.6 becomes 0.5. When the next point is
        // beyond the limit too, or there is none, the last accepted value is repeated.
        if (i + 1 == n) p[i] = prev;
        else p[i] = std::fabs(p[i + 1]) <= limit ? (prev + p[i + 1]) / 2.0 : prev;
      }
      prev = p[i];
    }
  }
  // The least-squares line removed.
  double sx = 0.0, sp = 0.0, sxp = 0.0, sxx = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double x = double(i);
    sx += x;
    sp += p[i];
    sxp += x * p[i];
    sxx += x * x;
  }
  const double dn = double(n);
  const double denominator = sxx - sx * sx / dn;
  // A single sample has no spread in x; its slope is taken as 0 to avoid dividing by zero.
  const double b = denominator != 0.0 ? (sxp - sx * sp / dn) / denominator : 0.0;
  const double a = sp / dn - b * sx / dn;
  for (size_t i = 0; i < n; ++i) p[i] -= b * double(i) + a;
  double firstPeak = -999999999.0, secondPeak = -999999999.0;
  // The highest point of each half, indexes 0 to 49 and 50 to 99 in a full profile. Removing the
  // line has put the mean level at zero, so a peak is already a height above the mean.
  for (size_t i = 0; i < n; ++i) {
    if (i < n / 2) firstPeak = std::max(firstPeak, p[i]);
    else secondPeak = std::max(secondPeak, p[i]);
  }
  // Peaks of 1.5 and 0.9 mm give an MSD of 1.2 and an ETD of 0.8 * 1.2 + 0.2 = 1.16 mm.
  out.msd = (firstPeak + secondPeak) / 2.0;
  out.etd = 0.8 * out.msd + 0.2;
  out.values = std::move(p);
  return out;
}

namespace {

struct ReadMessages {
  int32_t cantFindBit;
  const char* cantFind;
  int32_t cantSeekBit;  // 0: shown at every failure
  const char* cantSeek;
};

// Reads one profile from `from`; previous: the profile offset is taken
// from the start of the next profile (5600 bytes back) and the next offset
// is `next`.
// A raw file kept open over the reads of one range (none open: empty
// path): its blocks serve the profiles that follow each other.
struct OpenRawFile {
  explicit OpenRawFile(size_t recordsPerRead) : reader(kMacrotextureRecordBytes, recordsPerRead) {}
  LaserRawReader reader;
  std::string path;
};
// Set only while ComputeMacrotextureForRange runs and pointing to a local of that function; when
// null, ReadProfile opens a file of its own.
OpenRawFile* g_rangeFile = nullptr;

// Fills MacrotextureProfile as it goes, so even a return of 1 can leave offsets, image and samples
// for paging to go on with. The offsets come in by value because callers pass fields of the very
// struct reset here.
int ReadProfile(int64_t from, int32_t file, bool previous, int64_t next, const ReadMessages& m) {
  MacrotextureProfileData& d = MacrotextureProfile;
  const double calibration = SetVanOptions.MacrotextureCalibration;
  if (calibration == 0.0)
    ShowOncePerSet(kNoCalibration,
                   Format("ERROR. Macrotexture Laser Calibration Value is Zero. Make sure Feldspur.cfg was copied to "
                          "set folder %d",
                          int(CurrentSet)));
  d.nextOffset = previous ? next : -1;
  d.offset = previous ? -1 : from;
  d.image = -1;
  d.samples.clear();
  d.values.fill(0.0);
  for (int i = 0; i < kMacrotextureSamples; ++i) d.x[size_t(i)] = i;
  const std::string path = RawPath(file);
  // One profile and the first record of the next, at most.
  OpenRawFile own(size_t(kMacrotextureMaxSamples) + 1);
  OpenRawFile& raw = g_rangeFile ? *g_rangeFile : own;
  LaserRawReader& reader = raw.reader;
  if (raw.path != path) {
    // Cleared first so that a failed open is not taken for an open file at the next read.
    raw.path.clear();
    if (!reader.Open(path)) {
      ShowOncePerSet(m.cantFindBit, Format(m.cantFind, path.c_str()));
      return 1;
    }
    raw.path = path;
  }
  if (!reader.Seek(from)) {
    const std::string text = Format(m.cantSeek, path.c_str());
    if (m.cantSeekBit != 0) ShowOncePerSet(m.cantSeekBit, text);
    else ShowMessage(MainWindowHandle, text, "");
    return 1;
  }
  d.file = file;
  int32_t number = 0;
  int64_t at = from;
  while (int(d.samples.size()) < kMacrotextureMaxSamples) {
    const uint8_t* p = reader.Next();
    if (!p) break;
    if (d.samples.empty()) {
      number = RecordProfile(p);
      d.samples.push_back(double(le::GetI32(p, 0)));
    } else if (RecordProfile(p) != number) {
      // The first record with another number begins the following profile. Paging back from 11200
      // reads from 5600, meets the change at 11200 and stores 11200 - 5600 = 5600 as the offset; a
      // forward read stores the place of the change as the next offset.
      if (previous) d.offset = at - kProfileBytes;
      else d.nextOffset = at;
      break;
    } else {
      d.samples.push_back(double(le::GetI32(p, 0)));
      d.image = RecordImage(p);
    }
    at += int64_t(kMacrotextureRecordBytes);
  }
  // Without a calibration every height would read 0: no depth is made up.
  if (int(d.samples.size()) != kMacrotextureSamples || calibration == 0.0) return 1;
  const MacrotextureDepth depth = ComputeMacrotextureDepth(d.samples, calibration);
  std::copy(depth.values.begin(), depth.values.end(), d.values.begin());
  d.msd = depth.msd;
  d.etd = depth.etd;
  return 0;
}

}  // namespace

int ReadMacrotextureProfile(int64_t offset, int32_t file) {
  static const ReadMessages m{kCantFind2, "ERROR. 2 Cant find microtexture data raw file %s ", kCantSeek2,
                              "ERROR. 2 Cant Seek macrotexture data in raw file %s "};
  return ReadProfile(offset, file, false, -1, m);
}

int ReadPreviousMacrotextureProfile(int64_t offset, int32_t file) {
  static const ReadMessages m{kCantFind3, "ERROR. 3 Cant find microtexture data raw file %s ", 0,
                              "ERROR. 1 Cant Seek macrotexture data in raw file %s "};
  return ReadProfile(offset - kProfileBytes, file, true, offset, m);
}

// The search leaves the file number in MacrotextureProfile, where the read picks it up.
int LoadMacrotextureForImage(int32_t, int32_t image) {
  const int64_t at = FindMacrotextureRecord(image);
  if (at < 0) return 1;
  return ReadMacrotextureProfile(at, MacrotextureProfile.file);
}

namespace {

// Adds the profiles from offset of file on, up to the offset `last`
// (inclusive), to the range; false when the walk stopped for good.
bool AddProfiles(int64_t offset, int32_t file, int64_t last, int32_t endImage, MacrotextureRange& r, double& etdSum,
                 double& msdSum) {
  // True means this file's share is done, by passing the last offset or running out of profiles,
  // and the caller may go on to another file. False means a full count, a failed read or a profile
  // beyond the end image.
  while (offset <= last) {
    if (r.profiles >= kRangeProfileLimit) return false;
    if (ReadMacrotextureProfile(offset, file) != 0) return false;
    const MacrotextureProfileData& d = MacrotextureProfile;
    etdSum += d.etd;
    msdSum += d.msd;
    r.minEtd = std::min(r.minEtd, d.etd);
    r.maxEtd = std::max(r.maxEtd, d.etd);
    ++r.profiles;
    // Tested after the sums, so the profile that crosses the end image still counts.
    if (d.image > endImage) return false;
    if (d.nextOffset < 0) return true;
    offset = d.nextOffset;
  }
  return true;
}

}  // namespace

int ComputeMacrotextureForRange(int32_t set, int32_t startImage, int32_t endImage, double& mean, double& minimum,
                                double& maximum) {
  // The profiles of the range are read through one open file.
  OpenRawFile rangeFile(0);
  g_rangeFile = &rangeFile;
  struct Release {
    // Runs on every way out, so the pointer never outlives rangeFile.
    ~Release() { g_rangeFile = nullptr; }
  } release;
  if ((set == 0 || MacrotextureIndexSet < 0) && CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
    set = RoadSectionTable[size_t(CurrentRecord)].Set;
    SelectSet(set, 0);
  }
  if (set != MacrotextureIndexSet) LoadMacrotextureImageIndex(set);
  MacrotextureRange r;
  if (MacrotextureIndexTable.Count() > 0) {
    const int64_t from = FindMacrotextureRecord(startImage);
    // Copied at once, because the next search overwrites the field.
    const int32_t fromFile = MacrotextureProfile.file;
    int64_t to = FindMacrotextureRecord(endImage);
    int32_t toFile = MacrotextureProfile.file;
    if (to < 0) {
      // Nothing at or after the end image: the start's file to its end.
      to = std::numeric_limits<int64_t>::max();
      toFile = fromFile;
    }
    double etdSum = 0.0, msdSum = 0.0;
    if (from >= 0) {
      // When the ends lie in different files, the first is read to its end and then the last from
      // offset 0 to the end offset, unless the first walk stopped for good.
      if (fromFile == toFile) {
        AddProfiles(from, fromFile, to, endImage, r, etdSum, msdSum);
      } else if (AddProfiles(from, fromFile, std::numeric_limits<int64_t>::max(), endImage, r, etdSum, msdSum)) {
        AddProfiles(0, toFile, to, endImage, r, etdSum, msdSum);
      }
    }
    if (r.profiles > 0) {
      r.meanEtd = etdSum / r.profiles;
      r.meanMsd = msdSum / r.profiles;
    }
  }
  // With no profile read the defaults go out: mean 0, minimum 999999, maximum 0, and the return is
  // still 0.
  MacrotextureRangeResults = r;
  mean = r.meanEtd;
  minimum = r.minEtd;
  maximum = r.maxEtd;
  return 0;
}

}  // namespace kv
