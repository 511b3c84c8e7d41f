// Loading and saving a sign inventory file of 9997 full records (the most a
// load takes) beside streaming the same bytes in and out; the counter
// "ratio" is the quotient, the goal at most 20. The load runs over files of
// 2500 to 9997 records too, so that its time per record can be compared
// (it should stay flat).
#include "bench/load_save_ratio.h"
#include "roaddb/record.h"
#include "shell/folders.h"
#include "signs/records.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string SignsFileBenchFolder() {
  static const std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "kvbench-signs-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    return made ? std::string(made) + "/" : std::string();
  }();
  // The files go with the folder at the end of the run.
  static const struct Remover {
    ~Remover() {
      std::error_code ec;
      if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
  } remover;
  return folder;
}

// A road-section table of 400 sections over four sets: the writer looks up
// the section of every sign.
void FillRoadSections() {
  for (int32_t i = 0; i < 400; ++i) {
    kv::RoadSectionRecord& r = kv::RoadSectionTable[size_t(i)];
    r = kv::RoadSectionRecord{};
    r.Set = 1 + i / 100;
    r.StartImage = (i % 100) * 1000;
    r.EndImage = r.StartImage + 999;
    kv::SetTextMember(r.Road, "US " + std::to_string(i % 37));
    r.Di = uint8_t(1 + i % 7);
    r.Co = uint8_t(i % 200);
    r.D = "NSEW"[i % 4];
  }
  kv::RoadSectionCount = 400;
}

void FillSigns(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    kv::SignRecord& r = kv::SignTable[size_t(i)];
    r = kv::SignRecord{};
    r.Number = i % 1000;
    kv::SetTextMember(r.Name, "Speed Limit " + std::to_string(i % 70));
    kv::SetTextMember(r.Code, "R2-1");
    kv::SetTextMember(r.Legend, "SPEED LIMIT " + std::to_string(i % 70) + " NEXT " + std::to_string(i % 9) + " MILES");
    r.FgnColor = uint8_t(i % 8);
    r.Width = 24;
    r.Height = 30;
    r.InstDate = {3, 14, 45};
    r.SurveyDate = {6, 1, 54};
    kv::SetTextMember(r.Comments, "ok");
    r.PostHeight = 84;
    r.EdgeDist = 96;
    r.SignHeight = 60;
    r.Set = 1 + (i % 4);
    r.StartImage = (i * 37) % 100000;
    r.EndImage = r.StartImage + (i % 3) * 20;
    r.RefStart = 10.0f + float(i % 400) * 0.25f;
    r.RefStartOffset = i % 5000;
    r.RefEnd = r.RefStart;
    r.RefEndOffset = r.RefStartOffset + 12;
    r.PostSTart = r.PostEnd = r.RefStart;
    r.LatitudeStart = 0.672 + i * 1e-7;
    r.LongitudeStart = -2.12 + i * 1e-7;
    r.LatitudeEnd = r.LatitudeStart + 1e-6;
    r.LongitudeEnd = r.LongitudeStart + 1e-6;
    r.Altitude = 120.5f;
    kv::SetTextMember(r.MUTCD, "R2-1");
    r.Barcode = 100000 + i;
    r.Cost = 125.0f;
    r.ID = r.Set * 100000 + i + 1;
    r.Image3 = r.StartImage;
    r.Image4 = r.EndImage;
  }
  kv::SignCount = count;
}

std::string SignsFileBenchFileOf(int32_t count) {
  const std::string path = SignsFileBenchFolder() + "signinv" + std::to_string(count) + ".001";
  if (!std::filesystem::exists(path)) {
    FillRoadSections();
    FillSigns(count);
    kv::SaveSignsFile(path, 0, count, 0);
  }
  return path;
}

void BM_LoadSignsFile(benchmark::State& state) {
  const std::string path = SignsFileBenchFileOf(int32_t(state.range(0)));
  for (auto _ : state) {
    kv::SignCount = 0;
    kv::LoadSignsFile(0, path, 0);
    benchmark::DoNotOptimize(kv::SignCount);
  }
  state.counters["records"] = kv::SignCount;
  state.SetItemsProcessed(int64_t(state.iterations()) * kv::SignCount);
  kv::SignCount = 0;
}
BENCHMARK(BM_LoadSignsFile)->Arg(2500)->Arg(5000)->Arg(9997)->Unit(benchmark::kMillisecond);

void BM_LoadSaveSignsFile(benchmark::State& state) {
  const std::string source = SignsFileBenchFileOf(int32_t(state.range(0)));
  FillRoadSections();
  const std::string saved = SignsFileBenchFolder() + "loadsave.001";
  kvbench::MeasureLoadSave(state, source, SignsFileBenchFolder() + "stream.001", [&] {
    kv::SignCount = 0;
    kv::LoadSignsFile(0, source, 0);
    kv::SaveSignsFile(saved, 0, kv::SignCount, 0);
    return kv::SignCount;
  });
  kv::SignCount = 0;
  kv::RoadSectionCount = 0;
}
BENCHMARK(BM_LoadSaveSignsFile)->Arg(9997)->Unit(benchmark::kMillisecond);

}  // namespace
