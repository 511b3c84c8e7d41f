// Raw processing: the driver over a fake scheduler (which sets and files it
// visits, tick by tick, and the order of the computations it calls), and
// the check of the raw files before a run ("Files.err").
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/script.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "sensors/raw_driver.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/index_files.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/batch_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "shell/view_state.h"
#include "test_util.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

using namespace kv;

namespace {

std::vector<std::string> SensorsRawDriverCalls;
std::function<void(const std::string&)> OnCall;
int64_t SensorsRawDriverFakeNow = 0;
int SensorsRawDriverTimerStarts = 0;
std::vector<int32_t> SensorsRawDriverSelected;

void Record(const std::string& c) {
  SensorsRawDriverCalls.push_back(c);
  if (OnCall) OnCall(c);
}
#define RECORDER(name) \
  [](int32_t s, int32_t f) { Record(Format(name " %d %d", s, f)); return 0; }

RawComputationCalls SensorsRawDriverRecorders() {
  RawComputationCalls c;
  c.iriLwp = RECORDER("iriLwp");
  c.iriRwp = RECORDER("iriRwp");
  c.hri = RECORDER("hri");
  c.rutBoth = [](int32_t s, int32_t f, int32_t l, int32_t r) {
    Record(Format("rutBoth %d %d %d %d", s, f, l, r));
    return 0;
  };
  c.rutLwp = RECORDER("rutLwp");
  c.rutRwp = RECORDER("rutRwp");
  c.rutCenter = RECORDER("rutCenter");
  c.textureFaulting = RECORDER("texture");
  c.gyro = RECORDER("gyro");
  c.rqiLwp = RECORDER("rqiLwp");
  c.rqiRwp = RECORDER("rqiRwp");
  return c;
}

// Every clock reading is a whole tick's budget later: one step per tick.
RawProcessingScheduler FakeScheduler() {
  return {[] {
            ++SensorsRawDriverTimerStarts;
            return true;
          },
          [] {}, [] { return SensorsRawDriverFakeNow += kRawTickBudgetMs; }};
}

int SensorsRawDriverFakeSelectSet(int32_t set, int32_t) {
  SensorsRawDriverSelected.push_back(set);
  CurrentSet = set;
  return set == 0 ? 1 : 0;
}

// The van of every set, as the tests set it.
SetVanOptionValues Van;
int FakeLoadVan(int32_t) {
  const int32_t dunmark = Van.DunmarkLayout;
  SetVanOptions = Van;
  if (dunmark == 1) ApplyDunmarkRawLayout();
  else ApplyStandardRawLayout(Van.WingLasers, 0, 0);
  return 0;
}

class RawProcessing : public kvtest::ScriptedTest {
 public:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    SetPath = dir_.path();
    PathMode = 0;
    BatchState = 0;
    BatchStartSet = 0;
    BatchEndSet = 999;
    CancelRequested = 0;
    QuietSetLoad = 1;
    CurrentSet = 0;
    RawErrorCounts = {};
    SensorsRawDriverCalls.clear();
    OnCall = nullptr;
    SensorsRawDriverSelected.clear();
    SensorsRawDriverTimerStarts = 0;
    savedSelect_ = Program.selectSet;
    Program.selectSet = SensorsRawDriverFakeSelectSet;
    RawComputations = SensorsRawDriverRecorders();
    RawScheduler = FakeScheduler();
    RawCheckLoadVan = FakeLoadVan;
    RawCheckInoIndex = {[](int32_t, int32_t) { return 0; }, [](int32_t) { return int32_t(0); }};
    Van = SetVanOptionValues{};
    // The raw files written here have no header.
    RawFileLayout.rows[kRawRowHeader].size = 0;
    RawProcessingSelection = RawProcessingChoice{};
    RoadSectionCount = 0;
    ::mkdir((dir_.path() + "c").c_str(), 0777);
    SetDriveFolder('C', dir_.path() + "c/");
  }
  void TearDown() override {
    ResetDriveMap();
    Program.selectSet = savedSelect_;
    RawComputations = DefaultRawComputations();
    RawScheduler = DefaultRawScheduler();
    RawCheckLoadVan = LoadSetVanOptions;
    RawCheckInoIndex = DefaultInoIndexLookup();
    RestoreStandardRawFileFormat();
    SetVanOptions = SetVanOptionValues{};
    BatchState = 0;
    CancelRequested = 0;
    QuietSetLoad = 0;
    CurrentSet = 0;
    RoadSectionCount = 0;
    DatabaseSetTableCount = 0;
    CloseProgress();
    ScriptedTest::TearDown();
  }
  // A road-section record of the set naming raw file fiNu.
  void AddRecord(int32_t set, int32_t fiNu, int32_t start = 100, int32_t end = 200) {
    RoadSectionRecord r;
    r.Set = set;
    r.FiNu = fiNu;
    r.StartImage = start;
    r.EndImage = end;
    r.DmiCalibration = 12.0f;
    RoadSectionTable[size_t(RoadSectionCount++)] = r;
  }
  void Sets(std::initializer_list<int32_t> sets) {
    DatabaseSetTableCount = 0;
    for (int32_t s : sets) DatabaseSetTable[size_t(DatabaseSetTableCount++)] = s;
  }
  std::string RawPath(int32_t set, const char* prefix, int32_t n) const {
    return dir_.path() + Format("%d/%s%04d.%03d", set, prefix, n, set);
  }
  void WriteRaw(int32_t set, int32_t n, const std::string& bytes, const char* prefix = "PRFT") const {
    ::mkdir((dir_.path() + std::to_string(set)).c_str(), 0777);
    kvtest::WriteFile(RawPath(set, prefix, n), bytes);
  }
  // Starts a run and gives it ticks until it ends; the calls of each tick.
  std::vector<std::vector<std::string>> RunTicks(int maxTicks = 50) {
    StartRawSensorProcessing();
    std::vector<std::vector<std::string>> ticks;
    for (int i = 0; i < maxTicks; ++i) {
      SensorsRawDriverCalls.clear();
      const int end = ProcessNextRawFile();
      ticks.push_back(SensorsRawDriverCalls);
      if (end == 1) break;
    }
    return ticks;
  }
  std::string FilesErr() const { return kvtest::ReadFile(dir_.path() + "Files.err"); }

