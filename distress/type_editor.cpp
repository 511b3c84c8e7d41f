// The distress type editor and the colour chooser of the distress Parts.
#include "distress/type_editor.h"

#include "distress/input_window.h"
#include "distress/recorder.h"
#include "distress/services.h"
#include "distress/settings.h"
#include "platform/common_dialogs.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/control_colors.h"
#include "shell/hooks.h"

#include <array>

namespace kv {

// Lets the user edit the rule table row of one distress type in a modal dialog and write it back.
// ShowDistressTypeEditor stores the type in CurrentDistressSlot, and the dialog's handlers read it
// back from there through EditedType. Open fills the fields from DistressTypeRules, and Ok copies
// the fields back when the user confirms. Open also corrects some rules in the table itself, and a
// colour choice goes straight into the table, so neither depends on OK. Colours travel to and from
// the chooser through the shared EditColour.
EditColourValue EditColour;

namespace {

constexpr int kNumberText = 1373, kNameEdit = 1374;
constexpr int kRequiresLength = 1375, kRequiresWidth = 1376, kLengthOrWidth = 1377;
// In this and the other id arrays the position is the index into the rule table, so the order of
// the ids must not change.
constexpr std::array<int, 4> kSeverityEdits = {1407, 1408, 1409, 1410};
constexpr std::array<int, 5> kLocationEdits = {1411, 1412, 1413, 1414, 1415};
constexpr int kMinimumLength = 1416;
constexpr std::array<int, 4> kWidthEdits = {1417, 1945, 1946, 1947};
constexpr std::array<int, 5> kDensityRadios = {1485, 1487, 1602, 1607, 1488};  // modes 0..4
constexpr int kDensityFeature = 1603;
constexpr int kEndAtOnce = 1615;
constexpr std::array<int, 5> kPavementChecks = {1616, 1617, 1618, 1619, 1620};
constexpr int kHotKeyChar = 1623, kHotKeyNumber = 1624;
constexpr int kTrace = 1486, kNoCameraBox = 1489, kNoBox = 1490;
constexpr std::array<int, 4> kColourButtons = {2350, 2356, 2357, 2358};
constexpr std::array<int, 4> kColourSamples = {2351, 2353, 2354, 2355};
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr int kNameLength = 14;

// Falls back to type 0 when the slot holds no distress type, so the handlers can index the tables
// without a check of their own.
int EditedType() { return IsDistressType(CurrentDistressSlot) ? CurrentDistressSlot : 0; }

// The rule comes by reference and is normalised in place: whatever IsYes rejects becomes 'N' in
// the table as soon as the dialog opens.
void ShowYesNo(Dialog& dlg, int id, uint8_t& rule) {
  if (!IsYes(rule)) rule = 'N';
  dlg.SetText(id, YesNoFieldText(rule));
}

// The dialog's background and the sample of a severity in its colour.
void ColourSample(Dialog& dlg, int type, int severity) {
  const DistressColour& c = DistressTypeRules.SeverityColour[size_t(type)][size_t(severity)];
  const uint32_t text = ColourValue(c.red, c.green, c.blue);
  // The entry for id -1 is shared by the four severities, while the sample entry belongs to one.
  // Open's loop writes the shared one four times and ends with severity index 3; a later colour
  // choice writes it again.
  SetControlColor(ControlColorTable, -1, text, kWhite);
  SetControlColor(ControlColorTable, kColourSamples[size_t(severity)], text, kWhite);
}

// Both OK and Cancel call this before End, while the dialog still has a rectangle to read. Open
// moves the next dialog to the stored point.
void RememberPosition(Dialog& dlg) {
  const Rect r = dlg.WindowRect();
  DistressOptions.distressEditProgramDialogPos = {r.left, r.top};
}

void Open(Dialog& dlg) {
  const int t = EditedType();
  DistressRuleTable& rules = DistressTypeRules;
  const size_t i = size_t(t);
  // 1.
  dlg.SetText(kNumberText, Format("Name for item %d ?", t + 1));
  dlg.SetEditLimit(kNameEdit, kNameLength);
  // A longer name is cut to 14 characters here, and OK then stores the cut name.
  dlg.SetText(kNameEdit, DistressTypeNames[i].substr(0, kNameLength));
  // 2. Severity 1 is always allowed; a type lies in the centre at least.
  ShowYesNo(dlg, kRequiresLength, rules.RequiresLength[i]);
  ShowYesNo(dlg, kRequiresWidth, rules.RequiresWidth[i]);
  ShowYesNo(dlg, kLengthOrWidth, rules.LengthOrWidth[i]);
  // Written to the table before the loop shows it, so field and rule agree, and it stays 'Y' there
  // after a Cancel.
  rules.SeverityAllowed[i][0] = 'Y';
  for (size_t v = 0; v < 4; ++v) ShowYesNo(dlg, kSeverityEdits[v], rules.SeverityAllowed[i][v]);
  // With all five locations at 'N' the row becomes N, N, Y, N, N; a single yes anywhere leaves it
  // as it is. This must come before the fields are filled.
  bool anyLocation = false;
  for (uint8_t z : rules.LocationAllowed[i]) anyLocation = anyLocation || IsYes(z);
  if (!anyLocation) rules.LocationAllowed[i][2] = 'Y';
  for (size_t z = 0; z < 5; ++z) ShowYesNo(dlg, kLocationEdits[z], rules.LocationAllowed[i][z]);
  for (int id : {kRequiresLength, kRequiresWidth, kLengthOrWidth}) dlg.SetEditLimit(id, 1);
  for (int id : kSeverityEdits) dlg.SetEditLimit(id, 1);
  for (int id : kLocationEdits) dlg.SetEditLimit(id, 1);
  // 3.
  dlg.SetEditLimit(kMinimumLength, 3);
  dlg.SetText(kMinimumLength, Format("%d", rules.MinimumLength[i]));
  for (size_t v = 0; v < 4; ++v) {
    dlg.SetEditLimit(kWidthEdits[v], 3);
    dlg.SetText(kWidthEdits[v], Format("%d", rules.DefaultWidth[i][v]));
  }
  // Stored as an index from 0 but shown as a type number from 1: index 39 appears as 40.
  // DensityFeatureFromField reverses this.
  dlg.SetText(kDensityFeature, Format("%d", rules.DensityFeature[i] + 1));
  // 4.
  const int32_t mode = rules.DensityMode[i];
  // A stored mode outside 0 to 4 checks no button, and Ok then saves it as mode 4.
  for (size_t m = 0; m < 5; ++m) dlg.SetCheck(kDensityRadios[m], int32_t(m) == mode);
  dlg.SetCheck(kEndAtOnce, rules.EndAtOnce[i] == 1);
  for (size_t c = 0; c < 5; ++c) dlg.SetCheck(kPavementChecks[c], rules.PavementAllowed[i][c] == 1);
  dlg.SetCheck(kTrace, rules.TraceFeature[i] == 1);
  dlg.SetCheck(kNoCameraBox, rules.NoCameraBox[i] == 1);
  dlg.SetCheck(kNoBox, rules.NoBox[i] == 1);
  // 5.
  const int32_t key = rules.HotKey[i];
  // The character is shown only for a key above 0. Ok reads back the number field alone.
  dlg.SetText(kHotKeyChar, key > 0 ? std::string(1, char(key)) : std::string());
  dlg.SetText(kHotKeyNumber, Format("%d", key));
  // 6.
  dlg.Move(DistressOptions.distressEditProgramDialogPos.x, DistressOptions.distressEditProgramDialogPos.y);
  // 7.
  for (int v = 0; v < 4; ++v) ColourSample(dlg, t, v);
  AnswerControlColor(ControlColorTable, dlg);
}

// Nothing entered here stops the save: even a refused hot key only brings a message, and the
// dialog still closes with the other rules stored.
void Ok(Dialog& dlg) {
  const int t = EditedType();
  const size_t i = size_t(t);
  DistressRuleTable& rules = DistressTypeRules;
  // 1., 2.
  DistressConfigChanged = 1;
  DistressTypeNames[i] = dlg.GetText(kNameEdit, kNameLength);
  // 3. Length or width only for a type that measures neither by itself.
  rules.RequiresLength[i] = YesNoFromField(dlg.GetText(kRequiresLength, 1));
  rules.RequiresWidth[i] = YesNoFromField(dlg.GetText(kRequiresWidth, 1));
  const bool either = IsYes(YesNoFromField(dlg.GetText(kLengthOrWidth, 1)));
  // Needs the two rules above already stored. With Requires Length at 'Y', a 'Y' typed here is
  // saved as 'N'.
  rules.LengthOrWidth[i] = either && !IsYes(rules.RequiresLength[i]) && !IsYes(rules.RequiresWidth[i]) ? 'Y' : 'N';
  for (size_t v = 0; v < 4; ++v) rules.SeverityAllowed[i][v] = YesNoFromField(dlg.GetText(kSeverityEdits[v], 1));
  for (size_t z = 0; z < 5; ++z) rules.LocationAllowed[i][z] = YesNoFromField(dlg.GetText(kLocationEdits[z], 1));
  // 4.
  rules.MinimumLength[i] = ParseInt32(dlg.GetText(kMinimumLength, 3));
  for (size_t v = 0; v < 4; ++v) rules.DefaultWidth[i][v] = ParseInt32(dlg.GetText(kWidthEdits[v], 3));
  // 5.
  if (DistressInputWindow && DistressInputWindow->HasControl(kInputTypeButton + t))
    DistressInputWindow->SetText(kInputTypeButton + t,
                                 DistressTypeNames[i].empty() ? Format("%d", t + 1) : DistressTypeNames[i]);
  // 6.
  int32_t mode = 4;
  // The first checked button gives the mode; with none checked the preset 4, "Divide by Nothing",
  // stays.
  for (size_t m = 0; m < 5; ++m)
    if (dlg.IsChecked(kDensityRadios[m])) {
      mode = int32_t(m);
      break;
    }
  rules.DensityMode[i] = mode;
  // Read only in mode 2; in the other modes the stored feature is kept whatever the field says.
  // Eleven characters are enough for any 32-bit number with its sign.
  if (mode == 2) rules.DensityFeature[i] = DensityFeatureFromField(ParseInt32(dlg.GetText(kDensityFeature, 11)));
  // 7.
  rules.EndAtOnce[i] = dlg.IsChecked(kEndAtOnce) ? 1 : 0;
  // 8.
  const std::string keyText = dlg.GetText(kHotKeyNumber, 11);
  // An empty field keeps the old key. So does a number above 255: 300 brings the message and
  // changes nothing.
  if (!keyText.empty()) {
    const int32_t key = ParseInt32(keyText);
    if (key < 256) rules.HotKey[i] = key;
    else ShowMessage(MainWindowHandle, Format("ERROR.Invalid key number %d ", key));
  }
  // 9.
  for (size_t c = 0; c < 5; ++c) rules.PavementAllowed[i][c] = dlg.IsChecked(kPavementChecks[c]) ? 1 : 0;
  // 10.
  rules.TraceFeature[i] =
      dlg.IsChecked(kTrace) &&
              MeasuresOneDimension(rules.RequiresLength[i], rules.RequiresWidth[i], rules.LengthOrWidth[i])
          ? 1
          : 0;
  // 11.
  rules.NoCameraBox[i] = dlg.IsChecked(kNoCameraBox) ? 1 : 0;
  rules.NoBox[i] = dlg.IsChecked(kNoBox) ? 1 : 0;
  // 12.
  RememberPosition(dlg);
  dlg.End(kIdOk);
}

// Hands the colour over through the global EditColour: load it, run the chooser, read it back.
// Because c refers into the rule table, the assignment after the chooser is already the save.
void ChooseColour(Dialog& dlg, int severity) {
  const int t = EditedType();
  DistressColour& c = DistressTypeRules.SeverityColour[size_t(t)][size_t(severity)];
  EditColour = {c.red, c.green, c.blue};
  ChooseDistressColour();
  // Kept even when the editor is cancelled afterwards.
  c = {EditColour.red, EditColour.green, EditColour.blue};
  ColourSample(dlg, t, severity);
  AnswerControlColor(ControlColorTable, dlg);
}

}  // namespace

// Expects each part in 0 to 255, otherwise it spills into the next one. Red 255, green 128, blue 0
// gives 255 + 32768 = 33023.
uint32_t ColourValue(int32_t red, int32_t green, int32_t blue) {
  return uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u;
}

// 33023 splits into 33023 % 256 = 255, 33023 / 256 = 128 and 0. Blue is not reduced modulo 256, so
// the top byte of the value must be zero.
EditColourValue SplitColourValue(uint32_t value) {
  return {int32_t(value % 256), int32_t((value / 256) % 256), int32_t(value / 65536)};
}

int ChooseDistressColour() {
  const uint32_t initial = ColourValue(EditColour.red, EditColour.green, EditColour.blue);
  // The platform's chooser keeps its custom colours for the whole run.
  const std::optional<uint32_t> chosen = RunColorDialog(nullptr, initial);
  // A cancelled chooser gives no value, so the initial colour is split again and EditColour keeps
  // what it had. The caller cannot tell the two cases apart by the return value, which is 0 both
  // times.
  EditColour = SplitColourValue(chosen.value_or(initial));
  return 0;
}

const char* YesNoFieldText(uint8_t rule) { return IsYes(rule) ? "Y" : "N"; }

// The empty check comes first so that text[0] is a real character. Leading blanks are not skipped:
// " Y" gives 'N'.
uint8_t YesNoFromField(const std::string& text) {
  return !text.empty() && (text[0] == 'Y' || text[0] == 'y') ? 'Y' : 'N';
}

// 1 gives 0 and 50 gives 49, while 0 and 51 both fall back to 39, which the field shows as type
// 40.
int32_t DensityFeatureFromField(int32_t number) {
  const int32_t index = number - 1;
  return index < 0 || index > 49 ? 39 : index;
}

// Length and width both required means two dimensions, so the result is false unless lengthOrWidth
// is yes. Ok passes the rules it has just stored, where that last one is already 'N' if either of
// the others is yes.
bool MeasuresOneDimension(uint8_t requiresLength, uint8_t requiresWidth, uint8_t lengthOrWidth) {
  const bool l = IsYes(requiresLength), w = IsYes(requiresWidth);
  return (l && !w) || (!l && w) || IsYes(lengthOrWidth);
}

// Built once, on the first call; later calls return a reference to the same object.
const DialogTemplate& DistrEditProgramTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_DISTR_EDIT_PROGRAM", "Edit Distress Feature", 336, 262, {}};
    auto add = [&](Ctl kind, int id, const char* text, int x, int y, int w, int h) {
      d.controls.push_back(ControlDef{kind, id, text, x, y, w, h});
    };
    add(Ctl::Static, kNumberText, "Name for item 50 ?", 6, 8, 76, 9);
    add(Ctl::Edit, kNameEdit, "", 84, 6, 80, 12);
    // The yes/no rules in two columns.
    const char* left[] = {"Requires Length ?", "Requires Width ?", "Length or Width ?", "Severity 1?",
                          "Severity 2?",       "Severity 3?",      "Severity 4?"};
    // Runs parallel to the labels in left, so a row added to one must be added to the other and to
    // the loop count.
    const int leftIds[] = {kRequiresLength, kRequiresWidth, kLengthOrWidth, kSeverityEdits[0],
                           kSeverityEdits[1], kSeverityEdits[2], kSeverityEdits[3]};
    // Rows are 14 units apart, with the label 2 units below the top of its field. Row 6 has its
    // field at 24 + 84 = 108, ending at 120, just above the density box at 126.
    for (int r = 0; r < 7; ++r) {
      add(Ctl::Static, -1, left[r], 6, 26 + r * 14, 66, 9);
      add(Ctl::Edit, leftIds[r], "", 74, 24 + r * 14, 14, 12);
    }
    const char* right[] = {"LE Location?", "LWP Location?", "CEN Location?", "RWP Location?", "RE Location?"};
    for (int r = 0; r < 5; ++r) {
      add(Ctl::Static, -1, right[r], 100, 26 + r * 14, 56, 9);
      add(Ctl::Edit, kLocationEdits[size_t(r)], "", 158, 24 + r * 14, 14, 12);
    }
    // The numbers.
    const char* numbers[] = {"Min Length (in)?", "Sev 1 Default Width (in)", "Sev 2 Default Width (in)",
                             "Sev 3 Default Width (in)", "Sev 4 Dafault Width (in)"};
    const int numberIds[] = {kMinimumLength, kWidthEdits[0], kWidthEdits[1], kWidthEdits[2], kWidthEdits[3]};
    for (int r = 0; r < 5; ++r) {
      add(Ctl::Static, -1, numbers[r], 184, 26 + r * 14, 98, 9);
      add(Ctl::Edit, numberIds[r], "", 286, 24 + r * 14, 26, 12);
    }
    // The density calculation.
    add(Ctl::GroupBox, -1, "Density (%) Calculation", 6, 126, 160, 84);
    const char* modes[] = {"Divide Extent by Area", "Divide Extent by Length", "Divide Extent by Feature",
                           "Use Sensor Low/Med/High %", "Divide by Nothing"};
    // Pushed directly because add cannot pass the last member, which is true for the first radio
    // button only.
    for (int m = 0; m < 5; ++m)
      d.controls.push_back(ControlDef{Ctl::Radio, kDensityRadios[size_t(m)], modes[m], 12, 138 + m * 14, 124, 12,
                                      m == 0});
    // Its top, 166 = 138 + 2 * 14, puts it beside the radio button of mode 2, the one mode that
    // uses it.
    add(Ctl::Edit, kDensityFeature, "", 140, 166, 22, 12);
    // Ending, pavement and drawing options.
    add(Ctl::GroupBox, -1, "Ending Options", 172, 100, 158, 26);
    add(Ctl::CheckBox, kEndAtOnce, "As soon as it is started", 178, 110, 110, 12);
    add(Ctl::GroupBox, -1, "Valid Pavement Types", 172, 128, 158, 58);
    const char* pavements[] = {"Asphalt", "Composite", "Joined PCC", "CRC", "Other"};
    // Fills two columns row by row: c = 3 lands at x = 178 + 74 = 252, y = 140 + 14 = 154.
    for (int c = 0; c < 5; ++c)
      add(Ctl::CheckBox, kPavementChecks[size_t(c)], pavements[c], 178 + (c % 2) * 74, 140 + (c / 2) * 14, 62, 12);
    add(Ctl::Static, -1, "Hot Key", 178, 194, 32, 9);
    add(Ctl::Edit, kHotKeyChar, "", 212, 192, 16, 12);
    add(Ctl::Edit, kHotKeyNumber, "", 232, 192, 26, 12);
    add(Ctl::CheckBox, kTrace, "Trace Feature", 6, 214, 70, 12);
    add(Ctl::CheckBox, kNoCameraBox, "No Camera Box", 80, 214, 78, 12);
    add(Ctl::CheckBox, kNoBox, "No Box", 162, 214, 44, 12);
    // A colour button and its sample per severity.
    const char* severities[] = {"Low", "Med", "High", "Severe"};
    for (int v = 0; v < 4; ++v) {
      add(Ctl::Button, kColourButtons[size_t(v)], "Colour", 6 + v * 66, 230, 30, 12);
      add(Ctl::Static, kColourSamples[size_t(v)], severities[v], 38 + v * 66, 232, 30, 9);
    }
    add(Ctl::DefaultButton, kIdOk, "OK", 224, 246, 50, 13);
    add(Ctl::Button, kIdCancel, "Cancel", 280, 246, 50, 13);
    return d;
  }();
  return t;
}

// Returns true for what it handled. A colour button leaves the dialog open; only OK and Cancel end
// it.
bool DistrEditProgramDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: Open(dlg); return true;
    case DlgMsg::Command:
      if (id == kIdOk) {
        Ok(dlg);
        return true;
      }
      if (id == kIdCancel) {
        RememberPosition(dlg);
        dlg.End(kIdCancel);
        return true;
      }
      for (size_t v = 0; v < 4; ++v)
        if (id == kColourButtons[v]) {
          ChooseColour(dlg, int(v));
          return true;
        }
      return false;
    default: return false;
  }
}

int ShowDistressTypeEditor(int type) {
  if (!IsDistressType(type)) return 0;
  // Must be set before the dialog runs, since Open and Ok find their type through it. It keeps
  // this type after the dialog closes.
  CurrentDistressSlot = type;
  RunModalDialog(MainWindowHandle, DistrEditProgramTemplate(), DistrEditProgramDlgProc);
  return 0;
}

}  // namespace kv
