/*
 * Builds the dialog for the raw file layout and moves values between its controls and the shared
 * RawFileLayout. One table, kRows, drives both the template and the dialog procedure, so a row's
 * labels, edits and stored values are matched by index. Init copies the layout into the controls,
 * and nothing is written back until OK. OK then either reads every field or, with the box
 * unchecked, restores the standard format.
 */
#include "sensors/raw_format_dialog.h"

#include "shell/hooks.h"
#include "platform/text.h"
#include "sensors/raw_format.h"

#include <array>

namespace kv {

namespace {

// The controls of each row: size, start, prefix; in the order of the rows
// of RawFileLayout.
struct RowControls {
  const char* label;
  int size, start, prefix;
};
// The ids follow no formula from row to row, so they are looked up here. Entry r is used with
// RawFileLayout.rows[r]; reordering one without the other would store values under the wrong item.
constexpr std::array<RowControls, kRawLayoutRows> kRows = {{
    {"Heading", 1536, 1547, 1548},
    {"Profile LWP", 1537, 1538, 1549},
    {"Profile RWP", 1539, 1540, 1550},
    {"Rut LWP", 1541, 1542, 1551},
    {"Rut RWP", 1543, 1544, 1552},
    {"Rut CEN", 1545, 1546, 1553},
    {"Image Number", 1554, 1555, 1556},
    {"Texture LWP", 1609, 1610, 1611},
    {"Texture RWP", 1626, 1627, 1628},
    {"Texture CEN", 1629, 1630, 1631},
}};
constexpr int kUserLayoutBox = 1535;
constexpr int kRecordBytesEdit = 1557;
constexpr int kFieldChars = 7;  // every field is read as at most 7 characters

}  // namespace

// Built once, on the first call; the static keeps the returned reference valid for the rest of the
// run.
const DialogTemplate& SensorFileFormatTemplate() {
  static const DialogTemplate t = [] {
    // Every edit shows the 7 characters it takes.
    DialogTemplate d{"ID_SENSOR_FILE_FORMAT", "Raw File Format", 212, 236, {}};
    d.controls.push_back({Ctl::CheckBox, kUserLayoutBox, "Non KVR Format", 10, 8, 100, 10});
    d.controls.push_back({Ctl::Static, -1, "Size", 82, 24, 30, 9});
    d.controls.push_back({Ctl::Static, -1, "Start at", 122, 24, 36, 9});
    d.controls.push_back({Ctl::Static, -1, "Prefix", 162, 24, 40, 9});
    // Rows are 15 units apart, so ten rows take y from 36 to 186. The buttons then start at 210
    // and end at 224, inside the dialog's height of 236; another row needs a taller dialog.
    int y = 36;
    for (const RowControls& r : kRows) {
      d.controls.push_back({Ctl::Static, -1, r.label, 10, y + 2, 68, 9});
      d.controls.push_back({Ctl::Edit, r.size, "", 82, y, 36, 12});
      d.controls.push_back({Ctl::Edit, r.start, "", 122, y, 36, 12});
      d.controls.push_back({Ctl::Edit, r.prefix, "", 162, y, 40, 12});
      y += 15;
    }
    d.controls.push_back({Ctl::Static, -1, "Bytes / Record", 10, y + 4, 68, 9});
    d.controls.push_back({Ctl::Edit, kRecordBytesEdit, "", 82, y + 2, 36, 12});
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 48, y + 24, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 116, y + 24, 50, 14});
    return d;
  }();
  return t;
}

bool SensorFileFormatDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // Only the value 1 counts as a user layout; the fields are filled in either way.
      dlg.SetCheck(kUserLayoutBox, RawFileLayout.userLayout == 1);
      for (size_t r = 0; r < kRows.size(); ++r) {
        const RawFileRow& row = RawFileLayout.rows[r];
        dlg.SetText(kRows[r].size, Format("%d", row.size));
        dlg.SetText(kRows[r].start, Format("%d", row.start));
        dlg.SetText(kRows[r].prefix, row.prefix);
      }
      dlg.SetText(kRecordBytesEdit, Format("%d", RawFileLayout.bytesPerRecord));
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        if (dlg.IsChecked(kUserLayoutBox)) {
          RawFileLayout.userLayout = 1;
          for (size_t r = 0; r < kRows.size(); ++r) {
            RawFileRow& row = RawFileLayout.rows[r];
            row.size = ParseInt32(dlg.GetText(kRows[r].size, kFieldChars));
            row.start = ParseInt32(dlg.GetText(kRows[r].start, kFieldChars));
            row.prefix = dlg.GetText(kRows[r].prefix, kFieldChars);
          }
          RawFileLayout.bytesPerRecord = ParseInt32(dlg.GetText(kRecordBytesEdit, kFieldChars));
        } else {
          // With the box unchecked the edits are never read, so whatever was typed in them is
          // dropped.
          RestoreStandardRawFileFormat();
        }
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        // Cancel leaves RawFileLayout as it was, since Init only read from it.
        dlg.End(2);
        return true;
      }
      return false;
    default: return false;
  }
}

int ShowRawFileFormatDialog() {
  RunModalDialog(MainWindowHandle, SensorFileFormatTemplate(), SensorFileFormatDlgProc);
  return 0;
}

}  // namespace kv
