#include "viewer/calibrations.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/small_dialogs.h"
#include "shell/error_log.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/delimited.h"
#include "shell/partial_read.h"
#include "shell/refused_file.h"
#include "viewer/image_measure.h"
#include "viewer/services.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

ImageCalibrationValues CalibrationState;

namespace {

void PressPanelButton(int id) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(id)) DigitizePanelHandle->Press(id);
}

void RepaintAfterChange() {
  if (ImageWindowOpenFlags.digitalImage == 1) StepOrRefreshImages(-1, 0, 0);
}

void Press(int id) {
  if (CalibrationCalls.pressPanelButton) CalibrationCalls.pressPanelButton(id);
}

void Repaint() {
  if (CalibrationCalls.repaintImageWindow) CalibrationCalls.repaintImageWindow();
}

// The 13 integers of the text form from kind to the client height.
std::array<int32_t*, 13> LeadingInts(ImageCalibrationRecord& r) {
  return {&r.kind,         &r.reserved,     &r.cameras[0],   &r.cameras[1],   &r.cameras[2],
          &r.cameras[3],   &r.cameras[4],   &r.reserved2[0], &r.reserved2[1], &r.reserved2[2],
          &r.reserved2[3], &r.clientWidth,  &r.clientHeight};
}

bool ReadInt(std::string_view token, int32_t& out) { return TryParseInt32(token, out); }
bool ReadReal(std::string_view token, double& out) { return TryParseDouble(token, out); }

}  // namespace

CalibrationWindowCalls CalibrationCalls{PressPanelButton, RepaintAfterChange};

bool OutsideCalibrationModes() { return CalibrationState.widthMode == 0 && CalibrationState.heightMode == 0; }

std::string CalibrationLabelToken(const std::string& label) {
  if (label.empty()) return "*";
  std::string t = label;
  for (char& c : t)
    if (c == ' ') c = '*';
  return t;
}

std::string CalibrationLabelOfToken(std::string_view token) {
  if (token == "*") return {};
  std::string label = FitText(token, kCalibrationLabelCapacity);
  for (char& c : label)
    if (c == '*') c = ' ';
  return label;
}

std::string CalibrationText(const ImageCalibrationRecord& rec) {
  ImageCalibrationRecord r = rec;
  std::string out;
  for (int32_t* v : LeadingInts(r)) out += Format("%d ", *v);
  out += Format("%lf ", r.firstLength);
  for (int32_t v : r.firstLine) out += Format("%d ", v);
  out += Format("%lf ", r.secondLength);
  for (int32_t v : r.secondLine) out += Format("%d ", v);
  out += CalibrationLabelToken(r.name);
  out += ' ';
  return out;
}

bool ReadCalibrationText(const std::vector<std::string_view>& tokens, size_t& pos, ImageCalibrationRecord& out) {
  constexpr size_t kTokens = 13 + 1 + 4 + 1 + 4 + 1;
  if (pos > tokens.size() || tokens.size() - pos < kTokens) return false;
  ImageCalibrationRecord r = out;
  size_t p = pos;
  for (int32_t* v : LeadingInts(r))
    if (!ReadInt(tokens[p++], *v)) return false;
  if (!ReadReal(tokens[p++], r.firstLength)) return false;
  for (int32_t& v : r.firstLine)
    if (!ReadInt(tokens[p++], v)) return false;
  if (!ReadReal(tokens[p++], r.secondLength)) return false;
  for (int32_t& v : r.secondLine)
    if (!ReadInt(tokens[p++], v)) return false;
  r.name = CalibrationLabelOfToken(tokens[p++]);
  out = r;
  pos = p;
  return true;
}

bool SameCalibration(const ImageCalibrationRecord& a, const ImageCalibrationRecord& b) {
  return a.kind == b.kind && a.cameras == b.cameras && a.reserved2 == b.reserved2 &&
         a.clientWidth == b.clientWidth && a.clientHeight == b.clientHeight && a.firstLength == b.firstLength &&
         a.firstLine == b.firstLine && a.secondLength == b.secondLength && a.secondLine == b.secondLine;
}

