/*
 * Keeps a table of sign height calibrations and uses one of them to turn a vertical distance in an
 * image into feet. Entries come from the calibration file or the wizard's points; each holds a far
 * and a near line over a known height, between which the pixel height is interpolated. Positions
 * are stored in pixels of the window the calibration was made in and scaled when drawn or hit.
 * Deleting only zeroes an entry's size, so indices stay put. Adding, moving and deleting set
 * SignHeightChanged, which a successful save clears.
 */
#include "viewer/sign_height.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "shell/error_log.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "viewer/image_measure.h"
#include "viewer/measure_services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

namespace kv {

std::array<SignHeightCalibrationRecord, kSignHeightCalibrationSlots> SignHeightCalibrations{};
int32_t SignHeightCount = 0;
int32_t CurrentSignHeightCalibration = 0;
// Colour number, 0 to 2, that the last full overlay pass gave the selected calibration.
int32_t SignHeightSelectedColour = 0;
int32_t SignHeightChanged = 0;
int32_t SignHeightAddedCount = 0;
double SignHeightResult = 0.0;

namespace {

void Say(const std::string& text) { ShowMessage(MainWindowHandle, text, ""); }

// A double brought to an int toward zero, held inside the int range (a
// stored value from a damaged file may be far outside the window).
int Trunc(double v) {
  // NaN would pass through clamp, and converting it to int is undefined.
  if (!std::isfinite(v)) return 0;
  constexpr double kLimit = 1e9;
  return int(std::clamp(v, -kLimit, kLimit));
}

bool InTable(int i) { return i >= 0 && i < SignHeightCount && i < kSignHeightCalibrationSlots; }

bool Drawable(const SignHeightCalibrationRecord& r) { return r.calWidth > 0 && r.calHeight > 0; }

// Usable for drawing, selecting and measuring: in the table, not deleted,
// made with the cameras shown now.
bool Usable(int i) {
  return InTable(i) && IsSignHeightCalibrationUnusable(i) == 0 && Drawable(SignHeightCalibrations[size_t(i)]);
}

}  // namespace

// Lays a record out in file order: a leading 0, seven camera flags at 1 to 7, then 19 measurements
// at 8 to 26. Camera n therefore sits at index n, which ParseSignHeightCalibrationFile relies on.
// SignHeightRecordOf lists the same fields in the same order; change both together, or saved files
// load into the wrong fields.
SignHeightStoredLine SignHeightValuesOf(const SignHeightCalibrationRecord& r) {
  SignHeightStoredLine v{};
  v[0] = 0;
  for (size_t c = 0; c < 7; ++c) v[1 + c] = r.cameraFlags[c];
  const int32_t rest[] = {r.calWidth,  r.calHeight, r.knownHeightIn, r.farMidX,  r.farPixelHeight, r.nearMidX,
                          r.nearPixelHeight, r.farFootX, r.farFootY, r.nearFootX, r.nearFootY,     r.farX0,
                          r.farY0,     r.farX1,     r.farY1,        r.nearX0,  r.nearY0,        r.nearX1,
                          r.nearY1};
  for (size_t k = 0; k < std::size(rest); ++k) v[8 + k] = rest[k];
  return v;
}

SignHeightCalibrationRecord SignHeightRecordOf(const SignHeightStoredLine& v) {
  SignHeightCalibrationRecord r;
  for (size_t c = 0; c < 7; ++c) r.cameraFlags[c] = v[1 + c];
  int32_t* rest[] = {&r.calWidth,  &r.calHeight, &r.knownHeightIn, &r.farMidX,  &r.farPixelHeight, &r.nearMidX,
                     &r.nearPixelHeight, &r.farFootX, &r.farFootY, &r.nearFootX, &r.nearFootY,     &r.farX0,
                     &r.farY0,     &r.farX1,     &r.farY1,        &r.nearX0,  &r.nearY0,        &r.nearX1,
                     &r.nearY1};
  for (size_t k = 0; k < std::size(rest); ++k) *rest[k] = v[8 + k];
  return r;
}

// Demands agreement both ways for cameras 1, 2 and 5: a calibration made with 1 and 2 fails when
// only 1 is shown, and also when 5 is shown as well.
bool SignHeightCamerasMatch(const SignHeightCalibrationRecord& r, const std::array<int32_t, 8>& shown) {
  for (int camera : {1, 2, 5}) {
    const bool isShown = shown[size_t(camera - 1)] == 1;
    const bool flagged = r.cameraFlags[size_t(camera - 1)] > 0;
    if (isShown != flagged) return false;
  }
  return true;
}

// Does not refuse an index behind SignHeightCount or a deleted entry; Usable adds those tests.
int IsSignHeightCalibrationUnusable(int i) {
  if (i < 0 || i >= kSignHeightCalibrationSlots) return 1;
  return SignHeightCamerasMatch(SignHeightCalibrations[size_t(i)], CameraShown) ? 0 : 1;
}

// Calibration pixels to window pixels: column 200 of an 800 wide calibration lands on 400 in a
// 1600 wide window.
int ScaleSignHeightX(const SignHeightCalibrationRecord& r, int px, int clientWidth) {
  return r.calWidth != 0 ? Trunc(double(clientWidth) * px / r.calWidth) : px;
}
int ScaleSignHeightY(const SignHeightCalibrationRecord& r, int py, int clientHeight) {
  return r.calHeight != 0 ? Trunc(double(clientHeight) * py / r.calHeight) : py;
}

// --- The file.

std::string FormatSignHeightCalibrationFile() {
  std::string out = kSignHeightFileToken;
  out += "\r\n";
  for (int i = 0; i < SignHeightCount && i < kSignHeightCalibrationSlots; ++i) {
    const SignHeightCalibrationRecord& r = SignHeightCalibrations[size_t(i)];
    // Deleted entries are dropped here, so their slots are free again once the file is saved and
    // reloaded.
    if (!Drawable(r)) continue;
    for (int32_t v : SignHeightValuesOf(r)) out += Format("%d ", v);
    out += "\r\n";
  }
  return out;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The integers of the file as a "%d" conversion reads them: blanks (line
// ends among them) skipped, an optional sign and digits. A number that does
// not fit 32 bits ends the reading as a failed conversion would.
class IntReader {
 public:
  explicit IntReader(std::string_view s, size_t at) : s_(s), at_(at) {}
  // A failure leaves out as it was. Line ends are skipped like other blanks, so records are told
  // apart by counting values, not by lines.
  bool Next(int32_t& out) {
    while (at_ < s_.size() && IsBlank(s_[at_])) ++at_;
    size_t p = at_;
    bool negative = false;
    if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) negative = s_[p++] == '-';
    const size_t digits = p;
    int64_t v = 0;
    while (p < s_.size() && s_[p] >= '0' && s_[p] <= '9') {
      v = v * 10 + (s_[p] - '0');
      // One above the 32-bit maximum passes because -2147483648 needs it before the sign is
      // applied. Stopping here also keeps v from overflowing on a long run of digits.
      if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
      ++p;
    }
    if (p == digits) return false;
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return false;
    out = int32_t(v);
    at_ = p;
    return true;
  }

 private:
  std::string_view s_;
  size_t at_;
};

}  // namespace

// Status 2 means no text at all, 3 a wrong token and 4 a camera mismatch. After the token, an
// incomplete record or text that is not a number ends the reading without an error, and the
// records before it are kept.
SignHeightFileContents ParseSignHeightCalibrationFile(std::string_view bytes, const std::array<int32_t, 8>& shown) {
  SignHeightFileContents out;
  size_t at = 0;
  while (at < bytes.size() && IsBlank(bytes[at])) ++at;
  size_t end = at;
  while (end < bytes.size() && !IsBlank(bytes[end])) ++end;
  if (end == at) {
    out.status = 2;
    return out;
  }
  if (EqualsNoCase(bytes.substr(at, end - at), kSignHeightFileToken) != 0) {
    out.status = 3;
    return out;
  }
  IntReader reader(bytes, end);
  for (;;) {
    SignHeightStoredLine v{};
    bool whole = true;
    for (int32_t& value : v)
      if (!reader.Next(value)) {
        whole = false;
        break;
      }
    if (!whole) break;
    // The cameras of the line against those shown: 1, 2, 5 and 6.
    int shownCount = 0, shownAndFlagged = 0;
    // Tests one way only: a shown camera must be flagged, but extra flags pass. A line flagged for
    // 1 and 2 loads with just 1 shown, and SignHeightCamerasMatch then keeps it unusable until 2
    // is shown too.
    for (int camera : {1, 2, 5, 6}) {
      if (shown[size_t(camera - 1)] != 1) continue;
      ++shownCount;
      if (v[size_t(camera)] > 0) ++shownAndFlagged;
    }
    if (shownCount != shownAndFlagged) {
      std::string m = "ERROR. Calibration file was created with Image ";
      for (int camera : {1, 2, 5, 6})
        if (v[size_t(camera)] > 0) m += Format("%d ", camera);
      m += "Open.";
      out.status = 4;
      out.cameraMessage = m;
      // One mismatching line rejects the whole file, including records already accepted.
      out.records.clear();
      return out;
    }
    // Indices 8 to 18 run from the calibration size to the foot points; a 0 in any of them skips
    // the record. The line ends, from 19 on, may be 0.
    const bool complete = std::none_of(v.begin() + 8, v.begin() + 19, [](int32_t x) { return x == 0; });
    if (!complete) continue;
    if (out.records.size() == size_t(kSignHeightCalibrationSlots)) {
      out.overflow = true;
      break;
    }
    out.records.push_back(SignHeightRecordOf(v));
  }
  return out;
}

// Empties the table by its count alone. Loading passes keepModified 1, because emptying the table
// there is not an edit to be saved.
void ClearSignHeightTable(int keepModified) {
  SignHeightCount = 0;
  if (keepModified != 1) SignHeightChanged = 1;
}

int ResetSignHeightCalibrations(int keepModified) {
  ClearSignHeightTable(keepModified);
  StepOrRefreshImages(-1, 0, CurrentImage);
  DrawSignHeightCalibrations(0);
  return 0;
}

// Returns 1 only when no file is chosen; a failed read returns 0 and leaves the table empty from
// the reset. With silent 1 the three file messages are held back, but not the camera message.
int LoadSignHeightCalibrations(int silent) {
  ResetSignHeightCalibrations(1);
  const std::string& path = SignHeightCalibrationPath;
  if (path.empty() || SignHeightCalibrationName.empty()) return 1;
  std::string bytes;
  std::error_code ec;
  const std::string found = FindPathNoCase(path);
  if (!std::filesystem::is_regular_file(found, ec) || !ReadWholeFile(found, bytes)) {
    if (silent != 1) Say(Format("ERROR. Can't open %s ", path.c_str()));
    return 0;
  }
  const SignHeightFileContents c = ParseSignHeightCalibrationFile(bytes, CameraShown);
  if (c.status == 2) {
    if (silent != 1) Say(Format("ERROR. Can't Read %s ", path.c_str()));
    return 0;
  }
  if (c.status == 3) {
    if (silent != 1) Say(Format("ERROR. Invalid File %s ", path.c_str()));
    return 0;
  }
  if (c.status == 4) {
    SignHeightCount = 0;
    Say(c.cameraMessage);
    return 0;
  }
  for (size_t i = 0; i < c.records.size(); ++i) SignHeightCalibrations[i] = c.records[i];
  SignHeightCount = int32_t(c.records.size());
  if (c.overflow)
    AppendErrorLog(Format("ERROR. %s holds more than %d sign height calibrations: the first %d were kept",
                          path.c_str(), kSignHeightCalibrationSlots, kSignHeightCalibrationSlots));
  return 0;
}

int SaveSignHeightCalibrations() {
  const std::string& path = SignHeightCalibrationPath;
  SafeFileWriter w(path);
  if (w.ok()) w.Write(FormatSignHeightCalibrationFile());
  if (!w.ok() || !w.Commit()) {
    // The changes stay unsaved, so that closing still offers them.
    Say(Format("ERROR. Can't write %s", path.c_str()));
    return 1;
  }
  SignHeightChanged = 0;
  return 0;
}

// --- The wizard's Done.

int ReadKnownSignHeight(std::string_view text, int32_t& inches) {
  // Nine characters keep the number within 32 bits. inches is written even when the range test
  // fails, so the result must be checked first.
  inches = ParseInt32(text.substr(0, std::min<size_t>(text.size(), 9)));
  return inches >= 4 && inches <= 500 ? 0 : 1;
}

// Turns the wizard's points into a new entry at the end of the table. The a points give the far
// sign line and the b points the near one, with point4 and point5 as their feet. A refusal shows a
// message, returns 1 and does not clear the points, so one step can be redone; success zeroes
// them.
int AddSignHeightCalibration(int clientWidth, int clientHeight, std::string_view heightText) {
  SignHeightWizardPointValues& p = SignHeightWizardPoints;
  if (SignHeightCount >= kSignHeightCalibrationSlots) {
    Say("ERROR. Sign Height Calibration Memory Full");
    return 1;
  }
  // 0 stands for not yet set, so a point on column 0 or row 0 also counts as missing.
  auto unset = [](const std::array<int32_t, 2>& a, const std::array<int32_t, 2>& b) {
    return a[0] == 0 || a[1] == 0 || b[0] == 0 || b[1] == 0;
  };
  if (unset(p.aStart, p.aEnd)) {
    Say("ERROR. Step 2 Not done.");
    return 1;
  }
  if (unset(p.bStart, p.bEnd)) {
    Say("ERROR. Step 3 Not done.");
    return 1;
  }
  if (p.point4[0] == 0 || p.point4[1] == 0) {
    Say("ERROR. Step 4 Not done.");
    return 1;
  }
  if (p.point5[0] == 0 || p.point5[1] == 0) {
    Say("ERROR. Step 5 Not done.");
    return 1;
  }
  // Each line ordered, its x values and its y values on their own.
  for (auto* line : {&p.aStart, &p.bStart}) {
    auto& start = *line;
    auto& end = line == &p.aStart ? p.aEnd : p.bEnd;
    // Afterwards start is the top left of the line's box, so the pixel heights below cannot be
    // negative. The slant may flip: (120,50) to (100,90) becomes (100,50) to (120,90).
    if (end[0] < start[0]) std::swap(start[0], end[0]);
    if (end[1] < start[1]) std::swap(start[1], end[1]);
  }
  // A line at 45 degrees or flatter counts as a width: 40 across and 40 down is refused, 4 across
  // and 40 down passes.
  auto isWidth = [](const std::array<int32_t, 2>& s, const std::array<int32_t, 2>& e) {
    const int64_t dx = int64_t(e[0]) - s[0], dy = int64_t(e[1]) - s[1];
    return dx != 0 && (dy == 0 || dx >= dy);
  };
  if (isWidth(p.aStart, p.aEnd) || isWidth(p.bStart, p.bEnd)) {
    Say("ERROR. User measured width instead of height");
    return 1;
  }
  int32_t inches = 0;
  if (ReadKnownSignHeight(heightText, inches) != 0) {
    Say("ERROR. Invalid Height in inches");
    return 1;
  }
  SignHeightCalibrationRecord r;
  for (size_t c = 0; c < 7; ++c) r.cameraFlags[c] = CameraShown[c] == 1 ? 1 : 0;
  r.calWidth = clientWidth;
  r.calHeight = clientHeight;
  r.knownHeightIn = inches;
  r.farX0 = p.aStart[0];
  r.farY0 = p.aStart[1];
  r.farX1 = p.aEnd[0];
  r.farY1 = p.aEnd[1];
  r.nearX0 = p.bStart[0];
  r.nearY0 = p.bStart[1];
  r.nearX1 = p.bEnd[0];
  r.nearY1 = p.bEnd[1];
  r.farMidX = int32_t((int64_t(r.farX0) + r.farX1) / 2);
  r.farPixelHeight = r.farY1 - r.farY0;
  r.nearMidX = int32_t((int64_t(r.nearX0) + r.nearX1) / 2);
  r.nearPixelHeight = r.nearY1 - r.nearY0;
  r.farFootX = p.point4[0];
  r.farFootY = p.point4[1];
  r.nearFootX = p.point5[0];
  r.nearFootY = p.point5[1];
  SignHeightCalibrations[size_t(SignHeightCount)] = r;
  SignHeightCount = std::min(SignHeightCount + 1, kSignHeightCalibrationSlots);
  SignHeightChanged = 1;
  ++SignHeightAddedCount;
  p.aStart = p.aEnd = p.bStart = p.bEnd = p.point4 = p.point5 = {0, 0};
  return 0;
}

void RemoveLastSignHeightCalibration() {
  SignHeightCount = std::max(SignHeightCount - 1, 0);
  SignHeightAddedCount = SignHeightAddedCount - 1;
}

// --- Measuring.

SignHeightMeasurement MeasureSignHeight(int k, int px, int py, int x, int y, int clientWidth, int clientHeight) {
  // The height is the distance between rows y and py, judged at column x; px plays no part.
  SignHeightMeasurement m;
  // A deleted or foreign calibration, or an empty table, measures nothing.
  if (!Usable(k) || clientWidth <= 0 || clientHeight <= 0) return m;
  const SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(k)];
  const double X = double(c.calWidth) * x / clientWidth;
  const double Y = double(c.calHeight) * y / clientHeight;
  const double Y0 = double(c.calHeight) * py / clientHeight;
  (void)px;
  const double d = double(c.nearMidX) - c.farMidX;
  // Both sign lines in one column give no slope to interpolate along.
  if (d == 0) return m;
  // Example: a far line at column 200, 40 pixels tall, a near one at 600, 120 tall, and a known
  // height of 30 inches. At X 400, t is 0.5 and the height 80 pixels, so a pixel is 0.375 inches
  // and 128 rows make 48 inches, or 4 feet.
  const double t = (X - c.farMidX) / d;
  const double pixelHeight = c.farPixelHeight + t * (double(c.nearPixelHeight) - c.farPixelHeight);
  // t is not limited to 0 to 1, so columns outside the two lines extrapolate. In the example the
  // height shrinks to 0 at column 0, where nothing can be measured.
  if (!(pixelHeight > 0) || !std::isfinite(pixelHeight)) return m;
  const double inchesPerPixel = c.knownHeightIn / pixelHeight;
  m.feet = std::abs(Y - Y0) * inchesPerPixel / 12.0;
  m.measured = std::isfinite(m.feet);
  return m;
}

