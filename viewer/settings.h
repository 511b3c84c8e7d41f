// Settings of the image viewer windows that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"
#include "shell/view_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct ViewerSettings {
  int32_t digitizedImageWindowShowImage1{};  // value 10: digitized image window: show image 1 (0/1)
  int32_t digitizedImageWindowShowImage2{};  // value 11: digitized image window: show image 2 (0/1)
  int32_t digitizedImageWindowShowImage3{};  // value 12: digitized image window: show image 3 (0/1)
  int32_t digitizedImageWindowShowImage4{};  // value 13: digitized image window: show image 4 (0/1)
  int32_t digitizedImageWindowShowImage5{};  // value 14: digitized image window: show image 5 (0/1)
  int32_t digitizedImageWindowShowImage6{};  // value 15: digitized image window: show image 6 (0/1)
  SavedRect digitizedImageWindowRect{};
  int32_t imageControlPanelShownField1033{};  // value 24: image control panel: number shown in its field 1033
  std::string imageControlPanelTextField1035;  // value 26: image control panel: text of its field 1035 (taken from the panel at exit)
  std::string imageControlPanelGetImagesFromTextField;  // value 27: image control panel: "Get images from:" text (field 1034, taken from the panel at exit)
  int32_t imageControlPanelRedrawRequestFlag{};  // value 28: image control panel: redraw request flag (the panel clears it)
  int32_t automaticDigitizingFromImage{};  // value 29: automatic digitizing: from image (time code)
  int32_t automaticDigitizingToImage{};  // value 30: automatic digitizing: to image (time code)
  int32_t automaticDigitizingStepFrames{};  // value 31: automatic digitizing: step in frames
  SavedRect imageControlPanelRect{};
  int32_t automaticDigitizingStepMode{};  // value 67: automatic digitizing: step mode, 0 frames ("Frame"), otherwise distance ("Dist")
  int32_t automaticDigitizingDistanceUnit{};  // value 68: automatic digitizing: distance unit, 0 feet ("Feet"), otherwise metres ("Meter")
  int32_t automaticDigitizingRange{};  // value 69: automatic digitizing: range, 0 "Full Tape", 1 "Road DB"
  SavedPos distressRefreshDialogPos{};
  int32_t automaticDigitizingStopAfterImages{};  // value 96: automatic digitizing: stop after this many images (0 = no limit)
  std::string firstImageText1035;  // value 97: image control panel: text that showing a record's first image puts into field 1035
  std::string firstImageText1034;  // value 98: image control panel: text that showing a record's first image puts into field 1034 ("Get images from:")
  double automaticDigitizingStepDistance{};  // value 99: automatic digitizing: step in distance (in the distance unit of value 68)
  double currentImageCalibrationValue1ImageCalibrationFile{};  // value 100: current image calibration: value 1 of the image calibration file (real)
  double currentImageCalibrationValue2ImageCalibrationFile{};  // value 101: current image calibration: value 2 of the image calibration file (real)
  int32_t currentImageCalibrationValue3ImageCalibrationFile{};  // value 102: current image calibration: value 3 of the image calibration file
  double currentImageCalibrationValue4ImageCalibrationFile{};  // value 103: current image calibration: value 4 of the image calibration file (real)
  double currentImageCalibrationValue5ImageCalibrationFile{};  // value 104: current image calibration: value 5 of the image calibration file (real)
  int32_t currentImageCalibrationValue6ImageCalibrationFile{};  // value 105: current image calibration: value 6 of the image calibration file
  double digitizedImageWindowOverlap12Top{};  // value 107: digitized image window: "Overlap 1-2 Top" (real)
  double digitizedImageWindowOverlap23Top{};  // value 108: digitized image window: "Overlap 2-3 Top" (real)
  double digitizedImageWindowOverlap12Botm{};  // value 109: digitized image window: "Overlap 1-2 Botm" (real)
  double digitizedImageWindowOverlap23Botm{};  // value 110: digitized image window: "Overlap 2-3 Botm" (real)
  std::array<std::string, 300> distressRefreshLabels;  // values 194-493, up to 20 characters
  int32_t distressRefreshButtonsPageShown{};  // value 494: distress refresh buttons: page shown (three labels a page)
  int32_t digitizedImageWindowLayoutThreeImages{};  // value 3584: digitized image window: layout of three images, 0 "3 on a row", 1 "1 Top, 2 Bottom", 2 "2 Top, 1 Bottom"
  int32_t digitizedImageWindowImagesShown{};  // value 3585: digitized image window: number of images shown (count of values 10-15 that are 1)
  double automaticDigitizingInterval{};  // value 3586: automatic digitizing: "Interval" (real)
  int32_t currentImageCalibrationValue7ImageCalibrationFile{};  // value 3751: current image calibration: value 7 of the image calibration file
  int32_t currentImageCalibrationValue8ImageCalibrationFile{};  // value 3752: current image calibration: value 8 of the image calibration file
  int32_t currentImageCalibrationValue9ImageCalibrationFile{};  // value 3753: current image calibration: value 9 of the image calibration file
  int32_t currentImageCalibrationValue10ImageCalibrationFile{};  // value 3754: current image calibration: value 10 of the image calibration file
  int32_t currentImageCalibrationValue11ImageCalibrationFile{};  // value 3755: current image calibration: value 11 of the image calibration file
  int32_t currentImageCalibrationValue12ImageCalibrationFile{};  // value 3756: current image calibration: value 12 of the image calibration file
  int32_t imageControlPanelSkipDistanceFeetField2203{};  // value 3956: image control panel: "Skip" distance in feet (field 2203, taken from the panel at exit)
  int32_t displaySetSet{};  // value 4005: display set: set number
  std::string displaySetFolderSet;  // value 4006: display set: folder of the set
  int32_t displaySetStartImage{};  // value 4008: display set: start image
  int32_t displaySetImageStep{};  // value 4009: display set: image step
  SavedRect linescanWindowRect{};
  int32_t linescanZoomoutFactor{};  // value 4335: line-scan zoom-out factor (1-1000)
  SavedRect oppositedirectionLinescanWindowRect{};
  SavedRect oppositedirectionDialogRect{};
  int32_t linescanWindowsUseThumbnailsIfPresentChoice{};  // value 4454: line-scan windows: "Use Thumbnails if Present" choice; the menu (command 40321) shows 0 as "Yes", 1 as "No", 2 as "Only"
  SavedRect backViewWindowRect{};
  SavedRect crackViewWindowRect{};
  SavedRect imageLocationCalibrationDialogRect{};
};
extern ViewerSettings ViewerOptions;

