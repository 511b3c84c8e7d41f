#include "app/distress_commands.h"

#include "app/db_commands.h"
#include "app/main_window.h"
#include "app/record_list.h"
#include "distress/distress_list.h"
#include "distress/distress_reports.h"
#include "distress/operator_dialogs.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "imaging/services.h"
#include "roaddb/fields.h"
#include "roaddb/settings.h"
#include "shell/error_log.h"
#include "tables/services.h"
#include "shell/folders.h"
#include "setdata/services.h"
#include "viewer/services.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "roaddb/config_dialogs.h"

namespace kv {

void LoadDistressPrintConfigOnce() {
  static bool printConfigRead = false;
  if (printConfigRead) return;
  printConfigRead = true;
  LoadDistressPrintConfig(DataPath + RoadDbOptions.lastDistressPrintConfigurationFile);
}

bool DistressCommand(int id) {
  WindowHandle w = MainWindowHandle;
  switch (id) {
    case 40047: DistressInputCommand(); return true;
    case 40131:  // load the distress configuration
      LoadDistressConfigDialog(w);
      RedrawDistressList();
      InvalidateDistressWindow();
      RepaintRecordList();  // the distress blocks show their types' units
      return true;
    case 40132: SaveDistressConfigDialog(w); return true;
    case 40337:  // clear the distress configuration
      if (DistressWindowOpen == 1) {
        ClearDistressConfig();
        RepaintRecordList();
      } else {
        ShowMessage(w, "ERROR. Open Distress Input Window First");
      }
      return true;
    case 40048:  // the distress database window; when open, brought to the front
      if (DistressWindowOpen == 1 && DistressWindow) {
        BringWindowToFront(DistressWindow);
      } else if (DistressWindowOpen == 0 && OpenDistressDatabaseWindow() == 0) {
        DistressWindowOpen = 1;
        LoadDistressPrintConfigOnce();
        LoadDistressSet(CurrentSet);
        RedrawDistressList();
        InvalidateDistressWindow();
        // The line-scan frame again at full size, without a skip distance.
        if (DigitizePanelHandle) DigitizePanelHandle->SetText(kPanelSkipField, "0");
        LinescanThumbnailFirst = 0;
        // The line scan's draw keeps the image on show in every window.
        const int32_t image = CurrentImage;
        RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
        CurrentImage = image;
      }
      return true;
    case 40096: OpenPciTablesWindow(); return true;  // the PCI/PCR deduct-point window
    case 40064:  // the samples database window on the current set
      OpenSamplesWindow();
      return true;
    case 40094:  // the samples counted into the marked records
      RestoreSet = CurrentSet;
      StartErrorLog();
      SampleTableSet = 0;
      CurrentSet = 0;
      CountSamplesInRecords();
      RoadSectionsChanged = 1;
      RepaintRecordList();
      if (CurrentSet != RestoreSet) SelectSet(RestoreSet, 1);
      ShowErrorLogWarning();
      return true;
    case 40167:  // the samples report
      RestoreSet = CurrentSet;
      if (PrintSamplesReport() == 2) ShowMainStatus("Samples Report: the marked records hold no samples");
      if (CurrentSet != RestoreSet) SelectSet(RestoreSet, 1);
      return true;
    case 40095: UpdateDbDistressCommand(w); return true;  // the distress analysis of the marked records
    case kDetailedDistressFileCommand: DetailedDistressFileCommand(w); return true;
    case 40265: ShowDistressOperatorDialog(w); return true;
    case 40272:  // the overlay options and the stepping filters
      ShowDistressBoxOptionsDialog(w);
      // The stepping filters work frame by frame, without a skip distance.
      if ((NoDistressOnly == 1 || DistressOnly == 1) && DigitizePanelHandle)
        DigitizePanelHandle->SetText(kPanelSkipField, "0");
      RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
      return true;
    default: return false;
  }
}

}  // namespace kv
