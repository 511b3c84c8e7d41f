/*
 * Writes a road section's two wheel-path profiles as comma-separated text and reads such a file
 * back. Writing turns the set's raw records into increments, using van options loaded beforehand,
 * and prints their running sums, so a line depends on the records before it. Reading fills the
 * shared TexasProfileData through two callbacks, one for fields ended by a comma and one for line
 * ends, both taking their text from the global FieldToken. A read clears the previous profile
 * first, and a failed one can leave a partly filled profile.
 */
#include "graphs/texas_profile.h"

#include "graphs/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "sensors/services.h"
#include "sensors/settings.h"
#include "shell/build_switches.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/nocase.h"

#include <cmath>
#include <cstring>

namespace kv {

TexasProfile TexasProfileData;

namespace {

constexpr const char* kCrLf = "\r\n";
// Raw file indexes 0 to 6 are probed when no start file is found.
constexpr int kMissingFilesEnd = 7;

void Say(const std::string& text) { ShowMessage(MainWindowHandle, text); }

bool BeginsWithHead3(const std::string& field) {
  return field.size() >= 5 && EqualsNoCase(std::string_view(field).substr(0, 5), "head3") == 0;
}

// The wheel path's offset setting: the increment cut to tenths, its part
// after the whole number scaled by the offset.
double WithProfileOffset(double v, double offset) {
  // An offset of zero, below zero or NaN leaves the increment uncut. Otherwise 2.37 with offset
  // 0.5 is cut to 2.3 and its 0.3 halved, giving 2.15. trunc cuts toward zero, so -2.37 gives
  // -2.15.
  if (!(offset > 0.0)) return v;
  const double tenths = std::trunc(v * 10.0) / 10.0;
  const double whole = std::trunc(tenths);
  return whole + (tenths - whole) * offset;
}

}  // namespace

// Profile words replace the plain values, then come the key test, the scale and the offset. In the
// Dunmark layout the increments stay 0 unless the record carries profile words, and neither the
// key test nor the offset applies.
TexasIncrements TexasRecordIncrements(const RawSensorRecord& r, int32_t threshold) {
  TexasIncrements out;
  const bool dunmark = SetVanOptions.DunmarkLayout == 1;
  if (!dunmark) {
    // A value beyond 99 either way counts as no movement; otherwise one wild sample would shift
    // the running sums for the rest of the file.
    out.left = r.profileLwp < -99 || r.profileLwp > 99 ? 0.0 : double(r.profileLwp);
    out.right = r.profileRwp < -99 || r.profileRwp > 99 ? 0.0 : double(r.profileRwp);
  }
  // 999 stands when keys are off or the record has none, so such a record passes a threshold below
  // 999. Outside Dunmark the key byte is read as signed: 200 becomes -56.
  int32_t key = 999;
  if (SetVanOptions.Keyflags > 0 && r.hasKeys) key = dunmark ? r.keyBits : int32_t(int8_t(uint8_t(r.keyByte)));
  const bool words = SetVanOptions.ProfileInRecord == 1 && r.hasProfileWords;
  if (words) {
    out.left = ProfileWordsSample(r.profileWords[0], r.profileWords[1]);
    out.right = ProfileWordsSample(r.profileWords[2], r.profileWords[3]);
  }
  // A key equal to the threshold zeroes the increments too. The test must follow the profile
  // words, which would otherwise overwrite the zeros.
  if (!dunmark && key <= threshold) out.left = out.right = 0.0;
  if (words) {
    out.left *= LwpProfileScale();
    out.right *= RwpProfileScale();
  }
  // The offset comes after the scale because its cut to tenths depends on the scaled value.
  if (!dunmark) {
    out.left = WithProfileOffset(out.left, LwpProfileOffset());
    out.right = WithProfileOffset(out.right, RwpProfileOffset());
  }
  return out;
}

std::string TexasHeadLine(const RoadSectionRecord& rec) {
  const std::string road(TextOf(rec.Road)), from(TextOf(rec.From)), id3(TextOf(rec.TxtID3));
  // %7.7s and %12.12s pad short text on the left and cut long text, so those fields keep their
  // width; numbers are padded but not cut. Month 3, day 7, century 20 and year 24 print as
  // 03072024.
  return Format("HEAD3,%02d%02d%02d%02d,%02d,%03d,%7.7s,%12.12s,%1.1s%1d", int(rec.SurveyMonth), int(rec.SurveyDay),
                int(rec.Flags[kCenturyFlag]), int(rec.SurveyYear), int(rec.Di), int(rec.Co), road.c_str(),
                from.c_str(), id3.c_str(), int(rec.LN));
}

int WriteTexasProfileFile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path,
                          int32_t record) {
  // An index outside the table gives a default record instead of a read out of range; its
  // calibration then meets the same check as a real one.
  const RoadSectionRecord rec =
      record >= 0 && record < RoadSectionCount ? RoadSectionTable[size_t(record)] : RoadSectionRecord{};
  return WriteTexasProfile(set, startImage, endImage, path, rec);
}

