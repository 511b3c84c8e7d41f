// The two option dialogs of the crack detection run: what a run covers, its
// minimum crack length, start image and crack zone; and whether the crack
// pixels are drawn over the line scan.
#include "crack/run.h"

#include "crack/services.h"
#include "crack/settings.h"
#include "imaging/services.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/filters.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "viewer/services.h"
#include "viewer/settings.h"

namespace kv {

// 1 from the dialog's Init until EndOptions. Both change it before they redraw the line scan, so
// that the drawing follows the new value.
int32_t AutoCrackOptionsOpen = 0;

namespace {

void RedrawLinescan() {
  // With the line-scan window closed there is nothing to redraw, and the call does nothing.
  if (ImageWindowOpenFlags.lineScan == 1) RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
}

// The boxes follow the settings and not the other way round: no command handler reads them, and a
// click on a mode radio sets them back to the stored flags.
void ShowFlags(Dialog& dlg) {
  dlg.SetCheck(kAutoCrackWhiteMarks, AutoCrackSettings.whiteMarks == 1);
  dlg.SetCheck(kAutoCrackCracks, AutoCrackSettings.cracks == 1);
}

// Every way out: no zone pick left armed, the outline gone with the flag.
void EndOptions(Dialog& dlg, bool cancelled) {
  CrackZoneMarking.state = 0;
  AutoCrackDialogCancelled = cancelled ? 1 : 0;
  // Has to be cleared before RedrawLinescan below, or the picture would be drawn as if the dialog
  // were still open.
  AutoCrackOptionsOpen = 0;
  // The results match the button ids, 1 for OK and 2 for Cancel. AutoCrackStartCommand does not
  // look at them but at AutoCrackDialogCancelled.
  dlg.End(cancelled ? 2 : 1);
  RedrawLinescan();
}

// Checks the length first, then the start image. A refused entry shows its message and closes the
// dialog as Cancel does, so no run starts and the user has to open the dialog again.
void TakeOptions(Dialog& dlg) {
  const int32_t length = ParseInt32(dlg.GetText(kAutoCrackMinLength, 10));
  // 0 and 99 are both accepted, 100 is refused.
  if (length < 0 || length > 99) {
    ShowMessage(dlg.Window(), Format("ERROR. Invalid minimum crack length %d inches", int(length)));
    EndOptions(dlg, true);
    return;
  }
  // Stored before the start image is checked, so a valid length is kept even when the start image
  // is then refused.
  AutoCrackSettings.minimumCrackLength = length;
  const std::string start = dlg.GetText(kAutoCrackStartImage, 15);
  // 0 means that the text is a valid time code; only then is it parsed into the start image.
  if (ValidateFilterTimeCode(start) != 0) {
    ShowMessage(dlg.Window(), Format("ERROR. Invalid Start Image %s", start.c_str()));
    EndOptions(dlg, true);
    return;
  }
  AutoCrackStartImage = ParseTimeCode(start);
  EndOptions(dlg, false);
}

}  // namespace

const DialogTemplate& AutocrackOptionsTemplate() {
  // Built at the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const DialogTemplate t{"ID_DISTRESS_AUTOCRACK_OPTIONS",
                                "Crack Detection",
                                200,
                                150,
                                {
                                    {Ctl::GroupBox, -1, "Detect In", 6, 4, 188, 36},
                                    {Ctl::Radio, kAutoCrackImageMode, "Current Image", 14, 14, 170, 10, true},
                                    {Ctl::Radio, kAutoCrackRecordsMode, "Marked Records", 14, 26, 170, 10},
                                    {Ctl::Static, -1, "Image on Show:", 8, 46, 80, 10},
                                    {Ctl::Edit, kAutoCrackShownImage, "", 98, 44, 70, 12, false, false, true},
                                    {Ctl::Static, -1, "Start Image:", 8, 62, 80, 10},
                                    {Ctl::Edit, kAutoCrackStartImage, "", 98, 60, 70, 12},
                                    {Ctl::Static, -1, "Min. Crack Length (in):", 8, 78, 88, 10},
                                    {Ctl::Edit, kAutoCrackMinLength, "", 98, 76, 30, 12},
                                    {Ctl::CheckBox, kAutoCrackWhiteMarks, "White Marks", 8, 94, 80, 10},
                                    {Ctl::CheckBox, kAutoCrackCracks, "Cracks", 100, 94, 80, 10},
                                    {Ctl::Button, kAutoCrackPickZone, "Pick Crack Zone on Line Scan", 8, 110, 184, 14},
                                    {Ctl::DefaultButton, 1, "OK", 44, 130, 50, 14},
                                    {Ctl::Button, 2, "Cancel", 106, 130, 50, 14},
                                }};
  return t;
}

