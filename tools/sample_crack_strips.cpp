// Generated pavement on the first line-scan strips of set 1's first record,
// for the crack detection run to find: two painted lane lines on every one,
// a dark crack bending down the lane, a crack across it with a sealed band,
// a clean strip, and a dark crack beside a brighter line. Each strip gets
// its thumbnail "7t.jpg" to match.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "tools/pavement/synthetic_pavement.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace sample {

namespace {

constexpr int kThumbDivide = 8;  // the thumbnails are an eighth of the strip

pavement::PavementLayout StripLayout(int k) {
  pavement::PavementLayout layout;
  layout.seed = uint32_t(41 + k);
  layout.lines = pavement::LaneEdgeLines(layout.width);
  switch (k) {
    case 0: layout.cracks.push_back({{{1100, -30}, {1500, 1000}, {1350, 2080}}, 9, 55}); break;
    case 1:
      layout.cracks.push_back({{{600, 700}, {2000, 820}, {3500, 760}}, 8, 50});
      layout.sealed.push_back({{{2900, -30}, {2980, 2080}}, 24, 45});
      break;
    case 2: break;  // clean
    default:
      layout.cracks.push_back({{{800, 300}, {3300, 1800}}, 10, 60});
      layout.cracks.push_back({{{2600, -30}, {2850, 2080}}, 6, -45});
      break;
  }
  return layout;
}

pavement::PavementPicture Thumbnail(const pavement::PavementPicture& p) {
  pavement::PavementPicture t;
  t.width = p.width / kThumbDivide;
  t.height = p.height / kThumbDivide;
  t.rgb.resize(size_t(t.width) * size_t(t.height) * 3);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < kThumbDivide; ++dy)
          for (int dx = 0; dx < kThumbDivide; ++dx)
            sum += p.rgb[(size_t(y * kThumbDivide + dy) * size_t(p.width) + size_t(x * kThumbDivide + dx)) * 3 +
                         size_t(c)];
        t.rgb[(size_t(y) * size_t(t.width) + size_t(x)) * 3 + size_t(c)] =
            uint8_t(sum / (kThumbDivide * kThumbDivide));
      }
  return t;
}

}  // namespace

std::vector<std::string> CrackStripStems(const std::string& dataFolder) {
  constexpr int set = 1, kStrips = 4;
  const kv::RoadSectionRecord first = SampleSection(0);
  const std::string setFolder = dataFolder + std::to_string(set) + "/";
  std::ifstream in(setFolder + kv::Format("log_7.%03d", set), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The strips of the record that have their full picture: the one the van
  // lost stays lost.
  std::vector<std::string> stems;
  for (size_t at = 0; at + 80 <= log.size() && int(stems.size()) < kStrips; at += 80) {
    const int32_t image = kv::le::GetI32(reinterpret_cast<const uint8_t*>(log.data()) + at, 4);
    if (image < first.StartImage || image > first.EndImage) continue;
    std::string digits;
    for (char c : kv::TimeCodeOf(image))
      if (c != ':') digits += c;
    const std::string stem = setFolder + std::to_string(image / 1800) + "/" + kv::Format("%03d%s7", set, digits.c_str());
    if (FILE* f = std::fopen((stem + ".jpg").c_str(), "rb")) {
      std::fclose(f);
      stems.push_back(stem);
    }
  }
  return stems;
}

bool WriteCrackStrips(const std::string& dataFolder) {
  constexpr int kStrips = 4;
  const std::vector<std::string> stems = CrackStripStems(dataFolder);
  if (int(stems.size()) < kStrips) return false;
  for (int k = 0; k < kStrips; ++k) {
    const std::string& stem = stems[size_t(k)];
    const pavement::PavementPicture picture = pavement::DrawPavement(StripLayout(k));
    if (!pavement::WritePavementJpeg(picture, stem + ".jpg", 85) ||
        !pavement::WritePavementJpeg(Thumbnail(picture), stem + "t.jpg", 85))
      return false;
  }
  return true;
}

}  // namespace sample
