// Sealed cracks: dark bands of sealant with a clear edge on either side,
// found between the lane edges of the preprocessed crack picture as one
// point per crossing of a band, with their lengths and their two files.
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <string>

namespace kv {

// Searches columns x0 .. x1 - 1 and rows y0 .. y1 - 1 (the pipeline passes
// the lane edges and the whole height) and keeps the two paths for
// WriteSealedCrackFiles. Expects the painted-line boxes in the context and
// no sealed points. Leaves the points (in row order) and the H and V
// lengths in the context; in the zone every channel as it was found except
// at the points, which are black; outside it channel 0 blurred (radius 3).
void DetectSealedCracks(CrackImageContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        const std::string& pixelsPath, const std::string& lengthPath);

// Whether a point the row scan found at (px, py) in the zone of columns
// x0 .. x1 - 1 stays: not in the middle tenth of the zone, nor strictly
// inside a painted-line box widened by 15 columns and 50 rows.
int IsSealedPointAllowed(const CrackImageContext& context, int32_t x0, int32_t x1, int32_t px, int32_t py);

// "_sealed_crack_pixels.txt" (a numbered line per point: column, row, 0)
// and "_sealed_crack_length.txt" (its header and the H and V lengths) at the
// context's two sealed paths; a file that cannot be written is skipped.
void WriteSealedCrackFiles(CrackImageContext& context);

// The stages of DetectSealedCracks, in their order, for the tests. During
// detection channel 0 holds the value (at most 180 in the zone, blurred
// with radius 3), channel 1 marks a point with 255 and channel 2 keeps the
// value the zone is restored from, 0 at the points.
struct SealedZone {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Caps channel 0 at 180 in the zone, then blurs the whole picture.
void PrepareSealedCrackScan(CrackImageContext& context, const SealedZone& zone);
// Along each row of the zone two 7-column windows three rows high are
// compared; where their means differ by more than 30 a crossing starts,
// where they no longer do it ends, and a point is marked in its middle at
// the darker side when that side is below 160 and the point is allowed.
void ScanSealedCrackRows(CrackImageContext& context, const SealedZone& zone);
// The same down each column, without asking whether the point is allowed.
void ScanSealedCrackColumns(CrackImageContext& context, const SealedZone& zone);
// The marked points: black in channel 0, listed in row order, and their
// 8-connected components summed into the lengths (wider than tall: V,
// else H); then the zone restored from channel 2.
void CollectSealedCrackPoints(CrackImageContext& context, const SealedZone& zone);

}  // namespace kv