void CopyCalibrationFields(const ImageCalibrationRecord& from, ImageCalibrationRecord& to) {
  const int32_t armed = to.armed;
  const std::array<int32_t, 4> marker = to.markerBox;
  to = from;
  to.armed = armed;
  to.markerBox = marker;
}

namespace {

// What "allcalib.txt" holds for the slots: nothing (the file is removed)
// when no slot has a kind above 0.
// The first record stands for the current calibration, which the reader
// puts into slot 0: while a recording runs, what a cancel leaves (the first
// stored one); while the shown cameras suspend it, itself with its kind. A
// slot 0 of kind 0 written as nothing would make the first stored one
// current at the next start and drop it from the stored list.
std::optional<ImageCalibrationRecord> CurrentCalibrationForFile() {
  if (!OutsideCalibrationModes()) {
    if (ImageCalibrations[1].kind > 0) return ImageCalibrations[1];
    return std::nullopt;
  }
  ImageCalibrationRecord current = ImageCalibrations[0];
  if (current.kind == 0) current.kind = CalibrationState.suspendedKind;
  if (current.kind > 0) return current;
  return std::nullopt;
}

std::optional<std::string> AllCalibrationsText() {
  std::string text = "allcalib ";
  bool any = false;
  if (const std::optional<ImageCalibrationRecord> current = CurrentCalibrationForFile()) {
    text += CalibrationText(*current);
    any = true;
  }
  for (size_t i = 1; i < ImageCalibrations.size(); ++i)
    if (ImageCalibrations[i].kind > 0) {
      text += CalibrationText(ImageCalibrations[i]);
      any = true;
    }
  if (!any) return std::nullopt;
  return text;
}

int WriteAllCalibrations(const std::string& path, const std::optional<std::string>& text) {
  // A file not loaded stays unless the user says otherwise; one read in
  // part is kept whole beside it before it is replaced or removed.
  if (!MayReplaceRefusedFile(MainWindowHandle, path) || !KeepUnreadOriginal(path)) return 1;
  if (!text) return RemoveFile(FindPathNoCase(path)) ? 0 : 1;
  SafeFileWriter out(FindPathNoCase(path));
  out.Write(*text);
  return out.Commit() ? 0 : 1;
}

// The data folder's "allcalib.txt" the calibrations were read from by the
// options reader, and what the slots held then or when they were last
// written there: the options writer writes that file only, and only when
// the slots changed since.
struct CalibrationsFile {
  bool read = false;  // the options reader looked for the file
  std::string path;
  std::optional<std::string> written;
};
CalibrationsFile& KeptFile() {
  static CalibrationsFile file;
  return file;
}

}  // namespace

int SaveAllCalibrations(const std::string& path) { return WriteAllCalibrations(path, AllCalibrationsText()); }

