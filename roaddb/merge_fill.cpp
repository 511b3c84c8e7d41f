/*
 * Joins road-section files with the loaded table in two ways: the merge pairs lines and records by
 * position, the fill completes each line from the records that cover its posts. In both, a dialog
 * function puts the chosen path in FileDialogPath, and a worker reads the lines into
 * StagingRoadSectionRecord and leaves its outcome in DbErrorLevel and DbErrorText for the dialog
 * function to show. The fill works in the slot just past the last record, where ComputeFillImages
 * completes the target before it is written out. The error file, its line count and the list of
 * used records are shared between those two for one run.
 */
#include "roaddb/merge_fill.h"

#include "shell/folders.h"
#include "shell/hooks.h"
#include "roaddb/list_rows.h"
#include "shell/nocase.h"
#include "shell/printing.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "platform/common_dialogs.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "roaddb/set_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace kv {

// Direction 0 equals neither 'D' nor 'I', so the first target ever filled by posts is not joined
// to anything.
FillPreviousSectionValues FillPreviousSection;

namespace {

// A line that is no record of the file: said with its position rec, the
// file noted read in part at it.
void RefuseSecLine(const std::string& path, const DelimitedBuffer& buffer, SecLineRead how, int32_t rec) {
  // In a merge, level 1 stands for a read that stopped at a line and level 2 for a file that could
  // not be opened.
  DbErrorLevel = 1;
  DbErrorText = Format("%s %s. Rec:%d", SecLineFault(how), path.c_str(), rec);
  NoteSecLineUnread(path, buffer);
}

// "D:%2d C:%2d R:%10.10s from to set start end" of a merge report line.
std::string ReportItems(const RoadSectionRecord& r) {
  // Copied to a string because %s needs a closing zero byte, which a view does not promise.
  // %10.10s then pads or cuts the road to ten characters, so the report columns stay in line.
  std::string road(TextOf(r.Road));
  std::string s = Format("D:%2d ", int(r.Di));
  s += Format("C:%2d ", int(r.Co));
  s += Format("R:%10.10s ", road.c_str());
  s += Format("%7.3f ", double(r.FDiPost));
  s += Format("%7.3f ", double(r.TDiPost));
  s += Format("%3d ", r.Set);
  s += Format("%s ", TimeCodeOf(r.StartImage).c_str());
  s += Format("%s ", TimeCodeOf(r.EndImage).c_str());
  return s;
}

// PrinterData is shared with all other printing, so it is saved whole and put back at the end,
// also when no printer was chosen. The report must be closed before this is called, or lines still
// in the stream's buffer would be missing from the count and the print.
void PrintMergeReport(const std::string& path, int32_t leftMargin) {
  const PrinterLayout kept = PrinterData;
  PrinterData.fontHeight = 50;
  PrinterData.leftMargin = leftMargin;
  PrinterData.topMargin = PrinterData.rightMargin = PrinterData.bottomMargin = 100;
  PrinterData.pageNumber = 1;
  PrinterData.title = "MERGE DATABASE REPORT";
  PrinterData.columntitleFlag = 1;
  PrinterData.foot = "Brellis Services Inc.";
  PrintRecordCount = CountReportFileRecords(path);
  if (SelectPrinter(MainWindowHandle, 1) == 0) PrintReportFile(MainWindowHandle, path);
  PrinterData = kept;
}

}  // namespace

// --- Merge.

