/*
 * Fills two shared call tables, ViewerWindows and LinescanMarkCalls, through which the image
 * viewer reaches the distress, sign, map, graph and crack functions without including them itself.
 * Most entries point straight at a function; a few small adapters first check a shared state value
 * or turn one into a result.
 */
#include "app/viewer_windows.h"

#include "crack/services.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "imagetools/services.h"
#include "maps/services.h"
#include "rating/services.h"
#include "signs/services.h"
#include "viewer/linescan_marks.h"
#include "viewer/windows.h"

namespace kv {

namespace {

constexpr int kDistressCutCommand = 40052;

// Moves the first shown row and both ends of the marked range to the last row, so the cut command
// finds just that row marked. With 5 rows all three become 4; with none they become 0 and no
// command is sent.
void CutLastDistressRow() {
  const int32_t last = DistressCount > 0 ? DistressCount - 1 : 0;
  DistressFirstShown = DistressMarkedFrom = DistressMarkedTo = last;
  if (DistressCount > 0) DistressWindowCommand(kDistressCutCommand);
}

}  // namespace

void InstallViewerWindows() {
  ViewerWindows.raterFollowCurrentRecord = RaterFollowCurrentRecord;
  ViewerWindows.printCameraImages = PrintCameraImages;
  ViewerWindows.showPositionOnMap = ShowPositionOnMap;
  ViewerWindows.select360PointForImage = Select360PointForImage;
  // Gives null unless the graph window is flagged open, so callers must check the handle.
  ViewerWindows.transverseProfileWindow = [] { return InoGraphWindowOpen == 1 ? InoGraphWindowHandle() : nullptr; };
  ViewerWindows.show360ViewWindow = Show360ViewWindow;
  ViewerWindows.close360ViewWindow = Close360ViewWindow;
  ViewerWindows.closeGrayscaleGraphForView360 = CloseGrayscaleGraphForView360;
  ViewerWindows.view360Shown = View360Shown;
  ViewerWindows.texture360Loaded = Texture360Loaded;
  ViewerWindows.load360ImageTexture = Load360ImageTexture;
  ViewerWindows.view360InfoDialog = View360InfoDialog;
  ViewerWindows.create3DCameraWindow = Create3DCameraWindow;
  ViewerWindows.show3DCameraWindow = Show3DCameraWindow;
  ViewerWindows.showSurfaceImage3D = ShowSurfaceImage3D;
  // With no sign set loaded it returns 1 and leaves first and last untouched, so callers must test
  // the result before using them.
  ViewerWindows.loadedSignsImageRange = [](int32_t& first, int32_t& last) {
    return SignsLoadedSet > 0 ? GetSignsImageRange(SignsLoadedSet, first, last) : 1;
  };
  ViewerWindows.confirmSignLocationChange = ConfirmSignLocationChange;
  ViewerWindows.paintImageWindowOverlay = PaintImageWindowOverlay;
  ViewerWindows.paintLinescanWindowOverlay = PaintLinescanWindowOverlay;
  ViewerWindows.drawActiveDistressLegend = DrawActiveDistressLegend;
  ViewerWindows.distressHotKey = DistressHotKey;
  ViewerWindows.drawDistressOverlay = DrawDistressOverlay;
  ViewerWindows.cutLastDistressRow = CutLastDistressRow;
  // The search's result is read from the shared CurrentDistressRecord, where -1 means no record,
  // so the search has to run first.
  ViewerWindows.distressCoversImage = [](int32_t image, int32_t set) {
    FindDistressRecordAtImage(image, set);
    return CurrentDistressRecord != -1;
  };

  // The line-scan window's lane marks and crack class boxes.
  LinescanMarkCallTable& marks = LinescanMarkCalls;
  // The name marks is a reference, so these assignments fill LinescanMarkCalls itself; a copy
  // would be lost on return.
  marks.setLaneMarks = SetLaneMarksForImage;
  marks.laneEdgesForImage = LaneEdgesForImage;
  marks.hitTestCrackClass = HitTestCrackClass;
  marks.hitTestCrackClass2 = HitTestCrackClass2;
  marks.drawCrackBoxDashed = DrawCrackClassBoxDashed;
  marks.drawCrackBox2Dashed = DrawCrackClassBox2Dashed;
  marks.drawCrackBoxSolid = DrawCrackClassBoxSolid;
  marks.drawCrackBox2Solid = DrawCrackClassBox2Solid;
  marks.deleteCrackClass = DeleteCrackClass;
  marks.deleteCrackClass2 = DeleteCrackClass2;
  marks.saveCrackClassFile = SaveCrackClassFile;
  marks.saveCrackClassFile2 = SaveCrackClassFile2;
}

}  // namespace kv
