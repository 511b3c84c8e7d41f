// Compares the distress blocks of a saved road-section file of the sample
// survey, after "Update DB Distress" over all records, with the sample's
// rated features:
//   distress_analysis_check FILE.sec DATA_FOLDER
// - every extent of a type and severity without a feature touching the
//   record's range is 0, and every counted type's extent is the number of
//   its features there;
// - a type of each measure kind has an extent in some record;
// - a type that reads the sensor shares has them as densities;
// - some record's length density is above 100 percent, stored as 100;
// - "PCI" is 100, "Num Sam" and "Leng Sam" are 0.
// Exit 0 when everything holds.
#include "distress/services.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

using namespace kv;

namespace {

int failures = 0;
void DistressAnalysisCheckFail(const std::string& text) {
  std::printf("%s\n", text.c_str());
  ++failures;
}

int32_t& Extent(RoadSectionRecord& r, int t, int s) {
  switch (s) {
    case 0: return r.ExtL[size_t(t)];
    case 1: return r.ExtM[size_t(t)];
    case 2: return r.ExtH[size_t(t)];
    default: return r.ExtS[size_t(t)];
  }
}
const int kDensity[4] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};

int TypeNamed(const std::string& name) {
  for (int t = 0; t < kDistressTypes; ++t)
    if (DistressTypeNames[size_t(t)] == name) return t;
  DistressAnalysisCheckFail("no type " + name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE.sec DATA_FOLDER\n", argv[0]);
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string data = argv[2];
  DataPath = SetPath = data;
  LoadDistressConfig(data + "SAMPLE.c11");
  if (DistressConfigLoaded != 1) {
    std::printf("cannot read %sSAMPLE.c11\n", data.c_str());
    return 1;
  }
  // The rated features of both sets.
  std::vector<DistressRecord> features;
  for (int32_t set = 1; set <= 2; ++set) {
    DistressCount = 0;
    LoadDistressFile(0, DistressFilePath(set), kDistressLoadAll);
    if (DbErrorLevel != 0 || DistressCount == 0) {
      std::printf("cannot read %s\n", DistressFilePath(set).c_str());
      return 1;
    }
    for (int32_t i = 0; i < DistressCount; ++i) features.push_back(DistressTable[size_t(i)]);
  }
  RoadSectionCount = 0;
  FileDialogPath = argv[1];
  if (LoadRoadSectionFile(0) != 0 || RoadSectionCount == 0) {
    std::printf("cannot read %s\n", argv[1]);
    return 1;
  }

  const int rough = TypeNamed("Rough");
  const int longCrack = TypeNamed("Long Crack");
  // One type of each measure kind: area, by length, by width, length or width, counted.
  const int kinds[] = {TypeNamed("Alligator"), longCrack, TypeNamed("Trans Crack"), TypeNamed("Bleeding"),
                       TypeNamed("Pothole")};
  bool kindSeen[5] = {};
  bool over100 = false;
  int32_t previousEnd = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    const std::string where = Format("record %d: ", i + 1);
    if (r.Set == 0) continue;
    const int32_t first = r.StartImage == previousEnd ? r.StartImage + 1 : r.StartImage;
    const int32_t last = r.EndImage;
    previousEnd = r.EndImage;
    for (int t = 0; t < kDistressTypes; ++t) {
      for (int s = 0; s < 4; ++s) {
        int32_t touching = 0;
        for (const DistressRecord& d : features) {
          const int32_t a = d.StartImDis != 0 ? d.StartImDis : d.StartImage;
          const int32_t b = d.StartImDis != 0 ? d.EndImDis : d.EndImage;
          if (d.Set == r.Set && d.Type == t && d.Severity == s && a <= last && b >= first) ++touching;
        }
        const int32_t e = Extent(r, t, s);
        if (touching == 0 && e != 0) DistressAnalysisCheckFail(where + Format("type %d severity %d: extent %d without a feature", t, s, e));
        if (DistressMeasureKind(t) == 2 && e != touching)
          DistressAnalysisCheckFail(where + Format("type %d severity %d: count %d of %d features", t, s, e, touching));
        for (int k = 0; k < 5; ++k)
          if (t == kinds[k] && e > 0) kindSeen[k] = true;
      }
    }
    const auto& block = r.DistressGroups[size_t(rough)];
    const int32_t shares[4] = {r.IriLow / 100, r.IriMed / 100, r.IriHigh / 100, 0};
    for (int s = 0; s < 4; ++s)
      if (block[size_t(kDensity[s])] != shares[s])
        DistressAnalysisCheckFail(where + Format("Rough density %d of severity %d, share %d", block[size_t(kDensity[s])], s, shares[s]));
    const auto& cracks = r.DistressGroups[size_t(longCrack)];
    if (r.ExtL[size_t(longCrack)] > r.Svy && r.Svy > 0) {
      over100 = true;
      if (cracks[kGroupDenL] != 100) DistressAnalysisCheckFail(where + Format("long cracks above 100 %% stored as %d", cracks[kGroupDenL]));
    }
    if (r.Pci != 100.0f) DistressAnalysisCheckFail(where + Format("PCI %.2f", double(r.Pci)));
    if (r.NumSam != 0 || r.LengSam != 0) DistressAnalysisCheckFail(where + Format("samples %d, length %d", r.NumSam, r.LengSam));
  }
  for (int k = 0; k < 5; ++k)
    if (!kindSeen[k]) DistressAnalysisCheckFail("no extent of " + DistressTypeNames[size_t(kinds[k])]);
  if (!over100) DistressAnalysisCheckFail("no record with long cracks longer than itself");
  // The blocks found, to read a failure by.
  if (failures != 0 || qEnvironmentVariableIsSet("KV_LIST_BLOCKS"))
    for (int32_t i = 0; i < RoadSectionCount; ++i) {
      RoadSectionRecord& r = RoadSectionTable[size_t(i)];
      std::printf("record %d set %d images %d-%d Svy %d:", i + 1, r.Set, r.StartImage, r.EndImage, r.Svy);
      for (int t = 0; t < kDistressTypes; ++t)
        for (int s = 0; s < 4; ++s) {
          const auto& b = r.DistressGroups[size_t(t)];
          if (Extent(r, t, s) != 0 || b[size_t(kDensity[s])] != 0)
            std::printf(" %s/%d ext %d den %d pnt %d", DistressTypeNames[size_t(t)].c_str(), s, Extent(r, t, s),
                        b[size_t(kDensity[s])], b[size_t(kDensity[s] + 1)]);
        }
      std::printf("\n");
    }
  if (failures == 0) std::printf("ok: the distress blocks of %d records\n", RoadSectionCount);
  return failures == 0 ? 0 : 1;
}
