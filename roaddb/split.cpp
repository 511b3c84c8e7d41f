/*
 * Cuts road-section records into shorter ones, either at a fixed distance along the marked records
 * or at the current image, and can undo the latter. SplitRecordsCommand runs the dialog, whose
 * handler leaves the choices in globals, and then follows one of three paths. The interval path
 * collects pieces as text lines in temp.tmp, cutting by image lookups when the record's set can be
 * loaded and by posts otherwise, and the command loads that file back into the table. The image
 * path edits the table directly and leaves LastSplitRecord for UndoSplit. Set lookups return their
 * answers through the shared SetLookupResults, so these are read right after the call.
 */
#include "roaddb/split.h"

#include "shell/hooks.h"
#include "shell/notices.h"
#include "shell/view_state.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/status_window.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_commands.h"
#include "roaddb/sec_file.h"
#include "roaddb/timecode.h"
#include "roaddb/set_tables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

int32_t SplitByInterval = 0;
// Set by the Cancel button and also by OK with an unusable distance; SplitRecordsCommand then
// stops before touching anything.
int32_t SplitCancelled = 0;
int32_t SplitAtImageRequested = 0;
int32_t SplitAtImageRecompute = 0;
// Optional hook, null until something is assigned; SplitRecordAtImage tests it before the call.
int (*SplitSensorUpdate)(int batchMode) = nullptr;
int32_t UndoSplitRequested = 0;
// Index of the first half of the last split at an image, with the second half right behind it; -1
// when there is nothing to undo.
int32_t LastSplitRecord = -1;
// Records an interval split could not cut, each with the index of its line in temp.tmp, or -1 when
// it has none. Refilled by each SplitRecordsByInterval, and its record indices hold only until the
// table changes.
std::vector<SplitKeptRecord> SplitKeptWhole;

const DialogTemplate& SplitDbRecTemplate() {
  static const DialogTemplate t{
      "SPLIT_DB_REC", "Split DB Record", 154, 76,
      {
          // The distance goes on a line of its own under its box, so that
          // the box's text shows whole.
          {Ctl::CheckBox, 1684, "By interval.  Distance (ft):", 6, 5, 142, 10},
          {Ctl::Edit, 1685, "", 18, 16, 48, 12},
          {Ctl::CheckBox, 1686, "Replace with new records", 6, 31, 142, 10},
          {Ctl::CheckBox, 1690, "Put line number in field:", 6, 43, 108, 10},
          {Ctl::Static, 1691, "", 115, 44, 35, 9},
          {Ctl::DefaultButton, 1, "OK", 24, 58, 40, 14},
          {Ctl::Button, 2, "Cancel", 90, 58, 40, 14},
      }};
  return t;
}

bool SplitDbRecDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // The requests start afresh each time the dialog opens, while the distance, the replace
      // option and the numbering option are shown as they were last left.
      SplitByInterval = 0;
      SplitCancelled = 0;
      dlg.SetCheck(1686, SplitReplace != 0);
      dlg.SetCheck(1690, SplitNumberPieces != 0);
      dlg.SetText(1691, FieldCaptions[0]);
      dlg.SetText(1685, Format("%.1lf", SplitInterval));
      SplitAtImageRequested = 0;
      SplitAtImageRecompute = 0;
      UndoSplitRequested = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        const bool byInterval = dlg.IsChecked(1684);
        if (byInterval) {
          SplitByInterval = 1;
          SplitInterval = ParseDouble(dlg.GetText(1685, 7));
          // Written as a negated test so that a NaN fails along with zero and negative values. The
          // interval must be above zero, or the cutting loops would not advance. A bad entry puts
          // 100 back and cancels the whole command.
          if (!(SplitInterval > 0)) {
            SplitInterval = 100;
            SplitCancelled = 1;
          }
        }
        SplitReplace = dlg.IsChecked(1686) ? 1 : 0;
        SplitNumberPieces = dlg.IsChecked(1690) ? 1 : 0;
        // The split at the image on show and its undo have no boxes in this
        // layout; HasControl keeps them off.
        SplitAtImageRequested = dlg.HasControl(2124) && dlg.IsChecked(2124) && !byInterval ? 1 : 0;
        SplitAtImageRecompute = dlg.HasControl(2125) && dlg.IsChecked(2125) ? 1 : 0;
        UndoSplitRequested = dlg.HasControl(2126) && dlg.IsChecked(2126) ? 1 : 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        SplitCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

