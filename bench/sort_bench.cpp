// The sort of marked road-section records by six keys, over tables of 4000
// to 32000 records, so that its growth with the record count shows (it
// should stay near n log n), and each pass alone on the full table.
#include "shell/settings.h"
#include "platform/script.h"
#include "roaddb/record.h"
#include "roaddb/sort.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Keys that leave long runs for the later passes: district, road, the
// driving direction, the milepoint, the survey date and the comment.
constexpr int kKeys[] = {6, 8, 15, 13, 44, 20};

void FillTable(int32_t count) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int32_t i = 0; i < count; ++i) {
    kv::RoadSectionRecord& r = kv::RoadSectionTable[size_t(i)];
    r = kv::RoadSectionRecord{};
    r.NumID1 = i;
    r.Di = uint8_t(next() % 12);
    kv::SetTextMember(r.Road, (next() % 2 ? "US " : "sr ") + std::to_string(next() % 40));
    r.DD = next() % 2 ? 'I' : 'D';
    r.FDiPost = float(next() % 4000) / 10.0f;
    r.Flags[kv::kCenturyFlag] = 20;
    r.SurveyYear = int8_t(next() % 25);
    r.SurveyMonth = int8_t(1 + next() % 12);
    r.SurveyDay = int8_t(1 + next() % 28);
    kv::SetTextMember(r.Comments, "section " + std::to_string(next() % 500));
  }
  kv::RoadSectionCount = count;
}

void MarkKeys(int keys) {
  kv::MarkedFieldCount = 0;
  for (int k = 0; k < keys; ++k) kv::MarkedFieldList[size_t(kv::MarkedFieldCount++)] = kKeys[k];
}

void SortOnce(int32_t count) {
  kv::CurrentRecord = 0;
  kv::SelectionEndRecord = count - 1;
  kv::script::Push("PRESS 1");  // the sort-field dialog, as it opens
  kv::SortMarkedRecords();
}

void BM_SortSixKeys(benchmark::State& state) {
  kv::script::SetUnattended(true);
  const auto count = int32_t(state.range(0));
  MarkKeys(6);
  for (auto _ : state) {
    state.PauseTiming();
    FillTable(count);
    state.ResumeTiming();
    SortOnce(count);
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortSixKeys)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_SortKeysFullTable(benchmark::State& state) {
  kv::script::SetUnattended(true);
  const int32_t count = kv::RoadSectionCapacity;
  MarkKeys(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    FillTable(count);
    state.ResumeTiming();
    SortOnce(count);
  }
}
BENCHMARK(BM_SortKeysFullTable)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// A table already in order: the common re-sort after an edit.
void BM_ResortSortedTable(benchmark::State& state) {
  kv::script::SetUnattended(true);
  const int32_t count = kv::RoadSectionCapacity;
  MarkKeys(6);
  FillTable(count);
  SortOnce(count);
  for (auto _ : state) SortOnce(count);
}
BENCHMARK(BM_ResortSortedTable)->Unit(benchmark::kMillisecond);

}  // namespace
