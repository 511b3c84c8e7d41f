// Detours and the raw profile file index: the detour ranges
// of a set, two checks of the image numbers in the raw profile files for
// the day report, and the index file "image_prft".
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/raw_layout.h"
#include "setdata/services.h"
#include "setdata/set_files.h"

#include <algorithm>

namespace kv {

// Detour ranges are read into one shared table that IsImageInDetour scans, so LoadDetours has to
// run for the set first. The passes over the raw files read the set's options, then ask for the
// record length, and walk the numbered PRFT files record by record, looking only at the image
// number. The two checks write their findings to a report and stop at the first file that cannot
// be opened. The index writer bridges gaps in the numbering and adds distances looked up for the
// selected set.
std::array<DetourRange, DetourCapacity> DetourTable{};
int32_t DetourCount = 0;

namespace {

// The count runs over all files of a set, not per file: the 21st finding is still written, then
// the closing line, and the check returns 1.
constexpr int kTooManyFindings = 21;

// Set 12 and number 3 give "12/PRFT0003.012" under the folder: the set is both the unpadded
// subfolder and the padded extension.
std::string PrftPath(const std::string& folder, int32_t set, int32_t number) {
  return WithTrailingSeparator(folder) + Format("%d/PRFT%04d.%03d", set, number, set);
}

// Without a report nothing is written, but the checks still count their findings, so their return
// value is the same either way.
void WriteReport(FILE* report, const std::string& line) {
  if (report) std::fputs(line.c_str(), report);
}

}  // namespace

int LoadDetours(int32_t set) {
  // Set 0 leaves the last loaded table in place. For another set the count is emptied before the
  // file is opened, so a set without the file has no detours.
  if (set == 0) return 0;
  DetourCount = 0;
  setdata::TokenReader in;
  if (!in.Open(SetFilePath(set, "detours"))) return 0;
  std::string_view a, b;
  // Time codes are taken in pairs: a start with no end after it is dropped, as the second read
  // fails before anything is stored.
  while (in.Next(a) && in.Next(b)) {
    if (DetourCount >= DetourCapacity) break;
    DetourTable[size_t(DetourCount++)] = {ParseTimeCode(a), ParseTimeCode(b)};
    in.Taken();
  }
  in.NoteUnread(DetourCount >= DetourCapacity);
  return 0;
}

// Both ends belong to a detour: 100 to 200 holds 100 and 200 but not 201. The clamp keeps the scan
// inside the table whatever DetourCount holds.
int IsImageInDetour(int32_t image) {
  const int32_t n = std::clamp(DetourCount, 0, DetourCapacity);
  for (int32_t i = 0; i < n; ++i)
    if (DetourTable[size_t(i)].start <= image && image <= DetourTable[size_t(i)].end) return 1;
  return 0;
}

int CheckPrftImageContinuity(FILE* report, int32_t set, const std::string& folder) {
  if (set <= 0) return 0;
  ReadSetVanOptions(set);
  const int32_t bytes = setdata::UsableRecordBytes();
  if (bytes == 0) return 0;
  int findings = 0;
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0; file.Open(PrftPath(folder, set, number), bytes); ++number) {
    // The comparison starts afresh in each file, so a jump from the last record of one file to the
    // first of the next is no finding.
    bool first = true;
    int32_t previous = 0;
    while (file.ReadNext(record)) {
      const int32_t image = setdata::RawImage(record);
      if (first) {
        first = false;
        previous = image;
        continue;
      }
      if (image == previous) continue;
      // Only forward jumps count: 1000 to 1050 passes, 1000 to 1051 is reported, and a step back
      // gives a negative difference and just becomes the new base. The subtraction is made in 64
      // bits because the difference of two int32 values can overflow.
      if (int64_t(image) - previous > 50) {
        WriteReport(report, Format("S=%d PRFT%04d (%d B/Rec ImageStart@byte %d) Image=%d (%s) to %d (%s) Dif=%lld \r",
                                   set, number, bytes, RawImageStart(), previous, TimeCodeOf(previous).c_str(),
                                   image, TimeCodeOf(image).c_str(), (long long)(int64_t(image) - previous)));
        if (++findings >= kTooManyFindings) {
          WriteReport(report, Format("Set=%d Too Many Errors \r", set));
          return 1;
        }
      }
      previous = image;
    }
    file.Close();
  }
  return 0;
}