// One image calibration: slot 0 of ImageCalibrations is the current one,
// slots 1-49 the stored ones (contiguous from 1; the first kind 0 ends them).
// Pixels are client pixels of the digital image window when it was made.
struct ImageCalibrationRecord {
  int32_t kind = 0;  // 0 none (or suspended, slot 0), 1 width calibration, 2 height calibration
  int32_t reserved = 0;
  std::array<int32_t, 5> cameras{};  // 1 for each of cameras 1-5 shown when it was made
  std::array<int32_t, 4> reserved2{};  // [0] camera 6's place (0 when made); kept and compared
  int32_t clientWidth = 0, clientHeight = 0;  // the window's client size when it was made
  double firstLength = 0.0;                   // feet of the first line
  std::array<int32_t, 4> firstLine{};         // A.x, A.y, B.x, B.y
  double secondLength = 0.0;                  // feet of the second line
  std::array<int32_t, 4> secondLine{};        // C.x, C.y, D.x, D.y
  int32_t armed = 0;                          // run time: 1 while the window measures with slot 0
  std::array<int32_t, 4> markerBox{};         // run time: left, top, right, bottom of the marker
  std::string name;                           // the label, at most 59 characters, blanks allowed
};
using ImageCalibrationSlot = ImageCalibrationRecord;
extern std::array<ImageCalibrationRecord, 50> ImageCalibrations;
extern int32_t DisplaySetStepInterval;  // display set timer interval in milliseconds
// Calibration files that start-up loads again: path and file title.
extern std::string LocationCalibrationPath;
extern std::string LocationCalibrationName;
extern std::string SignHeightCalibrationPath;
extern std::string SignHeightCalibrationName;


// Continuous play of the image windows.
struct PlaybackSettings {
  int32_t intervalMs{};
};
extern PlaybackSettings PlaybackState;

}  // namespace kv