struct Posts {
  double ref = 0;   // reference post, miles
  double dist = 0;  // distance post, miles
};

// The record's posts ordered by its direction: "I" runs low to high, any
// other letter high to low.
void OrderedPosts(const RoadSectionRecord& r, Posts& from, Posts& to) {
  const bool increasing = ToUpperAscii(r.DD) == 'I';
  auto order = [&](float a, float b, double& f, double& t) {
    // Each pair is ordered on its own, whichever way it is stored: posts 10.5 and 12.0 give from
    // 10.5 and to 12.0 for "I", and from 12.0 and to 10.5 for any other letter.
    const double lo = std::min(a, b), hi = std::max(a, b);
    f = increasing ? lo : hi;
    t = increasing ? hi : lo;
  };
  order(r.FRfPost, r.TRfPost, from.ref, to.ref);
  order(r.FDiPost, r.TDiPost, from.dist, to.dist);
}

// Collects the lines of one record's pieces; they reach the file only when
// the whole record was cut.
struct PieceWriter {
  int32_t record = 0;
  std::string lines;
  int32_t count = 0;

  void ByImages(int32_t number, int32_t startImage, int32_t endImage, double lengthFeet,
                const Posts& from, const Posts& to, std::string_view fromText, std::string_view toText) {
    // The texts and the whole-foot length travel in globals rather than as arguments, so they must
    // be set before FormatSecRecord builds SecLine.
    PieceFromText = std::string(fromText);
    PieceToText = std::string(toText);
    PieceLengthFeet = int32_t(lengthFeet);
    FormatSecRecord(record, kSecFull, 1, startImage, endImage, lengthFeet, SplitNumberPieces, number,
                    from.ref, to.ref, from.dist, to.dist);
    lines += SecLine;
    ++count;
  }

  // A piece cut by posts: no images and no survey length; its length is
  // the distance-post span in whole feet, for records with a set as well
  // as for those without.
  void ByPosts(int32_t number, const Posts& from, const Posts& to, std::string_view fromText,
               std::string_view toText) {
    RoadSectionRecord& r = RoadSectionTable[size_t(record)];
    // FormatSecRecord reads the table's own record here, so the piece's values are written into it
    // for the moment and the parent is put back from this copy before returning.
    const RoadSectionRecord kept = r;
    const int32_t spanFeet = int32_t(std::fabs(to.dist - from.dist) * 5280.0);
    if (SplitNumberPieces != 0) r.NumID1 = number;
    SetTextMember(r.From, fromText);
    SetTextMember(r.To, toText);
    r.FRfPost = float(from.ref);
    r.TRfPost = float(to.ref);
    r.FDiPost = float(from.dist);
    r.TDiPost = float(to.dist);
    // Len is in inches, made from whole feet: a span of 0.5 mile is 2640 ft, stored as 31680.
    r.Len = spanFeet * 12;
    r.Svy = 0;
    r.StartImage = 0;
    r.EndImage = 0;
    FormatSecRecord(record, kSecFull);
    r = kept;
    lines += SecLine;
    ++count;
  }
};

