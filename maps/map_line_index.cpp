/*
 * Finds the line objects that may lie near a box of positions, using a uniform grid laid over the
 * lines' own boxes. A query that finds no valid grid builds one from the objects, then collects
 * handles from the cells it touches, from the lines held outside the grid and from those changed
 * since the build. The grid keeps a moved line in its old cells until the next build, so each move
 * has to be reported, or a query at the new place can miss it. Queries write shared marks used to
 * drop repeats, so even a lookup alters the index.
 */
#include "maps/map_line_index.h"

#include "maps/map_document.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

bool IsLine(const MapObject& o) { return o.used && o.kind == kMapLine && o.vertexSet[0] && o.vertexSet[1]; }

struct Box {
  double minX, minY, maxX, maxY;
};
Box BoxOf(const MapObject& o) {
  return {std::min(o.vertex[0].x, o.vertex[1].x), std::min(o.vertex[0].y, o.vertex[1].y),
          std::max(o.vertex[0].x, o.vertex[1].x), std::max(o.vertex[0].y, o.vertex[1].y)};
}
bool MapLineIndexFinite(const Box& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY);
}

// A line over more cells than this is listed once for every query.
constexpr int kMaxCellsOfALine = 64;

}  // namespace

void MapLineIndex::Changed(int32_t handle) {
  if (!built_) return;
  // Repeated handles are kept and count towards the limit: with 800 lines indexed the 101st entry
  // drops the grid, with 80 the 65th does.
  changed_.push_back(handle);
  // Once many have moved a fresh build is cheaper than carrying them.
  if (changed_.size() > 64 && changed_.size() > indexed_ / 8) built_ = false;
}

// Monotonic in the position, so a box's cells take in the cells of every
// position inside it.
int MapLineIndex::CellX(double x) const {
  // The clamp compares doubles, so a position far outside is caught before the conversion to int,
  // which could not hold it. With 10 columns over 0 to 5, perX_ is 2 and x = 5 gives 10, which
  // becomes the last column, 9.
  const double c = std::floor((x - minX_) * perX_);
  return c <= 0 ? 0 : c >= columns_ - 1 ? columns_ - 1 : int(c);
}
int MapLineIndex::CellY(double y) const {
  const double c = std::floor((y - minY_) * perY_);
  return c <= 0 ? 0 : c >= rows_ - 1 ? rows_ - 1 : int(c);
}

void MapLineIndex::Build(const std::vector<MapObject>& objects) {
  built_ = true;
  changed_.clear();
  everywhere_.clear();
  cellLines_.clear();
  std::vector<int32_t> lines;
  Box extent{0, 0, -1, -1};  // none
  for (size_t h = 0; h < objects.size(); ++h) {
    if (!IsLine(objects[h])) continue;
    const Box b = BoxOf(objects[h]);
    // A box with an infinite or NaN side has no cell and would spoil the extent, so it is kept out
    // of both.
    if (!MapLineIndexFinite(b)) {
      everywhere_.push_back(int32_t(h));
      continue;
    }
    if (lines.empty()) extent = b;
    extent = {std::min(extent.minX, b.minX), std::min(extent.minY, b.minY), std::max(extent.maxX, b.maxX),
              std::max(extent.maxY, b.maxY)};
    lines.push_back(int32_t(h));
  }
  indexed_ = lines.size() + everywhere_.size();
  // About two lines a cell, at most 512 cells a side.
  const int side = std::clamp(int(std::sqrt(double(lines.size()) / 2.0)), 1, 512);
  columns_ = rows_ = side;
  minX_ = extent.minX;
  minY_ = extent.minY;
  maxX_ = extent.maxX;
  maxY_ = extent.maxY;
  const double w = extent.maxX - extent.minX, h = extent.maxY - extent.minY;
  // With no width every line goes to column 0. A width so tiny that the division overflows is
  // treated alike below, as infinity times zero would give NaN in CellX.
  perX_ = w > 0 ? columns_ / w : 0.0;
  perY_ = h > 0 ? rows_ / h : 0.0;
  if (!std::isfinite(perX_)) perX_ = 0.0;
  if (!std::isfinite(perY_)) perY_ = 0.0;
  // Counted first, then filled, one array for all cells.
  std::vector<uint32_t> counts(size_t(columns_) * rows_ + 1, 0);
  struct Span {
    int x0, y0, x1, y1;
  };
  std::vector<Span> spans;
  spans.reserve(lines.size());
  std::vector<int32_t> gridded;
  gridded.reserve(lines.size());
  for (int32_t handle : lines) {
    const Box b = BoxOf(objects[size_t(handle)]);
    const Span s{CellX(b.minX), CellY(b.minY), CellX(b.maxX), CellY(b.maxY)};
    if ((s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > kMaxCellsOfALine) {
      everywhere_.push_back(handle);
      continue;
    }
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) ++counts[size_t(y) * columns_ + x];
    spans.push_back(s);
    gridded.push_back(handle);
  }
  cellStart_.assign(counts.size(), 0);
  uint32_t at = 0;
  // Running sum: counts 2, 0, 3 and the spare 0 become starts 0, 2, 2, 5. The spare entry gives
  // the last cell an end.
  for (size_t c = 0; c < counts.size(); ++c) {
    cellStart_[c] = at;
    at += counts[c];
  }
  cellLines_.resize(at);
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end());
  for (size_t k = 0; k < gridded.size(); ++k) {
    const Span& s = spans[k];
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) cellLines_[fill[size_t(y) * columns_ + x]++] = gridded[k];
  }
  std::sort(everywhere_.begin(), everywhere_.end());
}

bool MapLineIndex::LinesNear(const std::vector<MapObject>& objects, double minX, double minY, double maxX,
                             double maxY, std::vector<int32_t>& handles) {
  handles.clear();
  if (!built_) Build(objects);
  if (!(minX <= maxX && minY <= maxY)) return false;  // a box of no numbers: every object is asked
  const int x0 = CellX(minX), x1 = CellX(maxX), y0 = CellY(minY), y1 = CellY(maxY);
  const size_t cells = size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1);
  // A grid of one cell always fails here (4 > 1), so with fewer than eight finite lines at the
  // build the caller walks every object.
  if (cells * 4 > size_t(columns_) * rows_) return false;
  if (seen_.size() < objects.size()) seen_.resize(objects.size(), 0);
  // Mark 0 means never taken. When the counter wraps, old marks could equal new query numbers, so
  // they are wiped and counting restarts at 1.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  auto take = [&](int32_t h) {
    if (size_t(h) >= objects.size() || seen_[size_t(h)] == query_) return;
    seen_[size_t(h)] = query_;
    handles.push_back(h);
  };
  // A box wholly beside the lines' extent meets no indexed cell line.
  const bool besideExtent = maxX < minX_ || maxY < minY_ || minX > maxX_ || minY > maxY_;
  // Cells of a row lie side by side in cellLines_, so x0 to x1 is one run, ending where cell x1 +
  // 1 starts.
  if (!besideExtent)
    for (int y = y0; y <= y1; ++y)
      for (uint32_t i = cellStart_[size_t(y) * columns_ + x0], e = cellStart_[size_t(y) * columns_ + x1 + 1]; i < e; ++i)
        take(cellLines_[i]);
  for (int32_t h : everywhere_) take(h);
  // Changed handles are added even beside the extent, since a line may have moved out there. They
  // are not tested with IsLine again, so the caller can receive a freed one.
  for (int32_t h : changed_) take(h);
  std::sort(handles.begin(), handles.end());
  return true;
}

}  // namespace kv
