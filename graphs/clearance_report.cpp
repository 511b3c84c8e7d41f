/*
 * Finds the stretches of a range of road records where the measured clearance is low enough for
 * long enough, and puts them out in two ways: as a delimited report, or as a list whose rows open
 * the images. Both commands set the shared record range, ask for the limits and run the same scan,
 * handing it a function that formats one line. The list goes through a temporary file of fields
 * split by '_', which the dialog parses when it opens, so the writer and the parser must agree on
 * field order.
 */
#include "graphs/clearance_report.h"

#include "graphs/clearance_dropoff.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_export.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kv {

// These are references into GraphOptions, so storing a value in them changes the setting itself.
// Both are in feet, whatever units the dialog shows.
double& MaxVerticalDistance = GraphOptions.verticalClearanceReportFirstDistanceFeet;
double& MinFeatureLength = GraphOptions.verticalClearanceReportSecondDistanceFeet;
int32_t VerticalRangeFrom = 0;
int32_t VerticalRangeTo = 0;
int32_t VerticalFeaturesListOpen = 0;

namespace {

constexpr double kMetresPerFoot = 0.304801;
constexpr int32_t kVerticalMessage = 1;  // LaserRunMessagesShown's bit of the clearance laser

Dialog* g_list = nullptr;
// The set and start image of each list line after the heading.
std::vector<std::pair<int32_t, int32_t>> g_listTargets;

// The list file is made beside this name under one of its own (ScratchFile)
// for as long as the list command builds and shows it.
std::string ListFileName() { return WithTrailingSeparator(DataPath) + "Vertical_Clearances_List.tmp"; }
// The list file the dialog reads when it opens.
std::string g_listFile;

// The features of one record; false when the whole scan must end.
bool ScanRecord(int32_t r, const std::function<void(const VerticalFeature&)>& found) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  const double step = double(rec.DmiCalibration) / 12.0;
  const LaserIndexEntry first = FindVerticalIndexEntry(rec.StartImage);
  const LaserIndexEntry last = FindVerticalIndexEntry(rec.EndImage);
  VerticalFeature f;
  f.record = r;
  // counter counts the samples from the record's start image, clear or not, so offsets are
  // measured from there. runSamples counts those of the open run. Neither is reset between files,
  // so a run may span two.
  int64_t runSamples = 0, counter = 0;
  double minimum = 9999999.0;
  LaserRawReader reader(kVerticalRecordBytes);
  for (int32_t file = first.file; file <= last.file; ++file) {
    const std::string path = LaserRawPath(CurrentSet, "verl", file);
    if (!reader.Open(path)) {
      if (!(LaserRunMessagesShown & kVerticalMessage)) {
        LaserRunMessagesShown |= kVerticalMessage;
        ShowMessage(MainWindowHandle, Format("ERROR. Cant find vertical data raw file %s ", path.c_str()), "");
      }
      return false;
    }
    if (file == first.file && !reader.Seek(first.position * int64_t(kVerticalRecordBytes))) {
      ShowMessage(MainWindowHandle, Format("ERROR. Cant seek vertical data in raw file %s ", path.c_str()), "");
      return false;
    }
    while (const uint8_t* p = reader.Next()) {
      const int32_t image = le::GetI32(p, 0);
      if (image < rec.StartImage) continue;
      if (image > rec.EndImage) break;
      const double h = ClearanceFeet(le::GetI32(p, 4));
      if (h >= kClearFeet) {
        // A clear sample closes the run and gives its endImage. With 6-inch samples of 30, 14.2,
        // 13.9 and 30 ft, the run has 2 samples and a length of 1.0 ft, and its minimum is at
        // counter 2, so the offset is 1.0 ft. It is reported when 13.9 is below
        // MaxVerticalDistance and 1.0 reaches MinFeatureLength.
        if (runSamples > 0 && minimum < kClearFeet) {
          f.minimum = minimum;
          f.length = double(runSamples) * step;
          f.endImage = image;
          if (minimum < MaxVerticalDistance && f.length >= MinFeatureLength) found(f);
        }
        runSamples = 0;
        minimum = 9999999.0;
      } else {
        if (runSamples == 0) f.startImage = image;
        ++runSamples;
        if (h < minimum) {
          minimum = h;
          f.offset = double(counter) * step;
        }
      }
      ++counter;
    }
  }
  // A run still open at the End-Image is not reported.
  return true;
}

