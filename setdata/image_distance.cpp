// The image-distance table of the current set: its file, its
// rebuild from the raw profile files and the lookups between images,
// distances and milepoints.
#include "shell/agency.h"
#include "shell/config_file.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/raw_layout.h"
#include "setdata/services.h"
#include "setdata/set_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace kv {

std::vector<ImageDistanceEntry> ImageDistanceTable(ImageDistanceCapacity);
int32_t ImageDistanceCount = 0;

namespace {

using setdata::kLineEnd;

// Raw profile files: numbers from 0, a walk ends after this many missing
// numbers in a row.
constexpr int kImageDistanceRawMissLimit = 50;
// The staleness check walks one number further.
constexpr int kStaleMissLimit = 51;
constexpr int32_t kMaxFileImage = 324000;  // three hours of time code
constexpr int32_t kStaleFrames = 1200;
constexpr int32_t kBreakGapFrames = 100;
constexpr int32_t kFirstImageLimit = 30000;

int32_t Count() { return std::clamp(ImageDistanceCount, 0, ImageDistanceCapacity); }
const ImageDistanceEntry& At(int32_t i) { return ImageDistanceTable[size_t(i)]; }
bool BreakAt(int32_t i) { return IsBreakEntry(At(i)); }

int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return int32_t(v);  // toward zero
}

