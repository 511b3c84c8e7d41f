/*
 * Runs the corrections and checks ticked in the analysis dialog over the road section records, and
 * holds a second dialog that edits the marked fields of one record. The analysis dialog only
 * stores choices; DbAnalysisCommand then calls the steps in a fixed order. The steps change
 * RoadSectionTable in place, so a later one sees the work of an earlier one. Those that look up
 * images by distance first make the record's set current and then read the answer from
 * SetLookupResults.
 */
#include "roaddb/db_analysis.h"

#include "shell/hooks.h"
#include "shell/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/field_text.h"
#include "roaddb/fields.h"
#include "roaddb/post_lengths.h"
#include "roaddb/record.h"
#include "roaddb/database_sets.h"
#include "roaddb/sec_file.h"
#include "platform/files.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "roaddb/set_tables.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kv {

DbAnalysisChoiceValues DbAnalysisChoices;
int (*DistressDensityReport)() = nullptr;
int (*SensorLimitsReport)() = nullptr;
int32_t DbAnalysisCancelled = 0;

namespace {

void Note(std::string_view text) { ShowMessage(MainWindowHandle, text); }

// The marked range is clamped to the table at both ends: a CurrentRecord of -1 starts it at record
// 0, and an empty table makes the last index negative, so loops over it do nothing.
int32_t FirstMarked() { return std::max(CurrentRecord, 0); }
int32_t LastMarked() { return std::min(SelectionEndRecord, RoadSectionCount - 1); }

// Appends the flag digit to "Comments"; a text of 39 characters or more
// has the digit in its 40th place and ends there.
void AppendCommentFlag(RoadSectionRecord& r, char digit) {
  std::string text(TextOf(r.Comments));
  // Leaves room for the digit. On such a long text a second flag replaces the first, so a record
  // flagged 1 and then 2 ends in 2 alone.
  if (text.size() >= 39) text.resize(39);
  text.push_back(digit);
  SetTextMember(r.Comments, text);
}

// Tests each marked record against the one just before it in the table. The first marked record is
// therefore never flagged, and matching records are found only as neighbours, which is why the
// sort has to come first.
int FlagRecords(char digit, bool (*meets)(const RoadSectionRecord& before, const RoadSectionRecord& r)) {
  const int32_t first = FirstMarked(), last = LastMarked();
  if (last - first < 1) {
    Note("ERROR. Mark desired records first");
    return 1;
  }
  for (int32_t i = first + 1; i <= last; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (meets(RoadSectionTable[size_t(i) - 1], r)) AppendCommentFlag(r, digit);
  }
  return 0;
}

// Makes the set current; false when it cannot be.
bool EnsureSet(int32_t set) {
  // Set 0 never takes this shortcut, so the 0 that MatchSurveyLengthToDbLength leaves in
  // CurrentSet cannot pass for a loaded set.
  if (set == CurrentSet && set > 0) return true;
  return SelectSet(set, 1) == 0 && CurrentSet == set;
}

}  // namespace

const DialogTemplate& DbAnalysisSecTemplate() {
  static const DialogTemplate t{
      "DB_ANALYSIS_SEC", "Analysis of DB records", 260, 214,
      {
          {Ctl::CheckBox, 1687, "1. Records which images overlap. (Sort by Start Image First)", 8, 6, 244, 10},
          {Ctl::CheckBox, 1689, "2. Records with same set and image # (Sort as above)", 8, 18, 244, 10},
          {Ctl::Static, -1, "For 1. and 2. the records meeting the criteria will be", 8, 30, 244, 8},
          {Ctl::Static, -1, "flagged by adding the number in the \"Comments\" field.", 8, 38, 244, 8},
          {Ctl::CheckBox, 1688, "Minimize length difference on two marked records", 8, 50, 244, 10},
          {Ctl::CheckBox, 1938, "Make Survey Length = DB Length on marked records", 8, 62, 244, 10},
          {Ctl::CheckBox, 1939, "If D=I make Low to High MP. If D=D make High to Low MP.", 8, 74, 244, 10},
          {Ctl::CheckBox, 1940, "If D=D Switch From/To Descriptions", 8, 86, 244, 10},
          {Ctl::CheckBox, 1941, "Adjust DMI Calibration to:", 8, 98, 116, 10},
          {Ctl::Edit, 1942, "", 126, 96, 70, 12},
          {Ctl::CheckBox, 1943, "Report Distress Densities > 100%", 8, 112, 244, 10},
          {Ctl::CheckBox, 1944, "Report Sensor Results Outside Expected Limits", 8, 124, 244, 10},
          {Ctl::CheckBox, 1964, "Customized Analysis", 8, 136, 244, 10},
          {Ctl::CheckBox, 1968, "Calculate Length Based on Mile Post Data", 8, 148, 244, 10},
          {Ctl::CheckBox, 1969, "Load From/To data from \"From TO To\" single text file record.", 8, 160, 244, 10},
          {Ctl::DefaultButton, 1, "OK", 60, 190, 50, 14},
          {Ctl::Button, 2, "Cancel", 150, 190, 50, 14},
      }};
  return t;
}

