/*
 * Writes a small JPEG beside each line-scan picture of the selected records, one record per timer
 * tick so that the program can handle events in between. StartLinescanThumbnails asks for the
 * size, BeginLinescanThumbnails sets up ThumbnailRun and empties the report, and
 * LinescanThumbnailStep handles the next record and restarts the timer until the range ends or
 * ThumbnailJobStop is 1. Problems are appended to the report and raise ThumbnailRun.warning, which
 * decides whether a closing message appears. The job changes CurrentSet as it goes and leaves it
 * at 0.
 */
#include "imagetools/linescan_thumbnails.h"

#include "imagetools/export_walk.h"
#include "imagetools/image_library.h"
#include "imagetools/services.h"
#include "imagetools/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/config_file.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"

#include <cstdio>

namespace kv {

// Looked at after a record is finished, so a stop takes effect between records. The error limit
// sets it and StartLinescanThumbnails clears it.
int ThumbnailJobStop = 0;
LinescanThumbnailRun ThumbnailRun;

namespace {

constexpr int kWidthEdit = 2471;
constexpr int kHeightEdit = 2472;
constexpr int32_t kWidening = 20;

// Used by this job only.
Bitmap ThumbnailBitmap;

// Opens and closes the report for each line, so what is written does not wait in a buffer for the
// job's end. The warning is raised even when the file cannot be opened.
void ReportLine(const std::string& line) {
  ThumbnailRun.warning = 1;
  if (FILE* f = std::fopen(ThumbnailReportPath().c_str(), "ab")) {
    std::fputs(line.c_str(), f);
    std::fclose(f);
  }
}

// Reads one side of the size; false (with its message) when refused.
bool ReadSide(Dialog& dlg, int id, int32_t& side, const char* message) {
  const int32_t value = ParseInt32(dlg.GetText(id, 9));
  // Both 1 and 4999 are accepted. A refused value leaves the stored side as it was.
  if (value < 1 || value > 4999) {
    ShowMessage(MainWindowHandle, message);
    ImageExportDialogCancelled = 1;
    return false;
  }
  side = value;
  return true;
}

// The thumbnails of record r between the two log indexes; false when the
// error limit ended the job.
bool WriteRecordThumbnails(int32_t r, int32_t set, int32_t first, int32_t last) {
  const int32_t width = ImageExportSettings.linescanThumbnailWidth;
  const int32_t height = ImageExportSettings.linescanThumbnailHeight;
  int32_t errors = 0, mark = first;
  for (int32_t j = first; j <= last; ++j) {
    // Shows progress at the second picture and then after every 100: with first 500 and last 899
    // at 501, 601 and so on, where 601 gives 25%. Being past mark means last is greater than
    // first, so the division cannot be by zero.
    if (j > mark) {
      ShowProgress(Format("Creating Image Thumbnails. Rec%d %ld%%", r + 1, long(int64_t(j - first) * 100 / (last - first))));
      mark += 100;
    }
    const int32_t image = ImageLogTables[size_t(kLogCamera7)].entries[size_t(j)].image;
    const std::string picture = ImageFilePath(kLogCamera7, set, image);
    const std::string thumbnail = LinescanThumbnailPath(set, image);
    // The size is passed so that a JPEG can be decoded small; the resize then brings it to the
    // exact size.
    if (LoadBitmapFile(picture, ThumbnailBitmap, width, height) == 1) {
      ResizeBitmap(ThumbnailBitmap, width, height);
      if (SaveBitmapJpeg(thumbnail, ThumbnailBitmap, kImageToolsQualityFactor) != 1) {
        ReportLine(Format("ERROR. DB Line %d. Cant create thumbnail %s \n", r + 1, thumbnail.c_str()));
        ++errors;
      }
      // Freed whether or not the save worked, as the next picture uses the same bitmap.
      FreeBitmap(ThumbnailBitmap);
    } else {
      ReportLine(Format("ERROR. DB Line %d. Cant open %s \n", r + 1, picture.c_str()));
      ++errors;
    }
    // The count starts anew with each record, and it is error 2001 that ends the job.
    if (errors > kThumbnailErrorLimit) {
      ReportLine(Format("TOO MANY ERRORS. OPERATION ABORTED AT RECORD %d\n", r + 1));
      ThumbnailJobStop = 1;
      return false;
    }
  }
  return true;
}

// Everything of one record before the next is stepped to.
void HandleRecord(int32_t r) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  // A record without a set is passed over with no line in the report.
  if (rec.Set < 1) return;
  // Neighbouring records of one set skip the switch.
  if (rec.Set != CurrentSet) {
    // The caller's value is kept and put back whether or not the set could be selected.
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    const int selected = ImageExportCalls.selectSet(rec.Set, 1);
    QuietSetLoad = quiet;
    if (selected != 0) {
      // With 0 here, the next record does not take the failed set for the current one and selects
      // its own again.
      CurrentSet = 0;
      return;
    }
  }
  // A reference, so both branches below change the shared folder entry itself.
  std::string& folder = CameraImageFolder[size_t(kLogCamera7)];
  if (PathMode == 0) {
    folder = DataPath;
  } else if (FindImageLogPath(rec.Set, "[IMAGELOG_SURFACE]", folder) != 0) {
    // The folder left from another set would hold another set's pictures.
    ReportLine(Format("ERROR. Cant find set %d in [IMAGELOG_SURFACE]\n", rec.Set));
    return;
  }
  // A start image of 1000 is searched as 980. Without a start the record is given up, while a
  // missing end has a fallback.
  const int32_t first = FindImageInLinescanLog(rec.StartImage - kWidening, -1);
  if (first < 0) {
    FormatTimeCode(rec.StartImage - kWidening);
    ReportLine(Format("ERROR. Cant find Linescan Image for Start Image %s set %d rec=%d. Try Renaming Image \n",
                      TimeCodeText.c_str(), rec.Set, r + 1));
    return;
  }
  int32_t last = FindImageInLinescanLog(rec.EndImage + kWidening, 0);
  if (last < 0) {
    FormatTimeCode(rec.EndImage + kWidening);
    ReportLine(Format("ERROR. Cant find Linescan Image for End Image %s set %d rec=%d. Try Renaming Image \n",
                      TimeCodeText.c_str(), rec.Set, r + 1));
    const int32_t count = ImageLogTables[size_t(kLogCamera7)].count;
    // Runs to the last entry of the log instead: 250 entries give index 249, an empty log 0.
    last = count > 0 ? count - 1 : 0;
  }
  // The result can be ignored, because the error limit also sets ThumbnailJobStop, which the step
  // tests.
  WriteRecordThumbnails(r, rec.Set, first, last);
}

}  // namespace

