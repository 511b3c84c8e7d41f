// The main configuration file of the sample survey: the per-set folders of
// sets 1 and 2, all in the data folder beside it. The folders are written
// relative to the program folder, so the file is the same wherever the
// sample is written.
#include "tools/sample.h"

#include <string>

namespace sample {

bool WriteMainConfig(const std::string& programFolder, const std::string&) {
  static const char* const kImageLogSections[] = {
      "[IMAGELOG_ROADWAY]",      "[IMAGELOG_RIGHT_SHOULDER]", "[IMAGELOG_SURFACE]",     "[IMAGELOG_SURFACE_3D]",
      "[IMAGELOG_LEFT_SHOULDER]", "[IMAGELOG_ROADWAY_BACK]",  "[IMAGELOG_ROADWAY_360]",
  };
  std::string text;
  auto line = [&text](const std::string& s) { text += s + "\r\n"; };
  line("; Where the data of each survey set lives (Options, Data/Image Path).");
  line("[Application]");
  line("Project=SAMPLE");
  line("[SENSOR_DATA]");
  line("001=DATA\\");
  line("002=DATA\\");
  line("004=DATA\\");  // the certification runs
  for (const char* section : kImageLogSections) {
    line(section);
    line("001=DATA\\");
    line("002=DATA\\");
  }
  line("[DATA_ROAD]");
  return WriteFile(programFolder + "TARVEN32.INI", text);
}

}  // namespace sample
