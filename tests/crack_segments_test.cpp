// Crack segments: tracing, the width of each pixel, the lane, zone and
// length rules, the segment numbers, the gap histograms and the two crack
// files.
#include "crack/context.h"
#include "crack/crack_segments.h"
#include "tests/crack_planes.h"
#include "tests/test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kv;

using kvtest::Plane;

struct Written {
  int number = 0, x = 0, y = 0, flag = 0, width = 0;
};

std::vector<Written> Parse(const std::string& text) {
  std::vector<Written> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Written w;
    if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d", &w.number, &w.x, &w.y, &w.flag, &w.width) == 5)
      out.push_back(w);
    else
      ADD_FAILURE() << "a line not of five numbers: " << line;
  }
  return out;
}

// The settings of the tracing as a test wants them, the lane the whole
// picture and the zone band out of the way unless it says otherwise.
struct TraceSettings {
  TraceSettings() { Reset(); }
  ~TraceSettings() { Reset(); }
  static void Reset() {
    CrackLaneLeft = 0;
    CrackLaneRight = 100000;
    CrackZoneStart = 510;
    CrackZoneEnd = 520;
    MinCrackLengthPixels = 10;
  }
};

void Mark(CrackImageContext& c, int x, int y, int plane) { c.Pixel(x, y)[plane] = 255; }

// The segment from (x, y) of plane, traced alone: its written lines.
std::vector<Written> TraceOne(CrackImageContext& c, int x, int y, int plane) {
  std::string text;
  TraceCrackSegment(c, x, y, plane, text);
  return Parse(text);
}

TEST(CrackSegmentWidths, AOnePixelLineIs1AndAThreePixelBand323) {
  TraceSettings settings;
  CrackImageContext c;
  Plane(c, 40, 60, 100);
  for (int y = 10; y < 40; ++y) Mark(c, 5, y, 2);
  for (int y = 10; y < 40; ++y)
    for (int x = 20; x < 23; ++x) Mark(c, x, y, 2);
  std::vector<Written> line = TraceOne(c, 5, 10, 2);
  ASSERT_EQ(line.size(), 30u);
  for (const Written& w : line) EXPECT_EQ(w.width, 1) << w.y;
  std::vector<Written> band = TraceOne(c, 20, 10, 2);
  ASSERT_EQ(band.size(), 90u);
  // Away from its ends (where the diagonals reach out of it sooner) the
  // outer columns are 3 wide and the middle one 2.
  for (const Written& w : band)
    if (w.y >= 12 && w.y <= 37) EXPECT_EQ(w.width, w.x == 21 ? 2 : 3) << w.x << ", " << w.y;
  // A gap does not stop the reach: a pixel three columns off still widens.
  Plane(c, 20, 20, 100);
  Mark(c, 10, 10, 0);
  for (int k = -5; k <= 5; ++k) {
    Mark(c, 10 + k, 5, 0);   // unrelated, out of every direction but up's reach
    Mark(c, 13, 10 + k, 0);  // three columns to the right, all the way down
  }
  for (int k = -5; k <= 5; ++k) Mark(c, 10 + k, 10 + k, 0), Mark(c, 10 + k, 10 - k, 0);
  EXPECT_EQ(CrackWidthAt(c, 10, 10, 0), 4);
  // The widest is 6: everything around marked.
  Plane(c, 20, 20, 100);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) Mark(c, x, y, 2);
  EXPECT_EQ(CrackWidthAt(c, 10, 10, 2), 6);
}

TEST(CrackSegmentRules, TheZoneBandRejectsMoreThan20Rows) {
  TraceSettings settings;
  CrackZoneStart = 30;
  CrackZoneEnd = 40;
  CrackImageContext c;
  Plane(c, 80, 80, 100);
  for (int y = 2; y <= 23; ++y) Mark(c, 35, y, 2);  // extent 21
  for (int y = 2; y <= 22; ++y) Mark(c, 38, y + 40, 2);  // extent 20
  for (int y = 2; y <= 60; ++y) Mark(c, 60, y, 2);  // outside the band: any extent
  EXPECT_TRUE(TraceOne(c, 35, 2, 2).empty());
  EXPECT_EQ(TraceOne(c, 38, 42, 2).size(), 21u);
  EXPECT_EQ(TraceOne(c, 60, 2, 2).size(), 59u);
  EXPECT_EQ(c.crackCounter, 3);
  // The mean column decides: a segment reaching into the band from outside
  // with its mean beyond it is kept.
  Plane(c, 80, 80, 100);
  c.crackCounter = 0;
  for (int y = 2; y <= 40; ++y) Mark(c, 50, y, 2);
  for (int x = 35; x < 50; ++x) Mark(c, x, 2, 2);
  EXPECT_FALSE(TraceOne(c, 35, 2, 2).empty());
}

