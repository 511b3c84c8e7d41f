// Cracks as thin lines: lines darker than the pavement on both sides (the
// cracks proper) and lines brighter than it on both sides, each found by
// four directional line filters whose contrast threshold rises until only a
// small share of the picture is marked, cleaned to the outlines of regions
// big enough, and handed to the segment tracing that writes the picture's
// "_crack_pixels.txt" and "_crack_lenght.txt".
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <string>

namespace kv {

// The contrast threshold the line filters read; it keeps the last value a
// picture reached until the next picture sets it again.
extern int32_t CrackThreshold;

// On the picture the painted-line and sealed-crack detectors left: both
// passes, their combination into the picture (darker-line pixels red,
// brighter-line pixels blue, a pixel of both passes red), the crack files
// at the two paths, and the sealed points magenta. The flag and the zone
// are taken and not used: the filters cover the whole picture and the
// tracing keeps to CrackLaneLeft .. CrackLaneRight. A context without
// pixels gets crack files without cracks; when the copy of channel 1 it
// keeps for the sealed points cannot be allocated nothing is done and no
// file is written.
void DetectDarkAndLightCracks(CrackImageContext& context, int flag, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                              const std::string& pixelsPath, const std::string& lengthPath);

// The line filters of half-length L (the detector passes 7) over channel 0.
// Plane 2 asks for the darker-line test and marks channel 2 with 255,
// plane 1 the brighter-line test into channel 1. Every pixel of a filter's
// range compares the mean C of a centre line through it with the means S1
// and S2 of two lines beside it: brighter when C > S1 + T and C > S2 + T;
// darker when S1 and S2 are below 220 and C < S1 - r and C < S2 - r, r
// being T, or half of it when both sides are below 100.
void DiagonalLineFilterDownRight(CrackImageContext& context, int length, int plane);
void DiagonalLineFilterDownLeft(CrackImageContext& context, int length, int plane);
void HorizontalLineFilter(CrackImageContext& context, int length, int plane);
void VerticalLineFilter(CrackImageContext& context, int length, int plane);

// The marked pixels of a plane (255) with all 8 neighbours marked are
// unmarked: only the outlines of marked regions stay. The picture's border
// rows and columns are left alone.
void KeepCrackOutlines(CrackImageContext& context, int plane);
// Marked regions of at most minimumSize pixels, as MeasureRegion counts
// them, are unmarked.
void RemoveSmallCrackRegions(CrackImageContext& context, int plane, int minimumSize);

// The stages of DetectDarkAndLightCracks, in their order, for the tests.
// All three channels the grey value again, blurred with radius 1.
void ResetCrackPlanes(CrackImageContext& context);
// Three passes in which a pixel brighter than all its 8 neighbours takes
// the darkest of them (channel 0).
void RemoveCrackPeaks(CrackImageContext& context);
// The darker-line pass into channel 2 from threshold 5 in steps of 2 until
// under 3 % is marked, then its cleaning; and the brighter-line pass into
// channel 1 from 12 until under 1 % is marked after its cleaning. Each
// answers the rounds it ran.
int RunDarkerLinePass(CrackImageContext& context);
int RunBrighterLinePass(CrackImageContext& context);
// Darker-line pixels (0, 0, 255), then brighter-line pixels (255, 0, 0).
void CombineCrackPlanes(CrackImageContext& context);

}  // namespace kv
