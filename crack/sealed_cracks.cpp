/*
 * Finds sealed cracks as bands where the brightness on one side differs clearly from the other.
 * DetectSealedCracks caps and blurs the picture, scans it along rows and then along columns, and
 * gathers the marked points and their lengths in the context; WriteSealedCrackFiles later turns
 * these into two text files. The scans measure on channel 0 and leave their marks in channels 1
 * and 2, so the marks of one do not disturb the other. Collecting has to come last, as it wipes
 * the marks from the zone.
 */
#include "crack/sealed_cracks.h"

#include "crack/crack_files.h"
#include "crack/image.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

constexpr uint8_t kCap = 180;        // the zone's values are held at or below this
constexpr int kStep = 30;            // the window means must differ by more than this
constexpr int kDarkEnough = 160;     // the darker side of a band must be below this
constexpr uint8_t kPoint = 255;      // channel 1 of a point
constexpr int kWindow = 7;           // columns (rows) of each window
constexpr int kWindowPixels = 21;    // 7 along, 3 across

// Each end is clamped against the start already clamped, so a reversed zone becomes empty: x0 =
// 500 and x1 = 300 in a picture 1000 wide give x1 = 500, and the loops over it do nothing.
SealedZone SealedCracksInside(const CrackImageContext& c, SealedZone z) {
  z.x0 = std::clamp(z.x0, 0, c.width);
  z.x1 = std::clamp(z.x1, z.x0, c.width);
  z.y0 = std::clamp(z.y0, 0, c.height);
  z.y1 = std::clamp(z.y1, z.y0, c.height);
  return z;
}

int SealedCracksValue(const CrackImageContext& c, int32_t x, int32_t y) { return c.Pixel(x, y)[0]; }

// Channel 0 is left alone because the windows still to be measured read it. The 0 in channel 2 is
// what turns the point black at the end of CollectSealedCrackPoints.
void MarkPoint(CrackImageContext& c, int32_t x, int32_t y) {
  uint8_t* p = c.Pixel(x, y);
  p[2] = 0;
  p[1] = kPoint;
}

// The mean of channel 0 over columns first .. first + 6 of rows y - 1 .. y + 1.
int RowWindowMean(const CrackImageContext& c, int32_t first, int32_t y) {
  int sum = 0;
  for (int32_t row = y - 1; row <= y + 1; ++row) {
    const uint8_t* p = c.Pixel(first, row);
    for (int k = 0; k < kWindow; ++k) sum += p[size_t(k) * 3];
  }
  return sum / kWindowPixels;
}

// The mean of channel 0 over rows first .. first + 6 of columns x - 1 .. x + 1.
int ColumnWindowMean(const CrackImageContext& c, int32_t x, int32_t first) {
  int sum = 0;
  for (int k = 0; k < kWindow; ++k) {
    const uint8_t* p = c.Pixel(x - 1, first + k);
    sum += p[0] + p[3] + p[6];
  }
  return sum / kWindowPixels;
}

}  // namespace

int IsSealedPointAllowed(const CrackImageContext& c, int32_t x0, int32_t x1, int32_t px, int32_t py) {
  // The middle tenth of the zone is barred: from 0 to 1000 the limits are 450 and 550, so 451 to
  // 549 are refused and 450 is allowed. 64 bits keep the products from overflowing.
  const int64_t low = (11 * int64_t(x0) + 9 * int64_t(x1)) / 20, high = (9 * int64_t(x0) + 11 * int64_t(x1)) / 20;
  if (px > low && px < high) return 0;
  // Holds a wrong count within the size of the box arrays.
  const int32_t n = std::clamp<int32_t>(c.boxCount, 0, kCrackBoxCapacity);
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = size_t(i);
    // Each box is widened by 15 columns and 50 rows on either side. One from column 100 to 120
    // refuses columns 86 to 134, the limits themselves being free.
    const int64_t left = std::max<int64_t>(0, int64_t(c.boxLeft[k]) - 15);
    const int64_t right = std::min<int64_t>(c.width, int64_t(c.boxRight[k]) + 15);
    const int64_t top = std::max<int64_t>(0, int64_t(c.boxTop[k]) - 50);
    const int64_t bottom = std::min<int64_t>(c.height, int64_t(c.boxBottom[k]) + 50);
    if (left < px && px < right && top < py && py < bottom) return 0;
  }
  return 1;
}

void PrepareSealedCrackScan(CrackImageContext& c, const SealedZone& zone) {
  if (!c.HasPixels()) return;
  const SealedZone z = SealedCracksInside(c, zone);
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      uint8_t* p = c.Pixel(x, y);
      // Done before the blur, so that a very bright pixel cannot spread its full value to its
      // neighbours: 250 enters the blur as 180.
      if (p[0] > kCap) p[0] = kCap;
    }
  BoxBlur(c, 3);
}

void ScanSealedCrackRows(CrackImageContext& c, const SealedZone& zone) {
  if (!c.HasPixels()) return;
  const SealedZone z = SealedCracksInside(c, zone);
  // One row is left out at each end because the windows reach from y - 1 to y + 1.
  for (int32_t y = z.y0 + 1; y <= z.y1 - 2; ++y) {
    bool active = false;
    int32_t start = 0;
    // The windows cover x - 7 to x - 1 and x + 1 to x + 7, so these limits keep both inside the
    // zone. Column x itself belongs to neither.
    for (int32_t x = z.x0 + kWindow; x <= z.x1 - kWindow - 1; ++x) {
      const int right = RowWindowMean(c, x + 1, y), left = RowWindowMean(c, x - kWindow, y);
      if (std::abs(right - left) > kStep) {
        if (!active) {
          start = x;
          active = true;
        }
        continue;
      }
      if (!active) continue;
      // The band ends at the first column where the means are close again. Started at 100 and
      // ended at 109, it gives mid = 104 and compares columns 102 and 106; the point goes to 105
      // when 102 is darker, else to 104. A band still open at the row's end leaves no point.
      const int32_t mid = (x + start) / 2;
      const int a = SealedCracksValue(c, mid - 2, y), b = SealedCracksValue(c, mid + 2, y);
      if (std::min(a, b) < kDarkEnough && IsSealedPointAllowed(c, z.x0, z.x1, mid, y))
        MarkPoint(c, a < b ? mid + 1 : mid, y);
      active = false;
    }
  }
}

