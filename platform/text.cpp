#include "platform/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

namespace kv {
namespace {

// Adds one unit in the last place to a string of decimal digits (with an
// optional "." inside), carrying leftwards. "9.99" becomes "10.00".
void IncrementDigits(std::string& digits) {
  int i = int(digits.size()) - 1;
  for (; i >= 0; --i) {
    char& c = digits[size_t(i)];
    if (c == '.') continue;
    if (c == '9') {
      c = '0';
    } else {
      ++c;
      return;
    }
  }
  digits.insert(digits.begin(), '1');
}

std::string ToCharsFixed(double value, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    // Far outside anything a file holds; fall back to the exponent form.
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
  }
  return std::string(buf, r.ptr);
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 6;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // A value can only lie exactly halfway at `decimals` places when it is a
  // multiple of 2^-(decimals+1); only then may the correctly rounded result
  // of to_chars (ties to even) differ from the rounding wanted here.
  double scaled = std::ldexp(value, decimals + 1);
  if (std::isfinite(scaled) && std::floor(scaled) == scaled && decimals < 300) {
    std::string longer = ToCharsFixed(value, decimals + 1);  // exact
    if (!longer.empty() && longer.back() == '5') {
      longer.pop_back();
      if (!longer.empty() && longer.back() == '.') longer.pop_back();
      bool negative = !longer.empty() && longer[0] == '-';
      std::string digits = negative ? longer.substr(1) : longer;
      IncrementDigits(digits);
      return negative ? "-" + digits : digits;
    }
  }
  return ToCharsFixed(value, decimals);
}

namespace {

struct Conversion {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = -1;
  int precision = -1;
  char conv = 0;
};

void Pad(std::string& out, const std::string& body, const Conversion& s) {
  int len = int(body.size());
  if (s.width <= len) {
    out += body;
    return;
  }
  int fill = s.width - len;
  if (s.left) {
    out += body;
    out.append(size_t(fill), ' ');
  } else if (s.zero) {
    // Zeros go after the sign.
    size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
    out.append(body, 0, signLen);
    out.append(size_t(fill), '0');
    out.append(body, signLen, std::string::npos);
  } else {
    out.append(size_t(fill), ' ');
    out += body;
  }
}

std::string FormatFloating(double v, const Conversion& s) {
  int prec = s.precision < 0 ? 6 : s.precision;
  std::string body;
  bool upper = (s.conv == 'F' || s.conv == 'E' || s.conv == 'G');
  if (std::isnan(v) || std::isinf(v)) {
    body = std::isnan(v) ? "nan" : "inf";
    if (std::signbit(v)) body = "-" + body;
  } else if (s.conv == 'f' || s.conv == 'F') {
    body = FormatFixed(v, prec);
    if (s.alt && prec == 0) body += '.';
  } else {
    char buf[400];
    std::chars_format fmt = (s.conv == 'e' || s.conv == 'E') ? std::chars_format::scientific
                                                              : std::chars_format::general;
    int p = prec;
    if ((s.conv == 'g' || s.conv == 'G') && p == 0) p = 1;
    auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, p);
    body.assign(buf, r.ptr);
  }
  if (upper)
    for (char& c : body) c = ToUpperAscii(c);
  if (!body.empty() && body[0] != '-') {
    if (s.plus) body = "+" + body;
    else if (s.space) body = " " + body;
  }
  return body;
}

// "00", "01" ... "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The fixed digits of a value that is m x 2^e with m below 2^53, worked out
// on integers: the value times 10^decimals, exactly, rounded to the nearest
// integer with exact halves away from zero, as FormatFixed rounds. Writes
// the sign and digits at p, right-justified in width with blanks, and
// returns their end, or nullptr (writing nothing) when the scaled value
// does not fit 64 bits (the caller then takes the general way). readBack,
// when given, is set as WriteFixedDigits says.
// One instance per count of decimals, each a function of its own, so that
// the powers of ten it multiplies and divides by are constants the
// compiler turns into multiplications (inlined all into one function, some
// of them were left as divisions).
template <int kDecimals>
[[gnu::noinline]] char* FixedDigitsOnIntegers(char* p, double value, bool plus, int width, double* readBack) {
  constexpr uint64_t kScale = [] {
    uint64_t v = 1;
    for (int i = 0; i < kDecimals; ++i) v *= 10;
    return v;
  }();
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = int((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  const uint64_t m = biased == 0 ? fraction : fraction | (uint64_t(1) << 52);
  const int shift = biased == 0 ? 1074 : 1075 - biased;  // value = m / 2^shift
  if (shift < 0) return nullptr;                          // 2^53 or more
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kScale;
  uint64_t digits = 0;
  if (shift >= 1 && shift < 64) {
    // The values files hold (2^-11 up to 2^52): the same sum and shift
    // below on the two halves of scaled, as the shift is below 64.
    const uint64_t half = uint64_t(1) << (shift - 1);
    const uint64_t low = uint64_t(scaled) + half;
    const uint64_t high = uint64_t(scaled >> 64) + (low < half ? 1 : 0);
    if ((high >> shift) != 0) return nullptr;
    digits = (high << (64 - shift)) | (low >> shift);
  } else {
    unsigned __int128 q = 0;
    if (shift == 0) {
      q = scaled;
    } else if (shift < 128) {
      // Half of 2^shift added first: what is left over rounds up from half.
      // scaled is below 2^84, so that the sum stays below 2^128.
      q = (scaled + (static_cast<unsigned __int128>(1) << (shift - 1))) >> shift;
    }  // else: scaled is below 2^84, far below half of 2^shift: rounds to 0
    if (q > std::numeric_limits<uint64_t>::max()) return nullptr;
    digits = uint64_t(q);
  }
  const uint64_t whole = digits / kScale;
  uint32_t part = uint32_t(digits - whole * kScale);  // below 10^9
  int wholeDigits = 1;
  if (whole >= 10) {
    wholeDigits = whole < 100 ? 2 : whole < 1000 ? 3 : 4;
    for (uint64_t rest = whole / 10000; rest != 0; rest /= 10) ++wholeDigits;
  }
  const int length = int(negative || plus) + wholeDigits + (kDecimals > 0 ? 1 + kDecimals : 0);
  if (width > length) {
    // A few blanks as one store of eight (the sign and digits after them
    // write over the rest), more of them the long way.
    const size_t blanks = size_t(width - length);
    if (blanks <= 8 && width >= 8) std::memcpy(p, "        ", 8);
    else std::memset(p, ' ', blanks);
    p += blanks;
  }
  if (negative) *p++ = '-';
  else if (plus) *p++ = '+';
  if (wholeDigits == 1) {
    *p = char('0' + whole);
  } else if (wholeDigits == 2) {
    std::memcpy(p, kDigitPairs + 2 * whole, 2);
  } else if (wholeDigits == 3) {
    *p = char('0' + whole / 100);
    std::memcpy(p + 1, kDigitPairs + 2 * (whole % 100), 2);
  } else {
    std::to_chars(p, p + 24, whole);
  }
  p += wholeDigits;
  if constexpr (kDecimals > 0) {
    *p++ = '.';
    // Two digits at a time from the right, the first alone when odd; the
    // last four apart from the others when there are more.
    int i = kDecimals;
    if constexpr (kDecimals > 4) {
      const uint32_t low = part % 10000;
      part /= 10000;
      std::memcpy(p + i - 2, kDigitPairs + 2 * (low % 100), 2);
      std::memcpy(p + i - 4, kDigitPairs + 2 * (low / 100), 2);
      i -= 4;
    }
    for (; i >= 2; i -= 2) {
      std::memcpy(p + i - 2, kDigitPairs + 2 * (part % 100), 2);
      part /= 100;
    }
    if (i == 1) p[0] = char('0' + part);
    p += kDecimals;
  }
  if (readBack) {
    // The text is blanks, a sign and digits with a point: ParseDouble
    // reads such a number below 2^53 as its digits over the power of ten,
    // which is this (a division of exact values, rounded once).
    if (digits < (uint64_t(1) << 53)) {
      const double v = double(digits) / double(kScale);
      *readBack = negative ? -v : v;
    } else {
      *readBack = ParseDouble(std::string_view(p - length, size_t(length)));
    }
  }
  return p;
}

}  // namespace

char* WriteFixedDigits(char* p, double value, int decimals, int width, bool plus, double* readBack) {
  if (!(std::fabs(value) < 0x1p53) || width > int(kFixedDigitsRoom)) return nullptr;  // the first is false for nan
  switch (decimals) {
    case 0: return FixedDigitsOnIntegers<0>(p, value, plus, width, readBack);
    case 1: return FixedDigitsOnIntegers<1>(p, value, plus, width, readBack);
    case 2: return FixedDigitsOnIntegers<2>(p, value, plus, width, readBack);
    case 3: return FixedDigitsOnIntegers<3>(p, value, plus, width, readBack);
    case 4: return FixedDigitsOnIntegers<4>(p, value, plus, width, readBack);
    case 5: return FixedDigitsOnIntegers<5>(p, value, plus, width, readBack);
    case 6: return FixedDigitsOnIntegers<6>(p, value, plus, width, readBack);
    case 7: return FixedDigitsOnIntegers<7>(p, value, plus, width, readBack);
    case 8: return FixedDigitsOnIntegers<8>(p, value, plus, width, readBack);
    case 9: return FixedDigitsOnIntegers<9>(p, value, plus, width, readBack);
    default: return nullptr;
  }
}

namespace {

// The text of AppendFixed for a value WriteFixedDigits does not write.
void AppendFixedTheGeneralWay(std::string& out, double value, int decimals, int width, bool plus) {
  Conversion s;
  s.plus = plus;
  s.width = width;
  s.precision = decimals;
  s.conv = 'f';
  Pad(out, FormatFloating(value, s), s);
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals, int width, bool plus) {
  char buf[kFixedDigitsRoom];
  if (const char* end = WriteFixedDigits(buf, value, decimals, width, plus))
    out.append(buf, size_t(end - buf));
  else
    AppendFixedTheGeneralWay(out, value, decimals, width, plus);
}

double AppendFixedReadBack(std::string& out, double value, int decimals, int width, bool plus) {
  char buf[kFixedDigitsRoom];
  double v = 0.0;
  if (const char* end = WriteFixedDigits(buf, value, decimals, width, plus, &v)) {
    out.append(buf, size_t(end - buf));
    return v;
  }
  const size_t from = out.size();
  AppendFixedTheGeneralWay(out, value, decimals, width, plus);
  return ParseDouble(std::string_view(out).substr(from));
}

std::string FormatV(const char* fmt, va_list args) {
  std::string out;
  const char* p = fmt;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    Conversion s;
    for (;; ++p) {
      if (*p == '-') s.left = true;
      else if (*p == '+') s.plus = true;
      else if (*p == ' ') s.space = true;
      else if (*p == '#') s.alt = true;
      else if (*p == '0') s.zero = true;
      else break;
    }
    if (*p == '*') {
      s.width = va_arg(args, int);
      if (s.width < 0) {
        s.left = true;
        s.width = -s.width;
      }
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      s.width = 0;
      while (*p >= '0' && *p <= '9') s.width = s.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      s.precision = 0;
      if (*p == '*') {
        s.precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') s.precision = s.precision * 10 + (*p++ - '0');
      }
    }
    int longs = 0;
    bool shortArg = false, longDouble = false;
    while (*p == 'l' || *p == 'h' || *p == 'L' || *p == 'z' || *p == 'j' || *p == 't') {
      if (*p == 'l') ++longs;
      else if (*p == 'h') shortArg = true;
      else if (*p == 'L') longDouble = true;
      else longs = 2;
      ++p;
    }
    s.conv = *p;
    if (!*p) break;
    ++p;
    switch (s.conv) {
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
        double v = longDouble ? double(va_arg(args, long double)) : va_arg(args, double);
        Pad(out, FormatFloating(v, s), s);
        break;
      }
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': {
        // Integers are not affected by the locale: let the C library format
        // them from the same conversion.
        // Rebuilt from the parsed fields, so that "*" widths read above are
        // passed as numbers.
        std::string one = "%";
        if (s.left) one += '-';
        if (s.plus) one += '+';
        if (s.space) one += ' ';
        if (s.alt) one += '#';
        if (s.zero) one += '0';
        if (s.width >= 0) one += std::to_string(s.width);
        if (s.precision >= 0) one += "." + std::to_string(s.precision);
        if (longs >= 2) one += "ll";
        else if (longs == 1) one += 'l';
        else if (shortArg) one += 'h';
        one += s.conv;
        char buf[128];
        if (s.conv == 'c') {
          std::snprintf(buf, sizeof buf, one.c_str(), va_arg(args, int));
        } else if (longs >= 2) {
          std::snprintf(buf, sizeof buf, one.c_str(), va_arg(args, long long));
        } else if (longs == 1) {
          std::snprintf(buf, sizeof buf, one.c_str(), va_arg(args, long));
        } else {
          std::snprintf(buf, sizeof buf, one.c_str(), va_arg(args, int));
        }
        out += buf;
        break;
      }
      case 's': {
        const char* str = va_arg(args, const char*);
        if (!str) str = "(null)";
        std::string body = s.precision >= 0 ? std::string(str, strnlen(str, size_t(s.precision)))
                                            : std::string(str);
        Conversion padding = s;
        padding.zero = false;
        Pad(out, body, padding);
        break;
      }
      case 'p': {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
        out += buf;
        break;
      }
      default:
        out.append(start, size_t(p - start));
        break;
    }
  }
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A plain decimal at p: an optional "-" (when negativeAllowed), digits,
// optionally "." and more digits, not followed by an exponent. When its
// digits make an integer below 2^53 and it has at most 22 decimals, that
// integer and the power of ten are both exact doubles and one division
// rounds their quotient correctly, to the very double from_chars gives.
// False for anything else, which then takes the general way.
bool ParsePlainDecimal(const char* p, const char* last, bool negativeAllowed, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = negativeAllowed && p < last && *p == '-';
  if (negative) ++p;
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  auto take = [&](bool afterPoint) {
    const char* first = p;
    for (; p < last && *p >= '0' && *p <= '9'; ++p) {
      if (++count > 19) return false;
      digits = digits * 10 + uint64_t(*p - '0');
      if (afterPoint) ++decimals;
    }
    return p > first;
  };
  if (!take(false)) return false;
  if (p < last && *p == '.') {
    ++p;
    if (!take(true)) return false;
  }
  if (p < last && (*p == 'e' || *p == 'E')) return false;
  if (digits >= (uint64_t(1) << 53) || decimals >= int(std::size(kPow10))) return false;
  const double v = double(digits) / kPow10[decimals];
  out = negative ? -v : v;
  return true;
}
}  // namespace

double ParseDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  bool plus = false;
  if (first < last && *first == '+') {
    plus = true;
    ++first;
  }
  double v = 0;
  if (ParsePlainDecimal(first, last, !plus, v)) return v;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow keeps the C library's answer (0 or a tiny value); overflow
    // is no number.
    std::string copy(first, size_t(last - first));
    v = std::strtod(copy.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
  }
  if (r.ec != std::errc()) return 0.0;
  if (plus && v < 0) return 0.0;  // "+-1" is not a number
  if (!std::isfinite(v)) return 0.0;  // "nan" and "inf" are no numbers either
  return v;
}

int32_t ParseInt32(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t v = 0;
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    any = true;
    if (v < int64_t(1) << 40) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (!any) return 0;
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

bool TryParseDouble(std::string_view text, double& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  if (first == last) return false;
  double v = 0;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != last) return false;  // also out of range
  if (!std::isfinite(v)) return false;                     // "nan" and "inf"
  out = v;
  return true;
}

bool TryParseInt32(std::string_view text, int32_t& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  if (first == last) return false;
  int32_t v = 0;
  auto r = std::from_chars(first, last, v, 10);
  if (r.ec != std::errc() || r.ptr != last) return false;
  out = v;
  return true;
}

std::string ToUpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = ToUpperAscii(c);
  return s;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToUpperAscii(a[i]) != ToUpperAscii(b[i])) return false;
  return true;
}

