/*
 * Moves crack class boxes between text files and two in-memory tables, and answers where a box
 * lies and which distress type it stands for. A log index gives the file path, the text is parsed
 * into a table, and a save turns that table back into text for the same path. One set of functions
 * serves both tables through a small struct of pointers; the second table belongs to the log entry
 * after the first. The tables don't record which entry they came from, so a save must get the same
 * log index as the load before it.
 */
#include "crack/classes.h"

#include "crack/crack_files.h"
#include "crack/pipeline.h"
#include "distress/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/build_switches.h"
#include "shell/hooks.h"
#include "shell/partial_read.h"
#include "viewer/settings.h"

#include <cmath>
#include <sstream>
#include <unistd.h>

namespace kv {

std::string CrackClassKept;
std::string CrackClassKept2;

// The struct holds pointers to the global table, so a function that takes it by value still
// changes the shown boxes, count and kept lines.
CrackClassFileTable ShownClassTable() { return {&CrackClassTable, &CrackClassCount, &CrackClassKept}; }
CrackClassFileTable NextClassTable() { return {&CrackClassTable2, &CrackClassCount2, &CrackClassKept2}; }

namespace {

// Seven numbers of one line: two integers, five reals.
bool ParseClassLine(const std::string& line, CrackClassRecord& box) {
  // Extraction skips white space, so the CR and LF still on the line never reach a field.
  std::istringstream in(line);
  std::string t[7];
  for (std::string& s : t)
    if (!(in >> s)) return false;
  // More on the line (two box lines run together) is no line of one box.
  std::string more;
  if (in >> more) return false;
  double v[5];
  // The integers go straight into box, so after a false return box may be half filled and must be
  // dropped.
  if (!TryParseInt32(t[0], box.type) || !TryParseInt32(t[1], box.severity)) return false;
  // A real past the range of a float is no number of a box.
  for (int i = 0; i < 5; ++i)
    if (!TryParseDouble(t[i + 2], v[i]) || !std::isfinite(float(v[i]))) return false;
  box.x = float(v[0]);
  box.y = float(v[1]);
  box.width = float(v[2]);
  box.height = float(v[3]);
  box.extra = float(v[4]);
  return true;
}

}  // namespace

int32_t ReadCrackClassText(const std::string& text, CrackClassFileTable table) {
  *table.count = 0;
  table.kept->clear();
  size_t at = 0;
  int32_t line_number = 0;
  while (at < text.size()) {
    ++line_number;
    size_t end = text.find('\n', at);
    // One past the newline, so the line keeps its own line end; a last line without one runs to
    // the end of the text.
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, next - at);
    CrackClassRecord box;
    if (!ParseClassLine(line, box)) {
      // A blank line between boxes is no box but does not end the file.
      if (line.find_first_not_of(" \t\r\n") == std::string::npos) {
        at = next;
        continue;
      }
      // Boxes before this line stay in the table. This line and all after it go neither to the
      // table nor to kept.
      return line_number;
    }
    if (*table.count < kCrackClassCapacity) {
      (*table.boxes)[size_t(*table.count)] = box;
      ++*table.count;
    } else {
      // Only the last line of the text can lack its newline; it gets a line end here so that every
      // kept line is complete when written back.
      if (line.empty() || line.back() != '\n') line += kCrackLineEnd;
      *table.kept += line;
    }
    at = next;
  }
  return 0;
}

std::string CrackClassText(const CrackClassFileTable& table) {
  std::string out;
  for (int32_t i = 0; i < *table.count && i < kCrackClassCapacity; ++i) {
    const CrackClassRecord& b = (*table.boxes)[size_t(i)];
    // Six decimals are written: an x of 0.12345678 is saved as 0.123457. Kept lines skip this
    // rounding because they are never parsed into the table.
    out += Format("%d %d %lf %lf %lf %lf %lf", int(b.type), int(b.severity), double(b.x), double(b.y),
                  double(b.width), double(b.height), double(b.extra));
    out += kCrackLineEnd;
  }
  return out + *table.kept;
}

