// The sections without valid roughness (No-IRI sections) that the IRI
// index files leave out. The table is filled and kept by its owner, the
// No-IRI database of tables/ (tables/noiri_table.h: its files, loads and
// window); the raw processing reads it here.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

// The No-IRI table: the sections without valid roughness of the loaded set
// (or of every set after a load of all), in load order; at most 19997.
struct NoIriSection {
  int32_t set = 0;
  int32_t startImage = 0;
  int32_t endImage = 0;
  int32_t key = 0;     // the No-IRI key (its text is NoIriKeyTexts[key - 1])
  int32_t length = 0;  // inches
};
extern std::vector<NoIriSection> NoIriTable;
// 1 when a section of the No-IRI table has the set and holds the image
// (start and end included), else 0.
int IsImageInNoIriSection(int32_t set, int32_t image);

}  // namespace kv
