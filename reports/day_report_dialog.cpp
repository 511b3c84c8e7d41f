// The date dialog ID_ENTER_DATE of the day report and command 40260.
#include "reports/day_report.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/hooks.h"

#include <ctime>

namespace kv {

// The dialog's result passes through these globals: EnterDateDlgProc sets them and CreateDayReport
// reads them after the modal call. The Entered values change only when a date is accepted, so
// after a cancel or a wrong date they still hold the previous one.
int32_t EnterDateAnswer = 0;
int EnteredMonth = 0, EnteredDay = 0, EnteredYear = 0;

namespace {
constexpr int kMonthEdit = 2222, kDayEdit = 2223, kYearEdit = 2224;
}  // namespace

// Built once, on the first call; later calls return the same object.
const DialogTemplate& EnterDateTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_ENTER_DATE", "Data Collection Report", 170, 70, {}};
    d.controls.push_back({Ctl::Static, -1, "Date of the report:", 8, 8, 120, 9});
    d.controls.push_back({Ctl::Static, -1, "Month", 8, 22, 30, 9});
    d.controls.push_back({Ctl::Edit, kMonthEdit, "", 8, 32, 30, 13});
    d.controls.push_back({Ctl::Static, -1, "Day", 48, 22, 30, 9});
    d.controls.push_back({Ctl::Edit, kDayEdit, "", 48, 32, 30, 13});
    d.controls.push_back({Ctl::Static, -1, "Year", 88, 22, 30, 9});
    d.controls.push_back({Ctl::Edit, kYearEdit, "", 88, 32, 40, 13});
    // The button ids 1 and 2 are the ones EnterDateDlgProc tests for.
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 50, 52, 54, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 110, 52, 54, 14});
    return d;
  }();
  return t;
}

bool EnterDateDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init: {
      const std::time_t now = std::time(nullptr);
      std::tm today{};
      localtime_r(&now, &today);
      // tm_mon counts from 0 and tm_year from 1900, so July 2024 arrives as 6 and 124 and is shown
      // as 7 and 2024.
      dlg.SetText(kMonthEdit, Format("%d", today.tm_mon + 1));
      dlg.SetText(kDayEdit, Format("%d", today.tm_mday));
      dlg.SetText(kYearEdit, Format("%d", today.tm_year + 1900));
      EnterDateAnswer = 0;
      return true;
    }
    case DlgMsg::Command:
      if (id == 1) {
        // An edit without a leading number gives 0, which goes on to CheckReportDate like a typed
        // value.
        const int month = LeadingNumber(dlg.GetText(kMonthEdit, 2), 2);
        const int day = LeadingNumber(dlg.GetText(kDayEdit, 2), 2);
        const int year = LeadingNumber(dlg.GetText(kYearEdit, 4), 4);
        const std::string wrong = CheckReportDate(month, day, year);
        if (!wrong.empty()) {
          ShowMessage(MainWindowHandle, wrong);
          // A wrong date also closes the dialog, so correcting it means choosing the command
          // again.
          EnterDateAnswer = -1;
        } else {
          EnteredMonth = month, EnteredDay = day, EnteredYear = year;
          EnterDateAnswer = 0;
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        EnterDateAnswer = -1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

int CreateDayReport() {
  // Preset to failure, so that no report is written if the dialog never reaches Init.
  EnterDateAnswer = -1;
  RunModalDialog(MainWindowHandle, EnterDateTemplate(), EnterDateDlgProc);
  if (EnterDateAnswer == 0) WriteDayReport(EnteredMonth, EnteredDay, EnteredYear);
  // The list is repainted after a cancel too.
  RepaintRecordList();
  return 0;
}

}  // namespace kv