int MergeSecFile() {
  // The dialog function tests this level after the call. Without the reset, an error left by an
  // earlier command would be shown after a merge that the user declined.
  DbErrorLevel = 0;
  // Asked before anything is read, so that answering No leaves the table as it was.
  if (ShowMessage(MainWindowHandle, "NOTE. Is printer connected and ready to print merge report ?", "",
                  MsgButtons::YesNo) != kIdYes)
    return 0;
  const std::string path = FileDialogPath;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadDelimitedBuffer(path, storage, buffer, kRoadSectionFileMaxBytes)) {
    DbErrorLevel = 2;
    DbErrorText = SecCantOpenText(path);
    return 0;
  }
  ForgetReadInPart(path);
  // The two reports are this merge's own files beside "tmp1.tmp" and
  // "tmp.tmp" of the data folder, gone once printed; a message names the
  // folder, never a file the user did not make.
  const ScratchFile mergedFile(DataPath + "tmp1.tmp"), differentFile(DataPath + "tmp.tmp");
  const std::string &mergedPath = mergedFile.path(), &differentPath = differentFile.path();
  // A scratch file that is not ok leaves its stream null, so one test catches both kinds of
  // failure and closes whichever stream did open.
  FILE* merged = mergedFile.ok() ? OpenFile(mergedPath, "wa") : nullptr;
  FILE* different = differentFile.ok() ? OpenFile(differentPath, "wa") : nullptr;
  if (!merged || !different) {
    if (merged) std::fclose(merged);
    if (different) std::fclose(different);
    DbErrorLevel = 2;
    DbErrorText = Format("ERROR. Cant open file in %s to print report", DataPath.c_str());
    return 0;
  }

  // The record count before the merge. Positions below it are compared with a loaded record,
  // positions from it on are appended. RoadSectionCount itself is raised only after the loop.
  const int32_t tableCount = RoadSectionCount;
  // Both the position in the file and the slot in the table. It moves on for each accepted line,
  // merged or not, because the pairing rests on position alone.
  int32_t n = 0;
  int32_t mergedCount = 0, mergedLines = 0, differentLines = 0;
  // Returning false ends the read. Lines merged before that point stay in the table, so a stopped
  // merge is a partial one.
  ReadSecLines(buffer, path, [&](int32_t fields, SecLineRead how) {
    // A damaged line is said as such, whatever its delimiters counted.
    if (how != SecLineRead::Damaged && !IsAcceptedSecFieldCount(fields)) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Invalid number of data fields (%d) in file %s.", fields, path.c_str());
      NoteSecLineUnread(path, buffer);
      return false;
    }
    if (how != SecLineRead::Whole) {
      RefuseSecLine(path, buffer, how, n + 1);
      return false;
    }
    // With a capacity of 1000, n = 997 is still taken and n = 998 is refused, which keeps the last
    // two slots free. RoadSectionCount is not yet raised here, so the message takes the larger of
    // the lines read and the records loaded.
    if (n > RoadSectionCapacity - 3) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Road Section Memory Full. Loaded=%d recs", std::max(n, tableCount));
      return false;
    }
    const RoadSectionRecord& line = StagingRoadSectionRecord;
    // The position is tested first, so a slot past the loaded records is never examined as if it
    // held one. With 5 records loaded, n = 2 is merged only if that record has Set 0 and the line
    // has, say, Set 7; n = 5 is appended even when its Set is 0.
    if (n >= tableCount || (RoadSectionTable[size_t(n)].Set == 0 && line.Set > 0)) {
      CommitStagingRecord(n);
      RoadSectionsChanged = 1;
      // Taken after the commit, so the progress text and the report show the values just merged.
      // Svy is in inches, hence the division by 12 for feet.
      const RoadSectionRecord& r = RoadSectionTable[size_t(n)];
      ShowProgress(Format("Merging Rec %4d L:%8.0fft Set:%3d %s %s", n + 1, r.Svy / 12.0, r.Set,
                          TimeCodeOf(r.StartImage).c_str(), TimeCodeOf(r.EndImage).c_str()));
      // The heading waits for the first merged line. When nothing is merged, the report stays
      // empty and is not printed.
      if (mergedLines == 0) {
        std::fputs("RECORDS MERGED REPORT.  To merge a new record into the current database the set number\r", merged);
        std::fputs("in current db record must be zero and must be non-zero in the merging db. \r", merged);
      }
      std::fputs((Format("%d ", n + 1) + ReportItems(r) + "\r").c_str(), merged);
      ++mergedLines;
      ++mergedCount;
    } else {
      const RoadSectionRecord& r = RoadSectionTable[size_t(n)];
      // Small deviations are tolerated: up to 3600 inches (300 ft) of survey length and up to 360
      // between image values, while any change of Set counts. A Svy of 10000 against 13600 passes,
      // against 13601 it is reported. The widening to 64 bits keeps the subtraction from
      // overflowing.
      const bool differ = std::llabs(int64_t(r.Svy) - line.Svy) > 3600 || r.Set != line.Set ||
                          std::llabs(int64_t(r.StartImage) - line.StartImage) > 360 ||
                          std::llabs(int64_t(r.EndImage) - line.EndImage) > 360;
      if (differ) {
        if (differentLines == 0) std::fputs("RECORDS FOUND DIFFERENT BUT NOT MERGED REPORT. \r", different);
        // Two lines per difference, first the loaded record and then the file's line. The table
        // itself is not changed.
        std::fputs((Format("%d ", n + 1) + ReportItems(r) + "\r").c_str(), different);
        std::fputs(("DIFF. FROM  " + ReportItems(line) + "\r").c_str(), different);
        ++differentLines;
      }
    }
    ++n;
    return true;
  });
  // Only grows the table: with 5 records loaded, a file of 8 lines gives 8 and a file of 3 lines
  // leaves 5. It also runs after a stopped read, so that records appended before the stop are
  // counted.
  if (n > RoadSectionCount) RoadSectionCount = n;
  // Closed before printing, so that all lines are on disk when the report is counted and read.
  std::fclose(merged);
  std::fclose(different);
  CloseProgress();
  // Shown only when the whole file went in; after an error the dialog function shows DbErrorText
  // instead. The merge has changed the table in memory only.
  if (DbErrorLevel == 0)
    ShowMessage(MainWindowHandle, Format("NOTE: Save database to make changes permanent. Records Merged:%d", mergedCount));
  // Printed after a stopped read as well, since the lines merged up to that point are in the
  // table.
  if (mergedLines > 0) PrintMergeReport(mergedPath, 300);
  if (differentLines > 0) PrintMergeReport(differentPath, 100);
  return 0;
}

