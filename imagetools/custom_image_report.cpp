/*
 * Writes one comma-separated text file per set, listing the readable pictures with position and
 * milepoint. The work is cut into timer ticks so that the program stays responsive:
 * StartCustomImageReport prepares the first set, and each CustomImageReportStep handles one image
 * number, starts the next tick and moves on to the next set when the range is used up.
 * ImageReportRun carries the state from tick to tick, including the open file. Lookups leave their
 * results in SetLookupResults, so each must be read before a later lookup replaces it.
 */
#include "imagetools/custom_image_report.h"

#include "imagetools/image_library.h"
#include "imagetools/services.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/timecode.h"
#include "sensors/services.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

namespace kv {

// The value 1 ends the run at the next tick; a new start clears it.
int CustomImageReportStop = 0;
CustomImageReportRun ImageReportRun;

CustomImageReportCallTable DefaultCustomImageReportCalls() { return {&SelectSet, &DisplayImagesAtImage}; }
CustomImageReportCallTable CustomImageReportCalls = DefaultCustomImageReportCalls();

namespace {

// The line-scan picture is only test-read: the line-scan window keeps its own.
Bitmap LinescanTestBitmap;

// Returns a copy, because FormatTimeCode writes to one shared text. A message with two time codes
// needs the first kept while the second is made.
std::string CustomImageReportTimeCode(int32_t image) {
  FormatTimeCode(image);
  return TimeCodeText;
}

// May be called at any time, as a closed file is marked by null.
void CloseSetFile() {
  if (ImageReportRun.file) std::fclose(ImageReportRun.file);
  ImageReportRun.file = nullptr;
}

// Selects the set of the current index and opens its file; false when the
// file cannot be opened.
bool PrepareSet() {
  CustomImageReportRun& run = ImageReportRun;
  run.set = DatabaseSetTable[size_t(run.setIndex)];
  FindSetImageRange(run.set);
  // FindSetImageRange leaves the range in these two globals.
  run.firstImage = SetFirstImage;
  run.lastImage = SetLastImage;
  run.image = run.firstImage;
  // The previous value is put back right after the selection, whether it succeeded or not.
  const int32_t quiet = QuietSetLoad;
  QuietSetLoad = 1;
  const int selected = CustomImageReportCalls.selectSet(run.set, 1);
  QuietSetLoad = quiet;
  if (selected != 0) {
    CurrentSet = 0;
    AppendErrorLog(Format("ERROR. Cant Load Image Distance Data for Set %ld", long(run.set)));
    // A last image of 0 marks the set as passed over. The result is still true, because the run
    // goes on: the next step reports no picture and moves to the following set.
    run.lastImage = 0;
    return true;
  }
  const std::string name = CustomImageReportFileName(CustomImageReportPath, run.set);
  run.file = std::fopen(name.c_str(), "wb");
  if (!run.file) {
    AppendErrorLog(Format("ERROR. Cant Open Target File %s for Set %ld", name.c_str(), long(run.set)));
    return false;
  }
  // The number headings have the widths of the fields that ReportPicture writes: 12, 12, 12 and 7.
  std::fputs(Format("%16.16s,%12.12s,%12.12s,%12.12s,%7.7s\n", "ImageFileName", "Latitude", "Longitude", "LOCID",
                    "MilePnt")
                 .c_str(),
             run.file);
  return true;
}

// The end of a run: the display back at the first record that has a set.
void CustomImageReportEndRun() {
  CloseSetFile();
  CloseProgress();
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set <= 0) continue;
    CustomImageReportCalls.displayImages(rec.StartImage, -1, rec.Set, 0);
    break;
  }
  ShowErrorLogWarning();
}

// The lines of one camera's picture of the image in record r.
void ReportPicture(int log, int32_t r, Bitmap& bitmap) {
  CustomImageReportRun& run = ImageReportRun;
  const std::string path = ImageFilePath(log, run.set, run.image);
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Read at the smallest scale: only whether it can be read counts.
  const int loaded = LoadBitmapFile(path, bitmap, 1, 1);
  // The bitmap is released at once, whatever the result, since nothing is drawn from it.
  FreeBitmap(bitmap);
  // An unreadable picture is passed over without a log line and does not count in leftOut.
  if (loaded != 1) return;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
  const std::string setText = Format("%d", run.set);
  // Nonzero means failure. On success the distance is in SetLookupResults.DistanceResult, which
  // the milepoint calculation below uses.
  if (DistanceBetweenImages(rec.StartImage, run.image) != 0) {
    const std::string start = CustomImageReportTimeCode(rec.StartImage);
    AppendErrorLog(Format("ERROR. Cant Calculate Distance Between %s and %s Set: %s Rec:%d", start.c_str(),
                          CustomImageReportTimeCode(run.image).c_str(), setText.c_str(), r + 1));
    ++run.leftOut;
    return;
  }
  // Inches become miles: 31680 / 12 / 5280 = 0.5, measured from the record's start image.
  ComputeMilepointAtDistance(double(SetLookupResults.DistanceResult) / 12.0 / 5280.0, r, 0);
  const double milepoint = SetLookupResults.Milepoint2;
  if (InterpolateGpsAtImage(run.image, SetLookupResults.GpsIndex) == 1) {
    AppendErrorLog(
        Format("ERROR. Cant Find GPS data for %s Set: %s Rec:%d", CustomImageReportTimeCode(run.image).c_str(), setText.c_str(), r + 1));
    ++run.leftOut;
    return;
  }
  // The file is null if it could not be opened while the run went on, so the checks above still
  // log their problems but no line is written.
  if (!run.file) return;
  const std::string locid(TextOf(rec.TxtID1));
  std::fputs(Format("%s,%+12.7lf,%+12.7lf,%12.12s,%7.3lf\n", name.c_str(), SetLookupResults.Latitude,
                    SetLookupResults.Longitude, locid.c_str(), milepoint)
                 .c_str(),
             run.file);
}