int LoadAllCalibrations(const std::string& path) {
  std::string bytes;
  ForgetReadInPart(path);
  if (!ReadWholeFile(FindPathNoCase(path), bytes)) {
    NoteRefusedFile(path);
    return -1;
  }
  ForgetRefusedFile(path);
  // The words are separated by blanks, tabs and line ends; the lines are
  // read through the tables' line reader, each word closed by a blank, so
  // that a line holding what no such file holds (a NUL, an end-of-file
  // mark before the end) stops the read as it stops a table's.
  std::string spaced;
  spaced.reserve(bytes.size() + bytes.size() / 16 + 1);
  for (const char ch : bytes) {
    if (ch == '\r' || ch == '\n') spaced += ' ';
    spaced += ch == '\t' ? ' ' : ch;
  }
  spaced += ' ';
  DelimitedBuffer buffer{spaced, 0, false};
  std::vector<std::string> words;
  std::vector<int32_t> lineOfWord;
  int32_t stoppedAt = 0;  // the line that stopped the read
  ReadDelimitedLines(
      buffer, ' ', [&](int, std::string_view text) {
        if (!text.empty()) words.emplace_back(text);
      },
      [&](int, bool) {
        const int32_t line = LineOfOffset(buffer.data, buffer.pos);
        if (DelimitedLineDamaged) {
          stoppedAt = line;
          return false;
        }
        lineOfWord.resize(words.size(), line);
        return true;
      });
  words.resize(lineOfWord.size());  // the words of whole lines only
  if (words.empty() || words[0].size() < 8 || !EqualsIgnoreCaseAscii(words[0].substr(0, 8), "allcalib")) {
    if (!words.empty() || stoppedAt > 0) NoteReadInPart(path, words.empty() ? stoppedAt : lineOfWord[0], kUnreadableLine);
    return -1;
  }
  const std::vector<std::string_view> tokens(words.begin(), words.end());
  size_t pos = 1;
  int slot = 0;
  while (pos < tokens.size()) {
    ImageCalibrationRecord r;
    if (!ReadCalibrationText(tokens, pos, r)) {
      NoteReadInPart(path, lineOfWord[pos], kUnreadableLine);
      return slot;
    }
    if (slot >= kCalibrationSlots) {
      // The table has 50 slots: the rest of the file is left unread.
      AppendErrorLog(Format("WARNING. %s holds more than %d calibrations. The rest are ignored",
                            kAllCalibrationsFile, kCalibrationSlots));
      NoteReadInPart(path, 0, kTableFullReason);
      break;
    }
    CopyCalibrationFields(r, ImageCalibrations[size_t(slot)]);
    ++slot;
  }
  if (stoppedAt > 0) NoteReadInPart(path, stoppedAt, kUnreadableLine);
  return slot;
}

int SaveAllCalibrations() {
  CalibrationsFile& kept = KeptFile();
  const std::optional<std::string> text = AllCalibrationsText();
  const std::string path = kept.read ? kept.path : DataPath + kAllCalibrationsFile;
  if (kept.read && text == kept.written) return 0;
  if (WriteAllCalibrations(path, text) != 0) {
    // Said, and the slots stay changed: the next save tries again.
    ShowMessage(MainWindowHandle,
                WasRefusedFile(path) ? RefusedFileKeptText(path) : Format("ERROR. Can't write %s", path.c_str()));
    return 1;
  }
  kept = {true, path, text};
  return 0;
}

void ForgetCalibrationsFile() { KeptFile() = {}; }

void LoadAllCalibrations() {
  const std::string path = FindPathNoCase(DataPath + kAllCalibrationsFile);
  const bool read = LoadAllCalibrations(path) >= 0;
  KeptFile() = {true, path, read ? AllCalibrationsText() : std::nullopt};
}

int StoredCalibrationCount() {
  int n = 0;
  while (n + 1 < kCalibrationSlots && ImageCalibrations[size_t(n + 1)].kind != 0) ++n;
  return n;
}

void FindStoredCalibration() {
  const ImageCalibrationRecord& current = ImageCalibrations[0];
  if (current.kind == 0) return;
  for (int i = 1; i < kCalibrationSlots; ++i) {
    ImageCalibrationRecord& slot = ImageCalibrations[size_t(i)];
    if (slot.kind == 0) {
      CopyCalibrationFields(current, slot);
      return;
    }
    if (SameCalibration(slot, current)) return;
  }
}

void CopyStoredCalibration(int i) {
  if (i < 0 || i >= kCalibrationSlots) return;
  CopyCalibrationFields(ImageCalibrations[size_t(i)], ImageCalibrations[0]);
  // What slot 0 held is gone: no camera switch brings it back.
  if (i != 0) CalibrationState.suspendedKind = 0;
}

