// The van's transverse profiles of set 1 (rut_ino.001): a profile at every
// image of the set's records, each with a left and a right rut of known
// depth, except a stretch without profiles and a first profile without any
// point; the profiles stop 30 images before the set's last image, so the
// last record ends past them; over one record the van took two a frame.
// The image index is left for the program to build.
#include "tools/sample.h"

#include "sensors/transverse_profile.h"

#include <algorithm>
#include <cmath>

namespace sample {

int32_t SampleProfileFirstImage() { return 1800; }

double SampleLeftRutMm(int32_t image) { return 4.0 + image % 6; }
double SampleRightRutMm(int32_t image) { return 1.5 * SampleLeftRutMm(image); }

bool SampleHasProfile(int32_t image) { return image < 1960 || image > 2080; }

bool SampleHasTwoProfiles(int32_t image) { return image >= 3150 && image < 3300; }

bool WriteTransverseProfiles(const std::string& dataFolder) {
  int32_t last = SampleProfileFirstImage();
  for (int i = 0; i < SampleSectionCount(); ++i) {
    const kv::RoadSectionRecord r = SampleSection(i);
    if (r.Set == 1) last = std::max(last, r.EndImage);
  }
  std::string bytes;
  for (int32_t image = SampleProfileFirstImage(); image <= last - 30; ++image) {
    if (!SampleHasProfile(image)) continue;
    kv::RutInoRecord rec;
    rec.image = image;
    rec.status[0] = rec.status[1] = 1000;
    rec.sideValue[0] = 1;
    rec.sideValue[1] = 2;
    if (image != SampleProfileFirstImage()) {
      const double depth[2] = {SampleLeftRutMm(image), SampleRightRutMm(image)};
      const double centre[2] = {-300.0, 300.0};
      for (int s = 0; s < 2; ++s) {
        rec.count[s] = kv::kInoSidePoints;
        for (int k = 0; k < kv::kInoSidePoints; ++k) {
          // z downward: the road 3 mm below the sensor's zero, the rut a
          // parabola 400 mm wide.
          const double x = -1000.0 + 3.125 * k;
          const double u = (x - centre[s]) / 200.0;
          const double z = 3.0 + (std::fabs(u) < 1.0 ? depth[s] * (1.0 - u * u) : 0.0);
          rec.x[size_t(s)][size_t(k)] = int32_t(std::lround(x * 1000.0));
          rec.z[size_t(s)][size_t(k)] = int32_t(std::lround(z * 1000.0));
        }
      }
    }
    bytes += kv::EncodeRutInoRecord(rec);
    if (SampleHasTwoProfiles(image)) bytes += kv::EncodeRutInoRecord(rec);
  }
  return WriteFile(dataFolder + "1/rut_ino.001", bytes);
}

}  // namespace sample