int WriteTexasProfile(int32_t set, int32_t startImage, int32_t endImage, const std::string& path,
                      const RoadSectionRecord& rec, const std::string& shown) {
  const std::string& named = shown.empty() ? path : shown;
  // The negated test refuses NaN as well. It comes before the writer is created, so a bad interval
  // leaves path alone.
  if (!(rec.DmiCalibration > 0.0f)) {
    Say("ERROR. Invalid DMI Sampling Interval in DB");
    return 1;
  }
  // Needed before the walk, since TexasRecordIncrements reads SetVanOptions for every record.
  LoadSetVanOptions(set);
  RawFileReadScope scope(2);
  const std::string prefix = RawFileLayout.rows[kRawRowProfileLwp].prefix;
  const int32_t startFile = FindErdStartFile(set, prefix, startImage);
  if (startFile < 0) {
    // Separates a set with no raw files, which is reported, from one that has some but no start
    // file for this image, which ends without a message.
    bool any = false;
    for (int32_t f = 0; f < kMissingFilesEnd && !any; ++f) {
      RawFileData raw;
      any = ReadRawSensorFile(set, prefix, f, raw) != 1;
    }
    if (!any) Say(Format("ERROR. Cant find sensor data in %s. Check Sensor Data Path. ", SetPath.c_str()));
    return 0;
  }
  SafeFileWriter out(path);
  if (!out.ok()) {
    Say(Format("ERROR. Cant create %s", named.c_str()));
    return 1;
  }
  out.Write(TexasHeadLine(rec));
  out.Write(kCrLf);
  out.Write("CMET3,Dunmark,,,,,CertificationCode,00000000\r\n");
  out.Print("BrellisServicesInc.,mil,LR,%s,i\r\n", Format("%6.4lf", double(rec.DmiCalibration)).c_str());
  out.Write("Comment\r\nComment\r\n");
  double sumL = 0.0, sumR = 0.0;
  WalkRawRange(set, prefix, startFile, startImage, endImage, [&](const RawSensorRecord& r) {
    // Thousandths of a foot become feet in the sums and mils in print: an increment of 5 is 0.005
    // feet, or 60 mils, and a second one prints 120. Only the printed text is rounded, so rounding
    // errors do not add up.
    const TexasIncrements inc = TexasRecordIncrements(r, TexasProfileZeroThreshold);
    sumL += inc.left / 1000.0;
    sumR += inc.right / 1000.0;
    out.Write(Format("%.0lf,", 12000.0 * sumL));
    out.Write(Format("%.0lf,0", 12000.0 * sumR));
    out.Write(kCrLf);
  });
  if (!out.Commit()) {
    Say(Format("ERROR. Cant create %s", named.c_str()));
    return 1;
  }
  return 0;
}

// --- Reading.

namespace {

// needed counts commas, not fields: seven fields on the first line make 6, a lone comment makes 0.
// Each message takes the file name, then the count.
struct LineCheck {
  int needed;
  const char* message;
};

// The fields each of the first five lines must have.
constexpr LineCheck kLineChecks[5] = {
    {6, "Error with first data line in %s. Must have 6 items. Read %d"},
    {7, "Error with second data line in %s. Must have 7 items. Read %d"},
    {4, "Error with third data line in %s. Must have 4 items. Read %d"},
    {0, "Error with fourth data line in %s. Must have 0 items. Read %d"},
    {0, "Error with fifth data line in %s. Must have 0 items. Read %d"},
};

template <size_t N>
void PutSlot(std::array<std::string, N>& slots, int n) {
  // Surplus fields are dropped here; the comma count at the line's end then refuses the line.
  if (n < 0 || size_t(n) >= N) return;
  slots[size_t(n)] = FieldToken.substr(0, kTexasSlotChars);
}

}  // namespace

namespace {

constexpr double kTexasLargestProfileMils = 1e9;

}  // namespace

