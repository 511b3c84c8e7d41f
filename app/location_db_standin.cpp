// Stands in for the district switch of the main configuration file and the
// database save command until they are built: the [DATA_ROAD] entry is found
// by a plain search of "TARVEN32.INI" (data folder, then program folder) and
// the database is loaded whole; the save writes the open file in place.
#include "app/location_db.h"

#include "app/folders.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "roaddb/db_messages.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "setdata/services.h"

namespace kv {

namespace {

size_t FindNoCase(const std::string& text, const std::string& token, size_t from) {
  std::string upper = ToUpperAscii(text), key = ToUpperAscii(token);
  return upper.find(key, from);
}

// The folder of "District<d>=" after "[DATA_ROAD]", or "" when missing.
std::string DistrictFolder(int32_t district) {
  for (const std::string& folder : {DataPath, ProgramFolder}) {
    std::string text;
    if (folder.empty() || !ReadWholeFile(folder + "TARVEN32.INI", text)) continue;
    size_t at = FindNoCase(text, "[DATA_ROAD]", 0);
    if (at == std::string::npos) return "";
    at = FindNoCase(text, Format("District%d", district), at);
    if (at == std::string::npos) return "";
    at = text.find('=', at);
    if (at == std::string::npos) return "";
    size_t end = text.find_first_of("\r\n;\x1a", at + 1);
    std::string value = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    size_t first = value.find_first_not_of(' ');
    value = first == std::string::npos ? "" : value.substr(first);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    if (value.empty()) return "";
    return WithTrailingSeparator(NativePath(value));
  }
  return "";
}

}  // namespace

int OpenDistrictDatabase(int32_t district) {
  std::string folder = DistrictFolder(district);
  if (folder.empty()) return 1;
  DataPath = folder;
  SetPath = folder;
  RoadSectionDbName = Format("DIST%d.SEC", district);
  FileDialogPath = DataPath + RoadSectionDbName;
  TopRecord = 0;
  CurrentRecord = 0;
  SelectionEndRecord = 0;
  RoadSectionCount = 0;
  LoadRoadSectionFile(0);
  RoadSectionsChanged = 0;
  CurrentSet = 0;
  ImageDistanceCount = 0;
  if (DbErrorLevel > 0) {
    ShowMessage(MainWindowHandle, DbErrorText);
    return 1;
  }
  return 0;
}


}  // namespace kv
