// The distress rating of the sample survey: a configuration of eight
// distress types and the rated features of sets 1 and 2, written by the
// program's own writers.
#include "tools/sample.h"

#include "shell/folders.h"
#include "crack/services.h"
#include "distress/services.h"
#include "imaging/services.h"
#include "platform/text.h"
#include "shell/db_messages.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <iterator>
#include <vector>

namespace sample {

namespace {

struct SampleType {
  const char* name;
  char length, width, lengthOrWidth;
  const char* severities;   // "YYYN": Low, Med, High, Severe
  int32_t densityMode, densityFeature, endAtOnce;
  std::array<int32_t, 5> pavements;  // ASP, OVR, PCC, CRC, OTH
  int32_t hotKey;
  int32_t minimumLength, defaultWidth;
  kv::DistressColour colour;
  int32_t trace, noCameraBox, noBox;
};

// Linear, area and counted types, a rough-ride type that takes the sensor
// shares, one for concrete only and one of either length or width.
const SampleType kTypes[] = {
    {"Alligator", 'Y', 'Y', 'N', "YYYN", 0, 0, 0, {1, 1, 0, 0, 1}, 'A', 12, 24, {200, 40, 40}, 0, 0, 0},
    {"Long Crack", 'Y', 'N', 'N', "YYYN", 1, 0, 0, {1, 1, 1, 1, 1}, 'L', 24, 6, {40, 40, 200}, 1, 0, 0},
    {"Trans Crack", 'N', 'Y', 'N', "YYYN", 1, 0, 0, {1, 1, 1, 1, 1}, 'T', 0, 144, {40, 160, 40}, 0, 0, 0},
    {"Pothole", 'N', 'N', 'N', "YYYY", 4, 0, 1, {1, 1, 0, 0, 1}, 'P', 0, 12, {220, 120, 0}, 0, 0, 0},
    {"Patch", 'Y', 'Y', 'N', "YYYN", 0, 0, 0, {1, 1, 1, 1, 1}, 'H', 12, 48, {120, 0, 160}, 0, 1, 0},
    {"Rough", 'N', 'N', 'N', "YYYN", 3, 0, 0, {1, 1, 1, 1, 1}, 'R', 0, 0, {90, 90, 90}, 0, 0, 1},
    {"Joint Seal", 'Y', 'N', 'N', "YYYN", 2, 1, 0, {0, 0, 1, 0, 0}, 'J', 12, 1, {0, 150, 150}, 0, 0, 0},
    {"Bleeding", 'N', 'N', 'Y', "YYNN", 1, 0, 0, {1, 1, 0, 0, 0}, 'B', 0, 36, {160, 160, 0}, 0, 0, 0},
};

void SetTypes() {
  kv::ClearDistressConfig();  // nothing loaded yet: no question
  for (size_t t = 0; t < std::size(kTypes); ++t) {
    const SampleType& s = kTypes[t];
    kv::DistressRuleTable& r = kv::DistressTypeRules;
    kv::DistressTypeNames[t] = s.name;
    r.RequiresLength[t] = uint8_t(s.length);
    r.RequiresWidth[t] = uint8_t(s.width);
    r.LengthOrWidth[t] = uint8_t(s.lengthOrWidth);
    for (size_t v = 0; v < 4; ++v) r.SeverityAllowed[t][v] = uint8_t(s.severities[v]);
    r.LocationAllowed[t] = {'Y', 'Y', 'Y', 'Y', 'Y'};
    if (t == 6) r.LocationAllowed[t] = {'N', 'N', 'Y', 'N', 'N'};  // the joint runs along the centre
    r.MinimumLength[t] = s.minimumLength;
    r.DensityMode[t] = s.densityMode;
    r.DensityFeature[t] = s.densityFeature;
    r.EndAtOnce[t] = s.endAtOnce;
    r.PavementAllowed[t] = s.pavements;
    r.HotKey[t] = s.hotKey;
    for (size_t v = 0; v < 4; ++v) {
      r.DefaultWidth[t][v] = s.defaultWidth;
      // Darker for Low, brighter for the higher severities.
      const int32_t lift = int32_t(v) * 15;
      r.SeverityColour[t][v] = {std::min(255, s.colour.red + lift), std::min(255, s.colour.green + lift),
                                std::min(255, s.colour.blue + lift)};
    }
    r.TraceFeature[t] = s.trace;
    r.NoCameraBox[t] = s.noCameraBox;
    r.NoBox[t] = s.noBox;
  }
  // The crack classes on the buttons of the eight named types, one slot
  // without a button and one on a type without a name.
  const int32_t buttons[15] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 20, 1, 2, 3, 4, 5};
  for (size_t i = 0; i < 15; ++i) kv::CrackClassSettings[i] = buttons[i];
}

// The rated features of a set: boxes on the down view, features without a
// position, one-image features and three operators.
std::vector<kv::DistressRecord> Features(int32_t set) {
  std::vector<kv::DistressRecord> out;
  const int32_t base = 1800;  // the first image of the set's first section
  const double lat0 = set == 1 ? 38.5 : 38.572, lon0 = set == 1 ? -121.5 : -121.41;
  const uint8_t operators[] = {1, 7, 200};
  for (int k = 0; k < 12; ++k) {
    kv::DistressRecord r;
    const int type = k % 8;
    r.Type = int8_t(type);
    r.Severity = int8_t(k % 3);
    r.Location = int8_t(k % 5);
    r.Seal = int8_t(k % 4 == 3 ? 1 : 0);
    r.Pavement = int8_t(1 + k % 2);
    r.Operator = operators[k % 3];
    r.Set = set;
    r.StartImage = base + 40 + k * 200 + (set == 2 ? 17 : 0);
    const bool oneImage = kTypes[type].endAtOnce == 1 || k % 5 == 4;
    r.EndImage = oneImage ? r.StartImage : r.StartImage + 3 + k % 9;
    r.Length = kTypes[type].length == 'Y' ? 132 * (r.EndImage - r.StartImage) + 60 : 0;
    r.Width = kTypes[type].width == 'Y' || kTypes[type].length == 'Y' ? 12 * (2 + k % 4) : 0;
    if (k % 6 != 5) {  // every sixth has no GPS position
      const double along = double(r.StartImage - base) * 0.0000241;
      r.StartLat = float(lat0 + along);
      r.StartLon = float(lon0 + along * 1.25);
      r.EndLat = float(lat0 + along + 0.00002 * (r.EndImage - r.StartImage));
      r.EndLon = float(lon0 + (along + 0.00002 * (r.EndImage - r.StartImage)) * 1.25);
    }
    if (k % 4 != 2) {  // a box drawn on the down view
      r.StartX = 0.1f + 0.05f * float(k % 5);
      r.EndX = r.StartX + 0.2f;
      r.StartY = 0.9f;
      r.EndY = oneImage ? 0.55f : 0.1f;
    }
    r.StartImDis = r.StartImage + (r.StartY > 0 ? 1 : 0);
    r.EndImDis = r.EndImage + (r.StartY > 0 ? 1 : 0);
    out.push_back(r);
  }
  // Set 1's first section (images 1800 to 1920) cracked along both wheel
  // paths from end to end: its cracks are longer than the section itself, a
  // length density above 100 percent.
  if (set == 1)
    for (int8_t zone : {int8_t(1), int8_t(3)}) {
      kv::DistressRecord r;
      r.Type = 1;
      r.Location = zone;
      r.Pavement = 1;
      r.Operator = 7;
      r.Set = set;
      r.StartImage = r.StartImDis = base;
      r.EndImage = r.EndImDis = base + 120;
      r.Length = 132 * 120;
      r.Width = 6;
      out.push_back(r);
    }
  return out;
}

}  // namespace

