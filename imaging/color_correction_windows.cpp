// The three colour-correction windows: modeless dialogs owned by the main
// window, laid out here from their control ids (one column per group).
#include "imaging/color_correction.h"

#include "imaging/services.h"
#include "imaging/settings.h"
#include "platform/text.h"
#include "setdata/services.h"
#include "shell/hooks.h"

namespace kv {

// The three handles are null while their window is closed. OnOpen and Toggle set them, OnClose
// clears them, and ShowCorrectionMeasure and SwitchOffCorrectionSaving test them before touching a
// window.
Dialog* RoadwayCorrectionWindow = nullptr;
Dialog* LinescanCorrectionWindow = nullptr;
Dialog* RearViewCorrectionWindow = nullptr;

namespace {

// The control ids of one group.
struct GroupIds {
  int group;
  const char* title;
  std::array<std::array<int, 4>, 3> level;  // channel 2, 1, 3: edit, +, -, switch
  std::array<int, 3> start, end;            // edit, +, -
  int stretchSwitch;
  std::array<int, 4> brightness;            // edit, +, -, switch
  int saving;
  // Highest comes before lowest in each pair, although AddGroup places the lowest on the left.
  std::array<std::array<int, 2>, 3> before, after;  // channel 2, 1, 3: highest, lowest
};

// Ids need to be unique only within one window: 2520 is camera 5's stretch switch here and a "+"
// button in the line-scan window. The numbers follow no fixed pattern, so the position in each
// array alone tells an edit from its "+", "-" and switch.
const GroupIds kCamera1{kCorrCamera1, "Camera 1",
                        {{{2494, 2492, 2493, 2495}, {2559, 2557, 2558, 2560}, {2563, 2561, 2562, 2564}}},
                        {2517, 2518, 2519}, {2548, 2549, 2550}, 2516, {2591, 2592, 2590, 2585}, 2581,
                        {{{2488, 2489}, {2508, 2509}, {2512, 2513}}}, {{{2490, 2491}, {2510, 2511}, {2514, 2515}}}};
const GroupIds kCamera2{kCorrCamera2, "Camera 2",
                        {{{2534, 2532, 2533, 2535}, {2575, 2573, 2574, 2576}, {2579, 2577, 2578, 2580}}},
                        {2545, 2546, 2547}, {2554, 2555, 2556}, 2544, {2594, 2595, 2593, 2586}, 2582,
                        {{{2528, 2529}, {2536, 2537}, {2540, 2541}}}, {{{2530, 2531}, {2538, 2539}, {2542, 2543}}}};
const GroupIds kCamera5{kCorrCamera5, "Camera 5",
                        {{{2527, 2525, 2526, 2524}, {2568, 2566, 2567, 2565}, {2572, 2570, 2571, 2569}}},
                        {2522, 2523, 2521}, {2551, 2552, 2553}, 2520, {2588, 2589, 2587, 2584}, 2583,
                        {{{2500, 2501}, {2496, 2497}, {2504, 2505}}}, {{{2502, 2503}, {2498, 2499}, {2506, 2507}}}};
const GroupIds kLinescan{kCorrLinescan, "Line Scan",
                         {{{2515, 2520, 2514, 2509}, {2512, 2513, 2511, 2508}, {2522, 2523, 2521, 2510}}},
                         {2526, 2527, 2525}, {2529, 2530, 2528}, 2524, {2532, 2533, 2534, 2531}, 2487,
                         {{{2498, 2504}, {2496, 2502}, {2500, 2506}}}, {{{2499, 2505}, {2497, 2503}, {2501, 2507}}}};
const GroupIds kRearView{kCorrRearView, "Rear View",
                         {{{2711, 2712, 2493, 2705}, {2708, 2709, 2707, 2704}, {2714, 2715, 2713, 2706}}},
                         {2718, 2719, 2717}, {2721, 2722, 2720}, 2716, {2725, 2726, 2724, 2723}, 2727,
                         {{{2696, 2697}, {2692, 2693}, {2700, 2701}}}, {{{2698, 2699}, {2694, 2695}, {2702, 2703}}}};

// The values index the table in Def, and SwitchOffCorrectionSaving counts through them from 0 to
// 2, so a new window needs an entry in both places.
enum Kind { kRoadway = 0, kLinescanWindow = 1, kRearWindow = 2 };

// Ties a window to the globals it works on, so that one set of open, close and command functions
// serves all three windows. The pointers refer to globals and own nothing.
struct WindowDef {
  std::vector<const GroupIds*> groups;
  Dialog** handle;
  int32_t* open;
  SavedRect* rect;
};

// The table is built on the first call and lives until the program ends, so references to its
// entries may be kept. The kind is not range-checked.
const WindowDef& Def(int kind) {
  static const WindowDef defs[3] = {
      {{&kCamera1, &kCamera2, &kCamera5}, &RoadwayCorrectionWindow, &RoadwayCorrectionOpen,
       &ImagingOptions.roadwayColourCorrectionDialogRect},
      {{&kLinescan}, &LinescanCorrectionWindow, &LinescanCorrectionOpen,
       &ImagingOptions.linescanColourCorrectionDialogRect},
      {{&kRearView}, &RearViewCorrectionWindow, &RearViewCorrectionOpen,
       &ImagingOptions.rearViewColourCorrectionDialogRect},
  };
  return defs[kind];
}

const char* const kChannelNames[3] = {"Green", "Red", "Blue"};
// A column's controls are 148 units wide, which leaves a gap of 8 before the next column; a row of
// 15 leaves 3 below a control 12 high.
constexpr int kColumn = 156, kRow = 15;

// Appends one group's controls as a column starting at x0. Rows 0 to 9 hold the title, three
// levels, two stretch ends, the stretch switch, brightness, its switch and saving; the measured
// levels follow from row 10. Labels all carry id -1, as nothing addresses them later.
void AddGroup(DialogTemplate& t, const GroupIds& g, int x0) {
  auto row = [](int r) { return 4 + r * kRow; };
  t.controls.push_back({Ctl::Static, -1, g.title, x0, row(0), 100, 10});
  for (int c = 0; c < 3; ++c) {
    const auto& l = g.level[size_t(c)];
    const int y = row(1 + c);
    t.controls.push_back({Ctl::Static, -1, std::string(kChannelNames[c]) + " level", x0, y + 2, 50, 10});
    t.controls.push_back({Ctl::Edit, l[0], "", x0 + 52, y, 26, 12});
    t.controls.push_back({Ctl::Button, l[1], "+", x0 + 80, y, 14, 12});
    t.controls.push_back({Ctl::Button, l[2], "-", x0 + 96, y, 14, 12});
    t.controls.push_back({Ctl::Button, l[3], "NO", x0 + 112, y, 36, 12});
  }
  auto value = [&](const std::array<int, 3>& ids, const char* label, int y) {
    t.controls.push_back({Ctl::Static, -1, label, x0, y + 2, 50, 10});
    t.controls.push_back({Ctl::Edit, ids[0], "", x0 + 52, y, 26, 12});
    t.controls.push_back({Ctl::Button, ids[1], "+", x0 + 80, y, 14, 12});
    t.controls.push_back({Ctl::Button, ids[2], "-", x0 + 96, y, 14, 12});
  };
  value(g.start, "Stretch x1", row(4));
  value(g.end, "Stretch x2", row(5));
  t.controls.push_back({Ctl::Button, g.stretchSwitch, "Change Contrast: NO ", x0, row(6), 148, 12});
  // The helper takes only edit, "+" and "-"; the fourth brightness id, its switch, gets the
  // full-width row below.
  value({g.brightness[0], g.brightness[1], g.brightness[2]}, "Brightness", row(7));
  t.controls.push_back({Ctl::Button, g.brightness[3], "Change Brightness: NO ", x0, row(8), 148, 12});
  t.controls.push_back({Ctl::Button, g.saving, "Not Saving", x0, row(9), 148, 12});
  const int head = row(10);
  t.controls.push_back({Ctl::Static, -1, "Before", x0 + 40, head, 50, 10});
  t.controls.push_back({Ctl::Static, -1, "After", x0 + 96, head, 50, 10});
  for (int c = 0; c < 3; ++c) {
    const int y = head + 12 + c * 12;
    t.controls.push_back({Ctl::Static, -1, kChannelNames[c], x0, y, 36, 10});
    const auto& b = g.before[size_t(c)];
    const auto& a = g.after[size_t(c)];
    // These four texts start empty and are filled by ShowCorrectionMeasure once a draw has
    // measured the picture.
    t.controls.push_back({Ctl::Static, b[1], "", x0 + 40, y, 24, 10});
    t.controls.push_back({Ctl::Static, b[0], "", x0 + 66, y, 24, 10});
    t.controls.push_back({Ctl::Static, a[1], "", x0 + 96, y, 24, 10});
    t.controls.push_back({Ctl::Static, a[0], "", x0 + 122, y, 24, 10});
  }
}

DialogTemplate MakeTemplate(const char* name, const char* caption, int kind) {
  // The height is 4 + 150 + 48 + 6 = 208: the last measured row starts at 154 + 12 + 24 = 190 and
  // ends at 200. The width stays 0 until the columns are laid out.
  DialogTemplate t{name, caption, 0, 4 + 10 * kRow + 4 * 12 + 6, {}};
  const WindowDef& d = Def(kind);
  int x = 4;
  for (const GroupIds* g : d.groups) {
    AddGroup(t, *g, x);
    x += kColumn;
  }
  // After the loop x is the left margin plus all columns: 4 + 3 * 156 = 472 for the roadway
  // window, 160 for the others.
  t.width = x;
  return t;
}

// Pads to three places, so 7 becomes two blanks and a 7. StepCorrectionValue still reads that
// back, because strtol skips leading blanks.
std::string Num3(int32_t v) { return Format("%3d", v); }

const char* LevelText(int32_t on) { return on == 1 ? "YES" : "NO"; }
const char* StretchText(int32_t on) { return on == 1 ? "Change Contrast: YES" : "Change Contrast: NO "; }
const char* BrightText(int32_t on) { return on == 1 ? "Change Brightness: YES" : "Change Brightness: NO "; }
const char* SaveText(int32_t on) { return on == 1 ? "SAVING" : "Not Saving"; }

// Here c counts in the windows' order, green, red, blue, and not by channel number: 0 gives
// level2, 1 gives level1, and anything else level3. The id arrays and the measures use the same
// order.
int32_t* LevelValue(CorrectionGroup& g, int c) { return c == 0 ? &g.level2 : c == 1 ? &g.level1 : &g.level3; }
int32_t* LevelSwitch(CorrectionGroup& g, int c) { return c == 0 ? &g.level2On : c == 1 ? &g.level1On : &g.level3On; }

std::string BrightnessText(const GroupIds& ids, int32_t v) {
  return ids.group == kCorrLinescan ? Format("%3d", v) : Format("%d", v);
}

// Copies the group's values and switches into the controls. The before and after texts are left
// alone, as they belong to the last draw and not to the settings.
void FillGroup(Dialog& dlg, const GroupIds& ids) {
  CorrectionGroup& g = CorrectionGroups[size_t(ids.group)];
  for (int c = 0; c < 3; ++c) {
    dlg.SetText(ids.level[size_t(c)][0], Num3(*LevelValue(g, c)));
    dlg.SetText(ids.level[size_t(c)][3], LevelText(*LevelSwitch(g, c)));
  }
  dlg.SetText(ids.start[0], Num3(g.stretchStart));
  dlg.SetText(ids.end[0], Num3(g.stretchEnd));
  dlg.SetText(ids.stretchSwitch, StretchText(g.stretchOn));
  dlg.SetText(ids.brightness[0], BrightnessText(ids, g.brightness));
  dlg.SetText(ids.brightness[3], BrightText(g.brightnessOn));
  dlg.SetText(ids.saving, SaveText(g.saving));
}

// Asks for a fresh draw, which applies the correction to a newly loaded picture. Only the line
// scan heeds clearThumbnailFirst, and a null callback leaves its pictures undrawn.
void Redraw(int kind, bool clearThumbnailFirst) {
  if (kind == kRoadway) {
    if (CorrectionRedraws.roadway) CorrectionRedraws.roadway();
  } else if (kind == kLinescanWindow) {
    if (clearThumbnailFirst) LinescanThumbnailFirst = 0;
    if (CorrectionRedraws.linescan) CorrectionRedraws.linescan();
  } else if (CorrectionRedraws.rearView) {
    CorrectionRedraws.rearView();
  }
}

void DefaultRoadwayRedraw() {
  RenderCameraImages(CurrentLogIndexes[0], CurrentLogIndexes[1], CurrentLogIndexes[2], CurrentLogIndexes[3],
                     CurrentLogIndexes[4], CurrentLogIndexes[5]);
}
void DefaultLinescanRedraw() { RenderLinescanImage(CurrentLogIndexes[6]); }
void DefaultRearViewRedraw() { RenderRearViewImage(CurrentLogIndexes[5]); }

// Puts the paint values of the window's pictures back to fixed starting values. Slot 5 belongs to
// the roadway set and to the rear view, so both windows reset it. Slot 6 matters beyond the
// screen: a line-scan save works its brightness and contrast into the file.
void ResetPaintSettings(int kind) {
  if (kind == kRoadway) {
    for (size_t k = 0; k < 6; ++k) CameraBrightness[k] = 10, CameraContrast[k] = 100;
  } else if (kind == kLinescanWindow) {
    CameraBrightness[6] = 10;
    CameraContrast[6] = 100;
    LinescanColor[0] = 100;
  } else {
    CameraBrightness[5] = 10;
    CameraContrast[5] = 100;
  }
}

// Fills the window and draws its pictures corrected. The handle is stored first because the draw
// at the end reports its measured levels through it.
void OnOpen(Dialog& dlg, int kind) {
  const WindowDef& d = Def(kind);
  *d.handle = &dlg;
  // Brightness amounts and the rear-view values are not among the options, so they keep what they
  // had when the window was last used in this run.
  LoadCorrectionValuesFromOptions();
  for (const GroupIds* ids : d.groups) {
    // Saving must be off before the redraw below, or opening the window would write over the
    // picture's file.
    CorrectionGroups[size_t(ids->group)].saving = 0;
    FillGroup(dlg, *ids);
  }
  ResetPaintSettings(kind);
  const SavedRect& r = *d.rect;
  const Rect now = dlg.WindowRect();
  // A kept size smaller than the layout (a first run's 100 x 100) keeps the layout's.
  dlg.MoveResize({r.x, r.y, std::max(r.width, now.width), std::max(r.height, now.height)});
  Redraw(kind, true);
}

// Turns every switch of the window off but keeps the values for the next opening. The redraw comes
// while the open flag still stands; with all switches at 0 CorrectBitmap only measures, so the
// picture returns uncorrected.
void OnClose(Dialog& dlg, int kind) {
  const WindowDef& d = Def(kind);
  for (const GroupIds* ids : d.groups) {
    CorrectionGroup& g = CorrectionGroups[size_t(ids->group)];
    g.level2On = g.level1On = g.level3On = g.stretchOn = g.brightnessOn = g.saving = 0;
  }
  Redraw(kind, true);
  // The place and size are read while the dialog still exists. The handle is cleared before the
  // dialog is destroyed, so that no later draw writes into it.
  const Rect r = dlg.WindowRect();
  *d.rect = {r.width, r.height, r.left, r.top};
  *d.open = 0;
  *d.handle = nullptr;
  DestroyDialog(&dlg);
}

// One press in a group's column; false when id is none of its controls.
bool GroupCommand(Dialog& dlg, const GroupIds& ids, int id, bool& savingPressed) {
  CorrectionGroup& g = CorrectionGroups[size_t(ids.group)];
  // Reads the edit, steps the value and writes the result back. With a last value of 80, "+" on a
  // typed 100 gives 101, on a typed 300 gives 81, since 300 is out of range, and at 255 the value
  // stays 255.
  auto step = [&](int edit, int32_t& v, int delta, int32_t lo, int32_t hi, bool bright) {
    v = StepCorrectionValue(dlg.GetText(edit, 19), v, delta, lo, hi);
    dlg.SetText(edit, bright ? BrightnessText(ids, v) : Num3(v));
  };
  for (int c = 0; c < 3; ++c) {
    const auto& l = ids.level[size_t(c)];
    if (id == l[1] || id == l[2]) {
      step(l[0], *LevelValue(g, c), id == l[1] ? 1 : -1, 0, 255, false);
      return true;
    }
    if (id == l[3]) {
      int32_t& on = *LevelSwitch(g, c);
      // Anything other than 1 counts as off, so a press always leaves exactly 0 or 1.
      on = on == 1 ? 0 : 1;
      dlg.SetText(id, LevelText(on));
      return true;
    }
  }
  if (id == ids.start[1] || id == ids.start[2]) {
    step(ids.start[0], g.stretchStart, id == ids.start[1] ? 1 : -1, 0, 255, false);
    return true;
  }
  if (id == ids.end[1] || id == ids.end[2]) {
    step(ids.end[0], g.stretchEnd, id == ids.end[1] ? 1 : -1, 0, 255, false);
    return true;
  }
  if (id == ids.stretchSwitch) {
    g.stretchOn = g.stretchOn == 1 ? 0 : 1;
    dlg.SetText(id, StretchText(g.stretchOn));
    return true;
  }
  if (id == ids.brightness[1] || id == ids.brightness[2]) {
    step(ids.brightness[0], g.brightness, id == ids.brightness[1] ? 1 : -1, -1000, 1000, true);
    return true;
  }
  if (id == ids.brightness[3]) {
    g.brightnessOn = g.brightnessOn == 1 ? 0 : 1;
    dlg.SetText(id, BrightText(g.brightnessOn));
    // A step of 0 takes a typed amount without changing it, so pressing the switch is enough to
    // use a new number. Text that is not a whole number within -1000 to 1000 leaves the last
    // amount standing.
    g.brightness = StepCorrectionValue(dlg.GetText(ids.brightness[0], 19), g.brightness, 0, -1000, 1000);
    return true;
  }
  if (id == ids.saving) {
    g.saving = g.saving == 1 ? 0 : 1;
    dlg.SetText(id, SaveText(g.saving));
    // Set for a press in either direction, on or off; the caller uses it to leave the line-scan
    // thumbnail flag alone.
    savingPressed = true;
    return true;
  }
  return false;
}

// Shared procedure of the three windows. A press changes the group first, then the options are
// stored, then the pictures are drawn with the new values.
bool CorrectionProc(Dialog& dlg, DlgMsg msg, int id, int kind) {
  switch (msg) {
    case DlgMsg::Init: OnOpen(dlg, kind); return true;
    case DlgMsg::Close: OnClose(dlg, kind); return true;
    case DlgMsg::Command: {
      // Id 2 is the usual Cancel id. It is taken as handled without closing, so the window goes
      // away only through Close or its toggle.
      if (id == 2) return true;
      bool saving = false;
      for (const GroupIds* ids : Def(kind).groups)
        if (GroupCommand(dlg, *ids, id, saving)) {
          StoreCorrectionValuesToOptions();
          // This redraw is also what carries out a save: with the saving switch on, the draw that
          // applies the group writes the file.
          Redraw(kind, !saving);
          return true;
        }
      return false;
    }
    default: return false;
  }
}

// Closes an open window, else opens it. Closing needs both the flag and the handle; a flag
// standing without a window leads to a new window.
int Toggle(int kind, const DialogTemplate& t, DialogProc proc) {
  const WindowDef& d = Def(kind);
  if (*d.open == 1 && *d.handle) {
    OnClose(**d.handle, kind);
    return 0;
  }
  // The open flag stands before the window fills itself, so that the draw
  // of its opening is already corrected.
  *d.open = 1;
  // OnOpen stores the handle itself when the window starts up; the assignment after the check sets
  // it again to the same dialog.
  Dialog* w = CreateModelessDialog(MainWindowHandle, t, proc);
  // With no window the flag must fall back, or draws would go on as if the window were open.
  if (!w) {
    *d.open = 0;
    return 0;
  }
  *d.handle = w;
  return 0;
}

}  // namespace

CorrectionRedrawCalls CorrectionRedraws{DefaultRoadwayRedraw, DefaultLinescanRedraw, DefaultRearViewRedraw};

// Each template is built on the first request and then kept, so the returned reference stays
// valid.
const DialogTemplate& ColorCorrectionRoadwayTemplate() {
  static const DialogTemplate t = MakeTemplate("COLOR_CORRECTION_ROADWAY", "Roadway Color Correction", kRoadway);
  return t;
}
const DialogTemplate& ColorCorrectionLinescanTemplate() {
  static const DialogTemplate t =
      MakeTemplate("COLOR_CORRECTION_LINESCAN", "Linescan Color Correction", kLinescanWindow);
  return t;
}
const DialogTemplate& ColorCorrectionRearviewTemplate() {
  static const DialogTemplate t =
      MakeTemplate("COLOR_CORRECTION_REARVIEW", "Rear View Color Correction", kRearWindow);
  return t;
}

bool ColorCorrectionRoadwayDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return CorrectionProc(dlg, msg, id, kRoadway);
}
bool ColorCorrectionLinescanDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return CorrectionProc(dlg, msg, id, kLinescanWindow);
}
bool ColorCorrectionRearviewDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  return CorrectionProc(dlg, msg, id, kRearWindow);
}

