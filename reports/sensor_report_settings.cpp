/*
 * Ties the report's choices to ReportOptions through one set of references and carries them to and
 * from the "Print Sensor Report" dialog. ShownChecks joins each box id to its flag and caption,
 * and the template, the filling at Init and the reading at OK or Cancel all go through it, so they
 * agree on the ids. The thirty severity bounds travel the same way, by index through
 * ReportSeverityBand. The print configuration functions at the end work on the print layout and do
 * not use the references.
 */
#include "reports/sensor_report_settings.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/fields.h"
#include "roaddb/print_config.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kv {

namespace {
ReportSettings& R = ReportOptions;
}  // namespace

// The initialisers match the struct's members by position and nearly all have the same type, so a
// line out of order would compile and silently swap two settings. Const fixes the bindings alone:
// writing through a member still changes ReportOptions.
const SensorReportSelectionSet SensorReportSelection{
    R.sensorReportIRILWP,
    R.sensorReportIRIRWP,
    R.sensorReportHRI,
    R.sensorReportRutLWP,
    R.sensorReportRutRWP,
    R.sensorReportRutCEN,
    R.sensorReportTextureLWP,
    R.sensorReportTextureRWP,
    R.sensorReportTextureCEN,
    R.sensorReportFaulting,
    R.sensorReportRQILWP,
    R.sensorReportRQIRWP,
    R.sensorReportIRILWPMetric,
    R.sensorReportIRIRWPMetric,
    R.sensorReportHRIMetric,
    R.sensorReportRutLWPMetric,
    R.sensorReportRutRWPMetric,
    R.sensorReportRutCENMetric,
    R.sensorReportTextureLWPMetric,
    R.sensorReportTextureRWPMetric,
    R.sensorReportTextureCENMetric,
    R.sensorReportFaultingMetric,
    R.sensorReportIRIMinValue,
    R.sensorReportIRIMaxValue,
    R.sensorReportIRISTD,
    R.sensorReportIRIAverage,
    R.sensorReportIRILowMedHigh,
    R.sensorReportRutMinValue,
    R.sensorReportRutMaxValue,
    R.sensorReportRutSTD,
    R.sensorReportRutAverage,
    R.sensorReportRutLowMedHigh,
    R.sensorReportTexMinValue,
    R.sensorReportTexMaxValue,
    R.sensorReportTexSTD,
    R.sensorReportTexAverage,
    R.sensorReportTexLowMedHigh,
    R.sensorReportFauMinValue,
    R.sensorReportFauMaxValue,
    R.sensorReportFauSTD,
    R.sensorReportFauLowMedHigh,
    R.sensorReportRQIMinValue,
    R.sensorReportRQIMaxValue,
    R.sensorReportRQISTD,
    R.sensorReportRQIAverage,
    R.sensorReportRQILowMedHigh,
    R.sensorReportGyroscopeHeadingGradeCS,
    R.sensorReportIntervalFeet,
    R.sensorReportNormalize,
    R.sensorReportUnchkUseMileDistanceChkUseMPRef,
    R.sensorReportStartEndDistanceColumnsCheckBox,
    R.sensorReportDistanceColumnsMilesOrKilometresCheck,
    R.sensorReportSetColumnSetCheckBox1990,
    R.sensorReportIncludeGPSLatLon,
    R.sensorReportStateplaneCoordinateColumnsCheckBox1993,
    R.sensorReportAveragespeedColumnAvgSpCheckBox1968,
    R.sensorReportStopsColumnStopsCheckBox1969,
    R.sensorReportMacrotextureColumnMacroTextureCheckBox1992,
    R.sensorReportMacrotextureMinimumColumnMinCheckBox,
    R.sensorReportMacrotextureMaximumColumnMaxCheckBox,
};

// Two bounds share a row, the even index being "from" and the odd one "to": i = 7 gives row 3,
// column 1, the upper bound of Rut Low. An index outside 0..29 is pulled to the nearer end, so 40
// reaches the last bound of RQI High.
double& ReportSeverityBand(int i) {
  i = std::clamp(i, 0, 29);
  return ReportOptions.severityLevels[size_t(i / 2)][size_t(i % 2)];
}

