// Synchronised stepping: every shown camera log moves one picture (or by
// the panel's skip distance) in the direction of the request, the cameras
// that ran ahead are pulled back, every image window is drawn again and
// everything that follows the position (the record list, the opposite
// direction, the position status panel, the map, listening programs) is
// brought in step. Direction -1 moves nothing and only redraws.
#include "viewer/services.h"

#include "imaging/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/list_rows.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "sensors/van_options.h"
#include "setdata/services.h"
#include "setdata/settings.h"
#include "shell/agency.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/settings.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <algorithm>

namespace kv {

int32_t SkipPositionImage = 0;
int32_t LinescanWindowStep = 0;

namespace {

// Cameras are numbered 1 to 8 as the operator knows them; their logs are
// the entries camera - 1 of the log tables.
bool Shown(int camera) { return CameraShown[size_t(camera - 1)] == 1; }
int32_t Count(int camera) { return ImageLogTables[size_t(camera - 1)].count; }
int32_t& Idx(int camera) { return CurrentLogIndexes[size_t(camera - 1)]; }
bool HasEntries(int camera) { return Count(camera) > 0; }
// The image of entry j of a camera's log (j within the log).
int32_t Img(int camera, int32_t j) { return ImageLogTables[size_t(camera - 1)].entries[size_t(j)].image; }
int32_t Current(int camera) { return Img(camera, std::clamp(Idx(camera), 0, Count(camera) - 1)); }
// The image of the entry delta away from the current one, or false at the
// end of the log: no entry beyond either end is read.
bool Neighbour(int camera, int delta, int32_t& image) {
  const int32_t j = std::clamp(Idx(camera), 0, Count(camera) - 1) + delta;
  if (!HasEntries(camera) || j < 0 || j >= Count(camera)) return false;
  image = Img(camera, j);
  return true;
}
// One entry on, kept in range; a camera whose log is empty keeps its index.
void Move(int camera, int delta) {
  if (!HasEntries(camera)) return;
  Idx(camera) = std::clamp(Idx(camera) + delta, 0, Count(camera) - 1);
}
void MoveLog(int log, int delta) {
  const int32_t n = ImageLogTables[size_t(log)].count;
  if (n > 0) CurrentLogIndexes[size_t(log)] = std::clamp(CurrentLogIndexes[size_t(log)] + delta, 0, n - 1);
}

int FindForCamera(int camera, int32_t image, int neighbour) { return FindImageInLog(camera - 1, image, neighbour); }

int32_t ReadSkipField() {
  if (!DigitizePanelHandle || !DigitizePanelHandle->HasControl(kPanelSkipField)) return 0;
  return ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 18));
}
void WriteSkipField(int32_t value) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField))
    DigitizePanelHandle->SetText(kPanelSkipField, Format("%ld", long(value)));
}

// The line-scan shares of the stitched view for position p between entry i
// and the next: the current share stays within 0 < f <= 1 and the next one
// is 1 - f; a position outside the gap shows the current picture alone.
void SetStitchShares(int32_t i, int32_t p) {
  const ImageLogTable& t = ImageLogTables[kLogCamera7];
  if (i < 0 || i + 1 >= t.count) return;
  const int32_t at = t.entries[size_t(i)].image, next = t.entries[size_t(i) + 1].image;
  if (next <= at) return;
  const double h = double(int64_t(p) - at) / double(int64_t(next) - at);
  if (h <= 0.0 || h >= 1.0) {
    LinescanStitchFraction = {1.0, 0.0};
    return;
  }
  LinescanStitchFraction = {1.0 - h, h};
}

// Skip stepping: the cameras move by d inches (negative backwards); dRoadway
// is d less the roadway cameras' own offset.
void SkipStep(int direction, int32_t d, int32_t dRoadway) {
  const bool back = direction == 1;
  const int32_t dist = back ? -d : d, distRoadway = back ? -dRoadway : dRoadway;
  if (FindImageAtOffset(SkipPositionImage, dist) != 0) return;
  const int32_t a = SetLookupResults.OffsetImageResult;
  int32_t b = a;
  if (distRoadway != dist && FindImageAtOffset(SkipPositionImage, distRoadway) != 1)
    b = SetLookupResults.OffsetImageResult;
  // The roadway finders move the image on by their offset themselves and
  // leave where they looked in OffsetImageResult: that is the new position.
  SetLookupResults.OffsetImageResult = b;
  const int neighbour = back ? 0 : -1;
  for (int camera : {1, 2, 5, 6}) {
    if (!Shown(camera)) continue;
    const int i = FindForCamera(camera, b, neighbour);
    if (i != -1) Idx(camera) = i;
  }
  const int32_t p = SetLookupResults.OffsetImageResult;
  if (Shown(7)) {
    const int i = FindImageInLinescanLog(a, -1);
    if (i != -1) {
      Idx(7) = i;
      SetStitchShares(i, p);
    }
  } else if (Shown(3)) {
    for (int camera : {3, 4}) {
      const int i = FindForCamera(camera, a, neighbour);
      if (i != -1) Idx(camera) = i;
    }
  }
  SkipPositionImage = p;
}