// Makes the road name one unbroken word. strnlen copes with a name that fills its field without a
// terminating zero, and blanks and control characters become '-': "US 61" turns into "US-61", and
// an empty name into "NA".
std::string CleanRoad(const RoadSectionRecord& rec) {
  std::string road(rec.Road.data(), strnlen(rec.Road.data(), rec.Road.size()));
  if (road.empty()) return "NA";
  for (char& c : road)
    if (static_cast<unsigned char>(c) < '!') c = '-';
  return road;
}

// Gives the field's text exactly its column's width: for a width of 6, "42" gets four leading
// blanks and "1234567" is cut to "123456". FormatRecordField leaves the text in FieldText, so it
// must be read before another field is formatted.
std::string FitField(int field, int32_t record) {
  FormatRecordField(field, record);
  const size_t w = field >= 0 && field < kFieldCount ? ColumnWidths[size_t(field)] : 0;
  if (FieldText.size() >= w) return FieldText.substr(0, w);
  return std::string(w - FieldText.size(), ' ') + FieldText;
}

// Keeps empty pieces, so field positions hold: "a__b" split on '_' gives three pieces, and text
// that ends in the separator gives an empty last one.
std::vector<std::string> SplitOn(const std::string& text, char c) {
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == c) out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

}  // namespace

// Passes the features of the records in the range to found, after clipping the range to the table.
// It returns false only when a raw file could not be opened or positioned; a record whose set is
// below 1 or fails to load is passed over. The set selected last is not switched back.
bool ScanVerticalFeatures(int32_t from, int32_t to, const char* progress,
                          const std::function<void(const VerticalFeature&)>& found) {
  const int32_t last = std::min(to, RoadSectionCount - 1);
  for (int32_t r = std::max(from, 0); r <= last; ++r) {
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    if (set < 1) continue;
    if (set != CurrentSet) {
      // QuietSetLoad is saved and restored around the load, so a caller that already had it on
      // finds it unchanged.
      const int32_t quiet = QuietSetLoad;
      QuietSetLoad = 1;
      const int failed = SelectSet(set, 1);
      QuietSetLoad = quiet;
      if (failed != 0) continue;
    }
    ShowProgress(Format(progress, int(r + 1)));
    // A set without clearance data has no features.
    if (VerticalIndexTable.Count() == 0) continue;
    if (!ScanRecord(r, found)) return false;
  }
  return true;
}

// Looks up the milepoint of the feature's lowest point. The distance goes in as miles, so 2640 ft
// is passed as 0.5. The FDiPost pair is preferred over the FRfPost pair, and a pair whose ends
// differ by 0.001 or less counts as absent. When both do, milepoint is left untouched and the
// result is false.
bool FeatureMilepoint(const VerticalFeature& f, double& milepoint) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(f.record)];
  ComputeMilepointAtDistance(f.offset / 5280.0, f.record, 0);
  if (std::fabs(double(rec.FDiPost) - double(rec.TDiPost)) > 0.001) {
    milepoint = SetLookupResults.Milepoint2;
    return true;
  }
  if (std::fabs(double(rec.FRfPost) - double(rec.TRfPost)) > 0.001) {
    milepoint = SetLookupResults.Milepoint1;
    return true;
  }
  return false;
}

// Collects the items first and joins them afterwards, so the delimiter stands between items and,
// if chosen, before the first and after the last. The line end is an option too: with returnChr
// and newlineChr both off, features follow each other on one line.
std::string VerticalReportLine(const VerticalFeature& f, int64_t lineNumber) {
  const std::string delimiter(1, char(FieldExportOptions.delimiter));
  std::vector<std::string> items;
  if (FieldExportOptions.includeLineNum == 1) items.push_back(Format("%5ld", long(lineNumber)));
  for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i)
    items.push_back(FitField(MarkedFieldList[size_t(i)], f.record));
  double mp = 0.0;
  items.push_back(FeatureMilepoint(f, mp) ? Format("%8.3lf", mp) : Format("%8.8s", "NA"));
  items.push_back(Format("%7.0lf", f.offset));
  items.push_back(Format("%7.1lf", f.length));
  items.push_back(Format("%6.1lf", f.minimum));
  std::string line;
  if (FieldExportOptions.leading == 1) line += delimiter;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += delimiter;
    line += items[i];
  }
  if (FieldExportOptions.trailing == 1) line += delimiter;
  if (FieldExportOptions.returnChr == 1) line += '\r';
  if (FieldExportOptions.newlineChr == 1) line += '\n';
  return line;
}

