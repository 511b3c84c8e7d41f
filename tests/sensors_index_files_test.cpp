// The index files of raw processing and the channel slots: the one writer
// helper (created at the set's start, extended after, never when read-only),
// the loaders into a slot, the message sink and the set's image range.
#include "shell/batch_log.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "test_util.h"

#include <sys/stat.h>

#include <limits>
#include <vector>

using namespace kv;

namespace {

class IndexFiles : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    DataPath = dir_.path();
    SetPath = dir_.path();
    BatchState = 0;
    QuietSetLoad = 0;
    IndexStartRawFile = 0;
    SetFirstImage = SetLastImage = 0;
    ::mkdir((dir_.path() + "7").c_str(), 0777);
    SetDriveFolder('C', dir_.path() + "c/");
    ::mkdir((dir_.path() + "c").c_str(), 0777);
  }
  void TearDown() override {
    BatchState = 0;
    QuietSetLoad = 0;
    IndexStartRawFile = 0;
    SetFirstImage = SetLastImage = 0;
    CloseProgress();
    ResetDriveMap();
    ScriptedTest::TearDown();
  }
  std::string Path(const std::string& base) const { return dir_.path() + "7/" + base + ".007"; }
  // An index file of (image, value) records.
  void WriteIndex(const std::string& base, const std::vector<std::pair<int32_t, float>>& records,
                  const std::string& tail = "") const {
    std::string bytes(records.size() * 8, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t i = 0; i < records.size(); ++i) {
      le::PutI32(p, i * 8, records[i].first);
      le::PutF32(p, i * 8 + 4, records[i].second);
    }
    kvtest::WriteFile(Path(base), bytes + tail);
  }
  std::vector<int32_t> Images(const std::string& base) const {
    const std::string bytes = kvtest::ReadFile(Path(base));
    std::vector<int32_t> out;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
      out.push_back(le::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()), at));
    return out;
  }
  // Writes one record for raw file n through the helper; its result.
  int WriteFor(int32_t rawFile, int32_t image, const std::string& base = "irilwp") const {
    IndexFileWriter w;
    const int open = w.Open(7, base, rawFile);
    if (open != 0) return open;
    w.Write(image, 1.5f);
    return w.Close();
  }
  std::vector<int32_t> SlotImages(int slot) const {
    return {ChannelImageNumbers[size_t(slot)].begin(),
            ChannelImageNumbers[size_t(slot)].begin() + ChannelSampleCounts[size_t(slot)]};
  }
  kvtest::TempDir dir_;
};

// --- Writing.

TEST_F(IndexFiles, RawFileZeroCreatesLaterFilesExtend) {
  WriteIndex("irilwp", {{1, 0}, {2, 0}});  // left from an earlier run
  EXPECT_EQ(WriteFor(0, 10), 0);
  EXPECT_EQ(WriteFor(1, 20), 0);
  EXPECT_EQ(WriteFor(2, 30), 0);
  EXPECT_EQ(Images("irilwp"), (std::vector<int32_t>{10, 20, 30}));
  // Found whatever the case of its name.
  RenameFile(Path("irilwp"), dir_.path() + "7/IRILWP.007");
  EXPECT_EQ(WriteFor(3, 40), 0);
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "7/IRILWP.007").size(), 32u);
  EXPECT_FALSE(FileExists(Path("irilwp")));
}

TEST_F(IndexFiles, ASetStartingAfterFileZeroStartsItsIndexFilesAnew) {
  // The set's raw files are 3, 4 and 5: what an earlier run left in the
  // index file must not stay in front of this run's records.
  WriteIndex("rutlwp", {{1, 0}, {2, 0}});
  IndexStartRawFile = 3;
  EXPECT_EQ(WriteFor(3, 300, "rutlwp"), 0);
  EXPECT_EQ(WriteFor(4, 400, "rutlwp"), 0);
  EXPECT_EQ(WriteFor(5, 500, "rutlwp"), 0);
  EXPECT_EQ(Images("rutlwp"), (std::vector<int32_t>{300, 400, 500}));
  // Raw file 0 keeps its meaning.
  EXPECT_EQ(WriteFor(0, 7, "rutlwp"), 0);
  EXPECT_EQ(Images("rutlwp"), (std::vector<int32_t>{7}));
}