void MatchCalibrationCameras() {
  ImageCalibrationRecord& current = ImageCalibrations[0];
  bool same = true;
  for (size_t c = 0; c < 5; ++c) same = same && current.cameras[c] == CameraShown[c];
  if (same) {
    if (current.kind == 0 && CalibrationState.suspendedKind != 0) {
      current.kind = CalibrationState.suspendedKind;
      CalibrationState.suspendedKind = 0;
    }
  } else if (current.kind != 0) {
    CalibrationState.suspendedKind = current.kind;
    current.kind = 0;
  }
}

int MatchCalibrationToCameras() {
  MatchCalibrationCameras();
  return 0;
}

int CheckCalibrationVersion() {
  ImageCalibrationRecord& current = ImageCalibrations[0];
  if (current.cameras[2] == 1 || current.cameras[3] == 1) {
    ShowMessage(MainWindowHandle, "ERROR. Invalid Calibration File Version", "");
    current.kind = 0;
    CopyStoredCalibration(1);
    ShowCalibrationLines = 1;
    return 1;
  }
  // Read before any press: each press toggles its camera in CameraShown.
  const std::array<int32_t, 5> flags = current.cameras;
  auto out_of_line = [&](size_t c) {
    return (flags[c] == 1 && CameraShown[c] != 1) || (flags[c] == 0 && CameraShown[c] == 1);
  };
  if (out_of_line(0)) Press(1888);
  if (out_of_line(1)) Press(1889);
  if (flags[2] == 0 && CameraShown[2] == 1) Press(1890);
  else if (flags[3] == 0 && CameraShown[3] == 1) Press(1891);
  if (out_of_line(4)) Press(1963);
  return 0;
}

bool StartWidthCalibration(bool signHeightWizardOpen) {
  if (!OutsideCalibrationModes() || signHeightWizardOpen) return false;
  CalibrationState.widthMode = 2;
  CalibrationState.heightMode = 0;
  CalibrationState.suspendedKind = 0;
  ImageCalibrationRecord& current = ImageCalibrations[0];
  current.kind = 0;
  current.firstLine[0] = -1;
  current.secondLine[0] = -1;
  return true;
}

bool UsableCalibrationLength(double feet) { return feet > 0 && feet <= kMaxCalibrationLineFeet; }

bool FinishWidthCalibration(const std::string& label, int W, int H) {
  CalibrationState.widthMode = CalibrationState.heightMode = 0;
  ImageCalibrationRecord& r = ImageCalibrations[0];
  r.clientWidth = W;
  r.clientHeight = H;
  for (size_t c = 0; c < 5; ++c) r.cameras[c] = CameraShown[c] == 1 ? 1 : 0;
  r.reserved2[0] = 0;
  r.name = label.substr(0, kCalibrationLabelCapacity - 1);
  // The upper line is the first.
  if (r.secondLine[1] < r.firstLine[1]) {
    std::swap(r.firstLine, r.secondLine);
    std::swap(r.firstLength, r.secondLength);
  }
  const auto& [ax, ay, bx, by] = r.firstLine;
  const auto& [cx, cy, dx, dy] = r.secondLine;
  if (cy < ay || dy < by || bx < ax || dx < cx || W == 0 || H == 0) return false;
  r.kind = 1;
  FindStoredCalibration();
  ShowCalibrationLines = 1;
  return true;
}

void EndCalibrationRecording() {
  if (OutsideCalibrationModes()) return;
  CalibrationState.widthMode = CalibrationState.heightMode = 0;
  CopyStoredCalibration(1);
}

void AbandonWidthCalibration() {
  CalibrationState.widthMode = CalibrationState.heightMode = 0;
  CopyStoredCalibration(1);
  // Without a stored calibration there is nothing to bring the cameras in
  // line with: the shown cameras stay as they are.
  if (ImageCalibrations[1].kind != 0) CheckCalibrationVersion();
}

