#include "roaddb/sec_file.h"

#include "shell/notices.h"
#include "shell/status_window.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "roaddb/filters.h"
#include "roaddb/pick_lists.h"
#include "roaddb/units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kv {

RoadSectionRecord StagingRoadSectionRecord;
std::string SecLine;
std::string FileDialogPath;
std::string PieceFromText, PieceToText;
int32_t PieceLengthFeet = 0;

bool IsAcceptedSecFieldCount(int32_t fields) {
  switch (fields) {
    case 39: case 43: case 71: case 106: case 111: case 761: case 763:
    case 772: case 773: case 778: case 790: case 793: case 810:
      return true;
    default:
      return false;
  }
}

namespace {

// atol of a count written with "%u": the low 32 bits of the integer read,
// so counts above the signed range come back unchanged.
uint32_t ParseCount(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (v < (uint64_t(1) << 40)) v = v * 10 + uint64_t(text[i] - '0');
    ++i;
  }
  return negative ? uint32_t(0 - v) : uint32_t(v);
}


// The distress group byte that file field 111 + 13k + j holds for j other
// than the four extents.
int GroupByteOfColumn(int j) {
  static constexpr int kByte[13] = {kGroupKind, -1, kGroupDenL, kGroupPntL, -1, kGroupDenM,
                                    kGroupPntM, -1, kGroupDenH, kGroupPntH, -1, kGroupDenS,
                                    kGroupPntS};
  return kByte[j];
}

}  // namespace

