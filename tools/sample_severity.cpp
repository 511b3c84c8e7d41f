// What the severity analysis of the sample survey reads: the per-set index
// files of roughness and rutting, computed from the sample's raw files by
// the program's own processing, simple texture and faulting index files
// holding the values of sample_targets.txt, the analysis' settings in the
// options file (IRI left wheel path, ranges, update-records), the window
// configuration "SAMPLE.c12" and the batch configuration "IRISEV.cf1".
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "reports/services.h"
#include "reports/settings.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace sample {

namespace {

struct Target {
  int set = 0, start = 0, end = 0;
  double tex[3]{};
  int joints = 0;
  double faultRwp = 0;
};

std::vector<Target> ReadTargets(const std::string& path) {
  std::vector<Target> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Target t;
    int record = 0, finu = 0;
    double skip = 0;
    f >> record >> t.set >> t.start >> t.end >> finu;
    for (int i = 0; i < 8; ++i) f >> skip;  // IRI, HRI, amplitudes, ruts
    f >> t.tex[0] >> t.tex[1] >> t.tex[2] >> t.joints >> t.faultRwp;
    if (f) out.push_back(t);
  }
  return out;
}

bool WriteIndex(int set, const char* base, const std::vector<std::pair<int32_t, float>>& samples) {
  std::string bytes(samples.size() * 8, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  for (size_t i = 0; i < samples.size(); ++i) {
    kv::le::PutI32(p, i * 8, samples[i].first);
    kv::le::PutF32(p, i * 8 + 4, samples[i].second);
  }
  return WriteFile(kv::IndexFilePath(set, base), bytes);
}

// Texture: one sample an image of every record with the record's target;
// faulting: the record's joints spread evenly over it, each with its fault.
bool WriteTextureAndFaulting(const std::vector<Target>& targets, int set) {
  std::vector<Target> own;
  for (const Target& t : targets)
    if (t.set == set) own.push_back(t);
  std::sort(own.begin(), own.end(), [](const Target& a, const Target& b) { return a.start < b.start; });
  static constexpr const char* kTexture[3] = {"texlwp", "texrwp", "texcen"};
  for (int k = 0; k < 3; ++k) {
    std::vector<std::pair<int32_t, float>> samples;
    for (const Target& t : own)
      for (int image = t.start; image < t.end; ++image) samples.push_back({image, float(t.tex[k])});
    if (!WriteIndex(set, kTexture[k], samples)) return false;
  }
  std::vector<std::pair<int32_t, float>> faults;
  for (const Target& t : own)
    for (int j = 0; j < t.joints; ++j)
      faults.push_back({t.start + int32_t(int64_t(t.end - t.start) * (2 * j + 1) / (2 * t.joints)), float(t.faultRwp)});
  return WriteIndex(set, "faulting", faults);
}

bool WriteSeveritySettings(const std::string& programFolder, const std::string& dataFolder) {
  if (kv::LoadOptions(programFolder + "option32.dat", 1) != 0) return false;
  kv::ReportSettings& o = kv::ReportOptions;
  o.severityAnalysisIRILWP = 1;
  o.severityAnalysisUpdateDB = 1;
  o.severityAnalysisIntervalAverage = 5;
  o.sensorSeverityWindowRect = {600, 300, 40, 40};
  kv::SeverityRanges.iri = {0, 95, 95, 170, 170, 999};
  kv::SeverityRanges.rut = {0, 0.25, 0.25, 0.5, 0.5, 9};
  kv::SeverityRanges.texture = {0, 0.05, 0.05, 0.1, 0.1, 9};
  kv::SeverityRanges.faulting = {0, 0.1, 0.1, 0.25, 0.25, 9};
  // The window sorts by "Low" when the configuration is loaded.
  kv::SeverityMarkedColumns.fill(0);
  kv::SeverityMarkedColumns[0] = 6;
  kv::SeverityMarkedColumnCount = 1;
  kv::WriteSensorWindowConfig(dataFolder + "SAMPLE.c12");
  kv::RoadDbOptions.lastSensorConfigurationFile = "SAMPLE.c12";
  kv::SeverityMarkedColumnCount = 0;
  kv::SeverityMarkedColumns.fill(0);
  // The batch's IRI configuration is an options file with the same settings.
  return kv::SaveOptions(dataFolder + "IRISEV.cf1") == 0 && kv::SaveOptions("") == 0;
}

}  // namespace

bool WriteSeverityData(const std::string& programFolder, const std::string& dataFolder) {
  if (!WriteSeveritySettings(programFolder, dataFolder)) return false;
  if (!StartSampleProcessing(dataFolder)) return false;
  const std::vector<Target> targets = ReadTargets(programFolder + "sample_targets.txt");
  bool ok = !targets.empty();
  for (int set = 1; set <= 2 && ok; ++set) {
    kv::LoadSetVanOptions(set);
    kv::LoadDetours(set);
    kv::ListRawSensorFiles(set);
    if (kv::RawFileNumberList.count > 0) kv::IndexStartRawFile = kv::RawFileNumberList.numbers[0];
    for (int i = 0; i < kv::RawFileNumberList.count; ++i) {
      const int32_t n = kv::RawFileNumberList.numbers[size_t(i)];
      for (auto* process : {kv::ProcessIriLwp, kv::ProcessIriRwp, kv::ProcessHri, kv::ProcessRutLwp,
                            kv::ProcessRutRwp, kv::ProcessRutCenter})
        ok = ok && process(set, n) == 0;
    }
    ok = ok && WriteTextureAndFaulting(targets, set);
  }
  EndSampleProcessing();
  return ok;
}

bool StartSampleProcessing(const std::string& dataFolder) {
  kv::DataPath = kv::SetPath = dataFolder;
  kv::RestoreStandardRawFileFormat();
  kv::RoadSectionCount = 0;
  kv::FileDialogPath = dataFolder + "SAMPLE.sec";
  if (kv::LoadRoadSectionFile(0) != 0) return false;
  kv::QuietSetLoad = 1;
  return true;
}

void EndSampleProcessing() {
  kv::QuietSetLoad = 0;
  kv::IndexStartRawFile = 0;
  kv::RestoreStandardRawFileFormat();
  kv::SetVanOptions = kv::SetVanOptionValues{};
  kv::DetourCount = 0;
  kv::RoadSectionCount = 0;
}

}  // namespace sample
