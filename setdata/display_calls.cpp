// The calls of the image display driver into the rest of the program.
#include "setdata/services.h"

#include "app/location.h"
#include "app/position_panel.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "app/settings.h"
#include "graphs/services.h"
#include "imaging/services.h"
#include "maps/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "viewer/services.h"

namespace kv {

namespace {

// Makes the record of the shown image current and scrolls the list to it.
int ShowRecordInList(int32_t r) {
  if (r == ShownImageRecord && r == SelectionEndRecord) return 0;
  CurrentRecord = SelectionEndRecord = ShownImageRecord = r;
  if (KeepListPosition == 0) TopRecord = r;
  RepaintRecordList();
  return 0;
}

int UpdatePanel() {
  if (PositionStatusPanelOpen != 1 || !PositionStatusPanel) return 1;
  UpdatePositionStatus(PositionStatusPanel);
  return 0;
}

int ShowSurface() { return ShowSurfaceImage3D(0, 0, 0); }

}  // namespace

DisplayDriverCallTable DefaultDisplayDriverCalls() {
  return {CloseLocationCalibrationWizards,
          SelectSet,
          RenderCameraImages,
          RenderLinescanImage,
          SwitchOffCorrectionSaving,
          ShowSurface,
          FindClose360Image,
          FindRecordBySetImage,
          Map360PointsOfRecord,
          ShowRecordInList,
          UpdatePanel,
          ShowPositionOnMap,
          WriteLrsAnswerFile,
          NotifyLocationCaller,
          RenderLinescanOppositeImage,
          MarkOppositeWindowNA};
}

}  // namespace kv