  kvtest::TempDir dir_;
  int (*savedSelect_)(int32_t, int32_t) = nullptr;
};

// 12-byte standard records: lasers at 2, 4, 6, image at 8.
std::string StandardRecords(int n, const std::function<void(int, uint8_t*)>& fill) {
  std::string bytes(size_t(n) * 12, '\0');
  for (int i = 0; i < n; ++i) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + size_t(i) * 12;
    le::PutU16(p, 2, uint16_t(1000 + i));
    le::PutU16(p, 4, uint16_t(2000 + i));
    le::PutU16(p, 6, uint16_t(3000 + i));
    le::PutI32(p, 8, 100 + i);
    fill(i, p);
  }
  return bytes;
}

TEST_F(RawProcessing, SkipsASetWithoutRawFilesAndDoesOneFilePerTickInOrder) {
  BatchState = 1;  // no dialog, no box
  AddRecord(3, 0);
  AddRecord(4, 0);
  Sets({3, 4});
  for (int n : {0, 1, 5}) WriteRaw(4, n, StandardRecords(4, [](int, uint8_t*) {}));
  ::mkdir((dir_.path() + "3").c_str(), 0777);
  RawProcessingSelection = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  SetBeforeProcessing = 2;
  kvtest::WriteFile(dir_.path() + "GYRO.err", "old gyro line\n");
  const auto ticks = RunTicks();
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_TRUE(ticks[0].empty());  // set 3 has no raw files
  const std::vector<std::string> order = {"iriLwp", "iriRwp", "hri",  "rutLwp", "rutRwp",
                                          "rutCenter", "texture", "gyro", "rqiLwp", "rqiRwp"};
  const int files[] = {0, 1, 5};
  for (int t = 1; t <= 3; ++t) {
    ASSERT_EQ(ticks[size_t(t)].size(), order.size()) << "tick " << t;
    for (size_t i = 0; i < order.size(); ++i)
      EXPECT_EQ(ticks[size_t(t)][i], Format("%s 4 %d", order[i].c_str(), files[t - 1]));
  }
  EXPECT_TRUE(ticks[4].empty());
  EXPECT_EQ(IndexStartRawFile, 0);
  EXPECT_EQ(CurrentSet, 2);  // back to the set of before
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "GYRO.err"), "");
  EXPECT_EQ(BatchState, 1);  // a batch goes on
  EXPECT_EQ(SensorsRawDriverTimerStarts, 5);  // the start and each tick that went on
}

TEST_F(RawProcessing, ManyStepsShareATickWhileTheBudgetLasts) {
  BatchState = 1;
  Sets({3, 0, 4});
  AddRecord(3, 0);
  for (int n : {0, 1, 2}) WriteRaw(4, n, StandardRecords(2, [](int, uint8_t*) {}));
  RawProcessingSelection.iriLWP = 1;
  RawScheduler.nowMs = [] { return int64_t(0); };  // the clock stands still
  StartRawSensorProcessing();
  SensorsRawDriverCalls.clear();
  EXPECT_EQ(ProcessNextRawFile(), 1);
  EXPECT_EQ(SensorsRawDriverCalls, (std::vector<std::string>{"iriLwp 4 0", "iriLwp 4 1", "iriLwp 4 2"}));
}

// A run tells the windows drawn from the sensor data through the notices,
// as the program wired them: the sensor data graph, when it is open,
// before the dialog; the No-IRI table, whose sections the IRI leaves out,
// once the run is to go.
TEST_F(RawProcessing, TellsTheOpenSensorGraphThenTheNoIriTableAtTheStart) {
  const DataNotice notices[] = {DataNotice::SensorDataRewrite, DataNotice::RawProcessingStart};
  std::vector<std::vector<NoticeListener>> saved;
  for (DataNotice n : notices) {
    saved.push_back(ListenersOf(n));
    for (const NoticeListener& l : saved.back())
      ListenTo(n, l.window, [name = l.window](int32_t) { Record("told " + name); });
  }
  BatchState = 1;
  AddRecord(3, 0);
  Sets({3});
  struct Case { int32_t graphOpen; std::vector<std::string> told; };
  const Case cases[] = {{1, {"told sensor data graph", "told No-IRI table"}}, {0, {"told No-IRI table"}}};
  for (const Case& c : cases) {
    GraphWindowOpen = c.graphOpen;
    SensorsRawDriverCalls.clear();
    StartRawSensorProcessing();
    EXPECT_EQ(SensorsRawDriverCalls, c.told) << "graph open " << c.graphOpen;
  }
  GraphWindowOpen = 0;
  for (size_t i = 0; i < saved.size(); ++i)
    for (const NoticeListener& l : saved[i]) ListenTo(notices[i], l.window, l.heard);
}

