/*
 * Draws the record list one text line at a time and turns mouse positions back into records and
 * fields. The header line measures each column it reaches and stores the boundaries in
 * ColumnEdges; data rows place their cells between those boundaries, and ColumnFromX looks a click
 * up in them. The header therefore has to be drawn before the rows, and again after a change of
 * column widths, captions, units or FirstListColumn. Cell texts are built at the column's
 * character width, then Place drops what is scrolled off to the left, and drawing ends at
 * ScreenWidth.
 */
#include "roaddb/list_rows.h"

#include <algorithm>

#include "shell/nocase.h"
#include "shell/settings.h"
#include "roaddb/distress_types.h"
#include "platform/text.h"
#include "roaddb/combined_values.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "roaddb/set_tables.h"

namespace kv {

// ScreenWidth must be set before drawing: at 0 StopAtRightEdge ends the header after its first
// column.
int32_t ScreenWidth = 0, ScreenHeight = 0;
// Divisor in RowFromY, so it must not be 0.
int32_t RecordListRowHeight = 16;
int32_t LastVisibleRecord = 0;
int32_t ListRowInverted = 0;
int32_t FoundRecord = 0;

// The header occupies the first row height, hence the -1. With height 16, y = 40 gives 40 / 16 - 1
// = 1, the record after TopRecord; a y inside the header is held at TopRecord. There is no upper
// limit, so the result can lie beyond the last record.
int32_t RowFromY(int y) { return TopRecord + std::max(0, y / RecordListRowHeight - 1); }

// Pixel x where each column starts; element k + 1 is also the end of column k. The value -2 marks
// the end of the valid edges, so until a header is drawn ColumnFromX finds no column.
std::array<int32_t, 795> ColumnEdges = [] {
  std::array<int32_t, 795> e{};
  e[0] = e[1] = -2;
  return e;
}();

namespace {

constexpr double kFeetToMetres = 0.304801;
constexpr double kMilesToKm = 1.60935;

// State of the line being drawn.
struct Line {
  int32_t record = 0;
  bool header = false;
  // Compared with FirstListColumn to decide what is scrolled off, so it also advances over
  // characters that are not placed.
  int count = 0;         // character positions from the first column
  int penX = 0;
  std::string text;      // every character placed on the line so far
  // Empty after Place when the column is hidden or wholly scrolled off; the draw functions test
  // for that.
  std::string cell;      // the characters of the current cell
};

// The width is only a minimum here: 1234.5 at width 5 with one decimal stays "1234.5", and Place
// later cuts it to "1234.".
std::string Number(double v, int width, int decimals) { return Format("%*.*f", width, decimals, v); }
std::string Integer(long long v, int width) { return Format("%*lld", width, v); }
// Right-aligns and also cuts: at width 4 "AB" becomes two blanks and "AB", "ABCDEF" becomes
// "ABCD". The copy supplies the terminating zero that %s needs and a string_view may lack.
std::string Text(std::string_view s, int width) {
  std::string t(s);
  return Format("%*.*s", width, width, t.c_str());
}

// Tenths of a foot of a length in inches, truncated, as shown in US units.
double FeetOfInches(int32_t inches) { return double(int64_t(inches) * 10 / 12) / 10.0; }

// Places the characters of one column on the line (hidden columns place nothing).
void Place(Line& line, const std::string& columnText, int width) {
  line.cell.clear();
  if (width <= 0) return;
  // With FirstListColumn 4 and a first column 6 wide, four characters are skipped and two placed;
  // count is then 6, and 9 after the gap.
  for (int i = 0; i < width && i < int(columnText.size()); ++i) {
    if (line.count >= FirstListColumn) {
      line.text += columnText[size_t(i)];
      line.cell += columnText[size_t(i)];
    }
    ++line.count;
  }
  if (line.count >= FirstListColumn) {
    // The line text gets five blanks even in the header, so the next header cell starts inside the
    // 15 blanks of this one.
    line.text += "     ";
    line.cell += line.header ? std::string(15, ' ') : std::string(5, ' ');
  }
  // The gap counts as 3 scroll positions although five blanks are drawn, so count is not the
  // length of the text.
  line.count += 3;
}

int ListRowsWidthOf(int field) {
  // Text columns never show more than their member holds.
  static const std::pair<int, uint8_t> caps[] = {{3, 15}, {4, 13}, {5, 14}, {20, 40}};
  // The cap is written back to ColumnWidths, so it outlasts this call. Widths are read as signed
  // bytes: 200 reads as -56, is not capped and counts as hidden.
  for (auto [f, cap] : caps)
    if (field == f && ColumnWidths[size_t(f)] > cap && int8_t(ColumnWidths[size_t(f)]) > 0) ColumnWidths[size_t(f)] = cap;
  return int8_t(ColumnWidths[size_t(field)]);
}

bool Marked(int field) {
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i)
    if (MarkedFieldList[size_t(i)] == field) return true;
  return false;
}

void DrawHeaderCell(Line& line, ListSurface& dc, int width, const std::string& caption, int k, int y) {
  std::string column;
  if (int(caption.size()) >= width) {
    column = caption.substr(0, size_t(width > 0 ? width : 0));
  } else {
    // Captions are right-aligned like the values, with at most 50 blanks in front; the rest
    // follow. Width 70 with a 4-character caption gives 50 blanks, the caption, then 16 blanks.
    int pad = width - int(caption.size());
    column = std::string(size_t(pad > 50 ? 50 : pad), ' ') + caption;
    if (int(column.size()) < width) column += std::string(size_t(width) - column.size(), ' ');
  }
  Place(line, column, width);
  if (line.cell.empty()) {
    // Equal edges give the column no width, so ColumnFromX can never return it.
    ColumnEdges[size_t(k)] = ColumnEdges[size_t(k + 1)] = line.penX;
    return;
  }
  if (Marked(k)) dc.SetTextColor(kListBlue);
  ColumnEdges[size_t(k)] = line.penX;
  dc.DrawText(line.penX, y, line.cell);
  // Measures the whole line so far, including the leading " Num ", rather than adding up cell
  // widths.
  line.penX = dc.TextWidth(line.text);
  ColumnEdges[size_t(k + 1)] = line.penX;
  dc.SetTextColor(kListBlack);
}

void DrawRowCell(Line& line, ListSurface& dc, int width, const std::string& column, int k, int y) {
  Place(line, column, width);
  if (!line.cell.empty()) {
    // Greys records outside the current set; CurrentSet 0 turns this off. The test for black
    // leaves the white text of an inverted row alone.
    bool grey = CurrentSet != 0 && RoadSectionTable[size_t(line.record)].Set != CurrentSet &&
                dc.TextColor() == kListBlack;
    if (grey) dc.SetTextColor(kListGrey);
    // Right-aligns in pixels: edges 100 and 180 with a cell 60 wide leave 20, so it starts at 120.
    // A cell wider than its column starts at the left edge.
    int span = ColumnEdges[size_t(k + 1)] - ColumnEdges[size_t(k)] - dc.TextWidth(line.cell);
    dc.DrawText(ColumnEdges[size_t(k)] + (span > 0 ? span : 0), y, line.cell);
    if (grey) dc.SetTextColor(kListBlack);
  }
  // Unlike in the header, the pen stays at the column's left edge, so a row ends at the first
  // column that starts at or beyond ScreenWidth.
  line.penX = ColumnEdges[size_t(k)];
}

// Ends the line once the pen reaches the right edge of the screen. The -2 behind the last edge
// keeps ColumnFromX from reading edges left over from an earlier, longer header.
bool StopAtRightEdge(Line& line, int next) {
  if (line.penX >= ScreenWidth) {
    ColumnEdges[size_t(next)] = line.penX;
    ColumnEdges[size_t(next + 1)] = -2;
    return true;
  }
  return false;
}

}  // namespace