CalibrationMeasurement MeasureWithCalibration(const ImageCalibrationRecord& r, const std::array<int32_t, 8>& shown,
                                              int x1, int y1, int x2, int y2, int W, int H) {
  if (r.kind != 1 && r.kind != 2) return {};
  if (W <= 0 || H <= 0 || r.clientWidth <= 0 || r.clientHeight <= 0) return {};
  for (size_t c = 0; c < 5; ++c)
    if (r.cameras[c] != (shown[c] == 1 ? 1 : 0)) return {};
  // The points in the calibration's pixels.
  const double sx = double(r.clientWidth) / W, sy = double(r.clientHeight) / H;
  const auto& [ax, ay, bx, by] = r.firstLine;
  const auto& [cx, cy, dx, dy] = r.secondLine;
  double t = 0, pixels = 0, span = 0, spanFirst = 0, spanSecond = 0;
  if (r.kind == 1) {
    // Between the rows of the top line A-B and the bottom line C-D.
    t = cy != ay ? (y1 * sy - ay) / double(cy - ay) : 0.0;
    pixels = std::abs(x2 - x1) * sx;
    spanFirst = bx - ax;
    spanSecond = dx - cx;
  } else {
    // Between the columns of the left line A-C and the right line B-D.
    t = bx != ax ? (x1 * sx - ax) / double(bx - ax) : 0.0;
    pixels = std::abs(y2 - y1) * sy;
    spanFirst = cy - ay;
    spanSecond = dy - by;
  }
  span = spanFirst + t * (spanSecond - spanFirst);
  const double feet = r.firstLength + t * (r.secondLength - r.firstLength);
  if (!(span > 0) || !(feet > 0)) return {};
  return {true, pixels * feet / span};
}

std::string CalibrationMeasurementText(int kind, double feet) {
  const char* what = kind == 2 ? "Height" : "Width";
  if (MetricUnits == 1) return Format("%s=%.1lfmt", what, feet / kFeetPerMetre);
  return Format("%s=%.1lfft", what, feet);
}

void DeleteAllCalibrations() {
  if (!OutsideCalibrationModes()) return;
  if (AskAreYouSure(MainWindowHandle, "Delete All Configurations", "Currently Loaded ?") != 0) return;
  for (ImageCalibrationRecord& r : ImageCalibrations) r.kind = 0;
  CalibrationState.whiteLines = 0;
  CalibrationState.suspendedKind = 0;
  // The single-line calibrations' rows go too (the .cf5 file holds them beside slot 0).
  ViewerOptions.currentImageCalibrationValue3ImageCalibrationFile = 0;
  ViewerOptions.currentImageCalibrationValue6ImageCalibrationFile = 0;
  Repaint();
}

void DeleteCurrentCalibration() {
  if (!OutsideCalibrationModes()) return;
  const int n = StoredCalibrationCount();
  int found = 0;
  for (int i = 1; i <= n && found == 0; ++i)
    if (SameCalibration(ImageCalibrations[size_t(i)], ImageCalibrations[0])) found = i;
  if (found == 0) return;
  for (int i = found; i + 1 < kCalibrationSlots; ++i)
    CopyCalibrationFields(ImageCalibrations[size_t(i + 1)], ImageCalibrations[size_t(i)]);
  ImageCalibrations[size_t(kCalibrationSlots - 1)].kind = 0;
  if (ImageCalibrations[1].kind == 0) {
    ImageCalibrations[0].kind = 0;
    CalibrationState.suspendedKind = 0;
  } else {
    CopyStoredCalibration(1);
    CheckCalibrationVersion();
    ShowCalibrationLines = 1;
  }
  Repaint();
}

namespace {

// The line a width calibration's marker stands beside and the edge it is at.
struct WidthMarkerLine {
  int y, leftX, rightX;
};
WidthMarkerLine LongerWidthLine(const ImageCalibrationRecord& r) {
  const auto& a = r.firstLine;   // A.x, A.y, B.x, B.y
  const auto& c = r.secondLine;  // C.x, C.y, D.x, D.y
  if (c[2] - c[0] < a[2] - a[0]) return {a[1], a[0], a[2]};
  return {c[1], c[0], c[2]};
}
// Calibration pixels against the window's width, as the markers have always
// been placed.
bool AtLeftEdge(const ImageCalibrationRecord& r, int W) {
  const WidthMarkerLine l = LongerWidthLine(r);
  return l.leftX < W - l.rightX;
}

}  // namespace