// Writes the twelve fields that VerticalFeaturesListRow reads back by position, for example
// 1_13.9_12.5_3_1200_1210_840_NA_5_12_N_US-61. A new field must go in at the same place in both.
// The road name stays last because it may hold '_' itself.
std::string VerticalFeaturesListLine(const VerticalFeature& f, int64_t number) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(f.record)];
  std::string line = Format("%ld_%.1lf_%.1lf_%d_%ld_%ld_%.0lf_", long(number), f.minimum, f.length, int(rec.Set),
                            long(f.startImage), long(f.endImage), f.offset);
  double mp = 0.0;
  line += FeatureMilepoint(f, mp) ? Format("%.3lf_", mp) : Format("%s_", "NA");
  const char dir = ToUpperAscii(rec.DD);
  line += Format("%d_%d_%c_", int(rec.Di), int(rec.Co), static_cast<unsigned char>(dir) < '!' ? '-' : dir);
  line += CleanRoad(rec);
  line += '\n';
  return line;
}

std::string VerticalFeaturesListHeading() {
  std::string out;
  for (const char* t : {"Numb", "MinVerClr(ft)", "Len(ft)", "   Set      ", "       Start       ", "     End   ",
                        "Offset(ft)", "    MP", "Di", "Co", "Dir", " Road Name"}) {
    out += t;
    out += ' ';
  }
  return out;
}

// Turns a line of the list file into a display row and gives back the set and start image to jump
// to. A line with fewer than 12 fields, such as the empty piece after the last newline, returns
// false with the outputs untouched.
bool VerticalFeaturesListRow(const std::string& fileLine, std::string& row, int32_t& set, int32_t& startImage) {
  std::string line = fileLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::vector<std::string> f = SplitOn(line, '_');
  if (f.size() < 12) return false;
  set = ParseInt32(f[3]);
  startImage = ParseInt32(f[4]);
  row = Format("%10ld ", long(ParseInt32(f[0])));
  row += Format("%10.1lf ", ParseDouble(f[1]));
  row += Format("%10.1lf ", ParseDouble(f[2]));
  row += Format("    %3d ", int(set));
  // FormatTimeCode leaves its result in TimeCodeText, so the text is appended before the next call
  // replaces it.
  FormatTimeCode(startImage);
  row += Format(" %12.12s ", TimeCodeText.c_str());
  FormatTimeCode(ParseInt32(f[5]));
  row += Format(" %12.12s ", TimeCodeText.c_str());
  row += Format("%10.1lf ", ParseDouble(f[6]));
  row += !f[7].empty() && f[7][0] == 'N' ? Format("%8.8s ", f[7].c_str()) : Format("%8.3lf ", ParseDouble(f[7]));
  row += Format("%2d ", int(ParseInt32(f[8])));
  row += Format("%2d ", int(ParseInt32(f[9])));
  row += Format("%3.3s ", f[10].c_str());
  // The road name, its blanks back (a name may itself hold "_").
  std::string road = f[11];
  for (size_t i = 12; i < f.size(); ++i) road += "_" + f[i];
  std::replace(road.begin(), road.end(), '-', ' ');
  row += Format("  %s", road.c_str());
  return true;
}

// --- The options dialog.

const DialogTemplate& VerticalRepOptionsTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.name = "ID_VERTICAL_REP_OPTIONS";
    d.caption = "Vertical Clearance Options";
    d.width = 186;
    d.height = 70;
    d.controls.push_back({Ctl::Static, -1, "Max. vertical clearance", 7, 9, 90, 9});
    d.controls.push_back({Ctl::Edit, 2594, "", 100, 7, 50, 12});
    d.controls.push_back({Ctl::Static, 2595, "ft", 154, 9, 20, 9});
    d.controls.push_back({Ctl::Static, -1, "Min. feature length", 7, 27, 90, 9});
    d.controls.push_back({Ctl::Edit, 2596, "", 100, 25, 50, 12});
    d.controls.push_back({Ctl::Static, 2597, "ft", 154, 27, 20, 9});
    d.controls.push_back({Ctl::DefaultButton, kIdOk, "OK", 36, 48, 50, 14});
    d.controls.push_back({Ctl::Button, kIdCancel, "Cancel", 100, 48, 50, 14});
    return d;
  }();
  return t;
}