std::string LinescanThumbnailPath(int32_t set, int32_t image) {
  std::string path = ImageFilePath(kLogCamera7, set, image);
  // Drops the four characters of the extension; the test keeps the unsigned subtraction from
  // wrapping on a shorter path.
  if (path.size() >= 4) path.resize(path.size() - 4);
  return path + "t.jpg";
}

std::string ThumbnailReportPath() { return DataPath + "thumbnail.rep"; }

const DialogTemplate& ImageExportCustom3Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_EXPORT_CUSTOM3", "Linescan Thumbnail Size", 160, 78, {}};
    d.controls.push_back({Ctl::Static, -1, "Width (pixels)", 10, 12, 70, 9});
    d.controls.push_back({Ctl::Edit, kWidthEdit, "", 90, 10, 60, 13});
    d.controls.push_back({Ctl::Static, -1, "Height (pixels)", 10, 32, 70, 9});
    d.controls.push_back({Ctl::Edit, kHeightEdit, "", 90, 30, 60, 13});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 20, 56, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 90, 56, 50, 14});
    return d;
  }();
  return t;
}

bool ImageExportCustom3DlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetInt(kWidthEdit, ImageExportSettings.linescanThumbnailWidth);
      dlg.SetInt(kHeightEdit, ImageExportSettings.linescanThumbnailHeight);
      // ReadSide and Cancel only set the flag, so a refusal from an earlier run is cleared here.
      ImageExportDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Both sides are read even when the first is refused, so each bad entry gets its message.
        // The dialog closes either way; the flag set by ReadSide then makes
        // StartLinescanThumbnails stop.
        ReadSide(dlg, kWidthEdit, ImageExportSettings.linescanThumbnailWidth, "ERROR. Invalid Width");
        ReadSide(dlg, kHeightEdit, ImageExportSettings.linescanThumbnailHeight, "ERROR. Invalid Height");
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        ImageExportDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