std::vector<std::string_view> SplitWhiteSpaceTokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsWhiteSpaceAscii(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsWhiteSpaceAscii(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

std::string FitText(std::string_view text, size_t capacity) {
  if (capacity == 0) return {};
  size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  return std::string(text.substr(0, n));
}

namespace {
// Code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five unused bytes.
const char32_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    char32_t cp = b;
    if (b >= 0x80 && b <= 0x9F) cp = kHigh1252[b - 0x80] ? kHigh1252[b - 0x80] : b;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = (unsigned char)utf8[i];
    char32_t cp;
    int extra;
    if (b < 0x80) { cp = b; extra = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
    else { out += '?'; ++i; continue; }
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      if (i + size_t(k) >= utf8.size() || ((unsigned char)utf8[i + size_t(k)] & 0xC0) != 0x80) { bad = true; break; }
      cp = (cp << 6) | ((unsigned char)utf8[i + size_t(k)] & 0x3F);
    }
    if (bad) { out += '?'; ++i; continue; }
    i += size_t(extra) + 1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += char(cp);
    } else {
      char mapped = '?';
      for (int k = 0; k < 32; ++k)
        if (kHigh1252[k] == cp) { mapped = char(0x80 + k); break; }
      out += mapped;
    }
  }
  return out;
}

}  // namespace kv
