// Compares the sensor summaries of a saved road-section file of the sample
// survey with what the sample's road was made with (sample_targets.txt).
//   sample_targets_check FILE.sec sample_targets.txt [before=SAMPLE.sec] iri|rut|texture|gyro|psi|rn ...
// "iri": "IRI L e", "IRI R e" and "HRI e" within 8 % of the targets;
// "rut": "RUT L e", "RUT R e", "RUT C e" within 0.01 in;
// "texture": on asphalt "TEX L e", "TEX R e", "TEX C e" within 3 % of the
//   pattern's texture, on concrete "FAU num" the joints (one more or less:
//   a joint on a record's end image counts for both records) and "FAU A e"
//   their mean fault spread over the slabs the record's length holds (within
//   5 %);
// "gyro": "Heading" within 1 degree (the heading table's bearings run 5
//   frames behind the track, which weaves), "Grade" within 0.05 %,
//   "Cross-slope" within 0.02 degrees of the means over the record's frames;
// "psi": "PSI LWP", "PSI RWP" computed (no longer the values of the database
//   given by before=), inside the scale, and "PSI AVG" their mean;
// "rn": "RNL", "RNR", "RNA" computed (changed from before=), between 0 and
//   5, "RNA" between the two, and lower on the rougher record of every pair
//   whose IRI targets differ by more than 40 in/mi (a record whose
//   stretches differ much in roughness can be nearer than that).
// A record with no sample at all (inside a detour: IRI 0, wheel-path rut
// -99989) is left out, but more than half of the records must be compared.
// Exit 0 when everything holds.
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct Target {
  int record = 0, set = 0;
  double iriL = 0, iriR = 0, hri = 0, rutL = 0, rutR = 0, rutC = 0;
  double texL = 0, texR = 0, texC = 0;
  int joints = 0;
  double faultR = 0, faultL = 0, heading = 0, grade = 0, roll = 0;
};

std::vector<Target> SampleTargetsCheckReadTargets(const std::string& path) {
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
        t.rutC >> t.texL >> t.texR >> t.texC >> t.joints >> t.faultR >> t.faultL >> t.heading >> t.grade >> t.roll;
    if (f) out.push_back(t);
  }
  return out;
}

int sample_targets_check_failures = 0;
void Fail(const std::string& text) {
  std::printf("%s\n", text.c_str());
  ++sample_targets_check_failures;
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

void CheckTexture(const std::vector<Target>& targets) {
  int asphalt = 0, concrete = 0;
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    if (r.TexLeft == 0 && r.TexRight == 0) continue;  // no texture sample: inside a detour
    if (t.joints == 0) {
      ++asphalt;
      const struct {
        const char* name;
        int32_t got;
        double want;
      } fields[] = {{"TEX L e", r.TexLeft, t.texL}, {"TEX R e", r.TexRight, t.texR}, {"TEX C e", r.TexCenter, t.texC}};
      for (const auto& f : fields)
        if (std::fabs(f.got / 1000.0 - f.want) > 0.03 * f.want)
          Fail(Format("record %d: %s %d, target %.5f in", t.record, f.name, f.got, f.want));
      // A joint on the image a concrete record ends and this one starts at
      // counts for both (the summary takes both ends of a record).
      if (r.FaultCount > 1) Fail(Format("record %d: %u faults on asphalt", t.record, r.FaultCount));
      continue;
    }
    ++concrete;
    // The targets count the joints up to End-Image; the summary takes the
    // record's end image as well, where the next record's first joint may lie.
    if (std::abs(int(r.FaultCount) - t.joints) > 1)
      Fail(Format("record %d: FAU num %u, %d joints", t.record, r.FaultCount, t.joints));
    // The mean over the joints that the record's length holds at its slab length.
    const double slab = r.Slab > 1 ? r.Slab : 20.0;
    const double expected = std::max(double(r.Svy) / 12.0 / slab, double(t.joints));
    const double want = t.faultR * t.joints / expected;
    if (std::fabs(r.FaultAvg / 1000.0 - want) > 0.05 * want)
      Fail(Format("record %d: FAU A e %d, target %.4f in", t.record, r.FaultAvg, want));
  }
  if ((asphalt + concrete) * 2 <= int(targets.size()) || asphalt == 0 || concrete == 0)
    Fail(Format("only %d asphalt and %d concrete records have a texture", asphalt, concrete));
  std::printf("texture: %d asphalt and %d concrete records compared\n", asphalt, concrete);
}

void CheckGyro(const std::vector<Target>& targets) {
  int compared = 0;
  double worst[3] = {0, 0, 0};
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    if (r.Heading == 0 && r.Grade == 0 && r.CrossSlope == 0) continue;
    ++compared;
    const struct {
      const char* name;
      double got, want, within;
    } fields[] = {{"Heading", r.Heading, t.heading, 1.0}, {"Grade", r.Grade, t.grade, 0.05},
                  {"Cross-slope", r.CrossSlope, t.roll, 0.02}};
    for (size_t i = 0; i < 3; ++i) {
      const auto& f = fields[i];
      worst[i] = std::max(worst[i], std::fabs(f.got - f.want));
      if (std::fabs(f.got - f.want) > f.within)
        Fail(Format("record %d: %s %.4f, target %.4f", t.record, f.name, f.got, f.want));
    }
  }
  if (compared * 2 <= int(targets.size())) Fail(Format("only %d records have a gyro summary", compared));
  std::printf("gyro: %d records compared, largest differences %.3f deg, %.4f %%, %.4f deg\n", compared, worst[0],
              worst[1], worst[2]);
}

