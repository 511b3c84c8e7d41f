// The title line and the rows of the sensor report.
#include "graphs/services.h"
#include "platform/text.h"
#include "reports/sensor_report_run.h"
#include "reports/sensor_report_settings.h"
#include "reports/sensor_report_stats.h"
#include "roaddb/distress_types.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/error_log.h"
#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

// Filled by BuildSensorReportHeader, with the line end already attached.
std::string SensorReportTitleLine;
// Evaluated once at program start. This layout leaves out the reference and distance posts, the
// set number and the altitudes. Title and rows both ask the flag, so it must not change between
// them.
bool SensorReportTollarkLayout = AgencyProfileHas("Tollark");

namespace {

// Metric IRI is the stored value divided by this: 95.04 in/mi is 1.5 m/km.
constexpr double kIriPerMetric = 63.36;  // in/mi per m/km
constexpr double kMmPerInch = 25.4;
constexpr double kKmPerMile = 1.60935;
constexpr double kMetresPerFoot = 0.304801;

const SensorReportSelectionSet& S() { return SensorReportSelection; }

// A column narrower than the minimum, such as a hidden one of width 0, still gets the minimum, so
// that its values have room.
int FieldWidth(int field, int minimum) { return std::max(int(ColumnWidths[size_t(field)]), minimum); }

// Width and precision are the same, so a short text is padded on the left and a long one cut on
// the right: "IRI L e" at width 5 becomes "IRI L". At width 0 nothing is left of it.
std::string Right(const std::string& text, int width) { return Format("%*.*s", width, width, text.c_str()); }

// The columns of one line, joined by the delimiter with the leading and
// trailing delimiters as the options ask.
struct Line {
  std::vector<std::string> columns;
  void Add(std::string c) { columns.push_back(std::move(c)); }
  std::string Join() const {
    // The option holds a character code; 0 is taken as a blank, which keeps a NUL byte out of the
    // line.
    const char d = char(FieldExportOptions.delimiter == 0 ? ' ' : FieldExportOptions.delimiter);
    std::string s;
    if (FieldExportOptions.leading == 1) s += d;
    // An empty column still gets its delimiter, so the columns after it keep their position.
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) s += d;
      s += columns[i];
    }
    if (FieldExportOptions.trailing == 1) s += d;
    return s;
  }
};

// The line end of a row (or, in print mode, of the title line).
std::string RowEnd() {
  // Printing takes a carriage return alone, whatever the export options say.
  if (SensorReportRun.mode == SensorReportMode::kPrint) return "\r";
  std::string e;
  if (FieldExportOptions.returnChr == 1) e += '\r';
  if (FieldExportOptions.newlineChr == 1) e += "\r\n";  // a line feed written as text
  return e;
}
std::string TitleEnd() {
  if (SensorReportRun.mode == SensorReportMode::kPrint) return FieldExportOptions.returnChr == 1 ? "" : "\r";
  return RowEnd();
}

// Rows reach their data through this: the slot is what ComputeReportIntervalValues is asked for,
// and -1 means that the channel is not loaded. The first slot of a kind wins.
int SlotOfKind(int32_t kind) {
  for (int i = 0; i < ReportChannelCount && i < kReportSlots; ++i)
    if (ReportChannelKinds[size_t(i)] == kind) return i;
  return -1;
}

// One channel's columns: its kind, statistic, unit flag, title, width
// fields and format.
struct ChannelBlock {
  // Describes a channel once, so that title and row work from the same flags, units and optional
  // columns. The minimum, maximum and deviation flags belong to the whole family: iriMin adds a
  // column to each IRI channel on the line.
  int32_t slotKind;
  int statKind;
  int32_t* flag;
  int32_t* metric;
  const char* titleUs;
  const char* titleMetric;
  int widthUs, widthMetric, minWidth;
  int rowWidthUs, rowWidthMetric;  // the row may take another field's width
  int decimalsUs, decimalsMetric;
  double factorMetric;  // value * factor (IRI: divided by 63.36)
  int32_t* minFlag;
  int32_t* maxFlag;
  int32_t* stdFlag;
  bool naWhenNoneKept;
};

int TitleWidth(const ChannelBlock& b, bool metric) { return FieldWidth(metric ? b.widthMetric : b.widthUs, b.minWidth); }
int RowWidth(const ChannelBlock& b, bool metric) {
  return FieldWidth(metric ? b.rowWidthMetric : b.rowWidthUs, b.minWidth);
}