TEST_F(IndexFiles, AReadOnlyIndexFileIsReportedAtTheSetsStartAndNeverWritten) {
  WriteIndex("texlwp", {{1, 0}});
  ::chmod(Path("texlwp").c_str(), 0444);
  const std::string message = "|ERROR. File " + Path("texlwp") + " is READ ONLY. Change Attribute and try again";
  EXPECT_EQ(WriteFor(0, 10, "texlwp"), 3);
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], message);
  // The later raw files of the set add nothing, without a message.
  EXPECT_EQ(WriteFor(1, 20, "texlwp"), 3);
  EXPECT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(Images("texlwp"), (std::vector<int32_t>{1}));
  // Without the test (the RQI writers) the file is still left alone.
  IndexFileWriter w;
  EXPECT_EQ(w.Open(7, "texlwp", 0, ReadOnlyTest::kNone), 3);
  EXPECT_EQ(script::Messages().size(), 1u);

  // In a batch request: the error log and the batch log, no box.
  script::ClearMessages();
  BatchState = 1;
  StartErrorLog();
  EXPECT_EQ(WriteFor(0, 10, "texlwp"), 3);
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), message.substr(1) + "\r\n");
  EXPECT_EQ(ErrorLogCount, 1);
  EXPECT_NE(kvtest::ReadFile(dir_.path() + "c/batch.rep").find(message.substr(1)), std::string::npos);
  ::chmod(Path("texlwp").c_str(), 0644);
}

TEST_F(IndexFiles, GyroRecordsAreWrittenWhole) {
  IndexFileWriter w;
  ASSERT_EQ(w.Open(7, "gyro2", 0), 0);
  EXPECT_TRUE(w.Write(Gyro2Record{55, 90.5f, 90.5f, -1.25f, 0.5f, 2.0f}));
  EXPECT_EQ(w.Close(), 0);
  const std::string bytes = kvtest::ReadFile(Path("gyro2"));
  ASSERT_EQ(bytes.size(), 24u);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(le::GetI32(p, 0), 55);
  EXPECT_FLOAT_EQ(le::GetF32(p, 12), -1.25f);
  EXPECT_FLOAT_EQ(le::GetF32(p, 20), 2.0f);
}

// --- Loading into a slot.

TEST_F(IndexFiles, LoadersSkipRecordsBeforeTheSetsFirstImage) {
  WriteIndex("irirwp", {{149, 1.0f}, {150, 2.0f}, {151, 3.0f}}, "abc");  // and a short record
  SetFirstImage = 300;
  EXPECT_EQ(RetrieveIriRwpFile(7, 3), 0);
  EXPECT_EQ(SlotImages(3), (std::vector<int32_t>{150, 151}));
  EXPECT_FLOAT_EQ(ChannelValues[3][1], 3.0f);
  EXPECT_EQ(ChannelImageNumbers[3][2], 0);
  // All before it: no samples, still read.
  SetFirstImage = 1000;
  EXPECT_EQ(RetrieveIriRwpFile(7, 3), 0);
  EXPECT_EQ(ChannelSampleCounts[3], 0);
  EXPECT_EQ(ChannelImageNumbers[3][0], 0);
}

TEST_F(IndexFiles, AFirstImageNearTheSmallestSkipsNothing) {
  const int32_t least = std::numeric_limits<int32_t>::min();
  WriteIndex("irirwp", {{least, 1.0f}, {least + 1, 2.0f}, {0, 3.0f}}, "");
  SetFirstImage = least + 10;
  EXPECT_EQ(RetrieveIriRwpFile(7, 3), 0);
  EXPECT_EQ(SlotImages(3), (std::vector<int32_t>{least, least + 1, 0}));
}