WheelPathBounds ComputeWheelPathBounds(double left, double right, double imageWidthFeet,
                                       const std::array<double, 3>& widths) {
  WheelPathBounds b;
  // Written as a negated comparison so that a NaN width is caught as well as zero and negative
  // ones.
  if (!(imageWidthFeet > 0.0)) return b;  // no calibration: no wheel path
  // The centre strip is centred in the lane and the paths lie on either side. With edges 0.1 and
  // 0.9, a 12 foot picture and widths of 3 feet each, the middle is 0.5, the left path 0.125 to
  // 0.375 and the right path 0.625 to 0.875.
  const double middle = left + (right - left) / 2.0;
  b.leftEnd = middle - (widths[2] / imageWidthFeet) / 2.0;
  b.leftStart = b.leftEnd - widths[0] / imageWidthFeet;
  // If leftEnd is itself below 0, the start now lies above the end and the left path holds no
  // centre.
  if (b.leftStart < 0.0) b.leftStart = 0.0;
  b.rightStart = b.leftEnd + widths[2] / imageWidthFeet;
  if (b.rightStart > 1.0) b.rightStart = 1.0;
  b.rightEnd = b.rightStart + widths[1] / imageWidthFeet;
  if (b.rightEnd > 1.0) b.rightEnd = 1.0;
  return b;
}

WheelPathBounds CurrentWheelPathBounds() {
  return ComputeWheelPathBounds(CurrentLaneEdges.left, CurrentLaneEdges.right, DistressCalibrationSize.width,
                                LaneEdgeWidths);
}

int CrackClassSlot(const CrackClassRecord& box, const WheelPathBounds& p) {
  if (box.severity < 0 || box.severity > 2) return -1;
  if (box.type == 0) return box.severity;
  if (box.type != 1 && box.type != 2) return -1;
  const double centre = double(box.x) + double(box.width) / 2.0;
  const bool inPath = (centre >= p.leftStart && centre <= p.leftEnd) || (centre >= p.rightStart && centre <= p.rightEnd);
  // Each class takes six slots, three in the path and then three elsewhere. Class 2, severity 1,
  // outside the paths gives 9 + 3 + 1 = 13. The classify dialog numbers its fields the same way,
  // so both must change together.
  const int first = box.type == 1 ? 3 : 9;
  return first + (inPath ? 0 : 3) + box.severity;
}

int CrackClassDistressType(const CrackClassRecord& box, const WheelPathBounds& paths) {
  const int slot = CrackClassSlot(box, paths);
  if (slot < 0) return -1;
  const int32_t button = CrackClassSettings[size_t(slot)];
  // A map value from a damaged configuration names no type.
  if (button < 1 || button > kDistressTypes) return -1;
  // Buttons count from 1 and types from 0: button 7 is type 6.
  return button - 1;
}

namespace {

bool Near(int a, int line) { return a >= line - 1 && a <= line + 1; }

}  // namespace

// Codes are 1 top, 2 bottom, 3 left, 4 right, then corners 5 top left, 6 top right, 7 bottom left,
// 8 bottom right. All boxes are tried for top and bottom edges before any is tried for its sides,
// so a later box's top edge beats an earlier box's left edge.
int HitTestCrackBoxes(const CrackClassRecord* boxes, int32_t count, int x, int y, int W, int H, int frameShift,
                      int32_t& code) {
  code = 0;
  const int py = y + frameShift;
  struct Edges {
    int left, right, top, bottom;
  };
  auto edges = [&](const CrackClassRecord& b) {
    // The far edge is truncated after the sum, not from a truncated width: x 0.25 and width 0.25
    // at W 10 give 2 and 5, not 2 and 4.
    return Edges{int(std::trunc(double(b.x) * W)), int(std::trunc((double(b.x) + double(b.width)) * W)),
                 int(std::trunc(double(b.y) * H)), int(std::trunc((double(b.y) + double(b.height)) * H))};
  };
  for (int32_t i = 0; i < count; ++i) {
    const Edges e = edges(boxes[i]);
    if (x < e.left || x > e.right) continue;
    const int corner = Near(x, e.left) ? 0 : Near(x, e.right) ? 1 : 2;
    if (Near(py, e.top)) {
      code = corner == 0 ? 5 : corner == 1 ? 6 : 1;
      return int(i);
    }
    if (Near(py, e.bottom)) {
      code = corner == 0 ? 7 : corner == 1 ? 8 : 2;
      return int(i);
    }
  }
  // Corners are tested again because the first pass needs x inside the box. With left 100 and top
  // 50, the point (99, 50) fails there and gets code 5 here.
  for (int32_t i = 0; i < count; ++i) {
    const Edges e = edges(boxes[i]);
    if (py < e.top || py > e.bottom) continue;
    const int row = Near(py, e.top) ? 0 : Near(py, e.bottom) ? 1 : 2;
    if (Near(x, e.left)) {
      code = row == 0 ? 5 : row == 1 ? 7 : 3;
      return int(i);
    }
    if (Near(x, e.right)) {
      code = row == 0 ? 6 : row == 1 ? 8 : 4;
      return int(i);
    }
  }
  return -1;
}