// The order is a contract with ChannelColumns, which addresses the entries by number: 0 to 2 IRI,
// 3 to 5 rut, 6 to 8 texture. Moving an entry would give averages and percentages to the wrong
// channels. Metric IRI has one decimal more, since its numbers are some 63 times smaller; metric
// rut and texture have fewer, since millimetres are 25.4 times larger.
std::vector<ChannelBlock> Blocks() {
  const auto& s = S();
  const double iri = 1.0 / kIriPerMetric;
  return {
      {kChannelIriLwp, kStatIri, &s.iriLwp, &s.iriLwpMetric, "IRI L e", "IRI L m", 68, 72, 5, 68, 72, 1, 2, iri,
       &s.iriMin, &s.iriMax, &s.iriStd, false},
      {kChannelIriRwp, kStatIri, &s.iriRwp, &s.iriRwpMetric, "IRI R e", "IRI R m", 69, 73, 5, 69, 73, 1, 2, iri,
       &s.iriMin, &s.iriMax, &s.iriStd, false},
      {kChannelHri, kStatIri, &s.hri, &s.hriMetric, "IRI A e", "IRI A m", 70, 74, 5, 70, 74, 1, 2, iri, &s.iriMin,
       &s.iriMax, &s.iriStd, false},
      {kChannelRutLwp, kStatRut, &s.rutLwp, &s.rutLwpMetric, "RUT L e", "RUT L m", 79, 87, 5, 79, 87, 2, 1,
       kMmPerInch, &s.rutMin, &s.rutMax, &s.rutStd, true},
      {kChannelRutRwp, kStatRut, &s.rutRwp, &s.rutRwpMetric, "RUT R e", "RUT R m", 80, 88, 5, 80, 88, 2, 1,
       kMmPerInch, &s.rutMin, &s.rutMax, &s.rutStd, true},
      {kChannelRutCen, kStatRut, &s.rutCen, &s.rutCenMetric, "RUT C e", "RUT C m", 81, 89, 5, 81, 89, 2, 1,
       kMmPerInch, &s.rutMin, &s.rutMax, &s.rutStd, false},
      {kChannelTextureLwp, kStatTexture, &s.texLwp, &s.texLwpMetric, "TEX L e", "TEX L m", 111, 115, 6, 111, 111, 4,
       1, kMmPerInch, &s.texMin, &s.texMax, &s.texStd, false},
      {kChannelTextureRwp, kStatTexture, &s.texRwp, &s.texRwpMetric, "TEX R e", "TEX R m", 112, 116, 6, 112, 116, 4,
       1, kMmPerInch, &s.texMin, &s.texMax, &s.texStd, false},
      {kChannelTextureCen, kStatTexture, &s.texCen, &s.texCenMetric, "TEX C e", "TEX C m", 113, 117, 6, 113, 117, 4,
       1, kMmPerInch, &s.texMin, &s.texMax, &s.texStd, false},
  };
}

std::string Number(double v, int width, int decimals) { return Format("%*.*lf", width, decimals, v); }

// The shown value of a channel's statistic.
double Shown(double v, bool metric, double factor) { return metric ? v * factor : v; }

void PercentTitles(Line& l) {
  l.Add(Right("%Low", 6));
  l.Add(Right("%Med", 6));
  l.Add(Right("%High", 6));
}
// Reads what the latest ComputeReportIntervalValues call left in IntervalStatistics, so it has to
// follow the channels it belongs to and come before the next computation. The widths are those of
// PercentTitles.
void PercentColumns(Line& l) {
  l.Add(Format("%6.1lf", IntervalStatistics.lowPercent));
  l.Add(Format("%6.1lf", IntervalStatistics.mediumPercent));
  l.Add(Format("%6.1lf", IntervalStatistics.highPercent));
}

// Which channels the line carries: in the title those the flags choose,
// in a row those that have a loaded slot.
struct Present {
  // The two questions give the same columns only when the loaded slots are those of the flagged
  // channels, so the slots must be loaded from the same selection the title was built with.
  bool title;
  bool Has(int32_t kind, int32_t flag) const { return title ? flag == 1 : SlotOfKind(kind) >= 0; }
};

