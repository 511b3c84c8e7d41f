/*
 * Supplies the steps image exports share: asking for the settings, preparing the folder, keeping a
 * text report and walking records at fixed distances. A run starts with StartImageExportRun, which
 * clears the counters and CurrentSet, goes through WalkExportRecords and ends with
 * EndImageExportRun. The walk loads a record's set when it differs from the current one, lets
 * prepare accept the record, then calls step with an image and a milepoint. Problems are appended
 * to the report, and the counted ones can end the walk early.
 */
#include "imagetools/export_walk.h"

#include "imagetools/settings.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "reports/settings.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

int32_t ImageExportDialogCancelled = 0;

// proc must clear ImageExportDialogCancelled on opening and store the folder in ExportPath, since
// these two decide the answer.
bool AskImageExportSettings(const DialogTemplate& tmpl, bool (*proc)(Dialog&, DlgMsg, int, int)) {
  RunModalDialog(MainWindowHandle, tmpl, proc);
  if (ImageExportDialogCancelled == 1 || ExportPath.empty()) return false;
  ExportPath = WithTrailingSeparator(ExportPath);
  return true;
}

ImageExportCallTable DefaultImageExportCalls() { return {&SelectSet}; }
ImageExportCallTable ImageExportCalls = DefaultImageExportCalls();

std::string ImageExportFolder(const std::string& typed) {
  if (typed.empty()) return {};
  std::string folder = NativePath(typed);
  if (folder.back() != '/') folder += '/';
  // A relative path is put below ProgramFolder, or below the current folder when that is empty.
  if (folder.front() != '/') folder = WithTrailingSeparator(ProgramFolder.empty() ? CurrentFolder() : ProgramFolder) + folder;
  return folder;
}

int ProbeExportFolder(const std::string& folder) {
  const std::string probe = folder + "test.txt";
  // O_EXCL refuses a test.txt that is already there, so the unlink below removes nothing but the
  // probe's own file.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
  }
  if (errno != EEXIST) return errno;
  // The name test.txt is taken, so mkstemp replaces the X's with a free one. It writes into the
  // buffer, which is why the string is not const.
  std::string other = probe + ".XXXXXX";
  fd = ::mkstemp(other.data());
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(other.c_str());
  return 0;
}

int StartImageExportRun(ImageExportRun& run) {
  MakePathFolders(run.folder);
  if (const int code = ProbeExportFolder(run.folder); code != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant find path %s ERROR CODE=%d", run.folder.c_str(), code));
    return 1;
  }
  FILE* f = OpenFile(run.ReportPath(), "wa");
  if (!f) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open file %sexportim.rep", run.folder.c_str()));
    return 1;
  }
  std::fclose(f);
  run.errors = 0;
  run.noteWritten = 0;
  // Makes the walk load the first record's set even when that set was the current one.
  CurrentSet = 0;
  return 0;
}

void AppendExportLine(const std::string& path, std::string_view line) {
  // Opened and closed for each line, so earlier lines are already written out if the run stops
  // early.
  FILE* f = OpenFile(path, "aa");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputs("\r\n", f);
  std::fclose(f);
}

void ReportExportProblem(ImageExportRun& run, std::string_view line, bool counted) {
  AppendExportLine(run.ReportPath(), line);
  if (counted) ++run.errors;
}

int32_t FindFrameAtOrAfter(int log, int32_t frame) {
  if (log < 0 || log >= kImageLogCount) return 0;
  const ImageLogTable& t = ImageLogTables[size_t(log)];
  const size_t count = std::min(t.entries.size(), size_t(std::max(t.count, 0)));
  if (count == 0) return 0;
  // The log rises by image number: the first entry not below the frame.
  const auto begin = t.entries.begin(), end = begin + std::ptrdiff_t(count);
  const auto it = std::lower_bound(begin, end, frame,
                                   [](const ImageLogEntry& e, int32_t wanted) { return e.image < wanted; });
  if (it == end) return 0;
  if (it->image == frame) return frame;
  // With images 100, 105 and 110, frame 103 gives 105. Frame 90, below the first entry, gives 0,
  // and so does 111.
  return it == begin ? 0 : it->image;
}

std::string SafeNameText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Two dots become one dash and a single dot stays: "a..b/c.d" gives "a-b-c.d".
    if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
      out += '-';
      ++i;
    } else {
      out += SafeNameLetter(c);
    }
  }
  return out;
}

char SafeNameLetter(char c) {
  // As unsigned values, bytes from 128 up are not mistaken for control characters, so UTF-8
  // letters are kept.
  const auto u = static_cast<unsigned char>(c);
  return c == '/' || c == '\\' || c == ':' || u < 32 || u == 127 ? '-' : c;
}