namespace {

// A marker position scaled from the window the calibration was taken in: a
// record from a damaged file can scale it far past any window, where the
// marker is simply not seen.
int ScaledMarkerPosition(double v) {
  if (!(v > -1e6)) return v != v ? 0 : -1000000;
  if (v > 1e6) return 1000000;
  return int(v);
}

}  // namespace

MarkerRect CalibrationMarkerRect(const ImageCalibrationRecord& r, int W, int H) {
  if (r.kind == 2) {
    // The longer of the left (A-C) and right (B-D) lines.
    const auto& a = r.firstLine;
    const auto& c = r.secondLine;
    const int x = (c[3] - a[3] < c[1] - a[1]) ? c[0] : c[2];
    int col = r.clientWidth != 0 ? ScaledMarkerPosition(double(W) * x / r.clientWidth) : 0;
    if (col < 1) col = 3;
    return {col - 3, std::max(H - 6, 0), col + 2, H};
  }
  const WidthMarkerLine l = LongerWidthLine(r);
  int row = r.clientHeight != 0 ? ScaledMarkerPosition(double(H) * l.y / r.clientHeight) : 0;
  if (row < 1) row = 3;
  if (AtLeftEdge(r, W)) return {0, row - 3, 6, row + 3};
  return {W - 6, row - 3, W, row + 3};
}

bool MarkerPixelWhite(const ImageCalibrationRecord& r, int W, int dx, int dy) {
  if (r.kind == 2) return dx < 3 || dy == 0;
  if (AtLeftEdge(r, W)) return dy < 3 || dx == 5;
  return dy < 3 || dx == 0;
}

int CalibrationMarkerAt(int x, int y) {
  for (int i = 1; i < kCalibrationSlots && ImageCalibrations[size_t(i)].kind != 0; ++i) {
    const auto& m = ImageCalibrations[size_t(i)].markerBox;
    if (x >= m[0] && x <= m[2] && y >= m[1] && y <= m[3]) return i;
  }
  return 0;
}

bool SelectCalibrationMarkerAt(int x, int y) {
  const int i = CalibrationMarkerAt(x, y);
  if (i == 0) return false;
  const ImageCalibrationRecord& r = ImageCalibrations[size_t(i)];
  if (r.kind == 2) CalibrationState.whiteLines = x <= r.markerBox[0] + 2 ? 1 : 0;
  else CalibrationState.whiteLines = y <= r.markerBox[1] + 2 ? 1 : 0;
  CopyStoredCalibration(i);
  CheckCalibrationVersion();
  ShowCalibrationLines = 1;
  Repaint();
  return true;
}

std::vector<std::array<int, 4>> CalibrationQuadrilateral(const ImageCalibrationRecord& r, int W, int H) {
  if (r.clientWidth == 0 || r.clientHeight == 0) return {};
  const double sx = double(W) / r.clientWidth, sy = double(H) / r.clientHeight;
  auto X = [&](int v) { return int(v * sx); };
  auto Y = [&](int v) { return int(v * sy); };
  const int ax = X(r.firstLine[0]), ay = Y(r.firstLine[1]), bx = X(r.firstLine[2]), by = Y(r.firstLine[3]);
  const int cx = X(r.secondLine[0]), cy = Y(r.secondLine[1]), dx = X(r.secondLine[2]), dy = Y(r.secondLine[3]);
  return {{ax, ay, bx, by}, {cx, cy, dx, dy}, {dx, dy, bx, by}, {ax, ay, cx, cy}};
}

}  // namespace kv