// Lead-camera stepping with camera 3 or 4 shown: the pavement cameras lead,
// cameras 1, 2, 5 and 6 follow.
void PavementLeadStep(int sign) {
  Move(3, sign);
  Move(4, sign);
  const bool offset = Camera4FrameOffset != 0;
  if (HasEntries(3) && HasEntries(4) && SetVanOptions.Linescan == 0 && !offset && Current(3) != Current(4)) {
    // Forward the one ahead waits; back the one behind waits.
    const bool threeAhead = Current(3) > Current(4);
    if (sign > 0) Move(threeAhead ? 3 : 4, -1);
    else Move(threeAhead ? 4 : 3, 1);
  }
  if (HasEntries(3) || HasEntries(4)) {
    std::vector<int32_t> leads;
    if (HasEntries(3)) leads.push_back(Current(3));
    if (HasEntries(4) && !offset) leads.push_back(Current(4));
    for (int camera : {1, 2, 5, 6}) {
      int32_t next = 0;
      if (!Neighbour(camera, sign, next)) continue;
      bool reached = false, near = true;
      for (int32_t lead : leads) {
        reached = reached || (sign > 0 ? next <= lead : next >= lead);
        near = near && (sign > 0 ? next > lead - 300 : next < lead + 300);
      }
      if (reached && (camera != 6 || near)) Move(camera, sign);
    }
    return;
  }
  // Both pavement logs empty: the roadway cameras step, the rear camera
  // follows camera 1 while it stays within 300 frames of it.
  for (int camera : {1, 2, 5}) Move(camera, sign);
  int32_t next = 0;
  if (Neighbour(6, sign, next) && HasEntries(1)) {
    const int32_t one = Current(1);
    if (one - 300 < next && next < one + 300) Move(6, sign);
  }
}

// The cameras whose current image sets the pace: shown, with entries, and
// whose last picture loaded (camera 5 only on a van without line scan).
bool SetsPace(int camera) {
  if (!Shown(camera) || !HasEntries(camera) || CameraLoadStatus[size_t(camera - 1)] <= 0) return false;
  return camera != 5 || SetVanOptions.Linescan == 0;
}

// Every log steps; the cameras more than tolerance frames ahead of the
// slowest pace-setting camera step back again (forward), or those behind
// the fastest step on again (back).
void AllLogsStep(int sign, int32_t tolerance, std::initializer_list<int> pace, std::initializer_list<int> pulled) {
  for (int camera : {1, 2, 5, 6, 3, 4, 7}) Move(camera, sign);
  MoveLog(kLogOpposite, sign);
  bool found = false;
  int32_t bound = 0;
  for (int camera : pace) {
    if (!SetsPace(camera)) continue;
    const int32_t image = Current(camera);
    if (!found || (sign > 0 ? image < bound : image > bound)) bound = image;
    found = true;
  }
  if (!found) return;
  for (int camera : pulled) {
    if (!Shown(camera) || !HasEntries(camera)) continue;
    const int32_t image = Current(camera);
    if (sign > 0 && image > bound + tolerance) Move(camera, -1);
    if (sign < 0 && image < bound - tolerance) Move(camera, 1);
  }
}

void LeadCameraStep(int direction) {
  const int sign = direction == 0 ? 1 : -1;
  if (Shown(3) || Shown(4)) PavementLeadStep(sign);
  else AllLogsStep(sign, 10, {1, 2, 7, 5}, {1, 2, 5, 6, 7});
}

// With the line scan leading, a step moves it one picture; every roadway
// and rear camera then shows its picture at that place (as the distress
// filter's walk does), so that the image window, the line scan and the
// position all show one place. A camera with no picture near that place
// keeps the one it shows.
void BringCamerasToLinescan(int direction) {
  for (int camera : {1, 2, 5, 6}) {
    if (!Shown(camera) || !HasEntries(camera)) continue;
    const int i = FindForCamera(camera, Current(7), direction);
    if (i != -1) Idx(camera) = i;
  }
}

