/*
 * Averages the left, right and centre readings of a road section over the channels the user has
 * switched on. The functions taking a record number pick the record through Source and pass it to
 * the matching function for a record, which calls Average with the flags to obey.
 */
#include "roaddb/combined_values.h"

#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/settings.h"

namespace kv {

int32_t& RutInAverage(int channel) {
  RoadDbSettings& s = RoadDbOptions;
  return channel == 0 ? s.combinedRutRutLWPUseAvg
                      : channel == 1 ? s.combinedRutRutRWPUseAvg : s.combinedRutRutCentreUseAvg;
}

int32_t& TextureInAverage(int channel) {
  RoadDbSettings& s = RoadDbOptions;
  return channel == 0 ? s.combinedTextureTextureLWPUseAvg
                      : channel == 1 ? s.combinedTextureTextureRWPUseAvg
                                     : s.combinedTextureTextureCentreUseAvg;
}

namespace {

const RoadSectionRecord& Source(int32_t record, int source) {
  if (source == 1) return StagingRoadSectionRecord;
  // The number is not checked here, so the caller must pass a valid index.
  return RoadSectionTable[size_t(record)];
}

int32_t Average(int32_t& (*chosen)(int), int32_t left, int32_t right, int32_t centre) {
  const int32_t values[3] = {left, right, centre};
  uint32_t sum = 0;  // 32-bit addition that wraps instead of overflowing
  int32_t count = 0;
  for (int i = 0; i < 3; ++i) {
    if (chosen(i) == 1) {
      sum += uint32_t(values[i]);
      ++count;
    }
  }
  if (count == 0) return 0;
  // The sum turns signed again before the division, which drops the fraction. Left 250 and right
  // 301 with the centre left out give 551 / 2 = 275.
  return int32_t(sum) / count;
}

}  // namespace

int32_t CombinedRutOf(const RoadSectionRecord& r) {
  return Average(RutInAverage, r.RutLeft, r.RutRight, r.RutCenter);
}

int32_t CombinedRutStdOf(const RoadSectionRecord& r) {
  // The deviations have no flags of their own; they follow the rut channels.
  return Average(RutInAverage, r.RutStdLeft, r.RutStdRight, r.RutStdCenter);
}

int32_t CombinedTextureOf(const RoadSectionRecord& r) {
  return Average(TextureInAverage, r.TexLeft, r.TexRight, r.TexCenter);
}

int32_t CombinedRutValue(int32_t record, int source) { return CombinedRutOf(Source(record, source)); }

int32_t CombinedRutStdValue(int32_t record, int source) {
  return CombinedRutStdOf(Source(record, source));
}

int32_t CombinedTextureValue(int32_t record, int source) {
  return CombinedTextureOf(Source(record, source));
}

}  // namespace kv
