// The image display driver: one image of one set shown everywhere at once.
#include "setdata/services.h"

#include "roaddb/list_rows.h"
#include "shell/settings.h"
#include "shell/notices.h"
#include "shell/shell_dialogs.h"
#include "shell/view_state.h"
#include "platform/window.h"
#include "platform/text.h"
#include "roaddb/database_sets.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"

namespace kv {


// The video time-code sync offset of a tape deck: this edition drives no
// deck and has no dialog for it, so command 40116 stays greyed and asks
// nothing.
int ShowVtrSyncOffsetDialog() { return 0; }

int32_t DisplayedImage = 0;
int32_t Camera4FrameOffset = 0;
std::array<double, 2> LinescanStitchFraction{1.0, 0.0};
int32_t SectionMessageState = 0;
int32_t AnnouncedRecord = -2;
DisplayDriverCallTable DisplayDriverCalls = DefaultDisplayDriverCalls();

namespace {

// The panel message line during one display: the first error of the
// display's own steps stays; later messages, the finders' included, do not
// replace it.
class DisplayMessages {
 public:
  DisplayMessages() {
    LogMessagesHeld = 0;
    ShowLogMessage("");
  }
  ~DisplayMessages() { LogMessagesHeld = 0; }
  void Error(const std::string& text) {
    if (shown_) return;
    LogMessagesHeld = 0;
    ShowLogMessage(text);
    shown_ = true;
    LogMessagesHeld = 1;
  }
  // The down-view message is the first of every display that has one.
  void First(const std::string& text) {
    shown_ = false;
    Error(text);
  }