void LinescanLeadStep(int direction) {
  const int sign = direction == 0 ? 1 : -1;
  Move(7, sign);
  MoveLog(kLogOpposite, sign);
  BringCamerasToLinescan(direction);
}

// The roadway cameras lead a step asked for from the panel, the play
// buttons or the image window while the line scan is on: each steps one
// picture, as without the line scan, so that none of their pictures is
// passed over, and the line scan shows its picture that holds the place they
// reached (with its share of the next one). The place is the image the
// image window puts on show, that of the first of cameras 1, 2 and 5 shown
// with pictures, in both directions: the other roadway cameras may stand a
// frame or two ahead or behind it. False when no roadway camera is shown
// with pictures: the line scan then leads.
bool RoadwayLeadStep(int direction) {
  const int sign = direction == 0 ? 1 : -1;
  int lead = 0;
  for (int camera : {1, 2, 5})
    if (!lead && Shown(camera) && HasEntries(camera)) lead = camera;
  if (!lead) return false;
  const int32_t linescan = Idx(7);
  AllLogsStep(sign, 10, {1, 2, 5}, {1, 2, 5, 6});
  Idx(7) = linescan;
  const int32_t place = Current(lead);
  const int i = FindImageInLinescanLog(place, -1);
  if (i != -1) {
    Idx(7) = i;
    SetStitchShares(i, place);
  }
  return true;
}

void MergedStep(int direction) {
  const int sign = direction == 0 ? 1 : -1;
  AllLogsStep(sign, 0, {1, 2, 3, 4, 6, 7, 5}, {1, 2, 3, 4, 5, 6, 7});
}

// The opposite-direction window at the milepoint of the image on show.
void FollowInOppositeDirection(int32_t record, int direction) {
  const DisplayDriverCallTable& call = DisplayDriverCalls;
  int s = 1;
  if (DistanceBetweenImages(RoadSectionTable[size_t(record)].StartImage, CurrentImage) != 1) {
    ComputeMilepointAtDistance(SetLookupResults.DistanceResult / 12.0 / 5280.0, record, 0);
    const double m = ReferencePostMode != 0 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
    s = FindOppositeDistance(OppositeDirectionState.record, m);
  }
  std::string message;
  if (s != 0) {
    message = Format("ERROR. Cant Find Mile Point for opp dir set %d image %s", OppositeDirectionState.set,
                     TimeCodeOf(OppositeDirectionState.image).c_str());
  } else {
    int32_t i = FindImageInOppositeLog(OppositeDirectionState.image, direction);
    if (i != -1) {
      const int kind = FindSyncPoint(CurrentImage, record);
      i += OppositeDirectionState.syncOffset;
      LinescanThumbnailFirst = 1;
      call.renderLinescanOppositeImage(i, OppositeDirectionState.syncFraction, kind);
      CurrentLogIndexes[kLogOpposite] = i;
      return;
    }
    const std::string& path = ImageLogPaths[kLogOpposite];
    message = path.empty() ? Format("ERROR. Blank Path for opp dir set %d image %s", OppositeDirectionState.set,
                                    TimeCodeOf(CurrentImage).c_str())
                           : Format("ERROR. Cant Find %s Opp. Dir DownView in %s ", TimeCodeOf(CurrentImage).c_str(),
                                    path.c_str());
  }
  ShowLogMessage(message);
  call.markOppositeWindowNA();
}

// The image a step reached, at which a camera whose last picture failed
// is looked for again: the redraw stays at the image on show, a skip at the
// new skip position. Otherwise it is the slowest (forward) or fastest
// (back) current image of the other shown roadway cameras whose pictures
// loaded; without one, of the rear and line-scan cameras (whose pictures
// lie further apart); without those, the failed camera's own entry after
// the step.
int32_t ImageTheStepReached(int failed, int direction, int32_t d, int32_t shownBefore) {
  if (direction == -1) return shownBefore;
  if (d > 0) return SkipPositionImage;
  for (std::initializer_list<int> group : {std::initializer_list<int>{1, 2, 5}, std::initializer_list<int>{6, 7}}) {
    bool found = false;
    int32_t reached = 0;
    for (int camera : group) {
      if (camera == failed || !Shown(camera) || !HasEntries(camera) || CameraLoadStatus[size_t(camera - 1)] == -1)
        continue;
      const int32_t image = Current(camera);
      if (!found || (direction == 0 ? image < reached : image > reached)) reached = image;
      found = true;
    }
    if (found) return reached;
  }
  return HasEntries(failed) ? Current(failed) : shownBefore;
}

}  // namespace

