// Prints what a picture shows, for the whole-program tests to compare:
//   picture_means_check FILE [X Y WIDTH HEIGHT]
// writes "WIDTH HEIGHT RED GREEN BLUE COLOURS": the picture's size, the mean
// of each channel (rounded) and the number of distinct colours over every
// pixel or over the rectangle given (cut to the picture); exit 1 when the
// file is no picture or the rectangle holds no pixel.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s FILE [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  QImage picture(argv[1]);
  if (picture.isNull()) {
    std::printf("none\n");
    return 1;
  }
  picture = picture.convertToFormat(QImage::Format_RGB32);
  int left = 0, top = 0, right = picture.width(), bottom = picture.height();
  if (argc == 6) {
    left = std::max(0, std::atoi(argv[2]));
    top = std::max(0, std::atoi(argv[3]));
    right = std::min(right, left + std::atoi(argv[4]));
    bottom = std::min(bottom, top + std::atoi(argv[5]));
  }
  if (left >= right || top >= bottom) {
    std::printf("none\n");
    return 1;
  }
  double sums[3] = {0, 0, 0};
  std::unordered_set<QRgb> colours;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const QRgb p = picture.pixel(x, y);
      sums[0] += qRed(p);
      sums[1] += qGreen(p);
      sums[2] += qBlue(p);
      colours.insert(p & 0xFFFFFFu);
    }
  const double n = double(right - left) * double(bottom - top);
  std::printf("%d %d %ld %ld %ld %zu\n", picture.width(), picture.height(), std::lround(sums[0] / n),
              std::lround(sums[1] / n), std::lround(sums[2] / n), colours.size());
  return 0;
}
