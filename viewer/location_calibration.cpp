/*
 * Keeps the roadway calibration: image points with known distances, two lane lines of known width
 * and a line straight ahead. It is read from and written to a text file, drawn over the image, and
 * built up through one of two wizards that share a single dialog procedure.
 * StartLocationCalibration checks the conditions and opens a wizard, whose step buttons set the
 * counters in MeasureWizards. Loading parses into a copy and then checks the open cameras.
 * LocationCalibration and LocationMarkCount are shared by all of this, and a count of 0 means that
 * no calibration is in use.
 */
#include "viewer/location_calibration.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "shell/report_dialogs.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/nocase.h"
#include "shell/shell_dialogs.h"
#include "viewer/image_measure.h"
#include "viewer/image_window.h"
#include "viewer/point_location.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace kv {

// The last distance that was accepted. It fills the box of the next entry and also carries the
// result from the dialog procedure to EnterDistanceOffset.
double LastTypedDistance = 0.0;
// Set to 1 for the line-scan wizard; the plain wizard does not set it. Closing either kind resets
// it.
int32_t LocationWizardOpen = 0;

namespace {

// A calibration file is a few hundred bytes; more is not read.
constexpr size_t kLargestLocationFile = 64 * 1024;

void Message(const std::string& text) { ShowMessage(MainWindowHandle, text, ""); }

// --- Reading the file as the survey machines' formatted reads do: each
// value from the next blank-delimited token; a value that does not read
// stops every read after it.
class TokenReader {
 public:
  // The tokens are views into the given text, so the text must outlive the reader.
  explicit TokenReader(std::string_view text) : tokens_(SplitWhiteSpaceTokens(text)) {}
  bool Word(std::string_view& out) {
    if (failed_ || next_ >= tokens_.size()) return Fail();
    out = tokens_[next_++];
    return true;
  }
  // A token that does not read is not consumed, and the failure sticks. In "120 abc 30" the first
  // read gives 120, the second fails at abc, and a third fails as well although 30 would read.
  bool Int(int32_t& out) {
    if (failed_ || next_ >= tokens_.size() || !TryParseInt32(tokens_[next_], out)) return Fail();
    ++next_;
    return true;
  }
  bool Double(double& out) {
    // Infinity and NaN may parse as numbers but are refused here, so they cannot reach the scaling
    // of the overlay.
    if (failed_ || next_ >= tokens_.size() || !TryParseDouble(tokens_[next_], out) || !std::isfinite(out))
      return Fail();
    ++next_;
    return true;
  }
  // A read whose result the loader does not test: it still stops the reads
  // after it when it fails.
  void IntUntested(int32_t& out) { Int(out); }
  // Clears the failure but not the position: reading resumes at the very token that failed.
  void Recover() { failed_ = false; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  std::vector<std::string_view> tokens_;
  size_t next_ = 0;
  bool failed_ = false;
};

// Order in the file: width, x1, y1, x2, y2. On a failure the fields read so far are already
// written, so the caller must discard the result.
bool ReadLaneLine(TokenReader& in, LaneLine& l) {
  bool ok = in.Double(l.width);
  ok = ok && in.Int(l.x1) && in.Int(l.y1) && in.Int(l.x2) && in.Int(l.y2);
  return ok;
}

// Indexes count from 0, so these are images 1, 2 and 5.
bool RoadwayShown() { return CameraShown[0] == 1 || CameraShown[1] == 1 || CameraShown[4] == 1; }

// Without the panel the distance counts as 0, which lets the checks in StartLocationCalibration
// pass.
int SkipDistance() {
  if (!DigitizePanelHandle) return 0;
  // Read as a whole number, as the panel itself reads it.
  return ParseInt32(DigitizePanelHandle->GetText(kPanelSkipField, 19));
}

}  // namespace

// --- The file.

std::string FormatLocationCalibrationFile(const LocationCalibrationValues& c) {
  std::string s = std::string(kLocationCalibrationToken) + "\r\n";
  for (int32_t f : c.cameras) s += Format("%d ", f);
  s += "\r\n";
  s += Format("%d %d\r\n", c.width, c.height);
  // Unused marks are written as well, as "-1 -1 0.000000", because the parser expects a row for
  // each mark. A mark at 320, 410 with 50 ft becomes "320 410 50.000000".
  for (const LocationMark& m : c.marks) s += Format("%d %d %lf\r\n", m.x, m.y, m.distance);
  for (const LaneLine* l : {&c.lane1, &c.lane2})
    s += Format("%lf %d %d %d %d\r\n", l->width, l->x1, l->y1, l->x2, l->y2);
  s += Format("%d\r\n", c.centreX);
  return s;
}

// The result tells whether the leading token was right and how many marks are in use; 0 rows means
// no usable calibration. The values in c may be half overwritten by then, so a caller should pass
// a copy, as LoadLocationCalibration does.
LocationFileParse ParseLocationCalibrationFile(std::string_view text, LocationCalibrationValues& c) {
  LocationFileParse r;
  TokenReader in(text);
  std::string_view token;
  // EqualsNoCase gives 0 for equal texts, like a comparison function.
  if (!in.Word(token) || EqualsNoCase(token, kLocationCalibrationToken) != 0) return r;
  r.tokenRight = true;
  // A bad flag is not reported here, but the failure sticks, so the read of the width below fails
  // too and the rows stay 0.
  for (int32_t& f : c.cameras) in.IntUntested(f);
  int32_t rows = 0;
  // A calibration size that is not positive scales nothing: it is no size.
  if (in.Int(c.width) && in.Int(c.height) && c.width > 0 && c.height > 0) {
    for (LocationMark& m : c.marks) {
      if (!(in.Int(m.x) && in.Int(m.y) && in.Double(m.distance))) {
        rows = 0;
        break;
      }
      // Rows left at -1 were never marked and do not count: three marks followed by three unused
      // rows give 3.
      if (m.x >= 0) ++rows;
    }
    // The lines after the rows are read even when a row did not read, as
    // the machines do, but any that does not read leaves no calibration.
    in.Recover();
    // From here the count can fall to 0 but not rise, so a row that failed above still leaves no
    // calibration even if these lines read well.
    if (!ReadLaneLine(in, c.lane1)) rows = 0;
    if (!ReadLaneLine(in, c.lane2)) rows = 0;
    if (!in.Int(c.centreX)) rows = 0;
    if (rows > 0) NormaliseLaneLines(c);
  }
  r.rows = rows;
  return r;
}

// Sets the state that the rest takes as empty: coordinates of -1, widths of 0 and a count of 0.
// With a size of 0 by 0, ComputeLocationOverlay returns before it divides.
int ClearLocationCalibration() {
  LocationCalibrationValues& c = LocationCalibration;
  for (LocationMark& m : c.marks) m = {-1, -1, 0.0};
  LocationMarkCount = 0;
  c.cameras = {};
  c.width = c.height = 0;
  c.lane1 = {0.0, -1, -1, -1, -1};
  c.lane2 = {0.0, -1, -1, -1, -1};
  c.centreX = -1;
  return 0;
}

// Makes lane1 the upper line and x1 the left end of each. With lane1 at y 400 and lane2 at y 250
// the two change places. The overlay joins left end to left end and right to right, so without
// this order its sides could cross.
void NormaliseLaneLines(LocationCalibrationValues& c) {
  if (c.lane2.y1 < c.lane1.y1) std::swap(c.lane1, c.lane2);
  for (LaneLine* l : {&c.lane1, &c.lane2})
    if (l->x2 < l->x1) std::swap(l->x1, l->x2);
}

// Compares the first five cameras of the calibration with the images shown now, in both
// directions. Flags for image 1 alone, with images 1 and 2 shown, give "Image2 NotOpen ". A
// mismatch clears the whole calibration, fills the message and returns 1; without marks there is
// nothing to check and the result is 0.
int CheckLocationCalibrationCameras(std::string& message) {
  message.clear();
  if (LocationMarkCount < 1) return 0;
  std::string needs;
  for (int k = 0; k < 5; ++k) {
    const bool flagged = LocationCalibration.cameras[size_t(k)] == 1;
    const bool shown = CameraShown[size_t(k)] == 1;
    if (flagged && !shown) needs += Format("Image%d Open ", k + 1);
    else if (!flagged && shown) needs += Format("Image%d NotOpen ", k + 1);
  }
  if (needs.empty()) return 0;
  ClearLocationCalibration();
  message = Format("ERROR. This calibration file %s requires the following: %s. Data not loaded. ",
                   LocationCalibrationPath.c_str(), needs.c_str());
  return 1;
}

int SaveLocationCalibration() {
  if (LocationCalibrationPath.empty()) return 1;
  // Records the images shown at this moment, which CheckLocationCalibrationCameras will ask for
  // when the file is loaded.
  for (size_t k = 0; k < 8; ++k)
    if (CameraShown[k] == 1) LocationCalibration.cameras[k] = 1;
  SafeFileWriter out(NativePath(LocationCalibrationPath));
  if (!out.ok()) return 1;
  out.Write(FormatLocationCalibrationFile(LocationCalibration));
  // Success depends on Commit, not on Write, so an error that shows up there is still reported as
  // 1.
  return out.Commit() ? 0 : 1;
}

int SaveLocationCalibrationAs() {
  // Nothing marked counts as success: the wizard then closes without asking for a file name and
  // without a warning.
  if (LocationMarkCount < 1) return 0;
  if (SaveRoadwayCalibrationDialog(MainWindowHandle) != 0) return 1;
  return SaveLocationCalibration();
}

// Unlike SaveLocationCalibrationAs, this writes to the current path without asking and reports a
// failure itself, then hands the result on.
int SaveMovedLocationCalibration() {
  const int r = SaveLocationCalibration();
  if (r != 0) Message("WARNING. Error saving calibration data.");
  return r;
}

// The calibration in use is dropped first, even if the load then fails. The result is 1 when no
// path or name is set and 0 otherwise, also for a file that could not be used, so
// LocationMarkCount is what tells whether a calibration was loaded. A nonzero silent holds back
// the messages.
int LoadLocationCalibration(int silent) {
  ClearLocationCalibration();
  if (LocationCalibrationPath.empty() || LocationCalibrationName.empty()) return 1;
  const std::string path = FindPathNoCase(NativePath(LocationCalibrationPath));
  std::string text;
  bool read = false;
  // Folders are ruled out because on some systems fopen opens a folder for reading and the error
  // comes with the first read.
  if (FileExists(path) && !FolderExists(path)) {
    if (FILE* f = OpenFile(path, "r")) {
      text.resize(kLargestLocationFile);
      // Shrunk to the bytes really read, so no zero bytes are left behind the text for the parser.
      text.resize(std::fread(text.data(), 1, text.size(), f));
      read = !std::ferror(f);
      std::fclose(f);
    }
  }
  if (!read) {
    if (!silent) Message(Format("ERROR. Cant open roadway location calibration file %s", LocationCalibrationPath.c_str()));
    return 0;
  }
  LocationCalibrationValues loaded = LocationCalibration;
  const LocationFileParse parsed = ParseLocationCalibrationFile(text, loaded);
  // A file with nothing in it is told apart from one with a wrong first token: it skips both
  // branches and gets the message about the incomplete format.
  const bool tokenSeen = !SplitWhiteSpaceTokens(text).empty();
  if (tokenSeen && !parsed.tokenRight) {
    if (!silent)
      Message(Format("ERROR. Invalid roadway location measurements calibration file %s", LocationCalibrationPath.c_str()));
  } else if (parsed.tokenRight) {
    // Put in place before the camera check, because that check works on the shared calibration and
    // clears it when the images do not fit.
    LocationCalibration = loaded;
    LocationMarkCount = parsed.rows;
    if (LocationMarkCount > 0) {
      std::string refusal;
      if (CheckLocationCalibrationCameras(refusal) != 0 && !silent) Message(refusal);
    }
  }
  // The count is tested afresh, since the camera check may have set it to 0.
  if (LocationMarkCount > 0) {
    ShowImagePointLocation(0, 0, 0);
  } else {
    // Nothing half-read stays in use.
    ClearLocationCalibration();
    if (!silent) Message("ERROR. Can not load configuration data. Incomplete format.");
  }
  return 0;
}

// --- The overlay.

int32_t TruncToInt32(double v) {
  // NaN is the one value that differs from itself; it becomes 0.
  if (!(v == v)) return 0;
  // Held well inside the range so that a few pixels more or less never overflow.
  constexpr double kHeld = 1e9;
  if (v >= kHeld) return int32_t(kHeld);
  if (v <= -kHeld) return int32_t(-kHeld);
  return int32_t(v);
}

// Scales the calibration from the size it was taken at to the size of the image now. Taken at 640
// by 480 and shown at 1280 by 960, both factors are 2, and a mark at 100, 200 lands at 200, 400.
// It draws nothing itself and returns an empty overlay when any of the sizes is not positive.
LocationOverlay ComputeLocationOverlay(const LocationCalibrationValues& c, int32_t count, int W, int H) {
  LocationOverlay o;
  if (c.width <= 0 || c.height <= 0 || W <= 0 || H <= 0) return o;
  const double sx = double(W) / c.width, sy = double(H) / c.height;
  for (int i = 0; i < std::min<int32_t>(count, 6); ++i) {
    const LocationMark& m = c.marks[size_t(i)];
    if (m.x <= 0) continue;
    const int X = TruncToInt32(m.x * sx), Y = TruncToInt32(m.y * sy);
    o.crosses.emplace_back(X, Y);
    // Lowest and highest go by the number: y grows downwards, so lowestCross is the cross nearest
    // the top of the picture.
    o.lowestCross = std::min(o.lowestCross, Y);
    o.highestCross = std::max(o.highestCross, Y);
  }
  // Both widths must be known, because the side lines and the centre line run between the two
  // rows.
  if (c.lane1.width > 0 && c.lane2.width > 0) {
    int left[2], right[2], row[2];
    int k = 0;
    for (const LaneLine* l : {&c.lane1, &c.lane2}) {
      left[k] = TruncToInt32(l->x1 * sx);
      right[k] = TruncToInt32(l->x2 * sx);
      row[k] = TruncToInt32(l->y1 * sy);
      o.lines.push_back({left[k], row[k], right[k], row[k], false});
      const double width = MetricUnits == 1 ? l->width / kFeetPerMetre : l->width;
      // The width stands halfway along its line and 20 pixels above it: a line from 100 to 300 in
      // row 250 has its text at 200, 230.
      o.texts.push_back({TruncToInt32(left[k] + (double(right[k]) - left[k]) / 2), TruncToInt32(row[k] - 20.0), Format("%.1ft", width)});
      ++k;
    }
    // The left ends are joined, then the right ends, which closes the shape between the two rows.
    o.lines.push_back({left[0], row[0], left[1], row[1], false});
    o.lines.push_back({right[0], row[0], right[1], row[1], false});
    if (c.centreX > 0) {
      const int X = TruncToInt32(c.centreX * sx);
      o.lines.push_back({X, row[0], X, row[1], true});
    }
  }
  return o;
}

// Paints into the image itself, so the marks stay until the image is drawn again. With nothing to
// show, it returns without presenting the window.
void DrawLocationOverlay() {
  QImage* img = ImageWindowImage();
  if (!img) return;
  const LocationOverlay o = ComputeLocationOverlay(LocationCalibration, LocationMarkCount, img->width(), img->height());
  if (o.crosses.empty() && o.lines.empty()) return;
  {
    QPainter p(img);
    p.setPen(QPen(Qt::red, 0));
    for (const auto& [X, Y] : o.crosses) {
      // Eight points around the mark, two in each direction. The pixel of the mark itself is left
      // out, so the picture still shows there.
      for (int d : {-2, -1, 1, 2}) {
        p.drawPoint(X, Y + d);
        p.drawPoint(X + d, Y);
      }
    }
    for (const OverlayLine& l : o.lines) {
      p.setPen(QPen(l.red ? Qt::red : Qt::black, 0));
      p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    for (const OverlayText& t : o.texts)
      p.drawText(t.x, t.y + p.fontMetrics().ascent(), QString::fromStdString(Cp1252ToUtf8(t.text)));
  }
  PresentImageWindow();
}

// --- The wizards.

namespace {

Dialog* g_wizard = nullptr;  // the open wizard of either kind

struct StepButton {
  int id;
  int step;
  const char* label;
};
// Starts at 2, since step 1 of this wizard is plain text in its template and has no button.
constexpr StepButton kLinescanSteps[] = {
    {2669, 2, "Step 2"}, {2670, 3, "Step 3"}, {2671, 4, "Step 4"}, {2674, 5, "Step 5"}, {2677, 6, "Step 6"}};
constexpr StepButton kPlainSteps[] = {{2741, 1, "Step 1"}, {2669, 2, "Step 2"}, {2670, 3, "Step 3"},
                                      {2671, 4, "Step 4"}, {2674, 5, "Step 5"}, {2677, 6, "Step 6"},
                                      {2678, 7, "Step 7"}, {2679, 8, "Step 8"}, {2680, 9, "Step 9"}};
constexpr int kSaveButton = 2658, kClearButton = 2657;
const std::string kTenBlanks(10, ' ');

// The marks and their distances stay as they are.
void ClearLaneLinesAndCentre() {
  LocationCalibration.lane1 = {0.0, -1, -1, -1, -1};
  LocationCalibration.lane2 = {0.0, -1, -1, -1, -1};
  LocationCalibration.centreX = -1;
}

// Puts stars around the caption of the active step: step 3 reads "*Step 3*" and the others are
// plain. Passing 0 matches no step and so unmarks them all.
void LabelSteps(Dialog& dlg, const StepButton* steps, size_t count, int active) {
  for (size_t i = 0; i < count; ++i)
    dlg.SetText(steps[i].id, steps[i].step == active ? Format("*%s*", steps[i].label) : std::string(steps[i].label));
}

void OpenWizardWindow(Dialog& dlg) {
  const SavedRect& r = ViewerOptions.imageLocationCalibrationDialogRect;
  const Rect now = dlg.WindowRect();
  // The remembered size, but never smaller than the controls need.
  dlg.MoveResize({r.x, r.y, std::max(r.width, now.width), std::max(r.height, now.height)});
  MeasureWizards.referenceTaken = 0;
  // Opening a wizard takes the calibration out of use by its count alone; the values themselves
  // stay until a step or Clear resets them.
  LocationMarkCount = 0;
}

// The window is brought to normal size before its rectangle is remembered. The open flags and
// g_wizard are reset before the dialog is destroyed, and dlg must not be used after this call.
void CloseWizard(Dialog& dlg) {
  dlg.ShowNormal();
  const Rect r = dlg.WindowRect();
  ViewerOptions.imageLocationCalibrationDialogRect = {r.width, r.height, r.left, r.top};
  if (g_wizard == &dlg) g_wizard = nullptr;
  MeasureWizards.linescanOpen = MeasureWizards.plainOpen = 0;
  MeasureWizards.linescanStep = MeasureWizards.plainStep = 0;
  MeasureWizards.referenceTaken = 0;
  LocationWizardOpen = 0;
  DestroyDialog(&dlg);
}

// The wizard closes even when saving failed or the file dialog was left without a name; the
// warning is then the one sign of it.
void SaveFromWizard(Dialog& dlg) {
  if (SaveLocationCalibrationAs() != 0) Message("WARNING. Error saving calibration data.");
  CloseWizard(dlg);
}

void RedrawAllImages() { StepOrRefreshImages(-1, 0, CurrentImage); }

}  // namespace

// Built on the first call and kept, so the reference stays valid. The ids of the buttons and edit
// boxes must match kLinescanSteps and the cleared fields of kLinescanWizard; texts with id -1 are
// not addressed.
const DialogTemplate& CalibrateImageLocationTemplate() {
  static const DialogTemplate t{
      "CALIBRATE_IMAGE_LOCATION",
      "Calibrate Roadway Image for Location Measurements",
      492,
      246,
      {
          {Ctl::Static, -1, "Step 1", 6, 6, 36, 10},
          {Ctl::Static, -1,
           "Find something close to the bottom of the roadway image that also shows on the down image which can be "
           "used as\nreference.  NOTE: Avoid sections with horizontal and vertical curves for calibration purposes",
           46, 6, 440, 20},
          {Ctl::Button, 2669, "Step 2", 6, 30, 36, 14},
          {Ctl::Static, -1, "Click mouse over reference on down image", 46, 33, 156, 10},
          {Ctl::Edit, 2640, "", 204, 30, 60, 12, false, false, true},
          {Ctl::Edit, 2641, "", 268, 30, 44, 12},
          {Ctl::Static, 2642, "", 314, 32, 14, 10},
          {Ctl::Edit, 2643, "", 330, 30, 44, 12, false, false, true},
          {Ctl::Static, 2644, "", 376, 32, 14, 10},
          {Ctl::Static, -1, "Reference Offset on down image", 204, 46, 120, 10},
          {Ctl::Edit, 2645, "", 330, 44, 44, 12, false, false, true},
          {Ctl::Static, 2646, "", 376, 46, 14, 10},
          {Ctl::Button, 2670, "Step 3", 6, 62, 36, 14},
          {Ctl::Static, -1,
           "Play roadway images backwards until the reference item shows on roadway image.\nClick mouse over "
           "reference on roadway image. Repeat for these 6 boxes.",
           46, 62, 440, 20},
          {Ctl::Edit, 2647, "", 46, 86, 44, 12, false, false, true},
          {Ctl::Static, 2648, "", 92, 88, 14, 10},
          {Ctl::Edit, 2649, "", 110, 86, 44, 12, false, false, true},
          {Ctl::Static, 2650, "", 156, 88, 14, 10},
          {Ctl::Edit, 2651, "", 174, 86, 44, 12, false, false, true},
          {Ctl::Static, 2652, "", 220, 88, 14, 10},
          {Ctl::Edit, 2653, "", 238, 86, 44, 12, false, false, true},
          {Ctl::Static, 2654, "", 284, 88, 14, 10},
          {Ctl::Edit, 2655, "", 302, 86, 44, 12, false, false, true},
          {Ctl::Static, 2656, "", 348, 88, 14, 10},
          {Ctl::Edit, 2659, "", 366, 86, 44, 12, false, false, true},
          {Ctl::Static, 2660, "", 412, 88, 14, 10},
          {Ctl::Button, 2671, "Step 4", 6, 106, 36, 14},
          {Ctl::Static, -1,
           "In the box below enter the width of a known calibration feature on the top of the roadway image and "
           "then draw it",
           46, 109, 440, 10},
          {Ctl::Edit, 2672, "", 46, 122, 44, 12},
          {Ctl::Button, 2674, "Step 5", 6, 142, 36, 14},
          {Ctl::Static, -1,
           "In the box below enter the width of a known calibration feature on the bottom of the roadway image and "
           "then draw it",
           46, 145, 440, 10},
          {Ctl::Edit, 2675, "", 46, 158, 44, 12},
          {Ctl::Button, 2677, "Step 6", 6, 178, 36, 14},
          {Ctl::Static, -1, "Click on the roadway image the location for the line straight ahead. ", 46, 181, 426,
           10},
          {Ctl::Button, kSaveButton, "Save", 150, 222, 50, 16},
          {Ctl::Button, kClearButton, "Clear", 270, 222, 50, 16},
      }};
  return t;
}

// Uses many of the same control ids as the other template. That works because each procedure
// addresses its own dialog. Each of the first six steps has one distance box beside its button,
// and the ids must match kPlainSteps and kPlainWizard.
const DialogTemplate& CalibrateImageLocationNoLinescanTemplate() {
  static const DialogTemplate t{
      "CALIBRATE_IMAGE_LOCATION_NO_LINESCAN",
      "Calibrate Roadway Image for Location Measurements (No Linescan)",
      492,
      300,
      {
          {Ctl::Static, -1,
           "Before performing this calibration you need to find a location outside where the van can be park and "
           "calibration\ndistances are visible in the roadway image. Mark six points on the road that are visible "
           "on the roadway image.\nMeasure the distance from the rear of the van to each of the six calibration "
           "points on the road. You will need\nto enter these six calibration distance offsets. Make sure the "
           "first calibration shows close to the bottom of the\nroadway image.\nFor steps 1 to 6 click step "
           "number button first. Then move the mouse to where the calibration mark is on the image.\nNext click "
           "the left mouse button. At this point you will get a dialog window asking for the distance offset. "
           "Enter \nthe distance in feet. When you press OK the distance will be displayed in the box. Star from "
           "bottom to top.",
           6, 6, 460, 72},
          {Ctl::Button, 2741, "Step 1", 6, 84, 36, 14},
          {Ctl::Edit, 2647, "", 46, 85, 44, 12, false, false, true},
          {Ctl::Static, 2648, "", 92, 87, 14, 10},
          {Ctl::Button, 2669, "Step 2", 6, 102, 36, 14},
          {Ctl::Edit, 2649, "", 46, 103, 44, 12, false, false, true},
          {Ctl::Static, 2650, "", 92, 105, 14, 10},
          {Ctl::Button, 2670, "Step 3", 6, 120, 36, 14},
          {Ctl::Edit, 2651, "", 46, 121, 44, 12, false, false, true},
          {Ctl::Static, 2652, "", 92, 123, 14, 10},
          {Ctl::Button, 2671, "Step 4", 6, 138, 36, 14},
          {Ctl::Edit, 2653, "", 46, 139, 44, 12, false, false, true},
          {Ctl::Static, 2654, "", 92, 141, 14, 10},
          {Ctl::Button, 2674, "Step 5", 6, 156, 36, 14},
          {Ctl::Edit, 2655, "", 46, 157, 44, 12, false, false, true},
          {Ctl::Static, 2656, "", 92, 159, 14, 10},
          {Ctl::Button, 2677, "Step 6", 6, 174, 36, 14},
          {Ctl::Edit, 2659, "", 46, 175, 44, 12, false, false, true},
          {Ctl::Static, 2660, "", 92, 177, 14, 10},
          {Ctl::Button, 2678, "Step 7", 6, 194, 36, 14},
          {Ctl::Static, -1,
           "In the box below enter the width of a known calibration feature on the top of the roadway image and "
           "then draw it",
           46, 197, 440, 10},
          {Ctl::Edit, 2672, "", 46, 210, 44, 12},
          {Ctl::Button, 2679, "Step 8", 6, 228, 36, 14},
          {Ctl::Static, -1,
           "In the box below enter the width of a known calibration feature on the bottom of the roadway image and "
           "then draw it",
           46, 231, 440, 10},
          {Ctl::Edit, 2675, "", 46, 244, 44, 12},
          {Ctl::Button, 2680, "Step 9", 6, 262, 36, 14},
          {Ctl::Static, -1, "Click on the roadway image the location for the line straight ahead. ", 46, 265, 426,
           10},
          {Ctl::Button, kSaveButton, "Save", 150, 280, 50, 16},
          {Ctl::Button, kClearButton, "Clear", 270, 280, 50, 16},
      }};
  return t;
}

namespace {

// What sets the two wizards apart: their step buttons and step counter, the
// last step that starts the lane lines and the centre again, the fields that
// Clear blanks and what else Clear does.
struct WizardKind {
  const StepButton* steps;
  size_t stepCount;
  // A pointer to the member that counts the steps, so that one procedure can serve both wizards.
  int32_t MeasureWizardValues::*step;
  int lastLaneStep;
  std::vector<int> clearedFields;
  bool clearForgetsReference;  // the reference taken on the down image
  bool clearUnmarksSteps;      // the step captions shown plain again
};

const WizardKind kLinescanWizard{kLinescanSteps,
                                 std::size(kLinescanSteps),
                                 &MeasureWizardValues::linescanStep,
                                 3,
                                 {2641, 2643, 2645, 2647, 2649, 2651, 2653, 2655, 2659, 2672, 2675},
                                 true,
                                 false};
const WizardKind kPlainWizard{kPlainSteps,
                              std::size(kPlainSteps),
                              &MeasureWizardValues::plainStep,
                              6,
                              {2647, 2649, 2651, 2653, 2655, 2659, 2672, 2675},
                              false,
                              true};

// Handles both wizards. The step is held by reference, so setting it changes the counter in
// MeasureWizards directly. The result is true when the message was dealt with.
bool WizardProc(const WizardKind& k, Dialog& dlg, DlgMsg msg, int id) {
  int32_t& step = MeasureWizards.*k.step;
  switch (msg) {
    case DlgMsg::Init:
      OpenWizardWindow(dlg);
      step = 0;
      return true;
    case DlgMsg::Close:
      CloseWizard(dlg);
      return true;
    case DlgMsg::Command:
      for (size_t i = 0; i < k.stepCount; ++i) {
        const StepButton& b = k.steps[i];
        if (b.id != id) continue;
        step = b.step;
        LabelSteps(dlg, k.steps, k.stepCount, b.step);
        // With the line scan, steps 2 and 3 reset both lane lines and the centre, while steps 4 to
        // 6 merely forget a line begun but not finished, so an upper line already drawn survives
        // the step for the lower one. In the plain wizard the boundary lies between steps 6 and 7.
        if (b.step <= k.lastLaneStep) ClearLaneLinesAndCentre();
        else LaneLineStart = {{{-1, -1}, {-1, -1}}};
        return true;
      }
      if (id == kClearButton) {
        for (int field : k.clearedFields) dlg.SetText(field, kTenBlanks);
        if (k.clearForgetsReference) MeasureWizards.referenceTaken = 0;
        step = 0;
        if (k.clearUnmarksSteps) LabelSteps(dlg, k.steps, k.stepCount, 0);
        // Cleared before the redraw, so that the images come back without the old marks.
        ClearLocationCalibration();
        RedrawAllImages();
        return true;
      }
      if (id == kSaveButton) {
        // The dialog is gone after this call, hence the immediate return.
        SaveFromWizard(dlg);
        return true;
      }
      // Escape leaves the wizard open.
      return id == 2;
    default:
      return false;
  }
}

}  // namespace

bool CalibrateImageLocationDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return WizardProc(kLinescanWizard, dlg, msg, id);
}

bool CalibrateImageLocationNoLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return WizardProc(kPlainWizard, dlg, msg, id);
}

