/*
 * Loads PAV files into the road-section table, turning each field's text into the units and
 * members of a record by its field index. LoadPavFile hands the line reader a function that first
 * stores a field in the shared StagingRoadSectionRecord and then checks that its text was a valid
 * value. A whole line then passes the filters, gets a default and is committed to the next slot,
 * while a line that is not whole ends the load. Records stored before that point remain.
 */
#include "roaddb/pav_file.h"

#include "shell/build_switches.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "roaddb/filters.h"
#include "roaddb/units.h"

#include <cmath>

namespace kv {

// Compares only the last three characters, ignoring case, so "road.pav" and "ROADPAV" both count;
// no point is required.
bool IsPavFileName(std::string_view name) {
  if (name.size() < 3) return false;
  return EqualsIgnoreCaseAscii(name.substr(name.size() - 3), "PAV");
}

namespace {

// The survey date packed in one integer: bits 0-3 month, bits 4-8 day,
// bits 9-15 the years since 1980. The century follows from the year, so
// that a survey of 2000 or later keeps its year.
void StorePackedDate(RoadSectionRecord& r, int32_t packed) {
  // A packed value of 12022 holds month 6, day 15 and 23 years: years becomes 103, stored as year
  // 3 with century 20. With 17 years it is 97, stored as year 97 with century 19.
  int32_t years = ((packed >> 9) & 0x7F) + 80;
  r.SurveyMonth = int8_t(packed & 0x0F);
  r.SurveyDay = int8_t((packed >> 4) & 0x1F);
  r.SurveyYear = int8_t(years % 100);
  r.Flags[kCenturyFlag] = int8_t(19 + years / 100);
}

}  // namespace

// The number readers are lambdas, so the text is parsed only in the way its own case asks for.
// Indexes without a case are passed over.
void StorePavFieldText(int32_t index, std::string_view text) {
  const auto PavFileInt = [text] { return ParseInt32(text); };
  const auto Num = [text] { return ParseDouble(text); };
  const auto PavFileF32 = [text] { return float(ParseDouble(text)); };
  const auto Scaled = [text](double factor) { return TruncToInt32(ParseDouble(text) * factor); };
  RoadSectionRecord& r = StagingRoadSectionRecord;
  // The switch decides which of two fault members a field fills. Fields 80 and 92 take opposite
  // averages, and 87 and 96 opposite counts, so neither pair overwrites itself in either setting.
  const bool scaling = IsPavFieldScalingEnabled() != 0;
  switch (index) {
    case 0: r.NumID1 = PavFileInt(); break;
    case 1: r.NumID2 = PavFileInt(); break;
    case 2: SetTextMember(r.TxtID1, text, 15); break;
    case 3: SetTextMember(r.Road, text, 24); break;
    case 4: SetTextMember(r.From, text, 24); break;
    case 5: SetTextMember(r.To, text, 24); break;
    // The file has one pair of posts, which fills both the FDiPost/TDiPost and the FRfPost/TRfPost
    // members.
    case 6: r.FDiPost = r.FRfPost = PavFileF32(); break;
    case 7: r.TDiPost = r.TRfPost = PavFileF32(); break;
    case 8: r.Len = FeetToInches(Num()); break;
    // Tested after the cut to eight bits; a width of 3 becomes 12.
    case 9: r.LW = uint8_t(PavFileInt()); if (r.LW < 5) r.LW = 12; break;
    case 10: r.NL = uint8_t(PavFileInt()); break;
    case 11:
      // A missing type becomes 'A', and a 'T' in second place wins over the first letter, so "AT"
      // gives 'T'.
      r.P = text.empty() ? 'A' : text[0];
      if (text.size() > 1 && text[1] == 'T') r.P = 'T';
      break;
    case 12: r.Set = PavFileInt(); break;
    case 13: r.Svy = FeetToInches(Num()); break;
    case 14: r.StartImage = PavFileInt(); break;
    case 15: r.EndImage = PavFileInt(); break;
    case 16: r.LN = uint8_t(PavFileInt()); if (r.LN == 0) r.LN = 1; break;
    case 17: {
      // D keeps the letter as written while DD is derived from it regardless of case: "s" gives D
      // 's' and DD 'D'. An empty text gives 'N' and 'I'.
      char c = text.empty() ? 0 : text[0];
      r.D = c == 0 ? 'N' : c;
      char up = ToUpperAscii(c);
      r.DD = (up == 'W' || up == 'S') ? 'D' : 'I';
      break;
    }
    case 18: StorePackedDate(r, PavFileInt()); break;
    case 34: r.PsiAvg = PavFileF32(); break;
    case 36: r.Pcr = float(Num() / 100.0); break;
    case 37: SetTextMember(r.Comments, text, 40); break;
    case 80: (scaling ? r.FaultAvg : r.Fault2Avg) = Scaled(10.0); break;
    case 81: r.TexLeft = TruncToInt32(Num() / 10.0); break;
    case 82: r.RutLeft = Scaled(10.0); break;
    case 83: r.RutRight = Scaled(10.0); break;
    case 84: r.RutCenter = Scaled(10.0); break;
    // A text of 250 is stored as 158 with scaling on (2.5 times 63.36, truncated) and as 25 with
    // it off.
    case 85: r.IriLeft = scaling ? TruncToInt32(Num() / 100.0 * 63.36) : TruncToInt32(Num() / 10.0); break;
    case 86: r.IriRight = scaling ? TruncToInt32(Num() / 100.0 * 63.36) : TruncToInt32(Num() / 10.0); break;
    case 87: (scaling ? r.FaultCount : r.Fault2Count) = uint32_t(PavFileInt()); break;
    case 88: r.PsiLwp = PavFileF32(); break;
    case 89: r.PsiRwp = PavFileF32(); break;
    case 91: r.Hri = TruncToInt32(Num()); break;
    case 92: (scaling ? r.Fault2Avg : r.FaultAvg) = Scaled(10.0); break;
    case 94: r.TexRight = TruncToInt32(Num() / 10.0); break;
    case 96: (scaling ? r.Fault2Count : r.FaultCount) = uint32_t(PavFileInt()); break;
    case 112: r.StartLat = Num(); break;
    case 113: r.StartLon = Num(); break;
    case 114: r.EndLat = Num(); break;
    case 115: r.EndLon = Num(); break;
    case 116: {
      // Bits 0-4 hold the hour and bits 5-10 the minute, so 974 is 14:30.
      int32_t packed = PavFileInt();
      r.SurveyHour = int8_t(packed & 0x1F);
      r.SurveyMinute = int8_t((packed >> 5) & 0x3F);
      break;
    }
    case 121: r.IriLow = Scaled(10.0); break;
    case 122: r.IriMed = Scaled(10.0); break;
    case 123: r.IriHigh = Scaled(10.0); break;
    case 124: r.RutLow = Scaled(10.0); break;
    case 125: r.RutMed = Scaled(10.0); break;
    case 126: r.RutHigh = Scaled(10.0); break;
    case 127: r.FaultLow = Scaled(10.0); break;
    case 128: r.FaultMed = Scaled(10.0); break;
    case 129: r.FaultHigh = Scaled(10.0); break;
    case 130: r.TexLow = Scaled(10.0); break;
    case 131: r.TexMed = Scaled(10.0); break;
    case 132: r.TexHigh = Scaled(10.0); break;
    case 141: r.FSta = PavFileInt(); break;
    case 142: r.FSta100 = PavFileInt(); break;
    case 143: r.TSta = PavFileInt(); break;
    case 144: r.TSta100 = PavFileInt(); break;
    case 145: r.Slab = float(Num() / 100.0); break;
    case 155: r.Heading = PavFileF32(); break;
    case 156: r.Grade = PavFileF32(); break;
    case 157: r.CrossSlope = PavFileF32(); break;
    default: break;
  }
}

void StorePavField(int32_t index) { StorePavFieldText(index, FieldToken); }

namespace {

// A PAV field's text as a value of its field: an integer where the field
// is read as one, a number a float holds where it is stored as a float, a
// number whose scaled or truncated value a 32-bit integer holds. Texts and
// the fields the reader passes over take anything.
bool PavFieldReadsBack(int32_t index, std::string_view text) {
  // Must be kept in step with the switch of StorePavFieldText: a field read in a new way there
  // needs its matching test here. An empty text passes, as a field may be left blank.
  if (text.empty()) return true;
  const auto fitsScaled = [text](double factor) {
    double v = 0;
    return TryParseDouble(text, v) && std::fabs(v * factor) < 2147483647.0;
  };
  switch (index) {
    case 0: case 1: case 9: case 10: case 12: case 14: case 15: case 16: case 18: case 87: case 96: case 116:
    case 141: case 142: case 143: case 144:
      return IsIntegerField(text);
    case 6: case 7: case 34: case 36: case 88: case 89: case 145: case 155: case 156: case 157:
      return IsFloatField(text);
    case 112: case 113: case 114: case 115:
      return IsRealField(text);
    case 8: case 13:  // feet, kept as whole inches
      // Tested after the factor, because it is the inches that must fit: 178956970 feet pass,
      // 178956971 do not.
      return fitsScaled(12.0);
    case 80: case 82: case 83: case 84: case 92:
    case 121: case 122: case 123: case 124: case 125: case 126: case 127: case 128: case 129:
    case 130: case 131: case 132:
      return fitsScaled(10.0);
    case 81: case 85: case 86: case 91: case 94:
      // The conversions of these fields keep or shrink the number, so it is enough that the
      // unscaled value fits.
      return fitsScaled(1.0);
    default:
      return true;
  }
}

}  // namespace

int LoadPavFile(int applyFilters) {
  DbErrorLevel = 0;
  std::string storage;
  DelimitedBuffer buffer;
  // Noted with 0 records before the open, so a file that cannot be opened stays noted as such; the
  // real count follows at the end.
  NoteSecLoad(FileDialogPath, 0);
  if (!LoadDelimitedBuffer(FileDialogPath, storage, buffer, kRoadSectionFileMaxBytes)) {
    DbErrorLevel = 2;
    DbErrorText = SecCantOpenText(FileDialogPath);
    return 0;
  }
  const std::string path = FileDialogPath;
  ForgetReadInPart(path);
  int32_t slot = 0;
  // A line of any field count is taken; one that holds what is no part of
  // a line, or a field that is not the number it must be, stops the load
  // there: the file is then read only in part.
  const auto take = [](int32_t index, std::string_view text) {
    // Stored before it is checked. A refused field does no harm to the table, as its line is not
    // committed.
    StorePavFieldText(index, text);
    return PavFieldReadsBack(index, text);
  };
  ReadRoadSectionLines(buffer, path, take, [&](int32_t, SecLineRead how) {
    if (how != SecLineRead::Whole) {
      DbErrorLevel = 1;
      DbErrorText = Format("%s. Rec:%d", SecLineFault(how), slot + 1);
      NoteSecLineUnread(path, buffer);
      return false;
    }
    // A filtered line returns true without moving slot, so the next line kept takes the place and
    // the table has no gaps.
    if (applyFilters == kLoadWithFilters && StagingRecordFailsFilters() != 0) return true;
    // No field of the switch sets this member, so the default is applied here, before the commit
    // copies the record.
    if (StagingRoadSectionRecord.FaultingJointSlope <= 4) StagingRoadSectionRecord.FaultingJointSlope = 24;
    CommitStagingRecord(slot);
    ++RoadSectionCount;
    // Tested after the record is stored, so the one that reaches the limit is kept: with a
    // capacity of 1000 the load stops at 998 records.
    if (RoadSectionCount > RoadSectionCapacity - 3) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Road Section Memory Full. Loaded=%d recs", RoadSectionCount);
      NoteReadInPart(path, 0, kTableFullReason);
      return false;
    }
    ++slot;
    return true;
  });
  NoteSecLoad(path, RoadSectionCount);
  return 0;
}

}  // namespace kv