int MergeSecFileDialog(WindowHandle owner) {
  // A copy, so the title, filter and path set here do not carry over to other users of the shared
  // request.
  FileDialogRequest r = SharedFileDialog;
  r.title = "MERGE ROAD SECTIONS FILE (.SEC)";
  r.filterName = "Road Sect(*.SEC)";
  r.filterPattern = "*.sec";
  r.initialPath = "*.sec";
  r.mustExist = true;
  auto answer = RunFileDialog(owner, r);
  if (!answer) return 0;
  const std::string title = CutAtSecondPoint(answer->title);
  if (title.empty()) return 0;
  // MergeSecFile takes no path argument and reads this global, so it must be set before the call.
  FileDialogPath = FolderOfPath(answer->path) + CutAtSecondPoint(NameOfPath(answer->path));
  MergeSecFile();
  if (DbErrorLevel > 0) ShowMessage(owner, DbErrorText);
  return 0;
}

int MergeRoadSectionsCommand(WindowHandle owner) {
  // The order matters because a line is paired with the record at the same position; road,
  // direction and posts are not compared to find its partner.
  if (ShowMessage(owner, "Is the merging database in the same sequence as the current database ?", "",
                  MsgButtons::YesNo) != kIdYes)
    return 0;
  if (ShowMessage(owner,
                  "To merge a record into the current database the set number must be zero and must be non-zero "
                  "in the merging db.",
                  "", MsgButtons::OkCancel) != kIdOk)
    return 0;
  MergeSecFileDialog(owner);
  // Repainted whatever the outcome, because even a failed merge can have changed records.
  RepaintRecordList();
  return 0;
}

// --- Fill.

namespace {

// Open only while FillDbFromSecFile reads its lines, null otherwise.
FILE* FillErrorFile = nullptr;
int32_t FillErrorLines = 0;
std::string FillUsedList;  // "%d " per exact match, "%d %d " per match by distance

// Counts the line even when no file is open; the closing message of the fill points to the error
// file when this count is above zero.
void FillError(const std::string& line) {
  ++FillErrorLines;
  if (FillErrorFile) std::fputs(line.c_str(), FillErrorFile);
}

bool SameDirection(char a, char b) { return ToUpperAscii(a) == ToUpperAscii(b); }

// A zero Co on either side matches any, and a target without a road accepts every road, but the
// directions must agree apart from case. A target with Co 0, direction 'i' and no road therefore
// matches a record with Co 12 and direction 'I'.
bool SameSection(const RoadSectionRecord& t, const RoadSectionRecord& s) {
  if (t.Co != 0 && s.Co != 0 && t.Co != s.Co) return false;
  if (!SameDirection(t.DD, s.DD)) return false;
  const std::string_view road = TextOf(t.Road);
  return road.empty() || ContainsNoCase(road, TextOf(s.Road), int(road.size())) == 0;
}

// Shared by the exact match and the match by distance. The target's flags are replaced as a whole,
// while a Co it already has is kept.
void CopySurveyFacts(RoadSectionRecord& t, const RoadSectionRecord& s) {
  t.SurveyYear = s.SurveyYear;
  t.SurveyMonth = s.SurveyMonth;
  t.SurveyDay = s.SurveyDay;
  t.SurveyHour = s.SurveyHour;
  t.SurveyMinute = s.SurveyMinute;
  t.FiNu = s.FiNu;
  t.FileRec = s.FileRec;
  t.DmiCalibration = s.DmiCalibration;
  t.Flags = s.Flags;
  if (t.Co == 0) t.Co = s.Co;
}

// A zero direction is printed as a blank, since %c would otherwise put a zero byte in the middle
// of the line.
std::string TargetText(const RoadSectionRecord& t) {
  return Format("Co:%d CS:%s Dir:%c From:%.3f mi To:%.3f mi\n", int(t.Co), std::string(TextOf(t.TxtID1)).c_str(),
                t.DD == 0 ? ' ' : t.DD, double(t.FDiPost), double(t.TDiPost));
}

}  // namespace

