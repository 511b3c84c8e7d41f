// The vehicle speed and event-key tables of the current set:
// their files, their rebuilds from the raw profile files, the lookups and
// the event-key export.
#include "shell/hooks.h"
#include "shell/shell_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "setdata/raw_layout.h"
#include "setdata/services.h"
#include "setdata/set_files.h"
#include "shell/partial_read.h"

#include <sys/stat.h>

#include <algorithm>

namespace kv {

// Loaders and rebuilds fill these tables from index 0 and set the count beside them; entries past
// the count are left over from earlier sets. The lookups walk the entries in stored order and
// nothing sorts them, so rising image numbers are expected.
std::vector<VehicleSpeedEntry> VehicleSpeedTable(VehicleSpeedCapacity);
int32_t VehicleSpeedCount = 0;
std::vector<FunctionKeyEvent> FunctionKeyTable(FunctionKeyCapacity);
int32_t FunctionKeyCount = 0;
// Filled from the front by ListFunctionKeysAtImage with the key number less one, so F4 is held as
// 3. Its return value tells how many entries are current.
std::array<int32_t, 12> ActiveKeyList{};

namespace {

using setdata::kLineEnd;

// Raw file numbers may have gaps. A found file sets the miss count back to 0, so a scan ends after
// 50 missing numbers in a row, not 50 altogether.
constexpr int kRawMissLimit = 50;
constexpr int32_t kKeySlots = 40;

// Key tracking of the event-key rebuild: per slot an on flag and the image
// at which the key went on.
struct KeySlot {
  bool on = false;
  int32_t start = 0;
};
// The state lives outside the per-file loop, so a key held down across the end of one raw file and
// the start of the next stays one event. RebuildFunctionKeys resets the slots before its scan.
std::array<KeySlot, kKeySlots> KeySlots{};
// The set whose event keys are being rebuilt (named in the full-table warning).
int32_t KeyRebuildSet = 0;

// The speed file that the last load read, so that the load right after it
// (set selection loads the speed table through the image-distance load and
// then once more) does not parse the same unchanged file again.
struct SpeedFileMark {
  bool valid = false;
  int32_t set = 0;
  // Compared with VehicleSpeedCount at the next load: when the count has changed since, for
  // instance to 0 by a load of set 0, the table no longer counts as holding this file.
  int32_t count = 0;
  struct stat id {};
};
SpeedFileMark LastSpeedFile;

bool StatOf(const std::string& path, struct stat& st) { return ::stat(FindPathNoCase(path).c_str(), &st) == 0; }
// Device and inode tell a replaced file, size and modification time (to the nanosecond) one
// rewritten in place.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The count is a global that other code can write, so the lookups take it through this clamp and
// stay inside the table.
int32_t SpeedCount() { return std::clamp(VehicleSpeedCount, 0, VehicleSpeedCapacity); }
int32_t KeyCount() { return std::clamp(FunctionKeyCount, 0, FunctionKeyCapacity); }

// Works in two passes over the raw files: the first adds up their sizes to choose a sampling
// stride, the second samples the records into the table. The result is then written to the set's
// speed file. Returns 1 when no entry came out, and then leaves the speed file untouched.
int RebuildVehicleSpeed(int32_t set) {
  ReadSetVanOptions(set);
  VehicleSpeedCount = 0;
  const int32_t bytes = setdata::UsableRecordBytes();
  if (bytes == 0) return 1;
  int64_t total = 0;
  for (int32_t number = 0, misses = 0; misses < kRawMissLimit; ++number) {
    int64_t size = setdata::FileSizeOf(RawFilePath(set, "PRFT", number));
    if (size < 0) {
      ++misses;
      continue;
    }
    misses = 0;
    total += size;
  }
  // Spreads the samples over the whole set instead of filling the table from its beginning.
  // Records of 2.5 times the capacity give 2 + 1 = 3, so about 0.83 of the table is used; the + 1
  // also keeps the stride from being 0.
  const int64_t stride = (total / bytes) / VehicleSpeedCapacity + 1;
  int32_t n = 0;
  // The stride restarts in each file and a file's last record may be added besides, so the sample
  // count can exceed the estimate. Entries past the capacity are dropped here.
  auto append = [&](int32_t image, int32_t speed) {
    if (n < VehicleSpeedCapacity) VehicleSpeedTable[size_t(n++)] = {image, speed};
  };
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0, misses = 0;; ++number) {
    const std::string path = RawFilePath(set, "PRFT", number);
    setdata::Progress(Format("Reading File %s (Vehicle Speed)", path.c_str()));
    if (!file.Open(path, bytes)) {
      if (++misses >= kRawMissLimit) break;
      continue;
    }
    misses = 0;
    const int64_t size = file.Size();
    int32_t previous = 0;   // the previous byte
    int32_t sampled = 0;    // the speed byte of the record sampled last
    bool firstRecord = true;
    for (int64_t position = 0;;) {
      // No whole record is left at this position. With 10 records and a stride of 4 the samples
      // are 0, 4 and 8; position 12 is past the end, so record 9 is added. With 12 records
      // position 12 is exactly the end and nothing is added.
      if (position * bytes + bytes > size) {
        if (position * bytes == size || file.Records() == 0) break;
        // The stride passed the end: the last record, with the speed of the
        // record sampled before it.
        if (!file.ReadAt(file.Records() - 1, record)) break;
        append(setdata::RawImage(record), (sampled + previous) / 2);
        previous = sampled;
        break;
      }
      if (!file.ReadAt(position, record)) break;
      const int32_t image = setdata::RawImage(record);
      const int32_t byte = setdata::RawSpeedByte(record);
      // Starting from the file's own first byte keeps the first mean from being pulled towards 0.
      if (firstRecord) {
        previous = byte;
        firstRecord = false;
      }
      sampled = byte;
      // Records that repeat the image of the last entry add nothing. While the table is still
      // empty, images of 30000 and more are passed over, so the table starts at the first sampled
      // image below that.
      if ((n > 0 && image != VehicleSpeedTable[size_t(n - 1)].image) || (n == 0 && image < 30000)) {
        // The stored speed is the integer mean of this byte and the one at the last stored entry:
        // 40 and then 45 give 42. The previous byte moves on only when an entry is stored.
        append(image, (byte + previous) / 2);
        previous = byte;
      }
      position += stride;
    }
    file.Close();
  }
  VehicleSpeedCount = n;
  if (n == 0) return 1;
  SafeFileWriter out(SetFolder(set) + Format("VANSPEED.%03d", set));
  // The record added at a file's end can repeat the image before it, for example when a cut record
  // follows the last whole one. Such a repeat stays in the table but is not written.
  for (int32_t i = 0; i < n; ++i)
    if (i == 0 || VehicleSpeedTable[size_t(i)].image != VehicleSpeedTable[size_t(i - 1)].image)
      out.Print("%d %d%s", VehicleSpeedTable[size_t(i)].image, VehicleSpeedTable[size_t(i)].speed, kLineEnd);
  out.Commit();
  return 0;
}

// Unlike the speed rebuild this reads the records one by one without a stride, since a short key
// press could fall between two samples. TrackFunctionKeyBits turns the key bits into events, which
// are then saved as start time code, end time code and key.
void RebuildFunctionKeys(int32_t set) {
  ReadSetVanOptions(set);
  for (KeySlot& s : KeySlots) s = KeySlot{};
  FunctionKeyCount = 0;
  KeyRebuildSet = set;
  const int32_t bytes = setdata::UsableRecordBytes();
  std::vector<uint8_t> record;
  setdata::RawFile file;
  for (int32_t number = 0, misses = 0; bytes > 0; ++number) {
    const std::string path = RawFilePath(set, "PRFT", number);
    if (!file.Open(path, bytes)) {
      if (++misses >= kRawMissLimit) break;
      continue;
    }
    misses = 0;
    setdata::Progress(Format("Reading File %s (Function Key)", path.c_str()));
    bool full = false;
    while (!full && file.ReadNext(record)) {
      const int32_t image = setdata::RawImage(record);
      // An image number outside 1 to 399999 ends the reading of this file; the scan goes on with
      // the next file number.
      if (image <= 0 || image >= 400000) break;
      const int32_t word = setdata::RawKeyWord(record);
      // Bit n of the key word belongs to slot n and key n + 1: slot 3 tests mask 8 and records F4.
      for (int32_t slot = 1; slot <= 8 && !full; ++slot)
        if (TrackFunctionKeyBits(slot, slot + 1, image, word, int32_t(1) << slot) == 1) full = true;
    }
    file.Close();
  }
  // A file read only in part is kept whole beside it before it is replaced.
  const std::string path = SetFilePath(set, "funkeyxp");
  // When this returns false the old file is left as it is, and the rebuilt events exist in memory
  // only.
  if (!KeepUnreadOriginal(path)) return;
  SafeFileWriter out(path);
  for (int32_t i = 0; i < KeyCount(); ++i) {
    const FunctionKeyEvent& e = FunctionKeyTable[size_t(i)];
    out.Print("%s %s %d%s", TimeCodeOf(e.start).c_str(), TimeCodeOf(e.end).c_str(), e.key, kLineEnd);
  }
  out.Commit();
}

// A CSV field: quoted (inner quotes doubled) when it holds the delimiter,
// a quote or a line end.
std::string CsvField(std::string_view text) {
  // Text without special characters goes out unchanged. A name such as 5" pipe becomes "5"" pipe",
  // which a CSV reader turns back into the same text.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

// Takes the speed table from the set's file, or rebuilds it when the rebuild flag is 1 or the file
// is unreadable or yields no entry. The event keys follow at the end, because they depend on the
// van options, which a rebuild reads again. Returns 0 when the speed table is filled or the set is
// 0.
int LoadVehicleSpeed(int32_t set) {
  // 1.
  if (set == 0) {
    VehicleSpeedCount = 0;
    FunctionKeyCount = 0;
    return 0;
  }
  // 2.
  int result = 1;
  bool rebuild = RebuildDistanceFlag == 1;
  const std::string speedPath = SetFilePath(set, "vanspeed");
  struct stat speedId {};
  // The file's identity is taken before its text is read. If the file changes in between, the mark
  // holds the older identity and the next load parses it again.
  const bool haveId = !rebuild && StatOf(speedPath, speedId);
  const bool again = haveId && LastSpeedFile.valid && LastSpeedFile.set == set &&
                     LastSpeedFile.count == VehicleSpeedCount && SameFile(LastSpeedFile.id, speedId);
  // The mark is dropped before its result is used, so it spares one repeated load. A third load in
  // a row parses the file again and sets a new mark.
  LastSpeedFile.valid = false;
  if (again) {
    result = 0;  // the table holds this file already
  } else if (!rebuild) {
    setdata::ReadBuffer buffer;
    if (!buffer.Load(speedPath)) {
      rebuild = true;
    } else {
      int32_t n = 0;
      setdata::LineScanner lines(buffer.text());
      std::string_view line;
      std::string_view t[2];
      while (lines.Next(line)) {
        const size_t tokens = setdata::SplitTokensInto(line, t, 2);
        if (tokens == 0) continue;
        int32_t image, speed;
        // The first line without two integers ends the load, and the entries before it are kept.
        // LoadFunctionKeys differs here: it passes over a bad line and reads on.
        if (tokens < 2 || !setdata::ParseInt32Fast(t[0], image) || !setdata::ParseInt32Fast(t[1], speed)) break;
        if (n >= VehicleSpeedCapacity) break;
        VehicleSpeedTable[size_t(n++)] = {image, speed};
        if (n % 100 == 0) setdata::Progress(Format("Loading Image-Speed Set %d. Rec %d", set, n));
      }
      VehicleSpeedCount = n;
      if (n == 0) {
        rebuild = true;
      } else {
        result = 0;
        if (haveId) LastSpeedFile = {true, set, n, speedId};
      }
    }
  }
  // 3.
  if (rebuild) result = RebuildVehicleSpeed(set);
  // 4.
  setdata::EndProgress();
  // 5.
  if (SetVanOptions.DunmarkLayout == 1) LoadFunctionKeys(set);
  else FunctionKeyCount = 0;
  return result;
}

// Returns 0 for a set of 0 or when the file was read, and 1 when the events had to be rebuilt from
// the raw files. A file that reads but holds no valid line gives an empty table, not a rebuild.
int LoadFunctionKeys(int32_t set) {
  if (set == 0) {
    FunctionKeyCount = 0;
    return 0;
  }
  setdata::ReadBuffer buffer;
  if (RebuildDistanceFlag == 1 || !buffer.Load(SetFilePath(set, "funkeyxp"))) {
    RebuildFunctionKeys(set);
    setdata::EndProgress();
    return 1;
  }
  const std::string path = SetFilePath(set, "funkeyxp");
  ForgetReadInPart(path);
  int32_t n = 0;
  int32_t lineNumber = 0, passedOver = 0;  // passedOver: the first line not read (1 the first)
  setdata::LineScanner lines(buffer.text());
  std::string_view line;
  std::string_view t[3];
  while (lines.Next(line)) {
    // Blank lines are counted too, so that the number noted for an unread line matches its place
    // in the file.
    ++lineNumber;
    int32_t key;
    // Looking stops after three tokens, so further text behind the key does not make a line
    // unreadable.
    const size_t tokens = setdata::SplitTokensInto(line, t, 3);
    if (tokens == 0) continue;  // a blank line holds no event
    // An event of any key the van has, F1 to F12 (keys 1 to 12); the
    // rebuild from the raw key bits makes those of F2 to F9 only.
    const bool read = tokens == 3 && TryParseInt32(t[2], key) && key >= 1 && key <= kFunctionKeyLast &&
                      ValidateTimeCode(t[0]) == 0 && ValidateTimeCode(t[1]) == 0;
    if (!read) {
      if (passedOver == 0) passedOver = lineNumber;
      continue;
    }
    // Tested after the line proved to be an event, so blank or unreadable lines behind the last
    // event that fits do not report a full table.
    if (n >= FunctionKeyCapacity) {
      NoteReadInPart(path, 0, kTableFullReason);
      break;
    }
    FunctionKeyTable[size_t(n++)] = {ParseTimeCode(t[0]), ParseTimeCode(t[1]), key};
    if (n % 100 == 0) setdata::Progress(Format("Loading Image-Function Key Set %d. Rec %d", set, n));
  }
  if (passedOver > 0) NoteReadInPart(path, passedOver, kPassedOverLine);
  FunctionKeyCount = n;
  setdata::EndProgress();
  return 0;
}

// Detects the edges of one key: going on stores the image in the slot, going off appends an event
// from that image to the present one. Between edges nothing changes. Returns 1 only when a
// finished event finds the table full.
int TrackFunctionKeyBits(int32_t slot, int32_t key, int32_t image, int32_t keyWord, int32_t mask) {
  if (slot < 0 || slot >= kKeySlots) return 0;
  KeySlot& s = KeySlots[size_t(slot)];
  // A mask of several bits counts as on only when they are all set.
  const bool set = (keyWord & mask) == mask;
  if (set && !s.on) {
    s.on = true;
    s.start = image;
    return 0;
  }
  if (!set && s.on) {
    s.on = false;
    if (KeyCount() >= FunctionKeyCapacity) {
      ReportSetDataProblem(Format("WARNING. Function Key Memory Full for set %d", KeyRebuildSet));
      return 1;
    }
    FunctionKeyTable[size_t(FunctionKeyCount++)] = {s.start, image, key};
  }
  return 0;
}

// Finds the two entries around the image and interpolates between them, first from just before the
// hint, then from the start of the table. Returns 1 when the table is empty, the image is at or
// past the last entry, or it lies more than 900 before the first.
int FindSpeedAtImage(int32_t image, int32_t hint) {
  const int32_t n = SpeedCount();
  if (n == 0) return 1;
  const auto& t = VehicleSpeedTable;
  // Differences in 64 bits: no pair of values of a file overflows.
  auto valueAt = [&](int32_t i) {
    const int64_t di = int64_t(t[size_t(i)].image) - t[size_t(i - 1)].image;
    const double slope =
        di > 0 ? double(int64_t(t[size_t(i)].speed) - t[size_t(i - 1)].speed) / double(di) : 0.0;
    return float(double(t[size_t(i)].speed) - double(int64_t(t[size_t(i)].image) - image) * slope);
  };
  for (int pass = 1; pass <= 2; ++pass) {
    bool passed = false;
    for (int32_t i = pass == 1 ? std::max(hint - 2, 0) : 0; i < n; ++i) {
      // The entry after this one must lie past the image too, so a single stray high value does
      // not end the search. With images 100, 900, 110, 120 and image 115, the 900 is passed and
      // the stop comes at 120.
      const bool stop = t[size_t(i)].image > image && (i == n - 1 || t[size_t(i + 1)].image > image);
      if (!stop) {
        passed = true;
        continue;
      }
      if (passed) {
        SetLookupResults.Speed = valueAt(i);
        SetLookupResults.SpeedIndex = i - 1;
        return 0;
      }
      // Stopping at the very first entry tried means that the hint lies too far on, so the second
      // pass searches from the start.
      if (pass == 1) break;
      // Before the first entry: extrapolated back from the first two.
      if (int64_t(t[0].image) - image > 900) return 1;
      // Entries (1000, 40) and (1100, 50) at image 900 give 50 - 200 * 0.1 = 30. A single entry
      // has no slope, so its own speed is used.
      SetLookupResults.Speed = n >= 2 ? valueAt(1) : float(t[0].speed);
      SetLookupResults.SpeedIndex = 0;
      return 0;
    }
  }
  return 1;
}

// Averages the speeds from the first entry past fromImage up to toImage and counts the stretches
// below 10. That first entry is taken even when it lies past toImage, so the mean has at least one
// value.
int SummariseSpeedInRange(int32_t fromImage, int32_t hint, int32_t toImage) {
  SetLookupResults.MeanSpeed = 0.0f;
  SetLookupResults.SlowStretchCount = 0;
  const int32_t n = SpeedCount();
  if (n == 0) return 1;
  const auto& t = VehicleSpeedTable;
  int32_t start = -1;
  {
    bool passed = false;
    for (int32_t i = std::max(hint - 2, 0); i < n - 1; ++i) {
      if (t[size_t(i)].image > fromImage) {
        if (passed) start = i;
        break;
      }
      passed = true;
    }
  }
  // The search from the hint counts only if it passed an entry at or before fromImage; otherwise a
  // nearer start could lie before the hint. The whole table is then searched.
  if (start < 0) {
    bool passed = false, stopped = false;
    for (int32_t i = 0; i < n; ++i) {
      if (t[size_t(i)].image > fromImage) {
        stopped = true;
        if (passed) start = i;
        break;
      }
      passed = true;
    }
    if (!stopped) return 1;
    if (start < 0) {
      SetLookupResults.SpeedIndex = 0;
      return 1;
    }
  }
  SetLookupResults.SpeedIndex = start;
  double sum = t[size_t(start)].speed;
  int32_t count = 1;
  bool slow = t[size_t(start)].speed < 10;
  int32_t stretches = 0;
  for (int32_t i = start + 1; i < n && t[size_t(i)].image <= toImage; ++i) {
    const int32_t speed = t[size_t(i)].speed;
    sum += speed;
    ++count;
    if (speed < 10 && !slow) {
      slow = true;
    } else if (speed >= 10 && slow) {
      // A stretch is counted when the speed is back at 10 or more: 12, 8, 6, 15 is one stretch.
      // The count stays at 200 once it gets there.
      if (stretches < 200) ++stretches;
      slow = false;
    }
  }
  SetLookupResults.MeanSpeed = float(sum / count);
  SetLookupResults.SlowStretchCount = stretches;
  return 0;
}

// Both ends of an event belong to it. Returns -1 for an empty table and 0 when no event covers the
// image; overlapping events of one key are listed separately.
int ListFunctionKeysAtImage(int32_t image) {
  const int32_t n = KeyCount();
  if (n == 0) return -1;
  int listed = 0;
  for (int32_t i = 0; i < n && listed < int(ActiveKeyList.size()); ++i) {
    const FunctionKeyEvent& e = FunctionKeyTable[size_t(i)];
    if (e.start <= image && image <= e.end) ActiveKeyList[size_t(listed++)] = e.key - 1;
  }
  return listed;
}

// Writes a row for each overlap of an event with a selected record. Returns 1 when the user
// declines or the file cannot be opened or written.
int ExportFunctionKeyCsv() {
  const std::string path = FileDialogPath;
  if (ShowMessage(MainWindowHandle,
                  Format("Save Function Key Data From Rec %d to Rec %d in file %s", CurrentRecord + 1,
                         SelectionEndRecord + 1, path.c_str()),
                  "", MsgButtons::YesNo) != kIdYes)
    return 1;
  SafeFileWriter out(path);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open %s ", path.c_str()));
    return 1;
  }
  const bool metric = MetricUnits == 1;
  out.Print("%s%s",
            metric ? "Key,KeyName,Road,Dir,Set,StartImage,EndImage,Start(mt),End(mt),Length(mt),Start(km),End(Km),"
                     "StartLat,StartLon,EndLat,EndLon"
                   : "Key,KeyName,Road,Dir,Set,StartImage,EndImage,Start(ft),End(ft),Length(ft),Start(mi),End(mi),"
                     "StartLat,StartLon,EndLat,EndLon",
            kLineEnd);
  const int32_t first = std::max(CurrentRecord, 0);
  const int32_t last = std::min(SelectionEndRecord, std::min(RoadSectionCount, RoadSectionCapacity) - 1);
  for (int32_t rec = first; rec <= last; ++rec) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    if (r.Set <= 0) continue;
    if (r.Set != CurrentSet && SelectSet(r.Set, 1) != 0) continue;
    const int32_t rs = r.StartImage, re = r.EndImage;
    for (int32_t i = 0; i < KeyCount(); ++i) {
      const FunctionKeyEvent& e = FunctionKeyTable[size_t(i)];
      int32_t a, b;
      // Cuts the event to the record. For a record 100 to 200, event 150 to 180 stays, 50 to 300
      // becomes 100 to 200, 50 to 120 becomes 100 to 120, and 180 to 250 becomes 180 to 200. The
      // order matters: 50 to 300 also meets the third test, which would leave its end at 300.
      if (e.start >= rs && e.end <= re) a = e.start, b = e.end;
      else if (e.start <= rs && e.end >= re) a = rs, b = re;
      else if (e.start <= rs && e.end >= rs) a = rs, b = e.end;
      else if (e.start <= re && e.end >= re) a = e.start, b = re;
      else continue;
      std::string line = Format("F%d", e.key);
      // The name list starts at F2, so F1 has no entry and is written "NA", as is a name of fewer
      // than two characters.
      const int nameIndex = e.key - 2;
      std::string name = nameIndex >= 0 && nameIndex < int(FunctionKeyNames.size()) &&
                                 FunctionKeyNames[size_t(nameIndex)].size() > 1
                             ? FunctionKeyNames[size_t(nameIndex)]
                             : std::string("NA");
      std::string road(TextOf(r.Road));
      if (road.empty()) road = "NA";
      line += "," + CsvField(name) + "," + CsvField(road) + "," + CsvField(std::string(r.DD ? 1 : 0, r.DD));
      line += Format(",%d,%s,%s", r.Set, TimeCodeOf(a).c_str(), TimeCodeOf(b).c_str());
      // Distances from the record's first image (left to the implementer:
      // a distance that cannot be had is written "NA").
      const bool haveStart = DistanceBetweenImages(rs, a) == 0;
      // Copied at once, because the next distance call puts its result in the same field.
      const int32_t d1 = SetLookupResults.DistanceResult;
      const bool haveEnd = DistanceBetweenImages(rs, b) == 0;
      const int32_t d2 = SetLookupResults.DistanceResult;
      auto length = [&](int32_t inches) {
        // 12000 inches give 1000 feet or, rounded, 305 metres. Feet are cut to whole numbers,
        // metres are rounded.
        return metric ? Format("%.0lf", double(inches) / 12.0 / 3.28083) : Format("%d", inches / 12);
      };
      line += "," + (haveStart ? length(d1) : std::string("NA"));
      line += "," + (haveEnd ? length(d2) : std::string("NA"));
      line += "," + (haveStart && haveEnd ? length(d2 - d1) : std::string("NA"));
      auto milepoint = [&](bool have, int32_t inches) {
        if (!have) return std::string("NA");
        ComputeMilepointAtDistance(double(inches) / 12.0 / 5280.0, rec, 0);
        return Format("%.3lf", SetLookupResults.Milepoint2);
      };
      line += "," + milepoint(haveStart, d1) + "," + milepoint(haveEnd, d2);
      // The start position must be formatted before the call for the end, which reuses the same
      // result fields. The index left by one lookup is handed to the next as its starting place.
      InterpolateGpsAtImage(a, SetLookupResults.GpsIndex);
      line += Format(",%+12.7lf,%+12.7lf", SetLookupResults.Latitude, SetLookupResults.Longitude);
      InterpolateGpsAtImage(b, SetLookupResults.GpsIndex);
      line += Format(",%+12.7lf,%+12.7lf", SetLookupResults.Latitude, SetLookupResults.Longitude);
      out.Print("%s%s", line.c_str(), kLineEnd);
    }
  }
  if (!out.Commit()) {
    ShowMessage(MainWindowHandle, Format(out.refused() ? "ERROR. Cant open %s " : "ERROR. Cant write %s ", path.c_str()));
    return 1;
  }
  return 0;
}

// The entry point of the event-key export.
int SaveFunctionKeyCsv() { return ExportFunctionKeyCsv(); }

}  // namespace kv