// Metric flags and statistics add nothing to the number, and a flag counts just when it is exactly
// 1.
int CountSensorReportVariables() {
  const auto& s = SensorReportSelection;
  int n = 0;
  for (int32_t v : {s.iriLwp, s.iriRwp, s.hri, s.rutLwp, s.rutRwp, s.rutCen, s.texLwp, s.texRwp, s.texCen,
                    s.faulting, s.rqiLwp, s.rqiRwp, s.gyroscope, s.macrotexture})
    if (v == 1) ++n;
  return n;
}

int32_t SensorReportsCancelled = 0;

namespace {

constexpr int kIntervalEdit = 1561;
// Thirty consecutive ids, 2004 to 2033, start here; the offset is the index ReportSeverityBand
// takes, so neither numbering can change alone.
constexpr int kFirstBandEdit = 2004;

// The flag is a reference, so even a const Check in a temporary list writes to the stored option.
struct Check {
  int id;
  int32_t& flag;
  const char* caption;
};

// Every check box of the dialog with the flag it shows.
std::vector<Check> ShownChecks() {
  // A box of the template whose id is missing here would get an empty caption and be neither
  // filled nor read. The order of the entries does not matter.
  const auto& s = SensorReportSelection;
  return {
      {1523, s.iriLwp, "IRI LWP"},         {1526, s.iriLwpMetric, "Metric (m/k)"},
      {1524, s.iriRwp, "IRI RWP"},         {1527, s.iriRwpMetric, "Metric (m/k)"},
      {1525, s.hri, "HRI"},                {1528, s.hriMetric, "Metric (m/k)"},
      {1529, s.rutLwp, "Rut LWP"},         {1532, s.rutLwpMetric, "Metric (mm)"},
      {1530, s.rutRwp, "Rut RWP"},         {1533, s.rutRwpMetric, "Metric (mm)"},
      {1531, s.rutCen, "Rut CEN"},         {1534, s.rutCenMetric, "Metric (mm)"},
      {1655, s.texLwp, "Texture LWP"},     {1656, s.texLwpMetric, "Metric (mm)"},
      {1657, s.texRwp, "Texture RWP"},     {1658, s.texRwpMetric, "Metric (mm)"},
      {1659, s.texCen, "Texture CEN"},     {1660, s.texCenMetric, "Metric (mm)"},
      {1661, s.faulting, "Faulting"},      {1662, s.faultingMetric, "Metric (mm)"},
      {1997, s.rqiLwp, "RQI LWP"},         {1998, s.rqiRwp, "RQI RWP"},
      {1970, s.iriMin, "IRI Min Value"},   {1971, s.iriMax, "IRI Max Value"},
      {1972, s.iriStd, "IRI STD"},         {1973, s.iriAverage, "IRI Average"},
      {1974, s.iriPercent, "IRI %Low/Med/High"},
      {1975, s.rutMin, "Rut Min Value"},   {1976, s.rutMax, "Rut Max Value"},
      {1977, s.rutStd, "Rut STD"},         {1978, s.rutAverage, "Rut Average"},
      {1979, s.rutPercent, "Rut %Low/Med/High"},
      {1980, s.texMin, "Tex Min Value"},   {1981, s.texMax, "Tex Max Value"},
      {1982, s.texStd, "Tex STD"},         {1983, s.texAverage, "Tex Average"},
      {1984, s.texPercent, "Tex %Low/Med/High"},
      {1985, s.fauMin, "Fau Min Value"},   {1986, s.fauMax, "Fau Max Value"},
      {1987, s.fauStd, "Fau STD"},         {1988, s.fauPercent, "Fau %Low/Med/High"},
      {1999, s.rqiMin, "RQI Min Value"},   {2000, s.rqiMax, "RQI Max Value"},
      {2001, s.rqiStd, "RQI STD"},         {2002, s.rqiAverage, "RQI Average"},
      {2003, s.rqiPercent, "RQI %Low/Med/High"},
      {1989, s.gyroscope, "Gyroscope Heading/Grade/CS"},
      {1893, s.normalize, "Normalize"},
      {1894, s.referencePosts, "Unchk=Use Mile Distance/Chk=Use MP Ref."},
      {1967, s.gps, "Include GPS Lat/Lon"},
  };
}

// The columns a batch configuration may turn on that the dialog does not
// show; confirming the dialog turns them off.
std::vector<int32_t*> HiddenFlags() {
  const auto& s = SensorReportSelection;
  return {&s.distancePosts, &s.distanceInFeet, &s.images,       &s.statePlane,     &s.averageSpeed,
          &s.stops,         &s.macrotexture,   &s.macrotextureMin, &s.macrotextureMax};
}

// Three rows per variable, in the row order of severityLevels; the template derives variable and
// level by dividing the index by 3.
constexpr const char* kBandRows[15] = {
    "IRI Low (i/m)", "IRI Med (i/m)", "IRI High (i/m)", "Rut Low (i)", "Rut Med (i)",  "Rut High (i)",
    "Tex Low (i)",   "Tex Med (i)",   "Tex High (i)",   "Fau Low (i)", "Fau Med (i)",  "Fau High (i)",
    "RQI Low ",      "RQI Med",       "RQI High"};

// Stores what the controls hold.
void ReadControls(Dialog& dlg) {
  for (const Check& c : ShownChecks()) c.flag = dlg.IsChecked(c.id) ? 1 : 0;
  // This has to come before the milepoint fallback below, which may set distancePosts, one of the
  // hidden flags, back to 1.
  for (int32_t* f : HiddenFlags()) *f = 0;
  auto& s = SensorReportSelection;
  s.intervalFeet = ParseDouble(dlg.GetText(kIntervalEdit, 9));
  // A shorter interval is raised, so 10 feet is stored as 15.
  if (s.intervalFeet < 15.0) s.intervalFeet = 15.0;
  // Exactly one milepoint pair is thus chosen after the dialog: the reference posts when their box
  // is checked, otherwise the distance posts.
  if (s.referencePosts == 0 && s.distancePosts == 0) s.distancePosts = 1;
  for (int i = 0; i < 30; ++i) ReportSeverityBand(i) = ParseDouble(dlg.GetText(kFirstBandEdit + i, 7));
}

}  // namespace

