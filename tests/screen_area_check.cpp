// Reads a rectangle of the screen as the X server shows it (the root
// window's pixels, what the monitor would show) and says how many colours
// it holds, so that a test under Xvfb can tell a drawn window from a black
// or empty one:
//   screen_area_check X Y WIDTH HEIGHT [OUT.png]
// prints "N colours, the most common C at P%" and keeps the picture in
// OUT.png when given. Exit 0 when the area holds more than one colour, 1
// when it is of one colour, 2 when the screen cannot be read.
//
// xwd does not do for this: the program's windows have a colour map of
// their own, so xwd puts its picture together from the windows of each
// visual and colour map, reading all of a group through one of its windows;
// where others lie over that one, Xvfb gives black, and a window drawn on
// the screen comes out black in the picture.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <map>

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT [OUT.png]\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (!screen || width <= 0 || height <= 0) {
    std::printf("no screen, or an empty area\n");
    return 2;
  }
  // Window 0 is the root: the pixels the screen shows there, whichever
  // window they belong to.
  const QImage area = screen->grabWindow(0, x, y, width, height).toImage().convertToFormat(QImage::Format_RGB32);
  if (area.isNull() || area.width() != width || area.height() != height) {
    std::printf("the screen could not be read at %d,%d %dx%d\n", x, y, width, height);
    return 2;
  }
  if (argc == 6 && !area.save(QString::fromLocal8Bit(argv[5]), "PNG")) {
    std::printf("cannot write %s\n", argv[5]);
    return 2;
  }
  std::map<QRgb, long> counts;
  for (int row = 0; row < height; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(area.constScanLine(row));
    for (int col = 0; col < width; ++col) ++counts[line[col] & 0xffffff];
  }
  auto common = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > common->second) common = it;
  std::printf("%zu colours, the most common %06x at %ld%%\n", counts.size(), unsigned(common->first),
              common->second * 100 / (long(width) * height));
  return counts.size() > 1 ? 0 : 1;
}