Dialog* LocationWizardDialog() { return g_wizard; }

// Returns 0 when the wanted wizard is open, be it new or merely brought to the top, and 1 when it
// could not be made. A wizard of the other kind is closed first, because g_wizard holds a single
// dialog.
int OpenLocationWizard(int linescan) {
  if (MeasureWizards.linescanOpen == 1 || MeasureWizards.plainOpen == 1) {
    // One wizard at a time: the one asked for is brought up when it is the open one.
    if (g_wizard && (linescan == 1) == (MeasureWizards.linescanOpen == 1)) g_wizard->BringToTop();
    if ((linescan == 1) == (MeasureWizards.linescanOpen == 1)) return 0;
    CloseLocationCalibrationWizards();
  }
  g_wizard = linescan == 1
                 ? CreateModelessDialog(MainWindowHandle, CalibrateImageLocationTemplate(), CalibrateImageLocationDlgProc)
                 : CreateModelessDialog(MainWindowHandle, CalibrateImageLocationNoLinescanTemplate(),
                                        CalibrateImageLocationNoLinescanDlgProc);
  if (!g_wizard) return 1;
  if (linescan == 1) {
    MeasureWizards.linescanOpen = 1;
    LocationWizardOpen = 1;
  } else {
    MeasureWizards.plainOpen = 1;
  }
  return 0;
}

