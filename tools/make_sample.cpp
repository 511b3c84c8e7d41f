// Writes the bundled sample survey into a folder: the program folder that
// korvane starts in, with its data folder and survey sets. The output
// depends on nothing but this program, so every run gives the same bytes.
#include "tools/sample.h"

#include "app/hooks.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace sample {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace sample

namespace {
bool MakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }
}  // namespace

int main(int argc, char** argv) {
  kv::IgnoreFileSizeSignal();
  kv::InstallProgramHooks();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  if (!root.empty() && root.back() != '/') root += '/';
  // Said before the work starts: the pictures and raw files take a while.
  std::printf("Writing the sample survey into %s (about 550 MB of pictures and sensor files; "
              "10 to 30 seconds, by the machine)\n", root.c_str());
  std::fflush(stdout);
  const std::string data = root + "DATA/";
  bool ok = MakeDir(root) && MakeDir(data) && MakeDir(data + "1/") && MakeDir(data + "2/");
  ok = ok && sample::WriteFile(root + "README.txt",
                               "Sample survey for Korvane.\r\n"
                               "This folder is the program folder; DATA holds the road-section\r\n"
                               "database and the survey sets 1 and 2.\r\n");
  ok = ok && sample::WriteRoadSections(data);
  // The names of the counties of the sample's districts.
  ok = ok && sample::WriteFile(data + "counties.txt", "12 Alder\r\n13 Birchfield\r\n31 Cedar_Hollow\r\n");
  ok = ok && sample::WriteSetData(data);
  ok = ok && sample::WriteWheelPathContainers(data);
  ok = ok && sample::WriteFunctionKeys(data);
  ok = ok && sample::WriteCrackStrips(data);
  ok = ok && sample::WriteCrackClasses(data);
  ok = ok && sample::WriteDistress(data);
  ok = ok && sample::WriteSamples(data);
  ok = ok && sample::WriteLaneMarksAndTraces(data);
  ok = ok && sample::WriteSigns(data);
  ok = ok && sample::WriteSignButtonPictures(data);
  ok = ok && sample::WriteSignChangesAndCodes(data);
  ok = ok && sample::WriteNoIriSections(data);
  ok = ok && sample::WriteMainConfig(root, data);
  ok = ok && sample::WriteOptions(root, data);
  ok = ok && sample::WriteVanFiles(root, data);
  ok = ok && sample::WriteDayLog(root, data);
  ok = ok && sample::WriteSeverityData(root, data);
  ok = ok && sample::WriteRqiData(data);
  ok = ok && sample::WriteSensorReportConfig(data);
  ok = ok && sample::WriteRatingModels(data);
  ok = ok && sample::WriteTransverseProfiles(data);
  ok = ok && sample::WriteShapeFiles(data);
  ok = ok && sample::WriteViews3D(data);
  ok = ok && sample::WriteGraphTexts(data);
  ok = ok && sample::WriteLaserData(data);
  ok = ok && sample::WriteCertificationSurvey(data);
  ok = ok && sample::WriteGpsPointsAndCurvatureReports(data);
  ok = ok && sample::WriteMapPrintConfig(data);
  ok = ok && sample::WriteGpsGapSet(data);
  if (!ok) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", root.c_str());
    return 1;
  }
  return 0;
}
