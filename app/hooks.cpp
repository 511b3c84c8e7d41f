#include "app/hooks.h"

#include "app/db_commands.h"
#include "app/first_image.h"
#include "app/location.h"
#include "app/main_menu.h"
#include "app/options.h"
#include "app/record_list.h"
#include "app/set_selection.h"
#include "shell/hooks.h"
#include "viewer/services.h"

namespace kv {

namespace {

constexpr int kPanelStatusLine = 1892;

// The message line of the image control panel, where the readers of the
// main configuration file and set selection report.
void ShowControlPanelStatus(const std::string& text) {
  if (DigitizePanelHandle && DigitizePanelHandle->HasControl(kPanelStatusLine))
    DigitizePanelHandle->SetText(kPanelStatusLine, text);
}

}  // namespace

void InstallProgramHooks() {
  Program.selectSet = app::SelectSet;
  Program.savePosition = app::SavePosition;
  Program.restorePosition = app::RestorePosition;
  Program.paintRecordList = app::PaintRecordList;
  Program.repaintRecordList = app::RepaintRecordList;
  Program.menuRefresh = app::MenuRefresh;
  Program.databaseCommand = app::DatabaseCommand;
  Program.tableChanged = app::TableChanged;
  Program.showRecordFirstImage = app::ShowRecordFirstImage;
  Program.loadOptions = app::LoadOptions;
  Program.saveOptions = app::SaveOptions;
  Program.findRecordAtLocation = app::FindRecordAtLocation;
  Program.notifyLocationCaller = app::NotifyLocationCaller;
  Program.writeLrsAnswerFile = app::WriteLrsAnswerFile;
  Program.showPanelStatus = ShowControlPanelStatus;
}

}  // namespace kv
