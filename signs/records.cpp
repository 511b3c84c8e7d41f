// The inventory records, their table and the per-set file "signinv.NNN".
#include "signs/records.h"

#include "signs/config.h"
#include "signs/fields.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/filters.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "shell/build_switches.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/folders.h"
#include "shell/nocase.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "signs/set_loading.h"
#include "shell/hooks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <vector>

namespace kv {

// Holds the sign inventory in one fixed table and moves it to and from a text file with a record a
// line and "!" between fields. A load parses each field into StagingSignRecord, checks the
// finished line, applies the filters and only then stores the surviving records, opening a gap
// first when the table is in use. A save builds its lines with SignFileLine, whose field order
// must match the numbering in ParseSignFileField. Load and save return 0 in every case, so callers
// must look at DbErrorLevel and DbErrorText.
std::array<SignRecord, kSignTableSlots> SignTable;
int32_t SignCount = 0;
SignRecord StagingSignRecord;
int32_t SignFilterCount = 0;
int32_t SignsPerSetModeOverride = -1;

// An override of 0 or more wins over the setting; its starting value of -1 means no override.
int SignsPerSetMode() { return SignsPerSetModeOverride >= 0 ? SignsPerSetModeOverride : IsSignsPerSetMode(); }

// A record is trivially copyable: each of these moves its 512 bytes.
static_assert(std::is_trivially_copyable_v<SignRecord>);
void ClearSignRecord(int32_t i) { SignTable[size_t(i)] = SignRecord{}; }
void CopySignRecord(int32_t from, int32_t to) { SignTable[size_t(to)] = SignTable[size_t(from)]; }
void StoreStagingSignRecord(int32_t i) { SignTable[size_t(i)] = StagingSignRecord; }

// Set 7 gives "7/signinv.007" behind DataPath, which must end in a separator because none is added
// here.
std::string SignFilePath(int32_t set) { return Format("%s%d/signinv.%03d", DataPath.c_str(), set, set); }

// Both ends of the image range belong to a section, and the first section in table order wins if
// two overlap. The result is an index into RoadSectionTable, or -1 for none.
int32_t FindRoadSectionOfImage(int32_t image, int32_t set) {
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set == set && rec.StartImage <= image && image <= rec.EndImage) return r;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

constexpr double kRecordsRadiansPerDegree = 0.017453292519943295;
constexpr double kRecordsDegreesPerRadian = 57.29577951308232;

struct LineBuilder {
  std::string& s;
  void Field(std::string_view v) {
    s += v;
    s += '!';
  }
  // A text never holds the delimiter: "!" is written as "|", as the
  // road-section file does, so that the line keeps its field count.
  void Text(std::string_view v) {
    for (char c : v) s += c == '!' ? '|' : c;
    s += '!';
  }
  void Int(int64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, res.ptr);
    s += '!';
  }
  // The value goes out with 48 added, so 3 is written as 51. The reader takes the same fields
  // through SmallFieldByte; a field must use this pair on both sides or on neither.
  void Small(uint8_t v) { Int(int(v) + 48); }
  void Real(double v, int decimals) { Field(FormatFixed(v, decimals)); }
};

}  // namespace