void CutByPosts(PieceWriter& out, const RoadSectionRecord& r) {
  Posts from, end;
  OrderedPosts(r, from, end);
  const double I = SplitInterval;
  const double D = std::fabs(from.dist - end.dist) * 5280.0;
  const bool increasing = ToUpperAscii(r.DD) == 'I';
  // Copies, not views: ByPosts overwrites From and To of this same record while it uses these
  // texts.
  const std::string parentFrom(TextOf(r.From)), parentTo(TextOf(r.To));
  // A last piece may run up to 100 ft over the interval, so that no sliver is left. With an
  // interval of 500, a record of 600 ft stays one piece.
  if (D <= I + 100) {
    out.ByPosts(1, from, end, parentFrom, parentTo);
    return;
  }
  int32_t number = 1;
  // c is the distance in feet from the record's start to the end of the piece being cut.
  double c = I;
  Posts cur = from;
  // A start between whole miles is first brought to the next whole mile in the direction of
  // travel. An "I" record from 10.75 reaches 11 after 1320 ft; with an interval of 2640, c becomes
  // 3960 and the next cut falls at 11.5.
  if (from.dist != std::floor(from.dist)) {
    const double whole = increasing ? std::floor(from.dist) + 1 : std::floor(from.dist);
    const double toWhole = std::fabs(whole - from.dist) * 5280.0;
    // Only a whole mile inside the record makes a first piece; a record
    // that ends before it is cut by the interval from its start.
    if (toWhole < D) {
      Posts w{whole, whole};
      out.ByPosts(number++, cur, w, parentFrom, " ");
      cur = w;
      c = toWhole + I;
    }
  }
  for (;;) {
    // With an interval of 500 and D of 1080, the cut at 500 is made, but 1080 <= 1000 + 100 ends
    // the loop with a piece of 580 ft. With D of 1120 there is a cut at 1000 too, and 120 ft
    // remain.
    if (D <= c + 100) {
      out.ByPosts(number, cur, end, number == 1 ? std::string_view(parentFrom) : std::string_view(" "),
                  parentTo);
      return;
    }
    const double step = (increasing ? I : -I) / 5280.0;
    Posts next{cur.ref + step, cur.dist + step};
    out.ByPosts(number, cur, next, number == 1 ? std::string_view(parentFrom) : std::string_view(" "), " ");
    ++number;
    cur = next;
    c += I;
  }
}

// Cuts a record whose set is current. False when an image lookup failed
// part way: nothing of the record may then be used.
bool CutByDistance(PieceWriter& out, int32_t rec) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
  Posts from, end;
  OrderedPosts(r, from, end);
  const double S = r.Svy / 12.0;
  const double I = SplitInterval;
  const std::string parentFrom(TextOf(r.From)), parentTo(TextOf(r.To));
  int32_t number = 1;
  int32_t startImage = r.StartImage;
  double c = I;
  for (;;) {
    // A cut needs at least 25 ft left behind it. With an interval of 100, a record of 330 ft is
    // cut at 100, 200 and 300, leaving 30 ft; one of 320 ft is cut at 100 and 200, leaving 120 ft.
    if (!(S < c) && c + 25 <= S) {
      // The offset is in inches and counts from the record's start, not from the last cut, so
      // rounding does not add up from piece to piece.
      const int32_t offset = int32_t(c * 12.0);
      const int found = SetTables.findImageAtOffset(r.StartImage, offset);
      if (found != 0) {
        if (found == 3) {
          ShowMessage(MainWindowHandle,
                      Format("ERROR. There is a deactivation in this database record %d. Set %d. Image=%s. Cant Split it",
                             rec + 1, CurrentSet, TimeCodeOf(r.StartImage).c_str()));
        }
        // Every failed lookup is logged, while code 3 also shows a message of its own. Pieces
        // already collected stay in the writer, and the false result makes the caller drop them.
        AppendErrorLog(Format("ERROR. Cant find image %.0lf ft after start of Rec %d Set %d. Record not split.",
                              c, rec + 1, r.Set));
        return false;
      }
      const int32_t image = SetLookupResults.OffsetImageResult;
      SetTables.computeMilepointAtDistance(c / 5280.0, rec, 0);
      Posts at{SetLookupResults.Milepoint1, SetLookupResults.Milepoint2};
      out.ByImages(number, startImage, image, I, from, at, number == 1 ? std::string_view(parentFrom) : " ", " ");
      // The next piece begins at the image and posts where this one ended, so the pieces join
      // without a gap.
      startImage = image;
      from = at;
      ++number;
      c += I;
      continue;
    }
    SetTables.computeMilepointAtDistance(S / 5280.0, rec, 0);
    Posts last{SetLookupResults.Milepoint1, SetLookupResults.Milepoint2};
    // The last cut lies at c - I, so the rest of the record is S - (c - I), which is the whole of
    // S when no cut was made.
    out.ByImages(number, startImage, r.EndImage, S - (c - I), from, last,
                 number == 1 ? std::string_view(parentFrom) : " ", parentTo);
    return true;
  }
}

}  // namespace

