/*
 * Builds the two option dialogs of sensor processing and carries their check boxes to and from
 * int32 settings flags. Each dialog has one table pairing a control id and caption with the
 * address of its flag. The template, the filling at Init and the storing on closing all walk that
 * table, so a row added there reaches all three. The flags live in global settings, and closing
 * with either button writes them.
 */
#include "sensors/raw_dialogs.h"

#include "platform/text.h"
#include "sensors/settings.h"
#include "shell/hooks.h"

#include <algorithm>
#include <array>

namespace kv {

namespace {

// Writing through flag changes the global setting at once.
struct Box {
  int id;
  const char* text;
  int32_t* flag;
};

// The rows stand in screen order. The array length must match them: a row too few leaves an entry
// with a null flag, which the loops below would dereference.
std::array<Box, 11> RawBoxes() {
  RawProcessingChoice& s = RawProcessingSelection;
  return {{{1505, "IRI LWP", &s.iriLWP},
           {1512, "IRI RWP", &s.iriRWP},
           {1519, "HRI", &s.hri},
           {1506, "Rutting LWP", &s.ruttingLWP},
           {1507, "Rutting RWP", &s.ruttingRWP},
           {1508, "Rutting Center", &s.ruttingCenter},
           {1612, "Texture/Faulting", &s.textureFaulting},
           {1902, "Gyro", &s.gyro},
           {1992, "RQI LWP", &s.rqiLWP},
           {1994, "RQI RWP", &s.rqiRWP},
           {1511, "Filter Data", &SensorOptions.profileFilter}}};
}
constexpr int kWavelengthEdit = 1509;
constexpr int kZeroThresholdEdit = 1510;

std::array<Box, 6> BatchBoxes() {
  SensorSettings& s = SensorOptions;
  return {{{1692, "Sensor Update", &s.sensorBatchSensorUpdate},
           {1693, "Roughness Severity", &s.sensorBatchRoughnessSeverity},
           {1694, "Rutting Severity", &s.sensorBatchRuttingSeverity},
           {1695, "Texture Severity", &s.sensorBatchTextureSeverity},
           {1696, "Faulting Severity", &s.sensorBatchFaultingSeverity},
           {1697, "Distress Update", &s.sensorBatchDistressUpdate}}};
}

// A threshold typed as 250 is kept as 100, and -5 as 0.
void StoreRawBoxes(Dialog& dlg) {
  for (const Box& b : RawBoxes()) *b.flag = dlg.IsChecked(b.id) ? 1 : 0;
  SensorOptions.profileFilterWavelengthFeet = ParseDouble(dlg.GetText(kWavelengthEdit, 7));
  TexasProfileZeroThreshold = std::clamp(ParseInt32(dlg.GetText(kZeroThresholdEdit, 7)), 0, 100);
}

}  // namespace

const DialogTemplate& SensorRawTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"ID_SENSOR_RAW", "Process Sensor Raw Files", 196, 232, {}};
    int y = 8;
    for (const Box& b : RawBoxes()) {
      // Filter Data shares its line with the wavelength edit, so it is placed after the loop,
      // where its caption is written out again.
      if (b.id == 1511) continue;
      d.controls.push_back({Ctl::CheckBox, b.id, b.text, 12, y, 100, 10});
      y += 13;
    }
    // Ten boxes 13 apart bring y from 8 to 138, so the filter line lands at 142, the threshold at
    // 158 and the buttons at 180, inside the height of 232.
    y += 4;
    d.controls.push_back({Ctl::CheckBox, 1511, "Filter Data", 12, y, 70, 10});
    d.controls.push_back({Ctl::Static, -1, "Wavelength (feet)", 86, y + 1, 66, 9});
    d.controls.push_back({Ctl::Edit, kWavelengthEdit, "", 152, y - 1, 36, 12});
    y += 16;
    d.controls.push_back({Ctl::Static, -1, "Profile zero threshold", 12, y + 1, 120, 9});
    d.controls.push_back({Ctl::Edit, kZeroThresholdEdit, "", 152, y - 1, 36, 12});
    y += 22;
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 38, y, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 108, y, 50, 14});
    return d;
  }();
  return t;
}

bool SensorRawDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      // A flag shows as checked at exactly 1; one holding 2 appears unchecked and, left alone, is
      // stored as 0 on closing.
      for (const Box& b : RawBoxes()) dlg.SetCheck(b.id, *b.flag == 1);
      dlg.SetText(kWavelengthEdit, Format("%.1lf", SensorOptions.profileFilterWavelengthFeet));
      dlg.SetText(kZeroThresholdEdit, Format("%d", TexasProfileZeroThreshold));
      return true;
    case DlgMsg::Command:
      if (id == 1 || id == 2) {
        StoreRawBoxes(dlg);
        dlg.End(id);
        return true;
      }
      return false;
    default: return false;
  }
}

int ShowSensorRawDialog() {
  // A result other than 1 counts as Cancel, on which StartRawSensorProcessing starts no run,
  // though the values already stored stay.
  return RunModalDialog(MainWindowHandle, SensorRawTemplate(), SensorRawDlgProc) == 1 ? 1 : 2;
}

const DialogTemplate& SensorProcessBatchTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d{"SENSOR_PROCESS_BATCH", "Process Data Batch Mode", 196, 190, {}};
    const char* lines[] = {"Batch process is done on all DB records", "Make sure options for each process are",
                           "set before running this batch option.", "Make sure lane width is > 0 in database."};
    int y = 8;
    for (const char* l : lines) {
      d.controls.push_back({Ctl::Static, -1, l, 12, y, 176, 9});
      y += 11;
    }
    y += 6;
    for (const Box& b : BatchBoxes()) {
      d.controls.push_back({Ctl::CheckBox, b.id, b.text, 12, y, 120, 10});
      y += 13;
    }
    y += 8;
    d.controls.push_back({Ctl::DefaultButton, 1, "OK", 38, y, 50, 14});
    d.controls.push_back({Ctl::Button, 2, "Cancel", 108, y, 50, 14});
    return d;
  }();
  return t;
}

bool SensorProcessBatchDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  switch (msg) {
    case DlgMsg::Init:
      for (const Box& b : BatchBoxes()) dlg.SetCheck(b.id, *b.flag == 1);
      return true;
    case DlgMsg::Command:
      if (id == 1 || id == 2) {
        for (const Box& b : BatchBoxes()) *b.flag = dlg.IsChecked(b.id) ? 1 : 0;
        dlg.End(id);
        return true;
      }
      return false;
    default: return false;
  }
}

int ShowSensorProcessBatchDialog() {
  return RunModalDialog(MainWindowHandle, SensorProcessBatchTemplate(), SensorProcessBatchDlgProc) == 1 ? 1 : 2;
}

}  // namespace kv