namespace {

// The line scan's distress filter walks camera 7's log from entry i while
// the picture there is covered by a feature (stopAtCovered false: "No
// Distress Only") or not covered (stopAtCovered true: "Distress Only"),
// never past the image range of the record at the end of the selection.
int32_t WalkDistressFilter(int32_t i, int direction, bool stopAtCovered) {
  const int32_t n = Count(7);
  if (n <= 0) return i;
  i = std::clamp(i, 0, n - 1);
  const bool bounded = SelectionEndRecord >= 0 && SelectionEndRecord < RoadSectionCount;
  for (;;) {
    const bool covered = above::DistressCoversImage(Img(7, i), DistressCurrentSet);
    if (covered == stopAtCovered) return i;
    const int32_t next = direction == 0 ? i + 1 : i - 1;
    if (next < 0 || next >= n) return i;
    if (bounded) {
      const RoadSectionRecord& r = RoadSectionTable[size_t(SelectionEndRecord)];
      if (direction == 0 ? Img(7, next) > r.EndImage : Img(7, next) < r.StartImage) return i;
    }
    i = next;
  }
}

}  // namespace

int StepSynchronizedImages(int direction) {
  const DisplayDriverCallTable& call = DisplayDriverCalls;
  // 1.
  if (ImageWindowOpenFlags.digitalImage != 1 && ImageWindowOpenFlags.lineScan != 1) return 0;
  if (direction != 0 && direction != 1) direction = -1;
  // The message line shows what this step's display has to say, as every
  // display does: an error of an earlier display is cleared by a good one.
  LogMessagesHeld = 0;
  ShowLogMessage("");
  // The pictures on show are those of the set of the place on show: a job
  // that walked the sets and left none current (so that the next display
  // loads its set again) has it made current again (its cameras come back
  // on the place), so that the step goes on from there with its records.
  if (PlaceOnShow.set > 0 && CurrentSet == 0) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    call.selectSet(PlaceOnShow.set, 1);
    QuietSetLoad = quiet;
  }
  // 2. The skip distance.
  int32_t skip = ReadSkipField();
  if (skip < 2 && skip != 0) {
    skip = 0;
    WriteSkipField(0);
  }
  if (!Shown(7) && skip < 30 && skip != 0) {
    skip = 0;
    WriteSkipField(0);
  }
  int32_t d = int32_t(std::clamp<int64_t>(int64_t(skip) * 12, INT32_MIN, INT32_MAX));
  if (d > 0 && OppositeDirectionState.windowOpen == 1) {
    d = 0;
    WriteSkipField(0);
  }
  const int32_t dRoadway = d - int32_t(SetDataOptions.roadwayImagesOffsetFeet * 12.0);
  // 3.
  LinescanStitchFraction = {1.0, 0.0};
  // 4.
  const int32_t shownBefore = CurrentImage;
  bool roadwayLeads = false;
  if (direction != -1) {
    if (d > 0) SkipStep(direction, d, dRoadway);
    else if (ImageSteppingMode() > 0 && LinescanLeadsStepping()) {
      roadwayLeads = LinescanWindowStep != 1 && RoadwayLeadStep(direction);
      if (!roadwayLeads) LinescanLeadStep(direction);
    }
    else if (ImageSteppingMode() > 0) LeadCameraStep(direction);
    else MergedStep(direction);
  }
  // 5. Cameras whose last picture failed to load are looked for again, at
  // the image the step reached: looked for at the image shown before, a
  // camera would land on its missing picture again and never pass it.
  for (int camera : {1, 2, 5, 6, 7})
    if (Shown(camera) && CameraLoadStatus[size_t(camera - 1)] == -1)
      Idx(camera) = FindForCamera(camera, ImageTheStepReached(camera, direction, d, shownBefore), direction);
  // 6. The line scan skips the pictures with (or without) distress features
  // while the distress window is open and one of its filters is on.
  if (Shown(7) && ImageWindowOpenFlags.lineScan == 1 && DistressWindowOpen == 1 &&
      (DistressStepFilter[0] == 1 || DistressStepFilter[1] == 1) && HasEntries(7)) {
    const int32_t start = std::clamp(Idx(7), 0, Count(7) - 1);
    int32_t i = start;
    if (DistressStepFilter[0] == 1) i = WalkDistressFilter(i, direction, false);
    if (DistressStepFilter[1] == 1) i = WalkDistressFilter(i, direction, true);
    if (i != start) {
      Idx(7) = i;
      for (int camera : {1, 2, 5, 6})
        if (Shown(camera)) Idx(camera) = FindForCamera(camera, Img(7, i), direction);
    }
  }
  // 7. Agency variants.
  if (AgencyProfileHas("Marrowend") && CurrentRecord >= 0 && CurrentRecord < RoadSectionCount) {
    RoadSectionRecord& rec = RoadSectionTable[size_t(CurrentRecord)];
    if (Camera4FrameOffset == 0) {
      Idx(4) += rec.TSta100;
      Camera4FrameOffset = rec.TSta100;
    } else {
      rec.TSta100 = Camera4FrameOffset;
      TableChanged(false);
    }
  }
  if (AgencyProfileHas("DisplayImagesSet"))
    for (int camera : {1, 2, 5})
      if (Shown(camera)) ++Idx(camera);
  // A step leaves the exact image a display jumped to, whichever way it was
  // asked for (the play buttons, the panel, the line-scan window's keys):
  // the line scan takes the picture it draws as the position before its
  // overlays are drawn, not one step late.
  if (direction != -1) ExactImageShown = 0;
  // 8.-10. The drawing.
  call.renderCameraImages(Idx(1), Idx(2), Idx(3), Idx(4), Idx(5), Idx(6));
  if (Shown(7)) {
    LinescanThumbnailFirst = 1;
    // Led by the roadway cameras, or redrawn where it stands, the place is
    // theirs: the line-scan picture that holds it may begin before it.
    const int32_t place = CurrentImage;
    // A line-scan draw still running is not started a second time.
    if (LinescanRenderBusy != 1) call.renderLinescanImage(Idx(7), 0);
    if (roadwayLeads || direction == -1) CurrentImage = place;
  }
  if (ImageWindowOpenFlags.camera3d == 1) call.showSurfaceImage3D();
  // 11. With a skip distance the position is the skip position, not the
  // picture drawn.
  if (ReadSkipField() != 0) CurrentImage = SkipPositionImage;
  else SkipPositionImage = CurrentImage;
  DisplayedImage = CurrentImage;
  // 12., 13. The record of the image and the opposite direction: where
  // records overlap, the record picked, or the one on show, while it holds
  // the image.
  KeepCurrentRecordFirst(CurrentImage, CurrentSet);
  const bool held = call.findRecordBySetImage(CurrentImage, CurrentSet) == 0;
  PlaceOnShow = {CurrentSet, CurrentImage, held ? FoundRecord : -1};
  if (held) {
    const int32_t r = FoundRecord;
    call.showRecordInList(r);
    if (Map360PointsShown == 1) call.map360PointsOfRecord();
    if (OppositeDirectionState.windowOpen == 1 && OppositeDirectionState.record >= 0 && r >= 0 &&
        r < RoadSectionCount)
      FollowInOppositeDirection(r, direction);
  }
  // 14., 15.
  if (call.updatePositionStatus() == 0 && PlaybackSteps.buttonHeld == 0)
    call.showPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 0);
  call.writeLrsAnswerFile();
  call.notifyLocationCaller();
  return 0;
}