TEST_F(IndexFiles, EveryLoaderReadsItsFile) {
  struct Case {
    const char* base;
    int (*load)(int32_t, int);
  };
  const Case cases[] = {
      {"irilwp", RetrieveIriLwpFile},
      {"irirwp", RetrieveIriRwpFile},
      {"hrindx", RetrieveHriFile},
      {"rutcen", [](int32_t s, int slot) { return RetrieveRutIndexFile(s, slot, 2, "Rutting Center"); }},
      {"lasercen", [](int32_t s, int slot) { return RetrieveRutIndexFile(s, slot, 5, "Laser Center"); }},
      {"texrwp", [](int32_t s, int slot) { return RetrieveTextureIndexFile(s, slot, 1); }},
      {"faucen", [](int32_t s, int slot) { return RetrieveFaultIndexFile(s, slot, 2); }},
      {"faultinl", [](int32_t s, int slot) { return RetrieveFaultIndexFile(s, slot, 4); }},
  };
  int32_t image = 100;
  for (const Case& c : cases) {
    WriteIndex(c.base, {{image, 0.5f}});
    ASSERT_EQ(c.load(7, 21), 0) << c.base;
    EXPECT_EQ(SlotImages(21), (std::vector<int32_t>{image})) << c.base;
    ++image;
  }
}

TEST_F(IndexFiles, AMissingFileLeavesTheSlotCleared) {
  ChannelImageNumbers[5][0] = 42;
  ChannelValues[5][0] = 4.2f;
  ChannelSampleCounts[5] = 1;
  EXPECT_EQ(RetrieveHriFile(7, 5), 1);
  EXPECT_EQ(ChannelSampleCounts[5], 0);
  EXPECT_EQ(ChannelImageNumbers[5][0], 0);
  EXPECT_EQ(ChannelValues[5][0], 0.0f);
  EXPECT_EQ(RetrieveGyroIndexFile(7, 5, 1, 0, 0, 0), 1);
}

TEST_F(IndexFiles, ASlotKeepsAtMost170000Samples) {
  std::vector<std::pair<int32_t, float>> records;
  for (int32_t i = 0; i < 170001; ++i) records.push_back({i, float(i)});
  WriteIndex("faulting", records);
  QuietSetLoad = 1;
  EXPECT_EQ(RetrieveFaultIndexFile(7, 0, 3), 0);
  EXPECT_EQ(ChannelSampleCounts[0], 170000);
  EXPECT_EQ(ChannelImageNumbers[0][169999], 169999);
  EXPECT_EQ(ChannelImageNumbers[0][170000], 0);  // the spare entries stay unused
}

TEST_F(IndexFiles, QuietLoadingOpensNoProgressWindow) {
  std::vector<std::pair<int32_t, float>> records;
  for (int32_t i = 0; i < 5000; ++i) records.push_back({i, 1.0f});
  WriteIndex("rqilwp", records);
  QuietSetLoad = 1;
  EXPECT_EQ(RetrieveIndexFile(7, 1, "rqilwp", "Retrieving RQI LWP. Rec %ld "), 0);
  EXPECT_EQ(StatusWindowOpen, 0);
  EXPECT_EQ(ChannelSampleCounts[1], 5000);
  // Not quiet: the window shows the progress and is closed at the end.
  QuietSetLoad = 0;
  EXPECT_EQ(RetrieveIndexFile(7, 1, "rqilwp", "Retrieving RQI LWP. Rec %ld "), 0);
  EXPECT_EQ(StatusWindowOpen, 0);
  // The texture loader closes a window left open even when quiet.
  WriteIndex("texlwp", {{1, 1.0f}});
  ShowProgress("open");
  QuietSetLoad = 1;
  EXPECT_EQ(RetrieveIriLwpFile(7, 1), 1);
  EXPECT_EQ(StatusWindowOpen, 1);
  EXPECT_EQ(RetrieveTextureIndexFile(7, 1, 0), 0);
  EXPECT_EQ(StatusWindowOpen, 0);
}

