// The calls of the image display driver into the rest of the program: the
// program's hooks, the road-section database, and the windows through the
// notification path (shell/notices.h), which the program fills at start-up.
#include "setdata/services.h"

#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "shell/hooks.h"
#include "shell/notices.h"

namespace kv {

namespace {

// Small forwarders stand between the display driver and the windows: each looks up its
// DisplayWindows hook at the moment of the call and returns 0 when the hook is empty, so a display
// runs through even where a window is not there to answer. DefaultDisplayDriverCalls gathers them,
// with the functions that need no hook, into the table the driver calls through.
int CloseWizards() { return DisplayWindows.closeLocationWizards ? DisplayWindows.closeLocationWizards() : 0; }
int RenderCameras(int32_t i1, int32_t i2, int32_t i3, int32_t i4, int32_t i5, int32_t i6) {
  return DisplayWindows.renderCameraImages ? DisplayWindows.renderCameraImages(i1, i2, i3, i4, i5, i6) : 0;
}
int RenderLinescan(int32_t logIndex, int thumb) {
  return DisplayWindows.renderLinescanImage ? DisplayWindows.renderLinescanImage(logIndex, thumb) : 0;
}
int SavingOff() { return DisplayWindows.switchOffCorrectionSaving ? DisplayWindows.switchOffCorrectionSaving() : 0; }
int ShowSurface() { return DisplayWindows.showSurfaceImage3D ? DisplayWindows.showSurfaceImage3D() : 0; }
int Close360(int32_t image, int neighbour) {
  return DisplayWindows.findClose360Image ? DisplayWindows.findClose360Image(image, neighbour) : 0;
}
int Map360() { return DisplayWindows.map360PointsOfRecord ? DisplayWindows.map360PointsOfRecord() : 0; }
int MapMarker(double longitude, double latitude, int pan) {
  return DisplayWindows.showPositionOnMap ? DisplayWindows.showPositionOnMap(longitude, latitude, pan) : 0;
}
int RenderOpposite(int32_t logIndex, double syncFraction, int captionKind) {
  return DisplayWindows.renderLinescanOppositeImage
             ? DisplayWindows.renderLinescanOppositeImage(logIndex, syncFraction, captionKind)
             : 0;
}
int OppositeNA() { return DisplayWindows.markOppositeWindowNA ? DisplayWindows.markOppositeWindowNA() : 0; }

}  // namespace

// The driver's global table is initialised from this, which can happen before the hooks are
// filled. That works because the table holds the forwarders and not copies of the hooks, so hooks
// set later are still found.
DisplayDriverCallTable DefaultDisplayDriverCalls() {
  // The entries are matched by position. Several forwarders share one signature, such as
  // CloseWizards, SavingOff and ShowSurface, so swapping two of them would still compile and make
  // the driver call the wrong one.
  return {CloseWizards,
          SelectSet,
          RenderCameras,
          RenderLinescan,
          SavingOff,
          ShowSurface,
          Close360,
          FindRecordBySetImage,
          Map360,
          ShowImageRecord,
          UpdatePositionPanel,
          MapMarker,
          WriteLrsAnswerFile,
          NotifyLocationCaller,
          RenderOpposite,
          OppositeNA};
}

}  // namespace kv