// The channel groups (10) of a title line (row == false) or of a row.
void ChannelColumns(Line& l, bool title, int32_t from, int32_t to) {
  // One routine makes both lines, which keeps their channel order the same. The interval matters
  // only for a row; the header passes 0 for both ends.
  const auto& s = S();
  const Present present{title};
  const std::vector<ChannelBlock> blocks = Blocks();
  // Indexed like blocks. The means are in the shown unit and stay 0 in a title; has is set in both
  // cases, so that title and row decide on averages and percentages in the same way.
  double means[9] = {};
  bool has[9] = {};
  bool missing[9] = {};  // an IRI column that shows "NA"
  bool textureBefore = false;
  // Writes one channel with its optional columns. keep is handed on to
  // ComputeReportIntervalValues. The calls have to run in index order, because later conditions
  // read the has and means entries set here.
  auto block = [&](size_t i, int keep) {
    const ChannelBlock& b = blocks[i];
    has[i] = present.Has(b.slotKind, *b.flag);
    if (!has[i]) return;
    const bool metric = *b.metric == 1;
    if (title) {
      const int w = TitleWidth(b, metric);
      const std::string t = metric ? b.titleMetric : b.titleUs;
      // Width 0 is a hidden column. Its title is still written, at the minimum width; the log
      // entry only tells the user.
      if (i == 0 && ColumnWidths[size_t(metric ? b.widthMetric : b.widthUs)] == 0)
        AppendErrorLog("WARNING. IRI LWP title not found in window. Try unhiding it.");
      if (i == 1 && ColumnWidths[size_t(metric ? b.widthMetric : b.widthUs)] == 0)
        AppendErrorLog("WARNING. IRI RWP title not found in window. Try unhiding it.");
      l.Add(Right(t, w));
      if (*b.minFlag == 1) l.Add(Right("Min", w));
      if (*b.maxFlag == 1) l.Add(Right("Max", w));
      if (*b.stdFlag == 1) l.Add(Right("STD", w));
      return;
    }
    const int w = RowWidth(b, metric);
    const int dec = metric ? b.decimalsMetric : b.decimalsUs;
    // One call serves up to four columns: it returns the mean and leaves minimum, maximum,
    // deviation and counts in IntervalStatistics, which the next call replaces.
    const double mean = ComputeReportIntervalValues(SlotOfKind(b.slotKind), from, to, b.statKind, keep, 0, 0);
    // Kept in the shown unit for the averages below: a rut of 0.5 in becomes 12.7 when metric.
    means[i] = Shown(mean, metric, b.factorMetric);
    // An IRI the interval has none of (every sample left out: too slow, a
    // section without valid roughness) is no roughness of 0: "NA", as a
    // rut column shows for an interval without a valid reading.
    const bool noIri = b.statKind == kStatIri && !IntervalStatistics.valueFound;
    missing[i] = noIri;
    // As wide as a number, so that the columns after it stay in line.
    const std::string na = Format("%*s", w, "NA");
    if (noIri || (b.naWhenNoneKept && IntervalStatistics.keptCount == 0.0f)) l.Add(na);
    else l.Add(Number(means[i], w, dec));
    auto more = [&](double v) { l.Add(noIri ? na : Number(Shown(v, metric, b.factorMetric), w, dec)); };
    if (*b.minFlag == 1) more(IntervalStatistics.minimum);
    if (*b.maxFlag == 1) more(IntervalStatistics.maximum);
    if (*b.stdFlag == 1) more(IntervalStatistics.stdDev);
  };
  // An average column in the width and format of a channel.
  auto average = [&](size_t like, double value, const char* titleText, bool na = false) {
    const ChannelBlock& b = blocks[like];
    const bool metric = *b.metric == 1;
    if (title) l.Add(Right(titleText, TitleWidth(b, metric)));
    else if (na) l.Add(Format("%*s", RowWidth(b, metric), "NA"));
    else l.Add(Number(value, RowWidth(b, metric), metric ? b.decimalsMetric : b.decimalsUs));
  };

  // IRI and HRI.
  block(0, 0);
  // The right wheel path passes keep = 1 only when the left one is on the line; alone it passes 0.
  // The rut pair below does the same.
  block(1, has[0] ? 1 : 0);
  // Needs both wheel paths on the line. If one has no valid IRI the average is NA, since its 0
  // would halve the other: 120 and a missing value would show 60.
  if (s.iriAverage == 1 && has[0] && has[1]) average(1, (means[0] + means[1]) / 2.0, "IRIAvg", missing[0] || missing[1]);
  // Has to stand before block 2, whose computation replaces the percentages.
  if (s.iriPercent == 1 && (has[0] || has[1])) title ? PercentTitles(l) : PercentColumns(l);
  block(2, 0);

  // Rut.
  block(3, 0);
  block(4, has[3] ? 1 : 0);
  if (s.rutAverage == 1 && has[3] && has[4]) average(4, (means[3] + means[4]) / 2.0, "RutAvg");
  if (s.rutPercent == 1 && (has[3] || has[4])) title ? PercentTitles(l) : PercentColumns(l);
  block(5, 0);
  // The centre rut brings percentage columns only when no wheel path did, so a line has at most
  // one rut percentage group.
  if (s.rutPercent == 1 && has[5] && !has[3] && !has[4]) title ? PercentTitles(l) : PercentColumns(l);

  // Texture.
  block(6, 0);
  textureBefore = has[6];
  // keep turns 1 once an earlier texture channel is on the line; if the left one is absent, the
  // right one starts with 0 and the centre follows with 1.
  block(7, textureBefore ? 1 : 0);
  textureBefore = textureBefore || has[7];
  // Without the centre channel the average follows the right wheel path; with it, the average
  // follows the centre, further below. The two conditions exclude each other, so TexAvg appears at
  // most once.
  if (s.texAverage == 1 && has[6] && has[7] && !has[8]) average(7, (means[6] + means[7]) / 2.0, "TexAvg");
  block(8, textureBefore ? 1 : 0);
  if (s.texAverage == 1 && has[8] && (has[6] || has[7])) {
    // Averages the texture channels on the line. n is at least 2 at the division, because the
    // centre and one wheel path are required to get here.
    double sum = 0.0;
    int n = 0;
    for (size_t i = 6; i <= 8; ++i)
      if (has[i]) {
        sum += means[i];
        ++n;
      }
    const bool metric = s.texCenMetric == 1;
    if (title) l.Add(Right("TexAvg", TitleWidth(blocks[8], metric)));
    else l.Add(Number(sum / n, FieldWidth(113, 6), metric ? 2 : 4));
  }
  if (s.texPercent == 1 && (has[6] || has[7] || has[8])) title ? PercentTitles(l) : PercentColumns(l);

  // Faulting: the number of faults, then the mean.
  if (present.Has(kChannelFaultingRwp, s.faulting)) {
    const bool metric = s.faultingMetric == 1;
    const int wn = FieldWidth(101, 6);
    const int w = FieldWidth(metric ? 100 : 99, 6);
    const int dec = metric ? 1 : 2;
    if (title) {
      l.Add(Right("FAU num", wn));
      l.Add(Right(metric ? "FAU A m" : "FAU A e", w));
      if (s.fauMin == 1) l.Add(Right("Min", w));
      if (s.fauMax == 1) l.Add(Right("Max", w));
      if (s.fauStd == 1) l.Add(Right("STD", w));
    } else {
      const double mean = ComputeReportIntervalValues(SlotOfKind(kChannelFaultingRwp), from, to, kStatFaulting, 0, 0, 0);
      // The count is the statistic's total, from the same call that returned the mean, so no other
      // computation may come between them. A metric mean of 0.1 in prints as 2.5.
      l.Add(Format("%*.0lf", wn, IntervalStatistics.total));
      l.Add(Number(Shown(mean, metric, kMmPerInch), w, dec));
      if (s.fauMin == 1) l.Add(Number(Shown(IntervalStatistics.minimum, metric, kMmPerInch), w, dec));
      if (s.fauMax == 1) l.Add(Number(Shown(IntervalStatistics.maximum, metric, kMmPerInch), w, dec));
      if (s.fauStd == 1) l.Add(Number(Shown(IntervalStatistics.stdDev, metric, kMmPerInch), w, dec));
    }
    if (s.fauPercent == 1) title ? PercentTitles(l) : PercentColumns(l);
  }

  // RQI: the width of its field, 5 in a row when the field has none.
  bool rqi[2] = {};
  double rqiMean[2] = {};
  // Left side first: the right side's pass needs rqi[0] and rqiMean[0], both for keep and for the
  // average, which is written after the right side's columns and in its width.
  for (int side = 0; side < 2; ++side) {
    const int32_t kind = side == 0 ? kChannelRqiLwp : kChannelRqiRwp;
    rqi[side] = present.Has(kind, side == 0 ? s.rqiLwp : s.rqiRwp);
    if (!rqi[side]) continue;
    const int field = side == 0 ? 125 : 126;
    const int w = title ? FieldWidth(field, 5) : (ColumnWidths[size_t(field)] <= 0 ? 5 : int(ColumnWidths[size_t(field)]));
    if (title) {
      l.Add(Right(side == 0 ? "RQIL" : "RQIR", w));
      if (s.rqiMin == 1) l.Add(Right("Min", w));
      if (s.rqiMax == 1) l.Add(Right("Max", w));
      if (s.rqiStd == 1) l.Add(Right("STD", w));
    } else {
      rqiMean[side] = ComputeReportIntervalValues(SlotOfKind(kind), from, to, kStatRqi, side == 1 && rqi[0] ? 1 : 0, 0, 0);
      l.Add(Format("%*.0lf", w, rqiMean[side]));
      if (s.rqiMin == 1) l.Add(Format("%*.0lf", w, IntervalStatistics.minimum));
      if (s.rqiMax == 1) l.Add(Format("%*.0lf", w, IntervalStatistics.maximum));
      if (s.rqiStd == 1) l.Add(Format("%*.0lf", w, IntervalStatistics.stdDev));
    }
    if (side == 1 && s.rqiAverage == 1 && rqi[0]) {
      if (title) l.Add(Right("RQIAvg", w));
      else l.Add(Format("%*.0lf", w, (rqiMean[0] + rqiMean[1]) / 2.0));
    }
  }
  // Written after the loop, so with both sides present the figures are those left by the right
  // side's call.
  if (s.rqiPercent == 1 && (rqi[0] || rqi[1])) title ? PercentTitles(l) : PercentColumns(l);
}