int SplitRecordsByInterval() {
  SplitKeptWhole.clear();
  SafeFileWriter file(DataPath + "temp.tmp");
  if (!file.ok()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant create a temporary file in %s ", DataPath.c_str()));
    return 1;
  }
  const int32_t first = std::max(CurrentRecord, 0);
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  // Asks once, at the first record with set 0. Cancel returns before Commit and with a nonzero
  // result, so the caller loads nothing.
  for (int32_t i = first; i <= last; ++i) {
    if (RoadSectionTable[size_t(i)].Set == 0) {
      if (ShowMessage(MainWindowHandle,
                      "NOTE. Records with set=0 will also be split. If you want to delete original records make sure "
                      "you checked box: Replace with new records.",
                      "", MsgButtons::OkCancel) == kIdCancel)
        return 1;
      break;
    }
  }

  const int32_t rememberedSet = CurrentSet;
  int32_t lines = 0;
  for (int32_t i = first; i <= last; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    bool byPosts = r.Set <= 0;
    if (!byPosts && r.Set != CurrentSet) {
      if (SelectSet(r.Set, 1) != 0) {
        AppendErrorLog(Format("WARNING. Cant load data for set %d Rec %d ", r.Set, i + 1));
        byPosts = true;
      }
    }
    // Without a current set there are no images to look up, so the posts must do.
    if (CurrentSet <= 0) byPosts = true;
    ShowProgress(Format("Splitting Rec %d ", i + 1));
    PieceWriter out;
    out.record = i;
    bool whole = true;
    if (byPosts) CutByPosts(out, r);
    else whole = CutByDistance(out, i);
    if (whole) {
      file.Write(out.lines);
      lines += out.count;
    } else if (SplitReplace != 0) {
      // The parent takes the place of its pieces, so the replace keeps it.
      FormatSecRecord(i, kSecFull);
      file.Write(SecLine);
      SplitKeptWhole.push_back({i, lines});
      ++lines;
    } else {
      SplitKeptWhole.push_back({i, -1});
    }
  }
  const bool written = file.Commit();
  // Cutting may have selected other sets, so the one the user had is brought back, or none if
  // there was none.
  if (CurrentSet != rememberedSet) {
    if (rememberedSet > 0) SelectSet(rememberedSet, 1);
    else CurrentSet = 0;
  }
  CloseProgress();
  if (!written) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant create a temporary file in %s ", DataPath.c_str()));
    return 1;
  }
  return 0;
}

