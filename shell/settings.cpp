/*
 * Holds the shell's global settings and list state, which its header declares extern, and works
 * out the database name to keep for the next run.
 */
#include "shell/settings.h"

namespace kv {

AppSettings AppOptions;
int32_t TopRecord = 0;
int32_t SelectionAnchorRecord = 0;
int32_t FirstListColumn = 0;
int32_t ListFontIndex = 0;
std::string RoadSectionDbName;
std::string FilteredDatabaseSource;
// A real name wins over FilteredDatabaseSource; a "*" is returned as it stands when no source is
// recorded.
std::string PreviousDatabaseName() {
  return RoadSectionDbName == "*" && !FilteredDatabaseSource.empty() ? FilteredDatabaseSource : RoadSectionDbName;
}
SavedRect MainWindowRect;
std::array<int32_t, 1000> MarkedFieldList{};
int32_t MarkedFieldCount = 0;
int32_t StatusPanelFieldCount = 0;
std::array<int32_t, 20> StatusPanelFields{};
int32_t OnTopState = 0;
int32_t PathMode = 0;
int32_t ReferencePostMode = 0;
std::array<int32_t, 4> ShowSensorPerImage{};
int32_t ServerWindowShown = 0;
SavedPos ServerWindowPosition;
PrinterLayout PrinterData;
ReopenFlagSet ReopenFlags;

}  // namespace kv