// Readers that take the raw file through the program's reader, as every
// computation does, and keep what they saw.
std::vector<std::string> SeenBytes;
int ReadingComputation(int32_t s, int32_t f) {
  RawFileData raw;
  const int r = ReadRawSensorFile(s, "PRFT", f, raw);
  SeenBytes.push_back(Format("%d ", r) + std::string(raw.Bytes().begin(), raw.Bytes().end()));
  return 0;
}
int ReadingGyro(int32_t s, int32_t f) {
  std::vector<GyroRawRecord> g;
  const int r = ReadGyroRawFile(s, f, g);
  SeenBytes.push_back(Format("gyro %d %zu", r, g.size()));
  return 0;
}

TEST_F(RawProcessing, EachRawFileIsReadOnceForAllItsComputations) {
  BatchState = 1;
  AddRecord(4, 0);
  Sets({4});
  for (int n : {0, 1}) WriteRaw(4, n, StandardRecords(3 + n, [](int, uint8_t*) {}));
  WriteRaw(4, 0, std::string(32, '\1'), "GYRO");  // file 1 has no gyro file
  RawProcessingSelection = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  RawComputations.iriLwp = RawComputations.iriRwp = RawComputations.hri = ReadingComputation;
  RawComputations.rutLwp = RawComputations.rutRwp = RawComputations.textureFaulting = ReadingComputation;
  RawComputations.rqiLwp = RawComputations.rqiRwp = ReadingComputation;
  RawComputations.gyro = ReadingGyro;
  SeenBytes.clear();
  StartRawSensorProcessing();  // the check before the run reads on its own
  const int64_t before = RawFileDiskReads;
  for (int tick = 0; tick < 10 && ProcessNextRawFile() == 0; ++tick) {
  }
  // Two sensor files and two gyro files (one missing) from disk, once each;
  // the first sensor file was read at the start, beside the check.
  EXPECT_EQ(RawFileDiskReads - before, 3);
  ASSERT_EQ(SeenBytes.size(), 18u);  // nine computations (no centre laser) per file
  for (int file = 0; file < 2; ++file) {
    const std::string want = "0 " + kvtest::ReadFile(RawPath(4, "PRFT", file));
    for (int i = 0; i < 9; ++i) {
      const std::string& seen = SeenBytes[size_t(file * 9 + i)];
      if (i == 6) EXPECT_EQ(seen, file == 0 ? "gyro 0 2" : "gyro 1 0");
      else EXPECT_EQ(seen, want) << "file " << file << " computation " << i;
    }
  }
  // Outside a run every read goes to the disk again, and sees a changed file.
  WriteRaw(4, 0, StandardRecords(1, [](int, uint8_t*) {}));
  RawFileData raw;
  ASSERT_EQ(ReadRawSensorFile(4, "PRFT", 0, raw), 0);
  EXPECT_EQ(raw.Records(), 1);
  EXPECT_EQ(RawFileDiskReads - before, 4);
}

// The next file of a set is read while the computations of the one before
// run; what they change of it still reaches its own computations.
RawProcessing* SensorsRawDriverFixture = nullptr;
std::atomic<int> FilesDecodedAhead{0};
RawFileDecodedAhead CountDecodedAhead(int32_t) {
  return [](const std::string&, const std::shared_ptr<const RawFileBuffer>&, int64_t) { ++FilesDecodedAhead; };
}
// Changes file 1 once it has been read ahead.
int RewritingComputation(int32_t s, int32_t f) {
  if (f == 0) {
    kvtest::WaitUntil([] { return FilesDecodedAhead != 0; });
    EXPECT_EQ(FilesDecodedAhead, 1);
    SensorsRawDriverFixture->WriteRaw(s, 1, StandardRecords(7, [](int, uint8_t* p) { le::PutI32(p, 8, 900); }));
  }
  return ReadingComputation(s, f);
}