int SplitRecordAtImage() {
  if (CurrentRecord < 0 || CurrentRecord >= RoadSectionCount) return 1;
  const int32_t rec = CurrentRecord;
  if (RoadSectionTable[size_t(rec)].RatingLocked == 1) {
    ShowMessage(MainWindowHandle, "ERROR. Database Record Locked. Unlock and Try Again.");
    return 1;
  }
  const int32_t image = CurrentImage;
  {
    const RoadSectionRecord& r = RoadSectionTable[size_t(rec)];
    // The image must lie more than 50 past the start and before the end: with StartImage 1000,
    // image 1050 is refused and 1051 accepted.
    if (!(image > r.StartImage + 50 && image < r.EndImage)) {
      ShowMessage(MainWindowHandle,
                  Format("ERROR: Section too short or image %s out of current record range", TimeCodeOf(image).c_str()));
      return 0;
    }
  }
  // The distance to the image and the milepoints there, as the position
  // display computes them.
  if (RoadSectionTable[size_t(rec)].Set != CurrentSet ||
      SetTables.distanceBetweenImages(RoadSectionTable[size_t(rec)].StartImage, image) != 0) {
    ShowMessage(MainWindowHandle,
                Format("ERROR: Section too short or image %s out of current record range", TimeCodeOf(image).c_str()));
    return 0;
  }
  // Distance is in inches (63360 to the mile). It and both milepoints are copied out of the shared
  // results before the table is edited.
  const int32_t distance = SetLookupResults.DistanceResult;
  SetTables.computeMilepointAtDistance(distance / 63360.0, rec, 0);
  const double mp1 = SetLookupResults.Milepoint1, mp2 = SetLookupResults.Milepoint2;

  // Command 143 copies the parent and 140 inserts the copy behind it. The count must have grown by
  // exactly one, or there is no second half to edit at rec + 1. UndoSplit later relies on that
  // same copy.
  const int32_t before = RoadSectionCount;
  CurrentRecord = SelectionEndRecord = rec;
  DatabaseCommand(143);
  CurrentRecord = SelectionEndRecord = rec;
  DatabaseCommand(140);
  if (RoadSectionCount != before + 1) {
    ShowMessage(MainWindowHandle, "ERROR. Cant add another record to database");
    return 1;
  }
  RoadSectionRecord& a = RoadSectionTable[size_t(rec)];
  RoadSectionRecord& b = RoadSectionTable[size_t(rec) + 1];
  const int32_t parentSvy = a.Svy;
  const bool increasing = ToUpperAscii(a.DD) == 'I';
  // Posts run from the start of travel to its end while the halves are cut.
  auto order = [&](RoadSectionRecord& r, bool& swappedRef, bool& swappedDist) {
    swappedRef = increasing ? r.FRfPost > r.TRfPost : r.FRfPost < r.TRfPost;
    swappedDist = increasing ? r.FDiPost > r.TDiPost : r.FDiPost < r.TDiPost;
    if (swappedRef) std::swap(r.FRfPost, r.TRfPost);
    if (swappedDist) std::swap(r.FDiPost, r.TDiPost);
  };
  bool ra = false, da = false, rb = false, db = false;
  order(a, ra, da);
  order(b, rb, db);
  a.EndImage = image;
  a.Len = a.Svy = distance;
  a.TRfPost = float(mp1);
  a.TDiPost = float(mp2);
  SetTextMember(a.To, "");
  b.StartImage = image;
  b.FRfPost = float(mp1);
  b.FDiPost = float(mp2);
  // The halves share the parent's surveyed length: 12000 inches cut at 4500 gives 4500 and 7500.
  // The remainder is held at 0 if the measured distance exceeds Svy.
  b.Len = b.Svy = std::max(parentSvy - distance, 0);
  SetTextMember(b.From, "");
  b.ExtL.fill(0);
  b.ExtM.fill(0);
  b.ExtH.fill(0);
  b.ExtS.fill(0);
  for (auto& g : b.DistressGroups) g.fill(0);
  // Restores the parent's stored order of posts. An "I" record stored as 12 to 10 and cut at 11
  // was handled as 10 to 12, and its halves end up stored as 11 to 10 and 12 to 11.
  if (ra) std::swap(a.FRfPost, a.TRfPost);
  if (da) std::swap(a.FDiPost, a.TDiPost);
  if (rb) std::swap(b.FRfPost, b.TRfPost);
  if (db) std::swap(b.FDiPost, b.TDiPost);
  LastSplitRecord = rec;
  a.RatingSplit = b.RatingSplit = 1;
  // An open rater rates the halves anew.
  if (RaterOpen == 1) a.ConditionRating = b.ConditionRating = 0;
  if (SplitAtImageRecompute != 0 && SplitSensorUpdate) {
    // The hook runs with both halves selected; afterwards the selection shrinks to the first half.
    CurrentRecord = rec;
    SelectionEndRecord = rec + 1;
    SplitSensorUpdate(1);
  }
  CurrentRecord = SelectionEndRecord = rec;
  RoadSectionsChanged = 1;
  Tell(DataNotice::CurrentRecordChanged, rec);
  return 0;
}

