#include "graphs/laser_index.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace kv {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next whole number of text at p, as the C library reads "%ld".
bool NextNumber(const char*& p, const char* end, int64_t& v) {
  while (p < end && IsBlank(*p)) ++p;
  if (p >= end) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  uint64_t u = 0;
  const auto r = std::from_chars(p, end, u);
  if (r.ec != std::errc() || u > uint64_t(INT64_MAX)) return false;
  p = r.ptr;
  v = negative ? -int64_t(u) : int64_t(u);
  return true;
}

}  // namespace

std::string LaserRawPath(int32_t set, const char* prefix, int32_t number) { return RawFilePath(set, prefix, number); }

void ParseLaserIndexText(const std::string& text, int fields, int positionField, const char* fullWarning,
                         LaserIndexTable& table) {
  table.entries.clear();
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    int64_t v[5] = {0, 0, 0, 0, 0};
    bool whole = true;
    for (int f = 0; f < fields && whole; ++f) whole = NextNumber(p, end, v[f]);
    if (!whole) break;
    if (table.Count() >= kLaserIndexCapacity) {
      ShowMessage(MainWindowHandle, fullWarning, "");
      break;
    }
    table.entries.push_back({int32_t(v[0]), int32_t(v[1]), v[positionField]});
  }
}

bool LoadLaserIndexFile(const std::string& path, int fields, int positionField, const char* fullWarning,
                        LaserIndexTable& table) {
  table.entries.clear();
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  ParseLaserIndexText(text, fields, positionField, fullWarning, table);
  return true;
}

LaserIndexEntry FindLaserIndexEntry(const LaserIndexTable& table, int32_t image) {
  const int32_t n = table.Count();
  if (n < 2) return {};
  for (int32_t i = 1; i < n; ++i)
    if (table.entries[size_t(i)].image >= image) return table.entries[size_t(i - 1)];
  // Past the last entry the image lies after it: reading from the start of
  // file 0 would never reach the later files.
  return table.entries[size_t(n - 1)];
}

int32_t ScanLaserRawFiles(int32_t set, const char* prefix, size_t recordBytes,
                          const std::function<int32_t(const uint8_t*)>& image,
                          const std::function<void(const LaserScanRecord&, int32_t image)>& onRecord,
                          const std::function<void(const LaserRawFileSummary&)>& onFile) {
  int32_t found = 0;
  const size_t perRead = std::max<size_t>(1, (size_t(1) << 16) / recordBytes);
  std::vector<uint8_t> buf(perRead * recordBytes);
  for (int32_t number = 0, misses = 0; misses < kLaserRawMissLimit; ++number) {
    File in(OpenFile(LaserRawPath(set, prefix, number), "rb"));
    if (!in) {
      ++misses;
      continue;
    }
    ++found;
    LaserRawFileSummary summary;
    summary.file = number;
    LaserScanRecord rec;
    rec.file = number;
    bool ended = false;
    while (!ended) {
      const size_t got = std::fread(buf.data(), 1, buf.size(), in.get());
      const size_t records = got / recordBytes;
      for (size_t r = 0; r < records; ++r) {
        rec.bytes = buf.data() + r * recordBytes;
        const int32_t img = image(rec.bytes);
        if (rec.index == 0) summary.firstImage = img;
        summary.lastImage = img;
        onRecord(rec, img);
        ++rec.index;
        rec.offset += int64_t(recordBytes);
      }
      ended = got < buf.size();
    }
    summary.records = rec.index;
    onFile(summary);
  }
  return found;
}

int64_t LaserFileSize(const std::string& path) {
  File in(OpenFile(path, "rb"));
  if (!in) return -1;
  if (fseeko(in.get(), 0, SEEK_END) != 0) return -1;
  return int64_t(ftello(in.get()));
}

}  // namespace kv
