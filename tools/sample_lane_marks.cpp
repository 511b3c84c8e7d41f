// The lane marks of set 1's line-scan pictures and the trace of its two
// traced wheel-path cracks, written beside the set's distress file.
#include "tools/sample.h"

#include "distress/lane_marks.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cmath>
#include <vector>

namespace sample {

namespace {

// The images of a camera log (80-byte records, the image at byte 4).
std::vector<int32_t> LogImages(const std::string& path) {
  std::string bytes;
  std::vector<int32_t> images;
  if (!kv::ReadWholeFile(path, bytes)) return images;
  for (size_t at = 0; at + 80 <= bytes.size(); at += 80)
    images.push_back(kv::le::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()) + at, 4));
  return images;
}

// A trace file: the header (count, start image, length in thousandths of
// a foot, end image, four reserved words) and the points (x and y in
// hundred-thousandths, image).
struct TracePoint {
  double x, y;
  int32_t image;
};
std::string TraceFile(int32_t start, int32_t end, const std::vector<TracePoint>& points, double feet) {
  std::string bytes(32 + points.size() * 12, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  kv::le::PutI32(p, 0, int32_t(points.size()));
  kv::le::PutI32(p, 4, start);
  kv::le::PutI32(p, 8, int32_t(feet * 1000.0));
  kv::le::PutI32(p, 12, end);
  for (size_t i = 0; i < points.size(); ++i) {
    kv::le::PutI32(p, 32 + i * 12, int32_t(points[i].x * 100000.0));
    kv::le::PutI32(p, 36 + i * 12, int32_t(points[i].y * 100000.0));
    kv::le::PutI32(p, 40 + i * 12, points[i].image);
  }
  return bytes;
}

}  // namespace

bool WriteLaneMarksAndTraces(const std::string& dataFolder) {
  const std::string setFolder = dataFolder + "1/";
  const std::vector<int32_t> strips = LogImages(setFolder + "log_7.001");
  if (strips.size() < 12) return false;
  // Three marked pictures; the ones between take the edges of the next mark.
  const std::vector<kv::LaneMarkRecord> marks = {
      {strips[2], 0.08f, 0.92f}, {strips[5], 0.1f, 0.9f}, {strips[9], 0.12f, 0.86f}};
  bool ok = WriteFile(setFolder + "distress_marks.001", kv::LaneMarksText(marks));
  // Set 1's two wheel-path cracks of images 1800 to 1920 have no box, so
  // both are named by the zero box: one trace wandering down each picture
  // of theirs left of the lane's middle.
  std::vector<TracePoint> points;
  for (int32_t image : strips) {
    if (image < 1800 || image > 1920) continue;
    for (int k = 0; k <= 6; ++k)
      points.push_back({0.3 + 0.03 * std::sin(double(image) * 0.7 + k), 0.95 - 0.15 * k, image});
  }
  const std::string folder = setFolder + "Distress_Traces_1/";
  ok = ok && kv::MakeFolder(folder) && kv::MakeFolder(folder + "1/");
  ok = ok && WriteFile(folder + "1/00000000000000000000.dis", TraceFile(1800, 1920, points, 120.0 * 11.0));
  return ok;
}

}  // namespace sample