int ToggleRoadwayColorCorrection() {
  return Toggle(kRoadway, ColorCorrectionRoadwayTemplate(), ColorCorrectionRoadwayDlgProc);
}
int ToggleLinescanColorCorrection() {
  return Toggle(kLinescanWindow, ColorCorrectionLinescanTemplate(), ColorCorrectionLinescanDlgProc);
}
int ToggleRearViewColorCorrection() {
  return Toggle(kRearWindow, ColorCorrectionRearviewTemplate(), ColorCorrectionRearviewDlgProc);
}

// The before and after levels of a group's last correction into its window.
void ShowCorrectionMeasure(int group) {
  // Groups 0 to 2 share the roadway window, 3 is the line scan and 4 the rear view.
  const int kind = group <= kCorrCamera5 ? kRoadway : group == kCorrLinescan ? kLinescanWindow : kRearWindow;
  Dialog* dlg = *Def(kind).handle;
  // A draw can measure a picture whose window is closed; the levels then stay in
  // LastCorrectionMeasure only.
  if (!dlg) return;
  for (const GroupIds* ids : Def(kind).groups) {
    if (ids->group != group) continue;
    const CorrectionMeasure& m = LastCorrectionMeasure[size_t(group)];
    for (size_t c = 0; c < 3; ++c) {
      dlg->SetText(ids->before[c][0], Num3(m.before[c].highest));
      dlg->SetText(ids->before[c][1], Num3(m.before[c].lowest));
      dlg->SetText(ids->after[c][0], Num3(m.after[c].highest));
      dlg->SetText(ids->after[c][1], Num3(m.after[c].lowest));
    }
  }
}

// Before a move to another picture every saving switch that is on is
// pressed off, so a save never outlives the picture it was meant for.
int SwitchOffCorrectionSaving() {
  for (int kind = 0; kind < 3; ++kind) {
    Dialog* dlg = *Def(kind).handle;
    if (!dlg) continue;
    // A press toggles, so only switches that are on may be pressed. GroupCommand clears the flag
    // before its redraw, so that draw no longer writes the file, and the button's text changes
    // along with it.
    for (const GroupIds* ids : Def(kind).groups)
      if (CorrectionGroups[size_t(ids->group)].saving == 1) dlg->Press(ids->saving);
  }
  return 0;
}

}  // namespace kv
