// The option dialogs of the control panel: which digitized images a layout
// uses and how much they overlap (DIGITIZE_CONTROL_1), the arrangement of
// three images (DIGITIZE_CONTROL_2) and the automatic digitizing from a
// video source (ID_DIGITIZE_AUTO), which drives no device in this build:
// its timers stop at their first tick. Their values are kept with the
// options; no renderer reads the layout values.
#include "viewer/play_buttons.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "roaddb/database_sets.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"
#include "viewer/windows.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

int AutoDigitizing = 0;

// A fraction, not a percentage: 0.25 appears as 25.0% when an overlap button puts it into its
// field.
double MeasuredImageOverlap = 0.0;
// The job accepted last. An entry that fails the checks of StartAutoDigitize leaves it as it was.
AutoDigitizeJob AutoDigitizeState;

namespace {

// --- DIGITIZE_CONTROL_1

constexpr int kFirstImageBox = 1014;  // "Image 1" .. "Image 6": 1014 .. 1019
// One overlap: the button that fills in the measured value, the field beside it and the option
// behind it. The option is a fraction, while the field and the limit are in percent.
struct OverlapField {
  int button, edit;
  double ViewerSettings::*value;
  double limit;  // percent
};
// Top row 1-2 and 2-3, bottom row 1-2 and 2-3; the second of a row is at
// most what the first leaves of 100 percent.
constexpr std::array<OverlapField, 4> kOverlaps = {{
    {1276, 1277, &ViewerSettings::digitizedImageWindowOverlap12Top, 100.0},
    {1278, 1279, &ViewerSettings::digitizedImageWindowOverlap23Top, 50.0},
    {1280, 1281, &ViewerSettings::digitizedImageWindowOverlap12Botm, 100.0},
    {1282, 1283, &ViewerSettings::digitizedImageWindowOverlap23Botm, 100.0},
}};

// k is 0 to 5 for "Image 1" to "Image 6" and is not checked. The reference is to the option
// itself, so assigning to it changes the setting.
int32_t& ImageUse(int k) {
  std::array<int32_t*, 6> flags = {
      &ViewerOptions.digitizedImageWindowShowImage1, &ViewerOptions.digitizedImageWindowShowImage2,
      &ViewerOptions.digitizedImageWindowShowImage3, &ViewerOptions.digitizedImageWindowShowImage4,
      &ViewerOptions.digitizedImageWindowShowImage5, &ViewerOptions.digitizedImageWindowShowImage6};
  return *flags[size_t(k)];
}

// The field keeps one decimal, so an untouched value comes back rounded on OK: 0.3333 is shown as
// 33.3% and stored as 0.333.
std::string Percent(double fraction) { return Format("%.1lf%%", fraction * 100.0); }

double ReadPercent(Dialog& dlg, const OverlapField& f) {
  double v = ParseDouble(dlg.GetText(f.edit, 11));
  // NaN, infinity and negative numbers count as no overlap; this must come before the cap, since a
  // comparison with NaN is always false.
  if (!std::isfinite(v) || v < 0.0) v = 0.0;
  return std::min(v, f.limit);
}

void TakeLayoutOptions(Dialog& dlg) {
  int32_t count = 0;
  for (int k = 0; k < 6; ++k) {
    ImageUse(k) = dlg.IsChecked(kFirstImageBox + k) ? 1 : 0;
    count += ImageUse(k);
  }
  // This count decides whether OpenDigitizeLayoutDialogs goes on to the arrangement of three
  // images.
  ViewerOptions.digitizedImageWindowImagesShown = count;
  std::array<double, 4> v{};
  // Each value is held to 0 up to its own limit first, so the remainder computed for the second of
  // a row can't fall below 0.
  for (size_t i = 0; i < kOverlaps.size(); ++i) v[i] = ReadPercent(dlg, kOverlaps[i]);
  for (size_t row : {size_t(0), size_t(2)})
    if (v[row] + v[row + 1] > 100.0) v[row + 1] = 100.0 - v[row];
  // Stored only after the rows are adjusted. A bottom row typed as 70 and 40 becomes 70 and 30,
  // kept as 0.7 and 0.3.
  for (size_t i = 0; i < kOverlaps.size(); ++i) ViewerOptions.*(kOverlaps[i].value) = v[i] / 100.0;
}

// --- DIGITIZE_CONTROL_2

constexpr int kThreeImagesButton = 1588;
// Indexed by the stored layout value, so the order is part of the saved option.
constexpr const char* kThreeImageLayouts[] = {"3 on a row", "1 Top, 2 Bottom", "2 Top, 1 Bottom"};

// An out-of-range value is set to 0 in the options themselves, so callers can index the names with
// the result and change it through the reference.
int32_t& ThreeImageLayout() {
  int32_t& v = ViewerOptions.digitizedImageWindowLayoutThreeImages;
  if (v < 0 || v > 2) v = 0;
  return v;
}

// --- ID_DIGITIZE_AUTO

enum : int {
  kAutoFrom = 1037, kAutoTo = 1038, kAutoStep = 1039, kAutoInterval = 1589, kAutoStopCount = 1235,
  kAutoMode = 1075, kAutoUnit = 1076, kAutoRange = 1077,
};
// Indexed by the stored range, 0 to 2; InitAuto and the range button both bring the value into
// bounds before they use it.
constexpr const char* kRanges[] = {"Full Tape", "Road DB", "Sign DB"};

bool DistanceMode() { return ViewerOptions.automaticDigitizingStepMode != 0; }

// In frame mode the unit is blank and the interval reads 0, but the stored interval is kept:
// TakeAuto takes the interval only in distance mode.
void ShowAutoMode(Dialog& dlg) {
  dlg.SetText(kAutoMode, DistanceMode() ? "Dist" : "Frame");
  dlg.SetText(kAutoUnit, !DistanceMode() ? " " : ViewerOptions.automaticDigitizingDistanceUnit == 0 ? "Feet" : "Meter");
  dlg.SetText(kAutoInterval, DistanceMode() ? Format("%.1lf", ViewerOptions.automaticDigitizingInterval) : "0");
}

void InitAuto(Dialog& dlg) {
  int32_t& range = ViewerOptions.automaticDigitizingRange;
  if (range < 0 || range > 2) range = 0;
  // References into the options: a range found below replaces the stored images as the dialog
  // opens, not at OK.
  int32_t& from = ViewerOptions.automaticDigitizingFromImage;
  int32_t& to = ViewerOptions.automaticDigitizingToImage;
  // Needs a current set whose range can be determined; the lookup leaves its result in
  // SetImageRange. Otherwise the stored images stay.
  if (range == 1 && CurrentSet > 0 && ImageRangeOfSet(CurrentSet) == 0) {
    from = SetImageRange.start;
    to = SetImageRange.end;
  } else if (range == 2) {
    // Looked up into locals, so a failed lookup leaves the stored images alone.
    int32_t first = 0, last = 0;
    if (above::LoadedSignsImageRange(first, last) == 0) {
      from = first;
      to = last;
    }
  }
  // Eleven characters hold a time code of four two-digit groups with three colons.
  dlg.SetEditLimit(kAutoFrom, 11);
  dlg.SetEditLimit(kAutoTo, 11);
  dlg.SetText(kAutoFrom, TimeCodeOf(from));
  dlg.SetText(kAutoTo, TimeCodeOf(to));
  dlg.SetText(kAutoStep, DistanceMode() ? Format("%.1lf", ViewerOptions.automaticDigitizingStepDistance)
                                         : Format("%d", ViewerOptions.automaticDigitizingStepFrames));
  dlg.SetText(kAutoStopCount, Format("%d", std::max(0, ViewerOptions.automaticDigitizingStopAfterImages)));
  ShowAutoMode(dlg);
  dlg.SetText(kAutoRange, range == 2 ? "Signs DB" : kRanges[range]);
}

// OK: the fields are kept with the options and the job is started.
void TakeAuto(Dialog& dlg) {
  AutoDigitizeEntry e;
  e.from = dlg.GetText(kAutoFrom, 11);
  e.to = dlg.GetText(kAutoTo, 11);
  e.step = dlg.GetText(kAutoStep, 6);
  e.interval = dlg.GetText(kAutoInterval, 6);
  e.distanceMode = DistanceMode() ? 1 : 0;
  e.metres = ViewerOptions.automaticDigitizingDistanceUnit != 0 ? 1 : 0;
  ViewerOptions.automaticDigitizingStopAfterImages = std::max(0, ParseInt32(dlg.GetText(kAutoStopCount, 6)));
  // A time code that fails validation leaves the option unchanged; its text still goes to
  // StartAutoDigitize, which makes its own check.
  if (ValidateTimeCode(e.from) == 0) ViewerOptions.automaticDigitizingFromImage = ParseTimeCode(e.from);
  if (ValidateTimeCode(e.to) == 0) ViewerOptions.automaticDigitizingToImage = ParseTimeCode(e.to);
  // Only the active mode's step is stored, so the other mode's step survives a change of mode.
  if (e.distanceMode) {
    const double step = ParseDouble(e.step), interval = ParseDouble(e.interval);
    if (std::isfinite(step)) ViewerOptions.automaticDigitizingStepDistance = step;
    if (std::isfinite(interval)) ViewerOptions.automaticDigitizingInterval = interval;
  } else {
    ViewerOptions.automaticDigitizingStepFrames = ParseInt32(e.step);
  }
  StartAutoDigitize(e, dlg.Window());
}

// The length test guards the index 8. Only the colons are checked: "00:01:30:12" passes, while
// "0:01:30:12" fails because its third character is a digit.
bool HasColons(const std::string& t) { return t.size() >= 9 && t[2] == ':' && t[5] == ':' && t[8] == ':'; }

// A distance of the entry in whole inches, truncated, held to int32.
int32_t Inches(const std::string& text, bool metres) {
  // A foot is 12 inches and a metre about 39.37, so 2.5 feet give 30 and 1 metre gives 39.
  const double v = ParseDouble(text) * (metres ? 3.28083 * 12.0 : 12.0);
  // The clamp below would pass NaN through, and converting that to an integer is undefined. The 0
  // returned is refused as a step but is a valid interval.
  if (!std::isfinite(v)) return 0;
  return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

bool StartJobTimer(int id, int ms) {
  // Without a timer procedure no timer is started, and that counts as success so that the job is
  // still accepted.
  if (!TimerProcPointer) return true;
  return StartMainWindowTimer(id, ms);
}

}  // namespace

// The numeric ids must agree with kFirstImageBox and kOverlaps: the boxes are reached by counting
// up from 1014, and each overlap button is paired there with the field beside it.
const DialogTemplate& DigitizeControl1Template() {
  static const DialogTemplate t{"DIGITIZE_CONTROL_1",
                                "Digitized Image Options",
                                214,
                                122,
                                {
                                    {Ctl::CheckBox, 1014, "Image 1", 8, 8, 52, 10},
                                    {Ctl::CheckBox, 1015, "Image 2", 8, 20, 52, 10},
                                    {Ctl::CheckBox, 1016, "Image 3", 8, 32, 52, 10},
                                    {Ctl::CheckBox, 1017, "Image 4", 66, 8, 52, 10},
                                    {Ctl::CheckBox, 1018, "Image 5", 66, 20, 52, 10},
                                    {Ctl::CheckBox, 1019, "Image 6", 66, 32, 52, 10},
                                    {Ctl::Button, 1276, "Overlap 1-2 Top", 8, 50, 74, 14},
                                    {Ctl::Edit, 1277, "", 88, 51, 50, 12},
                                    {Ctl::Button, 1278, "Overlap 2-3 Top", 8, 66, 74, 14},
                                    {Ctl::Edit, 1279, "", 88, 67, 50, 12},
                                    {Ctl::Button, 1280, "Overlap 1-2 Botm", 8, 82, 74, 14},
                                    {Ctl::Edit, 1281, "", 88, 83, 50, 12},
                                    {Ctl::Button, 1282, "Overlap 2-3 Botm", 8, 98, 74, 14},
                                    {Ctl::Edit, 1283, "", 88, 99, 50, 12},
                                    {Ctl::DefaultButton, kIdOk, "OK", 156, 8, 50, 14},
                                    {Ctl::Button, kIdCancel, "Cancel", 156, 26, 50, 14},
                                }};
  return t;
}

bool DigitizeControl1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    for (int k = 0; k < 6; ++k) dlg.SetCheck(kFirstImageBox + k, ImageUse(k) == 1);
    for (const OverlapField& f : kOverlaps) {
      dlg.SetEditLimit(f.edit, 11);
      dlg.SetText(f.edit, Percent(ViewerOptions.*(f.value)));
    }
    // Only OK counts the images again. After Cancel the count stays 0, so the dialog for three
    // images does not follow.
    ViewerOptions.digitizedImageWindowImagesShown = 0;
    return true;
  }
  if (msg != DlgMsg::Command || code != kNotifyClicked) return false;
  for (const OverlapField& f : kOverlaps)
    if (id == f.button) {
      // Only the field changes; the option follows at OK, after the limits are applied.
      dlg.SetText(f.edit, Percent(MeasuredImageOverlap));
      return true;
    }
  if (id == kIdOk) {
    TakeLayoutOptions(dlg);
    dlg.End(kIdOk);
    return true;
  }
  if (id == kIdCancel) {
    dlg.End(kIdCancel);
    return true;
  }
  // Clicks on the image boxes need no action, as their state is read at OK, but they are reported
  // as handled.
  return id >= kFirstImageBox && id < kFirstImageBox + 6;
}

