// The sections without valid roughness of the sample's two sets: in each a
// section that reaches one image into the next road-section record (a
// bridge deck) and a severity section of key 50, and a print configuration
// of the No-IRI list ("SAMPLE.c16").
#include "tools/sample.h"

#include "platform/text.h"
#include "tables/noiri_table.h"

namespace sample {

bool WriteNoIriSections(const std::string& dataFolder) {
  bool ok = true;
  for (int32_t set : {1, 2}) {
    // The set's first record ends at image 1950, where the next starts.
    const kv::NoIriSection sections[] = {{set, 1890, 1950, 1, 60 * 132}, {set, 2150, 2250, 50, 100 * 132}};
    std::string text;
    for (const kv::NoIriSection& s : sections) text += kv::NoIriLine(s) + "\r\n";
    ok = ok && WriteFile(dataFolder + kv::Format("%d/noiri.%03d", set, set), text);
  }
  // A print configuration of the No-IRI list with Set, Start Image, Len
  // and Description marked.
  kv::NoIriMarkedFields = {kv::kNoIriColSet, kv::kNoIriColStart, kv::kNoIriColLen, kv::kNoIriColDescription};
  kv::NoIriMarkedFieldCount = 4;
  ok = ok && WriteFile(dataFolder + "SAMPLE.c16", kv::NoIriPrintConfigText());
  kv::NoIriMarkedFields = {};
  kv::NoIriMarkedFieldCount = 0;
  return ok;
}

}  // namespace sample