// Differences of image numbers and distances are taken in 64 bits, so that
// no pair of values a file can hold overflows; a result is held to int32.
int64_t Diff(int32_t a, int32_t b) { return int64_t(a) - int64_t(b); }
int32_t Saturate(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The default search of an image (every profile without the Tollark word).
int FindImageDistanceDefault(int32_t image, int32_t hint) {
  const int32_t n = Count();
  for (int pass = 1; pass <= 2; ++pass) {
    const int32_t start = pass == 1 ? std::max(hint - 2, 0) : 0;
    if (start >= n) continue;
    bool passed = false;
    int32_t run = 0;
    bool skipNext = start > 0 && BreakAt(start - 1);
    for (int32_t i = start; i < n; ++i) {
      const ImageDistanceEntry& e = At(i);
      if (IsBreakEntry(e)) {
        run = 0;
        skipNext = true;
        continue;
      }
      if (skipNext) {
        // The first entry of a run after a break takes no part in an
        // interpolation, but its own image is found like any other.
        skipNext = false;
        if (e.image == image) {
          SetLookupResults.ImageDistance = e.distance;
          SetLookupResults.ImageIndex = i;
          return 0;
        }
        continue;
      }
      const int32_t cur = e.image;
      const int32_t next = (i + 1 < n && !BreakAt(i + 1)) ? At(i + 1).image : cur;
      if (cur >= image && next >= image) {
        if (!passed) {
          // Nothing before it in this pass: only the entry's own image is
          // found here (the first entry of the table among them).
          if (cur == image) {
            SetLookupResults.ImageDistance = e.distance;
            SetLookupResults.ImageIndex = std::max(i - 1, 0);
            return 0;
          }
          break;
        }
        const ImageDistanceEntry& back = At(i - run);
        double slope = 0.0;
        const int64_t di = Diff(e.image, back.image);
        if (di > 0) {
          slope = double(Diff(e.distance, back.distance)) / double(di);
          if (slope < 0) slope = 0.0;
        }
        SetLookupResults.ImageDistance = Saturate(e.distance - int64_t(TruncToInt(double(Diff(e.image, image)) * slope)));
        SetLookupResults.ImageIndex = i - 1;
        return 0;
      }
      passed = true;
      if (run < 4) ++run;
    }
  }
  return 1;
}

// The search under an agency profile with the Tollark word.
int FindImageDistanceTollark(int32_t image, int32_t hint) {
  const int32_t n = Count();
  auto slopeOf = [](int32_t i) {
    const int64_t di = Diff(At(i).image, At(i - 1).image);
    return di > 0 ? double(Diff(At(i).distance, At(i - 1).distance)) / double(di) : 0.0;
  };
  for (int pass = 1; pass <= 2; ++pass) {
    const int32_t start = pass == 1 ? std::max(hint - 2, 1) : 1;
    bool passed = false;
    for (int32_t i = start; i < n; ++i) {
      const ImageDistanceEntry& e = At(i);
      if (e.image == image) {
        SetLookupResults.ImageDistance = e.distance;
        SetLookupResults.ImageIndex = i;
        return 0;
      }
      if (e.image > image) {
        if (!passed) break;
        SetLookupResults.ImageDistance =
            Saturate(At(i - 1).distance + int64_t(TruncToInt(double(Diff(image, At(i - 1).image)) * slopeOf(i) + 0.5)));
        SetLookupResults.ImageIndex = i;
        return 0;
      }
      if (pass == 2 && i == n - 1 && int64_t(image) < int64_t(e.image) + 50) {
        SetLookupResults.ImageDistance =
            Saturate(e.distance + int64_t(TruncToInt(double(Diff(image, e.image)) * slopeOf(i) + 0.5)));
        SetLookupResults.ImageIndex = i;
        return 0;
      }
      passed = true;
    }
  }
  if (n > 0) SetLookupResults.ImageDistance = At(0).distance;
  SetLookupResults.ImageIndex = 2;
  return 1;
}

// --- Loading.

// Reads the image-distance file: the entries kept, in order. Break lines
// are kept as breaks (never first, never two in a row) while the table has
// room for them: when the real lines fill it, the breaks give way (the
// table then holds none), so a break never costs a real line. Real lines
// beyond the capacity are dropped with a message.
int32_t ReadImageDistanceFile(int32_t set, const std::string& path, bool& opened) {
  setdata::ReadBuffer buffer;
  opened = buffer.Load(path);
  ImageDistanceCount = 0;
  if (!opened) return 0;
  int32_t n = 0;
  int32_t kept = 0;
  bool breaksDropped = false;
  bool full = false;
  setdata::LineScanner lines(buffer.text());
  std::string_view line;
  std::string_view t[2];
  while (lines.Next(line)) {
    const size_t tokens = setdata::SplitTokensInto(line, t, 2);
    if (tokens == 0) continue;  // a blank line (also the end of the file)
    int32_t image, distance;
    if (tokens < 2 || !setdata::ParseInt32Fast(t[0], image) || !setdata::ParseInt32Fast(t[1], distance)) break;
    if (image == -1 && distance == -1) {
      if (!breaksDropped && n > 0 && !BreakAt(n - 1) && n < ImageDistanceCapacity) ImageDistanceTable[size_t(n++)] = {-1, -1};
      continue;
    }
    if (image < 0 || image > kMaxFileImage) continue;
    if (n >= ImageDistanceCapacity && !breaksDropped) {
      // The breaks give way to the real lines.
      breaksDropped = true;
      n = int32_t(std::remove_if(ImageDistanceTable.begin(), ImageDistanceTable.begin() + n, IsBreakEntry) -
                  ImageDistanceTable.begin());
    }
    if (n >= ImageDistanceCapacity) {
      full = true;  // read and dropped
      continue;
    }
    ImageDistanceTable[size_t(n++)] = {image, distance};
    ++kept;
    if (kept % 100 == 0) setdata::Progress(Format("Loading Image-Distance Data Set %d. Rec %d", set, kept));
  }
  while (n > 0 && BreakAt(n - 1)) --n;  // no break after the last run
  ImageDistanceCount = n;
  if (full)
    ReportSetDataProblem(Format("ERROR. Image-Distance Memory Full for set %d. Partial Data.", set));
  return kept;
}

// The image of the last record of the last existing raw profile file
// (numbers from 0 until kStaleMissLimit missing in a row); 0 without one.
int32_t WalkLastRawImage(int32_t set, int32_t bytes) {
  int32_t last = 0;
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0, misses = 0; misses < kStaleMissLimit; ++number) {
    if (!file.Open(RawFilePath(set, "PRFT", number), bytes)) {
      ++misses;
      continue;
    }
    misses = 0;
    if (file.Records() >= 1 && file.ReadAt(file.Records() - 1, record)) last = setdata::RawImage(record);
    file.Close();
  }
  return last;
}

// The last raw image of a set found in the steady run under way, with what
// named and read its files: a steady run writes no raw file, so each set's
// raw files are walked once in it, not at every selection of the set.
struct KeptLastRawImage {
  uint64_t run = 0;
  int32_t set = 0, bytes = 0, imageStart = 0;
  std::string firstPath;
  int32_t last = 0;
};
std::vector<KeptLastRawImage> KeptLastRawImages;

int32_t LastRawImage(int32_t set) {
  const int32_t bytes = setdata::UsableRecordBytes();
  if (bytes == 0) return 0;
  const uint64_t run = SteadySensorFilesRun();
  if (run == 0) return WalkLastRawImage(set, bytes);
  std::erase_if(KeptLastRawImages, [&](const KeptLastRawImage& k) { return k.run != run; });
  std::string firstPath = RawFilePath(set, "PRFT", 0);
  for (const KeptLastRawImage& k : KeptLastRawImages)
    if (k.set == set && k.bytes == bytes && k.imageStart == RawImageStart() && k.firstPath == firstPath)
      return k.last;
  const int32_t last = WalkLastRawImage(set, bytes);
  KeptLastRawImages.push_back({run, set, bytes, RawImageStart(), std::move(firstPath), last});
  return last;
}