TEST(CrackSegmentRules, ASegmentMustReachTheMinimumLengthOneWay) {
  TraceSettings settings;
  CrackImageContext c;
  Plane(c, 60, 60, 100);
  for (int k = 0; k <= 9; ++k) Mark(c, 5 + k, 5 + k, 2);  // extents 9 and 9
  for (int x = 30; x <= 40; ++x) Mark(c, x, 30, 2), Mark(c, x, 31, 2);  // 10 and 1
  for (int y = 40; y <= 50; ++y) Mark(c, 10, y, 2);  // 0 and 10
  EXPECT_TRUE(TraceOne(c, 5, 5, 2).empty());
  EXPECT_EQ(TraceOne(c, 30, 30, 2).size(), 22u);
  EXPECT_EQ(TraceOne(c, 10, 40, 2).size(), 11u);
  MinCrackLengthPixels = 0;
  Plane(c, 10, 10, 100);
  Mark(c, 5, 5, 2);
  EXPECT_EQ(TraceOne(c, 5, 5, 2).size(), 1u);
}

TEST(CrackSegmentRules, OnlyLanePixelsAreWrittenAndCounted) {
  TraceSettings settings;
  CrackLaneLeft = 20;
  CrackLaneRight = 40;
  CrackImageContext c;
  Plane(c, 60, 60, 100);
  // A horizontal line from 10 to 50: only 20 .. 40 written.
  for (int x = 10; x <= 50; ++x) Mark(c, x, 30, 2);
  const std::vector<Written> written = TraceOne(c, 10, 30, 2);
  ASSERT_EQ(written.size(), 21u);
  for (const Written& w : written) EXPECT_TRUE(w.x >= 20 && w.x <= 40);
  // The lane's part alone decides the length: 10 .. 16 inside is too short.
  Plane(c, 60, 60, 100);
  for (int x = 10; x <= 29; ++x) Mark(c, x, 30, 2);
  CrackLaneLeft = 20;
  EXPECT_TRUE(TraceOne(c, 10, 30, 2).empty());
}

TEST(CrackSegmentFiles, NumbersCountEverySegmentAndRunOnIntoPlane2) {
  TraceSettings settings;
  CrackLaneLeft = 20;
  CrackLaneRight = 80;
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 100, 60, 100);
  c.crackPixelsPath = dir.path() + "n_crack_pixels.txt";
  c.crackLengthPath = dir.path() + "n_crack_lenght.txt";
  for (int y = 5; y <= 25; ++y) Mark(c, 5, y, 0);    // plane 0, outside the lane: number 1
  for (int y = 5; y <= 25; ++y) Mark(c, 40, y, 0);   // plane 0: number 2
  for (int y = 29; y <= 50; ++y) Mark(c, 90, y, 2);  // plane 2, outside: number 3
  for (int y = 30; y <= 50; ++y) Mark(c, 60, y, 2);  // plane 2: number 4
  for (int y = 30; y <= 50; ++y) Mark(c, 70, y, 2);  // plane 2: number 5
  c.crackCounter = 17;
  WriteCrackFiles(c);
  EXPECT_EQ(c.crackCounter, 5);
  const std::vector<Written> written = Parse(kvtest::ReadFile(c.crackPixelsPath));
  ASSERT_EQ(written.size(), 21u * 3);
  std::set<int> numbers;
  for (const Written& w : written) {
    numbers.insert(w.number);
    EXPECT_EQ(w.flag, w.number == 2 ? 0 : 1);
  }
  EXPECT_EQ(numbers, (std::set<int>{2, 4, 5}));
  // Each segment's lines together, the seed first, in the order reached.
  EXPECT_EQ(written[0].number, 2);
  EXPECT_EQ(written[0].y, 5);
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(written[i].y, int(5 + i));
  EXPECT_EQ(written[21].number, 4);
  EXPECT_EQ(written[42].number, 5);
  // The traced pixels are left at 254.
  EXPECT_EQ(c.Pixel(5, 10)[0], 254);
  EXPECT_EQ(c.Pixel(60, 40)[2], 254);
  EXPECT_EQ(kvtest::ReadFile(c.crackPixelsPath).substr(0, 12), "2\t40\t5\t0\t1\r\n");
}

