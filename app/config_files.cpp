/*
 * Registers pairs of functions, a writer and then a reader, each under the short kind that names
 * its file. Nothing here opens a file: the table hands over function pointers and the address of
 * one setting, and the work happens when a registered function is called.
 */
#include "app/config_files.h"

#include "distress/services.h"
#include "maps/services.h"
#include "reports/services.h"
#include "roaddb/config_files.h"
#include "shell/build_switches.h"
#include "signs/services.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "viewer/cf5_file.h"

namespace kv {

namespace {

// A changes file merged into the sign files; the signs of the set on show
// load again when the signs are kept per set.
int UpdateSigns(const std::string& path) {
  UpdateSignsFile(path);
  // The merge comes first, because a reload before it would bring back the signs without the new
  // changes.
  if (IsSignsPerSetMode() == 1) LoadSignsSet();
  return 0;
}

}  // namespace

void InstallConfigFiles() {
  RegisterConfigFile("cf5", WriteImageCalibrationFile, ReadImageCalibrationFile);
  RegisterConfigFile("cf4", SaveSignsPrintConfig, LoadSignsPrintConfig);
  RegisterConfigFile("cf6", SaveDistressPrintConfig, LoadDistressPrintConfig);
  RegisterConfigFile("cf7", WriteSamplesPrintConfig, ReadSamplesPrintConfig);
  RegisterConfigFile("cf8", WritePciPrintConfig, ReadPciPrintConfig);
  RegisterConfigFile("cf9", SaveSensorPrintConfig, LoadSensorPrintConfig);
  RegisterConfigFile("c10", SaveSensorRawFileConfig, LoadSensorRawFileConfig);
  RegisterConfigFile("c11", SaveDistressConfig, LoadDistressConfig);
  RegisterConfigFile("c12", WriteSensorWindowConfig, ReadSensorWindowConfig);
  RegisterConfigFile("c13", SaveSignsConfig, LoadSignsConfig);
  RegisterConfigFile("c14", WritePrintConfigMap, ReadPrintConfigMap);
  RegisterConfigFile("c15", SaveFunctionKeyPrintConfig, LoadFunctionKeyPrintConfig);
  RegisterConfigFile("c16", WriteNoIriPrintConfig, ReadNoIriPrintConfig);
  // These two kinds work one way, so the other side is null: marked signs are only written, and an
  // update is only read.
  RegisterConfigFile(kSignChangesKind, SaveMarkedSigns, nullptr);
  RegisterConfigFile(kSignUpdateKind, nullptr, UpdateSigns);
  RegisterConfigFileName("pci", &TableOptions.lastPCITablesFile);
}

}  // namespace kv
