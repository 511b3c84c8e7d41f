// The GPS point report of the marked records (gps_point_report.h).
#include "maps/gps_point_report.h"

#include "maps/record_lines.h"
#include "maps/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/status_window.h"

#include <algorithm>
#include <limits>

namespace kv {

namespace {

int32_t DistanceEntries() {
  return std::clamp(ImageDistanceCount, 0, std::min(ImageDistanceCapacity, int32_t(ImageDistanceTable.size())));
}

// The distances from a record's start image to the images of its fixes, as
// DistanceBetweenImages gives them with the start image found from the
// table's start. DistanceBetweenImages looks for the second image from the
// first one's place and then for a break between them, entry by entry: for
// every fix of a long record that walks the record again. Here the start is
// found once, each fix's image is looked for from a few entries before the
// fix met last (far enough back that the search interpolates over the same
// entries as from the start's place), and the entries passed are tested for
// a break once.
struct StartHint {
  int32_t image = 0;
  int32_t index = -1;  // none
};

class StartDistances {
 public:
  // The start is looked for from the table's start, or from a few entries
  // before the start of a record before it (startHint, its place), which
  // interpolates over the same entries.
  StartDistances(int32_t start, StartHint& hint) : start_(start) {
    const bool onwards = hint.index >= 0 && start >= hint.image;
    found_ = FindImageDistance(start, onwards ? std::max(0, hint.index - 4) : 0) == 0;
    if (found_) {
      startDistance_ = SetLookupResults.ImageDistance;
      startIndex_ = SetLookupResults.ImageIndex;
      hint = {start, startIndex_};
    }
  }

  // 0 with the inches in distance, else 1 (the image not found, or before
  // the start) or 2 (a break lies between).
  int To(int32_t image, int32_t& distance) {
    if (image == start_) {
      distance = 0;
      return 0;
    }
    if (image < start_ || !found_) return 1;
    const bool onwards = lastIndex_ >= 0 && image >= lastImage_;
    const int32_t hint = onwards ? std::max(startIndex_, lastIndex_ - 4) : startIndex_;
    if (FindImageDistance(image, hint) != 0) return 1;
    lastImage_ = image;
    lastIndex_ = SetLookupResults.ImageIndex;
    if (BreakBetween(lastIndex_)) return 2;
    distance = int32_t(std::clamp<int64_t>(int64_t(SetLookupResults.ImageDistance) - startDistance_,
                                           std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return 0;
  }

 private:
  // Whether an entry from the start's place up to index is a break (as
  // FindBreakInRange(start's place, index) tells).
  bool BreakBetween(int32_t index) {
    if (startIndex_ >= index) return false;
    const int32_t last = std::min(index, DistanceEntries() - 1);
    if (breakAt_ >= 0) return breakAt_ <= last;
    for (int32_t p = std::max(scanned_ + 1, std::max(startIndex_, 0)); p <= last; ++p) {
      scanned_ = p;
      if (IsBreakEntry(ImageDistanceTable[size_t(p)])) {
        breakAt_ = p;
        return true;
      }
    }
    return false;
  }

  int32_t start_;
  bool found_ = false;
  int32_t startDistance_ = 0, startIndex_ = 0;
  int32_t lastImage_ = 0, lastIndex_ = -1;
  int32_t scanned_ = -1, breakAt_ = -1;
};

int32_t GpsFixCount() { return std::clamp(GpsCount, 0, std::min(GpsCapacity, int32_t(GpsTable.size()))); }

// Whether the current set's GPS table rises by image.
bool GpsImagesRise() {
  const int32_t n = GpsFixCount();
  for (int32_t i = 1; i < n; ++i)
    if (GpsTable[size_t(i)].image <= GpsTable[size_t(i - 1)].image) return false;
  return true;
}

int32_t AppendLines(int32_t record, bool rises, StartHint& startHint, std::string& out) {
  if (record < 0 || record >= RoadSectionCount) return 0;
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  const int32_t n = GpsFixCount();
  // A rising table holds the record's fixes together, from the first that
  // is not before its start image.
  int32_t i = 0;
  if (rises)
    i = int32_t(std::lower_bound(GpsTable.begin(), GpsTable.begin() + n, r.StartImage,
                                 [](const GpsEntry& e, int32_t v) { return e.image < v; }) -
                GpsTable.begin());
  const std::string head = Format("%d,%d,%s,%c,", int(r.Di), int(r.Co), std::string(TextOf(r.Road)).c_str(), r.DD) +
                           Format("%d,", int(r.NL));
  StartDistances distances(r.StartImage, startHint);
  int32_t lines = 0;
  for (; i < n; ++i) {
    const GpsEntry& fix = GpsTable[size_t(i)];
    if (fix.image < r.StartImage || fix.image > r.EndImage) {
      if (rises && fix.image > r.EndImage) break;
      continue;
    }
    out += head;
    int32_t inches = 0;
    if (distances.To(fix.image, inches) == 0) {
      ComputeMilepointAtDistance(double(inches) / 12.0 / 5280.0, record, 1);
      const double mp1 = SetLookupResults.Milepoint1, mp2 = SetLookupResults.Milepoint2;
      // The fix's own place in the table is where its image is found.
      if (InterpolateGpsAtImage(fix.image, i) == 0)
        out += Format("%8.3lf,%8.3lf,%+12.8lf,%+12.8lf\n", mp1, mp2, SetLookupResults.Latitude,
                      SetLookupResults.Longitude);
      else
        out += Format("%8.3lf,%8.3lf,NA,NA\n", mp1, mp2);
    } else {
      out += "NA,NA,NA,NA\n";
    }
    ++lines;
  }
  return lines;
}

}  // namespace

int32_t AppendGpsPointReportLines(int32_t record, std::string& out) {
  StartHint none;
  return AppendLines(record, GpsImagesRise(), none, out);
}

int WriteGpsPointReport() {
  const std::string& name = GpsPointReportPath;
  if (name.size() < 2) {
    ShowMessage(MainWindowHandle, "ERROR. Invalid File Name for Report");
    return 1;
  }
  SafeFileWriter out(name);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("ERROR. Cant open %s ", name.c_str()));
    return 1;
  }
  SavePosition();
  out.Write(kGpsPointReportHeader);
  std::string lines;
  // The order of the current set's table, found again when another set is loaded.
  bool rises = GpsImagesRise();
  StartHint startHint;
  for (int32_t rec = std::max(CurrentRecord, 0); rec <= SelectionEndRecord && rec < RoadSectionCount; ++rec) {
    ShowProgress(Format("Creating GPS POINT Report file %s. Rec %d ", name.c_str(), rec + 1));
    const int32_t set = RoadSectionTable[size_t(rec)].Set;
    if (set <= 0) continue;
    if (set != CurrentSet) {
      if (QuietSelectSet(set) != 0) continue;
      rises = GpsImagesRise();
      startHint = {};
    }
    lines.clear();
    AppendLines(rec, rises, startHint, lines);
    out.Write(lines);
  }
  const bool written = out.Commit();
  CloseProgress();
  RestorePosition();
  if (!written) {
    ShowMessage(MainWindowHandle, Format(out.refused() ? "ERROR. Cant open %s " : "ERROR. Cant write %s ", name.c_str()));
    return 1;
  }
  return 0;
}

}  // namespace kv