// The loader hands the field's bytes straight from the file when they need
// no cleaning. Each number is checked as it is read, in the one pass; the
// readers of the kinds of field are inlined, as this runs for each of a
// load's millions of fields.
bool TakeSecFieldText(int32_t index, std::string_view text) {
  RoadSectionRecord& r = StagingRoadSectionRecord;
  if (index < 0 || index > 794) return true;
  // The distress groups, most of a full line's fields, first.
  if (index >= 111 && index <= 760) {
    const int k = (index - 111) / 13, j = (index - 111) % 13;
    int32_t v = 0;
    const bool whole = ReadIntegerField(text, v);
    switch (j) {
      case 1: r.ExtL[size_t(k)] = v; break;
      case 4: r.ExtM[size_t(k)] = v; break;
      case 7: r.ExtH[size_t(k)] = v; break;
      case 10: r.ExtS[size_t(k)] = v; break;
      default: r.DistressGroups[size_t(k)][size_t(GroupByteOfColumn(j))] = uint8_t(v); break;
    }
    return whole;
  }
  bool ok = true;
  const auto Int = [text, &ok]() __attribute__((always_inline)) {
    int32_t v = 0;
    ok = ReadIntegerField(text, v);
    return v;
  };
  const auto U8 = [&Int]() __attribute__((always_inline)) { return uint8_t(Int()); };
  const auto I8 = [&Int]() __attribute__((always_inline)) { return int8_t(uint8_t(Int())); };
  const auto Num = [text, &ok]() __attribute__((always_inline)) {
    double v = 0;
    ok = ReadRealField(text, v);
    return v;
  };
  const auto F32 = [text, &ok]() __attribute__((always_inline)) {
    double v = 0;
    ok = ReadFloatField(text, v);
    return float(v);
  };
  // Feet, kept as whole inches that an int32 holds.
  const auto Inches = [text, &ok]() __attribute__((always_inline)) {
    double feet = 0;
    ok = ReadRealField(text, feet) && (text.empty() || std::fabs(feet * 12.0) < 2147483647.0);
    return FeetToInches(feet);
  };
  // A count written with "%u".
  const auto Count = [text, &ok]() __attribute__((always_inline)) {
    if (text.empty()) return uint32_t(0);
    const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
    uint32_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, 10);
    ok = !digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size();
    return ok ? v : ParseCount(text);
  };
  if (index >= 51 && index <= 69) {
    // Fields 48 "SkA" .. 66 "BPL13"; file field 68 is the century.
    int8_t v = I8();
    if (index == 68 && v == 0) v = 19;
    r.Flags[size_t(index - 51)] = v;
    return ok;
  }
  if (index >= 763 && index <= 771) {
    r.RideValues[size_t(index - 763)] = F32();
    return ok;
  }
  if (index >= 778 && index <= 783) {
    r.RatingLockDate[size_t(index - 778)] = I8();
    return ok;
  }
  if (index >= 784 && index <= 789) {
    r.SpareBytes6[size_t(index - 784)] = I8();
    return ok;
  }
  if (index >= 790 && index <= 792) {
    r.IriTenths[size_t(index - 790)] = I8();
    return ok;
  }
  switch (index) {
    case 0: r.NumID1 = Int(); break;
    case 1: r.NumID2 = Int(); break;
    case 2: r.NumID3 = Int(); break;
    case 3: SetTextMember(r.TxtID1, text, 15); break;
    case 4: SetTextMember(r.TxtID2, text, 13); break;
    case 5: SetTextMember(r.TxtID3, text, 14); break;
    case 6: r.Di = U8(); break;
    case 7: r.Co = U8(); break;
    case 8: SetTextMember(r.Road, text, 24); break;
    case 9: SetTextMember(r.From, text, 24); break;
    case 10: SetTextMember(r.To, text, 24); break;
    case 11: r.FRfPost = F32(); break;
    case 12: r.TRfPost = F32(); break;
    case 13: r.FDiPost = F32(); break;
    case 14: r.TDiPost = F32(); break;
    case 15: r.DD = text.empty() ? 0 : text[0]; break;
    case 16: r.StartRef = Int(); break;
    case 17: r.StartOffset = Int(); break;
    case 18: r.EndRef = Int(); break;
    case 19: r.EndOffset = Int(); break;
    case 20: r.StartLat = Num(); break;
    case 21: r.StartLon = Num(); break;
    case 22: r.EndLat = Num(); break;
    case 23: r.EndLon = Num(); break;
    case 24: r.Alt = F32(); break;
    case 25: r.FSta = Int(); break;
    case 26: r.FSta100 = Int(); break;
    case 27: r.TSta = Int(); break;
    case 28: r.TSta100 = Int(); break;
    case 29: r.Len = Inches(); break;
    case 30: r.LN = U8(); break;
    case 31: r.D = text.empty() ? 0 : text[0]; break;
    case 32: r.LW = U8(); if (r.LW < 5) r.LW = 12; break;
    case 33: r.RW = U8(); break;
    case 34: r.NL = U8(); break;
    case 35: r.ST = U8(); break;
    case 36: r.P = text.empty() ? 0 : text[0]; break;
    case 37: r.Slab = F32(); break;
    case 38: SetTextMember(r.Comments, text, 40); break;
    case 39: r.Svy = Inches(); break;
    case 40: r.Set = Int(); break;
    case 41: r.StartImage = Int(); break;
    case 42: r.EndImage = Int(); break;
    case 43: r.FiNu = Int(); break;
    case 44: r.FileRec = Int(); break;
    case 45: r.SurveyYear = I8(); break;
    case 46: r.SurveyMonth = I8(); break;
    case 47: r.SurveyDay = I8(); break;
    case 48: r.SurveyHour = I8(); break;
    case 49: r.SurveyMinute = I8(); break;
    case 50: r.DmiCalibration = F32(); break;
    case 70: r.Flags[kBpl14Flag] = 0; break;
    case 71: r.IriLeft = Int(); break;
    case 72: r.IriRight = Int(); break;
    case 73: r.Hri = Int(); break;
    case 74: r.IriLow = Int(); break;
    case 75: r.IriMed = Int(); break;
    case 76: r.IriHigh = Int(); break;
    case 77: r.RutLeft = Int(); break;
    case 78: r.RutRight = Int(); break;
    case 79: r.RutCenter = Int(); break;
    case 80: r.RutStdLeft = Int(); break;
    case 81: r.RutStdRight = Int(); break;
    case 82: r.RutStdCenter = Int(); break;
    case 83: r.RutLow = Int(); break;
    case 84: r.RutMed = Int(); break;
    case 85: r.RutHigh = Int(); break;
    case 86: r.FaultingJointSlope = Int(); if (r.FaultingJointSlope < 4) r.FaultingJointSlope = 24; break;
    case 87: r.FaultAvg = Int(); break;
    case 88: r.FaultCount = Count(); break;
    case 89: r.FaultLow = Int(); break;
    case 90: r.FaultMed = Int(); break;
    case 91: r.FaultHigh = Int(); break;
    case 92: r.Fault2Avg = Int(); break;
    case 93: r.Fault2Count = Count(); break;
    case 94: r.Fault2Low = Int(); break;
    case 95: r.Fault2Med = Int(); break;
    case 96: r.Fault2High = Int(); break;
    case 97: r.TexLeft = Int(); break;
    case 98: r.TexRight = Int(); break;
    case 99: r.TexCenter = Int(); break;
    case 100: r.TexLow = Int(); break;
    case 101: r.TexMed = Int(); break;
    case 102: r.TexHigh = Int(); break;
    case 103: r.Heading = F32(); break;
    case 104: r.Grade = F32(); break;
    case 105: r.CrossSlope = F32(); break;
    case 106: r.PsiLwp = F32(); break;
    case 107: r.PsiRwp = F32(); break;
    case 108: r.PsiAvg = F32(); break;
    case 109: r.Pcr = F32(); break;
    case 110: r.Pci = F32(); break;
    case 761: r.NumSam = Int(); break;
    case 762: r.LengSam = Int(); break;
    case 772: r.RatingModelPavement = Int(); break;
    case 773: r.ConditionRating = F32(); break;
    case 774: SetTextMember(r.RatingComment, text, 30); break;
    case 775: r.RatingLocked = I8(); break;
    case 776: r.RatingManual = I8(); break;
    case 777: r.RatingSplit = I8(); break;
    case 793: r.RatingSpare = I8(); break;
    case 794: r.RemainingLifeClass = I8(); break;
    default: Int(); break;  // an integer field kept nowhere
  }
  return ok;
}

