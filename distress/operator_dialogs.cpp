/*
 * Runs two modal dialogs: one asks for the operator number, the other sets how the distress
 * overlay is drawn and which records are stepped through. Each has a template and a procedure that
 * share control ids, so the two must change together. In the options dialog a radio click writes
 * its global option at once, through a table that also drives the check marks, while the operator
 * edits are read only on OK. Each procedure clears its cancelled flag on opening and sets it on
 * Cancel or a refused number.
 */
#include "distress/operator_dialogs.h"

#include "distress/recorder.h"
#include "distress/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <string>
#include <vector>

namespace kv {

// OK ends the dialog with 1 even when the number was refused, so this flag, not that result, tells
// whether OperatorNumber was accepted.
int32_t OperatorDialogCancelled = 0;
// Set by Cancel and by a refused operator number. It does not mean the options are unchanged,
// because radio clicks have already been stored.
int32_t BoxOptionsCancelled = 0;

namespace {

constexpr int kOperatorEdit = 2354;
constexpr int kFirstOperatorEdit = 2437, kSecondOperatorEdit = 2438, kShownOperatorEdit = 2441;

bool ValidOperator(int32_t n) { return n >= 1 && n <= 255; }

// One radio button of the options dialog: the option it sets and the value.
struct OptionRadio {
  int id;
  // A function returning a reference, so one table entry can both read the live option and write
  // it.
  int32_t& (*option)();
  int32_t value;
};

int32_t& Outline() { return DistressOverlayOptions.OutlineStyle; }
int32_t& Names() { return DistressOverlayOptions.ShowTypeNames; }
int32_t& Dash() { return DistressOverlayOptions.DashCurrentRecord; }
int32_t& Compare() { return DistressOverlayOptions.CompareOperators; }
int32_t& All() { return DistressOverlayOptions.AllOperators; }
int32_t& WheelPaths() { return WheelPathLinesOn; }
int32_t& NoDistress() { return NoDistressOnly; }
int32_t& OnlyDistress() { return DistressOnly; }

// The radio groups in template order, first id first.
const std::vector<std::vector<OptionRadio>>& RadioGroups() {
  // Each inner list is one set of exclusive buttons over a single option. A new radio needs an
  // entry here as well as in the template, or clicking it changes nothing. Ids do not run in step
  // with the groups: 2454 belongs to the wheel paths, 2452 and 2453 to all operators.
  static const std::vector<std::vector<OptionRadio>> groups = {
      {{2442, Outline, 1}, {2443, Outline, 2}, {2444, Outline, 0}},
      {{2445, Names, 1}, {2446, Names, 0}},
      {{2447, Dash, 1}, {2448, Dash, 0}},
      {{2449, Compare, 1}, {2450, Compare, 0}},
      {{2451, WheelPaths, 1}, {2454, WheelPaths, 0}},
      {{2452, All, 1}, {2453, All, 0}},
      {{2455, NoDistress, 1}, {2456, NoDistress, 0}},
      {{2457, OnlyDistress, 1}, {2458, OnlyDistress, 0}},
  };
  return groups;
}

// The number of an edit; out is set only when it is an operator number.
bool ReadOperator(Dialog& dlg, int id, int32_t& out, int32_t& typed) {
  // The parsed number goes to typed even when it is refused, so the caller can show it in the
  // error message.
  typed = ParseInt32(dlg.GetText(id, 11));
  if (!ValidOperator(typed)) return false;
  out = typed;
  return true;
}

}  // namespace

// The button ids 1 and 2 are the ones the procedure tests for OK and Cancel.
const DialogTemplate& DistressOperatorTemplate() {
  static const DialogTemplate t{"ID_DISTRESS_OPERATOR", "Operator Number", 150, 56,
                                {
                                    {Ctl::Static, -1, "Operator Number (1-255):", 8, 9, 102, 10},
                                    {Ctl::Edit, kOperatorEdit, "", 112, 7, 30, 12},
                                    {Ctl::DefaultButton, 1, "OK", 28, 34, 40, 14},
                                    {Ctl::Button, 2, "Cancel", 82, 34, 40, 14},
                                }};
  return t;
}

bool DistressOperatorDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      dlg.SetEditLimit(kOperatorEdit, 11);
      dlg.SetText(kOperatorEdit, Format("%d", OperatorNumber));
      OperatorDialogCancelled = 0;
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        // Parsed into a local first, so a refused entry such as 0 or 256 leaves OperatorNumber as
        // it was.
        int32_t n = ParseInt32(dlg.GetText(kOperatorEdit, 11));
        if (!ValidOperator(n)) {
          ShowMessage(dlg.Window(), Format("ERROR. Invalid Operator Number %d", n));
          OperatorDialogCancelled = 1;
        } else {
          OperatorNumber = n;
          // The input window's title contains the number, so it is rebuilt whenever the number is
          // set here.
          DistressInputFields.title = Format("Distress Features Input. Operator Number:%d ", OperatorNumber);
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        OperatorDialogCancelled = 1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

const DialogTemplate& DistressBoxOptionsTemplate() {
  // Rows are 15 units apart from 8 down: row(3) is 53, and row(8) is 128, which makes the dialog
  // 152 high.
  auto row = [](int y) { return 8 + y * 15; };
  // The trailing true stands on the first radio of each row's group and must stay there if buttons
  // are reordered.
  static const DialogTemplate t{
      "ID_DISTRESS_BOX_OPTIONS",
      "Distress Box Options",
      262,
      row(8) + 24,
      {
          {Ctl::Static, -1, "Outline:", 8, row(0) + 2, 84, 10},
          {Ctl::Radio, 2442, "Boxes", 96, row(0), 42, 12, true},
          {Ctl::Radio, 2443, "Lines", 140, row(0), 36, 12},
          {Ctl::Radio, 2444, "None", 180, row(0), 36, 12},
          {Ctl::Static, -1, "Type Names:", 8, row(1) + 2, 84, 10},
          {Ctl::Radio, 2445, "Yes", 96, row(1), 34, 12, true},
          {Ctl::Radio, 2446, "No", 138, row(1), 34, 12},
          {Ctl::Static, -1, "Dash Current Record:", 8, row(2) + 2, 84, 10},
          {Ctl::Radio, 2447, "Yes", 96, row(2), 34, 12, true},
          {Ctl::Radio, 2448, "No", 138, row(2), 34, 12},
          {Ctl::Static, -1, "Compare Operators:", 8, row(3) + 2, 84, 10},
          {Ctl::Radio, 2449, "Yes", 96, row(3), 34, 12, true},
          {Ctl::Radio, 2450, "No", 138, row(3), 34, 12},
          {Ctl::Edit, kFirstOperatorEdit, "", 178, row(3), 34, 12},
          {Ctl::Edit, kSecondOperatorEdit, "", 218, row(3), 34, 12},
          {Ctl::Static, -1, "Wheel-Path Lines:", 8, row(4) + 2, 84, 10},
          {Ctl::Radio, 2451, "Yes", 96, row(4), 34, 12, true},
          {Ctl::Radio, 2454, "No", 138, row(4), 34, 12},
          {Ctl::Static, -1, "All Operators:", 8, row(5) + 2, 84, 10},
          {Ctl::Radio, 2452, "Yes", 96, row(5), 34, 12, true},
          {Ctl::Radio, 2453, "No", 138, row(5), 34, 12},
          {Ctl::Static, -1, "Operator:", 178, row(5) + 2, 36, 10},
          {Ctl::Edit, kShownOperatorEdit, "", 218, row(5), 34, 12},
          {Ctl::Static, -1, "No Distress Only:", 8, row(6) + 2, 84, 10},
          {Ctl::Radio, 2455, "Yes", 96, row(6), 34, 12, true},
          {Ctl::Radio, 2456, "No", 138, row(6), 34, 12},
          {Ctl::Static, -1, "Distress Only:", 8, row(7) + 2, 84, 10},
          {Ctl::Radio, 2457, "Yes", 96, row(7), 34, 12, true},
          {Ctl::Radio, 2458, "No", 138, row(7), 34, 12},
          {Ctl::DefaultButton, 1, "OK", 84, row(8) + 4, 40, 14},
          {Ctl::Button, 2, "Cancel", 138, row(8) + 4, 40, 14},
      }};
  return t;
}

// Sets every radio from the stored options, so it must run after any change to them. An option
// whose value matches no button leaves its whole group unchecked.
void RefreshBoxOptions(Dialog& dlg) {
  for (const auto& group : RadioGroups()) {
    int checked = -1;
    for (const OptionRadio& r : group)
      if (r.option() == r.value) checked = r.id;
    for (const OptionRadio& r : group) dlg.SetCheck(r.id, r.id == checked);
  }
}

bool DistressBoxOptionsDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      BoxOptionsCancelled = 0;
      RefreshBoxOptions(dlg);
      for (int e : {kFirstOperatorEdit, kSecondOperatorEdit, kShownOperatorEdit}) dlg.SetEditLimit(e, 11);
      dlg.SetText(kFirstOperatorEdit, Format("%d", DistressOverlayOptions.FirstOperator));
      dlg.SetText(kSecondOperatorEdit, Format("%d", DistressOverlayOptions.SecondOperator));
      dlg.SetText(kShownOperatorEdit, Format("%d", DistressOverlayOptions.ShownOperator));
      return true;
    case DlgMsg::Command: {
      if (id == 1) {
        int32_t typed = 0;
        // The two compared operators are checked only while comparing is on. They are stored one
        // by one: with 5 and 300 typed, FirstOperator becomes 5, SecondOperator keeps its value,
        // and the dialog ends before the shown operator is read.
        if (DistressOverlayOptions.CompareOperators == 1) {
          for (int e : {kFirstOperatorEdit, kSecondOperatorEdit}) {
            int32_t& target =
                e == kFirstOperatorEdit ? DistressOverlayOptions.FirstOperator : DistressOverlayOptions.SecondOperator;
            if (!ReadOperator(dlg, e, target, typed)) {
              ShowMessage(dlg.Window(), Format("ERROR. Invalid Operator Number %d", typed));
              BoxOptionsCancelled = 1;
              dlg.End(1);
              return true;
            }
          }
        }
        // The single operator matters only when not all are shown. If it is refused, ShownOperator
        // keeps its old value and the option goes back to all operators.
        if (DistressOverlayOptions.AllOperators == 0 &&
            !ReadOperator(dlg, kShownOperatorEdit, DistressOverlayOptions.ShownOperator, typed)) {
          ShowMessage(dlg.Window(), Format("ERROR. Invalid Operator Number %d. Try Again.", typed));
          DistressOverlayOptions.AllOperators = 1;
          BoxOptionsCancelled = 1;
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        BoxOptionsCancelled = 1;  // what the radio buttons changed stays
        dlg.End(2);
        return true;
      }
      // Any other id is looked up in the radio table; one that is not there, such as an edit's, is
      // left unhandled.
      for (const auto& group : RadioGroups())
        for (const OptionRadio& r : group)
          if (r.id == id) {
            r.option() = r.value;
            // The two stepping filters exclude each other.
            if (id == 2455) DistressOnly = 0;
            // Only the two Yes buttons clear the other filter; choosing No leaves it alone.
            if (id == 2457) NoDistressOnly = 0;
            // Comes after the exclusion so the other group is redrawn too: clicking 2455 while
            // DistressOnly is 1 also moves that group's mark to 2458.
            RefreshBoxOptions(dlg);
            return true;
          }
      return false;
    }
    default:
      return false;
  }
}

int ShowDistressOperatorDialog(WindowHandle owner) {
  return RunModalDialog(owner, DistressOperatorTemplate(), DistressOperatorDlgProc);
}

int ShowDistressBoxOptionsDialog(WindowHandle owner) {
  return RunModalDialog(owner, DistressBoxOptionsTemplate(), DistressBoxOptionsDlgProc);
}

}  // namespace kv
