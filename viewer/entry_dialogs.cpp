/*
 * Runs three small dialogs, each made of a template built on first use and a procedure that
 * returns true for the messages it handles. Values travel through namespace globals: they are set
 * before the run or while the dialog opens, the OK or Cancel branch writes the outcome, and the
 * code that ran the dialog reads it afterwards. The time-code find carries this through to the
 * picture display, passing the image it parsed together with the current set. The settings dialog
 * keeps no values of its own; each button press is turned into a code and sent while the dialog
 * stays open.
 */
#include "viewer/entry_dialogs.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"

#include <array>

namespace kv {

double EnterFeetValue = 0.0;
std::string EnterFeetLabel;
int32_t VtrFindImage = 0;
int32_t VtrFindCancelled = 0;

const DialogTemplate& EnterFeetTemplate() {
  // Wide enough for the longest prompt, "Enter Width for Second Horizontal
  // Line (feet):".
  static const DialogTemplate t{"ID_ENTER_FEET", "Enter data", 200, 56,
                                {
                                    {Ctl::Static, 1288, "", 8, 6, 184, 10},
                                    {Ctl::Edit, 1252, "", 8, 18, 184, 12},
                                    {Ctl::DefaultButton, 1, "OK", 56, 36, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 104, 36, 40, 14},
                                }};
  return t;
}

// EnterFeetLabel works both ways, prompt going in and typed text coming out. A caller that runs
// the dialog twice must set the prompt again, or the text typed last is shown as the prompt.
bool EnterFeetDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // One decimal is shown and the text is parsed back on OK, so 12.34 opens as 12.3 and returns
      // as 12.3 even when nothing was edited.
      dlg.SetText(1252, Format("%.1lf", EnterFeetValue));
      dlg.SetText(1288, EnterFeetLabel);
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        EnterFeetLabel = dlg.GetText(1252, kEnterFeetTextLimit);
        EnterFeetValue = ParseDouble(EnterFeetLabel);
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // Cancel changes the value alone; EnterFeetLabel still holds the prompt, not typed text.
        EnterFeetValue = -1.0;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

constexpr std::array<int, 4> kTimeFields = {1604, 1605, 1606, 1607};
// Paired by index with kTimeFields: both arrays must keep the same order, hours first and frames
// last.
constexpr std::array<int, 4> kTimeLimits = {2, 59, 59, 29};

}  // namespace

const DialogTemplate& EnterVtrFindTemplate() {
  static const DialogTemplate t{"ID_ENTER_VTR_FIND", "Enter Image Number to Find", 180, 66,
                                {
                                    {Ctl::Static, -1, "Enter Image Number to Find in VTRs", 8, 6, 164, 10},
                                    {Ctl::Edit, 1604, "", 20, 22, 24, 12},
                                    {Ctl::Static, -1, ":", 46, 24, 6, 10},
                                    {Ctl::Edit, 1605, "", 54, 22, 24, 12},
                                    {Ctl::Static, -1, ":", 80, 24, 6, 10},
                                    {Ctl::Edit, 1606, "", 88, 22, 24, 12},
                                    {Ctl::Static, -1, ":", 114, 24, 6, 10},
                                    {Ctl::Edit, 1607, "", 122, 22, 24, 12},
                                    {Ctl::DefaultButton, 1, "OK", 38, 44, 44, 14},
                                    {Ctl::Button, 2, "Cancel", 98, 44, 44, 14},
                                }};
  return t;
}