int StepOrRefreshImages(int direction, int, int32_t) {
  StepSynchronizedImages(direction);
  return 0;
}

std::string RefreshFolderOfText(std::string text) {
  if (text.empty()) return text;
  const size_t comma = text.find(',');
  if (comma != std::string::npos) text = text.substr(0, comma) + "\\";
  if (text.back() != '\\' && text.back() != '/') text += '\\';
  return text;
}

int SetRefreshImageLogPaths() {
  if (VideoOverlayShown != 1 || !DigitizePanelHandle) return 0;
  return PointLogsAtRefreshFolder();
}

int PointLogsAtRefreshFolder() {
  if (!DigitizePanelHandle) return 0;
  const std::string text = DigitizePanelHandle->HasControl(1035) ? DigitizePanelHandle->GetText(1035, 99) : "";
  ViewerOptions.imageControlPanelTextField1035 = text;
  const std::string folder = RefreshFolderOfText(text);
  if (folder.empty()) return 0;
  // The folder is a Windows path from the operator: it is translated once,
  // as every path from outside is.
  const std::string base = NativePath(folder);
  if (ContainsNoCase("refresh", folder, 7) == 0) {
    ImageLogPaths[kLogCamera1] = base + "image.000";
    ImageLogPaths[kLogCamera2] = base + "imagelog.000";
  } else {
    ImageLogPaths[kLogCamera1] = base + Format("image.%03d", CurrentSet);
    ImageLogPaths[kLogCamera2] = base + Format("imagelog.%03d", CurrentSet);
  }
  return 0;
}

}  // namespace kv
