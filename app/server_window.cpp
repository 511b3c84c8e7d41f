/*
 * Keeps the window that shows the last location request and ties its life to the location server.
 * Opening the server first looks for another copy in use, then builds the window and starts
 * listening; if listening fails, the window is deleted again. The request display and the field
 * reader go through the shared window handle, so they do nothing or return an empty text while it
 * is null.
 */
#include "app/server_window.h"

#include "app/location.h"
#include "app/location_server.h"
#include "app/main_window.h"
#include "shell/settings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "viewer/settings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <array>

namespace kv {

WindowHandle ServerWindowHandle = nullptr;

namespace {

struct FieldRow {
  int y;
  const char* label;
  const char* initial;
};
// The position in this table is the field number used by SetField and ServerWindowFieldText, so
// reordering rows moves values under the wrong label.
constexpr std::array<FieldRow, 5> kRows{{
    {10, "District Number", "123"},
    {36, "County Number", "456"},
    {64, "Highway/Road Name", "Road"},
    {91, "MilePoint", "123.456"},
    {120, "Direction I/D", "I"},
}};

// A caption without a system menu; the window lives as long as the program,
// so closing it from the window manager is ignored (ending the program from
// here would skip the questions about unsaved work).
class ServerWindow : public QWidget {
 public:
  std::array<QLineEdit*, 5> fields{};

  ServerWindow()
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("KorvaneIIServerWClass");
    setWindowTitle("KorvaneII Server");
    // Qt leaves this window out when it decides whether the last window has closed, so a shown
    // server window does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(425, 200);
    auto* background = new QFrame(this);
    background->setGeometry(0, 0, 430, 240);
    for (size_t i = 0; i < kRows.size(); ++i) {
      auto* label = new QLabel(QString::fromLatin1(kRows[i].label), this);
      label->setGeometry(10, kRows[i].y, 150, 20);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      auto* edit = new QLineEdit(QString::fromLatin1(kRows[i].initial), this);
      edit->setGeometry(200, kRows[i].y, 200, 20);
      edit->setFrame(true);
      fields[i] = edit;
    }
  }

 protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// The cast holds as long as the handle is null or points to a ServerWindow, as CreateServerWindow
// sets it.
ServerWindow* Window() { return static_cast<ServerWindow*>(ServerWindowHandle); }

// The index is not checked here; callers pass 0 to 4. The text arrives in code page 1252 and is
// converted for Qt.
void SetField(int i, const std::string& text) {
  if (Window()) Window()->fields[size_t(i)]->setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

}  // namespace

int CreateServerWindow() {
  auto* w = new ServerWindow();
  // Set before the server starts, so the fields can be reached from then on; the failure path
  // clears it before the delete, leaving no dangling handle.
  ServerWindowHandle = w;
  int started = StartLocationServer();
  if (started != kLocationServerListening) {
    ServerWindowHandle = nullptr;
    delete w;
    if (started == kLocationServerInUse)  // a second copy that started at the same moment
      ShowMessage(nullptr, "KorvaneII Server Window Already Open");
    else
      ShowMessage(MainWindowHandle, "Can't create KorvaneII Server window");
    return 1;
  }
  w->move(ServerWindowPosition.x, ServerWindowPosition.y);
  if (ServerWindowShown == 1) w->show();
  return 0;
}

int ToggleServerWindow() {
  // The setting flips even without a window, and any value other than 1 counts as hidden and
  // becomes 1.
  ServerWindowShown = ServerWindowShown == 1 ? 0 : 1;
  if (!ServerWindowHandle) return 1;
  if (ServerWindowShown == 1) {
    ServerWindowHandle->show();
    ServerWindowHandle->raise();
  } else {
    ServerWindowHandle->hide();
  }
  return 0;
}

int OpenLocationServer() {
  if (LocationServerInUse()) {
    ShowMessage(nullptr, "KorvaneII Server Window Already Open");
    return 0;
  }
  CreateServerWindow();
  return 0;
}

// Formats the request by field number: milepoint 12.3456 shows as "12.346", and an empty direction
// gives an empty field.
void ShowServerWindowFields() {
  SetField(0, Format("%d", LocationRequest.district));
  SetField(1, Format("%d", LocationRequest.county));
  SetField(2, LocationRequest.road);
  SetField(3, Format("%.3lf", LocationRequest.milepoint));
  SetField(4, LocationRequest.direction.substr(0, 1));
}

void SetServerDirectionText(const std::string& text) { SetField(4, text); }

std::string ServerWindowFieldText(int field) {
  if (!Window() || field < 0 || field > 4) return "";
  return Utf8ToCp1252(Window()->fields[size_t(field)]->text().toStdString());
}

}  // namespace kv