std::string EmptyLengths() {
  std::string want = "[Dark Cracks]\r\nCrackPixelWidth\tDirection\tTotalLengthPixels\r\n";
  for (int a = 1; a <= 9; ++a) want += std::to_string(a) + "\tH\t0\r\n" + std::to_string(a) + "\tV\t0\r\n";
  want += "\r\n[Light Cracks]\r\nCrackPixelWidth\tDirection\tTotalLengthPixels\r\n";
  for (int a = 1; a <= 9; ++a) want += std::to_string(a) + "\tH\t0\r\n" + std::to_string(a) + "\tV\t0\r\n";
  return want;
}

TEST(CrackSegmentFiles, NoCrackPixelsGiveAnEmptyPixelFileAnd41ZeroLines) {
  TraceSettings settings;
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 50, 40, 100);
  c.crackPixelsPath = dir.path() + "e_crack_pixels.txt";
  c.crackLengthPath = dir.path() + "e_crack_lenght.txt";
  kvtest::WriteFile(c.crackPixelsPath, "old");
  WriteCrackFiles(c);
  EXPECT_EQ(kvtest::ReadFile(c.crackPixelsPath), "");
  const std::string lengths = kvtest::ReadFile(c.crackLengthPath);
  EXPECT_EQ(lengths, EmptyLengths());
  EXPECT_EQ(std::count(lengths.begin(), lengths.end(), '\n'), 41);
  EXPECT_EQ(c.crackCounter, 0);
}

// The count of the length file's line "a\tD\tn" in its section.
int HistogramLine(const std::string& text, const std::string& section, int a, char direction) {
  const size_t at = text.find(section);
  if (at == std::string::npos) return -1;
  const std::string key = "\n" + std::to_string(a) + "\t" + direction + "\t";
  const size_t line = text.find(key, at);
  if (line == std::string::npos) return -1;
  return std::stoi(text.substr(line + key.size()));
}

TEST(CrackSegmentFiles, GapHistograms) {
  TraceSettings settings;
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 100, 100, 100);
  c.crackPixelsPath = dir.path() + "g_crack_pixels.txt";
  c.crackLengthPath = dir.path() + "g_crack_lenght.txt";
  // Plane 0 (the "[Dark Cracks]" section): a vertical line of 20 and a
  // horizontal one of 15, each pixel in H of gap 1.
  for (int y = 10; y < 30; ++y) Mark(c, 10, y, 0);
  for (int x = 40; x < 55; ++x) Mark(c, x, 10, 0);
  // Plane 2 ("[Light Cracks]"): two pixels 5 rows apart in a column with
  // nothing in their rows: each V of gap 1; two pixels 3 columns apart
  // with nothing in their columns: each H of gap 1 (the row gap 3 is not
  // below the column gap 1); a pixel with neighbours 2 columns to the right
  // and 2 rows below: H of gap 2, the one to the right H of gap 1 and the
  // one below V of gap 1.
  Mark(c, 70, 50, 2), Mark(c, 70, 55, 2);
  Mark(c, 20, 70, 2), Mark(c, 23, 70, 2);
  Mark(c, 50, 85, 2), Mark(c, 52, 85, 2), Mark(c, 50, 87, 2);
  WriteCrackFiles(c);
  const std::string text = kvtest::ReadFile(c.crackLengthPath);
  EXPECT_EQ(HistogramLine(text, "[Dark Cracks]", 1, 'H'), 35);
  EXPECT_EQ(HistogramLine(text, "[Dark Cracks]", 1, 'V'), 0);
  EXPECT_EQ(HistogramLine(text, "[Light Cracks]", 1, 'V'), 2 + 1);
  EXPECT_EQ(HistogramLine(text, "[Light Cracks]", 1, 'H'), 2 + 1);
  EXPECT_EQ(HistogramLine(text, "[Light Cracks]", 2, 'H'), 1);
  // The short ones were not written, and still counted.
  EXPECT_EQ(Parse(kvtest::ReadFile(c.crackPixelsPath)).size(), 35u);
  int total = 0;
  for (const char* section : {"[Dark Cracks]", "[Light Cracks]"})
    for (int a = 1; a <= 9; ++a) total += HistogramLine(text, section, a, 'H') + HistogramLine(text, section, a, 'V');
  EXPECT_EQ(total, 35 + 7);
}