std::string SignHeightText(double feet) {
  if (MetricUnits == 1) return Format("Sign Height=%.1lfmt", feet / kFeetPerMetre);
  return Format("Sign Height=%.1lfft", feet);
}

// --- The overlay.

std::vector<SignHeightOverlayLine> SignHeightOverlay(int selectedOnly, int W, int H) {
  // Builds the strokes for a W by H window without drawing them. With selectedOnly 1 the colour is
  // the one remembered from the last full pass, so a full pass has to come first for the colours
  // to agree.
  std::vector<SignHeightOverlayLine> out;
  int colour = 0;
  for (int i = 0; i < SignHeightCount && i < kSignHeightCalibrationSlots; ++i) {
    if (selectedOnly == 1) {
      if (i != CurrentSignHeightCalibration || !Usable(i)) continue;
    } else if (!Usable(i)) {
      continue;
    }
    const SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(i)];
    if (c.farPixelHeight == 0 || c.nearPixelHeight == 0) break;
    const bool selected = i == CurrentSignHeightCalibration;
    const int drawColour = selectedOnly == 1 ? SignHeightSelectedColour : colour;
    if (selectedOnly != 1 && selected) SignHeightSelectedColour = colour;
    // Unusable entries were skipped above and do not use up a colour.
    colour = colour == 2 ? 0 : colour + 1;
    auto line = [&](int x1, int y1, int x2, int y2) { out.push_back({x1, y1, x2, y2, drawColour, selected}); };
    auto sx = [&](int v) { return ScaleSignHeightX(c, v, W); };
    auto sy = [&](int v) { return ScaleSignHeightY(c, v, H); };
    // The ground under the two signs, through the two foot points.
    const double fx = sx(c.farFootX), fy = sy(c.farFootY), nx = sx(c.nearFootX), ny = sy(c.nearFootY);
    // Two foot points in one column give no slope: the ground is level.
    const double slope = nx != fx ? (ny - fy) / (nx - fx) : 0.0;
    const int farX = sx(c.farMidX), nearX = sx(c.nearMidX);
    // The post stands at the middle of the sign line, not at the foot point, so its ground row is
    // read off the line through both feet. Feet at (200,300) and (600,500) give slope 0.5, and a
    // post at column 210 ends at row 305.
    int gFar = Trunc(fy + (farX - fx) * slope);
    if (gFar > H) gFar = H;
    const int gNear = Trunc(fy + (nearX - fx) * slope);
    const int farTop = sy(c.farY0), nearTop = sy(c.nearY0);
    line(farX - 1, farTop, farX - 1, gFar);
    line(farX, farTop, farX, gFar);
    line(nearX - 1, nearTop, nearX - 1, gNear);
    line(nearX, nearTop, nearX, gNear);
    line(farX - 1, gFar, nearX - 1, gNear);
    line(farX, gFar, nearX, gNear);
    // A tick every foot down each sign's post.
    auto ticks = [&](int pixelHeight, int column, int top, int ground) {
      if (c.knownHeightIn <= 0) return;
      const double pixelsPerFoot = double(pixelHeight) / c.knownHeightIn * 12.0;
      if (!(pixelsPerFoot > 0)) return;
      // Normally passing the ground ends the loop; the limit on n bounds the work when a foot is a
      // fraction of a pixel or the ground lies far below the window.
      for (int n = 0; n <= H + 1; ++n) {
        const int row = Trunc(pixelsPerFoot * n) + top;
        if (row > ground) break;
        line(column - 4, row, column + 4, row);
        line(column - 4, row + 1, column + 4, row + 1);
      }
    };
    ticks(c.farPixelHeight, farX, farTop, gFar);
    ticks(c.nearPixelHeight, nearX, nearTop, gNear);
    line(sx(c.farX0), farTop, sx(c.nearX0), nearTop);
    line(sx(c.farX1), sy(c.farY1), sx(c.nearX1), sy(c.nearY1));
  }
  return out;
}

