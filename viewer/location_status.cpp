/*
 * Turns a text of county code and name pairs into a table that can be searched, and builds the
 * one-line texts that describe a road section and a position in it. The Format functions check a
 * record index, pass the record to LocationIdentificationLine and leave the result in a global
 * string for others to read. FormatLocationStatus adds an offset line, for which the distance
 * lookup must come before the milepoint one.
 */
#include "viewer/location_status.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "viewer/county_table.h"
#include "viewer/services.h"

#include <cstdlib>

namespace kv {

std::vector<CountyEntry> CountyTable;
std::string LocationStatusLine1;
std::string LocationStatusLine2;
std::string RecordStatusLine;
std::string CurrentStatusLine;

namespace {

constexpr char kCtrlZ = 0x1A;

// A fixed set instead of isspace, which is undefined for the negative char values that bytes above
// 127 can have.
bool LocationStatusIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Callers index RoadSectionTable straight after this test, so RoadSectionCount must not exceed the
// table's size.
bool ValidRecord(int32_t r) { return r >= 0 && r < RoadSectionCount; }

}  // namespace

std::vector<CountyEntry> ParseCountyTable(std::string_view text) {
  if (const size_t end = text.find(kCtrlZ); end != std::string_view::npos) text = text.substr(0, end);
  std::vector<CountyEntry> table;
  std::string_view pending;
  bool havePending = false;
  size_t p = 0;
  while (p < text.size() && table.size() < kCountyCapacity) {
    while (p < text.size() && LocationStatusIsBlank(text[p])) ++p;
    if (p >= text.size()) break;
    const size_t start = p;
    while (p < text.size() && !LocationStatusIsBlank(text[p])) ++p;
    // Line ends count as plain blanks, so a name with a space shifts the pairing: "12 Los Angeles
    // 13 Kern" gives (12, Los), (0, 13), and Kern is dropped.
    const std::string_view token = text.substr(start, p - start);
    if (!havePending) {
      pending = token;
      havePending = true;
      continue;
    }
    havePending = false;
    // 64 bits wide so that negating the lowest 32-bit value cannot overflow; -12 becomes 12 and
    // 1500 becomes 999.
    int64_t code = ParseInt32(pending);
    if (code < 0) code = -code;
    if (code > 999) code = 999;
    table.push_back({int32_t(code), std::string(token.substr(0, kCountyNameLength))});
  }
  return table;
}

int LoadCounties() {
  CountyTable.clear();
  for (const std::string& path :
       {DataPath + "counties.txt", ProgramFolder + "counties.txt", NativePath("c:\\counties.txt")}) {
    const std::string found = FindPathNoCase(path);
    std::string text;
    // A file that cannot be read passes the search on to the next folder, while a readable one
    // ends it even if it holds no pairs.
    if (!FileExists(found) || !ReadWholeFile(found, text)) continue;
    CountyTable = ParseCountyTable(text);
    return 0;
  }
  return 1;
}

int FindCountyIndex(int code) {
  // With duplicate codes the first entry wins; the -1 for no match can go straight to
  // CountyTableName, which returns an empty name for it.
  for (size_t i = 0; i < CountyTable.size(); ++i)
    if (CountyTable[i].code == code) return int(i);
  return -1;
}

std::string CountyTableName(int index) {
  if (index < 0 || size_t(index) >= CountyTable.size()) return {};
  return CountyTable[size_t(index)].name;
}

std::string LocationIdentificationLine(const RoadSectionRecord& rec, bool currentLine) {
  std::string line;
  if (rec.Di > 0) line += Format("Di:%d ", int(rec.Di));
  if (rec.Co > 0) line += Format("Co:%d ", int(rec.Co));
  const std::string road(TextOf(rec.Road));
  line += Format(currentLine ? "Road:%s  Dir:%c " : "Road:%s Dir:%c ", road.c_str(), rec.DD);
  if (rec.LN > 0) line += Format("Ln:%d ", int(rec.LN));
  return line;
}

std::string LocationOffsetLine(double feet, double referenceMilepoint, double districtMilepoint, bool metric) {
  const double miles = feet / 5280.0;
  if (metric)
    return Format("Offset:%.1lf mt KP:%.3lf   KM:%.3lf ", feet * 0.304801, miles * 1.60935, districtMilepoint);
  return Format("Offset:%.1lf ft MP:%.3lf   Mile:%.3lf ", feet, districtMilepoint, referenceMilepoint);
}

int FormatLocationStatus(int32_t, int32_t image) {
  if (!ValidRecord(SelectionEndRecord)) {
    LocationStatusLine1.clear();
    return 0;
  }
  const RoadSectionRecord& rec = RoadSectionTable[size_t(SelectionEndRecord)];
  LocationStatusLine1 = LocationIdentificationLine(rec, false);
  // No distance from the record's start: the second line stays as it was.
  if (DistanceBetweenImages(rec.StartImage, image) != 0) return 0;
  // DistanceResult is in inches: 63360 gives 5280 feet, passed on below as 1 mile.
  const double feet = SetLookupResults.DistanceResult / 12.0;
  ComputeMilepointAtDistance(feet / 5280.0, SelectionEndRecord, 0);
  LocationStatusLine2 =
      LocationOffsetLine(feet, SetLookupResults.Milepoint1, SetLookupResults.Milepoint2, MetricUnits == 1);
  return 0;
}

int FormatRecordLocationStatus(int32_t record) {
  RecordStatusLine = ValidRecord(record) ? LocationIdentificationLine(RoadSectionTable[size_t(record)], false) : "";
  return 0;
}

int FormatCurrentLocationStatus(int32_t index) {
  // The index only switches the line on or off; the record described is the one at
  // SelectionEndRecord.
  CurrentStatusLine = index >= 0 && ValidRecord(SelectionEndRecord)
                          ? LocationIdentificationLine(RoadSectionTable[size_t(SelectionEndRecord)], true)
                          : "";
  return 0;
}

}  // namespace kv
