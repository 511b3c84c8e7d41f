// The IRI graph text export: for each front-camera image of the marked
// records the image is shown, the open graph follows it, and the page's IRI
// of both wheel paths goes into a text file beside the image; one image per
// tick of timer 33.
#include "graphs/sensor_graph.h"

#include "graphs/image_text_walk.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"
#include "viewer/settings.h"

#include <algorithm>

namespace kv {

// Holds the walk's position and the count of files written; it is global because the job runs
// across separate timer ticks.
IriGraphTextJobValues IriGraphTextJob;

namespace {

constexpr int kIriTextTimer = 33;

std::string IriGraphExportErrorFilePath() { return DataPath + "Convert_IRI_Graph_to_TXT.err"; }

void IriGraphExportAppendError(const std::string& line) { AppendWalkError(IriGraphTextJob, IriGraphExportErrorFilePath(), line); }

// The next image at once.
bool IriGraphExportStartStepTimer() {
  return TimerProcPointer != nullptr && StartTimer(MainWindowHandle, kIriTextTimer, 0, TimerProcPointer);
}

// Shows the image of a log entry (the graph follows) and writes its file.
void ShowAndWrite(int32_t image) {
  // The image must be shown before the file is written, as WriteIriGraphText takes its values from
  // the graph that follows the image. A failed write is not counted as a file.
  DisplayImagesAtImage(image, 0, CurrentSet, 0);
  if (WriteIriGraphText(image) == 0) ++IriGraphTextJob.files;
}

// The series other than the IRI of both wheel paths, which the export refuses.
bool OtherSeriesChosen() {
  const GraphSettings& o = GraphOptions;
  for (int32_t v : {o.graphOptionsHRI, o.graphOptionsRuttingLWP, o.graphOptionsRuttingRWP, o.graphOptionsRuttingCEN,
                    o.graphOptionsTextureLWP, o.graphOptionsTextureRWP, o.graphOptionsTextureCEN,
                    o.graphOptionsFaultsLWP, o.graphOptionsFaultsRWP, o.graphOptionsFaultsCEN, o.graphOptionsFaulting,
                    o.graphOptionsHeading, o.graphOptionsGrade, o.graphOptionsCrossSlope, o.graphOptionsRQILWP,
                    o.graphOptionsRQIRWP})
    if (v != 0) return true;
  return false;
}

}  // namespace

std::string IriGraphTextPath(int32_t set, int32_t image) {
  std::string path = ImageFilePath(0, set, image);
  // Takes off the last digit with the extension, so a name ending in "0001.jpg" becomes
  // "000A.txt". A path shorter than five characters is kept whole.
  if (path.size() >= 5) path.resize(path.size() - 5);  // "1.jpg"
  return path + "A.txt";
}

// Series are interleaved in SensorGraphData.y, with count values per point: for count 2, point 3
// has its left value at 6 and its right value at 7. Values are capped at 800, and a graph with a
// single series gets 0 on the right. A file that cannot be opened or committed gives one line in
// the error file and the result 1.
int WriteIriGraphText(int32_t image) {
  const std::string path = IriGraphTextPath(CurrentSet, image);
  SafeFileWriter out(path);
  const SensorGraphSlotValues& g = SensorGraphSlots;
  // At least 1, so that the index i * count still advances from point to point.
  const int count = std::max(g.count, 1);
  const int points = std::clamp(g.points, 0, kGraphMaxPoints);
  if (out.ok()) {
    for (int i = 0; i < points; ++i) {
      const double left = std::min(SensorGraphData.y[size_t(i * count)], 800.0);
      const double right = count > 1 ? std::min(SensorGraphData.y[size_t(1 + i * count)], 800.0) : 0.0;
      out.Print("%lf,%lf,%lf\r\n", double(i), left, right);
    }
  }
  if (!out.ok() || !out.Commit()) {
    const int32_t r = IriGraphTextJob.record;
    // The record may lie outside the table, and the error line then shows the time code of image
    // 0.
    const int32_t start = r >= 0 && r < RoadSectionCount ? RoadSectionTable[size_t(r)].StartImage : 0;
    IriGraphExportAppendError(Format("ERROR. Cant Save Graph Data for %s Record %d File %s ", TimeCodeOf(start).c_str(), r + 1,
                       path.c_str()));
    return 1;
  }
  return 0;
}

// All conditions are tested before the user is asked, and a result of 1 means that no job is
// running. ConvertIriGraphToText handles the first image itself, so the timer is started after it
// for the remaining ones.
int IriGraphTextCommand() {
  WindowHandle w = MainWindowHandle;
  const GraphSettings& o = GraphOptions;
  if (!SensorGraphWindowHandle()) {
    ShowMessage(w, "ERROR. IRI Sensor Graph Must be Open");
    return 1;
  }
  if (o.graphOptionsIRILWP == 0 || o.graphOptionsIRIRWP == 0) {
    ShowMessage(w, "ERROR. IRI LWP and IRI RWP Sensor Graph Must be Open");
    return 1;
  }
  if (OtherSeriesChosen()) {
    ShowMessage(w, "ERROR. Graph Must have IRI LWP and IRI RWP Only");
    return 1;
  }
  if (CameraShown[0] != 1) {
    ShowMessage(w, "ERROR. Perspective Roadway Image 1 Must be Open");
    return 1;
  }
  // The two ends may be marked in either order: 7 and 3 give records 3 to 7, shown to the user as
  // 4 to 8 because the messages count from 1.
  const int32_t first = std::min(CurrentRecord, SelectionEndRecord), last = std::max(CurrentRecord, SelectionEndRecord);
  if (ShowMessage(w, Format("Convert IRI Graph to TXT Files for Rec %d to Rec %d ? ", first + 1, last + 1), "",
                  MsgButtons::YesNo) != kIdYes)
    return 1;
  if (ConvertIriGraphToText() != 0) return 1;
  IriGraphExportStartStepTimer();
  return 0;
}

// The reset replaces the whole job, so the file and error counts of an earlier run do not carry
// over.
int ConvertIriGraphToText() {
  IriGraphTextJobValues& job = IriGraphTextJob;
  return StartImageTextWalk(job, IriGraphExportErrorFilePath(), std::min(CurrentRecord, SelectionEndRecord),
                            std::max(CurrentRecord, SelectionEndRecord), [&] { job = IriGraphTextJobValues{}; },
                            ShowAndWrite);
}

int ConvertIriGraphsStep() {
  IriGraphTextJobValues& job = IriGraphTextJob;
  // Stopped before the work and started again after it, so that no further tick can arrive while
  // an image is being loaded and written.
  KillTimer(MainWindowHandle, kIriTextTimer);
  ShowProgress(Format("Converting IRI Graphs to TXT Files for Recs %d to %d. Now Doing Rec=%d", job.firstRecord + 1,
                      job.lastRecord + 1, job.record + 1));
  if (StepImageTextWalk(job, IriGraphExportErrorFilePath(), ShowAndWrite) != WalkStep::Ended) {
    IriGraphExportStartStepTimer();
    return 0;
  }
  CloseProgress();
  ShowMessage(MainWindowHandle, Format("NOTE: Convertion of IRI Graphs to TXT Files Complete. Total=%ld Erros=%ld ",
                                       long(job.files), long(job.errors)));
  if (job.errors > 0) ShowMessage(MainWindowHandle, Format("Check file %sConvert_IRI_Graph_to_TXT.err", DataPath.c_str()));
  return 0;
}

}  // namespace kv
