#include "app/view_notices.h"

#include "distress/services.h"
#include "graphs/sensor_graph.h"
#include "graphs/services.h"
#include "imaging/services.h"
#include "maps/services.h"
#include "platform/message_box.h"
#include "platform/timers.h"
#include "rating/services.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/notices.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

namespace {

int ShowSurface() { return ShowSurfaceImage3D(0, 0, 0); }

// The sensor data graph follows the record and image on show.
void FollowInoGraph(int32_t r) {
  if (InoGraphWindowOpen == 1) {
    FormatLocationStatus(r, CurrentImage);
    InoGraphCommand(90);
  }
}

void Follow3DRutGraph(int32_t) {
  if (ProfileViewOpenFlags[kView3DTransverse] == 1) Refresh3DRutGraph();
}

// The distress window follows the image (or uses up its one-shot skip
// after a display it asked for itself).
void FollowInDistressWindow(int32_t r) {
  if (DistressWindowOpen == 1 && (r >= 0 || SkipNextDistressFollow == 1))
    DistressFollowAfterStep(CurrentImage, CurrentImage);
}

// The features over the wheel-path cameras follow the image too.
void FollowInDistressOverlay(int32_t) {
  if (DistressWindowOpen == 1 && (CameraShown[2] == 1 || CameraShown[3] == 1))
    DrawDistressOverlay(CurrentImage, CurrentImage, DistressCurrentSet);
}

bool DistressFeatureOpen() {
  for (const ActiveDistressSlot& slot : ActiveDistressSlots)
    if (slot.SlotType >= 0) return true;
  return false;
}

// Open features must end inside the record they started in.
void StopAtRecordWithOpenFeatures(int32_t) {
  if (DistressInputOpen == 1 && RecordBoundaryMarks.forward.mark != 0 && DistressFeatureOpen()) {
    KillTimer(MainWindowHandle, 4);
    KillTimer(MainWindowHandle, 5);
    PlaybackSteps.playing = 0;
    ShowMessage(MainWindowHandle,
                "WARNING. Next Record not Contiguous. Some Distress Features are Open. \nMake sure Images Stopped "
                "Inside Last Record before Ending Distress Features.");
  }
}

}  // namespace

void InstallViewNotices() {
  DisplayWindows.closeLocationWizards = CloseLocationCalibrationWizards;
  DisplayWindows.renderCameraImages = RenderCameraImages;
  DisplayWindows.renderLinescanImage = RenderLinescanImage;
  DisplayWindows.switchOffCorrectionSaving = SwitchOffCorrectionSaving;
  DisplayWindows.showSurfaceImage3D = ShowSurface;
  DisplayWindows.findClose360Image = FindClose360Image;
  DisplayWindows.map360PointsOfRecord = Map360PointsOfRecord;
  DisplayWindows.showPositionOnMap = ShowPositionOnMap;
  DisplayWindows.renderLinescanOppositeImage = RenderLinescanOppositeImage;
  DisplayWindows.markOppositeWindowNA = MarkOppositeWindowNA;
  DisplayWindows.findOppositeDistance = FindOppositeDistance;
  DisplayWindows.findSyncPoint = FindSyncPoint;
  DisplayWindows.forgetClickedPointAway = ForgetClickedPointAway;
  DisplayWindows.selectOppositeSet = SelectOppositeSet;
  DisplayWindows.findOppositeSetImageRange = FindOppositeSetImageRange;

  // The windows that follow the image on show, in this order: the rater,
  // the sensor data graph, the 3D rut graph, the sensor graph, the profile
  // views, the distress window and its overlay, the distress input window
  // (its lane width, sample length and stop).
  ListenTo(DataNotice::PositionShown, "rater", [](int32_t) { RaterFollowCurrentRecord(); });
  ListenTo(DataNotice::PositionShown, "sensor data graph", FollowInoGraph);
  ListenTo(DataNotice::PositionShown, "3D rut graph", Follow3DRutGraph);
  ListenTo(DataNotice::PositionShown, "sensor graph", [](int32_t r) { FollowSensorGraph(r); });
  ListenTo(DataNotice::PositionShown, "profile views", [](int32_t r) { FollowProfileViews(r); });
  ListenTo(DataNotice::PositionShown, "distress window", FollowInDistressWindow);
  ListenTo(DataNotice::PositionShown, "distress overlay", FollowInDistressOverlay);
  ListenTo(DataNotice::PositionShown, "distress input", [](int32_t) { RefreshDistressInputPosition(); });
  ListenTo(DataNotice::RecordBoundariesMarked, "distress input", StopAtRecordWithOpenFeatures);
  // A record replaced: the rater rates the current record.
  ListenTo(DataNotice::CurrentRecordChanged, "rater", [](int32_t) { RaterFollowCurrentRecord(); });
  // A database loaded: the location dialogs name its counties.
  ListenTo(DataNotice::DatabaseLoaded, "location dialogs", [](int32_t) { LoadCounties(); });
  // The sensor data about to be written again: the sensor data graph drawn
  // from it closes, and the main window's status line says so.
  ListenTo(DataNotice::SensorDataRewrite, "sensor data graph", [](int32_t) {
    const bool open = SensorGraphWindowHandle() != nullptr;
    CloseSensorGraphWindow();
    if (open) ShowMainWindowStatus("Sensor Data Graph closed: the sensor data it shows is being written again");
  });
  // The raw processing starting: the No-IRI table holds every set's sections.
  ListenTo(DataNotice::RawProcessingStart, "No-IRI table", [](int32_t) { ReloadAllNoIriFiles(); });
}

}  // namespace kv