// Completes the target in place. The caller must have committed it to the slot at
// RoadSectionCount, which must lie below the capacity. Apart from an exact match, nothing is
// written to the target until both images are known, so every early return leaves it with the
// values it was read with.
int ComputeFillImages() {
  const int32_t slot = RoadSectionCount;
  RoadSectionRecord& t = RoadSectionTable[size_t(slot)];
  // Stops short of the target's own slot, so the target cannot match itself.
  const int32_t count = RoadSectionCount;

  // 1. An exact match.
  for (int32_t k = 0; k < count; ++k) {
    const RoadSectionRecord& s = RoadSectionTable[size_t(k)];
    if (!SameSection(t, s)) continue;
    // The tolerance is 0.001 mile, about 5 ft, and the first match in table order wins. From is
    // compared with From and To with To: a target of 3.0 to 2.0 is no exact match for a record of
    // 2.0 to 3.0 and goes on to the match by distance.
    if (std::fabs(double(s.FDiPost) - t.FDiPost) < 0.001 && std::fabs(double(s.TDiPost) - t.TDiPost) < 0.001) {
      // The target keeps its own posts and Len here, and FillPreviousSection is left alone.
      t.Set = s.Set;
      t.StartImage = s.StartImage;
      t.EndImage = s.EndImage;
      t.Svy = s.Svy;
      CopySurveyFacts(t, s);
      FillUsedList += Format("%d ", k);
      return 0;
    }
  }

  // 2. The records that hold the target's start and end posts.
  const bool decreasing = ToUpperAscii(t.DD) == 'D';
  const double lo = std::min(t.FDiPost, t.TDiPost), hi = std::max(t.FDiPost, t.TDiPost);
  const double startPost = decreasing ? hi : lo;
  const double endPost = decreasing ? lo : hi;
  // Finds the first record in table order whose closed post range holds the post. With records 0.0
  // to 1.0 and 1.0 to 2.0, a target of 1.0 to 1.5 takes its start from the first and its end from
  // the second, as the shared post belongs to both.
  auto holding = [&](double post) {
    for (int32_t k = 0; k < count; ++k) {
      const RoadSectionRecord& s = RoadSectionTable[size_t(k)];
      if (!SameSection(t, s)) continue;
      const double a = std::min(s.FDiPost, s.TDiPost), b = std::max(s.FDiPost, s.TDiPost);
      if (a <= post && post <= b) return k;
    }
    return int32_t(-1);
  };
  const int32_t j = holding(startPost);
  const int32_t i = holding(endPost);
  if (j < 0 || i < 0) {
    FillError(Format("Cant find Match for: Co:%d Road:%s Dir:%c From:%.3f mi To:%.3f mi\n", int(t.Co),
                     std::string(TextOf(t.Road)).c_str(), t.DD == 0 ? ' ' : t.DD, double(t.FDiPost),
                     double(t.TDiPost)));
    return 2;
  }
  const RoadSectionRecord& sj = RoadSectionTable[size_t(j)];
  const RoadSectionRecord& si = RoadSectionTable[size_t(i)];
  // Images are looked up in one loaded set, so a start and an end in different sets cannot be
  // combined and the target keeps its values.
  if (sj.Set != si.Set) return 1;

  // 5. The set of both.
  if (sj.Set != CurrentSet) {
    QuietSetLoad = 1;
    const int selected = SelectSet(sj.Set, 1);
    // Lowered before the result is tested, so the failing path does not leave later set loads
    // quiet.
    QuietSetLoad = 0;
    if (selected != 0) {
      FillError(Format("Cant Load Data for set %d Check Options-Data/Image Path menu. Filling Rec: ", sj.Set) +
                TargetText(t));
      // No set counts as current after a failed load, so a later target of this set tries to load
      // it again.
      CurrentSet = 0;
      return 1;
    }
  }

  // 6. The images at the target's posts.
  auto scaled = [](double offset, double survey, double spanMiles) {
    const double span = spanMiles * 63360.0;
    return span != 0 ? offset * survey / span : offset;
  };
  auto imageAt = [](int32_t from, double offset, int32_t& image) {
    // Posts far apart (or no numbers) give an offset no inch count holds:
    // no image can be calculated for it.
    if (!(std::fabs(offset) < 2147483648.0)) return false;
    // Results 0 and 2 are both taken as a usable image. It is read at once because
    // SetLookupResults is shared and the next lookup may overwrite it.
    const int r = SetTables.findImageAtOffset(from, int32_t(offset));
    if (r != 0 && r != 2) return false;
    image = SetLookupResults.OffsetImageResult;
    return true;
  };
  int32_t startImage = 0, endImage = 0;
  // The post at which the end record itself ends in the direction of travel; step 7 compares the
  // target's end with it.
  double endSidePost = 0;
  if (decreasing) {
    double sjPost = std::max(sj.FDiPost, sj.TDiPost);
    if (sjPost == 0) sjPost = si.Svy / 63360.0;
    const double hiI = std::max(si.FDiPost, si.TDiPost), loI = std::min(si.FDiPost, si.TDiPost);
    endSidePost = loI;
    // Offsets run down from the high post: a record starting at 5.0 and a target starting at 4.5
    // give 0.5 mile, or 31680 inches. Scaling is applied only when one record holds both posts.
    double startOffset = (sjPost - startPost) * 63360.0;
    if (i == j) startOffset = scaled(startOffset, sj.Svy, sjPost - loI);
    if (!imageAt(sj.StartImage, startOffset, startImage)) {
      FillError(Format("2. Cant Calculate Image for %s + %.0lf inches. Set:%d Filling Rec: ",
                       TimeCodeOf(sj.StartImage).c_str(), startOffset, t.Set) + TargetText(t));
      return 1;
    }
    double endOffset = (hiI - endPost) * 63360.0;
    if (i == j) endOffset = scaled(endOffset, si.Svy, hiI - loI);
    if (!imageAt(si.StartImage, endOffset, endImage)) {
      FillError(Format("1. Cant Calculate Image for %s + %.0lf inches. Set:%d Filling Rec: ",
                       TimeCodeOf(si.StartImage).c_str(), endOffset, t.Set) + TargetText(t));
      return 1;
    }
  } else {
    const double sjPost = std::min(sj.FDiPost, sj.TDiPost);
    const double loI = std::min(si.FDiPost, si.TDiPost);
    double hiI = std::max(si.FDiPost, si.TDiPost);
    // A high post of zero is replaced by the surveyed length in miles, so a Svy of 126720 gives
    // 2.0.
    if (hiI == 0) hiI = si.Svy / 63360.0;
    endSidePost = hiI;
    bool failed = false;
    double startOffset = (startPost - sjPost) * 63360.0;
    if (i == j) startOffset = scaled(startOffset, sj.Svy, hiI - sjPost);
    if (!imageAt(sj.StartImage, startOffset, startImage)) {
      FillError(Format("3. Cant Calculate Image for %s + %.0lf inches. Set:%d Filling Rec: ",
                       TimeCodeOf(sj.StartImage).c_str(), startOffset, t.Set) + TargetText(t));
      failed = true;
    }
    double endOffset = (endPost - loI) * 63360.0;
    if (i == j) endOffset = scaled(endOffset, si.Svy, hiI - loI);
    if (!failed && !imageAt(si.StartImage, endOffset, endImage)) {
      FillError(Format("4. Cant Calculate Image for %s + %.0lf inches. Set:%d Filling Rec: ",
                       TimeCodeOf(si.StartImage).c_str(), endOffset, si.Set) + TargetText(t));
      failed = true;
    }
    if (failed) {
      FillError(Format("5. Image %s Set:%d Filling Rec: ", TimeCodeOf(sj.StartImage).c_str(), sj.Set) + TargetText(t));
      return 1;
    }
  }

  // 7. The target's images.
  if (endPost == endSidePost) endImage = si.EndImage;
  // Puts the images in rising order before the join and the survey length use them.
  if (endImage < startImage) std::swap(startImage, endImage);

  // 8. Joining to the previous target filled this way.
  const char dir = decreasing ? 'D' : 'I';
  // The tolerances are 0.01 mile, about 53 ft, and fewer than 100 between the images. If the
  // previous target ended at 3.000 on image 5000 and this one starts at 3.002 on image 5060,
  // StartImage becomes 5000.
  if (FillPreviousSection.direction == dir && FillPreviousSection.set == sj.Set &&
      std::fabs(FillPreviousSection.endPost - startPost) < 0.01 &&
      std::llabs(int64_t(FillPreviousSection.endImage) - startImage) < 100)
    startImage = FillPreviousSection.endImage;

  // 9. The target's values.
  t.Set = sj.Set;
  t.StartImage = startImage;
  t.EndImage = endImage;
  // The posts are stored in the order of travel, so a decreasing target read as 2 to 5 leaves as 5
  // to 2.
  t.FDiPost = float(startPost);
  t.TDiPost = float(endPost);
  const double length = std::fabs(double(t.TDiPost) - double(t.FDiPost)) * 63360.0;
  // Also false when the length is not a number. Converting such a value, or one too large, to
  // int32_t would be undefined, so Len is then left alone.
  if (length < 2147483648.0) {
    t.Len = int32_t(length);
  } else {
    FillError("Length from the mile posts does not fit; its length is kept. Filling Rec: " + TargetText(t));
  }
  // Measured after the join, so that the survey length covers the final images. A result of 1
  // gives a length of 0.
  const int measured = SetTables.distanceBetweenImages(startImage, endImage);
  t.Svy = measured == 1 ? 0 : SetLookupResults.DistanceResult;
  CopySurveyFacts(t, sj);
  // Set only at the end of a successful match by distance, so a failed target does not disturb the
  // values for the next join.
  FillPreviousSection.endPost = endPost;
  FillPreviousSection.endImage = endImage;
  FillPreviousSection.direction = dir;
  FillPreviousSection.set = sj.Set;
  FillUsedList += Format("%d %d ", j, i);
  return 1;
}