TEST_F(RawProcessing, AFileChangedWhileTheFileBeforeRunsIsReadAgain) {
  BatchState = 1;
  AddRecord(4, 0);
  Sets({4});
  for (int n : {0, 1, 2}) WriteRaw(4, n, StandardRecords(2 + n, [](int, uint8_t*) {}));
  RawProcessingSelection = {};
  RawProcessingSelection.iriLWP = 1;
  SensorsRawDriverFixture = this;
  RawComputations.iriLwp = RewritingComputation;
  RawComputations.rqiReadAhead = CountDecodedAhead;
  FilesDecodedAhead = 0;
  SeenBytes.clear();
  StartRawSensorProcessing();
  const int64_t before = RawFileDiskReads;
  for (int tick = 0; tick < 10 && ProcessNextRawFile() == 0; ++tick) {
  }
  SensorsRawDriverFixture = nullptr;
  ASSERT_EQ(SeenBytes.size(), 3u);
  for (int file = 0; file < 3; ++file)
    EXPECT_EQ(SeenBytes[size_t(file)], "0 " + kvtest::ReadFile(RawPath(4, "PRFT", file))) << "file " << file;
  EXPECT_EQ(SeenBytes[1].size(), 2 + 7 * 12u);
  // File 0 was read at the start, beside the check; files 1 and 2 are read
  // ahead, and file 1 again since the read ahead saw it before it changed.
  EXPECT_EQ(RawFileDiskReads - before, 3);
}

TEST_F(RawProcessing, ABatchSkipsTheSetsOutsideItsRange) {
  struct Case {
    int32_t first, last;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {3, 5, {"iriLwp 3 0", "iriLwp 4 0", "iriLwp 5 0"}},
      {1, 0, {}},  // a last set 0 skips every set
  };
  for (const Case& c : cases) {
    BatchState = 1;
    RoadSectionCount = 0;
    for (int32_t s = 1; s <= 6; ++s) {
      AddRecord(s, 0);
      WriteRaw(s, 0, StandardRecords(2, [](int, uint8_t*) {}));
    }
    Sets({1, 2, 3, 4, 5, 6});
    BatchStartSet = c.first;
    BatchEndSet = c.last;
    RawProcessingSelection.iriLWP = 1;
    std::vector<std::string> all;
    for (const auto& t : RunTicks()) all.insert(all.end(), t.begin(), t.end());
    EXPECT_EQ(all, c.calls) << c.first << ".." << c.last;
  }
}

TEST_F(RawProcessing, RutComputationsFollowTheVan) {
  struct Case {
    int32_t inoLaser, centerLaser;
    RawProcessingChoice sel;
    std::vector<std::string> calls;
  };
  RawProcessingChoice rwpOnly{};
  rwpOnly.ruttingRWP = 1;
  RawProcessingChoice all{};
  all.ruttingLWP = all.ruttingRWP = all.ruttingCenter = 1;
  const Case cases[] = {
      {1, 1, rwpOnly, {"rutBoth 4 0 0 1"}},
      {0, 1, rwpOnly, {"rutRwp 4 0"}},
      {1, 0, all, {"rutBoth 4 0 1 1"}},  // no centre laser: never the centre rut
      {0, 0, all, {"rutLwp 4 0", "rutRwp 4 0"}},
      {0, 1, all, {"rutLwp 4 0", "rutRwp 4 0", "rutCenter 4 0"}},
  };
  static Case current;
  for (const Case& c : cases) {
    BatchState = 1;
    RoadSectionCount = 0;
    AddRecord(4, 0);
    Sets({4});
    WriteRaw(4, 0, StandardRecords(2, [](int, uint8_t*) {}));
    RawProcessingSelection = c.sel;
    RawProcessingSelection.iriLWP = 1;
    // The first computation of the file leaves the van of the case, as the
    // set's configuration would.
    current = c;
    RawComputations.iriLwp = [](int32_t, int32_t) {
      SetVanOptions.INOLaser = current.inoLaser;
      SetVanOptions.CenterLaser = current.centerLaser;
      return 0;
    };
    std::vector<std::string> got;
    for (const auto& t : RunTicks()) got.insert(got.end(), t.begin(), t.end());
    EXPECT_EQ(got, c.calls) << c.inoLaser << " " << c.centerLaser;
  }
}

TEST_F(RawProcessing, ACancelStopsAfterTheRunningComputation) {
  for (int batch : {0, 1}) {
    BatchState = batch;
    RoadSectionCount = 0;
    AddRecord(4, 0);
    Sets({4});
    WriteRaw(4, 0, StandardRecords(2, [](int, uint8_t*) {}));
    WriteRaw(4, 1, StandardRecords(2, [](int, uint8_t*) {}));
    RawProcessingSelection = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    SetBeforeProcessing = 9;
    CurrentSet = 9;
    OnCall = [](const std::string& c) {
      if (c == "iriRwp 4 0") CancelRequested = 1;
    };
    if (batch == 0) script::Push("PRESS 1");  // the dialog
    std::vector<std::string> all;
    for (const auto& t : RunTicks()) all.insert(all.end(), t.begin(), t.end());
    EXPECT_EQ(all, (std::vector<std::string>{"iriLwp 4 0", "iriRwp 4 0"}));
    EXPECT_EQ(CancelRequested, 0);
    EXPECT_EQ(BatchState, 0);
    EXPECT_EQ(CurrentSet, 9);
    OnCall = nullptr;
  }
}

