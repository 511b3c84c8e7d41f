#include "roaddb/timecode.h"

#include "platform/text.h"

namespace kv {

std::string TimeCodeText;

std::string TimeCodeOf(int32_t frame) {
  int32_t hours = frame / 108000;
  frame -= hours * 108000;
  int32_t minutes = frame / 1800;
  frame -= minutes * 1800;
  int32_t seconds = frame / 30;
  int32_t frames = frame - seconds * 30;
  return Format("%.2d:%.2d:%.2d:%.2d", hours, minutes, seconds, frames);
}

int FormatTimeCode(int32_t frame) {
  TimeCodeText = TimeCodeOf(frame);
  return 0;
}

namespace {

// The two characters at pos, read like atol: optional sign, digits up to
// the first other character; beyond the end of the text the pair is 0.
int32_t Pair(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  return ParseInt32(text.substr(pos, 2));
}

bool ColonAt(std::string_view text, size_t pos) { return pos < text.size() && text[pos] == ':'; }

}  // namespace

int32_t ParseTimeCode(std::string_view text) {
  // A "sign" pair such as " 1" would also be accepted by atol; ParseInt32
  // skips leading white space the same way.
  return Pair(text, 0) * 108000 + Pair(text, 3) * 1800 + Pair(text, 6) * 30 + Pair(text, 9);
}

int ValidateTimeCode(std::string_view text) {
  int32_t h = Pair(text, 0), m = Pair(text, 3), s = Pair(text, 6), f = Pair(text, 9);
  bool bad = false;
  if (h < 0 || h > 3) bad = true;
  if (m < 0 || m > 59) bad = true;
  if (s < 0 || s > 59) bad = true;
  if (f < 0 || f > 29) bad = true;
  if (!ColonAt(text, 2) || !ColonAt(text, 5) || !ColonAt(text, 8)) bad = true;
  return bad ? 1 : 0;
}

}  // namespace kv