std::string UnderscoresAsDashes(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

double ExportStepMilepoint(int32_t record, int64_t distanceInches) {
  // A mile has 63360 inches, so 31680 asks for 0.5. The milepoints are then read from
  // SetLookupResults.
  ComputeMilepointAtDistance(double(distanceInches) / 63360.0, record, 0);
  const bool reference = ReportOptions.sensorReportUnchkUseMileDistanceChkUseMPRef == 1 &&
                         ReportOptions.sensorReportStartEndDistanceColumnsCheckBox != 1;
  return reference ? SetLookupResults.Milepoint1 : SetLookupResults.Milepoint2;
}

namespace {

// The steps of one record.
void WalkRecordSteps(ImageExportRun& run, int32_t r, int64_t stepInches,
                     const std::function<ExportStep(int32_t, int32_t, double)>& step) {
  // A copy, so the record's range stays fixed whatever the callbacks do to the table.
  const RoadSectionRecord rec = RoadSectionTable[size_t(r)];
  const std::string road(TextOf(rec.Road));
  int32_t image = rec.StartImage;
  int64_t distance = 0;
  for (;;) {
    const double milepoint = ExportStepMilepoint(r, distance);
    if (distance > rec.Svy) return;
    if (step(r, image, milepoint) != ExportStep::Next) return;
    // Svy bounds the distance: with Svy 1000 and stepInches 400 the steps fall at 0, 400 and 800.
    // stepInches must be above 0, or the distance would never grow.
    distance += stepInches;
    if (distance > rec.Svy) return;
    const int found = FindImageAtOffset(rec.StartImage, int32_t(distance));
    // Both codes deliver an image, and 3 adds a note that does not count as an error. With another
    // code the error counts and the previous image is used again.
    if (found == 0 || found == 3) {
      image = SetLookupResults.OffsetImageResult;
      if (found == 3) {
        FormatTimeCode(image);
        ReportExportProblem(
            run,
            Format("NOTE. System was deactivated inside DB line %d. %d %s. Road %s MP=%7.3lf %c. Mile post may be "
                   "incorrect.",
                   r + 1, rec.Set, TimeCodeText.c_str(), road.c_str(), milepoint, rec.DD),
            false);
        run.noteWritten = 1;
      }
    } else {
      FormatTimeCode(image);
      ReportExportProblem(run, Format("ERROR 2. DB line %d. Cant find image for %d %s. Road %s MP=%7.3lf %c", r + 1,
                                      rec.Set, TimeCodeText.c_str(), road.c_str(), milepoint, rec.DD));
      // Ends this record; WalkExportRecords repeats the test, shows the message and stops the
      // walk.
      if (TooManyExportErrors(run)) return;
    }
    if (image > rec.EndImage) return;
  }
}

}  // namespace

void WalkExportRecords(ImageExportRun& run, int32_t first, int32_t last, const char* progressFormat,
                       int64_t stepInches, const std::function<bool(int32_t)>& prepare,
                       const std::function<ExportStep(int32_t, int32_t, double)>& step) {
  first = std::max(first, 0);
  last = std::min(last, RoadSectionCount - 1);
  for (int32_t r = first; r <= last; ++r) {
    ShowProgress(Format(progressFormat, r + 1));
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    bool walk = set >= 1;
    if (walk && set != CurrentSet) {
      QuietSetLoad = 1;
      const int selected = ImageExportCalls.selectSet(set, 1);
      QuietSetLoad = 0;
      if (selected != 0) {
        // No set counts as loaded now, so the next record tries again, even for the same set.
        CurrentSet = 0;
        ReportExportProblem(run, Format("ERROR 5. Cant load data for set %d ", set));
        walk = false;
      }
    }
    if (walk && prepare(r)) WalkRecordSteps(run, r, stepInches, step);
    if (TooManyExportErrors(run)) {
      ShowMessage(MainWindowHandle,
                  Format("WARNING. Too many errors. Aborting task. Read %sEXPORTIM.REP file", run.folder.c_str()));
      // These errors have just been announced; with the count at 0 they do not make
      // EndImageExportRun show its message again.
      run.errors = 0;
      return;
    }
  }
}

void EndImageExportRun(const ImageExportRun& run) {
  CloseProgress();
  if (run.errors > 0 || run.noteWritten != 0)
    ShowMessage(MainWindowHandle,
                Format("ERRORS FOUND. File %sEXPORTIM.REP contains error report", run.folder.c_str()));
}

}  // namespace kv