enum class RebuildResult { Built, Empty, NoCalibration };

// Inches per raw record of the set: the DMIi/rc of its first record that
// has one, else of the first record of the table that has one; 0 none.
double InchesPerRecord(int32_t set) {
  const int32_t count = std::clamp(RoadSectionCount, 0, RoadSectionCapacity);
  for (int32_t r = 0; r < count; ++r)
    if (RoadSectionTable[size_t(r)].Set == set && RoadSectionTable[size_t(r)].DmiCalibration > 0)
      return RoadSectionTable[size_t(r)].DmiCalibration;
  for (int32_t r = 0; r < count; ++r)
    if (RoadSectionTable[size_t(r)].DmiCalibration > 0) return RoadSectionTable[size_t(r)].DmiCalibration;
  return 0.0;
}

void WriteImageDistanceFile(int32_t set) {
  SafeFileWriter out(SetFolder(set) + Format("IMAGEDIS.%03d", set));
  if (!out.ok()) return;
  bool havePrevious = false;
  int32_t previous = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const ImageDistanceEntry& e = At(i);
    if (e.image == 0 || e.image < -1 || e.distance == 0 || e.distance < -1) continue;
    if (IsBreakEntry(e) && SkipUnnumberedImageRows() != 0) continue;
    if (havePrevious && e.image == previous) continue;
    out.Print("%d %d%s", e.image, e.distance, kLineEnd);
    previous = e.image;
    havePrevious = true;
  }
  out.Commit();  // a file that cannot be written leaves the table as it is
}

RebuildResult RebuildImageDistance(int32_t set) {
  // 6. Preparation.
  ReadSetVanOptions(set);
  LoadDetours(set);
  bool inDetour = false;
  const int32_t bytes = setdata::UsableRecordBytes();
  int64_t total = 0;
  if (bytes > 0) {
    for (int32_t number = 0, misses = 0; misses < kImageDistanceRawMissLimit; ++number) {
      int64_t size = setdata::FileSizeOf(RawFilePath(set, "PRFT", number));
      if (size < 0) {
        ++misses;
        continue;
      }
      misses = 0;
      total += size;
    }
  }
  const int64_t records = bytes > 0 ? total / bytes : 0;
  const int64_t stride = records / ImageDistanceCapacity + 1;
  // 7. Calibration.
  const double inches = InchesPerRecord(set);
  if (inches <= 0.0) {
    ImageDistanceCount = 0;
    ++DmiWarningCount;
    setdata::EndProgress();
    ReportSetDataProblem(Format("ERROR. DMI Calibration is zero for all records of set number %d.", set));
    return RebuildResult::NoCalibration;
  }
  // 8. The walk.
  const double step = double(stride) * inches;
  double running = 0.0;
  int32_t n = 0;
  ImageDistanceCount = 0;
  auto append = [&](int32_t image, int32_t distance) {
    if (n < ImageDistanceCapacity) ImageDistanceTable[size_t(n++)] = {image, distance};
  };
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0, misses = 0;; ++number) {
    const std::string path = RawFilePath(set, "PRFT", number);
    setdata::Progress(Format("Reading File %s (Distance)", path.c_str()));
    if (bytes == 0 || !file.Open(path, bytes)) {
      if (++misses >= kImageDistanceRawMissLimit) break;
      continue;
    }
    misses = 0;
    const int64_t size = file.Size();
    bool firstRecord = true;
    for (int64_t position = 0;;) {
      bool overshoot = false;
      int64_t at = position;
      if (position * bytes + bytes > size) {
        // The stride passed the end: the file's last whole record instead.
        if (position * bytes == size || file.Records() == 0) break;
        at = file.Records() - 1;
        overshoot = true;
      }
      if (!file.ReadAt(at, record)) break;
      const int32_t image = setdata::RawImage(record);
      if (image < 0 || image > kMaxFileImage) {
        // An image number that the file's own reader would refuse: the
        // record gets no entry, but the road it covers still counts.
        if (overshoot) break;
        running += step;
        position += stride;
        continue;
      }
      if (firstRecord) {
        firstRecord = false;
        if (n > 0 && !BreakAt(n - 1) && Diff(image, At(n - 1).image) > kBreakGapFrames) append(-1, -1);
      }
      const bool detour = IsImageInDetour(image) != 0;
      if (overshoot) {
        if (!detour) {
          running += inches;
          append(image, TruncToInt(running));
          inDetour = false;
        }
        break;
      }
      if (n == 0) {
        if (image < kFirstImageLimit) {
          if (!detour) {
            running += step;
            append(image, TruncToInt(running));
            inDetour = false;
          }
        } else {
          running += step;
        }
      } else if (image == At(n - 1).image) {
        running += step;
      } else if (detour) {
        inDetour = true;
      } else {
        if (!inDetour) running += step;
        append(image, TruncToInt(running));
        inDetour = false;
      }
      position += stride;
    }
    file.Close();
  }
  ImageDistanceCount = n;
  if (n == 0) {
    setdata::EndProgress();
    return RebuildResult::Empty;
  }
  WriteImageDistanceFile(set);
  return RebuildResult::Built;
}

}  // namespace

