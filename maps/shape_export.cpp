// The shape-file export of the marked records (shape_export.h).
#include "maps/shape_export.h"

#include "maps/arc_shape_writer.h"

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "viewer/entry_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kv {

double ShapeFileInterval = 500.0;

namespace {

// --- The segments ---------------------------------------------------------

struct SegmentEnd {
  double latitude = 0.0, longitude = 0.0, milepoint = 0.0;
};

int32_t g_gpsHint = 0;

// The position of an image into end; false when it has none.
bool PositionAt(int32_t image, SegmentEnd& end) {
  if (InterpolateGpsAtImage(image, g_gpsHint) != 0) return false;
  g_gpsHint = SetLookupResults.GpsIndex;
  end.latitude = SetLookupResults.Latitude;
  end.longitude = SetLookupResults.Longitude;
  return true;
}

// The distance-pair milepoint of the record at miles from its start.
double MilepointAt(double miles, int32_t record) {
  ComputeMilepointAtDistance(miles, record, 1);
  return SetLookupResults.Milepoint2;
}

// A segment end as its line prints it: "%+12.7lf,%+12.7lf," of its latitude
// and longitude, and "%.3lf" of its milepoint; x and y the longitude and
// latitude as a reader of that text gets them, the shape file's. Printed
// once for the segment it ends and used again for the one it starts.
struct PrintedEnd {
  PrintedEnd() = default;
  PrintedEnd(const PrintedEnd&) = delete;
  PrintedEnd& operator=(const PrintedEnd&) = delete;

  std::string_view position, milepoint;  // in the buffers or the strings
  double x = 0.0, y = 0.0;
  char positionBuffer[2 * kFixedDigitsRoom + 2];
  char milepointBuffer[kFixedDigitsRoom];
  std::string longPosition, longMilepoint;  // for numbers that are no positions
};

void Print(const SegmentEnd& end, PrintedEnd& printed) {
  char* const buf = printed.positionBuffer;
  char* p = WriteFixedDigits(buf, end.latitude, 7, 12, true, &printed.y);
  if (p) *p++ = ',', p = WriteFixedDigits(p, end.longitude, 7, 12, true, &printed.x);
  if (p) {
    *p++ = ',';
    printed.position = std::string_view(buf, size_t(p - buf));
  } else {
    std::string& text = printed.longPosition;
    text.clear();
    printed.y = AppendFixedReadBack(text, end.latitude, 7, 12, true);
    text += ',';
    printed.x = AppendFixedReadBack(text, end.longitude, 7, 12, true);
    text += ',';
    printed.position = text;
  }
  if (const char* e = WriteFixedDigits(printed.milepointBuffer, end.milepoint, 3, 0, false)) {
    printed.milepoint = std::string_view(printed.milepointBuffer, size_t(e - printed.milepointBuffer));
  } else {
    printed.longMilepoint.clear();
    AppendFixed(printed.longMilepoint, end.milepoint, 3);
    printed.milepoint = printed.longMilepoint;
  }
}

// The lines are put together from whole blocks of kBlock bytes wherever a
// part is no longer than that and starts a buffer of at least that many
// bytes (the printed numbers in theirs, the road in its own): a few stores
// in place of a copy of each part's own length. The text has that much
// room past the end of each line, which the next line writes over.
constexpr size_t kBlock = 32;
static_assert(sizeof PrintedEnd::positionBuffer >= kBlock && sizeof PrintedEnd::milepointBuffer >= kBlock);

// The road of a record in a buffer of a whole block (a road holds at most
// 24 bytes).
struct PaddedRoad {
  explicit PaddedRoad(std::string_view road) : text(road) {
    if (road.size() <= kBlock) {
      std::memcpy(bytes, road.data(), road.size());
      text = std::string_view(bytes, road.size());
    }
  }
  std::string_view text;
  char bytes[kBlock]{};
};

// part at p, a whole block of it when it is short and starts buffer (one
// of kBlock bytes or more); returns the end of the part.
char* Put(char* p, std::string_view part, const char* buffer) {
  if (part.size() <= kBlock && part.data() == buffer) std::memcpy(p, buffer, kBlock);
  else std::memcpy(p, part.data(), part.size());
  return p + part.size();
}

// The bytes of the line of two ends and a road, its line feed too.
size_t LineBytes(const PrintedEnd& a, const PrintedEnd& b, std::string_view road) {
  return a.position.size() + b.position.size() + road.size() + a.milepoint.size() + b.milepoint.size() + 3;
}

// The segment lines gathered into a string, for AppendRecordSegments: the
// room after a line is in the string until the line is done.
class StringLines {
 public:
  explicit StringLines(std::string& text) : text_(text) {}
  char* Room(size_t bytes) {
    const size_t at = text_.size();
    text_.resize(at + bytes + kBlock);
    return text_.data() + at;
  }
  void Done(const char* end) { text_.resize(size_t(end - text_.data())); }