bool DistressAutocrackOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // Cleared at each opening, so that a Cancel from an earlier time does not hold back this
      // run.
      AutoCrackDialogCancelled = 0;
      AutoCrackOptionsOpen = 1;
      // Both detections are switched on at each opening, whatever was stored, so StartAutoCrack
      // does not turn back for want of one after an OK.
      AutoCrackSettings.whiteMarks = 1;
      AutoCrackSettings.cracks = 1;
      dlg.CheckRadio(kAutoCrackImageMode, kAutoCrackRecordsMode,
                     AutoCrackSettings.rangeMode > 0 ? kAutoCrackRecordsMode : kAutoCrackImageMode);
      const std::string shown = TimeCodeOf(LinescanImageRange[0]);
      dlg.SetText(kAutoCrackShownImage, shown);
      // The start image is preset to the picture on show. Left unchanged, it makes a run over
      // records begin its first record there and not at that record's StartImage.
      dlg.SetText(kAutoCrackStartImage, shown);
      dlg.SetEditLimit(kAutoCrackStartImage, 15);
      dlg.SetText(kAutoCrackMinLength, Format("%ld", long(AutoCrackSettings.minimumCrackLength)));
      dlg.SetEditLimit(kAutoCrackMinLength, 10);
      ShowFlags(dlg);
      RedrawLinescan();
      return true;
    }
    case DlgMsg::Command:
      switch (id) {
        case kAutoCrackImageMode:
        case kAutoCrackRecordsMode:
          // Takes effect at the click; Cancel does not bring the former mode back.
          AutoCrackSettings.rangeMode = id == kAutoCrackRecordsMode ? 1 : 0;
          dlg.CheckRadio(kAutoCrackImageMode, kAutoCrackRecordsMode, id);
          ShowFlags(dlg);
          return true;
        // The dialog stays open while the zone is picked. Leaving it by any button sets the state
        // back to 0.
        case kAutoCrackPickZone: CrackZoneMarking.state = 1; return true;
        case 1: TakeOptions(dlg); return true;
        case 2: EndOptions(dlg, true); return true;
        default: return false;
      }
    default: return false;
  }
}

// The two radio ids must stay next to each other, as CheckRadio is given them as the first and
// last of a range.
const DialogTemplate& AutocrackDisplayOptionsTemplate() {
  static const DialogTemplate t{"ID_DISTRESS_AUTOCRACK_DISPLAY_OPTIONS",
                                "Crack Display Options",
                                150,
                                66,
                                {
                                    {Ctl::GroupBox, -1, "Crack Pixels on the Line Scan", 6, 4, 138, 36},
                                    {Ctl::Radio, kAutoCrackDisplayOn, "Show", 14, 14, 120, 10, true},
                                    {Ctl::Radio, kAutoCrackDisplayOff, "Hide", 14, 26, 120, 10},
                                    {Ctl::DefaultButton, 1, "OK", 20, 46, 50, 14},
                                    {Ctl::Button, 2, "Cancel", 80, 46, 50, 14},
                                }};
  return t;
}

bool DistressAutocrackDisplayOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  // A reference to the live option, so a click on a radio changes it at once and Cancel does not
  // undo it.
  int32_t& show = CrackOptions.autocrackDisplayOption;
  switch (msg) {
    case DlgMsg::Init:
      // Any value above 0 counts as shown, though the radios themselves store only 1 or 0.
      dlg.CheckRadio(kAutoCrackDisplayOn, kAutoCrackDisplayOff, show > 0 ? kAutoCrackDisplayOn : kAutoCrackDisplayOff);
      return true;
    case DlgMsg::Command:
      switch (id) {
        case kAutoCrackDisplayOn:
        case kAutoCrackDisplayOff:
          show = id == kAutoCrackDisplayOn ? 1 : 0;
          dlg.CheckRadio(kAutoCrackDisplayOn, kAutoCrackDisplayOff, id);
          return true;
        case 1:
          // The overlay reports its file errors again.
          CrackOptions.autocrackDisplayValue = 0;
          dlg.End(1);
          return true;
        // Closes without resetting autocrackDisplayValue, which only OK does.
        case 2: dlg.End(2); return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace kv
