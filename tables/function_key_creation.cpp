// The event-key creation job over the raw files of every set.
#include "tables/function_key_creation.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "tables/function_keys.h"
#include "tables/services.h"

#include <chrono>
#include <cstring>

namespace kv {

// Turns the key flags of raw sensor files into event lines and writes one funkeys file per set.
// The start function checks the database, resets the shared state and arms timer 12; each tick
// then stops the timer, works through raw files until its time budget is spent and arms it again.
// FunctionKeyCreation keeps the place in the sets and files, the keys still held and the lines so
// far, so an event can run on from one raw file into the next. CreateFunctionKeyFile relies on
// ascending file indexes: index 0 clears that state and the last index writes the file.
FunctionKeyCreationState FunctionKeyCreation;
EventLocation FunctionKeyEventLocation;

namespace {

constexpr int kCreationTimer = 12;
constexpr int kCreationTimerMs = 0;  // the next tick at once, after the tick's budget
constexpr int kFirstBitKey = 2, kLastBitKey = 9;
// Key k has bit 1 << (k - 1), so key 2 is 0x2 and key 9 is 0x100; together they make 0x1FE.
// Masking with it keeps other bits of the word from looking like a key change.
constexpr uint32_t kBitKeys = 0x1FE;  // the bits of keys 2 to 9

bool StartTimer12() {
  return TimerProcPointer != nullptr && StartTimer(MainWindowHandle, kCreationTimer, kCreationTimerMs, TimerProcPointer);
}
void StopTimer12() { KillTimer(MainWindowHandle, kCreationTimer); }
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Starts timer 12; while it is refused, asks whether to try again.
bool RearmOrAsk() { return StartTimerAsking([] { return FunctionKeyCreationScheduler.startTimer(); }); }

// Resets both layouts but neither the lines nor the set and file indexes, which the callers
// handle. Without it a key held at the end of one set would go on into the next.
void ClearKeyState() {
  FunctionKeyCreationState& s = FunctionKeyCreation;
  s.started.fill(0);
  s.startImage.fill(0);
  s.startCount.fill(0);
  s.count.fill(0);
  s.singleKey = 0;
  s.singleStartImage = 0;
  s.singleStartCount = 0;
  s.singleCount = 0;
}

// The single-key byte's key: 1..8 for one bit set, else 0.
int32_t SingleKeyOf(int32_t byte) {
  // The whole byte must equal one bit: 4 gives key 3, while 6 has two bits set and gives 0.
  for (int32_t k = 0; k < 8; ++k)
    if (byte == (1 << k)) return k + 1;
  return 0;
}

// The last record found by RecordLocationAtImage.
int32_t LastLocationRecord = 0;

// The length is in inches: 100 records at 0.5 feet each give 600. The location is that of the
// start image, and the lookup must come first because it refills the shared
// FunctionKeyEventLocation that is printed next.
void AddEvent(int32_t set, int32_t key, int32_t startImage, int32_t endImage, int64_t records, double feetPerSample) {
  const double length = double(records) * feetPerSample * 12.0;
  RecordLocationAtImage(set, startImage);
  const EventLocation& at = FunctionKeyEventLocation;
  FunctionKeyCreation.lines +=
      Format("!%d!%d!%d!%d!%lf!%d!%d!%s!%c!%f!\r\n", set, key, startImage, endImage, length, int(at.district),
             int(at.county), at.road.c_str(), at.direction, at.mile);
}

bool WriteSetFile(int32_t set) {
  const std::string path = FunctionKeyFilePath(set);
  SafeFileWriter out(path);
  if (out.ok()) out.Write(FunctionKeyCreation.lines);
  if (out.Commit()) return true;
  AppendErrorLog(Format("ERROR. Cant open data file %s.", path.c_str()));
  return false;
}

void EndJob() {
  FunctionKeyCreation.running = 0;
  if (QuietSetLoad != 1) CloseProgress();
}

}  // namespace

FunctionKeyScheduler DefaultFunctionKeyScheduler() { return {StartTimer12, StopTimer12, SteadyMs}; }
FunctionKeyScheduler FunctionKeyCreationScheduler = DefaultFunctionKeyScheduler();

int RecordLocationAtImage(int32_t set, int32_t image) {
  EventLocation& at = FunctionKeyEventLocation;
  // Cleared first, so an image that lies in no section gives an empty road, direction 'I' and mile
  // 0 instead of the previous event's place.
  at = EventLocation{};
  if (set != CurrentSet && SelectSet(set, 1) != 0) {
    // With CurrentSet at 0 the next lookup in this set tries the load again instead of taking the
    // set as loaded.
    CurrentSet = 0;
    AppendErrorLog(Format("Cant load distance data for set %d", set));
    return 0;
  }
  const int32_t count = RoadSectionCount;
  if (LastLocationRecord < 0 || LastLocationRecord >= count) LastLocationRecord = 0;
  for (int32_t n = 0; n < count; ++n) {
    // The search starts at the last hit and wraps round: with 5 sections and the last hit at 3 the
    // order is 3, 4, 0, 1, 2. A run of events in one section thus finds it at once.
    const int32_t i = (LastLocationRecord + n) % count;
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != set || image < r.StartImage || image > r.EndImage) continue;
    at.district = int8_t(r.Di);
    at.county = int8_t(r.Co);
    at.road = std::string(r.Road.data(), strnlen(r.Road.data(), r.Road.size()));
    at.direction = r.DD;
    if (DistanceBetweenImages(r.StartImage, image) == 0) {
      // DistanceResult is in inches, so dividing by 12 and 5280 gives miles: 63360 becomes 1.0. If
      // the distance lookup fails, the mile stays 0.0 but the other fields are kept.
      ComputeMilepointAtDistance(double(SetLookupResults.DistanceResult) / 12.0 / 5280.0, i, 0);
      // ReferencePostMode is the choice of the first milepoint pair.
      at.mile = ReferencePostMode == 1 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
    }
    LastLocationRecord = i;
    return 0;
  }
  LastLocationRecord = 0;
  return 0;
}

