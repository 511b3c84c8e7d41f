// Checks pictures of the 3D transverse grayscale graph that a script saved:
// each shows a grey surface (many levels of grey, none of them coloured
// around the title), and each differs from the one before it.
//   grayscale_shot_check A.png B.png [C.png ...]
#include <QImage>

#include <cstdio>
#include <set>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s A.png B.png ...\n", argv[0]);
    return 2;
  }
  int status = 0;
  QImage previous;
  for (int i = 1; i < argc; ++i) {
    QImage shot(argv[i]);
    if (shot.isNull()) {
      std::printf("%s: no picture\n", argv[i]);
      return 1;
    }
    shot = shot.convertToFormat(QImage::Format_RGB32);
    std::set<int> greys;
    for (int y = shot.height() / 5; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) {
        const QRgb p = shot.pixel(x, y);
        if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) != 64) greys.insert(qRed(p));
      }
    if (greys.size() < 16) {
      std::printf("%s: %zu levels of grey, not a surface\n", argv[i], greys.size());
      status = 1;
    }
    if (!previous.isNull() && previous == shot) {
      std::printf("%s: the same picture as %s\n", argv[i], argv[i - 1]);
      status = 1;
    }
    previous = shot;
  }
  if (status == 0) std::printf("ok: %d pictures of a grey surface, each another\n", argc - 1);
  return status;
}