 private:
  std::string& text_;
};

// The segment lines gathered for their file, written into it a megabyte at
// a time (and the rest at the end): no blanking of the room a line takes.
class FileLines {
 public:
  static constexpr size_t kPart = 1024 * 1024;
  explicit FileLines(SafeFileWriter& out) : out_(out), bytes_(new char[kPart + kRoom]), size_(kPart + kRoom) {}
  char* Room(size_t bytes) {
    if (used_ + bytes + kBlock > size_) Grow(bytes + kBlock);
    return bytes_.get() + used_;
  }
  void Done(const char* end) { used_ = size_t(end - bytes_.get()); }
  // Whole parts go, the rest waits.
  void WriteWholeParts() {
    if (used_ < kPart) return;
    const size_t whole = used_ - used_ % kPart;
    out_.Write(std::string_view(bytes_.get(), whole));
    std::memmove(bytes_.get(), bytes_.get() + whole, used_ - whole);
    used_ -= whole;
  }
  // What is not written yet (all of it when no whole parts went).
  std::string_view Rest() const { return std::string_view(bytes_.get(), used_); }
  void WriteRest() { out_.Write(Rest()); }

 private:
  static constexpr size_t kRoom = 64 * 1024;  // past the part, for the lines of one record
  void Grow(size_t bytes) {
    const size_t size = std::max(2 * size_, used_ + bytes);
    std::unique_ptr<char[]> more(new char[size]);
    std::memcpy(more.get(), bytes_.get(), used_);
    bytes_ = std::move(more);
    size_ = size;
  }

  SafeFileWriter& out_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0, used_ = 0;
};

// "%+12.7lf,%+12.7lf,%+12.7lf,%+12.7lf,%s %.3lf-%.3lf\n" of a segment, and
// into shapes (when given) its arc and its description as the conversion
// of that line reads it: the text after the fourth comma up to the next.
// roadComma is where the road's first comma is (npos when it has none).
template <class Lines>
void AppendSegment(Lines& lines, const PrintedEnd& a, const PrintedEnd& b, const PaddedRoad& road,
                   size_t roadComma, ArcShapeWriter* shapes) {
  char* p = lines.Room(LineBytes(a, b, road.text));
  p = Put(p, a.position, a.positionBuffer);
  p = Put(p, b.position, b.positionBuffer);
  char* description = p;
  p = Put(p, road.text, road.bytes);
  *p++ = ' ';
  p = Put(p, a.milepoint, a.milepointBuffer);
  *p++ = '-';
  p = Put(p, b.milepoint, b.milepointBuffer);
  if (shapes) {
    // The milepoints hold no comma: the description ends at the road's.
    const std::string_view rest(description, roadComma != std::string_view::npos ? roadComma : size_t(p - description));
    shapes->AddSegment(a.x, a.y, b.x, b.y, rest);
  }
  *p++ = '\n';
  lines.Done(p);
}

// The segment lines of a text file converted into the shape file
// (ConvertTextToShapeFile without the reading).
int ConvertSegmentText(std::string_view text, const std::string& shapePath);

void Problem(int32_t& problems, const std::string& line) {
  AppendErrorLog(line);
  ++problems;
}

}  // namespace