int CreateFunctionKeyFile(int32_t set, int32_t fileIndex) {
  FunctionKeyCreationState& s = FunctionKeyCreation;
  if (QuietSetLoad != 1) ShowProgress(Format("Creating FKey files. Set %d. File %d.", set, fileIndex));
  if (fileIndex == 0) {
    s.lines.clear();
    ClearKeyState();
  }
  // A funkeys file that cannot be written skips the raw file.
  if (IsReadOnlyFile(FunctionKeyFilePath(set))) {
    AppendErrorLog(Format("ERROR. File %s is READ ONLY. Change Attribute and try again",
                          FunctionKeyFilePath(set).c_str()));
    return 1;
  }
  // A set without raw files skips this block at index 0, yet its file is still written below, with
  // no lines, because 0 + 1 >= 0.
  if (fileIndex < RawFileNumberList.count) {
    const int32_t number = RawFileNumberList.numbers[size_t(fileIndex)];
    RawFileData file;
    if (ReadRawSensorFile(set, RawHeaderPrefix(), number, file) == 0) {
      const double feet = RawFeetPerSample(file);
      const int64_t records = file.Records();
      const size_t imageAt = size_t(RawImageStart());
      const bool bits = SetVanOptions.DunmarkLayout == 1;
      const size_t bitsAt = size_t(RawFileFormat.KeyBitsOffset);
      const int32_t recordBytes = file.recordBytes;
      // Each field must lie wholly inside the record before it is read. A record too short for it
      // gives image 0 or no key down.
      const bool holdsImage = imageAt + 4 <= size_t(recordBytes);
      const bool holdsBits = bitsAt + 4 <= size_t(recordBytes);
      const size_t byteAt = size_t(RawFileFormat.KeyOffset) + 3;
      const bool holdsByte = SetVanOptions.Keyflags > 0 && byteAt < size_t(recordBytes);
      // Every key's record count grows with each record: one count serves them.
      int64_t count = s.count[size_t(kFirstBitKey)];
      // Rebuilds the mask of keys still down at the end of the previous raw file, so a key held
      // across the boundary does not count as pressed again.
      uint32_t held = 0;
      for (int32_t k = kFirstBitKey; k <= kLastBitKey; ++k)
        if (s.started[size_t(k)] == 1) held |= uint32_t(1) << (k - 1);
      const uint8_t* first = records > 0 ? file.Record(0) : nullptr;
      for (int64_t i = 0; i < records; ++i) {
        const uint8_t* p = first + size_t(i) * size_t(recordBytes);
        const int32_t image = holdsImage ? le::GetI32(p, imageAt) : 0;
        if (bits) {
          // The keys change seldom: only a record whose keys differ from
          // those held is looked at key by key.
          const uint32_t down = holdsBits ? le::GetU32(p, bitsAt) & kBitKeys : 0;
          if (down != held) {
            // Example: held 0x6 (keys 2 and 3) and down 0xC (keys 3 and 4) write the event of key
            // 2, begin key 4 and leave key 3 running.
            for (int32_t k = kFirstBitKey; k <= kLastBitKey; ++k) {
              const uint32_t bit = uint32_t(1) << (k - 1);
              if ((down & bit) && !(held & bit)) {
                s.startImage[size_t(k)] = image;
                s.startCount[size_t(k)] = count;
              } else if (!(down & bit) && (held & bit)) {
                // The record that shows the key up is not counted in the length, though its image
                // ends the event: down at count 10 and up at 25 makes 15 records.
                AddEvent(set, k, s.startImage[size_t(k)], image, count - s.startCount[size_t(k)], feet);
              }
            }
            held = down;
          }
          ++count;
        } else {
          const int32_t byte = holdsByte ? p[byteAt] : 0;
          // Only a 0 ends the running event. The bytes 1, 1, 4, 0 give one event of key 1 with
          // three records; the 4 neither ends it nor starts key 3.
          if (byte == 0) {
            if (s.singleKey != 0) AddEvent(set, s.singleKey, s.singleStartImage, image, s.singleCount - s.singleStartCount, feet);
            s.singleKey = 0;
          } else if (s.singleKey == 0) {
            s.singleKey = SingleKeyOf(byte);
            s.singleStartImage = image;
            s.singleStartCount = s.singleCount;
          }
          ++s.singleCount;
        }
      }
      // Saves the keys still held for the next raw file. All slots get the same count, since the
      // next call reads it back from the first key's slot alone.
      for (int32_t k = kFirstBitKey; k <= kLastBitKey; ++k) {
        s.started[size_t(k)] = (held >> (k - 1)) & 1;
        s.count[size_t(k)] = count;
      }
    }
  }
  // The set's file is replaced once, after its last raw file: a job
  // cancelled part way leaves the set's old file whole.
  if (fileIndex + 1 >= RawFileNumberList.count) WriteSetFile(set);
  return 0;
}