void ScanSealedCrackColumns(CrackImageContext& c, const SealedZone& zone) {
  if (!c.HasPixels()) return;
  const SealedZone z = SealedCracksInside(c, zone);
  // The same search with the axes exchanged: the margins are one column at the sides and seven
  // rows above and below.
  for (int32_t x = z.x0 + 1; x <= z.x1 - 2; ++x) {
    bool active = false;
    int32_t start = 0;
    for (int32_t y = z.y0 + kWindow; y <= z.y1 - kWindow - 1; ++y) {
      const int lower = ColumnWindowMean(c, x, y + 1), upper = ColumnWindowMean(c, x, y - kWindow);
      if (std::abs(lower - upper) > kStep) {
        if (!active) {
          start = y;
          active = true;
        }
        continue;
      }
      if (!active) continue;
      const int32_t mid = (y + start) / 2;
      const int a = SealedCracksValue(c, x, mid - 2), b = SealedCracksValue(c, x, mid + 2);
      // Unlike the rows, the columns keep a point in the middle of the lane
      // or beside a painted line.
      if (std::min(a, b) < kDarkEnough) MarkPoint(c, x, a < b ? mid + 1 : mid);
      active = false;
    }
  }
}

void CollectSealedCrackPoints(CrackImageContext& c, const SealedZone& zone) {
  // Cleared before the pixel test, so that a context without a picture does not keep the results
  // of an earlier one.
  c.sealedX.clear();
  c.sealedY.clear();
  c.sealedCount = 0;
  c.sealedLengthH = c.sealedLengthV = 0;
  if (!c.HasPixels()) return;
  const SealedZone z = SealedCracksInside(c, zone);
  int32_t count = 0;
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      uint8_t* p = c.Pixel(x, y);
      if (p[1] == kPoint) {
        p[0] = 0;
        ++count;
      }
    }
  c.sealedX.reserve(size_t(count));
  c.sealedY.reserve(size_t(count));
  // A second pass after the count, so that the lists are reserved once at their full size. The
  // points are listed row by row, from left to right.
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x)
      if (c.Pixel(x, y)[1] == kPoint) {
        c.sealedX.push_back(x);
        c.sealedY.push_back(y);
      }
  c.sealedCount = count;
  for (int32_t x = z.x0; x < z.x1; ++x)
    for (int32_t y = z.y0; y < z.y1; ++y) {
      if (c.Pixel(x, y)[1] != kPoint) continue;
      int32_t left, top, right, bottom;
      const int n = GrowRegion(c, x, y, 1, kPoint, left, top, right, bottom);
      if (right - left > bottom - top)
        c.sealedLengthV += n;
      else
        c.sealedLengthH += n;
    }
  for (int32_t y = z.y0; y < z.y1; ++y)
    for (int32_t x = z.x0; x < z.x1; ++x) {
      uint8_t* p = c.Pixel(x, y);
      // Channel 1 must be set first, as channel 0 is copied from it. A marked point becomes 0, 0,
      // 0, while any other pixel of the zone takes its channel 2 value in all three, which also
      // removes the cap.
      p[1] = p[2];
      p[0] = p[1];
    }
}

void DetectSealedCracks(CrackImageContext& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        const std::string& pixelsPath, const std::string& lengthPath) {
  // The paths are only kept here; nothing is written until WriteSealedCrackFiles is called with
  // the same context.
  c.sealedPixelsPath = pixelsPath;
  c.sealedLengthPath = lengthPath;
  const SealedZone z{x0, y0, x1, y1};
  PrepareSealedCrackScan(c, z);
  ScanSealedCrackRows(c, z);
  ScanSealedCrackColumns(c, z);
  CollectSealedCrackPoints(c, z);
}

void WriteSealedCrackFiles(CrackImageContext& context) {
  std::string pixels;
  // The smallest of the count and the two list sizes, so that no index runs past either list.
  const int32_t count = std::min<int32_t>(context.sealedCount, int32_t(std::min(context.sealedX.size(), context.sealedY.size())));
  for (int32_t i = 0; i < count; ++i)
    pixels += Format("%d\t%d\t%d\t0", int(i + 1), int(context.sealedX[size_t(i)]), int(context.sealedY[size_t(i)])) +
              kCrackLineEnd;
  WriteCrackTextFile(context.sealedPixelsPath, pixels);
  // The section name "[Dark Cracks]" over the sealed lengths belongs to the
  // file's format, as its readers know it: it stays so.
  const std::string e = kCrackLineEnd;
  const std::string lengths = "[Dark Cracks]" + e + "CrackPixelWidth\tDirection\tTotalLengthPixels" + e +
                              Format(">5\tH\t%d", int(context.sealedLengthH)) + e +
                              Format(">5\tV\t%d", int(context.sealedLengthV)) + e;
  WriteCrackTextFile(context.sealedLengthPath, lengths);
}

}  // namespace kv