std::string SignFileLine(const SignRecord& r) {
  std::string s;
  s.reserve(480);
  // The line opens with a delimiter of its own, and after that each field closes with one. The 67
  // fields that follow are the numbers 0 to 66 of ParseSignFileField.
  s += '!';
  LineBuilder b{s};
  b.Int(r.Number);
  b.Text(TextOf(r.Name));
  b.Text(TextOf(r.Code));
  b.Text(TextOf(r.Legend));
  for (uint8_t v : {r.FgnColor, r.BckColor, r.TxtColor}) b.Small(v);
  b.Int(r.Width);
  b.Int(r.Height);
  for (uint8_t v : {r.Material, r.Type, r.TypePost, r.NumbPosts, r.Condition, r.Base, r.Reflectivity}) b.Small(v);
  for (uint8_t v : r.InstDate) b.Small(v);
  for (uint8_t v : r.SurveyDate) b.Small(v);
  for (uint8_t v : {r.Other1, r.Other2, r.Other3, r.Other4, r.Other5, r.Other6}) b.Small(v);
  b.Text(TextOf(r.Comments));
  for (int32_t v : {r.PostHeight, r.EdgeDist, r.SignHeight, r.Set, r.StartImage, r.EndImage}) b.Int(v);
  b.Real(r.RefStart, 6);
  b.Int(r.RefStartOffset);
  b.Real(r.RefEnd, 6);
  b.Int(r.RefEndOffset);
  b.Int(r.Length);
  b.Real(r.PostSTart, 6);
  b.Real(r.PostEnd, 6);
  for (double v : {r.LatitudeStart, r.LongitudeStart, r.LatitudeEnd, r.LongitudeEnd}) b.Real(v, 12);
  b.Real(r.Altitude, 6);
  b.Text(TextOf(r.MUTCD));
  b.Int(r.Barcode);
  for (float v : {r.Cost, r.BackgndRA, r.LegendRA}) b.Real(v, 6);
  for (uint8_t v : r.RaDate) b.Small(v);
  b.Int(r.Mode);
  b.Int(r.ID);
  b.Int(r.PrevID);
  // The route, district, county and direction of the road section that
  // holds the item (its own copies in the per-set mode).
  if (SignsPerSetMode() == 1) {
    // The record's own Road, Di, Co and Dir reach the file only in this mode. Otherwise the values
    // of the road section that covers its first image stand in their place.
    b.Text(TextOf(r.Road));
    b.Small(r.Di);
    b.Small(r.Co);
    s += r.Dir;
    s += '!';
  } else if (const int32_t k = FindRoadSectionOfImage(r.StartImage, r.Set); k >= 0) {
    const RoadSectionRecord& road = RoadSectionTable[size_t(k)];
    b.Text(TextOf(road.Road));
    b.Small(road.Di);
    b.Small(road.Co);
    s += road.D;
    s += '!';
  } else {
    // Four placeholder fields keep the line at 67 fields, a count that AcceptedFieldCount takes.
    s += " !0!0!N!";
  }
  for (int32_t v : {r.Image3, r.Image4, r.StaCurveSightImg, r.MidCurveSightImg, r.EndCurveSightImg}) b.Int(v);
  s += "\r\n";
  return s;
}