int FillDbFromSecFile() {
  DbErrorLevel = 0;
  const std::string path = FileDialogPath;
  std::string storage;
  DelimitedBuffer buffer;
  if (!LoadDelimitedBuffer(path, storage, buffer, kRoadSectionFileMaxBytes)) {
    DbErrorLevel = 1;
    DbErrorText = SecCantOpenText(path);
    return 0;
  }
  ForgetReadInPart(path);
  // The target needs one free slot after the loaded records; with a full table it would be written
  // past the end.
  if (RoadSectionCount < 0 || RoadSectionCount >= RoadSectionCapacity) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Road Section Memory Full. Loaded=%d recs", RoadSectionCount);
    return 0;
  }
  // The rewritten file replaces the chosen one only when every line went in.
  SafeFileWriter target(path);
  if (!target.ok()) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant open %s", path.c_str());
    return 0;
  }
  const std::string errorPath = DataPath + "FillDatabaseRecs.err";
  FillErrorFile = OpenFile(errorPath, "wa");
  if (!FillErrorFile) {
    DbErrorLevel = 1;
    DbErrorText = Format("ERROR. Cant open %s", errorPath.c_str());
    return 0;
  }
  // Error count and used list start afresh for each run.
  FillErrorLines = 0;
  FillUsedList.clear();

  const int32_t slot = RoadSectionCount;
  int32_t total = 0, exact = 0, approx = 0, none = 0;
  const bool read = ReadSecLines(buffer, path, [&](int32_t fields, SecLineRead how) {
    if (how != SecLineRead::Damaged && fields != 39) {
      DbErrorLevel = 1;
      DbErrorText = Format("ERROR. Invalid number of data fields (%d) in file %s.", fields, path.c_str());
      NoteSecLineUnread(path, buffer);
      FillError(DbErrorText + "\n");
      return false;
    }
    if (how != SecLineRead::Whole) {
      RefuseSecLine(path, buffer, how, total + 1);
      FillError(DbErrorText + "\n");
      return false;
    }
    // RoadSectionCount is not raised, so the target stays outside the records that are searched.
    CommitStagingRecord(slot);
    const int match = ComputeFillImages();
    if (match == 0) ++exact;
    else if (match == 1) ++approx;
    else ++none;
    // Runs for every match result, so the new file has one line per line read, in the same order.
    // SecLine is a shared buffer and must be written before the next record is formatted.
    FormatSecRecord(slot, kSecFull);
    target.Write(SecLine);
    // Clears the borrowed slot, so nothing of this target is left behind the table.
    RoadSectionTable[size_t(slot)] = RoadSectionRecord{};
    ++total;
    if (total % 10 == 0) ShowProgress(Format("Filling New Road Section Records %d", total));
    return true;
  });
  if (!read) FillError(DbErrorText + "\n");
  std::fclose(FillErrorFile);
  // Set to null at once, so a later FillError cannot write to a closed stream.
  FillErrorFile = nullptr;
  CloseProgress();
  // Matching may have loaded other sets along the way; after this no set counts as current, on
  // success and on failure alike.
  CurrentSet = 0;
  if (DbErrorLevel != 0) return 0;  // the chosen file stays as it was
  if (!target.Commit()) {
    DbErrorLevel = 1;
    DbErrorText = Format(target.refused() ? "ERROR. Cant open %s" : "ERROR. Cant write %s", path.c_str());
    return 0;
  }

  // The two lists of the loaded records.
  std::set<int32_t> used;
  // Splits the list at its blanks: "4 7 7 9 " gives 4, 7 and 9, as the set drops repeats. The
  // final blank brings pos to the end of the text and stops the loop.
  size_t pos = 0;
  while (pos < FillUsedList.size()) {
    const size_t next = FillUsedList.find(' ', pos);
    const std::string token = FillUsedList.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    if (!token.empty()) used.insert(ParseInt32(token));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  SafeFileWriter usedFile(DataPath + "Records_From_Source_Used_to_Fill_Target_Database.txt");
  SafeFileWriter unusedFile(DataPath + "Records_From_Source_Not_Used_to_Fill_Target_Database.txt");
  // Each loaded record goes to exactly one of the two lists.
  for (int32_t k = 0; k < RoadSectionCount; ++k) {
    FormatSecRecord(k, kSecFull);
    (used.count(k) ? usedFile : unusedFile).Write(SecLine);
  }
  // Both commits run before either result is tested, so a failure of the first list does not cost
  // the second.
  const bool usedListed = usedFile.Commit();
  const bool unusedListed = unusedFile.Commit();

  std::string done = Format("Done populating %s. Total Recs=%d. Exact matches=%d. Approx=%d NoMatches=%d ",
                            path.c_str(), total, exact, approx, none);
  if (FillErrorLines > 0) done += Format("ERRORS FOUND. See %s. ", errorPath.c_str());
  ShowMessage(MainWindowHandle, done);
  // Comes after the closing message, because the chosen file has already been replaced and only a
  // list failed. If both failed, the used list is the one named.
  if (!usedListed || !unusedListed) {
    const SafeFileWriter& failed = usedListed ? unusedFile : usedFile;
    DbErrorLevel = 1;
    DbErrorText = Format(failed.refused() ? "ERROR. Cant open %s" : "ERROR. Cant write %s", failed.target().c_str());
  }
  return 0;
}

int FillFromSecFileDialog(WindowHandle owner) {
  FileDialogRequest r = SharedFileDialog;
  r.title = "FILL ROAD SECTIONS FILE (.SEC)";
  r.filterName = "Road Sect(*.SEC)";
  r.filterPattern = "*.sec";
  r.initialPath = "*.sec";
  r.mustExist = true;
  auto answer = RunFileDialog(owner, r);
  if (!answer) return 0;
  if (CutAtSecondPoint(answer->title).empty()) return 0;
  FileDialogPath = FolderOfPath(answer->path) + CutAtSecondPoint(NameOfPath(answer->path));
  FillDbFromSecFile();
  // The fill reports its failures as level 1, a file that cannot be opened included.
  if (DbErrorLevel == 1) ShowMessage(owner, DbErrorText);
  return 0;
}

}  // namespace kv
