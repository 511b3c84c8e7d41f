#include "roaddb/pav_file.h"

#include "shell/build_switches.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "roaddb/filters.h"
#include "roaddb/units.h"

namespace kv {

bool IsPavFileName(std::string_view name) {
  if (name.size() < 3) return false;
  return EqualsIgnoreCaseAscii(name.substr(name.size() - 3), "PAV");
}

namespace {

int32_t PavFileInt() { return ParseInt32(FieldToken); }
double Num() { return ParseDouble(FieldToken); }
float PavFileF32() { return float(ParseDouble(FieldToken)); }
int32_t Scaled(double factor) { return TruncToInt32(Num() * factor); }

// The survey date packed in one integer: bits 0-3 month, bits 4-8 day,
// bits 9-15 the years since 1980. The century follows from the year, so
// that a survey of 2000 or later keeps its year.
void StorePackedDate(RoadSectionRecord& r, int32_t packed) {
  int32_t years = ((packed >> 9) & 0x7F) + 80;
  r.SurveyMonth = int8_t(packed & 0x0F);
  r.SurveyDay = int8_t((packed >> 4) & 0x1F);
  r.SurveyYear = int8_t(years % 100);
  r.Flags[kCenturyFlag] = int8_t(19 + years / 100);
}

}  // namespace

void StorePavField(int32_t index) {
  RoadSectionRecord& r = StagingRoadSectionRecord;
  const bool scaling = IsPavFieldScalingEnabled() != 0;
  switch (index) {
    case 0: r.NumID1 = PavFileInt(); break;
    case 1: r.NumID2 = PavFileInt(); break;
    case 2: SetTextMember(r.TxtID1, FieldToken, 15); break;
    case 3: SetTextMember(r.Road, FieldToken, 24); break;
    case 4: SetTextMember(r.From, FieldToken, 24); break;
    case 5: SetTextMember(r.To, FieldToken, 24); break;
    case 6: r.FDiPost = r.FRfPost = PavFileF32(); break;
    case 7: r.TDiPost = r.TRfPost = PavFileF32(); break;
    case 8: r.Len = FeetToInches(Num()); break;
    case 9: r.LW = uint8_t(PavFileInt()); if (r.LW < 5) r.LW = 12; break;
    case 10: r.NL = uint8_t(PavFileInt()); break;
    case 11:
      r.P = FieldToken.empty() ? 'A' : FieldToken[0];
      if (FieldToken.size() > 1 && FieldToken[1] == 'T') r.P = 'T';
      break;
    case 12: r.Set = PavFileInt(); break;
    case 13: r.Svy = FeetToInches(Num()); break;
    case 14: r.StartImage = PavFileInt(); break;
    case 15: r.EndImage = PavFileInt(); break;
    case 16: r.LN = uint8_t(PavFileInt()); if (r.LN == 0) r.LN = 1; break;
    case 17: {
      char c = FieldToken.empty() ? 0 : FieldToken[0];
      r.D = c == 0 ? 'N' : c;
      char up = ToUpperAscii(c);
      r.DD = (up == 'W' || up == 'S') ? 'D' : 'I';
      break;
    }
    case 18: StorePackedDate(r, PavFileInt()); break;
    case 34: r.PsiAvg = PavFileF32(); break;
    case 36: r.Pcr = float(Num() / 100.0); break;
    case 37: SetTextMember(r.Comments, FieldToken, 40); break;
    case 80: (scaling ? r.FaultAvg : r.Fault2Avg) = Scaled(10.0); break;
    case 81: r.TexLeft = TruncToInt32(Num() / 10.0); break;
    case 82: r.RutLeft = Scaled(10.0); break;
    case 83: r.RutRight = Scaled(10.0); break;
    case 84: r.RutCenter = Scaled(10.0); break;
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

int LoadPavFile(int applyFilters) {
  DbErrorLevel = 0;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadDelimitedBuffer(FileDialogPath, storage, buffer)) {
    DbErrorLevel = 2;
    DbErrorText = Format("ERROR. Cant open %s", FileDialogPath.c_str());
    return 0;
  }
  DelimitedLineEnded = 0;
  ClearStagingRecord();
  int32_t index = -1;
  int32_t slot = 0;
  for (;;) {
    int code = ReadDelimitedField(buffer, '!', 0);
    if (code == kFieldAtDelimiter) {
      StorePavField(index);
      ++index;
      DelimitedLineEnded = 0;
      continue;
    }
    if (code == kFieldReadError) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR reading data in file %s", FileDialogPath.c_str());
      break;
    }
    // A last line without a line end is taken like any other line.
    bool lineEnds = DelimitedLineEnded == 0 && (code != kFieldAtEnd || index >= 0);
    if (lineEnds) {
      if (applyFilters != kLoadWithFilters || StagingRecordFailsFilters() == 0) {
        if (StagingRoadSectionRecord.FaultingJointSlope <= 4) StagingRoadSectionRecord.FaultingJointSlope = 24;
        CommitStagingRecord(slot);
        ++RoadSectionCount;
        if (RoadSectionCount > RoadSectionCapacity - 3) {
          DbErrorLevel = 1;
          DbErrorText = Format("ERROR. Road Section Memory Full. Loaded=%d recs", RoadSectionCount);
          break;
        }
        ++slot;
      }
      ClearStagingRecord();
      index = -1;
      DelimitedLineEnded = 1;
    }
    if (code == kFieldAtEnd) break;
  }
  return 0;
}

}  // namespace kv
