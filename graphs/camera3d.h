// The 3D pavement camera (camera C): its height images, one ".3dc" file per
// line-scan frame of line records of 6152 bytes (8 bytes not used, then
// 1536 int32 range values, a value below 1 measured nothing), the set's
// options file "3D_Camera.opt", and the 8-bit picture the view paints of a
// height image. The window (3DCameraWClass) is in camera3d_window.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kv {

inline constexpr int kCamera3DWidth = 1536;
inline constexpr int kCamera3DRows = 480;
inline constexpr size_t kCamera3DLineBytes = 6152;
inline constexpr int32_t kCamera3DMaxLines = 600;

// One line of range values as grey levels: 0 where a value is below 1,
// else value - m + 127 held to 0..255, m the integer mean of the line's
// values that are not 0 (0 when all are).
void Camera3DLinePixels(const int32_t* values, uint8_t* out);

// The picture of a height file, 1536 x 480 one byte a pixel, rows from the
// top; rows the file does not fill are black. False when the file does not
// open (the picture is then untouched).
bool ReadCamera3DPicture(const std::string& path, std::vector<uint8_t>& picture);

// The options of "3D_Camera.opt" text: 0 with the line count a x b / c,
// 1 no configuration values (a, b, c missing or c below 1), 2 not an options
// file (first word not "3DCameraOptions": accepted without checks).
int ParseCamera3DOptions(const std::string& text, int32_t& lines);

// The height file of a frame of a set, in the folder of camera C.
std::string Camera3DFilePath(int32_t set, int32_t frame);

// The window (camera3d_window.cpp): 0 created, 1 not.
int Create3DCameraWindow();
int Destroy3DCameraWindow();
// Shows or hides it as the panel's 3D button does.
int Show3DCameraWindow(bool on);
QWidget* Camera3DWindowHandle();
// The picture on show; null before the first or while "NA" shows.
const std::vector<uint8_t>* Camera3DPictureShown();

}  // namespace kv
