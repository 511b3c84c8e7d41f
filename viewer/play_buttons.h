// Continuous play of the synchronised image windows from the control panel:
// the round play buttons ">>" and "<<", which step once when pressed and keep
// a main-window timer running while they are held, and the play keys of the
// panel's key control (Space starts and stops, "+" and "-" change the
// speed). Every step they cause is a step request to the panel. Also the
// panel's option dialogs: the layout of the digitized images and the
// automatic digitizing.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

// The play timers of the main window: 4 plays forward, 5 back; the play
// buttons always step every 100 ms, the play keys every 25 to 1000 ms.
inline constexpr int kForwardPlayTimer = 4;
inline constexpr int kBackPlayTimer = 5;
inline constexpr int kPlayButtonIntervalMs = 100;
inline constexpr int kPlayIntervalMinMs = 25;
inline constexpr int kPlayIntervalMaxMs = 1000;
inline constexpr int kPlayIntervalStepMs = 25;
// The panel's hidden key control, which takes the play keys.
inline constexpr int kPanelKeyControl = 1;

// A press of the play button of request 1029 (">>") or 1032 ("<<") with the
// left or middle mouse button, or Space released on it; ctrl: the Ctrl key
// was down (every step then draws the calibration lines). 0.
int PlayButtonPress(int request, bool ctrl);
// A press with the right button: play goes on after its release. 0.
int PlayButtonLatchedPress(int request);
// The left or middle button released on the button. 0.
int PlayButtonRelease(int request);
// Whether the button of the request plays forward: ">>" does and "<<" not,
// except that with decreasingSwitch set a record of direction D plays each
// the other way.
bool PlayButtonPlaysForward(int request, int32_t decreasingSwitch);

// A key pressed in the panel's key control (its virtual-key code): the play
// keys, and the other keys go on to the distress hot keys. False when a
// Cancel in the "Too many clocks or timers!" box ended the key, which then
// goes no further (not to the hot keys, not to the control itself).
bool DigitizePanelKeyProc(int key);
// 1 after Ctrl in the key control: the next hot key is given with Ctrl.
extern int32_t PanelKeyCtrlFlag;
// Where the other keys go: the distress hot keys, then the distress
// overlay drawn again at the image on show (tests put recorders here).
struct PanelKeyCallTable {
  int (*hotKey)(int key, int ctrl);
  int (*drawOverlay)(int32_t firstImage, int32_t lastImage, int32_t set);
};
extern PanelKeyCallTable PanelKeyCalls;
PanelKeyCallTable DefaultPanelKeyCalls();

// The round buttons in place of the panel's plain 1029 and 1032, and the
// play keys on its key control (the panel calls it when it opens).
void InstallPlayControls(Dialog& panel);

// The display set of an agency profile with "DisplayImagesSet" (none in this
// build; tests replace the test): the drive and set that ">>" then shows.
extern bool (*DisplayImagesSetProfile)();
extern int32_t DisplaySetChosen;
extern int32_t DisplaySetCancelled;
const DialogTemplate& DisplayImagesSetTemplate();  // DISPLAY_IMAGES_SET
bool DisplayImagesSetDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// The option dialogs of the panel, opened by its hidden buttons.
const DialogTemplate& DigitizeControl1Template();  // DIGITIZE_CONTROL_1
bool DigitizeControl1DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& DigitizeControl2Template();  // DIGITIZE_CONTROL_2
bool DigitizeControl2DlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
const DialogTemplate& DigitizeAutoTemplate();  // ID_DIGITIZE_AUTO
bool DigitizeAutoDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The "Layout" button: DIGITIZE_CONTROL_1, then DIGITIZE_CONTROL_2 when
// exactly three images were chosen. 0.
int OpenDigitizeLayoutDialogs(WindowHandle owner);
// The "Digitize" button in video-recorder mode: the warning, then
// ID_DIGITIZE_AUTO. 0.
int OpenDigitizeAutoDialog(WindowHandle owner);
// The overlap that the Overlap buttons copy into their field; nothing
// measures it, so it stays 0.
extern double MeasuredImageOverlap;

// The automatic digitizing as ID_DIGITIZE_AUTO leaves it.
struct AutoDigitizeEntry {
  std::string from, to;       // time codes
  std::string step;           // frames, or a distance in the unit
  std::string interval;       // a distance in the unit
  int32_t distanceMode = 0;   // 0 frames, 1 distance
  int32_t metres = 0;         // distance unit: 0 feet, 1 metres
};
struct AutoDigitizeJob {
  int32_t from = 0, to = 0;
  int32_t stepFrames = 0;
  int32_t stepInches = 0;
  int32_t intervalImage = 0;  // the image an interval past From (distance mode)
  int32_t next = 0;           // the image the job starts at
};
extern AutoDigitizeJob AutoDigitizeState;
// Checks the entry and starts the job's timers 6 and 7: 0 started, 1 refused
// (with its message box owned by owner).
int StartAutoDigitize(const AutoDigitizeEntry& entry, WindowHandle owner);

}  // namespace kv