TEST_F(RawProcessing, TheStartEmptiesTheProblemFilesAndStopsWithoutSetsOrRecords) {
  BatchState = 1;
  kvtest::WriteFile(dir_.path() + "Files.err", "old line\n");
  kvtest::WriteFile(dir_.path() + "GYRO.err", "old line\n");
  AddRecord(4, 0);
  Sets({4});
  WriteRaw(4, 0, StandardRecords(2, [](int, uint8_t*) {}));
  StartRawSensorProcessing();
  EXPECT_EQ(FilesErr(), "");
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "GYRO.err"), "");
  EXPECT_EQ(SensorsRawDriverTimerStarts, 1);

  // No sets; no record of the first set: nothing starts, and in a batch no box.
  struct Case {
    std::initializer_list<int32_t> sets;
    const char* message;
  };
  const Case cases[] = {{{}, "ERROR. Zero sets in database"}, {{5}, "ERROR. Invalid DMI Sampling Interval in DB"}};
  for (const Case& c : cases) {
    SensorsRawDriverTimerStarts = 0;
    Sets(c.sets);
    script::ClearMessages();
    kvtest::WriteFile(dir_.path() + "Errors.txt", "");
    StartRawSensorProcessing();
    EXPECT_EQ(SensorsRawDriverTimerStarts, 0);
    EXPECT_TRUE(script::Messages().empty());
    EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(c.message), std::string::npos) << c.message;
  }
}

// --- A set's index files are written beside the old ones.

// Writes one record per raw file into two index files through the index
// writer, as every computation does.
int WritingComputation(int32_t s, int32_t f) {
  Record(Format("write %d %d", s, f));
  for (const char* base : {"irilwp", "rutlwp"}) {
    IndexFileWriter w;
    if (w.Open(s, base, f) != 0) return 3;
    w.Write(1000 + f, float(f));
    if (w.Close() != 0) return 4;
  }
  return 0;
}

std::string IndexBytes(std::initializer_list<int32_t> files) {
  std::string bytes;
  for (int32_t f : files) {
    uint8_t r[8];
    le::PutI32(r, 0, 1000 + f);
    le::PutF32(r, 4, float(f));
    bytes.append(reinterpret_cast<const char*>(r), 8);
  }
  return bytes;
}

class RawIndexFiles : public RawProcessing {
 public:
  void SetUp() override {
    RawProcessing::SetUp();
    BatchState = 1;  // the problems go to the logs, no box
    RawComputations.iriLwp = WritingComputation;
    RawProcessingSelection.iriLWP = 1;
    for (int32_t set : {4, 5}) {
      AddRecord(set, 0);
      for (int n : {0, 1, 2}) WriteRaw(set, n, StandardRecords(2, [](int, uint8_t*) {}));
      for (const char* base : {"irilwp", "rutlwp"}) kvtest::WriteFile(Index(set, base), Format("old %s", base));
    }
    Sets({4, 5});
  }
  void TearDown() override {
    IndexWriteFailsForTests = nullptr;
    ::chmod((dir_.path() + "4").c_str(), 0755);
    RawProcessing::TearDown();
  }
  std::string Index(int32_t set, const char* base) const {
    return dir_.path() + Format("%d/%s.%03d", set, base, set);
  }
  // The staged files of an index file: "<index file>.XXXXXX.kvtmp".
  static std::vector<std::string> Staged(const std::string& index) {
    std::vector<std::string> found;
    const std::filesystem::path p(index);
    const std::string prefix = p.filename().string() + ".";
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.size() == prefix.size() + 12 && name.rfind(prefix, 0) == 0 && name.ends_with(".kvtmp"))
        found.push_back(e.path().string());
    }
    return found;
  }
  std::vector<std::string> AllCalls() {
    std::vector<std::string> all;
    for (const auto& t : RunTicks()) all.insert(all.end(), t.begin(), t.end());
    return all;
  }
};

TEST_F(RawIndexFiles, TheOldFilesStayUntilTheSetIsDone) {
  StartRawSensorProcessing();
  ASSERT_EQ(ProcessNextRawFile(), 0);  // raw file 0 of set 4
  EXPECT_EQ(kvtest::ReadFile(Index(4, "irilwp")), "old irilwp");
  const std::vector<std::string> staged = Staged(Index(4, "irilwp"));
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(kvtest::ReadFile(staged[0]), IndexBytes({0}));
  ASSERT_EQ(ProcessNextRawFile(), 0);
  ASSERT_EQ(ProcessNextRawFile(), 0);  // raw file 2: the set is done
  for (const char* base : {"irilwp", "rutlwp"}) {
    EXPECT_EQ(kvtest::ReadFile(Index(4, base)), IndexBytes({0, 1, 2})) << base;
    EXPECT_TRUE(Staged(Index(4, base)).empty()) << base;
    EXPECT_EQ(kvtest::ReadFile(Index(5, base)), Format("old %s", base)) << base;
  }
  for (int tick = 0; tick < 10 && ProcessNextRawFile() == 0; ++tick) {
  }
  EXPECT_EQ(kvtest::ReadFile(Index(5, "rutlwp")), IndexBytes({0, 1, 2}));
  EXPECT_EQ(FilesErr(), "");
}

