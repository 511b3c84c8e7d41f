// The distress input window: its rules, its template and its procedure.
#include "distress/input_window.h"

#include "distress/lane_zone.h"
#include "distress/picture_buttons.h"
#include "distress/recorder.h"
#include "distress/settings.h"
#include "distress/type_editor.h"
#include "imaging/services.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "roaddb/config_dialogs.h"
#include "roaddb/database_sets.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/record_rules.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/agency.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "tables/services.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kv {

// Set to 1 by CreateDistressInputWindow once the window stands, and back to 0 wherever the window
// goes. RefreshDistressInputPosition asks for both this flag and the pointer, so a position
// refresh that arrives during Init does nothing.
int32_t DistressInputOpen = 0;
int32_t DistanceTargetReached = 0;
Dialog* DistressInputWindow = nullptr;
int32_t PavementRecheck = 0;
double LaneWidthFeet = 0.0;
int32_t EditArmed = 0;
int32_t SampleOn = 0;
int32_t SampleLength = 0;
// A second name for DistanceTargetReached, not a copy: writing either one changes both.
int32_t& StopReached = DistanceTargetReached;
// With StopReached this makes three states of the stop. Both 0 means armed, StopReached 1 means
// the distance was passed and the button reads "Reached", StopDisarmed 1 means the user
// acknowledged it. Switching the sample on or off arms the stop again.
int32_t StopDisarmed = 0;
int32_t SummaryOn = 1;
std::string DistressLocationText = "CEN";

// The width strip's picture (width_strip.cpp).
void AttachWidthStrip(Dialog& dlg);
void RepaintWidthStrip(Dialog& dlg);

namespace {

// Used both ways: feet times this give metres for display, and metres divided by it give feet when
// the stop field is read. One constant for both directions keeps a stop distance stable when it is
// shown and read back.
constexpr double kMetresPerFoot = 0.304801;
constexpr int32_t kInputWindowNoDistance = 9999999;
constexpr int kKeyCatcher = 1;  // the control panel's key control
constexpr std::array<const char*, 5> kZoneTexts = {"LE", "LWP", "CEN", "RWP", "RE"};
// The record that held the image at the last position refresh (-1 none).
int32_t LastRecordOnShow = -1;

// The range test comes first because it guards the index into the names.
bool Named(int type) { return IsDistressType(type) && !DistressTypeNames[size_t(type)].empty(); }
// Checks the pavement class but not the type, so callers test the type with Named or
// IsDistressType first. A class out of range allows nothing.
bool AllowedOn(int type, int pavementClass) {
  return pavementClass >= 0 && pavementClass < kPavementClasses &&
         DistressTypeRules.PavementAllowed[size_t(type)][size_t(pavementClass)] == 1;
}

// Does nothing while the window is closed or when the control is not in it, so state can be
// changed at any time without asking first. It changes the control alone; DistressInputFields has
// to be kept in step by the caller.
void Set(int id, const std::string& text) {
  if (DistressInputWindow && DistressInputWindow->HasControl(id)) DistressInputWindow->SetText(id, text);
}

std::string LaneText(double feet, int metric) {
  return metric ? Format("%.1lfmt", feet * kMetresPerFoot) : Format("%.0lfft", feet);
}
// Takes inches, unlike LaneText, which takes feet: 30 inches give "2.5ft", or "0.8mt" in metres.
std::string WidthText(int32_t inches, int metric) {
  return metric ? Format("%.1lfmt", inches / 12.0 * kMetresPerFoot) : Format("%.1lfft", inches / 12.0);
}

// The keyboard goes back to the control panel so that hot keys work.
void FocusKeyCatcher() {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kKeyCatcher)) DigitizePanelHandle->FocusControl(kKeyCatcher);
}

void RedrawOverlay() { DrawDistressOverlay(CurrentImage, CurrentImage, DistressCurrentSet); }

// The lane width of the section on show, and its pavement class.
double SectionLaneWidth(int32_t r) { return r >= 0 ? double(RoadSectionTable[size_t(r)].LW) : 0.0; }
// Class 0 stands in when there are no records. Callers add 1 for PavementCode, which then becomes
// 1.
int32_t SectionPavementClass(int32_t r) { return r >= 0 ? PavementClassOf(r) : 0; }

// Reads the global PavementClass, so that has to be set before the call. All the buttons are
// written again, since a change of class can blank some names and bring back others.
void ShowTypeCaptions(bool afterRecheck) {
  for (int t = 0; t < kDistressTypes; ++t)
    Set(kInputTypeButton + t, TypeButtonCaption(t, PavementClass, afterRecheck));
}

// Writes the captions to DistressInputFields as well as to the buttons, so that a later
// ShowDistressInputFields puts up the same texts.
void ShowSealCaptions() {
  DistressInputFields.sealButton = CurrentSeal ? "Yes" : "No";
  DistressInputFields.defaultSealButton = DefaultSeal ? "D:Y" : "D:N";
  Set(kInputSealButton, DistressInputFields.sealButton);
  Set(kInputDefaultSealButton, DistressInputFields.defaultSealButton);
}

void ShowSampleFields() {
  Set(kInputSampleStartField, TimeCodeOf(SampleStartImage));
  Set(kInputSampleLengthField, SampleLengthText(SampleLength, MetricUnits));
}

void ShowLaneWidth() {
  DistressInputFields.laneWidth = LaneText(LaneWidthFeet, MetricUnits);
  Set(kInputLaneField, DistressInputFields.laneWidth);
}

// What the user typed into the fields that the recorder reads.
void TakeTypedFields(Dialog& dlg) {
  DistressInputFields.severity = dlg.GetText(kInputSeverityField, 20);
  DistressInputFields.laneWidth = dlg.GetText(kInputLaneField, 20);
  DistressInputFields.width = dlg.GetText(kInputWidthField, 20);
  DistressInputFields.length = dlg.GetText(kInputLengthField, 20);
}

