// The point list file "sign_lat_lon.txt" and its copy "sign_lat_lon2.txt".
#include "signs/point_list.h"

#include "platform/files.h"
#include "platform/text.h"
#include "setdata/geodesy.h"
#include "shell/folders.h"

#include <cstdio>
#include <vector>

namespace kv {

namespace {

// Keeps a list of up to three positions in a text file, four numbers a line: latitude, longitude
// and two distances in whole feet. AddSignPoint reads the first two points, works out the
// distances again and writes the file anew with the added point last, so from the third point on
// each addition replaces the previous newest one. It returns SignPointListText, which reads the
// file again, so the text shows what was stored.
struct PointLine {
  double v[4] = {0, 0, 0, 0};
};

std::string ListPath() { return DataPath + "sign_lat_lon.txt"; }
std::string CopyPath() { return DataPath + "sign_lat_lon2.txt"; }

std::string LineText(const PointLine& p) {
  return Format("%.8lf %.8lf %.0lf %.0lf\n", p.v[0], p.v[1], p.v[2], p.v[3]);
}

// The lines that give four numbers, up to `most`.
std::vector<PointLine> ReadPoints(const std::string& path, size_t most, bool& opened) {
  std::vector<PointLine> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  opened = f != nullptr;
  if (!f) return out;
  PointLine p;
  // Reading ends at the first place where four numbers cannot be read; lines after it are not
  // looked at.
  while (out.size() < most && std::fscanf(f, "%lf %lf %lf %lf ", &p.v[0], &p.v[1], &p.v[2], &p.v[3]) == 4)
    out.push_back(p);
  std::fclose(f);
  return out;
}

double PointListFeet(const PointLine& a, double lat, double lon) {
  double d = 0, bearing = 0;
  GreatCircleDistanceBearing(a.v[0], a.v[1], lat, lon, d, bearing);
  return d;
}

bool WriteFile(const std::string& path, const std::string& text) {
  SafeFileWriter out(path);
  out.Write(text);
  return out.Commit();
}

}  // namespace

std::string AddSignPoint(double latitude, double longitude) {
  bool opened = false;
  const std::vector<PointLine> lines = ReadPoints(ListPath(), 2, opened);
  PointLine p;
  p.v[0] = latitude;
  p.v[1] = longitude;
  if (lines.empty()) {
    std::string old;
    if (opened) ReadWholeFile(ListPath(), old);
    WriteFile(ListPath(), old + LineText(p));
  } else {
    std::string copy = LineText(lines[0]);
    if (lines.size() > 1) {
      PointLine second = lines[1];
      second.v[2] = PointListFeet(lines[0], second.v[0], second.v[1]);
      second.v[3] = 0;
      copy += LineText(second);
    }
    p.v[2] = PointListFeet(lines[0], latitude, longitude);
    // With one point in the list, back() is that same point, so both distances are equal. With
    // two, the first is measured from point 1 and the second from point 2, as the (3-1) and (3-2)
    // texts expect.
    p.v[3] = PointListFeet(lines.back(), latitude, longitude);
    copy += LineText(p);
    // The copy is written whole first, then takes the list's place.
    if (WriteFile(CopyPath(), copy)) {
      WriteFile(ListPath(), copy);
      RemoveFile(CopyPath());
    }
  }
  return SignPointListText();
}

std::string SignPointListText() {
  bool opened = false;
  const std::vector<PointLine> lines = ReadPoints(ListPath(), 3, opened);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    const double* v = lines[i].v;
    if (i == 0) text += Format("1  %.8lf  %.8lf \n", v[0], v[1]);
    if (i == 1) text += Format("2  %.8lf  %.8lf   (2-1)%.0lf ft\n", v[0], v[1], v[2]);
    if (i == 2) text += Format("3  %.8lf  %.8lf   (3-1)%.0lf ft    (3-2)%.0lf ft \n", v[0], v[1], v[2], v[3]);
  }
  return text;
}

void DeleteSignPointList() { RemoveFile(ListPath()); }

}  // namespace kv
