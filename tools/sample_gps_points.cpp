// The van's GPS points file "VAN_POINTS.pnt" of the data folder, a point in
// the middle of every record of the sample at the GPS position of its image
// there (every third asking for a 360-degree capture), and the horizontal and
// vertical curvature reports of all records, "HCURVES.TXT" and
// "VCURVES.TXT", written by the program's own curvature passes (the build
// switch keeps the program from making them), for the map's overlays.
#include "tools/sample.h"

#include "maps/gps_points.h"
#include "platform/text.h"
#include "reports/curvature.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"

#include <cstdio>
#include <vector>

namespace sample {

namespace {

bool WritePoints(const std::string& dataFolder) {
  std::vector<kv::GpsPointRecord> points;
  for (int32_t r = 0; r < kv::RoadSectionCount; ++r) {
    const kv::RoadSectionRecord& rec = kv::RoadSectionTable[size_t(r)];
    if (rec.Set <= 0 || rec.EndImage <= rec.StartImage) continue;
    if (rec.Set != kv::CurrentSet && kv::SelectSet(rec.Set, 1) != 0) continue;
    if (kv::InterpolateGpsAtImage((rec.StartImage + rec.EndImage) / 2, 0) != 0) continue;
    const std::string road(kv::TextOf(rec.Road));
    kv::GpsPointRecord p;
    p.latitude = kv::SetLookupResults.Latitude;
    p.longitude = kv::SetLookupResults.Longitude;
    p.description = kv::CleanGpsPointDescription(kv::Format("R%02d_%s", r + 1, road.c_str()));
    p.capture = points.size() % 3 == 0 ? 'Y' : 'N';
    points.push_back(p);
  }
  return !points.empty() &&
         WriteFile(dataFolder + "VAN_POINTS.pnt", kv::GpsPointsFileText(points, int32_t(points.size())));
}

bool WriteCurvatureReports(const std::string& dataFolder) {
  kv::CurrentRecord = 0;
  kv::SelectionEndRecord = kv::RoadSectionCount - 1;
  kv::CurrentSet = 0;
  bool ok = kv::CurvatureHorizontalPass1() == 0 && kv::CurvatureHorizontalPass2() == 0;
  kv::FileDialogPath = dataFolder + "HCURVES.TXT";
  ok = ok && kv::ReportHorizontalCurvature() == 0;
  kv::CurrentSet = 0;
  ok = ok && kv::CurvatureVertical() == 0;
  kv::FileDialogPath = dataFolder + "VCURVES.TXT";
  ok = ok && kv::ReportVerticalCurvature() == 0;
  // The passes' work files are not part of the survey.
  for (const char* name : {"Curve_H2.txt", "Curve_H3.txt", "Curve_H4.txt", "Curve_V2.txt", "Curve_H.err", "Curve_V.err"})
    std::remove(kv::CurveWorkPath(name).c_str());
  kv::CurrentRecord = kv::SelectionEndRecord = 0;
  return ok;
}

}  // namespace

bool WriteGpsPointsAndCurvatureReports(const std::string& dataFolder) {
  if (!StartSampleProcessing(dataFolder)) return false;
  bool ok = WritePoints(dataFolder);
  ok = ok && WriteCurvatureReports(dataFolder);
  kv::SelectSet(0, 1);
  EndSampleProcessing();
  return ok;
}

}  // namespace sample