// Safe to call with no wizard open; it then does nothing. The result is 0 in both cases.
int CloseLocationCalibrationWizards() {
  if (g_wizard) CloseWizard(*g_wizard);
  return 0;
}

// The modal dialog leaves its answer in LinescanCalibrationChoice: 0 calibrates with the down
// view, 1 without it, and any other value ends here with 1 and no message. Each refused condition
// shows its own error and also returns 1, before any wizard is opened.
int StartLocationCalibration() {
  RunModalDialog(MainWindowHandle, EnterCalibrationLinescanTemplate(), EnterCalibrationLinescanDlgProc);
  const int choice = LinescanCalibrationChoice;
  if (choice == 0) {
    const CalibrationArea& a = DistressCalibrationSize;
    // Sizes above 0 and up to 100 ft pass: 12.5 is accepted, 0 and 100.5 are not. Written as a
    // negated test, it refuses NaN as well.
    if (!(a.width > 0 && a.width <= 100 && a.height > 0 && a.height <= 100)) {
      Message(Format("ERROR. Invalid Down View Image Dimensions. W=%.1lf H=%.1lf ft", a.width, a.height));
      return 1;
    }
    if (CameraShown[6] != 1) {
      Message("ERROR. Image 7 Down View Must be Open");
      return 1;
    }
    if (!RoadwayShown()) {
      Message("ERROR. Roadway Image Must be Open");
      return 1;
    }
    if (SkipDistance() >= 1) {
      Message("ERROR. Skip distance must be 0. ");
      return 1;
    }
    return OpenLocationWizard(1);
  }
  if (choice == 1) {
    if (!RoadwayShown()) {
      Message("ERROR. Roadway Image Must be Open");
      return 1;
    }
    if (SkipDistance() > 0) {
      Message("ERROR. Skip distance must be 0. ");
      return 1;
    }
    return OpenLocationWizard(0);
  }
  return 1;
}

