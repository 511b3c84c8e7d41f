/*
 * Displays the first and then the last image of each usable record in the marked range and writes
 * a numbered report line for what went wrong. Each display goes through the call table, and its
 * outcome is then read from its return code and from the shared CurrentImage and CameraLoadStatus,
 * so those reads must come before the next display. Problem lines pass through one small struct
 * that holds the open file and the count. The command wraps the check and afterwards brings the
 * end of a longer range back into view.
 */
#include "imagetools/first_last_check.h"

#include "imagetools/services.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cstdio>

namespace kv {

FirstLastCheckCallTable DefaultFirstLastCheckCalls() { return {&DisplayImagesAtImage}; }
FirstLastCheckCallTable FirstLastCheckCalls = DefaultFirstLastCheckCalls();

namespace {

// The camera names of the problem lines, cameras 1 to 7.
constexpr const char* kFirstLines[7] = {
    "%5d First Perspec. Image %s Not found. Rec=%5d Set=%d\n", "%5d First Shoulder Image %s Not found. Rec=%5d Set=%d\n",
    "%5d First LeftW.P. Image %s Not found. Rec=%5d Set=%d\n", "%5d First RghtW.P. Image %s Not found. Rec=%5d Set=%d\n",
    "%5d First Lf.Shldr Image %s Not found. Rec=%5d Set=%d\n", "%5d First BackView Image %s Not found. Rec=%5d Set=%d\n",
    "%5d First Pavement Surface Image %s Not found. Rec=%5d Set=%d\n"};
// Both line tables take the same four arguments in the same order (problem number, time code,
// record, set), because CameraLines formats either one with a single call.
constexpr const char* kLastLines[7] = {
    "%5d Last  Perspec. Image %s Not found. Rec=%5d Set=%d\n", "%5d Last  Shoulder Image %s Not found. Rec=%5d Set=%d\n",
    "%5d Last  LeftW.P. Image %s Not found. Rec=%5d Set=%d\n", "%5d Last  RghtW.P. Image %s Not found. Rec=%5d Set=%d\n",
    "%5d Last  Lf.Shldr Image %s Not found. Rec=%5d Set=%d\n", "%5d Last  BackView Image %s Not found. Rec=%5d Set=%d\n",
    "%5d Last Surface Image %s Not found. Rec=%5d Set=%d\n"};

// A camera is shown when its flag is set and the window that draws it is
// open: a closed window loads no picture, which is no missing image.
bool CameraOnShow(size_t k) {
  if (CameraShown[k] != 1) return false;
  // k counts from 0, so 6 is camera 7 and 5 is camera 6, for which either of two open windows is
  // enough.
  if (k == 6) return ImageWindowOpenFlags.lineScan == 1;
  if (k == 5) return ImageWindowOpenFlags.backView == 1 || ImageWindowOpenFlags.digitalImage == 1;
  return ImageWindowOpenFlags.digitalImage == 1;
}

// Copies the shared TimeCodeText, so one report line can hold several time codes without the later
// ones overwriting the earlier.
std::string TimeCode(int32_t image) {
  FormatTimeCode(image);
  return TimeCodeText;
}

struct Check {
  FILE* file = nullptr;
  int32_t problems = 0;

  // Raises the count only after the caller has built its text, which is why callers print problems
  // + 1: the first line is written with the count at 0 and shows 1.
  void Line(const std::string& text) {
    ++problems;
    std::fputs(text.c_str(), file);
  }
  // A line for every shown camera whose picture did not load.
  void CameraLines(const char* const (&lines)[7], int32_t image, int32_t r, int32_t set) {
    for (size_t k = 0; k < 7; ++k) {
      if (CameraOnShow(k) && CameraLoadStatus[k] < 0)
        Line(Format(lines[k], problems + 1, TimeCode(image).c_str(), r + 1, set));
    }
  }
};

}  // namespace

std::string NoImageReportPath() { return DataPath + "noimage.rep"; }

int CheckFirstLastImages() {
  const std::string path = NoImageReportPath();
  Check c;
  c.file = std::fopen(path.c_str(), "wb");
  if (!c.file) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant create file %s", path.c_str()));
    return 0;
  }
  // Each display makes its record current: the range is the one marked now.
  const int32_t first = CurrentRecord, last = SelectionEndRecord;
  // Written past Line, so the heading does not count as a problem.
  std::fputs(Format("  Checking First/Last Image for Records %d to %d of DB=%s%s\n", first + 1, last + 1,
                    DataPath.c_str(), RoadSectionDbName.c_str())
                 .c_str(),
             c.file);
  for (int32_t r = std::max(first, 0); r <= last && r < RoadSectionCount; ++r) {
    ShowProgress(Format("Loading First Image for Rec %d", r + 1));
    // A copy, so both displays and their report lines work from the same values.
    const RoadSectionRecord rec = RoadSectionTable[size_t(r)];
    if (rec.Set <= 0 || rec.StartImage <= 0) continue;
    if (FirstLastCheckCalls.displayImages(rec.StartImage, 0, rec.Set, 0) != 0) {
      c.Line(Format("%5d First Image %s Not found. Rec=%5d Set=%d Check Sensor/Distance Data.\n", c.problems + 1,
                    TimeCode(rec.StartImage).c_str(), r + 1, rec.Set));
    } else {
      // Only an image reached too far ahead is reported: with a start of 5000, reaching 5100
      // passes and 5101 gives a line.
      if (CurrentImage - rec.StartImage > 100) {
        const std::string start = TimeCode(rec.StartImage), end = TimeCode(rec.EndImage);
        c.Line(Format("%5d First Image %s End=%s. Rec=%5d Set=%d Closest=%s\n", c.problems + 1, start.c_str(),
                      end.c_str(), r + 1, rec.Set, TimeCode(CurrentImage).c_str()));
      }
      c.CameraLines(kFirstLines, rec.StartImage, r, rec.Set);
    }
    ShowProgress(Format("Loading Last Image for Rec %d", r + 1));
    if (FirstLastCheckCalls.displayImages(rec.EndImage, -1, rec.Set, 0) != 0) {
      c.Line(Format("%5d End   Image %s Not found. Rec=%5d Set=%d Check Sensor/Distance Data.\n", c.problems + 1,
                    TimeCode(rec.EndImage).c_str(), r + 1, rec.Set));
    } else {
      c.CameraLines(kLastLines, rec.EndImage, r, rec.Set);
    }
    RepaintRecordList();
  }
  // Buffered text may reach the disk only at the close, so a failed write can first show here.
  const bool written = std::fclose(c.file) == 0;
  CloseProgress();
  if (!written) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant create file %s", path.c_str()));
    return 0;
  }
  if (c.problems > 0)
    ShowMessage(MainWindowHandle, Format("Errors Found. Open %snoimage.rep to see results", DataPath.c_str()));
  return 0;
}

int FirstLastImageCheckCommand() {
  // The check's displays move the current record: the range is kept first.
  const int32_t first = CurrentRecord, last = SelectionEndRecord;
  CheckFirstLastImages();
  // With a single record marked, the check itself has already tried that record's end image last.
  if (last > first && last >= 0 && last < RoadSectionCount) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(last)];
    FirstLastCheckCalls.displayImages(rec.EndImage, -1, rec.Set, 0);
  }
  return 0;
}

}  // namespace kv