const DialogTemplate& DigitizeControl2Template() {
  // The layout button has no text here because Init fills it in from the stored option.
  static const DialogTemplate t{"DIGITIZE_CONTROL_2",
                                "Digitized Image Layout",
                                156,
                                48,
                                {
                                    {Ctl::Static, -1, "Options for three Images:", 8, 8, 100, 9},
                                    {Ctl::Button, kThreeImagesButton, "", 8, 24, 84, 14},
                                    {Ctl::DefaultButton, kIdOk, "OK", 100, 24, 48, 14},
                                }};
  return t;
}

bool DigitizeControl2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    dlg.SetText(kThreeImagesButton, kThreeImageLayouts[ThreeImageLayout()]);
    return true;
  }
  if (msg != DlgMsg::Command || code != kNotifyClicked) return false;
  if (id == kThreeImagesButton) {
    // The reference makes each click change the option at once, in the cycle 0, 1, 2, 0.
    int32_t& v = ThreeImageLayout();
    v = (v + 1) % 3;
    dlg.SetText(kThreeImagesButton, kThreeImageLayouts[v]);
    return true;
  }
  // No Cancel: Escape closes it as OK does.
  if (id == kIdOk || id == kIdCancel) {
    dlg.End(kIdOk);
    return true;
  }
  return false;
}

