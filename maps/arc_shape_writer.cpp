// The arc shape file written record by record (arc_shape_writer.h).
#include "maps/arc_shape_writer.h"

#include "maps/shape_export.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kv {

namespace {

constexpr int32_t kArcType = 3;
constexpr size_t kDescriptionWidth = 128;
constexpr size_t kTableHeaderBytes = 32 + 32 + 1;  // the header, one field, the 0x0D
constexpr size_t kTableRecordBytes = 1 + kDescriptionWidth;

void PutBig32(char* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
void PutLittle32(char* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
void PutDouble(char* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  std::memcpy(p, &bits, 8);
}
// n bytes (a description's, at most 128) from src to dst as a few whole
// loads and stores of 16, 8 or 4 bytes, overlapping where n is no multiple
// of them, rather than a copy of any length.
void CopyShort(char* dst, const char* src, size_t n) {
  if (n >= 16) {
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, src + i, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Whether text holds a NUL, looked for eight bytes at a time (the last
// eight overlapping those before when its length is no multiple of eight).
bool HoldsNul(std::string_view text) {
  const char* s = text.data();
  const size_t n = text.size();
  if (n < 8) return text.find('\0') != std::string_view::npos;
  // A word with a zero byte: one whose byte less one borrows into its top
  // bit, which it did not have.
  const auto zeroIn = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull) != 0;
  };
  for (size_t i = 0; i + 8 < n; i += 8)
    if (zeroIn(s + i)) return true;
  return zeroIn(s + n - 8);
}

// As shapelib compares: of two equal values (0 and -0) the second.
double Lower(double a, double b) { return a < b ? a : b; }
double Higher(double a, double b) { return a > b ? a : b; }

}  // namespace

std::string ArcShapeWriter::Stem(const std::string& shapePath) {
  for (size_t i = shapePath.size(); i-- > 1;) {
    const char c = shapePath[i];
    if (c == '/' || c == '\\') break;
    if (c == '.') return shapePath.substr(0, i);
  }
  return shapePath;
}

ArcShapeWriter::ArcShapeWriter(const std::string& shapePath) {
  const std::string stem = Stem(shapePath);
  cpg_ = std::make_unique<SafeFileWriter>(stem + ".cpg");
  dbf_ = std::make_unique<SafeFileWriter>(stem + ".dbf");
  prj_ = std::make_unique<SafeFileWriter>(stem + ".prj");
  shp_ = std::make_unique<SafeFileWriter>(stem + ".shp");
  shx_ = std::make_unique<SafeFileWriter>(stem + ".shx");
  if (!ok()) return;
  // The parts go straight into their files: whole megabytes, each written
  // as one piece at its megabyte's offset.
  for (auto* w : {&dbf_, &shp_, &shx_}) (*w)->Unbuffered();
  // The attribute text is the program's file text, Windows-1252.
  cpg_->Write("1252");
  prj_->Write(kWgs84Reference);
  // The headers as they will be when no record follows; Commit writes
  // them again with the counts and bounds.
  shpPart_ = std::make_unique<Part>(*shp_, MainHeader(100));
  shxPart_ = std::make_unique<Part>(*shx_, MainHeader(100));
  dbfPart_ = std::make_unique<Part>(*dbf_, TableHeader());
}

ArcShapeWriter::~ArcShapeWriter() = default;

// The part's bytes are not cleared first: each is written before it is used.
ArcShapeWriter::Part::Part(SafeFileWriter& out, std::string_view first)
    : out_(out), bytes_(new char[kChunk + kSlack]), size_(kChunk + kSlack) {
  std::memcpy(bytes_.get(), first.data(), first.size());
  used_ = first.size();
}

void ArcShapeWriter::Part::MakeRoom(size_t n) {
  // The bytes of the last record are in place by now: whole megabytes go.
  if (used_ >= kChunk) {
    const size_t whole = used_ - used_ % kChunk;
    out_.Write(std::string_view(bytes_.get(), whole));
    std::memmove(bytes_.get(), bytes_.get() + whole, used_ - whole);
    used_ -= whole;
  }
  if (used_ + n > size_) {  // a shape of more points than the slack holds
    std::unique_ptr<char[]> more(new char[used_ + n]);
    std::memcpy(more.get(), bytes_.get(), used_);
    bytes_ = std::move(more);
    size_ = used_ + n;
  }
}

void ArcShapeWriter::Part::Flush() {
  out_.Write(std::string_view(bytes_.get(), used_));
  used_ = 0;
}

bool ArcShapeWriter::ok() const {
  for (const auto* w : {&cpg_, &dbf_, &prj_, &shp_, &shx_})
    if (!*w || !(*w)->ok()) return false;
  return true;
}

std::string ArcShapeWriter::MainHeader(uint32_t fileBytes) const {
  std::string h(100, '\0');
  PutBig32(h.data(), 9994);
  PutBig32(h.data() + 24, fileBytes / 2);
  PutLittle32(h.data() + 28, 1000);
  PutLittle32(h.data() + 32, uint32_t(kArcType));
  for (int i = 0; i < 4; ++i) PutDouble(h.data() + 36 + 8 * i, bounds_[i]);  // z and m stay 0
  return h;
}

std::string ArcShapeWriter::TableHeader() const {
  std::string h(kTableHeaderBytes, '\0');
  h[0] = 0x03;
  h[1] = 95, h[2] = 7, h[3] = 26;  // the date of a table shapelib makes
  PutLittle32(h.data() + 4, uint32_t(records_));
  h[8] = char(kTableHeaderBytes), h[9] = char(kTableHeaderBytes >> 8);
  h[10] = char(kTableRecordBytes), h[11] = char(kTableRecordBytes >> 8);
  std::memcpy(h.data() + 32, "Descr", 5);
  h[32 + 11] = 'C';
  h[32 + 16] = char(kDescriptionWidth);
  h[64] = 0x0D;
  return h;
}

void ArcShapeWriter::Add(const double* x, const double* y, int32_t vertices, const int32_t* partStarts, int32_t parts,
                         std::string_view description) {
  if (vertices <= 0 || parts <= 0 || !shpPart_) return;
  double xMin = x[0], xMax = x[0], yMin = y[0], yMax = y[0];
  for (int32_t i = 0; i < vertices; ++i) {
    xMin = Lower(xMin, x[i]), yMin = Lower(yMin, y[i]);
    xMax = Higher(xMax, x[i]), yMax = Higher(yMax, y[i]);
  }
  char* p = Record(size_t(8 + 4 * parts + 16 * vertices), x[0], y[0], xMin, yMin, xMax, yMax, description);
  PutLittle32(p, uint32_t(parts));
  PutLittle32(p + 4, uint32_t(vertices));
  for (int32_t i = 0; i < parts; ++i) PutLittle32(p + 8 + 4 * i, uint32_t(i == 0 ? 0 : partStarts[i]));
  p += 8 + 4 * parts;
  for (int32_t i = 0; i < vertices; ++i, p += 16) PutDouble(p, x[i]), PutDouble(p + 8, y[i]);
}

void ArcShapeWriter::AddSegment(double x0, double y0, double x1, double y1, std::string_view description) {
  if (!shpPart_) return;
  // The bounds as shapelib finds them: from the first point, over both.
  const double xMin = Lower(Lower(x0, x0), x1), xMax = Higher(Higher(x0, x0), x1);
  const double yMin = Lower(Lower(y0, y0), y1), yMax = Higher(Higher(y0, y0), y1);
  char* p = Record(8 + 4 + 32, x0, y0, xMin, yMin, xMax, yMax, description);
  PutLittle32(p, 1);
  PutLittle32(p + 4, 2);
  PutLittle32(p + 8, 0);
  PutDouble(p + 12, x0), PutDouble(p + 20, y0);
  PutDouble(p + 28, x1), PutDouble(p + 36, y1);
}

char* ArcShapeWriter::Record(size_t contentBytes, double x0, double y0, double xMin, double yMin, double xMax,
                             double yMax, std::string_view description) {
  const size_t content = 36 + contentBytes;  // the type and the bounds first
  const uint32_t contentWords = uint32_t(content / 2);
  char* record = shpPart_->Room(8 + content);
  PutBig32(record, uint32_t(records_ + 1));
  PutBig32(record + 4, contentWords);
  PutLittle32(record + 8, uint32_t(kArcType));
  PutDouble(record + 12, xMin), PutDouble(record + 20, yMin);
  PutDouble(record + 28, xMax), PutDouble(record + 36, yMax);
  char* index = shxPart_->Room(8);
  PutBig32(index, uint32_t(shpSize_ / 2));
  PutBig32(index + 4, contentWords);
  // The file's bounds: from the first shape's first point, over every shape.
  if (records_ == 0) bounds_[0] = bounds_[2] = x0, bounds_[1] = bounds_[3] = y0;
  bounds_[0] = Lower(bounds_[0], xMin), bounds_[1] = Lower(bounds_[1], yMin);
  bounds_[2] = Higher(bounds_[2], xMax), bounds_[3] = Higher(bounds_[3], yMax);
  shpSize_ += 8 + content;
  ++records_;
  // The attribute: up to a NUL, at most 128 bytes, blanks after it.
  description = description.substr(0, kDescriptionWidth);
  if (HoldsNul(description)) description = description.substr(0, description.find('\0'));
  static constexpr char kBlankRecord[kTableRecordBytes + 1] =
      "                                                                "
      "                                                                 ";
  static_assert(sizeof kBlankRecord == kTableRecordBytes + 1);
  char* attribute = dbfPart_->Room(kTableRecordBytes);
  std::memcpy(attribute, kBlankRecord, kTableRecordBytes);
  CopyShort(attribute + 1, description.data(), description.size());
  return record + 8 + 36;
}

bool ArcShapeWriter::Commit() {
  if (!ok()) return false;
  shpPart_->Flush();
  shxPart_->Flush();
  dbfPart_->Flush();
  dbf_->Write("\x1a");
  shp_->WriteAt(0, MainHeader(uint32_t(shpSize_)));
  shx_->WriteAt(0, MainHeader(uint32_t(100 + 8 * uint64_t(records_))));
  dbf_->WriteAt(0, TableHeader());
  if (!ok()) return false;
  for (auto* w : {&cpg_, &dbf_, &prj_, &shp_, &shx_})
    if (!(*w)->Commit()) return false;
  return true;
}

}  // namespace kv
