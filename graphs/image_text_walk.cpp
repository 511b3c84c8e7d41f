/*
 * Steps through the log images of a range of road-section records, with the caller supplying what
 * is done for each image. StartImageTextWalk empties the error file, sets up the walk and shows
 * the first image; each StepImageTextWalk then shows one more. The position lives in the
 * ImageTextWalk between calls, so the caller must keep it. Problems at the start stop the walk
 * with a message, while later ones are written to the error file and counted.
 */
#include "graphs/image_text_walk.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <cstdio>

namespace kv {

void AppendWalkError(ImageTextWalk& walk, const std::string& errorFile, const std::string& line) {
  if (FILE* f = OpenFile(errorFile, "aa")) {
    std::fputs((line + "\r\n").c_str(), f);
    std::fclose(f);
  }
  // Counted even if the file could not be opened, so the count does not depend on the file.
  ++walk.errors;
}

int StartImageTextWalk(ImageTextWalk& walk, const std::string& errorFile, int32_t first, int32_t last,
                       const std::function<void()>& reset, const std::function<void(int32_t)>& show) {
  FILE* f = OpenFile(errorFile, "wa");
  if (!f) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open %s file", errorFile.c_str()));
    return 1;
  }
  std::fclose(f);
  // Must precede the assignments below, since the caller's reset may clear the walk along with the
  // rest of its job.
  reset();
  walk.firstRecord = first;
  walk.lastRecord = last;
  walk.record = first;
  if (walk.record < 0 || walk.record >= RoadSectionCount) return 1;
  const RoadSectionRecord& rec = RoadSectionTable[size_t(walk.record)];
  const int index = FindImageInRoadwayLog(rec.StartImage, -1);
  if (index < 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Find Roadway Image %s in Log file for Record %d ",
                                         TimeCodeOf(rec.StartImage).c_str(), walk.record + 1));
    return 1;
  }
  if (rec.Set != CurrentSet && SelectSet(rec.Set, 0) != 0) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant Load Data for Set %d ", rec.Set));
    return 1;
  }
  walk.logIndex = index;
  show(LogImageAt(0, index));
  return 0;
}

WalkStep StepImageTextWalk(ImageTextWalk& walk, const std::string& errorFile, const std::function<void(int32_t)>& show) {
  ++walk.logIndex;
  const ImageLogTable& log = ImageLogTables[0];
  if (walk.record >= 0 && walk.record < RoadSectionCount && walk.logIndex < log.count) {
    const int32_t next = LogImageAt(0, walk.logIndex);
    // The end image still belongs to the record: with an end of 500, a log image 500 is shown,
    // while 510 moves on to the next record.
    if (next <= RoadSectionTable[size_t(walk.record)].EndImage) {
      show(next);
      return WalkStep::NextImage;
    }
  }
  // The record advances in the condition, so each continue below passes on to the following
  // record.
  while (++walk.record <= walk.lastRecord && walk.record < RoadSectionCount) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(walk.record)];
    if (rec.Set != CurrentSet && SelectSet(rec.Set, 0) != 0) {
      AppendWalkError(walk, errorFile, Format("ERROR. Cant Load Data for Set %d ", rec.Set));
      continue;
    }
    const int index = FindImageInRoadwayLog(rec.StartImage, -1);
    if (index < 0) {
      AppendWalkError(walk, errorFile,
                      Format("ERROR. Cant Find Start Roadway Image %s in Log file for Record %d ",
                             TimeCodeOf(rec.StartImage).c_str(), walk.record + 1));
      continue;
    }
    walk.logIndex = index;
    show(LogImageAt(0, index));
    return WalkStep::NextRecord;
  }
  return WalkStep::Ended;
}

}  // namespace kv