TEST(CrackSegmentFiles, ASegmentsTextStopsAt100000Characters) {
  // A vertical line of 9000 rows: its lines run to about 14 characters, so
  // the text reaches 100000 characters before the line ends. The trace
  // stops there; the pixel it had already queued stays traced and is never
  // written, and the rest of the line is a segment of its own.
  TraceSettings settings;
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 12, 9000, 100);
  c.crackPixelsPath = dir.path() + "l_crack_pixels.txt";
  c.crackLengthPath = dir.path() + "l_crack_lenght.txt";
  for (int y = 0; y < 9000; ++y) Mark(c, 5, y, 2);
  WriteCrackFiles(c);
  const std::vector<Written> written = Parse(kvtest::ReadFile(c.crackPixelsPath));
  size_t firstChars = 0;
  int lastOfFirst = -1;
  for (const Written& w : written)
    if (w.number == 1) {
      firstChars += std::to_string(w.number).size() + std::to_string(w.x).size() + std::to_string(w.y).size() + 7;
      lastOfFirst = w.y;
    }
  EXPECT_GE(firstChars, kCrackSegmentTextLimit);
  EXPECT_LT(firstChars, kCrackSegmentTextLimit + 20);
  ASSERT_GT(lastOfFirst, 0);
  ASSERT_LT(lastOfFirst, 8999);
  EXPECT_EQ(c.crackCounter, 2);
  std::set<int> rows;
  for (const Written& w : written) rows.insert(w.y);
  EXPECT_EQ(rows.size(), 8999u);
  EXPECT_EQ(rows.count(lastOfFirst + 1), 0u);
  EXPECT_EQ(c.Pixel(5, lastOfFirst + 1)[2], 254);
  for (const Written& w : written)
    if (w.number == 2) {
      EXPECT_EQ(w.y, lastOfFirst + 2);  // its seed comes first
      break;
    }
}

TEST(CrackSegmentFiles, TheFrontierLimitSplitsALargeSegment) {
  // A comb: a row with 300 teeth of 499 pixels hanging from it, a pixel
  // apart. Traced from the row's left end, the teeth whose tips are left
  // unexpanded once a round passes 199 pixels are never reached again:
  // they start segments of their own, each with its own number.
  TraceSettings settings;
  kvtest::TempDir dir;
  CrackImageContext c;
  Plane(c, 600, 500, 100);
  c.crackPixelsPath = dir.path() + "f_crack_pixels.txt";
  c.crackLengthPath = dir.path() + "f_crack_lenght.txt";
  for (int x = 0; x < 600; ++x) Mark(c, x, 0, 2);
  for (int x = 0; x < 600; x += 2)
    for (int y = 1; y < 500; ++y) Mark(c, x, y, 2);
  WriteCrackFiles(c);
  EXPECT_GT(c.crackCounter, 1);
  const std::vector<Written> written = Parse(kvtest::ReadFile(c.crackPixelsPath));
  std::set<int> numbers;
  for (const Written& w : written) numbers.insert(w.number);
  EXPECT_GT(numbers.size(), 1u);
  // Every pixel not dropped with an unexpanded frontier is written once.
  EXPECT_LE(written.size(), size_t(600 + 300 * 499));
  EXPECT_GT(written.size(), size_t(300 * 499) / 2);
}

}  // namespace
