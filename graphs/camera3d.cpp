// The 3D pavement camera's height images and options file.
#include "graphs/camera3d.h"

#include "graphs/services.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>

namespace kv {

// Read3DCameraOptions stores a count here only after it has passed the 0 to 600 check, so a
// refused file leaves the previous value standing.
int32_t Camera3DLineCount = 0;

namespace {

constexpr int32_t kOptionsMessagesShown = 4;  // bit of GraphSetMessagesShown

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

bool BeginsWithNoCase(const std::string& word, std::string_view head) {
  if (word.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (ToUpperAscii(word[i]) != ToUpperAscii(head[i])) return false;
  return true;
}

// The whole word must be one number: "12x" fails because parsing stops before the end, and a value
// outside 32 bits fails through the error code. A leading plus is stepped over because from_chars
// does not accept one.
bool WholeInt(const std::string& word, int32_t& out) {
  const char* b = word.data();
  const char* e = b + word.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Says an options message unless one was said since the last set selection.
void OptionsMessage(WindowHandle owner, const std::string& text) {
  if (GraphSetMessagesShown & kOptionsMessagesShown) return;
  GraphSetMessagesShown |= kOptionsMessagesShown;
  ShowMessage(owner, text, "");
}

}  // namespace

void Camera3DLinePixels(const int32_t* values, uint8_t* out) {
  int64_t sum = 0;
  int64_t count = 0;
  for (int j = 0; j < kCamera3DWidth; ++j)
    if (values[j] != 0) {
      sum += values[j];
      ++count;
    }
  // The integer mean leaves zeros out, but negative values count although they are drawn black.
  // For 0, 100 and 201 the mean is 301 / 2 = 150, giving greys 0, 77 and 178.
  const int64_t m = count > 0 ? sum / count : 0;
  for (int j = 0; j < kCamera3DWidth; ++j)
    out[j] = values[j] < 1 ? 0 : uint8_t(std::clamp<int64_t>(int64_t(values[j]) - m + 127, 0, 255));
}

bool ReadCamera3DPicture(const std::string& path, std::vector<uint8_t>& picture) {
  std::unique_ptr<FILE, FileCloser> f(OpenFile(path, "rb"));
  if (!f) return false;
  picture.assign(size_t(kCamera3DWidth) * kCamera3DRows, 0);
  std::vector<uint8_t> line(kCamera3DLineBytes);
  std::vector<int32_t> values(kCamera3DWidth);
  // A short read ends the loop, so an incomplete last record is dropped and its row stays black
  // from the assign above.
  for (int k = 0; std::fread(line.data(), 1, line.size(), f.get()) == line.size(); ++k) {
    if (k >= kCamera3DRows) continue;  // lines after the 480th are not shown
    for (int j = 0; j < kCamera3DWidth; ++j) values[size_t(j)] = le::GetI32(line.data(), 8 + 4 * size_t(j));
    Camera3DLinePixels(values.data(), picture.data() + size_t(k) * kCamera3DWidth);
  }
  return true;
}

int ParseCamera3DOptions(const std::string& text, int32_t& lines) {
  std::istringstream in(text);
  std::string word;
  if (!(in >> word) || !BeginsWithNoCase(word, "3DCameraOptions")) return 2;
  int32_t skipped = 0;
  // The layout is positional: 13 integers that are checked but not kept, three words of any kind,
  // then the three integers that give the line count.
  for (int i = 0; i < 13; ++i)
    if (!(in >> word) || !WholeInt(word, skipped)) return 1;
  for (int i = 0; i < 3; ++i)
    if (!(in >> word)) return 1;
  int32_t v[3] = {0, 0, 0};
  for (int32_t& x : v)
    if (!(in >> word) || !WholeInt(word, x)) return 1;
  // Refusing c below 1 here keeps the division below from dividing by zero.
  if (v[2] < 1) return 1;
  // The product of two 32-bit values over a positive one; held to 32 bits
  // (the reader refuses what is out of its range).
  const int64_t product = int64_t(v[0]) * v[1] / v[2];
  // With 2147483647 x 2 / 1 the clamp gives 2147483647, which the range check then refuses; a
  // plain cast would wrap to -2.
  lines = int32_t(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
  return 0;
}

std::string Camera3DFilePath(int32_t set, int32_t frame) { return ImageFilePath(kLogCameraC, set, frame); }

int Read3DCameraOptions(int32_t set) {
  const std::string path = Format("%s%d/3D_Camera.opt", DataPath.c_str(), set);
  std::unique_ptr<FILE, FileCloser> f(OpenFile(path, "rb"));
  if (!f) {
    OptionsMessage(nullptr, Format("ERROR. Cant' Find 3D_Camera.opt file %s", path.c_str()));
    return 1;
  }
  // Reading stops once the text holds 1 MiB, which bounds the memory an oversized file can take.
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0 && text.size() < (1u << 20)) text.append(buf, n);
  int32_t lines = 0;
  const int r = ParseCamera3DOptions(text, lines);
  // A file with another first word counts as success, yet Camera3DLineCount keeps its earlier
  // value.
  if (r == 2) return 0;
  if (r == 1) {
    OptionsMessage(MainWindowHandle, Format("ERROR. Cant' Find 3D_Camera Configuration Values in %s", path.c_str()));
    return 1;
  }
  if (lines < 0 || lines > kCamera3DMaxLines) {
    OptionsMessage(MainWindowHandle, "ERROR. Invalid Number of 3D Image Lines " + std::to_string(lines) + " (Max 600)");
    return 1;
  }
  Camera3DLineCount = lines;
  return 0;
}

}  // namespace kv