bool VerticalRepOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  const bool metric = MetricUnits == 1;
  // The limits are kept in feet, and the boxes show metres when MetricUnits is 1. The factor
  // multiplies on the way out and divides on the way in: 4.3 typed as metres becomes 14.1 ft.
  const double factor = metric ? kMetresPerFoot : 1.0;
  if (msg == DlgMsg::Init) {
    dlg.SetText(2594, Format("%.1lf", MaxVerticalDistance * factor));
    dlg.SetText(2596, Format("%.1lf", MinFeatureLength * factor));
    dlg.SetText(2595, metric ? "mt" : "ft");
    dlg.SetText(2597, metric ? "mt" : "ft");
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    const double distance = ParseDouble(dlg.GetText(2594, 24)) / factor;
    // Accepts values strictly between 5 and 30 ft; written as a negated range, the test also
    // refuses a value that is not a number. A refusal ends the dialog as cancelled, so the whole
    // command stops.
    if (!(distance > 5.0 && distance < 30.0)) {
      ShowMessage(MainWindowHandle, Format("ERROR. Invalid Max Vertical Distance %.1lf", distance), "");
      dlg.End(kIdCancel);
      return true;
    }
    const double length = ParseDouble(dlg.GetText(2596, 24)) / factor;
    if (length < 0.0 || length >= 6000.0) {
      ShowMessage(MainWindowHandle, Format("ERROR. Invalid Min eature Length %.1lf", length), "");
      dlg.End(kIdCancel);
      return true;
    }
    MaxVerticalDistance = distance;
    MinFeatureLength = length;
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

// --- The range and line layout.

const DialogTemplate& ImpExpFieldsVeTemplate() {
  static const DialogTemplate t{
      "ID_IMP_EXP_FIELDS_VE", "Enter Parameters", 163, 120,
      {
          {Ctl::Static, -1, "From this record", 6, 8, 60, 10},
          {Ctl::Edit, 2599, "", 68, 6, 34, 12},
          {Ctl::Static, -1, "To this record", 6, 24, 60, 10},
          {Ctl::Edit, 2600, "", 68, 22, 34, 12},
          {Ctl::Static, -1, "Delimiter", 6, 40, 60, 10},
          {Ctl::Edit, 2601, "", 68, 38, 16, 12},
          {Ctl::CheckBox, 2602, "Leading", 6, 54, 100, 10},
          {Ctl::CheckBox, 2603, "Trailing", 6, 65, 100, 10},
          {Ctl::CheckBox, 2604, "Return Chr", 6, 76, 100, 10},
          {Ctl::CheckBox, 2605, "Newline Chr", 6, 87, 100, 10},
          {Ctl::CheckBox, 2606, "Include Line Num.", 6, 98, 100, 10},
          {Ctl::Static, -1, "Fields marked", 107, 6, 55, 8},
          {Ctl::Static, -1, "to be written:", 107, 14, 55, 8},
          {Ctl::ListBox, 2598, "", 107, 24, 54, 48},
          {Ctl::DefaultButton, 1, "OK", 109, 80, 50, 14},
          {Ctl::Button, 2, "Cancel", 109, 98, 50, 14},
      }};
  return t;
}

namespace {

// Ties a check box to its option by reference. Init and OK both walk the table of these, so a box
// added there is loaded and saved together.
struct LayoutBox {
  int id;
  int32_t& flag;
};
std::vector<LayoutBox> LayoutBoxes() {
  return {{2602, FieldExportOptions.leading},
          {2603, FieldExportOptions.trailing},
          {2604, FieldExportOptions.returnChr},
          {2605, FieldExportOptions.newlineChr},
          {2606, FieldExportOptions.includeLineNum}};
}

// Turns a record number counted from 1 into a table index and clamps it: with 200 records, "0"
// gives 0 and "500" gives 199. With an empty table the result is 0.
int32_t RecordFromText(const std::string& text) {
  return std::clamp(ParseInt32(text) - 1, 0, std::max(RoadSectionCount - 1, 0));
}

}  // namespace

bool ImpExpFieldsVeDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Init) {
    for (int i = 0; i < MarkedFieldCount && i < int(MarkedFieldList.size()); ++i) {
      const int f = MarkedFieldList[size_t(i)];
      dlg.ListAdd(2598, f >= 0 && f < kFieldCount ? FieldCaptions[size_t(f)] : std::string());
    }
    dlg.SetText(2599, Format("%d", VerticalRangeFrom + 1));
    dlg.SetText(2600, Format("%d", VerticalRangeTo + 1));
    dlg.SetText(2601, std::string(1, char(FieldExportOptions.delimiter)));
    for (const LayoutBox& b : LayoutBoxes()) dlg.SetCheck(b.id, b.flag == 1);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdOk) {
    VerticalRangeFrom = RecordFromText(dlg.GetText(2599, 6));
    VerticalRangeTo = RecordFromText(dlg.GetText(2600, 6));
    if (VerticalRangeTo < VerticalRangeFrom) std::swap(VerticalRangeFrom, VerticalRangeTo);
    const std::string d = dlg.GetText(2601, 5);
    // The first character typed becomes the delimiter; an empty box leaves the old one.
    for (char c : d)
      if (static_cast<unsigned char>(c) > 0) {
        FieldExportOptions.delimiter = int32_t(static_cast<unsigned char>(c));
        break;
      }
    for (const LayoutBox& b : LayoutBoxes()) b.flag = dlg.IsChecked(b.id) ? 1 : 0;
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  return false;
}

