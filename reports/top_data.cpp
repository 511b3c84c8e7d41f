/*
 * Stores the vehicle and generator entries and the oil change log as space-separated words in two
 * files, and builds the report head from them. AcceptTopData drives it all: it saves the entries,
 * loads the log, writes the head with any oil warnings, then records new oil changes and saves the
 * log. A word's place in its file is all that tells which field it is, so writer and reader must
 * keep the same order. VanTopData and OilChangeLog hold the current values between calls.
 */
#include "reports/top_data.h"

#include "platform/files.h"
#include "platform/text.h"
#include "shell/company.h"

#include <limits>
#include <vector>

namespace kv {

VanTopDataValues VanTopData;
OilChangeLogValues OilChangeLog;

namespace {

// A run of white space counts as one separator and never yields an empty word: " a  b\r" gives "a"
// and "b".
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// True only when the file was opened and the commit succeeded; AcceptTopData relies on this for
// the warning counts.
bool WriteWhole(const std::string& path, const std::string& text) {
  SafeFileWriter out(path);
  if (!out.ok()) return false;
  out.Write(text);
  return out.Commit();
}

}  // namespace

std::string VanTopFilePath() { return NativePath("c:\\van_top.tmp"); }
std::string OilChangeLogPath() { return NativePath("c:\\van_las.tmp"); }

// Each field must come out as exactly one word, or the fields after it would shift. So an empty
// field becomes "*" and spaces become stars: "New York" is written as "New*York".
std::string VanTopFileText(const VanTopDataValues& top) {
  std::string s;
  for (int f = kTopProject; f <= kTopGeneratorEnd; ++f) {
    std::string token = top[f].empty() ? std::string("*") : top[f];
    for (char& c : token)
      if (c == ' ') c = '*';
    s += token + " ";
  }
  s += "N N \r";
  return s;
}

// Reverses VanTopFileText, turning stars back into spaces, so a field stored empty returns as one
// space. If the file can't be read, top is left as it was; if it holds too few words, the
// remaining fields keep their values.
bool ReadVanTopFile(const std::string& path, VanTopDataValues& top) {
  std::string text;
  if (!ReadWholeFile(FindPathNoCase(path), text)) return false;
  std::vector<std::string> words = SplitWords(text);
  for (int f = 0; f < kTopDataStoredFields && size_t(f) < words.size(); ++f) {
    std::string token = words[size_t(f)].substr(0, kTopDataFieldChars);
    for (char& c : token)
      if (c == '*') c = ' ';
    top[f] = token;
  }
  return true;
}

// The order of the four numbers is the one ReadOilChangeLog expects.
std::string OilChangeLogText(const OilChangeLogValues& log) {
  return Format("%ld ", log.vehicleOdometer) + Format("%ld ", log.generatorHours) +
         Format("%d ", log.vehicleWarnings) + Format("%d ", log.generatorWarnings) + "\r";
}

bool ReadOilChangeLog(const std::string& path, OilChangeLogValues& log) {
  std::string text;
  if (!ReadWholeFile(FindPathNoCase(path), text)) return false;
  std::vector<std::string> words = SplitWords(text);
  // A missing word counts as 0, and a reading of 0 makes TopDataReportHead leave out that oil
  // line.
  auto value = [&](size_t i) -> long { return i < words.size() ? long(ParseInt32(words[i])) : 0; };
  log.vehicleOdometer = value(0);
  log.generatorHours = value(1);
  log.vehicleWarnings = int32_t(value(2));
  log.generatorWarnings = int32_t(value(3));
  return true;
}

long ReadingValue(const std::string& text) { return long(ParseInt32(text)); }

namespace {
// The counters come back from the remembered log file, which may hold any
// number; the count stops at the largest one rather than wrapping round.
void CountWarning(int32_t& count) {
  if (count < std::numeric_limits<int32_t>::max()) ++count;
}
}  // namespace

// Besides building the text, this raises the warning counts in log, so each call on the same log
// counts again. AcceptTopData therefore passes a copy.
std::string TopDataReportHead(const VanTopDataValues& t, OilChangeLogValues& log) {
  std::string s;
  s += std::string(kCompanyName) + kCompanyPhoneFax + "\r";
  s += "\r";
  s += Format("PROJECT =%s   DISTRICT=%s \r", t[kTopProject].c_str(), t[kTopDistrict].c_str());
  s += "\r";
  s += "OPERATOR - DRIVER\r";
  s += Format(" Operator=%s    Driver=%s     Vehicle=%s\r", t[kTopOperator].c_str(), t[kTopDriver].c_str(),
              t[kTopVehicle].c_str());
  s += Format(" Hotel   =%s    City  =%s     Phone  =%s\r", t[kTopHotel].c_str(), t[kTopCity].c_str(),
              t[kTopPhone].c_str());
  s += "\r";
  s += "VEHICLE - GENERATOR\r";
  const long odoStart = ReadingValue(t[kTopOdometerStart]);
  const long odoEnd = ReadingValue(t[kTopOdometerEnd]);
  const long genStart = ReadingValue(t[kTopGeneratorStart]);
  const long genEnd = ReadingValue(t[kTopGeneratorEnd]);
  s += Format(" Vehicle Odometer.    Start=%6s miles   End=%6s miles. Travel=%d miles\r",
              t[kTopOdometerStart].c_str(), t[kTopOdometerEnd].c_str(), int(odoEnd - odoStart));
  s += Format(" Generator Hourmeter. Start=%6s hours   End=%6s hours. Total =%d hours\r",
              t[kTopGeneratorStart].c_str(), t[kTopGeneratorEnd].c_str(), int(genEnd - genStart));
  s += Format(" Changed Oil in Vehicle=%s   Generator=%s\r", t[kTopOilVehicle].c_str(), t[kTopOilGenerator].c_str());
  // With 40000 logged and an end reading of 43500 the line shows 3500 miles. The warning needs
  // more than kVehicleOilMiles; exactly that many gives none.
  if (log.vehicleOdometer > 0) {
    const long miles = odoEnd - log.vehicleOdometer;
    s += Format(" Miles in vehicle since last Oil change=  %4ld  ", miles);
    if (miles > kVehicleOilMiles) {
      CountWarning(log.vehicleWarnings);
      s += Format("WARNING #%d: NEED TO CHANGE OIL", log.vehicleWarnings);
    }
    s += "\r";
  }
  if (log.generatorHours > 0) {
    const long hours = genEnd - log.generatorHours;
    s += Format(" Hours in generator since last Oil change=%3ld   ", hours);
    if (hours > kGeneratorOilHours) {
      CountWarning(log.generatorWarnings);
      s += Format("WARNING #%d: NEED TO CHANGE OIL", log.generatorWarnings);
    }
    s += "\r";
  }
  s += "\r";
  return s;
}

// An answer starting with Y or y makes the end reading the new starting point and clears that
// warning count. Any other answer leaves the log alone.
void RecordOilChanges(const VanTopDataValues& t, OilChangeLogValues& log) {
  auto yes = [](const std::string& a) { return !a.empty() && (a[0] == 'Y' || a[0] == 'y'); };
  if (yes(t[kTopOilVehicle])) {
    log.vehicleOdometer = ReadingValue(t[kTopOdometerEnd]);
    log.vehicleWarnings = 0;
  }
  if (yes(t[kTopOilGenerator])) {
    log.generatorHours = ReadingValue(t[kTopGeneratorEnd]);
    log.generatorWarnings = 0;
  }
}

void AcceptTopData(const std::string& reportPath) {
  VanTopDataValues& t = VanTopData;
  for (int f = 0; f < kTopDataStoredFields; ++f)
    if (t[f].empty()) t[f] = "*";
  WriteWhole(VanTopFilePath(), VanTopFileText(t));
  // Cleared first, so that a log file that can't be read leaves zeros and not the numbers of an
  // earlier call.
  OilChangeLog = OilChangeLogValues{};
  ReadOilChangeLog(OilChangeLogPath(), OilChangeLog);
  // The warnings count only when the head that shows them was written.
  OilChangeLogValues counted = OilChangeLog;
  if (WriteWhole(reportPath, TopDataReportHead(t, counted))) OilChangeLog = counted;
  // Comes after the head, which must still show the distance and hours run up to this oil change;
  // recorded earlier, they would show as 0.
  RecordOilChanges(t, OilChangeLog);
  WriteWhole(OilChangeLogPath(), OilChangeLogText(OilChangeLog));
}

}  // namespace kv