std::string ListColumnCaption(int field) {
  if (field >= 783 && field <= 785) {
    static const char* const numbers[] = {"783", "784", "785"};
    static const char* const names[] = {"RNL", "RNR", "RNH"};
    const char* n = numbers[field - 783];
    // The name is stored in FieldCaptions itself, so other users of that table see it too.
    if (ContainsNoCase(n, FieldCaptions[size_t(field)], 3) == 0) FieldCaptions[size_t(field)] = names[field - 783];
  }
  const std::string& c = FieldCaptions[size_t(field)];
  switch (field) {
    case 17:
    case 19:
      return c + (MetricUnits ? "(km)" : "(mi)");
    case 25: case 30: case 31: case 32: case 35: case 36: case 40: case 781:
      return c + (MetricUnits ? "(mt)" : "(ft)");
    default:
      break;
  }
  // A distress type without a name is captioned by its number from 1, so type 0 shows "F1".
  if (int type = DistressTypeFromRoadField(field); type >= 0) {
    const std::string& name = DistressTypeNames[size_t(type)];
    return name.empty() ? Format("F%d", type + 1) : name;
  }
  return c;
}

// Expects w above 0; DrawRecordListRow does not call it for hidden columns.
std::string ListColumnText(int field, int32_t index, int w) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(index)];
  const bool metric = MetricUnits != 0;
  if (field >= 130 && field <= 779) {
    // Each distress type owns 13 consecutive fields: a unit label, then three values for each of
    // four severities. Field 150 is 20 past the start: type 1, col 7, so severity H and part 0,
    // its extent.
    int type = (field - 130) / 13;
    int col = (field - 130) % 13;
    int kind = DistressMeasureKind(type);
    if (col == 0) {
      if (DistressTypeNames[size_t(type)].empty()) return Text(" ", w);
      // A kind outside 0..2 takes the label of kind 0.
      return Text(DistressUnitLabels[metric ? 1 : 0][size_t(kind < 0 || kind > 2 ? 0 : kind)], w);
    }
    int sev = (col - 1) / 3;  // L, M, H, S
    int part = (col - 1) % 3;  // extent, density, points
    if (part == 0) {
      const std::array<int32_t, kDistressTypeCount>* ext[] = {&r.ExtL, &r.ExtM, &r.ExtH, &r.ExtS};
      double v = (*ext[sev])[size_t(type)];
      // Kind 0 goes from inches to feet, kind 1 from square inches to square feet (1440 gives 10);
      // other kinds are shown as stored.
      if (kind == 0) v = v / 12.0;
      else if (kind == 1) v = v / 144.0;
      if (metric) {
        if (kind == 0) v *= kFeetToMetres;
        else if (kind == 1) v *= 0.092903649601;
      }
      return Number(v, w, 0);
    }
    static const int densities[] = {kGroupDenL, kGroupDenM, kGroupDenH, kGroupDenS};
    static const int points[] = {kGroupPntL, kGroupPntM, kGroupPntH, kGroupPntS};
    return Integer(r.DistressGroups[size_t(type)][size_t(part == 1 ? densities[sev] : points[sev])], w);
  }
  auto lengthText = [&](int32_t inches) {
    // Metric lengths are converted from the already truncated feet, not from the inches.
    double feet = FeetOfInches(inches);
    return metric ? Number(feet * kFeetToMetres, w, 1) : Number(feet, w, 1);
  };
  switch (field) {
    case 0: return Integer(r.NumID1, w);
    case 1: return Integer(r.NumID2, w);
    case 2: return Integer(r.NumID3, w);
    case 3: return Text(TextOf(r.TxtID1), w);
    case 4: return Text(TextOf(r.TxtID2), w);
    case 5: return Text(TextOf(r.TxtID3), w);
    case 6: return Integer(r.Di, w);
    case 7: return Integer(r.Co, w);
    case 8: return Text(TextOf(r.Road), w);
    case 9: return Text(TextOf(r.From), w);
    case 10: return Text(TextOf(r.To), w);
    case 11: return Number(r.FRfPost, w, 3);
    case 12: return Number(r.TRfPost, w, 3);
    case 13: return Number(metric ? r.FDiPost * kMilesToKm : r.FDiPost, w, 3);
    case 14: return Number(metric ? r.TDiPost * kMilesToKm : r.TDiPost, w, 3);
    // A zero character ends the string at once, so the column comes out blank.
    case 15: return Text(std::string(1, r.DD), w);
    case 16: return Integer(r.StartRef, w);
    case 17: case 19: {
      // A mile has 63360 inches: an offset of 31680 shows as 0.500 mi or 0.805 km.
      double miles = (field == 17 ? r.StartOffset : r.EndOffset) / 63360.0;
      return Number(metric ? miles * kMilesToKm : miles, w, 3);
    }
    case 18: return Integer(r.EndRef, w);
    case 20: return Text(TextOf(r.Comments), w);
    // Radians to degrees, 180 / pi.
    case 21: return Number(r.StartLat * 57.29577951308232, w, 7);
    case 22: return Number(r.StartLon * 57.29577951308232, w, 7);
    case 23: return Number(r.EndLat * 57.29577951308232, w, 7);
    case 24: return Number(r.EndLon * 57.29577951308232, w, 7);
    case 25: return Number(metric ? r.Alt * kFeetToMetres : r.Alt, w, 0);
    case 26: return Integer(r.FSta, w);
    case 27: return Integer(r.FSta100, w);
    case 28: return Integer(r.TSta, w);
    case 29: return Integer(r.TSta100, w);
    case 30: return lengthText(r.Len);
    case 31: return lengthText(r.Svy);
    case 781: return lengthText(r.LengSam);
    case 32: {
      double feet = FeetOfInches(r.Svy - r.Len);
      return metric ? Number(feet * kFeetToMetres, w, 1) : Number(feet, w, 0);
    }
    case 33: return Integer(r.LN, w);
    case 34: return Text(std::string(1, r.D), w);
    case 35: return metric ? Number(r.LW * kFeetToMetres, w, 1) : Integer(r.LW, w);
    case 36: return metric ? Number(r.RW * kFeetToMetres, w, 1) : Integer(r.RW, w);
    case 37: return Integer(r.NL, w);
    case 38: return Integer(r.ST, w);
    case 39: return Text(std::string(1, r.P), w);
    case 40: return Number(metric ? r.Slab * kFeetToMetres : r.Slab, w, 1);
    case 41: return Integer(r.Set, w);
    case 42: return Text(TimeCodeOf(r.StartImage), w);
    case 43: return Text(TimeCodeOf(r.EndImage), w);
    case 44:
      // The year is joined from two parts: century 20 and year 5 print as 2005.
      return Text(Format("%02d/%02d/%02d%02d %02d:%02d", r.SurveyMonth, r.SurveyDay, r.Flags[kCenturyFlag],
                         r.SurveyYear, r.SurveyHour, r.SurveyMinute),
                  w);
    case 45: return Integer(r.FiNu, w);
    case 46: return Integer(r.FileRec, w);
    case 47: return Number(r.DmiCalibration, w, 5);
    case 68: return Number(r.IriLeft, w, 0);
    case 69: return Number(r.IriRight, w, 0);
    case 71: return Number(r.Hri, w, 0);
    case 70: return Number((r.IriLeft + r.IriRight) / 2.0, w, 0);
    // Inches per mile to metres per kilometre: 95.04 gives 1.50.
    case 72: return Number(r.IriLeft / 63.36, w, 2);
    case 73: return Number(r.IriRight / 63.36, w, 2);
    case 75: return Number(r.Hri / 63.36, w, 2);
    case 74: return Number((r.IriLeft + r.IriRight) / 2.0 / 63.36, w, 2);
    case 76: return Number(r.IriLow / 100.0, w, 1);
    case 77: return Number(r.IriMed / 100.0, w, 1);
    case 78: return Number(r.IriHigh / 100.0, w, 1);
    // Stored in thousandths of an inch. Inches and millimetres are separate fields, whatever
    // MetricUnits says: 500 shows as 0.50 here and as 12.7 in field 89.
    case 79: return Number(r.RutLeft / 1000.0, w, 2);
    case 80: return Number(r.RutRight / 1000.0, w, 2);
    case 81: return Number(r.RutCenter / 1000.0, w, 2);
    case 82: return Number(CombinedRutValue(index, 0) / 1000.0, w, 2);
    case 83: return Number(r.RutStdLeft / 1000.0, w, 2);
    case 84: return Number(r.RutStdRight / 1000.0, w, 2);
    case 85: return Number(r.RutStdCenter / 1000.0, w, 2);
    case 86: return Number(CombinedRutStdValue(index, 0) / 1000.0, w, 2);
    case 87: return Number(r.RutLeft / 1000.0 * 25.4, w, 1);
    case 88: return Number(r.RutRight / 1000.0 * 25.4, w, 1);
    case 89: return Number(r.RutCenter / 1000.0 * 25.4, w, 1);
    case 90: return Number(CombinedRutValue(index, 0) / 1000.0 * 25.4, w, 1);
    case 91: return Number(r.RutStdLeft / 1000.0 * 25.4, w, 1);
    case 92: return Number(r.RutStdRight / 1000.0 * 25.4, w, 1);
    case 93: return Number(r.RutStdCenter / 1000.0 * 25.4, w, 1);
    case 94: return Number(CombinedRutStdValue(index, 0) / 1000.0 * 25.4, w, 1);
    case 95: return Number(r.RutLow / 100.0, w, 1);
    case 96: return Number(r.RutMed / 100.0, w, 1);
    case 97: return Number(r.RutHigh / 100.0, w, 1);
    case 98: return Integer(r.FaultingJointSlope, w);
    case 99: return Number(r.FaultAvg / 1000.0, w, 2);
    case 100: return Number(r.FaultAvg / 1000.0 * 25.4, w, 1);
    case 101: return Integer(r.FaultCount, w);
    case 102: return Number(r.FaultLow / 100.0, w, 1);
    case 103: return Number(r.FaultMed / 100.0, w, 1);
    case 104: return Number(r.FaultHigh / 100.0, w, 1);
    case 105: return Number(r.Fault2Avg / 1000.0, w, 2);
    case 106: return Number(r.Fault2Avg / 1000.0 * 25.4, w, 1);
    case 107: return Integer(r.Fault2Count, w);
    case 108: return Number(r.Fault2Low / 100.0, w, 1);
    case 109: return Number(r.Fault2Med / 100.0, w, 1);
    case 110: return Number(r.Fault2High / 100.0, w, 1);
    case 111: return Number(r.TexLeft / 1000.0, w, 3);
    case 112: return Number(r.TexRight / 1000.0, w, 3);
    case 113: return Number(r.TexCenter / 1000.0, w, 3);
    case 114: return Number(CombinedTextureValue(index, 0) / 1000.0, w, 3);
    case 115: return Number(r.TexLeft / 1000.0 * 25.4, w, 2);
    case 116: return Number(r.TexRight / 1000.0 * 25.4, w, 2);
    case 117: return Number(r.TexCenter / 1000.0 * 25.4, w, 2);
    case 118: return Number(CombinedTextureValue(index, 0) / 1000.0 * 25.4, w, 2);
    case 119: return Number(r.TexLow / 100.0, w, 1);
    case 120: return Number(r.TexMed / 100.0, w, 1);
    case 121: return Number(r.TexHigh / 100.0, w, 1);
    case 122: return Number(r.Heading, w, 1);
    case 123: return Number(r.Grade, w, 2);
    case 124: return Number(r.CrossSlope, w, 2);
    case 125: return Number(r.PsiLwp, w, 2);
    case 126: return Number(r.PsiRwp, w, 2);
    case 127: return Number(r.PsiAvg, w, 2);
    case 128: return Number(r.Pcr, w, 1);
    case 129: return Number(r.Pci, w, 1);
    case 780: return Integer(r.NumSam, w);
    // A survey length of 0 shows 0.0 instead of dividing by zero.
    case 782: return Number(r.Svy > 0 ? double(r.LengSam) / r.Svy * 100.0 : 0.0, w, 1);
    default:
      break;
  }
  if (field >= 48 && field <= 67) return Integer(r.Flags[size_t(field - 48)], w);
  // Fields 783..791 are RideValues 0..8; the last three get a second decimal.
  if (field >= 783 && field <= 788) return Number(r.RideValues[size_t(field - 783)], w, 1);
  if (field >= 789 && field <= 791) return Number(r.RideValues[size_t(field - 783)], w, 2);
  // Fields without a list form of their own take the common text.
  FormatRecordField(field, index);
  // FormatRecordField leaves its result in the shared FieldText, which is read before another call
  // can replace it.
  return Text(FieldText, w);
}

