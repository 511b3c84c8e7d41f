// A test suite over one copy of the sample survey, made once for all the
// suite's tests (the copy is the costly part), with the sample's road-section
// file loaded by the tests that need it.
#pragma once

#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"
#include "test_util.h"

#include <string>

namespace kvtest {

// The loaded records of the sample's sets 1 and 2, which the generator's
// "sample_targets.txt" describes one by one (set 5's two records, of the
// GPS gap fixing, follow them without targets).
inline int32_t TargetedRecordCount() {
  int32_t n = 0;
  for (int32_t i = 0; i < kv::RoadSectionCount; ++i)
    if (kv::RoadSectionTable[size_t(i)].Set == 1 || kv::RoadSectionTable[size_t(i)].Set == 2) ++n;
  return n;
}

class SampleSuite : public ScriptedTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir();
    made_ = CopySample(folder_->path() + "sample") == 0;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // The data and set folders on the sample's DATA/ and its "SAMPLE.sec"
  // loaded: false when the copy was not made or the file did not load.
  static bool LoadSampleDatabase() {
    if (!made_) return false;
    kv::DataPath = kv::SetPath = folder_->path() + "sample/DATA/";
    kv::RoadSectionCount = 0;
    kv::FileDialogPath = kv::DataPath + "SAMPLE.sec";
    return kv::LoadRoadSectionFile(0) == 0;
  }

  static inline TempDir* folder_ = nullptr;  // the sample is its "sample/"
  static inline bool made_ = false;
};

}  // namespace kvtest
