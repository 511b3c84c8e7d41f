// The transverse profile text batch: for each front-camera image of the
// marked records the image is shown, the transverse profile window draws
// its profile, and the rut depths and the profile reduced to 128 points go
// into a text file beside the image; one image per tick of timer 34.
#include "graphs/transverse_text_batch.h"

#include "graphs/image_text_walk.h"
#include "graphs/services.h"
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

// One job shared by the command and the timer steps: running is 1 from a successful start until
// the walk ends.
InoTextBatchValues InoTextBatch;

namespace {

constexpr int kInoTextTimer = 34;

std::string ErrorFilePath() { return DataPath + "Convert_INO_Graph_to_TXT.err"; }

void AppendError(const std::string& line) { AppendWalkError(InoTextBatch, ErrorFilePath(), line); }

// The next image at once.
bool StartStepTimer() {
  return TimerProcPointer != nullptr && StartTimer(MainWindowHandle, kInoTextTimer, 0, TimerProcPointer);
}

// Shows an image of the log; the open window draws its profile.
void Show(int32_t image) {
  InoTextBatch.image = image;
  DisplayImagesAtImage(image, 0, CurrentSet, 0);
  // Command 90 leads to DrawInoProfileAtImage, which refills TransverseDisplayProfile and
  // InoRutTexts. WriteProfileText reads both, so Show has to run before it for the same image.
  if (InoGraphWindowOpen == 1) InoGraphCommand(90);
}

}  // namespace

std::string InoProfileTextPath(int32_t set, int32_t image) {
  std::string path = ImageFilePath(0, set, image);
  // Cuts five characters, so a path ending in "0071.jpg" becomes "007B.txt"; a shorter path is
  // kept whole.
  if (path.size() >= 5) path.resize(path.size() - 5);  // "1.jpg"
  return path + "B.txt";
}

std::string InoProfileText() {
  std::string text = InoRutTexts[0] + "," + InoRutTexts[1] + "\r\n";
  for (int k = 0; k < 128; ++k) {
    double sum = 0.0;
    // Row k is the mean of points 10k to 10k+9, so k = 3 covers points 30 to 39 and k = 127 ends
    // at point 1279. The values are those of the chart, in its unit and with its display lift
    // still added.
    for (int i = 0; i < 10; ++i) sum += TransverseDisplayProfile[size_t(10 * k + i)];
    text += Format("%lf,%lf\r\n", double(k), sum / 10.0);
  }
  return text;
}

int WriteProfileText(int32_t image) {
  const std::string path = InoProfileTextPath(CurrentSet, image);
  SafeFileWriter out(path);
  if (out.ok()) out.Write(InoProfileText());
  if (!out.ok() || !out.Commit()) {
    const int32_t r = InoTextBatch.record;
    const int32_t start = r >= 0 && r < RoadSectionCount ? RoadSectionTable[size_t(r)].StartImage : 0;
    AppendError(Format("ERROR. Cant Save Graph Data for %s Record %d File %s ", TimeCodeOf(start).c_str(), r + 1,
                       path.c_str()));
  }
  // 0 even after a failure: the error line is the only trace, and the batch goes on to the next
  // image.
  return 0;
}

int InoGraphTextCommand() {
  WindowHandle w = MainWindowHandle;
  if (InoGraphWindowOpen != 1) {
    ShowMessage(w, "ERROR. INO Sensor Graph Must be Open");
    return 1;
  }
  if (CameraShown[0] != 1) {
    ShowMessage(w, "ERROR. Perspective Roadway Image 1 Must be Open");
    return 1;
  }
  if (ShowMessage(w, Format("Create INO Graph TXT Files for Rec %d to Rec %d ? ", CurrentRecord + 1,
                            SelectionEndRecord + 1),
                  "", MsgButtons::YesNo) != kIdYes)
    return 1;
  if (ConvertInoGraphsToTxt() == 1) return 1;
  StartStepTimer();
  return 0;
}

int ConvertInoGraphsToTxt() {
  InoTextBatchValues& job = InoTextBatch;
  const int started = StartImageTextWalk(
      job, ErrorFilePath(), CurrentRecord, SelectionEndRecord, [&] { job = InoTextBatchValues{}; },
      [](int32_t image) {
        Show(image);
        WriteProfileText(image);
      });
  // Set after the start because the reset callback replaces the whole job, which puts running back
  // to 0.
  if (started == 0) job.running = 1;
  return started;
}

int ConvertInoGraphsToTxtStep() {
  InoTextBatchValues& job = InoTextBatch;
  // Killed first and set again only after this step's work, so a slow image does not let ticks of
  // this timer pile up.
  KillTimer(MainWindowHandle, kInoTextTimer);
  // A tick that arrives when no batch is running ends here, with the timer already stopped.
  if (job.running != 1) return 0;
  ShowProgress(Format("Converting INO Graphs to TXT Files for Recs %d to %d. Now Doing Rec=%d", job.firstRecord + 1,
                      job.lastRecord + 1, job.record + 1));
  const WalkStep step = StepImageTextWalk(job, ErrorFilePath(), [](int32_t image) {
    Show(image);
    WriteProfileText(image);
  });
  if (step != WalkStep::Ended) {
    // The timer is set again for every result but Ended, while only NextImage raises the total.
    if (step == WalkStep::NextImage) ++job.total;
    StartStepTimer();
    return 0;
  }
  // Cleared before the message boxes, so a tick handled while one is open does no work.
  job.running = 0;
  CloseProgress();
  ShowMessage(MainWindowHandle, Format("NOTE: Creation of INO Graphs to TXT Complete. Total=%ld Erros=%ld ",
                                       long(job.total), long(job.errors)));
  if (job.errors >= 1) ShowMessage(MainWindowHandle, Format("Check file %sConvert_INO_Graph_to_TXT.err", DataPath.c_str()));
  return 0;
}

}  // namespace kv