int ReadTexasProfileFile(const std::string& path, const std::string& shown) {
  const std::string& named = shown.empty() ? path : shown;
  TexasProfile& p = TexasProfileData;
  p = TexasProfile{};
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadDelimitedBuffer(NativePath(path), storage, buffer)) {
    Say(Format("Error 1. Cant open %s", named.c_str()));
    return 1;
  }
  int32_t line = 1;
  int result = 0;
  // A short line leaves the previous line's value in place, but its comma count is not 2, so
  // nothing stale is stored.
  double left = 0.0, right = 0.0;
  // Whether the data line's profile values so far are finite numbers.
  bool numbers = true;
  auto profileValue = [&](double& value) {
    std::string_view text = FieldToken;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // A magnitude no profiler gives (a profile of more than a billion mils,
    // some 15 miles of rise) is as wrong as no number: the filters of the
    // certification would carry it past what a file can hold.
    if (!TryParseDouble(text, value) || std::fabs(value) > kTexasLargestProfileMils) {
      value = 0.0;
      numbers = false;
    }
  };
  // Gets only the fields a comma ends; a line's last field goes to onLine, which is why comment
  // lines store nothing here.
  auto onField = [&](int n) {
    // n counts from -1 at the line's first field.
    const int slot = n + 1;
    switch (line) {
      case 1:
        if (slot == 0 && !BeginsWithHead3(FieldToken)) Say("ERROR. Invalid Format.");
        PutSlot(p.line1, slot);
        break;
      case 2: PutSlot(p.line2, slot); break;
      case 3: PutSlot(p.line3, slot); break;
      case 4:
      case 5: break;
      default:
        if (slot == 0) profileValue(left);
        if (slot == 1) profileValue(right);
        break;
    }
  };
  auto onLine = [&](int fieldsAfterFirst, bool terminated) {
    // FieldToken holds the line's last field, which is not counted.
    const int slot = fieldsAfterFirst + 1;
    const int count = slot;
    if (line <= 3) {
      if (line == 1) {
        // Slot 0 arises here only when the first line has no comma, as onField has then not seen
        // it.
        if (slot == 0 && !BeginsWithHead3(FieldToken)) Say("ERROR. Invalid Format.");
        PutSlot(p.line1, slot);
      }
      if (line == 2) PutSlot(p.line2, slot);
      if (line == 3) PutSlot(p.line3, slot);
    } else if (line <= 5) {
      (line == 4 ? p.comment1 : p.comment2) = FieldToken;
    }
    // What follows is checked at a line end only: a last line without
    // its end is passed over.
    if (!terminated) return false;
    // The interval is judged before the comma count, so a line wrong in both ways reports the
    // interval. With fewer than three commas there is no fourth field, and the count check refuses
    // the line.
    if (line == 3 && slot >= 3) {
      p.interval = ParseDouble(p.line3[3]);
      if (!(p.interval > 0.0)) {
        Say(Format("ERROR. Invalid Distance Interval %.1lf", p.interval));
        result = 1;
        return false;
      }
    }
    if (line <= 5) {
      const LineCheck& c = kLineChecks[line - 1];
      if (count != c.needed) {
        Say(Format(c.message, named.c_str(), count));
        result = 1;
        return false;
      }
    } else {
      // A value that is no finite number ("nan", "1e999", "abc") is as
      // wrong as a missing one.
      const bool valid = numbers;
      // Reset for the next line, since profileValue only ever clears the flag.
      numbers = true;
      if (count != 2 || !valid) {
        Say(Format("Error with data line number %ld in %s", long(line), named.c_str()));
        result = 1;
        return false;
      }
      // Tested before storing, so 90000 points fit and the next line fails the read, with the
      // points before it kept.
      if (p.count >= kTexasProfilePoints) {
        Say("ERROR. Memory Full");
        result = 1;
        return false;
      }
      p.left.push_back(left);
      p.right.push_back(right);
      p.third.push_back(ParseInt32(FieldToken));
      ++p.count;
    }
    // Blank lines never get here, so the number in an error message counts only lines that hold
    // something.
    ++line;
    return true;
  };
  // A line ends at a CR or LF once anything was read on it: a line of one
  // field (the comments) counts, the LF of a CR LF pair and empty lines do not.
  int counter = -1;
  bool anything = false;
  for (;;) {
    const int code = ReadDelimitedField(buffer, ',', 0);
    if (code == kFieldReadError) {
      Say(Format("ERROR reading data in file %s", named.c_str()));
      return 1;
    }
    if (code == kFieldAtDelimiter) {
      onField(counter);
      ++counter;
      anything = true;
      continue;
    }
    // Text left at the end of the file still goes to onLine, marked as unterminated, which ends
    // the loop with result unchanged.
    const bool atEnd = code == kFieldAtEnd;
    if (anything || !FieldToken.empty()) {
      if (!onLine(counter, !atEnd)) break;
      counter = -1;
      anything = false;
    }
    if (atEnd) break;
  }
  return result;
}

}  // namespace kv