// The title of a marked field: its caption, or the name of the distress
// type whose block it heads.
std::string FieldTitle(int field) {
  // A field that heads no distress block, or a type beyond the name table, falls back to the
  // caption. The field must be a valid index; the caller checks that.
  const int type = DistressTypeFromRoadField(field);
  if (type >= 0 && type < int(DistressTypeNames.size())) return DistressTypeNames[size_t(type)];
  return FieldCaptions[size_t(field)];
}

// Groups 3 to 9 and 11, 12 of the title line; the rows have their own.
void LocationTitles(Line& l) {
  // The conditions and their order have to match ComposeSensorReportRow column for column; a
  // change here needs the same change there.
  const auto& s = S();
  const bool metric = MetricUnits == 1;
  const bool tollark = SensorReportTollarkLayout;
  if (!tollark && s.referencePosts == 1) {
    // Eight characters, the width of the "%8.3lf" values that stand below in the rows.
    l.Add(metric ? "Start-Km" : "Start-MP");
    l.Add(metric ? "  End-Km" : "  End-MP");
  }
  if (!tollark && s.distancePosts == 1) {
    if (s.distanceInFeet == 1) {
      l.Add(metric ? "Start-Mt" : "Start-Ft");
      l.Add(metric ? "  End-Mt" : "  End-Ft");
    } else {
      l.Add(metric ? "Start-Km" : "Start-Mi");
      l.Add(metric ? "  End-Km" : "  End-Mi");
    }
  }
  if (s.images == 1) {
    if (!tollark) l.Add(Format("%3.3s", "Set"));
    l.Add(Format("%11.11s", "Start Image"));
    l.Add(Format("%11.11s", "  End Image"));
  }
  if (s.gps == 1) {
    for (const char* t : {"StaLatitude", "StaLongitude", "EndLatitude", "EndLongitude"}) l.Add(Format("%12.12s", t));
    if (!tollark) {
      l.Add(Format("%8.8s", "Sta-Alt"));
      l.Add(Format("%8.8s", "End-Alt"));
    }
  }
  if (s.statePlane == 1) {
    for (const char* t : {"StaNorthing", "StaEasting", "EndNorthing", "EndEasting"}) l.Add(Format("%12.12s", t));
    l.Add(Format("%6.6s", "Zone"));
    l.Add(Format("%2.2s", "Letter"));
  }
  // Asking for stops alone brings the speed column with it; the row applies the same test.
  if (s.averageSpeed == 1 || s.stops == 1) l.Add(Format("%6.6s", " AvgSp"));
  if (s.stops == 1) l.Add(Format("%6.6s", " Stops"));
}

