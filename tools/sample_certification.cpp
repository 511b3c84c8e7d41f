// The sample's profiler certification: a database of its own, "CERT.sec"
// in the data folder, whose ten records are ten runs of the van over one
// test site in set 4, and "CERTREF.PRO", the site as a reference profiler
// measured it. The runs see the same road, each with a little noise of its
// own; the van's left and right sensors stand 0.5 ft and 0.9 ft behind the
// reference's start of the site, as the certification cuts them. The
// records' TxtID3 and From texts are not of the .PRO form, so the base files
// take their substitutes.
#include "tools/sample.h"

#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/db_messages.h"
#include "shell/folders.h"
#include "setdata/services.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace sample {

namespace {

constexpr int kSampleCertificationSet = 4;
constexpr int kRuns = 10;
constexpr int kSampleCertificationRecordBytes = 56;
constexpr int kRecordsPerFrame = 132;  // 1 inch per raw record, 11 ft per frame
constexpr int kFramesPerRun = 140;     // 1540 ft
constexpr int32_t kFirstImage = 20000;
constexpr int32_t kImagesBetweenRuns = 400;
constexpr double kSampleCertificationPi = 3.141592653589793;

// The site's elevation in mils at x feet from the reference's start: a long
// grade (which the certification's high-pass removes) and the roughness.
double Site(double x) {
  double e = 2500.0 * std::sin(2 * kSampleCertificationPi * x / 1100.0);
  e += 60.0 * std::sin(2 * kSampleCertificationPi * x / 37.0 + 0.4) + 25.0 * std::sin(2 * kSampleCertificationPi * x / 11.3) +
       12.0 * std::sin(2 * kSampleCertificationPi * x / 4.1 + 1.0);
  // A patch of rougher road.
  if (x > 600.0 && x < 700.0) e += 40.0 * std::sin(2 * kSampleCertificationPi * (x - 600.0) / 7.5);
  return e;
}

struct Noise {
  uint32_t state;
  double Next() {  // about -3..3 mils
    state = state * 1664525u + 1013904223u;
    return (double(state >> 8) / double(1u << 24) - 0.5) * 6.0;
  }
};

int32_t RunStart(int run) { return kFirstImage + run * kImagesBetweenRuns; }

kv::RoadSectionRecord SampleCertificationRun(int run) {
  kv::RoadSectionRecord r;
  r.NumID1 = 500 + run;
  kv::SetTextMember(r.TxtID1, kv::Format("RUN-%d", run + 1));
  kv::SetTextMember(r.TxtID3, "CERT");
  kv::SetTextMember(r.Road, "FM 1826");
  kv::SetTextMember(r.From, "Test Site");
  kv::SetTextMember(r.To, "Site End");
  r.Di = 14;
  r.Co = 227;
  r.DD = 'I';
  r.D = 'N';
  r.LN = 1;
  r.LW = 12;
  r.P = 'A';
  r.Len = kFramesPerRun * kRecordsPerFrame;
  r.Svy = r.Len;
  r.Set = kSampleCertificationSet;
  r.StartImage = RunStart(run);
  r.EndImage = r.StartImage + kFramesPerRun - 1;
  r.SurveyYear = 25;
  r.SurveyMonth = 10;
  r.SurveyDay = 7;
  r.SurveyHour = int8_t(9 + run / 4);
  r.SurveyMinute = int8_t((run * 13) % 60);
  r.Flags[kv::kCenturyFlag] = 20;
  r.DmiCalibration = 1.0f;
  return r;
}

// The raw file of one run: 56-byte records, the profile words at 24 (left)
// and 32 (right) holding each record's elevation change.
std::string RunRawFile(int run) {
  Noise noise{uint32_t(7919 * (run + 1))};
  std::string bytes;
  const int records = kFramesPerRun * kRecordsPerFrame;
  bytes.reserve(size_t(records) * kSampleCertificationRecordBytes);
  int64_t lastL = 0, lastR = 0;
  for (int j = 0; j < records; ++j) {
    const double x = j / 12.0;
    // Billionths of a foot.
    const int64_t eL = std::llround((Site(x + 0.5) + noise.Next()) * 1e9 / 12000.0);
    const int64_t eR = std::llround((Site(x + 0.9) + noise.Next()) * 1e9 / 12000.0);
    if (j == 0) lastL = eL, lastR = eR;
    uint8_t r[kSampleCertificationRecordBytes] = {};
    for (int k = 0; k < 5; ++k) kv::le::PutI32(r, 4 * k, 11000);
    kv::le::PutI32(r, 20, RunStart(run) + j / kRecordsPerFrame);
    kv::le::PutI32(r, 24, int32_t(500000000 + (eL - lastL)));
    kv::le::PutI32(r, 28, 500000000);
    kv::le::PutI32(r, 32, int32_t(500000000 + (eR - lastR)));
    kv::le::PutI32(r, 36, 500000000);
    r[40] = 50;  // mph
    lastL = eL;
    lastR = eR;
    bytes.append(reinterpret_cast<const char*>(r), kSampleCertificationRecordBytes);
  }
  return bytes;
}

// The reference: the site at 1.5-inch points over 1500 ft.
std::string ReferenceFile() {
  std::string s = "HEAD3,10072025,14,227,FM 1826,0000 +00.000,R1\r\n"
                  "CMET3,Reference,,,,,CertificationCode,00000000\r\n"
                  "ReferenceProfiler,mil,LR,1.5000,i\r\nComment\r\nComment\r\n";
  for (int i = 0; i * 1.5 / 12.0 <= 1500.0; ++i) {
    const double x = i * 1.5 / 12.0;
    s += kv::Format("%.0lf,%.0lf,0\r\n", Site(x), Site(x));
  }
  return s;
}

}  // namespace

