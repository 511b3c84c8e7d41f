// The fixture of the tests of the table files: the data, set and program
// folders are a temporary folder that holds the folder of the set given,
// and every table is empty, with nothing changed, before and after.
#pragma once

#include "distress/services.h"
#include "roaddb/record.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "signs/records.h"
#include "signs/services.h"
#include "tables/function_keys.h"
#include "tables/noiri_table.h"
#include "tables/pci_table.h"
#include "tables/samples.h"
#include "tables/services.h"
#include "test_util.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

class TableFolderTest : public ScriptedTest {
 protected:
  explicit TableFolderTest(int32_t set) : set_(set) {}
  void SetUp() override {
    ScriptedTest::SetUp();
    saved_ = {kv::DataPath, kv::SetPath, kv::ProgramFolder};
    kv::DataPath = kv::SetPath = kv::ProgramFolder = dir_.path();
    std::filesystem::create_directories(dir_.path() + std::to_string(set_));
    ClearTables();
  }
  void TearDown() override {
    ClearTables();
    kv::DataPath = saved_[0];
    kv::SetPath = saved_[1];
    kv::ProgramFolder = saved_[2];
    ScriptedTest::TearDown();
  }
  static void ClearTables() {
    using namespace kv;
    NoIriTable.clear();
    NoIriLoadedSet = NoIriFilterCount = NoIriChanged = 0;
    FunctionKeyDbTable.clear();
    FunctionKeyWindowSet = FunctionKeyFilterCount = FunctionKeyDbChanged = 0;
    SampleTable.clear();
    SampleTableSet = SamplesChanged = 0;
    SignCount = SignsDirty = SignsLoadedSet = 0;
    PciDeductTable.clear();
    PciTableChanged = 0;
    DistressCount = DistressChanged = 0;
    RoadSectionCount = 0;
    DbErrorLevel = 0;
    DbErrorText.clear();
  }
  std::string ErrorLog() { return ReadFile(kv::DataPath + "Errors.txt"); }

  TempDir dir_;

 private:
  int32_t set_;
  std::vector<std::string> saved_;
};

}  // namespace kvtest