const DialogTemplate& SensorReportsTemplate() {
  // Built once, on the first call, and kept from then on, so the returned reference stays valid.
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SENSOR_REPORTS", "Print Sensor Report", 646, 236, {}};
    const std::vector<Check> checks = ShownChecks();
    auto caption = [&](int id) {
      for (const Check& c : checks)
        if (c.id == id) return std::string(c.caption);
      return std::string();
    };
    auto box = [&](int id, int x, int y, int w) { d.controls.push_back({Ctl::CheckBox, id, caption(id), x, y, w, 10}); };

    // The channels with their units on the left.
    d.controls.push_back({Ctl::GroupBox, -1, "Channels", 4, 2, 152, 164});
    // Each entry pairs a channel's box with its metric box; 0 means there is none, as for the two
    // RQI channels. Rows lie 12 units apart, so RQI LWP, row 10, sits at y = 134.
    const int channels[12][2] = {{1523, 1526}, {1524, 1527}, {1525, 1528}, {1529, 1532}, {1530, 1533}, {1531, 1534},
                                 {1655, 1656}, {1657, 1658}, {1659, 1660}, {1661, 1662}, {1997, 0},    {1998, 0}};
    for (int r = 0; r < 12; ++r) {
      box(channels[r][0], 10, 14 + r * 12, 64);
      if (channels[r][1] != 0) box(channels[r][1], 78, 14 + r * 12, 74);
    }
    box(1989, 8, 172, 150);
    box(1893, 8, 186, 150);
    box(1967, 8, 200, 150);

    // The statistics, one column per variable.
    d.controls.push_back({Ctl::GroupBox, -1, "Statistics", 162, 2, 480, 78});
    // Each inner row is drawn as a column. The 0 leaves the place of faulting's average blank, so
    // that the percent boxes still line up.
    const int stats[5][5] = {{1970, 1971, 1972, 1973, 1974},
                             {1975, 1976, 1977, 1978, 1979},
                             {1980, 1981, 1982, 1983, 1984},
                             {1985, 1986, 1987, 0, 1988},
                             {1999, 2000, 2001, 2002, 2003}};
    for (int v = 0; v < 5; ++v)
      for (int k = 0; k < 5; ++k)
        if (stats[v][k] != 0) box(stats[v][k], 166 + v * 94, 14 + k * 12, 92);

    // The bands: a row per variable, Low, Medium and High side by side,
    // each from and to.
    d.controls.push_back({Ctl::GroupBox, -1, "Severity Levels", 162, 84, 480, 88});
    // For row 7, v = 2 and level = 1 make it Tex Med at x = 324, y = 126, with the edits 2018 and
    // 2019 for bounds 14 and 15.
    for (int r = 0; r < 15; ++r) {
      const int v = r / 3, level = r % 3;
      const int x = 166 + level * 158, y = 98 + v * 14;
      d.controls.push_back({Ctl::Static, -1, kBandRows[r], x, y + 2, 58, 9});
      d.controls.push_back({Ctl::Edit, kFirstBandEdit + r * 2, "", x + 60, y, 42, 12});
      d.controls.push_back({Ctl::Edit, kFirstBandEdit + r * 2 + 1, "", x + 104, y, 42, 12});
    }

    box(1894, 166, 178, 220);
    d.controls.push_back({Ctl::Static, -1, "Report Interval (feet)", 166, 196, 90, 9});
    d.controls.push_back({Ctl::Edit, kIntervalEdit, "", 258, 194, 60, 12});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 526, 216, 54, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 586, 216, 54, 14});
    return d;
  }();
  return t;
}

