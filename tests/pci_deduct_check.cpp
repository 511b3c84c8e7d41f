// Compares the deduct points of two saved road-section files of the sample
// survey with the sample's deduct-point tables:
//   pci_deduct_check WITH.sec WITHOUT.sec DATA_FOLDER
// - WITH.sec, analysed while the deduct window was open: every named type
//   and severity holds the points the table gives for its density, and some
//   record has points above 0;
// - WITHOUT.sec, analysed after the window closed: every point is 0, the
//   densities are those of WITH.sec.
// Exit 0 when everything holds.
#include "distress/analysis.h"
#include "distress/services.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "tables/pci_table.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kv;

namespace {

const int kDensityByte[4] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};
const int kPointsByte[4] = {kGroupPntL, kGroupPntM, kGroupPntH, kGroupPntS};

bool LoadRecords(const char* path, std::vector<RoadSectionRecord>& out) {
  RoadSectionCount = 0;
  FileDialogPath = path;
  if (LoadRoadSectionFile(0) != 0 || RoadSectionCount == 0) return false;
  out.assign(RoadSectionTable.begin(), RoadSectionTable.begin() + RoadSectionCount);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s WITH.sec WITHOUT.sec DATA_FOLDER\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string data = argv[3];
  DataPath = SetPath = data;
  LoadDistressConfig(data + "SAMPLE.c11");
  LoadPciTablesFile(0, data + "SAMPLE.pci");
  if (DistressConfigLoaded != 1 || PciDeductTable.size() < 2) {
    std::printf("cannot read the sample's configuration or deduct tables\n");
    return 1;
  }
  std::vector<RoadSectionRecord> with, without;
  if (!LoadRecords(argv[1], with) || !LoadRecords(argv[2], without) || with.size() != without.size()) {
    std::printf("cannot read %s and %s\n", argv[1], argv[2]);
    return 1;
  }
  int failures = 0, positive = 0;
  for (size_t i = 0; i < with.size(); ++i) {
    for (int t = 0; t < kDistressTypes; ++t) {
      if (DistressTypeNames[size_t(t)].empty()) continue;
      const auto& a = with[i].DistressGroups[size_t(t)];
      const auto& b = without[i].DistressGroups[size_t(t)];
      for (int s = 0; s < 4; ++s) {
        const double p = std::trunc(InterpolateDeductPoints(a[size_t(kDensityByte[s])], t, s));
        const int want = p > 255 ? 255 : p < 0 ? 0 : int(p);
        const int got = a[size_t(kPointsByte[s])];
        if (got > 0) ++positive;
        if (got != want) {
          std::printf("record %zu type %d severity %d: %d points, the table gives %d\n", i + 1, t, s, got, want);
          ++failures;
        }
        if (b[size_t(kPointsByte[s])] != 0 || b[size_t(kDensityByte[s])] != a[size_t(kDensityByte[s])]) {
          std::printf("record %zu type %d severity %d: %d points after the window closed\n", i + 1, t, s,
                      b[size_t(kPointsByte[s])]);
          ++failures;
        }
      }
    }
  }
  if (positive == 0) {
    std::printf("no record got deduct points\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