int BeginLinescanThumbnails() {
  ThumbnailRun = {};
  ThumbnailRun.first = ThumbnailRun.next = CurrentRecord;
  ThumbnailRun.last = SelectionEndRecord;
  // Empties the old report and proves that the file can be created before any record is handled.
  FILE* f = std::fopen(ThumbnailReportPath().c_str(), "wb");
  if (!f || std::fclose(f) != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open file or not allowed to create %sthumbnail.rep", DataPath.c_str()));
    return 1;
  }
  // Without a timer procedure nothing ticks, and LinescanThumbnailStep has to be called directly.
  if (TimerProcPointer) StartTimer(MainWindowHandle, kThumbnailTimer, kThumbnailTimerMs, TimerProcPointer);
  return 0;
}

int StartLinescanThumbnails() {
  ThumbnailJobStop = 0;
  // Stops a job still running, so no record is handled while the size is being edited. Cancelling
  // afterwards does not resume it.
  KillTimer(MainWindowHandle, kThumbnailTimer);
  RunModalDialog(MainWindowHandle, ImageExportCustom3Template(), ImageExportCustom3DlgProc);
  if (ImageExportDialogCancelled == 1) return 0;
  if (AskAreYouSure(MainWindowHandle, "Create Linescan Thumbnails?",
                    Format("Size W:%d H:%d pixels", ImageExportSettings.linescanThumbnailWidth,
                           ImageExportSettings.linescanThumbnailHeight)) != 0)
    return 0;
  BeginLinescanThumbnails();
  return 0;
}

int LinescanThumbnailStep() {
  // The timer is off while a record is handled and is set again only when more remain, so ticks do
  // not pile up behind a long record.
  KillTimer(MainWindowHandle, kThumbnailTimer);
  const int32_t r = ThumbnailRun.next;
  ShowProgress(Format("Creating Image Thumbnails. Rec%d ", r + 1));
  // A number outside the table is skipped, but the job still moves past it.
  if (r >= 0 && r < RoadSectionCount) HandleRecord(r);
  ThumbnailRun.next = r + 1;
  // Tested before the stop flag, so a stop during the last record counts as a normal end. For
  // records 10 to 12 the third step makes next 13 and finishes.
  if (ThumbnailRun.next > ThumbnailRun.last) {
    // A later job then selects its set afresh, since HandleRecord compares each record's set with
    // this.
    CurrentSet = 0;
    if (ThumbnailRun.warning == 1)
      ShowMessage(MainWindowHandle, Format("Warning 2. See file %sThumbnail.rep for messages", DataPath.c_str()));
  } else if (ThumbnailJobStop == 1) {
    CurrentSet = 0;
    if (ThumbnailRun.warning == 1)
      ShowMessage(MainWindowHandle, Format("Warning 1. See file %sThumbnail.rep for messages", DataPath.c_str()));
  } else if (TimerProcPointer) {
    StartTimer(MainWindowHandle, kThumbnailTimer, kThumbnailTimerMs, TimerProcPointer);
  }
  CloseProgress();
  return 0;
}

}  // namespace kv