bool SensorReportsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // A stored value other than 1 shows as unchecked and is then stored back as 0.
      for (const Check& c : ShownChecks()) dlg.SetCheck(c.id, c.flag == 1);
      dlg.SetText(kIntervalEdit, Format("%lf", SensorReportSelection.intervalFeet));
      for (int i = 0; i < 30; ++i) {
        // Six bounds belong to each variable, so 0 to 5 are IRI and 24 to 29 RQI. The text shown
        // is what gets read back: a rut bound of 0.256 appears as 0.26 and is stored as 0.26.
        const int variable = i / 6;
        const bool whole = variable == 0 || variable == 4;  // IRI and RQI
        dlg.SetText(kFirstBandEdit + i, Format(whole ? "%.0lf" : "%.2lf", ReportSeverityBand(i)));
      }
      SensorReportsCancelled = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id != 1 && id != 2) return false;
      ReadControls(dlg);
      if (id == 2) SensorReportsCancelled = 1;
      dlg.End(id);
      return true;
    default:
      return false;
  }
}

// The result of RunModalDialog is not used: the answer is the flag that Init clears and Cancel
// raises, so 1 tells the caller to stop.
int32_t RunSensorReportsDialog(WindowHandle owner) {
  RunModalDialog(owner, SensorReportsTemplate(), SensorReportsDlgProc);
  return SensorReportsCancelled;
}

// --- The print configuration.

int SaveSensorPrintConfig(const std::string& path) {
  // The widths are stored as characters: each plus 48.
  return WritePrintConfigText(path, std::string(kSensorPrintConfigKeyword) + " " + PrintLayoutText(48)) ? 0 : 1;
}

// The offset 48 must be the one SaveSensorPrintConfig adds, or the widths would come back shifted:
// a width of 12 is written as character code 60. Both paths return 0, so the result does not tell
// the caller whether the file was applied.
int LoadSensorPrintConfig(const std::string& path) {
  std::vector<std::string> tokens;
  std::vector<int32_t> lines;
  if (!ReadPrintConfigTokens(path, kSensorPrintConfigKeyword, tokens, lines)) return 0;
  std::vector<PrintConfigValueReader> values;
  AddPrintLayoutReaders(values, 48);
  ApplyPrintConfigValues(values, tokens, path, lines);
  return 0;
}

}  // namespace kv