const DialogTemplate& DigitizeAutoTemplate() {
  // Static, so the returned reference stays valid after the call. The empty texts are filled in by
  // InitAuto.
  static const DialogTemplate t{"ID_DIGITIZE_AUTO",
                                "Digitize Automatic",
                                196,
                                96,
                                {
                                    {Ctl::Static, -1, "From Frame", 8, 10, 44, 9},
                                    {Ctl::Edit, kAutoFrom, "", 56, 8, 60, 12},
                                    {Ctl::Static, -1, "To Frame", 8, 26, 44, 9},
                                    {Ctl::Edit, kAutoTo, "", 56, 24, 60, 12},
                                    {Ctl::Static, -1, "Step", 8, 42, 44, 9},
                                    {Ctl::Edit, kAutoStep, "", 56, 40, 60, 12},
                                    {Ctl::Static, -1, "Interval", 8, 58, 44, 9},
                                    {Ctl::Edit, kAutoInterval, "", 56, 56, 60, 12},
                                    {Ctl::Static, -1, "Stop after", 8, 76, 44, 9},
                                    {Ctl::Edit, kAutoStopCount, "", 56, 74, 36, 12},
                                    {Ctl::Static, -1, "count", 96, 76, 24, 9},
                                    {Ctl::Button, kAutoMode, "", 126, 8, 62, 14},
                                    {Ctl::Button, kAutoUnit, "", 126, 24, 62, 14},
                                    {Ctl::Button, kAutoRange, "", 126, 40, 62, 14},
                                    {Ctl::DefaultButton, kIdOk, "OK", 126, 58, 62, 14},
                                    {Ctl::Button, kIdCancel, "Cancel", 126, 74, 62, 14},
                                }};
  return t;
}