bool DbAnalysisSecDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  DbAnalysisChoiceValues& c = DbAnalysisChoices;
  // A box that the template lacks reads as 0. DbAnalysisSecTemplate has no 1965 or 2773, so OK
  // there sets perSetFiles and clearAllData to 0.
  auto boxOf = [&](int box) { return dlg.HasControl(box) && dlg.IsChecked(box) ? 1 : 0; };
  switch (msg) {
    case DlgMsg::Init: {
      DbAnalysisCancelled = 0;
      dlg.SetCheck(1687, FlagOverlapChoice != 0);
      dlg.SetCheck(1688, BalanceTwoRecordsChoice != 0);
      dlg.SetCheck(1689, FlagDuplicatesChoice != 0);
      dlg.SetCheck(1938, SurveyFromLengthChoice != 0);
      dlg.SetCheck(1939, OrderPostsChoice != 0);
      dlg.SetCheck(1940, SwapDescriptionsChoice != 0);
      // Unlike the stored choices, this one starts unticked, so lengths are scaled only after a
      // fresh tick.
      dlg.SetCheck(1941, false);
      dlg.SetCheck(1943, c.densityReport != 0);
      dlg.SetCheck(1944, c.sensorLimitsReport != 0);
      dlg.SetCheck(1964, c.customAnalysis != 0);
      dlg.SetCheck(1968, c.lengthsFromPosts != 0);
      dlg.SetCheck(1969, c.descriptionsFromText != 0);
      double calibration = 0;
      if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount)
        calibration = RoadSectionTable[size_t(CurrentRecord)].DmiCalibration;
      dlg.SetText(1942, Format("%lf", calibration));
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        FlagOverlapChoice = boxOf(1687);
        BalanceTwoRecordsChoice = boxOf(1688);
        FlagDuplicatesChoice = boxOf(1689);
        SurveyFromLengthChoice = boxOf(1938);
        OrderPostsChoice = boxOf(1939);
        SwapDescriptionsChoice = boxOf(1940);
        c.adjustCalibration = boxOf(1941);
        if (c.adjustCalibration) c.newCalibration = ParseDouble(dlg.GetText(1942, 13));
        c.densityReport = boxOf(1943);
        c.sensorLimitsReport = boxOf(1944);
        c.customAnalysis = boxOf(1964);
        c.lengthsFromPosts = boxOf(1968);
        c.descriptionsFromText = boxOf(1969);
        c.perSetFiles = boxOf(1965);
        c.clearAllData = boxOf(2773);
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        DbAnalysisCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// A record that starts on the end image of the one before is contiguous, not overlapping: after 0
// to 100, a start of 90 is flagged and a start of 100 is not.
int FlagOverlappingImageRecords() {
  if (FlagOverlapChoice == 0) return 0;
  return FlagRecords('1', [](const RoadSectionRecord& b, const RoadSectionRecord& r) {
    return r.Set == b.Set && r.StartImage < b.EndImage;
  });
}

int FlagSameSetImageRecords() {
  if (FlagDuplicatesChoice == 0) return 0;
  return FlagRecords('2', [](const RoadSectionRecord& b, const RoadSectionRecord& r) {
    return r.Set == b.Set && r.StartImage == b.StartImage && r.EndImage == b.EndImage;
  });
}

// Moves the image where two contiguous records meet, so that both end up with the same difference
// between Svy and Len. With Svy 900 and 1060 and both Len 1000, the differences are -100 and 60
// and f is (100 + 60) / 2 = 80; both Svy become 980 and both differences -20. The sum of the two
// Svy, 1960, stays the same.
int FixLengthsOfTwoRecords() {
  if (BalanceTwoRecordsChoice == 0) return 0;
  const int32_t first = FirstMarked(), last = LastMarked();
  if (last - first != 1) {
    Note("ERROR. Fixing lengths must be done on two records only");
    return 1;
  }
  RoadSectionRecord& a = RoadSectionTable[size_t(first)];
  RoadSectionRecord& b = RoadSectionTable[size_t(last)];
  if (a.EndImage != b.StartImage) {
    Note("ERROR. Fixing lengths must be done on two contiguous records");
    return 1;
  }
  if (a.Set != b.Set) {
    Note("ERROR. Records have different set number.");
    return 1;
  }
  // The image lookup takes no set number, so the set of the two records has to be current before
  // it is called.
  if (!EnsureSet(a.Set)) {
    Note("ERROR. Cant load set number.");
    return 1;
  }
  const int64_t dA = int64_t(a.Svy) - a.Len, dB = int64_t(b.Svy) - b.Len;
  // Two records that are both short, or both not short, have nothing to give each other. A
  // difference of 0 counts as not short.
  if ((dA < 0) == (dB < 0)) return 0;
  const int32_t f = int32_t((std::llabs(dA) + std::llabs(dB)) / 2);
  const bool aShort = dA < 0;
  const int32_t offset = aShort ? a.Svy + f : a.Svy - f;
  // Nothing has been written yet, so a failed lookup leaves both records as they were, though the
  // function still returns 0.
  if (SetTables.findImageAtOffset(a.StartImage, offset) != 0) return 0;
  a.EndImage = b.StartImage = SetLookupResults.OffsetImageResult;
  a.Svy += aShort ? f : -f;
  b.Svy += aShort ? -f : f;
  // The lookup gives degrees and the records hold radians, hence the factor.
  if (SetTables.interpolateGpsAtImage(a.EndImage, SetLookupResults.GpsIndex) == 0) {
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    a.EndLat = b.StartLat = SetLookupResults.Latitude * kRadiansPerDegree;
    a.EndLon = b.StartLon = SetLookupResults.Longitude * kRadiansPerDegree;
  }
  return 0;
}

// Finds the image at distance Len from the start image and makes it the new end, so EndImage and
// Svy change together or not at all. Records of set 0, of a set that cannot be loaded, or with no
// image found are left alone.
int MatchSurveyLengthToDbLength() {
  if (SurveyFromLengthChoice == 0) return 0;
  for (int32_t i = FirstMarked(); i <= LastMarked(); ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set == 0) continue;
    if (!EnsureSet(r.Set)) continue;
    if (SetTables.findImageAtOffset(r.StartImage, r.Len) == 0) {
      r.EndImage = SetLookupResults.OffsetImageResult;
      r.Svy = r.Len;
    }
  }
  // Makes the next EnsureSet select its set again instead of relying on the one loaded last.
  CurrentSet = 0;
  return 0;
}

