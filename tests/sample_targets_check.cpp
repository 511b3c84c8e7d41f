// Compares the sensor summaries of a saved road-section file of the sample
// survey with what the sample's road was made with (sample_targets.txt).
//   sample_targets_check FILE.sec sample_targets.txt iri|rut ...
// "iri": "IRI L e", "IRI R e" and "HRI e" within 8 % of the targets;
// "rut": "RUT L e", "RUT R e", "RUT C e" within 0.01 in. A record with no sample at all (inside a
// detour: IRI 0, wheel-path rut -99989) is left out, but more than half of
// the records must be compared. Exit 0 when everything holds.
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct Target {
  int record = 0, set = 0;
  double iriL = 0, iriR = 0, hri = 0, rutL = 0, rutR = 0, rutC = 0;
};

std::vector<Target> ReadTargets(const std::string& path) {
  std::vector<Target> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    Target t;
    int start, end, finu;
    double ampL, ampR;
    f >> t.record >> t.set >> start >> end >> finu >> t.iriL >> t.iriR >> t.hri >> ampL >> ampR >> t.rutL >> t.rutR >>
        t.rutC;
    if (f) out.push_back(t);
  }
  return out;
}

int failures = 0;
void Fail(const std::string& text) {
  std::printf("%s\n", text.c_str());
  ++failures;
}

void CheckIri(const std::vector<Target>& targets) {
  int compared = 0;
  double worst = 0;
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    if (r.IriLeft == 0 && r.IriRight == 0) continue;
    ++compared;
    const struct {
      const char* name;
      int32_t got;
      double want;
    } fields[] = {{"IRI L e", r.IriLeft, t.iriL}, {"IRI R e", r.IriRight, t.iriR}, {"HRI e", r.Hri, t.hri}};
    for (const auto& f : fields) {
      worst = std::max(worst, std::fabs(f.got - f.want) / f.want);
      if (std::fabs(f.got - f.want) > 0.08 * f.want)
        Fail(Format("record %d: %s %d, target %.1f", t.record, f.name, f.got, f.want));
    }
  }
  if (compared * 2 <= int(targets.size())) Fail(Format("only %d records have an IRI", compared));
  std::printf("iri: %d of %zu records compared, largest difference %.1f %%\n", compared, targets.size(), worst * 100);
}

void CheckRut(const std::vector<Target>& targets) {
  int compared = 0;
  double worst = 0;
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    if (r.RutLeft == -99989 && r.RutRight == -99989) continue;
    ++compared;
    const struct {
      const char* name;
      int32_t got;
      double want;
    } fields[] = {{"RUT L e", r.RutLeft, t.rutL}, {"RUT R e", r.RutRight, t.rutR}, {"RUT C e", r.RutCenter, t.rutC}};
    for (const auto& f : fields) {
      worst = std::max(worst, std::fabs(f.got / 1000.0 - f.want));
      if (std::fabs(f.got / 1000.0 - f.want) > 0.01)
        Fail(Format("record %d: %s %d, target %.4f in", t.record, f.name, f.got, f.want));
    }
  }
  if (compared * 2 <= int(targets.size())) Fail(Format("only %d records have a rut depth", compared));
  std::printf("rut: %d of %zu records compared, largest difference %.4f in\n", compared, targets.size(), worst);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FILE.sec TARGETS iri|rut ...\n", argv[0]);
    return 2;
  }
  // No screen is needed: a message of the loader goes nowhere.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RoadSectionCount = 0;
  FileDialogPath = argv[1];
  if (LoadRoadSectionFile(0) != 0) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<Target> targets = ReadTargets(argv[2]);
  if (targets.empty() || int(targets.size()) != RoadSectionCount) {
    std::printf("%zu targets for %d records\n", targets.size(), RoadSectionCount);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string what = argv[i];
    if (what == "iri") CheckIri(targets);
    else if (what == "rut") CheckRut(targets);
    else Fail("unknown check " + what);
  }
  return failures == 0 ? 0 : 1;
}