void MacroAndGyroTitles(Line& l) {
  const auto& s = S();
  if (s.macrotexture == 1) {
    // The title is exactly 16 characters long, the width the row uses for its macrotexture values.
    l.Add(Right("MacroTexture(mm)", 16));
    if (s.macrotextureMin == 1) l.Add(Right("Min(mm)", 16));
    if (s.macrotextureMax == 1) l.Add(Right("Max(mm)", 16));
  }
  if (s.gyroscope == 1) {
    // One flag brings three titles, while a row leaves out a gyro column whose channel has no
    // slot. The three channels must therefore be loaded for title and rows to match.
    l.Add(Right("Heading", FieldWidth(122, 8)));
    l.Add(Right("%Grade", FieldWidth(123, 7)));
    l.Add(Right("C.S.", FieldWidth(124, 5)));
  }
}

}  // namespace

// Builds the title in the order of a row: line number, marked fields, location, channels,
// macrotexture, gyro. It takes in the selection, widths and export options as they are now, so a
// later change to them needs a new call. Clearing titleWritten marks the title as still to be put
// out.
void BuildSensorReportHeader() {
  Line l;
  if (FieldExportOptions.includeLineNum == 1) l.Add(" Line");
  size_t length = 0;
  for (int32_t i = 0; i < MarkedFieldCount && i < int32_t(MarkedFieldList.size()); ++i) {
    if (length > 900) break;
    const int f = MarkedFieldList[size_t(i)];
    // The row skips the same entries by the same test, so a field number out of range does not
    // shift the columns; the test also guards the width lookup.
    if (f < 0 || f >= kFieldCount) continue;
    FieldExportHook(f);
    const int w = ColumnWidths[size_t(f)];
    l.Add(Right(FieldTitle(f), w));
    length = l.Join().size();
  }
  LocationTitles(l);
  ChannelColumns(l, true, 0, 0);
  MacroAndGyroTitles(l);
  SensorReportTitleLine = l.Join() + TitleEnd();
  SensorReportRun.titleWritten = 0;
}