// Another run's staged file beside an index file (under the name a fixed
// suffix would give, or one of its own) is never written into, put in
// place or removed by this run's staging.
TEST_F(RawIndexFiles, AnotherRunsStagedFilesAreLeftAlone) {
  const std::string fixed = Index(4, "irilwp") + ".kvtmp", own = Index(4, "irilwp") + ".Ab12Cd.kvtmp";
  kvtest::WriteFile(fixed, "another run's");
  kvtest::WriteFile(own, "another run's own");
  EXPECT_EQ(AllCalls(), (std::vector<std::string>{"write 4 0", "write 4 1", "write 4 2", "write 5 0", "write 5 1",
                                                  "write 5 2"}));
  EXPECT_EQ(kvtest::ReadFile(Index(4, "irilwp")), IndexBytes({0, 1, 2}));
  EXPECT_EQ(kvtest::ReadFile(fixed), "another run's");
  EXPECT_EQ(kvtest::ReadFile(own), "another run's own");
  EXPECT_EQ(Staged(Index(4, "irilwp")), std::vector<std::string>{own});
}

// A full disk at raw file 1 of set 4: the set's old files stay, the set
// stops there, the problem is written down, and set 5 is processed.
TEST_F(RawIndexFiles, AFailedWriteKeepsTheOldFilesAndStopsTheSet) {
  IndexWriteFailsForTests = [](const std::string& path) {
    return path.find("/4/rutlwp") != std::string::npos && !SensorsRawDriverCalls.empty() && SensorsRawDriverCalls.back() == "write 4 1";
  };
  kvtest::WriteFile(dir_.path() + "Errors.txt", "");
  EXPECT_EQ(AllCalls(), (std::vector<std::string>{"write 4 0", "write 4 1", "write 5 0", "write 5 1", "write 5 2"}));
  for (const char* base : {"irilwp", "rutlwp"}) {
    EXPECT_EQ(kvtest::ReadFile(Index(4, base)), Format("old %s", base)) << base;
    EXPECT_TRUE(Staged(Index(4, base)).empty()) << base;
    EXPECT_EQ(kvtest::ReadFile(Index(5, base)), IndexBytes({0, 1, 2})) << base;
  }
  const std::string problem =
      "ERROR. Cant write index file " + Index(4, "rutlwp") + ". The previous file is kept.";
  EXPECT_NE(FilesErr().find(problem + "\n"), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(problem), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "c/batch.rep").find(problem), std::string::npos);
  EXPECT_EQ(BatchState, 1);  // the batch goes on with the next set
}

TEST_F(RawIndexFiles, ACancelKeepsTheOldFiles) {
  OnCall = [](const std::string& c) {
    if (c == "write 4 1") CancelRequested = 1;
  };
  EXPECT_EQ(AllCalls(), (std::vector<std::string>{"write 4 0", "write 4 1"}));
  for (const char* base : {"irilwp", "rutlwp"}) {
    EXPECT_EQ(kvtest::ReadFile(Index(4, base)), Format("old %s", base)) << base;
    EXPECT_TRUE(Staged(Index(4, base)).empty()) << base;
  }
}

// A folder nobody may write is said (whoever runs the program), not
// skipped silently; its files stay.
TEST_F(RawIndexFiles, AReadOnlyFolderIsSaid) {
  ::chmod((dir_.path() + "4").c_str(), 0555);
  kvtest::WriteFile(dir_.path() + "Errors.txt", "");
  EXPECT_EQ(AllCalls(), (std::vector<std::string>{"write 4 0", "write 5 0", "write 5 1", "write 5 2"}));
  ::chmod((dir_.path() + "4").c_str(), 0755);
  EXPECT_EQ(kvtest::ReadFile(Index(4, "irilwp")), "old irilwp");
  const std::string problem =
      "ERROR. Folder " + dir_.path() + "4/ is READ ONLY. Change Attribute and try again";
  EXPECT_NE(FilesErr().find(problem + "\n"), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "Errors.txt").find(problem), std::string::npos);
}

// --- The check of the raw files.

