#include "app/first_image.h"

#include "rating/services.h"

#include "shell/build_switches.h"
#include "shell/config_file.h"
#include "app/main_window.h"
#include "distress/services.h"
#include "graphs/services.h"
#include "graphs/settings.h"
#include "maps/services.h"
#include "platform/text.h"
#include "app/main_timer.h"
#include "platform/timers.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

namespace {

constexpr double kFirstImageDegreesPerRadian = 57.29577951308232;

// The record's map position from the GPS of its set; the fill itself is not
// a change of the table.
void ShowRecordOnMap(int32_t record, const RoadSectionRecord& rec) {
  if (rec.Set <= 0) return;
  const int32_t changed = RoadSectionsChanged;
  FillRecordGpsPositions(record, record);
  RoadSectionsChanged = changed;
  const RoadSectionRecord& filled = RoadSectionTable[size_t(record)];
  ShowPositionOnMap(filled.StartLon * kFirstImageDegreesPerRadian, filled.StartLat * kFirstImageDegreesPerRadian, 1);
}

}  // namespace

std::string ImageNotFoundText(int32_t image, int32_t set) {
  return Format("Image %s for set %d not found.", TimeCodeOf(image).c_str(), set);
}

namespace app {
int ShowRecordFirstImage(int32_t record) {
  FinishQuickLinescanPicture();
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord rec = RoadSectionTable[size_t(record)];
  const bool imageOpen = ImageWindowOpenFlags.digitalImage == 1;
  const bool linescanOpen = ImageWindowOpenFlags.lineScan == 1;
  bool notFoundShown = false;

  if (imageOpen || linescanOpen) {
    if (DigitizePanelHandle) {
      if (DigitizePanelHandle->HasControl(1035)) DigitizePanelHandle->SetText(1035, ViewerOptions.firstImageText1035);
      if (DigitizePanelHandle->HasControl(1034)) DigitizePanelHandle->SetText(1034, ViewerOptions.firstImageText1034);
    }
    // Every camera at a picture the record holds: a camera without one at
    // the start image takes its next one, with the line scan on as without
    // it (the line scan shows its picture that holds the place).
    int32_t image = rec.StartImage;
    int hint = 0;
    if (StartDecreasingAtRecordEnd() == 1 && ToUpperAscii(rec.DD) == 'D') {
      image = rec.EndImage;
      hint = -1;
    }
    if (DisplayImagesAtImage(image, hint, rec.Set, 0) != 0) {
      const std::string text = ImageNotFoundText(rec.StartImage, rec.Set);
      if (imageOpen) WriteTextOnImageWindow(0, text);
      if (linescanOpen) WriteTextOnImageWindow(1, text);
      notFoundShown = true;
    }
  }

  // The sensor graph follows from the record when no image display did it.
  if ((notFoundShown || (GraphWindowOpen == 1 && !imageOpen && !linescanOpen)) && rec.Set == CurrentSet) {
    const int32_t offset = int32_t(GraphSpanFeet * 12.0);
    if (FindImageAtOffset(rec.StartImage, offset) != 1) {
      int32_t end = SetLookupResults.OffsetImageResult;
      if (end > rec.EndImage) end = rec.EndImage;
      GraphEndImage = end;
      GraphStartImage = rec.StartImage;
      if (BuildSensorGraphData(rec.StartImage, record, end) == 0) SensorGraphCommand(90);
    }
  }

  if (DistressWindowOpen == 1 && DistressFollowOff == 0) {
    if (FindDistressRecordForImages(rec.StartImage, rec.EndImage, DistressCurrentSet) == 0) {
      DistressListPosition& p = DistressWindowPosition;
      if (!(p.followed == CurrentDistressRecord && p.markTo == CurrentDistressRecord)) {
        p = {CurrentDistressRecord, CurrentDistressRecord, CurrentDistressRecord, CurrentDistressRecord,
             CurrentDistressRecord};
        SetDistressWindowScroll(p.topRow);
        RedrawDistressList();
        InvalidateDistressWindow();
      }
    } else {
      RedrawDistressList();
      InvalidateDistressWindow();
    }
  }

  if (SamplesWindowOpen == 1 && SampleFollow == 0 && record >= 0) FollowSampleOfRecord(rec.StartImage, rec.EndImage);

  if ((!imageOpen && !linescanOpen) || notFoundShown) ShowRecordOnMap(record, rec);
  else RedrawMapIfOpen();

  // Per-set signs belong to another edition (IsSignsPerSetMode is 0 here).

  if (InoGraphWindowOpen == 1) {
    LoadInoImageIndex(CurrentSet, 0);
    InoProfileIndex = FindInoRecordForImage(CurrentImage);
    // The location of the profile's image, which the window draws.
    const bool found = InoProfileIndex >= 0 && InoProfileIndex < int32_t(InoImageIndex.size());
    FormatLocationStatus(CurrentRecord, found ? InoImageIndex[size_t(InoProfileIndex)] : CurrentImage);
    InoGraphCommand(90);
  }
  RaterFollowCurrentRecord();
  return 0;
}
}  // namespace app

}  // namespace kv