 private:
  bool shown_ = false;
};

std::string BlankPath(int32_t image) {
  return Format("ERROR. Blank Path for set %d image %s ", CurrentSet, TimeCodeOf(image).c_str());
}

// A camera find with its not-found message.
int32_t FindCamera(DisplayMessages& messages, int log, int32_t image, int neighbour, const char* what) {
  const int32_t i = FindImageInLog(log, image, neighbour);
  if (i == -1) {
    const std::string& path = ImageLogPaths[size_t(log)];
    messages.Error(path.empty() ? BlankPath(image)
                                : Format("ERROR. Cant Find %s %s in %s ", TimeCodeOf(image).c_str(), what, path.c_str()));
  }
  return i;
}

bool Shown(int camera) { return CameraShown[size_t(camera - 1)] == 1; }

// The opposite-direction window's finds: not found (1) and no sync point
// (caption kind 0) while no window answers.
int DisplayDriverFindOppositeDistance(int32_t oppositeRecord, double milepoint) {
  return DisplayWindows.findOppositeDistance ? DisplayWindows.findOppositeDistance(oppositeRecord, milepoint) : 1;
}
int DisplayDriverFindSyncPoint(int32_t image, int32_t record) {
  return DisplayWindows.findSyncPoint ? DisplayWindows.findSyncPoint(image, record) : 0;
}

}  // namespace

int NoOpDisplayImages(int32_t, int32_t, int) { return 0; }

int DisplayImagesAtImage(int32_t image, int neighbour, int32_t set, int mode) {
  const DisplayDriverCallTable& call = DisplayDriverCalls;
  // 1.
  DisplayMessages messages;
  // 2.
  call.closeLocationWizards();
  // 3. A shifted save applies to one display only.
  if (ImageShiftSaveFlags[0] || ImageShiftSaveFlags[1] || ImageShiftSaveFlags[2]) {
    ImageShiftSaveFlags = {0, 0, 0};
    ImageShiftFraction = ImageShiftFraction2 = ImageShiftFraction5 = 0.0;
  }
  // 4.
  if (set <= 0) {
    AnnouncedRecord = -2;
    SectionMessageState = 0;
    messages.Error("Set Number 0  ");
    return 1;
  }
  // 5.
  BusyCursor busy;
  // 6.
  if (set != CurrentSet) {
    const int32_t quiet = QuietSetLoad;
    QuietSetLoad = 1;
    const int failed = call.selectSet(set, 1);
    QuietSetLoad = quiet;
    if (failed != 0) {
      AnnouncedRecord = -2;
      SectionMessageState = 0;
      CurrentSet = 0;
      messages.Error(Format("ERROR. (Displi) Cant Load Image Distance Data for Set %ld", long(set)));
      return 1;
    }
  }
  // 7.
  int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0;
  SkipPositionImage = image;
  // 8. The down views.
  if (Shown(3) || Shown(4)) {
    i3 = FindImageInSurfaceLog3(image, neighbour);
    i4 = FindImageInSurfaceLog4(image, neighbour);
    if (i3 == -1 && i4 == -1) {
      const std::string& path = ImageLogPaths[kLogCamera3];
      messages.First(path.empty() ? BlankPath(image)
                                  : Format("ERROR. Cant Find %s DownView 3-4 in %s ", TimeCodeOf(image).c_str(),
                                           path.c_str()));
    } else if (i3 == -1) {
      i3 = i4;
    } else if (i4 == -1) {
      i4 = i3;
    }
  }
  // 9. The line scan and its stitch shares.
  const bool oppositeOpen = OppositeDirectionState.windowOpen == 1;
  if (Shown(7)) {
    const int k = mode != 0 ? neighbour : (oppositeOpen ? 0 : -1);
    i7 = FindCamera(messages, kLogCamera7, image, k, "DownView 7");
    if (i7 != -1) {
      const ImageLogTable& t = ImageLogTables[kLogCamera7];
      if (!oppositeOpen) {
        const int32_t at = t.entries[size_t(i7)].image;
        if (at > image) {
          // The caller's neighbour gave the entry above the image: it is
          // shown alone rather than with a share outside 0 < f <= 1.
          LinescanStitchFraction = {1.0, 0.0};
        } else if (i7 + 1 < t.count) {
          const int32_t gap = t.entries[size_t(i7) + 1].image - at;
          if (gap > 0) {
            double share = double(image - at) / gap;
            if (share > 1.0) share = 1.0;
            LinescanStitchFraction[0] = share >= 1.0 ? 1.0 : 1.0 - share;
            LinescanStitchFraction[1] = 1.0 - LinescanStitchFraction[0];
          }
        }
      } else {
        LinescanStitchFraction = {1.0, 0.0};
        SkipPositionImage = t.entries[size_t(i7)].image;
      }
    }
  }
  // 10.-13.
  if (Shown(1)) i1 = FindCamera(messages, kLogCamera1, image, neighbour, "Perspective");
  if (Shown(2)) i2 = FindCamera(messages, kLogCamera2, image, neighbour, "Shoulder");
  if (Shown(5)) {
    i5 = FindImageInLog(kLogCamera5, image, neighbour);
    if (i5 == -1) {
      const std::string& path = ImageLogPaths[kLogCamera5];
      messages.Error(path.empty() ? BlankPath(image)
                                  : Format("ERROR. Cant Find %s Left Shoulder in %s", TimeCodeOf(image).c_str(),
                                           path.c_str()));
    }
  }
  if (Shown(6)) i6 = FindCamera(messages, kLogCamera6, image, neighbour, "Rear View");
  // 14.
  call.switchOffCorrectionSaving();
  // 15.
  Camera4FrameOffset = 0;
  if (CurrentRecord >= 0 && CurrentRecord < RoadSectionCount)
    Camera4FrameOffset = RoadSectionTable[size_t(CurrentRecord)].TSta100;
  i4 += Camera4FrameOffset;
  // 16., 17.
  const int32_t indexes[7] = {i1, i2, i3, i4, i5, i6, i7};
  for (int c = 0; c < 7; ++c) CurrentLogIndexes[size_t(c)] = Shown(c + 1) ? indexes[c] : 0;
  call.renderCameraImages(i1, i2, i3, i4, i5, i6);
  // 18.-20.
  if (Shown(7)) {
    LinescanThumbnailFirst = 1;
    ExactImageShown = 1;
    // The line scan draws its entry, which may begin before the image asked
    // for: the image asked for stays the current one, as in every camera.
    const int32_t requested = CurrentImage;
    call.renderLinescanImage(i7, 0);
    CurrentImage = requested;
    // The line scan shows a requested image: the pointer rows map over the
    // stitched pictures until the play buttons step.
    LinescanJumpFlag = 1;
  }
  if (ImageWindowOpenFlags.camera3d == 1) {
    ExactImageShown = 1;
    call.showSurfaceImage3D();
  }
  call.findClose360Image(CurrentImage, neighbour);
  // 21., 22.
  DisplayedImage = CurrentImage;
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelSkipField) &&
      ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 19)) != 0)
    CurrentImage = image;
  // 23.
  if (mode >= 3) return 0;
  // 24. The record that holds the image: where records overlap, the
  // record picked, or the one on show, while it holds it.
  KeepCurrentRecordFirst(CurrentImage, CurrentSet);
  const bool held = call.findRecordBySetImage(CurrentImage, CurrentSet) == 0;
  PlaceOnShow = {CurrentSet, CurrentImage, held ? FoundRecord : -1};
  if (!held) {
    messages.Error(Format("ERROR. Cant Find Close Road Section Record for %s set%d", TimeCodeOf(CurrentImage).c_str(),
                          CurrentSet));
    if (oppositeOpen) call.markOppositeWindowNA();
  } else {
    const int32_t r = FoundRecord;
    if (Map360PointsShown == 1) {
      Map360Record = -1;
      call.map360PointsOfRecord();
    }
    call.showRecordInList(r);
    if (oppositeOpen && OppositeDirectionState.record >= 0) {
      bool found = false;
      if (DistanceBetweenImages(RoadSectionTable[size_t(r)].StartImage, CurrentImage) != 1) {
        const double miles = SetLookupResults.DistanceResult / 12.0 / 5280.0;
        ComputeMilepointAtDistance(miles, r, 0);
        const double milepoint =
            ReferencePostMode != 0 ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
        found = DisplayDriverFindOppositeDistance(OppositeDirectionState.record, milepoint) == 0;
      }
      if (!found) {
        messages.Error(Format("ERROR. Cant Find Mile Point for opp dir set %d image %s", OppositeDirectionState.set,
                              TimeCodeOf(OppositeDirectionState.image).c_str()));
        call.markOppositeWindowNA();
      } else {
        int32_t o = FindImageInOppositeLog(OppositeDirectionState.image, neighbour);
        if (o == -1) {
          const std::string& path = ImageLogPaths[kLogOpposite];
          messages.Error(path.empty() ? Format("ERROR. Blank Path for opp dir set %d image %s",
                                               OppositeDirectionState.set, TimeCodeOf(image).c_str())
                                      : Format("ERROR. Cant Find %s Opp. Dir DownView in %s ",
                                               TimeCodeOf(image).c_str(), path.c_str()));
          call.markOppositeWindowNA();
        } else {
          const int s = DisplayDriverFindSyncPoint(CurrentImage, r);
          o += OppositeDirectionState.syncOffset;
          LinescanThumbnailFirst = 1;
          call.renderLinescanOppositeImage(o, OppositeDirectionState.syncFraction, s);
          CurrentLogIndexes[kLogOpposite] = o;
        }
      }
    }
  }
  // 25.-27.
  if (call.updatePositionStatus() == 0)
    call.showPositionOnMap(SetLookupResults.Longitude, SetLookupResults.Latitude, 0);
  call.writeLrsAnswerFile();
  call.notifyLocationCaller();
  PlaybackStopFlags = {0, 0};
  return 0;
}

}  // namespace kv
