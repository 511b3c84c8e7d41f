// Set 5 of the sample: a short drive on CR 12 whose GPS receiver lost its
// fix for 300 images across a right-angle turn, while the gyro went on
// recording, for the GPS gap fixing. Its two road-section records follow
// every other record of SAMPLE.sec. The van runs north-north-east, turns
// right by 90 degrees (frames 2150 to 2350) and has no fix strictly between
// frames 2100 and 2400; outside the gap a fix every 10 frames. The gyro counts its heading
// the other way round from the bearing (it falls as the van turns right),
// so the gap's best factor is 1. The van's raw files of a smooth road come
// with it, as with every set. Its cameras were switched on late: the
// pictures of every camera start 150 frames into the first record (no
// picture before frame 1950), all of them small, and the rear view lost its
// picture of the last record's end.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "sensors/raw_format.h"
#include "sensors/services.h"
#include "sensors/van_options.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/db_messages.h"
#include "shell/hooks.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

namespace {

constexpr int kSet = 5;
constexpr int32_t kFirstFrame = 1740, kLastFrame = 2760;
constexpr int32_t kGapFrom = 2100, kGapTo = 2400;  // the fixes on both sides of the gap
constexpr int32_t kTurnFrom = 2150, kTurnTo = 2350;
constexpr int32_t kLastRecordEnd = 2700;
constexpr int32_t kFirstPicture = 1950, kLostRearPicture = kLastRecordEnd;
constexpr double kFeetPerFrame = 11.0;
constexpr double kSampleGpsGapsRadiansPerDegree = 3.141592653589793 / 180.0;

double Bearing(int32_t frame) {
  if (frame <= kTurnFrom) return 20.0;
  if (frame >= kTurnTo) return 110.0;
  return 20.0 + 90.0 * (frame - kTurnFrom) / double(kTurnTo - kTurnFrom);
}

struct Drive {
  std::vector<double> lat, lon;
  double Lat(int32_t f) const { return lat[size_t(f - kFirstFrame)]; }
  double Lon(int32_t f) const { return lon[size_t(f - kFirstFrame)]; }
};

Drive MakeDrive() {
  Drive d;
  d.lat.assign(size_t(kLastFrame - kFirstFrame + 1), 0.0);
  d.lon = d.lat;
  d.lat[0] = 38.40;
  d.lon[0] = -121.56;
  for (int32_t f = kFirstFrame + 1; f <= kLastFrame; ++f) {
    const size_t i = size_t(f - kFirstFrame);
    kv::DestinationPoint(d.lat[i - 1], d.lon[i - 1], Bearing(f), kFeetPerFrame, d.lat[i], d.lon[i]);
  }
  return d;
}

// The van's raw files of the drive: a smooth road (a gentle 30 ft profile
// wave, the lasers' texture pattern) at 50 mph, one raw record an inch at
// the records' 1.00125 inches, and beside it the gyro file of every frame,
// the van rolling and pitching a little.
bool SampleGpsGapsWriteRawFiles(const std::string& folder) {
  constexpr double kInchesPerRecord = 1.00125, kPi = 3.141592653589793;
  const int64_t records = int64_t((kLastFrame - kFirstFrame + 1) * 132.0 / kInchesPerRecord);
  std::string raw, gyro;
  raw.reserve(size_t(records) * 56);
  int32_t lastGyro = -1;
  int64_t elevation = 0;  // millionths of a thousandth of a foot
  for (int64_t k = 0; k < records; ++k) {
    const int32_t image = kFirstFrame + int32_t(double(k) * kInchesPerRecord / 132.0);
    const double x = double(k) * kInchesPerRecord / 12.0;
    const int64_t e = std::llround(0.002 * std::sin(2 * kPi * x / 30.0) * 1e9);
    const int32_t texture = k % 4 < 2 ? 8 : -8;
    uint8_t r[56] = {};
    for (int i = 0; i < 3; ++i) kv::le::PutI32(r, size_t(4 * i), 11000 + texture);
    kv::le::PutI32(r, 12, 29500 + texture);
    kv::le::PutI32(r, 16, 29500 + texture);
    kv::le::PutI32(r, 20, image);
    kv::le::PutI32(r, 24, int32_t(500000000 + (e - elevation)));
    kv::le::PutI32(r, 28, 500000000);
    kv::le::PutI32(r, 32, int32_t(500000000 + (e - elevation)));
    kv::le::PutI32(r, 36, 500000000);
    elevation = e;
    r[40] = 50;
    raw.append(reinterpret_cast<const char*>(r), sizeof r);
    if (image != lastGyro) {
      const int32_t pitch = int32_t(std::lround(300 * std::sin(2 * kPi * image / 500.0)));
      const int32_t roll = int32_t(std::lround(600 * std::sin(2 * kPi * image / 700.0)));
      uint8_t g[kv::kGyroRawRecordBytes];
      const double heading = Bearing(image) + 0.3 * std::sin(2 * kPi * image / 300.0);  // the van's weave
      kv::EncodeGyroRawRecord({image, int32_t(std::lround(heading * 1000)), pitch, roll}, g);
      gyro.append(reinterpret_cast<const char*>(g), sizeof g);
      lastGyro = image;
    }
  }
  return WriteFile(folder + kv::Format("PRFT0000.%03d", kSet), raw) &&
         WriteFile(folder + kv::Format("GYRO0000.%03d", kSet), gyro);
}

// The time code of an image as picture names carry it, without colons.
std::string ImageDigits(int32_t image) {
  std::string digits;
  for (char c : kv::TimeCodeOf(image))
    if (c != ':') digits += c;
  return digits;
}

std::string SampleGpsGapsUtcText(int32_t frame) {
  const double seconds = 15 * 3600.0 + frame / 30.0;
  const int h = int(seconds / 3600), m = int(seconds / 60) % 60;
  return kv::Format("%02d%02d%05.2f", h, m, seconds - h * 3600 - m * 60);
}

// The set's two records: like the first section of US 50, on their own road.
kv::RoadSectionRecord SampleGpsGapsSection(int n, const Drive& d, int32_t start, int32_t end) {
  kv::RoadSectionRecord r = SampleSection(0);
  r.NumID1 = 1036 + n;
  r.NumID2 = 12;
  r.Di = 6;  // a district and county of their own
  r.Co = 14;
  kv::SetTextMember(r.TxtID1, std::to_string(30037 + n));
  kv::SetTextMember(r.Road, "CR 12");
  kv::SetTextMember(r.From, n == 0 ? "Oak Lane" : "Turn");
  kv::SetTextMember(r.To, n == 0 ? "Turn" : "Mill Road");
  // The milepoints are as far apart as the van drove (11 ft a frame); the
  // second record starts where the first ends.
  r.FRfPost = r.FDiPost = float(2.0 + (start - 1800) * 11.0 / 5280.0);
  r.TRfPost = r.TDiPost = float(2.0 + (end - 1800) * 11.0 / 5280.0);
  r.DD = 'I';
  r.D = n == 0 ? 'N' : 'E';  // as the road is signed
  r.Set = kSet;
  r.StartImage = start;
  r.EndImage = end;
  r.Len = r.Svy = (end - start) * 132;
  r.FiNu = 0;
  r.FileRec = n;
  r.SurveyYear = 24;
  r.SurveyMonth = 6;
  r.SurveyDay = 15;
  r.SurveyHour = 15;
  r.SurveyMinute = int8_t(n * 2);
  r.StartLat = d.Lat(start) * kSampleGpsGapsRadiansPerDegree;
  r.StartLon = d.Lon(start) * kSampleGpsGapsRadiansPerDegree;
  r.EndLat = d.Lat(end) * kSampleGpsGapsRadiansPerDegree;
  r.EndLon = d.Lon(end) * kSampleGpsGapsRadiansPerDegree;
  r.Heading = float(Bearing(start));
  return r;
}

}  // namespace

