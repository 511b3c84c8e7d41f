// The distress input window "Distress Features Input": the rater's panel of
// type buttons, severity, lane zone, seal, lane and width fields, the width
// strip, the 10 slots of open features, Repeat and the open sample.
//
// The rules that decide captions, whether a type button may start a feature
// and the sample length are plain functions below; the dialog procedure
// applies them to the controls.
#pragma once

#include "distress/services.h"
#include "platform/dialog.h"

#include <cstdint>
#include <string>

namespace kv {

// --- Control ids of the window.
inline constexpr int kInputTypeButton = 1310;     // + type index 0..49
inline constexpr int kInputSeverityLow = 1360, kInputSeverityMed = 1361, kInputSeverityHigh = 1365,
                     kInputSeveritySevere = 1366;
inline constexpr int kInputSeverityField = 1367;
inline constexpr int kInputLaneField = 1368;
inline constexpr int kInputWidthField = 1369;
inline constexpr int kInputLocationField = 1370;
inline constexpr int kInputSealButton = 1371;
inline constexpr int kInputEditButton = 1372;
inline constexpr int kInputDefaultSealButton = 1373;
inline constexpr int kInputLengthField = 1374;
inline constexpr int kInputSlotButton = 1378;     // + slot 0..9
inline constexpr int kInputZoneButton = 1418;     // + zone 0..4
inline constexpr int kInputSampleButton = 1458;
inline constexpr int kInputSampleStartField = 1460;
inline constexpr int kInputSampleLengthField = 1461;
inline constexpr int kInputStopField = 1462;
inline constexpr int kInputStopButton = 1484;
inline constexpr int kInputSummaryButton = 1489;
inline constexpr int kInputRepeatButton = 1621;
inline constexpr int kInputWheelPathButton = 2456;
inline constexpr int kInputKeyNumberField = 2771;
inline constexpr int kInputKeyCharField = 2772;

// The main window's timer started at every opening; its first tick only
// stops it.
inline constexpr int kInputWindowTimer = 7;
inline constexpr int kInputWindowTimerMs = 60000;

// --- Window state.
extern Dialog* DistressInputWindow;  // none while closed
extern int32_t PavementRecheck;      // another record became current: relabel the type buttons
extern double LaneWidthFeet;         // lane width of the road section on show
extern int32_t EditArmed;            // the next type button opens the type editor
extern int32_t SampleLength;         // inches from the sample's start image to the image on show
extern int32_t StopDisarmed;         // and acknowledged
extern std::string DistressLocationText;  // the location field

// --- Rules.

// The caption of type button i on a pavement class: an unnamed type shows
// "B<n>" (n = i + 1), or "<n>" after a pavement recheck; a named type its
// name where the class allows it, else " ".
std::string TypeButtonCaption(int type, int pavementClass, bool afterRecheck);

// Why a type button starts no feature (or that it may).
enum class TypeButtonCheck { Start, NoType, InvalidImage, NoSection, NoFreeSlot };
// The checks of a type button in their order: the type named and allowed
// on the pavement class, an image on show, a road-section record holding
// it (sectionFound), a free slot.
TypeButtonCheck CheckTypeButton(int type, int pavementClass, int32_t currentImage, bool sectionFound);

// The first free slot, -1 when all 10 are open; the number of open slots.
int FirstFreeDistressSlot();
int OpenDistressSlotCount();

// The sample length: the distance from the start image to the image on
// show when the lookup gives one below 9999999 inches, else 0.
int32_t SampleLengthInches(int32_t startImage, int32_t currentImage);
// Inches as "%.1fft", or "%.1fmt" in metres.
std::string SampleLengthText(int32_t inches, int metric);
// The stop field: its whole number in feet (metres) as inches, truncated.
int32_t StopFieldInches(const std::string& text, int metric);
// The stop field's text for a distance in inches ("%.1f").
std::string StopFieldText(int32_t inches, int metric);
// The stop button's caption while armed.
const char* StopButtonCaption(int metric);
// Whether a sample of that length has passed the stop (a stop of 0 or less
// is none).
bool StopPassed(int32_t sampleLength, int32_t stopInches);

// The road-section record on show: the one holding the image on show,
// else the first record shown in the main list; -1 with no records.
int32_t SectionOnShow(bool* holdsImage = nullptr);

// --- The window.

// ID_DISTR_INPUT and its variant ID_DISTR_INPUT_OLD (the same controls).
const DialogTemplate& DistrInputTemplate();
const DialogTemplate& DistrInputOldTemplate();
bool DistrInputDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);

// Creates the window from the template the agency profile chooses and
// sets its title: 0 created, 1 not.
int CreateDistressInputWindow();
// Fills the picture buttons with their types' pictures (or numbers), and
// a click on type's picture button (the next picture, its comments for the
// popup). 0.
int LoadDistressButtonImages();
int ShowDistressButtonImage(int type);
// The opening steps again (after a configuration load or clear).
void RefreshDistressInputWindow();
// The width strip's events, in client pixels of the window.
void DistressInputMouseDown(int x, int y);
void DistressInputMouseMove(int x, int clientWidth);
void DistressInputMouseUp();
// An edit field of the window got the keyboard focus.
void DistressInputEditFocused();

// What the program's shut-down does with the open window: its position and
// stop distance kept, the window destroyed. 0.
int StoreDistressInputWindowAtExit();

}  // namespace kv
