// Settings of the application shell that the options file keeps between runs. Each value
// starts at its initial value (InitOptionSettings) and is restored from and
// saved to the options file; "value N" is its place in that file.
#pragma once

#include "platform/settings_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

struct AppSettings {
  std::string spareText3{};
  int32_t spareInt8{};
  int32_t spareInt25{};
  int32_t spareInt72{};
  double spareReal93{};
  std::array<std::array<int32_t, 6>, 12> spareLists{};  // values 111-182
  int32_t spareInt183{};
  std::array<int32_t, 10> spareList10{};  // values 3587-3596
  int32_t spareInt3681{};
  int32_t spareInt3687{};
  int32_t spareInt3688{};
  int32_t spareInt3710{};
  int32_t spareInt3717{};
  int32_t spareInt3718{};
  int32_t spareInt3719{};
  int32_t spareInt3738{};
  int32_t spareInt3739{};
  int32_t spareInt3740{};
  int32_t spareInt3741{};
  int32_t spareInt3742{};
  int32_t spareInt3743{};
  int32_t spareInt3744{};
  int32_t spareInt3745{};
  int32_t spareInt3746{};
  int32_t spareInt3747{};
  int32_t spareInt3957{};
  double spareReal3997{};
  int32_t spareInt4309{};
  SavedRect serverWindowSize{};  // width and height are stored only
  double spareReal4455{};
  double spareReal4456{};
  double spareReal4461{};
  double spareReal4462{};
  int32_t spareInt4533{};
  int32_t spareInt4534{};
  int32_t spareInt4535{};
  int32_t spareInt4536{};
  int32_t spareInt4546{};
  int32_t spareInt4547{};
  std::array<std::string, 20> otherEventKeyNames;  // event-key name slots 0 and 9-19 (1-8 are FunctionKeyNames)
};
extern AppSettings AppOptions;

// Main record list.
extern int32_t TopRecord;              // top record of the list
extern int32_t SelectionAnchorRecord;  // record where a range selection started
extern int32_t FirstListColumn;        // first visible column
extern int32_t ListFontIndex;          // font of the list, 0-5
extern std::string RoadSectionDbName;  // road-section database file name
// The file a filtered table was loaded from while RoadSectionDbName is "*":
// the options file keeps it as the database of the last run.
extern std::string FilteredDatabaseSource;
// The database name the options file keeps.
std::string PreviousDatabaseName();
extern SavedRect MainWindowRect;
// Road-section fields marked in the list, in marking order.
extern std::array<int32_t, 1000> MarkedFieldList;
extern int32_t MarkedFieldCount;
// Road-section fields the position status panel shows.
extern int32_t StatusPanelFieldCount;
extern std::array<int32_t, 20> StatusPanelFields;
// 0 while the main, image and line-scan windows are topmost, 1 while not.
extern int32_t OnTopState;
// 0 one data path for all sets, 1 per-set paths from the main configuration file.
extern int32_t PathMode;
// 1: a record's milepoints are its reference posts, else its distance posts
// (toggled in the position status panel).
extern int32_t ReferencePostMode;
extern std::array<int32_t, 4> ShowSensorPerImage;
// The location server window: shown or hidden, and its place.
extern int32_t ServerWindowShown;
extern SavedPos ServerWindowPosition;

// The page layout of every printed report.
struct PrinterLayout {
  int32_t fontHeight{};
  int32_t leftMargin{};
  int32_t topMargin{};
  int32_t rightMargin{};
  int32_t bottomMargin{};
  int32_t pageNumber{};
  int32_t columntitleFlag{};
  std::string title;
  std::string foot;
};
extern PrinterLayout PrinterData;

// Windows open at the last exit, which start-up opens again.
struct ReopenFlagSet {
  int32_t imageControlPanel{};
  int32_t secondPanelFlag{};
  int32_t positionStatusPanel{};
  int32_t imageWindow{};
  int32_t distressDatabaseWindow{};
  int32_t distressInputDialog{};
  int32_t samplesWindow{};
  int32_t pCIPCRDeductWindow{};
  int32_t signsDatabaseWindow{};
  int32_t signInputPanel{};
};
extern ReopenFlagSet ReopenFlags;

}  // namespace kv