bool WriteGpsGapSet(const std::string& dataFolder) {
  const std::string folder = dataFolder + std::to_string(kSet) + "/";
  struct stat st;
  if (::mkdir(folder.c_str(), 0777) != 0 && ::stat(folder.c_str(), &st) != 0) return false;
  const Drive d = MakeDrive();
  std::string imagedis, gps = "GPS_IMAGE_DATA Korvane Sample Drive 5\r\n", gyro;
  for (int32_t f = kFirstFrame; f <= kLastFrame; ++f) {
    imagedis += kv::Format("%d %d\r\n", f, int((f - kFirstFrame) * 132));
    if (f % 10 == 0 && (f <= kGapFrom || f >= kGapTo))
      gps += kv::Format("%d %.8f %.8f %.3f %s\r\n", f, d.Lat(f), d.Lon(f), 95.0 + 0.01 * (f - kFirstFrame),
                        SampleGpsGapsUtcText(f).c_str());
    uint8_t r[24];
    const double bearing = Bearing(f);
    kv::le::PutI32(r, 0, f);
    kv::le::PutF32(r, 4, float(360.0 - bearing));  // the gyro's own heading
    kv::le::PutF32(r, 8, float(bearing));                              // the heading of the track
    kv::le::PutF32(r, 12, 0.0f);
    kv::le::PutF32(r, 16, 0.0f);
    kv::le::PutF32(r, 20, 0.0f);
    gyro.append(reinterpret_cast<const char*>(r), sizeof r);
  }
  const std::string n = kv::Format("%03d", kSet);
  bool ok = WriteFile(folder + "options.set", SampleVanOptionsSet()) &&
            WriteFile(folder + "Dunmark.cfg", SampleDunmarkConfig()) && SampleGpsGapsWriteRawFiles(folder) &&
            WriteFile(folder + "imagedis." + n, imagedis) && WriteFile(folder + "gpsdis." + n, gps) &&
            WriteFile(folder + "gyro2." + n, gyro);
  if (!ok || !StartSampleProcessing(dataFolder)) return false;
  // The set's records after the database's others.
  const int32_t count = kv::RoadSectionCount;
  kv::RoadSectionTable[size_t(count)] = SampleGpsGapsSection(0, d, 1800, 2250);
  kv::RoadSectionTable[size_t(count + 1)] = SampleGpsGapsSection(1, d, 2250, kLastRecordEnd);
  kv::RoadSectionCount = count + 2;
  // The set made current by the program (its calibration from its records,
  // its heading file rebuilt from the GPS file), then its sensor index files
  // from the raw file by the program's own processing.
  ok = kv::SelectSet(kSet, 1) == 0 && kv::HeadingCount > 0;
  // The pictures over the frames of the image-distance table just loaded
  // (the writers take ten frames either side of the range given).
  ok = ok && WriteCameraPictures(dataFolder, kSet, kFirstPicture + 10, kLastRecordEnd, 0) &&
       WriteRearAndLinescanPictures(dataFolder, kSet, kFirstPicture + 10, kLastRecordEnd, 0) &&
       std::remove((folder + kv::Format("%d/%03d%s6.jpg", kLostRearPicture / 1800, kSet,
                                        ImageDigits(kLostRearPicture).c_str()))
                       .c_str()) == 0;
  kv::LoadSetVanOptions(kSet);
  kv::LoadDetours(kSet);
  kv::ListRawSensorFiles(kSet);
  kv::IndexStartRawFile = 0;
  for (auto* process : {kv::ProcessIriLwp, kv::ProcessIriRwp, kv::ProcessHri, kv::ProcessRutLwp, kv::ProcessRutRwp,
                        kv::ProcessRutCenter, kv::ProcessTextureFaulting})
    ok = ok && process(kSet, 0) == 0;
  kv::SelectSet(0, 1);
  kv::WriteRoadSectionFile(dataFolder + "SAMPLE.sec", 0, kv::RoadSectionCount, kv::kSecFull);
  ok = ok && kv::DbErrorLevel == 0;
  for (int32_t i = 0; i < kv::RoadSectionCount; ++i) kv::RoadSectionTable[size_t(i)] = kv::RoadSectionRecord{};
  EndSampleProcessing();
  return ok;
}

}  // namespace sample