// The records of the database given by before=, as the sample has them.
std::vector<RoadSectionRecord> Before;

void CheckPsi(const std::vector<Target>& targets) {
  int compared = 0;
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    const RoadSectionRecord& b = Before[size_t(t.record)];
    if (r.PsiLwp == 0 && r.PsiRwp == 0) continue;  // no RQI sample
    ++compared;
    if (r.PsiLwp == b.PsiLwp || r.PsiRwp == b.PsiRwp)
      Fail(Format("record %d: PSI LWP %.3f, PSI RWP %.3f as before", t.record, r.PsiLwp, r.PsiRwp));
    for (float v : {r.PsiLwp, r.PsiRwp})
      if (!(v > 0 && v < 200)) Fail(Format("record %d: PSI %.3f outside the scale", t.record, v));
    if (std::fabs(r.PsiAvg - (r.PsiLwp + r.PsiRwp) / 2) > 1e-3)
      Fail(Format("record %d: PSI AVG %.3f of %.3f and %.3f", t.record, r.PsiAvg, r.PsiLwp, r.PsiRwp));
  }
  if (compared * 2 <= int(targets.size())) Fail(Format("only %d records have an RQI", compared));
  std::printf("psi: %d records compared\n", compared);
}

void CheckRn(const std::vector<Target>& targets) {
  std::vector<const Target*> done;
  for (const Target& t : targets) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(t.record)];
    const RoadSectionRecord& b = Before[size_t(t.record)];
    const float l = r.RideValues[0], rr = r.RideValues[1], a = r.RideValues[2];
    if (l == b.RideValues[0] || rr == b.RideValues[1] || a == b.RideValues[2]) {
      Fail(Format("record %d: RNL %.3f RNR %.3f RNA %.3f as before", t.record, l, rr, a));
      continue;
    }
    for (float v : {l, rr, a})
      if (!(v > 0 && v <= 5)) Fail(Format("record %d: RN %.3f outside 0..5", t.record, v));
    if (a < std::min(l, rr) - 0.3f || a > std::max(l, rr) + 0.3f)
      Fail(Format("record %d: RNA %.3f not between RNL %.3f and RNR %.3f", t.record, a, l, rr));
    done.push_back(&t);
  }
  int pairs = 0;
  for (const Target* x : done)
    for (const Target* y : done) {
      if (x->hri - y->hri <= 40) continue;  // x the rougher
      ++pairs;
      const float rx = RoadSectionTable[size_t(x->record)].RideValues[2];
      const float ry = RoadSectionTable[size_t(y->record)].RideValues[2];
      if (!(rx < ry))
        Fail(Format("record %d (IRI %.0f) RNA %.3f not below record %d (IRI %.0f) RNA %.3f", x->record, x->hri, rx,
                    y->record, y->hri, ry));
    }
  if (int(done.size()) * 2 <= int(targets.size()) || pairs == 0)
    Fail(Format("only %zu records have Ride Numbers", done.size()));
  std::printf("rn: %zu records compared, %d pairs ordered\n", done.size(), pairs);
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
  int first = 3;
  if (std::string(argv[3]).rfind("before=", 0) == 0) {
    const int32_t count = RoadSectionCount;
    std::vector<RoadSectionRecord> saved(RoadSectionTable.begin(), RoadSectionTable.begin() + count);
    RoadSectionCount = 0;
    FileDialogPath = std::string(argv[3]).substr(7);
    if (LoadRoadSectionFile(0) != 0 || RoadSectionCount != count) {
      std::printf("cannot read %s with %d records\n", FileDialogPath.c_str(), count);
      return 1;
    }
    Before.assign(RoadSectionTable.begin(), RoadSectionTable.begin() + count);
    std::copy(saved.begin(), saved.end(), RoadSectionTable.begin());
    RoadSectionCount = count;
    first = 4;
  }
  const std::vector<Target> targets = SampleTargetsCheckReadTargets(argv[2]);
  // Every record of the sets the targets describe has its target (the
  // sample's set 5, of the GPS gap fixing, has none).
  std::set<int> targetSets;
  for (const Target& t : targets) targetSets.insert(t.set);
  int covered = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i)
    if (targetSets.count(RoadSectionTable[size_t(i)].Set) > 0) ++covered;
  bool inRange = true;
  for (const Target& t : targets) inRange = inRange && t.record >= 0 && t.record < RoadSectionCount;
  if (targets.empty() || int(targets.size()) != covered || !inRange) {
    std::printf("%zu targets for %d records of their sets\n", targets.size(), covered);
    return 1;
  }
  for (int i = first; i < argc; ++i) {
    const std::string what = argv[i];
    if (what == "iri") CheckIri(targets);
    else if (what == "rut") CheckRut(targets);
    else if (what == "texture") CheckTexture(targets);
    else if (what == "gyro") CheckGyro(targets);
    else if ((what == "psi" || what == "rn") && Before.empty()) Fail(what + " needs before=");
    else if (what == "psi") CheckPsi(targets);
    else if (what == "rn") CheckRn(targets);
    else Fail("unknown check " + what);
  }
  return sample_targets_check_failures == 0 ? 0 : 1;
}