void StoreSecFieldText(int32_t index, std::string_view text) { TakeSecFieldText(index, text); }

void StoreSecField(int32_t index) { StoreSecFieldText(index, FieldToken); }

void ClearStagingRecord() { StagingRoadSectionRecord = RoadSectionRecord{}; }

void CommitStagingRecord(int32_t slot) { RoadSectionTable[size_t(slot)] = StagingRoadSectionRecord; }

void CopyRoadSectionRecord(int32_t from, int32_t to) {
  RoadSectionTable[size_t(to)] = RoadSectionTable[size_t(from)];
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The line is written straight into the bytes of SecLine, which are kept
// ahead of what is written; End() puts the line feed and cuts SecLine to
// the line.
class LineOut {
 public:
  explicit LineOut(std::string& line) : line_(line) {
    if (line_.size() < 8192) line_.resize(8192);
    Take();
  }
  // Room for k more bytes from the returned place; Advance tells where the
  // writing stopped.
  char* Room(size_t k) {
    if (at_ + k > end_) [[unlikely]] Grow(k);
    return at_;
  }
  void Advance(char* to) { at_ = to; }
  void End() {
    *Room(1) = '\n';
    line_.resize(size_t(at_ - line_.data()) + 1);
  }

 private:
  void Take(size_t written = 0) {
    at_ = line_.data() + written;
    end_ = line_.data() + line_.size();
  }
  void Grow(size_t k) {
    const size_t written = size_t(at_ - line_.data());
    line_.resize(std::max(line_.size() * 2, written + k));
    Take(written);
  }
  std::string& line_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

void Bang(LineOut& line) {
  char* p = line.Room(1);
  *p = '!';
  line.Advance(p + 1);
}

void PutInt(LineOut& line, int64_t v) {
  char* p = line.Room(24);
  p = std::to_chars(p, p + 23, v).ptr;
  *p = '!';
  line.Advance(p + 1);
}

void PutFixed(LineOut& line, double v, int decimals) {
  const std::string digits = FormatFixed(v, decimals);
  char* p = line.Room(digits.size() + 1);
  std::memcpy(p, digits.data(), digits.size());
  p[digits.size()] = '!';
  line.Advance(p + digits.size() + 1);
}

// A "!" inside a text would split its field and a line end or Ctrl-Z would
// cut the line, so the next load would refuse the line and lose every later
// record. Such bytes never reach the file: "!" is written as "|", other
// control characters (which the reader skips anyway) are left out.
char* AppendTextByte(char* p, char c) {
  if (c == '!') *p++ = '|';
  else if (static_cast<unsigned char>(c) >= 32) *p++ = c;
  return p;
}

void PutText(LineOut& line, std::string_view text) {
  char* p = line.Room(text.size() + 1);
  for (char c : text) p = AppendTextByte(p, c);
  *p = '!';
  line.Advance(p + 1);
}

void PutChar(LineOut& line, char c) {
  char* p = line.Room(2);
  if (c != 0) p = AppendTextByte(p, c);
  *p = '!';
  line.Advance(p + 1);
}

// The comments as the blank-record layout writes them: without "+" and "-".
// The record itself keeps its comments.
std::string WithoutPlusMinus(std::string_view comments) {
  std::string kept;
  for (char c : comments)
    if (c != '+' && c != '-') kept.push_back(c);
  return kept;
}

}  // namespace

int FormatSecRecord(int32_t record, int mode, int pieceForm, int32_t startImage, int32_t endImage,
                    double lengthFeet, int renumber, int32_t pieceNumber, double fromRefPost,
                    double toRefPost, double fromDistPost, double toDistPost) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const bool piece = pieceForm != 0;
  LineOut s(SecLine);

  // Empty letters are written as their defaults; the record keeps its own.
  const char dd = r.DD == 0 ? 'I' : r.DD;
  const char d = r.D == 0 ? 'N' : r.D;
  const char p = r.P == 0 ? 'A' : r.P;

  Bang(s);
  PutInt(s, piece && renumber != 0 ? pieceNumber : r.NumID1);
  PutInt(s, r.NumID2);
  PutInt(s, r.NumID3);
  PutText(s, TextOf(r.TxtID1));
  PutText(s, TextOf(r.TxtID2));
  PutText(s, TextOf(r.TxtID3));
  PutInt(s, r.Di);
  PutInt(s, r.Co);
  PutText(s, TextOf(r.Road));
  if (piece) {
    PutText(s, FitText(PieceFromText, 25));
    PutText(s, FitText(PieceToText, 25));
    PutFixed(s, float(fromRefPost), 6);
    PutFixed(s, float(toRefPost), 6);
    PutFixed(s, float(fromDistPost), 6);
    PutFixed(s, float(toDistPost), 6);
  } else {
    PutText(s, TextOf(r.From));
    PutText(s, TextOf(r.To));
    PutFixed(s, r.FRfPost, 6);
    PutFixed(s, r.TRfPost, 6);
    PutFixed(s, r.FDiPost, 6);
    PutFixed(s, r.TDiPost, 6);
  }
  PutChar(s, dd);
  PutInt(s, r.StartRef);
  PutInt(s, r.StartOffset);
  PutInt(s, r.EndRef);
  PutInt(s, r.EndOffset);
  PutFixed(s, r.StartLat, 12);
  PutFixed(s, r.StartLon, 12);
  PutFixed(s, r.EndLat, 12);
  PutFixed(s, r.EndLon, 12);
  PutFixed(s, r.Alt, 0);
  PutInt(s, r.FSta);
  PutInt(s, r.FSta100);
  PutInt(s, r.TSta);
  PutInt(s, r.TSta100);
  if (piece && r.Set < 1) PutInt(s, PieceLengthFeet);
  else if (piece) PutFixed(s, lengthFeet, 0);
  else PutFixed(s, r.Len / 12.0, 0);
  PutInt(s, r.LN);
  PutChar(s, d);
  PutInt(s, r.LW);
  PutInt(s, r.RW);
  PutInt(s, r.NL);
  PutInt(s, r.ST);
  PutChar(s, p);
  PutFixed(s, r.Slab, 6);
  if (mode == kSecBlankToVan) PutText(s, WithoutPlusMinus(TextOf(r.Comments)));
  else PutText(s, TextOf(r.Comments));
  if (mode == kSecBlankToVan) {
    s.End();
    return 0;
  }

  PutFixed(s, piece ? lengthFeet : r.Svy / 12.0, 6);
  PutInt(s, r.Set);
  PutInt(s, piece ? startImage : r.StartImage);
  PutInt(s, piece ? endImage : r.EndImage);
  PutInt(s, r.FiNu);
  PutInt(s, r.FileRec);
  PutInt(s, r.SurveyYear);
  PutInt(s, r.SurveyMonth);
  PutInt(s, r.SurveyDay);
  PutInt(s, r.SurveyHour);
  PutInt(s, r.SurveyMinute);
  PutFixed(s, r.DmiCalibration, 6);
  for (int i = 0; i < kBpl14Flag; ++i) PutInt(s, r.Flags[size_t(i)]);
  PutInt(s, 0);  // field 67 "BPL14" is always written as 0
  if (mode == kSecPopulatedToVan) {
    s.End();
    return 0;
  }

  PutInt(s, r.IriLeft);
  PutInt(s, r.IriRight);
  PutInt(s, r.Hri);
  PutInt(s, r.IriLow);
  PutInt(s, r.IriMed);
  PutInt(s, r.IriHigh);
  PutInt(s, r.RutLeft);
  PutInt(s, r.RutRight);
  PutInt(s, r.RutCenter);
  PutInt(s, r.RutStdLeft);
  PutInt(s, r.RutStdRight);
  PutInt(s, r.RutStdCenter);
  PutInt(s, r.RutLow);
  PutInt(s, r.RutMed);
  PutInt(s, r.RutHigh);
  PutInt(s, r.FaultingJointSlope);
  PutInt(s, r.FaultAvg);
  PutInt(s, r.FaultCount);
  PutInt(s, r.FaultLow);
  PutInt(s, r.FaultMed);
  PutInt(s, r.FaultHigh);
  PutInt(s, r.Fault2Avg);
  PutInt(s, r.Fault2Count);
  PutInt(s, r.Fault2Low);
  PutInt(s, r.Fault2Med);
  PutInt(s, r.Fault2High);
  PutInt(s, r.TexLeft);
  PutInt(s, r.TexRight);
  PutInt(s, r.TexCenter);
  PutInt(s, r.TexLow);
  PutInt(s, r.TexMed);
  PutInt(s, r.TexHigh);
  PutFixed(s, r.Heading, 6);
  PutFixed(s, r.Grade, 6);
  PutFixed(s, r.CrossSlope, 6);
  PutFixed(s, r.PsiLwp, 6);
  PutFixed(s, r.PsiRwp, 6);
  PutFixed(s, r.PsiAvg, 6);
  PutFixed(s, r.Pcr, 6);
  PutFixed(s, r.Pci, 6);
  for (size_t k = 0; k < size_t(kDistressTypeCount); ++k) {
    const auto& g = r.DistressGroups[k];
    PutInt(s, g[kGroupKind]);
    PutInt(s, r.ExtL[k]);
    PutInt(s, g[kGroupDenL]);
    PutInt(s, g[kGroupPntL]);
    PutInt(s, r.ExtM[k]);
    PutInt(s, g[kGroupDenM]);
    PutInt(s, g[kGroupPntM]);
    PutInt(s, r.ExtH[k]);
    PutInt(s, g[kGroupDenH]);
    PutInt(s, g[kGroupPntH]);
    PutInt(s, r.ExtS[k]);
    PutInt(s, g[kGroupDenS]);
    PutInt(s, g[kGroupPntS]);
  }
  PutInt(s, r.NumSam);
  PutInt(s, r.LengSam);
  for (float v : r.RideValues) PutFixed(s, v, 6);
  PutInt(s, r.RatingModelPavement);
  PutFixed(s, r.ConditionRating, 6);
  PutText(s, TextOf(r.RatingComment));
  PutInt(s, r.RatingLocked);
  PutInt(s, r.RatingManual);
  PutInt(s, r.RatingSplit);
  for (int8_t v : r.RatingLockDate) PutInt(s, v);
  for (int8_t v : r.SpareBytes6) PutInt(s, v);
  for (int8_t v : r.IriTenths) PutInt(s, v);
  PutInt(s, r.RatingSpare);
  PutInt(s, r.RemainingLifeClass);
  for (int8_t v : r.SpareBytes15) PutInt(s, v);
  s.End();
  return 0;
}

