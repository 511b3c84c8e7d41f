// The crack picture: loading a line-scan picture at a third of its size, the
// box blur, the brightness correction, the two region fills, drawing into
// the pixels and saving the crack map.
#pragma once

#include "crack/context.h"

#include <cstdint>
#include <string>
#include <vector>

struct FIBITMAP;

namespace kv {

// The picture at path in the format FreeImage finds in it, else the one its
// extension names; nullptr when neither is known, readable or the file is
// not a regular file, and when its header claims a side the imaging layer
// does not take (ImgSidesAccepted), before any pixel is allocated.
// declaredWidth and declaredHeight, when given, get the size the header
// claims (0 when no header was read).
FIBITMAP* LoadImageFile(const std::string& path, int flags, int64_t* declaredWidth = nullptr,
                        int64_t* declaredHeight = nullptr);

// Loads the picture at path scaled to a third of each side (FreeImage's box
// filter) as 24-bit pixels, top row first, every byte clamped to 1..250.
// 1 when loaded; 0 when not, and then the context holds no pixels. The
// size the picture's header claims goes to declaredWidth and declaredHeight
// (0 when no header was read), so that a refused size can be named.
int LoadCrackImage(CrackImageContext& context, const std::string& path, int64_t* declaredWidth = nullptr,
                   int64_t* declaredHeight = nullptr);

// Blurs channel 0 in place with a (2 radius + 1) square box, the edge
// columns and rows repeated beyond the picture; below radius 1 nothing.
void BoxBlur(CrackImageContext& context, int radius);

// Evens out the brightness: blur of radius 5 for the statistics, the border
// gain on channels 0 and 1, then the contrast gain from channel 1 into all
// three channels (5..250).
void PreprocessCrackImage(CrackImageContext& context);

// The stages of PreprocessCrackImage, for the tests.
// The border gain of every column of a picture of that width: 1.3 at
// column 0 falling to 1 + 0.3 / 70 at column 69, which every column up to
// width - 70 keeps, then rising to the right border.
std::vector<float> CrackBorderGains(int32_t width);
// Channels 0 and 1 multiplied by their column's gain, truncated, 5..250.
void ApplyCrackBorderGain(CrackImageContext& context);
// 150 over the mean of the channel-0 values strictly between the bounds of
// the statistics; 1 when no value lies between them.
float CrackContrastGain(const CrackImageContext& context);
// Every pixel: channel 1 times the gain, truncated, 5..250, in all three.
void ApplyCrackContrastGain(CrackImageContext& context, float gain);

// Fills the 8-connected region of bytes equal to value in channel from
// (x, y), each becoming value - 1, breadth-first in rounds of at most 200
// pixels (a round ends once the next one holds 199). GrowRegion answers the
// number of pixels reached beyond the seed and the bounding box of those
// taken; MeasureRegion the number taken, the seed among them.
int GrowRegion(CrackImageContext& context, int32_t x, int32_t y, int channel, uint8_t value, int32_t& left,
               int32_t& top, int32_t& right, int32_t& bottom);
int MeasureRegion(CrackImageContext& context, int32_t x, int32_t y, int channel, uint8_t value);

// A line from (x1, y1) to (x2, y2), each point with its left neighbour; the
// end points are held inside columns and rows 1 .. size - 1. Red goes to
// channel 2, green to 1, blue to 0; a colour below 0 leaves its channel.
void DrawCrackLine(CrackImageContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int red, int green,
                   int blue);
// A frame three pixels thick inside the rectangle.
void DrawThickRectangle(CrackImageContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int red, int green, int blue);
// The painted-line boxes in magenta; the sealed-crack points as green
// 2 x 2 blocks.
void DrawWhiteLineBoxes(CrackImageContext& context);
void DrawSealedCrackPoints(CrackImageContext& context);

// Draws the boxes and the sealed points, writes the two sealed-crack files,
// then saves the pixels at path in the format its extension names (none
// when the extension names no format FreeImage knows).
void SaveCrackMap(CrackImageContext& context, const std::string& path);

}  // namespace kv
