// The 360-degree view without OpenGL: the texture of a panorama, the view
// angles and the idle timers.
#include "graphs/view360.h"

#include "graphs/services.h"
#include "imaging/image_lib.h"
#include "platform/timers.h"
#include "shell/hooks.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace kv {

int AutoRotating360 = 0;

Texture360Data Texture360;
ViewAngles360Data ViewAngles360;

namespace {
constexpr int kIdleTimer = 21;
constexpr int kRotateTimer = 22;
constexpr int kIdleMs = 60000;
}  // namespace

int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

std::vector<uint8_t> BgraOfPicture(const QImage& pixels) {
  // Colour and grey pictures alike become four bytes a pixel; the decoder's
  // own row layout (three bytes, one byte) is never read as if it were
  // another.
  const QImage rgb = pixels.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width(), h = rgb.height();
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uint8_t* o = out.data() + size_t(y) * size_t(w) * 4;
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[x];
      o[0] = uint8_t(qBlue(p));
      o[1] = uint8_t(qGreen(p));
      o[2] = uint8_t(qRed(p));
      o[3] = 255;
      o += 4;
    }
  }
  return out;
}

namespace {

// Sizes the texture for a w x h picture; the buffer of the previous picture
// is reused when the sizes agree.
void SizeTexture(int32_t w, int32_t h, Texture360Data& out) {
  out.w = w;
  out.h = h;
  out.W = PowerOfTwoAtLeast(w);
  out.H = PowerOfTwoAtLeast(h);
  out.pixels.resize(size_t(out.W) * size_t(out.H) * 4);
}

// Row y of the texture: the picture's row, white after it.
void FillRow(Texture360Data& t, int32_t y, const uint8_t* bgraRow) {
  uint8_t* row = t.pixels.data() + size_t(y) * size_t(t.W) * 4;
  const size_t image = size_t(t.w) * 4;
  std::memcpy(row, bgraRow, image);
  std::memset(row + image, 255, size_t(t.W) * 4 - image);
}

void WhiteBelow(Texture360Data& t) {
  const size_t stride = size_t(t.W) * 4;
  std::memset(t.pixels.data() + size_t(t.h) * stride, 255, size_t(t.H - t.h) * stride);
}

}  // namespace

void MakeTexture360(const std::vector<uint8_t>& bgra, int32_t w, int32_t h, Texture360Data& out) {
  SizeTexture(w, h, out);
  for (int32_t y = 0; y < h; ++y) FillRow(out, y, bgra.data() + size_t(y) * size_t(w) * 4);
  WhiteBelow(out);
}

bool LoadPanoramaTexture(const std::string& path, Texture360Data& out) {
  Bitmap picture;
  if (ImgLoadFile(path, picture) != kImgSuccess || !picture.FullSize()) return false;
  // Colour and grey pictures alike come as 32-bit pixels 0xffRRGGBB, which
  // a little-endian machine stores as blue, green, red, 255.
  const QImage& pixels = picture.pixels;
  if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || pixels.format() != QImage::Format_RGB32) {
    MakeTexture360(BgraOfPicture(pixels), pixels.width(), pixels.height(), out);
    return true;
  }
  SizeTexture(pixels.width(), pixels.height(), out);
  for (int32_t y = 0; y < out.h; ++y) FillRow(out, y, pixels.constScanLine(y));
  WhiteBelow(out);
  return true;
}

bool Mouse360(ViewAngles360Data& v, bool left, bool right, bool shift, int x, int y) {
  bool redraw = false;
  if (left && !shift) {
    const double tilt = v.tilt + (v.lastY - y);
    if (tilt > -180.0) v.tilt = tilt;
    v.spin -= v.lastX - x;
    redraw = true;
  } else if (right && !shift) {
    v.z -= (v.lastY - y) / 10.0;
    redraw = true;
  } else if (shift && (left || right)) {
    redraw = true;
  }
  v.lastX = x;
  v.lastY = y;
  return redraw;
}

void AutoRotateStep(ViewAngles360Data& v) {
  v.spin += 0.25;
  if (v.tilt != -90.0) v.tilt = v.tilt - (v.tilt + 90.0) / 100.0;
}

void Restart360IdleTimer() {
  if (AutoRotating360 == 1) {
    KillTimer(MainWindowHandle, kRotateTimer);
    AutoRotating360 = 0;
  }
  KillTimer(MainWindowHandle, kIdleTimer);
  if (TimerProcPointer) StartTimer(MainWindowHandle, kIdleTimer, kIdleMs, TimerProcPointer);
}

}  // namespace kv