int StartFunctionKeyCreation() {
  if (DatabaseSetTableCount <= 0) {
    ShowMessage(MainWindowHandle, "ERROR. Zero sets in database");
    return 1;
  }
  ClearKeyState();
  if (RawUserLayout() != 1) {
    int32_t found = -1;
    for (int32_t r = 0; r < RoadSectionCount; ++r)
      if (RoadSectionTable[size_t(r)].DmiCalibration > 0) {
        found = r;
        break;
      }
    if (found < 0) {
      ShowMessage(MainWindowHandle, "ERROR. Invalid DMI Sampling Interval in DB");
      return 1;
    }
    // DmiCalibration is in inches per sample here, so 6 gives 0.5 feet.
    SetVanOptions.FeetPerSample = double(RoadSectionTable[size_t(found)].DmiCalibration) / 12.0;
  }
  FunctionKeyCreationState& s = FunctionKeyCreation;
  s.setIndex = 0;
  s.fileIndex = 0;
  s.lines.clear();
  LastLocationRecord = 0;
  CancelRequested = 0;
  // Set before the timer is armed, because a tick that finds running other than 1 returns without
  // working or arming the timer again.
  s.running = 1;
  if (!RearmOrAsk()) {
    s.running = 0;
    return 1;
  }
  return 0;
}

int FunctionKeyCreationStep() {
  FunctionKeyScheduler& clock = FunctionKeyCreationScheduler;
  clock.stopTimer();
  FunctionKeyCreationState& s = FunctionKeyCreation;
  if (s.running != 1) return 1;  // a stray tick
  const int64_t start = clock.nowMs();
  // The body runs at least once, so a file slower than the budget still moves the job on. With
  // files of 10 ms and a budget of 25 ms a tick does three.
  do {
    if (CancelRequested == 1) {
      CancelRequested = 0;
      EndJob();
      return 1;
    }
    if (s.setIndex < 0 || s.setIndex >= DatabaseSetTableCount) {
      EndJob();
      return 1;
    }
    const int32_t set = DatabaseSetTable[size_t(s.setIndex)];
    // RawFileNumberList is filled once per set and must stay that of this set until fileIndex
    // returns to 0.
    if (s.fileIndex == 0) {
      ListRawSensorFiles(set);
      LoadSetVanOptions(set);
    }
    CreateFunctionKeyFile(set, s.fileIndex);
    // Jumps to the time test. The cancel is then handled at the top of the next pass or, if the
    // budget is spent, by the next tick.
    if (CancelRequested == 1) continue;
    if (++s.fileIndex >= RawFileNumberList.count) {
      // An event still held after the set's last raw file is not written.
      s.fileIndex = 0;
      ++s.setIndex;
    }
  } while (clock.nowMs() - start < kFunctionKeyTickBudgetMs);
  if (!RearmOrAsk()) {
    EndJob();
    return 1;
  }
  return 0;
}

int CreateFunctionKeyFilesCommand() {
  const int32_t before = CurrentSet;
  if (AskAreYouSure(MainWindowHandle, "Create FKey Files ?", "Raw files Must be Present") != 0) return 0;
  StartErrorLog();
  if (CurrentSet != before) SelectSet(before, 1);
  StartFunctionKeyCreation();
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