bool WriteCertificationSurvey(const std::string& dataFolder) {
  const std::string folder = dataFolder + std::to_string(kSampleCertificationSet) + "/";
  struct stat st;
  if (::mkdir(folder.c_str(), 0777) != 0 && ::stat(folder.c_str(), &st) != 0) return false;
  // The same van as the other sets.
  std::string options, dunmark;
  bool ok = kv::ReadWholeFile(dataFolder + "1/options.set", options) &&
            kv::ReadWholeFile(dataFolder + "1/Dunmark.cfg", dunmark) &&
            WriteFile(folder + "options.set", options) && WriteFile(folder + "Dunmark.cfg", dunmark);
  for (int run = 0; ok && run < kRuns; ++run)
    ok = WriteFile(folder + kv::Format("PRFT%04d.%03d", run, kSampleCertificationSet), RunRawFile(run));
  ok = ok && WriteFile(dataFolder + "CERTREF.PRO", ReferenceFile());
  if (!ok) return false;
  for (int run = 0; run < kRuns; ++run) kv::RoadSectionTable[size_t(run)] = SampleCertificationRun(run);
  kv::RoadSectionCount = kRuns;
  // The set's image-distance, speed and event-key files, by the program's
  // own rebuild from the raw files.
  const std::string savedSetPath = kv::SetPath, savedDataPath = kv::DataPath;
  kv::DataPath = kv::SetPath = dataFolder;
  kv::QuietSetLoad = 1;
  kv::RebuildDistanceFlag = 1;
  kv::AllSetsFlag = 0;
  ok = kv::LoadImageDistanceData(kSampleCertificationSet) == 0 && kv::ImageDistanceCount > 0;
  kv::RebuildDistanceFlag = 0;
  kv::QuietSetLoad = 0;
  kv::ImageDistanceCount = kv::VehicleSpeedCount = kv::FunctionKeyCount = 0;
  kv::DataPath = savedDataPath;
  kv::SetPath = savedSetPath;
  kv::WriteRoadSectionFile(dataFolder + "CERT.sec", 0, kRuns, kv::kSecFull);
  ok = ok && kv::DbErrorLevel == 0;
  for (int run = 0; run < kRuns; ++run) kv::RoadSectionTable[size_t(run)] = kv::RoadSectionRecord{};
  kv::RoadSectionCount = 0;
  return ok;
}

}  // namespace sample
