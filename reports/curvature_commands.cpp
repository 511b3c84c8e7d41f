// Commands 40245 (horizontal curvature) and 40246 (vertical curvature).
// This edition's build switch keeps them to their first and last steps; the
// steps between run whole when the switch is on.
#include "reports/curvature.h"
#include "reports/services.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"

namespace kv {

namespace {

bool AskForRecords(const char* question) {
  return ShowMessage(MainWindowHandle, Format(question, CurrentRecord + 1, SelectionEndRecord + 1), "",
                     MsgButtons::YesNo) == kIdYes;
}

// The set loaders leave the progress window to the passes while they run.
class LongJob {
 public:
  LongJob() : previous_(QuietSetLoad) { QuietSetLoad = 1; }
  ~LongJob() { End(); }
  void End() {
    if (ended_) return;
    ended_ = true;
    QuietSetLoad = previous_;
  }

 private:
  int32_t previous_;
  bool ended_ = false;
};

}  // namespace

int RunHorizontalCurvature() {
  if (!AskForRecords("Create Horizontal Curvature Report for recs %d to %d ?")) return 1;
  CurvatureErrorFlags.horizontal = 0;
  LongJob job;
  if (ImageDistanceCount == 0) CurrentSet = 0;
  if (SaveHorizontalCurvatureDialog(MainWindowHandle) != 0) return 0;
  CurvatureHorizontalPass1();
  CurvatureHorizontalPass2();
  job.End();
  ReportHorizontalCurvature();
  if (CurvatureErrorFlags.horizontal)
    ShowMessage(MainWindowHandle, Format("WARNING. Errors found. See %sCurve_H.err ", DataPath.c_str()));
  return 0;
}

int RunVerticalCurvature() {
  if (!AskForRecords("Create Vertical Curvature Report for recs %d to %d ?")) return 1;
  CurvatureErrorFlags.vertical = 0;
  LongJob job;
  if (ImageDistanceCount == 0) CurrentSet = 0;
  if (SaveVerticalCurvatureDialog(MainWindowHandle) != 0) return 0;
  CurvatureVertical();
  job.End();
  ReportVerticalCurvature();
  if (CurvatureErrorFlags.vertical)
    ShowMessage(MainWindowHandle, Format("WARNING. Errors found. See %sCurve_V.err ", DataPath.c_str()));
  return 0;
}

int HorizontalCurvatureCommand() {
  SavePosition();
  if (IsCurvatureReportEnabled() == 1 && RunHorizontalCurvature() != 0) return 0;  // No: the command ends
  RestorePosition();
  return 0;
}

int VerticalCurvatureCommand() {
  const int32_t kept = CurrentSet;
  if (IsCurvatureReportEnabled() != 1) return 0;
  if (RunVerticalCurvature() != 0) return 0;
  if (CurrentSet != kept) SelectSet(kept, 0);
  return 0;
}

}  // namespace kv