int SaveSignsFile(const std::string& path, int32_t from, int32_t to, int changedOnly) {
  DbErrorLevel = 0;
  // The row "from" is included and "to" is not. Both are drawn into the range of the table, so a
  // "from" at or beyond "to" writes no lines.
  if (from < 0) from = 0;
  if (to > SignCount) to = SignCount;
  if (!MayReplaceTableFile(SignsWindowHandle ? SignsWindowHandle : MainWindowHandle, path)) return 0;
  if (!KeepUnreadOriginal(path)) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant write sign/inv file %s.", path.c_str());
    return 0;
  }
  SafeFileWriter out(path);
  if (SignCount > 0) {
    std::string chunk;
    chunk.reserve(size_t(1) << 16);
    for (int32_t i = from; i < to; ++i) {
      const SignRecord& r = SignTable[size_t(i)];
      // With changedOnly at 1, records of Mode 0 or below stay out, while Mode 1 from a marking
      // load and Mode 3 from the editor go in.
      if (changedOnly == 1 && r.Mode <= 0) continue;
      chunk += SignFileLine(r);
      if (chunk.size() >= (size_t(1) << 16) - 1024) {
        out.Write(chunk);
        chunk.clear();
      }
    }
    out.Write(chunk);
  }
  // The result of the writing is tested only here, so a failure in one of the writes above also
  // has to surface through Commit.
  if (!out.Commit()) {
    DbErrorLevel = 1;
    DbErrorText = SaveFaultText(out, path, kSignFileSaveTexts);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading

void ParseSignFileField(int n) {
  // Works from two globals, the text in FieldToken and the record in StagingSignRecord. Nothing is
  // validated here: ReadSignLines checks each field with SignFieldReadsBack and refuses the line
  // at its end. A number beyond 66 is ignored.
  SignRecord& r = StagingSignRecord;
  const std::string& t = FieldToken;
  auto small = [&t] { return SmallFieldByte(ParseInt32(t)); };
  auto byte = [&t] { return uint8_t(uint32_t(ParseInt32(t)) & 0xFF); };
  auto integer = [&t] { return ParseInt32(t); };
  auto real = [&t] { return float(ParseDouble(t)); };
  auto angle = [&t] {
    const double v = ParseDouble(t);
    // Takes both radians and degrees. An angle of up to half a turn stays below 3.15 in radians,
    // so a magnitude above 6 is read as degrees: "-96.5" becomes about -1.684, while "-1.684"
    // stays as it is.
    return std::fabs(v) > 6.0 ? v * kRecordsRadiansPerDegree : v;
  };
  switch (n) {
    case 0: r.Number = integer(); break;
    case 1: SetTextMember(r.Name, t); break;
    case 2: SetTextMember(r.Code, t); break;
    case 3: SetTextMember(r.Legend, t); break;
    case 4: r.FgnColor = small(); break;
    case 5: r.BckColor = small(); break;
    case 6: r.TxtColor = small(); break;
    case 7: r.Width = byte(); break;
    case 8: r.Height = byte(); break;
    case 9: r.Material = small(); break;
    case 10: r.Type = small(); break;
    case 11: r.TypePost = small(); break;
    case 12: r.NumbPosts = small(); break;
    case 13: r.Condition = small(); break;
    case 14: r.Base = small(); break;
    case 15: r.Reflectivity = small(); break;
    case 16: case 17: case 18: r.InstDate[size_t(n - 16)] = small(); break;
    case 19: case 20: case 21: r.SurveyDate[size_t(n - 19)] = small(); break;
    case 22: r.Other1 = small(); break;
    case 23: r.Other2 = small(); break;
    case 24: r.Other3 = small(); break;
    case 25: r.Other4 = small(); break;
    case 26: r.Other5 = small(); break;
    case 27: r.Other6 = small(); break;
    case 28: SetTextMember(r.Comments, t); break;
    case 29: r.PostHeight = integer(); break;
    case 30: r.EdgeDist = integer(); break;
    case 31: r.SignHeight = integer(); break;
    case 32: r.Set = integer(); break;
    case 33: r.StartImage = integer(); break;
    case 34: r.EndImage = integer(); break;
    case 35: r.RefStart = real(); break;
    case 36: r.RefStartOffset = integer(); break;
    case 37: r.RefEnd = real(); break;
    case 38: r.RefEndOffset = integer(); break;
    case 39: r.Length = integer(); break;
    case 40: r.PostSTart = real(); break;
    case 41: r.PostEnd = real(); break;
    case 42: r.LatitudeStart = angle(); break;
    case 43: r.LongitudeStart = angle(); break;
    case 44: r.LatitudeEnd = angle(); break;
    case 45: r.LongitudeEnd = angle(); break;
    case 46: r.Altitude = real(); break;
    case 47: SetTextMember(r.MUTCD, t); break;
    case 48: r.Barcode = integer(); break;
    case 49: r.Cost = real(); break;
    case 50: r.BackgndRA = real(); break;
    case 51: r.LegendRA = real(); break;
    case 52: case 53: case 54: r.RaDate[size_t(n - 52)] = small(); break;
    case 55: r.Mode = integer(); break;
    case 56: r.ID = integer(); break;
    case 57: r.PrevID = integer(); break;
    case 58: SetTextMember(r.Road, t); break;
    case 59: r.Di = small(); break;
    case 60: r.Co = small(); break;
    case 61: r.Dir = t.empty() ? char(0) : t[0]; break;
    case 62: r.Image3 = integer(); break;
    case 63: r.Image4 = integer(); break;
    case 64: r.StaCurveSightImg = integer(); break;
    case 65: r.MidCurveSightImg = integer(); break;
    case 66: r.EndCurveSightImg = integer(); break;
    default: break;
  }
}

int32_t SignIdSequence(int32_t id) {
  // Padding to eight places makes up for the leading zeros a number loses, so the last five digits
  // start at position 3: 1200034 becomes " 1200034" and yields "00034", that is 34. This holds for
  // ids of up to eight digits, so for set numbers up to 999.
  const std::string text = Format("%8d", id);
  return ParseInt32(std::string_view(text).substr(3, 5));
}

int32_t NextSignSequence() {
  // Goes on after the highest sequence instead of filling gaps: 3, 7 and 5 give 8, and an empty
  // table gives 1. Since the set part of an id is cut off, one sequence runs across all sets.
  int32_t highest = 0;
  bool any = false;
  for (int32_t i = 0; i < SignCount; ++i) {
    const int32_t s = SignIdSequence(SignTable[size_t(i)].ID);
    if (!any || s > highest) highest = s;
    any = true;
  }
  return any ? highest + 1 : 1;
}

namespace {
// The fields of a line that hold text (the others hold numbers).
bool IsSignTextField(int n) { return n == 1 || n == 2 || n == 3 || n == 28 || n == 47 || n == 58 || n == 61; }
}  // namespace

// Tells whether the text of field n can be read as the kind of number its member holds; text
// fields pass unseen. The groups repeat the member types used in ParseSignFileField and must
// change together with them.
bool SignFieldReadsBack(int n, std::string_view text) {
  if (IsSignTextField(n)) return true;
  const bool real = n == 35 || n == 37 || n == 40 || n == 41 || n == 46 || n == 49 || n == 50 || n == 51;  // floats
  const bool angle = n >= 42 && n <= 45;  // doubles
  return real ? IsFloatField(text) : angle ? IsRealField(text) : IsIntegerField(text);
}

namespace {

// Each count ends a line at a point after which the rest may be missing: 35 stops after EndImage,
// 47 after Altitude, 59 after Road, 62 after Dir and 64 after Image4, while 67 is the full line
// that SignFileLine writes.
bool AcceptedFieldCount(int n) { return n == 35 || n == 47 || n == 59 || n == 62 || n == 64 || n == 67; }


// One line of a file as the reader parsed it.
struct SignFileLineRead {
  SignRecord record;
  bool terminated = true;  // a line end closed it
};

// The lines of a file that pass the filters, up to its end or its first
// line of another field count (DbErrorLevel 1 and its message then) or a
// read error.
// The lines are kept in one buffer for the run, so that a load takes no
// fresh memory after the first.
std::vector<SignFileLineRead>& ReadSignLines(DelimitedBuffer& buffer, const std::string& path) {
  // The returned reference is good only until the next call, which clears this vector.
  static std::vector<SignFileLineRead> lines;
  lines.clear();
  StagingSignRecord = SignRecord{};
  ForgetReadInPart(path);
  bool numbers = true;  // every number field of the line holds a number
  auto onField = [&numbers](int n) {
    if (!SignFieldReadsBack(n, FieldToken)) numbers = false;
    ParseSignFileField(n);
  };
  const int end = ReadDelimitedLines(buffer, '!', onField, [&](int count, bool terminated) {
    // A damaged line, a field count not on the list or a number that cannot be read ends the run.
    // The records of the lines before stay in the result, so the load still stores them.
    if (DelimitedLineDamaged || !AcceptedFieldCount(count) || !numbers) {
      DbErrorLevel = 1;
      DbErrorText = RefusedLineText(DelimitedLineDamaged, AcceptedFieldCount(count),
                                    Format("ERROR. Invalid number of data fields (%d) in this file", count + 1));
      NoteReadInPart(path, LineOfOffset(buffer.data, buffer.pos), kUnreadableLine);
      return false;
    }
    // The filters read StagingSignRecord, so they must run before it is emptied below. A line they
    // reject is dropped here and takes up no room in the table.
    if (CheckSignRecordFilters() == 0) lines.push_back({StagingSignRecord, terminated});
    // Each line starts from an empty record: a shorter line takes nothing
    // of the line before.
    StagingSignRecord = SignRecord{};
    return true;
  });
  if (end == kFieldReadError) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR reading data in file %s", path.c_str());
  }
  return lines;
}

std::string MemoryFullText(const SignFileLineRead& line) {
  return Format(line.terminated ? "ERROR. Signs/Inv Memory Full. Loaded=%d recs"
                                : "ERROR. Sign/Inv Memory Full. Loaded=%d recs",
                SignCount);
}

}  // namespace