// The two pairs of posts are ordered separately. A DD of D in either case puts the higher post
// first, so 3.0 to 5.0 becomes 5.0 to 3.0; any other DD puts the lower first. Running it again
// changes nothing.
int OrderMilePostsByDirection() {
  if (OrderPostsChoice == 0) return 0;
  for (int32_t i = FirstMarked(); i <= LastMarked(); ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    const bool decreasing = ToUpperAscii(r.DD) == 'D';
    auto order = [&](float& from, float& to) {
      if (decreasing ? from < to : from > to) std::swap(from, to);
    };
    order(r.FRfPost, r.TRfPost);
    order(r.FDiPost, r.TDiPost);
  }
  return 0;
}

// Unlike the ordering of posts, this swap looks at nothing but DD, so a second run puts the texts
// back.
int SwapFromToDescriptions() {
  if (SwapDescriptionsChoice == 0) return 0;
  for (int32_t i = FirstMarked(); i <= LastMarked(); ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (ToUpperAscii(r.DD) == 'D') std::swap(r.From, r.To);
  }
  return 0;
}

int AdjustDistanceCalibration() {
  if (DbAnalysisChoices.adjustCalibration == 0) return 0;
  const double calibration = DbAnalysisChoices.newCalibration;
  std::string errors;
  for (int32_t i = FirstMarked(); i <= LastMarked(); ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    // Lengths scale by new over old calibration: from 2.0 to 2.5 the factor is 1.25, and a Svy of
    // 1000 becomes 1250. An old calibration of 0 cannot be divided by, so that record keeps its
    // length and takes the new calibration.
    const double factor = r.DmiCalibration == 0 ? 1.0 : calibration / double(r.DmiCalibration);
    const double survey = double(r.Svy) * factor;
    // A survey length that no inch count of the record holds (a large
    // length over a tiny old calibration) is not stored: the record keeps
    // its length and its calibration, which still belong together.
    if (!(survey > -2147483649.0 && survey < 2147483648.0)) {
      errors += Format("Record %d: the new calibration gives a survey length that does not fit; "
                       "its survey length and calibration are kept.\n",
                       i + 1);
      continue;
    }
    r.DmiCalibration = float(calibration);
    r.Svy = int32_t(survey);
  }
  if (!errors.empty()) ShowMessage(MainWindowHandle, "ERROR. Adjust Distance Calibration.\n" + errors);
  Note("NOTE. To make distance changes permanent rebuild all the Imagedis.SET files involved");
  return 0;
}