namespace {

// AppendRecordSegments into lines, each segment's arc also written into
// shapes when given.
template <class Lines>
int AppendRecordSegmentsTo(int32_t record, int32_t stepInches, Lines& text, int32_t& problems,
                           ArcShapeWriter* shapes) {
  const RoadSectionRecord& rec = RoadSectionTable[size_t(record)];
  const PaddedRoad road(TextOf(rec.Road));
  const size_t roadComma = road.text.find(',');
  const int32_t set = rec.Set, endImage = rec.EndImage;
  double miles = 0.0;
  int32_t image = rec.StartImage;
  SegmentEnd start;
  if (!PositionAt(image, start)) {
    Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(image).c_str(), set,
                             record + 1));
    return 1;
  }
  start.milepoint = MilepointAt(0.0, record);
  // The segment's two ends, each printed once: the end of one segment is
  // the start of the next.
  PrintedEnd printed[2];
  int startAt = 0;
  Print(start, printed[startAt]);
  const double stepMiles = ShapeFileInterval / 5280.0;
  for (;;) {
    const int found = FindImageAtOffset(image, stepInches);
    if (found != 0 && found != 2) {
      Problem(problems, Format("ERROR. Cant find new image for image %s set %d plus %ld inches",
                               TimeCodeOf(image).c_str(), set, long(stepInches)));
      return 0;
    }
    const int32_t next = SetLookupResults.OffsetImageResult;
    if (next >= endImage) {
      // The last segment ends at the record's end, whatever is left of the
      // interval; a step that lands on the end image ends here too, so that
      // no segment of no length follows it.
      SegmentEnd end;
      if (!PositionAt(endImage, end)) {
        Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(endImage).c_str(),
                                 set, record + 1));
        return 0;
      }
      const int apart = DistanceBetweenImages(image, endImage);
      const double rest = apart == 1 ? 0.0 : double(SetLookupResults.DistanceResult) / 12.0 / 5280.0;
      end.milepoint = MilepointAt(miles + rest, record);
      Print(end, printed[1 - startAt]);
      AppendSegment(text, printed[startAt], printed[1 - startAt], road, roadComma, shapes);
      return 0;
    }
    // No progress: the step found the image it started from (or one before it).
    if (next <= image) {
      Problem(problems, Format("ERROR. Highest image available %s did not reach expected %s. Set=%d Rec=%d ",
                               TimeCodeOf(next).c_str(), TimeCodeOf(endImage).c_str(), set, record + 1));
      return 0;
    }
    SegmentEnd end;
    if (!PositionAt(next, end)) {
      Problem(problems, Format("ERROR. Cant find GPS data for image %s set %d rec=%d ", TimeCodeOf(next).c_str(), set,
                               record + 1));
      return 0;
    }
    image = next;
    miles += stepMiles;
    end.milepoint = MilepointAt(miles, record);
    Print(end, printed[1 - startAt]);
    AppendSegment(text, printed[startAt], printed[1 - startAt], road, roadComma, shapes);
    startAt = 1 - startAt;
  }
}

// True when no road of the records first..last holds a line feed: then
// every segment is one line of the text file, and its arc can be written
// as the line is made instead of read back from the text.
bool OneLineASegment(int32_t first, int32_t last) {
  for (int32_t r = std::max(first, 0); r <= last && r < RoadSectionCount; ++r)
    if (TextOf(RoadSectionTable[size_t(r)].Road).find('\n') != std::string_view::npos) return false;
  return true;
}

}  // namespace

int AppendRecordSegments(int32_t record, int32_t stepInches, std::string& text, int32_t& problems) {
  StringLines lines(text);
  return AppendRecordSegmentsTo(record, stepInches, lines, problems, nullptr);
}

int WriteRecordSegmentFiles(int32_t first, int32_t last, SafeFileWriter& out, const std::string& shapePath) {
  const double inches = std::min(ShapeFileInterval * 12.0, double(std::numeric_limits<int32_t>::max()));
  const int32_t step = int32_t(inches);
  // The arcs go into the shape files as their lines are made, and the
  // text into its file a part at a time; should a road hold a line feed,
  // the whole text is made first and converted as it is read.
  std::unique_ptr<ArcShapeWriter> shapes;
  if (OneLineASegment(first, last)) shapes = std::make_unique<ArcShapeWriter>(shapePath);
  // The text goes into its file a megabyte at a time, each straight in as
  // one piece (when nothing was written through out before).
  out.Unbuffered();
  FileLines text(out);
  int32_t problems = 0;
  g_gpsHint = 0;
  for (int32_t r = std::max(first, 0); r <= last && r < RoadSectionCount; ++r) {
    const int32_t set = RoadSectionTable[size_t(r)].Set;
    if (set <= 0) continue;
    if (set != CurrentSet) {
      if (SelectSet(set, 1) != 0) {
        Problem(problems, Format("ERROR. Cant load distance data for set %d Rec=%d ", set, r + 1));
        continue;
      }
      g_gpsHint = 0;
    }
    const int stop = AppendRecordSegmentsTo(r, step, text, problems, shapes.get());
    if (shapes) text.WriteWholeParts();
    if (stop != 0) break;
  }
  text.WriteRest();
  if (!out.Commit()) return 1;
  if (problems > 0) return 2;
  // Without the arcs made, the text file now holds exactly these bytes:
  // they are converted as they are, not read back.
  if (!shapes) return ConvertSegmentText(text.Rest(), shapePath) == 0 ? 0 : 3;
  if (!shapes->Commit()) {
    std::printf("Create SHP file failed.\n");
    return 3;
  }
  return 0;
}