// --- The report.

namespace {

// Writes one line per feature of the range (line(feature, number from 1));
// what was found before a scan that ended early stays in the file. 0, or 1
// when the file cannot be written (cantOpen names shown).
int WriteFeatureLines(const std::string& path, const std::string& shown, const char* cantOpen, const char* progress,
                      std::string (*line)(const VerticalFeature&, int64_t)) {
  SafeFileWriter out(path);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format(cantOpen, shown.c_str()), "");
    return 1;
  }
  // Noted before the scan, because showing progress may open the status window; one that was
  // already open stays open afterwards.
  const bool statusWasOpen = StatusWindowOpen == 1;
  int64_t number = 0;
  ScanVerticalFeatures(VerticalRangeFrom, VerticalRangeTo, progress,
                       [&](const VerticalFeature& f) { out.Write(line(f, ++number)); });
  const bool written = out.Commit();
  if (!statusWasOpen) CloseProgress();
  if (!written) {
    ShowMessage(MainWindowHandle, Format(cantOpen, shown.c_str()), "");
    return 1;
  }
  return 0;
}

}  // namespace

int WriteVerticalClearanceReport() {
  // The range starts as the current selection and must be set before the second dialog, which
  // shows it and may change it.
  VerticalRangeFrom = CurrentRecord;
  VerticalRangeTo = SelectionEndRecord;
  if (RunModalDialog(MainWindowHandle, VerticalRepOptionsTemplate(), VerticalRepOptionsDlgProc) != kIdOk) return 1;
  if (RunModalDialog(MainWindowHandle, ImpExpFieldsVeTemplate(), ImpExpFieldsVeDlgProc) != kIdOk) return 1;
  if (VerticalRangeFrom > VerticalRangeTo || VerticalRangeFrom < 0) {
    ShowMessage(MainWindowHandle, "Invalid number of records", "");
    return 1;
  }
  return WriteFeatureLines(VerticalClearanceReportPath, VerticalClearanceReportPath, "ERROR. Cant open %s ",
                           "Creating Vertical Data Report Rec=%d", VerticalReportLine);
}

// --- The features list.

int BuildVerticalFeaturesList(const std::string& path) {
  // The message names the folder, not the file. Without a slash, npos + 1 wraps to 0 and the
  // folder text is empty.
  const size_t slash = path.rfind('/');
  return WriteFeatureLines(path, path.substr(0, slash + 1), "ERROR. Cant open temp file in %s ",
                           "Creating Vertical Data List Rec=%d", VerticalFeaturesListLine);
}