// The refresh before a type button: pavement code and lane width of the
// section on show, and the type buttons again after a pavement recheck.
void RefreshBeforeTypeStep() {
  // SectionOnShow may return a fallback record that does not hold the image. The lane width and
  // PavementCode accept that record, but the type buttons are relabelled only for one that really
  // holds the image.
  bool holds = false;
  const int32_t r = SectionOnShow(&holds);
  PavementCode = SectionPavementClass(r) + 1;
  const double lane = SectionLaneWidth(r);
  // Only a changed section width overwrites the field, so a lane width typed by hand survives as
  // long as the section's own width stays the same. LaneWidthFeet is stored before the field is
  // written, so a nested call from an edit notification would find no difference and stop there.
  if (lane != LaneWidthFeet) {
    LaneWidthFeet = lane;
    ShowLaneWidth();
  }
  if (PavementRecheck == 1 && holds) {
    // PavementClass must change before the captions are made, because both the captions and the
    // check in TypeButton go by it.
    PavementClass = SectionPavementClass(r);
    ShowTypeCaptions(true);
  }
  PavementRecheck = 0;
}

// A type button or the window's end closes the picture popup.
void ClosePicturePopup() {
  CloseButtonImagePopup();
  ButtonImagePopupShown = 0;
  ButtonImagePopupPath.clear();
}

void TypeButton(int type) {
  CurrentDistressSlot = type;
  ClosePicturePopup();
  ButtonPictureReset = 1;
  // The edit request is used up by one press: the flag is cleared first, and the next type button
  // starts a feature again. This comes before the checks, so a type that the pavement class does
  // not allow can be edited too.
  if (EditArmed == 1) {
    // The type's editor, also for an unnamed type.
    EditArmed = 0;
    ShowDistressTypeEditor(type);
    return;
  }
  bool holds = false;
  // Only the flag matters here: the check needs to know whether a record holds the image, not
  // which record is shown.
  SectionOnShow(&holds);
  // A blank button and a full set of slots end silently, while a missing image or section beeps
  // and tells the user why.
  switch (CheckTypeButton(type, PavementClass, CurrentImage, holds)) {
    case TypeButtonCheck::NoType:
    case TypeButtonCheck::NoFreeSlot: return;
    case TypeButtonCheck::InvalidImage:
      Beep();
      ShowMessage(MainWindowHandle,
                  Format("ERROR. Invalid Starting Image Number %s. Try Again", TimeCodeOf(CurrentImage).c_str()));
      return;
    case TypeButtonCheck::NoSection:
      Beep();
      ShowMessage(MainWindowHandle, "NO VALID ROAD SECTION IN DATABASE");
      return;
    case TypeButtonCheck::Start: break;
  }
  // Cannot be -1 here, because CheckTypeButton returns Start only when a slot is free.
  const int s = FirstFreeDistressSlot();
  ActiveDistressSlot& slot = ActiveDistressSlots[size_t(s)];
  // Setting the type is what marks the slot as open. It happens before OpenDistressSlotCount is
  // called below, so that count includes this feature.
  slot.SlotType = type;
  slot.OpenKey = slot.CloseKey = slot.EndRequested = slot.Placed = 0;
  slot.StartedByButton = 1;
  const DistressRecorderInputs in = CurrentRecorderInputs();
  slot.OpenLatitude = float(in.latitude);
  slot.OpenLongitude = float(in.longitude);
  // The camera view keeps these values. The skip view replaces both further down with its own
  // line-scan image and skip position.
  slot.OpenImage = slot.OpenSkipImage = CurrentImage;
  if (in.view != DistressView::Camera) {
    // n is at least 1, as the new slot is already counted. It stacks the markers of open features
    // upwards from the bottom edge of the picture.
    const int n = OpenDistressSlotCount();
    const QImage* picture = PictureWindowImage(PictureWindow::LineScan);
    const double w = picture ? picture->width() : 0.0, h = picture ? picture->height() : 0.0;
    if (w > 0 && h > 0) {
      // Marker edges are fractions of the picture, not pixels. In a picture 1000 wide and 900 high
      // the marker runs from 0.1 to 0.2 across. The first open feature has its bottom at 1 -
      // 18/900 = 0.98 and its top at 0.96; the second lies at 0.96 and 0.94. The right edge is
      // capped at 1 for pictures narrower than 200 pixels.
      slot.MarkerLeft = float(100.0 / w);
      slot.MarkerRight = float(std::min(1.0, 200.0 / w));
      slot.MarkerBottom = float(1.0 - n * 18.0 / h);
      slot.MarkerTop = float(std::max(0.0, slot.MarkerBottom - 18.0 / h));
    }
    if (in.view == DistressView::Skip) {
      slot.OpenImage = in.linescanImage;
      slot.OpenSkipImage = in.skipPositionImage;
    }
    // Keeps the place where the marker began, apart from MarkerLeft and MarkerBottom, which hold
    // the current one.
    slot.MarkerStartLeft = slot.MarkerLeft;
    slot.MarkerStartBottom = slot.MarkerBottom;
  }
  DistressInputFields.slotCaptions[size_t(s)] = DistressTypeNames[size_t(type)];
  Set(kInputSlotButton + s, DistressInputFields.slotCaptions[size_t(s)]);
  // The field counts severities from 1 and the slot from 0, so "3" is stored as 2. The text is
  // read rather than CurrentSeverity, so a severity typed into the field counts as well as one
  // chosen by button.
  slot.OpenSeverity = ParseInt32(DistressInputFields.severity) - 1;
  slot.OpenSeal = CurrentSeal;
  FeatureBox = {0.0, 0.0, 0.0, 0.0};
  // Types with this rule have no separate end: the feature is opened and recorded in the same
  // press. Other types stay open until their slot button is pressed, and only the legend is drawn
  // for now.
  if (DistressTypeRules.EndAtOnce[size_t(type)] == 1) {
    slot.EndRequested = 1;
    // RecordDistressFeature gets no slot as an argument, so the slot is named here first. Until
    // this line CurrentDistressSlot holds the type index set at the top of the function. The slot
    // buttons in Command prepare the call in the same way.
    CurrentDistressSlot = s;
    RecordDistressFeature(0);
    RedrawOverlay();
  } else {
    DrawActiveDistressLegend();
  }
}

