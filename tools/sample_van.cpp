// The van's own files of the sample: the raw-file layout of the sample's
// van saved as a sensor raw-file configuration, the van program's
// configuration "Dunmark.cfg" on drive C (and in each set folder that has
// none yet), and the crew's remembered top data "van_top.tmp" on drive C.
// Drive C of the sample is its folder "drive_c/".
#include "tools/sample.h"

#include "platform/text.h"
#include "reports/van_program_config.h"

#include <sys/stat.h>

namespace sample {

namespace {

// The values of the positions the program reads; every position has a
// value of its own, so a reader that lost its place shows it.
std::string UsedValue(int p) {
  switch (p) {
    case 3031: return "0";  // LWP laser 0-20
    case 3032: return "2";  // the others 4-20
    case 3033: return "3";
    case 3034: return "4";
    case 3035: return "6";
    case 3037: return "1.0125";
    case 3038: return "1.0250";
    case 3039: return "1.0375";
    case 3040: return "0.9875";
    case 3041: return "0.9750";
    case 3044: return "37";
    case 3045: return "41";
    case 3047: return "0.4532";
    case 3048: return "2048";
    case 3049: return "2051";
    case 3051: return "7";
    case 3053: return "26.4";
    case 3054: return "7.5";
    case 3056: return "12.5";
    case 3057: return "-3.25";
    case 3060: return "5";  // gyro on
    case 3061: return "1";  // wing lasers carried
    default: return {};
  }
}

std::string SampleVanDunmarkConfig() {
  std::string s = "DunmarkOptionStatus\r\n";
  for (int p = 2; p <= kv::kVanProgramConfigTokens; ++p) {
    std::string v = UsedValue(p);
    if (v.empty()) {
      switch (kv::VanProgramConfigKind(p)) {
        case kv::VanTokenKind::Word: v = kv::Format("Item%d", p); break;
        case kv::VanTokenKind::Int: v = kv::Format("%d", 100000 + p); break;
        case kv::VanTokenKind::Real: v = kv::Format("%d.5", 100000 + p); break;
      }
    }
    s += v;
    s += p % 8 == 1 ? "\r\n" : " ";
  }
  return s + "\r\n";
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool WriteVanFiles(const std::string& programFolder, const std::string& dataFolder) {
  const std::string driveC = programFolder + "drive_c/";
  if (::mkdir(driveC.c_str(), 0777) != 0 && !Exists(driveC)) return false;
  // The 56-byte records of the sample's van, described as a user layout.
  bool ok = WriteFile(dataFolder + "VAN56.c10",
                      "sensorawfile 1 56 4 20 PRFT 0 0 PRFT 1 24 PRFT 1 25 PRFT 4 0 PRFT 4 4 PRFT 4 8 PRFT "
                      "2 30 PRFT 2 32 PRFT 2 34 PRFT ");
  const std::string config = SampleVanDunmarkConfig();
  ok = ok && WriteFile(driveC + "Dunmark.cfg", config);
  for (const char* set : {"1/", "2/"})
    if (ok && !Exists(dataFolder + set + "Dunmark.cfg")) ok = WriteFile(dataFolder + set + "Dunmark.cfg", config);
  ok = ok && WriteFile(driveC + "van_top.tmp",
                       "Sample*Survey Riverside*Inn Quenmark 555-0188 J.*Alder M.*Fenn Van*3 12 43410 43687 2140 "
                       "2151 N N \r");
  return ok;
}

}  // namespace sample
