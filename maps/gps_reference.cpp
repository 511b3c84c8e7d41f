// The GPS reference comparison (gps_reference.h).
#include "maps/gps_reference.h"

#include "maps/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "setdata/geodesy.h"
#include "setdata/services.h"
#include "shell/hooks.h"

#include <array>

namespace kv {

// Compares the GPS positions stored for a record's start and end with two reference positions and
// reports the distance and heading for both ends. The command first fills in the current record's
// positions, then runs a dialog that edits the reference values in the map settings, and shows the
// message only after an accepted OK. This variable carries the dialog's outcome to the caller: 0
// for accepted, -1 otherwise.
int32_t GpsRefDialogResult = -1;

namespace {

// In the same order as ReferenceValues, start before end and latitude before longitude, because
// the two arrays are paired by index.
constexpr std::array<int, 4> kReferenceFields = {2217, 2218, 2219, 2220};
// Enough for what the dialog itself writes: -999.00000000, the longest accepted value with eight
// decimals, has 13 characters.
constexpr int kReferenceTextLimit = 15;

// These point into the settings themselves, so writing through them changes the settings directly.
std::array<double*, 4> ReferenceValues() {
  return {&MapOptions.gpsReferenceCheckStartPointLatitudeReal, &MapOptions.gpsReferenceCheckStartPointLongitude,
          &MapOptions.gpsReferenceCheckEndPointLatitude, &MapOptions.gpsReferenceCheckEndPointLongitude};
}

// The distance and bearing text of one end of the record; empty when its
// position is zero.
std::string EndText(const char* what, double latRadians, double lonRadians, double refLat, double refLon) {
  // The record holds radians and the reference degrees, so the record is converted: 0.6 radians
  // becomes about 34.38 degrees.
  const double lat = latRadians * kDegreesPerRadian, lon = lonRadians * kDegreesPerRadian;
  // Zero marks a position that was never filled in; the product is exactly 0 only then, so
  // comparing without a tolerance works.
  if (lat == 0.0 || lon == 0.0) return "";
  double feet, bearing;
  GreatCircleDistanceBearing(lat, lon, refLat, refLon, feet, bearing);
  return Format("%s Point (feet)=%.1lf  (Heading:%.0lf deg).", what, feet, bearing);
}

}  // namespace

const DialogTemplate& EnterGpsRefTemplate() {
  static const DialogTemplate t{"ID_ENTER_GPS_REF", "GPS Reference Positions", 200, 110,
                                {
                                    {Ctl::Static, -1, "Start Point Latitude", 8, 10, 96, 10},
                                    {Ctl::Edit, 2217, "", 108, 8, 84, 12},
                                    {Ctl::Static, -1, "Start Point Longitude", 8, 28, 96, 10},
                                    {Ctl::Edit, 2218, "", 108, 26, 84, 12},
                                    {Ctl::Static, -1, "End Point Latitude", 8, 46, 96, 10},
                                    {Ctl::Edit, 2219, "", 108, 44, 84, 12},
                                    {Ctl::Static, -1, "End Point Longitude", 8, 64, 96, 10},
                                    {Ctl::Edit, 2220, "", 108, 62, 84, 12},
                                    {Ctl::DefaultButton, 1, "OK", 46, 86, 44, 14},
                                    {Ctl::Button, 2, "Cancel", 110, 86, 44, 14},
                                }};
  return t;
}

bool EnterGpsRefDlgProc(Dialog& dlg, DlgMsg msg, int id, int) {
  const std::array<double*, 4> values = ReferenceValues();
  switch (msg) {
    case DlgMsg::Init:
      GpsRefDialogResult = -1;
      for (size_t i = 0; i < values.size(); ++i) dlg.SetText(kReferenceFields[i], Format("%.8lf", *values[i]));
      return true;
    case DlgMsg::Command:
      if (id == 1) {
        for (size_t i = 0; i < values.size(); ++i) {
          const double v = ParseDouble(dlg.GetText(kReferenceFields[i], kReferenceTextLimit));
          // A refused value ends the dialog with the result still -1, so no comparison is shown.
          if (v < -999.0 || v > 999.0) {
            ShowMessage(MainWindowHandle, "ERROR. Invalid data ");
            dlg.End(2);
            return true;
          }
          *values[i] = v;
        }
        // Reached only when all four values have passed the range check.
        GpsRefDialogResult = 0;
        dlg.End(1);
        return true;
      }
      if (id == 2) {
        GpsRefDialogResult = -1;
        dlg.End(2);
        return true;
      }
      return false;
    default:
      return false;
  }
}

std::string GpsReferenceMessage(int32_t record) {
  std::string start, end;
  // The index must lie within both the records in use and the table's capacity; otherwise both
  // texts stay empty and only the heading of the message remains.
  if (record >= 0 && record < RoadSectionCount && record < RoadSectionCapacity) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
    start = EndText("Start", r.StartLat, r.StartLon, MapOptions.gpsReferenceCheckStartPointLatitudeReal,
                    MapOptions.gpsReferenceCheckStartPointLongitude);
    if (!start.empty()) start += " ";
    end = EndText("End", r.EndLat, r.EndLon, MapOptions.gpsReferenceCheckEndPointLatitude,
                  MapOptions.gpsReferenceCheckEndPointLongitude);
  }
  // Records are numbered from 1 for the user: index 0 is shown as Record 1.
  return Format("Vehicle GPS vs Reference for Record %d: %s  %s", record + 1, start.c_str(), end.c_str());
}

int CompareGpsWithReference() {
  // Set before the dialog runs, so one that never opens counts as cancelled.
  GpsRefDialogResult = -1;
  RunModalDialog(MainWindowHandle, EnterGpsRefTemplate(), EnterGpsRefDlgProc);
  if (GpsRefDialogResult != 0) return 1;
  ShowMessage(MainWindowHandle, GpsReferenceMessage(SelectionEndRecord));
  return 0;
}

int CompareGpsWithReferenceCommand() {
  const int32_t changed = RoadSectionsChanged;
  FillRecordGpsPositions(CurrentRecord, CurrentRecord);
  // The old value is put back, so filling in positions just for this comparison does not count as
  // a change to the records.
  RoadSectionsChanged = changed;
  return CompareGpsWithReference();
}

// Works on the whole range from the current record to the selection's end. Unlike the comparison,
// it leaves RoadSectionsChanged as the filling left it, and repaints the list afterwards.
int FillGpsPositionsCommand() {
  FillRecordGpsPositions(CurrentRecord, SelectionEndRecord);
  RepaintRecordList();
  return 0;
}

}  // namespace kv