int CheckPrftZeroImages(FILE* report, int32_t set, const std::string& folder) {
  if (set <= 0) return 0;
  ReadSetVanOptions(set);
  const int32_t bytes = setdata::UsableRecordBytes();
  if (bytes == 0) return 0;
  int findings = 0;
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0;; ++number) {
    const std::string path = PrftPath(folder, set, number);
    if (!file.Open(path, bytes)) break;
    const std::string name = WithTrailingSeparator(folder) + Format("%d/%s%04d.%03d", set, "PRFT", number, set);
    int32_t recordNumber = 0;
    bool running = false;
    int32_t runStart = 0;
    int32_t lastGood = 0;
    bool haveGood = false;
    std::string before;
    while (file.ReadNext(record)) {
      const int32_t image = setdata::RawImage(record);
      if (image <= 0) {
        // Only the first bad record of a run sets its start and the time code before it; both must
        // hold until a positive image ends the run.
        if (!running) {
          running = true;
          runStart = recordNumber;
          before = haveGood ? TimeCodeOf(lastGood) : std::string("Start of file");
        }
      } else {
        if (running) {
          running = false;
          // recordNumber is now the first good record after the run, so the difference is the
          // run's length: bad records 10 to 109 make 100 and pass, 10 to 110 make 101 and are
          // reported.
          if (recordNumber - runStart > 100) {
            WriteReport(report, Format("Image Numb=0. Set=%d File=%s From rec %d(%s) to rec %d(%s)\r", set,
                                       name.c_str(), runStart, before.c_str(), recordNumber,
                                       TimeCodeOf(image).c_str()));
            if (++findings >= kTooManyFindings) {
              WriteReport(report, Format("Set=%d Too Many Errors \r", set));
              return 1;
            }
          }
        }
        lastGood = image;
        haveGood = true;
      }
      ++recordNumber;
    }
    // A run that lasts to the end of the file meets no good record to close it, so it is reported
    // here, with recordNumber equal to the records read.
    if (running && recordNumber - runStart > 100)
      WriteReport(report, Format("Invalid Image Numb=0. Set=%d  File=%s From rec %d(%s) to rec %d(end of file) \r",
                                 set, name.c_str(), runStart, before.c_str(), recordNumber));
    file.Close();
  }
  return 0;
}

namespace {

// Steps 3 to 5 of WritePrftIndexFile, for a set whose tables are loaded.
int WritePrftIndexOfLoadedSet(int32_t set) {
  const std::string path = SetFilePath(set, "image_prft");
  SafeFileWriter out(path);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Create %s ", path.c_str()));
    setdata::EndProgress();
    return 1;
  }
  out.Print("PRFTFile,StartImage,EndImage,Distance(ft)%s", setdata::kLineEnd);
  ReadSetVanOptions(set);
  const int32_t bytes = setdata::UsableRecordBytes();
  std::vector<uint8_t> record;
  setdata::RawFile file;
  // Fifty failures in a row end the search: after file 7 it tries 8 to 57. A record length of 0
  // makes every try a miss, which leaves only the heading line.
  for (int32_t number = 0, misses = 0; misses < 50; ++number) {
    const std::string raw = RawFilePath(set, "PRFT", number);
    setdata::Progress(Format("Reading File %s  ", raw.c_str()));
    if (bytes == 0 || !file.Open(raw, bytes)) {
      ++misses;
      continue;
    }
    misses = 0;
    bool any = false;
    int32_t start = 0, end = 0;
    while (file.ReadNext(record)) {
      // The range is that of the first and last records in file order, not the smallest and
      // largest image.
      end = setdata::RawImage(record);
      if (!any) start = end;
      any = true;
    }
    file.Close();
    if (!any) {
      // Left to the implementer: a file without a whole record.
      out.Print("%d,NA,NA,NA%s", number, setdata::kLineEnd);
      continue;
    }
    // The distance is in inches and is written in whole feet, 1000 giving 83. With any result but
    // 0 the images are still listed, with NA as the distance.
    if (DistanceBetweenImages(start, end) == 0)
      out.Print("%d,%s,%s,%d%s", number, TimeCodeOf(start).c_str(), TimeCodeOf(end).c_str(),
                SetLookupResults.DistanceResult / 12, setdata::kLineEnd);
    else
      out.Print("%d,%s,%s,NA%s", number, TimeCodeOf(start).c_str(), TimeCodeOf(end).c_str(), setdata::kLineEnd);
  }
  if (!out.Commit()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Create %s ", path.c_str()));
    setdata::EndProgress();
    return 1;
  }
  setdata::EndProgress();
  return 0;
}

}  // namespace

int WritePrftIndexFile(int32_t set) {
  // 1.
  if (PathMode == 1) {
    // SetPath is settled before SelectSet is called. When the lookup fails, the present SetPath
    // stays in force and the work goes on.
    std::string path;
    if (FindSetPathInIni(set, "[SENSOR_DATA]", path) == 0) SetPath = path;
    else ShowPanelStatus(Format("ERROR: Cant find set %d in [SENSOR_DATA] in Tarven32.INI", set));
  }
  // 2.
  if (SelectSet(set, 0) != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Load Data for Set %d ", set));
    return 0;
  }
  return WritePrftIndexOfLoadedSet(set);
}

// For the tests: the index of a set whose image-distance table is loaded.
int WritePrftIndexFileOfLoadedSet(int32_t set) { return WritePrftIndexOfLoadedSet(set); }

}  // namespace kv
