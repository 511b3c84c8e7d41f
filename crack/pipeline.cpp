/*
 * Runs the crack detection on one picture of the line-scan log and leaves the results as files
 * beside it, under names that the overlays build again through CurrentCrackPaths. The picture's
 * width first sets the pixel limits and zones. The painted lines are then detected and written,
 * and their file is read back to set CrackLaneLeft and CrackLaneRight, which bound both crack
 * searches. The pixels live in the one shared CrackContext and the limits in globals, so pictures
 * must be processed one at a time.
 */
#include "crack/pipeline.h"

#include "crack/context.h"
#include "crack/crack_lines.h"
#include "crack/crack_segments.h"
#include "crack/image.h"
#include "crack/run.h"
#include "crack/sealed_cracks.h"
#include "crack/settings.h"
#include "crack/white_lines.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "viewer/settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace kv {

namespace {

constexpr int32_t kEarlierImages = 19;  // entries looked back at for a missing lane edge

std::string TimeCodeDigits(int32_t image) {
  std::string digits;
  for (char c : TimeCodeOf(image))
    if (c != ':') digits += c;
  return digits;
}

void Remove(const std::string& path) { RemoveFile(FindPathNoCase(path)); }

// The size file is written by the first picture of the set that loads while
// it does not exist, and never again.
void KeepImageSize(const std::string& path, int32_t width, int32_t height) {
  // An existing file is kept whatever size it holds, so the overlays scale the set's pictures by
  // that size even where a later picture differs.
  if (FILE* f = OpenFile(path, "r")) {
    std::fclose(f);
    return;
  }
  if (FILE* f = OpenFile(path, "w")) {
    std::fputs(Format("%d %d\n", int(width), int(height)).c_str(), f);
    std::fclose(f);
  }
}

}  // namespace

CrackImagePaths CrackPathsFor(const std::string& cameraFolder, const std::string& setRoot, int32_t set,
                              int32_t image) {
  CrackImagePaths p;
  // Both folders must end in a separator, as none is added. Images are grouped by 1800: image 3700
  // of set 12 lies in 12/2/, and its file name starts with 012.
  p.stem = Format("%s%d/%d/%03d%s7", cameraFolder.c_str(), int(set), int(image / 1800), int(set),
                  TimeCodeDigits(image).c_str());
  p.jpeg = p.stem + ".jpg";
  p.whiteLines = p.stem + "_white_lines.txt";
  p.crackPixels = p.stem + "_crack_pixels.txt";
  // This spelling is the name on disk; with another one, a new run would no longer remove the
  // files written before.
  p.crackLength = p.stem + "_crack_lenght.txt";
  p.sealedPixels = p.stem + "_sealed_crack_pixels.txt";
  p.sealedLength = p.stem + "_sealed_crack_length.txt";
  p.imageSize = Format("%s%d/Autocrack_Image_Dim.%03d", setRoot.c_str(), int(set), int(set));
  p.crackMap = p.stem + "_crack_map.jpg";
  return p;
}

CrackImagePaths CurrentCrackPaths(int32_t image) {
  return CrackPathsFor(CameraImageFolder[kLogCamera7], SetPath, CurrentSet, image);
}

double SetCrackPixelSettings(int32_t imageWidth, double calibrationWidthFeet) {
  double pixelsPerInch = 0.0;
  // Without a calibrated width the result is 0 and MinCrackLengthPixels keeps its earlier value.
  // Otherwise 2880 pixels over 12 feet give 2880 / 144 = 20 pixels per inch, and a minimum length
  // of 6 becomes 120 pixels.
  if (calibrationWidthFeet > 0.0) {
    pixelsPerInch = double(imageWidth) / (calibrationWidthFeet * 12.0);
    MinCrackLengthPixels = int32_t(double(AutoCrackSettings.minimumCrackLength) * pixelsPerInch);
  }
  CrackZoneStart = int32_t(double(imageWidth) * AutoCrackSettings.firstZone);
  CrackZoneEnd = int32_t(double(imageWidth) * AutoCrackSettings.secondZone);
  return pixelsPerInch;
}