// --- Editing.

int SelectSignHeightCalibrationAt(int pressX, int x, int pressY, int y, int W) {
  // A pointer that moved 6 pixels or more between press and release is a drag and selects nothing.
  if (std::abs(int64_t(x) - pressX) >= 6 || std::abs(int64_t(y) - pressY) >= 6) return 0;
  for (int i = 0; i < SignHeightCount && i < kSignHeightCalibrationSlots; ++i) {
    if (IsSignHeightCalibrationUnusable(i) != 0) continue;
    const SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(i)];
    if (c.calWidth <= 0) continue;
    // In 64 bits: a damaged file's lines and the pointer can lie anywhere.
    if (std::abs(int64_t(ScaleSignHeightX(c, c.farMidX, W)) - x) < 6 ||
        std::abs(int64_t(ScaleSignHeightX(c, c.nearMidX, W)) - x) < 6) {
      // The first match in table order wins; picking the current calibration again returns 0.
      const bool changed = CurrentSignHeightCalibration != i;
      CurrentSignHeightCalibration = i;
      return changed ? 1 : 0;
    }
  }
  return 0;
}

// Returns 0 on a hit and 1 otherwise, leaving index and part untouched. Part 1 is the far line and
// 2 the near one, as MoveSignHeightCalibrationLine expects.
int FindSignHeightCalibrationLineAt(int x, int W, int& index, int& part) {
  for (int i = 0; i < SignHeightCount && i < kSignHeightCalibrationSlots; ++i) {
    if (!Usable(i)) continue;
    const SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(i)];
    if (std::abs(int64_t(ScaleSignHeightX(c, c.farMidX, W)) - x) < 2) {
      index = i;
      part = 1;
      return 0;
    }
    if (std::abs(int64_t(ScaleSignHeightX(c, c.nearMidX, W)) - x) < 2) {
      index = i;
      part = 2;
      return 0;
    }
  }
  return 1;
}