int LoadImageDistanceData(int32_t set) {
  // 1.
  if (set == 0) {
    ImageDistanceCount = 0;
    return 0;
  }
  // 2. The set folder root.
  if (PathMode == 1) {
    std::string path;
    if (FindSetPathInIni(set, "[SENSOR_DATA]", path) == 0) SetPath = path;
    else ShowPanelStatus(Format("ERROR: Cant find set %d in [SENSOR_DATA] in Tarven32.INI", set));
  } else {
    SetPath = DataPath;
  }
  // 3. - 5. The file, unless a rebuild is asked for or it is stale.
  bool rebuild = RebuildDistanceFlag == 1;
  if (!rebuild) {
    bool opened = false;
    if (ReadImageDistanceFile(set, SetFilePath(set, "imagedis"), opened) == 0) {
      rebuild = true;
    } else {
      ReadSetVanOptions(set);
      const int32_t lastRaw = LastRawImage(set);
      const int32_t lastEntry = At(Count() - 1).image;
      if (lastRaw > 0 && std::abs(int64_t(lastRaw) - lastEntry) > kStaleFrames) {
        setdata::RemoveSetFile(SetFilePath(set, "vanspeed"));
        setdata::RemoveSetFile(SetFilePath(set, "FunkeyXP"));
        rebuild = true;
      }
    }
  }
  if (rebuild) {
    ImageDistanceCount = 0;
    switch (RebuildImageDistance(set)) {
      case RebuildResult::Built: break;
      case RebuildResult::Empty: return 1;
      case RebuildResult::NoCalibration: return 1;  // reported; the set is not usable
    }
  }
  // 9. The end of loading.
  setdata::EndProgress();
  VehicleSpeedCount = 0;
  ReadSetVanOptions(set);
  if (SetVanOptions.Keyflags > 0) LoadVehicleSpeed(set);
  if (RebuildDistanceFlag == 1 && AllSetsFlag == 0) RebuildDistanceFlag = 0;
  return 0;
}

int FindImageDistance(int32_t image, int32_t hint) {
  if (AgencyProfileHas("Tollark")) return FindImageDistanceTollark(image, hint);
  return FindImageDistanceDefault(image, hint);
}

int FindBreakInRange(int32_t from, int32_t to) {
  if (from >= to) return 0;
  const int32_t last = std::min(to, Count() - 1);
  for (int32_t p = std::max(from, 0); p <= last; ++p)
    if (BreakAt(p)) {
      SetLookupResults.BreakIndex = p - 1;
      return 1;
    }
  return 0;
}

int FindImageAtDistance(int32_t distance, int32_t hint) {
  const int32_t n = Count();
  if (n == 0) return 1;
  for (int pass = 1; pass <= 2; ++pass) {
    const int32_t start = pass == 1 ? std::max(hint - 2, 0) : 0;
    bool passed = false;
    bool skipNext = start > 0 && start < n && BreakAt(start - 1);
    bool stopped = false;
    for (int32_t i = start; i < n; ++i) {
      const ImageDistanceEntry& e = At(i);
      if (IsBreakEntry(e)) {
        skipNext = true;
        continue;
      }
      if (skipNext) {
        skipNext = false;
        continue;
      }
      const int32_t cur = e.distance;
      const int32_t next = (i + 1 < n && !BreakAt(i + 1)) ? At(i + 1).distance : cur;
      if (cur > distance && next > distance) {
        if (!passed) {
          stopped = true;
          break;
        }
        const ImageDistanceEntry& back = At(i - 1);
        double slope = 0.0;
        const int64_t dd = Diff(e.distance, back.distance);
        if (dd > 0) {
          slope = double(Diff(e.image, back.image)) / double(dd);
          if (slope < 0) slope = 0.0;
        }
        SetLookupResults.DistanceImage =
            Saturate(e.image - int64_t(TruncToInt(double(Diff(e.distance, distance)) * slope + 0.5)));
        SetLookupResults.DistanceIndex = i - 1;
        return 0;
      }
      passed = true;
    }
    if (pass == 2) {
      if (stopped) return 1;
      SetLookupResults.DistanceImage = At(n - 1).image;
      SetLookupResults.DistanceIndex = n - 1;
      return 2;
    }
  }
  return 1;
}