LaneEdgeWinners LaneEdgesFromWhiteLines(const std::string& text, int32_t imageWidth) {
  LaneEdgeWinners w;
  // The file is read as written by anyone: sums and heights are kept wide.
  long long bestLeft = 0, bestRight = 0, leftEnd = 0, rightStart = 0;
  const double leftLimit = 0.4 * imageWidth, rightLimit = 0.6 * imageWidth;
  std::istringstream in(text);
  long long number = 0, x = 0, y = 0, width = 0, height = 0;
  // Reading stops at the first record that is not five integers; the boxes before it still count.
  while (in >> number >> x >> y >> width >> height) {
    long long end = 0;
    // An end beyond the range is held at its limit, so a huge width cannot wrap round and pass as
    // a left-hand box.
    if (__builtin_add_overflow(x, width, &end)) end = width > 0 ? LLONG_MAX : LLONG_MIN;
    // At width 1000 a box from 100 to 150 ends below 400 and competes for the left edge, one
    // starting at 700 for the right; a box that meets neither limit is ignored.
    if (double(end) < leftLimit) {
      // The tallest box wins, and among equals the one reaching furthest into the lane. The found
      // flag keeps a box of height 0 from tying with the starting value.
      if (height > bestLeft || (w.foundLeft && height == bestLeft && end > leftEnd)) {
        bestLeft = height;
        leftEnd = end;
        w.foundLeft = true;
      }
    } else if (double(x) > rightLimit) {
      if (height > bestRight || (w.foundRight && height == bestRight && x < rightStart)) {
        bestRight = height;
        rightStart = x;
        w.foundRight = true;
      }
    }
  }
  w.left = int32_t(std::clamp<long long>(leftEnd, INT32_MIN, INT32_MAX));
  w.right = int32_t(std::clamp<long long>(rightStart, INT32_MIN, INT32_MAX));
  return w;
}

int LoadCrackWhiteLines(int32_t logIndex, int32_t imageWidth) {
  // The whole width stands for any edge that no file supplies.
  CrackLaneLeft = 0;
  CrackLaneRight = imageWidth;
  bool haveLeft = false, haveRight = false;
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  for (int32_t back = 0; back <= kEarlierImages && !(haveLeft && haveRight); ++back) {
    const int32_t k = logIndex - back;
    if (k < 0 || k >= log.count) break;
    std::string text;
    // A picture without a readable file is passed over, and the search goes on to the entry before
    // it.
    if (!ReadWholeFile(CurrentCrackPaths(log.entries[size_t(k)].image).whiteLines, text)) continue;
    const LaneEdgeWinners w = LaneEdgesFromWhiteLines(text, imageWidth);
    // Each edge is settled on its own by the nearest entry that has it, so the left may come from
    // this picture and the right from three entries back.
    if (!haveLeft && w.foundLeft) {
      CrackLaneLeft = w.left;
      haveLeft = true;
    }
    if (!haveRight && w.foundRight) {
      CrackLaneRight = w.right;
      haveRight = true;
    }
  }
  return 0;
}

int ProcessAutoCrackImage(int32_t logIndex) {
  const int32_t image = LogImageAt(kLogCamera7, logIndex);
  const CrackImagePaths p = CurrentCrackPaths(image);
  CrackImageContext& c = CrackContext;
  InitCrackContext(c);
  int64_t declaredWidth = 0, declaredHeight = 0;
  if (LoadCrackImage(c, p.jpeg, &declaredWidth, &declaredHeight) == 0) {
    // A picture larger than any survey camera writes is refused from its
    // header, before its pixels are decoded.
    if (declaredWidth > 0 && declaredHeight > 0 && !ImgSidesAccepted(declaredWidth, declaredHeight))
      AppendAutoCrackReport(Format("ERROR. Image %s claims %lld x %lld pixels, more than the largest picture taken "
                                   "(%lld pixels) in Rec %d ",
                                   p.jpeg.c_str(), (long long)declaredWidth, (long long)declaredHeight,
                                   (long long)kImgMaxPixels, int(AutoCrackRun.currentRecord + 1)));
    else
      AppendAutoCrackReport(Format("ERROR. Cant Load image %s in Rec %d ", p.jpeg.c_str(),
                                   int(AutoCrackRun.currentRecord + 1)));
    FreeCrackContext(c);
    // A failed load also answers 0, so the report line is its only sign.
    return 0;
  }
  const int32_t width = c.width, height = c.height;
  KeepImageSize(p.imageSize, width, height);
  SetCrackPixelSettings(width, DistressCalibrationSize.width);
  // With any other setting only the size file and the pixel settings are brought up to date, and
  // earlier result files stay.
  if (AutoCrackSettings.cracks == 1) {
    PreprocessCrackImage(c);
    // Old results are removed before each step, so those of an earlier run cannot pass for this
    // one's.
    Remove(p.whiteLines);
    DetectWhiteLines(c, 0, 0, width, height, p.whiteLines);
    // This must stand between the detectors: it reads the file just named and sets the lane edges
    // that the next two searches take.
    LoadCrackWhiteLines(logIndex, width);
    Remove(p.sealedPixels);
    Remove(p.sealedLength);
    DetectSealedCracks(c, CrackLaneLeft, 0, CrackLaneRight, height, p.sealedPixels, p.sealedLength);
    Remove(p.crackPixels);
    Remove(p.crackLength);
    DetectDarkAndLightCracks(c, 1, CrackLaneLeft, 0, CrackLaneRight, height, p.crackPixels, p.crackLength);
    Remove(p.crackMap);
    // Saving draws boxes and points into the pixels, so it has to follow the last detector.
    SaveCrackMap(c, p.crackMap);
  }
  FreeCrackContext(c);
  return 0;
}

}  // namespace kv