// Works on every record of the table, not just the marked ones, and only after OK in the warning.
// The records stay in the table with default values, and their texts become a single space, not
// empty.
int ClearAllRecordData() {
  if (DbAnalysisChoices.clearAllData == 0) return 0;
  if (ShowMessage(MainWindowHandle, "WARNING: You are about to clear current data on all records", "",
                  MsgButtons::OkCancel) != kIdOk)
    return 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r.NumID1 = r.NumID2 = r.NumID3 = 0;
    SetTextMember(r.TxtID1, " ");
    SetTextMember(r.TxtID2, " ");
    SetTextMember(r.TxtID3, " ");
    r.Di = r.Co = 0;
    SetTextMember(r.Road, " ");
    SetTextMember(r.From, " ");
    SetTextMember(r.To, " ");
    r.FRfPost = r.TRfPost = r.FDiPost = r.TDiPost = 0;
    r.DD = 'I';
    r.StartRef = r.StartOffset = r.EndRef = r.EndOffset = 0;
    r.StartLat = r.StartLon = r.EndLat = r.EndLon = 0;
    r.Alt = 0;
    r.FSta = r.FSta100 = r.TSta = r.TSta100 = 0;
    r.Len = 0;
    r.LN = 1;
    r.D = 'N';
    r.LW = 12;
    r.RW = 24;
    r.NL = 2;
    r.ST = 0;
    r.P = 'A';
    r.Slab = 20.0f;
    SetTextMember(r.Comments, " ");
    r.Svy = r.Set = r.StartImage = r.EndImage = r.FiNu = r.FileRec = 0;
    r.SurveyYear = r.SurveyMonth = r.SurveyDay = r.SurveyHour = r.SurveyMinute = 0;
    r.DmiCalibration = 0;
    r.Flags.fill(0);
  }
  RoadSectionsChanged = 1;
  return 0;
}

// Goes through the whole table once for each set, which keeps the table order in each file.
// Negative sets are not in DatabaseSetTable and get no file, while set 0 gets 0.sec.
int WritePerSetSecFiles(int enabled) {
  if (enabled == 0) return 0;
  CollectDatabaseSets();
  if (DatabaseSetTableCount < 1) {
    ShowMessage(MainWindowHandle, "Database Empty");
    return 0;
  }
  ShowMessage(MainWindowHandle, "NOTE: Records in each set.SEC file will be in the same order they are now");
  for (int32_t i = 0; i < DatabaseSetTableCount && i < int32_t(DatabaseSetTable.size()); ++i) {
    int32_t set = DatabaseSetTable[size_t(i)];
    ShowProgress(Format("Creating %d.sec in %s", set, DataPath.c_str()));
    SafeFileWriter out(Format("%s%d.sec", DataPath.c_str(), set));
    if (!out.ok()) continue;  // a file that cannot be created is skipped
    for (int32_t r = 0; r < RoadSectionCount; ++r) {
      if (RoadSectionTable[size_t(r)].Set != set) continue;
      FormatSecRecord(r, kSecFull);
      out.Write(SecLine);
    }
    out.Commit();
  }
  CloseProgress();
  return 0;
}