int DistanceBetweenImages(int32_t a, int32_t b) {
  if (a > b) return 1;
  if (a == b) {
    SetLookupResults.DistanceResult = 0;
    return 0;
  }
  if (FindImageDistance(a, SetLookupResults.ImageIndex) != 0) return 1;
  const int32_t d1 = SetLookupResults.ImageDistance;
  const int32_t i1 = SetLookupResults.ImageIndex;
  if (FindImageDistance(b, SetLookupResults.ImageIndex) != 0) return 1;
  if (FindBreakInRange(i1, SetLookupResults.ImageIndex) == 1) {
    const ImageDistanceEntry& before = At(SetLookupResults.BreakIndex);
    SetLookupResults.DistanceResult = Saturate(Diff(before.distance, d1));
    SetLookupResults.LastImageBeforeBreak = before.image;
    return 2;
  }
  SetLookupResults.DistanceResult = Saturate(Diff(SetLookupResults.ImageDistance, d1));
  return 0;
}

int FindImageAtOffset(int32_t image, int32_t offset) {
  if (offset == 0) {
    SetLookupResults.OffsetImageResult = image;
    return 0;
  }
  if (FindImageDistance(image, SetLookupResults.ImageIndex) != 0) return 1;
  const int32_t d0 = SetLookupResults.ImageDistance;
  const int32_t i0 = SetLookupResults.ImageIndex;
  const int r = FindImageAtDistance(TruncToInt(double(d0) + double(offset)), SetLookupResults.DistanceIndex);
  if (r == 1) return 1;
  const int32_t lo = std::min(i0, SetLookupResults.DistanceIndex);
  const int32_t hi = std::max(i0, SetLookupResults.DistanceIndex);
  SetLookupResults.DistanceIndex = hi;
  if (FindBreakInRange(lo, hi) == 1) {
    SetLookupResults.OffsetImageResult = SetLookupResults.DistanceImage;
    return 3;
  }
  if (r == 2) {
    SetLookupResults.OffsetImageResult = At(std::clamp(hi, 0, Count() - 1)).image;
    return 2;
  }
  SetLookupResults.OffsetImageResult = SetLookupResults.DistanceImage;
  return 0;
}

int ComputeMilepointAtDistance(double miles, int32_t record, int32_t allowNegative) {
  if (record < 0 || record >= RoadSectionCapacity) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const bool decreasing = ToUpperAscii(r.DD) == 'D';
  auto milepoint = [&](float from, float to) {
    double m = decreasing ? double(std::max(from, to)) - miles : double(std::min(from, to)) + miles;
    if (MetricUnits == 1) m *= 1.60935;
    if (allowNegative == 0 && m < 0) m = 0.0;
    return m;
  };
  SetLookupResults.Milepoint1 = milepoint(r.FRfPost, r.TRfPost);
  SetLookupResults.Milepoint2 = milepoint(r.FDiPost, r.TDiPost);
  return 0;
}

int FindImageAtMilepoint(int32_t record, double milepoint) {
  if (record < 0 || record >= RoadSectionCapacity) return 1;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const float from = ReferencePostMode == 1 ? r.FRfPost : r.FDiPost;
  const float to = ReferencePostMode == 1 ? r.TRfPost : r.TDiPost;
  double miles;
  if (ToUpperAscii(r.DD) == 'D') miles = double(std::max(from, to)) - milepoint;
  else miles = milepoint - double(std::min(from, to));
  // A milepoint outside the record has no image in it: the offset would
  // run on into the neighbouring record or before the start. A thousandth
  // of a mile is the record's end still, as the milepoints are told apart
  // in thousandths.
  constexpr double kEndMargin = 0.001;
  const double span = std::fabs(double(to) - double(from));
  if (miles < -kEndMargin || miles > span + kEndMargin) return 1;
  miles = std::clamp(miles, 0.0, span);
  const int32_t offset = TruncToInt(miles * 5280.0 * 12.0);
  if (FindImageAtOffset(r.StartImage, offset) != 0) return 1;
  SetLookupResults.MilepointImage = SetLookupResults.OffsetImageResult;
  return 0;
}

}  // namespace kv
