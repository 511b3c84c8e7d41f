// The dialog ID_ENTER_TOP_DATA of the day report.
#include "reports/top_data.h"

namespace kv {

// The dialog procedure has no parameter for the report file, so EnterTopData leaves the path here
// for the OK branch to pick up.
std::string TopDataReportPath;
int32_t TopDataAnswer = 0;

namespace {

constexpr const char* kLabels[kTopDataFields] = {
    "Project",        "Hotel",  "City",   "Phone",  "Operator",
    "Driver",         "Vehicle", "District",
    "Vehicle Odometer Start (miles)",  "Vehicle Odometer End (miles)",
    "Generator Hourmeter Start (hours)", "Generator Hourmeter End (hours)",
    "Changed Oil in Vehicle (Y/N)",    "Changed Oil in Generator (Y/N)",
    "Comments"};

size_t LimitOf(int f) { return f == kTopComments ? kTopDataCommentChars : kTopDataFieldChars; }

}  // namespace

const DialogTemplate& EnterTopDataTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_ENTER_TOP_DATA", "Data Collection Report", 362, 236, {}};
    // Crew and place on the left, the readings on the right, the comments
    // across the bottom.
    for (int f = 0; f < kTopComments; ++f) {
      // Fields 0 to 7 go in the left column and 8 to 13 in the right one, each counting its rows
      // from 0. Field 10 is row 2 on the right, so its y is 8 + 2 * 18 = 44.
      const bool right = f >= kTopOdometerStart;
      const int row = right ? f - kTopOdometerStart : f;
      const int x = right ? 168 : 8;
      const int labelWidth = right ? 136 : 40;
      const int y = 8 + row * 18;
      d.controls.push_back({Ctl::Static, -1, kLabels[f], x, y + 2, labelWidth, 9});
      // The control number is the first control plus the field, and the dialog procedure reaches
      // the edits by the same sum; field 13 is control 2232.
      d.controls.push_back({Ctl::Edit, kTopDataFirstControl + f, "", x + labelWidth + 2, y,
                            right ? 48 : 112, 13});
    }
    d.controls.push_back({Ctl::Static, -1, kLabels[kTopComments], 8, 154, 60, 9});
    ControlDef comments{Ctl::Edit, kTopDataFirstControl + kTopComments, "", 8, 165, 346, 40};
    comments.multiline = true;
    d.controls.push_back(comments);
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 238, 214, 54, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 300, 214, 54, 14});
    return d;
  }();
  return t;
}

bool EnterTopDataDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      TopDataAnswer = 0;
      // Both globals are emptied before the file is read, so nothing of an earlier dialog shows
      // through. The read's result is not needed: without a file the dialog still opens.
      VanTopData = VanTopDataValues{};
      OilChangeLog = OilChangeLogValues{};
      ReadVanTopFile(VanTopFilePath(), VanTopData);
      for (int f = 0; f < kTopDataFields; ++f) {
        dlg.SetEditLimit(kTopDataFirstControl + f, int(LimitOf(f)));
        dlg.SetText(kTopDataFirstControl + f, VanTopData[f]);
      }
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        for (int f = 0; f < kTopDataFields; ++f)
          VanTopData[f] = dlg.GetText(kTopDataFirstControl + f, int(LimitOf(f)));
        // AcceptTopData works on VanTopData, so the texts must have been copied out of the
        // controls first.
        AcceptTopData(TopDataReportPath);
        TopDataAnswer = 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // The edited texts are not copied on this path; VanTopData keeps what Init put there.
        TopDataAnswer = -1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int32_t EnterTopData(WindowHandle owner, const std::string& reportPath) {
  TopDataReportPath = reportPath;
  RunModalDialog(owner, EnterTopDataTemplate(), EnterTopDataDlgProc);
  return TopDataAnswer;
}

}  // namespace kv
