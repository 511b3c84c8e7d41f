#include "app/main_window.h"

#include "app/about_box.h"
#include "app/build_switches.h"
#include "app/main_menu.h"
#include "app/main_timer.h"
#include "app/options.h"
#include "app/position_panel.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "platform/text.h"
#include "platform/timers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>

namespace kv {

WindowHandle MainWindowHandle = nullptr;

namespace {

class CursorWindow : public QMainWindow {
 public:
  CursorWindow() {
    setObjectName("CursorWClass");
    setWindowTitle(QString::fromStdString(Cp1252ToUtf8(kMainWindowTitle)));
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    MainWindowShutDown();
  }
};

}  // namespace

bool CreateMainWindow() {
  Rect screen = ScreenRect();
  MainWindowRect = FitMainWindowRect(MainWindowRect, screen.width, screen.height);
  auto* w = new CursorWindow();
  w->resize(MainWindowRect.width, MainWindowRect.height);
  w->move(MainWindowRect.x, MainWindowRect.y);
  MainWindowHandle = w;
  BuildMenuBar(w, CursorMenu(), MainWindowCommand);
  SetFontMenuText();
  w->show();
  // The saved rectangle is the outer one, frame included.
  int frameWidth = w->frameGeometry().width() - w->width();
  int frameHeight = w->frameGeometry().height() - w->height();
  if (frameWidth > 0 || frameHeight > 0)
    w->resize(MainWindowRect.width - frameWidth, MainWindowRect.height - frameHeight);
  return true;
}

void MainWindowCommand(int id) {
  switch (id) {
    case 100: RunModalDialog(MainWindowHandle, AboutBoxTemplate(), AboutBoxDlgProc); break;
    case 104:
      ListFontIndex = ListFontIndex + 1 > 5 ? 0 : ListFontIndex + 1;
      SetFontMenuText();
      break;
    case 110:
      MetricUnits = MetricUnits ? 0 : 1;
      SetUnitsMenuText();
      if (PositionStatusPanelOpen == 1) UpdatePositionStatus(PositionStatusPanel);
      break;
    case 40004: MarkedFieldCount = 0; break;
    case 40137:
      if (OnTopState == 1) {
        SetWindowTopmost(MainWindowHandle, true);
        SetMenuItemText(MainWindowHandle, 40137, "Not On Top");
        OnTopState = 0;
      } else {
        SetWindowTopmost(MainWindowHandle, false);
        SetMenuItemText(MainWindowHandle, 40137, "On Top");
        OnTopState = 1;
      }
      break;
    case 40168: ShowOptionNotSupported(); break;
    case 40169: ShowOptionNotSupportedNote(); break;
    case 40241: ShowNotSupported(); break;
    default: break;
  }
}

int MainWindowShutDown() {
  if (!MainWindowHandle) return 0;
  ReopenFlags.positionStatusPanel = PositionStatusPanelOpen;
  Rect r = WindowRectOf(MainWindowHandle);
  MainWindowRect = {r.width, r.height, r.left, r.top};
  if (PositionStatusPanelOpen == 1 && PositionStatusPanel) {
    PositionStatusPanel->ShowNormal();
    PositionPanelRect = PositionStatusPanel->WindowRect();
  }
  KillTimer(MainWindowHandle, 1);
  SaveOptions("");
  WindowHandle w = MainWindowHandle;
  MainWindowHandle = nullptr;
  w->hide();
  w->deleteLater();
  QApplication::quit();
  return 0;
}

void CloseMainWindow() {
  if (MainWindowHandle) MainWindowHandle->close();
}

}  // namespace kv