bool EnterVtrFindDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      // The range test guards the table index below, since CurrentRecord can be negative or past
      // the last section.
      const bool record = CurrentRecord >= 0 && CurrentRecord < RoadSectionCount;
      const int32_t image = record ? RoadSectionTable[size_t(CurrentRecord)].StartImage : CurrentImage;
      const std::string code = TimeCodeOf(image);
      const std::vector<std::string_view> parts = [&] {
        std::vector<std::string_view> p;
        size_t start = 0;
        // Runs one step past the last character so that the final part, which no colon follows, is
        // pushed too: "01:02:03:04" gives four parts. The views point into code, which therefore
        // has to outlive them.
        for (size_t i = 0; i <= code.size(); ++i)
          if (i == code.size() || code[i] == ':') {
            p.push_back(std::string_view(code).substr(start, i - start));
            start = i + 1;
          }
        return p;
      }();
      // A time code with fewer than four parts fills the remaining fields with 00.
      for (size_t k = 0; k < kTimeFields.size(); ++k)
        dlg.SetText(kTimeFields[k], Format("%02d", k < parts.size() ? int(ParseInt32(parts[k])) : 0));
      // Clears the mark of an earlier Cancel; otherwise FindImageByTimeCode would give up even
      // after OK.
      VtrFindCancelled = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        std::array<int32_t, 4> v{};
        for (size_t k = 0; k < kTimeFields.size(); ++k) {
          v[k] = ParseInt32(dlg.GetText(kTimeFields[k], 11));
          if (v[k] < 0 || v[k] > kTimeLimits[k]) {
            // Returning without End keeps the dialog open, and TimeCodeText and VtrFindImage still
            // hold their old values because all four fields are checked before either is written.
            Beep();
            return true;
          }
        }
        // Padded to two digits, so 1, 2, 3 and 4 become "01:02:03:04". The text also stays in the
        // shared TimeCodeText.
        TimeCodeText = Format("%02d:%02d:%02d:%02d", v[0], v[1], v[2], v[3]);
        VtrFindImage = ParseTimeCode(TimeCodeText);
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        VtrFindImage = 0;
        VtrFindCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int FindImageByTimeCode(WindowHandle owner) {
  if (CurrentSet == 0) {
    ShowMessage(owner, "ERROR. Invalid Set Number 0. Use Find or click on rec first", "");
    return 1;
  }
  RunModalDialog(owner, EnterVtrFindTemplate(), EnterVtrFindDlgProc);
  // The flag decides here, not the image number or the dialog's result.
  if (VtrFindCancelled == 1) return 1;
  DisplayImagesAtImage(VtrFindImage, 0, CurrentSet, 1);
  return 0;
}

namespace {

struct SettingsButton {
  int id;
  const char* text;
  int code;
};
// The order matters: ImageSettingsTemplate lays the entries out in pairs and places "Defaults"
// itself, so that entry must stay last and the ones before it must be even in number.
constexpr SettingsButton kSettingsButtons[] = {
    {1220, "Aperture +", 0},   {1221, "Aperture -", 1}, {1216, "Brightness +", 2}, {1217, "Brightness -", 3},
    {1218, "Contrast +", 4},   {1219, "Contrast -", 5}, {1222, "Hue +", 6},        {1223, "Hue -", 7},
    {1224, "Saturation +", 8}, {1226, "Saturation -", 9}, {1284, "Defaults", 10},
};

}  // namespace

int ImageSettingsCode(int id) {
  for (const SettingsButton& b : kSettingsButtons)
    if (b.id == id) return b.code;
  return -1;
}

const DialogTemplate& ImageSettingsTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_IMAGE_SETTINGS", "Image Settings", 150, 130, {}};
    int row = 0;
    // With 11 entries i takes 0, 2, 4, 6 and 8, giving five rows of two. The odd last entry is
    // skipped and row ends at 5, which puts "Defaults" and "OK" at y = 8 + 5 * 18 = 98.
    for (size_t i = 0; i + 1 < std::size(kSettingsButtons); i += 2, ++row) {
      d.controls.push_back({Ctl::Button, kSettingsButtons[i].id, kSettingsButtons[i].text, 8, 8 + row * 18, 64, 14});
      d.controls.push_back(
          {Ctl::Button, kSettingsButtons[i + 1].id, kSettingsButtons[i + 1].text, 78, 8 + row * 18, 64, 14});
    }
    d.controls.push_back({Ctl::Button, 1284, "Defaults", 8, 8 + row * 18, 64, 14});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 78, 8 + row * 18, 64, 14});
    return d;
  }();
  return t;
}

bool ImageSettingsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  if (msg == DlgMsg::Command) {
    if (id == 1 || id == 2) {
      dlg.End(id);
      return true;
    }
    const int code = ImageSettingsCode(id);
    // Ids outside the table are reported as not handled, so -1 is never sent as a code.
    if (code < 0) return false;
    SendVideoControlCommand(code);
    return true;
  }
  if (msg == DlgMsg::Close) {
    dlg.End(2);
    return true;
  }
  return false;
}

}  // namespace kv
