// Pictures of a few of the sample's sign items for the input panel's picture
// buttons, cut from the sample's own roadway frames: pieces of the first
// camera-1 picture of set 1, each item's its own piece. "Yield" has only
// picture 3, so that the panel finds a picture that is not the first number.
#include "tools/sample.h"

#include "imaging/image_lib.h"
#include "platform/text.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sample {

bool WriteSignButtonPictures(const std::string& dataFolder) {
  // The first picture of camera 1 in set 1's minute folders, in name order.
  std::vector<std::string> frames;
  std::error_code error;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dataFolder + "1/", error)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() == 16 && name.substr(11) == "1.jpg") frames.push_back(e.path().string());
  }
  if (error || frames.empty()) return false;
  std::sort(frames.begin(), frames.end());
  kv::Bitmap frame;
  if (kv::ImgLoadFile(frames.front(), frame) != kv::kImgSuccess) return false;
  struct Piece {
    int item;     // 1-based, the button folder's number
    int picture;
    double x, y;  // the piece's top left, fractions of the frame
  };
  const Piece pieces[] = {
      {1, 1, 0.05, 0.30},   // Stop
      {1, 2, 0.60, 0.55},   // Stop, a second picture
      {2, 3, 0.40, 0.45},   // Yield
      {9, 1, 0.70, 0.35},   // Stop Ahead
      {25, 1, 0.10, 0.65},  // Guard Rail
  };
  bool ok = true;
  for (const Piece& p : pieces) {
    const std::string folder = dataFolder + kv::Format("Signs_Buttons_Images/Button%d/", p.item);
    std::filesystem::create_directories(folder, error);
    ok = ok && !error;
    const int w = frame.pixels.width() / 4, h = frame.pixels.height() / 4;
    kv::Bitmap piece;
    piece.pixels = frame.pixels.copy(int(frame.pixels.width() * p.x), int(frame.pixels.height() * p.y), w, h)
                       .convertToFormat(QImage::Format_RGB32);
    piece.width = piece.pixels.width();
    piece.height = piece.pixels.height();
    piece.bitsPerPixel = 24;
    ok = ok && kv::ImgSaveFile(folder + kv::Format("%d.jpg", p.picture), piece, 16) == kv::kImgSuccess;
  }
  return ok;
}

}  // namespace sample