std::string CrackClassPathOfEntry(int32_t logIndex) {
  const ImageLogTable& log = ImageLogTables[kLogCamera7];
  if (logIndex < 0 || logIndex >= log.count) return {};
  return CurrentCrackPaths(log.entries[size_t(logIndex)].image).stem + "_class.txt";
}

namespace {

void LoadTable(int32_t logIndex, CrackClassFileTable t) {
  *t.count = 0;
  // Emptied before any early return, so an entry without a file shows no boxes instead of the
  // previous picture's. This also covers the index past the last entry, whose path is empty.
  t.kept->clear();
  const std::string path = CrackClassPathOfEntry(logIndex);
  std::string text;
  if (path.empty()) return;
  ForgetReadInPart(path);
  // Most pictures have no class file: their folder's kept listing says so
  // at the cost of one look at the folder, every step.
  if (KnownAbsentNoCase(path)) return;
  if (!ReadWholeFile(FindPathNoCase(path), text)) {
    // A missing file is an ordinary case and stays silent; any other refusal is told to the user.
    if (const ReadRefusal why = LastReadRefusal(); why != ReadRefusal::Missing)
      TellUnreadableFile(path, ReadRefusalText(why));
    return;
  }
  if (const int32_t stopped = ReadCrackClassText(text, t); stopped > 0)
    NoteReadInPart(path, stopped, kUnreadableLine);
}

// Writes the table to the entry's class file. When the file cannot be
// written (read-only, its whole original not kept, a failed write) the user
// is told, and the table is read again so that the boxes shown are those of
// the file.
void SaveTable(int32_t logIndex, const CrackClassFileTable& t) {
  const std::string path = CrackClassPathOfEntry(logIndex);
  if (path.empty()) return;
  const std::string target = FindPathNoCase(path);
  // A read-only class file is refused, not replaced.
  const bool refused = IsReadOnlyFile(target);
  // The order matters: the original is kept before the write replaces it, and a failure at either
  // step falls through to the message and the reload.
  if (!refused && KeepUnreadOriginal(target) && WriteCrackTextFile(target, CrackClassText(t))) return;
  ShowMessage(MainWindowHandle, Format("ERROR. Can't write the crack class file %s", target.c_str()));
  LoadTable(logIndex, t);
}

// Changes memory only; the file follows at the next save. Kept lines don't move up into the freed
// row: with 100 boxes and 5 kept, a delete leaves 99 and 5, and the next load after a save gives
// 100 and 4. A row out of range changes nothing and also returns 0.
int DeleteRow(CrackClassFileTable t, int row) {
  int32_t& n = *t.count;
  if (n <= 0 || row < 0 || row >= n) return 0;
  for (int32_t i = row; i + 1 < n; ++i) (*t.boxes)[size_t(i)] = (*t.boxes)[size_t(i) + 1];
  --n;
  return 0;
}

}  // namespace

int LoadCrackClassFiles(int32_t logIndex) {
  LoadTable(logIndex, ShownClassTable());
  LoadTable(logIndex + 1, NextClassTable());
  return 0;
}

int SaveCrackClassFile(int32_t logIndex) {
  SaveTable(logIndex, ShownClassTable());
  return 0;
}
int SaveCrackClassFile2(int32_t logIndex) {
  SaveTable(logIndex + 1, NextClassTable());
  return 0;
}
int DeleteCrackClass(int row) { return DeleteRow(ShownClassTable(), row); }
int DeleteCrackClass2(int row) { return DeleteRow(NextClassTable(), row); }

}  // namespace kv
