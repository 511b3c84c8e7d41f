#include "app/main_window.h"

#include "app/build_switches.h"
#include "app/main_timer.h"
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
    KillTimer(this, 1);
    e->accept();
    MainWindowHandle = nullptr;
    deleteLater();
    QApplication::quit();
  }
};

}  // namespace

bool CreateMainWindow() {
  auto* w = new CursorWindow();
  w->resize(600, 300);
  w->move(100, 100);
  MainWindowHandle = w;
  w->show();
  return true;
}

void MainWindowCommand(int id) {
  switch (id) {
    case 40168: ShowOptionNotSupported(); break;
    case 40169: ShowOptionNotSupportedNote(); break;
    case 40241: ShowNotSupported(); break;
    default: break;
  }
}

void CloseMainWindow() {
  if (MainWindowHandle) MainWindowHandle->close();
}

}  // namespace kv