void SampleButton() {
  // Only switching the sample off is refused while features are open; switching it on is not.
  if (SampleOn == 1 && OpenDistressSlotCount() > 0) {
    Beep();
    ShowMessage(MainWindowHandle, "End All Distress Features First");
    return;
  }
  if (SampleOn == 0) {
    Set(kInputSampleButton, "Sample ON");
    SampleOn = 1;
    StopReached = StopDisarmed = 0;
    // The sample starts at the start image that SnapToRecordStartImage gives for the image on
    // show, which can differ from that image. The length shows 0 until the next position refresh
    // measures it from there.
    SampleStartImage = SnapToRecordStartImage(CurrentImage);
    SampleSet = SampleTableOfCurrentSet();
    SampleLength = 0;
  } else {
    SampleOn = 0;
    // Clears an unacknowledged "Reached" together with the sample, and the button gets its armed
    // caption back for the next one.
    StopReached = StopDisarmed = 0;
    Set(kInputStopButton, StopButtonCaption(MetricUnits));
    Set(kInputSampleButton, "Sample OFF");
    EndSampleAtCurrentImage();
  }
  ShowSampleFields();
}

// The closing steps: false when the window stays open.
bool CloseWindow(Dialog& dlg) {
  // Changed lane marks are saved first, even if one of the checks below then keeps the window
  // open.
  if (LaneMarksChanged == 1) SaveLaneMarks(CurrentSet);
  if (OpenDistressSlotCount() > 0) {
    Beep();
    ShowMessage(MainWindowHandle, "End All Distress Features Started First");
    return false;
  }
  // The stop distance and the position are read while the controls still exist, and before the
  // question about saving, so they are already current if the setup is saved below.
  StopAtDistance = StopFieldInches(dlg.GetText(kInputStopField, 20), MetricUnits);
  const Rect r = dlg.WindowRect();
  DistressOptions.distressInputDialogPos = {r.left, r.top};
  if (DistressConfigChanged == 1) {
    const int32_t answer = AskYesNo(MainWindowHandle, "Distress Setup Not Saved.", "SAVE CHANGES?");
    // An answer of -1 keeps the window open, 0 leads to the save dialog, and any other answer
    // closes the window with the changes unsaved.
    if (answer == -1) return false;
    if (answer == 0) SaveDistressConfigDialog(MainWindowHandle);
    if (answer == 0 && DistressConfigChanged == 1) return false;  // not saved: the window stays
  }
  // The pointer is cleared before the dialog is destroyed, so Set and the refresh functions find
  // no window from here on, and the Destroy message has nothing left to do.
  DistressInputWindow = nullptr;
  DistressInputOpen = 0;
  KillTimer(MainWindowHandle, kInputWindowTimer);
  ClosePicturePopup();
  DestroyDialog(&dlg);
  return true;
}

