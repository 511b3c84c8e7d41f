// The GPS points of the van's data collection: a list of points, each with a
// short description and a flag asking for a 360-degree capture there, read
// from and written to a points file ("*.pnt"), shown on the map with their
// descriptions, and edited in the modeless list window GPS_LIST_POINTS (add
// at the image on show, edit, delete) while the selected point blinks on the
// map (timer 23 of the main window).
//
// The points file: the first blank-separated token is "DUNMARK_GPS_POINTS",
// then four tokens per point: latitude, longitude (degrees), description (no
// blanks) and the flag Y or N. It is written with CR LF line ends and read
// with any.
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct GpsPointRecord {
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  std::string description; // at most 19 characters, no blanks
  char capture = 'N';      // 'Y' asks for a 360-degree capture
};

// 20000 slots, of which at most 19999 hold points.
inline constexpr int32_t kGpsPointSlots = 20000;
inline constexpr int32_t kGpsPointCapacity = kGpsPointSlots - 1;
inline constexpr size_t kGpsPointDescriptionLength = 19;

struct GpsPointState {
  std::vector<GpsPointRecord> points;  // count entries
  std::vector<int32_t> objects;        // the map object of each point (-1 none)
  int32_t count = 0;
  int32_t shown = 0;             // toggled by 40313, set after a load that placed them
  int32_t descriptionShown = 0;  // toggled by 40314
  int32_t listOpen = 0;
  int32_t selected = -1;
  int32_t lastBlinked = -1;
  int32_t blinkHidden = 0;       // the blink's state: 1 while the selected point is hidden
  std::string sharedText;        // the point dialogs' text (100 characters)
  int32_t captureDefault = 1;
  Dialog* list = nullptr;
};
extern GpsPointState GpsPoints;

// The list window's controls and commands.
inline constexpr int kGpsPointList = 2485;
inline constexpr int kGpsPointDelete = 2;
inline constexpr int kGpsPointAdd = 3;
inline constexpr int kGpsPointEdit = 2486;
// The point dialogs' controls.
inline constexpr int kGpsPointText = 2475;
inline constexpr int kGpsPointCapture = 2476;
inline constexpr int kGpsPointLatitude = 2477;
inline constexpr int kGpsPointLongitude = 2478;

// The points of a points file's text (the path only names it in messages):
// what a load keeps, the message of a failed or incomplete load in warning
// (empty when the whole file was read).
struct GpsPointsReadResult {
  std::vector<GpsPointRecord> points;
  std::string warning;
};
GpsPointsReadResult ParseGpsPointsText(std::string_view text, const std::string& path);
// The file's text: the header and one "%.6lf %.6lf %s %c" line per point,
// each line ended with CR LF.
std::string GpsPointsFileText(const std::vector<GpsPointRecord>& points, int32_t count);
// A description as the points file can hold it: "NA" when empty, every
// character below 33 or above 127 as '-', at most 19 characters.
std::string CleanGpsPointDescription(std::string_view text);

// Reads a points file into the table: the number of points kept (0 after
// the two warnings that refuse the file; the points before a bad one stay).
int32_t ReadGpsPointsFile(const std::string& path);
// Writes the table's points to a file (through a temporary file): 0, or 1
// with "ERROR. Cant open file %s to store GPS point data.".
int WriteGpsPointsFile(const std::string& path);

// Main window commands: 40300 load (with the open-file dialog), 40301 save
// (with the save dialog), 40302 the list window, 40313 the points on or off,
// 40314 their descriptions on or off, 40315 their colour.
int LoadGpsPointsFile();
int SaveGpsPointsFile();
int OpenGpsPointsList();
int ToggleGpsPointsOnMap();
int ToggleGpsPointsVisibility();
int ChooseGpsPointColourCommand();

// Every point placed on the open map (n above 0), the map centred on the
// last one when no record walk centred it.
int MapGpsPoints(int32_t n);
int CreateGpsPointObject(int32_t i);
int UpdateGpsPointObject(int32_t i);

// The list window's actions.
int AddGpsPointAtPosition();
int EditSelectedGpsPoint();
int DeleteSelectedGpsPoint();
void CloseGpsPointsList();
// At program end: the open list window's rectangle kept.
void StoreGpsPointsListAtExit();
const DialogTemplate& GpsListPointsTemplate();
const DialogTemplate& EnterGpsPointCommentTemplate();
const DialogTemplate& EditGpsPointTemplate();
bool GpsListPointsDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EnterGpsPointCommentDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
bool EditGpsPointDlgProc(Dialog& dlg, DlgMsg msg, int id, int code);
// The list's line of a point: "%.6lf %.6lf %s %c ".
std::string GpsPointListLine(const GpsPointRecord& p);

// Empties the table (tests and a new load).
void ClearGpsPoints();

}  // namespace kv
