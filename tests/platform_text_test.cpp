#include "platform/binary.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace kv;

TEST(FormatFixed, RoundsExactHalvesAwayFromZero) {
  struct Case { double v; int decimals; const char* want; };
  const Case cases[] = {
      {84.5, 0, "85"},    {0.125, 2, "0.13"},  {-0.125, 2, "-0.13"}, {0.5, 0, "1"},
      {1.5, 0, "2"},      {2.5, 0, "3"},       {-2.5, 0, "-3"},      {9.5, 0, "10"},
      {99.95, 1, "100.0"},  // not exact in binary: lies just above the half
      {0.375, 2, "0.38"}, {1.0625, 3, "1.063"}, {300.0, 6, "300.000000"}, {0.0, 2, "0.00"},
      {2.675, 2, "2.67"},  // the double lies below 2.675, so it is no tie
      {1e20, 0, "100000000000000000000"}, {-0.001, 2, "-0.00"}, {0.1, 1, "0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.want) << c.v << " " << c.decimals;
}

TEST(Format, FollowsPrintfSpecifications) {
  EXPECT_EQ(Format("%lf ", 300.0), "300.000000 ");
  EXPECT_EQ(Format("%5.1f|%-6.2f|%+.0f", 3.14159, 2.5, 84.5), "  3.1|2.50  |+85");
  EXPECT_EQ(Format("%.2d:%.2d|%3.2d", 5, -1, 7), "05:-01| 07");
  EXPECT_EQ(Format("%08.3f", -3.5), "-003.500");
  EXPECT_EQ(Format("%s-%7.7s|%-4s|%3s", "A", "ABCDEFGHIJ", "x", "yz"), "A-ABCDEFG|x   | yz");
  EXPECT_EQ(Format("%d%% %ld %u %x %c", 42, 7L, 3u, 255, 'Z'), "42% 7 3 ff Z");
  EXPECT_EQ(Format("%*d|%.*f", 4, 7, 1, 0.25), "   7|0.3");
  EXPECT_EQ(Format("%e", 12345.678), "1.234568e+04");
  EXPECT_EQ(Format("%g %g", 0.0001, 1234567.0), "0.0001 1.23457e+06");
}

// AppendFixed writes what the general formatter writes for the same width,
// decimals and sign flag, over awkward values: halves, signs, zeros, the
// edges of its integer way and what lies beyond them.
TEST(AppendFixed, WritesWhatFormatWrites) {
  const double values[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.125, -0.125, 0.00390625, -0.00390625, 0.0625, 1.0625,
      2.675, 99.95, 0.1, -0.1, 1e-7, -1e-7, 5e-8, -5e-8, 4.9999999e-8, 1e-9, -1e-9, 1e-300, -1e-300,
      4.9406564584124654e-324, -4.9406564584124654e-324, 2.2250738585072014e-308, 0.99999995, 0.9999999949999999,
      9.9999995, -9.9999995, 45.1234567, -93.2649999, 179.99999995, -179.99999995, 12345.6785, 0.0005, -0.0005,
      0.0015, 2.0005, 1e6, 123456789.123456789, 1e12, -1e12, 1.8e12, 1.9e12, 1e15, 9007199254740991.0,
      9007199254740992.0, -9007199254740992.0, 1e17, 1e20, -1e20, 1e300, 1.7976931348623157e308,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  const int decimals[] = {0, 1, 2, 3, 6, 7, 9, 10, 12};
  const int widths[] = {0, 5, 12, 30};
  for (double v : values)
    for (int d : decimals)
      for (int w : widths)
        for (bool plus : {false, true}) {
          std::string fast = "x";
          AppendFixed(fast, v, d, w, plus);
          const std::string general = "x" + (plus ? Format("%+*.*f", w, d, v) : Format("%*.*f", w, d, v));
          EXPECT_EQ(fast, general) << v << " width " << w << " decimals " << d << (plus ? " +" : "");
        }
  // Every exact half at 3 and 7 decimals over a range, and values spread
  // over the magnitudes the files hold, both signs.
  uint64_t seed = 12345;
  auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = -40000; i <= 40000; ++i) {
    const double magnitude = std::ldexp(double(next() >> 11) / 9007199254740992.0, int(next() % 60) - 30);
    for (double v : {i / 16.0, i / 256.0, i / 1024.0 + 37.0, -i / 256.0 - 90.0, (i % 2 ? -1 : 1) * magnitude})
      for (int d : {3, 7}) {
        std::string fast;
        AppendFixed(fast, v, d, 12, true);
        ASSERT_EQ(fast, Format("%+12.*f", d, v)) << v << " decimals " << d;
      }
  }
}

// What AppendFixedReadBack returns is what ParseDouble reads back from the
// text it appended, to the bit (the sign of a zero too), and WriteFixedDigits
// writes that same text in place, or nothing when it cannot.
TEST(AppendFixed, ReadBackIsWhatTheTextParsesTo) {
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  const double values[] = {
      0.0, -0.0, 0.5, -0.5, 2.5, 1e-7, -1e-7, 5e-8, -5e-8, -4.9e-8, 4.9999999e-8, 0.99999995, 9.9999995,
      45.1234567, -93.2649999, 38.58157449999999, -121.49440550000001, 179.99999995, -179.99999995, 12345.6785,
      0.0005, -0.0005, 2.0005, 1e6, 123456789.123456789, 900719925.4740991, 9007199254.740991, 1e12, -1e12, 1e15,
      9007199254740991.0, 9007199254740992.0, -9007199254740992.0, 1e17, 1e20, 1e300,
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN()};
  const struct {
    int decimals, width;
    bool plus;
  } formats[] = {{7, 12, true}, {3, 0, false}, {0, 0, false}, {1, 5, false}, {9, 30, true}, {10, 0, false},
                 {3, 70, false}};
  for (double v : values)
    for (const auto& f : formats) {
      std::string text = "x";
      const double back = AppendFixedReadBack(text, v, f.decimals, f.width, f.plus);
      std::string plain = "x";
      AppendFixed(plain, v, f.decimals, f.width, f.plus);
      EXPECT_EQ(text, plain) << v << " decimals " << f.decimals << " width " << f.width;
      const double parsed = ParseDouble(std::string_view(text).substr(1));
      if (std::isnan(parsed)) EXPECT_TRUE(std::isnan(back)) << v;
      else EXPECT_EQ(bits(back), bits(parsed)) << v << " decimals " << f.decimals << ": " << text;
      char buf[kFixedDigitsRoom + 1];
      std::memset(buf, '#', sizeof buf);
      double inPlace = 0.25;
      const char* end = WriteFixedDigits(buf, v, f.decimals, f.width, f.plus, &inPlace);
      if (end) {
        EXPECT_EQ(std::string(buf, size_t(end - buf)), text.substr(1)) << v << " decimals " << f.decimals;
        EXPECT_EQ(bits(inPlace), bits(back)) << v << " decimals " << f.decimals;
      } else {
        // Only for what lies beyond its integer way, and untouched then.
        const bool beyond =
            !std::isfinite(v) || std::fabs(v) >= 0x1p53 || std::fabs(v) * std::pow(10.0, f.decimals) > 1.8e19;
        EXPECT_TRUE(beyond || f.decimals > 9 || f.width > int(kFixedDigitsRoom))
            << v << " decimals " << f.decimals << " width " << f.width;
        EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#')) << v;
        EXPECT_EQ(inPlace, 0.25) << v;
      }
    }
  // Positions as the shape export prints them, over many magnitudes.
  uint64_t seed = 4242;
  auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 100000; ++i) {
    const double v = std::ldexp(double(next() >> 11) / 9007199254740992.0, int(next() % 40) - 30) * (i % 2 ? -1 : 1);
    std::string text;
    const double back = AppendFixedReadBack(text, v * 180.0, 7, 12, true);
    ASSERT_EQ(bits(back), bits(ParseDouble(text))) << text;
  }
}

TEST(Format, IgnoresTheUserLocale) {
  const char* de = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!de) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(Format("%lf %.2f", 1.5, 0.125), "1.500000 0.13");
  std::string fixed;
  AppendFixed(fixed, -1.5, 7, 12, true);
  AppendFixed(fixed, 0.125, 2);
  EXPECT_EQ(fixed, "  -1.50000000.13");
  EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
  std::setlocale(LC_ALL, "C");
}