// --- The distance entry.

const DialogTemplate& EnterDistanceOffsetTemplate() {
  static const DialogTemplate t{"ID_ENTER_DISTANCE_OFFSET",
                                "Enter Distance Offset to This Point",
                                200,
                                62,
                                {
                                    {Ctl::Static, 2740, "", 8, 8, 184, 10},
                                    {Ctl::Edit, 2739, "", 8, 22, 80, 12},
                                    {Ctl::DefaultButton, 1, "OK", 46, 42, 46, 14},
                                    {Ctl::Button, 2, "Cancel", 110, 42, 46, 14},
                                }};
  return t;
}

// An empty result means accepted. The distance must lie from 10 to 2500 ft and exceed those of all
// earlier points. For step 3, with 50 and 80 already entered, 80 is refused and 80.5 passes. Step
// 1 has nothing to compare with.
std::string RefuseTypedDistance(double feet, int step) {
  if (!(feet >= 10 && feet <= 2500)) return "ERROR. Invalid Value. Try again";
  for (int i = 0; i + 1 < step && i < 6; ++i)
    if (feet <= LocationCalibration.marks[size_t(i)].distance)
      return "ERROR. Invalid Value. Value must be higher that previous entries. Try again";
  return {};
}

bool EnterDistanceOffsetDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      dlg.SetText(2740, Format("Enter Distance Offset to Point %d  (feet)", MeasureWizards.plainStep));
      dlg.SetText(2739, Format("%.1lf", LastTypedDistance));
      if (g_wizard) {
        const Rect w = g_wizard->WindowRect();
        // Placed a little inside the wizard's corner; without an open wizard the dialog keeps its
        // own place.
        dlg.Move(w.left + 50, w.top + 50);
      }
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        const double d = ParseDouble(dlg.GetText(2739, 28));
        const std::string refusal = RefuseTypedDistance(d, MeasureWizards.plainStep);
        if (!refusal.empty()) {
          Message(refusal);
          // A refused value closes the dialog with the same result as Cancel. LastTypedDistance
          // keeps the earlier value, so the refused one is not offered again.
          dlg.End(2);
        } else {
          LastTypedDistance = d;
          dlg.End(1);
        }
        return true;
      }
      if (id == 2) {
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Returns 0 with the distance in feet, or 1 on Cancel or a refused value, and then leaves feet
// untouched.
int EnterDistanceOffset(double& feet) {
  const int r = RunModalDialog(ImageWindowHandle ? ImageWindowHandle : MainWindowHandle, EnterDistanceOffsetTemplate(),
                               EnterDistanceOffsetDlgProc);
  if (r != 1) return 1;
  feet = LastTypedDistance;
  return 0;
}

// --- The entries of the measuring calls.

void InstallLocationMeasureCalls(MeasureServiceCalls& c) {
  c.showImagePointLocation = ShowImagePointLocation;
  // Passes the text on instead of the result code: an empty text means the cameras fit. The
  // calibration may have been cleared by the time this returns.
  c.checkLocationCalibrationCameras = [] {
    std::string message;
    CheckLocationCalibrationCameras(message);
    return message;
  };
  c.saveLocationCalibration = SaveMovedLocationCalibration;
  c.enterDistanceOffset = EnterDistanceOffset;
  c.destroyLocationResultBox = DestroyPointBox;
  // Closes a line-scan wizard but leaves a plain one open, though both share g_wizard.
  c.closeLinescanWizard = [] {
    if (MeasureWizards.linescanOpen == 1) CloseLocationCalibrationWizards();
    MeasureWizards.linescanOpen = 0;
    return 0;
  };
  // Without an open wizard, reading gives an empty text and the setter below does nothing, so
  // callers need not check first.
  c.wizardText = [](int id) { return g_wizard ? g_wizard->GetText(id, 19) : std::string(); };
  c.setWizardText = [](int id, const std::string& text) {
    if (g_wizard) g_wizard->SetText(id, text);
  };
}

}  // namespace kv