// Relies on state prepared beforehand: the marked fields, the loaded channel slots, CurrentSet and
// the GPS and speed data. The interval is given as image numbers, and loc carries its posts
// already computed.
std::string ComposeSensorReportRow(int32_t record, int32_t from, int32_t to, const ReportIntervalLocation& loc) {
  const auto& s = S();
  const bool metric = MetricUnits == 1;
  const bool tollark = SensorReportTollarkLayout;
  Line l;
  if (FieldExportOptions.includeLineNum == 1) l.Add(Format("%5ld", long(SensorReportRun.lineCounter + 1)));
  // Counted also when the number is not shown. The number printed is the count including this row,
  // so a counter of 0 prints 1.
  ++SensorReportRun.lineCounter;
  for (int32_t i = 0; i < MarkedFieldCount && i < int32_t(MarkedFieldList.size()); ++i) {
    const int f = MarkedFieldList[size_t(i)];
    if (f < 0 || f >= kFieldCount) continue;
    // The result is left in FieldText, which has to be read before the next field overwrites it.
    FormatRecordField(f, record);
    l.Add(Right(FieldText, ColumnWidths[size_t(f)]));
  }
  // loc is in miles and feet and is converted only on output: 2 miles show as 3.219 km, and 100 ft
  // as 30.5 m.
  const double km = metric ? kKmPerMile : 1.0;
  if (!tollark && s.referencePosts == 1) {
    l.Add(Format("%8.3lf", loc.start1 * km));
    l.Add(Format("%8.3lf", loc.end1 * km));
  }
  if (!tollark && s.distancePosts == 1) {
    if (s.distanceInFeet == 1) {
      if (metric) {
        l.Add(Format("%8.1lf", loc.startFeet * kMetresPerFoot));
        l.Add(Format("%8.1lf", loc.endFeet * kMetresPerFoot));
      } else {
        l.Add(Format("%8.0lf", loc.startFeet));
        l.Add(Format("%8.0lf", loc.endFeet));
      }
    } else {
      l.Add(Format("%8.3lf", loc.start2 * km));
      l.Add(Format("%8.3lf", loc.end2 * km));
    }
  }
  if (s.images == 1) {
    if (!tollark) l.Add(Format("%3d", CurrentSet));
    // TimeCodeText is shared, so the start goes into the line before the end is formatted.
    FormatTimeCode(from);
    l.Add(Format("%11.11s", TimeCodeText.c_str()));
    FormatTimeCode(to);
    l.Add(Format("%11.11s", TimeCodeText.c_str()));
  }
  // The positions at both ends, for the GPS and state-plane columns.
  struct Position {
    bool found = false;
    double lat = 0.0, lon = 0.0;
    float alt = 0.0f;
  } ends[2];
  // The GPS and state-plane columns use the same two positions, so one lookup per end serves both.
  if (s.gps == 1 || s.statePlane == 1) {
    int32_t hint = 0;
    for (int e = 0; e < 2; ++e) {
      // A result of 1 means no position. The values are copied out because the second lookup
      // reuses SetLookupResults; the GPS index found for the start goes in as the hint for the
      // end.
      if (InterpolateGpsAtImage(e == 0 ? from : to, hint) != 1) {
        ends[e] = {true, SetLookupResults.Latitude, SetLookupResults.Longitude, SetLookupResults.Altitude};
        hint = SetLookupResults.GpsIndex;
      }
    }
  }
  if (s.gps == 1) {
    for (const Position& p : ends) {
      if (p.found) {
        l.Add(Format("%+12.7lf", p.lat));
        l.Add(Format("%+12.7lf", p.lon));
      } else {
        // Zeros in the same format hold the columns when an end has no position.
        l.Add(Format("%+12.7f", 0.0));
        l.Add(Format("%+12.7f", 0.0));
      }
    }
    // Altitudes come after both positions, not after each one, as in the title.
    if (!tollark)
      for (const Position& p : ends) l.Add(Format("%8.1f", p.found ? double(p.alt) : 0.0));
  }
  if (s.statePlane == 1) {
    for (const Position& p : ends) {
      if (p.found) {
        double easting = 0.0, northing = 0.0;
        StatePlaneFromLatLon(p.lat, p.lon, easting, northing);
        // Northing goes first, as in the titles, although the conversion returns easting first.
        l.Add(Format("%.0lf", northing));
        l.Add(Format("%.0lf", easting));
      } else {
        l.Add(Format("%d", 0));
        l.Add(Format("%d", 0));
      }
    }
    l.Add(ends[1].found ? "NA" : "0");
    l.Add(ends[1].found ? "NA" : " ");
  }
  if (s.averageSpeed == 1 || s.stops == 1) {
    // 0 means that a speed was found. Otherwise the mean shows NA and the stops show 0, both at
    // their usual width.
    const bool found = SummariseSpeedInRange(from, 0, to) == 0;
    l.Add(found ? Format("%6.1f", double(SetLookupResults.MeanSpeed)) : Format("%6.6s", "    NA"));
    if (s.stops == 1) l.Add(Format("%6d", found ? SetLookupResults.SlowStretchCount : 0));
  }
  ChannelColumns(l, false, from, to);
  if (s.macrotexture == 1) {
    // Starting from 0 gives the row defined numbers should the call fill in none.
    double mean = 0.0, minimum = 0.0, maximum = 0.0;
    ComputeMacrotextureForRange(CurrentSet, from, to, mean, minimum, maximum);
    l.Add(Format("%*.2lf", 16, mean));
    if (s.macrotextureMin == 1) l.Add(Format("%*.2lf", 16, minimum));
    if (s.macrotextureMax == 1) l.Add(Format("%*.2lf", 16, maximum));
  }
  if (s.gyroscope == 1) {
    // Fields and minimum widths repeat those in MacroAndGyroTitles; they have to be changed
    // together.
    const struct {
      int32_t slotKind;
      int stat;
      int field, minimum;
    } gyro[3] = {{kChannelGyroHeading, kStatHeading, 122, 8},
                 {kChannelGyroGrade, kStatGrade, 123, 7},
                 {kChannelGyroRoll, kStatCrossSlope, 124, 5}};
    for (const auto& g : gyro) {
      const int slot = SlotOfKind(g.slotKind);
      if (slot < 0) continue;
      const double v = ComputeReportIntervalValues(slot, from, to, g.stat, 0, 0, 0);
      l.Add(Format("%*.1lf", FieldWidth(g.field, g.minimum), v));
    }
  }
  return l.Join() + RowEnd();
}

}  // namespace kv