TEST_F(RawProcessing, TheCheckWritesEachProblemOfTheRawFiles) {
  struct Case {
    const char* name;
    std::function<void(RawProcessing&)> setUp;
    std::vector<std::string> lines;  // of Files.err, with PATH for the raw file
    int batch;
    int result;
  };
  auto frozen = [](int from, bool rwpToo) {
    return [=](RawProcessing& t) {
      t.AddRecord(4, 0);
      t.WriteRaw(4, 0, StandardRecords(400, [=](int i, uint8_t* p) {
                   if (i >= from) le::PutU16(p, 2, 77);
                   if (rwpToo && i >= from) le::PutU16(p, 4, 88);
                 }));
    };
  };
  FormatTimeCode(1);
  const std::string start = "Start of file";
  const Case cases[] = {
      {"missing raw file",
       [](RawProcessing& t) {
         t.AddRecord(4, 7);
         ::mkdir((t.dir_.path() + "4").c_str(), 0777);
       },
       {"Record 1. A. Cant find file PRFT0007\n"}, 0, 2},
      {"missing raw and gyro file",
       [](RawProcessing& t) {
         t.AddRecord(4, 7);
         ::mkdir((t.dir_.path() + "4").c_str(), 0777);
         Van.DunmarkGyro = 1;
       },
       {"Record 1. A. Cant find file PRFT0007\n", "Record 1. B. Cant find file GYRO0007\n"}, 0, 2},
      {"left and right lasers frozen", frozen(0, true),
       {"Record 1. File PRFT0000 Invalid LWP Laser data (constant same value)\n",
        "Record 1. File PRFT0000 Invalid RWP Laser data (constant same value)\n"},
       0, 2},
      {"frozen from record 200", frozen(200, false), {}, 0, 0},
      {"in a batch the flags instead of the box", frozen(0, false),
       {"Record 1. File PRFT0000 Invalid LWP Laser data (constant same value)\n"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoadSectionCount = 0;
    Van = SetVanOptionValues{};
    RawErrorCounts = {};
    BatchState = c.batch;
    ::system(("rm -rf '" + dir_.path() + "4' '" + dir_.path() + "Files.err'").c_str());
    c.setUp(*this);
    script::ClearMessages();
    EXPECT_EQ(PrepareRawDataProcessing(), c.result);
    std::string want;
    for (std::string l : c.lines) {
      for (const char* prefix : {"PRFT", "GYRO"}) {
        const size_t at = l.find(std::string(prefix) + "00");
        if (at != std::string::npos) l.replace(at, 8, RawPath(4, prefix, std::stoi(l.substr(at + 4, 4))));
      }
      want += l;
    }
    EXPECT_EQ(FilesErr(), want);
    const std::string box =
        Format("ERROR. Missing or incomplete files or Invalid Data. See file %sFiles.err for details", DataPath.c_str());
    if (c.batch == 0 && !want.empty()) {
      ASSERT_EQ(script::Messages().size(), 1u);
      EXPECT_NE(script::Messages()[0].find(box), std::string::npos);
    } else {
      EXPECT_TRUE(script::Messages().empty());
    }
    EXPECT_EQ(RawErrorCounts.rawFiles, c.batch == 1 && !want.empty() ? 1 : 0);
    if (c.batch == 1) {
      EXPECT_EQ(RawErrorCounts.errorFilePath, DataPath + "Files.err");
    }
  }
}

TEST_F(RawProcessing, TheCheckFindsImageZeroRunsOfADunmarkFile) {
  Van.DunmarkLayout = 1;
  AddRecord(4, 0);
  std::string bytes(6 * 56, '\0');
  for (int i = 0; i < 6; ++i) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + i * 56;
    for (int k = 0; k < 5; ++k) le::PutI32(p, size_t(k) * 4, 10 * i + k);
    le::PutI32(p, 20, i < 3 ? 0 : 500 + i);
  }
  WriteRaw(4, 0, bytes);
  FakeLoadVan(4);
  const int32_t imageAt = RawImageStart();
  ASSERT_EQ(imageAt, 20);
  script::ClearMessages();
  PrepareRawDataProcessing();
  FormatTimeCode(503);
  EXPECT_EQ(FilesErr(), Format("Image Number=0. Set=4 File=%s From Record 0 (Start of file) to record 3 (%s)\n",
                               RawPath(4, "PRFT", 0).c_str(), TimeCodeText.c_str()));
  EXPECT_EQ(script::Messages().size(), 1u);
}

TEST_F(RawProcessing, TheCheckFindsTheImageZeroRunsOfALongFileAndTheFrozenLasersOfItsStart) {
  // A file of many pieces of reading, with runs of image 0 here and there
  // (across the ends of pieces among them), one reaching the file's end,
  // and a cut last record; its lasers frozen from the start. Two records
  // name the file.
  Van.DunmarkLayout = 1;
  Van.WingLasers = 1;
  AddRecord(4, 0);
  AddRecord(4, 0);
  constexpr int kRecords = 30000;
  std::string bytes(size_t(kRecords) * 56 + 20, '\0');
  std::vector<int32_t> images;
  for (int i = 0; i < kRecords; ++i) {
    auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + size_t(i) * 56;
    for (int k = 0; k < 5; ++k) le::PutI32(p, size_t(k) * 4, 1000 + k);
    const bool zero = (i / 700) % 5 == 3 || i >= kRecords - 10 || (i >= 4670 && i < 4690);
    images.push_back(zero ? (i % 2 ? 0 : -5) : 1000 + i / 10);
    le::PutI32(p, 20, images.back());
  }
  WriteRaw(4, 0, bytes);
  FakeLoadVan(4);
  script::ClearMessages();
  PrepareRawDataProcessing();
  const std::string path = RawPath(4, "PRFT", 0);
  auto code = [](int32_t image) {
    FormatTimeCode(image);
    return TimeCodeText;
  };
  std::string runs;
  int runStart = -1;
  int32_t lastValid = 0;
  for (int i = 0; i < kRecords; ++i) {
    if (images[size_t(i)] < 1) {
      if (runStart < 0) runStart = i;
      continue;
    }
    if (runStart >= 0)
      runs += Format("Image Number=0. Set=4 File=%s From Record %d (%s) to record %d (%s)\n", path.c_str(), runStart,
                     runStart == 0 ? "Start of file" : code(lastValid).c_str(), i, code(images[size_t(i)]).c_str());
    runStart = -1;
    lastValid = images[size_t(i)];
  }
  runs += Format("Invalid Image Number=0. Set=4  File=%s From Record %d (%s) to record %d (end of file) \n", path.c_str(),
                 runStart, code(lastValid).c_str(), kRecords);
  std::string want;
  for (int r = 1; r <= 2; ++r) {
    want += runs;
    for (const char* laser : {"LWP", "RWP", "CEN", "LWP WING", "RWP WING"})
      want += Format("Record %d. File %s Invalid %s Laser data (constant same value)\n", r, path.c_str(), laser);
  }
  EXPECT_EQ(FilesErr(), want);
}

// A Dunmark van's wing lasers are tested only when it has them: frozen wing
// values of a van without wing lasers give no lines.
TEST_F(RawProcessing, TheCheckTestsTheWingLasersOnlyWithWingLasers) {
  for (int wings : {0, 1}) {
    SCOPED_TRACE(Format("wings %d", wings));
    RoadSectionCount = 0;
    Van = SetVanOptionValues{};
    Van.DunmarkLayout = 1;
    Van.WingLasers = wings;
    Van.CenterLaser = 0;
    ::system(("rm -rf '" + dir_.path() + "4' '" + dir_.path() + "Files.err'").c_str());
    AddRecord(4, 0);
    // Every laser frozen at its own value from the start, the images running.
    std::string bytes(size_t(400) * 56, '\0');
    for (int i = 0; i < 400; ++i) {
      auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + size_t(i) * 56;
      for (int k = 0; k < 5; ++k) le::PutI32(p, size_t(k) * 4, 1000 + k);
      le::PutI32(p, 20, 1000 + i);
    }
    WriteRaw(4, 0, bytes);
    FakeLoadVan(4);
    script::ClearMessages();
    PrepareRawDataProcessing();
    const std::string path = RawPath(4, "PRFT", 0);
    std::string want;
    std::vector<const char*> lasers = {"LWP", "RWP"};
    if (wings) lasers.insert(lasers.end(), {"LWP WING", "RWP WING"});
    for (const char* laser : lasers)
      want += Format("Record 1. File %s Invalid %s Laser data (constant same value)\n", path.c_str(), laser);
    EXPECT_EQ(FilesErr(), want);
  }
}

// The index check looks up the records of the sets whose own options say
// they have the transverse-profile laser, whichever set was checked last.
TEST_F(RawProcessing, TheIndexCheckTakesEachSetsOwnOptions) {
  AddRecord(4, 0, 100, 200);
  AddRecord(5, 0, 300, 400);
  WriteRaw(4, 0, StandardRecords(10, [](int, uint8_t*) {}));
  WriteRaw(5, 0, StandardRecords(10, [](int, uint8_t*) {}));
  static int32_t inoSet = 0;
  RawCheckLoadVan = [](int32_t set) {
    Van.INOLaser = set == inoSet ? 1 : 0;
    return FakeLoadVan(set);
  };
  RawCheckInoIndex = {[](int32_t, int32_t) { return 0; }, [](int32_t) { return int32_t(-1); }};
  for (int32_t set : {4, 5}) {
    SCOPED_TRACE(set);
    inoSet = set;
    script::ClearMessages();
    EXPECT_EQ(PrepareRawDataProcessing(), 0);
    const std::string files = FilesErr();
    EXPECT_EQ(std::count(files.begin(), files.end(), '\n'), 1) << files;
    EXPECT_NE(files.find(Format("Record %d. Set %d. Can't Find StartImage", set - 3, set)), std::string::npos) << files;
    ::unlink((DataPath + "Files.err").c_str());
  }
}

TEST_F(RawProcessing, OnlyIndexProblemsShowTheirOwnMessage) {
  AddRecord(4, 0, 100, 200);
  WriteRaw(4, 0, StandardRecords(10, [](int, uint8_t*) {}));
  Van.INOLaser = 1;
  static std::vector<std::pair<int32_t, int32_t>> loads;
  loads.clear();
  RawCheckInoIndex = {[](int32_t s, int32_t r) {
                        loads.push_back({s, r});
                        return 0;
                      },
                      [](int32_t image) { return image == 200 ? int32_t(-1) : int32_t(5); }};
  script::ClearMessages();
  EXPECT_EQ(PrepareRawDataProcessing(), 0);
  FormatTimeCode(100);
  const std::string a = TimeCodeText;
  FormatTimeCode(200);
  EXPECT_EQ(FilesErr(), Format("Record 1. Set 4. Can't Find StartImage %s (100) or EndImage %s (200) inside Imageino "
                               "file. \n",
                               a.c_str(), TimeCodeText.c_str()));
  EXPECT_EQ(loads, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}, {4, 1}}));  // rebuilt once
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_NE(script::Messages()[0].find(Format("ERROR. INO LRMS Data Invalid or Incomplete. See file %sFiles.err for "
                                              "details",
                                              DataPath.c_str())),
            std::string::npos);
}

}  // namespace

// The processing's ticks follow one another at once: the timer it arms
// between them (timer 8) has no interval.
TEST_F(RawProcessing, ItsTicksFollowOneAnotherWithoutWaiting) {
  ASSERT_NE(TimerProcPointer, nullptr);
  const RawProcessingScheduler scheduler = DefaultRawScheduler();
  ASSERT_TRUE(scheduler.startTimer());
  EXPECT_EQ(TimerInterval(MainWindowHandle, 8), 0);
  scheduler.stopTimer();
  EXPECT_FALSE(TimerRunning(MainWindowHandle, 8));
}