TEST(Parse, BehavesLikeAtofAndAtol) {
  EXPECT_DOUBLE_EQ(ParseDouble("  12.5abc"), 12.5);
  EXPECT_DOUBLE_EQ(ParseDouble("-3e2"), -300.0);
  EXPECT_DOUBLE_EQ(ParseDouble("+1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseDouble("x"), 0.0);
  EXPECT_EQ(ParseInt32(" -42z"), -42);
  EXPECT_EQ(ParseInt32("9999999999"), INT32_MAX);
  EXPECT_EQ(ParseInt32(":3"), 0);
  int32_t i = 0;
  double d = 0;
  EXPECT_TRUE(TryParseInt32("-17", i));
  EXPECT_EQ(i, -17);
  EXPECT_FALSE(TryParseInt32("17x", i));
  EXPECT_TRUE(TryParseDouble("1.25", d));
  EXPECT_FALSE(TryParseDouble("", d));
  EXPECT_FALSE(TryParseDouble("abc", d));
}

// Plain decimals, as the program's text files hold them, come out as the
// C library reads them, to the last bit: near the edges of the digits and
// decimals a double holds exactly, with signs, zeros and what follows them.
TEST(Parse, PlainDecimalsComeOutAsStrtodReadsThem) {
  const char* texts[] = {"0", "-0", "-0.0000000", "+0.5", "  -93.2649999", "+45.1234567", "1.", ".5", "-.5",
                         "5.x", "12.5abc", "1.2.3", "1e5", "1.5E-3", "2.5e", "007.25", "-", "+", "", ".",
                         "9007199254740991", "9007199254740992", "9007199254740993", "900719925474099.3",
                         "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
                         "0.0000000000000000000001", "1.0000000000000000000000", "0.00000000000000000000001",
                         "179.9999999", "-179.9999999", "0.30000000000000004", "2.675", "99.95", "1.0000005"};
  for (const char* text : texts) EXPECT_EQ(ParseDouble(text), std::strtod(text, nullptr)) << text;
  EXPECT_TRUE(std::signbit(ParseDouble("-0.0000000")));
  EXPECT_EQ(ParseDouble("+-1.5"), 0.0);
  uint64_t seed = 777;
  auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 50000; ++i) {
    const double v = std::ldexp(double(next() >> 11) / 9007199254740992.0, int(next() % 50) - 20) * (i % 2 ? -1 : 1);
    for (int d : {0, 3, 7, 9, 15}) {
      std::string text = Format("%+12.*f", d, v);
      ASSERT_EQ(ParseDouble(text), std::strtod(text.c_str(), nullptr)) << text;
    }
  }
}

// What atof would turn into a value that is not a number or not finite is
// no number: ParseDouble gives 0 for it, TryParseDouble refuses it and
// leaves the value alone. Underflow keeps its tiny or zero value.
TEST(Parse, NumbersThatAreNotFiniteAreNoNumbers) {
  for (const char* text : {"nan", "NaN", "-nan", "+nan", " nan(1)", "inf", "-inf", "+INF", "infinity", "Infinity5",
                           "1e999", "-1e999", "1e309x", "179769313486231580793728971405303415079934132710037826936173"
                           "778980444968292764750946649017977587207096330286416692887910946555547851940402630657"
                           "488671505820681908902000708383676273854845817711531764475730270069855571366959622842"
                           "914819860834936475292719074168444365510704342711559699508093042880177904174497792"}) {
    EXPECT_EQ(ParseDouble(text), 0.0) << text;
    double d = 7.0;
    EXPECT_FALSE(TryParseDouble(text, d)) << text;
    EXPECT_EQ(d, 7.0) << text;
  }
  EXPECT_EQ(ParseDouble("1e-400"), 0.0);
  EXPECT_GT(ParseDouble("1e-310"), 0.0);
  EXPECT_DOUBLE_EQ(ParseDouble("1.7e308"), 1.7e308);
  double d = 0;
  EXPECT_TRUE(TryParseDouble("-1.7e308", d));
  EXPECT_DOUBLE_EQ(d, -1.7e308);
}

TEST(Cp1252, ConvertsBothWays) {
  std::string bytes = "Caf\xE9 \x80 \x93quoted\x94";
  std::string utf8 = Cp1252ToUtf8(bytes);
  EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
  EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no place in the code page
}

TEST(LittleEndian, ReadsAndWritesAtOffsets) {
  uint8_t buf[32] = {};
  le::PutI16(buf, 0, -2);
  le::PutI32(buf, 2, 0x12345678);
  le::PutF32(buf, 6, 1.5f);
  le::PutF64(buf, 10, -0.25);
  le::PutText(buf, 18, 6, "ABCDEFGH");
  EXPECT_EQ(buf[0], 0xFE);
  EXPECT_EQ(buf[1], 0xFF);
  EXPECT_EQ(buf[2], 0x78);
  EXPECT_EQ(buf[5], 0x12);
  EXPECT_EQ(le::GetI16(buf, 0), -2);
  EXPECT_EQ(le::GetI32(buf, 2), 0x12345678);
  EXPECT_EQ(le::GetF32(buf, 6), 1.5f);
  EXPECT_EQ(le::GetF64(buf, 10), -0.25);
  EXPECT_EQ(le::GetText(buf, 18, 6), "ABCDE");
  EXPECT_EQ(buf[23], 0);
}
