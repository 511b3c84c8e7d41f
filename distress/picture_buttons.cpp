/*
 * Picks which numbered JPEG a type's button shows and reads the small text file beside it.
 * Pictures are found by trying to open each number in turn, so gaps in the numbering are allowed
 * and nothing is cached. The number on show for each type lives in the imaging options; opening
 * the window checks it, and a click moves it on through the same forward and backward searches.
 * Whether a click counts as a first one depends on two shared values, the reset flag and the last
 * button clicked, which the click itself updates.
 */
#include "distress/picture_buttons.h"

#include "distress/services.h"
#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/folders.h"

#include <cstdio>

namespace kv {

ButtonPicturePopupState ButtonPicturePopup;

namespace {
// Returned by reference so that callers write straight into the imaging options. The index is not
// checked here: both callers test IsDistressType first.
int32_t& StoredPicture(int type) { return ImagingOptions.buttonPictureNumbers[size_t(type)]; }
}  // namespace

std::string ButtonPicturePath(int type, int picture) {
  return Format("%sdistress_buttons_images/Button%d/%d.jpg", DataPath.c_str(), type + 1, picture);
}

bool ButtonPictureExists(int type, int picture) {
  if (!IsDistressType(type) || picture < 1 || picture > kButtonPictures) return false;
  FILE* f = OpenFile(ButtonPicturePath(type, picture), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// n itself is tried last, so a lone picture is its own successor, and n = 0 finds the lowest
// picture.
int NextButtonPicture(int type, int n) {
  for (int k = n + 1; k <= kButtonPictures; ++k)
    if (ButtonPictureExists(type, k)) return k;
  for (int k = 1; k <= n && k <= kButtonPictures; ++k)
    if (ButtonPictureExists(type, k)) return k;
  return 0;
}

// With n = 0 the first loop does nothing and the second starts at 99, which gives the highest
// picture.
int PreviousButtonPicture(int type, int n) {
  for (int k = n - 1; k >= 1; --k)
    if (k <= kButtonPictures && ButtonPictureExists(type, k)) return k;
  for (int k = kButtonPictures; k >= n && k >= 1; --k)
    if (ButtonPictureExists(type, k)) return k;
  return 0;
}

int InitialButtonPicture(int type) {
  if (!IsDistressType(type)) return 0;
  int32_t& stored = StoredPicture(type);
  if (stored >= 1 && stored <= kButtonPictures && ButtonPictureExists(type, stored)) return stored;
  stored = NextButtonPicture(type, 0);
  return stored;
}

int ClickButtonPicture(int type) {
  if (!IsDistressType(type)) return 0;
  int32_t& stored = StoredPicture(type);
  // A first click steps back one picture so that the forward search below lands on the stored one.
  // With pictures 1, 4 and 7 and 4 stored, the step back gives 1 and the search returns 4; the
  // next click gives 7, then 1.
  if (ButtonPictureReset == 1 || type != LastPictureButton) {
    stored = PreviousButtonPicture(type, stored);
    ButtonPictureReset = 0;
    LastPictureButton = type;
  }
  const int n = NextButtonPicture(type, stored);
  if (n > 0) {
    stored = n;
    LastPictureButton = type;
  } else {
    // With -1 no button matches, so the next click on any type counts as a first one again.
    LastPictureButton = -1;
  }
  return n;
}

std::string ButtonPictureCommentPath(int type, int picture) {
  return Format("%sdistress_buttons_images/Button%d/%d.txt", DataPath.c_str(), type + 1, picture);
}

namespace {
constexpr size_t kCommentChars = 255;

// The next line of text from pos (without its line end); pos moves past it.
bool NextLine(const std::string& text, size_t& pos, std::string& line) {
  // A final line end opens no further line: "a\n" yields "a" and then false.
  if (pos >= text.size()) return false;
  size_t end = text.find('\n', pos);
  if (end == std::string::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string CommentOf(std::string line) {
  if (line.size() > kCommentChars) line.resize(kCommentChars);
  for (char& c : line)
    if (c == '*') c = ' ';
  return line;
}

// A whole decimal number from p (blanks before it skipped); false when
// none starts there. Very long numbers saturate.
bool NextNumber(const char*& p, const char* end, long long& value) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  if (q >= end || *q < '0' || *q > '9') return false;
  long long v = 0;
  while (q < end && *q >= '0' && *q <= '9') {
    // Growth stops once v reaches 1000000000, which keeps it far from overflow, but the remaining
    // digits are still consumed so that the next number starts in the right place.
    if (v < 1000000000) v = v * 10 + (*q - '0');
    ++q;
  }
  value = negative ? -v : v;
  p = q;
  return true;
}
}  // namespace

ButtonPictureComments ParseButtonPictureComments(const std::string& text) {
  ButtonPictureComments c;
  size_t pos = 0;
  std::string line;
  if (!NextLine(text, pos, line)) return c;
  c.comment1 = CommentOf(line);
  if (!NextLine(text, pos, line)) return c;
  c.comment2 = CommentOf(line);
  if (!NextLine(text, pos, line)) return c;
  const char* p = line.data();
  const char* end = p + line.size();
  int* colour[] = {&c.red, &c.green, &c.blue};
  // A missing number ends the loop, while a negative one only leaves its own channel at 0: "300 -5
  // 20" gives 255, 0, 20.
  for (int* v : colour) {
    long long n = 0;
    if (!NextNumber(p, end, n)) break;
    if (n >= 0) *v = int(n > 255 ? 255 : n);
  }
  return c;
}

ButtonPictureComments ReadButtonPictureComments(const std::string& path) {
  FILE* f = OpenFile(path, "rb");
  if (!f) return {};
  // Three short lines: read no more than they can need.
  std::string text;
  char buffer[1024];
  size_t n = 0;
  // The limit is 4 * 255 + 64 = 1084 bytes and is tested before each read, so two full buffers of
  // 1024 end the loop.
  while (text.size() < 4 * kCommentChars + 64 && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    text.append(buffer, n);
  std::fclose(f);
  return ParseButtonPictureComments(text);
}

std::string ShownComment(const std::string& comment) { return comment.empty() ? "*" : comment; }

// The units digit of the type picks the column and the tens digit the row. Type 23 in a 1010 by
// 810 window takes column 3 and row 2: x = 298, y = 252, width 96, height 72, all cut to whole
// pixels. An invalid type gives an empty place.
PictureButtonPlace PictureButtonRect(int type, int W, int H) {
  static constexpr double kX[] = {0, 0.099, 0.198, 0.296, 0.394, 0.492, 0.59, 0.689, 0.789, 0.887};
  static constexpr double kY[] = {0.042, 0.177, 0.312, 0.447, 0.582};
  if (!IsDistressType(type)) return {};
  return {int(W * kX[type % 10]), int(H * kY[type / 10]), int(W * 0.096), int(H * 0.09)};
}

}  // namespace kv
