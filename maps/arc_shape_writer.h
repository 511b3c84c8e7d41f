// The files of an arc (polyline) shape file with one text attribute,
// "Descr" of 128 characters, written record by record as they come:
// "<stem>.shp" (the shapes), ".shx" (their index), ".dbf" (the attribute
// table), ".cpg" (its code page, "1252") and ".prj" (the WGS 84 geographic
// reference), the stem being the path without its extension, the same
// bytes as shapelib writes for arcs it is given one by one.
//
// The layout, after the ESRI shape file and dBASE III formats:
// - .shp: a header of 100 bytes (the file code 9994 and the file's length in
//   16-bit words, big-endian; the version 1000, the shape type 3 and the
//   bounds xmin, ymin, xmax, ymax, then z and m bounds of 0, little-endian),
//   then each record: its number from 1 and its content's length in words
//   (big-endian), then the type, the shape's bounds, the counts of parts and
//   of points, each part's first point and the points (x, y), little-endian.
// - .shx: the same header with its own length, then for each record its
//   offset and content length in words, big-endian.
// - .dbf: a header of 32 bytes (version 3, the date 1995-07-26 shapelib
//   writes into a new table, the record count, the header's and a record's
//   lengths), the field's 32-byte descriptor and the 0x0D that ends them;
//   each record a blank (not deleted) and the text cut to 128 bytes and
//   padded with blanks; 0x1A at the end.
//
// Nothing is put in place until Commit, which puts every file in place or
// none when one of them cannot be written (each through SafeFileWriter).
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class ArcShapeWriter {
 public:
  explicit ArcShapeWriter(const std::string& shapePath);
  ~ArcShapeWriter();
  ArcShapeWriter(const ArcShapeWriter&) = delete;
  ArcShapeWriter& operator=(const ArcShapeWriter&) = delete;

  // False when one of the files cannot be made, or a write failed.
  bool ok() const;
  // A shape of parts (the first point of each, the first part's 0, rising)
  // over vertices points, and its description (up to a NUL, cut to 128).
  void Add(const double* x, const double* y, int32_t vertices, const int32_t* partStarts, int32_t parts,
           std::string_view description);
  // One part of two points: (x0, y0) to (x1, y1).
  void AddSegment(double x0, double y0, double x1, double y1, std::string_view description);
  // The headers completed and every file put in place: true when all were.
  bool Commit();
  int32_t records() const { return records_; }

  // The stem of the files shapelib names after a path: the path without
  // the extension of its last name (from its last '.' past the first
  // character, the last '/' and the last '\\').
  static std::string Stem(const std::string& shapePath);

 private:
  // A file's bytes gathered a part at a time and written when the part is
  // full (and at the end), first its header as it is before any record.
  class Part {
   public:
    Part(SafeFileWriter& out, std::string_view first);
    // The bytes kept before they are written: they go out a megabyte at a
    // time, at offsets that are whole megabytes (what lies past the
    // megabyte waits for the next), which the kernel takes in and writes
    // back cheapest; kSlack is the room past the megabyte for the record
    // that crosses its end.
    static constexpr size_t kChunk = 1024 * 1024, kSlack = 64 * 1024;

    // Room for n more bytes.
    char* Room(size_t n) {
      if (used_ >= kChunk || used_ + n > size_) [[unlikely]]
        MakeRoom(n);
      char* p = bytes_.get() + used_;
      used_ += n;
      return p;
    }
    void Flush();

   private:
    // Whole megabytes written, and more room when n bytes need it.
    void MakeRoom(size_t n);

    SafeFileWriter& out_;
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0, used_ = 0;
  };

  // A new record of contentBytes after its type and bounds: its header,
  // type and bounds written, its index entry and attribute too, the file's
  // bounds grown; returns where the rest of its content goes.
  char* Record(size_t contentBytes, double x0, double y0, double xMin, double yMin, double xMax, double yMax,
               std::string_view description);
  std::string MainHeader(uint32_t fileBytes) const;
  std::string TableHeader() const;

  // In the order the files are put in place: .cpg .dbf .prj .shp .shx.
  std::unique_ptr<SafeFileWriter> cpg_, dbf_, prj_, shp_, shx_;
  std::unique_ptr<Part> shpPart_, shxPart_, dbfPart_;
  uint64_t shpSize_ = 100;  // the .shp's length so far
  int32_t records_ = 0;
  double bounds_[4] = {0.0, 0.0, 0.0, 0.0};  // xmin, ymin, xmax, ymax
};

}  // namespace kv
