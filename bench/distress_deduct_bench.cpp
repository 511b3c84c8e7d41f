// The deduct points of the distress analysis: ComputeDistressDeductPoints
// over 32000 road-section records with every distress type named, over
// deduct tables of 50 features with 200 and with 1997 rows, timed beside a
// pass that reads the same densities and writes the same bytes. The counter
// "ratio" is the quotient of the two in the same run; it should stay at most
// 3 and not grow with the table's rows.
#include "distress/analysis.h"
#include "distress/services.h"
#include "roaddb/record.h"
#include "tables/services.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 32000;
constexpr int kDensity[4] = {kv::kGroupDenL, kv::kGroupDenM, kv::kGroupDenH, kv::kGroupDenS};
constexpr int kPoints[4] = {kv::kGroupPntL, kv::kGroupPntM, kv::kGroupPntH, kv::kGroupPntS};

void FillRecords(std::vector<kv::RoadSectionRecord>& records) {
  uint32_t seed = 99;
  records.assign(size_t(kRecords), kv::RoadSectionRecord{});
  for (kv::RoadSectionRecord& r : records)
    for (auto& block : r.DistressGroups)
      for (int s = 0; s < 4; ++s) {
        seed = seed * 1103515245u + 12345u;
        block[size_t(kDensity[s])] = uint8_t((seed >> 8) % 101);
      }
}

// 50 features, rows of rising density from 0 to 100 each.
void DistressDeductBenchFillTable(int rows) {
  kv::PciDeductTable.clear();
  for (int i = 0; i < rows; ++i) {
    const int f = i * 50 / rows;
    const int first = f * rows / 50;
    const int last = (f + 1) * rows / 50 - 1;
    const float d = last > first ? 100.0f * float(i - first) / float(last - first) : 0.0f;
    kv::PciDeductTable.push_back({f, d, d * 0.4f, d * 0.6f, d * 0.8f, d});
  }
}

void BM_DeductPoints(benchmark::State& state) {
  for (int t = 0; t < kv::kDistressTypes; ++t) kv::DistressTypeNames[size_t(t)] = "Type " + std::to_string(t);
  DistressDeductBenchFillTable(int(state.range(0)));
  std::vector<kv::RoadSectionRecord> records;
  FillRecords(records);
  double computed = 0.0, copied = 0.0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    // As the analysis does: the rows indexed once, then every record.
    const kv::PciDeductIndex index = kv::IndexPciDeductRows(kv::PciDeductTable);
    for (kv::RoadSectionRecord& r : records) kv::ComputeDistressDeductPoints(r, index);
    benchmark::ClobberMemory();
    auto b = std::chrono::steady_clock::now();
    // The same densities read and the same bytes written.
    for (kv::RoadSectionRecord& r : records)
      for (int t = 0; t < kv::kDistressTypes; ++t) {
        if (kv::DistressTypeNames[size_t(t)].empty()) continue;
        auto& block = r.DistressGroups[size_t(t)];
        for (int s = 0; s < 4; ++s) block[size_t(kPoints[s])] = uint8_t(block[size_t(kDensity[s])] ^ 1);
      }
    benchmark::ClobberMemory();
    auto c = std::chrono::steady_clock::now();
    computed += std::chrono::duration<double>(b - a).count();
    copied += std::chrono::duration<double>(c - b).count();
  }
  state.counters["ratio"] = copied > 0.0 ? computed / copied : 0.0;
  state.counters["rows"] = double(kv::PciDeductTable.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
  kv::PciDeductTable.clear();
}
BENCHMARK(BM_DeductPoints)->Arg(200)->Arg(1997)->Unit(benchmark::kMillisecond);

}  // namespace