// The timer is used as a single shot: each step stops it first and starts it again at its end, so
// steps cannot overlap.
void StartTick() {
  if (TimerProcPointer)
    StartTimer(MainWindowHandle, kCustomImageReportTimer, kCustomImageReportTimerMs, TimerProcPointer);
}

}  // namespace

std::string CustomImageReportFileName(const std::string& reportName, int32_t set) {
  const size_t slash = reportName.find_last_of("/\\");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = reportName.find_last_of('.');
  // A dot before the file's own name belongs to a folder. For set 7, "out.v2/report" becomes
  // "out.v2/report_007.txt" and "report.csv" becomes "report_007.csv".
  if (dot == std::string::npos || dot < nameStart) return reportName + Format("_%03d.txt", set);
  return reportName.substr(0, dot) + Format("_%03d", set) + reportName.substr(dot);
}

int32_t FindRecordOfFrame(int32_t set, int32_t image) {
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    if (rec.Set == set && rec.StartImage <= image && image <= rec.EndImage) return r;
  }
  return -1;
}

int StartCustomImageReport() {
  // Stops a run that may still be going and closes its file. This must come before ImageReportRun
  // is reset, which would lose the file pointer.
  KillTimer(MainWindowHandle, kCustomImageReportTimer);
  CloseSetFile();
  if (DatabaseSetTableCount <= 0 || (DatabaseSetTableCount == 1 && DatabaseSetTable[0] == 0)) {
    ShowMessage(MainWindowHandle, "ERROR. No sets loaded in database");
    return 0;
  }
  ImageReportRun = {};
  // A 0 at the head of the table is no set, so the run begins at the next entry. A table holding
  // just that 0 was turned away above.
  ImageReportRun.setIndex = DatabaseSetTable[0] == 0 ? 1 : 0;
  if (!PrepareSet()) return 0;
  ImageReportRun.ticks = 0;
  CustomImageReportStop = 0;
  StartTick();
  return 0;
}

int CustomImageReportStep() {
  KillTimer(MainWindowHandle, kCustomImageReportTimer);
  CustomImageReportRun& run = ImageReportRun;
  if (CustomImageReportStop == 1) {
    CustomImageReportEndRun();
    return 0;
  }
  // Progress is shown on every 300th image or so, not on each tick.
  if (run.ticks > 299) {
    ShowProgress(Format("Creating Custom Image Report. Set:%d (%d/%d) %s Questionable:%ld ", run.set,
                        run.setIndex + 1, DatabaseSetTableCount, CustomImageReportTimeCode(run.image).c_str(), long(run.leftOut)));
    run.ticks = 0;
  }
  // False for a set that was passed over. Images outside every record of the set also produce no
  // line.
  if (run.lastImage > 0 && run.image >= run.firstImage && run.image <= run.lastImage) {
    const int32_t r = FindRecordOfFrame(run.set, run.image);
    if (r >= 0) {
      ReportPicture(kLogCamera1, r, ImageWorkBitmap);
      ReportPicture(kLogCamera7, r, LinescanTestBitmap);
    }
  }
  ++run.ticks;
  ++run.image;
  // The end of a set is checked in the same tick as its last image, so the next set is prepared
  // without an extra tick.
  if (run.lastImage == 0 || run.image > run.lastImage) {
    CloseSetFile();
    ++run.setIndex;
    if (run.setIndex < DatabaseSetTableCount && DatabaseSetTable[size_t(run.setIndex)] == 0) ++run.setIndex;
    if (run.setIndex >= DatabaseSetTableCount) {
      CustomImageReportEndRun();
      return 0;
    }
    // The result is not used: a file that fails to open is logged there and the timer still goes
    // on.
    PrepareSet();
  }
  StartTick();
  return 0;
}

int CustomImageReportCommand() {
  StartErrorLog();
  CreateCustomImageReportDialog(MainWindowHandle);
  return 0;
}

}  // namespace kv