bool DigitizeAutoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  if (msg == DlgMsg::Init) {
    InitAuto(dlg);
    return true;
  }
  if (msg != DlgMsg::Command || code != kNotifyClicked) return false;
  switch (id) {
    case kAutoMode:
      // Mode, unit and range are stored as their buttons are pressed, so Cancel does not take them
      // back; the edit fields are stored only at OK.
      ViewerOptions.automaticDigitizingStepMode = DistanceMode() ? 0 : 1;
      ShowAutoMode(dlg);
      return true;
    case kAutoUnit:
      // The unit button is blank in frame mode; a click is swallowed without changing the stored
      // unit.
      if (!DistanceMode()) return true;
      ViewerOptions.automaticDigitizingDistanceUnit = ViewerOptions.automaticDigitizingDistanceUnit == 0 ? 1 : 0;
      ShowAutoMode(dlg);
      return true;
    case kAutoRange: {
      int32_t& range = ViewerOptions.automaticDigitizingRange;
      // Clamped before the step so that a stray stored value still gives a valid index: 7 becomes
      // 2, then 0. The image fields follow the new range when the dialog is next opened.
      range = (std::clamp(range, 0, 2) + 1) % 3;
      dlg.SetText(kAutoRange, kRanges[range]);
      return true;
    }
    case kIdOk:
      // The fields are read while the dialog is still open.
      TakeAuto(dlg);
      dlg.End(kIdOk);
      return true;
    case kIdCancel: dlg.End(kIdCancel); return true;
    default: return false;
  }
}

