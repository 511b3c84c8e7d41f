// The load-and-save benchmarks of the table files: a load plus a save timed
// beside streaming the same file's bytes in and out through a reused buffer.
// The counter "ratio" is the quotient of the two in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kvbench {

// Copies a file's bytes once.
inline void StreamBytes(const std::string& from, const std::string& to, std::vector<char>& buffer) {
  FILE* in = std::fopen(from.c_str(), "rb");
  FILE* out = std::fopen(to.c_str(), "wb");
  if (!in || !out) std::abort();
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    if (std::fwrite(buffer.data(), 1, n, out) != n) std::abort();
  std::fclose(in);
  if (std::fclose(out) != 0) std::abort();
}

// Runs loadAndSave() (which returns the records loaded) for each iteration,
// then streams `source` to `copied` ten times, and sets the counters
// "records", "MB", "stream_ms" and "ratio".
template <class LoadAndSave>
void MeasureLoadSave(benchmark::State& state, const std::string& source, const std::string& copied,
                     LoadAndSave loadAndSave) {
  std::vector<char> buffer(size_t(1) << 20);
  double work = 0.0;
  int64_t runs = 0;
  int32_t records = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    records = loadAndSave();
    work += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  constexpr int kStreams = 10;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kStreams; ++i) StreamBytes(source, copied, buffer);
  const double stream = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kStreams;
  state.counters["records"] = records;
  state.counters["MB"] = double(std::filesystem::file_size(source)) / 1e6;
  state.counters["stream_ms"] = stream * 1e3;
  state.counters["ratio"] = (work / double(std::max<int64_t>(runs, 1))) / stream;
}

}  // namespace kvbench