int WriteRoadSectionFile(const std::string& path, int32_t first, int32_t end, int mode) {
  if (RoadSectionCount <= 0) {
    DbErrorLevel = 0;
    return 0;
  }
  if (end > RoadSectionCount) end = RoadSectionCount;
  if (first < 0) first = 0;
  DbErrorLevel = 0;
  // A file that its load read only in part is kept whole beside it first;
  // when that copy cannot be written the file stays as it is.
  if (!KeepUnreadOriginal(path)) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant write road section file %s. The previous file is kept.", path.c_str());
    return 0;
  }
  SafeFileWriter out(path);
  if (!out.ok()) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant open road section file %s.", path.c_str());
    return 0;
  }
  for (int32_t i = first; i < end; ++i) {
    FormatSecRecord(i, mode);
    out.Write(SecLine);
  }
  if (!out.Commit()) {
    // A file that could not be put in place could not be opened; one whose
    // writing failed could not be written.
    DbErrorLevel = 1;
    DbErrorText = out.refused()
                      ? Format("ERROR. Cant open road section file %s.", path.c_str())
                      : Format("ERROR. Cant write road section file %s. The previous file is kept.", path.c_str());
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Loading

namespace {
std::string LoadedPath;
int32_t LoadedRecords = 0;
}  // namespace

void NoteSecLoad(const std::string& path, int32_t loaded) {
  LoadedPath = path;
  LoadedRecords = loaded;
}

std::string SecLoadText() {
  const std::string inPart = ReadInPartText(LoadedPath);
  if (inPart.empty()) return DbErrorText;
  const std::string loaded =
      LoadedRecords == 1 ? std::string("1 record loaded") : Format("%d records loaded", int(LoadedRecords));
  return (DbErrorText.empty() ? std::string() : DbErrorText + "\n") + inPart + ". " + loaded;
}

std::string SecCantOpenText(const std::string& path) {
  std::string text = Format("ERROR. Cant open %s", path.c_str());
  // A file that is there but is no road-section file's kind of file.
  const ReadRefusal why = LastReadRefusal();
  if (why != ReadRefusal::Missing && why != ReadRefusal::None && why != ReadRefusal::ReadError)
    text += ": " + ReadRefusalText(why, kRoadSectionFileMaxBytes);
  return text;
}

const char* SecLineFault(SecLineRead how) {
  switch (how) {
    case SecLineRead::Damaged: return kDamagedLineError;
    case SecLineRead::NotNumber: return kNotNumberError;
    case SecLineRead::Whole: break;
  }
  return "";
}

namespace {

bool PassesLoadFilters(int applyFilters) {
  return applyFilters != kLoadWithFilters || StagingRecordFailsFilters() == 0;
}

// Whether a line can be taken as a record; when not, the message is set
// with the table position rec that it would have taken.
bool TakesSecLine(int32_t fields, SecLineRead how, int32_t rec) {
  const bool counted = IsAcceptedSecFieldCount(fields);
  if (counted && how == SecLineRead::Whole) return true;
  DbErrorLevel = 1;
  DbErrorText = Format("%s. Rec:%d",
                       RefusedLineText(how == SecLineRead::Damaged, counted,
                                       Format("ERROR. Invalid number of data fields (%d) in this file", fields))
                           .c_str(),
                       rec);
  return false;
}

}  // namespace

int LoadRoadSectionFile(int32_t position, int applyFilters) {
  // A load into an empty table makes the table that file's.
  if (RoadSectionCount <= 0) NoteDatabaseFileState(FileDialogPath);
  DbErrorLevel = 0;
  FilterAcceptCount = 0;
  FilterRejectCount = 0;
  // The file is read once and both passes work on the same bytes, so the
  // gap opened for an insertion always matches what the loading pass finds.
  // The read buffer is kept between loads: a file of 32000 records is some
  // 60 MB, read into memory that is already there.
  static std::string storage;
  DelimitedBuffer buffer;
  NoteSecLoad(FileDialogPath, 0);
  if (!LoadDelimitedBuffer(FileDialogPath, storage, buffer, kRoadSectionFileMaxBytes)) {
    DbErrorLevel = 2;
    DbErrorText = SecCantOpenText(FileDialogPath);
    return 1;
  }

  const int32_t C = RoadSectionCapacity;
  const bool empty = RoadSectionCount <= 0;
  int32_t slot = 0;
  int32_t room = 0;  // records the insertion made room for

  const std::string path = FileDialogPath;
  ForgetReadInPart(path);
  // A line of another field count stops the load there; the file is then
  // read only in part, and so is one whose lines do not all fit.
  auto unreadable = [&] { NoteSecLineUnread(path, buffer); };
  auto full = [&] { NoteReadInPart(path, 0, kTableFullReason); };
  if (!empty) {
    int32_t counted = 0;
    ReadSecLines(buffer, path, [&](int32_t fields, SecLineRead how) {
      if (!TakesSecLine(fields, how, counted + 1)) {
        unreadable();
        return false;
      }
      if (PassesLoadFilters(applyFilters)) ++counted;
      return true;
    });
    if (counted == 0) return 0;
    int32_t n = RoadSectionCount;
    if (n > C - 3) {
      DbErrorLevel = 1;
      DbErrorText = "ERROR. Road Section memory full.";
      full();
      return 0;
    }
    if (n + counted > C - 3) {
      counted = C - 3 - n;
      DbErrorLevel = 1;
      DbErrorText = "ERROR. Road Section memory full.";
      full();
    }
    if (position > n - 1) position = n - 1;
    if (position < -1) position = -1;
    for (int32_t i = n - 1; i > position; --i) CopyRoadSectionRecord(i, i + counted);
    slot = position + 1;
    room = counted;
  } else {
    RoadSectionCount = 0;
  }

  int32_t committed = 0;
  ReadSecLines(buffer, path, [&](int32_t fields, SecLineRead how) {
    if (!TakesSecLine(fields, how, slot + 1)) {
      unreadable();
      return false;
    }
    if (!PassesLoadFilters(applyFilters)) return true;
    if (StagingRoadSectionRecord.FaultingJointSlope <= 4) StagingRoadSectionRecord.FaultingJointSlope = 24;
    CommitStagingRecord(slot);
    ++slot;
    ++RoadSectionCount;
    ++committed;
    if (committed % 10 == 0)
      ShowProgress(Format("Korvane II Loading Road Section Records %d. District %d", committed,
                          int(RoadSectionTable[size_t(slot - 1)].Di)));
    if (!empty) return committed < room;
    if (RoadSectionCount > C - 3) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Road Section Memory Full. Loaded=%d recs", RoadSectionCount);
      full();
      return false;
    }
    return true;
  });
  CloseProgress();
  NoteSecLoad(path, committed);
  // The location dialogs pick from the districts of the table as it is now,
  // and name its counties from the counties file beside it.
  ListDistricts();
  Tell(DataNotice::DatabaseLoaded, RoadSectionCount);
  return 0;
}

}  // namespace kv
