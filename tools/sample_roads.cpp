// The road-section database of the sample survey: three dozen sections of
// two roads over sets 1 and 2, written by the program's own writer. Each
// section is 150 frames of 11 ft (1650 ft, 0.3125 mi between its
// milepoints); a section ends on the picture where the next one starts, so
// that the milepoints run on from section to section as the van drove them.
#include "tools/sample.h"

#include "shell/db_messages.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

namespace {

constexpr int kRecords = 36;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;
constexpr int32_t kFramesPerSection = 150;
constexpr float kMilesPerSection = float(kFramesPerSection * 11) / 5280.0f;  // 0.3125

// One section of the sample: sections 0..19 run east on US 50 in set 1,
// sections 20..35 run west on SR 7 in set 2 (milepoints decreasing).
kv::RoadSectionRecord Section(int i) {
  kv::RoadSectionRecord r;
  const bool first = i < 20;
  const int n = first ? i : i - 20;
  const int32_t frames = kFramesPerSection;
  const int32_t lengthFeet = frames * 11;  // one frame every 11 feet

  r.NumID1 = 1000 + i;
  r.NumID2 = first ? 50 : 7;
  // The section identifier the agency's road inventory knows the section by.
  kv::SetTextMember(r.TxtID1, std::to_string(30001 + i));
  kv::SetTextMember(r.Road, first ? "US 50" : "SR 7");
  kv::SetTextMember(r.From, first ? "Mile " + std::to_string(n) : "Bridge " + std::to_string(40 - n));
  kv::SetTextMember(r.To, first ? "Mile " + std::to_string(n + 1) : "Bridge " + std::to_string(39 - n));
  r.Di = first ? 4 : 5;
  r.Co = uint8_t(first ? 12 + n / 10 : 31);
  const float startPost = first ? 10.0f + kMilesPerSection * float(n) : 8.0f - kMilesPerSection * float(n);
  const float endPost = first ? startPost + kMilesPerSection : startPost - kMilesPerSection;
  r.FRfPost = r.FDiPost = startPost;
  r.TRfPost = r.TDiPost = endPost;
  r.DD = first ? 'I' : 'D';
  r.D = first ? 'E' : 'W';
  r.StartRef = first ? 100 + n : 300 - n;
  r.EndRef = r.StartRef + (first ? 1 : -1);
  r.StartOffset = (n % 3) * 120;
  r.StartLat = (38.5 + 0.0036 * i) * kRadiansPerDegree;
  r.StartLon = (-121.5 + 0.0045 * i) * kRadiansPerDegree;
  r.EndLat = r.StartLat + 0.0036 * kRadiansPerDegree;
  r.EndLon = r.StartLon + 0.0045 * kRadiansPerDegree;
  r.Alt = float(120 + 3 * i);
  r.Len = lengthFeet * 12;
  r.Svy = lengthFeet * 12 + (n % 5) * 7 - 14;
  r.LN = uint8_t(1 + n % 2);
  r.LW = 12;
  r.RW = uint8_t(n % 3 == 0 ? 10 : 8);
  r.NL = 2;
  r.ST = uint8_t(n % 2);
  r.P = "AACOJ"[n % 5];
  r.Slab = r.P == 'C' || r.P == 'J' ? 15.0f : 0.0f;
  if (n % 7 == 3) kv::SetTextMember(r.Comments, "Patched +joint");
  if (n % 9 == 5) kv::SetTextMember(r.Comments, "Bridge approach - rough");
  r.Set = first ? 1 : 2;
  r.StartImage = 1800 + n * frames;
  r.EndImage = r.StartImage + frames;
  r.FiNu = 1 + n / 5;
  r.FileRec = n;
  r.SurveyYear = first ? 24 : 25;
  r.SurveyMonth = first ? 6 : 3;
  r.SurveyDay = first ? 14 : 2;
  r.SurveyHour = int8_t(first ? 9 + n / 8 : 13);
  r.SurveyMinute = int8_t((n * 7) % 60);
  r.Flags[kv::kCenturyFlag] = 20;
  r.DmiCalibration = 1.00125f;
  r.IriLeft = 60 + (i * 37) % 140;
  r.IriRight = 55 + (i * 53) % 150;
  r.Hri = (r.IriLeft + r.IriRight) / 2 - 5;
  r.IriLow = 10000 - (i % 4) * 1500;
  r.IriMed = (i % 4) * 1000;
  r.IriHigh = 10000 - r.IriLow - r.IriMed;
  r.RutLeft = 80 + (i * 29) % 300;
  r.RutRight = 90 + (i * 31) % 320;
  r.RutCenter = 20 + (i * 7) % 60;
  r.RutStdLeft = r.RutLeft / 8;
  r.RutStdRight = r.RutRight / 8;
  r.RutStdCenter = r.RutCenter / 8;
  r.RutLow = 7000;
  r.RutMed = 2000;
  r.RutHigh = 1000;
  r.FaultingJointSlope = 24;
  if (r.P == 'C' || r.P == 'J') {
    r.FaultAvg = 40 + n * 3;
    r.FaultCount = uint32_t(lengthFeet / 15);
    r.FaultLow = 8000;
    r.FaultMed = 1500;
    r.FaultHigh = 500;
  }
  r.TexLeft = 30 + (i * 11) % 50;
  r.TexRight = 32 + (i * 13) % 50;
  r.TexCenter = 35 + (i * 17) % 40;
  r.TexLow = 3000;
  r.TexMed = 5000;
  r.TexHigh = 2000;
  r.Heading = first ? 90.0f + float(n % 3) : 270.0f - float(n % 3);
  r.Grade = 0.25f * float(n % 5) - 0.5f;
  r.CrossSlope = 2.0f;
  r.PsiLwp = 3.5f - 0.05f * float(n % 10);
  r.PsiRwp = 3.4f - 0.05f * float(n % 10);
  r.PsiAvg = (r.PsiLwp + r.PsiRwp) / 2;
  r.Pci = float(95 - (i * 3) % 40);
  r.Pcr = float(90 - (i * 5) % 50);
  // Alligator cracking (area) and transverse cracks (count) on some sections.
  if (n % 3 == 1) {
    r.DistressGroups[0][kv::kGroupKind] = 1;
    r.ExtL[0] = 144 * (20 + n);
    r.DistressGroups[0][kv::kGroupDenL] = uint8_t(2 + n % 5);
    r.DistressGroups[0][kv::kGroupPntL] = uint8_t(5 + n % 7);
  }
  if (n % 4 == 2) {
    r.DistressGroups[3][kv::kGroupKind] = 2;
    r.ExtM[3] = 3 + n % 6;
    r.DistressGroups[3][kv::kGroupDenM] = 1;
    r.DistressGroups[3][kv::kGroupPntM] = 4;
  }
  // The second section's long cracks as a database from elsewhere holds
  // them: longer than the section, their density stored above 100 percent
  // (the database analysis reports it; a distress analysis stores 100).
  if (i == 1) {
    r.DistressGroups[1][kv::kGroupKind] = 0;
    r.ExtL[1] = lengthFeet * 12 * 13 / 10;
    r.DistressGroups[1][kv::kGroupDenL] = 130;
  }
  r.NumSam = 1 + n % 3;
  r.LengSam = 600 * r.NumSam;
  r.RideValues[0] = 3.9f - 0.01f * float(r.IriLeft);
  r.RideValues[1] = 3.9f - 0.01f * float(r.IriRight);
  r.RideValues[2] = (r.RideValues[0] + r.RideValues[1]) / 2;
  r.RatingModelPavement = n % 6 == 0 ? 999 : 1 + n % 3;
  r.ConditionRating = r.RatingModelPavement == 999 ? 0.0f : float(60 + (i * 7) % 40);
  // Two sections of US 50 rated and locked, and a pair split from one
  // section of SR 7, for the rater's route list and its texts.
  if (i == 16 || i == 17) {
    r.RatingLocked = 1;
    r.RatingLockDate = {20, 24, 6, 21, 10, 5};
  }
  if (i == 32 || i == 33) r.RatingSplit = 1;
  if (n == 4) {
    kv::SetTextMember(r.RatingComment, "rated on site");
    r.RatingManual = 1;
    r.RatingLocked = 1;
    r.RatingLockDate = {20, 24, 6, 20, 15, 30};
  }
  // The last section's summaries lie outside the plausible limits (a left
  // IRI above 1000 in/mi, a centre rut above 3 in) for the limits check of
  // the database analysis; the wheel paths of a few others differ by more
  // than double already.
  if (i == 35) {
    r.IriLeft = 1200;
    r.RutCenter = 3250;
  }
  SetSampleRatingInputs(r, i);
  return r;
}

}  // namespace

kv::RoadSectionRecord SampleSection(int i) { return Section(i); }
int SampleSectionCount() { return kRecords; }

bool WriteRoadSections(const std::string& dataFolder, const std::vector<int32_t>& fileNumbers) {
  for (int i = 0; i < kRecords; ++i) {
    kv::RoadSectionTable[size_t(i)] = Section(i);
    if (size_t(i) < fileNumbers.size()) kv::RoadSectionTable[size_t(i)].FiNu = fileNumbers[size_t(i)];
  }
  kv::RoadSectionCount = kRecords;
  kv::WriteRoadSectionFile(dataFolder + "SAMPLE.sec", 0, kRecords, kv::kSecFull);
  const bool ok = kv::DbErrorLevel == 0;
  for (int i = 0; i < kRecords; ++i) kv::RoadSectionTable[size_t(i)] = kv::RoadSectionRecord{};
  kv::RoadSectionCount = 0;
  return ok;
}

}  // namespace sample