// gyro2 records: image, heading, heading again, pitch, roll, grade; the
// older file without the second heading.
TEST_F(IndexFiles, GyroLoaderFillsOneSlotPerValue) {
  std::string bytes(2 * 24, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (int i = 0; i < 2; ++i) {
    le::PutI32(p, size_t(24 * i), 500 + i);
    le::PutF32(p, size_t(24 * i + 4), 10.0f);  // first heading
    le::PutF32(p, size_t(24 * i + 8), 11.0f);  // second heading
    le::PutF32(p, size_t(24 * i + 12), 12.0f);
    le::PutF32(p, size_t(24 * i + 16), 13.0f);
    le::PutF32(p, size_t(24 * i + 20), 14.0f);
  }
  kvtest::WriteFile(Path("gyro2"), bytes);
  std::string old(20, '\0');
  auto* q = reinterpret_cast<uint8_t*>(old.data());
  le::PutI32(q, 0, 600);
  for (int i = 0; i < 4; ++i) le::PutF32(q, size_t(4 + 4 * i), 20.0f + float(i));
  kvtest::WriteFile(Path("gyro"), old);

  ChannelSampleCounts[9] = 77;
  ASSERT_EQ(RetrieveGyroIndexFile(7, 4, 1, 1, 1, 1), 0);
  const float expected[] = {11.0f, 12.0f, 13.0f, 14.0f, 10.0f};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(SlotImages(4 + s), (std::vector<int32_t>{500, 501})) << s;
    EXPECT_FLOAT_EQ(ChannelValues[size_t(4 + s)][1], expected[s]) << s;
  }
  EXPECT_EQ(ChannelSampleCounts[9], 77);
  // Only pitch and grade: two slots.
  ASSERT_EQ(RetrieveGyroIndexFile(7, 0, 0, 1, 0, 1), 0);
  EXPECT_FLOAT_EQ(ChannelValues[0][0], 12.0f);
  EXPECT_FLOAT_EQ(ChannelValues[1][0], 14.0f);

  // The older file, read when gyro2 is missing: four slots only.
  RemoveFile(Path("gyro2"));
  ChannelSampleCounts[8] = 77;
  ASSERT_EQ(RetrieveGyroIndexFile(7, 4, 1, 1, 1, 1), 0);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(SlotImages(4 + s), (std::vector<int32_t>{600})) << s;
    EXPECT_FLOAT_EQ(ChannelValues[size_t(4 + s)][0], 20.0f + float(s)) << s;
  }
  EXPECT_EQ(ChannelSampleCounts[8], 77);
}

// --- The set's image range and the message sink.

TEST_F(IndexFiles, SetImageRangeSpansTheSetsRecords) {
  RoadSectionCount = 3;
  RoadSectionTable[0] = RoadSectionRecord{};
  RoadSectionTable[1] = RoadSectionRecord{};
  RoadSectionTable[2] = RoadSectionRecord{};
  RoadSectionTable[0].Set = 4;
  RoadSectionTable[0].StartImage = 1200;
  RoadSectionTable[0].EndImage = 1800;
  RoadSectionTable[1].Set = 5;
  RoadSectionTable[1].StartImage = 10;
  RoadSectionTable[1].EndImage = 5000;
  RoadSectionTable[2].Set = 4;
  RoadSectionTable[2].StartImage = 300;
  RoadSectionTable[2].EndImage = 1100;
  EXPECT_EQ(FindSetImageRange(4), 0);
  EXPECT_EQ(SetFirstImage, 300);
  EXPECT_EQ(SetLastImage, 1800);
  FindSetImageRange(6);
  EXPECT_EQ(SetFirstImage, 0);
  EXPECT_EQ(SetLastImage, 0);
  for (int i = 0; i < 3; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 0;
}

TEST_F(IndexFiles, ProblemsGoToABoxOrInABatchToTheLogs) {
  ReportSensorProblem("ERROR. One");
  ASSERT_EQ(script::Messages().size(), 1u);
  EXPECT_EQ(script::Messages()[0], "|ERROR. One");
  script::ClearMessages();
  StartErrorLog();
  for (int state : {1, 2}) {
    BatchState = state;
    ReportSensorProblem(Format("ERROR. Batch %d", state));
  }
  EXPECT_TRUE(script::Messages().empty());
  EXPECT_EQ(kvtest::ReadFile(DataPath + "Errors.txt"), "ERROR. Batch 1\r\nERROR. Batch 2\r\n");
  EXPECT_EQ(kvtest::ReadFile(dir_.path() + "c/batch.rep"), "ERROR. Batch 1\r\nERROR. Batch 2\r\n");
}

}  // namespace