const DialogTemplate& VerticalFeaturesListTemplate() {
  static const DialogTemplate t{"VERTICAL_FEATURES_LIST",
                                "Vertical Clearance Features",
                                420,
                                160,
                                {
                                    {Ctl::ListBox, 2607, "", 4, 4, 412, 152},
                                }};
  return t;
}

bool VerticalFeaturesListDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    const SavedRect& r = GraphOptions.verticalFeaturesListDialogRect;
    dlg.Move(r.x, r.y);
    // g_listTargets is filled in step with the rows: a line that fails to parse adds neither, so
    // row k belongs to target k - 1, row 0 being the heading.
    g_listTargets.clear();
    std::string text;
    if (g_listFile.empty() || !ReadWholeFile(g_listFile, text)) {
      ShowMessage(MainWindowHandle, "Nothing to display ", "");
      return true;
    }
    dlg.ListAdd(2607, VerticalFeaturesListHeading());
    for (const std::string& line : SplitOn(text, '\n')) {
      std::string row;
      int32_t set = 0, image = 0;
      if (!VerticalFeaturesListRow(line, row, set, image)) continue;
      dlg.ListAdd(2607, row);
      g_listTargets.emplace_back(set, image);
    }
    dlg.ListSelect(2607, 0);
    return true;
  }
  if (msg == DlgMsg::Close) {
    const Rect w = dlg.WindowRect();
    GraphOptions.verticalFeaturesListDialogRect = {w.width, w.height, w.left, w.top};
    // The pointer and the open flag are cleared before the dialog is destroyed, so
    // VerticalFeaturesListDialog does not hand out a destroyed dialog.
    if (g_list == &dlg) g_list = nullptr;
    VerticalFeaturesListOpen = 0;
    DestroyDialog(&dlg);
    return true;
  }
  if (msg != DlgMsg::Command) return false;
  if (id == kIdCancel) return true;  // the list stays open
  if (id == 2607 && code == kNotifySelChange) {
    const int k = dlg.ListSelection(2607);
    // Selecting row 3 uses target 2; selecting the heading does nothing. The image asked for is 50
    // below the feature's start image.
    if (k >= 1 && size_t(k) <= g_listTargets.size()) {
      const auto [set, image] = g_listTargets[size_t(k - 1)];
      DisplayImagesAtImage(image - 50, -1, set, 1);
    }
    return true;
  }
  return false;
}

Dialog* VerticalFeaturesListDialog() { return g_list; }

int OpenVerticalFeaturesList() {
  VerticalRangeFrom = CurrentRecord;
  VerticalRangeTo = SelectionEndRecord;
  if (RunModalDialog(MainWindowHandle, VerticalRepOptionsTemplate(), VerticalRepOptionsDlgProc) != kIdOk) return 1;
  // The list is written and read back within this command, in a file of
  // this run's own: two runs on one data folder never show each other's.
  const ScratchFile list(ListFileName());
  // When the scratch file or the list cannot be made, g_listFile stays empty, and a newly opened
  // dialog says there is nothing to display.
  if (!list.ok()) {
    ShowMessage(MainWindowHandle, ScratchFailureText(ListFileName()), "");
  } else if (BuildVerticalFeaturesList(list.path()) == 0) {
    g_listFile = list.path();
  }
  if (VerticalFeaturesListOpen == 0) {
    g_list = CreateModelessDialog(MainWindowHandle, VerticalFeaturesListTemplate(), VerticalFeaturesListDlgProc);
    VerticalFeaturesListOpen = g_list ? 1 : 0;
  }
  // The path is dropped because the scratch file lasts only as long as this function.
  g_listFile.clear();
  return 0;
}

// Closes the list from code and keeps its place for the next opening, as the dialog's own close
// does. The pointer is copied first because g_list is cleared before the dialog is destroyed. With
// no list open it does nothing.
int CloseVerticalFeaturesList() {
  if (!g_list) return 0;
  Dialog* d = g_list;
  const Rect w = d->WindowRect();
  GraphOptions.verticalFeaturesListDialogRect = {w.width, w.height, w.left, w.top};
  g_list = nullptr;
  VerticalFeaturesListOpen = 0;
  DestroyDialog(d);
  return 0;
}

}  // namespace kv