// Slides one line along the straight lines through both signs, so measurements stay the same apart
// from truncation to whole pixels. With heights of 40 at column 200 and 120 at 600, moving the
// near line to 400 makes it 80 tall. The foot points stay.
void MoveSignHeightCalibrationLine(int index, int part, int x, int W) {
  if (!InTable(index) || W <= 0) return;
  SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(index)];
  SignHeightChanged = 1;
  const double X = double(c.calWidth) * x / W;
  const double d = double(c.nearMidX) - c.farMidX;
  // Two sign lines in one column give no line to slide along.
  if (d == 0) return;
  const double t = (X - c.farMidX) / d;
  const double newPixelHeight = c.farPixelHeight + t * (double(c.nearPixelHeight) - c.farPixelHeight);
  if (!(newPixelHeight > 0)) return;
  const double newY0 = c.farY0 - (X - c.farMidX) * (double(c.farY0) - c.nearY0) / d;
  const double newY1 = c.farY1 - (X - c.farMidX) * (double(c.farY1) - c.nearY1) / d;
  // The new values are worked out before a field is written, since they depend on the old
  // positions of both lines. Both ends take this one column, so a slanted line becomes upright.
  const int32_t column = Trunc(X);
  if (part == 1) {
    c.farMidX = c.farX0 = c.farX1 = column;
    c.farPixelHeight = Trunc(newPixelHeight);
    c.farY0 = Trunc(newY0);
    c.farY1 = Trunc(newY1);
  } else {
    c.nearMidX = c.nearX0 = c.nearX1 = column;
    c.nearPixelHeight = Trunc(newPixelHeight);
    c.nearY0 = Trunc(newY0);
    c.nearY1 = Trunc(newY1);
  }
}

int DeleteSignHeightCalibrationAt(int x, int W) {
  for (int i = 0; i < SignHeightCount && i < kSignHeightCalibrationSlots; ++i) {
    if (!Usable(i)) continue;
    SignHeightCalibrationRecord& c = SignHeightCalibrations[size_t(i)];
    if (std::abs(int64_t(ScaleSignHeightX(c, c.farMidX, W)) - x) >= 2 &&
        std::abs(int64_t(ScaleSignHeightX(c, c.nearMidX, W)) - x) >= 2)
      continue;
    if (ShowMessage(MainWindowHandle, "Delete This Sign Height Calibration ?", "", MsgButtons::YesNo) != kIdYes)
      return 0;
    // The zero size is the deletion mark that Drawable tests. Later indices stay valid, but the
    // entry goes on filling a slot that AddSignHeightCalibration cannot reuse.
    c.calWidth = 0;
    c.calHeight = 0;
    SignHeightChanged = 1;
    if (CurrentSignHeightCalibration == i) CurrentSignHeightCalibration = 0;
    return 1;
  }
  return 0;
}

// A press direction of -1 means that no measurement is under way.
bool SignHeightMeasureRunning() { return SignHeightPress.direction != -1; }

}  // namespace kv
