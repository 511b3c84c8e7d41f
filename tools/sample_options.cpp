// The options file of the sample survey: the program's initial settings with
// the sample's data folder and database, written by the program's own writer.
#include "tools/sample.h"

#include "shell/folders.h"
#include "app/options.h"
#include "shell/settings.h"
#include "roaddb/fields.h"
#include "setdata/services.h"

namespace sample {

bool WriteOptions(const std::string& programFolder, const std::string& dataFolder) {
  kv::InitFieldCaptions();
  kv::InitOptionSettings();
  kv::ProgramFolder = programFolder;
  kv::DataPath = dataFolder;
  kv::RoadSectionDbName = "SAMPLE.sec";
  kv::CurrentSet = 1;
  kv::MainWindowRect = {900, 600, 60, 60};
  return kv::SaveOptions("") == 0;
}

}  // namespace sample