int DrawRecordListRow(int lineNumber, int32_t record, ListSurface& dc, int y) {
  Line line;
  line.record = record;
  line.header = lineNumber == 0;
  if (line.header) {
    // Kept in the line text so that the measured pen positions include the number column.
    line.text = " Num ";
    dc.DrawText(0, y, " Num " + std::string(13, ' '));
    line.penX = dc.TextWidth(" Num ");
  } else {
    line.text = Format("%4d ", record + 1);
    bool mapped = RoadSectionTable[size_t(record)].Flags[kBpl14Flag] == 1;
    if (mapped) dc.SetTextColor(kListBlue);
    dc.DrawText(0, y, Format("%4d", record + 1) + std::string(9, ' '));
  }
  // Set after the number is drawn, so the blue of a flagged record does not run into its cells.
  dc.SetTextColor(ListRowInverted ? kListWhite : kListBlack);
  dc.SetBackColor(ListRowInverted ? kListBlack : kListWhite);
  line.count = 0;
  for (int k = 0; k < kListFieldColumns; ++k) {
    int w = ListRowsWidthOf(k);
    if (line.header) DrawHeaderCell(line, dc, w, ListColumnCaption(k), k, y);
    else DrawRowCell(line, dc, w, w > 0 ? ListColumnText(k, record, w) : std::string(), k, y);
    if (StopAtRightEdge(line, k + 1)) return 0;
  }
  // The filler column.
  if (line.header) DrawHeaderCell(line, dc, 10, std::string(10, ' '), kFillerColumn, y);
  else DrawRowCell(line, dc, 10, std::string(10, ' '), kFillerColumn, y);
  if (StopAtRightEdge(line, kFillerColumn + 1)) return 0;
  // After a header this is the filler's right edge. After a row it equals the left one;
  // ColumnFromX answers -1 for the filler in both cases.
  ColumnEdges[793] = line.penX;
  ColumnEdges[794] = -2;
  return 0;
}

int ColumnFromX(int x) {
  for (int k = 0; k < 793; ++k) {
    if (ColumnEdges[size_t(k)] == -2 || ColumnEdges[size_t(k + 1)] == -2) break;
    // The left edge belongs to the column, the right one to the next: with edges 45, 45, 120 an x
    // of 45 skips the hidden first column and returns the second. Beyond field 791 lies the
    // filler, which is no field.
    if (x >= ColumnEdges[size_t(k)] && x < ColumnEdges[size_t(k + 1)]) return k <= 791 ? k : -1;
  }
  return -1;
}

}  // namespace kv
