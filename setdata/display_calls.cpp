// The calls of the image display driver into the rest of the program.
#include "setdata/services.h"

#include "graphs/services.h"
#include "imaging/services.h"
#include "maps/services.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "shell/hooks.h"
#include "viewer/services.h"

namespace kv {

namespace {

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
          ShowImageRecord,
          UpdatePositionPanel,
          ShowPositionOnMap,
          WriteLrsAnswerFile,
          NotifyLocationCaller,
          RenderLinescanOppositeImage,
          MarkOppositeWindowNA};
}

}  // namespace kv