// Example pictures behind the input window's picture buttons, with their
// comments: pictures 3 and 7 of "Alligator", 1 of "Long Crack" and 2 of
// "Pothole" (its companion with an empty second comment).
bool WriteButtonPictures(const std::string& dataFolder) {
  struct Example {
    int typeNumber, picture;
    const char* comments;  // the companion's text, empty for none
    QColor colour;
  };
  const Example examples[] = {
      {1, 3, "Fine*cells\nleft*wheel*path\n200 0 0\n", QColor(90, 80, 70)},
      {1, 7, "Wide*cells\nwhole*lane\n0 0 160\n", QColor(60, 55, 50)},
      {2, 1, "Along*the*joint\nmore*than*1*ft\n0 0 0\n", QColor(110, 110, 105)},
      {4, 2, "Deep*hole\n\n255 255 0\n", QColor(40, 35, 30)},
  };
  bool ok = true;
  for (const Example& e : examples) {
    const std::string folder = dataFolder + kv::Format("Distress_Buttons_Images/Button%d/", e.typeNumber);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ok = ok && !error;
    kv::Bitmap bitmap;
    bitmap.pixels = QImage(96, 72, QImage::Format_RGB32);
    bitmap.pixels.fill(e.colour);
    {
      // A dark stroke for the crack or hole, a different one per picture.
      QPainter p(&bitmap.pixels);
      p.setPen(QPen(QColor(15, 15, 15), 3 + e.picture % 3));
      p.drawLine(8 + e.picture * 4, 6, 88 - e.picture * 3, 66);
    }
    bitmap.width = 96;
    bitmap.height = 72;
    bitmap.bitsPerPixel = 24;
    ok = ok && kv::ImgSaveFile(folder + kv::Format("%d.jpg", e.picture), bitmap, 16) == kv::kImgSuccess;
    if (*e.comments) ok = ok && WriteFile(folder + kv::Format("%d.txt", e.picture), e.comments);
  }
  return ok;
}

void MarkSampleDistressColumns() {
  const int32_t marked[] = {kv::kColName, kv::kColSeverity, kv::kColLocation, kv::kColStartImage};
  kv::DistressMarkedFields.fill(0);
  for (size_t i = 0; i < std::size(marked); ++i) kv::DistressMarkedFields[i] = marked[i];
  kv::DistressMarkedFieldCount = int32_t(std::size(marked));
}

bool WriteDistress(const std::string& dataFolder) {
  SetTypes();
  // The list columns as the program keeps them after its start.
  kv::DistressColumnWidths.fill(8);
  MarkSampleDistressColumns();
  bool ok = kv::SaveDistressConfig(dataFolder + "SAMPLE.c11") == 0 && WriteButtonPictures(dataFolder);
  const std::string savedSetPath = kv::SetPath, savedDataPath = kv::DataPath;
  kv::SetPath = kv::DataPath = dataFolder;  // a set's file lies under its own root, the data folder
  for (int32_t set = 1; ok && set <= 2; ++set) {
    const std::vector<kv::DistressRecord> features = Features(set);
    kv::DistressCount = int32_t(features.size());
    for (size_t i = 0; i < features.size(); ++i) kv::DistressTable[i] = features[i];
    kv::SaveDistressFile(kv::DistressFilePath(set), 0, kv::DistressCount);
    ok = kv::DbErrorLevel == 0;
  }
  kv::DistressCount = 0;
  kv::SetPath = savedSetPath;
  kv::DataPath = savedDataPath;
  kv::ClearDistressConfig();
  kv::DistressColumnWidths.fill(0);
  kv::DistressMarkedFields.fill(0);
  kv::DistressMarkedFieldCount = 0;
  return ok;
}

}  // namespace sample
