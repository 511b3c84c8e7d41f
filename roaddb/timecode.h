// Image numbers as video time-code text: hours, minutes, seconds and frames
// at 30 frames per second, each at least two digits ("00:01:00:00" is frame
// 1800). The one conversion between a frame number and its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Shared buffer, overwritten by every FormatTimeCode call.
extern std::string TimeCodeText;

int FormatTimeCode(int32_t frame);  // fills TimeCodeText; returns 0
int32_t ParseTimeCode(std::string_view text);
int ValidateTimeCode(std::string_view text);  // 0 valid, 1 not

// The text of a frame without touching the shared buffer.
std::string TimeCodeOf(int32_t frame);

}  // namespace kv