int CreateShapeFileForRecords() {
  SafeFileWriter out(GpsShapeTextPath);
  if (!out.ok()) {
    ShowMessage(MainWindowHandle, Format("Error: Cant not create %s temp file", GpsShapeTextPath.c_str()));
    return 1;
  }
  const int32_t first = CurrentRecord, last = SelectionEndRecord;
  if (ShowMessage(MainWindowHandle,
                  Format("NOTE: Create Shape File for recs %d to %d. Use Interval: %.0lf feet. Continue ?", first + 1,
                         last + 1, ShapeFileInterval),
                  "", MsgButtons::OkCancel) != kIdOk)
    return 1;
  if (WriteRecordSegmentFiles(first, last, out, GpsShapeFilePath) == 1) {
    ShowMessage(MainWindowHandle, Format("Error: Cant not create %s temp file", GpsShapeTextPath.c_str()));
    return 1;
  }
  return 0;
}

int ReadTextLine(std::string_view text, size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return 0;
  const size_t end = text.find('\n', pos);
  const size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(pos, stop - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  return 1;
}

size_t NextCommaField(std::string_view line, size_t pos, std::string_view& field) {
  if (pos > line.size()) pos = line.size();
  const size_t comma = line.find(',', pos);
  if (comma == std::string_view::npos) {
    field = line.substr(pos);
    return line.size();
  }
  field = line.substr(pos, comma - pos);
  return comma + 1;
}

int ConvertTextToShapeFile(const std::string& textPath, const std::string& shapePath) {
  std::string text;
  if (!ReadWholeFile(textPath, text)) {
    std::printf("The file '%s' was not opened.\n", textPath.c_str());
    return 1;
  }
  return ConvertSegmentText(text, shapePath);
}

namespace {

int ConvertSegmentText(std::string_view text, const std::string& shapePath) {
  ArcShapeWriter shapes(shapePath);
  if (!shapes.ok()) {
    std::printf("Create SHP file failed.\n");
    return 2;
  }
  size_t pos = 0;
  std::string_view line;
  while (ReadTextLine(text, pos, line) == 1) {
    if (line.empty()) continue;
    double v[4];
    size_t at = 0;
    bool complete = true;
    for (double& value : v) {
      std::string_view field;
      at = NextCommaField(line, at, field);
      if (field.empty()) complete = false;
      value = ParseDouble(field);
    }
    if (!complete) continue;
    std::string_view rest;
    NextCommaField(line, at, rest);
    shapes.AddSegment(v[1], v[0], v[3], v[2], rest);
  }
  // Every file is put in place, or the old ones stay: none is when one of
  // them cannot be written.
  if (!shapes.Commit()) {
    std::printf("Create SHP file failed.\n");
    return 2;
  }
  return 0;
}

}  // namespace

int CreateShapeFileCommand() {
  if (CurrentRecord == SelectionEndRecord &&
      ShowMessage(MainWindowHandle, "Warning: Only One Record Marked. Continue ?", "", MsgButtons::YesNo) != kIdYes)
    return 0;
  NumberEntryPrompt = "Enter Shape File interval (feet):";
  NumberEntryValue = ShapeFileInterval;
  RunModalDialog(MainWindowHandle, EnterFeetTemplate(), EnterFeetDlgProc);
  if (!(NumberEntryValue > 0)) return 0;
  ShapeFileInterval = NumberEntryValue;
  if (ShapeFileInterval < 5) {
    ShowMessage(MainWindowHandle, Format("ERROR. Invalid Shape File Interval %.0lf feet", ShapeFileInterval));
    return 0;
  }
  StartErrorLog();
  CreateGpsShapeFileDialog(MainWindowHandle);
  ShowErrorLogWarning();
  return 0;
}

}  // namespace kv
