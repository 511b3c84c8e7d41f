// The start of rating (command 40047 of the Distress menu): the operator,
// the pending saves, the distress database window and the samples on the
// current set, then the distress input window.
#include "app/distress_commands.h"

#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "distress/distress_list.h"
#include "distress/input_window.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/settings.h"
#include "roaddb/small_dialogs.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "tables/services.h"
#include "tables/settings.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

namespace {

// Asks to save unsaved changes of a table: Yes runs save. The flag is
// cleared whatever the answer.
void AskAndClear(WindowHandle owner, const char* question, int32_t& changed, void (*save)()) {
  if (changed == 1 && AskYesNo(owner, question, "SAVE CHANGES?") == 0) save();
  changed = 0;
}

}  // namespace

int DistressInputCommand() {
  WindowHandle w = MainWindowHandle;
  // 1.
  OperatorCheckDue = 0;
  // 2.
  if (DistressCalibrationSize.width <= 0.0 || DistressCalibrationSize.height <= 0.0) {
    ShowMessage(w, Format("Error. invalid image width (%.2lf) or height (%.2lf) ", DistressCalibrationSize.width,
                          DistressCalibrationSize.height));
    return 1;
  }
  // 3. The start-up's reopening asks no operator.
  if (StartupComplete == 1) {
    ShowDistressOperatorDialog(w);
    if (OperatorDialogCancelled == 1) return 1;
  }
  // 4. Pending edits are saved without a question. A distress table that
  // was not saved (a filtered table the user would not let replace the
  // set's file, or a file that cannot be written) stays with its edits, and
  // the rating does not start.
  if (SamplesChanged == 1) SaveSampleTable(SamplesWindow ? SamplesWindow : w);
  if (DistressChanged == 1 && DistressCurrentSet > 0 &&
      SaveDistressFileAndMarks(DistressWindow ? DistressWindow : w, DistressFilePath(DistressCurrentSet)) != 0) {
    SayDistressNotSaved(DistressWindow ? DistressWindow : w, "Distress Features Input not run");
    return 1;
  }
  SampleTableSet = 0;
  DistressCurrentSet = 0;
  // 5.
  if (CurrentSet == 0 && RoadSectionCount > 0) {
    const int32_t r = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount ? SelectionEndRecord : 0;
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    SelectSet(RoadSectionTable[size_t(r)].Set, 1);
    QuietSetLoad = quiet;
  }
  // 6.
  if (DistressInputWindow) return 0;
  // 7. The distress database window on the current set.
  if (CurrentSet != DistressCurrentSet) {
    AskAndClear(DistressWindow, "Distress Changes not saved.", DistressChanged, [] {
      if (DistressCurrentSet > 0) SaveDistressFileAndMarks(DistressWindow, DistressFilePath(DistressCurrentSet));
    });
    if (DistressConfigRead == 0) LoadDistressConfig(DataPath + RoadDbOptions.lastDistressConfigurationFile);
    if (DistressWindowOpen == 0) {
      if (OpenDistressDatabaseWindow() != 0) return 1;
      DistressWindowOpen = 1;
    }
    LoadDistressPrintConfigOnce();
    LoadDistressSet(CurrentSet);
    RedrawDistressList();
    InvalidateDistressWindow();
  }
  // 8. The samples of the current set, in their window when it was open
  // at the last shut-down.
  if (CurrentSet != SampleTableSet) {
    AskAndClear(SamplesWindow, "Sample Changes not saved.", SamplesChanged, [] { SaveSampleTable(SamplesWindow); });
    if (SamplesWindowOpen == 0 && TableOptions.samplesWindowRectangleWasSavedExit == 1) {
      if (CreateSamplesWindow() != 0) return 1;
      SamplesWindowOpen = 1;
      if (SamplesPrintConfigLoaded == 0)
        ReadSamplesPrintConfig(DataPath + RoadDbOptions.lastSamplesPrintConfigurationFile);
    }
    LoadSetSamples(CurrentSet);
    PaintSamplesList();
    InvalidateSamplesWindow();
  }
  // 9. The PCI deduct window, when it was open at the last close.
  if (PciTablesWindowOpen == 0 && TableOptions.pCIPCRDeductWindowRectangleWasSavedExit == 1) OpenPciTablesWindow();
  // 10.
  FreeDistressSlots();
  // 11.
  if (CreateDistressInputWindow() != 0) return 1;
  // 12. The line-scan frame at full size, without a skip distance.
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField))
    DigitizePanelHandle->SetText(kPanelSkipField, "0");
  LinescanThumbnailFirst = 0;
  RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
  return 0;
}

}  // namespace kv