// Results of the steps are ignored, so a refused step does not stop those after it. The order
// matters: overlaps are flagged before FixLengthsOfTwoRecords moves images, Svy is set from Len
// before AdjustDistanceCalibration scales it, and the per-set files are written before
// ClearAllRecordData resets the records.
int DbAnalysisCommand() {
  if (RoadSectionCount <= 0) return 0;
  DbAnalysisCancelled = 0;
  RunModalDialog(MainWindowHandle, DbAnalysisSecTemplate(), DbAnalysisSecDlgProc);
  if (DbAnalysisCancelled != 0) return 0;
  FlagOverlappingImageRecords();
  FixLengthsOfTwoRecords();
  FlagSameSetImageRecords();
  MatchSurveyLengthToDbLength();
  OrderMilePostsByDirection();
  SwapFromToDescriptions();
  AdjustDistanceCalibration();
  if (DbAnalysisChoices.densityReport != 0 && DistressDensityReport) DistressDensityReport();
  if (DbAnalysisChoices.sensorLimitsReport != 0 && SensorLimitsReport) SensorLimitsReport();
  ComputeRecordLengths();
  ReadFromToTextFileDialog(MainWindowHandle);
  WritePerSetSecFiles(DbAnalysisChoices.perSetFiles);
  ClearAllRecordData();
  TableChanged(false);
  return 0;
}

// --- The edit of the marked fields.

namespace {
constexpr int kEditRows = 15;
// Marked fields past the fifteenth are neither shown nor stored by the dialog.
int RowsShown() { return std::min(MarkedFieldCount, int32_t(kEditRows)); }
}  // namespace

const DialogTemplate& EditrsDbTemplate() {
  static const DialogTemplate t = [] {
    // Wide enough for the longest field caption ("FAULTING_JOINT_SLOPE").
    DialogTemplate d{"ID_EDITRS_DB", "Edit DB Record", 160, 276, {}};
    d.controls.push_back({Ctl::Static, -1, "Field", 6, 4, 86, 10});
    d.controls.push_back({Ctl::Static, -1, "Value", 96, 4, 58, 10});
    // EditrsDbDlgProc works out the same ids from the row number, so both must change together.
    // The last row, k = 14, has ids 1936 and 1937 and y = 240; a sixteenth would land at 256, on
    // the buttons.
    for (int k = 0; k < kEditRows; ++k) {
      const int y = 16 + k * 16;
      d.controls.push_back({Ctl::Static, 1908 + 2 * k, "", 6, y + 2, 88, 10});
      d.controls.push_back({Ctl::Edit, 1909 + 2 * k, "", 96, y, 58, 12});
    }
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 32, 256, 40, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 88, 256, 40, 14});
    return d;
  }();
  return t;
}

// The shared FieldText carries each value: FormatRecordField fills it for the edit box, and on OK
// ParseRecordField stores it in the record. Each row therefore has to finish with it before the
// next begins.
bool EditrsDbDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  const int32_t rec = CurrentRecord;
  switch (msg) {
    case DlgMsg::Init:
      for (int k = 0; k < RowsShown(); ++k) {
        const int field = MarkedFieldList[size_t(k)];
        if (field < 0 || field >= int(FieldCaptions.size())) continue;
        dlg.SetText(1908 + 2 * k, FieldCaptions[size_t(field)]);
        FormatRecordField(field, rec);
        dlg.SetText(1909 + 2 * k, FieldText);
      }
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        for (int k = 0; k < RowsShown(); ++k) {
          const int field = MarkedFieldList[size_t(k)];
          // The same test as in Init, so a row left blank there is not parsed into the record.
          if (field < 0 || field >= int(FieldCaptions.size())) continue;
          FieldText = dlg.GetText(1909 + 2 * k, 23);
          ParseRecordField(field, rec);
        }
        RoadSectionsChanged = 1;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Checks the record index before the dialog opens, since EditrsDbDlgProc uses CurrentRecord as it
// is. Cancel also ends in 0, so 0 does not mean that something was edited.
int EditMarkedFields() {
  if (MarkedFieldCount <= 0) {
    Note("WARNING. No fields marked for editing. ");
    return 1;
  }
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return 1;
  RunModalDialog(MainWindowHandle, EditrsDbTemplate(), EditrsDbDlgProc);
  return 0;
}

}  // namespace kv
