// An index of a document's line objects by their boxes, so that a drawing
// visits the lines near its view instead of every object of the document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

struct MapObject;

class MapLineIndex {
 public:
  // A line's ends were set or moved (or its handle was freed or taken).
  void Changed(int32_t handle);

  // The handles, ascending, of every line whose box may meet the box of
  // positions given; false when the box takes in so much of the lines that
  // walking every object costs less (then `handles` is left empty). The
  // answer can hold lines that do not meet the box, never leave one out.
  bool LinesNear(const std::vector<MapObject>& objects, double minX, double minY, double maxX, double maxY,
                 std::vector<int32_t>& handles);

 private:
  void Build(const std::vector<MapObject>& objects);
  int CellX(double x) const;
  int CellY(double y) const;

  bool built_ = false;
  int columns_ = 0, rows_ = 0;
  double minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;  // the indexed lines' extent
  double perX_ = 0, perY_ = 0;                          // cells per degree
  std::vector<uint32_t> cellStart_;   // columns_ x rows_ + 1 offsets into cellLines_
  std::vector<int32_t> cellLines_;
  std::vector<int32_t> everywhere_;   // lines too long to list cell by cell
  std::vector<int32_t> changed_;      // lines changed since the build, wherever they are now
  size_t indexed_ = 0;
  std::vector<uint32_t> seen_;        // per handle: the query that last took it
  uint32_t query_ = 0;
};

}  // namespace kv
