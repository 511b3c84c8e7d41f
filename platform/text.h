// Text and number conversions that files depend on.
//
// Every number that goes into or comes out of a file passes through these
// functions: they never consult the C locale, always use "." as the decimal
// separator, and round a value that lies exactly halfway between two written
// values away from zero (84.5 with no decimals is "85", 0.125 with two is
// "0.13"), where the C library would round such halves to even.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// printf-style formatting into a std::string. Supports the conversions
// d i u x X o c s f F e E g G % with flags, width, precision and the length
// modifiers h l ll L (which only select the argument type). Floating-point
// conversions are locale-free; %f rounds exact halves away from zero.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// The digits of value with a fixed count of decimals (no padding), rounded
// as described above.
std::string FormatFixed(double value, int decimals);

// Appends value to out exactly as Format("%*.*f") with that width and count
// of decimals writes it (Format("%+*.*f") with plus), without building the
// text through the general formatter: for the many numbers of a long text
// file. Right-justified in width with blanks.
void AppendFixed(std::string& out, double value, int decimals, int width = 0, bool plus = false);
// AppendFixed, returning what ParseDouble reads back from the text appended
// (the value a reader of the file gets), without parsing it again.
double AppendFixedReadBack(std::string& out, double value, int decimals, int width = 0, bool plus = false);
// The text AppendFixed appends, written at p, for the values it writes on
// integers (finite and below 2^53 in magnitude, 0 to 9 decimals, a width
// of at most kFixedDigitsRoom): returns its end, which is at most
// kFixedDigitsRoom characters on; for any other value nullptr, and nothing
// is written. readBack, when given, is set as AppendFixedReadBack returns.
inline constexpr size_t kFixedDigitsRoom = 64;
char* WriteFixedDigits(char* p, double value, int decimals, int width, bool plus, double* readBack = nullptr);

// atof / atol as the C library has them, but locale-free: leading white space
// is skipped, the longest valid prefix is converted, no prefix gives 0.
// Unlike atof, "nan", "inf" and a value beyond the range of a double are
// no numbers (0): what comes out is always finite.
double ParseDouble(std::string_view text);
// A decimal integer with an optional sign; the value is clamped to int32.
int32_t ParseInt32(std::string_view text);

// Strict forms for readers that must tell a number from another token:
// the whole text must be the number, a finite one in range.
bool TryParseDouble(std::string_view text, double& out);
bool TryParseInt32(std::string_view text, int32_t& out);

// ASCII-only case mapping, independent of the locale.
inline char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);

// White space as the C library sees it in any locale: blank, tab, line
// feed, carriage return, form feed and vertical tab.
inline bool IsWhiteSpaceAscii(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// The white-space separated tokens of a text, as views into it.
std::vector<std::string_view> SplitWhiteSpaceTokens(std::string_view text);

// Copies at most capacity-1 bytes of text, the way a fixed char buffer of
// that capacity keeps a text.
std::string FitText(std::string_view text, size_t capacity);

// Windows-1252 is the one 8-bit code page of all file text. These convert to
// and from UTF-8 (used where text meets Qt); a character that has no place
// in Windows-1252 becomes "?".
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace kv