int OpenDigitizeLayoutDialogs(WindowHandle owner) {
  RunModalDialog(owner, DigitizeControl1Template(), DigitizeControl1DlgProc);
  // The first dialog is modal, so the count is final here: nonzero only if OK was pressed with
  // boxes checked.
  if (ViewerOptions.digitizedImageWindowImagesShown == 3)
    RunModalDialog(owner, DigitizeControl2Template(), DigitizeControl2DlgProc);
  return 0;
}

int OpenDigitizeAutoDialog(WindowHandle owner) {
  ShowMessage(owner, "Make sure VTRS are in PAUSE mode.", "WARNING");
  RunModalDialog(owner, DigitizeAutoTemplate(), DigitizeAutoDlgProc);
  return 0;
}

// Checks an entry, builds the job in a local and publishes it before starting the timers. Returns
// 0 when started, 1 when the entry is refused, the image lookup fails or a timer can't be started.
int StartAutoDigitize(const AutoDigitizeEntry& e, WindowHandle owner) {
  // 1. Both time codes with their colons, and a frame step of one or more.
  if (!HasColons(e.from) || !HasColons(e.to) || (e.distanceMode == 0 && ParseInt32(e.step) < 1)) {
    SetVideoOverlayShown();
    ShowMessage(owner, "Invalid data. Try again.", "Input Error");
    return 1;
  }
  // 2.
  AutoDigitizeJob job;
  job.from = ParseTimeCode(e.from);
  job.to = ParseTimeCode(e.to);
  // The ends may be typed in either order; from here on from is not above to, and the job begins
  // at the lower one.
  if (job.to < job.from) std::swap(job.from, job.to);
  job.next = job.from;
  if (e.distanceMode != 0) {
    // 3. Distances in whole inches.
    job.stepInches = Inches(e.step, e.metres != 0);
    // Tested after truncation: 0.05 feet is 0.6 inches, becomes 0 and is refused, while 0.1 feet
    // becomes 1 inch and passes.
    if (job.stepInches < 1) {
      ShowMessage(owner, Format("Invalid distance data %s. Try again.", e.step.c_str()), "Input Error");
      return 1;
    }
    // The interval is turned into an image by an offset from the first one. The lookup reports
    // through the shared SetLookupResults, so its result is copied straight away.
    if (FindImageAtOffset(job.from, Inches(e.interval, e.metres != 0)) != 0) return 1;
    job.intervalImage = SetLookupResults.OffsetImageResult;
  } else {
    // 4.
    job.stepFrames = ParseInt32(e.step);
  }
  // Published before the timers start, so that a tick finds the new job.
  AutoDigitizeState = job;
  // 5. Nothing is digitized: the timer procedure stops both at their first tick.
  if (!StartJobTimer(6, 250) || !StartJobTimer(7, 60000)) return 1;
  return 0;
}

}  // namespace kv