void Command(Dialog& dlg, int id, int code) {
  // Edit fields are sorted out before the button ranges, because every button that is handled ends
  // by moving the focus away, which would interrupt typing.
  const bool isEdit = id == kInputSeverityField || id == kInputLaneField || id == kInputWidthField ||
                      id == kInputLocationField || id == kInputLengthField || id == kInputSampleStartField ||
                      id == kInputSampleLengthField || id == kInputStopField || id == kInputKeyNumberField ||
                      id == kInputKeyCharField;
  if (isEdit) {
    if (code == kNotifyEditChange) {
      // Typing needs the focus: the typed width counts from here.
      WidthTyped = 1;
      TakeTypedFields(dlg);
      RefreshBeforeTypeStep();
    }
    return;  // the focus stays in the field being typed into
  }
  // The typed texts are taken over before any button acts, so the button works with what the
  // fields show. The refresh that follows for type and picture buttons may then replace the lane
  // width with that of the section on show.
  TakeTypedFields(dlg);
  if (id >= kInputTypeButton && id < kInputTypeButton + kDistressTypes) {
    RefreshBeforeTypeStep();
    TypeButton(id - kInputTypeButton);
  } else if (id >= kPictureButton && id < kPictureButton + kDistressTypes) {
    RefreshBeforeTypeStep();
    ShowDistressButtonImage(id - kPictureButton);
  } else if (id >= kInputSlotButton && id < kInputSlotButton + kDistressSlots) {
    const int k = id - kInputSlotButton;
    ActiveDistressSlot& slot = ActiveDistressSlots[size_t(k)];
    // A press on an empty slot changes nothing; the focus still goes back to the control panel.
    if (slot.SlotType != -1) {
      CurrentDistressSlot = k;
      slot.CloseKey = 0;
      // Marks the feature to be ended before the recorder is called, as TypeButton does for types
      // that end at once.
      slot.EndRequested = 1;
      RecordDistressFeature(0);
      RedrawOverlay();
    }
  } else if (id >= kInputZoneButton && id < kInputZoneButton + kDistressZones) {
    CurrentLaneZone = id - kInputZoneButton;
    DistressLocationText = kZoneTexts[size_t(CurrentLaneZone)];
    Set(kInputLocationField, DistressLocationText);
  } else {
    switch (id) {
      case kInputSeverityLow:
      case kInputSeverityMed:
      case kInputSeverityHigh:
      case kInputSeveritySevere:
        // The four ids are not consecutive (1360, 1361, 1365, 1366), so the severity cannot be had
        // by subtracting the first. The High button gives 2, which the field shows as "3".
        CurrentSeverity = id == kInputSeverityLow ? 0 : id == kInputSeverityMed ? 1 : id == kInputSeverityHigh ? 2 : 3;
        DistressInputFields.severity = Format("%d", CurrentSeverity + 1);
        Set(kInputSeverityField, DistressInputFields.severity);
        break;
      case kInputSealButton:
        CurrentSeal = CurrentSeal ? 0 : 1;
        ShowSealCaptions();
        break;
      case kInputEditButton: EditArmed = 1; return;  // the focus stays
      case kInputDefaultSealButton:
        DefaultSeal = DefaultSeal ? 0 : 1;
        DistressOptions.distressInputDialogOnoffOptionDialog = DefaultSeal;
        // A new default takes effect at once, also for the next feature, and replaces a seal
        // chosen with the other button.
        CurrentSeal = DefaultSeal;
        ShowSealCaptions();
        break;
      case kInputSampleButton: SampleButton(); break;
      case kInputStopButton:
        // The button only acknowledges a stop that was reached. Setting StopDisarmed keeps the
        // next position refresh from stopping playback again, as the sample is still longer than
        // the stop distance.
        if (StopReached == 1) {
          StopReached = 0;
          StopDisarmed = 1;
          Set(kInputStopButton, StopButtonCaption(MetricUnits));
        }
        break;
      case kInputSummaryButton:
        SummaryOn = SummaryOn ? 0 : 1;
        // The option stores "off", the reverse of SummaryOn: with the summary on, 0 is stored.
        // RefreshDistressInputWindow turns it round again when reading.
        DistressOptions.distressInputDialogSummaryDisplayOff1 = SummaryOn ? 0 : 1;
        Set(kInputSummaryButton, SummaryOn ? "SummaryON" : "SummaryOFF");
        DistressConfigChanged = 1;
        break;
      case kInputRepeatButton: RecordDistressFeature(1); break;
      case kInputWheelPathButton:
        WheelPathLinesOn = WheelPathLinesOn ? 0 : 1;
        if (WheelPathLinesOn == 1) {
          Set(kInputWheelPathButton, "WP=Yes");
          RedrawOverlay();
        } else {
          Set(kInputWheelPathButton, "WP=No ");
          RenderLinescanImage(CurrentLogIndexes[kLogCamera7], 0);
        }
        break;
      default: return;
    }
  }
  // The focus is moved only if this dialog is still the open window after the command.
  if (DistressInputWindow == &dlg) FocusKeyCatcher();
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

std::string TypeButtonCaption(int type, int pavementClass, bool afterRecheck) {
  if (!IsDistressType(type)) return " ";
  if (!Named(type)) return Format(afterRecheck ? "%d" : "B%d", type + 1);
  return AllowedOn(type, pavementClass) ? DistressTypeNames[size_t(type)] : std::string(" ");
}

TypeButtonCheck CheckTypeButton(int type, int pavementClass, int32_t currentImage, bool sectionFound) {
  // The order decides which reason the user gets: a blank button is NoType even when there is also
  // no image or no section. Named has to stand before AllowedOn, which does not check the type's
  // range.
  if (!Named(type) || !AllowedOn(type, pavementClass)) return TypeButtonCheck::NoType;
  if (currentImage < 1) return TypeButtonCheck::InvalidImage;
  if (!sectionFound) return TypeButtonCheck::NoSection;
  if (FirstFreeDistressSlot() < 0) return TypeButtonCheck::NoFreeSlot;
  return TypeButtonCheck::Start;
}

int FirstFreeDistressSlot() {
  // A SlotType of -1 marks a free slot. The lowest free one is taken, so a slot that was closed is
  // filled again before higher ones.
  for (int s = 0; s < kDistressSlots; ++s)
    if (ActiveDistressSlots[size_t(s)].SlotType == -1) return s;
  return -1;
}

int OpenDistressSlotCount() {
  int n = 0;
  for (const ActiveDistressSlot& slot : ActiveDistressSlots)
    if (slot.SlotType != -1) ++n;
  return n;
}

int32_t SampleLengthInches(int32_t startImage, int32_t currentImage) {
  if (DistanceBetweenImages(startImage, currentImage) != 0) return 0;
  // The lookup leaves its distance in the shared SetLookupResults, so it has to be read before
  // another lookup overwrites it.
  const int32_t inches = SetLookupResults.DistanceResult;
  return inches < kInputWindowNoDistance ? inches : 0;
}

std::string SampleLengthText(int32_t inches, int metric) {
  // 1200 inches give "100.0ft", or 100 * 0.304801 = 30.48, shown as "30.5mt".
  return metric ? Format("%.1fmt", inches / 12.0 * kMetresPerFoot) : Format("%.1fft", inches / 12.0);
}

int32_t StopFieldInches(const std::string& text, int metric) {
  const int32_t whole = ParseInt32(text);
  // "100" in feet gives 1200 inches. "30" in metres gives 30 / 0.304801 * 12 = 1181.1, cut to
  // 1181. Cutting loses less than an inch, so StopFieldText still shows 1181 as "30.0", and a
  // whole number of metres comes back unchanged when the field is filled again.
  return metric ? int32_t(whole / kMetresPerFoot * 12.0) : whole * 12;
}

std::string StopFieldText(int32_t inches, int metric) {
  return metric ? Format("%.1f", inches / 12.0 * kMetresPerFoot) : Format("%.1f", inches / 12.0);
}

const char* StopButtonCaption(int metric) { return metric ? "Stop at (mt) " : "Stop at (ft) "; }

// The length has to be greater than the stop: with a stop of 1200 inches, 1200 has not passed it
// and 1201 has.
bool StopPassed(int32_t sampleLength, int32_t stopInches) { return stopInches > 0 && sampleLength > stopInches; }

int32_t SectionOnShow(bool* holdsImage) {
  if (holdsImage) *holdsImage = false;
  if (RoadSectionCount <= 0) return -1;
  // The record whose image range holds the image on show (its end image
  // too where no record goes on from there).
  const int32_t last = RoadSectionCount - 1;
  for (int32_t r = 0; r <= last; ++r) {
    // With no set open nothing can hold the image, and the loop ends in the fallback. If several
    // records hold it, the lowest one wins.
    if (CurrentSet != 0 && RecordHoldsImage(r, CurrentImage, CurrentSet)) {
      if (holdsImage) *holdsImage = true;
      return r;
    }
  }
  // The fallback keeps TopRecord inside the table: with 5 records a TopRecord of 7 gives 4. The
  // flag stays false, so a caller that needs a true match must look at the flag and not at the
  // index.
  return std::clamp(TopRecord, int32_t(0), last);
}

// ---------------------------------------------------------------------------
// The window

namespace {

// The window is wide enough for ten type buttons across, each the width of
// the picture button under it and long enough for a type name; the picture
// buttons fill the top two thirds; the rest lies below the width strip,
// with only the lane scale right above it.
constexpr int kInputWidth = 640, kInputHeight = 344;  // dialog units
constexpr int kTypeButtonPixels = 18;                  // height of a type button

// A type button's place in client pixels: right above its picture button
// in a window of outer size W by H.
Rect TypeButtonPlace(int type, int W, int H) {
  // The type button ends one pixel above its picture: a picture at y 30 puts the button at 30 - 18
  // - 1 = 11, filling rows 11 to 28. A place that would lie above the window is moved to row 0.
  const PictureButtonPlace p = PictureButtonRect(type, W, H);
  return {p.x, std::max(0, p.y - kTypeButtonPixels - 1), p.width, kTypeButtonPixels};
}

DialogTemplate MakeTemplate(const char* name) {
  // The texts given to controls with changing captions are only starting values;
  // RefreshDistressInputWindow writes the real ones when the window opens.
  DialogTemplate t{name, "Distress Features Input", kInputWidth, kInputHeight, {}};
  auto add = [&](Ctl kind, int id, const char* text, int x, int y, int w, int h) {
    t.controls.push_back(ControlDef{kind, id, text, x, y, w, h});
  };
  // The 50 type buttons, ten across, each above its picture button's place
  // in a window without frame (the opening places them again by the
  // window's own outer size).
  const int W = DialogUnitsToPixelsX(kInputWidth), H = DialogUnitsToPixelsY(kInputHeight);
  for (int i = 0; i < kDistressTypes; ++i) {
    const Rect r = TypeButtonPlace(i, W, H);
    // Turns pixels back into dialog units with 6 by 13 pixels to 4 by 8 units. Moving the left
    // edge by 1 and taking 1 off the width leaves a gap between neighbours while the right edge
    // stays: left 60 and width 90 become 41 and 59, which ends at 100. The height of 18 pixels
    // becomes 11 units.
    add(Ctl::Button, kInputTypeButton + i, "", r.left * 4 / 6 + 1, r.top * 8 / 13, r.width * 4 / 6 - 1, 11);
  }
  // The lane scale across the window with the zone buttons between its
  // pieces, right above the width strip (client rows 441 to 459).
  int y = 258;
  struct ScalePiece {
    const char* text;
    int width;
  };
  static constexpr ScalePiece scale[] = {{"|--------", 28},           {"------|------", 40},
                                         {"------|----------", 52}, {"------|-----------", 54},
                                         {"-----|------", 38},          {"----|", 18}};
  static constexpr int zoneWidths[] = {20, 24, 24, 24, 20};
  // The pieces and buttons stretch with the window so that the scale spans
  // the strip under it.
  auto stretch = [](int units) { return units * kInputWidth / 352; };
  // Widths were laid out for 352 units and grow by 640/352, rounded down: 28 becomes 50 and 20
  // becomes 36. x moves on by the same rounded width that each control gets, so the pieces adjoin
  // without gaps or overlaps, and the row runs from 3 to 619.
  int x = 3;
  for (int i = 0; i < 6; ++i) {
    add(Ctl::Static, -1, scale[i].text, x, y + 2, stretch(scale[i].width), 9);
    x += stretch(scale[i].width);
    if (i < 5) {
      add(Ctl::Button, kInputZoneButton + i, kZoneTexts[size_t(i)], x, y, stretch(zoneWidths[i]), 12);
      x += stretch(zoneWidths[i]);
    }
  }
  y = 285;
  add(Ctl::Button, kInputSeverityLow, "1 Low", 6, y, 38, 12);
  add(Ctl::Button, kInputSeverityMed, "2 Med", 46, y, 38, 12);
  add(Ctl::Button, kInputSeverityHigh, "3 High", 86, y, 38, 12);
  add(Ctl::Button, kInputSeveritySevere, "4 Severe", 126, y, 42, 12);
  add(Ctl::Static, -1, "Sev", 172, y + 2, 16, 9);
  add(Ctl::Edit, kInputSeverityField, "1", 189, y, 18, 12);
  add(Ctl::Static, -1, "Seal", 212, y + 2, 18, 9);
  add(Ctl::Button, kInputSealButton, "No", 231, y, 26, 12);
  add(Ctl::Button, kInputDefaultSealButton, "D:N", 260, y, 28, 12);
  add(Ctl::Button, kInputEditButton, "Edit", 312, y, 34, 12);
  add(Ctl::Button, kInputStopButton, "Stop at (ft) ", 360, y, 52, 12);
  add(Ctl::Edit, kInputStopField, "", 416, y, 54, 12);
  y = 299;
  add(Ctl::Static, -1, "Lane", 6, y + 2, 20, 9);
  add(Ctl::Edit, kInputLaneField, "", 27, y, 38, 12);
  add(Ctl::Static, -1, "Width", 70, y + 2, 24, 9);
  add(Ctl::Edit, kInputWidthField, "", 95, y, 42, 12);
  add(Ctl::Static, -1, "Loc", 142, y + 2, 16, 9);
  add(Ctl::Edit, kInputLocationField, "CEN", 159, y, 26, 12);
  add(Ctl::Static, -1, "Len", 190, y + 2, 16, 9);
  add(Ctl::Edit, kInputLengthField, "", 207, y, 38, 12);
  add(Ctl::Static, -1, "Key", 258, y + 2, 16, 9);
  add(Ctl::Edit, kInputKeyNumberField, "", 276, y, 30, 12);
  add(Ctl::Edit, kInputKeyCharField, "", 310, y, 18, 12);
  // The 10 slots of open features, five across, with the sample's buttons
  // and fields beside them.
  for (int k = 0; k < kDistressSlots; ++k)
    add(Ctl::Button, kInputSlotButton + k, "", 6 + (k % 5) * 68, 313 + (k / 5) * 14, 66, 12);
  // The sample's controls share the two slot rows, 313 and 327. The fifth slot in a row ends at 6
  // + 4 * 68 + 66 = 344, so controls from 350 on stay clear of it.
  y = 313;
  add(Ctl::Button, kInputRepeatButton, "Repeat", 350, y, 40, 12);
  add(Ctl::Button, kInputWheelPathButton, "WP=No ", 392, y, 40, 12);
  add(Ctl::Button, kInputSummaryButton, "SummaryOFF", 434, y, 56, 12);
  add(Ctl::Button, kInputSampleButton, "Sample OFF", 492, y, 52, 12);
  y = 327;
  add(Ctl::Edit, kInputSampleStartField, "", 350, y, 54, 12);
  add(Ctl::Edit, kInputSampleLengthField, "", 408, y, 54, 12);
  return t;
}

}  // namespace

const DialogTemplate& DistrInputTemplate() {
  // Built at the first call and kept, so the returned reference stays valid for later windows.
  static const DialogTemplate t = MakeTemplate("ID_DISTR_INPUT");
  return t;
}

const DialogTemplate& DistrInputOldTemplate() {
  static const DialogTemplate t = MakeTemplate("ID_DISTR_INPUT_OLD");
  return t;
}

namespace {

// Draws a picture file stretched onto a button without caption: false when
// it does not decode.
bool DrawPictureOnButton(Dialog& dlg, int id, const std::string& path) {
  return DrawPictureFileInWindow(dlg.ControlWindow(id), path, "") == 1;
}

// A picture button showing its type number.
void ShowPictureButtonNumber(Dialog& dlg, int type) {
  // The empty image takes the place of an earlier picture, so that the number is what the button
  // shows.
  dlg.SetButtonPicture(kPictureButton + type, QImage());
  dlg.SetText(kPictureButton + type, Format("%d", type + 1));
}

// The 50 picture buttons at their places in the window's outer rectangle,
// each type button moved right above its picture; made once per window.
void CreatePictureButtons(Dialog& dlg) {
  // Both place functions work from the outer size, frame included, so the real window gives other
  // places than the template did.
  const Rect outer = dlg.WindowRect();
  for (int i = 0; i < kDistressTypes; ++i) {
    // The refresh runs again after configuration changes; this test keeps the picture buttons from
    // being added twice, while the type buttons are simply placed again.
    if (!dlg.HasControl(kPictureButton + i)) {
      const PictureButtonPlace p = PictureButtonRect(i, outer.width, outer.height);
      dlg.AddButton(kPictureButton + i, "", {p.x, p.y, p.width, p.height});
    }
    dlg.PlaceControl(kInputTypeButton + i, TypeButtonPlace(i, outer.width, outer.height));
  }
  LoadDistressButtonImages();
}

}  // namespace

int LoadDistressButtonImages() {
  Dialog* dlg = DistressInputWindow;
  if (!dlg) return 0;
  for (int i = 0; i < kDistressTypes; ++i) {
    // The window may have been opened without picture buttons, so absent ones are passed over and
    // the function can be called for either template.
    if (!dlg->HasControl(kPictureButton + i)) continue;
    if (Named(i) && AllowedOn(i, PavementClass)) {
      const int n = InitialButtonPicture(i);
      // Only a picture that was really drawn skips the number. An unnamed or disallowed type, no
      // picture to start with and a file that does not decode all end at the line below the block.
      if (n > 0 && DrawPictureOnButton(*dlg, kPictureButton + i, ButtonPicturePath(i, n))) continue;
    }
    ShowPictureButtonNumber(*dlg, i);
  }
  return 0;
}

int ShowDistressButtonImage(int type) {
  Dialog* dlg = DistressInputWindow;
  if (!dlg || !IsDistressType(type)) return 0;
  ButtonPicturePopup.typeName = DistressTypeNames[size_t(type)];
  const int n = ClickButtonPicture(type);
  const int id = kPictureButton + type;
  if (n > 0) {
    const std::string path = ButtonPicturePath(type, n);
    // A file that does not decode puts the number on the button, but the popup is still filled and
    // shown with its path and comments.
    if (!DrawPictureOnButton(*dlg, id, path)) ShowPictureButtonNumber(*dlg, type);
    ButtonPicturePopup.path = path;
    ButtonPicturePopup.comments = ReadButtonPictureComments(ButtonPictureCommentPath(type, n));
    // What the popup shows: the type's name, the picture, its comments in
    // their colour (black unless the text file gives one).
    const ButtonPictureComments& c = ButtonPicturePopup.comments;
    // The popup call takes no arguments, so label, path, comments and colour are all set before
    // it.
    DistressButtonLabel = ButtonPicturePopup.typeName;
    DistressButtonPicturePath = path;
    ButtonImageComment = {c.comment1, c.comment2};
    ButtonImageTextColor = {c.red, c.green, c.blue};
    ShowButtonImagePopup();
  } else {
    // No picture left: the button again, at its place, with its number.
    const Rect r = dlg->ControlRect(id);
    dlg->RemoveControl(id);
    dlg->AddButton(id, Format("%d", type + 1), r);
    ButtonPicturePopup.path.clear();
    ButtonPicturePopup.comments = {};
    ClosePicturePopup();
  }
  FocusKeyCatcher();
  return 0;
}

// The button's rectangle is in screen coordinates. Both outputs are written only when the function
// returns true.
bool DistressButtonScreenRects(int type, Rect& button, Rect& window) {
  Dialog* dlg = DistressInputWindow;
  if (!dlg || !IsDistressType(type)) return false;
  const QWidget* b = dlg->ControlWindow(kPictureButton + type);
  if (!b) return false;
  const QPoint at = b->mapToGlobal(QPoint(0, 0));
  button = {at.x(), at.y(), b->width(), b->height()};
  window = dlg->WindowRect();
  return true;
}

void RefreshDistressInputWindow() {
  Dialog* dlg = DistressInputWindow;
  if (!dlg) return;
  // 1.
  dlg->Move(DistressOptions.distressInputDialogPos.x, DistressOptions.distressInputDialogPos.y);
  // 2.
  DistressInputFields.severity = Format("%d", CurrentSeverity + 1);
  Set(kInputSeverityField, DistressInputFields.severity);
  // 3.
  bool holds = false;
  const int32_t r = SectionOnShow(&holds);
  // Remembering the record here keeps the next position refresh from asking for a recheck that
  // these steps have just done. A fallback record counts as none (-1), so reaching a record that
  // holds the image later counts as a change.
  LastRecordOnShow = holds ? r : -1;
  LaneWidthFeet = SectionLaneWidth(r);
  ShowLaneWidth();
  DistressInputFields.width = WidthText(DraggedWidth, MetricUnits);
  Set(kInputWidthField, DistressInputFields.width);
  // 4.
  CurrentLaneZone = kZoneCentre;
  DistressLocationText = "CEN";
  Set(kInputLocationField, DistressLocationText);
  DefaultSeal = DistressOptions.distressInputDialogOnoffOptionDialog ? 1 : 0;
  CurrentSeal = DefaultSeal;
  ShowSealCaptions();
  // 5., 6.
  PavementClass = SectionPavementClass(r);
  PavementCode = PavementClass + 1;
  PavementRecheck = 0;
  ShowTypeCaptions(false);
  // 7.
  for (int s = 0; s < kDistressSlots; ++s) {
    const int t = ActiveDistressSlots[size_t(s)].SlotType;
    // A free slot has type -1, which is no distress type, and gets an empty caption. Features left
    // open from before show their names again.
    DistressInputFields.slotCaptions[size_t(s)] = IsDistressType(t) ? DistressTypeNames[size_t(t)] : std::string();
    Set(kInputSlotButton + s, DistressInputFields.slotCaptions[size_t(s)]);
  }
  // 8.
  SummaryOn = DistressOptions.distressInputDialogSummaryDisplayOff1 ? 0 : 1;
  Set(kInputSampleButton, SampleOn ? "Sample ON" : "Sample OFF");
  Set(kInputSummaryButton, SummaryOn ? "SummaryON" : "SummaryOFF");
  SampleLength = SampleLengthInches(SampleStartImage, CurrentImage);
  ShowSampleFields();
  Set(kInputStopButton, StopButtonCaption(MetricUnits));
  Set(kInputStopField, StopFieldText(StopAtDistance, MetricUnits));
  // 9.
  ButtonPictureReset = 1;
  // The profile that opens the old template gets no picture buttons, and its type buttons stay
  // where the template put them.
  if (!AgencyProfileHas("Harlune DOT")) CreatePictureButtons(*dlg);
  // 10.
  if (!StartTimer(MainWindowHandle, kInputWindowTimer, kInputWindowTimerMs, TimerProcPointer))
    ShowMessage(MainWindowHandle, "Too many clocks or timers!");
  // 11.
  if (WheelPathLinesOn == 1) {
    Set(kInputWheelPathButton, "WP=Yes");
    RedrawOverlay();
  } else {
    Set(kInputWheelPathButton, "WP=No ");
  }
  Set(kInputKeyNumberField, DistressInputFields.keyNumber);
  Set(kInputKeyCharField, DistressInputFields.keyChar);
  Set(kInputLengthField, DistressInputFields.length);
  // 12.
  FocusKeyCatcher();
}

bool DistrInputDlgProc(Dialog& dlg, DlgMsg msg, int id, int code) {
  switch (msg) {
    case DlgMsg::Init:
      // The pointer has to be set before anything else in Init, because RefreshDistressInputWindow
      // and Set reach the dialog only through it.
      DistressInputWindow = &dlg;
      AttachWidthStrip(dlg);
      // The operator rates in it: windows opening later keep off it.
      SetCoverWorth(dlg.Window(), CoverWorth::Watched);
      {
        // Its place by the windows' one rule; the refreshes keep it there.
        SavedPos& p = DistressOptions.distressInputDialogPos;
        const Rect r = dlg.PlaceOpening(p.x, p.y, p.x <= 0 && p.y <= 0);
        // p refers to the saved options, and RefreshDistressInputWindow moves the window to that
        // position. Storing the place found here first keeps the refresh from moving the window
        // back to the old one.
        p = {r.left, r.top};
      }
      RefreshDistressInputWindow();
      return true;
    case DlgMsg::Command: Command(dlg, id, code); return true;
    // CloseWindow may refuse; the message still counts as handled, and the window stays open.
    case DlgMsg::Close: CloseWindow(dlg); return true;
    case DlgMsg::Destroy:
      // CloseWindow and the exit path have already cleared the pointer when they destroy the
      // dialog. This covers a window destroyed in another way, and the comparison protects a
      // different dialog that may be the current one.
      if (DistressInputWindow == &dlg) {
        DistressInputWindow = nullptr;
        DistressInputOpen = 0;
      }
      return true;
    default: return false;
  }
}

int CreateDistressInputWindow() {
  // Only one window at a time: a call while it is open leaves it as it is and returns 0.
  if (DistressInputWindow) return 0;
  const DialogTemplate& t = AgencyProfileHas("Harlune DOT") ? DistrInputOldTemplate() : DistrInputTemplate();
  Dialog* dlg = CreateModelessDialog(MainWindowHandle, t, DistrInputDlgProc);
  // The pointer is set by Init, so a mismatch means that Init did not run for this dialog, which
  // counts as a failure.
  if (!dlg || DistressInputWindow != dlg) return 1;
  DistressInputOpen = 1;
  DistressInputFields.title = Format("Distress Features Input. Operator Number:%d ", OperatorNumber);
  dlg->SetCaption(DistressInputFields.title);
  // A refresh function that is already registered is left alone. Ours may stay registered after
  // the window closes, as it returns at once without a window.
  if (DistressConfigRefresh == nullptr) DistressConfigRefresh = RefreshDistressInputWindow;
  return 0;
}

int CloseDistressInputDialog() {
  // The result is 0 also when the user or an open feature kept the window. DistressInputWindow
  // tells whether it is really gone.
  if (DistressInputWindow) CloseWindow(*DistressInputWindow);
  return 0;
}

int StoreDistressInputWindowAtExit() {
  Dialog* dlg = DistressInputWindow;
  if (!dlg) return 0;
  // Unlike CloseWindow this asks nothing and cannot be refused: open features do not hold it up,
  // and changed lane marks or setup are not saved here.
  StopAtDistance = StopFieldInches(dlg->GetText(kInputStopField, 20), MetricUnits);
  const Rect r = dlg->WindowRect();
  DistressOptions.distressInputDialogPos = {r.left, r.top};
  DistressInputWindow = nullptr;
  DistressInputOpen = 0;
  DestroyDialog(dlg);
  return 0;
}

// The opposite of TakeTypedFields: it carries DistressInputFields to the controls. Code that
// changes severity, lane width, width or length there must call this before the next command, or
// the old texts in the controls are read back over the new values.
void ShowDistressInputFields() {
  if (!DistressInputWindow) return;
  DistressInputWindow->SetCaption(DistressInputFields.title);
  Set(kInputSeverityField, DistressInputFields.severity);
  Set(kInputLaneField, DistressInputFields.laneWidth);
  Set(kInputWidthField, DistressInputFields.width);
  Set(kInputLengthField, DistressInputFields.length);
  Set(kInputSealButton, DistressInputFields.sealButton);
  Set(kInputDefaultSealButton, DistressInputFields.defaultSealButton);
  Set(kInputKeyNumberField, DistressInputFields.keyNumber);
  Set(kInputKeyCharField, DistressInputFields.keyChar);
  for (int s = 0; s < kDistressSlots; ++s)
    Set(kInputSlotButton + s, DistressInputFields.slotCaptions[size_t(s)]);
  RepaintWidthStrip(*DistressInputWindow);
}

int RefreshDistressInputPosition() {
  if (DistressInputOpen != 1 || !DistressInputWindow) return 0;
  bool holds = false;
  const int32_t r = SectionOnShow(&holds);
  // Another record on show: the type buttons follow its pavement class at
  // the next command.
  if (holds && r != LastRecordOnShow) PavementRecheck = 1;
  // An image that no record holds leaves the last record standing, so going out of a record and
  // back into the same one asks for no recheck.
  if (holds) LastRecordOnShow = r;
  // Written at each position refresh, so a lane width typed by hand lasts only until the next one.
  LaneWidthFeet = SectionLaneWidth(r);
  ShowLaneWidth();
  if (SampleOn != 1) return 0;
  SampleLength = SampleLengthInches(SampleStartImage, CurrentImage);
  Set(kInputSampleLengthField, SampleLengthText(SampleLength, MetricUnits));
  // Fires once per sample, because either flag blocks it. The stop is read from the field and not
  // from StopAtDistance, so a distance typed during the sample counts at the next refresh. With
  // 500 feet in the field, 6000 inches play on and 6001 stop.
  if (StopReached == 0 && StopDisarmed == 0 &&
      StopPassed(SampleLength, StopFieldInches(DistressInputWindow->GetText(kInputStopField, 20), MetricUnits))) {
    StopReached = 1;
    Set(kInputStopButton, "Reached");
    // Playback stops here.
    KillTimer(MainWindowHandle, 4);
    KillTimer(MainWindowHandle, 5);
    PlaybackSteps.playing = 0;
  }
  return 0;
}

void DistressInputMouseDown(int x, int y) {
  // A press that the strip does not take is ignored, and nothing is repainted.
  if (!DistressInputWindow || !WidthStripDown(x, y)) return;
  RepaintWidthStrip(*DistressInputWindow);
}

void DistressInputMouseMove(int x, int clientWidth) {
  // The lane width and the units go in with the mouse position; the strip leaves its results in
  // DistressInputFields.width and DraggedLocation, which are then copied to the two fields.
  if (!DistressInputWindow || !WidthStripMove(x, clientWidth, LaneWidthFeet, MetricUnits)) return;
  Set(kInputWidthField, DistressInputFields.width);
  DistressLocationText = DraggedLocation;
  Set(kInputLocationField, DistressLocationText);
  RepaintWidthStrip(*DistressInputWindow);
}

void DistressInputMouseUp() {
  if (!DistressInputWindow || !WidthStripUp()) return;
  RepaintWidthStrip(*DistressInputWindow);
  // Ending a drag gives the keyboard back to the control panel, as a button command does. A
  // release without a drag leaves the focus where it is.
  FocusKeyCatcher();
}

void DistressInputEditFocused() { WidthTyped = 1; }

}  // namespace kv