// Puts the file's records behind row "after"; when the table is empty it fills from slot 0 and
// "after" has no effect. Reading is finished before the table is touched, so a file without usable
// lines changes no record. DbErrorLevel can be set even though some records were loaded.
int LoadSignsFile(int32_t after, const std::string& path, int markNew) {
  DbErrorLevel = 0;
  static std::string storage;  // reused from load to load
  DelimitedBuffer buffer;
  if (!LoadTableFile(path, storage, buffer)) {
    DbErrorText = Format("ERROR. Cant open %s to read", path.c_str()) + RefusedFileReason(path);
    return 0;
  }
  const int32_t before = SignCount;
  const std::vector<SignFileLineRead>& lines = ReadSignLines(buffer, path);
  // A stop part way keeps its message; the memory messages below replace it.
  int32_t room = kSignLoadLimit;  // the last slot + 1 the load may fill
  int32_t slot = 0;
  if (before > 0) {
    if (lines.empty()) return 0;
    if (before >= kSignLoadLimit + 1) {
      DbErrorLevel = 1;
      DbErrorText = "ERROR. Signs/Inv memory full.";
      NoteReadInPart(path, 0, kTableFullReason);
      return 0;
    }
    int32_t insert = int32_t(std::min<size_t>(lines.size(), size_t(kSignLoadLimit)));
    if (before + insert > kSignLoadLimit || insert < int32_t(lines.size())) {
      // Takes as many lines as still fit and reports the shortage as well. With two slots left
      // below the limit and five lines, insert becomes 2; the loop further down stores two records
      // and stops at the third.
      insert = std::min(insert, kSignLoadLimit - before);
      DbErrorLevel = 1;
      DbErrorText = "ERROR. Signs/Inv memory full.";
      NoteReadInPart(path, 0, kTableFullReason);
      if (insert <= 0) return 0;
    }
    if (after > before - 1) after = before - 1;
    if (after < -1) after = -1;  // -1: in front of the first record
    // Runs from the last record down because the two ranges can overlap, and going up would
    // overwrite records not yet moved. With 5 records, "after" at 1 and 3 lines, records 4, 3 and
    // 2 go to slots 7, 6 and 5, which frees slots 2 to 4.
    for (int32_t i = before - 1; i > after; --i) CopySignRecord(i, i + insert);
    slot = after + 1;
    // The end of the gap, 5 in that example; storing beyond it would overwrite a moved record. As
    // insert never exceeds the number of lines, each slot opened here also gets filled.
    room = after + 1 + insert;
  }
  // The highest sequence among the records held, kept up to date as new
  // records are stored.
  int32_t highest = 0;
  bool anyId = false;
  if (markNew == 1)
    for (int32_t i = 0; i < before; ++i) {
      const int32_t s = SignIdSequence(SignTable[size_t(i)].ID);
      if (!anyId || s > highest) highest = s;
      anyId = true;
    }
  for (const SignFileLineRead& line : lines) {
    if (SignCount >= kSignLoadLimit || slot >= room) {
      DbErrorLevel = 1;
      DbErrorText = MemoryFullText(line);
      NoteReadInPart(path, 0, kTableFullReason);
      return 0;
    }
    StagingSignRecord = line.record;
    StoreStagingSignRecord(slot);
    if (markNew == 1) {
      SignRecord& r = SignTable[size_t(slot)];
      const int32_t sequence = anyId ? highest + 1 : 1;
      r.Mode = 1;
      // Three digits of set and five of sequence make one number: set 12 and sequence 35 give
      // "01200035", stored as 1200035, from which SignIdSequence reads 35 back.
      r.ID = ParseInt32(Format("%03d%05d", r.Set, sequence));
      r.PrevID = slot > 0 ? SignTable[size_t(slot - 1)].ID : 0;
      const int32_t s = SignIdSequence(r.ID);
      if (!anyId || s > highest) highest = s;
      anyId = true;
    }
    ++slot;
    ++SignCount;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Filters

namespace {

double ToReal(const std::string& t) { return ParseDouble(t); }

bool InRange(double v, const std::string& from, const std::string& to) { return ToReal(from) <= v && v <= ToReal(to); }
bool InIntRange(int64_t v, const std::string& from, const std::string& to) {
  return ParseInt32(from) <= v && v <= ParseInt32(to);
}
bool Contains(const std::string& from, std::string_view text) {
  return ContainsNoCase(from, text, int(from.size())) == 0;
}

// A date of a filter, "MM/DD/YY", as a day number over full years: a
// two-digit year below 90 is 20yy, else 19yy.
int64_t FilterDateDays(const std::string& t) {
  // A part missing from a short text counts as 0, so "03/15" is taken as a day of the year 2000.
  auto pair = [&t](size_t at) { return at < t.size() ? ParseInt32(std::string_view(t).substr(at, 2)) : 0; };
  int32_t year = pair(6);
  year += year < 90 ? 2000 : 1900;
  // "03/15/04" gives 3 * 31 + 15 + 2004 * 365 = 731568. RecordDateDays gives the same for the
  // bytes 3, 15 and 34, so the two formulas must change together.
  return int64_t(pair(0)) * 31 + pair(3) + int64_t(year) * 365;
}
int64_t RecordDateDays(const std::array<uint8_t, 3>& d) {
  return int64_t(d[0]) * 31 + d[1] + (1970 + int64_t(d[2])) * 365;
}


constexpr double kMetresPerFoot = 0.304801;
constexpr double kKilometresPerMile = 1.60935;

double Feet(int32_t inches) { return inches / 12.0 * (MetricUnits ? kMetresPerFoot : 1.0); }
double Miles(double miles) { return miles * (MetricUnits ? kKilometresPerMile : 1.0); }

bool RoadFieldMatches(const SignRecord& r, int field, const std::string& from, const std::string& to) {
  // The lookup leaves its result in the global FoundRecord, so testing a filter on a road field
  // can change that. A record for which no section is found fails each such filter.
  if (FindRecordBySetImage(r.StartImage, r.Set) != 0 || FoundRecord < 0) return false;
  const RoadSectionRecord& road = RoadSectionTable[size_t(FoundRecord)];
  auto letter = [&from](char c) { return !from.empty() && ToUpperAscii(c) == ToUpperAscii(from[0]); };
  switch (field) {
    case 43: return InIntRange(road.NumID1, from, to);
    case 44: return InIntRange(road.NumID2, from, to);
    case 45: return InIntRange(road.NumID3, from, to);
    case 46: return Contains(from, TextOf(road.TxtID1));
    case 47: return Contains(from, TextOf(road.TxtID2));
    case 48: return Contains(from, TextOf(road.TxtID3));
    case 49: return InIntRange(road.Di, from, to);
    case 50: return InIntRange(road.Co, from, to);
    case 51: return Contains(from, TextOf(road.Road));
    case 52: return Contains(from, TextOf(road.From));
    case 53: return Contains(from, TextOf(road.To));
    case 54: return InRange(road.FRfPost, from, to);
    case 55: return InRange(road.TRfPost, from, to);
    case 56: return InRange(Miles(road.FDiPost), from, to);
    case 57: return InRange(Miles(road.TDiPost), from, to);
    case 58: return letter(road.DD);
    case 59: return InIntRange(road.StartRef, from, to);
    case 60: return InRange(Miles(road.StartOffset / 63360.0), from, to);
    case 61: return InIntRange(road.EndRef, from, to);
    case 62: return InRange(Miles(road.EndOffset / 63360.0), from, to);
    case 63: return InIntRange(road.LN, from, to);
    case 64: return letter(road.D);
    default: return false;
  }
}

bool FilterMatches(const SignRecord& r, int field, const std::string& from, const std::string& to) {
  auto images = [&](int32_t image) { return ParseTimeCode(from) <= image && image <= ParseTimeCode(to); };
  switch (field) {
    case 0: return InIntRange(r.Number, from, to);
    case 28: return InIntRange(r.Set, from, to);
    case 1: return Contains(from, TextOf(r.Name));
    case 2: return Contains(from, TextOf(r.Code));
    case 3: return Contains(from, TextOf(r.Legend));
    case 24: return Contains(from, TextOf(r.Comments));
    case 4: case 5: case 6: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20: case 21: case 22: case 23: {
      // The byte may come from a file and lie beyond the value list. The test in front keeps it
      // from indexing past the end, and such a record fails the filter.
      const uint8_t index = SignAttributeByte(r, field);
      return index < kSignValues && Contains(from, SignAttributeLists[size_t(SignFieldAttribute(field))][index]);
    }
    case 7: return r.Width == ParseInt32(from);
    case 8: return r.Height == ParseInt32(from);
    case 16: case 17: {
      const int64_t d = RecordDateDays(field == 16 ? r.InstDate : r.SurveyDate);
      return FilterDateDays(from) <= d && d <= FilterDateDays(to);
    }
    case 25: return InRange(Feet(r.PostHeight), from, to);
    case 26: return InRange(Feet(r.EdgeDist), from, to);
    case 27: return InRange(Feet(r.SignHeight), from, to);
    case 32: return InRange(Feet(r.RefStartOffset), from, to);
    case 34: return InRange(Feet(r.RefEndOffset), from, to);
    case 35: return InRange(Feet(r.Length), from, to);
    case 29: return images(r.StartImage);
    case 30: return images(r.EndImage);
    case 31: return InRange(Miles(r.RefStart), from, to);
    case 33: return InRange(Miles(r.RefEnd), from, to);
    case 36: return InRange(Miles(r.PostSTart), from, to);
    case 37: return InRange(Miles(r.PostEnd), from, to);
    case 38: return InRange(r.LatitudeStart * kRecordsDegreesPerRadian, from, to);
    case 39: return InRange(r.LongitudeStart * kRecordsDegreesPerRadian, from, to);
    case 40: return InRange(r.LatitudeEnd * kRecordsDegreesPerRadian, from, to);
    case 41: return InRange(r.LongitudeEnd * kRecordsDegreesPerRadian, from, to);
    case 42: return InRange(r.Altitude * (MetricUnits ? kMetresPerFoot : 1.0), from, to);
    // The clicked images, under the numbers of the list's first free
    // columns and under their own list numbers.
    case 65: case 79: return images(r.Image3);
    case 66: case 80: return images(r.Image4);
    default:
      if (field >= 43 && field <= 64) return RoadFieldMatches(r, field, from, to);
      // A field number that no case knows fails every record.
      return false;
  }
}

}  // namespace

int SignRecordFailsFilters(const SignRecord& r) {
  // Returns 1 at the first filter that does not match, so a record must pass them all. The count
  // is clamped to keep the index inside the filter arrays, and with no filters every record
  // passes.
  const int32_t count = std::clamp<int32_t>(SignFilterCount, 0, kMaxRecordFilters);
  for (int32_t j = 0; j < count; ++j) {
    const size_t k = size_t(j);
    if (!FilterMatches(r, RecordFilterTable.fields[k], RecordFilterTable.from[k], RecordFilterTable.to[k])) return 1;
  }
  return 0;
}

int CheckSignRecordFilters() { return SignRecordFailsFilters(StagingSignRecord); }

}  // namespace kv
