// The map print configuration of the sample survey: "SAMPLE.c14" in the
// data folder, named in the options, with three titles at the printer's
// own font size and the road names written on the printed map. Written
// last: the options file is read back, the file's name set and saved.
#include "tools/sample.h"

#include "maps/map_print.h"
#include "maps/services.h"
#include "roaddb/settings.h"
#include "shell/hooks.h"

namespace sample {

bool WriteMapPrintConfig(const std::string& dataFolder) {
  const kv::MapPrintSettings kept = kv::MapPrintConfig;
  kv::MapPrintConfig = {};
  kv::MapPrintConfig.fontHeight = 0;
  kv::MapPrintConfig.topMargin = 150;
  kv::MapPrintConfig.leftMargin = 150;
  kv::MapPrintConfig.roadNames = 1;
  kv::MapPrintConfig.titles = {"Korvane Sample Survey", "US 50 and SR 7", "Districts 4 and 5"};
  const bool written = kv::WritePrintConfigMap(dataFolder + "SAMPLE.c14") == 0;
  kv::MapPrintConfig = kept;
  if (!written) return false;
  // The options file as the other parts left it, naming the file too.
  if (kv::LoadOptions("", 1) != 0) return false;
  kv::RoadDbOptions.lastMapPrintConfigurationFile = "SAMPLE.c14";
  return kv::SaveOptions("") == 0;
}

}  // namespace sample