int UndoSplit() {
  if (LastSplitRecord == -1 || LastSplitRecord + 1 >= RoadSectionCount) {
    ShowMessage(MainWindowHandle, "ERROR. Database record location has changed. Cant undo split.");
    return 1;
  }
  const int32_t first = LastSplitRecord;
  // The table goes from first half, second half to first half, parent, second half; deleting the
  // first leaves parent, second half, and deleting at first + 1 leaves the parent alone. The
  // selection is set anew before each command because each acts on it.
  CurrentRecord = SelectionEndRecord = first;
  DatabaseCommand(140);  // the parent, copied before the split, after the first half
  CurrentRecord = SelectionEndRecord = first;
  DatabaseCommand(141);  // the first half
  CurrentRecord = SelectionEndRecord = first + 1;
  DatabaseCommand(141);  // the second half
  CurrentRecord = SelectionEndRecord = first;
  if (RaterOpen == 1 && first < RoadSectionCount) {
    RoadSectionTable[size_t(first)].ConditionRating = 0;
    Tell(DataNotice::CurrentRecordChanged, first);
  }
  // One undo per split: a second call finds -1 and reports an error.
  LastSplitRecord = -1;
  return 0;
}

int SplitRecordsCommand() {
  if (RoadSectionCount <= 0) return 0;
  RunModalDialog(MainWindowHandle, SplitDbRecTemplate(), SplitDbRecDlgProc);
  if (SplitCancelled != 0) return 0;
  StartErrorLog();
  if (SplitByInterval == 1 && SplitRecordsByInterval() == 0) {
    FileDialogPath = DataPath + "temp.tmp";
    if (SplitReplace != 0) {
      // The records left whole come back from memory, not from their line
      // in the file, so nothing of them is lost.
      std::vector<RoadSectionRecord> kept;
      // Copied before the deletion, since the kept indices refer to the table as it was during the
      // cutting.
      for (const SplitKeptRecord& k : SplitKeptWhole) kept.push_back(RoadSectionTable[size_t(k.record)]);
      // Must be worked out before the deletion changes RoadSectionCount.
      const bool endedAtLast = SelectionEndRecord >= RoadSectionCount - 1;
      DeleteSelectedRecords();
      int32_t position = CurrentRecord - 1;
      if (endedAtLast) position = CurrentRecord;
      if (RoadSectionCount <= 0) position = -1;
      LoadRoadSectionFile(position, kLoadWithoutFilters);
      const int32_t base = std::max(position + 1, 0);
      for (size_t k = 0; k < kept.size(); ++k) {
        const int32_t at = base + SplitKeptWhole[k].line;
        if (SplitKeptWhole[k].line >= 0 && at < RoadSectionCount) RoadSectionTable[size_t(at)] = kept[k];
      }
    } else {
      // Without replacement the pieces go in behind the marked records, which stay, so parents
      // left whole need no restoring.
      LoadRoadSectionFile(SelectionEndRecord, kLoadWithoutFilters);
    }
    if (DbErrorLevel != 0 && DbErrorLevel != 2) ShowMessage(MainWindowHandle, SecLoadText());
    TableChanged(true);
  } else if (SplitAtImageRequested == 1 && UndoSplitRequested == 0) {
    SplitRecordAtImage();
    TableChanged(true);
  } else if (UndoSplitRequested == 1 && SplitAtImageRequested == 0) {
    UndoSplit();
    TableChanged(true);
  }
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
